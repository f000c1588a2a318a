#pragma once
// The tasks of the plan calendar and of every loaded additional calendar
// that the user may see, as the rows of the task list; the model refers to
// the tasks and owns none.
#include <QList>

#include "calendar/uCustomDataSource.h"

class TZETAufgabe;

// Clears AList and adds every task the user may see (public ones; members-
// only ones the user made or whose participants hold the user's teacher;
// none of the private value), active ones only unless AAlle, sorted by
// CompareAufgaben.
void GetAufgabenListe(QList<TZETAufgabe*>& AList, bool AAlle);
// The order of the list: by priority as a number, tasks without priority
// last; then by topic (the locale's order); then by the date of the end.
int32_t CompareAufgaben(const TZETAufgabe* A, const TZETAufgabe* B);

class TAufgabenDS : public platform::TCustomDataSource
{
public:
    enum TItem {
        aiIcon = 0, aiPrioritaet, aiThema, aiNotizen, aiDauer, aiZeit, aiFortschritt, aiTeilnehmer, aiSichtbar,
        aiKategorie, aiKalender
    };

    explicit TAufgabenDS(QObject* AParent = nullptr);

    const QList<TZETAufgabe*>& ItemList() const { return FItemList; }
    void UpdateItemList();

    int32_t GetRecordCount() const override { return int32_t(FItemList.size()); }
    TZETAufgabe* GetRecordHandleByIndex(int32_t Index) const;
    QVariant GetValue(int32_t ARecord, int32_t AItem) const override;
    void SetValue(int32_t ARecord, int32_t AItem, const QVariant& AValue) override;
    QStringList Captions() const override;

    // New tasks go into the plan calendar.
    TZETAufgabe* AppendRecord();
    TZETAufgabe* InsertRecord(TZETAufgabe* ABefore);
    // Removes the task from the calendar that holds it; an additional
    // calendar is saved at once.
    void DeleteRecord(TZETAufgabe* AnAufgabe);

private:
    QList<TZETAufgabe*> FItemList;
};
