#include "report/export_report.h"

#include "report/report.h"

namespace varnet {

void ExportReport(const TGaebDoc& aDoc, std::u16string_view aFileName, std::u16string_view aSource,
                  bool aFormular, std::vector<std::uint8_t> aSourceBytes, unsigned aHelperThreads) {
    TReport report(aDoc, aSource, aFormular);
    report.SetHelperThreads(aHelperThreads);
    // The report frees the bytes once it holds them compressed.
    report.EmbedSource(std::move(aSourceBytes));
    report.Execute(aFileName);
}

} // namespace varnet
