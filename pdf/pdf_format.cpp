#include "pdf/pdf_document.h"

#include "model/code_page.h"

#include <charconv>
#include <cmath>

namespace varnet {

void AppendPdfNum(std::string& out, float v) {
    const double d = static_cast<double>(v);
    // Not a number or infinite has no PDF form; such a coordinate can only come from a
    // computing fault upstream, and a readable file is worth more than its position.
    if (!std::isfinite(d)) {
        out += '0';
        return;
    }
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 3);
    // Always three decimals after a point, so trimming zeros stops at the point.
    const char* end = res.ptr;
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.') --end;
    if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
        out += '0';
        return;
    }
    out.append(buf, static_cast<std::size_t>(end - buf));
}

std::string PdfNum(float v) {
    std::string s;
    AppendPdfNum(s, v);
    return s;
}

void AppendPdfEscape(std::string& out, std::u16string_view s) {
    for (char16_t c : s) {
        const std::uint8_t b = CharToCp1252(c);
        if (b == '(' || b == ')' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b < 32 || b >= 127) {
            const char octal[4] = {'\\', static_cast<char>('0' + (b >> 6)),
                                   static_cast<char>('0' + ((b >> 3) & 7)),
                                   static_cast<char>('0' + (b & 7))};
            out.append(octal, 4);
        } else {
            out += static_cast<char>(b);
        }
    }
}

std::string PdfEscape(std::u16string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 4);
    AppendPdfEscape(out, s);
    return out;
}

} // namespace varnet
