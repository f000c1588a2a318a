#pragma once
// Additional calendars: files of calendar entries and tasks that belong to
// no plan, each a small storage of its own.
//
// Skeleton: to be filled in by the calendar, resources and site issue.
#include "plan/uDataObjects.h"

class TZETAufgabenListe;
class TZETKalenderEintragList;

class TZETZusatzkalender : public TZETDataStorage
{
    MARLET_DATA_CLASS(TZETZusatzkalender, TZETDataStorage, "TZETZusatzkalender")
public:
    TZETAufgabenListe* Aufgaben() const { return FAufgaben; }
    TZETKalenderEintragList* Eintraege() const { return FEintraege; }

    void Reset() override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETZusatzkalender() = default;

private:
    TZETAufgabenListe* FAufgaben = nullptr;
    TZETKalenderEintragList* FEintraege = nullptr;
};
