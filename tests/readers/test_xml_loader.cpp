#include "model/errors.h"
#include "model/model_text.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/load_document.h"
#include "readers/xml_loader.h"
#include "xml_test_util.h"

#include <gtest/gtest.h>

#include <libxml/globals.h>
#include <libxml/tree.h>

#include <string>
#include <vector>

using namespace varnet;
using varnet::test::ShowParas;

namespace {

std::u16string Fixture(const char* name) {
    return FromUtf8(std::string(VARNET_FIXTURE_DIR) + "/xml/" + name);
}

std::unique_ptr<TGaebDoc> LoadString(const std::string& xml) {
    TXmlLoader loader;
    return loader.LoadBytes({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()},
                            u"test.x83");
}

// A bill with the given BoQInfo breakdown and body, around the usual frame.
std::string Bill(const std::string& bkdn, const std::string& body) {
    return "<GAEB><Award><BoQ><BoQInfo>" + bkdn + "</BoQInfo><BoQBody>" + body +
           "</BoQBody></BoQ></Award></GAEB>";
}

std::string Level(const char* type, const char* len) {
    return std::string("<BoQBkdn><Type>") + type + "</Type><Length>" + len + "</Length></BoQBkdn>";
}

} // namespace

TEST(XmlLoader, ReadsTheHeader) {
    auto doc = LoadXmlFile(Fixture("bill_small.x83"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->FileFormat, gfXml);
    EXPECT_EQ(doc->XmlNamespace, u"http://www.gaeb.de/GAEB_DA_XML/DA83/3.2");
    EXPECT_EQ(doc->SourceFormat, u"GAEB DA XML 3.2");
    EXPECT_EQ(doc->ProgSystem, u"Testprogramm 1.0");
    EXPECT_EQ(doc->PrjName, u"Neubau Kita");
    EXPECT_EQ(doc->PrjBez, u"Kita Sonnenschein");
    EXPECT_EQ(doc->Waehrung, u"EUR"); // the award's currency wins over the project's
    EXPECT_EQ(doc->DP, u"83");
    EXPECT_EQ(doc->VergNr, u"V-2024-17");
    const std::vector<std::u16string> address = {u"Stadt Musterhausen", u"Bauamt", u"Marktplatz 1",
                                                 u"12345 Musterhausen"};
    EXPECT_EQ(doc->AGAdresse, address);
    EXPECT_EQ(doc->LVName, u"LV 1");
    EXPECT_EQ(doc->LVBez, u"Rohbau");
    EXPECT_EQ(doc->LVDatum, u"15.03.2024");
    EXPECT_EQ(doc->Lens, (std::vector<int>{2, 2, 4}));
    EXPECT_EQ(doc->UStSatz, 19.0);
    EXPECT_FALSE(doc->SourceTree);

    // DetailAddText alone counts; the second remark is whole; one empty paragraph between.
    EXPECT_EQ(ShowParas(doc->Vorbemerkungen), "Erste Bemerkung¶¶Zweite |b:Bemerkung");
    EXPECT_EQ(doc->BoQId, u"LV-1");
}

TEST(XmlLoader, BuildsTheTreeWithNumbersPricesAndLabels) {
    auto doc = LoadXmlFile(Fixture("bill_small.x83"));
    ASSERT_EQ(doc->Items.size(), 2u);
    const TGaebItem& erd = *doc->Items[0];
    EXPECT_EQ(erd.Kind, gkBereich);
    EXPECT_EQ(erd.OZ, u"01");
    EXPECT_EQ(erd.Kurztext, u"Erdarbeiten");
    EXPECT_EQ(erd.KurztextOrig, u"Erdarbeiten");
    EXPECT_EQ(erd.SourceId, u"B-01");
    EXPECT_EQ(erd.RNoPart, u"1");
    EXPECT_EQ(erd.Parent, nullptr);
    ASSERT_EQ(erd.Children.size(), 1u);
    const TGaebItem& aushub = *erd.Children[0];
    EXPECT_EQ(aushub.OZ, u"01.01");
    EXPECT_EQ(aushub.Kurztext, u"Aushub");
    EXPECT_EQ(aushub.Parent, &erd);
    EXPECT_EQ(doc->Items[1]->OZ, u"02");
    EXPECT_EQ(doc->Items[1]->Kurztext, u"Leerer Bereich"); // CDATA reads as text

    struct Expect {
        TGaebItemKind kind;
        const char16_t* oz;
        const char16_t* bedarf;
        const char16_t* label;
        bool excluded;
    };
    const Expect expected[] = {
        {gkHinweis, u"", u"", u"", false},
        {gkPosition, u"01.01.0010A", u"", u"", false},
        {gkPosition, u"01.01.A1", u"Bedarfsposition ohne GB", u"", true},
        {gkPosition, u"01.01.123456", u"Bedarfsposition mit GB", u"", false},
        {gkPosition, u"01.01.0020", u"", u"Grundposition zu Gruppe 1", false},
        {gkPosition, u"01.01.0021", u"", u"Wahlposition 1 zu Gruppe 1", true},
        {gkPosition, u"01.01.0022", u"", u"Wahlposition 00 zu Gruppe 1", true},
        {gkPosition, u"01.01.0023", u"", u"Grundposition zu Gruppe 2", false},
        {gkPosition, u"01.01.0030", u"", u"", false},
    };
    ASSERT_EQ(aushub.Children.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TGaebItem& it = *aushub.Children[i];
        const auto& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(it.Kind, e.kind);
        EXPECT_EQ(it.OZ, e.oz);
        EXPECT_EQ(it.Bedarf, e.bedarf);
        EXPECT_EQ(it.PosLabel, e.label);
        EXPECT_EQ(it.Excluded, e.excluded);
        EXPECT_EQ(it.Parent, &aushub);
        EXPECT_EQ(it.Source, nullptr);
    }

    const TGaebItem& remark = *aushub.Children[0];
    EXPECT_EQ(ShowParas(remark.Langtext), "Hinweis zum Aushub");
    EXPECT_EQ(remark.Kurztext, u"");

    const TGaebItem& pos = *aushub.Children[1];
    EXPECT_TRUE(pos.HasMenge);
    EXPECT_DOUBLE_EQ(pos.Menge, 12.5);
    EXPECT_EQ(pos.ME, u"m3");
    EXPECT_TRUE(pos.HasEP);
    EXPECT_DOUBLE_EQ(pos.EP, 10.0);
    EXPECT_TRUE(pos.HasGP);
    EXPECT_DOUBLE_EQ(pos.GP, 125.0);
    EXPECT_EQ(pos.Kurztext, u"Boden ausheben");
    EXPECT_EQ(pos.KurztextOrig, u"Boden ausheben");
    EXPECT_EQ(ShowParas(pos.Langtext), "Boden l?sen,¶b:laden| und abfahren.");
    // Where the position stands in the file, for answers that refer to it.
    EXPECT_EQ(pos.SourceId, u"P-0010");
    EXPECT_EQ(pos.RNoPart, u"10");
    EXPECT_EQ(pos.RNoIndex, u"A");
    EXPECT_EQ(aushub.Children[2]->SourceId, u"");
    EXPECT_EQ(aushub.Children[2]->RNoPart, u"A1");
    EXPECT_EQ(aushub.Children[2]->RNoIndex, u"");

    // A decimal comma, letters or blanks are no numbers here.
    const TGaebItem& bad = *aushub.Children[8];
    EXPECT_FALSE(bad.HasMenge);
    EXPECT_FALSE(bad.HasEP);
    EXPECT_FALSE(bad.HasGP);
    EXPECT_EQ(bad.Menge, 0.0);

    // The sums follow the model: only the first position has a total; the excluded
    // A1 has a quantity but no price.
    EXPECT_DOUBLE_EQ(doc->Total(), 125.0);
    EXPECT_TRUE(doc->HasPrices());
}

TEST(XmlLoader, PrefixedLowerCaseNamesOnOneLine) {
    auto doc = LoadXmlFile(Fixture("prefixed_lowercase.x86"));
    EXPECT_EQ(doc->SourceFormat, u"GAEB DA XML 3.3");
    EXPECT_EQ(doc->DP, u"86");
    EXPECT_EQ(doc->XmlNamespace, u"http://www.gaeb.de/GAEB_DA_XML/DA86/3.3");
    EXPECT_EQ(doc->Lens, (std::vector<int>{3, 0}));
    ASSERT_EQ(doc->Items.size(), 1u);
    EXPECT_EQ(doc->Items[0]->OZ, u"007");
    ASSERT_EQ(doc->Items[0]->Children.size(), 1u);
    EXPECT_EQ(doc->Items[0]->Children[0]->OZ, u"007.5");
    EXPECT_DOUBLE_EQ(doc->Total(), 3.0);
}

TEST(XmlLoader, DeclaredEightBitEncodingsAreHonoured) {
    EXPECT_EQ(LoadXmlFile(Fixture("latin1.x83"))->PrjName, u"Büro Größe Änderung");
    EXPECT_EQ(LoadXmlFile(Fixture("windows1252.x83"))->PrjName, u"€ Büro – Maß");
}

TEST(XmlLoader, FileWithoutAwardHasOnlyHeaderData) {
    auto doc = LoadString("<GAEB><GAEBInfo><Version/><ProgSystem>P</ProgSystem></GAEBInfo>"
                          "<PrjInfo><NamePrj>N</NamePrj><Cur>EUR</Cur></PrjInfo></GAEB>");
    EXPECT_EQ(doc->SourceFormat, u"GAEB DA XML"); // an empty version adds nothing
    EXPECT_EQ(doc->ProgSystem, u"P");
    EXPECT_EQ(doc->PrjName, u"N");
    EXPECT_EQ(doc->Waehrung, u"EUR");
    EXPECT_EQ(doc->XmlNamespace, u"");
    EXPECT_TRUE(doc->Items.empty());
    EXPECT_TRUE(doc->AGAdresse.empty());
    EXPECT_EQ(doc->BoQId, u"");
    EXPECT_EQ(doc->Lens, (std::vector<int>{0}));
}

TEST(XmlLoader, LevelLengthsAndNumbering) {
    struct Case {
        std::string bkdn;
        std::vector<int> lens;
        const char16_t* oz; // of the first position, inside area 1 inside area 1
    };
    const std::string body =
        "<BoQCtgy RNoPart=\"1\"><BoQBody><BoQCtgy RNoPart=\"1\"><BoQBody><Itemlist>"
        "<Item RNoPart=\"10\" RNoIndex=\"B\"/></Itemlist></BoQBody></BoQCtgy></BoQBody></BoQCtgy>";
    const Case cases[] = {
        {Level("BoQLevel", "2") + Level("BoQLevel", "2") + Level("Item", "4"),
         {2, 2, 4},
         u"01.01.0010B"},
        {Level("BoQLevel", "1") + Level("Index", "3") + Level("Item", " 3 "),
         {1, 3},
         u"1.1.010B"}, // the second level has no length
        {Level("BoQLevel", "x") + Level("BoQLevel", "-2"), {0, 0, 0}, u"1.1.10B"},
        // A length beyond any real layout reads as 0; the limit itself still pads.
        {Level("BoQLevel", std::to_string(kMaxOZLevelLength).c_str()) +
             Level("BoQLevel", std::to_string(kMaxOZLevelLength + 1).c_str()) +
             Level("Item", "99999999999"),
         {kMaxOZLevelLength, 0, 0},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bkdn);
        auto doc = LoadString(Bill(c.bkdn, body));
        EXPECT_EQ(doc->Lens, c.lens);
        const TGaebItem& pos = *doc->Items[0]->Children[0]->Children[0];
        if (c.oz)
            EXPECT_EQ(pos.OZ, c.oz);
        else
            EXPECT_EQ(pos.OZ, std::u16string(kMaxOZLevelLength - 1, u'0') + u"1.1.10B");
    }
}

TEST(XmlLoader, PositionsAndNotesLandBesideSiblingAreas) {
    auto doc = LoadString(Bill(Level("BoQLevel", "2") + Level("Item", "3"),
                               "<Itemlist><Item RNoPart=\"1\"/><Remark/><Other/></Itemlist>"
                               "<BoQCtgy RNoPart=\"5\"/><Unknown><Item RNoPart=\"9\"/></Unknown>"
                               "<Itemlist><Item/></Itemlist>"));
    ASSERT_EQ(doc->Items.size(), 4u);
    EXPECT_EQ(doc->Items[0]->OZ, u"001");
    EXPECT_EQ(doc->Items[1]->Kind, gkHinweis);
    EXPECT_EQ(doc->Items[2]->Kind, gkBereich);
    EXPECT_EQ(doc->Items[2]->OZ, u"05");
    EXPECT_EQ(doc->Items[3]->OZ, u""); // no number at all
}

// The body streams past while the header blocks are kept: what stands after the BoQ, or
// after the award, is read all the same; only the first award, BoQ and body count, and an
// area's totals and label may follow its body.
TEST(XmlLoader, HeaderBlocksInAnyPlaceAndOnlyTheFirstBody) {
    auto doc = LoadString(
        "<GAEB><Award><DP>83</DP><BoQ ID=\"Q1\"><BoQInfo><Name>LV</Name>" + Level("BoQLevel", "2") +
        Level("Item", "3") +
        "<Totals><Total>10.00</Total></Totals></BoQInfo><BoQBody>"
        "<BoQCtgy ID=\"C1\" RNoPart=\"1\"><BoQBody><Itemlist><Item RNoPart=\"1\"><Qty>1</Qty>"
        "<UP>10</UP></Item></Itemlist></BoQBody><Totals><Total>10.00</Total></Totals>"
        "<LblTx>Nach dem Inhalt</LblTx></BoQCtgy></BoQBody>"
        "<BoQBody><BoQCtgy RNoPart=\"8\"/></BoQBody></BoQ>"
        "<BoQ ID=\"Q2\"><BoQBody><BoQCtgy RNoPart=\"9\"/></BoQBody></BoQ>"
        "<OWN><AwardNo>V-9</AwardNo></OWN><AddText><p>Nach dem LV</p></AddText></Award>"
        "<Award><DP>84</DP><BoQ><BoQBody><BoQCtgy RNoPart=\"7\"/></BoQBody></BoQ></Award>"
        "<PrjInfo><NamePrj>Zuletzt</NamePrj></PrjInfo></GAEB>");
    EXPECT_EQ(doc->DP, u"83");
    EXPECT_EQ(doc->BoQId, u"Q1");
    EXPECT_EQ(doc->LVName, u"LV");
    EXPECT_EQ(doc->VergNr, u"V-9");
    EXPECT_EQ(ShowParas(doc->Vorbemerkungen), "Nach dem LV");
    EXPECT_EQ(doc->PrjName, u"Zuletzt");
    EXPECT_EQ(doc->StoredTotals.Total, 10.0);
    ASSERT_EQ(doc->Items.size(), 1u);
    const TGaebItem& area = *doc->Items[0];
    EXPECT_EQ(area.OZ, u"01");
    EXPECT_EQ(area.SourceId, u"C1");
    EXPECT_EQ(area.Kurztext, u"Nach dem Inhalt");
    EXPECT_EQ(area.StoredTotals.Total, 10.0);
    ASSERT_EQ(area.Children.size(), 1u);
    EXPECT_EQ(area.Children[0]->OZ, u"01.001");
    EXPECT_EQ(area.Children[0]->Parent, &area);
}

TEST(XmlLoader, RefusesXmlThatIsNotWellFormed) {
    try {
        LoadString("<GAEB><Award>\n<DP>83</Award></GAEB>");
        FAIL() << "no error";
    } catch (const Error& e) {
        const std::string msg = e.what();
        EXPECT_TRUE(msg.starts_with(
            "Die XML-Datei ist unvollständig oder beschädigt (Zeile 2). Meldung des XML-Parsers: "))
            << msg;
        EXPECT_NE(msg.find("mismatch"), std::string::npos) << msg; // libxml2's own words
    }
    EXPECT_THROW(LoadString(""), Error);
    EXPECT_THROW(LoadString("<GAEB>"), Error);
    // Damage behind the root element counts as much as damage inside it.
    EXPECT_THROW(LoadString("<GAEB/><GAEB/>"), Error);
    EXPECT_THROW(LoadString("<GAEB/>\n<!-- offen"), Error);
    EXPECT_THROW(LoadString("<?xml version=\"1.0\" encoding=\"no-such-enc\"?><GAEB/>"), Error);
}

// Bytes the declared encoding cannot decode: libxml2 reports some of these faults outside the
// reader, where they would go to the console in English and leave the refusal without a reason.
TEST(XmlLoader, UndecodableBytesAreRefusedInOneLineWithNothingOnTheConsole) {
    struct TCase {
        const char* what;
        std::string xml;
        const char* parserWords;
    };
    const std::string item = "<GAEB><Award><DP>83</DP><BoQ><BoQBody><Itemlist><Item ID=\"a\">"
                             "<Description><CompleteText><OutlineText><OutlTxt><TextOutlTxt>"
                             "<p><span>A\xA5"
                             "B</span></p></TextOutlTxt></OutlTxt></OutlineText></CompleteText>"
                             "</Description></Item></Itemlist></BoQBody></BoQ></Award></GAEB>";
    const TCase cases[] = {
        // 0xA5 is unassigned in ISO 8859-3: the decoder itself refuses it. iconv's decoder
        // says so in its own words; libxml2's own (on Windows) just ends the text there.
        {"ISO 8859-3", "<?xml version=\"1.0\" encoding=\"ISO-8859-3\"?>\n" + item, ""},
        // libxml2's message for this one has a line break of its own before the bytes.
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + item, "Bytes: 0xA5"},
    };
    const xmlGenericErrorFunc genericBefore = xmlGenericError;
    const xmlStructuredErrorFunc structuredBefore = xmlStructuredError;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        std::string msg;
        try {
            LoadString(c.xml);
        } catch (const Error& e) {
            msg = e.what();
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(msg.starts_with("Die XML-Datei ist unvollständig oder beschädigt")) << msg;
        EXPECT_NE(msg.find("Meldung des XML-Parsers: "), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.parserWords), std::string::npos) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
    }
    // The thread's own handlers are back once the file is read.
    EXPECT_EQ(xmlGenericError, genericBefore);
    EXPECT_EQ(xmlStructuredError, structuredBefore);
}

// One award with one bill and one body make the print; a further one is passed over, and the
// reading notes say so with its line.
TEST(XmlLoader, FurtherAwardsBillsAndBodiesAreNoted) {
    const std::string body =
        "<BoQBody><Itemlist><Item RNoPart=\"1\"><Qty>1</Qty></Item></Itemlist></BoQBody>";
    const struct {
        std::string xml;
        std::string note;
    } cases[] = {
        {"<GAEB><Award><BoQ>" + body + "</BoQ></Award>\n<Award><BoQ>" + body +
             "</BoQ></Award></GAEB>",
         "Zeile 2: eine weitere Vergabe (Award) wird übergangen."},
        {"<GAEB><Award><BoQ>" + body + "</BoQ>\n\n<BoQ>" + body + "</BoQ></Award></GAEB>",
         "Zeile 3: ein weiteres Leistungsverzeichnis (BoQ) wird übergangen."},
        {"<GAEB><Award><BoQ>" + body + "\n" + body + "</BoQ></Award></GAEB>",
         "Zeile 2: ein weiterer LV-Inhalt (BoQBody) wird übergangen."},
        {"<GAEB><Award><BoQ>" + body + "</BoQ></Award></GAEB>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const auto doc = LoadString(c.xml);
        ASSERT_EQ(doc->Items.size(), 1u); // the first one is read
        std::vector<std::string> notes;
        for (const auto& note : doc->SkippedInFile)
            notes.push_back(ToUtf8(note));
        EXPECT_EQ(notes,
                  c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
    }
}

TEST(XmlLoader, MissingFileGivesThePlatformMessage) {
    const auto name = Fixture("no_such_file.x83");
    std::string expected;
    try {
        platform::ReadFileDenyWriters(name);
    } catch (const platform::FileError& e) {
        expected = e.what();
    }
    ASSERT_FALSE(expected.empty());
    try {
        LoadXmlFile(name);
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()), expected);
    }
}
