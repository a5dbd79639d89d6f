/*
 * Reads a GAEB DA XML file into a TGaebDoc while it streams past. ReadRoot, ReadBoQ, WalkBody and
 * ReadCategory follow the stream: they cut the bill's body into parts for FBodyWork and keep
 * copies of what surrounds it in FKept. BuildPart turns the parts into items, with the stack
 * FFrames telling which area is open, so parts must be handed over in document order and each area
 * start needs its end. The breakdown has to be read before the first part, because its lengths pad
 * the numbers. References, header and surcharges are finished once the body is built.
 */
#include "readers/xml_loader.h"

#include "model/bill_numbers.h"
#include "model/model_text.h"
#include "model/text_util.h"
#include "platform/ascii_case.h"
#include "platform/file_io.h"
#include "readers/text_parts.h"
#include "readers/xml_markup.h"
#include "readers/xml_prices.h"
#include "readers/xml_stream.h"
#include "readers/xml_texts.h"

#include <libxml/xmlsave.h>

#include <algorithm>
#include <new>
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
    // "p:Item" gives "Item"; a name without a colon is returned as it is.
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

// Looks at direct children only and accepts a null node, so that look-ups can be chained.
const xmlNode* FindChildUtf8(const xmlNode* node, std::string_view utf8Name) {
    if (!node) return nullptr;
    for (const xmlNode* c = node->children; c; c = c->next)
        if (IsElementNamed(c, utf8Name)) return c;
    return nullptr;
}

// Text and CDATA values below node, appended in document order. Entity reference nodes
// point at the shared entity declaration; following them would expand entities.
void AppendText(const xmlNode* node, std::string& out) {
    // "<p>a<b>b</b>c</p>" gives "abc". Comments and processing instructions end in the default
    // branch and add nothing.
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

bool IsAnyElementNamed(const xmlNode* node, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view n) { return IsElementNamed(node, n); });
}

} // namespace

namespace {
// Names asked for are ASCII: such a name is compared with the node's UTF-8 name letter by
// letter instead of being converted first; the loader asks for thousands per bill.
bool IsAscii(std::u16string_view s) {
    return std::ranges::all_of(s, [](char16_t c) { return c < 0x80; });
}

// The second name must have passed IsAscii: then one UTF-16 unit equals one UTF-8 byte, the
// lengths can be compared directly and the cast to char loses nothing.
bool SameName(std::string_view utf8, std::u16string_view ascii, bool ignoreCase) {
    if (utf8.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char a = utf8[i];
        const auto b = static_cast<char>(ascii[i]);
        if (ignoreCase ? platform::AsciiLower(a) != platform::AsciiLower(b) : a != b) return false;
    }
    return true;
}
} // namespace

const xmlNode* FindChild(const xmlNode* node, std::u16string_view name) {
    if (!IsAscii(name)) return FindChildUtf8(node, ToUtf8(name));
    if (!node) return nullptr;
    for (const xmlNode* c = node->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && SameName(LocalName(c), name, true)) return c;
    return nullptr;
}

// Takes the first match at each step and does not go back: if the first BoQ has no BoQInfo, a
// second BoQ is not tried.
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

// A missing child and an empty one both give an empty text; callers that must tell them apart need
// FindChild.
std::u16string ChildText(const xmlNode* node, std::u16string_view name) {
    return std::u16string(Trim(NodeText(FindChild(node, name))));
}

// Attribute names must match in letter case, unlike the element names in FindChild.
std::u16string AttrText(const xmlNode* node, std::u16string_view name) {
    if (!node || node->type != XML_ELEMENT_NODE) return {};
    const bool ascii = IsAscii(name);
    const std::string utf8Name = ascii ? std::string() : ToUtf8(name);
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        if (!a->name) continue;
        const std::string_view attr(reinterpret_cast<const char*>(a->name));
        // An xmlAttr starts with the same fields as an xmlNode, and for an attribute AppendText
        // reads just the type and the children, so the cast below is enough to reuse NodeText.
        if (ascii ? SameName(attr, name, false) : attr == utf8Name)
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
    // Closing flushes what is still held back into the buffer, so the content can be read only
    // after it.
    xmlSaveClose(save);
    return FromXmlChars(xmlBufferContent(buf.get()));
}

std::string LocalNameLower(const xmlNode* node) {
    std::string name(LocalName(node));
    for (auto& c : name)
        c = platform::AsciiLower(c);
    return name;
}

// Puts yyyy-mm-dd into the order dd.mm.yyyy and drops whatever follows the day, such as a time.
// The length test keeps the indexes in range. Only the two hyphens are checked, not the digits; a
// text of another shape comes back unchanged.
std::u16string FormatIsoDate(std::u16string_view s) {
    if (s.size() > 9 && s[4] == u'-' && s[7] == u'-') {
        std::u16string r;
        r.append(s.substr(8, 2)).append(u".").append(s.substr(5, 2)).append(u".");
        r.append(s.substr(0, 4));
        return r;
    }
    return std::u16string(s);
}

// "7" with length 3 gives "007". "12a" and "1234" come back unchanged with the same length: a
// number is never cut, and one with letters is not padded.
std::u16string PadDigits(std::u16string_view s, int len) {
    const bool allDigits =
        std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    // The test for len <= 0 stands before the cast, which would turn a negative length into a huge
    // one.
    if (s.empty() || !allDigits || len <= 0 || s.size() >= static_cast<std::size_t>(len))
        return std::u16string(s);
    return std::u16string(static_cast<std::size_t>(len) - s.size(), u'0') + std::u16string(s);
}

// "01.02" and "0030" give "01.02.0030"; an empty side adds no dot.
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
                                                std::u16string_view fileName,
                                                unsigned helperThreads) {
    TXmlStream xml(bytes, fileName);
    // Collects the copies made by Keep. It must exist before the stream is walked, and ReadHeader
    // reads from it at the end.
    FKept.reset(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    if (!FKept) throw std::bad_alloc();

    // From here on the unique_ptr frees the half-built document if anything throws.
    auto doc = std::make_unique<TGaebDoc>();
    doc->FileFormat = gfXml;
    doc->SourceFormat = u"GAEB DA XML";
    // The bottom frame stands for the bill itself: no area, the top list, level 0. It stays on the
    // stack throughout, since an area's end removes only the frame its start has pushed.
    FFrames = {{nullptr, &doc->Items, 0}};
    {
        // Declared after the document it builds into, so that it stops first.
        TBodyWork work([this](TBodyPart& part) { BuildPart(part); }, helperThreads > 0);
        // Points at a local object, so both ways out of this block set it back to null.
        FBodyWork = &work;
        try {
            if (xml.MoveToRoot()) ReadRoot(xml, *doc);
            xml.Finish();
            // Parts may still be waiting or being built beside the stream; the steps after this
            // block need the complete item tree.
            work.Finish();
        } catch (...) {
            FBodyWork = nullptr;
            // A part before the parser's fault failed first, as it would have without a
            // helper: its failure is the one to report.
            work.Finish();
            // Reached only when Finish returns normally; then the error caught here goes on to the
            // caller.
            throw;
        }
        FBodyWork = nullptr;
    }
    // A reference may point to an item further down in the file, so this waits until all of them
    // have been collected.
    FRefs.Resolve();
    // Must come before FKept is freed. If the file gave no root, the look-ups start from null and
    // yield empty texts.
    ReadHeader(*doc, xmlDocGetRootElement(FKept.get()));
    FKept.reset();
    return doc;
}

// An area nested deeper than the breakdown describes gets 0, which PadDigits takes as no padding.
int TXmlLoader::LevelLen(std::size_t n) const {
    return n < FLens.size() ? FLens[n] : 0;
}

// For xmlDocCopyNode, 1 copies the element with everything below it and 2 just its attributes and
// namespaces. The copy belongs to the parent, or to FKept as its root element, so callers use the
// returned pointer without freeing it.
xmlNode* TXmlLoader::Keep(const xmlNode* element, xmlNode* parent, bool withContent) {
    xmlNode* copy = xmlDocCopyNode(const_cast<xmlNode*>(element), FKept.get(), withContent ? 1 : 2);
    if (!copy) throw std::bad_alloc();
    if (parent)
        xmlAddChild(parent, copy);
    else
        xmlDocSetRootElement(FKept.get(), copy);
    return copy;
}

// The copy has to be made before Skip, because the stream gives up its own nodes as it moves on.
void TXmlLoader::KeepWhole(TXmlStream& xml, xmlNode* parent) {
    Keep(xml.Expand(), parent, true);
    xml.Skip();
}

// A file holds one award with one bill and one body; a further one would make a second bill,
// which the print cannot show beside the first: it is passed over, and the print says so.
void TXmlLoader::SkipFurther(TXmlStream& xml, TGaebDoc& doc, std::u16string_view what) {
    // Gives for example "Zeile 120: ein weiterer LV-Inhalt (BoQBody) wird übergangen." The line is
    // read from the current node, so this comes before Skip.
    doc.SkippedInFile.push_back(u"Zeile " + FromAscii(std::to_string(xmlGetLineNo(xml.Current()))) +
                                u": " + std::u16string(what) + u" wird \u00FCbergangen.");
    xml.Skip();
}

// The bill's body is read as it streams past; everything else is kept whole, for the header
// once the file is through. Only the first award, its first BoQ and that one's first body are
// read, as the header's look-ups find the first of each.
void TXmlLoader::ReadRoot(TXmlStream& xml, TGaebDoc& doc) {
    const xmlNode* root = xml.StartTag();
    if (root->ns) doc.XmlNamespace = FromXmlChars(root->ns->href);
    // Only the start tag is copied here; the children are hung below it one by one as they stream
    // past, which gives the header a tree of the same shape without the bill's body.
    xmlNode* keptRoot = Keep(root, nullptr, false);
    bool awardSeen = false;
    xml.ForEachChild([&] {
        const xmlNode* c = xml.Current();
        if (!IsElementNamed(c, "Award")) return KeepWhole(xml, keptRoot);
        if (awardSeen) return SkipFurther(xml, doc, u"eine weitere Vergabe (Award)");
        awardSeen = true;
        xmlNode* keptAward = Keep(xml.StartTag(), keptRoot, false);
        bool boqSeen = false;
        xml.ForEachChild([&] {
            if (!IsElementNamed(xml.Current(), "BoQ")) return KeepWhole(xml, keptAward);
            if (boqSeen) return SkipFurther(xml, doc, u"ein weiteres Leistungsverzeichnis (BoQ)");
            boqSeen = true;
            const xmlNode* boq = xml.StartTag();
            doc.BoQId = AttrText(boq, u"ID");
            // The kept BoQ receives all children except the bodies, so the memory it takes does
            // not grow with the number of positions.
            ReadBoQ(xml, doc, Keep(boq, keptAward, false));
        });
    });
}

void TXmlLoader::ReadBoQ(TXmlStream& xml, TGaebDoc& doc, xmlNode* keptBoQ) {
    bool bodySeen = false;
    xml.ForEachChild([&] {
        if (!IsElementNamed(xml.Current(), "BoQBody")) return KeepWhole(xml, keptBoQ);
        if (bodySeen) return SkipFurther(xml, doc, u"ein weiterer LV-Inhalt (BoQBody)");
        bodySeen = true;
        // The breakdown stands in BoQInfo before the body; the numbers are padded by it.
        ReadBreakdown(FindChild(keptBoQ, u"BoQInfo"));
        WalkBody(xml);
    });
}

void TXmlLoader::ReadBreakdown(const xmlNode* boqInfo) {
    // Set even when there is no BoQInfo: the reading counts as done, and a second one would append
    // the levels to FLens and FBreakdown again.
    FBreakdownRead = true;
    if (!boqInfo) return;
    for (const xmlNode* c = boqInfo->children; c; c = c->next) {
        if (!IsElementNamed(c, "BoQBkdn")) continue;
        // Every BoQBkdn is recorded here with all its child elements, whatever its type; only the
        // two types tested below also affect the padding.
        TBreakdownLevel& level = FBreakdown.emplace_back();
        for (const xmlNode* part = c->children; part; part = part->next)
            if (part->type == XML_ELEMENT_NODE)
                level.push_back(
                    {FromUtf8(reinterpret_cast<const char*>(part->name)), NodeText(part)});
        const auto type = ChildText(c, u"Type");
        const int len = ReadOZLevelLength(ChildText(c, u"Length"));
        // The position in FLens is the depth of the area. Two BoQLevel entries of length 2 and an
        // Item of length 4 give FLens {2, 2} and FItemLen 4, so an outermost area "1" becomes
        // "01".
        if (SameTextAscii(type, u"BoQLevel"))
            FLens.push_back(len);
        else if (SameTextAscii(type, u"Item"))
            FItemLen = len;
    }
}

// Works on the kept copies only, after the stream is through. Elements that are missing leave
// their fields empty, since ChildText accepts null.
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
    // The currency of the award takes precedence over the project's, which stays when the award
    // names none.
    const auto awardCur = ChildText(FindChild(award, u"AwardInfo"), u"Cur");
    if (!awardCur.empty()) doc.Waehrung = awardCur;

    const xmlNode* own = FindChild(award, u"OWN");
    doc.VergNr = ChildText(own, u"AwardNo");
    if (const xmlNode* addr = FindChild(own, u"Address")) doc.AGAdresse = AddressLines(addr);

    if (award) {
        // There can be several AddText elements; their paragraphs are appended in file order. One
        // without DetailAddText is read as a whole.
        for (const xmlNode* c = award->children; c; c = c->next) {
            if (!IsElementNamed(c, "AddText")) continue;
            const xmlNode* detail = FindChild(c, u"DetailAddText");
            AppendParaBlock(doc.Vorbemerkungen, MarkupToParas(detail ? detail : c));
        }
    }

    const xmlNode* boqInfo = FindPath(award, {u"BoQ", u"BoQInfo"});
    doc.LVName = ChildText(boqInfo, u"Name");
    doc.LVBez = ChildText(boqInfo, u"LblBoQ");
    // For a placeholder date LVDatum is left untouched, so the bill shows no date rather than a
    // false one.
    if (const auto date = ChildText(boqInfo, u"Date"); !IsPlaceholderDate(date))
        doc.LVDatum = FormatIsoDate(date);
    // Normally ReadBoQ has done this before the body; this covers a bill without a BoQBody.
    if (!FBreakdownRead) ReadBreakdown(boqInfo);
    doc.Lens = FLens;
    doc.Breakdown = FBreakdown;
    // The item length goes last, behind those of the areas: {2, 2} and 4 become {2, 2, 4}. FLens
    // itself stays without it, as LevelLen must not find it as an area level.
    doc.Lens.push_back(FItemLen);

    ReadAwardData(doc, award);
    // Uses the targets that NewItem and ReadItem have gathered, so it can run only after the last
    // item is built.
    FinishXmlMoney(doc, boqInfo, FMarkupTargets);
}

TGaebItem& TXmlLoader::NewItem(TGaebItemKind kind, const xmlNode* element, TGaebItem* parentItem,
                               std::vector<std::unique_ptr<TGaebItem>>& list) {
    // The list holds pointers, so the reference returned here, and the Parent pointers of
    // children, stay valid while the list grows.
    auto& item = *list.emplace_back(std::make_unique<TGaebItem>(kind));
    item.Parent = parentItem;
    item.SourceId = AttrText(element, u"ID");
    item.RNoPart = AttrText(element, u"RNoPart");
    item.RNoIndex = AttrText(element, u"RNoIndex");
    // Areas and notes are registered as well as positions, since all of them are created here.
    FMarkupTargets.AddItem(item);
    return item;
}

// Without a helper the part refers to the given node itself and has to be used before the stream
// moves on. With one it carries its own copy, which no longer depends on the parser's nodes.
TXmlLoader::TBodyPart TXmlLoader::PartOf(TBodyStep step, const xmlNode* element, bool withContent) {
    if (!FBodyWork->Beside()) return {step, element, {}};
    TDetachedElement copy(element, withContent);
    // Taken before the copy is moved into the part; the node lies in the copy's heap block, which
    // the move leaves in place.
    const xmlNode* copied = copy.Root();
    return {step, copied, std::move(copy)};
}

// Hands the parts of one body over in the order of the file and recurses through ReadCategory for
// nested areas. Nothing is built here: the walk does not touch FFrames, which belongs to
// BuildPart.
void TXmlLoader::WalkBody(TXmlStream& xml) {
    const auto handWhole = [&](TBodyStep step) {
        FBodyWork->Add(PartOf(step, xml.Expand(), true));
    };
    xml.ForEachChild([&] {
        const xmlNode* c = xml.Current();
        // ReadCategory goes through the element's children itself, so this branch has no Skip,
        // unlike the last one.
        if (IsElementNamed(c, "BoQCtgy")) {
            ReadCategory(xml);
        } else if (IsElementNamed(c, "Itemlist")) {
            // An Itemlist makes no part of its own, so its entries end up in the list of the area
            // around it.
            xml.ForEachChild([&] {
                const xmlNode* e = xml.Current();
                // A surcharge position is a position of its own.
                if (IsAnyElementNamed(e, {"Item", "MarkupItem"}))
                    handWhole(TBodyStep::Item);
                else if (IsElementNamed(e, "Remark"))
                    handWhole(TBodyStep::Remark);
                else if (IsElementNamed(e, "PerfDescr"))
                    handWhole(TBodyStep::Performance);
                // Runs for handed-over elements and for unknown ones alike; the latter are passed
                // over by it.
                xml.Skip();
            });
        } else {
            // Remarks standing between areas; some bills hold their whole preliminary
            // conditions there.
            if (IsElementNamed(c, "Remark"))
                handWhole(TBodyStep::Remark);
            else if (IsElementNamed(c, "PerfDescr"))
                handWhole(TBodyStep::Performance);
            xml.Skip();
        }
    });
}

void TXmlLoader::ReadCategory(TXmlStream& xml) {
    const xmlNode* category = xml.StartTag();
    // Must be added before the body is walked, so that the area's frame is open when its content
    // is built. The content has not been read at this point, hence the start tag only.
    FBodyWork->Add(PartOf(TBodyStep::AreaStart, category, false));
    // The label, the totals (which follow the body) and the alternative group are kept
    // until the category is through.
    TOwnedNode kept(xmlDocCopyNode(const_cast<xmlNode*>(category), FKept.get(), 2));
    if (!kept) throw std::bad_alloc();
    bool bodySeen = false;
    xml.ForEachChild([&] {
        const xmlNode* c = xml.Current();
        // Further bodies of the same category fail this test and are skipped in the last branch.
        if (IsElementNamed(c, "BoQBody") && !bodySeen) {
            bodySeen = true;
            WalkBody(xml);
        } else if (IsAnyElementNamed(c, {"LblTx", "Totals", "ALNBGroupNo", "ALNBSerNo"})) {
            KeepWhole(xml, kept.get());
        } else {
            xml.Skip();
        }
    });
    // Comes after everything inside the area. A part that is not copied points at kept, which
    // lives until this function returns.
    FBodyWork->Add(PartOf(TBodyStep::AreaEnd, kept.get(), true));
}

void TXmlLoader::BuildPart(TBodyPart& part) {
    // A copy, not a reference: the push below may move the frames in memory, and the pop removes
    // this one.
    const TBodyFrame frame = FFrames.back();
    // A view into the area's own OZ, which was set when the area started and stays unchanged while
    // its content is built.
    const std::u16string_view parentOZ = frame.Area ? std::u16string_view(frame.Area->OZ) : u"";
    switch (part.Step) {
    case TBodyStep::AreaStart: {
        auto& area = NewItem(gkBereich, part.Element, frame.Area, *frame.List);
        // In area "01" with a length of 2 for the next level, RNoPart "3" gives "01.03".
        area.OZ =
            JoinOZ(parentOZ, PadDigits(AttrText(part.Element, u"RNoPart"), LevelLen(frame.Level)));
        // From here to the matching AreaEnd, new items go into this area's children, one level
        // deeper.
        FFrames.push_back({&area, &area.Children, frame.Level + 1});
        break;
    }
    case TBodyStep::AreaEnd: {
        // The frame on top is the one pushed by this area's own start, so Area is not null here.
        TGaebItem& area = *frame.Area;
        FFrames.pop_back();
        // The label is set only now because it was gathered during the walk; while the content is
        // being built, the area has its number but no text.
        area.Kurztext = ParasToPlainText(MarkupToParas(FindChild(part.Element, u"LblTx")));
        area.KurztextOrig = area.Kurztext;
        ReadAreaMoney(area, part.Element);
        break;
    }
    case TBodyStep::Item:
        ReadItem(part.Element, parentOZ, frame.Area, *frame.List);
        break;
    case TBodyStep::Remark:
        ReadRemark(part.Element, frame.Area, *frame.List);
        break;
    case TBodyStep::Performance:
        ReadPerformance(part.Element, frame.Area, *frame.List);
        break;
    }
}

void TXmlLoader::ReadItem(const xmlNode* element, std::u16string_view parentOZ,
                          TGaebItem* parentItem, std::vector<std::unique_ptr<TGaebItem>>& list) {
    auto& item = NewItem(gkPosition, element, parentItem, list);
    // The index follows the number without a dot: parent "01.02", part "30", index "a" and an item
    // length of 4 give "01.02.0030a".
    item.OZ = JoinOZ(parentOZ, PadDigits(item.RNoPart, FItemLen)) + item.RNoIndex;
    // The flags keep a figure of zero apart from one that is not given, for the quantity as for
    // the two prices below.
    item.HasMenge = ReadBillAmount(ChildText(element, u"Qty"), dmPoint, u"Menge", item, item.Menge);
    item.HasEP =
        ReadBillAmount(ChildText(element, u"UP"), dmPoint, u"Einheitspreis", item, item.EP);
    item.HasGP = ReadBillAmount(ChildText(element, u"IT"), dmPoint, u"Gesamtbetrag", item, item.GP);
    item.ME = ChildText(element, u"QU");

    const std::u16string provisional = ChildText(element, u"Provis");
    // WithoutTotal takes the position out by Excluded; WithTotal only adds the label and leaves it
    // counted. With other values both fields stay as they are.
    if (SameTextAscii(provisional, u"WithoutTotal")) {
        item.Bedarf = u"Bedarfsposition ohne GB";
        item.Excluded = true;
    } else if (provisional == u"WithTotal") {
        item.Bedarf = u"Bedarfsposition mit GB";
    }

    ReadItemMoney(item, element);
    FMarkupTargets.ReadMarkupItem(element, item);
    ReadItemTexts(element, item);
    // References are only gathered here; LoadBytes resolves them after the last part.
    FRefs.AddItem(element, item);
    FRefs.ReadItemReferences(element, item);
}

// Remarks go into the same list as the positions and so keep their place between them. They get no
// OZ.
void TXmlLoader::ReadRemark(const xmlNode* element, TGaebItem* parentItem,
                            std::vector<std::unique_ptr<TGaebItem>>& list) {
    ReadDescriptionTexts(FindChild(element, u"Description"),
                         NewItem(gkHinweis, element, parentItem, list));
}

void TXmlLoader::ReadPerformance(const xmlNode* element, TGaebItem* parentItem,
                                 std::vector<std::unique_ptr<TGaebItem>>& list) {
    auto& note = NewItem(gkHinweis, element, parentItem, list);
    ReadPerformanceDescription(element, note);
    // Registers the note so that references to this performance description can be resolved later;
    // a plain remark is not registered this way.
    FRefs.AddPerformance(element, note);
}

} // namespace varnet
