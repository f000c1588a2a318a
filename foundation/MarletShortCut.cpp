/*
 * Turns virtual-key codes and shift-key sets into German key names for display. ToString joins the
 * names of the shift keys and of the main key; both come from GetKeyName, which asks the
 * cursor-block table first and the general table second. The Extended flag tells keys apart that
 * share one code, and GetVirtualKeyName derives it where only the code is known.
 */
#include "foundation/MarletShortCut.h"

#include "foundation/MarletStrUtils.h"

namespace {

QString NumPad(const char* Key)
{
    return QString::fromLatin1(Key) + QStringLiteral(" (Zehnertastatur)");
}

// Names of the keys of the cursor block and their keypad twins.
QString CursorBlockName(uint8_t VirtualKey, bool Extended)
{
    // Block is the name for the extended key, Pad the label of the keypad key that sends the same
    // code: 36 gives "Pos1" when extended and "7 (Zehnertastatur)" otherwise.
    struct TEntry { uint8_t Key; const char* Block; const char* Pad; };
    static const TEntry Entries[] = {
        {33, "Bild-Auf", "9"},  {34, "Bild-Ab", "3"},     {35, "Ende", "1"},
        {36, "Pos1", "7"},      {37, "Nach-Links", "4"},  {38, "Nach-Oben", "8"},
        {39, "Nach-Rechts", "6"}, {40, "Nach-Unten", "2"}, {45, "Einfg", "0"},
        {46, "Entf", ","},
    };
    for (const TEntry& Entry : Entries)
        if (Entry.Key == VirtualKey)
            return Extended ? QString::fromLatin1(Entry.Block) : NumPad(Entry.Pad);
    // An empty name tells GetKeyName to go on with PlainKeyName.
    return QString();
}

QString PlainKeyName(uint8_t VirtualKey, bool Extended)
{
    // The codes of digits and letters equal their character codes, so the code itself is the name.
    if ((VirtualKey >= '0' && VirtualKey <= '9') || (VirtualKey >= 'A' && VirtualKey <= 'Z'))
        return QString(QChar(VirtualKey));
    if (VirtualKey >= 0x60 && VirtualKey <= 0x69) {
        // The keypad digits lie in a row from 0x60: 0x65 gives '0' + 5, hence "5
        // (Zehnertastatur)".
        const char Digit[2] = {char('0' + VirtualKey - 0x60), 0};
        return NumPad(Digit);
    }
    // The function keys count from 0x70, so 0x7B gives 0x7B - 0x70 + 1 = 12, "F12".
    if (VirtualKey >= 0x70 && VirtualKey <= 0x87)
        return QStringLiteral("F%1").arg(VirtualKey - 0x70 + 1);
    switch (VirtualKey) {
    case 0x08: return QStringLiteral("Rücktaste");
    case 0x09: return QStringLiteral("Tab");
    // The middle keypad key sends this code while Num Lock is off; it has no twin in the cursor
    // block.
    case 0x0C: return NumPad("5");
    // For Enter the flag works the other way round than in the cursor block: here the extended key
    // is the one on the keypad.
    case 0x0D: return Extended ? NumPad("Eingabe") : QStringLiteral("Eingabe");
    case 0x10: return QStringLiteral("Umschalt");
    case 0x11: return Extended ? QStringLiteral("Strg-Rechts") : QStringLiteral("Strg");
    case 0x12: return Extended ? QStringLiteral("Alt Gr") : QStringLiteral("Alt");
    case 0x13: return QStringLiteral("Pause");
    case 0x14: return QStringLiteral("Feststell");
    case 0x1B: return QStringLiteral("Esc");
    case 0x20: return QStringLiteral("Leer");
    case 0x2C: return QStringLiteral("Druck");
    case 0x5B: return QStringLiteral("Linke Windows");
    case 0x5C: return QStringLiteral("Rechte Windows");
    case 0x5D: return QStringLiteral("Anwendung");
    case 0x6A: return NumPad("*");
    case 0x6B: return NumPad("+");
    case 0x6D: return NumPad("-");
    case 0x6E: return NumPad(",");
    case 0x6F: return NumPad("/");
    case 0x90: return QStringLiteral("Num");
    case 0x91: return QStringLiteral("Rollen");
    case 0xA0: return QStringLiteral("Umschalt");
    case 0xA1: return QStringLiteral("Umschalt-Rechts");
    case 0xA2: return QStringLiteral("Strg");
    case 0xA3: return QStringLiteral("Strg-Rechts");
    case 0xA4: return QStringLiteral("Alt");
    case 0xA5: return QStringLiteral("Alt Gr");
    // The character keys of the German layout.
    case 0xBA: return QStringLiteral("Ü");
    case 0xBB: return QStringLiteral("+");
    case 0xBC: return QStringLiteral(",");
    case 0xBD: return QStringLiteral("-");
    case 0xBE: return QStringLiteral(".");
    case 0xBF: return QStringLiteral("#");
    case 0xC0: return QStringLiteral("Ö");
    case 0xDB: return QStringLiteral("ß");
    case 0xDC: return QStringLiteral("^");
    case 0xDD: return QStringLiteral("´");
    case 0xDE: return QStringLiteral("Ä");
    case 0xE2: return QStringLiteral("<");
    default: return QString();
    }
}

} // namespace

QString GetKeyName(uint8_t VirtualKey, bool Extended)
{
    const QString Block = CursorBlockName(VirtualKey, Extended);
    if (!Block.isEmpty())
        return Block;
    return PlainKeyName(VirtualKey, Extended);
}

QString GetVirtualKeyName(uint8_t VirtualKey)
{
    // A bare code does not say which twin was meant, so the cursor block is chosen. Enter, Ctrl
    // and Alt stay unextended and read "Eingabe", "Strg" and "Alt".
    const bool Extended = (VirtualKey >= 33 && VirtualKey <= 40) || VirtualKey == 45 || VirtualKey == 46;
    return GetKeyName(VirtualKey, Extended);
}

QString GetShiftKeysName(TMarletShiftKeys ShiftKeys)
{
    const QString Separator = QStringLiteral(" + ");
    // Shift and Ctrl together give "Umschalt" first and then "Strg + Umschalt".
    QString Result;
    // Each name goes in front, so the result reads Ctrl, Alt, Shift.
    if (ShiftKeys.Contains(TMarletShiftKey::skShift))
        Result = AppendWithSeparator(GetKeyName(16, false), Result, Separator);
    if (ShiftKeys.Contains(TMarletShiftKey::skAlt))
        Result = AppendWithSeparator(GetKeyName(18, false), Result, Separator);
    if (ShiftKeys.Contains(TMarletShiftKey::skCtrl))
        Result = AppendWithSeparator(GetKeyName(17, false), Result, Separator);
    return Result;
}

QString TMarletShortCut::ToString() const
{
    // Ctrl with code 0x73 reads "Strg + F4".
    return AppendWithSeparator(GetShiftKeysName(FShiftKeys), GetVirtualKeyName(FVirtualKey), QStringLiteral(" + "));
}
