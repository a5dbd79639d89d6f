#include "gui/library_converter.h"

#include "platform/file_io.h"
#include "readers/load_document.h"
#include "report/export_report.h"

namespace varnet {

std::unique_ptr<TGaebDoc> TLibraryConverter::Load(std::u16string_view fileName) {
    FLoadedBytes.clear();
    std::vector<std::uint8_t> bytes = platform::ReadFileDenyWriters(fileName);
    auto doc = LoadDocument(fileName);
    FLoadedBytes = std::move(bytes);
    return doc;
}

void TLibraryConverter::Export(const TGaebDoc& doc, std::u16string_view target,
                               std::u16string_view source, bool formular) {
    ExportReport(doc, target, source, formular, FLoadedBytes);
}

} // namespace varnet
