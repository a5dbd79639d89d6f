#pragma once
// The in-memory bill of quantities: the document with its header data and the tree of
// areas, positions and notes, with the amount rules every consumer shares.

#include "model/rich_text.h"

#include <memory>
#include <string>
#include <vector>

struct _xmlDoc; // libxml2's document, held alive through counted references
struct _xmlNode;

namespace varnet {

enum class TGaebItemKind : std::uint8_t { gkBereich, gkPosition, gkHinweis };
using enum TGaebItemKind;

enum class TGaebFileFormat : std::uint8_t { gfUnknown, gfP2000, gfXml, gfGaeb90 };
using enum TGaebFileFormat;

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
    std::u16string OZRaw;
    std::u16string KurztextOrig;
    std::u16string KurztextRaw;
    std::u16string LangtextRaw;
    bool LangtextEdited = false;
    std::u16string BedarfRaw;
    const TSourceNode* Source = nullptr; // points into the document's SourceTree
    std::shared_ptr<_xmlNode> XmlSource; // shares ownership of the whole XML document
    double Menge = 0;
    bool HasMenge = false;
    std::u16string ME;
    double EP = 0;
    bool HasEP = false;
    double GP = 0;
    bool HasGP = false;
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

    TGaebItem& AddChild(TGaebItemKind aKind);
    int Depth() const;
    // EP x Menge rounded to cents when both are known, else the stored GP.
    bool PosTotal(double& value) const;
    double Total() const;
    bool HasPrices() const;
};

class TGaebDoc {
  public:
    TGaebDoc() = default;
    TGaebDoc(const TGaebDoc&) = delete;
    TGaebDoc& operator=(const TGaebDoc&) = delete;
    ~TGaebDoc();

    TGaebFileFormat FileFormat = gfUnknown;
    std::unique_ptr<TSourceNode> SourceTree;
    std::shared_ptr<_xmlDoc> XmlDoc;
    std::u16string XmlNamespace;
    std::u16string XmlOwnRaw;
    std::u16string XmlAddTextRaw;
    std::vector<int> Lens;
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

    bool HasPrices() const;
    double Total() const;
};

// Rounds to two decimals, halves away from zero, exactly as trunc(x / 0.01 +- 0.5) * 0.01.
double RoundCents(double x);

} // namespace varnet
