#pragma once
// A read-only copy of an element with everything in it, in one block of memory, so that
// another thread can read it while the parser goes on and frees its own nodes. It holds what
// the bill's readers look at (type, name, content, children, next sibling, attributes) and
// nothing else: no parent, no document, no namespace. Its nodes are never handed to libxml2,
// which would take them for its own.

#include <libxml/tree.h>

#include <cstddef>
#include <memory>

namespace varnet {

class TDetachedElement {
  public:
    TDetachedElement() = default;
    // withContent false copies the start tag only: the element and its attributes.
    TDetachedElement(const xmlNode* element, bool withContent);

    const xmlNode* Root() const { return FRoot; }

  private:
    std::unique_ptr<std::byte[]> FBlock;
    const xmlNode* FRoot = nullptr;
};

} // namespace varnet
