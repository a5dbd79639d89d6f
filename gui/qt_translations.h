#pragma once
// Qt's own German texts (file dialogs, the overwrite question, standard buttons).

class QCoreApplication;

namespace varnet {

// Installs Qt's German translations and the German locale for the application. Looks beside
// the program first (the Windows package ships them in "translations"), then in Qt's own
// folder. False when no translation file was found; the texts then stay English.
bool InstallGermanQtTranslations(QCoreApplication& app);

} // namespace varnet
