/*
 * Lays out the days and events of a scheduler as report cells for printing. ConstructReport asks
 * the scheduler for its visible days, arranges them in rows of at most seven columns, measures
 * each row by its fullest day and then creates a cell per day with a header and one text per
 * event. The bottom edge of each row goes into FRowEnds, which GetSoftDelimiters passes on, so it
 * has something to add only after ConstructReport has run. Times are day numbers whose fraction is
 * the time of day.
 */
#include "calendar/uSchedulerReportLink.h"

#include "calendar/MarletScheduler.h"
#include "controls/SchedGrd2.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace uSchedulerReportLink_ {

// A tenth of a second as a fraction of a day (86400 seconds times 10), used as the tolerance when
// times are compared.
constexpr double Eps = 1.0 / 864000.0;
const QDate Base(1899, 12, 30);

QString TimeText(double T)
{
    // Adding Eps before floor keeps a time that lies a hair below midnight from being taken for
    // the end of the day before. For 45000.4375 the fraction gives 630 minutes, hence "10:30".
    const int minutes = int(std::lround((T - std::floor(T + Eps)) * 1440.0));
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString DayHeader(double ADay)
{
    const QDate d = Base.addDays(int64_t(ADay));
    return QLocale().toString(d, QStringLiteral("ddd dd.MM."));
}

} // namespace uSchedulerReportLink_

TSchedulerReportLink::TSchedulerReportLink(const TMarletScheduler* AScheduler) : FScheduler(AScheduler)
{
    // Letter paper, 12.7 mm margins, grey shading, header and footer in
    // Tahoma 8 point, the days in Times New Roman.
    platform::TReportPrinterPage& page = RealPrinterPage();
    page.DMPaper = 1;
    // Lengths are in thousandths of a millimetre: 215.9 by 279.4 mm.
    page.PageSize = QSize(215900, 279400);
    page.Margins = platform::TReportMargins{12700, 12700, 12700, 12700};
    page.GrayShading = true;
    page.PageHeader.Font = platform::TFont{QStringLiteral("Tahoma"), 0, 8, 0};
    page.PageFooter.Font = platform::TFont{QStringLiteral("Tahoma"), 0, 8, 0};
    page.PageFooter.RightTitle = QStringList{QStringLiteral("[Seite]/[Seiten]")};
}

void TSchedulerReportLink::Assign(const platform::TReportLinkBase* Source)
{
    platform::TReportLinkBase::Assign(Source);
    // A link of another kind passes on only what the base class copies. The scheduler and the row
    // ends are not taken over here, so the target keeps its own.
    if (const auto* link = dynamic_cast<const TSchedulerReportLink*>(Source)) {
        PrintRangeStart = link->PrintRangeStart;
        PrintRangeFinish = link->PrintRangeFinish;
        Font = link->Font;
    }
}

void TSchedulerReportLink::ConstructReport(platform::TReportCells* AReportCells)
{
    using namespace uSchedulerReportLink_;
    platform::TReportLinkBase::ConstructReport(AReportCells);
    // Cleared before the early returns, so that an empty report does not keep the row ends of the
    // previous one.
    FRowEnds.clear();
    platform::TReportPageTitle& header = RealPrinterPage().PageHeader;
    if (header.CenterTitle.isEmpty() && !Title.isEmpty())
        header.CenterTitle = QStringList{Title};
    if (!FScheduler)
        return;
    const double first = FScheduler->FirstVisibleDay();
    const double last = FScheduler->LastVisibleDayEnd();
    std::vector<double> days;
    // The end is exclusive, and Eps keeps a rounding error from adding a day. Up to seven days,
    // those the scheduler does not show are left out; a longer period keeps them all, because in
    // rows of seven each weekday must stay in its column.
    for (double d = first; d < last - Eps; d += 1)
        if (last - first > 7 + Eps || FScheduler->ShowsDay(d))
            days.push_back(d);
    if (days.empty())
        return;
    // One column per shown day up to a week; longer periods in weeks.
    const int columns = days.size() <= 7 ? int(days.size()) : 7;
    const platform::TFont& eventFont = Font;
    platform::TFont headerFont = Font;
    headerFont.Size += 1;
    headerFont.Style |= 1;
    const platform::TReportTextMeasure& canvas = ScreenCanvas();
    // The lower bound keeps the text width, which is 6 less, above zero.
    const int columnWidth = std::max(20, PageWidth() / columns);
    const int headerHeight = canvas.PatternHeight(headerFont) + 4;

    // The events of each day, all-day first, then by start.
    auto eventsOf = [&](double ADay) {
        std::vector<const TSchedulerEvent*> result;
        for (int32_t i = 0; i < FScheduler->EventCount(); ++i) {
            const TSchedulerEvent* e = FScheduler->Event(i);
            if (e->HasException(e->Start))
                continue;
            // The last day the event touches. An end at midnight belongs to the day before:
            // 45000.0 to 45001.0 gives 45000. For an event of no length at 45000.0 the first term
            // gives 44999, and max brings it back to its start day.
            const double eventLast = std::max(std::ceil(e->Finish - Eps) - 1, std::floor(e->Start + Eps));
            if (ADay < std::floor(e->Start + Eps) - Eps || ADay > eventLast + Eps)
                continue;
            // An event over several days counts as all-day here, since the print range limits the
            // hours of a single day. With a range from 0.25 to 0.75, a timed event ending at 06:00
            // is left out.
            const bool allDay = e->AllDayEvent || eventLast > std::floor(e->Start + Eps);
            if (!allDay && (e->Finish <= ADay + PrintRangeStart + Eps || e->Start >= ADay + PrintRangeFinish - Eps))
                continue;
            result.push_back(e);
        }
        // The stable sort keeps events with the same start in the scheduler's order.
        std::stable_sort(result.begin(), result.end(), [](const TSchedulerEvent* A, const TSchedulerEvent* B) {
            if (A->AllDayEvent != B->AllDayEvent)
                return A->AllDayEvent;
            return A->Start < B->Start;
        });
        return result;
    };
    auto textOf = [](const TSchedulerEvent* E) {
        const QString caption = QString(E->Caption).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        if (E->AllDayEvent)
            return caption;
        return TimeText(E->Start) + QLatin1Char('-') + TimeText(E->Finish) + QLatin1Char(' ') + caption;
    };

    platform::TReportCell* root = AReportCells->Cells();
    int y = 0;
    for (size_t row = 0; row < days.size(); row += size_t(columns)) {
        // Measure the row: the tallest day decides.
        std::vector<std::vector<std::pair<QString, int>>> texts;
        int rowHeight = headerHeight + 4;
        for (size_t c = 0; c < size_t(columns) && row + c < days.size(); ++c) {
            std::vector<std::pair<QString, int>> lines;
            int h = headerHeight + 2;
            for (const TSchedulerEvent* e : eventsOf(days[row + c])) {
                const QString text = textOf(e);
                const int th = canvas.TextHeight(eventFont, text, columnWidth - 6, true) + 2;
                // Text and height are kept, so the second pass draws exactly what was measured.
                // The width less 6 must match the bounds of the text cells below, which leave 3 on
                // either side.
                lines.emplace_back(text, th);
                h += th;
            }
            rowHeight = std::max(rowHeight, h + 2);
            texts.push_back(std::move(lines));
        }
        // A single week fills the page, as a week of the calendar does.
        if (days.size() <= size_t(columns))
            rowHeight = std::max(rowHeight, PageHeight() - HeaderBandHeight() - FooterBandHeight() - 8);
        for (size_t c = 0; c < texts.size(); ++c) {
            platform::TReportCell* cell = root->AddCell();
            cell->SetBounds(int(c) * columnWidth, y, columnWidth, rowHeight);
            cell->SetCellSides(csAll);
            cell->SetTransparent(true);
            auto header = std::make_unique<platform::TReportCellString>();
            header->SetBounds(0, 0, columnWidth, headerHeight);
            header->SetFont(headerFont);
            header->SetText(DayHeader(days[row + c]));
            header->SetTextAlignX(TAlignment::taCenter);
            header->SetColor(0xE0E0E0);
            header->SetTransparent(false);
            header->SetCellSides({TMarletCellSide::csBottom});
            cell->Add(std::move(header));
            int ty = headerHeight + 2;
            for (const auto& [text, height] : texts[c]) {
                auto line = std::make_unique<platform::TReportCellString>();
                line->SetBounds(3, ty, columnWidth - 6, height);
                line->SetFont(eventFont);
                line->SetText(text);
                line->SetMultiline(true);
                line->SetTextAlignX(TAlignment::taLeftJustify);
                line->SetCellSides({});
                cell->Add(std::move(line));
                ty += height;
            }
        }
        y += rowHeight;
        // After the addition y is the bottom of this row: two rows of 200 give the row ends 200
        // and 400.
        FRowEnds.push_back(y);
    }
    root->SetBounds(0, 0, columnWidth * columns, y);
}

void TSchedulerReportLink::GetSoftDelimiters(platform::TReportCells* AReportCells, std::vector<int>& AHorz,
                                             std::vector<int>& AVert)
{
    platform::TReportLinkBase::GetSoftDelimiters(AReportCells, AHorz, AVert);
    AVert.insert(AVert.end(), FRowEnds.begin(), FRowEnds.end());
}
