#include "pdf/pdf_document.h"

#include "pdf/lookup3_hash.h"
#include "pdf/png_decoder.h"
#include "pdf/zlib_buffer.h"

#include <exception>

namespace varnet {

namespace {
// Length and hash of the bytes: enough to tell the pictures of one document apart.
std::string ImageKey(std::span<const std::uint8_t> data) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::uint32_t h = HashLittle(data, 0);
    std::string key = std::to_string(data.size()) + ":";
    for (int shift = 28; shift >= 0; shift -= 4)
        key += kHex[(h >> shift) & 0xF];
    return key;
}

int Be16(std::span<const std::uint8_t> d, std::size_t off) {
    return (d[off] << 8) | d[off + 1];
}

// Whether the Huffman tables of a DHT segment (its bytes after the length) can be decoded: a
// known class and slot, at most 256 codes, and code lengths that fit into their bits. Viewers
// refuse to draw a picture with a table that breaks these rules.
bool HuffmanTablesDecode(std::span<const std::uint8_t> segment) {
    std::size_t off = 0;
    while (off < segment.size()) {
        if (off + 17 > segment.size()) return false;
        const std::uint8_t kind = segment[off];
        if ((kind >> 4) > 1 || (kind & 0x0F) > 3) return false;
        std::size_t count = 0;
        std::uint32_t code = 0;
        for (int bits = 1; bits <= 16; ++bits) {
            const std::uint8_t n = segment[off + static_cast<std::size_t>(bits)];
            count += n;
            code += n;
            if (code >= (1u << bits)) return false; // no code may be all ones
            code <<= 1;
        }
        if (count > 256 || off + 17 + count > segment.size()) return false;
        // A DC table codes bit counts of differences, which never exceed 15.
        if ((kind >> 4) == 0)
            for (std::size_t i = 0; i < count; ++i)
                if (segment[off + 17 + i] > 15) return false;
        off += 17 + count;
    }
    return true;
}

// Whether the segments and scans run up to the end-of-image marker, with Huffman tables that
// decode. A picture cut short in transfer, or damaged, would be embedded as it is and make
// viewers complain.
bool JpegReachesItsEnd(std::span<const std::uint8_t> d) {
    const std::size_t n = d.size();
    std::size_t off = 2;
    while (off + 1 < n) {
        if (d[off] != 0xFF) return false;
        const std::uint8_t m = d[off + 1];
        if (m == 0xFF) {
            off += 1;
            continue;
        }
        if (m == 0xD9) return true;
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
            off += 2;
            continue;
        }
        if (off + 3 >= n) return false;
        const auto length = static_cast<std::size_t>(Be16(d, off + 2));
        if (m == 0xC4 && (length < 2 || off + 2 + length > n ||
                          !HuffmanTablesDecode(d.subspan(off + 4, length - 2))))
            return false;
        off += 2 + length;
        if (m != 0xDA) continue;
        // Coded data runs up to the next marker other than a stuffed zero, a restart marker
        // or fill bytes.
        while (off + 1 < n) {
            if (d[off] != 0xFF) {
                ++off;
            } else if (d[off + 1] == 0x00 || (d[off + 1] >= 0xD0 && d[off + 1] <= 0xD7)) {
                off += 2;
            } else if (d[off + 1] == 0xFF) {
                off += 1;
            } else {
                break;
            }
        }
    }
    return false;
}
} // namespace

std::int32_t TPdfDocument::AddImage(TImageKind kind, std::span<const std::uint8_t> data,
                                    std::int32_t& pxW, std::int32_t& pxH) {
    pxW = 0;
    pxH = 0;
    if (data.empty()) return -1;
    std::string key = ImageKey(data);
    // Looked up by key rather than by walking the list, so that many pictures cost no more
    // than a few; keys are unique in the list, so the result is the same.
    if (const auto found = FImageByKey.find(key); found != FImageByKey.end()) {
        const TPdfImage& img = *FImages[static_cast<std::size_t>(found->second)];
        pxW = img.Width;
        pxH = img.Height;
        return found->second;
    }
    auto image = std::make_unique<TPdfImage>();
    image->Key = std::move(key);
    bool ok = false;
    try {
        if (kind == ikPng)
            ok = LoadPng(data, *image);
        else if (kind == ikJpeg)
            ok = LoadJpeg(data, *image);
    } catch (const std::exception&) {
        ok = false; // a picture that breaks the loader is just unusable
    }
    if (!ok) return -1;
    pxW = image->Width;
    pxH = image->Height;
    const auto index = static_cast<std::int32_t>(FImages.size());
    FImageByKey.emplace(image->Key, index);
    FImages.push_back(std::move(image));
    return index;
}

bool TPdfDocument::LoadPng(std::span<const std::uint8_t> data, TPdfImage& image) {
    std::int32_t w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    if (!DecodePng(data, w, h, rgb)) return false;
    image.Width = w;
    image.Height = h;
    image.ColorSpace = "/DeviceRGB";
    image.Filter = "/FlateDecode";
    image.Extra.clear();
    image.Data = ZCompress(rgb);
    return true;
}

// Reads size and components from the first frame header; the picture itself is passed
// through as it is, when it is complete.
bool TPdfDocument::LoadJpeg(std::span<const std::uint8_t> data, TPdfImage& image) {
    const std::size_t n = data.size();
    if (n < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    if (!JpegReachesItsEnd(data)) return false;
    std::size_t off = 2;
    int components = 0;
    while (off + 9 < n) {
        if (data[off] != 0xFF) return false;
        const std::uint8_t m = data[off + 1];
        if (m == 0xFF) {
            off += 1;
        } else if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            image.Height = Be16(data, off + 5);
            image.Width = Be16(data, off + 7);
            components = data[off + 9];
            break;
        } else if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
            off += 2;
        } else {
            off += 2 + static_cast<std::size_t>(Be16(data, off + 2));
        }
    }
    switch (components) {
    case 1:
        image.ColorSpace = "/DeviceGray";
        break;
    case 3:
        image.ColorSpace = "/DeviceRGB";
        break;
    case 4:
        image.ColorSpace = "/DeviceCMYK";
        // Such files hold the CMYK samples inverted.
        image.Extra = "/Decode [1 0 1 0 1 0 1 0]";
        break;
    default:
        return false;
    }
    image.Filter = "/DCTDecode";
    image.Data.assign(data.begin(), data.end());
    return image.Width > 0 && image.Height > 0;
}

} // namespace varnet
