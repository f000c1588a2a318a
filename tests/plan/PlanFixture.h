#pragma once
// The plan fixture of the plan-logic, view and print tests: a small school
// built in code, in a few lines, so that each test states the few objects
// it needs.
//
//     plantests::TPlanBuilder b;                       // an empty plan
//     b.Zeitraum(Datum(2025, 9, 1), Datum(2026, 7, 31)) // timetable period
//      .Planwoche(TZETDay::zetMonday, TZETDay::zetFriday)
//      .Raster(1, {{"1", Uhr(8, 0), Uhr(8, 45)}, {"2", Uhr(8, 50), Uhr(9, 35)}});
//     TZETKlasse* k = b.Klasse("5a");
//     TZETLehrer* t = b.Lehrer("MUE", "Müller", "Anna");
//     TZETVeranstaltung* v = b.Veranstaltung(b.Fach("M"), {k}, {t}, {b.Raum("R101")});
//     TZETTermin* mo = b.Termin(v, TZETDay::zetMonday, Uhr(8, 0), Uhr(8, 45));
//     b.Vertretung(mo, Datum(2025, 9, 8), {t}, {b.Lehrer("SCH")});
//
// TPlanBuilder::Schule() builds the standard school of TStandardSchule in
// one call: a plan with every kind of object, for tests that read more than
// they build:
//
//     struct uMeineUnit : plantests::TPlanFixture
//     {
//         const plantests::TStandardSchule& S = B.Schule();
//     };
//     TEST_F(uMeineUnit, ...) { ... S.MathAMo ... S.Vertretung ... } TPlanFixture is the gtest fixture around a builder; it keeps
// the German locale and fixes "now" through the program's one clock
// (platform::Clock) while a test runs.
//
// New kinds of objects: add one builder method that creates, fills and adds
// the object in the order the plan model wants (sorted lists last), and, when
// the standard school should have one, a member of TStandardSchule.
#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/MarletDateTime.h"
#include "plan/uPlandaten.h"

namespace plantests {

// Day numbers of a date, a clock time and both.
double Datum(int AYear, int AMonth, int ADay);
double Uhr(int AHour, int AMinute);
double DatumUhr(int AYear, int AMonth, int ADay, int AHour, int AMinute);

// A week set of the given plan weeks.
TZETWeeks Wochen(std::initializer_list<int> AWochen);

// One row of a time frame.
struct TRasterZeile
{
    QString Bezeichnung;
    double Start;
    double Ende;
};

class TPlanBuilder;

// What TPlanBuilder::Schule() builds; every pointer belongs to the plan.
//
// Timetable period Monday 1 September 2025 (ISO week 36) to Friday 31 July
// 2026, validity the same; Monday to Friday; the plan's time frame has the
// rows 1 08:00-08:45, 2 08:50-09:35, 3 09:55-10:40, 4 10:45-11:30,
// 5 11:50-12:35, 6 12:40-13:25, 45 minutes and 1 unit per lesson.
// Classes 5a, 5b; teachers MUE (Müller, Anna), SCH (Schmidt, Bernd),
// KRA (Krause, Clara); rooms R101, R102, TH (Turnhalle); subjects M
// (Mathematik), D (Deutsch), SP (Sport).
// Lessons and their weekly appointments:
//   MathA: 5a, M, MUE, R101 - Monday 1st (08:00-08:45), Wednesday 2nd-3rd (08:50-10:40)
//   DeutschA: 5a, D, SCH, R101 - Tuesday 1st
//   SportAB: 5a and 5b, SP, KRA, TH - Thursday 5th-6th (11:50-13:25)
//   MathB: 5b, M, MUE, R102 - Friday 1st
// Changes, all in week 2 (8 to 12 September 2025):
//   Vertretung: MathA Monday 8 Sept 1st, MUE missing, SCH stands in
//   Raumaenderung: DeutschA Tuesday 9 Sept 1st, R101 to R102
//   Entfall: MathB Friday 12 Sept 1st, cancelled (a substitution without stand-in)
//   Zusatzunterricht: 5b Wednesday 10 Sept 4th (10:45-11:30), D with SCH in R102
//   Mitteilung: 5a Thursday 11 Sept, all day
//   Zuweisung: KRA Wednesday 10 Sept 5th
//   AufsichtsVertretung: the Monday break supervision on 8 Sept, KRA for SCH
// Absence: MUE Monday 8 Sept 2025 07:00-17:00.
// Supervision: area HOF (Schulhof), SCH, Monday 09:35-09:55.
// Calendar: Herbstferien 13 to 24 October 2025 (all day, lesson-free,
// public), Weihnachtsferien 22 December 2025 to 2 January 2026 (same),
// Konferenz Wednesday 17 September 2025 14:00-16:00 (not lesson-free).
struct TStandardSchule
{
    TZETKlasse* K5a = nullptr;
    TZETKlasse* K5b = nullptr;
    TZETLehrer* MUE = nullptr;
    TZETLehrer* SCH = nullptr;
    TZETLehrer* KRA = nullptr;
    TZETRaum* R101 = nullptr;
    TZETRaum* R102 = nullptr;
    TZETRaum* TH = nullptr;
    TZETFach* M = nullptr;
    TZETFach* D = nullptr;
    TZETFach* SP = nullptr;
    TZETVeranstaltung* MathA = nullptr;
    TZETVeranstaltung* DeutschA = nullptr;
    TZETVeranstaltung* SportAB = nullptr;
    TZETVeranstaltung* MathB = nullptr;
    TZETTermin* MathAMo = nullptr;
    TZETTermin* MathAMi = nullptr;
    TZETTermin* DeutschADi = nullptr;
    TZETTermin* SportABDo = nullptr;
    TZETTermin* MathBFr = nullptr;
    TZETVertretung* Vertretung = nullptr;
    TZETRaumaenderung* Raumaenderung = nullptr;
    TZETVertretung* Entfall = nullptr;
    TZETZusatzunterricht* Zusatzunterricht = nullptr;
    TZETMitteilung* Mitteilung = nullptr;
    TZETZuweisung* Zuweisung = nullptr;
    TZETAufsichtsVertretung* AufsichtsVertretung = nullptr;
    TZETLehrerfehlzeit* FehlzeitMUE = nullptr;
    TZETAufsichtsbereich* Hof = nullptr;
    TZETAufsicht* AufsichtMo = nullptr;
    TZETKalendereintrag* Herbstferien = nullptr;
    TZETKalendereintrag* Weihnachtsferien = nullptr;
    TZETKalendereintrag* Konferenz = nullptr;
};

// Builds a plan in memory. The builder owns the plan unless a test takes it
// (Take); without a plan of its own it builds into the one given.
class TPlanBuilder
{
public:
    TPlanBuilder();
    explicit TPlanBuilder(TZETPlan* APlan);
    ~TPlanBuilder();
    TPlanBuilder(const TPlanBuilder&) = delete;
    TPlanBuilder& operator=(const TPlanBuilder&) = delete;

    TZETPlan* Plan() const { return FPlan; }
    TZETEinstellungen* Einstellungen() const { return FPlan->Einstellungen(); }
    // The plan's default time frame (owned by the settings).
    TZETZeitrahmen* Zeitrahmen() const { return FPlan->Einstellungen()->Zeitrahmen(); }
    TMarletDataPtr<TZETPlan> Take();

    // Settings. Zeitraum sets the timetable period and, unless the validity
    // is given too, the validity to the same dates.
    TPlanBuilder& Zeitraum(double AVon, double ABis);
    TPlanBuilder& Gueltigkeit(double AVon, double ABis);
    TPlanBuilder& Planwoche(TZETDay AStart, TZETDay AnEnde);
    TPlanBuilder& Lernwochen(TZETWeeks AWochen);
    // The rows of the plan's time frame with units per lesson; minutes per
    // lesson and lessons per day are set from the rows (45 and the row count).
    TPlanBuilder& Raster(int32_t AEinheitenProStd, std::initializer_list<TRasterZeile> AZeilen);
    // Fills the rows of any time frame in the same way.
    static void FuelleZeitrahmen(TZETZeitrahmen* AZeitrahmen, int32_t AEinheitenProStd,
                                 std::initializer_list<TRasterZeile> AZeilen);
    // A further time frame in the plan's list.
    TZETZeitrahmen* NeuerZeitrahmen(const QString& AKuerzel, int32_t AEinheitenProStd,
                                    std::initializer_list<TRasterZeile> AZeilen);

    // Master data.
    TZETKlasse* Klasse(const QString& AKuerzel, const QString& ABezeichnung = QString());
    TZETLehrer* Lehrer(const QString& AKuerzel, const QString& ANachname = QString(),
                       const QString& AVorname = QString());
    TZETRaum* Raum(const QString& AKuerzel, const QString& ABezeichnung = QString());
    TZETFach* Fach(const QString& AKuerzel, const QString& ABezeichnung = QString());
    TZETSchueler* Schueler(TZETKlasse* AKlasse, const QString& ANachname, const QString& AVorname);
    TZETPeriode* Periode(const QString& AKuerzel, TZETWeeks AWochen);
    TZETZeitraum* Zeitfenster(const QString& AKuerzel, double AStart, double AnEnde);

    // A weekly lesson with its subject, classes, teachers and rooms.
    TZETVeranstaltung* Veranstaltung(TZETFach* AFach, std::initializer_list<TZETKlasse*> AKlassen,
                                     std::initializer_list<TZETLehrer*> ALehrer,
                                     std::initializer_list<TZETRaum*> ARaeume = {});
    // An appointment of the lesson on a weekday (clock times only); the
    // rooms are the lesson's unless given.
    TZETTermin* Termin(TZETVeranstaltung* AVeranstaltung, TZETDay ATag, double AStart, double AnEnde);
    TZETTermin* Termin(TZETVeranstaltung* AVeranstaltung, TZETDay ATag, double AStart, double AnEnde,
                       std::initializer_list<TZETRaum*> ARaeume);

    // Changes, each on a date at the clock times of its appointment (or the
    // given span), added to the plan's sorted lists.
    TZETVertretung* Vertretung(TZETTermin* ATermin, double ADatum, std::initializer_list<TZETLehrer*> AFehlend,
                               std::initializer_list<TZETLehrer*> ANeu);
    TZETVertretung* Entfall(TZETTermin* ATermin, double ADatum);
    TZETRaumaenderung* Raumaenderung(TZETTermin* ATermin, double ADatum, TZETRaum* ANeu);
    TZETZusatzunterricht* Zusatzunterricht(double AStart, double AnEnde, TZETFach* AFach,
                                           std::initializer_list<TZETKlasse*> AKlassen,
                                           std::initializer_list<TZETLehrer*> ALehrer,
                                           std::initializer_list<TZETRaum*> ARaeume = {});
    TZETMitteilung* Mitteilung(double AStart, double AnEnde, const QString& AText,
                               std::initializer_list<TZETPlanobjekt*> AEmpfaenger);
    TZETZuweisung* Zuweisung(double AStart, double AnEnde, std::initializer_list<TZETPlanobjekt*> AObjekte);
    TZETAufsichtsVertretung* AufsichtsVertretung(TZETAufsicht* AnAufsicht, double ADatum, TZETLehrer* ANeu);

    // Absences of a teacher, a class and a room.
    TZETLehrerfehlzeit* Lehrerfehlzeit(TZETLehrer* ALehrer, double AStart, double AnEnde);
    TZETKlassenfehlzeit* Klassenfehlzeit(TZETKlasse* AKlasse, double AStart, double AnEnde);
    TZETRaumfehlzeit* Raumfehlzeit(TZETRaum* ARaum, double AStart, double AnEnde);

    // Supervisions: an area and a weekly supervision in it.
    TZETAufsichtsbereich* Aufsichtsbereich(const QString& AKuerzel, const QString& ABezeichnung = QString());
    TZETAufsicht* Aufsicht(TZETAufsichtsbereich* ABereich, TZETLehrer* ALehrer, TZETDay ATag, double AStart,
                           double AnEnde);

    // An entry of the plan's calendar; all-day entries end at 0:00 of the
    // day after their last day.
    TZETKalendereintrag* Kalendereintrag(const QString& AnAnzeige, double AStart, double AnEnde, bool AGanztaegig,
                                         bool AUnterrichtsfrei,
                                         TZETVisibility AVisibility = TZETVisibility::zetPublic);
    // A lesson-free public holiday from the first to the last day, both included.
    TZETKalendereintrag* Ferien(const QString& AnAnzeige, double AVon, double ABis);

    // The standard school (see TStandardSchule), built into this plan.
    const TStandardSchule& Schule();

private:
    template <class T, class L>
    T* Neu(L* AList);
    template <class T>
    T* AenderungAm(TZETAbstrakterTermin* ATermin, double ADatum);

    TMarletDataPtr<TZETPlan> FOwned;
    TZETPlan* FPlan = nullptr;
    bool FGueltigkeitGesetzt = false;
    std::unique_ptr<TStandardSchule> FSchule;
};

// German texts whatever the machine's locale, for the scope.
class TDeutscheSprache
{
public:
    TDeutscheSprache();
    ~TDeutscheSprache();
    TDeutscheSprache(const TDeutscheSprache&) = delete;
    TDeutscheSprache& operator=(const TDeutscheSprache&) = delete;

private:
    QLocale FPrevious;
};

// The gtest fixture: a builder on a new plan, German texts, and "now" fixed
// at Wednesday 10 September 2025 10:00 (week 2 of the standard school) until
// a test sets another time with Jetzt.
struct TPlanFixture : ::testing::Test
{
    TDeutscheSprache Sprache;
    platform::ScopedClock Uhrzeit{DatumUhr(2025, 9, 10, 10, 0)};
    TPlanBuilder B;

    TZETPlan* Plan() const { return B.Plan(); }
    static void Jetzt(double ADatumUhr) { platform::Clock::SetFixedLocal(ADatumUhr); }
};

} // namespace plantests
