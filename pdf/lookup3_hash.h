#pragma once
// Bob Jenkins' lookup3 hash (hashlittle), public domain; identifies image bytes.

#include <cstdint>
#include <span>

namespace varnet {

std::uint32_t HashLittle(std::span<const std::uint8_t> key, std::uint32_t initval);

} // namespace varnet
