// Amount rules beyond unit price x quantity: discounts, surcharge positions and the check of
// the totals a file stores against the computed ones.

#include "model/gaeb_doc.h"

#include <cmath>

namespace varnet {

bool TGaebItem::Product(double& value) const {
    value = 0;
    if (!(HasEP && HasMenge)) return false;
    value = RoundCents(EP * Menge);
    return true;
}

double TGaebItem::Subtotal() const {
    double sum = 0.0;
    for (const auto& c : Children)
        sum += c->Total();
    return sum;
}

double TGaebItem::DiscountOn(double figure) const {
    if (DiscountPercent) return RoundCents(figure * *DiscountPercent / 100.0);
    if (DiscountAmount) return *DiscountAmount;
    return 0;
}

double TGaebItem::SubtotalAfterDiscount() const {
    const double sum = Subtotal();
    return RoundCents(sum - DiscountOn(sum));
}

bool DiffersByCents(double stored, double computed) {
    return std::fabs(stored - computed) >= 0.005;
}

namespace {

using TItemList = std::vector<std::unique_ptr<TGaebItem>>;

// Positions and areas that a surcharge may count: surcharges never count each other.
bool CountsForMarkup(const TGaebItem& item) {
    return item.Kind != gkHinweis && !item.IsMarkup();
}

void ResolveList(TItemList& list) {
    for (auto& item : list)
        if (item->Kind == gkBereich) ResolveList(item->Children);

    // Surcharges standing together share the items above them; the first ordinary item after
    // them starts a new run.
    double run = 0;
    bool afterMarkup = false;
    for (auto& item : list) {
        if (CountsForMarkup(*item)) {
            if (afterMarkup) run = 0;
            afterMarkup = false;
            run += item->Total();
            continue;
        }
        if (!item->IsMarkup()) continue;
        afterMarkup = true;
        switch (item->MarkupType) {
        case mtAllInCat:
            item->MarkupBase = RoundCents(run);
            break;
        case mtIdentAsMark: {
            double marked = 0;
            for (const auto& other : list)
                if (other->CarriesMarkup && CountsForMarkup(*other)) marked += other->Total();
            item->MarkupBase = RoundCents(marked);
            break;
        }
        case mtListInSubQty: {
            double named = 0;
            for (const TGaebItem* target : item->MarkupTargets)
                if (target != item.get()) named += target->Total();
            item->MarkupBase = RoundCents(named);
            break;
        }
        case mtNone:
            break;
        }
    }
}

void CheckList(const TItemList& list, std::vector<TAmountCheck>& out) {
    for (const auto& item : list) {
        if (item->Kind == gkPosition && !item->NotApplicable) {
            double computed = 0;
            double product = 0;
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

void ResolveMarkupBases(TGaebDoc& doc) {
    ResolveList(doc.Items);
}

std::vector<TAmountCheck> CheckStoredTotals(const TGaebDoc& doc) {
    std::vector<TAmountCheck> out;
    CheckList(doc.Items, out);
    const TStoredTotals& st = doc.StoredTotals;
    if (st.Total && DiffersByCents(*st.Total, doc.Total()))
        out.push_back({u"", u"Gesamtsumme netto", *st.Total, doc.Total()});
    if (doc.HasVatRate && st.VatAmount && DiffersByCents(*st.VatAmount, doc.VatAmount()))
        out.push_back({u"", u"Umsatzsteuer", *st.VatAmount, doc.VatAmount()});
    if (doc.HasVatRate && st.TotalGross && DiffersByCents(*st.TotalGross, doc.TotalGross()))
        out.push_back({u"", u"Gesamtsumme brutto", *st.TotalGross, doc.TotalGross()});
    return out;
}

} // namespace varnet
