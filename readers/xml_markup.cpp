#include "readers/xml_markup.h"

#include "model/text_util.h"
#include "platform/ascii_case.h"
#include "readers/xml_loader.h"

namespace varnet {

namespace {
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
} // namespace

std::u16string CollapseWhitespace(std::u16string_view s) {
    std::u16string r;
    r.reserve(s.size());
    bool inRun = false;
    for (char16_t c : s) {
        if (IsBlank(c)) {
            if (!inRun) r += u' ';
            inRun = true;
        } else {
            r += c;
            inRun = false;
        }
    }
    return r;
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

    std::u16string css;
    for (char16_t c : AttrText(element, u"style"))
        if (c != u' ') css += platform::AsciiLower(c);
    if (css.find(u"font-weight:bold") != std::u16string::npos) style.Include(rsBold);
    if (css.find(u"font-style:italic") != std::u16string::npos) style.Include(rsItalic);
    if (css.find(u"text-decoration:underline") != std::u16string::npos) style.Include(rsUnderline);
    return style;
}

namespace {
// Real bills put "p" elements inside table cells. Ending paragraphs there would tear a row
// apart into one blank-separated line per cell, so inside a cell block elements and line
// breaks only separate their texts by a space; the row still ends the paragraph.
struct TCellState {
    bool HasText = false;
};

void AddMarkupText(TRichBuilder& builder, std::u16string_view text, TRunStyle style,
                   TCellState* cell) {
    if (cell && !text.empty()) cell->HasText = true;
    builder.AddText(text, style);
}

void WalkNodes(const xmlNode* element, TRunStyle style, TRichBuilder& builder, TCellState* cell) {
    for (const xmlNode* c = element->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) {
            const std::string n = LocalNameLower(c);
            if (n == "image" || n == "img") continue; // no pictures come from XML texts
            const bool block = n == "p" || n == "div" || n == "br";
            if (cell && block) {
                if (cell->HasText) builder.AddText(u" ", style);
                if (n != "br") WalkNodes(c, MarkupStyle(c, style), builder, cell);
                continue;
            }
            if (n == "br") {
                builder.EndPara();
                continue;
            }
            const TRunStyle s2 = MarkupStyle(c, style);
            if (n == "p" || n == "div" || n == "tr") {
                builder.SoftBreak();
                WalkNodes(c, s2, builder, nullptr);
                builder.EndPara();
            } else if (n == "td" || n == "th") {
                TCellState own;
                WalkNodes(c, s2, builder, cell ? cell : &own);
                builder.AddText(u"\t", s2);
            } else {
                WalkNodes(c, s2, builder, cell);
            }
        } else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            const std::u16string value = NodeText(c);
            // Indentation between elements: blank and spanning a line break.
            if (Trim(value).empty() && value.find(u'\n') != std::u16string::npos) continue;
            AddMarkupText(builder, CollapseWhitespace(value), style, cell);
        }
        // Comments, processing instructions and entity references add nothing.
    }
}
} // namespace

void WalkMarkup(const xmlNode* element, TRunStyle style, TRichBuilder& builder) {
    if (!element) return;
    WalkNodes(element, style, builder, nullptr);
}

TRichParas MarkupToParas(const xmlNode* element) {
    if (!element) return {};
    TRichBuilder builder;
    WalkMarkup(element, TRunStyle(), builder);
    return builder.Build();
}

} // namespace varnet
