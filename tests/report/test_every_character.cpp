// A bill holding characters outside Windows-1252 (limits, units, Polish, Czech, Turkish and
// Cyrillic names) comes out with every character as itself, drawn from embedded fonts, and
// real PDF readers read and render it.

#include "common/shell_quote.h"
#include "pdf/fallback_fonts.h"
#include "platform/file_io.h"
#include "readers/load_document.h"
#include "report/export_report.h"
#include "report_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace varnet {
namespace {

namespace fs = std::filesystem;
using test::HaveTool;
using test::Quote;
using test::RunTool;

class EveryCharacterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveTool("qpdf") || !HaveTool("pdftotext") || !HaveTool("pdffonts"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed";
        if (!TFallbackFonts::Installed().MissingFiles().empty())
            GTEST_SKIP() << "fonts-liberation2 and fonts-dejavu-core are needed";
        Dir = fs::path(VARNET_BINARY_DIR) / "report_out" / "every_character";
        fs::create_directories(Dir);
        Pdf = Dir / "every_character.pdf";
        const auto doc = LoadDocument(
            platform::FromPath(fs::path(VARNET_FIXTURE_DIR) / "xml" / "every_character.x83"));
        ExportReport(*doc, platform::FromPath(Pdf), u"every_character.x83", false);
    }
    fs::path Dir, Pdf;
};

TEST_F(EveryCharacterTest, TheTextComesBackAsWritten) {
    std::string out;
    EXPECT_EQ(RunTool("qpdf --check " + Quote(Pdf) + " 2>&1", &out), 0) << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    std::string text;
    ASSERT_EQ(RunTool("pdftotext " + Quote(Pdf) + " - 2>&1", &text), 0);
    for (const char* expected :
         {"e \u2264 1,00 m", "l\u00E4ngs \u2265 435 N/5cm", "10 \u03A9 \u00B1 5 %", "2 \u2030",
          "\u2300 12 mm", "\u0141\u00F3d\u017A", "\u010Ce\u0161tina", "\u0130zmir",
          "T\u00FCrk\u00E7e \u011F \u015F \u0131", "\u0416", "Messwerte in \u03A9 und \u2030",
          "\u0416\u0438\u043B\u0441\u0442\u0440\u043E\u0439 Projekt"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // No font has the square-metre sign: a visible replacement, and the text around it stays
    // (readers give the narrow space as a space).
    EXPECT_NE(text.find("1 000 \uFFFD gepr\u00FCft"), std::string::npos) << text;
    EXPECT_EQ(text.find(" ? "), std::string::npos) << text;
}

TEST_F(EveryCharacterTest, FontsAreEmbeddedSubsetsAndThePagesRender) {
    std::string fonts;
    ASSERT_EQ(RunTool("pdffonts " + Quote(Pdf) + " 2>&1", &fonts), 0);
    EXPECT_NE(fonts.find("+LiberationSans "), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("+DejaVuSans "), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
    // The standard faces stay for what they can draw.
    EXPECT_NE(fonts.find("Helvetica "), std::string::npos) << fonts;

    // poppler and MuPDF draw every page without complaint; the pictures stay for a look.
    std::string err;
    EXPECT_EQ(RunTool("pdftoppm -r 100 -png " + Quote(Pdf) + " " + Quote(Dir / "poppler") + " 2>&1",
                      &err),
              0);
    EXPECT_EQ(err, "");
    if (HaveTool("mutool")) {
        EXPECT_EQ(RunTool("mutool draw -q -r 100 -o " + Quote(Dir / "mupdf-%d.png") + " " +
                              Quote(Pdf) + " 2>&1",
                          &err),
                  0);
        // Debian's MuPDF warns about its missing colour management on any file.
        EXPECT_EQ(err.find("error"), std::string::npos) << err;
    }
}

TEST_F(EveryCharacterTest, ABrowserViewerReadsAndDrawsIt) {
    const fs::path js = fs::path(VARNET_FIXTURE_DIR).parent_path() / "js";
    if (!HaveTool("node") || !fs::exists(js / "node_modules" / "pdfjs-dist"))
        GTEST_SKIP() << "node and tests/js/node_modules are needed (scripts/setup.sh)";
    const fs::path png = Dir / "pdfjs-1.png";
    fs::remove(png);
    std::string out;
    ASSERT_EQ(RunTool("node " + Quote(js / "pdfjs_text.mjs") + " " + Quote(Pdf) + " 1 " +
                          Quote(png) + " 2>&1",
                      &out),
              0)
        << out;
    for (const char* expected : {"Abstand e \u2264 1,00 m", "\u0141\u00F3d\u017A", "\u0416.",
                                 "Durchmesser \u2300 12 mm", "10 \u03A9 \u00B1 5 %"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(png));
}

} // namespace
} // namespace varnet
