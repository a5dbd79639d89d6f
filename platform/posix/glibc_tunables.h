#pragma once
// The value of GLIBC_TUNABLES ("name=value:name=value") that turns on transparent huge pages
// for the heap.

#include <optional>
#include <string>
#include <string_view>

namespace varnet::platform {

// current with "glibc.malloc.hugetlb=1" added, the settings already there kept; nothing when
// current names that setting already, whatever its value, since the user's word stands.
std::optional<std::string> TunablesWithHugePages(std::string_view current);

} // namespace varnet::platform
