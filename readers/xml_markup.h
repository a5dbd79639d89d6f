#pragma once
// The XHTML-like text markup of GAEB DA XML (p, span, br, tables, style attributes) as
// rich paragraphs.

#include "model/bidder_complements.h"
#include "model/rich_text.h"

#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

// The element's content as paragraphs; its own name and style are not looked at.
// A missing element gives no paragraphs. complements, when given, receives the bidder
// complements of the text.
TRichParas MarkupToParas(const xmlNode* element, TBidderComplements* complements = nullptr);
void WalkMarkup(const xmlNode* element, TRunStyle style, TRichBuilder& builder,
                TBidderComplements* complements = nullptr);
// Inherited plus what the element's name (b, strong, i, em, u) and style attribute add.
TRunStyle MarkupStyle(const xmlNode* element, TRunStyle inherited);
// Base64 as pictures carry it: characters outside the alphabet (line breaks, indentation)
// are skipped, padding ends the data; the URL-safe letters are read as well.
std::vector<std::uint8_t> DecodeBase64(std::u16string_view s);
// Each run of spaces, tabs, CRs and LFs becomes one space; nothing is trimmed.
std::u16string CollapseWhitespace(std::u16string_view s);
void CollapseWhitespaceInPlace(std::u16string& s);

} // namespace varnet
