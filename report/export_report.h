#pragma once
// The one report entry of both front ends: lays the document out and saves it as a PDF.

#include "model/gaeb_doc.h"

#include <string_view>

namespace varnet {

// aSource is the source file's name without its folder; aFormular asks for the fillable
// form (granted only for bills without prices). Errors of the PDF writer pass on.
void ExportReport(const TGaebDoc& aDoc, std::u16string_view aFileName, std::u16string_view aSource,
                  bool aFormular);

} // namespace varnet
