/*
 * Splits UTF-16 text into runs that each use one PDF font and builds the string operand for each
 * run. Every character is read as a code point and matched to a font and code, with Helvetica
 * tried first, then the fallback fonts, then a replacement mark. Helvetica runs become escaped
 * literal strings and fallback runs become hex strings of glyph numbers. A missing font file ends
 * the work with an error as soon as a character finds no glyph.
 */
#include "pdf/text_runs.h"

#include "model/code_page.h"
#include "model/errors.h"
#include "pdf/font_metrics.h"

#include <cstdio>

namespace varnet {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

// Always writes four digits, so each glyph number fills exactly two bytes of the hex string: 0x2A
// becomes 002A.
void AppendHex16(std::string& out, std::uint16_t v) {
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(v >> shift) & 0xF];
}

std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// A "?" in place of a limit such as "≤" changes what the bill says, so a broken installation
// stops the conversion with a way out instead of printing a different text.
[[noreturn]] void ThrowMissingFont(char32_t c, const TFallbackFonts& fonts) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    std::string files;
    for (const std::string& f : fonts.MissingFiles())
        files += (files.empty() ? "" : ", ") + f;
    // Control characters and lone surrogates have no usable UTF-8 form for a message, so only
    // their code is shown.
    const bool printable = c >= 0x20 && (c < 0xD800 || c > 0xDFFF);
    const bool several = fonts.MissingFiles().size() > 1;
    throw Error("Das Zeichen " + (printable ? "\u201E" + Utf8(c) + "\u201C " : std::string()) +
                "(" + code + ") lässt sich nicht drucken, denn " +
                (several ? "die Schriftdateien " : "die Schriftdatei ") + files +
                (several ? " fehlen" : " fehlt") +
                ". Unter Linux gehören die Pakete fonts-liberation2 und fonts-dejavu-core "
                "dazu, unter Windows der Ordner \"fonts\" neben dem Programm; bitte Varnet neu "
                "installieren.");
}
} // namespace

std::string HelveticaResource(TPdfFont face) {
    return "F" + std::to_string(static_cast<int>(face) + 1);
}

// Continues after the four Helvetica names, so font 0 is F5.
std::string FallbackFontResource(std::int32_t font) {
    return "F" + std::to_string(font + 5);
}

bool IsWinAnsiChar(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    // Without this test the cast below would cut U+120AC down to U+20AC and take it for the euro
    // sign.
    if (c > 0xFFFF) return false;
    const auto c16 = static_cast<char16_t>(c);
    const std::uint8_t b = CharToCp1252(c16);
    // A question mark is the answer for unmappable characters; the real one has already returned
    // above.
    return b != '?' && CharFromCp1252(b) == c16;
}

// Needs i < s.size(). The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
char32_t NextChar(std::u16string_view s, std::size_t& i) {
    const char16_t c = s[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        const char16_t low = s[i++];
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00);
    }
    return c;
}

TDrawnChar DrawnChar(char32_t c, TPdfFont face, const TFallbackFonts& fonts) {
    if (IsWinAnsiChar(c)) {
        const std::uint8_t b = CharToCp1252(static_cast<char16_t>(c));
        return {-1, b, GlyphWidth(b, face), c};
    }
    if (const auto g = fonts.Find(c, face)) return {g->Font, g->Glyph, g->Width, c};
    // Must come before the replacement mark, which would otherwise hide an incomplete
    // installation.
    if (!fonts.MissingFiles().empty()) ThrowMissingFont(c, fonts);
    if (const auto g = fonts.Find(kReplacementChar, face))
        return {g->Font, g->Glyph, g->Width, kReplacementChar};
    return {-1, '?', GlyphWidth('?', face), U'?'};
}

// With a fallback font that has the sign, "a≤b" gives three runs: (a), a hex string with one
// glyph, and (b). Empty text gives none.
std::vector<TTextRun> SplitTextRuns(std::u16string_view s, TPdfFont face,
                                    const TFallbackFonts& fonts, TFallbackGlyphUse& used) {
    std::vector<TTextRun> runs;
    std::u16string helvetica; // the current Helvetica run, escaped when it ends
    // Matches no font, so the first character always opens a run and the first endRun has nothing
    // to close.
    std::int32_t current = -2;
    const auto endRun = [&] {
        if (current == -1)
            runs.back().Operand = "(" + PdfEscape(helvetica) + ")";
        else if (current >= 0)
            runs.back().Operand += '>';
        helvetica.clear();
    };
    for (std::size_t i = 0; i < s.size();) {
        const TDrawnChar d = DrawnChar(NextChar(s, i), face, fonts);
        if (d.Font != current) {
            endRun();
            current = d.Font;
            runs.push_back({current < 0 ? HelveticaResource(face) : FallbackFontResource(current),
                            current < 0 ? "" : "<"});
        }
        if (current < 0) {
            // The cast loses nothing: Helvetica characters come from Windows-1252 or are the
            // question mark.
            helvetica += static_cast<char16_t>(d.Char);
        } else {
            AppendHex16(runs.back().Operand, d.Code);
            // Sized on first need, so text drawn wholly in Helvetica leaves it untouched.
            if (used.size() < static_cast<std::size_t>(kFallbackFontCount))
                used.resize(kFallbackFontCount);
            // If several characters share a glyph, the first one recorded is kept.
            used[static_cast<std::size_t>(current)].try_emplace(d.Code, d.Char);
        }
    }
    // No font change follows the last run, so it is closed here.
    endRun();
    return runs;
}

} // namespace varnet
