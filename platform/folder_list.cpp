#include "platform/folder_list.h"

#include "platform/ascii_case.h"

namespace varnet::platform {

std::u16string FolderPart(std::u16string_view fileName) {
    return std::u16string(fileName.substr(0, NameStart(fileName)));
}

std::u16string NamePart(std::u16string_view fileName) {
    return std::u16string(fileName.substr(NameStart(fileName)));
}

std::u16string ChangeExtension(std::u16string_view fileName, std::u16string_view ext) {
    const std::size_t nameStart = NameStart(fileName);
    const std::size_t dot = fileName.rfind(u'.');
    // A dot that opens the name (".profile") starts no extension.
    const std::size_t stem =
        (dot != std::u16string_view::npos && dot > nameStart) ? dot : fileName.size();
    std::u16string result(fileName.substr(0, stem));
    result += ext;
    return result;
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
                   (pattern[p] == u'?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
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
