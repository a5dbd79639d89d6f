#pragma once
// What a bidder states inside a position's text (a make, a type, a measure): the text
// complements of kind "bidder" as the readers find them, the name of the form field that
// takes each one, and the bidder's answers written into the printed text.

#include "model/rich_text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

// One bidder complement of a position's long text.
struct TBidderComplement {
    // What tells it apart within its position: XML's "MarkLbl", the number of GAEB 2000's
    // "TB<n>" bookmark, the label of GAEB 90's "31B".
    std::u16string Mark;
    std::u16string Caption; // the text before the body, trimmed; may be empty
    bool LeftEmpty = true;  // the bill leaves the body empty: a blank to write in
    // What the long text shows in the body's place: the blank, or the body's text.
    std::u16string PrintedBody;
    // The bidder's answer: typed into the form, or read from a bid file; empty for none.
    std::u16string Answer;
};

using TBidderComplements = std::vector<TBidderComplement>;

// Adds a complement found by a reader; one without a mark, or with the mark of one already
// there, has no identity of its own and is left out.
void AddBidderComplement(TBidderComplements& list, TBidderComplement complement);

// The name of the form field of a position's complement: "Bieterangabe_<n>_<mark>", where n
// numbers the position in the form. Letters and digits of the mark stand as they are, any
// other character as "-" and four hex digits, so the name never holds a "." or "_" of its own.
std::u16string ComplementFieldName(std::int32_t positionNo, std::u16string_view mark);
// True when fieldName is the field of the complement with this mark (of any position).
bool IsComplementField(std::u16string_view fieldName, std::u16string_view mark);

// Writes each answer into the text in place of what the bill shows there (the blank or its
// own body text), searching in text order from the previous complement on; a complement
// whose place is not found keeps the text as it is.
void WriteAnswersIntoText(const TBidderComplements& complements, TRichParas& text);

} // namespace varnet
