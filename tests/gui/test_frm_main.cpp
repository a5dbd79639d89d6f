// The main window on Qt's offscreen platform: its layout, and the whole conversion flow
// driven through the converter, dialog and shell seams.

#include "gui/file_names.h"
#include "gui/frm_main.h"
#include "gui/window_labels.h"
#include "varnet_version.h"
#include "window_fakes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace varnet;
using namespace varnet::test;

namespace {
const QString CancelStatus =
    u"Keine Datei ausgewählt. Über „GAEB-Datei öffnen …“ oder per Drag & Drop starten."_s;
const QString CreateStatus =
    u"PDF konnte nicht geschrieben werden – ist die Datei noch in einem anderen Programm geöffnet?"_s;

QString U(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

QColor TextColor(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

// A window with its seams; the start timer is stopped unless a test wants it.
struct TRig {
    TFakeConverter Converter;
    TFakeDialogs Dialogs;
    TFakeShell Shell;
    std::unique_ptr<TFrmMain> Window;

    explicit TRig(QStringList args = {}, bool keepTimer = false) {
        Window = std::make_unique<TFrmMain>(std::move(args), Converter, Dialogs, Shell);
        if (!keepTimer) Window->tmrStart->stop();
    }
    QString Status() const { return Window->lblStatus->text(); }
    QColor StatusColor() const { return TextColor(Window->lblStatus); }
};

void WriteFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

void Drop(QWidget& target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
}

template <typename T> T* FindByText(QWidget& root, const QString& text) {
    for (T* w : root.findChildren<T*>())
        if (w->text() == text) return w;
    return nullptr;
}
} // namespace

class TestFrmMain : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir FTmp;
    QString Bill(const QString& name, const QByteArray& content = "bill") {
        const QString path = FTmp.filePath(name);
        WriteFile(path, content);
        return path;
    }

  private slots:
    void initialState() {
        TRig rig;
        TFrmMain& w = *rig.Window;
        QCOMPARE(w.windowTitle(), u"Varnet – GAEB nach PDF  ·  Brisoll"_s);
        QCOMPARE(w.size(), QSize(680, 520));
        QCOMPARE(w.minimumSize(), QSize(680, 520));
        QCOMPARE(w.maximumSize(), QSize(680, 520));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(w.palette().color(QPalette::Window), colors::WindowGrey);
        QCOMPARE(rig.Status(), u"Bereit."_s);
        QCOMPARE(rig.StatusColor(), colors::TextGrey);
        QCOMPARE(w.lblFile->text(), u"–"_s);
        QCOMPARE(w.lblInfo->text(), u"–"_s);
        QVERIFY(w.chkFormular->isChecked());
        QVERIFY(w.chkOpenAfter->isChecked());
        QVERIFY(!w.btnPdf->isEnabled());
        QVERIFY(!w.btnFolder->isEnabled());
        QVERIFY(w.btnOpen->isDefault());
        QVERIFY(w.FLastPdf.isEmpty());
        QVERIFY(w.FLastDir.isEmpty());
        QVERIFY(w.acceptDrops());
    }

    void startTimerIsSingleAndTimed() {
        TRig rig({}, true);
        QCOMPARE(rig.Window->tmrStart->interval(), 300);
        QVERIFY(rig.Window->tmrStart->isActive());
        // Without arguments the file dialog opens by itself, once.
        QTRY_COMPARE(rig.Dialogs.OpenCalls.size(), std::size_t(1));
        QVERIFY(!rig.Window->tmrStart->isActive());
        QTest::qWait(700);
        QCOMPARE(rig.Dialogs.OpenCalls.size(), std::size_t(1));
    }

    void layout_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("place"); // width -1: the label sizes itself to its text
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("color");
        QTest::newRow("maker") << u"Brisoll"_s << QRect(262, 16, -1, 0) << 17 << true
                               << colors::MakerGrey;
        QTest::newRow("address") << u"Musterstraße 1  ·  00000 Musterstadt"_s
                                 << QRect(262, 46, -1, 0) << 12 << false << colors::TextGrey;
        QTest::newRow("phone") << u"Telefon +49 (0) 000 000000-0"_s << QRect(262, 66, -1, 0) << 12
                               << false << colors::TextGrey;
        QTest::newRow("e-mail") << u"info@brisoll.invalid"_s << QRect(262, 88, -1, 0) << 12 << false
                                << colors::AccentGreen;
        QTest::newRow("web") << u"www.brisoll.invalid"_s << QRect(400, 88, -1, 0) << 12 << false
                             << colors::AccentGreen;
        QTest::newRow("title") << u"GAEB-Datei in PDF umwandeln"_s << QRect(24, 150, -1, 0) << 18
                               << true << colors::Black;
        QTest::newRow("hint")
            << u"Unterstützt GAEB 2000 (P81–P86) und GAEB DA XML (X81–X86). Wählen "
               u"Sie eine Datei aus oder ziehen Sie sie in dieses Fenster."_s
            << QRect(24, 180, 630, 36) << 12 << false << colors::TextGrey;
        QTest::newRow("file caption")
            << u"Datei"_s << QRect(24, 284, -1, 0) << 12 << true << colors::Black;
        QTest::newRow("content caption")
            << u"Inhalt"_s << QRect(24, 308, -1, 0) << 12 << true << colors::Black;
        QTest::newRow("status") << u"Bereit."_s << QRect(24, 446, 632, 20) << 12 << false
                                << colors::TextGrey;
    }
    void layout() {
        QFETCH(QString, text);
        QFETCH(QRect, place);
        QFETCH(int, size);
        QFETCH(bool, bold);
        QFETCH(QColor, color);
        TRig rig;
        QLabel* label = FindByText<QLabel>(*rig.Window, text);
        QVERIFY2(label, qPrintable(text));
        QCOMPARE(label->pos(), place.topLeft());
        if (place.width() >= 0)
            QCOMPARE(label->size(), place.size());
        else
            QVERIFY(label->width() >= label->sizeHint().width());
        QCOMPARE(label->font().pixelSize(), size);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(TextColor(label), color);
    }

    void layoutOfControlsAndBands() {
        TRig rig;
        TFrmMain& w = *rig.Window;
        QCOMPARE(w.btnOpen->geometry(), QRect(24, 226, 200, 34));
        QCOMPARE(w.btnOpen->text(), u"GAEB-Datei öffnen …"_s);
        QCOMPARE(w.chkFormular->geometry(), QRect(244, 222, 420, 20));
        QCOMPARE(w.chkFormular->text(),
                 u"Ausfüllbares PDF (EP eintragen, Summen rechnen automatisch)"_s);
        QCOMPARE(w.chkOpenAfter->geometry(), QRect(244, 244, 420, 20));
        QCOMPARE(w.chkOpenAfter->text(), u"PDF nach dem Erstellen öffnen"_s);
        QCOMPARE(w.btnPdf->geometry(), QRect(24, 402, 150, 30));
        QCOMPARE(w.btnPdf->text(), u"PDF öffnen"_s);
        QCOMPARE(w.btnFolder->geometry(), QRect(184, 402, 150, 30));
        QCOMPARE(w.btnFolder->text(), u"Ordner anzeigen"_s);
        QCOMPARE(w.lblFile->geometry(), QRect(100, 284, 556, 20));
        QCOMPARE(w.lblInfo->geometry(), QRect(100, 308, 556, 84));
        QVERIFY(w.lblInfo->wordWrap());
        QVERIFY(w.lblInfo->alignment() & Qt::AlignTop);
        QCOMPARE(w.imgLogo->geometry(), QRect(18, 12, 200, 104));

        // The bands are the window's direct children without text.
        QWidget* header = w.imgLogo->parentWidget();
        QCOMPARE(header->geometry(), QRect(0, 0, 680, 128));
        QCOMPARE(header->palette().color(QPalette::Window), colors::White);
        QWidget* accent = nullptr;
        for (QWidget* c : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->geometry() == QRect(0, 128, 680, 3)) accent = c;
        QVERIFY(accent);
        QCOMPARE(accent->palette().color(QPalette::Window), colors::AccentGreen);
        QCOMPARE(accent->geometry(), QRect(0, 128, 680, 3));
        QLabel* credit = nullptr;
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->text().startsWith(u"Varnet "_s + QString::fromStdU16String(ProgramVersionUtf16) +
                                     u"  ·  "_s))
                credit = l;
        QVERIFY(credit);
        QCOMPARE(credit->parentWidget()->geometry(), QRect(0, 492, 680, 28));
        QCOMPARE(credit->geometry(), QRect(0, 0, 680, 28));
        QCOMPARE(credit->alignment(), Qt::AlignCenter);
        QCOMPARE(credit->font().pixelSize(), 11);
        QVERIFY(credit->text().contains(QString::number(QDate::currentDate().year())));
        QVERIFY(credit->text().contains(u"Brisoll"_s));

        // The e-mail link must end before the web link starts.
        auto* mail = FindByText<QLabel>(w, u"info@brisoll.invalid"_s);
        QVERIFY(mail->geometry().right() < 400);
        QVERIFY(mail->font().underline());
        QCOMPARE(mail->cursor().shape(), Qt::PointingHandCursor);
    }

    void logoResource() {
        QImage logo(u":/BRISOLLLOGO"_s);
        QCOMPARE(logo.size(), QSize(640, 339));
        QVERIFY(logo.hasAlphaChannel());
        TRig rig;
        const QPixmap shown = rig.Window->imgLogo->pixmap();
        QVERIFY(!shown.isNull());
        // Scaled to fit 200 x 104 with the aspect ratio kept: 196 x 104.
        QCOMPARE(shown.size(), QSize(196, 104));
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            QCOMPARE(QImage(u":/icons/varnet-%1.png"_s.arg(size)).size(), QSize(size, size));
    }

    void commandLineFileIsConvertedWithoutDialog() {
        const QString source = Bill(u"rohbau.x83"_s);
        TRig rig({source, u"ignored.x83"_s}, true);
        QTRY_COMPARE(rig.Converter.Exports.size(), std::size_t(1));
        QVERIFY(rig.Dialogs.OpenCalls.empty());
        QVERIFY(rig.Dialogs.SaveCalls.empty());
        QVERIFY(rig.Dialogs.Errors.empty());
        QCOMPARE(rig.Converter.Loaded.size(), std::size_t(1));
        const QString target = FTmp.filePath(u"rohbau.pdf"_s);
        QCOMPARE(U(rig.Converter.Exports[0].Target), target);
        QCOMPARE(U(rig.Converter.Exports[0].Source), u"rohbau.x83"_s);
        QVERIFY(rig.Converter.Exports[0].Formular);
        QVERIFY(QFileInfo(target).isFile());
        QCOMPARE(rig.Status(), u"PDF erstellt: rohbau.pdf  –  Ordner: "_s + FTmp.path());
        QCOMPARE(rig.StatusColor(), colors::AccentGreen);
        QCOMPARE(rig.Window->lblFile->text(), source);
        QCOMPARE(rig.Window->FLastPdf, target);
        QCOMPARE(rig.Window->FLastDir, FTmp.path() + u"/"_s);
        // "PDF nach dem Erstellen öffnen" is ticked.
        QCOMPARE(rig.Shell.Calls.size(), std::size_t(1));
        QCOMPARE(rig.Shell.Calls[0].Path, target);
        QVERIFY(!rig.Shell.Calls[0].Select);
    }

    void missingCommandLinePathOpensDialog_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no argument") << QStringList{};
        QTest::newRow("missing file") << QStringList{FTmp.filePath(u"fehlt.x83"_s)};
        QTest::newRow("a folder") << QStringList{FTmp.path()};
    }
    void missingCommandLinePathOpensDialog() {
        QFETCH(QStringList, args);
        TRig rig(args);
        rig.Window->tmrStartTimer();
        QCOMPARE(rig.Dialogs.OpenCalls.size(), std::size_t(1));
        const auto& call = rig.Dialogs.OpenCalls[0];
        QCOMPARE(call.Title, u"GAEB-Datei auswählen"_s);
        QCOMPARE(call.Filter, u"GAEB-Dateien (P8x, X8x, D8x, B8x, XML)|"_s + GaebFileFilter() +
                                  u"|Alle Dateien|*.*"_s);
        QVERIFY(call.StartDir.isEmpty());
        QVERIFY(rig.Converter.Loaded.empty());
        // Cancelled: the green hint how to start.
        QCOMPARE(rig.Status(), CancelStatus);
        QCOMPARE(rig.StatusColor(), colors::AccentGreen);
    }

    void dialogFileAsksForTarget() {
        const QString source = Bill(u"angebot.X84"_s);
        TRig rig;
        rig.Window->chkOpenAfter->setChecked(false);
        rig.Dialogs.OpenAnswers.push_back(source);
        rig.Dialogs.SaveAnswers.push_back(FTmp.filePath(u"ausgabe"_s)); // typed without extension
        rig.Window->btnOpen->click();
        QCOMPARE(rig.Dialogs.SaveCalls.size(), std::size_t(1));
        const auto& save = rig.Dialogs.SaveCalls[0];
        QCOMPARE(save.Title, u"PDF speichern unter"_s);
        QCOMPARE(save.Filter, u"PDF-Dokument|*.pdf"_s);
        QCOMPARE(save.DefaultExt, u"pdf"_s);
        QCOMPARE(save.Proposed, FTmp.filePath(u"angebot.pdf"_s));
        QCOMPARE(rig.Converter.Exports.size(), std::size_t(1));
        QCOMPARE(U(rig.Converter.Exports[0].Target), FTmp.filePath(u"ausgabe.pdf"_s));
        QCOMPARE(U(rig.Converter.Exports[0].Source), u"angebot.X84"_s);
        QVERIFY(rig.Shell.Calls.empty());
        QVERIFY(rig.Window->btnPdf->isEnabled());

        // The next dialog starts in the folder of the last file.
        rig.Window->btnOpen->click();
        QCOMPARE(rig.Dialogs.OpenCalls.back().StartDir, FTmp.path() + u"/"_s);
    }

    void saveDialogCancelled() {
        const QString source = Bill(u"lv.p83"_s);
        TRig rig;
        rig.Dialogs.OpenAnswers.push_back(source);
        rig.Window->ChooseFile();
        QVERIFY(rig.Converter.Exports.empty());
        QCOMPARE(rig.Status(), u"Speichern abgebrochen."_s);
        QCOMPARE(rig.StatusColor(), colors::ErrorRed);
        QVERIFY(rig.Dialogs.Errors.empty());
        QVERIFY(!rig.Window->btnPdf->isEnabled());
        // The summary of the loaded bill stays visible.
        QVERIFY(rig.Window->lblInfo->text().startsWith(u"Projekt: Neubau Kita\n"_s));
    }

    void unreadableFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // empty: the platform's own message
        QTest::newRow("not supported")
            << u"kaputt.x83"_s << u"Das Dateiformat wird nicht unterstützt."_s;
        QTest::newRow("a folder") << u"ordner.x83"_s << QString();
        QTest::newRow("vanished") << u"weg.x83"_s << QString();
    }
    void unreadableFile() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QString path = FTmp.filePath(name);
        if (name.startsWith(u"kaputt"_s)) WriteFile(path, "kaputt");
        if (name.startsWith(u"ordner"_s)) QDir(FTmp.path()).mkpath(name);
        TRig rig;
        rig.Window->ProcessFile(path, false);
        QVERIFY(rig.Status().startsWith(u"Fehler beim Lesen: "_s));
        const QString m = rig.Status().mid(QStringLiteral("Fehler beim Lesen: ").size());
        if (!message.isEmpty())
            QCOMPARE(m, message);
        else
            QVERIFY2(m.contains(path), qPrintable(m)); // the platform names the file
        QCOMPARE(rig.StatusColor(), colors::ErrorRed);
        QCOMPARE(rig.Dialogs.Errors.size(), std::size_t(1));
        QCOMPARE(rig.Dialogs.Errors[0], u"Die Datei konnte nicht gelesen werden:\n\n"_s + m);
        QVERIFY(rig.Converter.Exports.empty());
        QCOMPARE(rig.Window->lblInfo->text(), u"–"_s);
    }

    void unwritableTargetNamesTheTarget() {
        const QString source = Bill(u"gesperrt.x83"_s);
        const QString target = FTmp.filePath(u"gesperrt.pdf"_s);
        // A folder in the target's place cannot be replaced by a file, even for root.
        QVERIFY(QDir(FTmp.path()).mkpath(u"gesperrt.pdf"_s));
        TRig rig;
        rig.Window->ProcessFile(source, false);
        QCOMPARE(rig.Status(), CreateStatus);
        QCOMPARE(rig.StatusColor(), colors::ErrorRed);
        QCOMPARE(rig.Dialogs.Errors.size(), std::size_t(1));
        QCOMPARE(
            rig.Dialogs.Errors[0],
            u"Die PDF-Datei konnte nicht geschrieben werden:\n"_s + target +
                u"\n\nBitte schließen Sie die Datei im PDF-Programm und versuchen Sie es erneut."_s);
        QVERIFY(!rig.Window->btnPdf->isEnabled());
        QVERIFY(rig.Window->FLastPdf.isEmpty());
        QVERIFY(rig.Shell.Calls.empty());
    }

    void targetFolderMissingInSaveDialog() {
        const QString source = Bill(u"ziel.x83"_s);
        const QString target = FTmp.filePath(u"gibt-es-nicht/ziel.pdf"_s);
        TRig rig;
        rig.Dialogs.OpenAnswers.push_back(source);
        rig.Dialogs.SaveAnswers.push_back(target);
        rig.Window->ChooseFile();
        QCOMPARE(rig.Status(), CreateStatus);
        QVERIFY(rig.Dialogs.Errors.at(0).contains(target));
    }

    void otherWriterError() {
        const QString source = Bill(u"gross.x83"_s);
        TRig rig;
        rig.Converter.ExportError = "Das Bild ist zu groß.";
        rig.Window->ProcessFile(source, false);
        QCOMPARE(rig.Status(), u"Fehler bei der PDF-Erzeugung: Das Bild ist zu groß."_s);
        QCOMPARE(rig.StatusColor(), colors::ErrorRed);
        QCOMPARE(rig.Dialogs.Errors.size(), std::size_t(1));
        QCOMPARE(rig.Dialogs.Errors[0],
                 u"Fehler bei der PDF-Erzeugung:\n\nDas Bild ist zu groß."_s);
    }

    void dropOfTwoFilesConvertsTheFirst() {
        const QString first = Bill(u"erste.x83"_s);
        const QString second = Bill(u"zweite.x83"_s);
        TRig rig;
        Drop(*rig.Window, {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
        QCOMPARE(rig.Converter.Loaded.size(), std::size_t(1));
        QCOMPARE(U(rig.Converter.Loaded[0]), first);
        QCOMPARE(rig.Converter.Exports.size(), std::size_t(1));
        QCOMPARE(U(rig.Converter.Exports[0].Target), FTmp.filePath(u"erste.pdf"_s));
        QVERIFY(rig.Dialogs.SaveCalls.empty()); // a dropped file is written beside its source
        QVERIFY(!QFileInfo::exists(FTmp.filePath(u"zweite.pdf"_s)));
    }

    void dropOfTextIsNotAccepted() {
        TRig rig;
        QMimeData data;
        data.setText(u"/tmp/x.x83"_s);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        enter.ignore();
        QCoreApplication::sendEvent(rig.Window.get(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    void ampersandShownOnce() {
        const QString source = Bill(u"Müller & Söhne.x83"_s);
        TRig rig;
        Drop(*rig.Window, {QUrl::fromLocalFile(source)});
        QCOMPARE(rig.Window->lblFile->text(), source);
        QCOMPARE(rig.Status(), u"PDF erstellt: Müller & Söhne.pdf  –  Ordner: "_s + FTmp.path());
        QCOMPARE(U(rig.Converter.Exports.at(0).Source), u"Müller & Söhne.x83"_s);
        // Labels hold plain text: no "&" taken as an accelerator, no "<" taken as markup.
        for (QLabel* l : rig.Window->findChildren<QLabel*>()) {
            if (l == rig.Window->imgLogo) continue;
            QCOMPARE(l->textFormat(), Qt::PlainText);
            QVERIFY(!l->buddy());
        }
        // Buttons would take it as one, so their texts are doubled.
        QCOMPARE(TFrmMain::EscapeAmp(u"A & B && C"_s), u"A && B &&&& C"_s);
    }

    void formBoxDecidesTheFormSwitch() {
        const QString source = Bill(u"formular.x83"_s);
        TRig rig;
        rig.Window->ProcessFile(source, false);
        rig.Window->chkFormular->setChecked(false);
        rig.Window->ProcessFile(source, false);
        QCOMPARE(rig.Converter.Exports.size(), std::size_t(2));
        QVERIFY(rig.Converter.Exports[0].Formular);
        QVERIFY(!rig.Converter.Exports[1].Formular);
    }

    void pdfButtonsFollowTheLastConversion() {
        const QString good = Bill(u"gut.x83"_s);
        const QString bad = Bill(u"schlecht.x83"_s, "kaputt");
        TRig rig;
        rig.Window->chkOpenAfter->setChecked(false);
        rig.Window->ProcessFile(good, false);
        QVERIFY(rig.Window->btnPdf->isEnabled());
        QVERIFY(rig.Window->btnFolder->isEnabled());
        const QString pdf = FTmp.filePath(u"gut.pdf"_s);
        QCOMPARE(rig.Window->FLastPdf, pdf);

        rig.Window->btnPdf->click();
        rig.Window->btnFolder->click();
        QCOMPARE(rig.Shell.Calls.size(), std::size_t(2));
        QCOMPARE(rig.Shell.Calls[0].Path, pdf);
        QVERIFY(!rig.Shell.Calls[0].Select);
        QCOMPARE(rig.Shell.Calls[1].Path, pdf);
        QVERIFY(rig.Shell.Calls[1].Select);

        rig.Window->ProcessFile(bad, false);
        QVERIFY(!rig.Window->btnPdf->isEnabled());
        QVERIFY(!rig.Window->btnFolder->isEnabled());
        QCOMPARE(rig.Window->FLastPdf, pdf); // the earlier success is kept

        // A PDF deleted meanwhile: the handlers do nothing.
        QVERIFY(QFile::remove(pdf));
        rig.Window->btnPdfClick();
        rig.Window->btnFolderClick();
        QCOMPARE(rig.Shell.Calls.size(), std::size_t(2));
    }

    void pdfSourceIsNeverWrittenOver() {
        const QString source = Bill(u"seltsam.pdf"_s);
        TRig rig;
        rig.Window->ProcessFile(source, false);
        QCOMPARE(U(rig.Converter.Exports.at(0).Target), source + u".pdf"_s);
    }

    void linksGoToTheShell() {
        TRig rig;
        for (const QString& text : {u"info@brisoll.invalid"_s, u"www.brisoll.invalid"_s}) {
            auto* link = FindByText<QLabel>(*rig.Window, text);
            QVERIFY(link);
            QTest::mouseClick(link, Qt::LeftButton);
        }
        QCOMPARE(rig.Shell.Calls.size(), std::size_t(2));
        QCOMPARE(rig.Shell.Calls[0].Path, u"mailto:info@brisoll.invalid"_s);
        QCOMPARE(rig.Shell.Calls[1].Path, u"https://www.brisoll.invalid/"_s);
        QVERIFY(!rig.Shell.Calls[0].Select);
    }

    void enterPressesTheOpenButton() {
        TRig rig;
        QTest::keyClick(rig.Window.get(), Qt::Key_Return);
        QCOMPARE(rig.Dialogs.OpenCalls.size(), std::size_t(1));
    }
};

QTEST_MAIN(TestFrmMain)
#include "test_frm_main.moc"
