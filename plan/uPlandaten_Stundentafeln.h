/*
 * Declares plain data holders in two parent-and-entries pairs: a lessons table with its entries,
 * and a subject combination with its items. A parent keeps a pointer to one list, and that list
 * hands out its entries through a typed GetItem. Single values change through ZETSetField, which
 * gets the object, the field and the new value, while the two list setters are defined out of
 * line. Loading and saving go through ReadProperties and WriteProperties. The list classes stand
 * last because their GetItem overrides narrow the return type, which needs complete item classes.
 */
#pragma once
// Curricula and subject combinations.
#include "plan/uPlandaten_Basis.h"

// Stored as its ordinal in one byte.
enum class TZETUnterrichtseinheit : uint8_t { ueStunden = 0, ueStundenUndMinuten = 1, ueEinheiten = 2, ueMinuten = 3 };

// Everything except the unit and the class level is held by pointer. The pointers start as null,
// so a caller has to check the education track, profile, team or period before following it.
class TZETStundentafel : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETStundentafel, TZETStammobjekt, "LessonsTable")
public:
    TZETBildungsgang* Bildungsgang() const { return FBildungsgang; }
    void SetBildungsgang(TZETBildungsgang* Value) { ZETSetField(this, FBildungsgang, Value); }
    TZETStundentafelEintragsliste* Eintraege() const { return FEintraege; }
    // The const list cannot be stored in the non-const FEintraege without a cast, so this setter
    // needs a body of its own instead of the one-line form its neighbours use.
    void SetEintraege(const TZETStundentafelEintragsliste* Value);
    int32_t Klassenstufe() const { return FKlassenstufe; }
    void SetKlassenstufe(int32_t Value) { ZETSetField(this, FKlassenstufe, Value); }
    TZETProfil* Profil() const { return FProfil; }
    void SetProfil(TZETProfil* Value) { ZETSetField(this, FProfil, Value); }
    TZETTeam* Team() const { return FTeam; }
    void SetTeam(TZETTeam* Value) { ZETSetField(this, FTeam, Value); }
    TZETPeriode* Periode() const { return FPeriode; }
    void SetPeriode(TZETPeriode* Value) { ZETSetField(this, FPeriode, Value); }
    TZETUnterrichtseinheit Unterrichtseinheit() const { return FUnterrichtseinheit; }
    void SetUnterrichtseinheit(TZETUnterrichtseinheit Value) { ZETSetField(this, FUnterrichtseinheit, Value); }

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    // Protected, so code outside the class hierarchy cannot create a table with a plain new
    // expression or on the stack.
    TZETStundentafel() = default;

private:
    void ReleaseReferences();

    TZETBildungsgang* FBildungsgang = nullptr;
    TZETStundentafelEintragsliste* FEintraege = nullptr;
    // Starts at -1 rather than 0, which keeps a table without a level distinct from one whose
    // level was set to 0.
    int32_t FKlassenstufe = -1;
    TZETProfil* FProfil = nullptr;
    TZETTeam* FTeam = nullptr;
    TZETPeriode* FPeriode = nullptr;
    // Ordinal 0. Because ordinals are what gets stored, a new unit belongs at the end of the
    // enumeration: placed before ueMinuten, it would give a stored 3 a different meaning.
    TZETUnterrichtseinheit FUnterrichtseinheit = TZETUnterrichtseinheit::ueStunden;
};

// One line of a lessons table. It holds values, texts and pointers but no list, and it does not
// override FreeProperties; a member that has to be released would need that override as well.
class TZETStundentafelEintrag : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETStundentafelEintrag, TZETBasisObject, "LessonsTableEntry")
public:
    const QString& Bemerkung() const { return FBemerkung; }
    void SetBemerkung(const QString& Value) { ZETSetField(this, FBemerkung, Value); }
    TZETFach* Fach() const { return FFach; }
    void SetFach(TZETFach* Value) { ZETSetField(this, FFach, Value); }
    TZETFachstatus* Fachstatus() const { return FFachstatus; }
    void SetFachstatus(TZETFachstatus* Value) { ZETSetField(this, FFachstatus, Value); }
    int32_t Kursanzahl() const { return FKursanzahl; }
    void SetKursanzahl(int32_t Value) { ZETSetField(this, FKursanzahl, Value); }
    const QString& Gruppe() const { return FGruppe; }
    void SetGruppe(const QString& Value) { ZETSetField(this, FGruppe, Value); }
    TZETLehrbereich* Lehrbereich() const { return FLehrbereich; }
    void SetLehrbereich(TZETLehrbereich* Value) { ZETSetField(this, FLehrbereich, Value); }
    float MaxSollStdAnzahl() const { return FMaxSollStdAnzahl; }
    // The maximum and minimum setters each pass on one field and do not compare it with the other,
    // so a caller that changes both must keep the minimum at or below the maximum itself.
    void SetMaxSollStdAnzahl(float Value) { ZETSetField(this, FMaxSollStdAnzahl, Value); }
    float MinSollStdAnzahl() const { return FMinSollStdAnzahl; }
    void SetMinSollStdAnzahl(float Value) { ZETSetField(this, FMinSollStdAnzahl, Value); }
    int32_t DoppelstundenMin() const { return FDoppelstundenMin; }
    // Same rule as for the hour limits: the two bounds are independent whole numbers, and neither
    // setter adjusts the other.
    void SetDoppelstundenMin(int32_t Value) { ZETSetField(this, FDoppelstundenMin, Value); }
    int32_t DoppelstundenMax() const { return FDoppelstundenMax; }
    void SetDoppelstundenMax(int32_t Value) { ZETSetField(this, FDoppelstundenMax, Value); }
    float SollDifferenz() const { return FSollDifferenz; }
    void SetSollDifferenz(float Value) { ZETSetField(this, FSollDifferenz, Value); }
    float SollStdAnzahl() const { return FSollStdAnzahl; }
    void SetSollStdAnzahl(float Value) { ZETSetField(this, FSollStdAnzahl, Value); }
    // Stored separately from the four numbered level values. No getter adds them up: with levels
    // of 4, 4, 3 and 3 this still returns whatever was set here, not 14.
    float StufenSoll() const { return FStufenSoll; }
    void SetStufenSoll(float Value) { ZETSetField(this, FStufenSoll, Value); }
    float Stufe1Soll() const { return FStufe1Soll; }
    void SetStufe1Soll(float Value) { ZETSetField(this, FStufe1Soll, Value); }
    float Stufe2Soll() const { return FStufe2Soll; }
    void SetStufe2Soll(float Value) { ZETSetField(this, FStufe2Soll, Value); }
    float Stufe3Soll() const { return FStufe3Soll; }
    void SetStufe3Soll(float Value) { ZETSetField(this, FStufe3Soll, Value); }
    float Stufe4Soll() const { return FStufe4Soll; }
    void SetStufe4Soll(float Value) { ZETSetField(this, FStufe4Soll, Value); }
    // A text, not a list of appointment objects; it must be parsed by whoever needs single dates
    // from it.
    const QString& Termine() const { return FTermine; }
    void SetTermine(const QString& Value) { ZETSetField(this, FTermine, Value); }
    TZETUnterrichtsart* Unterrichtsart() const { return FUnterrichtsart; }
    void SetUnterrichtsart(TZETUnterrichtsart* Value) { ZETSetField(this, FUnterrichtsart, Value); }
    TZETUnterrichtsform* Unterrichtsform() const { return FUnterrichtsform; }
    void SetUnterrichtsform(TZETUnterrichtsform* Value) { ZETSetField(this, FUnterrichtsform, Value); }
    TZETVeranstaltungskategorie* Veranstaltungskategorie() const { return FVeranstaltungskategorie; }
    void SetVeranstaltungskategorie(TZETVeranstaltungskategorie* Value)
    {
        ZETSetField(this, FVeranstaltungskategorie, Value);
    }
    float Wertfaktor() const { return FWertfaktor; }
    void SetWertfaktor(float Value) { ZETSetField(this, FWertfaktor, Value); }
    bool Reoccur() const { return FReoccur; }
    void SetReoccur(bool Value) { ZETSetField(this, FReoccur, Value); }

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETStundentafelEintrag() = default;

private:
    QString FBemerkung{};
    TZETFach* FFach = nullptr;
    TZETFachstatus* FFachstatus = nullptr;
    int32_t FKursanzahl = 0;
    QString FGruppe{};
    TZETLehrbereich* FLehrbereich = nullptr;
    float FMaxSollStdAnzahl = 0;
    float FMinSollStdAnzahl = 0;
    int32_t FDoppelstundenMin = 0;
    int32_t FDoppelstundenMax = 0;
    float FSollDifferenz = 0;
    // The hour values are single-precision floats. Halves and quarters such as 1.5 or 0.25 are
    // exact, but 0.1 is not, so sums of such values should be compared with a tolerance.
    float FSollStdAnzahl = 0;
    float FStufenSoll = 0;
    float FStufe1Soll = 0;
    float FStufe2Soll = 0;
    float FStufe3Soll = 0;
    float FStufe4Soll = 0;
    QString FTermine{};
    TZETUnterrichtsart* FUnterrichtsart = nullptr;
    TZETUnterrichtsform* FUnterrichtsform = nullptr;
    TZETVeranstaltungskategorie* FVeranstaltungskategorie = nullptr;
    // Starts at 1 because it is a factor: multiplying by it leaves a value unchanged, whereas 0
    // would wipe it out.
    float FWertfaktor = 1.0f;
    bool FReoccur = true;
};

class TZETFachkombination : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETFachkombination, TZETStammobjekt, "SubjectCombination")
public:
    // The result is a list of combination items, not of TZETFach objects; the subject is one step
    // further, at GetItem(i)->Fach().
    TZETFachkombinationeintragliste* Faecher() const { return FFaecher; }
    void SetFaecher(const TZETFachkombinationeintragliste* Value);

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETFachkombination() = default;

private:
    TZETFachkombinationeintragliste* FFaecher = nullptr;
};

// Pairs a subject with a kind of teaching. Both pointers start as null and are set independently,
// so an item may have one without the other.
class TZETFachkombinationEintrag : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETFachkombinationEintrag, TZETBasisObject, "SubjectCombinationItem")
public:
    TZETUnterrichtsart* Unterrichtsart() const { return FUnterrichtsart; }
    void SetUnterrichtsart(TZETUnterrichtsart* Value) { ZETSetField(this, FUnterrichtsart, Value); }
    TZETFach* Fach() const { return FFach; }
    void SetFach(TZETFach* Value) { ZETSetField(this, FFach, Value); }

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETFachkombinationEintrag() = default;

private:
    TZETUnterrichtsart* FUnterrichtsart = nullptr;
    TZETFach* FFach = nullptr;
};

// Derives from TZETStammobjektliste because tables are TZETStammobjekt objects. The two entry
// lists below derive from TZETDataList, as their items are only TZETBasisObject.
class TZETStundentafelliste : public TZETStammobjektliste
{
    MARLET_DATA_CLASS(TZETStundentafelliste, TZETStammobjektliste, "TZETStundentafelliste")
public:
    // A covariant override: it saves callers the cast, but compiles only while TZETStundentafel is
    // fully defined above and derives from the item type the base returns.
    TZETStundentafel* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETStundentafelliste() = default;
};

class TZETStundentafelEintragsliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETStundentafelEintragsliste, TZETDataList, "TZETStundentafelEintragsliste")
public:
    TZETStundentafelEintrag* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETStundentafelEintragsliste() = default;
};

class TZETFachkombinationeintragliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETFachkombinationeintragliste, TZETDataList, "TZETFachkombinationeintragliste")
public:
    TZETFachkombinationEintrag* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETFachkombinationeintragliste() = default;
};
