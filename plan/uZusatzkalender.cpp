/*
 * Stores additional calendars, each with a task list and an entry list, and answers whether a
 * calendar entry occupies a time span. A process-wide list holds calendars between
 * InitializeZusatzkalender and FinalizeZusatzkalender. The searches do not read that list: they
 * reach the calendars through the detail calendars in the plan options. A search for an object
 * tries its plan's own calendar first, then the additional ones, and stops at the first hit. The
 * test for a lesson-free day looks at the plan's calendar alone.
 */
#include "plan/uZusatzkalender.h"

#include <cmath>

#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"

namespace {

TZETZusatzkalenderListe* GCalendars = nullptr;

// The whole days of a date-time, truncated towards zero.
double Day(TZETDateTime AValue)
{
    return std::trunc(AValue);
}

// An all-day entry's end is the moment after its last day: its days run
// from the start's day to the day before the end.
bool Ueberschneidet(const TZETKalendereintrag* AnEntry, TZETDateTime AStart, TZETDateTime AEnd)
{
    if (AnEntry->Ganztaegig())
        return TageUeberschneiden(AStart, AEnd - 1, AnEntry->Start(), AnEntry->Ende() - 1);
    return ZeitraeumeUeberschneiden(AStart, AEnd, AnEntry->Start(), AnEntry->Ende());
}

} // namespace

// ---------------------------------------------------------------------------
// TZETZusatzkalender

void TZETZusatzkalender::Reset()
{
    TZETDataStorage::Reset();
    // The lists are emptied but stay allocated. They are null once FreeProperties has run, hence
    // the checks.
    if (FAufgaben)
        FAufgaben->Clear();
    if (FEintraege)
        FEintraege->Clear();
}

// Takes down in the reverse order of InitProperties, the base last. Setting the fields to null
// lets a later Reset skip the released lists.
void TZETZusatzkalender::FreeProperties()
{
    Release(FEintraege);
    FEintraege = nullptr;
    Release(FAufgaben);
    FAufgaben = nullptr;
    TZETDataStorage::FreeProperties();
}

void TZETZusatzkalender::InitProperties()
{
    TZETDataStorage::InitProperties();
    // Both lists must exist before ReadProperties, which uses them without a null check.
    FAufgaben = NewDataList<TZETAufgabenListe>(this, true);
    FEintraege = NewDataList<TZETKalenderEintragList>(this, true);
}

void TZETZusatzkalender::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETDataStorage::ReadProperties(AReader);
    // The names "Tasks" and "Entries" must stay the same here and in WriteProperties, or stored
    // lists are no longer found.
    AReader.ReadDataList(QStringLiteral("Tasks"), FAufgaben);
    AReader.ReadDataList(QStringLiteral("Entries"), FEintraege);
    // Items of another class are damaged data: the checked access raises.
    for (int32_t i = 0; i < FAufgaben->Count(); ++i)
        FAufgaben->GetItem(i);
    for (int32_t i = 0; i < FEintraege->Count(); ++i)
        FEintraege->GetItem(i);
}

void TZETZusatzkalender::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETDataStorage::WriteProperties(AWriter);
    AWriter.WriteDataList(QStringLiteral("Tasks"), FAufgaben);
    AWriter.WriteDataList(QStringLiteral("Entries"), FEintraege);
}

// ---------------------------------------------------------------------------
// TZETZusatzkalenderListe

TZETZusatzkalenderListe::~TZETZusatzkalenderListe()
{
    // Here, so that the release path below frees the calendars.
    Clear(FItemOwner);
}

TZETZusatzkalender* TZETZusatzkalenderListe::GetItem(int32_t Index) const
{
    // An item of another class comes back as null.
    return dynamic_cast<TZETZusatzkalender*>(TMarletArrayList::GetItem(Index));
}

// Compares by pointer and removes the first match only. Null means either not found or found and
// freed; the item itself is returned only when FreeObject is false.
TMarletObject* TZETZusatzkalenderListe::Remove(TMarletObject* AnItem, bool FreeObject)
{
    for (int32_t i = 0; i < FCount; ++i)
        if (FItems[size_t(i)] == AnItem)
            return Delete(i, FreeObject);
    return nullptr;
}

TMarletObject* TZETZusatzkalenderListe::Delete(int32_t Index, bool FreeObject)
{
    // The base is told not to free, so it only unlinks the item; the release follows below, where
    // data objects go through Free and others through delete.
    TMarletObject* item = TMarletArrayList::Delete(Index, false);
    if (!FreeObject || !item)
        return item;
    if (auto* calendar = dynamic_cast<TMarletDataAbstractObject*>(item))
        calendar->Free();
    else
        delete item;
    return nullptr;
}

TZETZusatzkalenderListe* GetZusatzkalenderListe()
{
    // Null before InitializeZusatzkalender and after FinalizeZusatzkalender.
    return GCalendars;
}

// ---------------------------------------------------------------------------
// Calendar searches

TZETKalendereintrag* FindKalendereintragInListe(const TZETDataObject* AObject, const TZETKalenderEintragList* AList,
                                                const TZETBasisObject* AExclude, TZETDateTime AStart,
                                                TZETDateTime AEnd)
{
    // Returns the first match in list order, not necessarily the earliest in time. A null list
    // gives no match.
    for (int32_t i = 0; AList && i < AList->Count(); ++i) {
        TZETKalendereintrag* entry = AList->GetItem(i);
        // Lets an existing entry be checked against the others without meeting itself.
        if (AExclude && entry == AExclude)
            continue;
        // Lesson-free entries never block.
        if (entry->Unterrichtsfrei())
            continue;
        // Without an object, entries count whoever takes part.
        if (AObject && FindTeilnehmerIndex(entry, AObject) == -1)
            continue;
        if (Ueberschneidet(entry, AStart, AEnd))
            return entry;
    }
    return nullptr;
}

TZETKalendereintrag* FindZusatzKalendereintrag(const TZETDataObject* AObject, const TZETBasisObject* AExclude,
                                               TZETDateTime AStart, TZETDateTime AEnd)
{
    platform::TPlanOptions* options = platform::PlanOptions();
    const TZETDetailkalenderListe* calendars = options ? options->Detailkalender() : nullptr;
    for (int32_t i = 0; calendars && i < calendars->Count(); ++i) {
        const TZETZusatzkalender* calendar = calendars->GetItem(i)->Zusatzkalender();
        // A detail calendar may have no additional calendar attached.
        if (!calendar)
            continue;
        if (TZETKalendereintrag* entry = FindKalendereintragInListe(AObject, calendar->Eintraege(), AExclude, AStart, AEnd))
            return entry;
    }
    return nullptr;
}

TZETKalendereintrag* FindKalendereintrag(const TZETDataObject* AObject, const TZETBasisObject* AExclude,
                                         TZETDateTime AStart, TZETDateTime AEnd)
{
    // Storage is read from the object next, so null ends here, whereas the list search takes null
    // as no filter.
    if (!AObject)
        return nullptr;
    // An object whose storage is not a plan is looked up in the additional calendars only.
    if (const TZETPlan* plan = dynamic_cast<const TZETPlan*>(AObject->Storage()))
        if (const TZETKalender* calendar = plan->Kalender())
            if (TZETKalendereintrag* entry =
                    FindKalendereintragInListe(AObject, calendar->Eintraege(), AExclude, AStart, AEnd))
                return entry;
    return FindZusatzKalendereintrag(AObject, AExclude, AStart, AEnd);
}

bool HatKalendereintrag(const TZETPlanobjekt* AObject, const TZETBasisObject* AExclude, TZETDateTime AStart,
                        TZETDateTime AEnd)
{
    return FindKalendereintrag(AObject, AExclude, AStart, AEnd) != nullptr;
}

bool IstUnterrichtsfreierTag(const TZETPlan* Plan, TZETDateTime ADate)
{
    const TZETKalender* calendar = Plan ? Plan->Kalender() : nullptr;
    const TZETKalenderEintragList* entries = calendar ? calendar->Eintraege() : nullptr;
    const double day = Day(ADate);
    for (int32_t i = 0; entries && i < entries->Count(); ++i) {
        const TZETKalendereintrag* entry = entries->GetItem(i);
        // Only all-day, lesson-free entries without participants count; one that names
        // participants does not free the whole day.
        if (!entry->Unterrichtsfrei() || !entry->Ganztaegig() || entry->Teilnehmer()->Count() > 0)
            continue;
        const double first = Day(entry->Start());
        // The start's day counts even when the end is not after it.
        if (day == first || (first <= day && day <= Day(entry->Ende() - 1)))
            return true;
    }
    return false;
}

void InitializeZusatzkalender()
{
    // A repeated call keeps the existing list and its calendars.
    if (!GCalendars)
        GCalendars = new TZETZusatzkalenderListe(true);
}

void FinalizeZusatzkalender()
{
    delete GCalendars;
    // Makes the getter return null instead of a dangling pointer and lets a later initialization
    // create a fresh list.
    GCalendars = nullptr;
}
