#pragma once
// A PNG decoder to 8-bit RGB: every colour type and bit depth, palettes, tRNS, Adam7,
// transparency blended onto white.

#include <cstdint>
#include <span>
#include <vector>

namespace varnet {

// Larger pictures are refused before any image data is uncompressed; bounds the RGB output
// to 300,000,000 bytes.
inline constexpr std::int64_t kPngMaxPixels = 100'000'000;

// On success rgb holds width * height * 3 bytes, rows top to bottom. On failure the result is
// false and the outputs are not to be used. Never throws for bad input.
bool DecodePng(std::span<const std::uint8_t> data, std::int32_t& width, std::int32_t& height,
               std::vector<std::uint8_t>& rgb);

} // namespace varnet
