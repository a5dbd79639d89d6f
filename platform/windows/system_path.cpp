#include "platform/windows/system_path.h"

#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/windows/windows_error.h"

#include <windows.h>

namespace varnet::platform {

namespace {
bool IsSlash(wchar_t c) {
    return c == L'\\' || c == L'/';
}
} // namespace

std::wstring Wide(std::u16string_view s) {
    return std::wstring(s.begin(), s.end());
}

std::u16string FromWide(std::wstring_view s) {
    return std::u16string(s.begin(), s.end());
}

std::size_t RawPrefixLength(std::u16string_view fileName) {
    if (fileName.size() >= 4 && IsSlash(fileName[0]) && IsSlash(fileName[1]) &&
        (fileName[2] == u'?' || fileName[2] == u'.') && IsSlash(fileName[3]))
        return 4;
    return 0;
}

std::wstring SystemFullPath(std::u16string_view fileName) {
    const std::wstring wide = Wide(fileName);
    // The result may be longer than the name (a relative name gains the current folder), so
    // ask for the size first; the folder may change in between, hence the loop.
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::wstring full(size, L'\0');
        const DWORD got = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
        if (got == 0) break;
        if (got < size) {
            full.resize(got);
            return full;
        }
        size = got;
    }
    throw FileError("Der Dateiname " + QuotedName(fileName) +
                    " lässt sich nicht auflösen: " + SystemMessage(GetLastError()));
}

std::wstring LongPathForm(std::u16string_view fileName) {
    if (RawPrefixLength(fileName) > 0) return Wide(fileName);
    std::wstring full = SystemFullPath(fileName);
    if (RawPrefixLength(FromWide(full)) > 0) return full; // a device such as "\\.\COM1"
    if (full.size() >= 2 && full[0] == L'\\' && full[1] == L'\\')
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

} // namespace varnet::platform
