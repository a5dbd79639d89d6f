#pragma once
// Turns the record tree of a GAEB 2000 file (P81-P86) into a bill of quantities.

#include "model/gaeb_doc.h"

#include <memory>
#include <string_view>

namespace varnet {

// Reads the whole file (other writers denied), decodes and parses it and builds the
// document, which owns the record tree. File errors pass through as platform::FileError;
// content never raises.
std::unique_ptr<TGaebDoc> LoadP2000File(std::u16string_view fileName);

} // namespace varnet
