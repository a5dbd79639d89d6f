/*
 * Turns a raw text value into rich paragraphs. The first visible characters decide the path: RTF
 * goes to its own parser, anything else has its character references decoded and is then cut at
 * line breaks. Decoding comes first, so a reference such as "&#10;" starts a new paragraph like a
 * real line feed.
 */
#include "readers/long_text.h"

#include "model/text_util.h"
#include "readers/rtf_parser.h"

#include <cstdint>
#include <optional>

namespace varnet {

namespace {

// Longest reference name looked at after "&".
constexpr std::size_t kMaxEntityNameLength = 10;

std::optional<std::uint32_t> ParseNumber(std::u16string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char16_t c : digits) {
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0) return std::nullopt;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
        // Testing after each digit also keeps the arithmetic from wrapping: 0x10FFFF times 16 plus
        // 15 still fits 32 bits.
        if (value > 0x10FFFF) return std::nullopt; // far beyond the 16-bit range anyway
    }
    return value;
}

std::optional<std::uint32_t> EntityValue(std::u16string_view name) {
    // Hexadecimal goes first, as "#x7B" would also pass the plain "#" test and then fail on the x.
    if (name.size() >= 2 && name[0] == u'#' && (name[1] == u'x' || name[1] == u'X'))
        return ParseNumber(name.substr(2), 16);
    if (!name.empty() && name[0] == u'#') return ParseNumber(name.substr(1), 10);
    struct Named {
        std::u16string_view Name;
        std::uint32_t Value;
    };
    static constexpr Named kNamed[] = {{u"amp", 38},  {u"lt", 60},   {u"gt", 62},
                                       {u"quot", 34}, {u"apos", 39}, {u"nbsp", 160}};
    for (const auto& n : kNamed)
        if (SameTextAscii(n.Name, name)) return n.Value;
    return std::nullopt;
}

} // namespace

TRichParas LongTextToParas(std::u16string_view s, TBidderComplements* complements) {
    std::size_t i = 0;
    while (i < s.size() && s[i] < 33)
        ++i;
    const std::u16string_view trimmed = s.substr(i);
    if (StartsWithAscii(trimmed, u"{\\rtf")) return RtfToParas(trimmed, complements);
    // Plain text is passed on with its leading blanks and line breaks, which were skipped just for
    // the RTF test.
    return PlainTextToParas(DecodeEntities(s));
}

TRichParas PlainTextToParas(std::u16string_view s) {
    TRichBuilder b;
    std::size_t start = 0;
    auto addLine = [&](std::u16string_view line) {
        std::size_t n = line.size();
        while (n > 0 && line[n - 1] < 33)
            --n;
        b.AddText(line.substr(0, n), TRunStyle{});
        b.EndPara();
    };
    if (s.empty()) return b.Build();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r' || s[i] == u'\n') {
            addLine(s.substr(start, i - start));
            if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    // What follows the last line break is a line even when empty: "a\r\nb" gives two lines, and
    // "a\r\n" hands a second, empty one to the builder.
    addLine(s.substr(start));
    return b.Build();
}

std::u16string DecodeEntities(std::u16string_view s) {
    if (s.find(u'&') == std::u16string_view::npos) return std::u16string(s);
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != u'&') {
            out.push_back(s[i++]);
            continue;
        }
        std::size_t j = i + 1;
        const std::size_t stop = std::min(s.size(), i + 1 + kMaxEntityNameLength);
        while (j < stop && s[j] != u';' && s[j] != u'&' && s[j] != u' ')
            ++j;
        if (j < s.size() && s[j] == u';') {
            const auto value = EntityValue(s.substr(i + 1, j - i - 1));
            // The result must fit one UTF-16 unit, so "&#128512;" stays as written.
            if (value && *value >= 1 && *value <= 65535) {
                out.push_back(static_cast<char16_t>(*value));
                i = j + 1;
                continue;
            }
        }
        // Just the ampersand is copied and the scan goes on right behind it, so in "&&amp;" the
        // second one is still decoded. Decoded characters are not looked at again: "&amp;lt;"
        // gives "&lt;".
        out.push_back(u'&');
        ++i;
    }
    return out;
}

} // namespace varnet
