// The whole path from a file's bytes to a PDF: format detection, both readers, the report
// with and without form fields, and the serialised file. A refusal (any exception while
// loading, varnet::Error while reporting) is a normal result; crashes, leaks and sanitizer
// reports are findings.
#include "model/errors.h"
#include "pdf/pdf_document.h"
#include "platform/file_io.h"
#include "readers/load_document.h"
#include "report/report.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// One scratch file per fuzzing process, in memory where the system offers it, removed when
// the process ends.
struct TScratchFile {
    std::filesystem::path Path =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("varnet_fuzz_report_" + std::to_string(::getpid()) + ".bin");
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
    std::unique_ptr<varnet::TGaebDoc> doc;
    try {
        doc = varnet::LoadDocument(varnet::platform::FromPath(scratch.Path));
    } catch (const std::exception&) {
        return 0;
    }
    // The form is only granted for bills without prices; asking for it covers both kinds.
    try {
        varnet::TReport report(*doc, u"fuzz.x83", true);
        report.Layout();
        const std::vector<std::uint8_t> pdf = report.Pdf->SaveToBytes();
        if (pdf.size() < 8 || std::string(pdf.begin(), pdf.begin() + 5) != "%PDF-") std::abort();
    } catch (const varnet::Error&) {
    }
    return 0;
}
