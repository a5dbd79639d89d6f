#pragma once
// The in-memory bill of quantities: the document with its header data and the tree of
// areas, positions and notes, with the amount rules every consumer shares.

#include "model/bidder_complements.h"
#include "model/rich_text.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnet {

enum class TGaebItemKind : std::uint8_t { gkBereich, gkPosition, gkHinweis };
using enum TGaebItemKind;

enum class TGaebFileFormat : std::uint8_t { gfUnknown, gfP2000, gfXml, gfGaeb90 };
using enum TGaebFileFormat;

// How a surcharge position finds the amount it applies to.
enum class TMarkupType : std::uint8_t {
    mtNone,         // an ordinary position
    mtAllInCat,     // the ordinary positions above it in its list, back to the previous surcharge
    mtIdentAsMark,  // the positions of its list marked as carrying surcharges
    mtListInSubQty, // the positions it names
};
using enum TMarkupType;

// One rate of a bill's VAT as the file states it: the net sum taxed at that rate and the tax.
struct TVatPart {
    double Percent = 0;
    std::optional<double> NetPart;
    std::optional<double> VatAmount;
};

// Totals as a file states them, kept to check the computed figures against.
struct TStoredTotals {
    std::optional<double> Total;              // net sum before any discount
    std::optional<double> TotalAfterDiscount; // net sum after the discount
    std::optional<double> VatPercent;
    std::optional<double> VatAmount;
    std::optional<double> TotalGross;
    std::vector<TVatPart> VatParts; // one per rate, in the file's order
};

// One printed VAT line: the rate, the net sum it applies to and the tax, rounded to cents.
struct TVatLine {
    double Percent = 0;
    double NetPart = 0;
    double Vat = 0;
};

// One child of a level of an XML bill's breakdown ("BoQBkdn"): element name and text, kept as
// the file states them so that a bid can repeat the breakdown unchanged.
struct TBreakdownPart {
    std::u16string Element; // "Type", "LblBkdn", "Length", "Num", "Alignment" …
    std::u16string Value;
};
using TBreakdownLevel = std::vector<TBreakdownPart>;

// A node of the record tree a document was read from. The document owns the tree so that
// the items' back references into it stay valid for the document's life.
class TSourceNode {
  public:
    virtual ~TSourceNode() = default;
};

// ---- Texts beyond an item's own description ----------------------------------------------
// A numbered part of a position's lead description, with its own quantity when the file
// gives one.
struct TSubDescription {
    std::u16string Number; // leading zeros removed, so both file formats print alike
    std::u16string Kurztext;
    TRichParas Langtext;
    double Menge = 0;
    bool HasMenge = false;
    std::u16string ME;
};

class TGaebItem {
  public:
    explicit TGaebItem(TGaebItemKind aKind) : Kind(aKind) {}
    TGaebItem(const TGaebItem&) = delete;
    TGaebItem& operator=(const TGaebItem&) = delete;

    const TGaebItemKind Kind;
    TGaebItem* Parent = nullptr; // the owning area; outlived by it
    std::u16string OZ;
    std::u16string Kurztext;
    TRichParas Langtext;
    std::u16string KurztextOrig;
    bool LangtextEdited = false;
    const TSourceNode* Source = nullptr; // points into the document's SourceTree
    // The item's place in the file it was read from, to write answers that refer to it: the
    // XML element's "ID", "RNoPart" and "RNoIndex" as written (trimmed); empty where the
    // file has none or the format has no such field.
    std::u16string SourceId;
    std::u16string RNoPart;
    std::u16string RNoIndex;
    double Menge = 0;
    bool HasMenge = false;
    std::u16string ME;
    double EP = 0;
    bool HasEP = false;
    double GP = 0;
    bool HasGP = false;
    // Amounts the file gives in a form that is no number, as "Menge \u201E1,5\u201C" (a
    // decimal comma where the format has a point): the position goes without them, and the
    // print says so.
    std::vector<std::u16string> UnreadAmounts;
    std::u16string Bedarf;
    std::u16string PosLabel;
    bool Excluded = false;
    std::vector<std::unique_ptr<TGaebItem>> Children;

    // ---- Texts beyond the own description -------------------------------------------------
    // Numbered parts of the lead description, printed after it.
    std::vector<TSubDescription> SubDescriptions;
    // A note that is a performance description (Ausfuehrungsbeschreibung): its number, leading
    // zeros removed. Its label is the note's Kurztext.
    std::u16string PerformanceNo;
    // A position carried out as the performance description of this number describes.
    std::u16string RefPerformanceNo;
    // A repeat position: the OZ of the position whose description it continues.
    std::u16string RefOZ;
    // What the bidder states inside the long text (make, type), in text order.
    TBidderComplements BidderComplements;

    // --- Money beyond unit price x quantity: surcharges, discounts, kinds of positions.
    TMarkupType MarkupType = mtNone;     // not mtNone: a surcharge position
    std::optional<double> MarkupPercent; // the surcharge in percent
    double MarkupBase = 0;               // what the surcharge applies to; see ResolveMarkupBases
    std::optional<double> MarkupBaseStored;
    std::vector<const TGaebItem*> MarkupTargets; // mtListInSubQty: borrowed, same document
    bool CarriesMarkup = false;                  // counted by mtIdentAsMark surcharges
    // A discount on a position's product or on an area's sum; the percent comes first.
    std::optional<double> DiscountPercent;
    std::optional<double> DiscountAmount;
    std::optional<double> AgreedLumpSum; // an area agreed at a fixed sum that replaces its own
    bool NotApplicable = false;          // "entfällt": printed, never priced or summed
    bool HourlyWork = false;
    bool LumpSumPosition = false;
    bool QtyByBidder = false; // the bidder gives the quantity
    bool FreeQty = false;
    // Alternatives: serial 0 is the base of its group, 1..n its alternatives.
    std::u16string AlternativeGroup;
    std::u16string AlternativeSerial;
    TStoredTotals StoredTotals; // an area's stored sums

    bool IsMarkup() const { return MarkupType != mtNone; }
    // EP x Menge rounded to cents, before any discount; false without both.
    bool Product(double& value) const;
    // An area: the sum of what its children carry, before its own discount.
    double Subtotal() const;
    // The discount taken off a figure: the percent rounded to cents, or the stated amount.
    double DiscountOn(double figure) const;
    // An area's sum after its discount (before an agreed lump sum replaces it).
    double SubtotalAfterDiscount() const;

    TGaebItem& AddChild(TGaebItemKind aKind);
    int Depth() const;
    // EP x Menge rounded to cents less the position's discount when both are known, else the
    // stored GP; a surcharge position: its percent of its base. Nothing for "entfällt".
    bool PosTotal(double& value) const;
    // What the item carries into sums: 0 when excluded; an area its sum after discount, or
    // the lump sum agreed for it.
    double Total() const;
    bool HasPrices() const;
};

// The longest OZ level a bill may declare: no real layout comes near it, and padding a level
// to an absurd length would only waste memory.
inline constexpr int kMaxOZLevelLength = 64;

// A declared OZ level length: a whole number from 0 to kMaxOZLevelLength, a leading '+'
// allowed. Anything else (missing, unreadable, negative or longer) reads as 0, no length.
int ReadOZLevelLength(std::u16string_view s);

class TGaebDoc {
  public:
    TGaebDoc() = default;
    TGaebDoc(const TGaebDoc&) = delete;
    TGaebDoc& operator=(const TGaebDoc&) = delete;
    ~TGaebDoc();

    TGaebFileFormat FileFormat = gfUnknown;
    std::unique_ptr<TSourceNode> SourceTree;
    std::u16string XmlNamespace;
    std::u16string BoQId;  // the "ID" of the XML bill's "BoQ" element; empty elsewhere
    std::vector<int> Lens; // declared length of each OZ level, 0 for none
    std::vector<TBreakdownLevel> Breakdown; // the XML bill's breakdown as it stands
    double UStSatz = 19.0;
    std::u16string BieterName1;
    std::u16string BieterName2;
    std::u16string BieterStrasse;
    std::u16string BieterPLZ;
    std::u16string BieterOrt;
    std::u16string SourceFormat;
    std::u16string DP;
    std::u16string ProgSystem;
    std::u16string PrjName;
    std::u16string PrjBez;
    std::u16string LVName;
    std::u16string LVBez;
    std::u16string LVDatum;
    std::u16string Waehrung;
    std::u16string VergNr;
    std::vector<std::u16string> AGAdresse;
    TRichParas Vorbemerkungen;
    std::vector<std::unique_ptr<TGaebItem>> Items;
    // What the reader passed over in the file, one sentence each in file order ("Zeile 214:
    // Satzart 21 ohne OZ"); the positions' UnreadAmounts come on top, see ReadingNotes.
    std::vector<std::u16string> SkippedInFile;

    // ---- Award data and the contractor's side ---------------------------------------------
    // Dates as day.month.year text; every field stays empty when the file holds nothing.
    std::u16string OpeningDate; // Eroeffnungstermin
    std::u16string OpeningTime;
    std::u16string SubmissionPlace;
    std::u16string AwardPeriodEnd; // Zuschlagsfrist
    std::u16string ConstructionStart;
    std::u16string ConstructionEnd;
    std::u16string AcceptanceType;
    std::u16string Warranty; // duration with its unit, e.g. "2 Jahre"
    std::u16string ContractNo;
    std::u16string ContractDate;
    // The bidder (DA 84) or contractor (DA 86): address lines, empty ones left out. The
    // BieterName1 ... BieterOrt fields above hold the same address field by field.
    std::vector<std::u16string> BieterAdresse;

    // --- Totals and VAT as the file states them.
    TStoredTotals StoredTotals;
    bool HasVatRate = false; // UStSatz was read from the file

    bool HasPrices() const;
    double Total() const;
    // One line per rate when the file splits the net over several rates (each stated net part
    // taxed at its rate); otherwise the whole net total at UStSatz.
    std::vector<TVatLine> VatLines() const;
    // The sum of the VAT lines, and the gross total.
    double VatAmount() const;
    double TotalGross() const;
    // Frees the record tree the document was read from and clears every item's Source: a
    // caller that only prints the bill needs neither, and a large tree costs much memory.
    void ReleaseSourceTree();
};

// Computes the base of every surcharge position from the positions it applies to; the
// readers call it once the tree is complete.
void ResolveMarkupBases(TGaebDoc& doc);
// Writes the bidder's answers of every position into its long text, in place of the blanks:
// the text of the printed bid.
void WriteAnswersIntoTexts(std::vector<std::unique_ptr<TGaebItem>>& items);
// The items whose totals make up the base of a surcharge position; list is the list that
// holds it (its area's children, or the document's items at the top).
std::vector<const TGaebItem*> MarkupBaseItems(const TGaebItem& markup,
                                              const std::vector<std::unique_ptr<TGaebItem>>& list);

// One stored figure that differs from the computed one.
struct TAmountCheck {
    std::u16string Where; // OZ of the position or area, or the name of a bill total
    std::u16string What;  // which figure: "GP", "Summe", "Summe nach Nachlass", ...
    double Stored = 0;
    double Computed = 0;
};

// Every stored total of positions, areas and the bill that differs from the computed one by a
// cent or more, in document order.
std::vector<TAmountCheck> CheckStoredTotals(const TGaebDoc& doc);
// The name of the VAT at one rate of several, in the checks and on the printed line's mark.
std::u16string VatRateName(double percent);
// True when the stored figure differs from the computed one by a cent or more.
bool DiffersByCents(double stored, double computed);

// Rounds to two decimals, halves away from zero, exactly as trunc(x / 0.01 +- 0.5) * 0.01.
double RoundCents(double x);

} // namespace varnet
