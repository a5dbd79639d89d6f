// What helps to find one's way in long bills: a position's OZ and short text repeated on the
// page its text continues on, OZ that stay readable at any depth, bookmarks and the table of
// contents with the pages the areas start on.

#include "report/report.h"
#include "report_test_util.h"

#include "model/text_util.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <regex>
#include <string>

namespace varnet {
namespace {

using test::AddPosition;
using test::CountShown;
using test::HaveTool;
using test::PageShowing;
using test::RunTool;

namespace fs = std::filesystem;

TRichParas Paragraphs(int n, std::u16string_view prefix) {
    TRichParas paras;
    for (int i = 1; i <= n; ++i) {
        TRichPara p;
        p.Runs.push_back(MakeRun(std::u16string(prefix) + FromAscii(std::to_string(i)), {}));
        paras.push_back(std::move(p));
    }
    return paras;
}

TGaebItem& AddArea(TGaebItem* parent, TGaebDoc& doc, std::u16string oz, std::u16string text) {
    TGaebItem* area = nullptr;
    if (parent) {
        area = &parent->AddChild(gkBereich);
    } else {
        doc.Items.push_back(std::make_unique<TGaebItem>(gkBereich));
        area = doc.Items.back().get();
    }
    area->OZ = std::move(oz);
    area->Kurztext = std::move(text);
    return *area;
}

// The text of each page as pdftotext gives it, first page first.
std::vector<std::string> PageTexts(const fs::path& pdf, int pages) {
    std::vector<std::string> texts;
    for (int p = 1; p <= pages; ++p) {
        std::string out;
        RunTool("pdftotext -layout -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" +
                    pdf.string() + "' -",
                &out);
        texts.push_back(out);
    }
    return texts;
}

class LongBillTest : public ::testing::Test {
  protected:
    TGaebDoc doc;
    std::unique_ptr<TReport> report;

    TReport& Run(bool formular = false) {
        report = std::make_unique<TReport>(doc, u"lang.x83", formular);
        report->SetFooterDate(u"01.02.2026");
        report->DrawAll();
        return *report;
    }
    fs::path Save(const std::string& name) {
        const fs::path path = fs::path(::testing::TempDir()) / name;
        const auto bytes = report->Pdf().SaveToBytes();
        std::FILE* f = std::fopen(path.string().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
};

TEST_F(LongBillTest, AContinuedPositionRepeatsItsOZAndShortTextOnEachFurtherPage) {
    TGaebItem& area = AddArea(nullptr, doc, u"01", u"Rohbau");
    AddPosition(area, u"01.0010", u"Kurze Position", 1, u"St");
    // About 62 lines a page: 150 lines run over three pages.
    AddPosition(area, u"01.0020", u"Mauerwerk KS 24 cm", 10, u"m2").Langtext =
        Paragraphs(150, u"Zeile ");
    AddPosition(area, u"01.0030", u"Danach", 1, u"St");
    Run();
    const TPdfDocument& pdf = report->Pdf();
    EXPECT_EQ(CountShown(pdf, u"Mauerwerk KS 24 cm (Fortsetzung)"), 2);
    const int first = PageShowing(pdf, u"Mauerwerk KS 24 cm");
    const int second = PageShowing(pdf, u"Mauerwerk KS 24 cm (Fortsetzung)");
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(CountShown(pdf, u"01.0020"), 3); // the position, then once per continued page
    // The line stands at the top of the page, above the text that goes on.
    const std::string& content = pdf.Pages()[static_cast<std::size_t>(second)]->Content;
    const auto cont = content.find("(Mauerwerk KS 24 cm \\(Fortsetzung\\)) Tj");
    const auto nextLine = content.find("(Zeile ");
    ASSERT_NE(cont, std::string::npos);
    EXPECT_LT(cont, nextLine);
    EXPECT_NE(content.find("100 754.89 Td (Mauerwerk"), std::string::npos);
    // Positions that fit on their page say nothing of the kind.
    EXPECT_EQ(CountShown(pdf, u"Kurze Position (Fortsetzung)"), 0);
    EXPECT_EQ(CountShown(pdf, u"Danach (Fortsetzung)"), 0);
}

TEST_F(LongBillTest, AContinuationWithoutShortTextAndWithAnOverlongOne) {
    TGaebItem& area = AddArea(nullptr, doc, u"01", u"Rohbau");
    AddPosition(area, u"01.0010", u"", 1, u"St").Langtext = Paragraphs(80, u"Zeile ");
    const std::u16string longText(200, u'W');
    AddPosition(area, u"01.0020", longText, 1, u"St").Langtext = Paragraphs(80, u"Zeile ");
    Run();
    EXPECT_EQ(CountShown(report->Pdf(), u"(Fortsetzung)"), 1);
    // An over-long short text is cut, the mark stays whole and within the column.
    int marked = 0;
    for (const auto& page : report->Pdf().Pages()) {
        const auto at = page->Content.find("\\205 \\(Fortsetzung\\)) Tj"); // ends in "…"
        if (at != std::string::npos) ++marked;
    }
    EXPECT_EQ(marked, 1);
}

TEST(OZSetting, LongNumbersShrinkToSevenPointsThenTakeTwoLines) {
    struct TCase {
        std::u16string OZ;
        bool TwoLines;
    } cases[] = {
        {u"01.0010", false},
        {u"01.02.03.0010", false},             // smaller, still one line
        {u"01.02.03.04.05.0010", true},        // six levels
        {u"01.02.03.04.05.06.07.0010.", true}, // longer still
        {u"12345678901234567890", true},       // no separator: broken where the room ends
    };
    for (const auto& c : cases) {
        const TOZSetting set = SetOZ(c.OZ, pfBold, 9);
        EXPECT_GE(set.Size, 7.0f) << ToUtf8(c.OZ);
        EXPECT_LE(set.Size, 9.0f) << ToUtf8(c.OZ);
        EXPECT_EQ(!set.Second.empty(), c.TwoLines) << ToUtf8(c.OZ);
        EXPECT_EQ(set.First + set.Second, c.OZ) << "nothing lost: " << ToUtf8(c.OZ);
        EXPECT_LE(TPdfDocument::TextWidth(set.First, pfBold, set.Size), 53.0f);
        EXPECT_LE(TPdfDocument::TextWidth(set.Second, pfBold, set.Size), 53.0f);
        EXPECT_EQ(OZSecondLine(c.OZ, pfBold, 9) > 0, c.TwoLines);
    }
    // A break after a level separator, not inside a number.
    EXPECT_EQ(SetOZ(u"01.02.03.04.05.0010", pfBold, 9).Second.back(), u'0');
    EXPECT_EQ(SetOZ(u"01.02.03.04.05.0010", pfBold, 9).First.back(), u'.');
    // What two lines cannot hold is shortened visibly.
    const TOZSetting cut = SetOZ(std::u16string(60, u'9'), pfBold, 9);
    EXPECT_EQ(cut.Size, 7.0f);
    EXPECT_EQ(cut.Second.back(), u'\u2026');
    // A number no bill has, as a damaged file may hold it (every position under an area
    // repeats the area's number): set as any too long one, measured only as far as the room.
    std::u16string huge;
    for (int i = 0; i < 500000; ++i)
        huge += u"01.";
    const TOZSetting hugeSet = SetOZ(huge, pfBold, 9);
    EXPECT_EQ(hugeSet.Size, 7.0f);
    EXPECT_EQ(hugeSet.First, u"01.01.01.01.01.");
    EXPECT_EQ(hugeSet.Second.substr(0, 6), u"01.01.");
    EXPECT_EQ(hugeSet.Second.back(), u'\u2026');
}

TEST_F(LongBillTest, NoTextOfAReportIsSetBelowSevenPoints) {
    TGaebItem& a1 = AddArea(nullptr, doc, u"01.", u"Ebene 1");
    TGaebItem& a2 = AddArea(&a1, doc, u"01.02.", u"Ebene 2");
    TGaebItem& a3 = AddArea(&a2, doc, u"01.02.03.", u"Ebene 3");
    TGaebItem& a4 = AddArea(&a3, doc, u"01.02.03.04.", u"Ebene 4");
    TGaebItem& a5 = AddArea(&a4, doc, u"01.02.03.04.05.", u"Ebene 5");
    AddPosition(a5, u"01.02.03.04.05.0010", u"Tiefe Position", 1, u"St");
    Run();
    const std::regex size(R"( ([0-9.]+) Tf )");
    for (const auto& page : report->Pdf().Pages())
        for (auto it = std::sregex_iterator(page->Content.begin(), page->Content.end(), size);
             it != std::sregex_iterator(); ++it)
            EXPECT_GE(std::stod((*it)[1]), 7.0) << (*it)[0];
    // The position's OZ stands on two lines, broken after a level.
    EXPECT_EQ(CountShown(report->Pdf(), u"01.02.03.04.05.0010"), 0);
    EXPECT_EQ(CountShown(report->Pdf(), u"0010"), 1);
    EXPECT_EQ(CountShown(report->Pdf(), u"01.02.03.04.05."), 3); // heading, position, summary
}

// A bill of three areas, one nested, each long enough for several pages.
// With `extraAreas` small areas more, whose headings fill contents pages, and
// `shortPositions` positions without long text more in the first area.
void FillLongBill(TGaebDoc& doc, int textLines = 10, int extraAreas = 0, int shortPositions = 0) {
    doc.LVName = u"7";
    doc.LVBez = u"Schule";
    TGaebItem& a = AddArea(nullptr, doc, u"01", u"Erdarbeiten");
    for (int i = 1; i <= 30; ++i)
        AddPosition(a, u"01." + FromAscii(std::to_string(1000 + i * 10)), u"Aushub", 1, u"m3")
            .Langtext = Paragraphs(textLines, u"Text ");
    for (int i = 1; i <= shortPositions; ++i)
        AddPosition(a, u"01." + FromAscii(std::to_string(5000 + i)), u"Zulage", 1, u"m3");
    TGaebItem& b = AddArea(nullptr, doc, u"02", u"Rohbau \u2013 \u00DCbersicht");
    TGaebItem& b1 = AddArea(&b, doc, u"02.01", u"Mauerwerk");
    for (int i = 1; i <= 40; ++i)
        AddPosition(b1, u"02.01." + FromAscii(std::to_string(1000 + i * 10)), u"Wand", 1, u"m2")
            .Langtext = Paragraphs(textLines, u"Text ");
    TGaebItem& b2 = AddArea(&b, doc, u"02.02", u"Beton");
    for (int i = 1; i <= 40; ++i)
        AddPosition(b2, u"02.02." + FromAscii(std::to_string(1000 + i * 10)), u"Decke", 1, u"m3")
            .Langtext = Paragraphs(textLines, u"Text ");
    for (int i = 1; i <= extraAreas; ++i) {
        const std::u16string oz = u"03." + FromAscii(std::to_string(10 + i));
        AddPosition(AddArea(nullptr, doc, oz, u"Nebenarbeiten"), oz + u".10", u"Stunde", 1, u"h");
    }
}

TEST_F(LongBillTest, TheOutlineNestsTheAreasAndPointsAtTheirPages) {
    if (!HaveTool("mutool")) GTEST_SKIP() << "mutool fehlt";
    FillLongBill(doc);
    Run();
    const fs::path path = Save("gliederung.pdf");
    std::string outline;
    ASSERT_EQ(RunTool("mutool show '" + path.string() + "' outline", &outline), 0);
    // Each line: the state, the title in quotes, then "#page=N" (1-based) and more.
    const auto pageOf = [&](const std::string& title) {
        const std::regex line("\"" + title + "\"\\s+#page=([0-9]+)");
        std::smatch m;
        return std::regex_search(outline, m, line) ? std::stoi(m[1]) : -1;
    };
    const TPdfDocument& pdf = report->Pdf();
    // The first page after the contents that shows a heading, 1-based.
    const auto headingPage = [&](std::u16string_view text) {
        for (std::size_t i = 2; i < pdf.Pages().size(); ++i)
            if (pdf.Pages()[i]->Content.find("(" + PdfEscape(text) + ") Tj") != std::string::npos)
                return static_cast<int>(i) + 1;
        return -1;
    };
    EXPECT_EQ(pageOf("Inhaltsverzeichnis"), 2) << outline;
    EXPECT_EQ(pageOf("01 Erdarbeiten"), headingPage(u"Erdarbeiten")) << outline;
    EXPECT_EQ(pageOf("02 Rohbau – Übersicht"), headingPage(u"Rohbau \u2013 \u00DCbersicht"))
        << outline;
    EXPECT_EQ(pageOf("02.01 Mauerwerk"), headingPage(u"Mauerwerk")) << outline;
    EXPECT_EQ(pageOf("02.02 Beton"), headingPage(u"Beton")) << outline;
    EXPECT_EQ(pageOf("Zusammenstellung"), headingPage(u"Zusammenstellung")) << outline;
    EXPECT_GT(pageOf("02.02 Beton"), pageOf("02.01 Mauerwerk"));
    // Nesting: the two sub-areas stand one level under their area, the top level is open
    // ("-" before an open entry with children).
    EXPECT_NE(outline.find("|\t\t\"02.01 Mauerwerk\""), std::string::npos) << outline;
    EXPECT_NE(outline.find("|\t\t\"02.02 Beton\""), std::string::npos) << outline;
    EXPECT_NE(outline.find("-\t\"02 Rohbau"), std::string::npos) << outline;
    EXPECT_NE(outline.find("|\t\"01 Erdarbeiten\""), std::string::npos) << outline;
    std::string check;
    EXPECT_EQ(RunTool("qpdf --check '" + path.string() + "' 2>&1", &check), 0) << check;
}

TEST_F(LongBillTest, ABrowserViewerReadsTheSameOutline) {
    const fs::path js = fs::path(VARNET_FIXTURE_DIR).parent_path() / "js";
    if (!HaveTool("node") || !fs::exists(js / "node_modules" / "pdfjs-dist"))
        GTEST_SKIP() << "node with pdfjs-dist in tests/js is needed";
    FillLongBill(doc);
    Run();
    const fs::path path = Save("pdfjs.pdf");
    std::string shown;
    ASSERT_EQ(RunTool("node '" + (js / "pdfjs_outline.mjs").string() + "' '" + path.string() + "'",
                      &shown),
              0)
        << shown;
    std::string expected;
    for (const TPdfOutlineEntry& e : report->Pdf().Outline)
        expected += std::string(2 * static_cast<std::size_t>(e.Level), ' ') + ToUtf8(e.Title) +
                    " -> page " + std::to_string(e.Page + 1) + "\n";
    EXPECT_EQ(shown, expected);
    EXPECT_NE(shown.find("  02.01 Mauerwerk -> page "), std::string::npos) << shown;
}

TEST_F(LongBillTest, TheContentsListTheStartPagesAndThePageCountStaysRight) {
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext fehlt";
    FillLongBill(doc);
    Run(true);
    const int pages = report->Pdf().PageCount();
    ASSERT_GT(pages, TReport::kContentsFromPages);
    const fs::path path = Save("inhalt.pdf");
    const std::vector<std::string> text = PageTexts(path, pages);
    // The cover stands alone on the first page, the contents follow.
    EXPECT_NE(text[0].find("Leistungsverzeichnis"), std::string::npos);
    EXPECT_EQ(text[0].find("Erdarbeiten"), std::string::npos);
    ASSERT_NE(text[1].find("Inhaltsverzeichnis"), std::string::npos);
    struct TEntry {
        std::string OZ, Title;
    } entries[] = {{"01", "Erdarbeiten"},
                   {"02", "Rohbau – Übersicht"},
                   {"02.01", "Mauerwerk"},
                   {"02.02", "Beton"},
                   {"", "Zusammenstellung"}};
    for (const auto& e : entries) {
        const std::regex row(e.OZ + "\\s+" + e.Title + "\\s+([0-9]+)\\s*\n");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text[1], m, row)) << e.Title << "\n" << text[1];
        const int page = std::stoi(m[1]);
        ASSERT_GE(page, 3);
        ASSERT_LE(page, pages);
        // The heading stands on that page, and not yet on the page before it.
        const std::string& on = text[static_cast<std::size_t>(page - 1)];
        const std::string heading = e.OZ.empty() ? e.Title : e.OZ + " " + e.Title;
        EXPECT_NE(std::regex_search(on, std::regex(e.OZ + "\\s+" + e.Title)), false)
            << heading << " on page " << page;
        const std::string& before = text[static_cast<std::size_t>(page - 2)];
        EXPECT_FALSE(
            std::regex_search(before, std::regex("\n\\s*" + e.OZ + "\\s+" + e.Title + "\\s*\n")))
            << heading << " already on page " << page - 1;
    }
    // Numbering over all pages, the contents' included.
    const std::string last = "Seite " + std::to_string(pages) + " von " + std::to_string(pages);
    EXPECT_NE(text.back().find(last), std::string::npos);
    EXPECT_NE(text[1].find("Seite 2 von " + std::to_string(pages)), std::string::npos);
    // Form fields stand on the pages of their lines: the first position's unit price lies on
    // the page that shows the position.
    const TPdfDocument& pdf = report->Pdf();
    const auto first = std::find_if(pdf.Fields().begin(), pdf.Fields().end(),
                                    [](const auto& f) { return f->PositionOZ == u"01.1010"; });
    ASSERT_NE(first, pdf.Fields().end());
    EXPECT_EQ((*first)->Page, PageShowing(pdf, u"01.1010"));
}

// A bill of many items is laid out once and the contents' pages put in after the cover; a
// layout that reserves them from the start is the oracle: the same pages, fields and
// bookmarks. A bill of fewer items, or one of many that turns out short, is decided by its
// layout without contents as before.
TEST_F(LongBillTest, ContentsPutInAfterwardsGiveTheLayoutThatReservesThem) {
    const struct {
        int textLines, extraAreas, shortPositions;
        bool manyItems, longLayout; // the two guesses that pick the way
        std::int32_t contentsPages;
    } cases[] = {
        {2, 0, 0, false, false, 1},  // few items, near the threshold
        {10, 0, 0, false, true, 1},  // few items, long
        {10, 90, 0, true, true, 3},  // many items, long: the contents are put in
        {0, 0, 150, true, false, 1}, // many items, yet near the threshold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.textLines << " lines, " << c.extraAreas << " areas, "
                                        << c.shortPositions << " short positions");
        TGaebDoc bill;
        FillLongBill(bill, c.textLines, c.extraAreas, c.shortPositions);
        const auto items = static_cast<std::size_t>(4 + 110 + 2 * c.extraAreas + c.shortPositions);
        EXPECT_EQ(items >= TReport::kLikelyLongItems, c.manyItems);
        TReport single(bill, u"lang.x83", true);
        single.SetFooterDate(u"01.02.2026");
        single.DrawAll();
        const TPdfDocument& once = single.Pdf();
        ASSERT_EQ(PageShowing(once, TReport::kContentsTitle), 1);
        const std::int32_t reserved = single.ContentsPageCount();
        EXPECT_EQ(reserved, c.contentsPages);
        EXPECT_EQ(once.PageCount() - reserved >
                      TReport::kContentsFromPages + TReport::kSurelyLongMargin,
                  c.longLayout)
            << once.PageCount() << " pages";

        TReport oracle(bill, u"lang.x83", true);
        oracle.SetFooterDate(u"01.02.2026");
        oracle.DrawPages(reserved, true);
        oracle.DrawContents();
        oracle.Layout().WriteOutline();
        oracle.Layout().DrawFooters();
        const TPdfDocument& reserving = oracle.Pdf();

        ASSERT_EQ(once.PageCount(), reserving.PageCount());
        for (std::int32_t p = 0; p < once.PageCount(); ++p)
            EXPECT_EQ(once.Pages()[static_cast<std::size_t>(p)]->Content,
                      reserving.Pages()[static_cast<std::size_t>(p)]->Content)
                << "page " << p + 1;
        ASSERT_EQ(once.Fields().size(), reserving.Fields().size());
        for (std::size_t f = 0; f < once.Fields().size(); ++f) {
            EXPECT_EQ(once.Fields()[f]->Name, reserving.Fields()[f]->Name);
            EXPECT_EQ(once.Fields()[f]->Page, reserving.Fields()[f]->Page) << "field " << f;
        }
        ASSERT_EQ(once.Outline.size(), reserving.Outline.size());
        for (std::size_t o = 0; o < once.Outline.size(); ++o) {
            EXPECT_EQ(once.Outline[o].Title, reserving.Outline[o].Title);
            EXPECT_EQ(once.Outline[o].Page, reserving.Outline[o].Page) << "bookmark " << o;
            EXPECT_EQ(once.Outline[o].Y, reserving.Outline[o].Y) << "bookmark " << o;
        }
    }
}

// A long form gets its contents, near the threshold from a second layout; the bill it carries
// stays either way, a large one compressed beside the drawing.
TEST_F(LongBillTest, ALongFormKeepsTheBillItCarries) {
    FillLongBill(doc);
    std::string large = "<GAEB>";
    while (large.size() < 400 * 1024)
        large += "<Item><Qty>" + std::to_string(large.size()) + "</Qty></Item>";
    large += "</GAEB>";
    for (const std::string& text : {std::string("<GAEB/>"), large}) {
        SCOPED_TRACE(text.size());
        const std::vector<std::uint8_t> bill(text.begin(), text.end());
        report = std::make_unique<TReport>(doc, u"lang.x83", true);
        report->EmbedSource(bill);
        report->DrawAll();
        ASSERT_GT(PageShowing(report->Pdf(), TReport::kContentsTitle), 0);
        ASSERT_TRUE(report->Pdf().EmbeddedFile.has_value());
        EXPECT_EQ(report->Pdf().EmbeddedFile->Size, bill.size());
        if (!HaveTool("qpdf")) GTEST_SKIP() << "qpdf fehlt";
        const fs::path pdf = Save("formular.pdf");
        std::string listed;
        EXPECT_EQ(RunTool("qpdf --list-attachments '" + pdf.string() + "' 2>&1", &listed), 0);
        EXPECT_NE(listed.find("lang.x83"), std::string::npos) << listed;
        std::string shown;
        EXPECT_EQ(RunTool("qpdf --show-attachment=lang.x83 '" + pdf.string() + "'", &shown), 0);
        EXPECT_TRUE(shown == text) << shown.size() << " bytes shown";
    }
}

// The second layout keeps the threads the caller granted: a batch that gives each bill one
// core is not oversubscribed by the bills laid out twice.
TEST_F(LongBillTest, ASecondLayoutKeepsTheThreadsGranted) {
    FillLongBill(doc);
    report = std::make_unique<TReport>(doc, u"lang.x83", false);
    report->SetHelperThreads(0);
    report->DrawAll();
    ASSERT_GT(PageShowing(report->Pdf(), TReport::kContentsTitle), 0);
    EXPECT_EQ(report->Pdf().HelperThreads, 0u);
}

TEST_F(LongBillTest, ThePricedSummaryAndTheListOfDifferingFiguresAreBookmarked) {
    TGaebItem& area = AddArea(nullptr, doc, u"01", u"Erdarbeiten");
    TGaebItem& p = AddPosition(area, u"01.10", u"Aushub", 12, u"m3");
    p.EP = 17.126;
    p.HasEP = true;
    p.GP = 205.52; // the file's figure is a cent off
    p.HasGP = true;
    Run();
    const TPdfDocument& pdf = report->Pdf();
    ASSERT_EQ(pdf.Outline.size(), 3u);
    EXPECT_EQ(pdf.Outline[1].Title, u"Zusammenstellung");
    EXPECT_EQ(pdf.Outline[2].Title, u"Rechenpr\u00FCfung");
    EXPECT_EQ(pdf.Outline[2].Level, 0);
    EXPECT_EQ(pdf.Outline[2].Page, PageShowing(pdf, u"Rechenpr\u00FCfung"));
}

TEST_F(LongBillTest, ShortBillsHaveNoContentsAndBillsWithoutAreasNoOutline) {
    TGaebItem& a = AddArea(nullptr, doc, u"01", u"Erdarbeiten");
    AddPosition(a, u"01.0010", u"Aushub", 1, u"m3");
    Run();
    EXPECT_EQ(PageShowing(report->Pdf(), TReport::kContentsTitle), -1);
    ASSERT_EQ(report->Pdf().Outline.size(), 2u); // the area and the summary
    EXPECT_EQ(report->Pdf().Outline[0].Title, u"01 Erdarbeiten");
    EXPECT_EQ(report->Pdf().Outline[1].Title, u"Zusammenstellung");

    // Positions alone, even many pages of them: no bookmarks, no contents.
    TGaebDoc flat;
    for (int i = 1; i <= 60; ++i)
        AddPosition(flat, FromAscii(std::to_string(i * 10)), u"Position", 1, u"St").Langtext =
            Paragraphs(12, u"Text ");
    TReport r(flat, u"flach.x83", false);
    r.DrawAll();
    EXPECT_GT(r.Pdf().PageCount(), TReport::kContentsFromPages);
    EXPECT_TRUE(r.Pdf().Outline.empty());
    EXPECT_EQ(PageShowing(r.Pdf(), TReport::kContentsTitle), -1);
    const auto bytes = r.Pdf().SaveToBytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("/Outlines"), std::string::npos);
}

} // namespace
} // namespace varnet
