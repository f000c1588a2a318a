// Substitution proposals on the large generated plan (single size): the
// teacher with the most unchanged lessons in the middle week is absent on
// its fullest day of that week; each of those lessons gets an open substitution,
// and the operation gathers the direct and indirect candidates for every
// one of them (the whole day). It is timed (CPU time of the thread) against
// one week of plan entries of the same teacher built in the same run; the
// ratio is that of the fastest of each. Counters: ratio, op_ms, week_ms,
// changes, candidates.
#include <benchmark/benchmark.h>

#include "foundation/FoundationInit.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletLists.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"
#include "plan/uVertretungen.h"
#include "tools/PlanGenerator.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace bVertretungen_ {

double Now()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The plan, the absent teacher, the week and the day, and the entries that
// hold the day's open substitutions.
struct TSzenario
{
    TMarletDataPtr<TZETPlan> Plan;
    TZETLehrer* Lehrer = nullptr;
    TZETDateTime WocheVon = 0, WocheBis = 0;
    std::vector<std::unique_ptr<TZETPlanEintragListe>> Listen;
    std::vector<TZETPlaneintrag*> Eintraege;
};

// The object's lessons in the span that no change covers yet.
int32_t Unveraendert(const TZETPlanobjekt* O, TZETDateTime Von, TZETDateTime Bis, TZETPlanEintragListe* Liste)
{
    GetPlaneintraege(O, true, false, Von, Bis, Liste, false, false, false);
    int32_t n = 0;
    for (int32_t i = 0; i < Liste->Count(); ++i) {
        const TZETPlaneintrag* e = Liste->GetItem(i);
        n += e->Termin() && !e->Aenderung() && e->Termin()->Klassen() && e->Termin()->Klassen()->Count() > 0;
    }
    return n;
}

// The teacher with the most such lessons in the week.
TZETLehrer* Busiest(const TZETPlan* APlan, TZETDateTime Von, TZETDateTime Bis)
{
    TZETLehrer* best = nullptr;
    int32_t most = -1;
    for (int32_t i = 0; i < APlan->Lehrer()->Count(); ++i) {
        TZETLehrer* l = APlan->Lehrer()->GetItem(i);
        TZETPlanEintragListe list;
        if (const int32_t n = Unveraendert(l, Von, Bis, &list); n > most) {
            most = n;
            best = l;
        }
    }
    return best;
}

std::unique_ptr<TSzenario>& SzenarioHalter()
{
    static std::unique_ptr<TSzenario> s;
    return s;
}

TSzenario& Szenario()
{
    std::unique_ptr<TSzenario>& s = SzenarioHalter();
    if (s)
        return *s;
    s = std::make_unique<TSzenario>();
    platform::TPlanGeneratorOptions options;
    options.Kind = platform::TPlanKind::Large;
    options.Seed = 20261216;
    options.Factor = 1.0;
    s->Plan = platform::BuildPlan(options);
    TZETPlan* plan = s->Plan.get();
    // The week from the middle on in which the first teacher has the most
    // unchanged lessons (the middle week itself may be a holiday).
    const int32_t wochen = std::max(1, GetPlanWochenAnzahl(plan));
    int32_t besteWoche = std::max(1, wochen / 2), meiste = -1;
    for (int32_t w = std::max(1, wochen / 2); w <= wochen; ++w) {
        TZETDateTime von = 0, bis = 0;
        GetPlanWochenZeitraum(plan, w, von, bis);
        TZETPlanEintragListe list;
        if (const int32_t n = Unveraendert(plan->Lehrer()->GetItem(0), von, bis, &list); n > meiste) {
            meiste = n;
            besteWoche = w;
        }
    }
    GetPlanWochenZeitraum(plan, besteWoche, s->WocheVon, s->WocheBis);
    s->Lehrer = Busiest(plan, s->WocheVon, s->WocheBis);

    // The day of that week on which the teacher has the most of them.
    TZETDate tag = std::floor(s->WocheVon);
    int32_t most = -1;
    for (TZETDate d = std::floor(s->WocheVon); d < s->WocheBis; d += 1) {
        TZETPlanEintragListe list;
        if (const int32_t n = Unveraendert(s->Lehrer, d, d + 1, &list); n > most) {
            most = n;
            tag = d;
        }
    }

    // The teacher's lessons that day that no change covers yet; each gets an
    // open substitution for the absence.
    TZETPlanEintragListe tagesliste;
    GetPlaneintraege(s->Lehrer, true, false, tag, tag + 1, &tagesliste, false, false, false);
    auto* absence = NewDataObject<TZETLehrerfehlzeit>(plan->Fehlzeiten());
    absence->SetStart(tag);
    absence->SetEnde(tag + 1);
    absence->SetLehrer(s->Lehrer);
    plan->Fehlzeiten()->Add(absence);
    s->Lehrer->Fehlzeiten()->Add(absence);
    std::vector<TZETVertretung*> offen;
    for (int32_t i = 0; i < tagesliste.Count(); ++i) {
        const TZETPlaneintrag* e = tagesliste.GetItem(i);
        if (!e->Termin() || e->Aenderung() || !e->Termin()->Klassen() || e->Termin()->Klassen()->Count() == 0)
            continue;
        TZETVertretung* v = ErzeugeVertretung(e->Termin(), e->Start(), e->Finish());
        v->SetFehlzeit(absence);
        v->SetFehlstellengrund(TZETFehlstellengrund::vaLehrerFehlzeit);
        v->Fehlend()->Add(s->Lehrer);
        offen.push_back(v);
    }

    // The entry of each open substitution, from the entries of its first class.
    for (TZETVertretung* v : offen) {
        auto liste = std::make_unique<TZETPlanEintragListe>();
        GetPlaneintraege(v->Termin()->Klassen()->GetItem(0), true, false, v->Start(), v->Ende(), liste.get(), false,
                         false, false);
        for (int32_t j = 0; j < liste->Count(); ++j) {
            if (liste->GetItem(j)->Aenderung() == v) {
                s->Eintraege.push_back(liste->GetItem(j));
                break;
            }
        }
        s->Listen.push_back(std::move(liste));
    }
    return *s;
}

int32_t Vorschlaege(TSzenario& S)
{
    TZETVertreterEngine engine;
    int32_t n = 0;
    for (TZETPlaneintrag* e : S.Eintraege) {
        TMarletArrayList liste(true);
        engine.CreateDirekteVertreter(e, true, 0, &liste);
        engine.CreateIndirekteVertreter(e, true, &liste);
        n += liste.Count();
    }
    return n;
}

int32_t Lehrerwoche(TSzenario& S)
{
    TZETPlanEintragListe list;
    GetPlaneintraege(S.Lehrer, true, false, S.WocheVon, S.WocheBis, &list, false, false, true);
    return list.Count();
}

void BM_AbsentTeacherDay(benchmark::State& state)
{
    TSzenario& s = Szenario();
    double woche = 1e300;
    for (int i = 0; i < 20; ++i) {
        const double t0 = Now();
        benchmark::DoNotOptimize(Lehrerwoche(s));
        woche = std::min(woche, Now() - t0);
    }
    double op = 1e300;
    int32_t candidates = 0;
    for (auto _ : state) {
        const double t0 = Now();
        candidates = Vorschlaege(s);
        const double t = Now() - t0;
        state.SetIterationTime(t);
        op = std::min(op, t);
    }
    state.counters["op_ms"] = op * 1e3;
    state.counters["week_ms"] = woche * 1e3;
    state.counters["ratio"] = op / woche;
    state.counters["changes"] = double(s.Eintraege.size());
    state.counters["candidates"] = candidates;
}

BENCHMARK(BM_AbsentTeacherDay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace bVertretungen_

int main(int argc, char** argv)
{
    setenv("TZ", "Europe/Berlin", 0);
    QCoreApplication app(argc, argv);
    InitializeFoundation();
    InitializePlan();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The plan goes before the plan library shuts down.
    bVertretungen_::SzenarioHalter().reset();
    FinalizePlan();
    FinalizeFoundation();
    return 0;
}
