#pragma once
// Small text helpers shared by readers, report and front ends.

#include "platform/ascii_case.h"

#include <string>
#include <string_view>

namespace varnet {

// Removes characters of codes 0 to 32 at both ends, nothing else.
std::u16string_view Trim(std::u16string_view s);
std::u16string_view TrimLeft(std::u16string_view s);

// Names in input data are compared ignoring the case of ASCII letters only.
using platform::AsciiUpper;
std::u16string AsciiUpper(std::u16string_view s);
bool SameTextAscii(std::u16string_view a, std::u16string_view b);
bool StartsWithAscii(std::u16string_view s, std::u16string_view prefix);
// Position of needle in s ignoring ASCII case, or npos.
std::size_t FindAscii(std::u16string_view s, std::u16string_view needle);

// Text as UTF-8, for messages and console output, and back.
std::string ToUtf8(std::u16string_view s);
std::u16string FromUtf8(std::string_view s);
// An ASCII literal as text (for building texts from narrow strings such as numbers).
std::u16string FromAscii(std::string_view s);

} // namespace varnet
