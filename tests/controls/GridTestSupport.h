#pragma once
// What the grid's tests share: colours as pixels, cell centres, and a drag
// delivered to a widget the way the platform's drag loop delivers it.
#include "controls/SchedGrd2.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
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

} // namespace GridTestSupport
