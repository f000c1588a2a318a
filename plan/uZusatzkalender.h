#pragma once
// Additional calendars: files of calendar entries and tasks that belong to
// no plan, each a small storage of its own, kept loaded in one process-wide
// list. Also the calendar searches: whether a calendar entry of the plan or
// of an additional calendar blocks an object in a time span, and whether a
// date is a lesson-free day of the whole school.
#include "foundation/MarletLists.h"
#include "plan/uDataObjects.h"
#include "plan/uDateTime.h"

class TZETAufgabenListe;
class TZETBasisObject;
class TZETKalenderEintragList;
class TZETKalendereintrag;
class TZETPlan;
class TZETPlanobjekt;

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

// The loaded additional calendars; an owning list frees them through their
// release path.
class TZETZusatzkalenderListe : public TMarletArrayList
{
    MARLET_CLASS(TZETZusatzkalenderListe, TMarletArrayList)
public:
    TZETZusatzkalenderListe() = default;
    explicit TZETZusatzkalenderListe(bool IsItemOwner) : TMarletArrayList(IsItemOwner) {}
    ~TZETZusatzkalenderListe() override;

    TZETZusatzkalender* GetItem(int32_t Index) const override;
    // Storages are no data objects of one tree: they are found by identity.
    TMarletObject* Remove(TMarletObject* AnItem, bool FreeObject) override;
    TMarletObject* Delete(int32_t Index, bool FreeObject) override;
};

// The process-wide list (owning), from unit initialisation to finalisation.
TZETZusatzkalenderListe* GetZusatzkalenderListe();

// The first entry of AList, in list order, that blocks AObject (any object
// when none is given) in the span AStart..AEnd: not AExclude, not
// lesson-free, AObject a participant, and overlapping the span. A timed
// entry overlaps as half-open spans; an all-day entry by whole days, each
// span's end taken as the day before its end moment.
TZETKalendereintrag* FindKalendereintragInListe(const TZETDataObject* AObject, const TZETKalenderEintragList* AList,
                                                const TZETBasisObject* AExclude, TZETDateTime AStart,
                                                TZETDateTime AEnd);
// The same through the entries of every loaded additional calendar that the
// options list, in their order; tasks are never searched.
TZETKalendereintrag* FindZusatzKalendereintrag(const TZETDataObject* AObject, const TZETBasisObject* AExclude,
                                               TZETDateTime AStart, TZETDateTime AEnd);
// The plan calendar of AObject first, then the additional calendars. Without
// an object nothing is searched; an object outside a plan searches only the
// additional calendars.
TZETKalendereintrag* FindKalendereintrag(const TZETDataObject* AObject, const TZETBasisObject* AExclude,
                                         TZETDateTime AStart, TZETDateTime AEnd);
bool HatKalendereintrag(const TZETPlanobjekt* AObject, const TZETBasisObject* AExclude, TZETDateTime AStart,
                        TZETDateTime AEnd);
// A lesson-free, all-day entry without participants of the plan calendar
// covers the day of ADate.
bool IstUnterrichtsfreierTag(const TZETPlan* Plan, TZETDateTime ADate);

void InitializeZusatzkalender();
void FinalizeZusatzkalender();
