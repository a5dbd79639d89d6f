#pragma once
// Turns the record tree of a GAEB 2000 file (P81-P86) into a bill of quantities.

#include "model/gaeb_doc.h"
#include "readers/p2000_tree.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

// Areas nested deeper than this are kept as areas but their content is not read, so that
// neither building nor freeing the item tree can exhaust the stack.
constexpr int kMaxP2000AreaDepth = 64;

class TLongTextsAhead;

class TP2Builder {
  public:
    // A new document without SourceTree; the builder serves one document. With a helper
    // thread granted, the positions' long texts are converted on it ahead of the builder.
    std::unique_ptr<TGaebDoc> Build(const TP2Node& root, unsigned helperThreads = 0);
    // The ordinal number as shown: levels cut by the level lengths and joined with ".".
    std::u16string ComposeOZ(std::u16string_view raw) const;

  private:
    void BuildItems(const TP2Node& node, TGaebItem* parentItem,
                    std::vector<std::unique_ptr<TGaebItem>>& list, int depth);
    std::vector<int> FLens;
    TLongTextsAhead* FAhead = nullptr; // while the items are built with a helper
    std::size_t FPositionsBuilt = 0;
};

bool IsAllDigits(std::u16string_view s);

// Reads the whole file (other writers denied), decodes and parses it and builds the
// document, which owns the record tree. File errors pass through as platform::FileError;
// content never raises.
std::unique_ptr<TGaebDoc> LoadP2000File(std::u16string_view fileName);
// The same for the file's bytes already read; helperThreads as for Build.
std::unique_ptr<TGaebDoc> ReadP2000Bytes(std::span<const std::uint8_t> bytes,
                                         unsigned helperThreads = 0);

} // namespace varnet
