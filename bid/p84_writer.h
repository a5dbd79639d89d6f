#pragma once
// The bid as a GAEB 2000 file of phase 84 (.P84), the twin of the X84 for a tender that came
// as GAEB 2000: the tender's structure with its OZs as written there, each position's unit
// price and total, each area's total, the bill's net, VAT rate and gross, and the bidder.
// Numbers only, as bid files carry them; the texts stay in the tender.

#include "bid/bid_prices.h"
#include "model/gaeb_doc.h"

#include <cstdint>
#include <vector>

namespace varnet {

// The file's bytes: Windows-1252 with CR LF line ends, or UTF-8 (declared in the file) when a
// text holds a character Windows-1252 lacks. doc is the priced bill loaded from a GAEB 2000
// tender, figures what PriceBill computed for it.
std::vector<std::uint8_t> WriteP84(const TGaebDoc& doc, const TBidFigures& figures);

} // namespace varnet
