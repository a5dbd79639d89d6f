#include "readers/p2000_prices.h"

#include "model/model_text.h"
#include "model/text_util.h"

namespace varnet {

namespace {

std::optional<double> Number(const TP2Node* node, std::u16string_view key) {
    double v = 0;
    if (!node || !TryParseCommaNumber(node->Val(key), v)) return std::nullopt;
    return v;
}

bool Flag(const TP2Node& node, std::u16string_view key) {
    const std::u16string value = node.Val(key); // Trim gives a view into it
    const std::u16string_view v = Trim(value);
    return SameTextAscii(v, u"J") || SameTextAscii(v, u"Ja");
}

void ReadTotals(TStoredTotals& st, const TP2Node* node) {
    st.Total = Number(node, u"Summe");
    st.TotalAfterDiscount = Number(node, u"SummeNachNL");
    st.VatPercent = Number(node, u"USt");
    st.TotalGross = Number(node, u"SummeBrutto");
}

} // namespace

void ReadP2000PositionMoney(TGaebItem& item, const TP2Node& position) {
    // "Freie Menge": the quantity is left to the bidder.
    item.QtyByBidder = Flag(position, u"FrMenge");
    const std::u16string group(Trim(position.Val(u"ZZGruppeNr")));
    if (group.empty()) return;
    // Serial 0 (or none) is the base of the group, 1..n its alternatives.
    const std::u16string serial(Trim(position.Val(u"ZZLfdNr")));
    item.AlternativeGroup = group;
    item.AlternativeSerial = serial;
    const bool alternative = !serial.empty() && serial != u"0";
    item.PosLabel = alternative ? u"Wahlposition " + serial + u" zu Gruppe " + group
                                : u"Grundposition zu Gruppe " + group;
    if (alternative) item.Excluded = true;
}

void ReadP2000AreaMoney(TGaebItem& area, const TP2Node& block) {
    ReadTotals(area.StoredTotals, &block);
}

void FinishP2000Money(TGaebDoc& doc, const TP2Node* lvInfo) {
    ReadTotals(doc.StoredTotals, lvInfo);
    if (doc.StoredTotals.VatPercent) {
        doc.UStSatz = *doc.StoredTotals.VatPercent;
        doc.HasVatRate = true;
    }
    ResolveMarkupBases(doc);
}

} // namespace varnet
