// Wrapping, tab stops, pictures and the keep rules of block pagination.

#include "report/layout_engine.h"
#include "report_test_util.h"

#include "model/text_util.h"

#include <gtest/gtest.h>

#include <limits>

namespace varnet {
namespace {

using test::MakePng;

class LayoutTest : public ::testing::Test {
  protected:
    TGaebDoc doc;
    TReportFacts facts{doc, u"test.x83", false};
    TLayoutEngine layout{facts};
    TLines lines;
    std::u16string pending;

    void SetUp() override { layout.NewPage(); }

    static float Width(std::u16string_view s, TPdfFont f = pfRegular, float size = 9) {
        return TPdfDocument::TextWidth(s, f, size);
    }
    void Layout(std::u16string_view text, float w = 450, float size = 9) {
        layout.LayoutText(text, TRunStyle{}, 100, w, size, lines, pending);
    }
    static TLines TextLines(int n, float h) {
        TLines ls(static_cast<std::size_t>(n));
        for (TLL& l : ls)
            l.H = h;
        return ls;
    }
};

TEST_F(LayoutTest, TabStopsEvery36PointsStrictlyRightOfTheCursor) {
    // A word of width between 36 and 72 leaves the cursor past the first stop.
    const std::u16string word = u"MMMMM"; // 41.65 at size 10
    ASSERT_GT(Width(word, pfRegular, 10), 36);
    ASSERT_LT(Width(word, pfRegular, 10), 72);
    struct Case {
        std::u16string text;
        float xOfLast;
    } cases[] = {
        {u"\tX", 136},
        {u"\t\tX", 172},
        {u"\t\t\tX", 208},    // a cursor at 72 goes on to 108
        {word + u"\tX", 172}, // a cursor at 41.65 goes to 72
    };
    for (const auto& c : cases) {
        lines.clear();
        layout.LayoutText(c.text, TRunStyle{}, 100, 450, 10, lines, pending);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_FLOAT_EQ(lines[0].Segs.back().X, c.xOfLast);
        EXPECT_EQ(lines[0].Segs.back().Text, u"X");
    }
}

TEST_F(LayoutTest, TabBeyondTheWidthEndsTheLineAndNoIndentFollows) {
    Layout(u"\t\t\t   X", 100); // the third stop, 108, lies beyond 100
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].Segs.empty());
    ASSERT_EQ(lines[1].Segs.size(), 1u);
    // Spaces at the start of a wrapped continuation line are dropped.
    EXPECT_FLOAT_EQ(lines[1].Segs[0].X, 100);
}

TEST_F(LayoutTest, LeadingSpacesIndentTheFirstWord) {
    Layout(u"   Wort und mehr");
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].Segs.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].Segs[0].X, 100 + Width(u"   "));
    EXPECT_EQ(lines[0].Segs[0].Text, u"Wort und mehr");
}

TEST_F(LayoutTest, TrailingSpacesThatDoNotFitAreDroppedWithoutABreak) {
    const float w = Width(u"WWW") + 1;
    Layout(u"WWW          ", w);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Segs[0].Text, u"WWW");
}

TEST_F(LayoutTest, WordsWrapAtTheColumnWidth) {
    const float w = Width(u"Erstes Zweites") + 0.5f;
    Layout(u"Erstes Zweites Drittes", w);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Segs[0].Text, u"Erstes Zweites"); // the space did not fit
    EXPECT_EQ(lines[1].Segs[0].Text, u"Drittes");
    EXPECT_FLOAT_EQ(lines[1].Segs[0].X, 100);
}

TEST_F(LayoutTest, OverLongWordBreaksByCharactersFillingEachLine) {
    const std::u16string word(200, u'M');
    Layout(word);
    ASSERT_GT(lines.size(), 1u);
    std::u16string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].Segs.size(), 1u);
        const std::u16string& t = lines[i].Segs[0].Text;
        EXPECT_LE(Width(t), 450);
        if (i + 1 < lines.size()) {
            EXPECT_GT(Width(t + u"M"), 450) << "line " << i;
        }
        joined += t;
    }
    EXPECT_EQ(joined, word);
}

TEST_F(LayoutTest, AWordAfterTextBreaksFromTheNextLineOn) {
    // The over-long word starts on a fresh line, not after the short word.
    Layout(u"kurz " + std::u16string(100, u'W'), 200);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].Segs[0].Text, u"kurz ");
    EXPECT_EQ(lines[1].Segs[0].Text[0], u'W');
}

TEST_F(LayoutTest, FirstCharacterWiderThanTheColumnStillGoesOnTheLine) {
    Layout(u"MM", 3);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Segs[0].Text, u"M");
    EXPECT_EQ(lines[1].Segs[0].Text, u"M");
}

TEST_F(LayoutTest, SegmentsJoinInOneStyleAndSplitAtStyleChanges) {
    const TRun runs[] = {
        {u"ab cd ", TRunStyle{}}, {u"fett", TRunStyle{rsBold}}, {u"normal", TRunStyle{}}};
    layout.LayoutRuns(runs, 100, 450, 9, TRunStyle{}, lines, pending);
    ASSERT_EQ(lines.size(), 1u);
    const auto& segs = lines[0].Segs;
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[0].Text, u"ab cd ");
    EXPECT_EQ(segs[1].Text, u"fett");
    EXPECT_TRUE(segs[1].Style.Has(rsBold));
    EXPECT_FLOAT_EQ(segs[1].X, 100 + Width(u"ab cd "));
    EXPECT_FLOAT_EQ(segs[2].X, segs[1].X + Width(u"fett", pfBold));
}

TEST_F(LayoutTest, AStyleChangeInsideAWordMayBreakBetweenItsParts) {
    const TRun runs[] = {{u"Haupt", TRunStyle{}}, {u"wort", TRunStyle{rsItalic}}};
    layout.LayoutRuns(runs, 100, Width(u"Haupt") + 1, 9, TRunStyle{}, lines, pending);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].Segs[0].Text, u"wort");
}

TEST_F(LayoutTest, ExtraStyleIsAddedToEveryRun) {
    const TRun runs[] = {{u"a", TRunStyle{rsItalic}}};
    layout.LayoutRuns(runs, 100, 450, 9, TRunStyle{rsBold}, lines, pending);
    EXPECT_EQ(lines[0].Segs[0].Style, (TRunStyle{rsBold, rsItalic}));
}

TEST_F(LayoutTest, EmptyParagraphGivesOneEmptyLineAndPendingOZGoesToTheFirstLine) {
    pending = u"01.0010";
    TRichParas paras(2);
    paras[1].Runs.push_back({u"Text", TRunStyle{}});
    layout.LayoutParas(paras, 100, 450, 9, lines, pending);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].Segs.empty());
    EXPECT_FLOAT_EQ(lines[0].H, 9 * 1.28f);
    EXPECT_EQ(lines[0].OZ, u"01.0010");
    EXPECT_TRUE(lines[1].OZ.empty());
    EXPECT_TRUE(pending.empty());
}

TEST_F(LayoutTest, ListItemsHangTheirTextBesideTheMarkAndNestedOnesMoveIn) {
    const auto para = [](std::int32_t level, std::u16string mark, std::u16string text) {
        TRichPara p;
        p.ListLevel = level;
        p.ListMark = std::move(mark);
        p.Runs.push_back({std::move(text), TRunStyle{}});
        return p;
    };
    std::u16string longText;
    for (int i = 0; i < 20; ++i) // two lines in 284 points
        longText += u"Wort ";
    const TRichParas paras = {para(1, u"1.", longText), para(2, u"\u2013", u"innen"),
                              para(1, u"", u"weiter im Punkt"), para(0, u"", u"danach")};
    layout.LayoutParas(paras, 100, 300, 9, lines, pending);
    ASSERT_EQ(lines.size(), 5u);
    // The mark in the indent, the text and its wrapped line aligned right of it.
    ASSERT_EQ(lines[0].Segs.size(), 2u);
    EXPECT_EQ(lines[0].Segs[0].Text, u"1.");
    EXPECT_FLOAT_EQ(lines[0].Segs[0].X, 100);
    EXPECT_FLOAT_EQ(lines[0].Segs[1].X, 116);
    EXPECT_FLOAT_EQ(lines[1].Segs[0].X, 116);
    for (const TSeg& s : lines[0].Segs)
        EXPECT_LE(s.X + Width(s.Text), 400.01f) << ToUtf8(s.Text);
    // One level down by one indent more.
    EXPECT_EQ(lines[2].Segs[0].Text, u"\u2013");
    EXPECT_FLOAT_EQ(lines[2].Segs[0].X, 116);
    EXPECT_FLOAT_EQ(lines[2].Segs[1].X, 132);
    // A further paragraph of the item: its indent, no mark; then outside the list again.
    ASSERT_EQ(lines[3].Segs.size(), 1u);
    EXPECT_FLOAT_EQ(lines[3].Segs[0].X, 116);
    EXPECT_FLOAT_EQ(lines[4].Segs[0].X, 100);
}

TEST_F(LayoutTest, PicturesAreScaledToTheColumnAndAtMostThreeQuartersOfTheBody) {
    struct Case {
        std::uint32_t pxW, pxH;
        float ptW, ptH;
        float w, h;
    } cases[] = {
        {1200, 600, 0, 0, 450, 225}, // 0.75 pt per pixel, then to the column
        {200, 100, 0, 0, 150, 75},   // small: 0.75 pt per pixel
        {100, 2000, 0, 0, 75 * 533.9175f / 1500, 533.9175f}, // very tall: height limited
        {10, 10, 300, 120, 300, 120},                        // size given in points wins
        {10, 10, 900, 90, 450, 45},                          // given size wider than the column
        {200, 100, std::numeric_limits<float>::quiet_NaN(), 50, 150, 75}, // unusable size
        {200, 100, 60, 0, 60, 30},    // width alone: the height keeps the proportions
        {200, 100, 0, 30, 60, 30},    // height alone
        {200, 100, 900, 0, 450, 225}, // width alone, wider than the column
    };
    for (const auto& c : cases) {
        TRichParas paras(1);
        paras[0].ImgKind = ikPng;
        paras[0].ImgData = MakePng(c.pxW, c.pxH);
        paras[0].ImgW = c.ptW;
        paras[0].ImgH = c.ptH;
        lines.clear();
        pending = u"OZ";
        layout.LayoutParas(paras, 100, 450, 9, lines, pending);
        ASSERT_EQ(lines.size(), 1u);
        const TLL& l = lines[0];
        EXPECT_EQ(l.Kind, lkImage);
        EXPECT_GE(l.Img, 0);
        EXPECT_NEAR(l.ImgW, c.w, 0.001) << c.pxW << "x" << c.pxH;
        EXPECT_NEAR(l.ImgH, c.h, 0.001) << c.pxW << "x" << c.pxH;
        EXPECT_FLOAT_EQ(l.H, l.ImgH + 6);
        EXPECT_FLOAT_EQ(l.ImgX, 100);
        EXPECT_EQ(l.OZ, u"OZ");
    }
}

TEST_F(LayoutTest, UnusablePictureBecomesAnItalicPlaceholder) {
    TRichParas paras(1);
    paras[0].ImgKind = ikPng;
    paras[0].ImgData = {1, 2, 3};
    layout.LayoutParas(paras, 100, 450, 9, lines, pending);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Kind, lkText);
    ASSERT_EQ(lines[0].Segs.size(), 1u);
    EXPECT_EQ(lines[0].Segs[0].Text, u"[Grafik nicht darstellbar]");
    EXPECT_TRUE(lines[0].Segs[0].Style.Has(rsItalic));
}

// --- pagination -------------------------------------------------------------------------

TEST_F(LayoutTest, GapLineAtTheTopOfAPageIsDropped) {
    TLines block = TextLines(2, 12);
    block[0].Kind = lkGap;
    block[0].H = 10;
    layout.EmitBlock(block, false);
    EXPECT_FLOAT_EQ(layout.Y(), 78 + 12);
    layout.EmitBlock(block, false); // below the top the gap counts
    EXPECT_FLOAT_EQ(layout.Y(), 78 + 12 + 10 + 12);
}

TEST_F(LayoutTest, ThirtyPercentRuleMovesOrStartsABlock) {
    struct Case {
        float y;
        bool keep;
        int pagesAfter;
        float yAfter;
    } cases[] = {
        {600, false, 2, 78 + 300}, // 189.89 left: less than 30 % of the body, moves whole
        {500, false, 2, 78 + 12},  // 289.89 left: starts here, 24 lines fit, one goes over
        {550, true, 2, 78 + 300},  // asked to stay together
        {400, false, 1, 700},      // fits
    };
    for (const auto& c : cases) {
        TGaebDoc d;
        TReportFacts caseFacts(d, u"x", false);
        TLayoutEngine r(caseFacts);
        r.NewPage();
        r.MoveTo(c.y);
        r.EmitBlock(TextLines(25, 12), c.keep);
        EXPECT_EQ(r.Pdf().PageCount(), c.pagesAfter) << c.y;
        EXPECT_NEAR(r.Y(), c.yAfter, 0.01) << c.y;
    }
}

TEST_F(LayoutTest, BlockTallerThanTheBodyNeverMovesWhole) {
    layout.MoveTo(500);
    layout.EmitBlock(TextLines(70, 12), true); // 840 points
    // 24 lines go onto the current page, the other 46 onto the next; moved whole, the block
    // would have needed two further pages.
    EXPECT_EQ(layout.Pdf().PageCount(), 2);
}

TEST_F(LayoutTest, FirstLineIsNeverLeftAloneAtThePageFoot) {
    layout.MoveTo(static_cast<float>(kBodyBottom - 20));
    layout.EmitBlock(TextLines(70, 12), false);
    // The first line alone would fit (12 < 20) but not with the second.
    const TPdfDocument& pdf = layout.Pdf();
    EXPECT_EQ(pdf.PageCount(), 3);
    TGaebDoc d;
    TReportFacts singleFacts(d, u"x", false);
    TLayoutEngine single(singleFacts);
    single.NewPage();
    single.MoveTo(static_cast<float>(kBodyBottom - 20));
    single.EmitBlock(TextLines(1, 12), false);
    EXPECT_EQ(single.Pdf().PageCount(), 1);
}

TEST_F(LayoutTest, QuantityLineIsNeverSeparatedFromTheLineAbove) {
    for (TLineKind last : {lkQty, lkText}) {
        TGaebDoc d;
        TReportFacts caseFacts(d, u"x", false);
        TLayoutEngine r(caseFacts);
        r.NewPage();
        r.MoveTo(500);
        TLines block = TextLines(25, 12);
        block.back().Kind = last;
        block.back().H = 19.52f;
        r.EmitBlock(block, false);
        EXPECT_EQ(r.Pdf().PageCount(), 2);
        // Line 23 would fit at 776 alone; with the quantity line it moves along.
        EXPECT_NEAR(r.Y(), last == lkQty ? 78 + 12 + 19.52 : 78 + 19.52, 0.01);
    }
}

TEST_F(LayoutTest, LineTallerThanTheBodyIsDrawnAtTheTopAllTheSame) {
    layout.EmitBlock(TextLines(1, 800), false);
    EXPECT_EQ(layout.Pdf().PageCount(), 1);
    EXPECT_FLOAT_EQ(layout.Y(), 878);
}

TEST_F(LayoutTest, HeadingNeedsSixtyPointsBelowIt) {
    const double h = 10.5 * 1.28 + 5;
    struct Case {
        double room;
        int pages;
    } cases[] = {{h + 59, 2}, {h + 61, 1}};
    for (const auto& c : cases) {
        TGaebDoc d;
        TReportFacts caseFacts(d, u"x", false);
        TLayoutEngine r(caseFacts);
        r.NewPage();
        r.MoveTo(static_cast<float>(kBodyBottom - c.room));
        r.AddHeading(u"01", u"Erdarbeiten", 10.5f);
        r.FlushHeading();
        EXPECT_EQ(r.Pdf().PageCount(), c.pages) << c.room;
        EXPECT_EQ(test::PageShowing(r.Pdf(), u"Erdarbeiten"), c.pages - 1);
    }
}

TEST_F(LayoutTest, HeadingGoesAlongWhenTheBlockBelowItMoves) {
    const double h = 10.5 * 1.28 + 5;
    struct Case {
        const char* what;
        TLines block;
        int headingPage;
    } cases[] = {
        // 100 points left below the heading: a block of 150 moves whole (less than 30 % left).
        {"moves whole", TextLines(15, 10), 1},
        // A picture line of 90 after a text line: the first line would be left alone.
        {"first lines",
         [] {
             TLines b = TextLines(3, 11.52f);
             b[1].H = 96;
             return b;
         }(),
         1},
        // A small block fits below it: nothing moves.
        {"fits", TextLines(3, 10), 0},
    };
    for (auto& c : cases) {
        TGaebDoc d;
        TReportFacts caseFacts(d, u"x", false);
        TLayoutEngine r(caseFacts);
        r.NewPage();
        r.MoveTo(static_cast<float>(kBodyBottom - h - 7 - 100));
        r.AddHeading(u"01", u"Erdarbeiten", 10.5f);
        ASSERT_EQ(r.Pdf().PageCount(), 1) << c.what; // the 60 points are there
        r.EmitBlock(c.block, false);
        EXPECT_EQ(test::PageShowing(r.Pdf(), u"Erdarbeiten"), c.headingPage) << c.what;
        EXPECT_EQ(r.Pdf().PageCount(), c.headingPage + 1) << c.what;
    }
}

TEST_F(LayoutTest, HeadingLinesGetTouchingBands) {
    layout.AddHeading(u"01", std::u16string(300, u'x'), 9.5f);
    layout.FlushHeading();
    const std::string& c = layout.Pdf().Pages()[0]->Content;
    std::size_t bands = 0;
    for (auto p = c.find(" re f"); p != std::string::npos; p = c.find(" re f", p + 1))
        ++bands;
    EXPECT_GE(bands, 2u);
    EXPECT_NEAR(layout.Y(), 78 + bands * (9.5 * 1.28 + 5) + 7, 0.01);
}

} // namespace
} // namespace varnet
