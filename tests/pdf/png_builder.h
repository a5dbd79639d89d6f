/*
 * Builds a PNG in memory by appending chunks to one byte vector that starts with the eight-byte
 * signature. Each chunk call returns the builder, so calls are chained in the order the chunks
 * should appear in the file. Neither that order nor the header values are checked, which lets a
 * test write headers that contradict the data. The result is read from the public Bytes.
 */
#pragma once
// Builds small PNG files by hand, for the cases a real encoder never writes.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace varnet::test {

class PngBuilder {
  public:
    PngBuilder() { Bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}; }

    PngBuilder& Chunk(const std::string& type, const std::vector<std::uint8_t>& data) {
        Be32(static_cast<std::uint32_t>(data.size()));
        // Taken after the length is written, because a PNG checksum covers the type and the data
        // but not the length.
        const std::size_t start = Bytes.size();
        Bytes.insert(Bytes.end(), type.begin(), type.end());
        Bytes.insert(Bytes.end(), data.begin(), data.end());
        Be32(static_cast<std::uint32_t>(
            crc32(0, Bytes.data() + start, static_cast<uInt>(Bytes.size() - start))));
        return *this;
    }
    PngBuilder& Ihdr(std::uint32_t w, std::uint32_t h, int depth, int colorType,
                     int interlace = 0) {
        std::vector<std::uint8_t> d;
        for (std::uint32_t v : {w, h})
            for (int s = 24; s >= 0; s -= 8)
                d.push_back(static_cast<std::uint8_t>(v >> s));
        d.push_back(static_cast<std::uint8_t>(depth));
        d.push_back(static_cast<std::uint8_t>(colorType));
        // Compression method and filter method; PNG defines only 0 for both.
        d.push_back(0);
        d.push_back(0);
        d.push_back(static_cast<std::uint8_t>(interlace));
        return Chunk("IHDR", d);
    }
    // Filtered scanlines (filter byte first in each row), compressed into one IDAT.
    PngBuilder& Idat(const std::vector<std::uint8_t>& rows) { return Chunk("IDAT", Deflate(rows)); }
    PngBuilder& End() { return Chunk("IEND", {}); }

    static std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& raw) {
        uLongf len = compressBound(static_cast<uLong>(raw.size()));
        std::vector<std::uint8_t> z(len);
        compress(z.data(), &len, raw.data(), static_cast<uLong>(raw.size()));
        // compress has lowered len from the upper bound to the real size, so the unused tail goes.
        z.resize(len);
        return z;
    }

    std::vector<std::uint8_t> Bytes;

  private:
    void Be32(std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            Bytes.push_back(static_cast<std::uint8_t>(v >> s));
    }
};

} // namespace varnet::test
