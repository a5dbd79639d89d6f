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

std::int64_t TextWidthUnits(std::u16string_view s, TPdfFont font) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < s.size();) {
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

float TPdfDocument::TextWidth(std::u16string_view s, TPdfFont font, float size) {
    return static_cast<float>(static_cast<double>(TextWidthUnits(s, font)) *
                              static_cast<double>(size) / 1000.0);
}

std::u16string TPdfDocument::FitText(std::u16string_view s, TPdfFont font, float size, float maxW) {
    if (TextWidth(s, font, size) <= maxW) return std::u16string(s);
    // Widths of the prefixes, so that each shorter candidate costs one subtraction instead
    // of a new measurement; the comparison is the same as measuring prefix + ellipsis.
    constexpr std::uint8_t kEllipsis = 133;
    const std::int64_t ellipsis = GlyphWidth(kEllipsis, font);
    std::int64_t units = TextWidthUnits(s, font);
    std::size_t len = s.size();
    while (len > 0) {
        const double w = static_cast<double>(units + ellipsis) * static_cast<double>(size) / 1000.0;
        if (static_cast<float>(w) <= maxW) break;
        // A surrogate pair goes as one character.
        std::size_t start = len - 1;
        if (start > 0 && s[start] >= 0xDC00 && s[start] <= 0xDFFF && s[start - 1] >= 0xD800 &&
            s[start - 1] <= 0xDBFF)
            --start;
        units -= TextWidthUnits(s.substr(start, len - start), font);
        len = start;
    }
    std::u16string r(TrimRightBlanks(s.substr(0, len)));
    r += u'\u2026';
    return r;
}

} // namespace varnet
