// Hour statistics of plan objects: factors, factor sums, entry sums, day
// sums, curriculum sums and teacher targets.
#include "plan/uStatistik.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "plan/uStatistikLib.h"
#include "plan/uStatistik_Internal.h"

namespace uStatistik_ {

// The text is the explanation handed back beside a factor. The format strings take their arguments
// in a fixed order: for the week factor, the result as double, the week count as int, then the
// plan's weeks as double. Changing a placeholder means changing the matching ResFormat call.
MARLET_RESOURCESTRING(SAlleWochen, "Alle Wochen");
MARLET_RESOURCESTRING(SWochenfaktorText, "Faktor = %2.3f = %d Wochen / %2.3f [Wochenfaktor]");
MARLET_RESOURCESTRING(SEinmaligerTermin, "Faktor = 1, da einmaliger Termin");
MARLET_RESOURCESTRING(SKlassenfaktorText, "Faktor = %2.3f, der Klassenfaktor dieses Kurses");
MARLET_RESOURCESTRING(SPeriodenfaktorText, "Faktor = %2.3f, der Faktor der Periode \"%s\"");

// Holds the one statistics object of the process. Being a function-local static, the pointer
// exists from the first call on, so no order of static initialisation between units matters.
std::unique_ptr<TZETStatistik>& StatistikInstance()
{
    static std::unique_ptr<TZETStatistik> statistik;
    return statistik;
}

// A null object gives false, since dynamic_cast passes null through; callers need no check of
// their own.
bool IstStatistikLehrer(const TZETPlanobjekt* P)
{
    return dynamic_cast<const TZETLehrer*>(P) != nullptr;
}

// Gives null both for a null object and for one that is no class, so the result serves as the type
// test as well.
const TZETKlasse* AlsStatistikKlasse(const TZETPlanobjekt* P)
{
    return dynamic_cast<const TZETKlasse*>(P);
}

// The first class stands for the whole lesson where a class factor, a curriculum or a default
// object is needed. Null when the lesson has no class.
TZETKlasse* ErsteStatistikKlasse(const TZETVeranstaltung* V)
{
    return V && V->Klassen() && V->Klassen()->Count() > 0 ? V->Klassen()->GetItem(0) : nullptr;
}

// Rounds to the nearest whole number, ties to the even one.
double RundeGerade(double X)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4, so halves do not push long sums
    // upwards as rounding them all up would.
    return std::nearbyint(X);
}

// The entries of the list ordered by end, equal ends keeping their order.
void SortiereNachEnde(TZETPlanEintragListe* Liste)
{
    // The sort runs on a copy of the pointers and is then written back by index. The result is a
    // permutation of the same entries, so none is lost or doubled.
    std::vector<TZETPlaneintrag*> items;
    items.reserve(size_t(Liste->Count()));
    for (int32_t i = 0; i < Liste->Count(); ++i)
        items.push_back(Liste->GetItem(i));
    std::stable_sort(items.begin(), items.end(),
                     [](const TZETPlaneintrag* A, const TZETPlaneintrag* B) { return A->Finish() < B->Finish(); });
    for (int32_t i = 0; i < Liste->Count(); ++i)
        Liste->SetItem(i, items[size_t(i)]);
}

// Frees the calculation's entry list on every way out.
class TStatistikListe
{
public:
    // The earlier pointer is overwritten, not freed, so a guard must only be opened while no list
    // is set; two nested guards on one statistics object are not allowed.
    explicit TStatistikListe(TZETStatistik* S) : FStatistik(S)
    {
        FStatistik->ItemList = new TZETPlanEintragListe();
    }
    // The pointer goes back to null because Summe and BerechneStundentafelSoll test it to see
    // whether a calculation with entries is running.
    ~TStatistikListe()
    {
        delete FStatistik->ItemList;
        FStatistik->ItemList = nullptr;
    }
    // A copied guard would delete the same list a second time.
    TStatistikListe(const TStatistikListe&) = delete;
    TStatistikListe& operator=(const TStatistikListe&) = delete;

private:
    TZETStatistik* FStatistik;
};

// The third argument switches on ignoring case; PasstMusterTest passes the same argument as the
// negation of its case flag.
bool PasstStatistikMuster(const QString& Text, const QString& Muster)
{
    return MatchesWildcard(Text, Muster, true);
}

// The curriculum entry fits the lesson: same subject, and the lesson's type,
// form and category where it has them.
bool PasstZuStundentafelEintrag(const TZETStundentafelEintrag* Eintrag, const TZETVeranstaltung* V)
{
    if (!Eintrag || !V || Eintrag->Fach() != V->Fach())
        return false;
    // From here on the test is one-sided: what the lesson leaves open is not compared. A lesson
    // without a type therefore fits entries of its subject with any type, and can fit more than
    // one entry.
    if (V->Unterrichtsart() && V->Unterrichtsart() != Eintrag->Unterrichtsart())
        return false;
    if (V->Unterrichtsform() && V->Unterrichtsform() != Eintrag->Unterrichtsform())
        return false;
    if (V->Kategorie() && V->Kategorie() != Eintrag->Veranstaltungskategorie())
        return false;
    return true;
}

} // namespace uStatistik_

namespace ust = uStatistik_;

// --- Factors --------------------------------------------------------------------

float GetWochenfaktor(const TZETPlan* Plan, TZETWeeks Wochen, QString& Text)
{
    // Cleared first, so that the return of 0 further down leaves no explanation from an earlier
    // call behind.
    Text.clear();
    if (IstAlleWochen(Plan, Wochen)) {
        Text = platform::ResStr(ust::SAlleWochen);
        return 1;
    }
    // Guards the division below; written as a negation, the test also turns away a value that is
    // not a number.
    const float anzahl = uStatistik_Intern::WochenAnzahl(Plan);
    if (!(anzahl > 0))
        return 0;
    // Weeks outside the plan are cut off before counting, otherwise they would raise the share.
    // With n = 10 and anzahl = 40 the factor is 0.25.
    const int32_t n = ZaehleWochen(BeschraenkeAufPlanwochen(Plan, Wochen));
    const float f = float(n) / anzahl;
    Text = platform::ResFormat(ust::SWochenfaktorText, double(f), n, double(anzahl));
    return f;
}

// Picks the factor of a lesson by precedence: 0 without a lesson, 1 for a one-off, then, in the
// factor-based kind, the fixed class factor or the period's factor, and last the share of weeks.
// Text always explains the case that was taken.
float GetVeranstaltungsfaktorMitText(const TZETVeranstaltung* V, TZETStatistikArt Berechnungsart, QString& Text)
{
    Text.clear();
    if (!V)
        return 0;
    if (!V->Reoccur()) {
        Text = platform::ResStr(ust::SEinmaligerTermin);
        return 1;
    }
    if (Berechnungsart == TZETStatistikArt::saFaktorbezogen) {
        // Set ahead of the test and kept only if the class factor is returned. In the automatic
        // case the period text replaces it, or GetWochenfaktor clears it.
        Text = platform::ResFormat(ust::SKlassenfaktorText, double(V->Klassenfaktor()));
        if (!V->Veranstaltungsattribute().Contains(TZETVeranstaltungsattribut::vmFaktorAutomBerechnen))
            return V->Klassenfaktor();
        if (V->Periode()) {
            Text = platform::ResFormat(ust::SPeriodenfaktorText, double(V->Periode()->Faktor()),
                                       GetKuerzel(V->Periode()));
            return V->Periode()->Faktor();
        }
    }
    // Reached by the kinds that are not factor-based, and by automatic lessons without a period.
    return GetWochenfaktor(V->Plan(), GetVeranstaltungStundenplanWochen(V), Text);
}

// For callers that need the number only; the explanation is built and dropped.
float GetVeranstaltungsfaktor(const TZETVeranstaltung* V, TZETStatistikArt Berechnungsart)
{
    QString text;
    return GetVeranstaltungsfaktorMitText(V, Berechnungsart, text);
}

// Follows the precedence of GetVeranstaltungsfaktorMitText, but for a single appointment: its own
// period and its own weeks count, and an appointment without a lesson goes straight to the share
// of weeks.
float GetTerminKlassenfaktor(const TZETTermin* T, TZETStatistikArt Berechnungsart, QString& Text)
{
    Text.clear();
    if (!T)
        return 0;
    if (!T->Reoccur()) {
        Text = platform::ResStr(ust::SEinmaligerTermin);
        return 1;
    }
    const TZETVeranstaltung* v = T->Veranstaltung();
    if (Berechnungsart == TZETStatistikArt::saFaktorbezogen && v) {
        Text = platform::ResFormat(ust::SKlassenfaktorText, double(v->Klassenfaktor()));
        if (!v->Veranstaltungsattribute().Contains(TZETVeranstaltungsattribut::vmFaktorAutomBerechnen))
            return v->Klassenfaktor();
        // The appointment's period wins over the lesson's, so single appointments of a lesson can
        // carry a different factor.
        if (const TZETPeriode* p = T->Periode() ? T->Periode() : v->Periode()) {
            Text = platform::ResFormat(ust::SPeriodenfaktorText, double(p->Faktor()), GetKuerzel(p));
            return p->Faktor();
        }
    }
    return GetWochenfaktor(T->Plan(), GetTerminStundenplanWochen(T), Text);
}

// The teacher's side of the appointment factor. It equals the class side when the lesson carries
// vmGleicherFaktor or is missing; otherwise the lesson's teacher factor applies, whatever the kind
// of calculation.
float GetTerminLehrerfaktor(const TZETTermin* T, TZETStatistikArt Berechnungsart)
{
    if (!T)
        return 0;
    if (!T->Reoccur())
        return 1;
    const TZETVeranstaltung* v = T->Veranstaltung();
    if (!v || v->Veranstaltungsattribute().Contains(TZETVeranstaltungsattribut::vmGleicherFaktor)) {
        QString text;
        return GetTerminKlassenfaktor(T, Berechnungsart, text);
    }
    return v->Lehrerfaktor();
}

// Weighting of an appointment as the product of curriculum entry, class and subject factor; a part
// that is missing counts as 1. Subject 1.5, class 1 and entry 2 give 3. Unlike the factors above,
// a null appointment gives the neutral 1, not 0.
float GetTerminWertfaktor(const TZETTermin* T)
{
    if (!T)
        return 1;
    const TZETFach* fach = T->Fach();
    const float s = fach ? fach->Faktor() : 1;
    float c = 1, w = 1;
    const TZETVeranstaltung* v = T->Veranstaltung();
    // Only the first class decides, also for lessons held for several classes together.
    if (TZETKlasse* k = ust::ErsteStatistikKlasse(v)) {
        c = k->Faktor();
        if (const TZETStundentafelEintrag* e = FindVeranstaltungStundentafelEintrag(k, v))
            w = e->Wertfaktor();
    }
    return w * c * s;
}

// --- The statistics -------------------------------------------------------------

TZETStatistik::TZETStatistik() = default;

// After a calculation the guard has already set the list to null, and deleting null does nothing;
// this covers a list that was set without the guard.
TZETStatistik::~TZETStatistik()
{
    delete ItemList;
}

const TZETPlan* TZETStatistik::PlanVonObjekt() const
{
    return Planobjekt ? Planobjekt->Plan() : nullptr;
}

// With Planungssummen set every lesson counts, otherwise only those relevant to the statistics.
bool TZETStatistik::ZaehltVeranstaltung(const TZETVeranstaltung* V) const
{
    return Planungssummen || IstStatistikRelevant(V);
}

// A lesson that is null is tested like one without a subject.
bool TZETStatistik::PasstZeitkonto(const TZETVeranstaltung* V) const
{
    return PasstZumZeitkonto(V ? V->Fach() : nullptr, Zeitkonto);
}

// Resets the results only. Settings such as Filter, Start and Finish stay, as do RealWochen and
// the day counts. Results that the filter leaves out in Calculate therefore read 0 and not the
// value of the run before.
void TZETStatistik::Clear()
{
    Soll = SollDifferenz = FachIst = KlassenGeplant = KlassenVerplant = 0;
    LehrerVerplant = LehrerIst = LehrerSoll = KlassenIst = 0;
}

// Plan hours of one appointment as seen by APlanobjekt: pick a duration in minutes, pick a factor
// by the kind of object, convert and multiply. The kind passed in is also stored in the member
// Berechnungsart and stays there after the call. An appointment that does not concern the object
// gives 0.
float TZETStatistik::FaktorIst(const TZETPlanobjekt* APlanobjekt, const TZETTermin* T,
                               TZETStatistikArt ABerechnungsart, bool MitFaktor, bool MitWertfaktor)
{
    Berechnungsart = ABerechnungsart;
    if (!T)
        return 0;
    // The appointment's own plan comes first; the object's plan is only the fallback.
    const TZETPlan* plan = T->Plan() ? T->Plan() : (APlanobjekt ? APlanobjekt->Plan() : nullptr);
    const TZETEinstellungen* settings = uStatistik_Intern::Einstellungen(plan);
    const TZETZeitrahmen* z = APlanobjekt ? APlanobjekt->Timeframe() : T->Zeitrahmen();
    if (APlanobjekt && !TerminBetrifftPlanobjekt(T, APlanobjekt))
        return 0;

    // The target duration is the starting value and remains for appointments not yet scheduled.
    float d = T->SollDauer();
    const bool standard = settings && settings->StandardDauerRechnen();
    if (standard) {
        // The target duration cut down to whole lessons of the time frame,
        // at least one. A frame without minutes per lesson takes the plan's
        // default lesson; without either the target duration stays.
        int64_t m = z ? z->MinutenProStd() : 0;
        if (m <= 0 && settings)
            m = int64_t(std::llround(settings->MinProDefaultStd()));
        // Integer division drops the incomplete lesson. With 45 minutes per lesson, a target of
        // 100 gives 100 / 45 = 2 lessons, so 90 minutes; a target of 30 gives 0 lessons and is
        // lifted to 45.
        if (m > 0) {
            const int64_t r = int64_t(ust::RundeGerade(double(T->SollDauer())));
            d = float(std::max(m, (r / m) * m));
        }
    } else if (T->Scheduled()) {
        // Only without the standard calculation do the scheduled times count, taken for this
        // object.
        d = GetTerminDauerFuerObjekt(APlanobjekt, T);
    }

    float f = 1;
    if (MitFaktor) {
        // Kinds that are not factor-based know only the share of weeks, and a one-off keeps 1.
        if (Berechnungsart != TZETStatistikArt::saFaktorbezogen) {
            if (T->Reoccur()) {
                QString text;
                f = GetWochenfaktor(plan, T->Weeks(), text);
            }
        } else if (ust::IstStatistikLehrer(APlanobjekt)) {
            // In the factor-based kind the object decides which side's factor applies. Objects
            // that are neither teacher nor class keep the factor 1.
            f = GetTerminLehrerfaktor(T, Berechnungsart);
        } else if (ust::AlsStatistikKlasse(APlanobjekt)) {
            QString text;
            f = GetTerminKlassenfaktor(T, Berechnungsart, text);
        }
    }
    if (MitWertfaktor)
        f = GetTerminWertfaktor(T) * f;
    // Conversion to plan hours comes first, then the factor; the factor must not change the
    // minutes that are converted.
    return MinutenInPlanStunden(plan, nullptr, d) * f;
}

// Sums the appointment form over the lesson's appointments that concern the object. Without an
// object the lesson's first class stands in; if there is none either, the result is 0.
float TZETStatistik::FaktorIst(const TZETPlanobjekt* APlanobjekt, const TZETVeranstaltung* V,
                               TZETStatistikArt ABerechnungsart, bool MitFaktor, bool MitWertfaktor)
{
    Berechnungsart = ABerechnungsart;
    if (!V || !V->Termine() || V->Termine()->Count() == 0)
        return 0;
    const TZETPlanobjekt* objekt = APlanobjekt ? APlanobjekt : ust::ErsteStatistikKlasse(V);
    if (!objekt)
        return 0;
    float result = 0;
    for (int32_t i = 0; i < V->Termine()->Count(); ++i) {
        const TZETTermin* t = V->Termine()->GetItem(i);
        if (TerminBetrifftPlanobjekt(t, objekt))
            result += FaktorIst(objekt, t, ABerechnungsart, MitFaktor, MitWertfaktor);
    }
    return result;
}

QString TZETStatistik::FaktorSmartIst(const TZETPlanobjekt*, const TZETVeranstaltung*, TZETStatistikArt, bool,
                                      bool)
{
    return QString();
}

// Adds up the appointments of P's lessons that pass the time account, the relevance test and the
// optional filter object. With WeekIndex 0 it gives the weighted sum over the plan, otherwise the
// hours of that one week.
float TZETStatistik::GetFaktorSumme(const TZETPlanobjekt* P, const TZETPlanobjekt* AFilterobjekt, bool NurVerplante,
                                    bool Bloecke)
{
    if (!P || !P->Veranstaltungen() || P->Veranstaltungen()->Count() == 0)
        return 0;
    // The kind comes from the plan's settings, not from the member Berechnungsart.
    const TZETStatistikArt art = uStatistik_Intern::StatistikArt(P->Plan());
    // Blocks already counted in this sum; each block counts once.
    QSet<QString> bloecke;
    float result = 0;
    for (int32_t i = 0; i < P->Veranstaltungen()->Count(); ++i) {
        const TZETVeranstaltung* v = P->Veranstaltungen()->GetItem(i);
        if (!PasstZeitkonto(v) || !ZaehltVeranstaltung(v))
            continue;
        if (AFilterobjekt && !VeranstaltungBetrifft(v, AFilterobjekt))
            continue;
        for (int32_t j = 0; j < v->Termine()->Count(); ++j) {
            const TZETTermin* t = v->Termine()->GetItem(j);
            // This is what separates scheduled sums from planned ones: without NurVerplante,
            // unscheduled appointments count with their target duration.
            if (NurVerplante && !t->Scheduled())
                continue;
            if (WeekIndex != 0 && !TerminInWoche(t, WeekIndex))
                continue;
            // Appointments sharing a BlockID run in parallel. The first one met adds the value of
            // the whole block, which GetBlockIst works out from all counting lessons of P; the
            // later ones add nothing.
            if (Bloecke && !t->BlockID().isEmpty()) {
                if (!bloecke.contains(t->BlockID())) {
                    bloecke.insert(t->BlockID());
                    result += GetBlockIst(P, t->BlockID());
                }
            } else {
                // For a single week the factor is left out, because the appointment either takes
                // place in it or was skipped above. Two hours held in half the weeks count as 1
                // over the plan, but as 2 in a week where they are held.
                result += FaktorIst(P, t, art, WeekIndex == 0, MitWertFaktoren);
            }
        }
    }
    return result;
}

// Value of one block for P: the largest of its parallel appointments in each shared stretch of
// weeks. Lessons are checked for relevance only; the time account and filter object of
// GetFaktorSumme play no part here.
float TZETStatistik::GetBlockIst(const TZETPlanobjekt* P, const QString& BlockID)
{
    if (!P || BlockID.isEmpty() || !P->Veranstaltungen())
        return 0;
    const TZETPlan* plan = P->Plan();
    const TZETStatistikArt art = uStatistik_Intern::StatistikArt(plan);
    float r = 0;
    TZETWeeks gesehen;
    for (int32_t i = 0; i < P->Veranstaltungen()->Count(); ++i) {
        const TZETVeranstaltung* v = P->Veranstaltungen()->GetItem(i);
        if (!ZaehltVeranstaltung(v))
            continue;
        for (int32_t j = 0; j < v->Termine()->Count(); ++j) {
            const TZETTermin* t = v->Termine()->GetItem(j);
            // Scheduled appointments outside Start to Finish drop out when a week is chosen;
            // unscheduled ones have no date to test and stay.
            if (t->Scheduled() && WeekIndex != 0 && !IstTerminImBereich(t, Start, Finish))
                continue;
            if (t->BlockID() != BlockID)
                continue;
            const float b = FaktorIst(P, t, art, !DieseWoche, MitWertFaktoren);
            const TZETWeeks wochen = BeschraenkeAufPlanwochen(plan, t->Weeks());
            if (WeekIndex != 0) {
                // In a single week the block is worth its largest member held in that week. Week
                // numbers above 63 are not looked up in the set, so the block gives 0 for them.
                if (WeekIndex <= 63 && wochen.Contains(WeekIndex) && b > r)
                    r = b;
            } else {
                // Parallel appointments in shared weeks count once with the
                // largest value; those in disjoint weeks add up.
                if (IntersectWeeks(gesehen, wochen).IsEmpty())
                    r += b;
                else if (b > r)
                    r = b;
                // Remembers the covered weeks for the next comparison. Two lessons worth 2 and 3,
                // both in weeks 1 to 20, give 3: the first is added as no week is seen yet, the
                // second overlaps and raises r. With the second in weeks 21 to 40 the result is 5.
                gesehen += BeschraenkeAufPlanwochen(plan, v->Weeks());
            }
        }
    }
    return r;
}

// Hours that one teacher gives in the lessons of one class. The walk goes over the class's
// lessons, but the values are computed for the teacher, so the teacher's durations and factors
// apply.
float TZETStatistik::GetKlassenLehrerFaktorSumme(const TZETKlasse* Klasse, const TZETLehrer* Lehrer, bool Bloecke)
{
    if (!Klasse || !Lehrer || !Klasse->Veranstaltungen())
        return 0;
    const TZETStatistikArt art = uStatistik_Intern::StatistikArt(Klasse->Plan());
    // The factor is left out when just the current range is looked at, as the hours are then those
    // of one concrete week.
    const bool mitWochenfaktor = !DieseWoche && Berechnungsart == TZETStatistikArt::saFaktorbezogen;
    QSet<QString> bloecke;
    float result = 0;
    for (int32_t i = 0; i < Klasse->Veranstaltungen()->Count(); ++i) {
        const TZETVeranstaltung* v = Klasse->Veranstaltungen()->GetItem(i);
        if (!PasstZeitkonto(v) || !ZaehltVeranstaltung(v))
            continue;
        // A lesson without an appointment in the range is skipped as a whole before its
        // appointments are tested one by one.
        if (DieseWoche && !FindTerminImBereich(v, Start, Finish))
            continue;
        if (!VeranstaltungBetrifft(v, Lehrer))
            continue;
        for (int32_t j = 0; j < v->Termine()->Count(); ++j) {
            const TZETTermin* t = v->Termine()->GetItem(j);
            if (t->Scheduled() && WeekIndex != 0 && !IstTerminImBereich(t, Start, Finish))
                continue;
            if (!TerminBetrifftPlanobjekt(t, Lehrer))
                continue;
            if (Bloecke && !t->BlockID().isEmpty()) {
                if (!bloecke.contains(t->BlockID())) {
                    bloecke.insert(t->BlockID());
                    result += GetBlockIst(Lehrer, t->BlockID());
                }
            } else {
                result += FaktorIst(Lehrer, t, art, mitWochenfaktor, MitWertFaktoren);
            }
        }
    }
    return result;
}

// Collects each teacher of P's counting lessons once, in the order they are first met. Without the
// duplicate test, a teacher with several appointments would be summed several times by the
// callers.
QList<TZETLehrer*> TZETStatistik::SammleLehrer(const TZETPlanobjekt* P) const
{
    QList<TZETLehrer*> result;
    if (!P || !P->Veranstaltungen())
        return result;
    for (int32_t i = 0; i < P->Veranstaltungen()->Count(); ++i) {
        const TZETVeranstaltung* v = P->Veranstaltungen()->GetItem(i);
        if (!PasstZeitkonto(v) || !ZaehltVeranstaltung(v))
            continue;
        for (int32_t j = 0; j < v->Termine()->Count(); ++j) {
            const TZETLehrerliste* lehrer = v->Termine()->GetItem(j)->Lehrer();
            for (int32_t k = 0; lehrer && k < lehrer->Count(); ++k) {
                if (!result.contains(lehrer->GetItem(k)))
                    result.append(lehrer->GetItem(k));
            }
        }
    }
    return result;
}

// Counts teaching effort, not class time: two hours held by two teachers together, outside a
// block, add up to 4 at factor 1, while the class itself has 2.
float TZETStatistik::GetKlassenLehrerFaktorIst(const TZETKlasse* Klasse)
{
    float result = 0;
    for (const TZETLehrer* l : SammleLehrer(Klasse))
        result += GetKlassenLehrerFaktorSumme(Klasse, l, true);
    return result;
}

// Neither merges blocks nor looks at scheduling, so the parallel parts of a block all count, in
// contrast to KlassenIst.
float TZETStatistik::GetFachFaktorIst(const TZETPlanobjekt* P)
{
    return GetFaktorSumme(P, nullptr, false, false);
}

// --- Sums of entries ------------------------------------------------------------

float TZETStatistik::Summe(const TZETPlanobjekt* APlanobjekt, const TZETPlanobjekt* AViewObjekt, bool Project,
                           bool DaySums, const TZETStatisticFilter& AFilter, TZETTeacherStatisticList* TeacherStat,
                           TZETDaySums* Sum)
{
    // Sums the entries collected in ItemList, which must have been filled under a TStatistikListe
    // guard; without a list the sum is 0. With Project the list must also be sorted by end.
    if (!ItemList)
        return 0;
    const TZETPlan* plan = APlanobjekt ? APlanobjekt->Plan() : PlanVonObjekt();
    const TZETEinstellungen* settings = uStatistik_Intern::Einstellungen(plan);
    const bool klasse = ust::AlsStatistikKlasse(APlanobjekt) != nullptr;
    const bool lehrer = ust::IstStatistikLehrer(APlanobjekt);
    float r = 0;
    TZETDateTime e0 = 0;
    for (int32_t i = 0; i < ItemList->Count(); ++i) {
        TZETPlaneintrag* e = ItemList->GetItem(i);
        const TZETVeranstaltung* l = e->Veranstaltung();
        // An entry without a lesson counts only if it stands for an additional lesson.
        const auto* zusatz = dynamic_cast<const TZETZusatzunterricht*>(e->Aenderung());
        if (!l && !zusatz)
            continue;
        // The entry stays if either the planned appointment or its change concerns the view
        // object, so a substitute's entries are found as well.
        if (AViewObjekt && !TerminBetrifftPlanobjekt(e->Termin(), AViewObjekt)
            && !AenderungBetrifft(e->Aenderung(), AViewObjekt))
            continue;
        // An additional lesson is judged by its new subject; it can still pass when the planned
        // lesson's subject does not fit the time account.
        if (!l || !PasstZeitkonto(l)) {
            if (!zusatz || !PasstZumZeitkonto(zusatz->NeuesFach(), Zeitkonto))
                continue;
        }
        if (!e->StatistikRelevant())
            continue;

        TZETDateTime s = e->Start();
        // Projection counts overlapping time once. For 8:00 to 9:00, 8:30 to 9:30 and 9:00 to
        // 10:00, the first step runs from 8:00 to 9:30 and swallows the second entry; the third
        // then starts at 9:30, which makes two clock hours instead of three.
        if (Project) {
            // e0 holds the end of the time already counted; 0 means that nothing has been counted
            // yet.
            if (e0 > 0 && e0 > e->Start())
                s = e0;
            e0 = e->Finish();
            if (i + 1 < ItemList->Count()) {
                const TZETPlaneintrag* n = ItemList->GetItem(i + 1);
                if (ZeitraeumeUeberschneiden(s, e->Finish(), n->Start(), n->Finish())) {
                    e0 = std::max(e->Finish(), n->Finish());
                    // The next entry is already contained in the widened span, so the loop must
                    // step over it.
                    ++i;
                }
            }
        } else {
            e0 = e->Finish();
        }

        const TZETKlasse* ersteKlasse =
            e->Klassen() && e->Klassen()->Count() > 0 ? e->Klassen()->GetItem(0) : nullptr;
        float h = GetNettoPlanStunden(plan, ersteKlasse ? ersteKlasse->Timeframe() : nullptr, s, e0);
        // Whole hours only in the standard calculation; 1.5 becomes 2, but 0.5 becomes 0.
        if (settings && settings->StandardDauerRechnen())
            h = float(ust::RundeGerade(double(h)));
        if (l) {
            // Class and teacher factors apply only to lessons that ask for it with
            // vmFaktorBeachten. The curriculum weighting of a teacher's hours depends on
            // MitWertFaktoren alone. Additional lessons without a lesson behind them stay
            // unweighted.
            const bool beachten = l->Veranstaltungsattribute().Contains(TZETVeranstaltungsattribut::vmFaktorBeachten);
            if (klasse && beachten) {
                h *= l->Klassenfaktor();
            } else if (lehrer) {
                if (beachten)
                    h *= l->Lehrerfaktor();
                if (TZETKlasse* k = MitWertFaktoren ? ust::ErsteStatistikKlasse(l) : nullptr) {
                    if (const TZETStundentafelEintrag* c = FindVeranstaltungStundentafelEintrag(k, l))
                        h *= c->Wertfaktor();
                }
            }
        }
        // For day sums an entry enters the total only if AddTagesstatistik accepts it; that call
        // also books the hours into Sum.
        if (!DaySums)
            r += h;
        else if (AddTagesstatistik(APlanobjekt, e, AFilter, TeacherStat, Sum, h))
            r += h;
    }
    return r;
}

// The plain sum without day statistics; the empty filter is never read, because DaySums is false.
float TZETStatistik::PlanobjektSumme(const TZETPlanobjekt* APlanobjekt, const TZETPlanobjekt* AViewObjekt,
                                     bool Project)
{
    return Summe(APlanobjekt, AViewObjekt, Project, false, TZETStatisticFilter(), nullptr, nullptr);
}

// Books one entry of H hours into the day's categories for O and tells whether it belongs in the
// total. False comes only from the data filter; without a Sum the entry counts but nothing is
// booked.
bool TZETStatistik::AddTagesstatistik(const TZETPlanobjekt* O, TZETPlaneintrag* E, const TZETStatisticFilter& AFilter,
                                      TZETTeacherStatisticList* TeacherStat, TZETDaySums* Sum, float H)
{
    if (AFilter.Data && !BetrifftPlaneintrag(AFilter.Data, E))
        return false;
    if (!Sum)
        return true;
    if (TZETPlan* plan = O ? O->Plan() : nullptr)
        LoescheFehlzeitMarkierungen(plan);
    // Shadow entries are left out of the hours held, but can still be booked into the categories
    // below.
    if (!E->Shadow())
        AddStatistikWert(Sum->Stunden, H);
    // O steps in here as the new teacher, so the hours were not part of O's own plan and must not
    // count as planned.
    const bool neuerLehrer = E->NeueLehrer() && ListeEnthaelt(O, E->NeueLehrer());
    TZETAenderung* a = E->Aenderung();
    if (E->Termin() && !neuerLehrer)
        AddStatistikWert(Sum->Geplant, H);
    auto* vertretung = dynamic_cast<TZETVertretung*>(a);
    if (E->Termin() && a) {
        AddStatistikWert(Sum->Geaendert, H);
        if (vertretung && vertretung->Vertretungslehrermerkmal() == TZETVertretungslehrermerkmal::vlmZusaetzlich
            && neuerLehrer)
            AddStatistikWert(Sum->Zusaetzlich, H);
    }
    auto* zusatz = dynamic_cast<TZETZusatzunterricht*>(a);
    // The tag marks a change as counted. Several entries can share one change, and it must be
    // added once only; a change whose tag is still 1 is passed over until the tag is 0 again.
    if (zusatz && zusatz->Tag() == 0) {
        Sum->Zusatzstd += H;
        zusatz->SetTag(1);
        if (TeacherStat) {
            auto* s = new TZETTeacherStatistic();
            s->Datum = E->Start();
            s->Lehrer = GetKuerzel(O);
            s->Fach = GetPlaneintragFaecherText(E, true);
            // The hours of an additional lesson are listed under Zusatzstd, so Stunden stays 0 and
            // they do not appear twice in the row.
            s->Stunden = 0;
            s->Anrechenstd = zusatz->VerrechneteStd();
            s->Zusatzstd = H;
            TeacherStat->Add(s);
        }
    } else if (!zusatz && vertretung && vertretung->Tag() == 0) {
        // Credit, list row and loss categories of a substitution are booked once per change, with
        // the same tag as above.
        if (vertretung->VerrechneteStd() > 0)
            Sum->Anrechenstd += vertretung->VerrechneteStd();
        // Null when the absence is not a teacher's; the loss then falls under the other reasons.
        const auto* fehlzeit = dynamic_cast<const TZETLehrerfehlzeit*>(vertretung->Fehlzeit());
        if (TeacherStat) {
            auto* s = new TZETTeacherStatistic();
            s->Datum = E->Start();
            s->Lehrer = GetKuerzel(O);
            if (fehlzeit)
                s->Fehlgrund = GetSchluesselKuerzel(fehlzeit->Fehlgrund());
            s->Fach = GetPlaneintragFaecherText(E, true);
            s->Vertreter = GetPlaneintragNeueLehrerText(E, true, QString());
            s->Vertretungsentfall = GetSchluesselKuerzel(vertretung->Vertretungsentfall());
            s->Vertretungslehrermerkmal = vertretung->Vertretungslehrermerkmal();
            s->Vertretertyp = GetSchluesselKuerzel(vertretung->Vertretungslehrerart());
            s->Anrechenstd = vertretung->VerrechneteStd();
            s->Zusatzstd = 0;
            s->Stunden = H;
            TeacherStat->Add(s);
        }
        vertretung->SetTag(1);
        // Moved lessons are not lost ones; either the reason or the mark is enough to recognise
        // them.
        const bool weggezogen = vertretung->Fehlstellengrund() == TZETFehlstellengrund::vaWeggezogen
                             || vertretung->Vertretungsmerkmal() == TZETVertretungsmerkmal::vmWeggezogen;
        const bool fehlt = ListeEnthaelt(O, E->FehlendeLehrer()) || ListeEnthaelt(O, E->FehlendeKlassen());
        // Lost hours need O among the missing teachers or classes. Each one goes to exactly one of
        // Fehlgrund and AndereFehlgruende, so those two together give what is added to
        // StundenAusfall.
        if (!weggezogen && fehlt && !PlaneintragKlassenFehlen(E, O)) {
            AddStatistikWert(Sum->StundenAusfall, H);
            const TZETFehlgrund* grund = fehlzeit ? fehlzeit->Fehlgrund() : nullptr;
            if (grund && ust::PasstStatistikMuster(grund->Schluessel(), AFilter.Fehlgrund))
                AddStatistikWert(Sum->Fehlgrund, H);
            else
                AddStatistikWert(Sum->AndereFehlgruende, H);
        }
        // The order of the branches decides, and at most one category is booked: a matching
        // cancellation reason first, then multiple supervision, and only then the new teacher,
        // split by teacher type. With none of these, the hours remain uncovered.
        if (vertretung->Vertretungsentfall()
            && ust::PasstStatistikMuster(GetSchluesselCode(vertretung->Vertretungsentfall()), AFilter.Entfallgrund)) {
            AddStatistikWert(Sum->SOL, H);
        } else if (vertretung->Vertretungslehrermerkmal() == TZETVertretungslehrermerkmal::vlmMehrfach) {
            AddStatistikWert(Sum->Mitbetreuung, H);
        } else if (const auto* neu = dynamic_cast<const TZETLehrer*>(
                       FindErstesObjekt(vertretung->Neu(), TZETLehrer::StaticDataClass()))) {
            if (neu->Lehrertyp() && ust::PasstStatistikMuster(GetSchluesselCode(neu->Lehrertyp()), AFilter.Lehrerart))
                AddStatistikWert(Sum->AndereVertretungen, H);
            else
                AddStatistikWert(Sum->LehrerVertretungen, H);
        }
        // Recomputed from the running totals, hence an assignment and no addition. With 5 hours
        // lost, 2 covered by teachers, 1 by others, none by joint supervision and 1 under SOL, 1
        // remains. The counts below follow the same rule.
        Sum->Unterrichtsausfall.Value = Sum->StundenAusfall.Value - Sum->LehrerVertretungen.Value
                                      - Sum->AndereVertretungen.Value - Sum->Mitbetreuung.Value - Sum->SOL.Value;
        Sum->Unterrichtsausfall.Count = Sum->StundenAusfall.Count - Sum->LehrerVertretungen.Count
                                      - Sum->AndereVertretungen.Count - Sum->Mitbetreuung.Count - Sum->SOL.Count;
    }
    return true;
}

// Fills Sums and TeacherStat for one day and returns the day's hours. Objects other than teachers
// and classes give 0 and leave both untouched.
float TZETStatistik::CalculateDaySums(TZETDateTime ADate, const TZETPlanobjekt* S, const TZETStatisticFilter& AFilter,
                                      TZETTeacherStatisticList* TeacherStat, TZETDaySums* Sums)
{
    if (!S)
        return 0;
    ust::TStatistikListe liste(this);
    // The range ends at the next midnight: date values count in days, so 45000.5 ends at 45001.
    GetPlaneintraege(S, true, false, ADate, std::trunc(ADate) + 1, ItemList, false, false, true);
    // Needed by the projection in Summe, which compares each entry with its successor.
    ust::SortiereNachEnde(ItemList);
    if (ust::IstStatistikLehrer(S) || ust::AlsStatistikKlasse(S))
        return Summe(S, nullptr, true, true, AFilter, TeacherStat, Sums);
    return 0;
}

// --- Curriculum sums ------------------------------------------------------------

void TZETStatistik::BerechneStundentafelSoll(const TZETKlasse* P, const TZETVeranstaltung* V, float& AIst,
                                             float& AAngleichung, float& ASoll)
{
    // The outputs are set before the checks, so a class without a curriculum reports zeros. With V
    // only the entries fitting that lesson are summed, without it the whole curriculum.
    AIst = AAngleichung = ASoll = 0;
    if (!P || !P->Stundentafel() || !P->Stundentafel()->Eintraege()
        || P->Stundentafel()->Eintraege()->Count() == 0)
        return;
    const TZETPlan* plan = P->Plan();
    const TZETEinstellungen* settings = uStatistik_Intern::Einstellungen(plan);
    // Target, adjustment and actual hours must use the same weighting, otherwise they could not be
    // compared; it is switched by the settings.
    const bool wert = settings && settings->LehrerWertFaktoren();
    const TZETStundentafelEintragsliste* eintraege = P->Stundentafel()->Eintraege();
    for (int32_t i = 0; i < eintraege->Count(); ++i) {
        const TZETStundentafelEintrag* c = eintraege->GetItem(i);
        if (V && !ust::PasstZuStundentafelEintrag(c, V))
            continue;
        const float wf = wert ? c->Wertfaktor() : 1.0f;
        ASoll += c->SollStdAnzahl() * wf;
        AAngleichung += c->SollDifferenz() * wf;
        // The factor-based calculation has no entry list. Targets are still complete then, but
        // AIst stays 0.
        if (!ItemList)
            continue;
        for (int32_t j = 0; j < ItemList->Count(); ++j) {
            const TZETPlaneintrag* e = ItemList->GetItem(j);
            const TZETVeranstaltung* l = e->Veranstaltung();
            // For a given lesson just its own entries count; otherwise the lesson behind the entry
            // must fit the curriculum line. Entries without a lesson never fit.
            const bool passt = V ? (l == V) : ust::PasstZuStundentafelEintrag(c, l);
            if (!passt || !(e->StatistikRelevant() || Planungssummen))
                continue;
            float h = GetNettoPlanStunden(plan, Planobjekt ? Planobjekt->Timeframe() : nullptr, e->Start(),
                                          e->Finish());
            // The class factor applies here whether or not the lesson carries vmFaktorBeachten,
            // unlike in Summe.
            if (l)
                h *= l->Klassenfaktor();
            AIst += h * wf;
        }
    }
}

namespace uStatistik_ {

using TFachTest = bool (*)(const QString& Text, const QString& Muster, bool MitGrossKlein);

// Adapter to the TFachTest form. MatchesWildcard wants to know whether to ignore case, so the flag
// is turned round.
bool PasstMusterTest(const QString& Text, const QString& Muster, bool MitGrossKlein)
{
    return MatchesWildcard(Text, Muster, !MitGrossKlein);
}

// Exact comparison that ignores case; the flag of the common signature has no effect here.
bool GleichTest(const QString& Text, const QString& Wert, bool)
{
    return Text.compare(Wert, Qt::CaseInsensitive) == 0;
}

// The curriculum sums of a class for the subject, subject key and lesson
// type tests; the pattern form matches the lessons' subject case-sensitively.
void FachSchluesselSummen(TZETStatistik* S, const TZETKlasse* AKlasse, const QString& AFach,
                          const QString& AFachSchluessel, const QString& AArt, TFachTest Test, float& ASoll,
                          float& AAngleichung, float& AIst, QString& ASollBemerkung)
{
    // All outputs start empty because the loop adds to them. S supplies the time account and the
    // Planungssummen switch that decide which lessons count.
    ASoll = AAngleichung = AIst = 0;
    ASollBemerkung.clear();
    if (!AKlasse || !AKlasse->Stundentafel() || !AKlasse->Stundentafel()->Eintraege())
        return;
    const TZETEinstellungen* settings = uStatistik_Intern::Einstellungen(AKlasse->Plan());
    const bool wert = settings && settings->LehrerWertFaktoren();
    const TZETStundentafelEintragsliste* eintraege = AKlasse->Stundentafel()->Eintraege();
    for (int32_t i = 0; i < eintraege->Count(); ++i) {
        const TZETStundentafelEintrag* c = eintraege->GetItem(i);
        const TZETFach* fach = c->Fach();
        // First stage: select curriculum lines, ignoring case. Lines without a subject can never
        // be selected.
        if (!fach || !Test(fach->Kuerzel(), AFach, false) || !Test(fach->Schluessel(), AFachSchluessel, false)
            || !Test(GetSchluesselCode(c->Unterrichtsart()), AArt, false))
            continue;
        // Remarks of all selected lines are collected, so the text can hold several, parted by the
        // separator.
        ASollBemerkung = AppendWithSeparator(ASollBemerkung, c->Bemerkung(), QStringLiteral("/ "));
        const float wf = wert ? c->Wertfaktor() : 1.0f;
        ASoll += c->SollStdAnzahl() * wf;
        AAngleichung += c->SollDifferenz() * wf;
        const TZETVeranstaltungsliste* lessons = AKlasse->Veranstaltungen();
        for (int32_t j = 0; lessons && j < lessons->Count(); ++j) {
            const TZETVeranstaltung* v = lessons->GetItem(j);
            if (!PasstZumZeitkonto(v->Fach(), S->Zeitkonto) || !(S->Planungssummen || IstStatistikRelevant(v)))
                continue;
            if (!PasstZuStundentafelEintrag(c, v) || !v->Fach())
                continue;
            // Second stage: the lesson must pass the tests itself, now with the case flag set. In
            // the wildcard form a pattern "ma*" selects a line with subject "Mathe" and adds its
            // target, but not the lessons of that subject.
            if (!Test(v->Fach()->Kuerzel(), AFach, true) || !Test(v->Fach()->Schluessel(), AFachSchluessel, true)
                || !Test(GetSchluesselCode(v->Unterrichtsart()), AArt, false))
                continue;
            // The lesson's hours carry the class factor, and the line's value factor if the
            // targets above were weighted as well.
            float h = GetVeranstaltungsLektionen(AKlasse, v, nullptr, false, true) * v->Klassenfaktor();
            if (wert)
                h *= c->Wertfaktor();
            AIst += h;
        }
    }
}

} // namespace uStatistik_

// Filters are wildcard patterns.
void TZETStatistik::FachSchluesselSumme(const TZETKlasse* AKlasse, const QString& AFachFilter,
                                        const QString& AFachSchluesselFilter,
                                        const QString& AUnterrichtsartSchluesselFilter, float& ASoll,
                                        float& AAngleichung, float& AIst, QString& ASollBemerkung)
{
    ust::FachSchluesselSummen(this, AKlasse, AFachFilter, AFachSchluesselFilter, AUnterrichtsartSchluesselFilter,
                              ust::PasstMusterTest, ASoll, AAngleichung, AIst, ASollBemerkung);
}

// Filters are full values that must be equal apart from case; wildcard characters have no special
// meaning.
void TZETStatistik::FachSchluesselSumme2(const TZETKlasse* AKlasse, const QString& AFach,
                                         const QString& AFachSchluessel, const QString& AUnterrichtsartSchluessel,
                                         float& ASoll, float& AAngleichung, float& AIst, QString& ASollBemerkung)
{
    ust::FachSchluesselSummen(this, AKlasse, AFach, AFachSchluessel, AUnterrichtsartSchluessel, ust::GleichTest,
                              ASoll, AAngleichung, AIst, ASollBemerkung);
}

// --- Calculate -------------------------------------------------------------------

void TZETStatistik::InitJahresZeitraum(const TZETPlan* Plan)
{
    // The last day of the period belongs to it, so the end is moved one day on before the weeks
    // are counted. Without settings RealWochen keeps its earlier value.
    const TZETEinstellungen* e = uStatistik_Intern::Einstellungen(Plan);
    if (!e)
        return;
    RealWochen = float(WochenZwischen(e->StundenplanZeitraumVon(), e->StundenplanZeitraumBis() + 1));
}

// Scales the weeks of the period by the share of days with teaching: 40 weeks with 180 of 200 days
// give 36. RealWochen must have been set by InitJahresZeitraum before, which Calculate does; while
// it is 0, the result is 0.
float TZETStatistik::CalculateRealWochen(const TZETPlan* Plan)
{
    const TZETEinstellungen* e = uStatistik_Intern::Einstellungen(Plan);
    if (!e)
        return 0;
    RealDaysCount = 0;
    // Starting at midnight makes each step a whole day, and the last day is included.
    for (TZETDate d = std::floor(e->StundenplanZeitraumVon()); d <= e->StundenplanZeitraumBis(); d += 1) {
        const auto tag = uint8_t(GetWochentag(d));
        // Counts days on the plan's weekdays that are not free for the school as a whole, as no
        // object is given.
        if (IstPlanWochentag(Plan, TZETDay(tag)) && !IstUnterrichtsfrei(Plan, nullptr, d, d + 1))
            ++RealDaysCount;
    }
    // The nominal number of days, against which the days counted above are set.
    DaysCount = GetTageProWoche(Plan) * GetPlanWochenAnzahl(Plan);
    if (RealWochen == 0 || DaysCount == 0)
        return 0;
    return RealWochen * float(RealDaysCount) / float(DaysCount);
}

// Fills ItemList from the timetable itself: a recurring appointment is laid out week by week with
// its regular times, and changes are not looked at. Only scheduled appointments that concern P are
// used.
void TZETStatistik::ErzeugeWochenPlaneintraege(const TZETPlanobjekt* P, TZETDateTime Von, TZETDateTime Bis)
{
    if (!P || !P->Veranstaltungen())
        return;
    const TZETPlan* plan = P->Plan();
    const int32_t ersteWoche = GetWochenIndex(plan, Von);
    const int32_t letzteWoche = GetWochenIndex(plan, Bis);
    for (int32_t i = 0; i < P->Veranstaltungen()->Count(); ++i) {
        const TZETVeranstaltung* v = P->Veranstaltungen()->GetItem(i);
        if (!PasstZeitkonto(v) || !ZaehltVeranstaltung(v))
            continue;
        for (int32_t j = 0; j < v->Termine()->Count(); ++j) {
            TZETTermin* t = v->Termine()->GetItem(j);
            if (!t->Scheduled() || !TerminBetrifftPlanobjekt(t, P))
                continue;
            if (!t->Reoccur()) {
                // A one-off appointment stores its date with the times.
                if (t->Start() >= std::floor(Von) && t->Start() < std::floor(Bis) + 1) {
                    TZETPlaneintrag* e = AddTerminPlaneintrag(t, ItemList, t->Start(), t->Ende());
                    (void)e;
                }
                // A one-off has its own date and must not be repeated by the week loop below.
                continue;
            }
            // Date in the first week: weekday 1 falls on Von itself, weekday 3 on Von plus 2. Von
            // must therefore be the day of weekday 1, or all dates shift.
            const TZETDate tag = std::floor(Von) + (int(t->Wochentag()) - 1);
            TZETDateTime ts = CombineDateTime(tag, GetTageszeit(t->Start()));
            TZETDateTime te = CombineDateTime(tag, GetTageszeit(t->Ende()));
            // The times move on by seven days in every pass, also in weeks without the
            // appointment; moving them only on a hit would put later entries into the wrong week.
            for (int32_t w = ersteWoche; w <= letzteWoche; ++w) {
                if (FindetTerminInWocheStatt(t, w))
                    AddTerminPlaneintrag(t, ItemList, ts, te);
                ts += 7;
                te += 7;
            }
        }
    }
}

// Computes the results for Planobjekt in one of two ways: factor-based from the lessons alone, or
// from a list of dated entries. Planobjekt, Filter, Start, Finish and the kind must be set before;
// without an object all results are 0.
void TZETStatistik::Calculate()
{
    Clear();
    if (!Planobjekt)
        return;
    const TZETPlan* plan = PlanVonObjekt();
    InitJahresZeitraum(plan);
    const TZETKlasse* klasse = ust::AlsStatistikKlasse(Planobjekt);
    auto* lehrer = dynamic_cast<TZETLehrer*>(Planobjekt);
    // True when all results are wanted or exactly this one.
    const auto alle = [this](TZETStatistikFilter F) {
        return Filter == TZETStatistikFilter::fiAlle || Filter == F;
    };

    if (Berechnungsart == TZETStatistikArt::saFaktorbezogen) {
        if (klasse) {
            if (alle(TZETStatistikFilter::fiKlassenGeplant) || Filter == TZETStatistikFilter::fiKlassenIst)
                KlassenIst = GetFaktorSumme(klasse, Filterobjekt, false, true);
            // In the factor-based kind planned and actual hours of a class are the same sum.
            KlassenGeplant = KlassenIst;
            if (alle(TZETStatistikFilter::fiKlassenVerplant))
                KlassenVerplant = GetFaktorSumme(klasse, Filterobjekt, true, true);
            if (alle(TZETStatistikFilter::fiLehrerIst))
                LehrerIst = GetKlassenLehrerFaktorIst(klasse);
            if (alle(TZETStatistikFilter::fiFachIst))
                FachIst = GetFachFaktorIst(klasse);
            if (alle(TZETStatistikFilter::fiKlassenSoll)) {
                // Only a receiver for the output; without an entry list it stays 0 and is dropped.
                float ist = 0;
                BerechneStundentafelSoll(klasse, nullptr, ist, SollDifferenz, Soll);
            }
        } else if (lehrer) {
            if (alle(TZETStatistikFilter::fiLehrerSoll))
                LehrerSoll = CalculateLehrerSoll(lehrer);
            if (alle(TZETStatistikFilter::fiLehrerIst))
                LehrerIst = GetFaktorSumme(lehrer, Filterobjekt, false, true);
            if (alle(TZETStatistikFilter::fiLehrerVerplant))
                LehrerVerplant = GetFaktorSumme(lehrer, Filterobjekt, true, true);
        } else {
            FachIst = GetFaktorSumme(Planobjekt, Filterobjekt, false, true);
        }
        return;
    }

    // From here on the sums need ItemList; the guard frees it at the end of the method.
    ust::TStatistikListe liste(this);
    // The week-based kind uses the regular timetable unless the current week is asked for; every
    // other case takes the dated entries. ErzeugeWochenPlaneintraege includes the day of its end
    // value itself, while the other call is given the following midnight.
    if (Berechnungsart == TZETStatistikArt::saWochenbezogen && !DieseWoche)
        ErzeugeWochenPlaneintraege(Planobjekt, Start, std::trunc(Finish));
    else
        GetPlaneintraege(Planobjekt, MitAenderungen, false, Start, std::trunc(Finish) + 1, ItemList, false, false,
                         false);
    if (Filterobjekt) {
        // Runs backwards so that deleting an entry does not shift those still to be tested.
        for (int32_t i = ItemList->Count() - 1; i >= 0; --i) {
            if (!BetrifftPlaneintrag(Filterobjekt, ItemList->GetItem(i)))
                ItemList->Delete(i, true);
        }
    }
    // Must come after filtering and before any sum with projection.
    ust::SortiereNachEnde(ItemList);

    // Filter is not consulted in this part: all results of the object's type are computed.
    if (klasse) {
        // Overlapping entries count once here, while FachIst below adds each entry in full;
        // parallel groups make the two differ.
        KlassenIst = PlanobjektSumme(klasse, nullptr, true);
        KlassenVerplant = KlassenIst;
        KlassenGeplant = GetFaktorSumme(klasse, nullptr, false, true);
        float summe = 0;
        // One projected sum per teacher: overlaps are merged within a teacher's entries, but not
        // between teachers.
        for (const TZETLehrer* l : SammleLehrer(klasse))
            summe += PlanobjektSumme(klasse, l, true);
        LehrerIst = summe;
        FachIst = PlanobjektSumme(klasse, nullptr, false);
        float ist = 0;
        BerechneStundentafelSoll(klasse, nullptr, ist, SollDifferenz, Soll);
    } else if (lehrer) {
        LehrerSoll = CalculateLehrerSoll(lehrer);
        LehrerIst = GetFaktorSumme(lehrer, nullptr, false, true);
        LehrerVerplant = PlanobjektSumme(lehrer, nullptr, true);
    } else {
        FachIst = PlanobjektSumme(Planobjekt, nullptr, false);
    }
}

// --- Teacher targets ------------------------------------------------------------

float TZETStatistik::CalculateLehrerSoll(const TZETLehrer* ALehrer) const
{
    // Target hours as the balance of the teacher's changes: "P" and "+" add, "-" subtracts, and
    // other operators or changes without a key are ignored. P 25, + 2 and - 3 give 24.
    if (!ALehrer || !ALehrer->LehrerSoll())
        return 0;
    float result = 0;
    for (int32_t i = 0; i < ALehrer->LehrerSoll()->Count(); ++i) {
        const TZETLehrerSollAenderung* a = ALehrer->LehrerSoll()->GetItem(i);
        if (!a->SollSchluessel())
            continue;
        const QString& op = a->SollSchluessel()->Operator();
        if (op == QLatin1String("P") || op == QLatin1String("+"))
            result += a->StdAnzahl();
        else if (op == QLatin1String("-"))
            result -= a->StdAnzahl();
    }
    return result;
}

// The basic duty alone: the first change with operator "P" decides, and further ones are not
// added. For the changes 25, 2 and 3 in the example above this gives 25.
float TZETStatistik::CalculateLehrerPflicht(const TZETLehrer* ALehrer) const
{
    if (!ALehrer || !ALehrer->LehrerSoll())
        return 0;
    for (int32_t i = 0; i < ALehrer->LehrerSoll()->Count(); ++i) {
        const TZETLehrerSollAenderung* a = ALehrer->LehrerSoll()->GetItem(i);
        if (a->SollSchluessel() && a->SollSchluessel()->Operator() == QLatin1String("P"))
            return a->StdAnzahl();
    }
    return 0;
}

// --- The instance of the run ----------------------------------------------------

TZETStatistik* ZETStatistik()
{
    // Creates the object on demand, so the call never returns null, even before
    // InitializeStatistik or after FinalizeStatistik. The pointer is owned here and becomes
    // invalid when either of the two runs, so callers should not keep it.
    auto& s = ust::StatistikInstance();
    if (!s)
        s = std::make_unique<TZETStatistik>();
    return s.get();
}

// Replaces an existing object by a fresh one, which drops its settings and results.
void InitializeStatistik()
{
    ust::StatistikInstance() = std::make_unique<TZETStatistik>();
    InitializeStatistikLib();
}

// Takes things down in the reverse order of InitializeStatistik: the library first, the object
// last.
void FinalizeStatistik()
{
    FinalizeStatistikLib();
    ust::StatistikInstance().reset();
}
