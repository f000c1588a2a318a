// The timetable grid: drag and drop of items, within one grid, between
// grids and from other widgets.
//
// An item drag is a platform drag (QDrag). Its data holds the format
// ScheduleGridItemMimeType: a JSON object with
//   "process"  the process id of the program the drag started in,
//   "session"  the number of the drag within that program,
//   "absCol", "absRow", "width", "height"  the item's place and span,
//   "dataType" the item's DataType, "caption" its Caption and
//   "text"     its text lines as one string.
// A grid of the same program finds the dragged item through the running
// drag of that number, never through anything the data says: data from
// another program, an old drag or a damaged payload names no item, and the
// drop reaches the host only through OnDragOver/OnDragDrop with the data.
#include "controls/SchedGrd2.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPointer>

const char* const TScheduleGrid2::ScheduleGridItemMimeType = "application/x-ondo-schedule-item";

namespace SchedGrd2Drag_ {

// The item drag that runs in this program; there is at most one, since the
// platform's drag loop does not return before it ends.
struct TGridDragSession
{
    qint64 Serial = 0;
    QPointer<TScheduleGrid2> Grid;
    TScheduleGrid2Item* Item = nullptr;
    // Where it was dropped, when a grid took it.
    QPointer<QObject> DropTarget;
    QPoint DropPoint;
};

TGridDragSession gDragSession;
qint64 gLastDragSerial = 0;

QByteArray DragPayload(qint64 ASerial, const TScheduleGrid2Item* AItem)
{
    QJsonObject object;
    object.insert(QStringLiteral("process"), QCoreApplication::applicationPid());
    object.insert(QStringLiteral("session"), ASerial);
    object.insert(QStringLiteral("absCol"), AItem->AbsCol());
    object.insert(QStringLiteral("absRow"), AItem->AbsRow());
    object.insert(QStringLiteral("width"), AItem->Width());
    object.insert(QStringLiteral("height"), AItem->Height());
    object.insert(QStringLiteral("dataType"), AItem->DataType());
    object.insert(QStringLiteral("caption"), AItem->Caption());
    object.insert(QStringLiteral("text"), AItem->TextLines()->AsString());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The running drag the data belongs to, or nil.
const TGridDragSession* SessionOf(const QMimeData* AData)
{
    if (!AData || gDragSession.Serial == 0 || !AData->hasFormat(QLatin1String(TScheduleGrid2::ScheduleGridItemMimeType)))
        return nullptr;
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(AData->data(QLatin1String(TScheduleGrid2::ScheduleGridItemMimeType)), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return nullptr;
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("process")).toInteger(-1) != QCoreApplication::applicationPid()
        || object.value(QStringLiteral("session")).toInteger(-1) != gDragSession.Serial)
        return nullptr;
    return &gDragSession;
}

TScheduleGridDragSource DragSourceOf(const QMimeData* AData, QObject* AWidget)
{
    TScheduleGridDragSource source;
    source.MimeData = AData;
    source.Widget = AWidget;
    if (const TGridDragSession* session = SessionOf(AData)) {
        source.Grid = session->Grid.data();
        // The item only while its grid still holds it.
        if (source.Grid && session->Item && source.Grid->Items()->IndexOf(session->Item) >= 0)
            source.Item = session->Item;
    }
    return source;
}

} // namespace SchedGrd2Drag_

void TScheduleGrid2::DefaultStartDrag(TScheduleGrid2*, QMimeData&) {}

void TScheduleGrid2::DefaultEndDrag(TScheduleGrid2*, QObject*, int32_t, int32_t) {}

void TScheduleGrid2::DoStartDrag(QMimeData& DragData)
{
    if (OnStartDrag)
        OnStartDrag(this, DragData);
}

void TScheduleGrid2::DoEndDrag(QObject* Target, int32_t X, int32_t Y)
{
    if (OnEndDrag)
        OnEndDrag(this, Target, X, Y);
}

void TScheduleGrid2::DragOver(const TScheduleGridDragSource& Source, int32_t X, int32_t Y, TDragState State,
                              bool& Accept)
{
    if (OnDragOver) {
        Accept = true;
        OnDragOver(this, Source, X, Y, State, Accept);
    } else {
        int32_t c = 0, sc = 0, r = 0, sr = 0;
        Accept = Source.Item && OnItemDrop && HitCellXY(X, Y, c, sc, r, sr);
    }
    if (FDragFocus && State != TDragState::dsDragLeave)
        GotoXY(X, Y, TScheduleTrackFocus::tfItem);
}

void TScheduleGrid2::DragDrop(const TScheduleGridDragSource& Source, int32_t X, int32_t Y)
{
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

void TScheduleGrid2::ForgetDraggedItem()
{
    FStartFocusedData = nullptr;
    if (SchedGrd2Drag_::gDragSession.Grid == this)
        SchedGrd2Drag_::gDragSession.Item = nullptr;
}

void TScheduleGrid2::StartItemDrag()
{
    using namespace SchedGrd2Drag_;
    // The item whose data was focused when the button went down.
    TScheduleGrid2Item* item = FFocusedItem && FFocusedItem->Data() == FStartFocusedData
                                   ? FFocusedItem
                                   : FItems->FindData(FStartFocusedData);
    // The platform's drag loop takes the button release.
    const QPoint pressed(FStartSelectX, FStartSelectY);
    FDragSelection = FSelectFocus = false;
    FStartSelectX = FStartSelectY = -1;
    if (!item || FDraggingItem || gDragSession.Serial != 0)
        return;
    const qint64 serial = ++gLastDragSerial;
    auto* data = new QMimeData;
    data->setData(QLatin1String(ScheduleGridItemMimeType), DragPayload(serial, item));
    DoStartDrag(*data);
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(data);
    // The item's picture goes with the pointer, held where it was grabbed.
    QRect shown;
    GetCellRect(item->Col(), item->SubCol(), item->Row(), item->SubRow(), item->Width(), item->Height(), shown);
    shown = shown.intersected(rect());
    if (!shown.isEmpty()) {
        drag->setPixmap(grab(shown));
        const QPoint hot = shown.contains(pressed) ? pressed - shown.topLeft() : QPoint(shown.width() / 2, 0);
        drag->setHotSpot(hot);
    }
    gDragSession = TGridDragSession{serial, this, item, nullptr, QPoint()};
    FDraggingItem = true;
    QPointer<TScheduleGrid2> self(this);
    const auto hook = DragExecHook;
    const Qt::DropAction action =
        hook ? hook(drag.data()) : drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    const TGridDragSession ended = gDragSession;
    gDragSession = TGridDragSession();
    // The drag loop runs events; the grid may be gone by now.
    if (!self)
        return;
    FDraggingItem = false;
    QObject* target = nullptr;
    QPoint where;
    if (action != Qt::IgnoreAction) {
        target = ended.DropTarget ? ended.DropTarget.data() : (drag ? drag->target() : nullptr);
        if (ended.DropTarget)
            where = ended.DropPoint;
        else if (auto* widget = qobject_cast<QWidget*>(target))
            where = widget->mapFromGlobal(QCursor::pos());
    }
    if (drag)
        drag->deleteLater();
    DoEndDrag(target, where.x(), where.y());
}

void TScheduleGrid2::ShowDropTarget(int32_t ACol, int32_t ASubCol, int32_t ARow, int32_t ASubRow)
{
    if (ACol < 0) {
        if (FDropTargetShown) {
            FDropTargetShown = false;
            DrawFocus(FSavedFocusedCol, FSavedFocusedSubCol, FSavedFocusedRow, FSavedFocusedSubRow);
        }
        return;
    }
    if (!FDropTargetShown) {
        FDropTargetShown = true;
        FSavedFocusedCol = FFocusedCol;
        FSavedFocusedSubCol = FFocusedSubCol;
        FSavedFocusedRow = FFocusedRow;
        FSavedFocusedSubRow = FFocusedSubRow;
    }
    DrawFocus(ACol, ASubCol, ARow, ASubRow);
}

void TScheduleGrid2::HandleDragOver(QDragMoveEvent* AEvent, TDragState AState)
{
    const TScheduleGridDragSource source = SchedGrd2Drag_::DragSourceOf(AEvent->mimeData(), AEvent->source());
    const QPoint p = AEvent->position().toPoint();
    bool accept = false;
    DragOver(source, p.x(), p.y(), AState, accept);
    FDropAccepted = accept;
    int32_t c = 0, sc = 0, r = 0, sr = 0;
    // With DragFocus the focus itself shows where the drop goes.
    if (accept && !FDragFocus && HitCellXY(p.x(), p.y(), c, sc, r, sr))
        ShowDropTarget(c, sc, r, sr);
    else
        ShowDropTarget(-1, -1, -1, -1);
    if (accept) {
        AEvent->setDropAction(Qt::MoveAction);
        AEvent->accept();
    } else if (AState == TDragState::dsDragEnter) {
        // The enter is taken all the same: only the widget that took it
        // hears of the moves, and the host may take the drop a cell further.
        // The move that follows every enter shows the refusal.
        AEvent->setDropAction(Qt::IgnoreAction);
        AEvent->accept();
    } else {
        AEvent->ignore();
    }
}

void TScheduleGrid2::dragEnterEvent(QDragEnterEvent* AEvent)
{
    HandleDragOver(AEvent, TDragState::dsDragEnter);
}

void TScheduleGrid2::dragMoveEvent(QDragMoveEvent* AEvent)
{
    HandleDragOver(AEvent, TDragState::dsDragMove);
}

void TScheduleGrid2::dragLeaveEvent(QDragLeaveEvent* AEvent)
{
    FDropAccepted = false;
    ShowDropTarget(-1, -1, -1, -1);
    // The leave brings no data and no point; the host hears of it all the
    // same, as it may have marked something while the drag was over.
    if (OnDragOver) {
        const QPoint p = mapFromGlobal(QCursor::pos());
        bool accept = false;
        OnDragOver(this, TScheduleGridDragSource(), p.x(), p.y(), TDragState::dsDragLeave, accept);
    }
    AEvent->accept();
}

void TScheduleGrid2::dropEvent(QDropEvent* AEvent)
{
    ShowDropTarget(-1, -1, -1, -1);
    // Only a drop the last drag-over took; the platform sends no other, but
    // nothing here relies on that.
    if (!FDropAccepted) {
        AEvent->ignore();
        return;
    }
    FDropAccepted = false;
    const TScheduleGridDragSource source = SchedGrd2Drag_::DragSourceOf(AEvent->mimeData(), AEvent->source());
    const QPoint p = AEvent->position().toPoint();
    if (SchedGrd2Drag_::SessionOf(AEvent->mimeData())) {
        SchedGrd2Drag_::gDragSession.DropTarget = this;
        SchedGrd2Drag_::gDragSession.DropPoint = p;
    }
    AEvent->setDropAction(Qt::MoveAction);
    AEvent->accept();
    QPointer<TScheduleGrid2> self(this);
    QPointer<TScheduleGrid2> sourceGrid(source.Grid);
    DragDrop(source, p.x(), p.y());
    if (!self)
        return;
    int32_t c = 0, sc = 0, r = 0, sr = 0;
    // The host may have refilled or closed a grid in OnDragDrop.
    const bool itemAlive = source.Item && sourceGrid && sourceGrid->Items()->IndexOf(source.Item) >= 0;
    if (itemAlive && OnItemDrop && HitCellXY(p.x(), p.y(), c, sc, r, sr))
        OnItemDrop(this, source.Item, ConvertCol2Abs(c, sc), ConvertRow2Abs(r, sr));
}
