// Filled forms and bid files printed with their tender, many in one call on several threads:
// the same lines, exit code and files as one after the other.

#include "bid_test_util.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace varnet {
namespace {

using test::fs::path;
namespace fs = std::filesystem;

const path kFixtures = VARNET_FIXTURE_DIR;

// Runs tembrix in the folder with both streams in one, as a terminal shows them.
int RunTembrix(const path& folder, const std::string& args, std::string& output) {
    return test::Run("cd " + test::Quote(folder) + " && " + test::Quote(VARNET_TEMBRIX) + " " +
                         args + " 2>&1",
                     &output);
}

void RemoveFiles(const path& folder, const std::vector<std::string>& names) {
    for (const auto& name : names)
        fs::remove(folder / name);
}

TEST(BidBatch, FormsAndTenderPrintsGiveTheLinesOfOneThread) {
    const test::TEngine engine = test::MuPdf();
    if (!engine.Missing.empty()) GTEST_SKIP() << engine.Missing;
    test::TScratchDir dir;
    const path form = test::MakeForm(kFixtures / "bid" / "tender.x83", dir.Path / "LV.pdf");
    int status = 0;
    test::FillAndSave(engine, form, R"({"EP_1":"12,50","Bieter":"Muster Bau GmbH"})",
                      dir.Path / "A.pdf", status);
    test::FillAndSave(engine, form, R"({"EP_9":"4,25"})", dir.Path / "B.pdf", status);
    // A value no engine would accept, stored as if typed.
    test::FillAndSave(engine, form, R"({"EP_2":"3,5"})", dir.Path / "C.pdf", status,
                      R"({"EP_1":"12,5,0"})");
    std::ofstream(dir.Path / "fremd.pdf") << "%PDF-1.4\nkein Formular\n";

    // The unfilled form takes part too; "A.pdf" is named twice.
    const std::string forms = "A.pdf B.pdf C.pdf fremd.pdf LV.pdf A.pdf";
    const std::vector<std::string> written = {"A.X84",     "A.X84.pdf", "B.X84",
                                              "B.X84.pdf", "LV.X84",    "LV.X84.pdf"};
    std::string one;
    const int oneCode = RunTembrix(dir.Path, "-j 1 " + forms, one);
    EXPECT_EQ(oneCode, 2) << one;
    for (const auto& name : written)
        EXPECT_TRUE(fs::exists(dir.Path / name)) << name;
    for (const char* threads : {"-j 2", "-j4", ""}) {
        SCOPED_TRACE(threads);
        RemoveFiles(dir.Path, written);
        std::string many;
        EXPECT_EQ(RunTembrix(dir.Path, std::string(threads) + " " + forms, many), oneCode);
        EXPECT_EQ(many, one);
        for (const auto& name : written)
            EXPECT_TRUE(fs::exists(dir.Path / name)) << name;
    }
    EXPECT_NE(one.find("OK     A.pdf  ->  "), std::string::npos) << one;
    EXPECT_NE(one.find("FEHLER C.pdf: "), std::string::npos) << one;
    EXPECT_NE(one.find("FEHLER fremd.pdf: "), std::string::npos) << one;

    // The bid files printed with the tender's texts; "A.X84" would replace the filled form
    // "A.pdf" and is refused.
    fs::copy_file(dir.Path / "A.X84", dir.Path / "GebotA.X84");
    fs::copy_file(dir.Path / "B.X84", dir.Path / "GebotB.X84");
    const std::string prints = "GebotA.X84 A.X84 GebotB.X84 GebotA.X84 -lv " +
                               test::Quote(kFixtures / "bid" / "tender.x83");
    const int printCode = RunTembrix(dir.Path, "-j 1 " + prints, one);
    EXPECT_EQ(printCode, 2) << one;
    EXPECT_NE(one.find("FEHLER A.X84: "), std::string::npos) << one;
    for (const char* threads : {"-j 3", ""}) {
        SCOPED_TRACE(threads);
        RemoveFiles(dir.Path, {"GebotA.pdf", "GebotB.pdf"});
        std::string many;
        EXPECT_EQ(RunTembrix(dir.Path, std::string(threads) + " " + prints, many), printCode);
        EXPECT_EQ(many, one);
        EXPECT_TRUE(fs::exists(dir.Path / "GebotB.pdf"));
    }
}

} // namespace
} // namespace varnet
