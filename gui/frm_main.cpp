#include "gui/frm_main.h"

#include "gui/bill_summary.h"
#include "gui/converter.h"
#include "gui/desktop_shell.h"
#include "gui/file_names.h"
#include "gui/maker.h"
#include "gui/window_dialogs.h"
#include "gui/window_labels.h"
#include "platform/file_io.h"
#include "varnet_version.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace varnet {

namespace {
constexpr int ClientWidth = 680;
constexpr int ClientHeight = 520;
constexpr int HeaderHeight = 128;
const QString UnknownError = QStringLiteral("Unbekannter Fehler.");

QString Q(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

// Exception messages are UTF-8.
QString MessageOf(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

void SetTextColor(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    w->setPalette(pal);
}

// The summary and messages are built with CR LF; Qt breaks lines at LF alone.
QString ForDisplay(QString text) {
    return text.replace(u"\r\n"_s, u"\n"_s);
}
} // namespace

TFrmMain::TFrmMain(QStringList args, TConverter& converter, TWindowDialogs& dialogs,
                   TDesktopShell& shell, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      FArgs(std::move(args)), FConverter(&converter), FDialogs(&dialogs), FShell(&shell) {
    setWindowTitle(u"Varnet – GAEB nach PDF  ·  Brisoll"_s);
    setFixedSize(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors::WindowGrey);
    setPalette(pal);
    // Coordinates are logical pixels, so font sizes are pixel sizes too.
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setAcceptDrops(true);

    BuildControls();
    CenterOnScreen();

    tmrStart = new QTimer(this);
    tmrStart->setInterval(StartDelayMs);
    connect(tmrStart, &QTimer::timeout, this, &TFrmMain::tmrStartTimer);
    tmrStart->start();
}

void TFrmMain::CenterOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(ClientWidth / 2, ClientHeight / 2));
    }
}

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

QWidget* TFrmMain::AddBand(Qt::Edge align, int height, const QColor& color) {
    auto* band = new QWidget(this);
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, color);
    band->setPalette(pal);
    if (align == Qt::BottomEdge) {
        FDockedBottom += height;
        band->setGeometry(0, ClientHeight - FDockedBottom, ClientWidth, height);
    } else {
        band->setGeometry(0, FDockedTop, ClientWidth, height);
        FDockedTop += height;
    }
    band->setAttribute(Qt::WA_TransparentForMouseEvents);
    return band;
}

QPushButton* TFrmMain::AddButton(int x, int y, int w, int h, const QString& text,
                                 void (TFrmMain::*onClick)()) {
    auto* button = new QPushButton(EscapeAmp(text), this);
    button->setGeometry(x, y, w, h);
    connect(button, &QPushButton::clicked, this, onClick);
    return button;
}

void TFrmMain::BuildControls() {
    QWidget* header = AddBand(Qt::TopEdge, HeaderHeight, colors::White);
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

    AddBand(Qt::TopEdge, 3, colors::AccentGreen);

    QWidget* footer = AddBand(Qt::BottomEdge, 28, colors::White);
    const QString credit = u"Varnet "_s + Q(ProgramVersionUtf16) + u"  ·  © "_s +
                           QString::number(QDate::currentDate().year()) + u" "_s + Q(maker::Name) +
                           u"  ·  "_s + Q(maker::Email) + u"  ·  "_s + Q(maker::Web);
    QLabel* footerText = AddLabel(footer, 0, 0, credit, 11, false, colors::TextGrey);
    footerText->setGeometry(0, 0, footer->width(), footer->height());
    footerText->setAlignment(Qt::AlignCenter);

    AddLabel(this, 24, 150, u"GAEB-Datei in PDF umwandeln"_s, 18, true, colors::Black);
    QLabel* hint =
        AddLabel(this, 24, 180,
                 u"Unterstützt GAEB 2000 (P81–P86) und GAEB DA XML (X81–X86). Wählen Sie "
                 u"eine Datei aus oder ziehen Sie sie in dieses Fenster."_s,
                 12, false, colors::TextGrey);
    hint->setGeometry(24, 180, 630, 36);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnOpen = AddButton(24, 226, 200, 34, u"GAEB-Datei öffnen …"_s, &TFrmMain::btnOpenClick);
    btnOpen->setDefault(true);

    chkFormular = new QCheckBox(
        EscapeAmp(u"Ausfüllbares PDF (EP eintragen, Summen rechnen automatisch)"_s), this);
    chkFormular->setGeometry(244, 222, 420, 20);
    chkFormular->setChecked(true);
    chkOpenAfter = new QCheckBox(EscapeAmp(u"PDF nach dem Erstellen öffnen"_s), this);
    chkOpenAfter->setGeometry(244, 244, 420, 20);
    chkOpenAfter->setChecked(true);

    AddLabel(this, 24, 284, u"Datei"_s, 12, true, colors::Black);
    lblFile = new TElideLabel(this);
    lblFile->setTextFormat(Qt::PlainText);
    lblFile->setText(u"–"_s);
    SetTextColor(lblFile, colors::Black);
    lblFile->setGeometry(100, 284, 556, 20);
    lblFile->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblFile->setAttribute(Qt::WA_TransparentForMouseEvents);

    AddLabel(this, 24, 308, u"Inhalt"_s, 12, true, colors::Black);
    lblInfo = AddLabel(this, 100, 308, u"–"_s, 12, false, colors::Black);
    lblInfo->setGeometry(100, 308, 556, 84);
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnPdf = AddButton(24, 402, 150, 30, u"PDF öffnen"_s, &TFrmMain::btnPdfClick);
    btnPdf->setEnabled(false);
    btnFolder = AddButton(184, 402, 150, 30, u"Ordner anzeigen"_s, &TFrmMain::btnFolderClick);
    btnFolder->setEnabled(false);

    lblStatus = AddLabel(this, 24, 446, u"Bereit."_s, 12, false, colors::TextGrey);
    lblStatus->setGeometry(24, 446, 632, 20);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TFrmMain::LoadLogo() {
    // A missing or broken resource leaves the header without a logo.
    QPixmap logo;
    if (!logo.load(u":/BRISOLLLOGO"_s, "PNG") || logo.isNull()) return;
    imgLogo->setPixmap(logo.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QString TFrmMain::EscapeAmp(const QString& text) {
    QString out = text;
    return out.replace(u'&', u"&&"_s);
}

void TFrmMain::tmrStartTimer() {
    tmrStart->stop();
    if (!FArgs.isEmpty() && QFileInfo(FArgs.front()).isFile())
        ProcessFile(FArgs.front(), false);
    else
        ChooseFile();
}

void TFrmMain::btnOpenClick() {
    ChooseFile();
}

void TFrmMain::ChooseFile() {
    if (FBusy) return;
    const QString filter =
        u"GAEB-Dateien (P8x, X8x, D8x, B8x, XML)|"_s + GaebFileFilter() + u"|Alle Dateien|*.*"_s;
    const std::optional<QString> chosen =
        FDialogs->OpenFile(this, u"GAEB-Datei auswählen"_s, filter, FLastDir);
    if (chosen)
        ProcessFile(*chosen, true);
    else
        SetStatus(
            u"Keine Datei ausgewählt. Über „GAEB-Datei öffnen …“ oder per Drag & Drop starten."_s,
            true);
}

void TFrmMain::ProcessFile(const QString& fileName, bool askTarget) {
    // Status updates let events in; a drop or click meanwhile must not start a second run.
    if (FBusy) return;
    FBusy = true;
    struct Idle {
        bool& busy;
        ~Idle() { busy = false; }
    } idle{FBusy};

    FLastDir = ExtractFilePath(fileName);
    lblFile->setText(fileName);
    lblFile->setToolTip(fileName);
    lblInfo->setText(u"–"_s);
    btnPdf->setEnabled(false);
    btnFolder->setEnabled(false);
    SetStatus(u"Lese "_s + ExtractFileName(fileName) + u" …"_s, true);

    std::unique_ptr<TGaebDoc> doc;
    try {
        doc = FConverter->Load(fileName.toStdU16String());
        if (!doc) throw std::runtime_error("Die Datei enthält kein Leistungsverzeichnis.");
    } catch (const std::exception& e) {
        const QString m = MessageOf(e);
        SetStatus(u"Fehler beim Lesen: "_s + m, false);
        ShowError(u"Die Datei konnte nicht gelesen werden:\r\n\r\n"_s + m);
        return;
    } catch (...) {
        SetStatus(u"Fehler beim Lesen: "_s + UnknownError, false);
        ShowError(u"Die Datei konnte nicht gelesen werden:\r\n\r\n"_s + UnknownError);
        return;
    }

    lblInfo->setText(ForDisplay(Q(BillSummary(*doc))));

    QString target = PdfTargetFor(fileName);
    if (askTarget) {
        const std::optional<QString> chosen = FDialogs->SaveFile(
            this, u"PDF speichern unter"_s, u"PDF-Dokument|*.pdf"_s, u"pdf"_s, target);
        if (!chosen) {
            SetStatus(u"Speichern abgebrochen."_s, false);
            return;
        }
        target = HasExtension(*chosen) ? *chosen : *chosen + u".pdf"_s;
    }

    SetStatus(u"Erzeuge PDF …"_s, true);
    try {
        FConverter->Export(*doc, target.toStdU16String(),
                           ExtractFileName(fileName).toStdU16String(), chkFormular->isChecked());
    } catch (const platform::FileCreateError&) {
        SetStatus(u"PDF konnte nicht geschrieben werden – ist die Datei noch in einem anderen "
                  u"Programm geöffnet?"_s,
                  false);
        ShowError(u"Die PDF-Datei konnte nicht geschrieben werden:\r\n"_s + target +
                  u"\r\n\r\nBitte schließen Sie die Datei im PDF-Programm und versuchen Sie es "
                  u"erneut."_s);
        return;
    } catch (const std::exception& e) {
        const QString m = MessageOf(e);
        SetStatus(u"Fehler bei der PDF-Erzeugung: "_s + m, false);
        ShowError(u"Fehler bei der PDF-Erzeugung:\r\n\r\n"_s + m);
        return;
    } catch (...) {
        SetStatus(u"Fehler bei der PDF-Erzeugung: "_s + UnknownError, false);
        ShowError(u"Fehler bei der PDF-Erzeugung:\r\n\r\n"_s + UnknownError);
        return;
    }
    doc.reset();

    FLastPdf = target;
    btnPdf->setEnabled(true);
    btnFolder->setEnabled(true);
    SetStatus(u"PDF erstellt: "_s + ExtractFileName(target) + u"  –  Ordner: "_s +
                  ExtractFileDir(target),
              true);
    if (chkOpenAfter->isChecked()) ShellOpen(target, false);
}

void TFrmMain::SetStatus(const QString& text, bool ok) {
    lblStatus->setText(text);
    SetTextColor(lblStatus, ok ? colors::AccentGreen : colors::ErrorRed);
    // Paint the new status before the next long step; user input waits until it is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmMain::ShowError(const QString& text) {
    FDialogs->ShowError(this, ForDisplay(text));
}

void TFrmMain::ShellOpen(const QString& path, bool select) {
    FShell->Open(path, select);
}

void TFrmMain::btnPdfClick() {
    if (QFileInfo(FLastPdf).isFile()) ShellOpen(FLastPdf, false);
}

void TFrmMain::btnFolderClick() {
    if (QFileInfo(FLastPdf).isFile()) ShellOpen(FLastPdf, true);
}

void TFrmMain::LinkClick(TLinkLabel& label) {
    ShellOpen(label.Link, false);
}

namespace {
bool HasLocalFiles(const QMimeData* data) {
    if (!data || !data->hasUrls()) return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return true;
    return false;
}
} // namespace

void TFrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!HasLocalFiles(event->mimeData())) return QWidget::dragEnterEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TFrmMain::dragMoveEvent(QDragMoveEvent* event) {
    if (!HasLocalFiles(event->mimeData())) return QWidget::dragMoveEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TFrmMain::dropEvent(QDropEvent* event) {
    if (!HasLocalFiles(event->mimeData())) return QWidget::dropEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            ProcessFile(url.toLocalFile(), false);
            break; // the other dropped files are ignored
        }
    }
}

void TFrmMain::keyPressEvent(QKeyEvent* event) {
    // Outside a dialog Qt has no default button; Enter presses "GAEB-Datei öffnen …" here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && btnOpen->isEnabled()) {
        btnOpen->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace varnet
