#pragma once
// GAEB 90 texts as the bill shows them: short text lines joined on one line, long text lines
// (at most 55 characters each) joined back into paragraphs, text complements written out.

#include "model/bidder_complements.h"
#include "model/rich_text.h"
#include "readers/gaeb90_bill.h"

#include <string>
#include <vector>

namespace varnet {

// A long-text line this long reached the last text column: its writer wrapped there, often
// inside a word, so the next line continues it without a separator.
inline constexpr std::size_t kGaeb90FullTextLine = 55;

std::u16string Gaeb90ShortText(const std::vector<std::u16string>& lines);

// The format has no paragraph mark, so paragraphs are a heuristic: a blank line is an empty
// paragraph, a full line continues on the next one, every other line ends its paragraph.
// Complement lines ("31A" in columns 3-5) write caption'value'tail; the apostrophes go, the
// value stands after the caption with one blank between them; a bidder's empty value is a
// line to write in. bidderComplements, when given, receives the bidder's complements.
TRichParas Gaeb90LongTextToParas(const std::vector<TGaeb90TextLine>& lines,
                                 TBidderComplements* bidderComplements = nullptr);

} // namespace varnet
