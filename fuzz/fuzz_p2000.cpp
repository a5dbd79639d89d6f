// The whole GAEB 2000 path from bytes to document: character set, record tree, builder.
// Only an incomplete file, or one holding an amount no GAEB field holds, is refused
// (varnet::Error); any other exception is a finding as much as a crash.
#include "model/errors.h"
#include "readers/p2000_builder.h"
#include "readers/p2000_tree.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<varnet::TP2Node> root;
    try {
        root = varnet::ParseP2000Text(varnet::DecodeP2000Bytes({data, size}));
    } catch (const varnet::Error&) {
        return 0;
    }
    varnet::TP2Builder builder;
    std::unique_ptr<varnet::TGaebDoc> doc;
    try {
        doc = builder.Build(*root);
    } catch (const varnet::Error&) {
        return 0;
    }
    doc->SourceTree = std::move(root);
    (void)doc->Total();
    (void)doc->HasPrices();
    return 0;
}
