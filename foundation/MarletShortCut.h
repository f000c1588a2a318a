#pragma once
// A keyboard shortcut as the stored formats keep it: a set of shift keys in
// one byte (bit 0 Shift, bit 1 Alt, bit 2 Ctrl) and one Windows virtual-key
// code. Key names come from the program's own German key table, so that a
// shortcut reads the same on every desktop.
#include <QString>

#include "platform/TSet.h"

#include <cstdint>

enum class TMarletShiftKey : uint8_t { skShift = 0, skAlt = 1, skCtrl = 2 };

// The set of shift keys, held in one byte.
using TMarletShiftKeys = TSet<TMarletShiftKey, uint8_t>;

struct TMarletShortCut
{
    TMarletShiftKeys FShiftKeys;
    uint8_t FVirtualKey = 0;

    constexpr TMarletShortCut() = default;
    // Implicit from a byte: that key without shift keys.
    constexpr TMarletShortCut(uint8_t AVirtualKey) : FVirtualKey(AVirtualKey) {}
    constexpr TMarletShortCut(uint8_t AVirtualKey, TMarletShiftKeys SomeShiftKeys)
        : FShiftKeys(SomeShiftKeys), FVirtualKey(AVirtualKey) {}

    static constexpr TMarletShortCut Create(uint8_t AVirtualKey) { return TMarletShortCut(AVirtualKey); }
    static constexpr TMarletShortCut Create(uint8_t AVirtualKey, TMarletShiftKeys SomeShiftKeys)
    {
        return TMarletShortCut(AVirtualKey, SomeShiftKeys);
    }

    // Implicit to a byte: the virtual key alone, the shift keys are dropped.
    constexpr operator uint8_t() const { return FVirtualKey; }

    constexpr TMarletShiftKeys ShiftKeys() const { return FShiftKeys; }
    constexpr void SetShiftKeys(TMarletShiftKeys Value) { FShiftKeys = Value; }
    constexpr uint8_t VirtualKey() const { return FVirtualKey; }
    constexpr void SetVirtualKey(uint8_t Value) { FVirtualKey = Value; }

    // The modifier names (Ctrl, Alt, Shift order) and the key name, joined by " + ".
    QString ToString() const;

    friend constexpr bool operator==(const TMarletShortCut& A, const TMarletShortCut& B)
    {
        return A.FShiftKeys == B.FShiftKeys && A.FVirtualKey == B.FVirtualKey;
    }
};

// The name of a virtual key; Extended asks for the cursor-block name of keys
// that exist both there and on the numeric keypad. Unknown keys give "".
QString GetKeyName(uint8_t VirtualKey, bool Extended);
// GetKeyName with Extended set for page up/down, end, home, the arrows,
// insert and delete (33..40, 45, 46).
QString GetVirtualKeyName(uint8_t VirtualKey);
QString GetShiftKeysName(TMarletShiftKeys ShiftKeys);
