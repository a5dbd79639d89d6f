#pragma once
// The Windows desktop shell: opening a file, a mailto link or a web address with the user's
// program, and showing a file selected in Explorer. On Linux the window uses Qt and the file
// manager's D-Bus interface instead, so only the Windows build implements these.

#include <string>
#include <string_view>

namespace varnet::platform {

// The verb "open" on the target; false when the shell could not start a program for it.
bool ShellOpen(std::u16string_view target);

// Starts "explorer.exe" with ExplorerSelectArguments(fileName); false when it did not start.
bool ShowInExplorer(std::u16string_view fileName);

// The parameters that make Explorer open the file's folder with the file selected:
// /select,"<path>" (the quotes keep spaces and commas in the path).
std::u16string ExplorerSelectArguments(std::u16string_view fileName);

} // namespace varnet::platform
