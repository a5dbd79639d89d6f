// LoadDocument on arbitrary bytes: format detection and both readers, through a real file.
// Any exception is a normal refusal; crashes, leaks and sanitizer reports are findings.
#include "readers/load_document.h"

#include "platform/file_io.h"
#include "scratch_file.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const varnet::fuzz::TScratchFile scratch("varnet_fuzz_load");
    try {
        auto doc = varnet::LoadDocument(varnet::platform::FromPath(scratch.Write(data, size)));
        (void)doc->Total();
    } catch (const std::exception&) {
    }
    return 0;
}
