// The GAEB DA XML loader on arbitrary bytes, straight from memory.
// Any exception is a normal refusal; crashes, leaks and sanitizer reports are findings.
#include "readers/xml_loader.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        varnet::TXmlLoader loader;
        auto doc = loader.LoadBytes({data, size}, u"fuzz.x83");
        (void)doc->Total();
    } catch (const std::exception&) {
    }
    return 0;
}
