// Code pages through the system's MultiByteToWideChar.
#include "platform/text_codec.h"

#include <windows.h>

#include <climits>

namespace varnet::platform {

std::optional<std::u16string> DecodeWithCodePage(std::span<const std::uint8_t> bytes,
                                                 int codePage) {
    if (codePage <= 0 || codePage > 65535) return std::nullopt;
    const auto cp = static_cast<UINT>(codePage);
    if (!IsValidCodePage(cp)) return std::nullopt;
    if (bytes.empty()) return std::u16string();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;

    // Without MB_ERR_INVALID_CHARS, bytes the code page does not map are replaced the way the
    // system does it; that is no failure.
    const auto* in = reinterpret_cast<LPCCH>(bytes.data());
    const int inLen = static_cast<int>(bytes.size());
    const int outLen = MultiByteToWideChar(cp, 0, in, inLen, nullptr, 0);
    if (outLen <= 0) return std::nullopt;
    std::u16string out(static_cast<std::size_t>(outLen), u'\0');
    if (MultiByteToWideChar(cp, 0, in, inLen, reinterpret_cast<LPWSTR>(out.data()), outLen) !=
        outLen)
        return std::nullopt;
    return out;
}

} // namespace varnet::platform
