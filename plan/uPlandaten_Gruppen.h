#pragma once
// Groups, buildings, supervision areas, periods, time windows and position schemes.
//
// Skeleton: classes, bases, lists and the fields that other areas use;
// the stored fields, reading and writing are filled in by the master-data issue.
#include "plan/uPlandaten_Basis.h"
#include "plan/uDateTime.h"

class TZETTeam : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETTeam, TZETStammobjekt, "Group")
public:

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETTeam() = default;
};

class TZETGebaeude : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETGebaeude, TZETStammobjekt, "Building")
public:

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETGebaeude() = default;
};

class TZETAufsichtsbereich : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETAufsichtsbereich, TZETStammobjekt, "SupervisionArea")
public:
    TZETAufsichtsliste* Aufsichten() const { return FAufsichten; }
    void SetAufsichten(const TZETAufsichtsliste* Value);
    TZETRaumliste* Raeume() const { return FRaeume; }
    void SetRaeume(const TZETRaumliste* Value);
    TZETTeamsliste* Teams() const { return FTeams; }
    void SetTeams(const TZETTeamsliste* Value);
    TZETZeitrahmen* Zeitrahmen() const { return FZeitrahmen; }
    void SetZeitrahmen(TZETZeitrahmen* Value) { ZETSetField(this, FZeitrahmen, Value); }

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETAufsichtsbereich() = default;

private:
    TZETAufsichtsliste* FAufsichten = nullptr;
    TZETRaumliste* FRaeume = nullptr;
    TZETTeamsliste* FTeams = nullptr;
    TZETZeitrahmen* FZeitrahmen = nullptr;
};

class TZETPeriode : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETPeriode, TZETStammobjekt, "Period")
public:
    TZETDate Start() const { return FStart; }
    void SetStart(TZETDate Value) { ZETSetField(this, FStart, Value); }
    TZETDate Ende() const { return FEnde; }
    void SetEnde(TZETDate Value) { ZETSetField(this, FEnde, Value); }
    float Faktor() const { return FFaktor; }
    void SetFaktor(float Value) { ZETSetField(this, FFaktor, Value); }
    float Faktor2() const { return FFaktor2; }
    void SetFaktor2(float Value) { ZETSetField(this, FFaktor2, Value); }
    TZETWeeks Wochen() const { return FWochen; }
    void SetWochen(const TZETWeeks& Value) { ZETSetField(this, FWochen, Value); }
    TZETTeam* Team() const { return FTeam; }
    void SetTeam(TZETTeam* Value) { ZETSetField(this, FTeam, Value); }
    TZETPeriodenliste* Perioden() const { return FPerioden; }
    void SetPerioden(const TZETPeriodenliste* Value);

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPeriode() = default;

private:
    TZETDate FStart = 0;
    TZETDate FEnde = 0;
    float FFaktor = 1.0f;
    float FFaktor2 = 1.0f;
    TZETWeeks FWochen{};
    TZETTeam* FTeam = nullptr;
    TZETPeriodenliste* FPerioden = nullptr;
};

class TZETZeitraum : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETZeitraum, TZETStammobjekt, "TimeWindow")
public:

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETZeitraum() = default;
};

class TZETPositionsschema : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETPositionsschema, TZETBasisObject, "PositionScheme")
public:

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPositionsschema() = default;
};

class TZETTeamsliste : public TZETStammobjektliste
{
    MARLET_DATA_CLASS(TZETTeamsliste, TZETStammobjektliste, "TZETTeamsliste")
public:
    TZETTeam* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETTeamsliste() = default;
};

class TZETGebaeudeliste : public TZETStammobjektliste
{
    MARLET_DATA_CLASS(TZETGebaeudeliste, TZETStammobjektliste, "TZETGebaeudeliste")
public:
    TZETGebaeude* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETGebaeudeliste() = default;
};

class TZETAufsichtsbereichsliste : public TZETStammobjektliste
{
    MARLET_DATA_CLASS(TZETAufsichtsbereichsliste, TZETStammobjektliste, "TZETAufsichtsbereichsliste")
public:
    TZETAufsichtsbereich* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETAufsichtsbereichsliste() = default;
};

class TZETPeriodenliste : public TZETStammobjektliste
{
    MARLET_DATA_CLASS(TZETPeriodenliste, TZETStammobjektliste, "TZETPeriodenliste")
public:
    TZETPeriode* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETPeriodenliste() = default;
};

class TZETZeitraumliste : public TZETStammobjektliste
{
    MARLET_DATA_CLASS(TZETZeitraumliste, TZETStammobjektliste, "TZETZeitraumliste")
public:
    TZETZeitraum* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETZeitraumliste() = default;
};

class TZETPositionsschemata : public TZETDataList
{
    MARLET_DATA_CLASS(TZETPositionsschemata, TZETDataList, "TZETPositionsschemata")
public:
    TZETPositionsschema* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETPositionsschemata() = default;
};
