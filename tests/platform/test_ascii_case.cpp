#include "platform/ascii_case.h"

#include <gtest/gtest.h>

namespace varnet::platform {
namespace {

// The letters' neighbours in the code table and the letters outside ASCII stay as they are.
TEST(AsciiCase, FoldsAsciiLettersOnly) {
    struct Case {
        char16_t c, upper, lower;
    };
    const Case cases[] = {
        {u'a', u'A', u'a'},
        {u'z', u'Z', u'z'},
        {u'A', u'A', u'a'},
        {u'Z', u'Z', u'z'},
        {u'@', u'@', u'@'},
        {u'[', u'[', u'['},
        {u'`', u'`', u'`'},
        {u'{', u'{', u'{'},
        {u'5', u'5', u'5'},
        {u'ä', u'ä', u'ä'},
        {u'Ä', u'Ä', u'Ä'},
        {u'ß', u'ß', u'ß'},
        {u'\u0131', u'\u0131', u'\u0131'}, // dotless i
        {u'\uFF41', u'\uFF41', u'\uFF41'}, // fullwidth a
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AsciiUpper(c.c), c.upper) << static_cast<int>(c.c);
        EXPECT_EQ(AsciiLower(c.c), c.lower) << static_cast<int>(c.c);
    }
    // UTF-8 bytes of non-ASCII characters are never letters.
    for (const char byte : {'\xC3', '\xA4', '\xE1', '\xFA'}) {
        EXPECT_EQ(AsciiUpper(byte), byte);
        EXPECT_EQ(AsciiLower(byte), byte);
    }
    EXPECT_EQ(AsciiUpper('q'), 'Q');
    EXPECT_EQ(AsciiLower('Q'), 'q');
}

} // namespace
} // namespace varnet::platform
