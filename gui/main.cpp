// Varnet: the desktop window that turns a GAEB bill into a PDF.

#include "gui/frm_main.h"
#include "gui/library_converter.h"
#include "gui/qt_dialogs.h"

#ifdef _WIN32
#include "gui/desktop_shell_windows.h"
#else
#include "gui/desktop_shell_qt.h"
#endif

#include <QApplication>
#include <QIcon>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Varnet"_s);
    QGuiApplication::setDesktopFileName(u"varnet"_s);
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(u":/icons/varnet-%1.png"_s.arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    varnet::TLibraryConverter converter;
    varnet::TQtDialogs dialogs;
#ifdef _WIN32
    varnet::TWindowsDesktopShell shell;
#else
    varnet::TQtDesktopShell shell;
#endif
    QStringList args = QApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    varnet::TFrmMain window(args, converter, dialogs, shell);
    window.show();
    return QApplication::exec();
}
