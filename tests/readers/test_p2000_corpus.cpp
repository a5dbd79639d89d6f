// Loads every GAEB 2000 file below $VARNET_CORPUS and checks the counts of known bills.

#include "model/errors.h"
#include "model/model_text.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/p2000_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace varnet {
namespace {

// The defaulted comparison and the output operator below let one EXPECT_EQ check all three numbers
// and print them readably when they differ.
struct TCounts {
    int Areas = 0;
    int Positions = 0;
    int Notes = 0;
    bool operator==(const TCounts&) const = default;
};

// Adds to c without resetting it, because the same object is passed down through all levels.
// Callers start with a fresh TCounts.
void Count(const std::vector<std::unique_ptr<TGaebItem>>& items, TCounts& c) {
    for (const auto& i : items) {
        if (i->Kind == gkBereich) ++c.Areas;
        if (i->Kind == gkPosition) ++c.Positions;
        if (i->Kind == gkHinweis) ++c.Notes;
        Count(i->Children, c);
    }
}

// GoogleTest finds this through the namespace of TCounts, so it has to stay in the same one.
std::ostream& operator<<(std::ostream& os, const TCounts& c) {
    return os << c.Areas << " areas, " << c.Positions << " positions, " << c.Notes << " notes";
}

// Decided by content, as the loading entry does: "#begin[" after a byte order mark and blanks.
bool LooksLikeP2000(const std::filesystem::path& p) {
    std::vector<std::uint8_t> head;
    try {
        head = platform::ReadFileDenyWriters(platform::FromPath(p), 4096);
    } catch (const platform::FileError&) {
        // A file that cannot be read counts as "not GAEB 2000" here, so the callers pass over it
        // instead of failing.
        return false;
    }
    std::size_t i = 0;
    if (head.size() >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) i = 3;
    // Bytes up to 32 cover blanks, tabs and line breaks. The bounds check comes first, so a file
    // of nothing but blanks ends the loop at its end.
    while (i < head.size() && head[i] <= 32)
        ++i;
    std::u16string rest;
    // Seven is the length of "#begin[". Widening byte by byte is enough, since the mark is plain
    // ASCII; a shorter file gives a shorter text, which does not match.
    for (; i < head.size() && rest.size() < 7; ++i)
        rest.push_back(head[i]);
    return SameTextAscii(rest, u"#begin[");
}

// An empty variable is treated like an unset one, so it skips the tests instead of searching an
// empty path.
const char* Corpus() {
    const char* dir = std::getenv("VARNET_CORPUS");
    return dir && *dir ? dir : nullptr;
}

TEST(P2000Corpus, EveryFileLoadsWithItsCounts) {
    const char* dir = Corpus();
    if (!dir) {
        GTEST_SKIP() << "VARNET_CORPUS not set";
    }
    // Counted in the files themselves: "Hinweis" and "ZusText" blocks inside "LV" are notes.
    const std::map<std::string, TCounts> expected = {
        {"GAEB2000_DE.P86", {4, 6, 1}},
        {"gaeb2000.p83", {3, 6, 1}},
        {"aus-dem-handbuch_gaeb2000.p83", {5, 26, 2}}, // one note is a performance description
        {"1561 - 02_ROHBAUARBEITEN.P83", {11, 69, 1}},
        {"LV_Los01.P83", {3, 13, 1}},
    };
    int loaded = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file() || !LooksLikeP2000(e.path())) continue;
        // Adds the path to each failure message of this round; without it a failed check would not
        // tell which file it belongs to.
        SCOPED_TRACE(e.path().string());
        // Declared outside the macro because the statement given to ASSERT_NO_THROW runs in a
        // block of its own.
        std::unique_ptr<TGaebDoc> doc;
        ASSERT_NO_THROW(doc = LoadP2000File(platform::FromPath(e.path())));
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->SourceFormat, u"GAEB 2000");
        EXPECT_NE(doc->SourceTree, nullptr);
        TCounts c;
        Count(doc->Items, c);
        const auto it = expected.find(e.path().filename().string());
        if (it != expected.end()) {
            EXPECT_EQ(c, it->second);
        }
        ++loaded;
    }
    // The number is for the reader of the log; nothing is asserted about it.
    std::cout << "GAEB 2000 files loaded: " << loaded << "\n";
}

// Every real bill cut anywhere before its last closing line is refused as incomplete, never
// loaded with fewer positions and wrong sums.
TEST(P2000Corpus, CutOffCopiesAreRefused) {
    const char* dir = Corpus();
    if (!dir) {
        GTEST_SKIP() << "VARNET_CORPUS not set";
    }
    // One scratch file serves all the cuts and is overwritten each time.
    const std::filesystem::path cut =
        std::filesystem::path(::testing::TempDir()) / "varnet_p2000_cut.p83";
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file() || !LooksLikeP2000(e.path())) continue;
        SCOPED_TRACE(e.path().string());
        const std::vector<std::uint8_t> bytes =
            platform::ReadFileDenyWriters(platform::FromPath(e.path()));
        const std::string text(bytes.begin(), bytes.end());
        // The last closing line ends the outermost block. Every cut made below lies before it, so
        // at least that block is left open.
        const std::size_t lastEnd = text.rfind("#end[");
        ASSERT_NE(lastEnd, std::string::npos);
        for (int percent = 5; percent < 100; percent += 5) {
            // Always below lastEnd, as percent stops at 95: with lastEnd at 2000 the cuts run from
            // 100 to 1900 bytes in steps of 100.
            const std::size_t size = lastEnd * static_cast<std::size_t>(percent) / 100;
            {
                // The inner block ends the life of the stream, which flushes and closes the file
                // before it is loaded again.
                std::ofstream out(cut, std::ios::binary | std::ios::trunc);
                out.write(text.data(), static_cast<std::streamsize>(size));
            }
            try {
                (void)LoadP2000File(platform::FromPath(cut));
                // Records the failure without leaving the test, so the remaining cuts and files
                // are still tried.
                ADD_FAILURE() << "cut at " << size << " of " << bytes.size() << " bytes accepted";
            } catch (const Error& err) {
                // Only the beginning of the message is compared, because the block or value named
                // after the bracket depends on where the cut fell.
                EXPECT_NE(std::string(err.what()).find("Die Datei ist unvollst\u00E4ndig ("),
                          std::string::npos)
                    << err.what();
            }
        }
    }
    // Does not fail if no file matched and the scratch file was never written.
    std::filesystem::remove(cut);
}

// Null means that the corpus or this sample is not there, and callers skip on it. A sample that
// exists but fails to load throws, so that shows up as a failure and not as a skip.
std::unique_ptr<TGaebDoc> LoadSample(const char* relative) {
    const char* dir = Corpus();
    if (!dir) return nullptr;
    const std::filesystem::path p = std::filesystem::path(dir) / relative;
    if (!std::filesystem::exists(p)) return nullptr;
    return LoadP2000File(platform::FromPath(p));
}

// Searches depth first, an item before its children, and returns the first match in file order.
// The pointer belongs to the document and must not outlive it.
const TGaebItem* FindOZ(const std::vector<std::unique_ptr<TGaebItem>>& items,
                        std::u16string_view oz) {
    for (const auto& i : items) {
        if (i->OZ == oz) return i.get();
        if (const TGaebItem* hit = FindOZ(i->Children, oz)) return hit;
    }
    return nullptr;
}

TEST(P2000Corpus, SpotChecksOfPricedBill) {
    auto doc = LoadSample("Dangl-IT__Dangl.AVA.Examples/GAEB2000_DE.P86");
    if (!doc) {
        GTEST_SKIP() << "sample not available";
    }
    EXPECT_EQ(doc->DP, u"86");
    EXPECT_EQ(doc->PrjName, u"Neubau Sportheim");
    EXPECT_EQ(doc->Waehrung, u"\u20AC"); // a raw Windows-1252 euro byte
    EXPECT_EQ(doc->Lens, (std::vector<int>{2, 2, 3}));
    ASSERT_FALSE(doc->Items.empty());
    // The number is written as ComposeOZ builds it: the lengths 2, 2, 3 give three digits in the
    // last part.
    const TGaebItem* pos = FindOZ(doc->Items, u"02.02.001");
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->Kurztext, u"Aushub");
    EXPECT_EQ(ParasToPlainText(pos->Langtext), u"Aushub f\u00FCr Baugrube");
    EXPECT_DOUBLE_EQ(pos->Menge, 950);
    EXPECT_EQ(pos->ME, u"m\u00B3");
    EXPECT_DOUBLE_EQ(pos->EP, 9);
    EXPECT_DOUBLE_EQ(doc->Total(), 57550);
    const TGaebItem* area = FindOZ(doc->Items, u"01");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Kurztext, u"Hauptgeb\u00E4ude"); // written as "BezTx"
}

TEST(P2000Corpus, SpotChecksOfRemarksAndAddress) {
    auto doc = LoadSample("ddrews-de__gaeb-converter/1561 - 02_ROHBAUARBEITEN.P83");
    if (!doc) {
        GTEST_SKIP() << "sample not available";
    }
    EXPECT_EQ(doc->DP, u"83");
    EXPECT_EQ(doc->PrjBez, u"Aufstockung Aicher-Scholl-Schule");
    // Asserted because entries 1 and 3 are read next.
    ASSERT_EQ(doc->AGAdresse.size(), 4u);
    EXPECT_EQ(doc->AGAdresse[1], u"vert. d. Landr\u00E4tin B\u00FCrkle");
    EXPECT_EQ(doc->AGAdresse[3], u"72488 Sigmaringen");
    const std::u16string remarks = ParasToPlainText(doc->Vorbemerkungen);
    // rfind with start position 0 tries that position alone, so a result of 0 means "starts with"
    // and does not search the long text.
    EXPECT_EQ(
        remarks.rfind(u"Allgemeine Technische Vertragsbestimmungen (ATV) DIN 18299 0 Hinweise", 0),
        0u);
    EXPECT_NE(remarks.find(u"Adressen der Planungsbeteiligten Bauherr:"), std::u16string::npos);
}

} // namespace
} // namespace varnet
