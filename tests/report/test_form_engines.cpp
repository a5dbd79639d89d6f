// The form's scripts computing in two real PDF engines: the scripting sandbox of a browser
// viewer (run by node from tests/js) and MuPDF (mutool run). Each test fills fields the way a
// German bidder types them, lets the engine recalculate and reads every field back. The
// sandbox runs a second time as a viewer that skips document-level scripts.

#include "form_test_bill.h"

#include "common/flat_json.h"
#include "model/text_util.h"
#include "pdf/pdf_document.h"
#include "report/export_report.h"
#include "report/form_scripts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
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
    // False for a viewer that runs the fields' scripts but not the document-level ones.
    bool runsDocumentScripts = true;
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

Engine SandboxWithoutDocumentScripts() {
    Engine e = Sandbox();
    e.name = "viewer sandbox without document-level scripts";
    if (e.missing.empty()) e.command += " --no-document-scripts";
    e.runsDocumentScripts = false;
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
    // already in the fields when the scripts start, as in a file saved with them. A script
    // that fails makes the test fail unless mayFail.
    Values Fill(const fs::path& pdf, const std::string& typed, const std::string& stored = "{}",
                bool mayFail = false) {
#ifdef _WIN32
        (void)pdf;
        (void)typed;
        (void)stored;
        (void)mayFail;
        return {};
#else
        int status = 0;
        const std::string out = Capture(engine_.command + " '" + pdf.string() + "' '" + typed +
                                            "' '" + stored + "' 2>&1",
                                        status);
        if (!mayFail) {
            EXPECT_EQ(status, 0) << engine_.name << " failed:\n" << out;
        }
        // The values are the line that starts with "{"; the engine's messages may come first.
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with('{')) return ParseFlatJson(line);
        ADD_FAILURE() << engine_.name << " printed no values:\n" << out;
        return {};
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

TEST_P(FormEngines, EitherCopyOfTheFieldHelperServesEveryCalculation) {
    // The helper n() the calculations read their fields with stands in the file twice: as the
    // document-level script and ahead of the first calculation, which the viewer runs before
    // the others. Each copy blanked in turn (spaces keep every offset) shows that the other
    // alone serves every calculation; with both blanked nothing is calculated.
    auto doc = formtest::MakeFormBill();
    const fs::path pdf = Export(*doc);
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string helper = PdfEscape(kFieldValueFunc);
    std::vector<std::size_t> at;
    for (std::size_t p = bytes.find(helper); p != std::string::npos; p = bytes.find(helper, p + 1))
        at.push_back(p);
    ASSERT_EQ(at.size(), 2u);
    // The fields come first: GP_1 is the first calculation.
    const std::string calcHead = "/C << /S /JavaScript /JS (";
    EXPECT_EQ(bytes.compare(at[0] - calcHead.size(), calcHead.size(), calcHead), 0);
    const std::size_t widget = bytes.rfind(" 0 obj\n", at[0]);
    EXPECT_NE(bytes.find("/T (GP_1)", widget), std::string::npos);
    EXPECT_LT(bytes.find("/T (GP_1)", widget), at[0]);
    // The other is the document-level script, named in the catalog.
    std::smatch named;
    ASSERT_TRUE(std::regex_search(
        bytes, named,
        std::regex(R"(/Names <<(?: /EmbeddedFiles << /Names \[[^\]]*\] >>)?)"
                   R"( /JavaScript << /Names \[\(Feldwerte\) (\d+) 0 R \] >> >>)")));
    const std::string object = "\n" + named[1].str() + " 0 obj\n<< /S /JavaScript /JS (";
    EXPECT_EQ(bytes.compare(at[1] - object.size(), object.size(), object), 0);
    const std::string end = ") >>\nendobj\n";
    EXPECT_EQ(bytes.compare(at[1] + helper.size(), end.size(), end), 0);

    const struct {
        const char* what;
        bool firstCalculation, documentScript;
    } cases[] = {
        {"as written", true, true},
        {"only the document-level script", false, true},
        {"only the copy ahead of the first calculation", true, false},
        {"neither", false, false},
    };
    Values nothing = Computed("", "");
    for (auto& [name, value] : nothing)
        value = "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string variant = bytes;
        if (!c.firstCalculation) variant.replace(at[0], helper.size(), helper.size(), ' ');
        if (!c.documentScript) variant.replace(at[1], helper.size(), helper.size(), ' ');
        const fs::path file = dir_ / "variante.pdf";
        std::ofstream(file, std::ios::binary) << variant;
        const bool computes =
            c.firstCalculation || (c.documentScript && engine_.runsDocumentScripts);
        const Values v = Fill(file, std::string("{") + kTyped + "}", "{}", !computes);
        ExpectValues(v, computes ? Computed("635.31", "3979.06") : nothing);
    }
}

std::string EngineName(const ::testing::TestParamInfo<Engine (*)()>& info) {
    if (info.param == &Sandbox) return "ViewerSandbox";
    if (info.param == &SandboxWithoutDocumentScripts) return "ViewerSandboxWithoutDocumentScripts";
    return "MuPdf";
}

INSTANTIATE_TEST_SUITE_P(Engines, FormEngines,
                         ::testing::Values(&Sandbox, &SandboxWithoutDocumentScripts, &MuPdf),
                         EngineName);

} // namespace
} // namespace varnet
