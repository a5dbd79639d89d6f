// Hostile XML: nothing may reach the file system or the network, and no entity may expand.
#include "model/errors.h"
#include "model/model_text.h"
#include "model/text_util.h"
#include "readers/load_document.h"
#include "readers/xml_loader.h"

#include <gtest/gtest.h>

#include <string>

using namespace varnet;

namespace {
std::u16string Fixture(const char* name) {
    return FromUtf8(std::string(VARNET_FIXTURE_DIR) + "/xml/" + name);
}
} // namespace

TEST(XmlSafety, ExternalEntitiesAreNeverFetched) {
    // Read without the referenced content, or refused; either way /etc/passwd stays out.
    try {
        auto doc = LoadDocument(Fixture("external_entity.x83"));
        EXPECT_EQ(doc->PrjName, u"vornach");
        EXPECT_EQ(doc->PrjBez, u"xy");
        EXPECT_EQ(ParasToPlainText(doc->Vorbemerkungen), u"AB");
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).find("root:"), std::string::npos);
    }
}

TEST(XmlSafety, ExternalDtdAndParameterEntitiesAreNotLoaded) {
    try {
        auto doc = LoadDocument(Fixture("external_dtd.x83"));
        EXPECT_EQ(doc->PrjName, u"Projekt");
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).find("root:"), std::string::npos);
    }
}

TEST(XmlSafety, NestedEntitiesDoNotExpand) {
    // Ten to the twelfth copies if anything expanded them; refused or read as empty.
    try {
        auto doc = LoadDocument(Fixture("billion_laughs.x83"));
        EXPECT_LT(doc->PrjName.size(), 100u);
        EXPECT_LT(ParasToPlainText(doc->Vorbemerkungen).size(), 100u);
        EXPECT_LT(doc->XmlAddTextRaw.size(), 1000u);
    } catch (const Error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Die XML-Datei")) << e.what();
    }
}

TEST(XmlSafety, ExcessiveNestingIsRefusedNotRecursedInto) {
    // The parser's depth limit bounds every recursive walk over the DOM.
    std::string xml = "<GAEB><Award><AddText>";
    for (int i = 0; i < 5000; ++i)
        xml += "<p>";
    xml += "x";
    for (int i = 0; i < 5000; ++i)
        xml += "</p>";
    xml += "</AddText></Award></GAEB>";
    TXmlLoader loader;
    EXPECT_THROW(loader.LoadBytes({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()},
                                  u"tief.x83"),
                 Error);
}
