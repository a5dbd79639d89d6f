#include "report/export_report.h"

#include "report/report.h"

namespace varnet {

void ExportReport(const TGaebDoc& aDoc, std::u16string_view aFileName, std::u16string_view aSource,
                  bool aFormular) {
    TReport report(aDoc, aSource, aFormular);
    report.Execute(aFileName);
}

} // namespace varnet
