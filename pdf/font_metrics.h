#pragma once
// Text measurement with the standard Helvetica metrics, and the embedded fonts' own widths for
// the characters Helvetica cannot draw; no kerning or spacing.

#include "pdf/pdf_document.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace varnet {

// Advance width of one Windows-1252 byte in thousandths of the font size; 0 below 32.
int GlyphWidth(std::uint8_t byte, TPdfFont font);
constexpr std::int64_t kNoWidthLimit = std::numeric_limits<std::int64_t>::max();

// The width of s as drawn, in thousandths of the font size. Counting ends at the first
// character that takes the sum past stopAbove (the sum so far is returned): enough to tell that
// a text does not fit, without measuring all of a long one.
std::int64_t TextWidthUnits(std::u16string_view s, TPdfFont font,
                            std::int64_t stopAbove = kNoWidthLimit);
// The same in points at a font size, as TPdfDocument::TextWidth gives it.
float WidthOfUnits(std::int64_t units, float size);
// The widths of the prefixes of s at once, in thousandths of the font size: element k is the
// width of s.substr(0, k), a surrogate pair cut in two included. The list ends after the first
// character whose end lies past stopAbove; the longer prefixes are wider still.
std::vector<std::int64_t> PrefixWidthUnits(std::u16string_view s, TPdfFont font,
                                           std::int64_t stopAbove = kNoWidthLimit);

} // namespace varnet
