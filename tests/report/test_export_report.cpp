// Whole reports written to disk and read back by real PDF tools.

#include "report/export_report.h"

#include "common/save_time_mask.h"
#include "common/shell_quote.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/load_document.h"
#include "report/report.h"
#include "report_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace varnet {
namespace {

namespace fs = std::filesystem;
using test::AddPosition;
using test::HaveTool;
using test::Quote;
using test::RunTool;

// Writes reports as PDF files below the build folder and judges them by what qpdf, pdftotext and
// pdfinfo make of them, so the expectations are on text a reader would see. The bills are built in
// memory, loaded from a GAEB XML written on the spot, or taken from a corpus folder; ExportReport
// turns them into files and CheckedText reads these back. The last test needs no PDF tools: it
// draws two reports in memory and compares their bytes. Output files stay on disk after a run, and
// the next run writes over them.
fs::path OutDir(const std::string& sub) {
    fs::path dir = fs::path(VARNET_BINARY_DIR) / "report_out" / sub;
    fs::create_directories(dir);
    return dir;
}

// qpdf --check passes and pdftotext gives the text.
std::string CheckedText(const fs::path& pdf) {
    std::string out;
    // A failed check does not stop the function: the text is still extracted, so a test shows both
    // the complaint of qpdf and the missing words.
    EXPECT_EQ(RunTool("qpdf --check " + Quote(pdf) + " 2>&1", &out), 0) << out;
    std::string text;
    EXPECT_EQ(RunTool("pdftotext " + Quote(pdf) + " - 2>&1", &text), 0);
    return text;
}

// GTEST_SKIP in SetUp keeps the test body from running, so a machine without the tools reports
// these tests as skipped, not failed.
class ExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveTool("qpdf") || !HaveTool("pdftotext"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed";
    }
};

// A priced bill with two areas, a nested one, a picture and a long text over a page break.
void BuildPricedBill(TGaebDoc& doc) {
    doc.PrjBez = u"Neubau Kita Sonnenschein";
    doc.LVName = u"02";
    doc.LVBez = u"Rohbauarbeiten";
    doc.DP = u"84";
    doc.SourceFormat = u"GAEB 2000";
    doc.LVDatum = u"05.03.2024";
    doc.Vorbemerkungen.resize(1);
    doc.Vorbemerkungen[0].Runs.push_back({u"Die Preise verstehen sich frei Baustelle.", {}});
    // The area is filled through references while this pointer owns it and is moved into the
    // document last; after that move the pointer is null, hence a second one for the next area.
    auto area = std::make_unique<TGaebItem>(gkBereich);
    area->OZ = u"01";
    area->Kurztext = u"Erdarbeiten";
    TGaebItem& a = AddPosition(*area, u"01.0010", u"Oberboden abtragen", 1250.25, u"m2");
    a.EP = 3.2;
    a.HasEP = true;
    // The nested area sits beside a position of the outer one, so the sum of 01 has to add both:
    // 4.000,80 + 3.750,00 = 7.750,80.
    TGaebItem& sub = area->AddChild(gkBereich);
    sub.OZ = u"01.01";
    sub.Kurztext = u"Baugrube";
    TGaebItem& b = AddPosition(sub, u"01.01.0010", u"Baugrube ausheben", 300, u"m3");
    b.EP = 12.5;
    b.HasEP = true;
    b.Langtext.resize(1);
    b.Langtext[0].ImgKind = ikPng;
    b.Langtext[0].ImgData = test::MakePng(400, 200);
    doc.Items.push_back(std::move(area));
    auto area2 = std::make_unique<TGaebItem>(gkBereich);
    area2->OZ = u"02";
    area2->Kurztext = u"Mauerarbeiten";
    TGaebItem& c = AddPosition(*area2, u"02.0010", u"Mauerwerk", 80, u"m2");
    c.EP = 45;
    c.HasEP = true;
    // Ninety paragraphs do not fit on one page. They are numbered from 1, so finding "Absatz 90
    // der" in the output proves that the text survived the page breaks to its end.
    for (int i = 0; i < 90; ++i) {
        TRichPara p;
        p.Runs.push_back({u"Absatz " + FromAscii(std::to_string(i + 1)) +
                              u" der Leistungsbeschreibung mit\tTabulator und Text.",
                          {}});
        c.Langtext.push_back(std::move(p));
    }
    doc.Items.push_back(std::move(area2));
}

TEST_F(ExportTest, PricedBillPassesQpdfAndShowsAmountsAndPageNumbers) {
    TGaebDoc doc;
    BuildPricedBill(doc);
    const fs::path pdf = OutDir("export") / "priced.pdf";
    // The last argument asks for the fillable form, but a bill that holds prices is printed as a
    // static report, so the amounts are page text.
    ExportReport(doc, platform::FromPath(pdf), u"rohbau.p84", true);
    const std::string text = CheckedText(pdf);
    // No totals are stored in the bill, so the amounts come from quantity times unit price:
    // 1250,25 x 3,20 = 4.000,80, 300 x 12,50 = 3.750,00 and 80 x 45,00 = 3.600,00, together
    // 11.350,80. Quantities carry three decimals, which gives 1.250,250.
    for (const char* s :
         {"EP [EUR]", "GP [EUR]", "Seite 1 von 4", "Seite 4 von 4", "Summe 01 Erdarbeiten",
          "Summe 01.01 Baugrube", "4.000,80", "3.750,00", "7.750,80", "3.600,00", "11.350,80",
          "Gesamtsumme netto", "1.250,250", "Stand: 05.03.2024", "Vorbemerkungen", "rohbau.p84",
          "Absatz 90 der", "Zusammenstellung"})
        EXPECT_NE(text.find(s), std::string::npos) << s;
    EXPECT_EQ(text.find("Gesamtsumme brutto"), std::string::npos);
    std::string info;
    RunTool("pdfinfo " + Quote(pdf), &info);
    EXPECT_NE(info.find("LV 02 Rohbauarbeiten"), std::string::npos) << info;
    EXPECT_NE(info.find("Varnet der Brisoll"), std::string::npos) << info;
}

TEST_F(ExportTest, UnpricedBillShowsWriteInSummaryAndDefaultCurrency) {
    TGaebDoc doc;
    doc.DP = u"83";
    // The position hangs directly on the document, without an area, and neither a currency nor a
    // date is set. The heading must then fall back to EUR, and the "Stand:" entry must be left
    // out.
    AddPosition(doc, u"1", u"Einzelposition", 2, u"St");
    const fs::path pdf = OutDir("export") / "unpriced.pdf";
    ExportReport(doc, platform::FromPath(pdf), u"los.x83", false);
    const std::string text = CheckedText(pdf);
    for (const char* s : {"EP [EUR]", "Seite 1 von 2", "Seite 2 von 2", "Angebotsaufforderung",
                          "zzgl. Umsatzsteuer", "Gesamtsumme brutto", "Ort, Datum", "2,000"})
        EXPECT_NE(text.find(s), std::string::npos) << s;
    EXPECT_EQ(text.find("Stand:"), std::string::npos);
}

// The line of pdftotext's layout text that holds `label`, or "" when none does.
std::string LineWith(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    if (at == std::string::npos) return {};
    const auto begin = text.rfind('\n', at);
    const auto end = text.find('\n', at);
    // Without a line break before the label, begin is npos and begin + 1 wraps to 0, so the length
    // end - begin - 1 is just end. In "ab\ncd\nef" the label "d" is at 4, begin is 2 and end is 5:
    // substr(3, 2) gives "cd".
    return text.substr(begin == std::string::npos ? 0 : begin + 1,
                       end == std::string::npos ? std::string::npos : end - begin - 1);
}

// A bill taxed at two rates prints one VAT line per rate with its net part, and the gross;
// a stated VAT of one rate that the computation does not give lands in the checks.
TEST_F(ExportTest, BillWithTwoVatRatesShowsEachRateAndTheGross) {
    const fs::path dir = OutDir("vat_rates");
    const fs::path source = dir / "zwei_saetze.x86";
    {
        // The inner block closes the stream, so the whole file is on disk before LoadDocument
        // opens it.
        std::ofstream f(source, std::ios::binary);
        // 19 % of 1000.00 is the stated 190.00, but 7 % of 500.00 is 35.00 and the file states
        // 35.50. The stated gross fits the computed figures: 1500.00 + 190.00 + 35.00 = 1725.00.
        f << R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/DA86/3.2"><Award><DP>86</DP><BoQ><BoQInfo>
<Totals><Total>1500.00</Total>
 <VATPart VATPcnt="19.00"><TotalNetPart>1000.00</TotalNetPart><VATAmount>190.00</VATAmount></VATPart>
 <VATPart VATPcnt="7.00"><TotalNetPart>500.00</TotalNetPart><VATAmount>35.50</VATAmount></VATPart>
 <TotalGross>1725.00</TotalGross></Totals>
</BoQInfo><BoQBody><Itemlist>
 <Item RNoPart="1"><Qty>10</Qty><QU>m2</QU><UP>100.00</UP><IT>1000.00</IT></Item>
 <Item RNoPart="2"><Qty>1</Qty><QU>St</QU><UP>500.00</UP><IT>500.00</IT></Item>
</Itemlist></BoQBody></BoQ></Award></GAEB>)";
    }
    const auto doc = LoadDocument(platform::FromPath(source));
    const fs::path pdf = dir / "zwei_saetze.pdf";
    ExportReport(*doc, platform::FromPath(pdf), u"zwei_saetze.x86", false);
    // Called for the qpdf check alone. The text is extracted again with -layout, which keeps a
    // label and its amount on one line, as LineWith needs.
    CheckedText(pdf);
    std::string text;
    ASSERT_EQ(RunTool("pdftotext -layout " + Quote(pdf) + " - 2>&1", &text), 0);
    const std::string vat19 = LineWith(text, "zzgl. Umsatzsteuer 19,00 % auf 1.000,00");
    const std::string vat7 = LineWith(text, "zzgl. Umsatzsteuer 7,00 % auf 500,00");
    EXPECT_NE(vat19.find("190,00"), std::string::npos) << text;
    EXPECT_NE(vat7.find("35,00"), std::string::npos) << text;
    EXPECT_NE(vat7.find('!'), std::string::npos) << vat7; // the file says 35,50
    EXPECT_EQ(vat19.find('!'), std::string::npos) << vat19;
    EXPECT_NE(LineWith(text, "Gesamtsumme brutto").find("1.725,00"), std::string::npos) << text;
    const auto listAt = text.find("Rechenprüfung");
    ASSERT_NE(listAt, std::string::npos) << text;
    // The totals line holds "Umsatzsteuer 7,00 %" as well, and LineWith returns the first match,
    // so the search has to start at the heading of the checks.
    const std::string check = LineWith(text.substr(listAt), "Umsatzsteuer 7,00 %");
    EXPECT_NE(check.find("35,50"), std::string::npos) << text;
    EXPECT_NE(check.find("35,00"), std::string::npos) << text;
    // The net parts 1000.00 and 500.00 add up to the stated total of 1500.00, so the checks have
    // nothing to say about them.
    EXPECT_EQ(LineWith(text, "Nettoanteile"), "");
}

TEST_F(ExportTest, UnwritableTargetRaisesAndLeavesNothing) {
    TGaebDoc doc;
    // OutDir creates "export" but not the folder below it, so the file cannot be created.
    const fs::path pdf = OutDir("export") / "no_such_folder" / "x.pdf";
    EXPECT_THROW(ExportReport(doc, platform::FromPath(pdf), u"x", false),
                 platform::FileCreateError);
    EXPECT_FALSE(fs::exists(pdf));
}

// Every real bill in the corpus becomes a PDF that qpdf accepts, with its area sums and
// totals.
TEST_F(ExportTest, CorpusBillsBecomeCheckedReports) {
    const char* corpus = std::getenv("VARNET_CORPUS");
    if (corpus == nullptr || !fs::is_directory(corpus)) GTEST_SKIP() << "VARNET_CORPUS not set";
    const fs::path out = OutDir("corpus");
    int converted = 0;
    for (const auto& e : fs::recursive_directory_iterator(corpus)) {
        if (!e.is_regular_file() || e.path().extension() == ".md") continue;
        std::unique_ptr<TGaebDoc> doc;
        try {
            // A file the loader refuses is passed over. An exception from the export below is
            // outside this try and fails the test.
            doc = LoadDocument(platform::FromPath(e.path()));
        } catch (const std::exception&) {
            continue; // refused formats are the readers' business
        }
        SCOPED_TRACE(e.path().string());
        // The source extension stays in the name, so los.d83 and los.x83 do not overwrite each
        // other's PDF.
        const fs::path pdf = out / (e.path().filename().string() + ".pdf");
        ExportReport(*doc, platform::FromPath(pdf), platform::FromPath(e.path().filename()), true);
        const std::string text = CheckedText(pdf);
        EXPECT_NE(text.find("Gesamtsumme netto"), std::string::npos);
        EXPECT_NE(text.find("Seite 1 von "), std::string::npos);
        if (doc->HasPrices()) {
            EXPECT_NE(text.find(ToUtf8(TReport::FmtMoney(doc->Total()))), std::string::npos);
        }
        for (const auto& item : doc->Items)
            if (item->Kind == gkBereich) {
                EXPECT_NE(text.find("Summe " + ToUtf8(item->OZ)), std::string::npos)
                    << ToUtf8(item->OZ);
            }
        ++converted;
    }
    // A corpus in which nothing could be loaded must not count as a pass.
    EXPECT_GT(converted, 0);
}

// The console frees the record tree a bill was read from before it prints: the report must not
// need it. Compared as whole files, with the time of saving set aside.
TEST(ReleaseSourceTree, TheReportPrintsTheSameWithoutTheRecordTree) {
    const auto pdfOf = [](const TGaebDoc& doc) {
        TReport report(doc, u"lv", true);
        // A fixed date keeps the footers equal even when the two reports are drawn on different
        // days.
        report.SetFooterDate(u"01.02.2026");
        report.DrawAll();
        const std::vector<std::uint8_t> bytes = report.Pdf().SaveToBytes();
        return test::WithoutSaveTime(std::string(bytes.begin(), bytes.end()));
    };
    // The lambda calls itself for the children, so it needs a variable with a stated type that it
    // can capture by reference; auto would not compile.
    const std::function<void(const std::vector<std::unique_ptr<TGaebItem>>&)> expectNoSource =
        [&expectNoSource](const std::vector<std::unique_ptr<TGaebItem>>& items) {
            for (const auto& item : items) {
                EXPECT_EQ(item->Source, nullptr) << ToUtf8(item->OZ);
                expectNoSource(item->Children);
            }
        };
    for (const char* fixture : {"p2000/full_bill.p83", "gaeb90/turnhalle_los.d83"}) {
        SCOPED_TRACE(fixture);
        const std::u16string file = FromUtf8(std::string(VARNET_FIXTURE_DIR) + "/" + fixture);
        const auto kept = LoadDocument(file);
        const auto released = LoadDocument(file);
        // Without a tree to begin with, the null checks below would prove nothing.
        ASSERT_NE(released->SourceTree, nullptr);
        released->ReleaseSourceTree();
        EXPECT_EQ(released->SourceTree, nullptr);
        expectNoSource(released->Items);
        // Compared inside EXPECT_TRUE, so a difference does not print two whole PDFs.
        EXPECT_TRUE(pdfOf(*kept) == pdfOf(*released));
    }
}

} // namespace
} // namespace varnet
