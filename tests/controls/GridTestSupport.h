#pragma once
// What the grid's tests share: colours as pixels, cell centres, and a drag
// delivered to a widget the way the platform's drag loop delivers it.
#include "controls/SchedGrd2.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QMimeData>
#include <QWidget>

namespace GridTestSupport {

// A colour as the RGB of a pixel.
inline QRgb Rgb(TColor AColor)
{
    return ColorToQColor(AColor).rgb() & 0xFFFFFF;
}

inline QPoint CellCentre(const TScheduleGrid2& AGrid, int32_t ACol, int32_t ARow)
{
    QRect r;
    AGrid.GetCellRect(ACol, 0, ARow, 0, 1, 1, r);
    return r.center();
}

// Enter, then a move at the point and, when the move was taken, the drop;
// ADropAnyway drops also after a refused move (the platform never does).
// Returns the action the drop ended with, IgnoreAction when none.
inline Qt::DropAction DeliverDrop(QWidget& ATarget, const QPoint& APoint, const QMimeData* AData,
                                  bool ADropAnyway = false)
{
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(APoint, actions, AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&ATarget, &enter);
    QDragMoveEvent move(APoint, actions, AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&ATarget, &move);
    if (!move.isAccepted() && !ADropAnyway) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(&ATarget, &leave);
        return Qt::IgnoreAction;
    }
    QDropEvent drop(QPointF(APoint), actions, AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&ATarget, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Where two pictures differ outside ASkip: the first pixel and the box
// around all, for the failure message; empty when they are equal.
inline QString FirstDifference(const QImage& A, const QImage& B, const QRegion& ASkip = QRegion())
{
    if (A.size() != B.size())
        return QStringLiteral("size %1x%2 against %3x%4").arg(A.width()).arg(A.height()).arg(B.width()).arg(B.height());
    QRect box;
    QString first;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y) && !ASkip.contains(QPoint(x, y))) {
                if (first.isEmpty())
                    first = QStringLiteral("(%1, %2): %3 against %4")
                                .arg(x)
                                .arg(y)
                                .arg(A.pixel(x, y), 8, 16)
                                .arg(B.pixel(x, y), 8, 16);
                box = box.united(QRect(x, y, 1, 1));
            }
    if (first.isEmpty())
        return first;
    return first + QStringLiteral(" in %1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
}

} // namespace GridTestSupport
