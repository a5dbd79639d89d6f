// The whole path from a file's bytes to a PDF: format detection, both readers, the report
// with and without form fields, and the serialised file. A refusal (any exception while
// loading, varnet::Error while reporting) is a normal result; crashes, leaks and sanitizer
// reports are findings.
#include "model/errors.h"
#include "pdf/pdf_document.h"
#include "readers/load_document.h"
#include "report/report.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<varnet::TGaebDoc> doc;
    try {
        doc = varnet::LoadDocumentFromBytes({data, size}, u"fuzz.d83");
    } catch (const std::exception&) {
        return 0;
    }
    // The form is only granted for bills without prices; asking for it covers both kinds.
    try {
        varnet::TReport report(*doc, u"fuzz.x83", true);
        report.DrawAll();
        const std::vector<std::uint8_t> pdf = report.Pdf().SaveToBytes();
        if (pdf.size() < 8 || std::string(pdf.begin(), pdf.begin() + 5) != "%PDF-") std::abort();
    } catch (const varnet::Error&) {
    }
    return 0;
}
