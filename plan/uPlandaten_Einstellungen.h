#pragma once
// Plan settings, owner record, lesson layout and automatic-mode parameters.
//
// Skeleton: classes, bases, lists and the fields that other areas use;
// the stored fields, reading and writing are filled in by the settings, owner, classes and students issue.
#include "plan/uPlandaten_Basis.h"
#include "plan/uDateTime.h"

class TZETEinstellungen : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETEinstellungen, TZETBasisObject, "Settings")
public:
    TZETWeeks WochenAusgenommen() const { return FWochenAusgenommen; }
    void SetWochenAusgenommen(const TZETWeeks& Value) { ZETSetField(this, FWochenAusgenommen, Value); }
    TZETDate StundenplanZeitraumVon() const { return FStundenplanZeitraumVon; }
    void SetStundenplanZeitraumVon(TZETDate Value) { ZETSetField(this, FStundenplanZeitraumVon, Value); }
    TZETDate StundenplanZeitraumBis() const { return FStundenplanZeitraumBis; }
    void SetStundenplanZeitraumBis(TZETDate Value) { ZETSetField(this, FStundenplanZeitraumBis, Value); }
    TZETDay Wochenende() const { return FWochenende; }
    void SetWochenende(TZETDay Value) { ZETSetField(this, FWochenende, Value); }
    TZETDay Wochenstart() const { return FWochenstart; }
    void SetWochenstart(TZETDay Value) { ZETSetField(this, FWochenstart, Value); }
    TZETTermininhalte* TerminInhalte() const { return FTerminInhalte; }
    TZETZeitrahmen* Zeitrahmen() const { return FZeitrahmen; }
    // Empties the settings to a new plan's values (the plan reset).
    void Clear();

    QString GetDisplayName() const override;
    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETEinstellungen() = default;

private:
    TZETWeeks FWochenAusgenommen = TZETWeeks::FromBits(~uint64_t(1) & ((uint64_t(1) << 57) - 1));
    TZETDate FStundenplanZeitraumVon = 0;
    TZETDate FStundenplanZeitraumBis = 0;
    TZETDay FWochenende = TZETDay::zetFriday;
    TZETDay FWochenstart = TZETDay::zetMonday;
    TZETTermininhalte* FTerminInhalte = nullptr;
    TZETZeitrahmen* FZeitrahmen = nullptr;
};

class TZETBesitzer : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETBesitzer, TZETBasisObject, "Owner")
public:
    const QString& Email() const { return FEmail; }
    void SetEmail(const QString& Value) { ZETSetField(this, FEmail, Value); }
    const QString& Homepage() const { return FHomepage; }
    void SetHomepage(const QString& Value) { ZETSetField(this, FHomepage, Value); }
    const QString& Identifikation() const { return FIdentifikation; }
    void SetIdentifikation(const QString& Value) { ZETSetField(this, FIdentifikation, Value); }
    const QString& Land() const { return FLand; }
    void SetLand(const QString& Value) { ZETSetField(this, FLand, Value); }
    const QString& DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString& Value) { ZETSetField(this, FDisplayName, Value); }
    const QString& Name1() const { return FName1; }
    void SetName1(const QString& Value) { ZETSetField(this, FName1, Value); }
    const QString& Name2() const { return FName2; }
    void SetName2(const QString& Value) { ZETSetField(this, FName2, Value); }
    const QString& Name3() const { return FName3; }
    void SetName3(const QString& Value) { ZETSetField(this, FName3, Value); }
    const QString& PLZ() const { return FPLZ; }
    void SetPLZ(const QString& Value) { ZETSetField(this, FPLZ, Value); }
    const QString& Region() const { return FRegion; }
    void SetRegion(const QString& Value) { ZETSetField(this, FRegion, Value); }
    const QString& Remarks() const { return FRemarks; }
    void SetRemarks(const QString& Value) { ZETSetField(this, FRemarks, Value); }
    const QString& Dienststelle() const { return FDienststelle; }
    void SetDienststelle(const QString& Value) { ZETSetField(this, FDienststelle, Value); }
    const QString& Schultyp() const { return FSchultyp; }
    void SetSchultyp(const QString& Value) { ZETSetField(this, FSchultyp, Value); }
    const QString& Stadt() const { return FStadt; }
    void SetStadt(const QString& Value) { ZETSetField(this, FStadt, Value); }
    const QString& Strasse() const { return FStrasse; }
    void SetStrasse(const QString& Value) { ZETSetField(this, FStrasse, Value); }
    const QString& License() const { return FLicense; }
    void SetLicense(const QString& Value) { ZETSetField(this, FLicense, Value); }
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { ZETSetField(this, FName, Value); }
    const QString& Site() const { return FSite; }
    void SetSite(const QString& Value) { ZETSetField(this, FSite, Value); }
    const QString& Verantwortlich() const { return FVerantwortlich; }
    void SetVerantwortlich(const QString& Value) { ZETSetField(this, FVerantwortlich, Value); }

    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETBesitzer() = default;

private:
    QString FEmail{};
    QString FHomepage{};
    QString FIdentifikation{};
    QString FLand{};
    QString FDisplayName{};
    QString FName1{};
    QString FName2{};
    QString FName3{};
    QString FPLZ{};
    QString FRegion{};
    QString FRemarks{};
    QString FDienststelle{};
    QString FSchultyp{};
    QString FStadt{};
    QString FStrasse{};
    QString FLicense{};
    QString FName{};
    QString FSite{};
    QString FVerantwortlich{};
};

class TZETTermininhalt : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETTermininhalt, TZETBasisObject, "LessonContent")
public:
    int32_t Schriftfarbe() const { return FSchriftfarbe; }
    void SetSchriftfarbe(int32_t Value) { ZETSetField(this, FSchriftfarbe, Value); }
    uint8_t Schriftstil() const { return FSchriftstil; }
    void SetSchriftstil(uint8_t Value) { ZETSetField(this, FSchriftstil, Value); }

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETTermininhalt() = default;

private:
    int32_t FSchriftfarbe = 0;
    uint8_t FSchriftstil = 0;
};

class TZETTermininhalte : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETTermininhalte, TZETBasisObject, "LessonLayout")
public:
    TZETTermininhalt* Klasse() const { return FKlasse; }
    TZETTermininhalt* Lehrer() const { return FLehrer; }
    TZETTermininhalt* Raum() const { return FRaum; }
    TZETTermininhalt* Fach() const { return FFach; }
    TZETTermininhalt* Woche() const { return FWoche; }
    TZETTermininhalt* Veranstaltung() const { return FVeranstaltung; }
    TZETTermininhalt* Block() const { return FBlock; }
    TZETTermininhalt* Periode() const { return FPeriode; }
    TZETTermininhalt* Zeit() const { return FZeit; }
    TZETTermininhalt* Titel() const { return FTitel; }
    TZETTermininhalt* Bemerkung() const { return FBemerkung; }

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETTermininhalte() = default;

private:
    TZETTermininhalt* FKlasse = nullptr;
    TZETTermininhalt* FLehrer = nullptr;
    TZETTermininhalt* FRaum = nullptr;
    TZETTermininhalt* FFach = nullptr;
    TZETTermininhalt* FWoche = nullptr;
    TZETTermininhalt* FVeranstaltung = nullptr;
    TZETTermininhalt* FBlock = nullptr;
    TZETTermininhalt* FPeriode = nullptr;
    TZETTermininhalt* FZeit = nullptr;
    TZETTermininhalt* FTitel = nullptr;
    TZETTermininhalt* FBemerkung = nullptr;
};

class TZETAutomatikparameter : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETAutomatikparameter, TZETBasisObject, "AutomaticModeParameters")
public:
    TZETTime CountLehrerGapHoursUntil() const { return FCountLehrerGapHoursUntil; }
    void SetCountLehrerGapHoursUntil(TZETTime Value) { ZETSetField(this, FCountLehrerGapHoursUntil, Value); }
    TZETTime AMUntil() const { return FAMUntil; }
    void SetAMUntil(TZETTime Value) { ZETSetField(this, FAMUntil, Value); }
    uint8_t MaxDaysParttimeKlassen() const { return FMaxDaysParttimeKlassen; }
    void SetMaxDaysParttimeKlassen(uint8_t Value) { ZETSetField(this, FMaxDaysParttimeKlassen, Value); }
    bool WatchParttimeClasses() const { return FWatchParttimeClasses; }
    void SetWatchParttimeClasses(bool Value) { ZETSetField(this, FWatchParttimeClasses, Value); }
    uint8_t PriorityClassGaps() const { return FPriorityClassGaps; }
    void SetPriorityClassGaps(uint8_t Value) { ZETSetField(this, FPriorityClassGaps, Value); }
    uint8_t PriorityTeacherGaps() const { return FPriorityTeacherGaps; }
    void SetPriorityTeacherGaps(uint8_t Value) { ZETSetField(this, FPriorityTeacherGaps, Value); }
    uint8_t PriorityAvoidManyHourLessonsPM() const { return FPriorityAvoidManyHourLessonsPM; }
    void SetPriorityAvoidManyHourLessonsPM(uint8_t Value) { ZETSetField(this, FPriorityAvoidManyHourLessonsPM, Value); }
    uint8_t PriorityAvoidManyLessonsAtDay() const { return FPriorityAvoidManyLessonsAtDay; }
    void SetPriorityAvoidManyLessonsAtDay(uint8_t Value) { ZETSetField(this, FPriorityAvoidManyLessonsAtDay, Value); }
    uint8_t PriorityManyHourLessonsNotNextDay() const { return FPriorityManyHourLessonsNotNextDay; }
    void SetPriorityManyHourLessonsNotNextDay(uint8_t Value) { ZETSetField(this, FPriorityManyHourLessonsNotNextDay, Value); }
    uint8_t PriorityAvoidLessonsAtSameHour() const { return FPriorityAvoidLessonsAtSameHour; }
    void SetPriorityAvoidLessonsAtSameHour(uint8_t Value) { ZETSetField(this, FPriorityAvoidLessonsAtSameHour, Value); }
    uint8_t PriorityOneHourLessonsNotSaturday() const { return FPriorityOneHourLessonsNotSaturday; }
    void SetPriorityOneHourLessonsNotSaturday(uint8_t Value) { ZETSetField(this, FPriorityOneHourLessonsNotSaturday, Value); }
    uint8_t PriorityTwoHourLessonsNotSaturday() const { return FPriorityTwoHourLessonsNotSaturday; }
    void SetPriorityTwoHourLessonsNotSaturday(uint8_t Value) { ZETSetField(this, FPriorityTwoHourLessonsNotSaturday, Value); }
    uint8_t PriorityNot23HoursSaturdayMonday() const { return FPriorityNot23HoursSaturdayMonday; }
    void SetPriorityNot23HoursSaturdayMonday(uint8_t Value) { ZETSetField(this, FPriorityNot23HoursSaturdayMonday, Value); }
    uint8_t PriorityOneHourLessonNotAt6Pos() const { return FPriorityOneHourLessonNotAt6Pos; }
    void SetPriorityOneHourLessonNotAt6Pos(uint8_t Value) { ZETSetField(this, FPriorityOneHourLessonNotAt6Pos, Value); }
    bool KeepTwoHourLessons() const { return FKeepTwoHourLessons; }
    void SetKeepTwoHourLessons(bool Value) { ZETSetField(this, FKeepTwoHourLessons, Value); }

    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETAutomatikparameter() = default;

private:
    TZETTime FCountLehrerGapHoursUntil = 13.0 / 24.0;
    TZETTime FAMUntil = 13.0 / 24.0;
    uint8_t FMaxDaysParttimeKlassen = 0;
    bool FWatchParttimeClasses = false;
    uint8_t FPriorityClassGaps = 8;
    uint8_t FPriorityTeacherGaps = 0;
    uint8_t FPriorityAvoidManyHourLessonsPM = 0;
    uint8_t FPriorityAvoidManyLessonsAtDay = 0;
    uint8_t FPriorityManyHourLessonsNotNextDay = 0;
    uint8_t FPriorityAvoidLessonsAtSameHour = 0;
    uint8_t FPriorityOneHourLessonsNotSaturday = 0;
    uint8_t FPriorityTwoHourLessonsNotSaturday = 0;
    uint8_t FPriorityNot23HoursSaturdayMonday = 0;
    uint8_t FPriorityOneHourLessonNotAt6Pos = 0;
    bool FKeepTwoHourLessons = false;
};
