#pragma once
// The bid as a GAEB DA XML 3.3 file of phase 84 (.X84), in the element order of the official
// bid sample: the tender's structure with its OZs and IDs, each position's unit price and
// total, each area's total, and the bill's net, VAT and gross.

#include "bid/bid_prices.h"
#include "model/gaeb_doc.h"

#include <cstdint>
#include <vector>

namespace varnet {

// The file's bytes, UTF-8. doc is the priced bill, figures what PriceBill computed for it.
std::vector<std::uint8_t> WriteX84(const TGaebDoc& doc, const TBidFigures& figures);

// A number with a point and at least minDecimals decimals, more (up to six) only where the
// value has them; no grouping, whatever the locale.
std::string XmlNumber(double value, int minDecimals);

} // namespace varnet
