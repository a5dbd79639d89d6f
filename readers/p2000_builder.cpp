/*
 * Walks the record tree of a GAEB 2000 file and builds a bill document from it. Build fills the
 * head data first, then the level lengths in FLens, and only then lets BuildItems descend through
 * areas, positions and remarks, because ComposeOZ cuts every ordinal number by those lengths. When
 * enough long texts are waiting and a helper is granted, CollectLongTexts lists them beforehand
 * and BuildItems fetches them by a running index, so both must visit positions in the same order.
 * Items keep plain pointers into the tree, which is why ReadP2000Bytes hands the tree to the
 * document at the end.
 */
#include "readers/p2000_builder.h"

#include "model/bill_numbers.h"
#include "model/model_text.h"
#include "model/text_util.h"
#include "platform/file_io.h"
#include "readers/long_text.h"
#include "readers/long_texts_ahead.h"
#include "readers/p2000_prices.h"
#include "readers/p2000_texts.h"
#include "readers/text_parts.h"

#include <algorithm>
#include <optional>

namespace varnet {

namespace {

// Goes through the rich-text conversion so that RTF markup and character references are resolved
// before the text is reduced to plain characters.
std::u16string Flatten(std::u16string_view raw) {
    return ParasToPlainText(LongTextToParas(raw));
}

bool IsPosition(const TP2Node& node) {
    return SameTextAscii(node.Name, u"Position");
}

bool IsArea(const TP2Node& node) {
    return SameTextAscii(node.Name, u"LVBereich");
}

// CollectLongTexts and BuildItems both fetch the text here, because the helper's Take recognises a
// text by its address and size. A position without a description gives an empty view.
std::u16string_view PositionLongText(const TP2Node& position) {
    const TP2Node* descr = position.Child(u"Beschreibung");
    return descr ? descr->ValView(u"Langtext") : std::u16string_view();
}

// The positions' long texts in the order BuildItems comes to them.
void CollectLongTexts(const TP2Node& node, int depth, std::vector<std::u16string_view>& texts) {
    // A position with an empty long text is still pushed, since the index counts positions, not
    // texts. The depth test must stay the same as the one in BuildItems, or the indexes drift
    // apart below the limit.
    for (const auto& child : node.Children) {
        if (IsPosition(*child))
            texts.push_back(PositionLongText(*child));
        else if (IsArea(*child) && depth + 1 < kMaxP2000AreaDepth)
            CollectLongTexts(*child, depth + 1, texts);
    }
}

// Below this a thread of its own costs more than it saves.
constexpr std::size_t kLongTextsAheadFrom = 64;

} // namespace

bool IsAllDigits(std::u16string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// With lengths 2, 2, 4 the raw number "01 2  10" is cut into "01", " 2" and "  10" and becomes
// "01.02.0010". Without known lengths, blanks separate the levels and nothing is padded: "1  2 10"
// becomes "1.2.10".
std::u16string TP2Builder::ComposeOZ(std::u16string_view raw) const {
    std::u16string result;
    if (FLens.empty()) {
        const std::u16string_view t = Trim(raw);
        std::size_t i = 0;
        while (i < t.size()) {
            while (i < t.size() && t[i] == u' ')
                ++i;
            const std::size_t start = i;
            while (i < t.size() && t[i] != u' ')
                ++i;
            if (i > start) {
                if (!result.empty()) result += u'.';
                result += t.substr(start, i - start);
            }
        }
        return result;
    }
    std::size_t pos = 0;
    bool first = true;
    for (int len : FLens) {
        const auto l = static_cast<std::size_t>(len);
        // The start is capped at the text's length because substr throws beyond it; a number
        // shorter than all levels together simply yields empty pieces.
        std::u16string piece(Trim(raw.substr(std::min(pos, raw.size()), l)));
        pos += l;
        // A blank level leaves no dot behind. The position has already moved on, so the levels
        // after it are still cut at their own columns.
        if (piece.empty()) continue;
        // Only purely numeric pieces are filled with zeros; a piece containing a letter keeps its
        // written form.
        if (IsAllDigits(piece) && piece.size() < l) piece.insert(0, l - piece.size(), u'0');
        if (!first) result += u'.';
        result += piece;
        first = false;
    }
    // Whatever stands behind the last level is attached without a dot: with lengths 2, 2, 4 a
    // trailing "a" gives "01.02.0010a".
    result += Trim(raw.substr(std::min(pos, raw.size())));
    if (result.empty()) return std::u16string(Trim(raw));
    return result;
}

namespace {

// Counts direct children only and adds a notice to the document from the second block on; the tree
// itself stays unchanged.
void NoteFurtherBlocks(const TP2Node& parent, std::u16string_view name, TGaebDoc& doc) {
    const auto count = std::ranges::count_if(
        parent.Children, [&](const auto& child) { return SameTextAscii(child->Name, name); });
    if (count > 1)
        doc.SkippedInFile.push_back(u"Der Block \u201E" + std::u16string(name) + u"\u201C kommt " +
                                    FromAscii(std::to_string(count)) +
                                    u"-mal vor; nur der erste wird gelesen, die weiteren werden "
                                    u"\u00FCbergangen.");
}

} // namespace

std::unique_ptr<TGaebDoc> TP2Builder::Build(const TP2Node& root, unsigned helperThreads) {
    auto doc = std::make_unique<TGaebDoc>();
    doc->SourceFormat = u"GAEB 2000";
    doc->FileFormat = gfP2000;
    // A tree without the enclosing "GAEB" block is read as if the root were that block.
    const TP2Node* base = root.Child(u"GAEB");
    if (!base) base = &root;

    doc->ProgSystem = TrimmedVal(base->Child(u"GAEBInfo"), u"ProgSystem");
    if (const TP2Node* prj = base->Child(u"PrjInfo")) {
        doc->PrjName = TrimmedVal(prj, u"Name");
        doc->PrjBez = TrimmedVal(prj, u"Bez");
        doc->Waehrung = TrimmedVal(prj, u"Wae");
    }
    const TP2Node* vergabe = base->Child(u"Vergabe");
    // Without an award the document goes back with its project data alone, and with no items.
    if (!vergabe) return doc;
    // One award with one bill make the print; a further one is passed over, and the print says so.
    NoteFurtherBlocks(*base, u"Vergabe", *doc);
    NoteFurtherBlocks(*vergabe, u"LV", *doc);

    doc->DP = TrimmedVal(vergabe, u"DP");
    std::u16string wae = TrimmedVal(vergabe->Child(u"VergabeInfo"), u"Wae");
    // The award's currency replaces the project's only when it is filled in.
    if (!wae.empty()) doc->Waehrung = std::move(wae);
    const TP2Node* ag = vergabe->Child(u"AG");
    if (ag) doc->VergNr = TrimmedVal(ag, u"VergNr");
    const TP2Node* lv = vergabe->Child(u"LV");
    if (const TP2Node* lvInfo = Child(lv, u"LVInfo")) {
        doc->LVName = TrimmedVal(lvInfo, u"Name");
        doc->LVBez = TrimmedVal(lvInfo, u"Bez");
        doc->LVDatum = TrimmedVal(lvInfo, u"Datum");
        if (IsPlaceholderDate(doc->LVDatum)) doc->LVDatum.clear();
    }
    ReadP2000AwardData(*vergabe, *doc);

    if (const TP2Node* adr = Child(ag, u"Adresse")) doc->AGAdresse = AddressLines(*adr);

    for (const auto& child : vergabe->Children) {
        if (!SameTextAscii(child->Name, u"ZusText")) continue;
        TRichParas block;
        std::u16string heading = TrimmedVal(child.get(), u"Ueberschr");
        if (!heading.empty()) {
            TRichPara p;
            p.Runs.push_back(MakeRun(heading, TRunStyle{rsBold}));
            block.push_back(std::move(p));
        }
        TRichParas text = LongTextToParas(child->Val(u"Text"));
        block.insert(block.end(), text.begin(), text.end());
        // Some programs put the remark's title in "Text" and its body in "TextRTF"; the
        // body follows the title so that nothing of the remark is lost.
        AppendParaBlock(block, LongTextToParas(child->Val(u"TextRTF")));
        AppendParaBlock(doc->Vorbemerkungen, block);
    }

    if (const TP2Node* lvInfo = Child(lv, u"LVInfo")) {
        for (const auto& g : lvInfo->Children) {
            if (!SameTextAscii(g->Name, u"LVGlied")) continue;
            // An index level gets no entry in FLens, so ComposeOZ finds its characters behind the
            // last level and attaches them without a dot.
            if (SameTextAscii(TrimmedVal(g.get(), u"Typ"), u"Index")) continue;
            FLens.push_back(ReadOZLevelLength(g->Val(u"Laenge")));
        }
    }
    if (lv) {
        doc->Lens = FLens;
        // Stays empty when no helper thread is granted, which keeps the count below the threshold
        // and FAhead null.
        std::vector<std::u16string_view> longTexts;
        if (helperThreads > 0) CollectLongTexts(*lv, 0, longTexts);
        // Borrowed by BuildItems only; the builder serves this one document.
        std::optional<TLongTextsAhead> ahead;
        if (longTexts.size() >= kLongTextsAheadFrom) FAhead = &ahead.emplace(std::move(longTexts));
        BuildItems(*lv, nullptr, doc->Items, 0);
        // Cleared before the helper object goes out of scope at the end of this block, so no
        // pointer to it remains.
        FAhead = nullptr;
    }
    FinishP2000Money(*doc, Child(lv, u"LVInfo"));
    return doc;
}

// Appends one item per known child to the list and recurses into areas. The depth starts at 0, so
// areas in the 64th nested list are still added but their children are not read.
void TP2Builder::BuildItems(const TP2Node& node, TGaebItem* parentItem,
                            std::vector<std::unique_ptr<TGaebItem>>& list, int depth) {
    for (const auto& childPtr : node.Children) {
        const TP2Node& child = *childPtr;
        std::unique_ptr<TGaebItem> item;
        if (IsArea(child)) {
            item = std::make_unique<TGaebItem>(gkBereich);
            item->OZ = ComposeOZ(child.Val(u"OZ"));
            std::u16string title = child.Val(u"Bez");
            // Some programs write the area title as "BezTx" instead of "Bez".
            if (Trim(title).empty() && child.Has(u"BezTx")) title = child.Val(u"BezTx");
            item->Kurztext = Flatten(title);
            item->KurztextOrig = item->Kurztext;
            ReadP2000AreaMoney(*item, child);
        } else if (IsPosition(child)) {
            item = std::make_unique<TGaebItem>(gkPosition);
            item->OZ = ComposeOZ(child.Val(u"OZ"));
            item->HasMenge =
                ReadBillAmount(child.Val(u"Menge"), dmComma, u"Menge", *item, item->Menge);
            item->HasEP =
                ReadBillAmount(child.Val(u"EP"), dmComma, u"Einheitspreis", *item, item->EP);
            item->HasGP =
                ReadBillAmount(child.Val(u"GB"), dmComma, u"Gesamtbetrag", *item, item->GP);
            item->ME = Trim(child.Val(u"ME"));
            const std::u16string provisional(Trim(child.Val(u"Bedarf")));
            // Three cases: blank leaves an ordinary position, "M" marks an optional one that keeps
            // its total, and any other entry marks one without a total and sets Excluded.
            if (!provisional.empty()) {
                if (SameTextAscii(provisional, u"M")) {
                    item->Bedarf = u"Bedarfsposition mit GB";
                } else {
                    item->Bedarf = u"Bedarfsposition ohne GB";
                    item->Excluded = true;
                }
            }
            std::u16string shortText;
            if (const TP2Node* descr = child.Child(u"Beschreibung"))
                shortText = descr->Val(u"Kurztext");
            // The position's own short text counts only when the description is missing or its
            // short text is empty.
            if (shortText.empty()) shortText = child.Val(u"Kurztext");
            item->Kurztext = Flatten(shortText);
            item->KurztextOrig = item->Kurztext;
            const std::u16string_view longText = PositionLongText(child);
            item->Langtext = FAhead
                                 ? FAhead->Take(FPositionsBuilt, longText, item->BidderComplements)
                                 : LongTextToParas(longText, &item->BidderComplements);
            // Advances for every position, even one without a long text, to match the list from
            // CollectLongTexts. It is never reset, so a builder used for a second document would
            // start with a wrong index.
            ++FPositionsBuilt;
            // Passes this builder's ComposeOZ along, so that numbers composed there follow the
            // same level lengths.
            ReadP2000PositionParts(child, *item,
                                   [this](std::u16string_view raw) { return ComposeOZ(raw); });
            ReadP2000PositionMoney(*item, child);
        } else if (SameTextAscii(child.Name, u"AusfBeschr")) {
            item = std::make_unique<TGaebItem>(gkHinweis);
            ReadP2000Performance(child, *item);
        } else if (SameTextAscii(child.Name, u"Hinweis") || SameTextAscii(child.Name, u"ZusText")) {
            item = std::make_unique<TGaebItem>(gkHinweis);
            std::u16string lang;
            if (const TP2Node* descr = child.Child(u"Beschreibung")) {
                item->Kurztext = Flatten(descr->Val(u"Kurztext"));
                lang = descr->Val(u"Langtext");
            }
            // The body is taken from the first filled source: the description's long text, then
            // "Text", then "TextRTF". Remarks are converted right here and do not touch the
            // position index.
            if (lang.empty()) lang = child.Val(u"Text");
            // A remark whose body stands in "TextRTF" alone still shows it.
            if (lang.empty()) lang = child.Val(u"TextRTF");
            item->KurztextOrig = item->Kurztext;
            item->Langtext = LongTextToParas(lang);
        } else {
            continue; // unknown blocks are skipped with everything inside them
        }
        item->Parent = parentItem;
        item->Source = &child;
        // The reference stays valid after the move, because only the owning pointer enters the
        // list; children can therefore keep the item's address as their parent.
        TGaebItem& added = *item;
        list.push_back(std::move(item));
        if (added.Kind == gkBereich && depth + 1 < kMaxP2000AreaDepth)
            BuildItems(child, &added, added.Children, depth + 1);
    }
}

std::unique_ptr<TGaebDoc> LoadP2000File(std::u16string_view fileName) {
    return ReadP2000Bytes(platform::ReadFileDenyWriters(fileName));
}

std::unique_ptr<TGaebDoc> ReadP2000Bytes(std::span<const std::uint8_t> bytes,
                                         unsigned helperThreads) {
    std::unique_ptr<TP2Node> root = ParseP2000Text(DecodeP2000Bytes(bytes));
    TP2Builder builder;
    std::unique_ptr<TGaebDoc> doc = builder.Build(*root, helperThreads);
    // Moving the owner leaves the nodes where they are, so the Source pointers set during Build
    // stay valid as long as the document keeps the tree.
    doc->SourceTree = std::move(root);
    return doc;
}

} // namespace varnet
