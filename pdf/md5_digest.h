#pragma once
// The MD5 message digest (RFC 1321): the checksum PDF embedded files carry.

#include <array>
#include <cstdint>
#include <span>

namespace varnet {

std::array<std::uint8_t, 16> Md5Digest(std::span<const std::uint8_t> data);

} // namespace varnet
