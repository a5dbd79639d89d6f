// The main window on Qt's offscreen platform: its layout, and the whole conversion flow
// driven through the converter, dialog and shell seams.

#include "gui/file_names.h"
#include "gui/frm_main.h"
#include "gui/qt_translations.h"
#include "gui/window_labels.h"
#include "varnet_version.h"
#include "window_fakes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace varnet;
using namespace varnet::test;

namespace {
// The status after the open dialog was cancelled. The whole text is compared, so a change of
// wording in the window has to be made here too, down to the typographic quotes and the single
// ellipsis character.
const QString CancelStatus =
    u"Keine Datei ausgewählt. Über „GAEB-Datei öffnen …“ oder per Drag & Drop starten."_s;
// The full status for a target that another program holds open. It has no file name or system
// message in it, unlike the refused case below, whose text goes on with the system's reason.
const QString InUseStatus =
    u"PDF konnte nicht geschrieben werden – ist die Datei noch in einem anderen Programm geöffnet?"_s;
// Only a beginning: the system's own reason follows it and differs between platforms, so tests
// compare with startsWith and then look for the target path in the rest.
const QString RefusedStatus = u"PDF konnte nicht geschrieben werden: "_s;

// The converter seam takes and records its paths as std::u16string, while the expectations are
// QStrings. Converting here lets QCOMPARE print both sides when they differ.
QString U(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

// Reads the colour from the widget's own palette, so it works without painting anything or showing
// the window.
QColor TextColor(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

// A window with its seams; the start timer is stopped unless a test wants it.
struct TRig {
    // The three fakes are declared before Window because members are destroyed in reverse order:
    // the window goes first, while the converter, dialogs and shell it was given still exist.
    TFakeConverter Converter;
    TFakeDialogs Dialogs;
    TFakeShell Shell;
    std::unique_ptr<TFrmMain> Window;

    // Settings stay with the caller. Tests that pass them declare the QSettings before the rig, so
    // that the object outlives the window using it; with null the window starts with an empty last
    // folder and no recent files.
    explicit TRig(QStringList args = {}, bool keepTimer = false, QSettings* settings = nullptr) {
        Window = std::make_unique<TFrmMain>(std::move(args), Converter, Dialogs, Shell, settings);
        // Left running, the timer would open the file dialog by itself 300 ms later. Any test that
        // lets the event loop run, as QTRY_COMPARE does, could then find one more open call than
        // it caused.
        if (!keepTimer) Window->tmrStart->stop();
        // These callbacks let the fakes note the status line at the moment they are called, which
        // a test could not see after the call has returned. They are set after the window is built
        // because Status() reads its label, and they capture this, so a rig must stay where it was
        // constructed.
        Converter.Status = [this] { return Status(); };
        Dialogs.Status = [this] { return Status(); };
    }
    QString Status() const { return Window->lblStatus->text(); }
    QColor StatusColor() const { return TextColor(Window->lblStatus); }
};

// Creates the file or replaces its content, since WriteOnly truncates. QVERIFY2 returns from this
// helper only: on failure the test is marked as failed, but the caller carries on. The file is
// flushed and closed when f goes out of scope, so a reader started afterwards sees all of it.
void WriteFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// Plays a complete drag: the enter event first, which the window has to accept, then the drop at
// the same point. sendEvent delivers at once, so callers can look at the results as soon as this
// returns. Both events only point to data, which therefore has to live until the end.
void Drop(QWidget& target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    QVERIFY(enter.isAccepted());
    // The drag offers both copy and move. The window has to settle on copy, because a program told
    // that its file was moved may delete the original.
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
}

// Finds a child by its exact, complete text, at any depth. The first match wins, and null means
// that no child has this text, so callers check the pointer before they use it.
template <typename T> T* FindByText(QWidget& root, const QString& text) {
    for (T* w : root.findChildren<T*>())
        if (w->text() == text) return w;
    return nullptr;
}
} // namespace

// Each test builds its own TRig and so starts with a fresh window and empty fakes; only the
// temporary folder is shared. A slot named like a test with _data at the end fills a table, and
// the test then runs once per row, reading its values with QFETCH.
class TestFrmMain : public QObject {
    Q_OBJECT

  private:
    // Lives as long as the test object, so the sources and PDFs of one test are still there in the
    // next. A test that needs a file to be absent has to remove it first or use a QTemporaryDir of
    // its own.
    QTemporaryDir FTmp;
    // Writes a small source file and returns its path. The content decides what happens to it, not
    // the name: "bill" is converted, "kaputt" is refused as unreadable, and a file starting like a
    // PDF is taken as a filled form.
    QString Bill(const QString& name, const QByteArray& content = "bill") {
        const QString path = FTmp.filePath(name);
        WriteFile(path, content);
        return path;
    }

    // A PDF written (so its buttons work), and the window shown and active, so that it
    // takes keys.
    void ConvertAndActivate(TFrmMain& w, const QString& name) {
        // Unticked so that the conversion does not open its PDF. Shell.Calls is then still empty,
        // and the first entry a test finds there comes from its own key press.
        w.chkOpenAfter->setChecked(false);
        w.ProcessFile(Bill(name), false);
        w.show();
        w.activateWindow();
        // On failure this leaves the helper only, not the test. Callers therefore ask
        // QTest::currentTestFailed() right afterwards and stop.
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

  private slots:
    // A PDF as source takes another way through the window: it goes to the converter's bid call
    // instead of being loaded and exported. The second half sends the same form again, with the
    // converter refusing it.
    void filledFormBecomesABid() {
        TRig rig;
        TFrmMain& w = *rig.Window;
        w.chkOpenAfter->setChecked(false);
        const QString form = Bill(u"Angebot.pdf"_s, "%PDF-1.4\n");
        QVERIFY(w.ProcessFile(form, false));
        QCOMPARE(rig.Converter.Bids.size(), std::size_t(1));
        QCOMPARE(U(rig.Converter.Bids[0]), form);
        // Nothing loaded and nothing exported shows that the form did not also run through the
        // normal conversion.
        QVERIFY(rig.Converter.Loaded.empty());
        QVERIFY(rig.Converter.Exports.empty());
        // The bid's PDF keeps the whole name Angebot.X84 and adds .pdf. Named just Angebot.pdf, it
        // would land on the filled form it was made from.
        QVERIFY2(rig.Status().startsWith(u"Angebot erstellt: Angebot.X84 und Angebot.X84.pdf"_s),
                 qPrintable(rig.Status()));
        QCOMPARE(w.lblInfo->text(), u"1 von 3 Positionen ohne Einheitspreis"_s);
        QVERIFY(w.btnPdf->isEnabled());

        // From here on the fake refuses the form. ProcessFile then returns false, and the
        // converter's message appears behind the prefix in the status as well as in one error
        // dialog.
        rig.Converter.BidError = "Die Datei „Angebot.pdf“ ist kein ausfüllbares PDF von Varnet.";
        QVERIFY(!w.ProcessFile(form, false));
        QVERIFY2(rig.Status().startsWith(u"Kein Angebot erstellt: Die Datei „Angebot.pdf“"_s),
                 qPrintable(rig.Status()));
        QCOMPARE(rig.Dialogs.Errors.size(), std::size_t(1));
    }

    void bidOfAGaeb2000TenderNamesItsTwin() {
        TRig rig;
        TFrmMain& w = *rig.Window;
        w.chkOpenAfter->setChecked(false);
        // Makes the fake report a second bid file. The status has to list it between the X84 file
        // and the PDF, and the info label gets a second line for it below the price count.
        rig.Converter.BidHasP84 = true;
        QVERIFY(w.ProcessFile(Bill(u"Angebot.pdf"_s, "%PDF-1.4\n"), false));
        QVERIFY2(rig.Status().startsWith(
                     u"Angebot erstellt: Angebot.X84, Angebot.P84 und Angebot.X84.pdf"_s),
                 qPrintable(rig.Status()));
        QCOMPARE(w.lblInfo->text(), u"1 von 3 Positionen ohne Einheitspreis\n"
                                    u"Auch im Format GAEB 2000: Angebot.P84"_s);
    }

    // A bid file without texts: the window offers its tender. Taken, the tender's file dialog
    // opens and the bid is printed with it; declined, it is converted as it stands; the
    // tender's dialog cancelled, nothing is written.
    void bidWithoutTextsOffersItsTender_data() {
        // The columns are the user's two decisions: whether the offer is taken, and whether a
        // tender is then picked. Where the offer is declined the second has no effect, as no
        // dialog opens.
        QTest::addColumn<bool>("take");
        QTest::addColumn<bool>("chooseTender");
        QTest::newRow("printed with the tender") << true << true;
        QTest::newRow("converted as it stands") << false << false;
        QTest::newRow("tender not chosen") << true << false;
    }
    void bidWithoutTextsOffersItsTender() {
        QFETCH(bool, take);
        QFETCH(bool, chooseTender);
        TRig rig;
        TFrmMain& w = *rig.Window;
        w.chkOpenAfter->setChecked(false);
        rig.Converter.MakeDoc = BidWithoutTexts;
        rig.Converter.MatchSummary = u"ohne Gegenstück im LV: 01.0030"_s.toStdU16String();
        const QString bid = Bill(u"Gebot.X84"_s);
        const QString tender = Bill(u"Ausschreibung.P83"_s);
        const QString pdf = FTmp.filePath(u"Gebot.pdf"_s);
        // The folder is shared and the previous row may have left its Gebot.pdf there. Without
        // this, the last row, which expects that no PDF exists, could fail because of a file it
        // did not write.
        QFile::remove(pdf);
        rig.Dialogs.TenderAnswers.push_back(take);
        // With no answer queued, the fake dialog behaves as if the user had cancelled it.
        if (chooseTender) rig.Dialogs.OpenAnswers.push_back(tender);

        // Equal values mean success: taken and chosen (true, true) prints with the tender,
        // declined (false, false) converts the bid alone. Only taken but not chosen (true, false)
        // ends without a PDF, and ProcessFile returns false.
        QCOMPARE(w.ProcessFile(bid, false), take == chooseTender);
        QCOMPARE(rig.Dialogs.TenderQuestions.size(), std::size_t(1));
        QVERIFY2(
            rig.Dialogs.TenderQuestions[0].contains(u"„Gebot.X84“ ist ein Angebot ohne Texte"_s),
            qPrintable(rig.Dialogs.TenderQuestions[0]));
        QVERIFY(rig.Dialogs.Errors.empty());
        // Declined: the bid goes through the ordinary export to Gebot.pdf, with no second dialog
        // and no print with a tender.
        if (!take) {
            QVERIFY(rig.Dialogs.OpenCalls.empty());
            QVERIFY(rig.Converter.TenderPrints.empty());
            QCOMPARE(rig.Converter.Exports.size(), std::size_t(1));
            QCOMPARE(U(rig.Converter.Exports[0].Target), pdf);
            return;
        }
        QCOMPARE(rig.Dialogs.OpenCalls.size(), std::size_t(1));
        // Only these four patterns are required, so the filter may offer more formats without
        // breaking the test.
        const QString filter = rig.Dialogs.OpenCalls[0].Filter;
        for (const QString& pattern : {u"*.x83"_s, u"*.p83"_s, u"*.d83"_s, u"*.x86"_s})
            QVERIFY2(filter.contains(pattern), qPrintable(filter));
        // The search for the tender starts in the folder of the bid.
        QCOMPARE(rig.Dialogs.OpenCalls[0].StartDir, ExtractFilePath(bid));
        // When the offer is taken, the ordinary export must not run at all, whether a tender is
        // picked or not. Otherwise a PDF without texts would be written as well.
        QVERIFY(rig.Converter.Exports.empty());
        if (!chooseTender) {
            QVERIFY(rig.Converter.TenderPrints.empty());
            QCOMPARE(rig.Status(), u"Abgebrochen."_s);
            QVERIFY(!QFileInfo::exists(pdf));
            return;
        }
        QCOMPARE(rig.Converter.TenderPrints.size(), std::size_t(1));
        QCOMPARE(U(rig.Converter.TenderPrints[0].Bid), bid);
        QCOMPARE(U(rig.Converter.TenderPrints[0].Tender), tender);
        QCOMPARE(U(rig.Converter.TenderPrints[0].Target), pdf);
        // The first line names the tender that supplied the texts; what the converter reports
        // about unmatched positions follows on a line of its own, unchanged.
        QCOMPARE(w.lblInfo->text(), u"Angebot mit den Texten aus Ausschreibung.P83\n"
                                    u"ohne Gegenstück im LV: 01.0030"_s);
        QVERIFY2(rig.Status().startsWith(u"PDF erstellt: Gebot.pdf"_s), qPrintable(rig.Status()));
        QVERIFY(w.btnPdf->isEnabled());
    }

    // Only a bid without any position text is offered its tender; several files are
    // converted without questions.
    void tenderOfferedOnlyForABidWithoutTexts() {
        TRig rig;
        rig.Window->chkOpenAfter->setChecked(false);
        rig.Converter.MakeDoc = [] {
            auto doc = BidWithoutTexts();
            // One text on a single position is enough for the bid to count as having texts, so no
            // question is asked.
            doc->Items[0]->Children[1]->Kurztext = u"Planum herstellen";
            return doc;
        };
        QVERIFY(rig.Window->ProcessFile(Bill(u"MitText.X84"_s), false));
        rig.Converter.MakeDoc = SmallBill; // a tender
        QVERIFY(rig.Window->ProcessFile(Bill(u"LV.X83"_s), false));
        rig.Converter.MakeDoc = BidWithoutTexts;
        // Both files lack texts and each alone would lead to the question. As a batch they are
        // converted without it.
        rig.Window->ProcessFiles({Bill(u"A.X84"_s), Bill(u"B.X84"_s)}, false);
        QVERIFY(rig.Dialogs.TenderQuestions.empty());
        // One export each for the first two calls and two for the batch make four, so skipping the
        // question did not skip a conversion.
        QCOMPARE(rig.Converter.Exports.size(), std::size_t(4));
    }

    void asksBeforeReplacingTypedPrices() {
        TRig rig;
        TFrmMain& w = *rig.Window;
        w.chkOpenAfter->setChecked(false);
        const QString bill = Bill(u"LV.x83"_s);
        // Marks the PDF that LV.x83 would be written to as one holding typed prices. The path has
        // to match the target the window derives, here LV.pdf beside the source.
        rig.Converter.TypedPdf = FTmp.filePath(u"LV.pdf"_s).toStdU16String();
        // Kept: nothing written, the status says why.
        QVERIFY(!w.ProcessFile(bill, false));
        // No answer was queued for the first run, and the fake takes that as "do not replace". The
        // existing PDF is therefore kept unless the user explicitly agrees.
        QCOMPARE(rig.Dialogs.ReplaceTypedQuestions.size(), std::size_t(1));
        QVERIFY(rig.Dialogs.ReplaceTypedQuestions[0].contains(u"eingetragene Preise"_s));
        QVERIFY(rig.Converter.Exports.empty());
        QCOMPARE(rig.Status(), u"Nicht ersetzt: LV.pdf enthält eingetragene Preise."_s);
        // Replaced when the user says so.
        rig.Dialogs.ReplaceTypedAnswers.push_back(true);
        QVERIFY(w.ProcessFile(bill, false));
        QCOMPARE(rig.Converter.Exports.size(), std::size_t(1));
    }

    // What the user meets before any file is chosen, without settings. Later tests rely on these
    // defaults: both boxes ticked, the PDF buttons disabled and nothing remembered.
    void initialState() {
        TRig rig;
        TFrmMain& w = *rig.Window;
        QCOMPARE(w.windowTitle(), u"Varnet – GAEB nach PDF  ·  Brisoll"_s);
        QCOMPARE(w.size(), QSize(680, 520));
        QCOMPARE(w.minimumSize(), QSize(680, 520));
        // Minimum and maximum are the same, so the window cannot be resized. For that reason it
        // offers no maximise button, while minimising stays possible.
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
        QVERIFY(!w.btnRecent->isEnabled());
        QVERIFY(w.FRecentFiles.isEmpty());
        QVERIFY(!w.frmDropHighlight->isVisible());
    }

    void startTimerIsSingleAndTimed() {
        TRig rig({}, true);
        // Checked before the event loop runs: the window is already built, but its start action is
        // still waiting.
        QCOMPARE(rig.Window->tmrStart->interval(), 300);
        QVERIFY(rig.Window->tmrStart->isActive());
        // Without arguments the file dialog opens by itself, once.
        QTRY_COMPARE(rig.Dialogs.OpenCalls.size(), std::size_t(1));
        QVERIFY(!rig.Window->tmrStart->isActive());
        // More than twice the interval of 300 ms. A repeating timer would have fired again by now
        // and opened a second dialog.
        QTest::qWait(700);
        QCOMPARE(rig.Dialogs.OpenCalls.size(), std::size_t(1));
    }

    // One row per label: its text, place, font size in pixels, weight and colour. For a width of
    // -1 the height in the rectangle is ignored too, and only the top left corner counts.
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
            << u"Unterstützt GAEB 2000 (P81–P86), GAEB DA XML (X81–X86) und GAEB 90 (D81–D86). "
               u"Wählen Sie eine Datei aus oder ziehen Sie sie in dieses Fenster."_s
            << QRect(24, 180, 630, 36) << 12 << false << colors::TextGrey;
        QTest::newRow("file caption")
            << u"Datei"_s << QRect(24, 284, -1, 0) << 12 << true << colors::Black;
        QTest::newRow("content caption")
            << u"Inhalt"_s << QRect(24, 308, -1, 0) << 12 << true << colors::Black;
        QTest::newRow("status") << u"Bereit."_s << QRect(24, 446, 632, 20) << 12 << false
                                << colors::TextGrey;
    }
    // Labels are found by their text, so a changed wording fails here as "not found", with the
    // expected text in the message.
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
        // The hint, for example, must measure exactly 630 x 36. "Brisoll" has width -1 and only
        // needs to be at (262, 16) and at least as wide as its text requires, since that width
        // depends on the installed font.
        if (place.width() >= 0)
            QCOMPARE(label->size(), place.size());
        else
            QVERIFY(label->width() >= label->sizeHint().width());
        // pixelSize() gives -1 for a font set in points, so this also fails if a label's size is
        // no longer fixed in pixels.
        QCOMPARE(label->font().pixelSize(), size);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(TextColor(label), color);
    }

    void layoutOfControlsAndBands() {
        TRig rig;
        TFrmMain& w = *rig.Window;
        QCOMPARE(w.btnOpen->geometry(), QRect(24, 226, 200, 34));
        // The ampersand marks the letter that works with Alt, here G. Changing one in these
        // captions changes a shortcut that keyboardShortcuts tests.
        QCOMPARE(w.btnOpen->text(), u"&GAEB-Datei öffnen …"_s);
        QCOMPARE(w.chkFormular->geometry(), QRect(244, 222, 420, 20));
        QCOMPARE(w.chkFormular->text(),
                 u"&Ausfüllbares PDF (EP eintragen, Summen rechnen automatisch)"_s);
        QCOMPARE(w.chkOpenAfter->geometry(), QRect(244, 244, 420, 20));
        QCOMPARE(w.chkOpenAfter->text(), u"PDF &nach dem Erstellen öffnen"_s);
        QCOMPARE(w.btnPdf->geometry(), QRect(24, 402, 150, 30));
        QCOMPARE(w.btnPdf->text(), u"&PDF öffnen"_s);
        QCOMPARE(w.btnFolder->geometry(), QRect(184, 402, 150, 30));
        QCOMPARE(w.btnFolder->text(), u"&Ordner anzeigen"_s);
        QCOMPARE(w.btnRecent->geometry(), QRect(506, 402, 150, 30));
        QCOMPARE(w.btnRecent->text(), u"&Zuletzt geöffnet"_s);
        QCOMPARE(w.lblFile->geometry(), QRect(100, 284, 556, 20));
        // The label starts at 308 and is 84 high, so it ends at 392, ten pixels above the row of
        // buttons at 402. Word wrap and top alignment keep several lines inside this space.
        QCOMPARE(w.lblInfo->geometry(), QRect(100, 308, 556, 84));
        QVERIFY(w.lblInfo->wordWrap());
        QVERIFY(w.lblInfo->alignment() & Qt::AlignTop);
        QCOMPARE(w.imgLogo->geometry(), QRect(18, 12, 200, 104));

        // The bands are direct children of the content without text.
        QWidget* header = w.imgLogo->parentWidget();
        QCOMPARE(header->geometry(), QRect(0, 0, 680, 128));
        QCOMPARE(header->palette().color(QPalette::Window), colors::White);
        // The header belongs to the scroll area's content, not to the window itself, so it moves
        // along when a small screen makes the content scroll.
        QCOMPARE(header->parentWidget(), w.scrContent->widget());
        // The coloured line has neither text nor a member of its own, so it is looked up by its
        // place: directly below the header, which is 128 high, and 3 pixels thick.
        QWidget* accent = nullptr;
        for (QWidget* c :
             header->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->geometry() == QRect(0, 128, 680, 3)) accent = c;
        QVERIFY(accent);
        QCOMPARE(accent->palette().color(QPalette::Window), colors::AccentGreen);
        QCOMPARE(accent->geometry(), QRect(0, 128, 680, 3));
        QLabel* credit = nullptr;
        // Found by its beginning only, because the text goes on with the current year and the
        // maker's name. The version comes from the program's own constant, so a new version needs
        // no change here.
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->text().startsWith(u"Varnet "_s + QString::fromStdU16String(ProgramVersionUtf16) +
                                     u"  ·  "_s))
                credit = l;
        QVERIFY(credit);
        // The band starts at 492 and is 28 high, which closes exactly at the lower edge of 520.
        QCOMPARE(credit->parentWidget()->geometry(), QRect(0, 492, 680, 28));
        QCOMPARE(credit->geometry(), QRect(0, 0, 680, 28));
        QCOMPARE(credit->alignment(), Qt::AlignCenter);
        QCOMPARE(credit->font().pixelSize(), 11);
        QVERIFY(credit->text().contains(QString::number(QDate::currentDate().year())));
        QVERIFY(credit->text().contains(u"Brisoll"_s));

        // The e-mail link must end before the web link starts.
        auto* mail = FindByText<QLabel>(w, u"info@brisoll.invalid"_s);
        // Both links share one row: this one starts at 262, the web link at 400, which leaves 138
        // pixels. A wider font could push the text under its neighbour, where a click would reach
        // the wrong link.
        QVERIFY(mail->geometry().right() < 400);
        QVERIFY(mail->font().underline());
        QCOMPARE(mail->cursor().shape(), Qt::PointingHandCursor);
    }

    void logoResource() {
        QImage logo(u":/BRISOLLLOGO"_s);
        QCOMPARE(logo.size(), QSize(640, 339));
        // Transparency lets the logo lie on the header without a box around it.
        QVERIFY(logo.hasAlphaChannel());
        TRig rig;
        const QPixmap shown = rig.Window->imgLogo->pixmap();
        QVERIFY(!shown.isNull());
        // Scaled to fit 200 x 104 with the aspect ratio kept: 196 x 104.
        QCOMPARE(shown.size(), QSize(196, 104));
        // Each icon has to have the pixel size its file name states. A missing resource loads as
        // an empty image and fails here as well.
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            QCOMPARE(QImage(u":/icons/varnet-%1.png"_s.arg(size)).size(), QSize(size, size));
    }

    void commandLineFileIsConvertedWithoutDialog() {
        const QString source = Bill(u"rohbau.x83"_s);
        // The timer keeps running because it is what picks up the arguments. Two files are given,
        // and the check on Loaded shows that only the first is used.
        TRig rig({source, u"ignored.x83"_s}, true);
        // Waits for the start timer: the conversion begins only when the event loop runs and the
        // 300 ms are over.
        QTRY_COMPARE(rig.Converter.Exports.size(), std::size_t(1));
        QVERIFY(rig.Dialogs.OpenCalls.empty());
        // A file from the command line is written beside its source, as rohbau.x83 becomes
        // rohbau.pdf, without asking for a target.
        QVERIFY(rig.Dialogs.SaveCalls.empty());
        QVERIFY(rig.Dialogs.Errors.empty());
        QCOMPARE(rig.Converter.Loaded.size(), std::size_t(1));
        const QString target = FTmp.filePath(u"rohbau.pdf"_s);
        QCOMPARE(U(rig.Converter.Exports[0].Target), target);
        // The converter gets only the file name as Source, without the folder.
        QCOMPARE(U(rig.Converter.Exports[0].Source), u"rohbau.x83"_s);
        QVERIFY(rig.Converter.Exports[0].Formular);
        QVERIFY(QFileInfo(target).isFile());
        QCOMPARE(rig.Status(), u"PDF erstellt: rohbau.pdf  –  Ordner: "_s + FTmp.path());
        QCOMPARE(rig.StatusColor(), colors::AccentGreen);
        QCOMPARE(rig.Window->lblFile->text(), source);
        QCOMPARE(rig.Window->FLastPdf, target);
        // The remembered folder ends with a slash, while the status shows it without one.
        QCOMPARE(rig.Window->FLastDir, FTmp.path() + u"/"_s);
        // "PDF nach dem Erstellen öffnen" is ticked.
        QCOMPARE(rig.Shell.Calls.size(), std::size_t(1));
        QCOMPARE(rig.Shell.Calls[0].Path, target);
        QVERIFY(!rig.Shell.Calls[0].Select);
    }

    void startWithoutFileOpensDialog_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("startDir");
        // An empty start folder means that the window has no preference yet.
        QTest::newRow("no argument") << QStringList{} << QString();
        // A folder given: the dialog starts in it.
        QTest::newRow("a folder") << QStringList{FTmp.path()} << FTmp.path() + u"/"_s;
    }
    void startWithoutFileOpensDialog() {
        QFETCH(QStringList, args);
        QFETCH(QString, startDir);
        TRig rig(args);
        // Calls the timer's slot directly, as the rig has stopped the timer. The test needs no
        // waiting this way.
        rig.Window->tmrStartTimer();
        QCOMPARE(rig.Dialogs.OpenCalls.size(), std::size_t(1));
        const auto& call = rig.Dialogs.OpenCalls[0];
        QCOMPARE(call.Title, u"GAEB-Datei auswählen"_s);
        // The filter is a list of name and pattern pairs, all separated by "|". The second pair
        // shows every file, so one with an unusual extension can still be picked.
        QCOMPARE(call.Filter, u"GAEB-Dateien (P8x, X8x, D8x, B8x, XML)|"_s + GaebFileFilter() +
                                  u"|Alle Dateien|*.*"_s);
        QCOMPARE(call.StartDir, startDir);
        QVERIFY(rig.Converter.Loaded.empty());
        // Cancelled: the green hint how to start.
        QCOMPARE(rig.Status(), CancelStatus);
        QCOMPARE(rig.StatusColor(), colors::AccentGreen);
    }

    // A single file picked in the dialog is the case in which the window asks where to save,
    // unlike files from the command line, a drop or a batch.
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
        // The proposal is the source's path with its extension replaced, angebot.X84 becoming
        // angebot.pdf in the same folder.
        QCOMPARE(save.Proposed, FTmp.filePath(u"angebot.pdf"_s));
        QCOMPARE(rig.Converter.Exports.size(), std::size_t(1));
        // The name was typed as "ausgabe", and the path that reaches the converter has .pdf added.
        QCOMPARE(U(rig.Converter.Exports[0].Target), FTmp.filePath(u"ausgabe.pdf"_s));
        QCOMPARE(U(rig.Converter.Exports[0].Source), u"angebot.X84"_s);
        QVERIFY(rig.Shell.Calls.empty());
        QVERIFY(rig.Window->btnPdf->isEnabled());

        // The next dialog starts in the folder of the last file.
        rig.Window->btnOpen->click();
        QCOMPARE(rig.Dialogs.OpenCalls.back().StartDir, FTmp.path() + u"/"_s);
    }

    // The bill is read before the save dialog opens, so cancelling there comes after a successful
    // load: no export, no error dialog, but a summary to look at.
    void saveDialogCancelled() {
        const QString source = Bill(u"lv.p83"_s);
        TRig rig;
        rig.Dialogs.OpenAnswers.push_back(source);
        rig.Window->ChooseFile();
        QVERIFY(rig.Converter.Exports.empty());
        QCOMPARE(rig.Status(), u"Abgebrochen."_s);
        QCOMPARE(rig.StatusColor(), colors::AccentGreen);
        QVERIFY(rig.Dialogs.Errors.empty());
        QVERIFY(!rig.Window->btnPdf->isEnabled()); // no PDF yet
        // The summary of the loaded bill stays visible.
        QVERIFY(rig.Window->lblInfo->text().startsWith(u"Projekt: Neubau Kita\n"_s));
    }

    // Cancelling is not a failure: the buttons still serve the PDF written before. Compare
    // pdfButtonsFollowTheLastConversion, where an unreadable file disables them.
    void saveDialogCancelledKeepsThePreviousPdf() {
        const QString first = Bill(u"erstes.x83"_s);
        const QString second = Bill(u"zweites.x83"_s);
        TRig rig;
        rig.Window->chkOpenAfter->setChecked(false);
        rig.Window->ProcessFile(first, false);
        rig.Dialogs.OpenAnswers.push_back(second);
        rig.Window->ChooseFile();
        QCOMPARE(rig.Status(), u"Abgebrochen."_s);
        QVERIFY(rig.Window->btnPdf->isEnabled());
        QVERIFY(rig.Window->btnFolder->isEnabled());
        rig.Window->btnPdf->click();
        QCOMPARE(rig.Shell.Calls.size(), std::size_t(1));
        // The button opens the first file's PDF although the second bill was loaded later, because
        // the second never got a PDF.
        QCOMPARE(rig.Shell.Calls[0].Path, FTmp.filePath(u"erstes.pdf"_s));
    }

    void statusSaysWhatIsHappeningDuringDialogs() {
        const QString source = Bill(u"dialog.x83"_s);
        TRig rig;
        rig.Dialogs.OpenAnswers.push_back(source);
        rig.Window->ChooseFile();
        // The texts are noted while each dialog is open, the file dialog first and the save dialog
        // second. Afterwards the status has already moved on to "Abgebrochen.".
        QCOMPARE(rig.Dialogs.StatusDuringDialogs,
                 (std::vector<QString>{u"Wählen Sie eine oder mehrere GAEB-Dateien aus …"_s,
                                       u"Wählen Sie, wo das PDF gespeichert wird …"_s}));
    }

    // Three ways to fail at reading: a file the converter does not understand, a folder with a
    // matching name, and a path where nothing exists.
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
        // The name of the row decides what is put at the path. For "weg" neither line applies, so
        // nothing is created there.
        if (name.startsWith(u"kaputt"_s)) WriteFile(path, "kaputt");
        if (name.startsWith(u"ordner"_s)) QDir(FTmp.path()).mkpath(name);
        TRig rig;
        rig.Window->ProcessFile(path, false);
        QVERIFY(rig.Status().startsWith(u"Fehler beim Lesen: "_s));
        // Cuts off the window's prefix and keeps the reason alone. The error dialog further down
        // must carry exactly the same reason under a heading of its own.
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

    // A target in use gets its own advice: close the file in the other program and try again.
    // Saving elsewhere is not offered, as the place itself is fine.
    void targetHeldOpenByAnotherProgram() {
        const QString source = Bill(u"gesperrt.x83"_s);
        const QString target = FTmp.filePath(u"gesperrt.pdf"_s);
        TRig rig;
        // Makes the fake's export fail the way a file in use does. This text must not reach the
        // user; status and dialog show the window's own wording instead.
        rig.Converter.InUseError = "Die Datei wird verwendet.";
        rig.Window->ProcessFile(source, false);
        QCOMPARE(rig.Status(), InUseStatus);
        QCOMPARE(rig.StatusColor(), colors::ErrorRed);
        QCOMPARE(rig.Dialogs.Errors.size(), std::size_t(1));
        QCOMPARE(
            rig.Dialogs.Errors[0],
            u"Die PDF-Datei konnte nicht geschrieben werden:\n"_s + target +
                u"\n\nBitte schließen Sie die Datei im PDF-Programm und versuchen Sie es erneut."_s);
        QVERIFY(rig.Dialogs.SaveElsewhereOffers.empty());
        QVERIFY(!rig.Window->btnPdf->isEnabled());
        QVERIFY(rig.Window->FLastPdf.isEmpty());
        QVERIFY(rig.Shell.Calls.empty());
    }

    // A target the folder refuses (here a folder standing in its place, which refuses even
    // root, or a folder that does not exist) gets the system's reason and "Speichern unter …".
    void writeRefusedOffersSaveAs_data() {
        QTest::addColumn<QString>("blocked"); // the refused target, relative to the temp folder
        QTest::addColumn<bool>("takeOffer");
        QTest::newRow("folder in the way, declined") << u"blockiert.pdf"_s << false;
        QTest::newRow("folder in the way, saved elsewhere") << u"blockiert.pdf"_s << true;
        QTest::newRow("missing folder, saved elsewhere") << u"fehlt/blockiert.pdf"_s << true;
    }
    void writeRefusedOffersSaveAs() {
        QFETCH(QString, blocked);
        QFETCH(bool, takeOffer);
        // A new folder for each row, so that neither the blocking folder nor anderswo.pdf from an
        // earlier row is left in the way.
        QTemporaryDir dir;
        const QString source = dir.filePath(u"blockiert.x83"_s);
        WriteFile(source, "bill");
        const QString target = dir.filePath(blocked);
        // Creates a folder with the name of the PDF, and a file cannot be written over a folder.
        // For the target with a slash nothing is created, so its parent folder stays missing.
        if (!blocked.contains(u'/')) QVERIFY(QDir(dir.path()).mkpath(blocked));
        const QString elsewhere = dir.filePath(u"anderswo"_s); // typed without extension
        TRig rig;
        rig.Window->chkOpenAfter->setChecked(false);
        rig.Dialogs.SaveElsewhereAnswers.push_back(takeOffer);
        // The target beside the source can only be blocked by the folder put in its place, so
        // ProcessFile is enough for that. A target in a missing folder has to be picked in the
        // save dialog, so that row goes through ChooseFile and needs two save answers: the bad
        // target first, then the new one.
        if (!blocked.contains(u'/')) {
            rig.Dialogs.SaveAnswers.push_back(elsewhere);
            rig.Window->ProcessFile(source, false);
        } else {
            rig.Dialogs.OpenAnswers.push_back(source);
            rig.Dialogs.SaveAnswers.push_back(target);
            rig.Dialogs.SaveAnswers.push_back(elsewhere);
            rig.Window->ChooseFile();
        }
        QCOMPARE(rig.Dialogs.SaveElsewhereOffers.size(), std::size_t(1));
        const QString offer = rig.Dialogs.SaveElsewhereOffers[0];
        QVERIFY2(offer.startsWith(u"Die PDF-Datei konnte nicht geschrieben werden:\n\n"_s),
                 qPrintable(offer));
        QVERIFY2(offer.contains(target), qPrintable(offer)); // the system names the file
        QVERIFY(offer.endsWith(u"Möchten Sie das PDF an einem anderen Ort speichern?"_s));
        // The refusal must not be explained as a file in use, since closing a program would not
        // help here.
        QVERIFY(!offer.contains(u"anderen Programm"_s));
        QVERIFY(rig.Dialogs.Errors.empty());
        if (!takeOffer) {
            QVERIFY(rig.Status().startsWith(RefusedStatus));
            QVERIFY(rig.Status().contains(target));
            QCOMPARE(rig.StatusColor(), colors::ErrorRed);
            QVERIFY(!rig.Window->btnPdf->isEnabled());
            // A failed attempt leaves no trace as the last PDF, so nothing can later open a file
            // that was never written.
            QVERIFY(rig.Window->FLastPdf.isEmpty());
            return;
        }
        const QString written = elsewhere + u".pdf"_s;
        QVERIFY(QFileInfo(written).isFile());
        // After the second attempt everything refers to the new place: the last export, the
        // remembered PDF, the button and the status. "anderswo" was typed without an extension and
        // has .pdf added here too.
        QCOMPARE(U(rig.Converter.Exports.back().Target), written);
        QCOMPARE(rig.Window->FLastPdf, written);
        QVERIFY(rig.Window->btnPdf->isEnabled());
        QCOMPARE(rig.Status(), u"PDF erstellt: anderswo.pdf  –  Ordner: "_s + dir.path());
    }

    void otherWriterError() {
        const QString source = Bill(u"gross.x83"_s);
        TRig rig;
        // An error that is neither a file in use nor a refusal by the system. The converter's text
        // is shown as it is, after a colon in the status and after a blank line in the dialog.
        rig.Converter.ExportError = "Das Bild ist zu groß.";
        rig.Window->ProcessFile(source, false);
        QCOMPARE(rig.Status(), u"Fehler bei der PDF-Erzeugung: Das Bild ist zu groß."_s);
        QCOMPARE(rig.StatusColor(), colors::ErrorRed);
        QCOMPARE(rig.Dialogs.Errors.size(), std::size_t(1));
        QCOMPARE(rig.Dialogs.Errors[0],
                 u"Fehler bei der PDF-Erzeugung:\n\nDas Bild ist zu groß."_s);
    }

    void dropOfSeveralFilesConvertsEach() {
        QTemporaryDir dir;
        QStringList files;
        for (const char* name : {"erste.x83", "zweite.x83", "dritte.x83"}) {
            files << dir.filePath(QString::fromUtf8(name));
            WriteFile(files.back(), "bill");
        }
        TRig rig;
        Drop(*rig.Window, {QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1]),
                           QUrl::fromLocalFile(files[2])});
        // The status seen as each file was loaded, with its number and the total in front. This
        // also proves the order: the files are converted in the order in which they were dropped.
        QCOMPARE(
            rig.Converter.StatusAtLoad,
            (std::vector<QString>{u"1 von 3: Lese erste.x83 …"_s, u"2 von 3: Lese zweite.x83 …"_s,
                                  u"3 von 3: Lese dritte.x83 …"_s}));
        QCOMPARE(rig.Converter.Exports.size(), std::size_t(3));
        for (const char* name : {"erste.pdf", "zweite.pdf", "dritte.pdf"})
            QVERIFY(QFileInfo(dir.filePath(QString::fromUtf8(name))).isFile());
        QVERIFY(rig.Dialogs.SaveCalls.empty()); // dropped files are written beside their sources
        QVERIFY(rig.Dialogs.Errors.empty());
        // The counter stays in front of the final status, so the user can see that this was the
        // last of three files.
        QCOMPARE(rig.Status(), u"3 von 3: PDF erstellt: dritte.pdf  –  Ordner: "_s + dir.path());
        QCOMPARE(rig.Window->lblFile->text(), files[2]);
        QVERIFY(rig.Window->lblInfo->text().startsWith(u"Projekt: Neubau Kita"_s));
        // Only the last PDF is opened, not one viewer per file.
        QCOMPARE(rig.Shell.Calls.size(), std::size_t(1));
        QCOMPARE(rig.Shell.Calls[0].Path, dir.filePath(u"dritte.pdf"_s));
        // Opening only the last PDF must not be done by unticking the user's box along the way and
        // leaving it like that.
        QVERIFY(rig.Window->chkOpenAfter->isChecked());
    }

    // The broken file stands in the middle on purpose for this check: the third is still
    // converted, and the failure is kept until the end instead of stopping the batch with a
    // dialog.
    void severalFilesWithFailuresReportThemTogether() {
        QTemporaryDir dir;
        const QString good = dir.filePath(u"gut.x83"_s);
        const QString bad = dir.filePath(u"kaputt.x83"_s);
        const QString last = dir.filePath(u"letzte.x83"_s);
        WriteFile(good, "bill");
        WriteFile(bad, "kaputt");
        WriteFile(last, "bill");
        TRig rig;
        rig.Window->chkOpenAfter->setChecked(false);
        // Several chosen in the open dialog: no save dialog for each.
        rig.Dialogs.OpenManyAnswers.push_back({good, bad, last});
        rig.Window->btnOpen->click();
        QVERIFY(rig.Dialogs.SaveCalls.empty());
        QCOMPARE(rig.Converter.Exports.size(), std::size_t(2));
        // The status speaks of the last file, which succeeded. The failure is told only by the
        // dialog, so that dialog has to come.
        QCOMPARE(rig.Status(), u"3 von 3: PDF erstellt: letzte.pdf  –  Ordner: "_s + dir.path());
        QCOMPARE(rig.Dialogs.Errors.size(), std::size_t(1));
        // One dialog for the whole batch: the count, then the path of each failed file with the
        // message it would have shown alone.
        QCOMPARE(rig.Dialogs.Errors[0],
                 u"1 von 3 Dateien konnten nicht umgewandelt werden:\n\n"_s + bad +
                     u"\nDie Datei konnte nicht gelesen werden:\n\nDas Dateiformat wird nicht "
                     u"unterstützt."_s);
        QCOMPARE(rig.Window->FLastPdf, dir.filePath(u"letzte.pdf"_s));
    }

    // A file that was named but does not exist is an error. The window does not fall back to the
    // open dialog, which would hide the mistyped path.
    void missingCommandLineFileIsReported() {
        const QString missing = FTmp.filePath(u"gibt-es-nicht.x83"_s);
        TRig rig({missing});
        rig.Window->tmrStartTimer();
        QCOMPARE(rig.Status(), u"Datei nicht gefunden: "_s + missing);
        QCOMPARE(rig.StatusColor(), colors::ErrorRed);
        QCOMPARE(rig.Dialogs.Errors, std::vector<QString>{u"Datei nicht gefunden: "_s + missing});
        QVERIFY(rig.Dialogs.OpenCalls.empty());
        QVERIFY(rig.Converter.Loaded.empty());
    }

    void dropHighlightFollowsTheDrag() {
        const QString source = Bill(u"ziehen.x83"_s);
        TRig rig;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(source)});
        QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(rig.Window.get(), &enter);
        QVERIFY(enter.isAccepted());
        // isHidden() tells whether this widget itself was hidden. isVisible() would be false here
        // in either case, because the window has not been shown.
        QVERIFY(!rig.Window->frmDropHighlight->isHidden());
        QCOMPARE(rig.Window->frmDropHighlight->geometry(), rig.Window->rect());
        // The drag can end in two ways, by leaving the window or by dropping, and the highlight
        // has to disappear in both.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(rig.Window.get(), &leave);
        QVERIFY(rig.Window->frmDropHighlight->isHidden());
        Drop(*rig.Window, {QUrl::fromLocalFile(source)});
        QVERIFY(rig.Window->frmDropHighlight->isHidden());
    }

    void dropOfTextIsNotAccepted() {
        TRig rig;
        QMimeData data;
        // The text looks like the path of a bill, but it is plain text and not a list of file
        // URLs.
        data.setText(u"/tmp/x.x83"_s);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // Starts the event as refused. Only a handler that accepts it could turn this round, so
        // the check after it is about the window and not about the event's initial state.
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
            // The logo label holds a picture and no text, so its text format does not matter.
            if (l == rig.Window->imgLogo) continue;
            QCOMPARE(l->textFormat(), Qt::PlainText);
            // In plain text, QLabel treats "&" as a shortcut mark only if it has a buddy. Without
            // one the character is shown as it is, and file names need no doubling.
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
        // The same source a second time with the same window, so the tick is the only difference
        // between the two exports.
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
        // Both buttons pass the same PDF to the shell. Select is what tells them apart: false
        // opens the file, true shows it in its folder.
        QVERIFY(!rig.Shell.Calls[0].Select);
        QCOMPARE(rig.Shell.Calls[1].Path, pdf);
        QVERIFY(rig.Shell.Calls[1].Select);

        // A failed conversion disables the buttons, so that they are not taken as belonging to the
        // file now shown. The path of the earlier PDF is kept nevertheless.
        rig.Window->ProcessFile(bad, false);
        QVERIFY(!rig.Window->btnPdf->isEnabled());
        QVERIFY(!rig.Window->btnFolder->isEnabled());
        QCOMPARE(rig.Window->FLastPdf, pdf); // the earlier success is kept

        // A PDF deleted meanwhile: the handlers do nothing.
        QVERIFY(QFile::remove(pdf));
        // The handlers are called directly because the buttons are disabled now and would ignore a
        // click. The path is still remembered, so the handlers themselves have to notice that the
        // file is gone.
        rig.Window->btnPdfClick();
        rig.Window->btnFolderClick();
        QCOMPARE(rig.Shell.Calls.size(), std::size_t(2));
    }

    void pdfSourceIsNeverWrittenOver() {
        // The content is "bill", so this is converted like a bill in spite of its name. Replacing
        // the extension would give the source's own path; the window appends .pdf instead, making
        // seltsam.pdf.pdf.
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
        // The key goes to the window itself, with no button focused. The default button, btnOpen,
        // has to react.
        QTest::keyClick(rig.Window.get(), Qt::Key_Return);
        QCOMPARE(rig.Dialogs.OpenCalls.size(), std::size_t(1));
    }

    void longPathsAreElidedInTheMiddle() {
        TRig rig;
        TFrmMain& w = *rig.Window;
        // 33 characters, six folders of 34 and a file name of 16 make 253 characters. In a label
        // 556 pixels wide that leaves about two pixels for each, so the path cannot fit with any
        // readable font.
        const QString longPath = u"/home/bauleitung/Ausschreibungen/"_s +
                                 QString(u"Unterordner mit sehr langem Namen/"_s).repeated(6) +
                                 u"Los 4 Rohbau.x83"_s;
        w.ProcessFile(longPath, false); // does not exist: fails after showing the path
        // ShownText() is what the label draws, text() stays the complete path. The middle is left
        // out because the start and the file name tell the user most.
        const QString shown = w.lblFile->ShownText();
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        QVERIFY2(shown.endsWith(u"Los 4 Rohbau.x83"_s), qPrintable(shown));
        QVERIFY(shown.startsWith(u"/home/"_s));
        QVERIFY(!shown.contains(u"..."_s));
        QCOMPARE(w.lblFile->text(), longPath);
        QCOMPARE(w.lblFile->toolTip(), longPath);
        // The status line, too: shortened with the ellipsis, whole in the tooltip.
        QVERIFY(w.lblStatus->text().startsWith(u"Fehler beim Lesen: "_s));
        const QString status = w.lblStatus->ShownText();
        // The status is cut at its end instead, so its first words, which say what happened, stay
        // readable.
        QVERIFY2(status.endsWith(QChar(0x2026)), qPrintable(status));
        QCOMPARE(w.lblStatus->toolTip(), w.lblStatus->text());
        // A text that fits has no tooltip.
        w.SetStatus(u"Bereit."_s, true);
        QCOMPARE(w.lblStatus->ShownText(), u"Bereit."_s);
        QVERIFY(w.lblStatus->toolTip().isEmpty());
    }

    // Keys and modifiers are stored as int, a type the table handles without registration, and are
    // cast back when the key is sent. The effect is a word that selects the check in the test.
    void keyboardShortcuts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << int(Qt::ControlModifier) << u"open"_s;
        QTest::newRow("Alt+G") << int(Qt::Key_G) << int(Qt::AltModifier) << u"open"_s;
        QTest::newRow("Alt+P") << int(Qt::Key_P) << int(Qt::AltModifier) << u"pdf"_s;
        QTest::newRow("Alt+O") << int(Qt::Key_O) << int(Qt::AltModifier) << u"folder"_s;
        QTest::newRow("Alt+A") << int(Qt::Key_A) << int(Qt::AltModifier) << u"formular"_s;
        QTest::newRow("Alt+N") << int(Qt::Key_N) << int(Qt::AltModifier) << u"open after"_s;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << u"close"_s;
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier) << u"close"_s;
    }
    void keyboardShortcuts() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        TRig rig;
        TFrmMain& w = *rig.Window;
        // Shortcuts work only in an active window, and "pdf" and "folder" need a PDF for their
        // buttons to be enabled.
        ConvertAndActivate(w, u"tasten.x83"_s);
        if (QTest::currentTestFailed()) return;
        QTest::keyClick(&w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        const QString pdf = FTmp.filePath(u"tasten.pdf"_s);
        // A button's Alt shortcut clicks it a moment later, as if animated.
        if (effect == u"open"_s) {
            QTRY_COMPARE(rig.Dialogs.OpenCalls.size(), std::size_t(1));
        } else if (effect == u"pdf"_s || effect == u"folder"_s) {
            QTRY_COMPARE(rig.Shell.Calls.size(), std::size_t(1));
            QCOMPARE(rig.Shell.Calls[0].Path, pdf);
            // True only in the "folder" row, so one line checks both: Alt+P must open, Alt+O must
            // select.
            QCOMPARE(rig.Shell.Calls[0].Select, effect == u"folder"_s);
        } else if (effect == u"formular"_s) {
            // This box is ticked at the start and the next one was unticked by ConvertAndActivate.
            // That is why success means unticked here and ticked there.
            QTRY_VERIFY(!w.chkFormular->isChecked());
        } else if (effect == u"open after"_s) {
            QTRY_VERIFY(w.chkOpenAfter->isChecked());
        } else {
            QTRY_VERIFY(!w.isVisible());
        }
        // The letter O is used twice, with Ctrl for opening and with Alt for the folder. This
        // catches a key that triggers both.
        if (effect != u"open"_s) QVERIFY(rig.Dialogs.OpenCalls.empty());
    }

    void enterPressesTheFocusedButton() {
        TRig rig;
        TFrmMain& w = *rig.Window;
        ConvertAndActivate(w, u"fokus.x83"_s);
        if (QTest::currentTestFailed()) return;
        w.btnFolder->setFocus();
        // The focused button wins over the default one: the folder is shown and no file dialog
        // opens.
        QTest::keyClick(w.btnFolder, Qt::Key_Return);
        QCOMPARE(rig.Shell.Calls.size(), std::size_t(1));
        QVERIFY(rig.Shell.Calls[0].Select);
        QVERIFY(rig.Dialogs.OpenCalls.empty());
        // On a check box Enter still presses the open button.
        w.chkFormular->setFocus();
        // A check box does not use Enter itself, so the key goes on to the window and reaches the
        // default button. Key_Enter is the one on the number pad, Key_Return the one used above.
        QTest::keyClick(w.chkFormular, Qt::Key_Enter);
        QCOMPARE(rig.Dialogs.OpenCalls.size(), std::size_t(1));
    }

    void settingsAreRememberedBetweenRuns() {
        QTemporaryDir dir;
        const QString ini = dir.filePath(u"varnet.ini"_s);
        const QString bill = dir.filePath(u"Los 1.x83"_s);
        WriteFile(bill, "bill");
        {
            // The block is the first run of the program. At its end the rig is destroyed before
            // the settings, and the settings then write their file, which the second run reads.
            QSettings settings(ini, QSettings::IniFormat);
            TRig rig({}, false, &settings);
            QVERIFY(rig.Window->chkFormular->isChecked()); // the default on a first run
            rig.Window->chkOpenAfter->setChecked(false);
            rig.Window->chkFormular->setChecked(false);
            rig.Window->ProcessFile(bill, false);
        }
        QSettings settings(ini, QSettings::IniFormat);
        // The folder, the form choice and the files; nothing else.
        QCOMPARE(settings.allKeys().size(), 3);
        TRig rig({}, false, &settings);
        TFrmMain& w = *rig.Window;
        // The folder comes from the bill converted in the first run, since no dialog was used
        // there.
        QCOMPARE(w.FLastDir, dir.path() + u"/"_s);
        QVERIFY(!w.chkFormular->isChecked());
        QVERIFY(w.chkOpenAfter->isChecked()); // not remembered
        QCOMPARE(w.FRecentFiles, QStringList{bill});
        QVERIFY(w.btnRecent->isEnabled());
        QCOMPARE(w.mnuRecent->actions().size(), 1);
        w.btnOpen->click();
        QCOMPARE(rig.Dialogs.OpenCalls.at(0).StartDir, dir.path() + u"/"_s);

        // A recent file is converted beside its source without asking.
        w.chkOpenAfter->setChecked(false);
        // The menu has one action per recent file in the order of the list, so the first one is
        // the bill from the first run.
        w.mnuRecent->actions().at(0)->trigger();
        QCOMPARE(rig.Converter.Exports.size(), std::size_t(1));
        // The unticked form box from the first run is not just displayed again, it also reaches
        // the converter.
        QVERIFY(!rig.Converter.Exports[0].Formular);
        QVERIFY(rig.Dialogs.SaveCalls.empty());
    }

    void recentFilesKeepTheLastTen() {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(u"varnet.ini"_s), QSettings::IniFormat);
        TRig rig({}, false, &settings);
        rig.Window->chkOpenAfter->setChecked(false);
        QStringList files;
        // Twelve files for a list of ten: lv1 and lv2 drop out at the end. The newest comes first,
        // so the list runs from lv12 down to lv3.
        for (int i = 1; i <= 12; ++i) {
            files << dir.filePath(u"lv%1.x83"_s.arg(i));
            WriteFile(files.back(), "bill");
            rig.Window->ProcessFile(files.back(), false);
        }
        rig.Window->ProcessFile(files[5], false); // again: moves to the front, no twin
        // files[5] is lv6. It moves to the front, and the loop adds the indices 11 down to 6 and
        // then 4, 3 and 2, which makes ten with nothing twice and nothing else dropped.
        QStringList expected{files[5]};
        for (int i = 11; expected.size() < 10; --i)
            if (i != 5) expected << files[i];
        QCOMPARE(rig.Window->FRecentFiles, expected);
        // The settings are brought up to date with each conversion and not only when the window
        // closes, as the window is still open here.
        QCOMPARE(settings.value(u"ZuletztGeoeffnet"_s).toStringList(), expected);
        QCOMPARE(rig.Window->mnuRecent->actions().size(), 10);
        // An unreadable file is not offered again.
        const QString broken = dir.filePath(u"kaputt & weg.x83"_s);
        WriteFile(broken, "kaputt");
        rig.Window->ProcessFile(broken, false);
        QVERIFY(!rig.Window->FRecentFiles.contains(broken));
    }

    void billWithAllPricesZeroIsNotCalledPriced() {
        const QString source = Bill(u"nullpreise.x84"_s);
        TRig rig;
        rig.Converter.MakeDoc = [] {
            auto doc = SmallBill();
            for (auto& pos : doc->Items[0]->Children) {
                // The prices are present but zero: HasEP is set for every position, and only for
                // positions, while EP is 0. The window has to tell this apart from a bill with no
                // prices as well as from a priced one.
                pos->EP = 0;
                pos->HasEP = pos->Kind == gkPosition;
            }
            return doc;
        };
        rig.Window->ProcessFile(source, false);
        const QString info = rig.Window->lblInfo->text();
        QVERIFY2(!info.contains(u"enthält Preise"_s), qPrintable(info));
        // The total is still shown, in German notation with a decimal comma, and the remark in
        // brackets explains why the PDF has no input fields.
        QVERIFY2(
            info.endsWith(u"Gesamtsumme netto: 0,00 EUR (alle Preise 0,00 – ohne Eingabefelder)"_s),
            qPrintable(info));
    }

    void readingNotesAreCountedInTheStatus() {
        const QString source = Bill(u"uebergangen.d83"_s);
        TRig rig;
        rig.Window->chkOpenAfter->setChecked(false);
        rig.Converter.MakeDoc = [] {
            auto doc = SmallBill();
            // One skipped line of the file and, further down, one unreadable amount at an item.
            // The window adds up both kinds, which gives the two notes in the status.
            doc->SkippedInFile = {
                u"Zeile 3: unbekannte Satzart \u201EXY\u201C wird \u00FCbergangen."};
            doc->Items[0]->Children[0]->UnreadAmounts = {u"Menge \u201E1,5\u201C"};
            return doc;
        };
        rig.Window->ProcessFile(source, false);
        QCOMPARE(rig.Status(), u"PDF erstellt: uebergangen.pdf  –  2 Hinweise zum Einlesen am Ende "
                               u"des PDF  –  Ordner: "_s +
                                   FTmp.path());
    }

    void missingViewerIsReported() {
        const QString source = Bill(u"ohne-programm.x83"_s);
        TRig rig;
        // The shell now finds no program for whatever it is asked to open or show.
        rig.Shell.Finds = false;
        rig.Window->ProcessFile(source, false);
        QCOMPARE(rig.Shell.Calls.size(), std::size_t(1));
        // The PDF was written all the same, and the status still says so.
        QCOMPARE(rig.Status(), u"PDF erstellt: ohne-programm.pdf  –  Kein Programm zum Öffnen "
                               u"von PDF-Dateien gefunden."_s);
        QCOMPARE(rig.StatusColor(), colors::ErrorRed);
        QVERIFY(rig.Window->btnPdf->isEnabled());
        rig.Window->btnPdf->click();
        // Pressed by hand, the button reports only the missing program; the part about the written
        // PDF belongs to the conversion.
        QCOMPARE(rig.Status(), u"Kein Programm zum Öffnen von PDF-Dateien gefunden."_s);
        rig.Window->btnFolder->click();
        QCOMPARE(rig.Status(), u"Kein Dateimanager zum Anzeigen des Ordners gefunden."_s);
    }

    void smallScreenShrinksAndScrolls() {
        TRig rig;
        TFrmMain& w = *rig.Window;
        // 800 x 600 at 125 %: 640 x 480 logical pixels, less a task bar.
        w.FitInto(QRect(0, 0, 640, 440));
        // The window stays below the free area by 16 pixels in width and 40 in height, leaving
        // room for its frame and title bar: at most 624 x 400 here.
        QVERIFY(w.width() <= 640 - 16);
        QVERIFY(w.height() <= 440 - 40);
        // The maximum stays at the designed size, and the minimum falls below the current width.
        // The user can therefore resize the window between the two, which is not possible at full
        // size.
        QCOMPARE(w.maximumSize(), QSize(680, 520));
        QVERIFY(w.minimumWidth() < w.width());
        w.show();
        // The scroll ranges are only right after the window has been laid out, so the test waits
        // until it is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The designed layout is kept and every part of it can be scrolled to.
        QWidget* content = w.scrContent->widget();
        QCOMPARE(content->size(), QSize(680, 520));
        QCOMPARE(w.scrContent->geometry(), w.rect());
        QScrollBar* down = w.scrContent->verticalScrollBar();
        QScrollBar* across = w.scrContent->horizontalScrollBar();
        // The range is what does not fit: the content's 520 less the height of the viewport. The
        // viewport is smaller than the window because the other scroll bar takes its share.
        QCOMPARE(down->maximum(), 520 - w.scrContent->viewport()->height());
        QCOMPARE(across->maximum(), 680 - w.scrContent->viewport()->width());
        down->setValue(down->maximum());
        // Scrolled all the way down, the content's lower edge at 520 has to meet the viewport's
        // lower edge. A larger value would mean that the last rows cannot be reached.
        QCOMPARE(content->mapTo(w.scrContent->viewport(), QPoint(0, 520)).y(),
                 w.scrContent->viewport()->height());

        // Where there is room, the designed size and no scroll bars.
        w.FitInto(QRect(0, 0, 1024, 768));
        QCOMPARE(w.size(), QSize(680, 520));
        QCOMPARE(w.minimumSize(), QSize(680, 520));
        // The scroll bar follows the new size only when the resize has been handled, so the check
        // is repeated until the range is 0.
        QTRY_COMPARE(down->maximum(), 0);
    }

    // The translations are installed in the application and stay there. Tests run in the order of
    // their declaration, so as the last one this does not change the language for the others.
    void qtSpeaksGerman() {
        QVERIFY2(InstallGermanQtTranslations(*QCoreApplication::instance()),
                 "qt6-translations-l10n is not installed");
        // translate() returns the English source text when no translation is found, so the German
        // word proves that the right file was loaded.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Abbrechen"_s);
        const QString replace = QCoreApplication::translate(
            "QFileDialog", "%1 already exists.\nDo you want to replace it?");
        QVERIFY2(replace.contains(u"existiert bereits"_s), qPrintable(replace));
        QCOMPARE(QLocale().language(), QLocale::German);
    }
};

// Creates the application object that widgets need and runs the private slots. The moc file has to
// be included below because a class with Q_OBJECT is defined in this source file and not in a
// header; without it the program would not link.
QTEST_MAIN(TestFrmMain)
#include "test_frm_main.moc"
