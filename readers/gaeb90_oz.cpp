/*
 * Cuts the fixed-width OZ field into level, position and index segments and turns them into
 * display text or lookup keys. The header's mask is parsed first into runs of equal characters,
 * each a start and a width, and those runs then slice the OZ fields. With mask "1122PPPPI" the
 * field " 1 2  10A" gives levels "01" and "02", position "0010" and index "A", shown as
 * "01.02.0010A" and keyed as "1.2|10|A". Without a usable mask the field is split at blanks.
 */
#include "readers/gaeb90_oz.h"

#include "model/text_util.h"

#include <algorithm>

namespace varnet {

namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool AllDigits(std::u16string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
}

// Tolerates a field shorter than the mask. A blank segment stays empty rather than being filled
// with zeros, and a segment with letters is not padded.
std::u16string Segment(std::u16string_view field, const TGaeb90MaskRun& run) {
    if (run.Start >= field.size()) return {};
    std::u16string piece(Trim(field.substr(run.Start, run.Width)));
    if (AllDigits(piece) && piece.size() < run.Width)
        piece.insert(0, run.Width - piece.size(), u'0');
    return piece;
}

// " 1", "01" and "1" are the same segment; "00" is "0".
std::u16string SegmentKey(std::u16string_view s) {
    s = Trim(s);
    if (!AllDigits(s)) return AsciiUpper(s);
    const auto first = s.find_first_not_of(u'0');
    return first == std::u16string_view::npos ? std::u16string(u"0")
                                              : std::u16string(s.substr(first));
}

} // namespace

TGaeb90OzMask ParseGaeb90OzMask(std::u16string_view mask) {
    TGaeb90OzMask result;
    const std::size_t n = std::min(mask.size(), kGaeb90OzWidth);
    std::size_t i = 0;
    while (i < n) {
        const char16_t c = AsciiUpper(mask[i]);
        std::size_t j = i + 1;
        while (j < n && AsciiUpper(mask[j]) == c)
            ++j;
        const TGaeb90MaskRun run{i, j - i};
        if (c == u'P') {
            // The first run of "P" wins; a later one is ignored, as with "I".
            if (!result.HasPosition) result.Position = run;
            result.HasPosition = true;
        } else if (c == u'I') {
            if (!result.HasIndex) result.Index = run;
            result.HasIndex = true;
        } else if (c == u'0' || c == u' ') {
            // unused columns
        } else {
            if (!IsDigit(c)) result.UnknownLetters = true;
            result.Levels.push_back(run);
        }
        i = j;
    }
    return result;
}

// Stops at the first gap: levels "01", "", "03" have depth 1, though Display() shows "01.03".
std::size_t TGaeb90Oz::Depth() const {
    std::size_t d = 0;
    while (d < Levels.size() && !Levels[d].empty())
        ++d;
    return d;
}

std::u16string TGaeb90Oz::Display() const {
    std::u16string r;
    for (const auto& l : Levels) {
        if (l.empty()) continue;
        if (!r.empty()) r += u'.';
        r += l;
    }
    if (!Position.empty()) {
        if (!r.empty()) r += u'.';
        r += Position;
    }
    r += Index;
    return r;
}

std::u16string TGaeb90Oz::AreaKey(std::size_t depth) const {
    std::u16string key;
    for (std::size_t i = 0; i < depth && i < Levels.size(); ++i) {
        if (i > 0) key += u'.';
        key += SegmentKey(Levels[i]);
    }
    return key;
}

// The bars keep position "1" with index "0" apart from position "10" without one.
std::u16string TGaeb90Oz::PositionKey() const {
    std::u16string key = AreaKey(Levels.size());
    key += u'|';
    key += SegmentKey(Position);
    key += u'|';
    key += AsciiUpper(Trim(Index));
    return key;
}

bool TGaeb90Oz::Blank() const {
    return Display().empty();
}

TGaeb90Oz SplitGaeb90Oz(const TGaeb90OzMask& mask, std::u16string_view field, bool isArea) {
    TGaeb90Oz oz;
    // A mask with only an index run also counts as empty.
    if (!mask.Empty()) {
        for (const auto& run : mask.Levels)
            oz.Levels.push_back(Segment(field, run));
        if (!isArea && mask.HasPosition) oz.Position = Segment(field, mask.Position);
        if (!isArea && mask.HasIndex && mask.Index.Start < field.size())
            oz.Index = Trim(field.substr(mask.Index.Start, mask.Index.Width));
        return oz;
    }
    std::vector<std::u16string> pieces;
    std::size_t i = 0;
    while (i < field.size()) {
        while (i < field.size() && field[i] == u' ')
            ++i;
        const std::size_t start = i;
        while (i < field.size() && field[i] != u' ')
            ++i;
        if (i > start) pieces.emplace_back(field.substr(start, i - start));
    }
    // "01 02 10" gives levels 01 and 02 and position 10; for an area all three are levels.
    if (!isArea && !pieces.empty()) {
        oz.Position = std::move(pieces.back());
        pieces.pop_back();
    }
    oz.Levels = std::move(pieces);
    return oz;
}

} // namespace varnet
