/*
 * Shows the window's questions as modal Qt dialogs and turns the outcome into a plain value:
 * paths, nothing, or yes and no. Both file dialogs first convert their filter string with
 * QtNameFilters. The questions with buttons of their own block in exec and then look at which
 * button was clicked, with Esc tied to the one that means no. Nothing is kept between calls.
 */
#include "gui/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace varnet {

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Walks description and patterns in pairs; a last description without patterns is dropped, so
    // "A|*.x83|B" gives only "A (*.x83 *.X83)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            // As a wildcard "*.*" asks for a dot in the name; "*" also takes files without an
            // extension.
            if (p == u"*.*"_s) {
                patterns << u"*"_s;
                continue;
            }
            patterns << p;
            // A pattern already in upper case gets no second entry. Only the given and the
            // all-upper spelling are covered: "*.pdf" does not bring in "*.Pdf".
            if (p.toUpper() != p) patterns << p.toUpper();
        }
        out << parts[i] + u" ("_s + patterns.join(u' ') + u")"_s;
    }
    return out;
}

QStringList TQtDialogs::OpenFiles(QWidget* parent, const QString& title, const QString& filter,
                                  const QString& startDir) {
    QFileDialog dialog(parent, title, startDir);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(QtNameFilters(filter));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

std::optional<QString> TQtDialogs::SaveFile(QWidget* parent, const QString& title,
                                            const QString& filter, const QString& defaultExt,
                                            const QString& proposed) {
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QtNameFilters(filter));
    // Qt appends this only to a name typed without a suffix: with "pdf", "bill" becomes
    // "bill.pdf".
    dialog.setDefaultSuffix(defaultExt);
    dialog.selectFile(proposed); // its folder becomes the start folder
    // Qt asks before overwriting an existing file unless told otherwise.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

void TQtDialogs::ShowError(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, u"Varnet"_s, text, QMessageBox::Ok, parent);
    // Otherwise Qt guesses the format, and a message containing something like markup could be
    // drawn as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool TQtDialogs::OfferSaveElsewhere(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, u"Varnet"_s, text, QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* saveAs = box.addButton(u"&Speichern unter …"_s, QMessageBox::AcceptRole);
    box.setDefaultButton(saveAs);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // Compared by pointer, because for a button added with its own text the return value of exec
    // is no standard button code.
    return box.clickedButton() == saveAs;
}

bool TQtDialogs::ConfirmReplaceTyped(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, u"Varnet"_s, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* replace = box.addButton(u"&Ersetzen"_s, QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(u"&Behalten"_s, QMessageBox::RejectRole);
    // Keeping the typed prices is what Enter and Esc do.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == replace;
}

bool TQtDialogs::OfferPrintWithTender(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, u"Varnet"_s, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* withTender = box.addButton(u"&Mit LV drucken …"_s, QMessageBox::AcceptRole);
    QPushButton* alone = box.addButton(u"&Ohne LV umwandeln"_s, QMessageBox::RejectRole);
    box.setDefaultButton(withTender);
    // Esc counts as converting without the tender; the caller cannot tell it from a click on that
    // button.
    box.setEscapeButton(alone);
    box.exec();
    return box.clickedButton() == withTender;
}

} // namespace varnet
