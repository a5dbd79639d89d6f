// The form's scripts computing in two real PDF engines: the scripting sandbox of a browser
// viewer (run by node from tests/js) and MuPDF (mutool run). Each test fills fields the way a
// German bidder types them, lets the engine recalculate and reads every field back.

#include "form_test_bill.h"

#include "common/flat_json.h"
#include "model/text_util.h"
#include "report/export_report.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace varnet {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

const fs::path kJsDir = fs::path(VARNET_FIXTURE_DIR).parent_path() / "js";

struct Engine {
    const char* name;
    // Command before the PDF path; empty when the engine is missing (with the reason).
    std::string command;
    std::string missing;
};

#ifndef _WIN32
bool OnPath(const char* tool) {
    const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Runs a command and returns its standard output; the exit status goes to status.
std::string Capture(const std::string& cmd, int& status) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        status = -1;
        return out;
    }
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    status = pclose(p);
    return out;
}
#endif

Engine Sandbox() {
    Engine e{"viewer sandbox", "", ""};
#ifdef _WIN32
    e.missing = "node is not run on this platform";
#else
    if (!OnPath("node"))
        e.missing = "node is not installed (scripts/setup.sh installs it)";
    else if (!fs::exists(kJsDir / "node_modules" / "pdfjs-dist"))
        e.missing = "tests/js has no node_modules (scripts/setup.sh runs npm ci there)";
    else
        e.command = "node '" + (kJsDir / "pdfjs_fill.mjs").string() + "'";
#endif
    return e;
}

Engine MuPdf() {
    Engine e{"MuPDF", "", ""};
#ifdef _WIN32
    e.missing = "mutool is not run on this platform";
#else
    if (!OnPath("mutool"))
        e.missing = "mutool is not installed (scripts/setup.sh installs mupdf-tools)";
    else
        e.command = "mutool run '" + (kJsDir / "mupdf_fill.js").string() + "'";
#endif
    return e;
}

class FormEngines : public ::testing::TestWithParam<Engine (*)()> {
  protected:
    void SetUp() override {
        engine_ = GetParam()();
        if (!engine_.missing.empty()) GTEST_SKIP() << engine_.name << ": " << engine_.missing;
        // One folder per test: ctest runs tests of both builds side by side.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("varnet_") + info->test_suite_name() + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = fs::path(::testing::TempDir()) / name;
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    fs::path Export(const TGaebDoc& doc) {
        const fs::path pdf = dir_ / "angebot.pdf";
        ExportReport(doc, FromUtf8(pdf.string()), u"angebot.d83", true);
        return pdf;
    }

    // typed: a JSON object of field name to typed text, typed in its order; stored: values
    // already in the fields when the scripts start, as in a file saved with them.
    Values Fill(const fs::path& pdf, const std::string& typed, const std::string& stored = "{}") {
#ifdef _WIN32
        (void)pdf;
        (void)typed;
        (void)stored;
        return {};
#else
        int status = 0;
        const std::string out = Capture(engine_.command + " '" + pdf.string() + "' '" + typed +
                                            "' '" + stored + "' 2>&1",
                                        status);
        EXPECT_EQ(status, 0) << engine_.name << " failed:\n" << out;
        return ParseFlatJson(out.substr(0, out.find('\n')));
#endif
    }

    Engine engine_;
    fs::path dir_;
};

// Every calculated field of the test bill, "" for a field that must stay empty.
void ExpectValues(const Values& got, const Values& want) {
    for (const auto& [name, value] : want) {
        auto it = got.find(name);
        ASSERT_NE(it, got.end()) << "no field " << name;
        EXPECT_EQ(it->second, value) << name;
    }
}

constexpr const char* kTyped =
    R"("EP_1":"12,50","EP_2":"3","EP_3":"7,00","GP_4":"100,10","EP_5":"1234,56")";

Values Computed(const char* ust, const char* brutto) {
    return {
        {"GP_1", "156.25"}, // 12.50 x 12.5
        {"GP_2", "1"},      // 3 x 0.333333, rounded to cents
        {"Summe_1", "157.25"},
        {"Summe_2", "257.35"}, // Summe_1 + the typed GP_4; the excluded EP_3 is not summed
        {"Summe_3", ""},       // notes only
        {"GP_5", "3086.4"},    // 1234.56 x 2.5
        {"Z_Summe_1", "157.25"},
        {"Z_Summe_2", "257.35"},
        {"Z_Summe_3", ""},
        {"Netto", "3343.75"},
        {"USt", ust},
        {"Brutto", brutto},
    };
}

TEST_P(FormEngines, ComputesTotalsSumsVatAndGross) {
    auto doc = formtest::MakeFormBill();
    const fs::path pdf = Export(*doc);
    {
        SCOPED_TRACE("at the initial 19 %");
        const Values v = Fill(pdf, std::string("{") + kTyped + "}");
        ExpectValues(v, Computed("635.31", "3979.06"));
        EXPECT_EQ(v.count("GP_3"), 0u);
    }
    {
        SCOPED_TRACE("rate changed to 7 %");
        ExpectValues(Fill(pdf, std::string("{") + kTyped + R"(,"USt_Satz":"7"})"),
                     Computed("234.06", "3577.81"));
    }
    {
        SCOPED_TRACE("rate cleared: no VAT, gross equals net");
        ExpectValues(Fill(pdf, std::string("{") + kTyped + R"(,"USt_Satz":""})"),
                     Computed("", "3343.75"));
    }
}

TEST_P(FormEngines, PartialEntriesGivePartialSumsAndEmptyStaysEmpty) {
    auto doc = formtest::MakeFormBill();
    const fs::path pdf = Export(*doc);
    {
        SCOPED_TRACE("nothing typed");
        ExpectValues(Fill(pdf, "{}"), {{"GP_1", ""},
                                       {"Summe_1", ""},
                                       {"Summe_2", ""},
                                       {"Netto", ""},
                                       {"USt", ""},
                                       {"Brutto", ""},
                                       {"USt_Satz", "19"}});
    }
    {
        SCOPED_TRACE("only the total of the position without quantity");
        ExpectValues(Fill(pdf, R"({"GP_4":"50"})"), {{"GP_1", ""},
                                                     {"Summe_1", ""},
                                                     {"Summe_2", "50"},
                                                     {"Z_Summe_2", "50"},
                                                     {"Netto", "50"},
                                                     {"USt", "9.5"},
                                                     {"Brutto", "59.5"}});
    }
    {
        SCOPED_TRACE("only the excluded position's unit price");
        ExpectValues(Fill(pdf, R"({"EP_3":"99"})"),
                     {{"Summe_2", ""}, {"Netto", ""}, {"Brutto", ""}});
    }
}

TEST_P(FormEngines, ReadsStoredTextTheGermanWay) {
    // A field may hold text instead of a number (saved by another program): a comma makes it
    // German (dots are thousands separators), text without a comma is read as it is, and
    // text that is no number counts as empty.
    auto doc = formtest::MakeFormBill();
    const fs::path pdf = Export(*doc);
    // Typing into the excluded position's field makes the engine recalculate.
    ExpectValues(Fill(pdf, R"({"EP_3":"0"})",
                      R"({"EP_1":"1.234,5","EP_2":"abc","GP_4":"12,5","EP_5":"1234.5"})"),
                 {
                     {"GP_1", "15431.25"}, // 1234.5 x 12.5
                     {"GP_2", ""},
                     {"Summe_1", "15431.25"},
                     {"Summe_2", "15443.75"}, // + 12.5
                     {"GP_5", "3086.25"},     // 1234.5 x 2.5
                     {"Netto", "18530"},
                 });
}

TEST_P(FormEngines, SurchargeBidderQuantityEntfaelltAndAlternative) {
    auto doc = formtest::MakeMoneyFormBill();
    const fs::path pdf = Export(*doc);
    // Typed as a bidder does: the surcharge's percent, a quantity of his own, the
    // alternative's unit price.
    const Values v = Fill(pdf, R"({"EP_1":"10","EP_2":"2,50","ZS_3":"10","EP_5":"3",)"
                               R"("Menge_5":"2,5","EP_6":"1000"})");
    ExpectValues(v, {
                        {"GP_1", "100"},
                        {"GP_2", "10"},
                        {"ZB_3", "110"}, // GP_1 + GP_2
                        {"GP_3", "11"},  // 10 % of it
                        {"GP_5", "7.5"}, // 3 x the typed 2,5
                        {"Summe_1", "128.5"},
                        {"Netto", "128.5"},
                        {"Brutto", "152.92"},
                    });
    for (const char* none : {"EP_4", "GP_4", "ZS_4", "GP_6"})
        EXPECT_EQ(v.count(none), 0u) << none;
    EXPECT_EQ(v.count("EP_6"), 1u);

    SCOPED_TRACE("the base follows a changed price, the amount follows the base");
    ExpectValues(Fill(pdf, R"({"EP_1":"20","EP_2":"2,50","ZS_3":"5"})"),
                 {{"ZB_3", "210"}, {"GP_3", "10.5"}, {"GP_5", ""}, {"Netto", "220.5"}});
}

std::string EngineName(const ::testing::TestParamInfo<Engine (*)()>& info) {
    return info.param == &Sandbox ? "ViewerSandbox" : "MuPdf";
}

INSTANTIATE_TEST_SUITE_P(Engines, FormEngines, ::testing::Values(&Sandbox, &MuPdf), EngineName);

} // namespace
} // namespace varnet
