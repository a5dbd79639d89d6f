/*
 * Moves the texts, references, dates and addresses of parsed GAEB 2000 blocks into the document
 * model. The functions share no state: they take a block of the record tree and fill the object or
 * list for it, and a missing key reads as empty instead of failing. Rich texts go through
 * LongTextToParas and are flattened with ParasToPlainText where the model wants a plain string.
 * ReadP2000AwardData looks through blocks that may be missing and leaves the printed address to
 * AddressLines.
 */
#include "readers/p2000_texts.h"

#include "model/bill_numbers.h"
#include "model/model_text.h"
#include "model/text_util.h"
#include "readers/long_text.h"
#include "readers/text_parts.h"

namespace varnet {

namespace {

// A placeholder date comes back as an empty string, so callers have only emptiness to test for.
std::u16string Date(const TP2Node* node, std::u16string_view key) {
    std::u16string d = TrimmedVal(node, key);
    return IsPlaceholderDate(d) ? std::u16string() : d;
}

} // namespace

void ReadP2000PositionParts(const TP2Node& position, TGaebItem& item, const TComposeOZ& composeOZ) {
    for (const auto& child : position.Children) {
        if (!SameTextAscii(child->Name, u"UnterBeschr")) continue;
        TSubDescription sub;
        sub.Number = WithoutLeadingZeros(child->Val(u"UbNr"));
        if (const TP2Node* descr = child->Child(u"Beschreibung")) {
            sub.Kurztext = ParasToPlainText(LongTextToParas(descr->Val(u"Kurztext")));
            sub.Langtext = LongTextToParas(descr->Val(u"Langtext"));
        }
        const std::u16string qty = child->Val(u"Menge");
        sub.HasMenge = TryParseCommaNumber(qty, sub.Menge);
        // The note names the sub-description by its number, so Number has to be set before this
        // point.
        if (!sub.HasMenge)
            NoteUnreadAmount(item.UnreadAmounts, u"Menge der Unterbeschreibung " + sub.Number, qty);
        sub.ME = TrimmedVal(child.get(), u"ME");
        item.SubDescriptions.push_back(std::move(sub));
    }
    // "W" marks a repeat position continuing the description of "BezugOZ"; "B" is the base
    // position others refer to.
    const std::u16string refOZ = TrimmedVal(&position, u"BezugOZ");
    // Only the value "B" suppresses the reference; with BezugBeschr missing or different, a filled
    // BezugOZ still counts.
    if (!refOZ.empty() && !SameTextAscii(TrimmedVal(&position, u"BezugBeschr"), u"B"))
        item.RefOZ = composeOZ(refOZ);
    const std::u16string perf = TrimmedVal(&position, u"BezugAusfNr");
    if (!perf.empty()) item.RefPerformanceNo = WithoutLeadingZeros(perf);
}

void ReadP2000Performance(const TP2Node& block, TGaebItem& note) {
    note.PerformanceNo = WithoutLeadingZeros(block.Val(u"AusfNr"));
    note.Kurztext = ParasToPlainText(LongTextToParas(block.Val(u"AusfBez")));
    note.KurztextOrig = note.Kurztext;
    for (const auto& child : block.Children) {
        if (!SameTextAscii(child->Name, u"Beschreibung")) continue;
        TRichParas part;
        // The short text becomes a bold heading above its own long text, since note.Kurztext is
        // taken by the block's label.
        const std::u16string outline = ParasToPlainText(LongTextToParas(child->Val(u"Kurztext")));
        if (!outline.empty()) {
            TRichPara p;
            p.Runs.push_back(MakeRun(outline, TRunStyle{rsBold}));
            part.push_back(std::move(p));
        }
        TRichParas detail = LongTextToParas(child->Val(u"Langtext"));
        part.insert(part.end(), detail.begin(), detail.end());
        AppendParaBlock(note.Langtext, part);
    }
}

void ReadP2000AwardData(const TP2Node& vergabe, TGaebDoc& doc) {
    const TP2Node* info = vergabe.Child(u"VergabeInfo");
    doc.OpeningDate = Date(info, u"ErDatum");
    // A time without a usable date is not read.
    if (!doc.OpeningDate.empty()) doc.OpeningTime = ClockTime(TrimmedVal(info, u"ErUhrzeit"));
    doc.SubmissionPlace = TrimmedVal(info, u"AbgabeOrt");
    doc.AwardPeriodEnd = Date(info, u"ZusEnde");
    doc.ConstructionStart = Date(info, u"AusfBeginn");
    doc.ConstructionEnd = Date(info, u"AusfEnde");

    // The bidder's block mirrors the client's "AG" block.
    const TP2Node* adr = Child(vergabe.Child(u"AN"), u"Adresse");
    // Without an address the bidder fields keep their values, while the dates above are
    // overwritten even with empty ones.
    if (!adr) return;
    doc.BieterName1 = TrimmedVal(adr, u"Name1");
    doc.BieterName2 = TrimmedVal(adr, u"Name2");
    doc.BieterStrasse = TrimmedVal(adr, u"Strasse");
    doc.BieterPLZ = TrimmedVal(adr, u"PLZ");
    doc.BieterOrt = TrimmedVal(adr, u"Ort");
    doc.BieterAdresse = AddressLines(*adr);
}

std::vector<std::u16string> AddressLines(const TP2Node& address) {
    std::vector<std::u16string> lines;
    for (std::u16string_view key : {u"Name1", u"Name2", u"Name3", u"Name4", u"Strasse"}) {
        std::u16string line = TrimmedVal(&address, key);
        if (!line.empty()) lines.push_back(std::move(line));
    }
    // Trimming the joined text removes the blank left over when one part is missing: no postcode
    // and "Ulm" give "Ulm", and two missing parts give no line.
    std::u16string town(Trim(TrimmedVal(&address, u"PLZ") + u' ' + TrimmedVal(&address, u"Ort")));
    if (!town.empty()) lines.push_back(std::move(town));
    return lines;
}

} // namespace varnet
