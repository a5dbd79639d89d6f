#pragma once
// Text decoding the operating system provides: UTF-8 both ways and code pages other than 1252.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnet::platform {

// Malformed or overlong sequences and surrogates become U+FFFD; never fails.
std::u16string Utf8ToUtf16(std::string_view s);
// The same, appended to out, so that a caller converting many pieces keeps one buffer.
void AppendUtf8AsUtf16(std::string_view s, std::u16string& out);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view s);

// Decodes with the platform's decoder for a Windows code page number (850, 1250, ...).
// Returns nothing when the platform has no decoder for it or decoding fails.
std::optional<std::u16string> DecodeWithCodePage(std::span<const std::uint8_t> bytes, int codePage);

} // namespace varnet::platform
