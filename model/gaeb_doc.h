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

enum class TGaebFileFormat : std::uint8_t { gfUnknown, gfP2000, gfXml };
using enum TGaebFileFormat;

// A node of the record tree a document was read from. The document owns the tree so that
// the items' back references into it stay valid for the document's life.
class TSourceNode {
  public:
    virtual ~TSourceNode() = default;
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

    TGaebItem& AddChild(TGaebItemKind aKind);
    int Depth() const;
    // EP x Menge rounded to cents when both are known, else the stored GP.
    bool PosTotal(double& value) const;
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
    std::shared_ptr<_xmlDoc> XmlDoc;
    std::u16string XmlNamespace;
    std::u16string XmlOwnRaw;
    std::u16string XmlAddTextRaw;
    std::vector<int> Lens; // declared length of each OZ level, 0 for none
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

    bool HasPrices() const;
    double Total() const;
};

// Rounds to two decimals, halves away from zero, exactly as trunc(x / 0.01 +- 0.5) * 0.01.
double RoundCents(double x);

} // namespace varnet
