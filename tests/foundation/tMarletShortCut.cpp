/*
 * Checks how a shortcut, a key code with a set of shift keys, is turned into German text, and how
 * it compares and converts as a two-byte value.
 */
#include <gtest/gtest.h>

#include "foundation/MarletShortCut.h"

using enum TMarletShiftKey;

TEST(MarletShortCut, NamesInTheProgramsKeyTable)
{
    struct TCase
    {
        uint8_t Key;
        TMarletShiftKeys Shift;
        const char* Expected;
    };
    // The prefixes come out as Strg, Alt, Umschalt whatever order the set lists them in, and a key
    // without a name adds no trailing plus.
    const TCase Cases[] = {
        {65, {skShift, skAlt, skCtrl}, "Strg + Alt + Umschalt + A"},
        {65, {}, "A"},
        {0, {skCtrl, skShift}, "Strg + Umschalt"},
        {0, {}, ""},
        {112, {skAlt}, "Alt + F1"},
        // The cursor block, not the keypad.
        {33, {}, "Bild-Auf"},
        {37, {skShift}, "Umschalt + Nach-Links"},
        {45, {}, "Einfg"},
        {46, {skCtrl}, "Strg + Entf"},
        {0x60, {}, "0 (Zehnertastatur)"},
        {0xDE, {}, "Ä"},
        {255, {}, ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        EXPECT_EQ(TMarletShortCut(Case.Key, Case.Shift).ToString(), QString::fromUtf8(Case.Expected));
    }
    // Code 37 has two names; the flag chooses between them, and ToString takes the cursor one.
    EXPECT_EQ(GetKeyName(37, false), QStringLiteral("4 (Zehnertastatur)"));
    EXPECT_EQ(GetKeyName(37, true), QStringLiteral("Nach-Links"));
}

TEST(MarletShortCut, ValueRules)
{
    const TMarletShortCut CtrlA(65, {skCtrl});
    // skCtrl is bit 2 of the set, so alone it gives 1 << 2 = 4.
    EXPECT_EQ(CtrlA.ShiftKeys().Bits(), 4);
    EXPECT_NE(CtrlA, TMarletShortCut(65, {skAlt}));
    EXPECT_EQ(CtrlA, TMarletShortCut::Create(65, {skCtrl}));
    // To a byte and back loses the shift keys.
    const uint8_t Byte = CtrlA;
    const TMarletShortCut Back = Byte;
    EXPECT_EQ(Back, TMarletShortCut(65));
    EXPECT_EQ(TMarletShortCut(), TMarletShortCut(0, {}));
    static_assert(sizeof(TMarletShortCut) == 2);
}
