/*
 * Reads the system clock and splits it into local calendar fields.
 */
#include "platform/clock.h"

namespace varnet::platform {

std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_s(&tm, &now);
    return tm;
}

} // namespace varnet::platform
