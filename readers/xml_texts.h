#pragma once
// The texts of GAEB DA XML items beyond the plain description: short texts wherever the
// format lets them stand, sub-descriptions, performance descriptions and the references of
// repeat positions; and the award data and contractor of the header.

#include "model/gaeb_doc.h"

#include <libxml/tree.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varnet {

// Short text (OutlineText inside or beside CompleteText; only its text, no flag elements)
// and long text (DetailTxt) of a Description element into the item's text fields.
void ReadDescriptionTexts(const xmlNode* description, TGaebItem& item);

// References between items ("RefRNo", "RefPerfNo") point at element IDs that may come later
// in the file; they are collected during the walk and resolved once at its end.
class TXmlReferences {
  public:
    void AddItem(const xmlNode* element, const TGaebItem& item);
    void AddPerformance(const xmlNode* element, const TGaebItem& note);
    // Reads the item's reference elements and remembers what must be resolved.
    void ReadItemReferences(const xmlNode* element, TGaebItem& item);
    // Fills RefOZ and RefPerformanceNo; a reference to an unknown ID stays empty.
    void Resolve();

  private:
    std::unordered_map<std::u16string, const TGaebItem*> FItems;
    std::unordered_map<std::u16string, const TGaebItem*> FPerformances;
    std::vector<std::pair<TGaebItem*, std::u16string>> FRepeatRefs;
    std::vector<std::pair<TGaebItem*, std::u16string>> FPerformanceRefs;
};

// The texts and sub-descriptions of an item element.
void ReadItemTexts(const xmlNode* element, TGaebItem& item);
// A "PerfDescr" element as a note: number, label and the texts of all its descriptions.
void ReadPerformanceDescription(const xmlNode* element, TGaebItem& note);
// "AwardInfo" dates, place, contract and warranty, and the contractor ("CTR").
void ReadAwardData(TGaebDoc& doc, const xmlNode* award);
// An "Address" element as printed lines: the names and the street, then postcode and city;
// empty lines left out. The client's and the contractor's addresses are written alike.
std::vector<std::u16string> AddressLines(const xmlNode* address);

} // namespace varnet
