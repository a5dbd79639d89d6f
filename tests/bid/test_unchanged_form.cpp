// A form as this program wrote it is known by the checksum in its trailer, so replacing it needs
// no walk through its fields; any change to its bytes, appended or rewritten, sends the check
// back to the fields, which still tell typed values from none.

#include "bid/filled_form.h"
#include "bid_test_util.h"
#include "model/text_util.h"
#include "pdf/written_checksum.h"

#include <gtest/gtest.h>

#include <functional>

namespace varnet {
namespace {

using test::fs::path;

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(UnchangedForm, OnlyTheBytesAsWrittenCount) {
    test::TScratchDir dir;
    const path form =
        test::MakeForm(path(VARNET_FIXTURE_DIR) / "bid" / "tender.x83", dir.Path / "LV.pdf");
    const std::string written = test::ReadText(form);
    ASSERT_NE(written.find("/VarnetChecksum <"), std::string::npos);
    const std::size_t trailer = written.rfind("trailer");
    const struct {
        const char* what;
        std::function<std::string(std::string)> change;
        bool unchanged;
    } cases[] = {
        {"as written", [](std::string s) { return s; }, true},
        {"one byte of a page changed",
         [](std::string s) {
             s[s.size() / 2] ^= 1;
             return s;
         },
         false},
        {"a byte of the cross-reference table changed",
         [trailer](std::string s) {
             s[trailer - 5] = s[trailer - 5] == '0' ? '1' : '0';
             return s;
         },
         false},
        {"an update appended after the end",
         [](std::string s) {
             return s + "99 0 obj\n<< /V (12,50) >>\nendobj\n" + s.substr(s.rfind("trailer"));
         },
         false},
        {"a line break appended", [](std::string s) { return s + "\n"; }, false},
        {"the checksum altered",
         [](std::string s) {
             const std::size_t at = s.find("/VarnetChecksum <") + 17;
             s[at] = s[at] == 'A' ? 'B' : 'A';
             return s;
         },
         false},
        {"the checksum removed",
         [](std::string s) {
             const std::size_t at = s.find("/VarnetChecksum <");
             return s.erase(at, s.find('>', at) + 1 - at);
         },
         false},
        {"cut before its end", [](std::string s) { return s.substr(0, s.size() - 7); }, false},
        {"empty", [](const std::string&) { return std::string(); }, false},
    };
    for (const auto& c : cases) {
        const std::string bytes = c.change(written);
        EXPECT_EQ(IsUnchangedSinceWritten(Bytes(bytes)), c.unchanged) << c.what;
    }
}

TEST(UnchangedForm, StaticPdfCarriesNoChecksum) {
    test::TScratchDir dir;
    const path pdf =
        test::MakeForm(path(VARNET_FIXTURE_DIR) / "console" / "priced.P86", dir.Path / "LV.pdf");
    const std::string written = test::ReadText(pdf);
    EXPECT_EQ(written.find("/VarnetChecksum"), std::string::npos);
    EXPECT_FALSE(IsUnchangedSinceWritten(Bytes(written)));
}

// A form rewritten by another program without a value typed still holds none: the fields say
// so once the checksum no longer does.
TEST(UnchangedForm, RewrittenWithoutValuesStillHoldsNone) {
    if (!test::HaveTool("qpdf")) GTEST_SKIP() << "qpdf missing";
    test::TScratchDir dir;
    const path form =
        test::MakeForm(path(VARNET_FIXTURE_DIR) / "bid" / "tender.x83", dir.Path / "LV.pdf");
    const path rewritten = dir.Path / "neu.pdf";
    ASSERT_EQ(test::Run("qpdf --object-streams=generate " + test::Quote(form) + " " +
                        test::Quote(rewritten)),
              0);
    EXPECT_FALSE(IsUnchangedSinceWritten(Bytes(test::ReadText(rewritten))));
    EXPECT_FALSE(HoldsTypedValues(FromUtf8(rewritten.string())));
}

} // namespace
} // namespace varnet
