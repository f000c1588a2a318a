#pragma once
// Hour statistics of one plan object: target hours (curriculum of a class,
// target entries of a teacher), actual, planned and scheduled hours, the
// hours a class's teachers give it, factor texts, subject-key sums and day
// sums of substitutions and cancellations. Hours are lessons of the plan's
// MinProDefaultStd minutes, weighted by week, class, teacher and value
// factors.
//
// One instance serves the whole run (ZETStatistik()); each calculation sets
// the input fields it needs and overwrites the result fields. The set-ups
// for a teacher's year or week and the sum records of a statistics display
// are the operations of the second block below.
#include <QList>
#include <QString>

#include <cstdint>

#include "plan/uDateTime.h"

class TZETFach;
class TZETKlasse;
class TZETLehrer;
class TZETLehrerSollAenderungsSchluessel;
class TZETPlan;
class TZETPlaneintrag;
class TZETPlanEintragListe;
class TZETPlanobjekt;
class TZETTermin;
class TZETVeranstaltung;
class TZETTeacherStatisticList;
struct TZETDaySums;
enum class TZETStatistikArt : uint8_t;

// Which values a factor-based calculation computes.
enum class TZETStatistikFilter : uint8_t {
    fiAlle = 0,
    fiKlassenSoll,
    fiSollDifferenz,
    fiFachIst,
    fiKlassenGeplant,
    fiKlassenVerplant,
    fiLehrerVerplant,
    fiLehrerIst,
    fiLehrerSoll,
    fiKlassenIst,
};

// Patterns of the day sums ("*" any run, "?" one character).
struct TZETStatisticFilter
{
    QString Klasse;
    QString Lehrer;
    QString Fach;
    QString FachSchluessel;
    QString Lehrerart;
    QString Entfallgrund;
    QString Fehlgrund;
    QString Team;
    TZETPlanobjekt* Data = nullptr;
};

// The sums a statistics display shows, with heading and two detail lines.
struct TZETPlanSummen
{
    QString Caption;
    QString Details1;
    QString Details2;
    float KlassenSoll = 0;
    float Angleichung = 0;
    float KlassenIst = 0;
    float LehrerSoll = 0;
    float KlassenGeplant = 0;
    float KlassenVerplant = 0;
    float LehrerVerplant = 0;
    float LehrerIst = 0;
    float FachIst = 0;
    float SchuelerDifferenz = 0;
    float LehrerDifferenz = 0;
    float JahresSoll = 0;
    float JahresIst = 0;
    float JahresAngleichung = 0;
};

// Week factor of a week set: 1 ("Alle Wochen") for all lesson weeks, else
// the share of the statistics week count. A week count of 0 (or below)
// gives 0 and an empty text, so that no hours turn negative.
float GetWochenfaktor(const TZETPlan* Plan, TZETWeeks Wochen, QString& Text);
float GetVeranstaltungsfaktorMitText(const TZETVeranstaltung* V, TZETStatistikArt Berechnungsart, QString& Text);
float GetVeranstaltungsfaktor(const TZETVeranstaltung* V, TZETStatistikArt Berechnungsart);
float GetTerminKlassenfaktor(const TZETTermin* T, TZETStatistikArt Berechnungsart, QString& Text);
float GetTerminLehrerfaktor(const TZETTermin* T, TZETStatistikArt Berechnungsart);
float GetTerminWertfaktor(const TZETTermin* T);

class TZETStatistik
{
public:
    TZETStatistik();
    ~TZETStatistik();
    TZETStatistik(const TZETStatistik&) = delete;
    TZETStatistik& operator=(const TZETStatistik&) = delete;

    // Inputs; ItemList exists only inside Calculate and CalculateDaySums.
    TZETPlanEintragListe* ItemList = nullptr;
    TZETPlanobjekt* Planobjekt = nullptr;
    TZETPlanobjekt* Filterobjekt = nullptr;
    TZETStatistikFilter Filter = TZETStatistikFilter::fiAlle;
    int32_t WeekIndex = 0;
    TZETDateTime Start = 0;
    TZETDateTime Finish = 0;
    TZETStatistikArt Berechnungsart{};
    bool DieseWoche = false;
    bool MitWertFaktoren = false;
    bool MitAenderungen = false;
    bool Planungssummen = false;
    // Results, zeroed by Clear.
    float Soll = 0;
    float SollDifferenz = 0;
    float FachIst = 0;
    float KlassenGeplant = 0;
    float KlassenVerplant = 0;
    float LehrerVerplant = 0;
    float LehrerIst = 0;
    float LehrerSoll = 0;
    float KlassenIst = 0;
    // Day counts of the timetable period and its calendar weeks.
    int32_t DaysCount = 0;
    int32_t RealDaysCount = 0;
    float RealWochen = 0;
    float RealWochenfaktor = 0;
    // When set, only lessons whose subject has this time-account key count.
    TZETLehrerSollAenderungsSchluessel* Zeitkonto = nullptr;

    // Weighted hours of one appointment, or of a lesson's appointments that
    // concern the object (the first class without object). Sets
    // Berechnungsart to ABerechnungsart.
    float FaktorIst(const TZETPlanobjekt* APlanobjekt, const TZETTermin* T, TZETStatistikArt ABerechnungsart,
                    bool MitFaktor, bool MitWertfaktor);
    float FaktorIst(const TZETPlanobjekt* APlanobjekt, const TZETVeranstaltung* V, TZETStatistikArt ABerechnungsart,
                    bool MitFaktor, bool MitWertfaktor);
    QString FaktorSmartIst(const TZETPlanobjekt* APlanobjekt, const TZETVeranstaltung* V,
                           TZETStatistikArt ABerechnungsart, bool MitFaktor, bool MitWertfaktor);

    // Hours of the entries in ItemList (sorted by end). With Project
    // overlapping neighbours count once; with DaySums each counted entry
    // goes into Sum (and TeacherStat) as well.
    float Summe(const TZETPlanobjekt* APlanobjekt, const TZETPlanobjekt* AViewObjekt, bool Project, bool DaySums,
                const TZETStatisticFilter& AFilter, TZETTeacherStatisticList* TeacherStat, TZETDaySums* Sum);
    float PlanobjektSumme(const TZETPlanobjekt* APlanobjekt, const TZETPlanobjekt* AViewObjekt, bool Project);
    // Curriculum sums of a class by patterns, or by exact codes.
    void FachSchluesselSumme(const TZETKlasse* AKlasse, const QString& AFachFilter,
                             const QString& AFachSchluesselFilter, const QString& AUnterrichtsartSchluesselFilter,
                             float& ASoll, float& AAngleichung, float& AIst, QString& ASollBemerkung);
    void FachSchluesselSumme2(const TZETKlasse* AKlasse, const QString& AFach, const QString& AFachSchluessel,
                              const QString& AUnterrichtsartSchluessel, float& ASoll, float& AAngleichung,
                              float& AIst, QString& ASollBemerkung);
    // Day sums of a teacher or class on the date's day.
    float CalculateDaySums(TZETDateTime ADate, const TZETPlanobjekt* S, const TZETStatisticFilter& AFilter,
                           TZETTeacherStatisticList* TeacherStat, TZETDaySums* Sums);
    void InitJahresZeitraum(const TZETPlan* Plan);
    float CalculateRealWochen(const TZETPlan* Plan);
    void Calculate();
    void Clear();
    float CalculateLehrerPflicht(const TZETLehrer* ALehrer) const;
    float CalculateLehrerSoll(const TZETLehrer* ALehrer) const;

    // --- Teacher hours and sum records ---------------------------------------
    float GetLehrerIst(TZETLehrer* ALehrer, bool AJahressumme);
    float CalculateLehrerIst(TZETLehrer* ALehrer, bool AJahressumme, bool AMitWertfaktoren);
    float CalculateLehrerGeplant(TZETLehrer* ALehrer, bool AJahressumme, bool AMitWertfaktoren);
    void UpdateSollIst(TZETLehrer* ALehrer);
    void UpdateLehrerSollIst(const TZETPlan* Plan);
    void UpdateLehrerSollIst(const TZETTermin* ATermin);
    void GetTagesSummen(TZETPlanobjekt* APlanobjekt, TZETDateTime AStart, TZETDateTime AFinish,
                        TZETStatistikArt AStatistikArt, bool AMitAenderungen, TZETPlanSummen& Summen,
                        TZETPlanSummen& WertSummen);
    void GetWochenSummen(TZETPlanobjekt* APlanobjekt, int32_t AWeekIndex, TZETStatistikArt AStatistikArt,
                         TZETStatistikFilter AFilter, TZETPlanSummen& Summen, TZETPlanSummen& WertSummen);
    float GetVerplanungsWochenIst(TZETPlanobjekt* APlanobjekt, int32_t AWeekIndex, bool AMitWertfaktoren);
    void GetSummen(TZETPlanobjekt* APlanobjekt, int32_t AWeekIndex, TZETPlanSummen& Summen,
                   TZETPlanSummen& JahresSummen, TZETPlanSummen& WertSummen, TZETPlanSummen& WertJahresSummen);

private:
    const TZETPlan* PlanVonObjekt() const;
    bool ZaehltVeranstaltung(const TZETVeranstaltung* V) const;
    bool PasstZeitkonto(const TZETVeranstaltung* V) const;
    float GetFaktorSumme(const TZETPlanobjekt* P, const TZETPlanobjekt* AFilterobjekt, bool NurVerplante,
                         bool Bloecke);
    float GetBlockIst(const TZETPlanobjekt* P, const QString& BlockID);
    float GetKlassenLehrerFaktorSumme(const TZETKlasse* Klasse, const TZETLehrer* Lehrer, bool Bloecke);
    float GetKlassenLehrerFaktorIst(const TZETKlasse* Klasse);
    // The teachers of all counted appointments of the object's lessons, each
    // once, in the order first met.
    QList<TZETLehrer*> SammleLehrer(const TZETPlanobjekt* P) const;
    float GetFachFaktorIst(const TZETPlanobjekt* P);
    void BerechneStundentafelSoll(const TZETKlasse* P, const TZETVeranstaltung* V, float& AIst, float& AAngleichung,
                                  float& ASoll);
    bool AddTagesstatistik(const TZETPlanobjekt* O, TZETPlaneintrag* E, const TZETStatisticFilter& AFilter,
                           TZETTeacherStatisticList* TeacherStat, TZETDaySums* Sum, float H);
    void ErzeugeWochenPlaneintraege(const TZETPlanobjekt* P, TZETDateTime Von, TZETDateTime Bis);
    void ClearSummen(TZETPlanSummen& S) const;
    void FillSummen(TZETPlanSummen& S, float P1, float P2, float P3) const;
};

// The statistics of the run: created at start-up, freed at the end (and
// made on first use where no start-up ran).
TZETStatistik* ZETStatistik();
void InitializeStatistik();
void FinalizeStatistik();
