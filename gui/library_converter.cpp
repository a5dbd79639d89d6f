/*
 * Forwards the window's load, export and bid requests to the library's free functions. Load leaves
 * the file's bytes in FLoadedBytes and Export hands them on, so a document must be exported before
 * another one is loaded; the bid methods work from file names alone.
 */
#include "gui/library_converter.h"

#include "pdf/helper_threads.h"
#include "platform/file_io.h"
#include "readers/load_document.h"
#include "report/export_report.h"

#ifdef VARNET_WITH_BID
#include "bid/filled_form.h"
#include "bid/make_bid.h"
#include "bid/print_with_tender.h"
#endif

namespace varnet {

std::unique_ptr<TGaebDoc> TLibraryConverter::Load(std::u16string_view fileName) {
    // Cleared first, so that a read or parse that throws leaves no bytes of the previous bill
    // behind.
    FLoadedBytes.clear();
    // One read: the same bytes make the bill and go into the form.
    std::vector<std::uint8_t> bytes = platform::ReadFileDenyWriters(fileName);
    // The window converts one file at a time: the machine's other cores may help.
    auto doc = LoadDocumentFromBytes(bytes, fileName, MachineHelperThreads());
    // Moved only after parsing, which still needs the local buffer.
    FLoadedBytes = std::move(bytes);
    return doc;
}

void TLibraryConverter::Export(const TGaebDoc& doc, std::u16string_view target,
                               std::u16string_view source, bool formular) {
    ExportReport(doc, target, source, formular, FLoadedBytes);
}

#ifdef VARNET_WITH_BID
TBidFiles TLibraryConverter::MakeBid(std::u16string_view formFile) {
    // The varnet:: qualifier reaches the free function; the bare name would find this member
    // instead.
    const TBidResult result = varnet::MakeBid(formFile);
    return {result.X84File, result.P84File, result.PdfFile, PriceSummary(result)};
}

std::u16string TLibraryConverter::PrintWithTender(std::u16string_view bidFile,
                                                  std::u16string_view tenderFile,
                                                  std::u16string_view target) {
    return MatchSummary(varnet::PrintWithTender(bidFile, tenderFile, target));
}

bool TLibraryConverter::HoldsTypedValues(std::u16string_view pdfFile) {
    return varnet::HoldsTypedValues(pdfFile);
}
#endif

} // namespace varnet
