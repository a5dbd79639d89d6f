#pragma once
// The ordinal number (OZ) of GAEB 90 records: the 9-column field of records 11, 21, 23, 28,
// 31 and 32, cut into its segments by the mask of record 00.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

inline constexpr std::size_t kGaeb90OzWidth = 9;

struct TGaeb90MaskRun {
    std::size_t Start = 0; // 0-based inside the OZ field
    std::size_t Width = 0;
};

// Mask characters: digits (and any other letter) are area levels in order of appearance,
// "P" the position number, "I" the index, "0" and blanks unused columns.
struct TGaeb90OzMask {
    std::vector<TGaeb90MaskRun> Levels;
    TGaeb90MaskRun Position;
    TGaeb90MaskRun Index;
    bool HasPosition = false;
    bool HasIndex = false;
    bool UnknownLetters = false; // letters other than digits, P, I and 0 were taken as levels

    bool Empty() const { return Levels.empty() && !HasPosition; }
};

TGaeb90OzMask ParseGaeb90OzMask(std::u16string_view mask);

// One OZ cut into segments. Blank level segments are empty; digit segments are shown
// zero-padded to their width, as the other readers show them.
struct TGaeb90Oz {
    std::vector<std::u16string> Levels;
    std::u16string Position;
    std::u16string Index;

    // Number of leading filled level segments: an area's depth, a position's parent depth.
    std::size_t Depth() const;
    // "01.02.0010A": filled levels and the position joined with ".", the index appended.
    std::u16string Display() const;
    // For matching areas, positions and references: segments without blanks and leading
    // zeros, so that " 1" and "01" meet.
    std::u16string AreaKey(std::size_t depth) const;
    std::u16string PositionKey() const;
    bool Blank() const;
};

// Without a mask the field is split at blanks: the last piece is the position number for
// positions; all pieces are levels for areas.
TGaeb90Oz SplitGaeb90Oz(const TGaeb90OzMask& mask, std::u16string_view field, bool isArea);

} // namespace varnet
