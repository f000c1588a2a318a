#include "app/uMainStatusPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace uMainStatusPanel_ {
constexpr int ImageGap = 3;
} // namespace uMainStatusPanel_

TMainStatusPanel::TMainStatusPanel(QWidget* AParent) : QLabel(AParent) {}

void TMainStatusPanel::SetPanelText(const QString& AText)
{
    setText(AText);
    setToolTip(AText);
}

QString TMainStatusPanel::DisplayText() const
{
    const int room = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(room, 0));
}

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
    // The frame and whatever a style sheet draws behind the text; the text
    // itself is drawn here, cut to the panel's width.
    QFrame::paintEvent(AEvent);
    QPainter p(this);
    const QRect textRect = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, textRect, int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextSingleLine,
                          palette(), isEnabled(), DisplayText(), foregroundRole());
    if (FImage.isNull())
        return;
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
