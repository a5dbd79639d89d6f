/*
 * Checks how TRichBuilder turns a stream of text, breaks and pictures into paragraphs. Text
 * collects in the open paragraph until an end, a soft break or a picture closes it, and Build
 * hands over the result without blank paragraphs at either end. Most cases compare only the order
 * of paragraphs; separate tests look at the runs with their styles and at the picture data.
 */
#include "model/rich_text.h"

#include <gtest/gtest.h>

using namespace varnet;

namespace {
const TRunStyle kBold{rsBold};
const TRunStyle kPlain{};

// Reduces each paragraph to its text, or to a marker for a picture. Styles and run borders are
// lost here, so the merging test compares Runs directly.
std::vector<std::u16string> Texts(const TRichParas& ps) {
    std::vector<std::u16string> out;
    for (const auto& p : ps)
        out.push_back(ParaHasImage(p) ? u"<img>" : ParaText(p));
    return out;
}
} // namespace

// The final bold "d" stays apart from the bold "ab" because the plain "c" lies between them;
// merging across it would change the order of the text.
TEST(RichBuilder, MergesRunsOfTheSameStyleOnlyWithTheLastRun) {
    TRichBuilder b;
    b.AddText(u"a", kBold);
    b.AddText(u"b", kBold);
    b.AddText(u"", kPlain);
    b.AddText(u"c", kPlain);
    b.AddText(u"d", kBold);
    auto ps = b.Build();
    ASSERT_EQ(ps.size(), 1u);
    ASSERT_EQ(ps[0].Runs.size(), 3u);
    EXPECT_EQ(ps[0].Runs[0], MakeRun(u"ab", kBold));
    EXPECT_EQ(ps[0].Runs[1], MakeRun(u"c", kPlain));
    EXPECT_EQ(ps[0].Runs[2], MakeRun(u"d", kBold));
}

TEST(RichBuilder, ParagraphEndsAndPictures) {
    // Just the start of a PNG signature. It is also passed as a JPEG below, since the builder
    // takes the kind as given.
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
    struct Case {
        const char* name;
        std::function<void(TRichBuilder&)> feed;
        std::vector<std::u16string> expected;
    };
    const std::vector<Case> cases = {
        {"text, end, end, text",
         [](TRichBuilder& b) {
             b.AddText(u"a", {});
             b.EndPara();
             // The second end has no text to close and so makes a blank paragraph, which is kept
             // between "a" and "b".
             b.EndPara();
             b.AddText(u"b", {});
         },
         {u"a", u"", u"b"}},
        {"picture absorbs one end",
         [&](TRichBuilder& b) {
             b.AddImage(ikPng, png, 0, 0);
             // A picture is already a paragraph of its own, so the first end after it adds no
             // blank one; a second end does.
             b.EndPara();
             b.AddText(u"t", {});
             b.EndPara();
         },
         {u"<img>", u"t"}},
        {"picture, two ends",
         [&](TRichBuilder& b) {
             b.AddImage(ikPng, png, 0, 0);
             b.EndPara();
             b.EndPara();
             b.AddText(u"t", {});
         },
         {u"<img>", u"", u"t"}},
        {"text, picture, text",
         [&](TRichBuilder& b) {
             b.AddText(u"a", {});
             // The picture closes the paragraph of "a", and "b" starts a new one without an
             // explicit end.
             b.AddImage(ikJpeg, png, 1, 2);
             b.AddText(u"b", {});
         },
         {u"a", u"<img>", u"b"}},
        {"soft break without text",
         [](TRichBuilder& b) {
             // A soft break only closes a paragraph that has text. Repeating it makes no blank
             // paragraph, unlike a repeated EndPara.
             b.SoftBreak();
             b.AddText(u"a", {});
             b.SoftBreak();
             b.SoftBreak();
             b.AddText(u"b", {});
         },
         {u"a", u"b"}},
        {"blank paragraphs trimmed at both ends only",
         [](TRichBuilder& b) {
             // Leading and trailing paragraphs of blanks or tabs go; the blank one between "a" and
             // "b" stays.
             b.EndPara();
             b.AddText(u" \t", {});
             b.EndPara();
             b.AddText(u"a", {});
             b.EndPara();
             b.EndPara();
             b.AddText(u"b", {});
             b.EndPara();
             b.AddText(u"  ", {});
             b.EndPara();
         },
         {u"a", u"", u"b"}},
        {"only blanks",
         [](TRichBuilder& b) {
             // When trimming meets no text or picture, the result is an empty list, not one blank
             // paragraph.
             b.AddText(u"", {});
             b.EndPara();
             b.AddText(u"   ", {});
             b.EndPara();
         },
         {}},
        {"picture at both ends survives",
         [&](TRichBuilder& b) {
             b.AddImage(ikPng, png, 0, 0);
             b.AddText(u"x", {});
             b.AddImage(ikPng, png, 0, 0);
         },
         {u"<img>", u"x", u"<img>"}},
    };
    for (const auto& c : cases) {
        TRichBuilder b;
        c.feed(b);
        EXPECT_EQ(Texts(b.Build()), c.expected) << c.name;
    }
}

TEST(RichBuilder, PictureParagraphKeepsKindDataAndSize) {
    TRichBuilder b;
    b.AddImage(ikJpeg, {1, 2, 3}, 10.5f, 20.f);
    auto ps = b.Build();
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0].ImgKind, ikJpeg);
    EXPECT_EQ(ps[0].ImgData, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FLOAT_EQ(ps[0].ImgW, 10.5f);
    EXPECT_TRUE(ps[0].Runs.empty());
    // A picture paragraph has no runs but still counts as filled.
    EXPECT_FALSE(ParaIsEmpty(ps[0]));
}
