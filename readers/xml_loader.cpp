#include "readers/xml_loader.h"

#include "model/bill_numbers.h"
#include "model/errors.h"
#include "model/model_text.h"
#include "model/text_util.h"
#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "platform/xml_code_pages.h"
#include "readers/text_parts.h"
#include "readers/xml_entities.h"
#include "readers/xml_input.h"
#include "readers/xml_markup.h"
#include "readers/xml_prices.h"
#include "readers/xml_texts.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlversion.h>

#include <algorithm>
#include <climits>
#include <string>

namespace varnet {

namespace {

std::u16string FromXmlChars(const xmlChar* s) {
    return s ? FromUtf8(reinterpret_cast<const char*>(s)) : std::u16string();
}

// The name after the last colon: libxml2 keeps "p:Name" whole when the prefix is undeclared.
std::string_view LocalName(const xmlNode* node) {
    if (!node || !node->name) return {};
    std::string_view name(reinterpret_cast<const char*>(node->name));
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool SameNameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (platform::AsciiLower(a[i]) != platform::AsciiLower(b[i])) return false;
    return true;
}

bool IsElementNamed(const xmlNode* node, std::string_view utf8Name) {
    return node->type == XML_ELEMENT_NODE && SameNameAscii(LocalName(node), utf8Name);
}

const xmlNode* FindChildUtf8(const xmlNode* node, std::string_view utf8Name) {
    if (!node) return nullptr;
    for (const xmlNode* c = node->children; c; c = c->next)
        if (IsElementNamed(c, utf8Name)) return c;
    return nullptr;
}

// Text and CDATA values below node, appended in document order. Entity reference nodes
// point at the shared entity declaration; following them would expand entities.
void AppendText(const xmlNode* node, std::string& out) {
    switch (node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        if (node->content) out += reinterpret_cast<const char*>(node->content);
        break;
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
        for (const xmlNode* c = node->children; c; c = c->next)
            AppendText(c, out);
        break;
    default:
        break;
    }
}

// Collects libxml2's diagnostics instead of letting them reach stderr.
struct TParseErrors {
    std::string FirstFatal;
    int FatalLine = 0;
    std::string FirstError;
    int ErrorLine = 0;
};

#if LIBXML_VERSION >= 21200
void OnXmlError(void* user, const xmlError* err) {
#else
void OnXmlError(void* user, xmlErrorPtr err) {
#endif
    auto* ctxt = static_cast<xmlParserCtxtPtr>(user);
    auto* errors = ctxt ? static_cast<TParseErrors*>(ctxt->_private) : nullptr;
    if (!errors || !err || !err->message) return;
    std::string msg(err->message);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' '))
        msg.pop_back();
    if (err->level == XML_ERR_FATAL && errors->FirstFatal.empty()) {
        errors->FirstFatal = msg;
        errors->FatalLine = err->line;
    } else if (err->level == XML_ERR_ERROR && errors->FirstError.empty()) {
        errors->FirstError = msg;
        errors->ErrorLine = err->line;
    }
}

struct TCtxtFree {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

// No network, no DTD loading, no substitution by the parser (internal entities are put in
// place afterwards, within bounds), whitespace-only text kept.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES;

std::shared_ptr<xmlDoc> ParseXml(std::span<const std::uint8_t> bytes,
                                 std::u16string_view fileName) {
    const std::string name = ToUtf8(fileName);
    auto fail = [&](const std::string& why, int line) -> std::shared_ptr<xmlDoc> {
        std::string msg = "Die XML-Datei \"" + name + "\" kann nicht gelesen werden: " + why;
        if (line > 0) msg += " (Zeile " + std::to_string(line) + ")";
        throw Error(msg);
    };
    // libxml2 speaks English; users get a German sentence, support gets its own words after it.
    auto failParse = [&](const std::string& parserMessage, int line) -> std::shared_ptr<xmlDoc> {
        std::string msg = "Die XML-Datei ist unvollständig oder beschädigt";
        if (line > 0) msg += " (Zeile " + std::to_string(line) + ")";
        msg += ".";
        if (!parserMessage.empty()) msg += " Meldung des XML-Parsers: " + parserMessage;
        throw Error(msg);
    };
    // UTF-16 and UTF-32 are read as UTF-8, so the declared encoding no longer applies.
    int options = kParseOptions;
    const std::optional<std::string> wide = WideXmlToUtf8(bytes);
    if (wide) {
        bytes = {reinterpret_cast<const std::uint8_t*>(wide->data()), wide->size()};
        options |= XML_PARSE_IGNORE_ENC;
    }
    // libxml2 takes the buffer size as int.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("Datei zu groß", 0);
    if (const auto finding = FindOversizedMarkup(bytes))
        return fail(finding->Reason, finding->Line);

    // Files declared as windows-1252 or cp850 need decoders libxml2 lacks without iconv.
    platform::RegisterXmlCodePages();
    std::unique_ptr<xmlParserCtxt, TCtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) throw std::bad_alloc();
    TParseErrors errors;
    ctxt->_private = &errors;
    ctxt->sax->serror = &OnXmlError;
    ctxt->userData = ctxt.get();

    xmlDocPtr raw =
        xmlCtxtReadMemory(ctxt.get(), reinterpret_cast<const char*>(bytes.data()),
                          static_cast<int>(bytes.size()), name.c_str(), nullptr, options);
    std::shared_ptr<xmlDoc> doc(raw, [](xmlDoc* d) {
        if (d) xmlFreeDoc(d);
    });
    if (!doc || !ctxt->wellFormed) {
        if (!errors.FirstFatal.empty()) return failParse(errors.FirstFatal, errors.FatalLine);
        if (!errors.FirstError.empty()) return failParse(errors.FirstError, errors.ErrorLine);
        return failParse({}, 0);
    }
    // Text from the file's own entity declarations is part of the bill.
    if (const auto finding = ExpandInternalEntities(doc.get()))
        return fail(finding->Reason, finding->Line);
    return doc;
}

} // namespace

const xmlNode* FindChild(const xmlNode* node, std::u16string_view name) {
    return FindChildUtf8(node, ToUtf8(name));
}

const xmlNode* FindPath(const xmlNode* node, std::initializer_list<std::u16string_view> names) {
    for (auto name : names) {
        node = FindChild(node, name);
        if (!node) return nullptr;
    }
    return node;
}

std::u16string NodeText(const xmlNode* node) {
    if (!node) return {};
    std::string out;
    AppendText(node, out);
    return FromUtf8(out);
}

std::u16string ChildText(const xmlNode* node, std::u16string_view name) {
    return std::u16string(Trim(NodeText(FindChild(node, name))));
}

std::u16string AttrText(const xmlNode* node, std::u16string_view name) {
    if (!node || node->type != XML_ELEMENT_NODE) return {};
    const std::string utf8Name = ToUtf8(name);
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        if (a->name && utf8Name == reinterpret_cast<const char*>(a->name))
            return std::u16string(Trim(NodeText(reinterpret_cast<const xmlNode*>(a))));
    }
    return {};
}

std::u16string NodeXml(const xmlNode* node) {
    if (!node) return {};
    struct TBufFree {
        void operator()(xmlBuffer* b) const { xmlBufferFree(b); }
    };
    std::unique_ptr<xmlBuffer, TBufFree> buf(xmlBufferCreate());
    if (!buf) throw std::bad_alloc();
    // With an explicit UTF-8 encoding non-ASCII text stays as it is instead of &#x..; escapes.
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buf.get(), "UTF-8", XML_SAVE_NO_DECL);
    if (!save) return {};
    xmlSaveTree(save, const_cast<xmlNode*>(node));
    xmlSaveClose(save);
    return FromXmlChars(xmlBufferContent(buf.get()));
}

std::string LocalNameLower(const xmlNode* node) {
    std::string name(LocalName(node));
    for (auto& c : name)
        c = platform::AsciiLower(c);
    return name;
}

std::u16string FormatIsoDate(std::u16string_view s) {
    if (s.size() > 9 && s[4] == u'-' && s[7] == u'-') {
        std::u16string r;
        r.append(s.substr(8, 2)).append(u".").append(s.substr(5, 2)).append(u".");
        r.append(s.substr(0, 4));
        return r;
    }
    return std::u16string(s);
}

std::u16string PadDigits(std::u16string_view s, int len) {
    const bool allDigits =
        std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (s.empty() || !allDigits || len <= 0 || s.size() >= static_cast<std::size_t>(len))
        return std::u16string(s);
    return std::u16string(static_cast<std::size_t>(len) - s.size(), u'0') + std::u16string(s);
}

std::u16string JoinOZ(std::u16string_view parent, std::u16string_view own) {
    if (parent.empty()) return std::u16string(own);
    if (own.empty()) return std::u16string(parent);
    std::u16string r(parent);
    r += u'.';
    r += own;
    return r;
}

std::unique_ptr<TGaebDoc> TXmlLoader::Load(std::u16string_view fileName) {
    const auto bytes = platform::ReadFileDenyWriters(fileName);
    return LoadBytes(bytes, fileName);
}

std::unique_ptr<TGaebDoc> TXmlLoader::LoadBytes(std::span<const std::uint8_t> bytes,
                                                std::u16string_view fileName) {
    FDoc = ParseXml(bytes, fileName);
    const xmlNode* root = xmlDocGetRootElement(FDoc.get());

    // From here on the unique_ptr frees the half-built document if anything throws.
    auto doc = std::make_unique<TGaebDoc>();
    doc->FileFormat = gfXml;
    doc->XmlDoc = FDoc;
    if (root && root->ns) doc->XmlNamespace = FromXmlChars(root->ns->href);
    doc->SourceFormat = u"GAEB DA XML";
    ReadHeader(*doc, root);
    return doc;
}

int TXmlLoader::LevelLen(std::size_t n) const {
    return n < FLens.size() ? FLens[n] : 0;
}

void TXmlLoader::ReadHeader(TGaebDoc& doc, const xmlNode* root) {
    const xmlNode* info = FindChild(root, u"GAEBInfo");
    doc.ProgSystem = ChildText(info, u"ProgSystem");
    const auto version = ChildText(info, u"Version");
    if (!version.empty()) doc.SourceFormat += u" " + version;

    const xmlNode* prj = FindChild(root, u"PrjInfo");
    doc.PrjName = ChildText(prj, u"NamePrj");
    doc.PrjBez = ChildText(prj, u"LblPrj");
    doc.Waehrung = ChildText(prj, u"Cur");

    const xmlNode* award = FindChild(root, u"Award");
    doc.DP = ChildText(award, u"DP");
    const auto awardCur = ChildText(FindChild(award, u"AwardInfo"), u"Cur");
    if (!awardCur.empty()) doc.Waehrung = awardCur;

    const xmlNode* own = FindChild(award, u"OWN");
    doc.XmlOwnRaw = NodeXml(own);
    doc.VergNr = ChildText(own, u"AwardNo");
    if (const xmlNode* addr = FindChild(own, u"Address")) doc.AGAdresse = AddressLines(addr);

    if (award) {
        for (const xmlNode* c = award->children; c; c = c->next) {
            if (!IsElementNamed(c, "AddText")) continue;
            doc.XmlAddTextRaw += NodeXml(c);
            const xmlNode* detail = FindChild(c, u"DetailAddText");
            AppendParaBlock(doc.Vorbemerkungen, MarkupToParas(detail ? detail : c));
        }
    }

    const xmlNode* boqInfo = FindPath(award, {u"BoQ", u"BoQInfo"});
    doc.LVName = ChildText(boqInfo, u"Name");
    doc.LVBez = ChildText(boqInfo, u"LblBoQ");
    if (const auto date = ChildText(boqInfo, u"Date"); !IsPlaceholderDate(date))
        doc.LVDatum = FormatIsoDate(date);
    if (boqInfo) {
        for (const xmlNode* c = boqInfo->children; c; c = c->next) {
            if (!IsElementNamed(c, "BoQBkdn")) continue;
            const auto type = ChildText(c, u"Type");
            const int len = ReadOZLevelLength(ChildText(c, u"Length"));
            if (SameTextAscii(type, u"BoQLevel"))
                FLens.push_back(len);
            else if (SameTextAscii(type, u"Item"))
                FItemLen = len;
        }
    }
    doc.Lens = FLens;
    doc.Lens.push_back(FItemLen);

    ReadAwardData(doc, award);

    WalkBody(FindPath(award, {u"BoQ", u"BoQBody"}), u"", 0, nullptr, doc.Items);
    FRefs.Resolve();
    FinishXmlMoney(doc, boqInfo);
}

TGaebItem& TXmlLoader::NewItem(TGaebItemKind kind, const xmlNode* element, TGaebItem* parentItem,
                               std::vector<std::unique_ptr<TGaebItem>>& list) {
    auto& item = *list.emplace_back(std::make_unique<TGaebItem>(kind));
    item.Parent = parentItem;
    // Shares ownership of the whole DOM, so the element lives as long as the item.
    item.XmlSource = std::shared_ptr<xmlNode>(FDoc, const_cast<xmlNode*>(element));
    return item;
}

void TXmlLoader::WalkBody(const xmlNode* body, std::u16string_view parentOZ, std::size_t level,
                          TGaebItem* parentItem, std::vector<std::unique_ptr<TGaebItem>>& list) {
    if (!body) return;
    for (const xmlNode* c = body->children; c; c = c->next) {
        if (IsElementNamed(c, "BoQCtgy")) {
            auto& area = NewItem(gkBereich, c, parentItem, list);
            area.OZ = JoinOZ(parentOZ, PadDigits(AttrText(c, u"RNoPart"), LevelLen(level)));
            const xmlNode* label = FindChild(c, u"LblTx");
            area.Kurztext = ParasToPlainText(MarkupToParas(label));
            area.KurztextOrig = area.Kurztext;
            area.KurztextRaw = NodeXml(label);
            ReadAreaMoney(area, c);
            WalkBody(FindChild(c, u"BoQBody"), area.OZ, level + 1, &area, area.Children);
        } else if (IsElementNamed(c, "Itemlist")) {
            for (const xmlNode* e = c->children; e; e = e->next) {
                // A surcharge position is a position of its own.
                if (IsElementNamed(e, "Item") || IsElementNamed(e, "MarkupItem"))
                    ReadItem(e, parentOZ, parentItem, list);
                else if (IsElementNamed(e, "Remark"))
                    ReadRemark(e, parentItem, list);
                else if (IsElementNamed(e, "PerfDescr"))
                    ReadPerformance(e, parentItem, list);
            }
        } else if (IsElementNamed(c, "Remark")) {
            // Remarks standing between areas; some bills hold their whole preliminary
            // conditions there.
            ReadRemark(c, parentItem, list);
        } else if (IsElementNamed(c, "PerfDescr")) {
            ReadPerformance(c, parentItem, list);
        }
    }
}

void TXmlLoader::ReadItem(const xmlNode* element, std::u16string_view parentOZ,
                          TGaebItem* parentItem, std::vector<std::unique_ptr<TGaebItem>>& list) {
    auto& item = NewItem(gkPosition, element, parentItem, list);
    item.OZ = JoinOZ(parentOZ, PadDigits(AttrText(element, u"RNoPart"), FItemLen)) +
              AttrText(element, u"RNoIndex");
    item.HasMenge = ReadBillAmount(ChildText(element, u"Qty"), dmPoint, u"Menge", item, item.Menge);
    item.HasEP =
        ReadBillAmount(ChildText(element, u"UP"), dmPoint, u"Einheitspreis", item, item.EP);
    item.HasGP = ReadBillAmount(ChildText(element, u"IT"), dmPoint, u"Gesamtbetrag", item, item.GP);
    item.ME = ChildText(element, u"QU");

    item.BedarfRaw = ChildText(element, u"Provis");
    if (SameTextAscii(item.BedarfRaw, u"WithoutTotal")) {
        item.Bedarf = u"Bedarfsposition ohne GB";
        item.Excluded = true;
    } else if (item.BedarfRaw == u"WithTotal") {
        item.Bedarf = u"Bedarfsposition mit GB";
    }

    ReadItemMoney(item, element);
    ReadItemTexts(element, item);
    FRefs.AddItem(element, item);
    FRefs.ReadItemReferences(element, item);
}

void TXmlLoader::ReadRemark(const xmlNode* element, TGaebItem* parentItem,
                            std::vector<std::unique_ptr<TGaebItem>>& list) {
    ReadDescriptionTexts(FindChild(element, u"Description"),
                         NewItem(gkHinweis, element, parentItem, list));
}

void TXmlLoader::ReadPerformance(const xmlNode* element, TGaebItem* parentItem,
                                 std::vector<std::unique_ptr<TGaebItem>>& list) {
    auto& note = NewItem(gkHinweis, element, parentItem, list);
    ReadPerformanceDescription(element, note);
    FRefs.AddPerformance(element, note);
}

} // namespace varnet
