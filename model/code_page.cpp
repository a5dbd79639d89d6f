/*
 * Converts text between bytes and UTF-16, one byte to one code unit for Windows-1252. Decoding
 * reads kCp1252High directly, and encoding searches a table that is inverted from it at compile
 * time. DecodeCodePage asks the platform for other code pages and falls back to the same
 * Windows-1252 routine.
 */
#include "model/code_page.h"

#include "model/cp1252_table.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <array>

namespace varnet {

char16_t CharFromCp1252(std::uint8_t b) {
    if (b >= 0x80 && b <= 0x9F) return kCp1252High[b - 0x80];
    return b;
}

std::u16string Cp1252ToString(std::span<const std::uint8_t> bytes, std::ptrdiff_t start,
                              std::ptrdiff_t count) {
    const auto len = static_cast<std::ptrdiff_t>(bytes.size());
    // A start equal to the length passes here and ends as an empty text at the count check.
    if (start < 0 || start > len) return {};
    if (count < 0) count = len - start;
    if (start + count > len) count = len - start;
    if (count <= 0) return {};
    std::u16string s(static_cast<std::size_t>(count), u'\0');
    for (std::ptrdiff_t i = 0; i < count; ++i)
        s[static_cast<std::size_t>(i)] = CharFromCp1252(bytes[static_cast<std::size_t>(start + i)]);
    return s;
}

namespace {
struct TCp1252Byte {
    char16_t Char;
    std::uint8_t Byte;
};

// The assigned bytes 0x80 to 0x9F by their character, so that a character outside Latin-1
// (the euro sign, German quotes, dashes: common in bills) is found in five steps, not 32.
constexpr auto kCp1252ByChar = [] {
    // 27 is the 32 table entries less the five unassigned ones; a spare slot would stay zero and
    // sort to the front.
    std::array<TCp1252Byte, 27> table{};
    std::size_t n = 0;
    for (unsigned i = 0; i < kCp1252High.size(); ++i)
        if (!IsCp1252Unassigned(i))
            table[n++] = {kCp1252High[i], static_cast<std::uint8_t>(0x80 + i)};
    // lower_bound needs ascending characters, and byte order is not that: 0x80 is U+20AC but 0x83
    // is U+0192.
    std::ranges::sort(table, {}, &TCp1252Byte::Char);
    return table;
}();
} // namespace

std::uint8_t CharToCp1252(char16_t c) {
    if (c <= 0x7F || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
    if ((c >= 0x2002 && c <= 0x200A) || c == 0x202F) return 0x20;
    // U+2013 and U+2014 are left out because they have bytes of their own, 0x96 and 0x97.
    if ((c >= 0x2010 && c <= 0x2012) || c == 0x2212) return 0x2D;
    const auto found = std::ranges::lower_bound(kCp1252ByChar, c, {}, &TCp1252Byte::Char);
    if (found != kCp1252ByChar.end() && found->Char == c) return found->Byte;
    return '?';
}

std::vector<std::uint8_t> StringToCp1252(std::u16string_view s) {
    std::vector<std::uint8_t> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        out[i] = CharToCp1252(s[i]);
    return out;
}

std::u16string DecodeCodePage(std::span<const std::uint8_t> bytes, int codePage) {
    if (codePage == 1252 || codePage == 0) return Cp1252ToString(bytes);
    if (auto decoded = platform::DecodeWithCodePage(bytes, codePage)) return std::move(*decoded);
    return Cp1252ToString(bytes);
}

} // namespace varnet
