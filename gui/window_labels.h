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

// A one-line label that cuts a long text off with an ellipsis; text() keeps the whole text.
class TElideLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace varnet
