#pragma once
// The money of a GAEB 2000 bill beyond quantity, unit price and total: alternatives, quantities
// the bidder gives, and the totals and VAT the file stores.

#include "model/gaeb_doc.h"
#include "readers/p2000_tree.h"

namespace varnet {

// Of a "Position" block.
void ReadP2000PositionMoney(TGaebItem& item, const TP2Node& position);
// Of an "LVBereich" block: its stored sums.
void ReadP2000AreaMoney(TGaebItem& area, const TP2Node& block);
// The bill's stored totals and VAT rate from "LVInfo" (may be missing); then computes every
// surcharge's base.
void FinishP2000Money(TGaebDoc& doc, const TP2Node* lvInfo);

} // namespace varnet
