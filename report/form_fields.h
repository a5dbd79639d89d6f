#pragma once
// The bookkeeping of the fillable form: numbering and naming the fields of positions, sums
// and totals, and which field holds the total of which item. The content passes call it
// where fields belong; outside form mode it names nothing.

#include "model/gaeb_doc.h"
#include "pdf/pdf_document.h"
#include "report/report_lines.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace varnet {

class TFormFields {
  public:
    explicit TFormFields(bool aFormMode) : FFormMode(aFormMode) {}

    // Numbers the position and names the fields of its quantity line; siblings is the list
    // that holds it, where a surcharge finds its base.
    void FormPosition(const TGaebItem& item, const TItemList& siblings, TLL& qty);
    // One line with a text field per bidder complement of the position FormPosition has just
    // numbered, for a position that takes a price; nothing outside form mode.
    void FormComplements(const TGaebItem& item, TLines& lines) const;
    // Numbers the area sum and names its field; called after the area's children are drawn.
    void FormAreaSum(const TGaebItem& area, TLL& sum);
    // The summary row of an area mirrors its sum field.
    void FormSummaryRow(const TGaebItem& area, TLL& row) const;
    // Net, VAT and gross fields of the summary totals over the top-level items.
    void FormSummaryTotals(const TItemList& items, TLL& net, TLL& vat, TLL& gross) const;
    // The bidder's name and address fields of the cover, their top at y; returns the height
    // they take, 0 outside form mode.
    float DrawBidderFields(TPdfDocument& pdf, float y) const;
    // The place-and-date field of the signature block; y is at the rule.
    void DrawSignatureField(TPdfDocument& pdf, float y) const;

    // The total fields of the listed items, in order; items without one are left out.
    std::vector<std::u16string> FieldNamesOf(const TItemList& list) const;
    std::int32_t PositionCount() const { return FPosNo; }

  private:
    bool FFormMode;
    std::int32_t FPosNo = 0;
    std::int32_t FSumNo = 0;
    std::unordered_map<const TGaebItem*, std::u16string> FItemField;
};

// Where the field of a bidder complement begins; its label stands left of it.
inline constexpr float kComplementFieldX = 280;

// Draws the fields named on one line (quantity, sum, total, row) at text baseline baseY, with
// the line's font size s; the layout engine calls it after the line's text.
void DrawLineFields(TPdfDocument& pdf, const TLL& l, float baseY, float s);

} // namespace varnet
