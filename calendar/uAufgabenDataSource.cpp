/*
 * Builds the rows of the task list from the plan calendar and the loaded additional calendars and
 * carries edits back into the tasks. GetAufgabenListe collects and sorts the visible tasks, and
 * the data source keeps the resulting pointers and addresses them by row index. Adding and
 * deleting change the underlying calendar first and then rebuild the rows, so a row index is only
 * good until the next UpdateItemList. Cell edits write straight into the task and leave the rows
 * as they are.
 */
#include "calendar/uAufgabenDataSource.h"

#include <QCollator>
#include <QDate>

#include <algorithm>
#include <climits>
#include <cmath>

#include "calendar/mZusatzkalenderModule.h"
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
#include "views/ViewsShell.h"

namespace uAufgabenDataSource_ {
MARLET_RESOURCESTRING(SAufgabePrioritaet, "Priorität");
MARLET_RESOURCESTRING(SAufgabeThema, "Thema");
MARLET_RESOURCESTRING(SAufgabeBeschreibung, "Beschreibung");
MARLET_RESOURCESTRING(SAufgabeDauer, "Dauer");
MARLET_RESOURCESTRING(SAufgabeErfuelltBis, "Erfüllt bis");
MARLET_RESOURCESTRING(SAufgabeFortschritt, "Fortschritt");
MARLET_RESOURCESTRING(SAufgabeTeilnehmer, "Teilnehmer");
MARLET_RESOURCESTRING(SAufgabeSichtbar, "Sichtbar");
MARLET_RESOURCESTRING(SAufgabeKategorie, "Kategorie");
MARLET_RESOURCESTRING(SAufgabeKalender, "Kalender");

// The visible tasks of one list, in list order.
void AddVisible(const TZETAufgabenListe* AList, bool AAlle, QList<TZETAufgabe*>& AResult)
{
    if (!AList)
        return;
    TMarletDataPtr<TMarletDataList> visible(TMarletDataList::Create(false));
    FilterSichtbareKalendereintraege(AList, visible.get());
    for (int32_t i = 0; i < visible->Count(); ++i) {
        auto* task = DataCast<TZETAufgabe>(visible->GetItem(i));
        if (task && (AAlle || IstAufgabeAktiv(task)))
            AResult.append(task);
    }
}
} // namespace uAufgabenDataSource_

int32_t CompareAufgaben(const TZETAufgabe* A, const TZETAufgabe* B)
{
    // Priority 0 means none and is ranked as INT_MAX, so priorities 2, 0, 1 come out as 1, 2, 0.
    const auto rank = [](const TZETAufgabe* T) { return T->Prioritaet() == 0 ? INT_MAX : T->Prioritaet(); };
    if (rank(A) != rank(B))
        return rank(A) < rank(B) ? -1 : 1;
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    const int byTopic = collator.compare(A->Anzeige(), B->Anzeige());
    if (byTopic != 0)
        return byTopic < 0 ? -1 : 1;
    // Only the day counts: ends of 100.25 and 100.75 both become 100 and the tasks tie.
    const double da = std::floor(A->Ende());
    const double db = std::floor(B->Ende());
    return da < db ? -1 : da > db ? 1 : 0;
}

void GetAufgabenListe(QList<TZETAufgabe*>& AList, bool AAlle)
{
    AList.clear();
    uAufgabenDataSource_::AddVisible(GetPlan()->Kalender()->Aufgaben(), AAlle, AList);
    TZETZusatzkalenderListe* calendars = GetZusatzkalenderListe();
    for (int32_t i = 0; calendars && i < calendars->GetCount(); ++i)
        uAufgabenDataSource_::AddVisible(calendars->GetItem(i)->Aufgaben(), AAlle, AList);
    // The stable sort keeps ties in the order collected: plan calendar first, then the additional
    // calendars in list order.
    std::stable_sort(AList.begin(), AList.end(),
                     [](const TZETAufgabe* A, const TZETAufgabe* B) { return CompareAufgaben(A, B) < 0; });
}

TAufgabenDS::TAufgabenDS(QObject* AParent) : platform::TCustomDataSource(AParent)
{
    UpdateItemList();
}

void TAufgabenDS::UpdateItemList()
{
    // Passing true keeps tasks in the rows that are no longer active.
    GetAufgabenListe(FItemList, true);
    DataChanged();
}

TZETAufgabe* TAufgabenDS::GetRecordHandleByIndex(int32_t Index) const
{
    // An index outside the rows gives nullptr, which GetValue answers with an empty value and
    // SetValue by doing nothing.
    return Index >= 0 && Index < FItemList.size() ? FItemList[Index] : nullptr;
}

QVariant TAufgabenDS::GetValue(int32_t ARecord, int32_t AItem) const
{
    const TZETAufgabe* t = GetRecordHandleByIndex(ARecord);
    if (!t)
        return QVariant();
    switch (AItem) {
    case aiIcon: {
        const int32_t image = GetAufgabeImageIndex(t);
        return image < 0 ? QVariant() : QVariant(image);
    }
    case aiPrioritaet:
        // No priority shows as an empty cell; SetValue turns an empty value back into 0.
        return t->Prioritaet() == 0 ? QVariant() : QVariant(t->Prioritaet());
    case aiThema:
        return t->Anzeige();
    case aiNotizen:
        return t->Beschreibung().join(QLatin1Char('\n'));
    case aiDauer:
        return GetDauerText(GetPlan(), true, TZETDurationDisplayFormat::diTimeHours, t->Dauer(), nullptr, 0, false);
    case aiZeit:
        return GetAufgabeFaelligText(t);
    case aiFortschritt:
        return int(t->Erfuellt());
    case aiTeilnehmer:
        return GetTeilnehmerText(t);
    case aiSichtbar:
        return GetVisibilityText(t->Visibility());
    case aiKategorie:
        return GetSchluesselKuerzel(t->Kategorie());
    case aiKalender:
        return GetKalenderName(t->Kalender());
    default:
        return QVariant();
    }
}

// Writes one cell into the task. Columns without a case here are read-only and ignored. Neither
// sorting nor DataChanged happens here, so a changed priority moves the row only at the next
// UpdateItemList.
void TAufgabenDS::SetValue(int32_t ARecord, int32_t AItem, const QVariant& AValue)
{
    TZETAufgabe* t = GetRecordHandleByIndex(ARecord);
    if (!t)
        return;
    switch (AItem) {
    case aiPrioritaet:
        t->SetPrioritaet(AValue.isNull() ? 0 : AValue.toInt());
        break;
    case aiThema:
        t->SetAnzeige(AValue.toString());
        break;
    case aiNotizen:
        // Splitting an empty string would give one empty line, so empty text is stored as an empty
        // list instead.
        t->SetBeschreibung(AValue.toString().isEmpty() ? QStringList() : AValue.toString().split(QLatin1Char('\n')));
        break;
    case aiZeit:
        // The end is kept as a whole day. An empty value clears it to 0, a valid date becomes the
        // start of that day, and anything else is read as a day number with its time cut off, so
        // 100.75 becomes 100.
        if (AValue.isNull() || !AValue.isValid())
            t->SetEnde(0);
        else if (AValue.canConvert<QDate>() && AValue.toDate().isValid())
            t->SetEnde(platform::QDateTimeToDateTime(AValue.toDate().startOfDay()));
        else
            t->SetEnde(std::floor(AValue.toDouble()));
        break;
    case aiFortschritt: {
        const int v = AValue.toInt();
        // Numbers outside the range of TZETErfuellt are dropped before the cast, and the task
        // keeps its old progress.
        if (v >= 0 && v <= int(TZETErfuellt::zetCancelled))
            t->SetErfuellt(TZETErfuellt(v));
        break;
    }
    default:
        break;
    }
}

QStringList TAufgabenDS::Captions() const
{
    using namespace uAufgabenDataSource_;
    // The order must match TItem, since the columns are addressed by those numbers; the icon
    // column has no caption.
    return {QString(), platform::ResStr(SAufgabePrioritaet), platform::ResStr(SAufgabeThema),
            platform::ResStr(SAufgabeBeschreibung), platform::ResStr(SAufgabeDauer),
            platform::ResStr(SAufgabeErfuelltBis), platform::ResStr(SAufgabeFortschritt),
            platform::ResStr(SAufgabeTeilnehmer), platform::ResStr(SAufgabeSichtbar),
            platform::ResStr(SAufgabeKategorie), platform::ResStr(SAufgabeKalender)};
}

TZETAufgabe* TAufgabenDS::AppendRecord()
{
    TZETAufgabenListe* list = GetPlan()->Kalender()->Aufgaben();
    auto* t = NewDataObject<TZETAufgabe>(list);
    list->Add(t);
    // The rebuild sorts the new task into place, so callers should use the returned pointer and
    // not expect it in the last row.
    UpdateItemList();
    return t;
}

TZETAufgabe* TAufgabenDS::InsertRecord(TZETAufgabe* ABefore)
{
    TZETAufgabenListe* list = GetPlan()->Kalender()->Aufgaben();
    // The index refers to the plan calendar's own list, not to the sorted rows. A task from an
    // additional calendar is not found there and gives -1, so the new task is appended to the plan
    // calendar.
    const int32_t index = ABefore ? list->IndexOf(ABefore) : -1;
    if (index < 0)
        return AppendRecord();
    auto* t = NewDataObject<TZETAufgabe>(list);
    list->Insert(index, t);
    UpdateItemList();
    return t;
}

void TAufgabenDS::DeleteRecord(TZETAufgabe* AnAufgabe)
{
    if (!AnAufgabe)
        return;
    // The pointer leaves the rows before the calendar removes the task, so the rows never refer to
    // a removed task.
    FItemList.removeAll(AnAufgabe);
    // The calendar is read from the task up front, because the task should not be touched after
    // its removal.
    TMarletDataAbstractObject* calendar = AnAufgabe->Kalender();
    if (auto* z = DataCast<TZETZusatzkalender>(calendar)) {
        z->Aufgaben()->Remove(AnAufgabe);
        // An additional calendar lives in its own file and is written at once; for the plan
        // calendar no save is started here.
        ZusatzkalenderModule()->SaveZusatzkalender(z);
    } else if (auto* k = DataCast<TZETKalender>(calendar)) {
        k->Aufgaben()->Remove(AnAufgabe);
    }
    UpdateItemList();
    ShellPostUpdateContent(nullptr);
}
