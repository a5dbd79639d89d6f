// Amount rules beyond unit price x quantity: discounts, surcharge positions and the check of
// the totals a file stores against the computed ones.

#include "model/gaeb_doc.h"
#include "model/number_format.h"

#include <cmath>

namespace varnet {

// The value is 0 whenever the result is false, so it is defined even for a caller that goes on
// without a product. Otherwise it is already rounded: 2.50 x 1.333 = 3.3325 gives 3.33.
bool TGaebItem::Product(double& value) const {
    value = 0;
    if (!(HasEP && HasMenge)) return false;
    value = RoundCents(EP * Menge);
    return true;
}

// Not rounded here; SubtotalAfterDiscount rounds, and DiffersByCents tolerates the small binary
// remainders of the addition.
double TGaebItem::Subtotal() const {
    double sum = 0.0;
    for (const auto& c : Children)
        sum += c->Total();
    return sum;
}

// The percentage wins when both kinds are set. It is taken of the figure and rounded, while a
// fixed amount is returned as it stands, whatever the figure is.
double TGaebItem::DiscountOn(double figure) const {
    if (DiscountPercent) return RoundCents(figure * *DiscountPercent / 100.0);
    if (DiscountAmount) return *DiscountAmount;
    return 0;
}

// The discount is rounded before it is subtracted: 3 percent of 99.99 is 2.9997, taken as 3.00,
// which leaves 96.99.
double TGaebItem::SubtotalAfterDiscount() const {
    const double sum = Subtotal();
    return RoundCents(sum - DiscountOn(sum));
}

// Half a cent is the threshold: 100.00 and 100.004 count as equal, 100.00 and 100.01 do not. If
// either value is not a number, the comparison is false and no difference is seen.
bool DiffersByCents(double stored, double computed) {
    return std::fabs(stored - computed) >= 0.005;
}

namespace {

using TItemList = std::vector<std::unique_ptr<TGaebItem>>;

// Positions and areas that a surcharge may count: surcharges never count each other.
bool CountsForMarkup(const TGaebItem& item) {
    return item.Kind != gkHinweis && !item.IsMarkup();
}

// Goes in list order and into an area before what follows it, so the bases of an area's inner
// surcharges are set before a later surcharge asks that area for its total.
void ResolveList(TItemList& list) {
    for (auto& item : list) {
        if (item->Kind == gkBereich) ResolveList(item->Children);
        if (!item->IsMarkup()) continue;
        double base = 0;
        for (const TGaebItem* counted : MarkupBaseItems(*item, list))
            base += counted->Total();
        item->MarkupBase = RoundCents(base);
    }
}

// Adds an entry for each stored figure that deviates. An area's contents are checked before its
// own sums, so the list runs from the inner deviation to the outer one it may have caused.
void CheckList(const TItemList& list, std::vector<TAmountCheck>& out) {
    for (const auto& item : list) {
        if (item->Kind == gkPosition && !item->NotApplicable) {
            double computed = 0;
            double product = 0;
            // Only whether Product succeeds matters here; the figure compared comes from PosTotal.
            // With neither a surcharge percentage nor both unit price and quantity there is
            // nothing to hold a stored GP against, and it goes unchecked.
            const bool computable =
                (item->IsMarkup() && item->MarkupPercent) || item->Product(product);
            if (item->IsMarkup() && item->MarkupBaseStored &&
                DiffersByCents(*item->MarkupBaseStored, item->MarkupBase))
                out.push_back(
                    {item->OZ, u"Zuschlagsbasis", *item->MarkupBaseStored, item->MarkupBase});
            if (computable && item->HasGP && item->PosTotal(computed) &&
                DiffersByCents(item->GP, computed))
                out.push_back({item->OZ, u"GP", item->GP, computed});
        } else if (item->Kind == gkBereich) {
            CheckList(item->Children, out);
            const TStoredTotals& st = item->StoredTotals;
            // The stored total is the sum before the area's discount; the one after it is checked
            // separately below.
            if (st.Total && DiffersByCents(*st.Total, item->Subtotal()))
                out.push_back({item->OZ, u"Summe", *st.Total, item->Subtotal()});
            if (st.TotalAfterDiscount &&
                DiffersByCents(*st.TotalAfterDiscount, item->SubtotalAfterDiscount()))
                out.push_back({item->OZ, u"Summe nach Nachlass", *st.TotalAfterDiscount,
                               item->SubtotalAfterDiscount()});
        }
    }
}

} // namespace

// Expects the list in which the surcharge itself stands, since mtAllInCat recognises it by address
// and stops there. The pointers returned own nothing and hold only as long as the items live.
std::vector<const TGaebItem*> MarkupBaseItems(const TGaebItem& markup, const TItemList& list) {
    std::vector<const TGaebItem*> items;
    switch (markup.MarkupType) {
    // In a list A, B, S1, S2, C, S3 with S for surcharges, S1 and S2 both get A and B, and S3 gets
    // only C. The run is cleared on meeting C, not on meeting S1, or S2 would find nothing. A
    // gkHinweis neither joins a run nor ends one.
    case mtAllInCat: {
        // Surcharges standing together share the items above them; the first ordinary item
        // after a surcharge starts a new run.
        bool afterMarkup = false;
        for (const auto& item : list) {
            if (item.get() == &markup) break;
            if (item->IsMarkup()) {
                afterMarkup = true;
            } else if (CountsForMarkup(*item)) {
                if (afterMarkup) items.clear();
                afterMarkup = false;
                items.push_back(item.get());
            }
        }
        break;
    }
    case mtIdentAsMark:
        // Marked items count wherever they stand in this list, also after the surcharge; items
        // nested inside areas are not searched.
        for (const auto& item : list)
            if (item->CarriesMarkup && CountsForMarkup(*item)) items.push_back(item.get());
        break;
    case mtListInSubQty:
        // The surcharge is kept out of its own base, which would otherwise contain its own total.
        for (const TGaebItem* target : markup.MarkupTargets)
            if (target != &markup) items.push_back(target);
        break;
    case mtNone:
        break;
    }
    return items;
}

// MarkupBase is a stored result: run this again after a change to prices, quantities or surcharge
// targets, and before CheckStoredTotals, which compares the bases without computing them anew.
void ResolveMarkupBases(TGaebDoc& doc) {
    ResolveList(doc.Items);
}

std::u16string VatRateName(double percent) {
    return u"Umsatzsteuer " + FormatGrouped(percent, 2) + u" %";
}

namespace {

void CheckVat(const TGaebDoc& doc, std::vector<TAmountCheck>& out) {
    const TStoredTotals& st = doc.StoredTotals;
    const std::vector<TVatLine> lines = doc.VatLines();
    // The first branch needs at least one line from VatLines. The loop further down pairs lines
    // and stored parts by index, so it needs both in the same order and no more lines than parts.
    if (st.VatParts.size() < 2) {
        // A single stated part repeats the bill's VAT: it stands in where the total is missing.
        std::optional<double> stored = st.VatAmount;
        if (!stored && !st.VatParts.empty()) stored = st.VatParts[0].VatAmount;
        if (stored && DiffersByCents(*stored, lines[0].Vat))
            out.push_back({u"", u"Umsatzsteuer", *stored, lines[0].Vat});
        return;
    }
    // Net parts of 600.00 and 300.00 in a bill of 1000.00 are reported as 900.00 against 1000.00.
    double netParts = 0.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        netParts += lines[i].NetPart;
        const auto& stored = st.VatParts[i].VatAmount;
        if (stored && DiffersByCents(*stored, lines[i].Vat))
            out.push_back({u"", VatRateName(lines[i].Percent), *stored, lines[i].Vat});
    }
    // The parts must share out the whole net total, or VAT is charged on the wrong sum.
    if (DiffersByCents(netParts, doc.Total()))
        out.push_back({u"", u"Nettoanteile der Steuersätze", netParts, doc.Total()});
    if (st.VatAmount && DiffersByCents(*st.VatAmount, doc.VatAmount()))
        out.push_back({u"", u"Umsatzsteuer", *st.VatAmount, doc.VatAmount()});
}

} // namespace

// An empty result means that no stored figure was found to deviate; figures the file leaves out
// are not reported. Entries with an empty OZ concern the whole bill. Without a VAT rate, VAT and
// gross total are not checked.
std::vector<TAmountCheck> CheckStoredTotals(const TGaebDoc& doc) {
    std::vector<TAmountCheck> out;
    CheckList(doc.Items, out);
    const TStoredTotals& st = doc.StoredTotals;
    if (st.Total && DiffersByCents(*st.Total, doc.Total()))
        out.push_back({u"", u"Gesamtsumme netto", *st.Total, doc.Total()});
    if (doc.HasVatRate) CheckVat(doc, out);
    if (doc.HasVatRate && st.TotalGross && DiffersByCents(*st.TotalGross, doc.TotalGross()))
        out.push_back({u"", u"Gesamtsumme brutto", *st.TotalGross, doc.TotalGross()});
    return out;
}

} // namespace varnet
