#include "platform/heap_setup.h"

#include "platform/posix/glibc_tunables.h"

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#if defined(__GLIBC__)
#include <climits>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Defined only when the program links mimalloc, whose heap then serves every allocation in
// place of glibc's and needs none of the setup below.
extern "C" int mi_version() __attribute__((weak));

namespace varnet::platform {

namespace {
#if defined(__GLIBC__) && defined(__linux__)
// Starting again costs about 10 ms (loading the libraries once more); huge pages save that
// much from a bill of about a megabyte on, so only a larger input is worth it.
constexpr off_t kLargeInput = 2 * 1024 * 1024;

bool NamesLargeFile(char** argv) {
    for (char** a = argv + 1; *a != nullptr; ++a) {
        struct stat st {};
        if (::stat(*a, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kLargeInput) return true;
    }
    return false;
}

// Starts this program's file again. The file is named by its path, not by /proc/self/exe,
// which would give the process the name "exe" in ps, top and killall.
void ExecOwnProgram(char** argv) {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof path - 1)) return; // cut short
    path[length] = '\0';
    execv(path, argv);
}

// Set only between the two starts: "0" when GLIBC_TUNABLES was not set, else "1" and its value.
constexpr const char* kTunablesBefore = "VARNET_GLIBC_TUNABLES_BEFORE";

void RestoreTunables(const char* before) {
    if (before[0] == '1')
        setenv("GLIBC_TUNABLES", before + 1, 1);
    else
        unsetenv("GLIBC_TUNABLES");
}

void StartAgainWithHugePages(char** argv) {
    // The second start: glibc has read the setting, so the environment goes back to the
    // user's, and programs started from here (a PDF viewer) keep their own heap.
    if (const char* before = std::getenv(kTunablesBefore)) {
        const std::string saved = before;
        RestoreTunables(saved.c_str());
        unsetenv(kTunablesBefore);
        return;
    }
    if (!NamesLargeFile(argv)) return;
    const char* current = std::getenv("GLIBC_TUNABLES");
    const std::string saved = current ? "1" + std::string(current) : "0";
    const std::optional<std::string> tunables = TunablesWithHugePages(current ? current : "");
    if (!tunables) return;
    if (setenv(kTunablesBefore, saved.c_str(), 1) == 0 &&
        setenv("GLIBC_TUNABLES", tunables->c_str(), 1) == 0)
        ExecOwnProgram(argv);
    // Still here: the program goes on with the pages it has and the environment it had.
    RestoreTunables(saved.c_str());
    unsetenv(kTunablesBefore);
}
#endif
} // namespace

namespace {
bool NamesSetting(std::string_view tunables, std::string_view name) {
    for (std::size_t start = 0; start <= tunables.size();) {
        std::size_t end = tunables.find(':', start);
        if (end == std::string_view::npos) end = tunables.size();
        const std::string_view setting = tunables.substr(start, end - start);
        if (setting.substr(0, setting.find('=')) == name) return true;
        start = end + 1;
    }
    return false;
}

void AddSetting(std::string& tunables, std::string_view setting) {
    if (!tunables.empty()) tunables += ':';
    tunables += setting;
}
} // namespace

std::optional<std::string> TunablesWithHugePages(std::string_view current) {
    if (NamesSetting(current, "glibc.malloc.hugetlb")) return std::nullopt;
    std::string tunables(current);
    AddSetting(tunables, "glibc.malloc.hugetlb=1");
    // Blocks of megabytes (the file read, the PDF it replaces, page buffers) come from the heap
    // too, whose pages are used again: glibc would map each afresh and give it back when freed,
    // and the kernel clear new huge pages for every one. On a virtual machine that hands freed
    // memory back to its host that took up to a third of a 50,000-position conversion.
    if (!NamesSetting(current, "glibc.malloc.mmap_threshold"))
        AddSetting(tunables, "glibc.malloc.mmap_threshold=1073741824");
    return tunables;
}

void PrepareHeap(char** argv) {
    if (mi_version != nullptr) return;
#if defined(__GLIBC__)
#if defined(__linux__)
    if (!kSanitizerAllocator && argv != nullptr && argv[0] != nullptr)
        StartAgainWithHugePages(argv);
#endif
    // Small blocks go straight back to the heap when freed. A conversion frees millions of
    // them (the existing PDF it checks before replacing it, then the bill), and glibc would
    // otherwise merge them all in one long pass at the next large allocation.
    mallopt(M_MXFAST, 0);
#else
    (void)argv;
#endif
}

} // namespace varnet::platform
