#pragma once
// Amounts and quantities as German readers expect them: decimal comma, thousands dot,
// independent of the machine's locale. The report and the window share it.

#include <string>

namespace varnet {

// value rounded to `decimals` places with a decimal comma and a dot every three digits,
// "-" for negatives ("#,##0.00" for 2 decimals). Throws varnet::Error for values whose
// digits would not all be exact (not finite, or more than 15 significant digits).
std::u16string FormatGrouped(double value, int decimals);

} // namespace varnet
