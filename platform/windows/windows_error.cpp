/*
 * Turns a Windows error code into UTF-8 text and sets it into a German sentence about a file.
 */
#include "platform/windows/windows_error.h"

#include "platform/text_codec.h"

#include <windows.h>

#include <string_view>

namespace varnet::platform {

std::string SystemMessage(unsigned long errorCode) {
    wchar_t* buf = nullptr;
    // The system allocates the buffer and stores its address in buf, hence the cast and the
    // LocalFree; inserts such as %1 stay unexpanded because no arguments are passed.
    const DWORD len = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::u16string text;
    if (len > 0 && buf) text.assign(reinterpret_cast<const char16_t*>(buf), len);
    if (buf) LocalFree(buf);
    // "Denied.\r\n" becomes "Denied"; a text of nothing but these characters ends up empty and
    // gets the number instead.
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ' ||
                             text.back() == u'.'))
        text.pop_back();
    if (text.empty()) return "Systemfehler " + std::to_string(errorCode);
    return Utf16ToUtf8(text);
}

std::string DescribeFileError(const std::string& what, const std::string& name,
                              unsigned long errorCode) {
    return "Die Datei \"" + name + "\" " + what + ": " + SystemMessage(errorCode);
}

} // namespace varnet::platform
