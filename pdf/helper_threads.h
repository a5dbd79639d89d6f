#pragma once
// How many threads a conversion may start beside its own.

namespace varnet {

// The threads a conversion may start beside its own when nobody says otherwise: one less than
// the machine's cores (at most seven).
unsigned MachineHelperThreads();

} // namespace varnet
