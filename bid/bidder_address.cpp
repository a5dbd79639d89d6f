/*
 * Takes the address apart from its end: first a post code line, then the street, and what is left
 * joins the bidder's name as name lines.
 */
#include "bid/bidder_address.h"

#include "model/text_util.h"

namespace varnet {

namespace {

// Both formats have four name lines.
constexpr std::size_t kMaxNameLines = 4;

} // namespace

TBidderAddress SplitBidderAddress(const std::u16string& bidder,
                                  const std::vector<std::u16string>& lines) {
    TBidderAddress address;
    std::vector<std::u16string> rest = lines;
    if (!rest.empty()) {
        const std::u16string& last = rest.back();
        std::size_t digits = 0;
        while (digits < last.size() && last[digits] >= u'0' && last[digits] <= u'9')
            ++digits;
        // At least four digits and a blank are needed, as in "12345 Ort"; otherwise the last line
        // is taken as the street.
        if (digits >= 4 && digits < last.size() && last[digits] == u' ') {
            address.PostCode = last.substr(0, digits);
            address.Town = std::u16string(Trim(std::u16string_view(last).substr(digits)));
            rest.pop_back();
        }
    }
    if (!rest.empty()) {
        address.Street = rest.back();
        rest.pop_back();
    }
    if (!bidder.empty()) address.Names.push_back(bidder);
    for (const std::u16string& line : rest) {
        // Lines beyond the fourth name are dropped; a non-empty bidder counts as the first.
        if (address.Names.size() == kMaxNameLines) break;
        address.Names.push_back(line);
    }
    return address;
}

} // namespace varnet
