#pragma once
// Varnet's main window: pick, drop or pass a GAEB file, see its summary, get the PDF.

#include <QColor>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace varnet {

class TConverter;
class TDesktopShell;
class TElideLabel;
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

class TFrmMain : public QWidget {
  public:
    // args: the program's arguments without the program name. The converter, dialogs and
    // shell are borrowed and must outlive the window.
    TFrmMain(QStringList args, TConverter& converter, TWindowDialogs& dialogs, TDesktopShell& shell,
             QWidget* parent = nullptr);

    QLabel* imgLogo = nullptr;
    QLabel* lblStatus = nullptr;
    TElideLabel* lblFile = nullptr;
    QLabel* lblInfo = nullptr;
    QCheckBox* chkFormular = nullptr;
    QCheckBox* chkOpenAfter = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnPdf = nullptr;
    QPushButton* btnFolder = nullptr;
    QTimer* tmrStart = nullptr;
    QString FLastPdf;
    QString FLastDir;

    void ChooseFile();
    void ProcessFile(const QString& fileName, bool askTarget);
    void SetStatus(const QString& text, bool ok);
    void ShowError(const QString& text);
    void ShellOpen(const QString& path, bool select);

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
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildControls();
    QLabel* AddLabel(QWidget* parent, int x, int y, const QString& text, int size, bool bold,
                     const QColor& color);
    QWidget* AddBand(Qt::Edge align, int height, const QColor& color);
    QPushButton* AddButton(int x, int y, int w, int h, const QString& text,
                           void (TFrmMain::*onClick)());
    void LoadLogo();
    void CenterOnScreen();

    QStringList FArgs;
    TConverter* FConverter;   // borrowed, see the constructor
    TWindowDialogs* FDialogs; // borrowed
    TDesktopShell* FShell;    // borrowed
    int FDockedTop = 0;       // bands docked so far at the top and bottom edges
    int FDockedBottom = 0;
    bool FBusy = false; // a conversion runs; status updates let events in meanwhile
};

} // namespace varnet
