// Applying changes to a plan entry: one row per kind of change with the
// effective, new and missing lists and the flags worked out by hand, and
// the absence rules of the entry.
#include "tests/plan/PlanFixture.h"

#include <QStringList>

#include <functional>
#include <vector>

#include "plan/uPlaneintraege.h"

namespace tuPlaneintraege_Anwenden_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// Two weekly lessons and a lesson of two classes:
//   L1: M, 5a, MUE, R1 - T1 Monday 08:00-08:45
//   L2: D, 5b, SCH, R2 - T2 Tuesday 08:00-08:45
//   L3: SP, 5a and 5b, KRA, R3 - T3 Wednesday 08:00-08:45
// and a supervision of SCH on Monday 08:45-08:50.
struct uPlaneintraege_Anwenden : plantests::TPlanFixture
{
    TZETKlasse* K5a = nullptr;
    TZETKlasse* K5b = nullptr;
    TZETLehrer* MUE = nullptr;
    TZETLehrer* SCH = nullptr;
    TZETLehrer* KRA = nullptr;
    TZETRaum* R1 = nullptr;
    TZETRaum* R2 = nullptr;
    TZETRaum* R3 = nullptr;
    TZETFach* M = nullptr;
    TZETFach* D = nullptr;
    TZETVeranstaltung* L1 = nullptr;
    TZETVeranstaltung* L2 = nullptr;
    TZETTermin* T1 = nullptr;
    TZETTermin* T2 = nullptr;
    TZETTermin* T3 = nullptr;
    TZETAufsicht* A = nullptr;
    // Monday 15 September 2025, week 3.
    const double Montag = Datum(2025, 9, 15);

    void SetUp() override
    {
        B.Zeitraum(Datum(2025, 9, 1), Datum(2026, 7, 31))
            .Planwoche(TZETDay::zetMonday, TZETDay::zetFriday)
            .Raster(1, {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)}});
        K5a = B.Klasse(QStringLiteral("5a"));
        K5b = B.Klasse(QStringLiteral("5b"));
        MUE = B.Lehrer(QStringLiteral("MUE"));
        SCH = B.Lehrer(QStringLiteral("SCH"));
        KRA = B.Lehrer(QStringLiteral("KRA"));
        R1 = B.Raum(QStringLiteral("R1"));
        R2 = B.Raum(QStringLiteral("R2"));
        R3 = B.Raum(QStringLiteral("R3"));
        M = B.Fach(QStringLiteral("M"));
        D = B.Fach(QStringLiteral("D"));
        TZETFach* sp = B.Fach(QStringLiteral("SP"));
        L1 = B.Veranstaltung(M, {K5a}, {MUE}, {R1});
        L2 = B.Veranstaltung(D, {K5b}, {SCH}, {R2});
        TZETVeranstaltung* l3 = B.Veranstaltung(sp, {K5a, K5b}, {KRA}, {R3});
        T1 = B.Termin(L1, TZETDay::zetMonday, Uhr(8, 0), Uhr(8, 45));
        T2 = B.Termin(L2, TZETDay::zetTuesday, Uhr(8, 0), Uhr(8, 45));
        T3 = B.Termin(l3, TZETDay::zetWednesday, Uhr(8, 0), Uhr(8, 45));
        // The builder gives appointments the lesson's rooms; the teachers
        // of an appointment are its own.
        T1->Lehrer()->Add(MUE);
        T2->Lehrer()->Add(SCH);
        T3->Lehrer()->Add(KRA);
        A = B.Aufsicht(B.Aufsichtsbereich(QStringLiteral("HOF")), SCH, TZETDay::zetMonday, Uhr(8, 45),
                       Uhr(8, 50));
    }

    // A substitution of T1 on Montag without subject of its own, so that
    // a row shows only what it sets.
    TZETVertretung* Vertretung(std::initializer_list<TZETLehrer*> AFehlend, std::initializer_list<TZETLehrer*> ANeu,
                               TZETFehlstellengrund AGrund)
    {
        TZETVertretung* v = B.Vertretung(T1, Montag, AFehlend, ANeu);
        v->SetNeuesFach(nullptr);
        v->SetFehlstellengrund(AGrund);
        return v;
    }
    // An entry of the appointment (or none) on the day at its clock times.
    static void Setze(TZETPlaneintrag& E, TZETTermin* ATermin, TZETAenderung* AnAenderung, double ATag)
    {
        E.SetTermin(ATermin);
        if (AnAenderung)
            E.Aenderungen()->Add(AnAenderung);
        E.SetStart(ATag + Uhr(8, 0));
        E.SetFinish(ATag + Uhr(8, 45));
    }
    static QString Codes(const TMarletDataList* AList)
    {
        QStringList codes;
        for (int32_t i = 0; i < AList->Count(); ++i)
            codes << static_cast<const TZETStammobjekt*>(AList->Item(i))->Kuerzel();
        return codes.join(QLatin1Char(','));
    }
    // The thirteen lists in a fixed order, then KlasseFehlt and Changes.
    static QStringList Ergebnis(const TZETPlaneintrag& E)
    {
        return {Codes(E.Faecher()),         Codes(E.Klassen()),         Codes(E.Lehrer()),
                Codes(E.Raeume()),          Codes(E.Schueler()),        Codes(E.NeueFaecher()),
                Codes(E.NeueKlassen()),     Codes(E.NeueLehrer()),      Codes(E.NeueRaeume()),
                Codes(E.FehlendeFaecher()), Codes(E.FehlendeKlassen()), Codes(E.FehlendeLehrer()),
                Codes(E.FehlendeRaeume()),  E.KlasseFehlt() ? QStringLiteral("KlasseFehlt") : QString(),
                E.Changes() ? QStringLiteral("Changes") : QString()};
    }
};

struct TAnwendenFall
{
    const char* Name;
    std::function<void(uPlaneintraege_Anwenden&, TZETPlaneintrag&)> Setup;
    // Faecher, Klassen, Lehrer, Raeume, Schueler | NeueFaecher, NeueKlassen,
    // NeueLehrer, NeueRaeume | FehlendeFaecher, FehlendeKlassen,
    // FehlendeLehrer, FehlendeRaeume | KlasseFehlt | Changes
    QStringList Erwartet;
};

const std::vector<TAnwendenFall>& AnwendenFaelle()
{
    using G = TZETFehlstellengrund;
    const QString kf = QStringLiteral("KlasseFehlt");
    const QString ch = QStringLiteral("Changes");
    static const std::vector<TAnwendenFall> faelle = {
        {"appointment without change",
         [](auto& f, auto& e) { f.Setze(e, f.T1, nullptr, f.Montag); },
         {"M", "5a", "MUE", "R1", "", "", "", "", "", "", "", "", "", "", ""}},
        {"substitution for an absent teacher",
         [](auto& f, auto& e) {
             TZETLehrerfehlzeit* abs = f.B.Lehrerfehlzeit(f.MUE, f.Montag + Uhr(7, 0), f.Montag + Uhr(17, 0));
             TZETVertretung* v = f.Vertretung({f.MUE}, {f.SCH}, G::vaLehrerFehlzeit);
             v->SetFehlzeit(abs);
             f.Setze(e, f.T1, v, f.Montag);
         },
         {"M", "5a", "MUE,SCH", "R1", "", "", "", "SCH", "", "", "", "MUE", "", "", ch}},
        {"released teacher and room",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({f.MUE}, {}, G::vaFreigestellt);
             v->Fehlend()->Add(f.R1);
             f.Setze(e, f.T1, v, f.Montag);
         },
         {"M", "5a", "", "", "", "", "", "", "", "", "", "MUE", "R1", "", ch}},
        {"open gap without appointment",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({f.MUE}, {}, G::vaFehlstelle);
             v->SetATermin(nullptr);
             v->Fehlend()->Add(f.R1);
             v->Fehlend()->Add(f.K5a);
             v->Fehlend()->Add(f.M);
             f.Setze(e, nullptr, v, f.Montag);
         },
         {"M", "5a", "MUE", "R1", "", "", "", "", "", "", "", "", "", "", ch}},
        {"teachers swapped with another lesson",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({}, {}, G::vaLehrerRaumTausch);
             v->SetNeuerTermin(f.T2);
             v->SetTauschTerminLehrer(true);
             f.Setze(e, f.T1, v, f.Montag);
         },
         {"M", "5a", "SCH", "R1", "", "", "", "SCH", "", "", "", "MUE", "", "", ch}},
        {"rooms swapped with another lesson",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({}, {}, G::vaLehrerRaumTausch);
             v->SetNeuerTermin(f.T2);
             v->SetTauschTerminRaum(true);
             f.Setze(e, f.T1, v, f.Montag);
         },
         {"M", "5a", "MUE", "R2", "", "", "", "", "R2", "", "", "", "R1", "", ch}},
        {"new room replaces the rooms",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({}, {}, G::vaKein);
             v->Neu()->Add(f.R3);
             f.Setze(e, f.T1, v, f.Montag);
         },
         {"M", "5a", "MUE", "R3", "", "", "", "", "R3", "", "", "", "R1", "", ch}},
        {"new subject",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({}, {}, G::vaKein);
             v->SetNeuesFach(f.D);
             f.Setze(e, f.T1, v, f.Montag);
         },
         {"D", "5a", "MUE", "R1", "", "D", "", "", "", "M", "", "", "", "", ch}},
        {"new appointment takes its teachers and rooms",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({}, {}, G::vaVerschoben);
             v->SetNeuerTermin(f.T2);
             v->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmVorgezogen);
             f.Setze(e, nullptr, v, f.Montag);
         },
         {"", "5a,5b", "MUE,SCH", "R1,R2", "", "", "", "", "", "M", "", "", "", "", ch}},
        {"new appointment with a released substitute",
         [](auto& f, auto& e) {
             TZETVertretung* v = f.Vertretung({}, {}, G::vaVerschoben);
             v->SetNeuerTermin(f.T2);
             v->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmVorgezogen);
             v->SetVertretungslehrermerkmal(TZETVertretungslehrermerkmal::vlmFreigestellt);
             f.Setze(e, nullptr, v, f.Montag);
         },
         {"", "5a,5b", "MUE", "R1", "", "", "", "", "", "M", "", "", "", "", ch}},
        {"room change",
         [](auto& f, auto& e) {
             TZETRaumaenderung* r = f.B.Raumaenderung(f.T1, f.Montag, f.R3);
             r->SetNeuesFach(nullptr);
             f.Setze(e, f.T1, r, f.Montag);
         },
         {"M", "5a", "MUE", "R3", "", "", "", "", "R3", "", "", "", "R1", "", ch}},
        {"additional lesson",
         [](auto& f, auto& e) {
             TZETZusatzunterricht* z =
                 f.B.Zusatzunterricht(f.Montag + Uhr(8, 0), f.Montag + Uhr(8, 45), f.D, {f.K5b}, {f.SCH}, {f.R2});
             z->Neu()->Add(f.KRA);
             f.Setze(e, nullptr, z, f.Montag);
         },
         {"D", "5b", "SCH,KRA", "R2", "", "", "", "KRA", "", "", "", "", "", "", ch}},
        {"message to an absent class",
         [](auto& f, auto& e) {
             f.B.Klassenfehlzeit(f.K5a, f.Montag, f.Montag + 1);
             TZETMitteilung* m = f.B.Mitteilung(f.Montag, f.Montag + 1, QStringLiteral("Wandertag"), {f.K5a, f.MUE});
             f.Setze(e, nullptr, m, f.Montag);
         },
         {"", "5a", "MUE", "", "", "", "", "", "", "", "", "", "", "", ch}},
        {"assignment",
         [](auto& f, auto& e) {
             TZETZuweisung* z = f.B.Zuweisung(f.Montag + Uhr(8, 0), f.Montag + Uhr(8, 45), {f.R3, f.KRA});
             e.SetZuweisung(z);
             f.Setze(e, nullptr, z, f.Montag);
         },
         {"", "", "KRA", "R3", "", "", "", "", "", "", "", "", "", "", ch}},
        {"supervision substitution",
         [](auto& f, auto& e) {
             TZETAufsichtsVertretung* a = f.B.AufsichtsVertretung(f.A, f.Montag, f.KRA);
             e.SetAufsicht(f.A);
             f.Setze(e, nullptr, a, f.Montag);
         },
         {"", "", "KRA", "", "", "", "", "KRA", "", "", "", "SCH", "", "", ch}},
        {"absent class without change",
         [](auto& f, auto& e) {
             f.B.Klassenfehlzeit(f.K5a, f.Montag, f.Montag + 1);
             f.Setze(e, f.T1, nullptr, f.Montag);
         },
         {"M", "5a", "MUE", "R1", "", "", "", "", "", "", "5a", "", "", kf, ch}},
        {"one of two classes absent",
         [](auto& f, auto& e) {
             f.B.Klassenfehlzeit(f.K5b, f.Montag + 2, f.Montag + 3);
             f.Setze(e, f.T3, nullptr, f.Montag + 2);
         },
         {"SP", "5a,5b", "KRA", "R3", "", "", "", "", "", "", "5b", "", "", "", ch}},
        {"both classes absent",
         [](auto& f, auto& e) {
             f.B.Klassenfehlzeit(f.K5a, f.Montag + 2, f.Montag + 3);
             f.B.Klassenfehlzeit(f.K5b, f.Montag + 2, f.Montag + 3);
             f.Setze(e, f.T3, nullptr, f.Montag + 2);
         },
         {"SP", "5a,5b", "KRA", "R3", "", "", "", "", "", "", "5a,5b", "", "", kf, ch}},
    };
    return faelle;
}

// Each row on a plan of its own.
struct uPlaneintraege_AnwendenArten : uPlaneintraege_Anwenden, ::testing::WithParamInterface<size_t>
{
};

TEST_P(uPlaneintraege_AnwendenArten, FillsTheListsAndFlags)
{
    const TAnwendenFall& fall = AnwendenFaelle()[GetParam()];
    SCOPED_TRACE(fall.Name);
    TZETPlaneintrag e;
    fall.Setup(*this, e);
    AktualisierePlaneintrag(&e, true, false);
    EXPECT_EQ(Ergebnis(e), fall.Erwartet);
    // Repeating the computation gives the same entry.
    AktualisierePlaneintrag(&e, true, false);
    EXPECT_EQ(Ergebnis(e), fall.Erwartet);
}

INSTANTIATE_TEST_SUITE_P(EachKindOfChange, uPlaneintraege_AnwendenArten,
                         ::testing::Range<size_t>(0, AnwendenFaelle().size()));

} // namespace tuPlaneintraege_Anwenden_
