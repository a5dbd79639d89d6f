// Form fields of the fillable report: names, numbering, geometry and calculation scripts.
// These are the seams the content passes call; outside form mode they do nothing.

#include "report/form_scripts.h"
#include "report/report.h"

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

} // namespace

void TReport::AddAmountField(std::u16string_view name, float x, float baseY, float w,
                             std::u16string_view calc) {
    TPdfField& f = Pdf->AddTextField(name, x, baseY - kFieldAbove, w, kFieldH);
    f.Align = 2;
    f.Calc = std::u16string(calc);
    // Input fields are shaded and editable, calculated ones read-only and unshaded.
    f.ReadOnly = !calc.empty();
    f.Background = calc.empty();
    f.Format = std::u16string(kAmountFormat);
    f.Keystroke = std::u16string(kAmountKeystroke);
}

std::u16string TReport::SumScript(std::span<const std::u16string> names) const {
    return FieldSumScript(names);
}

std::vector<std::u16string> TReport::FieldNamesOf(const TItemList& list) const {
    std::vector<std::u16string> names;
    for (const auto& item : list) {
        auto it = ItemField.find(item.get());
        if (it != ItemField.end()) names.push_back(it->second);
    }
    return names;
}

void TReport::FormPosition(const TGaebItem& item, TLL& qty) {
    if (!FormMode) return;
    ++PosNo; // excluded positions consume their number too
    qty.FieldEP = Numbered(u"EP_", PosNo);
    if (item.Excluded) return; // unit price only, never summed
    qty.FieldGP = Numbered(u"GP_", PosNo);
    // Without a quantity the bidder types the total himself.
    if (item.HasMenge) qty.CalcGP = PositionTotalScript(qty.FieldEP, item.Menge);
    ItemField.emplace(&item, qty.FieldGP);
}

void TReport::FormAreaSum(const TGaebItem& area, TLL& sum) {
    if (!FormMode) return;
    // Numbered after the sub-areas, so every sum comes after the sums it reads.
    ++SumNo;
    sum.FieldGP = Numbered(u"Summe_", SumNo);
    sum.CalcGP = SumScript(FieldNamesOf(area.Children));
    ItemField.emplace(&area, sum.FieldGP);
}

void TReport::FormSummaryRow(const TGaebItem& area, TLL& row) {
    if (!FormMode) return;
    auto it = ItemField.find(&area);
    if (it == ItemField.end()) return;
    row.FieldGP = u"Z_" + it->second;
    row.CalcGP = SumScript(std::span(&it->second, 1));
}

void TReport::FormSummaryTotals(TLL& net, TLL& vat, TLL& gross) {
    if (!FormMode) return;
    net.FieldGP = u"Netto";
    net.CalcGP = SumScript(FieldNamesOf(Doc->Items));
    vat.FieldRate = u"USt_Satz";
    vat.FieldGP = u"USt";
    vat.CalcGP = VatScript();
    gross.FieldGP = u"Brutto";
    gross.CalcGP = GrossScript();
}

void TReport::DrawLineFields(const TLL& l, float baseY, float s) {
    switch (l.Kind) {
    case lkQty:
        if (!l.FieldEP.empty()) AddAmountField(l.FieldEP, 385, baseY, 70, u"");
        if (!l.FieldGP.empty()) AddAmountField(l.FieldGP, 470, baseY, 80, l.CalcGP);
        break;
    case lkSum:
    case lkTotal:
        if (!l.FieldRate.empty()) {
            const float w = TPdfDocument::TextWidth(l.Lbl, pfBold, s);
            TPdfField& rate =
                Pdf->AddTextField(l.FieldRate, 100 + w + 6, baseY - kFieldAbove, 30, kFieldH);
            rate.Align = 2;
            rate.Background = true;
            rate.Value = u"19"; // the bill's own rate is not used
            rate.Format = std::u16string(kRateFormat);
            rate.Keystroke = std::u16string(kRateKeystroke);
            Pdf->TextOut(100 + w + 39, baseY, u"%", pfBold, s, 0);
        }
        if (!l.FieldGP.empty()) AddAmountField(l.FieldGP, 460, baseY, 90, l.CalcGP);
        break;
    case lkRow:
        if (!l.FieldGP.empty()) AddAmountField(l.FieldGP, 460, baseY, 90, l.CalcGP);
        break;
    default:
        break;
    }
}

void TReport::DrawSignatureField() {
    if (!FormMode) return;
    TPdfField& f = Pdf->AddTextField(u"Ort_Datum", 45, Y - 15, 200, 14);
    f.Background = true;
    f.FontSize = 10;
}

} // namespace varnet
