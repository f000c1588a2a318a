/*
 * Implements the plan print formats and the setting objects they own, from a single content line
 * of a cell up to the format classes. The classes share one life cycle: InitProperties makes the
 * owned parts and starting values, ReadProperties and WriteProperties move them by key, Assign
 * copies from an object of a fitting class, and FreeProperties releases the parts before the base
 * cleans up. Formats also exchange settings with a report link, where each level of the hierarchy
 * handles the link types it knows. Member lists sit in macros, so that these steps stay in line
 * with each other.
 */
#include "printing/uPlanDruckformate.h"

#include "controls/SchedGrd2.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Raeume.h"
#include "printing/uListenDruckformate.h"
#include "printing/uPlanReportLink.h"

using namespace druckformat_detail;

namespace {

// Display names of the plan formats. GetDisplayClassName looks them up through ResStr on each call
// instead of keeping the text.
MARLET_RESOURCESTRING(SKlassenEinzelplan, "Klassen Einzelplan");
MARLET_RESOURCESTRING(SKlassenGesamtplan, "Klassen Gesamtplan");
MARLET_RESOURCESTRING(SLehrerEinzelplan, "Lehrer Einzelplan");
MARLET_RESOURCESTRING(SLehrerGesamtplan, "Lehrer Gesamtplan");
MARLET_RESOURCESTRING(SRaumEinzelplan, "Raum Einzelplan");
MARLET_RESOURCESTRING(SRaumGesamtplan, "Raum Gesamtplan");
MARLET_RESOURCESTRING(SFachEinzelplan, "Fach Einzelplan");
MARLET_RESOURCESTRING(SFachGesamtplan, "Fach Gesamtplan");
MARLET_RESOURCESTRING(SSchuelerEinzelplan, "Schüler Einzelplan");
MARLET_RESOURCESTRING(SAufsichtsplan, "Aufsichtsplan");
MARLET_RESOURCESTRING(SAufsichtGesamtplan, "Aufsicht Gesamtplan");

// Turns an enumeration value into the byte the writer stores. The cast keeps the low eight bits,
// so it suits enumerations with ordinals up to 255.
template <class E>
uint8_t PlanOrd(E AValue)
{
    return static_cast<uint8_t>(AValue);
}

// The oldest release whose supervision plans are read.
constexpr const char* AufsichtsplanRelease = "6.0.167";

} // namespace

// ---------------------------------------------------------------------------
// Content lines

void TZETPlanTermininhalt::AssignLine(const TZETPlanTermininhalt* ASource)
{
    // Copies without any check, so the caller must have made sure that the source is not null. The
    // format choice of the four derived content classes is missing here because each of them has
    // its own type for it and copies it itself.
    FAusrichtung = ASource->FAusrichtung;
    FSchriftfarbe = ASource->FSchriftfarbe;
    FSchriftstil = ASource->FSchriftstil;
    FSichtbar = ASource->FSichtbar;
    FZeile = ASource->FZeile;
}

// Accepts any content line, also one of a derived class, and then takes just the five common
// settings. For null or an unrelated object the dynamic_cast gives null and the line stays as it
// is.
void TZETPlanTermininhalt::Assign(const TMarletObject* AnObject)
{
    if (const auto* source = dynamic_cast<const TZETPlanTermininhalt*>(AnObject); source && source != this)
        AssignLine(source);
}

// A new line starts hidden and on row 0. Formats that want lines shown call ShowContents in their
// own InitProperties, which has to come after this one or its choice would be reset.
void TZETPlanTermininhalt::InitProperties()
{
    TMarletDataObject::InitProperties();
    FAusrichtung = TAlignment::taLeftJustify;
    FSchriftfarbe = clBlack;
    FSchriftstil = 0;
    FSichtbar = false;
    FZeile = 0;
}

void TZETPlanTermininhalt::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    // The byte is the ordinal written by PlanOrd in WriteProperties, so reordering the values of
    // TAlignment would change what stored files mean.
    FAusrichtung = TAlignment(AReader.ReadByte(QStringLiteral("Ausrichtung")));
    FSchriftfarbe = AReader.ReadLongInt(QStringLiteral("Schriftfarbe"));
    FSchriftstil = AReader.ReadByte(QStringLiteral("Schriftstil"));
    FSichtbar = AReader.ReadBoolean(QStringLiteral("Sichtbar"));
    FZeile = AReader.ReadLongInt(QStringLiteral("Zeile"));
}

void TZETPlanTermininhalt::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteByte(QStringLiteral("Ausrichtung"), PlanOrd(FAusrichtung));
    AWriter.WriteLongInt(QStringLiteral("Schriftfarbe"), FSchriftfarbe);
    AWriter.WriteByte(QStringLiteral("Schriftstil"), FSchriftstil);
    AWriter.WriteBoolean(QStringLiteral("Sichtbar"), FSichtbar);
    AWriter.WriteLongInt(QStringLiteral("Zeile"), FZeile);
}

// Adds the format choice to a content line. Assign casts to the same class, not to the base: a
// room line given a teacher line takes over nothing, not even the common settings, since a format
// number means something different in another enumeration. A new line starts with format 0.
#define ZET_PLAN_INHALT_IMPL(Class, FormatType)                                               \
    void Class::Assign(const TMarletObject* AnObject)                                         \
    {                                                                                         \
        if (const auto* source = dynamic_cast<const Class*>(AnObject); source && source != this) { \
            AssignLine(source);                                                               \
            FFormat = source->FFormat;                                                        \
        }                                                                                     \
    }                                                                                         \
    void Class::InitProperties()                                                              \
    {                                                                                         \
        TZETPlanTermininhalt::InitProperties();                                               \
        FFormat = FormatType(0);                                                              \
    }                                                                                         \
    void Class::ReadProperties(TMarletDataObjectReader& AReader)                              \
    {                                                                                         \
        TZETPlanTermininhalt::ReadProperties(AReader);                                        \
        FFormat = FormatType(AReader.ReadByte(QStringLiteral("Format")));                     \
    }                                                                                         \
    void Class::WriteProperties(TMarletDataObjectWriter& AWriter)                             \
    {                                                                                         \
        TZETPlanTermininhalt::WriteProperties(AWriter);                                       \
        AWriter.WriteByte(QStringLiteral("Format"), PlanOrd(FFormat));                        \
    }

// These four contents can be printed in several formats. The other eight lines of a cell have no
// such choice and use TZETPlanTermininhalt directly.
ZET_PLAN_INHALT_IMPL(TZETPlanKlasseninhalt, TZETPlanKlasseninhaltformat)
ZET_PLAN_INHALT_IMPL(TZETPlanLehrerinhalt, TZETPlanLehrerinhaltformat)
ZET_PLAN_INHALT_IMPL(TZETPlanRauminhalt, TZETPlanRauminhaltformat)
ZET_PLAN_INHALT_IMPL(TZETPlanFachinhalt, TZETPlanFachinhaltformat)

// ---------------------------------------------------------------------------
// Cell contents

#define ZET_INHALTE_LINES(X)                                                                  \
    X(TZETPlanKlasseninhalt, Klasse)                                                          \
    X(TZETPlanLehrerinhalt, Lehrer)                                                           \
    X(TZETPlanRauminhalt, Raum)                                                               \
    X(TZETPlanFachinhalt, Fach)                                                               \
    X(TZETPlanTermininhalt, Woche)                                                            \
    X(TZETPlanTermininhalt, Veranstaltung)                                                    \
    X(TZETPlanTermininhalt, Block)                                                            \
    X(TZETPlanTermininhalt, Periode)                                                          \
    X(TZETPlanTermininhalt, Zeit)                                                             \
    X(TZETPlanTermininhalt, Titel)                                                            \
    X(TZETPlanTermininhalt, Bemerkung)                                                        \
    X(TZETPlanTermininhalt, Befristung)

void TZETPlanTermininhalte::Assign(const TMarletObject* AnObject)
{
    // Both objects have their own line objects, so the values are copied line by line. Taking over
    // the pointers instead would leave two owners freeing the same lines.
    const auto* source = dynamic_cast<const TZETPlanTermininhalte*>(AnObject);
    if (!source || source == this)
        return;
// Expands to one statement for each entry of ZET_INHALTE_LINES. The entry Raum, for example,
// becomes FRaum->Assign(source->FRaum), and that virtual call also copies the format choice of a
// room line.
#define ZET_ASSIGN_LINE(Type, Name) F##Name->Assign(source->F##Name);
    ZET_INHALTE_LINES(ZET_ASSIGN_LINE)
#undef ZET_ASSIGN_LINE
    SetWordBreak(source->FWordBreak);
}

void TZETPlanTermininhalte::InitProperties()
{
    TMarletDataObject::InitProperties();
// Here the type of an entry matters: FKlasse becomes a TZETPlanKlasseninhalt, while FZeit becomes
// a plain TZETPlanTermininhalt. Until this has run, the line accessors have no objects to return.
#define ZET_NEW_LINE(Type, Name) F##Name = NewOwned<Type>(this);
    ZET_INHALTE_LINES(ZET_NEW_LINE)
#undef ZET_NEW_LINE
    FWordBreak = false;
}

void TZETPlanTermininhalte::FreeProperties()
{
// Releases the lines first and leaves the base for last, the reverse of InitProperties. A line
// added to the macro list is freed here without further change.
#define ZET_FREE_LINE(Type, Name) FreeOwned(F##Name);
    ZET_INHALTE_LINES(ZET_FREE_LINE)
#undef ZET_FREE_LINE
    TMarletDataObject::FreeProperties();
}

void TZETPlanTermininhalte::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
// The key is the entry name turned into text by #Name, so the line FBefristung is looked up under
// "Befristung". Renaming an entry would therefore also change its key, and values stored under the
// old one would no longer be found.
#define ZET_READ_LINE(Type, Name) ReadOwned(AReader, QStringLiteral(#Name), F##Name, this);
    ZET_INHALTE_LINES(ZET_READ_LINE)
#undef ZET_READ_LINE
    FWordBreak = AReader.ReadBoolean(QStringLiteral("WordBreak"), FWordBreak);
}

void TZETPlanTermininhalte::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
// Uses the same entry list as the reader, so the keys of the lines cannot differ between the two.
// WordBreak stands outside the list and has to be kept in step by hand.
#define ZET_WRITE_LINE(Type, Name) AWriter.WriteDataObject(QStringLiteral(#Name), F##Name);
    ZET_INHALTE_LINES(ZET_WRITE_LINE)
#undef ZET_WRITE_LINE
    AWriter.WriteBoolean(QStringLiteral("WordBreak"), FWordBreak);
}

// ---------------------------------------------------------------------------
// Appointment cell

void TZETPlanTermin::Assign(const TMarletObject* AnObject)
{
    // Null, an object of another class and the cell itself leave everything unchanged. A setting
    // added to the cell needs its line here as well as in InitProperties, ReadProperties and
    // WriteProperties, because these members are not kept in a macro list.
    const auto* s = dynamic_cast<const TZETPlanTermin*>(AnObject);
    if (!s || s == this)
        return;
    SetBreite(s->FBreite);
    SetHoehe(s->FHoehe);
    SetBlockungenZusammenfassen(s->FBlockungenZusammenfassen);
    SetFarbe(s->FFarbe);
    SetFarbeAusPlan(s->FFarbeAusPlan);
    SetFarbeKeinTermin(s->FFarbeKeinTermin);
    SetFixeBreite(s->FFixeBreite);
    SetInhalte(s->FInhalte);
    SetSchriftart(s->FSchriftart);
    SetSperrungenFarbe(s->FSperrungenFarbe);
    SetSperrungenSichtbar(s->FSperrungenSichtbar);
    SetKeineSchatteneintraege(s->FKeineSchatteneintraege);
    SetZeitBeiBedarf(s->FZeitBeiBedarf);
    SetZeitgleiche(s->FZeitgleiche);
}

void TZETPlanTermin::InitProperties()
{
    TMarletDataObject::InitProperties();
    // A new cell measures 30 by 20. ReadProperties uses the same two numbers as fallbacks, so a
    // cell stored without a size comes out as large as a new one.
    FBreite = 30;
    FHoehe = 20;
    FBlockungenZusammenfassen = false;
    FFarbe = clWhite;
    FFarbeAusPlan = true;
    // The same value that the day axis starts with as its background and the time axis as its
    // colour. Whoever changes the starting colour has three places to keep alike.
    FFarbeKeinTermin = 0xF0CAA6;
    FFixeBreite = true;
    FInhalte = NewOwned<TZETPlanTermininhalte>(this);
    FSchriftart = MakeFont("Arial", 8, 0, false);
    FSperrungenFarbe = clGray;
    FSperrungenSichtbar = true;
    FKeineSchatteneintraege = false;
    FZeitBeiBedarf = false;
    FZeitgleiche = 0;
}

void TZETPlanTermin::FreeProperties()
{
    // The contents are the one part of a cell held as an owned object. The font and the other
    // settings are values and need no release.
    FreeOwned(FInhalte);
    TMarletDataObject::FreeProperties();
}

void TZETPlanTermin::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FBreite = AReader.ReadLongInt(QStringLiteral("Breite"), 30);
    FHoehe = AReader.ReadLongInt(QStringLiteral("Hoehe"), 20);
    FBlockungenZusammenfassen = AReader.ReadBoolean(QStringLiteral("BlockungenZusammenfassen"), false);
    FFarbe = AReader.ReadLongInt(QStringLiteral("Farbe"));
    FFarbeAusPlan = AReader.ReadBoolean(QStringLiteral("FarbeAusPlan"));
    FFarbeKeinTermin = AReader.ReadLongInt(QStringLiteral("FarbeKeinTermin"));
    FFixeBreite = AReader.ReadBoolean(QStringLiteral("FixeBreite"), true);
    // The contents are a nested object with keys of their own, so reading goes on in
    // TZETPlanTermininhalte and from there in the single lines.
    ReadOwned(AReader, QStringLiteral("Inhalte"), FInhalte, this);
    // Hands the current font to ReadFont, which thus has the font set by InitProperties at hand.
    FSchriftart = ReadFont(AReader, QStringLiteral("Schriftart"), FSchriftart);
    FSperrungenFarbe = AReader.ReadLongInt(QStringLiteral("SperrungenFarbe"));
    // The fallback is false although a new cell starts with true. WriteProperties passes the same
    // false, so both sides agree on what a missing key stands for. Changing one of them alone
    // would turn the setting round for stored cells.
    FSperrungenSichtbar = AReader.ReadBoolean(QStringLiteral("SperrungenSichtbar"), false);
    FKeineSchatteneintraege = AReader.ReadBoolean(QStringLiteral("KeineSchatteneintraege"), false);
    FZeitBeiBedarf = AReader.ReadBoolean(QStringLiteral("ZeitBeiBedarf"), false);
    FZeitgleiche = AReader.ReadLongInt(QStringLiteral("Zeitgleiche"), 0);
}

void TZETPlanTermin::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    // The third argument repeats the fallback that ReadProperties passes for the same key: 30 for
    // Breite, 20 for Hoehe, true for FixeBreite. The two belong together and have to be changed
    // together.
    AWriter.WriteLongInt(QStringLiteral("Breite"), FBreite, 30);
    AWriter.WriteLongInt(QStringLiteral("Hoehe"), FHoehe, 20);
    AWriter.WriteBoolean(QStringLiteral("BlockungenZusammenfassen"), FBlockungenZusammenfassen, false);
    AWriter.WriteLongInt(QStringLiteral("Farbe"), FFarbe);
    AWriter.WriteBoolean(QStringLiteral("FarbeAusPlan"), FFarbeAusPlan);
    AWriter.WriteLongInt(QStringLiteral("FarbeKeinTermin"), FFarbeKeinTermin);
    AWriter.WriteBoolean(QStringLiteral("FixeBreite"), FFixeBreite, true);
    AWriter.WriteDataObject(QStringLiteral("Inhalte"), FInhalte);
    AWriter.WriteVclFont(QStringLiteral("Schriftart"), FSchriftart);
    AWriter.WriteLongInt(QStringLiteral("SperrungenFarbe"), FSperrungenFarbe);
    AWriter.WriteBoolean(QStringLiteral("SperrungenSichtbar"), FSperrungenSichtbar, false);
    AWriter.WriteBoolean(QStringLiteral("KeineSchatteneintraege"), FKeineSchatteneintraege, false);
    AWriter.WriteBoolean(QStringLiteral("ZeitBeiBedarf"), FZeitBeiBedarf, false);
    AWriter.WriteLongInt(QStringLiteral("Zeitgleiche"), FZeitgleiche);
}

// ---------------------------------------------------------------------------
// Supervision labels

void TZETPlanAufsichten::Assign(const TMarletObject* AnObject)
{
    // The type check comes before any change, so a failed cast leaves the labels complete and not
    // half copied.
    const auto* s = dynamic_cast<const TZETPlanAufsichten*>(AnObject);
    if (!s || s == this)
        return;
    SetAusrichtung(s->FAusrichtung);
    SetFarbe(s->FFarbe);
    SetSchriftart(s->FSchriftart);
    SetSichtbar(s->FSichtbar);
}

void TZETPlanAufsichten::InitProperties()
{
    TMarletDataObject::InitProperties();
    FAusrichtung = TAlignment::taLeftJustify;
    FFarbe = clYellow;
    FSchriftart = MakeFont("Arial", 8, 0, false);
    // The labels start hidden, so a new teacher format has them set up with a colour and a font
    // but does not show them until this is switched on.
    FSichtbar = false;
}

void TZETPlanAufsichten::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FAusrichtung = TAlignment(AReader.ReadByte(QStringLiteral("Ausrichtung"), 0));
    FFarbe = AReader.ReadLongInt(QStringLiteral("Farbe"));
    FSchriftart = ReadFont(AReader, QStringLiteral("Schriftart"), FSchriftart);
    FSichtbar = AReader.ReadBoolean(QStringLiteral("Sichtbar"));
}

void TZETPlanAufsichten::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteByte(QStringLiteral("Ausrichtung"), PlanOrd(FAusrichtung));
    AWriter.WriteLongInt(QStringLiteral("Farbe"), FFarbe);
    AWriter.WriteVclFont(QStringLiteral("Schriftart"), FSchriftart);
    AWriter.WriteBoolean(QStringLiteral("Sichtbar"), FSichtbar);
}

// ---------------------------------------------------------------------------
// Font-only settings

void TZETPlanSchrift::Assign(const TMarletObject* AnObject)
{
    // The cast is to the common base, so any font-only setting can serve as a source: the title of
    // a plan can take the font of a list title or of an information part.
    if (const auto* s = dynamic_cast<const TZETPlanSchrift*>(AnObject); s && s != this)
        SetSchriftart(s->FSchriftart);
}

void TZETPlanSchrift::InitProperties()
{
    TMarletDataObject::InitProperties();
    // InitialFont is virtual, so a derived class needs to supply nothing but its font: the list
    // titles start with Arial 12, the font-only list infos with Arial 8. This works because
    // InitProperties runs on the complete object, whereas a call from the base constructor would
    // not reach the override.
    FSchriftart = InitialFont();
}

void TZETPlanSchrift::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    // Passes BlackenSystemColor() as a fourth argument, which the font reads of cells, labels and
    // axes do not. The class at hand thus has a say in how its font is read.
    FSchriftart = ReadFont(AReader, QStringLiteral("Schriftart"), FSchriftart, BlackenSystemColor());
}

void TZETPlanSchrift::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteVclFont(QStringLiteral("Schriftart"), FSchriftart);
}

// ---------------------------------------------------------------------------
// Axes and separator lines

void TZETPlanTagesachse::Assign(const TMarletObject* AnObject)
{
    // The axis keeps its settings as plain values, so there is no owned part to copy or to free.
    const auto* s = dynamic_cast<const TZETPlanTagesachse*>(AnObject);
    if (!s || s == this)
        return;
    SetAusrichtung(s->FAusrichtung);
    SetErsterTag(s->FErsterTag);
    SetFormat(s->FFormat);
    SetHintergrund(s->FHintergrund);
    SetLetzterTag(s->FLetzterTag);
    SetSchriftart(s->FSchriftart);
}

void TZETPlanTagesachse::InitProperties()
{
    TMarletDataObject::InitProperties();
    FAusrichtung = TAlignment::taLeftJustify;
    // A new axis runs from Monday to Saturday, so Sunday is left out until the last day is
    // changed.
    FErsterTag = TMarletDayOfWeek::Monday;
    FFormat = QStringLiteral("dd");
    FHintergrund = 0xF0CAA6;
    FLetzterTag = TMarletDayOfWeek::Saturday;
    FSchriftart = MakeFont("Arial", 8, 1, false);
}

void TZETPlanTagesachse::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FAusrichtung = TAlignment(AReader.ReadByte(QStringLiteral("Ausrichtung")));
    // The remainder keeps any stored byte within the seven days: 0 to 6 pass unchanged, 7 becomes
    // 0 and 9 becomes 2. Without it a stray byte would be cast to a day that does not exist.
    FErsterTag = TMarletDayOfWeek(AReader.ReadByte(QStringLiteral("ErsterTag")) % 7);
    FFormat = AReader.ReadString(QStringLiteral("Format"));
    FHintergrund = AReader.ReadLongInt(QStringLiteral("Hintergrund"));
    // The last day is reduced in the same way and on its own, independently of the first.
    FLetzterTag = TMarletDayOfWeek(AReader.ReadByte(QStringLiteral("LetzterTag")) % 7);
    FSchriftart = ReadFont(AReader, QStringLiteral("Schriftart"), FSchriftart);
}

void TZETPlanTagesachse::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteByte(QStringLiteral("Ausrichtung"), PlanOrd(FAusrichtung));
    AWriter.WriteByte(QStringLiteral("ErsterTag"), PlanOrd(FErsterTag));
    AWriter.WriteString(QStringLiteral("Format"), FFormat);
    AWriter.WriteLongInt(QStringLiteral("Hintergrund"), FHintergrund);
    AWriter.WriteByte(QStringLiteral("LetzterTag"), PlanOrd(FLetzterTag));
    AWriter.WriteVclFont(QStringLiteral("Schriftart"), FSchriftart);
}

void TZETPlanZeitachse::Assign(const TMarletObject* AnObject)
{
    // Neither this axis nor the day axis accepts the other as a source, although both have an
    // alignment and a font: the cast asks for the exact family, not for like-named settings.
    const auto* s = dynamic_cast<const TZETPlanZeitachse*>(AnObject);
    if (!s || s == this)
        return;
    SetAusrichtung(s->FAusrichtung);
    SetFarbe(s->FFarbe);
    SetFormat(s->FFormat);
    SetPositionBisMax(s->FPositionBisMax);
    SetPositionBisMin(s->FPositionBisMin);
    SetPositionVon(s->FPositionVon);
    SetSchriftart(s->FSchriftart);
}

void TZETPlanZeitachse::InitProperties()
{
    TMarletDataObject::InitProperties();
    FAusrichtung = TAlignment::taLeftJustify;
    FFarbe = 0xF0CAA6;
    FFormat = TZETPlanZeitachsenFormat::zlfPos;
    // PositionBisMax and PositionBisMin start with the same value 10 and PositionVon with 1, so a
    // new axis begins with the positions 1 to 10 and no distance between the two upper limits.
    FPositionBisMax = 10;
    FPositionBisMin = 10;
    FPositionVon = 1;
    FSchriftart = MakeFont("Arial", 8, 1, false);
}

void TZETPlanZeitachse::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FAusrichtung = TAlignment(AReader.ReadByte(QStringLiteral("Ausrichtung"), 0));
    FFarbe = AReader.ReadLongInt(QStringLiteral("Farbe"));
    // Stored as an ordinal, so new values of TZETPlanZeitachsenFormat belong at the end of the
    // enumeration, where they do not shift the numbers already in files.
    FFormat = TZETPlanZeitachsenFormat(AReader.ReadByte(QStringLiteral("Format")));
    FPositionBisMax = AReader.ReadLongInt(QStringLiteral("PositionBisMax"));
    FPositionBisMin = AReader.ReadLongInt(QStringLiteral("PositionBisMin"));
    FPositionVon = AReader.ReadLongInt(QStringLiteral("PositionVon"));
    FSchriftart = ReadFont(AReader, QStringLiteral("Schriftart"), FSchriftart);
}

void TZETPlanZeitachse::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteByte(QStringLiteral("Ausrichtung"), PlanOrd(FAusrichtung));
    AWriter.WriteLongInt(QStringLiteral("Farbe"), FFarbe);
    AWriter.WriteByte(QStringLiteral("Format"), PlanOrd(FFormat));
    AWriter.WriteLongInt(QStringLiteral("PositionBisMax"), FPositionBisMax);
    AWriter.WriteLongInt(QStringLiteral("PositionBisMin"), FPositionBisMin);
    AWriter.WriteLongInt(QStringLiteral("PositionVon"), FPositionVon);
    AWriter.WriteVclFont(QStringLiteral("Schriftart"), FSchriftart);
}

// One class serves three settings of a plan: Mittagstrennlinie, Tagestrennlinie and Trennlinien.
// They differ by member and key, not by type, so the settings of one can be assigned to another.
void TZETPlanTrennlinie::Assign(const TMarletObject* AnObject)
{
    const auto* s = dynamic_cast<const TZETPlanTrennlinie*>(AnObject);
    if (!s || s == this)
        return;
    SetSichtbar(s->FSichtbar);
    SetFarbe(s->FFarbe);
    SetPosition(s->FPosition);
}

void TZETPlanTrennlinie::InitProperties()
{
    TMarletDataObject::InitProperties();
    // Separators are visible from the start, unlike content lines and supervision labels, which
    // begin hidden.
    FSichtbar = true;
    FFarbe = clBlack;
    FPosition = 0;
}

void TZETPlanTrennlinie::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FSichtbar = AReader.ReadBoolean(QStringLiteral("Sichtbar"));
    FFarbe = AReader.ReadLongInt(QStringLiteral("Farbe"));
    FPosition = AReader.ReadLongInt(QStringLiteral("Position"));
}

void TZETPlanTrennlinie::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteBoolean(QStringLiteral("Sichtbar"), FSichtbar);
    AWriter.WriteLongInt(QStringLiteral("Farbe"), FFarbe);
    AWriter.WriteLongInt(QStringLiteral("Position"), FPosition);
}

// ---------------------------------------------------------------------------
// TZETPlanDruckformat

#define ZET_PLAN_SETTINGS(X)                                                                  \
    X(TZETPlanBemerkung, Bemerkung)                                                           \
    X(TZETPlanInfos, Infos)                                                                   \
    X(TZETPlanTrennlinie, Mittagstrennlinie)                                                  \
    X(TZETPlanTagesachse, Tagesachse)                                                         \
    X(TZETPlanTrennlinie, Tagestrennlinie)                                                    \
    X(TZETPlanTermin, Termin)                                                                 \
    X(TZETPlanTitel, Titel)                                                                   \
    X(TZETPlanTrennlinie, Trennlinien)                                                        \
    X(TZETPlanZeitachse, Zeitachse)

void TZETPlanDruckformat::Assign(const TMarletObject* AnObject)
{
    // The base is called before the type check, so a source that is another kind of print format
    // still reaches TZETDruckformat::Assign, while the plan settings below stay as they are.
    TZETDruckformat::Assign(AnObject);
    const auto* s = dynamic_cast<const TZETPlanDruckformat*>(AnObject);
    if (!s || s == this)
        return;
// Copies the nine parts by value into the existing objects. Zusatzinfos is not in the list and is
// not copied here. The single plan and overall plan classes do that in their own Assign, and a new
// class directly below this one would have to do the same.
#define ZET_ASSIGN_SETTING(Type, Name) F##Name->Assign(s->F##Name);
    ZET_PLAN_SETTINGS(ZET_ASSIGN_SETTING)
#undef ZET_ASSIGN_SETTING
}

void TZETPlanDruckformat::InitProperties()
{
    TZETDruckformat::InitProperties();
// Makes the nine owned parts. A derived InitProperties has to call this one before it uses
// Termin(), because the cell and its content lines come into being here.
#define ZET_NEW_SETTING(Type, Name) F##Name = NewOwned<Type>(this);
    ZET_PLAN_SETTINGS(ZET_NEW_SETTING)
#undef ZET_NEW_SETTING
    InitSwitches(true, false);
    FZusatzinfos = true;
}

void TZETPlanDruckformat::FreeProperties()
{
// The parts go before the base is cleaned up. Releasing Termin also leads to its contents and
// their lines, since each level frees what it has made.
#define ZET_FREE_SETTING(Type, Name) FreeOwned(F##Name);
    ZET_PLAN_SETTINGS(ZET_FREE_SETTING)
#undef ZET_FREE_SETTING
    TZETDruckformat::FreeProperties();
}

// The switch FZusatzinfos is stored as "ZusatzInfos" with a capital I. The key differs from the
// member name, so it must be spelt the same way here and in WriteProperties.
void TZETPlanDruckformat::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETDruckformat::ReadProperties(AReader);
// The entry name doubles as the key, which keeps the three separators apart although they have the
// same type.
#define ZET_READ_SETTING(Type, Name) ReadOwned(AReader, QStringLiteral(#Name), F##Name, this);
    ZET_PLAN_SETTINGS(ZET_READ_SETTING)
#undef ZET_READ_SETTING
    FZusatzinfos = AReader.ReadBoolean(QStringLiteral("ZusatzInfos"), true);
}

void TZETPlanDruckformat::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETDruckformat::WriteProperties(AWriter);
// Writes the nine parts under the keys the reader uses, since both expand ZET_PLAN_SETTINGS.
// Adding a part to that list covers copying, making, freeing, reading and writing, but not the two
// report link methods, which name the parts one by one.
#define ZET_WRITE_SETTING(Type, Name) AWriter.WriteDataObject(QStringLiteral(#Name), F##Name);
    ZET_PLAN_SETTINGS(ZET_WRITE_SETTING)
#undef ZET_WRITE_SETTING
    AWriter.WriteBoolean(QStringLiteral("ZusatzInfos"), FZusatzinfos, true);
}

// A link that is not a plan link gets what the base passes on and nothing more. Zusatzinfos is
// left to the single and overall plan classes, because not every plan link is given it: the link
// of the overall supervision plan gets the format alone.
void TZETPlanDruckformat::AssignToReportLink(platform::TReportLinkBase* AReportLink) const
{
    TZETDruckformat::AssignToReportLink(AReportLink);
    auto* link = dynamic_cast<TZETPlanReportLink*>(AReportLink);
    if (!link)
        return;
    link->SetBemerkung(FBemerkung);
    link->SetInfos(FInfos);
    link->SetMittagstrennlinie(FMittagstrennlinie);
    link->SetSeitenumbruch(Seitenumbruch());
    link->SetWordBreak(WordBreak());
    link->SetNamePatternHeader(NamePatternHeader());
    link->SetNamePatternCell(NamePatternCell());
    link->SetTagesachse(FTagesachse);
    link->SetTagestrennlinie(FTagestrennlinie);
    link->SetTermin(FTermin);
    link->SetTitel(FTitel);
    link->SetTrennlinien(FTrennlinien);
    link->SetZeitachse(FZeitachse);
}

// Takes back the same thirteen settings that AssignToReportLink hands over. An entry missing on
// this side would mean that a change made on the link does not reach the format.
void TZETPlanDruckformat::AssignFromReportLink(const platform::TReportLinkBase* AReportLink)
{
    TZETDruckformat::AssignFromReportLink(AReportLink);
    const auto* link = dynamic_cast<const TZETPlanReportLink*>(AReportLink);
    if (!link)
        return;
    SetBemerkung(link->Bemerkung());
    SetInfos(link->Infos());
    SetMittagstrennlinie(link->Mittagstrennlinie());
    SetSeitenumbruch(link->Seitenumbruch());
    SetWordBreak(link->WordBreak());
    SetNamePatternHeader(link->NamePatternHeader());
    SetNamePatternCell(link->NamePatternCell());
    SetTagesachse(link->Tagesachse());
    SetTagestrennlinie(link->Tagestrennlinie());
    SetTermin(link->Termin());
    SetTitel(link->Titel());
    SetTrennlinien(link->Trennlinien());
    SetZeitachse(link->Zeitachse());
}

// Shows the three contents and puts them on rows 0, 1 and 2 in the order of the arguments. With
// Lehrer, Raum and Fach the teacher stands on row 0, the room on row 1 and the subject on row 2.
// Other lines are not touched, so in a new cell they stay hidden. None of the pointers may be
// null, as they are used without a check.
void TZETPlanDruckformat::ShowContents(TZETPlanTermininhalt* ALine0, TZETPlanTermininhalt* ALine1,
                                       TZETPlanTermininhalt* ALine2)
{
    int line = 0;
    for (TZETPlanTermininhalt* content : {ALine0, ALine1, ALine2}) {
        content->SetSichtbar(true);
        content->SetZeile(line++);
    }
}

// ---------------------------------------------------------------------------
// Single and overall plans

void TZETEinzelplanDruckformat::Assign(const TMarletObject* AnObject)
{
    TZETPlanDruckformat::Assign(AnObject);
    const auto* s = dynamic_cast<const TZETEinzelplanDruckformat*>(AnObject);
    if (!s || s == this)
        return;
    // The field belongs to the plan base class, whose Assign leaves it out, so it is copied at
    // this level.
    SetZusatzinfos(s->Zusatzinfos());
    SetUeberschriftLayout(s->FUeberschriftLayout);
    SetVeranstaltungsliste(s->FVeranstaltungsliste);
    SetVeranstaltungslisteAufNeuerSeite(s->FVeranstaltungslisteAufNeuerSeite);
    SetLegende(s->FLegende);
    SetLegendeNextPage(s->FLegendeNextPage);
}

void TZETEinzelplanDruckformat::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanDruckformat::ReadProperties(AReader);
    // The key is "HeaderLayout" although the member is called FUeberschriftLayout. WriteProperties
    // uses the same key and the same fallback 0.
    FUeberschriftLayout = TZETUeberschriftLayout(AReader.ReadByte(QStringLiteral("HeaderLayout"), 0));
    // The list is a format in its own right, so the file holds a reference here and not its
    // settings. The typed read needs the full declaration of the list class, hence the include of
    // uListenDruckformate.h.
    FVeranstaltungsliste =
        AReader.ReadDataObjectRefAs<TZETVeranstaltungslisteDruckformat>(QStringLiteral("Veranstaltungsliste"));
    FVeranstaltungslisteAufNeuerSeite = AReader.ReadBoolean(QStringLiteral("VeranstaltungslisteAufNeuerSeite"), false);
    FLegende = AReader.ReadBoolean(QStringLiteral("Legende"), false);
    FLegendeNextPage = AReader.ReadBoolean(QStringLiteral("LegendeNextPage"), false);
}

void TZETEinzelplanDruckformat::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETPlanDruckformat::WriteProperties(AWriter);
    AWriter.WriteByte(QStringLiteral("HeaderLayout"), PlanOrd(FUeberschriftLayout), 0);
    // The key is left out when no list is attached, so the file needs no special mark for an empty
    // reference.
    if (FVeranstaltungsliste)
        AWriter.WriteDataObjectRef(QStringLiteral("Veranstaltungsliste"), FVeranstaltungsliste);
    AWriter.WriteBoolean(QStringLiteral("VeranstaltungslisteAufNeuerSeite"), FVeranstaltungslisteAufNeuerSeite, false);
    AWriter.WriteBoolean(QStringLiteral("Legende"), FLegende, false);
    AWriter.WriteBoolean(QStringLiteral("LegendeNextPage"), FLegendeNextPage, false);
}

void TZETEinzelplanDruckformat::AssignToReportLink(platform::TReportLinkBase* AReportLink) const
{
    TZETPlanDruckformat::AssignToReportLink(AReportLink);
    // The plan settings have already gone across in the base call, and this level adds what a
    // single plan has beyond them. For another type of link the cast gives null and nothing more
    // happens.
    if (auto* link = dynamic_cast<TZETEinzelplanReportLink*>(AReportLink)) {
        link->SetZusatzinfos(Zusatzinfos());
        link->SetUeberschriftLayout(FUeberschriftLayout);
        link->SetVeranstaltungsliste(FVeranstaltungsliste);
        link->SetVeranstaltungslisteAufNeuerSeite(FVeranstaltungslisteAufNeuerSeite);
        link->SetLegende(FLegende);
        link->SetLegendeNextPage(FLegendeNextPage);
    }
}

void TZETEinzelplanDruckformat::AssignFromReportLink(const platform::TReportLinkBase* AReportLink)
{
    TZETPlanDruckformat::AssignFromReportLink(AReportLink);
    if (const auto* link = dynamic_cast<const TZETEinzelplanReportLink*>(AReportLink)) {
        SetZusatzinfos(link->Zusatzinfos());
        // Assigned straight to the members, which belong to this class. Zusatzinfos above goes
        // through its setter because its field is in the base class.
        FUeberschriftLayout = link->UeberschriftLayout();
        FVeranstaltungsliste = link->Veranstaltungsliste();
        FVeranstaltungslisteAufNeuerSeite = link->VeranstaltungslisteAufNeuerSeite();
        FLegende = link->Legende();
        FLegendeNextPage = link->LegendeNextPage();
    }
}

void TZETEinzelplanDruckformat::ForgetFormat(const TZETDruckformat* AFormat)
{
    TZETPlanDruckformat::ForgetFormat(AFormat);
    // Compares addresses after a cast to the common base, the type in which the format arrives.
    // AFormat is not dereferenced at this level. Without the reset the plan would go on pointing
    // to a list format that is gone and would hand it to the next report link.
    if (FVeranstaltungsliste && static_cast<const TZETDruckformat*>(FVeranstaltungsliste) == AFormat)
        FVeranstaltungsliste = nullptr;
}

void TZETGesamtplanDruckformat::Assign(const TMarletObject* AnObject)
{
    TZETPlanDruckformat::Assign(AnObject);
    const auto* s = dynamic_cast<const TZETGesamtplanDruckformat*>(AnObject);
    if (!s || s == this)
        return;
    SetFormat(s->FFormat);
    // Copied here for the same reason as in the single plan: the Assign of the plan base does not
    // cover it.
    SetZusatzinfos(s->Zusatzinfos());
}

void TZETGesamtplanDruckformat::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanDruckformat::ReadProperties(AReader);
    // Another enumeration than the "Format" keys of the axes and content lines. They do not clash,
    // since those belong to nested objects and this one to the plan itself.
    FFormat = TZETGesamtplanFormat(AReader.ReadByte(QStringLiteral("Format"), 0));
}

void TZETGesamtplanDruckformat::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETPlanDruckformat::WriteProperties(AWriter);
    AWriter.WriteByte(QStringLiteral("Format"), PlanOrd(FFormat));
}

void TZETGesamtplanDruckformat::AssignToReportLink(platform::TReportLinkBase* AReportLink) const
{
    TZETPlanDruckformat::AssignToReportLink(AReportLink);
    // Two kinds of link take the layout of an overall plan. The supervision link is tried when the
    // first cast has failed, and it is given the format without Zusatzinfos.
    if (auto* link = dynamic_cast<TZETGesamtplanReportLink*>(AReportLink)) {
        link->SetFormat(FFormat);
        link->SetZusatzinfos(Zusatzinfos());
    } else if (auto* aufsichten = dynamic_cast<TZETAufsichtsGesamtplanReportLink*>(AReportLink)) {
        aufsichten->SetFormat(FFormat);
    }
}

void TZETGesamtplanDruckformat::AssignFromReportLink(const platform::TReportLinkBase* AReportLink)
{
    TZETPlanDruckformat::AssignFromReportLink(AReportLink);
    // Follows the same two branches as the way out. After a supervision link Zusatzinfos keeps the
    // value it had, since that link does not supply one.
    if (const auto* link = dynamic_cast<const TZETGesamtplanReportLink*>(AReportLink)) {
        FFormat = link->Format();
        SetZusatzinfos(link->Zusatzinfos());
    } else if (const auto* aufsichten = dynamic_cast<const TZETAufsichtsGesamtplanReportLink*>(AReportLink)) {
        FFormat = aufsichten->Format();
    }
}

// ---------------------------------------------------------------------------
// Teacher formats

void TZETLehrerEinzelplanDruckformat::Assign(const TMarletObject* AnObject)
{
    TZETEinzelplanDruckformat::Assign(AnObject);
    const auto* s = dynamic_cast<const TZETLehrerEinzelplanDruckformat*>(AnObject);
    if (!s || s == this)
        return;
    // The labels are an owned part that exists since InitProperties, so their values are copied
    // into it. The time account format below is a mere reference, as in the file.
    FAufsichten->Assign(s->FAufsichten);
    SetLehrerSollIstVergleich(s->FLehrerSollIstVergleich);
    SetLehrerSollIstVergleichAufNeuerSeite(s->FLehrerSollIstVergleichAufNeuerSeite);
}

void TZETLehrerEinzelplanDruckformat::InitProperties()
{
    // Has to come first: it makes Termin and its contents, on which the last step of this method
    // relies.
    TZETEinzelplanDruckformat::InitProperties();
    FAufsichten = NewOwned<TZETPlanAufsichten>(this);
    // Null stands for a plan without an attached time account. WriteProperties and ForgetFormat
    // both test for it.
    FLehrerSollIstVergleich = nullptr;
    FLehrerSollIstVergleichAufNeuerSeite = false;
    // A teacher's plan leaves the teacher line hidden and shows the class on row 0, the room on
    // row 1 and the subject on row 2.
    ShowContents(Termin()->Inhalte()->Klasse(), Termin()->Inhalte()->Raum(), Termin()->Inhalte()->Fach());
}

void TZETLehrerEinzelplanDruckformat::FreeProperties()
{
    // Just the labels are freed. The time account format is referred to and has to outlive this
    // plan, since other formats may use it too.
    FreeOwned(FAufsichten);
    TZETEinzelplanDruckformat::FreeProperties();
}

void TZETLehrerEinzelplanDruckformat::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETEinzelplanDruckformat::ReadProperties(AReader);
    // The labels are stored inside the plan with all their settings, whereas the time account that
    // follows is stored as a reference to another format.
    ReadOwned(AReader, QStringLiteral("Aufsichten"), FAufsichten, this);
    FLehrerSollIstVergleich =
        AReader.ReadDataObjectRefAs<TZETLehrerSollIstVergleichDruckformat>(QStringLiteral("LehrerSollIstVergleich"));
    FLehrerSollIstVergleichAufNeuerSeite =
        AReader.ReadBoolean(QStringLiteral("LehrerSollIstVergleichAufNeuerSeite"), false);
}

void TZETLehrerEinzelplanDruckformat::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETEinzelplanDruckformat::WriteProperties(AWriter);
    AWriter.WriteDataObject(QStringLiteral("Aufsichten"), FAufsichten);
    // As with the event list, a missing key stands for no time account, so a null pointer does not
    // reach the writer.
    if (FLehrerSollIstVergleich)
        AWriter.WriteDataObjectRef(QStringLiteral("LehrerSollIstVergleich"), FLehrerSollIstVergleich);
    AWriter.WriteBoolean(QStringLiteral("LehrerSollIstVergleichAufNeuerSeite"), FLehrerSollIstVergleichAufNeuerSeite,
                         false);
}

void TZETLehrerEinzelplanDruckformat::AssignToReportLink(platform::TReportLinkBase* AReportLink) const
{
    TZETEinzelplanDruckformat::AssignToReportLink(AReportLink);
    // By now the base calls have passed on the plan settings and the single plan settings. This
    // level adds the labels and the time account, for a teacher link alone.
    if (auto* link = dynamic_cast<TZETLehrerEinzelplanReportLink*>(AReportLink)) {
        link->SetAufsichten(FAufsichten);
        link->SetLehrerSollIstVergleich(FLehrerSollIstVergleich);
        link->SetLehrerSollIstVergleichAufNeuerSeite(FLehrerSollIstVergleichAufNeuerSeite);
    }
}

void TZETLehrerEinzelplanDruckformat::AssignFromReportLink(const platform::TReportLinkBase* AReportLink)
{
    TZETEinzelplanDruckformat::AssignFromReportLink(AReportLink);
    if (const auto* link = dynamic_cast<const TZETLehrerEinzelplanReportLink*>(AReportLink)) {
        // The labels go through the setter because they are an owned part: a plain assignment to
        // the member would lose the object made in InitProperties. The time account is a
        // reference, so its pointer can be assigned directly.
        SetAufsichten(link->Aufsichten());
        FLehrerSollIstVergleich = link->LehrerSollIstVergleich();
        FLehrerSollIstVergleichAufNeuerSeite = link->LehrerSollIstVergleichAufNeuerSeite();
    }
}

void TZETLehrerEinzelplanDruckformat::ForgetFormat(const TZETDruckformat* AFormat)
{
    TZETEinzelplanDruckformat::ForgetFormat(AFormat);
    // A teacher's plan can refer to two formats. The base call has already dealt with the event
    // list, so the time account is what is left to check here.
    if (FLehrerSollIstVergleich && static_cast<const TZETDruckformat*>(FLehrerSollIstVergleich) == AFormat)
        FLehrerSollIstVergleich = nullptr;
}

void TZETLehrerGesamtplanDruckformat::Assign(const TMarletObject* AnObject)
{
    TZETGesamtplanDruckformat::Assign(AnObject);
    // The common settings have been copied by the base call at this point. The labels follow just
    // when the source is a teacher's overall plan too, as the other overall plans have none.
    if (const auto* s = dynamic_cast<const TZETLehrerGesamtplanDruckformat*>(AnObject); s && s != this)
        FAufsichten->Assign(s->FAufsichten);
}

void TZETLehrerGesamtplanDruckformat::InitProperties()
{
    TZETGesamtplanDruckformat::InitProperties();
    // Made after the base parts and freed before them. The overall plan has labels like the
    // teacher's single plan but no time account, so there is no reference to reset and no
    // ForgetFormat to override.
    FAufsichten = NewOwned<TZETPlanAufsichten>(this);
    ShowContents(Termin()->Inhalte()->Klasse(), Termin()->Inhalte()->Raum(), Termin()->Inhalte()->Fach());
}

void TZETLehrerGesamtplanDruckformat::FreeProperties()
{
    // Each class frees the parts it has made itself, so the labels go here and the nine plan parts
    // in the base call.
    FreeOwned(FAufsichten);
    TZETGesamtplanDruckformat::FreeProperties();
}

void TZETLehrerGesamtplanDruckformat::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETGesamtplanDruckformat::ReadProperties(AReader);
    // Uses the same key as the teacher's single plan, and the labels are the same class in both,
    // so their stored form is the same as well.
    ReadOwned(AReader, QStringLiteral("Aufsichten"), FAufsichten, this);
}

void TZETLehrerGesamtplanDruckformat::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETGesamtplanDruckformat::WriteProperties(AWriter);
    AWriter.WriteDataObject(QStringLiteral("Aufsichten"), FAufsichten);
}

void TZETLehrerGesamtplanDruckformat::AssignToReportLink(platform::TReportLinkBase* AReportLink) const
{
    TZETGesamtplanDruckformat::AssignToReportLink(AReportLink);
    // The base call has passed on the format and Zusatzinfos. Without a teacher link the labels
    // have nowhere to go and are skipped.
    if (auto* link = dynamic_cast<TZETLehrerGesamtplanReportLink*>(AReportLink))
        link->SetAufsichten(FAufsichten);
}

void TZETLehrerGesamtplanDruckformat::AssignFromReportLink(const platform::TReportLinkBase* AReportLink)
{
    TZETGesamtplanDruckformat::AssignFromReportLink(AReportLink);
    // With any other link the labels of this format stay as they are.
    if (const auto* link = dynamic_cast<const TZETLehrerGesamtplanReportLink*>(AReportLink))
        SetAufsichten(link->Aufsichten());
}

// ---------------------------------------------------------------------------
// Supervision single plan

void TZETAufsichtsplanDruckformat::InitProperties()
{
    // There is no ShowContents here, so all twelve content lines of a new supervision plan stay
    // hidden, as TZETPlanTermininhalt starts them.
    TZETEinzelplanDruckformat::InitProperties();
}

void TZETAufsichtsplanDruckformat::ReadProperties(TMarletDataObjectReader& AReader)
{
    // The release of the file being read: the storage that reads holds it
    // while its formats are read.
    const auto* storage = DataCast<TZETDruckformate>(AReader.Storage());
    // Applies to files from before the release named above; release 6.0.167 itself is read in
    // full. If the storage is null or not a TZETDruckformate, there is no release to compare and
    // the plan is read in the normal way.
    if (storage && CompareVersions(storage->DataformatVersion(), QString::fromLatin1(AufsichtsplanRelease)) < 0) {
        // The inherited read is skipped as a whole, so the plan keeps the values it already has
        // and its stored settings are not looked at. The name is therefore set by hand. The method
        // has to return here, or the read below would put the old settings in after all.
        SetName(QStringLiteral("Aufsichtsplan"));
        return;
    }
    TZETEinzelplanDruckformat::ReadProperties(AReader);
}

// ---------------------------------------------------------------------------
// The class table of the plan formats

#define ZET_PLAN_FORMAT_IMPL(Class, Parent, Display, Selection, PlanClass, Link, L0, L1, L2)  \
    const TZETDruckformatKlassen& Class::Klassen() const                                      \
    {                                                                                         \
        static const TZETDruckformatKlassen klassen{Selection, PlanClass::StaticDataClass(), Link}; \
        return klassen;                                                                       \
    }                                                                                         \
    QString Class::GetDisplayClassName() const { return platform::ResStr(Display); }

// Supplies InitProperties for formats that need nothing but a choice of three visible lines. L0 to
// L2 are names of accessors: Lehrer becomes inhalte->Lehrer(). Parent must be the direct base
// class, and its call has to come first because it makes the cell. A class that defines
// InitProperties by hand must not use this macro as well.
#define ZET_PLAN_FORMAT_INIT(Class, Parent, L0, L1, L2)                                       \
    void Class::InitProperties()                                                              \
    {                                                                                         \
        Parent::InitProperties();                                                             \
        TZETPlanTermininhalte* inhalte = Termin()->Inhalte();                                 \
        ShowContents(inhalte->L0(), inhalte->L1(), inhalte->L2());                            \
    }

// Ties each format to its selection class, the data class it prints and its report link. The first
// and last are given as text, which the compiler cannot check, so they have to match the real
// class names. Klassen returns a function-local static, built on the first call, so the reference
// stays valid. As a rule a plan shows what it is not about: a room plan has class, teacher and
// subject on rows 0 to 2. The teacher and supervision formats have no INIT entry because they
// define InitProperties themselves.
ZET_PLAN_FORMAT_IMPL(TZETKlassenEinzelplanDruckformat, TZETEinzelplanDruckformat, SKlassenEinzelplan,
                     "TZETKlassenEinzelplanAuswahl", TZETKlasse, "TZETKlassenEinzelplanReportLink", , , )
ZET_PLAN_FORMAT_INIT(TZETKlassenEinzelplanDruckformat, TZETEinzelplanDruckformat, Lehrer, Raum, Fach)
ZET_PLAN_FORMAT_IMPL(TZETKlassenGesamtplanDruckformat, TZETGesamtplanDruckformat, SKlassenGesamtplan,
                     "TZETKlassenGesamtplanAuswahl", TZETKlasse, "TZETKlassenGesamtplanReportLink", , , )
ZET_PLAN_FORMAT_INIT(TZETKlassenGesamtplanDruckformat, TZETGesamtplanDruckformat, Lehrer, Raum, Fach)
ZET_PLAN_FORMAT_IMPL(TZETLehrerEinzelplanDruckformat, TZETEinzelplanDruckformat, SLehrerEinzelplan,
                     "TZETLehrerEinzelplanAuswahl", TZETLehrer, "TZETLehrerEinzelplanReportLink", , , )
ZET_PLAN_FORMAT_IMPL(TZETLehrerGesamtplanDruckformat, TZETGesamtplanDruckformat, SLehrerGesamtplan,
                     "TZETLehrerGesamtplanAuswahl", TZETLehrer, "TZETLehrerGesamtplanReportLink", , , )
ZET_PLAN_FORMAT_IMPL(TZETRaumEinzelplanDruckformat, TZETEinzelplanDruckformat, SRaumEinzelplan,
                     "TZETRaumEinzelplanAuswahl", TZETRaum, "TZETRaumEinzelplanReportLink", , , )
ZET_PLAN_FORMAT_INIT(TZETRaumEinzelplanDruckformat, TZETEinzelplanDruckformat, Klasse, Lehrer, Fach)
ZET_PLAN_FORMAT_IMPL(TZETRaumGesamtplanDruckformat, TZETGesamtplanDruckformat, SRaumGesamtplan,
                     "TZETRaumGesamtplanAuswahl", TZETRaum, "TZETRaumGesamtplanReportLink", , , )
ZET_PLAN_FORMAT_INIT(TZETRaumGesamtplanDruckformat, TZETGesamtplanDruckformat, Klasse, Lehrer, Fach)
ZET_PLAN_FORMAT_IMPL(TZETFachEinzelplanDruckformat, TZETEinzelplanDruckformat, SFachEinzelplan,
                     "TZETFachEinzelplanAuswahl", TZETFach, "TZETFachEinzelplanReportLink", , , )
ZET_PLAN_FORMAT_INIT(TZETFachEinzelplanDruckformat, TZETEinzelplanDruckformat, Klasse, Lehrer, Raum)
ZET_PLAN_FORMAT_IMPL(TZETFachGesamtplanDruckformat, TZETGesamtplanDruckformat, SFachGesamtplan,
                     "TZETFachGesamtplanAuswahl", TZETFach, "TZETFachGesamtplanReportLink", , , )
ZET_PLAN_FORMAT_INIT(TZETFachGesamtplanDruckformat, TZETGesamtplanDruckformat, Klasse, Lehrer, Raum)
ZET_PLAN_FORMAT_IMPL(TZETSchuelerEinzelplanDruckformat, TZETEinzelplanDruckformat, SSchuelerEinzelplan,
                     "TZETSchuelerEinzelplanAuswahl", TZETSchueler, "TZETSchuelerEinzelplanReportLink", , , )
ZET_PLAN_FORMAT_INIT(TZETSchuelerEinzelplanDruckformat, TZETEinzelplanDruckformat, Lehrer, Raum, Fach)
ZET_PLAN_FORMAT_IMPL(TZETAufsichtsplanDruckformat, TZETEinzelplanDruckformat, SAufsichtsplan,
                     "TZETAufsichtsPlanAuswahl", TZETAufsichtsbereich, "TZETAufsichtsplanReportLink", , , )
ZET_PLAN_FORMAT_IMPL(TZETAufsichtsGesamtplanDruckformat, TZETGesamtplanDruckformat, SAufsichtGesamtplan,
                     "TZETAufsichtsGesamtplanAuswahl", TZETAufsichtsbereich, "TZETAufsichtsGesamtplanReportLink", , , )

void TZETAufsichtsGesamtplanDruckformat::InitProperties()
{
    // As in the single supervision plan, no content lines are switched on, so this overall plan
    // starts without any, unlike those for classes, teachers, rooms and subjects.
    TZETGesamtplanDruckformat::InitProperties();
}
