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

void TElideLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    painter.setPen(palette().color(QPalette::WindowText));
    // No mnemonic flag: an "&" in a file name is drawn as it is.
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}

} // namespace varnet
