// The plan generator: lessons placed into the week, course choices and supervisions.
#include "tools/PlanGenerator_Internal.h"

#include <algorithm>
#include <cmath>

namespace platform::plangen {

// Takes doubles while at least two hours remain and the draw succeeds; the first failed draw ends
// that, and the rest become singles. The lengths add up to AHours, so 5 hours after one success
// give 2, 1, 1, 1. Zero hours give an empty list, and PlaceGroup then creates lessons without
// appointments.
std::vector<int> TGenerator::Lengths(int AHours)
{
    std::vector<int> result;
    while (AHours >= 2 && FRandom.Chance(1, 3)) {
        result.push_back(2);
        AHours -= 2;
    }
    for (; AHours > 0; --AHours)
        result.push_back(1);
    return result;
}

// Tries four draws from the subject's own teachers, then two from the whole staff, and takes the
// first one not in AnExcluded. When all six hit excluded teachers, the last draw is returned
// unchecked, so a result outside AnExcluded is likely but not guaranteed.
TZETLehrer* TGenerator::TeacherFor(TZETFach* ASubject, const std::vector<TZETLehrer*>& AnExcluded)
{
    const std::vector<TZETLehrer*>& qualified = FTeachersBySubject[ASubject];
    for (int attempt = 0; attempt < 6; ++attempt) {
        TZETLehrer* t = qualified.empty() || attempt >= 4 ? FRandom.Pick(FTeachers) : FRandom.Pick(qualified);
        if (std::find(AnExcluded.begin(), AnExcluded.end(), t) == AnExcluded.end())
            return t;
    }
    return FRandom.Pick(FTeachers);
}

// Falls back to the class's own room when the subject needs no special kind or no room of that
// kind exists. That room can be null, so the caller has to test the result.
TZETRaum* TGenerator::RoomFor(const TSubjectDef& ADef, const TClassInfo& AClass)
{
    if (ADef.Room) {
        const auto& rooms = FRoomsByKind[QString::fromUtf8(ADef.Room)];
        if (!rooms.empty())
            return FRandom.Pick(rooms);
    }
    return AClass.Room;
}

// Creates one lesson per group, then searches slots in which every class and every group's teacher
// is free, so parallel groups run at the same time. AClasses must not be empty: its front element
// supplies room, weeks, block and class size.
void TGenerator::PlaceGroup(const std::vector<TClassInfo*>& AClasses, const TSubjectDef& ADef, int AGroups,
                TZETUnterrichtsart* AKind, const QString& ANamePrefix)
{
    TZETFach* subject = FSubjects[QString::fromUtf8(ADef.Kuerzel)];
    std::vector<TZETVeranstaltung*> lessons;
    std::vector<TZETLehrer*> teachers;
    std::vector<TZETRaum*> rooms;
    // Parallel groups share one fresh number, which ties them together; a lesson without parallel
    // groups gets 0.
    const int schiene = AGroups > 1 ? ++FSchiene : 0;
    for (int g = 0; g < AGroups; ++g) {
        auto* lesson = Add<TZETVeranstaltung>(FPlan->Veranstaltungen());
        lesson->SetFach(subject);
        for (TClassInfo* c : AClasses)
            lesson->Klassen()->Add(c->Klasse);
        // The teachers already chosen are passed as excluded because the groups meet at the same
        // time.
        TZETLehrer* teacher = TeacherFor(subject, teachers);
        lesson->Lehrer()->Add(teacher);
        TZETRaum* room = RoomFor(ADef, *AClasses.front());
        if (room)
            lesson->Raeume()->Add(room);
        lesson->SetSchiene(schiene);
        if (AGroups > 1) {
            lesson->SetGruppe(QStringLiteral("%1%2").arg(ANamePrefix).arg(g + 1));
            lesson->SetKursNr(g + 1);
        }
        lesson->SetUnterrichtsart(AKind);
        lesson->SetEigeneKategorie(First<TZETVeranstaltungskategorie>(FVeranstaltungskategorien));
        lesson->SetUnterrichtsform(First<TZETUnterrichtsform>(FUnterrichtsformen));
        lesson->SetFachstatus(First<TZETFachstatus>(FFachstatus));
        // Matches the most doubles Lengths can return: 5 hours give at most 2, 2, 1, and 5 / 2 is
        // 2.
        lesson->SetDoppelstundenMax(ADef.Hours / 2);
        // Integer division: 25 students in two groups count as 12 each. An undivided lesson
        // assumes that all its classes are as large as the first.
        lesson->SetSchuelerAnzahl(AGroups > 1 ? int(AClasses.front()->Students.size()) / AGroups
                                              : int(AClasses.size() * AClasses.front()->Students.size()));
        if (FShape.Blocks) {
            lesson->SetWochen(AClasses.front()->Weeks);
            lesson->SetBlock(AClasses.front()->Block);
        }
        // The draw comes before the empty test, so it is made even in a plan without resources.
        if (FRandom.Chance(1, 12) && !FResources.empty())
            lesson->Ressourcen()->Add(FRandom.Pick(FResources));
        lessons.push_back(lesson);
        teachers.push_back(teacher);
        rooms.push_back(room);
        ++FCounts.Veranstaltungen;
        // GenerateLessons measures this list against LessonsPerClass, and GenerateCourseChoices
        // later offers courses from it.
        for (TClassInfo* c : AClasses)
            c->Lessons.push_back(lesson);
    }
    const int periods = FShape.PeriodsPerDay;
    for (int length : Lengths(ADef.Hours)) {
        int day = -1, period = -1;
        // Up to 60 random slots are tried; day stays -1 if none fits.
        for (int attempt = 0; attempt < 60 && day < 0; ++attempt) {
            const int d = FRandom.Range(0, 4);
            int p = FRandom.Range(0, periods - length);
            // Clearing the lowest bit turns start 5 into 4. It can only move the start earlier, so
            // the double still ends within the day.
            if (length == 2)
                p &= ~1; // double periods start before a break
            bool free = p + length <= periods;
            for (TClassInfo* c : AClasses)
                free = free && c->Grid.Free(d, p, length);
            for (TZETLehrer* t : teachers)
                free = free && FTeacherGrid[t].Free(d, p, length);
            if (free) {
                day = d;
                period = p;
            }
        }
        // Without a slot the appointment is still created and counted, with duration, teacher and
        // room but no weekday or times.
        for (size_t g = 0; g < lessons.size(); ++g) {
            auto* appointment = Add<TZETTermin>(lessons[g]->Termine());
            if (day >= 0) {
                // The grids count days from 0, TZETDay and the appointment maps from 1. A double
                // starting in period 2 ends with period 3, hence length - 1.
                appointment->SetWochentag(TZETDay(day + 1));
                appointment->SetStart(PeriodStart(period));
                appointment->SetEnde(PeriodEnd(period + length - 1));
                FTeacherGrid[teachers[g]].Mark(day, period, length);
                FAppointmentsByTeacherDay[{teachers[g], day + 1}].push_back(appointment);
                FAppointmentsByDay[day + 1].push_back(appointment);
            }
            appointment->SetSollDauer(float(length * 45));
            // The appointment names its teacher as a real plan does: the
            // entries of a teacher's timetable come from the appointments.
            appointment->Lehrer()->Add(teachers[g]);
            if (rooms[g])
                appointment->Raeume()->Add(rooms[g]);
            if (FShape.Blocks)
                appointment->SetWochen(AClasses.front()->Weeks);
            ++FCounts.Termine;
        }
        // The classes are common to all groups, so their grids are marked once, after the loop;
        // teachers differ by group and are marked inside it.
        if (day >= 0)
            for (TClassInfo* c : AClasses)
                c->Grid.Mark(day, period, length);
    }
}

// Callers rely on the order of the entries in GenerateCodeTables: 0 is class teaching, 1 and 2 the
// basic and advanced courses, 3 and 4 the extra lessons. The result is null when code tables are
// not stored.
TZETUnterrichtsart* TGenerator::Art(int AnIndex) const
{
    return FStored.CodeTables
               ? static_cast<TZETUnterrichtsart*>(FUnterrichtsarten[size_t(AnIndex) % FUnterrichtsarten.size()])
               : nullptr;
}

// Needs subjects, teachers, rooms, classes and students to exist already, since PlaceGroup reads
// them.
void TGenerator::GenerateLessons()
{
    // Upper-level courses are shared by all classes of a grade.
    std::map<int, std::vector<TClassInfo*>> courseGrades;
    for (TClassInfo& c : FClasses) {
        // ClassName uses the same condition for its course-level names; keep the two in step.
        const bool upper = FShape.Courses && c.Grade >= 11 && FShape.Subjects != BozenSubjects;
        if (upper) {
            courseGrades[c.Grade].push_back(&c);
            continue;
        }
        for (size_t i = 0; i < FShape.SubjectCount; ++i) {
            const TSubjectDef& d = FShape.Subjects[i];
            if (c.Grade < d.FromGrade || c.Grade > d.ToGrade)
                continue;
            // Trades at odd positions skip split subjects whose code starts with L, so TradeIndex
            // 1 drops them and 0 keeps them.
            if (FShape.Blocks && (size_t(c.TradeIndex) % std::size(Trades)) % 2 && d.Kuerzel[0] == 'L' &&
                d.Groups > 1)
                continue;
            PlaceGroup({&c}, d, d.Groups, Art(0), QString::fromUtf8(d.Kuerzel));
        }
        // With one group, each call adds exactly one lesson, which is what ends this loop.
        // Starting at the grade gives different grades different first extras.
        if (FShape.LessonsPerClass > 0)
            for (size_t k = 0; int(c.Lessons.size()) < FShape.LessonsPerClass; ++k) {
                const TSubjectDef& d = ExtraSubjects[(k + size_t(c.Grade)) % std::size(ExtraSubjects)];
                PlaceGroup({&c}, d, 1, Art(k % 2 ? 3 : 4), QString());
            }
    }
    for (auto& [grade, classes] : courseGrades) {
        const int courses = std::max(1, int(classes.size()));
        for (const TSubjectDef& d : SekIISubjects) {
            if (grade < d.FromGrade || grade > d.ToGrade)
                continue;
            const bool advanced = QString::fromUtf8(d.Kuerzel).startsWith(QLatin1String("LK"));
            // Scales with the number of classes: 2 groups and 3 classes give 3, while 1 and 1 give
            // 0, raised to 1.
            const int groups = advanced ? 1 : std::max(1, d.Groups * courses / 2);
            PlaceGroup(classes, d, groups, Art(advanced ? 2 : 1),
                       QString::fromUtf8(d.Kuerzel) + (advanced ? QString() : QStringLiteral("-GK")));
        }
    }
}

// Runs after GenerateStudents and GenerateLessons, whose lists it combines.
void TGenerator::GenerateCourseChoices()
{
    if (!FShape.Courses)
        return;
    for (TClassInfo& c : FClasses) {
        if (c.Grade < 11)
            continue;
        // Every student takes the courses of the grade, one group each,
        // and (from grade 12) two advanced courses.
        std::map<QString, std::vector<TZETVeranstaltung*>> bySubject;
        for (TZETVeranstaltung* lesson : c.Lessons)
            bySubject[lesson->Fach()->Kuerzel()].push_back(lesson);
        for (TZETSchueler* student : c.Students) {
            int advanced = 0;
            for (auto& [code, lessons] : bySubject) {
                const bool lk = code.startsWith(QLatin1String("LK"));
                // The limit is tested first, so no draw is made once two are taken. The map is
                // sorted by code, so earlier codes get the first chance, and a student may end
                // with fewer than two.
                if (lk && (advanced >= 2 || FRandom.Chance(1, 2)))
                    continue;
                if (!lk && FRandom.Chance(1, 4))
                    continue;
                TZETVeranstaltung* course = FRandom.Pick(lessons);
                auto* choice = Add<TZETKurswahl>(student->Kurswahlen());
                // The choice is linked from both sides: the student's entry names the course, and
                // the course lists the student.
                choice->SetKurs(course);
                course->Schueler()->Add(student);
                advanced += lk;
            }
        }
    }
}

// Needs the areas from GenerateBuildings and the teachers; without areas it adds nothing.
void TGenerator::GenerateSupervisions()
{
    if (FAufsichtsbereiche.empty())
        return;
    // Break supervisions: two per area and day.
    const int breaks[] = {1, 3};
    for (TZETAufsichtsbereich* area : FAufsichtsbereiche)
        for (int day = 1; day <= 5; ++day)
            for (int b : breaks) {
                auto* supervision = Add<TZETAufsicht>(area->Aufsichten());
                TZETLehrer* teacher = FRandom.Pick(FTeachers);
                supervision->SetLehrer(teacher);
                supervision->SetWochentag(TZETDay(day));
                // Periods count from 0, so b = 1 covers the gap between the second and third
                // period, and b = 3 the one between the fourth and fifth.
                supervision->SetStart(PeriodEnd(b));
                supervision->SetEnde(PeriodStart(b + 1));
                // The supervision itself names its teacher in either case; only the teacher's own
                // list depends on this switch.
                if (FStored.Supervisions)
                    teacher->Aufsichten()->Add(supervision);
            }
}

} // namespace platform::plangen
