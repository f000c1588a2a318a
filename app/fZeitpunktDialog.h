#pragma once
// The situation at a point in time: what each room, teacher or class is
// doing at a chosen date and time.
#include "app/uPlanListDialog.h"

#include <vector>

class QComboBox;
class QDateEdit;
class QTabBar;
class QTableWidget;
class QTimeEdit;
class TZETPlan;

// One row of the situation: the object and the cells of its row.
struct TZeitpunktZeile
{
    TZETDataObject* Objekt = nullptr;
    QString Name;
    QString Veranstaltung;
    QString Team;
    QString Raumart;
    QString Kapazitaet;
    QString Gebaeude;
};

// The kinds the tabs list.
enum class TZeitpunktArt { zaRaeume, zaLehrer, zaKlassen };

// The rows for the plan's objects of the kind at the moment: objects doing
// nothing then get no row.
std::vector<TZeitpunktZeile> GetZeitpunktZeilen(const TZETPlan* APlan, TZeitpunktArt AArt, double ADateTime);

class TZeitpunktDialog : public TPlanListDialog
{
    MARLET_FORM_CLASS(TZeitpunktDialog, TPlanListDialog)
public:
    explicit TZeitpunktDialog(QWidget* AOwner = nullptr);

    double DateTime() const { return FDateTime; }
    void SetDateTime(double Value) { FDateTime = Value; }
    QDateEdit* DateBox() const { return FDateBox; }
    QTimeEdit* TimeBox() const { return FTimeBox; }
    QComboBox* SlotBox() const { return FSlotBox; }
    QTabBar* Tabs() const { return FTabs; }
    QTableWidget* Grid() const { return FGrid; }
    QPushButton* RefreshButton() const { return FRefreshButton; }
    QTableView* ShownGrid() const override;

    // Takes DateTime into the boxes and lists what is happening (done on
    // show).
    void Activate();
    void SetTimeFromSlot();
    void SetSlotFromTime();
    void RefreshZeitpunkt();

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    double FDateTime = 0;
    QDateEdit* FDateBox;
    QTimeEdit* FTimeBox;
    QComboBox* FSlotBox;
    QPushButton* FRefreshButton;
    QTabBar* FTabs;
    QTableWidget* FGrid;
    bool FSyncing = false;
};

void ShowZeitpunktDialog(double ADateTime);
