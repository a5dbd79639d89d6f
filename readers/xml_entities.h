#pragma once
// Entities declared in a file's own document type definition, put in place in the parts of
// the tree that are read, so that their text reaches the bill like any other text.

#include "readers/xml_input.h"

#include <libxml/tree.h>

#include <optional>

namespace varnet {

// Replaced text beyond this many bytes in all is refused; libxml2 has already refused
// declarations that amplify themselves while parsing, this bounds what is left.
inline constexpr std::size_t kMaxEntityTextBytes = 16u << 20;

// Replaces references to internal entities, in element content and in attribute values, with
// a copy of the entity's content, nested references included. One expander serves one
// document, so that the bound holds for all the parts it expands. Each call gives nothing
// when all went well; otherwise why the file is refused, naming the entity: an external
// entity (never loaded), one without a declaration, or more replaced text than
// kMaxEntityTextBytes.
class TEntityExpander {
  public:
    // The element, its attributes and everything below it.
    std::optional<TXmlMarkupFinding> ExpandSubtree(xmlNode* element);
    // Only the element's attributes: its content may not have been read yet.
    std::optional<TXmlMarkupFinding> ExpandAttributes(xmlNode* element);

  private:
    std::size_t FReplacedBytes = 0;

    std::optional<TXmlMarkupFinding> Walk(xmlNode* first);
    std::optional<TXmlMarkupFinding> Replace(xmlNode* ref, xmlNode*& firstCopy);
};

} // namespace varnet
