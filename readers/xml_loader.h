#pragma once
// GAEB DA XML (X81-X86) into a bill of quantities. The file streams past once; each item,
// remark and header block is read from its own small DOM subtree, which is gone when the
// next one is read, so that memory holds the bill, not the file's tree.

#include "model/gaeb_doc.h"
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
    // The same for bytes already read; fileName only names the file in messages.
    std::unique_ptr<TGaebDoc> LoadBytes(std::span<const std::uint8_t> bytes,
                                        std::u16string_view fileName);

  private:
    struct TDocFree {
        void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
    };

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
    void WalkBody(TXmlStream& xml, std::u16string_view parentOZ, std::size_t level,
                  TGaebItem* parentItem, std::vector<std::unique_ptr<TGaebItem>>& list);
    void ReadCategory(TXmlStream& xml, std::u16string_view parentOZ, std::size_t level,
                      TGaebItem* parentItem, std::vector<std::unique_ptr<TGaebItem>>& list);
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
};

} // namespace varnet
