#pragma once
// The money of a GAEB DA XML bill beyond quantity, unit price and total: surcharge positions,
// discounts, kinds of positions, alternatives, and the totals and VAT the file stores.

#include "model/gaeb_doc.h"

#include <libxml/tree.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varnet {

// Of an "Item" or "MarkupItem" element.
void ReadItemMoney(TGaebItem& item, const xmlNode* element);
// Of a "BoQCtgy" element: its stored totals, discount, lump sum and alternative group.
void ReadAreaMoney(TGaebItem& area, const xmlNode* category);
// Surcharge positions that apply to a list ("ListInSubQty") name their positions by element
// ID, and those may come later in the file: the names are collected as the items are read
// and linked once all are there.
class TMarkupTargets {
  public:
    // Every item, in file order: the first of several with one ID is the one named.
    void AddItem(const TGaebItem& item);
    // The positions an "Item" or "MarkupItem" element names, when it is such a surcharge.
    void ReadMarkupItem(const xmlNode* element, TGaebItem& item);
    // Fills MarkupTargets in the order named; unknown IDs are left out.
    void Link();

  private:
    std::unordered_map<std::u16string, const TGaebItem*> FItems;
    std::vector<std::pair<TGaebItem*, std::vector<std::u16string>>> FNamed;
};

// The bill's stored totals and VAT rate from "BoQInfo"; then links the surcharge positions
// to the positions they name and computes every surcharge's base.
void FinishXmlMoney(TGaebDoc& doc, const xmlNode* boqInfo, TMarkupTargets& targets);

} // namespace varnet
