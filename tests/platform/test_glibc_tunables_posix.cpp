// The C library setting that gives tembrix's heap huge pages: added to what the user set,
// never over it.
#ifndef _WIN32

#include "platform/posix/glibc_tunables.h"

#include <gtest/gtest.h>

namespace varnet::platform {
namespace {

TEST(GlibcTunables, HugePagesAreAddedUnlessTheUserNamedThem) {
    struct TCase {
        const char* Current;
        std::optional<std::string> Expected;
    };
    const TCase cases[] = {
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.check=3:glibc.malloc.hugetlb=2", std::nullopt},
        // A longer name that begins like it is another setting.
        {"glibc.malloc.hugetlbx=0", "glibc.malloc.hugetlbx=0:glibc.malloc.hugetlb=1"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TunablesWithHugePages(c.Current), c.Expected) << c.Current;
}

} // namespace
} // namespace varnet::platform

#endif // _WIN32
