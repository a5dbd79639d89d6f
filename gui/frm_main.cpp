/*
 * Runs the main window: it takes files from the command line, the file dialog, the recent menu or
 * a drop and turns them into PDFs, or a filled PDF form into a bid. These roads meet in
 * ProcessFiles, which hands the files to ProcessFile one by one; FBusy refuses a second run while
 * status updates let events in. In a run of several files FFailures points to a list that gathers
 * the errors and switches off the offers and the opening per file. FLastPdf names the PDF that the
 * buttons act on. Converter, dialogs, shell and settings are held as plain pointers and must
 * outlive the window.
 */
#include "gui/frm_main.h"

#include "gui/bill_summary.h"
#include "gui/converter.h"
#include "gui/file_names.h"
#include "gui/maker.h"
#include "gui/window_dialogs.h"
#include "gui/window_labels.h"
#include "model/bill_numbers.h"
#include "platform/desktop_shell.h"
#include "platform/file_io.h"
#include "varnet_version.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace varnet {

namespace {
constexpr int HeaderHeight = 128;
// Room for the window frame and title bar, which the window cannot know before it is shown.
constexpr int FrameAllowanceWidth = 16;
constexpr int FrameAllowanceHeight = 40;
// Below this the window would be of no use; the content scrolls between it and the design.
constexpr int SmallestWidth = 320;
constexpr int SmallestHeight = 240;
const QString UnknownError = QStringLiteral("Unbekannter Fehler.");
const QString NoPdfProgramMessage =
    QStringLiteral("Kein Programm zum Öffnen von PDF-Dateien gefunden.");

QString Q(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

// Exception messages are UTF-8.
QString MessageOf(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// Works on a copy of the widget's own palette, so the other roles keep their colours.
void SetTextColor(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    w->setPalette(pal);
}

// The text with "&" doubled and an accelerator mark before the first occurrence of the key.
QString WithMnemonic(const QString& text, const QString& key) {
    QString out = text;
    // Doubling comes first; done after the insert it would double the accelerator mark too. The
    // search is case-sensitive: "PDF nach dem Erstellen öffnen" with the key "n" becomes "PDF
    // &nach dem Erstellen öffnen". A key that doesn't occur leaves the text without a mark.
    out.replace(u'&', u"&&"_s);
    const qsizetype at = out.indexOf(key);
    if (at >= 0) out.insert(at, u'&');
    return out;
}

// The summary and messages are built with CR LF; Qt breaks lines at LF alone.
// A PDF carries its header within the first kilobyte; a file that cannot be read is left to
// the loader, which says why.
bool IsPdfFile(const QString& fileName) {
    try {
        const auto head = platform::ReadFileDenyWriters(fileName.toStdU16String(), 1024);
        // The view carries its length, so the bytes need no terminating zero, and an empty file
        // simply gives false. The marker may stand anywhere in the bytes read, not just at their
        // start.
        return std::string_view(reinterpret_cast<const char*>(head.data()), head.size())
                   .find("%PDF-") != std::string_view::npos;
    } catch (const std::exception&) {
        return false;
    }
}

QString ForDisplay(QString text) {
    return text.replace(u"\r\n"_s, u"\n"_s);
}
} // namespace

// The order of the steps counts: LoadSettings writes into controls that BuildControls made,
// FitInto lays out scrContent, and CenterOnScreen needs the size that FitInto set. The settings
// pointer may be null, and then nothing is loaded or stored.
TFrmMain::TFrmMain(QStringList args, TConverter& converter, TWindowDialogs& dialogs,
                   platform::TDesktopShell& shell, QSettings* settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      FArgs(std::move(args)), FConverter(&converter), FDialogs(&dialogs), FShell(&shell),
      FSettings(settings) {
    setWindowTitle(u"Varnet – GAEB nach PDF  ·  Brisoll"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors::WindowGrey);
    setPalette(pal);
    // Coordinates are logical pixels, so font sizes are pixel sizes too.
    QFont f = font();
    // Child widgets inherit this font; AddLabel starts from the inherited one and changes only
    // size and weight.
    f.setPixelSize(12);
    setFont(f);
    setAcceptDrops(true);

    // The designed layout lives in a content widget of fixed size; on a screen too small for
    // it the window shrinks and the content scrolls.
    auto* content = new QWidget;
    content->setFixedSize(ClientWidth, ClientHeight);
    content->setAutoFillBackground(true);
    content->setPalette(pal);
    scrContent = new QScrollArea(this);
    scrContent->setFrameShape(QFrame::NoFrame);
    scrContent->setFocusPolicy(Qt::NoFocus);
    // setWidget makes content a child of the scroll area, which then deletes it.
    scrContent->setWidget(content);
    BuildControls(content);
    AddShortcuts();

    frmDropHighlight = new QFrame(this);
    frmDropHighlight->setFrameShape(QFrame::Box);
    frmDropHighlight->setLineWidth(4);
    QPalette highlight = frmDropHighlight->palette();
    highlight.setColor(QPalette::WindowText, colors::AccentGreen);
    frmDropHighlight->setPalette(highlight);
    // When shown, the frame covers the whole window, so it has to let mouse events through to what
    // lies beneath.
    frmDropHighlight->setAttribute(Qt::WA_TransparentForMouseEvents);
    frmDropHighlight->hide();

    LoadSettings();
    // Without a primary screen the area passed is exactly the design plus the frame allowances, so
    // FitInto takes its fixed-size branch.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        FitInto(screen->availableGeometry());
    else
        FitInto(
            QRect(0, 0, ClientWidth + FrameAllowanceWidth, ClientHeight + FrameAllowanceHeight));
    CenterOnScreen();

    // The first file or dialog starts from the event loop, after the constructor has returned. A
    // QTimer repeats by default, so tmrStartTimer stops it at its first tick.
    tmrStart = new QTimer(this);
    tmrStart->setInterval(StartDelayMs);
    connect(tmrStart, &QTimer::timeout, this, &TFrmMain::tmrStartTimer);
    tmrStart->start();
}

// Chooses between the fixed design size and a smaller window with scrolling content. The
// allowances come off first: an area of 500 by 400 leaves 484 by 360 for the window's inside.
void TFrmMain::FitInto(const QRect& availableArea) {
    const int width = availableArea.width() - FrameAllowanceWidth;
    const int height = availableArea.height() - FrameAllowanceHeight;
    if (width >= ClientWidth && height >= ClientHeight) {
        setFixedSize(ClientWidth, ClientHeight);
        scrContent->setGeometry(rect());
        return;
    }
    // Here the user may resize the window between these two limits. Width and height are clamped
    // separately, so a screen that is only too low keeps the full width. std::clamp needs its
    // lower bound not above the upper one, so the smallest sizes must not exceed ClientWidth and
    // ClientHeight.
    setMinimumSize(SmallestWidth, SmallestHeight);
    setMaximumSize(ClientWidth, ClientHeight);
    resize(std::clamp(width, SmallestWidth, ClientWidth),
           std::clamp(height, SmallestHeight, ClientHeight));
}

void TFrmMain::showEvent(QShowEvent* event) {
    // A hidden window gets no resize events; its children take their size here.
    scrContent->setGeometry(rect());
    QWidget::showEvent(event);
}

void TFrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scrContent->setGeometry(rect());
    frmDropHighlight->setGeometry(rect());
}

void TFrmMain::CenterOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Half the size is taken off the centre to get the corner: a centre at 960, 520 and a
        // window of 680 by 500 give 620, 270. The size must therefore be final before this runs.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// Creates a label sized to its text on a single line. Callers that need wrapping or alignment set
// a geometry of their own afterwards, which replaces the size found here.
QLabel* TFrmMain::AddLabel(QWidget* parent, int x, int y, const QString& text, int size, bool bold,
                           const QColor& color) {
    auto* label = new QLabel(parent);
    // Plain text: a "<" in a file name is no markup, and without a buddy Qt takes no "&" as
    // an accelerator mark, so labels show the text exactly as it is.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont f = label->font();
    f.setPixelSize(size);
    f.setBold(bold);
    label->setFont(f);
    SetTextColor(label, color);
    label->setWordWrap(false);
    label->adjustSize();
    label->move(x, y);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Stacks bands inward from their edge. FDockedTop and FDockedBottom hold the height already taken,
// so the order of the calls decides the places: from 0, a header of 128 puts the next top band at
// y 128. Any edge other than Qt::BottomEdge counts as the top.
QWidget* TFrmMain::AddBand(QWidget* content, Qt::Edge align, int height, const QColor& color) {
    auto* band = new QWidget(content);
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, color);
    band->setPalette(pal);
    if (align == Qt::BottomEdge) {
        // The height is added before placing, since the geometry starts at the band's upper edge;
        // a top band is placed first and added afterwards.
        FDockedBottom += height;
        band->setGeometry(0, ClientHeight - FDockedBottom, ClientWidth, height);
    } else {
        band->setGeometry(0, FDockedTop, ClientWidth, height);
        FDockedTop += height;
    }
    band->setAttribute(Qt::WA_TransparentForMouseEvents);
    return band;
}

QPushButton* TFrmMain::AddButton(QWidget* content, int x, int y, int w, int h, const QString& text,
                                 const QString& mnemonic, void (TFrmMain::*onClick)()) {
    auto* button = new QPushButton(WithMnemonic(text, mnemonic), content);
    button->setGeometry(x, y, w, h);
    // A null handler leaves the button unconnected; btnRecent uses this because it opens a menu
    // instead.
    if (onClick) connect(button, &QPushButton::clicked, this, onClick);
    return button;
}

// Shortcuts work throughout the window whichever control has the focus. The window owns them, and
// ChooseFile itself refuses while a run is busy.
void TFrmMain::AddShortcuts() {
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, &TFrmMain::ChooseFile);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(u"Ctrl+Q"_s)}) {
        auto* close = new QShortcut(keys, this);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }
}

// Creates the controls at fixed positions in logical pixels and fills the fields that the other
// methods use without a null check. It must run once, before any of them; a second run would go on
// counting the docked heights.
void TFrmMain::BuildControls(QWidget* content) {
    QWidget* header = AddBand(content, Qt::TopEdge, HeaderHeight, colors::White);
    // AddBand makes its bands transparent for the mouse, which covers their children too. The
    // header has to take events again, or the link labels in it would get no clicks.
    header->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    imgLogo = new QLabel(header);
    imgLogo->setGeometry(18, 12, 200, 104);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
    LoadLogo();

    AddLabel(header, 262, 16, Q(maker::Name), 17, true, colors::MakerGrey);
    AddLabel(header, 262, 46, Q(maker::Street) + u"  ·  "_s + Q(maker::PostalTown), 12, false,
             colors::TextGrey);
    AddLabel(header, 262, 66, u"Telefon "_s + Q(maker::Phone), 12, false, colors::TextGrey);

    // Text and font are set before adjustSize, so the clickable area fits the underlined text.
    // Link holds the target apart from the shown text, as the mail address needs its "mailto:"
    // prefix for the shell.
    const auto addLink = [&](int x, const QString& text, const QString& link) {
        auto* label = new TLinkLabel(header);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        QFont f = label->font();
        f.setPixelSize(12);
        f.setUnderline(true);
        label->setFont(f);
        SetTextColor(label, colors::AccentGreen);
        label->adjustSize();
        label->move(x, 88);
        label->setCursor(Qt::PointingHandCursor);
        label->Link = link;
        label->OnClick = [this](TLinkLabel& l) { LinkClick(l); };
        return label;
    };
    addLink(262, Q(maker::Email), u"mailto:"_s + Q(maker::Email));
    addLink(400, Q(maker::Web), Q(maker::WebLink));

    AddBand(content, Qt::TopEdge, 3, colors::AccentGreen);

    QWidget* footer = AddBand(content, Qt::BottomEdge, 28, colors::White);
    // The year is read once, when the window is built.
    const QString credit = u"Varnet "_s + Q(ProgramVersionUtf16) + u"  ·  © "_s +
                           QString::number(QDate::currentDate().year()) + u" "_s + Q(maker::Name) +
                           u"  ·  "_s + Q(maker::Email) + u"  ·  "_s + Q(maker::Web);
    QLabel* footerText = AddLabel(footer, 0, 0, credit, 11, false, colors::TextGrey);
    // The label is stretched over the whole band, because AlignCenter centres the text only within
    // the label's own size.
    footerText->setGeometry(0, 0, footer->width(), footer->height());
    footerText->setAlignment(Qt::AlignCenter);

    AddLabel(content, 24, 150, u"GAEB-Datei in PDF umwandeln"_s, 18, true, colors::Black);
    QLabel* hint =
        AddLabel(content, 24, 180,
                 u"Unterstützt GAEB 2000 (P81–P86), GAEB DA XML (X81–X86) und GAEB 90 (D81–D86). "
                 u"Wählen Sie eine Datei aus oder ziehen Sie sie in dieses Fenster."_s,
                 12, false, colors::TextGrey);
    // AddLabel sized the label to one long line; this narrows it to 630 pixels so that the
    // wrapping set next takes effect.
    hint->setGeometry(24, 180, 630, 36);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnOpen = AddButton(content, 24, 226, 200, 34, u"GAEB-Datei öffnen …"_s, u"G"_s,
                        &TFrmMain::btnOpenClick);
    // In a plain QWidget this doesn't make Enter press the button; keyPressEvent does that.
    btnOpen->setDefault(true);

    chkFormular = new QCheckBox(
        WithMnemonic(u"Ausfüllbares PDF (EP eintragen, Summen rechnen automatisch)"_s, u"A"_s),
        content);
    chkFormular->setGeometry(244, 222, 420, 20);
    // This value stands when there are no settings or none is stored for it; LoadSettings may
    // replace it.
    chkFormular->setChecked(true);
    chkOpenAfter = new QCheckBox(WithMnemonic(u"PDF nach dem Erstellen öffnen"_s, u"n"_s), content);
    chkOpenAfter->setGeometry(244, 244, 420, 20);
    // This choice isn't stored, so it is on again at the next start.
    chkOpenAfter->setChecked(true);

    AddLabel(content, 24, 284, u"Datei"_s, 12, true, colors::Black);
    lblFile = new TElideLabel(content);
    // Eliding in the middle keeps both the start of the path and the file name visible.
    lblFile->ElideMode = Qt::ElideMiddle;
    lblFile->setTextFormat(Qt::PlainText);
    lblFile->setText(u"–"_s);
    SetTextColor(lblFile, colors::Black);
    lblFile->setGeometry(100, 284, 556, 20);
    lblFile->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    AddLabel(content, 24, 308, u"Inhalt"_s, 12, true, colors::Black);
    lblInfo = AddLabel(content, 100, 308, u"–"_s, 12, false, colors::Black);
    // Room for the four lines of BillSummary, or for the lines that a bid or a tender print puts
    // in their place.
    lblInfo->setGeometry(100, 308, 556, 84);
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnPdf = AddButton(content, 24, 402, 150, 30, u"PDF öffnen"_s, u"P"_s, &TFrmMain::btnPdfClick);
    // Both PDF buttons stay disabled until a run has set FLastPdf.
    btnPdf->setEnabled(false);
    btnFolder = AddButton(content, 184, 402, 150, 30, u"Ordner anzeigen"_s, u"O"_s,
                          &TFrmMain::btnFolderClick);
    btnFolder->setEnabled(false);
    btnRecent = AddButton(content, 506, 402, 150, 30, u"Zuletzt geöffnet"_s, u"Z"_s, nullptr);
    mnuRecent = new QMenu(btnRecent);
    btnRecent->setMenu(mnuRecent);
    // FillRecentMenu enables the button as soon as the list has an entry.
    btnRecent->setEnabled(false);

    lblStatus = new TElideLabel(content);
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setText(u"Bereit."_s);
    QFont statusFont = lblStatus->font();
    statusFont.setPixelSize(12);
    lblStatus->setFont(statusFont);
    SetTextColor(lblStatus, colors::TextGrey);
    lblStatus->setGeometry(24, 446, 632, 20);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TFrmMain::LoadLogo() {
    // A missing or broken resource leaves the header without a logo.
    QPixmap logo;
    if (!logo.load(u":/BRISOLLLOGO"_s, "PNG") || logo.isNull()) return;
    // Scaled to fit 200 by 104 without distortion: a square logo of 400 by 400 becomes 104 by 104.
    imgLogo->setPixmap(logo.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Menu texts take a single "&" as an accelerator mark, so a path with "A&B" is handed over as
// "A&&B" and appears as "A&B".
QString TFrmMain::EscapeAmp(const QString& text) {
    QString out = text;
    return out.replace(u'&', u"&&"_s);
}

void TFrmMain::LoadSettings() {
    // Without settings the defaults from BuildControls stay, and the checkbox isn't connected for
    // storing.
    if (!FSettings) return;
    FLastDir = FSettings->value(QLatin1StringView(settings_keys::LastFolder)).toString();
    chkFormular->setChecked(
        FSettings->value(QLatin1StringView(settings_keys::Formular), true).toBool());
    FRecentFiles = FSettings->value(QLatin1StringView(settings_keys::RecentFiles)).toStringList();
    // Entries are dropped from the end, where the oldest stand, as RememberFile puts new ones in
    // front.
    while (FRecentFiles.size() > RecentFileCount)
        FRecentFiles.removeLast();
    FillRecentMenu();
    // Connected after setChecked above, so loading the value doesn't write it back. The connection
    // exists only with settings, which is why the lambda needs no null check.
    connect(chkFormular, &QCheckBox::toggled, this, [this](bool on) {
        FSettings->setValue(QLatin1StringView(settings_keys::Formular), on);
    });
}

// Moves the file to the front of the recent list: with A, B, C in it, opening B again gives B, A,
// C.
void TFrmMain::RememberFile(const QString& fileName) {
    // The absolute path lets a relative name from the command line match the same file chosen in a
    // dialog, so it isn't listed twice.
    const QString full = QFileInfo(fileName).absoluteFilePath();
    FRecentFiles.removeAll(full);
    FRecentFiles.prepend(full);
    while (FRecentFiles.size() > RecentFileCount)
        FRecentFiles.removeLast();
    FillRecentMenu();
    // The menu works without settings too; the list then lasts only as long as the window.
    if (!FSettings) return;
    FSettings->setValue(QLatin1StringView(settings_keys::LastFolder), FLastDir);
    FSettings->setValue(QLatin1StringView(settings_keys::RecentFiles), FRecentFiles);
}

void TFrmMain::FillRecentMenu() {
    mnuRecent->clear();
    for (const QString& file : FRecentFiles) {
        QAction* action = mnuRecent->addAction(EscapeAmp(file));
        // The name is captured by value, because the loop's reference is no longer valid when the
        // action is triggered. The PDF goes beside its source without a question.
        connect(action, &QAction::triggered, this, [this, file] { ProcessFiles({file}, false); });
    }
    btnRecent->setEnabled(!FRecentFiles.isEmpty());
}

void TFrmMain::tmrStartTimer() {
    // Stopped before anything else: the calls below update the status, which handles pending
    // events, and a running timer could fire again there.
    tmrStart->stop();
    // Only the first argument is looked at; a file is converted at once, a folder or no argument
    // leads to the file dialog.
    if (FArgs.isEmpty()) return ChooseFile();
    const QFileInfo first(FArgs.front());
    if (first.isFile()) return ProcessFiles({FArgs.front()}, false);
    if (first.isDir()) {
        // A folder: the file dialog starts there.
        FLastDir = first.absoluteFilePath() + u"/"_s;
        return ChooseFile();
    }
    const QString message = u"Datei nicht gefunden: "_s + FArgs.front();
    SetStatus(message, false);
    ShowError(message);
}

void TFrmMain::btnOpenClick() {
    ChooseFile();
}

void TFrmMain::ChooseFile() {
    if (FBusy) return;
    // The filter alternates names and patterns, separated by "|", with ";" between the patterns of
    // one entry.
    const QString filter =
        u"GAEB-Dateien (P8x, X8x, D8x, B8x, XML)|"_s + GaebFileFilter() + u"|Alle Dateien|*.*"_s;
    SetStatus(u"Wählen Sie eine oder mehrere GAEB-Dateien aus …"_s, true);
    // FLastDir is the folder of the file processed last, the one from the settings, or the folder
    // given at the start. A single chosen file asks for its target below; several are written
    // beside their sources.
    const QStringList chosen =
        FDialogs->OpenFiles(this, u"GAEB-Datei auswählen"_s, filter, FLastDir);
    if (!chosen.isEmpty())
        ProcessFiles(chosen, chosen.size() == 1);
    else
        SetStatus(
            u"Keine Datei ausgewählt. Über „GAEB-Datei öffnen …“ oder per Drag & Drop starten."_s,
            true);
}

void TFrmMain::ProcessFiles(const QStringList& fileNames, bool askTarget) {
    // ProcessFile sets and clears FBusy for each file, so it is false between two files of the
    // loop below. Nothing there may let events in, or a second run could start in the middle.
    if (FBusy || fileNames.isEmpty()) return;
    if (fileNames.size() == 1) {
        ProcessFile(fileNames.front(), askTarget);
        return;
    }
    // Several files: each beside its source, errors gathered into one message at the end,
    // and only the last PDF opened.
    QStringList failures;
    // Points to a local list and must be null again before this method returns. While it is set,
    // Fail gathers messages instead of showing them.
    FFailures = &failures;
    QString lastPdf;
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        // SetStatus puts this in front of each text, so the second of five files shows "2 von 5: "
        // before its status.
        FProgress = u"%1 von %2: "_s.arg(i + 1).arg(fileNames.size());
        // The return value doesn't tell a failure from a refusal: keeping a PDF with typed prices
        // also gives false but adds no message. Comparing the sizes makes sure a file name is put
        // only before a message of that same file.
        const qsizetype failedBefore = failures.size();
        // A failed file leaves lastPdf alone, so the PDF opened at the end is the last one really
        // written.
        if (ProcessFile(fileNames[i], false)) lastPdf = FLastPdf;
        if (failures.size() > failedBefore)
            failures.back() = fileNames[i] + u"\r\n"_s + failures.back();
    }
    // Cleared before the closing messages, so that a later status carries no count.
    FProgress.clear();
    FFailures = nullptr;
    if (!failures.isEmpty()) {
        // The status of the last file stays; the message lists every failure.
        ShowError(
            u"%1 von %2 Dateien konnten nicht umgewandelt werden:\r\n\r\n"_s.arg(failures.size())
                .arg(fileNames.size()) +
            failures.join(u"\r\n\r\n"_s));
    }
    if (chkOpenAfter->isChecked() && !lastPdf.isEmpty()) ShellOpen(lastPdf, false);
}

// Reports a failure in two forms: a short one for the status line, and a longer one shown at once
// or, in a run of several files, gathered for ProcessFiles, which adds the file name.
void TFrmMain::Fail(const QString& status, const QString& message) {
    SetStatus(status, false);
    if (FFailures)
        FFailures->append(message);
    else
        ShowError(message);
}

// Takes one file through loading, summary, target and writing. It returns true only when a PDF was
// made, and FLastPdf then names it; ProcessFiles relies on that.
bool TFrmMain::ProcessFile(const QString& fileName, bool askTarget) {
    // Status updates let events in; a drop or click meanwhile must not start a second run.
    if (FBusy) return false;
    FBusy = true;
    // The destructor clears FBusy on every way out, including the early returns and an exception;
    // a flag left set would block all later runs.
    struct Idle {
        bool& busy;
        ~Idle() { busy = false; }
    } idle{FBusy};

    FLastDir = ExtractFilePath(fileName);
    lblFile->SetFullText(fileName);
    lblInfo->setText(u"–"_s);
    // Read before the buttons are disabled, so that a cancelled dialog can bring them back for the
    // earlier PDF.
    const bool hadPdf = btnPdf->isEnabled();
    btnPdf->setEnabled(false);
    btnFolder->setEnabled(false);
    SetStatus(u"Lese "_s + ExtractFileName(fileName) + u" …"_s, true);
    // The content decides, not the extension: a PDF is taken as a filled form and goes to
    // ProcessBid, where askTarget plays no part.
    if (IsPdfFile(fileName)) return ProcessBid(fileName);

    std::unique_ptr<TGaebDoc> doc;
    try {
        doc = FConverter->Load(fileName.toStdU16String());
        // A null document is turned into an exception, so that the handler below reports it like
        // any other reading error.
        if (!doc) throw std::runtime_error("Die Datei enthält kein Leistungsverzeichnis.");
    } catch (const std::exception& e) {
        const QString m = MessageOf(e);
        Fail(u"Fehler beim Lesen: "_s + m, u"Die Datei konnte nicht gelesen werden:\r\n\r\n"_s + m);
        return false;
    } catch (...) {
        Fail(u"Fehler beim Lesen: "_s + UnknownError,
             u"Die Datei konnte nicht gelesen werden:\r\n\r\n"_s + UnknownError);
        return false;
    }
    // Only a file that could be read enters the recent list, and it stays there even if writing
    // the PDF fails.
    RememberFile(fileName);

    lblInfo->setText(ForDisplay(Q(BillSummary(*doc))));

    // Several files are converted as they stand, without questions in between.
    if (!FFailures && IsBidWithoutTexts(*doc)) {
        // The test asks whether there is an answer, not whether it is true. No value means the
        // offer was declined and the bid is printed as it stands; true or false ends the run here.
        if (const std::optional<bool> printed = OfferTender(fileName, askTarget, hadPdf))
            return *printed;
    }

    const std::optional<QString> target = TargetFor(fileName, askTarget, hadPdf);
    if (!target) return false;
    const std::optional<QString> written = Export(*doc, *target, fileName);
    // What the file holds and the PDF does not show as written is listed at the PDF's end.
    const std::size_t notes = ReadingNotes(*doc).size();
    // The document is released before a viewer is started, so the notes have to be counted above.
    doc.reset();
    if (!written) return false;

    // The path comes from Export and not from target, since the user may have picked another place
    // after a failed write.
    FLastPdf = *written;
    btnPdf->setEnabled(true);
    btnFolder->setEnabled(true);
    // No notes add nothing, one gives "1 Hinweis", three give "3 Hinweise".
    const QString made = u"PDF erstellt: "_s + ExtractFileName(*written) +
                         (notes == 0 ? QString()
                                     : u"  –  "_s + QString::number(notes) +
                                           (notes == 1 ? u" Hinweis"_s : u" Hinweise"_s) +
                                           u" zum Einlesen am Ende des PDF"_s);
    SetStatus(made + u"  –  Ordner: "_s + ExtractFileDir(*written), true);
    // Without a viewer the status keeps saying that the PDF was written.
    // Several files open only the last PDF, not one viewer per file.
    if (chkOpenAfter->isChecked() && !FFailures && !ShellOpen(*written, false))
        SetStatus(made + u"  –  "_s + NoPdfProgramMessage, false);
    return true;
}

// Gives the path to write to, or no value when the user cancels. Whether an existing file may be
// replaced is left to MayReplace, which the callers ask afterwards.
std::optional<QString> TFrmMain::TargetFor(const QString& fileName, bool askTarget, bool hadPdf) {
    const QString target = PdfTargetFor(fileName);
    // Without a question the PDF goes beside its source: "bill.x83" gives "bill.pdf" in the same
    // folder.
    if (!askTarget) return target;
    SetStatus(u"Wählen Sie, wo das PDF gespeichert wird …"_s, true);
    const std::optional<QString> chosen = FDialogs->SaveFile(
        this, u"PDF speichern unter"_s, u"PDF-Dokument|*.pdf"_s, u"pdf"_s, target);
    if (!chosen) {
        // The PDF of the run before is still there and its buttons keep working.
        const bool earlier = hadPdf && QFileInfo(FLastPdf).isFile();
        btnPdf->setEnabled(earlier);
        btnFolder->setEnabled(earlier);
        SetStatus(u"Abgebrochen."_s, true);
        return std::nullopt;
    }
    // "angebot" becomes "angebot.pdf", while a name with any extension is kept as typed.
    return HasExtension(*chosen) ? *chosen : *chosen + u".pdf"_s;
}

// Returns true when the target holds no typed values or the user agrees to lose them; the question
// is put only in the first case's absence. It is asked in a run of several files too. A refusal
// sets its own status, so callers just return.
bool TFrmMain::MayReplace(const QString& target) {
    // Typed prices are never lost unasked.
    if (!FConverter->HoldsTypedValues(target.toStdU16String()) ||
        FDialogs->ConfirmReplaceTyped(
            this, ForDisplay(u"Die PDF-Datei enthält eingetragene Preise:\r\n"_s + target +
                             u"\r\n\r\nSoll sie ersetzt werden? Die eingetragenen Preise "
                             u"gehen dabei verloren."_s)))
        return true;
    SetStatus(u"Nicht ersetzt: "_s + ExtractFileName(target) + u" enthält eingetragene Preise."_s,
              true);
    return false;
}

// Has three results: no value when the user declines and the normal print should go on, false when
// a later step is cancelled or fails, true when the PDF was written.
std::optional<bool> TFrmMain::OfferTender(const QString& fileName, bool askTarget, bool hadPdf) {
    if (!FDialogs->OfferPrintWithTender(
            this, ForDisplay(u"„"_s + ExtractFileName(fileName) +
                             u"“ ist ein Angebot ohne Texte.\r\n\r\nSoll es mit den Texten "
                             u"seines Leistungsverzeichnisses gedruckt werden?"_s)))
        return std::nullopt;
    SetStatus(u"Wählen Sie das Leistungsverzeichnis zum Angebot …"_s, true);
    const QStringList tenders =
        FDialogs->OpenFiles(this, u"Leistungsverzeichnis zum Angebot auswählen"_s,
                            u"GAEB-Leistungsverzeichnisse (X8x, P8x, D8x)|"_s + TenderFileFilter() +
                                u"|Alle Dateien|*.*"_s,
                            ExtractFilePath(fileName));
    if (tenders.isEmpty()) {
        // As in TargetFor, the buttons come back only if the earlier PDF still exists on disk.
        const bool earlier = hadPdf && QFileInfo(FLastPdf).isFile();
        btnPdf->setEnabled(earlier);
        btnFolder->setEnabled(earlier);
        SetStatus(u"Abgebrochen."_s, true);
        return false;
    }
    // Only the first file is used if the dialog returns several. The reference points into
    // tenders, which lives to the end of the method.
    const QString& tender = tenders.front();
    const std::optional<QString> target = TargetFor(fileName, askTarget, hadPdf);
    if (!target) return false;
    // Must come before PrintWithTender, which writes to the target itself.
    if (!MayReplace(*target)) return false;
    SetStatus(u"Erzeuge PDF mit den Texten aus "_s + ExtractFileName(tender) + u" …"_s, true);
    std::u16string match;
    try {
        match = FConverter->PrintWithTender(fileName.toStdU16String(), tender.toStdU16String(),
                                            target->toStdU16String());
    } catch (const std::exception& e) {
        const QString m = MessageOf(e);
        Fail(u"Fehler bei der PDF-Erzeugung: "_s + m,
             u"Das Angebot konnte nicht mit dem LV gedruckt werden:\r\n\r\n"_s + m);
        return false;
    }
    // Replaces the summary of the bare bid with the tender's name and the result of the matching.
    lblInfo->setText(u"Angebot mit den Texten aus "_s + ExtractFileName(tender) + u"\n"_s +
                     Q(match));
    FLastPdf = *target;
    btnPdf->setEnabled(true);
    btnFolder->setEnabled(true);
    SetStatus(u"PDF erstellt: "_s + ExtractFileName(*target) + u"  –  Ordner: "_s +
                  ExtractFileDir(*target),
              true);
    // FFailures needs no test here, because ProcessFile calls this method only outside a run of
    // several files.
    if (chkOpenAfter->isChecked() && !ShellOpen(*target, false))
        SetStatus(u"PDF erstellt: "_s + ExtractFileName(*target) + u"  –  "_s + NoPdfProgramMessage,
                  false);
    return true;
}

// Turns a filled form into a bid without asking for a target: MakeBid chooses the files and
// returns their names. Like ProcessFile it sets FLastPdf and returns true only on success.
bool TFrmMain::ProcessBid(const QString& fileName) {
    TBidFiles bid;
    try {
        bid = FConverter->MakeBid(fileName.toStdU16String());
    } catch (const std::exception& e) {
        const QString m = MessageOf(e);
        Fail(u"Kein Angebot erstellt: "_s + m,
             u"Aus dem PDF konnte kein Angebot erstellt werden:\r\n\r\n"_s + m);
        return false;
    }
    // Reached only when a bid was made, so a PDF that is refused doesn't enter the recent list.
    RememberFile(fileName);
    QString info = Q(bid.Summary);
    QString files = ExtractFileName(Q(bid.X84File));
    // An empty name means there is no second bid file. With one, the status reads "a.x84, a.p84
    // und a.pdf", without it "a.x84 und a.pdf".
    if (!bid.P84File.empty()) {
        info += u"\nAuch im Format GAEB 2000: "_s + ExtractFileName(Q(bid.P84File));
        files += u", "_s + ExtractFileName(Q(bid.P84File));
    }
    lblInfo->setText(ForDisplay(info));
    FLastPdf = Q(bid.PdfFile);
    btnPdf->setEnabled(true);
    btnFolder->setEnabled(true);
    SetStatus(u"Angebot erstellt: "_s + files + u" und "_s + ExtractFileName(FLastPdf) +
                  u"  –  Ordner: "_s + ExtractFileDir(FLastPdf),
              true);
    if (chkOpenAfter->isChecked() && !FFailures && !ShellOpen(FLastPdf, false))
        SetStatus(u"Angebot erstellt: "_s + ExtractFileName(Q(bid.X84File)) + u"  –  "_s +
                      NoPdfProgramMessage,
                  false);
    return true;
}

// Writes the PDF and returns the path really used, or no value when nothing was written. The
// target is taken by value because the loop may replace it.
std::optional<QString> TFrmMain::Export(const TGaebDoc& doc, QString target,
                                        const QString& fileName) {
    // Goes round again only after FileCreateError, once the user has named another place; every
    // other branch returns.
    for (;;) {
        // Asked on each round, since a newly chosen file may hold typed prices as well.
        if (!MayReplace(target)) return std::nullopt;
        SetStatus(u"Erzeuge PDF …"_s, true);
        // The handlers run from special to general. FileCreateError is a std::exception, so its
        // handler would not be reached if it stood below that one.
        try {
            // The source is passed as a bare name without its folder, and the checkbox is read at
            // the moment of writing.
            FConverter->Export(doc, target.toStdU16String(),
                               ExtractFileName(fileName).toStdU16String(),
                               chkFormular->isChecked());
            return target;
        } catch (const platform::FileInUseError&) {
            Fail(u"PDF konnte nicht geschrieben werden – ist die Datei noch in einem anderen "
                 u"Programm geöffnet?"_s,
                 u"Die PDF-Datei konnte nicht geschrieben werden:\r\n"_s + target +
                     u"\r\n\r\nBitte schließen Sie die Datei im PDF-Programm und versuchen Sie "
                     u"es erneut."_s);
            return std::nullopt;
        } catch (const platform::FileCreateError& e) {
            // A folder without write permission or on a read-only medium: the system's reason,
            // and another place offered on the spot.
            const QString reason = MessageOf(e);
            // Fail isn't used here: outside a run of several files it would open an error box, and
            // the offer below already carries the same message.
            SetStatus(u"PDF konnte nicht geschrieben werden: "_s + reason, false);
            const QString message =
                u"Die PDF-Datei konnte nicht geschrieben werden:\r\n\r\n"_s + reason;
            // A run of several files gathers the message and goes on with the next file instead of
            // offering another place.
            if (FFailures) {
                FFailures->append(message);
                return std::nullopt;
            }
            if (!FDialogs->OfferSaveElsewhere(
                    this, ForDisplay(message + u"\r\n\r\nMöchten Sie das PDF an einem anderen "
                                               u"Ort speichern?"_s)))
                return std::nullopt;
            SetStatus(u"Wählen Sie, wo das PDF gespeichert wird …"_s, true);
            const std::optional<QString> chosen = FDialogs->SaveFile(
                this, u"PDF speichern unter"_s, u"PDF-Dokument|*.pdf"_s, u"pdf"_s, target);
            if (!chosen) {
                SetStatus(u"Abgebrochen."_s, true);
                return std::nullopt;
            }
            // The new path gets the same extension rule as in TargetFor, then the loop tries again
            // with it.
            target = HasExtension(*chosen) ? *chosen : *chosen + u".pdf"_s;
        } catch (const std::exception& e) {
            const QString m = MessageOf(e);
            Fail(u"Fehler bei der PDF-Erzeugung: "_s + m,
                 u"Fehler bei der PDF-Erzeugung:\r\n\r\n"_s + m);
            return std::nullopt;
        } catch (...) {
            Fail(u"Fehler bei der PDF-Erzeugung: "_s + UnknownError,
                 u"Fehler bei der PDF-Erzeugung:\r\n\r\n"_s + UnknownError);
            return std::nullopt;
        }
    }
}

void TFrmMain::SetStatus(const QString& text, bool ok) {
    // FProgress is empty outside a run of several files, so a single file shows the bare text.
    lblStatus->SetFullText(FProgress + text);
    SetTextColor(lblStatus, ok ? colors::AccentGreen : colors::ErrorRed);
    // Paint the new status before the next long step; user input waits until it is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmMain::ShowError(const QString& text) {
    FDialogs->ShowError(this, ForDisplay(text));
}

// On success the status stays as it was. On failure it is overwritten with a general text, which
// the callers that have just made a PDF replace with one naming the new file.
bool TFrmMain::ShellOpen(const QString& path, bool select) {
    const std::u16string target = path.toStdU16String();
    if (select ? FShell->ShowInFolder(target) : FShell->Open(target)) return true;
    // Links are tested first, since the two messages after this speak of a folder and of PDF
    // files.
    if (platform::IsShellLink(target))
        SetStatus(u"Kein Programm zum Öffnen von „"_s + path + u"“ gefunden."_s, false);
    else if (select)
        SetStatus(u"Kein Dateimanager zum Anzeigen des Ordners gefunden."_s, false);
    else
        SetStatus(NoPdfProgramMessage, false);
    return false;
}

void TFrmMain::btnPdfClick() {
    // The file may have been moved or deleted since it was written; the click then does nothing.
    if (QFileInfo(FLastPdf).isFile()) ShellOpen(FLastPdf, false);
}

void TFrmMain::btnFolderClick() {
    if (QFileInfo(FLastPdf).isFile()) ShellOpen(FLastPdf, true);
}

void TFrmMain::LinkClick(TLinkLabel& label) {
    ShellOpen(label.Link, false);
}

namespace {
// Keeps only the URLs that name local paths, so a dragged web address gives an empty list. Null
// data gives an empty list too, so the callers need no check.
QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}
} // namespace

void TFrmMain::ShowDropHighlight(bool on) {
    // The frame is fitted to the window first and raised last, so that it lies above the scroll
    // area.
    frmDropHighlight->setGeometry(rect());
    frmDropHighlight->setVisible(on);
    if (on) frmDropHighlight->raise();
}

void TFrmMain::dragEnterEvent(QDragEnterEvent* event) {
    // While a run is busy, or without local files, the event goes to the base class and the drag
    // isn't accepted.
    if (FBusy || LocalFiles(event->mimeData()).isEmpty()) return QWidget::dragEnterEvent(event);
    // A copy is reported whatever the source proposed, so a file manager offering a move doesn't
    // treat its files as moved away.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    ShowDropHighlight(true);
}

void TFrmMain::dragMoveEvent(QDragMoveEvent* event) {
    // Checked again on each move, because a run may start or end while the drag is over the
    // window.
    if (FBusy || LocalFiles(event->mimeData()).isEmpty()) return QWidget::dragMoveEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TFrmMain::dragLeaveEvent(QDragLeaveEvent* event) {
    ShowDropHighlight(false);
    QWidget::dragLeaveEvent(event);
}

void TFrmMain::dropEvent(QDropEvent* event) {
    // A drop arrives instead of a leave event, so the highlight has to be hidden here as well.
    ShowDropHighlight(false);
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty()) return QWidget::dropEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Dropped files are written beside their sources without a question for the target.
    ProcessFiles(files, false);
}

void TFrmMain::keyPressEvent(QKeyEvent* event) {
    // Outside a dialog Qt has no default button and a push button takes only the space bar:
    // Enter presses the focused button, else "GAEB-Datei öffnen …".
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Null when the focus is on something other than a push button, or nowhere; btnOpen is
        // then used.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* button = focused && focused->isEnabled() ? focused : btnOpen;
        if (button->isEnabled()) {
            // btnRecent has a menu and no click handler, so Enter must open the menu.
            if (button->menu())
                button->showMenu();
            else
                button->click();
        }
        // Enter ends here even if the button was disabled and doesn't reach the base class.
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace varnet
