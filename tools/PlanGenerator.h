#pragma once
// The generator of example and benchmark plans. It builds a believable
// school with the plan-model classes (code tables, master data, lessons with
// their appointments, a school year of changes, absences and calendar
// entries) from a seed alone: the same seed and factor give the same plan,
// byte for byte, on every machine and in every run. Every random choice
// comes from our own generator and integer routines, every GUID from the
// seed, and every time stamp from a fixed clock.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

#include "foundation/MarletDataObjects.h"

class TZETPlan;

namespace platform {

enum class TPlanKind {
    Gesamtschule,   // a small comprehensive school, grades 5 to 10
    Oberstufe,      // an upper secondary school with courses and course choices
    Gymnasium,      // a Gymnasium, grades 5 to 12
    Berufsschule,   // a vocational school with block teaching
    GymnasiumBozen, // a Gymnasium in a bilingual region
    Large           // the benchmark plan
};

struct TPlanGeneratorOptions
{
    TPlanKind Kind = TPlanKind::Large;
    uint64_t Seed = 1;
    // Scales the number of every kind of object (classes, teachers, lessons,
    // changes ...); 1 gives the kind's normal size.
    double Factor = 1.0;
};

// What a generated plan holds, for checks and reports.
struct TPlanGeneratorCounts
{
    int Klassen = 0;
    int Lehrer = 0;
    int Raeume = 0;
    int Faecher = 0;
    int Schueler = 0;
    int Veranstaltungen = 0;
    int Termine = 0;
    int Aenderungen = 0;
    int Fehlzeiten = 0;
    int Kalendereintraege = 0;
    int Schluessel = 0;
};

// Fills APlan, which must be empty, under a fixed clock. Change recording is
// locked while it runs, so the plan's change log stays as it was.
TPlanGeneratorCounts GeneratePlan(TZETPlan* APlan, const TPlanGeneratorOptions& AnOptions);

// A new plan built by GeneratePlan.
TMarletDataPtr<TZETPlan> BuildPlan(const TPlanGeneratorOptions& AnOptions,
                                   TPlanGeneratorCounts* ACounts = nullptr);

// The plan's XML document, saved under the fixed clock.
QByteArray GeneratePlanXml(const TPlanGeneratorOptions& AnOptions);

// The example plans the program ships with.
struct TExamplePlan
{
    const char* FileName;
    TPlanKind Kind;
    uint64_t Seed;
};
const std::vector<TExamplePlan>& ExamplePlans();

// Writes every example plan into AFolder (created when missing); raises
// EMarletException with a German text when a file cannot be written.
void WriteExamplePlans(const QString& AFolder);

// The fixed instant of every stamp: 1 August 2026, 08:00 local time.
double GeneratorClockDay();

} // namespace platform
