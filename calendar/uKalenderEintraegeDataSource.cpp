/*
 * Supplies the rows of the entries list and writes edits back to the entries behind them.
 * UpdateItemList collects the visible entries, first of the plan calendar and then of the
 * additional ones, into FItemList, and a row number is an index into that list. Adding and
 * deleting change the calendar's list as well as FItemList and then reset the model, so that both
 * stay in step. As FItemList holds plain pointers, UpdateItemList has to run again after entries
 * were removed elsewhere.
 */
#include "calendar/uKalenderEintraegeDataSource.h"

#include "calendar/uCalendarUtils.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uZusatzkalender.h"

namespace uKalenderEintraegeDataSource_ {
MARLET_RESOURCESTRING(SEintragTitel, "Titel");
MARLET_RESOURCESTRING(SEintragNotizen, "Notizen");
MARLET_RESOURCESTRING(SEintragPruefung, "Prüfung");
MARLET_RESOURCESTRING(SEintragOrt, "Ort");
MARLET_RESOURCESTRING(SEintragStart, "Start");
MARLET_RESOURCESTRING(SEintragDauer, "Dauer");
MARLET_RESOURCESTRING(SEintragEnde, "Ende");
MARLET_RESOURCESTRING(SEintragStatus, "Status");
MARLET_RESOURCESTRING(SEintragKategorie, "Kategorie");
MARLET_RESOURCESTRING(SEintragSichtbar, "Sichtbar");
MARLET_RESOURCESTRING(SEintragKalender, "Kalender");
MARLET_RESOURCESTRING(SEintragFrei, "Unterrichtsfrei");

QStringList Lines(const QVariant& AValue)
{
    const QString text = AValue.toString();
    // Splitting an empty text would give one empty line; the entry shall get no lines at all.
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}
} // namespace uKalenderEintraegeDataSource_

TKalendereintraegeDS::TKalendereintraegeDS(QObject* AParent) : platform::TCustomDataSource(AParent)
{
    UpdateItemList();
}

void TKalendereintraegeDS::UpdateItemList()
{
    FItemList.clear();
    TMarletDataPtr<TMarletDataList> visible(TMarletDataList::Create(false));
    FilterSichtbareKalendereintraege(GetPlan()->Kalender()->Eintraege(), visible.get());
    TZETZusatzkalenderListe* calendars = GetZusatzkalenderListe();
    for (int32_t i = 0; calendars && i < calendars->GetCount(); ++i)
        FilterSichtbareKalendereintraege(calendars->GetItem(i)->Eintraege(), visible.get());
    for (int32_t i = 0; i < visible->Count(); ++i)
        if (auto* entry = DataCast<TZETKalendereintrag>(visible->GetItem(i)))
            FItemList.append(entry);
    DataChanged();
}

TZETKalendereintrag* TKalendereintraegeDS::GetRecordHandleByIndex(int32_t Index) const
{
    // An index outside the list gives nullptr, which the functions that read or write a record
    // test before they use it.
    return Index >= 0 && Index < FItemList.size() ? FItemList[Index] : nullptr;
}

QVariant TKalendereintraegeDS::GetValue(int32_t ARecord, int32_t AItem) const
{
    const TZETKalendereintrag* k = GetRecordHandleByIndex(ARecord);
    if (!k)
        return QVariant();
    switch (AItem) {
    case kiTitel:
        return k->Anzeige();
    case kiNotizen:
        return k->Beschreibung().join(QLatin1Char('\n'));
    case kiPruefung:
        return k->Pruefung();
    case kiOrt:
        return k->Ort();
    case kiStart:
        // A start of 0 means that the entry has no date; the cell stays empty instead of showing
        // day zero of the date scale. The end below depends on the start in the same way, whatever
        // its own value is.
        return k->Start() == 0 ? QVariant() : QVariant(platform::DateTimeToQDateTime(k->Start()));
    case kiDauer:
        return GetKalendereintragDauerText(k);
    case kiEnde:
        return k->Start() == 0 ? QVariant()
                               : QVariant(platform::DateTimeToQDateTime(GetKalendereintragAnzeigeEnde(k)));
    case kiStatus:
        return GetKalenderEintragStatusText(k->Status());
    case kiKategorie:
        return GetSchluesselKuerzel(k->Kategorie());
    case kiSichtbar:
        return GetVisibilityText(k->Visibility());
    case kiKalender:
        return GetKalenderName(k->Kalender());
    case kiFrei:
        return k->Unterrichtsfrei();
    default:
        return QVariant();
    }
}

QString TKalendereintraegeDS::GetDisplayText(int32_t ARecord, int32_t AItem) const
{
    const TZETKalendereintrag* k = GetRecordHandleByIndex(ARecord);
    if (!k)
        return QString();
    // These two items need a format of their own, because the plain text of a date value would
    // neither show the weekday nor leave out the time of an all-day entry. In the pattern mm is
    // the month and nn the minutes.
    if (AItem == kiStart || AItem == kiEnde) {
        if (k->Start() == 0)
            return QString();
        const double value = AItem == kiStart ? k->Start() : GetKalendereintragAnzeigeEnde(k);
        return platform::FormatDateTime(
            k->Ganztaegig() ? QStringLiteral("ddd dd.mm.yyyy") : QStringLiteral("ddd dd.mm.yyyy hh:nn"), value,
            platform::PlanFormatSettings());
    }
    return GetValue(ARecord, AItem).toString();
}

void TKalendereintraegeDS::SetValue(int32_t ARecord, int32_t AItem, const QVariant& AValue)
{
    TZETKalendereintrag* k = GetRecordHandleByIndex(ARecord);
    if (!k)
        return;
    switch (AItem) {
    case kiTitel:
        k->SetAnzeige(AValue.toString());
        break;
    case kiNotizen:
        k->SetBeschreibung(uKalenderEintraegeDataSource_::Lines(AValue));
        break;
    case kiPruefung:
        k->SetPruefung(AValue.toString());
        break;
    case kiOrt:
        k->SetAdresse(uKalenderEintraegeDataSource_::Lines(AValue));
        break;
    case kiFrei:
        k->SetUnterrichtsfrei(AValue.toBool());
        break;
    // Start, duration, end, status, category, visibility and calendar are not changed through the
    // grid; a value for them is dropped.
    default:
        break;
    }
}

QStringList TKalendereintraegeDS::Captions() const
{
    using namespace uKalenderEintraegeDataSource_;
    // The order must follow TItem, since the column number is used both as an index into this list
    // and as the item: position 4 is "Start" and kiStart. The number of captions is also the
    // number of columns.
    return {platform::ResStr(SEintragTitel),     platform::ResStr(SEintragNotizen),
            platform::ResStr(SEintragPruefung),  platform::ResStr(SEintragOrt),
            platform::ResStr(SEintragStart),     platform::ResStr(SEintragDauer),
            platform::ResStr(SEintragEnde),      platform::ResStr(SEintragStatus),
            platform::ResStr(SEintragKategorie), platform::ResStr(SEintragSichtbar),
            platform::ResStr(SEintragKalender),  platform::ResStr(SEintragFrei)};
}

TZETKalendereintrag* TKalendereintraegeDS::AppendRecord()
{
    TZETKalenderEintragList* list = GetPlan()->Kalender()->Eintraege();
    auto* k = NewDataObject<TZETKalendereintrag>(list);
    list->Add(k);
    // The new entry is not put through the visibility filter and becomes the last row, even when a
    // sorted calendar list keeps it at another place. The next UpdateItemList settles both.
    FItemList.append(k);
    DataChanged();
    return k;
}

TZETKalendereintrag* TKalendereintraegeDS::InsertRecord(TZETKalendereintrag* ABefore)
{
    TZETKalenderEintragList* list = GetPlan()->Kalender()->Eintraege();
    // The entry's place in the plan calendar and its row differ, as the rows leave out hidden
    // entries and include other calendars. For an ABefore of an additional calendar index is -1,
    // and the new entry is appended.
    const int32_t index = ABefore ? list->IndexOf(ABefore) : -1;
    const qsizetype own = ABefore ? FItemList.indexOf(ABefore) : -1;
    if (index < 0 || own < 0)
        return AppendRecord();
    auto* k = NewDataObject<TZETKalendereintrag>(list);
    // A sorted list finds the place itself; inserting at a fixed position could break its order.
    if (list->Sorted())
        list->Add(k);
    else
        list->Insert(index, k);
    FItemList.insert(own, k);
    DataChanged();
    return k;
}

void TKalendereintraegeDS::DeleteRecord(TZETKalendereintrag* AnEintrag)
{
    if (!AnEintrag)
        return;
    // The row is dropped and the calendar read before Remove, since the entry may no longer exist
    // afterwards.
    FItemList.removeAll(AnEintrag);
    TMarletDataAbstractObject* calendar = AnEintrag->Kalender();
    if (auto* z = DataCast<TZETZusatzkalender>(calendar)) {
        TZETPlan* plan = GetPlan();
        // Each lock needs its unlock: the catch block releases it before passing the exception on,
        // or the plan would stop recording changes after a failed removal.
        plan->LockChangeTracking();
        try {
            z->Eintraege()->Remove(AnEintrag);
        } catch (...) {
            plan->UnlockChangeTracking();
            throw;
        }
        plan->UnlockChangeTracking();
    } else if (auto* k = DataCast<TZETKalender>(calendar)) {
        k->Eintraege()->Remove(AnEintrag);
    }
    DataChanged();
}
