// XML files declared in a Windows code page. libxml2 for Windows has no iconv, so these only
// load there through the decoders the platform registers.
#include "readers/load_document.h"

#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace varnet;

namespace {

// Each case goes through a real file: a minimal GAEB document is written with the raw bytes as
// project name, loaded with LoadDocument, and its PrjName compared with the expected UTF-16 text.
TEST(XmlCodePages, DeclaredWindowsCodePagesDecode) {
    struct Case {
        const char* encoding;
        const char* bytes; // the project name in that code page
        const char16_t* text;
    };
    // A literal is split where a hex digit follows an escape: "\xDFe" would be read as one escape,
    // DFE, too large for a char.
    const Case cases[] = {
        {"windows-1252",
         "B\xFCro \x80 \x84"
         "Gr\xF6\xDF"
         "e\x93",
         u"Büro € „Größe“"},
        {"WINDOWS-1252", "\xC4nderung", u"Änderung"},
        {"cp1252", "\xE4\x96\xFC", u"ä–ü"},
        {"cp850",
         "B\x81ro Gr\x94\xE1"
         "e \x8E",
         u"Büro Größe Ä"},
        {"IBM850",
         "\x9A"
         "ber",
         u"Über"},
        {"windows-1250",
         "\x8A"
         "koda \xB9",
         u"Škoda ą"},
        {"windows-1251", "\xC0\xE1\xE2", u"Абв"},
    };
    const auto dir = std::filesystem::path(VARNET_BINARY_DIR) / "test_xml_code_pages";
    // Clears what an earlier run left behind, since a failed ASSERT_TRUE returns before the
    // removal at the end.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int n = 0;
    for (const auto& c : cases) {
        const auto file = dir / ("lv" + std::to_string(++n) + ".x83");
        // The stream is a temporary, so the file is flushed and closed before LoadDocument opens
        // it.
        std::ofstream(file, std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"" << c.encoding << "\"?>\n"
            << "<GAEB><PrjInfo><NamePrj>" << c.bytes << "</NamePrj></PrjInfo></GAEB>\n";
        // An exception fails just its own encoding; the remaining cases still run.
        try {
            const auto doc = LoadDocument(platform::FromPath(file));
            ASSERT_TRUE(doc) << c.encoding;
            EXPECT_EQ(doc->PrjName, c.text) << c.encoding;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.encoding << ": " << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace
