#pragma once
// A bid file without texts (DA 84 files usually hold only numbers and prices) printed with
// the tender it answers: the prices of the bid put into the tender's positions, matched by
// ID and OZ.

#include <string>
#include <string_view>
#include <vector>

namespace varnet {

struct TTenderMatch {
    std::vector<std::u16string> BidOnly;    // OZs of bid positions the tender lacks
    std::vector<std::u16string> TenderOnly; // OZs of tender positions the bid lacks
};

// Loads both files, writes the priced PDF with the tender's texts to pdfFile and returns
// what did not match. Errors of the loaders and the PDF writer pass on.
TTenderMatch PrintWithTender(std::u16string_view bidFile, std::u16string_view tenderFile,
                             std::u16string_view pdfFile);

// "alle Positionen zugeordnet", or the unmatched OZs: "ohne Gegenstück im LV: 01.0010;
// im Angebot fehlt: 02.0020".
std::u16string MatchSummary(const TTenderMatch& match);

} // namespace varnet
