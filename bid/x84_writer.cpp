/*
 * Streams the priced bill through libxml2's text writer into a memory buffer and returns a copy of
 * the bytes. Write opens and closes the outer elements, and the other methods add their parts in
 * document order, so each Start needs its End and attributes must follow their Start directly.
 * Areas recurse through WriteList and WriteArea, with totals looked up by the item's address in
 * figures made for the same document. XmlNumber formats the amounts here and is shared with the
 * GAEB 2000 writer.
 */
#include "bid/x84_writer.h"

#include "bid/bidder_address.h"
#include "model/errors.h"
#include "model/text_util.h"
#include "platform/clock.h"

#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace varnet {

namespace {

constexpr const char* kNamespace = "http://www.gaeb.de/GAEB_DA_XML/DA84/3.3";

// libxml2 objects must go back through its own free functions, so the smart pointers below get
// these deleters.
struct TWriterFree {
    void operator()(xmlTextWriter* w) const { xmlFreeTextWriter(w); }
};
struct TBufferFree {
    void operator()(xmlBuffer* b) const { xmlBufferFree(b); }
};

// The last part of a dotted OZ: an area's or a position's own number.
std::u16string LastPart(std::u16string_view oz) {
    // "01.02.0010" gives "0010"; an OZ without a dot is returned whole.
    const std::size_t dot = oz.rfind(u'.');
    return std::u16string(Trim(dot == std::u16string_view::npos ? oz : oz.substr(dot + 1)));
}

class TX84Writer {
  public:
    TX84Writer(const TGaebDoc& doc, const TBidFigures& figures)
        : FDoc(doc), FFigures(figures), FBuffer(xmlBufferCreate()) {
        if (!FBuffer) throw Error(u"Kein Speicher f\u00FCr die Angebotsdatei.");
        FWriter.reset(xmlNewTextWriterMemory(FBuffer.get(), 0));
        // If this throws, the buffer is already owned by its member and is released.
        if (!FWriter) throw Error(u"Kein Speicher f\u00FCr die Angebotsdatei.");
    }

    std::vector<std::uint8_t> Write() {
        Check(xmlTextWriterStartDocument(W(), "1.0", "UTF-8", nullptr));
        Start("GAEB");
        // Attributes can be added only while the start tag is open, so this comes before any child
        // element.
        Check(xmlTextWriterWriteAttribute(W(), X("xmlns"), X(kNamespace)));
        WriteInfo();
        Start("PrjInfo");
        Element("NamePrj", FDoc.PrjName);
        Element("LblPrj", FDoc.PrjBez);
        End();
        Start("Award");
        Element("DP", u"84");
        Start("AwardInfo");
        Element("Cur", FDoc.Waehrung.empty() ? u"EUR" : FDoc.Waehrung);
        End();
        WriteBidder();
        Start("BoQ");
        Check(xmlTextWriterWriteAttribute(W(), X("ID"), X(BoQId().c_str())));
        WriteBoQInfo();
        Start("BoQBody");
        WriteList(FDoc.Items, 0);
        End(); // BoQBody
        End(); // BoQ
        End(); // Award
        End(); // GAEB
        Check(xmlTextWriterEndDocument(W()));
        // Must happen before the buffer is read, or the end of the document could be missing. The
        // writer is gone afterwards, so Write works once per object.
        FWriter.reset(); // flushes into the buffer
        const auto* content = xmlBufferContent(FBuffer.get());
        return std::vector<std::uint8_t>(content, content + xmlBufferLength(FBuffer.get()));
    }

  private:
    xmlTextWriter* W() { return FWriter.get(); }
    static const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
    // The writer functions report failure with a negative result. Each call goes through here, so
    // an error stops the export instead of yielding a broken file.
    static void Check(int rc) {
        if (rc < 0) throw Error(u"Die Angebotsdatei konnte nicht geschrieben werden.");
    }
    void Start(const char* name) { Check(xmlTextWriterStartElement(W(), X(name))); }
    void End() { Check(xmlTextWriterEndElement(W())); }
    void Element(const char* name, std::u16string_view text) {
        // Optional texts leave no empty element. Text below has no such test and writes its
        // element even for an empty value.
        if (Trim(text).empty()) return;
        Text(name, ToUtf8(text));
    }
    void Text(const char* name, const std::string& text) {
        Check(xmlTextWriterWriteElement(W(), X(name), X(text.c_str())));
    }
    void Attr(const char* name, const std::string& value) {
        // Skips an empty value. Like any attribute it must come before the element's first child.
        if (!value.empty()) Check(xmlTextWriterWriteAttribute(W(), X(name), X(value.c_str())));
    }

    void WriteInfo() {
        const std::tm now = platform::LocalNow();
        char date[40], time[40];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", now.tm_year + 1900, now.tm_mon + 1,
                      now.tm_mday);
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
        Start("GAEBInfo");
        Text("Version", "3.3");
        Text("VersDate", "2021-05");
        Text("Date", date);
        Text("Time", time);
        Text("ProgSystem", "Varnet");
        Text("ProgName", "Varnet");
        End();
    }

    void WriteBidder() {
        // The award number belongs to this block too, so it can open without a bidder; the Address
        // inside depends on its own test.
        if (FFigures.Bidder.empty() && FFigures.AddressLines.empty() && FDoc.VergNr.empty()) return;
        Start("CTR");
        const TBidderAddress address = SplitBidderAddress(FFigures.Bidder, FFigures.AddressLines);
        if (!address.Empty()) {
            Start("Address");
            static constexpr std::array<const char*, 4> kNames = {"Name1", "Name2", "Name3",
                                                                  "Name4"};
            for (std::size_t k = 0; k < address.Names.size() && k < kNames.size(); ++k)
                Element(kNames[k], address.Names[k]);
            Element("Street", address.Street);
            Element("PCode", address.PostCode);
            Element("City", address.Town);
            End();
        }
        Element("AwardNo", FDoc.VergNr);
        End();
    }

    std::string BoQId() const { return FDoc.BoQId.empty() ? "BoQ_1" : ToUtf8(FDoc.BoQId); }

    // An XML tender's breakdown as it stands, its index and lot levels included.
    bool CopyBreakdown() {
        // Nothing is written when the tender brought no breakdown, and the false result then makes
        // WriteBoQInfo build one from the lengths.
        for (const TBreakdownLevel& level : FDoc.Breakdown) {
            Start("BoQBkdn");
            for (const TBreakdownPart& part : level)
                Text(ToUtf8(part.Element).c_str(), ToUtf8(part.Value));
            End();
        }
        return !FDoc.Breakdown.empty();
    }

    void WriteBoQInfo() {
        Start("BoQInfo");
        Element("Name", FDoc.LVName);
        Element("LblBoQ", FDoc.LVBez);
        if (!CopyBreakdown()) {
            // Areas nested deeper than the declared levels stand for lots (a GAEB 90 bill
            // divided into "Lose"): one level before the others.
            const std::size_t levels = FDoc.Lens.empty() ? 0 : FDoc.Lens.size() - 1;
            if (AreaDepth(FDoc.Items) > levels) WriteBreakdown("Lot", TopAreaLength());
            // Written as i + 1 < size because size - 1 would wrap around for an empty list.
            for (std::size_t i = 0; i + 1 < FDoc.Lens.size(); ++i)
                WriteBreakdown("BoQLevel", FDoc.Lens[i]);
            if (!FDoc.Lens.empty()) WriteBreakdown("Item", FDoc.Lens.back());
        }
        Start("Totals");
        // VAT amount and gross appear only beside a net sum; without one the rate stands alone.
        if (FFigures.Net) {
            Text("Total", XmlNumber(*FFigures.Net, 2));
            Text("VAT", XmlNumber(FFigures.VatRate, 0));
            if (FFigures.Vat) Text("VATAmount", XmlNumber(*FFigures.Vat, 2));
            if (FFigures.Gross) Text("TotalGross", XmlNumber(*FFigures.Gross, 2));
        } else {
            Text("VAT", XmlNumber(FFigures.VatRate, 0));
        }
        End();
        End();
    }

    static std::size_t AreaDepth(const TItemList& list) {
        std::size_t depth = 0;
        // Counts areas on the deepest path: 0 for a list of positions, 2 for an area within an
        // area.
        for (const auto& item : list)
            if (item->Kind == gkBereich) depth = std::max(depth, 1 + AreaDepth(item->Children));
        return depth;
    }

    int TopAreaLength() const {
        // The longest number among the top areas: "1" and "12" give 2. Starting at 1 keeps
        // WriteBreakdown from dropping the level.
        std::size_t length = 1;
        for (const auto& item : FDoc.Items)
            if (item->Kind == gkBereich) length = std::max(length, LastPart(item->OZ).size());
        return static_cast<int>(length);
    }

    void WriteBreakdown(const char* type, int length) {
        // A level without a usable length is left out.
        if (length <= 0) return;
        Start("BoQBkdn");
        Text("Type", type);
        Text("Length", std::to_string(length));
        Text("Num", "Yes");
        End();
    }

    std::string IdOf(const TGaebItem& item) {
        if (!item.SourceId.empty()) return ToUtf8(item.SourceId);
        // Each call uses up a number, "VN1", "VN2" and so on, so an item's ID must be requested
        // once; Numbering does that.
        return "VN" + std::to_string(++FNextId);
    }

    // Writes attributes, so it has to follow the item's Start directly.
    void Numbering(const TGaebItem& item, bool position) {
        Attr("ID", IdOf(item));
        // An XML tender supplies part and index separately, so they are passed on without taking
        // the OZ apart.
        if (FDoc.FileFormat == gfXml) {
            Attr("RNoPart", ToUtf8(item.RNoPart));
            Attr("RNoIndex", ToUtf8(item.RNoIndex));
            return;
        }
        std::u16string own = LastPart(item.OZ);
        std::u16string index;
        // A position's part longer than the declared length carries its index behind it.
        const int len = FDoc.Lens.empty() ? 0 : FDoc.Lens.back();
        // With a declared length of 4, "0010A" is split into part "0010" and index "A". Areas are
        // exempt because that length describes positions.
        if (position && len > 0 && own.size() > static_cast<std::size_t>(len)) {
            index = own.substr(static_cast<std::size_t>(len));
            own.resize(static_cast<std::size_t>(len));
        }
        Attr("RNoPart", ToUtf8(own));
        Attr("RNoIndex", ToUtf8(index));
    }

    // Areas and positions of one list: areas as categories, positions in item lists.
    void WriteList(const TItemList& list, int depth) {
        bool inItemList = false;
        for (const auto& item : list) {
            // Skipped before the list state is touched, so a note between two positions does not
            // split their Itemlist.
            if (item->Kind == gkHinweis) continue;
            const bool area = item->Kind == gkBereich;
            // An area must not end up inside the open Itemlist. Position, area, position therefore
            // gives an Itemlist, a BoQCtgy and a second Itemlist.
            if (area && inItemList) {
                End();
                inItemList = false;
            }
            if (!area && !inItemList) {
                Start("Itemlist");
                inItemList = true;
            }
            if (area)
                WriteArea(*item, depth);
            else
                WritePosition(*item);
        }
        // Closes the list that the last position left open; without it the caller's End would
        // close the wrong element.
        if (inItemList) End();
    }

    void WriteArea(const TGaebItem& area, int depth) {
        Start("BoQCtgy");
        Numbering(area, false);
        Start("BoQBody");
        WriteList(area.Children, depth + 1);
        End();
        // The total follows the area's body and is left out, not written as zero, when the figures
        // have none.
        auto it = FFigures.Totals.find(&area);
        if (it != FFigures.Totals.end()) {
            Start("Totals");
            Text("Total", XmlNumber(it->second, 2));
            End();
        }
        End();
    }

    void WritePosition(const TGaebItem& item) {
        const auto total = FFigures.Totals.find(&item);
        // A markup position has its own element with base, percentage and total. It returns here,
        // so it gets no quantity, unit price or complements.
        if (item.IsMarkup()) {
            Start("MarkupItem");
            Numbering(item, true);
            auto base = FFigures.MarkupBases.find(&item);
            if (base != FFigures.MarkupBases.end()) Text("ITMarkup", XmlNumber(base->second, 2));
            if (item.MarkupPercent) Text("Markup", XmlNumber(*item.MarkupPercent, 2));
            if (total != FFigures.Totals.end()) Text("IT", XmlNumber(total->second, 2));
            End();
            return;
        }
        Start("Item");
        Numbering(item, true);
        // The quantity only where the bidder gave it; the tender holds the others.
        if (item.QtyByBidder && item.HasMenge) Text("Qty", XmlNumber(item.Menge, 3));
        // At least three decimals, so 12.5 is written as "12.500".
        if (item.HasEP) Text("UP", XmlNumber(item.EP, 3));
        if (total != FFigures.Totals.end()) Text("IT", XmlNumber(total->second, 2));
        WriteComplements(item);
        for (const TSubDescription& sub : item.SubDescriptions) {
            Start("SubDescr");
            Element("SubDNo", sub.Number);
            End();
        }
        End();
    }

    // The bidder's answers to the text complements, each under its mark; none without one.
    void WriteComplements(const TGaebItem& item) {
        // Without an answer the three wrapping elements would stand empty, so nothing is opened.
        if (std::ranges::none_of(item.BidderComplements,
                                 [](const TBidderComplement& c) { return !c.Answer.empty(); }))
            return;
        Start("Description");
        Start("CompleteText");
        Start("DetailTxt");
        for (const TBidderComplement& c : item.BidderComplements) {
            if (c.Answer.empty()) continue;
            Start("TextComplement");
            Attr("MarkLbl", ToUtf8(c.Mark));
            Attr("Kind", "Bidder");
            Start("ComplBody");
            Text("span", ToUtf8(c.Answer));
            End();
            End();
        }
        End(); // DetailTxt
        End(); // CompleteText
        End(); // Description
    }

    const TGaebDoc& FDoc;
    const TBidFigures& FFigures;
    // Declared before the writer and so destroyed after it: freeing the writer may still flush
    // into this buffer.
    std::unique_ptr<xmlBuffer, TBufferFree> FBuffer;
    std::unique_ptr<xmlTextWriter, TWriterFree> FWriter;
    std::int32_t FNextId = 0;
};

} // namespace

// Formats without regard to the locale, rounds to six decimals, then cuts trailing zeros down to
// minDecimals. With 2, 12.5 goes from "12.500000" to "12.50", and 0.12345678 becomes "0.123457".
std::string XmlNumber(double value, int minDecimals) {
    // NaN and infinity have no decimal form, so they are written as zero.
    if (!std::isfinite(value)) return "0";
    // The largest double has 309 digits before the point; sign, point and six decimals bring it to
    // 317 characters.
    std::array<char, 400> buf{};
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 6);
    if (ec != std::errc{}) return "0";
    std::string s(buf.data(), end);
    const std::size_t dot = s.find('.');
    std::size_t keep = s.size();
    // Stops at the first digit other than zero or at the wanted minimum. With 0, "19.000000"
    // shrinks to "19." and the next step takes the point.
    while (keep > dot + 1 + static_cast<std::size_t>(minDecimals) && s[keep - 1] == '0')
        --keep;
    if (keep == dot + 1) --keep; // no decimals wanted: no point either
    s.resize(keep);
    // A tiny negative value rounds to "-0.00" and loses its sign here, while "-0.05" keeps it
    // because of the 5.
    if (s.starts_with("-0") && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// Needs a new writer for each call, as Write uses its writer up.
std::vector<std::uint8_t> WriteX84(const TGaebDoc& doc, const TBidFigures& figures) {
    return TX84Writer(doc, figures).Write();
}

} // namespace varnet
