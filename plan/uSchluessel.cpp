/*
 * Implements the code-table entries of a plan, the list class that searches them, and
 * TZETVerzeichnisse, which holds one list per table. Entries copy, reset and store themselves in
 * layers, each class adding its fields to those of its base. The container ties its lists to
 * stored element names by position, so Lists() and ListTags must keep the same order. When an
 * entry is freed, FreeProperties calls ClearReferences, which goes through the plan found by
 * CleanupPlan and removes each pointer to the entry. InitializeSchluessel registers the classes,
 * and the order of registration matters there.
 */
#include "plan/uSchluessel.h"

#include "foundation/MarletI18n.h"
#include "plan/uPlandaten.h"

// ---------------------------------------------------------------------------
// Entries

void TZETSchluessel::Assign(const TMarletObject* AnObject)
{
    // A null source or one of a foreign class leaves the entry untouched. Any TZETSchluessel is
    // accepted, so the common fields can be copied between entries of different tables.
    const auto* source = dynamic_cast<const TZETSchluessel*>(AnObject);
    if (!source)
        return;
    TZETDataObject::Assign(AnObject);
    SetBezeichnung(source->Bezeichnung());
    SetGueltigBis(source->GueltigBis());
    SetGueltigVon(source->GueltigVon());
    SetKuerzel(source->Kuerzel());
    SetSchluessel(source->Schluessel());
    SetHalvikID(source->HalvikID());
}

// Sets the fields directly and not through the setters. The values are the defaults that
// ReadProperties uses for missing elements, so a fresh entry equals one read without optional
// elements.
void TZETSchluessel::InitProperties()
{
    TZETDataObject::InitProperties();
    FBezeichnung.clear();
    FGueltigBis = FGueltigVon = 0;
    FKuerzel.clear();
    FSchluessel.clear();
    FHalvikID = 0;
}

void TZETSchluessel::FreeProperties()
{
    // References are cleared first, while the entry still has its storage and identity:
    // CleanupPlan needs Storage() to reach the plan, and the referring objects are found by
    // comparing their pointers with this entry.
    ClearReferences();
    TZETDataObject::FreeProperties();
}

void TZETSchluessel::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETDataObject::ReadProperties(AReader);
    // "Code" is the one element read without a default; the others may be absent and then take the
    // default given. The stored names are English while the fields are German, so a renamed field
    // must not change the name here.
    FKuerzel = AReader.ReadString(QStringLiteral("Code"));
    FSchluessel = AReader.ReadString(QStringLiteral("Key"), QString());
    FBezeichnung = AReader.ReadString(QStringLiteral("Name"), QString());
    FGueltigVon = AReader.ReadDate(QStringLiteral("ValidFrom"), 0);
    FGueltigBis = AReader.ReadDate(QStringLiteral("ValidTo"), 0);
    FHalvikID = AReader.ReadLongInt(QStringLiteral("HalvikID"), 0);
}

// Mirrors ReadProperties name by name and default by default. If a default is changed in one of
// the two, it has to be changed in the other as well, or a value equal to it may not survive
// writing and reading.
void TZETSchluessel::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETDataObject::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Code"), FKuerzel);
    AWriter.WriteString(QStringLiteral("Key"), FSchluessel, QString());
    AWriter.WriteString(QStringLiteral("Name"), FBezeichnung, QString());
    AWriter.WriteDate(QStringLiteral("ValidFrom"), FGueltigVon, 0);
    AWriter.WriteDate(QStringLiteral("ValidTo"), FGueltigBis, 0);
    AWriter.WriteLongInt(QStringLiteral("HalvikID"), FHalvikID, 0);
}

// The plan in which references to this entry have to be cleared, or null when there is nothing to
// do: the entry is not stored in a plan, or the plan is just being cleared as a whole. In the
// second case the lists to search are themselves being emptied.
TZETPlan* TZETSchluessel::CleanupPlan() const
{
    TZETPlan* plan = dynamic_cast<TZETPlan*>(Storage());
    return plan && !plan->HasState(TMarletDataStorageStateItem::dssClearing) ? plan : nullptr;
}

void TZETFarbSchluessel::Assign(const TMarletObject* AnObject)
{
    // The test asks for the own class, so a plain TZETSchluessel as source copies nothing at all,
    // not even the common fields. The other derived classes follow the same rule.
    const auto* source = dynamic_cast<const TZETFarbSchluessel*>(AnObject);
    if (!source)
        return;
    TZETSchluessel::Assign(AnObject);
    SetFarbe(source->Farbe());
}

void TZETFarbSchluessel::InitProperties()
{
    TZETSchluessel::InitProperties();
    // NoColor marks an entry without a colour of its own. It is also the default for reading and
    // writing, so the three places belong together.
    FFarbe = NoColor;
}

void TZETFarbSchluessel::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETSchluessel::ReadProperties(AReader);
    FFarbe = AReader.ReadLongInt(QStringLiteral("Color"), NoColor);
}

void TZETFarbSchluessel::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETSchluessel::WriteProperties(AWriter);
    AWriter.WriteLongInt(QStringLiteral("Color"), FFarbe, NoColor);
}

void TZETLehrerfehlgrund::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETLehrerfehlgrund*>(AnObject);
    if (!source)
        return;
    // Goes through TZETFehlgrund and not straight to TZETSchluessel, so anything the middle class
    // copies is included. The other methods of this class call the same base.
    TZETFehlgrund::Assign(AnObject);
    SetVerrechnen(source->Verrechnen());
}

void TZETLehrerfehlgrund::InitProperties()
{
    TZETFehlgrund::InitProperties();
    FVerrechnen = false;
}

void TZETLehrerfehlgrund::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETFehlgrund::ReadProperties(AReader);
    // The flag is stored under the name "Settlement" and counts as false when the element is
    // absent.
    FVerrechnen = AReader.ReadBoolean(QStringLiteral("Settlement"), false);
}

void TZETLehrerfehlgrund::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETFehlgrund::WriteProperties(AWriter);
    AWriter.WriteBoolean(QStringLiteral("Settlement"), FVerrechnen, false);
}

void TZETLehrerSollAenderungsSchluessel::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETLehrerSollAenderungsSchluessel*>(AnObject);
    if (!source)
        return;
    // The common fields come from the base; the operator and factor that set this table apart from
    // the others are copied here.
    TZETSchluessel::Assign(AnObject);
    SetKategorie(source->Kategorie());
    SetFaktor(source->Faktor());
    SetOperator(source->Operator());
}

void TZETLehrerSollAenderungsSchluessel::InitProperties()
{
    TZETSchluessel::InitProperties();
    // Category and factor start at 0 and the operator empty, so an entry has no effect values
    // until they are set or read.
    FKategorie = 0;
    FFaktor = 0;
    FOperator.clear();
}

void TZETLehrerSollAenderungsSchluessel::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETSchluessel::ReadProperties(AReader);
    // The three elements are read without a default, and WriteProperties passes none either; in
    // this they differ from the optional elements of the base class.
    FFaktor = AReader.ReadDouble(QStringLiteral("Factor"));
    FKategorie = AReader.ReadLongInt(QStringLiteral("Category"));
    FOperator = AReader.ReadString(QStringLiteral("Operator"));
}

void TZETLehrerSollAenderungsSchluessel::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETSchluessel::WriteProperties(AWriter);
    AWriter.WriteDouble(QStringLiteral("Factor"), FFaktor);
    AWriter.WriteLongInt(QStringLiteral("Category"), FKategorie);
    AWriter.WriteString(QStringLiteral("Operator"), FOperator);
}

// ---------------------------------------------------------------------------
// Display texts: the word of the table, a blank and the code in quotes.

namespace {
// Each pattern holds exactly one %s, which GetDisplayName fills with the short name. A pattern
// changed or translated has to keep that one placeholder.
MARLET_RESOURCESTRING(SFehlgrund, "Fehlgrund \"%s\"");
MARLET_RESOURCESTRING(SBildungsgang, "Bildungsgang \"%s\"");
MARLET_RESOURCESTRING(SDienststelle, "Dienststelle \"%s\"");
MARLET_RESOURCESTRING(SFachschwerpunkt, "Fachschwerpunkt \"%s\"");
MARLET_RESOURCESTRING(SFachstatus, "Fachstatus \"%s\"");
MARLET_RESOURCESTRING(SKalendereintragKategorie, "Kalendereintragkategorie \"%s\"");
MARLET_RESOURCESTRING(SKlassenfehlgrund, "Klassenfehlgrund \"%s\"");
MARLET_RESOURCESTRING(SKlassenmerkmal, "Klassenmerkmal \"%s\"");
MARLET_RESOURCESTRING(SLehrbereich, "Lehrbereich \"%s\"");
MARLET_RESOURCESTRING(SLehrerfehlgrund, "Lehrerfehlgrund \"%s\"");
MARLET_RESOURCESTRING(SLehrerfehlgrunddetail, "Lehrerfehlgrunddetails  \"%s\"");
MARLET_RESOURCESTRING(SLehrerSollAenderungsgrund, "Lehrer-Soll-Änderungsgrund \"%s\"");
MARLET_RESOURCESTRING(SLehrerSollAenderungsArt, "Lehrer-Soll-Änderungsart \"%s\"");
MARLET_RESOURCESTRING(SLehrerSollAenderungsSchluessel, "Lehrer-Soll-Änderungsschlüssel \"%s\"");
MARLET_RESOURCESTRING(SLehrertyp, "Lehrertyp \"%s\"");
MARLET_RESOURCESTRING(SProfil, "Profil \"%s\"");
MARLET_RESOURCESTRING(SRaumfehlgrund, "Raumfehlgrund \"%s\"");
MARLET_RESOURCESTRING(SRaumtyp, "Raumtyp \"%s\"");
MARLET_RESOURCESTRING(SRessourcenkategorie, "Ressourcenkategorie \"%s\"");
MARLET_RESOURCESTRING(SRessourcenmerkmal, "Ressourcenmerkmal \"%s\"");
MARLET_RESOURCESTRING(SRolle, "Rolle \"%s\"");
MARLET_RESOURCESTRING(SSchulform, "Schulform \"%s\"");
MARLET_RESOURCESTRING(SSchulstelle, "Schulstelle \"%s\"");
MARLET_RESOURCESTRING(SSchultyp, "Schultyp \"%s\"");
MARLET_RESOURCESTRING(SSchulzweig, "Schulzweig \"%s\"");
MARLET_RESOURCESTRING(SSperrungskategorie, "Sperrungskategorie \"%s\"");
MARLET_RESOURCESTRING(SUnterrichtsart, "Unterrichtsart \"%s\"");
MARLET_RESOURCESTRING(SUnterrichtsform, "Unterrichtsform \"%s\"");
MARLET_RESOURCESTRING(SVeranstaltungskategorie, "Veranstaltungskategorie \"%s\"");
MARLET_RESOURCESTRING(SVeranstaltungsmerkmal, "Veranstaltungsmerkmal \"%s\"");
MARLET_RESOURCESTRING(SVertretungsentfall, "Vertretungsentfallgrund \"%s\"");
MARLET_RESOURCESTRING(SVertretungslehrerart, "Vertretungslehrerart \"%s\"");
MARLET_RESOURCESTRING(SVertretungsqualitaet, "Vertretungsqualitaet \"%s\"");
MARLET_RESOURCESTRING(SZeitpraeferenzkategorie, "Zeitpräferenzkategorie \"%s\"");
} // namespace

// With the short name "K" this gives Fehlgrund "K". All the overrides below work alike and differ
// only in the pattern.
QString TZETFehlgrund::GetDisplayName() const
{
    return platform::ResFormat(SFehlgrund, Kuerzel());
}

QString TZETBildungsgang::GetDisplayName() const
{
    return platform::ResFormat(SBildungsgang, Kuerzel());
}

QString TZETDienststelle::GetDisplayName() const
{
    return platform::ResFormat(SDienststelle, Kuerzel());
}

QString TZETFachschwerpunkt::GetDisplayName() const
{
    return platform::ResFormat(SFachschwerpunkt, Kuerzel());
}

QString TZETFachstatus::GetDisplayName() const
{
    return platform::ResFormat(SFachstatus, Kuerzel());
}

QString TZETKalendereintragKategorie::GetDisplayName() const
{
    return platform::ResFormat(SKalendereintragKategorie, Kuerzel());
}

// Overrides the text of TZETFehlgrund so that a class absence reason can be told apart from a
// general one.
QString TZETKlassenfehlgrund::GetDisplayName() const
{
    return platform::ResFormat(SKlassenfehlgrund, Kuerzel());
}

QString TZETKlassenmerkmal::GetDisplayName() const
{
    return platform::ResFormat(SKlassenmerkmal, Kuerzel());
}

QString TZETLehrbereich::GetDisplayName() const
{
    return platform::ResFormat(SLehrbereich, Kuerzel());
}

// A teacher absence reason is also a TZETFehlgrund; without this override it would show the
// general word.
QString TZETLehrerfehlgrund::GetDisplayName() const
{
    return platform::ResFormat(SLehrerfehlgrund, Kuerzel());
}

// The details form a table of their own beside the teacher absence reasons, hence a separate
// pattern.
QString TZETLehrerfehlgrunddetail::GetDisplayName() const
{
    return platform::ResFormat(SLehrerfehlgrunddetail, Kuerzel());
}

QString TZETLehrerSollAenderungsgrund::GetDisplayName() const
{
    return platform::ResFormat(SLehrerSollAenderungsgrund, Kuerzel());
}

QString TZETLehrerSollAenderungsArt::GetDisplayName() const
{
    return platform::ResFormat(SLehrerSollAenderungsArt, Kuerzel());
}

// One of three tables around changes to a teacher's target; reason, type and key each name
// themselves differently so that messages stay unambiguous.
QString TZETLehrerSollAenderungsSchluessel::GetDisplayName() const
{
    return platform::ResFormat(SLehrerSollAenderungsSchluessel, Kuerzel());
}

QString TZETLehrertyp::GetDisplayName() const
{
    return platform::ResFormat(SLehrertyp, Kuerzel());
}

QString TZETProfil::GetDisplayName() const
{
    return platform::ResFormat(SProfil, Kuerzel());
}

// As with classes and teachers, the room's absence reason replaces the text inherited from
// TZETFehlgrund.
QString TZETRaumfehlgrund::GetDisplayName() const
{
    return platform::ResFormat(SRaumfehlgrund, Kuerzel());
}

QString TZETRaumtyp::GetDisplayName() const
{
    return platform::ResFormat(SRaumtyp, Kuerzel());
}

QString TZETRessourcenkategorie::GetDisplayName() const
{
    return platform::ResFormat(SRessourcenkategorie, Kuerzel());
}

QString TZETRessourcenmerkmal::GetDisplayName() const
{
    return platform::ResFormat(SRessourcenmerkmal, Kuerzel());
}

QString TZETRolle::GetDisplayName() const
{
    return platform::ResFormat(SRolle, Kuerzel());
}

// Must stay distinct from the text of TZETSchultyp: both classes share one stored name, so the
// display text is what tells a user which table an entry belongs to.
QString TZETSchulform::GetDisplayName() const
{
    return platform::ResFormat(SSchulform, Kuerzel());
}

QString TZETSchulstelle::GetDisplayName() const
{
    return platform::ResFormat(SSchulstelle, Kuerzel());
}

QString TZETSchultyp::GetDisplayName() const
{
    return platform::ResFormat(SSchultyp, Kuerzel());
}

QString TZETSchulzweig::GetDisplayName() const
{
    return platform::ResFormat(SSchulzweig, Kuerzel());
}

QString TZETSperrungskategorie::GetDisplayName() const
{
    return platform::ResFormat(SSperrungskategorie, Kuerzel());
}

QString TZETUnterrichtsart::GetDisplayName() const
{
    return platform::ResFormat(SUnterrichtsart, Kuerzel());
}

QString TZETUnterrichtsform::GetDisplayName() const
{
    return platform::ResFormat(SUnterrichtsform, Kuerzel());
}

QString TZETVeranstaltungskategorie::GetDisplayName() const
{
    return platform::ResFormat(SVeranstaltungskategorie, Kuerzel());
}

QString TZETVeranstaltungsmerkmal::GetDisplayName() const
{
    return platform::ResFormat(SVeranstaltungsmerkmal, Kuerzel());
}

QString TZETVertretungsentfall::GetDisplayName() const
{
    return platform::ResFormat(SVertretungsentfall, Kuerzel());
}

QString TZETVertretungslehrerart::GetDisplayName() const
{
    return platform::ResFormat(SVertretungslehrerart, Kuerzel());
}

QString TZETVertretungsqualitaet::GetDisplayName() const
{
    return platform::ResFormat(SVertretungsqualitaet, Kuerzel());
}

QString TZETZeitpraeferenzkategorie::GetDisplayName() const
{
    return platform::ResFormat(SZeitpraeferenzkategorie, Kuerzel());
}

// ---------------------------------------------------------------------------
// Lists

TZETSchluessel* TZETSchluesselverzeichnis::GetItem(int32_t Index) const
{
    // Narrows the result of the base list to TZETSchluessel, so callers need no cast of their own.
    // Entries of all tables pass, since each table class derives from it.
    return CheckedDataCast<TZETSchluessel>(TMarletDataList::GetItem(Index));
}

QString TZETSchluesselverzeichnis::GetListDisplayName() const
{
    // The same text for every table: the list does not know here which table it holds, so the name
    // alone cannot tell two lists apart.
    return QStringLiteral("Schlüsselverzeichnis");
}

namespace {

template <class Pred>
TZETSchluessel* FindFirst(const TZETSchluesselverzeichnis* AList, Pred APred)
{
    // A linear search in list order: with duplicates the first entry wins, and null means that
    // none matched. All Find methods below share this behaviour.
    for (int32_t i = 0; i < AList->Count(); ++i) {
        TZETSchluessel* entry = AList->GetItem(i);
        if (APred(entry))
            return entry;
    }
    return nullptr;
}

} // namespace

// An entry without such an ID holds 0, so a search for 0 returns the first entry that has none.
// Callers should look for IDs other than 0.
TZETSchluessel* TZETSchluesselverzeichnis::FindHalvikID(int32_t AHalvikID) const
{
    return FindFirst(this, [&](const TZETSchluessel* E) { return E->HalvikID() == AHalvikID; });
}

// The comparison is exact, including upper and lower case; "Sport" does not find "sport".
TZETSchluessel* TZETSchluesselverzeichnis::FindBezeichnung(const QString& ABezeichnung) const
{
    return FindFirst(this, [&](const TZETSchluessel* E) { return E->Bezeichnung() == ABezeichnung; });
}

// Short names are not forced to be unique here. If two entries carry the same one, the one further
// up in the list is returned.
TZETSchluessel* TZETSchluesselverzeichnis::FindKuerzel(const QString& AKuerzel) const
{
    return FindFirst(this, [&](const TZETSchluessel* E) { return E->Kuerzel() == AKuerzel; });
}

// Searches the separate key field, not the short name. The key is optional in stored data, so
// several entries may have it empty.
TZETSchluessel* TZETSchluesselverzeichnis::FindSchluessel(const QString& ASchluessel) const
{
    return FindFirst(this, [&](const TZETSchluessel* E) { return E->Schluessel() == ASchluessel; });
}

// CustomID comes from the base classes and not from the fields declared for TZETSchluessel; the
// search itself is the same.
TZETSchluessel* TZETSchluesselverzeichnis::FindCustomID(const QString& ACustomID) const
{
    return FindFirst(this, [&](const TZETSchluessel* E) { return E->CustomID() == ACustomID; });
}

// ---------------------------------------------------------------------------
// Container

void TZETVerzeichnisse::SetAusfallgruende(const TZETSchluesselverzeichnis* Value)
{
    // Copies the contents into the existing list instead of replacing the pointer, so the
    // container keeps its own list and the caller keeps the one passed in. The comparison stops a
    // list from being assigned to itself. The list must exist already, which InitProperties sees
    // to. All the setters below follow this pattern.
    if (Value != FAusfallgruende)
        FAusfallgruende->Assign(Value);
}

void TZETVerzeichnisse::SetBildungsgaenge(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FBildungsgaenge)
        FBildungsgaenge->Assign(Value);
}

void TZETVerzeichnisse::SetDienststellen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FDienststellen)
        FDienststellen->Assign(Value);
}

void TZETVerzeichnisse::SetFachschwerpunkte(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FFachschwerpunkte)
        FFachschwerpunkte->Assign(Value);
}

void TZETVerzeichnisse::SetFachstatus(const TZETSchluesselverzeichnis* Value)
{
    // The field and its entry class have the same word in singular and plural: FFachstatus is the
    // list, TZETFachstatus a single entry.
    if (Value != FFachstatus)
        FFachstatus->Assign(Value);
}

void TZETVerzeichnisse::SetKalendereintragkategorien(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FKalendereintragkategorien)
        FKalendereintragkategorien->Assign(Value);
}

void TZETVerzeichnisse::SetKlassenfehlgruende(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FKlassenfehlgruende)
        FKlassenfehlgruende->Assign(Value);
}

void TZETVerzeichnisse::SetKlassenmerkmale(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FKlassenmerkmale)
        FKlassenmerkmale->Assign(Value);
}

void TZETVerzeichnisse::SetLehrbereiche(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FLehrbereiche)
        FLehrbereiche->Assign(Value);
}

void TZETVerzeichnisse::SetLehrerfehlgruende(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FLehrerfehlgruende)
        FLehrerfehlgruende->Assign(Value);
}

void TZETVerzeichnisse::SetLehrerfehlgrundDetails(const TZETSchluesselverzeichnis* Value)
{
    // Holds the finer reasons, whose entries teacher absences refer to separately from the reason
    // itself; copying one of the two tables does not bring the other along.
    if (Value != FLehrerfehlgrundDetails)
        FLehrerfehlgrundDetails->Assign(Value);
}

void TZETVerzeichnisse::SetLehrerSollAenderungsgruende(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FLehrerSollAenderungsgruende)
        FLehrerSollAenderungsgruende->Assign(Value);
}

void TZETVerzeichnisse::SetLehrerSollArten(const TZETSchluesselverzeichnis* Value)
{
    // The list is called LehrerSollArten, but its entries are of class
    // TZETLehrerSollAenderungsArt.
    if (Value != FLehrerSollArten)
        FLehrerSollArten->Assign(Value);
}

void TZETVerzeichnisse::SetLehrerSollSchluessel(const TZETSchluesselverzeichnis* Value)
{
    // Likewise, the entries here are of class TZETLehrerSollAenderungsSchluessel, which carry
    // factor, category and operator in addition to the common fields.
    if (Value != FLehrerSollSchluessel)
        FLehrerSollSchluessel->Assign(Value);
}

void TZETVerzeichnisse::SetLehrertypen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FLehrertypen)
        FLehrertypen->Assign(Value);
}

void TZETVerzeichnisse::SetProfile(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FProfile)
        FProfile->Assign(Value);
}

void TZETVerzeichnisse::SetRaumfehlgruende(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FRaumfehlgruende)
        FRaumfehlgruende->Assign(Value);
}

void TZETVerzeichnisse::SetRaumtypen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FRaumtypen)
        FRaumtypen->Assign(Value);
}

void TZETVerzeichnisse::SetRessourcenkategorien(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FRessourcenkategorien)
        FRessourcenkategorien->Assign(Value);
}

void TZETVerzeichnisse::SetRessourcenmerkmale(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FRessourcenmerkmale)
        FRessourcenmerkmale->Assign(Value);
}

void TZETVerzeichnisse::SetRollen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FRollen)
        FRollen->Assign(Value);
}

void TZETVerzeichnisse::SetSchulformen(const TZETSchluesselverzeichnis* Value)
{
    // Not to be confused with SetSchultypen below: the two tables have different entry classes and
    // stored elements, although their entries share one stored name.
    if (Value != FSchulformen)
        FSchulformen->Assign(Value);
}

void TZETVerzeichnisse::SetSchulstellen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FSchulstellen)
        FSchulstellen->Assign(Value);
}

void TZETVerzeichnisse::SetSchultypen(const TZETSchluesselverzeichnis* Value)
{
    // The target list keeps TZETSchultyp as its item class from InitProperties, which decides how
    // stored entries of this table are read.
    if (Value != FSchultypen)
        FSchultypen->Assign(Value);
}

void TZETVerzeichnisse::SetSchulzweige(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FSchulzweige)
        FSchulzweige->Assign(Value);
}

void TZETVerzeichnisse::SetSperrungskategorien(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FSperrungskategorien)
        FSperrungskategorien->Assign(Value);
}

void TZETVerzeichnisse::SetUnterrichtsarten(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FUnterrichtsarten)
        FUnterrichtsarten->Assign(Value);
}

void TZETVerzeichnisse::SetUnterrichtsformen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FUnterrichtsformen)
        FUnterrichtsformen->Assign(Value);
}

void TZETVerzeichnisse::SetVeranstaltungskategorien(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FVeranstaltungskategorien)
        FVeranstaltungskategorien->Assign(Value);
}

void TZETVerzeichnisse::SetVeranstaltungsmerkmale(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FVeranstaltungsmerkmale)
        FVeranstaltungsmerkmale->Assign(Value);
}

void TZETVerzeichnisse::SetVertretungsentfaelle(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FVertretungsentfaelle)
        FVertretungsentfaelle->Assign(Value);
}

void TZETVerzeichnisse::SetVertretungslehrerarten(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FVertretungslehrerarten)
        FVertretungslehrerarten->Assign(Value);
}

void TZETVerzeichnisse::SetVertretungsqualitaeten(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FVertretungsqualitaeten)
        FVertretungsqualitaeten->Assign(Value);
}

void TZETVerzeichnisse::SetZeitpraeferenzkategorien(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FZeitpraeferenzkategorien)
        FZeitpraeferenzkategorien->Assign(Value);
}

std::array<TZETSchluesselverzeichnis*, 34> TZETVerzeichnisse::Lists() const
{
    // The position in this array is the link between a list and its stored name in ListTags:
    // position 0 is FAusfallgruende with "AbsenceReasons", position 23 is FSchultypen with
    // "SchulTypes". Moving one without the other would store a table under a wrong name. The
    // pointers are null before InitProperties and after FreeProperties.
    return {FAusfallgruende, FBildungsgaenge, FDienststellen, FFachschwerpunkte, FFachstatus, FKalendereintragkategorien, FKlassenfehlgruende, FKlassenmerkmale, FLehrbereiche, FLehrerfehlgruende, FLehrerfehlgrundDetails, FLehrerSollAenderungsgruende, FLehrerSollArten, FLehrerSollSchluessel, FLehrertypen, FProfile, FRaumfehlgruende, FRaumtypen, FRessourcenkategorien, FRessourcenmerkmale, FRollen, FSchulformen, FSchulstellen, FSchultypen, FSchulzweige, FSperrungskategorien, FUnterrichtsarten, FUnterrichtsformen, FVeranstaltungskategorien, FVeranstaltungsmerkmale, FVertretungsentfaelle, FVertretungslehrerarten, FVertretungsqualitaeten, FZeitpraeferenzkategorien};
}

void TZETVerzeichnisse::Clear()
{
    // Empties the tables but keeps the list objects, so the pointers handed out by the getters
    // stay valid. It needs the lists to exist, as no entry of the array is tested for null.
    for (TZETSchluesselverzeichnis* list : Lists())
        list->Clear();
}

void TZETVerzeichnisse::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETVerzeichnisse*>(AnObject);
    if (!source)
        return;
    // Every table goes through its setter and so keeps its own list object; assigning the
    // container to itself changes nothing. The tables are named one by one and not taken from
    // Lists(), so a new table has to be added here as well as in Lists(), ListTags, InitProperties
    // and FreeProperties.
    SetAusfallgruende(source->Ausfallgruende());
    SetBildungsgaenge(source->Bildungsgaenge());
    SetDienststellen(source->Dienststellen());
    SetFachschwerpunkte(source->Fachschwerpunkte());
    SetFachstatus(source->Fachstatus());
    SetKalendereintragkategorien(source->Kalendereintragkategorien());
    SetKlassenfehlgruende(source->Klassenfehlgruende());
    SetKlassenmerkmale(source->Klassenmerkmale());
    SetLehrbereiche(source->Lehrbereiche());
    SetLehrerfehlgruende(source->Lehrerfehlgruende());
    SetLehrerfehlgrundDetails(source->LehrerfehlgrundDetails());
    SetLehrerSollAenderungsgruende(source->LehrerSollAenderungsgruende());
    SetLehrerSollArten(source->LehrerSollArten());
    SetLehrerSollSchluessel(source->LehrerSollSchluessel());
    SetLehrertypen(source->Lehrertypen());
    SetProfile(source->Profile());
    SetRaumfehlgruende(source->Raumfehlgruende());
    SetRaumtypen(source->Raumtypen());
    SetRessourcenkategorien(source->Ressourcenkategorien());
    SetRessourcenmerkmale(source->Ressourcenmerkmale());
    SetRollen(source->Rollen());
    SetSchulformen(source->Schulformen());
    SetSchulstellen(source->Schulstellen());
    SetSchultypen(source->Schultypen());
    SetSchulzweige(source->Schulzweige());
    SetSperrungskategorien(source->Sperrungskategorien());
    SetUnterrichtsarten(source->Unterrichtsarten());
    SetUnterrichtsformen(source->Unterrichtsformen());
    SetVeranstaltungskategorien(source->Veranstaltungskategorien());
    SetVeranstaltungsmerkmale(source->Veranstaltungsmerkmale());
    SetVertretungsentfaelle(source->Vertretungsentfaelle());
    SetVertretungslehrerarten(source->Vertretungslehrerarten());
    SetVertretungsqualitaeten(source->Vertretungsqualitaeten());
    SetZeitpraeferenzkategorien(source->Zeitpraeferenzkategorien());
}

MARLET_RESOURCESTRING(SVerzeichnisse, "Schlüsselverzeichnisse");

QString TZETVerzeichnisse::GetDisplayName() const
{
    return platform::ResStr(SVerzeichnisse);
}

namespace {

// A code-table list whose items are read as AClass, also where another
// class shares AClass's stored name.
template <class T>
TZETSchluesselverzeichnis* NewSchluesselverzeichnis(TZETVerzeichnisse* AnOwner)
{
    // The item class is fixed immediately after the list is created and so before anything can be
    // read into it. It matters where the stored name alone would lead the registry to another
    // class.
    auto* list = NewDataList<TZETSchluesselverzeichnis>(AnOwner, true);
    list->SetItemClass(T::StaticDataClass());
    return list;
}

// The stored element of each list, in stored order.
constexpr const char* ListTags[34] = {
    "AbsenceReasons",
    "ProfessionalTrainingCourses",
    "Sites",
    "SubjectTopicAreas",
    "SubjectStatus",
    "CalendarEventCategories",
    "ClassAbsenceReasons",
    "ClassFeatures",
    "TeachingAreas",
    "TeacherAbsenceReasons",
    "TeacherAbsenceReasonDetails",
    "TeacherSetChangeReasons",
    "TeacherSetTypes",
    "TeacherSetKey",
    "TeacherTypes",
    "Profiles",
    "RoomUnavailableReasons",
    "RoomTypes",
    "ResourceCategories",
    "ResourceFeatures",
    "Roles",
    "SchoolTypes",
    "SchoolSites",
    "SchulTypes",
    "SchoolBranches",
    "BlockCategories",
    "LessonTypes",
    "LessonForms",
    "EventCategories",
    "EventFeature",
    "SkipStandInReasons",
    "StandInTeacherTypes",
    "StandInQualities",
    "TimePreferenceCategories",
};

} // namespace

void TZETVerzeichnisse::InitProperties()
{
    // The base class comes first, then every list is created empty with its entry class. Until
    // this has run the setters, Clear and reading have no lists to work on.
    TZETDataObject::InitProperties();
    // The general absence reasons use TZETFehlgrund itself; the tables for classes, teachers and
    // rooms below use classes derived from it.
    FAusfallgruende = NewSchluesselverzeichnis<TZETFehlgrund>(this);
    FBildungsgaenge = NewSchluesselverzeichnis<TZETBildungsgang>(this);
    FDienststellen = NewSchluesselverzeichnis<TZETDienststelle>(this);
    FFachschwerpunkte = NewSchluesselverzeichnis<TZETFachschwerpunkt>(this);
    FFachstatus = NewSchluesselverzeichnis<TZETFachstatus>(this);
    FKalendereintragkategorien = NewSchluesselverzeichnis<TZETKalendereintragKategorie>(this);
    FKlassenfehlgruende = NewSchluesselverzeichnis<TZETKlassenfehlgrund>(this);
    FKlassenmerkmale = NewSchluesselverzeichnis<TZETKlassenmerkmal>(this);
    FLehrbereiche = NewSchluesselverzeichnis<TZETLehrbereich>(this);
    FLehrerfehlgruende = NewSchluesselverzeichnis<TZETLehrerfehlgrund>(this);
    FLehrerfehlgrundDetails = NewSchluesselverzeichnis<TZETLehrerfehlgrunddetail>(this);
    FLehrerSollAenderungsgruende = NewSchluesselverzeichnis<TZETLehrerSollAenderungsgrund>(this);
    FLehrerSollArten = NewSchluesselverzeichnis<TZETLehrerSollAenderungsArt>(this);
    FLehrerSollSchluessel = NewSchluesselverzeichnis<TZETLehrerSollAenderungsSchluessel>(this);
    FLehrertypen = NewSchluesselverzeichnis<TZETLehrertyp>(this);
    FProfile = NewSchluesselverzeichnis<TZETProfil>(this);
    FRaumfehlgruende = NewSchluesselverzeichnis<TZETRaumfehlgrund>(this);
    FRaumtypen = NewSchluesselverzeichnis<TZETRaumtyp>(this);
    FRessourcenkategorien = NewSchluesselverzeichnis<TZETRessourcenkategorie>(this);
    FRessourcenmerkmale = NewSchluesselverzeichnis<TZETRessourcenmerkmal>(this);
    FRollen = NewSchluesselverzeichnis<TZETRolle>(this);
    // TZETSchulform is the class that the registry returns for the stored name "SchoolType", so
    // for this table item class and registry agree.
    FSchulformen = NewSchluesselverzeichnis<TZETSchulform>(this);
    FSchulstellen = NewSchluesselverzeichnis<TZETSchulstelle>(this);
    // Here the item class is indispensable: the registry would turn a stored "SchoolType" into a
    // TZETSchulform, while this list has to hold TZETSchultyp entries.
    FSchultypen = NewSchluesselverzeichnis<TZETSchultyp>(this);
    FSchulzweige = NewSchluesselverzeichnis<TZETSchulzweig>(this);
    FSperrungskategorien = NewSchluesselverzeichnis<TZETSperrungskategorie>(this);
    FUnterrichtsarten = NewSchluesselverzeichnis<TZETUnterrichtsart>(this);
    FUnterrichtsformen = NewSchluesselverzeichnis<TZETUnterrichtsform>(this);
    FVeranstaltungskategorien = NewSchluesselverzeichnis<TZETVeranstaltungskategorie>(this);
    FVeranstaltungsmerkmale = NewSchluesselverzeichnis<TZETVeranstaltungsmerkmal>(this);
    FVertretungsentfaelle = NewSchluesselverzeichnis<TZETVertretungsentfall>(this);
    FVertretungslehrerarten = NewSchluesselverzeichnis<TZETVertretungslehrerart>(this);
    FVertretungsqualitaeten = NewSchluesselverzeichnis<TZETVertretungsqualitaet>(this);
    FZeitpraeferenzkategorien = NewSchluesselverzeichnis<TZETZeitpraeferenzkategorie>(this);
}

void TZETVerzeichnisse::FreeProperties()
{
    // Each field is set to null right after its release, so Lists() yields null and no stale
    // pointer while the rest is being taken down. ExchangeContent relies on that with its null
    // tests.
    Release(FAusfallgruende);
    FAusfallgruende = nullptr;
    Release(FBildungsgaenge);
    FBildungsgaenge = nullptr;
    Release(FDienststellen);
    FDienststellen = nullptr;
    Release(FFachschwerpunkte);
    FFachschwerpunkte = nullptr;
    Release(FFachstatus);
    FFachstatus = nullptr;
    Release(FKalendereintragkategorien);
    FKalendereintragkategorien = nullptr;
    Release(FKlassenfehlgruende);
    FKlassenfehlgruende = nullptr;
    Release(FKlassenmerkmale);
    FKlassenmerkmale = nullptr;
    Release(FLehrbereiche);
    FLehrbereiche = nullptr;
    Release(FLehrerfehlgruende);
    FLehrerfehlgruende = nullptr;
    Release(FLehrerfehlgrundDetails);
    FLehrerfehlgrundDetails = nullptr;
    Release(FLehrerSollAenderungsgruende);
    FLehrerSollAenderungsgruende = nullptr;
    Release(FLehrerSollArten);
    FLehrerSollArten = nullptr;
    Release(FLehrerSollSchluessel);
    FLehrerSollSchluessel = nullptr;
    Release(FLehrertypen);
    FLehrertypen = nullptr;
    Release(FProfile);
    FProfile = nullptr;
    Release(FRaumfehlgruende);
    FRaumfehlgruende = nullptr;
    Release(FRaumtypen);
    FRaumtypen = nullptr;
    Release(FRessourcenkategorien);
    FRessourcenkategorien = nullptr;
    Release(FRessourcenmerkmale);
    FRessourcenmerkmale = nullptr;
    Release(FRollen);
    FRollen = nullptr;
    Release(FSchulformen);
    FSchulformen = nullptr;
    Release(FSchulstellen);
    FSchulstellen = nullptr;
    Release(FSchultypen);
    FSchultypen = nullptr;
    Release(FSchulzweige);
    FSchulzweige = nullptr;
    Release(FSperrungskategorien);
    FSperrungskategorien = nullptr;
    Release(FUnterrichtsarten);
    FUnterrichtsarten = nullptr;
    Release(FUnterrichtsformen);
    FUnterrichtsformen = nullptr;
    Release(FVeranstaltungskategorien);
    FVeranstaltungskategorien = nullptr;
    Release(FVeranstaltungsmerkmale);
    FVeranstaltungsmerkmale = nullptr;
    Release(FVertretungsentfaelle);
    FVertretungsentfaelle = nullptr;
    Release(FVertretungslehrerarten);
    FVertretungslehrerarten = nullptr;
    Release(FVertretungsqualitaeten);
    FVertretungsqualitaeten = nullptr;
    Release(FZeitpraeferenzkategorien);
    FZeitpraeferenzkategorien = nullptr;
    // The base class comes last, the reverse of InitProperties, so the lists are gone before the
    // object that owned them is taken down.
    TZETDataObject::FreeProperties();
}

void TZETVerzeichnisse::ExchangeContent(TMarletDataAbstractObject& AnOther)
{
    // If the other object is not a suitable partner, nothing is exchanged, not even the part of
    // the base class.
    auto* other = ExchangePartner<TZETVerzeichnisse>(AnOther);
    if (!other)
        return;
    TZETDataObject::ExchangeContent(AnOther);
    // The lists stay, with what they hold exchanged.
    const auto mine = Lists();
    const auto theirs = other->Lists();
    // Lists() returns the tables in the same order for both objects, so equal positions mean equal
    // tables. A pair in which one side has no list is skipped and both stay as they are.
    for (size_t i = 0; i < mine.size(); ++i)
        if (mine[i] && theirs[i])
            mine[i]->ExchangeContent(*theirs[i]);
}

void TZETVerzeichnisse::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETDataObject::ReadProperties(AReader);
    // List i is read from the element ListTags[i], for example position 20, "Roles", into FRollen.
    // The array sizes are both fixed at 34, but the compiler cannot check that the order agrees.
    const auto lists = Lists();
    for (size_t i = 0; i < lists.size(); ++i)
        AReader.ReadDataList(QString::fromLatin1(ListTags[i]), lists[i]);
}

void TZETVerzeichnisse::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETDataObject::WriteProperties(AWriter);
    // Writes the tables in the order of ListTags, with the same pairing as ReadProperties. A name
    // changed in ListTags would no longer match the element in plans already stored.
    const auto lists = Lists();
    for (size_t i = 0; i < lists.size(); ++i)
        AWriter.WriteDataList(QString::fromLatin1(ListTags[i]), lists[i]);
}

// ---------------------------------------------------------------------------
// Unit start and end

void InitializeSchluessel()
{
    // The registry keeps the first class of a public name: "SchoolType"
    // stays with TZETSchulform; the list of school types reads its entries
    // as TZETSchultyp through its item class.
    TMarletDataClassRegistry* registry = GetDataClassRegistry();
    // The common bases TZETSchluessel and TZETFarbSchluessel are not registered here; only the
    // classes of actual tables and the container are.
    registry->AddClass(TZETBildungsgang::StaticDataClass());
    registry->AddClass(TZETDienststelle::StaticDataClass());
    registry->AddClass(TZETFachschwerpunkt::StaticDataClass());
    registry->AddClass(TZETFachstatus::StaticDataClass());
    registry->AddClass(TZETFehlgrund::StaticDataClass());
    registry->AddClass(TZETKalendereintragKategorie::StaticDataClass());
    registry->AddClass(TZETKlassenfehlgrund::StaticDataClass());
    registry->AddClass(TZETKlassenmerkmal::StaticDataClass());
    registry->AddClass(TZETUnterrichtsart::StaticDataClass());
    registry->AddClass(TZETLehrbereich::StaticDataClass());
    registry->AddClass(TZETLehrerfehlgrund::StaticDataClass());
    registry->AddClass(TZETLehrerfehlgrunddetail::StaticDataClass());
    registry->AddClass(TZETLehrerSollAenderungsgrund::StaticDataClass());
    registry->AddClass(TZETLehrerSollAenderungsArt::StaticDataClass());
    registry->AddClass(TZETLehrerSollAenderungsSchluessel::StaticDataClass());
    registry->AddClass(TZETLehrertyp::StaticDataClass());
    registry->AddClass(TZETProfil::StaticDataClass());
    registry->AddClass(TZETRaumfehlgrund::StaticDataClass());
    registry->AddClass(TZETRaumtyp::StaticDataClass());
    registry->AddClass(TZETRessourcenkategorie::StaticDataClass());
    registry->AddClass(TZETRessourcenmerkmal::StaticDataClass());
    registry->AddClass(TZETRolle::StaticDataClass());
    // Has to stay ahead of TZETSchultyp two lines below: both share a public name and the first
    // one registered keeps it. With the order reversed, a stored "SchoolType" would resolve to the
    // other class.
    registry->AddClass(TZETSchulform::StaticDataClass());
    registry->AddClass(TZETSchulstelle::StaticDataClass());
    registry->AddClass(TZETSchultyp::StaticDataClass());
    registry->AddClass(TZETSchulzweig::StaticDataClass());
    registry->AddClass(TZETSperrungskategorie::StaticDataClass());
    registry->AddClass(TZETUnterrichtsart::StaticDataClass());
    registry->AddClass(TZETUnterrichtsform::StaticDataClass());
    registry->AddClass(TZETVeranstaltungskategorie::StaticDataClass());
    registry->AddClass(TZETVeranstaltungsmerkmal::StaticDataClass());
    registry->AddClass(TZETVertretungsentfall::StaticDataClass());
    registry->AddClass(TZETVertretungslehrerart::StaticDataClass());
    registry->AddClass(TZETVertretungsqualitaet::StaticDataClass());
    registry->AddClass(TZETVerzeichnisse::StaticDataClass());
    registry->AddClass(TZETZeitpraeferenzkategorie::StaticDataClass());
}

// Does nothing: the classes registered at the start are not taken out of the registry here.
void FinalizeSchluessel()
{
}

// ---------------------------------------------------------------------------
// Reference clean-up. Each entry class clears, through the setters of the
// referring objects, the references that plan objects hold to a freed entry.

namespace {

// Calls AFn for every item of a list (nothing for none).
template <class L, class Fn>
void Visit(L* AList, Fn AFn)
{
    // Many lists are reached through objects that may not have them; testing here spares every
    // caller the check.
    if (!AList)
        return;
    // AFn must not remove items from the list being visited: the next item would slide into the
    // current position and be skipped. RemoveWhere exists for that case.
    for (int32_t i = 0; i < AList->Count(); ++i)
        AFn(AList->GetItem(i));
}

// Calls AFn for every item of the plan's list of that kind.
template <class T, class L, class Fn>
void VisitAs(L* AList, Fn AFn)
{
    // Items of another class are passed over. This serves mixed lists, such as the plan's
    // absences, which hold those of classes, teachers and rooms side by side.
    Visit(AList, [&](auto* AnItem) {
        if (auto* item = dynamic_cast<T*>(AnItem))
            AFn(item);
    });
}

// Removes (and frees) the items of an owning list for which APred holds;
// the index advances only past the items that stay.
template <class L, class Pred>
void RemoveWhere(L* AList, Pred APred)
{
    if (!AList)
        return;
    // With items A, B, C of which A and B match, position 0 is deleted twice and C then stays at
    // position 0. Advancing after each deletion would have skipped B.
    for (int32_t i = 0; i < AList->Count();) {
        if (APred(AList->GetItem(i)))
            AList->Delete(i);
        else
            ++i;
    }
}

// Every target change of every teacher.
template <class Fn>
void VisitTargetChanges(TZETPlan* APlan, Fn AFn)
{
    // Two nested visits, so a teacher without target changes is passed over by the null test in
    // Visit.
    Visit(APlan->Lehrer(), [&](TZETLehrer* L) { Visit(L->LehrerSoll(), AFn); });
}

// Every course choice of every student.
template <class Fn>
void VisitCourseChoices(TZETPlan* APlan, Fn AFn)
{
    // The choices belong to the students and not to the plan, so they can be reached only by way
    // of the students.
    Visit(APlan->Schueler(), [&](TZETSchueler* S) { Visit(S->Kurswahlen(), AFn); });
}

// Every entry of every lesson table.
template <class Fn>
void VisitCurriculumEntries(TZETPlan* APlan, Fn AFn)
{
    // Used by several classes below, as a table entry can point to a subject status, teaching
    // area, lesson type, lesson form and lesson category.
    Visit(APlan->Stundentafeln(), [&](TZETStundentafel* S) { Visit(S->Eintraege(), AFn); });
}

} // namespace

// A reference to the entry is set to none through the setter.
#define ZET_CLEAR(Object, Field)                                                                  \
    do {                                                                                          \
        if ((Object)->Field() == this)                                                            \
            (Object)->Set##Field(nullptr);                                                        \
    } while (false)

// Stands in FreeProperties and not in ClearReferences because the derived classes override
// ClearReferences without calling a colour version. Here the category is cleared for every colour
// entry, whichever override is in use.
void TZETFarbSchluessel::FreeProperties()
{
    // Time preferences and blocked times point at colour entries as their
    // category: a freed entry must not stay behind there either.
    if (TZETPlan* plan = CleanupPlan()) {
        // Shared by all holders of preferences. Comparing the pointer in ZET_CLEAR means that
        // preferences with another category are left alone.
        auto clearIn = [this](TZETAbstraktePraeferenzenliste* AList) {
            Visit(AList, [this](TZETAbstraktePraeferenz* P) { ZET_CLEAR(P, Kategorie); });
        };
        // The lists have different types, so the element type is spelled out for the braces to
        // convert each to the common TZETPlanobjektliste. A missing list is skipped by Visit.
        for (TZETPlanobjektliste* list :
             std::initializer_list<TZETPlanobjektliste*>{plan->Klassen(), plan->Lehrer(), plan->Raeume(),
                                                         plan->Faecher(), plan->Schueler(), plan->Ressourcen()})
            Visit(list, [&](TZETPlanobjekt* O) { clearIn(O->Zeitpraeferenzen()); });
        // Lessons are handled apart from the objects above, since they are not visited as
        // TZETPlanobjekt.
        Visit(plan->Veranstaltungen(), [&](TZETVeranstaltung* V) { clearIn(V->Zeitpraeferenzen()); });
        // The templates are preferences as well and are kept directly in the plan, so they need a
        // pass of their own.
        clearIn(plan->Zeitpraeferenzvorlagen());
    }
    // Called last, since from here on ClearReferences runs and the base classes take the entry
    // down; the plan could no longer be reached reliably afterwards.
    TZETSchluessel::FreeProperties();
}

void TZETFehlgrund::ClearReferences()
{
    // For each change, ZET_CLEAR(C, Fehlgrund) compares C->Fehlgrund() with this entry and calls
    // C->SetFehlgrund(nullptr) when they match. Going through the setter lets the change react as
    // to any other edit. The overrides below use the macro the same way, so the lambdas have to
    // capture this.
    if (TZETPlan* plan = CleanupPlan())
        Visit(plan->Aenderungen(), [this](TZETAenderung* C) { ZET_CLEAR(C, Fehlgrund); });
}

void TZETBildungsgang::ClearReferences()
{
    TZETPlan* plan = CleanupPlan();
    if (!plan)
        return;
    // Two kinds of object refer to a course of education: the classes and the lesson tables.
    // Missing one would leave a pointer to a freed entry there.
    Visit(plan->Klassen(), [this](TZETKlasse* K) { ZET_CLEAR(K, Bildungsgang); });
    Visit(plan->Stundentafeln(), [this](TZETStundentafel* S) { ZET_CLEAR(S, Bildungsgang); });
}

void TZETDienststelle::ClearReferences()
{
    // The entry is referred to from the target changes, which hang below the teachers, so no list
    // of the plan leads to them directly.
    if (TZETPlan* plan = CleanupPlan())
        VisitTargetChanges(plan, [this](TZETLehrerSollAenderung* A) { ZET_CLEAR(A, Dienststelle); });
}

void TZETFachschwerpunkt::ClearReferences()
{
    TZETPlan* plan = CleanupPlan();
    if (!plan)
        return;
    // The students' course choices are searched first, then the lessons; both have a field of the
    // same name.
    VisitCourseChoices(plan, [this](TZETKurswahl* K) { ZET_CLEAR(K, Fachschwerpunkt); });
    // The lessons carry the field too.
    Visit(plan->Veranstaltungen(), [this](TZETVeranstaltung* V) { ZET_CLEAR(V, Fachschwerpunkt); });
}

void TZETFachstatus::ClearReferences()
{
    TZETPlan* plan = CleanupPlan();
    if (!plan)
        return;
    // Four places refer to a subject status: the subjects themselves, the lesson table entries,
    // the course choices and the lessons. A further class that gains such a field has to be added
    // here.
    Visit(plan->Faecher(), [this](TZETFach* F) { ZET_CLEAR(F, Fachstatus); });
    VisitCurriculumEntries(plan, [this](TZETStundentafelEintrag* E) { ZET_CLEAR(E, Fachstatus); });
    VisitCourseChoices(plan, [this](TZETKurswahl* K) { ZET_CLEAR(K, Fachstatus); });
    Visit(plan->Veranstaltungen(), [this](TZETVeranstaltung* V) { ZET_CLEAR(V, Fachstatus); });
}

void TZETKalendereintragKategorie::ClearReferences()
{
    // The calendar is tested separately because Visit guards only against a missing list, not
    // against a missing owner of the list.
    if (TZETPlan* plan = CleanupPlan())
        if (plan->Kalender())
            Visit(plan->Kalender()->Eintraege(), [this](TZETKalendereintrag* E) { ZET_CLEAR(E, Kategorie); });
}

void TZETKlassenfehlgrund::ClearReferences()
{
    // The class absence reason is an absence reason: changes may point at it.
    TZETFehlgrund::ClearReferences();
    // The base call above handled the changes; this adds the class absences. Both fields are named
    // Fehlgrund but belong to different objects, so neither pass replaces the other.
    if (TZETPlan* plan = CleanupPlan())
        VisitAs<TZETKlassenfehlzeit>(plan->Fehlzeiten(), [this](TZETKlassenfehlzeit* F) { ZET_CLEAR(F, Fehlgrund); });
}

void TZETKlassenmerkmal::ClearReferences()
{
    // The classes are the only holders visited for this table; the similar Kursmerkmal of a class
    // belongs to TZETVeranstaltungsmerkmal.
    if (TZETPlan* plan = CleanupPlan())
        Visit(plan->Klassen(), [this](TZETKlasse* K) { ZET_CLEAR(K, Klassenmerkmal); });
}

void TZETLehrbereich::ClearReferences()
{
    // Only the entries of the lesson tables are searched, not the tables themselves.
    if (TZETPlan* plan = CleanupPlan())
        VisitCurriculumEntries(plan, [this](TZETStundentafelEintrag* E) { ZET_CLEAR(E, Lehrbereich); });
}

void TZETLehrerfehlgrund::ClearReferences()
{
    // Without this call the changes pointing at the reason would keep their pointer, because this
    // override replaces the one of TZETFehlgrund.
    TZETFehlgrund::ClearReferences();
    if (TZETPlan* plan = CleanupPlan())
        VisitAs<TZETLehrerfehlzeit>(plan->Fehlzeiten(), [this](TZETLehrerfehlzeit* F) { ZET_CLEAR(F, Fehlgrund); });
}

void TZETLehrerfehlgrunddetail::ClearReferences()
{
    // Clears the detail field of the teacher absences and leaves their main reason in place.
    // Changes are not searched, as the detail is not treated as a TZETFehlgrund here.
    if (TZETPlan* plan = CleanupPlan())
        VisitAs<TZETLehrerfehlzeit>(plan->Fehlzeiten(),
                                    [this](TZETLehrerfehlzeit* F) { ZET_CLEAR(F, FehlgrundDetail); });
}

void TZETLehrerSollAenderungsgrund::ClearReferences()
{
    // Clears only the reason of a target change; its types, key and the change itself remain.
    if (TZETPlan* plan = CleanupPlan())
        VisitTargetChanges(plan, [this](TZETLehrerSollAenderung* A) { ZET_CLEAR(A, Aenderungsgrund); });
}

void TZETLehrerSollAenderungsArt::ClearReferences()
{
    if (TZETPlan* plan = CleanupPlan())
        VisitTargetChanges(plan, [this](TZETLehrerSollAenderung* A) {
            // A target change has two type fields that may both point at the same entry, so each
            // is tested on its own and not as alternatives.
            ZET_CLEAR(A, SollArt1);
            ZET_CLEAR(A, SollArt2);
        });
}

void TZETLehrerSollAenderungsSchluessel::ClearReferences()
{
    TZETPlan* plan = CleanupPlan();
    if (!plan)
        return;
    // The key is referred to under different names: LehrerSollSchluessel in subjects,
    // SollSchluessel in target changes and Zeitkonto in calendar entries. A search by one name
    // would miss the others.
    Visit(plan->Faecher(), [this](TZETFach* F) { ZET_CLEAR(F, LehrerSollSchluessel); });
    VisitTargetChanges(plan, [this](TZETLehrerSollAenderung* A) { ZET_CLEAR(A, SollSchluessel); });
    if (plan->Kalender())
        Visit(plan->Kalender()->Eintraege(), [this](TZETKalendereintrag* E) { ZET_CLEAR(E, Zeitkonto); });
}

void TZETLehrertyp::ClearReferences()
{
    // The teachers stay and merely lose their type.
    if (TZETPlan* plan = CleanupPlan())
        Visit(plan->Lehrer(), [this](TZETLehrer* L) { ZET_CLEAR(L, Lehrertyp); });
}

void TZETProfil::ClearReferences()
{
    // Profiles are looked up in the lesson tables themselves, in contrast to the teaching areas,
    // which are found in the tables' entries.
    if (TZETPlan* plan = CleanupPlan())
        Visit(plan->Stundentafeln(), [this](TZETStundentafel* S) { ZET_CLEAR(S, Profil); });
}

void TZETRaumfehlgrund::ClearReferences()
{
    // Same two steps as for classes and teachers: first the changes through the base class, then
    // the absences of the matching kind, here those of rooms.
    TZETFehlgrund::ClearReferences();
    if (TZETPlan* plan = CleanupPlan())
        VisitAs<TZETRaumfehlzeit>(plan->Fehlzeiten(), [this](TZETRaumfehlzeit* F) { ZET_CLEAR(F, Fehlgrund); });
}

void TZETRaumtyp::ClearReferences()
{
    TZETPlan* plan = CleanupPlan();
    if (!plan)
        return;
    // A room type is both a property of rooms and a field of lessons, so both lists are searched.
    Visit(plan->Raeume(), [this](TZETRaum* R) { ZET_CLEAR(R, Raumtyp); });
    Visit(plan->Veranstaltungen(), [this](TZETVeranstaltung* V) { ZET_CLEAR(V, Raumtyp); });
}

void TZETRessourcenkategorie::ClearReferences()
{
    TZETPlan* plan = CleanupPlan();
    if (!plan)
        return;
    // A resource can exist without a category and only has the field cleared. The requirements and
    // the equipment treated below are removed instead, since they are selected by exactly that
    // category.
    Visit(plan->Ressourcen(), [this](TZETRessource* R) { ZET_CLEAR(R, Kategorie); });
    Visit(plan->Veranstaltungen(), [this](TZETVeranstaltung* V) {
        // Deletes the lesson's requirements for this category through RemoveWhere, as a plain
        // Visit must not change the list it runs over.
        RemoveWhere(V->Ressourcenvorgaben(), [this](TZETRessourcenvorgabe* R) { return R->Kategorie() == this; });
    });
    Visit(plan->Raeume(), [this](TZETRaum* R) {
        // The same for the equipment of each room: items of other categories stay, and those of
        // this one are freed.
        RemoveWhere(R->Ausstattungen(), [this](TZETAusstattung* A) { return A->Kategorie() == this; });
    });
}

void TZETRessourcenmerkmal::ClearReferences()
{
    // Clears the feature only; the category of a resource is a separate field handled by
    // TZETRessourcenkategorie.
    if (TZETPlan* plan = CleanupPlan())
        Visit(plan->Ressourcen(), [this](TZETRessource* R) { ZET_CLEAR(R, Merkmal); });
}

void TZETRolle::ClearReferences()
{
    // Roles lie three levels down: the calendar, its entries and their participants. The calendar
    // needs its own null test, while the two lists are guarded by Visit.
    if (TZETPlan* plan = CleanupPlan())
        if (plan->Kalender())
            Visit(plan->Kalender()->Eintraege(), [this](TZETKalendereintrag* E) {
                Visit(E->Teilnehmer(), [this](TZETTeilnehmer* T) { ZET_CLEAR(T, Rolle); });
            });
}

void TZETSchulform::ClearReferences()
{
    TZETPlan* plan = CleanupPlan();
    if (!plan)
        return;
    // Classes and lessons both carry the school form. Target changes do not take part here; their
    // field Schultyp belongs to the next but one class.
    Visit(plan->Klassen(), [this](TZETKlasse* K) { ZET_CLEAR(K, Schulform); });
    Visit(plan->Veranstaltungen(), [this](TZETVeranstaltung* V) { ZET_CLEAR(V, Schulform); });
}

void TZETSchulstelle::ClearReferences()
{
    // Only the classes are searched for a school site.
    if (TZETPlan* plan = CleanupPlan())
        Visit(plan->Klassen(), [this](TZETKlasse* K) { ZET_CLEAR(K, Schulstelle); });
}

void TZETSchultyp::ClearReferences()
{
    // Refers to the target changes and not to classes, although its stored name is the same as
    // that of TZETSchulform.
    if (TZETPlan* plan = CleanupPlan())
        VisitTargetChanges(plan, [this](TZETLehrerSollAenderung* A) { ZET_CLEAR(A, Schultyp); });
}

void TZETSchulzweig::ClearReferences()
{
    // The branch is likewise a field of the target changes, next to the school type and cleared
    // independently of it.
    if (TZETPlan* plan = CleanupPlan())
        VisitTargetChanges(plan, [this](TZETLehrerSollAenderung* A) { ZET_CLEAR(A, Schulzweig); });
}

// Adds no clean-up of its own. The category of preferences and blocked times is cleared by
// TZETFarbSchluessel::FreeProperties.
void TZETSperrungskategorie::ClearReferences()
{
}

void TZETUnterrichtsart::ClearReferences()
{
    TZETPlan* plan = CleanupPlan();
    if (!plan)
        return;
    // The settings hold three separate references to lesson types, and one entry may fill several
    // of them, so each is tested. The settings object itself may be missing.
    if (TZETEinstellungen* settings = plan->Einstellungen()) {
        ZET_CLEAR(settings, StandardUnterrichtsart);
        ZET_CLEAR(settings, LKUnterrichtsart1);
        ZET_CLEAR(settings, LKUnterrichtsart2);
    }
    VisitCurriculumEntries(plan, [this](TZETStundentafelEintrag* E) { ZET_CLEAR(E, Unterrichtsart); });
    VisitCourseChoices(plan, [this](TZETKurswahl* K) { ZET_CLEAR(K, Unterrichtsart); });
    Visit(plan->Veranstaltungen(), [this](TZETVeranstaltung* V) { ZET_CLEAR(V, Unterrichtsart); });
    // The field name begins with an underscore, so the macro builds the setter name Set_Art from
    // it.
    Visit(plan->Blockungen(), [this](TZETBlock* B) { ZET_CLEAR(B, _Art); });
    // Only additional lessons among the changes have a course type; VisitAs skips the remaining
    // kinds.
    VisitAs<TZETZusatzunterricht>(plan->Aenderungen(), [this](TZETZusatzunterricht* Z) { ZET_CLEAR(Z, Kursart); });
}

void TZETUnterrichtsform::ClearReferences()
{
    TZETPlan* plan = CleanupPlan();
    if (!plan)
        return;
    // Lesson table entries and lessons are searched; course choices have no part in this, unlike
    // for the lesson type.
    VisitCurriculumEntries(plan, [this](TZETStundentafelEintrag* E) { ZET_CLEAR(E, Unterrichtsform); });
    Visit(plan->Veranstaltungen(), [this](TZETVeranstaltung* V) { ZET_CLEAR(V, Unterrichtsform); });
}

void TZETVeranstaltungskategorie::ClearReferences()
{
    TZETPlan* plan = CleanupPlan();
    if (!plan)
        return;
    // The lesson's field is called EigeneKategorie, while the lesson table entry uses
    // Veranstaltungskategorie for a reference to the same table.
    Visit(plan->Veranstaltungen(), [this](TZETVeranstaltung* V) { ZET_CLEAR(V, EigeneKategorie); });
    VisitCurriculumEntries(plan, [this](TZETStundentafelEintrag* E) { ZET_CLEAR(E, Veranstaltungskategorie); });
}

void TZETVeranstaltungsmerkmal::ClearReferences()
{
    TZETPlan* plan = CleanupPlan();
    if (!plan)
        return;
    // A class refers to this table through Kursmerkmal and a lesson through Merkmal, hence two
    // passes with different field names.
    Visit(plan->Klassen(), [this](TZETKlasse* K) { ZET_CLEAR(K, Kursmerkmal); });
    Visit(plan->Veranstaltungen(), [this](TZETVeranstaltung* V) { ZET_CLEAR(V, Merkmal); });
}

void TZETVertretungsentfall::ClearReferences()
{
    // All changes are searched without regard to their kind, because the field is found in
    // TZETAenderung itself.
    if (TZETPlan* plan = CleanupPlan())
        Visit(plan->Aenderungen(), [this](TZETAenderung* C) { ZET_CLEAR(C, Vertretungsentfall); });
}

void TZETVertretungslehrerart::ClearReferences()
{
    // The field exists only in substitutions, so the changes are narrowed to TZETVertretung first.
    if (TZETPlan* plan = CleanupPlan())
        VisitAs<TZETVertretung>(plan->Aenderungen(), [this](TZETVertretung* V) { ZET_CLEAR(V, Vertretungslehrerart); });
}

void TZETVertretungsqualitaet::ClearReferences()
{
    // Same selection as for the teacher type above, applied to the quality field.
    if (TZETPlan* plan = CleanupPlan())
        VisitAs<TZETVertretung>(plan->Aenderungen(), [this](TZETVertretung* V) { ZET_CLEAR(V, Vertretungsqualitaet); });
}

// Empty like the version for blocked times: the preferences have their category cleared in
// TZETFarbSchluessel::FreeProperties.
void TZETZeitpraeferenzkategorie::ClearReferences()
{
}

#undef ZET_CLEAR
