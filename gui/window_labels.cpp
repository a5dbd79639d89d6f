#include "gui/window_labels.h"

#include <QMouseEvent>
#include <QPainter>

namespace varnet {

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick) {
        OnClick(*this);
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

QString TElideLabel::ShownText() const {
    // Qt's elision uses the one ellipsis character U+2026.
    return fontMetrics().elidedText(text(), ElideMode, contentsRect().width());
}

void TElideLabel::UpdateToolTip() {
    setToolTip(ShownText() == text() ? QString() : text());
}

void TElideLabel::SetFullText(const QString& text) {
    setText(text);
    UpdateToolTip();
}

void TElideLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

void TElideLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = ShownText();
    painter.setPen(palette().color(QPalette::WindowText));
    // No mnemonic flag: an "&" in a file name is drawn as it is.
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}

} // namespace varnet
