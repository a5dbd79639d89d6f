// Both readers fill the money of a bill: surcharge positions and what they apply to,
// discounts, kinds of positions, alternatives, stored totals and the VAT rate.

#include "readers/p2000_builder.h"
#include "readers/xml_loader.h"

#include "model/bill_numbers.h"
#include "model/text_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnet {
namespace {

// Feeds small handwritten bills to both readers and checks the amounts, marks and notes that come
// out. XML goes from memory straight into the loader; GAEB 2000 text is first parsed into a tree,
// from which the builder makes the document. The tests then compare the computed totals with
// worked figures, and several also ask CheckStoredTotals which figures stated in the text disagree
// with the computed ones. The last test covers figures that cannot be read as numbers and the
// reading notes they leave.
std::unique_ptr<TGaebDoc> LoadXml(std::string_view xml) {
    TXmlLoader loader;
    return loader.LoadBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()), u"preise.x86");
}

// The stated figures fit together. In area 1, A gives 40 x 20 = 800 less 10 % = 720.00, C gives 12
// x 17.126 = 205.51, and the surcharge is 10 % of both, 92.55; together 1018.06. B and the
// alternative add nothing. Whoever changes a price or quantity here has to carry it through the
// area totals, the bill's totals and the expectations below.
constexpr std::string_view kPricedXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/DA86/3.2"><Award><DP>86</DP><BoQ><BoQInfo>
<BoQBkdn><Type>BoQLevel</Type><Length>2</Length></BoQBkdn>
<BoQBkdn><Type>Item</Type><Length>2</Length></BoQBkdn>
<Totals><Total>1125.95</Total><VAT>7.00</VAT><TotalGross>1204.77</TotalGross></Totals>
</BoQInfo><BoQBody>
 <BoQCtgy RNoPart="1"><BoQBody><Itemlist>
  <Item ID="A" RNoPart="1"><Qty>40</Qty><QU>m3</QU><UP>20.000</UP><DiscountPcnt>10.00</DiscountPcnt><IT>720.00</IT></Item>
  <Item ID="B" RNoPart="2"><NotAppl>Yes</NotAppl><HourIt>Yes</HourIt><Qty>5</Qty><UP>10</UP><IT>0.00</IT></Item>
  <Item ID="C" RNoPart="3"><QtyTBD>Yes</QtyTBD><LumpSumItem>Yes</LumpSumItem><Qty>12</Qty><UP>17.126</UP><IT>205.51</IT></Item>
  <Item RNoPart="4"><ALNGroupNo>1</ALNGroupNo><ALNSerNo>2</ALNSerNo><Qty>1</Qty><UP>999</UP><IT>999.00</IT></Item>
  <MarkupItem RNoPart="5"><MarkupType>ListInSubQty</MarkupType><MarkupSubQty><RefItem IDRef="A"/><RefItem IDRef="C"/></MarkupSubQty>
   <ITMarkup>925.51</ITMarkup><Markup>10.00</Markup><IT>92.55</IT></MarkupItem>
 </Itemlist></BoQBody><Totals><Total>1018.06</Total><DiscountPcnt>10.00</DiscountPcnt><TotAfterDisc>916.25</TotAfterDisc></Totals></BoQCtgy>
 <BoQCtgy RNoPart="2"><ALNBGroupNo>7</ALNBGroupNo><ALNBSerNo>1</ALNBSerNo><BoQBody><Itemlist>
  <Item RNoPart="1"><Qty>1</Qty><UP>5000</UP><IT>5000.00</IT></Item>
 </Itemlist></BoQBody></BoQCtgy>
 <BoQCtgy RNoPart="3"><BoQBody><Itemlist>
  <Item RNoPart="1"><Qty>1</Qty><UP>300</UP><IT>300.00</IT></Item>
 </Itemlist></BoQBody><Totals><Total>300.00</Total><TotalLSUM>209.70</TotalLSUM></Totals></BoQCtgy>
</BoQBody></BoQ></Award></GAEB>)";

TEST(MoneyReaders, XmlSurchargesDiscountsKindsAlternativesAndTotals) {
    const auto doc = LoadXml(kPricedXml);
    // ASSERT rather than EXPECT, because the lines below index the list; the same holds for the
    // children of the area.
    ASSERT_EQ(doc->Items.size(), 3u);
    const TGaebItem& area = *doc->Items[0];
    ASSERT_EQ(area.Children.size(), 5u);
    const TGaebItem& discounted = *area.Children[0];
    const TGaebItem& gone = *area.Children[1];
    const TGaebItem& bidder = *area.Children[2];
    const TGaebItem& alternative = *area.Children[3];
    const TGaebItem& markup = *area.Children[4];

    EXPECT_EQ(discounted.DiscountPercent, 10.0);
    // The one NotAppl element sets both NotApplicable and Excluded, so the 5 x 10 = 50 of this
    // position stays out of the sums, as its stated amount of 0.00 says.
    EXPECT_TRUE(gone.NotApplicable && gone.Excluded && gone.HourlyWork);
    // A quantity left to the bidder does not take the position out of the sum: its 205.51 counts
    // in the area and in the surcharge base.
    EXPECT_TRUE(bidder.QtyByBidder && bidder.LumpSumPosition);
    // The label takes its first number from ALNSerNo and its second from ALNGroupNo. As an
    // alternative the position keeps its 999.00 out of the area.
    EXPECT_EQ(alternative.PosLabel, u"Wahlposition 2 zu Gruppe 1");
    EXPECT_TRUE(alternative.Excluded);
    // The item number is joined from the RNoPart of area and item, each padded to the length of 2
    // given in BoQBkdn: 1 and 5 become 01.05.
    EXPECT_EQ(markup.OZ, u"01.05");
    EXPECT_EQ(markup.MarkupType, mtListInSubQty);
    ASSERT_EQ(markup.MarkupTargets.size(), 2u);
    // The targets point at the items of the document itself, in the order of the RefItem elements,
    // so the second is C.
    EXPECT_EQ(markup.MarkupTargets[1], &bidder);
    // The base takes A after its own discount: 720.00 + 205.51, not 800.00 + 205.51.
    EXPECT_DOUBLE_EQ(markup.MarkupBase, 925.51);

    // Subtotal is the sum before the area's own discount: 720.00 + 205.51 + 92.55.
    EXPECT_DOUBLE_EQ(area.Subtotal(), 1018.06);
    EXPECT_DOUBLE_EQ(area.Total(), 916.25); // less 10 %: 101,81
    // The ALNB elements make the whole area an alternative. Its position of 5000.00 is read like
    // any other, yet the area's total is 0.
    EXPECT_EQ(doc->Items[1]->PosLabel, u"Wahlbereich 1 zu Gruppe 7");
    EXPECT_EQ(doc->Items[1]->Total(), 0);
    EXPECT_DOUBLE_EQ(doc->Items[2]->Total(), 209.70); // the agreed lump sum
    // 916.25 from area 1, nothing from the alternative area and 209.70 from area 3, where the lump
    // sum replaces the 300.00 of its position.
    EXPECT_DOUBLE_EQ(doc->Total(), 1125.95);
    EXPECT_TRUE(doc->HasVatRate);
    EXPECT_EQ(doc->UStSatz, 7.0);
    // 7 % of 1125.95 is 78.8165, rounded to 78.82 before it is added to the net.
    EXPECT_DOUBLE_EQ(doc->TotalGross(), 1204.77);
    EXPECT_TRUE(CheckStoredTotals(*doc).empty());
}

// A bill of two positions (1000,00 and 500,00 net) whose totals hold the given VAT parts.
std::string BillWithTotals(std::string_view totals) {
    // The argument goes into the Totals element as raw XML and must be well formed. The positions
    // never change, so the computed net is 1500 whatever net the argument states.
    return R"(<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/DA86/3.2"><Award><BoQ><BoQInfo>)"
           R"(<Totals>)" +
           std::string(totals) +
           R"(</Totals></BoQInfo><BoQBody><Itemlist>
           <Item RNoPart="1"><Qty>10</Qty><UP>100</UP><IT>1000.00</IT></Item>
           <Item RNoPart="2"><Qty>1</Qty><UP>500</UP><IT>500.00</IT></Item>
           </Itemlist></BoQBody></BoQ></Award></GAEB>)";
}

// One row of the VAT test. Lines and Gross hold what the document must compute, which can differ
// from what Totals states. Lines needs at least one entry, because the test takes the bill's
// expected rate from the first.
struct TVatCase {
    const char* Name;
    const char* Totals;
    // In the order of the VATPart elements, each as rate, net part and computed tax.
    std::vector<TVatLine> Lines;
    double Gross;
    std::vector<std::u16string> Checks; // the figures that differ, by name
};

// A surcharge may name positions further down the file and in other areas, areas too; of
// two elements with one ID the first is meant.
TEST(MoneyReaders, XmlSurchargeNamesPositionsAnywhereInTheFile) {
    // The surcharge comes before everything it names, so its references can be settled only once
    // the later area is known. The ID "fehlt" belongs to no element and is dropped without an
    // error: three references leave two targets.
    const auto doc = LoadXml(R"(<GAEB><Award><BoQ><BoQBody>
 <BoQCtgy RNoPart="1"><BoQBody><Itemlist>
  <MarkupItem RNoPart="1"><MarkupType>ListInSubQty</MarkupType><MarkupSubQty>
   <RefItem IDRef="Z"/><RefItem IDRef="fehlt"/><RefItem IDRef="B2"/></MarkupSubQty>
   <Markup>10</Markup></MarkupItem>
 </Itemlist></BoQBody></BoQCtgy>
 <BoQCtgy ID="B2" RNoPart="2"><BoQBody><Itemlist>
  <Item ID="Z" RNoPart="1"><Qty>2</Qty><UP>50</UP></Item>
  <Item ID="Z" RNoPart="2"><Qty>1</Qty><UP>7</UP></Item>
 </Itemlist></BoQBody></BoQCtgy>
</BoQBody></BoQ></Award></GAEB>)");
    const TGaebItem& markup = *doc->Items.at(0)->Children.at(0);
    const TGaebItem& area = *doc->Items.at(1);
    ASSERT_EQ(markup.MarkupTargets.size(), 2u);
    // Two positions carry the ID Z. The first, 2 x 50 = 100, is taken, not the one worth 7.
    EXPECT_EQ(markup.MarkupTargets[0], area.Children.at(0).get());
    // A reference to an area gives one target, the area itself, not one for each of its positions.
    EXPECT_EQ(markup.MarkupTargets[1], &area);
    // The area's 107 is 100 + 7, so the first position counts twice: once by its own ID and once
    // within the area.
    EXPECT_DOUBLE_EQ(markup.MarkupBase, 207.0); // 100 + the area's 107
}

TEST(MoneyReaders, XmlVatPartsGiveOneLinePerRateAndAreChecked) {
    // Second case: 7 % of 1500 is 105.00 against a stated 105.10, and with a single part the check
    // is named without a rate. Fourth case: 19 % of 1000.05 is 190.0095, rounded to the stated
    // 190.01, so only the 7 % part is reported (35.00 against 35.05). There the net parts add up
    // to 1500.05 against 1500, and the gross is 1500 + 190.01 + 35.00 = 1725.01 against 1725.06.
    // The part without a rate gives no line.
    const std::vector<TVatCase> cases = {
        {"one part as the bill's rate",
         R"(<Total>1500</Total><VAT>19.00</VAT><VATPart VATPcnt="19.00"><TotalNetPart>1500</TotalNetPart>
            <VATAmount>285.00</VATAmount></VATPart><VATAmount>285.00</VATAmount><TotalGross>1785.00</TotalGross>)",
         {{19, 1500, 285}},
         1785,
         {}},
        {"one part without the bill's rate or VAT",
         R"(<VATPart VATPcnt="7"><TotalNetPart>1500</TotalNetPart><VATAmount>105.10</VATAmount></VATPart>)",
         {{7, 1500, 105}},
         1605,
         {u"Umsatzsteuer"}},
        {"two rates that agree",
         R"(<Total>1500</Total><VATPart VATPcnt="19.00"><TotalNetPart>1000</TotalNetPart><VATAmount>190.00</VATAmount></VATPart>
            <VATPart VATPcnt="7.00"><TotalNetPart>500</TotalNetPart><VATAmount>35.00</VATAmount></VATPart>
            <VATAmount>225.00</VATAmount><TotalGross>1725.00</TotalGross>)",
         {{19, 1000, 190}, {7, 500, 35}},
         1725,
         {}},
        {"two rates, one amount and the net parts off",
         R"(<VATPart VATPcnt="19.00"><TotalNetPart>1000.05</TotalNetPart><VATAmount>190.01</VATAmount></VATPart>
            <VATPart VATPcnt="7.00"><TotalNetPart>500</TotalNetPart><VATAmount>35.05</VATAmount></VATPart>
            <VATPart><TotalNetPart>1</TotalNetPart></VATPart><TotalGross>1725.06</TotalGross>)",
         {{19, 1000.05, 190.01}, {7, 500, 35}},
         1725.01, // the computed net, not the stated parts, plus the VAT of the parts
         {u"Umsatzsteuer 7,00 %", u"Nettoanteile der Steuersätze", u"Gesamtsumme brutto"}},
    };
    for (const TVatCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto doc = LoadXml(BillWithTotals(c.Totals));
        // Holds for the cases without a VAT element too: a part that states a rate is enough.
        EXPECT_TRUE(doc->HasVatRate);
        // With several rates the bill's own rate is that of the first part, so 19 in the cases
        // with 19 and 7.
        EXPECT_EQ(doc->UStSatz, c.Lines[0].Percent);
        const auto lines = doc->VatLines();
        // The loop reads c.Lines by the index of lines, so the sizes must agree. A mismatch ends
        // the test, later cases included.
        ASSERT_EQ(lines.size(), c.Lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_DOUBLE_EQ(lines[i].Percent, c.Lines[i].Percent);
            EXPECT_DOUBLE_EQ(lines[i].NetPart, c.Lines[i].NetPart);
            // The tax of a line is worked out from its rate and net part; the stated VATAmount
            // serves only as a figure to check.
            EXPECT_DOUBLE_EQ(lines[i].Vat, c.Lines[i].Vat);
        }
        EXPECT_DOUBLE_EQ(doc->TotalGross(), c.Gross);
        std::vector<std::u16string> checks;
        for (const TAmountCheck& check : CheckStoredTotals(*doc))
            checks.push_back(check.What);
        // The whole list is compared, so an unexpected difference fails as well, and the order
        // counts: tax by rate, then net parts, then gross.
        EXPECT_EQ(checks, c.Checks);
    }
}

TEST(MoneyReaders, XmlWithoutRateKeepsTheDefaultAndStoresNothing) {
    const auto doc = LoadXml(R"(<GAEB><Award><BoQ><BoQBody><Itemlist>
        <Item RNoPart="1"><Qty>1</Qty><UP>1</UP><DiscountPcnt>0.00</DiscountPcnt></Item>
        </Itemlist></BoQBody></BoQ></Award></GAEB>)");
    EXPECT_FALSE(doc->HasVatRate);
    // The document holds 19 even if the file names no rate. Only HasVatRate tells a stated 19 from
    // the default, so code that needs the file's own rate has to ask it first.
    EXPECT_EQ(doc->UStSatz, 19.0);
    // A total that is not stated is absent, not zero, so it is not mistaken for a bill worth
    // nothing.
    EXPECT_FALSE(doc->StoredTotals.Total);
    EXPECT_FALSE(doc->Items[0]->DiscountPercent); // a zero discount is none
}

TEST(MoneyReaders, P2000AlternativesBidderQuantitiesAndStoredTotals) {
    // Blocks open with #begin and close with #end, and a field stands as [name]value[end]; amounts
    // take a decimal comma here. The base position gives 10 x 15 = 150, its alternative 10 x 17 =
    // 170 stays out, and the third position has neither quantity nor price, which leaves the
    // stated 150,00.
    const auto root = ParseP2000Text(u"#begin[GAEB]\n"
                                     u"#begin[Vergabe]\n"
                                     u"#begin[LV]\n"
                                     u"#begin[LVInfo]\n"
                                     u"[Summe]150,00[end]\n"
                                     u"[USt]19,00[end]\n"
                                     u"[SummeBrutto]178,50[end]\n"
                                     u"#end[LVInfo]\n"
                                     u"#begin[LVBereich]\n"
                                     u"[OZ]01[end]\n"
                                     u"#begin[Position]\n"
                                     u"[OZ]0101[end]\n"
                                     u"[ZZGruppeNr]1[end]\n"
                                     u"[ZZLfdNr]0[end]\n"
                                     u"[Menge]10[end]\n"
                                     u"[EP]15[end]\n"
                                     u"#end[Position]\n"
                                     u"#begin[Position]\n"
                                     u"[OZ]0102[end]\n"
                                     u"[ZZGruppeNr]1[end]\n"
                                     u"[ZZLfdNr]1[end]\n"
                                     u"[Menge]10[end]\n"
                                     u"[EP]17[end]\n"
                                     u"#end[Position]\n"
                                     u"#begin[Position]\n"
                                     u"[OZ]0103[end]\n"
                                     u"[FrMenge]J[end]\n"
                                     u"#end[Position]\n"
                                     u"[Summe]150[end]\n"
                                     u"[SummeNachNL]150[end]\n"
                                     u"#end[LVBereich]\n"
                                     u"#end[LV]\n"
                                     u"#end[Vergabe]\n"
                                     u"#end[GAEB]\n");
    TP2Builder builder;
    const auto doc = builder.Build(*root);
    const TGaebItem& area = *doc->Items.at(0);
    ASSERT_EQ(area.Children.size(), 3u);
    // Both positions share group 1 and ZZLfdNr tells them apart: 0 is the base, which counts, and
    // 1 the first alternative, which does not.
    EXPECT_EQ(area.Children[0]->PosLabel, u"Grundposition zu Gruppe 1");
    EXPECT_FALSE(area.Children[0]->Excluded);
    EXPECT_EQ(area.Children[1]->PosLabel, u"Wahlposition 1 zu Gruppe 1");
    EXPECT_TRUE(area.Children[1]->Excluded); // the base and its alternative never add up
    EXPECT_TRUE(area.Children[2]->QtyByBidder);
    // The area's Summe and SummeNachNL are kept as stored figures beside the computed total, so
    // that CheckStoredTotals can compare the two.
    EXPECT_EQ(area.StoredTotals.Total, 150.0);
    EXPECT_EQ(area.StoredTotals.TotalAfterDiscount, 150.0);
    EXPECT_DOUBLE_EQ(doc->Total(), 150.00);
    EXPECT_TRUE(doc->HasVatRate);
    EXPECT_EQ(doc->UStSatz, 19.0);
    // 19 % of 150.00 is 28.50.
    EXPECT_DOUBLE_EQ(doc->TotalGross(), 178.50);
    EXPECT_TRUE(CheckStoredTotals(*doc).empty());
}

// A figure given as no number leaves the bill without it, never without a word: each is in
// the reading notes, the bill's own first, then by position or area in bill order.
TEST(MoneyReaders, FiguresThatAreNoNumberAreNoted) {
    // The XML reader wants a decimal point, so 19,0, 10,5 and 1,5 are refused here, although GAEB
    // 2000 fields may use the comma. Qty 2 and UP 10 are readable and leave no note.
    const auto xml = LoadXml(R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB><Award><DP>84</DP><BoQ><BoQInfo><Totals><Total>n/a</Total><VAT>19,0</VAT>
<VATPart VATPcnt="sieben"><TotalNetPart>1</TotalNetPart></VATPart></Totals></BoQInfo><BoQBody>
 <BoQCtgy RNoPart="1"><BoQBody><Itemlist>
  <Item RNoPart="1"><Qty>2</Qty><UP>10</UP><DiscountPcnt>10,5</DiscountPcnt>
   <SubDescr><SubDNo>1</SubDNo><Qty>1,5</Qty></SubDescr></Item>
  <MarkupItem RNoPart="2"><Markup>5 %</Markup></MarkupItem>
 </Itemlist></BoQBody><Totals><DiscountAmt>-</DiscountAmt><TotalLSUM>pauschal</TotalLSUM></Totals></BoQCtgy>
</BoQBody></BoQ></Award></GAEB>)");
    std::vector<std::string> notes;
    for (const auto& note : ReadingNotes(*xml))
        notes.push_back(ToUtf8(note));
    const std::string skipped = " ist keine Zahl und wird übergangen.";
    // Each note quotes the text as it stands in the file. The area's two notes come before those
    // of its positions, although its Totals element follows the item list. Without a BoQBkdn the
    // numbers are not padded, hence 1.1 and not 01.01.
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "Leistungsverzeichnis: Summe „n/a“" + skipped,
                         "Leistungsverzeichnis: Umsatzsteuersatz „19,0“" + skipped,
                         "Leistungsverzeichnis: Steuersatz eines Anteils „sieben“" + skipped,
                         "Bereich 1: Nachlass „-“" + skipped,
                         "Bereich 1: Pauschalsumme „pauschal“" + skipped,
                         "Position 1.1: Nachlass in % „10,5“" + skipped,
                         "Position 1.1: Menge der Unterbeschreibung 1 „1,5“" + skipped,
                         "Position 1.2: Zuschlag in % „5 %“" + skipped,
                     }));
    // A rate that cannot be read counts as not given: neither "19,0" nor the part with "sieben"
    // sets the flag.
    EXPECT_FALSE(xml->HasVatRate);
    // The discount is absent, the same state a discount of zero leaves, so the position is priced
    // without one.
    EXPECT_FALSE(xml->Items[0]->Children[0]->DiscountPercent);

    // The same rule in the other reader: a percent sign after the number makes the whole field
    // unreadable, and the 19 in front of it is not taken.
    const auto root = ParseP2000Text(u"#begin[GAEB]\n#begin[Vergabe]\n#begin[LV]\n"
                                     u"#begin[LVInfo]\n[USt]19 %[end]\n#end[LVInfo]\n"
                                     u"#begin[LVBereich]\n[OZ]01[end]\n"
                                     u"#begin[Position]\n[OZ]0101[end]\n[Menge]1[end]\n"
                                     u"#begin[UnterBeschr]\n[UbNr]2[end]\n[Menge]zwei[end]\n"
                                     u"#end[UnterBeschr]\n#end[Position]\n"
                                     u"[Summe]?[end]\n#end[LVBereich]\n"
                                     u"#end[LV]\n#end[Vergabe]\n#end[GAEB]\n");
    TP2Builder builder;
    const auto p2000 = builder.Build(*root);
    // The vector is used again, so the notes of the XML bill must go before the second comparison.
    notes.clear();
    for (const auto& note : ReadingNotes(*p2000))
        notes.push_back(ToUtf8(note));
    // Areas and positions are named by their OZ as the file writes it, 01 and 0101, without a dot.
    // Again the area's note comes first, though its Summe stands after the position.
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "Leistungsverzeichnis: Umsatzsteuersatz „19 %“" + skipped,
                         "Bereich 01: Summe „?“" + skipped,
                         "Position 0101: Menge der Unterbeschreibung 2 „zwei“" + skipped,
                     }));
}

} // namespace
} // namespace varnet
