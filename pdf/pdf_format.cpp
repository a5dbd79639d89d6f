#include "pdf/pdf_document.h"

#include "model/code_page.h"

#include <charconv>
#include <cmath>

namespace varnet {

std::string PdfNum(float v) {
    const double d = static_cast<double>(v);
    // Not a number or infinite has no PDF form; such a coordinate can only come from a
    // computing fault upstream, and a readable file is worth more than its position.
    if (!std::isfinite(d)) return "0";
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 3);
    std::string s(buf, res.ptr);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string PdfEscape(std::u16string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    for (char16_t c : s) {
        const std::uint8_t b = CharToCp1252(c);
        if (b == '(' || b == ')' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b < 32 || b >= 127) {
            out += '\\';
            out += static_cast<char>('0' + (b >> 6));
            out += static_cast<char>('0' + ((b >> 3) & 7));
            out += static_cast<char>('0' + (b & 7));
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

} // namespace varnet
