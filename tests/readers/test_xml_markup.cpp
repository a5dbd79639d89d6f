#include "model/text_util.h"
#include "readers/xml_loader.h"
#include "readers/xml_markup.h"
#include "xml_test_util.h"

#include <gtest/gtest.h>

using namespace varnet;
using varnet::test::ParseSnippet;
using varnet::test::ShowParas;

namespace {
std::string Markup(const std::string& inner) {
    auto doc = ParseSnippet("<r>" + inner + "</r>");
    EXPECT_TRUE(doc) << inner;
    if (!doc) return "<parse error>";
    return ShowParas(MarkupToParas(xmlDocGetRootElement(doc.get())));
}
} // namespace

TEST(XmlMarkup, ConvertsTextMarkupToParagraphs) {
    struct Case {
        const char* xml;
        const char* expected;
    };
    const Case cases[] = {
        {"<p>Eins</p><p>Zwei</p>", "Eins¶Zwei"},
        {"<p>Normal <b>fett</b> wieder</p>", "Normal |b:fett| wieder"},
        {"<p><span style=\"font-weight: bold\">x</span></p>", "b:x"},
        {"<p><span style=\" Font-Style : Italic ;text-decoration:underline\">x</span></p>", "iu:x"},
        {"<p><strong><em><u>y</u></em></strong></p>", "biu:y"},
        {"<p style=\"font-weight:bold\"><i>x</i></p>", "bi:x"},
        // Styles are only added: nothing switches an inherited one off.
        {"<b><span style=\"font-weight:normal\">x</span></b>", "b:x"},
        {"<table><tbody><tr><td>A</td><th>B</th></tr>\n<tr><td>C</td><td>D</td></tr></tbody>"
         "</table>",
         "T:A\tb:B/C\tD"},
        // Paragraphs inside cells, as real bills write tables, stay paragraphs of the cell.
        {"<table><tr>\n <td><p><span>Bereich</span></p></td>\n <td><p><span/></p></td>\n"
         " <td><p>2 <b>Stellen</b></p><p>je</p><br/>Ebene</td></tr><tr><td><p>x</p></td></tr>"
         "</table>",
         "T:Bereich\t\t2 |b:Stellen~je~~Ebene/x"},
        {"<p>eins<br/>zwei</p>", "eins¶zwei"},
        {"<p>eins<br/><br/>zwei</p>", "eins¶¶zwei"},
        // A picture in a file beside the bill is not ours to show; its text is no text.
        {"<p>vor<img src=\"x.png\">Bildtext</img>nach</p>", "vornach"},
        // Indentation between elements goes; one space between two spans stays.
        {"<p>\n    <span>a</span> <span>b</span>\n</p>\n<p>c</p>", "a b¶c"},
        {"<p>a \t\r\n  b</p>", "a b"},
        {"<p><![CDATA[<b>kein</b>   Tag]]></p>", "<b>kein</b> Tag"},
        {"<p>a<!-- weg -->b<?pi weg?></p>", "ab"},
        {"<h:div xmlns:h=\"http://www.w3.org/1999/xhtml\">x</h:div><DIV>y</DIV><P>z</P>", "x¶y¶z"},
        // A p right after text ends that paragraph first; a p at a paragraph start does not
        // leave an empty one.
        {"vorher<p>innen</p>nachher", "vorher¶innen¶nachher"},
        {"<p></p><p>  </p><p>x</p><p/>", "x"},
        {"<p>x</p><p/><p>y</p>", "x¶¶y"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Markup(c.xml), c.expected) << c.xml;
}

TEST(XmlMarkup, LooksOnlyAtTheContentOfTheElementItself) {
    auto doc = ParseSnippet("<b style=\"font-weight:bold\"><p>x</p></b>");
    ASSERT_TRUE(doc);
    EXPECT_EQ(ShowParas(MarkupToParas(xmlDocGetRootElement(doc.get()))), "x");
    EXPECT_TRUE(MarkupToParas(nullptr).empty());
}

TEST(XmlMarkup, StyleComesFromNameAndStyleAttribute) {
    auto doc = ParseSnippet("<r><B/><em/><u/><span style=\"FONT-WEIGHT:BOLD\"/><span/></r>");
    ASSERT_TRUE(doc);
    const xmlNode* r = xmlDocGetRootElement(doc.get());
    std::vector<TRunStyle> got;
    for (const xmlNode* c = r->children; c; c = c->next)
        got.push_back(MarkupStyle(c, TRunStyle{rsUnderline}));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], (TRunStyle{rsBold, rsUnderline}));
    EXPECT_EQ(got[1], (TRunStyle{rsItalic, rsUnderline}));
    EXPECT_EQ(got[2], (TRunStyle{rsUnderline}));
    EXPECT_EQ(got[3], (TRunStyle{rsBold, rsUnderline}));
    EXPECT_EQ(got[4], (TRunStyle{rsUnderline}));
}

TEST(XmlMarkup, CollapseWhitespaceShortensRunsButKeepsEnds) {
    EXPECT_EQ(CollapseWhitespace(u"  a\r\n\tb  "), u" a b ");
    EXPECT_EQ(CollapseWhitespace(u"a\u00A0 b"), u"a\u00A0 b"); // only space, tab, CR, LF
    EXPECT_EQ(CollapseWhitespace(u""), u"");
}

TEST(XmlDom, FindsChildrenByLocalNameIgnoringPrefixAndCase) {
    auto doc = ParseSnippet("<g:GAEB xmlns:g=\"urn:x\"><!-- c -->text<g:award><DP> 83 </DP>"
                            "<BoQ><BoQInfo><Name>LV</Name></BoQInfo></BoQ></g:award>"
                            "<Award><DP>84</DP></Award><u:PrjInfo><NamePrj>N</NamePrj>"
                            "</u:PrjInfo></g:GAEB>");
    ASSERT_TRUE(doc);
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    const xmlNode* award = FindChild(root, u"AWARD");
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(ChildText(award, u"dp"), u"83"); // the first match, trimmed
    EXPECT_EQ(ChildText(FindPath(root, {u"Award", u"BoQ", u"BoQInfo"}), u"Name"), u"LV");
    EXPECT_EQ(FindPath(root, {u"Award", u"Missing", u"BoQInfo"}), nullptr);
    // An undeclared prefix is kept in the name by the parser; the local name still matches.
    EXPECT_EQ(ChildText(FindChild(root, u"PrjInfo"), u"NamePrj"), u"N");
    EXPECT_EQ(FindChild(nullptr, u"x"), nullptr);
    EXPECT_EQ(ChildText(nullptr, u"x"), u"");
    EXPECT_EQ(NodeText(nullptr), u"");
    EXPECT_EQ(NodeXml(nullptr), u"");
}

TEST(XmlDom, NodeTextJoinsTextAndCdataButNoAttributes) {
    auto doc = ParseSnippet("<r a=\"attr\"> eins<b>zwei<![CDATA[<drei>]]></b><!--x-->vier </r>");
    ASSERT_TRUE(doc);
    const xmlNode* r = xmlDocGetRootElement(doc.get());
    EXPECT_EQ(NodeText(r), u" einszwei<drei>vier ");
}

TEST(XmlDom, AttrTextMatchesTheNameExactlyAndTrims) {
    auto doc = ParseSnippet("<Item RNoPart=\" 0010 \" RNoIndex=\"A\" e=\"\"/>");
    ASSERT_TRUE(doc);
    const xmlNode* item = xmlDocGetRootElement(doc.get());
    EXPECT_EQ(AttrText(item, u"RNoPart"), u"0010");
    EXPECT_EQ(AttrText(item, u"rnopart"), u"");
    EXPECT_EQ(AttrText(item, u"RNoIndex"), u"A");
    EXPECT_EQ(AttrText(item, u"e"), u"");
    EXPECT_EQ(AttrText(item, u"missing"), u"");
    EXPECT_EQ(AttrText(nullptr, u"RNoPart"), u"");
}

TEST(XmlDom, NodeXmlSerialisesTheElementWithItsContent) {
    auto doc = ParseSnippet("<r><LblTx a=\"1\"><p>Größe &amp; <b>Maß</b></p></LblTx></r>");
    ASSERT_TRUE(doc);
    const xmlNode* lbl = FindChild(xmlDocGetRootElement(doc.get()), u"LblTx");
    EXPECT_EQ(NodeXml(lbl), u"<LblTx a=\"1\"><p>Größe &amp; <b>Maß</b></p></LblTx>");
}

TEST(XmlOz, PadDigitsJoinOzAndFormatIsoDate) {
    struct PadCase {
        const char16_t* s;
        int len;
        const char16_t* expected;
    };
    const PadCase pads[] = {
        {u"1", 2, u"01"}, {u"10", 4, u"0010"}, {u"A1", 4, u"A1"}, {u"12345", 4, u"12345"},
        {u"", 3, u""},    {u"7", 0, u"7"},     {u"7", -2, u"7"},  {u"1 ", 3, u"1 "},
    };
    for (const auto& c : pads)
        EXPECT_EQ(PadDigits(c.s, c.len), c.expected) << c.len;

    EXPECT_EQ(JoinOZ(u"", u"01"), u"01");
    EXPECT_EQ(JoinOZ(u"01", u"02"), u"01.02");
    EXPECT_EQ(JoinOZ(u"01", u""), u"01");
    EXPECT_EQ(JoinOZ(u"", u""), u"");

    struct DateCase {
        const char16_t* s;
        const char16_t* expected;
    };
    const DateCase dates[] = {
        {u"2024-03-15", u"15.03.2024"},
        {u"2024-03-15T10:30:00+01:00", u"15.03.2024"},
        {u"15.03.2024", u"15.03.2024"},
        {u"2024-3-15", u"2024-3-15"},
        {u"", u""},
    };
    for (const auto& c : dates)
        EXPECT_EQ(FormatIsoDate(c.s), c.expected);
}

namespace {
// Each paragraph as "<depth><mark>:text", the mark left out where there is none.
std::string ListShape(const std::string& inner) {
    auto doc = ParseSnippet("<r>" + inner + "</r>");
    EXPECT_TRUE(doc) << inner;
    if (!doc) return "<parse error>";
    std::string out;
    for (const TRichPara& p : MarkupToParas(xmlDocGetRootElement(doc.get()))) {
        if (!out.empty()) out += " | ";
        out += std::to_string(p.ListLevel) + ToUtf8(p.ListMark) + ":";
        if (!p.TableRows.empty()) out += ToUtf8(ParaText(p));
        for (const TRun& r : p.Runs)
            out += ToUtf8(r.Text);
    }
    return out;
}
} // namespace

TEST(XmlMarkup, ListsKeepTheirBulletsNumbersAndDepth) {
    struct Case {
        const char* xml;
        const char* expected;
    };
    const Case cases[] = {
        {"<ul><li>a</li><li>b</li></ul>", "1•:a | 1•:b"},
        {"<ol><li>a</li><li>b</li></ol>", "11.:a | 12.:b"},
        {"<ol start=\"7\"><li>a</li></ol><ol start=\"x\"><li>b</li></ol>", "17.:a | 11.:b"},
        // As real bills write them: spans and a line break inside each item.
        {"<ol style=\"text-align:left;\">\n <li>\n  <span>Eins</span>\n  <br/>\n </li>\n"
         " <li>\n  <span>Zwei</span>\n </li>\n</ol>",
         "11.:Eins | 12.:Zwei"},
        // Nested: a dash one level down; numbering goes on after the inner list.
        {"<ol><li>a<ul><li>b</li><li>c<ol><li>d</li></ol></li></ul></li><li>e</li></ol>",
         "11.:a | 2–:b | 2–:c | 31.:d | 12.:e"},
        // A further paragraph of an item keeps the indent without a mark; text after the
        // list stands outside it again.
        {"<p>vor</p><ul><li><p>a</p><p>weiter</p></li></ul><p>nach</p>",
         "0:vor | 1•:a | 1:weiter | 0:nach"},
        {"<li>allein</li>", "1•:allein"},
        // Inside a table cell the items are paragraphs of the cell, with their marks.
        {"<table><tr><td><ul><li>a</li><li>b</li></ul></td></tr></table>", "0:\u2022 a \u2022 b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListShape(c.xml), c.expected) << c.xml;
}

namespace {
// Each cell as its width in points (0: none given) and, when it spans more, "x" and the span;
// rows separated by "/"; "#" in front when the table is ruled.
std::string TableShape(const std::string& inner) {
    auto doc = ParseSnippet("<r>" + inner + "</r>");
    EXPECT_TRUE(doc) << inner;
    if (!doc) return "<parse error>";
    const TRichParas paras = MarkupToParas(xmlDocGetRootElement(doc.get()));
    if (paras.size() != 1 || paras[0].TableRows.empty()) return "no table: " + ShowParas(paras);
    std::string out;
    for (const TTableRow& row : paras[0].TableRows) {
        if (!out.empty()) out += "/";
        for (std::size_t c = 0; c < row.Cells.size(); ++c) {
            if (c) out += " ";
            out += std::to_string(static_cast<int>(row.Cells[c].Width));
            if (row.Cells[c].Span > 1) out += "x" + std::to_string(row.Cells[c].Span);
        }
    }
    return (paras[0].TableGrid ? "#" : "") + out;
}
} // namespace

TEST(XmlMarkup, TablesKeepCellWidthsSpansAndBorders) {
    struct Case {
        const char* xml;
        const char* expected;
    };
    const Case cases[] = {
        // Widths in screen pixels, from the style as real bills write them or the attribute.
        {"<table><tr><td style=\"vertical-align:top;width:48;\">a</td>"
         "<td width=\"96px\" colspan=\"2\">b</td><td>c</td></tr></table>",
         "36 72x2 0"},
        // A percentage, a border width and impossible values give no width; a colspan no
        // table has gives no span.
        {"<table><tr><td style=\"width:50%\">a</td><td style=\"border-width:3;\">b</td>"
         "<td style=\"width:1412352;\" colspan=\"29424\">c</td></tr></table>",
         "0 0 0"},
        // Rows inside thead and tbody, in their order.
        {"<table><thead><tr><th>K</th></tr></thead><tbody><tr><td>a</td></tr></tbody></table>",
         "0/0"},
        // Borders drawn by the table or by its cells rule the table.
        {"<table style=\"border-left:1px solid; border-top:1px solid;\"><tr><td>a</td></tr>"
         "</table>",
         "#0"},
        {"<table><tr><td style=\"border-top:1;border-style:solid;width:91;\">a</td></tr></table>",
         "#68"},
        {"<table border=\"1\"><tr><td>a</td></tr></table>", "#0"},
        {"<table border=\"0\" cellpadding=\"0\"><tr><td>a</td></tr></table>", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableShape(c.xml), c.expected) << c.xml;
}

TEST(XmlMarkup, TablesHoldingPicturesOrTablesStayRowsOfText) {
    EXPECT_EQ(Markup("<table><tr><td>a</td><td><table><tr><td>b</td></tr></table></td></tr>"
                     "</table>"),
              "a\t¶b\t");
    EXPECT_EQ(Markup("<p>vor</p><table><tr><td>a</td><td><image>AAAA</image></td></tr></table>"),
              "vor¶a\t¶");
}
