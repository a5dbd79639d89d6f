#pragma once
// The desktop shell on Windows: the shell's "open" verb for files and links, and Explorer with
// the file selected.

#include "gui/desktop_shell.h"

namespace varnet {

class TWindowsDesktopShell final : public TDesktopShell {
  public:
    void Open(const QString& path, bool select) override;
};

} // namespace varnet
