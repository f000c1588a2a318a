/*
 * Implements the print formats for lists (teacher time account, event lists, substitution lists)
 * and for collections, with the columns, tables and info blocks they own. A format creates its
 * parts in InitProperties, fills them in ReadProperties, stores them under the same names in
 * WriteProperties and releases them in FreeProperties. AssignToReportLink hands the settings to a
 * report link of the matching class, and AssignFromReportLink takes them back.
 * RegisterDruckformatKlassen makes the classes known to the data class registry, and
 * CreateBuiltInDruckformate fills a list with one preset format for each class it names.
 */
#include "printing/uListenDruckformate.h"

#include "controls/SchedGrd2.h"
#include "foundation/MarletI18n.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "printing/uPlanReportLink.h"

using namespace druckformat_detail;

namespace {

// These two are the initial headings in TZETVertretungslisteInfos, where the user can replace
// them.
MARLET_RESOURCESTRING(SFehlendeKlassen, "Fehlende Klassen");
MARLET_RESOURCESTRING(SFehlendeLehrer, "Fehlende Lehrer");
// From here to SSammlung the texts are display names of format classes. The built-in formats also
// take theirs as their initial name, so a changed text alters the names of newly created formats
// but not of stored ones.
MARLET_RESOURCESTRING(SLehrerZeitkonto, "Lehrer-Zeitkonto");
MARLET_RESOURCESTRING(SVeranstaltungslisteKlassen, "Veranstaltungsliste Klassen");
MARLET_RESOURCESTRING(SVeranstaltungslisteLehrer, "Veranstaltungsliste Lehrer");
MARLET_RESOURCESTRING(SVeranstaltungslisteRaeume, "Veranstaltungsliste Räume");
MARLET_RESOURCESTRING(SVeranstaltungslisteFaecher, "Veranstaltungsliste Fächer");
MARLET_RESOURCESTRING(SKursliste, "Kursliste");
MARLET_RESOURCESTRING(SKlassenvertretungen, "Klassenvertretungen");
MARLET_RESOURCESTRING(SLehrervertretungen, "Lehrervertretungen");
MARLET_RESOURCESTRING(SVertretungslehrer, "Vertretungslehrer");
MARLET_RESOURCESTRING(STagesvertretungenKlassen, "Tagesvertretungen nach Klassen");
MARLET_RESOURCESTRING(STagesvertretungenLehrer, "Tagesvertretungen nach Lehrern");
MARLET_RESOURCESTRING(STagesvertretungenStunden, "Tagesvertretungen nach Stunden");
MARLET_RESOURCESTRING(SSammlung, "Sammlung");
// CheckSammelbar fills the first place with the format's own name and the second with the display
// name of its class; a translation must keep that order.
MARLET_RESOURCESTRING(SNichtSammelbar,
                      "Das Druckformat \"%s\" (%s) kann nicht in einer Sammlung gedruckt werden: Sammlungen drucken "
                      "nur Pläne.");
MARLET_RESOURCESTRING(SKeinDruckformat, "Es ist kein Druckformat angegeben.");

// Narrows an enumeration to the byte that WriteByte stores. ReadProperties casts the byte straight
// back, so the order of the enumerators is part of the stored data and new ones belong at the end.
template <class E>
uint8_t ListOrd(E AValue)
{
    return static_cast<uint8_t>(AValue);
}

} // namespace

// ---------------------------------------------------------------------------
// Columns

void TZETListenSpalte::SetInhaltOrdinal(uint8_t Value)
{
    // Setting the same content again returns here, so a heading the user typed survives and no
    // change is reported.
    if (FInhalt == Value)
        return;
    FInhalt = Value;
    // A new content replaces the heading, even one the user typed, with the caption of that
    // content. Code that wants its own heading must set it after the content.
    FÜberschrift = Caption(Value);
    Change();
}

// Columns of another data class are ignored, because the same ordinal stands for a different
// content there. A null source or the column itself also changes nothing.
void TZETListenSpalte::Assign(const TMarletObject* AnObject)
{
    const auto* s = dynamic_cast<const TZETListenSpalte*>(AnObject);
    if (!s || s == this || s->DataClass() != DataClass())
        return;
    SetBreite(s->FBreite);
    SetInhaltNichtWiederholen(s->FInhaltNichtWiederholen);
    // The content has to come before the heading, since SetInhaltOrdinal overwrites the heading
    // with a standard caption. In the reverse order a copied column would lose its own heading
    // whenever the contents differ.
    SetInhaltOrdinal(s->FInhalt);
    SetÜberschrift(s->FÜberschrift);
}

// The members are written directly, so setting up a column reports no change. Content 0 and its
// caption belong together: SetInhaltOrdinal(0) on a new column returns early and relies on the
// heading being right already.
void TZETListenSpalte::InitProperties()
{
    TMarletDataObject::InitProperties();
    FBreite = 0;
    FInhaltNichtWiederholen = false;
    FInhalt = 0;
    FÜberschrift = Caption(0);
}

void TZETListenSpalte::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FBreite = AReader.ReadLongInt(QStringLiteral("Breite"), 0);
    FInhaltNichtWiederholen = AReader.ReadBoolean(QStringLiteral("InhaltNichtWiederholen"), false);
    // Valid ordinals run from 0 to InhaltCount() - 1, so a column class with ten contents takes 9
    // and refuses 10. The test comes before the member is set, so the exception leaves the column
    // with its previous content.
    const uint8_t inhalt = AReader.ReadByte(QStringLiteral("Inhalt"));
    if (inhalt >= InhaltCount())
        throw EMarletDataObjectReaderError(
            QStringLiteral("Der Spalteninhalt %1 ist unbekannt.").arg(int(inhalt)));
    // Set directly rather than through SetInhaltOrdinal, so that reading neither reports a change
    // nor puts a standard caption over the heading.
    FInhalt = inhalt;
    FÜberschrift = AReader.ReadString(QStringLiteral("Überschrift"), FÜberschrift);
}

// The defaults passed for width and repetition are the ones ReadProperties passes; change them on
// both sides together. Content and heading are written without a default.
void TZETListenSpalte::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteLongInt(QStringLiteral("Breite"), FBreite, 0);
    AWriter.WriteBoolean(QStringLiteral("InhaltNichtWiederholen"), FInhaltNichtWiederholen, false);
    AWriter.WriteByte(QStringLiteral("Inhalt"), FInhalt);
    AWriter.WriteString(QStringLiteral("Überschrift"), FÜberschrift);
}

QString TZETLehrerSollIstVergleichSpalte::Caption(uint8_t AnInhalt) const
{
    // The ordinal is cast without a test, so callers must stay below InhaltCount(). ReadProperties
    // checks stored values, and the table's InitProperties counts only up to that limit. The same
    // holds for the other two column classes.
    return GetLehrerSollIstSpaltenText(GetPlan(), TZETLehrerSollIstVergleichSpalteninhalt(AnInhalt));
}

QString TZETVeranstaltungslisteSpalte::Caption(uint8_t AnInhalt) const
{
    return GetVeranstaltungslisteSpaltenText(GetPlan(), TZETVeranstaltungslisteSpalteninhalt(AnInhalt));
}

QString TZETVertretungslisteSpalte::Caption(uint8_t AnInhalt) const
{
    return GetVertretungslisteSpaltenText(GetPlan(), TZETVertretungslisteSpalteninhalt(AnInhalt));
}

TZETListenSpalte* TZETListenSpalten::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETListenSpalte>(TMarletDataList::GetItem(Index));
}

// Compares ordinals only, so the answer makes sense just for contents of this list's own column
// class. An empty list gives false.
bool TZETListenSpalten::ContainsInhalt(uint8_t AnInhalt) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->InhaltOrdinal() == AnInhalt)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Table settings

void TZETListenTabelle::Assign(const TMarletObject* AnObject)
{
    // The data classes must be equal, not merely related, because the columns of another table
    // class have other contents under the same ordinals. A mismatch leaves this table as it is.
    const auto* s = dynamic_cast<const TZETListenTabelle*>(AnObject);
    if (!s || s == this || s->DataClass() != DataClass())
        return;
    SetAusrichtung(s->FAusrichtung);
    SetDoppelstundenExpandieren(s->FDoppelstundenExpandieren);
    SetAutoOffset(s->FAutoOffset);
    SetHintergrundfarbe1(s->FHintergrundfarbe1);
    SetHintergrundfarbe2(s->FHintergrundfarbe2);
    SetKlassenausfallInfo(s->FKlassenausfallInfo);
    SetAufsichten(s->FAufsichten);
    SetSchriftart(s->FSchriftart);
    // The columns are the table's own: copies of the source's. Columns in
    // place take the source's values (and change only where they differ),
    // so that copying a table into an equal one changes nothing.
    const int32_t count = s->FSpalten->Count();
    // Surplus columns go from the end, so the remaining ones keep their index. With seven columns
    // here and four in the source, 6, 5 and 4 are deleted and 0 to 3 take the source's values.
    while (FSpalten->Count() > count)
        FSpalten->Delete(FSpalten->Count() - 1);
    for (int32_t i = 0; i < count; ++i) {
        if (i < FSpalten->Count()) {
            FSpalten->GetItem(i)->Assign(s->FSpalten->GetItem(i));
            continue;
        }
        // Reached when the source has more columns: with two here and four there, columns 2 and 3
        // are created. NewSpalte makes the table's own kind of column, which gets its values
        // before it joins the list.
        TZETListenSpalte* column = NewSpalte();
        column->Assign(s->FSpalten->GetItem(i));
        FSpalten->Add(column);
    }
    SetSpaltenbreiteBenutzerdefiniert(s->FSpaltenbreiteBenutzerdefiniert);
    SetÜberschriftAusrichtung(s->FÜberschriftAusrichtung);
    SetÜberschriftHintergrundfarbe(s->FÜberschriftHintergrundfarbe);
    SetÜberschriftLayout(s->FÜberschriftLayout);
    SetÜberschriftSchriftart(s->FÜberschriftSchriftart);
}

// Sets up a table that shows one column for every content its column class knows, in ordinal
// order. The settings of all table families get a value here, including those that ReadProperties
// and WriteProperties skip for this family.
void TZETListenTabelle::InitProperties()
{
    TMarletDataObject::InitProperties();
    FAusrichtung = TAlignment::taLeftJustify;
    FDoppelstundenExpandieren = true;
    FAutoOffset = true;
    FHintergrundfarbe1 = FHintergrundfarbe2 = clWhite;
    FKlassenausfallInfo = false;
    FAufsichten = false;
    FSchriftart = DefaultFont();
    FSpalten = NewSpalten();
    // The number of contents can only be asked of a column object, so a temporary one is made for
    // the question and freed at once. It does not enter the list.
    TZETListenSpalte* probe = NewSpalte();
    const int count = probe->InhaltCount();
    probe->Free();
    for (int i = 0; i < count; ++i) {
        TZETListenSpalte* column = NewSpalte();
        // This also sets the heading to the caption of the content. For 0 the setter returns
        // early, and the heading stays the one the column was initialised with.
        column->SetInhaltOrdinal(uint8_t(i));
        FSpalten->Add(column);
    }
    FSpaltenbreiteBenutzerdefiniert = false;
    FÜberschriftAusrichtung = TAlignment::taLeftJustify;
    FÜberschriftHintergrundfarbe = clWhite;
    FÜberschriftLayout = TZETUeberschriftLayout::hKuerzel;
    FÜberschriftSchriftart = DefaultFont();
}

// The column list goes before the base class clears its own data, the reverse of the order in
// InitProperties.
void TZETListenTabelle::FreeProperties()
{
    FreeOwned(FSpalten);
    TMarletDataObject::FreeProperties();
}

void TZETListenTabelle::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    // The family decides which names are part of the stored data. A setting that does not belong
    // to the family is not looked up and keeps its value from InitProperties. WriteProperties uses
    // the same conditions, and the two must stay in step.
    const TFamilie family = Familie();
    const bool substitutions = family == TFamilie::Vertretungsliste;
    FAusrichtung = TAlignment(AReader.ReadByte(QStringLiteral("Ausrichtung")));
    if (substitutions) {
        FDoppelstundenExpandieren = AReader.ReadBoolean(QStringLiteral("DoppelstundenExpandieren"), true);
        FAutoOffset = AReader.ReadBoolean(QStringLiteral("AutoOffset"), true);
    }
    FHintergrundfarbe1 = AReader.ReadLongInt(QStringLiteral("Hintergrundfarbe1"), clWhite);
    FHintergrundfarbe2 = AReader.ReadLongInt(QStringLiteral("Hintergrundfarbe2"), clWhite);
    if (substitutions) {
        FKlassenausfallInfo = AReader.ReadBoolean(QStringLiteral("KlassenausfallInfo"), false);
        FAufsichten = AReader.ReadBoolean(QStringLiteral("Aufsichten"), false);
    }
    // The font set so far is passed as the fallback, which after InitProperties is DefaultFont().
    FSchriftart = ReadFont(AReader, QStringLiteral("Schriftart"), FSchriftart);
    AReader.ReadDataList(QStringLiteral("Spalten"), FSpalten);
    FSpaltenbreiteBenutzerdefiniert = AReader.ReadBoolean(QStringLiteral("SpaltenbreiteBenutzerdefiniert"), false);
    FÜberschriftAusrichtung = TAlignment(AReader.ReadByte(QStringLiteral("ÜberschriftAusrichtung")));
    FÜberschriftHintergrundfarbe = AReader.ReadLongInt(QStringLiteral("ÜberschriftHintergrundfarbe"));
    // Only event lists store a heading layout; the other families stay with hKuerzel. The default
    // of 0 applies where the stored data has no such value.
    if (family == TFamilie::Veranstaltungsliste)
        FÜberschriftLayout = TZETUeberschriftLayout(AReader.ReadByte(QStringLiteral("HeaderLayout"), 0));
    FÜberschriftSchriftart =
        ReadFont(AReader, QStringLiteral("ÜberschriftSchriftart"), FÜberschriftSchriftart, substitutions);
}

// Writes the same names as ReadProperties, in the same order and under the same family conditions.
// Where a default is passed to both sides it must be equal, for example true for
// DoppelstundenExpandieren and clWhite for the two background colours.
void TZETListenTabelle::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    const TFamilie family = Familie();
    const bool substitutions = family == TFamilie::Vertretungsliste;
    AWriter.WriteByte(QStringLiteral("Ausrichtung"), ListOrd(FAusrichtung));
    if (substitutions) {
        AWriter.WriteBoolean(QStringLiteral("DoppelstundenExpandieren"), FDoppelstundenExpandieren, true);
        AWriter.WriteBoolean(QStringLiteral("AutoOffset"), FAutoOffset, true);
    }
    AWriter.WriteLongInt(QStringLiteral("Hintergrundfarbe1"), FHintergrundfarbe1, clWhite);
    AWriter.WriteLongInt(QStringLiteral("Hintergrundfarbe2"), FHintergrundfarbe2, clWhite);
    if (substitutions) {
        AWriter.WriteBoolean(QStringLiteral("KlassenausfallInfo"), FKlassenausfallInfo, false);
        AWriter.WriteBoolean(QStringLiteral("Aufsichten"), FAufsichten, false);
    }
    AWriter.WriteVclFont(QStringLiteral("Schriftart"), FSchriftart);
    AWriter.WriteDataList(QStringLiteral("Spalten"), FSpalten);
    AWriter.WriteBoolean(QStringLiteral("SpaltenbreiteBenutzerdefiniert"), FSpaltenbreiteBenutzerdefiniert, false);
    AWriter.WriteByte(QStringLiteral("ÜberschriftAusrichtung"), ListOrd(FÜberschriftAusrichtung));
    AWriter.WriteLongInt(QStringLiteral("ÜberschriftHintergrundfarbe"), FÜberschriftHintergrundfarbe);
    if (family == TFamilie::Veranstaltungsliste)
        AWriter.WriteByte(QStringLiteral("HeaderLayout"), ListOrd(FÜberschriftLayout));
    AWriter.WriteVclFont(QStringLiteral("ÜberschriftSchriftart"), FÜberschriftSchriftart);
}

// ---------------------------------------------------------------------------
// Substitution-list information

void TZETVertretungslisteInfos::Assign(const TMarletObject* AnObject)
{
    // A source of another class, a null source or the object itself changes nothing.
    const auto* s = dynamic_cast<const TZETVertretungslisteInfos*>(AnObject);
    if (!s || s == this)
        return;
    SetFehlendeKlassen(s->FFehlendeKlassen);
    SetFehlendeKlassenUeberschrift(s->FFehlendeKlassenUeberschrift);
    SetFehlendeLehrer(s->FFehlendeLehrer);
    SetFehlendeLehrerUeberschrift(s->FFehlendeLehrerUeberschrift);
    SetLehrerLangnamen(s->FLehrerLangnamen);
    SetSchriftart(s->FSchriftart);
}

void TZETVertretungslisteInfos::InitProperties()
{
    TMarletDataObject::InitProperties();
    FFehlendeKlassen = false;
    // The headings start with the resource texts, although both lists of absentees are switched
    // off. Switching one on therefore shows a sensible heading without further input.
    FFehlendeKlassenUeberschrift = platform::ResStr(SFehlendeKlassen);
    FFehlendeLehrer = false;
    FFehlendeLehrerUeberschrift = platform::ResStr(SFehlendeLehrer);
    FLehrerLangnamen = false;
    FSchriftart = MakeFont("Arial", 8, 0, false);
}

void TZETVertretungslisteInfos::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FFehlendeKlassen = AReader.ReadBoolean(QStringLiteral("FehlendeKlassen"), false);
    // A missing heading is read as empty and not as the resource text, matching the empty default
    // in WriteProperties. A heading the user cleared therefore does not return as "Fehlende
    // Klassen" after loading.
    FFehlendeKlassenUeberschrift = AReader.ReadString(QStringLiteral("FehlendeKlassenUeberschrift"), QString());
    FFehlendeLehrer = AReader.ReadBoolean(QStringLiteral("FehlendeLehrer"), false);
    FFehlendeLehrerUeberschrift = AReader.ReadString(QStringLiteral("FehlendeLehrerUeberschrift"), QString());
    FLehrerLangnamen = AReader.ReadBoolean(QStringLiteral("LehrerLangnamen"), false);
    FSchriftart = ReadFont(AReader, QStringLiteral("Schriftart"), FSchriftart);
}

void TZETVertretungslisteInfos::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteBoolean(QStringLiteral("FehlendeKlassen"), FFehlendeKlassen, false);
    AWriter.WriteString(QStringLiteral("FehlendeKlassenUeberschrift"), FFehlendeKlassenUeberschrift, QString());
    AWriter.WriteBoolean(QStringLiteral("FehlendeLehrer"), FFehlendeLehrer, false);
    AWriter.WriteString(QStringLiteral("FehlendeLehrerUeberschrift"), FFehlendeLehrerUeberschrift, QString());
    AWriter.WriteBoolean(QStringLiteral("LehrerLangnamen"), FLehrerLangnamen, false);
    AWriter.WriteVclFont(QStringLiteral("Schriftart"), FSchriftart);
}

// ---------------------------------------------------------------------------
// Teacher time account

void TZETLehrerSollIstVergleichDruckformat::Assign(const TMarletObject* AnObject)
{
    // The base part is copied first and from whatever the base accepts. The rest needs a source of
    // this class, so a format of another kind can pass on its general settings but leaves infos,
    // table and title alone.
    TZETDruckformat::Assign(AnObject);
    const auto* s = dynamic_cast<const TZETLehrerSollIstVergleichDruckformat*>(AnObject);
    if (!s || s == this)
        return;
    // The parts are copied by value into this format's own objects, so the two formats share none
    // of them and later edits to one do not show in the other.
    FInfos->Assign(s->FInfos);
    FTabelle->Assign(s->FTabelle);
    FTitel->Assign(s->FTitel);
    SetNamePatternHeader(s->NamePatternHeader());
}

// The parts exist from here until FreeProperties, and Assign relies on that: it calls them without
// a null test. The base comes first because the parts are created with this format as their
// parent.
void TZETLehrerSollIstVergleichDruckformat::InitProperties()
{
    TZETDruckformat::InitProperties();
    FInfos = NewOwned<TZETLehrerSollIstVergleichInfos>(this);
    FTabelle = NewOwned<TZETLehrerSollIstVergleichTabelle>(this);
    FTitel = NewOwned<TZETLehrerSollIstVergleichTitel>(this);
}

// Own parts are released first and the base last, so the parts go while the format's general data
// is still there.
void TZETLehrerSollIstVergleichDruckformat::FreeProperties()
{
    FreeOwned(FInfos);
    FreeOwned(FTabelle);
    FreeOwned(FTitel);
    TZETDruckformat::FreeProperties();
}

// A part is found by its name, so the names must match those in WriteProperties. The base reads
// its own values first, just as it writes them first.
void TZETLehrerSollIstVergleichDruckformat::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETDruckformat::ReadProperties(AReader);
    ReadOwned(AReader, QStringLiteral("Infos"), FInfos, this);
    ReadOwned(AReader, QStringLiteral("Tabelle"), FTabelle, this);
    ReadOwned(AReader, QStringLiteral("Titel"), FTitel, this);
}

void TZETLehrerSollIstVergleichDruckformat::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETDruckformat::WriteProperties(AWriter);
    AWriter.WriteDataObject(QStringLiteral("Infos"), FInfos);
    AWriter.WriteDataObject(QStringLiteral("Tabelle"), FTabelle);
    AWriter.WriteDataObject(QStringLiteral("Titel"), FTitel);
}

// A link of another class gets only the general settings from the base call and is otherwise
// passed over without an error. The name pattern travels along with the three parts.
void TZETLehrerSollIstVergleichDruckformat::AssignToReportLink(platform::TReportLinkBase* AReportLink) const
{
    TZETDruckformat::AssignToReportLink(AReportLink);
    if (auto* link = dynamic_cast<TZETLehrerSollIstVergleichReportLink*>(AReportLink)) {
        link->SetInfos(FInfos);
        link->SetTabelle(FTabelle);
        link->SetTitel(FTitel);
        link->SetNamePatternHeader(NamePatternHeader());
    }
}

// The way back from a link whose settings were changed, for instance in a design window. It must
// take over the same settings that AssignToReportLink hands out, or a change made there would be
// lost.
void TZETLehrerSollIstVergleichDruckformat::AssignFromReportLink(const platform::TReportLinkBase* AReportLink)
{
    TZETDruckformat::AssignFromReportLink(AReportLink);
    if (const auto* link = dynamic_cast<const TZETLehrerSollIstVergleichReportLink*>(AReportLink)) {
        SetInfos(link->Infos());
        SetTabelle(link->Tabelle());
        SetTitel(link->Titel());
        SetNamePatternHeader(link->NamePatternHeader());
    }
}

// ---------------------------------------------------------------------------
// Event lists

void TZETVeranstaltungslisteDruckformat::Assign(const TMarletObject* AnObject)
{
    // General settings can come from any format the base accepts; what follows needs another event
    // list as its source.
    TZETDruckformat::Assign(AnObject);
    const auto* s = dynamic_cast<const TZETVeranstaltungslisteDruckformat*>(AnObject);
    if (!s || s == this)
        return;
    // The parts are filled by value, so this format keeps its own objects. Name patterns for
    // header and cells are copied too.
    FInfos->Assign(s->FInfos);
    SetNamePatternHeader(s->NamePatternHeader());
    SetNamePatternCell(s->NamePatternCell());
    FTabelle->Assign(s->FTabelle);
    FTitel->Assign(s->FTitel);
    SetZusatzinfos(s->FZusatzinfos);
}

void TZETVeranstaltungslisteDruckformat::InitProperties()
{
    TZETDruckformat::InitProperties();
    FInfos = NewOwned<TZETVeranstaltungslisteInfos>(this);
    FTabelle = NewOwned<TZETVeranstaltungslisteTabelle>(this);
    FTitel = NewOwned<TZETVeranstaltungslisteTitel>(this);
    // The flags start as false, and ReadProperties uses the current value as its default. Stored
    // data without these names therefore leaves them false in a newly initialised format.
    FZusatzinfos = false;
    FKontoinfos = false;
}

void TZETVeranstaltungslisteDruckformat::FreeProperties()
{
    FreeOwned(FInfos);
    FreeOwned(FTabelle);
    FreeOwned(FTitel);
    TZETDruckformat::FreeProperties();
}

void TZETVeranstaltungslisteDruckformat::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETDruckformat::ReadProperties(AReader);
    ReadOwned(AReader, QStringLiteral("Infos"), FInfos, this);
    ReadOwned(AReader, QStringLiteral("Tabelle"), FTabelle, this);
    ReadOwned(AReader, QStringLiteral("Titel"), FTitel, this);
    FZusatzinfos = AReader.ReadBoolean(QStringLiteral("Zusatzinfos"), FZusatzinfos);
    FKontoinfos = AReader.ReadBoolean(QStringLiteral("Kontoinfos"), FKontoinfos);
}

void TZETVeranstaltungslisteDruckformat::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETDruckformat::WriteProperties(AWriter);
    AWriter.WriteDataObject(QStringLiteral("Infos"), FInfos);
    AWriter.WriteDataObject(QStringLiteral("Tabelle"), FTabelle);
    AWriter.WriteDataObject(QStringLiteral("Titel"), FTitel);
    // Both flags are written without a default, unlike most booleans here, and ReadProperties
    // falls back on the member instead of a constant.
    AWriter.WriteBoolean(QStringLiteral("Zusatzinfos"), FZusatzinfos);
    AWriter.WriteBoolean(QStringLiteral("Kontoinfos"), FKontoinfos);
}

void TZETVeranstaltungslisteDruckformat::AssignToReportLink(platform::TReportLinkBase* AReportLink) const
{
    TZETDruckformat::AssignToReportLink(AReportLink);
    // Classes derived from this link class match as well, so the formats derived from this one
    // call it for the common part and add only their own settings.
    if (auto* link = dynamic_cast<TZETVeranstaltungslisteReportLink*>(AReportLink)) {
        link->SetInfos(FInfos);
        link->SetTabelle(FTabelle);
        link->SetTitel(FTitel);
        link->SetZusatzinfos(FZusatzinfos);
    }
}

void TZETVeranstaltungslisteDruckformat::AssignFromReportLink(const platform::TReportLinkBase* AReportLink)
{
    TZETDruckformat::AssignFromReportLink(AReportLink);
    if (const auto* link = dynamic_cast<const TZETVeranstaltungslisteReportLink*>(AReportLink)) {
        SetInfos(link->Infos());
        SetTabelle(link->Tabelle());
        SetTitel(link->Titel());
        SetZusatzinfos(link->Zusatzinfos());
    }
}

void TZETLehrerVeranstaltungslisteDruckformat::Assign(const TMarletObject* AnObject)
{
    TZETVeranstaltungslisteDruckformat::Assign(AnObject);
    const auto* s = dynamic_cast<const TZETLehrerVeranstaltungslisteDruckformat*>(AnObject);
    if (!s || s == this)
        return;
    // The time account is taken over as a reference, not copied: afterwards both event lists point
    // to the same time account format. This differs from infos, table and title, which each format
    // has for itself.
    SetZeitkonto(s->FZeitkonto);
    SetZeitkontoAufNeuerSeite(s->FZeitkontoAufNeuerSeite);
}

// The time account is a format of its own, so only a reference to it is read. The stored names
// differ from the member names and have to stay as they are for existing data to load.
void TZETLehrerVeranstaltungslisteDruckformat::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETVeranstaltungslisteDruckformat::ReadProperties(AReader);
    FZeitkonto =
        AReader.ReadDataObjectRefAs<TZETLehrerSollIstVergleichDruckformat>(QStringLiteral("LehrerSollIstVergleich"));
    FZeitkontoAufNeuerSeite = AReader.ReadBoolean(QStringLiteral("LehrerSollIstVergleichAufNeuerSeite"), false);
}

void TZETLehrerVeranstaltungslisteDruckformat::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETVeranstaltungslisteDruckformat::WriteProperties(AWriter);
    // An event list without a time account writes no reference at all, while the flag for the new
    // page is written in either case.
    if (FZeitkonto)
        AWriter.WriteDataObjectRef(QStringLiteral("LehrerSollIstVergleich"), FZeitkonto);
    AWriter.WriteBoolean(QStringLiteral("LehrerSollIstVergleichAufNeuerSeite"), FZeitkontoAufNeuerSeite, false);
}

// The link receives the time account format itself, and a null pointer where none is chosen.
void TZETLehrerVeranstaltungslisteDruckformat::AssignToReportLink(platform::TReportLinkBase* AReportLink) const
{
    TZETVeranstaltungslisteDruckformat::AssignToReportLink(AReportLink);
    if (auto* link = dynamic_cast<TZETLehrerVeranstaltungslisteReportLink*>(AReportLink)) {
        link->SetZeitkonto(FZeitkonto);
        link->SetZeitkontoAufNeuerSeite(FZeitkontoAufNeuerSeite);
    }
}

void TZETLehrerVeranstaltungslisteDruckformat::AssignFromReportLink(const platform::TReportLinkBase* AReportLink)
{
    TZETVeranstaltungslisteDruckformat::AssignFromReportLink(AReportLink);
    if (const auto* link = dynamic_cast<const TZETLehrerVeranstaltungslisteReportLink*>(AReportLink)) {
        SetZeitkonto(link->Zeitkonto());
        SetZeitkontoAufNeuerSeite(link->ZeitkontoAufNeuerSeite());
    }
}

// Clears the reference when the given format is the chosen time account. Without this the pointer
// would outlive a deleted format, and the next save or printout would use it. AFormat is only
// compared here, not read.
void TZETLehrerVeranstaltungslisteDruckformat::ForgetFormat(const TZETDruckformat* AFormat)
{
    TZETVeranstaltungslisteDruckformat::ForgetFormat(AFormat);
    if (FZeitkonto && static_cast<const TZETDruckformat*>(FZeitkonto) == AFormat)
        FZeitkonto = nullptr;
}

// ---------------------------------------------------------------------------
// Substitution lists

void TZETVertretungslisteDruckformat::Assign(const TMarletObject* AnObject)
{
    // The base takes the general settings first; note, infos, table and title need a source that
    // is itself a substitution list.
    TZETDruckformat::Assign(AnObject);
    const auto* s = dynamic_cast<const TZETVertretungslisteDruckformat*>(AnObject);
    if (!s || s == this)
        return;
    FBemerkung->Assign(s->FBemerkung);
    FInfos->Assign(s->FInfos);
    FTabelle->Assign(s->FTabelle);
    FTitel->Assign(s->FTitel);
}

void TZETVertretungslisteDruckformat::InitProperties()
{
    TZETDruckformat::InitProperties();
    // The note is the part that only this family owns; its class is shared with the plan formats.
    // As with the other parts, it is created here, released in FreeProperties and used in between
    // without a null test.
    FBemerkung = NewOwned<TZETPlanBemerkung>(this);
    FInfos = NewOwned<TZETVertretungslisteInfos>(this);
    FHeuteMorgen = false;
    FTabelle = NewOwned<TZETVertretungslisteTabelle>(this);
    FTitel = NewOwned<TZETVertretungslisteTitel>(this);
}

void TZETVertretungslisteDruckformat::FreeProperties()
{
    FreeOwned(FBemerkung);
    FreeOwned(FInfos);
    FreeOwned(FTabelle);
    FreeOwned(FTitel);
    TZETDruckformat::FreeProperties();
}

void TZETVertretungslisteDruckformat::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETDruckformat::ReadProperties(AReader);
    // The calls follow the order in WriteProperties, with the flag between infos and table. Its
    // default of false is the same on both sides.
    ReadOwned(AReader, QStringLiteral("Bemerkung"), FBemerkung, this);
    ReadOwned(AReader, QStringLiteral("Infos"), FInfos, this);
    FHeuteMorgen = AReader.ReadBoolean(QStringLiteral("HeuteMorgen"), false);
    ReadOwned(AReader, QStringLiteral("Tabelle"), FTabelle, this);
    ReadOwned(AReader, QStringLiteral("Titel"), FTitel, this);
}

void TZETVertretungslisteDruckformat::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETDruckformat::WriteProperties(AWriter);
    AWriter.WriteDataObject(QStringLiteral("Bemerkung"), FBemerkung);
    AWriter.WriteDataObject(QStringLiteral("Infos"), FInfos);
    AWriter.WriteBoolean(QStringLiteral("HeuteMorgen"), FHeuteMorgen, false);
    AWriter.WriteDataObject(QStringLiteral("Tabelle"), FTabelle);
    AWriter.WriteDataObject(QStringLiteral("Titel"), FTitel);
}

void TZETVertretungslisteDruckformat::AssignToReportLink(platform::TReportLinkBase* AReportLink) const
{
    TZETDruckformat::AssignToReportLink(AReportLink);
    // Both name patterns go to the link together with the four parts and the flag, and
    // AssignFromReportLink brings the same set back. A setting added to one direction must be
    // added to the other.
    if (auto* link = dynamic_cast<TZETVertretungslisteReportLink*>(AReportLink)) {
        link->SetBemerkung(FBemerkung);
        link->SetInfos(FInfos);
        link->SetHeuteMorgen(FHeuteMorgen);
        link->SetNamePatternHeader(NamePatternHeader());
        link->SetNamePatternCell(NamePatternCell());
        link->SetTabelle(FTabelle);
        link->SetTitel(FTitel);
    }
}

void TZETVertretungslisteDruckformat::AssignFromReportLink(const platform::TReportLinkBase* AReportLink)
{
    TZETDruckformat::AssignFromReportLink(AReportLink);
    if (const auto* link = dynamic_cast<const TZETVertretungslisteReportLink*>(AReportLink)) {
        SetBemerkung(link->Bemerkung());
        SetInfos(link->Infos());
        SetHeuteMorgen(link->HeuteMorgen());
        SetNamePatternHeader(link->NamePatternHeader());
        SetNamePatternCell(link->NamePatternCell());
        SetTabelle(link->Tabelle());
        SetTitel(link->Titel());
    }
}

// ---------------------------------------------------------------------------
// The collective format

QString TZETSammeldruckformat::CheckSammelbar(const TZETDruckformat* AFormat)
{
    // The answer is a reason to show the user, and an empty string means the format can join. Null
    // has to be handled first, because the second message asks the format for its name.
    if (!AFormat)
        return platform::ResStr(SKeinDruckformat);
    // A collection prints plans one after the other; lists and other
    // collections have no place in it.
    if (!DataCast<TZETPlanDruckformat>(AFormat))
        return platform::ResFormat(SNichtSammelbar, AFormat->Name(), AFormat->DisplayClassName());
    return QString();
}

// Turns the reason from CheckSammelbar into an exception, so a refused format leaves the list
// unchanged. Callers that prefer a message without an exception can ask CheckSammelbar beforehand.
// Whether the format is in the list already is not checked.
void TZETSammeldruckformat::AddFormat(TZETDruckformat* AFormat)
{
    const QString reason = CheckSammelbar(AFormat);
    if (!reason.isEmpty())
        throw EZETDruckformatError(reason);
    FFormate->Add(AFormat);
}

// Tests the entries again before printing, since ReadProperties and Assign fill the list without
// going through AddFormat. The first entry that does not fit decides the message. An empty
// collection gives no reason and so counts as printable.
QString TZETSammeldruckformat::CheckPrintable() const
{
    for (int32_t i = 0; i < FFormate->Count(); ++i)
        if (QString reason = CheckSammelbar(FFormate->GetItem(i)); !reason.isEmpty())
            return reason;
    return QString();
}

void TZETSammeldruckformat::Assign(const TMarletObject* AnObject)
{
    TZETDruckformat::Assign(AnObject);
    const auto* s = dynamic_cast<const TZETSammeldruckformat*>(AnObject);
    if (!s || s == this)
        return;
    // Hands the whole list over at once, without the check that AddFormat makes for a single
    // format.
    FFormate->Assign(s->FFormate);
}

void TZETSammeldruckformat::InitProperties()
{
    TZETDruckformat::InitProperties();
    FFormate = NewDataList<TZETDruckformatliste>(this, false);
}

void TZETSammeldruckformat::FreeProperties()
{
    FreeOwned(FFormate);
    TZETDruckformat::FreeProperties();
}

void TZETSammeldruckformat::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETDruckformat::ReadProperties(AReader);
    AReader.ReadDataList(QStringLiteral("Formate"), FFormate);
}

void TZETSammeldruckformat::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETDruckformat::WriteProperties(AWriter);
    AWriter.WriteDataList(QStringLiteral("Formate"), FFormate);
}

// Drops the entries for a format that is going away, so that the collection keeps no pointer to
// it.
void TZETSammeldruckformat::ForgetFormat(const TZETDruckformat* AFormat)
{
    TZETDruckformat::ForgetFormat(AFormat);
    // Counts down because taking an entry out moves the later ones forward. If the same format
    // stood at 1 and 2, counting up would remove 1, go on to 2 and miss the second, which is now
    // at 1. Extract takes the entry out of the list, where the tables use Delete for columns of
    // their own.
    for (int32_t i = FFormate->Count() - 1; i >= 0; --i)
        if (FFormate->GetItem(i) == AFormat)
            FFormate->Extract(i);
}

const TZETDruckformatKlassen& TZETSammeldruckformat::Klassen() const
{
    // A collection has no selection, plan class or report link of its own, so it returns an empty
    // entry. The entry is static because the caller gets a reference that must stay valid after
    // the call.
    static const TZETDruckformatKlassen none{};
    return none;
}

QString TZETSammeldruckformat::GetDisplayClassName() const
{
    return platform::ResStr(SSammlung);
}

// ---------------------------------------------------------------------------
// The class table of the list formats

#define ZET_LIST_FORMAT_IMPL(Class, Display, Selection, PlanClass, Link)                        \
    const TZETDruckformatKlassen& Class::Klassen() const                                      \
    {                                                                                         \
        static const TZETDruckformatKlassen klassen{Selection, PlanClass::StaticDataClass(), Link}; \
        return klassen;                                                                       \
    }                                                                                         \
    QString Class::GetDisplayClassName() const { return platform::ResStr(Display); }

// Each use gives a class its display text, the name of its selection class, the plan class it
// works on and the name of its report link. The entry is built on the first call and shared by all
// formats of the class. Selection and link are plain text, so the compiler does not notice a
// misspelt name. The three Tagesvertretungen formats name the same link and the same plan class
// and differ in selection and display text.
ZET_LIST_FORMAT_IMPL(TZETLehrerSollIstVergleichDruckformat, SLehrerZeitkonto, "TZETLehrerSollIstVergleichAuswahl",
                     TZETLehrer, "TZETLehrerSollIstVergleichReportLink")
ZET_LIST_FORMAT_IMPL(TZETKlassenVeranstaltungslisteDruckformat, SVeranstaltungslisteKlassen,
                     "TZETKlassenVeranstaltungslisteAuswahl", TZETKlasse, "TZETKlassenVeranstaltungslisteReportLink")
ZET_LIST_FORMAT_IMPL(TZETLehrerVeranstaltungslisteDruckformat, SVeranstaltungslisteLehrer,
                     "TZETLehrerVeranstaltungslisteAuswahl", TZETLehrer, "TZETLehrerVeranstaltungslisteReportLink")
ZET_LIST_FORMAT_IMPL(TZETRaumVeranstaltungslisteDruckformat, SVeranstaltungslisteRaeume,
                     "TZETRaumVeranstaltungslisteAuswahl", TZETRaum, "TZETRaumVeranstaltungslisteReportLink")
ZET_LIST_FORMAT_IMPL(TZETFachVeranstaltungslisteDruckformat, SVeranstaltungslisteFaecher,
                     "TZETFachVeranstaltungslisteAuswahl", TZETFach, "TZETFachVeranstaltungslisteReportLink")
ZET_LIST_FORMAT_IMPL(TZETKurslisteDruckformat, SKursliste, "TZETKurslisteAuswahl", TZETKlasse,
                     "TZETKurslisteReportLink")
ZET_LIST_FORMAT_IMPL(TZETKlassenVertretungslisteDruckformat, SKlassenvertretungen,
                     "TZETKlassenVertretungslisteAuswahl", TZETKlasse, "TZETKlassenVertretungslisteReportLink")
ZET_LIST_FORMAT_IMPL(TZETLehrerVertretungslisteDruckformat, SLehrervertretungen,
                     "TZETLehrerVertretungslisteAuswahl", TZETLehrer, "TZETLehrerVertretungslisteReportLink")
ZET_LIST_FORMAT_IMPL(TZETVertretungslehrerlisteDruckformat, SVertretungslehrer, "TZETVertretungslehrerlisteAuswahl",
                     TZETLehrer, "TZETVertretungslehrerlisteReportLink")
ZET_LIST_FORMAT_IMPL(TZETTagesvertretungslisteNachKlassenDruckformat, STagesvertretungenKlassen,
                     "TZETTagesvertretungslisteNachKlassenAuswahl", TZETKlasse, "TZETTagesvertretungslisteReportLink")
ZET_LIST_FORMAT_IMPL(TZETTagesvertretungslisteNachLehrerDruckformat, STagesvertretungenLehrer,
                     "TZETTagesvertretungslisteNachLehrerAuswahl", TZETKlasse, "TZETTagesvertretungslisteReportLink")
ZET_LIST_FORMAT_IMPL(TZETTagesvertretungslisteNachStundenDruckformat, STagesvertretungenStunden,
                     "TZETTagesvertretungslisteNachStundenAuswahl", TZETKlasse, "TZETTagesvertretungslisteReportLink")

// ---------------------------------------------------------------------------
// Registration

void RegisterDruckformatKlassen()
{
    // Besides the formats themselves, the list holds the classes they are built from: page header
    // and margins, titles, infos, tables and columns. A new part class has to be added here just
    // as a new format does. The plan formats are registered here too, not only the lists.
    TMarletDataClassRegistry* registry = GetDataClassRegistry();
    for (TMarletDataClass c : {
             TZETReportBackground::StaticDataClass(), TZETReportPageHeader::StaticDataClass(),
             TZETReportPageFooter::StaticDataClass(), TZETReportPageMargins::StaticDataClass(),
             TZETPlanAufsichten::StaticDataClass(), TZETPlanBemerkung::StaticDataClass(),
             TZETPlanDruckformat::StaticDataClass(), TZETPlanTermininhalt::StaticDataClass(),
             TZETPlanKlasseninhalt::StaticDataClass(), TZETPlanLehrerinhalt::StaticDataClass(),
             TZETPlanRauminhalt::StaticDataClass(), TZETPlanFachinhalt::StaticDataClass(),
             TZETPlanTermininhalte::StaticDataClass(), TZETPlanTermin::StaticDataClass(),
             TZETPlanTitel::StaticDataClass(), TZETPlanInfos::StaticDataClass(),
             TZETPlanTagesachse::StaticDataClass(), TZETPlanZeitachse::StaticDataClass(),
             TZETPlanTrennlinie::StaticDataClass(), TZETKlassenEinzelplanDruckformat::StaticDataClass(),
             TZETKlassenGesamtplanDruckformat::StaticDataClass(),
             TZETKlassenVeranstaltungslisteDruckformat::StaticDataClass(),
             TZETLehrerEinzelplanDruckformat::StaticDataClass(), TZETLehrerGesamtplanDruckformat::StaticDataClass(),
             TZETLehrerVeranstaltungslisteDruckformat::StaticDataClass(),
             TZETRaumEinzelplanDruckformat::StaticDataClass(), TZETRaumGesamtplanDruckformat::StaticDataClass(),
             TZETRaumVeranstaltungslisteDruckformat::StaticDataClass(),
             TZETFachEinzelplanDruckformat::StaticDataClass(), TZETFachGesamtplanDruckformat::StaticDataClass(),
             TZETFachVeranstaltungslisteDruckformat::StaticDataClass(),
             TZETSchuelerEinzelplanDruckformat::StaticDataClass(), TZETAufsichtsplanDruckformat::StaticDataClass(),
             TZETAufsichtsGesamtplanDruckformat::StaticDataClass(),
             TZETLehrerSollIstVergleichTitel::StaticDataClass(), TZETLehrerSollIstVergleichSpalte::StaticDataClass(),
             TZETLehrerSollIstVergleichInfos::StaticDataClass(),
             TZETLehrerSollIstVergleichTabelle::StaticDataClass(),
             TZETLehrerSollIstVergleichDruckformat::StaticDataClass(), TZETVeranstaltungslisteTitel::StaticDataClass(),
             TZETVeranstaltungslisteInfos::StaticDataClass(), TZETVeranstaltungslisteSpalte::StaticDataClass(),
             TZETVeranstaltungslisteTabelle::StaticDataClass(), TZETKurslisteDruckformat::StaticDataClass(),
             TZETVertretungslisteTitel::StaticDataClass(), TZETVertretungslisteInfos::StaticDataClass(),
             TZETVertretungslisteSpalte::StaticDataClass(), TZETVertretungslisteTabelle::StaticDataClass(),
             TZETKlassenVertretungslisteDruckformat::StaticDataClass(),
             TZETLehrerVertretungslisteDruckformat::StaticDataClass(),
             TZETTagesvertretungslisteNachKlassenDruckformat::StaticDataClass(),
             TZETTagesvertretungslisteNachLehrerDruckformat::StaticDataClass(),
             TZETTagesvertretungslisteNachStundenDruckformat::StaticDataClass(),
             TZETVertretungslehrerlisteDruckformat::StaticDataClass(), TZETSammeldruckformat::StaticDataClass()})
        registry->AddClass(c);
}

// Appends one format per class in the order given. It does not look at what AList already holds,
// so a second call adds a second set. Collections are left out, since one without chosen formats
// has nothing to print.
void CreateBuiltInDruckformate(TZETDruckformatliste* AList)
{
    for (TMarletDataClass c : {
             TZETKlassenEinzelplanDruckformat::StaticDataClass(), TZETKlassenGesamtplanDruckformat::StaticDataClass(),
             TZETLehrerEinzelplanDruckformat::StaticDataClass(), TZETLehrerGesamtplanDruckformat::StaticDataClass(),
             TZETRaumEinzelplanDruckformat::StaticDataClass(), TZETRaumGesamtplanDruckformat::StaticDataClass(),
             TZETFachEinzelplanDruckformat::StaticDataClass(), TZETFachGesamtplanDruckformat::StaticDataClass(),
             TZETSchuelerEinzelplanDruckformat::StaticDataClass(), TZETAufsichtsplanDruckformat::StaticDataClass(),
             TZETAufsichtsGesamtplanDruckformat::StaticDataClass(),
             TZETLehrerSollIstVergleichDruckformat::StaticDataClass(),
             TZETKlassenVeranstaltungslisteDruckformat::StaticDataClass(),
             TZETLehrerVeranstaltungslisteDruckformat::StaticDataClass(),
             TZETRaumVeranstaltungslisteDruckformat::StaticDataClass(),
             TZETFachVeranstaltungslisteDruckformat::StaticDataClass(), TZETKurslisteDruckformat::StaticDataClass(),
             TZETKlassenVertretungslisteDruckformat::StaticDataClass(),
             TZETLehrerVertretungslisteDruckformat::StaticDataClass(),
             TZETVertretungslehrerlisteDruckformat::StaticDataClass(),
             TZETTagesvertretungslisteNachKlassenDruckformat::StaticDataClass(),
             TZETTagesvertretungslisteNachLehrerDruckformat::StaticDataClass(),
             TZETTagesvertretungslisteNachStundenDruckformat::StaticDataClass()}) {
        // AList is passed as the parent at creation, but that does not replace the Add at the end
        // of the loop, which puts the format into the list.
        auto* format = CheckedDataCast<TZETDruckformat>(c->Create(AList));
        // The initial name is the display name of the class, for example "Kursliste" for
        // TZETKurslisteDruckformat.
        format->SetName(format->DisplayClassName());
        // A4 portrait, as the page setup of a new link gives it.
        format->SetDMPaper(9);
        // Lengths are in thousandths of a millimetre: 210000 is 210 mm and 297000 is 297 mm, the
        // two sides of A4. Size and paper number describe the same sheet and must be changed
        // together.
        format->SetPageWidth(210000);
        format->SetPageHeight(297000);
        format->SetPaperSource(7);
        // Added last, so the list receives a format that already has its name and page.
        AList->Add(format);
    }
}
