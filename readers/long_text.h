#pragma once
// Short, long and remark texts of GAEB 2000 files: RTF or plain text with character
// references, always as rich paragraphs.

#include "model/bidder_complements.h"
#include "model/rich_text.h"

#include <string>
#include <string_view>

namespace varnet {

// RTF when the text starts with "{\rtf" after blanks, otherwise plain text. Never raises.
// complements, when given, receives the bidder complements of an RTF text.
TRichParas LongTextToParas(std::u16string_view s, TBidderComplements* complements = nullptr);
// One paragraph per line (CR LF, CR or LF), trailing blanks of each line removed.
TRichParas PlainTextToParas(std::u16string_view s);
// Replaces "&amp;", "&#123;", "&#x7B;" and the like; unknown references stay as written.
std::u16string DecodeEntities(std::u16string_view s);

} // namespace varnet
