#pragma once
// Rooms, subjects, resource requirements and room equipment.
//
// Skeleton: classes, bases, lists and the fields that other areas use;
// the stored fields, reading and writing are filled in by the master-data issue.
#include "plan/uPlandaten_Basis.h"

class TZETRaum : public TZETPlanobjekt
{
    MARLET_DATA_CLASS(TZETRaum, TZETPlanobjekt, "Room")
public:
    TZETTeamsliste* Teams() const { return FTeams; }
    void SetTeams(const TZETTeamsliste* Value);
    TZETAusstattungsliste* Ausstattungen() const { return FAusstattungen; }
    void SetAusstattungen(const TZETAusstattungsliste* Value);

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETRaum() = default;

private:
    TZETTeamsliste* FTeams = nullptr;
    TZETAusstattungsliste* FAusstattungen = nullptr;
};

class TZETFach : public TZETPlanobjekt
{
    MARLET_DATA_CLASS(TZETFach, TZETPlanobjekt, "Subject")
public:
    TZETRaumliste* Raeume() const { return FRaeume; }
    void SetRaeume(const TZETRaumliste* Value);
    TZETTeamsliste* Teams() const { return FTeams; }
    void SetTeams(const TZETTeamsliste* Value);

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETFach() = default;

private:
    TZETRaumliste* FRaeume = nullptr;
    TZETTeamsliste* FTeams = nullptr;
};

class TZETRessourcenvorgabe : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETRessourcenvorgabe, TZETBasisObject, "SpecifiedResource")
public:

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETRessourcenvorgabe() = default;
};

class TZETAusstattung : public TZETRessourcenvorgabe
{
    MARLET_DATA_CLASS(TZETAusstattung, TZETRessourcenvorgabe, "equipment")
public:

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETAusstattung() = default;
};

class TZETRaumliste : public TZETPlanobjektliste
{
    MARLET_DATA_CLASS(TZETRaumliste, TZETPlanobjektliste, "TZETRaumliste")
public:
    TZETRaum* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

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

class TZETRessourcenvorgaben : public TZETDataList
{
    MARLET_DATA_CLASS(TZETRessourcenvorgaben, TZETDataList, "TZETRessourcenvorgaben")
public:
    TZETRessourcenvorgabe* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETRessourcenvorgaben() = default;
};

class TZETAusstattungsliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETAusstattungsliste, TZETDataList, "TZETAusstattungsliste")
public:
    TZETAusstattung* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETAusstattungsliste() = default;
};
