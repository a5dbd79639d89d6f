// The heap on huge pages: the C library setting added to what the user set, never over it, and
// the second start that gives it to the program, seen from the program itself (which keeps its
// name).
#ifndef _WIN32

#include "platform/posix/glibc_tunables.h"

#include "common/shell_quote.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace varnet::platform {
namespace {

// A setting the user named keeps its value: with mmap_threshold=65536 just hugetlb is appended.
// Once hugetlb itself is named, the result is nullopt and nothing is added, not even the
// threshold. An empty setting gets no leading colon.
TEST(GlibcTunables, HugePagesAreAddedUnlessTheUserNamedThem) {
    struct TCase {
        const char* Current;
        std::optional<std::string> Expected;
    };
    const TCase cases[] = {
        {"", "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=1073741824"},
        {"glibc.malloc.check=3",
         "glibc.malloc.check=3:glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=1073741824"},
        {"glibc.malloc.mmap_threshold=65536",
         "glibc.malloc.mmap_threshold=65536:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.check=3:glibc.malloc.hugetlb=2", std::nullopt},
        // A longer name that begins like it is another setting.
        {"glibc.malloc.hugetlbx=0",
         "glibc.malloc.hugetlbx=0:glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=1073741824"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TunablesWithHugePages(c.Current), c.Expected) << c.Current;
}

// Gives what the probe prints for one input file. "env -u" drops a GLIBC_TUNABLES inherited from
// the test run, so a case sees just its own. The environment text reaches the shell unquoted and
// must be empty or a plain NAME=value. If the pipe cannot be opened, the result is empty and the
// comparison fails.
std::string RunProbe(const std::string& environment, const std::filesystem::path& file) {
    const std::string command =
        "env -u GLIBC_TUNABLES " + environment + " " + VARNET_HEAP_PROBE + " " + test::Quote(file);
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[256];
        // A line longer than the buffer arrives in pieces of up to 255 characters, which the
        // appending joins again.
        while (std::fgets(buf, sizeof buf, pipe))
            out += buf;
        ::pclose(pipe);
    }
    return out;
}

TEST(HeapSetup, ALargeInputStartsOnceMoreWithHugePagesAndTheUsersEnvironment) {
#if !defined(__GLIBC__) || !defined(__linux__)
    GTEST_SKIP() << "the second start is for glibc on Linux";
#endif
    if (kSanitizerAllocator) GTEST_SKIP() << "the sanitizer's allocator ignores glibc's settings";
    // The process ID keeps test runs going on at the same time out of each other's files.
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / ("varnet_heap_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The blank in the names makes the quoting in RunProbe matter.
    const auto large = dir / "grosses LV.x83";
    const auto small = dir / "kleines LV.x83";
    std::ofstream(large, std::ios::binary) << std::string(2 * 1024 * 1024, 'x');
    std::ofstream(small, std::ios::binary) << "x";

    struct TCase {
        const char* Environment;
        std::filesystem::path File;
        const char* Expected;
    };
    // After the second start the program must see the environment the user gave: the added setting
    // is gone again, "(none)" or the user's own value is back, and no marker remains. A user's
    // hugetlb=0 or a one-byte file leaves it at the first start.
    const TCase cases[] = {
        {"", large,
         "name: heap_probe\nstarted with huge pages: yes\nGLIBC_TUNABLES: (none)\nmarker: "
         "(none)\n"},
        {"GLIBC_TUNABLES=glibc.malloc.check=0", large,
         "name: heap_probe\nstarted with huge pages: yes\nGLIBC_TUNABLES: "
         "glibc.malloc.check=0\nmarker: (none)\n"},
        {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0", large,
         "name: heap_probe\nstarted with huge pages: no\nGLIBC_TUNABLES: "
         "glibc.malloc.hugetlb=0\nmarker: (none)\n"},
        {"", small,
         "name: heap_probe\nstarted with huge pages: no\nGLIBC_TUNABLES: (none)\nmarker: (none)\n"},
    };
    // EXPECT_EQ goes on after a mismatch, so the folder is still removed below.
    for (const TCase& c : cases)
        EXPECT_EQ(RunProbe(c.Environment, c.File), c.Expected)
            << c.Environment << " " << c.File.filename();
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace varnet::platform

#endif // _WIN32
