#pragma once
// Which font draws each character of a text: the Helvetica face for every character
// Windows-1252 holds, an embedded fallback font for the others, and a visible replacement
// mark where no font has the character. Where a font file is missing and no other font has
// the character, drawing or measuring it throws Error with a German message.

#include "pdf/fallback_fonts.h"
#include "pdf/pdf_document.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

// The font resource name of a Helvetica face in the pages' font dictionary ("F1" to "F4").
std::string HelveticaResource(TPdfFont face);
// The font resource name of a fallback font in the pages' font dictionary ("F5" and up).
std::string FallbackFontResource(std::int32_t font);

// Shown where no font has the character (the Helvetica "?" when even this is missing).
constexpr char32_t kReplacementChar = U'\uFFFD';

// One character as drawn: Font -1 is the Helvetica face with Code the Windows-1252 byte,
// otherwise the fallback font's number with Code the glyph number.
struct TDrawnChar {
    std::int32_t Font = -1;
    std::uint16_t Code = 0;
    std::int32_t Width = 0; // thousandths of the font size
    char32_t Char = 0;      // the character the glyph stands for
};

// True for the characters the standard fonts draw: Windows-1252 maps them to a byte and back.
bool IsWinAnsiChar(char32_t c);

// The character starting at s[i] (a surrogate pair as one), moving i past it; a lone
// surrogate comes back as itself.
char32_t NextChar(std::u16string_view s, std::size_t& i);

TDrawnChar DrawnChar(char32_t c, TPdfFont face, const TFallbackFonts& fonts);

// Consecutive characters in one font, as the operand of Tj.
struct TTextRun {
    std::string Resource; // "F1" … "F4" for Helvetica, FallbackFontResource otherwise
    std::string Operand;  // "(…)" or "<…>"
};

// Splits the text into runs and notes every fallback glyph it uses in `used`.
std::vector<TTextRun> SplitTextRuns(std::u16string_view s, TPdfFont face,
                                    const TFallbackFonts& fonts, TFallbackGlyphUse& used);

} // namespace varnet
