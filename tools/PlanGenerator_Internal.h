#pragma once
// The plan generator's working parts, shared by its sources: the shapes of
// the kinds of school and the generator that fills a plan step by step.

#include "tools/PlanGenerator.h"
#include "tools/PlanGeneratorNames.h"
#include "tools/PlanGeneratorRandom.h"

#include "plan/uPlandaten.h"
#include "plan/uSchluessel.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace platform::plangen {


// ---------------------------------------------------------------------------
// Calendar arithmetic on the plan's day numbers

inline double DayNumber(int AYear, int AMonth, int ADay)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(AYear, AMonth, ADay)));
}

inline double TimeOfDay(int AHour, int AMinute)
{
    return (AHour * 60 + AMinute) / 1440.0;
}

// 1 Monday .. 7 Sunday.
inline int WeekdayOf(double ADay)
{
    return QDate(1899, 12, 30).addDays(int64_t(ADay)).dayOfWeek();
}

// The lesson periods of a school day: a break after the second, the fourth
// and the sixth period.
struct TPeriod
{
    int StartMinute;
    int EndMinute;
};
inline constexpr TPeriod Periods[] = {{7 * 60 + 55, 8 * 60 + 40},   {8 * 60 + 45, 9 * 60 + 30},
                           {9 * 60 + 50, 10 * 60 + 35},  {10 * 60 + 40, 11 * 60 + 25},
                           {11 * 60 + 45, 12 * 60 + 30}, {12 * 60 + 35, 13 * 60 + 20},
                           {13 * 60 + 50, 14 * 60 + 35}, {14 * 60 + 40, 15 * 60 + 25},
                           {15 * 60 + 30, 16 * 60 + 15}, {16 * 60 + 20, 17 * 60 + 5}};
inline constexpr int MaxPeriods = int(std::size(Periods));

inline double PeriodStart(int AnIndex)
{
    return Periods[AnIndex].StartMinute / 1440.0;
}
inline double PeriodEnd(int AnIndex)
{
    return Periods[AnIndex].EndMinute / 1440.0;
}

// ---------------------------------------------------------------------------
// The shape of each kind of school

struct TSubjectDef
{
    const char* Kuerzel;
    const char* Name;
    int Hours;
    int FromGrade;
    int ToGrade;
    int Groups;         // parallel groups a class is split into
    const char* Room;   // kind of room; nullptr for the class room
};

// Lower secondary level of a German school, grades 5 to 10.
inline constexpr TSubjectDef SekISubjects[] = {
    {"D", "Deutsch", 4, 5, 13, 1, nullptr},        {"M", "Mathematik", 4, 5, 13, 1, nullptr},
    {"E", "Englisch", 4, 5, 13, 1, nullptr},       {"BI", "Biologie", 2, 5, 13, 1, "BI"},
    {"EK", "Erdkunde", 2, 5, 10, 1, nullptr},      {"GE", "Geschichte", 2, 6, 13, 1, nullptr},
    {"PH", "Physik", 2, 6, 13, 1, "PH"},           {"CH", "Chemie", 2, 7, 13, 1, "CH"},
    {"KU", "Kunst", 2, 5, 10, 1, "KU"},            {"MU", "Musik", 2, 5, 10, 1, "MU"},
    {"SP", "Sport", 3, 5, 13, 2, "SP"},            {"RE", "Religion/Ethik", 2, 5, 13, 3, nullptr},
    {"F", "Französisch", 4, 6, 10, 2, nullptr},    {"IF", "Informatik", 1, 5, 8, 1, "IF"},
    {"PK", "Politik", 2, 8, 13, 1, nullptr},       {"WP", "Wahlpflichtbereich", 3, 9, 10, 3, nullptr},
    {"AL", "Arbeitslehre", 2, 7, 10, 1, "WE"},     {"LZ", "Lernzeit", 1, 5, 7, 1, nullptr}};

// Courses of the upper level: two advanced courses and basic courses.
inline constexpr TSubjectDef SekIISubjects[] = {
    {"D", "Deutsch", 3, 11, 13, 2, nullptr},       {"M", "Mathematik", 3, 11, 13, 2, nullptr},
    {"E", "Englisch", 3, 11, 13, 2, nullptr},      {"BI", "Biologie", 3, 11, 13, 2, "BI"},
    {"CH", "Chemie", 3, 11, 13, 1, "CH"},          {"PH", "Physik", 3, 11, 13, 1, "PH"},
    {"GE", "Geschichte", 3, 11, 13, 2, nullptr},   {"SW", "Sozialwissenschaften", 3, 11, 13, 2, nullptr},
    {"EK", "Erdkunde", 3, 11, 13, 1, nullptr},     {"KU", "Kunst", 3, 11, 13, 1, "KU"},
    {"MU", "Musik", 3, 11, 13, 1, "MU"},           {"SP", "Sport", 3, 11, 13, 3, "SP"},
    {"RE", "Religion/Philosophie", 3, 11, 13, 3, nullptr}, {"F", "Französisch", 3, 11, 13, 1, nullptr},
    {"IF", "Informatik", 3, 11, 13, 1, "IF"},      {"LK-D", "Leistungskurs Deutsch", 5, 12, 13, 1, nullptr},
    {"LK-M", "Leistungskurs Mathematik", 5, 12, 13, 1, nullptr},
    {"LK-E", "Leistungskurs Englisch", 5, 12, 13, 1, nullptr},
    {"LK-BI", "Leistungskurs Biologie", 5, 12, 13, 1, "BI"}, {"PF", "Projektkurs", 2, 12, 12, 2, nullptr}};

// A vocational school: each trade its own subjects (learning fields).
inline constexpr TSubjectDef BerufsschuleSubjects[] = {
    {"DE", "Deutsch/Kommunikation", 2, 1, 3, 1, nullptr}, {"PO", "Politik/Gesellschaftslehre", 2, 1, 3, 1, nullptr},
    {"RE", "Religionslehre", 1, 1, 3, 1, nullptr},        {"SP", "Sport/Gesundheitsförderung", 1, 1, 3, 1, "SP"},
    {"EN", "Englisch", 2, 1, 3, 1, nullptr},              {"WL", "Wirtschaftslehre", 2, 1, 3, 1, nullptr},
    {"LF1", "Lernfeld 1", 4, 1, 1, 1, "WE"},               {"LF2", "Lernfeld 2", 4, 1, 1, 2, "WE"},
    {"LF3", "Lernfeld 3", 4, 1, 2, 1, "IF"},               {"LF4", "Lernfeld 4", 4, 2, 2, 2, "WE"},
    {"LF5", "Lernfeld 5", 4, 2, 3, 1, "IF"},               {"LF6", "Lernfeld 6", 4, 3, 3, 2, "WE"},
    {"LF7", "Lernfeld 7", 3, 3, 3, 1, nullptr}};

// An upper school of the bilingual region: both languages are first and
// second language, classes 1 to 5 of the upper school.
inline constexpr TSubjectDef BozenSubjects[] = {
    {"D", "Deutsch", 4, 1, 5, 1, nullptr},          {"IT", "Italienisch Zweite Sprache", 4, 1, 5, 1, nullptr},
    {"E", "Englisch", 3, 1, 5, 1, nullptr},         {"L", "Latein", 4, 1, 5, 1, nullptr},
    {"M", "Mathematik", 4, 1, 5, 1, nullptr},       {"PH", "Physik", 2, 2, 5, 1, "PH"},
    {"NK", "Naturkunde", 2, 1, 5, 1, "BI"},         {"GE", "Geschichte", 2, 1, 5, 1, nullptr},
    {"GG", "Geografie", 1, 1, 2, 1, nullptr},       {"PHI", "Philosophie", 2, 3, 5, 1, nullptr},
    {"RE", "Religion", 1, 1, 5, 2, nullptr},        {"BS", "Bewegung und Sport", 2, 1, 5, 2, "SP"},
    {"KG", "Kunstgeschichte", 2, 3, 5, 1, "KU"},    {"RW", "Recht und Wirtschaft", 2, 1, 2, 1, nullptr}};

// Offers that fill the week of a large school: support lessons and clubs.
inline constexpr TSubjectDef ExtraSubjects[] = {
    {"FD", "Förderunterricht Deutsch", 1, 0, 99, 1, nullptr},
    {"FM", "Förderunterricht Mathematik", 1, 0, 99, 1, nullptr},
    {"FE", "Förderunterricht Englisch", 1, 0, 99, 1, nullptr},
    {"AGR", "AG Robotik", 2, 0, 99, 1, "IF"}, {"AGT", "AG Theater", 2, 0, 99, 1, nullptr},
    {"CHO", "Chor", 1, 0, 99, 1, "MU"}, {"ORC", "Orchester", 2, 0, 99, 1, "MU"},
    {"SCH", "Schach-AG", 1, 0, 99, 1, nullptr}, {"MED", "Medienkunde", 1, 0, 99, 1, "IF"},
    {"MET", "Methodentraining", 1, 0, 99, 1, nullptr}, {"SSD", "Schulsanitätsdienst", 1, 0, 99, 1, nullptr},
    {"BO", "Berufsorientierung", 1, 0, 99, 1, nullptr}};

struct TTrade
{
    const char* Kuerzel;
    const char* Name;
};
inline constexpr TTrade Trades[] = {{"KFZ", "Kraftfahrzeugmechatroniker/-in"}, {"FIS", "Fachinformatiker/-in"},
                         {"IK", "Industriekaufleute"},                {"EH", "Kaufleute im Einzelhandel"},
                         {"ELT", "Elektroniker/-in für Energie- und Gebäudetechnik"},
                         {"FR", "Friseur/-in"}};

struct TShape
{
    QString SchoolName;
    QString Schultyp;
    QString Stadt;
    QString PLZ;
    QString Region;
    QString Land;
    QString Domain;
    std::vector<int> Grades;   // grade of each class in order
    int ClassesPerGrade = 1;
    int StudentsPerClass = 25;
    int Teachers = 30;
    int Rooms = 25;
    int LessonsPerClass = 0;   // fill up to this many lessons with extra offers; 0 keeps the curriculum
    int PeriodsPerDay = 8;
    int Changes = 500;
    int Absences = 80;
    int CalendarEntries = 60;
    // Calendar entries that make a whole day free of lessons (pedagogical
    // days): at most this many, so that a plan scaled up for measurements
    // keeps a school's few instead of losing most of its school days.
    int FreeDaysMax = 1 << 30;
    int Resources = 8;
    bool Courses = false;      // course choices of the students
    bool Blocks = false;       // block teaching in alternating weeks
    bool Bilingual = false;
    const TSubjectDef* Subjects = SekISubjects;
    size_t SubjectCount = std::size(SekISubjects);
    double YearStart = 0;      // first school day
    double YearEnd = 0;        // last school day
};

TShape ShapeOf(const TPlanGeneratorOptions& AnOptions);

struct TStoredContainers
{
    bool CodeTables = false;
    bool Appointments = false;
    bool Supervisions = false;
};

TStoredContainers ProbeStoredContainers();

class TGenerator
{
public:
    TGenerator(TZETPlan* APlan, const TPlanGeneratorOptions& AnOptions, const TStoredContainers& AStored)
        : FPlan(APlan), FOptions(AnOptions), FShape(ShapeOf(AnOptions)), FRandom(AnOptions.Seed),
          FGuids(AnOptions.Seed), FStored(AStored)
    {
    }

private:
    // Busy marks of one week: day 0..4, period 0..MaxPeriods-1.
    struct TWeekGrid
    {
        uint8_t Busy[5][MaxPeriods] = {};
        bool Free(int ADay, int APeriod, int ALength) const
        {
            for (int p = APeriod; p < APeriod + ALength; ++p)
                if (p >= MaxPeriods || Busy[ADay][p])
                    return false;
            return true;
        }
        void Mark(int ADay, int APeriod, int ALength)
        {
            for (int p = APeriod; p < APeriod + ALength; ++p)
                Busy[ADay][p] = 1;
        }
    };

    struct TClassInfo
    {
        TZETKlasse* Klasse = nullptr;
        int Grade = 0;
        int TradeIndex = 0;
        TZETRaum* Room = nullptr;
        TZETLehrer* Teacher = nullptr;
        TZETBlock* Block = nullptr;
        TZETWeeks Weeks;
        TWeekGrid Grid;
        std::vector<TZETSchueler*> Students;
        std::vector<TZETVeranstaltung*> Lessons;
    };

public:

    TPlanGeneratorCounts Run();

private:
    template <class T>
    T* New(TMarletDataAbstractObject* AnOwner)
    {
        return NewDataObject<T>(AnOwner, FGuids.Next());
    }
    template <class T, class L>
    T* Add(L* AList)
    {
        T* item = New<T>(AList);
        AList->Add(item);
        return item;
    }

    // A reference into a code table, drawn even when it is not set, so that
    // the rest of the plan stays the same.
    template <class T>
    T* Code(const std::vector<TZETSchluessel*>& AnEntries)
    {
        TZETSchluessel* entry = FRandom.Pick(AnEntries);
        return FStored.CodeTables ? static_cast<T*>(entry) : nullptr;
    }
    template <class T>
    T* First(const std::vector<TZETSchluessel*>& AnEntries) const
    {
        return FStored.CodeTables ? static_cast<T*>(AnEntries.front()) : nullptr;
    }

    QString Nachname()
    {
        return QString::fromUtf8(FShape.Bilingual ? FRandom.Pick(plannames::NachnamenSuedtirol)
                                                  : FRandom.Pick(plannames::Nachnamen));
    }
    QString Vorname(bool AFemale)
    {
        if (FShape.Bilingual)
            return QString::fromUtf8(AFemale ? FRandom.Pick(plannames::VornamenSuedtirolW)
                                             : FRandom.Pick(plannames::VornamenSuedtirolM));
        return QString::fromUtf8(AFemale ? FRandom.Pick(plannames::VornamenW) : FRandom.Pick(plannames::VornamenM));
    }
    // A code not used before in its namespace: the base, then base2, base3 ...
    QString UniqueCode(std::set<QString>& AUsed, const QString& ABase)
    {
        QString code = ABase;
        for (int n = 2; AUsed.count(code); ++n)
            code = ABase + QString::number(n);
        AUsed.insert(code);
        return code;
    }
    static QString Ascii(QString AText)
    {
        AText.replace(QStringLiteral("ä"), QStringLiteral("ae")).replace(QStringLiteral("ö"), QStringLiteral("oe"));
        AText.replace(QStringLiteral("ü"), QStringLiteral("ue")).replace(QStringLiteral("ß"), QStringLiteral("ss"));
        AText.replace(QStringLiteral("Ä"), QStringLiteral("Ae")).replace(QStringLiteral("Ö"), QStringLiteral("Oe"));
        AText.replace(QStringLiteral("Ü"), QStringLiteral("Ue")).remove(QLatin1Char(' '));
        return AText;
    }
    int32_t Color() { return int32_t(0x404040 + FRandom.Below(0xBFBFBF)); }

    // -- owner and settings ---------------------------------------------------

    void GenerateOwnerAndSettings();

    // -- code tables ------------------------------------------------------------

    struct TCode
    {
        const char* Kuerzel;
        const char* Bezeichnung;
    };

    template <class T, size_t N>
    std::vector<TZETSchluessel*> FillTable(TZETSchluesselverzeichnis* AList, const TCode (&ACodes)[N])
    {
        std::vector<TZETSchluessel*> result;
        int n = 0;
        for (const TCode& c : ACodes) {
            T* entry = Add<T>(AList);
            entry->SetKuerzel(QString::fromUtf8(c.Kuerzel));
            entry->SetBezeichnung(QString::fromUtf8(c.Bezeichnung));
            entry->SetSchluessel(QString::number(++n * 10));
            entry->SetGueltigVon(FShape.YearStart - 12);
            if constexpr (std::is_base_of_v<TZETFarbSchluessel, T>)
                entry->SetFarbe(Color());
            result.push_back(entry);
            ++FCounts.Schluessel;
        }
        return result;
    }

    void GenerateCodeTables();

    // -- time frame and periods ------------------------------------------------

    void GenerateTimeframe();

    void GeneratePeriods();

    void GenerateBuildings();

    // -- rooms, subjects, teachers -------------------------------------------------

    TZETRaum* NewRoom(const QString& ACode, const QString& AName, const QString& AKind);

    void GenerateRooms();

    void GenerateSubjects();

    void GenerateTeachers();

    void GenerateResources();

    // -- classes and students ------------------------------------------------------

    QString ClassName(int AGrade, int AnIndex) const;

    void GenerateClasses();

    void GenerateStudents();

    // -- lessons and appointments ---------------------------------------------------

    // Appointment lengths of a weekly number of hours: double periods first.
    std::vector<int> Lengths(int AHours);

    TZETLehrer* TeacherFor(TZETFach* ASubject, const std::vector<TZETLehrer*>& AnExcluded);

    TZETRaum* RoomFor(const TSubjectDef& ADef, const TClassInfo& AClass);

    // Places a group of parallel lessons (one per group, same hours) into the
    // week of their classes, avoiding the teachers' other appointments.
    void PlaceGroup(const std::vector<TClassInfo*>& AClasses, const TSubjectDef& ADef, int AGroups,
                    TZETUnterrichtsart* AKind, const QString& ANamePrefix);

    TZETUnterrichtsart* Art(int AnIndex) const;

    void GenerateLessons();

    void GenerateCourseChoices();

    void GenerateSupervisions();

    // -- the school year ------------------------------------------------------------

    struct THoliday
    {
        const char* Name;
        double From;
        double To;
    };

    std::vector<THoliday> Holidays() const;

    void GenerateSchoolDays();

    double SchoolDay() { return FRandom.Pick(FSchoolDays); }

    void GenerateCalendar();

    void GenerateAbsences();

    // An appointment of the week on the weekday of ADay, for the changes.
    TZETTermin* AppointmentOn(double ADay, TZETLehrer* ATeacher);

    void GenerateChanges();
    // Whether a message goes to all classes, given the drawn choice.
    bool SchoolWide(bool ADrawn);

    TZETPlan* FPlan;
    TPlanGeneratorOptions FOptions;
    TShape FShape;
    TPlanRandom FRandom;
    TPlanGuids FGuids;
    TStoredContainers FStored;
    TPlanGeneratorCounts FCounts;
    double FSchoolWideCredit = 0;

    std::vector<TZETSchluessel*> FAusfallgruende, FFachschwerpunkte, FFachstatus, FKalenderkategorien,
        FKlassenfehlgruende, FLehrerfehlgruende, FLehrerfehlgrundDetails, FRaumfehlgruende, FRaumtypen,
        FRessourcenkategorien, FRessourcenmerkmale, FSperrungskategorien, FUnterrichtsarten, FUnterrichtsformen,
        FVeranstaltungskategorien, FVeranstaltungsmerkmale, FVertretungsentfaelle, FVertretungslehrerarten,
        FVertretungsqualitaeten;
    TZETZeitrahmen* FZeitrahmen = nullptr;
    std::vector<TZETPeriode*> FPerioden;
    std::vector<TZETGebaeude*> FGebaeude;
    std::vector<TZETAufsichtsbereich*> FAufsichtsbereiche;
    std::map<QString, std::vector<TZETRaum*>> FRoomsByKind;
    std::map<QString, TZETFach*> FSubjects;
    std::map<TZETFach*, std::vector<TZETLehrer*>> FTeachersBySubject;
    std::vector<TZETLehrer*> FTeachers;
    std::vector<TZETRessource*> FResources;
    std::vector<TClassInfo> FClasses;
    std::map<TZETLehrer*, TWeekGrid> FTeacherGrid;
    std::map<std::pair<TZETLehrer*, int>, std::vector<TZETTermin*>> FAppointmentsByTeacherDay;
    std::map<int, std::vector<TZETTermin*>> FAppointmentsByDay;
    std::vector<std::pair<TZETLehrerfehlzeit*, TZETLehrer*>> FTeacherAbsences;
    std::vector<double> FSchoolDays;
    int FSchiene = 0;
};

} // namespace platform::plangen
