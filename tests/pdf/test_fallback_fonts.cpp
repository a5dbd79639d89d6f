// Characters outside Windows-1252: which font draws them, their widths, the text operators, and
// what happens without the font files. (Real readers: test_fallback_fonts_readers.cpp.)

#include "model/errors.h"
#include "pdf/fallback_fonts.h"
#include "pdf/font_metrics.h"
#include "pdf/pdf_document.h"
#include "pdf/text_runs.h"
#include "pdf_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace varnet {
namespace {

using test::TempDir;

constexpr std::int32_t kHelvetica = -1, kLiberation = 0, kDejaVu = 4;

const TFallbackFonts& Fonts() {
    return TFallbackFonts::Installed();
}

class FallbackFontsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Fonts().MissingFiles().empty())
            GTEST_SKIP() << "fonts-liberation2 and fonts-dejavu-core are needed";
    }
};

TEST_F(FallbackFontsTest, EachCharacterComesFromTheFirstFontThatHasIt) {
    struct Case {
        char32_t c;
        TPdfFont face;
        std::int32_t font; // kLiberation and kDejaVu are the regular faces
        char32_t drawn;
    } cases[] = {
        {U'A', pfBold, kHelvetica, U'A'},
        {U'\u20AC', pfRegular, kHelvetica, U'\u20AC'}, // € is in Windows-1252
        {U'\u2264', pfRegular, kLiberation, U'\u2264'},
        {U'\u2264', pfBoldItalic, kLiberation + 3, U'\u2264'},
        {U'\u0416', pfItalic, kLiberation + 2, U'\u0416'},
        {U'\u0141', pfBold, kLiberation + 1, U'\u0141'},
        {U'\u202F', pfRegular, kLiberation, U'\u202F'}, // narrow space stays narrow
        {U'\u2212', pfRegular, kLiberation, U'\u2212'}, // a true minus, no hyphen
        {U'\u2300', pfRegular, kDejaVu, U'\u2300'},     // diameter sign: DejaVu only
        {U'\u2300', pfBold, kDejaVu + 1, U'\u2300'},
        {U'\u2300', pfItalic, kDejaVu, U'\u2300'}, // DejaVu upright for slanted faces
        // No font has these: the replacement mark, never nothing.
        {U'\u33A1', pfRegular, kDejaVu, kReplacementChar},
        {U'\U00020BB7', pfBold, kDejaVu + 1, kReplacementChar},
        {U'\u0081', pfRegular, kDejaVu, kReplacementChar},
    };
    for (const auto& c : cases) {
        const TDrawnChar d = DrawnChar(c.c, c.face, Fonts());
        EXPECT_EQ(d.Font, c.font) << std::hex << static_cast<std::uint32_t>(c.c);
        EXPECT_EQ(d.Char, c.drawn) << std::hex << static_cast<std::uint32_t>(c.c);
        EXPECT_GT(d.Width, 0) << std::hex << static_cast<std::uint32_t>(c.c);
    }
}

TEST_F(FallbackFontsTest, LiberationWidthsMatchTheHelveticaTables) {
    // The metrics path (units per em to thousandths) is right when Liberation Sans, made to
    // Helvetica's widths, gives Helvetica's widths for Windows-1252 letters.
    for (TPdfFont face : {pfRegular, pfBold})
        for (char16_t c : std::u16string_view(u"AMWaeimw1.,%\u00E4\u00DF")) {
            const TFallbackFace* f = Fonts().Face(static_cast<std::int32_t>(face));
            ASSERT_NE(f, nullptr);
            const auto glyph = f->Glyph(c);
            ASSERT_TRUE(glyph.has_value());
            EXPECT_EQ(f->Width(*glyph), GlyphWidth(static_cast<std::uint8_t>(c), face))
                << static_cast<int>(face) << " " << static_cast<char>(c);
        }
}

TEST_F(FallbackFontsTest, WidthsOfMixedTextUseEachFontsGlyphs) {
    const TDrawnChar le = DrawnChar(U'\u2264', pfRegular, Fonts());
    const TDrawnChar dia = DrawnChar(U'\u2300', pfRegular, Fonts());
    EXPECT_EQ(TextWidthUnits(u"e \u2264 1 \u2300", pfRegular),
              GlyphWidth('e', pfRegular) + 2 * GlyphWidth(' ', pfRegular) +
                  GlyphWidth('1', pfRegular) + GlyphWidth(' ', pfRegular) + le.Width + dia.Width);
    // A surrogate pair is one character with one width.
    const TDrawnChar rep = DrawnChar(kReplacementChar, pfRegular, Fonts());
    EXPECT_EQ(TextWidthUnits(u"\U00020BB7", pfRegular), rep.Width);
    // Shortening never splits a pair.
    const std::u16string fitted =
        TPdfDocument::FitText(u"ab\U00020BB7\U00020BB7cd", pfRegular, 10,
                              TPdfDocument::TextWidth(u"ab\U00020BB7\u2026", pfRegular, 10));
    EXPECT_EQ(fitted, u"ab\U00020BB7\u2026");
}

// Prefix widths summed in one pass are the widths of the prefixes measured one by one, for
// Helvetica, Windows-1252 and fallback characters, pairs, lone halves and a pair cut in two.
TEST_F(FallbackFontsTest, PrefixWidthsAreTheWidthsOfThePrefixes) {
    const std::u16string s = u"Pos. 1\u20AC \u2264\U00020BB7\xD800x\xDC00\u201E\U0001F600.";
    const std::vector<std::int64_t> prefix = PrefixWidthUnits(s, pfBold);
    ASSERT_EQ(prefix.size(), s.size() + 1);
    for (std::size_t k = 0; k <= s.size(); ++k)
        EXPECT_EQ(prefix[k], TextWidthUnits(s.substr(0, k), pfBold)) << "prefix " << k;
    // Measured only as far as a limit: the list ends after the first character past it, and
    // a text's width is known to lie past it, not how far.
    const struct {
        std::int64_t limit;
        std::size_t ends; // the prefix that ends the list
    } limits[] = {{0, 1}, {prefix[3], 4}, {prefix[3] + 1, 4}, {prefix[9], 11} /* a pair */};
    for (const auto& l : limits) {
        SCOPED_TRACE(l.limit);
        const std::vector<std::int64_t> some = PrefixWidthUnits(s, pfBold, l.limit);
        ASSERT_EQ(some.size(), l.ends + 1);
        EXPECT_GT(some.back(), l.limit);
        EXPECT_TRUE(std::equal(some.begin(), some.end(), prefix.begin()));
        EXPECT_EQ(TextWidthUnits(s, pfBold, l.limit), some.back());
    }
}

TEST_F(FallbackFontsTest, TextIsSplitIntoRunsPerFont) {
    TFallbackGlyphUse used;
    const auto runs = SplitTextRuns(u"e \u2264 1,00 m (\u2300)", pfBold, Fonts(), used);
    const auto le = DrawnChar(U'\u2264', pfBold, Fonts());
    const auto dia = DrawnChar(U'\u2300', pfBold, Fonts());
    char hex[8];
    std::snprintf(hex, sizeof hex, "<%04X>", le.Code);
    const std::string leHex = hex;
    std::snprintf(hex, sizeof hex, "<%04X>", dia.Code);
    const std::string diaHex = hex;
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].Resource, "F2");
    EXPECT_EQ(runs[0].Operand, "(e )");
    EXPECT_EQ(runs[1].Resource, "F6"); // Liberation Sans Bold
    EXPECT_EQ(runs[1].Operand, leHex);
    EXPECT_EQ(runs[2].Operand, "( 1,00 m \\()");
    EXPECT_EQ(runs[3].Resource, "F10"); // DejaVu Sans Bold
    EXPECT_EQ(runs[3].Operand, diaHex);
    EXPECT_EQ(runs[4].Operand, "(\\))");
    ASSERT_EQ(used.size(), static_cast<std::size_t>(kFallbackFontCount));
    EXPECT_EQ(used[1].at(le.Code), U'\u2264');
    EXPECT_EQ(used[5].at(dia.Code), U'\u2300');
    EXPECT_TRUE(used[0].empty());
}

TEST_F(FallbackFontsTest, WindowsTextDrawsAsBeforeAndEmbedsNothing) {
    TPdfDocument doc;
    doc.TextOut(10, 20, u"Stra\u00DFe \u20AC 5 \u2013 (x)", pfRegular, 9, 0);
    EXPECT_EQ(doc.Pages()[0]->Content,
              "BT /F1 9 Tf 10 821.89 Td (Stra\\337e \\200 5 \\226 \\(x\\)) Tj ET\n");
    EXPECT_TRUE(doc.FallbackGlyphs().empty());
    const std::vector<std::uint8_t> bytes = doc.SaveToBytes();
    const std::string pdf(bytes.begin(), bytes.end());
    EXPECT_EQ(pdf.find("/Type0"), std::string::npos);
}

TEST(FallbackFontsMissing, WithoutFontFilesACharacterThatNeedsOneStopsWithAMessage) {
    TempDir empty;
    const TFallbackFonts none({empty.Path, empty.Path / "nicht-da"});
    EXPECT_EQ(none.MissingFiles().size(), static_cast<std::size_t>(kFallbackFontCount));
    EXPECT_EQ(none.Face(0), nullptr);
    EXPECT_FALSE(none.Find(U'\u2264', pfRegular).has_value());
    // Windows-1252 text needs no font file.
    TFallbackGlyphUse used;
    const auto runs = SplitTextRuns(u"Stra\u00DFe \u20AC", pfRegular, none, used);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Operand, "(Stra\\337e \\200)");
    try {
        SplitTextRuns(u"e \u2264 1", pfRegular, none, used);
        FAIL() << "no error";
    } catch (const Error& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("Das Zeichen \u201E\u2264\u201C (U+2264) l\u00E4sst sich nicht drucken"),
                  std::string::npos)
            << m;
        EXPECT_NE(m.find("die Schriftdateien LiberationSans-Regular.ttf, "), std::string::npos)
            << m;
        EXPECT_NE(m.find("DejaVuSans-Bold.ttf fehlen."), std::string::npos) << m;
        EXPECT_NE(m.find("fonts-liberation2"), std::string::npos) << m;
    }
    EXPECT_THROW(DrawnChar(U'\u0416', pfBold, none), Error);
}

TEST(FallbackFontsMissing, AFileThatIsNoFontFindsNothing) {
    TempDir dir;
    std::ofstream(dir.Path / "LiberationSans-Regular.ttf", std::ios::binary) << "no font";
    const TFallbackFonts broken({dir.Path});
    ASSERT_NE(broken.Face(0), nullptr);
    EXPECT_FALSE(broken.Find(U'\u2264', pfRegular).has_value());
}

} // namespace
} // namespace varnet
