// Form fields of the fillable report: names, numbering, geometry and calculation scripts.

#include "report/form_fields.h"

#include "report/form_scripts.h"

#include "model/text_util.h"

#include <string>

namespace varnet {

namespace {

std::u16string Numbered(std::u16string_view prefix, std::int32_t n) {
    return std::u16string(prefix) + FromAscii(std::to_string(n));
}

// Amount fields: the box reaches from 9.5 above the text baseline to 3 below it.
constexpr float kFieldAbove = 9.5f;
constexpr float kFieldH = 12.5f;

void AddAmountField(TPdfDocument& pdf, std::u16string_view name, float x, float baseY, float w,
                    std::u16string_view calc) {
    TPdfField& f = pdf.AddTextField(name, x, baseY - kFieldAbove, w, kFieldH);
    f.Align = 2;
    f.Calc = std::u16string(calc);
    // Input fields are shaded and editable, calculated ones read-only and unshaded.
    f.ReadOnly = !calc.empty();
    f.Background = calc.empty();
    f.Format = std::u16string(kAmountFormat);
    f.Keystroke = std::u16string(kAmountKeystroke);
}

} // namespace

std::vector<std::u16string> TFormFields::FieldNamesOf(const TItemList& list) const {
    std::vector<std::u16string> names;
    for (const auto& item : list) {
        auto it = FItemField.find(item.get());
        if (it != FItemField.end()) names.push_back(it->second);
    }
    return names;
}

void TFormFields::FormPosition(const TGaebItem& item, TLL& qty) {
    if (!FFormMode) return;
    ++FPosNo; // excluded positions consume their number too
    qty.FieldEP = Numbered(u"EP_", FPosNo);
    if (item.Excluded) return; // unit price only, never summed
    qty.FieldGP = Numbered(u"GP_", FPosNo);
    // Without a quantity the bidder types the total himself.
    if (item.HasMenge) qty.CalcGP = PositionTotalScript(qty.FieldEP, item.Menge);
    FItemField.emplace(&item, qty.FieldGP);
}

void TFormFields::FormAreaSum(const TGaebItem& area, TLL& sum) {
    if (!FFormMode) return;
    // Numbered after the sub-areas, so every sum comes after the sums it reads.
    ++FSumNo;
    sum.FieldGP = Numbered(u"Summe_", FSumNo);
    sum.CalcGP = FieldSumScript(FieldNamesOf(area.Children));
    FItemField.emplace(&area, sum.FieldGP);
}

void TFormFields::FormSummaryRow(const TGaebItem& area, TLL& row) const {
    if (!FFormMode) return;
    auto it = FItemField.find(&area);
    if (it == FItemField.end()) return;
    row.FieldGP = u"Z_" + it->second;
    row.CalcGP = FieldSumScript(std::span(&it->second, 1));
}

void TFormFields::FormSummaryTotals(const TItemList& items, TLL& net, TLL& vat, TLL& gross) const {
    if (!FFormMode) return;
    net.FieldGP = u"Netto";
    net.CalcGP = FieldSumScript(FieldNamesOf(items));
    vat.FieldRate = u"USt_Satz";
    vat.FieldGP = u"USt";
    vat.CalcGP = VatScript();
    gross.FieldGP = u"Brutto";
    gross.CalcGP = GrossScript();
}

void DrawLineFields(TPdfDocument& pdf, const TLL& l, float baseY, float s) {
    switch (l.Kind) {
    case lkQty:
        if (!l.FieldEP.empty()) AddAmountField(pdf, l.FieldEP, 385, baseY, 70, u"");
        if (!l.FieldGP.empty()) AddAmountField(pdf, l.FieldGP, 470, baseY, 80, l.CalcGP);
        break;
    case lkSum:
    case lkTotal:
        if (!l.FieldRate.empty()) {
            const float w = TPdfDocument::TextWidth(l.Lbl, pfBold, s);
            TPdfField& rate =
                pdf.AddTextField(l.FieldRate, 100 + w + 6, baseY - kFieldAbove, 30, kFieldH);
            rate.Align = 2;
            rate.Background = true;
            rate.Value = u"19"; // the bill's own rate is not used
            rate.Format = std::u16string(kRateFormat);
            rate.Keystroke = std::u16string(kRateKeystroke);
            pdf.TextOut(100 + w + 39, baseY, u"%", pfBold, s, 0);
        }
        if (!l.FieldGP.empty()) AddAmountField(pdf, l.FieldGP, 460, baseY, 90, l.CalcGP);
        break;
    case lkRow:
        if (!l.FieldGP.empty()) AddAmountField(pdf, l.FieldGP, 460, baseY, 90, l.CalcGP);
        break;
    default:
        break;
    }
}

void TFormFields::DrawSignatureField(TPdfDocument& pdf, float y) const {
    if (!FFormMode) return;
    TPdfField& f = pdf.AddTextField(u"Ort_Datum", 45, y - 15, 200, 14);
    f.Background = true;
    f.FontSize = 10;
}

} // namespace varnet
