// Creation settings, number formats and what the content passes print.

#include "model/errors.h"
#include "model/text_util.h"
#include "report/report.h"
#include "report/report_format.h"
#include "report_test_util.h"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>

namespace varnet {
namespace {

using test::AddPosition;
using test::CountShown;
using test::PageShowing;

// Checks number and unit formats, the facts a TReport settles when it is built, and the text and
// cursor position its drawing passes leave behind. The content tests share a fixture: they fill
// its document, build a report on an open page, run one or more passes, then search the PDF.
// PageShowing yields a zero-based page index, or -1 when no page has the text, and CountShown the
// number of matches. Expected heights start from 78, the cursor of a fresh page, and add up what
// each block takes.
TEST(ReportFormat, MoneyQuantitiesAndUnits) {
    // Money is rounded to two decimals and quantities to three, so one value can differ in more
    // than length. -0.001 rounds to zero as money and must lose its sign, but stays -0,001 as a
    // quantity. 999999.996 carries through all digits to 1.000.000,00 as money only.
    struct Case {
        double v;
        const char16_t* money;
        const char16_t* qty;
    } cases[] = {
        {1234.5, u"1.234,50", u"1.234,500"},
        {-3, u"-3,00", u"-3,000"},
        {2, u"2,00", u"2,000"},
        {1250.25, u"1.250,25", u"1.250,250"},
        {0, u"0,00", u"0,000"},
        {-0.001, u"0,00", u"-0,001"},
        {999999.996, u"1.000.000,00", u"999.999,996"},
        {1234567.891, u"1.234.567,89", u"1.234.567,891"},
        {100, u"100,00", u"100,000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TReport::FmtMoney(c.v), c.money) << c.v;
        EXPECT_EQ(TReport::FmtQty(c.v), c.qty) << c.v;
    }
    // The largest amounts a bill holds print exactly; beyond the digits a double keeps
    // nothing is printed.
    EXPECT_EQ(TReport::FmtMoney(999999999999.99), u"999.999.999.999,99");
    EXPECT_EQ(TReport::FmtQty(-999999999999.999), u"-999.999.999.999,999");
    // Near 1e16 neighbouring doubles lie 2 apart, so printed decimals would mean nothing. Such
    // values, infinity and NaN must throw in both formatters, whatever their sign.
    for (double v : {12345678901234567.89, 1e308, -1e16, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW((void)TReport::FmtMoney(v), Error) << v;
        EXPECT_THROW((void)TReport::FmtQty(v), Error) << v;
    }
    EXPECT_EQ(NormUnit(u"M3"), u"m\u00B3");
    EXPECT_EQ(NormUnit(u"m2"), u"m\u00B2");
    EXPECT_EQ(NormUnit(u"m\u00B2"), u"m\u00B2");
    // The whole unit has to match: m22 begins with m2 but keeps its digits.
    EXPECT_EQ(NormUnit(u"m22"), u"m22");
    EXPECT_EQ(NormUnit(u"Stk"), u"Stk");
    // Underline has no font of its own. Together with bold and italic it leaves the choice at bold
    // italic, and alone it leaves the regular font.
    EXPECT_EQ(FontOf(TRunStyle{rsBold, rsItalic, rsUnderline}), pfBoldItalic);
    EXPECT_EQ(FontOf(TRunStyle{rsUnderline}), pfRegular);
    EXPECT_EQ(FontOf(TRunStyle{rsItalic}), pfItalic);
}

TEST(ReportCreation, PricesFormModeCurrencyAndPhaseText) {
    // Form mode needs both the request and a bill without prices: the second row asks for a form
    // but has a price, so it gets none. An empty currency falls back to EUR, and an empty phase to
    // the plain title.
    struct Case {
        bool priced;
        bool formular;
        const char16_t* dp;
        const char16_t* waehrung;
        bool formMode;
        const char16_t* cur;
        const char16_t* dpText;
    } cases[] = {
        {false, true, u"83", u"", true, u"EUR", u"Angebotsaufforderung (DA 83)"},
        {true, true, u"84", u"CHF", false, u"CHF", u"Angebotsabgabe (DA 84)"},
        {false, false, u"", u"", false, u"EUR", u"Leistungsverzeichnis"},
    };
    for (const auto& c : cases) {
        TGaebDoc doc;
        doc.DP = c.dp;
        doc.Waehrung = c.waehrung;
        TGaebItem& p = AddPosition(doc, u"1", u"Pos", 1, u"St");
        if (c.priced) {
            p.EP = 5;
            p.HasEP = true;
        }
        // The source name is the same for each row, so the DA 84 text of the second row comes from
        // doc.DP and not from the file extension.
        TReport r(doc, u"a.x83", c.formular);
        EXPECT_EQ(r.Facts().Prices, c.priced);
        EXPECT_EQ(r.Facts().FormMode, c.formMode);
        EXPECT_EQ(r.Facts().Cur, c.cur);
        EXPECT_EQ(r.Facts().DPText, c.dpText);
    }
}

// The head of a page says what the bill says, shortened to its room: a currency, date or name of
// any length stays in its column (and is measured once, not on every page).
TEST(ReportCreation, PageHeadTextsStayInTheirRoom) {
    // One run without spaces, so the shortening cannot depend on finding a word break.
    const std::u16string huge(100000, u'\u20AC');
    TGaebDoc doc;
    doc.DP = u"83";
    doc.PrjBez = u"Neubau";
    doc.LVName = u"1";
    doc.LVBez = u"Rohbau";
    doc.LVDatum = u"01.02.2026";
    doc.Waehrung = u"EUR";
    AddPosition(doc, u"1", u"Pos", 1, u"St");
    TReport plain(doc, u"a.x83", false);
    // This refers into the report, so plain has to outlive it.
    const TReportFacts::TPageHead& head = plain.Facts().PageHead;
    EXPECT_EQ(head.Project, u"Neubau");
    EXPECT_EQ(head.Bill, u"LV 1 \u2013 Rohbau");
    EXPECT_EQ(head.Phase, u"Angebotsaufforderung (DA 83)");
    EXPECT_EQ(head.Date, u"Stand: 01.02.2026");
    EXPECT_EQ(head.UnitPrice, u"EP [EUR]");
    EXPECT_EQ(head.TotalPrice, u"GP [EUR]");

    doc.PrjBez = doc.LVBez = doc.LVDatum = doc.Waehrung = doc.DP = huge;
    TReport longTexts(doc, u"a.x83", false);
    const TReportFacts::TPageHead& cut = longTexts.Facts().PageHead;
    // Each entry pairs a text with the font, size and room it is measured against. These must
    // agree with what the page head uses, or the width check says nothing about the printed page.
    const struct {
        const std::u16string& text;
        TPdfFont font;
        float size, room;
    } fitted[] = {{cut.Project, pfBold, 9, 240},     {cut.Bill, pfBold, 9, 250},
                  {cut.Phase, pfRegular, 7.5f, 250}, {cut.Date, pfRegular, 7.5f, 245},
                  {cut.UnitPrice, pfBold, 7.5f, 60}, {cut.TotalPrice, pfBold, 7.5f, 90}};
    for (const auto& f : fitted) {
        // The ellipsis is part of the stored text, so the width measured below includes it.
        EXPECT_EQ(f.text.back(), u'\u2026');
        EXPECT_LE(TPdfDocument::TextWidth(f.text, f.font, f.size), f.room);
    }
    // The cut falls inside the currency: the label and at least one character of the currency
    // survive.
    EXPECT_TRUE(cut.UnitPrice.starts_with(u"EP [\u20AC"));
}

// Holds the document and the report under test. The framework builds a new fixture for each test,
// so doc starts out empty and report null.
class ContentTest : public ::testing::Test {
  protected:
    // Declared before report, so it is destroyed after it and outlives any use the report makes of
    // it.
    TGaebDoc doc;
    std::unique_ptr<TReport> report;

    // Replaces the previous report, which gives loops a fresh PDF whose first page is index 0
    // again. References taken from an earlier report or its PDF dangle after this call. The page
    // is opened here because the passes are run on an existing one.
    TReport& Start(bool formular = false, std::u16string_view source = u"quelle.x83") {
        report = std::make_unique<TReport>(doc, source, formular);
        report->Layout().NewPage();
        return *report;
    }
    // Usable only after Start, since report is null before that.
    const TPdfDocument& Pdf() const { return report->Pdf(); }
};

TEST_F(ContentTest, CoverRowsLeaveOutBlankValuesAndSplitLines) {
    doc.PrjBez = u"Neubau Halle";
    doc.PrjName = u"P-17";
    doc.LVName = u"01";
    // Spaces alone count as blank, so the row goes together with its label, as the -1 below shows.
    doc.VergNr = u"   ";
    doc.AGAdresse = {u"Stadt Musterhausen", u"Hauptstr. 1", u"12345 Musterhausen"};
    doc.SourceFormat = u"GAEB DA XML 3.3";
    doc.DP = u"84";
    Start().DrawCover();
    EXPECT_EQ(PageShowing(Pdf(), u"Vergabenummer"), -1);
    // The address has three lines but its label is printed once, beside the first of them.
    EXPECT_EQ(CountShown(Pdf(), u"Auftraggeber"), 1);
    for (auto line : {u"Stadt Musterhausen", u"Hauptstr. 1", u"12345 Musterhausen"})
        EXPECT_EQ(PageShowing(Pdf(), line), 0) << ToUtf8(line);
    EXPECT_EQ(PageShowing(Pdf(), u"Neubau Halle (P-17)"), 0);
    // Without a label the name stands alone: no dash left hanging.
    EXPECT_EQ(PageShowing(Pdf(), u"01"), 0);
    EXPECT_EQ(PageShowing(Pdf(), u"01 \u2013 "), -1);
    EXPECT_EQ(PageShowing(Pdf(), u"GAEB DA XML 3.3, DA 84 \u2013 Angebotsabgabe"), 0);
    EXPECT_EQ(PageShowing(Pdf(), u"quelle.x83"), 0);
    EXPECT_EQ(PageShowing(Pdf(), u"LV 01"), 0); // page header title
    EXPECT_EQ(PageShowing(Pdf(), u"LV 01 \u2013 "), -1);
}

TEST_F(ContentTest, CoverShowsAwardDataAndTheOtherParty) {
    struct TCase {
        const char16_t* DP;
        const char16_t* PartyLabel;
    };
    // The same address field is labelled by phase: DA 86 calls the party Auftragnehmer, DA 84
    // calls it Bieter.
    for (const TCase c : {TCase{u"86", u"Auftragnehmer"}, TCase{u"84", u"Bieter"}}) {
        doc.DP = c.DP;
        doc.LVName = u"01";
        doc.LVBez = u"Rohbau";
        doc.BieterAdresse = {u"Bau GmbH", u"Weg 1", u"12345 Ort"};
        doc.OpeningDate = u"25.07.2008";
        doc.OpeningTime = u"13:32";
        doc.ContractNo = u"A-1";
        doc.ContractDate = u"19.10.2008";
        doc.Warranty = u"2 Jahre";
        // A new report for each phase keeps the label count at 1, with nothing left over from the
        // previous round.
        Start().DrawCover();
        EXPECT_EQ(CountShown(Pdf(), c.PartyLabel), 1) << ToUtf8(c.DP);
        for (auto s : {u"Bau GmbH", u"12345 Ort", u"25.07.2008, 13:32 Uhr", u"Auftragsnummer",
                       u"A-1", u"19.10.2008", u"2 Jahre", u"01 \u2013 Rohbau"})
            EXPECT_EQ(PageShowing(Pdf(), s), 0) << ToUtf8(s);
        // What the file does not hold is left out.
        for (auto s : {u"Ausf\u00FChrungsbeginn", u"Zuschlagsfrist bis", u"Abnahme"})
            EXPECT_EQ(PageShowing(Pdf(), s), -1) << ToUtf8(s);
    }
}

TEST_F(ContentTest, SubDescriptionsAndReferencesStandWithTheirPosition) {
    TGaebItem& pos = AddPosition(doc, u"01.0010", u"Trennwand", 10, u"m2");
    pos.RefOZ = u"01.0005";
    // Matches the PerformanceNo of the note added below. The position prints this number as a
    // reference, the note prints it in its heading.
    pos.RefPerformanceNo = u"2";
    TRichPara text;
    text.Runs.push_back(MakeRun(u"Dicke 100 mm", {}));
    pos.Langtext = {text};
    TSubDescription sub;
    sub.Number = u"1";
    sub.Kurztext = u"Unterkonstruktion";
    sub.Langtext = {text};
    sub.Menge = 2.5;
    // The part has a quantity of its own, formatted like a position's: 2.5 with unit m2 prints as
    // 2,500 m².
    sub.HasMenge = true;
    sub.ME = u"m2";
    pos.SubDescriptions = {sub};
    // The list owns the note on the heap, and the reference is for filling it in before drawing.
    TGaebItem& note = *doc.Items.emplace_back(std::make_unique<TGaebItem>(gkHinweis));
    note.PerformanceNo = u"2";
    note.Kurztext = u"Beschichtung";
    Start().DrawItems(doc.Items, 0);
    const std::u16string shown[] = {
        u"wie Position 01.0005", u"Ausf\u00FChrung nach Ausf\u00FChrungsbeschreibung 2",
        u"Unterbeschreibung 1: Unterkonstruktion", u"Menge: 2,500 m\u00B2",
        u"Ausf\u00FChrungsbeschreibung 2: Beschichtung"};
    for (const auto& s : shown)
        EXPECT_EQ(PageShowing(Pdf(), s), 0) << ToUtf8(s);
    EXPECT_EQ(CountShown(Pdf(), u"Dicke 100 mm"), 2); // the position's and the part's text
}

TEST_F(ContentTest, LabelSharesTheBaselineOfTheFirstValueLine) {
    TReport& r = Start();
    TLines rows;
    // Each line break starts a new row and a gap row closes the block, so three values give four
    // rows. Only the first carries the label, which puts it level with "A".
    r.AddCoverRow(u"Auftraggeber", u"A\nB\nC", rows);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Lbl, u"Auftraggeber");
    EXPECT_TRUE(rows[1].Lbl.empty());
    EXPECT_EQ(rows[3].Kind, lkGap);
    EXPECT_FLOAT_EQ(rows[3].H, 4);
    EXPECT_FLOAT_EQ(rows[0].Segs[0].X, 160);
}

TEST_F(ContentTest, ShortTextRepeatedInTheLongTextIsPrintedOnce) {
    TGaebItem& p = AddPosition(doc, u"1.10", u"Mauerwerk KS", 3, u"m2");
    p.Langtext.resize(2);
    // Differs from the short text only in case and outer spaces, which the comparison ignores, so
    // this paragraph is dropped and the second one stays.
    p.Langtext[0].Runs.push_back({u"  MAUERWERK ks ", TRunStyle{}});
    p.Langtext[1].Runs.push_back({u"Zweiter Absatz", TRunStyle{}});
    Start().DrawPosition(p);
    EXPECT_EQ(CountShown(Pdf(), u"Mauerwerk KS"), 1);
    EXPECT_EQ(CountShown(Pdf(), u"  MAUERWERK ks"), 0);
    EXPECT_EQ(CountShown(Pdf(), u"Zweiter Absatz"), 1);
    EXPECT_EQ(CountShown(Pdf(), u"m\u00B2"), 1);
    EXPECT_EQ(CountShown(Pdf(), u"3,000"), 1);
    // short text line, gap, long text line, quantity line, then 9 after the block
    EXPECT_NEAR(report->Layout().Y(), 78 + 11.52 + 3 + 11.52 + 19.52 + 9, 0.01);
}

TEST_F(ContentTest, PositionWithoutTextsShowsItsOZOnTheQuantityLine) {
    TGaebItem& p = AddPosition(doc, u"9.99", u"", 0, u"");
    // Marks the quantity as absent, which is not the same as a quantity of 0.
    p.HasMenge = false;
    Start().DrawPosition(p);
    EXPECT_EQ(PageShowing(Pdf(), u"9.99"), 0);
    // With no text line the block is just the quantity line and the space after it: 78 + 19.52 + 9
    // = 106.52.
    EXPECT_NEAR(report->Layout().Y(), 78 + 19.52 + 9, 0.01);
    // No prices: write-in rules for EP and GP.
    EXPECT_NE(Pdf().Pages()[0]->Content.find("385 "), std::string::npos);
    // The rules are drawn lines, which a text search cannot find, so the raw page content is
    // searched for their x coordinates.
    EXPECT_NE(Pdf().Pages()[0]->Content.find("470 "), std::string::npos);
}

TEST_F(ContentTest, LongOZIsSetSmallerToStayOutOfTheDescriptionColumn) {
    // Smaller on one line while 7 points suffice, then on two lines at 7 points or more.
    struct TCase {
        std::u16string OZ;
        std::vector<std::u16string> Lines;
    } cases[] = {{u"01.02.03.0010", {u"01.02.03.0010"}},
                 {u"01.02.03.04.0010", {u"01.02.03.04.", u"0010"}}};
    for (const auto& k : cases) {
        // The column runs from x 45 to 100, which leaves 55. Both numbers must be too wide at size
        // 9, or the case would not test any shrinking.
        ASSERT_GT(TPdfDocument::TextWidth(k.OZ, pfBold, 9), 55);
        TGaebItem& p = AddPosition(doc, k.OZ, u"Text", 1, u"St");
        // The new report puts only this position on page 0, though doc still holds the one from
        // the round before.
        Start().DrawPosition(p);
        const std::string& c = Pdf().Pages()[0]->Content;
        for (const std::u16string& line : k.Lines) {
            // Matching the complete string operand, with brackets and operator, proves that the
            // line was printed as one piece: the second number must appear as "01.02.03.04." and
            // "0010".
            const auto at = c.find("(" + PdfEscape(line) + ") Tj");
            ASSERT_NE(at, std::string::npos) << ToUtf8(line);
            // "BT /F2 <size> Tf <x> <y> Td (...) Tj ET"
            const auto bt = c.rfind("BT /F", at);
            // Starting 3 characters in skips the space after "BT", so the next space is the one
            // behind the font name and num points at the first digit of the size.
            const auto num = c.find(' ', bt + 3) + 1;
            float size = 0;
            std::from_chars(c.data() + num, c.data() + c.size(), size); // locale-free
            // Only a number kept on one line has to shrink. Once split, its shorter lines may be
            // printed at up to 9.
            if (k.Lines.size() == 1) EXPECT_LT(size, 9);
            EXPECT_LE(size, 9);
            EXPECT_GE(size, 7);
            // At the size actually printed, the line starting at x 45 must end no further right
            // than 100.
            EXPECT_LE(45 + TPdfDocument::TextWidth(line, pfBold, size), 100);
        }
    }
}

TEST_F(ContentTest, ExcludedPositionShowsNurEPAndStaysOutOfTheAreaSum) {
    auto area = std::make_unique<TGaebItem>(gkBereich);
    area->OZ = u"01";
    area->Kurztext = u"Rohbau";
    TGaebItem& a = AddPosition(*area, u"01.10", u"Beton", 2, u"m3");
    a.EP = 100;
    a.HasEP = true;
    TGaebItem& b = AddPosition(*area, u"01.20", u"Wahlposition", 1, u"St");
    b.EP = 55.5;
    b.HasEP = true;
    // The unit price is still printed, but the amount stays out of the sum. The area gives 2 x 100
    // = 200,00; adding 55,50 would make it 255,50 and leave just one 200,00 to count.
    b.Excluded = true;
    b.Bedarf = u"Wahlposition";
    // Joined to Bedarf with a comma, as "Wahlposition, Gruppe 1".
    b.PosLabel = u"Gruppe 1";
    // The move leaves area null, so it has to be filled completely before this line.
    doc.Items.push_back(std::move(area));
    Start().DrawItems(doc.Items, 0);
    EXPECT_EQ(PageShowing(Pdf(), u"nur EP"), 0);
    EXPECT_EQ(PageShowing(Pdf(), u"55,50"), 0);
    EXPECT_EQ(PageShowing(Pdf(), u"Wahlposition, Gruppe 1"), 0);
    EXPECT_EQ(CountShown(Pdf(), u"200,00"), 2); // position total and area sum
    EXPECT_EQ(PageShowing(Pdf(), u"Summe 01 Rohbau"), 0);
}

TEST_F(ContentTest, NoteShowsNoOZAndAdvancesEvenWithoutText) {
    auto note = std::make_unique<TGaebItem>(gkHinweis);
    // Set only to prove that a note does not print it.
    note->OZ = u"77";
    note->Kurztext = u"Hinweis";
    TGaebItem empty(gkHinweis);
    Start().DrawNote(*note);
    EXPECT_EQ(PageShowing(Pdf(), u"77"), -1);
    EXPECT_NEAR(report->Layout().Y(), 78 + 11.52 + 10, 0.01);
    // Drawn on the same report, without a new Start, so the cursor continues from 99.52. An empty
    // note adds no text line, only the 10 that follow a note, and ends at 109.52.
    report->DrawNote(empty);
    EXPECT_NEAR(report->Layout().Y(), 78 + 11.52 + 20, 0.01);
}

TEST_F(ContentTest, SummaryWithoutPricesHasVatGrossAndSignature) {
    auto area = std::make_unique<TGaebItem>(gkBereich);
    area->OZ = u"01";
    area->Kurztext = u"Rohbau";
    TGaebItem& sub = area->AddChild(gkBereich);
    sub.OZ = u"01.01";
    sub.Kurztext = u"Erdarbeiten";
    doc.Items.push_back(std::move(area));
    TReport& r = Start();
    TLines rows;
    // Adds a row for each area, parent before child. The outer area is bold, the nested one is not
    // and is indented by 12. With no prices in the bill the nested row is marked blank.
    r.AddSummaryRows(doc.Items, 0, rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].Bold);
    EXPECT_FALSE(rows[1].Bold);
    EXPECT_FLOAT_EQ(rows[1].Indent, 12);
    EXPECT_TRUE(rows[1].Blank);

    r.DrawSummary();
    // Taken from the page count after drawing, so the checks hold for any number of pages and
    // require the heading, totals and signature to share the last one.
    const int last = Pdf().PageCount() - 1;
    EXPECT_EQ(PageShowing(Pdf(), u"Zusammenstellung"), last);
    EXPECT_EQ(PageShowing(Pdf(), u"zzgl. Umsatzsteuer  ______ %"), last);
    EXPECT_EQ(PageShowing(Pdf(), u"Gesamtsumme brutto"), last);
    EXPECT_EQ(PageShowing(Pdf(), u"Unterschrift / Firmenstempel des Bieters"), last);
    EXPECT_EQ(PageShowing(Pdf(), u"Ort, Datum"), last);
}

TEST_F(ContentTest, SummaryWithPricesEndsAtTheNetTotal) {
    TGaebItem& p = AddPosition(doc, u"1", u"Pos", 4, u"St");
    p.EP = 2.5;
    p.HasEP = true;
    Start().DrawSummary();
    // The summary opens a page of its own, hence index 1 after the page from Start. The total is 4
    // x 2.5 = 10,00, and with prices present the gross and signature lines are left out.
    EXPECT_EQ(PageShowing(Pdf(), u"Gesamtsumme netto"), 1);
    EXPECT_EQ(PageShowing(Pdf(), u"10,00"), 1);
    EXPECT_EQ(PageShowing(Pdf(), u"Gesamtsumme brutto"), -1);
    EXPECT_EQ(PageShowing(Pdf(), u"Ort, Datum"), -1);
}

TEST_F(ContentTest, FootersNumberEveryPageAndShortenTheSourceName) {
    TReport& r = Start(false, std::u16string(300, u'n') + u".x83");
    // A fixed date makes the credit text below predictable.
    r.SetFooterDate(u"05.03.2024");
    r.Layout().NewPage();
    r.Layout().NewPage();
    // Runs after the last page is added, because each footer names the total: Start opened one
    // page and two more follow, which gives "von 3".
    r.Layout().DrawFooters();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PageShowing(Pdf(), u"Seite " + FromAscii(std::to_string(i + 1)) + u" von 3"), i);
    const std::string& c = Pdf().Pages()[2]->Content;
    const std::u16string credit = u"   \u00B7   erstellt am 05.03.2024 mit Varnet der Brisoll";
    const auto at = c.find(PdfEscape(credit) + ") Tj");
    ASSERT_NE(at, std::string::npos);
    // Finds the start of the string that holds both name and credit. The distance to the credit is
    // the length of the printed name plus one; uncut it would be 305, as the name has 300 letters
    // and a four-character extension.
    const auto open = c.rfind('(', at);
    // The name was shortened so that name and credit fit beside the page number.
    EXPECT_LT(at - open, 200u);
}

TEST_F(ContentTest, TodayIsTheFooterDateByDefault) {
    Start().Layout().DrawFooters();
    const std::string& c = Pdf().Pages()[0]->Content;
    const auto at = c.find(" mit Varnet der Brisoll) Tj");
    ASSERT_NE(at, std::string::npos);
    // The date takes the ten characters before the match, in the form DD.MM.YYYY, with dots at 2
    // and 5 and the year from 6. Only this form is checked, so a change of day during the run
    // cannot fail the test.
    const std::string date = c.substr(at - 10, 10);
    EXPECT_EQ(date[2], '.');
    EXPECT_EQ(date[5], '.');
    EXPECT_TRUE(date.substr(6, 2) == "20") << date;
}

TEST_F(ContentTest, PricedBillGetsNoFieldsEvenWhenAFormIsAsked) {
    TGaebItem& p = AddPosition(doc, u"1", u"Pos", 1, u"St");
    p.EP = 1;
    p.HasEP = true;
    // Built directly to ask for a form, so the page has to be opened by hand below. The price on
    // the position overrides the request.
    TReport r(doc, u"x", true);
    r.Layout().NewPage();
    r.DrawItems(doc.Items, 0);
    // Both passes run before the fields are inspected, so neither the positions nor the summary
    // may have added one.
    r.DrawSummary();
    EXPECT_FALSE(r.Facts().FormMode);
    EXPECT_TRUE(r.Pdf().Fields().empty());
}

TEST_F(ContentTest, SummaryBlockStaysTogether) {
    // 36 area rows and the totals fit on an empty page, but not below the heading.
    for (int i = 0; i < 36; ++i) {
        auto area = std::make_unique<TGaebItem>(gkBereich);
        area->OZ = FromAscii(std::to_string(i + 1));
        area->Kurztext = u"Bereich " + area->OZ;
        doc.Items.push_back(std::move(area));
    }
    // A single priced position in the first area is enough to make the whole bill priced, so the
    // block ends with the net total.
    TGaebItem& p = AddPosition(*doc.Items[0], u"1.1", u"Pos", 1, u"St");
    p.EP = 1;
    p.HasEP = true;
    Start().DrawSummary();
    // The first row, the last row and the net total must give the same page index: a block that
    // does not fit below the heading moves to the next page as a whole.
    const int rowsPage = PageShowing(Pdf(), u"Bereich 1");
    EXPECT_EQ(rowsPage, PageShowing(Pdf(), u"Bereich 36"));
    EXPECT_EQ(rowsPage, PageShowing(Pdf(), u"Gesamtsumme netto"));
}

} // namespace
} // namespace varnet
