#pragma once
// Absences of teachers, classes and rooms over a span of time. They cause
// most substitutions: the changes made for an absence point back at it, and
// each absent teacher, class or room lists its absences.
#include "plan/uPlandaten_Basis.h"

#include <vector>

class TZETFehlzeit : public TZETBasisObject
{
    MARLET_ABSTRACT_DATA_CLASS(TZETFehlzeit, TZETBasisObject, "TZETFehlzeit")
public:
    TZETKalendereintrag* Termin() const { return FTermin; }
    void SetTermin(TZETKalendereintrag* Value) { ZETSetField(this, FTermin, Value); }
    const QString& Bemerkung() const { return FBemerkung; }
    void SetBemerkung(const QString& Value) { ZETSetField(this, FBemerkung, Value); }
    TZETDateTime Ende() const { return FEnde; }
    void SetEnde(TZETDateTime Value) { ZETSetField(this, FEnde, Value); }
    TZETDateTime Start() const { return FStart; }
    void SetStart(TZETDateTime Value) { ZETSetField(this, FStart, Value); }
    bool NotPublic() const { return FNotPublic; }
    void SetNotPublic(bool Value) { ZETSetField(this, FNotPublic, Value); }
    TZETDateTime Modified() const { return FModified; }
    void SetModified(TZETDateTime Value) { ZETSetField(this, FModified, Value); }
    // Marker of plan logic, apart from the data object's tag.
    int32_t Tag() const { return FFehlzeitTag; }
    void SetTag(int32_t Value) { FFehlzeitTag = Value; }

    void Assign(const TMarletObject* AnObject) override;
    // Stamps Modified, whatever the plan's LogModification.
    void Change() override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETFehlzeit() = default;
    // Removes the absence from the absent objects' lists and the references
    // of totals and changes to it.
    void RemoveReferencesToSelf();

private:
    TZETKalendereintrag* FTermin = nullptr;
    QString FBemerkung{};
    TZETDateTime FEnde = 0;
    TZETDateTime FStart = 0;
    bool FNotPublic = false;
    TZETDateTime FModified = 0;
    int32_t FFehlzeitTag = 0;
};

class TZETLehrerfehlzeit : public TZETFehlzeit
{
    MARLET_DATA_CLASS(TZETLehrerfehlzeit, TZETFehlzeit, "TeacherAbsenceTime")
public:
    TZETLehrerfehlgrund* Fehlgrund() const { return FFehlgrund; }
    void SetFehlgrund(TZETLehrerfehlgrund* Value) { ZETSetField(this, FFehlgrund, Value); }
    TZETLehrerfehlgrunddetail* FehlgrundDetail() const { return FFehlgrundDetail; }
    void SetFehlgrundDetail(TZETLehrerfehlgrunddetail* Value) { ZETSetField(this, FFehlgrundDetail, Value); }
    TZETKlassenfehlzeit* KlassenFehlzeit() const { return FKlassenFehlzeit; }
    void SetKlassenFehlzeit(TZETKlassenfehlzeit* Value) { ZETSetField(this, FKlassenFehlzeit, Value); }
    TZETLehrer* Lehrer() const { return FLehrer; }
    void SetLehrer(TZETLehrer* Value);
    bool Freistellung() const { return FFreistellung; }
    void SetFreistellung(bool Value) { ZETSetField(this, FFreistellung, Value); }
    bool Verrechnung() const { return FVerrechnung; }
    void SetVerrechnung(bool Value) { ZETSetField(this, FVerrechnung, Value); }
    float AnrechenStd() const { return FAnrechenStd; }
    void SetAnrechenStd(float Value) { ZETSetField(this, FAnrechenStd, Value); }

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETLehrerfehlzeit() = default;

private:
    TZETLehrerfehlgrund* FFehlgrund = nullptr;
    TZETLehrerfehlgrunddetail* FFehlgrundDetail = nullptr;
    TZETKlassenfehlzeit* FKlassenFehlzeit = nullptr;
    TZETLehrer* FLehrer = nullptr;
    bool FFreistellung = false;
    bool FVerrechnung = false;
    float FAnrechenStd = 0;
};

class TZETKlassenfehlzeit : public TZETFehlzeit
{
    MARLET_DATA_CLASS(TZETKlassenfehlzeit, TZETFehlzeit, "ClassAbsenceTime")
public:
    TZETKlassenfehlgrund* Fehlgrund() const { return FFehlgrund; }
    void SetFehlgrund(TZETKlassenfehlgrund* Value) { ZETSetField(this, FFehlgrund, Value); }
    TZETKlasse* Klasse() const { return FKlasse; }
    void SetKlasse(TZETKlasse* Value);
    TZETVeranstaltung* Kurs() const { return FKurs; }
    void SetKurs(TZETVeranstaltung* Value) { ZETSetField(this, FKurs, Value); }

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETKlassenfehlzeit() = default;

private:
    TZETKlassenfehlgrund* FFehlgrund = nullptr;
    TZETKlasse* FKlasse = nullptr;
    TZETVeranstaltung* FKurs = nullptr;
};

class TZETRaumfehlzeit : public TZETFehlzeit
{
    MARLET_DATA_CLASS(TZETRaumfehlzeit, TZETFehlzeit, "RoomUnavailableTime")
public:
    TZETRaumfehlgrund* Fehlgrund() const { return FFehlgrund; }
    void SetFehlgrund(TZETRaumfehlgrund* Value) { ZETSetField(this, FFehlgrund, Value); }
    TZETRaum* Raum() const { return FRaum; }
    void SetRaum(TZETRaum* Value);
    TZETRaum* NeuerRaum() const { return FNeuerRaum; }
    void SetNeuerRaum(TZETRaum* Value);
    bool NichtVerfuegbar() const { return FNichtVerfuegbar; }
    void SetNichtVerfuegbar(bool Value) { ZETSetField(this, FNichtVerfuegbar, Value); }

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETRaumfehlzeit() = default;

private:
    TZETRaumfehlgrund* FFehlgrund = nullptr;
    TZETRaum* FRaum = nullptr;
    TZETRaum* FNeuerRaum = nullptr;
    bool FNichtVerfuegbar = false;
};

class TZETFehlzeitenliste : public TZETMeldendeListe<TZETDataList>
{
    MARLET_DATA_CLASS(TZETFehlzeitenliste, TZETDataList, "TZETFehlzeitenliste")
public:
    TZETFehlzeit* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // The order the list keeps when sorted.
    static int32_t CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2);

    // What the absence look-ups of the entry builds keep of the list: the
    // starts and ends of its absences in list order, the running latest
    // end and whether the starts ascend, valid while the absence stand it
    // carries (GetFehlzeitenStand) is current.
    struct TZeitenIndex
    {
        std::vector<TZETDateTime> Starts;
        std::vector<TZETDateTime> Enden;
        std::vector<TZETDateTime> LaufendeEnden;
        uint64_t Stand = 0;
        bool Aufsteigend = false;
        // The last span asked about and its answer: an entry asks for each
        // of its objects over the same span several times.
        bool HatLetzte = false;
        TZETDateTime LetztesVon = 0;
        TZETDateTime LetztesBis = 0;
        int32_t LetzteAntwort = -1;
    };
    TZeitenIndex& ZeitenIndex() const { return FZeitenIndex; }

protected:
    TZETFehlzeitenliste() = default;

private:
    void Veraendert() override;

    mutable TZeitenIndex FZeitenIndex;
};

// Counts the alterations of every absence and absence list: what was worked
// out from them and kept with an older count is stale.
uint64_t GetFehlzeitenStand();
