#pragma once
// The desktop shell through Qt: the user's programs for files and links, and the file
// manager's ShowItems call on the session bus to show a file in its folder.

#include "gui/desktop_shell.h"

#include <QUrl>

namespace varnet {

class TQtDesktopShell final : public TDesktopShell {
  public:
    void Open(const QString& path, bool select) override;
};

// A mailto link or web address becomes its URL, anything else a local file.
QUrl ShellUrl(const QString& path);

} // namespace varnet
