// Form fields of the fillable report: names, numbering, geometry and calculation scripts.
// These are the seams the content passes call; outside form mode they do nothing.

#include "report/report.h"

namespace varnet {

void TReport::AddAmountField(std::u16string_view, float, float, float, std::u16string_view) {}

std::u16string TReport::SumScript(std::span<const std::u16string>) const {
    return {};
}

std::vector<std::u16string> TReport::FieldNamesOf(const TItemList&) const {
    return {};
}

void TReport::FormPosition(const TGaebItem&, TLL&) {}

void TReport::FormAreaSum(const TGaebItem&, TLL&) {}

void TReport::FormSummaryRow(const TGaebItem&, TLL&) {}

void TReport::FormSummaryTotals(TLL&, TLL&, TLL&) {}

void TReport::DrawLineFields(const TLL&, float, float) {}

void TReport::DrawSignatureField() {}

} // namespace varnet
