#pragma once
// The one bid entry of both front ends: a filled form made by Varnet becomes a GAEB DA 84
// bid file (.X84), for a GAEB 2000 tender also its twin (.P84), and a printed, priced PDF of
// the bid with all texts, all beside the form.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace varnet {

struct TBidResult {
    std::u16string X84File;
    std::u16string P84File; // empty unless the tender came as GAEB 2000
    std::u16string PdfFile;
    std::int32_t PricedPositions = 0; // positions that take a unit price
    std::int32_t WithoutPrice = 0;    // of those, left without one
};

// The file names the bid of a form is written to: "Angebot.pdf" gives "Angebot.X84" and
// "Angebot.X84.pdf".
TBidResult BidFilesOf(std::u16string_view formFile);

// Reads the form and writes the files, all of them or none. Throws varnet::Error with a German
// message, writing nothing, for a file that is no filled form of Varnet, a changed embedded bill, a
// value that is no number, or a target that holds typed values itself.
TBidResult MakeBid(std::u16string_view formFile);
// The same for the form's bytes already read.
TBidResult MakeBid(std::u16string_view formFile, std::span<const std::uint8_t> formBytes);

// "12 von 85 Positionen ohne Einheitspreis", or "alle 85 Positionen mit Einheitspreis".
std::u16string PriceSummary(const TBidResult& result);

} // namespace varnet
