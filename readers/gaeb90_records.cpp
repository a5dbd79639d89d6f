/*
 * Turns the raw bytes of a GAEB 90 file into uniform 80-column records. The character set is
 * guessed first, then the whole text is decoded and only after that cut into lines, because
 * columns count characters and a UTF-8 umlaut takes two bytes. The last running number is carried
 * from line to line, so that a number that slid out of its columns can be told from text. Overlong
 * lines are noted in a problem list beside the records.
 */
#include "readers/gaeb90_records.h"

#include "model/code_page.h"
#include "model/text_util.h"

#include <algorithm>
#include <string>

namespace varnet {

namespace {

constexpr std::size_t kRunningNumberWidth = 6;
constexpr char16_t kCtrlZ = 0x1A;

// Length of the UTF-8 sequence starting at i, or 0 when it is not a valid one.
std::size_t Utf8SequenceLength(std::span<const std::uint8_t> b, std::size_t i) {
    // Lead bytes from 0x80 to 0xC1 are continuation bytes or would spell ASCII in two bytes, and
    // those above 0xF4 lie beyond U+10FFFF. An ASCII byte gives 0 as well, so the caller has to
    // step over it first.
    const std::uint8_t c = b[i];
    std::size_t n = 0;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else
        return 0;
    if (i + n > b.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b[i + k] & 0xC0) != 0x80) return 0;
    return n;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Some writers strip trailing blanks but keep the running number right behind the text.
// It is taken off only when it is exactly the number this line should carry, so that text
// ending in digits stays text.
void DropShiftedRunningNumber(std::u16string& line, int expected) {
    // At least eight characters are needed so that the two type columns survive the cut. With 12
    // expected, "25Text000012" becomes "25Text"; the caller then finds columns 75 to 80 blank and
    // counts on to 12 by itself.
    if (line.size() >= kGaeb90RecordWidth || line.size() < 2 + kRunningNumberWidth) return;
    const std::u16string_view tail = std::u16string_view(line).substr(line.size() - 6);
    if (!std::all_of(tail.begin(), tail.end(), IsDigit)) return;
    int value = 0;
    for (char16_t c : tail)
        value = value * 10 + (c - u'0');
    if (value == expected) line.erase(line.size() - kRunningNumberWidth);
}

} // namespace

std::u16string Gaeb90LineMessage(int line, std::u16string_view what) {
    return u"Zeile " + FromAscii(std::to_string(line)) + u": " + std::u16string(what);
}

// The view points into Text and lives no longer than it. A range that runs past the end is
// shortened, one that starts outside gives an empty view.
std::u16string_view TGaeb90Record::Cols(std::size_t first, std::size_t last) const {
    if (first < 1 || last < first || first > Text.size()) return {};
    return std::u16string_view(Text).substr(first - 1, last - first + 1);
}

char16_t TGaeb90Record::Col(std::size_t column) const {
    return column >= 1 && column <= Text.size() ? Text[column - 1] : u' ';
}

std::u16string TGaeb90Record::Type() const {
    return AsciiUpper(Cols(1, 2));
}

TGaeb90CharSet DetectGaeb90CharSet(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return csUtf8;
    // Valid multi-byte sequences and not one invalid byte mean UTF-8.
    bool sawSequence = false;
    bool utf8Valid = true;
    // Bytes behind Ctrl-Z have no say, since the split stops there too.
    for (std::size_t i = 0; i < bytes.size() && utf8Valid && bytes[i] != kCtrlZ; ++i) {
        if (bytes[i] < 0x80) continue;
        const std::size_t n = Utf8SequenceLength(bytes, i);
        if (n == 0) utf8Valid = false;
        sawSequence = true;
        i += n > 0 ? n - 1 : 0;
    }
    // Pure ASCII is valid but proves nothing; it falls through to the count, scores 0 to 0 and
    // ends as code page 850.
    if (utf8Valid && sawSequence) return csUtf8;

    // Otherwise the typical German letters of each code page are counted.
    int cp850Score = 0;
    int cp1252Score = 0;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != kCtrlZ; ++i) {
        // Umlauts and ß that speak clearly for one page weigh 2, the doubtful bytes 0xE1 and 0xFC
        // weigh 1. One 0xE4 beside one 0xE1 gives 2 to 1 for Windows-1252; a tie goes to code page
        // 850.
        switch (bytes[i]) {
        case 0x81:
        case 0x8D:
        case 0x8F:
        case 0x90:
        case 0x9D:
            return csCp850; // unassigned in Windows-1252
        case 0x84:
        case 0x94:
        case 0x8E:
        case 0x99:
        case 0x9A:
            cp850Score += 2;
            break;
        case 0xE1: // ß in code page 850, á in Windows-1252
            cp850Score += 1;
            break;
        case 0xE4:
        case 0xF6:
        case 0xC4:
        case 0xD6:
        case 0xDC:
        case 0xDF:
            cp1252Score += 2;
            break;
        case 0xFC: // ³ in code page 850, ü in Windows-1252
            cp1252Score += 1;
            break;
        default:
            break;
        }
    }
    return cp1252Score > cp850Score ? csWindows1252 : csCp850;
}

std::u16string DecodeGaeb90Bytes(std::span<const std::uint8_t> bytes, TGaeb90CharSet charSet) {
    switch (charSet) {
    case csUtf8: {
        std::size_t skip = 0;
        if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) skip = 3;
        return FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()) + skip,
                                         bytes.size() - skip));
    }
    case csWindows1252:
        return Cp1252ToString(bytes);
    case csCp850:
        break;
    }
    std::u16string text = DecodeCodePage(bytes, 850);
    // Code page 858 puts the euro sign where 850 has the dotless i, which German bills
    // never use.
    std::replace(text.begin(), text.end(), char16_t(0x0131), char16_t(0x20AC));
    return text;
}

TGaeb90Lines SplitGaeb90Records(std::span<const std::uint8_t> bytes) {
    TGaeb90Lines result;
    result.CharSet = DetectGaeb90CharSet(bytes);
    const std::u16string text = DecodeGaeb90Bytes(bytes, result.CharSet);
    const std::u16string_view all(text);

    int lineNo = 0;
    int lastRunningNumber = 0;
    bool reportedLong = false;
    std::size_t start = 0;
    bool atEnd = false;
    while (!atEnd && start <= all.size()) {
        std::size_t end = start;
        while (end < all.size() && all[end] != u'\r' && all[end] != u'\n' && all[end] != kCtrlZ)
            ++end;
        std::u16string line(all.substr(start, end - start));
        ++lineNo;
        if (end >= all.size() || all[end] == kCtrlZ) {
            atEnd = true;
        } else {
            start = end + 1;
            // CR LF is one line end; taken as two it would count an empty line in between and put
            // the line numbers in messages off.
            if (all[end] == u'\r' && start < all.size() && all[start] == u'\n') ++start;
        }
        // Blank lines have already raised lineNo, so messages name the physical line, but they
        // leave the running number alone.
        if (Trim(line).empty()) continue;

        DropShiftedRunningNumber(line, lastRunningNumber + 1);
        // The first overlong line is reported, later ones are cut without a further entry.
        if (line.size() > kGaeb90RecordWidth) {
            if (!reportedLong)
                result.Problems.push_back(
                    {lineNo, Gaeb90LineMessage(lineNo, u"länger als 80 Zeichen, der Rest der "
                                                       u"Zeile wird nicht gelesen")});
            reportedLong = true;
            line.resize(kGaeb90RecordWidth);
        }
        line.resize(kGaeb90RecordWidth, u' ');
        TGaeb90Record record{lineNo, std::move(line)};
        // The view looks into record, so it has to be used up before record is moved into the
        // list.
        const auto number = record.Cols(75, 80);
        if (std::all_of(number.begin(), number.end(), IsDigit)) {
            int value = 0;
            for (char16_t c : number)
                value = value * 10 + (c - u'0');
            lastRunningNumber = value;
        } else {
            // Without a readable number the line is taken to carry the next one, so a shifted
            // number on the following line can still be matched.
            ++lastRunningNumber;
        }
        result.Records.push_back(std::move(record));
    }
    return result;
}

} // namespace varnet
