// Money on the report's lines: what a position's quantity line shows (kinds, discounts,
// surcharges, unit prices as written), the lines below a discounted or lump-sum area, VAT and
// gross of a priced bill, and "Rechenprüfung", the list of figures the file states otherwise.

#include "report/report.h"

#include "report/report_format.h"

#include <cmath>

namespace varnet {

namespace {

void AddLabel(std::u16string& label, std::u16string_view more) {
    if (more.empty()) return;
    if (!label.empty()) label += u", ";
    label += more;
}

} // namespace

std::u16string TReport::FmtUnitPrice(double value) {
    // Tenths of a cent are part of the price: 17,126 stays 17,126; never more than three.
    const double cents = value * 100;
    return FormatGrouped(value, std::fabs(cents - std::round(cents)) > 1e-6 ? 3 : 2);
}

std::u16string TReport::FmtPercent(double value) {
    return FormatGrouped(value, 2);
}

const TItemList& TReport::SiblingsOf(const TGaebItem& item) const {
    return item.Parent ? item.Parent->Children : Doc().Items;
}

const TAmountCheck* TReport::FindCheck(std::u16string_view where, std::u16string_view what) const {
    const auto it = FCheckIndex.find({where, what});
    return it == FCheckIndex.end() ? nullptr : it->second;
}

void TReport::FillPositionMoney(const TGaebItem& item, TLL& qty) {
    const bool prices = FFacts.Prices;
    // "entfällt" first: it outweighs every other mark and must not be cut off.
    std::u16string label = item.NotApplicable ? u"entfällt" : u"";
    // A figure the file gives as no number is named where it is missing.
    for (const std::u16string& amount : item.UnreadAmounts)
        AddLabel(label, amount + u" ist keine Zahl");
    AddLabel(label, item.Bedarf);
    AddLabel(label, item.PosLabel);
    if (item.HourlyWork) AddLabel(label, u"Stundenlohnarbeiten");
    if (item.LumpSumPosition) AddLabel(label, u"Pauschal");
    if (item.QtyByBidder) AddLabel(label, u"Menge vom Bieter anzugeben");
    if (item.FreeQty) AddLabel(label, u"Freie Menge");
    // Counted by the surcharge positions that apply to marked positions.
    if (item.CarriesMarkup) AddLabel(label, u"zuschlagspflichtig");
    qty.ME = NormUnit(item.ME);

    if (item.NotApplicable) {
        // Printed for the record, without prices, rules or fields.
        if (item.HasMenge) qty.Menge = FmtQty(item.Menge);
        qty.Lbl = std::move(label);
        return;
    }
    qty.Blank = !prices;
    qty.NoGP = item.Excluded;

    if (item.IsMarkup()) {
        // Percent in the quantity column, base in the unit-price column, amount as total.
        AddLabel(label, u"Zuschlag");
        if (item.MarkupPercent) {
            qty.Menge = FmtPercent(*item.MarkupPercent);
            qty.ME = u"%";
        } else if (FFacts.FormMode) {
            qty.ME = u"%";
        }
        if (prices) {
            qty.EP = FmtMoney(item.MarkupBase);
            double v = 0;
            if (item.PosTotal(v)) qty.GP = FmtMoney(v);
        }
    } else {
        // A quantity the bidder gives is his to type in the form.
        if (item.HasMenge && !(FFacts.FormMode && item.QtyByBidder)) qty.Menge = FmtQty(item.Menge);
        if (item.HasEP) qty.EP = FmtUnitPrice(item.EP);
        double v = 0;
        if (item.PosTotal(v)) qty.GP = FmtMoney(v);
        double product = 0;
        if ((item.DiscountPercent || item.DiscountAmount) && item.Product(product)) {
            const double off = item.DiscountOn(product);
            // The total column shows the figure after the discount.
            AddLabel(label, item.DiscountPercent
                                ? u"Nachlass " + FmtPercent(*item.DiscountPercent) + u" % von " +
                                      FmtMoney(product)
                                : u"Nachlass " + FmtMoney(off) + u" von " + FmtMoney(product));
        }
    }
    if (const TAmountCheck* c = FindCheck(item.OZ, u"GP")) {
        AddLabel(label, u"Datei: " + FmtMoney(c->Stored));
        qty.Differs = true;
    }
    qty.Lbl = std::move(label);
}

void TReport::AddAreaSumLines(const TGaebItem& area, TLL sum, TLines& lines) {
    const bool prices = FFacts.Prices;
    if (area.Excluded)
        sum.Lbl = TPdfDocument::FitText(sum.Lbl + u" (" + area.PosLabel + u")", pfBold, 9, 355);
    const TAmountCheck* differs = prices ? FindCheck(area.OZ, u"Summe") : nullptr;
    sum.Differs = differs != nullptr;
    lines.push_back(std::move(sum));
    auto note = [&](std::u16string text) {
        TLL l = MakeLine(lkQty, 14);
        l.Lbl = std::move(text);
        lines.push_back(std::move(l));
    };
    if (differs) note(u"Summe laut Datei: " + FmtMoney(differs->Stored));
    if (!prices) return;

    const double subtotal = area.Subtotal();
    if (area.DiscountPercent || area.DiscountAmount) {
        TLL off = MakeLine(lkSum, 20);
        // A negative discount is a surcharge on the area.
        const double offAmount = area.DiscountOn(subtotal);
        const std::u16string word = offAmount < 0 ? u"zzgl. Zuschlag" : u"abzgl. Nachlass";
        off.Lbl = area.DiscountPercent
                      ? word + u" " + FmtPercent(std::fabs(*area.DiscountPercent)) + u" %"
                      : word;
        off.GP = FmtMoney(-offAmount);
        lines.push_back(std::move(off));
        TLL after = MakeLine(lkSum, 22);
        after.Lbl = offAmount < 0 ? u"Summe mit Zuschlag" : u"Summe nach Nachlass";
        after.GP = FmtMoney(area.SubtotalAfterDiscount());
        const TAmountCheck* c = FindCheck(area.OZ, u"Summe nach Nachlass");
        after.Differs = c != nullptr;
        lines.push_back(std::move(after));
        if (c) note(u"Summe nach Nachlass laut Datei: " + FmtMoney(c->Stored));
    }
    if (area.AgreedLumpSum) {
        TLL lump = MakeLine(lkSum, 22);
        lump.Lbl = u"Pauschalsumme (gilt statt der Summe)";
        lump.GP = FmtMoney(*area.AgreedLumpSum);
        lines.push_back(std::move(lump));
    }
    if (area.Excluded) note(u"nicht in der Summe: " + area.PosLabel);
}

void TReport::AddPricedTotals(TLines& lines) {
    const TGaebDoc& doc = Doc();
    if (!lines.empty() && FindCheck(u"", u"Gesamtsumme netto")) lines.back().Differs = true;
    if (!doc.HasVatRate) return; // without a rate from the file the net total stands alone
    const std::vector<TVatLine> vatLines = doc.VatLines();
    if (vatLines.size() == 1) {
        TLL vat = MakeLine(lkSum, 22);
        vat.Lbl = u"zzgl. Umsatzsteuer " + FmtPercent(vatLines[0].Percent) + u" %";
        vat.GP = FmtMoney(vatLines[0].Vat);
        vat.Differs = FindCheck(u"", u"Umsatzsteuer") != nullptr;
        lines.push_back(std::move(vat));
    } else {
        // Several rates: each line names the net part it taxes.
        const bool partsOff = FindCheck(u"", u"Nettoanteile der Steuersätze") != nullptr;
        for (const TVatLine& line : vatLines) {
            TLL vat = MakeLine(lkSum, 22);
            vat.Lbl = u"zzgl. Umsatzsteuer " + FmtPercent(line.Percent) + u" % auf " +
                      FmtMoney(line.NetPart);
            vat.GP = FmtMoney(line.Vat);
            vat.Differs = partsOff || FindCheck(u"", VatRateName(line.Percent)) != nullptr;
            lines.push_back(std::move(vat));
        }
    }
    TLL gross = MakeLine(lkTotal, 26);
    gross.Lbl = u"Gesamtsumme brutto";
    gross.GP = FmtMoney(doc.TotalGross());
    gross.Differs = FindCheck(u"", u"Gesamtsumme brutto") != nullptr;
    lines.push_back(std::move(gross));
}

TLines TReport::BeginEndSection(std::u16string_view title, std::u16string_view intro) {
    FLayout.MoveDown(20);
    FLayout.AddHeading(u"", title, 10.5f, 0);
    TLines lines;
    std::u16string pending;
    FLayout.LayoutText(intro, TRunStyle{}, kTextX, kTextW, 9, lines, pending);
    return lines;
}

void TReport::DrawAmountChecks() {
    if (FChecks.empty()) return;
    TLines lines =
        BeginEndSection(u"Rechenprüfung",
                        u"Die Datei nennt diese Beträge anders, als sie sich aus Mengen und "
                        u"Preisen ergeben. Gedruckt sind die berechneten Beträge, markiert mit !.");
    TLL head = MakeLine(lkQty, 19.52f);
    head.OZ = u"Position";
    head.EP = u"laut Datei";
    head.GP = u"berechnet";
    lines.push_back(std::move(head));
    for (const TAmountCheck& c : FChecks) {
        TLL row = MakeLine(lkQty, 16);
        row.OZ = c.Where;
        row.Lbl = c.What;
        row.EP = FmtMoney(c.Stored);
        row.GP = FmtMoney(c.Computed);
        lines.push_back(std::move(row));
    }
    FLayout.EmitBlock(lines, false);
}

} // namespace varnet
