/*
 * Turns the typed texts of a form into numbers, stores them in the bill and works out the bid's
 * totals. The constructor of TPricing sorts the fields by position number; Run then walks the item
 * tree depth first, so an area's sum is ready before the list around it is summed. Each list
 * gathers the values of its items, and the outermost sum becomes the net amount from which VAT and
 * gross follow. What an item carried is also remembered, because a surcharge further down takes
 * its base from it.
 */
#include "bid/bid_prices.h"

#include "bid/typed_number.h"
#include "model/errors.h"
#include "model/text_util.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>

namespace varnet {

namespace {

// The typed fields of one position.
struct TPositionFields {
    const TFormValue* UnitPrice = nullptr;      // EP_n
    const TFormValue* Quantity = nullptr;       // Menge_n
    const TFormValue* Percent = nullptr;        // ZS_n
    const TFormValue* Total = nullptr;          // GP_n
    std::vector<const TFormValue*> Complements; // Bieterangabe_n_<mark>
};

// A missing field gives no number; text that cannot be parsed raises an error that names the field
// and, if known, the position.
std::optional<double> FieldNumber(const TFormValue* field) {
    if (field == nullptr) return std::nullopt;
    try {
        return ParseTypedNumber(field->Value);
    } catch (const Error& e) {
        std::u16string where = u"Feld " + field->Name;
        if (!field->PositionOZ.empty()) where += u" (Position " + field->PositionOZ + u")";
        throw Error(where + u": " + FromUtf8(e.what()));
    }
}

// A quantity as the form's script states it: a point and at most six decimals.
double ScriptQuantity(double menge) {
    if (!std::isfinite(menge)) return 0;
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, so 400 hold any finite value.
    std::array<char, 400> buf{};
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), menge, std::chars_format::fixed, 6);
    if (ec != std::errc{}) return 0;
    double value = 0;
    std::from_chars(buf.data(), end, value);
    return value;
}

// The sum field: the values present added in order, rounded to cents; empty when none is.
std::optional<double> FieldSum(const std::vector<std::optional<double>>& values) {
    double sum = 0;
    bool any = false;
    for (const auto& v : values)
        if (v) {
            sum += *v;
            any = true;
        }
    if (!any) return std::nullopt;
    return ScriptRound(sum * 100) / 100;
}

// Keeps a reference to doc and pointers into form.Fields, so both must outlive the object and the
// field list must not change meanwhile.
class TPricing {
  public:
    TPricing(TGaebDoc& doc, const TFilledForm& form) : FDoc(doc) {
        for (const TFormValue& f : form.Fields) {
            if (f.Name == u"USt_Satz") FRate = &f;
            if (f.Name == u"Bieter") FFigures.Bidder = std::u16string(Trim(f.Value));
            if (f.Name == u"Anschrift") FFigures.AddressLines = SplitLines(f.Value);
            if (f.PositionOZ.empty()) continue;
            TPositionFields& p = FFields[f.PositionOZ];
            if (f.Name.starts_with(u"EP_")) p.UnitPrice = &f;
            if (f.Name.starts_with(u"Menge_")) p.Quantity = &f;
            if (f.Name.starts_with(u"ZS_")) p.Percent = &f;
            if (f.Name.starts_with(u"GP_")) p.Total = &f;
            if (f.Name.starts_with(u"Bieterangabe_")) p.Complements.push_back(&f);
        }
    }

    TBidFigures Run() {
        const std::optional<double> net = Walk(FDoc.Items);
        FFigures.Net = net;
        const std::optional<double> rate = FieldNumber(FRate);
        if (rate) FFigures.VatRate = *rate;
        // The bill gets a rate even when none was typed, then the default of 19, while Vat stays
        // empty.
        FDoc.UStSatz = FFigures.VatRate;
        FDoc.HasVatRate = true;
        // The rate is in percent, so net times rate is already in cents: 1000.50 * 19 = 19009.5,
        // rounded to 19010, gives 190.10.
        if (net && rate) FFigures.Vat = ScriptRound(*net * *rate) / 100;
        if (net) FFigures.Gross = ScriptRound((*net + FFigures.Vat.value_or(0)) * 100) / 100;
        ResolveMarkupBases(FDoc);
        return std::move(FFigures);
    }

  private:
    static std::vector<std::u16string> SplitLines(std::u16string_view text) {
        std::vector<std::u16string> lines;
        std::u16string line;
        auto flush = [&] {
            if (!Trim(line).empty()) lines.emplace_back(Trim(line));
            line.clear();
        };
        for (char16_t c : text) {
            // A CR LF pair flushes twice; the second line is empty and is dropped.
            if (c == u'\r' || c == u'\n')
                flush();
            else
                line += c;
        }
        flush();
        return lines;
    }

    // Prices the items of one list in print order; returns their sum as the sum field around
    // them shows it.
    std::optional<double> Walk(const TItemList& list) {
        std::vector<std::optional<double>> carried;
        for (const auto& item : list) {
            if (item->Kind == gkBereich) {
                // An area's sum comes back rounded before it enters the outer sum, so cents are
                // settled level by level. An excluded area still shows its own total.
                const std::optional<double> sum = Walk(item->Children);
                if (sum) FFigures.Totals[item.get()] = *sum;
                if (!item->Excluded) Carry(*item, sum, carried);
            } else if (item->Kind == gkPosition) {
                Position(*item, list, carried);
            }
        }
        return FieldSum(carried);
    }

    void Carry(const TGaebItem& item, std::optional<double> value,
               std::vector<std::optional<double>>& carried) {
        FHasField.emplace(&item, value);
        carried.push_back(value);
    }

    void Position(TGaebItem& item, const TItemList& siblings,
                  std::vector<std::optional<double>>& carried) {
        if (item.NotApplicable) return; // no fields at all
        const TPositionFields& fields = FieldsOf(item);
        TakeComplements(item, fields);
        if (item.IsMarkup()) {
            std::vector<std::optional<double>> base;
            for (const TGaebItem* counted : MarkupBaseItems(item, siblings)) {
                // Only items already carried are found, so positions printed after the surcharge,
                // excluded ones and those not applicable add nothing to the base.
                auto it = FHasField.find(counted);
                if (it != FHasField.end()) base.push_back(it->second);
            }
            const std::optional<double> b = FieldSum(base);
            const std::optional<double> p = FieldNumber(fields.Percent);
            if (b) FFigures.MarkupBases[&item] = *b;
            if (p) item.MarkupPercent = *p;
            // An excluded surcharge keeps its base and percent but gets no total.
            if (item.Excluded) return;
            std::optional<double> total;
            if (b && p) total = ScriptRound(*b * *p) / 100;
            if (total) FFigures.Totals[&item] = *total;
            Carry(item, total, carried);
            return;
        }
        // Counted before the check for exclusion, so excluded positions are among those with or
        // without a price.
        ++FFigures.PricedPositions;
        const std::optional<double> e = FieldNumber(fields.UnitPrice);
        if (e) {
            item.EP = *e;
            item.HasEP = true;
        } else {
            ++FFigures.WithoutPrice;
        }
        if (item.Excluded) return; // a unit price only, never summed
        std::optional<double> total;
        if (item.QtyByBidder) {
            const std::optional<double> m = FieldNumber(fields.Quantity);
            if (m) {
                item.Menge = *m;
                item.HasMenge = true;
            }
            // Half cents go up: 2.5 * 0.25 = 0.625 gives 62.5 cents, rounded to 0.63.
            if (e && m) total = ScriptRound(*e * *m * 100) / 100;
        } else if (item.HasMenge) {
            // The bill's own quantity is first cut to six decimals, as 1.23456789 becomes
            // 1.234568; a typed quantity is used as parsed.
            if (e) total = ScriptRound(*e * ScriptQuantity(item.Menge) * 100) / 100;
        } else {
            // Without a quantity the bidder typed the total himself.
            total = FieldNumber(fields.Total);
            if (total) {
                item.GP = *total;
                item.HasGP = true;
            }
        }
        if (total) FFigures.Totals[&item] = *total;
        Carry(item, total, carried);
    }

    // The bidder's texts, as typed but without blanks around them; an empty field answers
    // nothing.
    static void TakeComplements(TGaebItem& item, const TPositionFields& fields) {
        for (TBidderComplement& c : item.BidderComplements)
            for (const TFormValue* f : fields.Complements)
                if (IsComplementField(f->Name, c.Mark)) c.Answer = std::u16string(Trim(f->Value));
    }

    const TPositionFields& FieldsOf(const TGaebItem& item) const {
        // Shared empty set for positions without any field in the form; its pointers are null,
        // which reads as nothing typed.
        static const TPositionFields kNone;
        auto it = FFields.find(item.OZ);
        return it == FFields.end() ? kNone : it->second;
    }

    TGaebDoc& FDoc;
    const TFormValue* FRate = nullptr;
    std::map<std::u16string, TPositionFields> FFields;
    // Items with a total field, and what it shows (empty: nothing).
    std::unordered_map<const TGaebItem*, std::optional<double>> FHasField;
    TBidFigures FFigures;
};

} // namespace

// Rounds by the distance from the floor, not away from zero: 2.5 gives 3, but -2.5 has floor -3
// and distance 0.5 and gives -2, where std::round would give -3.
double ScriptRound(double value) {
    const double down = std::floor(value);
    return value - down >= 0.5 ? down + 1 : down;
}

TBidFigures PriceBill(TGaebDoc& doc, const TFilledForm& form) {
    return TPricing(doc, form).Run();
}

} // namespace varnet
