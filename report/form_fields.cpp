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

TPdfField& AddAmountField(TPdfDocument& pdf, std::u16string_view name, float x, float baseY,
                          float w, std::u16string_view calc) {
    TPdfField& f = pdf.AddTextField(name, x, baseY - kFieldAbove, w, kFieldH);
    f.Align = 2;
    f.Calc = std::u16string(calc);
    // Every calculation reads its fields through the helper the document defines once.
    if (!calc.empty() && pdf.DocumentScript.empty()) pdf.DocumentScript = kFieldValueFunc;
    // Input fields are shaded and editable, calculated ones read-only and unshaded.
    f.ReadOnly = !calc.empty();
    f.Background = calc.empty();
    f.Format = std::u16string(kAmountFormat);
    f.Keystroke = std::u16string(kAmountKeystroke);
    return f;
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

void TFormFields::FormPosition(const TGaebItem& item, const TItemList& siblings, TLL& qty) {
    if (!FFormMode) return;
    ++FPosNo;                       // excluded positions consume their number too
    if (item.NotApplicable) return; // "entfällt": neither priced nor summed
    qty.PositionOZ = item.OZ;
    if (item.IsMarkup()) {
        // The bidder types the percent; the base sums the totals it applies to.
        qty.FieldQty = Numbered(u"ZS_", FPosNo);
        qty.QtyIsPercent = true;
        qty.FieldEP = Numbered(u"ZB_", FPosNo);
        std::vector<std::u16string> names;
        for (const TGaebItem* counted : MarkupBaseItems(item, siblings)) {
            auto it = FItemField.find(counted);
            if (it != FItemField.end()) names.push_back(it->second);
        }
        qty.CalcEP = FieldSumScript(names);
        if (item.Excluded) return;
        qty.FieldGP = Numbered(u"GP_", FPosNo);
        qty.CalcGP = PercentOfScript(qty.FieldEP, qty.FieldQty);
        FItemField.emplace(&item, qty.FieldGP);
        return;
    }
    qty.FieldEP = Numbered(u"EP_", FPosNo);
    if (item.Excluded) return; // unit price only, never summed
    qty.FieldGP = Numbered(u"GP_", FPosNo);
    if (item.QtyByBidder) {
        // The bidder gives the quantity: it feeds the total like the unit price.
        qty.FieldQty = Numbered(u"Menge_", FPosNo);
        qty.CalcGP = ProductScript(qty.FieldEP, qty.FieldQty);
    } else if (item.HasMenge) {
        qty.CalcGP = PositionTotalScript(qty.FieldEP, item.Menge);
    }
    // Without a quantity the bidder types the total himself.
    FItemField.emplace(&item, qty.FieldGP);
}

void TFormFields::FormComplements(const TGaebItem& item, TLines& lines) const {
    if (!FFormMode || item.NotApplicable) return;
    for (const TBidderComplement& c : item.BidderComplements) {
        TLL line = MakeLine(lkComplement, 17);
        line.Lbl = c.Caption.empty() ? u"Bieterangabe " + c.Mark : c.Caption;
        line.FieldComplement = ComplementFieldName(FPosNo, c.Mark);
        line.PositionOZ = item.OZ;
        lines.push_back(std::move(line));
    }
}

void TFormFields::FormAreaSum(const TGaebItem& area, TLL& sum) {
    if (!FFormMode) return;
    // Numbered after the sub-areas, so every sum comes after the sums it reads.
    ++FSumNo;
    sum.FieldGP = Numbered(u"Summe_", FSumNo);
    sum.CalcGP = FieldSumScript(FieldNamesOf(area.Children));
    // An alternative area shows its own sum but reaches no sum around it.
    if (!area.Excluded) FItemField.emplace(&area, sum.FieldGP);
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
        if (!l.FieldQty.empty()) {
            // Input: the bidder's quantity, or the percent of a surcharge.
            TPdfField& q = AddAmountField(pdf, l.FieldQty, 300, baseY, 52, u"");
            q.PositionOZ = l.PositionOZ;
            if (!l.QtyIsPercent) {
                q.Format = std::u16string(kQtyFormat);
                q.Keystroke = std::u16string(kQtyKeystroke);
            }
        }
        if (!l.FieldEP.empty())
            AddAmountField(pdf, l.FieldEP, 385, baseY, 70, l.CalcEP).PositionOZ = l.PositionOZ;
        if (!l.FieldGP.empty())
            AddAmountField(pdf, l.FieldGP, 470, baseY, 80, l.CalcGP).PositionOZ = l.PositionOZ;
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
    case lkComplement: {
        // Wide enough for a make and a type.
        TPdfField& f = pdf.AddTextField(l.FieldComplement, kComplementFieldX, baseY - kFieldAbove,
                                        550 - kComplementFieldX, kFieldH);
        f.Background = true;
        f.PositionOZ = l.PositionOZ;
        break;
    }
    default:
        break;
    }
}

float TFormFields::DrawBidderFields(TPdfDocument& pdf, float y) const {
    if (!FFormMode) return 0;
    constexpr float kNameH = 14, kAddressH = 40, kGap = 6;
    pdf.TextOut(45, y + 10, u"Bieter", pfRegular, 8, 0.4f);
    TPdfField& name = pdf.AddTextField(u"Bieter", 160, y, 390, kNameH);
    name.Background = true;
    name.FontSize = 10;
    const float addressY = y + kNameH + kGap;
    pdf.TextOut(45, addressY + 10, u"Anschrift", pfRegular, 8, 0.4f);
    TPdfField& address = pdf.AddTextField(u"Anschrift", 160, addressY, 390, kAddressH);
    address.Background = true;
    address.Multiline = true;
    address.FontSize = 10;
    return kNameH + kGap + kAddressH + kGap;
}

void TFormFields::DrawSignatureField(TPdfDocument& pdf, float y) const {
    if (!FFormMode) return;
    TPdfField& f = pdf.AddTextField(u"Ort_Datum", 45, y - 15, 200, 14);
    f.Background = true;
    f.FontSize = 10;
}

} // namespace varnet
