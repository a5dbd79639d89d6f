#pragma once
// Case folding of ASCII letters only. Every other code unit stays as it is, so UTF-8 and UTF-16
// text keep their other characters intact, and no locale takes part: names in input data and
// file name patterns compare the same on every machine.

#include <concepts>

namespace varnet::platform {

template <std::integral Char> constexpr Char AsciiUpper(Char c) {
    return (c >= Char('a') && c <= Char('z')) ? Char(c - ('a' - 'A')) : c;
}

template <std::integral Char> constexpr Char AsciiLower(Char c) {
    return (c >= Char('A') && c <= Char('Z')) ? Char(c + ('a' - 'A')) : c;
}

} // namespace varnet::platform
