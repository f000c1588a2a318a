/*
 * Serves the participants of one calendar entry as grid cells, the row number being the position
 * in the entry's list. Reading and writing a cell both look up the participant by row first, so a
 * missing entry or a row out of range yields an empty value or leaves everything unchanged. Roles
 * cross the grid as indexes, resolved both ways against the same directory.
 */
#include "calendar/uTeilnehmerDataSource.h"

#include "foundation/MarletI18n.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Konflikte.h"
#include "views/uDialogUtils.h"

namespace uTeilnehmerDataSource_ {
MARLET_RESOURCESTRING(STeilnehmerArt, "Art");
MARLET_RESOURCESTRING(STeilnehmerName, "Name");
MARLET_RESOURCESTRING(STeilnehmerEmail, "E-Mail");
MARLET_RESOURCESTRING(STeilnehmerRolle, "Rolle");

// The entry's own plan comes first, so that role indexes match it; the global plan serves for no
// entry or one without a plan.
TZETSchluesselverzeichnis* Rollen(const TZETKalendereintrag* ATermin)
{
    const TZETPlan* plan = ATermin ? ATermin->Plan() : nullptr;
    if (!plan)
        plan = GetPlan();
    return plan->Verzeichnisse()->Rollen();
}
} // namespace uTeilnehmerDataSource_

TTeilnehmerDataSource::TTeilnehmerDataSource(QObject* AParent) : platform::TCustomDataSource(AParent) {}

void TTeilnehmerDataSource::SetTermin(TZETKalendereintrag* Value)
{
    // Kept as a plain pointer: the entry must outlive its use here or be replaced with nullptr
    // first.
    FTermin = Value;
    DataChanged();
}

int32_t TTeilnehmerDataSource::GetRecordCount() const
{
    return FTermin ? FTermin->Teilnehmer()->Count() : 0;
}

TZETTeilnehmer* TTeilnehmerDataSource::GetRecordHandleByIndex(int32_t Index) const
{
    if (!FTermin || Index < 0 || Index >= FTermin->Teilnehmer()->Count())
        return nullptr;
    return FTermin->Teilnehmer()->GetItem(Index);
}

QVariant TTeilnehmerDataSource::GetValue(int32_t ARecord, int32_t AItem) const
{
    const TZETTeilnehmer* p = GetRecordHandleByIndex(ARecord);
    if (!p)
        return QVariant();
    switch (AItem) {
    // A conflict is the value 0 and its absence a null variant, so a reader must test for null,
    // not for zero.
    case tiKonflikt:
        // Only plan objects can collide; a person typed in by name never.
        return p->DataObject() && FindTeilnehmerKonflikt(FTermin, p->DataObject(), true) ? QVariant(0) : QVariant();
    case tiArt:
        return int(p->Art());
    case tiName:
        return GetTeilnehmerAnzeigetext(p);
    case tiEmail:
        return p->Email();
    case tiRolle:
        return IndexOfDataObject(p->Rolle(), uTeilnehmerDataSource_::Rollen(FTermin));
    default:
        return QVariant();
    }
}

void TTeilnehmerDataSource::SetValue(int32_t ARecord, int32_t AItem, const QVariant& AValue)
{
    TZETTeilnehmer* p = GetRecordHandleByIndex(ARecord);
    if (!p)
        return;
    switch (AItem) {
    case tiArt: {
        // Null and text that is no number both become 0; a number outside the enumeration leaves
        // the kind as it was.
        const int v = AValue.isNull() ? 0 : AValue.toInt();
        if (v >= 0 && v <= int(TZETTeilnehmerArt::tnKurs))
            p->SetArt(TZETTeilnehmerArt(v));
        break;
    }
    case tiName:
        p->SetName(AValue.toString());
        break;
    case tiEmail:
        p->SetEmail(AValue.toString());
        break;
    case tiRolle:
        p->SetRolle(DataCast<TZETRolle>(VarToListItem(AValue, uTeilnehmerDataSource_::Rollen(FTermin))));
        break;
    default:
        break;
    }
}

QStringList TTeilnehmerDataSource::Captions() const
{
    using namespace uTeilnehmerDataSource_;
    // The order must follow TItem, since a caption's position is its item number.
    return {QString(), platform::ResStr(STeilnehmerArt), platform::ResStr(STeilnehmerName),
            platform::ResStr(STeilnehmerEmail), platform::ResStr(STeilnehmerRolle)};
}

TZETTeilnehmer* TTeilnehmerDataSource::AppendRecord()
{
    if (!FTermin)
        return nullptr;
    auto* p = NewDataObject<TZETTeilnehmer>(FTermin->Teilnehmer());
    FTermin->Teilnehmer()->Add(p);
    DataChanged();
    return p;
}

TZETTeilnehmer* TTeilnehmerDataSource::InsertRecord(TZETTeilnehmer* ABefore)
{
    if (!FTermin)
        return nullptr;
    const int32_t index = FTermin->Teilnehmer()->IndexOf(ABefore);
    // An unknown ABefore means the end of the list; with a known one at position 1 the new
    // participant takes 1 and the old one moves to 2.
    if (index < 0)
        return AppendRecord();
    auto* p = NewDataObject<TZETTeilnehmer>(FTermin->Teilnehmer());
    FTermin->Teilnehmer()->Insert(index, p);
    DataChanged();
    return p;
}

void TTeilnehmerDataSource::DeleteRecord(TZETTeilnehmer* AParticipant)
{
    if (!FTermin || !AParticipant)
        return;
    FTermin->Teilnehmer()->Remove(AParticipant);
    DataChanged();
}
