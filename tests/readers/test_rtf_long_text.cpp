// Choosing between RTF and plain text, plain text lines and character references.

#include "readers/long_text.h"
#include "rich_render.h"

#include "model/text_util.h"

#include <gtest/gtest.h>

namespace varnet {
namespace {

using test::Render;

TEST(LongText, RtfRecognisedAfterBlanksInAnyCase) {
    EXPECT_EQ(Render(LongTextToParas(u"\r\n  {\\rtf1 {\\b x}}")), "<b:x>");
    EXPECT_EQ(Render(LongTextToParas(u"{\\RTF1 {\\b x}}")), "<b:x>");
    // Not RTF: taken as plain text, references decoded.
    EXPECT_EQ(Render(LongTextToParas(u"{\\b x} &amp; y")), "{\\b x} & y");
}

TEST(LongText, PlainTextLines) {
    struct {
        std::u16string_view In;
        const char* Out;
    } cases[] = {
        {u"eins\r\nzwei", "eins|zwei"},
        {u"eins\rzwei\ndrei\r\n", "eins|zwei|drei"},
        {u"eins\r\n\r\nzwei", "eins||zwei"},
        {u"  eins  \t\r\n zwei", "  eins| zwei"}, // trailing blanks go, leading stay
        {u"", ""},
        {u"\r\n\r\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Render(PlainTextToParas(c.In)), c.Out) << ToUtf8(c.In);
}

TEST(LongText, DecodeEntities) {
    struct {
        std::u16string_view In;
        std::u16string_view Out;
    } cases[] = {
        {u"a &amp; b &LT;&gt;&quot;&apos;&nbsp;", u"a & b <>\"'\u00A0"},
        {u"&#8364; &#x20AC; &#X20ac;", u"\u20AC \u20AC \u20AC"},
        {u"&#65536; &#0; &#x;", u"&#65536; &#0; &#x;"},
        {u"&unknown; &amp", u"&unknown; &amp"},
        {u"&amp;lt;", u"&lt;"}, // not scanned again
        {u"&a b;", u"&a b;"},
        {u"&&amp;", u"&&"},
        {u"&#000000065;", u"A"},              // a name of exactly 10 characters
        {u"&#0000000065;", u"&#0000000065;"}, // 11 characters: too long
        {u"&#99999999999999999999;", u"&#99999999999999999999;"},
        {u"no reference", u"no reference"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeEntities(c.In), c.Out) << ToUtf8(c.In);
}

} // namespace
} // namespace varnet
