/*
 * Makes German the default locale, then installs Qt's German texts from the first folder that has
 * them. The locale stays German even when no file is found and the result is false.
 */
#include "gui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace varnet {

bool InstallGermanQtTranslations(QCoreApplication& app) {
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    const QStringList folders = {QCoreApplication::applicationDirPath() + u"/translations"_s,
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    // The application owns the translator; it lives as long as the texts are needed.
    auto* translator = new QTranslator(&app);
    for (const QString& folder : folders) {
        // Qt builds the file name from these parts and falls back from language and country to the
        // language alone, as in "qtbase_de.qm".
        if (translator->load(german, u"qtbase"_s, u"_"_s, folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

} // namespace varnet
