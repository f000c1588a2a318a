#pragma once
// The wizard that imports the events of one Outlook or Google calendar into
// the plan calendar or into one additional calendar.
#include "calendar/uSyncAssistFrame.h"

class QComboBox;

class TSyncFromCalAssistForm : public TSyncAssistForm
{
    MARLET_FORM_CLASS(TSyncFromCalAssistForm, TSyncAssistForm)
public:
    explicit TSyncFromCalAssistForm(QWidget* AOwner = nullptr);

    QWidget* ExternalCalendarTabSheet() const { return FExternalCalendarTabSheet; }
    QWidget* CalendarTabSheet() const { return FCalendarTabSheet; }
    QComboBox* ExternalCalendarComboBox() const { return FExternalCalendarComboBox; }
    QComboBox* CalendarComboBox() const { return FCalendarComboBox; }

protected:
    void Forward(QWidget* APage) override;
    void Backward(QWidget* APage) override;
    void AfterSignIn() override;
    bool CanForward(QWidget* APage) const override;
    void UpdateCaptions() override;
    void RunSteps(TCustomCalendarSynchronizer& ASync) override;

private:
    QWidget* FExternalCalendarTabSheet = nullptr;
    QWidget* FCalendarTabSheet = nullptr;
    QComboBox* FExternalCalendarComboBox = nullptr;
    QComboBox* FCalendarComboBox = nullptr;
};

// Shows the wizard modally; true when it was closed with "Schließen" (the
// caller then rebuilds the views).
bool ExecuteSyncFromCalAssist();
