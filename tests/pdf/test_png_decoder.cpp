// The PNG decoder: differential against a real decoder for every colour type, bit depth and
// interlace, and the refusals and corner cases a real encoder does not produce.

#include "pdf/png_decoder.h"
#include "pdf_test_util.h"
#include "png_builder.h"

#include <gtest/gtest.h>

#include <set>

namespace varnet {
namespace {

using test::PngBuilder;

// Checks DecodePng in two ways: against ImageMagick's reading of the same files, and against
// expected pixels or refusals written out by hand. For the first, EncoderCases gives convert
// arguments, one shell script writes each case as a plain and an interlaced file, and convert then
// decodes the whole list into raw bytes that are compared file by file. The order of the file list
// ties a case, its file and its slice of the reference output together. For the second, PngBuilder
// assembles exact chunks and row bytes. Both kinds go through Decode, so a test sees the success
// flag, the size and the RGB bytes at once.
constexpr const char* kConvert = "/usr/bin/convert";

// The size starts at -1, which no image can have, so a dimension the decoder leaves unset is not
// mistaken for a real one.
struct Decoded {
    bool ok = false;
    std::int32_t w = -1, h = -1;
    std::vector<std::uint8_t> rgb;
};

// The result is handed back on failure too, so callers check ok before they index rgb.
Decoded Decode(const std::vector<std::uint8_t>& png) {
    Decoded d;
    d.ok = DecodePng(png, d.w, d.h, d.rgb);
    return d;
}

// ---- differential against ImageMagick ----

struct EncoderCase {
    // Goes into failure messages, but "rgb filter" also has a meaning: the plain files of those
    // cases are the ones whose row filters are collected.
    const char* name;
    std::string args; // shell words for convert, before the output
    // Colour type and depth are compared with the header the encoder really wrote, so a case
    // cannot quietly test another format.
    int colorType;
    int depth;
    // Whether the file must hold a tRNS chunk. It is false for grey+alpha and rgba, which carry
    // alpha in the pixels themselves.
    bool trns;
};

// A width of 19 leaves a partly used last byte at the low depths: 19 one-bit pixels take 3 bytes
// with 5 bits unused. The differential test counts on 19x11 for its slice sizes, so every source
// here has to keep that size.
const std::string kGrey = "-size 19x11 gradient:black-white -colorspace Gray -depth 8";
// The seed fixes the random plasma, so each run tests the same picture.
const std::string kColour = "-seed 7 -size 19x11 plasma: -depth 8";
// Alpha rises along the diagonal from 0 at the top left to 1 at the bottom right, where i+j is
// 18+10 = 28 and w+h-2 is 28 as well.
const std::string kAlpha = "-alpha set -channel A -fx '(i+j)/(w+h-2)' +channel";
// Columns 0 to 2 are transparent, 3 to 5 half transparent and the rest opaque. Three levels keep
// the pairs of colour and alpha few enough for a palette: 40 colours give at most 120 of the 256
// entries.
const std::string kSteppedAlpha = "-alpha set -channel A -fx 'i>5?1:(i>2?0.5:0)' +channel";
const std::string kTwoColours = "-size 19x11 xc:red -fill blue -draw 'rectangle 2,1 7,5'";

// Starts with a space so that it can be appended straight to other arguments. The type and depth
// are asked for explicitly because the encoder otherwise chooses them from the picture's content.
std::string Png(int colorType, int depth) {
    return " -define png:color-type=" + std::to_string(colorType) +
           " -define png:bit-depth=" + std::to_string(depth);
}

// Case n becomes files 2n and 2n+1. The lists of combinations at the end of the differential test
// must be met by these entries, so removing one here can fail that check.
std::vector<EncoderCase> EncoderCases() {
    std::vector<EncoderCase> cases;
    // Grey is the only colour type that PNG allows at all five depths.
    for (int d : {1, 2, 4, 8, 16}) {
        // Sixteen-bit samples are made from 8-bit ones (v * 257), so that the high byte we
        // keep and the reference's rounding agree.
        cases.push_back({"grey", kGrey + " -depth " + std::to_string(d) + Png(0, d), 0, d, false});
        cases.push_back({"grey+tRNS",
                         kGrey + " -depth " + std::to_string(d) + " -transparent black" + Png(0, d),
                         0, d, true});
    }
    // Colour types 2, 4 and 6 exist only with 8 or 16 bits a sample.
    for (int d : {8, 16}) {
        cases.push_back({"rgb", kColour + " -depth " + std::to_string(d) + Png(2, d), 2, d, false});
        // The red square is drawn first so that some pixels match the colour made transparent; the
        // plasma alone need not contain pure red.
        cases.push_back({"rgb+tRNS",
                         kColour + " -fill red -draw 'rectangle 3,3 6,6' -transparent red -depth " +
                             std::to_string(d) + Png(2, d),
                         2, d, true});
        cases.push_back({"grey+alpha",
                         kGrey + " " + kAlpha + " -depth 8 -depth " + std::to_string(d) + Png(4, d),
                         4, d, false});
        cases.push_back(
            {"rgba", kColour + " " + kAlpha + " -depth 8 -depth " + std::to_string(d) + Png(6, d),
             6, d, false});
    }
    // The number of colours is matched to the index size: 2 for one bit, 4 for two, 16 for four,
    // and 200 to need all eight.
    cases.push_back({"palette", kTwoColours + Png(3, 1), 3, 1, false});
    cases.push_back({"palette", kColour + " -colors 4 +dither" + Png(3, 2), 3, 2, false});
    cases.push_back({"palette", kColour + " -colors 16 +dither" + Png(3, 4), 3, 4, false});
    cases.push_back({"palette", kColour + " -colors 200 +dither" + Png(3, 8), 3, 8, false});
    // Palette files with transparency are requested through the image type instead of Png(3, d);
    // their alpha is stored in tRNS.
    cases.push_back({"palette+tRNS",
                     kTwoColours + " -transparent red -type PaletteAlpha -define png:bit-depth=1",
                     3, 1, true});
    cases.push_back({"palette+alpha",
                     kColour + " -colors 7 +dither " + kSteppedAlpha +
                         " -depth 4 -type PaletteAlpha -define png:bit-depth=4",
                     3, 4, true});
    cases.push_back({"palette+alpha",
                     kColour + " -colors 40 +dither " + kSteppedAlpha +
                         " -type PaletteAlpha -define png:bit-depth=8",
                     3, 8, true});
    // Row filters: the encoder picks Sub, Average and Paeth for the plasma, Up for rows that
    // repeat the one above, None when told to.
    cases.push_back({"rgb filter", kColour + Png(2, 8), 2, 8, false});
    cases.push_back(
        {"rgb filter", kColour + " -crop 19x1+0+0 +repage -scale 19x11!" + Png(2, 8), 2, 8, false});
    cases.push_back({"rgb filter", kColour + " -quality 91" + Png(2, 8), 2, 8, false});
    return cases;
}

// Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int. The caller makes sure that four bytes exist at off. The bytes 0, 0, 1, 0 give 256.
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t off) {
    return (std::uint32_t{b[off]} << 24) | (std::uint32_t{b[off + 1]} << 16) |
           (std::uint32_t{b[off + 2]} << 8) | b[off + 3];
}

bool HasChunk(const std::vector<std::uint8_t>& png, const char* type) {
    // Starts behind the 8-byte signature. A chunk is length, type, data and checksum, so the next
    // one lies 12 bytes plus the data length further on: IHDR with 13 data bytes leads from 8 to
    // 33. The loop condition keeps the length and type fields within the file.
    for (std::size_t off = 8; off + 8 <= png.size(); off += Be32(png, off) + 12)
        if (std::equal(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(off + 4)))
            return true;
    return false;
}

// Row filter types of a non-interlaced 8-bit RGB file, read with zlib directly.
std::set<int> RowFilters(const std::vector<std::uint8_t>& png) {
    // The data of all IDAT chunks is joined before unpacking because together they form one zlib
    // stream.
    std::vector<std::uint8_t> idat;
    for (std::size_t off = 8; off + 8 <= png.size(); off += Be32(png, off) + 12)
        if (std::equal(png.begin() + static_cast<std::ptrdiff_t>(off + 4),
                       png.begin() + static_cast<std::ptrdiff_t>(off + 8), "IDAT"))
            idat.insert(idat.end(), png.begin() + static_cast<std::ptrdiff_t>(off + 8),
                        png.begin() + static_cast<std::ptrdiff_t>(off + 8 + Be32(png, off)));
    // IHDR's data begins at 16, after the signature, the chunk length and the type.
    const std::uint32_t w = Be32(png, 16), h = Be32(png, 20);
    // Each row is one filter byte followed by three bytes a pixel: 58 bytes for a width of 19, and
    // 638 for 11 rows.
    std::vector<std::uint8_t> raw((w * 3 + 1) * h);
    // zlib reads this as the room in the buffer and overwrites it with the number of bytes
    // produced.
    uLongf len = raw.size();
    uncompress(raw.data(), &len, idat.data(), idat.size());
    std::set<int> filters;
    for (std::uint32_t y = 0; y < h; ++y)
        filters.insert(raw[y * (w * 3 + 1)]);
    return filters;
}

TEST(PngDifferential, EveryColourTypeDepthAndInterlaceMatchesAReferenceDecoder) {
    // A missing convert fails the test instead of skipping it, so the comparison cannot drop out
    // unnoticed.
    ASSERT_TRUE(test::HaveTool(kConvert)) << "ImageMagick is needed (scripts/setup.sh installs it)";
    test::TempDir dir;
    const auto cases = EncoderCases();
    // All files are made by one script, the encoders running side by side.
    std::string script;
    // Holds the plain and the interlaced file of each case in turn. The loop below relies on this:
    // k / 2 is the case, and an odd k means interlaced.
    std::vector<std::filesystem::path> files;
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const auto plain = dir.Path / ("case" + std::to_string(n) + "_none.png");
        const auto adam7 = dir.Path / ("case" + std::to_string(n) + "_adam7.png");
        // One convert run writes both files: -write saves the plain one and passes the same pixels
        // on to the interlaced one.
        script += std::string(kConvert) + " " + cases[n].args +
                  " -define png:exclude-chunk=bKGD -interlace none -write " + test::Quote(plain) +
                  " -interlace PNG " + test::Quote(adam7) + " &\n";
        files.push_back(plain);
        files.push_back(adam7);
    }
    // Without this the script would return while encoders in the background were still writing.
    script += "wait\n";
    test::WriteBytes(dir.Path / "make.sh", {script.begin(), script.end()});
    const auto made = test::RunCommand("sh " + test::Quote(dir.Path / "make.sh") + " 2>&1");
    ASSERT_EQ(made.Status, 0) << made.Output;

    // The reference decodes every file in one call each: straight RGBA, and flattened on white.
    std::string list;
    for (const auto& f : files)
        list += " " + test::Quote(f);
    const std::size_t pixels = 19 * 11;
    // The output is the bare pixels of all files one after another in list order, 836 bytes each,
    // so file k starts at k * 836.
    const auto rgba = test::RunCommand(std::string(kConvert) + list + " -depth 8 rgba:-");
    // The slices below are taken by pointer arithmetic, so the total has to be exact first.
    ASSERT_EQ(rgba.Output.size(), files.size() * pixels * 4);
    const auto flat = test::RunCommand(std::string(kConvert) + list +
                                       " -background white -alpha remove -depth 8 rgb:-");
    ASSERT_EQ(flat.Output.size(), files.size() * pixels * 3);

    // Keys such as "3/4/PNG/t": colour type, depth, interlace and, if present, tRNS.
    std::set<std::string> covered;
    std::set<int> filters;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const EncoderCase& c = cases[k / 2];
        const bool interlaced = k % 2 == 1;
        const std::string what = std::string(c.name) + " depth " + std::to_string(c.depth) +
                                 (interlaced ? " interlaced" : "") + ": " + c.args;
        const auto png = test::ReadBytes(files[k]);
        // 33 bytes are the signature and the complete IHDR chunk, which puts the fixed offsets 24,
        // 25 and 28 within the file.
        ASSERT_GT(png.size(), 33u) << what;
        // The encoder wrote what this case is meant to cover.
        ASSERT_EQ(png[25], c.colorType) << what;
        ASSERT_EQ(png[24], c.depth) << what;
        ASSERT_EQ(png[28], interlaced ? 1 : 0) << what;
        ASSERT_EQ(HasChunk(png, "tRNS"), c.trns) << what;
        covered.insert(std::to_string(c.colorType) + "/" + std::to_string(c.depth) +
                       (interlaced ? "/PNG" : "/none") + (c.trns ? "/t" : ""));
        // Interlaced files are left out because their passes have rows of different lengths, and
        // RowFilters steps by the full row length.
        if (std::string(c.name) == "rgb filter" && !interlaced) {
            const auto f = RowFilters(png);
            filters.insert(f.begin(), f.end());
        }

        const Decoded ours = Decode(png);
        ASSERT_TRUE(ours.ok) << what;
        ASSERT_EQ(ours.w, 19) << what;
        ASSERT_EQ(ours.h, 11) << what;

        // Exact: the reference's RGBA, blended onto white the way the decoder does.
        const char* ref = rgba.Output.data() + k * pixels * 4;
        // Limits the messages for a badly wrong file. The count is checked between pixels, so the
        // last pixel may take it past five.
        int mismatches = 0;
        for (std::size_t i = 0; i < pixels && mismatches < 5; ++i) {
            // Goes through uint8_t because char may be signed, which would turn 255 into -1.
            const int a = static_cast<std::uint8_t>(ref[4 * i + 3]);
            for (std::size_t ch = 0; ch < 3; ++ch) {
                const int v = static_cast<std::uint8_t>(ref[4 * i + ch]);
                // Integer division truncates: v = 101 with a = 128 gives 45313 / 255 = 177, where
                // rounding would give 178. That is the difference of one allowed in the comparison
                // with the flattened output.
                const int want = a == 255 ? v : (v * a + 255 * (255 - a)) / 255;
                if (ours.rgb[3 * i + ch] != want) {
                    ADD_FAILURE() << what << ": pixel " << i << " channel " << ch << " is "
                                  << int(ours.rgb[3 * i + ch]) << ", reference " << want;
                    ++mismatches;
                }
            }
        }
        // And the reference's own flattening onto white, which rounds where we truncate.
        const char* flatRef = flat.Output.data() + k * pixels * 3;
        for (std::size_t i = 0; i < pixels * 3; ++i)
            ASSERT_LE(std::abs(int(ours.rgb[i]) - int(static_cast<std::uint8_t>(flatRef[i]))), 1)
                << what << ": byte " << i;
    }
    // Every colour type with every allowed depth, interlaced or not.
    for (const char* combo : {"0/1", "0/2", "0/4", "0/8", "0/16", "2/8", "2/16", "3/1", "3/2",
                              "3/4", "3/8", "4/8", "4/16", "6/8", "6/16"})
        for (const char* il : {"/none", "/PNG"})
            EXPECT_TRUE(covered.count(combo + std::string(il))) << combo << il;
    for (const char* combo : {"0/8/none/t", "0/1/PNG/t", "0/16/none/t", "2/8/PNG/t", "2/16/none/t",
                              "3/1/none/t", "3/4/PNG/t", "3/8/PNG/t"})
        EXPECT_TRUE(covered.count(combo)) << combo;
    // All five filter types must have occurred, or the files above would leave part of the
    // unfiltering untested.
    EXPECT_EQ(filters, (std::set<int>{0, 1, 2, 3, 4}));
}

// ---- hand-made files ----

TEST(PngDecoder, BlendsAlphaOntoWhite) {
    // RGBA 8: black with alpha 128, red fully transparent, green opaque.
    const auto png = PngBuilder()
                         .Ihdr(3, 1, 8, 6)
                         .Idat({0, 0, 0, 0, 128, 255, 0, 0, 0, 0, 255, 0, 255})
                         .End()
                         .Bytes;
    const Decoded d = Decode(png);
    ASSERT_TRUE(d.ok);
    // The first pixel is (0 * 128 + 255 * 127) / 255 = 127. At alpha 0 the red has no weight and
    // plain white remains.
    EXPECT_EQ(d.rgb, (std::vector<std::uint8_t>{127, 127, 127, 255, 255, 255, 0, 255, 0}));
}

TEST(PngDecoder, ScalesLowAndHighBitDepths) {
    struct Case {
        const char* what;
        int depth, colorType, width;
        // The leading 0 of each row is its filter type. Samples are packed from the high bit down,
        // and the widths 9, 5 and 3 make the low depths run into a second byte.
        std::vector<std::uint8_t> rows;
        // Low depths are stretched to the full range: two-bit samples times 85, four-bit ones
        // times 17, so 7 becomes 119. In the last case the alpha 0xFF01 counts as opaque by its
        // high byte, which leaves 0x12 unblended.
        std::vector<std::uint8_t> grey; // expected value of each pixel (all channels alike)
    } cases[] = {
        {"grey 1", 1, 0, 9, {0, 0b10110000, 0b10000000}, {255, 0, 255, 255, 0, 0, 0, 0, 255}},
        {"grey 2", 2, 0, 5, {0, 0b00011011, 0b11000000}, {0, 85, 170, 255, 255}},
        {"grey 4", 4, 0, 3, {0, 0x0F, 0x70}, {0, 255, 119}},
        {"grey 16 keeps the high byte", 16, 0, 2, {0, 0x12, 0xFF, 0xFF, 0x00}, {0x12, 0xFF}},
        {"grey+alpha 16", 16, 4, 1, {0, 0x12, 0xFF, 0xFF, 0x01}, {0x12}},
    };
    for (const auto& c : cases) {
        const Decoded d =
            Decode(PngBuilder()
                       .Ihdr(static_cast<std::uint32_t>(c.width), 1, c.depth, c.colorType)
                       .Idat(c.rows)
                       .End()
                       .Bytes);
        ASSERT_TRUE(d.ok) << c.what;
        std::vector<std::uint8_t> expected;
        for (auto g : c.grey)
            expected.insert(expected.end(), {g, g, g});
        EXPECT_EQ(d.rgb, expected) << c.what;
    }
}

// Colour and alpha are looked up separately, so index 2 has an alpha but no colour, and index 3
// has neither and counts as opaque.
TEST(PngDecoder, PaletteIndexPastThePaletteIsBlack) {
    // Palette of two colours, alpha table of three entries; indexes 0, 1, 2, 3.
    const auto png = PngBuilder()
                         .Ihdr(4, 1, 8, 3)
                         .Chunk("PLTE", {10, 20, 30, 40, 50, 60})
                         .Chunk("tRNS", {255, 0, 0})
                         .Idat({0, 0, 1, 2, 3})
                         .End()
                         .Bytes;
    const Decoded d = Decode(png);
    ASSERT_TRUE(d.ok);
    // 0 opaque; 1 transparent (white); 2 black but transparent (white); 3 black, opaque.
    EXPECT_EQ(d.rgb,
              (std::vector<std::uint8_t>{10, 20, 30, 255, 255, 255, 255, 255, 255, 0, 0, 0}));
}

TEST(PngDecoder, TransparencyKeyComparesUnscaledSamples) {
    // Grey 16 with key 0x1234: only the exact sample is transparent, not 0x12FF.
    const auto png = PngBuilder()
                         .Ihdr(2, 1, 16, 0)
                         .Chunk("tRNS", {0x12, 0x34})
                         .Idat({0, 0x12, 0x34, 0x12, 0xFF})
                         .End()
                         .Bytes;
    // Both samples have the high byte 0x12, so comparing after the reduction to 8 bits would make
    // both transparent.
    const Decoded d = Decode(png);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rgb, (std::vector<std::uint8_t>{255, 255, 255, 0x12, 0x12, 0x12}));
}

// The other six passes hold no pixels in a 1x1 image and take no bytes, not even a filter byte, so
// four bytes are the whole stream.
TEST(PngDecoder, InterlacedOnePixelUsesOnlyTheFirstPass) {
    const Decoded d = Decode(PngBuilder().Ihdr(1, 1, 8, 2, 1).Idat({0, 1, 2, 3}).End().Bytes);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rgb, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(PngDecoder, IdatSplitOverChunksAndTrailingData) {
    // The second row uses filter 2 (Up), so 1, 1, 1 is added to 7, 8, 9. It comes out right only
    // if the stream is joined correctly.
    const auto z = PngBuilder::Deflate({0, 7, 8, 9, 2, 1, 1, 1});
    PngBuilder b;
    b.Ihdr(1, 2, 8, 2);
    // Cuts just behind the two-byte zlib header, so neither chunk can be unpacked alone.
    b.Chunk("IDAT", {z.begin(), z.begin() + 3});
    b.Chunk("tEXt", {'a', 0, 'b'});
    b.Chunk("IDAT", {z.begin() + 3, z.end()});
    b.End();
    b.Bytes.insert(b.Bytes.end(), {1, 2, 3}); // junk after IEND is never read
    const Decoded d = Decode(b.Bytes);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rgb, (std::vector<std::uint8_t>{7, 8, 9, 8, 9, 10}));
}

TEST(PngDecoder, RefusesBrokenFiles) {
    // Two rows of one filter byte and six colour bytes make 14. This file must be accepted first,
    // so that the variants below are refused for what was changed in them.
    const auto good =
        PngBuilder().Ihdr(2, 2, 8, 2).Idat(std::vector<std::uint8_t>(14, 0)).End().Bytes;
    ASSERT_TRUE(Decode(good).ok);

    auto cutIdat = PngBuilder::Deflate(std::vector<std::uint8_t>(14, 0));
    // A zlib stream ends in a 4-byte checksum, so dropping six bytes also takes away compressed
    // data.
    cutIdat.resize(cutIdat.size() - 6);
    auto badSignature = good;
    badSignature[1] = 'Q';
    // The sizes are chosen against what is needed: 13 row bytes are one short of 14, the
    // interlaced 3x3 grey image needs 15 bytes over its passes but gets 6, and 10,001 x 10,000 is
    // 100,010,000 pixels, just over the limit.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> png;
    } cases[] = {
        {"empty", {}},
        {"shorter than 33 bytes", {good.begin(), good.begin() + 32}},
        {"wrong signature", badSignature},
        {"no IHDR", PngBuilder().Chunk("IDAT", PngBuilder::Deflate({0, 0, 0, 0})).End().Bytes},
        {"IHDR too short",
         PngBuilder()
             .Chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2})
             .Chunk("IDAT", PngBuilder::Deflate({0, 0, 0, 0}))
             .Chunk("IEND", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
             .Bytes},
        {"zero width", PngBuilder().Ihdr(0, 2, 8, 2).Idat({0}).End().Bytes},
        {"width over 31 bits", PngBuilder().Ihdr(0x80000001u, 1, 8, 2).Idat({0}).End().Bytes},
        {"no IDAT", PngBuilder().Ihdr(2, 2, 8, 2).End().Bytes},
        {"colour type 5",
         PngBuilder().Ihdr(2, 2, 8, 5).Idat(std::vector<std::uint8_t>(14, 0)).End().Bytes},
        {"bit depth 3",
         PngBuilder().Ihdr(2, 2, 3, 0).Idat(std::vector<std::uint8_t>(14, 0)).End().Bytes},
        {"cut IDAT data", PngBuilder().Ihdr(2, 2, 8, 2).Chunk("IDAT", cutIdat).End().Bytes},
        {"not zlib", PngBuilder().Ihdr(2, 2, 8, 2).Chunk("IDAT", {1, 2, 3, 4, 5, 6}).End().Bytes},
        {"rows too short",
         PngBuilder().Ihdr(2, 2, 8, 2).Idat(std::vector<std::uint8_t>(13, 0)).End().Bytes},
        {"filter type 5", PngBuilder().Ihdr(2, 1, 8, 2).Idat({5, 1, 2, 3, 4, 5, 6}).End().Bytes},
        {"interlaced, passes too short",
         PngBuilder().Ihdr(3, 3, 8, 0, 1).Idat({0, 1, 0, 2, 0, 3}).End().Bytes},
        {"10,001 x 10,000 pixels",
         PngBuilder().Ihdr(10001, 10000, 8, 2).Idat({0, 0, 0, 0}).End().Bytes},
        {"chunk length past the end",
         [&] {
             // The added chunk announces 256 bytes of data, but only three follow.
             auto b = PngBuilder().Ihdr(2, 2, 8, 2).Bytes;
             b.insert(b.end(), {0, 0, 1, 0, 'I', 'D', 'A', 'T', 1, 2, 3});
             return b;
         }()},
    };
    for (const auto& c : cases) {
        const Decoded d = Decode(c.png);
        EXPECT_FALSE(d.ok) << c.what;
    }
}

TEST(PngDecoder, PixelLimitIsInclusiveAndCostsNothingForShortData) {
    // The sizes used here and in the refusal list sit right at this limit, so changing it stops
    // the build until they are adapted.
    static_assert(kPngMaxPixels == 100'000'000);
    // Exactly at the limit: accepted as far as the size goes, then refused for its data
    // before any output is allocated.
    const Decoded d = Decode(PngBuilder().Ihdr(10000, 10000, 8, 2).Idat({0, 0, 0, 0}).End().Bytes);
    EXPECT_FALSE(d.ok);
    // A very wide single row with 64 bits a pixel: the row length needs 64-bit arithmetic.
    const Decoded wide =
        Decode(PngBuilder().Ihdr(100'000'000, 1, 16, 6).Idat({0, 0, 0}).End().Bytes);
    // The row has 6,400,000,000 bits, which in 32 bits would wrap to 2,105,032,704 and pass for a
    // much shorter row.
    EXPECT_FALSE(wide.ok);
}

TEST(PngDecoder, AllFiltersByHand) {
    // One 8-bit grey pixel pair per row, each row with another filter; values worked out by
    // hand from the predictor definitions.
    const auto png = PngBuilder()
                         .Ihdr(2, 5, 8, 0)
                         .Idat({0, 10, 20, // none: 10 20
                                1, 5, 250, // sub: 5, 250+5=255
                                2, 1, 2,   // up: 6, 1 (257 mod 256)
                                3, 4, 4,   // average: 4+6/2=7, 4+(7+1)/2=8
                                4, 1, 9})  // Paeth: a=0,b=7,c=0 -> b: 8; a=8,b=8,c=7 -> a: 17
                         .End()
                         .Bytes;
    const Decoded d = Decode(png);
    ASSERT_TRUE(d.ok);
    // Each row from the third on predicts from decoded values of the row above, so a mistake in
    // one filter also shows in the rows after it. In the last pixel the left and upper neighbours
    // are equally close to the Paeth estimate of 9, and the tie goes to the left one.
    const std::vector<std::uint8_t> expectedGrey = {10, 20, 5, 255, 6, 1, 7, 8, 8, 17};
    std::vector<std::uint8_t> expected;
    for (auto g : expectedGrey)
        expected.insert(expected.end(), {g, g, g});
    EXPECT_EQ(d.rgb, expected);
}

} // namespace
} // namespace varnet
