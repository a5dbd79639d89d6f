#pragma once
// Compressing many buffers at once on the machine's cores.

#include <cstdint>
#include <span>
#include <vector>

namespace varnet {

// The threads a conversion may start beside its own when nobody says otherwise: one less than
// the machine's cores (at most seven).
unsigned MachineHelperThreads();

// One zlib stream per buffer, the i-th for the i-th buffer, the same bytes a single thread
// makes, on the calling thread and at most helperThreads more. Small batches stay on the
// calling thread, where a helper would cost more than it saves. Throws what compressing throws
// (varnet::Error, std::bad_alloc).
std::vector<std::vector<std::uint8_t>>
ZCompressEach(std::span<const std::span<const std::uint8_t>> buffers,
              unsigned helperThreads = MachineHelperThreads());

} // namespace varnet
