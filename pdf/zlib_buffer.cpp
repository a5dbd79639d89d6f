#include "pdf/zlib_buffer.h"

#include "model/errors.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace varnet {

namespace {
// Level 1 of libdeflate compresses pages twice as fast as its level 6, for files about 2 %
// larger (a 10,000-position form: 16.5 MB against 16.3 MB).
constexpr int kCompressionLevel = 1;
} // namespace

TDeflater::TDeflater() : FCompressor(libdeflate_alloc_compressor(kCompressionLevel)) {
    if (FCompressor == nullptr) throw std::bad_alloc();
}

TDeflater::~TDeflater() {
    libdeflate_free_compressor(FCompressor);
}

std::vector<std::uint8_t> TDeflater::Compress(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(FCompressor, data.size()));
    const std::size_t written =
        libdeflate_zlib_compress(FCompressor, data.data(), data.size(), out.data(), out.size());
    // The buffer has the bound's size, so only a fault inside the library can leave it short.
    if (written == 0) throw Error("Fehler beim Komprimieren");
    out.resize(written);
    // The bound is about the input's size: streams held for a while hold only their bytes.
    out.shrink_to_fit();
    return out;
}

std::vector<std::uint8_t> ZCompress(std::span<const std::uint8_t> data) {
    return TDeflater().Compress(data);
}

namespace {
// Ends the inflate state on every path.
struct Inflater {
    z_stream z{};
    Inflater() {
        if (inflateInit(&z) != Z_OK) throw Error("Fehler beim Entpacken (zlib)");
    }
    ~Inflater() { inflateEnd(&z); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};
} // namespace

std::vector<std::uint8_t> ZUncompress(std::span<const std::uint8_t> data, std::size_t keepBytes) {
    constexpr std::size_t kChunk = 64 * 1024;
    Inflater inf;
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> scratch; // output past keepBytes, checked and thrown away
    const std::uint8_t* next = data.data();
    std::size_t left = data.size();
    for (;;) {
        if (inf.z.avail_in == 0 && left > 0) {
            const auto n =
                static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
            inf.z.next_in = const_cast<Bytef*>(next);
            inf.z.avail_in = n;
            next += n;
            left -= n;
        }
        std::uint8_t* dst;
        std::size_t room;
        if (out.size() < keepBytes) {
            const std::size_t used = out.size();
            const std::size_t grow = std::min(keepBytes - used, std::max(kChunk, used));
            out.resize(used + grow);
            dst = out.data() + used;
            room = grow;
        } else {
            scratch.resize(kChunk);
            dst = scratch.data();
            room = kChunk;
        }
        const auto avail =
            static_cast<uInt>(std::min<std::size_t>(room, std::numeric_limits<uInt>::max()));
        inf.z.next_out = dst;
        inf.z.avail_out = avail;
        const int rc = inflate(&inf.z, Z_NO_FLUSH);
        const std::size_t produced = avail - inf.z.avail_out;
        if (dst != scratch.data()) out.resize(out.size() - room + produced);
        if (rc == Z_STREAM_END) return out;
        if (rc == Z_BUF_ERROR && inf.z.avail_in == 0 && left == 0 && produced == 0)
            throw Error("Komprimierte Daten sind unvollständig");
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw Error("Komprimierte Daten sind fehlerhaft (zlib " + std::to_string(rc) + ")");
    }
}

} // namespace varnet
