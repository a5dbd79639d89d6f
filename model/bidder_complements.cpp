/*
 * Keeps a position's bidder complements apart by their marks, names their form fields and writes
 * the answers into the long text. Building and recognising a field name go through the same
 * encoding of the mark, so the two must change together. Answers are placed by searching for each
 * printed body after the previous one, so the list has to follow the order of the text.
 */
#include "model/bidder_complements.h"

#include "model/gaeb_doc.h"
#include "model/text_util.h"

#include <algorithm>

namespace varnet {

namespace {

// Forms already written carry this prefix in their field names; after a change IsComplementField
// would no longer recognise them.
constexpr std::u16string_view kFieldPrefix = u"Bieterangabe_";

bool IsPlainMarkChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

std::u16string EncodedMark(std::u16string_view mark) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string out;
    for (char16_t c : mark) {
        if (IsPlainMarkChar(c)) {
            out += c;
            continue;
        }
        out += u'-';
        // Takes four bits at a time from the top: "." is 002E, so the mark "A.1" becomes
        // "A-002E1". A "-" in the mark is encoded too, as "-002D", so different marks cannot give
        // the same name.
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(c >> shift) & 0xF];
    }
    return out;
}

// Every run of a text in reading order, those in table cells included.
void CollectRuns(TRichParas& paras, std::vector<TRun*>& runs) {
    for (TRichPara& p : paras) {
        for (TRun& r : p.Runs)
            runs.push_back(&r);
        for (TTableRow& row : p.TableRows)
            for (TTableCell& cell : row.Cells)
                for (std::vector<TRun>& cellPara : cell.Paras)
                    for (TRun& r : cellPara)
                        runs.push_back(&r);
    }
}

} // namespace

void AddBidderComplement(TBidderComplements& list, TBidderComplement complement) {
    // Trimmed before the comparison, so " 1" and "1" are the same mark; the first one added stays.
    complement.Mark = std::u16string(Trim(complement.Mark));
    if (complement.Mark.empty()) return;
    const bool known = std::ranges::any_of(
        list, [&](const TBidderComplement& c) { return c.Mark == complement.Mark; });
    if (!known) list.push_back(std::move(complement));
}

std::u16string ComplementFieldName(std::int32_t positionNo, std::u16string_view mark) {
    return std::u16string(kFieldPrefix) + FromAscii(std::to_string(positionNo)) + u"_" +
           EncodedMark(mark);
}

bool IsComplementField(std::u16string_view fieldName, std::u16string_view mark) {
    if (!fieldName.starts_with(kFieldPrefix)) return false;
    fieldName.remove_prefix(kFieldPrefix.size());
    const std::size_t sep = fieldName.find(u'_');
    // An encoded mark holds no "_", so the first one after the prefix ends the position number,
    // which needs at least one digit.
    if (sep == 0 || sep == std::u16string_view::npos) return false;
    for (char16_t c : fieldName.substr(0, sep))
        if (c < u'0' || c > u'9') return false;
    return fieldName.substr(sep + 1) == EncodedMark(mark);
}

void WriteAnswersIntoText(const TBidderComplements& complements, TRichParas& text) {
    std::vector<TRun*> runs;
    CollectRuns(text, runs);
    std::size_t run = 0, offset = 0; // where the search for the next complement starts
    for (const TBidderComplement& c : complements) {
        // An empty body would be found at once at any place, and the answer would be inserted
        // there.
        if (c.PrintedBody.empty()) continue;
        // A complement without an answer is passed over all the same, so that the next one
        // is not looked for in its place.
        for (std::size_t k = run; k < runs.size(); ++k) {
            std::u16string& s = runs[k]->Text;
            // The offset counts only in the run where the last search ended; later runs are
            // searched from their start. A body split over two runs is not found, and the starting
            // place then stays for the next complement.
            const std::size_t at = s.find(c.PrintedBody, k == run ? offset : 0);
            if (at == std::u16string::npos) continue;
            const std::u16string& written = c.Answer.empty() ? c.PrintedBody : c.Answer;
            s.replace(at, c.PrintedBody.size(), written);
            run = k;
            // Continues behind what was written, so an answer is never searched itself. With "a
            // ___ b ___" and the answer "AB", the next search starts at 4 and finds the second
            // blank at 7.
            offset = at + written.size();
            break;
        }
    }
}

// Meant to run once per document: a second run could put an earlier answer into a blank that was
// left open.
void WriteAnswersIntoTexts(std::vector<std::unique_ptr<TGaebItem>>& items) {
    for (auto& item : items) {
        WriteAnswersIntoText(item->BidderComplements, item->Langtext);
        WriteAnswersIntoTexts(item->Children);
    }
}

} // namespace varnet
