#pragma once
// The bidder's name and address as typed into the form's two cover fields, split into the
// parts both bid formats store: name lines, street, post code and town.

#include <string>
#include <vector>

namespace varnet {

struct TBidderAddress {
    std::vector<std::u16string> Names; // the first is the bidder's name; at most four
    std::u16string Street;
    std::u16string PostCode;
    std::u16string Town;

    bool Empty() const {
        return Names.empty() && Street.empty() && PostCode.empty() && Town.empty();
    }
};

// bidder is the "Bieter" field, lines the "Anschrift" field's non-empty lines. The last line
// "12345 Ort" gives post code and town, the line before it the street; lines between name and
// street are further name lines.
TBidderAddress SplitBidderAddress(const std::u16string& bidder,
                                  const std::vector<std::u16string>& lines);

} // namespace varnet
