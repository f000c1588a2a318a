/*
 * Reads, writes and pre-fills the code tables of a version-5 plan and converts them into the
 * tables of the current plan. Each table makes and loads its entries through callbacks set in its
 * constructor, so the container needs no knowledge of the entry class. TSchluessel5::Load runs
 * through the tables in file order, and CurrentRelease5 must already give the release of the file,
 * because it decides which parts are present. ConvertSchluessel5To6 then builds one new plan entry
 * for each old one and records it in Node6, where links to the old entry can find its successor.
 */
#include "legacy/unitSchluessel50.h"

#include "legacy/Plandatei50.h"
#include "legacy/ZetValueReader.h"
#include "plan/uSchluessel.h"

#include <QStringList>

namespace {

// Entry: ID, custom ID, three strings (at least 4 + 2 + 3 * 2 bytes).
constexpr int32_t kSchluesselEntryBytes = 12;

// The remainder is taken twice because % keeps the sign of the dividend: -1 gives -1, then 127,
// and never a negative index. With the 15 entries of MapFachstatusAlt, 129 becomes 1 and yields
// 10, while 127 lies past the end and yields 0.
int Schluessel5Map(const int* table, int size, int value)
{
    const int v = ((value % 128) + 128) % 128;
    return v < size ? table[v] : 0;
}

} // namespace

// The reads must keep the order of Save, since the fields are told apart only by their place in
// the stream.
void TSchluesselEintrag5::Load(TZetValueReader& Reader)
{
    TNode::Load(Reader);
    FCustomID = Reader.ReadInt();
    FKuerzel = Reader.ReadStr();
    FSchluessel = Reader.ReadStr();
    FBezeichnung = Reader.ReadStr();
}

void TSchluesselEintrag5::Save(TZetValueWriter& Writer) const
{
    TNode::Save(Writer);
    Writer.WriteInt(FCustomID);
    Writer.WriteStr(FKuerzel);
    Writer.WriteStr(FSchluessel);
    Writer.WriteStr(FBezeichnung);
}

void TFarbSchluesselEintrag5::Load(TZetValueReader& Reader)
{
    TSchluesselEintrag5::Load(Reader);
    // Releases before 110 hold no colour here; the entry then keeps its default 0x008000, and the
    // next read starts at the right byte.
    if (CurrentRelease5() >= 110)
        FColor = uint32_t(Reader.ReadRaw4());
}

// The colour is written whatever the release, so the result has the layout that Load expects from
// release 110 on.
void TFarbSchluesselEintrag5::Save(TZetValueWriter& Writer) const
{
    TSchluesselEintrag5::Save(Writer);
    Writer.WriteRaw4(int32_t(FColor));
}

TSchluesselVerzeichnis5::TSchluesselVerzeichnis5(const QString& AName, bool AColourEntries)
    : Name(AName)
    , FColourEntries(AColourEntries)
{
    MinItemBytes = kSchluesselEntryBytes;
    // The callback reads FColourEntries through this, so it belongs to this one table object. The
    // unique_ptr frees the entry if Load throws; release hands it to the container only after it
    // was read completely.
    OnLoadItem = [this](TZetValueReader& Reader) -> TObject5* {
        std::unique_ptr<TSchluesselEintrag5> entry(FColourEntries ? new TFarbSchluesselEintrag5
                                                                  : new TSchluesselEintrag5);
        entry->Load(Reader);
        return entry.release();
    };
    // Save is virtual, so a colour entry also writes its colour although the cast names the base
    // class. The cast relies on the table holding only entries of this family.
    OnSaveItem = [](TZetValueWriter& Writer, TObject5* AItem) {
        static_cast<TSchluesselEintrag5*>(AItem)->Save(Writer);
    };
}

// The entry already belongs to the table when it is returned, so callers fill it in but don't
// delete it. Its class follows FColourEntries, which InitFehlgruendeLehrer relies on for its cast.
TSchluesselEintrag5* TSchluesselVerzeichnis5::NewEntry()
{
    auto* entry = FColourEntries ? new TFarbSchluesselEintrag5 : new TSchluesselEintrag5;
    Add(entry);
    return entry;
}

// FehlgruendeLehrer is the one table built with colour entries; the flag must agree with the file,
// as it decides whether Load looks for a colour after each entry.
TSchluessel5::TSchluessel5()
    : AenderungsgruendeRaeume(QStringLiteral("Raumänderungsgründe"))
    , Bildungsgaenge(QStringLiteral("Bildungsgänge"))
    , Dienststellen(QStringLiteral("Dienststellen"))
    , Fachstati(QStringLiteral("Fachstatus"))
    , Fachschwerpunkte(QStringLiteral("Fachschwerpunkte"))
    , FehlgruendeKlassen(QStringLiteral("Fehlgründe Klassen"))
    , FehlgruendeLehrer(QStringLiteral("Fehlgründe Lehrer"), true)
    , Lehrerarten(QStringLiteral("Lehrerarten"))
    , Lehrbereiche(QStringLiteral("Lehrbereiche"))
    , LehrerSollIstAenderungsgruende(QStringLiteral("Lehrer Soll-Ist Änderungsgründe"))
    , Profile(QStringLiteral("Profile"))
    , Raumarten(QStringLiteral("Raumarten"))
    , Schulformen(QStringLiteral("Schulformen"))
    , Schulstellen(QStringLiteral("Schulstellen"))
    , Schulzweige(QStringLiteral("Schulzweige"))
    , Unterrichtsmerkmale(QStringLiteral("Unterrichtsmerkmale"))
    , Unterrichtsarten(QStringLiteral("Unterrichtsarten"))
    , Unterrichtsformen(QStringLiteral("Unterrichtsformen"))
    , Unterrichtskategorien(QStringLiteral("Unterrichtskategorien"))
    , Vertretungslehrerarten(QStringLiteral("Vertretungslehrerarten"))
    , Vertretungsqualitaeten(QStringLiteral("Vertretungsqualitäten"))
{
}

TSchluessel5::~TSchluessel5()
{
    // The members are freed after this body: keep the switches set for them.
    ReleasingNodes = true;
    SuppressLinks = true;
    // The tables are emptied here, while both switches are on, so the member destructors that run
    // later find no entries left. A table added to the class has to join this list as well.
    for (TSchluesselVerzeichnis5* t :
         {&AenderungsgruendeRaeume, &Bildungsgaenge, &Dienststellen, &Fachstati, &Fachschwerpunkte,
          &FehlgruendeKlassen, &FehlgruendeLehrer, &Lehrerarten, &Lehrbereiche, &LehrerSollIstAenderungsgruende,
          &Profile, &Raumarten, &Schulformen, &Schulstellen, &Schulzweige, &Unterrichtsmerkmale, &Unterrichtsarten,
          &Unterrichtsformen, &Unterrichtskategorien, &Vertretungslehrerarten, &Vertretungsqualitaeten})
        t->EraseAll();
    ReleasingNodes = false;
    SuppressLinks = false;
}

// The tables follow one another in the stream, so reading one that the file lacks would take the
// bytes of the next as its own.
void TSchluessel5::Load(TZetValueReader& Reader)
{
    const int r = CurrentRelease5();
    AenderungsgruendeRaeume.Load(Reader);
    Bildungsgaenge.Load(Reader);
    Dienststellen.Load(Reader);
    Fachstati.Load(Reader);
    // In a file of release 105, FehlgruendeKlassen comes directly after Fachstati, and
    // Fachschwerpunkte is left as it was.
    if (r >= 106)
        Fachschwerpunkte.Load(Reader);
    FehlgruendeKlassen.Load(Reader);
    FehlgruendeLehrer.Load(Reader);
    Lehrerarten.Load(Reader);
    Lehrbereiche.Load(Reader);
    LehrerSollIstAenderungsgruende.Load(Reader);
    Profile.Load(Reader);
    Raumarten.Load(Reader);
    Schulformen.Load(Reader);
    Schulstellen.Load(Reader);
    Schulzweige.Load(Reader);
    if (r >= 121)
        Unterrichtsmerkmale.Load(Reader);
    Unterrichtsarten.Load(Reader);
    Unterrichtsformen.Load(Reader);
    Unterrichtskategorien.Load(Reader);
    Vertretungslehrerarten.Load(Reader);
    Vertretungsqualitaeten.Load(Reader);
}

namespace {

// Replaces the whole content of the table. With asName the text goes into FBezeichnung alone and
// the other two strings stay empty; ConvertTo6 later uses the name as the abbreviation, so the
// room kind "Standard" still gets one.
void Schluessel5Fill(TSchluesselVerzeichnis5& table, bool negativeID, const QStringList& codes, bool asName)
{
    table.EraseAll();
    for (const QString& code : codes) {
        TSchluesselEintrag5* e = table.NewEntry();
        if (negativeID)
            e->SetNegativeID();
        if (asName) {
            e->FBezeichnung = code;
        } else {
            e->FSchluessel = code;
            e->FKuerzel = code;
        }
    }
}

} // namespace

void TSchluessel5::InitRaumarten(bool ANegativeID)
{
    Schluessel5Fill(Raumarten, ANegativeID,
                    {QStringLiteral("Standard"), QStringLiteral("Fachraum"), QStringLiteral("Hörsaal"),
                     QStringLiteral("Seminar"), QStringLiteral("Konferenz"), QStringLiteral("Klassenraum")},
                    true);
}

void TSchluessel5::InitUnterrichtsarten(bool ANegativeID)
{
    // The list is split at spaces, so a code can't contain one. The order counts too:
    // MapUnterrichtsartAlt and MapUnterrichtsart return positions in it, counted from zero, such
    // as 18 for "WPU1".
    Schluessel5Fill(Unterrichtsarten, ANegativeID,
                    QStringLiteral("Kurs GK LK AG BU BU-P BU-WP GF HF KF LF LG Modul FA FP FP-GF FP-KF Theorie "
                                   "WPU1 WPU2 WPU3 WPU4 Modul-FÜ Modul-FB KursA KursB KursC PK BL")
                        .split(QLatin1Char(' ')),
                    false);
}

void TSchluessel5::InitFachstati(bool ANegativeID)
{
    // MapFachstatusAlt returns positions in this list, so new codes belong at the end; inserting
    // one earlier would shift the meaning of its results.
    Schluessel5Fill(Fachstati, ANegativeID,
                    QStringLiteral("Standard AufgestGK Abgew AusglK Befreit Belegt Ersatz FörderK Freiw MündlPF "
                                   "Pflicht Projekt Wahlb WahlPF ZusatzK P-Modul WP-Modul 1PF 2PF 3PF 4PF 5PF")
                        .split(QLatin1Char(' ')),
                    false);
}

void TSchluessel5::InitFehlgruendeLehrer(bool ANegativeID)
{
    struct Reason { const char* code; const char* name; uint32_t colour; };
    static const Reason reasons[] = {{"1", "abwesend", 0xFFFF00}, {"2", "krank", 0x0000FF},
                                     {"3", "dienstlich", 0x00FF00}, {"4", "Fortbildung", 0x00FFFF},
                                     {"5", "Sonderurlaub", 0x008000}};
    FehlgruendeLehrer.EraseAll();
    for (const Reason& r : reasons) {
        // The cast holds because the constructor of TSchluessel5 creates this table with colour
        // entries.
        auto* e = static_cast<TFarbSchluesselEintrag5*>(FehlgruendeLehrer.NewEntry());
        if (ANegativeID)
            e->SetNegativeID();
        e->FKuerzel = QString::fromLatin1(r.code);
        e->FSchluessel = e->FKuerzel;
        e->FBezeichnung = QString::fromLatin1(r.name);
        e->FColor = r.colour;
    }
}

// Fills three tables without negative IDs, discarding what they held. Raumarten is not among them
// and needs its own call of InitRaumarten.
void TSchluessel5::Initialisieren()
{
    InitUnterrichtsarten(false);
    InitFachstati(false);
    InitFehlgruendeLehrer(false);
}

// Old number 1 gives position 10, which is "Pflicht" in the list of InitFachstati. Numbers 15 to
// 127 are unlisted and give 0, the position of "Standard".
int MapFachstatusAlt(int AValue)
{
    static const int table[] = {0, 10, 13, 8, 6, 2, 4, 5, 9, 1, 11, 7, 14, 3, 12};
    return Schluessel5Map(table, int(std::size(table)), AValue);
}

// Lists the numbers 0 to 15: 7 gives 18, for instance, and 16 falls back to 0.
int MapUnterrichtsartAlt(int AValue)
{
    static const int table[] = {0, 8, 6, 9, 13, 11, 1, 18, 19, 20, 5, 7, 14, 17, 10, 2};
    return Schluessel5Map(table, int(std::size(table)), AValue);
}

// Uses another numbering than MapUnterrichtsartAlt, so the two can't be exchanged: 7 gives 8 here
// but 18 there. From 10 to 23 the result is the number less one; 8 is listed but gives 0 like an
// unlisted number.
int MapUnterrichtsart(int AValue)
{
    static const int table[] = {0, 3, 4, 5, 6, 7, 1, 8, 0, 2, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    return Schluessel5Map(table, int(std::size(table)), AValue);
}

void TSchluesselEintrag5::ConvertTo6(TZETSchluessel* ATarget) const
{
    // Only positive custom IDs are carried over, as decimal text (7 becomes "7"). With 0 or the
    // default -1 the target keeps the ID it has.
    if (FCustomID > 0)
        ATarget->SetCustomID(QString::number(FCustomID));
    ATarget->SetKuerzel(FKuerzel);
    ATarget->SetSchluessel(FSchluessel);
    ATarget->SetBezeichnung(FBezeichnung);
    // The check must follow SetKuerzel, as it asks the target whether an abbreviation arrived; if
    // not, the name takes its place.
    if (ATarget->Kuerzel().isEmpty())
        ATarget->SetKuerzel(FBezeichnung);
}

// Adds the colour to what the base class copies. A target that is no TZETFarbSchluessel goes
// without it, and a stored 0 is passed on as 0x1FFFFFFF instead of 0.
void TFarbSchluesselEintrag5::ConvertTo6(TZETSchluessel* ATarget) const
{
    TSchluesselEintrag5::ConvertTo6(ATarget);
    if (auto* coloured = dynamic_cast<TZETFarbSchluessel*>(ATarget))
        coloured->SetFarbe(FColor == 0 ? int32_t(0x1FFFFFFF) : int32_t(FColor));
}

namespace {

// Gives every entry class a maker with the same signature, so that CreateConvertTo6 can take it as
// a plain function pointer.
template<class T> TZETSchluessel* Schluessel5Make(TZETSchluesselverzeichnis* AList)
{
    return NewDataObject<T>(AList);
}

} // namespace

void CreateConvertTo6(const TSchluesselVerzeichnis5& ATable, TZETSchluesselverzeichnis* ATarget,
                      TZETSchluessel* (*AMake)(TZETSchluesselverzeichnis*))
{
    // This test has to come before Clear, otherwise an empty old table would wipe the entries the
    // plan already has.
    if (ATable.Count() == 0 || ATarget == nullptr)
        return;
    ATarget->Clear();
    for (int i = 0; i < ATable.Count(); ++i) {
        TSchluesselEintrag5* entry = ATable.Entry(i);
        TZETSchluessel* target = AMake(ATarget);
        entry->ConvertTo6(target);
        ATarget->Add(target);
        // The table is const but its entries are not, which allows this note. It is a plain
        // pointer and is of use only while the target list keeps the entry.
        entry->Node6 = target;
    }
}

// Pairs each old table with its plan table and entry class; several have other names there, such
// as Raumarten and Raumtypen. It must run before any step that follows Node6 of a code entry.
void ConvertSchluessel5To6(const TSchluessel5& t, TZETVerzeichnisse* v)
{
    CreateConvertTo6(t.AenderungsgruendeRaeume, v->Raumfehlgruende(), Schluessel5Make<TZETRaumfehlgrund>);
    CreateConvertTo6(t.Bildungsgaenge, v->Bildungsgaenge(), Schluessel5Make<TZETBildungsgang>);
    CreateConvertTo6(t.Dienststellen, v->Dienststellen(), Schluessel5Make<TZETDienststelle>);
    CreateConvertTo6(t.Fachstati, v->Fachstatus(), Schluessel5Make<TZETFachstatus>);
    CreateConvertTo6(t.Fachschwerpunkte, v->Fachschwerpunkte(), Schluessel5Make<TZETFachschwerpunkt>);
    CreateConvertTo6(t.FehlgruendeKlassen, v->Klassenfehlgruende(), Schluessel5Make<TZETKlassenfehlgrund>);
    CreateConvertTo6(t.FehlgruendeLehrer, v->Lehrerfehlgruende(), Schluessel5Make<TZETLehrerfehlgrund>);
    CreateConvertTo6(t.Lehrerarten, v->Lehrertypen(), Schluessel5Make<TZETLehrertyp>);
    CreateConvertTo6(t.Lehrbereiche, v->Lehrbereiche(), Schluessel5Make<TZETLehrbereich>);
    CreateConvertTo6(t.LehrerSollIstAenderungsgruende, v->LehrerSollAenderungsgruende(),
                     Schluessel5Make<TZETLehrerSollAenderungsgrund>);
    CreateConvertTo6(t.Profile, v->Profile(), Schluessel5Make<TZETProfil>);
    CreateConvertTo6(t.Raumarten, v->Raumtypen(), Schluessel5Make<TZETRaumtyp>);
    CreateConvertTo6(t.Schulformen, v->Schulformen(), Schluessel5Make<TZETSchulform>);
    CreateConvertTo6(t.Schulstellen, v->Schulstellen(), Schluessel5Make<TZETSchulstelle>);
    CreateConvertTo6(t.Schulzweige, v->Schulzweige(), Schluessel5Make<TZETSchulzweig>);
    CreateConvertTo6(t.Unterrichtsmerkmale, v->Veranstaltungsmerkmale(),
                     Schluessel5Make<TZETVeranstaltungsmerkmal>);
    CreateConvertTo6(t.Unterrichtsarten, v->Unterrichtsarten(), Schluessel5Make<TZETUnterrichtsart>);
    CreateConvertTo6(t.Unterrichtsformen, v->Unterrichtsformen(), Schluessel5Make<TZETUnterrichtsform>);
    CreateConvertTo6(t.Unterrichtskategorien, v->Veranstaltungskategorien(),
                     Schluessel5Make<TZETVeranstaltungskategorie>);
    CreateConvertTo6(t.Vertretungslehrerarten, v->Vertretungslehrerarten(),
                     Schluessel5Make<TZETVertretungslehrerart>);
    CreateConvertTo6(t.Vertretungsqualitaeten, v->Vertretungsqualitaeten(),
                     Schluessel5Make<TZETVertretungsqualitaet>);
}
