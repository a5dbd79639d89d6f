#include "pdf/written_checksum.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace varnet {

namespace {

constexpr std::string_view kKey = "/VarnetChecksum <";
// Our trailer is a few hundred bytes; an ending longer than this is not ours.
constexpr std::size_t kLongestTrailer = 1024;

bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Hex(std::uint32_t checksum) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(checksum));
    return hex;
}

} // namespace

std::uint32_t ContinueWrittenChecksum(std::uint32_t checksum, std::span<const std::uint8_t> bytes) {
    return libdeflate_crc32(checksum, bytes.data(), bytes.size());
}

std::string WrittenChecksumEntry(std::uint32_t checksum) {
    return std::string(kKey) + Hex(checksum) + "> ";
}

bool IsUnchangedSinceWritten(std::span<const std::uint8_t> file) {
    const std::size_t tailSize = std::min(file.size(), kLongestTrailer);
    const std::string_view tail(reinterpret_cast<const char*>(file.data() + file.size() - tailSize),
                                tailSize);
    // "trailer\n<< ... /VarnetChecksum <hex> >>\nstartxref\n<offset>\n%%EOF\n" and nothing
    // after: an incremental update appends after it, a rewrite changes the bytes before it.
    const std::size_t trailer = tail.rfind("trailer\n<<");
    if (trailer == std::string_view::npos) return false;
    const std::string_view ending = tail.substr(trailer);
    constexpr std::string_view kClose = ">>\nstartxref\n";
    constexpr std::string_view kEnd = "\n%%EOF\n";
    const std::size_t close = ending.find(kClose);
    if (close == std::string_view::npos || !ending.ends_with(kEnd)) return false;
    const std::size_t offsetStart = close + kClose.size();
    if (offsetStart + kEnd.size() > ending.size() ||
        !AllDigits(ending.substr(offsetStart, ending.size() - kEnd.size() - offsetStart)))
        return false;
    // Only a trailer with the mark is worth reading the whole file for.
    const std::string_view dictionary = ending.substr(0, close);
    if (dictionary.find(kKey) == std::string_view::npos) return false;
    const std::size_t before = file.size() - tailSize + trailer;
    return dictionary.find(WrittenChecksumEntry(ContinueWrittenChecksum(0, file.first(before)))) !=
           std::string_view::npos;
}

} // namespace varnet
