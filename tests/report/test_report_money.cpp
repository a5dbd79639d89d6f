// Money on the printed report: surcharge positions, discounts, kinds of positions, unit
// prices as written, VAT and gross of a priced bill, and the list of stored figures that differ.

#include "report/report.h"
#include "report_test_util.h"

#include <gtest/gtest.h>

namespace varnet {
namespace {

using test::AddPosition;
using test::CountShown;
using test::PageShowing;

class MoneyTest : public ::testing::Test {
  protected:
    TGaebDoc doc;
    std::unique_ptr<TReport> report;

    TGaebItem& Area(std::u16string oz, std::u16string text) {
        doc.Items.push_back(std::make_unique<TGaebItem>(gkBereich));
        TGaebItem& a = *doc.Items.back();
        a.OZ = std::move(oz);
        a.Kurztext = std::move(text);
        return a;
    }
    static TGaebItem& Priced(TGaebItem& area, std::u16string oz, double menge, double ep) {
        TGaebItem& p = AddPosition(area, std::move(oz), u"Leistung", menge, u"m");
        p.EP = ep;
        p.HasEP = true;
        return p;
    }
    const TPdfDocument& Run(bool formular = false) {
        ResolveMarkupBases(doc);
        report = std::make_unique<TReport>(doc, u"preise.x86", formular);
        report->Layout().NewPage();
        report->DrawItems(doc.Items, 0);
        report->DrawSummary();
        return report->Pdf();
    }
};

TEST_F(MoneyTest, PositionLinesShowKindsDiscountsSurchargesAndPricesAsWritten) {
    TGaebItem& area = Area(u"01", u"Erdarbeiten");
    Priced(area, u"01.10", 12, 17.126);            // 205,51 with its tenth of a cent
    TGaebItem& d = Priced(area, u"01.20", 40, 20); // 800 less 10 % = 720
    d.DiscountPercent = 10;
    TGaebItem& m = area.AddChild(gkPosition);
    m.OZ = u"01.30";
    m.MarkupType = mtAllInCat;
    m.MarkupPercent = 10; // of 925,51 = 92,55
    TGaebItem& gone = Priced(area, u"01.40", 5, 99);
    gone.NotApplicable = true;
    gone.Excluded = true;
    TGaebItem& hours = Priced(area, u"01.50", 2, 50);
    hours.HourlyWork = true;
    const TPdfDocument& pdf = Run();

    EXPECT_EQ(PageShowing(pdf, u"17,126"), 0);
    EXPECT_EQ(PageShowing(pdf, u"205,51"), 0);
    EXPECT_EQ(PageShowing(pdf, u"Nachlass 10,00 % von 800,00"), 0);
    EXPECT_EQ(PageShowing(pdf, u"720,00"), 0);
    EXPECT_EQ(PageShowing(pdf, u"Zuschlag"), 0);
    EXPECT_EQ(PageShowing(pdf, u"925,51"), 0); // the base in the unit-price column
    EXPECT_EQ(PageShowing(pdf, u"92,55"), 0);
    EXPECT_EQ(PageShowing(pdf, u"entfällt"), 0);
    EXPECT_EQ(PageShowing(pdf, u"99,00"), -1); // "entfällt" shows no price
    EXPECT_EQ(PageShowing(pdf, u"Stundenlohnarbeiten"), 0);
    // 205,51 + 720 + 92,55 + 100: area sum and net total
    EXPECT_EQ(CountShown(pdf, u"1.118,06"), 3);        // sum line, summary row, net total
    EXPECT_EQ(PageShowing(pdf, u"Rechenprüfung"), -1); // the file stores nothing to differ
}

TEST_F(MoneyTest, AreaDiscountLumpSumAndAlternativeAreaLines) {
    TGaebItem& discounted = Area(u"01", u"Rohbau");
    Priced(discounted, u"01.10", 10, 1489.692); // 14.896,92
    discounted.DiscountPercent = 10;
    TGaebItem& lump = Area(u"02", u"Ausbau");
    Priced(lump, u"02.10", 1, 23705.51);
    lump.AgreedLumpSum = 20000;
    TGaebItem& alternative = Area(u"03", u"Variante");
    Priced(alternative, u"03.10", 1, 1212);
    alternative.Excluded = true;
    alternative.PosLabel = u"Wahlbereich 1 zu Gruppe 100";
    const TPdfDocument& pdf = Run();

    EXPECT_EQ(PageShowing(pdf, u"abzgl. Nachlass 10,00 %"), 0);
    EXPECT_EQ(PageShowing(pdf, u"-1.489,69"), 0);
    EXPECT_EQ(PageShowing(pdf, u"Summe nach Nachlass"), 0);
    EXPECT_EQ(CountShown(pdf, u"13.407,23"), 2); // after discount, and its summary row
    EXPECT_EQ(PageShowing(pdf, u"Pauschalsumme (gilt statt der Summe)"), 0);
    EXPECT_EQ(PageShowing(pdf, u"nicht in der Summe: Wahlbereich 1 zu Gruppe 100"), 0);
    EXPECT_GE(PageShowing(pdf, u"33.407,23"), 1); // net: 13.407,23 + 20.000 + nothing
}

TEST_F(MoneyTest, PricedBillWithARateShowsVatGrossAndTheChecksOfStoredFigures) {
    TGaebItem& area = Area(u"01", u"Erdarbeiten");
    TGaebItem& p = Priced(area, u"01.10", 12, 17.126);
    p.GP = 205.52; // the file's figure is a cent off
    p.HasGP = true;
    area.StoredTotals.Total = 205.52;
    doc.UStSatz = 19;
    doc.HasVatRate = true;
    doc.StoredTotals.Total = 205.51;
    doc.StoredTotals.TotalGross = 244.56; // 205,51 + 39,05 = 244,56
    const TPdfDocument& pdf = Run();

    const int summary = PageShowing(pdf, u"Gesamtsumme netto");
    EXPECT_GE(summary, 1);
    EXPECT_EQ(PageShowing(pdf, u"zzgl. Umsatzsteuer 19,00 %"), summary);
    EXPECT_EQ(PageShowing(pdf, u"39,05"), summary);
    EXPECT_EQ(PageShowing(pdf, u"244,56"), summary);
    EXPECT_EQ(PageShowing(pdf, u"Datei: 205,52"), 0); // beside the position's total
    EXPECT_EQ(PageShowing(pdf, u"Summe laut Datei: 205,52"), 0);
    EXPECT_EQ(PageShowing(pdf, u"Rechenprüfung"), summary);
    EXPECT_EQ(PageShowing(pdf, u"berechnet"), summary);
    EXPECT_EQ(CountShown(pdf, u"!"), 2);      // the position's total and the area's sum
    EXPECT_EQ(CountShown(pdf, u"205,52"), 2); // the list's two rows, position and area
}

// What the file holds and the print cannot show as written is named at the position and listed
// at the end, on priced bills and forms alike; a bill without any has no such list.
TEST_F(MoneyTest, ReadingNotesAreNamedAtThePositionAndListedAtTheEnd) {
    TGaebItem& area = Area(u"01", u"Erdarbeiten");
    TGaebItem& p = Priced(area, u"01.10", 12, 17.5);
    Priced(area, u"01.20", 2, 3);
    for (const bool priced : {true, false}) {
        SCOPED_TRACE(priced ? "priced" : "form");
        if (!priced) {
            for (const auto& position : area.Children)
                position->HasEP = false;
        }
        doc.SkippedInFile.clear();
        p.UnreadAmounts.clear();
        EXPECT_EQ(PageShowing(Run(!priced), u"Hinweise zum Einlesen"), -1);

        doc.SkippedInFile = {u"Zeile 7: Menge ist keine Zahl: \u201E0000002,500\u201C."};
        p.UnreadAmounts = {u"Einheitspreis \u201Eab 17,50\u201C"};
        const TPdfDocument& pdf = Run(!priced);
        const int end = PageShowing(pdf, u"Hinweise zum Einlesen");
        EXPECT_EQ(end, pdf.PageCount() - 1);
        EXPECT_EQ(PageShowing(pdf, u"Zeile 7: Menge ist keine Zahl: \u201E0000002,500\u201C."),
                  end);
        EXPECT_EQ(PageShowing(pdf, u"Position 01.10: Einheitspreis \u201Eab 17,50\u201C ist keine "
                                   u"Zahl und wird \u00FCbergangen."),
                  end);
        EXPECT_EQ(PageShowing(pdf, u"Einheitspreis \u201Eab 17,50\u201C ist keine Zahl"), 0);
    }

    // A file damaged throughout: the first notes show where, the rest are counted.
    doc.SkippedInFile.clear();
    p.UnreadAmounts.clear();
    for (int line = 1; line <= 1250; ++line) {
        const std::string number = std::to_string(line);
        doc.SkippedInFile.push_back(u"Zeile " + std::u16string(number.begin(), number.end()) +
                                    u": unbekannte Satzart.");
    }
    const TPdfDocument& pdf = Run();
    EXPECT_GE(PageShowing(pdf, u"Zeile 200: unbekannte Satzart."), 1);
    EXPECT_EQ(PageShowing(pdf, u"Zeile 201: unbekannte Satzart."), -1);
    EXPECT_EQ(PageShowing(pdf, u"\u2026 und 1.050 weitere."), pdf.PageCount() - 1);
}

} // namespace
} // namespace varnet
