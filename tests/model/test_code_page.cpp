#include "model/code_page.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace varnet;

TEST(CodePage, Cp1252BothWays) {
    EXPECT_EQ(CharFromCp1252(0x80), u'\u20AC');
    EXPECT_EQ(CharToCp1252(u'\u20AC'), 0x80);
    EXPECT_EQ(CharFromCp1252(0x96), u'\u2013');
    EXPECT_EQ(CharToCp1252(u'\u2013'), 0x96);
    EXPECT_EQ(CharFromCp1252(0x81), u'\u0081');
    EXPECT_EQ(CharToCp1252(u'\u0081'), '?');
    EXPECT_EQ(CharFromCp1252(0xE4), u'ä');
    EXPECT_EQ(CharToCp1252(u'ä'), 0xE4);
    EXPECT_EQ(CharToCp1252(u'\u2009'), ' ');
    EXPECT_EQ(CharToCp1252(u'\u202F'), ' ');
    EXPECT_EQ(CharToCp1252(u'\u2212'), '-');
    EXPECT_EQ(CharToCp1252(u'\u2011'), '-');
    EXPECT_EQ(CharToCp1252(u'\u20B9'), '?');
    EXPECT_EQ(StringToCp1252(u"\U0001F600"), (std::vector<std::uint8_t>{'?', '?'}));
}

// Every assigned byte comes back from its character; the five unassigned ones of 0x80 to 0x9F
// (read as the control character of the same value) have no way back.
TEST(CodePage, EveryAssignedByteRoundTrips) {
    const std::vector<unsigned> unassigned{0x81, 0x8D, 0x8F, 0x90, 0x9D};
    for (unsigned b = 0; b < 256; ++b) {
        const bool isUnassigned =
            std::find(unassigned.begin(), unassigned.end(), b) != unassigned.end();
        EXPECT_EQ(CharToCp1252(CharFromCp1252(static_cast<std::uint8_t>(b))),
                  isUnassigned ? '?' : b)
            << "byte " << b;
    }
}

TEST(CodePage, Cp1252ToStringCutsToTheBytesPresent) {
    const std::vector<std::uint8_t> bytes{'a', 'b', 0x80};
    EXPECT_EQ(Cp1252ToString(bytes, 1, 10), u"b\u20AC");
    EXPECT_EQ(Cp1252ToString(bytes, 0, -1), u"ab\u20AC");
    EXPECT_EQ(Cp1252ToString(bytes, 3, 1), u"");
    EXPECT_EQ(Cp1252ToString({}, 0, -1), u"");
}

TEST(CodePage, DecodeCodePageUsesThePlatformWithFallback) {
    const std::vector<std::uint8_t> bytes{0x81, 0x80};
    EXPECT_EQ(DecodeCodePage(bytes, 0), u"\u0081\u20AC");
    EXPECT_EQ(DecodeCodePage(bytes, 1252), u"\u0081\u20AC");
    EXPECT_EQ(DecodeCodePage(bytes, 850), u"üÇ");
    EXPECT_EQ(DecodeCodePage(bytes, 99999), u"\u0081\u20AC");
    EXPECT_EQ(DecodeCodePage(bytes, -5), u"\u0081\u20AC");
    // 0xE0 is the Hebrew letter alef in 1255; the converter must hand over the last character.
    EXPECT_EQ(DecodeCodePage(std::vector<std::uint8_t>{'a', 0xE0}, 1255), u"a\u05D0");
    EXPECT_EQ(DecodeCodePage(std::vector<std::uint8_t>{0xC8}, 1250), u"\u010C");
}
