#pragma once
// GAEB 90 files (D81-D86) as records: the bytes decoded (code page 850 as a rule), split
// into lines and each line made exactly 80 columns, with its line number for messages.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

inline constexpr std::size_t kGaeb90RecordWidth = 80;

// Something the reader tolerated or skipped, told in German with the line it stands on.
struct TGaeb90Problem {
    int Line = 0;
    std::u16string Text; // "Zeile 214: Satzart 21 ohne OZ"
};

std::u16string Gaeb90LineMessage(int line, std::u16string_view what);

struct TGaeb90Record {
    int Line = 0;        // physical line in the file, 1-based
    std::u16string Text; // exactly 80 columns

    // Columns first to last, 1-based and inclusive as the format counts them.
    std::u16string_view Cols(std::size_t first, std::size_t last) const;
    char16_t Col(std::size_t column) const;
    // Columns 1-2 in capitals ("00", "21", "T1").
    std::u16string Type() const;
};

// The character set a GAEB 90 file is written in: code page 850 is the format's own;
// some programs write Windows-1252 or UTF-8 instead.
enum class TGaeb90CharSet : std::uint8_t { csCp850, csWindows1252, csUtf8 };
using enum TGaeb90CharSet;

TGaeb90CharSet DetectGaeb90CharSet(std::span<const std::uint8_t> bytes);
std::u16string DecodeGaeb90Bytes(std::span<const std::uint8_t> bytes, TGaeb90CharSet charSet);

struct TGaeb90Lines {
    std::vector<TGaeb90Record> Records;
    std::vector<TGaeb90Problem> Problems;
    TGaeb90CharSet CharSet = csCp850;
};

// Splits at CR LF, LF or a lone CR, stops at Ctrl-Z, skips blank lines, pads short lines
// and cuts long ones to 80 columns. Never raises.
TGaeb90Lines SplitGaeb90Records(std::span<const std::uint8_t> bytes);

} // namespace varnet
