// The bidder complements each reader notes beside the text: mark, caption, whether the bill
// left them empty and what the text shows in the body's place, in text order.

#include "readers/gaeb90_text.h"
#include "readers/rtf_parser.h"
#include "readers/text_parts.h"
#include "readers/xml_markup.h"
#include "xml_test_util.h"

#include "model/model_text.h"
#include "model/text_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnet {
namespace {

// One complement as "mark|caption|empty or filled|printed body".
std::vector<std::string> Show(const TBidderComplements& complements) {
    std::vector<std::string> shown;
    for (const TBidderComplement& c : complements)
        shown.push_back(ToUtf8(c.Mark) + "|" + ToUtf8(c.Caption) + "|" +
                        (c.LeftEmpty ? "empty" : "filled") + "|" + ToUtf8(c.PrintedBody));
    return shown;
}

// Expected strings are built from the same blank the readers insert, so they follow a change of
// its length or characters.
const std::string kBlank = ToUtf8(ComplementBlank());

// Each case is a piece of markup, read once with a list for the complements and once without. Only
// those of Kind "Bidder" are noted. Marks are compared without outer blanks: " 5 " comes first and
// is kept as "5", so the later "5" with caption b is dropped.
TEST(BidderComplements, XmlNotesTheBiddersComplementsWithTheirMarks) {
    struct TCase {
        const char* Name;
        std::string Xml;
        std::vector<std::string> Expected;
    };
    const std::vector<TCase> cases = {
        {"an empty body and one the tender fills with dots; the owner's is no question",
         "<TextComplement MarkLbl=\"10\" Kind=\"Owner\"><ComplCaption>ca.</ComplCaption>"
         "<ComplBody>60</ComplBody></TextComplement>"
         "<TextComplement MarkLbl=\"60\" Kind=\"Bidder\"><ComplCaption><span>Breite von "
         "</span></ComplCaption><ComplBody/><ComplTail> cm</ComplTail></TextComplement>"
         "<TextComplement MarkLbl=\"61\" Kind=\"Bidder\"><ComplCaption><span>Typ:</span>"
         "</ComplCaption><ComplBody><span>...........</span></ComplBody></TextComplement>",
         {"60|Breite von|empty|" + kBlank, "61|Typ:|filled|..........."}},
        {"marked empty by its attribute",
         "<TextComplement MarkLbl=\"7\" Kind=\"Bidder\" Empty=\"Yes\"><ComplBody>'vom Bieter "
         "einzutragen'</ComplBody></TextComplement>",
         {"7||empty|" + kBlank}},
        {"inside a table cell",
         "<table><tr><td>Fabrikat</td><td><TextComplement MarkLbl=\"3\" Kind=\"Bidder\">"
         "<ComplBody/></TextComplement></td></tr></table>",
         {"3||empty|" + kBlank}},
        {"without a mark, or a mark already there: no identity of its own",
         "<TextComplement Kind=\"Bidder\"><ComplBody/></TextComplement>"
         "<TextComplement MarkLbl=\" 5 \" Kind=\"Bidder\"><ComplCaption>a</ComplCaption>"
         "<ComplBody/></TextComplement><TextComplement MarkLbl=\"5\" Kind=\"Bidder\">"
         "<ComplCaption>b</ComplCaption><ComplBody/></TextComplement>",
         {"5|a|empty|" + kBlank}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases may hold several elements side by side, and an XML document needs exactly one
        // root, hence the added r element.
        auto doc = test::ParseSnippet("<r>" + c.Xml + "</r>");
        // A fatal check, because the root element is fetched from doc next.
        ASSERT_TRUE(doc);
        TBidderComplements complements;
        const TRichParas text = MarkupToParas(xmlDocGetRootElement(doc.get()), &complements);
        EXPECT_EQ(Show(complements), c.Expected);
        // The text itself is what it was without anyone asking for complements.
        EXPECT_EQ(text, MarkupToParas(xmlDocGetRootElement(doc.get())));
    }
}

// A TB bookmark encloses caption and body, the Feld bookmark inside it the body alone, and the
// mark is their number: TB32 with Feld32 gives 32. The comma between the end of Feld32 and the end
// of TB32 belongs to neither caption nor body. TA1 with Feld1 is no question to the bidder and is
// not noted.
TEST(BidderComplements, RtfNotesTheNumberOfTheBookmark) {
    TBidderComplements complements;
    const TRichParas text = RtfToParas(
        u"{\\rtf1 Wand{\\bkmkstart TA1}aus{\\bkmkstart Feld1}Holz{\\bkmkend Feld1}{\\bkmkend "
        u"TA1}\\par{\\bkmkstart TB32}Fabrikat:{\\bkmkstart Feld32}{\\bkmkend Feld32},{\\bkmkend "
        u"TB32}{\\bkmkstart TB33}Typ{\\bkmkstart Feld33}XY 5{\\bkmkend Feld33}{\\bkmkend TB33}}",
        &complements);
    EXPECT_EQ(Show(complements),
              (std::vector<std::string>{"32|Fabrikat:|empty|" + kBlank, "33|Typ|filled|XY 5"}));
    EXPECT_EQ(ToUtf8(ParasToPlainText(text)), "Wand aus Holz Fabrikat: " + kBlank + ", Typ XY 5");
}

// The mark is the marker without its letter, 32 for "32B"; "21A" is the owner's and is not noted.
// The apostrophes enclose the body: nothing between them counts as left empty, and 'Kies' as
// filled.
TEST(BidderComplements, Gaeb90NotesTheLabelOfTheMarker) {
    TBidderComplements complements;
    const TRichParas text = Gaeb90LongTextToParas({{u"Dicke in cm'30',", u"21A"},
                                                   {u"Fabrikat'',", u"32B"},
                                                   {u"Typ'Kies' oder gleichwertig", u"33B"}},
                                                  &complements);
    EXPECT_EQ(Show(complements),
              (std::vector<std::string>{"32|Fabrikat|empty|" + kBlank, "33|Typ|filled|Kies"}));
    EXPECT_EQ(ToUtf8(ParasToPlainText(text)),
              "Dicke in cm 30, Fabrikat " + kBlank + ", Typ Kies oder gleichwertig");
}

// ASCII letters and digits of the mark stay as they are. Any other character becomes a hyphen and
// its four hex digits, so "1.2_x" turns into 1-002E2-005Fx.
TEST(BidderComplements, FieldNamesCarryTheMark) {
    struct TCase {
        std::u16string Mark;
        std::string Name;
    };
    const TCase cases[] = {
        {u"60", "Bieterangabe_3_60"},
        {u"A1", "Bieterangabe_3_A1"},
        // A dot would make the name a path of fields, an underscore end the number.
        {u"1.2_x", "Bieterangabe_3_1-002E2-005Fx"},
        {u"ä", "Bieterangabe_3_-00E4"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ToUtf8(ComplementFieldName(3, c.Mark)), c.Name);
        // The way back: the name must be recognised from the unescaped mark.
        EXPECT_TRUE(IsComplementField(FromUtf8(c.Name), c.Mark)) << c.Name;
    }
    // The whole mark has to match, neither a shorter one (6) nor a longer one (600) will do. A
    // name without a number between the underscores, or with another prefix, is refused as well.
    EXPECT_FALSE(IsComplementField(u"Bieterangabe_3_60", u"6"));
    EXPECT_FALSE(IsComplementField(u"Bieterangabe_3_60", u"600"));
    EXPECT_FALSE(IsComplementField(u"Bieterangabe__60", u"60"));
    EXPECT_FALSE(IsComplementField(u"EP_3_60", u"60"));
}

TEST(BidderComplements, AnswersReplaceTheBlankOrTheBodyInTextOrder) {
    // The blank of the first complement, the dots of the second, in a cell the third; a
    // complement without an answer leaves its blank.
    TRichParas text(2);
    // The first run holds the places of complements 0 and 1, the second run that of complement 2,
    // and the table cell that of complement 3.
    text[0].Runs = {MakeRun(u"Fabrikat: " + std::u16string(ComplementBlank()) + u" Typ: ...", {}),
                    MakeRun(u" Farbe: " + std::u16string(ComplementBlank()), {})};
    TTableCell cell;
    cell.Paras.push_back({MakeRun(std::u16string(ComplementBlank()), {})});
    text[1].TableRows.push_back(TTableRow{{cell}});
    TBidderComplements complements(4);
    complements[0].PrintedBody = ComplementBlank();
    complements[0].Answer = u"Nord & Süd";
    complements[1].PrintedBody = u"...";
    complements[1].Answer = u"T 5";
    // This one gets no answer, yet its blank has to be counted. Otherwise "weiß" from the next
    // complement would land behind "Farbe:" and not in the cell.
    complements[2].PrintedBody = ComplementBlank();
    complements[3].PrintedBody = ComplementBlank();
    complements[3].Answer = u"weiß";
    WriteAnswersIntoText(complements, text);
    EXPECT_EQ(ToUtf8(text[0].Runs[0].Text), "Fabrikat: Nord & Süd Typ: T 5");
    EXPECT_EQ(ToUtf8(text[0].Runs[1].Text), " Farbe: " + kBlank);
    EXPECT_EQ(ToUtf8(text[1].TableRows[0].Cells[0].Paras[0][0].Text), "weiß");
}

} // namespace
} // namespace varnet
