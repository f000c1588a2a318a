#pragma once
// Writes version-5 plan files (".zet") for the tests, from the byte layouts
// of the format alone: no genuine file exists here. The program never writes
// this format; only the tests do, so this writer lives beside them and shares
// nothing with the reader but the few values the format leaves open
// (legacy/Zet5Format.h).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace zetfixture {

// The tags of the tagged values.
enum class TStrTag : uint8_t { Ansi = 6, LongAnsi = 12, Wide = 18, Utf8 = 20 };

// Appends raw bytes and tagged values, little-endian.
class TValueWriter
{
public:
    QByteArray Data;

    void Raw(const QByteArray& bytes) { Data.append(bytes); }
    void Raw1(uint8_t v);
    void Raw2(uint16_t v);
    void Raw4(int32_t v);
    void Raw8(uint64_t v);
    void RawDouble(double v);
    void Zeros(int n) { Data.append(QByteArray(n, '\0')); }

    // The smallest integer tag that holds v (2, 3 or 4).
    void Int(int32_t v);
    // A given integer tag: 2, 3 or 4.
    void IntTag(uint8_t tag, int32_t v);
    void Bool(bool v);
    void Str(const QString& s, TStrTag tag);
    void Float(double v);  // tag 5, 80-bit extended
    void Double(double v); // tag 21
    void Int64(int64_t v); // tag 19
    void Single(float v);  // tag 15
    void Date(double v);   // tag 17
    void ShortStr(const QString& s);
    void Id(int32_t id) { Raw4(id); }
    void Link(int32_t id) { Raw4(id); }
    void LinkSet(const std::vector<int32_t>& ids);
};

// The 10 bytes of an 80-bit extended float for a double (exact: every double
// is an extended value).
QByteArray Extended(double v);
// Windows-1252 bytes of a text; characters outside the code page are a fault
// of the test and abort it.
QByteArray Cp1252(const QString& s);

// A code-table entry (also the plain entries of the statistics tables).
struct TEntry
{
    int32_t Id = 0;
    int32_t CustomId = -1;
    QString Kuerzel, Schluessel, Bezeichnung;
    uint32_t Color = 0x008000; // written from release 110, FehlgruendeLehrer only
};

// Indexes of the 21 code tables in file order (Fachschwerpunkte from 106,
// Unterrichtsmerkmale from 121).
enum TCodeTable : int {
    ctAenderungsgruendeRaeume, ctBildungsgaenge, ctDienststellen, ctFachstati, ctFachschwerpunkte,
    ctFehlgruendeKlassen, ctFehlgruendeLehrer, ctLehrerarten, ctLehrbereiche,
    ctLehrerSollIstAenderungsgruende, ctProfile, ctRaumarten, ctSchulformen, ctSchulstellen,
    ctSchulzweige, ctUnterrichtsmerkmale, ctUnterrichtsarten, ctUnterrichtsformen,
    ctUnterrichtskategorien, ctVertretungslehrerarten, ctVertretungsqualitaeten, ctCodeTableCount
};

struct TBSBildungsgang { int32_t Id = 0, CustomId = -1, Bildungsgang = -1, Profil = -1; bool Schulversuch = false; double Von = -700000, Bis = -700000; };
struct TBSJahrgangsstufe { int32_t Id = 0, CustomId = -1; double SollMin = 0, SollMax = 0; int32_t Bildungsgang = -1, Jahrgangsstufe = 0; bool Oberstufe = false; };
struct TBSUnterrichtskategorie { int32_t Id = 0, CustomId = -1; double SollMin = 0, SollMax = 0; int32_t Kategorie = -1, Jahrgangsstufe = -1, Form = -1, LaufendeNr = 0; };
struct TBSUnterrichtsfach { int32_t Id = 0, CustomId = -1; double SollMin = 0, SollMax = 0; int32_t Kategorie = -1, Fach = -1; };
struct TReduktion { int32_t Id = 0, CustomId = -1, SollSchluessel = -1; double Std = 0, Von = -700000, Bis = -700000; };

struct TEstat
{
    std::vector<TEntry> Faecher;
    std::vector<TBSBildungsgang> Bildungsgaenge;
    std::vector<TBSJahrgangsstufe> Jahrgangsstufen;
    std::vector<TBSUnterrichtskategorie> Kategorien;
    std::vector<TBSUnterrichtsfach> Unterrichtsfaecher;
    std::vector<TReduktion> Reduktionen; // from release 80
    std::vector<TEntry> Schultypen;      // from release 80
};

struct TRow { int32_t Start = 0, End = 0; bool Doppel = false, Aufsicht = false; uint32_t Trennlinie = 0; };
struct TMark { int32_t Row = 1, SubRow = 1, Color = 0x0000FF; };
// MinutenProStd, EinheitenProStd, StdProTag, Stundenbeginn, StdBezeichnung.
using TRaster = std::array<int32_t, 5>;

struct TSettings
{
    QString UserName, UserSite, Password2, ProgramVersion, BuildStamp;
    uint8_t Merkmale = 0;
    int32_t WochentagVon = 1, WochentagBis = 5;
    double ZeitraumVon = 38579, ZeitraumBis = 38898;   // 2005-08-15 .. 2006-06-30
    double GueltigVon = 38579, GueltigBis = 38898;     // from release 77
    double LetzteArchivierung = 0, LetzteAenderungPlan = 0;
    bool MitWochenbezug = false;
    double WochenAnzahl = 40;     // Float from 59, Int from 19
    bool SollWochenbezogen = false, MitWertfaktoren = false;
    int32_t VormittagBis = 6;
    TRaster Planraster{45, 1, 6, 1, 0};
    TRaster Aufsichtsraster{15, 1, 3, 1, 0};
    int32_t MinutenProAnzeigeStd = 45;
    std::vector<int32_t> AufsichtsZeiten, AufsichtsEnde; // ends from release 109
    uint8_t Einheit = 0;
    uint64_t Wochen = 0;
    int32_t StdSichtbarDefault = 8;
    uint8_t LehrerSollBerechnung = 0, Unterrichtssummen = 0;
    double Umrechnungsfaktor = 1;
    int32_t Nachkommastellen = 0;
    bool KursIstSchuelerMerkmal = true;
    uint16_t Kontrollen = 0;
    QString Titel, Kommentar;
    bool KommentarAnzeigen = true;
    std::vector<TRow> Rows;
    std::vector<TMark> MarkLines;
    QStringList OldLessonTypes, OldSubjectStatuses; // releases 51 to 100, "Kuerzel;Schluessel"
    QStringList Bezeichnungen;                      // from release 65
    QString Dropped;                                // releases 22 to 101
    std::array<int32_t, 9> Schuelervorgaben{5, 25, 15, 5, 25, 15, 5, 25, 15};
    QString Filter = QStringLiteral("*");
    uint8_t Strategie = 0;
    std::array<int32_t, 3> Mittagspause{0, 0, 0};
    QByteArray Restriktionen = QByteArray(22, '\0');
    std::array<int32_t, 3> Prioritaeten{0, 0, 0};
    QByteArray DruckformateAuswahl = QByteArray(20, '\0');
    QString Jahrgang;
    std::array<int32_t, 9> Schuelervorgaben2{5, 25, 15, 5, 25, 15, 5, 25, 15}; // from release 5
    int32_t SchuelerTermineJeTag = 8, Terminfarbe = 0, Farbverlauf = 0;
    bool Dummy = false, LehrersymboleAnzeigen = true, PausenaufsichtenAnzeigen = true;
    QString Skript11, Skript12, Skript13;
    int32_t CustomPlanID = -1;
    bool NeueSollBerechnung = false;
};

struct TFreeTime { double Von = 0, Bis = 0; int32_t VonPos = -1, BisPos = -1; uint8_t Art = 4; QString Bemerkung; };

struct TVOptions
{
    QStringList Lehrer, Klassen, Raeume, Dropped;
    uint32_t RaumAenderungFarbe = 0xFFFF00, KlasseFehltFarbe = 0xFFFF00;
};

// A list section whose items the test encodes itself: the count is written
// as an Int, then the items' bytes as they stand.
struct TRawList
{
    int32_t Count = 0;
    QByteArray Items;
};

// The sections 5 to 17 and 19 to 23 that are lists, in file order.
enum TListSection : int {
    lsKlassen, lsLehrer, lsRaeume, lsFaecher, lsBloecke, lsAbteilungen, lsGebaeude, lsBereiche,
    lsLehrerS, lsPerioden, lsStundentafeln, lsElemente, lsFachkombinationen,
    lsKlassenVE, lsLehrerVE, lsRaumVE, lsZurueckVE, lsAnrechen, lsListCount
};

struct TZetFile
{
    uint16_t Release = 124;
    QByteArray Name = QByteArrayLiteral("Tesmar 5");
    double ReleaseDate = 39000;
    uint8_t Encrypted = 0;
    QByteArray Check; // empty: the program's check value
    double StampFirst = -1, StampLast = -1;
    int32_t StampDummy = 0;
    QString Release29Text = QStringLiteral("Release 29");
    TStrTag StrTag = TStrTag::Utf8; // how the file's strings are written
    TSettings Settings;
    std::array<std::vector<TEntry>, ctCodeTableCount> Codes;
    TEstat Estat;
    std::vector<TFreeTime> FreeTimes;
    std::array<uint8_t, 8> Weekend{0, 0, 0, 0, 0, 0, 1, 1};
    std::array<TRawList, lsListCount> Lists;
    TVOptions VOption;
    QByteArray Trailer;
};

QByteArray WriteZet(const TZetFile& f);
// The settings section alone, as the file holds it.
QByteArray WriteSettings(const TZetFile& f);
// A code-table entry alone.
QByteArray WriteEntry(const TEntry& e, bool colour, uint16_t release, TStrTag tag);

// The bytes of a hand-written hex file: hex pairs, white space, "#" comments.
QByteArray ReadHexFile(const QString& path);

// Writes bytes to a file; false when that fails.
bool SaveBytes(const QString& path, const QByteArray& bytes);

} // namespace zetfixture

namespace zetfixture {

// Master objects, lessons and records, each encoded alone in the layout of
// a release; a test appends them to a TRawList and counts them.
struct TMaster
{
    int32_t Id = 0, IDNr = -1, CustomId = -1;
    QString Kuerzel, Langname;
};

struct TPlanMaster : TMaster
{
    QString Bemerkung;
    double LetzteAenderung = 38000;
    double VPlanAenderung = -700000;
    uint32_t Color = 0x1FFFFFFF;
    std::vector<int32_t> Elemente;
};

struct TStudentChoice
{
    int32_t Fach = -1, Fachstatus = -1, KursNr = -1, Unterrichtsart = -1, Kurs = -1, Schwerpunkt = -1;
    uint8_t Merkmale = 0;
    QString KursMerkmale;
};

struct TStudent
{
    int32_t IDNr = -1, CustomId = -1;
    QString Nachname, Vorname, MatrikelNr;
    std::vector<TStudentChoice> Choices;
    int32_t Merkmale = 0, Stundentafel = -1, Lerngruppe = -1, Tutor = -1;
    QString Schluessel, Bemerkung, SchulNr;
};

struct TClass : TPlanMaster
{
    QString Merkmale, SchulNr;
    uint8_t Kursmodus = 0;
    std::vector<int32_t> Kurs, LK, GK; // block sets
    std::vector<TStudent> Students;
    int32_t Lehrer1 = -1, Lehrer2 = -1, Raum = -1, Abteilung = -1, Periode = -1, IntegrKlasse = -1,
            Stundentafel = -1, Bildungsgang = -1, Schulform = -1, Schulstelle = -1, Gebaeude = -1,
            AssoziierteKlasse = -1, KursMerkmal = -1;
    int32_t Schuelerzahl = 0;
    uint8_t MerkmalFlags = 0, Stufe = 0;
    std::array<int32_t, 6> Autom{6, 1, 16, 0, 0, 0};
};

struct TAppointment
{
    int32_t Id = 0, Element = -1;
    uint8_t Tag = 1;
    int32_t Std = 1, Ein = 0, DauerStd = 1, DauerEin = 0;
    uint8_t Merkmale = 0;
    int32_t Schiene = 0, Woche = 0, Raum = -1, Lehrer = -1, Bereich = -1;
};

struct TSollEntry
{
    double Std = 1;
    int32_t Schluessel = -1;
    QString Statistik, Bemerkung;
    int32_t CustomId = -1, Grund = -1, Schulzweig = -1, Dienststelle = -1;
    bool AnDienststelle = true, AusDrittsystem = false;
    double Von = -700000, Bis = -700000;
    int32_t Art1 = -1, Art2 = -1, Reduktion = -1, Schultyp = -1;
};

struct TTeacherAbsence
{
    double Von = 0, Bis = 0;
    int32_t VonPos = 0, BisPos = 0;
    int32_t Grund = -1; // link from 110, position before
    bool Verrechnen = false;
};

struct TTeacher : TPlanMaster
{
    QString Nachname, Vorname, Titel, SchulNr;
    uint8_t Geschlecht = 0, Kategorie = 0;
    std::vector<std::pair<int32_t, int32_t>> Faecher; // subject link, qualification
    std::vector<int32_t> Abteilungen;
    std::vector<TSollEntry> Soll;
    int32_t Raum = -1, Lehrerart = -1;
    std::array<int32_t, 7> Autom{7, 1, 16, 0, 0, 0, 4};
    std::vector<TTeacherAbsence> Absences;
    std::array<int32_t, 12> Statistik{}, Plus{}, Minus{};
    std::vector<TAppointment> Aufsichten;
    QByteArray Symbol;
};

struct TRoom : TPlanMaster
{
    int32_t RaumArt = -1; // link from 105, position before
    int32_t Abteilung = -1, Gebaeude = -1, Lehrer = -1, Kapazitaet = 0;
};

struct TArea : TPlanMaster
{
    std::vector<int32_t> Raeume, Aufsichten;
};

struct TSubject : TPlanMaster
{
    int32_t Fachstatus = -1; // link from 101, position before
    int32_t Kategorie = 0, Aufgabenbereich = 0;
    bool Hintergrundfarbe = false;
    int32_t NachmittagMin = 0, NachmittagMax = 0, Fachfolge = 0;
    std::vector<int32_t> Raeume;
    QString Schluessel;
    int32_t SollSchluessel = -1;
};

struct TPeriod : TMaster
{
    uint64_t Wochen = 0;
    float Zaehler = 1, Nenner = 1, Zaehler2 = 1, Nenner2 = 1;
};

struct TKey : TMaster
{
    int32_t Operator = 0;
    double Faktor = 0, Von = -700000, Bis = -700000, LetzteAenderung = 38000;
    int32_t Kategorie = 0;
};

struct TCurriculumEntry
{
    int32_t Fach = -1, Unterrichtsart = -1; // link from 101, position before
    double SollStd = 1, SollMin = 0, SollMax = 0, SollDifferenz = 0, WertFaktor = 1;
    QString Bemerkung;
};

struct TCurriculum : TMaster
{
    std::vector<TCurriculumEntry> Entries;
    int32_t Bildungsgang = -1, Profil = -1, Jahrgangsstufe = 0;
    uint8_t Einheit = 0;
};

struct TCombination : TMaster
{
    std::array<std::vector<int32_t>, 3> Sets;
};

struct TBlock
{
    int32_t Id = 0, Number = 0;
    uint8_t Kursart = 0;
    int32_t Jahrgang = -1;
    std::vector<int32_t> Kopplung;
    QString Name;
};

struct TLesson
{
    bool Blocking = false;
    int32_t Id = 0, Block = -1, Fach = -1, SingleClass = -1;
    std::vector<int32_t> Klassen;
    int32_t Lehrer = -1, Raum = -1, Periode = -1;
    std::vector<TAppointment> Termine;
    uint64_t Wochen = 0;
    int32_t Schiene = 0, Schema = 0;
    QString Bemerkung;
    // Lessons only.
    int32_t Fachstatus = -1, KursNr = 0, Unterrichtsart = -1; // links from 101, positions before
    uint8_t Flags = 0;
    QString XLehrer, XRaum;
    std::vector<int32_t> Raeume;
    int32_t Schuelerzahl = 0, SchuelerMin = 0, SchuelerMax = 0;
    float KlassenZ = 1, KlassenN = 1, LehrerZ = 1, LehrerN = 1;
    uint16_t PosMerkmale = 6;
    int32_t Fachfolge = 0;
    uint8_t EckPos = 0, TagesPos = 0, TageZulaessig = 0;
    int32_t DauerStd = 0, DauerEin = 0, VonStunde = 1, BisStunde = 6;
    QString Nr, SchulNr, Differenzierung, Intern, Merkmale;
    double VonDatum = -700000, BisDatum = -700000;
    int32_t Gebaeude = -1, Form = -1, Kategorie = -1, Schulform = -1, Merkmal = -1, Schwerpunkt = -1;
};

QByteArray WriteClass(const TClass& c, const TZetFile& f);
QByteArray WriteTeacher(const TTeacher& t, const TZetFile& f);
QByteArray WriteRoom(const TRoom& r, const TZetFile& f);
QByteArray WriteArea(const TArea& a, const TZetFile& f);
QByteArray WriteDepartment(const TMaster& m, const TZetFile& f);
QByteArray WriteBuilding(const TMaster& m, int32_t wegzeit, const TZetFile& f);
QByteArray WritePeriod(const TPeriod& p, const TZetFile& f);
QByteArray WriteKey(const TKey& k, const TZetFile& f);
QByteArray WriteSubject(const TSubject& s, const TZetFile& f);
QByteArray WriteCombination(const TCombination& c, const TZetFile& f);
QByteArray WriteCurriculum(const TCurriculum& c, const TZetFile& f);
QByteArray WriteBlock(const TBlock& b, const TZetFile& f);
QByteArray WriteAppointment(const TAppointment& a, const TZetFile& f);
// An element with its kind number in front (0 lesson, 1 blocking).
QByteArray WriteElement(const TLesson& l, const TZetFile& f);

// Appends an item to a list section.
inline void Append(TRawList& list, const QByteArray& item)
{
    ++list.Count;
    list.Items.append(item);
}

} // namespace zetfixture

namespace zetfixture {

struct TChangeRecord
{
    int32_t Id = 0;
    QString Info, Bemerkung;
    uint8_t Art = 0, Einsatz = 13;
    double Datum = 0;
    int32_t AbsPos = 0, Termin = -1, VFach = -1, VLehrer = -1, VRaum = -1, VKlasse = -1, VArt = -1, VKursNr = 0;
    int32_t VGrund = -1; // link from 110, position before
    bool Widerspruch = false;
    double VDatum = -700000;
    int32_t VAbsPos = 0, Zusatz = 0, Fehl = 0, VTermin = -1, KlassenVE = -1, LehrerVE = -1, VLArt = -1, VQual = -1;
};

struct TAbsenceRecord
{
    int32_t Id = 0;
    QString Info, Bemerkung;
    double Von = 0, Bis = 0;
    int32_t VonPos = 0, BisPos = 0, Object = -1, NewRoom = -1;
    std::vector<int32_t> Begleiter;
};

struct THoursBack
{
    int32_t Id = 0;
    QString Info, Bemerkung;
    double Datum = 0;
    uint8_t Monat = 1;
    int32_t Einheiten = 0, Lehrer = -1, KlassenVE = -1;
};

struct TCredit
{
    int32_t Stammdatum = -1;
    double Datum = 0;
    int32_t Pos = 0, Std = 0;
};

QByteArray WriteChange(const TChangeRecord& c, const TZetFile& f);
QByteArray WriteRoomAbsence(const TAbsenceRecord& a, const TZetFile& f);
QByteArray WriteClassAbsence(const TAbsenceRecord& a, const TZetFile& f);
QByteArray WriteHoursBack(const THoursBack& h, const TZetFile& f);
QByteArray WriteCredit(const TCredit& c, const TZetFile& f);

} // namespace zetfixture
