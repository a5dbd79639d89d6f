/*
 * Tells links by their prefix alone, ignoring case: "MAILTO:a" is a link, "ftp:" is not.
 */
#include "gui/desktop_shell.h"

using namespace Qt::Literals::StringLiterals;

namespace varnet {

bool IsShellLink(const QString& path) {
    return path.startsWith(u"mailto:"_s, Qt::CaseInsensitive) ||
           path.startsWith(u"http://"_s, Qt::CaseInsensitive) ||
           path.startsWith(u"https://"_s, Qt::CaseInsensitive);
}

} // namespace varnet
