// A bid file without texts printed with its tender (-lv): the prices land in the tender's
// positions, matched by ID and OZ, and what does not match is listed.

#include "bid_test_util.h"

#include <gtest/gtest.h>

namespace varnet {
namespace {

using test::fs::path;
namespace fs = std::filesystem;

const path kFixtures = VARNET_FIXTURE_DIR;

// A bid made from the XML tender's form, filled in MuPDF; empty when MuPDF is missing.
path MakeBid(const test::TScratchDir& dir) {
    const test::TEngine engine = test::MuPdf();
    if (!engine.Missing.empty()) return {};
    const path form = test::MakeForm(kFixtures / "bid" / "tender.x83", dir.Path / "LV.pdf");
    int status = 0;
    test::FillAndSave(engine, form, R"({"EP_1":"12,50","EP_9":"4,25","Bieter":"Muster Bau GmbH"})",
                      dir.Path / "Angebot.pdf", status);
    std::string out;
    EXPECT_EQ(test::Run(std::string(VARNET_TEMBRIX) + " " + test::Quote(dir.Path / "Angebot.pdf") +
                            " 2>&1",
                        &out),
              0)
        << out;
    // Only the numbers travel, under a name of their own: "Angebot.pdf" is the filled form,
    // which a print of the bid must not replace.
    fs::remove(dir.Path / "Angebot.X84.pdf");
    fs::rename(dir.Path / "Angebot.X84", dir.Path / "Gebot.X84");
    return dir.Path / "Gebot.X84";
}

TEST(PrintWithTender, TheTendersTextsWithTheBidsPrices) {
    if (!test::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext missing";
    test::TScratchDir dir;
    const path x84 = MakeBid(dir);
    if (x84.empty()) GTEST_SKIP() << "mutool missing";
    std::string out;
    ASSERT_EQ(test::Run(std::string(VARNET_TEMBRIX) + " " + test::Quote(x84) + " -lv " +
                            test::Quote(kFixtures / "bid" / "tender.x83") + " 2>&1",
                        &out),
              0)
        << out;
    EXPECT_NE(out.find("(alle Positionen zugeordnet)"), std::string::npos) << out;
    const path printed = dir.Path / "Gebot.pdf";
    ASSERT_EQ(test::Run("pdftotext -layout " + test::Quote(printed) + " -", &out), 0);
    for (const char* want : {"Oberboden abtragen und seitlich lagern.", "Bauzaun vorhalten",
                             "12,50", "156,25", "4,25", "72,25", "Muster Bau GmbH"})
        EXPECT_NE(out.find(want), std::string::npos) << want;
}

TEST(PrintWithTender, ListsWhatDoesNotMatch) {
    test::TScratchDir dir;
    const path x84 = MakeBid(dir);
    if (x84.empty()) GTEST_SKIP() << "mutool missing";
    // The GAEB 2000 tender numbers its positions in two levels, the bid in three.
    std::string out;
    ASSERT_EQ(test::Run(std::string(VARNET_TEMBRIX) + " " + test::Quote(x84) + " -lv " +
                            test::Quote(kFixtures / "bid" / "tender.p83") + " 2>&1",
                        &out),
              0)
        << out;
    // 02.0010 is the same in both.
    EXPECT_NE(out.find("(ohne Gegenstück im LV: 01.01.0010, 01.01.0020A, 01.01.0030, "
                       "01.01.0040, 01.02.0010, 01.02.0020, 01.02.0030, 02.0020; "
                       "im Angebot fehlt: 01.0010, 01.0020, 01.0030)"),
              std::string::npos)
        << out;
}

} // namespace
} // namespace varnet
