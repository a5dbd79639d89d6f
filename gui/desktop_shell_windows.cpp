#include "gui/desktop_shell_windows.h"

#include "platform/desktop_shell.h"

#include <QDir>
#include <QFileInfo>

namespace varnet {

namespace {
// The shell and Explorer want full paths with backslashes.
std::u16string NativePath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdU16String();
}
} // namespace

void TWindowsDesktopShell::Open(const QString& path, bool select) {
    // The shell's result is ignored (nothing the window could do about it), except that the
    // folder is at least opened when Explorer does not start.
    if (!select) {
        platform::ShellOpen(IsShellLink(path) ? path.toStdU16String() : NativePath(path));
        return;
    }
    if (!platform::ShowInExplorer(NativePath(path)))
        platform::ShellOpen(
            QDir::toNativeSeparators(QFileInfo(path).absolutePath()).toStdU16String());
}

} // namespace varnet
