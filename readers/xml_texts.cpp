/*
 * Turns the text-bearing elements of a bill's XML into fields of TGaebItem and TGaebDoc. Item
 * texts, sub-descriptions and performance descriptions share ReadDescriptionTexts, which fills a
 * scratch item when the target is something else. References between items take two steps: IDs and
 * item addresses are collected while elements are read, and Resolve() copies the numbers across
 * once the targets are known. Lookups are chained without checks in between, so FindChild must
 * accept a null parent.
 */
#include "readers/xml_texts.h"

#include "model/bill_numbers.h"
#include "model/model_text.h"
#include "model/text_util.h"
#include "readers/text_parts.h"
#include "readers/xml_loader.h"
#include "readers/xml_markup.h"

namespace varnet {

namespace {

// The element holding an outline text's markup: "OutlTxt" / "TextOutlTxt" in current
// files. Flag elements beside it ("OutlTSA") are no text.
const xmlNode* OutlineMarkup(const xmlNode* outline) {
    const xmlNode* outl = FindChild(outline, u"OutlTxt");
    // Falls back one level at a time, so a non-null outline never gives a null result.
    if (!outl) return outline;
    const xmlNode* text = FindChild(outl, u"TextOutlTxt");
    return text ? text : outl;
}

TRichPara BoldPara(std::u16string_view text) {
    TRichPara p;
    p.Runs.push_back(MakeRun(text, TRunStyle{rsBold}));
    return p;
}

// A placeholder date becomes an empty string, which lets callers test for a missing date with
// empty().
std::u16string IsoDate(const xmlNode* parent, std::u16string_view name) {
    const std::u16string text = ChildText(parent, name);
    return IsPlaceholderDate(text) ? std::u16string() : FormatIsoDate(text);
}

// "13:32:25" as "13:32"; a time of midnight is what programs write for no time at all.
std::u16string WarrantyUnit(std::u16string_view unit) {
    struct TUnit {
        std::u16string_view Xml;
        std::u16string_view German;
    };
    static constexpr TUnit kUnits[] = {
        {u"Years", u"Jahre"}, {u"Months", u"Monate"}, {u"Weeks", u"Wochen"}, {u"Days", u"Tage"}};
    for (const auto& u : kUnits)
        if (SameTextAscii(u.Xml, unit)) return std::u16string(u.German);
    // A unit outside the table is kept as written, so "Jahre" stays "Jahre".
    return std::u16string(unit);
}

} // namespace

// Short and long text fall back separately: one may come from CompleteText and the other from
// beside it. Both fields are overwritten, so a description without an outline clears Kurztext.
void ReadDescriptionTexts(const xmlNode* description, TGaebItem& item) {
    const xmlNode* complete = FindChild(description, u"CompleteText");
    // Some programs put the outline text beside CompleteText instead of inside it.
    const xmlNode* outline = FindChild(complete, u"OutlineText");
    if (!outline) outline = FindChild(description, u"OutlineText");
    const xmlNode* detail = FindChild(complete, u"DetailTxt");
    if (!detail) detail = FindChild(description, u"DetailTxt");
    item.Kurztext = outline ? ParasToPlainText(MarkupToParas(OutlineMarkup(outline))) : u"";
    item.KurztextOrig = item.Kurztext;
    item.Langtext = MarkupToParas(detail, &item.BidderComplements);
}

void ReadItemTexts(const xmlNode* element, TGaebItem& item) {
    ReadDescriptionTexts(FindChild(element, u"Description"), item);
    for (const xmlNode* c = element->children; c; c = c->next) {
        // Children include text nodes, so the type is checked before the name is read.
        if (c->type != XML_ELEMENT_NODE || LocalNameLower(c) != "subdescr") continue;
        TGaebItem part(gkHinweis); // only to read the texts the same way
        ReadDescriptionTexts(FindChild(c, u"Description"), part);
        TSubDescription sub;
        sub.Number = WithoutLeadingZeros(ChildText(c, u"SubDNo"));
        sub.Kurztext = std::move(part.Kurztext);
        sub.Langtext = std::move(part.Langtext);
        const std::u16string qty = ChildText(c, u"Qty");
        sub.HasMenge = TryParsePointNumber(qty, sub.Menge);
        // The note goes to the position, not to the sub-description, so the label carries the
        // number to tell several apart, as in "Menge der Unterbeschreibung 2".
        if (!sub.HasMenge)
            NoteUnreadAmount(item.UnreadAmounts, u"Menge der Unterbeschreibung " + sub.Number, qty);
        sub.ME = ChildText(c, u"QU");
        item.SubDescriptions.push_back(std::move(sub));
    }
}

void ReadPerformanceDescription(const xmlNode* element, TGaebItem& note) {
    note.PerformanceNo = WithoutLeadingZeros(ChildText(element, u"PerfNo"));
    // The label is wrapped in a paragraph so that it goes through the same plain-text conversion
    // as an outline text.
    note.Kurztext = ParasToPlainText({BoldPara(ChildText(element, u"PerfLbl"))});
    note.KurztextOrig = note.Kurztext;
    for (const xmlNode* c = element->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || LocalNameLower(c) != "description") continue;
        TGaebItem part(gkHinweis);
        ReadDescriptionTexts(c, part);
        // The note's own short text is taken by PerfLbl, so each description's short text becomes
        // a bold line above its long text.
        TRichParas block;
        if (!part.Kurztext.empty()) block.push_back(BoldPara(part.Kurztext));
        block.insert(block.end(), part.Langtext.begin(), part.Langtext.end());
        AppendParaBlock(note.Langtext, block);
    }
}

// On a duplicate ID the first item wins, because emplace does not replace. Only the address is
// stored, so the item must not move or die before Resolve(); its OZ may still be set after this
// call.
void TXmlReferences::AddItem(const xmlNode* element, const TGaebItem& item) {
    const std::u16string id = AttrText(element, u"ID");
    if (!id.empty()) FItems.emplace(id, &item);
}

// Performances have a map of their own, so an ID used by both kinds still leads RefPerfNo to a
// performance.
void TXmlReferences::AddPerformance(const xmlNode* element, const TGaebItem& note) {
    const std::u16string id = AttrText(element, u"ID");
    if (!id.empty()) FPerformances.emplace(id, &note);
}

// A RefRNo is remembered unless RefDescr reads "Ref", so one without RefDescr counts as a repeat.
void TXmlReferences::ReadItemReferences(const xmlNode* element, TGaebItem& item) {
    // Only a repeat position ("Rep") continues another one's description; a reference
    // position ("Ref") is the one others point at.
    if (const xmlNode* ref = FindChild(element, u"RefRNo");
        ref && !SameTextAscii(ChildText(element, u"RefDescr"), u"Ref")) {
        const std::u16string id = AttrText(ref, u"IDRef");
        if (!id.empty()) FRepeatRefs.emplace_back(&item, id);
    }
    if (const xmlNode* ref = FindChild(element, u"RefPerfNo")) {
        const std::u16string id = AttrText(ref, u"IDRef");
        if (!id.empty()) FPerformanceRefs.emplace_back(&item, id);
    }
}

// Call this after the last element has been added. With an IDRef of "X7" and an item of ID "X7"
// numbered "01.0030", RefOZ becomes "01.0030". Only that direct target is used; a chain of repeats
// is not followed.
void TXmlReferences::Resolve() {
    for (auto& [item, id] : FRepeatRefs)
        if (auto it = FItems.find(id); it != FItems.end()) item->RefOZ = it->second->OZ;
    for (auto& [item, id] : FPerformanceRefs)
        if (auto it = FPerformances.find(id); it != FPerformances.end())
            item->RefPerformanceNo = it->second->PerformanceNo;
}

void ReadAwardData(TGaebDoc& doc, const xmlNode* award) {
    const xmlNode* info = FindChild(award, u"AwardInfo");
    doc.OpeningDate = IsoDate(info, u"OpenDate");
    // A time is read only when there is a real opening date to go with it.
    if (!doc.OpeningDate.empty()) doc.OpeningTime = ClockTime(ChildText(info, u"OpenTime"));
    doc.SubmissionPlace = ChildText(info, u"SubmLoc");
    doc.AwardPeriodEnd = IsoDate(info, u"EvalEnd");
    doc.ConstructionStart = IsoDate(info, u"CnstStart");
    doc.ConstructionEnd = IsoDate(info, u"CnstEnd");
    doc.AcceptanceType = ChildText(info, u"AcceptType");
    const std::u16string warranty = ChildText(info, u"WarrDur");
    // "24" and "Months" give "24 Monate"; without a unit, Trim removes the joining space and
    // leaves "24". A unit without a duration is ignored.
    if (!warranty.empty())
        doc.Warranty =
            std::u16string(Trim(warranty + u" " + WarrantyUnit(ChildText(info, u"WarrUnit"))));
    doc.ContractNo = ChildText(info, u"ContrNo");
    doc.ContractDate = IsoDate(info, u"ContrDate");

    // VergNr is filled here only while still empty, so the client's number must be in doc before
    // this call.
    const xmlNode* ctr = FindChild(award, u"CTR");
    // The contractor quotes the client's award number when the client's block is missing.
    if (doc.VergNr.empty()) doc.VergNr = ChildText(ctr, u"AwardNo");
    if (const xmlNode* addr = FindChild(ctr, u"Address")) {
        doc.BieterName1 = ChildText(addr, u"Name1");
        doc.BieterName2 = ChildText(addr, u"Name2");
        doc.BieterStrasse = ChildText(addr, u"Street");
        doc.BieterPLZ = ChildText(addr, u"PCode");
        doc.BieterOrt = ChildText(addr, u"City");
        // These lines also hold Name3 and Name4, which have no field of their own above.
        doc.BieterAdresse = AddressLines(addr);
    }
}

std::vector<std::u16string> AddressLines(const xmlNode* address) {
    std::vector<std::u16string> lines;
    for (auto field : {u"Name1", u"Name2", u"Name3", u"Name4", u"Street"}) {
        auto line = ChildText(address, field);
        if (!line.empty()) lines.push_back(std::move(line));
    }
    // Trim removes the joining space when postcode or city is missing; with both missing the line
    // is empty and left out.
    std::u16string town(Trim(ChildText(address, u"PCode") + u" " + ChildText(address, u"City")));
    if (!town.empty()) lines.push_back(std::move(town));
    return lines;
}

} // namespace varnet
