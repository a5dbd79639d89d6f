#pragma once
// The desktop shell: opening a file, a mailto link or a web address with the user's program,
// and showing a file in its folder. One implementation per platform; the window holds it
// through this interface, so that its tests start no programs.

#include <memory>
#include <string>
#include <string_view>

namespace varnet::platform {

class TDesktopShell {
  public:
    virtual ~TDesktopShell() = default;
    // Opens the file, link or folder with the user's program. False when no program could be
    // found or started for it.
    virtual bool Open(std::u16string_view target) = 0;
    // Shows the file selected in the file manager, or at least opens its folder. False when
    // neither could be started.
    virtual bool ShowInFolder(std::u16string_view fileName) = 0;
};

// The shell of the platform the program runs on.
std::unique_ptr<TDesktopShell> MakeDesktopShell();

// A mailto link or a web address, which the shell gets as it is; anything else is a file.
bool IsShellLink(std::u16string_view target);

// The parameters that make Explorer open the file's folder with the file selected:
// /select,"<path>" (the quotes keep spaces and commas in the path).
std::u16string ExplorerSelectArguments(std::u16string_view fileName);

} // namespace varnet::platform
