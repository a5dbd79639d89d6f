#pragma once
// The mark a form carries in its trailer: the MD5 digest of every byte before the trailer. A
// file that still ends in that trailer and whose bytes still give that digest is as this
// program wrote it: nobody has typed into it, and a new conversion may replace it without
// reading its fields.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace varnet {

// The trailer entry "/VarnetDigest <...> " for the digest of the bytes before "trailer".
std::string WrittenDigestEntry(const std::array<std::uint8_t, 16>& digest);

// True only for a file that ends in such a trailer and whose bytes before it give its digest.
// Any change, appended or rewritten, gives false.
bool IsUnchangedSinceWritten(std::span<const std::uint8_t> file);

} // namespace varnet
