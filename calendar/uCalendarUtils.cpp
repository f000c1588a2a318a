/*
 * Connects the plan's calendar with the additional calendars kept in files of their own: loads
 * them, offers them in a combo box, moves entries and tasks between them and searches for a time
 * without participant conflicts. In the combo box and in moves, a null TZETDetailkalender stands
 * for the plan's calendar. Participants have an id and a link to a plan object; the link is looked
 * up in the current plan, and is cut in a moved entry while its new file is written. A move is
 * taken back in memory when a save fails.
 */
#include "calendar/uCalendarUtils.h"

#include <QComboBox>
#include <QFileInfo>

#include <cmath>

#include "calendar/mZusatzkalenderModule.h"
#include "foundation/MarletExceptions.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "plan/PlanOptions.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Konflikte.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uZusatzkalender.h"
#include "views/uOptions.h"

namespace uCalendarUtils_ {
MARLET_RESOURCESTRING(SHauptkalender, "Hauptkalender");

TZETDetailkalenderListe* Details()
{
    return platform::PlanOptions()->Detailkalender();
}

// The list of a calendar (the plan's or an additional one) that holds
// entries or tasks.
TMarletDataList* ListOf(TMarletDataAbstractObject* ACalendar, bool ATasks)
{
    if (auto* z = DataCast<TZETZusatzkalender>(ACalendar))
        return ATasks ? static_cast<TMarletDataList*>(z->Aufgaben()) : z->Eintraege();
    if (auto* k = DataCast<TZETKalender>(ACalendar))
        return ATasks ? static_cast<TMarletDataList*>(k->Aufgaben()) : k->Eintraege();
    return nullptr;
}

void PutBack(TMarletDataList* AList, int32_t AIndex, TZETKalendereintrag* K)
{
    if (!AList)
        return;
    // Only an unsorted list can take the old position back; a sorted one finds the place itself.
    // An index equal to Count is still valid and appends.
    if (AList->Sorted() || AIndex < 0 || AIndex > AList->Count())
        AList->Add(K);
    else
        AList->Insert(AIndex, K);
}

// Minutes of the day of a day number, to the nearest minute.
int32_t MinuteOfDay(double AValue)
{
    // The modulo matters at the end of the day: 23:59:45 rounds to 1440 and becomes 0. A value of
    // 8:00, the fraction 1/3, gives 480.
    return int32_t(std::llround((AValue - std::floor(AValue)) * 1440.0)) % 1440;
}

// The move of entries and tasks; tasks keep their category and
// participants as they are.
bool MoveToCalendar(TZETKalendereintrag* K, TZETDetailkalender* D, bool ATask)
{
    if (!K)
        return false;
    TZusatzkalenderModule* module = ZusatzkalenderModule();
    TZETZusatzkalender* target = D ? D->Zusatzkalender() : nullptr;
    // A detail without storage is refused here; otherwise its null target would pass for the plan
    // below.
    if (D && !target)
        return false;
    TZETKalender* plan = GetPlan()->Kalender();
    TMarletDataAbstractObject* current = K->Kalender();
    auto* currentZ = DataCast<TZETZusatzkalender>(current);
    if (target ? current == target : current == plan) {
        // In the plan already, so there is no file to write. For an additional calendar the file
        // is written again, which stores changes made to K.
        if (!target)
            return false;
        if (!ATask)
            TrenneTeilnehmer(K);
        const bool saved = module->SaveZusatzkalender(target);
        if (!ATask)
            VerbindeTeilnehmer(K);
        return saved;
    }
    TMarletDataList* from = ListOf(current, ATask);
    // -1 marks an item that its calendar's list does not hold, such as a new one; nothing is then
    // taken out, and undo puts it back nowhere.
    const int32_t fromIndex = from ? from->IndexOf(K) : -1;
    TMarletDataList* to = ListOf(target ? static_cast<TMarletDataAbstractObject*>(target) : plan, ATask);
    // Remembered because an entry loses its category on the way into an additional calendar, and
    // undo has to restore it.
    TZETKalendereintragKategorie* category = K->Kategorie();
    auto undo = [&] {
        to->Extract(K);
        if (!ATask)
            K->SetKategorie(category);
        PutBack(fromIndex >= 0 ? from : nullptr, fromIndex, K);
    };
    if (fromIndex >= 0)
        from->Extract(fromIndex);
    if (!target) {
        // Into the plan: only the old calendar's file changes.
        bool saved = false;
        // The old file is written while K is in neither list, so it is saved without K. If that
        // fails, K returns to its old place and the plan has not been touched.
        if (currentZ && fromIndex >= 0) {
            saved = module->SaveZusatzkalender(currentZ);
            if (!saved) {
                PutBack(from, fromIndex, K);
                return false;
            }
        }
        to->Add(K);
        // Tells whether a file was written: an item that came from no additional calendar gives
        // false here, although it is now in the plan.
        return saved;
    }
    // Into an additional calendar: its file is written first; the old
    // calendar's file only when that worked, and the target's is written
    // back without the entry when the old one cannot be saved.
    to->Add(K);
    if (!ATask) {
        K->SetKategorie(nullptr);
        TrenneTeilnehmer(K);
    }
    bool saved = module->SaveZusatzkalender(target);
    // Reconnected before the result is looked at, so K has its links again whether or not the save
    // worked.
    if (!ATask)
        VerbindeTeilnehmer(K);
    if (!saved) {
        undo();
        return false;
    }
    if (currentZ && fromIndex >= 0 && !module->SaveZusatzkalender(currentZ)) {
        undo();
        module->SaveZusatzkalender(target);
        return false;
    }
    return true;
}
} // namespace uCalendarUtils_

void LoadDetailkalender(TZETDetailkalender* D)
{
    if (!D)
        return;
    TZusatzkalenderModule* module = ZusatzkalenderModule();
    if (D->Adresse().isEmpty() || !QFileInfo::exists(D->Adresse())) {
        module->FileNotExistsMsgBox()->Execute({D->Adresse()});
        return;
    }
    if (!D->Zusatzkalender())
        return;
    try {
        D->Zusatzkalender()->LoadFromFile(D->Adresse());
        // Reached only when loading did not raise, so a failed load leaves the enabled state as it
        // was.
        D->SetEnabled(true);
    } catch (const EMarletException&) {
        module->LoadErrorMsgBox()->Execute({D->Adresse()});
    }
}

void LoadDetailkalenderListe()
{
    TZETDetailkalenderListe* details = uCalendarUtils_::Details();
    if (!details)
        return;
    for (int32_t i = 0; i < details->Count(); ++i) {
        TZETDetailkalender* d = details->GetItem(i);
        // Switched off first and switched on again only by a successful LoadDetailkalender, so a
        // calendar that fails to load stays off.
        d->SetEnabled(false);
        // Skipped here because LoadDetailkalender would show the missing-file box for an empty
        // address.
        if (d->Adresse().isEmpty())
            continue;
        if (!d->Zusatzkalender()) {
            auto* storage = NewDataObject<TZETZusatzkalender>();
            GetZusatzkalenderListe()->Add(storage);
            d->SetZusatzkalender(storage);
        }
        LoadDetailkalender(d);
    }
}

TZETDetailkalender* FindDetailkalender(const TZETZusatzkalender* Z)
{
    TZETDetailkalenderListe* details = uCalendarUtils_::Details();
    // Z is tested because a detail without storage also returns null and would otherwise match a
    // null Z.
    for (int32_t i = 0; Z && details && i < details->Count(); ++i)
        if (details->GetItem(i)->Zusatzkalender() == Z)
            return details->GetItem(i);
    return nullptr;
}

QString GetKalenderName(const TMarletDataAbstractObject* C)
{
    if (const auto* z = DataCast<TZETZusatzkalender>(C)) {
        const TZETDetailkalender* d = FindDetailkalender(z);
        return d ? d->Titel() : QString();
    }
    return platform::ResStr(uCalendarUtils_::SHauptkalender);
}

// Item 0 is the plan's calendar and carries no data, so KalenderComboBoxItem returns null for it,
// which the moves take as the plan. Details without storage are left out, so an item number does
// not give the position in the detail list. The items hold bare pointers: refill the combo box
// before a listed detail is destroyed.
void FillKalenderComboBox(QComboBox* ACombo)
{
    if (!ACombo)
        return;
    ACombo->clear();
    ACombo->addItem(platform::ResStr(uCalendarUtils_::SHauptkalender));
    TZETDetailkalenderListe* details = uCalendarUtils_::Details();
    for (int32_t i = 0; details && i < details->Count(); ++i) {
        TZETDetailkalender* d = details->GetItem(i);
        if (d->Zusatzkalender())
            ACombo->addItem(d->Titel(), QVariant::fromValue(static_cast<void*>(d)));
    }
}

// An invalid index gives null just like the main calendar; a caller that must tell them apart
// checks the index itself.
TZETDetailkalender* KalenderComboBoxItem(const QComboBox* ACombo, int AIndex)
{
    if (!ACombo || AIndex < 0 || AIndex >= ACombo->count())
        return nullptr;
    return static_cast<TZETDetailkalender*>(ACombo->itemData(AIndex).value<void*>());
}

void SelectKalenderComboBoxItem(QComboBox* ACombo, const TMarletDataAbstractObject* ACalendar)
{
    if (!ACombo)
        return;
    for (int i = 0; i < ACombo->count(); ++i) {
        const TZETDetailkalender* d = KalenderComboBoxItem(ACombo, i);
        if (d && ACalendar && d->Zusatzkalender() == ACalendar) {
            ACombo->setCurrentIndex(i);
            return;
        }
    }
    // Without a match the main calendar is selected; an empty combo box gets no selection.
    ACombo->setCurrentIndex(ACombo->count() > 0 ? 0 : -1);
}

TZETDataObject* FindTeilnehmerObjekt(const TZETTeilnehmer* P)
{
    if (!P || P->DataObjectID().IsEmpty())
        return nullptr;
    TZETPlan* plan = GetPlan();
    const TMarletGuid& id = P->DataObjectID();
    switch (P->Art()) {
    case TZETTeilnehmerArt::tnGruppe:
        return DataCast<TZETDataObject>(plan->Klassen()->Find(id));
    case TZETTeilnehmerArt::tnLehrer:
        return DataCast<TZETDataObject>(plan->Lehrer()->Find(id));
    case TZETTeilnehmerArt::tnSchueler:
        return FindSchuelerByGUID(plan, id);
    case TZETTeilnehmerArt::tnRaum:
        return DataCast<TZETDataObject>(plan->Raeume()->Find(id));
    case TZETTeilnehmerArt::tnRessource:
        return DataCast<TZETDataObject>(plan->Ressourcen()->Find(id));
    case TZETTeilnehmerArt::tnPerson:
    // No plan object is looked up for these kinds, so VerbindeTeilnehmer sets their link to null.
    case TZETTeilnehmerArt::tnKurs:
        break;
    }
    return nullptr;
}

void VerbindeTeilnehmer(TZETKalendereintrag* K)
{
    for (int32_t i = 0; K && i < K->Teilnehmer()->Count(); ++i) {
        TZETTeilnehmer* p = K->Teilnehmer()->GetItem(i);
        p->SetDataObject(FindTeilnehmerObjekt(p));
    }
}

// The participants stay in the list; linking them again depends on their DataObjectID.
void TrenneTeilnehmer(TZETKalendereintrag* K)
{
    for (int32_t i = 0; K && i < K->Teilnehmer()->Count(); ++i)
        K->Teilnehmer()->GetItem(i)->SetDataObject(nullptr);
}

bool SetKalendereintragKalender(TZETKalendereintrag* K, TZETDetailkalender* D)
{
    return uCalendarUtils_::MoveToCalendar(K, D, false);
}

bool SetAufgabeKalender(TZETAufgabe* T, TZETDetailkalender* D)
{
    return uCalendarUtils_::MoveToCalendar(T, D, true);
}

int32_t GetAufgabeImageIndex(const TZETAufgabe* T)
{
    if (!T)
        return -1;
    switch (T->Erfuellt()) {
    case TZETErfuellt::zet25Complete:
    case TZETErfuellt::zet50Complete:
    case TZETErfuellt::zet75Complete:
        return 2;
    default:
        return -1;
    }
}

// Tries K itself at one time after another: each pass moves it by AStepMinutes, changes the day
// when it leaves working hours, and asks HatTeilnehmerKonflikt. A negative step searches
// backwards; zero is refused because the loop would never advance. AStart gets the time found, or
// K's old start when the result is false (0 for a null K). K is back at its old time on return, so
// applying AStart is up to the caller.
bool FindFreieZeit(TZETKalendereintrag* K, int32_t AStepMinutes, double& AStart)
{
    using uCalendarUtils_::MinuteOfDay;
    AStart = K ? K->Start() : 0;
    if (!K || AStepMinutes == 0)
        return false;
    TZETPlan* plan = GetPlan();
    const TTesmarOptions* options = GetOptions();
    const double workStart = options ? options->WorkTimeStart() : 8.0 / 24.0;
    const double workFinish = options ? options->WorkTimeFinish() : 17.0 / 24.0;
    const double workStartTime = workStart - std::floor(workStart);
    const double workFinishTime = workFinish - std::floor(workFinish);
    const double rangeStart = plan->Einstellungen()->StundenplanZeitraumVon();
    // The range's last day is searched too, and a time found beyond the
    // range (after the jump to the next day) is none.
    const double rangeEnd = double(plan->Einstellungen()->StundenplanZeitraumBis()) + 1;
    const double s0 = K->Start();
    const double e0 = K->Ende();
    const double d = e0 - s0;
    const double step = double(AStepMinutes) / 1440.0;
    double f = s0;
    bool found = false;
    // The trial positions are not meant as changes to the plan, so tracking stays locked until K
    // is back at its old time.
    plan->LockChangeTracking();
    try {
        while (rangeStart <= f && f < rangeEnd && !found) {
            // Whole minutes: steps that add up in floating point would make
            // a start that meets an end look like an overlap.
            f = std::round((f + step) * 1440.0) / 1440.0;
            K->SetStart(f);
            K->SetEnde(f + d);
            if (AStepMinutes < 1) {
                // Searching back, a start before working hours jumps to the previous day so that K
                // ends with the working day. With hours from 8:00 to 17:00, one hour at 8:00 and a
                // step of -30 give 7:30; 450 < 480, so 16:00 on the day before is tested.
                if (MinuteOfDay(K->Start()) < MinuteOfDay(workStartTime)) {
                    f = std::round((std::floor(K->Start()) - 1 + (workFinishTime - d)) * 1440.0) / 1440.0;
                    K->SetStart(f);
                    K->SetEnde(f + d);
                }
            } else if (MinuteOfDay(K->Ende()) > MinuteOfDay(workFinishTime)
                       || std::floor(K->Ende() - 1e-9) > std::floor(K->Start())) {
                // Searching forward, 16:00 to 17:00 with a step of 30 ends at 17:30; 1050 > 1020,
                // so K goes to 8:00 the next day. The day comparison catches an end past midnight,
                // such as 1:00, whose 60 minutes would look early; the 1e-9 keeps an end at
                // exactly midnight on the start's day.
                f = std::round((std::floor(K->Start()) + 1 + workStartTime) * 1440.0) / 1440.0;
                K->SetStart(f);
                K->SetEnde(f + d);
            }
            if (rangeStart <= f && f < rangeEnd && !HatTeilnehmerKonflikt(K)) {
                AStart = f;
                found = true;
            }
        }
    } catch (...) {
        // K is restored before the lock is released, as on the normal way out.
        K->SetStart(s0);
        K->SetEnde(e0);
        plan->UnlockChangeTracking();
        throw;
    }
    K->SetStart(s0);
    K->SetEnde(e0);
    plan->UnlockChangeTracking();
    // AStart still equals the old start unless a free time was found.
    return AStart != s0;
}

// LoadDetailkalender does not link participants itself. Links are looked up in the current plan,
// so this has to run once its classes, teachers, rooms and other objects are in place.
void VerbindeZusatzkalenderTeilnehmer()
{
    TZETZusatzkalenderListe* calendars = GetZusatzkalenderListe();
    for (int32_t i = 0; calendars && i < calendars->GetCount(); ++i) {
        TZETZusatzkalender* z = calendars->GetItem(i);
        for (int32_t j = 0; j < z->Eintraege()->Count(); ++j)
            VerbindeTeilnehmer(z->Eintraege()->GetItem(j));
        for (int32_t j = 0; j < z->Aufgaben()->Count(); ++j)
            VerbindeTeilnehmer(z->Aufgaben()->GetItem(j));
    }
}
