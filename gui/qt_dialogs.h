#pragma once
// The window's dialogs as Qt's file dialogs and message box.

#include "gui/window_dialogs.h"

namespace varnet {

class TQtDialogs final : public TWindowDialogs {
  public:
    QStringList OpenFiles(QWidget* parent, const QString& title, const QString& filter,
                          const QString& startDir) override;
    std::optional<QString> SaveFile(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& defaultExt, const QString& proposed) override;
    void ShowError(QWidget* parent, const QString& text) override;
    bool OfferSaveElsewhere(QWidget* parent, const QString& text) override;
    bool ConfirmReplaceTyped(QWidget* parent, const QString& text) override;
    bool OfferPrintWithTender(QWidget* parent, const QString& text) override;
};

// "desc|*.a;*.b|desc2|*.*" as Qt's name filters: "desc (*.a *.A *.b *.B)", "desc2 (*)".
// Upper-case twins make the patterns match on case-sensitive file systems, where bills
// from Windows often arrive as "BILL.X83".
QStringList QtNameFilters(const QString& filter);

} // namespace varnet
