#pragma once
// File names as the Windows API takes them: wide text, full paths the system resolved, and the
// long form that lifts the limit of 260 characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace varnet::platform {

// Our UTF-16 text as the wide functions take it (wchar_t holds UTF-16 on Windows), and back.
std::wstring Wide(std::u16string_view s);
std::u16string FromWide(std::wstring_view s);

// The length of a "\\?\" (no parsing) or "\\.\" (device) prefix at the start; 0 without one.
std::size_t RawPrefixLength(std::u16string_view fileName);

// The name resolved by the system against the current folder: "/" becomes "\", "." and ".."
// parts go. Throws FileError naming the file when the system cannot resolve it.
std::wstring SystemFullPath(std::u16string_view fileName);

// The full path as the file functions take it beyond 260 characters: "\\?\C:\..." or
// "\\?\UNC\server\share\..." (those prefixes switch the system's length limit off). A name
// already in that form, and a device name ("\\.\..."), stays as it is.
std::wstring LongPathForm(std::u16string_view fileName);

} // namespace varnet::platform
