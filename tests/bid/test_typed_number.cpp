// Numbers as bidders type them and viewers store them, and what is no number.

#include "bid/typed_number.h"
#include "model/errors.h"

#include <gtest/gtest.h>

namespace varnet {
namespace {

TEST(TypedNumber, ReadsGermanPointAndGroupedForms) {
    const struct {
        std::u16string_view text;
        double value;
    } cases[] = {
        {u"12,50", 12.5},    {u"1.234,56", 1234.56}, {u"1.234.567,8", 1234567.8},
        {u"1234,5", 1234.5}, {u"1234.5", 1234.5},    {u"1.234.567", 1234567},
        {u"7", 7},           {u" 19 ", 19},          {u"-3,25", -3.25},
        {u"0,333", 0.333},   {u",5", 0.5},           {u"12,", 12},
        {u"1.234", 1.234}, // one dot without a comma: a decimal point, as the form reads it
    };
    for (const auto& c : cases) {
        const auto v = ParseTypedNumber(c.text);
        ASSERT_TRUE(v.has_value());
        EXPECT_DOUBLE_EQ(*v, c.value);
    }
}

TEST(TypedNumber, EmptyIsNothing) {
    EXPECT_FALSE(ParseTypedNumber(u"").has_value());
    EXPECT_FALSE(ParseTypedNumber(u"   ").has_value());
}

TEST(TypedNumber, RefusesWhatIsNoNumber) {
    for (std::u16string_view text : {u"12,5,0", u"abc", u"12a", u"1.23,5", u"12.34.5", u"1,2.3",
                                     u"--1", u"1 000", u".", u",", u"-", u"1e5", u"12.3,4"}) {
        try {
            ParseTypedNumber(text);
            ADD_FAILURE() << "accepted: " << std::string(text.begin(), text.end());
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("ist keine Zahl"), std::string::npos);
        }
    }
}

} // namespace
} // namespace varnet
