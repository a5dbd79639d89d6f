#pragma once
// GAEB DA XML (X81-X86) into a bill of quantities. The file streams past once; each item,
// remark and header block is read from its own small DOM subtree, which is gone when the
// next one is read, so that memory holds the bill, not the file's tree.

#include "model/gaeb_doc.h"
#include "readers/ordered_work.h"
#include "readers/xml_detached_element.h"
#include "readers/xml_prices.h"
#include "readers/xml_texts.h"

#include <libxml/tree.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnet {

// DOM routines; all accept a missing node and then give nullptr or the empty string.
// Element names match by local name, ignoring prefix, namespace and ASCII letter case.
const xmlNode* FindChild(const xmlNode* node, std::u16string_view name);
const xmlNode* FindPath(const xmlNode* node, std::initializer_list<std::u16string_view> names);
// Text and CDATA content of the node and everything below it, without separators.
// Internal entities are put in place in each part before it is read; external ones refuse the
// file.
std::u16string NodeText(const xmlNode* node);
std::u16string ChildText(const xmlNode* node, std::u16string_view name);
// The attribute's value trimmed; the attribute name matches exactly.
std::u16string AttrText(const xmlNode* node, std::u16string_view name);
// The element serialised with its content.
std::u16string NodeXml(const xmlNode* node);
// The local name in ASCII lower case ("a:Award" without a declared prefix gives "award").
std::string LocalNameLower(const xmlNode* node);

// "2024-03-15" or "2024-03-15T10:00:00" becomes "15.03.2024"; anything else stays.
std::u16string FormatIsoDate(std::u16string_view s);
// Pads an all-digit number on the left with zeros to len; never shortens.
std::u16string PadDigits(std::u16string_view s, int len);
std::u16string JoinOZ(std::u16string_view parent, std::u16string_view own);

class TXmlStream;

class TXmlLoader {
  public:
    // Reads the whole file (other writers denied) and parses it from memory.
    // Throws platform::FileError when unreadable, varnet::Error when not well-formed.
    std::unique_ptr<TGaebDoc> Load(std::u16string_view fileName);
    // The same for bytes already read; fileName only names the file in messages. With a
    // helper thread granted, the items are read into the bill on it while the file is
    // parsed on: the same bill, sooner.
    std::unique_ptr<TGaebDoc> LoadBytes(std::span<const std::uint8_t> bytes,
                                        std::u16string_view fileName, unsigned helperThreads = 0);

  private:
    struct TDocFree {
        void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
    };
    struct TNodeFree {
        void operator()(xmlNode* n) const { xmlFreeNode(n); }
    };
    using TOwnedNode = std::unique_ptr<xmlNode, TNodeFree>;
    // One step of the bill's body, in file order: an area begins (its start tag) or ends (its
    // label and totals), or an item, remark or performance description stands there whole.
    enum class TBodyStep { AreaStart, AreaEnd, Item, Remark, Performance };
    struct TBodyPart {
        TBodyStep Step;
        const xmlNode* Element; // Copy's, or the parser's own while nothing runs beside
        TDetachedElement Copy;
    };
    // Where the body's parts go: the list of the innermost open area (the bill's at the top).
    struct TBodyFrame {
        TGaebItem* Area; // nullptr for the bill itself
        std::vector<std::unique_ptr<TGaebItem>>* List;
        std::size_t Level;
    };
    using TBodyWork = TOrderedWork<TBodyPart>;

    int LevelLen(std::size_t n) const;
    // Copies the element into FKept below parent (as root without one); its content too
    // when withContent.
    xmlNode* Keep(const xmlNode* element, xmlNode* parent, bool withContent);
    // Keeps the current element with its content and moves behind it.
    void KeepWhole(TXmlStream& xml, xmlNode* parent);
    void ReadRoot(TXmlStream& xml, TGaebDoc& doc);
    void SkipFurther(TXmlStream& xml, TGaebDoc& doc, std::u16string_view what);
    void ReadBoQ(TXmlStream& xml, TGaebDoc& doc, xmlNode* keptBoQ);
    void ReadBreakdown(const xmlNode* boqInfo);
    void ReadHeader(TGaebDoc& doc, const xmlNode* root);
    // The parsing side: walks the body and hands its parts over in file order.
    void WalkBody(TXmlStream& xml);
    void ReadCategory(TXmlStream& xml);
    // The element as it is now, for a part: copied when it is read beside the parser, which
    // frees its own copy when it moves on; withContent false takes the start tag only.
    TBodyPart PartOf(TBodyStep step, const xmlNode* element, bool withContent);
    // The building side: one part into the bill.
    void BuildPart(TBodyPart& part);
    void ReadItem(const xmlNode* item, std::u16string_view parentOZ, TGaebItem* parentItem,
                  std::vector<std::unique_ptr<TGaebItem>>& list);
    void ReadRemark(const xmlNode* remark, TGaebItem* parentItem,
                    std::vector<std::unique_ptr<TGaebItem>>& list);
    void ReadPerformance(const xmlNode* performance, TGaebItem* parentItem,
                         std::vector<std::unique_ptr<TGaebItem>>& list);
    TGaebItem& NewItem(TGaebItemKind kind, const xmlNode* element, TGaebItem* parentItem,
                       std::vector<std::unique_ptr<TGaebItem>>& list);

    std::vector<int> FLens;
    std::vector<TBreakdownLevel> FBreakdown;
    int FItemLen = 0;
    bool FBreakdownRead = false;
    // Copies of everything outside the bill's body (the header blocks), read once the file
    // is through; small next to the body.
    std::unique_ptr<xmlDoc, TDocFree> FKept;
    TXmlReferences FRefs;
    TMarkupTargets FMarkupTargets;
    // The open areas while the body is built: the building side's alone.
    std::vector<TBodyFrame> FFrames;
    // Set while the body is read: the building side's work, in file order.
    TBodyWork* FBodyWork = nullptr;
};

} // namespace varnet
