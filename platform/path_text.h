#pragma once
// Small text helpers the file-name services of every platform share for their checks and messages.

#include "platform/text_codec.h"

#include <string>
#include <string_view>

namespace varnet::platform {

// Nothing but characters of codes 0 to 32.
inline bool IsBlankName(std::u16string_view s) {
    for (char16_t c : s)
        if (c > 32) return false;
    return true;
}

// The name in double quotes, as messages show it.
inline std::string QuotedName(std::u16string_view s) {
    return "\"" + Utf16ToUtf8(s) + "\"";
}

} // namespace varnet::platform
