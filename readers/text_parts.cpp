/*
 * Stateless text rules that trim their input before they compare or cut it; the blank line is a
 * fixed literal.
 */
#include "readers/text_parts.h"

#include "model/text_util.h"

namespace varnet {

std::u16string_view ComplementBlank() {
    return u"_______________";
}

std::u16string WithoutLeadingZeros(std::u16string_view s) {
    s = Trim(s);
    std::size_t i = 0;
    // Stops at the last character, so "000" gives "0" and an empty text stays empty.
    while (i + 1 < s.size() && s[i] == u'0')
        ++i;
    return std::u16string(s.substr(i));
}

bool IsPlaceholderDate(std::u16string_view s) {
    s = Trim(s);
    return s == u"30.12.1899" || s.starts_with(u"1899-12-30") || s == u"00.00.0000" ||
           s.starts_with(u"0000-00-00") || s == u"01.01.0001" || s.starts_with(u"0001-01-01");
}

std::u16string ClockTime(std::u16string_view s) {
    std::u16string t(Trim(s));
    // Cutting comes before the midnight test, so "00:00:00" also ends up empty.
    if (t.size() > 5 && t[2] == u':' && t[5] == u':') t.resize(5);
    if (t == u"00:00") return {};
    return t;
}

} // namespace varnet
