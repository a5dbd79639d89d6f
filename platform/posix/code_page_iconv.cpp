// Code pages through glibc's iconv.
#include "platform/text_codec.h"

#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

namespace varnet::platform {

namespace {
// Closes the converter on every path.
struct IconvHandle {
    iconv_t h;
    explicit IconvHandle(const char* from) : h(iconv_open("UTF-16LE", from)) {}
    ~IconvHandle() {
        // A failed iconv_open gives -1, not null, and that value must not reach iconv_close.
        if (h != reinterpret_cast<iconv_t>(-1)) iconv_close(h);
    }
    // A copy would close the same converter a second time.
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    bool ok() const { return h != reinterpret_cast<iconv_t>(-1); }
};
} // namespace

std::optional<std::u16string> DecodeWithCodePage(std::span<const std::uint8_t> bytes,
                                                 int codePage) {
    if (codePage <= 0 || codePage > 65535) return std::nullopt;
    const std::string name = "CP" + std::to_string(codePage);
    IconvHandle conv(name.c_str());
    if (!conv.ok()) return std::nullopt;

    // Room for two UTF-16 units per input byte, plus 16 bytes to spare: 10 bytes of input get 56.
    std::vector<char> out(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t inLeft = bytes.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        // iconv moves the pointers and counts past what it has converted, so after an error they
        // stand at the byte that stopped it.
        if (iconv(conv.h, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == EILSEQ || errno == EINVAL) {
            // A byte the code page does not map becomes U+FFFD, like the platform decoders do.
            if (outLeft < 2) return std::nullopt;
            *outPtr++ = static_cast<char>(0xFD);
            *outPtr++ = static_cast<char>(0xFF);
            outLeft -= 2;
            // Skips just one byte, so the next is tried as the start of a character.
            ++in;
            --inLeft;
            continue;
        }
        // Other errors, such as E2BIG when out is full, give up the whole text.
        return std::nullopt;
    }
    // Some converters (CP1255, CP1258) hold a character back waiting for a combining mark.
    if (iconv(conv.h, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;

    const std::size_t produced = static_cast<std::size_t>(outPtr - out.data()) / 2;
    std::u16string result(produced, u'\0');
    for (std::size_t i = 0; i < produced; ++i) {
        // Low byte first, as in UTF-16LE; without the unsigned casts, E4 00 would give FFE4
        // instead of 00E4 where char is signed.
        result[i] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * i]) |
                                          (static_cast<unsigned char>(out[2 * i + 1]) << 8));
    }
    return result;
}

} // namespace varnet::platform
