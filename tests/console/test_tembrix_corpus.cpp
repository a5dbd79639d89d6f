// Every file of the folder in VARNET_CORPUS (real bills from estimating programs) through the
// real program in one run: each GAEB bill gives its "OK" line and a sound PDF that shows its
// areas and sums; each GAEB 90 file its refusal; the run then ends with exit code 2.

#include "console_test_util.h"
#include "model/gaeb_doc.h"
#include "model/text_util.h"
#include "readers/load_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <regex>

namespace varnet {
namespace {

using test::fs::path;
namespace fs = std::filesystem;

enum class TKind { Gaeb, Gaeb90, Other };

// The test tells the kinds apart by extension; the program itself looks at content only.
TKind KindOf(const path& file) {
    const std::string ext = file.extension().string();
    if (ext.size() == 4 && ext[2] == '8' && ext[3] >= '1' && ext[3] <= '6') {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(ext[1])));
        if (letter == 'P' || letter == 'X') return TKind::Gaeb;
        if (letter == 'D') return TKind::Gaeb90;
    }
    return TKind::Other;
}

// Copies the corpus with writable folders, since the reports land beside their sources.
std::vector<path> CopyTree(const path& from, const path& to) {
    std::vector<path> files;
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        if (!entry.is_regular_file()) continue;
        const path target = to / fs::relative(entry.path(), from);
        fs::create_directories(target.parent_path());
        fs::copy_file(entry.path(), target);
        files.push_back(target);
    }
    std::sort(files.begin(), files.end());
    return files;
}

void CheckAreas(const std::vector<std::unique_ptr<TGaebItem>>& items, bool priced,
                const std::string& text, const std::string& file) {
    for (const auto& item : items) {
        if (item->Kind != gkBereich) continue;
        const std::string heading = test::CollapseSpaces(ToUtf8(item->Kurztext));
        if (!heading.empty()) {
            EXPECT_NE(text.find(heading), std::string::npos) << file << ": heading " << heading;
        }
        const std::string sum = test::CollapseSpaces("Summe " + ToUtf8(item->OZ));
        EXPECT_NE(text.find(sum), std::string::npos) << file << ": " << sum;
        if (priced) {
            const std::string amount = test::GermanMoney(item->Total());
            EXPECT_NE(text.find(amount), std::string::npos) << file << ": area sum " << amount;
        }
        CheckAreas(item->Children, priced, text, file);
    }
}

TEST(TembrixCorpus, EveryFileOfTheCorpusInOneRun) {
    const char* corpus = std::getenv("VARNET_CORPUS");
    if (corpus == nullptr || *corpus == '\0') GTEST_SKIP() << "VARNET_CORPUS is not set";
    test::TScratchDir dir;
    const std::vector<path> files = CopyTree(corpus, dir.Path);
    ASSERT_FALSE(files.empty());

    std::vector<std::string> args;
    bool anyRefused = false;
    for (const auto& f : files) {
        args.push_back(f.string());
        anyRefused = anyRefused || KindOf(f) != TKind::Gaeb;
    }
    const auto r = test::RunTembrixBinary(args, dir.Path);
    EXPECT_EQ(r.ExitCode, anyRefused ? 2 : 0) << r.Err;
    // Files that share folder and name apart from the extension ("LV_Los01.X83", "LV_Los01.P83")
    // keep their extensions in their PDFs' names.
    std::map<path, int> sameStem;
    for (const auto& f : files)
        ++sameStem[path(f).replace_extension()];

    for (const auto& file : files) {
        const std::string name = file.filename().string();
        switch (KindOf(file)) {
        case TKind::Gaeb90:
            EXPECT_NE(r.Err.find("FEHLER " + name +
                                 ": GAEB 90 (D8x, Festformat) wird derzeit nicht unterstützt.\n"),
                      std::string::npos)
                << name;
            break;
        case TKind::Other:
            EXPECT_NE(r.Err.find("FEHLER " + name + ": "), std::string::npos) << name;
            break;
        case TKind::Gaeb: {
            SCOPED_TRACE(name);
            path pdf = file;
            if (sameStem[path(file).replace_extension()] > 1)
                pdf += ".pdf";
            else
                pdf.replace_extension(".pdf");
            ASSERT_NE(r.Out.find("OK     " + name + "  ->  " + pdf.string() + "\n"),
                      std::string::npos)
                << r.Err;
            EXPECT_TRUE(test::QpdfChecks(pdf));
            const std::string text = test::PdfText(pdf);
            EXPECT_NE(text.find("Gesamtsumme netto"), std::string::npos);
            EXPECT_TRUE(std::regex_search(text, std::regex("Seite 1 von [0-9]+")));
            const auto doc = LoadDocument(FromUtf8(file.string()));
            const bool priced = doc->HasPrices();
            CheckAreas(doc->Items, priced, text, name);
            if (priced) {
                // Label and amount share one printed line.
                const std::string layout = test::PdfLayoutText(pdf);
                const std::string total = test::GermanMoney(doc->Total());
                EXPECT_TRUE(std::regex_search(
                    layout,
                    std::regex("Gesamtsumme netto +" +
                               std::regex_replace(total, std::regex("\\."), "\\.") + "\\n")))
                    << "total " << total;
            }
            break;
        }
        }
    }
}

} // namespace
} // namespace varnet
