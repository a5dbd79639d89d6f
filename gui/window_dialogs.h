#pragma once
// The modal dialogs of the window, behind a seam so that tests drive the flow without them.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace varnet {

class TWindowDialogs {
  public:
    virtual ~TWindowDialogs() = default;
    // Filters are "description|patterns|description|patterns", patterns joined by ";".
    // The chosen files (several may be selected), or none when the user cancels.
    virtual QStringList OpenFiles(QWidget* parent, const QString& title, const QString& filter,
                                  const QString& startDir) = 0;
    // The chosen file, or nothing when the user cancels.
    virtual std::optional<QString> SaveFile(QWidget* parent, const QString& title,
                                            const QString& filter, const QString& defaultExt,
                                            const QString& proposed) = 0;
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    // Tells why the PDF could not be written and offers "Speichern unter …"; true when the
    // user takes it.
    virtual bool OfferSaveElsewhere(QWidget* parent, const QString& text) = 0;
    // Asks before a PDF holding typed prices is replaced; true when the user agrees.
    virtual bool ConfirmReplaceTyped(QWidget* parent, const QString& text) = 0;
    // Asks whether a bid file without texts is printed with its tender; true when the user
    // wants to choose the tender.
    virtual bool OfferPrintWithTender(QWidget* parent, const QString& text) = 0;
};

} // namespace varnet
