#pragma once
// GAEB 90 files (D81-D86) into a bill of quantities: records, then the file's own bill
// (TGaeb90Bill, kept as the document's source tree), then the document.

#include "model/gaeb_doc.h"
#include "readers/gaeb90_bill.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace varnet {

// Fills a new document from the bill the way the other readers fill theirs. The document
// does not own the bill; LoadGaeb90File hands it over.
std::unique_ptr<TGaebDoc> BuildGaeb90Document(const TGaeb90Bill& bill);

// Reads the whole file (other writers denied). File errors pass through as
// platform::FileError; a file without any position or area is refused with a varnet::Error
// naming the first line that could not be read. Everything else is read as far as it goes.
std::unique_ptr<TGaebDoc> LoadGaeb90File(std::u16string_view fileName);
// The same for bytes already read; fileName gives the phase when record 00 lacks it.
std::unique_ptr<TGaebDoc> ReadGaeb90Bytes(std::span<const std::uint8_t> bytes,
                                          std::u16string_view fileName);

} // namespace varnet
