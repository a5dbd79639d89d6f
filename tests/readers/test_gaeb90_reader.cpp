// GAEB 90 files into the bill model: two fixtures of our own (a priced D86 in code page 850
// with CR LF, a D83 with blank-padded OZ, a lot, LF only, Ctrl-Z and no 99), and damaged
// copies of a small bill built here.

#include "model/errors.h"
#include "model/model_text.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/gaeb90_reader.h"
#include "readers/gaeb90_text.h"
#include "readers/load_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace varnet {
namespace {

// VARNET_FIXTURE_DIR is a macro set by the build, so the tests do not depend on the directory they
// are started in.
std::u16string Fixture(const char* name) {
    return FromUtf8(std::string(VARNET_FIXTURE_DIR) + "/gaeb90/" + name);
}

// The records as they were read hang on the document as SourceTree. The pointer cast gives null
// for another type or a missing tree, which is turned into an exception before anything is
// dereferenced. The reference is valid only as long as the document lives.
const TGaeb90Bill& BillOf(const TGaebDoc& doc) {
    const auto* bill = dynamic_cast<const TGaeb90Bill*>(doc.SourceTree.get());
    if (!bill) throw std::logic_error("no GAEB 90 source");
    return *bill;
}

// Joins the paragraphs with line feeds. The separator is added only once there is text, so empty
// paragraphs at the start do not show: "", "a" gives "a", while "a", "", "b" gives "a", an empty
// line and "b".
std::string LongText(const TGaebItem& item) {
    std::string s;
    for (const auto& p : item.Langtext) {
        if (!s.empty()) s += "\n";
        s += ToUtf8(ParaText(p));
    }
    return s;
}

// Every item in reading order, areas before their children.
void Flatten(const std::vector<std::unique_ptr<TGaebItem>>& items,
             std::vector<const TGaebItem*>& out) {
    for (const auto& i : items) {
        out.push_back(i.get());
        Flatten(i->Children, out);
    }
}

// The pointers stay owned by the document, so it has to outlive the list.
std::vector<const TGaebItem*> AllItems(const TGaebDoc& doc) {
    std::vector<const TGaebItem*> out;
    Flatten(doc.Items, out);
    return out;
}

std::vector<std::string> Problems(const TGaebDoc& doc) {
    std::vector<std::string> out;
    for (const auto& p : BillOf(doc).Problems)
        out.push_back(ToUtf8(p.Text));
    return out;
}

// The fixture is checked on two levels: first the model that other readers fill too, then the GAEB
// 90 records behind it, which are reached through BillOf and each item's Source.
TEST(Gaeb90Reader, PricedAwardInCodePage850WithCrLf) {
    auto doc = LoadDocument(Fixture("kita_auftrag.d86"));
    EXPECT_EQ(doc->FileFormat, gfGaeb90);
    EXPECT_EQ(doc->SourceFormat, u"GAEB 90");
    EXPECT_EQ(doc->DP, u"86");
    EXPECT_EQ(ToUtf8(doc->LVBez), "Kita Sonnenhügel Außenanlagen");
    EXPECT_EQ(doc->LVDatum, u"15.03.2024");
    EXPECT_EQ(ToUtf8(doc->PrjName), "Neubau Kita Sonnenhügel");
    ASSERT_EQ(doc->AGAdresse.size(), 1u);
    EXPECT_EQ(ToUtf8(doc->AGAdresse[0]), "Gemeinde Großdorf");
    EXPECT_EQ(doc->Waehrung, u"EUR");
    EXPECT_EQ(doc->UStSatz, 19.0);
    // The widths of the OZ segments: 2, 2 and 4 characters make up 01.01.0010.
    EXPECT_EQ(doc->Lens, (std::vector<int>{2, 2, 4}));
    EXPECT_EQ(ToUtf8(ParasToPlainText(doc->Vorbemerkungen)),
              "Allgemeine Vorbemerkungen zur Kita Sonnenhügel Die Baustelle ist über die "
              "Gartenstraße zu erreichen.");
    ASSERT_EQ(doc->Vorbemerkungen.size(), 3u); // the blank T1 line stays a blank paragraph

    const auto items = AllItems(*doc);
    // One note, area 01, area 01.01 and five positions. The row loop below relies on this order
    // when it reads items[3 + i], so a wrong count has to end the test here.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0]->Kind, gkHinweis);
    EXPECT_EQ(LongText(*items[0]), "Alle Preise sind Nettopreise (§ 4 VOB/B).");
    EXPECT_EQ(items[1]->Kind, gkBereich);
    EXPECT_EQ(items[1]->OZ, u"01");
    EXPECT_EQ(ToUtf8(items[1]->Kurztext), "Außenanlagen");
    EXPECT_EQ(items[2]->OZ, u"01.01");
    EXPECT_EQ(items[2]->Parent, items[1]);
    EXPECT_EQ(ToUtf8(items[2]->Kurztext), "Erdarbeiten und Entwässerung");

    struct Row {
        const char* OZ;
        const char* Kurztext;
        bool HasMenge;
        double Menge;
        const char* ME;
        bool HasEP;
        double EP;
        bool HasGP;
        double GP;
        const char* Bedarf;
        const char* PosLabel;
        bool Excluded;
    };
    // 125.5 m³ at 18.40 make 2309.20 and 40 m at 12.50 make 500.00. The excluded alternative keeps
    // its own 560.00, but the net total is 2809.20 without it. The provisional position has a unit
    // price and no total, and the last position has neither quantity nor price.
    const Row rows[] = {
        {"01.01.0010", "Oberboden abtragen", true, 125.5, "m³", true, 18.4, true, 2309.2, "", "",
         false},
        {"01.01.0020", "Bodenaustausch nach Bedarf", true, 10, "m³", true, 45, false, 0,
         "Bedarfsposition ohne GB", "", true},
        {"01.01.0030", "Rohrgraben, Grundausführung", true, 40, "m", true, 12.5, true, 500, "",
         "Grundposition zu Gruppe 1", false},
        {"01.01.0040", "Rohrgraben, Wahlausführung", true, 40, "m", true, 14, true, 560, "",
         "Wahlposition 1 zu Gruppe 1", true},
        {"01.01.0050", "Schacht, Menge vom Bieter", false, 0, "St", false, 0, false, 0, "", "",
         false},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& w = rows[i];
        const TGaebItem& p = *items[3 + i];
        SCOPED_TRACE(w.OZ);
        EXPECT_EQ(p.Kind, gkPosition);
        EXPECT_EQ(p.Parent, items[2]);
        EXPECT_EQ(ToUtf8(p.OZ), w.OZ);
        EXPECT_EQ(ToUtf8(p.Kurztext), w.Kurztext);
        EXPECT_EQ(p.HasMenge, w.HasMenge);
        // Compared exactly and not within a tolerance: the scaled field has to end up as the same
        // double as the literal.
        EXPECT_EQ(p.Menge, w.Menge);
        EXPECT_EQ(ToUtf8(p.ME), w.ME);
        EXPECT_EQ(p.HasEP, w.HasEP);
        EXPECT_EQ(p.EP, w.EP);
        EXPECT_EQ(p.HasGP, w.HasGP);
        EXPECT_EQ(p.GP, w.GP);
        EXPECT_EQ(ToUtf8(p.Bedarf), w.Bedarf);
        EXPECT_EQ(ToUtf8(p.PosLabel), w.PosLabel);
        EXPECT_EQ(p.Excluded, w.Excluded);
        // The position's own segment of the OZ, as the XML reader gives its RNoPart.
        EXPECT_EQ(ToUtf8(p.RNoPart), std::string(w.OZ).substr(6));
        EXPECT_EQ(p.RNoIndex, u"");
        EXPECT_EQ(p.SourceId, u"");
    }
    EXPECT_EQ(items[2]->RNoPart, u"01"); // an area: its last segment
    EXPECT_EQ(LongText(*items[3]),
              "Oberboden abtragen und seitlich lagern,\nDicke in cm 30,\nRohre Ø 150 mm schützen.");
    // The bidder's empty complement is a line to write in.
    EXPECT_EQ(LongText(*items[7]), "Menge vom Bieter anzugeben,\nFabrikat _______________,");

    // The stored totals of records 32 and 99 agree with what the model computes.
    const TGaeb90Bill& bill = BillOf(*doc);
    // The text behind << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(bill.Problems.empty()) << ToUtf8(bill.Problems.front().Text);
    // Each of the three is dereferenced or relied on below, so a missing one ends the test.
    ASSERT_TRUE(bill.NetCents && bill.GrossCents && bill.VatRateHundredths);
    // Compared in whole cents, because a product such as 2809.2 * 100 need not be exact in binary;
    // rounding gives 280920.
    EXPECT_EQ(std::llround(doc->Total() * 100), *bill.NetCents);
    // 2809.20 at 19 % is 3342.948, rounded to 3342.95, or 334295 cents.
    EXPECT_EQ(std::llround(RoundCents(doc->Total() * (1 + doc->UStSatz / 100)) * 100),
              *bill.GrossCents);
    // Area 01 holds nothing but 01.01, so both have the same total. The cast to a reference throws
    // std::bad_cast when an area has another kind of source, which fails the test.
    for (const TGaebItem* area : {items[1], items[2]}) {
        const auto& source = dynamic_cast<const TGaeb90Area&>(*area->Source);
        ASSERT_TRUE(source.StoredTotalCents);
        EXPECT_EQ(std::llround(area->Total() * 100), *source.StoredTotalCents);
    }
    // The count the file states itself; it matches the five rows above.
    EXPECT_EQ(bill.DeclaredPositionCount, 5);
    EXPECT_EQ(bill.AuthorityNumber, u"VGN-4711");
    EXPECT_EQ(bill.VendorLines, std::vector<std::u16string>{u"Testprogramm 1.0"});
    const auto& first = dynamic_cast<const TGaeb90Position&>(*items[3]->Source);
    EXPECT_TRUE(first.OwnerComplements);
    EXPECT_EQ(first.Text.LongLines[1].Marker, u"21A");
    // This is why the last row has no quantity: the bidder is to state it, so it is not a damaged
    // field.
    EXPECT_TRUE(dynamic_cast<const TGaeb90Position&>(*items[7]->Source).QuantityByBidder);
}

// The other fixture covers what the priced one lacks: a lot above the areas, numbers padded with
// blanks, sub-descriptions, references to other positions and a performance description.
TEST(Gaeb90Reader, InvitationWithLotBlankPaddedOzAndNoEndRecord) {
    auto doc = LoadDocument(Fixture("turnhalle_los.d83"));
    EXPECT_EQ(doc->DP, u"83");
    EXPECT_EQ(doc->LVDatum, u"01.02.1999");
    EXPECT_EQ(doc->Waehrung, u"DM");
    EXPECT_EQ(doc->UStSatz, 19.0); // no 99: the model's rate stays
    // Only one area level here, so an OZ has two segments, as in 01.0010. The lot is not part of
    // it.
    EXPECT_EQ(doc->Lens, (std::vector<int>{2, 4}));

    const auto items = AllItems(*doc);
    std::vector<std::string> got;
    for (const TGaebItem* i : items)
        got.push_back(std::to_string(static_cast<int>(i->Kind)) + " " + ToUtf8(i->OZ) + " " +
                      ToUtf8(i->Kurztext) + " | " + LongText(*i));
    // The lot stands above the areas as an area of its own; the performance description is a
    // note where it stands.
    const std::vector<std::string> want = {
        "0 1 Los 1 Rohbau | ",
        "0 01 Abbruch | ",
        "2   | Vor Beginn ist der Bestand aufzunehmen.",
        "1 01.0010 Baustelle einrichten | Einrichten und Räumen der Baustelle, einschließlich "
        "aller Geräte.",
        "1 01.0020 Wand abbrechen | Mauerwerk abbrechen, wie folgt:",
        "1 01.0030 Tür ausbauen | Tür mit Zarge ausbauen,\nFabrikat _______________, Typ "
        "_______________.",
        "1 01.0040 Tür ausbauen, zweiflügelig | ",
        "2  Anstrich der Stahlteile | Grundbeschichtung mit Alkydharzlack",
        "1 01.0050 Geländer streichen | ",
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(items[3]->ME, u"psch");
    EXPECT_EQ(items[4]->Menge, 12.5);

    const TGaeb90Bill& bill = BillOf(*doc);
    EXPECT_TRUE(bill.Problems.empty()) << ToUtf8(bill.Problems.front().Text);
    // Reading succeeds without record 99 and without a problem, because the lot is closed by its
    // own end record. FilesCutShortAreRefused removes that record and expects a refusal.
    EXPECT_FALSE(bill.HasEndRecord);
    const auto& lead = dynamic_cast<const TGaeb90Position&>(*items[4]->Source);
    EXPECT_EQ(lead.KindLead, u'L');
    EXPECT_EQ(lead.StandardTextNumber, u"9300201123000202");
    // Both elements are indexed below, so any other count ends the test.
    ASSERT_EQ(lead.SubDescriptions.size(), 2u);
    EXPECT_EQ(lead.SubDescriptions[0].Number, u"01");
    EXPECT_EQ(
        ToUtf8(ParasToPlainText(Gaeb90LongTextToParas(lead.SubDescriptions[0].Text.LongLines))),
        "Ziegelmauerwerk");
    // The owner's value is still enclosed in apostrophes in the stored line; Gaeb90LongTextToParas
    // resolves it to "Dicke in cm 24".
    EXPECT_TRUE(lead.SubDescriptions[1].OwnerComplements);
    EXPECT_EQ(
        ToUtf8(ParasToPlainText(Gaeb90LongTextToParas(lead.SubDescriptions[1].Text.LongLines))),
        "Dicke in cm 24");
    const auto& repeat = dynamic_cast<const TGaeb90Position&>(*items[6]->Source);
    EXPECT_EQ(repeat.ReferenceKind, u'W');
    // The source keeps the field as it stands in the file, padded with blanks. Cut into widths 2
    // and 4 it is " 1" and "  30", which the model shows as 01.0030.
    EXPECT_EQ(repeat.ReferencedOZField, u" 1  30");
    EXPECT_EQ(repeat.VendorLines.size(), 1u);
    // The source keeps the leading zeros. The model drops them, and the next test expects "1"
    // there.
    EXPECT_EQ(dynamic_cast<const TGaeb90Position&>(*items[8]->Source).ReferencedPerformance,
              u"0001");

    const auto& lot = dynamic_cast<const TGaeb90Area&>(*items[0]->Source);
    ASSERT_TRUE(lot.IsLot);
    const auto& area = dynamic_cast<const TGaeb90Area&>(*lot.Children.at(0));
    EXPECT_EQ(area.LevelLabel, u"Titel");
    // The description is searched by kind, so the test does not depend on its place among the
    // area's children.
    const TGaeb90Entry* perf = nullptr;
    for (const auto& e : area.Children)
        if (e->Kind == ekPerformance) perf = e.get();
    ASSERT_NE(perf, nullptr);
    // A static_cast is enough, because the loop took only an entry whose Kind is ekPerformance.
    const auto& description = static_cast<const TGaeb90Performance&>(*perf);
    EXPECT_EQ(description.Number, u"0001");
    EXPECT_EQ(description.Label, u"Anstrich der Stahlteile");
    ASSERT_EQ(description.Blocks.size(), 1u);
    EXPECT_EQ(description.Blocks[0].StandardTextNumber, u"960345220204");
}

// What the bill model carries beyond the plain position: references, sub-descriptions,
// performance descriptions, kinds, as the GAEB 2000 and XML readers give them.
TEST(Gaeb90Reader, DescriptionsAndReferencesInTheModel) {
    // The same fixture as in the test before, now seen through the model alone. Padded numbers
    // lose their zeros on the way: sub-description "01" becomes "1" and performance "0001" becomes
    // "1".
    auto doc = LoadDocument(Fixture("turnhalle_los.d83"));
    struct Row {
        const char* oz; // the performance description by its label
        const char* refOZ;
        const char* refPerformance;
        const char* performanceNo;
        std::vector<std::string> subDescriptions; // number: short text / long text
    };
    const Row rows[] = {
        {"01.0010", "", "", "", {}},
        {"01.0020", "", "", "", {"1:  / Ziegelmauerwerk", "2:  / Dicke in cm 24"}},
        {"01.0030", "", "", "", {}}, // the position others refer to refers to none itself
        {"01.0040", "01.0030", "", "", {}},
        {"Anstrich der Stahlteile", "", "", "1", {}},
        {"01.0050", "", "1", "", {}},
    };
    // Notes are entered by their short text because they need not have an OZ. Of several items
    // with the same key the last one stays.
    std::map<std::string, const TGaebItem*> byName;
    for (const TGaebItem* i : AllItems(*doc))
        byName[ToUtf8(i->Kind == gkHinweis ? i->Kurztext : i->OZ)] = i;
    for (const Row& w : rows) {
        SCOPED_TRACE(w.oz);
        // Must come before the access below: operator[] would insert a null pointer for a missing
        // name, and the next line would dereference it.
        ASSERT_TRUE(byName.contains(w.oz));
        const TGaebItem& item = *byName[w.oz];
        EXPECT_EQ(ToUtf8(item.RefOZ), w.refOZ);
        EXPECT_EQ(ToUtf8(item.RefPerformanceNo), w.refPerformance);
        EXPECT_EQ(ToUtf8(item.PerformanceNo), w.performanceNo);
        std::vector<std::string> subs;
        // An empty short text still leaves its separators, hence the two blanks in "1:  /
        // Ziegelmauerwerk".
        for (const auto& sub : item.SubDescriptions)
            subs.push_back(ToUtf8(sub.Number) + ": " + ToUtf8(sub.Kurztext) + " / " +
                           ToUtf8(ParasToPlainText(sub.Langtext)));
        EXPECT_EQ(subs, w.subDescriptions);
    }
    // Its one block has no outline: the long text alone.
    const TGaebItem& perf = *byName["Anstrich der Stahlteile"];
    ASSERT_EQ(perf.Langtext.size(), 1u);
    EXPECT_EQ(perf.Kind, gkHinweis);

    // Alternatives, provisional positions and quantities left to the bidder (the D86).
    auto priced = LoadDocument(Fixture("kita_auftrag.d86"));
    // Positions that replace one another share a group. Serial 0 is the base position and 1 its
    // first alternative, in line with the labels "Grundposition zu Gruppe 1" and "Wahlposition 1
    // zu Gruppe 1". Both are empty for a position outside any group.
    struct Kind {
        const char* oz;
        const char* group;
        const char* serial;
        bool qtyByBidder;
    };
    const Kind kinds[] = {
        {"01.01.0010", "", "", false},
        {"01.01.0030", "1", "0", false},
        {"01.01.0040", "1", "1", false},
        {"01.01.0050", "", "", true},
    };
    std::map<std::string, const TGaebItem*> byOZ;
    for (const TGaebItem* i : AllItems(*priced))
        byOZ[ToUtf8(i->OZ)] = i;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.oz);
        // at() throws for a missing OZ, which fails the test, where operator[] would hand out a
        // null pointer.
        const TGaebItem& item = *byOZ.at(k.oz);
        EXPECT_EQ(ToUtf8(item.AlternativeGroup), k.group);
        EXPECT_EQ(ToUtf8(item.AlternativeSerial), k.serial);
        EXPECT_EQ(item.QtyByBidder, k.qtyByBidder);
    }
    // The stored sums of records 32 and 99 are the document's, and agree with the computed.
    EXPECT_EQ(priced->StoredTotals.Total, 2809.2);
    EXPECT_EQ(priced->StoredTotals.VatPercent, 19.0);
    EXPECT_EQ(priced->StoredTotals.TotalGross, 3342.95);
    EXPECT_FALSE(priced->StoredTotals.VatAmount); // the format does not state it
    EXPECT_TRUE(priced->HasVatRate);
    EXPECT_EQ(byOZ.at("01.01")->StoredTotals.Total, 2809.2);
    // No difference is reported although 2809.20 at 19 % is 3342.948: the computed gross is
    // rounded to cents before it is held against 3342.95.
    EXPECT_TRUE(CheckStoredTotals(*priced).empty());
}

// Text placed at 1-based columns of an 80-column record, with its running number.
std::string Record(std::initializer_list<std::pair<int, std::string>> fields, int number) {
    // Column c is index c - 1, so {12, "N"} sets index 11. Columns not named stay blank, and an
    // empty text changes nothing.
    std::string s(74, ' ');
    for (const auto& [column, text] : fields)
        s.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    char num[8];
    // Six digits and the terminator need 7 of the 8 bytes.
    std::snprintf(num, sizeof num, "%06d", number);
    // A text running past column 74 makes s longer. Cutting it back keeps the running number in
    // columns 75 to 80 and the line at exactly 80.
    return s.substr(0, 74) + num;
}

// A small bill in lines of exactly 80 columns; the tests below damage copies of it.
std::vector<std::string> SmallBill() {
    // A braced list is evaluated from left to right, so the records are numbered 1 to 14. The
    // tests address them by index: 2 to 5 open the two areas, 6 and 9 are the positions, 13 is
    // record 99. A line added or moved here shifts those indexes and the line numbers in the
    // expected messages. Quantities have three implied decimals: 00000002500 is 2.5.
    int n = 0;
    return {
        Record({{1, "00"}, {11, "83L"}, {63, "1122PPPP090"}}, ++n),
        Record({{1, "01Kleine Arbeiten"}}, ++n),
        Record({{1, "1101"}, {12, "N"}}, ++n),
        Record({{1, "12Rohbau"}}, ++n),
        Record({{1, "110101"}, {12, "N"}}, ++n),
        Record({{1, "12Ausbau"}}, ++n),
        Record({{1, "2101010010"}, {12, "NNN"}, {24, "00000002500m2"}}, ++n),
        Record({{1, "25Putz ausbessern"}}, ++n),
        Record({{1, "26"}, {6, "Putz an schadhaften Stellen ausbessern."}}, ++n),
        Record({{1, "2101010020"}, {12, "NNN"}, {24, "00000001000St"}}, ++n),
        Record({{1, "25Fenster setzen"}}, ++n),
        Record({{1, "310101"}}, ++n),
        Record({{1, "3101"}}, ++n),
        Record({{1, "99"}, {70, "00002"}}, ++n),
    };
}

// The last line gets its line end too. A record thus takes 82 bytes with CR LF and 81 with LF,
// which the tests use to work out where to cut.
std::string Join(const std::vector<std::string>& lines, const std::string& eol) {
    std::string s;
    for (const auto& l : lines)
        s += l + eol;
    return s;
}

// The span only views the bytes of the string, so the string has to live until the call returns.
// The cast is needed because std::string holds char and the reader takes unsigned bytes.
std::unique_ptr<TGaebDoc> Read(const std::string& bytes) {
    return ReadGaeb90Bytes(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), u"x.d83");
}

// The whole bill as one line, for comparison with a literal. Quantities are shown in thousandths,
// 2.5 as 2500. An item without a quantity shows no number, so a lost quantity can be told from a
// zero.
std::string Summary(const TGaebDoc& doc) {
    std::string s;
    for (const TGaebItem* i : AllItems(doc)) {
        if (!s.empty()) s += "; ";
        s += ToUtf8(i->OZ) + " " + ToUtf8(i->Kurztext);
        if (i->HasMenge) s += " " + std::to_string(static_cast<int>(i->Menge * 1000));
    }
    return s;
}

// Sums of records 32 and 99 against the computed ones: what differs is listed for the
// report's check, what a file leaves blank or zero is not stated.
TEST(Gaeb90Reader, StoredTotalsAreCheckedLikeTheOtherFormats) {
    // Each case writes its stored figures into the same priced bill and lists the differences
    // expected from CheckStoredTotals, with both amounts in cents. Empty texts leave the columns
    // blank.
    struct Case {
        const char* name;
        std::string areaTotal;        // record 32 of area 01.01, columns 13-24
        std::string net, rate, gross; // record 99
        std::vector<std::string> checks;
        bool hasVatRate;
    };
    // 2.5 m2 at 10.00 and 1 St at 4.00: 29.00 net, 34.51 gross at 19 %.
    const std::vector<Case> cases = {
        {"all agree", "000000002900", "000000002900", "1900", "000000003451", {}, true},
        {"area total differs",
         "000000002800",
         "000000002900",
         "1900",
         "000000003451",
         {"01.01 Summe 2800 / 2900"},
         true},
        {"net and gross differ",
         "000000002900",
         "000000003000",
         "1900",
         "000000003570",
         {" Gesamtsumme netto 3000 / 2900", " Gesamtsumme brutto 3570 / 3451"},
         true},
        {"other rate stated", "000000002900", "000000002900", "0700", "000000003103", {}, true},
        {"no rate: the gross is not checked",
         "000000002900",
         "000000002900",
         "0000",
         "000000009999",
         {},
         false},
        {"nothing stated", "", "", "", "", {}, false},
    };
    // The gross is checked against the rate the file states: with 0700 it is 29.00 * 1.07 = 31.03,
    // so 3103 is no difference. Rate 0000 counts as not stated, and then even a gross of 99.99 is
    // not reported.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = SmallBill();
        // Index 7 is right behind the first position's record 21. The price 0000001000 is 10.00,
        // and 2.5 times that gives the 25.00 in the second field.
        lines.insert(lines.begin() + 7,
                     Record({{1, "2301010010"}, {13, "0000001000"}, {25, "000000002500"}}, 0));
        // The insertion above has moved the second record 21 from index 9 to 10, so its price
        // belongs at 11. Swapping the two insertions would need other indexes.
        lines.insert(lines.begin() + 11,
                     Record({{1, "2301010020"}, {13, "0000000400"}, {25, "000000000400"}}, 0));
        // Goes between 310101 and 3101, after area 01.01 is closed and before area 01 is.
        lines.insert(lines.end() - 2, Record({{1, "320101"}, {13, c.areaTotal}}, 0));
        lines.back() =
            Record({{1, "99"}, {3, c.net}, {22, c.rate}, {26, c.gross}, {70, "00002"}}, 0);
        auto doc = Read(Join(lines, "\r\n"));
        EXPECT_EQ(doc->HasVatRate, c.hasVatRate);
        // A check on the whole bill has an empty Where, so its line begins with the blank that
        // separates it from What.
        std::vector<std::string> got;
        for (const TAmountCheck& check : CheckStoredTotals(*doc)) {
            // in cents: the test's locale must not change the figures
            got.push_back(ToUtf8(check.Where) + " " + ToUtf8(check.What) + " " +
                          std::to_string(std::llround(check.Stored * 100)) + " / " +
                          std::to_string(std::llround(check.Computed * 100)));
        }
        EXPECT_EQ(got, c.checks);
        EXPECT_TRUE(BillOf(*doc).Problems.empty()) << ToUtf8(BillOf(*doc).Problems.front().Text);
    }
}

// Each case damages a fresh copy of the small bill and states what can still be read and the first
// problem noted. Harmless variations of line ends, padding and running numbers must give the full
// bill and no problem at all.
TEST(Gaeb90Reader, DamagedFilesAreReadAsFarAsTheyGo) {
    const std::string full = "01 Rohbau; 01.01 Ausbau; 01.01.0010 Putz ausbessern 2500; "
                             "01.01.0020 Fenster setzen 1000";
    struct Case {
        const char* name;
        std::string bytes;
        std::string summary;
        std::string firstProblem; // empty: none
    };
    // Hands a fresh copy to the change and returns it, so that no case sees the damage of another.
    auto with = [](auto change) {
        auto lines = SmallBill();
        change(lines);
        return lines;
    };
    // Messages count lines from 1, so index 6 is reported as "Zeile 7". Without record 00 there is
    // no mask to divide the numbers, and 0101 stays in one piece. Without their own records the
    // areas 01 and 01.01 are created from the first position's number, with empty titles. A
    // quantity that is no number is left out, but its position stays.
    const std::vector<Case> cases = {
        {"CR LF", Join(SmallBill(), "\r\n"), full, ""},
        {"LF", Join(SmallBill(), "\n"), full, ""},
        {"CR", Join(SmallBill(), "\r"), full, ""},
        {"no final line end", Join(SmallBill(), "\r\n").substr(0, 14 * 82 - 2), full, ""},
        {"blank lines between", Join(SmallBill(), "\r\n\r\n   \n"), full, ""},
        {"Ctrl-Z at the end", Join(SmallBill(), "\r\n") + "\x1A", full, ""},
        {"Ctrl-Z after record 99", Join(with([](auto& l) { l.push_back("\x1A"); }), "\n"), full,
         ""},
        {"trailing blanks and running numbers stripped",
         Join(with([](auto& l) {
                  // The search runs backwards from index 73, the last column before the running
                  // number, so the erase removes the trailing blanks together with that number.
                  for (auto& s : l)
                      s.erase(s.find_last_not_of(' ', 73) + 1);
              }),
              "\n"),
         full, ""},
        {"running number right behind the stripped text",
         Join(with([](auto& l) {
                  // Takes out only the blanks, so the number follows the text directly, at a
                  // different column in each line.
                  for (auto& s : l)
                      s = s.substr(0, s.find_last_not_of(' ', 73) + 1) + s.substr(74);
              }),
              "\n"),
         full, ""},
        {"running numbers missing",
         Join(with([](auto& l) {
                  // Six blanks for six digits: the line keeps its 80 columns.
                  for (auto& s : l)
                      s.replace(74, 6, "      ");
              }),
              "\n"),
         full, ""},
        {"lines longer than 80 columns",
         Join(with([](auto& l) {
                  for (auto& s : l)
                      s += "XYZ";
              }),
              "\n"),
         full, "Zeile 1: länger als 80 Zeichen, der Rest der Zeile wird nicht gelesen"},
        {"no record 00", Join(with([](auto& l) { l.erase(l.begin()); }), "\n"),
         "01 Rohbau; 0101 Ausbau; 01010010 Putz ausbessern 2500; 01010020 Fenster setzen 1000",
         "Zeile 2: Satzart 00 fehlt, die OZ werden an Leerzeichen getrennt"},
        {"unknown record types",
         Join(with([](auto& l) {
                  l.insert(l.begin() + 7, "55 Unbekannt" + std::string(68, ' '));
                  l.insert(l.begin() + 2, "XY" + std::string(78, ' '));
              }),
              "\n"),
         full, "Zeile 3: unbekannte Satzart \u201EXY\u201C wird übergangen"},
        {"record 21 without OZ", Join(with([](auto& l) { l[9].replace(2, 9, "         "); }), "\n"),
         "01 Rohbau; 01.01 Ausbau; 01.01.0010 Putz ausbessern 2500;  Fenster setzen",
         "Zeile 10: Satzart 21 ohne OZ"},
        {"area records missing",
         Join(with([](auto& l) { l.erase(l.begin() + 2, l.begin() + 6); }), "\n"),
         "01 ; 01.01 ; 01.01.0010 Putz ausbessern 2500; 01.01.0020 Fenster setzen 1000",
         "Zeile 3: LV-Bereich 01 fehlt, er wird angelegt"},
        {"quantity not a number",
         Join(with([](auto& l) { l[6].replace(23, 11, "0000002,500"); }), "\n"),
         "01 Rohbau; 01.01 Ausbau; 01.01.0010 Putz ausbessern; 01.01.0020 Fenster setzen 1000",
         "Zeile 7: Menge ist keine Zahl: \u201E0000002,500\u201C"},
        {"title record before any area",
         Join(with([](auto& l) { l.insert(l.begin() + 1, "12Verirrt" + std::string(71, ' ')); }),
              "\n"),
         full, "Zeile 2: Satzart 12 ohne LV-Bereich"},
        {"records after 99", Join(with([](auto& l) { l.push_back(l[6]); }), "\n"), full,
         "Zeile 15: Sätze nach Satzart 99 werden nicht gelesen"},
        {"position count of 99 differs",
         Join(with([](auto& l) { l.back().replace(69, 5, "00003"); }), "\n"), full,
         "Zeile 14: Satzart 99 nennt 3 Positionen, gelesen wurden 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TGaebDoc> doc;
        // An exception is recorded as a failure of this one case, and the loop goes on with the
        // others.
        try {
            doc = Read(c.bytes);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(Summary(*doc), c.summary);
        const auto problems = Problems(*doc);
        if (c.firstProblem.empty()) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            EXPECT_EQ(problems.empty() ? "" : problems.front(), c.firstProblem);
        }
        // What was passed over goes into the print, in the order of the file's lines.
        const auto& found = BillOf(*doc).Problems;
        // Sorted by the Line member through the projection; several problems on the same line are
        // allowed.
        EXPECT_TRUE(std::ranges::is_sorted(found, {}, &TGaeb90Problem::Line));
        // The document repeats each problem for the print, closed with a full stop. Equal sizes
        // are required before both lists are walked with one index.
        ASSERT_EQ(doc->SkippedInFile.size(), problems.size());
        for (std::size_t i = 0; i < problems.size(); ++i)
            EXPECT_EQ(ToUtf8(doc->SkippedInFile[i]), problems[i] + ".");
    }
}

// Every writer ends a file with record 99, or one that writes none with the end of its last lot
// (33): a file that stops before either was cut short, wherever the cut falls, and converting
// it would drop positions and totals without a word.
TEST(Gaeb90Reader, FilesCutShortAreRefused) {
    const std::string bill = Join(SmallBill(), "\r\n");
    // Read as raw bytes, so that the fixture can be cut without any change of its characters.
    const std::vector<std::uint8_t> lotBytes =
        platform::ReadFileDenyWriters(Fixture("turnhalle_los.d83"));
    const std::string lot(lotBytes.begin(), lotBytes.end());
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first case keeps 13 of 14 lines of 81 bytes each. The loop further down starts behind
    // the third line, at 246, and moves on by 41, half of an 82-byte line, so the cuts fall in
    // turn at the end and in the middle of a line.
    std::vector<Case> cases = {
        {"no record 99", Join(SmallBill(), "\n").substr(0, 13 * 81)},
        {"Ctrl-Z before record 99",
         [] {
             // Ctrl-Z ends the reading, so the second position and record 99 behind it are not
             // seen. The same character after record 99 does no harm, as the test before shows.
             auto lines = SmallBill();
             lines.insert(lines.begin() + 9, "\x1A");
             return Join(lines, "\n");
         }()},
        {"lot without its end (33)", lot.substr(0, lot.rfind("33 1"))},
    };
    // Cut after every line from the first area on but the last, and in the middle of each
    // (before, the file holds nothing to print and is refused for that).
    for (std::size_t end = 3 * 82; end < bill.size() - 82; end += 41)
        cases.push_back({"cut", bill.substr(0, end)});
    for (const Case& c : cases) {
        // The size is part of the trace because all cuts made by the loop have the same name.
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.bytes.size()));
        try {
            Read(c.bytes);
            // Reached only if Read did not throw.
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Die Datei ist unvollständig (Satzart 99 fehlt am Ende).");
        }
    }
}

TEST(Gaeb90Reader, RefusesOnlyFilesWithoutPositionAndArea) {
    // Pads the record with blanks to 80 columns; the body is taken by value because it is resized.
    auto line = [](std::string body) {
        body.resize(80, ' ');
        return body + "\r\n";
    };
    struct Case {
        std::string bytes;
        const char* message;
    };
    // A header, a note or an unreadable position alone is nothing to convert. Where the reader met
    // a problem on the way, as in the second and last case, the message puts it before the reason,
    // so that the user learns which line caused it.
    const Case cases[] = {
        {line("00        83L                                                 1122PPPP090") +
             line("99"),
         "Die GAEB-90-Datei enthält keine lesbare Position und keinen LV-Bereich."},
        {line("00") + line("21           NNN         00000001000St") + line("25Ohne OZ"),
         "Zeile 2: Satzart 21 ohne OZ. Die GAEB-90-Datei enthält keine lesbare Position und "
         "keinen LV-Bereich."},
        {line("00 GAEB 90 Festformat"),
         "Die GAEB-90-Datei enthält keine lesbare Position und keinen LV-Bereich."},
        {line("20") + line("26   Nur ein Hinweis"),
         "Die GAEB-90-Datei enthält keine lesbare Position und keinen LV-Bereich."},
        {std::string("12") + std::string(2000, '\xFF'),
         "Zeile 1: länger als 80 Zeichen, der Rest der Zeile wird nicht gelesen. Die "
         "GAEB-90-Datei enthält keine lesbare Position und keinen LV-Bereich."},
    };
    for (const Case& c : cases) {
        try {
            Read(c.bytes);
            ADD_FAILURE() << "read: " << c.bytes.substr(0, 40);
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(Gaeb90Reader, CharacterSetOfTheFile) {
    // "Höhe ³ Ø §" in each character set, on a short-text line of an otherwise ASCII bill.
    struct Case {
        const char* name;
        std::string text;
        TGaeb90CharSet charSet;
    };
    // Bytes that are valid UTF-8 beyond ASCII are taken as such; the others have to be told apart
    // by their letters. The euro sign at 0xD5 exists in code page 858 and not in 850, yet it is
    // reported under csCp850. Plain ASCII reads alike in all three and is reported as csCp850 too.
    const Case cases[] = {
        {"code page 850", "H\x94he \xFC \x9D \xF5", csCp850},
        {"code page 858 euro", "Preis in \xD5", csCp850},
        {"Windows-1252", "H\xF6he \xB3 \xD8 \xA7 \xDC\xE4", csWindows1252},
        {"UTF-8", "H\xC3\xB6he \xC2\xB3 \xC3\x98 \xC2\xA7", csUtf8},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBFH\xC3\xB6he", csUtf8},
        {"plain ASCII", "Hoehe", csCp850},
    };
    // The expected title for the cases not picked out by name below.
    const std::map<TGaeb90CharSet, std::string> decoded = {
        {csCp850, "Höhe ³ Ø §"}, {csWindows1252, "Höhe ³ Ø § Üä"}, {csUtf8, "Höhe ³ Ø §"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A byte order mark counts only at the very start of a file, so it is taken off the title
        // text and put in front of record 00.
        const std::string bill = c.text.starts_with("\xEF\xBB\xBF") ? "\xEF\xBB\xBF" : "";
        std::string body = c.text.starts_with("\xEF\xBB\xBF") ? c.text.substr(3) : c.text;
        // The smallest bill that is accepted: one area with a title and no position. Its lines
        // after the first are shorter than 80 columns.
        const std::string bytes =
            bill + "00" + std::string(78, ' ') + "\n1101       N\n12" + body + "\n3101\n99\n";
        auto doc = Read(bytes);
        EXPECT_EQ(BillOf(*doc).CharSet, c.charSet);
        const std::string title = ToUtf8(doc->Items.at(0)->Kurztext);
        // c.name is a plain pointer, and comparing it with a literal would compare addresses; the
        // std::string makes it a comparison of text.
        if (std::string(c.name) == "code page 858 euro")
            EXPECT_EQ(title, "Preis in €");
        else if (std::string(c.name) == "UTF-8 with byte order mark")
            EXPECT_EQ(title, "Höhe");
        else if (std::string(c.name) == "plain ASCII")
            EXPECT_EQ(title, "Hoehe");
        else
            EXPECT_EQ(title, decoded.at(c.charSet));
    }
}

// The function returns the digits as one integer and leaves the implied decimals to its caller:
// 00000040650 is 40650.
TEST(Gaeb90Reader, NumbersWithImpliedDecimals) {
    struct Case {
        const char* field;
        char16_t signColumn;
        TGaeb90NumberState state;
        std::int64_t value;
    };
    // A minus may stand in the sign column, before the digits or after them. Leading blanks are
    // padding, while a blank between digits, a comma or a minus without digits makes the field
    // invalid. A blank field is a state of its own, so that "not stated" is not mistaken for zero.
    const Case cases[] = {
        {"00000040650", u' ', nsValue, 40650},
        {"   40650", u' ', nsValue, 40650},
        {"           ", u' ', nsBlank, 0},
        {"00000040650", u'-', nsValue, -40650},
        {"-0000040650", u' ', nsValue, -40650},
        {"0000040650-", u' ', nsValue, -40650},
        {"00000,4065", u' ', nsInvalid, 0},
        {"0000 040650", u' ', nsInvalid, 0},
        {"-", u' ', nsInvalid, 0},
        {"9999999999999999", u' ', nsInvalid, 0}, // more digits than any field holds
    };
    for (const Case& c : cases) {
        // Starts at a number that no case expects, so a call that leaves v untouched is noticed.
        std::int64_t v = 7;
        EXPECT_EQ(ReadGaeb90Number(FromUtf8(c.field), c.signColumn, v), c.state) << c.field;
        // The number is compared only where there is one; for the other states the test does not
        // fix what v holds.
        if (c.state == nsValue) {
            EXPECT_EQ(v, c.value) << c.field;
        }
    }
}

TEST(Gaeb90Reader, OzMasksAndFields) {
    struct Case {
        const char* mask;
        const char* field;
        bool isArea;
        const char* display;
        std::size_t depth;
    };
    const Case cases[] = {
        {"1122PPPP0", "01010010 ", false, "01.01.0010", 2},
        {"1122PPPP0", "0101     ", true, "01.01", 2},
        {"1122PPPP0", "01       ", true, "01", 1},
        {"1122PPPPI", " 1 1  10A", false, "01.01.0010A", 2},
        {"11PPPPI00", " 1  10   ", false, "01.0010", 1},
        {"1122PPP00", "0202001  ", false, "02.02.001", 2},
        {"1122PPPP0", "    0010 ", false, "0010", 0}, // a position at the root
        {"1PPP", "1001", false, "1.001", 1},
        {"AAPPP", "01002", false, "01.002", 1}, // an unknown letter is one more level
        {"", "01 02 0010", false, "01.02.0010", 2},
        {"", "0101", true, "0101", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.field);
        const auto mask = ParseGaeb90OzMask(FromUtf8(c.mask));
        const auto oz = SplitGaeb90Oz(mask, FromUtf8(c.field), c.isArea);
        EXPECT_EQ(ToUtf8(oz.Display()), c.display);
        EXPECT_EQ(oz.Depth(), c.depth);
    }
    // Blank and zero padding meet in the keys that match areas, prices and references.
    const auto mask = ParseGaeb90OzMask(u"1122PPPP0");
    EXPECT_EQ(SplitGaeb90Oz(mask, u" 1 1  10 ", false).PositionKey(),
              SplitGaeb90Oz(mask, u"01010010 ", false).PositionKey());
    // 01.01.0010 and 01.02.0010 differ only in the second level, so the key has to include the
    // areas and not just the position's number.
    EXPECT_NE(SplitGaeb90Oz(mask, u"01010010 ", false).PositionKey(),
              SplitGaeb90Oz(mask, u"01020010 ", false).PositionKey());
}

// Each line comes with its marker. Lines with a marker ending in A hold the owner's complement,
// those with B the bidder's, and only there do apostrophes enclose a value.
TEST(Gaeb90Reader, LongTextLinesBecomeParagraphs) {
    struct Case {
        const char* name;
        std::vector<TGaeb90TextLine> lines;
        std::vector<std::string> paras;
    };
    // Fills the line to its last column, so the text runs on: the next line is joined as it is,
    // and the blank before "Sand" comes from that line itself.
    const std::string full55 = "Plattenbelag aufnehmen, in Geh- und Radwegen, verlegtin"; // 55
    // The opening apostrophe becomes a blank, except at the start of a line, and the closing one
    // vanishes: cm'30', gives cm 30, with the comma kept. A bidder's value of blanks counts as
    // empty and becomes the line to write in, while an empty one of the owner leaves not even the
    // blank. A value may open on one line and close on a later one.
    const std::vector<Case> cases = {
        {"short lines end their paragraph",
         {{u"erste Zeile,", u""}, {u"zweite Zeile.", u""}},
         {"erste Zeile,", "zweite Zeile."}},
        {"a full line continues without separator",
         {{FromUtf8(full55), u""}, {u" Sand, einschl. Bettung", u""}},
         {full55 + " Sand, einschl. Bettung"}},
        {"a blank line is an empty paragraph",
         {{u"oben", u""}, {u"", u""}, {u"unten", u""}},
         {"oben", "", "unten"}},
        {"leading blanks stay", {{u"  eingerückt", u""}}, {"  eingerückt"}},
        {"owner complement", {{u"Dicke in cm'30',", u"21A"}}, {"Dicke in cm 30,"}},
        {"bidder complement left empty is a line to write in",
         {{u"Stoff'',", u"32B"}},
         {"Stoff _______________,"}},
        {"bidder complement of blanks only",
         {{u"Stoff'   ' mm", u"32B"}},
         {"Stoff _______________ mm"}},
        {"bidder complement filled in", {{u"Stoff'Kies',", u"32B"}}, {"Stoff Kies,"}},
        {"owner complement left empty leaves nothing", {{u"Stoff'',", u"32A"}}, {"Stoff,"}},
        {"empty bidder complement at the line start",
         {{u"'' Stück", u"61B"}},
         {"_______________ Stück"}},
        {"complement value at the line start",
         {{u"'in Beton befestigt'.", u"51A"}},
         {"in Beton befestigt."}},
        {"complement over several lines",
         {{u"Ausführung'DIN 1211,", u"41A"}, {u"aus Gußeisen',", u"41A"}},
         {"Ausführung DIN 1211,", "aus Gußeisen,"}},
        {"apostrophes outside complements stay", {{u"Kabel 5' lang", u""}}, {"Kabel 5' lang"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        for (const auto& p : Gaeb90LongTextToParas(c.lines))
            got.push_back(ToUtf8(ParaText(p)));
        // Compares the whole list, so a paragraph too many or too few fails as well as a wrong
        // text.
        EXPECT_EQ(got, c.paras);
    }
}

} // namespace
} // namespace varnet
