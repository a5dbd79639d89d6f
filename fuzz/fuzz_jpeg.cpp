// The JPEG frame-header walk (through AddImage) on arbitrary bytes.
// A refusal is a normal result; crashes and sanitizer reports are findings.
#include "pdf/pdf_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varnet::TPdfDocument doc;
    std::int32_t w = 0, h = 0;
    const std::int32_t index = doc.AddImage(varnet::ikJpeg, {data, size}, w, h);
    if (index >= 0 && (w <= 0 || h <= 0 || doc.Images()[0]->Data.size() != size)) std::abort();
    (void)doc.SaveToBytes();
    return 0;
}
