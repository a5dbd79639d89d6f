#include "bid/make_bid.h"

#include "bid/bid_prices.h"
#include "bid/embedded_bill.h"
#include "bid/filled_form.h"
#include "bid/p84_writer.h"
#include "bid/x84_writer.h"
#include "model/errors.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "platform/file_targets.h"
#include "report/export_report.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace varnet {

namespace {

std::u16string NameOf(std::u16string_view file) {
    return platform::FromPath(platform::ToPath(file).filename());
}

// A target holding typed values, or one that is no ordinary file (a folder, a device), is
// refused before anything is written: renaming over it would lose the typed prices or fail
// when other files of the bid are already in place.
void RefuseTarget(std::u16string_view target) {
    if (HoldsTypedValues(target))
        throw Error(u"Die Datei \u201E" + NameOf(target) +
                    u"\u201C enth\u00E4lt eingetragene Preise und wird nicht ersetzt.");
    std::error_code error;
    const auto status = std::filesystem::status(platform::ToPath(target), error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw Error(FromUtf8(platform::NotARegularFileMessage(ToUtf8(target))));
}

// The bid's files are written under temporary names beside their targets and renamed over
// them only when every one is complete, so that a failure leaves the bid of an earlier run
// as it was and no half of a new one.
class TStagedFiles {
  public:
    TStagedFiles() = default;
    TStagedFiles(const TStagedFiles&) = delete;
    TStagedFiles& operator=(const TStagedFiles&) = delete;
    ~TStagedFiles() {
        for (const auto& [temp, target] : FFiles) {
            std::error_code ignored;
            std::filesystem::remove(platform::ToPath(temp), ignored);
        }
    }

    // The temporary name to write target's content to; removed again unless committed.
    std::u16string Stage(const std::u16string& target) {
        FFiles.emplace_back(target + u".varnet-tmp", target);
        return FFiles.back().first;
    }

    void Commit() {
        while (!FFiles.empty()) {
            const auto& [temp, target] = FFiles.front();
            std::error_code error;
            std::filesystem::rename(platform::ToPath(temp), platform::ToPath(target), error);
            if (error)
                throw Error(u"Die Datei \u201E" + NameOf(target) +
                            u"\u201C kann nicht ersetzt werden: " + FromUtf8(error.message()));
            FFiles.erase(FFiles.begin());
        }
    }

  private:
    std::vector<std::pair<std::u16string, std::u16string>> FFiles; // temporary, target
};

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
    // A GAEB 2000 tender gets its bid in its own format too.
    std::vector<std::uint8_t> p84;
    if (doc->FileFormat == gfP2000) {
        p84 = WriteP84(*doc, figures);
        std::filesystem::path path = platform::ToPath(formFile);
        path.replace_extension(".P84");
        result.P84File = platform::FromPath(path);
    }
    result.PricedPositions = figures.PricedPositions;
    result.WithoutPrice = figures.WithoutPrice;

    RefuseTarget(result.X84File);
    if (!result.P84File.empty()) RefuseTarget(result.P84File);
    RefuseTarget(result.PdfFile);
    // The printed bid: a bid phase, the bidder on the cover.
    doc->DP = u"84";
    std::vector<std::u16string> bidder;
    if (!figures.Bidder.empty()) bidder.push_back(figures.Bidder);
    bidder.insert(bidder.end(), figures.AddressLines.begin(), figures.AddressLines.end());
    if (!bidder.empty()) doc->BieterAdresse = bidder;
    WriteAnswersIntoTexts(doc->Items);
    TStagedFiles staged;
    platform::ReplaceFile(staged.Stage(result.X84File), x84);
    if (!result.P84File.empty()) platform::ReplaceFile(staged.Stage(result.P84File), p84);
    ExportReport(*doc, staged.Stage(result.PdfFile), form.BillName, false);
    staged.Commit();
    return result;
}

std::u16string PriceSummary(const TBidResult& result) {
    const std::u16string all = FromAscii(std::to_string(result.PricedPositions));
    if (result.WithoutPrice == 0) return u"alle " + all + u" Positionen mit Einheitspreis";
    return FromAscii(std::to_string(result.WithoutPrice)) + u" von " + all +
           u" Positionen ohne Einheitspreis";
}

} // namespace varnet
