/*
 * Trims, compares and searches UTF-16 text and converts it to and from narrow strings. Trim and
 * TrimLeft return views into the caller's text, which must outlive them. Comparison and search
 * fold each character through the one-character AsciiUpper, so no folded copy of a text is made.
 */
#include "model/text_util.h"

#include "platform/text_codec.h"

namespace varnet {

std::u16string_view TrimLeft(std::u16string_view s) {
    std::size_t b = 0;
    while (b < s.size() && s[b] <= 32)
        ++b;
    return s.substr(b);
}

std::u16string_view Trim(std::u16string_view s) {
    s = TrimLeft(s);
    std::size_t e = s.size();
    while (e > 0 && s[e - 1] <= 32)
        --e;
    return s.substr(0, e);
}

std::u16string AsciiUpper(std::u16string_view s) {
    std::u16string r(s);
    for (auto& c : r)
        c = AsciiUpper(c);
    return r;
}

bool SameTextAscii(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

bool StartsWithAscii(std::u16string_view s, std::u16string_view prefix) {
    return s.size() >= prefix.size() && SameTextAscii(s.substr(0, prefix.size()), prefix);
}

std::size_t FindAscii(std::u16string_view s, std::u16string_view needle) {
    // An empty needle is found at 0, even in an empty text.
    if (needle.empty()) return 0;
    if (needle.size() > s.size()) return std::u16string_view::npos;
    // Most places differ in the first letter already.
    const char16_t first = AsciiUpper(needle[0]);
    // The last place counts too: in 5 characters a needle of 2 is tried at 0 to 3.
    for (std::size_t i = 0; i + needle.size() <= s.size(); ++i)
        if (AsciiUpper(s[i]) == first && SameTextAscii(s.substr(i, needle.size()), needle))
            return i;
    return std::u16string_view::npos;
}

std::string ToUtf8(std::u16string_view s) {
    return platform::Utf16ToUtf8(s);
}
std::u16string FromUtf8(std::string_view s) {
    return platform::Utf8ToUtf16(s);
}

// Each char becomes one code unit without decoding, so text with multi-byte characters must go
// through FromUtf8.
std::u16string FromAscii(std::string_view s) {
    return std::u16string(s.begin(), s.end());
}

} // namespace varnet
