#pragma once
// The real converter: LoadDocument and ExportReport of the library.

#include "gui/converter.h"

#include <cstdint>
#include <vector>

namespace varnet {

class TLibraryConverter final : public TConverter {
  public:
    std::unique_ptr<TGaebDoc> Load(std::u16string_view fileName) override;
    void Export(const TGaebDoc& doc, std::u16string_view target, std::u16string_view source,
                bool formular) override;
#ifdef VARNET_WITH_BID
    TBidFiles MakeBid(std::u16string_view formFile) override;
    std::u16string PrintWithTender(std::u16string_view bidFile, std::u16string_view tenderFile,
                                   std::u16string_view target) override;
    bool HoldsTypedValues(std::u16string_view pdfFile) override;
#endif

  private:
    // The bytes of the bill loaded last, carried by the fillable form written from it.
    std::vector<std::uint8_t> FLoadedBytes;
};

} // namespace varnet
