#pragma once
// Classes, students and course choices.
//
// Skeleton: classes, bases, lists and the fields that other areas use;
// the stored fields, reading and writing are filled in by the settings, owner, classes and students issue.
#include "plan/uPlandaten_Basis.h"

class TZETKlasse : public TZETPlanobjekt
{
    MARLET_DATA_CLASS(TZETKlasse, TZETPlanobjekt, "Class")
public:
    TZETTeam* Team() const { return FTeam; }
    void SetTeam(TZETTeam* Value) { ZETSetField(this, FTeam, Value); }
    int8_t Stufe() const { return FStufe; }
    void SetStufe(int8_t Value) { ZETSetField(this, FStufe, Value); }
    TZETBlockInfoListe* BlockInfos() const { return FBlockInfos; }
    void SetBlockInfos(const TZETBlockInfoListe* Value);
    TZETSchuelerliste* Schueler() const { return FSchueler; }
    void SetSchueler(const TZETSchuelerliste* Value);

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETKlasse() = default;

private:
    TZETTeam* FTeam = nullptr;
    int8_t FStufe = -1;
    TZETBlockInfoListe* FBlockInfos = nullptr;
    TZETSchuelerliste* FSchueler = nullptr;
};

class TZETSchueler : public TZETPlanobjekt
{
    MARLET_DATA_CLASS(TZETSchueler, TZETPlanobjekt, "Student")
public:
    TZETKlasse* Klasse() const { return FKlasse; }
    void SetKlasse(TZETKlasse* Value) { ZETSetField(this, FKlasse, Value); }
    TZETKurswahlliste* Kurswahlen() const { return FKurswahlen; }
    void SetKurswahlen(const TZETKurswahlliste* Value);
    const QString& Mittelname() const { return FMittelname; }
    void SetMittelname(const QString& Value) { ZETSetField(this, FMittelname, Value); }
    const QString& Nachname() const { return FNachname; }
    void SetNachname(const QString& Value) { ZETSetField(this, FNachname, Value); }
    const QString& Vorname() const { return FVorname; }
    void SetVorname(const QString& Value) { ZETSetField(this, FVorname, Value); }
    TZETLehrer* Tutor() const { return FTutor; }
    void SetTutor(TZETLehrer* Value) { ZETSetField(this, FTutor, Value); }

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETSchueler() = default;

private:
    TZETKlasse* FKlasse = nullptr;
    TZETKurswahlliste* FKurswahlen = nullptr;
    QString FMittelname{};
    QString FNachname{};
    QString FVorname{};
    TZETLehrer* FTutor = nullptr;
};

class TZETKurswahl : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETKurswahl, TZETBasisObject, "CourseSelection")
public:
    TZETVeranstaltung* Kurs() const { return FKurs; }
    void SetKurs(TZETVeranstaltung* Value) { ZETSetField(this, FKurs, Value); }

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETKurswahl() = default;

private:
    TZETVeranstaltung* FKurs = nullptr;
};

class TZETKlassenliste : public TZETPlanobjektliste
{
    MARLET_DATA_CLASS(TZETKlassenliste, TZETPlanobjektliste, "TZETKlassenliste")
public:
    TZETKlasse* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETKlassenliste() = default;
};

class TZETSchuelerliste : public TZETPlanobjektliste
{
    MARLET_DATA_CLASS(TZETSchuelerliste, TZETPlanobjektliste, "TZETSchuelerliste")
public:
    TZETSchueler* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETSchuelerliste() = default;
};

class TZETKurswahlliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETKurswahlliste, TZETDataList, "TZETKurswahlliste")
public:
    TZETKurswahl* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETKurswahlliste() = default;
};
