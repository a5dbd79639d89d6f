// The RTF long-text parser on arbitrary bytes read as Windows-1252 text, as a GAEB 2000
// file delivers them; also through the plain-text path with its character references.
// Nothing may raise: every input is a text.
#include "model/code_page.h"
#include "readers/long_text.h"
#include "readers/rtf_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = varnet::Cp1252ToString({data, size});
    (void)varnet::RtfToParas(text);
    (void)varnet::PlainTextToParas(varnet::DecodeEntities(text));
    return 0;
}
