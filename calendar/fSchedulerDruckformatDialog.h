#pragma once
// The design window of the calendar's printout ("Druckformat"): the part of
// each day that is printed, the report font and the grey shading on its
// "Format" page; the page setup and the page header and footer from the
// button bar. Every change goes into the link at once; Cancel gives it back
// the settings of the last Apply, "Standard" those of a new printout.
#include "printing/ReportDesignWindow.h"

#include <memory>

class QCheckBox;
class QPushButton;
class QTimeEdit;
class TSchedulerReportLink;

class TSchedulerDruckformatDialog : public platform::TReportLinkDesignWindow
{
public:
    explicit TSchedulerDruckformatDialog(TSchedulerReportLink* ALink, QWidget* AParent = nullptr);

    TSchedulerReportLink* ReportLink() const { return FReportLink; }

    QWidget* FormatPage = nullptr;
    QTimeEdit* VonEdit = nullptr;
    QTimeEdit* BisEdit = nullptr;
    platform::TReportFontEdit* FontEdit = nullptr;
    QPushButton* FontButton = nullptr;
    QCheckBox* GrauCheckBox = nullptr;

    // OK and Apply need a print range whose end lies after its start.
    void UpdateControlStates() override;

protected:
    void LoadControls() override;

private:
    void RangeChange();
    void FontButtonClick();
    void GrauClick();
    bool RangeValid() const;

    TSchedulerReportLink* FReportLink;
};

// Keeps and restores the settings of a scheduler printout for the window.
std::unique_ptr<platform::TReportLinkStateStore> NewSchedulerLinkStore();
