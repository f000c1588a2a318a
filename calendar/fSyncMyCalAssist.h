#pragma once
// The short wizard with which a teacher sends the own timetable to Outlook
// or Google Calendar: the plan entries into a calendar named by the code,
// the visible calendar entries into one named by the code and "*". Only an
// administrator may choose another teacher than the current one.
#include "calendar/uSyncAssistFrame.h"

class QComboBox;

class TSyncMyCalAssistForm : public TSyncAssistForm
{
    MARLET_FORM_CLASS(TSyncMyCalAssistForm, TSyncAssistForm)
public:
    explicit TSyncMyCalAssistForm(QWidget* AOwner = nullptr);

    QComboBox* cbxName() const { return FcbxName; }
    // The teacher of the selected item; nil when none is selected.
    TZETLehrer* SelectedLehrer() const;

protected:
    void Forward(QWidget* APage) override;
    void Backward(QWidget* APage) override;
    void AfterSignIn() override;
    bool CanForward(QWidget* APage) const override;
    void UpdateCaptions() override;
    void RunSteps(TCustomCalendarSynchronizer& ASync) override;

private:
    QComboBox* FcbxName = nullptr;
};

bool ExecuteSyncMyCalAssist();
