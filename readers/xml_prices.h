#pragma once
// The money of a GAEB DA XML bill beyond quantity, unit price and total: surcharge positions,
// discounts, kinds of positions, alternatives, and the totals and VAT the file stores.

#include "model/gaeb_doc.h"

#include <libxml/tree.h>

namespace varnet {

// Of an "Item" or "MarkupItem" element.
void ReadItemMoney(TGaebItem& item, const xmlNode* element);
// Of a "BoQCtgy" element: its stored totals, discount, lump sum and alternative group.
void ReadAreaMoney(TGaebItem& area, const xmlNode* category);
// The bill's stored totals and VAT rate from "BoQInfo"; then links the surcharge positions
// to the positions they name and computes every surcharge's base.
void FinishXmlMoney(TGaebDoc& doc, const xmlNode* boqInfo);

} // namespace varnet
