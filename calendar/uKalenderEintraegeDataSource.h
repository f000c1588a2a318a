#pragma once
// Every calendar entry the user may see, of the plan calendar and of every
// loaded additional calendar, as the rows of the entries list; the model
// refers to the entries and owns none.
#include <QList>

#include "calendar/uCustomDataSource.h"

class TZETKalendereintrag;

class TKalendereintraegeDS : public platform::TCustomDataSource
{
public:
    enum TItem {
        kiTitel = 0, kiNotizen, kiPruefung, kiOrt, kiStart, kiDauer, kiEnde, kiStatus, kiKategorie, kiSichtbar,
        kiKalender, kiFrei
    };

    explicit TKalendereintraegeDS(QObject* AParent = nullptr);

    const QList<TZETKalendereintrag*>& ItemList() const { return FItemList; }
    void UpdateItemList();

    int32_t GetRecordCount() const override { return int32_t(FItemList.size()); }
    TZETKalendereintrag* GetRecordHandleByIndex(int32_t Index) const;
    QVariant GetValue(int32_t ARecord, int32_t AItem) const override;
    void SetValue(int32_t ARecord, int32_t AItem, const QVariant& AValue) override;
    QStringList Captions() const override;
    // The texts of the "Start" and "Ende" cells: "ddd dd.mm.yyyy" for an
    // all-day entry, with "hh:mm" otherwise; empty for an entry without
    // start. Other items: the value as text.
    QString GetDisplayText(int32_t ARecord, int32_t AItem) const;

    // New entries go into the plan calendar.
    TZETKalendereintrag* AppendRecord();
    TZETKalendereintrag* InsertRecord(TZETKalendereintrag* ABefore);
    // Removes the entry from the calendar that holds it. Entries of an
    // additional calendar leave the plan's change log alone; the caller
    // saves the additional calendars afterwards (SaveAllZusatzkalender).
    void DeleteRecord(TZETKalendereintrag* AnEintrag);

private:
    QList<TZETKalendereintrag*> FItemList;
};
