/*
 * Turns the text of a bill into single lines, numbers and phase names. Both number readers end in
 * ParseDecimal, which takes a complete ASCII number with a decimal point; the comma reader first
 * rewrites its text into that form. A failed read returns false and leaves value at 0, so a caller
 * must test the result to tell it from a real zero.
 */
#include "model/model_text.h"

#include "model/text_util.h"

#include <charconv>
#include <cmath>
#include <string>

namespace varnet {

std::u16string ParasToPlainText(const TRichParas& paras) {
    std::u16string result;
    for (const auto& p : paras) {
        const std::u16string text = ParaText(p);
        const std::u16string_view t = Trim(text);
        if (t.empty()) continue;
        if (!result.empty()) result.push_back(u' ');
        result.append(t);
    }
    // One pass does what replacing pairs until none remain does: collapse runs of spaces.
    std::u16string out;
    out.reserve(result.size());
    for (char16_t c : result) {
        // The tab is changed before the test for a double space, so a tab next to a space also
        // shrinks to one.
        if (c == u'\t') c = u' ';
        if (c == u' ' && !out.empty() && out.back() == u' ') continue;
        out.push_back(c);
    }
    return out;
}

void AppendParaBlock(TRichParas& dest, const TRichParas& block) {
    // An empty block must not leave a separating paragraph behind. The block may not be dest
    // itself, as dest changes while the block is copied.
    if (block.empty()) return;
    if (!dest.empty()) dest.push_back(TRichPara{});
    dest.insert(dest.end(), block.begin(), block.end());
}

namespace {
// Sign, digits, one decimal point and an exponent, with nothing else around them.
bool ParseDecimal(std::u16string_view s, double& value) {
    value = 0;
    std::string narrow;
    narrow.reserve(s.size());
    for (char16_t c : s) {
        // Anything beyond ASCII is refused, since the cast to char would cut it to some other
        // character.
        if (c > 0x7F) return false;
        narrow.push_back(static_cast<char>(c));
    }
    std::size_t start = 0;
    bool negative = false;
    // std::from_chars accepts no leading plus, so the sign is taken off here and put back at the
    // end.
    if (!narrow.empty() && (narrow[0] == '+' || narrow[0] == '-')) {
        negative = narrow[0] == '-';
        start = 1;
    }
    if (start >= narrow.size()) return false;
    const char c0 = narrow[start];
    if (!(c0 == '.' || (c0 >= '0' && c0 <= '9'))) return false; // no inf, nan, or second sign
    double v = 0;
    const char* first = narrow.data() + start;
    const char* last = narrow.data() + narrow.size();
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // Stopping before the end means foreign text follows, so "12.5 m" is refused rather than read
    // as 12.5.
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return false;
    value = negative ? -v : v;
    return true;
}
} // namespace

bool TryParseCommaNumber(std::u16string_view s, double& value) {
    std::u16string t;
    for (char16_t c : Trim(s))
        if (c != u' ') t.push_back(c);
    value = 0;
    if (t.empty()) return false;
    // Points are thousands marks only when a comma is present: "1 234,56" and "1.234,56" both
    // become "1234.56", but "1.234" stays 1.234. A second comma turns into a second point, which
    // ParseDecimal refuses.
    if (t.find(u',') != std::u16string::npos) {
        std::u16string u;
        for (char16_t c : t) {
            if (c == u'.') continue;
            u.push_back(c == u',' ? u'.' : c);
        }
        t = std::move(u);
    }
    return ParseDecimal(t, value);
}

bool TryParsePointNumber(std::u16string_view s, double& value) {
    value = 0;
    const std::u16string_view t = Trim(s);
    if (t.empty()) return false;
    return ParseDecimal(t, value);
}

std::u16string PhaseName(std::u16string_view dp) {
    const std::u16string_view t = Trim(dp);
    int n = 0;
    // Nine characters keep n within an int, at most 999999999.
    bool ok = !t.empty() && t.size() <= 9;
    std::size_t i = 0;
    bool negative = false;
    if (ok && (t[0] == u'+' || t[0] == u'-')) {
        negative = t[0] == u'-';
        i = 1;
        ok = t.size() > 1;
    }
    for (; ok && i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            ok = false;
        else
            n = n * 10 + (t[i] - u'0');
    }
    // Unreadable or negative text becomes 0 and so gets the general name of the default case;
    // "+83" and "083" still count as 83.
    if (!ok || negative) n = 0;
    switch (n) {
    case 81:
        return u"Leistungsbeschreibung";
    case 82:
        return u"Kostenanschlag";
    case 83:
        return u"Angebotsaufforderung";
    case 84:
        return u"Angebotsabgabe";
    case 85:
        return u"Nebenangebot";
    case 86:
        return u"Auftragserteilung";
    default:
        return u"Leistungsverzeichnis";
    }
}

} // namespace varnet
