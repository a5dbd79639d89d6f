#include "bid/make_bid.h"

#include "bid/bid_prices.h"
#include "bid/embedded_bill.h"
#include "bid/filled_form.h"
#include "bid/x84_writer.h"
#include "model/errors.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "report/export_report.h"

#include <filesystem>

namespace varnet {

namespace {

std::u16string NameOf(std::u16string_view file) {
    return platform::FromPath(platform::ToPath(file).filename());
}

void RefuseTyped(std::u16string_view target) {
    if (HoldsTypedValues(target))
        throw Error(u"Die Datei \u201E" + NameOf(target) +
                    u"\u201C enth\u00E4lt eingetragene Preise und wird nicht ersetzt.");
}

} // namespace

TBidResult BidFilesOf(std::u16string_view formFile) {
    std::filesystem::path path = platform::ToPath(formFile);
    path.replace_extension(".X84");
    TBidResult result;
    result.X84File = platform::FromPath(path);
    result.PdfFile = result.X84File + u".pdf";
    return result;
}

TBidResult MakeBid(std::u16string_view formFile) {
    return MakeBid(formFile, platform::ReadFileDenyWriters(formFile));
}

TBidResult MakeBid(std::u16string_view formFile, std::span<const std::uint8_t> formBytes) {
    TBidResult result = BidFilesOf(formFile);
    const TFilledForm form = ReadFilledForm(formFile, formBytes);
    const std::unique_ptr<TGaebDoc> doc = LoadEmbeddedBill(form.BillName, form.BillBytes);
    const TBidFigures figures = PriceBill(*doc, form);
    const std::vector<std::uint8_t> x84 = WriteX84(*doc, figures);
    result.PricedPositions = figures.PricedPositions;
    result.WithoutPrice = figures.WithoutPrice;

    RefuseTyped(result.X84File);
    RefuseTyped(result.PdfFile);
    // The printed bid: a bid phase, the bidder on the cover.
    doc->DP = u"84";
    std::vector<std::u16string> bidder;
    if (!figures.Bidder.empty()) bidder.push_back(figures.Bidder);
    bidder.insert(bidder.end(), figures.AddressLines.begin(), figures.AddressLines.end());
    if (!bidder.empty()) doc->BieterAdresse = bidder;
    platform::ReplaceFile(result.X84File, x84);
    ExportReport(*doc, result.PdfFile, form.BillName, false);
    return result;
}

std::u16string PriceSummary(const TBidResult& result) {
    const std::u16string all = FromAscii(std::to_string(result.PricedPositions));
    if (result.WithoutPrice == 0) return u"alle " + all + u" Positionen mit Einheitspreis";
    return FromAscii(std::to_string(result.WithoutPrice)) + u" von " + all +
           u" Positionen ohne Einheitspreis";
}

} // namespace varnet
