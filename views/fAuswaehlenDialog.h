#pragma once
// Picks one object from a given list: a team for the selection dialog, a
// substitute room or object for the editing commands. With a plan entry the
// list leaves out what is not available over the entry's time and marks
// what its appointment already concerns (state image 9) and what is busy
// then (state image 0); rooms can be filtered by team and to the free ones.
#include "controls/fAbstractDialog.h"

#include "plan/uDateTime.h"

#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QPushButton;
class QTreeWidgetItem;
class TMarletDataList;
class TMarletListView;
class TMarletObject;
class TZETPlaneintrag;
class TZETTermin;

class TAuswaehlenDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TAuswaehlenDialog, TAbstractDialog)
public:
    explicit TAuswaehlenDialog(QWidget* AOwner = nullptr);

    // What to offer (not owned): the list, the objects left out, and the
    // plan entry whose time is tested (nil: no time test, no marks).
    TMarletDataList* DataList() const { return FDataList; }
    void SetDataList(TMarletDataList* AList) { FDataList = AList; }
    TMarletDataList* ExceptList() const { return FExceptList; }
    void SetExceptList(TMarletDataList* AList) { FExceptList = AList; }
    TZETPlaneintrag* Planeintrag() const { return FPlaneintrag; }
    void SetPlaneintrag(TZETPlaneintrag* APlaneintrag);
    TZETTermin* Termin() const { return FTermin; }
    TZETDateTime Start() const { return FStart; }
    TZETDateTime Finish() const { return FFinish; }

    TMarletListView* ListView() const { return FListView; }
    QGroupBox* FilterGroupBox() const { return FFilterGroupBox; }
    QComboBox* TeamComboBox() const { return FTeamComboBox; }
    QCheckBox* NurFreieCheckBox() const { return FNurFreieCheckBox; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

    // The teams, the columns by the list's kind, then the list.
    void FormActivate();
    void FillAuswaehlen();
    // The object of the selected item; nil without selection.
    TMarletObject* SelectedObject() const;
    // The state image of an item: 9 concerned, 0 busy, -1 none.
    static int32_t ItemStateIndex(const QTreeWidgetItem* AItem);

protected:
    // Return presses OK (the default button), Escape cancels.
    void keyPressEvent(QKeyEvent* AEvent) override;
    void LoadControls() override;
    void SaveControls() override;
    void UpdateControls() override;

private:
    bool IstRaumListe() const;
    bool IstFachListe() const;

    TMarletDataList* FDataList = nullptr;
    TMarletDataList* FExceptList = nullptr;
    TZETPlaneintrag* FPlaneintrag = nullptr;
    TZETTermin* FTermin = nullptr;
    TZETDateTime FStart = 0;
    TZETDateTime FFinish = 0;
    bool FFilling = false;
    int32_t FTeamIndex = -1;

    TMarletListView* FListView;
    QGroupBox* FFilterGroupBox;
    QComboBox* FTeamComboBox;
    QCheckBox* FNurFreieCheckBox;
    QPushButton* FOKButton;
    QPushButton* FCancelButton;
};

// Shows the picker over AList (caption "Auswählen" when ACaption is empty);
// AObject is nil first and the picked object on OK, which gives true.
bool ExecuteAuswaehlenDialog(const QString& ACaption, TMarletDataList* AList, TMarletObject*& AObject,
    TZETPlaneintrag* APlaneintrag, TMarletDataList* AExceptList);
