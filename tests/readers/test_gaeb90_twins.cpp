// The same bill in GAEB 90, GAEB 2000 and GAEB DA XML (files of $VARNET_CORPUS) gives the
// same areas, OZs, short texts, quantities, units, position kinds, prices, totals and long
// texts. Where a twin differs for a reason outside the GAEB 90 reader, the difference is
// named beside the comparison.

#include "model/model_text.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/gaeb90_bill.h"
#include "readers/load_document.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace varnet {
namespace {

std::filesystem::path FindInCorpus(const std::string& name) {
    const char* dir = std::getenv("VARNET_CORPUS");
    if (!dir || !*dir) return {};
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() == name) return e.path();
    return {};
}

std::string Amount(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    return std::string(buf, r.ptr);
}

// Texts compared without any whitespace: the formats wrap lines in different places.
std::string NoBlanks(std::u16string_view s) {
    std::u16string r;
    for (char16_t c : s)
        if (c > u' ' && c != 0xA0) r += c;
    return ToUtf8(r);
}

std::string LongText(const TGaebItem& item) {
    std::u16string all;
    for (const auto& p : item.Langtext)
        all += ParaText(p);
    return NoBlanks(all);
}

struct TRow {
    std::string Kind, OZ, Kurztext, Menge, ME, Kinds, EP, Total, Langtext;
    std::string References, SubDescriptions, StoredTotal;
    bool operator==(const TRow&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TRow& r) {
    return os << "\n  " << r.Kind << " " << r.OZ << " [" << r.Kurztext << "] qty " << r.Menge << " "
              << r.ME << " kinds " << r.Kinds << " EP " << r.EP << " total " << r.Total << " text ["
              << r.Langtext << "] refs " << r.References << " subs [" << r.SubDescriptions
              << "] stored " << r.StoredTotal;
}

void Rows(const std::vector<std::unique_ptr<TGaebItem>>& items, std::vector<TRow>& out) {
    for (const auto& i : items) {
        TRow r;
        r.OZ = ToUtf8(i->OZ);
        r.Kurztext = NoBlanks(i->Kurztext);
        r.References = ToUtf8(i->RefOZ + u"|" + i->RefPerformanceNo + u"|" + i->PerformanceNo) +
                       (i->QtyByBidder ? "|qty by bidder" : "");
        for (const auto& sub : i->SubDescriptions) {
            std::u16string text;
            for (const auto& p : sub.Langtext)
                text += ParaText(p);
            r.SubDescriptions +=
                ToUtf8(sub.Number) + ":" + NoBlanks(sub.Kurztext) + "/" + NoBlanks(text) + ";";
        }
        if (i->StoredTotals.Total) r.StoredTotal = Amount(*i->StoredTotals.Total);
        if (i->Kind == gkBereich) {
            r.Kind = "area";
            r.Total = Amount(i->Total());
        } else if (i->Kind == gkPosition) {
            r.Kind = "position";
            r.Menge = i->HasMenge ? Amount(i->Menge) : "-";
            r.ME = ToUtf8(i->ME);
            r.Kinds = ToUtf8(i->Bedarf + u"|" + i->PosLabel) + (i->Excluded ? "|excluded" : "");
            r.EP = i->HasEP ? Amount(i->EP) : "-";
            double v = 0;
            r.Total = i->PosTotal(v) ? Amount(v) : "-";
            r.Langtext = LongText(*i);
        } else {
            // A note's short text may stand as the first line of its long text.
            r.Kind = "note";
            r.Kurztext.clear();
            r.Langtext = NoBlanks(i->Kurztext) + LongText(*i);
        }
        out.push_back(r);
        Rows(i->Children, out);
    }
}

struct TTwins {
    std::unique_ptr<TGaebDoc> Gaeb90, Gaeb2000, Xml;
};

bool LoadTwins(const char* d8x, const char* p8x, const char* x8x, TTwins& t) {
    const auto a = FindInCorpus(d8x), b = FindInCorpus(p8x), c = FindInCorpus(x8x);
    if (a.empty() || b.empty() || c.empty()) return false;
    t.Gaeb90 = LoadDocument(platform::FromPath(a));
    t.Gaeb2000 = LoadDocument(platform::FromPath(b));
    t.Xml = LoadDocument(platform::FromPath(c));
    return true;
}

// Real files read without a single tolerated fault.
std::string ProblemsOf(const TGaebDoc& doc) {
    std::string all;
    if (const auto* bill = dynamic_cast<const TGaeb90Bill*>(doc.SourceTree.get()))
        for (const auto& p : bill->Problems)
            all += ToUtf8(p.Text) + "\n";
    return all;
}

std::vector<TRow> RowsOf(const TGaebDoc& doc) {
    std::vector<TRow> rows;
    Rows(doc.Items, rows);
    return rows;
}

void Adjust(std::vector<TRow>& rows, const std::function<void(TRow&)>& change) {
    for (auto& r : rows)
        change(r);
}

TEST(Gaeb90Twins, HandbookBillInThreeFormats) {
    TTwins t;
    if (!std::getenv("VARNET_CORPUS")) GTEST_SKIP() << "VARNET_CORPUS not set";
    if (!LoadTwins("aus-dem-handbuch_gaeb90.d83", "aus-dem-handbuch_gaeb2000.p83",
                   "aus-dem-handbuch_gaebxml31.x83", t))
        GTEST_SKIP() << "handbook bill not in the corpus";
    EXPECT_EQ(ProblemsOf(*t.Gaeb90), "");
    const auto d83 = RowsOf(*t.Gaeb90);
    ASSERT_EQ(d83.size(), 33u); // 5 areas, 26 positions, a note, a performance description
    EXPECT_EQ(Amount(t.Gaeb90->Total()), Amount(t.Xml->Total()));
    // Repeat positions, sub-descriptions and the performance description with the positions
    // carried out by it are there to compare (the note has no OZ).
    std::vector<std::string> linked;
    for (const auto& r : d83)
        if (r.References != "||" || !r.SubDescriptions.empty())
            linked.push_back(
                r.OZ + " " + r.References +
                (r.SubDescriptions.empty() ? "" : " " + r.SubDescriptions.substr(0, 2)));
    const std::vector<std::string> wantLinked = {
        "01.01.0009 01.01.0008||", "01.01.0010 01.01.0008||",
        "01.02.0002 01.02.0001||", "01.02.0003 01.02.0001||",
        "01.02.0006 01.02.0005||", "01.02.0007 01.02.0005||",
        "01.03.0001 || 1:",        " ||1",
        "01.04.0001 |1|",          "01.04.0002 |1|",
        "01.04.0003 |1|"};
    EXPECT_EQ(linked, wantLinked);
    EXPECT_EQ(d83, RowsOf(*t.Gaeb2000));
    auto x83 = RowsOf(*t.Xml);
    // The XML file itself holds an empty "DetailTxt" for 01.04.0001; the GAEB 90 and GAEB 2000
    // files have its text.
    Adjust(x83, [&](TRow& r) {
        if (r.OZ != "01.04.0001" || !r.Langtext.empty()) return;
        for (const auto& d : d83)
            if (d.OZ == r.OZ) r.Langtext = d.Langtext;
    });
    EXPECT_EQ(d83, x83);
}

TEST(Gaeb90Twins, PricedAwardInThreeFormats) {
    TTwins t;
    if (!std::getenv("VARNET_CORPUS")) GTEST_SKIP() << "VARNET_CORPUS not set";
    if (!LoadTwins("GAEB90_DE.D86", "GAEB2000_DE.P86", "GAEBXML_DE.X86", t))
        GTEST_SKIP() << "priced award not in the corpus";
    EXPECT_EQ(ProblemsOf(*t.Gaeb90), "");
    const auto d86 = RowsOf(*t.Gaeb90);
    ASSERT_EQ(d86.size(), 11u); // 1 note, 4 areas, 6 positions
    EXPECT_EQ(Amount(t.Gaeb90->Total()), "57550.000");
    EXPECT_EQ(Amount(t.Gaeb90->Total()), Amount(t.Gaeb2000->Total()));
    EXPECT_EQ(Amount(t.Gaeb90->Total()), Amount(t.Xml->Total()));
    // Net, rate and gross as the files state them, and in agreement with the computed ones.
    auto stored = [](const TGaebDoc& doc) {
        const TStoredTotals& st = doc.StoredTotals;
        auto one = [](const std::optional<double>& v) { return v ? Amount(*v) : "-"; };
        return one(st.Total) + " " + one(st.VatPercent) + " " + one(st.TotalGross) +
               (doc.HasVatRate ? " rate read" : "");
    };
    EXPECT_EQ(stored(*t.Gaeb90), "57550.000 19.000 68484.500 rate read");
    EXPECT_EQ(stored(*t.Gaeb90), stored(*t.Gaeb2000));
    EXPECT_TRUE(CheckStoredTotals(*t.Gaeb90).empty());

    // The D86 writes the remark's short text as its first long-text line; the GAEB 2000
    // twin keeps them apart. Both print the same words.
    EXPECT_EQ(d86, RowsOf(*t.Gaeb2000));

    // The XML file's unit "Psch." has five characters, where the GAEB 90 unit field holds
    // four.
    auto x86 = RowsOf(*t.Xml);
    Adjust(x86, [&](TRow& r) {
        if (r.ME == "Psch.") r.ME = "Psch";
    });
    EXPECT_EQ(d86, x86);
}

} // namespace
} // namespace varnet
