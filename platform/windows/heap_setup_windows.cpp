#include "platform/heap_setup.h"

namespace varnet::platform {

// Large pages need a privilege users do not have; the heap stays as Windows sets it up.
void PrepareHeap(char** /*argv*/) {}

} // namespace varnet::platform
