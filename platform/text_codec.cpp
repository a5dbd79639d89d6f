/*
 * Converts between UTF-8 and UTF-16, putting U+FFFD in place of malformed input instead of
 * failing. Both directions copy runs of ASCII in one piece and handle everything else one code
 * point at a time. Calls share no state.
 */
#include "platform/text_codec.h"

#include <cstddef>

namespace varnet::platform {

namespace {
constexpr char16_t kReplacement = 0xFFFD;

// The caller has already ruled out surrogates and values above 0x10FFFF. For U+1F600 the remainder
// is 0xF600, which gives the pair 0xD83D 0xDE00.
void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}
} // namespace

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    AppendUtf8AsUtf16(s, out);
    return out;
}

void AppendUtf8AsUtf16(std::string_view s, std::u16string& out) {
    // Enough for the whole input, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(out.size() + s.size());
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            // Most text of a bill is ASCII: a run of it is widened in one piece.
            std::size_t end = i + 1;
            while (end < n && static_cast<unsigned char>(s[end]) < 0x80)
                ++end;
            out.append(s.begin() + static_cast<std::ptrdiff_t>(i),
                       s.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        // The smallest code point that needs len bytes; 0xC0 0x80 decodes to 0, below 0x80, and is
        // refused as overlong.
        char32_t min = 0;
        if ((b0 & 0xE0) == 0xC0) {
            len = 2, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4, cp = b0 & 0x07, min = 0x10000;
        } else {
            // A continuation byte without a lead, or 0xF8 and above: each such byte gets its own
            // replacement.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        int got = 1;
        while (got < len && i + got < n &&
               (static_cast<unsigned char>(s[i + got]) & 0xC0) == 0x80) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + got]) & 0x3F);
            ++got;
        }
        if (got < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // In E2 82 41, got stops at 2: one U+FFFD is written and 0x41 is then read as "A".
            i += got; // skip the lead byte and the continuation bytes it claimed
            continue;
        }
        AppendCodePoint(out, cp);
        i += len;
    }
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] < 0x80) {
            std::size_t end = i + 1;
            while (end < s.size() && s[end] < 0x80)
                ++end;
            out.append(s.begin() + static_cast<std::ptrdiff_t>(i),
                       s.begin() + static_cast<std::ptrdiff_t>(end));
            // The loop's own ++i then moves on to end.
            i = end - 1;
            continue;
        }
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // Only this unit is consumed; whatever follows an unpaired high surrogate is decoded
            // by itself.
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace varnet::platform
