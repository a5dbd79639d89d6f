// Every file below $VARNET_CORPUS through the loading entry: GAEB 2000 and GAEB DA XML load
// with the counts counted in the known bills themselves.

#include "model/errors.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/load_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

namespace varnet {
namespace {

// Walks the corpus directory recursively, loads each regular file whose extension marks it as a
// bill, and checks that the format the loader reports fits that extension. Bills found by name in
// a table must also match in item counts, source format and DP; the others only have to load. The
// counts come from a recursive walk over the item tree that adds into one counter struct. A file
// that fails to load is recorded and the walk goes on, and without the environment variable the
// test is skipped.
struct TCorpusCounts {
    int Areas = 0;
    int Positions = 0;
    int Notes = 0;
    bool operator==(const TCorpusCounts&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the struct. Without it a failed EXPECT_EQ would print the counts as raw bytes.
std::ostream& operator<<(std::ostream& os, const TCorpusCounts& c) {
    return os << c.Areas << " areas, " << c.Positions << " positions, " << c.Notes << " notes";
}

// Adds to c without resetting it, so the caller hands in a fresh struct. The children of every
// item are visited whatever its kind: an area holding two positions and a note adds 1, 2 and 1.
void CountItems(const std::vector<std::unique_ptr<TGaebItem>>& items, TCorpusCounts& c) {
    for (const auto& i : items) {
        if (i->Kind == gkBereich) ++c.Areas;
        if (i->Kind == gkPosition) ++c.Positions;
        if (i->Kind == gkHinweis) ++c.Notes;
        CountItems(i->Children, c);
    }
}

struct TKnownBill {
    const char16_t* SourceFormat;
    const char16_t* DP;
    TCorpusCounts Counts;
};

// The GAEB exchange extension: P8x GAEB 2000, X8x XML, D8x GAEB 90; nothing else is a bill.
char KindByExtension(const std::filesystem::path& p) {
    // extension() keeps the dot, so ".X83" has four characters: the letter at index 1 and the 8 at
    // index 2. The last character is not looked at.
    const std::string ext = p.extension().string();
    if (ext.size() != 4 || ext[2] != '8') return 0;
    // Setting bit 0x20 lowers an ASCII capital ('P' 0x50 becomes 'p' 0x70) and leaves small
    // letters as they are, so .P83 and .p83 are treated alike.
    const char k = static_cast<char>(ext[1] | 0x20);
    return (k == 'p' || k == 'x' || k == 'd') ? k : 0;
}

} // namespace

TEST(LoadDocumentCorpus, EveryBillLoads) {
    const char* dir = std::getenv("VARNET_CORPUS");
    if (!dir || !*dir) GTEST_SKIP() << "VARNET_CORPUS not set";

    // Counted in the files: BoQCtgy, Item, MarkupItem, Remark and PerfDescr elements inside the
    // bill body; for GAEB 2000 the builder's own notes ("Hinweis", "ZusText" and "AusfBeschr"
    // blocks).
    const std::map<std::string, TKnownBill> known = {
        {"GAEB2000_DE.P86", {u"GAEB 2000", u"86", {4, 6, 1}}},
        {"gaeb2000.p83", {u"GAEB 2000", u"83", {3, 6, 1}}},
        {"aus-dem-handbuch_gaeb2000.p83", {u"GAEB 2000", u"83", {5, 26, 2}}},
        {"1561 - 02_ROHBAUARBEITEN.P83", {u"GAEB 2000", u"83", {11, 69, 1}}},
        {"LV_Los01.P83", {u"GAEB 2000", u"83", {3, 13, 1}}},
        {"GAEBXML_DE.X86", {u"GAEB DA XML 3.2", u"86", {4, 6, 1}}},
        {"gaebxml.x83", {u"GAEB DA XML 3.2", u"83", {3, 6, 1}}},
        {"Musterdatei_2004-003.X86", {u"GAEB DA XML 3.0", u"86", {682, 2560, 0}}},
        {"Musterdatei_3.1_2008-001.X83", {u"GAEB DA XML 3.1", u"83", {22, 74, 15}}},
        {"Musterdatei_3.1_2008-001.X86", {u"GAEB DA XML 3.1", u"86", {22, 74, 15}}},
        {"aus-dem-handbuch_gaebxml31.x83", {u"GAEB DA XML 3.1", u"83", {5, 26, 2}}},
        {"1561 - 02_ROHBAUARBEITEN.X83", {u"GAEB DA XML 3.1", u"83", {11, 69, 1}}},
        {"3726 260218 LV Photovoltaikanlage GAEB XML 3.3.x83",
         {u"GAEB DA XML 3.3", u"83", {13, 106, 32}}},
        {"Flechtingen GS AA.x83", {u"GAEB DA XML 3.2", u"83", {41, 585, 24}}},
        {"LV_Los01.X83", {u"GAEB DA XML 3.3", u"83", {3, 13, 1}}},
        {"LV1.X81", {u"GAEB DA XML 3.1", u"81", {2, 17, 0}}},
        {"BVBS_Pruefdatei GAEB DA XML 3.3 - Bauausfuehrung - V 11 06 2021.x84",
         {u"GAEB DA XML 3.3", u"84", {12, 28, 0}}},
        {"Pruefdatei GAEB DA XML 3.3 - Bauausfuehrung - V 04 04 2024.x83",
         {u"GAEB DA XML 3.3", u"83", {12, 28, 4}}},
        {"Ausschreibung_Doppelboden_01.X83", {u"GAEB DA XML 3.1", u"83", {5, 63, 0}}},
        {"Dachabdichtungsarbeiten.x83", {u"GAEB DA XML 3.1", u"83", {9, 123, 14}}},
        {"gaeb.x83", {u"GAEB DA XML 3.0", u"83", {6, 13, 5}}},
        {"aus-dem-handbuch_gaeb90.d83", {u"GAEB 90", u"83", {5, 26, 2}}},
        {"GAEB90_DE.D86", {u"GAEB 90", u"86", {4, 6, 1}}},
    };

    int loaded = 0, checked = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        // The file type is asked first, so a directory named like a bill gives 0 and is passed
        // over, while its contents are still walked.
        const char kind = e.is_regular_file() ? KindByExtension(e.path()) : 0;
        if (!kind) continue;
        SCOPED_TRACE(e.path().string());
        const auto name = platform::FromPath(e.path());
        std::unique_ptr<TGaebDoc> doc;
        try {
            doc = LoadDocument(name);
        } catch (const std::exception& err) {
            // ADD_FAILURE records the error without leaving the test. An exception that got past
            // this loop would end the walk at the first unreadable bill.
            ADD_FAILURE() << err.what();
            continue;
        }
        // Only p, x and d get this far, so the last branch can stand for d alone.
        EXPECT_EQ(doc->FileFormat, kind == 'p' ? gfP2000 : kind == 'x' ? gfXml : gfGaeb90);
        ++loaded;
        // The key is the bare file name with its case, so LV_Los01.P83 and LV_Los01.X83 are
        // separate entries, and copies in several folders are checked against the same one.
        const auto it = known.find(e.path().filename().string());
        if (it == known.end()) continue;
        TCorpusCounts c;
        CountItems(doc->Items, c);
        EXPECT_EQ(c, it->second.Counts);
        EXPECT_EQ(ToUtf8(doc->SourceFormat), ToUtf8(it->second.SourceFormat));
        EXPECT_EQ(ToUtf8(doc->DP), ToUtf8(it->second.DP));
        ++checked;
    }
    std::cout << "loaded " << loaded << ", counts checked " << checked << "\n";
}

} // namespace varnet
