#pragma once
// Entities declared in a file's own document type definition, put in place in the parsed
// tree, so that their text reaches the bill like any other text.

#include "readers/xml_input.h"

#include <libxml/tree.h>

#include <optional>

namespace varnet {

// Replaced text beyond this many bytes in all is refused; libxml2 has already refused
// declarations that amplify themselves while parsing, this bounds what is left.
inline constexpr std::size_t kMaxEntityTextBytes = 16u << 20;

// Replaces every reference to an internal entity, in element content and in attribute
// values, with a copy of the entity's content, nested references included. Nothing when
// all went well; otherwise why the file is refused, naming the entity: an external entity
// (never loaded), one without a declaration, or more replaced text than
// kMaxEntityTextBytes.
std::optional<TXmlMarkupFinding> ExpandInternalEntities(xmlDoc* doc);

} // namespace varnet
