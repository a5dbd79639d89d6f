// The checksum of embedded files against the test suite of RFC 1321, and across the block
// boundaries where the padding changes.

#include "pdf/md5_digest.h"

#include <gtest/gtest.h>

#include <string>

namespace varnet {
namespace {

std::string Hex(std::string_view text) {
    const auto digest =
        Md5Digest({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    std::string s;
    for (std::uint8_t b : digest) {
        constexpr char kHex[] = "0123456789abcdef";
        s += kHex[b >> 4];
        s += kHex[b & 15];
    }
    return s;
}

TEST(Md5Digest, MatchesTheReferenceSuite) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // 55, 56 and 64 bytes: the length still fits the last block, just not, a whole block.
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(c.text), c.digest) << c.text.size() << " bytes";
}

} // namespace
} // namespace varnet
