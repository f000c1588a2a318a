/*
 * Fills a timetable plan in memory so that a test can state its school in a few calls. The methods
 * of TPlanBuilder create an object, put it in a list of FPlan or of its parent and return it as a
 * plain pointer, which the caller passes to later calls; so classes, teachers and rooms come
 * before lessons, lessons before appointments, and appointments before their changes. Dates and
 * times are day numbers with the clock time as the fraction, which lets a date and a time be
 * added. Schule() chains these calls into one standard school. The plan is either the builder's
 * own, until Take() hands it over, or one the caller lends.
 */
#include "tests/plan/PlanFixture.h"

#include <cmath>

namespace plantests {

double Datum(int AYear, int AMonth, int ADay)
{
    return platform::EncodeDate(AYear, AMonth, ADay);
}

// The result is a fraction of a day: Uhr(8, 0) is 8/24, about 0.3333, and Uhr(8, 45) is 8.75/24,
// about 0.3646.
double Uhr(int AHour, int AMinute)
{
    return platform::EncodeTime(AHour, AMinute, 0, 0);
}

double DatumUhr(int AYear, int AMonth, int ADay, int AHour, int AMinute)
{
    return Datum(AYear, AMonth, ADay) + Uhr(AHour, AMinute);
}

TZETWeeks Wochen(std::initializer_list<int> AWochen)
{
    TZETWeeks set;
    for (int w : AWochen)
        set.Include(w);
    return set;
}

// FPlan is read from FOwned, and members are initialised in the order of their declaration, so
// FOwned has to stand before FPlan in the class.
TPlanBuilder::TPlanBuilder() : FOwned(NewDataObject<TZETPlan>()), FPlan(FOwned.get()) {}

// Works on a plan the caller keeps: FOwned is not given it, so Take() cannot hand this plan over,
// and the plan must outlive its use through the builder.
TPlanBuilder::TPlanBuilder(TZETPlan* APlan) : FPlan(APlan) {}

TPlanBuilder::~TPlanBuilder() = default;

// FPlan is left as it was and still points to the plan handed over. The builder may go on adding
// to it only while the caller keeps that plan alive.
TMarletDataPtr<TZETPlan> TPlanBuilder::Take()
{
    return std::move(FOwned);
}

// Adds the object while its fields still have their defaults; callers set them afterwards. That
// suits lists whose order does not depend on the fields. Changes and absences go into sorted lists
// and therefore take other helpers, which set the span first.
template <class T, class L>
T* TPlanBuilder::Neu(L* AList)
{
    T* item = NewDataObject<T>(AList);
    AList->Add(item);
    return item;
}

// The validity span follows the timetable span unless Gueltigkeit() has set it. The flag makes the
// order of the two calls irrelevant: called first, Gueltigkeit() is not overwritten here; called
// second, it replaces what was set here.
TPlanBuilder& TPlanBuilder::Zeitraum(double AVon, double ABis)
{
    Einstellungen()->SetStundenplanZeitraumVon(AVon);
    Einstellungen()->SetStundenplanZeitraumBis(ABis);
    if (!FGueltigkeitGesetzt) {
        Einstellungen()->SetGueltigVon(AVon);
        Einstellungen()->SetGueltigBis(ABis);
    }
    return *this;
}

TPlanBuilder& TPlanBuilder::Gueltigkeit(double AVon, double ABis)
{
    FGueltigkeitGesetzt = true;
    Einstellungen()->SetGueltigVon(AVon);
    Einstellungen()->SetGueltigBis(ABis);
    return *this;
}

TPlanBuilder& TPlanBuilder::Planwoche(TZETDay AStart, TZETDay AnEnde)
{
    Einstellungen()->SetWochenstart(AStart);
    Einstellungen()->SetWochenende(AnEnde);
    return *this;
}

TPlanBuilder& TPlanBuilder::Lernwochen(TZETWeeks AWochen)
{
    Einstellungen()->SetWochenAusgenommen(AWochen);
    return *this;
}

// Replaces the rows of the frame, so filling it twice does not pile them up. The periods per day
// come from the number of rows (six rows give 6), while the length of a period is set to 45
// minutes whatever the rows' own times are.
void TPlanBuilder::FuelleZeitrahmen(TZETZeitrahmen* AZeitrahmen, int32_t AEinheitenProStd,
                                    std::initializer_list<TRasterZeile> AZeilen)
{
    AZeitrahmen->Zeilen()->Clear();
    AZeitrahmen->SetEinheitenProStd(AEinheitenProStd);
    AZeitrahmen->SetMinutenProStd(45);
    AZeitrahmen->SetStdProTag(int32_t(AZeilen.size()));
    for (const TRasterZeile& z : AZeilen) {
        auto* row = NewDataObject<TZETZeitrahmenzeile>(AZeitrahmen->Zeilen());
        row->SetBezeichnung(z.Bezeichnung);
        row->SetStart(z.Start);
        row->SetEnde(z.Ende);
        AZeitrahmen->Zeilen()->Add(row);
    }
}

// Refills the frame that Zeitrahmen() returns, where NeuerZeitrahmen() adds a further one to the
// plan's list.
TPlanBuilder& TPlanBuilder::Raster(int32_t AEinheitenProStd, std::initializer_list<TRasterZeile> AZeilen)
{
    FuelleZeitrahmen(Zeitrahmen(), AEinheitenProStd, AZeilen);
    return *this;
}

TZETZeitrahmen* TPlanBuilder::NeuerZeitrahmen(const QString& AKuerzel, int32_t AEinheitenProStd,
                                              std::initializer_list<TRasterZeile> AZeilen)
{
    auto* frame = Neu<TZETZeitrahmen>(FPlan->Zeitrahmen());
    frame->SetKuerzel(AKuerzel);
    FuelleZeitrahmen(frame, AEinheitenProStd, AZeilen);
    return frame;
}

TZETKlasse* TPlanBuilder::Klasse(const QString& AKuerzel, const QString& ABezeichnung)
{
    auto* item = Neu<TZETKlasse>(FPlan->Klassen());
    item->SetKuerzel(AKuerzel);
    item->SetBezeichnung(ABezeichnung);
    return item;
}

TZETLehrer* TPlanBuilder::Lehrer(const QString& AKuerzel, const QString& ANachname, const QString& AVorname)
{
    auto* item = Neu<TZETLehrer>(FPlan->Lehrer());
    item->SetKuerzel(AKuerzel);
    item->SetNachname(ANachname);
    item->SetVorname(AVorname);
    return item;
}

TZETRaum* TPlanBuilder::Raum(const QString& AKuerzel, const QString& ABezeichnung)
{
    auto* item = Neu<TZETRaum>(FPlan->Raeume());
    item->SetKuerzel(AKuerzel);
    item->SetBezeichnung(ABezeichnung);
    return item;
}

TZETFach* TPlanBuilder::Fach(const QString& AKuerzel, const QString& ABezeichnung)
{
    auto* item = Neu<TZETFach>(FPlan->Faecher());
    item->SetKuerzel(AKuerzel);
    item->SetBezeichnung(ABezeichnung);
    return item;
}

TZETSchueler* TPlanBuilder::Schueler(TZETKlasse* AKlasse, const QString& ANachname, const QString& AVorname)
{
    auto* item = Neu<TZETSchueler>(FPlan->Schueler());
    item->SetNachname(ANachname);
    item->SetVorname(AVorname);
    // The code is the first three letters of the surname and the first of the given name, in
    // capitals: Berg, Anna becomes BERA. A shorter surname is taken whole. Nothing keeps codes
    // apart: Berger, Alex would be BERA too.
    item->SetKuerzel(ANachname.left(3).toUpper() + AVorname.left(1).toUpper());
    item->SetKlasse(AKlasse);
    return item;
}

TZETPeriode* TPlanBuilder::Periode(const QString& AKuerzel, TZETWeeks AWochen)
{
    auto* item = Neu<TZETPeriode>(FPlan->Perioden());
    item->SetKuerzel(AKuerzel);
    item->SetWochen(AWochen);
    return item;
}

TZETZeitraum* TPlanBuilder::Zeitfenster(const QString& AKuerzel, double AStart, double AnEnde)
{
    auto* item = Neu<TZETZeitraum>(FPlan->Zeitraeume());
    item->SetKuerzel(AKuerzel);
    item->SetStart(AStart);
    item->SetEnde(AnEnde);
    return item;
}

// Creates a lesson without appointments; Termin() adds those. The lists are filled in the order of
// the arguments.
TZETVeranstaltung* TPlanBuilder::Veranstaltung(TZETFach* AFach, std::initializer_list<TZETKlasse*> AKlassen,
                                               std::initializer_list<TZETLehrer*> ALehrer,
                                               std::initializer_list<TZETRaum*> ARaeume)
{
    auto* lesson = Neu<TZETVeranstaltung>(FPlan->Veranstaltungen());
    lesson->SetReoccur(true);
    lesson->SetFach(AFach);
    for (TZETKlasse* k : AKlassen)
        lesson->Klassen()->Add(k);
    for (TZETLehrer* t : ALehrer)
        lesson->Lehrer()->Add(t);
    for (TZETRaum* r : ARaeume)
        lesson->Raeume()->Add(r);
    return lesson;
}

// Takes exactly the rooms given, so an empty list makes an appointment without rooms. The
// appointment's own teacher list stays empty; a test that needs it fills it itself.
TZETTermin* TPlanBuilder::Termin(TZETVeranstaltung* AVeranstaltung, TZETDay ATag, double AStart, double AnEnde,
                                 std::initializer_list<TZETRaum*> ARaeume)
{
    auto* appointment = Neu<TZETTermin>(AVeranstaltung->Termine());
    appointment->SetWochentag(ATag);
    appointment->SetStart(AStart);
    appointment->SetEnde(AnEnde);
    // A day has 1440 minutes, so 08:50 to 10:40 gives 110. Rounding removes the small error that
    // comes from subtracting fractions of a day.
    appointment->SetSollDauer(float(std::lround((AnEnde - AStart) * 1440.0)));
    for (TZETRaum* r : ARaeume)
        appointment->Raeume()->Add(r);
    return appointment;
}

TZETTermin* TPlanBuilder::Termin(TZETVeranstaltung* AVeranstaltung, TZETDay ATag, double AStart, double AnEnde)
{
    // The explicit empty list picks the overload with rooms; without it this method would call
    // itself without end.
    TZETTermin* appointment = Termin(AVeranstaltung, ATag, AStart, AnEnde, {});
    const TZETRaumliste* rooms = AVeranstaltung->Raeume();
    // The lesson's rooms are copied at this moment. Rooms given to the lesson later do not reach
    // this appointment.
    for (int32_t i = 0; rooms && i < rooms->Count(); ++i)
        appointment->Raeume()->Add(rooms->GetItem(i));
    return appointment;
}

// A change of the appointment on the date, at the appointment's clock
// times, with the fields the sorted list orders by filled in first.
template <class T>
T* TPlanBuilder::AenderungAm(TZETAbstrakterTermin* ATermin, double ADatum)
{
    auto* change = NewDataObject<T>(FPlan->Aenderungen());
    // Cuts off a clock time in ADatum so that only the appointment's own times count: an 08:00 to
    // 08:45 appointment on 8 September 2025 gives a change from 08:00 to 08:45 that day. The
    // weekday is not compared with the appointment's, so the caller must pass a date that fits.
    const double day = std::floor(ADatum);
    change->SetStart(day + ATermin->Start());
    change->SetEnde(day + ATermin->Ende());
    change->SetATermin(ATermin);
    // Both subjects get the lesson's, which means the subject does not change. An object that is
    // not a TZETTermin, or one without a lesson, leaves them unset.
    if (const auto* appointment = dynamic_cast<const TZETTermin*>(ATermin))
        if (appointment->Veranstaltung()) {
            change->SetOriginalFach(appointment->Veranstaltung()->Fach());
            change->SetNeuesFach(appointment->Veranstaltung()->Fach());
        }
    change->SetAenderungsstatus(TZETAenderungsStatus::aePublished);
    FPlan->Aenderungen()->Add(change);
    return change;
}

TZETVertretung* TPlanBuilder::Vertretung(TZETTermin* ATermin, double ADatum,
                                         std::initializer_list<TZETLehrer*> AFehlend,
                                         std::initializer_list<TZETLehrer*> ANeu)
{
    auto* change = AenderungAm<TZETVertretung>(ATermin, ADatum);
    // The original teachers come from the lesson, because Termin() does not fill the appointment's
    // own list. Without a lesson Original() stays empty.
    const TZETLehrerliste* teachers = ATermin->Veranstaltung() ? ATermin->Veranstaltung()->Lehrer() : nullptr;
    for (int32_t i = 0; teachers && i < teachers->Count(); ++i)
        change->Original()->Add(teachers->GetItem(i));
    // AFehlend is taken as given and not checked against the original teachers. In Schule() the
    // change of MathAMo ends with MUE in Original() and Fehlend() and SCH in Neu().
    for (TZETLehrer* t : AFehlend)
        change->Fehlend()->Add(t);
    for (TZETLehrer* t : ANeu)
        change->Neu()->Add(t);
    change->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmAenderung);
    return change;
}

// A cancellation is a substitution in which all original teachers are absent and nobody is new.
// Vertretung() has already set vmAenderung, so the mark has to be overwritten after it. For
// MathBFr this leaves MUE in Original() and Fehlend() and an empty Neu().
TZETVertretung* TPlanBuilder::Entfall(TZETTermin* ATermin, double ADatum)
{
    auto* change = Vertretung(ATermin, ADatum, {}, {});
    for (int32_t i = 0; i < change->Original()->Count(); ++i)
        change->Fehlend()->Add(change->Original()->Item(i));
    change->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmEntfaellt);
    return change;
}

TZETRaumaenderung* TPlanBuilder::Raumaenderung(TZETTermin* ATermin, double ADatum, TZETRaum* ANeu)
{
    auto* change = AenderungAm<TZETRaumaenderung>(ATermin, ADatum);
    // Reads the rooms of the appointment, not of the lesson, since the two can differ. All of them
    // count as gone and ANeu alone takes their place: for DeutschADi R101 is replaced by R102.
    const TZETRaumliste* rooms = ATermin->Raeume();
    for (int32_t i = 0; rooms && i < rooms->Count(); ++i) {
        change->Original()->Add(rooms->GetItem(i));
        change->Fehlend()->Add(rooms->GetItem(i));
    }
    change->Neu()->Add(ANeu);
    return change;
}

namespace {

// A published change without appointment over the span, in the sorted list.
template <class T, class L>
T* PlanFixtureNewChange(L* AList, double AStart, double AnEnde)
{
    auto* change = NewDataObject<T>(AList);
    change->SetStart(AStart);
    change->SetEnde(AnEnde);
    change->SetAenderungsstatus(TZETAenderungsStatus::aePublished);
    AList->Add(change);
    return change;
}

} // namespace

// There is no appointment to refer to, so classes, teachers and rooms all go together into
// Original(), and Neu() stays empty. Mitteilung() and Zuweisung() do the reverse and fill only
// Neu().
TZETZusatzunterricht* TPlanBuilder::Zusatzunterricht(double AStart, double AnEnde, TZETFach* AFach,
                                                     std::initializer_list<TZETKlasse*> AKlassen,
                                                     std::initializer_list<TZETLehrer*> ALehrer,
                                                     std::initializer_list<TZETRaum*> ARaeume)
{
    auto* change = PlanFixtureNewChange<TZETZusatzunterricht>(FPlan->Aenderungen(), AStart, AnEnde);
    change->SetNeuesFach(AFach);
    for (TZETKlasse* k : AKlassen)
        change->Original()->Add(k);
    for (TZETLehrer* t : ALehrer)
        change->Original()->Add(t);
    for (TZETRaum* r : ARaeume)
        change->Original()->Add(r);
    return change;
}

TZETMitteilung* TPlanBuilder::Mitteilung(double AStart, double AnEnde, const QString& AText,
                                         std::initializer_list<TZETPlanobjekt*> AEmpfaenger)
{
    auto* change = PlanFixtureNewChange<TZETMitteilung>(FPlan->Aenderungen(), AStart, AnEnde);
    change->SetMitteilung(AText);
    for (TZETPlanobjekt* o : AEmpfaenger)
        change->Neu()->Add(o);
    return change;
}

TZETZuweisung* TPlanBuilder::Zuweisung(double AStart, double AnEnde, std::initializer_list<TZETPlanobjekt*> AObjekte)
{
    // Assignments have a list of their own in the plan, apart from Aenderungen().
    auto* change = PlanFixtureNewChange<TZETZuweisung>(FPlan->Zuweisungen(), AStart, AnEnde);
    for (TZETPlanobjekt* o : AObjekte)
        change->Neu()->Add(o);
    return change;
}

TZETAufsichtsVertretung* TPlanBuilder::AufsichtsVertretung(TZETAufsicht* AnAufsicht, double ADatum, TZETLehrer* ANeu)
{
    auto* change = AenderungAm<TZETAufsichtsVertretung>(AnAufsicht, ADatum);
    // A supervision may have no teacher; Original() and Fehlend() then stay empty and only the new
    // teacher is entered.
    if (AnAufsicht->Lehrer()) {
        change->Original()->Add(AnAufsicht->Lehrer());
        change->Fehlend()->Add(AnAufsicht->Lehrer());
    }
    change->Neu()->Add(ANeu);
    return change;
}

namespace {

// Absences go into the plan's sorted list once their span is set; the
// absent object then gets its back-reference.
template <class T>
T* PlanFixtureNewAbsence(TZETPlan* APlan, double AStart, double AnEnde)
{
    auto* absence = NewDataObject<T>(APlan->Fehlzeiten());
    absence->SetStart(AStart);
    absence->SetEnde(AnEnde);
    APlan->Fehlzeiten()->Add(absence);
    return absence;
}

} // namespace

// The link is made from both sides: the absence names the teacher, and the teacher's own list
// holds the absence. Setting one side alone would leave the plan inconsistent for code that starts
// from the other. ALehrer must not be null.
TZETLehrerfehlzeit* TPlanBuilder::Lehrerfehlzeit(TZETLehrer* ALehrer, double AStart, double AnEnde)
{
    auto* absence = PlanFixtureNewAbsence<TZETLehrerfehlzeit>(FPlan, AStart, AnEnde);
    absence->SetLehrer(ALehrer);
    ALehrer->Fehlzeiten()->Add(absence);
    return absence;
}

TZETKlassenfehlzeit* TPlanBuilder::Klassenfehlzeit(TZETKlasse* AKlasse, double AStart, double AnEnde)
{
    auto* absence = PlanFixtureNewAbsence<TZETKlassenfehlzeit>(FPlan, AStart, AnEnde);
    absence->SetKlasse(AKlasse);
    AKlasse->Fehlzeiten()->Add(absence);
    return absence;
}

TZETRaumfehlzeit* TPlanBuilder::Raumfehlzeit(TZETRaum* ARaum, double AStart, double AnEnde)
{
    auto* absence = PlanFixtureNewAbsence<TZETRaumfehlzeit>(FPlan, AStart, AnEnde);
    absence->SetRaum(ARaum);
    // The room absence carries this extra flag; the absences of teachers and classes above have no
    // such step.
    absence->SetNichtVerfuegbar(true);
    ARaum->Fehlzeiten()->Add(absence);
    return absence;
}

TZETAufsichtsbereich* TPlanBuilder::Aufsichtsbereich(const QString& AKuerzel, const QString& ABezeichnung)
{
    auto* area = Neu<TZETAufsichtsbereich>(FPlan->Aufsichtsbereiche());
    area->SetKuerzel(AKuerzel);
    area->SetBezeichnung(ABezeichnung);
    return area;
}

TZETAufsicht* TPlanBuilder::Aufsicht(TZETAufsichtsbereich* ABereich, TZETLehrer* ALehrer, TZETDay ATag,
                                     double AStart, double AnEnde)
{
    auto* supervision = Neu<TZETAufsicht>(ABereich->Aufsichten());
    supervision->SetLehrer(ALehrer);
    supervision->SetWochentag(ATag);
    supervision->SetStart(AStart);
    supervision->SetEnde(AnEnde);
    // The supervision hangs in its area in any case; the teacher's list is a second entry, left
    // out for a supervision nobody holds.
    if (ALehrer)
        ALehrer->Aufsichten()->Add(supervision);
    return supervision;
}

TZETKalendereintrag* TPlanBuilder::Kalendereintrag(const QString& AnAnzeige, double AStart, double AnEnde,
                                                   bool AGanztaegig, bool AUnterrichtsfrei,
                                                   TZETVisibility AVisibility)
{
    TZETKalenderEintragList* entries = FPlan->Kalender()->Eintraege();
    auto* entry = NewDataObject<TZETKalendereintrag>(entries);
    entry->SetAnzeige(AnAnzeige);
    entry->SetStart(AStart);
    entry->SetEnde(AnEnde);
    entry->SetGanztaegig(AGanztaegig);
    entry->SetUnterrichtsfrei(AUnterrichtsfrei);
    entry->SetVisibility(AVisibility);
    // Added last, so the list receives the entry with its start and end already set.
    entries->Add(entry);
    return entry;
}

TZETKalendereintrag* TPlanBuilder::Ferien(const QString& AnAnzeige, double AVon, double ABis)
{
    // ABis is the last free day, but the entry ends at the midnight after it, hence the 1. From 13
    // to 24 October the end is 25 October 00:00, which makes 12 full days; equal dates give one
    // day.
    return Kalendereintrag(AnAnzeige, std::floor(AVon), std::floor(ABis) + 1, true, true);
}

const TStandardSchule& TPlanBuilder::Schule()
{
    // The school is built once per builder. Later calls return the same objects and add nothing to
    // the plan. The reference is valid as long as the builder lives.
    if (FSchule)
        return *FSchule;
    FSchule = std::make_unique<TStandardSchule>();
    TStandardSchule& s = *FSchule;
    Zeitraum(Datum(2025, 9, 1), Datum(2026, 7, 31));
    Planwoche(TZETDay::zetMonday, TZETDay::zetFriday);
    Raster(1, {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)},
               {QStringLiteral("2"), Uhr(8, 50), Uhr(9, 35)},
               {QStringLiteral("3"), Uhr(9, 55), Uhr(10, 40)},
               {QStringLiteral("4"), Uhr(10, 45), Uhr(11, 30)},
               {QStringLiteral("5"), Uhr(11, 50), Uhr(12, 35)},
               {QStringLiteral("6"), Uhr(12, 40), Uhr(13, 25)}});

    s.K5a = Klasse(QStringLiteral("5a"), QStringLiteral("Klasse 5a"));
    s.K5b = Klasse(QStringLiteral("5b"), QStringLiteral("Klasse 5b"));
    s.MUE = Lehrer(QStringLiteral("MUE"), QStringLiteral("Müller"), QStringLiteral("Anna"));
    s.SCH = Lehrer(QStringLiteral("SCH"), QStringLiteral("Schmidt"), QStringLiteral("Bernd"));
    s.KRA = Lehrer(QStringLiteral("KRA"), QStringLiteral("Krause"), QStringLiteral("Clara"));
    s.R101 = Raum(QStringLiteral("R101"));
    s.R102 = Raum(QStringLiteral("R102"));
    s.TH = Raum(QStringLiteral("TH"), QStringLiteral("Turnhalle"));
    s.M = Fach(QStringLiteral("M"), QStringLiteral("Mathematik"));
    s.D = Fach(QStringLiteral("D"), QStringLiteral("Deutsch"));
    s.SP = Fach(QStringLiteral("SP"), QStringLiteral("Sport"));

    s.MathA = Veranstaltung(s.M, {s.K5a}, {s.MUE}, {s.R101});
    s.MathAMo = Termin(s.MathA, TZETDay::zetMonday, Uhr(8, 0), Uhr(8, 45));
    // A double lesson across periods 2 and 3: it runs through the break from 09:35 to 09:55, so
    // its length is 110 minutes and not 90.
    s.MathAMi = Termin(s.MathA, TZETDay::zetWednesday, Uhr(8, 50), Uhr(10, 40));
    s.DeutschA = Veranstaltung(s.D, {s.K5a}, {s.SCH}, {s.R101});
    s.DeutschADi = Termin(s.DeutschA, TZETDay::zetTuesday, Uhr(8, 0), Uhr(8, 45));
    s.SportAB = Veranstaltung(s.SP, {s.K5a, s.K5b}, {s.KRA}, {s.TH});
    s.SportABDo = Termin(s.SportAB, TZETDay::zetThursday, Uhr(11, 50), Uhr(13, 25));
    s.MathB = Veranstaltung(s.M, {s.K5b}, {s.MUE}, {s.R102});
    s.MathBFr = Termin(s.MathB, TZETDay::zetFriday, Uhr(8, 0), Uhr(8, 45));

    s.Hof = Aufsichtsbereich(QStringLiteral("HOF"), QStringLiteral("Schulhof"));
    // Lies exactly in the break between period 2, which ends at 09:35, and period 3, which starts
    // at 09:55.
    s.AufsichtMo = Aufsicht(s.Hof, s.SCH, TZETDay::zetMonday, Uhr(9, 35), Uhr(9, 55));

    // The dates from here on match the weekdays of the appointments: 8 September 2025 is a Monday,
    // the 9th a Tuesday, the 12th a Friday. The absence from 07:00 to 17:00 covers the lesson at
    // 08:00 and must exist before the substitution can name it as its cause.
    s.FehlzeitMUE = Lehrerfehlzeit(s.MUE, DatumUhr(2025, 9, 8, 7, 0), DatumUhr(2025, 9, 8, 17, 0));
    s.Vertretung = Vertretung(s.MathAMo, Datum(2025, 9, 8), {s.MUE}, {s.SCH});
    s.Vertretung->SetFehlzeit(s.FehlzeitMUE);
    s.Vertretung->SetFehlstellengrund(TZETFehlstellengrund::vaLehrerFehlzeit);
    s.Raumaenderung = Raumaenderung(s.DeutschADi, Datum(2025, 9, 9), s.R102);
    s.Entfall = Entfall(s.MathBFr, Datum(2025, 9, 12));
    s.Zusatzunterricht = Zusatzunterricht(DatumUhr(2025, 9, 10, 10, 45), DatumUhr(2025, 9, 10, 11, 30), s.D,
                                          {s.K5b}, {s.SCH}, {s.R102});
    // The end is midnight at the start of the 12th, so the message covers the 11th only.
    s.Mitteilung = Mitteilung(Datum(2025, 9, 11), Datum(2025, 9, 12), QStringLiteral("Wandertag"), {s.K5a});
    s.Zuweisung = Zuweisung(DatumUhr(2025, 9, 10, 11, 50), DatumUhr(2025, 9, 10, 12, 35), {s.KRA});
    // SCH also takes over MathAMo on this Monday, but that ends at 08:45, before the supervision
    // starts at 09:35.
    s.AufsichtsVertretung = AufsichtsVertretung(s.AufsichtMo, Datum(2025, 9, 8), s.KRA);

    s.Herbstferien = Ferien(QStringLiteral("Herbstferien"), Datum(2025, 10, 13), Datum(2025, 10, 24));
    s.Weihnachtsferien = Ferien(QStringLiteral("Weihnachtsferien"), Datum(2025, 12, 22), Datum(2026, 1, 2));
    s.Konferenz = Kalendereintrag(QStringLiteral("Konferenz"), DatumUhr(2025, 9, 17, 14, 0),
                                  DatumUhr(2025, 9, 17, 16, 0), false, false);
    return s;
}

// The default locale belongs to the whole process and affects QLocale objects made after this
// call. Members are initialised before this body runs, so FPrevious can still take the former
// default.
TDeutscheSprache::TDeutscheSprache()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// Objects of this type must end in the reverse order of their creation, or an older default is put
// back too early.
TDeutscheSprache::~TDeutscheSprache()
{
    QLocale::setDefault(FPrevious);
}

} // namespace plantests
