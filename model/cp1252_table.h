#pragma once
// Windows-1252 assignments of the bytes 0x80 to 0x9F, as the code page defines them
// (Microsoft's published mapping table for code page 1252). The five bytes the code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the code point of the same value.

#include <array>

namespace varnet {

inline constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// True for the five table entries that are not real Windows-1252 assignments.
inline constexpr bool IsCp1252Unassigned(unsigned index) {
    return index == 0x01 || index == 0x0D || index == 0x0F || index == 0x10 || index == 0x1D;
}

} // namespace varnet
