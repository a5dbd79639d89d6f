// The fillable form carries its bill: qpdf finds the embedded file with its name, size and
// checksum and gives back the very bytes; the fields name their positions, the cover has the
// bidder's fields. A static PDF carries none of it.

#include "bid/filled_form.h"
#include "bid_test_util.h"
#include "model/text_util.h"
#include "readers/load_document.h"
#include "report/export_report.h"

#include <gtest/gtest.h>

#include <set>

namespace varnet {
namespace {

using test::fs::path;

TEST(FormCarriesBill, EmbeddedFileWithSizeAndChecksum) {
    if (!test::HaveTool("qpdf") || !test::HaveTool("md5sum")) GTEST_SKIP() << "qpdf missing";
    test::TScratchDir dir;
    const path tender = path(VARNET_FIXTURE_DIR) / "bid" / "tender.p83";
    const path form = test::MakeForm(tender, dir.Path / "LV.pdf");
    std::string list, md5;
    ASSERT_EQ(test::Run("qpdf --list-attachments --verbose " + test::Quote(form), &list), 0);
    ASSERT_EQ(test::Run("md5sum " + test::Quote(tender), &md5), 0);
    const std::string bytes = test::ReadText(tender);
    EXPECT_NE(list.find("tender.p83"), std::string::npos) << list;
    // The search runs over the raw file text, so the file's parameters must be written
    // uncompressed, with Size before CheckSum and exactly this spacing. A writer that packs or
    // reorders them fails here even if the PDF stays valid.
    EXPECT_NE(test::ReadText(form).find("/Params << /Size " + std::to_string(bytes.size()) +
                                        " /CheckSum <"),
              std::string::npos);
    // md5sum prints 32 hex digits and then the file name; only the digits are compared.
    EXPECT_NE(list.find("checksum: " + md5.substr(0, 32)), std::string::npos) << list;
    std::string shown;
    // Unlike the check below, stderr is not merged in: a warning among the attachment's bytes
    // would break the exact comparison.
    ASSERT_EQ(test::Run("qpdf --show-attachment=tender.p83 " + test::Quote(form), &shown), 0);
    EXPECT_EQ(shown, bytes);
    std::string check;
    // qpdf exits with a nonzero code for warnings as well as errors, so 0 demands a file it has no
    // complaint about.
    EXPECT_EQ(test::Run("qpdf --check " + test::Quote(form) + " 2>&1", &check), 0) << check;
}

TEST(FormCarriesBill, FieldsNameTheirPositions) {
    test::TScratchDir dir;
    const path tender = path(VARNET_FIXTURE_DIR) / "bid" / "tender.x83";
    const path form = test::MakeForm(tender, dir.Path / "LV.pdf");
    const TFilledForm read = ReadFilledForm(FromUtf8(form.string()));
    EXPECT_EQ(ToUtf8(read.BillName), "tender.x83");
    EXPECT_EQ(std::string(read.BillBytes.begin(), read.BillBytes.end()), test::ReadText(tender));
    std::set<std::string> named;
    bool bidder = false, address = false;
    for (const TFormValue& f : read.Fields) {
        if (f.Name == u"Bieter") bidder = true;
        if (f.Name == u"Anschrift") address = true;
        // Name and OZ are joined into one string, so a field tied to the wrong position fails just
        // like a missing one.
        if (!f.PositionOZ.empty()) named.insert(ToUtf8(f.Name) + "=" + ToUtf8(f.PositionOZ));
        // Sums and totals of the bill belong to no position.
        if (f.Name.starts_with(u"Summe_") || f.Name == u"Netto") {
            EXPECT_TRUE(f.PositionOZ.empty());
        }
    }
    EXPECT_TRUE(bidder);
    EXPECT_TRUE(address);
    for (const char* want :
         {"EP_1=01.01.0010", "GP_1=01.01.0010", "EP_2=01.01.0020A", "Menge_3=01.01.0030",
          "ZS_4=01.01.0040", "GP_4=01.01.0040", "EP_6=01.02.0020", "EP_8=02.0010", "GP_8=02.0010"})
        EXPECT_TRUE(named.count(want)) << want;
    // The left-out position still uses up its number: EP_6 is 01.02.0020 and EP_8 is 02.0010, with
    // a gap at 7.
    EXPECT_FALSE(named.count("EP_7=01.02.0030")) << "a position that is left out has no field";
    // A fresh form already has its fields, but none of them may count as typed work yet.
    EXPECT_FALSE(HoldsTypedValues(FromUtf8(form.string())));
}

TEST(FormCarriesBill, StaticPdfCarriesNothing) {
    if (!test::HaveTool("qpdf")) GTEST_SKIP() << "qpdf missing";
    test::TScratchDir dir;
    const path tender = path(VARNET_FIXTURE_DIR) / "bid" / "tender.x83";
    const auto doc = LoadDocument(FromUtf8(tender.string()));
    const path pdf = dir.Path / "LV.pdf";
    const std::string bytes = test::ReadText(tender);
    // The bill's bytes are handed over here too, so the checks below show that the static export
    // leaves them out, not that it had nothing to embed.
    ExportReport(*doc, FromUtf8(pdf.string()), u"tender.x83", false,
                 std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const std::string text = test::ReadText(pdf);
    // These are plain text searches as well, and they rely on the dictionaries standing
    // uncompressed in the file.
    EXPECT_EQ(text.find("/EmbeddedFiles"), std::string::npos);
    EXPECT_EQ(text.find("/VarnetOZ"), std::string::npos);
    EXPECT_EQ(text.find("/AcroForm"), std::string::npos);
}

} // namespace
} // namespace varnet
