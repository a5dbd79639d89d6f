/*
 * Checks typed text against the accepted number forms, splits it into whole and fractional digits,
 * and rebuilds it as plain ASCII for std::from_chars. The first comma, or failing that the number
 * of dots, decides how the dots are read. Text that fits no form ends in NotANumber, which throws.
 */
#include "bid/typed_number.h"

#include "model/errors.h"
#include "model/text_util.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace varnet {

namespace {

// ASCII digits only, so what passes can go to from_chars unchanged.
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Digits grouped by single separators into threes after the first group of one to three.
bool IsGrouped(std::u16string_view s, char16_t separator) {
    std::size_t group = 0;
    bool first = true;
    for (char16_t c : s) {
        if (c == separator) {
            // A group is judged when its separator arrives. "1.234.567" passes; "1234.567" fails
            // on its first group, ".123" on an empty one.
            if (group == 0 || (first && group > 3) || (!first && group != 3)) return false;
            first = false;
            group = 0;
        } else if (IsDigit(c)) {
            ++group;
        } else {
            return false;
        }
    }
    // The last group has no separator behind it and is judged here, so "1.23" fails. Digits
    // without a separator pass at any length.
    return first ? group > 0 : group == 3;
}

bool AllDigits(std::u16string_view s) {
    if (s.empty()) return false;
    for (char16_t c : s)
        if (!IsDigit(c)) return false;
    return true;
}

[[noreturn]] void NotANumber(std::u16string_view text) {
    throw Error(u"\u201E" + std::u16string(text) + u"\u201C ist keine Zahl.");
}

} // namespace

std::optional<double> ParseTypedNumber(std::u16string_view text) {
    std::u16string_view t = Trim(text);
    // Blank is no value, which callers can tell from a typed 0.
    if (t.empty()) return std::nullopt;
    std::u16string_view body = t;
    bool negative = false;
    if (body.front() == u'-' || body.front() == u'+') {
        negative = body.front() == u'-';
        body.remove_prefix(1);
    }
    std::u16string whole, fraction;
    const std::size_t comma = body.find(u',');
    if (comma != std::u16string_view::npos) {
        const std::u16string_view left = body.substr(0, comma);
        const std::u16string_view right = body.substr(comma + 1);
        // A second comma lands in the right part and fails there. "1.234,50" passes, "12.34,5"
        // does not.
        if (!(left.empty() || AllDigits(left) || IsGrouped(left, u'.')) ||
            !(right.empty() || AllDigits(right)))
            NotANumber(t);
        for (char16_t c : left)
            if (c != u'.') whole += c;
        fraction = right;
    } else {
        const std::size_t dots =
            static_cast<std::size_t>(std::count(body.begin(), body.end(), u'.'));
        // Two dots cannot both be decimal points: "1.234.567" is 1234567, whereas the single dot
        // in "1.234" leaves 1.234.
        if (dots > 1) {
            if (!IsGrouped(body, u'.')) NotANumber(t);
            for (char16_t c : body)
                if (c != u'.') whole += c;
        } else {
            const std::size_t dot = body.find(u'.');
            const std::u16string_view left = body.substr(0, dot);
            const std::u16string_view right =
                dot == std::u16string_view::npos ? std::u16string_view{} : body.substr(dot + 1);
            // ".5" and "5." as a viewer may store them.
            if ((!left.empty() && !AllDigits(left)) || (!right.empty() && !AllDigits(right)) ||
                (left.empty() && right.empty()))
                NotANumber(t);
            whole = left;
            fraction = right;
        }
    }
    // Catches a lone comma, whose empty sides both pass the test above.
    if (whole.empty() && fraction.empty()) NotANumber(t);
    std::string ascii = negative ? "-" : "";
    // ",5" becomes "0.5" and "-1.234,5" becomes "-1234.5". A plus sign is left out because
    // from_chars does not accept one.
    ascii += whole.empty() ? "0" : ToUtf8(whole);
    if (!fraction.empty()) ascii += "." + ToUtf8(fraction);
    double value = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Also rejects digits that are well formed but too large for a double.
    if (ec != std::errc{} || end != ascii.data() + ascii.size()) NotANumber(t);
    return value;
}

} // namespace varnet
