#pragma once
// The bill a form carries, loaded by the same loader as any bill on disk.

#include "model/gaeb_doc.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace varnet {

// Loads the bytes as the file they were read from; name is the bill's file name as the form
// carries it. Errors of the loader pass on.
std::unique_ptr<TGaebDoc> LoadEmbeddedBill(std::u16string_view name,
                                           std::span<const std::uint8_t> bytes);

} // namespace varnet
