// Page drawing: the exact operator lines, number and string formatting, metrics, shortening.

#include "pdf/pdf_document.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace varnet {
namespace {

// Splits at line feeds and leaves them out. Text after the last one is not returned, but start
// then stops short of the end and the expectation fails. Empty content gives an empty list and
// passes.
std::vector<std::string> Lines(const std::string& content) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < content.size(); ++i)
        if (content[i] == '\n') {
            out.push_back(content.substr(start, i - start));
            start = i + 1;
        }
    EXPECT_EQ(start, content.size()) << "content must end with a line feed";
    return out;
}

// The expected texts follow the value the float really holds, not the literal: 1e15f is stored as
// 999999986991104. Of the exact halves, 0.0625 is 62.5 thousandths and goes to 62, while 0.1875 is
// 187.5 and goes to 188.
TEST(PdfNum, FormatsWithPointAndAtMostThreeDecimals) {
    struct Case {
        float v;
        const char* text;
    } cases[] = {
        {841.89f, "841.89"},
        {12.5f, "12.5"},
        {9.f, "9"},
        {0.45f, "0.45"},
        {1.f / 3.f, "0.333"},
        {2.f / 3.f, "0.667"},
        {-12.25f, "-12.25"},
        {0.f, "0"},
        {-0.0001f, "0"},
        {1234567.f, "1234567"},
        {0.0004f, "0"},
        {595.28f, "595.28"},
        {100000000.f, "100000000"},
        // Exactly half a thousandth: to the even neighbour.
        {0.0625f, "0.062"},
        {0.1875f, "0.188"},
        {-1.0625f, "-1.062"},
        {0.0005f, "0.001"},                   // the float lies just above 0.0005
        {1e-40f, "0"},                        // subnormal
        {17592186044416.f, "17592186044416"}, // 2^44, where the general path starts
        {1e15f, "999999986991104"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PdfNum(c.v), c.text) << c.v;
}

// Coordinates are formatted by exact integer arithmetic; to_chars is the reference it must
// match to the byte, over grids of thousandths and over arbitrary bit patterns.
TEST(PdfNum, AgreesWithToChars) {
    // A float converts to double exactly, so to_chars rounds the very same value. The point is
    // always written, so stripping zeros stops there at the latest: "12.500" becomes "12.5", and
    // "100.000" becomes "100." and then "100".
    const auto reference = [](float v) {
        char buf[400];
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v),
                                       std::chars_format::fixed, 3);
        std::string s(buf, res.ptr);
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
        return s == "-0" ? std::string("0") : s;
    };
    std::int64_t mismatches = 0;
    const auto check = [&](float v) {
        // Infinities and NaNs have no digits to compare; the next test covers them.
        if (!std::isfinite(v)) return;
        // Every mismatch is counted, but only the first five are reported, so that a broken
        // formatter does not flood the output.
        if (PdfNum(v) != reference(v) && ++mismatches <= 5)
            ADD_FAILURE() << std::hexfloat << v << ": " << PdfNum(v) << " != " << reference(v);
    };
    // The first grid moves in eighths of a thousandth up to about 250 and meets exact halves, such
    // as k = 8500, which gives 1.0625. The second covers multiples of half a thousandth up to
    // about 1000, where the float mostly lies just beside the half.
    for (int k = -2000000; k <= 2000000; k += 3) {
        check(static_cast<float>(k) / 8000.f);
        check(static_cast<float>(k) * 0.0005f);
    }
    std::uint32_t bits = 12345;
    // A fixed start and wrapping unsigned arithmetic give the same million patterns in each run,
    // among them subnormal and very large values.
    for (int i = 0; i < 1000000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        check(std::bit_cast<float>(bits));
    }
    EXPECT_EQ(mismatches, 0);
}

// PDF has no notation for infinity, NaN or an exponent, so the first two become 0 and the largest
// float is written out in full.
TEST(PdfNum, NeverWritesANonNumber) {
    EXPECT_EQ(PdfNum(std::numeric_limits<float>::infinity()), "0");
    EXPECT_EQ(PdfNum(std::numeric_limits<float>::quiet_NaN()), "0");
    // The largest float has 39 digits; still a plain number.
    EXPECT_EQ(PdfNum(std::numeric_limits<float>::max()).find_first_not_of("0123456789"),
              std::string::npos);
}

TEST(PdfEscape, EscapesDelimitersAndNonAscii) {
    struct Case {
        std::u16string in;
        const char* out;
    } cases[] = {
        {u"Summe", "Summe"},
        {u"M\u00fcller", "M\\374ller"},
        {u"a(b)c\\d", "a\\(b\\)c\\\\d"},
        {u"x\ny", "x\\012y"},
        {u"\t", "\\011"},
        {u"\u00e4", "\\344"},
        {u"5 \u20ac", "5 \\200"}, // euro sign is byte 128
        {u"\u2192", "?"},         // no Windows-1252 byte
        {u"a\u2009b", "a b"},     // thin space
        {u"\u2212"
         u"1",
         "-1"}, // minus sign
        {u"\u007f", "\\177"},
        {u"\u2026", "\\205"},
        {u"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PdfEscape(c.in), c.out);
}

// Widths are sums of table entries in thousandths of the font size: four times 222 is 888, at size
// 10 that makes 8.88. The slanted faces give the same widths as their upright ones.
TEST(TextWidth, UsesTheHelveticaTables) {
    EXPECT_FLOAT_EQ(TPdfDocument::TextWidth(u"", pfRegular, 10), 0);
    EXPECT_FLOAT_EQ(TPdfDocument::TextWidth(u"iiii", pfRegular, 10), 8.88f);
    EXPECT_FLOAT_EQ(TPdfDocument::TextWidth(u"iiii", pfBold, 10), 11.12f);
    EXPECT_FLOAT_EQ(TPdfDocument::TextWidth(u"iiii", pfItalic, 10), 8.88f);
    EXPECT_FLOAT_EQ(TPdfDocument::TextWidth(u"iiii", pfBoldItalic, 10), 11.12f);
    // Telling entries in thousandths: size 1000 gives the table value itself.
    struct Case {
        char16_t c;
        float regular, bold;
    } cases[] = {
        {u' ', 278, 278},        {u'0', 556, 556},      {u'9', 556, 556},
        {u'@', 1015, 975},       {u'A', 667, 722},      {u'W', 944, 944},
        {u'i', 222, 278},        {u'm', 833, 889},      {u'\u20ac', 556, 556},
        {u'\u2026', 1000, 1000}, {u'\u2013', 556, 556}, {u'\u2014', 1000, 1000},
        {u'\u00c4', 667, 722},   {u'\u00df', 611, 611}, {u'\u00e4', 556, 556},
        {u'\u00f6', 556, 611},   {u'?', 556, 611},      {u'\u007f', 556, 556},
        {u'\u00a0', 278, 278},   {u'\t', 0, 0},         {u'\n', 0, 0},
    };
    for (const auto& c : cases) {
        const std::u16string s(1, c.c);
        EXPECT_FLOAT_EQ(TPdfDocument::TextWidth(s, pfRegular, 1000), c.regular) << int(c.c);
        EXPECT_FLOAT_EQ(TPdfDocument::TextWidth(s, pfBold, 1000), c.bold) << int(c.c);
    }
}

// The ellipsis counts toward the room. "Beis" is 1945 thousandths and the ellipsis 1000, at size 9
// together 26.505; one more letter makes 31.509, too much for 30. In "ab    cdefghijkl" one blank
// would still fit (1390 of the 1500 left beside the ellipsis), yet it is dropped.
TEST(FitText, ShortensWithAnEllipsis) {
    EXPECT_EQ(TPdfDocument::FitText(u"Beispieltext", pfRegular, 9, 30), u"Beis\u2026");
    EXPECT_FLOAT_EQ(TPdfDocument::TextWidth(u"Beis\u2026", pfRegular, 9), 26.505f);
    EXPECT_FLOAT_EQ(TPdfDocument::TextWidth(u"Beisp\u2026", pfRegular, 9), 31.509f);
    // Exactly the width of Beisp… fits it.
    EXPECT_EQ(TPdfDocument::FitText(u"Beispieltext", pfRegular, 9, 31.509f), u"Beisp\u2026");
    // Fits: unchanged, no ellipsis, even with trailing blanks.
    EXPECT_EQ(TPdfDocument::FitText(u"Pos. 1 ", pfRegular, 9, 100), u"Pos. 1 ");
    // Empty text fits even a room of zero, so no ellipsis is added.
    EXPECT_EQ(TPdfDocument::FitText(u"", pfRegular, 9, 0), u"");
    // Nothing fits: the ellipsis alone.
    EXPECT_EQ(TPdfDocument::FitText(u"abc", pfRegular, 9, 0), u"\u2026");
    // Never a blank before the ellipsis.
    EXPECT_EQ(TPdfDocument::FitText(u"ab    cdefghijkl", pfRegular, 10, 25), u"ab\u2026");
    // Bold is wider.
    EXPECT_EQ(TPdfDocument::FitText(u"mmmmmm", pfBold, 10, 35), u"mm\u2026");
    // Three regular letters and the ellipsis take 34.99 of 35. In bold, three would take 36.67, so
    // only two stay.
    EXPECT_EQ(TPdfDocument::FitText(u"mmmmmm", pfRegular, 10, 35), u"mmm\u2026");
}

TEST(FitText, LongTextStaysFast) {
    // Measured only as far as the room goes.
    const std::u16string s(200000, u'x');
    // Four letters of 500 and the ellipsis of 1000 fill the room of 30 exactly. No time is
    // checked; measuring the whole text again for each shorter length would show as a very slow
    // test.
    EXPECT_EQ(TPdfDocument::FitText(s, pfRegular, 10, 30), u"xxxx\u2026");
}

// Callers count y from the top of the page, PDF from the bottom. Text at 100 lands at 841.89 - 100
// = 741.89; rectangles and images also subtract their height, so the rectangle starts at 841.89 -
// 200 - 14 = 627.89. The underline ends at 56.7 + 32.508 = 89.208, the text's width at size 9
// added to its start.
TEST(PdfDrawing, WorkedExampleLines) {
    TPdfDocument doc;
    doc.AddPage();
    doc.TextOut(56.7f, 100, u"Summe", pfBold, 9, 0.5f, true);
    doc.FillRect(56.7f, 200, 481.9f, 14, 0.9f);
    // No image was added before: drawing only writes the name /Im0 and needs no image data.
    doc.DrawImage(0, 70, 300, 150, 100);
    const std::vector<std::string> expected = {
        "0.5 g",
        "BT /F2 9 Tf 56.7 741.89 Td (Summe) Tj ET",
        "0 g",
        "0.5 G 0.45 w 56.7 740.72 m 89.208 740.72 l S 0 G",
        "0.9 g 56.7 627.89 481.9 14 re f 0 g",
        "q 150 0 0 100 70 441.89 cm /Im0 Do Q",
    };
    EXPECT_EQ(Lines(doc.Pages()[0]->Content), expected);
}

// Black text sets no colour, because each operation that changes it puts black back afterwards.
// The underline leaves out trailing blanks, ending at 20 + 4.44, although the blanks and the tab
// stay in the drawn string.
TEST(PdfDrawing, TextOutLines) {
    struct Case {
        const char* what;
        std::u16string s;
        TPdfFont font;
        float gray;
        bool underline;
        std::vector<std::string> lines;
    } cases[] = {
        {"black, one line",
         u"a(b)",
         pfRegular,
         0,
         false,
         {"BT /F1 10 Tf 20 741.89 Td (a\\(b\\)) Tj ET"}},
        {"negative gray is black",
         u"x",
         pfItalic,
         -1,
         false,
         {"BT /F3 10 Tf 20 741.89 Td (x) Tj ET"}},
        {"grey, three lines",
         u"x",
         pfBoldItalic,
         0.25f,
         false,
         {"0.25 g", "BT /F4 10 Tf 20 741.89 Td (x) Tj ET", "0 g"}},
        {"underline without trailing blanks",
         u"ii  \t",
         pfRegular,
         0,
         true,
         {"BT /F1 10 Tf 20 741.89 Td (ii  \\011) Tj ET",
          "0 G 0.5 w 20 740.59 m 24.44 740.59 l S 0 G"}},
        {"empty text draws nothing", u"", pfRegular, 0.5f, true, {}},
    };
    for (const auto& c : cases) {
        TPdfDocument doc;
        // Needed for the empty text, which creates no page itself; Pages()[0] would not exist.
        doc.AddPage();
        doc.TextOut(20, 100, c.s, c.font, 10, c.gray, c.underline);
        EXPECT_EQ(Lines(doc.Pages()[0]->Content), c.lines) << c.what;
    }
}

// Unlike the underline, alignment counts the trailing blank: 2 * 222 + 278 = 722, at size 10 that
// is 7.22. The text starts at 100 - 7.22 = 92.78 when right-aligned and at 100 - 3.61 = 96.39 when
// centred.
TEST(PdfDrawing, TextRightAndCenterMeasureTrailingBlanks) {
    TPdfDocument doc;
    doc.TextRight(100, 0, u"ii ", pfRegular, 10, 0); // 7.22 wide
    doc.TextCenter(100, 0, u"ii ", pfRegular, 10, 0.5f);
    EXPECT_EQ(Lines(doc.Pages()[0]->Content),
              (std::vector<std::string>{"BT /F1 10 Tf 92.78 841.89 Td (ii ) Tj ET", "0.5 g",
                                        "BT /F1 10 Tf 96.39 841.89 Td (ii ) Tj ET", "0 g"}));
}

// A line always sets its stroke colour (G), even for black, whereas text and rectangles use the
// fill colour (g).
TEST(PdfDrawing, LineFormat) {
    TPdfDocument doc;
    doc.Line(10, 20, 30.5f, 20, 0.3f, 0);
    EXPECT_EQ(doc.Pages()[0]->Content, "0 G 0.3 w 10 821.89 m 30.5 821.89 l S 0 G\n");
}

TEST(PdfDrawing, FirstDrawingCreatesThePage) {
    TPdfDocument doc;
    EXPECT_EQ(doc.PageWidth, 595.28f);
    EXPECT_EQ(doc.PageHeight, 841.89f);
    doc.TextOut(0, 0, u"", pfRegular, 9, 0);
    EXPECT_EQ(doc.PageCount(), 0) << "empty text creates no page";
    doc.FillRect(0, 0, 1, 1, 0);
    EXPECT_EQ(doc.PageCount(), 1);

    TPdfDocument withField;
    // A field needs a page to belong to, so adding one creates the page although its content stays
    // empty.
    auto& f = withField.AddTextField(u"EP_1", 1, 2, 3, 4);
    EXPECT_EQ(withField.PageCount(), 1);
    EXPECT_EQ(f.Page, 0);
    EXPECT_EQ(f.Name, u"EP_1");
    EXPECT_EQ(f.FontSize, 9);
    EXPECT_FALSE(f.ReadOnly);
    EXPECT_EQ(f.Align, 0);
    EXPECT_TRUE(withField.Pages()[0]->Content.empty()) << "a field draws nothing";

    TPdfDocument withImage;
    withImage.DrawImage(0, 0, 0, 1, 1);
    EXPECT_EQ(withImage.PageCount(), 1);
}

TEST(PdfDrawing, SelectPageDirectsLaterDrawing) {
    TPdfDocument doc;
    EXPECT_EQ(doc.AddPage(), 0);
    EXPECT_EQ(doc.AddPage(), 1);
    EXPECT_EQ(doc.AddPage(), 2);
    doc.SelectPage(0);
    EXPECT_EQ(doc.AddTextField(u"a", 0, 0, 1, 1).Page, 0);
    doc.FillRect(0, 0, 1, 1, 0);
    EXPECT_FALSE(doc.Pages()[0]->Content.empty());
    EXPECT_TRUE(doc.Pages()[2]->Content.empty());
    // A refused index must leave the selection alone; the rectangle and the field that follow
    // would otherwise land elsewhere.
    EXPECT_THROW(doc.SelectPage(3), std::out_of_range);
    EXPECT_THROW(doc.SelectPage(-1), std::out_of_range);
    doc.FillRect(0, 0, 1, 1, 0); // still page 0
    EXPECT_TRUE(doc.Pages()[2]->Content.empty());
    EXPECT_EQ(doc.AddTextField(u"b", 0, 0, 1, 1).Page, 0);
}

// The list keeps the order of first use, here 1 before 0, and each page has its own, so image 1
// appears again on the second page.
TEST(PdfDrawing, PageListsEachImageOnce) {
    TPdfDocument doc;
    doc.AddPage();
    doc.DrawImage(1, 0, 0, 1, 1);
    doc.DrawImage(0, 0, 0, 1, 1);
    doc.DrawImage(1, 0, 0, 1, 1);
    doc.AddPage();
    doc.DrawImage(1, 0, 0, 1, 1);
    EXPECT_EQ(doc.Pages()[0]->Images, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(doc.Pages()[1]->Images, (std::vector<std::int32_t>{1}));
}

} // namespace
} // namespace varnet
