// Hostile XML: nothing may reach the file system or the network, and no entity may expand.
#include "model/errors.h"
#include "model/model_text.h"
#include "model/text_util.h"
#include "readers/load_document.h"
#include "readers/xml_entities.h"
#include "readers/xml_loader.h"

#include <gtest/gtest.h>

#include <string>

using namespace varnet;

namespace {
// The directory comes from the VARNET_FIXTURE_DIR macro, so the tests do not depend on the working
// directory. The path is joined as UTF-8 and converted once at the end, because LoadDocument takes
// UTF-16.
std::u16string Fixture(const char* name) {
    return FromUtf8(std::string(VARNET_FIXTURE_DIR) + "/xml/" + name);
}
} // namespace

// Two outcomes pass: a document or an Error. If it loads, the three texts must match exactly, so
// neither fetched content nor a substitute for the entity may show up between the surrounding
// pieces.
TEST(XmlSafety, ExternalEntitiesAreNeverFetched) {
    // Read without the referenced content, or refused; either way /etc/passwd stays out.
    try {
        auto doc = LoadDocument(Fixture("external_entity.x83"));
        EXPECT_EQ(doc->PrjName, u"vornach");
        EXPECT_EQ(doc->PrjBez, u"xy");
        EXPECT_EQ(ParasToPlainText(doc->Vorbemerkungen), u"AB");
    } catch (const Error& e) {
        // A password file normally holds a line starting with "root:". Checking the message as
        // well covers the path where the load fails but the error text would quote what was
        // fetched.
        EXPECT_EQ(std::string(e.what()).find("root:"), std::string::npos);
    }
}

// Same two accepted outcomes as for external entities. An exception of any type other than Error
// is not caught here and fails the test.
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
        // The limit of 100 is deliberately loose: it only has to tell an unexpanded or empty text
        // from one multiplied by nested entities.
        EXPECT_LT(doc->PrjName.size(), 100u);
        EXPECT_LT(ParasToPlainText(doc->Vorbemerkungen).size(), 100u);
        for (const auto& item : doc->Items) { // from an attribute and from content
            EXPECT_LT(item->OZ.size(), 100u);
            EXPECT_LT(item->Kurztext.size(), 100u);
        }
    } catch (const Error& e) {
        // A refusal has to carry the XML reader's own wording; an Error with a different beginning
        // fails the test even though nothing was expanded.
        EXPECT_TRUE(std::string(e.what()).starts_with("Die XML-Datei")) << e.what();
    }
}

// The markup is built in memory and is well-formed, with 5000 closing tags for 5000 opening ones,
// so the depth is the reason left for refusing it.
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

namespace {
// Turns both outcomes into a string, so one table can hold refused and accepted inputs. A
// successful load gives "<geladen>", which no expected refusal equals. The file name passed here
// is part of the messages, so the expected texts must quote the same one.
std::string MessageOfXml(const std::string& xml) {
    try {
        TXmlLoader loader;
        (void)loader.LoadBytes({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()},
                               u"viele.x83");
    } catch (const Error& e) {
        return e.what();
    }
    return "<geladen>";
}

// Attributes(2, "a") gives ` a0="0" a1="1"`. The leading space lets the result follow an element
// name directly, and the running number keeps the names distinct, since XML forbids repeating an
// attribute in one element. With the prefix "xmlns:p" the same loop yields namespace declarations,
// which count towards the limit too.
std::string Attributes(int count, const std::string& prefix) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += " " + prefix + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return s;
}
} // namespace

// libxml2 checks each attribute against all earlier ones of its element: 100,000 of them
// take minutes. Such elements are refused before parsing.
TEST(XmlSafety, ElementsWithTooManyAttributesAreRefusedBeforeParsing) {
    const std::string refused = "Die XML-Datei \"viele.x83\" kann nicht gelesen werden: ";
    const struct {
        std::string Xml;
        std::string Message;
    } cases[] = {
        {"<GAEB>\n<PrjInfo" + Attributes(1001, "a") + "/></GAEB>",
         refused + "Element \"PrjInfo\" hat mehr als 1000 Attribute (Zeile 2)"},
        {"<GAEB" + Attributes(100000, "a") + "/>",
         refused + "Element \"GAEB\" hat mehr als 1000 Attribute (Zeile 1)"},
        {"<GAEB" + Attributes(1001, "xmlns:p") + "/>",
         refused + "Element \"GAEB\" hat mehr als 1000 Attribute (Zeile 1)"},
        {"<!DOCTYPE GAEB [\n<!ATTLIST GAEB" +
             [] {
                 std::string defs;
                 // Even numbers get a default value and odd ones are #IMPLIED. Of the 1001
                 // definitions only 501 have a default, so the case is refused only if definitions
                 // without one are counted as well.
                 for (int i = 0; i < 1001; ++i)
                     defs += " a" + std::to_string(i) + (i % 2 ? " CDATA #IMPLIED" : " CDATA '1'");
                 return defs;
             }() +
             ">\n]>\n<GAEB/>",
         refused + "die Dokumenttypdefinition legt mehr als 1000 Attribute fest (Zeile 1)"},
        // At the limit, and "=" where it is no attribute: values, comments, sections, text.
        {"<GAEB" + Attributes(1000, "a") + "/>", "<geladen>"},
        {"<GAEB a=\"" + std::string(5000, '=') + "\"><!--" + std::string(5000, '=') +
             "--><![CDATA[" + std::string(5000, '=') + "]]>" + std::string(5000, '=') + "<?pi " +
             std::string(5000, '=') + "?></GAEB>",
         "<geladen>"},
    };
    // The inputs run to 100,000 attributes, so a failure prints just the first 80 characters.
    for (const auto& c : cases)
        EXPECT_EQ(MessageOfXml(c.Xml), c.Message) << c.Xml.substr(0, 80);
}

namespace {
// Unlike MessageOfXml this lets the Error through, so callers can inspect either the document or
// the exception. The returned document belongs to the caller and outlives the local loader.
std::unique_ptr<TGaebDoc> LoadXml(const std::string& xml) {
    TXmlLoader loader;
    return loader.LoadBytes({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()},
                            u"entitaeten.x83");
}
} // namespace

// Entities the file declares itself are text of the bill: in element content, in
// attribute values, nested, with markup. Nothing of them may be dropped.
TEST(XmlSafety, InternalEntitiesAreExpanded) {
    // The declarations cover different shapes: "gruss" refers to "firma", "fett" contains an
    // element, "leer" is empty, and "nr" is used in attributes as well as in content.
    const auto doc = LoadXml(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE GAEB [\n"
        " <!ENTITY firma \"M&#252;ller &amp; S&#246;hne\">\n"
        " <!ENTITY gruss \"Bau &firma; GmbH\">\n <!ENTITY fett \"<b>fett</b>\">\n"
        " <!ENTITY leer \"\">\n <!ENTITY nr \"7\">\n]>\n"
        "<GAEB><PrjInfo><NamePrj>&gruss;</NamePrj><LblPrj>a&leer;b&leer;</LblPrj></PrjInfo>"
        "<Award><AddText><p>A &fett; B</p></AddText><BoQ><BoQBody><BoQCtgy RNoPart=\"&nr;\">"
        "<LblTx>Titel &nr;</LblTx><BoQBody><Itemlist><Item RNoPart=\"&nr;\"><Qty>&nr;</Qty>"
        "<Description><CompleteText><DetailTxt><p>&gruss;</p></DetailTxt></CompleteText>"
        "</Description></Item></Itemlist></BoQBody></BoQCtgy></BoQBody></BoQ></Award></GAEB>");
    // &gruss; becomes "Bau &firma; GmbH", and &firma; in turn "Müller & Söhne", with its character
    // references and &amp; resolved too.
    EXPECT_EQ(doc->PrjName, u"Bau M\u00FCller & S\u00F6hne GmbH");
    EXPECT_EQ(doc->PrjBez, u"ab");
    EXPECT_EQ(ParasToPlainText(doc->Vorbemerkungen), u"A fett B");
    ASSERT_EQ(doc->Items.size(), 1u);
    EXPECT_EQ(doc->Items[0]->OZ, u"7");
    EXPECT_EQ(doc->Items[0]->Kurztext, u"Titel 7");
    ASSERT_EQ(doc->Items[0]->Children.size(), 1u);
    const TGaebItem& pos = *doc->Items[0]->Children[0];
    // The area and the position both take 7 from &nr;. This file has no BoQBkdn giving digit
    // lengths, so the parts are joined without leading zeros.
    EXPECT_EQ(pos.OZ, u"7.7");
    EXPECT_EQ(pos.Menge, 7.0);
    EXPECT_EQ(ParasToPlainText(pos.Langtext), u"Bau M\u00FCller & S\u00F6hne GmbH");
}

// The bound on replaced text holds for the whole file, not for each block read: many
// positions that each stay below it together exceed it.
TEST(XmlSafety, ReplacedTextIsBoundedOverTheWholeFile) {
    // Each reference adds an eighth of the bound. Eight positions stay within it and the ninth
    // takes the total to nine eighths, although no single position comes near the limit.
    const std::size_t entityBytes = kMaxEntityTextBytes / 8;
    std::string xml = "<!DOCTYPE GAEB [<!ENTITY gross \"" + std::string(entityBytes, 'x') +
                      "\">]>\n<GAEB><Award><BoQ><BoQBody><Itemlist>";
    for (int i = 0; i < 9; ++i)
        xml += "<Item><Description><CompleteText><DetailTxt><p>&gross;</p></DetailTxt>"
               "</CompleteText></Description></Item>\n";
    xml += "</Itemlist></BoQBody></BoQ></Award></GAEB>";
    try {
        (void)LoadXml(xml);
        // Without this the test would pass silently if the load succeeded, since the only other
        // check sits in the handler.
        ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Die XML-Datei \"entitaeten.x83\" kann nicht gelesen werden: die Entit\u00E4t "
                  "\"gross\" vervielf\u00E4ltigt den Text \u00FCber jedes Ma\u00DF (Zeile 10)");
    }
}

TEST(XmlSafety, EntitiesThatCannotBeExpandedRefuseTheFile) {
    const std::string refused = "Die XML-Datei \"entitaeten.x83\" kann nicht gelesen werden: ";
    const struct {
        std::string Xml;
        std::string Message;
    } cases[] = {
        {"<!DOCTYPE GAEB [<!ENTITY geheim SYSTEM \"file:///etc/passwd\">]>\n"
         "<GAEB><PrjInfo><NamePrj>a&geheim;</NamePrj></PrjInfo></GAEB>",
         refused + "die externe Entit\u00E4t \"geheim\" wird nicht geladen (Zeile 2)"},
        {"<!DOCTYPE GAEB SYSTEM \"gaeb.dtd\">\n<GAEB><PrjInfo>\n<NamePrj>a&nbsp;b</NamePrj>"
         "</PrjInfo></GAEB>",
         refused + "die Entit\u00E4t \"nbsp\" ist nicht deklariert (Zeile 3)"},
    };
    for (const auto& c : cases) {
        try {
            (void)LoadXml(c.Xml);
            ADD_FAILURE() << "loaded: " << c.Xml;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}
