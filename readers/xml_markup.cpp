#include "readers/xml_markup.h"

#include "model/text_util.h"
#include "platform/ascii_case.h"
#include "platform/text_codec.h"
#include "readers/text_parts.h"
#include "readers/xml_loader.h"

#include <algorithm>

#include <cstdint>
#include <string>
#include <vector>

namespace varnet {

namespace {
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
} // namespace

std::u16string CollapseWhitespace(std::u16string_view s) {
    std::u16string r(s);
    CollapseWhitespaceInPlace(r);
    return r;
}

// Every text of a bill passes here, so the string is rewritten where it stands.
void CollapseWhitespaceInPlace(std::u16string& s) {
    std::size_t w = 0;
    bool inRun = false;
    for (const char16_t c : s) {
        if (IsBlank(c)) {
            if (!inRun) s[w++] = u' ';
            inRun = true;
        } else {
            s[w++] = c;
            inRun = false;
        }
    }
    s.resize(w);
}

TRunStyle MarkupStyle(const xmlNode* element, TRunStyle inherited) {
    TRunStyle style = inherited;
    const std::string name = LocalNameLower(element);
    if (name == "b" || name == "strong")
        style.Include(rsBold);
    else if (name == "i" || name == "em")
        style.Include(rsItalic);
    else if (name == "u")
        style.Include(rsUnderline);

    // The attribute's UTF-8 text is read where it stands: the properties sought are ASCII, and
    // in UTF-8 an ASCII byte is never part of another character.
    std::string css;
    const xmlAttr* first = element->type == XML_ELEMENT_NODE ? element->properties : nullptr;
    for (const xmlAttr* a = first; a; a = a->next) {
        if (!a->name || std::string_view(reinterpret_cast<const char*>(a->name)) != "style")
            continue;
        for (const xmlNode* c = a->children; c; c = c->next) {
            if ((c->type != XML_TEXT_NODE && c->type != XML_CDATA_SECTION_NODE) || !c->content)
                continue;
            for (const char* p = reinterpret_cast<const char*>(c->content); *p; ++p)
                if (*p != ' ') css += platform::AsciiLower(*p);
        }
        break;
    }
    if (css.find("font-weight:bold") != std::string::npos) style.Include(rsBold);
    if (css.find("font-style:italic") != std::string::npos) style.Include(rsItalic);
    if (css.find("text-decoration:underline") != std::string::npos) style.Include(rsUnderline);
    return style;
}

std::vector<std::uint8_t> DecodeBase64(std::u16string_view s) {
    std::vector<std::uint8_t> out;
    out.reserve(s.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char16_t c : s) {
        int v = -1;
        if (c >= u'A' && c <= u'Z')
            v = c - u'A';
        else if (c >= u'a' && c <= u'z')
            v = c - u'a' + 26;
        else if (c >= u'0' && c <= u'9')
            v = c - u'0' + 52;
        else if (c == u'+' || c == u'-')
            v = 62;
        else if (c == u'/' || c == u'_')
            v = 63;
        else if (c == u'=')
            break;           // padding ends the data
        if (v < 0) continue; // line breaks and indentation inside the element
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

namespace {

// The leading number of a size attribute such as "359" or "359px", in pixels; 0 when none.
double PixelSize(std::u16string_view s) {
    double v = 0;
    bool any = false;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9') break;
        v = v * 10 + (c - u'0');
        any = true;
        if (v > 100000) return 0; // no real picture is this large
    }
    return any ? v : 0;
}

// A picture of a text: base64 data as element content ("image") or as a data address in the
// "src" attribute ("img"). The report checks the bytes and shows a placeholder for pictures
// it cannot embed, so an unknown kind is passed on as JPEG and fails there.
bool PictureOf(const xmlNode* element, std::string_view name, std::vector<std::uint8_t>& data) {
    if (name == "image") {
        data = DecodeBase64(NodeText(element));
        return true;
    }
    const std::u16string src = AttrText(element, u"src");
    if (!StartsWithAscii(src, u"data:")) return false; // a file beside the bill is not ours
    const auto comma = src.find(u',');
    if (comma == std::u16string::npos ||
        FindAscii(src.substr(0, comma), u";base64") == std::u16string::npos)
        return false;
    data = DecodeBase64(std::u16string_view(src).substr(comma + 1));
    return true;
}

TImageKind SniffImageKind(const std::vector<std::uint8_t>& data) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
    if (data.size() >= 4 && std::equal(std::begin(kPng), std::end(kPng), data.begin()))
        return ikPng;
    return ikJpeg;
}

// Everything the walk writes goes through here, so that text complements know whether the
// open paragraph ends in a word they must not glue to.
class TMarkupOut {
  public:
    // complements, when given, receives the bidder complements the walk meets.
    explicit TMarkupOut(TRichBuilder& builder, TBidderComplements* complements = nullptr)
        : FB(builder), FComplements(complements) {}

    void Text(std::u16string_view s, TRunStyle style) {
        if (s.empty()) return;
        if (FSpaceBeforeWord && NeedsSpaceBefore(s)) FB.AddText(u" ", style);
        FSpaceBeforeWord = false;
        FB.AddText(s, style);
        FLast = s.back();
        if (FCapture) *FCapture += s;
    }
    TBidderComplements* Complements() const { return FComplements; }
    // While set, the text written is also added to capture.
    void Capture(std::u16string* capture) { FCapture = capture; }
    // A space unless the open paragraph is empty or already ends in one.
    void Separate(TRunStyle style) {
        if (FLast != 0 && !IsBlank(FLast)) Text(u" ", style);
    }
    // The next word written into this paragraph gets a space in front of it.
    void SpaceBeforeNextWord() { FSpaceBeforeWord = FLast != 0; }
    void EndPara() {
        FB.EndPara();
        Reset();
    }
    void SoftBreak() {
        FB.SoftBreak();
        Reset();
    }
    void Table(std::vector<TTableRow> rows, bool grid) {
        FB.AddTable(std::move(rows), grid);
        Reset();
    }
    void Image(TImageKind kind, std::vector<std::uint8_t> data, float w, float h) {
        FB.AddImage(kind, std::move(data), w, h);
        Reset();
    }
    bool ParaHasText() const { return FLast != 0; }
    // A buffer for one text node at a time, kept from node to node.
    std::u16string& Scratch() { return FScratch; }

    // Lists: each item's first paragraph gets its number or a bullet (a dash one level
    // down), its further paragraphs the item's indent.
    void OpenList(bool ordered, int start) {
        SoftBreak();
        FLists.push_back(TList{ordered, start - 1});
        FB.SetListLevel(Depth());
    }
    void CloseList() {
        SoftBreak();
        if (!FLists.empty()) FLists.pop_back();
        FB.SetListLevel(Depth());
    }
    void StartItem() {
        SoftBreak();
        if (FLists.empty()) return FB.StartListItem(u"\u2022", 1); // an item outside a list
        TList& list = FLists.back();
        if (list.Ordered) {
            ++list.Count;
            return FB.StartListItem(FromAscii(std::to_string(list.Count)) + u".", Depth());
        }
        FB.StartListItem(Depth() % 2 == 1 ? u"\u2022" : u"\u2013", Depth());
    }

  private:
    bool NeedsSpaceBefore(std::u16string_view s) const {
        const char16_t c = s.front();
        if (IsBlank(FLast) || IsBlank(c)) return false;
        // Punctuation closes what stands before it.
        return std::u16string_view(u".,;:!?)]}").find(c) == std::u16string_view::npos;
    }
    void Reset() {
        FLast = 0;
        FSpaceBeforeWord = false;
    }

    struct TList {
        bool Ordered = false;
        int Count = 0; // items so far, from the start number less one
    };
    std::int32_t Depth() const { return static_cast<std::int32_t>(FLists.size()); }

    TRichBuilder& FB;
    TBidderComplements* FComplements;
    std::u16string* FCapture = nullptr;
    std::u16string FScratch;
    std::vector<TList> FLists; // the lists open around the walk, outermost first
    char16_t FLast = 0;        // last character of the open paragraph; 0 while it is empty
    bool FSpaceBeforeWord = false;
};

// Real bills put "p" elements inside table cells. Ending paragraphs there would tear a row
// apart into one blank-separated line per cell, so inside a cell block elements and line
// breaks only separate their texts by a space; the row still ends the paragraph. Text
// complements are read the same way: they stand inside a line of text.
struct TInline {
    bool HasText = false;
};

void WalkNodes(const xmlNode* element, TRunStyle style, TMarkupOut& out, TInline* inl);

// The number of an ordered list's first item: its "start" attribute, else 1.
int ListStart(const xmlNode* list) {
    const std::u16string start(Trim(AttrText(list, u"start")));
    int v = 0;
    for (char16_t c : start) {
        if (c < u'0' || c > u'9' || v > 99999) return 1;
        v = v * 10 + (c - u'0');
    }
    return start.empty() ? 1 : v;
}

// The three parts of a complement written into one line: caption, body, tail. The owner's
// body is text of the bill; a bidder's body that is empty is a blank to write in. A bidder's
// complement is also noted with its mark, caption and what stands in the body's place, so
// that the form can ask for it and the bid carry it.
void WalkComplement(const xmlNode* complement, TRunStyle style, TMarkupOut& out) {
    const bool bidder = SameTextAscii(AttrText(complement, u"Kind"), u"Bidder");
    const xmlNode* caption = FindChild(complement, u"ComplCaption");
    const xmlNode* body = FindChild(complement, u"ComplBody");
    const xmlNode* tail = FindChild(complement, u"ComplTail");
    const bool emptyBody = Trim(NodeText(body)).empty() ||
                           (bidder && SameTextAscii(AttrText(complement, u"Empty"), u"Yes"));
    TBidderComplement noted;
    noted.Mark = AttrText(complement, u"MarkLbl");
    noted.LeftEmpty = emptyBody;

    out.Separate(style);
    TInline inl;
    if (caption) {
        out.Capture(&noted.Caption);
        WalkNodes(caption, MarkupStyle(caption, style), out, &inl);
        out.Capture(nullptr);
    }
    if (emptyBody) {
        if (bidder) {
            out.Separate(style);
            out.Text(ComplementBlank(), style);
            noted.PrintedBody = ComplementBlank();
        }
    } else {
        out.SpaceBeforeNextWord();
        out.Capture(&noted.PrintedBody);
        WalkNodes(body, MarkupStyle(body, style), out, &inl);
    }
    out.Capture(nullptr);
    if (bidder && out.Complements()) {
        noted.Caption = std::u16string(Trim(noted.Caption));
        noted.PrintedBody = std::u16string(Trim(noted.PrintedBody));
        AddBidderComplement(*out.Complements(), std::move(noted));
    }
    if (tail) {
        out.SpaceBeforeNextWord();
        WalkNodes(tail, MarkupStyle(tail, style), out, &inl);
    }
    out.SpaceBeforeNextWord();
}

// ---- tables ----------------------------------------------------------------------------

// The value of one declaration of a style attribute ("width" in "vertical-align:top;width:48;"),
// lower case and without spaces; empty when absent.
std::u16string CssValue(const xmlNode* element, std::u16string_view property) {
    std::u16string css;
    for (char16_t c : AttrText(element, u"style"))
        if (c != u' ' && c != u'\t') css += platform::AsciiLower(c);
    std::size_t start = 0;
    while (start < css.size()) {
        std::size_t end = css.find(u';', start);
        if (end == std::u16string::npos) end = css.size();
        const std::u16string_view decl = std::u16string_view(css).substr(start, end - start);
        const std::size_t colon = decl.find(u':');
        if (colon != std::u16string_view::npos && decl.substr(0, colon) == property)
            return std::u16string(decl.substr(colon + 1));
        start = end + 1;
    }
    return {};
}

// Widths no text column holds are faults of the writing program, not a layout.
constexpr double kMaxCellPixels = 2000;
constexpr int kMaxSpan = 64;

// A cell's width in points: from its style or its "width" attribute, in screen pixels at
// 0.75 points each; 0 when it gives none, a percentage or an impossible one.
float CellWidth(const xmlNode* cell) {
    std::u16string value = CssValue(cell, u"width");
    if (value.empty()) value = std::u16string(Trim(AttrText(cell, u"width")));
    if (value.empty() || value.find(u'%') != std::u16string::npos) return 0;
    const double px = PixelSize(value);
    return px > kMaxCellPixels ? 0 : static_cast<float>(px * 0.75);
}

int CellSpan(const xmlNode* cell) {
    const double span = PixelSize(Trim(AttrText(cell, u"colspan")));
    return span >= 1 && span <= kMaxSpan ? static_cast<int>(span) : 1;
}

bool DrawsBorder(const xmlNode* element) {
    const std::u16string border = std::u16string(Trim(AttrText(element, u"border")));
    if (!border.empty() && border != u"0") return true;
    for (std::u16string_view side : {u"border", u"border-top", u"border-bottom", u"border-left",
                                     u"border-right", u"border-style"}) {
        const std::u16string v = CssValue(element, side);
        if (v.find(u"solid") != std::u16string::npos) return true;
    }
    return false;
}

// Pictures and tables inside a table have no place in a cell of ours: such a table is read
// as before, one paragraph per row.
bool HoldsPictureOrTable(const xmlNode* element) {
    for (const xmlNode* c = element->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        const std::string n = LocalNameLower(c);
        if (n == "image" || n == "img" || n == "table" || HoldsPictureOrTable(c)) return true;
    }
    return false;
}

TTableCell ReadCell(const xmlNode* cell, TRunStyle style, TBidderComplements* complements) {
    TRichBuilder builder;
    TMarkupOut cellOut(builder, complements);
    WalkNodes(cell, style, cellOut, nullptr);
    TTableCell result;
    for (TRichPara& p : builder.Build()) {
        if (!p.ListMark.empty()) p.Runs.insert(p.Runs.begin(), MakeRun(p.ListMark + u" ", {}));
        result.Paras.push_back(std::move(p.Runs));
    }
    result.Width = CellWidth(cell);
    result.Span = CellSpan(cell);
    return result;
}

// The rows of a table, also those inside "thead", "tbody" and "tfoot".
void ReadRows(const xmlNode* element, TRunStyle style, std::vector<TTableRow>& rows, bool& grid,
              TBidderComplements* complements) {
    for (const xmlNode* c = element->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        const std::string n = LocalNameLower(c);
        if (n == "thead" || n == "tbody" || n == "tfoot") {
            ReadRows(c, MarkupStyle(c, style), rows, grid, complements);
            continue;
        }
        if (n != "tr") continue;
        TTableRow row;
        const TRunStyle rowStyle = MarkupStyle(c, style);
        for (const xmlNode* d = c->children; d; d = d->next) {
            if (d->type != XML_ELEMENT_NODE) continue;
            const std::string dn = LocalNameLower(d);
            if (dn != "td" && dn != "th") continue;
            TRunStyle cellStyle = MarkupStyle(d, rowStyle);
            if (dn == "th") cellStyle.Include(rsBold);
            row.Cells.push_back(ReadCell(d, cellStyle, complements));
            grid = grid || DrawsBorder(d);
        }
        if (!row.Cells.empty()) rows.push_back(std::move(row));
    }
}

void WalkTable(const xmlNode* table, TRunStyle style, TMarkupOut& out) {
    std::vector<TTableRow> rows;
    bool grid = DrawsBorder(table);
    ReadRows(table, style, rows, grid, out.Complements());
    out.SoftBreak();
    if (!rows.empty()) out.Table(std::move(rows), grid);
}

void WalkNodes(const xmlNode* element, TRunStyle style, TMarkupOut& out, TInline* inl) {
    for (const xmlNode* c = element->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) {
            const std::string n = LocalNameLower(c);
            if (n == "image" || n == "img") {
                std::vector<std::uint8_t> data;
                if (!PictureOf(c, n, data)) continue;
                const TImageKind kind = SniffImageKind(data);
                // Sizes are screen pixels, shown at 0.75 points each like a picture without
                // a size; the report derives a missing one from the picture's proportions.
                const auto w = static_cast<float>(PixelSize(AttrText(c, u"width")) * 0.75);
                const auto h = static_cast<float>(PixelSize(AttrText(c, u"height")) * 0.75);
                out.Image(kind, std::move(data), w, h);
                if (inl) inl->HasText = false;
                continue;
            }
            if (n == "textcomplement") {
                WalkComplement(c, style, out);
                if (inl) inl->HasText = out.ParaHasText();
                continue;
            }
            const bool block = n == "p" || n == "div" || n == "br" || n == "li";
            if (inl && block) {
                if (inl->HasText) out.Text(u" ", style);
                if (n != "br") WalkNodes(c, MarkupStyle(c, style), out, inl);
                continue;
            }
            if (n == "br") {
                out.EndPara();
                continue;
            }
            const TRunStyle s2 = MarkupStyle(c, style);
            if (!inl && n == "table" && !HoldsPictureOrTable(c)) {
                WalkTable(c, s2, out);
            } else if (!inl && (n == "ul" || n == "ol")) {
                out.OpenList(n == "ol", ListStart(c));
                WalkNodes(c, s2, out, nullptr);
                out.CloseList();
            } else if (!inl && n == "li") {
                out.StartItem();
                WalkNodes(c, s2, out, nullptr);
                out.SoftBreak();
            } else if (n == "p" || n == "div" || n == "tr") {
                out.SoftBreak();
                WalkNodes(c, s2, out, nullptr);
                out.EndPara();
            } else if (n == "td" || n == "th") {
                TInline own;
                WalkNodes(c, s2, out, inl ? inl : &own);
                out.Text(u"\t", s2);
            } else {
                WalkNodes(c, s2, out, inl);
            }
        } else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            std::u16string& text = out.Scratch();
            text.clear();
            if (c->content)
                platform::AppendUtf8AsUtf16(reinterpret_cast<const char*>(c->content), text);
            // Indentation between elements: blank and spanning a line break.
            if (Trim(text).empty() && text.find(u'\n') != std::u16string::npos) continue;
            CollapseWhitespaceInPlace(text);
            if (inl && !text.empty()) inl->HasText = true;
            out.Text(text, style);
        }
        // Comments, processing instructions and entity references add nothing.
    }
}
} // namespace

void WalkMarkup(const xmlNode* element, TRunStyle style, TRichBuilder& builder,
                TBidderComplements* complements) {
    if (!element) return;
    TMarkupOut out(builder, complements);
    WalkNodes(element, style, out, nullptr);
}

TRichParas MarkupToParas(const xmlNode* element, TBidderComplements* complements) {
    if (!element) return {};
    TRichBuilder builder;
    WalkMarkup(element, TRunStyle(), builder, complements);
    return builder.Build();
}

} // namespace varnet
