// The GAEB 90 reader from bytes to document: character set, records, bill and model.
// Refusing a file without positions and areas is normal; any other exception is a finding.
#include "model/errors.h"
#include "readers/gaeb90_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        std::unique_ptr<varnet::TGaebDoc> doc = varnet::ReadGaeb90Bytes({data, size}, u"f.d83");
        (void)doc->Total();
        (void)doc->HasPrices();
    } catch (const varnet::Error&) {
    }
    return 0;
}
