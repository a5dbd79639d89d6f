/*
 * Tells mail and web links from file names by their opening, in either ASCII letter case, and
 * builds Explorer's parameter for selecting a file.
 */
#include "platform/desktop_shell.h"

#include "platform/folder_list.h"

namespace varnet::platform {

bool IsShellLink(std::u16string_view target) {
    for (const std::u16string_view pattern : {u"mailto:*", u"http://*", u"https://*"})
        if (MatchesWildcard(target, pattern)) return true;
    return false;
}

std::u16string ExplorerSelectArguments(std::u16string_view fileName) {
    return u"/select,\"" + std::u16string(fileName) + u"\"";
}

} // namespace varnet::platform
