// GAEB DA XML texts beyond the plain description: pictures and text complements in the
// markup, short texts wherever they stand, remarks between areas, sub-descriptions,
// performance descriptions, repeat references, award data and the contractor.

#include "readers/xml_loader.h"
#include "readers/xml_markup.h"
#include "rich_render.h"
#include "xml_test_util.h"

#include "model/model_text.h"
#include "model/text_util.h"

#include <gtest/gtest.h>

#include <string>

namespace varnet {
namespace {

using test::ParseSnippet;
using test::Render;

// The <r> wrapper supplies the single root XML demands, so a case may hold several elements or
// bare text. EXPECT_TRUE with an explicit return is used because the ASSERT macros only work in
// functions returning void. The tree belongs to doc, which stays alive until the rendering is
// finished.
std::string Markup(const std::string& inner) {
    auto doc = ParseSnippet("<r>" + inner + "</r>");
    EXPECT_TRUE(doc) << inner;
    if (!doc) return "<parse error>";
    return Render(MarkupToParas(xmlDocGetRootElement(doc.get())));
}

// An Error thrown by the loader is not caught, so a refused document fails the calling test. The
// bytes are taken from the string as they are, which makes the source file's encoding of umlauts
// matter.
std::unique_ptr<TGaebDoc> LoadString(const std::string& xml) {
    TXmlLoader loader;
    return loader.LoadBytes({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()},
                            u"test.x83");
}

// Wraps a body in a bill whose breakdown sets two digits for the area level and four for
// positions. That is why RNoPart "1" inside area "1" is later expected as "01.0001". Award data
// goes in front of the BoQ element and may be left out.
std::string Body(const std::string& body, const std::string& award = "") {
    return "<GAEB><Award>" + award + "<BoQ><BoQInfo><BoQBkdn><Type>BoQLevel</Type><Length>2" +
           "</Length></BoQBkdn><BoQBkdn><Type>Item</Type><Length>4</Length></BoQBkdn>" +
           "</BoQInfo><BoQBody>" + body + "</BoQBody></BoQ></Award></GAEB>";
}

// The first argument ends up as the short text and the second as the long text, although the XML
// holds them the other way round. Both are inserted without escaping, so they may contain markup
// but need entities for special characters. An empty outline still produces its elements, just
// without text.
std::string Texts(const std::string& outline, const std::string& detail) {
    return "<Description><CompleteText><DetailTxt><Text>" + detail +
           "</Text></DetailTxt><OutlineText><OutlTxt><TextOutlTxt>" + outline +
           "</TextOutlTxt></OutlTxt></OutlineText></CompleteText></Description>";
}

// A 1x1 PNG and the start of a JPEG, base64-encoded.
constexpr const char* kPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVQI12NgAAAAAgAB4iG8MwAAAABJRU5ErkJggg==";

TEST(XmlTexts, PicturesInMarkup) {
    struct TCase {
        std::string Xml;
        const char* Expected;
    };
    // Rendered pictures read as type, size in points and number of decoded bytes. Pixels become
    // points at three quarters: 40 gives 30, 8 gives 6 and 4 gives 3, while a missing size stays
    // 0. The four characters "mehr" decode to 3 bytes and, with no type given, are shown as jpeg.
    // A picture forms a paragraph of its own, but an img naming a file disappears without
    // splitting the text around it.
    const TCase cases[] = {
        {std::string("<p>vor<image Encoding=\"base64\" Type=\"image/png\" width=\"40\">") +
             kPngBase64 + "</image>nach</p>",
         "vor|[png 30x0 67]|nach"},
        // Line breaks inside the data, both sizes given.
        {"<p><image width=\"8\" height=\"4px\">/9j/\n  4AAQ</image></p>", "[jpeg 6x3 6]"},
        {"<p><img src=\"data:image/png;base64,iVBORw0K\"/></p>", "[png 0x0 6]"},
        // Undecodable content still stands as a picture: the report shows the placeholder.
        {"<p><image>mehr</image></p>", "[jpeg 0x0 3]"},
        {"<p>a<img src=\"bild.png\"/>b</p>", "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Markup(c.Xml), c.Expected) << c.Xml;
}

TEST(XmlTexts, Base64) {
    EXPECT_EQ(DecodeBase64(u"TWFu"), (std::vector<std::uint8_t>{'M', 'a', 'n'}));
    // White space between the characters is skipped, and padding after a complete group of four
    // adds nothing.
    EXPECT_EQ(DecodeBase64(u"TW\r\n Fu=="), (std::vector<std::uint8_t>{'M', 'a', 'n'}));
    EXPECT_EQ(DecodeBase64(u"TWE="), (std::vector<std::uint8_t>{'M', 'a'}));
    // The URL-safe alphabet is accepted too: "-" is 62, "_" is 63 and "8" is 60. Their 18 bits are
    // 11111011 11111111 00, so two bytes come out and the last two bits are dropped.
    EXPECT_EQ(DecodeBase64(u"-_8="), (std::vector<std::uint8_t>{0xFB, 0xFF}));
    EXPECT_TRUE(DecodeBase64(u"").empty());
    // A single character carries six bits, too few for a byte, so the result is empty rather than
    // an error.
    EXPECT_TRUE(DecodeBase64(u"T").empty());
}

TEST(XmlTexts, TextComplementsStandInTheirLine) {
    struct TCase {
        const char* Xml;
        const char* Expected;
    };
    // Caption, body and tail become one run of text: a space is put between caption and body
    // unless the markup already ends with one, and the tail follows directly, as in "in dB 45,". A
    // bidder's complement with an empty body, or marked Empty="Yes", shows a line to fill in
    // instead of its body. A bidder's body that has content, such as "55", is kept. An owner's
    // empty body leaves no line, so "Typ" and "." give "Typ.".
    const TCase cases[] = {
        {"<Text><p>Wand</p><span/></Text><TextComplement Kind=\"Owner\"><ComplCaption>in "
         "dB</ComplCaption><ComplBody>45</ComplBody><ComplTail>,</ComplTail></TextComplement>"
         "<Text><p>weiter</p></Text>",
         "Wand|in dB 45,|weiter"},
        // Two complements in a row and text after them in the same line.
        {"<TextComplement Kind=\"Owner\"><ComplCaption>aus</ComplCaption><ComplBody>Holz"
         "</ComplBody><ComplTail>,</ComplTail></TextComplement><Text><span/></Text>"
         "<TextComplement Kind=\"Owner\"><ComplCaption/><ComplBody>Länge 160</ComplBody>"
         "<ComplTail>,</ComplTail></TextComplement><Text><span>mit Klammern</span></Text>",
         "aus Holz, Länge 160, mit Klammern"},
        // Spaces the markup holds stay; paragraphs inside the parts do not break the line.
        {"<TextComplement Kind=\"Owner\"><ComplCaption><span>Nr </span></ComplCaption>"
         "<ComplBody><span>'</span><br/><span>Bügel'</span></ComplBody><ComplTail><span>."
         "</span></ComplTail></TextComplement>",
         "Nr ' Bügel'."},
        {"<TextComplement Kind=\"Bidder\"><ComplCaption>Stoff</ComplCaption><ComplBody/>"
         "<ComplTail>,</ComplTail></TextComplement>",
         "Stoff _______________,"},
        {"<TextComplement Kind=\"Bidder\" Empty=\"Yes\"><ComplCaption><p>Typ: </p>"
         "</ComplCaption><ComplBody>'..... vom Bieter einzutragen'</ComplBody><ComplTail/>"
         "</TextComplement>",
         "Typ: _______________"},
        {"<TextComplement Kind=\"Bidder\"><ComplBody><span>55</span></ComplBody>"
         "</TextComplement>",
         "55"},
        {"<TextComplement Kind=\"Owner\"><ComplCaption>Typ</ComplCaption><ComplBody/>"
         "<ComplTail>.</ComplTail></TextComplement>",
         "Typ."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Markup(c.Xml), c.Expected) << c.Xml;
}

// OutlTSA holds a Yes or No next to the outline text. Collecting all the text below OutlineText
// would put that word in front of the short text, so the expected values also prove it is left
// out.
TEST(XmlTexts, ShortTextsComeFromTextElementsOnly) {
    const auto doc = LoadString(
        Body("<BoQCtgy RNoPart=\"1\"><LblTx>Bereich</LblTx><BoQBody><Itemlist>"
             "<Item RNoPart=\"1\"><Description><CompleteText><OutlineText><OutlTSA>No</OutlTSA>"
             "<OutlTxt><TextOutlTxt><span>Baustelleneinrichtung</span></TextOutlTxt></OutlTxt>"
             "</OutlineText></CompleteText></Description></Item>"
             // The outline text beside CompleteText, as some programs write it.
             "<Item RNoPart=\"2\"><Description><OutlineText><OutlTSA>Yes</OutlTSA><OutlTxt>"
             "<TextOutlTxt><span>Erdarbeiten</span></TextOutlTxt></OutlTxt></OutlineText>"
             "</Description></Item>"
             "</Itemlist></BoQBody></BoQCtgy>"));
    // at() throws if no item was read, which fails the test instead of reading past the end. The
    // reference stays valid only as long as doc does.
    const auto& area = *doc->Items.at(0);
    ASSERT_EQ(area.Children.size(), 2u);
    EXPECT_EQ(area.Children[0]->Kurztext, u"Baustelleneinrichtung");
    EXPECT_EQ(area.Children[1]->Kurztext, u"Erdarbeiten");
}

TEST(XmlTexts, RemarksStandWhereTheBodyHoldsThem) {
    // There is one remark before the area, one inside it and one after it. The top level must
    // therefore hold three items in exactly this order, with the area in the middle.
    const auto doc = LoadString(
        Body("<Remark>" + Texts("Vorab", "Asbest") + "</Remark>" +
             "<BoQCtgy RNoPart=\"1\"><LblTx>A</LblTx><BoQBody><Remark>" + Texts("", "Innen") +
             "</Remark><Itemlist><Item RNoPart=\"1\"/></Itemlist></BoQBody></BoQCtgy>" +
             "<Remark>" + Texts("", "Zum Schluss") + "</Remark>"));
    ASSERT_EQ(doc->Items.size(), 3u);
    EXPECT_EQ(doc->Items[0]->Kind, gkHinweis);
    EXPECT_EQ(doc->Items[0]->Kurztext, u"Vorab");
    EXPECT_EQ(Render(doc->Items[0]->Langtext), "Asbest");
    EXPECT_EQ(doc->Items[1]->Kind, gkBereich);
    ASSERT_EQ(doc->Items[1]->Children.size(), 2u);
    EXPECT_EQ(doc->Items[1]->Children[0]->Kind, gkHinweis);
    // Children are owned by their parent item, and Parent is the plain pointer back. It has to be
    // set for remarks just as for positions.
    EXPECT_EQ(doc->Items[1]->Children[0]->Parent, doc->Items[1].get());
    // The remark ahead of the position in the list does not affect its number, which comes from
    // RNoPart padded to the lengths in Body.
    EXPECT_EQ(doc->Items[1]->Children[1]->OZ, u"01.0001");
    EXPECT_EQ(Render(doc->Items[2]->Langtext), "Zum Schluss");
}

TEST(XmlTexts, SubDescriptionsWithTheirQuantities) {
    // The three sub-descriptions differ in what they hold: one has both texts and a quantity, one
    // has a long text only, and the last has nothing but its number.
    const auto doc = LoadString(
        Body("<Itemlist><Item RNoPart=\"1\">" + Texts("Wand", "Trennwand") +
             "<SumDescr>Yes</SumDescr><SubDescr><SubDNo>01</SubDNo>" + Texts("Ständer", "Profile") +
             "<QtySpec>Yes</QtySpec><Qty>2.500</Qty><QU>m2</QU></SubDescr>"
             "<SubDescr><SubDNo>2</SubDNo>" +
             Texts("", "Beplankung") + "</SubDescr><SubDescr><SubDNo>0</SubDNo></SubDescr>" +
             "</Item></Itemlist>"));
    const auto& subs = doc->Items.at(0)->SubDescriptions;
    ASSERT_EQ(subs.size(), 3u);
    // Leading zeros are removed, so "01" becomes "1". The third entry shows the boundary: a lone
    // "0" must not be stripped down to an empty number.
    EXPECT_EQ(subs[0].Number, u"1");
    EXPECT_EQ(subs[0].Kurztext, u"Ständer");
    EXPECT_EQ(Render(subs[0].Langtext), "Profile");
    EXPECT_TRUE(subs[0].HasMenge);
    // The point in "2.500" is a decimal separator, so the quantity is two and a half and not two
    // thousand five hundred.
    EXPECT_DOUBLE_EQ(subs[0].Menge, 2.5);
    EXPECT_EQ(subs[0].ME, u"m2");
    EXPECT_EQ(subs[1].Number, u"2");
    // A missing quantity is recorded in HasMenge, because a Menge of zero could not be told apart
    // from a quantity given as zero.
    EXPECT_FALSE(subs[1].HasMenge);
    EXPECT_EQ(Render(subs[1].Langtext), "Beplankung");
    EXPECT_EQ(subs[2].Number, u"0");
    // A sub-description with only a number still gets its entry, keeping the count and the order
    // of the file.
    EXPECT_TRUE(subs[2].Langtext.empty());
}

TEST(XmlTexts, PerformanceDescriptionsAndReferences) {
    // The performance description takes a place of its own among the children, so the four
    // positions end up at indexes 0, 2, 3 and 4.
    const auto doc = LoadString(
        Body("<BoQCtgy RNoPart=\"1\"><LblTx>A</LblTx><BoQBody><Itemlist>"
             // A reference to a description further down the file is resolved as well.
             "<Item RNoPart=\"1\" ID=\"i1\"><RefDescr>Rep</RefDescr><RefRNo IDRef=\"i3\"/></Item>"
             "<PerfDescr ID=\"p1\"><PerfNo>0001</PerfNo><PerfLbl>Beschichtung  außen</PerfLbl>" +
             Texts("", "Erneuern") + Texts("Spachteln", "Flecken") +
             "</PerfDescr>"
             "<Item RNoPart=\"2\" ID=\"i2\"><RefPerfNo IDRef=\"p1\"/></Item>"
             "<Item RNoPart=\"3\" ID=\"i3\"><RefDescr>Ref</RefDescr></Item>"
             "<Item RNoPart=\"4\"><RefDescr>Rep</RefDescr><RefRNo IDRef=\"fehlt\"/>"
             "<RefPerfNo IDRef=\"i2\"/></Item>"
             "</Itemlist></BoQBody></BoQCtgy>"));
    const auto& list = doc->Items.at(0)->Children;
    ASSERT_EQ(list.size(), 5u);
    // The position with ID "i3" is read after the one referring to it, so the reference cannot be
    // settled while reading straight through. What is stored is the full number of the target, not
    // its ID.
    EXPECT_EQ(list[0]->RefOZ, u"01.0003");
    const auto& perf = *list[1];
    EXPECT_EQ(perf.Kind, gkHinweis);
    EXPECT_EQ(perf.PerformanceNo, u"1");
    EXPECT_EQ(perf.Kurztext, u"Beschichtung außen");
    // The two descriptions are joined into one long text with an empty paragraph between them,
    // seen as "||". The outline text of the second becomes a bold heading above its detail text;
    // the first has an empty outline and therefore no heading.
    EXPECT_EQ(Render(perf.Langtext), "Erneuern||<b:Spachteln>|Flecken");
    // The ID "p1" is replaced by the number of that description, with the same leading zeros
    // removed as in PerformanceNo.
    EXPECT_EQ(list[2]->RefPerformanceNo, u"1");
    EXPECT_EQ(list[3]->RefOZ, u"");            // the reference position itself
    EXPECT_EQ(list[4]->RefOZ, u"");            // unknown ID
    EXPECT_EQ(list[4]->RefPerformanceNo, u""); // an ID that is no performance description
}

TEST(XmlTexts, AwardDataAndContractor) {
    // The body stays empty because everything checked here comes from the award part, which Body
    // places in front of the BoQ element.
    const auto doc = LoadString(
        Body("", "<DP>86</DP><AwardInfo><OpenDate>2008-07-25</OpenDate><OpenTime>13:32:25"
                 "</OpenTime><EvalEnd>2008-08-12</EvalEnd><SubmLoc>Zi. 5</SubmLoc><CnstStart>"
                 "2008-11-15</CnstStart><CnstEnd>2008-12-15</CnstEnd><ContrNo>A-1</ContrNo>"
                 "<ContrDate>2008-10-19</ContrDate><AcceptType>Förmliche Abnahme</AcceptType>"
                 "<WarrDur>2</WarrDur><WarrUnit>Years</WarrUnit></AwardInfo>"
                 "<CTR><Address><Name1>Bau GmbH</Name1><Name3>Niederlassung</Name3><Street>Weg 1"
                 "</Street><PCode>12345</PCode><City>Ort</City></Address><AwardNo>V-9</AwardNo>"
                 "</CTR>"));
    EXPECT_EQ(doc->OpeningDate, u"25.07.2008");
    // Only hours and minutes are kept; the seconds of "13:32:25" are cut off, not rounded.
    EXPECT_EQ(doc->OpeningTime, u"13:32");
    EXPECT_EQ(doc->AwardPeriodEnd, u"12.08.2008");
    EXPECT_EQ(doc->SubmissionPlace, u"Zi. 5");
    EXPECT_EQ(doc->ConstructionStart, u"15.11.2008");
    EXPECT_EQ(doc->ConstructionEnd, u"15.12.2008");
    EXPECT_EQ(doc->ContractNo, u"A-1");
    EXPECT_EQ(doc->ContractDate, u"19.10.2008");
    EXPECT_EQ(doc->AcceptanceType, u"Förmliche Abnahme");
    // The duration and its unit are merged into one German text, with "Years" translated to
    // "Jahre".
    EXPECT_EQ(doc->Warranty, u"2 Jahre");
    EXPECT_EQ(doc->VergNr, u"V-9"); // no client block: the contractor quotes the number
    // The address has no Name2, and the list closes the gap instead of keeping an empty line.
    // Postal code and town share the last line.
    EXPECT_EQ(doc->BieterAdresse,
              (std::vector<std::u16string>{u"Bau GmbH", u"Niederlassung", u"Weg 1", u"12345 Ort"}));
    EXPECT_EQ(doc->BieterName1, u"Bau GmbH");
    EXPECT_EQ(doc->BieterOrt, u"Ort");
}

TEST(XmlTexts, PlaceholdersAreNoData) {
    // The date 1899-12-30 is treated as not filled in, both on its own and with a time attached.
    // The real CnstStart next to it shows that only the placeholder is dropped, not the dates
    // around it.
    const auto doc = LoadString(
        "<GAEB><Award><AwardInfo><OpenDate>1899-12-30</OpenDate><OpenTime>10:00:00</OpenTime>"
        "<CnstStart>2026-08-24</CnstStart><WarrDur/></AwardInfo><OWN><AwardNo>V-1</AwardNo>"
        "</OWN><CTR><AwardNo>V-2</AwardNo></CTR><BoQ><BoQInfo><Date>1899-12-30T00:00:00</Date>"
        "</BoQInfo></BoQ></Award></GAEB>");
    EXPECT_EQ(doc->OpeningDate, u"");
    EXPECT_EQ(doc->OpeningTime, u""); // no time without its date
    EXPECT_EQ(doc->LVDatum, u"");
    EXPECT_EQ(doc->ConstructionStart, u"24.08.2026");
    EXPECT_EQ(doc->Warranty, u"");
    // Both the client and the contractor give an award number here. The client's wins, and the
    // contractor's is used only when the client supplies none, as in the test above.
    EXPECT_EQ(doc->VergNr, u"V-1");
    // A contractor block without an Address yields an empty list, not a list of empty lines.
    EXPECT_TRUE(doc->BieterAdresse.empty());
}

} // namespace
} // namespace varnet
