/*
 * Shows events as a day, work week, week, month, year or timeline view and lets the user select,
 * move, resize and create them. Times are days counted from 30 December 1899, with the time of day
 * as the fraction. Changes to events or view settings call Invalidate; the next paint or query
 * runs Layout, which refills FDays (the day columns or cells) and FInfos (the placed event
 * pieces). Paint, HitTest, TimeAt and CellBounds read these lists, so they call Layout first.
 * During a drag the new times stay in FDragStart and FDragFinish, and the event itself changes on
 * release. The host learns of changes through the On... callbacks.
 */
#include "calendar/MarletScheduler.h"

#include "controls/PaintCanvas.h"
#include "foundation/MarletDateTime.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDate>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace MarletScheduler_ {

// Times closer than this (a tenth of a second) are the same time.
constexpr double Eps = 1.0 / 864000.0;
constexpr int32_t RulerWidth = 50;
constexpr int32_t AllDayLaneHeight = 18;
constexpr int32_t MonthLineHeight = 16;
constexpr int32_t TimeAreaWidth = 5;
// Pixels at the top and bottom edge of an event piece that start a resize instead of a move.
constexpr int32_t ResizeZone = 4;
// The year view: the month names' column and the small event lines.
constexpr int32_t YearLabelWidth = 70;
constexpr int32_t YearLineHeight = 10;

// Adding Eps first puts a time a rounding error below midnight on the day it was meant for:
// 45000.9999999 gives 45001, not 45000.
double DayOf(double T) { return std::floor(T + Eps); }
// The last day an end time covers (an end at midnight ends the day before).
double LastDayOf(double AFinish) { return std::ceil(AFinish - Eps) - 1; }
// ISO weekday 1 (Monday) .. 7 (Sunday) of a day number.
int IsoWeekday(double ADay) { return int((int64_t(std::floor(ADay)) + 5) % 7) + 1; }
// Day 45000 has ISO weekday 3, so its Monday is 45000 - 2 = 44998.
double MondayOf(double ADay) { return std::floor(ADay) - (IsoWeekday(ADay) - 1); }
// Rounds to the nearest multiple of AStep, up or down: with half-hour steps 9:20 becomes 9:30 and
// 9:10 becomes 9:00.
double SnapTo(double T, double AStep) { return std::round(T / AStep) * AStep; }

QString WeekdayName(double ADay)
{
    static const char* const Names[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    return QString::fromLatin1(Names[IsoWeekday(ADay) - 1]);
}

QString DayText(double ADay)
{
    // Day 0 is 30 December 1899, the base used for each conversion between day numbers and QDate
    // here. Day 2 gives "Mo 01.01.".
    const QDate d = QDate(1899, 12, 30).addDays(int64_t(std::floor(ADay)));
    return QStringLiteral("%1 %2").arg(WeekdayName(ADay), d.toString(QStringLiteral("dd.MM.")));
}

// Puts pieces that overlap side by side: each gets a column of its cluster
// (a run of pieces that overlap one another transitively) and the cluster's
// column count.
struct TPiece
{
    // An index into the caller's list of infos, not a pointer: AssignColumns reorders the pieces
    // and the caller's vector may still grow while pieces are collected.
    size_t Info;
    double Start;
    double Finish;
    int Column = 0;
    int Columns = 1;
};

// Sweeps the pieces by start time and puts each into the first column that is free again. For
// 9-11, 9:30-10 and 10-12 the first takes column 0, the second column 1, and the third column 1
// again, as that one ended at 10; all three get Columns = 2. The vector is left in sorted order,
// so callers must find their data through Info.
void AssignColumns(std::vector<TPiece>& APieces)
{
    std::stable_sort(APieces.begin(), APieces.end(), [](const TPiece& A, const TPiece& B) {
        if (std::abs(A.Start - B.Start) > Eps)
            return A.Start < B.Start;
        // Of pieces that start together the longer one comes first and so takes the column further
        // left.
        return A.Finish > B.Finish;
    });
    size_t clusterBegin = 0;
    double clusterEnd = -1e300;
    std::vector<double> columnEnds;
    // The column count is known only when the cluster is complete, so it is written back to its
    // pieces here. It must run before clusterBegin moves on, since it covers the pieces from there
    // up to AEnd.
    auto closeCluster = [&](size_t AEnd) {
        for (size_t i = clusterBegin; i < AEnd; ++i)
            APieces[i].Columns = int(columnEnds.size());
        columnEnds.clear();
    };
    for (size_t i = 0; i < APieces.size(); ++i) {
        TPiece& p = APieces[i];
        // A piece that starts when or after the whole cluster has ended opens a new one. The test
        // on i keeps the very first piece from closing a cluster that has no pieces yet.
        if (p.Start >= clusterEnd - Eps && i > clusterBegin) {
            closeCluster(i);
            clusterBegin = i;
        }
        size_t column = 0;
        // A column whose last piece ends just when this one starts counts as free, so back-to-back
        // pieces share a column.
        while (column < columnEnds.size() && columnEnds[column] > p.Start + Eps)
            ++column;
        if (column == columnEnds.size())
            columnEnds.push_back(p.Finish);
        else
            columnEnds[column] = p.Finish;
        p.Column = int(column);
        clusterEnd = i == clusterBegin ? p.Finish : std::max(clusterEnd, p.Finish);
    }
    // The last cluster has no following piece to close it. With no pieces at all this does
    // nothing.
    closeCluster(APieces.size());
}

// Stacks day ranges into lanes: the first lane free over the whole range.
int LaneFor(std::vector<std::vector<std::pair<double, double>>>& ALanes, double AStart, double AFinish)
{
    for (size_t lane = 0; lane < ALanes.size(); ++lane) {
        bool free = true;
        for (const auto& r : ALanes[lane])
            if (r.first < AFinish - Eps && AStart < r.second - Eps) {
                free = false;
                break;
            }
        if (free) {
            ALanes[lane].emplace_back(AStart, AFinish);
            return int(lane);
        }
    }
    ALanes.push_back({{AStart, AFinish}});
    return int(ALanes.size() - 1);
}

} // namespace MarletScheduler_

// ---------------------------------------------------------------------------
// The event image list

namespace MarletScheduler_ {

// Badge colours as 0xRRGGBB, in the order of the cases in DrawEventSign. QColor ignores the alpha
// byte of a QRgb, so the badges come out opaque.
const uint32_t EventImageColors[SchedulerEventImageCount] = {0x2F6FD0, 0x1F3A7A, 0xD9A400, 0x808080,
                                                             0xC62828, 0x8D5524, 0x2E7D32, 0xEF6C00};

// The white sign of image AIndex, inside x and y from 2 to 10 (clipped there).
void DrawEventSign(QPainter& p, int32_t AIndex)
{
    const QPen pen(Qt::white, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (AIndex) {
    case 0:   // recurring: a circle of arrows
    case 3:   // exception: the same, crossed
        // Qt counts arc angles in sixteenths of a degree: from 60 degrees, 270 degrees
        // anticlockwise, which leaves a quarter open for the arrow head drawn next.
        p.drawArc(QRectF(3, 3, 6, 6), 60 * 16, 270 * 16);
        p.drawLine(QPointF(7.5, 1.8), QPointF(7.6, 3.8));
        p.drawLine(QPointF(7.6, 3.8), QPointF(5.6, 3.9));
        if (AIndex == 3)
            p.drawLine(QPointF(3, 9.5), QPointF(9, 2.5));
        break;
    case 1:   // block: two chain links
        p.setPen(QPen(Qt::white, 1));
        p.drawRoundedRect(QRectF(2.5, 4.5, 4, 3), 1, 1);
        p.drawRoundedRect(QRectF(5.5, 4.5, 4, 3), 1, 1);
        break;
    case 2: {   // reminder: a bell
        p.setBrush(Qt::white);
        const QPointF bell[] = {{6, 2.5}, {8.2, 4.5}, {8.5, 8}, {9.5, 9}, {2.5, 9}, {3.5, 8}, {3.8, 4.5}};
        p.drawPolygon(bell, 7);
        p.drawPoint(QPointF(6, 10));
        break;
    }
    case 4:   // fixed: a pin
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(6, 4.5), 2, 2);
        p.drawLine(QPointF(6, 6.5), QPointF(6, 10));
        break;
    case 5:   // private: a key
        p.drawEllipse(QPointF(4.3, 6), 1.7, 1.7);
        p.drawLine(QPointF(6, 6), QPointF(9.6, 6));
        p.drawLine(QPointF(8.5, 6), QPointF(8.5, 8));
        break;
    case 6:   // restricted weeks: a calendar sheet with gaps
        p.drawRect(QRectF(2.6, 2.6, 6.8, 6.8));
        p.drawLine(QPointF(2.6, 4.2), QPointF(9.4, 4.2));
        // Without a pen the two small squares keep their exact size; the outline would make them
        // run into the sheet's lines.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 5.5, 1.5, 1.5));
        p.drawRect(QRectF(6.5, 7.3, 1.5, 1.5));
        break;
    case 7:   // single: a figure one
        p.drawLine(QPointF(4.3, 4.3), QPointF(6.5, 2.5));
        p.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 9.5));
        p.drawLine(QPointF(4.5, 9.5), QPointF(8.5, 9.5));
        break;
    default:
        break;
    }
}

} // namespace MarletScheduler_

// An index outside the list gives 0 instead of reading past the table, so callers may pass the
// number of an image that does not exist.
uint32_t SchedulerEventImageColor(int32_t AIndex)
{
    return AIndex >= 0 && AIndex < SchedulerEventImageCount ? MarletScheduler_::EventImageColors[AIndex] : 0;
}

const std::vector<QImage>& SchedulerEventImages()
{
    // Painted once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. Drawing with QPainter needs no widget here, just the image.
    static const std::vector<QImage> images = [] {
        std::vector<QImage> list;
        for (int32_t i = 0; i < SchedulerEventImageCount; ++i) {
            QImage image(SchedulerEventImageSize, SchedulerEventImageSize, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            // The badge: the square with its corner pixels cut, no smoothing,
            // so that its edge columns are its colour exactly.
            const QColor colour(QRgb(MarletScheduler_::EventImageColors[i]));
            // One rectangle leaves out the outer columns, the other the outer rows; together they
            // cover the square except its four corner pixels, which stay transparent.
            p.fillRect(1, 0, SchedulerEventImageSize - 2, SchedulerEventImageSize, colour);
            p.fillRect(0, 1, SchedulerEventImageSize, SchedulerEventImageSize - 2, colour);
            // The sign stays inside, off the badge's edge columns.
            p.setClipRect(2, 2, SchedulerEventImageSize - 4, SchedulerEventImageSize - 4);
            p.setRenderHint(QPainter::Antialiasing);
            MarletScheduler_::DrawEventSign(p, i);
            // Painting ends before the image is copied into the list, so the copy is taken from
            // the finished picture.
            p.end();
            list.push_back(image);
        }
        return list;
    }();
    return images;
}

// Compares with a tolerance, as start times are computed doubles and may differ in the last
// digits. The layouts pass the event's own start, so an event whose start is among its exceptions
// is not shown.
bool TSchedulerEvent::HasException(double AStart) const
{
    return std::any_of(Exceptions.begin(), Exceptions.end(),
                       [AStart](double e) { return std::abs(e - AStart) < MarletScheduler_::Eps; });
}

// Begins with today as the date and the first row of the work time as the selection.
TMarletScheduler::TMarletScheduler(QWidget* AParent) : QWidget(AParent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Without tracking, Qt would send move events only while a button is held, and mouseMoveEvent
    // could not show the resize cursor over an event's edge.
    setMouseTracking(true);
    // Paint fills the whole widget itself, so Qt need not clear it beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Today by the program's clock, which may run from a set day.
    FDate = platform::Clock::Today();
    FSelStart = FDate + FWorkStart;
    FSelFinish = FSelStart + Step();
}

TMarletScheduler::~TMarletScheduler() = default;

// Takes over the event, which must not be null since the layouts dereference each entry. The
// returned pointer stays valid while further events are added, because the vector moves the
// unique_ptrs and not the events; it ends with DeleteEvent or ClearEvents.
TSchedulerEvent* TMarletScheduler::AddEvent(std::unique_ptr<TSchedulerEvent> AnEvent)
{
    FEvents.push_back(std::move(AnEvent));
    Invalidate();
    return FEvents.back().get();
}

TSchedulerEvent* TMarletScheduler::AddEvent() { return AddEvent(std::make_unique<TSchedulerEvent>()); }

// The raw pointers in the selection and in a running drag are dropped before the event is freed.
// OnSelectionChanged is not called here, unlike in ClearEvents.
void TMarletScheduler::DeleteEvent(TSchedulerEvent* AnEvent)
{
    FSelected.removeAll(AnEvent);
    if (FDragEvent == AnEvent) {
        FDragEvent = nullptr;
        FDrag = TDragMode::dmNone;
    }
    auto it = std::find_if(FEvents.begin(), FEvents.end(), [AnEvent](const auto& e) { return e.get() == AnEvent; });
    if (it != FEvents.end())
        FEvents.erase(it);
    Invalidate();
}

void TMarletScheduler::ClearEvents()
{
    // Remembered before clearing, so that the callback comes only if something was selected, and
    // only after the lists are empty.
    const bool hadSelection = !FSelected.isEmpty();
    FSelected.clear();
    FDragEvent = nullptr;
    FDrag = TDragMode::dmNone;
    FEvents.clear();
    Invalidate();
    if (hadSelection && OnSelectionChanged)
        OnSelectionChanged();
}

void TMarletScheduler::BeginUpdate() { ++FUpdateCount; }

// Calls may be nested; only the outermost EndUpdate lays out and paints again. A call without a
// matching BeginUpdate does nothing, so the count cannot fall below zero.
void TMarletScheduler::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Invalidate();
}

void TMarletScheduler::SetViewType(TSchedulerViewType AType)
{
    FViewType = AType;
    Invalidate();
}

void TMarletScheduler::SetDate(double ADate)
{
    // Only the whole day is kept. It need not be the first day shown: FirstVisibleDay finds the
    // week, month or other period around it.
    FDate = std::floor(ADate);
    Invalidate();
}

// Derives the first day of the shown period from FDate and the view settings. The result can be a
// day that ShowsDay leaves out, so code that walks the range must still ask for each day.
double TMarletScheduler::FirstVisibleDay() const
{
    using namespace MarletScheduler_;
    switch (FViewType) {
    case TSchedulerViewType::svDay:
        return FDate;
    case TSchedulerViewType::svWorkWeek: {
        const double monday = MondayOf(FDate);
        // Work days are ISO numbers 1 to 7 while d counts from Monday as 0, hence d + 1. With
        // Tuesday to Saturday as work days the view starts on Monday + 1.
        for (int d = 0; d < 7; ++d)
            if (FWorkDays.contains(d + 1))
                return monday + d;
        return monday;
    }
    case TSchedulerViewType::svWeek:
        return MondayOf(FDate);
    case TSchedulerViewType::svTimeline: {
        const QDate d = QDate(1899, 12, 30).addDays(int64_t(FDate));
        auto dayOf = [](const QDate& ADate) { return double(QDate(1899, 12, 30).daysTo(ADate)); };
        switch (FTimelineUnit) {
        case TSchedulerTimelineUnit::tuHour:
        case TSchedulerTimelineUnit::tuDay: return FDate;
        case TSchedulerTimelineUnit::tuWeek: return MondayOf(FDate);
        case TSchedulerTimelineUnit::tuMonth: return dayOf(QDate(d.year(), d.month(), 1));
        // Integer division finds the quarter's first month: August gives (8 - 1) / 3 * 3 + 1 = 7.
        case TSchedulerTimelineUnit::tuQuarter: return dayOf(QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1));
        case TSchedulerTimelineUnit::tuYear: return dayOf(QDate(d.year(), 1, 1));
        }
        return MondayOf(FDate);
    }
    case TSchedulerViewType::svMonth: {
        const QDate d = QDate(1899, 12, 30).addDays(int64_t(FDate));
        // The month grid starts on the Monday on or before the 1st, so it usually opens with some
        // days of the month before.
        return MondayOf(double(QDate(1899, 12, 30).daysTo(QDate(d.year(), d.month(), 1))));
    }
    case TSchedulerViewType::svYear: {
        const QDate d = QDate(1899, 12, 30).addDays(int64_t(FDate));
        // The year is cut into blocks of FYearMonths months. With 6, August gives 7 / 6 * 6 + 1 =
        // 7, so July to December is shown; with 12 the result is January.
        const int first = (d.month() - 1) / FYearMonths * FYearMonths + 1;
        return double(QDate(1899, 12, 30).daysTo(QDate(d.year(), first, 1)));
    }
    }
    return FDate;
}

// The end is exclusive, midnight after the last day, so a range test reads first <= t < end. It
// must stay in step with FirstVisibleDay, as the layouts take their range from the pair.
double TMarletScheduler::LastVisibleDayEnd() const
{
    using namespace MarletScheduler_;
    switch (FViewType) {
    case TSchedulerViewType::svDay:
        return FDate + 1;
    case TSchedulerViewType::svWorkWeek: {
        const double monday = MondayOf(FDate);
        // Searches back from Sunday. With Monday to Friday the last hit is d = 4, which gives
        // Monday + 5, the start of Saturday.
        for (int d = 6; d >= 0; --d)
            if (FWorkDays.contains(d + 1))
                return monday + d + 1;
        return monday + 7;
    }
    case TSchedulerViewType::svWeek:
        return MondayOf(FDate) + 7;
    case TSchedulerViewType::svTimeline: {
        const double first = FirstVisibleDay();
        const QDate d = QDate(1899, 12, 30).addDays(int64_t(first));
        auto dayOf = [](const QDate& ADate) { return double(QDate(1899, 12, 30).daysTo(ADate)); };
        switch (FTimelineUnit) {
        case TSchedulerTimelineUnit::tuHour:
        case TSchedulerTimelineUnit::tuDay: return first + 1;
        case TSchedulerTimelineUnit::tuWeek: return first + 7;
        // The first visible day is the 1st of a month here, so adding months lands on the 1st
        // again and the difference is the period's exact length, whatever the months' lengths.
        case TSchedulerTimelineUnit::tuMonth: return dayOf(d.addMonths(1));
        case TSchedulerTimelineUnit::tuQuarter: return dayOf(d.addMonths(3));
        case TSchedulerTimelineUnit::tuYear: return dayOf(d.addYears(1));
        }
        return first + 7;
    }
    case TSchedulerViewType::svMonth:
        // Six whole weeks, however many the month needs, so the grid keeps its shape from month to
        // month.
        return FirstVisibleDay() + 42;
    case TSchedulerViewType::svYear: {
        const QDate d = QDate(1899, 12, 30).addDays(int64_t(FirstVisibleDay()));
        return double(QDate(1899, 12, 30).daysTo(d.addMonths(FYearMonths)));
    }
    }
    return FDate + 1;
}

void TMarletScheduler::SetTimeScale(int32_t AMinutes)
{
    // Minutes per row, held between 5 and 60; RowsStart and RowsFinish divide by it.
    FTimeScale = std::clamp(AMinutes, 5, 60);
    Invalidate();
}

// Takes times of day as fractions: 8:00 is 8/24. A day part in AStart is dropped, while an AFinish
// of 1 or more means the end of the day.
void TMarletScheduler::SetWorkTime(double AStart, double AFinish)
{
    FWorkStart = std::clamp(AStart - std::floor(AStart), 0.0, 1.0);
    FWorkFinish = AFinish >= 1.0 ? 1.0 : std::clamp(AFinish - std::floor(AFinish), 0.0, 1.0);
    // A finish at or before the start, such as 18:00 to 6:00, becomes the end of the day. The
    // start has to lie before the finish because LayoutTimeline divides by the length of the shown
    // hours.
    if (FWorkFinish <= FWorkStart)
        FWorkFinish = 1.0;
    Invalidate();
}

void TMarletScheduler::SetWorkTimeOnly(bool Value)
{
    FWorkTimeOnly = Value;
    Invalidate();
}

void TMarletScheduler::SetWorkDays(const QList<int>& ADays)
{
    // An empty list falls back to Monday to Friday; otherwise the work week view would have no day
    // to show.
    FWorkDays = ADays.isEmpty() ? QList<int>{1, 2, 3, 4, 5} : ADays;
    Invalidate();
}

void TMarletScheduler::SetHideWeekend(bool Value)
{
    FHideWeekend = Value;
    Invalidate();
}

void TMarletScheduler::SetCompressWeekend(bool Value)
{
    FCompressWeekend = Value;
    Invalidate();
}

// Hiding the weekend wins over compressing it, and views other than month and week ignore the
// setting.
bool TMarletScheduler::WeekendCompressed() const
{
    return FCompressWeekend && !FHideWeekend &&
           (FViewType == TSchedulerViewType::svMonth || FViewType == TSchedulerViewType::svWeek);
}

void TMarletScheduler::SetTimelineUnit(TSchedulerTimelineUnit Value)
{
    FTimelineUnit = Value;
    Invalidate();
}

void TMarletScheduler::SetTimelineWorkDaysOnly(bool Value)
{
    FTimelineWorkDaysOnly = Value;
    Invalidate();
}

void TMarletScheduler::SetYearMonths(int32_t Value)
{
    // Anything but 3 or 6 becomes 12. All three divide a year evenly, which the block calculation
    // in FirstVisibleDay relies on.
    FYearMonths = Value == 3 || Value == 6 ? Value : 12;
    Invalidate();
}

bool TMarletScheduler::ShowsDay(double ADay) const
{
    const int weekday = MarletScheduler_::IsoWeekday(ADay);
    switch (FViewType) {
    case TSchedulerViewType::svWorkWeek: return FWorkDays.contains(weekday);
    case TSchedulerViewType::svWeek:
    // The hidden weekend is Saturday and Sunday whatever the work days are; the work week and the
    // timeline go by FWorkDays instead.
    case TSchedulerViewType::svMonth: return !FHideWeekend || weekday < 6;
    case TSchedulerViewType::svTimeline: return !FTimelineWorkDaysOnly || FWorkDays.contains(weekday);
    default: return true;
    }
}

void TMarletScheduler::SetBackgroundColor(TColor AColor)
{
    FBackgroundColor = AColor;
    // The colour does not affect positions, so a repaint is enough and the layout stays.
    update();
}

bool TMarletScheduler::IsTimeGrid() const
{
    return FViewType == TSchedulerViewType::svDay || FViewType == TSchedulerViewType::svWorkWeek ||
           FViewType == TSchedulerViewType::svWeek;
}

// Marks the layout as stale and asks for a repaint; the work itself waits for the next call of
// Layout. Between BeginUpdate and EndUpdate it does nothing, and EndUpdate makes up for it.
void TMarletScheduler::Invalidate()
{
    if (FUpdateCount > 0)
        return;
    FLayoutValid = false;
    update();
}

// The shown hours start on a whole row: work from 8:10 with 30-minute rows gives 490 / 30 = 16.33,
// so row 16, which is 8:00. The small addition keeps an exact boundary from falling to the row
// before through rounding.
double TMarletScheduler::RowsStart() const
{
    return FWorkTimeOnly ? std::floor(FWorkStart * 1440.0 / FTimeScale + MarletScheduler_::Eps) * Step() : 0.0;
}

// Counterpart of RowsStart, rounded up to a whole row: 17:10 with 30-minute rows gives 34.33, so
// 35 rows or 17:30. It does not pass midnight, even if the row length does not divide the day.
double TMarletScheduler::RowsFinish() const
{
    return FWorkTimeOnly ? std::min(1.0, std::ceil(FWorkFinish * 1440.0 / FTimeScale - 1e-6) * Step()) : 1.0;
}

int32_t TMarletScheduler::RowCount() const
{
    // Rounded, as the quotient of fractions may be 18.9999 instead of 19, and at least 1 because
    // LayoutTimeGrid divides the height by it.
    return std::max(1, int32_t(std::lround((RowsFinish() - RowsStart()) / Step())));
}

int32_t TMarletScheduler::TimeRulerWidth() const { return IsTimeGrid() ? MarletScheduler_::RulerWidth : 0; }

// The list is refilled whenever the layout is renewed, so do not keep the reference or pointers
// into it across changes.
const std::vector<TSchedulerEventViewInfo>& TMarletScheduler::EventViewInfos() const
{
    Layout();
    return FInfos;
}

// An event can have several pieces, one per day in the month and year views; this gives the first.
// An event that is not laid out gives an empty rectangle.
QRect TMarletScheduler::EventBounds(const TSchedulerEvent* AnEvent) const
{
    for (const auto& info : EventViewInfos())
        if (info.Event == AnEvent)
            return info.Bounds;
    return {};
}

// Renews FDays and FInfos if they are stale, otherwise returns at once, so callers may use it
// freely. Both lists are emptied first because the layouts of the single views only append.
void TMarletScheduler::Layout() const
{
    if (FLayoutValid)
        return;
    FLayoutValid = true;
    FDays.clear();
    FInfos.clear();
    if (IsTimeGrid())
        LayoutTimeGrid();
    else if (FViewType == TSchedulerViewType::svMonth)
        LayoutMonth();
    else if (FViewType == TSchedulerViewType::svYear)
        LayoutYear();
    else
        LayoutTimeline();
}

// Works in an order that later steps depend on: the shown days fix the columns, the all-day lanes
// fix where the grid begins, and only then can the row height and the timed events be placed.
void TMarletScheduler::LayoutTimeGrid() const
{
    using namespace MarletScheduler_;
    const double first = FirstVisibleDay();
    const double last = LastVisibleDayEnd();
    std::vector<double> days;
    for (double d = first; d < last - Eps; d += 1)
        if (ShowsDay(d))
            days.push_back(d);
    // The columns' left edges and widths: a compressed weekend day gets half
    // a day's width (Sunday the rest of it).
    const bool compress = WeekendCompressed();
    int halves = 0;
    // Widths are counted in half days: a normal day is 2, a compressed weekend day 1. For a full
    // week with 600 pixels of room that makes 12 halves, so 600 * 2 / 12 = 100 per day and 50 each
    // for Saturday and Sunday.
    for (double d : days)
        halves += compress && IsoWeekday(d) >= 6 ? 1 : 2;
    const int dayWidth = std::max(1, (width() - RulerWidth) * 2 / std::max(2, halves));
    std::vector<int> lefts;
    std::vector<int> widths;
    int x = RulerWidth;
    for (double d : days) {
        const int weekday = IsoWeekday(d);
        // Sunday takes what Saturday leaves, so an odd width of 101 splits into 50 and 51 and no
        // pixel is lost.
        const int w = !compress || weekday < 6 ? dayWidth : weekday == 6 ? dayWidth / 2 : dayWidth - dayWidth / 2;
        lefts.push_back(x);
        widths.push_back(w);
        x += w;
    }

    // All-day events and events that span days go into lanes above the grid.
    std::vector<std::vector<std::pair<double, double>>> lanes;
    std::vector<std::pair<TSchedulerEvent*, int>> allDay;
    for (const auto& e : FEvents) {
        if (e->HasException(e->Start))
            continue;
        // An event that ends exactly at midnight covers no second day and therefore stays in the
        // grid.
        const bool long_ = e->AllDayEvent || LastDayOf(e->Finish) > DayOf(e->Start);
        if (!long_ || e->Finish <= first + Eps || e->Start >= last - Eps)
            continue;
        // Lanes are booked in whole days, cut to the visible range and at least one day long.
        // Tuesday 10:00 to Thursday 12:00 takes Tuesday up to the start of Friday.
        const double s = std::max(DayOf(e->Start), first);
        const double f = std::min(std::max(LastDayOf(e->Finish) + 1, s + 1), last);
        allDay.emplace_back(e.get(), LaneFor(lanes, s, f));
    }
    // Each lane adds its height, plus 2 pixels of space if there are any: two lanes give 38. The
    // grid moves down by this much.
    const int allDayHeight = int(lanes.size()) * AllDayLaneHeight + (lanes.empty() ? 0 : 2);
    const int top = FHeaderHeight + allDayHeight;
    const int rows = RowCount();
    // Rows do not get thinner than 6 pixels, so in a low widget the grid can reach below the
    // bottom edge.
    FRowHeight = std::max(6, (height() - top) / rows);
    FContent = QRect(RulerWidth, top, x - RulerWidth, FRowHeight * rows);

    auto dayIndex = [&](double ADay) {
        const auto it = std::find_if(days.begin(), days.end(), [ADay](double d) { return std::abs(d - ADay) < Eps; });
        return it == days.end() ? -1 : int(it - days.begin());
    };
    for (int i = 0; i < int(days.size()); ++i) {
        TDayColumn c;
        c.Day = days[size_t(i)];
        c.Header = QRect(lefts[size_t(i)], 0, widths[size_t(i)], FHeaderHeight);
        c.Content = QRect(lefts[size_t(i)], top, widths[size_t(i)], FRowHeight * rows);
        FDays.push_back(c);
    }
    for (const auto& [event, lane] : allDay) {
        // The span's first and last shown day.
        int from = -1;
        int to = -1;
        for (int i = 0; i < int(days.size()); ++i) {
            const double d = days[size_t(i)];
            // Tests which shown columns the event touches. Days that are left out have no column,
            // so a bar runs straight across them, and an event that lies only on such days finds
            // none and is skipped below.
            if (d + 1 > event->Start + Eps && d < std::max(event->Finish, DayOf(event->Start) + 1) - Eps) {
                if (from < 0)
                    from = i;
                to = i;
            }
        }
        if (from < 0)
            continue;
        TSchedulerEventViewInfo info;
        info.Event = event;
        info.Start = event->Start;
        info.Finish = event->Finish;
        info.Bounds = QRect(lefts[size_t(from)] + 1, FHeaderHeight + 1 + lane * AllDayLaneHeight,
                            lefts[size_t(to)] + widths[size_t(to)] - lefts[size_t(from)] - 2, AllDayLaneHeight - 2);
        FInfos.push_back(info);
    }

    const double rowsStart = RowsStart();
    const double rowsFinish = RowsFinish();
    std::vector<std::vector<TPiece>> perDay(days.size());
    std::vector<TSchedulerEventViewInfo> timed;
    for (const auto& e : FEvents) {
        // The rest of the events: those within one day. The ones in the lanes are left out here so
        // that no event appears twice.
        if (e->AllDayEvent || e->HasException(e->Start) || LastDayOf(e->Finish) > DayOf(e->Start))
            continue;
        const int i = dayIndex(DayOf(e->Start));
        if (i < 0)
            continue;
        const double day = days[size_t(i)];
        const double s = std::max(e->Start, day + rowsStart);
        // A very short event is drawn at least a third of a row high so that it can be seen and
        // clicked. The info's times are the drawn ones; HitTest compares them with the event's own
        // to tell whether an edge is the real start or end.
        const double f = std::min(std::max(e->Finish, e->Start + Step() / 3), day + rowsFinish);
        if (f <= s + Eps)
            continue;   // outside the shown hours
        TSchedulerEventViewInfo info;
        info.Event = e.get();
        info.Start = s;
        info.Finish = f;
        perDay[size_t(i)].push_back({timed.size(), s, f});
        timed.push_back(info);
    }
    for (size_t i = 0; i < perDay.size(); ++i) {
        AssignColumns(perDay[i]);
        const QRect& col = FDays[i].Content;
        const double day = FDays[i].Day;
        for (const TPiece& p : perDay[i]) {
            const int y1 = top + int(std::lround((p.Start - day - rowsStart) / Step() * FRowHeight));
            const int y2 = top + int(std::lround((p.Finish - day - rowsStart) / Step() * FRowHeight));
            const int usable = col.width() - 6;   // room on the right to click the free cells
            // Both edges come from the same formula, so neighbouring columns meet without gaps.
            // With 100 usable pixels and 3 columns the edges lie at 0, 33, 66 and 100.
            const int x1 = col.left() + 1 + usable * p.Column / p.Columns;
            const int x2 = col.left() + 1 + usable * (p.Column + 1) / p.Columns;
            // QRect's corner points are inclusive, hence the - 1; the maximum keeps the piece at
            // least one pixel high.
            timed[p.Info].Bounds = QRect(QPoint(x1, y1), QPoint(x2 - 1, std::max(y1, y2 - 1)));
        }
    }
    for (auto& info : timed)
        FInfos.push_back(info);
}

// The events that touch the range and are not exceptions, by start time; those with equal starts
// keep the order in which they were added. The range is half-open, so an event ending at AFirst or
// starting at ALast is left out.
std::vector<TSchedulerEvent*> TMarletScheduler::SortedEvents(double AFirst, double ALast) const
{
    using namespace MarletScheduler_;
    std::vector<TSchedulerEvent*> sorted;
    for (const auto& e : FEvents)
        if (!e->HasException(e->Start) && e->Finish > AFirst + Eps && e->Start < ALast - Eps)
            sorted.push_back(e.get());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TSchedulerEvent* A, const TSchedulerEvent* B) { return A->Start < B->Start; });
    return sorted;
}

// Places six weeks of cells and then gives each event one line in each day it touches. FDays keeps
// all 42 entries, hidden days included with empty rectangles, so that an entry's index is its day
// minus the first day.
void TMarletScheduler::LayoutMonth() const
{
    using namespace MarletScheduler_;
    const double first = FirstVisibleDay();
    // A compressed weekend: Saturday and Sunday share the sixth column,
    // Saturday in its upper half, Sunday in the lower one, under one header.
    // A hidden weekend has no cells.
    const bool compress = WeekendCompressed();
    const bool hide = FHideWeekend;
    const int columns = hide ? 5 : compress ? 6 : 7;
    const int cellWidth = std::max(1, width() / columns);
    // At least two lines high: one for the day number and one for an event.
    const int cellHeight = std::max(MonthLineHeight * 2, (height() - FHeaderHeight) / 6);
    FContent = QRect(0, FHeaderHeight, cellWidth * columns, cellHeight * 6);
    FRowHeight = cellHeight;
    for (int i = 0; i < 42; ++i) {
        TDayColumn c;
        c.Day = first + i;
        // With a compressed weekend Sunday (6) is pulled back into column 5, beside Saturday.
        const int column = std::min(i % 7, columns - 1);
        const int top = FHeaderHeight + (i / 7) * cellHeight;
        // Only the first week carries headers, and only where the day has a column of its own; a
        // Sunday that shares Saturday's column gets none.
        c.Header = i < 7 && i == column ? QRect(column * cellWidth, 0, cellWidth, FHeaderHeight) : QRect();
        if (hide && i % 7 >= 5)
            c.Header = c.Content = QRect();
        else if (compress && i % 7 == 5)
            c.Content = QRect(column * cellWidth, top, cellWidth, cellHeight / 2);
        else if (compress && i % 7 == 6)
            c.Content = QRect(column * cellWidth, top + cellHeight / 2, cellWidth, cellHeight - cellHeight / 2);
        else
            c.Content = QRect(column * cellWidth, top, cellWidth, cellHeight);
        FDays.push_back(c);
    }
    // Per day, the events that touch it in start order; one line each below
    // the day number, as many as fit.
    const std::vector<TSchedulerEvent*> sorted = SortedEvents(first, first + 42);
    std::vector<int> used(42, 0);
    for (TSchedulerEvent* e : sorted) {
        const double from = std::max(DayOf(e->Start), first);
        // An event of no length at midnight has a last day before its first; the inner maximum
        // brings it back to its start day.
        const double to = std::min(std::max(LastDayOf(e->Finish), DayOf(e->Start)), first + 41);
        for (double d = from; d <= to + Eps; d += 1) {
            const int i = int(std::lround(d - first));
            const QRect& c = FDays[size_t(i)].Content;
            // Counts the lines that fit below the day number: a cell 80 pixels high has 80 / 16 -
            // 1 = 4. Events beyond that get no piece on this day, so they are neither drawn nor
            // found by HitTest, but may still appear on their other days.
            if (c.isEmpty() || used[size_t(i)] >= std::max(1, c.height() / MonthLineHeight - 1))
                continue;
            TSchedulerEventViewInfo info;
            info.Event = e;
            info.Start = std::max(e->Start, d);
            info.Finish = std::min(e->Finish, d + 1);
            info.Bounds = QRect(c.left() + 2, c.top() + MonthLineHeight * (1 + used[size_t(i)]), c.width() - 4,
                                MonthLineHeight - 1);
            ++used[size_t(i)];
            FInfos.push_back(info);
        }
    }
}

// Lays the shown days side by side and draws each event as one bar from start to finish, stacked
// into lanes. FRowHeight is not set here, as the timeline has no rows.
void TMarletScheduler::LayoutTimeline() const
{
    using namespace MarletScheduler_;
    const double first = FirstVisibleDay();
    const double last = LastVisibleDayEnd();
    std::vector<double> days;
    for (double d = first; d < last - Eps; d += 1)
        if (ShowsDay(d))
            days.push_back(d);
    const int n = std::max(1, int(days.size()));
    const int dayWidth = std::max(1, width() / n);
    FContent = QRect(0, FHeaderHeight, dayWidth * n, height() - FHeaderHeight);
    for (int i = 0; i < int(days.size()); ++i) {
        TDayColumn c;
        c.Day = days[size_t(i)];
        c.Header = QRect(i * dayWidth, 0, dayWidth, FHeaderHeight);
        c.Content = QRect(i * dayWidth, FHeaderHeight, dayWidth, FContent.height());
        FDays.push_back(c);
    }
    // Each day shows the work time (or all of it) across its column; a time
    // on a day left out lies at the start of the next shown day.
    const double rowsStart = RowsStart();
    const double span = RowsFinish() - rowsStart;
    // Turns a time into a pixel position; lower_bound needs the days in ascending order. With
    // shown hours 8:00 to 18:00 and 100 pixels per day, 13:00 on the third day gives (2 + 0.5) *
    // 100 = 250. Times outside the shown hours go to the column's nearer edge, times after the
    // last shown day to the right end.
    auto xOf = [&](double T) {
        const double day = DayOf(T);
        const auto it = std::lower_bound(days.begin(), days.end(), day - Eps);
        if (it == days.end())
            return dayWidth * n;
        const int i = int(it - days.begin());
        if (std::abs(*it - day) > Eps)
            return i * dayWidth;
        const double frac = std::clamp((T - day - rowsStart) / span, 0.0, 1.0);
        return int(std::lround((i + frac) * dayWidth));
    };
    std::vector<std::vector<std::pair<double, double>>> lanes;
    const std::vector<TSchedulerEvent*> sorted = SortedEvents(first, last);
    for (TSchedulerEvent* e : sorted) {
        const double s = e->AllDayEvent ? DayOf(e->Start) + rowsStart : e->Start;
        // An all-day event runs from the start of the shown hours on its first day to their end on
        // its last.
        const double f = e->AllDayEvent ? LastDayOf(e->Finish) + rowsStart + span : e->Finish;
        const int x1 = xOf(std::max(s, first));
        // At least 4 pixels wide, so that a short event in a quarter or year is still visible.
        const int x2 = std::max(x1 + 4, xOf(std::min(f, last - Eps)));
        if (x1 >= dayWidth * n)
            continue;   // on days left out only
        // Lanes are booked in pixels rather than times, so bars that were widened to 4 pixels do
        // not cover one another.
        const int lane = LaneFor(lanes, double(x1), double(x2));
        TSchedulerEventViewInfo info;
        info.Event = e;
        info.Start = e->Start;
        info.Finish = e->Finish;
        info.Bounds = QRect(x1, FHeaderHeight + 2 + lane * (AllDayLaneHeight + 2), x2 - x1, AllDayLaneHeight);
        FInfos.push_back(info);
    }
}

// Goes by the same rules as the month view, with smaller lines. The cells get no header rectangle,
// so Paint draws no day headers and HitTest reports none.
void TMarletScheduler::LayoutYear() const
{
    using namespace MarletScheduler_;
    // One row per month, one cell per day of the month (day 1 in the first
    // column); the events of a day are short lines in its cell, as many as
    // fit.
    const QDate base(1899, 12, 30);
    const QDate firstMonth = base.addDays(int64_t(FirstVisibleDay()));
    // Each row has room for 31 days; shorter months leave the end of their row without cells.
    const int cellWidth = std::max(1, (width() - YearLabelWidth) / 31);
    const int rowHeight = std::max(YearLineHeight * 2, (height() - FHeaderHeight) / FYearMonths);
    FContent = QRect(YearLabelWidth, FHeaderHeight, cellWidth * 31, rowHeight * FYearMonths);
    FRowHeight = rowHeight;
    std::vector<int> index;   // day - first -> index in FDays
    for (int m = 0; m < FYearMonths; ++m) {
        const QDate month = firstMonth.addMonths(m);
        for (int d = 0; d < month.daysInMonth(); ++d) {
            TDayColumn c;
            // The months follow one another without a gap, so here too the index in FDays is the
            // day minus the first day.
            c.Day = double(base.daysTo(month.addDays(d)));
            c.Content = QRect(YearLabelWidth + d * cellWidth, FHeaderHeight + m * rowHeight, cellWidth, rowHeight);
            FDays.push_back(c);
        }
    }
    const double first = FirstVisibleDay();
    const double last = LastVisibleDayEnd();
    const std::vector<TSchedulerEvent*> sorted = SortedEvents(first, last);
    std::vector<int> used(FDays.size(), 0);
    // One line is kept for the day number: a row 40 pixels high holds 40 / 10 - 1 = 3 events per
    // day.
    const int lines = std::max(1, rowHeight / YearLineHeight - 1);
    for (TSchedulerEvent* e : sorted) {
        const double from = std::max(DayOf(e->Start), first);
        const double to = std::min(std::max(LastDayOf(e->Finish), DayOf(e->Start)), last - 1);
        for (double d = from; d <= to + Eps; d += 1) {
            const size_t i = size_t(std::lround(d - first));
            if (i >= FDays.size() || used[i] >= lines)
                continue;
            const QRect& c = FDays[i].Content;
            TSchedulerEventViewInfo info;
            info.Event = e;
            info.Start = std::max(e->Start, d);
            info.Finish = std::min(e->Finish, d + 1);
            info.Bounds = QRect(c.left() + 1, c.top() + YearLineHeight * (1 + used[i]), c.width() - 2,
                                YearLineHeight - 1);
            ++used[i];
            FInfos.push_back(info);
        }
    }
}

// The day comes from the column under x. In the time grid y gives the time of day and is held to
// the shown hours, so a drag above or below the grid stays at its edge. The other views give the
// whole day, and Snap has no effect there. A point beside the columns gives 0, which
// mouseMoveEvent takes as no time.
double TMarletScheduler::TimeAt(const QPoint& APoint, bool Snap) const
{
    Layout();
    for (const TDayColumn& c : FDays) {
        if (APoint.x() < c.Content.left() || APoint.x() > c.Content.right())
            continue;
        if (!IsTimeGrid()) {
            // In the month and year views many days share one x range, so the row has to match as
            // well.
            if ((FViewType == TSchedulerViewType::svMonth || FViewType == TSchedulerViewType::svYear)
                && (APoint.y() < c.Content.top() || APoint.y() > c.Content.bottom()))
                continue;
            return c.Day;
        }
        const double offset = double(APoint.y() - c.Content.top()) / FRowHeight * Step();
        const double t = c.Day + RowsStart() + std::clamp(offset, 0.0, RowsFinish() - RowsStart());
        // Only the time within the day is rounded, so the steps count from midnight.
        return Snap ? c.Day + MarletScheduler_::SnapTo(t - c.Day, Step()) : t;
    }
    return 0;
}

// Looks for an event first, then a day header, then a cell, then the time ruler. For a cell the
// time is the start of the row or day.
TSchedulerHitInfo TMarletScheduler::HitTest(const QPoint& APoint) const
{
    using namespace MarletScheduler_;
    Layout();
    TSchedulerHitInfo hit;
    // Later pieces lie on top; look at them first.
    for (auto it = FInfos.rbegin(); it != FInfos.rend(); ++it) {
        if (!it->Bounds.contains(APoint))
            continue;
        hit.Event = it->Event;
        hit.Time = it->Start;
        hit.Kind = TSchedulerHitKind::hkEvent;
        // Resize edges exist only on pieces taller than 12 pixels; on lower ones the two zones
        // would leave too little to grab for a move.
        if (IsTimeGrid() && !it->Event->AllDayEvent && it->Bounds.height() > 3 * ResizeZone) {
            // A piece cut off by the shown hours has no resize edge on that side, because the
            // event's real start is not there.
            if (APoint.y() - it->Bounds.top() < ResizeZone && std::abs(it->Start - it->Event->Start) < Eps)
                hit.Kind = TSchedulerHitKind::hkEventTop;
            else if (it->Bounds.bottom() - APoint.y() < ResizeZone && std::abs(it->Finish - it->Event->Finish) < Eps)
                hit.Kind = TSchedulerHitKind::hkEventBottom;
        }
        return hit;
    }
    for (const TDayColumn& c : FDays) {
        if (c.Header.contains(APoint)) {
            hit.Kind = TSchedulerHitKind::hkDayHeader;
            hit.Time = c.Day;
            return hit;
        }
        if (c.Content.contains(APoint)) {
            hit.Kind = TSchedulerHitKind::hkCell;
            const double t = TimeAt(APoint, false);
            // Rounds down to the row's start: with 30-minute rows from 8:00, a point at 9:20 is
            // 2.67 rows down, so row 2, which is 9:00.
            hit.Time = IsTimeGrid() ? c.Day + RowsStart() + std::floor((t - c.Day - RowsStart()) / Step() + Eps) * Step()
                                    : c.Day;
            return hit;
        }
    }
    if (IsTimeGrid() && APoint.x() < RulerWidth && APoint.y() >= FContent.top())
        hit.Kind = TSchedulerHitKind::hkTimeRuler;
    return hit;
}

// The reverse of HitTest for cells. A day without a column or a time outside the shown rows gives
// an empty rectangle, which Paint checks before drawing the drag outline.
QRect TMarletScheduler::CellBounds(double ATime) const
{
    using namespace MarletScheduler_;
    Layout();
    for (const TDayColumn& c : FDays) {
        if (std::abs(c.Day - DayOf(ATime)) > Eps)
            continue;
        if (!IsTimeGrid())
            return c.Content;
        const double row = (ATime - c.Day - RowsStart()) / Step();
        if (row < -Eps || row > RowCount() - 1 + Eps)
            return {};
        const int y = c.Content.top() + int(std::lround(row)) * FRowHeight;
        return QRect(c.Content.left(), y, c.Content.width(), FRowHeight);
    }
    return {};
}

// Null without AddToSelection just empties the selection. An event is not entered twice, but
// OnSelectionChanged is called even if nothing changed.
void TMarletScheduler::SelectEvent(TSchedulerEvent* AnEvent, bool AddToSelection)
{
    if (!AddToSelection)
        FSelected.clear();
    if (AnEvent && !FSelected.contains(AnEvent))
        FSelected.append(AnEvent);
    update();
    if (OnSelectionChanged)
        OnSelectionChanged();
}

void TMarletScheduler::ClearSelection()
{
    // Unlike SelectEvent this stays silent if nothing was selected, so clicking from cell to cell
    // does not trigger the callback.
    if (FSelected.isEmpty())
        return;
    FSelected.clear();
    update();
    if (OnSelectionChanged)
        OnSelectionChanged();
}

// Starts a new cell selection. The earlier time becomes the anchor, the fixed point from which
// Shift and mouse dragging extend; the two times may come in either order.
void TMarletScheduler::SetSelection(double AStart, double AFinish)
{
    FSelAnchor = std::min(AStart, AFinish);
    FSelCursor = FSelAnchor;
    ApplySelection(AStart, AFinish);
}

// Changes only the selected range and leaves anchor and cursor alone, so that extending can go
// back and forth around the same anchor.
void TMarletScheduler::ApplySelection(double AStart, double AFinish)
{
    FSelStart = std::min(AStart, AFinish);
    FSelFinish = std::max(AStart, AFinish);
    update();
}

void TMarletScheduler::PaintTo(QImage& AnImage)
{
    // The image is replaced if it does not have the widget's size, so callers may pass an empty
    // one.
    if (AnImage.size() != size())
        AnImage = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    AnImage.fill(Qt::white);
    render(&AnImage);
}

void TMarletScheduler::paintEvent(QPaintEvent*)
{
    platform::TPaintCanvas canvas(this);
    Paint(&canvas);
    canvas.EndPaint();
}

void TMarletScheduler::resizeEvent(QResizeEvent* AnEvent)
{
    QWidget::resizeEvent(AnEvent);
    // Set directly and not through Invalidate, which would skip it during BeginUpdate; the old
    // positions do not fit the new size.
    FLayoutValid = false;
}

// Paints from back to front: cells, month names, ruler, headers, events, and last the outline of a
// drag. The handlers run before the default drawing and can replace it by setting Done; save and
// restore keep their painter settings from reaching what follows.
void TMarletScheduler::Paint(platform::TPaintCanvas* Canvas)
{
    using namespace MarletScheduler_;
    Layout();
    QPainter& p = *Canvas->Painter();
    p.fillRect(rect(), ColorToQColor(FBackgroundColor));
    p.setFont(font());

    // Content cells.
    const bool grid = IsTimeGrid();
    const int rows = grid ? RowCount() : 1;
    for (const TDayColumn& c : FDays) {
        if (c.Content.isEmpty())
            continue;
        for (int r = 0; r < rows; ++r) {
            TSchedulerContentCellDraw args;
            args.Start = grid ? c.Day + RowsStart() + r * Step() : c.Day;
            args.Finish = grid ? args.Start + Step() : c.Day + 1;
            args.Bounds = grid ? QRect(c.Content.left(), c.Content.top() + r * FRowHeight, c.Content.width(), FRowHeight)
                               : c.Content;
            // A cell is selected if its start lies in the selected range. The end is exclusive, so
            // 9:00 to 10:00 marks the 9:00 and 9:30 rows but not the 10:00 one.
            args.Selected = args.Start >= FSelStart - Eps && args.Start < FSelFinish - Eps;
            if (OnContentCellDraw) {
                p.save();
                OnContentCellDraw(Canvas, args);
                p.restore();
            }
            if (!args.Done)
                p.fillRect(args.Bounds, args.Selected ? QColor(0xC6, 0xDA, 0xF5) : QColor(Qt::white));
            p.setPen(ColorToQColor(args.BorderColor));
            // Each cell draws only its bottom and right border, even if a handler has filled it;
            // the other two sides come from its neighbours.
            p.drawLine(args.Bounds.bottomLeft(), args.Bounds.bottomRight());
            p.drawLine(args.Bounds.topRight(), args.Bounds.bottomRight());
            if (FViewType == TSchedulerViewType::svMonth || FViewType == TSchedulerViewType::svYear) {
                const QDate d = QDate(1899, 12, 30).addDays(int64_t(c.Day));
                // The month's days of the months before and after it in grey.
                const bool other = FViewType == TSchedulerViewType::svMonth
                                   && d.month() != QDate(1899, 12, 30).addDays(int64_t(FDate)).month();
                p.setPen(other ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black));
                p.drawText(args.Bounds.adjusted(2, 0, -3, 0), Qt::AlignRight | Qt::AlignTop, QString::number(d.day()));
            }
        }
    }

    // The year view: the month names beside their rows.
    if (FViewType == TSchedulerViewType::svYear) {
        const QDate firstMonth = QDate(1899, 12, 30).addDays(int64_t(FirstVisibleDay()));
        p.setPen(Qt::black);
        for (int m = 0; m < FYearMonths; ++m) {
            const QRect label(0, FContent.top() + m * FRowHeight, YearLabelWidth, FRowHeight);
            p.fillRect(label, QColor(0xE8, 0xE8, 0xE8));
            p.drawText(label.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QLocale().standaloneMonthName(firstMonth.addMonths(m).month()));
        }
    }

    // The time ruler.
    if (grid) {
        p.fillRect(QRect(0, FContent.top(), RulerWidth, FContent.height()), QColor(0xF4, 0xF4, 0xF4));
        p.setPen(QColor(0x80, 0x80, 0x80));
        for (int r = 0; r < rows; ++r) {
            const double t = RowsStart() + r * Step();
            const int minutes = int(std::lround(t * 1440.0));
            // In rows lower than 14 pixels only the full hours are labelled, as the texts would
            // overlap.
            if (minutes % 60 != 0 && FRowHeight < 14)
                continue;
            const QRect cell(0, FContent.top() + r * FRowHeight, RulerWidth - 4, FRowHeight);
            p.drawText(cell, Qt::AlignRight | Qt::AlignTop,
                       QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10,
                                                                                            QLatin1Char('0')));
        }
    }

    // Day headers.
    for (const TDayColumn& c : FDays) {
        if (c.Header.isEmpty())
            continue;
        TSchedulerDayHeaderDraw args;
        args.Bounds = c.Header;
        args.Date = c.Day;
        // The month view's headers stand for a whole column and so name only the weekday; a
        // compressed weekend's shared header reads "Sa/So". The other views add the date.
        args.Text = FViewType != TSchedulerViewType::svMonth ? DayText(c.Day)
                    : WeekendCompressed() && IsoWeekday(c.Day) == 6
                        ? WeekdayName(c.Day) + QLatin1Char('/') + WeekdayName(c.Day + 1)
                        : WeekdayName(c.Day);
        if (OnDayHeaderDraw) {
            p.save();
            OnDayHeaderDraw(Canvas, args);
            p.restore();
        }
        if (!args.Done) {
            p.fillRect(c.Header, QColor(0xE8, 0xE8, 0xE8));
            p.setPen(Qt::black);
            p.drawText(c.Header, Qt::AlignCenter, args.Text);
            p.setPen(QColor(0xA0, 0xA0, 0xA0));
            p.drawRect(c.Header.adjusted(0, 0, -1, -1));
        }
    }

    // Events (the one being dragged at its new place).
    for (const TSchedulerEventViewInfo& info : FInfos) {
        const bool selected = FSelected.contains(info.Event);
        TSchedulerEventDraw args;
        args.Info = &info;
        args.Selected = selected;
        args.TimeAreaWidth = grid && !info.Event->AllDayEvent ? TimeAreaWidth : 0;
        if (OnEventDraw) {
            p.save();
            OnEventDraw(Canvas, args);
            p.restore();
        }
        if (!args.Done)
            PaintEventDefault(p, info, selected);
    }
    if (FDrag != TDragMode::dmNone && FDrag != TDragMode::dmSelect && FDragMoved && FDragEvent) {
        // The outline of where the drag would put the event.
        const QRect a = CellBounds(FDragStart);
        // The finish is exclusive, so the last cell covered is the one a step before it: a finish
        // at 10:30 with 30-minute rows gives the 10:00 cell, whose bottom is 10:30. Eps keeps the
        // time from falling into the row before.
        const QRect b = CellBounds(SnapTo(FDragFinish - Step(), Step()) + Eps);
        if (!a.isEmpty()) {
            p.setPen(QPen(Qt::black, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            // If the end lies outside the shown cells, the outline covers just the start cell.
            p.drawRect(QRect(a.topLeft(), b.isEmpty() ? a.bottomRight() : QPoint(a.right(), b.bottom())).adjusted(2, 0, -3, -1));
        }
    }
}

void TMarletScheduler::PaintEventDefault(QPainter& APainter, const TSchedulerEventViewInfo& AnInfo, bool ASelected)
{
    const QRect r = AnInfo.Bounds;
    APainter.fillRect(r, ColorToQColor(AnInfo.Event->LabelColor));
    APainter.setPen(ASelected ? QPen(Qt::black, 2) : QPen(QColor(0x80, 0x80, 0x80), 1));
    APainter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel further right and down than the rectangle,
    // hence the - 1.
    APainter.drawRect(r.adjusted(0, 0, -1, -1));
    APainter.setPen(Qt::black);
    APainter.drawText(r.adjusted(3, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      AnInfo.Event->Caption);
}

// A press on an event selects it and may begin a move or resize; a press on a cell clears the
// event selection and begins a cell selection. Nothing is moved yet: the drag's data is only
// prepared for mouseMoveEvent.
void TMarletScheduler::mousePressEvent(QMouseEvent* AnEvent)
{
    setFocus(Qt::MouseFocusReason);
    const TSchedulerHitInfo hit = HitTest(AnEvent->pos());
    FDragMoved = false;
    FDrag = TDragMode::dmNone;
    if (hit.Event) {
        const bool add = AnEvent->modifiers() & Qt::ControlModifier;
        // Ctrl on a selected event takes it out of the selection and starts no drag.
        if (add && FSelected.contains(hit.Event)) {
            FSelected.removeAll(hit.Event);
            update();
            if (OnSelectionChanged)
                OnSelectionChanged();
            return;
        }
        // A plain click on one of several selected events reduces the selection to it. If it is
        // already the only one, nothing happens and the callback is not called again.
        if (!FSelected.contains(hit.Event) || add || FSelected.size() > 1)
            SelectEvent(hit.Event, add);
        if (AnEvent->button() != Qt::LeftButton || add)
            return;
        const bool resizing = hit.Kind == TSchedulerHitKind::hkEventTop || hit.Kind == TSchedulerHitKind::hkEventBottom;
        // The host can refuse the drag; the event stays selected all the same.
        if (OnAllowDrag && !OnAllowDrag(hit.Event, resizing))
            return;
        FDrag = hit.Kind == TSchedulerHitKind::hkEventTop      ? TDragMode::dmResizeTop
                : hit.Kind == TSchedulerHitKind::hkEventBottom ? TDragMode::dmResizeBottom
                                                               : TDragMode::dmMove;
        FDragEvent = hit.Event;
        // Snapped like the times in mouseMoveEvent, so that their difference is a whole number of
        // steps.
        FDragOrigin = TimeAt(AnEvent->pos(), true);
        FDragStart = hit.Event->Start;
        FDragFinish = hit.Event->Finish;
        return;
    }
    if (hit.Kind == TSchedulerHitKind::hkCell) {
        ClearSelection();
        if (AnEvent->button() == Qt::LeftButton) {
            const double end = IsTimeGrid() ? hit.Time + Step() : hit.Time + 1;
            if ((AnEvent->modifiers() & Qt::ShiftModifier) != 0) {
                FSelCursor = hit.Time;
                // Shift extends from the anchor and keeps the anchor's own cell in the range. With
                // the anchor at 9:00 and 30-minute rows, a click on 11:00 selects 9:00 to 11:30
                // and one on 8:00 selects 8:00 to 9:30.
                ApplySelection(std::min(FSelAnchor, hit.Time), std::max(FSelAnchor + (IsTimeGrid() ? Step() : 1), end));
            } else {
                SetSelection(hit.Time, end);
            }
            FDrag = TDragMode::dmSelect;
        } else if (hit.Time < FSelStart - MarletScheduler_::Eps || hit.Time >= FSelFinish - MarletScheduler_::Eps) {
            // Another button moves the selection only if the cell lies outside it, so a right
            // click inside a selected range keeps the range.
            SetSelection(hit.Time, IsTimeGrid() ? hit.Time + Step() : hit.Time + 1);
        }
    }
}

void TMarletScheduler::mouseMoveEvent(QMouseEvent* AnEvent)
{
    using namespace MarletScheduler_;
    if (FDrag == TDragMode::dmNone) {
        const TSchedulerHitKind k = HitTest(AnEvent->pos()).Kind;
        setCursor(k == TSchedulerHitKind::hkEventTop || k == TSchedulerHitKind::hkEventBottom ? Qt::SizeVerCursor
                                                                                              : Qt::ArrowCursor);
        return;
    }
    const double t = TimeAt(AnEvent->pos(), true);
    if (t == 0)
        return;
    if (FDrag == TDragMode::dmSelect) {
        const TSchedulerHitInfo hit = HitTest(AnEvent->pos());
        if (hit.Kind != TSchedulerHitKind::hkCell && hit.Kind != TSchedulerHitKind::hkEvent)
            return;
        const double cell = hit.Kind == TSchedulerHitKind::hkCell ? hit.Time : FSelAnchor;
        const double unit = IsTimeGrid() ? Step() : 1;
        FSelCursor = cell;
        // The range runs from the earlier cell's start to the later cell's end, so dragging
        // upwards keeps the anchor cell selected too.
        ApplySelection(std::min(FSelAnchor, cell), std::max(FSelAnchor, cell) + unit);
        return;
    }
    if (!FDragEvent)
        return;
    const double duration = FDragEvent->Finish - FDragEvent->Start;
    // The shift is added to the event's own start, so its offset from the rows stays: 9:10 moved
    // by one hour becomes 10:10. Outside the time grid only whole days count and the time of day
    // is kept.
    const double delta = IsTimeGrid() ? t - FDragOrigin : std::round(t - FDragOrigin);
    switch (FDrag) {
    case TDragMode::dmMove:
        FDragStart = FDragEvent->Start + delta;
        FDragFinish = FDragStart + duration;
        break;
    case TDragMode::dmResizeTop:
        // Only the time of day is taken from the pointer; the day stays that of the event's start,
        // even over another column. The event keeps a length of at least one step, here and when
        // its bottom edge is dragged.
        FDragStart = std::min(SnapTo(t - DayOf(t), Step()) + DayOf(FDragEvent->Start), FDragEvent->Finish - Step());
        FDragFinish = FDragEvent->Finish;
        break;
    case TDragMode::dmResizeBottom:
        FDragStart = FDragEvent->Start;
        FDragFinish = std::max(SnapTo(t - DayOf(t), Step()) + DayOf(FDragEvent->Start), FDragEvent->Start + Step());
        break;
    default:
        break;
    }
    // Compared with the event's unchanged times, so dragging back to the old place counts as not
    // moved and the release changes nothing.
    FDragMoved = std::abs(FDragStart - FDragEvent->Start) > Eps || std::abs(FDragFinish - FDragEvent->Finish) > Eps;
    update();
}

// The only place where a drag writes to the event. The drag state is cleared before
// OnEventModified runs, so a handler that opens a dialog or deletes the event finds no drag in
// progress.
void TMarletScheduler::mouseReleaseEvent(QMouseEvent*)
{
    const TDragMode mode = FDrag;
    FDrag = TDragMode::dmNone;
    if (mode == TDragMode::dmNone || mode == TDragMode::dmSelect || !FDragEvent || !FDragMoved) {
        FDragEvent = nullptr;
        update();
        return;
    }
    TSchedulerEvent* event = FDragEvent;
    FDragEvent = nullptr;
    FDragMoved = false;
    event->Start = FDragStart;
    event->Finish = FDragFinish;
    Invalidate();
    if (OnEventModified)
        OnEventModified(event);
}

void TMarletScheduler::mouseDoubleClickEvent(QMouseEvent* AnEvent)
{
    const TSchedulerHitInfo hit = HitTest(AnEvent->pos());
    // The press has prepared a drag; it is dropped before the handlers run, so that later mouse
    // moves do not shift the event.
    FDrag = TDragMode::dmNone;
    FDragEvent = nullptr;
    if (hit.Event) {
        if (OnEventDblClick)
            OnEventDblClick(hit.Event);
    } else if (hit.Kind == TSchedulerHitKind::hkCell && OnCreateEvent) {
        // The first click of the pair went through mousePressEvent, which set the selection that
        // is passed on here.
        OnCreateEvent(FSelStart, FSelFinish);
    }
}

// Moves the cell cursor by days and rows; AExtend keeps the anchor and stretches the range to the
// new cell. Outside the time grid a step is a whole day.
void TMarletScheduler::MoveSelection(int32_t ADays, int32_t ASteps, bool AExtend)
{
    const double unit = IsTimeGrid() ? Step() : 1;
    double start = FSelCursor + ADays + ASteps * unit;
    // Days the view does not show are skipped.
    if (ADays != 0)
        for (int guard = 0; guard < 7 && !ShowsDay(start); ++guard)
            start += ADays > 0 ? 1 : -1;
    if (IsTimeGrid()) {
        // Stay inside the shown hours of the day.
        const double day = MarletScheduler_::DayOf(start);
        // The last position allowed is one row before the end, so that the whole selected row
        // stays within the shown hours.
        start = std::clamp(start, day + RowsStart(), day + RowsFinish() - unit);
    }
    if (AExtend) {
        FSelCursor = start;
        ApplySelection(std::min(FSelAnchor, start), std::max(FSelAnchor, start) + unit);
    } else {
        SetSelection(start, start + unit);
    }
    // Leaving the visible period turns the view to the one that contains the new cell.
    if (start < FirstVisibleDay() || start >= LastVisibleDayEnd())
        SetDate(start);
}

void TMarletScheduler::keyPressEvent(QKeyEvent* AnEvent)
{
    const bool shift = AnEvent->modifiers() & Qt::ShiftModifier;
    const bool month = FViewType == TSchedulerViewType::svMonth;
    switch (AnEvent->key()) {
    case Qt::Key_Left:
        MoveSelection(-1, 0, shift);
        break;
    case Qt::Key_Right:
        MoveSelection(1, 0, shift);
        break;
    case Qt::Key_Up:
        // The month view has its weeks below one another, so up and down move by seven days;
        // elsewhere they move by one step.
        month ? MoveSelection(-7, 0, shift) : MoveSelection(0, -1, shift);
        break;
    case Qt::Key_Down:
        month ? MoveSelection(7, 0, shift) : MoveSelection(0, 1, shift);
        break;
    case Qt::Key_Tab: {
        // The next event in time order after the selected one.
        const auto& infos = EventViewInfos();
        if (infos.empty())
            break;
        // With nothing selected, or a selected event that is not laid out, this begins at the
        // first piece; after the last piece it wraps round to the first.
        size_t next = 0;
        if (!FSelected.isEmpty())
            for (size_t i = 0; i < infos.size(); ++i)
                if (infos[i].Event == FSelected.first()) {
                    next = (i + 1) % infos.size();
                    break;
                }
        SelectEvent(infos[next].Event);
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter acts like a double click: it opens the first selected event, or else creates one
        // over the selected cells.
        if (!FSelected.isEmpty()) {
            if (OnEventDblClick)
                OnEventDblClick(FSelected.first());
        } else if (OnCreateEvent) {
            OnCreateEvent(FSelStart, FSelFinish);
        }
        break;
    default:
        // Other keys go to the base class, and the return skips the accept below, so that parent
        // widgets can still get them.
        QWidget::keyPressEvent(AnEvent);
        return;
    }
    AnEvent->accept();
}

void TMarletScheduler::contextMenuEvent(QContextMenuEvent* AnEvent)
{
    // From the keyboard there is no meaningful mouse position; the host gets (-1, -1) and has to
    // choose the place itself.
    if (OnContextPopup)
        OnContextPopup(AnEvent->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : AnEvent->globalPos());
}

// Checks whether data can be dropped at the pointer and, if so, selects the cell there as the
// target. It needs both handlers and a free cell; over an event, a header or the ruler the drop is
// refused.
bool TMarletScheduler::DragSelectCell(QDropEvent* AnEvent)
{
    if (!OnDragAccept || !OnDropData || !OnDragAccept(AnEvent->mimeData()))
        return false;
    const TSchedulerHitInfo hit = HitTest(AnEvent->position().toPoint());
    if (hit.Kind != TSchedulerHitKind::hkCell)
        return false;
    const double end = IsTimeGrid() ? hit.Time + Step() : hit.Time + 1;
    // Move events come many times within one cell; the selection is set again only when the cell
    // changes.
    if (hit.Time != FSelStart || end != FSelFinish)
        SetSelection(hit.Time, end);
    return true;
}

void TMarletScheduler::dragEnterEvent(QDragEnterEvent* AnEvent)
{
    // Only the kind of data is judged on entering; dragMoveEvent then decides for each position.
    if (OnDragAccept && OnDropData && OnDragAccept(AnEvent->mimeData()))
        AnEvent->acceptProposedAction();
    else
        AnEvent->ignore();
}

void TMarletScheduler::dragMoveEvent(QDragMoveEvent* AnEvent)
{
    if (DragSelectCell(AnEvent))
        AnEvent->acceptProposedAction();
    else
        AnEvent->ignore();
}

void TMarletScheduler::dropEvent(QDropEvent* AnEvent)
{
    // Selects the target cell once more, so the selection matches the drop point when OnDropData
    // reads it. A true result also means that OnDropData is set, which is why it is called below
    // without a test.
    if (!DragSelectCell(AnEvent)) {
        AnEvent->ignore();
        return;
    }
    AnEvent->acceptProposedAction();
    OnDropData(AnEvent->mimeData());
}
