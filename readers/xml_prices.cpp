/*
 * Turns the money elements of a bill's XML tree into fields of items, areas and the document.
 * Figures pass through one parser that yields an optional value and hands unparsable text to a
 * list of unread amounts, so reading goes on past a bad figure. For an item, ReadItemMoney has to
 * run before TMarkupTargets::ReadMarkupItem, which depends on the surcharge type it sets.
 * FinishXmlMoney comes last, once the items are registered, because it resolves the collected
 * references and then the surcharge bases.
 */
#include "readers/xml_prices.h"

#include "model/bill_numbers.h"
#include "model/model_text.h"
#include "model/text_util.h"
#include "readers/xml_loader.h"

#include <string>
#include <vector>

namespace varnet {

namespace {

// A figure of the file, none when it is missing; one that is no number is noted in `unread`
// under the figure's German name.
std::optional<double> Number(std::u16string_view text, std::u16string_view field,
                             std::vector<std::u16string>& unread) {
    // A parsed 0 is returned as a value and stays distinct from nullopt, which callers rely on to
    // tell a stated zero from no figure.
    double v = 0;
    if (TryParsePointNumber(text, v)) return v;
    NoteUnreadAmount(unread, field, text);
    return std::nullopt;
}

std::optional<double> Number(const xmlNode* node, std::u16string_view name,
                             std::u16string_view field, std::vector<std::u16string>& unread) {
    return Number(ChildText(node, name), field, unread);
}

bool Flag(const xmlNode* node, std::u16string_view name) {
    return SameTextAscii(ChildText(node, name), u"Yes");
}

TMarkupType ReadMarkupType(std::u16string_view text) {
    if (SameTextAscii(text, u"IdentAsMark")) return mtIdentAsMark;
    if (SameTextAscii(text, u"ListInSubQty")) return mtListInSubQty;
    // "AllInCat", and a surcharge that does not say: it applies to the positions above it.
    return mtAllInCat;
}

// Appends to VatParts without clearing it, so each TStoredTotals should be filled only once.
void ReadTotals(TStoredTotals& st, const xmlNode* totals, std::vector<std::u16string>& unread) {
    st.Total = Number(totals, u"Total", u"Summe", unread);
    st.TotalAfterDiscount = Number(totals, u"TotAfterDisc", u"Summe nach Nachlass", unread);
    st.VatPercent = Number(totals, u"VAT", u"Umsatzsteuersatz", unread);
    st.VatAmount = Number(totals, u"VATAmount", u"Umsatzsteuer", unread);
    st.TotalGross = Number(totals, u"TotalGross", u"Summe brutto", unread);
    // Without a totals element the loop makes no pass and VatParts stays as it was.
    for (const xmlNode* c = totals ? totals->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || LocalNameLower(c) != "vatpart") continue;
        // A part without a readable rate cannot be checked or printed.
        const auto percent = Number(AttrText(c, u"VATPcnt"), u"Steuersatz eines Anteils", unread);
        // The rate is parsed before this test, so a bad one has already been passed on as unread
        // when its part is dropped. Net and tax amounts may be missing without costing the part
        // its place.
        if (!percent) continue;
        TVatPart part;
        part.Percent = *percent;
        part.NetPart = Number(c, u"TotalNetPart", u"Nettoanteil", unread);
        part.VatAmount = Number(c, u"VATAmount", u"Umsatzsteuer eines Anteils", unread);
        st.VatParts.push_back(part);
    }
}

// A serial of 0, or none, is the base of its group.
bool IsAlternative(std::u16string_view serial) {
    // The serial is compared as text, not as a number.
    return !serial.empty() && serial != u"0";
}

// "Wahlposition 2 zu Gruppe 1", "Grundposition zu Gruppe 1"; areas say "…bereich".
std::u16string AlternativeLabel(std::u16string_view noun, std::u16string_view group,
                                std::u16string_view serial) {
    if (IsAlternative(serial))
        return u"Wahl" + std::u16string(noun) + u" " + std::u16string(serial) + u" zu Gruppe " +
               std::u16string(group);
    return u"Grund" + std::u16string(noun) + u" zu Gruppe " + std::u16string(group);
}

} // namespace

void ReadItemMoney(TGaebItem& item, const xmlNode* element) {
    // Only surcharge elements set these three fields; for an ordinary item they keep the values it
    // came with.
    if (LocalNameLower(element) == "markupitem") {
        item.MarkupType = ReadMarkupType(ChildText(element, u"MarkupType"));
        item.MarkupPercent = Number(element, u"Markup", u"Zuschlag in %", item.UnreadAmounts);
        item.MarkupBaseStored = Number(element, u"ITMarkup", u"Zuschlagsbasis", item.UnreadAmounts);
    }
    item.CarriesMarkup = Flag(element, u"MarkupIt");
    item.DiscountPercent = Number(element, u"DiscountPcnt", u"Nachlass in %", item.UnreadAmounts);
    item.DiscountAmount = Number(element, u"Discount", u"Nachlass", item.UnreadAmounts);
    // A zero discount is no discount: some programs write "0.00" into every position.
    if (item.DiscountPercent && *item.DiscountPercent == 0) item.DiscountPercent.reset();
    if (item.DiscountAmount && *item.DiscountAmount == 0) item.DiscountAmount.reset();
    item.NotApplicable = Flag(element, u"NotAppl");
    // Excluded is only ever raised here and for alternatives below, never cleared, so either
    // reason is enough.
    if (item.NotApplicable) item.Excluded = true;
    item.HourlyWork = Flag(element, u"HourIt");
    item.LumpSumPosition = Flag(element, u"LumpSumItem");
    item.QtyByBidder = Flag(element, u"QtyTBD");
    item.FreeQty = Flag(element, u"FreeQty");

    // The presence of the group element decides, not its content. Group 1 with serial 2 gives
    // "Wahlposition 2 zu Gruppe 1" and excludes the item; with serial 0 it is the "Grundposition"
    // and still counts.
    if (FindChild(element, u"ALNGroupNo")) {
        item.AlternativeGroup = ChildText(element, u"ALNGroupNo");
        item.AlternativeSerial = ChildText(element, u"ALNSerNo");
        item.PosLabel =
            AlternativeLabel(u"position", item.AlternativeGroup, item.AlternativeSerial);
        if (IsAlternative(item.AlternativeSerial)) item.Excluded = true;
    }
}

// An area's discount sits inside its totals element, whereas an item carries it directly.
void ReadAreaMoney(TGaebItem& area, const xmlNode* category) {
    const xmlNode* totals = FindChild(category, u"Totals");
    ReadTotals(area.StoredTotals, totals, area.UnreadAmounts);
    area.DiscountPercent = Number(totals, u"DiscountPcnt", u"Nachlass in %", area.UnreadAmounts);
    area.DiscountAmount = Number(totals, u"DiscountAmt", u"Nachlass", area.UnreadAmounts);
    // As with items, a stored discount of zero is treated as none; a lump sum of zero, read next,
    // is kept.
    if (area.DiscountPercent && *area.DiscountPercent == 0) area.DiscountPercent.reset();
    if (area.DiscountAmount && *area.DiscountAmount == 0) area.DiscountAmount.reset();
    area.AgreedLumpSum = Number(totals, u"TotalLSUM", u"Pauschalsumme", area.UnreadAmounts);
    if (FindChild(category, u"ALNBGroupNo")) {
        area.AlternativeGroup = ChildText(category, u"ALNBGroupNo");
        area.AlternativeSerial = ChildText(category, u"ALNBSerNo");
        area.PosLabel = AlternativeLabel(u"bereich", area.AlternativeGroup, area.AlternativeSerial);
        if (IsAlternative(area.AlternativeSerial)) area.Excluded = true;
    }
}

void FinishXmlMoney(TGaebDoc& doc, const xmlNode* boqInfo, TMarkupTargets& targets) {
    std::vector<std::u16string> unread;
    ReadTotals(doc.StoredTotals, FindChild(boqInfo, u"Totals"), unread);
    // The bill's own unread figures are gathered in a local list and handed to the document in one
    // go.
    NoteUnreadBillAmounts(doc, unread);
    // A single stated rate wins over the parts. Without one, the first part in file order supplies
    // it: parts of 19 and 7 give 19.
    if (doc.StoredTotals.VatPercent) {
        doc.UStSatz = *doc.StoredTotals.VatPercent;
        doc.HasVatRate = true;
    } else if (!doc.StoredTotals.VatParts.empty()) {
        doc.UStSatz = doc.StoredTotals.VatParts.front().Percent;
        doc.HasVatRate = true;
    }
    // Linking must precede the bases, since a surcharge on a list has no targets until then.
    targets.Link();
    ResolveMarkupBases(doc);
}

void TMarkupTargets::AddItem(const TGaebItem& item) {
    // emplace leaves an existing entry alone, which makes the first item with an ID win. Items
    // without an ID stay out, so an empty reference finds nothing. The map holds addresses, so
    // items must not move or be destroyed before Link.
    if (!item.SourceId.empty()) FItems.emplace(item.SourceId, &item);
}

void TMarkupTargets::ReadMarkupItem(const xmlNode* element, TGaebItem& item) {
    if (item.MarkupType != mtListInSubQty) return;
    std::vector<std::u16string> ids;
    const xmlNode* sub = FindChild(element, u"MarkupSubQty");
    for (const xmlNode* c = sub ? sub->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && LocalNameLower(c) == "refitem")
            ids.push_back(AttrText(c, u"IDRef"));
    // The item is remembered by address and changed later in Link, so it too must stay where it is
    // until then.
    FNamed.emplace_back(&item, std::move(ids));
}

// Appends to each item's list and keeps the collected names, so a second call would add the same
// targets again.
void TMarkupTargets::Link() {
    for (auto& [item, ids] : FNamed)
        for (const auto& id : ids)
            if (auto it = FItems.find(id); it != FItems.end())
                item->MarkupTargets.push_back(it->second);
}

} // namespace varnet
