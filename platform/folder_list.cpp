#include "platform/folder_list.h"

#include <unordered_map>
#include <utility>

namespace varnet::platform {

namespace {
char16_t UpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

bool SameAsciiLetters(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}
} // namespace

std::u16string FolderPart(std::u16string_view fileName) {
    return std::u16string(fileName.substr(0, NameStart(fileName)));
}

std::u16string NamePart(std::u16string_view fileName) {
    return std::u16string(fileName.substr(NameStart(fileName)));
}

std::u16string PdfTargetFor(std::u16string_view fileName) {
    const std::size_t nameStart = NameStart(fileName);
    const std::size_t dot = fileName.rfind(u'.');
    // A dot that opens the name (".profile") starts no extension.
    if (dot == std::u16string_view::npos || dot <= nameStart)
        return std::u16string(fileName) + u".pdf";
    if (SameAsciiLetters(fileName.substr(dot), u".pdf")) return std::u16string(fileName) + u".pdf";
    return std::u16string(fileName.substr(0, dot)) + u".pdf";
}

std::vector<std::u16string> PdfTargetsFor(const std::vector<std::u16string>& sources) {
    std::vector<std::u16string> targets;
    targets.reserve(sources.size());
    for (const auto& source : sources)
        targets.push_back(PdfTargetFor(source));
    std::vector<std::u16string> sourceKeys;
    sourceKeys.reserve(sources.size());
    for (const auto& source : sources)
        sourceKeys.push_back(ComparablePath(source));

    // A source that keeps its extension may now meet the plain PDF of a third one
    // ("LV.X83.pdf" of "LV.X83.txt"), which then keeps its own; repeat until no two differ.
    std::vector<bool> keepsExtension(sources.size(), false);
    for (bool changed = true; changed;) {
        changed = false;
        // Per target: the first source writing it, and whether another source writes it too.
        std::unordered_map<std::u16string, std::pair<std::size_t, bool>> writers;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            auto [it, added] = writers.try_emplace(ComparablePath(targets[i]), i, false);
            if (!added && sourceKeys[it->second.first] != sourceKeys[i]) it->second.second = true;
        }
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (keepsExtension[i] || !writers.at(ComparablePath(targets[i])).second) continue;
            keepsExtension[i] = true;
            targets[i] = sources[i] + u".pdf";
            changed = true;
        }
    }
    return targets;
}

bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern) {
    if (pattern == u"*.*") return true;
    // Greedy match that moves the last "*" on by one character on a mismatch: at most
    // name length x pattern length steps, no recursion.
    std::size_t n = 0, p = 0;
    std::size_t star = std::u16string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
            ++n;
            ++p;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

std::vector<std::u16string> ListMatchingFiles(std::u16string_view folder,
                                              std::u16string_view namePattern) {
    std::vector<std::u16string> kept;
    for (auto& name : ListFolderFiles(folder))
        if (MatchesWildcard(name, namePattern)) kept.push_back(std::move(name));
    return kept;
}

} // namespace varnet::platform
