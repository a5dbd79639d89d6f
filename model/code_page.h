#pragma once
// Windows-1252 both ways, the same on every machine, and other code pages through the
// platform with a Windows-1252 fallback. Works per UTF-16 code unit.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

char16_t CharFromCp1252(std::uint8_t b);
// Count < 0 means up to the end; a range past the end is cut to the bytes present.
std::u16string Cp1252ToString(std::span<const std::uint8_t> bytes, std::ptrdiff_t start = 0,
                              std::ptrdiff_t count = -1);
std::uint8_t CharToCp1252(char16_t c);
std::vector<std::uint8_t> StringToCp1252(std::u16string_view s);
// Never fails: a code page the platform cannot decode is read as Windows-1252.
std::u16string DecodeCodePage(std::span<const std::uint8_t> bytes, int codePage);

} // namespace varnet
