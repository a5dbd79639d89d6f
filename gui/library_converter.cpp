#include "gui/library_converter.h"

#include "readers/load_document.h"
#include "report/export_report.h"

namespace varnet {

std::unique_ptr<TGaebDoc> TLibraryConverter::Load(std::u16string_view fileName) {
    return LoadDocument(fileName);
}

void TLibraryConverter::Export(const TGaebDoc& doc, std::u16string_view target,
                               std::u16string_view source, bool formular) {
    ExportReport(doc, target, source, formular);
}

} // namespace varnet
