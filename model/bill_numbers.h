#pragma once
// The range of a bill's quantities, prices and totals. No GAEB field holds more than 12 digits
// before the decimal point; up to there a double keeps every cent exact, beyond it digits are
// invented. Both readers read amounts through this file and every loaded bill is checked
// here, so a bill is either shown to the cent or refused.

#include "model/gaeb_doc.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnet {

// Amounts must stay below this in absolute value: 12 digits before the decimal point.
inline constexpr double kBillAmountLimit = 1e12;

enum class TDecimalMark : std::uint8_t { dmComma, dmPoint };
using enum TDecimalMark;

// Reads a quantity, price or total as written in the file: false (value 0) when the text is
// empty or not a number; a text that is no number is noted in the position's UnreadAmounts.
// Throws varnet::Error naming the position, the field and the text when the text is a number
// out of range, infinite or "not a number".
bool ReadBillAmount(std::u16string_view text, TDecimalMark mark, std::u16string_view field,
                    TGaebItem& position, double& value);

// Notes a figure the file gives as no number in `unread`: "Menge „1,5“", the figure's name and
// its text as written, a long text cut short. An empty text is no figure and is not noted.
void NoteUnreadAmount(std::vector<std::u16string>& unread, std::u16string_view field,
                      std::u16string_view text);
// The sentence that says such a figure is left out.
std::u16string UnreadAmountNote(std::u16string_view amount);
// Adds the bill's own figures that are no number (its totals and VAT) to what the reader
// passed over, named as the bill's.
void NoteUnreadBillAmounts(TGaebDoc& doc, const std::vector<std::u16string>& unread);

// Everything the file holds that the print does not show as written, one sentence each: what
// the reader passed over, then the positions' amounts that are no number, in bill order.
std::vector<std::u16string> ReadingNotes(const TGaebDoc& doc);

// Throws varnet::Error when a position total (quantity times unit price), an area sum or
// the bill's total is out of range, naming the position or area and the value.
void CheckBillTotals(const TGaebDoc& doc);

// A value of `decimals` places that prints with every digit exact: finite and at most 15
// significant digits.
bool IsExactlyPrintable(double value, int decimals);

} // namespace varnet
