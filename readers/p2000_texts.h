#pragma once
// The texts of GAEB 2000 items beyond the plain description: sub-descriptions, performance
// descriptions and the references of repeat positions; and the award data and bidder of the
// header. They give the same model as their GAEB DA XML twins.

#include "model/gaeb_doc.h"
#include "readers/p2000_tree.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

// Turns an OZ as written in the file into the dotted form.
using TComposeOZ = std::function<std::u16string(std::u16string_view)>;

// "UnterBeschr" blocks, "BezugBeschr"/"BezugOZ" and "BezugAusfNr" of a "Position" block.
void ReadP2000PositionParts(const TP2Node& position, TGaebItem& item, const TComposeOZ& composeOZ);
// An "AusfBeschr" block as a note: number, label and the texts of all its descriptions.
void ReadP2000Performance(const TP2Node& block, TGaebItem& note);
// "VergabeInfo" dates and place, and the bidder ("AN") of a "Vergabe" block.
void ReadP2000AwardData(const TP2Node& vergabe, TGaebDoc& doc);
// An "Adresse" block as printed lines: the names and the street, then postcode and town; empty
// lines left out. The client's and the bidder's addresses are written alike.
std::vector<std::u16string> AddressLines(const TP2Node& address);

} // namespace varnet
