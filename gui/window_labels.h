#pragma once
// Two label kinds the window needs beyond Qt's plain label.

#include <QLabel>

#include <functional>

namespace varnet {

// A label that takes clicks, for the e-mail and web links of the header.
class TLinkLabel : public QLabel {
  public:
    using QLabel::QLabel;
    QString Link;
    std::function<void(TLinkLabel&)> OnClick;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A one-line label that shortens a long text with "…"; text() keeps the whole text, and the
// tooltip shows it whole when it does not fit.
class TElideLabel : public QLabel {
  public:
    using QLabel::QLabel;
    // Middle for paths, so that the file name at the end stays visible.
    Qt::TextElideMode ElideMode = Qt::ElideRight;
    // The text as drawn at the label's current width.
    QString ShownText() const;
    // The text and, when it does not fit, the whole of it as tooltip.
    void SetFullText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void UpdateToolTip();
};

} // namespace varnet
