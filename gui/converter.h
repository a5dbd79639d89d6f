#pragma once
// The window's one road into the library: load a bill, write its report. The program wires
// it to LoadDocument and ExportReport; tests put their own converter in its place.

#include "model/gaeb_doc.h"

#include <memory>
#include <string_view>

namespace varnet {

class TConverter {
  public:
    virtual ~TConverter() = default;
    // Throws with a German message when the file cannot be read or is not supported.
    virtual std::unique_ptr<TGaebDoc> Load(std::u16string_view fileName) = 0;
    // Throws platform::FileCreateError when the target cannot be created at all.
    virtual void Export(const TGaebDoc& doc, std::u16string_view target, std::u16string_view source,
                        bool formular) = 0;
};

} // namespace varnet
