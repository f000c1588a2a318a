#include "app/uMainStatusPanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace uMainStatusPanel_ {
constexpr int ImageGap = 3;
} // namespace uMainStatusPanel_

TMainStatusPanel::TMainStatusPanel(QWidget* AParent) : QLabel(AParent) {}

void TMainStatusPanel::SetImage(const QImage& AImage)
{
    FImage = AImage;
    // Room for the picture before the text; a panel without text centres it.
    const int left = FImage.isNull() || text().isEmpty() ? 0 : FImage.width() + 2 * uMainStatusPanel_::ImageGap;
    setContentsMargins(left, 0, 0, 0);
    update();
}

void TMainStatusPanel::SetPreferredWidth(int AWidth)
{
    FPreferredWidth = AWidth;
    updateGeometry();
}

QSize TMainStatusPanel::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    return FPreferredWidth > 0 ? QSize(FPreferredWidth, hint.height()) : hint;
}

QSize TMainStatusPanel::minimumSizeHint() const
{
    // The text may be cut; the minimum width is the panel's own.
    return QSize(minimumWidth(), QLabel::minimumSizeHint().height());
}

void TMainStatusPanel::paintEvent(QPaintEvent* AEvent)
{
    QLabel::paintEvent(AEvent);
    if (FImage.isNull())
        return;
    QPainter p(this);
    const int y = (height() - FImage.height()) / 2;
    const int x = text().isEmpty() ? (width() - FImage.width()) / 2 : uMainStatusPanel_::ImageGap;
    p.drawImage(QPoint(x, y), FImage);
}

void TMainStatusPanel::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QLabel::mouseReleaseEvent(AEvent);
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()) && OnClick)
        OnClick();
}
