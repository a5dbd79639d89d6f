// A filled form read back into a bid on arbitrary bytes: qpdf's reading, the typed values,
// the embedded bill through the loader, the pricing and the X84 writer, all in memory but the
// scratch files. Any exception is a normal refusal; crashes, leaks and sanitizer reports are
// findings.
#include "bid/bid_prices.h"
#include "bid/embedded_bill.h"
#include "bid/filled_form.h"
#include "bid/x84_writer.h"
#include "platform/file_io.h"
#include "scratch_file.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const varnet::fuzz::TScratchFile scratch("varnet_fuzz_bid");
    try {
        const varnet::TFilledForm form =
            varnet::ReadFilledForm(varnet::platform::FromPath(scratch.Write(data, size)));
        auto doc = varnet::LoadEmbeddedBill(form.BillName, form.BillBytes);
        const varnet::TBidFigures figures = varnet::PriceBill(*doc, form);
        (void)varnet::WriteX84(*doc, figures);
    } catch (const std::exception&) {
    }
    return 0;
}
