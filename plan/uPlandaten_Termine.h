#pragma once
// Appointments of lessons, supervisions, time preferences and blocked times.
// An appointment has a stored timing and an alternative one; while the plan's
// AlternativeTiming is on, every appointment reports the alternative timing,
// so that a view shows the alternative timetable without copying it. The
// file always holds the stored values.
#include "plan/uPlandaten_Basis.h"
#include "plan/uDateTime.h"

class TZETAbstrakterTermin : public TZETBasisObject
{
    MARLET_ABSTRACT_DATA_CLASS(TZETAbstrakterTermin, TZETBasisObject, "TZETAbstrakterTermin")
public:
    TZETTime AltEnde() const { return FAltEnde; }
    void SetAltEnde(TZETTime Value) { ZETSetField(this, FAltEnde, Value); }
    TZETTime AltStart() const { return FAltStart; }
    void SetAltStart(TZETTime Value) { ZETSetField(this, FAltStart, Value); }
    TZETDay AltWochentag() const { return FAltWochentag; }
    void SetAltWochentag(TZETDay Value) { ZETSetField(this, FAltWochentag, Value); }
    TZETTime OrgEnde() const { return FOrgEnde; }
    void SetOrgEnde(TZETTime Value) { ZETSetField(this, FOrgEnde, Value); }
    TZETTime OrgStart() const { return FOrgStart; }
    void SetOrgStart(TZETTime Value) { ZETSetField(this, FOrgStart, Value); }
    TZETDay OrgWochentag() const { return FOrgWochentag; }
    void SetOrgWochentag(TZETDay Value) { ZETSetField(this, FOrgWochentag, Value); }
    TZETTime OriginalEnde() const { return FOriginalEnde; }
    void SetOriginalEnde(TZETTime Value) { ZETSetField(this, FOriginalEnde, Value); }
    TZETTime OriginalStart() const { return FOriginalStart; }
    void SetOriginalStart(TZETTime Value) { ZETSetField(this, FOriginalStart, Value); }
    TZETDay OriginalWochentag() const { return FOriginalWochentag; }
    void SetOriginalWochentag(TZETDay Value) { ZETSetField(this, FOriginalWochentag, Value); }
    // The effective timing: the alternative one while the plan shows the
    // alternative timetable, else the stored one. The setters always set
    // the stored timing.
    TZETTime Ende() const;
    void SetEnde(TZETTime Value) { ZETSetField(this, FEnde, Value); }
    TZETTime Start() const;
    void SetStart(TZETTime Value) { ZETSetField(this, FStart, Value); }
    TZETDay Wochentag() const;
    void SetWochentag(TZETDay Value) { ZETSetField(this, FWochentag, Value); }
    // The stored timing, whatever the plan shows.
    TZETTime StoredEnde() const { return FEnde; }
    TZETTime StoredStart() const { return FStart; }
    TZETDay StoredWochentag() const { return FWochentag; }
    const QString& GID() const { return FGID; }
    void SetGID(const QString& Value) { ZETSetField(this, FGID, Value); }
    const QString& OID() const { return FOID; }
    void SetOID(const QString& Value) { ZETSetField(this, FOID, Value); }
    bool Extern() const { return FExtern; }
    void SetExtern(bool Value) { ZETSetField(this, FExtern, Value); }
    // Whether the item repeats every week.
    virtual bool Reoccur() const = 0;
    // The stored start is set.
    bool Scheduled() const { return FStart != 0; }
    // An alternative weekday is set and the alternative timing differs
    // from the stored one.
    bool AltTiming() const;
    // Unschedules the item: end, start and weekday 0.
    void ClearSchedule();
    // Sorts the appointment list that holds the item.
    void Sort();
    // Whether the plan that holds the item shows the alternative timetable.
    bool ShowsAlternativeTiming() const;

    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETAbstrakterTermin() = default;

private:
    TZETTime FAltEnde = 0;
    TZETTime FAltStart = 0;
    TZETDay FAltWochentag = TZETDay::zetNoDay;
    TZETTime FOrgEnde = 0;
    TZETTime FOrgStart = 0;
    TZETDay FOrgWochentag = TZETDay::zetNoDay;
    TZETTime FOriginalEnde = 0;
    TZETTime FOriginalStart = 0;
    TZETDay FOriginalWochentag = TZETDay::zetNoDay;
    TZETTime FEnde = 0;
    TZETTime FStart = 0;
    TZETDay FWochentag = TZETDay::zetNoDay;
    QString FGID{};
    QString FOID{};
    bool FExtern = false;
};

class TZETTermin : public TZETAbstrakterTermin
{
    MARLET_DATA_CLASS(TZETTermin, TZETAbstrakterTermin, "Time")
public:
    uint8_t Attribute() const { return FAttribute; }
    void SetAttribute(uint8_t Value) { ZETSetField(this, FAttribute, Value); }
    const QString& Bemerkung() const { return FBemerkung; }
    void SetBemerkung(const QString& Value) { ZETSetField(this, FBemerkung, Value); }
    const QString& BlockID() const { return FBlockID; }
    void SetBlockID(const QString& Value);
    const QString& Intern() const { return FIntern; }
    void SetIntern(const QString& Value) { ZETSetField(this, FIntern, Value); }
    TZETLehrerliste* Lehrer() const { return FLehrer; }
    void SetLehrer(const TZETLehrerliste* Value);
    TZETRessourcenliste* Ressourcen() const { return FRessourcen; }
    void SetRessourcen(const TZETRessourcenliste* Value);
    TZETRaumliste* Raeume() const { return FRaeume; }
    void SetRaeume(const TZETRaumliste* Value);
    TZETTeamsliste* Joker() const { return FJoker; }
    void SetJoker(const TZETTeamsliste* Value);
    // The lesson's track (0 without lesson); the setter stores the
    // appointment's own track, which is what the file holds.
    int32_t Schiene() const;
    void SetSchiene(int32_t Value) { ZETSetField(this, FSchiene, Value); }
    int32_t OwnSchiene() const { return FSchiene; }
    float SollDauer() const { return FSollDauer; }
    void SetSollDauer(float Value) { ZETSetField(this, FSollDauer, Value); }
    TZETPeriode* Periode() const { return FPeriode; }
    void SetPeriode(TZETPeriode* Value) { ZETSetField(this, FPeriode, Value); }
    TZETWeeks Wochen() const { return FWochen; }
    void SetWochen(const TZETWeeks& Value) { ZETSetField(this, FWochen, Value); }
    // The lesson: the owner of the owning list; none outside a lesson.
    TZETVeranstaltung* Veranstaltung() const;
    // Moves the appointment into another lesson's appointments (none: out
    // of every lesson, without owner list).
    void SetVeranstaltung(TZETVeranstaltung* Value);
    // The lesson's subject, room type, classes and students; none without lesson.
    TZETFach* Fach() const;
    TZETRaumtyp* Raumtyp() const;
    TZETKlassenliste* Klassen() const;
    TZETSchuelerliste* Schueler() const;
    // The rooms as one text.
    QString Raum() const;
    // The period's weeks, else the own weeks when not empty, else the lesson's.
    TZETWeeks Weeks() const;
    // The own period, else the lesson's.
    TZETPeriode* GetPeriode() const;
    // The lesson's comment and the appointment's, joined by ". ".
    QString KursBemerkung() const;
    // The lesson's time frame; without lesson the plan settings' one.
    TZETZeitrahmen* Zeitrahmen() const;
    bool IgnoreRoom() const;
    // Removes the back-references of the items and empties the list.
    void Clear(TMarletDataList* Values);
    void ClearRoom(TZETRaum* Value);
    void ClearTeacher(TZETLehrer* Value);
    void ClearLehrer();
    void ClearRaeume();
    // Marker of plan logic, apart from the data object's tag.
    int32_t Tag() const { return FTerminTag; }
    void SetTag(int32_t Value) { FTerminTag = Value; }
    // The molecule the appointment belongs to (run time only).
    TZETMolecule* Molecule() const { return FMolecule; }
    void SetMolecule(TZETMolecule* Value) { FMolecule = Value; }
    bool Reoccur() const override;

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETTermin() = default;
    void UpdateMolecule();

private:
    uint8_t FAttribute = 0;
    QString FBemerkung{};
    QString FBlockID{};
    QString FIntern{};
    TZETLehrerliste* FLehrer = nullptr;
    TZETRessourcenliste* FRessourcen = nullptr;
    TZETRaumliste* FRaeume = nullptr;
    TZETTeamsliste* FJoker = nullptr;
    int32_t FSchiene = 0;
    float FSollDauer = 0;
    TZETPeriode* FPeriode = nullptr;
    TZETWeeks FWochen{};
    int32_t FTerminTag = 0;
    TZETMolecule* FMolecule = nullptr;
};

class TZETTerminliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETTerminliste, TZETDataList, "TZETTerminliste")
public:
    TZETTermin* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // The order the list keeps when sorted: scheduled appointments by
    // weekday and start, then the unscheduled ones, each in list order.
    static int32_t CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2);
    // Removes and frees T; a lesson left without appointments leaves the plan.
    void RemoveItem(TZETTermin* T);
    // Sorts by CompareItems, equal items keeping their order.
    void Sort();

protected:
    TZETTerminliste() = default;
};

class TZETAufsicht : public TZETAbstrakterTermin
{
    MARLET_DATA_CLASS(TZETAufsicht, TZETAbstrakterTermin, "Supervision")
public:
    TZETLehrer* Lehrer() const { return FLehrer; }
    void SetLehrer(TZETLehrer* Value) { ZETSetField(this, FLehrer, Value); }
    bool Reoccur() const override { return StoredWochentag() != TZETDay::zetNoDay; }
    // The supervision area that owns the supervision's list.
    TZETAufsichtsbereich* Aufsichtsbereich() const;
    // The supervision area's time frame; none without area.
    TZETZeitrahmen* Zeitrahmen() const;

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETAufsicht() = default;

private:
    TZETLehrer* FLehrer = nullptr;
};

class TZETAufsichtsliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETAufsichtsliste, TZETDataList, "TZETAufsichtsliste")
public:
    TZETAufsicht* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETAufsichtsliste() = default;
};

class TZETAbstraktePraeferenz : public TZETBasisObject
{
    MARLET_ABSTRACT_DATA_CLASS(TZETAbstraktePraeferenz, TZETBasisObject, "TZETAbstraktePraeferenz")
public:
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { ZETSetField(this, FName, Value); }
    TZETDateTime Start() const { return FStart; }
    void SetStart(TZETDateTime Value) { ZETSetField(this, FStart, Value); }
    TZETDateTime Ende() const { return FEnde; }
    void SetEnde(TZETDateTime Value) { ZETSetField(this, FEnde, Value); }
    TZETTime TagesStart() const { return FTagesStart; }
    void SetTagesStart(TZETTime Value) { ZETSetField(this, FTagesStart, Value); }
    TZETTime TagesEnde() const { return FTagesEnde; }
    void SetTagesEnde(TZETTime Value) { ZETSetField(this, FTagesEnde, Value); }
    TZETDay Wochenstart() const { return FWochenstart; }
    void SetWochenstart(TZETDay Value) { ZETSetField(this, FWochenstart, Value); }
    TZETDay Wochenende() const { return FWochenende; }
    void SetWochenende(TZETDay Value) { ZETSetField(this, FWochenende, Value); }
    float Wert() const { return FWert; }
    void SetWert(float Value) { ZETSetField(this, FWert, Value); }
    int32_t Schiene() const { return FSchiene; }
    void SetSchiene(int32_t Value) { ZETSetField(this, FSchiene, Value); }
    int32_t Typ() const { return FTyp; }
    void SetTyp(int32_t Value) { ZETSetField(this, FTyp, Value); }
    TZETFarbSchluessel* Kategorie() const { return FKategorie; }
    void SetKategorie(TZETFarbSchluessel* Value) { ZETSetField(this, FKategorie, Value); }
    TZETTeam* Team() const { return FTeam; }
    void SetTeam(TZETTeam* Value) { ZETSetField(this, FTeam, Value); }
    bool Reoccur() const { return FReoccur; }
    void SetReoccur(bool Value) { ZETSetField(this, FReoccur, Value); }
    bool Ganztaegig() const { return FGanztaegig; }
    void SetGanztaegig(bool Value) { ZETSetField(this, FGanztaegig, Value); }
    bool SystemCreated() const { return FSystemCreated; }
    void SetSystemCreated(bool Value) { ZETSetField(this, FSystemCreated, Value); }

    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETAbstraktePraeferenz() = default;

private:
    QString FName{};
    TZETDateTime FStart = 0;
    TZETDateTime FEnde = 0;
    TZETTime FTagesStart = 0;
    TZETTime FTagesEnde = 0;
    TZETDay FWochenstart = TZETDay::zetNoDay;
    TZETDay FWochenende = TZETDay::zetNoDay;
    float FWert = 0;
    int32_t FSchiene = 0;
    int32_t FTyp = 1;
    TZETFarbSchluessel* FKategorie = nullptr;
    TZETTeam* FTeam = nullptr;
    bool FReoccur = true;
    bool FGanztaegig = false;
    bool FSystemCreated = false;
};

class TZETZeitpraeferenz : public TZETAbstraktePraeferenz
{
    MARLET_DATA_CLASS(TZETZeitpraeferenz, TZETAbstraktePraeferenz, "TimePreference")
public:
    QString GetDisplayName() const override;

protected:
    TZETZeitpraeferenz() = default;
};

class TZETSperrung : public TZETAbstraktePraeferenz
{
    MARLET_DATA_CLASS(TZETSperrung, TZETAbstraktePraeferenz, "BlockedTime")
public:
    QString GetDisplayName() const override;

protected:
    TZETSperrung() = default;
};

class TZETAbstraktePraeferenzenliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETAbstraktePraeferenzenliste, TZETDataList, "TZETAbstraktePraeferenzenliste")
public:
    TZETAbstraktePraeferenz* GetItem(int32_t Index) const override;

protected:
    TZETAbstraktePraeferenzenliste() = default;
};

class TZETZeitPraeferenzenliste : public TZETAbstraktePraeferenzenliste
{
    MARLET_DATA_CLASS(TZETZeitPraeferenzenliste, TZETAbstraktePraeferenzenliste, "TZETZeitPraeferenzenliste")
public:
    TZETZeitpraeferenz* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETZeitPraeferenzenliste() = default;
};
