#pragma once
// The conference lists: per teacher the classes taught in the filtered
// subjects (subject conference), per class the teachers who teach it
// (class conference); subjects and classes filtered by patterns with "*"
// and "?", both kinds by a team.
#include "app/uPlanListDialog.h"

class QComboBox;
class QTabWidget;
class TZETPlan;
class TZETTeam;

// Subject conference: each available teacher in the team, with the sorted
// codes of the classes it teaches in subjects matching AFach; a teacher
// without such a class is listed (with no classes) only when one of its
// own subjects matches.
void FillFachkonferenz(const TZETPlan* APlan, const QString& AFach, const QString& AKlasse, const TZETTeam* ATeam,
                       TObjectLines& ALines);
// Class conference: each available class in the team whose code matches
// AKlasse, with the sorted codes of the available teachers who teach it a
// subject matching AFach.
void FillKlassenkonferenz(const TZETPlan* APlan, const QString& AFach, const QString& AKlasse,
                          const TZETTeam* ATeam, TObjectLines& ALines);

class TKonferenzlisteDialog : public TPlanListDialog
{
    MARLET_FORM_CLASS(TKonferenzlisteDialog, TPlanListDialog)
public:
    explicit TKonferenzlisteDialog(QWidget* AOwner = nullptr);

    const TObjectLines& FachKonferenzliste() const { return FFachKonferenzliste; }
    const TObjectLines& KlassenKonferenzliste() const { return FKlassenKonferenzliste; }
    QTabWidget* Pages() const { return FPages; }
    QComboBox* FachBox() const { return FFachBox; }
    QComboBox* KlasseBox() const { return FKlasseBox; }
    QComboBox* TeamBox() const { return FTeamBox; }
    QPushButton* FilterButton() const { return FFilterButton; }
    QTableView* FachGrid() const { return FFachGrid; }
    QTableView* KlassenGrid() const { return FKlassenGrid; }
    QTableView* ShownGrid() const override;

    // Fills the boxes from the open plan and builds the active page's list
    // (done on show).
    void Prepare();
    // Rebuilds the list of the active page.
    void RefreshKonferenzliste();
    void UpdateFilterButton();

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    const TZETTeam* ChosenTeam() const;

    TObjectLines FFachKonferenzliste;
    TObjectLines FKlassenKonferenzliste;
    TLehrerDS* FFachDS;
    TKlassenDS* FKlassenDS;
    QTabWidget* FPages;
    QTableView* FFachGrid;
    QTableView* FKlassenGrid;
    QComboBox* FFachBox;
    QComboBox* FKlasseBox;
    QComboBox* FTeamBox;
    QPushButton* FFilterButton;
};

void ShowKonferenzlisteDialog();
