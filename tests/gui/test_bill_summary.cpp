// The window's summary text, amounts, proposed file names and dialog patterns.

#include "gui/bill_summary.h"
#include "gui/file_names.h"
#include "gui/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>

using namespace varnet;

namespace {
std::string Utf8(const std::u16string& s) {
    return QString::fromStdU16String(s).toStdString();
}

// A bill with its header filled in and no items. The tests add the positions they need, and dp is
// the exchange phase, which shows up in the "Format" line and decides whether a bill counts as a
// bid.
std::unique_ptr<TGaebDoc> Bill(const std::u16string& dp) {
    auto doc = std::make_unique<TGaebDoc>();
    doc->SourceFormat = u"GAEB 2000";
    doc->DP = dp;
    doc->PrjBez = u"Sporthalle";
    doc->PrjName = u"P-17";
    doc->LVName = u"LV 3";
    doc->LVBez = u"Dach";
    doc->Waehrung = u"EUR";
    return doc;
}
} // namespace

TEST(GuiBillSummary, PricedBillShowsTheNetTotal) {
    auto doc = Bill(u"84");
    // The references to items stay valid while more are added, because the lists hold pointers and
    // the items themselves do not move.
    auto& area = *doc->Items.emplace_back(std::make_unique<TGaebItem>(gkBereich));
    auto& inner = area.AddChild(gkBereich);
    auto& pos = inner.AddChild(gkPosition);
    pos.GP = 1234567.891;
    pos.HasGP = true;
    auto& excluded = inner.AddChild(gkPosition);
    // This position has no price and is excluded, yet the summary still counts it: two positions
    // in two areas, the inner area counted beside the outer one.
    excluded.Excluded = true;
    // A note is neither a position nor an area, so it must leave both counts alone.
    area.AddChild(gkHinweis);
    EXPECT_EQ(Utf8(BillSummary(*doc)),
              "Projekt: Sporthalle (P-17)\r\n"
              "LV: LV 3 – Dach\r\n"
              "Format: GAEB 2000, DA 84 – Angebotsabgabe\r\n"
              "2 Positionen in 2 Bereichen  ·  Gesamtsumme netto: 1.234.567,89 EUR "
              "(enthält Preise – ohne Eingabefelder)");
}

TEST(GuiBillSummary, UnpricedBillHasNoTotal) {
    auto doc = Bill(u"83");
    // Without a price the line ends after the counts, with no total and no remark on fields. The
    // words stay in the plural even for "1 Positionen".
    doc->Items.emplace_back(std::make_unique<TGaebItem>(gkPosition));
    EXPECT_EQ(Utf8(BillSummary(*doc)), "Projekt: Sporthalle (P-17)\r\n"
                                       "LV: LV 3 – Dach\r\n"
                                       "Format: GAEB 2000, DA 83 – Angebotsaufforderung\r\n"
                                       "1 Positionen in 0 Bereichen");
}

TEST(GuiBillSummary, PriceLabelFollowsThePrices) {
    struct Case {
        const char* name;
        double ep1, ep2; // NaN: no unit price
        const char* tail;
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    // The remark depends on the single prices, not on the total: "cancelling" and "all zero" both
    // add up to 0,00, but just the first contains prices. A price of zero still counts as given,
    // so a zero beside a missing price reads like zeros throughout.
    const Case cases[] = {
        {"all zero", 0, 0, "Gesamtsumme netto: 0,00 EUR (alle Preise 0,00 – ohne Eingabefelder)"},
        {"zero and missing", 0, none,
         "Gesamtsumme netto: 0,00 EUR (alle Preise 0,00 – ohne Eingabefelder)"},
        {"one priced", 0, 2.5, "Gesamtsumme netto: 5,00 EUR (enthält Preise – ohne Eingabefelder)"},
        // Totals that cancel out are still prices.
        {"cancelling", 1, -1, "Gesamtsumme netto: 0,00 EUR (enthält Preise – ohne Eingabefelder)"},
    };
    for (const Case& c : cases) {
        auto doc = Bill(u"84");
        for (double ep : {c.ep1, c.ep2}) {
            auto& pos = *doc->Items.emplace_back(std::make_unique<TGaebItem>(gkPosition));
            // With a quantity of 2 a unit price of 2,50 makes 5,00. GP is left unset, so the total
            // has to come from quantity times unit price.
            pos.Menge = 2;
            pos.HasMenge = true;
            // Leaves HasEP unset, which is how a missing unit price differs from one of 0,00.
            if (std::isnan(ep)) continue;
            pos.EP = ep;
            pos.HasEP = true;
        }
        const std::string s = Utf8(BillSummary(*doc));
        EXPECT_TRUE(s.ends_with(c.tail)) << c.name << ": " << s;
    }
}

TEST(GuiBillSummary, NoCurrencyLeavesNoDoubleSpace) {
    // The document has no currency, so a single blank has to stand between the amount and the
    // bracket.
    TGaebDoc doc;
    doc.Items.emplace_back(std::make_unique<TGaebItem>(gkPosition))->GP = 7;
    doc.Items.back()->HasGP = true;
    const std::string s = Utf8(BillSummary(doc));
    EXPECT_TRUE(s.ends_with("netto: 7,00 (enthält Preise – ohne Eingabefelder)")) << s;
}

TEST(GuiBillSummary, ProjectAndBillTexts) {
    struct Case {
        std::u16string bez, name, lvName, lvBez;
        const char* project;
        const char* bill;
    };
    // If both parts are given, the project puts its name in brackets and the bill joins its parts
    // with a dash. One part alone stands without either. With both missing the bill shows a lone
    // dash, while the project line just ends after its label.
    const Case cases[] = {
        {u"Halle", u"", u"01", u"Rohbau", "Projekt: Halle\r\n", "LV: 01 – Rohbau\r\n"},
        {u"", u"P-9", u"", u"", "Projekt: P-9\r\n", "LV: –\r\n"},
        {u"", u"", u"", u"Dach", "Projekt: \r\n", "LV: Dach\r\n"},
        {u"A", u"B", u"01", u"", "Projekt: A (B)\r\n", "LV: 01\r\n"},
    };
    for (const Case& c : cases) {
        TGaebDoc doc;
        doc.PrjBez = c.bez;
        doc.PrjName = c.name;
        doc.LVName = c.lvName;
        doc.LVBez = c.lvBez;
        const std::string s = Utf8(BillSummary(doc));
        EXPECT_TRUE(s.starts_with(std::string(c.project) + c.bill)) << s;
    }
}

TEST(GuiBillSummary, DeepTreesAreCounted) {
    TGaebDoc doc;
    TGaebItem* area = doc.Items.emplace_back(std::make_unique<TGaebItem>(gkBereich)).get();
    // Each new area goes into the one before, which makes a chain of 100000 below the first and
    // 100001 in total. A count that called itself once per level would need as many stack frames.
    for (int i = 0; i < 100000; ++i)
        area = &area->AddChild(gkBereich);
    area->AddChild(gkPosition);
    int positions = 0, areas = 0;
    CountItems(doc.Items, positions, areas);
    EXPECT_EQ(positions, 1);
    EXPECT_EQ(areas, 100001);
    // The tree's own destructor recurses; unlink it level by level.
    std::vector<std::unique_ptr<TGaebItem>> chain;
    // Takes the one child out of each level and goes on with that child's own list. The list
    // pointer stays valid when chain grows, because it points into the item on the heap and not
    // into the vector.
    for (auto* list = &doc.Items; !list->empty();) {
        chain.push_back(std::move(list->front()));
        list = &chain.back()->Children;
    }
    // By now each item's list holds at most an emptied pointer, so destroying one does not reach
    // the next and the stack stays flat.
    while (!chain.empty())
        chain.pop_back();
}

// Only a bid whose positions carry no text at all wants its tender's texts.
TEST(GuiBillSummary, BidWithoutTexts) {
    struct TCase {
        const char* Name;
        std::u16string DP;
        std::u16string Kurztext;
        std::u16string Langtext;
        bool Position;
        bool Want;
    };
    // The phase is compared without its surrounding blanks, and a text of blanks counts as none. A
    // bill without positions gives false, although no position text exists there either.
    const TCase cases[] = {
        {"prices only", u"84", u"", u"", true, true},
        {"blank texts", u" 84 ", u"  ", u" ", true, true},
        {"short text", u"84", u"Aushub", u"", true, false},
        {"long text", u"84", u"", u"Aushub lagern", true, false},
        {"a tender", u"83", u"", u"", true, false},
        {"no positions", u"84", u"", u"", false, false},
    };
    for (const TCase& c : cases) {
        auto doc = Bill(c.DP);
        auto& area = *doc->Items.emplace_back(std::make_unique<TGaebItem>(gkBereich));
        area.Kurztext = u"Erdarbeiten"; // an area's title is no position text
        // The area's title and this note stand in each case, so the cases that expect true also
        // prove that neither passes for a position's text.
        auto& note = area.AddChild(gkHinweis);
        note.Kurztext = u"Hinweis";
        if (c.Position) {
            auto& pos = area.AddChild(gkPosition);
            pos.Kurztext = c.Kurztext;
            // An empty long text adds no paragraph at all, while the blank one adds a paragraph
            // with a run of one blank. The two ways of having no text are thus both covered.
            if (!c.Langtext.empty()) {
                TRichPara para;
                para.Runs.push_back(MakeRun(c.Langtext, TRunStyle{}));
                pos.Langtext.push_back(para);
            }
        }
        EXPECT_EQ(IsBidWithoutTexts(*doc), c.Want) << c.Name;
    }
}

TEST(GuiFormatAmount, GermanGrouping) {
    struct Case {
        double value;
        const char* text;
    };
    // Amounts are rounded to two places before the sign is set, so -0.004 gives "0,00" and not
    // "-0,00". Rounding can also add a digit and with it a group: 999.995 becomes "1.000,00". NaN
    // is shown as zero.
    const Case cases[] = {
        {0, "0,00"},
        {0.004, "0,00"},
        {-0.004, "0,00"},
        {0.5, "0,50"},
        {999.995, "1.000,00"}, // 999.995 is stored just above the half
        {1000, "1.000,00"},
        {-1234.5, "-1.234,50"},
        {1234567.891, "1.234.567,89"},
        {123456789012.0, "123.456.789.012,00"},
        {std::numeric_limits<double>::quiet_NaN(), "0,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(FormatAmount(c.value)), c.text) << c.value;
}

TEST(GuiFileNames, PdfTargetAndParts) {
    struct Case {
        const char *name, *target, *path, *dir, *file;
    };
    // The path keeps its closing slash and the folder drops it, except for the root, where both
    // are "/". A dot in a folder's name is no extension, so /a.b/lv gets ".pdf" added. A source
    // ending in .PDF gets a second ending, so that the target does not fall on the source where
    // case is ignored.
    const Case cases[] = {
        {"/home/a/lv.x83", "/home/a/lv.pdf", "/home/a/", "/home/a", "lv.x83"},
        {"lv.P83", "lv.pdf", "", "", "lv.P83"},
        {"/a.b/lv", "/a.b/lv.pdf", "/a.b/", "/a.b", "lv"},
        {"/x/lv.final.x86", "/x/lv.final.pdf", "/x/", "/x", "lv.final.x86"},
        {"/x/doc.PDF", "/x/doc.PDF.pdf", "/x/", "/x", "doc.PDF"},
        {"/lv.x83", "/lv.pdf", "/", "/", "lv.x83"},
        {"/x/.lv", "/x/.lv.pdf", "/x/", "/x", ".lv"}, // a leading dot starts no extension
    };
    for (const Case& c : cases) {
        const QString n = QString::fromUtf8(c.name);
        EXPECT_EQ(PdfTargetFor(n).toStdString(), c.target);
        EXPECT_EQ(ExtractFilePath(n).toStdString(), c.path);
        EXPECT_EQ(ExtractFileDir(n).toStdString(), c.dir);
        EXPECT_EQ(ExtractFileName(n).toStdString(), c.file);
    }
    // The dot belongs to the folder, so the file itself has no extension.
    EXPECT_FALSE(HasExtension(QStringLiteral("/a.b/ausgabe")));
    EXPECT_TRUE(HasExtension(QStringLiteral("/a/ausgabe.pdf")));
}

TEST(GuiFileNames, GaebPatterns) {
    const QString f = GaebFileFilter();
    const QStringList patterns = f.split(u';');
    // 26 patterns: 24 numbered ones in groups of six, 81 to 86, followed by xml and gaeb. Index 6
    // therefore opens the second group and index 23 closes the last.
    ASSERT_EQ(patterns.size(), 26);
    EXPECT_EQ(patterns.front().toStdString(), "*.p81");
    EXPECT_EQ(patterns[6].toStdString(), "*.x81");
    EXPECT_EQ(patterns[23].toStdString(), "*.b86");
    EXPECT_TRUE(f.endsWith(QStringLiteral("*.b86;*.xml;*.gaeb")));
}

TEST(GuiFileNames, QtNameFiltersKeepBothCases) {
    // The input alternates caption and pattern list, separated by "|", so four parts make two
    // filters. Each pattern is given in both cases for systems that tell them apart. "*.*" turns
    // into "*", because a name without a dot would otherwise not match.
    const QStringList filters =
        QtNameFilters(QStringLiteral("GAEB (P8x)|*.p81;*.x83|Alle Dateien|*.*"));
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0].toStdString(), "GAEB (P8x) (*.p81 *.P81 *.x83 *.X83)");
    EXPECT_EQ(filters[1].toStdString(), "Alle Dateien (*)");
}
