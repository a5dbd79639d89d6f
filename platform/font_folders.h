#pragma once
// Where the programs find the TrueType fonts they embed for characters the standard PDF fonts
// lack: the system's font packages on Linux, the "fonts" folder beside the program on Windows.

#include <filesystem>
#include <vector>

namespace varnet::platform {

// The folders to search, in order; a folder that does not exist is simply passed over.
std::vector<std::filesystem::path> FontFolders();

} // namespace varnet::platform
