// Loading arbitrary bytes: format detection and every reader. The name gives a GAEB 90
// bill without a stated phase one.
// Any exception is a normal refusal; crashes, leaks and sanitizer reports are findings.
#include "readers/load_document.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto doc = varnet::LoadDocumentFromBytes({data, size}, u"fuzz.d83");
        (void)doc->Total();
    } catch (const std::exception&) {
    }
    return 0;
}
