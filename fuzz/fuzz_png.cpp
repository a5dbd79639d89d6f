// The PNG decoder on arbitrary bytes, and the same bytes through AddImage.
// A refusal is a normal result; crashes, leaks and sanitizer reports are findings.
#include "pdf/pdf_document.h"
#include "pdf/png_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    if (varnet::DecodePng({data, size}, w, h, rgb) &&
        rgb.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3)
        std::abort();
    varnet::TPdfDocument doc;
    (void)doc.AddImage(varnet::ikPng, {data, size}, w, h);
    return 0;
}
