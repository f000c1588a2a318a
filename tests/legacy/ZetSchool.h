#pragma once
// A small school as a release-124 version-5 file with every section, for
// the conversion tests, the acceptance test and the benchmark. Week 4 of its
// timetable (Monday 2005-09-05, day 38600) is the week the tests look at.
#include "ZetFixtureWriter.h"

namespace zetschool {

inline constexpr double kMonday = 38600; // 2005-09-05

// The IDs of the objects, for tests that look them up.
enum : int32_t {
    idGK = 10, idLK = 11, idPflicht = 12, idKrank = 13, idKlassenraum = 14,
    idMint = 20, idHaupt = 21, idHof = 22, idKeyPlus = 23, idKeyEqual = 24, idKeyA = 25, idPeriode = 26,
    idR1 = 30, idR2 = 31, idRHof = 32,
    idMa = 40, idDe = 41, idEn = 42, idPh = 43,
    id5a = 50, id11a = 51,
    idMue = 60, idSch = 61, idKle = 62,
    idStd5 = 70, idKombi = 71,
    idLMa = 80, idLDe = 81, idLEn = 82, idSperr = 83, idLPh1 = 84, idLPh2 = 85, idBlock = 86,
    idTMa = 90, idTDe = 91, idTEn = 92, idTSperr = 93, idTPh1 = 94, idTPh2 = 95, idTAufsicht = 96,
};

// Extra teachers, rooms and subjects of a bigger school.
struct TStaff
{
    int Teachers = 0, Rooms = 0, Subjects = 0;
};

// Scales the school for the benchmark: AClasses − 1 copies of class 5a,
// each with ALessons lessons of one appointment and AStudents students,
// taught by the school's and AStaff's teachers in their rooms; the
// defaults give the school the tests describe.
zetfixture::TZetFile School(int AClasses = 1, int ALessons = 6, int AStudents = 10, const TStaff& AStaff = {});

} // namespace zetschool
