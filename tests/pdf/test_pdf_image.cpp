// Pictures: de-duplication, PNG storage, the JPEG frame-header walk and refusals.

#include "pdf/lookup3_hash.h"
#include "pdf/pdf_document.h"
#include "pdf/png_decoder.h"
#include "pdf_test_util.h"
#include "platform/file_io.h"
#include "png_builder.h"

#include <gtest/gtest.h>

#include <regex>

namespace varnet {
namespace {

using test::PngBuilder;

std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// Colour type 2 at 8 bits is truecolour, so the single row is its filter byte 0 followed by the
// red, green and blue samples.
std::vector<std::uint8_t> RedPixelPng() {
    return PngBuilder().Ihdr(1, 1, 8, 2).Idat({0, 255, 0, 0}).End().Bytes;
}
// Colour type 0 is greyscale. Each of the three rows is a filter byte 0 and two samples, so the
// samples are 1 to 6 in reading order.
std::vector<std::uint8_t> TwoByThreePng() {
    return PngBuilder().Ihdr(2, 3, 8, 0).Idat({0, 1, 2, 0, 3, 4, 0, 5, 6}).End().Bytes;
}

TEST(Lookup3, KnownValues) {
    // The reference values published with the hash.
    EXPECT_EQ(HashLittle({}, 0), 0xdeadbeefu);
    const auto four = Bytes("Four score and seven years ago");
    EXPECT_EQ(HashLittle(four, 0), 0x17770551u);
    // Same bytes, other seed: the second argument has to change the result.
    EXPECT_EQ(HashLittle(four, 1), 0xcd628161u);
}

TEST(AddImage, SameBytesGiveOneImage) {
    TPdfDocument doc;
    // -1 is neither a real size nor the 0 a refusal writes, so a value left untouched shows up.
    std::int32_t w = -1, h = -1;
    const auto a = RedPixelPng();
    const auto b = TwoByThreePng();
    EXPECT_EQ(doc.AddImage(ikPng, a, w, h), 0);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(doc.AddImage(ikPng, b, w, h), 1);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    // The temporary vector holds equal bytes at another address, so the match must go by content.
    EXPECT_EQ(doc.AddImage(ikPng, std::vector<std::uint8_t>(a), w, h), 0)
        << "a copy of the same bytes";
    // The call before left 2 here for the other picture. A hit therefore has to write the size of
    // the picture it found, not leave the outputs alone.
    EXPECT_EQ(w, 1);
    // Found by its bytes before the kind is looked at.
    EXPECT_EQ(doc.AddImage(ikNone, a, w, h), 0);
    EXPECT_EQ(doc.Images().size(), 2u);
    // The key is the byte count in decimal, a colon and eight upper-case hex digits. regex_match
    // has to cover the whole key, so nothing may follow the digits.
    EXPECT_TRUE(std::regex_match(doc.Images()[0]->Key,
                                 std::regex(std::to_string(a.size()) + ":[0-9A-F]{8}")))
        << doc.Images()[0]->Key;
}

TEST(AddImage, PngIsStoredAsDeflatedRgb) {
    TPdfDocument doc;
    std::int32_t w, h;
    const auto png = TwoByThreePng();
    ASSERT_EQ(doc.AddImage(ikPng, png, w, h), 0);
    const TPdfImage& img = *doc.Images()[0];
    EXPECT_EQ(img.ColorSpace, "/DeviceRGB");
    EXPECT_EQ(img.Filter, "/FlateDecode");
    EXPECT_EQ(img.Extra, "");
    // 2 x 3 pixels of 3 bytes make 18. uncompress reads len as the room available and overwrites
    // it with the number of bytes produced, which is why it is compared afterwards.
    std::vector<std::uint8_t> rgb(18);
    uLongf len = rgb.size();
    ASSERT_EQ(uncompress(rgb.data(), &len, img.Data.data(), img.Data.size()), Z_OK);
    EXPECT_EQ(len, 18u);
    // Grey sample v comes back as v, v, v, and the filter byte of each row is gone.
    EXPECT_EQ(rgb,
              (std::vector<std::uint8_t>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6}));
}

TEST(AddImage, RefusedPicturesAreNotRemembered) {
    TPdfDocument doc;
    // Starting at 5 proves that a refusal sets both sizes to 0 itself.
    std::int32_t w = 5, h = 5;
    EXPECT_EQ(doc.AddImage(ikPng, {}, w, h), -1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    const auto png = RedPixelPng();
    w = h = 5;
    // Unlike in SameBytesGiveOneImage the document holds no picture yet, so no earlier entry can
    // answer and the kind decides.
    EXPECT_EQ(doc.AddImage(ikNone, png, w, h), -1) << "kind none, even for a good PNG";
    EXPECT_EQ(w, 0);
    EXPECT_EQ(doc.AddImage(ikJpeg, png, w, h), -1) << "PNG bytes are no JPEG";
    auto cut = png;
    // The closing IEND chunk takes 12 bytes (length, type and CRC of 4 each), so losing 20 also
    // cuts into the chunk before it.
    cut.resize(cut.size() - 20);
    EXPECT_EQ(doc.AddImage(ikPng, cut, w, h), -1);
    EXPECT_TRUE(doc.Images().empty());
    // Index 0 shows that none of the refusals used up a slot or blocked these bytes.
    EXPECT_EQ(doc.AddImage(ikPng, png, w, h), 0) << "tried again after the refusals";
}

// ---- JPEG ----

// A JPEG skeleton: SOI, the given segments, EOI; nothing decodable in between.
std::vector<std::uint8_t> Jpeg(std::initializer_list<std::vector<std::uint8_t>> segments) {
    // The segments are joined as given, without checking their lengths, so that a test can pass
    // broken ones on purpose.
    std::vector<std::uint8_t> b = {0xFF, 0xD8};
    for (const auto& s : segments)
        b.insert(b.end(), s.begin(), s.end());
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}
// The length field counts itself: 2 bytes plus the 4 letters make 6.
const std::vector<std::uint8_t> kApp0 = {0xFF, 0xE0, 0, 6, 'J', 'F', 'I', 'F'};
// Height comes before width, high byte first: 300 is written as 1, 44. The length 17 is 2 for
// itself, 6 for precision, size and component count, and 3 x 3 for the components. Three component
// entries are written whatever count is passed, so the grey cases carry two spare ones.
std::vector<std::uint8_t> Sof(std::uint8_t marker, int h, int w, int components) {
    return {0xFF,
            marker,
            0,
            17,
            8,
            std::uint8_t(h >> 8),
            std::uint8_t(h),
            std::uint8_t(w >> 8),
            std::uint8_t(w),
            std::uint8_t(components),
            1,
            0x11,
            0,
            2,
            0x11,
            1,
            3,
            0x11,
            1};
}

// The same without its end marker, as a transfer cut short leaves it.
std::vector<std::uint8_t> WithoutEnd(std::vector<std::uint8_t> jpeg) {
    // Needs at least two bytes; with the output of Jpeg() these are the FF D9 it appends.
    jpeg.resize(jpeg.size() - 2);
    return jpeg;
}
// A DHT segment holding one table: its class and slot, the number of codes of each length from
// 1 to 16 bits, and the symbols.
std::vector<std::uint8_t> Dht(std::uint8_t kind, std::vector<std::uint8_t> counts,
                              std::vector<std::uint8_t> symbols) {
    // Callers give only the counts up to the longest length they use; {1} means one code of 1 bit
    // and none of 2 to 16 bits.
    counts.resize(16, 0);
    // Only the low length byte is filled in, which leaves room for 236 symbols at most (255 - 19).
    const auto length = static_cast<std::uint8_t>(2 + 1 + 16 + symbols.size());
    std::vector<std::uint8_t> b = {0xFF, 0xC4, 0, length, kind};
    b.insert(b.end(), counts.begin(), counts.end());
    b.insert(b.end(), symbols.begin(), symbols.end());
    return b;
}
// A scan header of length 8, then data with what the walk must step over: a stuffed FF 00, a
// restart marker FF D3, and two FF at the end that become fill bytes before whatever marker
// follows.
const std::vector<std::uint8_t> kScan = {0xFF, 0xDA, 0,    8,    1,    1,    0,    0,    63,  0,
                                         0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD3, 0x56, 0xFF, 0xFF};

TEST(AddImage, JpegFrameHeaderWalk) {
    // The table cases turn on code counts. {0, 2, 3} fits: 00 and 01, then 100, 101 and 110,
    // leaving 111 free. {3} wants three codes of 1 bit where two exist. {2} uses both, so one of
    // them is all ones. {0, 3} announces three codes but brings one symbol.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        std::int32_t index; // expected result in a fresh document
        int w, h;
        const char* colorSpace;
    } cases[] = {
        {"baseline RGB", Jpeg({kApp0, Sof(0xC0, 30, 40, 3)}), 0, 40, 30, "/DeviceRGB"},
        {"progressive grey", Jpeg({kApp0, Sof(0xC2, 300, 2, 1)}), 0, 2, 300, "/DeviceGray"},
        {"fill bytes, restart marker and a huffman table before the frame",
         Jpeg({{0xFF, 0xFF, 0xFF}, {0xFF, 0xD0}, Dht(0x00, {1}, {0}), Sof(0xC1, 1, 1, 3)}), 0, 1, 1,
         "/DeviceRGB"},
        {"huffman tables of every kind and length",
         Jpeg({Sof(0xC0, 1, 1, 3),
               Dht(0x13, {0, 2, 3}, {1, 2, 3, 4, 5}),
               Dht(0x01, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {15}),
               {0xFF, 0xC4, 0, 2}}),
         0, 1, 1, "/DeviceRGB"},
        // Tables a decoder rejects: the picture would not be drawn.
        {"more codes than their lengths hold",
         Jpeg({Dht(0x10, {3}, {1, 2, 3}), Sof(0xC0, 1, 1, 3)}), -1, 0, 0, ""},
        {"a code of all ones", Jpeg({Dht(0x10, {2}, {1, 2}), Sof(0xC0, 1, 1, 3)}), -1, 0, 0, ""},
        {"a DC symbol above 15", Jpeg({Dht(0x00, {1}, {16}), Sof(0xC0, 1, 1, 3)}), -1, 0, 0, ""},
        {"an unknown table slot", Jpeg({Dht(0x04, {1}, {0}), Sof(0xC0, 1, 1, 3)}), -1, 0, 0, ""},
        {"an unknown table class", Jpeg({Dht(0x20, {1}, {0}), Sof(0xC0, 1, 1, 3)}), -1, 0, 0, ""},
        {"fewer symbols than codes", Jpeg({Dht(0x10, {0, 3}, {1}), Sof(0xC0, 1, 1, 3)}), -1, 0, 0,
         ""},
        {"counts cut short", Jpeg({{0xFF, 0xC4, 0, 4, 0, 0}, Sof(0xC0, 1, 1, 3)}), -1, 0, 0, ""},
        {"C8 is no frame", Jpeg({{0xFF, 0xC8, 0, 2}, Sof(0xC3, 7, 9, 1)}), 0, 9, 7, "/DeviceGray"},
        {"too short", {0xFF, 0xD8, 0xFF}, -1, 0, 0, ""},
        {"no SOI", {0xFF, 0xD9, 0xFF, 0xC0, 0, 17, 8, 0, 1, 0, 1, 3, 0}, -1, 0, 0, ""},
        {"no frame header", Jpeg({kApp0, kApp0, {0xFF, 0xD9, 0, 0, 0, 0, 0, 0, 0, 0}}), -1, 0, 0,
         ""},
        {"frame header cut at its component count", Jpeg({{0xFF, 0xC0, 0, 17, 8, 0, 1, 0, 1}}), -1,
         0, 0, ""},
        {"marker does not start with FF", Jpeg({kApp0, {0x00, 0xC0}, Sof(0xC0, 1, 1, 3)}), -1, 0, 0,
         ""},
        {"two components", Jpeg({Sof(0xC0, 1, 1, 2)}), -1, 0, 0, ""},
        {"zero width", Jpeg({Sof(0xC0, 1, 0, 3)}), -1, 0, 0, ""},
        {"zero height", Jpeg({Sof(0xC0, 0, 1, 3)}), -1, 0, 0, ""},
        {"segment length past the end", Jpeg({{0xFF, 0xE1, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}}),
         -1, 0, 0, ""},
        {"scans with stuffed zeros, restarts and fill bytes up to the end",
         Jpeg({Sof(0xC2, 2, 3, 3), kScan, {0xFF, 0xC4, 0, 2}, kScan}), 0, 3, 2, "/DeviceRGB"},
        {"cut inside a scan", WithoutEnd(Jpeg({Sof(0xC0, 2, 3, 3), kScan})), -1, 0, 0, ""},
        {"cut after the frame header", WithoutEnd(Jpeg({Sof(0xC0, 2, 3, 3)})), -1, 0, 0, ""},
        {"an end marker inside a segment is no end",
         WithoutEnd(Jpeg({{0xFF, 0xE1, 0, 4, 0xFF, 0xD9}, Sof(0xC0, 2, 3, 3)})), -1, 0, 0, ""},
    };
    for (const auto& c : cases) {
        TPdfDocument doc;
        // Neither an accepted size nor the 0 of a refusal, so both outcomes must write the
        // outputs.
        std::int32_t w = -1, h = -1;
        EXPECT_EQ(doc.AddImage(ikJpeg, c.data, w, h), c.index) << c.what;
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
        // A refused picture leaves the list empty, so there is no element 0 to look at.
        if (c.index < 0) {
            EXPECT_TRUE(doc.Images().empty()) << c.what;
            continue;
        }
        const TPdfImage& img = *doc.Images()[0];
        EXPECT_EQ(img.ColorSpace, c.colorSpace) << c.what;
        EXPECT_EQ(img.Filter, "/DCTDecode") << c.what;
        EXPECT_EQ(img.Extra, "") << c.what;
        EXPECT_EQ(img.Data, c.data) << c.what;
    }
}

TEST(AddImage, ManyPicturesKeepTheirIndexes) {
    TPdfDocument doc;
    std::vector<std::vector<std::uint8_t>> pictures;
    // Only the width differs, starting at 1 because width 0 is refused. That makes 3000 distinct
    // byte strings of equal length.
    for (int i = 1; i <= 3000; ++i)
        pictures.push_back(Jpeg({Sof(0xC0, 1, i, 3)}));
    std::int32_t w, h;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        ASSERT_EQ(doc.AddImage(ikJpeg, pictures[i], w, h), static_cast<std::int32_t>(i));
    // The test and decrement in one step let the unsigned index run from 2999 down to 0 without
    // wrapping. The lookups run in the reverse of the storing order, and picture i must report
    // width i + 1.
    for (std::size_t i = pictures.size(); i-- > 0;) {
        ASSERT_EQ(doc.AddImage(ikJpeg, pictures[i], w, h), static_cast<std::int32_t>(i));
        ASSERT_EQ(w, static_cast<std::int32_t>(i + 1));
    }
    EXPECT_EQ(doc.Images().size(), pictures.size());
}

TEST(AddImage, RealJpegsPassThroughUnchanged) {
    ASSERT_TRUE(test::HaveTool("/usr/bin/convert"));
    test::TempDir dir;
    struct Case {
        const char* args;
        const char* colorSpace;
        // For CMYK each of the four channels is mapped from 1 to 0, which inverts the stored
        // samples when the picture is drawn.
        const char* extra;
    } cases[] = {
        {"-size 24x16 gradient:cyan-magenta -colorspace CMYK", "/DeviceCMYK",
         "/Decode [1 0 1 0 1 0 1 0]"},
        {"-size 24x16 gradient:black-white -colorspace Gray", "/DeviceGray", ""},
        {"-size 24x16 gradient:red-blue -interlace JPEG", "/DeviceRGB", ""},
    };
    // Shared by the cases, so the index returned by AddImage is used below instead of 0, and the
    // CMYK picture lands on page 1.
    TPdfDocument doc;
    int n = 0;
    for (const auto& c : cases) {
        const auto file = dir.Path / ("p" + std::to_string(n++) + ".jpg");
        ASSERT_EQ(
            test::RunCommand(std::string("/usr/bin/convert ") + c.args + " " + test::Quote(file))
                .Status,
            0);
        const auto jpeg = test::ReadBytes(file);
        std::int32_t w, h;
        const std::int32_t index = doc.AddImage(ikJpeg, jpeg, w, h);
        ASSERT_GE(index, 0) << c.args;
        EXPECT_EQ(w, 24);
        EXPECT_EQ(h, 16);
        const TPdfImage& img = *doc.Images()[static_cast<std::size_t>(index)];
        EXPECT_EQ(img.ColorSpace, c.colorSpace) << c.args;
        EXPECT_EQ(img.Extra, c.extra) << c.args;
        EXPECT_EQ(img.Data, jpeg) << "stored byte for byte";
        // Cut short anywhere, the picture is refused and the report shows its placeholder.
        for (std::size_t keep : {jpeg.size() / 4, jpeg.size() / 2, jpeg.size() - 3}) {
            // A document of its own, so pictures already stored in doc play no part.
            TPdfDocument other;
            const std::vector<std::uint8_t> cut(jpeg.begin(),
                                                jpeg.begin() + static_cast<std::ptrdiff_t>(keep));
            EXPECT_EQ(other.AddImage(ikJpeg, cut, w, h), -1) << c.args << " cut at " << keep;
        }
        doc.AddPage();
        doc.DrawImage(index, 50, 50, 240, 160);
    }
    const auto out = dir.Path / "bilder.pdf";
    doc.SaveToFile(platform::FromPath(out));
    const auto check = test::QpdfCheck(out);
    EXPECT_EQ(check.Status, 0) << check.Output;
    // The CMYK picture shows in its colours: cyan at the top (the gradient runs downward).
    const auto ppm = test::RunCommand("pdftoppm -r 72 -f 1 -l 1 -x 60 -y 52 -W 1 -H 1 " +
                                      test::Quote(out) + " 2>/dev/null");
    ASSERT_EQ(ppm.Status, 0);
    ASSERT_GE(ppm.Output.size(), 3u);
    // The output is a text header followed by raw pixels. With one pixel requested, the last 3
    // bytes are its red, green and blue.
    const auto* px =
        reinterpret_cast<const std::uint8_t*>(ppm.Output.data() + ppm.Output.size() - 3);
    // The bounds are wide because JPEG loss and the conversion from CMYK shift the exact values.
    EXPECT_LT(px[0], 60) << "red";
    EXPECT_GT(px[1], 120) << "green";
    EXPECT_GT(px[2], 180) << "blue";
}

} // namespace
} // namespace varnet
