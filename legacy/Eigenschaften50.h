#pragma once
// The settings of a version-5 plan: owner, periods, school days, the lesson
// and supervision grids with their clock times, excluded weeks, statistics
// options and labels. Other readers use its grids to turn positions into
// clock times.
#include "legacy/Toolbox.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class TZETPlan;

struct TRowInfo
{
    int32_t Stundenstart = 0;
    int32_t Stundenende = 0;
    bool DoppelStd = false;
    bool Aufsicht = false;
    uint32_t Trennlinie = 0;
};

struct TMarkLine
{
    int32_t FRow = 1;
    int32_t FSubRow = 1;
    uint32_t FColor = 0x0000FF;
};

struct TPlanraster
{
    int32_t MinutenProStd = 0;
    int32_t EinheitenProStd = 0;
    int32_t StdProTag = 0;
    int32_t Stundenbeginn = 0;
    int32_t StdBezeichnung = 0;
};

struct TSchuelervorgabe
{
    int32_t Minimal = 5;
    int32_t Maximal = 25;
    int32_t Durchschnitt = 15;
};

struct TAutomatik5
{
    QString Filter = QStringLiteral("*");
    uint8_t Strategie = 0;       // TStrategie
    QByteArray Mittagspause;     // min, max, Dauer: 12 bytes
    QByteArray Restriktionen;    // 22 bytes
    QByteArray Prioritaeten;     // 12 bytes
};

enum class TEinheit : uint8_t { ehStunden, ehStdMin, ehEinheiten, ehMinuten };

class TEigenschaft5
{
public:
    TEigenschaft5();

    QString FUserName, FUserSite, FPassword2, FProgramVersion, FProgramBuildDateStamp;
    uint8_t FMerkmale = 0;
    uint8_t FWochentagVon = 1, FWochentagBis = 6;
    double FZeitraumVon = 0, FZeitraumBis = 0;
    double FGueltigVon = 0, FGueltigBis = 0;
    double FLetzteArchivierung = 0, FLetzteAenderungPlan = 0;
    int32_t FVormittagBis = 6;
    TPlanraster FPlanraster{45, 1, 0, 1, 0};
    TPlanraster FAufsichtsraster{15, 1, 3, 1, 0};
    TIntArray FAufsichtsZeiten, FAufsichtsEnde;
    uint8_t FEinheit = 0;
    bool FMitWochenbezug = false;
    uint64_t FWochen = 0;
    double FWochenAnzahl = 40;
    bool FSollWochenbezogen = false, FMitWertfaktoren = false;
    int32_t FStdSichtbarDefault = 8;
    uint8_t FLehrerSollBerechnung = 0, FUnterrichtssummen = 0;
    double FUmrechnungsfaktor = 1;
    int32_t FNachkommastellen = 0;
    QString FTitel;
    QStringList FKommentar;
    bool FKommentarAnzeigen = true;
    std::array<TSchuelervorgabe, 3> FSchuelervorgaben;
    int32_t FSchuelerTermineJeTag = 8;
    std::vector<TRowInfo> FRowInfos;
    std::vector<TMarkLine> FMarkLines;
    TAutomatik5 FAutomatik;
    QByteArray FDruckformateAuswahl;
    QString FJahrgang;
    int32_t FTerminfarbe = 0, FFarbverlauf = 0;
    QStringList FBezeichnungen;
    int32_t FMinutenProAnzeigeStd = 45;
    bool FDummy = false, FLehrersymboleAnzeigen = true, FPausenaufsichtenAnzeigen = true;
    QString FSkript11, FSkript12, FSkript13;
    bool FLehrerzuordnungsautomatik = false, FKursIstSchuelerMerkmal = true;
    uint16_t FKontrollen = 0;
    int32_t FCustomPlanID = -1;
    bool FNeueSollBerechnung = false;

    // Reads the section in the layout of the current file's release.
    void Load(TZetValueReader& Reader);
    // Writes the newest layout up to the custom plan ID (the last field is
    // not written); a file of release 122 reads it back.
    void Save(TZetValueWriter& Writer) const;

    // An empty timetable period becomes today .. today + 365.
    void InitZeitraum();

    int32_t StdProTag() const { return FPlanraster.StdProTag; }
    void SetStdProTag(int32_t AValue);
    int32_t EinheitenProTag() const { return FPlanraster.StdProTag * FPlanraster.EinheitenProStd; }
    int32_t PosMax() const { return EinheitenProTag(); }
    int32_t TagMax() const;
    int32_t GetStundenstart(int32_t AIndex) const;
    int32_t GetStundenende(int32_t AIndex) const;
    int32_t Aufsichtsbeginn() const;

    bool GetWoche(int32_t AWeek) const;
    void SetWoche(int32_t AWeek, bool AValue);

    // Into the plan's settings, owner, scheduling parameters and time
    // frames.
    void ConvertTo6(TZETPlan* APlan) const;
};

// True when the set is empty or bit AWeek is clear (the set holds excluded
// weeks).
bool WeekTest(int32_t AWeek, uint64_t ASet);
