// GAEB 2000 texts beyond the plain description: sub-descriptions, performance descriptions,
// repeat references, award data and the bidder; the model they give matches their XML twins.

#include "readers/p2000_builder.h"
#include "rich_render.h"

#include "model/text_util.h"

#include <gtest/gtest.h>

namespace varnet {
namespace {

using test::Render;

// Takes text that is already decoded and frees the parsed tree on return, so tests look at values
// and not at Source. The unnamed namespace keeps it apart from helpers of the same name in other
// test files.
std::unique_ptr<TGaebDoc> BuildText(std::u16string_view text) {
    const auto root = ParseP2000Text(text);
    TP2Builder builder;
    return builder.Build(*root);
}

constexpr std::u16string_view kLevels =
    u"#begin[LVInfo]\n[Datum]30.12.1899[end]\n#begin[LVGlied]\n[Typ]LVStufe[end]\n"
    u"[Laenge]2[end]\n#end[LVGlied]\n#begin[LVGlied]\n[Typ]Position[end]\n[Laenge]4[end]\n"
    u"#end[LVGlied]\n#end[LVInfo]\n";

// Wraps the fragments into a complete bill; vergabe lands before "LV", lvBody inside it after the
// levels. A fragment must close its own blocks and end with a line break, since whatever follows a
// closing mark on the same line is ignored.
std::unique_ptr<TGaebDoc> Bill(std::u16string_view lvBody, std::u16string_view vergabe = u"") {
    std::u16string text = u"#begin[GAEB]\n#begin[Vergabe]\n[DP]84[end]\n";
    text += vergabe;
    text += u"#begin[LV]\n";
    text += kLevels;
    text += lvBody;
    text += u"#end[LV]\n#end[Vergabe]\n#end[GAEB]\n";
    return BuildText(text);
}

TEST(P2000Texts, SubDescriptionsAndReferences) {
    const auto doc =
        Bill(u"#begin[LVBereich]\n[OZ]01[end]\n[Bez]A[end]\n"
             u"#begin[Position]\n[OZ]010001[end]\n[BezugBeschr]B[end]\n#begin[Beschreibung]\n"
             u"[Langtext]{\\rtf1 Wand\\par}[end]\n#end[Beschreibung]\n[LeitBeschr]J[end]\n"
             u"#begin[UnterBeschr]\n[UbNr]01[end]\n[Menge]2,5[end]\n[ME]m2[end]\n"
             u"#begin[Beschreibung]\n[Kurztext]Ständer[end]\n[Langtext]{\\rtf1 Profile\\par}[end]\n"
             u"#end[Beschreibung]\n#end[UnterBeschr]\n"
             u"#begin[UnterBeschr]\n[UbNr]02[end]\n#end[UnterBeschr]\n#end[Position]\n"
             u"#begin[Position]\n[OZ]01 2[end]\n[BezugBeschr]W[end]\n[BezugOZ]010001[end]\n"
             u"[BezugAusfNr]0003[end]\n#end[Position]\n"
             u"#begin[Position]\n[OZ]010003[end]\n[BezugBeschr]B[end]\n[BezugOZ]010001[end]\n"
             u"#end[Position]\n"
             u"#end[LVBereich]\n");
    // at() throws when there is no area, which fails the test instead of reading past the end.
    const auto& list = doc->Items.at(0)->Children;
    ASSERT_EQ(list.size(), 3u);
    const auto& subs = list[0]->SubDescriptions;
    ASSERT_EQ(subs.size(), 2u);
    // Leading zeros go: "01" in the file becomes "1".
    EXPECT_EQ(subs[0].Number, u"1");
    EXPECT_EQ(subs[0].Kurztext, u"Ständer");
    EXPECT_EQ(Render(subs[0].Langtext), "Profile");
    EXPECT_TRUE(subs[0].HasMenge);
    // The file writes "2,5" with a decimal comma.
    EXPECT_DOUBLE_EQ(subs[0].Menge, 2.5);
    EXPECT_EQ(subs[0].ME, u"m2");
    // A sub-description with nothing but its number is kept, with an empty text.
    EXPECT_EQ(subs[1].Number, u"2");
    EXPECT_TRUE(subs[1].Langtext.empty());
    EXPECT_EQ(list[0]->RefOZ, u"");
    EXPECT_EQ(list[1]->RefOZ, u"01.0001"); // composed like any OZ of the file
    // "0003" loses its zeros, the same as the number of a performance description ("0001" gives
    // "1" below), so the two can be matched.
    EXPECT_EQ(list[1]->RefPerformanceNo, u"3");
    // This position does carry a "BezugOZ". The code in "BezugBeschr" decides: "W" takes the
    // reference over, "B" drops it.
    EXPECT_EQ(list[2]->RefOZ, u""); // a base position refers to nothing
}

TEST(P2000Texts, PerformanceDescriptionIsANote) {
    const auto doc = Bill(u"#begin[AusfBeschr]\n[AusfNr]0001[end]\n[AusfBez]Beschichtung[end]\n"
                          u"#begin[Beschreibung]\n[Langtext]{\\rtf1 Erneuern\\par}[end]\n"
                          u"#end[Beschreibung]\n#begin[Beschreibung]\n[Kurztext]Spachteln[end]\n"
                          u"[Langtext]{\\rtf1 Flecken}[end]\n#end[Beschreibung]\n"
                          u"#end[AusfBeschr]\n");
    ASSERT_EQ(doc->Items.size(), 1u);
    const auto& note = *doc->Items[0];
    EXPECT_EQ(note.Kind, gkHinweis);
    EXPECT_EQ(note.PerformanceNo, u"1");
    EXPECT_EQ(note.Kurztext, u"Beschichtung");
    // Both descriptions go into one text with an empty paragraph between them. The short text of
    // the second would otherwise be lost, so it becomes a bold heading above its own paragraphs.
    EXPECT_EQ(Render(note.Langtext), "Erneuern||<b:Spachteln>|Flecken");
}

TEST(P2000Texts, AwardDataAndBidder) {
    // The bill itself has no positions; all the data tested here sits in blocks of the award,
    // outside "LV".
    const auto doc = Bill(u"", u"#begin[VergabeInfo]\n[ErDatum]12.05.2026[end]\n"
                               u"[ErUhrzeit]00:00[end]\n[ZusEnde]12.06.2026[end]\n"
                               u"[AbgabeOrt]Rathaus[end]\n[AusfBeginn]24.08.2026[end]\n"
                               u"[AusfEnde]20.04.2027[end]\n#end[VergabeInfo]\n"
                               u"#begin[AN]\n#begin[Adresse]\n[Name1]Bau GmbH[end]\n"
                               u"[Strasse]Weg 1[end]\n[PLZ]12345[end]\n[Ort]Ort[end]\n"
                               u"#end[Adresse]\n#end[AN]\n");
    EXPECT_EQ(doc->OpeningDate, u"12.05.2026");
    EXPECT_EQ(doc->OpeningTime, u""); // midnight stands for no time
    EXPECT_EQ(doc->AwardPeriodEnd, u"12.06.2026");
    EXPECT_EQ(doc->SubmissionPlace, u"Rathaus");
    EXPECT_EQ(doc->ConstructionStart, u"24.08.2026");
    EXPECT_EQ(doc->ConstructionEnd, u"20.04.2027");
    EXPECT_EQ(doc->BieterAdresse,
              (std::vector<std::u16string>{u"Bau GmbH", u"Weg 1", u"12345 Ort"}));
    // The street is kept on its own in addition to its line in the address.
    EXPECT_EQ(doc->BieterStrasse, u"Weg 1");
    EXPECT_EQ(doc->LVDatum, u""); // the placeholder date of some programs
}

} // namespace
} // namespace varnet
