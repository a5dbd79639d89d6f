// Long texts converted on a helper thread beside the builder: each text taken gives what it
// gives converted on the spot, its bidder's complements included, whoever converted it; a text
// not in the list is converted on the spot; leaving early neither hangs nor loses anything.

#include "readers/long_texts_ahead.h"

#include "model/model_text.h"
#include "model/text_util.h"
#include "readers/long_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnet {
namespace {

std::vector<std::u16string> Texts(int count) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < count; ++i) {
        const std::u16string n = FromAscii(std::to_string(i));
        if (i % 5 == 0)
            texts.push_back(u"Text " + n + u" ohne RTF");
        else if (i % 5 == 1)
            texts.push_back(u"{\\rtf1{\\bkmkstart TB" + n + u"}Fabrikat:{\\bkmkstart Feld" + n +
                            u"}{\\bkmkend Feld" + n + u"}{\\bkmkend TB" + n + u"}}");
        else
            texts.push_back(u"{\\rtf1\\ansi Langtext {\\b " + n + u"}\\par zweite Zeile}");
    }
    return texts;
}

std::vector<std::u16string_view> Views(const std::vector<std::u16string>& texts) {
    return {texts.begin(), texts.end()};
}

TEST(LongTextsAhead, EveryTextAsConvertedOnTheSpot) {
    const auto texts = Texts(2000);
    TLongTextsAhead ahead(Views(texts));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        TBidderComplements expectedComplements;
        const TRichParas expected = LongTextToParas(texts[i], &expectedComplements);
        TBidderComplements complements;
        const TRichParas taken = ahead.Take(i, texts[i], complements);
        ASSERT_EQ(ParasToPlainText(taken), ParasToPlainText(expected)) << i;
        ASSERT_EQ(complements.size(), expectedComplements.size()) << i;
        if (i % 5 == 1) {
            ASSERT_EQ(complements.size(), 1u) << i;
        }
    }
}

TEST(LongTextsAhead, OtherTextsAreConvertedOnTheSpot) {
    const auto texts = Texts(100);
    TLongTextsAhead ahead(Views(texts));
    // The same characters elsewhere, and another text under a known number.
    const std::u16string copy = texts[3];
    TBidderComplements complements;
    EXPECT_EQ(ParasToPlainText(ahead.Take(3, copy, complements)),
              ParasToPlainText(LongTextToParas(copy)));
    EXPECT_EQ(ParasToPlainText(ahead.Take(4, u"ganz anders", complements)), u"ganz anders");
    EXPECT_EQ(ParasToPlainText(ahead.Take(500, u"hinter der Liste", complements)),
              u"hinter der Liste");
}

TEST(LongTextsAhead, LeavingEarlyEnds) {
    const auto texts = Texts(5000);
    TLongTextsAhead ahead(Views(texts));
    TBidderComplements complements;
    EXPECT_FALSE(ParasToPlainText(ahead.Take(0, texts[0], complements)).empty());
}

} // namespace
} // namespace varnet
