#pragma once
// The desktop shell: opening a file, a mailto link or a web address with the user's program,
// and showing a file in its folder. Behind a seam so that tests start no programs.

#include <QString>

namespace varnet {

class TDesktopShell {
  public:
    virtual ~TDesktopShell() = default;
    // select: show the file selected in the file manager instead of opening it.
    virtual void Open(const QString& path, bool select) = 0;
};

// A mailto link or a web address, which the shell gets as it is; anything else is a file.
bool IsShellLink(const QString& path);

} // namespace varnet
