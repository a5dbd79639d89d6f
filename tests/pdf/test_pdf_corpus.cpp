// Pictures from real bills (folder in VARNET_CORPUS): every one goes through AddImage, PNGs
// are compared with a reference decoder, and a document showing them all passes qpdf.

#include "pdf/pdf_document.h"
#include "pdf/png_decoder.h"
#include "pdf_test_util.h"
#include "platform/file_io.h"
#include "readers/load_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>

namespace varnet {
namespace {

// One picture to test. The data is borrowed: it points into a loaded document or into a separate
// buffer, and whoever fills the list must keep that owner alive. The source is the file name, used
// in messages and as the caption.
struct Picture {
    std::string source;
    TImageKind kind;
    const std::vector<std::uint8_t>* data;
};

// Gathers six bits per character and writes a byte as soon as eight are there. For "TW" the values
// are 19 and 22: acc becomes 19 * 64 + 22 = 1238 with 12 bits, 1238 >> 4 gives 77, the letter M,
// and 4 bits wait for the next character. Bits left at the end are dropped.
std::vector<std::uint8_t> DecodeBase64(std::string_view s) {
    std::vector<std::uint8_t> out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : s) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else
            continue; // line breaks, padding
        // Bits already written stay in acc. They leave at the top through the unsigned shift, and
        // the cast to a byte cuts them off until then.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
        }
    }
    return out;
}

// Base64 pictures straight from the XML text, whatever the readers make of them.
void CollectXmlImages(const std::string& text, const std::string& source,
                      std::vector<std::unique_ptr<std::vector<std::uint8_t>>>& store,
                      std::vector<Picture>& out) {
    std::size_t pos = 0;
    while ((pos = text.find("<image", pos)) != std::string::npos) {
        const std::size_t tagEnd = text.find('>', pos);
        const std::size_t close = text.find("</image>", pos);
        // An incomplete element ends the search in this file; pictures found earlier stay in the
        // list. With close before tagEnd, the length computed for the data would wrap around.
        if (tagEnd == std::string::npos || close == std::string::npos || close < tagEnd) break;
        const std::string tag = text.substr(pos, tagEnd - pos);
        const TImageKind kind = tag.find("image/png") != std::string::npos    ? ikPng
                                : tag.find("image/jpeg") != std::string::npos ? ikJpeg
                                                                              : ikNone;
        if (kind != ikNone) {
            // Each buffer has its own allocation, so the pointer put into the list stays valid
            // when the store grows and moves its entries.
            store.push_back(std::make_unique<std::vector<std::uint8_t>>(
                DecodeBase64(std::string_view(text).substr(tagEnd + 1, close - tagEnd - 1))));
            out.push_back({source, kind, store.back().get()});
        }
        // Continues at the closing tag, which the search for "<image" cannot match because of its
        // slash.
        pos = close;
    }
}

// Visits an item before its children, to any depth. The pointers lead to data inside the items, so
// the document must outlive the list.
void CollectItems(const std::vector<std::unique_ptr<TGaebItem>>& items, const std::string& source,
                  std::vector<Picture>& out) {
    for (const auto& item : items) {
        for (const auto& p : item->Langtext)
            if (p.ImgKind != ikNone) out.push_back({source, p.ImgKind, &p.ImgData});
        CollectItems(item->Children, source, out);
    }
}

// Collects first, then checks. A picture can be listed twice, once from the raw XML text and once
// from the loaded document, so the printed total is not a number of distinct pictures.
TEST(PdfCorpus, PicturesOfRealBills) {
    const char* corpus = std::getenv("VARNET_CORPUS");
    if (corpus == nullptr || !std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "VARNET_CORPUS is not set";
    std::vector<std::unique_ptr<TGaebDoc>> docs;
    std::vector<Picture> pictures;
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> store;
    for (const auto& e : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!e.is_regular_file()) continue;
        CollectXmlImages(test::AsString(test::ReadBytes(e.path())), e.path().filename().string(),
                         store, pictures);
        try {
            auto doc = LoadDocument(platform::FromPath(e.path()));
            const std::string name = e.path().filename().string();
            for (const auto& p : doc->Vorbemerkungen)
                if (p.ImgKind != ikNone) pictures.push_back({name, p.ImgKind, &p.ImgData});
            CollectItems(doc->Items, name, pictures);
            // Moving the pointer leaves the document where it is in memory. Without this line it
            // would die at the end of the block, and the pictures just collected would point to
            // freed data.
            docs.push_back(std::move(doc));
        } catch (const std::exception&) {
            // Not a bill, or one the readers refuse: not this test's business.
        }
    }
    if (pictures.empty()) GTEST_SKIP() << "no pictures in the corpus";

    test::TempDir dir;
    // Without convert nothing sorts out broken pictures beforehand: each then counts as intact and
    // must be accepted, and the pixel comparison is left out.
    const bool haveConvert = test::HaveTool("/usr/bin/convert");
    TPdfDocument pdf;
    TPdfDocument scratch; // pictures that are already broken in the bill
    int used = 0, broken = 0, compared = 0;
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        const Picture& pic = pictures[k];
        const auto file = dir.Path / ("p" + std::to_string(k));
        // identify and convert read the picture from a file, not from memory.
        test::WriteBytes(file, *pic.data);
        // Some bills carry cut-off JPEG files. They are refused, so that the report shows its
        // placeholder instead of a picture viewers and qpdf rightly complain about.
        const bool intact = !haveConvert || test::RunCommand("/usr/bin/identify -regard-warnings " +
                                                             test::Quote(file) + " >/dev/null 2>&1")
                                                    .Status == 0;
        // Only pdf is saved and shown to qpdf. A broken picture that is accepted by mistake fails
        // its own check but does not spoil the one on the document.
        TPdfDocument& target = intact ? pdf : scratch;
        std::int32_t w = 0, h = 0;
        const std::int32_t index = target.AddImage(pic.kind, *pic.data, w, h);
        if (!intact) {
            EXPECT_EQ(index, -1) << pic.source << ": broken picture " << k << " accepted";
            ++broken;
            continue;
        }
        if (index < 0) {
            ADD_FAILURE() << pic.source << ": picture " << k << " refused";
            continue;
        }
        // JPEG data must reach the document byte for byte, not decoded and compressed again.
        if (pic.kind == ikJpeg) {
            EXPECT_EQ(target.Images()[static_cast<std::size_t>(index)]->Data, *pic.data);
        }
        ++used;
        pdf.AddPage();
        pdf.TextOut(50, 50, platform::FromPath(pic.source), pfRegular, 9, 0);
        // The height keeps the proportions: 600 by 400 pixels are drawn 300 wide and 200 high.
        pdf.DrawImage(index, 50, 60, 300, 300.f * static_cast<float>(h) / static_cast<float>(w));
        if (pic.kind != ikPng || !haveConvert) continue;

        const auto ref = test::RunCommand("/usr/bin/convert " + test::Quote(file) +
                                          " -depth 8 rgba:- 2>/dev/null");
        std::int32_t dw = 0, dh = 0;
        std::vector<std::uint8_t> rgb;
        ASSERT_TRUE(DecodePng(*pic.data, dw, dh, rgb));
        const auto pixels = static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh);
        // A reference that failed or has another size proves nothing about the decoder, so the
        // picture is skipped and not counted as compared.
        if (ref.Status != 0 || ref.Output.size() != pixels * 4) continue;
        // Sixteen-bit pictures round differently in the reference; allow that one step.
        const bool sixteen = (*pic.data)[24] == 16;
        for (std::size_t i = 0; i < pixels; ++i) {
            const int a = static_cast<std::uint8_t>(ref.Output[4 * i + 3]);
            for (std::size_t ch = 0; ch < 3; ++ch) {
                const int v = static_cast<std::uint8_t>(ref.Output[4 * i + ch]);
                // The decoder returns no alpha but lays the picture on white. With v = 100 and a =
                // 128 this gives (12800 + 255 * 127) / 255 = 177.
                const int want = a == 255 ? v : (v * a + 255 * (255 - a)) / 255;
                ASSERT_LE(std::abs(want - rgb[3 * i + ch]), sixteen ? 1 : 0)
                    << pic.source << ": picture " << k << " pixel " << i;
            }
        }
        ++compared;
    }
    const auto out = dir.Path / "bilder.pdf";
    pdf.SaveToFile(platform::FromPath(out));
    const auto check = test::QpdfCheck(out);
    EXPECT_EQ(check.Status, 0) << check.Output;
    // The counts are printed because the test also passes when few or no pictures could be
    // compared.
    std::printf("%zu pictures: %d drawn, %d broken in the bill, %d compared with the reference "
                "decoder\n",
                pictures.size(), used, broken, compared);
}

} // namespace
} // namespace varnet
