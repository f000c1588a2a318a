/*
 * Declares rooms, subjects and resource requirements, together with the typed lists that hold
 * them. A room carries its equipment in a TZETAusstattungsliste, and its items derive from
 * TZETRessourcenvorgabe, so code written for requirements also works on equipment. The one-line
 * setters go through ZETSetField, while setters that receive a list are defined out of line.
 * TZETRaum, TZETFach and TZETRessourcenvorgabe override the same hooks for initialising, copying,
 * reading and writing; the first two also override FreeProperties. The item classes stand before
 * their lists because the lists narrow the return type of GetItem to them.
 */
#pragma once
// Rooms, subjects, resource requirements and room equipment.
#include "plan/uPlandaten_Basis.h"

// The pointers to building, teacher, room type and alternative room are plain references to other
// objects, whereas teams and equipment are lists with setters of their own. The protected
// constructor stops outside code from creating a room with a plain declaration.
class TZETRaum : public TZETPlanobjekt
{
    MARLET_DATA_CLASS(TZETRaum, TZETPlanobjekt, "Room")
public:
    const QString& Barcode() const { return FBarcode; }
    void SetBarcode(const QString& Value) { ZETSetField(this, FBarcode, Value); }
    TZETTeamsliste* Teams() const { return FTeams; }
    // A pointer to const cannot be stored in the non-const FTeams without a cast, so this setter
    // is not the simple pointer store its neighbours are. TZETStundentafel::SetEintraege has the
    // same shape and copies the contents into the list already held.
    void SetTeams(const TZETTeamsliste* Value);
    TZETGebaeude* Gebaeude() const { return FGebaeude; }
    void SetGebaeude(TZETGebaeude* Value) { ZETSetField(this, FGebaeude, Value); }
    const QString& Ebene() const { return FEbene; }
    void SetEbene(const QString& Value) { ZETSetField(this, FEbene, Value); }
    int32_t Kapazitaet() const { return FKapazitaet; }
    void SetKapazitaet(int32_t Value) { ZETSetField(this, FKapazitaet, Value); }
    TZETLehrer* Lehrer() const { return FLehrer; }
    void SetLehrer(TZETLehrer* Value) { ZETSetField(this, FLehrer, Value); }
    TZETRaumtyp* Raumtyp() const { return FRaumtyp; }
    void SetRaumtyp(TZETRaumtyp* Value) { ZETSetField(this, FRaumtyp, Value); }
    // The type allows a room to name itself or two rooms to name each other, so code that follows
    // the chain of alternatives needs its own stop condition.
    TZETRaum* Alternative() const { return FAlternative; }
    void SetAlternative(TZETRaum* Value) { ZETSetField(this, FAlternative, Value); }
    bool Zwingend() const { return FZwingend; }
    void SetZwingend(bool Value) { ZETSetField(this, FZwingend, Value); }
    int32_t Gewichtung() const { return FGewichtung; }
    void SetGewichtung(int32_t Value) { ZETSetField(this, FGewichtung, Value); }
    // TZETAusstattungsliste is defined at the end of this header. A pointer needs no more than a
    // forward declaration; a member held by value would not compile here.
    TZETAusstattungsliste* Ausstattungen() const { return FAusstattungen; }
    void SetAusstattungen(const TZETAusstattungsliste* Value);
    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& Value) { ZETSetField(this, FUserName, Value); }

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETRaum() = default;

private:
    void ReleaseReferences();

    QString FBarcode{};
    // Null until a list is put here. Teams() hands out this very pointer, so a caller that changes
    // the list changes the room's own data.
    TZETTeamsliste* FTeams = nullptr;
    TZETGebaeude* FGebaeude = nullptr;
    QString FEbene{};
    int32_t FKapazitaet = 0;
    TZETLehrer* FLehrer = nullptr;
    TZETRaumtyp* FRaumtyp = nullptr;
    TZETRaum* FAlternative = nullptr;
    bool FZwingend = false;
    int32_t FGewichtung = 0;
    TZETAusstattungsliste* FAusstattungen = nullptr;
    QString FUserName{};
};

// Stored as its ordinal in one byte.
enum class TZETFachkategorie : uint8_t {
    // Zero is what FFachkategorie of a new subject starts with.
    fkKeine = 0,
    // Since the ordinal is what gets stored, existing numbers must not move. A new category takes
    // the next free number, 38, after fkLiteratur.
    fkFremdsprache = 1,
    fkReligionEthik = 2,
    fkDeutsch = 3,
    fkMathematik = 4,
    fkKunst = 5,
    fkMusik = 6,
    fkSport = 7,
    // The entries ending in _notused keep their numbers occupied. If 8 were handed to a new
    // category, stored data that still holds 8 would be read as that category.
    fkNatur_notused = 8,
    fkGK_notused = 9,
    fkInformatik = 10,
    fkPhilosophie = 11,
    fkGeschichte = 12,
    fkPhysik = 13,
    fkChemie = 14,
    fkBiologie = 15,
    fkErdkunde = 16,
    fkSozialkunde = 17,
    fkWirtschaft = 18,
    fkPolitik = 19,
    fkDarstellendesSpiel = 20,
    fkReligionEvang = 21,
    fkReligionKath = 22,
    fkEnglisch_notused = 23,
    fkFranzoesisch_notused = 24,
    fkGriechisch_notused = 25,
    fkLatein_notused = 26,
    fkTechnik = 27,
    fkPaedagogik = 28,
    fkSportTheorie = 29,
    fkBWLRW = 30,
    fkBWLVWL = 31,
    fkVWL = 32,
    fkSeminar = 33,
    fkGesundheit = 34,
    fkPsychologie = 35,
    fkRecht = 36,
    fkLiteratur = 37,
};

// Keeps rooms and teams in lists and refers to its status and its teacher-target key by single
// pointers. The remaining properties are plain values.
class TZETFach : public TZETPlanobjekt
{
    MARLET_DATA_CLASS(TZETFach, TZETPlanobjekt, "Subject")
public:
    int32_t Aufgabenbereich() const { return FAufgabenbereich; }
    void SetAufgabenbereich(int32_t Value) { ZETSetField(this, FAufgabenbereich, Value); }
    int32_t Fachfolge() const { return FFachfolge; }
    void SetFachfolge(int32_t Value) { ZETSetField(this, FFachfolge, Value); }
    TZETFachkategorie Fachkategorie() const { return FFachkategorie; }
    void SetFachkategorie(TZETFachkategorie Value) { ZETSetField(this, FFachkategorie, Value); }
    TZETFachstatus* Fachstatus() const { return FFachstatus; }
    void SetFachstatus(TZETFachstatus* Value) { ZETSetField(this, FFachstatus, Value); }
    float Faktor() const { return FFaktor; }
    void SetFaktor(float Value) { ZETSetField(this, FFaktor, Value); }
    // A yes/no flag despite its name: no colour value is kept here.
    bool Hintergrundfarbe() const { return FHintergrundfarbe; }
    void SetHintergrundfarbe(bool Value) { ZETSetField(this, FHintergrundfarbe, Value); }
    bool KeineAusfallstunde() const { return FKeineAusfallstunde; }
    void SetKeineAusfallstunde(bool Value) { ZETSetField(this, FKeineAusfallstunde, Value); }
    bool KeineVertretung() const { return FKeineVertretung; }
    void SetKeineVertretung(bool Value) { ZETSetField(this, FKeineVertretung, Value); }
    TZETLehrerSollAenderungsSchluessel* LehrerSollSchluessel() const { return FLehrerSollSchluessel; }
    void SetLehrerSollSchluessel(TZETLehrerSollAenderungsSchluessel* Value)
    {
        ZETSetField(this, FLehrerSollSchluessel, Value);
    }
    int32_t MaxNachmittagsStdAnzahl() const { return FMaxNachmittagsStdAnzahl; }
    // Passes on just its own field, so nothing here compares the value with the minimum. Code that
    // needs minimum <= maximum has to check the pair itself.
    void SetMaxNachmittagsStdAnzahl(int32_t Value) { ZETSetField(this, FMaxNachmittagsStdAnzahl, Value); }
    int32_t MinNachmittagsStdAnzahl() const { return FMinNachmittagsStdAnzahl; }
    void SetMinNachmittagsStdAnzahl(int32_t Value) { ZETSetField(this, FMinNachmittagsStdAnzahl, Value); }
    TZETRaumliste* Raeume() const { return FRaeume; }
    // Like SetTeams, takes a const list and therefore cannot simply replace the pointer.
    void SetRaeume(const TZETRaumliste* Value);
    TZETTeamsliste* Teams() const { return FTeams; }
    void SetTeams(const TZETTeamsliste* Value);
    const QString& Schluessel() const { return FSchluessel; }
    void SetSchluessel(const QString& Value) { ZETSetField(this, FSchluessel, Value); }
    bool Vertretungsbereitschaft() const { return FVertretungsbereitschaft; }
    void SetVertretungsbereitschaft(bool Value) { ZETSetField(this, FVertretungsbereitschaft, Value); }

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETFach() = default;

private:
    void ReleaseReferences();

    int32_t FAufgabenbereich = 0;
    int32_t FFachfolge = 0;
    TZETFachkategorie FFachkategorie = TZETFachkategorie::fkKeine;
    TZETFachstatus* FFachstatus = nullptr;
    // The one number in this class that starts at 1 instead of 0, so resetting a subject by
    // zeroing its numbers would give a different state.
    float FFaktor = 1.0f;
    bool FHintergrundfarbe = false;
    bool FKeineAusfallstunde = false;
    bool FKeineVertretung = false;
    TZETLehrerSollAenderungsSchluessel* FLehrerSollSchluessel = nullptr;
    int32_t FMaxNachmittagsStdAnzahl = 0;
    int32_t FMinNachmittagsStdAnzahl = 0;
    TZETRaumliste* FRaeume = nullptr;
    TZETTeamsliste* FTeams = nullptr;
    QString FSchluessel{};
    bool FVertretungsbereitschaft = false;
};

// States a count together with an optional category and an optional resource. It owns no list and
// does not override FreeProperties. When a resource is released, TZETRessource::FreeProperties
// sets matching FRessource pointers to null, so an entry can outlive the resource it named.
class TZETRessourcenvorgabe : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETRessourcenvorgabe, TZETBasisObject, "SpecifiedResource")
public:
    // One byte, so the range is 0 to 255. An int of 256 passed to the setter is converted to 0
    // before it arrives.
    uint8_t Anzahl() const { return FAnzahl; }
    void SetAnzahl(uint8_t Value) { ZETSetField(this, FAnzahl, Value); }
    TZETRessourcenkategorie* Kategorie() const { return FKategorie; }
    void SetKategorie(TZETRessourcenkategorie* Value) { ZETSetField(this, FKategorie, Value); }
    // May be null, also for an entry that once named a resource, so test it before use.
    TZETRessource* Ressource() const { return FRessource; }
    void SetRessource(TZETRessource* Value) { ZETSetField(this, FRessource, Value); }
    const QString& Bemerkung() const { return FBemerkung; }
    void SetBemerkung(const QString& Value) { ZETSetField(this, FBemerkung, Value); }

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETRessourcenvorgabe() = default;
    // The category's code, or "Unbenannt" without category.
    QString KategorieText() const;

private:
    uint8_t FAnzahl = 0;
    TZETRessourcenkategorie* FKategorie = nullptr;
    TZETRessource* FRessource = nullptr;
    QString FBemerkung{};
};

// One equipment entry of a room, stored like a resource requirement.
class TZETAusstattung : public TZETRessourcenvorgabe
{
    // Adds no fields and overrides just the display name; copying, reading and writing are
    // inherited. The base class matters to ClearResource, which casts the items of a room's
    // equipment list to TZETRessourcenvorgabe.
    MARLET_DATA_CLASS(TZETAusstattung, TZETRessourcenvorgabe, "equipment")
public:
    QString GetDisplayName() const override;

protected:
    TZETAusstattung() = default;
};

class TZETRaumliste : public TZETPlanobjektliste
{
    MARLET_DATA_CLASS(TZETRaumliste, TZETPlanobjektliste, "TZETRaumliste")
public:
    // Narrows the return type so that callers need no cast. The compiler accepts this because
    // TZETRaum is completely defined above.
    TZETRaum* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // The first room other than ExcludeObject with this login name.
    TZETRaum* FindUser(const QString& AUserName, bool CaseSensitive = false,
                       const TZETRaum* ExcludeObject = nullptr) const;

protected:
    TZETRaumliste() = default;
};

class TZETFachliste : public TZETPlanobjektliste
{
    MARLET_DATA_CLASS(TZETFachliste, TZETPlanobjektliste, "TZETFachliste")
public:
    TZETFach* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETFachliste() = default;
};

// Derives from TZETDataList, not from TZETPlanobjektliste, in line with its items, which are
// TZETBasisObject and not TZETPlanobjekt.
class TZETRessourcenvorgaben : public TZETDataList
{
    MARLET_DATA_CLASS(TZETRessourcenvorgaben, TZETDataList, "TZETRessourcenvorgaben")
public:
    TZETRessourcenvorgabe* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETRessourcenvorgaben() = default;
};

// Not related to TZETRessourcenvorgaben, although the items of both are. Their common ground is
// TZETDataList, which is why ClearResource takes that type.
class TZETAusstattungsliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETAusstattungsliste, TZETDataList, "TZETAusstattungsliste")
public:
    TZETAusstattung* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETAusstattungsliste() = default;
};
