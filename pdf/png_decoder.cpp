/*
 * Turns a PNG held in memory into 8-bit RGB rows on a white background. The chunk scan gathers
 * header fields, palette, transparency and the joined compressed data into the decoder object; the
 * header is then checked, the image laid out as one full grid or up to seven interlaced ones, and
 * the data inflated once. Each grid is unfiltered row by row, and each finished row is written
 * straight to its final pixels. A shared read position runs through the inflated bytes, so the
 * grids must be handled in stream order.
 */
#include "pdf/png_decoder.h"

#include "pdf/zlib_buffer.h"

#include <array>
#include <cstring>
#include <exception>
#include <optional>

namespace varnet {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t kMinPngSize = 33; // signature and a complete IHDR chunk

struct Adam7Pass {
    std::int64_t col0, row0, colStep, rowStep;
};
// Start column, start row, column step and row step of each pass, in stream order. In the second
// entry, pixel 1 of row 0 lands in column 1 * 8 + 4 = 12.
constexpr std::array<Adam7Pass, 7> kAdam7 = {{
    {0, 0, 8, 8},
    {4, 0, 8, 8},
    {0, 4, 4, 8},
    {2, 0, 4, 4},
    {0, 2, 2, 4},
    {1, 0, 2, 2},
    {0, 1, 1, 2},
}};

std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}
int Be16(const std::uint8_t* p) {
    return (p[0] << 8) | p[1];
}

// A grid of pixels stored as consecutive rows. Its pixel (x, i) belongs at column x * colStep +
// col0 and row i * rowStep + row0 of the picture; a plain image is one grid with offsets 0 and
// steps 1.
struct SubImage {
    std::int64_t w, h; // pixels
    std::int64_t col0, row0, colStep, rowStep;
};

// Good for one Decode call, since the read position and collected chunks are not reset. It keeps
// only a view of the input, which must outlive it.
class PngDecoder {
  public:
    explicit PngDecoder(std::span<const std::uint8_t> data) : FData(data) {}

    bool Decode(std::int32_t& width, std::int32_t& height, std::vector<std::uint8_t>& rgb);

  private:
    bool ReadChunks();
    int Sample(const std::uint8_t* row, std::int64_t k) const;
    int Scale(int v) const;
    void PutPixel(const std::uint8_t* row, std::int64_t x, std::int64_t tx, std::int64_t ty,
                  std::vector<std::uint8_t>& rgb) const;
    bool Unfilter(const SubImage& sub, std::vector<std::uint8_t>& rgb);

    std::span<const std::uint8_t> FData;
    std::int64_t FWidth = 0, FHeight = 0;
    int FDepth = 8, FColorType = 2, FInterlace = 0;
    int FBpp = 0; // bits per pixel
    std::vector<std::uint8_t> FPalette, FPaletteAlpha, FIdat;
    bool FKeyOn = false;
    int FKeyR = -1, FKeyG = -1, FKeyB = -1; // the grey key is FKeyR
    std::vector<std::uint8_t> FRaw;         // uncompressed image data
    std::size_t FPos = 0;                   // read position in FRaw
};

// Walks the chunks once and returns whether a header was found. Value checks are left to Decode.
bool PngDecoder::ReadChunks() {
    // The image chunks together cannot be longer than the file, so appending them never
    // reallocates.
    FIdat.reserve(FData.size());
    bool haveHeader = false;
    std::size_t off = 8;
    const std::size_t n = FData.size();
    while (off + 8 <= n) {
        const std::uint32_t len = Be32(&FData[off]);
        // A chunk that runs past the end stops the scan without failing it; what was collected so
        // far may still hold a whole image.
        if (len > 0x7FFFFFFFu || off + len + 12 > n) break;
        const std::uint8_t* type = &FData[off + 4];
        const std::uint8_t* d = &FData[off + 8];
        if (std::memcmp(type, "IHDR", 4) == 0) {
            // A header too short for its fields is refused rather than read past its end.
            if (len < 13) return false;
            FWidth = static_cast<std::int32_t>(Be32(d));
            FHeight = static_cast<std::int32_t>(Be32(d + 4));
            FDepth = d[8];
            FColorType = d[9];
            FInterlace = d[12];
            haveHeader = true;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            FPalette.assign(d, d + len);
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            // The layout of this chunk depends on the colour type, so it relies on the header
            // having been read. Types 4 and 6 carry their own alpha and ignore it.
            if (FColorType == 3) {
                FPaletteAlpha.assign(d, d + len);
            } else if (FColorType == 0 && len >= 2) {
                FKeyOn = true;
                FKeyR = Be16(d);
            } else if (FColorType == 2 && len >= 6) {
                FKeyOn = true;
                FKeyR = Be16(d);
                FKeyG = Be16(d + 2);
                FKeyB = Be16(d + 4);
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The chunks are pieces of one zlib stream, cut at arbitrary places, so they are
            // joined before inflating.
            FIdat.insert(FIdat.end(), d, d + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        // Length, type and CRC take 4 bytes each around the data.
        off += len + 12;
    }
    return haveHeader;
}

// Returns the k-th sample of a row unscaled. Small samples are packed from the high bit down: at
// depth 2, k = 5 starts at bit 10, so byte 1 is shifted right by 4 and masked with 3.
int PngDecoder::Sample(const std::uint8_t* row, std::int64_t k) const {
    switch (FDepth) {
    case 8:
        return row[k];
    case 16:
        return Be16(row + 2 * k);
    default: {
        const std::int64_t bit = k * FDepth;
        const int shift = 8 - FDepth - static_cast<int>(bit % 8);
        return (row[bit / 8] >> shift) & ((1 << FDepth) - 1);
    }
    }
}

int PngDecoder::Scale(int v) const {
    switch (FDepth) {
    case 8:
        return v;
    case 16:
        return v >> 8;
    default:
        // Maps the largest sample to 255: at depth 4, 7 becomes 7 * 255 / 15 = 119.
        return v * 255 / ((1 << FDepth) - 1);
    }
}

void PngDecoder::PutPixel(const std::uint8_t* row, std::int64_t x, std::int64_t tx, std::int64_t ty,
                          std::vector<std::uint8_t>& rgb) const {
    int r = 0, g = 0, b = 0, a = 255;
    switch (FColorType) {
    case 0: {
        const int s = Sample(row, x);
        r = g = b = Scale(s);
        // The key is compared with the unscaled sample. At depth 16, 0x1234 and 0x1235 both scale
        // to 0x12, and only one of them may be the key.
        if (FKeyOn && s == FKeyR) a = 0;
        break;
    }
    case 2: {
        const int sr = Sample(row, 3 * x), sg = Sample(row, 3 * x + 1), sb = Sample(row, 3 * x + 2);
        r = Scale(sr);
        g = Scale(sg);
        b = Scale(sb);
        if (FKeyOn && sr == FKeyR && sg == FKeyG && sb == FKeyB) a = 0;
        break;
    }
    case 3: {
        const auto i = static_cast<std::size_t>(Sample(row, x));
        // An index beyond the palette stays black, and one beyond the alpha table stays opaque.
        if (3 * i + 2 < FPalette.size()) {
            r = FPalette[3 * i];
            g = FPalette[3 * i + 1];
            b = FPalette[3 * i + 2];
        }
        if (i < FPaletteAlpha.size()) a = FPaletteAlpha[i];
        break;
    }
    case 4:
        r = g = b = Scale(Sample(row, 2 * x));
        a = Scale(Sample(row, 2 * x + 1));
        break;
    default: // 6, the only other type that gets this far
        r = Scale(Sample(row, 4 * x));
        g = Scale(Sample(row, 4 * x + 1));
        b = Scale(Sample(row, 4 * x + 2));
        a = Scale(Sample(row, 4 * x + 3));
        break;
    }
    if (a != 255) {
        // Blends onto white: alpha 0 gives 255, and black at alpha 128 gives 255 * 127 / 255 =
        // 127.
        r = (r * a + 255 * (255 - a)) / 255;
        g = (g * a + 255 * (255 - a)) / 255;
        b = (b * a + 255 * (255 - a)) / 255;
    }
    const auto o = static_cast<std::size_t>((ty * FWidth + tx) * 3);
    rgb[o] = static_cast<std::uint8_t>(r);
    rgb[o + 1] = static_cast<std::uint8_t>(g);
    rgb[o + 2] = static_cast<std::uint8_t>(b);
}

// Picks the neighbour closest to a + b - c. The order of the tests settles ties as a, then b, then
// c, which has to match the encoder: 10, 20, 15 predicts 15 and returns c.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

// Unfilters the sub-image row by row, keeping only the previous row, and places its pixels.
bool PngDecoder::Unfilter(const SubImage& sub, std::vector<std::uint8_t>& rgb) {
    const auto s = static_cast<std::size_t>((sub.w * FBpp + 7) / 8); // fits: w <= 1e8, bpp <= 64
    // Distance in bytes to the same byte of the pixel on the left, at least 1 when several pixels
    // share a byte.
    const std::size_t d = static_cast<std::size_t>(std::max(1, (FBpp + 7) / 8));
    // The row above the first one counts as zeros. Each interlace pass starts afresh, because
    // filtering never reaches back into the previous pass.
    std::vector<std::uint8_t> prev(s, 0), cur(s, 0);
    for (std::int64_t i = 0; i < sub.h; ++i) {
        // One filter byte precedes each row. FPos moves only after this test has passed, so the
        // subtraction cannot wrap.
        if (FRaw.size() - FPos < s + 1) return false;
        const int filter = FRaw[FPos];
        const std::uint8_t* raw = &FRaw[FPos + 1];
        for (std::size_t j = 0; j < s; ++j) {
            const int a = j >= d ? cur[j - d] : 0;
            const int b = prev[j];
            const int c = j >= d ? prev[j - d] : 0;
            int v;
            switch (filter) {
            case 0:
                v = raw[j];
                break;
            case 1:
                v = raw[j] + a;
                break;
            case 2:
                v = raw[j] + b;
                break;
            case 3:
                v = raw[j] + (a + b) / 2;
                break;
            case 4:
                v = raw[j] + Paeth(a, b, c);
                break;
            default:
                return false;
            }
            // Filter sums wrap modulo 256: 200 + 100 is stored as 44.
            cur[j] = static_cast<std::uint8_t>(v & 0xFF);
        }
        FPos += s + 1;
        for (std::int64_t x = 0; x < sub.w; ++x)
            PutPixel(cur.data(), x, x * sub.colStep + sub.col0, i * sub.rowStep + sub.row0, rgb);
        std::swap(prev, cur);
    }
    return true;
}

bool PngDecoder::Decode(std::int32_t& width, std::int32_t& height, std::vector<std::uint8_t>& rgb) {
    if (FData.size() < kMinPngSize ||
        !std::equal(kSignature.begin(), kSignature.end(), FData.begin()))
        return false;
    if (!ReadChunks()) return false;
    // The sign tests are needed because two negative sizes would give a positive product. Both
    // factors fit 32 bits, so the 64-bit product cannot overflow.
    if (FWidth <= 0 || FHeight <= 0 || FIdat.empty() || FWidth * FHeight > kPngMaxPixels)
        return false;
    int channels;
    switch (FColorType) {
    case 0:
        channels = 1;
        break;
    case 2:
        channels = 3;
        break;
    case 3:
        channels = 1;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    default:
        return false;
    }
    // At these depths a sample never straddles two bytes, which Sample depends on.
    if (FDepth != 1 && FDepth != 2 && FDepth != 4 && FDepth != 8 && FDepth != 16) return false;
    FBpp = channels * FDepth;

    std::vector<SubImage> subs;
    if (FInterlace == 0) {
        subs.push_back({FWidth, FHeight, 0, 0, 1, 1});
    } else {
        for (const auto& p : kAdam7) {
            // Rounds up the number of columns the pass touches: width 5 gives the second pass (5 -
            // 4 + 7) / 8 = 1 column, width 4 gives 0. Empty passes are left out since they have no
            // bytes in the stream, not even filter bytes.
            const std::int64_t w = (FWidth - p.col0 + p.colStep - 1) / p.colStep;
            const std::int64_t h = (FHeight - p.row0 + p.rowStep - 1) / p.rowStep;
            if (w > 0 && h > 0) subs.push_back({w, h, p.col0, p.row0, p.colStep, p.rowStep});
        }
    }
    // The rows need this many bytes; anything the stream holds beyond them is never read, so
    // it is inflated and checked but not kept. 64 bits: w <= 1e8 and at most 64 bits a pixel.
    std::uint64_t needed = 0;
    for (const auto& sub : subs)
        needed += (static_cast<std::uint64_t>((sub.w * FBpp + 7) / 8) + 1) *
                  static_cast<std::uint64_t>(sub.h);
    if (needed > SIZE_MAX) return false;
    try {
        FRaw = ZUncompress(FIdat, static_cast<std::size_t>(needed));
    } catch (const std::exception&) {
        return false;
    }
    FIdat = {};
    // Too little data for the rows fails in Unfilter anyway; refusing here spares the output.
    if (FRaw.size() < needed) return false;

    rgb.assign(static_cast<std::size_t>(FWidth * FHeight * 3), 0);
    for (const auto& sub : subs)
        if (!Unfilter(sub, rgb)) return false;
    // The size is set only once every grid has been placed, so a failed decode leaves both at the
    // zeros DecodePng stored.
    width = static_cast<std::int32_t>(FWidth);
    height = static_cast<std::int32_t>(FHeight);
    return true;
}

} // namespace

bool DecodePng(std::span<const std::uint8_t> data, std::int32_t& width, std::int32_t& height,
               std::vector<std::uint8_t>& rgb) {
    width = 0;
    height = 0;
    rgb.clear();
    try {
        PngDecoder decoder(data);
        return decoder.Decode(width, height, rgb);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace varnet
