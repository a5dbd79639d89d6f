// RTF long texts to rich paragraphs: formatting, characters, destinations, pictures, and
// malformed input.

#include "readers/rtf_parser.h"
#include "rich_render.h"

#include "model/code_page.h"
#include "model/text_util.h"
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <string>

namespace varnet {
namespace {

using test::Render;

std::string Rtf(std::u16string_view s) {
    return Render(RtfToParas(s));
}

struct TRtfCase {
    const char* Name;
    std::u16string_view Input;
    const char* Expected;
};

class RtfCases : public ::testing::TestWithParam<TRtfCase> {};

TEST_P(RtfCases, GivesParagraphs) {
    EXPECT_EQ(Rtf(GetParam().Input), GetParam().Expected);
}

const TRtfCase kFormatting[] = {
    {"BoldOnOffWithParam", u"{\\rtf1 a\\b b\\b0 c\\b1 d}", "a<b:b>c<b:d>"},
    {"StyleEndsWithGroup", u"{\\rtf1 {\\b\\i x}y}", "<bi:x>y"},
    {"UnderlineVariants", u"{\\rtf1\\uld a\\ulnone b\\ulw c\\ul0 d}", "<u:a>b<u:c>d"},
    {"PlainEndsAll", u"{\\rtf1\\b\\i\\ul\\v hidden\\plain shown}", "shown"},
    {"HiddenDropped", u"{\\rtf1 a{\\v secret}b}", "ab"},
    {"SurplusCloseKeepsStyle", u"\\b a}b", "<b:ab>"},
    {"MissingCloseEndsText", u"{\\rtf1 {\\i a", "<i:a>"},
    {"ParagraphWords", u"{\\rtf1 a\\par b\\line c\\sect d\\page e\\row f}", "a|b|c|d|e|f"},
    {"BackslashNewlineIsPar", u"{\\rtf1 a\\\nb}", "a|b"},
    {"TabAndCells", u"{\\rtf1 a\\tab b\\cell c\\nestcell}", "a\tb\tc\t"},
    {"EmptyParagraphInMiddleStays", u"{\\rtf1 a\\par\\par b}", "a||b"},
    {"BlankEdgesDropped", u"{\\rtf1\\par\\par a\\par\\par}", "a"},
};
INSTANTIATE_TEST_SUITE_P(Formatting, RtfCases, ::testing::ValuesIn(kFormatting),
                         [](const auto& i) { return std::string(i.param.Name); });

const TRtfCase kCharacters[] = {
    {"UnicodeOneFallback", u"{\\rtf1 \\u8364?x}", "\u20ACx"},
    {"UnicodeUc0KeepsNext", u"{\\rtf1\\uc0 \\u8364 x}", "\u20ACx"},
    {"UnicodeUc2DropsTwo", u"{\\rtf1\\uc2 \\u8364 ??x}", "\u20ACx"},
    {"UnicodeFallbackAsHexEscape", u"{\\rtf1 \\u252\\'fc!}", "\u00FC!"},
    {"UnicodeNegative", u"{\\rtf1 \\u-3913?}", "\uF0B7"},
    {"UcRestoredAtGroupEnd", u"{\\rtf1 {\\uc0 a}\\u8364?b}", "a\u20ACb"},
    {"HexEscape1252", u"{\\rtf1 \\'e8\\'80}", "\u00E8\u20AC"},
    {"HexEscapeCodePage1250", u"{\\rtf1\\ansi\\ansicpg1250 \\'e8}", "\u010D"},
    {"HexEscapeUnreadable", u"{\\rtf1 \\'zz}", "?"},
    {"HexEscapeTruncatedIgnored", u"{\\rtf1 a\\'e", "ae"},
    {"BackslashAtEnd", u"{\\rtf1 a\\", "a"},
    {"Symbols", u"{\\rtf1 \\{\\}\\\\\\_\\~}", "{}\\-\u00A0"},
    {"SpecialWords",
     u"{\\rtf1\\bullet\\endash\\emdash\\lquote\\rquote\\ldblquote\\rdblquote\\enspace|}",
     "\u2022\u2013\u2014\u2018\u2019\u201C\u201D |"},
    {"OneSpaceAfterWordConsumed", u"{\\rtf1\\b  x}", "<b: x>"},
};
INSTANTIATE_TEST_SUITE_P(Characters, RtfCases, ::testing::ValuesIn(kCharacters),
                         [](const auto& i) { return std::string(i.param.Name); });

const TRtfCase kDestinations[] = {
    {"TablesAndInfoSkipped",
     u"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}{\\stylesheet{\\s0 Normal;}}"
     u"{\\info{\\title T}{\\author A}}x}",
     "x"},
    {"StarGroupWithNestedGroupsSkipped", u"{\\rtf1 a{\\*\\unknown b{c{d}}e}f}", "af"},
    {"FieldShowsResult", u"{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}}",
     "Link"},
    {"FieldInstWithoutStar", u"{\\rtf1{\\field{\\fldinst PAGE}{\\fldrslt 3}}}", "3"},
    {"ListTextBullet", u"{\\rtf1{\\listtext\\'b7\\tab}Punkt}", "\u2022 Punkt"},
    {"PnTextBulletShownEvenHidden", u"{\\rtf1\\v{\\pntext\\'a7}x}", "\u2022"},
    {"PnGroupSkipped", u"{\\rtf1{\\*\\pnseclvl1\\pnbidia{\\pntxta .}}x}", "x"},
    {"BinSkipsRawBytesInSkippedGroup", u"{\\rtf1{\\*\\objdata\\bin3 }}}}x}", "x"},
};
INSTANTIATE_TEST_SUITE_P(Destinations, RtfCases, ::testing::ValuesIn(kDestinations),
                         [](const auto& i) { return std::string(i.param.Name); });

const TRtfCase kPictures[] = {
    {"PngWithGoalSize", u"{\\rtf1{\\pict\\pngblip\\picwgoal1440\\pichgoal720 89504e47}}",
     "[png 72x36 4]"},
    {"ScaleX", u"{\\rtf1{\\pict\\pngblip\\picwgoal1440\\pichgoal720\\picscalex50 8950}}",
     "[png 36x36 2]"},
    {"JpegWithoutGoalHasNoSize", u"{\\rtf1{\\pict\\jpegblip ff d8 ff e0 1}}", "[jpeg 0x0 4]"},
    {"WmfGivesNothing", u"{\\rtf1 a{\\pict\\wmetafile8 0102}b}", "ab"},
    {"PictInsideStarGroupGivesNothing",
     u"{\\rtf1{\\*\\shppict{\\pict\\pngblip 8950}}{\\nonshppict{\\pict\\pngblip 8950}}x}", "x"},
    {"ImageBetweenTextIsOwnParagraph", u"{\\rtf1 a{\\pict\\pngblip 8950}\\par b}",
     "a|[png 0x0 2]|b"},
    {"ParAfterPictureAddsNoEmptyParagraph", u"{\\rtf1 a\\par{\\pict\\pngblip 89}\\par b\\par}",
     "a|[png 0x0 1]|b"},
    {"UnclosedPictureLost", u"{\\rtf1 a{\\pict\\pngblip 8950", "a"},
    {"BinInsidePicture", u"{\\rtf1{\\pict\\pngblip\\bin2 }}89}}", "[png 0x0 1]"},
};
INSTANTIATE_TEST_SUITE_P(Pictures, RtfCases, ::testing::ValuesIn(kPictures),
                         [](const auto& i) { return std::string(i.param.Name); });

// Text complements: "TA"/"TB" bookmarks around caption, body and tail, "Feld" around the
// body. Line breaks of the file are no spaces in RTF, so the parts need setting apart.
const TRtfCase kComplements[] = {
    {"OwnerCaptionBodyTail",
     u"{\\rtf1 Dicke\\par{\\bkmkstart TA22}in dB{\\bkmkstart Feld22}45{\\bkmkend "
     u"Feld22},\\par{\\bkmkend TA22}weiter}",
     "Dicke|in dB 45,|weiter"},
    {"BidderEmptyBodyIsBlank",
     u"{\\rtf1{\\bkmkstart TB32}Stoff{\\bkmkstart Feld32}{\\bkmkend Feld32},\\par{\\bkmkend "
     u"TB32}}",
     "Stoff _______________,"},
    {"BidderFilledBodyShown",
     u"{\\rtf1{\\bkmkstart TB1}Typ{\\bkmkstart Feld1}XY 5{\\bkmkend Feld1}{\\bkmkend TB1}}",
     "Typ XY 5"},
    {"OwnerEmptyBodyNoBlank",
     u"{\\rtf1{\\bkmkstart TA1}Typ{\\bkmkstart Feld1}{\\bkmkend Feld1}.{\\bkmkend TA1}}", "Typ."},
    {"ComplementAfterTextInSameLine",
     u"{\\rtf1 Wand{\\bkmkstart TA1}aus{\\bkmkstart Feld1}Holz{\\bkmkend Feld1}{\\bkmkend "
     u"TA1}mit Lack}",
     "Wand aus Holz mit Lack"},
    {"SpacesOfTheTextKept",
     u"{\\rtf1{\\bkmkstart TA1}aus {\\bkmkstart Feld1} Holz{\\bkmkend Feld1} , x{\\bkmkend "
     u"TA1}}",
     "aus  Holz , x"},
    {"StarredBookmarks",
     u"{\\rtf1{\\*\\bkmkstart TA1}aus{\\*\\bkmkstart Feld1}Holz{\\*\\bkmkend Feld1}}", "aus Holz"},
    {"OtherBookmarksChangeNothing", u"{\\rtf1 a{\\bkmkstart _GoBack}b{\\bkmkend _GoBack}c}", "abc"},
    {"BookmarkInSkippedGroupStaysSkipped",
     u"{\\rtf1{\\info{\\*\\bkmkstart TB1}x}a{\\bkmkstart Feld1}{\\bkmkend Feld1}b}", "a b"},
};
INSTANTIATE_TEST_SUITE_P(Complements, RtfCases, ::testing::ValuesIn(kComplements),
                         [](const auto& i) { return std::string(i.param.Name); });

const TRtfCase kMalformed[] = {
    // Parameters are held to 32 bits: a huge \uc drops everything after the next \u.
    {"HugeParamSaturates", u"{\\rtf1 \\uc99999999999999999999 \\u65 x}", "A"},
    {"HugeUnicodeParam", u"{\\rtf1 \\u99999999999999999999?x}", "\uFFFFx"},
    {"HugePictureGoal", u"{\\rtf1{\\pict\\pngblip\\picwgoal99999999999\\pichgoal20 89}}",
     "[png 107374184x1 1]"},
    {"NegativeBinDoesNotMoveBack", u"{\\rtf1{\\*\\x\\bin-5 }}a}", "a"},
    {"BinPastEnd", u"{\\rtf1{\\*\\x\\bin999999 abc", ""},
    {"MinusWithoutDigits", u"{\\rtf1\\b- x}", "<b:- x>"},
};
INSTANTIATE_TEST_SUITE_P(Malformed, RtfCases, ::testing::ValuesIn(kMalformed),
                         [](const auto& i) { return std::string(i.param.Name); });

TEST(RtfParser, SkippedDestinationListIgnoresCase) {
    EXPECT_TRUE(IsSkippedDestination(u"fonttbl"));
    EXPECT_TRUE(IsSkippedDestination(u"MMATHPR"));
    EXPECT_FALSE(IsSkippedDestination(u"fldrslt"));
    EXPECT_FALSE(IsSkippedDestination(u"font"));
}

TEST(RtfParser, HexDigitValue) {
    EXPECT_EQ(HexDigitValue(u'0'), 0);
    EXPECT_EQ(HexDigitValue(u'9'), 9);
    EXPECT_EQ(HexDigitValue(u'a'), 10);
    EXPECT_EQ(HexDigitValue(u'F'), 15);
    EXPECT_EQ(HexDigitValue(u'g'), 0);
}

TEST(RtfParser, PictureBytesDecodedHighDigitFirst) {
    const TRichParas p = RtfToParas(u"{\\rtf1{\\pict\\pngblip 89 50\r\n4E4}}");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].ImgData, (std::vector<std::uint8_t>{0x89, 0x50, 0x4E}));
}

// Groups deeper than kMaxRtfGroupStates share one state instead of growing the stack.
TEST(RtfParser, DeepNestingIsBounded) {
    const std::size_t depth = kMaxRtfGroupStates + 500;
    std::u16string s = u"{\\rtf1 ";
    s.append(depth, u'{');
    s += u"\\b x";
    s.append(depth, u'}');
    s += u"y}";
    EXPECT_EQ(Rtf(s), "<b:x>y");
}

// Many code page changes reuse the maps already built.
TEST(RtfParser, AlternatingCodePages) {
    std::u16string s = u"{\\rtf1 ";
    for (int i = 0; i < 200; ++i)
        s += u"\\ansicpg1250\\'e8\\ansicpg1252\\'e8\\ansicpg1251\\'e8";
    s += u"}";
    std::string expected;
    for (int i = 0; i < 200; ++i)
        expected += "\u010D\u00E8\u0438";
    EXPECT_EQ(Rtf(s), expected);
}

TEST(RtfParser, CodePageStaysForNextParseOnly) {
    TRtfParser parser;
    EXPECT_EQ(Render(parser.Parse(u"{\\rtf1\\ansicpg1250 \\'e8}")), "\u010D");
    EXPECT_EQ(Render(parser.Parse(u"{\\rtf1 \\'e8}")), "\u010D");
    EXPECT_EQ(Rtf(u"{\\rtf1 \\'e8}"), "\u00E8");
}

// List paragraphs: the list text becomes the paragraph's mark, the list level its depth;
// a paragraph without list text stands outside the list.
TEST(RtfParser, ListTextMarksTheParagraphWithItsLevel) {
    struct TCase {
        const char16_t* Rtf;
        std::vector<std::pair<int, std::string>> Paras; // depth and mark
    } cases[] = {
        {u"{\\rtf1{\\listtext\\'b7\\tab}Eins\\par{\\listtext\\'b7\\tab}Zwei\\par Danach}",
         {{1, "\u2022"}, {1, "\u2022"}, {0, ""}}},
        // Word writes the level before the list text, or after it; both count.
        {u"{\\rtf1\\pard\\ls1\\ilvl1{\\listtext\\pard\\plain 2.\\tab}a\\par"
         u"\\pard{\\listtext o\\tab}\\ls1\\ilvl2 b\\par\\pard c}",
         {{2, "2."}, {3, "o"}, {0, ""}}},
        {u"{\\rtf1{\\pntext\\pard\\plain\\f1 \\'b7\\tab}{\\*\\pn\\pnlvlblt}Punkt}",
         {{1, "\u2022"}}},
    };
    for (const auto& c : cases) {
        const TRichParas p = RtfToParas(c.Rtf);
        ASSERT_EQ(p.size(), c.Paras.size()) << Render(p);
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].ListLevel, c.Paras[i].first) << Render(p) << " #" << i;
            EXPECT_EQ(ToUtf8(p[i].ListMark), c.Paras[i].second) << Render(p) << " #" << i;
            EXPECT_EQ(ParaText(p[i]).find(u'\t'), std::u16string::npos);
        }
    }
}

namespace {
// Paragraphs as Render shows them, a table as "#" when ruled, then its rows separated by "/",
// each cell as its paragraphs joined by "+" and ":" its width in points.
std::string TableShape(const TRichParas& paras) {
    std::string out;
    for (std::size_t i = 0; i < paras.size(); ++i) {
        if (i) out += '|';
        if (paras[i].TableRows.empty()) {
            out += Render({paras[i]});
            continue;
        }
        out += paras[i].TableGrid ? "#" : "";
        for (std::size_t r = 0; r < paras[i].TableRows.size(); ++r) {
            if (r) out += " / ";
            const auto& cells = paras[i].TableRows[r].Cells;
            for (std::size_t c = 0; c < cells.size(); ++c) {
                if (c) out += ' ';
                for (std::size_t k = 0; k < cells[c].Paras.size(); ++k)
                    out += (k ? "+" : "") + Render({TRichPara{.Runs = cells[c].Paras[k]}});
                out += ":" + test::RenderNumber(cells[c].Width);
            }
        }
    }
    return out;
}

constexpr std::u16string_view kRuledRow =
    u"\\trowd\\trgaph70\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs"
    u"\\cellx1440\\clbrdrt\\brdrs\\cellx4320\\clbrdrt\\brdrs\\cellx5000";
} // namespace

// Tables: rows from \trowd to \row, cell widths from the \cellx edges (twips to points),
// a grid when a border side has a line kind, paragraphs inside a cell kept apart.
TEST(RtfParser, TablesGiveRowsCellsWidthsAndGrid) {
    const std::u16string ruled =
        std::u16string(u"{\\rtf1 Vorher\\par") + std::u16string(kRuledRow) +
        u"\\pard\\intbl Pos\\cell Menge\\cell\\b Preis\\b0\\cell\\row" + std::u16string(kRuledRow) +
        u"\\pard\\intbl 1\\cell 2\\par 3\\cell\\cell\\row\\pard Danach\\par}";
    struct TCase {
        std::u16string Rtf;
        const char* Expected;
    } cases[] = {
        {ruled, "Vorher|#Pos:72 Menge:144 <b:Preis>:34 / 1:72 2+3:144 :34|Danach"},
        // Borders of kind "none" and paragraph borders draw no grid; rows written with their
        // definition at the end as well; the table ends the text.
        {u"{\\rtf1\\trowd\\clbrdrt\\brdrnone\\cellx2000\\cellx4000\\brdrb\\brdrs"
         u"\\pard\\intbl a\\cell b\\cell\\trowd\\cellx2000\\cellx4000\\row"
         u"\\pard\\intbl c\\cell d\\cell\\trowd\\cellx2000\\cellx4000\\row}",
         "a:100 b:100 / c:100 d:100"},
        // Row borders count as well; a row without edges gives cells without widths, and
        // an edge to the left of its neighbour no negative one; an empty paragraph after the
        // table stays a blank line.
        {u"{\\rtf1\\trowd\\trbrdrb\\brdrdb\\cellx3000\\cellx1000\\pard\\intbl x\\cell y\\cell z"
         u"\\cell\\row\\trowd\\pard\\intbl w\\cell\\row\\pard\\par danach}",
         "#x:150 y:0 z:0 / w:0||danach"},
        // Picture in a cell: the row stays text, nothing lost.
        {u"{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell{\\pict\\pngblip 89504e47}"
         u"\\cell\\row\\pard b}",
         "a\t|[png 0x0 4]|\t|b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableShape(RtfToParas(c.Rtf)), c.Expected) << ToUtf8(c.Rtf);
}

// A long text as word processors write it: tables, list numbering, a picture (and copies
// in skipped \shppict and \nonshppict groups that add nothing), a hyperlink field.
TEST(RtfParser, WordProcessorText) {
    const auto bytes =
        platform::ReadFileDenyWriters(FromUtf8(VARNET_FIXTURE_DIR "/rtf/word_like.rtf"));
    const TRichParas p = RtfToParas(Cp1252ToString(bytes));
    EXPECT_EQ(Render(p), "Mauerwerk aus Kalksandstein, <b:Wanddicke 17,5 cm>, liefern und "
                         "herstellen.|\u2022 M\u00F6rtelgruppe IIa|\u2022 Sto\u00DFfugen "
                         "verm\u00F6rtelt|Preis \u20AC/m\u00B2 inkl. <i:Transport>|[png 15x15 "
                         "69]|<u:Datenblatt>");
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[4].ImgData.size(), 69u);
    EXPECT_EQ(std::vector<std::uint8_t>(p[4].ImgData.begin(), p[4].ImgData.begin() + 4),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));
}

} // namespace
} // namespace varnet
