// The fillable form's fields: names, numbering, geometry, attributes and the calculation
// scripts character for character.

#include "form_test_bill.h"

#include "model/text_util.h"
#include "report/form_scripts.h"
#include "report/report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

namespace varnet {
namespace {

using formtest::MakeFormBill;

// Pins the fillable form without a viewer: the script builders are compared with literal
// JavaScript, then whole reports are run and their fields read back from the TPdfDocument in
// memory. FormReport keeps the last report alive, and ByName indexes its fields by name together
// with their place in creation order, the order in which a viewer recalculates. The expected
// scripts are built with the same functions that the first tests pin to literals, so a change to a
// script shows up there first.
const std::u16string kHelper =
    u"var d=this;function n(x){var f=d.getField(x);if(f==null)return null;var "
    u"v=f.value;if(v===\"\"||v===null)return null;if(typeof "
    u"v!=\"number\"){v=String(v);if(v.indexOf(\",\")>=0)v=v.replace(/\\./"
    u"g,\"\").replace(\",\",\".\");v=parseFloat(v);if(isNaN(v))return null;}return v;}";

TEST(FormScripts, AreWrittenCharacterForCharacter) {
    ASSERT_EQ(kHelper.size(), 260u);
    // The helper returns null for a missing field, an empty one and text that is no number. A
    // comma marks German notation: "1.234,5" loses its dots and becomes 1234.5, while "1234.5" is
    // read as it stands.
    EXPECT_EQ(std::u16string(kFieldValueFunc), kHelper);
    // The calculations call n(); the document defines it once for all of them.
    EXPECT_EQ(PositionTotalScript(u"EP_1", 12.5),
              u"var e=n(\"EP_1\");event.value=(e===null)?\"\":Math.round(e*12.5*100)/100;");
    const std::vector<std::u16string> names{u"GP_1", u"GP_2", u"Summe_1"};
    // The flag a tells "nothing entered" from a sum of zero: a typed 0 gives 0, but fields that
    // are all empty leave the total empty.
    EXPECT_EQ(FieldSumScript(names),
              u"var s=0,a=false,f=[\"GP_1\",\"GP_2\",\"Summe_1\"];for(var i=0;i<f.length;i++){var "
              u"v=n(f[i]);if(v!==null){s+=v;a=true;}}event.value=a?Math.round(s*100)/100:\"\";");
    // With no names the loop body does not run, a stays false and the field stays empty; an area
    // that holds just notes depends on this.
    EXPECT_EQ(FieldSumScript({}),
              u"var s=0,a=false,f=[];for(var i=0;i<f.length;i++){var "
              u"v=n(f[i]);if(v!==null){s+=v;a=true;}}event.value=a?Math.round(s*100)/100:\"\";");
    // Net times percent is already the VAT in cents, so it is rounded first and divided by 100
    // afterwards: 3343.75 x 19 = 63531.25, rounded to 63531, gives 635.31.
    EXPECT_EQ(VatScript(), u"var "
                           u"b=n(\"Netto\"),p=n(\"USt_Satz\");event.value=(b===null||p==="
                           u"null)?\"\":Math.round(b*p)/100;");
    // An empty VAT counts as 0, so clearing the rate makes the gross equal to the net; an empty
    // net leaves the gross empty.
    EXPECT_EQ(GrossScript(), u"var "
                             u"b=n(\"Netto\"),u=n(\"USt\");event.value=(b===null)?\"\":"
                             u"Math.round((b+(u===null?0:u))*100)/100;");
}

TEST(FormScripts, QuantitiesAreWrittenWithAPointAndAtMostSixDecimals) {
    // The suite runs under a German locale: a comma here would break the script.
    const struct {
        double value;
        const char16_t* text;
    } cases[] = {
        {12.5, u"12.5"},          {3, u"3"},     {0.125, u"0.125"},     {1.0 / 3.0, u"0.333333"},
        {2.0 / 3.0, u"0.666667"}, {2.5, u"2.5"}, {1250.25, u"1250.25"}, {1000000, u"1000000"},
        {-2.5, u"-2.5"},          {0, u"0"},     {-0.0000001, u"0"},    {0.0000004, u"0"},
        {0.1234567, u"0.123457"},
    };
    // Trailing zeros go only after the point, so 1000000 keeps its own, and a small negative value
    // that rounds to zero must lose its sign: "0", not "-0".
    for (const auto& c : cases)
        EXPECT_EQ(ScriptNumber(c.value), c.text) << c.value;
}

// The pointer leads into the report held by the fixture, so a view is valid until the next Run
// replaces that report.
struct FieldView {
    const TPdfField* f = nullptr;
    // Place in the document's field list, which is the creation order.
    std::size_t index = 0;
};

class FormReport : public ::testing::Test {
  protected:
    // Runs a whole report and keeps it, so the fields can be read back.
    TReport& Run(const TGaebDoc& doc, bool formular) {
        report_ = std::make_unique<TReport>(doc, u"formular.d83", formular);
        // One file per test: ctest runs tests of both builds side by side.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto path = std::filesystem::path(::testing::TempDir()) /
                          (std::string("varnet_form_") + info->name() + ".pdf");
        // Drawing creates the fields, and the tests read them from the report object, so the
        // written file can be deleted at once.
        report_->Execute(FromUtf8(path.string()));
        std::filesystem::remove(path);
        return *report_;
    }
    std::map<std::u16string, FieldView> ByName() const {
        std::map<std::u16string, FieldView> m;
        const auto& fields = report_->Pdf().Fields();
        // Of two fields with one name the later would win here, so duplicates show in the test of
        // the full name list, not in this map.
        for (std::size_t i = 0; i < fields.size(); ++i)
            m[fields[i]->Name] = {fields[i].get(), i};
        return m;
    }
    std::unique_ptr<TReport> report_;
};

TEST_F(FormReport, NamesFieldsAcrossTheWholeBillInDrawingOrder) {
    auto doc = MakeFormBill();
    Run(*doc, true);
    std::vector<std::u16string> names;
    for (const auto& f : report_->Pdf().Fields())
        names.push_back(f->Name);
    // The bidder's name and address on the cover come first.
    const std::vector<std::u16string> expected{
        u"Bieter",   u"Anschrift", u"EP_1",      u"GP_1",      u"EP_2",      u"GP_2",
        u"Summe_1",  u"EP_3",      u"EP_4",      u"GP_4",      u"Summe_2",   u"Summe_3",
        u"EP_5",     u"GP_5",      u"Z_Summe_2", u"Z_Summe_1", u"Z_Summe_3", u"Netto",
        u"USt_Satz", u"USt",       u"Brutto",    u"Ort_Datum"};
    // An area gets its number when its sum is drawn, after its contents, so the inner area is 1
    // and the outer one 2. The summary lists the outer area first, hence Z_Summe_2 before
    // Z_Summe_1. The excluded position keeps its number 3 and its unit price but has no GP_3.
    EXPECT_EQ(names, expected);
}

TEST_F(FormReport, ScriptsNameWhatEachTotalSums) {
    auto doc = MakeFormBill();
    Run(*doc, true);
    auto f = ByName();
    auto sum = [](std::vector<std::u16string> n) { return FieldSumScript(n); };
    EXPECT_EQ(f[u"GP_1"].f->Calc, PositionTotalScript(u"EP_1", 12.5));
    EXPECT_EQ(f[u"GP_2"].f->Calc, PositionTotalScript(u"EP_2", 1.0 / 3.0));
    // The comparison above builds both sides with the same function; this one checks the written
    // factor itself, 1/3 cut to six decimals.
    EXPECT_NE(f[u"GP_2"].f->Calc.find(u"e*0.333333*100"), std::u16string::npos);
    EXPECT_EQ(f[u"GP_5"].f->Calc, PositionTotalScript(u"EP_5", 2.5));
    // The inner area is numbered first; the outer sum reads it, never the excluded position.
    EXPECT_EQ(f[u"Summe_1"].f->Calc, sum({u"GP_1", u"GP_2"}));
    EXPECT_EQ(f[u"Summe_2"].f->Calc, sum({u"Summe_1", u"GP_4"}));
    EXPECT_EQ(f[u"Summe_3"].f->Calc, sum({}));
    EXPECT_EQ(f.count(u"GP_3"), 0u);
    EXPECT_EQ(f[u"Z_Summe_1"].f->Calc, sum({u"Summe_1"}));
    EXPECT_EQ(f[u"Z_Summe_2"].f->Calc, sum({u"Summe_2"}));
    EXPECT_EQ(f[u"Z_Summe_3"].f->Calc, sum({u"Summe_3"}));
    // Summe_1 is missing on purpose: it is already inside Summe_2 and would count twice.
    EXPECT_EQ(f[u"Netto"].f->Calc, sum({u"Summe_2", u"Summe_3", u"GP_5"}));
    EXPECT_EQ(f[u"USt"].f->Calc, VatScript());
    EXPECT_EQ(f[u"Brutto"].f->Calc, GrossScript());
    // What they share is the document's, written once.
    EXPECT_EQ(report_->Pdf().DocumentScript, kHelper);
}

TEST_F(FormReport, EveryCalculationReadsOnlyFieldsCreatedBeforeIt) {
    // The viewer recalculates in creation order; a later field read by an earlier script would
    // leave a stale value after one pass.
    auto doc = MakeFormBill();
    Run(*doc, true);
    auto f = ByName();
    for (const auto& [name, view] : f) {
        const std::u16string& calc = view.f->Calc;
        if (calc.empty()) continue;
        // Quotes are taken in pairs: q is the opening one, end the closing one, and setting q to
        // end lets the loop step go on behind it. In n("EP_1") this yields EP_1; the "" that a
        // script assigns for an empty result yields an empty name and is skipped.
        for (std::size_t q = calc.find(u'"'); q != std::u16string::npos;
             q = calc.find(u'"', q + 1)) {
            const std::size_t end = calc.find(u'"', q + 1);
            ASSERT_NE(end, std::u16string::npos);
            const std::u16string read = calc.substr(q + 1, end - q - 1);
            q = end;
            if (read.empty()) continue;
            // The count has to come before f[read]: for an unknown name that access would add an
            // entry with index 0, which would pass as a field created earlier.
            ASSERT_EQ(f.count(read), 1u) << ToUtf8(name) << " reads " << ToUtf8(read);
            EXPECT_LT(f[read].index, view.index) << ToUtf8(name) << " reads " << ToUtf8(read);
        }
    }
}

TEST_F(FormReport, FieldsHaveTheirGeometryAndAttributes) {
    auto doc = MakeFormBill();
    Run(*doc, true);
    auto f = ByName();
    const std::u16string fmt(kAmountFormat), key(kAmountKeystroke);

    const struct {
        const char16_t* name;
        float x, w;
        // True for a field the bidder types into: it is writable, has a background and carries no
        // calculation. GP_4 is one because its position has no quantity to multiply by.
        bool input;
    } amounts[] = {
        {u"EP_1", 385, 70, true},       {u"GP_1", 470, 80, false},    {u"EP_3", 385, 70, true},
        {u"GP_4", 470, 80, true},       {u"Summe_1", 460, 90, false}, {u"Summe_3", 460, 90, false},
        {u"Z_Summe_1", 460, 90, false}, {u"Netto", 460, 90, false},   {u"USt", 460, 90, false},
        {u"Brutto", 460, 90, false},
    };
    for (const auto& a : amounts) {
        SCOPED_TRACE(ToUtf8(a.name));
        const TPdfField& fld = *f[a.name].f;
        EXPECT_FLOAT_EQ(fld.X, a.x);
        EXPECT_FLOAT_EQ(fld.W, a.w);
        EXPECT_FLOAT_EQ(fld.H, 12.5f);
        EXPECT_EQ(fld.Align, 2);
        EXPECT_EQ(fld.ReadOnly, !a.input);
        EXPECT_EQ(fld.Background, a.input);
        EXPECT_EQ(fld.Calc.empty(), a.input);
        EXPECT_EQ(fld.Format, fmt);
        EXPECT_EQ(fld.Keystroke, key);
        EXPECT_FLOAT_EQ(fld.FontSize, 9);
        EXPECT_TRUE(fld.Value.empty());
    }
    // EP and GP of one quantity line share the line's baseline.
    EXPECT_FLOAT_EQ(f[u"EP_1"].f->Y, f[u"GP_1"].f->Y);

    const TPdfField& rate = *f[u"USt_Satz"].f;
    const float w = TPdfDocument::TextWidth(u"zzgl. Umsatzsteuer", pfBold, 9);
    // The rate stands inside its line, 6 points behind the label that starts at 100, so the
    // expected place is measured with the label's own font and size.
    EXPECT_FLOAT_EQ(rate.X, 100 + w + 6);
    EXPECT_FLOAT_EQ(rate.Y, f[u"USt"].f->Y);
    EXPECT_FLOAT_EQ(rate.W, 30);
    EXPECT_FLOAT_EQ(rate.H, 12.5f);
    EXPECT_EQ(rate.Value, u"19"); // not the bill's own 7 %
    EXPECT_EQ(rate.Align, 2);
    EXPECT_TRUE(rate.Background);
    EXPECT_FALSE(rate.ReadOnly);
    EXPECT_TRUE(rate.Calc.empty());
    EXPECT_EQ(rate.Format, u"AFNumber_Format(0, 2, 0, 0, \"\", false);");
    EXPECT_EQ(rate.Keystroke, u"AFNumber_Keystroke(1, 2, 0, 0, \"\", false);");
    const auto& page = *report_->Pdf().Pages()[static_cast<std::size_t>(rate.Page)];
    // The percent sign is drawn on the page and is not part of the field, whose value stays a bare
    // number for the VAT script.
    EXPECT_NE(page.Content.find("(%) Tj"), std::string::npos);

    const TPdfField& place = *f[u"Ort_Datum"].f;
    EXPECT_FLOAT_EQ(place.X, 45);
    EXPECT_FLOAT_EQ(place.W, 200);
    EXPECT_FLOAT_EQ(place.H, 14);
    EXPECT_FLOAT_EQ(place.FontSize, 10);
    EXPECT_TRUE(place.Background);
    EXPECT_FALSE(place.ReadOnly);
    EXPECT_EQ(place.Align, 0);
    EXPECT_TRUE(place.Calc.empty() && place.Format.empty() && place.Keystroke.empty());
}

TEST_F(FormReport, NoFieldsForAStaticReportOrAnyPrice) {
    auto doc = MakeFormBill();
    Run(*doc, false);
    EXPECT_TRUE(report_->Pdf().Fields().empty()) << "static report";
    EXPECT_TRUE(report_->Pdf().DocumentScript.empty()) << "static report";

    // One unit price anywhere, or one stored total, makes the whole bill static.
    for (const bool total : {false, true}) {
        auto priced = MakeFormBill();
        // The price is put into the inner area, two levels down, so a check of the top level alone
        // would miss it.
        TGaebItem& p2 = *priced->Items[0]->Children[0]->Children[1];
        if (total) {
            p2.GP = 10;
            p2.HasGP = true;
        } else {
            p2.EP = 3;
            p2.HasEP = true;
        }
        // The form is asked for here; the price found in the bill overrules that.
        TReport& r = Run(*priced, true);
        EXPECT_FALSE(r.Facts().FormMode);
        EXPECT_TRUE(r.Pdf().Fields().empty()) << "priced by " << (total ? "GP" : "EP");
        EXPECT_TRUE(r.Pdf().DocumentScript.empty()) << "priced by " << (total ? "GP" : "EP");
        EXPECT_EQ(r.Form().PositionCount(), 0);
    }
}

TEST_F(FormReport, FieldNamesOfSkipsNotesAndExcludedPositions) {
    auto doc = MakeFormBill();
    TReport& r = Run(*doc, true);
    const std::vector<std::u16string> inner{u"GP_1", u"GP_2"};
    EXPECT_EQ(r.Form().FieldNamesOf(doc->Items[0]->Children[0]->Children), inner);
    // The nested area is represented by its own sum, not by the totals inside it, and the excluded
    // position beside it contributes no name.
    const std::vector<std::u16string> outer{u"Summe_1", u"GP_4"};
    EXPECT_EQ(r.Form().FieldNamesOf(doc->Items[0]->Children), outer);
    EXPECT_TRUE(r.Form().FieldNamesOf(doc->Items[1]->Children).empty());
}

} // namespace
} // namespace varnet
