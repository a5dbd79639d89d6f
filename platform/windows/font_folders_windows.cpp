#include "platform/font_folders.h"

// <windows.h> must come before the other Windows headers.
#include <windows.h>

#include <string>

namespace varnet::platform {

// The portable archive and the installer put the fonts into "fonts" beside varnet.exe; the
// installer puts tembrix.exe one level down, into bin\.
std::vector<std::filesystem::path> FontFolders() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0) return {};
        if (n < name.size()) {
            name.resize(n);
            break;
        }
        name.resize(name.size() * 2);
    }
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    return {folder / L"fonts", folder.parent_path() / L"fonts"};
}

} // namespace varnet::platform
