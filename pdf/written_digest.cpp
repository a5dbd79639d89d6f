#include "pdf/written_digest.h"

#include "pdf/md5_digest.h"

#include <algorithm>
#include <string_view>

namespace varnet {

namespace {

constexpr std::string_view kKey = "/VarnetDigest <";
// Our trailer is a few hundred bytes; an ending longer than this is not ours.
constexpr std::size_t kLongestTrailer = 1024;

bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string WrittenDigestEntry(const std::array<std::uint8_t, 16>& digest) {
    return std::string(kKey) + Md5Hex(digest) + "> ";
}

bool IsUnchangedSinceWritten(std::span<const std::uint8_t> file) {
    const std::size_t tailSize = std::min(file.size(), kLongestTrailer);
    const std::string_view tail(reinterpret_cast<const char*>(file.data() + file.size() - tailSize),
                                tailSize);
    // "trailer\n<< ... /VarnetDigest <hex> >>\nstartxref\n<offset>\n%%EOF\n" and nothing after:
    // an incremental update appends after it, a rewrite changes the bytes before it.
    const std::size_t trailer = tail.rfind("trailer\n<<");
    if (trailer == std::string_view::npos) return false;
    const std::string_view ending = tail.substr(trailer);
    const std::size_t close = ending.find(">>\nstartxref\n");
    constexpr std::string_view kEnd = "\n%%EOF\n";
    if (close == std::string_view::npos || !ending.ends_with(kEnd)) return false;
    const std::size_t offsetStart = close + std::string_view(">>\nstartxref\n").size();
    if (offsetStart + kEnd.size() > ending.size() ||
        !AllDigits(ending.substr(offsetStart, ending.size() - kEnd.size() - offsetStart)))
        return false;
    const std::string_view dictionary = ending.substr(0, close);
    const std::size_t key = dictionary.find(kKey);
    if (key == std::string_view::npos) return false;
    const std::string_view stated = dictionary.substr(key + kKey.size(), 32);
    const std::size_t before = file.size() - tailSize + trailer;
    return stated == Md5Hex(Md5Digest(file.first(before)));
}

} // namespace varnet
