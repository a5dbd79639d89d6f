/*
 * Turns parsed paragraphs into one string, so that a test can compare a whole text with a literal.
 */
#pragma once
// Test helper: rich paragraphs as one readable line, "|" between paragraphs,
// styled runs as "<biu:text>", pictures as "[png 72x36 3]" (kind, size, byte count).

#include "model/rich_text.h"
#include "model/text_util.h"

#include <charconv>
#include <string>

namespace varnet::test {

inline std::string RenderNumber(float v) {
    char buf[32];
    // to_chars writes the shortest text that reads back as the same float, whatever the locale: 72
    // gives "72", not "72.000000". It sets no terminator, so r.ptr marks the end.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

inline std::string Render(const TRichParas& paras) {
    std::string out;
    for (std::size_t i = 0; i < paras.size(); ++i) {
        if (i) out += '|';
        const TRichPara& p = paras[i];
        // A picture paragraph is finished here; its list mark and runs are not looked at.
        if (p.ImgKind != ikNone) {
            out += p.ImgKind == ikPng ? "[png " : "[jpeg ";
            out += RenderNumber(p.ImgW) + "x" + RenderNumber(p.ImgH) + " " +
                   std::to_string(p.ImgData.size()) + "]";
            continue;
        }
        // The blank after the mark is written only when runs follow it.
        if (!p.ListMark.empty()) out += ToUtf8(p.ListMark) + (p.Runs.empty() ? "" : " ");
        for (const TRun& r : p.Runs) {
            if (r.Style.Empty()) {
                out += ToUtf8(r.Text);
                continue;
            }
            out += '<';
            if (r.Style.Has(rsBold)) out += 'b';
            if (r.Style.Has(rsItalic)) out += 'i';
            if (r.Style.Has(rsUnderline)) out += 'u';
            out += ':' + ToUtf8(r.Text) + '>';
        }
    }
    return out;
}

} // namespace varnet::test
