#include "platform/desktop_shell.h"
#include "platform/file_io.h"

#include "platform/windows/system_path.h"

// <windows.h> must come before the other Windows headers.
#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <system_error>

namespace varnet::platform {

namespace {
// ShellExecuteW reports success with a value above 32; "no program is associated" is below.
bool Started(HINSTANCE result) {
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool ShellExecuteOpen(const std::wstring& file, const std::wstring& parameters) {
    return Started(ShellExecuteW(nullptr, L"open", file.c_str(),
                                 parameters.empty() ? nullptr : parameters.c_str(), nullptr,
                                 SW_SHOWNORMAL));
}

// The shell and Explorer want full paths with backslashes.
std::filesystem::path NativePath(std::u16string_view fileName) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(ToPath(fileName), ec);
    if (ec) path = ToPath(fileName);
    return path.make_preferred();
}

class TWindowsDesktopShell final : public TDesktopShell {
  public:
    bool Open(std::u16string_view target) override {
        if (IsShellLink(target)) return ShellExecuteOpen(Wide(target), {});
        return ShellExecuteOpen(NativePath(target).wstring(), {});
    }

    bool ShowInFolder(std::u16string_view fileName) override {
        const std::filesystem::path path = NativePath(fileName);
        if (ShellExecuteOpen(L"explorer.exe", Wide(ExplorerSelectArguments(FromPath(path)))))
            return true;
        // At least the folder, when Explorer does not start.
        return ShellExecuteOpen(path.parent_path().wstring(), {});
    }
};
} // namespace

std::unique_ptr<TDesktopShell> MakeDesktopShell() {
    return std::make_unique<TWindowsDesktopShell>();
}

} // namespace varnet::platform
