#include "report/export_report.h"

#include "report/report.h"

namespace varnet {

void ExportReport(const TGaebDoc& aDoc, std::u16string_view aFileName, std::u16string_view aSource,
                  bool aFormular, std::span<const std::uint8_t> aSourceBytes) {
    TReport report(aDoc, aSource, aFormular);
    report.EmbedSource(aSourceBytes);
    report.Execute(aFileName);
}

} // namespace varnet
