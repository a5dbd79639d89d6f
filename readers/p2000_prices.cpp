#include "readers/p2000_prices.h"

#include "model/bill_numbers.h"
#include "model/model_text.h"
#include "model/text_util.h"

#include <string>
#include <vector>

namespace varnet {

namespace {

// A figure of the file, none when it is missing; one that is no number is noted in `unread`
// under the figure's German name.
std::optional<double> Number(const TP2Node* node, std::u16string_view key,
                             std::u16string_view field, std::vector<std::u16string>& unread) {
    if (!node) return std::nullopt;
    const std::u16string text = node->Val(key);
    double v = 0;
    if (TryParseCommaNumber(text, v)) return v;
    NoteUnreadAmount(unread, field, text);
    return std::nullopt;
}

bool Flag(const TP2Node& node, std::u16string_view key) {
    const std::u16string value = node.Val(key); // Trim gives a view into it
    const std::u16string_view v = Trim(value);
    return SameTextAscii(v, u"J") || SameTextAscii(v, u"Ja");
}

void ReadTotals(TStoredTotals& st, const TP2Node* node, std::vector<std::u16string>& unread) {
    st.Total = Number(node, u"Summe", u"Summe", unread);
    st.TotalAfterDiscount = Number(node, u"SummeNachNL", u"Summe nach Nachlass", unread);
    st.VatPercent = Number(node, u"USt", u"Umsatzsteuersatz", unread);
    st.TotalGross = Number(node, u"SummeBrutto", u"Summe brutto", unread);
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
    ReadTotals(area.StoredTotals, &block, area.UnreadAmounts);
}

void FinishP2000Money(TGaebDoc& doc, const TP2Node* lvInfo) {
    std::vector<std::u16string> unread;
    ReadTotals(doc.StoredTotals, lvInfo, unread);
    NoteUnreadBillAmounts(doc, unread);
    if (doc.StoredTotals.VatPercent) {
        doc.UStSatz = *doc.StoredTotals.VatPercent;
        doc.HasVatRate = true;
    }
    ResolveMarkupBases(doc);
}

} // namespace varnet
