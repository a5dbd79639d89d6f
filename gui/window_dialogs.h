#pragma once
// The modal dialogs of the window, behind a seam so that tests drive the flow without them.

#include <QString>

#include <optional>

class QWidget;

namespace varnet {

class TWindowDialogs {
  public:
    virtual ~TWindowDialogs() = default;
    // Filters are "description|patterns|description|patterns", patterns joined by ";".
    // Both return the chosen file, or nothing when the user cancels.
    virtual std::optional<QString> OpenFile(QWidget* parent, const QString& title,
                                            const QString& filter, const QString& startDir) = 0;
    virtual std::optional<QString> SaveFile(QWidget* parent, const QString& title,
                                            const QString& filter, const QString& defaultExt,
                                            const QString& proposed) = 0;
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
};

} // namespace varnet
