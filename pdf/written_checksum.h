#pragma once
// The mark a form carries in its trailer: the CRC-32 of every byte before the trailer. A file
// that still ends in that trailer and whose bytes still give that checksum is as this program
// wrote it: nobody has typed into it, and a new conversion may replace it without reading its
// fields. The checksum guards against other programs' saves, not against forgery: a forged
// mark could only make a conversion replace the forger's own file.

#include <cstdint>
#include <span>
#include <string>

namespace varnet {

// The checksum of bytes handed over in pieces: start from 0 and pass each piece with the
// checksum so far.
std::uint32_t ContinueWrittenChecksum(std::uint32_t checksum, std::span<const std::uint8_t> bytes);

// The trailer entry "/VarnetChecksum <...> " for the checksum of the bytes before "trailer".
std::string WrittenChecksumEntry(std::uint32_t checksum);

// True only for a file that ends in such a trailer and whose bytes before it give its
// checksum. Any change, appended or rewritten, gives false.
bool IsUnchangedSinceWritten(std::span<const std::uint8_t> file);

} // namespace varnet
