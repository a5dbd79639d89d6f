// The window with the real readers and report: files on disk in, real PDFs out, checked by
// qpdf and poppler.

#include "gui/frm_main.h"
#include "gui/library_converter.h"
#include "gui/window_labels.h"
#include "window_fakes.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace varnet;
using namespace varnet::test;

namespace {
// Joins the fixture folder, fixed at compile time, with a file name. Nothing checks that the file
// exists.
QString Fixture(const char* name) {
    return QString::fromUtf8(VARNET_FIXTURE_DIR) + u"/"_s + QString::fromUtf8(name);
}

// Runs a tool; an empty result when it is not installed.
std::optional<QString> Run(const QString& program, const QStringList& args,
                           int* exitCode = nullptr) {
    // The empty optional lets a caller skip its check with a plain "if", so the tests still pass
    // on a machine without qpdf or poppler.
    if (QStandardPaths::findExecutable(program).isEmpty()) return std::nullopt;
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode) *exitCode = p.exitCode();
    // Standard error is appended so that a failed check can print the tool's own messages. A tool
    // that ran silently gives an empty string, which still counts as a result.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Gives an empty array when the file can't be opened. A "does not contain" check would pass on
// that, so callers first prove that the PDF is there.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bill copied into a scratch folder, so the PDF lands there and not among the fixtures.
QString CopyIn(const QTemporaryDir& dir, const char* fixture, const QString& name) {
    const QString path = dir.filePath(name);
    // QFile::copy never overwrites, and all tests share one folder, so each copy needs a name of
    // its own.
    QFile::copy(Fixture(fixture), path);
    return path;
}
} // namespace

// Qt Test runs the private slots in order on one object, so FTmp and the files in it last from
// test to test. Converter, fakes and window are built anew in each slot, the window last, so that
// it is destroyed before the objects it was given.
class TestWindowEndToEnd : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir FTmp;

  private slots:
    void commandLineBillBecomesFillablePdf() {
        const QString source = CopyIn(FTmp, "kita_ausschreibung.x83", u"Kita & Hort.x83"_s);
        TLibraryConverter converter;
        TFakeDialogs dialogs;
        TFakeShell shell;
        TFrmMain window({source}, converter, dialogs, shell);
        // The conversion runs from the event loop, not in the constructor, hence the wait. An
        // error also ends it, so a failure shows at once instead of after 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(window.btnPdf->isEnabled() || !dialogs.Errors.empty(), 20000);
        // The message may be evaluated even when the check passes, so the condition keeps
        // Errors[0] from being read on an empty list.
        QVERIFY2(dialogs.Errors.empty(),
                 qPrintable(dialogs.Errors.empty() ? QString() : dialogs.Errors[0]));
        QVERIFY(dialogs.OpenCalls.empty());

        const QString pdf = FTmp.filePath(u"Kita & Hort.pdf"_s);
        QCOMPARE(window.lblStatus->text(),
                 u"PDF erstellt: Kita & Hort.pdf  –  Ordner: "_s + FTmp.path());
        QCOMPARE(
            window.lblInfo->text(),
            u"Projekt: Neubau Kita Sonnenweg (K-7)\nLV: 01 – Rohbau\n"_s
            u"Format: GAEB DA XML 3.2, DA 83 – Angebotsaufforderung\n2 Positionen in 1 Bereichen"_s);
        // /AcroForm is the PDF catalog's key for form fields. Searching the raw bytes works only
        // while the catalog is written uncompressed.
        QVERIFY(ReadAll(pdf).contains("/AcroForm"));
        int rc = -1;
        // qpdf exits with 0 only when it finds neither errors nor warnings.
        if (const auto out = Run(u"qpdf"_s, {u"--check"_s, pdf}, &rc))
            QVERIFY2(rc == 0, qPrintable(*out));
        QCOMPARE(shell.Calls.size(), std::size_t(1));
        QCOMPARE(shell.Calls[0].Path, pdf);
    }

    void untickedFormBoxGivesStaticPdf() {
        const QString source = CopyIn(FTmp, "kita_ausschreibung.x83", u"statisch.x83"_s);
        TLibraryConverter converter;
        TFakeDialogs dialogs;
        TFakeShell shell;
        TFrmMain window({}, converter, dialogs, shell);
        // The start timer must not fire here, as this test hands the file over itself. ProcessFile
        // finishes before it returns, so the results can be checked without waiting.
        window.tmrStart->stop();
        window.chkFormular->setChecked(false);
        window.ProcessFile(source, false);
        QVERIFY(window.btnPdf->isEnabled());
        const QString pdf = FTmp.filePath(u"statisch.pdf"_s);
        const QByteArray bytes = ReadAll(pdf);
        // Proves that a PDF was read; without it the next check would also pass on an empty array.
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(!bytes.contains("/AcroForm"));
        // The "-" sends the text to standard output, where Run collects it.
        if (const auto text = Run(u"pdftotext"_s, {pdf, u"-"_s}))
            QVERIFY2(text->contains(u"Planum herstellen"_s), qPrintable(*text));
    }

    void pricedBillIsSummarisedWithItsTotal() {
        const QString source = CopyIn(FTmp, "kita_angebot.x84", u"angebot.x84"_s);
        TLibraryConverter converter;
        TFakeDialogs dialogs;
        TFakeShell shell;
        TFrmMain window({}, converter, dialogs, shell);
        window.tmrStart->stop();
        // Both answers must be queued before the click, because the fake dialogs treat an empty
        // queue as a cancel.
        dialogs.OpenAnswers.push_back(source);
        // The name has no extension on purpose: "preise" must come out as preise.pdf.
        dialogs.SaveAnswers.push_back(FTmp.filePath(u"preise"_s));
        window.btnOpen->click();
        QVERIFY2(dialogs.Errors.empty(),
                 qPrintable(dialogs.Errors.empty() ? QString() : dialogs.Errors[0]));
        QVERIFY(window.lblInfo->text().endsWith(
            u"2 Positionen in 1 Bereichen  ·  Gesamtsumme netto: 120.060,00 EUR (enthält Preise – ohne Eingabefelder)"_s));
        const QString pdf = FTmp.filePath(u"preise.pdf"_s);
        QVERIFY(QFileInfo(pdf).isFile());
        QVERIFY(!ReadAll(pdf).contains("/AcroForm")); // a priced bill is always printed static
        if (const auto text = Run(u"pdftotext"_s, {pdf, u"-"_s}))
            QVERIFY2(text->contains(u"120.060,00"_s), qPrintable(*text));
    }

    // A bid file of prices only, printed with the texts of the tender it answers; the position
    // the tender lacks is named.
    void bidWithoutTextsPrintsWithItsTender() {
        const QString source = CopyIn(FTmp, "kita_preise.x84", u"preise.x84"_s);
        const QString tender = CopyIn(FTmp, "kita_ausschreibung.x83", u"lv.x83"_s);
        TLibraryConverter converter;
        TFakeDialogs dialogs;
        TFakeShell shell;
        TFrmMain window({}, converter, dialogs, shell);
        window.tmrStart->stop();
        window.chkOpenAfter->setChecked(false);
        // True accepts the offer to print with a tender, and the open dialog that follows then
        // takes the tender's path from OpenAnswers. With no answer queued, the fake would decline.
        dialogs.TenderAnswers.push_back(true);
        dialogs.OpenAnswers.push_back(tender);
        QVERIFY(window.ProcessFile(source, false));
        QVERIFY2(dialogs.Errors.empty(),
                 qPrintable(dialogs.Errors.empty() ? QString() : dialogs.Errors[0]));
        QCOMPARE(dialogs.TenderQuestions.size(), std::size_t(1));
        QVERIFY2(window.lblInfo->text().contains(u"ohne Gegenstück im LV: 01.0030"_s),
                 qPrintable(window.lblInfo->text()));
        const QString pdf = FTmp.filePath(u"preise.pdf"_s);
        QVERIFY(QFileInfo(pdf).isFile());
        if (const auto text = Run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s})) {
            // The bid holds no texts, so this one can only come from the tender. The amount
            // checked next shows that prices reached the same PDF.
            QVERIFY2(text->contains(u"Oberboden abtragen & lagern"_s), qPrintable(*text));
            QVERIFY2(text->contains(u"1.000,50"_s), qPrintable(*text));
        }
    }

    void readerMessageReachesStatusAndDialog() {
        const QString source = FTmp.filePath(u"leer.x83"_s);
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Dies ist keine GAEB-Datei.\n");
        // Closing flushes the text to disk before the window reads the file.
        f.close();
        TLibraryConverter converter;
        TFakeDialogs dialogs;
        TFakeShell shell;
        TFrmMain window({}, converter, dialogs, shell);
        window.tmrStart->stop();
        window.ProcessFile(source, false);
        QVERIFY(window.lblStatus->text().startsWith(u"Fehler beim Lesen: "_s));
        QCOMPARE(window.lblStatus->palette().color(QPalette::WindowText), colors::ErrorRed);
        QCOMPARE(dialogs.Errors.size(), std::size_t(1));
        QVERIFY(dialogs.Errors[0].startsWith(u"Die Datei konnte nicht gelesen werden:\n\n"_s));
        // A failed read must leave no PDF beside the source.
        QVERIFY(!QFileInfo::exists(FTmp.filePath(u"leer.pdf"_s)));
    }
};

// Creates the application object that widgets need before the first window is built, then runs the
// slots.
QTEST_MAIN(TestWindowEndToEnd)
#include "test_window_end_to_end.moc"
