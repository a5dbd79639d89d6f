// Every priced real bill below $VARNET_CORPUS that stores its totals: the PDF prints the
// stored net and gross to the cent in its summary, as poppler reads the page text.

#include "report/export_report.h"
#include "report/report_format.h"
#include "report_test_util.h"

#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/load_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace varnet {
namespace {

namespace fs = std::filesystem;

// Walks the directory named in an environment variable, exports each priced bill that stores a net
// total to PDF, and looks for the stored totals in the text pdftotext reads back. File names are
// filtered first, then the loaded content; what remains passes through ExportReport and
// SummaryText. Paths go to a shell, so a quote in a name closes the quoted part, adds an escaped
// quote and reopens it: a'b becomes 'a'\''b'.
std::string Quoted(const fs::path& p) {
    std::string q = "'";
    for (char c : p.string())
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The summary's text: from its heading to the end.
std::string SummaryText(const fs::path& pdf) {
    std::string text;
    EXPECT_EQ(test::RunTool("pdftotext -layout " + Quoted(pdf) + " - 2>&1", &text), 0);
    // The last match counts, so the same word earlier in the bill's own text does not start the
    // summary. Without a match the result is empty and the caller's searches fail.
    const auto at = text.rfind("Zusammenstellung");
    return at == std::string::npos ? std::string() : text.substr(at);
}

TEST(MoneyPdfCorpus, PrintedNetAndGrossEqualTheStoredTotals) {
    const char* dir = std::getenv("VARNET_CORPUS");
    if (!dir || !*dir) GTEST_SKIP() << "VARNET_CORPUS not set";
    if (!test::HaveTool("pdftotext")) GTEST_SKIP() << "poppler-utils are needed";
    const fs::path out = fs::path(VARNET_BINARY_DIR) / "report_out" / "money_corpus";
    fs::create_directories(out);
    int checked = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string ext = e.path().extension().string();
        // The dot counts, so ".x83" has size 4 and its '8' at index 2. The size test must come
        // before the indexing.
        if (!e.is_regular_file() || ext.size() != 4 || ext[2] != '8') continue;
        // Setting this bit lower-cases an ASCII letter: 'X' (0x58) becomes 'x' (0x78).
        const char kind = static_cast<char>(ext[1] | 0x20);
        if (kind != 'x' && kind != 'p') continue;
        const auto doc = LoadDocument(platform::FromPath(e.path()));
        const TStoredTotals& st = doc->StoredTotals;
        if (!doc->HasPrices() || !st.Total) continue;
        SCOPED_TRACE(e.path().filename().string());
        // The extension goes into the name so that a.x83 and a.x84 give ax83.pdf and ax84.pdf and
        // do not overwrite each other.
        const fs::path pdf = out / (e.path().stem().string() + ext.substr(1) + ".pdf");
        ExportReport(*doc, platform::FromPath(pdf), platform::FromPath(e.path().filename()), false);
        const std::string summary = SummaryText(pdf);
        const std::string net = ToUtf8(FormatGrouped(*st.Total, 2));
        EXPECT_NE(summary.find("Gesamtsumme netto"), std::string::npos);
        EXPECT_NE(summary.find(net), std::string::npos) << "net " << net << "\n" << summary;
        if (st.TotalGross) {
            const std::string gross = ToUtf8(FormatGrouped(*st.TotalGross, 2));
            EXPECT_NE(summary.find("Gesamtsumme brutto"), std::string::npos);
            EXPECT_NE(summary.find(gross), std::string::npos) << "gross " << gross;
        }
        ++checked;
    }
    EXPECT_GE(checked, 5); // the official test files and the priced exports
}

} // namespace
} // namespace varnet
