#pragma once
// The typed values of a filled form put into the bill it was made from, and the bid's figures
// computed by the rules of the form's own scripts: each total rounded to cents the way the
// viewer rounded it, so the bid shows to the cent what the bidder saw.

#include "bid/filled_form.h"
#include "model/gaeb_doc.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace varnet {

using TItemList = std::vector<std::unique_ptr<TGaebItem>>;

struct TBidFigures {
    // What each position, surcharge and area shows in its total field; items whose field is
    // empty (nothing typed) are missing.
    std::unordered_map<const TGaebItem*, double> Totals;
    // The amount each surcharge applies to, as its base field shows it.
    std::unordered_map<const TGaebItem*, double> MarkupBases;
    std::optional<double> Net;
    double VatRate = 19;
    std::optional<double> Vat;
    std::optional<double> Gross;
    std::int32_t PricedPositions = 0; // positions the bidder can give a unit price
    std::int32_t WithoutPrice = 0;    // of those, the ones left without
    std::u16string Bidder;
    std::vector<std::u16string> AddressLines;
};

// Writes the typed unit prices, quantities, totals and surcharge percents into doc (loaded
// from form.BillBytes) and returns the figures. Throws varnet::Error naming field and
// position for a value that is no number.
TBidFigures PriceBill(TGaebDoc& doc, const TFilledForm& form);

// JavaScript's Math.round: to the nearest whole number, halves upward.
double ScriptRound(double value);

} // namespace varnet
