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
inline std::string ShowRuns(const std::vector<TRun>& runs) {
    std::string out;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const auto& run = runs[r];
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
    return out;
}

// A table shows as "T:" (or "T#:" with a grid), its rows separated by "/", cells by tabs
// and the paragraphs of a cell by "~".
inline std::string ShowTable(const TRichPara& p) {
    std::string out = p.TableGrid ? "T#:" : "T:";
    for (std::size_t r = 0; r < p.TableRows.size(); ++r) {
        if (r) out += "/";
        const auto& cells = p.TableRows[r].Cells;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c) out += "\t";
            for (std::size_t k = 0; k < cells[c].Paras.size(); ++k)
                out += (k ? "~" : "") + ShowRuns(cells[c].Paras[k]);
        }
    }
    return out;
}

inline std::string ShowParas(const TRichParas& paras) {
    std::string out;
    for (std::size_t i = 0; i < paras.size(); ++i) {
        if (i) out += "¶";
        out += paras[i].TableRows.empty() ? ShowRuns(paras[i].Runs) : ShowTable(paras[i]);
    }
    return out;
}

} // namespace varnet::test
