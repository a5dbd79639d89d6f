// The GAEB 2000 twin of a bid: a filled form of a GAEB 2000 tender gives Angebot.P84 beside
// Angebot.X84, and both load in our own readers with the same prices and totals to the cent:
// every position's unit price and total, every area, net, VAT and gross, and the bidder.
// The file keeps the format's own rules (Windows-1252 where it suffices, CR LF).

#include "bid/bid_prices.h"
#include "bid/embedded_bill.h"
#include "bid/filled_form.h"
#include "bid/p84_writer.h"
#include "bid/x84_writer.h"
#include "bid_test_util.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/load_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace varnet {
namespace {

using test::Collect;
using test::TotalIsTyped;
using test::fs::path;
namespace fs = std::filesystem;

const path kTender = path(VARNET_FIXTURE_DIR) / "bid" / "tender.p83";

// The two bid files agree to the cent; the X84 is the reference the other bid tests check
// against what the form showed.
void ExpectSameBid(const TGaebDoc& x84, const TGaebDoc& p84) {
    EXPECT_EQ(ToUtf8(p84.DP), "84");
    std::vector<const TGaebItem*> xAreas, xPositions, pAreas, pPositions;
    Collect(x84.Items, xAreas, xPositions);
    Collect(p84.Items, pAreas, pPositions);
    ASSERT_EQ(pPositions.size(), xPositions.size());
    ASSERT_EQ(pAreas.size(), xAreas.size());
    std::size_t priced = 0;
    for (std::size_t i = 0; i < xPositions.size(); ++i) {
        const TGaebItem& x = *xPositions[i];
        const TGaebItem& p = *pPositions[i];
        const std::string oz = ToUtf8(x.OZ);
        EXPECT_EQ(ToUtf8(p.OZ), oz);
        EXPECT_EQ(p.HasEP, x.HasEP) << oz;
        if (x.HasEP && p.HasEP) {
            EXPECT_NEAR(p.EP, x.EP, 0.0005) << oz;
        }
        double xTotal = 0, pTotal = 0;
        const bool xHas = x.PosTotal(xTotal), pHas = p.PosTotal(pTotal);
        EXPECT_EQ(pHas, xHas) << oz;
        if (xHas && pHas) {
            EXPECT_NEAR(pTotal, xTotal, 0.004) << oz;
            ++priced;
        }
        EXPECT_NEAR(p.Total(), x.Total(), 0.004) << oz;
    }
    EXPECT_GT(priced, 0u);
    for (std::size_t i = 0; i < xAreas.size(); ++i) {
        const std::string oz = ToUtf8(xAreas[i]->OZ);
        EXPECT_EQ(ToUtf8(pAreas[i]->OZ), oz);
        const auto& xStored = xAreas[i]->StoredTotals.Total;
        const auto& pStored = pAreas[i]->StoredTotals.Total;
        EXPECT_EQ(pStored.has_value(), xStored.has_value()) << oz;
        if (xStored && pStored) {
            EXPECT_NEAR(*pStored, *xStored, 0.004) << oz;
        }
        EXPECT_NEAR(pAreas[i]->Total(), xAreas[i]->Total(), 0.004) << oz;
    }
    ASSERT_TRUE(x84.StoredTotals.Total && p84.StoredTotals.Total);
    EXPECT_NEAR(*p84.StoredTotals.Total, *x84.StoredTotals.Total, 0.004);
    EXPECT_NEAR(p84.Total(), *x84.StoredTotals.Total, 0.004);
    EXPECT_EQ(p84.UStSatz, x84.UStSatz);
    ASSERT_TRUE(x84.StoredTotals.VatAmount.has_value());
    EXPECT_NEAR(p84.VatAmount(), *x84.StoredTotals.VatAmount, 0.004);
    ASSERT_TRUE(x84.StoredTotals.TotalGross && p84.StoredTotals.TotalGross);
    EXPECT_NEAR(*p84.StoredTotals.TotalGross, *x84.StoredTotals.TotalGross, 0.004);
    EXPECT_NEAR(p84.TotalGross(), *x84.StoredTotals.TotalGross, 0.004);
    EXPECT_EQ(ToUtf8(p84.BieterName1), ToUtf8(x84.BieterName1));
    EXPECT_EQ(ToUtf8(p84.BieterStrasse), ToUtf8(x84.BieterStrasse));
    EXPECT_EQ(ToUtf8(p84.BieterPLZ), ToUtf8(x84.BieterPLZ));
    EXPECT_EQ(ToUtf8(p84.BieterOrt), ToUtf8(x84.BieterOrt));
}

// The bill of a case: the fixture, or the file of that name in the corpus (empty when absent).
path BillOf(const path& bill) {
    if (bill.is_absolute()) return bill;
    const char* corpus = std::getenv("VARNET_CORPUS");
    if (!corpus || !fs::is_directory(corpus)) return {};
    for (const auto& entry : fs::recursive_directory_iterator(corpus))
        if (entry.is_regular_file() && entry.path().filename() == bill) return entry.path();
    return {};
}

class P84Twin : public ::testing::TestWithParam<path> {};

// Through the real path: the tender's form filled and saved in a form engine, read by the
// real tembrix.
TEST_P(P84Twin, LoadsWithTheTotalsOfTheX84) {
    test::TEngine engine = test::MuPdf();
    if (!engine.Missing.empty()) engine = test::ViewerSandbox();
    if (!engine.Missing.empty()) GTEST_SKIP() << engine.Missing;
    const path bill = BillOf(GetParam());
    if (bill.empty()) GTEST_SKIP() << GetParam() << " is not in $VARNET_CORPUS";
    test::TScratchDir dir;
    const path form = test::MakeForm(bill, dir.Path / "LV.pdf");
    const auto tender = LoadDocument(FromUtf8(bill.string()));
    std::vector<const TGaebItem*> areas, positions;
    Collect(tender->Items, areas, positions);

    // Unit prices with cents and a third decimal, every fourth left open; the bidder's
    // quantities; the totals of positions without quantity.
    const TFilledForm blank = ReadFilledForm(FromUtf8(form.string()));
    std::string typed = R"("Bieter":"Müller Straßenbau GmbH","USt_Satz":"19")";
    std::size_t k = 0;
    for (const TFormValue& f : blank.Fields) {
        const std::string name = ToUtf8(f.Name);
        std::string value;
        ++k;
        if (name.starts_with("EP_")) {
            if (k % 4 == 0) continue;
            value = std::to_string(k * 37 % 900 + 1) + "," + std::to_string(k * 13 % 90 + 10) +
                    (k % 3 == 0 ? "5" : "");
        } else if (name.starts_with("Menge_")) {
            value = "2,5";
        } else if (name.starts_with("GP_")) {
            // The total is an input only where the position has no quantity.
            if (!TotalIsTyped(positions, f.PositionOZ)) continue;
            value = "1500,5";
        } else {
            continue;
        }
        typed += ",\"" + name + "\":\"" + value + "\"";
    }
    typed = "{" + typed + "}";
    const std::string stored = R"({"Anschrift":"Gebäude C\nWerkhof 2\n01234 Görlitz"})";
    const path filled = dir.Path / "Angebot.pdf";
    int status = 0;
    test::FillAndSave(engine, form, typed, filled, status, stored);
    ASSERT_EQ(status, 0);

    std::string out;
    ASSERT_EQ(test::Run(std::string(VARNET_TEMBRIX) + " " + test::Quote(filled) + " 2>&1", &out), 0)
        << out;
    EXPECT_NE(out.find("Angebot.X84, Angebot.P84, Angebot.X84.pdf"), std::string::npos) << out;
    const path x84 = dir.Path / "Angebot.X84";
    const path p84 = dir.Path / "Angebot.P84";
    ASSERT_TRUE(fs::exists(x84) && fs::exists(p84)) << out;
    // Nothing left over beside them.
    for (const auto& entry : fs::directory_iterator(dir.Path))
        EXPECT_EQ(entry.path().string().find(".varnet-tmp"), std::string::npos) << entry.path();

    const auto fromX84 = LoadDocument(FromUtf8(x84.string()));
    const auto fromP84 = LoadDocument(FromUtf8(p84.string()));
    EXPECT_EQ(fromP84->FileFormat, gfP2000);
    ExpectSameBid(*fromX84, *fromP84);
    EXPECT_EQ(ToUtf8(fromP84->BieterName1), "Müller Straßenbau GmbH");
    EXPECT_EQ(ToUtf8(fromP84->BieterName2), "Gebäude C");
    EXPECT_EQ(ToUtf8(fromP84->BieterStrasse), "Werkhof 2");
    EXPECT_EQ(ToUtf8(fromP84->BieterOrt), "Görlitz");
}

INSTANTIATE_TEST_SUITE_P(Tenders, P84Twin,
                         ::testing::Values(kTender, path("LV_Los01.P83"),
                                           path("aus-dem-handbuch_gaeb2000.p83")),
                         [](const ::testing::TestParamInfo<path>& tender) {
                             std::string name = tender.param.stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The priced tender fixture written straight through the writers, with the bidder typed as
// given.
struct TWritten {
    std::vector<std::uint8_t> P84;
    std::vector<std::uint8_t> X84;
};

TWritten WriteBoth(const std::u16string& bidder, const std::u16string& address) {
    const std::u16string name = FromUtf8(kTender.string());
    TFilledForm form;
    form.BillName = u"tender.p83";
    form.BillBytes = platform::ReadFileDenyWriters(name);
    form.Fields = {{u"EP_1", u"12,5", u"01.0010"}, {u"EP_2", u"3,125", u"01.0020"},
                   {u"EP_4", u"980", u"02.0010"},  {u"Bieter", bidder, u""},
                   {u"USt_Satz", u"19", u""},      {u"Anschrift", address, u""}};
    const auto doc = LoadEmbeddedBill(form.BillName, form.BillBytes);
    const TBidFigures figures = PriceBill(*doc, form);
    return {WriteP84(*doc, figures), WriteX84(*doc, figures)};
}

std::unique_ptr<TGaebDoc> Load(const test::TScratchDir& dir, const std::string& name,
                               const std::vector<std::uint8_t>& bytes) {
    const std::u16string file = FromUtf8((dir.Path / name).string());
    platform::ReplaceFile(file, bytes);
    return LoadDocument(file);
}

TEST(P84Writer, Windows1252WithCrLfWhereItSuffices) {
    test::TScratchDir dir;
    const TWritten written =
        WriteBoth(u"B\u00E4cker & S\u00F6hne", u"Hauptstr. 1\n12345 Musterstadt");
    const std::string text(written.P84.begin(), written.P84.end());
    EXPECT_NE(text.find("[Zeichensatz]ANSI[end]\r\n"), std::string::npos);
    EXPECT_NE(text.find("[Name1]B\xE4"
                        "cker & S\xF6hne[end]\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[DP]84[end]\r\n"), std::string::npos);
    // Every line ends with CR LF, and the OZs stand as the tender wrote them.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "line end at " << at;
    EXPECT_NE(text.find("[OZ]010020[end]\r\n"), std::string::npos);
    EXPECT_NE(text.find("[EP]3,125[end]"), std::string::npos);
    // 1.234,567 m3 x 3,125 EUR
    EXPECT_NE(text.find("[GB]3858,02[end]"), std::string::npos) << text;
    ExpectSameBid(*Load(dir, "b.X84", written.X84), *Load(dir, "b.P84", written.P84));
}

TEST(P84Writer, Utf8WhereWindows1252LacksACharacter) {
    test::TScratchDir dir;
    // A name the bidder typed with a character Windows-1252 has not, and a stray "[end]" that
    // would end the value early.
    const TWritten written =
        WriteBoth(u"Dvo\u0159\u00E1k Bau", u"Halle [end] 3\nHauptstr. 1\n12345 Musterstadt");
    const std::string text(written.P84.begin(), written.P84.end());
    EXPECT_NE(text.find("[Zeichensatz]UTF-8[end]"), std::string::npos);
    const auto p84 = Load(dir, "c.P84", written.P84);
    EXPECT_EQ(ToUtf8(p84->BieterName1), "Dvořák Bau");
    EXPECT_EQ(ToUtf8(p84->BieterName2), "Halle (end) 3");
    ExpectSameBid(*Load(dir, "c.X84", written.X84), *p84);
}

} // namespace
} // namespace varnet
