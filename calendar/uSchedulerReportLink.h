#pragma once
// The printout of the calendar's time view: the shown days in weeks of seven
// columns (one column for a single day), each day with its header and its
// events in time order ("08:00-08:45 Caption", all-day events first), laid
// out by the report layer on Letter pages.
#include "printing/ReportLayer.h"

class TMarletScheduler;

class TSchedulerReportLink : public platform::TReportLinkBase
{
public:
    explicit TSchedulerReportLink(const TMarletScheduler* AScheduler);

    // The part of each day that is printed (fractions of a day): events
    // outside it are left out, all-day events always print.
    double PrintRangeStart = 8.0 / 24.0;
    double PrintRangeFinish = 17.0 / 24.0;
    // The report font: the events in it, the day headers one point larger
    // and bold.
    platform::TFont Font{QStringLiteral("Times New Roman"), 0, 8, 0};
    // Title over the days (the shown object), printed in the middle of the
    // page header unless the page header has a middle title of its own.
    QString Title;

    // The page, the print range and the font of another scheduler link.
    void Assign(const platform::TReportLinkBase* Source) override;

protected:
    void ConstructReport(platform::TReportCells* AReportCells) override;
    void GetSoftDelimiters(platform::TReportCells* AReportCells, std::vector<int>& AHorz,
                           std::vector<int>& AVert) override;

private:
    const TMarletScheduler* FScheduler;
    std::vector<int> FRowEnds;
};
