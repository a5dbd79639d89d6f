/*
 * Checks how totals rise from positions through nested areas to the document, and how the text
 * helpers read and join their input. The bills are built in memory: an area owns its children, the
 * document owns the top areas, and each level adds up the one below. Flags next to the price,
 * quantity and stored total decide which value counts, so a zero is not the same as a missing
 * figure. The parsing tests feed valid and malformed text through tables of cases and also pin the
 * value returned on failure.
 */
#include "model/gaeb_doc.h"
#include "model/model_text.h"
#include "model/text_util.h"

#include <gtest/gtest.h>

using namespace varnet;

namespace {
// Values and their flags are passed separately, so a test can leave a figure unset instead of
// setting it to zero.
TGaebItem& AddPosition(TGaebItem& area, double ep, bool hasEp, double menge, bool hasMenge,
                       double gp = 0, bool hasGp = false) {
    auto& p = area.AddChild(gkPosition);
    p.EP = ep, p.HasEP = hasEp, p.Menge = menge, p.HasMenge = hasMenge, p.GP = gp, p.HasGP = hasGp;
    return p;
}
} // namespace

// 0.5 x 0.25 is exactly 0.125 and must give 0.13, where rounding to even would give 0.12. For
// 1.115 x 3 plain rounding of the double would give 3.34 instead of 3.35 in decimal terms, and
// 3.34 is the result pinned here.
TEST(GaebItem, PosTotalRoundsTheProductToCents) {
    struct Case {
        double ep, menge, expected;
    };
    const Case cases[] = {
        {0.5, 0.25, 0.13}, // a half goes away from zero, not to the even neighbour
        {1.115, 3, 3.34},  // the double product lies just below 3.345
        {2.345, 1, 2.35},   {-0.5, 0.25, -0.13}, // negatives round away from zero too
        {-1.115, 3, -3.34}, {12.5, 4, 50.0},
    };
    for (const auto& c : cases) {
        TGaebItem area(gkBereich);
        // The stored total of 999 is flagged as present to show that price times quantity wins
        // over it.
        auto& p = AddPosition(area, c.ep, true, c.menge, true, 999, true);
        double v = -1;
        EXPECT_TRUE(p.PosTotal(v));
        EXPECT_DOUBLE_EQ(v, c.expected) << c.ep << " x " << c.menge;
    }
}

TEST(GaebItem, PosTotalFallsBackToTheStoredTotalUnrounded) {
    TGaebItem area(gkBereich);
    // Without price and quantity the stored total is handed back as it is; 10.005 is not rounded
    // to cents.
    auto& stored = AddPosition(area, 0, false, 0, false, 10.005, true);
    auto& noPrice = AddPosition(area, 0, false, 5, true);
    // Starting at -1 shows that a failed PosTotal sets the value to 0 and does not leave it
    // untouched.
    double v = -1;
    EXPECT_TRUE(stored.PosTotal(v));
    EXPECT_EQ(v, 10.005);
    EXPECT_FALSE(noPrice.PosTotal(v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(noPrice.HasPrices());
}

// The sum is 2 x 3 = 6 from the inner area plus the stored 4.5. The excluded 100 and the note add
// nothing.
TEST(GaebItem, TotalsSkipExcludedPositionsAndNotesButHasPricesSeesThem) {
    TGaebDoc doc;
    auto area = std::make_unique<TGaebItem>(gkBereich);
    auto& inner = area->AddChild(gkBereich);
    AddPosition(inner, 2, true, 3, true);
    auto& excluded = AddPosition(*area, 100, true, 1, true);
    excluded.Excluded = true;
    area->AddChild(gkHinweis);
    AddPosition(*area, 0, false, 0, false, 4.5, true);
    // Depth counts the parents, so the outer area is at 0, the inner one at 1 and its position at
    // 2.
    EXPECT_EQ(inner.Depth(), 1);
    EXPECT_EQ(inner.Children[0]->Depth(), 2);
    EXPECT_EQ(inner.Children[0]->Parent, &inner);
    // Moving the unique_ptr hands over ownership but leaves the area at its address, so Parent
    // pointers and references stay valid.
    doc.Items.push_back(std::move(area));
    EXPECT_DOUBLE_EQ(doc.Total(), 10.5);
    EXPECT_TRUE(doc.HasPrices());

    TGaebDoc onlyExcluded;
    auto a2 = std::make_unique<TGaebItem>(gkBereich);
    // A unit price without a quantity on an excluded position is enough for HasPrices, though it
    // gives no total.
    AddPosition(*a2, 1, true, 0, false).Excluded = true;
    onlyExcluded.Items.push_back(std::move(a2));
    EXPECT_EQ(onlyExcluded.Total(), 0);
    EXPECT_TRUE(onlyExcluded.HasPrices());
}

TEST(GaebDoc, EmptyBillHasNoTotalAndNoPrices) {
    TGaebDoc doc;
    EXPECT_EQ(doc.Total(), 0);
    EXPECT_FALSE(doc.HasPrices());
    EXPECT_EQ(doc.UStSatz, 19.0);
    EXPECT_EQ(doc.FileFormat, gfUnknown);
}

TEST(ModelText, ParasToPlainTextJoinsTrimmedParagraphsWithSingleSpaces) {
    // The middle paragraph stays empty and must not leave a second space. Runs within a paragraph
    // are joined directly; the tab before "vier" is what becomes the space.
    TRichParas ps(3);
    ps[0].Runs = {MakeRun(u"  eins  zwei ", {})};
    ps[2].Runs = {MakeRun(u"drei", {rsBold}), MakeRun(u"\tvier", {})};
    EXPECT_EQ(ParasToPlainText(ps), u"eins zwei drei vier");
    EXPECT_EQ(ParasToPlainText({}), u"");
}

// A blank paragraph goes in only when both sides have content: one block, then a separator and the
// second block make three. An empty block adds nothing, not even the separator.
TEST(ModelText, AppendParaBlockSeparatesOnlyBetweenBlocks) {
    TRichParas dest;
    TRichParas block(1);
    block[0].Runs = {MakeRun(u"a", {})};
    AppendParaBlock(dest, {});
    EXPECT_TRUE(dest.empty());
    AppendParaBlock(dest, block);
    ASSERT_EQ(dest.size(), 1u);
    AppendParaBlock(dest, {});
    EXPECT_EQ(dest.size(), 1u);
    AppendParaBlock(dest, block);
    ASSERT_EQ(dest.size(), 3u);
    EXPECT_TRUE(dest[1].Runs.empty());
    EXPECT_EQ(dest[1].ImgKind, ikNone);
}

// With a comma present, points are thousands separators, so "1.234,56" is 1234.56; without one,
// "1.234" keeps its point as the decimal sign. Inner blanks are dropped only by the comma reader:
// "1 234,5" passes there, while "1 2" fails as a point number.
TEST(ModelText, NumberParsing) {
    struct Case {
        std::u16string text;
        bool comma;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {u"1.234,56", true, true, 1234.56}, {u"12,5", true, true, 12.5},
        {u"1 234,5", true, true, 1234.5},   {u"1.234", true, true, 1.234},
        {u" -3,5 ", true, true, -3.5},      {u"+2", true, true, 2},
        {u"1,2,3", true, false, 0},         {u"", true, false, 0},
        {u"  \t", true, false, 0},          {u"abc", true, false, 0},
        {u"inf", true, false, 0},           {u"1e3", true, true, 1000},
        {u"12.50", false, true, 12.5},      {u" 7 ", false, true, 7},
        {u"12,5", false, false, 0},         {u"1 2", false, false, 0},
        {u"--1", false, false, 0},          {u"", false, false, 0},
    };
    for (const auto& c : cases) {
        // Neither parser may leave this value behind; a refused text has to set 0.
        double v = -99;
        const bool ok = c.comma ? TryParseCommaNumber(c.text, v) : TryParsePointNumber(c.text, v);
        EXPECT_EQ(ok, c.ok) << std::string(c.text.begin(), c.text.end());
        EXPECT_DOUBLE_EQ(v, c.value) << std::string(c.text.begin(), c.text.end());
    }
}

// Blanks around the number are ignored, and an empty, malformed or unlisted phase falls back to
// the general name.
TEST(ModelText, PhaseName) {
    EXPECT_EQ(PhaseName(u" 83 "), u"Angebotsaufforderung");
    EXPECT_EQ(PhaseName(u"81"), u"Leistungsbeschreibung");
    EXPECT_EQ(PhaseName(u"86"), u"Auftragserteilung");
    EXPECT_EQ(PhaseName(u""), u"Leistungsverzeichnis");
    EXPECT_EQ(PhaseName(u"8x"), u"Leistungsverzeichnis");
    EXPECT_EQ(PhaseName(u"90"), u"Leistungsverzeichnis");
}

// Malformed, negative and oversized text all give 0, the same as a written "0", so callers cannot
// tell them apart. The twenty nines do not fit a 64-bit integer and must not wrap into a valid
// length.
TEST(GaebDoc, OZLevelLengthIsAWholeNumberUpToTheLimit) {
    struct Case {
        const char16_t* text;
        int length;
    };
    const Case cases[] = {
        {u"4", 4}, {u" 3 ", 3}, {u"+2", 2}, {u"0", 0}, {u"", 0},
        {u"x", 0}, {u"3x", 0},  {u"-2", 0}, {u"+", 0}, {u"99999999999999999999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadOZLevelLength(c.text), c.length) << ToUtf8(c.text);
    // The limit itself still counts; one more is beyond any real layout.
    const auto text = [](int n) { return FromAscii(std::to_string(n)); };
    EXPECT_EQ(ReadOZLevelLength(text(kMaxOZLevelLength)), kMaxOZLevelLength);
    // The limit applies to the value, not to the number of digits, so a leading zero does no harm.
    EXPECT_EQ(ReadOZLevelLength(u"0" + text(kMaxOZLevelLength)), kMaxOZLevelLength);
    EXPECT_EQ(ReadOZLevelLength(text(kMaxOZLevelLength + 1)), 0);
}
