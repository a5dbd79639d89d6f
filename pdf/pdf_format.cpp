#include "pdf/pdf_document.h"

#include "model/code_page.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace varnet {

namespace {

// Any finite value, through to_chars.
void AppendFixed3(std::string& out, double d) {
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

} // namespace

void AppendPdfNum(std::string& out, float v) {
    // Not a number or infinite has no PDF form; such a coordinate can only come from a
    // computing fault upstream, and a readable file is worth more than its position.
    if (!std::isfinite(v)) {
        out += '0';
        return;
    }
    // Every page holds thousands of numbers, so the common case skips to_chars' general
    // algorithm: a float is mantissa * 2^exponent exactly, and below 2^44 its thousandths fit
    // in 64 bits, rounded here as to_chars rounds them (to nearest, ties to even).
    const auto bits = std::bit_cast<std::uint32_t>(v);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    std::uint64_t mantissa = bits & 0x7FFFFF;
    int exponent = -149; // subnormal
    if (biased != 0) {
        mantissa |= 0x800000;
        exponent = biased - 150;
    }
    if (exponent > 20) {
        AppendFixed3(out, static_cast<double>(v));
        return;
    }
    std::uint64_t milli = mantissa * 1000;
    if (exponent >= 0) {
        milli <<= exponent;
    } else if (exponent <= -63) {
        milli = 0; // far below half a thousandth
    } else {
        const int shift = -exponent;
        const std::uint64_t rest = milli & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        milli >>= shift;
        if (rest > half || (rest == half && (milli & 1) != 0)) ++milli;
    }
    if (milli == 0) { // "-0" too
        out += '0';
        return;
    }
    if ((bits >> 31) != 0) out += '-';
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, milli / 1000);
    out.append(digits, static_cast<std::size_t>(res.ptr - digits));
    const auto frac = static_cast<std::uint32_t>(milli % 1000);
    if (frac == 0) return;
    const char decimals[4] = {'.', static_cast<char>('0' + frac / 100),
                              static_cast<char>('0' + frac / 10 % 10),
                              static_cast<char>('0' + frac % 10)};
    std::size_t len = 4;
    while (decimals[len - 1] == '0')
        --len;
    out.append(decimals, len);
}

std::string PdfNum(float v) {
    std::string s;
    AppendPdfNum(s, v);
    return s;
}

void AppendPdfEscape(std::string& out, std::u16string_view s) {
    const auto plain = [](char16_t c) {
        return c >= 32 && c < 127 && c != '(' && c != ')' && c != '\\';
    };
    for (std::size_t i = 0; i < s.size();) {
        // Printable ASCII, nearly every letter of a bill, is copied in one piece.
        std::size_t end = i;
        while (end < s.size() && plain(s[end]))
            ++end;
        if (end > i) {
            const std::size_t at = out.size();
            out.resize(at + (end - i));
            for (std::size_t k = i; k < end; ++k)
                out[at + (k - i)] = static_cast<char>(s[k]);
            i = end;
            continue;
        }
        const std::uint8_t b = CharToCp1252(s[i++]);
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
