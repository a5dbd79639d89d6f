/*
 * Digests a byte span in 64-byte blocks. Whole blocks are read straight from the input; the
 * remainder is copied into a local buffer and padded there, so the input is never changed. Four
 * 32-bit words carry the result from block to block, which is why blocks must be fed in input
 * order. No state outlives a call.
 */
#include "pdf/md5_digest.h"

#include <bit>
#include <cstring>

namespace varnet {

namespace {

constexpr std::array<std::uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// A row per round, indexed by the same step number as kSine.
constexpr std::array<int, 64> kShift = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// Reads exactly 64 bytes from p, which needs no alignment, and folds them into state.
void Block(std::array<std::uint32_t, 4>& state, const std::uint8_t* p) {
    std::uint32_t m[16];
    // Building the words from bytes keeps the result the same on any host byte order: 01 02 03 04
    // becomes 0x04030201.
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<std::uint32_t>(p[4 * i]) |
               static_cast<std::uint32_t>(p[4 * i + 1]) << 8 |
               static_cast<std::uint32_t>(p[4 * i + 2]) << 16 |
               static_cast<std::uint32_t>(p[4 * i + 3]) << 24;
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // One loop per round, so that the compiler unrolls each without a branch per step.
    const auto step = [&](std::size_t i, std::uint32_t f, std::size_t g) {
        // The old d must be saved before the shift down, and b must be computed while a still
        // holds its old value. f was passed by value, so it still reflects the registers before
        // the step.
        const std::uint32_t next = d;
        d = c;
        c = b;
        b = b + std::rotl(a + f + kSine[i] + m[g], kShift[i]);
        a = next;
    };
#pragma GCC unroll 16
    for (std::size_t i = 0; i < 16; ++i)
        step(i, (b & c) | (~b & d), i);
#pragma GCC unroll 16
    // The factor 5 is odd, so the round uses each of the 16 words once: i = 16 gives 81 & 15 = 1,
    // i = 17 gives 6.
    for (std::size_t i = 16; i < 32; ++i)
        step(i, (d & b) | (~d & c), (5 * i + 1) & 15);
#pragma GCC unroll 16
    for (std::size_t i = 32; i < 48; ++i)
        step(i, b ^ c ^ d, (3 * i + 5) & 15);
#pragma GCC unroll 16
    for (std::size_t i = 48; i < 64; ++i)
        step(i, c ^ (b | ~d), (7 * i) & 15);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

std::array<std::uint8_t, 16> Md5Digest(std::span<const std::uint8_t> data) {
    std::array<std::uint32_t, 4> state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    // For 150 bytes this is 128, leaving 22 for the tail.
    const std::size_t whole = data.size() / 64 * 64;
    for (std::size_t i = 0; i < whole; i += 64)
        Block(state, data.data() + i);
    // The tail, a 1 bit, zeros and the length in bits fill one or two last blocks.
    std::uint8_t tail[128] = {};
    const std::size_t rest = data.size() - whole;
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (rest > 0) std::memcpy(tail, data.data() + whole, rest);
    tail[rest] = 0x80;
    // The 0x80 byte and the 8 length bytes must both fit. With rest = 55 the marker is at 55 and
    // the length at 56 to 63; with rest = 56 they would collide, so a second block is used.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    for (int k = 0; k < 8; ++k)
        tail[tailSize - 8 + static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(bits >> (8 * k));
    for (std::size_t i = 0; i < tailSize; i += 64)
        Block(state, tail + i);
    std::array<std::uint8_t, 16> digest{};
    for (int i = 0; i < 16; ++i)
        digest[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(state[static_cast<std::size_t>(i / 4)] >> (8 * (i % 4)));
    return digest;
}

} // namespace varnet
