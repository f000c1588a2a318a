// The plan generator: the school year, calendar entries, absences and changes.
#include "tools/PlanGenerator_Internal.h"

#include <algorithm>
#include <cmath>

namespace platform::plangen {

// The one source of the holiday ranges: GenerateSchoolDays leaves these days out and
// GenerateCalendar turns them into entries, so both agree. From and To are whole day numbers and
// both belong to the holiday. The dates are fixed to the school year 2026/27, so they must be
// changed together with the shape's YearStart and YearEnd. Keep them in date order, as
// GenerateCalendar may use only the first few.
std::vector<TGenerator::THoliday> TGenerator::Holidays() const
{
    if (FShape.Bilingual)
        return {{"Allerheiligenferien", DayNumber(2026, 10, 31), DayNumber(2026, 11, 8)},
                {"Weihnachtsferien", DayNumber(2026, 12, 23), DayNumber(2027, 1, 6)},
                {"Faschingsferien", DayNumber(2027, 2, 6), DayNumber(2027, 2, 14)},
                {"Osterferien", DayNumber(2027, 3, 25), DayNumber(2027, 4, 5)}};
    return {{"Herbstferien", DayNumber(2026, 10, 12), DayNumber(2026, 10, 24)},
            {"Weihnachtsferien", DayNumber(2026, 12, 23), DayNumber(2027, 1, 6)},
            {"Osterferien", DayNumber(2027, 3, 22), DayNumber(2027, 4, 3)},
            {"Pfingstferien", DayNumber(2027, 5, 18), DayNumber(2027, 5, 21)}};
}

// Fills the list SchoolDay() draws from, so it must run, and find at least one day, before
// calendar entries, absences and changes are made.
void TGenerator::GenerateSchoolDays()
{
    const auto holidays = Holidays();
    for (double day = FShape.YearStart; day <= FShape.YearEnd; ++day) {
        if (WeekdayOf(day) > 5)
            continue;
        // Both ends count as free: the Herbstferien from Monday 12 to Saturday 24 October 2026
        // remove ten weekdays.
        bool free = false;
        for (const THoliday& h : holidays)
            free = free || (day >= h.From && day <= h.To);
        if (!free)
            FSchoolDays.push_back(day);
    }
}

// Makes the holidays first and then random events until exactly CalendarEntries exist. Classes
// need their lessons and Teacher, and FSchoolDays must be filled, before this runs.
void TGenerator::GenerateCalendar()
{
    if (FShape.CalendarEntries <= 0)
        return;
    TZETKalenderEintragList* entries = FPlan->Kalender()->Eintraege();
    // Looks up a category by its position in FKalenderkategorien. Positions 0 to 7 are used below,
    // so the table needs at least eight entries in a stable order. Unlike Code(), it draws no
    // random number.
    auto category = [this](int AnIndex) -> TZETKalendereintragKategorie* {
        return FStored.CodeTables ? static_cast<TZETKalendereintragKategorie*>(FKalenderkategorien[size_t(AnIndex)])
                                  : nullptr;
    };
    int made = 0;
    int freeDays = 0;
    // Holidays count towards the limit: with CalendarEntries at 2 only the first two are entered.
    for (const THoliday& h : Holidays()) {
        if (made >= FShape.CalendarEntries)
            break;
        auto* entry = New<TZETKalendereintrag>(entries);
        entry->SetAnzeige(QString::fromUtf8(h.Name));
        entry->SetGanztaegig(true);
        entry->SetUnterrichtsfrei(true);
        entry->SetStart(h.From);
        // The end is exclusive, midnight after the last day, so the last holiday is covered in
        // full.
        entry->SetEnde(h.To + 1);
        entry->SetKategorie(category(4));
        entries->Add(entry); // sorted lists place an item by its filled-in fields
        ++made;
    }
    // In the texts %1 stands for a subject and %2 for a class. A non-empty second text keeps the
    // class room from being set on the entry. The code below tests the row numbers 3, 4 and 7
    // directly, so new rows belong at the end.
    const char* const kinds[][2] = {{"Gesamtkonferenz", "Aula"},       {"Fachkonferenz %1", ""},
                                    {"Elternabend %2", ""},            {"Klassenarbeit %1 %2", ""},
                                    {"Wandertag %2", ""},              {"Zentrale Prüfung %1", "Aula"},
                                    {"Schulkonzert", "Aula"},          {"Pädagogischer Tag", ""}};
    // Runs parallel to kinds: one category position per row.
    const int kindCategory[] = {0, 0, 1, 2, 3, 5, 6, 7};
    while (made < FShape.CalendarEntries) {
        const int k = int(FRandom.Below(uint32_t(std::size(kinds))));
        const TClassInfo& c = FRandom.Pick(FClasses);
        // Drawn for every kind, even when the text names no subject, so the number of draws does
        // not depend on the kind here.
        const TZETFach* subject = c.Lessons.empty() ? nullptr : FRandom.Pick(c.Lessons)->Fach();
        QString text = QString::fromUtf8(kinds[k][0]);
        if (text.contains(QLatin1String("%1")))
            text = text.arg(subject ? subject->Bezeichnung() : QStringLiteral("Deutsch"));
        // QString::arg fills the lowest-numbered marker left. "Klassenarbeit %1 %2" first becomes
        // "Klassenarbeit Mathematik %2", and this step then puts the class in; "Elternabend %2"
        // skips the first step.
        if (text.contains(QLatin1String("%1")) || text.contains(QLatin1String("%2")))
            text = text.arg(c.Klasse->Kuerzel());
        const double day = SchoolDay();
        auto* entry = New<TZETKalendereintrag>(entries);
        entry->SetAnzeige(text);
        entry->SetKategorie(category(kindCategory[k]));
        const bool allDay = k == 4 || k == 7;
        entry->SetGanztaegig(allDay);
        // Past FreeDaysMax a further Pädagogischer Tag stays a whole-day entry but no longer
        // cancels lessons. Holidays do not count towards this limit. FSchoolDays is left as it is,
        // so absences and changes can still fall on such a day.
        const bool free = k == 7 && freeDays < FShape.FreeDaysMax;
        freeDays += free;
        entry->SetUnterrichtsfrei(free);
        if (allDay) {
            entry->SetStart(day);
            entry->SetEnde(day + 1);
        } else {
            // Class tests start in one of the first five periods, other events from 13:50 on; with
            // seven or fewer periods a day Range returns its lower bound, 6. An event lasts two
            // periods, so p = 6 runs from 13:50 to 15:25. The clamp to the last period shortens
            // one that starts there to a single period.
            const int p = k == 3 ? FRandom.Range(0, 4) : FRandom.Range(6, FShape.PeriodsPerDay - 1);
            entry->SetStart(day + PeriodStart(std::min(p, MaxPeriods - 1)));
            entry->SetEnde(day + PeriodEnd(std::min(p + 1, MaxPeriods - 1)));
        }
        if (kinds[k][1][0] == 0 && c.Room && k != 4)
            entry->SetRaum(c.Room);
        entry->SetBeschreibung({QStringLiteral("Bitte vormerken."), QStringLiteral("Verantwortlich: %1")
                                                                      .arg(c.Teacher->Kuerzel())});
        entry->SetPrioritaet(int32_t(FRandom.Below(3)));
        entries->Add(entry);
        ++made;
    }
    FCounts.Kalendereintraege = made;
}

// Draws teacher, class and room absences in the ratio 7 : 2 : 1. It must run before
// GenerateChanges, which takes its absent teachers from FTeacherAbsences.
void TGenerator::GenerateAbsences()
{
    for (int i = 0; i < FShape.Absences; ++i) {
        const double day = SchoolDay();
        // Three in four absences last one day. The others last two to five calendar days and may
        // run into a weekend.
        const int length = FRandom.Chance(3, 4) ? 1 : FRandom.Range(2, 5);
        const uint32_t kind = FRandom.Below(10);
        TZETFehlzeit* absence = nullptr;
        TZETPlanobjekt* absent = nullptr;
        if (kind < 7) {
            auto* a = New<TZETLehrerfehlzeit>(FPlan->Fehlzeiten());
            TZETLehrer* teacher = FRandom.Pick(FTeachers);
            a->SetLehrer(teacher);
            absent = teacher;
            a->SetFehlgrund(Code<TZETLehrerfehlgrund>(FLehrerfehlgruende));
            if (FRandom.Chance(1, 5))
                a->SetFehlgrundDetail(
                    Code<TZETLehrerfehlgrunddetail>(FLehrerfehlgrundDetails));
            a->SetVerrechnung(FRandom.Chance(1, 3));
            FTeacherAbsences.push_back({a, teacher});
            absence = a;
        } else if (kind < 9) {
            auto* a = New<TZETKlassenfehlzeit>(FPlan->Fehlzeiten());
            TZETKlasse* klasse = FRandom.Pick(FClasses).Klasse;
            a->SetKlasse(klasse);
            absent = klasse;
            a->SetFehlgrund(Code<TZETKlassenfehlgrund>(FKlassenfehlgruende));
            absence = a;
        } else {
            auto* a = New<TZETRaumfehlzeit>(FPlan->Fehlzeiten());
            TZETRaum* room = FPlan->Raeume()->GetItem(int32_t(FRandom.Below(uint32_t(FPlan->Raeume()->Count()))));
            a->SetRaum(room);
            absent = room;
            a->SetFehlgrund(Code<TZETRaumfehlgrund>(FRaumfehlgruende));
            a->SetNichtVerfuegbar(true);
            absence = a;
        }
        absence->SetStart(day + TimeOfDay(7, 30));
        // The first day counts in the length: three days from a Monday end on Wednesday at 17:00.
        absence->SetEnde(day + length - 1 + TimeOfDay(17, 0));
        absence->SetModified(day - 1 + TimeOfDay(16, 30));
        if (FRandom.Chance(1, 6))
            absence->SetBemerkung(QStringLiteral("Rücksprache mit der Schulleitung"));
        FPlan->Fehlzeiten()->Add(absence);
        // The same object is entered a second time, in the absent teacher's, class's or room's own
        // list; its owner is the plan's list given to New.
        absent->Fehlzeiten()->Add(absence);
        ++FCounts.Fehlzeiten;
    }
}

// Prefers the teacher's own appointments on that weekday and otherwise takes anyone's, so the
// result need not belong to ATeacher. Returns null when the weekday has no appointments at all.
TZETTermin* TGenerator::AppointmentOn(double ADay, TZETLehrer* ATeacher)
{
    const int weekday = WeekdayOf(ADay);
    if (ATeacher) {
        auto it = FAppointmentsByTeacherDay.find({ATeacher, weekday});
        if (it != FAppointmentsByTeacherDay.end() && !it->second.empty())
            return FRandom.Pick(it->second);
    }
    const auto& all = FAppointmentsByDay[weekday];
    return all.empty() ? nullptr : FRandom.Pick(all);
}

bool TGenerator::SchoolWide(bool ADrawn)
{
    // A message to all classes comes from the school, not from a class: a
    // school of any size sends about as many a week, so that every class's
    // week keeps its share when the plan is scaled. The normal size keeps
    // the drawn choice (and so its plans as they were); other sizes take one
    // in five of the messages times the factor's inverse, in even steps.
    const double f = FOptions.Factor;
    if (f == 1.0)
        return ADrawn;
    if (f > 1.0) {
        if (!ADrawn)
            return false;
        // At factor 2 each drawn message adds 0.5, so every second one goes to all classes: a
        // tenth of twice as many messages, the same number as at normal size.
        FSchoolWideCredit += 1.0 / f;
    } else {
        if (ADrawn)
            return true;
        // Drawn messages already give one in five, so the rest must come from the other four
        // fifths. At factor 0.5 each undrawn message adds 0.25 and every fourth is raised: 0.2 +
        // 0.8 * 0.25 = 0.4, twice the normal share. Below factor 0.2 the cap makes every message
        // school-wide.
        FSchoolWideCredit += std::min(1.0, (0.2 / f - 0.2) / 0.8);
    }
    if (FSchoolWideCredit < 1.0)
        return false;
    // Subtracting 1 instead of clearing carries the remainder over, which keeps the long-run share
    // exact.
    FSchoolWideCredit -= 1.0;
    return true;
}

// Needs the school days, appointments and absences made before it. Rounds that find no appointment
// are skipped, so FCounts.Aenderungen can end below FShape.Changes.
void TGenerator::GenerateChanges()
{
    TZETAenderungsliste* changes = FPlan->Aenderungen();
    for (int i = 0; i < FShape.Changes; ++i) {
        // Most changes stand in for an absent teacher.
        TZETLehrer* absent = nullptr;
        TZETLehrerfehlzeit* absence = nullptr;
        double day = SchoolDay();
        if (!FTeacherAbsences.empty() && FRandom.Chance(7, 10)) {
            const auto& [a, teacher] = FRandom.Pick(FTeacherAbsences);
            absence = a;
            absent = teacher;
            // Counts calendar days from first to last: Monday 07:30 to Wednesday 17:00 gives 3, so
            // the offset drawn is 0 to 2.
            const int days = int(std::floor(a->Ende()) - std::floor(a->Start())) + 1;
            day = std::floor(a->Start()) + FRandom.Below(uint32_t(days));
            // The first day came from SchoolDay() and is therefore a weekday. A three-day absence
            // from Friday always ends up on Friday here.
            if (WeekdayOf(day) > 5)
                day = std::floor(a->Start());
        }
        TZETTermin* appointment = AppointmentOn(day, absent);
        if (!appointment)
            continue;
        TZETVeranstaltung* lesson = appointment->Veranstaltung();
        const uint32_t kind = FRandom.Below(20);
        TZETAenderung* change = nullptr;
        // Of 20 draws 12 give a substitution, 4 a room change, 2 an extra lesson and 2 a message.
        // An appointment without a lesson always lands here, so the later branches can rely on
        // lesson being set.
        if (kind < 12 || !lesson) {
            auto* v = New<TZETVertretung>(changes);
            // The lesson's first teacher can differ from the absent one, when AppointmentOn fell
            // back to another teacher's appointment or several teachers share the lesson. With
            // neither known, both lists stay empty.
            TZETLehrer* original = lesson && lesson->Lehrer()->Count() > 0 ? lesson->Lehrer()->GetItem(0) : absent;
            if (original) {
                v->Original()->Add(original);
                v->Fehlend()->Add(absent ? absent : original);
            }
            // Normally kinds 10 and 11 cancel, two of the twelve. Without a lesson kind runs up to
            // 19, so half of those substitutions are cancellations.
            const bool cancelled = kind >= 10;
            if (cancelled) {
                v->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmEntfaellt);
                v->SetVertretungsentfall(Code<TZETVertretungsentfall>(FVertretungsentfaelle));
                v->SetVerrechnungsart(TZETVerrechnungsart::vaAusfallstunde);
            } else {
                TZETLehrer* standIn = FRandom.Pick(FTeachers);
                v->Neu()->Add(standIn);
                v->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmAenderung);
                v->SetVertretungslehrerart(
                    Code<TZETVertretungslehrerart>(FVertretungslehrerarten));
                v->SetVertretungsqualitaet(
                    Code<TZETVertretungsqualitaet>(FVertretungsqualitaeten));
                v->SetVerrechnungsart(TZETVerrechnungsart::vaVertretungsstunde);
            }
            v->SetFehlstellengrund(absence ? TZETFehlstellengrund::vaLehrerFehlzeit : TZETFehlstellengrund::vaKein);
            change = v;
        } else if (kind < 16) {
            auto* r = New<TZETRaumaenderung>(changes);
            if (appointment->Raeume()->Count() > 0)
                r->Original()->Add(appointment->Raeume()->GetItem(0));
            r->Neu()->Add(FPlan->Raeume()->GetItem(int32_t(FRandom.Below(uint32_t(FPlan->Raeume()->Count())))));
            change = r;
        } else if (kind < 18) {
            auto* z = New<TZETZusatzunterricht>(changes);
            z->Neu()->Add(FRandom.Pick(FTeachers));
            z->SetKursart(Art(0));
            change = z;
        } else {
            auto* m = New<TZETMitteilung>(changes);
            m->SetMitteilung(FRandom.Chance(1, 2) ? QStringLiteral("Bitte Lehrbücher mitbringen.")
                                                  : QStringLiteral("Treffpunkt vor dem Haupteingang."));
            // Chance is drawn before SchoolWide decides, so one random number is used here at any
            // factor.
            m->SetAlleKlassen(SchoolWide(FRandom.Chance(1, 5)));
            change = m;
        }
        if (FStored.Appointments)
            change->SetATermin(appointment);
        // The appointment's times are added to a whole day number, which turns the weekly slot
        // into a dated one.
        change->SetStart(day + appointment->Start());
        change->SetEnde(day + appointment->Ende());
        if (lesson && lesson->Fach()) {
            change->SetOriginalFach(lesson->Fach());
            change->SetNeuesFach(lesson->Fach());
        }
        // Only changes that come from a recorded teacher absence carry the link and a reason, and
        // only they use up the draw in Code().
        if (absence) {
            change->SetFehlzeit(absence);
            change->SetFehlgrund(Code<TZETFehlgrund>(FAusfallgruende));
        }
        change->SetAenderungsstatus(FRandom.Chance(9, 10) ? TZETAenderungsStatus::aePublished
                                                          : TZETAenderungsStatus::aeOpen);
        change->SetModified(day - 1 + TimeOfDay(15, int(FRandom.Below(60))));
        if (FRandom.Chance(1, 8))
            change->SetBemerkung(QStringLiteral("Aufgaben liegen im Lehrerzimmer."));
        changes->Add(change);
        ++FCounts.Aenderungen;
    }
}

} // namespace platform::plangen
