/*
 * Prints a number the German way. std::to_chars rounds and writes the digits regardless of locale,
 * and the rest only rearranges that text, so no digit changes after the rounding.
 */
#include "model/number_format.h"

#include "model/bill_numbers.h"
#include "model/errors.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace varnet {

std::u16string FormatGrouped(double value, int decimals) {
    // Loading refuses such bills; this guards every other way a value could get here.
    if (!IsExactlyPrintable(value, decimals))
        throw Error(u"Ein Betrag ist zu gro\u00DF, um ihn auf den Cent genau zu drucken.");
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return {};
    // to_chars writes no terminating zero, so the length comes from res.ptr.
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    bool negative = !s.empty() && s.front() == '-';
    if (negative) s.remove_prefix(1);
    std::size_t point = s.find('.');
    // With 0 decimals there is no point, and npos makes this take the whole text.
    std::string_view intPart = s.substr(0, point);
    std::string_view frac =
        point == std::string_view::npos ? std::string_view{} : s.substr(point + 1);
    // A value that rounds to zero shows no sign.
    if (negative && s.find_first_not_of("0.") == std::string_view::npos) negative = false;

    std::u16string out;
    out.reserve(s.size() + s.size() / 3 + 2);
    if (negative) out += u'-';
    for (std::size_t i = 0; i < intPart.size(); ++i) {
        // A dot goes where the digits left are a multiple of three: "1234567" gets one at i = 1
        // and i = 4, giving 1.234.567.
        if (i > 0 && (intPart.size() - i) % 3 == 0) out += u'.';
        out += static_cast<char16_t>(intPart[i]);
    }
    if (!frac.empty()) {
        out += u',';
        for (char c : frac)
            out += static_cast<char16_t>(c);
    }
    return out;
}

} // namespace varnet
