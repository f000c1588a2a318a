#pragma once
// Teachers, their subjects and changes of their target hours.
//
// Skeleton: classes, bases, lists and the fields that other areas use;
// the stored fields, reading and writing are filled in by the master-data issue.
#include "plan/uPlandaten_Basis.h"

class TZETLehrer : public TZETPlanobjekt
{
    MARLET_DATA_CLASS(TZETLehrer, TZETPlanobjekt, "Teacher")
public:
    TZETTeamsliste* Teams() const { return FTeams; }
    void SetTeams(const TZETTeamsliste* Value);
    TZETAufsichtsliste* Aufsichten() const { return FAufsichten; }
    void SetAufsichten(const TZETAufsichtsliste* Value);
    TZETLehrerfachliste* Faecher() const { return FFaecher; }
    void SetFaecher(const TZETLehrerfachliste* Value);
    TZETLehrerSollAenderungsListe* LehrerSoll() const { return FLehrerSoll; }
    void SetLehrerSoll(const TZETLehrerSollAenderungsListe* Value);
    const QString& Mittelname() const { return FMittelname; }
    void SetMittelname(const QString& Value) { ZETSetField(this, FMittelname, Value); }
    const QString& Nachname() const { return FNachname; }
    void SetNachname(const QString& Value) { ZETSetField(this, FNachname, Value); }
    const QString& Vorname() const { return FVorname; }
    void SetVorname(const QString& Value) { ZETSetField(this, FVorname, Value); }
    const QString& Titel() const { return FTitel; }
    void SetTitel(const QString& Value) { ZETSetField(this, FTitel, Value); }
    uint8_t Geschlecht() const { return FGeschlecht; }
    void SetGeschlecht(uint8_t Value) { ZETSetField(this, FGeschlecht, Value); }
    const QString& Personalnummer() const { return FPersonalnummer; }
    void SetPersonalnummer(const QString& Value) { ZETSetField(this, FPersonalnummer, Value); }

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETLehrer() = default;

private:
    TZETTeamsliste* FTeams = nullptr;
    TZETAufsichtsliste* FAufsichten = nullptr;
    TZETLehrerfachliste* FFaecher = nullptr;
    TZETLehrerSollAenderungsListe* FLehrerSoll = nullptr;
    QString FMittelname{};
    QString FNachname{};
    QString FVorname{};
    QString FTitel{};
    uint8_t FGeschlecht = 0;
    QString FPersonalnummer{};
};

class TZETLehrerfach : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETLehrerfach, TZETBasisObject, "TeacherSubject")
public:
    TZETFach* Fach() const { return FFach; }
    void SetFach(TZETFach* Value) { ZETSetField(this, FFach, Value); }

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETLehrerfach() = default;

private:
    TZETFach* FFach = nullptr;
};

class TZETLehrerSollAenderung : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETLehrerSollAenderung, TZETBasisObject, "TeacherSetChange")
public:

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETLehrerSollAenderung() = default;
};

class TZETLehrerliste : public TZETPlanobjektliste
{
    MARLET_DATA_CLASS(TZETLehrerliste, TZETPlanobjektliste, "TZETLehrerliste")
public:
    TZETLehrer* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETLehrerliste() = default;
};

class TZETLehrerfachliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETLehrerfachliste, TZETDataList, "TZETLehrerfachliste")
public:
    TZETLehrerfach* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETLehrerfachliste() = default;
};

class TZETLehrerSollAenderungsListe : public TZETDataList
{
    MARLET_DATA_CLASS(TZETLehrerSollAenderungsListe, TZETDataList, "TZETLehrerSollAenderungsListe")
public:
    TZETLehrerSollAenderung* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETLehrerSollAenderungsListe() = default;
};
