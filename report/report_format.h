#pragma once
// Units as the report shows them; numbers come from model/number_format.h.

#include "model/number_format.h"

#include <string>
#include <string_view>

namespace varnet {

// "m2" and "m3" in any ASCII case as m² and m³; any other unit unchanged.
std::u16string NormUnit(std::u16string_view me);

} // namespace varnet
