// The tender loop end to end in real engines: a tender's form filled and saved by the
// viewer sandbox and by MuPDF (incrementally, rewritten, and as object streams), read back by
// the real tembrix, and the DA 84 bid checked to the cent against what the engine showed for
// every position, area, net, VAT and gross. The bid loads in our own loader with the same
// totals, xmllint accepts it, and the printed bid shows the texts and the bidder.

#include "bid/filled_form.h"
#include "bid_test_util.h"
#include "model/text_util.h"
#include "readers/load_document.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace varnet {
namespace {

using test::Collect;
using test::TotalIsTyped;
using test::fs::path;
namespace fs = std::filesystem;

// How the filled form reaches the disk.
enum class TSave { Engine, EngineRewrite, ObjectStreams };

struct TCase {
    std::string Name;
    path Bill; // a fixture, or the name of a file somewhere in $VARNET_CORPUS
    test::TEngine (*Engine)();
    TSave Save;
};

// Test names and messages show the case by its name.
void PrintTo(const TCase& c, std::ostream* os) {
    *os << c.Name;
}

std::vector<TCase> Cases() {
    const path fixtures = VARNET_FIXTURE_DIR;
    const std::vector<std::pair<std::string, path>> bills = {
        {"Xml", fixtures / "bid" / "tender.x83"},
        {"Gaeb2000", fixtures / "bid" / "tender.p83"},
        {"Gaeb90", fixtures / "gaeb90" / "turnhalle_los.d83"},
        // Real tenders of estimating programs, where the corpus is at hand.
        {"CorpusXml", "LV_Los01.X83"},
        {"CorpusGaeb2000", "LV_Los01.P83"},
        {"CorpusGaeb90", "aus-dem-handbuch_gaeb90.d83"},
    };
    std::vector<TCase> cases;
    for (const auto& [label, bill] : bills) {
        cases.push_back({label + "_ViewerSandbox", bill, &test::ViewerSandbox, TSave::Engine});
        cases.push_back({label + "_MuPdfIncremental", bill, &test::MuPdf, TSave::Engine});
        cases.push_back({label + "_MuPdfRewritten", bill, &test::MuPdf, TSave::EngineRewrite});
        cases.push_back({label + "_ObjectStreams", bill, &test::MuPdf, TSave::ObjectStreams});
    }
    return cases;
}

// The engines write JavaScript numbers, MuPDF keeps a typed text as typed ("1500,5"); the
// tests run under a German locale.
double Num(std::string s) {
    if (s.find(',') != std::string::npos) {
        std::erase(s, '.');
        s[s.find(',')] = '.';
    }
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// A German price with comma, from a running number: 0,01 to 2.500,00.
std::string Price(std::size_t i, bool grouped, bool point) {
    const long cents = static_cast<long>((i * 7919 + 13) % 250000) + 1;
    std::string whole = std::to_string(cents / 100);
    const std::string frac = (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
    if (point) return whole + "." + frac;
    if (grouped && whole.size() > 3) whole.insert(whole.size() - 3, ".");
    return whole + "," + frac;
}

// An engine's number as the printed bid shows it: "3979.06" as "3.979,06".
std::string GermanMoney(const std::string& engineValue) {
    const long cents = std::lround(Num(engineValue) * 100);
    std::string whole = std::to_string(cents / 100);
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<std::size_t>(at), ".");
    const long frac = cents % 100;
    return whole + "," + (frac < 10 ? "0" : "") + std::to_string(frac);
}

// The bill of a case: the fixture, or the file of that name in the corpus (empty when absent).
path BillOf(const TCase& c) {
    if (c.Bill.is_absolute()) return c.Bill;
    const char* corpus = std::getenv("VARNET_CORPUS");
    if (!corpus || !fs::is_directory(corpus)) return {};
    for (const auto& entry : fs::recursive_directory_iterator(corpus))
        if (entry.is_regular_file() && entry.path().filename() == c.Bill) return entry.path();
    return {};
}

class BidEngines : public ::testing::TestWithParam<TCase> {};

TEST_P(BidEngines, BidMatchesWhatTheEngineShowed) {
    const TCase& c = GetParam();
    const test::TEngine engine = c.Engine();
    if (!engine.Missing.empty()) GTEST_SKIP() << engine.Missing;
    if (!test::HaveTool("xmllint") || !test::HaveTool("pdftotext"))
        GTEST_SKIP() << "xmllint or pdftotext missing";
    const path bill = BillOf(c);
    if (bill.empty()) GTEST_SKIP() << c.Bill << " is not in $VARNET_CORPUS";
    test::TScratchDir dir;
    const path form = test::MakeForm(bill, dir.Path / "LV.pdf");
    const auto tender = LoadDocument(FromUtf8(bill.string()));
    std::vector<const TGaebItem*> areas, positions;
    Collect(tender->Items, areas, positions);

    // What the bidder types: most unit prices (every fifth left open), his quantities,
    // percents and the totals of positions without quantity; some values stand in the file
    // as another viewer stores them (thousands dots, a decimal point).
    const TFilledForm blank = ReadFilledForm(FromUtf8(form.string()));
    std::string typed = R"("Bieter":"Muster Bau GmbH")", stored = "";
    std::size_t unitPrices = 0, withoutPrice = 0, k = 0;
    for (const TFormValue& f : blank.Fields) {
        const std::string name = ToUtf8(f.Name);
        std::string value;
        bool store = false;
        ++k;
        if (name.starts_with("EP_")) {
            ++unitPrices;
            if (unitPrices % 5 == 0) {
                ++withoutPrice;
                continue;
            }
            store = k % 4 == 1;
            value = Price(k, store, store && k % 8 == 1);
        } else if (name.starts_with("Menge_")) {
            value = "2,5";
        } else if (name.starts_with("ZS_")) {
            value = "5,5";
        } else if (name.starts_with("GP_")) {
            // The total is an input only where the position has no quantity.
            if (!TotalIsTyped(positions, f.PositionOZ)) continue;
            value = "1500,5";
        } else {
            continue;
        }
        std::string& target = store ? stored : typed;
        if (!target.empty()) target += ",";
        target += "\"" + name + "\":\"" + value + "\"";
    }
    stored = "{" + stored + (stored.empty() ? "" : ",") +
             R"("Anschrift":"Werkstra\u00dfe 5\n12345 Musterstadt"})";
    if (c.Save != TSave::Engine) typed += R"(,"USt_Satz":"7")";
    typed = "{" + typed + "}";

    const path filled = dir.Path / "Angebot.pdf";
    int status = 0;
    const std::string extra = c.Save == TSave::EngineRewrite ? "garbage,compress" : "";
    const test::Values shown =
        test::FillAndSave(engine, form, typed, filled, status, stored, extra);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(shown.count("Netto")) << "the engine showed no net";
    path input = filled;
    if (c.Save == TSave::ObjectStreams) {
        input = dir.Path / "Angebot_os.pdf";
        ASSERT_EQ(test::Run("qpdf --object-streams=generate " + test::Quote(filled) + " " +
                            test::Quote(input)),
                  0);
    }

    std::string out;
    ASSERT_EQ(test::Run(std::string(VARNET_TEMBRIX) + " " + test::Quote(input) + " 2>&1", &out), 0)
        << out;
    const std::string summary =
        withoutPrice == 0 ? "alle " + std::to_string(unitPrices) + " Positionen mit Einheitspreis"
                          : std::to_string(withoutPrice) + " von " + std::to_string(unitPrices) +
                                " Positionen ohne Einheitspreis";
    EXPECT_NE(out.find("OK "), std::string::npos) << out;
    EXPECT_NE(out.find(summary), std::string::npos) << out;

    path x84 = input;
    x84.replace_extension(".X84");
    ASSERT_TRUE(fs::exists(x84)) << out;
    EXPECT_EQ(test::Run("xmllint --noout " + test::Quote(x84) + " 2>&1", &out), 0) << out;

    // The bid in our own loader: the stored figures and the computed ones.
    const auto bid = LoadDocument(FromUtf8(x84.string()));
    EXPECT_EQ(ToUtf8(bid->DP), "84");
    auto cents = [](double a, const std::string& engineValue, const std::string& what) {
        EXPECT_NEAR(a, Num(engineValue), 0.004) << what << " (engine " << engineValue << ")";
    };
    const std::string& net = shown.at("Netto");
    ASSERT_TRUE(bid->StoredTotals.Total.has_value());
    cents(*bid->StoredTotals.Total, net, "net in the file");
    cents(bid->Total(), net, "net the loader computes");
    if (!shown.at("USt").empty()) {
        ASSERT_TRUE(bid->StoredTotals.VatAmount.has_value());
        cents(*bid->StoredTotals.VatAmount, shown.at("USt"), "VAT in the file");
        cents(bid->VatAmount(), shown.at("USt"), "VAT the loader computes");
    }
    ASSERT_TRUE(bid->StoredTotals.TotalGross.has_value());
    cents(*bid->StoredTotals.TotalGross, shown.at("Brutto"), "gross in the file");
    cents(bid->TotalGross(), shown.at("Brutto"), "gross the loader computes");

    std::vector<const TGaebItem*> bidAreas, bidPositions;
    Collect(bid->Items, bidAreas, bidPositions);
    ASSERT_EQ(bidAreas.size(), areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const std::string field = "Summe_" + std::to_string(i + 1);
        const std::string oz = ToUtf8(areas[i]->OZ);
        // A GAEB 90 lot is a level of its own in the bid's OZs: "1" before "01.0010".
        EXPECT_TRUE(ToUtf8(bidAreas[i]->OZ).ends_with(oz)) << ToUtf8(bidAreas[i]->OZ) << " " << oz;
        const std::string value = shown.count(field) ? shown.at(field) : "";
        if (value.empty()) {
            EXPECT_FALSE(bidAreas[i]->StoredTotals.Total.has_value()) << oz;
            continue;
        }
        ASSERT_TRUE(bidAreas[i]->StoredTotals.Total.has_value()) << oz;
        cents(*bidAreas[i]->StoredTotals.Total, value, "area " + oz);
        if (!bidAreas[i]->Excluded) cents(bidAreas[i]->Subtotal(), value, "area sum " + oz);
    }
    // Each position's total as the engine showed it, found by its OZ.
    std::size_t compared = 0;
    for (const TFormValue& f : blank.Fields) {
        const std::string name = ToUtf8(f.Name);
        if (!name.starts_with("GP_") || !shown.count(name)) continue;
        // The same OZ, or (a GAEB 90 lot in front) the one OZ that ends with it.
        const TGaebItem* same = nullptr;
        for (const TGaebItem* p : bidPositions)
            if (p->OZ == f.PositionOZ) same = p;
        for (const TGaebItem* p : bidPositions) {
            if (f.PositionOZ.empty() || (same && p != same) ||
                (!same && !p->OZ.ends_with(u"." + f.PositionOZ)))
                continue;
            ++compared;
            double total = 0;
            if (shown.at(name).empty()) {
                EXPECT_FALSE(p->HasGP) << name;
            } else {
                EXPECT_TRUE(p->PosTotal(total)) << name;
                cents(total, shown.at(name), name + " " + ToUtf8(p->OZ));
            }
            break;
        }
    }
    EXPECT_GT(compared, 0u);

    // The printed bid: the bidder, the texts and the prices.
    const path printed = x84.string() + ".pdf";
    ASSERT_TRUE(fs::exists(printed));
    ASSERT_EQ(test::Run("pdftotext -layout " + test::Quote(printed) + " -", &out), 0);
    EXPECT_NE(out.find("Muster Bau GmbH"), std::string::npos);
    EXPECT_NE(out.find("Musterstadt"), std::string::npos);
    for (const TGaebItem* p : positions) {
        const std::string text = ToUtf8(Trim(p->Kurztext));
        const std::string word = text.substr(0, text.find(' '));
        if (word.size() >= 4) {
            EXPECT_NE(out.find(word), std::string::npos) << word;
        }
    }
    EXPECT_NE(out.find(GermanMoney(shown.at("Brutto"))), std::string::npos)
        << "gross " << shown.at("Brutto");
}

std::string CaseName(const ::testing::TestParamInfo<TCase>& param) {
    return param.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Bills, BidEngines, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
} // namespace varnet
