#pragma once
// The form script harnesses (pdf.js sandbox, MuPDF) print their results as one flat JSON
// object of strings; this reads it without a JSON library.

#include <map>
#include <string>

namespace varnet {

inline std::map<std::string, std::string> ParseFlatJson(const std::string& s) {
    std::map<std::string, std::string> v;
    std::size_t i = s.find('{');
    auto readString = [&](std::string& out) {
        i = s.find('"', i);
        if (i == std::string::npos) return false;
        ++i;
        while (i < s.size() && s[i] != '"') {
            if (s[i] == '\\' && i + 1 < s.size()) ++i;
            out += s[i++];
        }
        ++i;
        return true;
    };
    while (i != std::string::npos && i < s.size()) {
        std::string key, value;
        if (!readString(key)) break;
        i = s.find(':', i);
        if (i == std::string::npos || !readString(value)) break;
        v[key] = value;
        i = s.find_first_of(",}", i);
        if (i == std::string::npos || s[i] == '}') break;
    }
    return v;
}

} // namespace varnet
