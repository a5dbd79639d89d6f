#pragma once
// Small rules both readers apply to texts, so that a GAEB 2000 file and its XML twin print
// alike.

#include <string>
#include <string_view>

namespace varnet {

// What a bidder's empty text complement shows: a line to write in.
std::u16string_view ComplementBlank();
// "0001" and "1" name the same sub-description or performance description; "0" stays "0".
std::u16string WithoutLeadingZeros(std::u16string_view s);
// Some programs write the zero date of their platform for a date they do not have.
bool IsPlaceholderDate(std::u16string_view s);
// A time of day as "hh:mm", seconds dropped; midnight is what programs write for no time at
// all and gives an empty text.
std::u16string ClockTime(std::u16string_view s);

} // namespace varnet
