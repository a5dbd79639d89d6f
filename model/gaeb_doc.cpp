/*
 * Computes a bill's money from the bottom up: positions give their totals, areas sum their
 * children, and the document derives net, VAT and gross from its top-level items. The totals here
 * are worked out anew on each call, so a changed price shows at once, but MarkupBase is a stored
 * figure and must be resolved before surcharges are totalled. Items own their children, while
 * Parent and Source are plain pointers, which fixes the order in which things are freed.
 */
#include "model/gaeb_doc.h"

#include "model/text_util.h"

#include <cmath>

namespace varnet {

double RoundCents(double x) {
    // The division by 0.01 is part of the rule: it decides the third-decimal fives.
    const double f = 1.0 / 100.0;
    // trunc cuts toward zero, so the half takes the sign of x: -2.346 becomes -234.6, then -235.1,
    // cut to -235, which gives -2.35.
    return x < 0 ? std::trunc(x / f - 0.5) * f : std::trunc(x / f + 0.5) * f;
}

int ReadOZLevelLength(std::u16string_view s) {
    s = Trim(s);
    if (!s.empty() && s[0] == u'+') s.remove_prefix(1);
    if (s.empty()) return 0;
    int value = 0;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9') return 0;
        value = value * 10 + (c - u'0');
        // Checked after each digit, so a long run of digits stops before the int can overflow;
        // "064" reads as 64, "65" as 0.
        if (value > kMaxOZLevelLength) return 0;
    }
    return value;
}

TGaebItem& TGaebItem::AddChild(TGaebItemKind aKind) {
    auto child = std::make_unique<TGaebItem>(aKind);
    child->Parent = this;
    Children.push_back(std::move(child));
    // The child lives on the heap, so this reference stays valid when Children grows.
    return *Children.back();
}

int TGaebItem::Depth() const {
    int d = 0;
    for (const TGaebItem* p = Parent; p != nullptr; p = p->Parent)
        ++d;
    return d;
}

bool TGaebItem::PosTotal(double& value) const {
    value = 0;
    if (NotApplicable) return false;
    // A surcharge position without a percent falls through to its product or stored GP. With one,
    // a base of 1250.00 at 3.5 percent gives 43.75.
    if (IsMarkup() && MarkupPercent) {
        value = RoundCents(MarkupBase * *MarkupPercent / 100.0);
        return true;
    }
    double product = 0;
    if (Product(product)) {
        value = RoundCents(product - DiscountOn(product));
        return true;
    }
    if (HasGP) {
        value = GP;
        return true;
    }
    value = 0;
    return false;
}

double TGaebItem::Total() const {
    switch (Kind) {
    case gkBereich:
        // An alternative area counts in no sum; an agreed lump sum replaces the computed one.
        if (Excluded) return 0;
        if (AgreedLumpSum) return *AgreedLumpSum;
        return SubtotalAfterDiscount();
    case gkPosition: {
        if (Excluded) return 0;
        double v = 0;
        return PosTotal(v) ? v : 0;
    }
    case gkHinweis:
        break;
    }
    return 0;
}

bool TGaebItem::HasPrices() const {
    // Neither Excluded nor NotApplicable is looked at, so a bill priced only in such positions
    // still counts as priced.
    if (Kind == gkPosition && (HasEP || HasGP)) return true;
    for (const auto& c : Children)
        if (c->HasPrices()) return true;
    return false;
}

TGaebDoc::~TGaebDoc() {
    // Items first: they point into the source tree.
    Items.clear();
    SourceTree.reset();
}

namespace {
void ForgetSources(const std::vector<std::unique_ptr<TGaebItem>>& items) {
    for (const auto& item : items) {
        item->Source = nullptr;
        ForgetSources(item->Children);
    }
}
} // namespace

void TGaebDoc::ReleaseSourceTree() {
    // The pointers are cleared while the tree still exists, so no item is left pointing at freed
    // nodes.
    ForgetSources(Items);
    SourceTree.reset();
}

bool TGaebDoc::HasPrices() const {
    for (const auto& i : Items)
        if (i->HasPrices()) return true;
    return false;
}

double TGaebDoc::Total() const {
    double sum = 0.0;
    for (const auto& i : Items)
        sum += i->Total();
    return sum;
}

std::vector<TVatLine> TGaebDoc::VatLines() const {
    const auto& parts = StoredTotals.VatParts;
    // With no part or a single one, the stated parts are ignored and UStSatz applies to the whole
    // net: 1000.00 at 19 gives 190.00.
    if (parts.size() < 2) {
        const double net = Total();
        return {{UStSatz, net, RoundCents(net * UStSatz / 100.0)}};
    }
    // The items carry no rate of their own, so the net parts are the file's.
    std::vector<TVatLine> lines;
    lines.reserve(parts.size());
    for (const TVatPart& part : parts) {
        // A rate stated without its net part keeps its line, with zero net and zero tax.
        const double net = part.NetPart.value_or(0.0);
        lines.push_back({part.Percent, net, RoundCents(net * part.Percent / 100.0)});
    }
    return lines;
}

double TGaebDoc::VatAmount() const {
    double sum = 0.0;
    for (const TVatLine& line : VatLines())
        sum += line.Vat;
    // The lines are already in cents; this rounding only removes the binary remainder of adding
    // them.
    return RoundCents(sum);
}

double TGaebDoc::TotalGross() const {
    return RoundCents(Total() + VatAmount());
}

} // namespace varnet
