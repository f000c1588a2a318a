#pragma once
// The class-teacher list: every teacher who leads a class, with the classes
// ("5a, 6b(2)" where the teacher is the second class teacher).
#include "app/uPlanListDialog.h"

class TZETPlan;

// The rows of the list: each teacher of the plan in list order whose
// class-teacher text is not empty.
void FillKlassenlehrerListe(const TZETPlan* APlan, TObjectLines& ALines);

class TKlassenlehrerDialog : public TPlanListDialog
{
    MARLET_FORM_CLASS(TKlassenlehrerDialog, TPlanListDialog)
public:
    explicit TKlassenlehrerDialog(QWidget* AOwner = nullptr);

    const TObjectLines& Klassenlehrerliste() const { return FKlassenlehrerliste; }
    QTableView* Grid() const { return FGrid; }
    QTableView* ShownGrid() const override { return FGrid; }
    // Builds the rows from the open plan (done on show).
    void Fill();

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    TObjectLines FKlassenlehrerliste;
    TLehrerDS* FDataSource;
    QTableView* FGrid;
};

void ShowKlassenlehrerDialog();
