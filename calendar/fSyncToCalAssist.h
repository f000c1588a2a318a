#pragma once
// The wizard that sends plan data to Outlook or Google Calendar: the plan
// entries of chosen teachers, classes or rooms (each into calendars named by
// its code), or the entries of the plan calendar or of one additional
// calendar into an existing or a new external calendar.
#include "calendar/uSyncAssistFrame.h"

class QComboBox;
class QLineEdit;
class QListWidget;

class TSyncToCalAssistForm : public TSyncAssistForm
{
    MARLET_FORM_CLASS(TSyncToCalAssistForm, TSyncAssistForm)
public:
    explicit TSyncToCalAssistForm(QWidget* AOwner = nullptr);

    QWidget* SourceTabSheet() const { return FSourceTabSheet; }
    QWidget* CalendarTabSheet() const { return FCalendarTabSheet; }
    QWidget* ObjectsTabSheet() const { return FObjectsTabSheet; }
    QWidget* ExternalCalendarTabSheet() const { return FExternalCalendarTabSheet; }
    QRadioButton* LehrerRadioButton() const { return FLehrerRadioButton; }
    QRadioButton* KalenderRadioButton() const { return FKalenderRadioButton; }
    QRadioButton* RaumRadioButton() const { return FRaumRadioButton; }
    QRadioButton* KlassenRadioButton() const { return FKlassenRadioButton; }
    QComboBox* CalendarComboBox() const { return FCalendarComboBox; }
    QListWidget* ObjectsListBox() const { return FObjectsListBox; }
    QLabel* ObjectsTextLabel() const { return FObjectsText; }
    QPushButton* SelectAllButton() const { return FSelectAllButton; }
    QPushButton* UnselectAllButton() const { return FUnselectAllButton; }
    QRadioButton* ExistingCalendarRadioButton() const { return FExistingRadioButton; }
    QRadioButton* NewCalendarRadioButton() const { return FNewRadioButton; }
    QComboBox* ExternalCalendarComboBox() const { return FExternalCalendarComboBox; }
    QLineEdit* ExternalCalendarNameEdit() const { return FExternalCalendarNameEdit; }

    void SelectAllButtonClick();
    void UnselectAllButtonClick();

protected:
    void Forward(QWidget* APage) override;
    void Backward(QWidget* APage) override;
    void AfterSignIn() override;
    bool CanForward(QWidget* APage) const override;
    void UpdateCaptions() override;
    void UpdateOwnControls() override;
    void RunSteps(TCustomCalendarSynchronizer& ASync) override;

private:
    void FillObjects();

    QWidget* FSourceTabSheet = nullptr;
    QWidget* FCalendarTabSheet = nullptr;
    QWidget* FObjectsTabSheet = nullptr;
    QWidget* FExternalCalendarTabSheet = nullptr;
    QRadioButton* FLehrerRadioButton = nullptr;
    QRadioButton* FKalenderRadioButton = nullptr;
    QRadioButton* FRaumRadioButton = nullptr;
    QRadioButton* FKlassenRadioButton = nullptr;
    QComboBox* FCalendarComboBox = nullptr;
    QListWidget* FObjectsListBox = nullptr;
    QLabel* FObjectsText = nullptr;
    QPushButton* FSelectAllButton = nullptr;
    QPushButton* FUnselectAllButton = nullptr;
    QRadioButton* FExistingRadioButton = nullptr;
    QRadioButton* FNewRadioButton = nullptr;
    QLabel* FExternalCalendarLabel = nullptr;
    QComboBox* FExternalCalendarComboBox = nullptr;
    QLabel* FExternalCalendarNameLabel = nullptr;
    QLineEdit* FExternalCalendarNameEdit = nullptr;
};

// Shows the wizard modally; true when it was closed with "Schließen".
bool ExecuteSyncToCalAssist();
