// The embedded font subsets as real PDF readers (qpdf, poppler) see them.

#include "pdf/fallback_fonts.h"
#include "pdf/pdf_document.h"
#include "pdf_structure.h"
#include "pdf_test_util.h"
#include "platform/file_io.h"

#include <gtest/gtest.h>

namespace varnet {
namespace {

using test::TempDir;

// Writes one document that uses several fallback faces, then lets qpdf judge the structure,
// pdffonts the embedded fonts and the text extraction the character maps.
TEST(FallbackFontReaders, RealReadersSeeEmbeddedSubsetsAndGetTheTextBack) {
    if (!test::HaveTool("/usr/bin/pdffonts") || !test::HaveTool("/usr/bin/qpdf"))
        GTEST_SKIP() << "qpdf and poppler-utils are needed";
    if (!TFallbackFonts::Installed().MissingFiles().empty())
        GTEST_SKIP() << "fonts-liberation2 and fonts-dejavu-core are needed";
    TPdfDocument doc;
    doc.TextOut(40, 60, u"Abstand e \u2264 1,00 m", pfRegular, 10, 0);
    doc.TextOut(40, 80, u"Widerstand 10 \u03A9 in \u0141\u00F3d\u017A", pfBold, 10, 0);
    doc.TextOut(40, 100, u"Name \u0416ukov \u2300 12", pfItalic, 10, 0.3f, true);
    doc.AddPage();
    doc.TextOut(40, 60, u"Fl\u00E4che 1\u202F000 \u33A1", pfRegular, 10, 0);
    TempDir dir;
    const auto path = dir.Path / "zeichen.pdf";
    doc.SaveToFile(platform::FromPath(path));
    const std::string pdf = test::AsString(test::ReadBytes(path));
    test::CheckXref(pdf);
    const auto check = test::QpdfCheck(path);
    EXPECT_EQ(check.Status, 0) << check.Output;
    EXPECT_EQ(check.Output.find("WARNING"), std::string::npos) << check.Output;

    // Every embedded font is a subset with its own tag, a CID TrueType font with a ToUnicode map.
    const std::string fonts = test::RunCommand("pdffonts " + test::Quote(path) + " 2>&1").Output;
    for (const char* name :
         {"+LiberationSans ", "+LiberationSans-Bold ", "+LiberationSans-Italic ", "+DejaVuSans "}) {
        // The plus sign ends the subset tag in front of the name. The blank after the name keeps
        // LiberationSans from matching LiberationSans-Bold.
        const std::size_t at = fonts.find(name);
        ASSERT_NE(at, std::string::npos) << name << "\n" << fonts;
        // Cut down to this font's own line, so that another font's properties cannot satisfy the
        // checks.
        const std::string line = fonts.substr(at, fonts.find('\n', at) - at);
        EXPECT_NE(line.find("CID TrueType"), std::string::npos) << line;
        EXPECT_NE(line.find("Identity-H"), std::string::npos) << line;
        EXPECT_NE(line.find("yes yes yes"), std::string::npos) << line; // emb sub uni
    }
    EXPECT_EQ(fonts.find("DejaVuSans-Bold"), std::string::npos) << "unused fonts stay out";

    // Text drawn with glyph codes can only be read back through the ToUnicode maps. A character no
    // font has comes back as the replacement mark that was drawn, not as the original.
    const std::string text = test::PdfToText(path);
    for (const char* expected :
         {"Abstand e \u2264 1,00 m", "10 \u03A9 in \u0141\u00F3d\u017A", "\u0416ukov \u2300 12",
          "1 000 \uFFFD"}) // readers give a narrow space as a space
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

} // namespace
} // namespace varnet
