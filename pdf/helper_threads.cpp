/*
 * Derives the number of helper threads from the machine's core count.
 */
#include "pdf/helper_threads.h"

#include <algorithm>
#include <thread>

namespace varnet {

unsigned MachineHelperThreads() {
    constexpr unsigned kMostThreads = 8;
    // An unknown core count is reported as 0; raising it to 1 keeps the unsigned subtraction from
    // wrapping.
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads) - 1;
}

} // namespace varnet
