#include "report/export_report.h"

#include "report/report.h"

namespace varnet {

void ExportReport(const TGaebDoc& aDoc, std::u16string_view aFileName, std::u16string_view aSource,
                  bool aFormular, std::vector<std::uint8_t> aSourceBytes) {
    TReport report(aDoc, aSource, aFormular);
    report.EmbedSource(aSourceBytes);
    // The form holds the bill compressed from here on: the bytes need not wait for the pages.
    std::vector<std::uint8_t>().swap(aSourceBytes);
    report.Execute(aFileName);
}

} // namespace varnet
