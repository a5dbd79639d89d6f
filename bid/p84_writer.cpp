/*
 * Builds the priced bill as nested "#begin[..]" and "#end[..]" blocks in one UTF-16 buffer and
 * turns it into bytes as the last step. Write fixes the order of the blocks, and the helpers
 * append through Line, so the order of calls is the order in the file. Unit prices come from the
 * items, while totals are looked up in the figures by the item's address, so both arguments must
 * belong to the same loaded document. The character set is declared before the texts are known and
 * corrected in Encoded once they are.
 */
#include "bid/p84_writer.h"

#include "bid/bidder_address.h"
#include "bid/x84_writer.h"
#include "model/code_page.h"
#include "model/text_util.h"
#include "platform/clock.h"
#include "readers/p2000_tree.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace varnet {

namespace {

constexpr std::u16string_view kAnsi = u"[Zeichensatz]ANSI[end]";
constexpr std::u16string_view kUtf8 = u"[Zeichensatz]UTF-8[end]";

// A value on one line that cannot end early: line breaks become spaces and a stray "[end]"
// loses its brackets, since the format knows no escape.
std::u16string OneLine(std::u16string_view text) {
    std::u16string value(Trim(text));
    for (char16_t& c : value)
        if (c == u'\r' || c == u'\n') c = u' ';
    // "a[end]b" becomes "a(end)b". The length stays the same, and the search can resume at the
    // same place because no match starts there any more.
    for (std::size_t at = value.find(u"[end]"); at != std::u16string::npos;
         at = value.find(u"[end]", at)) {
        value[at] = u'(';
        value[at + 4] = u')';
    }
    return value;
}

// A number as the format writes it: a decimal comma, no grouping, whatever the locale.
std::u16string CommaNumber(double value, int minDecimals) {
    // minDecimals is a lower bound: with 2, 1234.5 gives "1234,50", while 0.125 keeps its third
    // digit as "0,125".
    std::string s = XmlNumber(value, minDecimals);
    for (char& c : s)
        if (c == '.') c = ',';
    return FromAscii(s);
}

const TP2Node* SourceOf(const TGaebItem& item) {
    // Null when the item has no source or one of another type, so callers test the result before
    // reading raw keys.
    return dynamic_cast<const TP2Node*>(item.Source);
}

class TP84Writer {
  public:
    TP84Writer(const TGaebDoc& doc, const TBidFigures& figures) : FDoc(doc), FFigures(figures) {}

    std::vector<std::uint8_t> Write() {
        Begin(u"GAEB");
        WriteInfo();
        Begin(u"PrjInfo");
        Key(u"Name", FDoc.PrjName);
        Key(u"Bez", FDoc.PrjBez);
        End(u"PrjInfo");
        Begin(u"Vergabe");
        Key(u"DP", u"84");
        Begin(u"VergabeInfo");
        Key(u"Wae", FDoc.Waehrung.empty() ? u"EUR" : FDoc.Waehrung);
        End(u"VergabeInfo");
        // Key would drop a blank number but leave an empty AG block around it, so the block hangs
        // on the same test.
        if (!Trim(FDoc.VergNr).empty()) {
            Begin(u"AG");
            Key(u"VergNr", FDoc.VergNr);
            End(u"AG");
        }
        WriteBidder();
        Begin(u"LV");
        WriteLVInfo();
        WriteList(FDoc.Items);
        End(u"LV");
        End(u"Vergabe");
        End(u"GAEB");
        return Encoded();
    }

  private:
    void Line(std::u16string_view text) {
        // One space per open block. A surplus End would make the depth negative and this cast
        // huge, so Begin and End must stay paired on every path.
        FText.append(static_cast<std::size_t>(FDepth), u' ');
        FText.append(text);
        FText.append(u"\r\n");
    }
    void Begin(std::u16string_view name) {
        Line(u"#begin[" + std::u16string(name) + u"]");
        ++FDepth;
    }
    void End(std::u16string_view name) {
        // Lowered before the line is written, so that "#end" stands in the same column as its
        // "#begin".
        --FDepth;
        Line(u"#end[" + std::u16string(name) + u"]");
    }
    void Key(std::u16string_view key, std::u16string_view value) {
        // A value that is empty after cleaning gives no line, so callers can pass optional texts
        // unchecked. The key is written as given.
        const std::u16string v = OneLine(value);
        if (v.empty()) return;
        Line(u"[" + std::u16string(key) + u"]" + v + u"[end]");
    }
    void Amount(std::u16string_view key, double value, int minDecimals) {
        Key(key, CommaNumber(value, minDecimals));
    }

    void WriteInfo() {
        const std::tm now = platform::LocalNow();
        // Room for three ints of full width: 3 * 11 characters, two separators and the terminator
        // make 36.
        char date[40], time[40];
        std::snprintf(date, sizeof date, "%02d.%02d.%04d", now.tm_mday, now.tm_mon + 1,
                      now.tm_year + 1900);
        std::snprintf(time, sizeof time, "%02d:%02d", now.tm_hour, now.tm_min);
        Begin(u"GAEBInfo");
        Key(u"Version", u"1.2");
        Key(u"Datum", FromAscii(date));
        Key(u"Uhrzeit", FromAscii(time));
        Key(u"ProgSystem", u"Varnet");
        Key(u"ProgName", u"Varnet");
        // Taken from the constant because Encoded searches for exactly this text. It precedes the
        // tender's texts, so the first match is this line.
        Line(kAnsi); // UTF-8 instead when a text needs it, see Encoded
        End(u"GAEBInfo");
    }

    void WriteBidder() {
        const TBidderAddress address = SplitBidderAddress(FFigures.Bidder, FFigures.AddressLines);
        // Tested before the first Begin, so that no empty AN block is left.
        if (address.Empty()) return;
        static constexpr std::array<std::u16string_view, 4> kNames = {u"Name1", u"Name2", u"Name3",
                                                                      u"Name4"};
        Begin(u"AN");
        Begin(u"Adresse");
        for (std::size_t k = 0; k < address.Names.size() && k < kNames.size(); ++k)
            Key(kNames[k], address.Names[k]);
        Key(u"Strasse", address.Street);
        Key(u"PLZ", address.PostCode);
        Key(u"Ort", address.Town);
        End(u"Adresse");
        End(u"AN");
    }

    // The tender's own OZ levels, so that every OZ reads as it did there.
    void WriteLevels() {
        const auto* root = dynamic_cast<const TP2Node*>(FDoc.SourceTree.get());
        const TP2Node* base = Child(root, u"GAEB");
        // The root may itself be the block that holds Vergabe, so it serves as the base when it
        // has no GAEB child.
        if (base == nullptr) base = root;
        const TP2Node* lvInfo = Child(Child(Child(base, u"Vergabe"), u"LV"), u"LVInfo");
        bool copied = false;
        if (lvInfo != nullptr) {
            for (const auto& level : lvInfo->Children) {
                if (!SameTextAscii(level->Name, u"LVGlied")) continue;
                Begin(u"LVGlied");
                // These keys come from the tender, not from this code, so they are cleaned here;
                // Key cleans the values.
                for (const auto& [key, value] : level->Keys)
                    Key(OneLine(key), value);
                End(u"LVGlied");
                copied = true;
            }
        }
        if (copied) return;
        // Without copied levels they are rebuilt from the lengths, the last one being the
        // position's: 2, 2, 4 gives two LVStufe levels of length 2 and a Position level of length
        // 4.
        for (std::size_t i = 0; i < FDoc.Lens.size(); ++i) {
            Begin(u"LVGlied");
            Key(u"Typ", i + 1 == FDoc.Lens.size() ? u"Position" : u"LVStufe");
            Key(u"Laenge", FromAscii(std::to_string(FDoc.Lens[i])));
            End(u"LVGlied");
        }
    }

    void WriteLVInfo() {
        Begin(u"LVInfo");
        Key(u"Name", FDoc.LVName);
        Key(u"Bez", FDoc.LVBez);
        WriteLevels();
        // Without a net sum neither total is written, not even a gross that is set. The VAT rate
        // is written regardless, with no forced decimals: 19 gives "19", 8.1 gives "8,1".
        if (FFigures.Net) Amount(u"Summe", *FFigures.Net, 2);
        Amount(u"USt", FFigures.VatRate, 0);
        if (FFigures.Net && FFigures.Gross) Amount(u"SummeBrutto", *FFigures.Gross, 2);
        End(u"LVInfo");
    }

    // The OZ as the tender wrote it; the dotted OZ without its dots where the item has no
    // source record.
    static std::u16string RawOZ(const TGaebItem& item) {
        if (const TP2Node* source = SourceOf(item)) return source->Val(u"OZ");
        // "01.02.0010" becomes "01020010".
        std::u16string oz = item.OZ;
        std::erase(oz, u'.');
        return oz;
    }

    void WriteList(const TItemList& list) {
        for (const auto& item : list) {
            if (item->Kind == gkBereich) WriteArea(*item);
            if (item->Kind == gkPosition) WritePosition(*item);
        }
    }

    void WriteArea(const TGaebItem& area) {
        Begin(u"LVBereich");
        Key(u"OZ", RawOZ(area));
        WriteList(area.Children);
        // The area's sum follows its children. An area missing from the totals gets no line,
        // rather than a zero.
        if (auto it = FFigures.Totals.find(&area); it != FFigures.Totals.end())
            Amount(u"Summe", it->second, 2);
        End(u"LVBereich");
    }

    void WritePosition(const TGaebItem& item) {
        Begin(u"Position");
        Key(u"OZ", RawOZ(item));
        // What makes a position count differently in the sums: alternatives and positions
        // for possible needs, as the tender marked them.
        if (const TP2Node* source = SourceOf(item))
            for (std::u16string_view key : {u"ZZGruppeNr", u"ZZLfdNr", u"Bedarf"})
                Key(key, source->Val(key));
        // The quantity only where the bidder gave it; the tender holds the others.
        if (item.QtyByBidder && item.HasMenge) Amount(u"Menge", item.Menge, 3);
        // At least two decimals; a price such as 0.125 keeps the third, so it is not rounded to
        // cents here.
        if (item.HasEP) Amount(u"EP", item.EP, 2);
        if (auto it = FFigures.Totals.find(&item); it != FFigures.Totals.end())
            Amount(u"GB", it->second, 2);
        End(u"Position");
    }

    std::vector<std::uint8_t> Encoded() {
        // A character fits when converting it to Windows-1252 and back yields the same character.
        // One that fails switches the whole file to UTF-8.
        bool fits = true;
        for (char16_t c : FText)
            if (CharFromCp1252(CharToCp1252(c)) != c) fits = false;
        if (fits) return StringToCp1252(FText);
        // Relies on WriteInfo having put the declaration in. It must be swapped before the
        // conversion below, so that the bytes carry the right one.
        const std::size_t at = FText.find(kAnsi);
        FText.replace(at, kAnsi.size(), kUtf8);
        const std::string utf8 = ToUtf8(FText);
        return std::vector<std::uint8_t>(utf8.begin(), utf8.end());
    }

    // References, not copies: both objects must outlive the writer.
    const TGaebDoc& FDoc;
    const TBidFigures& FFigures;
    std::u16string FText;
    int FDepth = 0;
};

} // namespace

// A fresh writer for each call, since Write appends to its buffer and would add a second bill to
// the first.
std::vector<std::uint8_t> WriteP84(const TGaebDoc& doc, const TBidFigures& figures) {
    return TP84Writer(doc, figures).Write();
}

} // namespace varnet
