// Teacher hours for the year or per week, written back into the teachers,
// and the sum records of a statistics display with their headings.
#include "plan/uStatistik.h"

#include <cmath>
#include <memory>

#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/PlanOptions.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "plan/uStatistik_Internal.h"

namespace uStatistik_Summen_ {

// The first two texts name what the weekly sums leave out. The last two carry placeholders: the
// week factor takes two numbers already formatted as text, the day count takes two integers,
// available days first.
MARLET_RESOURCESTRING(SAusgenommenTage, "Ausgenommen unterrichtsfreie Tage");
MARLET_RESOURCESTRING(SAusgenommenWochen, "Ausgenommen Wochen");
MARLET_RESOURCESTRING(SWochenfaktorReal, "Wochenfaktor %s (real %s Wochen)");
MARLET_RESOURCESTRING(STageVerfuegbar, "%d von %d Tagen verfügbar");

// Keeps the teachers of a molecule's objects.
constexpr int32_t NurLehrerObjekte = 122;

// Puts the week count of the settings first and the counted real weeks second, so "40 (real 38)"
// means 40 weeks are configured and 38 were counted. Without settings the first number is 0.
QString WochenfaktorText(const TZETPlan* Plan, float RealWochen)
{
    return platform::ResFormat(SWochenfaktorReal, FormatZahl(uStatistik_Intern::WochenAnzahl(Plan)), FormatZahl(RealWochen));
}

} // namespace uStatistik_Summen_

namespace uss = uStatistik_Summen_;

// Sets the calculation up for one object, runs it and returns one figure; the others stay in the
// members, where the callers pick up LehrerVerplant or LehrerIst afterwards. Index 0 covers the
// whole timetable period with the plan's own statistics kind, any other index covers one week and
// counts by day. A null object still runs the calculation, with zero dates when the period is
// asked for.
float TZETStatistik::GetVerplanungsWochenIst(TZETPlanobjekt* APlanobjekt, int32_t AWeekIndex, bool AMitWertfaktoren)
{
    Clear();
    Planobjekt = APlanobjekt;
    Filterobjekt = nullptr;
    const TZETPlan* plan = APlanobjekt ? APlanobjekt->Plan() : nullptr;
    const TZETEinstellungen* e = uStatistik_Intern::Einstellungen(plan);
    if (AWeekIndex == 0) {
        Berechnungsart = uStatistik_Intern::StatistikArt(plan);
        WeekIndex = 0;
        Start = e ? e->StundenplanZeitraumVon() : 0;
        Finish = e ? e->StundenplanZeitraumBis() : 0;
        DieseWoche = false;
    } else {
        // The callers pass the current WeekIndex, which stays.
        Start = GetWochenDatum(plan, uint8_t(AWeekIndex));
        Finish = std::trunc(Start + GetTageProWoche(plan));
        Berechnungsart = TZETStatistikArt::saTagesbezogen;
        DieseWoche = true;
    }
    MitWertFaktoren = AMitWertfaktoren;
    MitAenderungen = false;
    Planungssummen = false;
    Calculate();
    // Only a class yields KlassenVerplant; a teacher, any other object and null all yield
    // LehrerIst.
    return dynamic_cast<const TZETKlasse*>(APlanobjekt) ? KlassenVerplant : LehrerIst;
}

// Runs the calculation over the whole timetable period and returns the teacher's scheduled hours,
// either as the total or per week. For the factor-based kind it hands over to
// GetVerplanungsWochenIst and reads LehrerVerplant from the members that call has filled.
float TZETStatistik::GetLehrerIst(TZETLehrer* ALehrer, bool AJahressumme)
{
    const TZETPlan* plan = ALehrer ? ALehrer->Plan() : nullptr;
    const TZETStatistikArt art = uStatistik_Intern::StatistikArt(plan);
    if (art == TZETStatistikArt::saFaktorbezogen) {
        GetVerplanungsWochenIst(ALehrer, 0, uStatistik_Intern::LehrerWertFaktoren(plan));
        return LehrerVerplant;
    }
    Clear();
    CalculateRealWochen(plan);
    Planobjekt = ALehrer;
    const TZETEinstellungen* e = uStatistik_Intern::Einstellungen(plan);
    Start = e ? e->StundenplanZeitraumVon() : 0;
    Finish = e ? e->StundenplanZeitraumBis() : 0;
    WeekIndex = 0;
    DieseWoche = false;
    Planungssummen = false;
    Berechnungsart = art;
    MitAenderungen = false;
    Calculate();
    const float v = LehrerVerplant;
    const float wochen = uStatistik_Intern::WochenAnzahl(plan);
    // The total is 800 hours and the settings count 40 weeks: the result is 800 with AJahressumme
    // and 20 without. A week count of 0, as when there are no settings, returns the total instead
    // of dividing by zero.
    if (AJahressumme || !(wochen > 0))
        return v;
    return v / wochen;
}

// The first calculation serves the factor-based kind, whose results are read from the members
// below. For the other kinds GetLehrerIst calculates anew and its result is returned.
float TZETStatistik::CalculateLehrerGeplant(TZETLehrer* ALehrer, bool AJahressumme, bool AMitWertfaktoren)
{
    const TZETPlan* plan = ALehrer ? ALehrer->Plan() : nullptr;
    Clear();
    InitJahresZeitraum(plan);
    GetVerplanungsWochenIst(ALehrer, WeekIndex, AMitWertfaktoren);
    // With this display option the actual hours take the place of the scheduled ones, so the
    // factor-based results below are built from them. This has to follow the calculation, which
    // sets both values.
    if (platform::PlanOptions()->DisplayLehrerIst() == TZETDisplayLehrerIst::liGeplant)
        LehrerVerplant = LehrerIst;
    if (uStatistik_Intern::StatistikArt(plan) != TZETStatistikArt::saFaktorbezogen)
        return GetLehrerIst(ALehrer, AJahressumme);
    // Factor-based results are weekly, so the year is a product: 20 hours in 40 weeks give 800.
    // Only the weekly result falls back to LehrerIst when nothing is scheduled.
    if (AJahressumme)
        return LehrerVerplant * uStatistik_Intern::WochenAnzahl(plan);
    return LehrerVerplant > 0 ? LehrerVerplant : LehrerIst;
}

// Differs from CalculateLehrerGeplant in three ways: it calculates with index 0 instead of the
// current WeekIndex, it ignores the display option, and it returns LehrerVerplant even when that
// is 0.
float TZETStatistik::CalculateLehrerIst(TZETLehrer* ALehrer, bool AJahressumme, bool AMitWertfaktoren)
{
    const TZETPlan* plan = ALehrer ? ALehrer->Plan() : nullptr;
    Clear();
    InitJahresZeitraum(plan);
    GetVerplanungsWochenIst(ALehrer, 0, AMitWertfaktoren);
    if (uStatistik_Intern::StatistikArt(plan) != TZETStatistikArt::saFaktorbezogen)
        return GetLehrerIst(ALehrer, AJahressumme);
    return AJahressumme ? LehrerVerplant * uStatistik_Intern::WochenAnzahl(plan) : LehrerVerplant;
}

// Writes both figures into the teacher. The second is the weekly result of CalculateLehrerGeplant,
// so it follows the display option and that method's fallback. Each call overwrites the
// calculation members of this object.
void TZETStatistik::UpdateSollIst(TZETLehrer* ALehrer)
{
    if (!ALehrer)
        return;
    ALehrer->SetSoll(CalculateLehrerSoll(ALehrer));
    ALehrer->SetIst(CalculateLehrerGeplant(ALehrer, false, uStatistik_Intern::LehrerWertFaktoren(ALehrer->Plan())));
}

// Runs the full calculation for each teacher of the plan in turn. Afterwards the members hold the
// state of the last teacher, so results needed from before must be copied first.
void TZETStatistik::UpdateLehrerSollIst(const TZETPlan* Plan)
{
    if (!Plan)
        return;
    for (int32_t i = 0; i < Plan->Lehrer()->Count(); ++i)
        UpdateSollIst(Plan->Lehrer()->GetItem(i));
}

void TZETStatistik::UpdateLehrerSollIst(const TZETTermin* ATermin)
{
    if (!ATermin)
        return;
    // The pointer object holds the list for the length of the method. The loop condition also
    // covers a null list, and the cast passes over entries that are not teachers.
    const TMarletDataPtr<TZETPlanobjektliste> objekte(GetMoleculeObjekte(ATermin, uss::NurLehrerObjekte));
    for (int32_t i = 0; objekte && i < objekte->Count(); ++i) {
        if (auto* l = dynamic_cast<TZETLehrer*>(objekte->GetItem(i)))
            UpdateSollIst(l);
    }
}

// Resets the numbers only. Caption and the detail texts stay, which lets GetTagesSummen and
// GetSummen set them before FillSummen, which calls this first.
void TZETStatistik::ClearSummen(TZETPlanSummen& S) const
{
    S.KlassenSoll = S.Angleichung = S.KlassenIst = S.LehrerSoll = S.KlassenGeplant = 0;
    S.KlassenVerplant = S.LehrerVerplant = S.LehrerIst = S.FachIst = 0;
    S.SchuelerDifferenz = S.LehrerDifferenz = 0;
}

// P2 scales the target hours and P3 the actual ones, so one calculation can give both a weekly and
// a yearly record; P1 scales both sides for classes and the hours of other objects. Take a class
// with a target of 25 a week and 960 hours held in 40 weeks: factors 1, 40, 1 give 1000 and 960,
// factors 1, 1, 1/40 give 25 and 24.
void TZETStatistik::FillSummen(TZETPlanSummen& S, float P1, float P2, float P3) const
{
    ClearSummen(S);
    if (dynamic_cast<const TZETKlasse*>(Planobjekt)) {
        S.KlassenSoll = Soll * P1 * P2;
        S.Angleichung = SollDifferenz * P1 * P2;
        S.KlassenIst = KlassenIst * P1 * P3;
        S.KlassenGeplant = KlassenGeplant * P1 * P3;
        // The scheduled hours are the week's and stay unscaled.
        S.KlassenVerplant = KlassenVerplant;
        S.LehrerIst = LehrerIst * P1 * P3;
        // Both differences are target minus actual, so a positive number means missing hours. With
        // the numbers above this is 40 for the year and 1 for the week. The second difference adds
        // the adjustment to the target and compares with FachIst.
        S.SchuelerDifferenz = Soll * P1 * P2 - KlassenIst * P1 * P3;
        S.LehrerDifferenz = (Soll + SollDifferenz) * P1 * P2 - FachIst * P1 * P3;
    } else if (dynamic_cast<const TZETLehrer*>(Planobjekt)) {
        S.LehrerSoll = LehrerSoll * P2;
        S.LehrerIst = LehrerIst * P3;
        S.LehrerVerplant = LehrerVerplant * P3;
    } else {
        S.FachIst = FachIst * P1;
    }
}

// Calculates a span of days unscaled. WertSummen is written only when the plan uses value factors,
// otherwise it keeps what the caller passed; GetWochenSummen clears it beforehand for that reason.
// Filter is not set here, so the one in force applies.
void TZETStatistik::GetTagesSummen(TZETPlanobjekt* APlanobjekt, TZETDateTime AStart, TZETDateTime AFinish,
                                   TZETStatistikArt AStatistikArt, bool AMitAenderungen, TZETPlanSummen& Summen,
                                   TZETPlanSummen& WertSummen)
{
    const TZETPlan* plan = APlanobjekt ? APlanobjekt->Plan() : nullptr;
    Summen.Caption = GetDatumBisText(AStart, AFinish);
    Summen.Details1.clear();
    Summen.Details2.clear();
    Planobjekt = APlanobjekt;
    Filterobjekt = nullptr;
    Start = AStart;
    Finish = AFinish;
    Berechnungsart = AStatistikArt;
    // The remainder keeps the week number within 0 to 127 for numbers that are not negative.
    WeekIndex = GetWochenNummer(plan, AStart) % 128;
    DieseWoche = true;
    MitWertFaktoren = false;
    Planungssummen = false;
    MitAenderungen = AMitAenderungen;
    Calculate();
    FillSummen(Summen, 1, 1, 1);
    // The second calculation overwrites the members of the first, so the plain sums must already
    // be stored in Summen.
    if (uStatistik_Intern::LehrerWertFaktoren(plan)) {
        MitWertFaktoren = true;
        Planungssummen = false;
        Calculate();
        FillSummen(WertSummen, 1, 1, 1);
    }
}

// Clears both records first, so a week that is not counted returns zeros. Apart from index 0, a
// week is counted only if the settings exist, its index is at most 63 and their week set contains
// it. The rest is left to GetTagesSummen, for a span that starts at the week's date.
void TZETStatistik::GetWochenSummen(TZETPlanobjekt* APlanobjekt, int32_t AWeekIndex, TZETStatistikArt AStatistikArt,
                                    TZETStatistikFilter AFilter, TZETPlanSummen& Summen, TZETPlanSummen& WertSummen)
{
    const TZETPlan* plan = APlanobjekt ? APlanobjekt->Plan() : nullptr;
    const TZETEinstellungen* e = uStatistik_Intern::Einstellungen(plan);
    Clear();
    ClearSummen(Summen);
    ClearSummen(WertSummen);
    Filter = AFilter;
    // A week that is not a lesson week has nothing to count.
    if (AWeekIndex != 0 && !(e && AWeekIndex <= 63 && e->WochenAusgenommen().Contains(AWeekIndex)))
        return;
    WeekIndex = AWeekIndex;
    const TZETDate a = GetWochenDatum(plan, AWeekIndex);
    GetTagesSummen(APlanobjekt, a, a + GetTageProWoche(plan), AStatistikArt, false, Summen, WertSummen);
}

void TZETStatistik::GetSummen(TZETPlanobjekt* APlanobjekt, int32_t AWeekIndex, TZETPlanSummen& Summen,
                              TZETPlanSummen& JahresSummen, TZETPlanSummen& WertSummen,
                              TZETPlanSummen& WertJahresSummen)
{
    const TZETPlan* plan = APlanobjekt ? APlanobjekt->Plan() : nullptr;
    const TZETEinstellungen* e = uStatistik_Intern::Einstellungen(plan);
    const float wochen = uStatistik_Intern::WochenAnzahl(plan);
    const bool wert = uStatistik_Intern::LehrerWertFaktoren(plan);
    // The kind the previous calculation left decides.
    const TZETStatistikArt vorher = Berechnungsart;

    const TZETWeeks ausgenommen =
        SubtractWeeks(TZETWeeks(), e ? e->WochenAusgenommen() : TZETWeeks(), uint8_t(GetPlanWochenAnzahl(plan)));
    if (vorher == TZETStatistikArt::saTagesbezogen)
        Summen.Details1 = platform::ResStr(uss::SAusgenommenTage);
    else if (!ausgenommen.IsEmpty())
        Summen.Details1 = AppendWithSeparator(platform::ResStr(uss::SAusgenommenWochen),
                                              GetWochenBereichText(plan, ausgenommen), QStringLiteral(" "));
    else
        Summen.Details1.clear();

    // The same once more with value factors, when the plan uses them.
    const auto mitWertfaktoren = [&]() {
        // Relies on the object, period and kind that the method has set by the time it is called.
        // It replaces the calculated members, so it has to come after the plain sums are filled.
        if (!wert)
            return;
        MitWertFaktoren = true;
        Planungssummen = false;
        Calculate();
        FillSummen(WertSummen, 1, 1, 1);
        FillSummen(WertJahresSummen, wochen, 1, 1);
    };

    Planobjekt = APlanobjekt;
    Filterobjekt = nullptr;
    DieseWoche = false;
    Berechnungsart = uStatistik_Intern::StatistikArt(plan);
    MitWertFaktoren = false;
    MitAenderungen = false;
    Planungssummen = false;

    if (vorher == TZETStatistikArt::saFaktorbezogen) {
        const TZETDate a = GetWochenDatum(plan, AWeekIndex);
        Summen.Caption = uss::WochenfaktorText(plan, RealWochen);
        Start = a;
        Finish = std::trunc(a + GetTageProWoche(plan));
        Calculate();
        FillSummen(Summen, 1, 1, 1);
        FillSummen(JahresSummen, wochen, 1, 1);
        mitWertfaktoren();
        return;
    }

    Start = e ? e->StundenplanZeitraumVon() : 0;
    Finish = e ? e->StundenplanZeitraumBis() : 0;
    Calculate();
    Summen.Caption = GetDatumBisText(Start, Finish);
    FillSummen(JahresSummen, 1, wochen, 1);
    // The weekly sums come from the plain calculation, before the one with
    // value factors replaces the results.
    const float w = wochen > 0 ? wochen : 1;
    // The calculation covered the whole period, so only the actual hours are divided: 960 hours in
    // 40 weeks become 24, while the target is already weekly. With a week count of 0 the divisor
    // is 1.
    FillSummen(Summen, 1, 1, 1 / w);
    Summen.Details1 = uss::WochenfaktorText(plan, RealWochen);
    if (vorher == TZETStatistikArt::saTagesbezogen)
        Summen.Details2 = platform::ResFormat(uss::STageVerfuegbar, RealDaysCount, DaysCount);
    mitWertfaktoren();
}
