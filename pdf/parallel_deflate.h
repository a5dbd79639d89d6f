#pragma once
// Compressing many buffers at once on the machine's cores.

#include <cstdint>
#include <span>
#include <vector>

namespace varnet {

// One zlib stream per buffer, the i-th for the i-th buffer, the same bytes a single thread
// makes. Small batches stay on the calling thread, where a helper would cost more than it
// saves. Throws what compressing throws (varnet::Error, std::bad_alloc).
std::vector<std::vector<std::uint8_t>>
ZCompressEach(std::span<const std::span<const std::uint8_t>> buffers);

} // namespace varnet
