// Values as other viewers store them: a number object instead of a text, and an update
// appended to the file that changes a value saved before.

#include "bid/filled_form.h"
#include "bid_test_util.h"
#include "model/text_util.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

namespace varnet {
namespace {

using test::fs::path;

// Sets the field's value object and writes the file anew.
void SetValue(const path& in, const path& out, const std::string& field, QPDFObjectHandle v) {
    QPDF pdf;
    pdf.processFile(in.string().c_str());
    QPDFAcroFormDocumentHelper form(pdf);
    for (auto& f : form.getFormFields())
        if (f.getFullyQualifiedName() == field) f.getObjectHandle().replaceKey("/V", v);
    // The writer keeps the name it is given, not a copy.
    const std::string outName = out.string();
    QPDFWriter writer(pdf, outName.c_str());
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
}

TEST(FilledFormValues, NumbersStoredAsNumberObjects) {
    test::TScratchDir dir;
    const path form =
        test::MakeForm(path(VARNET_FIXTURE_DIR) / "bid" / "tender.x83", dir.Path / "LV.pdf");
    const path step = dir.Path / "step.pdf";
    const path filled = dir.Path / "Angebot.pdf";
    SetValue(form, step, "EP_1", QPDFObjectHandle::newReal(12.5, 2));
    SetValue(step, filled, "EP_9", QPDFObjectHandle::newInteger(4));
    EXPECT_TRUE(HoldsTypedValues(FromUtf8(filled.string())));
    std::string out;
    ASSERT_EQ(test::Run(std::string(VARNET_TEMBRIX) + " " + test::Quote(filled) + " 2>&1", &out), 0)
        << out;
    EXPECT_NE(out.find("(5 von 7 Positionen ohne Einheitspreis)"), std::string::npos) << out;
    const std::string x84 = test::ReadText(dir.Path / "Angebot.X84");
    // 12.5 x 12.5 and 4 x 17 by the rules of the form: 156.25 + 68 = 224.25.
    for (const char* want :
         {"<UP>12.500</UP><IT>156.25</IT>", "<UP>4.000</UP><IT>68.00</IT>", "<Total>224.25</Total>",
          "<VATAmount>42.61</VATAmount>", "<TotalGross>266.86</TotalGross>"})
        EXPECT_NE(x84.find(want), std::string::npos) << want << "\n" << x84;
}

} // namespace
} // namespace varnet
