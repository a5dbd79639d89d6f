#pragma once
// The one report entry of both front ends: lays the document out and saves it as a PDF.

#include "model/gaeb_doc.h"
#include "pdf/helper_threads.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace varnet {

// aSource is the source file's name without its folder; aFormular asks for the fillable
// form (granted only for bills without prices). A fillable form carries aSourceBytes, the
// source file's content, so that the filled form alone is enough to build the bid (handed over,
// so that a large bill is freed as soon as it is compressed). aHelperThreads is how many
// threads the export may start beside the calling one. Errors of the PDF writer pass on.
void ExportReport(const TGaebDoc& aDoc, std::u16string_view aFileName, std::u16string_view aSource,
                  bool aFormular, std::vector<std::uint8_t> aSourceBytes = {},
                  unsigned aHelperThreads = MachineHelperThreads());

} // namespace varnet
