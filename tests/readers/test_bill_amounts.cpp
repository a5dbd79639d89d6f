// Quantities, prices and totals beyond what any bill holds are refused while loading, by
// both readers alike, with the position and the value in the message.

#include "model/bill_numbers.h"
#include "model/errors.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/load_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace varnet;

namespace {

class BillAmounts : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per test: CTest runs the tests of this suite in parallel processes.
        FDir = std::filesystem::path(::testing::TempDir()) / "varnet_bill_amounts" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }

    std::u16string Write(const std::string& name, const std::string& bytes) {
        const auto p = FDir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return platform::FromPath(p);
    }

    std::filesystem::path FDir;
};

// One area "01" with position "01.0010" and a second position "01.0020" of 1 x 1.
std::string P2000Bill(const std::string& qty, const std::string& price) {
    return "#begin[GAEB]\r\n#begin[Vergabe]\r\n#begin[LV]\r\n#begin[LVBereich]\r\n[OZ]01[end]\r\n"
           "#begin[Position]\r\n[OZ]01 0010[end]\r\n[Menge]" +
           qty + "[end]\r\n[EP]" + price +
           "[end]\r\n#end[Position]\r\n"
           "#begin[Position]\r\n[OZ]01 "
           "0020[end]\r\n[Menge]1[end]\r\n[EP]1[end]\r\n#end[Position]\r\n"
           "#end[LVBereich]\r\n#end[LV]\r\n#end[Vergabe]\r\n#end[GAEB]\r\n";
}

std::string XmlBill(const std::string& qty, const std::string& price) {
    return "<?xml version=\"1.0\"?><GAEB><Award><BoQ><BoQBody><BoQCtgy RNoPart=\"01\"><BoQBody>"
           "<Itemlist><Item RNoPart=\"0010\"><Qty>" +
           qty + "</Qty><UP>" + price +
           "</UP></Item><Item RNoPart=\"0020\"><Qty>1</Qty><UP>1</UP></Item></Itemlist>"
           "</BoQBody></BoQCtgy></BoQBody></BoQ></Award></GAEB>";
}

std::string MessageOf(std::u16string_view file) {
    try {
        (void)LoadDocument(file);
    } catch (const Error& e) {
        return e.what();
    }
    return "<geladen>";
}

TEST_F(BillAmounts, OutOfRangeRefusedByBothReaders) {
    const std::string tooLarge = " hat mehr als 12 Stellen vor dem Komma";
    const struct {
        std::string Qty, Price, P2000Message, XmlMessage;
    } cases[] = {
        {"12345678901234567.89", "1", "Position 01.0010: Menge \"12345678901234567.89\"" + tooLarge,
         "Position 01.0010: Menge \"12345678901234567.89\"" + tooLarge},
        {"1", "1000000000000", "Position 01.0010: Einheitspreis \"1000000000000\"" + tooLarge,
         "Position 01.0010: Einheitspreis \"1000000000000\"" + tooLarge},
        {"1", "-1e308", "Position 01.0010: Einheitspreis \"-1e308\"" + tooLarge,
         "Position 01.0010: Einheitspreis \"-1e308\"" + tooLarge},
        {"NaN", "1", "Position 01.0010: Menge \"NaN\" ist keine darstellbare Zahl.",
         "Position 01.0010: Menge \"NaN\" ist keine darstellbare Zahl."},
        {"1", "-inf", "Position 01.0010: Einheitspreis \"-inf\" ist keine darstellbare Zahl.",
         "Position 01.0010: Einheitspreis \"-inf\" ist keine darstellbare Zahl."},
        {"1e400", "1", "Position 01.0010: Menge \"1e400\" ist keine darstellbare Zahl.",
         "Position 01.0010: Menge \"1e400\" ist keine darstellbare Zahl."},
        // Each value fits, their product does not.
        {"2000000", "600000.5", "Position 01.0010: Gesamtbetrag 1200001000000,00" + tooLarge,
         "Position 01.0010: Gesamtbetrag 1200001000000,00" + tooLarge},
        // Each position fits, the area's sum does not.
        {"1", "999999999999.99", "Bereich 01: Summe 1000000000000,99" + tooLarge,
         "Bereich 01: Summe 1000000000000,99" + tooLarge},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string p2000 =
            MessageOf(Write("b" + std::to_string(n) + ".p83", P2000Bill(c.Qty, c.Price)));
        const std::string xml =
            MessageOf(Write("b" + std::to_string(n++) + ".x83", XmlBill(c.Qty, c.Price)));
        EXPECT_TRUE(p2000.starts_with(c.P2000Message)) << p2000;
        EXPECT_TRUE(xml.starts_with(c.XmlMessage)) << xml;
    }
}

TEST_F(BillAmounts, LargestAmountsLoadExactly) {
    // 12 digits before the decimal point in a price, a quantity with three decimals, and
    // texts that are no number at all, which stay without a value as before.
    const auto p2000 = LoadDocument(Write("ok.p83", P2000Bill("1", "999.999.999.998,99")));
    EXPECT_EQ(MessageOf(Write("ok2.p83", P2000Bill("999999999999,999", "0"))), "<geladen>");
    EXPECT_DOUBLE_EQ(p2000->Total(), 999999999999.99);
    const auto xml = LoadDocument(Write("ok.x83", XmlBill("pauschal", "999999999998.99")));
    EXPECT_FALSE(xml->Items[0]->Children[0]->HasMenge);
    EXPECT_DOUBLE_EQ(xml->Total(), 1.0);
}

// A quantity or price the file gives as no number leaves the position without it, but never
// without a word: the position keeps the text for the print, and the reading notes name it.
TEST_F(BillAmounts, AmountsThatAreNoNumberAreNotedForThePrint) {
    const std::string longText(100, 'x');
    const struct {
        const char* Format;
        std::string Qty, Price;
        std::vector<std::string> Unread; // the position's UnreadAmounts
    } cases[] = {
        {"x83", "1,5", "10.00", {"Menge \u201E1,5\u201C"}}, // a decimal comma where XML has a point
        {"x83", "1.5", "zehn", {"Einheitspreis \u201Ezehn\u201C"}},
        {"x83", " 12 abc ", "x", {"Menge \u201E12 abc\u201C", "Einheitspreis \u201Ex\u201C"}},
        {"x83", "  ", "", {}}, // nothing given is nothing lost
        {"p83", "1,5", "1.234,50", {}},
        {"p83", "psch", "1", {"Menge \u201Epsch\u201C"}},
        {"p83", longText, "1", {"Menge \u201E" + longText.substr(0, 40) + "\u2026\u201C"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Format) + " " + c.Qty + " / " + c.Price);
        const std::string name = "n" + std::to_string(n++) + "." + c.Format;
        const auto doc =
            LoadDocument(Write(name, c.Format == std::string("x83") ? XmlBill(c.Qty, c.Price)
                                                                    : P2000Bill(c.Qty, c.Price)));
        const TGaebItem& position = *doc->Items[0]->Children[0];
        std::vector<std::string> unread;
        for (const auto& amount : position.UnreadAmounts)
            unread.push_back(ToUtf8(amount));
        EXPECT_EQ(unread, c.Unread);
        const auto notes = ReadingNotes(*doc);
        ASSERT_EQ(notes.size(), c.Unread.size());
        for (std::size_t i = 0; i < notes.size(); ++i)
            EXPECT_EQ(ToUtf8(notes[i]), "Position 01.0010: " + c.Unread[i] +
                                            " ist keine Zahl und wird \u00FCbergangen.");
    }
}

} // namespace
