// What a bidder states inside a position's text (make, type) travels with the bid: the form
// has a field for each bidder complement, the engines fill it, the X84 carries each typed
// text under its mark as the official bid sample does, and the printed bid shows it in
// place of the blank.

#include "bid/filled_form.h"
#include "bid_test_util.h"
#include "model/text_util.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>
#include <ostream>

namespace varnet {
namespace {

using test::fs::path;
namespace fs = std::filesystem;

const path kFixtures = VARNET_FIXTURE_DIR;
const path kTender = kFixtures / "bid" / "complements.x83";

// What the bidder types: characters that XML and PDF strings must escape, and an umlaut.
const std::string kMake = "Keramik & Söhne <Serie \"Nord\">";
const std::string kType = "Renova Nr. 1";

std::string Typed() {
    return "{\"EP_1\":\"120,00\",\"EP_2\":\"80,50\",\"EP_3\":\"45,00\","
           "\"Bieterangabe_1_60\":" +
           test::JsonString(kMake) + ",\"Bieterangabe_1_61\":" + test::JsonString(kType) + "}";
}

TEST(BidComplements, TheFormHasOneFieldPerBidderComplement) {
    test::TScratchDir dir;
    const path form = test::MakeForm(kTender, dir.Path / "LV.pdf");
    const TFilledForm read = ReadFilledForm(FromUtf8(form.string()));
    std::vector<std::string> complementFields;
    for (const TFormValue& f : read.Fields) {
        const std::string name = ToUtf8(f.Name);
        if (!name.starts_with("Bieterangabe_")) continue;
        complementFields.push_back(name + " " + ToUtf8(f.PositionOZ));
    }
    // The owner's complement (mark 10) is the bill's own text: no field.
    EXPECT_EQ(complementFields,
              (std::vector<std::string>{"Bieterangabe_1_60 01.0010", "Bieterangabe_1_61 01.0010",
                                        "Bieterangabe_2_62 01.0020"}));
    if (!test::HaveTool("pdftotext")) return;
    std::string out;
    ASSERT_EQ(test::Run("pdftotext -layout " + test::Quote(form) + " -", &out), 0);
    // Labelled with the caption, or with the mark where the bill gives none; the blank of
    // the text stays for paper.
    for (const char* want : {"Fabrikat:", "Typ:", "Bieterangabe 62", "Fabrikat: _______________"})
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
}

// A form where only a make is typed holds the bidder's work all the same: a conversion
// must not replace it.
TEST(BidComplements, ATypedComplementAloneIsTypedWork) {
    const test::TEngine engine = test::MuPdf();
    if (!engine.Missing.empty()) GTEST_SKIP() << engine.Missing;
    test::TScratchDir dir;
    const path form = test::MakeForm(kTender, dir.Path / "LV.pdf");
    EXPECT_FALSE(HoldsTypedValues(FromUtf8(form.string())));
    int status = 0;
    test::FillAndSave(engine, form, R"({"Bieterangabe_2_62":"Hansa"})", dir.Path / "filled.pdf",
                      status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(HoldsTypedValues(FromUtf8((dir.Path / "filled.pdf").string())));
}

// Values of an XPath over the bid, namespace prefix "g".
std::vector<std::string> Select(xmlDoc* doc, const char* xpath) {
    std::vector<std::string> values;
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContext*)> ctx(xmlXPathNewContext(doc),
                                                                     xmlXPathFreeContext);
    xmlXPathRegisterNs(ctx.get(), BAD_CAST "g", BAD_CAST "http://www.gaeb.de/GAEB_DA_XML/DA84/3.3");
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObject*)> result(
        xmlXPathEvalExpression(BAD_CAST xpath, ctx.get()), xmlXPathFreeObject);
    if (!result || !result->nodesetval) return values;
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
        values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        xmlFree(text);
    }
    return values;
}

struct TEngineCase {
    std::string Name;
    test::TEngine (*Engine)();
};

void PrintTo(const TEngineCase& c, std::ostream* os) {
    *os << c.Name;
}

class BidComplementEngines : public ::testing::TestWithParam<TEngineCase> {};

TEST_P(BidComplementEngines, TypedTextsReachTheBidUnderTheirMarks) {
    const test::TEngine engine = GetParam().Engine();
    if (!engine.Missing.empty()) GTEST_SKIP() << engine.Missing;
    if (!test::HaveTool("xmllint") || !test::HaveTool("pdftotext"))
        GTEST_SKIP() << "xmllint or pdftotext missing";
    test::TScratchDir dir;
    const path form = test::MakeForm(kTender, dir.Path / "LV.pdf");
    const path filled = dir.Path / "Angebot.pdf";
    int status = 0;
    const test::Values shown = test::FillAndSave(engine, form, Typed(), filled, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(shown.at("Bieterangabe_1_60"), kMake);

    std::string out;
    ASSERT_EQ(test::Run(std::string(VARNET_TEMBRIX) + " " + test::Quote(filled) + " 2>&1", &out), 0)
        << out;
    const path x84 = dir.Path / "Angebot.X84";
    ASSERT_TRUE(fs::exists(x84)) << out;
    EXPECT_EQ(test::Run("xmllint --noout " + test::Quote(x84) + " 2>&1", &out), 0) << out;

    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadFile(x84.string().c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
    ASSERT_TRUE(doc);
    const char* complements = "//g:Item[@ID='I-1']/g:Description/g:CompleteText/g:DetailTxt/"
                              "g:TextComplement[@Kind='Bidder']";
    EXPECT_EQ(Select(doc.get(), (std::string(complements) + "/@MarkLbl").c_str()),
              (std::vector<std::string>{"60", "61"}));
    EXPECT_EQ(Select(doc.get(), (std::string(complements) + "/g:ComplBody/g:span").c_str()),
              (std::vector<std::string>{kMake, kType}));
    // The description follows the unit price and the total, as in the official sample.
    EXPECT_EQ(Select(doc.get(), "//g:Item[@ID='I-1']/g:Description/preceding-sibling::*[1]/"
                                "self::g:IT"),
              (std::vector<std::string>{"480.00"}));
    // Left empty: no complement, and no description at all.
    EXPECT_TRUE(Select(doc.get(), "//g:Item[@ID='I-2']/g:Description").empty());
    EXPECT_TRUE(Select(doc.get(), "//g:Item[@ID='I-3']/g:Description").empty());
    EXPECT_EQ(Select(doc.get(), "//g:TextComplement").size(), 2u);

    // The printed bid shows the typed texts where the tender has its blank or its dots.
    ASSERT_EQ(test::Run("pdftotext -layout " + test::Quote(x84.string() + ".pdf") + " -", &out), 0);
    EXPECT_NE(out.find("Fabrikat: " + kMake), std::string::npos) << out;
    EXPECT_NE(out.find("Typ: " + kType + " oder gleichwertig."), std::string::npos) << out;
    EXPECT_EQ(out.find("..........."), std::string::npos) << out;
    // The complement left empty keeps its blank, the only one left.
    const std::size_t blank = out.find("_______________");
    EXPECT_NE(blank, std::string::npos) << out;
    EXPECT_EQ(out.find("_______________", blank + 1), std::string::npos) << out;

    // The bid printed with its tender shows them the same way.
    fs::remove(x84.string() + ".pdf");
    fs::rename(x84, dir.Path / "Gebot.X84");
    ASSERT_EQ(test::Run(std::string(VARNET_TEMBRIX) + " " + test::Quote(dir.Path / "Gebot.X84") +
                            " -lv " + test::Quote(kTender) + " 2>&1",
                        &out),
              0)
        << out;
    ASSERT_EQ(test::Run("pdftotext -layout " + test::Quote(dir.Path / "Gebot.pdf") + " -", &out),
              0);
    EXPECT_NE(out.find("Fabrikat: " + kMake), std::string::npos) << out;
    EXPECT_NE(out.find("Typ: " + kType + " oder gleichwertig."), std::string::npos) << out;
}

// A GAEB 2000 tender marks its complements by bookmarks "TB<n>": the number is the mark.
TEST(BidComplements, Gaeb2000ComplementsTravelUnderTheirNumbers) {
    const test::TEngine engine = test::MuPdf();
    if (!engine.Missing.empty()) GTEST_SKIP() << engine.Missing;
    if (!test::HaveTool("xmllint") || !test::HaveTool("pdftotext"))
        GTEST_SKIP() << "xmllint or pdftotext missing";
    test::TScratchDir dir;
    const path form = test::MakeForm(kFixtures / "bid" / "complements.p83", dir.Path / "LV.pdf");
    const path filled = dir.Path / "Angebot.pdf";
    int status = 0;
    test::FillAndSave(engine, form,
                      "{\"EP_1\":\"99,00\",\"Bieterangabe_1_2\":" + test::JsonString(kMake) + "}",
                      filled, status);
    ASSERT_EQ(status, 0);
    std::string out;
    ASSERT_EQ(test::Run(std::string(VARNET_TEMBRIX) + " " + test::Quote(filled) + " 2>&1", &out), 0)
        << out;
    const path x84 = dir.Path / "Angebot.X84";
    EXPECT_EQ(test::Run("xmllint --noout " + test::Quote(x84) + " 2>&1", &out), 0) << out;
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadFile(x84.string().c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Select(doc.get(), "//g:TextComplement/@MarkLbl"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Select(doc.get(), "//g:TextComplement/g:ComplBody/g:span"),
              (std::vector<std::string>{kMake}));
    ASSERT_EQ(test::Run("pdftotext -layout " + test::Quote(x84.string() + ".pdf") + " -", &out), 0);
    EXPECT_NE(out.find("Fabrikat: _______________"), std::string::npos) << out;
    EXPECT_NE(out.find("Typ: " + kMake), std::string::npos) << out;
}

std::string EngineName(const ::testing::TestParamInfo<TEngineCase>& param) {
    return param.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Engines, BidComplementEngines,
                         ::testing::Values(TEngineCase{"ViewerSandbox", &test::ViewerSandbox},
                                           TEngineCase{"MuPdf", &test::MuPdf}),
                         EngineName);

} // namespace
} // namespace varnet
