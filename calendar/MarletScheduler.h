#pragma once
// The scheduler widget of the calendar time view: an event store, the
// layouts of the day, work-week, week, month, timeline and year views (events that
// overlap stand side by side), hit tests, selection of events and of a time
// span, dragging to move and resize, in-place creation and keyboard
// navigation. Painting goes through the draw hooks (On…Draw): a hook that
// sets Done has painted its part; otherwise the widget paints it itself.
//
// Times are day numbers (whole days since 30 December 1899, the time of day
// as the fraction), as everywhere in the plan.
#include "controls/VclColors.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class TPaintCanvas;
}

class QMimeData;
class TMarletObject;

enum class TSchedulerViewType { svDay, svWorkWeek, svWeek, svMonth, svTimeline, svYear };

// The period the timeline shows around its date.
enum class TSchedulerTimelineUnit { tuHour, tuDay, tuWeek, tuMonth, tuQuarter, tuYear };

// One event of the store. Data, SyncID and CC are the store's custom fields
// "Data", "SyncIDField" and "CC".
struct TSchedulerEvent
{
    double Start = 0;
    double Finish = 0;
    bool AllDayEvent = false;
    QString Caption;
    QString Location;
    QString Message;
    TColor LabelColor = 0xFFFFFF;
    TColor CC = clNone;
    QString SyncID;
    TMarletObject* Data = nullptr;
    const void* ResourceID = nullptr;
    // Occurrences left out (exceptions): an event whose start equals one of
    // them is not shown.
    std::vector<double> Exceptions;
    bool HasException(double AStart) const;
};

// Where an event stands in the current view.
struct TSchedulerEventViewInfo
{
    TSchedulerEvent* Event = nullptr;
    QRect Bounds;
    double Start = 0;   // of the shown piece (an event may span days)
    double Finish = 0;
};

enum class TSchedulerHitKind { hkNone, hkEvent, hkEventTop, hkEventBottom, hkCell, hkDayHeader, hkTimeRuler };

struct TSchedulerHitInfo
{
    TSchedulerHitKind Kind = TSchedulerHitKind::hkNone;
    TSchedulerEvent* Event = nullptr;
    double Time = 0;   // the start of the cell under the point
};

// Arguments of the draw hooks. The canvas paints on the widget (or the
// picture of PaintTo); Done = true means the hook painted.
struct TSchedulerContentCellDraw
{
    QRect Bounds;
    double Start = 0;
    double Finish = 0;
    bool Selected = false;
    TColor BorderColor = 0xC0C0C0;
    bool Done = false;
};

struct TSchedulerDayHeaderDraw
{
    QRect Bounds;
    double Date = 0;
    QString Text;
    bool Done = false;
};

// The scheduler's event image list: small symbols of 12 x 12 pixels, drawn
// here (no picture files), that event painting hands out by index:
//   0 recurring event (two arrows in a circle, blue)
//   1 block: the appointment belongs to a block (two chain links, dark blue)
//   2 reminder (a bell, yellow)
//   3 exception of a recurrence (a crossed arrow, grey)
//   4 fixed appointment (a pin, red)
//   5 private (a key, brown)
//   6 restricted weeks: not every week (a calendar sheet with gaps, green)
//   7 single appointment: it does not recur (a figure one, orange)
// Each symbol is a rounded badge in its colour with a white sign; a badge's
// left and right two columns are its colour from row 3 to row 8.
enum : int32_t { SchedulerEventImageSize = 12, SchedulerEventImageCount = 8 };
const std::vector<QImage>& SchedulerEventImages();
// The badge colour of image AIndex (0xRRGGBB).
uint32_t SchedulerEventImageColor(int32_t AIndex);

struct TSchedulerEventDraw
{
    const TSchedulerEventViewInfo* Info = nullptr;
    bool Selected = false;
    int32_t TimeAreaWidth = 0;   // the coloured strip on the left
    bool Done = false;
};

class TMarletScheduler : public QWidget
{
public:
    explicit TMarletScheduler(QWidget* AParent = nullptr);
    ~TMarletScheduler() override;

    // --- The store ---------------------------------------------------------
    TSchedulerEvent* AddEvent(std::unique_ptr<TSchedulerEvent> AnEvent);
    TSchedulerEvent* AddEvent();
    void DeleteEvent(TSchedulerEvent* AnEvent);
    void ClearEvents();
    int32_t EventCount() const { return int32_t(FEvents.size()); }
    TSchedulerEvent* Event(int32_t Index) const { return FEvents[size_t(Index)].get(); }
    // Bulk changes: the layout is made once at the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    // --- View --------------------------------------------------------------
    TSchedulerViewType ViewType() const { return FViewType; }
    void SetViewType(TSchedulerViewType AType);
    // Any day of the shown period.
    double Date() const { return FDate; }
    void SetDate(double ADate);
    // The first and the day after the last shown day.
    double FirstVisibleDay() const;
    double LastVisibleDayEnd() const;
    // Minutes per row of the time grid.
    int32_t TimeScale() const { return FTimeScale; }
    void SetTimeScale(int32_t AMinutes);
    // Work time (fractions of a day); the time grid shows only it when
    // WorkTimeOnly.
    double WorkStart() const { return FWorkStart; }
    double WorkFinish() const { return FWorkFinish; }
    void SetWorkTime(double AStart, double AFinish);
    bool WorkTimeOnly() const { return FWorkTimeOnly; }
    void SetWorkTimeOnly(bool Value);
    // Work days as ISO weekdays 1 (Monday) .. 7 (Sunday).
    void SetWorkDays(const QList<int>& ADays);
    const QList<int>& WorkDays() const { return FWorkDays; }
    // The week and the month view leave out Saturday and Sunday.
    bool HideWeekend() const { return FHideWeekend; }
    void SetHideWeekend(bool Value);
    // The week and month views give Saturday and Sunday one day's room
    // together: in the week's time grid each gets half a column's width, in
    // the month each half of the weekend cell's height (Saturday above).
    // A hidden weekend stays hidden.
    bool CompressWeekend() const { return FCompressWeekend; }
    void SetCompressWeekend(bool Value);
    // The timeline: the period it shows (an hour or a day show the date's
    // day) and whether it shows the work days only.
    TSchedulerTimelineUnit TimelineUnit() const { return FTimelineUnit; }
    void SetTimelineUnit(TSchedulerTimelineUnit Value);
    bool TimelineWorkDaysOnly() const { return FTimelineWorkDaysOnly; }
    void SetTimelineWorkDaysOnly(bool Value);
    // The year view: months per page (12, 6 or 3), from the first month of
    // the year, half-year or quarter of the date.
    int32_t YearMonths() const { return FYearMonths; }
    void SetYearMonths(int32_t Value);
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor AColor);

    // --- Layout and hit tests ----------------------------------------------
    const std::vector<TSchedulerEventViewInfo>& EventViewInfos() const;
    // The first shown piece of the event; empty when it is not shown.
    QRect EventBounds(const TSchedulerEvent* AnEvent) const;
    TSchedulerHitInfo HitTest(const QPoint& APoint) const;
    // The rectangle of the time cell that starts at ATime (time grid and
    // month cells); empty when not shown.
    QRect CellBounds(double ATime) const;
    int32_t HeaderHeight() const { return FHeaderHeight; }
    int32_t TimeRulerWidth() const;
    // Whether the day is a column of the current view (the work week, the
    // week and the month without their weekend and the timeline on work days
    // leave days out).
    bool ShowsDay(double ADay) const;

    // --- Selection ---------------------------------------------------------
    const QList<TSchedulerEvent*>& SelectedEvents() const { return FSelected; }
    void SelectEvent(TSchedulerEvent* AnEvent, bool AddToSelection = false);
    void ClearSelection();
    double SelectionStart() const { return FSelStart; }
    double SelectionFinish() const { return FSelFinish; }
    void SetSelection(double AStart, double AFinish);

    // --- Events ------------------------------------------------------------
    // Asked before a drag starts: false refuses moving (or resizing).
    std::function<bool(TSchedulerEvent* AnEvent, bool Resizing)> OnAllowDrag;
    // A drag ended with new times; the event already holds them.
    std::function<void(TSchedulerEvent* AnEvent)> OnEventModified;
    std::function<void()> OnSelectionChanged;
    std::function<void(TSchedulerEvent* AnEvent)> OnEventDblClick;
    // A double click (or Enter) on free cells: create an event there.
    std::function<void(double AStart, double AFinish)> OnCreateEvent;
    std::function<void(const QPoint& AGlobal)> OnContextPopup;
    // Data dragged in from another widget (a task of the task list): while
    // it is over a cell, that cell becomes the selection; OnDragAccept says
    // whether the data is taken at all, OnDropData gets it on the drop with
    // the selection in place. Drops are taken only while both are set.
    std::function<bool(const QMimeData* AData)> OnDragAccept;
    std::function<void(const QMimeData* AData)> OnDropData;
    std::function<void(platform::TPaintCanvas* Canvas, TSchedulerContentCellDraw& Args)> OnContentCellDraw;
    std::function<void(platform::TPaintCanvas* Canvas, TSchedulerDayHeaderDraw& Args)> OnDayHeaderDraw;
    std::function<void(platform::TPaintCanvas* Canvas, TSchedulerEventDraw& Args)> OnEventDraw;

    // Paints the whole widget into AnImage (sized to the widget).
    void PaintTo(QImage& AnImage);

    // The event image list (SchedulerEventImages unless set otherwise).
    const std::vector<QImage>* EventImages() const { return FEventImages; }
    void SetEventImages(const std::vector<QImage>* AValue) { FEventImages = AValue; }

protected:
    void paintEvent(QPaintEvent* AnEvent) override;
    void resizeEvent(QResizeEvent* AnEvent) override;
    void mousePressEvent(QMouseEvent* AnEvent) override;
    void mouseMoveEvent(QMouseEvent* AnEvent) override;
    void mouseReleaseEvent(QMouseEvent* AnEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AnEvent) override;
    void keyPressEvent(QKeyEvent* AnEvent) override;
    void contextMenuEvent(QContextMenuEvent* AnEvent) override;
    void dragEnterEvent(QDragEnterEvent* AnEvent) override;
    void dragMoveEvent(QDragMoveEvent* AnEvent) override;
    void dropEvent(QDropEvent* AnEvent) override;

private:
    const std::vector<QImage>* FEventImages = &SchedulerEventImages();
    struct TDayColumn
    {
        double Day = 0;
        QRect Header;
        QRect Content;
    };
    enum class TDragMode { dmNone, dmMove, dmResizeTop, dmResizeBottom, dmSelect };

    bool IsTimeGrid() const;
    // Whether the current view shares one day's room between Saturday and Sunday.
    bool WeekendCompressed() const;
    void Invalidate();
    void Layout() const;
    void LayoutTimeGrid() const;
    void LayoutMonth() const;
    void LayoutTimeline() const;
    void LayoutYear() const;
    // The shown events that touch [AFirst, ALast), by start.
    std::vector<TSchedulerEvent*> SortedEvents(double AFirst, double ALast) const;
    double RowsStart() const;
    double RowsFinish() const;
    int32_t RowCount() const;
    double TimeAt(const QPoint& APoint, bool Snap) const;
    double Step() const { return FTimeScale / 1440.0; }
    void Paint(platform::TPaintCanvas* Canvas);
    void PaintEventDefault(QPainter& APainter, const TSchedulerEventViewInfo& AnInfo, bool ASelected);
    void MoveSelection(int32_t ADays, int32_t ASteps, bool AExtend);
    void ApplySelection(double AStart, double AFinish);
    // Selects the cell under a dragged item; false off the cells.
    bool DragSelectCell(QDropEvent* AnEvent);

    std::vector<std::unique_ptr<TSchedulerEvent>> FEvents;
    QList<TSchedulerEvent*> FSelected;
    TSchedulerViewType FViewType = TSchedulerViewType::svWorkWeek;
    double FDate = 0;
    int32_t FTimeScale = 15;
    double FWorkStart = 8.0 / 24.0;
    double FWorkFinish = 17.0 / 24.0;
    bool FWorkTimeOnly = true;
    QList<int> FWorkDays{1, 2, 3, 4, 5, 6};
    bool FHideWeekend = false;
    bool FCompressWeekend = false;
    TSchedulerTimelineUnit FTimelineUnit = TSchedulerTimelineUnit::tuWeek;
    bool FTimelineWorkDaysOnly = false;
    int32_t FYearMonths = 12;
    TColor FBackgroundColor = 0xFFFFFF;
    int32_t FHeaderHeight = 22;
    int32_t FUpdateCount = 0;
    double FSelStart = 0;
    double FSelFinish = 0;

    mutable bool FLayoutValid = false;
    mutable std::vector<TDayColumn> FDays;
    mutable std::vector<TSchedulerEventViewInfo> FInfos;
    mutable int32_t FRowHeight = 16;
    mutable QRect FContent;

    TDragMode FDrag = TDragMode::dmNone;
    TSchedulerEvent* FDragEvent = nullptr;
    double FDragOrigin = 0;
    double FDragStart = 0;
    double FDragFinish = 0;
    double FSelAnchor = 0;
    double FSelCursor = 0;   // the cell the keyboard moves
    bool FDragMoved = false;
};
