#pragma once
// Numbers and units as the report shows them: decimal comma, thousands dot, independent of
// the machine's locale.

#include <string>
#include <string_view>

namespace varnet {

// value rounded to `decimals` places with a decimal comma and a dot every three digits,
// "-" for negatives ("#,##0.00" for 2 decimals). Throws varnet::Error for values whose
// digits would not all be exact (not finite, or more than 15 significant digits).
std::u16string FormatGrouped(double value, int decimals);

// "m2" and "m3" in any ASCII case as m² and m³; any other unit unchanged.
std::u16string NormUnit(std::u16string_view me);

} // namespace varnet
