// The money of every real bill below $VARNET_CORPUS: where a file stores totals, the computed
// ones agree to the cent; the GAEB 2000 and XML twins of one bill give the same marks and sums.

#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/load_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace varnet {
namespace {

namespace fs = std::filesystem;

// Checks the money of real bills in two ways. The first test walks the corpus, loads the XML and
// GAEB 2000 files and compares the totals stored in them with the computed ones; a fixed set of
// files must show no difference at all. The second loads pairs of files that hold one bill in both
// formats, flattens the two item trees and compares them entry by entry. Both skip when the corpus
// variable is unset or empty, which the helper here turns into a null pointer.
const char* CorpusDir() {
    const char* dir = std::getenv("VARNET_CORPUS");
    return (dir && *dir) ? dir : nullptr;
}

std::unique_ptr<TGaebDoc> Load(const fs::path& p) {
    return LoadDocument(platform::FromPath(p));
}

// Gives one line per difference, for use as a failure message; an empty list gives an empty
// string.
std::string Describe(const std::vector<TAmountCheck>& checks) {
    std::string s;
    for (const auto& c : checks)
        s += ToUtf8(c.Where) + " " + ToUtf8(c.What) + ": file " + std::to_string(c.Stored) +
             ", computed " + std::to_string(c.Computed) + "\n";
    return s;
}

TEST(MoneyCorpus, StoredTotalsAgreeWithTheComputedOnes) {
    const char* dir = CorpusDir();
    if (!dir) GTEST_SKIP() << "VARNET_CORPUS not set";
    // The official test files and the exports of real programs: every stored figure agrees.
    const std::set<std::string> exact = {
        "Musterdatei_3.1_2008-001.X86",
        "Musterdatei_2004-003.X86",
        "BVBS_Pruefdatei GAEB DA XML 3.3 - Bauausfuehrung - V 11 06 2021.x84",
        "Pruefdatei GAEB DA XML 3.3 - Bauausfuehrung - V 04 04 2024.x83",
        "GAEBXML_DE.X86",
        "GAEB2000_DE.P86",
    };
    int withTotals = 0;
    std::set<std::string> seen;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string ext = e.path().extension().string();
        // The length is tested before ext[2] is read, so files with short or no extensions drop
        // out here.
        if (!e.is_regular_file() || ext.size() != 4 || ext[2] != '8') continue;
        const char kind = static_cast<char>(ext[1] | 0x20);
        // GAEB 90 files (d) are left out of this comparison.
        if (kind != 'x' && kind != 'p') continue;
        SCOPED_TRACE(e.path().filename().string());
        const auto doc = Load(e.path());
        const auto checks = CheckStoredTotals(*doc);
        const std::string name = e.path().filename().string();
        if (exact.count(name)) {
            seen.insert(name);
            // The text after << is evaluated only when the expectation fails, so Describe costs
            // nothing for a bill that agrees.
            EXPECT_TRUE(checks.empty()) << Describe(checks);
        }
        const TStoredTotals& st = doc->StoredTotals;
        // A bill without a stored net total ends here, after the check of the exact set, so
        // withTotals counts just the files whose net was compared.
        if (!st.Total) continue;
        ++withTotals;
        EXPECT_FALSE(DiffersByCents(*st.Total, doc->Total()))
            << "net: file " << *st.Total << ", computed " << doc->Total();
        // The gross is compared only if the file gave a rate; otherwise it would rest on the
        // default rate the document starts with.
        if (st.TotalGross && doc->HasVatRate)
            EXPECT_FALSE(DiffersByCents(*st.TotalGross, doc->TotalGross()))
                << "gross: file " << *st.TotalGross << ", computed " << doc->TotalGross();
    }
    // Only names out of exact enter seen, so the sets differ only if one was not found. A file
    // present in two folders counts once.
    EXPECT_EQ(seen, exact) << "an official test file is missing from the corpus";
    // Keeps the test from passing when no bill in the corpus had a total to compare.
    EXPECT_GT(withTotals, 0);
}

// Lists parents before their children in bill order, so the same index means the same place in
// both twins. Notes are left out, but their children are still visited. The pointers are borrowed:
// the document must outlive the list.
void Flatten(const std::vector<std::unique_ptr<TGaebItem>>& list,
             std::vector<const TGaebItem*>& out) {
    for (const auto& item : list) {
        if (item->Kind != gkHinweis) out.push_back(item.get());
        Flatten(item->Children, out);
    }
}

TEST(MoneyCorpus, TwinsGiveTheSameMarksAndTotals) {
    const char* dir = CorpusDir();
    if (!dir) GTEST_SKIP() << "VARNET_CORPUS not set";
    const std::pair<const char*, const char*> twins[] = {
        {"MartinDemberger__GaebToolboxVersionDiff/aus-dem-handbuch_gaeb2000.p83",
         "MartinDemberger__GaebToolboxVersionDiff/aus-dem-handbuch_gaebxml31.x83"},
        {"Dangl-IT__Dangl.AVA.Examples/GAEB2000_DE.P86",
         "Dangl-IT__Dangl.AVA.Examples/GAEBXML_DE.X86"},
        {"Dangl-IT__Dangl.AVA.Examples/gaeb2000.p83", "Dangl-IT__Dangl.AVA.Examples/gaebxml.x83"},
        {"ddrews-de__gaeb-converter/LV_Los01.P83", "ddrews-de__gaeb-converter/LV_Los01.X83"},
        {"ddrews-de__gaeb-converter/1561 - 02_ROHBAUARBEITEN.P83",
         "ddrews-de__gaeb-converter/1561 - 02_ROHBAUARBEITEN.X83"},
    };
    for (const auto& [p2000, xml] : twins) {
        SCOPED_TRACE(p2000);
        const auto a = Load(fs::path(dir) / p2000);
        const auto b = Load(fs::path(dir) / xml);
        std::vector<const TGaebItem*> ia, ib;
        Flatten(a->Items, ia);
        Flatten(b->Items, ib);
        // The loop indexes both lists with one counter, so unequal lengths must stop here. ASSERT
        // leaves the whole test, and the remaining pairs are then not compared.
        ASSERT_EQ(ia.size(), ib.size());
        for (std::size_t i = 0; i < ia.size(); ++i) {
            const TGaebItem& x = *ia[i];
            const TGaebItem& y = *ib[i];
            SCOPED_TRACE(ToUtf8(y.OZ));
            EXPECT_EQ(ToUtf8(x.OZ), ToUtf8(y.OZ));
            EXPECT_EQ(ToUtf8(x.PosLabel), ToUtf8(y.PosLabel));
            EXPECT_EQ(x.Excluded, y.Excluded);
            EXPECT_EQ(x.QtyByBidder, y.QtyByBidder);
            EXPECT_EQ(x.NotApplicable, y.NotApplicable);
            EXPECT_EQ(ToUtf8(x.Bedarf), ToUtf8(y.Bedarf));
            // Both sides are computed values, and EXPECT_DOUBLE_EQ allows only a few units in the
            // last place, far less than a cent. For areas this compares their sums too.
            EXPECT_DOUBLE_EQ(x.Total(), y.Total());
        }
        EXPECT_DOUBLE_EQ(a->Total(), b->Total());
        // One twin may state the rate where the other does not (LV_Los01): compare when both do.
        if (a->HasVatRate && b->HasVatRate) EXPECT_DOUBLE_EQ(a->UStSatz, b->UStSatz);
    }
}

} // namespace
} // namespace varnet
