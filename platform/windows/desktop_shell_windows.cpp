#include "platform/desktop_shell.h"

#include "platform/windows/system_path.h"

// <windows.h> must come before the other Windows headers.
#include <windows.h>

#include <shellapi.h>

namespace varnet::platform {

namespace {
// ShellExecuteW reports success with a value above 32.
bool Started(HINSTANCE result) {
    return reinterpret_cast<INT_PTR>(result) > 32;
}
} // namespace

std::u16string ExplorerSelectArguments(std::u16string_view fileName) {
    return u"/select,\"" + std::u16string(fileName) + u"\"";
}

bool ShellOpen(std::u16string_view target) {
    return Started(
        ShellExecuteW(nullptr, L"open", Wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

bool ShowInExplorer(std::u16string_view fileName) {
    return Started(ShellExecuteW(nullptr, L"open", L"explorer.exe",
                                 Wide(ExplorerSelectArguments(fileName)).c_str(), nullptr,
                                 SW_SHOWNORMAL));
}

} // namespace varnet::platform
