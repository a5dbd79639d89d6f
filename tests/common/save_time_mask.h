#pragma once
// Two saves of the same document differ only in the creation date and, in a form, in the
// trailer checksum that covers it: both set to zeros, so that whole files can be compared.

#include <string>
#include <string_view>

namespace varnet::test {

inline std::string WithoutSaveTime(std::string pdf) {
    for (const std::string_view start :
         {std::string_view("/CreationDate (D:"), std::string_view("/VarnetChecksum <")}) {
        const std::size_t at = pdf.find(start);
        if (at == std::string::npos) continue;
        for (std::size_t k = at + start.size(); k < pdf.size() && pdf[k] != ')' && pdf[k] != '>';
             ++k)
            pdf[k] = '0';
    }
    return pdf;
}

} // namespace varnet::test
