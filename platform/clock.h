#pragma once
// The local date and time, for the PDF's creation date and the report footer.

#include <ctime>

namespace varnet::platform {

std::tm LocalNow();

} // namespace varnet::platform
