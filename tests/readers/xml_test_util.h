#pragma once
// Helpers for the XML reader tests: parsing a snippet and showing paragraphs compactly.

#include "model/rich_text.h"

#include <libxml/parser.h>

#include <memory>
#include <string>
#include <string_view>

namespace varnet::test {

inline std::shared_ptr<xmlDoc> ParseSnippet(std::string_view xml) {
    xmlDocPtr d = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "snippet.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    return std::shared_ptr<xmlDoc>(d, [](xmlDoc* p) {
        if (p) xmlFreeDoc(p);
    });
}

// Paragraphs as "run|run¶run": a styled run is prefixed by its styles ("b:", "bi:", "u:").
inline std::string ShowParas(const TRichParas& paras) {
    std::string out;
    for (std::size_t i = 0; i < paras.size(); ++i) {
        if (i) out += "¶";
        for (std::size_t r = 0; r < paras[i].Runs.size(); ++r) {
            const auto& run = paras[i].Runs[r];
            if (r) out += "|";
            std::string flags;
            if (run.Style.Has(rsBold)) flags += 'b';
            if (run.Style.Has(rsItalic)) flags += 'i';
            if (run.Style.Has(rsUnderline)) flags += 'u';
            if (!flags.empty()) out += flags + ":";
            for (char16_t c : run.Text) {
                if (c < 0x80) {
                    out += static_cast<char>(c);
                } else {
                    out += "?";
                }
            }
        }
    }
    return out;
}

} // namespace varnet::test
