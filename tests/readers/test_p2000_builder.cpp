// The GAEB 2000 document builder and the file entry: header, remarks, ordinal numbers,
// areas, positions and notes.

#include "readers/p2000_builder.h"
#include "rich_render.h"

#include "model/model_text.h"
#include "model/text_util.h"
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <string>

namespace varnet {
namespace {

using test::Render;

// VARNET_FIXTURE_DIR has to be a macro that expands to a string. The path is put together as UTF-8
// and then converted to the UTF-16 form LoadP2000File takes.
std::u16string Fixture(const char* name) {
    return FromUtf8(std::string(VARNET_FIXTURE_DIR) + "/p2000/" + name);
}

// Starts from decoded text, so the file access and character-set steps of LoadP2000File take no
// part. The parsed tree is freed when this returns; the tests using this helper therefore compare
// values of the document and do not follow any Source pointer.
std::unique_ptr<TGaebDoc> BuildText(std::u16string_view text) {
    const auto root = ParseP2000Text(text);
    TP2Builder builder;
    return builder.Build(*root);
}

TEST(P2000Builder, FullBillHeader) {
    const auto doc = LoadP2000File(Fixture("full_bill.p83"));
    EXPECT_EQ(doc->SourceFormat, u"GAEB 2000");
    EXPECT_EQ(doc->FileFormat, gfP2000);
    // The tree is held through a base type. A dynamic_cast of a null pointer gives null as well,
    // so this one check covers both a missing tree and one of the wrong type.
    ASSERT_NE(dynamic_cast<const TP2Node*>(doc->SourceTree.get()), nullptr);
    EXPECT_EQ(doc->ProgSystem, u"Testprogramm 1.0");
    EXPECT_EQ(doc->PrjName, u"Neubau Halle");
    EXPECT_EQ(doc->PrjBez, u"Projekt Bez");
    EXPECT_EQ(doc->Waehrung, u"\u20AC"); // raw euro byte in "VergabeInfo" wins over "EUR"
    EXPECT_EQ(doc->DP, u"83");
    EXPECT_EQ(doc->VergNr, u"V-17");
    // The address block becomes one entry per printed line; postcode and town share the last one.
    EXPECT_EQ(doc->AGAdresse, (std::vector<std::u16string>{u"Stadt Musterhausen", u"Markt 1",
                                                           u"12345 Musterhausen"}));
    EXPECT_EQ(doc->LVName, u"LV 1");
    EXPECT_EQ(doc->LVBez, u"Rohbau");
    EXPECT_EQ(doc->LVDatum, u"01.02.2026");
    EXPECT_EQ(doc->Lens, (std::vector<int>{2, 2, 4})); // the "index" level is not counted
    EXPECT_DOUBLE_EQ(doc->UStSatz, 19.0);
    // Two remarks, the first with a bold heading, one empty paragraph between them.
    EXPECT_EQ(Render(doc->Vorbemerkungen),
              "<b:Vorbemerkung>|Erste <b:wichtige> Zeile|Zweite Zeile||"
              "Zweite Bemerkung|mit eingerueckter Folgezeile");
}

// Walks the item tree from the top down. Each list size is asserted, not just expected, because
// the lines after it index into that list and must not run when it is shorter.
TEST(P2000Builder, FullBillItems) {
    const auto doc = LoadP2000File(Fixture("full_bill.p83"));
    // A borrowed view into the tree that doc owns, valid as long as doc lives.
    const auto* tree = dynamic_cast<const TP2Node*>(doc->SourceTree.get());
    ASSERT_EQ(doc->Items.size(), 2u); // the positions inside "Unbekannt" are not read
    const TGaebItem& note = *doc->Items[0];
    EXPECT_EQ(note.Kind, gkHinweis);
    EXPECT_EQ(note.Kurztext, u"");
    EXPECT_EQ(note.OZ, u"");
    EXPECT_EQ(Render(note.Langtext), "Allgemeiner Hinweis & mehr");
    EXPECT_EQ(note.Parent, nullptr);

    const TGaebItem& area = *doc->Items[1];
    EXPECT_EQ(area.Kind, gkBereich);
    EXPECT_EQ(area.OZ, u"01");
    EXPECT_EQ(area.Kurztext, u"Erdarbeiten");
    // Compares addresses: Source has to be the very node of the document's own tree, not an equal
    // copy of it.
    EXPECT_EQ(area.Source,
              tree->Child(u"GAEB")->Child(u"Vergabe")->Child(u"LV")->Child(u"LVBereich"));
    // The record the area was read from keeps the values as written.
    EXPECT_EQ(static_cast<const TP2Node*>(area.Source)->Val(u"Bez"), u"{\\rtf1 Erd{\\b arbeiten}}");
    ASSERT_EQ(area.Children.size(), 1u);
    const TGaebItem& sub = *area.Children[0];
    EXPECT_EQ(sub.OZ, u"01.02");
    // The dots exist in the item only. With the lengths 2, 2, 4 the raw "0102" is cut into "01"
    // and "02" and joined to "01.02", while the record stays undotted.
    EXPECT_EQ(static_cast<const TP2Node*>(sub.Source)->Val(u"OZ"), u"0102");
    EXPECT_EQ(sub.Parent, &area);
    ASSERT_EQ(sub.Children.size(), 4u);

    const TGaebItem& p1 = *sub.Children[0];
    EXPECT_EQ(p1.Kind, gkPosition);
    // The levels use up eight characters (2 + 2 + 4); what is left over, here "A", is the index
    // and follows without a dot.
    EXPECT_EQ(p1.OZ, u"01.02.0010A");
    EXPECT_EQ(p1.Parent, &sub);
    EXPECT_TRUE(p1.HasMenge);
    EXPECT_DOUBLE_EQ(p1.Menge, 1234.5);
    EXPECT_EQ(p1.ME, u"m\u00B3");
    EXPECT_DOUBLE_EQ(p1.EP, 12.5);
    // 1234.5 * 12.5 is exactly 15431.25, so the total agrees with quantity and unit price. This
    // check alone cannot tell a total read from the file from a computed one.
    EXPECT_DOUBLE_EQ(p1.GP, 15431.25);
    EXPECT_EQ(p1.Kurztext, u"Boden l\u00F6sen");
    EXPECT_EQ(p1.KurztextOrig, p1.Kurztext);
    // Render puts "|" between paragraphs and wraps styled text as "<i:...>", so this stands for
    // two paragraphs, the second opening with an italic word.
    EXPECT_EQ(Render(p1.Langtext), "Boden der Klasse 3|<i:lagenweise> einbauen");
    EXPECT_EQ(p1.Bedarf, u"");
    EXPECT_FALSE(p1.Excluded);

    const TGaebItem& p2 = *sub.Children[1];
    EXPECT_EQ(p2.OZ, u"01.02.0020"); // a level written with a blank is padded
    EXPECT_EQ(p2.Kurztext, u"Eigener Kurztext");
    EXPECT_EQ(Trim(static_cast<const TP2Node*>(p2.Source)->Val(u"Bedarf")), u"m");
    // The record keeps the short code "m", the item gets the wording for it. Of the two kinds of
    // "Bedarf" tested here, this one leaves Excluded unset and "ohne GB" below sets it.
    EXPECT_EQ(p2.Bedarf, u"Bedarfsposition mit GB");
    EXPECT_FALSE(p2.Excluded);
    // A price that is not there is told apart from a price of 0 by the flag, so read HasEP before
    // EP.
    EXPECT_FALSE(p2.HasEP);
    EXPECT_EQ(Render(p2.Langtext), "Langtext ohne RTF");

    const TGaebItem& p3 = *sub.Children[2];
    EXPECT_EQ(p3.OZ, u"01.02.0030");
    EXPECT_EQ(p3.Bedarf, u"Bedarfsposition ohne GB");
    EXPECT_TRUE(p3.Excluded);
    // Being excluded does not erase the amount: the position still carries its total.
    EXPECT_TRUE(p3.HasGP);
    EXPECT_FALSE(p3.HasMenge);

    const TGaebItem& n2 = *sub.Children[3];
    EXPECT_EQ(n2.Kind, gkHinweis);
    EXPECT_EQ(n2.Kurztext, u"Hinweis kurz");
    EXPECT_EQ(Render(n2.Langtext), "Hinweis lang");
}

// One award with one bill make the print; further ones are passed over, and the reading notes
// say so.
TEST(P2000Builder, FurtherAwardsAndBillsAreNoted) {
    // Each bill holds one area, so the number of items shows how many bills were really read.
    const std::u16string lv =
        u"#begin[LV]\n#begin[LVBereich]\n[OZ]01[end]\n#end[LVBereich]\n#end[LV]\n";
    const auto twoBills = BuildText(u"#begin[GAEB]\n#begin[Vergabe]\n" + lv + lv + lv +
                                    u"#end[Vergabe]\n#end[GAEB]\n");
    // Three bills with one area each would give three items if they were merged; one item means
    // that just the first was taken.
    ASSERT_EQ(twoBills->Items.size(), 1u);
    // There is one note per block name, carrying the total count, and not one note for each block
    // passed over: three bills give a single "3-mal".
    ASSERT_EQ(twoBills->SkippedInFile.size(), 1u);
    EXPECT_EQ(ToUtf8(twoBills->SkippedInFile[0]),
              "Der Block „LV“ kommt 3-mal vor; nur der erste wird gelesen, die weiteren werden "
              "übergangen.");
    const std::u16string award = u"#begin[Vergabe]\n" + lv + u"#end[Vergabe]\n";
    // Each award has a single bill, so the one note expected here must come from the repeated
    // award.
    const auto twoAwards = BuildText(u"#begin[GAEB]\n" + award + award + u"#end[GAEB]\n");
    ASSERT_EQ(twoAwards->SkippedInFile.size(), 1u);
    EXPECT_TRUE(ToUtf8(twoAwards->SkippedInFile[0]).starts_with("Der Block „Vergabe“ kommt 2-mal"));
    // The counter-check: one award with one bill must leave the notes empty, or every ordinary
    // file would be reported.
    EXPECT_TRUE(BuildText(u"#begin[GAEB]\n" + award + u"#end[GAEB]\n")->SkippedInFile.empty());
}

// Goes through real files because the decoding of bytes is part of the loading entry; BuildText
// would skip it.
TEST(P2000Builder, CharacterSetsOfFiles) {
    EXPECT_EQ(LoadP2000File(Fixture("oem_850.p81"))->PrjName, u"Gr\u00FCnfl\u00E4che Stra\u00DFe");
    EXPECT_EQ(LoadP2000File(Fixture("utf8_bom.p81"))->PrjName,
              u"Z\u00E1vod \u010Cesk\u00FD \u20AC");
}

// A file without any items is no error: the document still names its format and has a source tree,
// so callers need not test for null.
TEST(P2000Builder, EmptyFile) {
    const auto doc = LoadP2000File(Fixture("empty.p83"));
    EXPECT_EQ(doc->SourceFormat, u"GAEB 2000");
    EXPECT_TRUE(doc->Items.empty());
    EXPECT_NE(doc->SourceTree, nullptr);
}

TEST(P2000Builder, MissingFileRaisesFileError) {
    EXPECT_THROW(LoadP2000File(Fixture("does_not_exist.p83")), platform::FileError);
}

// This builder has not built anything, so it knows no level lengths. Runs of blanks then act as
// the only separators (" 01 02  0010 " gives three parts), and digits without blanks stay in one
// piece.
TEST(P2000Builder, ComposeOZWithoutLevelLengths) {
    TP2Builder b;
    struct {
        std::u16string_view Raw;
        std::u16string_view OZ;
    } cases[] = {
        {u" 01 02  0010 ", u"01.02.0010"}, {u"01020010", u"01020010"}, {u"", u""}, {u"  ", u""}};
    for (const auto& c : cases)
        EXPECT_EQ(b.ComposeOZ(c.Raw), c.OZ) << ToUtf8(c.Raw);
}

// Sets up the lengths 2, 2, 4 with some variety: no "GAEB" block around it, two levels without a
// "Typ", a length written between blanks, and an "Index" level that must not be counted.
const char16_t kLensHead[] = u"#begin[Vergabe]\n#begin[LV]\n#begin[LVInfo]\n"
                             u"#begin[LVGlied]\n[Laenge]2[end]\n#end[LVGlied]\n"
                             u"#begin[LVGlied]\n[Laenge] 2 [end]\n#end[LVGlied]\n"
                             u"#begin[LVGlied]\n[Typ]Position[end]\n[Laenge]4[end]\n#end[LVGlied]\n"
                             u"#begin[LVGlied]\n[Typ]Index[end]\n[Laenge]1[end]\n#end[LVGlied]\n"
                             u"#end[LVInfo]\n#end[LV]\n#end[Vergabe]\n";

TEST(P2000Builder, ComposeOZWithLevelLengths) {
    const auto root = ParseP2000Text(kLensHead);
    TP2Builder b;
    // Build has to run before ComposeOZ, as it leaves the level lengths in the builder. The
    // assertion after it makes sure the table below is tested against the intended lengths.
    const auto doc = b.Build(*root);
    ASSERT_EQ(doc->Lens, (std::vector<int>{2, 2, 4}));
    // The raw text is cut by width, not at blanks: " 1 2  10" gives " 1", " 2" and "  10", and
    // each is padded with zeros to "01.02.0010". Levels with letters are not padded, so "xy" stays
    // two characters in a level of four. Blanks around a left-over index are dropped.
    struct {
        std::u16string_view Raw;
        std::u16string_view OZ;
    } cases[] = {
        {u"01020010A", u"01.02.0010A"},
        {u"01", u"01"},
        {u"0102", u"01.02"},
        {u" 1 2  10", u"01.02.0010"},
        {u"0102001", u"01.02.0001"}, // a short last level is padded too
        {u"AB02xy", u"AB.02.xy"},
        {u"01020010  B ", u"01.02.0010B"},
        {u"   ", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.ComposeOZ(c.Raw), c.OZ) << ToUtf8(c.Raw);
}

TEST(P2000Builder, OddLevelLengths) {
    // Missing, unreadable, negative and huge lengths count as 0; the limit itself pads.
    const auto root =
        ParseP2000Text(u"#begin[Vergabe]\n#begin[LV]\n#begin[LVInfo]\n"
                       u"#begin[LVGlied]\n#end[LVGlied]\n"
                       u"#begin[LVGlied]\n[Laenge]x[end]\n#end[LVGlied]\n"
                       u"#begin[LVGlied]\n[Laenge]-3[end]\n#end[LVGlied]\n"
                       u"#begin[LVGlied]\n[Laenge]99999999999999[end]\n#end[LVGlied]\n"
                       u"#begin[LVGlied]\n[Laenge]" +
                       FromAscii(std::to_string(kMaxOZLevelLength)) +
                       u"[end]\n#end[LVGlied]\n"
                       u"#end[LVInfo]\n#end[LV]\n#end[Vergabe]\n");
    TP2Builder b;
    const auto doc = b.Build(*root);
    // An unusable length keeps its place in the list as 0 instead of being left out, so the list
    // still has one entry per level block.
    EXPECT_EQ(doc->Lens, (std::vector<int>{0, 0, 0, 0, kMaxOZLevelLength}));
    // The four levels of length 0 add neither text nor dots. The whole input falls to the fifth
    // level, where "7" is filled up with zeros to the full limit.
    EXPECT_EQ(b.ComposeOZ(u"7"), std::u16string(kMaxOZLevelLength - 1, u'0') + u"7");
}

// The header blocks stand at the top without a "GAEB" block around them and must still be found.
// With no "LV" there are neither lengths nor items.
TEST(P2000Builder, WithoutOuterBlockAndWithoutLV) {
    const auto doc =
        BuildText(u"#begin[GAEBInfo]\n[ProgSystem]P[end]\n#end[GAEBInfo]\n"
                  u"#begin[PrjInfo]\n[Wae]EUR[end]\n#end[PrjInfo]\n"
                  u"#begin[Vergabe]\n[DP]84[end]\n"
                  u"#begin[VergabeInfo]\n[Wae]   [end]\n#end[VergabeInfo]\n"
                  u"#begin[AG]\n#begin[Adresse]\n[Ort] Ulm [end]\n#end[Adresse]\n#end[AG]\n"
                  u"#end[Vergabe]\n");
    EXPECT_EQ(doc->ProgSystem, u"P");
    EXPECT_EQ(doc->Waehrung, u"EUR"); // a blank currency in "VergabeInfo" does not replace it
    EXPECT_EQ(doc->DP, u"84");
    // Address parts that are missing leave no empty lines, and a town without a postcode gets no
    // leading blank.
    EXPECT_EQ(doc->AGAdresse, (std::vector<std::u16string>{u"Ulm"}));
    EXPECT_TRUE(doc->Lens.empty());
    EXPECT_TRUE(doc->Items.empty());
}

// The bill stands beside the place where an award would be, not inside one. It is therefore not
// read, although it contains a position; the project data does not depend on the award.
TEST(P2000Builder, WithoutVergabeOnlyHeader) {
    const auto doc =
        BuildText(u"#begin[GAEB]\n#begin[PrjInfo]\n[Name]N[end]\n#end[PrjInfo]\n"
                  u"#begin[LV]\n#begin[Position]\n#end[Position]\n#end[LV]\n#end[GAEB]");
    EXPECT_EQ(doc->PrjName, u"N");
    EXPECT_TRUE(doc->Items.empty());
    EXPECT_TRUE(doc->AGAdresse.empty());
}

// Without lengths the blanks decide, position by position: the first number is split into three
// parts, the second has no blanks and stays as written.
TEST(P2000Builder, LVWithoutLVInfoSplitsAtSpaces) {
    const auto doc = BuildText(u"#begin[Vergabe]\n#begin[LV]\n"
                               u"#begin[Position]\n[OZ]01 02 0010[end]\n#end[Position]\n"
                               u"#begin[Position]\n[OZ]01020020[end]\n#end[Position]\n"
                               u"#end[LV]\n#end[Vergabe]\n");
    ASSERT_EQ(doc->Items.size(), 2u);
    EXPECT_EQ(doc->Items[0]->OZ, u"01.02.0010");
    EXPECT_EQ(doc->Items[1]->OZ, u"01020020");
}

// "BezTx" serves as the title when "Bez" is absent; when both are given, "Bez" wins. The second
// area also shows that an area without an ordinal number is kept.
TEST(P2000Builder, AreaTitleFromBezTx) {
    const auto doc =
        BuildText(u"#begin[Vergabe]\n#begin[LV]\n"
                  u"#begin[LVBereich]\n[OZ]1[end]\n[BezTx]Titel[end]\n#end[LVBereich]\n"
                  u"#begin[LVBereich]\n[Bez]Bez[end]\n[BezTx]Anders[end]\n#end[LVBereich]\n"
                  u"#end[LV]\n#end[Vergabe]\n");
    ASSERT_EQ(doc->Items.size(), 2u);
    EXPECT_EQ(doc->Items[0]->Kurztext, u"Titel");
    EXPECT_EQ(doc->Items[1]->Kurztext, u"Bez");
}

TEST(P2000Builder, RemarkBodyInTextRtf) {
    const auto doc =
        BuildText(u"#begin[Vergabe]\n"
                  u"#begin[ZusText]\n[Text]Titel[end]\n[TextRTF]Absatz 1\n\nAbsatz 2[end]\n"
                  u"#end[ZusText]\n"
                  u"#begin[ZusText]\n[TextRTF]{\\rtf1 nur {\\b RTF}}[end]\n#end[ZusText]\n"
                  u"#begin[ZusText]\n[Text]   [end]\n#end[ZusText]\n"
                  u"#begin[LV]\n#begin[Hinweis]\n[TextRTF]Nur hier[end]\n#end[Hinweis]\n"
                  u"#end[LV]\n#end[Vergabe]\n");
    // A title and its body are parted by an empty paragraph, and so are two remarks. The empty
    // line inside the first body stays as well. The third remark holds blanks only and adds
    // neither text nor a further gap.
    EXPECT_EQ(Render(doc->Vorbemerkungen), "Titel||Absatz 1||Absatz 2||nur <b:RTF>");
    ASSERT_EQ(doc->Items.size(), 1u);
    EXPECT_EQ(Render(doc->Items[0]->Langtext), "Nur hier");
}

// Areas nested beyond kMaxP2000AreaDepth keep their place but their content is not read.
TEST(P2000Builder, AreaNestingIsBounded) {
    std::u16string s = u"#begin[Vergabe]\n#begin[LV]\n";
    // Goes ten levels past the limit, so a builder without the bound would give a larger count
    // below.
    const int depth = kMaxP2000AreaDepth + 10;
    for (int i = 0; i < depth; ++i)
        s += u"#begin[LVBereich]\n[OZ]1[end]\n";
    // Two more closing lines than areas, for "LV" and "Vergabe". The name in a closing line is not
    // compared, so an empty one closes the innermost block.
    for (int i = 0; i < depth + 2; ++i)
        s += u"#end[]\n";
    const auto doc = BuildText(s);
    int levels = 0;
    // Each area has at most one child here, so following the first child down measures the depth.
    const std::vector<std::unique_ptr<TGaebItem>>* list = &doc->Items;
    while (!list->empty()) {
        ++levels;
        list = &(*list)[0]->Children;
    }
    EXPECT_EQ(levels, kMaxP2000AreaDepth);
}

} // namespace
} // namespace varnet
