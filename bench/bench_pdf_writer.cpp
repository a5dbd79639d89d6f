// PDF writer benchmark: a 1,000-page document with text, lines, a repeated picture and form
// fields, built and written to a file; prints pages per second and peak memory.
//
// Usage: bench_pdf_writer [pages] [output.pdf]
// Build in release mode, e.g.
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNET_BUILD_TESTS=OFF
//     -DVARNET_BUILD_GUI=OFF && cmake --build build-bench --target bench_pdf_writer
// Figures depend on the machine; nothing here passes or fails.

#include "pdf/pdf_document.h"
#include "platform/file_io.h"

#include <sys/resource.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Appends v with its highest byte first, the order PNG wants for lengths, sizes and checksums: 400
// is 0x190 and goes in as 00 00 01 90.
void Be32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> s));
}

// Appends one PNG chunk: length, four-letter type, data, checksum. The length counts the data
// alone, while the checksum covers type and data, so an empty chunk such as IEND still has one.
void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& d) {
    Be32(png, static_cast<std::uint32_t>(d.size()));
    // Taken after the length is written, so that the checksum starts at the type.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), d.begin(), d.end());
    Be32(png, static_cast<std::uint32_t>(
                  crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// A 400 x 200 RGB picture with a colour gradient, as a PNG file.
std::vector<std::uint8_t> MakePng() {
    const std::uint32_t w = 400, h = 200;
    std::vector<std::uint8_t> raw;
    for (std::uint32_t y = 0; y < h; ++y) {
        // Each PNG row starts with a filter byte; 0 means the samples follow unfiltered. That
        // makes 1 + 3 * 400 = 1201 bytes a row, 240,200 in all.
        raw.push_back(0);
        for (std::uint32_t x = 0; x < w; ++x)
            raw.insert(raw.end(), {static_cast<std::uint8_t>(x * 255 / w),
                                   static_cast<std::uint8_t>(y * 255 / h), 128});
    }
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> z(len);
    // On entry len is the room in z, on return the number of bytes written, so z must be cut to it
    // before it becomes the IDAT data.
    compress(z.data(), &len, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(len);
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    std::vector<std::uint8_t> ihdr;
    Be32(ihdr, w);
    Be32(ihdr, h);
    // Eight bits a sample, colour type 2 (RGB), then the standard compression and filter methods
    // and no interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

// Widens char by char without decoding UTF-8, so it suits ASCII only, such as the numbers and
// field names built here.
std::u16string U16(const std::string& s) {
    return {s.begin(), s.end()};
}

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

} // namespace

int main(int argc, char** argv) {
    using namespace varnet;
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    const std::filesystem::path out =
        argc > 2 ? std::filesystem::path(argv[2])
                 : std::filesystem::temp_directory_path() / "bench_pdf_writer.pdf";

    // Made before the clock starts, so that computing and compressing the picture stays out of the
    // build time.
    const auto png = MakePng();
    const auto t0 = Clock::now();
    TPdfDocument doc;
    doc.Title = u"Benchmark";
    std::int32_t pxW = 0, pxH = 0;
    int fields = 0;
    for (int p = 0; p < pages; ++p) {
        doc.AddPage();
        // The same picture bytes each page: stored once, drawn everywhere.
        const std::int32_t img = doc.AddImage(ikPng, png, pxW, pxH);
        doc.DrawImage(img, 56.7f, 60, 200, 100);
        for (int line = 0; line < 40; ++line) {
            const float y = 180 + 15 * static_cast<float>(line);
            const std::u16string oz = U16(std::to_string(p + 1) + "." + std::to_string(line + 1));
            doc.TextOut(56.7f, y, oz, pfBold, 9, 0);
            doc.TextOut(110, y,
                        TPdfDocument::FitText(u"Stahlbetonwand C25/30, Dicke 24 cm, "
                                              u"einschl. Schalung und Bewehrung",
                                              pfRegular, 9, 250),
                        pfRegular, 9, 0);
            doc.TextRight(420, y, u"1.234,567 m\u00b2", pfRegular, 9, 0.3f);
            doc.Line(56.7f, y + 3, 538.6f, y + 3, 0.2f, 0.7f);
            // Rows 0, 4, ... 36 get a pair of fields: ten pairs a page, 20,000 fields for 1,000
            // pages.
            if (line % 4 == 0) {
                auto& f =
                    doc.AddTextField(U16("EP_" + std::to_string(++fields)), 430, y - 9, 50, 12);
                f.Align = 2;
                f.Background = true;
                f.Format = u"AFNumber_Format(2, 2, 0, 0, \"\", true);";
                f.Keystroke = u"AFNumber_Keystroke(2, 2, 0, 0, \"\", true);";
                // Uses the number already raised for the EP_ field, so both fields of a row share
                // it; the counter therefore counts pairs, and the printout doubles it.
                auto& g = doc.AddTextField(U16("GP_" + std::to_string(fields)), 485, y - 9, 53, 12);
                g.ReadOnly = true;
                g.Align = 2;
                g.Calc = u"event.value = 1;";
            }
        }
        doc.FillRect(56.7f, 800, 481.9f, 14, 0.9f);
    }
    const auto t1 = Clock::now();
    doc.SaveToFile(platform::FromPath(out));
    const auto t2 = Clock::now();

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double build = Seconds(t0, t1), save = Seconds(t1, t2);
    std::printf("pages            %d\n", pages);
    std::printf("fields           %d\n", 2 * fields);
    std::printf("images stored    %zu\n", doc.Images().size());
    std::printf("file size        %.1f MB (%s)\n",
                static_cast<double>(std::filesystem::file_size(out)) / 1e6, out.string().c_str());
    std::printf("build            %.3f s\n", build);
    std::printf("save             %.3f s\n", save);
    // Both phases count, so the rate covers building and writing together.
    std::printf("pages per second %.0f\n", pages / (build + save));
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024; it is the peak of the whole
    // process, picture included.
    std::printf("peak memory      %.1f MB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
    return 0;
}
