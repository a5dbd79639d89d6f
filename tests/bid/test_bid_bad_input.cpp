// What tembrix refuses to turn into a bid, each with its own German line and no file
// written: a PDF not made by Varnet, a changed embedded bill, a value that is no number, a
// password. And a filled form is never replaced by converting its tender again.

#include "bid/filled_form.h"
#include "bid_test_util.h"
#include "model/text_util.h"
#include "readers/load_document.h"
#include "report/export_report.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <fstream>

namespace varnet {
namespace {

using test::fs::path;
namespace fs = std::filesystem;

const path kTender = path(VARNET_FIXTURE_DIR) / "bid" / "tender.x83";

// Runs tembrix on the file; expects a failure whose line holds want, and nothing written.
void ExpectRefused(const path& pdf, const std::string& want) {
    const std::string before = test::ReadText(pdf);
    std::string out;
    EXPECT_EQ(test::Run(std::string(VARNET_TEMBRIX) + " " + test::Quote(pdf) + " 2>&1", &out), 2)
        << out;
    EXPECT_NE(out.find("FEHLER Angebot.pdf: "), std::string::npos) << out;
    EXPECT_NE(out.find(want), std::string::npos) << out;
    path x84 = pdf;
    x84.replace_extension(".X84");
    EXPECT_FALSE(fs::exists(x84));
    EXPECT_FALSE(fs::exists(x84.string() + ".pdf"));
    path p84 = pdf;
    p84.replace_extension(".P84");
    EXPECT_FALSE(fs::exists(p84));
    for (const auto& entry : fs::directory_iterator(pdf.parent_path()))
        EXPECT_EQ(entry.path().string().find(".varnet-tmp"), std::string::npos) << entry.path();
    EXPECT_EQ(test::ReadText(pdf), before) << "the input was touched";
}

TEST(BidBadInput, AStaticPdfIsNotAForm) {
    test::TScratchDir dir;
    const auto doc = LoadDocument(FromUtf8(kTender.string()));
    const path pdf = dir.Path / "Angebot.pdf";
    ExportReport(*doc, FromUtf8(pdf.string()), u"tender.x83", false);
    ExpectRefused(pdf, "ist kein ausfüllbares PDF von Varnet");
}

TEST(BidBadInput, AFileThatOnlyLooksLikeAPdf) {
    test::TScratchDir dir;
    const path pdf = dir.Path / "Angebot.pdf";
    std::ofstream(pdf, std::ios::binary) << "%PDF-1.4\nkein PDF\n";
    ExpectRefused(pdf, "ist keine lesbare PDF-Datei");
}

TEST(BidBadInput, AChangedEmbeddedBill) {
    test::TScratchDir dir;
    const path form = test::MakeForm(kTender, dir.Path / "LV.pdf");
    // Another bill put in place of the embedded one, its stored checksum left as it was.
    QPDF pdf;
    pdf.processFile(form.string().c_str());
    QPDFEmbeddedFileDocumentHelper files(pdf);
    auto attachment = files.getEmbeddedFiles().begin()->second;
    QPDFObjectHandle stream = attachment->getEmbeddedFileStream();
    std::string bill = test::ReadText(kTender);
    bill.replace(bill.find("Oberboden"), 9, "Unterboden");
    QPDFObjectHandle params = stream.getDict().getKey("/Params");
    stream.replaceStreamData(bill, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    stream.getDict().replaceKey("/Params", params);
    const path pdfPath = dir.Path / "Angebot.pdf";
    // The writer keeps the name it is given, not a copy.
    const std::string outName = pdfPath.string();
    QPDFWriter writer(pdf, outName.c_str());
    writer.write();
    ExpectRefused(pdfPath, "eingebettete Leistungsverzeichnis wurde verändert");
}

TEST(BidBadInput, AValueThatIsNoNumber) {
    const test::TEngine engine = test::MuPdf();
    if (!engine.Missing.empty()) GTEST_SKIP() << engine.Missing;
    test::TScratchDir dir;
    const path form = test::MakeForm(kTender, dir.Path / "LV.pdf");
    int status = 0;
    // Stored as a viewer without scripts keeps it; typed, the form's check refuses it.
    test::FillAndSave(engine, form, R"({"EP_2":"3,5"})", dir.Path / "Angebot.pdf", status,
                      R"({"EP_1":"12,5,0"})");
    ASSERT_EQ(status, 0);
    ExpectRefused(dir.Path / "Angebot.pdf",
                  "Feld EP_1 (Position 01.01.0010): „12,5,0“ ist keine Zahl.");
}

// A GAEB 2000 tender's bid is written whole or not at all: neither X84 nor P84 for a value
// that is no number, and none of them when one target cannot take its file.
TEST(BidBadInput, AGaeb2000BidIsWrittenWholeOrNotAtAll) {
    const test::TEngine engine = test::MuPdf();
    if (!engine.Missing.empty()) GTEST_SKIP() << engine.Missing;
    test::TScratchDir dir;
    const path form =
        test::MakeForm(path(VARNET_FIXTURE_DIR) / "bid" / "tender.p83", dir.Path / "LV.pdf");
    const path filled = dir.Path / "Angebot.pdf";
    int status = 0;
    test::FillAndSave(engine, form, R"({"EP_2":"3,5"})", filled, status, R"({"EP_1":"1,2,3"})");
    ASSERT_EQ(status, 0);
    ExpectRefused(filled, "Feld EP_1 (Position 01.0010): „1,2,3“ ist keine Zahl.");

    test::FillAndSave(engine, form, R"({"EP_1":"12,50","EP_2":"3,5"})", filled, status);
    ASSERT_EQ(status, 0);
    fs::create_directory(dir.Path / "Angebot.P84");
    std::string out;
    EXPECT_EQ(test::Run(std::string(VARNET_TEMBRIX) + " " + test::Quote(filled) + " 2>&1", &out), 2)
        << out;
    EXPECT_NE(out.find("keine gewöhnliche Datei"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir.Path / "Angebot.X84"));
    EXPECT_FALSE(fs::exists(dir.Path / "Angebot.X84.pdf"));
    fs::remove(dir.Path / "Angebot.P84");
    EXPECT_EQ(test::Run(std::string(VARNET_TEMBRIX) + " " + test::Quote(filled) + " 2>&1", &out), 0)
        << out;
    EXPECT_TRUE(fs::is_regular_file(dir.Path / "Angebot.P84"));
}

TEST(BidBadInput, APasswordProtectedForm) {
    if (!test::HaveTool("qpdf")) GTEST_SKIP() << "qpdf missing";
    test::TScratchDir dir;
    const path form = test::MakeForm(kTender, dir.Path / "LV.pdf");
    const path pdf = dir.Path / "Angebot.pdf";
    ASSERT_EQ(test::Run("qpdf --encrypt geheim chef 256 -- " + test::Quote(form) + " " +
                        test::Quote(pdf)),
              0);
    ExpectRefused(pdf, "ist mit einem Kennwort geschützt");
}

TEST(BidBadInput, AFilledFormIsNeverReplacedByItsTender) {
    const test::TEngine engine = test::MuPdf();
    if (!engine.Missing.empty()) GTEST_SKIP() << engine.Missing;
    test::TScratchDir dir;
    const path tender = dir.Path / "LV.x83";
    fs::copy_file(kTender, tender);
    const std::string tembrix = std::string(VARNET_TEMBRIX) + " " + test::Quote(tender);
    std::string out;
    ASSERT_EQ(test::Run(tembrix + " 2>&1", &out), 0) << out;
    // An empty form may be replaced: nothing typed is lost.
    ASSERT_EQ(test::Run(tembrix + " 2>&1", &out), 0) << out;

    const path form = dir.Path / "LV.pdf";
    int status = 0;
    test::FillAndSave(engine, form, R"({"EP_1":"12,50"})", dir.Path / "filled.pdf", status);
    ASSERT_EQ(status, 0);
    fs::rename(dir.Path / "filled.pdf", form);
    EXPECT_TRUE(HoldsTypedValues(FromUtf8(form.string())));
    const std::string before = test::ReadText(form);
    EXPECT_EQ(test::Run(tembrix + " 2>&1", &out), 2) << out;
    EXPECT_NE(out.find("FEHLER LV.x83: Die PDF-Datei „LV.pdf“ enthält eingetragene Preise"),
              std::string::npos)
        << out;
    EXPECT_EQ(test::ReadText(form), before);
}

} // namespace
} // namespace varnet
