#pragma once
// Varnet's main window: pick, drop or pass GAEB files, see a summary, get the PDFs.

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSettings;
class QTimer;

namespace varnet {

namespace platform {
class TDesktopShell;
}
class TConverter;
class TElideLabel;
class TGaebDoc;
class TLinkLabel;
class TWindowDialogs;

namespace colors {
inline const QColor WindowGrey = QColor::fromRgba(0xFFF7F7F7);
inline const QColor White = QColor::fromRgba(0xFFFFFFFF);
inline const QColor AccentGreen = QColor::fromRgba(0xFF529F35);
inline const QColor TextGrey = QColor::fromRgba(0xFF6B6B6B);
inline const QColor MakerGrey = QColor::fromRgba(0xFF8C8F8B);
inline const QColor Black = QColor::fromRgba(0xFF000000);
inline const QColor ErrorRed = QColor::fromRgba(0xFFFF0000);
} // namespace colors

inline constexpr int StartDelayMs = 300;
// The designed size of the window's content in logical pixels.
inline constexpr int ClientWidth = 680;
inline constexpr int ClientHeight = 520;
inline constexpr int RecentFileCount = 10;

// What the window remembers from one run to the next (nothing else is stored).
namespace settings_keys {
inline constexpr char LastFolder[] = "LetzterOrdner";
inline constexpr char Formular[] = "AusfuellbaresPdf";
inline constexpr char RecentFiles[] = "ZuletztGeoeffnet";
} // namespace settings_keys

class TFrmMain : public QWidget {
  public:
    // args: the program's arguments without the program name. The converter, dialogs, shell
    // and settings are borrowed and must outlive the window; without settings nothing is
    // remembered.
    TFrmMain(QStringList args, TConverter& converter, TWindowDialogs& dialogs,
             platform::TDesktopShell& shell, QSettings* settings = nullptr,
             QWidget* parent = nullptr);

    QLabel* imgLogo = nullptr;
    TElideLabel* lblStatus = nullptr;
    TElideLabel* lblFile = nullptr;
    QLabel* lblInfo = nullptr;
    QCheckBox* chkFormular = nullptr;
    QCheckBox* chkOpenAfter = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnPdf = nullptr;
    QPushButton* btnFolder = nullptr;
    QPushButton* btnRecent = nullptr;
    QMenu* mnuRecent = nullptr;
    QScrollArea* scrContent = nullptr; // holds the designed layout; scrolls on small screens
    QFrame* frmDropHighlight = nullptr;
    QTimer* tmrStart = nullptr;
    QString FLastPdf;
    QString FLastDir;
    QStringList FRecentFiles; // newest first

    void ChooseFile();
    // Converts the files one after another; the status counts them ("2 von 3: …").
    void ProcessFiles(const QStringList& fileNames, bool askTarget);
    // False when the file was not converted (failed or cancelled).
    bool ProcessFile(const QString& fileName, bool askTarget);
    void SetStatus(const QString& text, bool ok);
    void ShowError(const QString& text);
    // False when no program could be started; the status then says so.
    bool ShellOpen(const QString& path, bool select);
    // The designed size where the area has room for it, else as much as fits; the content
    // scrolls then.
    void FitInto(const QRect& availableArea);

    void tmrStartTimer();
    void btnOpenClick();
    void btnPdfClick();
    void btnFolderClick();
    void LinkClick(TLinkLabel& label);

    // Qt's buttons and check boxes take "&" as an accelerator mark; doubled, it shows as one.
    static QString EscapeAmp(const QString& text);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls(QWidget* content);
    QLabel* AddLabel(QWidget* parent, int x, int y, const QString& text, int size, bool bold,
                     const QColor& color);
    QWidget* AddBand(QWidget* content, Qt::Edge align, int height, const QColor& color);
    QPushButton* AddButton(QWidget* content, int x, int y, int w, int h, const QString& text,
                           const QString& mnemonic, void (TFrmMain::*onClick)());
    void AddShortcuts();
    void LoadLogo();
    void CenterOnScreen();
    void LoadSettings();
    void RememberFile(const QString& fileName);
    void FillRecentMenu();
    void ShowDropHighlight(bool on);
    // Writes the PDF; on a folder that refuses it, offers another place until the user
    // cancels or it is written. Returns the target written, or nothing.
    std::optional<QString> Export(const TGaebDoc& doc, QString target, const QString& fileName);
    void Fail(const QString& status, const QString& message);
    // A filled form made into a bid beside it (the status line names both files).
    bool ProcessBid(const QString& fileName);
    // A bid file without texts: offers to print it with its tender. Nothing when the user
    // declines (it is converted as it stands), else whether the PDF was written.
    std::optional<bool> OfferTender(const QString& fileName, bool askTarget, bool hadPdf);
    // Asks for the PDF's place when askTarget; nothing when the user cancels.
    std::optional<QString> TargetFor(const QString& fileName, bool askTarget, bool hadPdf);
    // False when the target holds typed prices the user keeps.
    bool MayReplace(const QString& target);

    QStringList FArgs;
    TConverter* FConverter;          // borrowed, see the constructor
    TWindowDialogs* FDialogs;        // borrowed
    platform::TDesktopShell* FShell; // borrowed
    QSettings* FSettings;            // borrowed, may be null
    int FDockedTop = 0;              // bands docked so far at the top and bottom edges
    int FDockedBottom = 0;
    bool FBusy = false;               // a conversion runs; status updates let events in meanwhile
    QString FProgress;                // "2 von 3: " while several files are converted
    QStringList* FFailures = nullptr; // collects errors of several files instead of dialogs
};

} // namespace varnet
