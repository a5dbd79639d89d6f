// Tables in long texts as printed: columns where the markup or the content puts them, text
// wrapped inside its cell, rows whole on one page, grid lines where the markup draws borders.

#include "report/report.h"
#include "report_test_util.h"

#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/load_document.h"
#include "readers/xml_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

namespace varnet {
namespace {

using test::HaveTool;
using test::RunTool;

namespace fs = std::filesystem;

// A bill of one position whose long text is the given markup.
std::string BillWithText(const std::string& markup) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<GAEB xmlns="http://www.gaeb.de/GAEB_DA_XML/DA83/3.2"><Award><DP>83</DP><BoQ><BoQInfo>
<BoQBkdn><Type>BoQLevel</Type><Length>2</Length></BoQBkdn>
<BoQBkdn><Type>Item</Type><Length>4</Length></BoQBkdn></BoQInfo><BoQBody>
<BoQCtgy RNoPart="01"><LblTx>Planliste</LblTx><BoQBody><Itemlist>
<Item RNoPart="0010"><Qty>1</Qty><QU>psch</QU><Description><CompleteText><DetailTxt><Text>)" +
           markup + R"(</Text></DetailTxt><OutlineText><OutlTxt><TextOutlTxt>Pläne</TextOutlTxt>
</OutlTxt></OutlineText></CompleteText></Description></Item>
</Itemlist></BoQBody></BoQCtgy></BoQBody></BoQ></Award></GAEB>)";
}

// Every word pdftotext finds: its page and box.
struct TWord {
    std::string Text;
    int Page = 0;
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

class TableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveTool("pdftotext")) GTEST_SKIP() << "poppler-utils are needed";
    }

    // Converts the bill; returns the words and keeps the PDF's pages for content checks.
    std::vector<TWord> Print(const std::string& markup, const std::string& name) {
        const std::string xml = BillWithText(markup);
        TXmlLoader loader;
        doc = loader.LoadBytes(
            std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()), u"t.x83");
        return Words(name);
    }

    // Converts the loaded bill; returns the words and keeps the PDF's pages.
    std::vector<TWord> Words(const std::string& name) {
        report = std::make_unique<TReport>(*doc, u"t.x83", false);
        report->SetFooterDate(u"01.02.2026");
        report->DrawAll();
        const fs::path path = fs::path(::testing::TempDir()) / name;
        const auto bytes = report->Pdf().SaveToBytes();
        std::FILE* f = std::fopen(path.string().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        std::string html;
        EXPECT_EQ(RunTool("pdftotext -bbox '" + path.string() + "' -", &html), 0);
        std::vector<TWord> words;
        const std::regex word(
            R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
        int page = 0;
        std::size_t at = 0;
        for (;;) {
            const std::size_t nextPage = html.find("<page ", at);
            const std::size_t nextWord = html.find("<word ", at);
            if (nextWord == std::string::npos) break;
            if (nextPage < nextWord) {
                ++page;
                at = nextPage + 1;
                continue;
            }
            const std::size_t end = html.find('\n', nextWord);
            std::smatch m;
            const std::string line = html.substr(nextWord, end - nextWord);
            if (std::regex_search(line, m, word))
                words.push_back(TWord{m[5], page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]),
                                      std::stod(m[4])});
            at = end;
        }
        return words;
    }

    static const TWord& Find(const std::vector<TWord>& words, const std::string& text) {
        for (const TWord& w : words)
            if (w.Text == text) return w;
        static const TWord none{"<missing>", -1};
        ADD_FAILURE() << text << " not printed";
        return none;
    }

    // Rules of the grid on a page: those starting at the text column's left edge.
    int Rules(int page) const {
        const std::string& content = report->Pdf().Pages()[static_cast<std::size_t>(page)]->Content;
        int n = 0;
        for (std::size_t at = content.find("0.5 w 100 "); at != std::string::npos;
             at = content.find("0.5 w 100 ", at + 1))
            ++n;
        return n;
    }

    std::unique_ptr<TGaebDoc> doc;
    std::unique_ptr<TReport> report;
};

TEST_F(TableTest, GivenWidthsRuledCellsWrappedRowsWholeAcrossPages) {
    // 60 rows of three cells, 100, 300 and 100 pixels wide (75, 225 and 75 points), the
    // middle one long enough to take two lines: the table runs over two pages.
    std::string rows;
    for (int i = 1; i <= 60; ++i) {
        const std::string n = std::to_string(i);
        rows += "<tr><td style=\"border-style:solid;width:100;\"><p>A" + n +
                "</p></td><td style=\"border-style:solid;width:300;\"><p>Anfang" + n +
                " Refiner / Produktion / Endfertigung - Grundriss Teil I und Schnitte Ende" + n +
                "</p></td><td style=\"border-style:solid;width:100;\">C" + n + "</td></tr>";
    }
    const auto words = Print("<p>Vorher</p><table>" + rows + "</table><p>Nachher</p>", "t1.pdf");
    for (int i = 1; i <= 60; ++i) {
        const std::string n = std::to_string(i);
        const TWord &a = Find(words, "A" + n), &begin = Find(words, "Anfang" + n),
                    &end = Find(words, "Ende" + n), &c = Find(words, "C" + n);
        // Columns from the given widths, beside the text column's left edge at 100.
        EXPECT_NEAR(a.XMin, 103, 1) << n;
        EXPECT_NEAR(begin.XMin, 178, 1) << n;
        EXPECT_NEAR(c.XMin, 403, 1) << n;
        // The middle cell wraps inside its column, and its row stays on one page.
        EXPECT_GT(end.YMin, begin.YMin + 5) << n;
        EXPECT_LT(end.XMax, 400) << n;
        EXPECT_EQ(a.Page, end.Page) << n;
        EXPECT_EQ(a.Page, c.Page) << n;
        EXPECT_NEAR(a.YMin, c.YMin, 0.5) << n;
    }
    const int firstPage = Find(words, "A1").Page, lastPage = Find(words, "A60").Page;
    EXPECT_GT(lastPage, firstPage);
    EXPECT_LT(Find(words, "Vorher").YMin, Find(words, "A1").YMin);
    EXPECT_EQ(Find(words, "Nachher").Page, lastPage);
    // Every row is ruled: its top, its bottom and its left edge start at the column's edge.
    int rules = 0;
    for (int p = firstPage; p <= lastPage; ++p)
        rules += Rules(p - 1);
    EXPECT_EQ(rules, 60 * 3);
}

TEST_F(TableTest, WithoutWidthsColumnsFollowTheContentAndAreNotRuled) {
    struct TCase {
        std::string Markup;
        double SecondColumn; // where the second cell's text starts, at most
        bool Wraps;          // the long cell takes more than one line
    } cases[] = {
        // Narrow content: columns as wide as their text.
        {"<table><tr><td>Nr</td><td>Kurz</td></tr><tr><td>12</td><td>Lang genug</td></tr>"
         "</table>",
         130, false},
        // More than the column holds: the room is shared and the long cell wraps.
        {"<table><tr><td>Nr</td><td>Dieser Text ist viel zu lang fuer eine einzige Zeile in der "
         "Spalte, darum bricht "
         "er in seiner Zelle um und bleibt rechts vom ersten Feld Ende</td></tr></table>",
         140, true},
    };
    int k = 0;
    for (const TCase& c : cases) {
        const auto words = Print(c.Markup, "t2_" + std::to_string(k++) + ".pdf");
        const TWord& nr = Find(words, "Nr");
        EXPECT_NEAR(nr.XMin, 103, 1);
        const TWord& second = c.Wraps ? Find(words, "Dieser") : Find(words, "Kurz");
        EXPECT_GT(second.XMin, nr.XMax);
        EXPECT_LT(second.XMin, c.SecondColumn);
        if (c.Wraps) {
            const TWord& end = Find(words, "Ende");
            EXPECT_GT(end.YMin, second.YMin + 5);
            EXPECT_LT(end.XMax, 551);
        }
        EXPECT_EQ(Rules(nr.Page - 1), 0);
    }
}

// Some writers put a whole text into one cell: a row taller than a page breaks between its
// lines rather than run off the page, its cells still side by side.
TEST_F(TableTest, ARowTallerThanAPageGoesOnLineByLine) {
    std::string left, right;
    for (int i = 1; i <= 120; ++i) {
        left += "<p>L" + std::to_string(i) + "</p>";
        right += "<p>R" + std::to_string(i) + "</p>";
    }
    const auto words = Print("<table border=\"1\"><tr><td style=\"width:100;\">" + left +
                                 "</td><td>" + right + "</td></tr></table>",
                             "t3.pdf");
    for (int i = 1; i <= 120; ++i) {
        const TWord &l = Find(words, "L" + std::to_string(i)),
                    &r = Find(words, "R" + std::to_string(i));
        EXPECT_LT(l.YMax, 789.9) << i;
        EXPECT_EQ(l.Page, r.Page) << i;
        EXPECT_NEAR(l.YMin, r.YMin, 0.5) << i;
        EXPECT_NEAR(r.XMin, 178, 1) << i;
    }
    EXPECT_GT(Find(words, "L120").Page, Find(words, "L1").Page);
}

// An RTF long text of a GAEB 2000 bill: its tables print like those of XML texts, cell
// widths from the \cellx edges, the ruled table with its grid, the other without.
TEST_F(TableTest, RtfTablesPrintInColumns) {
    doc =
        LoadDocument(platform::FromPath(fs::path(VARNET_FIXTURE_DIR) / "p2000" / "rtf_table.p83"));
    const auto words = Words("rtf.pdf");
    for (const std::string n : {"1", "2"}) {
        const TWord &a = Find(words, "A" + n), &begin = Find(words, "Anfang" + n),
                    &c = Find(words, "C" + n);
        EXPECT_NEAR(a.XMin, 103, 1) << n;
        EXPECT_NEAR(begin.XMin, 178, 1) << n;
        EXPECT_NEAR(c.XMin, 403, 1) << n;
        EXPECT_NEAR(a.YMin, begin.YMin, 0.5) << n;
        EXPECT_NEAR(a.YMin, c.YMin, 0.5) << n;
    }
    // A paragraph inside a cell is a line of its own in that cell.
    const TWord &schnitt = Find(words, "Schnitt"), &begin = Find(words, "Anfang1");
    EXPECT_NEAR(schnitt.XMin, 178, 1);
    EXPECT_GT(schnitt.YMin, begin.YMin + 5);
    EXPECT_LT(Find(words, "Vorher").YMin, begin.YMin);
    EXPECT_LT(Find(words, "C2").YMin, Find(words, "Mitte").YMin);
    const TWord &nr = Find(words, "Nr"), &kurz = Find(words, "Kurz");
    EXPECT_NEAR(nr.XMin, 103, 1);
    EXPECT_NEAR(kurz.XMin, 203, 1);
    EXPECT_NEAR(nr.YMin, kurz.YMin, 0.5);
    EXPECT_LT(Find(words, "Mitte").YMin, nr.YMin);
    EXPECT_LT(nr.YMin, Find(words, "Nachher").YMin);
    // Two ruled rows of three cells; the table without borders adds no rules.
    EXPECT_EQ(Rules(nr.Page - 1), 2 * 3);
}

} // namespace
} // namespace varnet
