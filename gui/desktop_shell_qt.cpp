/*
 * Opens files and links through QDesktopServices and shows a file in its folder through a D-Bus
 * call to the file manager. When that call fails, Open falls back to opening the folder, without
 * the file selected.
 */
#include "gui/desktop_shell_qt.h"

#include "gui/file_names.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace varnet {

namespace {
constexpr int ShowItemsTimeoutMs = 3000;

// The freedesktop file manager interface; most file managers answer it.
bool ShowItemInFileManager(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
        u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    // ShowItems takes a list of URIs and a startup id, which stays empty.
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()}
         << QString();
    // Blocks the caller for up to 3 seconds; a timeout yields an error message and so false.
    const QDBusMessage reply = bus.call(call, QDBus::Block, ShowItemsTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}
} // namespace

QUrl ShellUrl(const QString& path) {
    // A link must not reach fromLocalFile, which would turn it into a path.
    if (IsShellLink(path)) return QUrl(path);
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

void TQtDesktopShell::Open(const QString& path, bool select) {
    // The shell's result is ignored: nothing the window could do about it.
    if (!select) {
        QDesktopServices::openUrl(ShellUrl(path));
        return;
    }
    if (!ShowItemInFileManager(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace varnet
