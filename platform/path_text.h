#pragma once
// Small text helpers the file-name services of every platform share for their checks and messages.

#include "platform/file_io.h"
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

// Refuses a name that cannot stand for a file on any platform: blank, or holding a NUL.
inline void CheckFileNameText(std::u16string_view fileName) {
    if (IsBlankName(fileName))
        throw FileError("Der Dateiname " + QuotedName(fileName) + " ist ungültig.");
    if (fileName.find(u'\0') != std::u16string_view::npos)
        throw FileError("Der Dateiname " + QuotedName(fileName) +
                        " enthält ein unzulässiges Zeichen.");
}

} // namespace varnet::platform
