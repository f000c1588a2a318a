/*
 * Builds a complete small school in memory as a TZetFile, without touching the disk. Settings,
 * codes and free times are set directly on the file; nearly everything else is filled in as a
 * plain record, turned into its stored form by the matching Write function and appended to one of
 * the file's lists. Records refer to each other only by ID, so one may name another that is
 * appended later, but both sides of a link must be changed together. The fixed school comes out
 * the same on every call; the arguments only add staff, rooms, subjects and class copies to it.
 */
#include "ZetSchool.h"

// The school is built inside the writer's namespace, where its record
// types are at hand; zetschool::School hands it out.
namespace zetfixture::zetschoolbuild {

using namespace zetschool;

namespace {

// The appointment repeats the ID of its lesson and carries its own teacher and room, so callers
// must keep these in step with the lesson. An element or room of -1 means there is none, as for a
// supervision.
TAppointment ZsAppointment(int32_t id, int32_t element, uint8_t day, int32_t lesson, int32_t lessons,
                           int32_t teacher, int32_t room)
{
    TAppointment a;
    a.Id = id;
    a.Element = element;
    a.Tag = day;
    a.Std = lesson;
    a.DauerStd = lessons;
    a.Lehrer = teacher;
    a.Raum = room;
    return a;
}

// Makes a compulsory lesson of exactly one class, with no teaching type (-1) and no appointments.
// Callers add the appointments, and the physics courses replace the -1 with the GK code.
TLesson ZsLesson(int32_t id, int32_t klasse, int32_t fach, int32_t teacher, int32_t room)
{
    TLesson l;
    l.Id = id;
    l.Klassen = {klasse};
    l.Fach = fach;
    l.Lehrer = teacher;
    l.Raum = room;
    l.Fachstatus = idPflicht;
    l.Unterrichtsart = -1;
    return l;
}

} // namespace

TZetFile Build(int AClasses, int ALessons, int AStudents, const TStaff& AStaff)
{
    TZetFile f;
    // The Write functions below are handed this same file, so release and settings are filled in
    // before the first of them is called.
    f.Release = 124;
    TSettings& s = f.Settings;
    s.UserName = QStringLiteral("Gymnasium am See");
    s.UserSite = QStringLiteral("Konstanz");
    s.ProgramVersion = QStringLiteral("5.4");
    s.Titel = QStringLiteral("Schuljahr 2005/06");
    s.WochentagBis = 5;
    s.Planraster = {45, 1, 6, 1, 0};
    // Rows are in minutes from midnight: 480 to 525 is 08:00 to 08:45. Each lasts 45 minutes, and
    // the longest gap, 575 to 595, is the break after the second lesson.
    s.Rows = {{480, 525, false, false, 0}, {530, 575, false, false, 0}, {595, 640, false, false, 0},
              {645, 690, false, false, 0}, {700, 745, false, false, 0}, {750, 795, false, false, 0}};
    s.Aufsichtsraster = {15, 1, 2, 1, 0};
    // Start times here and end times below pair up by position: 470 to 480 lies just before the
    // first lesson, 575 to 595 fills the long break. Both lists need the same length.
    s.AufsichtsZeiten = {470, 575};
    s.AufsichtsEnde = {480, 595};

    f.Codes[ctUnterrichtsarten] = {{idGK, -1, QStringLiteral("GK"), QStringLiteral("GK"), QStringLiteral("Grundkurs")},
                                   {idLK, -1, QStringLiteral("LK"), QStringLiteral("LK"), QStringLiteral("Leistungskurs")}};
    f.Codes[ctFachstati] = {{idPflicht, -1, QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("Pflicht")}};
    f.Codes[ctFehlgruendeLehrer] = {{idKrank, -1, QStringLiteral("K"), QStringLiteral("2"), QStringLiteral("krank"), 0xFF}};
    f.Codes[ctRaumarten] = {{idKlassenraum, -1, QStringLiteral("KR"), {}, QStringLiteral("Klassenraum")}};
    // Day numbers count on from kMonday: 38649 is 49 days later, the Monday seven weeks on, and
    // 38653 is the Friday of that week.
    f.FreeTimes = {{38649, 38653, -1, -1, 2, QStringLiteral("Herbstferien")}};
    f.VOption.Lehrer = {QStringLiteral("Elternsprechtag")};

    Append(f.Lists[lsAbteilungen], WriteDepartment({idMint, -1, -1, QStringLiteral("MINT"), QStringLiteral("Mathematik")}, f));
    Append(f.Lists[lsGebaeude], WriteBuilding({idHaupt, -1, -1, QStringLiteral("H"), QStringLiteral("Hauptgebäude")}, 5, f));
    TArea area;
    area.Id = idHof;
    area.Kuerzel = QStringLiteral("Hof");
    // The yard is named by ID here although its room record is appended only further down.
    area.Raeume = {idRHof};
    Append(f.Lists[lsBereiche], WriteArea(area, f));
    TKey plus;
    plus.Id = idKeyPlus;
    plus.Kuerzel = QStringLiteral("ERM");
    plus.Langname = QStringLiteral("Ermäßigung");
    plus.Operator = 2;
    plus.Faktor = 1.5;
    // The copies keep the long name and the factor 1.5 and differ in ID, code and operator, so the
    // file holds three operators (2, 4 and 7) on otherwise equal keys.
    TKey equal = plus;
    equal.Id = idKeyEqual;
    equal.Kuerzel = QStringLiteral("GLEICH");
    equal.Operator = 4;
    TKey a = plus;
    a.Id = idKeyA;
    a.Kuerzel = QStringLiteral("ANR");
    a.Operator = 7;
    for (const TKey& k : {plus, equal, a})
        Append(f.Lists[lsLehrerS], WriteKey(k, f));
    TPeriod period;
    period.Id = idPeriode;
    period.Kuerzel = QStringLiteral("A");
    period.Zaehler = 1;
    period.Nenner = 2;
    Append(f.Lists[lsPerioden], WritePeriod(period, f));

    TRoom r1;
    r1.Id = idR1;
    r1.Kuerzel = QStringLiteral("R1");
    r1.RaumArt = idKlassenraum;
    r1.Gebaeude = idHaupt;
    r1.Kapazitaet = 30;
    // Copying r1 carries over room type, building and capacity 30; the yard gets them in the same
    // way.
    TRoom r2 = r1;
    r2.Id = idR2;
    r2.Kuerzel = QStringLiteral("R2");
    TRoom rh = r1;
    rh.Id = idRHof;
    rh.Kuerzel = QStringLiteral("HOF");
    for (const TRoom& r : {r1, r2, rh})
        Append(f.Lists[lsRaeume], WriteRoom(r, f));

    struct Subject { int32_t id; const char* code; const char* name; };
    for (const Subject& x : {Subject{idMa, "Ma", "Mathematik"}, Subject{idDe, "De", "Deutsch"},
                             Subject{idEn, "En", "Englisch"}, Subject{idPh, "Ph", "Physik"}}) {
        TSubject sub;
        sub.Id = x.id;
        // The codes come from a table of char pointers, so they are converted at run time;
        // QStringLiteral takes literals only.
        sub.Kuerzel = QString::fromUtf8(x.code);
        sub.Langname = QString::fromUtf8(x.name);
        sub.Fachstatus = idPflicht;
        sub.Schluessel = sub.Kuerzel;
        Append(f.Lists[lsFaecher], WriteSubject(sub, f));
    }

    TCombination combination;
    combination.Id = idKombi;
    combination.Kuerzel = QStringLiteral("Kombi");
    combination.Sets[0] = {idMa, idDe};
    Append(f.Lists[lsFachkombinationen], WriteCombination(combination, f));
    TCurriculum curriculum;
    curriculum.Id = idStd5;
    curriculum.Kuerzel = QStringLiteral("Std5");
    curriculum.Entries = {{idMa, idGK, 4, 3, 5, 0, 1, QStringLiteral("Kernfach")}};
    curriculum.Jahrgangsstufe = 5;
    Append(f.Lists[lsStundentafeln], WriteCurriculum(curriculum, f));

    // Teachers: Müller is ill on Monday (Schmidt stands in for his maths)
    // and away on Saturday; he has a target change, a
    // supervision on Monday's first break and two extra units in September.
    TTeacher mue;
    mue.Id = idMue;
    mue.Kuerzel = QStringLiteral("MUE");
    mue.Nachname = QStringLiteral("Müller");
    mue.Vorname = QStringLiteral("Anna");
    mue.Faecher = {{idMa, 5}};
    mue.Abteilungen = {idMint};
    TSollEntry soll;
    soll.Std = 2;
    soll.Schluessel = idKeyPlus;
    soll.Bemerkung = QStringLiteral("Fachleitung");
    mue.Soll = {soll};
    // The first absence runs from 38600 to 38601 with a false flag, the second starts and ends on
    // 38605, the Saturday, with a true one, so both forms are in the file.
    mue.Absences = {{kMonday, kMonday + 1, 0, 0, idKrank, false}, {kMonday + 5, kMonday + 5, 0, 0, idKrank, true}};
    // Months are indexed from 0 here, so 8 is September.
    mue.Plus[8] = 2;
    mue.Aufsichten = {ZsAppointment(idTAufsicht, -1, 1, 1, 1, idMue, -1)};
    // ZsAppointment has no parameter for the area, so it is set afterwards. This appointment
    // belongs to the teacher's record and to no lesson.
    mue.Aufsichten[0].Bereich = idHof;
    TTeacher sch;
    sch.Id = idSch;
    sch.Kuerzel = QStringLiteral("SCH");
    sch.Nachname = QStringLiteral("Schmidt");
    TTeacher kle;
    kle.Id = idKle;
    kle.Kuerzel = QStringLiteral("KLE");
    kle.Nachname = QStringLiteral("Klein");

    // Classes: 5a with three lessons, 11a in course mode with a GK block of
    // two physics courses.
    TClass c5;
    c5.Id = id5a;
    c5.Kuerzel = QStringLiteral("5a");
    c5.Langname = QStringLiteral("Klasse 5a");
    c5.Lehrer1 = idMue;
    c5.Raum = idR1;
    c5.Stundentafel = idStd5;
    c5.Stufe = 5;
    // These IDs must match the lessons built below, which name 5a as their class in turn.
    c5.Elemente = {idLMa, idLDe, idLEn};
    TStudent s1;
    s1.Nachname = QStringLiteral("Adler");
    s1.Vorname = QStringLiteral("Ben");
    // Only the surname changes, so all students derived from s1 share the first name Ben.
    TStudent s2 = s1;
    s2.Nachname = QStringLiteral("Berg");
    c5.Students = {s1, s2};
    TClass c11;
    c11.Id = id11a;
    c11.Kuerzel = QStringLiteral("11a");
    c11.Kursmodus = 2;
    c11.Stufe = 11;
    c11.GK = {idBlock};
    c11.Elemente = {idLPh1, idLPh2};
    TStudent s3 = s1;
    s3.Nachname = QStringLiteral("Cramer");
    TStudentChoice choice;
    choice.Fach = idPh;
    choice.Fachstatus = idPflicht;
    // Subject, teaching type and course number together match the second physics course (idLPh2)
    // below.
    choice.KursNr = 2;
    choice.Unterrichtsart = idGK;
    s3.Choices = {choice};
    c11.Students = {s3};

    Append(f.Lists[lsKlassen], WriteClass(c5, f));
    Append(f.Lists[lsKlassen], WriteClass(c11, f));
    for (const TTeacher& t : {mue, sch, kle})
        Append(f.Lists[lsLehrer], WriteTeacher(t, f));

    TLesson ma = ZsLesson(idLMa, id5a, idMa, idMue, idR1);
    ma.Termine = {ZsAppointment(idTMa, idLMa, 1, 1, 1, idMue, idR1)};
    TLesson de = ZsLesson(idLDe, id5a, idDe, idSch, idR2);
    de.Termine = {ZsAppointment(idTDe, idLDe, 1, 2, 1, idSch, idR2)};
    TLesson en = ZsLesson(idLEn, id5a, idEn, idKle, idR1);
    // The only double lesson: it starts in lesson 1 on day 2 and lasts two lessons.
    en.Termine = {ZsAppointment(idTEn, idLEn, 2, 1, 2, idKle, idR1)};
    // A blocked time instead of a lesson: it has a teacher and an appointment but is given no
    // class, subject or room, so ZsLesson is not used.
    TLesson block;
    block.Blocking = true;
    block.Id = idSperr;
    block.Lehrer = idKle;
    block.Termine = {ZsAppointment(idTSperr, idSperr, 5, 6, 1, idKle, -1)};
    TLesson ph1 = ZsLesson(idLPh1, id11a, idPh, idSch, idR2);
    ph1.Unterrichtsart = idGK;
    ph1.KursNr = 1;
    ph1.Termine = {ZsAppointment(idTPh1, idLPh1, 3, 3, 1, idSch, idR2)};
    // Class, subject, status and teaching type come from the first course. The appointments must
    // be replaced, or the copy would keep those of idLPh1. Both courses meet on day 3 in lesson 3,
    // so they need different teachers and rooms.
    TLesson ph2 = ph1;
    ph2.Id = idLPh2;
    ph2.KursNr = 2;
    ph2.Lehrer = idKle;
    ph2.Termine = {ZsAppointment(idTPh2, idLPh2, 3, 3, 1, idKle, idR1)};
    for (const TLesson& l : {ma, de, en, block, ph1, ph2})
        Append(f.Lists[lsElemente], WriteElement(l, f));
    TBlock b;
    b.Id = idBlock;
    b.Kursart = 1; // GK
    b.Jahrgang = id11a;
    // The same two lessons stand in 11a's element list, and 11a names this block under GK; all
    // three places must agree.
    b.Kopplung = {idLPh1, idLPh2};
    b.Name = QStringLiteral("Block");
    Append(f.Lists[lsBloecke], WriteBlock(b, f));

    // The bigger schools for the benchmark: extra teachers, rooms and
    // subjects (IDs from 500000, 600000 and 700000 on), copies of 5a with
    // lessons of their own (IDs from 1000 on) spread over them.
    std::vector<int32_t> teachers{idMue, idSch};
    std::vector<int32_t> rooms{idR1, idR2};
    std::vector<int32_t> subjects{idMa, idDe};
    for (int i = 0; i < AStaff.Teachers; ++i) {
        TTeacher t;
        t.Id = 500000 + i;
        t.Kuerzel = QStringLiteral("L%1").arg(i);
        t.Nachname = t.Kuerzel;
        Append(f.Lists[lsLehrer], WriteTeacher(t, f));
        teachers.push_back(t.Id);
    }
    for (int i = 0; i < AStaff.Rooms; ++i) {
        TRoom r = r1;
        r.Id = 600000 + i;
        r.Kuerzel = QStringLiteral("X%1").arg(i);
        Append(f.Lists[lsRaeume], WriteRoom(r, f));
        rooms.push_back(r.Id);
    }
    for (int i = 0; i < AStaff.Subjects; ++i) {
        TSubject sub;
        sub.Id = 700000 + i;
        sub.Kuerzel = QStringLiteral("F%1").arg(i);
        sub.Fachstatus = idPflicht;
        Append(f.Lists[lsFaecher], WriteSubject(sub, f));
        subjects.push_back(sub.Id);
    }
    const auto pick = [](const std::vector<int32_t>& pool, int n) { return pool[size_t(n) % pool.size()]; };
    // Each copy takes one ID for the class, ALessons for lessons and ALessons for appointments;
    // one stays unused. With 6 lessons the stride is 14: class 1014, lessons 1015 to 1020,
    // appointments 1021 to 1026, next class 1028. The highest ID must stay below 500000, where the
    // extra teachers begin.
    const int32_t stride = 2 * ALessons + 2;
    // Starts at 1 because 5a itself counts as the first class. With AClasses at 1 nothing is
    // copied, and ALessons and AStudents have no effect.
    for (int i = 1; i < AClasses; ++i) {
        const int32_t base = 1000 + i * stride;
        TClass copy = c5;
        copy.Id = base;
        copy.Kuerzel = QStringLiteral("K%1").arg(i);
        // Without clearing, the copy would list the lessons and students of 5a as its own. Its
        // lessons point to it through their class ID.
        copy.Elemente.clear();
        copy.Students.clear();
        for (int j = 0; j < AStudents; ++j) {
            TStudent st = s1;
            st.Nachname = QStringLiteral("S%1_%2").arg(i).arg(j);
            copy.Students.push_back(st);
        }
        Append(f.Lists[lsKlassen], WriteClass(copy, f));
        for (int j = 0; j < ALessons; ++j) {
            // The factors 3 and 7 shift the starting point from class to class. With the basic
            // pools, class 1 starts with German (3 % 2 = 1), Schmidt (7 % 2 = 1) and room R2, and
            // changes room only after ten lessons.
            TLesson l = ZsLesson(base + 1 + j, base, pick(subjects, i * 3 + j), pick(teachers, i * 7 + j),
                                 pick(rooms, i + j / 10));
            // Lessons fill the five days first, then move down a row: j = 7 gives day 3, lesson 2.
            // The grid has 30 places, so j = 30 falls on day 1, lesson 1 again.
            l.Termine = {ZsAppointment(base + 1 + ALessons + j, base + 1 + j, uint8_t(1 + j % 5), 1 + (j / 5) % 6,
                                       1, l.Lehrer, l.Raum)};
            Append(f.Lists[lsElemente], WriteElement(l, f));
        }
    }

    // Day-to-day records: a room absence on Tuesday, a class absence on
    // Wednesday, a message for 5a and a substitution of Monday's maths,
    // hours back and credited hours.
    TAbsenceRecord room;
    // The numbered day-to-day records use 100 to 104, between the fixed school's IDs and those of
    // the class copies from 1000 on.
    room.Id = 100;
    room.Von = room.Bis = kMonday + 1;
    room.Object = idR2;
    room.Bemerkung = QStringLiteral("Renovierung");
    Append(f.Lists[lsRaumVE], WriteRoomAbsence(room, f));
    TAbsenceRecord klasse;
    klasse.Id = 101;
    klasse.Von = klasse.Bis = kMonday + 2;
    klasse.Object = id5a;
    klasse.Bemerkung = QStringLiteral("Wandertag");
    Append(f.Lists[lsKlassenVE], WriteClassAbsence(klasse, f));
    TChangeRecord message;
    message.Id = 102;
    message.Art = 3; // vea_Bemerkung
    message.Datum = kMonday;
    message.AbsPos = 1;
    message.VKlasse = id5a;
    message.Info = QStringLiteral("Bitte Atlas mitbringen");
    TChangeRecord substitution;
    substitution.Id = 103;
    substitution.Art = 0; // vea_Lehrer
    substitution.Einsatz = 0;
    substitution.Datum = kMonday;
    substitution.AbsPos = 1;
    // Date and position have to fit this appointment: idTMa lies on day 1 in lesson 1, within
    // Müller's absence. Schmidt is free then, as his German lesson is the second.
    substitution.Termin = idTMa;
    substitution.VLehrer = idSch;
    substitution.Info = QStringLiteral("Vertretung");
    // Messages and substitutions share one list and are told apart by Art.
    Append(f.Lists[lsLehrerVE], WriteChange(message, f));
    Append(f.Lists[lsLehrerVE], WriteChange(substitution, f));
    THoursBack back;
    back.Id = 104;
    back.Datum = kMonday + 3;
    back.Einheiten = 3;
    back.Lehrer = idMue;
    back.Info = QStringLiteral("zurück");
    Append(f.Lists[lsZurueckVE], WriteHoursBack(back, f));
    Append(f.Lists[lsAnrechen], WriteCredit({idSch, kMonday + 4, 0, 2}, f));
    // Returned by value, so every caller gets a file of its own and can change it before it is
    // written out.
    return f;
}

} // namespace zetfixture::zetschoolbuild

zetfixture::TZetFile zetschool::School(int AClasses, int ALessons, int AStudents, const TStaff& AStaff)
{
    return zetfixture::zetschoolbuild::Build(AClasses, ALessons, AStudents, AStaff);
}
