#include "pdf/font_metrics.h"

#include "model/code_page.h"
#include "pdf/fallback_fonts.h"
#include "pdf/helvetica_widths.h"
#include "pdf/pdf_document.h"
#include "pdf/text_runs.h"

namespace varnet {

namespace {
bool IsBoldFace(TPdfFont font) {
    return font == pfBold || font == pfBoldItalic;
}

// Blanks and control characters at the end do not count as text (underline, ellipsis).
std::u16string_view TrimRightBlanks(std::u16string_view s) {
    while (!s.empty() && s.back() <= u' ')
        s.remove_suffix(1);
    return s;
}
} // namespace

int GlyphWidth(std::uint8_t byte, TPdfFont font) {
    if (byte < helvetica::kFirstByte) return 0;
    const auto& table = IsBoldFace(font) ? helvetica::kBoldWidths : helvetica::kRegularWidths;
    return table[static_cast<std::size_t>(byte - helvetica::kFirstByte)];
}

std::int64_t TextWidthUnits(std::u16string_view s, TPdfFont font, std::int64_t stopAbove) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < s.size() && sum <= stopAbove;) {
        const char16_t c = s[i];
        // Latin-1 needs no search, and long texts are mostly Latin-1; the fallback fonts are
        // read only when a text needs them.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            sum += GlyphWidth(static_cast<std::uint8_t>(c), font);
            ++i;
        } else if (IsWinAnsiChar(c)) {
            sum += GlyphWidth(CharToCp1252(c), font);
            ++i;
        } else {
            sum += DrawnChar(NextChar(s, i), font, TFallbackFonts::Installed()).Width;
        }
    }
    return sum;
}

float WidthOfUnits(std::int64_t units, float size) {
    return static_cast<float>(static_cast<double>(units) * static_cast<double>(size) / 1000.0);
}

std::vector<std::int64_t> PrefixWidthUnits(std::u16string_view s, TPdfFont font,
                                           std::int64_t stopAbove) {
    std::vector<std::int64_t> widths{0};
    // Widths add up character by character, as TextWidthUnits reads them; only a prefix that
    // ends inside a surrogate pair measures its half on its own.
    for (std::size_t at = 0; at < s.size() && widths.back() <= stopAbove;) {
        std::size_t next = at;
        NextChar(s, next);
        for (std::size_t k = at + 1; k <= next; ++k)
            widths.push_back(widths[at] + TextWidthUnits(s.substr(at, k - at), font));
        at = next;
    }
    return widths;
}

float TPdfDocument::TextWidth(std::u16string_view s, TPdfFont font, float size) {
    return WidthOfUnits(TextWidthUnits(s, font), size);
}

std::u16string TPdfDocument::FitText(std::u16string_view s, TPdfFont font, float size, float maxW) {
    // Measured from the start and only as far as the room goes, character by character (a
    // surrogate pair as one), so that a heading repeated on each page of an item costs no
    // more for a huge text than for a short one. Widths only grow, so the longest prefix that
    // fits with the ellipsis after it lies before the first that does not fit without it.
    constexpr std::uint8_t kEllipsis = 133;
    const std::int64_t ellipsis = GlyphWidth(kEllipsis, font);
    std::int64_t units = 0;
    std::size_t withEllipsis = 0;
    for (std::size_t at = 0; at < s.size();) {
        std::size_t next = at;
        NextChar(s, next);
        units += TextWidthUnits(s.substr(at, next - at), font);
        if (WidthOfUnits(units, size) > maxW) {
            std::u16string r(TrimRightBlanks(s.substr(0, withEllipsis)));
            r += u'\u2026';
            return r;
        }
        if (WidthOfUnits(units + ellipsis, size) <= maxW) withEllipsis = next;
        at = next;
    }
    return std::u16string(s);
}

} // namespace varnet
