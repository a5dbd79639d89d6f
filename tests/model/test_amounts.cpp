// Amount rules beyond unit price x quantity: discounts, surcharge positions, alternative areas,
// agreed lump sums, VAT and the check of stored totals.

#include "model/gaeb_doc.h"

#include <gtest/gtest.h>

using namespace varnet;

namespace {

// Price and quantity are both flagged as present, so the position's total comes from their
// product. Tests keep the returned reference while adding siblings, so they rely on AddChild
// leaving earlier children in place.
TGaebItem& Pos(TGaebItem& area, std::u16string oz, double ep, double menge) {
    auto& p = area.AddChild(gkPosition);
    p.OZ = std::move(oz);
    p.EP = ep, p.HasEP = true, p.Menge = menge, p.HasMenge = true;
    return p;
}

// A surcharge is a position without a unit price or quantity of its own. Its total is the
// percentage of MarkupBase, so ResolveMarkupBases has to run before the total is read.
TGaebItem& Markup(TGaebItem& area, std::u16string oz, TMarkupType type, double percent) {
    auto& m = area.AddChild(gkPosition);
    m.OZ = std::move(oz);
    m.MarkupType = type;
    m.MarkupPercent = percent;
    return m;
}

// The document owns each area through a unique_ptr, so the returned reference stays valid when
// Items grows.
TGaebItem& Area(TGaebDoc& doc, std::u16string oz) {
    doc.Items.push_back(std::make_unique<TGaebItem>(gkBereich));
    doc.Items.back()->OZ = std::move(oz);
    return *doc.Items.back();
}

// A missing total is a non-fatal failure, so the calling test still runs on with whatever is in v.
// The message copies the OZ character by character, which is readable only for ASCII numbers.
double PosTotalOf(const TGaebItem& item) {
    double v = -1;
    EXPECT_TRUE(item.PosTotal(v)) << "no total for " << std::string(item.OZ.begin(), item.OZ.end());
    return v;
}

} // namespace

// The product is rounded to cents first and the discount is then rounded by itself: 17.126 x 12 =
// 205.512 becomes 205.51, 10 % of that is 20.551 and becomes 20.55, leaving 184.96.
TEST(Amounts, PositionDiscountComesOffTheRoundedProduct) {
    struct Case {
        double ep, menge;
        std::optional<double> percent, amount;
        double expected;
    };
    const Case cases[] = {
        {20, 40, 10.0, std::nullopt, 720.00},     // 800 less 10 %
        {30, 30, 5.0, std::nullopt, 855.00},      // 900 less 5 %
        {17.126, 12, 10.0, std::nullopt, 184.96}, // 205.51 less 20.55
        {10, 10, std::nullopt, 15.0, 85.00},      // a stated amount
        {10, 10, -5.0, std::nullopt, 105.00},     // a negative discount is a surcharge
    };
    for (const auto& c : cases) {
        TGaebItem area(gkBereich);
        auto& p = Pos(area, u"1", c.ep, c.menge);
        // Each case sets either the percentage or the amount; the other stays nullopt.
        p.DiscountPercent = c.percent;
        p.DiscountAmount = c.amount;
        EXPECT_DOUBLE_EQ(PosTotalOf(p), c.expected) << c.ep << " x " << c.menge;
    }
}

TEST(Amounts, SurchargeBasesFollowTheirType) {
    // One list as in a real file: marked positions, runs of surcharges, named positions.
    TGaebDoc doc;
    auto& marked = Area(doc, u"1");
    auto& a = Pos(marked, u"1.10", 10, 10); // 100, marked
    a.CarriesMarkup = true;
    Pos(marked, u"1.20", 20, 20); // 400
    auto& c = Pos(marked, u"1.30", 30, 30);
    c.CarriesMarkup = true;
    c.DiscountPercent = 5; // 855 after discount
    // Only the marked positions count, each after its own discount: 100 + 855 = 955. The unmarked
    // 400 stays out.
    auto& ident = Markup(marked, u"1.40", mtIdentAsMark, 10);

    auto& runs = Area(doc, u"2");
    Pos(runs, u"2.10", 100, 14); // 1400
    auto& first = Markup(runs, u"2.40", mtAllInCat, 10);
    // The base is 1400 again, not 1540: a surcharge directly before this one does not enter its
    // base.
    auto& second = Markup(runs, u"2.50", mtAllInCat, 10); // shares the run above
    Pos(runs, u"2.60", 10, 10);                           // a new run: 100
    // A position after a surcharge starts a new run, so the base is 100 and not 1500.
    auto& third = Markup(runs, u"2.70", mtAllInCat, 10);

    auto& named = Area(doc, u"3");
    Pos(named, u"3.10", 10, 10);
    auto& target = Pos(named, u"3.20", 20, 20);
    auto& list = Markup(named, u"3.30", mtListInSubQty, 10);
    list.MarkupTargets.push_back(&target);
    // Named targets count wherever they stand: 400 from this area and 100 from area 1 give 500,
    // while the unnamed 3.10 is left out.
    list.MarkupTargets.push_back(&a); // in another area

    // Bases depend on the finished list, so this comes after all positions, marks, discounts and
    // targets are set.
    ResolveMarkupBases(doc);
    EXPECT_DOUBLE_EQ(ident.MarkupBase, 955.00);
    EXPECT_DOUBLE_EQ(PosTotalOf(ident), 95.50);
    EXPECT_DOUBLE_EQ(first.MarkupBase, 1400.00);
    EXPECT_DOUBLE_EQ(second.MarkupBase, 1400.00);
    EXPECT_DOUBLE_EQ(third.MarkupBase, 100.00);
    EXPECT_DOUBLE_EQ(list.MarkupBase, 500.00);
    EXPECT_DOUBLE_EQ(PosTotalOf(list), 50.00);
    // The area adds the surcharge to its positions: 100 + 400 + 855 + 95.50.
    EXPECT_DOUBLE_EQ(marked.Total(), 1450.50);
    EXPECT_DOUBLE_EQ(runs.Total(), 1400 + 140 + 140 + 100 + 10);
}

TEST(Amounts, AreasCarryDiscountLumpSumAndLeaveAlternativesOut) {
    TGaebDoc doc;
    auto& top = Area(doc, u"1");
    auto& discounted = top.AddChild(gkBereich);
    Pos(discounted, u"1.1.1", 1489.692, 10); // 14896.92
    discounted.DiscountPercent = 10;
    auto& lump = top.AddChild(gkBereich);
    Pos(lump, u"1.2.1", 237.0551, 100); // 23705.51
    // The lump sum replaces the computed sum in Total, while Subtotal still shows 23705.51.
    lump.AgreedLumpSum = 20000;
    auto& alternative = top.AddChild(gkBereich);
    Pos(alternative, u"1.3.1", 12.12, 100);
    // Exclusion acts on Total, which becomes 0; Subtotal still adds up the children.
    alternative.Excluded = true;
    auto& notAppl = Pos(top, u"1.4", 10.123, 126.646);
    notAppl.NotApplicable = true;
    notAppl.Excluded = true;

    EXPECT_DOUBLE_EQ(discounted.Subtotal(), 14896.92);
    EXPECT_DOUBLE_EQ(discounted.DiscountOn(discounted.Subtotal()), 1489.69);
    EXPECT_DOUBLE_EQ(discounted.Total(), 13407.23);
    EXPECT_DOUBLE_EQ(lump.Subtotal(), 23705.51);
    EXPECT_DOUBLE_EQ(lump.Total(), 20000.00);
    EXPECT_DOUBLE_EQ(alternative.Subtotal(), 1212.00); // shown, but carried nowhere
    EXPECT_EQ(alternative.Total(), 0);
    double v = -1;
    EXPECT_FALSE(notAppl.PosTotal(v)); // "entfällt" has no total at all
    // 13407.23 from the discounted area plus the lump sum of 20000; the other two children add
    // nothing.
    EXPECT_DOUBLE_EQ(doc.Total(), 33407.23);
}

// VAT is rounded before it is added to the net sum: 19 % of 1421003968.15 is 269990753.9485, so
// 269990753.95 goes into the gross total. Sums of this size also show that doubles still hold the
// cents.
TEST(Amounts, VatAndGrossAreRoundedToCentsAtTheFilesRate) {
    TGaebDoc doc;
    auto& area = Area(doc, u"1");
    Pos(area, u"1.1", 1421003968.15, 1);
    doc.UStSatz = 19;
    EXPECT_DOUBLE_EQ(doc.VatAmount(), 269990753.95);
    EXPECT_DOUBLE_EQ(doc.TotalGross(), 1690994722.10);
    doc.UStSatz = 16;
    // Totals are worked out anew on each call, so a changed price and rate show at once:
    // 1511654.40 + 241864.70.
    area.Children[0]->EP = 1511654.40;
    EXPECT_DOUBLE_EQ(doc.TotalGross(), 1753519.10);
}

// Stored figures that agree produce no entry. Entries for positions come before the one for their
// area, and the document's own figures come last.
TEST(Amounts, CheckListsEveryStoredFigureThatDiffers) {
    TGaebDoc doc;
    auto& area = Area(doc, u"01");
    auto& right = Pos(area, u"01.10", 20, 40);
    right.DiscountPercent = 10;
    right.GP = 720, right.HasGP = true; // agrees after the discount
    auto& wrong = Pos(area, u"01.20", 17.126, 12);
    wrong.GP = 205.52, wrong.HasGP = true; // a cent off
    auto& notAppl = Pos(area, u"01.30", 10, 10);
    notAppl.NotApplicable = true;
    notAppl.GP = 0, notAppl.HasGP = true; // "entfällt" stores 0: no difference
    auto& markup = Markup(area, u"01.40", mtAllInCat, 10);
    // Built from the computed totals, 720 + 205.51, not from the wrong stored 205.52; the position
    // without a total adds nothing. The surcharge is then 92.551, rounded to 92.55.
    markup.MarkupBaseStored = 925.51;
    markup.GP = 92.55, markup.HasGP = true;
    area.StoredTotals.Total = 1018.06; // 720 + 205.51 + 92.55 = 1018.06
    // The area has no discount, so its sum after discount is the plain total of 1018.06 and this
    // figure is reported.
    area.StoredTotals.TotalAfterDiscount = 1000;
    doc.StoredTotals.Total = 1018.06;
    doc.UStSatz = 19;
    doc.HasVatRate = true;
    doc.StoredTotals.TotalGross = 1211.49; // 1018.06 + 193.43 = 1211.49
    // 19 % of 1018.06 is 193.4314, so 193.43 is expected and this is three cents short. The gross
    // total is compared separately and agrees.
    doc.StoredTotals.VatAmount = 193.40;
    ResolveMarkupBases(doc);

    const auto checks = CheckStoredTotals(doc);
    // ASSERT stops the test here, since the lines below index three entries.
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[0].Where, u"01.20");
    EXPECT_EQ(checks[0].What, u"GP");
    EXPECT_DOUBLE_EQ(checks[0].Stored, 205.52);
    EXPECT_DOUBLE_EQ(checks[0].Computed, 205.51);
    EXPECT_EQ(checks[1].Where, u"01");
    EXPECT_EQ(checks[1].What, u"Summe nach Nachlass");
    EXPECT_DOUBLE_EQ(checks[1].Computed, 1018.06);
    EXPECT_EQ(checks[2].What, u"Umsatzsteuer");
    EXPECT_DOUBLE_EQ(checks[2].Computed, 193.43);
}
