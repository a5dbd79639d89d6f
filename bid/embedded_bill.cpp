#include "bid/embedded_bill.h"

#include "platform/file_io.h"
#include "readers/load_document.h"

#include <string>

namespace varnet {

std::unique_ptr<TGaebDoc> LoadEmbeddedBill(std::u16string_view name,
                                           std::span<const std::uint8_t> bytes) {
    // Only the name itself: it names the bill in messages and may give a GAEB 90 bill its
    // phase, as it did beside the form.
    std::u16string fileName = platform::FromPath(platform::ToPath(name).filename());
    if (fileName.empty()) fileName = u"Leistungsverzeichnis";
    return LoadDocumentFromBytes(bytes, fileName);
}

} // namespace varnet
