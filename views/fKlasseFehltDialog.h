#pragma once
// When a class is away (an excursion, a class trip) its teachers lose
// lessons, and some of them go along. The dialog lists, for the span of a
// class absence, every teacher who loses lessons with the class, one row per
// month piece with the lost hours; the user marks those who go along. On OK
// the marked teachers get absences linked to the class absence, and the
// hours under "Anrechnen" become hour accountings.
#include "controls/fAbstractForm.h"
#include "plan/uDateTime.h"

#include <QDate>
#include <QTime>
#include <QVariant>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMarletDataList;
class TZETKlasse;
class TZETKlassenfehlzeit;
class TZETLehrer;
class TZETLehrerfehlgrund;

class TKlasseFehltDialog : public TAbstractForm
{
    MARLET_FORM_CLASS(TKlasseFehltDialog, TAbstractForm)
public:
    explicit TKlasseFehltDialog(QWidget* AOwner = nullptr);
    ~TKlasseFehltDialog() override;

    // The columns of the teacher list.
    enum TSpalte : int {
        scMarkiert,
        scName,
        scVon,
        scZeitVon,
        scBis,
        scZeitBis,
        scStunden,
        scAnrechnen,
        scBemerkung,
        scFehlgrund,
        scAnzahl
    };

    TZETKlasse* Klasse = nullptr;
    TZETKlassenfehlzeit* Fehlzeit = nullptr;
    TZETDateTime Start = 0;
    TZETDateTime Ende = 0;
    // The teachers that have a row (not owned).
    TMarletDataList* Lehrer() const { return FLehrer; }

    QTreeWidget* LehrerListe() const { return FLehrerListe; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* AbbrechenButton() const { return FAbbrechenButton; }
    QPushButton* AddButton() const { return FAddButton; }

    // Fills the caption and the rows (run when the dialog shows).
    void FormShow();
    // "Hinzufügen": the picker over the teachers without a row.
    void AddButtonClick();
    // Adds a row for the teacher AStunden (the lost hours, negative).
    QTreeWidgetItem* AddRow(TZETLehrer* ALehrer, bool AMarkiert, float AStunden, TZETDateTime AVon,
                            TZETDateTime ABis);
    // What the editors of the marked and reason columns do.
    void SetMarkiert(QTreeWidgetItem* AItem, bool AValue);
    void SetFehlgrund(QTreeWidgetItem* AItem, TZETLehrerfehlgrund* AGrund);
    // Writes the absences and accountings of the rows.
    void Apply();
    void OkButtonClick();

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void AddLehrerRows(TZETLehrer* ALehrer);
    void ItemChanged(QTreeWidgetItem* AItem, int AColumn);

    TMarletDataList* FLehrer = nullptr;
    QTreeWidget* FLehrerListe = nullptr;
    QPushButton* FOkButton = nullptr;
    QPushButton* FAbbrechenButton = nullptr;
    QPushButton* FAddButton = nullptr;
    bool FShown = false;
    int32_t FFilling = 0;
};

// The date and the clock time (hours and minutes) of a day number.
QDate TagesDatum(TZETDateTime AValue);
QTime TagesZeit(TZETDateTime AValue);

// Runs the dialog for the class absence AFehlzeit of AKlasse over AStart ..
// AFinish; true exactly when it closed with OK (and so wrote its rows).
bool ExecuteKlasseFehltDialog(TZETKlasse* AKlasse, TZETKlassenfehlzeit* AFehlzeit, TZETDateTime AStart,
                              TZETDateTime AFinish);
