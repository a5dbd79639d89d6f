// LoadDocument on arbitrary bytes: format detection and both readers, through a real file.
// Any exception is a normal refusal; crashes, leaks and sanitizer reports are findings.
#include "readers/load_document.h"

#include "platform/file_io.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// One scratch file per fuzzing process, removed when it ends.
struct TScratchFile {
    std::filesystem::path Path = std::filesystem::temp_directory_path() /
                                 ("varnet_fuzz_load_" + std::to_string(::getpid()) + ".bin");
    ~TScratchFile() {
        std::error_code ec;
        std::filesystem::remove(Path, ec);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TScratchFile scratch;
    {
        std::ofstream out(scratch.Path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        auto doc = varnet::LoadDocument(varnet::platform::FromPath(scratch.Path));
        (void)doc->Total();
    } catch (const std::exception&) {
    }
    return 0;
}
