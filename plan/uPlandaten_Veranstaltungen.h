/*
 * Holds the in-memory model of what a timetable plan teaches, as lessons, blocks and block
 * information, each with a list type. Setters pass stored values through ZETSetField, while a few
 * working values are assigned directly. Several lesson getters return a resolved value instead of
 * the raw field: they ask the period, subject, class or plan first or as a fallback. A lesson
 * reaches its block by pointer and also by text, and the text is what the band lookup matches
 * against block names. Loading, saving and copying go through the overridden ReadProperties,
 * WriteProperties and Assign.
 */
#pragma once
// Lessons, blocks and block information. A lesson defines a course or a
// regular lesson (subject, classes, teachers, rooms, students, resources,
// weeks, factors) and owns its appointments; lessons of one block of
// parallel courses share a block identity and are linked through BlockNext
// into a ring.
#include <memory>

#include "foundation/MarletContainers.h"
#include "plan/uPlandaten_Basis.h"
#include "plan/uDateTime.h"

// The values are plain choices, not flags: espEnde (3) is not espAnfangOderEnde (1) combined with
// espAnfang (2). Compare with ==, since a bit test for 1 would also match 3.
enum class TZETEckStdPosition : uint8_t { espKeineAngabe = 0, espAnfangOderEnde = 1, espAnfang = 2, espEnde = 3 };
enum class TZETTagesposition : uint8_t { dpGanztags = 0, dpVormittags = 1, dpNachmittags = 2, dpUserdefined = 3 };
// The ordinals serve as bit positions in the set below, so renumbering a member changes what the
// default bits of FVeranstaltungsattribute mean. The set is stored in uint16_t, which has room for
// ordinals 0 to 15; a member with value 16 would need a wider storage type.
enum class TZETVeranstaltungsattribut : uint8_t {
    vmRaumIstFix = 0, vmFaktorAutomBerechnen = 1, vmGleicherFaktor = 2, vmVerschiedeneLehrer = 3, vmFaktorBeachten = 4,
    vmBlockUnabhaengig = 5, vmLehrerAuto = 6, vmIgnoriereStatistik = 7, vmIgnoriereAutomatik = 8, vmRaumAuto = 9,
    vmZuweisungBlockUnabhaengig = 10,
};
using TZETVeranstaltungsattribute = TSet<TZETVeranstaltungsattribut, uint16_t>;

// Getters come in two kinds. Plain ones such as Band and Wochen return the field; Fachfolge,
// Kategorie, Klassenfaktor, Lehrerfaktor and Weeks resolve a value from other objects. Reading a
// resolved value and writing it back through the setter pins a borrowed value on the lesson, so
// editing and copying code should use the raw getter where there is one.
class TZETVeranstaltung : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETVeranstaltung, TZETBasisObject, "Event")
public:
    int32_t Band() const { return FBand; }
    // ZETSetField receives the owning object along with the field, so a change to a stored value
    // should go through the setter. Assigning the member directly would leave the owner out of the
    // change.
    void SetBand(int32_t Value) { ZETSetField(this, FBand, Value); }
    const QString& Bemerkung() const { return FBemerkung; }
    void SetBemerkung(const QString& Value) { ZETSetField(this, FBemerkung, Value); }
    TZETBlock* Block() const { return FBlock; }
    // Stores the pointer only. FBlockID stays as it is, and GetBlockBand goes by that text, so a
    // caller that moves a lesson to another block has to set both.
    void SetBlock(TZETBlock* Value) { ZETSetField(this, FBlock, Value); }
    const QString& BlockID() const { return FBlockID; }
    // Use this for a regular change of block identity. SetBlockIdent writes the same field but
    // leaves the BlockNext links alone, so it suits only callers that handle the rings themselves.
    void SetBlockID(const QString& Value);
    int32_t BlockIndex() const { return FBlockIndex; }
    void SetBlockIndex(int32_t Value) { ZETSetField(this, FBlockIndex, Value); }
    // Starts as null for a lesson that is linked to no other. In a ring the walk comes back to its
    // starting lesson and meets no null, so a loop has to stop on either condition.
    TZETVeranstaltung* BlockNext() const { return FBlockNext; }
    // Sets one link and does not close the ring. To take B out of A -> B -> C -> A, the caller
    // points A at C and then resets B's own link; doing only the second would cut the path from A
    // to C.
    void SetBlockNext(TZETVeranstaltung* Value) { ZETSetField(this, FBlockNext, Value); }
    int32_t DoppelstundenMin() const { return FDoppelstundenMin; }
    // Minimum and maximum are written independently and not compared here. Raising the minimum
    // from 1 to 3 while the maximum is 2 leaves the pair inverted until the maximum is set too, so
    // the caller keeps them in order.
    void SetDoppelstundenMin(int32_t Value) { ZETSetField(this, FDoppelstundenMin, Value); }
    int32_t DoppelstundenMax() const { return FDoppelstundenMax; }
    void SetDoppelstundenMax(int32_t Value) { ZETSetField(this, FDoppelstundenMax, Value); }
    TZETFach* Fach() const { return FFach; }
    void SetFach(TZETFach* Value);
    const QString& Info() const { return FInfo; }
    void SetInfo(const QString& Value) { ZETSetField(this, FInfo, Value); }
    // Hands out the lesson's own list object, not a copy. Changes made through the pointer reach
    // the lesson without passing through SetKlassen; the same holds for the other list getters.
    TZETKlassenliste* Klassen() const { return FKlassen; }
    void SetKlassen(const TZETKlassenliste* Value);
    TZETLehrerliste* Lehrer() const { return FLehrer; }
    void SetLehrer(const TZETLehrerliste* Value);
    TZETPeriode* Periode() const { return FPeriode; }
    // Also takes over the period's weeks.
    void SetPeriode(TZETPeriode* Value);
    bool Reoccur() const { return FReoccur; }
    void SetReoccur(bool Value) { ZETSetField(this, FReoccur, Value); }
    int32_t Schiene() const { return FSchiene; }
    void SetSchiene(int32_t Value) { ZETSetField(this, FSchiene, Value); }
    TZETTerminliste* Termine() const { return FTermine; }
    void SetTermine(const TZETTerminliste* Value);
    TZETWeeks Wochen() const { return FWochen; }
    // Writes the own weeks. A later SetPeriode replaces them with the period's, so set the period
    // first. Weeks() also prefers the period's weeks, which means a value set here may not be the
    // one in effect.
    void SetWochen(const TZETWeeks& Value) { ZETSetField(this, FWochen, Value); }
    const QString& Attribute() const { return FAttribute; }
    void SetAttribute(const QString& Value) { ZETSetField(this, FAttribute, Value); }
    const QString& Differenzierung() const { return FDifferenzierung; }
    void SetDifferenzierung(const QString& Value) { ZETSetField(this, FDifferenzierung, Value); }
    TZETEckStdPosition EckStdPosition() const { return FEckStdPosition; }
    void SetEckStdPosition(TZETEckStdPosition Value) { ZETSetField(this, FEckStdPosition, Value); }
    // The own subject order, else the subject's.
    int32_t Fachfolge() const;
    // The raw own value, without the fallback to the subject that Fachfolge applies. Writing
    // Fachfolge's result back instead would stop the lesson from following later changes of its
    // subject.
    int32_t MyFachfolge() const { return FFachfolge; }
    void SetMyFachfolge(int32_t Value) { ZETSetField(this, FFachfolge, Value); }
    TZETFachstatus* Fachstatus() const { return FFachstatus; }
    void SetFachstatus(TZETFachstatus* Value) { ZETSetField(this, FFachstatus, Value); }
    TZETFachschwerpunkt* Fachschwerpunkt() const { return FFachschwerpunkt; }
    void SetFachschwerpunkt(TZETFachschwerpunkt* Value) { ZETSetField(this, FFachschwerpunkt, Value); }
    const QString& Gruppe() const { return FGruppe; }
    void SetGruppe(const QString& Value) { ZETSetField(this, FGruppe, Value); }
    TZETDateTime GueltigVon() const { return FGueltigVon; }
    void SetGueltigVon(TZETDateTime Value) { ZETSetField(this, FGueltigVon, Value); }
    TZETDateTime GueltigBis() const { return FGueltigBis; }
    void SetGueltigBis(TZETDateTime Value) { ZETSetField(this, FGueltigBis, Value); }
    uint8_t GueltigeTage() const { return FGueltigeTage; }
    void SetGueltigeTage(uint8_t Value) { ZETSetField(this, FGueltigeTage, Value); }
    // Lessons per week over the year.
    TMarletIntegerArray* Jahresverteilung() const { return FJahresverteilung.get(); }
    void SetJahresverteilung(const TMarletIntegerArray* Value);
    // The curriculum's category of the first class for this lesson, else the own one.
    TZETVeranstaltungskategorie* Kategorie() const;
    // The raw own category. It can differ from Kategorie, which lets the curriculum of the first
    // class take precedence, so setting it need not change what Kategorie returns.
    TZETVeranstaltungskategorie* EigeneKategorie() const { return FKategorie; }
    void SetEigeneKategorie(TZETVeranstaltungskategorie* Value) { ZETSetField(this, FKategorie, Value); }
    // The period's factor when it is computed automatically, else the own one.
    float Klassenfaktor() const;
    // Changes the own factor only. With automatic computation on and a period factor of 0.5,
    // setting 2.0 here still leaves Klassenfaktor returning 0.5; the 2.0 shows once the automatic
    // attribute is removed.
    void SetKlassenfaktor(float Value) { ZETSetField(this, FKlassenfaktor, Value); }
    int32_t KursNr() const { return FKursNr; }
    void SetKursNr(int32_t Value) { ZETSetField(this, FKursNr, Value); }
    const QString& Link() const { return FLink; }
    void SetLink(const QString& Value) { ZETSetField(this, FLink, Value); }
    // The class factor when both are equal by the attributes, else the own one.
    float Lehrerfaktor() const;
    // Has no visible effect while the attributes make both factors equal, because Lehrerfaktor
    // then returns the class factor. That one may in turn come from the period, so a single change
    // there can reach both.
    void SetLehrerfaktor(float Value) { ZETSetField(this, FLehrerfaktor, Value); }
    int32_t MaxSchuelerAnzahl() const { return FMaxSchuelerAnzahl; }
    void SetMaxSchuelerAnzahl(int32_t Value) { ZETSetField(this, FMaxSchuelerAnzahl, Value); }
    TZETVeranstaltungsmerkmal* Merkmal() const { return FMerkmal; }
    void SetMerkmal(TZETVeranstaltungsmerkmal* Value) { ZETSetField(this, FMerkmal, Value); }
    int32_t MinSchuelerAnzahl() const { return FMinSchuelerAnzahl; }
    void SetMinSchuelerAnzahl(int32_t Value) { ZETSetField(this, FMinSchuelerAnzahl, Value); }
    uint16_t Provider() const { return FProvider; }
    void SetProvider(uint16_t Value) { ZETSetField(this, FProvider, Value); }
    const QString& Extern() const { return FExtern; }
    void SetExtern(const QString& Value) { ZETSetField(this, FExtern, Value); }
    const QString& Intern() const { return FIntern; }
    void SetIntern(const QString& Value) { ZETSetField(this, FIntern, Value); }
    TZETRaumliste* Raeume() const { return FRaeume; }
    void SetRaeume(const TZETRaumliste* Value);
    TZETTeamsliste* Joker() const { return FJoker; }
    void SetJoker(const TZETTeamsliste* Value);
    const QString& Raum() const { return FRaum; }
    // The text also steers room handling: IgnoreRoom is true for "/" alone, so "/ " or "A/B" does
    // not count, and DefaultRoom tries the text before it turns to the room list.
    void SetRaum(const QString& Value) { ZETSetField(this, FRaum, Value); }
    TZETRaumtyp* Raumtyp() const { return FRaumtyp; }
    void SetRaumtyp(TZETRaumtyp* Value) { ZETSetField(this, FRaumtyp, Value); }
    TZETRessourcenliste* Ressourcen() const { return FRessourcen; }
    void SetRessourcen(const TZETRessourcenliste* Value);
    int32_t SchuelerAnzahl() const { return FSchuelerAnzahl; }
    void SetSchuelerAnzahl(int32_t Value) { ZETSetField(this, FSchuelerAnzahl, Value); }
    TZETSchuelerliste* Schueler() const { return FSchueler; }
    void SetSchueler(const TZETSchuelerliste* Value);
    TZETSchulform* Schulform() const { return FSchulform; }
    void SetSchulform(TZETSchulform* Value) { ZETSetField(this, FSchulform, Value); }
    TZETTagesposition Tagesposition() const { return FTagesposition; }
    void SetTagesposition(TZETTagesposition Value) { ZETSetField(this, FTagesposition, Value); }
    TZETUnterrichtsart* Unterrichtsart() const { return FUnterrichtsart; }
    // Also moves the students' course choices of the old type to the new one.
    void SetUnterrichtsart(TZETUnterrichtsart* Value);
    TZETUnterrichtsform* Unterrichtsform() const { return FUnterrichtsform; }
    void SetUnterrichtsform(TZETUnterrichtsform* Value) { ZETSetField(this, FUnterrichtsform, Value); }
    TZETVeranstaltungsattribute Veranstaltungsattribute() const { return FVeranstaltungsattribute; }
    void SetVeranstaltungsattribute(const TZETVeranstaltungsattribute& Value) { ZETSetField(this, FVeranstaltungsattribute, Value); }
    const QString& VeranstaltungsNr() const { return FVeranstaltungsNr; }
    void SetVeranstaltungsNr(const QString& Value) { ZETSetField(this, FVeranstaltungsNr, Value); }
    TZETZeitPraeferenzenliste* Zeitpraeferenzen() const { return FZeitpraeferenzen; }
    void SetZeitpraeferenzen(const TZETZeitPraeferenzenliste* Value);
    TZETZeitraum* Zeitraum() const { return FZeitraum; }
    void SetZeitraum(TZETZeitraum* Value) { ZETSetField(this, FZeitraum, Value); }
    TZETRessourcenvorgaben* Ressourcenvorgaben() const { return FRessourcenvorgaben; }
    void SetRessourcenvorgaben(const TZETRessourcenvorgaben* Value);
    // Marker of plan logic, apart from the data object's tag.
    int32_t Tag() const { return FVeranstaltungTag; }
    // Assigned directly, without ZETSetField, because this is a scratch mark and not part of the
    // lesson's stored data.
    void SetTag(int32_t Value) { FVeranstaltungTag = Value; }
    // Working values of plan logic, not stored.
    int32_t Temperature() const { return FTemperature; }
    void SetTemperature(int32_t Value) { FTemperature = Value; }
    float Optimum() const { return FOptimum; }
    void SetOptimum(float Value) { FOptimum = Value; }
    // Returns the last value put here by GetBlockBand or SetBlockBand, 0 before either. It does
    // not look anything up, so after a change of block identity or of the block's band, call
    // GetBlockBand again first.
    int32_t BlockBand() const { return FBlockBand; }
    void SetBlockBand(int32_t Value) { FBlockBand = Value; }
    // Writes the block identity without touching the block rings.
    void SetBlockIdent(const QString& Value) { ZETSetField(this, FBlockID, Value); }

    // The period's weeks, else the own ones; all weeks for none.
    TZETWeeks Weeks() const;
    // The band of the plan's block named by the block identity, else the
    // own band; also kept in BlockBand.
    int32_t GetBlockBand();
    // The room text is exactly "/".
    bool IgnoreRoom() const;
    // The room the room text names, else the first room of the list.
    TZETRaum* DefaultRoom();
    // The first class's time frame, else the plan settings' one.
    TZETZeitrahmen* Zeitrahmen() const;
    // Removes the values' back-references and clears the list.
    void Clear(TMarletDataList* Values);
    void ClearRoom(TZETRaum* Value);
    void ClearTeacher(TZETLehrer* Value);

    // A new stored field needs handling here and in ReadProperties and WriteProperties, or it gets
    // lost on copying or saving. Working values such as Temperature and BlockBand are exempt.
    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    // Destroying the members frees the strings and FJahresverteilung but does nothing for raw
    // pointers, so lists the lesson owns, such as its appointments, need explicit release.
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    // Protected, so outside code cannot create a lesson as a local variable or with a plain new.
    // The member defaults below leave the list pointers null, so construction alone does not
    // provide usable lists.
    TZETVeranstaltung() = default;

private:
    // The clean-up of a release: the references of other plan data to the lesson.
    void RemoveReferencesToSelf();

    int32_t FBand = 0;
    QString FBemerkung{};
    TZETBlock* FBlock = nullptr;
    QString FBlockID{};
    int32_t FBlockIndex = 0;
    TZETVeranstaltung* FBlockNext = nullptr;
    int32_t FDoppelstundenMin = 0;
    int32_t FDoppelstundenMax = 0;
    TZETFach* FFach = nullptr;
    TZETRaum* FDefaultRoom = nullptr; // cache, not stored
    QString FInfo{};
    TZETKlassenliste* FKlassen = nullptr;
    TZETLehrerliste* FLehrer = nullptr;
    TZETPeriode* FPeriode = nullptr;
    bool FReoccur = true;
    int32_t FSchiene = 0;
    TZETTerminliste* FTermine = nullptr;
    TZETWeeks FWochen{};
    QString FAttribute{};
    QString FDifferenzierung{};
    TZETEckStdPosition FEckStdPosition = TZETEckStdPosition::espKeineAngabe;
    int32_t FFachfolge = 0;
    TZETFachstatus* FFachstatus = nullptr;
    TZETFachschwerpunkt* FFachschwerpunkt = nullptr;
    QString FGruppe{};
    TZETDateTime FGueltigVon = 0;
    TZETDateTime FGueltigBis = 0;
    uint8_t FGueltigeTage = 0;
    // The lesson is the sole owner; Jahresverteilung() only lends the pointer. Callers must not
    // delete it or keep it past a replacement of the array or the end of the lesson. It is null
    // until an array is set.
    std::unique_ptr<TMarletIntegerArray> FJahresverteilung;
    TZETVeranstaltungskategorie* FKategorie = nullptr;
    float FKlassenfaktor = 1.0f;
    int32_t FKursNr = 0;
    QString FLink{};
    float FLehrerfaktor = 1.0f;
    int32_t FMaxSchuelerAnzahl = 0;
    TZETVeranstaltungsmerkmal* FMerkmal = nullptr;
    int32_t FMinSchuelerAnzahl = 0;
    uint16_t FProvider = 0;
    QString FExtern{};
    QString FIntern{};
    TZETRaumliste* FRaeume = nullptr;
    TZETTeamsliste* FJoker = nullptr;
    QString FRaum{};
    TZETRaumtyp* FRaumtyp = nullptr;
    TZETRessourcenliste* FRessourcen = nullptr;
    int32_t FSchuelerAnzahl = 0;
    TZETSchuelerliste* FSchueler = nullptr;
    TZETSchulform* FSchulform = nullptr;
    TZETTagesposition FTagesposition = TZETTagesposition::dpGanztags;
    TZETUnterrichtsart* FUnterrichtsart = nullptr;
    TZETUnterrichtsform* FUnterrichtsform = nullptr;
    // 1030 is 1024 + 4 + 2, so bits 10, 2 and 1: vmZuweisungBlockUnabhaengig, vmGleicherFaktor and
    // vmFaktorAutomBerechnen. By default, then, the class factor is computed automatically and the
    // teacher factor follows it, so the two own factors of 1.0 below stay in the background.
    TZETVeranstaltungsattribute FVeranstaltungsattribute = TZETVeranstaltungsattribute::FromBits(1030);
    QString FVeranstaltungsNr{};
    TZETZeitPraeferenzenliste* FZeitpraeferenzen = nullptr;
    TZETZeitraum* FZeitraum = nullptr;
    TZETRessourcenvorgaben* FRessourcenvorgaben = nullptr;
    int32_t FVeranstaltungTag = 0;
    int32_t FTemperature = 0;
    float FOptimum = 0;
    int32_t FBlockBand = 0;
};

class TZETVeranstaltungsliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETVeranstaltungsliste, TZETDataList, "TZETVeranstaltungsliste")
public:
    // Narrows the base's return type so callers need no cast. Such a return type requires the
    // complete item class at this point, which is why each list is declared after its item.
    TZETVeranstaltung* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // The order the list keeps when sorted.
    static int32_t CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2);
    void BeforeExtract(int32_t Index) override;
    void BeforeSort() override;
    void AfterSort() override;

protected:
    TZETVeranstaltungsliste() = default;

private:
    // Belongs to the list instance, so BeforeSort and AfterSort can use it but the static
    // CompareItems cannot. Whatever the comparison needs has to be reachable from the two items it
    // is given.
    bool FOwnsSortTexts = false;
};

// Lessons refer to a block by its name as well as by pointer. Where a lesson's block identity
// names a block of the plan, that block's band takes precedence over the lesson's own.
class TZETBlock : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETBlock, TZETBasisObject, "Block")
public:
    int32_t Intern() const { return FIntern; }
    void SetIntern(int32_t Value) { ZETSetField(this, FIntern, Value); }
    int32_t Band() const { return FBand; }
    void SetBand(int32_t Value) { ZETSetField(this, FBand, Value); }
    TZETUnterrichtsart* _Art() const { return FArt; }
    void Set_Art(TZETUnterrichtsart* Value) { ZETSetField(this, FArt, Value); }
    int32_t Stufe() const { return FStufe; }
    void SetStufe(int32_t Value) { ZETSetField(this, FStufe, Value); }
    int32_t MaxStdAnzahl() const { return FMaxStdAnzahl; }
    void SetMaxStdAnzahl(int32_t Value) { ZETSetField(this, FMaxStdAnzahl, Value); }
    int32_t MinStdAnzahl() const { return FMinStdAnzahl; }
    void SetMinStdAnzahl(int32_t Value) { ZETSetField(this, FMinStdAnzahl, Value); }
    const QString& Name() const { return FName; }
    // Renames the block only. Lessons keep the old text in their block identity, so GetBlockBand
    // would no longer find this block for them and would fall back to their own band until the
    // identities are updated.
    void SetName(const QString& Value) { ZETSetField(this, FName, Value); }
    bool Ignore() const { return FIgnore; }
    void SetIgnore(bool Value) { ZETSetField(this, FIgnore, Value); }
    TZETKlasse* Klasse() const { return FKlasse; }
    void SetKlasse(TZETKlasse* Value) { ZETSetField(this, FKlasse, Value); }

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETBlock() = default;

private:
    int32_t FIntern = 0;
    int32_t FBand = 0;
    TZETUnterrichtsart* FArt = nullptr;
    int32_t FStufe = 0;
    int32_t FMaxStdAnzahl = 0;
    int32_t FMinStdAnzahl = 0;
    QString FName{};
    bool FIgnore = false;
    TZETKlasse* FKlasse = nullptr;
};

// FindBlock compares exactly, so "Ma1" and "ma1" are different blocks. If two blocks share a name,
// only the earlier one in the list can be found by it, which makes the list order matter for
// duplicates.
class TZETBlockliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETBlockliste, TZETDataList, "TZETBlockliste")
public:
    TZETBlock* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // The first block whose name is exactly the text.
    TZETBlock* FindBlock(const QString& ABlockID) const;

protected:
    TZETBlockliste() = default;
};

// A plain record of three integers that refers to no other object, so unlike the lesson and the
// block it overrides no FreeProperties.
class TZETBlockInfo : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETBlockInfo, TZETBasisObject, "BlockInfo")
public:
    int32_t Std() const { return FStd; }
    void SetStd(int32_t Value) { ZETSetField(this, FStd, Value); }
    int32_t StdAnzahl() const { return FStdAnzahl; }
    void SetStdAnzahl(int32_t Value) { ZETSetField(this, FStdAnzahl, Value); }
    int32_t Farbe() const { return FFarbe; }
    void SetFarbe(int32_t Value) { ZETSetField(this, FFarbe, Value); }

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETBlockInfo() = default;

private:
    int32_t FStd = 0;
    // Starts at 1, unlike FStd, so a new entry already has a count that is not zero.
    int32_t FStdAnzahl = 1;
    int32_t FFarbe = 536870911;
};

class TZETBlockInfoListe : public TZETDataList
{
    MARLET_DATA_CLASS(TZETBlockInfoListe, TZETDataList, "TZETBlockInfoListe")
public:
    TZETBlockInfo* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETBlockInfoListe() = default;
};
