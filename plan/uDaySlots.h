#pragma once
// The slots of a school day from a position scheme of a time frame: each
// position's start time and the time-frame row it falls in. The scheduler
// view places entries by them.
#include <cstdint>

#include "foundation/MarletLists.h"
#include "plan/uDateTime.h"

class TZETPositionsschema;
class TZETZeitrahmen;

class TZETDaySlot : public TMarletObject
{
    MARLET_CLASS(TZETDaySlot, TMarletObject)
public:
    TZETDaySlot() = default;

    // Time of day (fraction of a day).
    TZETTime Start = 0;
    // Row index in the time frame; -1 for none.
    int32_t PosIndex = -1;
};

// Owns its day slots.
class TZETDaySlotList : public TMarletArrayList
{
    MARLET_CLASS(TZETDaySlotList, TMarletArrayList)
public:
    TZETDaySlotList() = default;

    // Raises platform::EInvalidCast for an item that is not a day slot.
    TZETDaySlot* GetItem(int32_t Index) const override;
    // The first slot with the row index; -1 when none.
    int32_t IndexOfPos(int32_t APosIndex) const;
};

// A new list (the caller frees it) with one slot per position of the scheme.
TZETDaySlotList* CreateDaySlots(const TZETPositionsschema* Positionsschema, const TZETZeitrahmen* Zeitrahmen);
