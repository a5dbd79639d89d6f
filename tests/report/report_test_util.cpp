/*
 * Builds small inputs for the report tests and inspects what came out. A PNG is assembled in
 * memory from framed chunks, with zlib packing the pixel rows. The page searches rebuild the
 * escaped string operand with its Tj operator and look for it in the page contents held by the
 * document object. External programs run through one shell pipe, which the tool lookup reuses for
 * its exit code.
 */
#include "report_test_util.h"

#include <sys/wait.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <memory>

namespace varnet::test {

namespace {

// Most significant byte first, as PNG requires: 300 (0x12C) is appended as 00 00 01 2C.
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(static_cast<std::uint8_t>(x >> s));
}

void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& d) {
    // The length counts the data alone, while the CRC below covers type and data.
    Put32(png, static_cast<std::uint32_t>(d.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), d.begin(), d.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

} // namespace

std::vector<std::uint8_t> MakePng(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> ihdr;
    Put32(ihdr, w);
    Put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0}); // 8-bit grey, no interlace
    Chunk(png, "IHDR", ihdr);
    // Each row starts with a filter byte, 0 for none: 3 x 2 pixels need (3 + 1) * 2 = 8 bytes.
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(w + 1) * h, 0);
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> z(len);
    // len goes in as the buffer's capacity and comes back as the packed size.
    compress(z.data(), &len, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(len);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

int PageShowing(const TPdfDocument& pdf, std::u16string_view text) {
    // The parentheses make "Summe" miss "(Summe 01) Tj".
    const std::string needle = "(" + PdfEscape(text) + ") Tj";
    for (std::size_t i = 0; i < pdf.Pages().size(); ++i)
        if (pdf.Pages()[i]->Content.find(needle) != std::string::npos) return static_cast<int>(i);
    return -1;
}

int CountShown(const TPdfDocument& pdf, std::u16string_view text) {
    const std::string needle = "(" + PdfEscape(text) + ") Tj";
    int n = 0;
    for (const auto& p : pdf.Pages())
        for (auto pos = p->Content.find(needle); pos != std::string::npos;
             pos = p->Content.find(needle, pos + 1))
            ++n;
    return n;
}

int RunTool(const std::string& command, std::string* out) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return -1;
    std::array<char, 4096> buf{};
    std::string text;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0)
        text.append(buf.data(), n);
    // release() keeps the deleter from closing the pipe a second time; the status is needed here.
    int rc = pclose(pipe.release());
    if (out) *out = text;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

bool HaveTool(const std::string& name) {
    return RunTool("command -v " + name + " >/dev/null 2>&1") == 0;
}

TGaebItem& AddPosition(TGaebItem& area, std::u16string oz, std::u16string text, double menge,
                       std::u16string me) {
    TGaebItem& p = area.AddChild(gkPosition);
    p.OZ = std::move(oz);
    p.Kurztext = std::move(text);
    p.Menge = menge;
    p.HasMenge = true;
    p.ME = std::move(me);
    return p;
}

TGaebItem& AddPosition(TGaebDoc& doc, std::u16string oz, std::u16string text, double menge,
                       std::u16string me) {
    auto item = std::make_unique<TGaebItem>(gkPosition);
    TGaebItem& p = *item;
    // Moving the pointer leaves the item where it is on the heap, so p stays valid.
    doc.Items.push_back(std::move(item));
    p.OZ = std::move(oz);
    p.Kurztext = std::move(text);
    p.Menge = menge;
    p.HasMenge = true;
    p.ME = std::move(me);
    return p;
}

} // namespace varnet::test
