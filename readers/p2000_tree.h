#pragma once
// The generic record tree of a GAEB 2000 file: nested named blocks holding keyed values in
// file order, without any knowledge of what a block or key means.

#include "model/gaeb_doc.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnet {

class TP2Node : public TSourceNode {
  public:
    TP2Node(std::u16string aName, TP2Node* aParent) : Name(std::move(aName)), Parent(aParent) {}
    TP2Node(const TP2Node&) = delete;
    TP2Node& operator=(const TP2Node&) = delete;
    // Frees the subtree without recursion, so deeply nested input cannot exhaust the stack.
    ~TP2Node() override;

    std::u16string Name;       // as written; empty for the root
    TP2Node* Parent = nullptr; // the enclosing block; outlives this node
    std::vector<std::pair<std::u16string, std::u16string>> Keys; // file order, duplicates kept
    std::vector<std::unique_ptr<TP2Node>> Children;

    // Names are compared ignoring ASCII letter case; a missing key reads as empty.
    std::u16string Val(std::u16string_view k) const;
    // The same without a copy: valid while the node lives.
    std::u16string_view ValView(std::u16string_view k) const;
    bool Has(std::u16string_view k) const;
    // First child of that name, or nullptr.
    const TP2Node* Child(std::u16string_view n) const;
};

// Child of a node that may be nullptr, so look-ups can be chained without tests.
const TP2Node* Child(const TP2Node* node, std::u16string_view n);
// node's value of key, trimmed; empty when node is nullptr.
std::u16string TrimmedVal(const TP2Node* node, std::u16string_view key);

// How far into the file the character-set key is looked for.
constexpr std::size_t kP2000CharsetHeadBytes = 8192;

// UTF-8 with byte order mark or "[Zeichensatz]UTF", code page 850 for "OEM"/"IBM",
// otherwise Windows-1252. Never fails.
std::u16string DecodeP2000Bytes(std::span<const std::uint8_t> bytes);
// The caller owns the root. Throws varnet::Error when the text ends inside a block or inside
// a value without its "[end]": the file is incomplete. Malformed lines are skipped.
std::unique_ptr<TP2Node> ParseP2000Text(std::u16string_view text);

} // namespace varnet
