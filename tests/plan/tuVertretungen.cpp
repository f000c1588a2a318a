#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/MarletLists.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "plan/uPlaneintraege_Aufsichten.h"
#include "plan/uVertretungen.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace tuVertretungen_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// 1 to 26 September 2025, rows 1 08:00-08:45, 2 08:50-09:30, 3 10:00-10:45,
// 4 10:50-11:35. MUE is absent on Monday 8 September; its maths lesson of
// 5a (Monday 1st, room R101, taught together with CO) has an open
// substitution. The other teachers, in plan order, at that time:
//   CO            teaches the covered appointment with MUE
//   PRAESENZ      has a presence duty (subject PR); teaches maths
//   MINUS         free; more negative than positive credited hours this month
//   FREI          free; teaches 5a on Tuesdays (German)
//   GESPERRT      free but blocked on Mondays 08:00-08:45; teaches maths
//   AUFSICHT      free of lessons, but on supervision 08:00-08:45
//   BESCHAEFTIGT  teaches sport in 5b (room R102) at that time
//   NICHTDA       not available
//   KRANK         absent all day
//   LUECKE        free; its only Monday lesson is the 3rd (sport in 5b)
struct uVertretungen : plantests::TPlanFixture
{
    TZETKlasse* K5a = nullptr;
    TZETKlasse* K5b = nullptr;
    TZETFach* M = nullptr;
    TZETFach* D = nullptr;
    TZETFach* SP = nullptr;
    TZETFach* PR = nullptr;
    TZETRaum* R101 = nullptr;
    TZETRaum* R102 = nullptr;
    TZETRaum* R103 = nullptr;
    TZETRaum* R104 = nullptr;
    TZETLehrer *MUE = nullptr, *CO = nullptr, *PRAESENZ = nullptr, *MINUS = nullptr, *FREI = nullptr,
               *GESPERRT = nullptr, *AUFSICHT = nullptr, *BESCHAEFTIGT = nullptr, *NICHTDA = nullptr,
               *KRANK = nullptr, *LUECKE = nullptr;
    TZETTermin* Mathe = nullptr;
    TZETTermin* Sport5b = nullptr;
    TZETVertretung* V = nullptr;
    TZETVertreterEngine Engine;
    std::unique_ptr<TZETPlanEintragListe> Eintraege;

    static void Faecher(TZETLehrer* L, std::initializer_list<TZETFach*> F)
    {
        for (TZETFach* f : F)
            plantests::AddTo<TZETLehrerfach>(L->Faecher())->SetFach(f);
    }

    TZETTermin* Stunde(TZETFach* F, std::initializer_list<TZETKlasse*> K, std::initializer_list<TZETLehrer*> L,
                       TZETDay Tag, double Von, double Bis, std::initializer_list<TZETRaum*> R)
    {
        TZETTermin* t = B.Termin(B.Veranstaltung(F, K, L, R), Tag, Von, Bis);
        for (TZETLehrer* l : L)
            t->Lehrer()->Add(l);
        return t;
    }

    void Sperre(TZETPlanobjekt* O, TZETDay Tag, double Von, double Bis)
    {
        auto* item = plantests::AddTo<TZETZeitpraeferenz>(O->Zeitpraeferenzen());
        item->SetTyp(1);
        item->SetReoccur(true);
        item->SetWochenstart(Tag);
        item->SetWochenende(Tag);
        item->SetStart(Von);
        item->SetEnde(Bis);
    }

    void SetUp() override
    {
        B.Zeitraum(Datum(2025, 9, 1), Datum(2025, 9, 26))
            .Planwoche(TZETDay::zetMonday, TZETDay::zetFriday)
            .Raster(1, {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)},
                        {QStringLiteral("2"), Uhr(8, 50), Uhr(9, 30)},
                        {QStringLiteral("3"), Uhr(10, 0), Uhr(10, 45)},
                        {QStringLiteral("4"), Uhr(10, 50), Uhr(11, 35)}});
        K5a = B.Klasse(QStringLiteral("5a"));
        K5b = B.Klasse(QStringLiteral("5b"));
        M = B.Fach(QStringLiteral("M"));
        D = B.Fach(QStringLiteral("D"));
        SP = B.Fach(QStringLiteral("SP"));
        PR = B.Fach(QStringLiteral("PR"));
        PR->SetVertretungsbereitschaft(true);
        R101 = B.Raum(QStringLiteral("R101"));
        R102 = B.Raum(QStringLiteral("R102"));
        R103 = B.Raum(QStringLiteral("R103"));
        R104 = B.Raum(QStringLiteral("R104"));
        int n = 0;
        for (TZETLehrer** l : {&MUE, &CO, &PRAESENZ, &MINUS, &FREI, &GESPERRT, &AUFSICHT, &BESCHAEFTIGT, &NICHTDA,
                               &KRANK, &LUECKE})
            *l = B.Lehrer(QStringLiteral("L%1").arg(++n));
        MUE->SetKuerzel(QStringLiteral("MUE"));
        CO->SetKuerzel(QStringLiteral("CO"));
        FREI->SetKuerzel(QStringLiteral("FREI"));
        const double mo1 = Uhr(8, 0), mo1Ende = Uhr(8, 45);
        Mathe = Stunde(M, {K5a}, {MUE, CO}, TZETDay::zetMonday, mo1, mo1Ende, {R101});
        Stunde(PR, {}, {PRAESENZ}, TZETDay::zetMonday, mo1, mo1Ende, {});
        Faecher(PRAESENZ, {M});
        MINUS->AnrechenStdNegativMonat = 2;
        Faecher(MINUS, {D});
        Stunde(D, {K5a}, {FREI}, TZETDay::zetTuesday, mo1, mo1Ende, {R101});
        Faecher(FREI, {D});
        Sperre(GESPERRT, TZETDay::zetMonday, mo1, mo1Ende);
        Faecher(GESPERRT, {M});
        B.Aufsicht(B.Aufsichtsbereich(QStringLiteral("HOF")), AUFSICHT, TZETDay::zetMonday, mo1, mo1Ende);
        Faecher(AUFSICHT, {SP});
        Sport5b = Stunde(SP, {K5b}, {BESCHAEFTIGT}, TZETDay::zetMonday, mo1, mo1Ende, {R102});
        Faecher(BESCHAEFTIGT, {SP});
        NICHTDA->SetNichtVerfuegbar(true);
        B.Lehrerfehlzeit(KRANK, DatumUhr(2025, 9, 8, 7, 0), DatumUhr(2025, 9, 8, 17, 0));
        Stunde(SP, {K5b}, {LUECKE}, TZETDay::zetMonday, Uhr(10, 0), Uhr(10, 45), {R103});
        Faecher(LUECKE, {SP});
        Sperre(R104, TZETDay::zetMonday, mo1, mo1Ende);

        TZETLehrerfehlzeit* absence = B.Lehrerfehlzeit(MUE, DatumUhr(2025, 9, 8, 7, 0), DatumUhr(2025, 9, 8, 17, 0));
        V = B.Vertretung(Mathe, Datum(2025, 9, 8), {MUE}, {});
        V->SetFehlzeit(absence);
        V->SetFehlstellengrund(TZETFehlstellengrund::vaLehrerFehlzeit);
        V->SetAenderungsstatus(TZETAenderungsStatus::aeOpen);
    }

    // The entry of the object at 08:00 on 8 September that holds the change.
    TZETPlaneintrag* Eintrag(TZETPlanobjekt* O, const TZETAenderung* A)
    {
        Eintraege = std::make_unique<TZETPlanEintragListe>();
        GetPlaneintraege(O, true, false, DatumUhr(2025, 9, 8, 8, 0), DatumUhr(2025, 9, 8, 8, 45), Eintraege.get(),
                         false, false, false);
        for (int32_t i = 0; i < Eintraege->Count(); ++i)
            if (Eintraege->GetItem(i)->Aenderung() == A)
                return Eintraege->GetItem(i);
        return nullptr;
    }

    static const TZETVertreter* Von(const TMarletArrayList& Liste, const TZETLehrer* L)
    {
        for (int32_t i = 0; i < Liste.Count(); ++i)
            if (static_cast<const TZETVertreter*>(Liste.GetItem(i))->Lehrer == L)
                return static_cast<const TZETVertreter*>(Liste.GetItem(i));
        return nullptr;
    }
};

TEST_F(uVertretungen, ClassificationPerTeacher)
{
    TZETPlaneintrag* e = Eintrag(K5a, V);
    ASSERT_NE(e, nullptr);
    TMarletArrayList direkt(true), indirekt(true), ohneAufsicht(true);
    Engine.CreateDirekteVertreter(e, true, 0, &direkt);
    Engine.CreateIndirekteVertreter(e, true, &indirekt);
    Engine.CreateIndirekteVertreter(e, false, &ohneAufsicht);

    using A = TZETVertreterArt;
    using P = TZETVertreterPrioritaet;
    enum TSuche { keine, direkte, indirekte };
    struct TFall
    {
        const TZETLehrer* L;
        TSuche Suche;
        A Art;
        P Prioritaet;
        QString Bemerkung;
        int32_t Springstunden;
    };
    const std::vector<TFall> faelle = {
        {MUE, keine, A::vaKeineAngabe, P::vpKeine, QString(), 0},
        {CO, direkte, A::vaUebernehmenDirekt, P::vpKlasse, QStringLiteral("5a + Fach"), 0},
        {PRAESENZ, direkte, A::vaPraesenz, P::vpFach, QString(), 0},
        {MINUS, direkte, A::vaAusfallStd, P::vpFreistunde, QString(), 0},
        {FREI, direkte, A::vaZusaetzlich, P::vpKlasse, QStringLiteral("5a"), 0},
        {GESPERRT, indirekte, A::vaZusaetzlich, P::vpFach, QString(), 0},
        {AUFSICHT, indirekte, A::vaZusaetzlich, P::vpFreistunde, QString(), 0},
        {BESCHAEFTIGT, indirekte, A::vaUebernehmenIndirekt, P::vpKeine, QString(), 0},
        {NICHTDA, keine, A::vaKeineAngabe, P::vpKeine, QString(), 0},
        {KRANK, keine, A::vaKeineAngabe, P::vpKeine, QString(), 0},
        // Covering 1st with its 3rd lesson leaves the 2nd as a gap.
        {LUECKE, direkte, A::vaZusaetzlich, P::vpFreistunde, QString(), 1},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.L->Kuerzel().toStdString());
        const TZETVertreter* d = Von(direkt, f.L);
        const TZETVertreter* i = Von(indirekt, f.L);
        EXPECT_EQ(d != nullptr, f.Suche == direkte);
        EXPECT_EQ(i != nullptr, f.Suche == indirekte);
        const TZETVertreter* c = d ? d : i;
        if (!c)
            continue;
        EXPECT_EQ(c->Art, f.Art);
        EXPECT_EQ(c->Prioritaet, f.Prioritaet);
        EXPECT_EQ(c->Bemerkung, f.Bemerkung);
        EXPECT_EQ(c->Start, DatumUhr(2025, 9, 8, 8, 0));
        EXPECT_EQ(c->Springstunden, f.Springstunden);
    }
    // The supervising teacher is a candidate only with supervisions included.
    EXPECT_EQ(Von(ohneAufsicht, AUFSICHT), nullptr);
    EXPECT_NE(Von(ohneAufsicht, GESPERRT), nullptr);
}

// Both searches in one list, ranked by kind, priority, start and plan order.
TEST_F(uVertretungen, CandidatesAreRankedInADefinedOrder)
{
    TZETPlaneintrag* e = Eintrag(K5a, V);
    ASSERT_NE(e, nullptr);
    TMarletArrayList liste(true);
    Engine.CreateDirekteVertreter(e, true, 0, &liste);
    Engine.CreateIndirekteVertreter(e, true, &liste);
    const std::vector<const TZETLehrer*> erwartet = {CO,       PRAESENZ, MINUS,  FREI,
                                                      GESPERRT, AUFSICHT, LUECKE, BESCHAEFTIGT};
    ASSERT_EQ(liste.Count(), int32_t(erwartet.size()));
    for (size_t i = 0; i < erwartet.size(); ++i)
        EXPECT_EQ(static_cast<const TZETVertreter*>(liste.GetItem(int32_t(i)))->Lehrer, erwartet[i]) << i;
}

// The first candidate fills the substitution; the kind decides what else is
// set. Taking the candidates out one by one brings the next kind first.
TEST_F(uVertretungen, FirstCandidateFillsTheSubstitution)
{
    struct TFall
    {
        std::vector<TZETLehrer*> Weg;
        const TZETLehrer* Neu;
        float VerrechneteStd;
        TZETVertretungslehrermerkmal Merkmal;
    };
    using LM = TZETVertretungslehrermerkmal;
    const std::vector<TFall> faelle = {
        {{}, CO, 0, LM::vlmKein},
        {{CO, PRAESENZ}, MINUS, 0, LM::vlmZusaetzlich},
        // Free at the time: the entry's net lesson hours are credited.
        {{CO, PRAESENZ, MINUS}, FREI, 1, LM::vlmZusaetzlich},
        {{CO, PRAESENZ, MINUS, FREI, GESPERRT, AUFSICHT, LUECKE}, BESCHAEFTIGT, 0, LM::vlmKein},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Neu->Kuerzel().toStdString());
        for (TZETLehrer* l : {CO, PRAESENZ, MINUS, FREI, GESPERRT, AUFSICHT, LUECKE})
            l->SetNichtVerfuegbar(false);
        for (TZETLehrer* l : f.Weg)
            l->SetNichtVerfuegbar(true);
        V->Neu()->Clear();
        V->SetVerrechneteStd(0);
        V->SetVertretungslehrermerkmal(LM::vlmKein);
        V->SetAenderungsstatus(TZETAenderungsStatus::aeOpen);
        TZETPlaneintrag* e = Eintrag(K5a, V);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(Engine.Vertretungerstellen(e, true, 0));
        ASSERT_EQ(V->Neu()->Count(), 1);
        EXPECT_EQ(V->Neu()->GetItem(0), f.Neu);
        EXPECT_EQ(V->Vertretungsmerkmal(), TZETVertretungsmerkmal::vmAenderung);
        EXPECT_EQ(V->Aenderungsstatus(), TZETAenderungsStatus::aeFinished);
        EXPECT_FLOAT_EQ(V->VerrechneteStd(), f.VerrechneteStd);
        EXPECT_EQ(V->Vertretungslehrermerkmal(), f.Merkmal);
    }
}

// A candidate whose own lesson (5a German, Monday 4th, 10:50-11:35) moves
// into the gap: the substitution holds the moved lesson, and the lesson's
// old time gets a mirrored substitution that moves it away.
TEST_F(uVertretungen, MovingCandidateMovesItsLesson)
{
    TZETLehrer* spaeter = B.Lehrer(QStringLiteral("SPAET"));
    TZETTermin* deutsch = Stunde(D, {K5a}, {spaeter}, TZETDay::zetMonday, Uhr(10, 50), Uhr(11, 35), {R101});
    TZETPlaneintrag* e = Eintrag(K5a, V);
    ASSERT_NE(e, nullptr);
    TZETVertreter c;
    c.Lehrer = spaeter;
    c.Termin = deutsch;
    c.Start = DatumUhr(2025, 9, 8, 10, 50);
    c.Art = TZETVertreterArt::vaVorziehen;
    EXPECT_EQ(Engine.GetVertreterVerlegungsEnde(e, &c), DatumUhr(2025, 9, 8, 11, 35));
    const int32_t vorher = Plan()->Aenderungen()->Count();
    Engine.UebernimmVertreter(e, V, &c);
    EXPECT_EQ(V->Neu()->GetItem(0), spaeter);
    EXPECT_EQ(V->NeuerTermin(), deutsch);
    EXPECT_EQ(V->Vertretungslehrermerkmal(), TZETVertretungslehrermerkmal::vlmVerschoben);
    EXPECT_EQ(V->Aenderungsstatus(), TZETAenderungsStatus::aeFinished);
    ASSERT_EQ(Plan()->Aenderungen()->Count(), vorher + 1);
    const auto* quelle = dynamic_cast<const TZETVertretung*>(V->SpiegelAenderung());
    ASSERT_NE(quelle, nullptr);
    EXPECT_EQ(quelle->Termin(), deutsch);
    EXPECT_EQ(quelle->Start(), DatumUhr(2025, 9, 8, 10, 50));
    EXPECT_EQ(quelle->Ende(), DatumUhr(2025, 9, 8, 11, 35));
    EXPECT_EQ(quelle->Vertretungsmerkmal(), TZETVertretungsmerkmal::vmWeggezogen);
}

// Lessons of 5a that could move forward into the gap, first occurrences
// only: SPAET's German on Monday 4th and FREI's German on Tuesday 1st.
TEST_F(uVertretungen, LessonsThatCanMoveForward)
{
    TZETLehrer* spaeter = B.Lehrer(QStringLiteral("SPAET"));
    TZETTermin* deutsch = Stunde(D, {K5a}, {spaeter}, TZETDay::zetMonday, Uhr(10, 50), Uhr(11, 35), {R101});
    TZETPlaneintrag* e = Eintrag(K5a, V);
    ASSERT_NE(e, nullptr);
    TMarletArrayList liste(true);
    Engine.VorziehbareVertreter(e, V->Start(), V, 45, nullptr, true, &liste);
    ASSERT_EQ(liste.Count(), 2);
    const TZETVertreter* a = Von(liste, spaeter);
    const TZETVertreter* b = Von(liste, FREI);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Termin, deutsch);
    EXPECT_EQ(a->Start, DatumUhr(2025, 9, 8, 10, 50));
    EXPECT_EQ(b->Start, DatumUhr(2025, 9, 9, 8, 0));
    for (const TZETVertreter* c : {a, b}) {
        EXPECT_EQ(c->Art, TZETVertreterArt::vaVorziehen);
        EXPECT_EQ(c->Prioritaet, TZETVertreterPrioritaet::vpKlasse);
        EXPECT_EQ(c->Bemerkung, QStringLiteral("5a"));
    }
    // A negative duration asks for nothing.
    liste.Clear(true);
    Engine.VorziehbareVertreter(e, V->Start(), V, -1, nullptr, true, &liste);
    EXPECT_EQ(liste.Count(), 0);
}

TEST_F(uVertretungen, ZeroMinutesGiveNoDirectCandidates)
{
    V->SetEnde(V->Start());
    TZETPlaneintrag* e = Eintrag(K5a, V);
    ASSERT_NE(e, nullptr);
    TMarletArrayList liste(true);
    Engine.CreateDirekteVertreter(e, true, 0, &liste);
    EXPECT_EQ(liste.Count(), 0);
}

// The room change of 5b's sport lesson in R102: R101 is taken by the maths
// lesson, R104 is blocked, R103 is free.
TEST_F(uVertretungen, AlternativeRooms)
{
    TZETRaumaenderung* r = B.Raumaenderung(Sport5b, Datum(2025, 9, 8), R103);
    r->Neu()->Clear();
    TZETPlaneintrag* e = Eintrag(K5b, r);
    ASSERT_NE(e, nullptr);
    TMarletArrayList raeume(false);
    Engine.CreateAlternativRaeume(e, &raeume);
    ASSERT_EQ(raeume.Count(), 1);
    EXPECT_EQ(raeume.GetItem(0), R103);
    ASSERT_TRUE(Engine.Vertretungerstellen(e, false, 0));
    EXPECT_EQ(r->Neu()->GetItem(0), R103);
    EXPECT_EQ(r->Aenderungsstatus(), TZETAenderungsStatus::aeFinished);

    // Without a free room the change stays as it was.
    r->Neu()->Clear();
    r->SetAenderungsstatus(TZETAenderungsStatus::aeOpen);
    Sperre(R103, TZETDay::zetMonday, Uhr(8, 0), Uhr(8, 45));
    e = Eintrag(K5b, r);
    EXPECT_FALSE(Engine.Vertretungerstellen(e, false, 0));
    EXPECT_EQ(r->Neu()->Count(), 0);
    EXPECT_EQ(r->Aenderungsstatus(), TZETAenderungsStatus::aeOpen);
}

TEST_F(uVertretungen, ConflictsOfAFilledSubstitution)
{
    QString text;
    EXPECT_FALSE(Engine.AenderungsKonflikt(V, text));
    EXPECT_TRUE(text.isEmpty());
    // KRANK is not available and absent at the time: two texts.
    KRANK->SetNichtVerfuegbar(true);
    V->Neu()->Add(KRANK);
    EXPECT_TRUE(Engine.AenderungsKonflikt(V, text));
    EXPECT_EQ(text, QStringLiteral("Lehrer \"L10\" nicht verfügbar.") + GetDetailsSeparator()
                        + QStringLiteral("Lehrer \"L10\" hat bereits Fehlzeit."));
}

// The break supervision of ALT (Monday 09:35-09:55, absent on 8 September)
// needs cover. Lessons end at 09:30 (row 2) and begin at 10:00 (row 3), five
// minutes from the supervision either way:
//   S0  rows 2 and 3, two other supervisions that week: status 0, 5 minutes
//   S1  row 3 only: status 1, 5 minutes
//   S2  row 2 only: status 2, 5 minutes
//   S3  no Monday lessons: status 6, ruled out
TEST_F(uVertretungen, SupervisionCoverScoring)
{
    TZETAufsichtsbereich* hof = B.Aufsichtsbereich(QStringLiteral("PAUSE"));
    TZETLehrer* alt = B.Lehrer(QStringLiteral("ALT"));
    TZETAufsicht* aufsicht = B.Aufsicht(hof, alt, TZETDay::zetMonday, Uhr(9, 35), Uhr(9, 55));
    B.Lehrerfehlzeit(alt, DatumUhr(2025, 9, 8, 7, 0), DatumUhr(2025, 9, 8, 17, 0));
    TZETLehrer* s0 = B.Lehrer(QStringLiteral("S0"));
    TZETLehrer* s1 = B.Lehrer(QStringLiteral("S1"));
    TZETLehrer* s2 = B.Lehrer(QStringLiteral("S2"));
    TZETLehrer* s3 = B.Lehrer(QStringLiteral("S3"));
    Stunde(D, {K5b}, {s0}, TZETDay::zetMonday, Uhr(8, 50), Uhr(9, 30), {R104});
    Stunde(D, {K5b}, {s0}, TZETDay::zetMonday, Uhr(10, 0), Uhr(10, 45), {R104});
    B.Aufsicht(hof, s0, TZETDay::zetTuesday, Uhr(9, 35), Uhr(9, 55));
    B.Aufsicht(hof, s0, TZETDay::zetWednesday, Uhr(9, 35), Uhr(9, 55));
    Stunde(M, {K5b}, {s1}, TZETDay::zetMonday, Uhr(10, 50), Uhr(11, 35), {R103});
    Stunde(M, {K5b}, {s1}, TZETDay::zetMonday, Uhr(10, 0), Uhr(10, 45), {R102});
    Stunde(M, {K5b}, {s2}, TZETDay::zetMonday, Uhr(8, 50), Uhr(9, 30), {R102});
    Stunde(M, {K5b}, {s3}, TZETDay::zetTuesday, Uhr(8, 50), Uhr(9, 30), {R102});
    const double von = DatumUhr(2025, 9, 8, 9, 35), bis = DatumUhr(2025, 9, 8, 9, 55);
    struct TFall
    {
        const TZETLehrer* L;
        int32_t Wertung;
    };
    const std::vector<TFall> faelle = {{s0, 0 * 1000 + 2 + 5}, {s1, 1 * 1000 + 0 + 5}, {s2, 2 * 1000 + 0 + 5},
                                       {s3, -1}, {alt, -1}};
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.L->Kuerzel().toStdString());
        EXPECT_EQ(Engine.GetAufsichtsWertung(f.L, hof, 2, von, bis), f.Wertung);
    }
    EXPECT_EQ(Engine.FindAufsichtVertreter(hof, alt, von, bis), s0);

    TZETAufsichtsVertretung* s = B.AufsichtsVertretung(aufsicht, Datum(2025, 9, 8), s3);
    s->Neu()->Clear();
    TZETPlaneintrag e;
    e.SetAufsicht(aufsicht);
    e.Aenderungen()->Add(s);
    e.SetStart(von);
    e.SetFinish(bis);
    ASSERT_TRUE(Engine.Vertretungerstellen(&e, false, 0));
    EXPECT_EQ(s->Neu()->GetItem(0), s0);
    EXPECT_EQ(s->Aenderungsstatus(), TZETAenderungsStatus::aeFinished);
}

} // namespace tuVertretungen_
