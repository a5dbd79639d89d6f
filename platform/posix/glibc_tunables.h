#pragma once
// The value of GLIBC_TUNABLES ("name=value:name=value") that turns on transparent huge pages
// for the heap.

#include <optional>
#include <string>
#include <string_view>

namespace varnet::platform {

// AddressSanitizer brings its own allocator, which ignores glibc's settings: such a build
// never starts again for them.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizerAllocator = true;
#else
inline constexpr bool kSanitizerAllocator = false;
#endif
#else
inline constexpr bool kSanitizerAllocator = false;
#endif

// current with "glibc.malloc.hugetlb=1" added, and a threshold that keeps large blocks on the
// heap unless current names one; the settings already there kept. Nothing when current names
// the huge-page setting already, whatever its value, since the user's word stands.
std::optional<std::string> TunablesWithHugePages(std::string_view current);

} // namespace varnet::platform
