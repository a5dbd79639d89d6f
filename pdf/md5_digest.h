#pragma once
// The MD5 message digest (RFC 1321): the checksum PDF embedded files carry, and the mark by
// which a form this program wrote is known to be unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace varnet {

// The digest of data handed over in pieces; Finish once, after the last piece.
class TMd5 {
  public:
    void Add(std::span<const std::uint8_t> data);
    std::array<std::uint8_t, 16> Finish();

  private:
    std::array<std::uint32_t, 4> FState = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::array<std::uint8_t, 64> FBlock{}; // the start of a block not yet complete
    std::size_t FPending = 0;              // bytes of it
    std::uint64_t FLength = 0;             // bytes added in all
};

std::array<std::uint8_t, 16> Md5Digest(std::span<const std::uint8_t> data);

// The digest as 32 uppercase hexadecimal digits, the inside of a PDF hex string.
std::string Md5Hex(const std::array<std::uint8_t, 16>& digest);

} // namespace varnet
