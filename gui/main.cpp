// Varnet: the desktop window that turns GAEB bills into PDFs.

#include "gui/frm_main.h"
#include "gui/library_converter.h"
#include "gui/qt_dialogs.h"
#include "gui/qt_translations.h"
#include "platform/desktop_shell.h"
#include "platform/heap_setup.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[]) {
    varnet::platform::PrepareHeap(argv);
    QApplication app(argc, argv);
    // The QSettings object below is built without arguments and takes its storage place from these
    // two names, so they must be set first; changing either one loses sight of settings already
    // saved.
    QApplication::setApplicationName(u"Varnet"_s);
    QApplication::setOrganizationName(u"Brisoll"_s);
    QGuiApplication::setDesktopFileName(u"varnet"_s);
    varnet::InstallGermanQtTranslations(app);
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(u":/icons/varnet-%1.png"_s.arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    // Locals are destroyed in reverse order, so the converter, dialogs, shell and settings
    // declared before the window outlive it.
    varnet::TLibraryConverter converter;
    varnet::TQtDialogs dialogs;
    const std::unique_ptr<varnet::platform::TDesktopShell> shell =
        varnet::platform::MakeDesktopShell();
    QSettings settings; // the user's settings of organisation and application
    QStringList args = QApplication::arguments();
    // The first argument is the program itself; removeFirst must not be called on an empty list.
    if (!args.isEmpty()) args.removeFirst();
    varnet::TFrmMain window(args, converter, dialogs, *shell, &settings);
    window.show();
    return QApplication::exec();
}
