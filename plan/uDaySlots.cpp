/*
 * Turns the positions of a scheme into day slots and finds a slot by its time-frame row. Start and
 * row are computed once, when the list is built, so later edits of the scheme or the time frame do
 * not reach an existing list.
 */
#include "plan/uDaySlots.h"

#include "foundation/MarletI18n.h"
#include "foundation/PlatformErrors.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"

namespace uDaySlots_ {

MARLET_RESOURCESTRING(SKeinDaySlot, "Das Element %d der Liste ist kein Tagesabschnitt.");

} // namespace uDaySlots_

TZETDaySlot* TZETDaySlotList::GetItem(int32_t Index) const
{
    TMarletObject* item = TMarletArrayList::GetItem(Index);
    auto* slot = dynamic_cast<TZETDaySlot*>(item);
    // A null entry is returned as null; only an object of another class raises.
    if (item && !slot)
        throw platform::EInvalidCast(platform::ResFormat(uDaySlots_::SKeinDaySlot, Index));
    return slot;
}

int32_t TZETDaySlotList::IndexOfPos(int32_t APosIndex) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->PosIndex == APosIndex)
            return i;
    return -1;
}

TZETDaySlotList* CreateDaySlots(const TZETPositionsschema* Positionsschema, const TZETZeitrahmen* Zeitrahmen)
{
    auto* list = new TZETDaySlotList();
    // Without a scheme the loop is skipped and the caller gets an empty list, not null.
    const TMarletIntegerArray* positions = Positionsschema ? Positionsschema->Positionen() : nullptr;
    for (int32_t i = 0; positions && i < positions->Count(); ++i) {
        auto* slot = new TZETDaySlot();
        slot->Start = ZeitAusMinuten(positions->GetValue(i));
        slot->PosIndex = GetZeitrahmenzeileIndex(Zeitrahmen, slot->Start);
        list->Add(slot);
    }
    return list;
}
