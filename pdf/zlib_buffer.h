#pragma once
// Whole-buffer zlib streams (RFC 1950).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct libdeflate_compressor;

namespace varnet {

// Makes zlib streams with one libdeflate compressor, so that a writer of many streams sets
// up its tables once. One thread at a time.
class TDeflater {
  public:
    // Throws std::bad_alloc when the compressor cannot be made.
    TDeflater();
    ~TDeflater();
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    // One zlib stream. Throws varnet::Error should compression fail.
    std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data);

  private:
    libdeflate_compressor* FCompressor; // owned
};

// One zlib stream, compressed by libdeflate. Throws varnet::Error should compression fail.
std::vector<std::uint8_t> ZCompress(std::span<const std::uint8_t> data);

// Uncompresses one zlib stream. Only the first keepBytes bytes of the output are kept; the
// rest of the stream is still inflated and checked, so a small input cannot make a large
// allocation. Throws varnet::Error on corrupt data or a stream that ends early.
std::vector<std::uint8_t> ZUncompress(std::span<const std::uint8_t> data, std::size_t keepBytes);

} // namespace varnet
