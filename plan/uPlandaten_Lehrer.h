/*
 * Models a teacher as a data object, together with the records of the teacher's subjects and of
 * changes to the target hours, and the typed lists that hold them. The plan keeps its teachers in
 * a TZETLehrerliste, and a teacher in turn points to one list of subjects and one of changes.
 * Edits of the simple properties run through ZETSetField with the object itself, while the
 * computed hour totals are assigned directly. Stored values pass through Assign, ReadProperties
 * and WriteProperties, so these have to agree on the set of properties.
 */
#pragma once
// Teachers, their subjects and changes of their target hours.
#include "plan/uPlandaten_Basis.h"

// A new stored property needs its field and accessors and also a place in InitProperties, Assign,
// ReadProperties and WriteProperties; one left out is lost on a copy or on the next save.
// InitializePlandaten must know the class as well: it registers it and names it as the item class
// of TZETLehrerliste.
class TZETLehrer : public TZETPlanobjekt
{
    MARLET_DATA_CLASS(TZETLehrer, TZETPlanobjekt, "Teacher")
public:
    TZETTeamsliste* Teams() const { return FTeams; }
    // The four list setters take a const list and are defined outside the class, unlike SetRaum,
    // which passes its pointer straight on for the field: a const pointer does not convert to the
    // type of FTeams. The getter hands out the list itself, so adding to Teams() changes this
    // teacher without going through SetTeams.
    void SetTeams(const TZETTeamsliste* Value);
    TZETAufsichtsliste* Aufsichten() const { return FAufsichten; }
    void SetAufsichten(const TZETAufsichtsliste* Value);
    TZETDate Austritt() const { return FAustritt; }
    void SetAustritt(TZETDate Value) { ZETSetField(this, FAustritt, Value); }
    TZETDate Eintritt() const { return FEintritt; }
    void SetEintritt(TZETDate Value) { ZETSetField(this, FEintritt, Value); }
    // Returns a reference to the field, not a copy: a caller that holds it sees the new text after
    // SetEmail, and it ends with the teacher. Copy it into a QString to compare old and new
    // values.
    const QString& Email() const { return FEmail; }
    void SetEmail(const QString& Value) { ZETSetField(this, FEmail, Value); }
    TZETLehrerfachliste* Faecher() const { return FFaecher; }
    void SetFaecher(const TZETLehrerfachliste* Value);
    uint8_t Geschlecht() const { return FGeschlecht; }
    // The parameter holds 0 to 255; a wider number is cut at the call, so 256 would arrive here as
    // 0. Check the range before calling.
    void SetGeschlecht(uint8_t Value) { ZETSetField(this, FGeschlecht, Value); }
    TZETDate GebDatum() const { return FGebDatum; }
    void SetGebDatum(TZETDate Value) { ZETSetField(this, FGebDatum, Value); }
    TZETLehrerSollAenderungsListe* LehrerSoll() const { return FLehrerSoll; }
    void SetLehrerSoll(const TZETLehrerSollAenderungsListe* Value);
    TZETLehrertyp* Lehrertyp() const { return FLehrertyp; }
    // The field points to the same object the caller passed, so a change to that TZETLehrertyp
    // shows in all teachers pointing to it.
    void SetLehrertyp(TZETLehrertyp* Value) { ZETSetField(this, FLehrertyp, Value); }
    int32_t MittagspauseDauer() const { return FMittagspauseDauer; }
    void SetMittagspauseDauer(int32_t Value) { ZETSetField(this, FMittagspauseDauer, Value); }
    int32_t MittagspauseMaxStd() const { return FMittagspauseMaxStd; }
    void SetMittagspauseMaxStd(int32_t Value) { ZETSetField(this, FMittagspauseMaxStd, Value); }
    int32_t MittagspauseMinStd() const { return FMittagspauseMinStd; }
    void SetMittagspauseMinStd(int32_t Value) { ZETSetField(this, FMittagspauseMinStd, Value); }
    int32_t MaxSpringStdAnzahl() const { return FMaxSpringStdAnzahl; }
    void SetMaxSpringStdAnzahl(int32_t Value) { ZETSetField(this, FMaxSpringStdAnzahl, Value); }
    int32_t MaxStdAnzahl() const { return FMaxStdAnzahl; }
    // Upper and lower bound are set independently, and neither setter looks at its counterpart.
    // Going from 2..4 to 5..6 with the minimum first passes through 5..4, so code that reacts to a
    // single change must cope with a crossed pair until the second call.
    void SetMaxStdAnzahl(int32_t Value) { ZETSetField(this, FMaxStdAnzahl, Value); }
    int32_t MinStdAnzahl() const { return FMinStdAnzahl; }
    void SetMinStdAnzahl(int32_t Value) { ZETSetField(this, FMinStdAnzahl, Value); }
    int32_t MaxAufsichtsAnzahl() const { return FMaxAufsichtsAnzahl; }
    void SetMaxAufsichtsAnzahl(int32_t Value) { ZETSetField(this, FMaxAufsichtsAnzahl, Value); }
    int32_t MaxAufsichtsDauer() const { return FMaxAufsichtsDauer; }
    void SetMaxAufsichtsDauer(int32_t Value) { ZETSetField(this, FMaxAufsichtsDauer, Value); }
    const QString& Mittelname() const { return FMittelname; }
    void SetMittelname(const QString& Value) { ZETSetField(this, FMittelname, Value); }
    const QString& Nachname() const { return FNachname; }
    void SetNachname(const QString& Value) { ZETSetField(this, FNachname, Value); }
    const QString& Personalnummer() const { return FPersonalnummer; }
    void SetPersonalnummer(const QString& Value) { ZETSetField(this, FPersonalnummer, Value); }
    TZETRaum* Raum() const { return FRaum; }
    void SetRaum(TZETRaum* Value) { ZETSetField(this, FRaum, Value); }
    const QString& Schulnummer() const { return FSchulnummer; }
    void SetSchulnummer(const QString& Value) { ZETSetField(this, FSchulnummer, Value); }
    // The teacher's picture, or none; the teacher owns it.
    platform::TGraphic* Symbol() const { return FSymbol; }
    // Copies the picture into the teacher's own bitmap (none frees it);
    // reports a change every time.
    void SetSymbol(const platform::TGraphic* Value);
    const QString& Titel() const { return FTitel; }
    void SetTitel(const QString& Value) { ZETSetField(this, FTitel, Value); }
    const QString& Vorname() const { return FVorname; }
    void SetVorname(const QString& Value) { ZETSetField(this, FVorname, Value); }
    int32_t Vertretungseinschraenkung() const { return FVertretungseinschraenkung; }
    void SetVertretungseinschraenkung(int32_t Value) { ZETSetField(this, FVertretungseinschraenkung, Value); }
    int32_t MinWochentage() const { return FMinWochentage; }
    void SetMinWochentage(int32_t Value) { ZETSetField(this, FMinWochentage, Value); }
    int32_t MaxWochentage() const { return FMaxWochentage; }
    void SetMaxWochentage(int32_t Value) { ZETSetField(this, FMaxWochentage, Value); }
    // Target and planned hours as the statistics compute them; never stored.
    float Soll() const { return FSoll; }
    // Assigned without ZETSetField, because a recomputed total is a result and not an edit of the
    // teacher.
    void SetSoll(float Value) { FSoll = Value; }
    float Ist() const { return FIst; }
    void SetIst(float Value) { FIst = Value; }
    const QString& Telefon() const { return FTelefon; }
    void SetTelefon(const QString& Value) { ZETSetField(this, FTelefon, Value); }
    const QString& Username() const { return FUsername; }
    void SetUsername(const QString& Value) { ZETSetField(this, FUsername, Value); }
    // Credited hours of the statistics; never stored.
    float AnrechenStdPositivJahr = 0;
    // Public and without setters: whoever computes the totals writes them in place, and no code of
    // the teacher runs when they change. They start at 0, so a computation that adds up has to
    // reset them before a second pass.
    float AnrechenStdNegativJahr = 0;
    float AnrechenStdPositivMonat = 0;
    float AnrechenStdNegativMonat = 0;

    // The parameter has the common base type, so the override has to find out what kind of object
    // it got before it reads teacher properties from it.
    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    // Protected, so outside code cannot write new TZETLehrer() or put one on the stack; data
    // objects are made through NewDataObject, as the plan does for its own parts.
    TZETLehrer() = default;

private:
    void ReleaseReferences();

    // The initial values describe the object before InitProperties has run: the pointers are null
    // and the numbers 0, so a getter called that early returns null instead of an undefined
    // pointer.
    TZETTeamsliste* FTeams = nullptr;
    TZETAufsichtsliste* FAufsichten = nullptr;
    TZETDate FAustritt = 0;
    TZETDate FEintritt = 0;
    QString FEmail{};
    TZETLehrerfachliste* FFaecher = nullptr;
    uint8_t FGeschlecht = 0;
    TZETDate FGebDatum = 0;
    TZETLehrerSollAenderungsListe* FLehrerSoll = nullptr;
    TZETLehrertyp* FLehrertyp = nullptr;
    int32_t FMittagspauseDauer = 0;
    int32_t FMittagspauseMaxStd = 0;
    int32_t FMittagspauseMinStd = 0;
    int32_t FMaxSpringStdAnzahl = 0;
    int32_t FMaxStdAnzahl = 0;
    int32_t FMinStdAnzahl = 0;
    int32_t FMaxAufsichtsAnzahl = 0;
    int32_t FMaxAufsichtsDauer = 0;
    QString FMittelname{};
    QString FNachname{};
    QString FPersonalnummer{};
    TZETRaum* FRaum = nullptr;
    QString FSchulnummer{};
    platform::TGraphic* FSymbol = nullptr;
    QString FTitel{};
    QString FVorname{};
    int32_t FVertretungseinschraenkung = 0;
    int32_t FMinWochentage = 0;
    int32_t FMaxWochentage = 0;
    float FSoll = 0;
    float FIst = 0;
    QString FTelefon{};
    QString FUsername{};
};

// One subject of a teacher with a span of levels. It points to the subject but overrides no
// FreeProperties, unlike the teacher, so this class adds no release step of its own for FFach.
class TZETLehrerfach : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETLehrerfach, TZETBasisObject, "TeacherSubject")
public:
    int32_t StufeVon() const { return FStufeVon; }
    // The span starts as 0..0, and the two ends are set one by one; StufeVon is not compared with
    // StufeBis here.
    void SetStufeVon(int32_t Value) { ZETSetField(this, FStufeVon, Value); }
    int32_t StufeBis() const { return FStufeBis; }
    void SetStufeBis(int32_t Value) { ZETSetField(this, FStufeBis, Value); }
    TZETFach* Fach() const { return FFach; }
    void SetFach(TZETFach* Value) { ZETSetField(this, FFach, Value); }

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETLehrerfach() = default;

private:
    int32_t FStufeVon = 0;
    int32_t FStufeBis = 0;
    TZETFach* FFach = nullptr;
};

// One dated change of a teacher's target hours. Apart from the amount, the dates, the two flags
// and the remark, it consists of pointers to shared entries such as the reason, the kinds and the
// key, which can be null and must be tested before use.
class TZETLehrerSollAenderung : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETLehrerSollAenderung, TZETBasisObject, "TeacherSetChange")
public:
    bool AnDienststelle() const { return FAnDienststelle; }
    void SetAnDienststelle(bool Value) { ZETSetField(this, FAnDienststelle, Value); }
    TZETLehrerSollAenderungsgrund* Aenderungsgrund() const { return FAenderungsgrund; }
    void SetAenderungsgrund(TZETLehrerSollAenderungsgrund* Value) { ZETSetField(this, FAenderungsgrund, Value); }
    bool AusDrittsystem() const { return FAusDrittsystem; }
    void SetAusDrittsystem(bool Value) { ZETSetField(this, FAusDrittsystem, Value); }
    const QString& Bemerkung() const { return FBemerkung; }
    void SetBemerkung(const QString& Value) { ZETSetField(this, FBemerkung, Value); }
    TZETDienststelle* Dienststelle() const { return FDienststelle; }
    void SetDienststelle(TZETDienststelle* Value) { ZETSetField(this, FDienststelle, Value); }
    TZETDate GueltigVon() const { return FGueltigVon; }
    // Start and end date are separate properties that both begin as 0. Code that moves a period
    // sets them in two calls and should not evaluate the period in between.
    void SetGueltigVon(TZETDate Value) { ZETSetField(this, FGueltigVon, Value); }
    TZETDate GueltigBis() const { return FGueltigBis; }
    void SetGueltigBis(TZETDate Value) { ZETSetField(this, FGueltigBis, Value); }
    TZETSchultyp* Schultyp() const { return FSchultyp; }
    void SetSchultyp(TZETSchultyp* Value) { ZETSetField(this, FSchultyp, Value); }
    TZETSchulzweig* Schulzweig() const { return FSchulzweig; }
    void SetSchulzweig(TZETSchulzweig* Value) { ZETSetField(this, FSchulzweig, Value); }
    TZETLehrerSollAenderungsArt* SollArt1() const { return FSollArt1; }
    void SetSollArt1(TZETLehrerSollAenderungsArt* Value) { ZETSetField(this, FSollArt1, Value); }
    TZETLehrerSollAenderungsArt* SollArt2() const { return FSollArt2; }
    void SetSollArt2(TZETLehrerSollAenderungsArt* Value) { ZETSetField(this, FSollArt2, Value); }
    TZETLehrerSollAenderungsSchluessel* SollSchluessel() const { return FSollSchluessel; }
    void SetSollSchluessel(TZETLehrerSollAenderungsSchluessel* Value) { ZETSetField(this, FSollSchluessel, Value); }
    float StdAnzahl() const { return FStdAnzahl; }
    // A float, so part hours such as 1.5 fit, and so do negative amounts. Sums of many entries
    // carry rounding, so compare them with a tolerance.
    void SetStdAnzahl(float Value) { ZETSetField(this, FStdAnzahl, Value); }

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETLehrerSollAenderung() = default;

private:
    bool FAnDienststelle = false;
    TZETLehrerSollAenderungsgrund* FAenderungsgrund = nullptr;
    bool FAusDrittsystem = false;
    QString FBemerkung{};
    TZETDienststelle* FDienststelle = nullptr;
    TZETDate FGueltigVon = 0;
    TZETDate FGueltigBis = 0;
    TZETSchultyp* FSchultyp = nullptr;
    TZETSchulzweig* FSchulzweig = nullptr;
    TZETLehrerSollAenderungsArt* FSollArt1 = nullptr;
    TZETLehrerSollAenderungsArt* FSollArt2 = nullptr;
    TZETLehrerSollAenderungsSchluessel* FSollSchluessel = nullptr;
    float FStdAnzahl = 0;
};

class TZETLehrerliste : public TZETPlanobjektliste
{
    MARLET_DATA_CLASS(TZETLehrerliste, TZETPlanobjektliste, "TZETLehrerliste")
public:
    // Narrows the return type of the base list, which spares callers a cast. The language wants
    // TZETLehrer to be a complete class for this, so the list has to stand after it. The narrowing
    // holds because InitializePlandaten binds the list to this item class.
    TZETLehrer* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // The first teacher other than ExcludeObject with this login name.
    TZETLehrer* FindUser(const QString& AUserName, bool CaseSensitive = false,
                         const TZETLehrer* ExcludeObject = nullptr) const;

protected:
    TZETLehrerliste() = default;
};

class TZETLehrerfachliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETLehrerfachliste, TZETDataList, "TZETLehrerfachliste")
public:
    // Relies on the same binding of list and item class as the list of teachers; without the entry
    // in InitializePlandaten a foreign item could be returned as a TZETLehrerfach.
    TZETLehrerfach* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETLehrerfachliste() = default;
};

class TZETLehrerSollAenderungsListe : public TZETDataList
{
    MARLET_DATA_CLASS(TZETLehrerSollAenderungsListe, TZETDataList, "TZETLehrerSollAenderungsListe")
public:
    // Narrowed in the same way; the matching entry in InitializePlandaten names
    // TZETLehrerSollAenderung as the item class.
    TZETLehrerSollAenderung* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETLehrerSollAenderungsListe() = default;
};
