#include "tools/PlanGenerator.h"

#include "tools/PlanGeneratorNames.h"
#include "tools/PlanGeneratorRandom.h"

#include "foundation/MarletDateTime.h"
#include "foundation/MarletExceptions.h"
#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "plan/uSchluessel.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace platform {

namespace {

// ---------------------------------------------------------------------------
// Calendar arithmetic on the plan's day numbers

double DayNumber(int AYear, int AMonth, int ADay)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(AYear, AMonth, ADay)));
}

double TimeOfDay(int AHour, int AMinute)
{
    return (AHour * 60 + AMinute) / 1440.0;
}

// 1 Monday .. 7 Sunday.
int WeekdayOf(double ADay)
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
const TPeriod Periods[] = {{7 * 60 + 55, 8 * 60 + 40},   {8 * 60 + 45, 9 * 60 + 30},
                           {9 * 60 + 50, 10 * 60 + 35},  {10 * 60 + 40, 11 * 60 + 25},
                           {11 * 60 + 45, 12 * 60 + 30}, {12 * 60 + 35, 13 * 60 + 20},
                           {13 * 60 + 50, 14 * 60 + 35}, {14 * 60 + 40, 15 * 60 + 25},
                           {15 * 60 + 30, 16 * 60 + 15}, {16 * 60 + 20, 17 * 60 + 5}};
constexpr int MaxPeriods = int(std::size(Periods));

double PeriodStart(int AnIndex)
{
    return Periods[AnIndex].StartMinute / 1440.0;
}
double PeriodEnd(int AnIndex)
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
const TSubjectDef SekISubjects[] = {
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
const TSubjectDef SekIISubjects[] = {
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
const TSubjectDef BerufsschuleSubjects[] = {
    {"DE", "Deutsch/Kommunikation", 2, 1, 3, 1, nullptr}, {"PO", "Politik/Gesellschaftslehre", 2, 1, 3, 1, nullptr},
    {"RE", "Religionslehre", 1, 1, 3, 1, nullptr},        {"SP", "Sport/Gesundheitsförderung", 1, 1, 3, 1, "SP"},
    {"EN", "Englisch", 2, 1, 3, 1, nullptr},              {"WL", "Wirtschaftslehre", 2, 1, 3, 1, nullptr},
    {"LF1", "Lernfeld 1", 4, 1, 1, 1, "WE"},               {"LF2", "Lernfeld 2", 4, 1, 1, 2, "WE"},
    {"LF3", "Lernfeld 3", 4, 1, 2, 1, "IF"},               {"LF4", "Lernfeld 4", 4, 2, 2, 2, "WE"},
    {"LF5", "Lernfeld 5", 4, 2, 3, 1, "IF"},               {"LF6", "Lernfeld 6", 4, 3, 3, 2, "WE"},
    {"LF7", "Lernfeld 7", 3, 3, 3, 1, nullptr}};

// An upper school of the bilingual region: both languages are first and
// second language, classes 1 to 5 of the upper school.
const TSubjectDef BozenSubjects[] = {
    {"D", "Deutsch", 4, 1, 5, 1, nullptr},          {"IT", "Italienisch Zweite Sprache", 4, 1, 5, 1, nullptr},
    {"E", "Englisch", 3, 1, 5, 1, nullptr},         {"L", "Latein", 4, 1, 5, 1, nullptr},
    {"M", "Mathematik", 4, 1, 5, 1, nullptr},       {"PH", "Physik", 2, 2, 5, 1, "PH"},
    {"NK", "Naturkunde", 2, 1, 5, 1, "BI"},         {"GE", "Geschichte", 2, 1, 5, 1, nullptr},
    {"GG", "Geografie", 1, 1, 2, 1, nullptr},       {"PHI", "Philosophie", 2, 3, 5, 1, nullptr},
    {"RE", "Religion", 1, 1, 5, 2, nullptr},        {"BS", "Bewegung und Sport", 2, 1, 5, 2, "SP"},
    {"KG", "Kunstgeschichte", 2, 3, 5, 1, "KU"},    {"RW", "Recht und Wirtschaft", 2, 1, 2, 1, nullptr}};

// Offers that fill the week of a large school: support lessons and clubs.
const TSubjectDef ExtraSubjects[] = {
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
const TTrade Trades[] = {{"KFZ", "Kraftfahrzeugmechatroniker/-in"}, {"FIS", "Fachinformatiker/-in"},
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
    int Resources = 8;
    bool Courses = false;      // course choices of the students
    bool Blocks = false;       // block teaching in alternating weeks
    bool Bilingual = false;
    const TSubjectDef* Subjects = SekISubjects;
    size_t SubjectCount = std::size(SekISubjects);
    double YearStart = 0;      // first school day
    double YearEnd = 0;        // last school day
};

int Scaled(int ACount, double AFactor, int AMinimum = 1)
{
    return std::max(AMinimum, int(std::lround(ACount * AFactor)));
}

TShape ShapeOf(const TPlanGeneratorOptions& AnOptions)
{
    TShape s;
    s.Land = QStringLiteral("Deutschland");
    s.YearStart = DayNumber(2026, 8, 12);
    s.YearEnd = DayNumber(2027, 6, 30);
    int perGrade = 2;
    std::vector<int> grades;
    switch (AnOptions.Kind) {
    case TPlanKind::Gesamtschule:
        s.SchoolName = QStringLiteral("Gesamtschule Am Lindenhof");
        s.Schultyp = QStringLiteral("Gesamtschule");
        s.Stadt = QStringLiteral("Neustadt am Wald");
        s.PLZ = QStringLiteral("12345");
        s.Region = QStringLiteral("Nordrhein-Westfalen");
        s.Domain = QStringLiteral("gesamtschule-lindenhof.example");
        grades = {5, 6, 7, 8, 9, 10};
        perGrade = 2;
        s.StudentsPerClass = 26;
        s.Teachers = 32;
        s.Rooms = 22;
        s.Changes = 500;
        s.Absences = 80;
        s.CalendarEntries = 60;
        s.PeriodsPerDay = 8;
        break;
    case TPlanKind::Oberstufe:
        s.SchoolName = QStringLiteral("Oberstufenzentrum Am Stadtpark");
        s.Schultyp = QStringLiteral("Oberstufe");
        s.Stadt = QStringLiteral("Bergheim an der Aue");
        s.PLZ = QStringLiteral("23456");
        s.Region = QStringLiteral("Niedersachsen");
        s.Domain = QStringLiteral("osz-stadtpark.example");
        grades = {11, 12, 13};
        perGrade = 3;
        s.StudentsPerClass = 24;
        s.Teachers = 38;
        s.Rooms = 26;
        s.Changes = 600;
        s.Absences = 90;
        s.CalendarEntries = 70;
        s.PeriodsPerDay = 10;
        s.Courses = true;
        s.Subjects = SekIISubjects;
        s.SubjectCount = std::size(SekIISubjects);
        break;
    case TPlanKind::Gymnasium:
        s.SchoolName = QStringLiteral("Gymnasium An der Eiche");
        s.Schultyp = QStringLiteral("Gymnasium");
        s.Stadt = QStringLiteral("Altstadt an der Lahn");
        s.PLZ = QStringLiteral("34567");
        s.Region = QStringLiteral("Hessen");
        s.Domain = QStringLiteral("gymnasium-eiche.example");
        grades = {5, 6, 7, 8, 9, 10, 11, 12, 13};
        perGrade = 3;
        s.StudentsPerClass = 27;
        s.Teachers = 64;
        s.Rooms = 46;
        s.Changes = 900;
        s.Absences = 130;
        s.CalendarEntries = 100;
        s.PeriodsPerDay = 9;
        s.Courses = true;
        break;
    case TPlanKind::Berufsschule:
        s.SchoolName = QStringLiteral("Berufsbildende Schulen Am Hafen");
        s.Schultyp = QStringLiteral("Berufsbildende Schule");
        s.Stadt = QStringLiteral("Hafenstadt");
        s.PLZ = QStringLiteral("45678");
        s.Region = QStringLiteral("Rheinland-Pfalz");
        s.Domain = QStringLiteral("bbs-hafen.example");
        grades = {1, 2, 3};
        perGrade = 6; // one class per trade and training year
        s.StudentsPerClass = 22;
        s.Teachers = 42;
        s.Rooms = 32;
        s.Changes = 500;
        s.Absences = 80;
        s.CalendarEntries = 60;
        s.PeriodsPerDay = 10;
        s.Blocks = true;
        s.Subjects = BerufsschuleSubjects;
        s.SubjectCount = std::size(BerufsschuleSubjects);
        break;
    case TPlanKind::GymnasiumBozen:
        s.SchoolName = QStringLiteral("Gymnasium Walther von der Vogelweide");
        s.Schultyp = QStringLiteral("Humanistisches Gymnasium");
        s.Stadt = QStringLiteral("Bozen");
        s.PLZ = QStringLiteral("39100");
        s.Region = QStringLiteral("Südtirol");
        s.Land = QStringLiteral("Italien");
        s.Domain = QStringLiteral("gymnasium-bozen.example");
        grades = {1, 2, 3, 4, 5};
        perGrade = 3;
        s.StudentsPerClass = 22;
        s.Teachers = 46;
        s.Rooms = 30;
        s.Changes = 600;
        s.Absences = 90;
        s.CalendarEntries = 80;
        s.PeriodsPerDay = 7;
        s.Bilingual = true;
        s.Subjects = BozenSubjects;
        s.SubjectCount = std::size(BozenSubjects);
        s.YearStart = DayNumber(2026, 9, 9);
        s.YearEnd = DayNumber(2027, 6, 16);
        break;
    case TPlanKind::Large:
        s.SchoolName = QStringLiteral("Schulzentrum Am Mühlbach");
        s.Schultyp = QStringLiteral("Schulzentrum");
        s.Stadt = QStringLiteral("Großstadt am Strom");
        s.PLZ = QStringLiteral("56789");
        s.Region = QStringLiteral("Bayern");
        s.Domain = QStringLiteral("schulzentrum-muehlbach.example");
        grades = {5, 6, 7, 8, 9, 10, 11, 12, 13};
        perGrade = 11; // 99 classes, plus one preparatory class
        s.StudentsPerClass = 20;
        s.Teachers = 150;
        s.Rooms = 80;
        s.LessonsPerClass = 30;
        s.Changes = 20000;
        s.Absences = 1500;
        s.CalendarEntries = 1000;
        s.Resources = 40;
        s.PeriodsPerDay = 10;
        break;
    }
    const double f = AnOptions.Factor;
    s.ClassesPerGrade = Scaled(perGrade, f);
    for (int g : grades)
        for (int i = 0; i < s.ClassesPerGrade; ++i)
            s.Grades.push_back(g);
    if (AnOptions.Kind == TPlanKind::Large)
        s.Grades.insert(s.Grades.begin(), Scaled(1, f, 0), 5); // preparatory classes
    s.Teachers = Scaled(s.Teachers, f, 4);
    s.Rooms = Scaled(s.Rooms, f, 4);
    s.Changes = Scaled(s.Changes, f, 0);
    s.Absences = Scaled(s.Absences, f, 0);
    s.CalendarEntries = Scaled(s.CalendarEntries, f, 0);
    s.Resources = Scaled(s.Resources, f);
    return s;
}

// ---------------------------------------------------------------------------
// Which containers the plan file stores
//
// A reference is stored as the ID of its target and must find that target in
// the file, or the file does not load. The generator therefore sets
// references into code tables, appointments and supervisions only when the
// plan file stores those objects; it probes that with a one-object plan.

struct TStoredContainers
{
    bool CodeTables = false;
    bool Appointments = false;
    bool Supervisions = false;
};

bool Travels(const std::function<TMarletDataAbstractObject*(TZETPlan*)>& ABuild)
{
    TMarletDataPtr<TZETPlan> probe(NewDataObject<TZETPlan>());
    const TMarletGuid id = ABuild(probe.get())->ID();
    TMarletMemoryStream stream;
    probe->SaveToXMLStream(stream);
    stream.SetPosition(0);
    TMarletDataPtr<TZETPlan> loaded(NewDataObject<TZETPlan>());
    try {
        loaded->LoadFromXMLStream(stream);
    } catch (const EMarletException&) {
        return false;
    }
    return loaded->ObjectRegistry()->GetObject(id) != nullptr;
}

TStoredContainers ProbeStoredContainers()
{
    TStoredContainers stored;
    stored.CodeTables = Travels([](TZETPlan* APlan) -> TMarletDataAbstractObject* {
        TZETSchluesselverzeichnis* list = APlan->Verzeichnisse()->Lehrerfehlgruende();
        auto* entry = NewDataObject<TZETLehrerfehlgrund>(list);
        list->Add(entry);
        return entry;
    });
    stored.Appointments = Travels([](TZETPlan* APlan) -> TMarletDataAbstractObject* {
        auto* lesson = NewDataObject<TZETVeranstaltung>(APlan->Veranstaltungen());
        APlan->Veranstaltungen()->Add(lesson);
        auto* appointment = NewDataObject<TZETTermin>(lesson->Termine());
        lesson->Termine()->Add(appointment);
        return appointment;
    });
    stored.Supervisions = Travels([](TZETPlan* APlan) -> TMarletDataAbstractObject* {
        auto* area = NewDataObject<TZETAufsichtsbereich>(APlan->Aufsichtsbereiche());
        APlan->Aufsichtsbereiche()->Add(area);
        auto* supervision = NewDataObject<TZETAufsicht>(area->Aufsichten());
        area->Aufsichten()->Add(supervision);
        return supervision;
    });
    return stored;
}

// ---------------------------------------------------------------------------
// The generator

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

    TPlanGeneratorCounts Run()
    {
        GenerateOwnerAndSettings();
        GenerateCodeTables();
        GenerateTimeframe();
        GeneratePeriods();
        GenerateBuildings();
        GenerateRooms();
        GenerateSubjects();
        GenerateTeachers();
        GenerateResources();
        GenerateClasses();
        GenerateStudents();
        GenerateLessons();
        GenerateCourseChoices();
        GenerateSupervisions();
        GenerateSchoolDays();
        GenerateCalendar();
        GenerateAbsences();
        GenerateChanges();
        return FCounts;
    }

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

    void GenerateOwnerAndSettings()
    {
        TZETBesitzer* owner = FPlan->Besitzer();
        owner->SetName(FShape.SchoolName);
        owner->SetDisplayName(FShape.SchoolName);
        owner->SetSchultyp(FShape.Schultyp);
        owner->SetStrasse(QString::fromUtf8(FRandom.Pick(plannames::Strassen)) + QLatin1Char(' ') +
                          QString::number(FRandom.Range(1, 60)));
        owner->SetPLZ(FShape.PLZ);
        owner->SetStadt(FShape.Stadt);
        owner->SetRegion(FShape.Region);
        owner->SetLand(FShape.Land);
        owner->SetEmail(QStringLiteral("sekretariat@") + FShape.Domain);
        owner->SetHomepage(QStringLiteral("https://www.") + FShape.Domain);
        owner->SetVerantwortlich(QStringLiteral("Stundenplanbüro"));
        owner->SetRemarks(QStringLiteral("Beispielplan, mit zufälligen Daten erzeugt."));

        TZETEinstellungen* settings = FPlan->Einstellungen();
        settings->SetStundenplanZeitraumVon(FShape.YearStart);
        settings->SetStundenplanZeitraumBis(FShape.YearEnd);
        settings->SetWochenstart(TZETDay::zetMonday);
        settings->SetWochenende(TZETDay::zetFriday);
        FPlan->Kalender()->SetWochenendeErsterTag(TZETDay::zetSaturday);
        FPlan->Kalender()->SetWochenendeLetzterTag(TZETDay::zetSunday);
    }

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

    void GenerateCodeTables()
    {
        TZETVerzeichnisse* v = FPlan->Verzeichnisse();
        FAusfallgruende = FillTable<TZETFehlgrund>(
            v->Ausfallgruende(), {{"KR", "Krankheit"}, {"FB", "Fortbildung"}, {"KF", "Klassenfahrt"},
                                  {"DI", "Dienstlicher Termin"}, {"SO", "Sonstiges"}});
        FillTable<TZETBildungsgang>(v->Bildungsgaenge(),
                                    {{"SEKI", "Sekundarstufe I"}, {"SEKII", "Sekundarstufe II"},
                                     {"BS", "Berufsschule"}, {"BFS", "Berufsfachschule"}});
        FillTable<TZETDienststelle>(v->Dienststellen(), {{"HS", "Hauptstelle"}, {"AS", "Außenstelle"}});
        FFachschwerpunkte = FillTable<TZETFachschwerpunkt>(
            v->Fachschwerpunkte(), {{"SPR", "Sprachlich"}, {"MNT", "Mathematisch-naturwissenschaftlich"},
                                    {"GES", "Gesellschaftswissenschaftlich"}, {"MUS", "Musisch-künstlerisch"}});
        FFachstatus = FillTable<TZETFachstatus>(v->Fachstatus(),
                                                {{"PF", "Pflichtfach"}, {"WPF", "Wahlpflichtfach"},
                                                 {"WF", "Wahlfach"}, {"LK", "Leistungskurs"}, {"GK", "Grundkurs"}});
        FKalenderkategorien = FillTable<TZETKalendereintragKategorie>(
            v->Kalendereintragkategorien(),
            {{"KONF", "Konferenz"}, {"ELT", "Elternabend"}, {"KA", "Klassenarbeit"}, {"AUS", "Ausflug"},
             {"FER", "Ferien"}, {"PRF", "Prüfung"}, {"VER", "Veranstaltung"}, {"FBT", "Fortbildungstag"}});
        FKlassenfehlgruende = FillTable<TZETKlassenfehlgrund>(
            v->Klassenfehlgruende(), {{"KF", "Klassenfahrt"}, {"EX", "Exkursion"}, {"PR", "Praktikum"},
                                      {"PT", "Projekttag"}, {"PF", "Prüfung"}});
        FillTable<TZETKlassenmerkmal>(v->Klassenmerkmale(),
                                      {{"GT", "Ganztagsklasse"}, {"BIL", "Bilingualer Zweig"},
                                       {"INK", "Inklusionsklasse"}, {"MUS", "Musikklasse"}});
        FillTable<TZETLehrbereich>(v->Lehrbereiche(),
                                   {{"SPR", "Sprachen"}, {"MINT", "Mathematik, Naturwissenschaften, Technik"},
                                    {"GSW", "Gesellschaftswissenschaften"}, {"SPO", "Sport"}});
        FLehrerfehlgruende = FillTable<TZETLehrerfehlgrund>(
            v->Lehrerfehlgruende(), {{"K", "Krank"}, {"FB", "Fortbildung"}, {"KF", "Klassenfahrt"},
                                     {"DT", "Dienstlicher Termin"}, {"SU", "Sonderurlaub"}, {"EZ", "Elternzeit"}});
        FLehrerfehlgrundDetails = FillTable<TZETLehrerfehlgrunddetail>(
            v->LehrerfehlgrundDetails(),
            {{"KKR", "Kind krank"}, {"ATT", "Ärztliches Attest"}, {"PRF", "Prüfungsausschuss"}});
        FillTable<TZETLehrerSollAenderungsgrund>(v->LehrerSollAenderungsgruende(),
                                                 {{"ALT", "Altersermäßigung"}, {"SB", "Schwerbehinderung"},
                                                  {"FUN", "Funktionsstelle"}, {"PR", "Personalrat"}});
        FillTable<TZETLehrerSollAenderungsArt>(v->LehrerSollArten(),
                                               {{"ERM", "Ermäßigung"}, {"MEH", "Mehrarbeit"}, {"ANR", "Anrechnung"}});
        FillTable<TZETLehrerSollAenderungsSchluessel>(v->LehrerSollSchluessel(),
                                                      {{"ZK", "Zeitkonto"}, {"AK", "Arbeitszeitkonto"}});
        FillTable<TZETLehrertyp>(v->Lehrertypen(),
                                 {{"BL", "Beamtete Lehrkraft"}, {"AL", "Angestellte Lehrkraft"},
                                  {"RL", "Referendar/-in"}, {"VL", "Vertretungslehrkraft"}});
        FillTable<TZETProfil>(v->Profile(),
                              {{"NW", "Naturwissenschaftliches Profil"}, {"SPR", "Sprachliches Profil"},
                               {"MK", "Musisch-künstlerisches Profil"}});
        FRaumfehlgruende = FillTable<TZETRaumfehlgrund>(
            v->Raumfehlgruende(), {{"REN", "Renovierung"}, {"PRF", "Prüfungsraum"}, {"DEF", "Technischer Defekt"},
                                   {"VER", "Veranstaltung"}});
        FRaumtypen = FillTable<TZETRaumtyp>(
            v->Raumtypen(), {{"KR", "Klassenraum"}, {"PH", "Physikraum"}, {"CH", "Chemieraum"},
                             {"BI", "Biologieraum"}, {"IF", "Informatikraum"}, {"KU", "Kunstraum"},
                             {"MU", "Musikraum"}, {"SP", "Sporthalle"}, {"WE", "Werkstatt"}});
        FRessourcenkategorien = FillTable<TZETRessourcenkategorie>(
            v->Ressourcenkategorien(), {{"MED", "Medien"}, {"IT", "IT-Geräte"}, {"FZ", "Fahrzeuge"}});
        FRessourcenmerkmale = FillTable<TZETRessourcenmerkmal>(
            v->Ressourcenmerkmale(), {{"MOB", "Mobil"}, {"FEST", "Fest installiert"}});
        FillTable<TZETRolle>(v->Rollen(), {{"LEI", "Leitung"}, {"TN", "Teilnahme"}, {"GAST", "Gast"}});
        FillTable<TZETSchulform>(v->Schulformen(),
                                 {{"GES", "Gesamtschule"}, {"GYM", "Gymnasium"}, {"BBS", "Berufsbildende Schule"}});
        FillTable<TZETSchulstelle>(v->Schulstellen(), {{"HG", "Hauptgebäude"}, {"NB", "Neubau"}});
        FillTable<TZETSchultyp>(v->Schultypen(),
                                {{"HZ", "Halbtagsschule"}, {"GTO", "Offene Ganztagsschule"},
                                 {"GTG", "Gebundene Ganztagsschule"}});
        FillTable<TZETSchulzweig>(v->Schulzweige(),
                                  {{"HZW", "Hauptschulzweig"}, {"RZW", "Realschulzweig"}, {"GZW", "Gymnasialzweig"}});
        FSperrungskategorien = FillTable<TZETSperrungskategorie>(
            v->Sperrungskategorien(), {{"KONF", "Konferenzzeit"}, {"TZ", "Teilzeit"}, {"ANR", "Anrechnung"}});
        FUnterrichtsarten = FillTable<TZETUnterrichtsart>(
            v->Unterrichtsarten(), {{"KL", "Klassenunterricht"}, {"GK", "Grundkurs"}, {"LK", "Leistungskurs"},
                                    {"AG", "Arbeitsgemeinschaft"}, {"FÖ", "Förderunterricht"}});
        FUnterrichtsformen = FillTable<TZETUnterrichtsform>(
            v->Unterrichtsformen(), {{"PR", "Präsenzunterricht"}, {"DU", "Distanzunterricht"},
                                     {"TT", "Teamteaching"}});
        FVeranstaltungskategorien = FillTable<TZETVeranstaltungskategorie>(
            v->Veranstaltungskategorien(), {{"U", "Unterricht"}, {"AG", "Arbeitsgemeinschaft"},
                                            {"FÖ", "Förderung"}});
        FVeranstaltungsmerkmale = FillTable<TZETVeranstaltungsmerkmal>(
            v->Veranstaltungsmerkmale(), {{"DOP", "Doppelstunde bevorzugt"}, {"RAND", "Randstunde"}});
        FVertretungsentfaelle = FillTable<TZETVertretungsentfall>(
            v->Vertretungsentfaelle(), {{"EVA", "Eigenverantwortliches Arbeiten"}, {"FREI", "Klasse frei"},
                                        {"VERL", "Verlegt"}});
        FVertretungslehrerarten = FillTable<TZETVertretungslehrerart>(
            v->Vertretungslehrerarten(), {{"FL", "Fachlehrkraft"}, {"KL", "Klassenlehrkraft"},
                                          {"BER", "Bereitschaft"}});
        FVertretungsqualitaeten = FillTable<TZETVertretungsqualitaet>(
            v->Vertretungsqualitaeten(), {{"FACH", "Fachvertretung"}, {"BET", "Betreuung"},
                                          {"AUFS", "Aufsicht"}});
        FillTable<TZETZeitpraeferenzkategorie>(v->Zeitpraeferenzkategorien(),
                                               {{"WUN", "Wunsch"}, {"NEIN", "Nicht möglich"},
                                                {"UNG", "Ungünstig"}});
    }

    // -- time frame and periods ------------------------------------------------

    void GenerateTimeframe()
    {
        auto* frame = Add<TZETZeitrahmen>(FPlan->Zeitrahmen());
        frame->SetKuerzel(QStringLiteral("Standard"));
        frame->SetBemerkung(QStringLiteral("Stundenraster der Schulwoche"));
        frame->SetMinutenProStd(45);
        frame->SetEinheitenProStd(1);
        frame->SetStdProTag(FShape.PeriodsPerDay);
        frame->SetVormittagBisStd(std::min(6, FShape.PeriodsPerDay));
        frame->SetDefaultStdSichtbar(FShape.PeriodsPerDay);
        for (int p = 0; p < FShape.PeriodsPerDay; ++p) {
            auto* row = Add<TZETZeitrahmenzeile>(frame->Zeilen());
            row->SetBezeichnung(QStringLiteral("%1. Stunde").arg(p + 1));
            row->SetStart(PeriodStart(p));
            row->SetEnde(PeriodEnd(p));
            row->SetDoppelStd(p % 2 == 0);
        }
        FZeitrahmen = frame;
    }

    void GeneratePeriods()
    {
        const double mid = FShape.YearStart + 170;
        auto* first = Add<TZETPeriode>(FPlan->Perioden());
        first->SetKuerzel(QStringLiteral("HJ1"));
        first->SetBezeichnung(QStringLiteral("1. Halbjahr"));
        first->SetStart(FShape.YearStart);
        first->SetEnde(mid);
        first->SetFaktor(0.5f);
        auto* second = Add<TZETPeriode>(FPlan->Perioden());
        second->SetKuerzel(QStringLiteral("HJ2"));
        second->SetBezeichnung(QStringLiteral("2. Halbjahr"));
        second->SetStart(mid + 1);
        second->SetEnde(FShape.YearEnd);
        second->SetFaktor(0.5f);
        FPerioden = {first, second};
    }

    void GenerateBuildings()
    {
        const char* const names[][2] = {{"A", "Altbau"}, {"B", "Neubau"}, {"S", "Sporthalle"}, {"W", "Werkstattgebäude"}};
        for (const auto& n : names) {
            auto* building = Add<TZETGebaeude>(FPlan->Gebaeude());
            building->SetKuerzel(QString::fromUtf8(n[0]));
            building->SetBezeichnung(QString::fromUtf8(n[1]));
            FGebaeude.push_back(building);
        }
        const char* const areas[][2] = {{"HOF", "Schulhof"}, {"AUL", "Aula"}, {"MEN", "Mensa"}, {"BUS", "Bushaltestelle"}};
        for (const auto& n : areas) {
            auto* area = Add<TZETAufsichtsbereich>(FPlan->Aufsichtsbereiche());
            area->SetKuerzel(QString::fromUtf8(n[0]));
            area->SetBezeichnung(QString::fromUtf8(n[1]));
            FAufsichtsbereiche.push_back(area);
        }
    }

    // -- rooms, subjects, teachers -------------------------------------------------

    TZETRaum* NewRoom(const QString& ACode, const QString& AName, const QString& AKind)
    {
        auto* room = Add<TZETRaum>(FPlan->Raeume());
        room->SetKuerzel(ACode);
        room->SetBezeichnung(AName);
        room->SetBemerkung(FShape.Bilingual ? QStringLiteral("Aula/Raum %1").arg(ACode) : QString());
        FRoomsByKind[AKind].push_back(room);
        ++FCounts.Raeume;
        return room;
    }

    void GenerateRooms()
    {
        // Special rooms first, two of a kind in larger schools, then class rooms.
        struct TSpecial
        {
            const char* Kind;
            const char* Name;
        };
        const TSpecial specials[] = {{"PH", "Physik"}, {"CH", "Chemie"}, {"BI", "Biologie"}, {"IF", "Informatik"},
                                     {"KU", "Kunst"}, {"MU", "Musik"}, {"SP", "Sporthalle"}, {"WE", "Werkstatt"}};
        const int copies = std::max(1, FShape.Rooms / 20);
        int special = 0;
        for (int c = 0; c < copies; ++c)
            for (const TSpecial& s : specials) {
                const QString kind = QString::fromUtf8(s.Kind);
                const QString code = kind == QLatin1String("SP") ? QStringLiteral("TH%1").arg(c + 1)
                                                                 : QStringLiteral("%1%2").arg(kind).arg(c + 1);
                NewRoom(code, QString::fromUtf8(s.Name) + QStringLiteral("raum %1").arg(c + 1), kind);
                ++special;
            }
        for (int i = 0; FCounts.Raeume < FShape.Rooms || i < 2; ++i) {
            const QString building = i % 3 == 2 ? QStringLiteral("B") : QStringLiteral("A");
            const int floor = (i / 10) % 3;
            const QString code = QStringLiteral("%1%2%3").arg(building).arg(floor).arg(i % 10 + 1, 2, 10, QLatin1Char('0'));
            NewRoom(code, QStringLiteral("Klassenraum %1").arg(code), QString());
        }
    }

    void GenerateSubjects()
    {
        std::set<QString> used;
        auto addSubject = [&](const TSubjectDef& d) {
            const QString code = QString::fromUtf8(d.Kuerzel);
            if (used.count(code))
                return;
            used.insert(code);
            auto* subject = Add<TZETFach>(FPlan->Faecher());
            subject->SetKuerzel(code);
            subject->SetBezeichnung(QString::fromUtf8(d.Name));
            subject->SetFarbe(Color());
            if (d.Room)
                for (TZETRaum* room : FRoomsByKind[QString::fromUtf8(d.Room)])
                    subject->Raeume()->Add(room);
            FSubjects[code] = subject;
            ++FCounts.Faecher;
        };
        for (size_t i = 0; i < FShape.SubjectCount; ++i)
            addSubject(FShape.Subjects[i]);
        if (FShape.Courses && FShape.Subjects == SekISubjects)
            for (const TSubjectDef& d : SekIISubjects)
                addSubject(d);
        if (FShape.LessonsPerClass > 0)
            for (const TSubjectDef& d : ExtraSubjects)
                addSubject(d);
    }

    void GenerateTeachers()
    {
        std::set<QString> used;
        std::vector<QString> subjectCodes;
        for (const auto& [code, subject] : FSubjects)
            subjectCodes.push_back(code);
        for (int i = 0; i < FShape.Teachers; ++i) {
            const bool female = FRandom.Chance(3, 5);
            const QString last = Nachname();
            auto* teacher = Add<TZETLehrer>(FPlan->Lehrer());
            teacher->SetNachname(last);
            teacher->SetVorname(Vorname(female));
            teacher->SetTitel(QString::fromUtf8(FRandom.Pick(plannames::Titel)));
            teacher->SetGeschlecht(female ? 2 : 1);
            teacher->SetKuerzel(UniqueCode(used, Ascii(last).left(3).toUpper()));
            teacher->SetBezeichnung(teacher->Vorname() + QLatin1Char(' ') + last);
            teacher->SetPersonalnummer(QStringLiteral("%1").arg(100000 + int(FRandom.Below(900000))));
            // Two or three teaching subjects.
            const int count = FRandom.Range(2, 3);
            for (int k = 0; k < count; ++k) {
                TZETFach* subject = FSubjects[FRandom.Pick(subjectCodes)];
                auto* entry = Add<TZETLehrerfach>(teacher->Faecher());
                entry->SetFach(subject);
                FTeachersBySubject[subject].push_back(teacher);
            }
            FTeachers.push_back(teacher);
            ++FCounts.Lehrer;
        }
    }

    void GenerateResources()
    {
        const char* const names[][2] = {{"BEA", "Beamer"}, {"LAP", "Laptopwagen"}, {"DOK", "Dokumentenkamera"},
                                        {"TAB", "Tablet-Koffer"}, {"BUS", "Schulbus"}, {"MIK", "Mikroskopsatz"}};
        for (int i = 0; i < FShape.Resources; ++i) {
            const auto& n = names[i % std::size(names)];
            auto* resource = Add<TZETRessource>(FPlan->Ressourcen());
            resource->SetKuerzel(QStringLiteral("%1%2").arg(QString::fromUtf8(n[0])).arg(i / int(std::size(names)) + 1));
            resource->SetBezeichnung(QStringLiteral("%1 %2").arg(QString::fromUtf8(n[1])).arg(i / int(std::size(names)) + 1));
            resource->SetBarcode(QStringLiteral("R-%1").arg(10000 + i));
            resource->SetKategorie(Code<TZETRessourcenkategorie>(FRessourcenkategorien));
            resource->SetMerkmal(Code<TZETRessourcenmerkmal>(FRessourcenmerkmale));
            FResources.push_back(resource);
        }
    }

    // -- classes and students ------------------------------------------------------

    QString ClassName(int AGrade, int AnIndex) const
    {
        if (FShape.Blocks) {
            const TTrade& t = Trades[size_t(AnIndex) % std::size(Trades)];
            const int series = AnIndex / int(std::size(Trades));
            return QStringLiteral("%1%2%3").arg(QString::fromUtf8(t.Kuerzel)).arg(AGrade).arg(QChar(u'A' + series % 26));
        }
        if (FShape.Courses && AGrade >= 11 && FShape.Subjects != BozenSubjects) {
            const char* const level = AGrade == 11 ? "EF" : AGrade == 12 ? "Q1" : "Q2";
            return QStringLiteral("%1-%2").arg(QString::fromLatin1(level)).arg(AnIndex + 1);
        }
        const QString letter = AnIndex < 26 ? QString(QChar(u'a' + AnIndex)) : QString::number(AnIndex + 1);
        return QString::number(AGrade) + (FShape.Bilingual ? letter.toUpper() : letter);
    }

    void GenerateClasses()
    {
        std::map<int, int> perGrade;
        std::vector<TZETRaum*>& classRooms = FRoomsByKind[QString()];
        for (size_t i = 0; i < FShape.Grades.size(); ++i) {
            const int grade = FShape.Grades[i];
            const int index = perGrade[grade]++;
            auto* klasse = Add<TZETKlasse>(FPlan->Klassen());
            klasse->SetKuerzel(ClassName(grade, index));
            klasse->SetBezeichnung(FShape.Blocks
                                       ? QStringLiteral("%1, %2. Ausbildungsjahr")
                                             .arg(QString::fromUtf8(Trades[size_t(index) % std::size(Trades)].Name))
                                             .arg(grade)
                                       : QStringLiteral("Klasse %1").arg(klasse->Kuerzel()));
            klasse->SetStufe(int8_t(grade));
            klasse->SetFarbe(Color());
            TClassInfo info;
            info.Klasse = klasse;
            info.Grade = grade;
            info.TradeIndex = index;
            info.Room = classRooms.empty() ? nullptr : classRooms[i % classRooms.size()];
            info.Teacher = FTeachers[i % FTeachers.size()];
            if (FShape.Blocks) {
                // Block teaching: each class is at school in two of every four weeks.
                TZETWeeks weeks;
                const int offset = (index + grade) % 2 * 2;
                for (int w = ZETFirstWeek; w <= ZETLastWeek; ++w)
                    if ((w - 1 + offset) % 4 < 2)
                        weeks.Include(w);
                info.Weeks = weeks;
                auto* block = Add<TZETBlock>(FPlan->Blockungen());
                block->SetName(QStringLiteral("Block %1").arg(klasse->Kuerzel()));
                block->SetKlasse(klasse);
                block->SetStufe(grade);
                block->SetMinStdAnzahl(2);
                block->SetMaxStdAnzahl(8);
                info.Block = block;
            }
            FClasses.push_back(info);
            ++FCounts.Klassen;
        }
    }

    void GenerateStudents()
    {
        std::set<QString> used;
        for (TClassInfo& info : FClasses) {
            const int count = std::max(8, FShape.StudentsPerClass + FRandom.Range(-3, 3));
            for (int i = 0; i < count; ++i) {
                const bool female = FRandom.Chance(1, 2);
                const QString last = Nachname();
                const QString first = Vorname(female);
                auto* student = Add<TZETSchueler>(FPlan->Schueler());
                student->SetNachname(last);
                student->SetVorname(first);
                student->SetKuerzel(UniqueCode(used, Ascii(last) + Ascii(first).left(2)));
                student->SetBezeichnung(first + QLatin1Char(' ') + last);
                student->SetKlasse(info.Klasse);
                if (info.Grade >= 11 || FShape.Blocks)
                    student->SetTutor(info.Teacher);
                info.Students.push_back(student);
                ++FCounts.Schueler;
            }
        }
    }

    // -- lessons and appointments ---------------------------------------------------

    // Appointment lengths of a weekly number of hours: double periods first.
    std::vector<int> Lengths(int AHours)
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

    TZETLehrer* TeacherFor(TZETFach* ASubject, const std::vector<TZETLehrer*>& AnExcluded)
    {
        const std::vector<TZETLehrer*>& qualified = FTeachersBySubject[ASubject];
        for (int attempt = 0; attempt < 6; ++attempt) {
            TZETLehrer* t = qualified.empty() || attempt >= 4 ? FRandom.Pick(FTeachers) : FRandom.Pick(qualified);
            if (std::find(AnExcluded.begin(), AnExcluded.end(), t) == AnExcluded.end())
                return t;
        }
        return FRandom.Pick(FTeachers);
    }

    TZETRaum* RoomFor(const TSubjectDef& ADef, const TClassInfo& AClass)
    {
        if (ADef.Room) {
            const auto& rooms = FRoomsByKind[QString::fromUtf8(ADef.Room)];
            if (!rooms.empty())
                return FRandom.Pick(rooms);
        }
        return AClass.Room;
    }

    // Places a group of parallel lessons (one per group, same hours) into the
    // week of their classes, avoiding the teachers' other appointments.
    void PlaceGroup(const std::vector<TClassInfo*>& AClasses, const TSubjectDef& ADef, int AGroups,
                    TZETUnterrichtsart* AKind, const QString& ANamePrefix)
    {
        TZETFach* subject = FSubjects[QString::fromUtf8(ADef.Kuerzel)];
        std::vector<TZETVeranstaltung*> lessons;
        std::vector<TZETLehrer*> teachers;
        std::vector<TZETRaum*> rooms;
        const int schiene = AGroups > 1 ? ++FSchiene : 0;
        for (int g = 0; g < AGroups; ++g) {
            auto* lesson = Add<TZETVeranstaltung>(FPlan->Veranstaltungen());
            lesson->SetFach(subject);
            for (TClassInfo* c : AClasses)
                lesson->Klassen()->Add(c->Klasse);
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
            lesson->SetDoppelstundenMax(ADef.Hours / 2);
            lesson->SetSchuelerAnzahl(AGroups > 1 ? int(AClasses.front()->Students.size()) / AGroups
                                                  : int(AClasses.size() * AClasses.front()->Students.size()));
            if (FShape.Blocks) {
                lesson->SetWochen(AClasses.front()->Weeks);
                lesson->SetBlock(AClasses.front()->Block);
            }
            if (FRandom.Chance(1, 12) && !FResources.empty())
                lesson->Ressourcen()->Add(FRandom.Pick(FResources));
            lessons.push_back(lesson);
            teachers.push_back(teacher);
            rooms.push_back(room);
            ++FCounts.Veranstaltungen;
            for (TClassInfo* c : AClasses)
                c->Lessons.push_back(lesson);
        }
        const int periods = FShape.PeriodsPerDay;
        for (int length : Lengths(ADef.Hours)) {
            int day = -1, period = -1;
            for (int attempt = 0; attempt < 60 && day < 0; ++attempt) {
                const int d = FRandom.Range(0, 4);
                int p = FRandom.Range(0, periods - length);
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
            for (size_t g = 0; g < lessons.size(); ++g) {
                auto* appointment = Add<TZETTermin>(lessons[g]->Termine());
                if (day >= 0) {
                    appointment->SetWochentag(TZETDay(day + 1));
                    appointment->SetStart(PeriodStart(period));
                    appointment->SetEnde(PeriodEnd(period + length - 1));
                    FTeacherGrid[teachers[g]].Mark(day, period, length);
                    FAppointmentsByTeacherDay[{teachers[g], day + 1}].push_back(appointment);
                    FAppointmentsByDay[day + 1].push_back(appointment);
                }
                appointment->SetSollDauer(float(length * 45));
                if (rooms[g])
                    appointment->Raeume()->Add(rooms[g]);
                if (FShape.Blocks)
                    appointment->SetWochen(AClasses.front()->Weeks);
                ++FCounts.Termine;
            }
            if (day >= 0)
                for (TClassInfo* c : AClasses)
                    c->Grid.Mark(day, period, length);
        }
    }

    TZETUnterrichtsart* Art(int AnIndex) const
    {
        return FStored.CodeTables
                   ? static_cast<TZETUnterrichtsart*>(FUnterrichtsarten[size_t(AnIndex) % FUnterrichtsarten.size()])
                   : nullptr;
    }

    void GenerateLessons()
    {
        // Upper-level courses are shared by all classes of a grade.
        std::map<int, std::vector<TClassInfo*>> courseGrades;
        for (TClassInfo& c : FClasses) {
            const bool upper = FShape.Courses && c.Grade >= 11 && FShape.Subjects != BozenSubjects;
            if (upper) {
                courseGrades[c.Grade].push_back(&c);
                continue;
            }
            for (size_t i = 0; i < FShape.SubjectCount; ++i) {
                const TSubjectDef& d = FShape.Subjects[i];
                if (c.Grade < d.FromGrade || c.Grade > d.ToGrade)
                    continue;
                if (FShape.Blocks && (size_t(c.TradeIndex) % std::size(Trades)) % 2 && d.Kuerzel[0] == 'L' &&
                    d.Groups > 1)
                    continue;
                PlaceGroup({&c}, d, d.Groups, Art(0), QString::fromUtf8(d.Kuerzel));
            }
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
                const int groups = advanced ? 1 : std::max(1, d.Groups * courses / 2);
                PlaceGroup(classes, d, groups, Art(advanced ? 2 : 1),
                           QString::fromUtf8(d.Kuerzel) + (advanced ? QString() : QStringLiteral("-GK")));
            }
        }
    }

    void GenerateCourseChoices()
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
                    if (lk && (advanced >= 2 || FRandom.Chance(1, 2)))
                        continue;
                    if (!lk && FRandom.Chance(1, 4))
                        continue;
                    TZETVeranstaltung* course = FRandom.Pick(lessons);
                    auto* choice = Add<TZETKurswahl>(student->Kurswahlen());
                    choice->SetKurs(course);
                    course->Schueler()->Add(student);
                    advanced += lk;
                }
            }
        }
    }

    void GenerateSupervisions()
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
                    supervision->SetStart(PeriodEnd(b));
                    supervision->SetEnde(PeriodStart(b + 1));
                    if (FStored.Supervisions)
                        teacher->Aufsichten()->Add(supervision);
                }
    }

    // -- the school year ------------------------------------------------------------

    struct THoliday
    {
        const char* Name;
        double From;
        double To;
    };

    std::vector<THoliday> Holidays() const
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

    void GenerateSchoolDays()
    {
        const auto holidays = Holidays();
        for (double day = FShape.YearStart; day <= FShape.YearEnd; ++day) {
            if (WeekdayOf(day) > 5)
                continue;
            bool free = false;
            for (const THoliday& h : holidays)
                free = free || (day >= h.From && day <= h.To);
            if (!free)
                FSchoolDays.push_back(day);
        }
    }

    double SchoolDay() { return FRandom.Pick(FSchoolDays); }

    void GenerateCalendar()
    {
        if (FShape.CalendarEntries <= 0)
            return;
        TZETKalenderEintragList* entries = FPlan->Kalender()->Eintraege();
        auto category = [this](int AnIndex) -> TZETKalendereintragKategorie* {
            return FStored.CodeTables ? static_cast<TZETKalendereintragKategorie*>(FKalenderkategorien[size_t(AnIndex)])
                                      : nullptr;
        };
        int made = 0;
        for (const THoliday& h : Holidays()) {
            if (made >= FShape.CalendarEntries)
                break;
            auto* entry = New<TZETKalendereintrag>(entries);
            entry->SetAnzeige(QString::fromUtf8(h.Name));
            entry->SetGanztaegig(true);
            entry->SetUnterrichtsfrei(true);
            entry->SetStart(h.From);
            entry->SetEnde(h.To + 1);
            entry->SetKategorie(category(4));
            entries->Add(entry); // sorted lists place an item by its filled-in fields
            ++made;
        }
        const char* const kinds[][2] = {{"Gesamtkonferenz", "Aula"},       {"Fachkonferenz %1", ""},
                                        {"Elternabend %2", ""},            {"Klassenarbeit %1 %2", ""},
                                        {"Wandertag %2", ""},              {"Zentrale Prüfung %1", "Aula"},
                                        {"Schulkonzert", "Aula"},          {"Pädagogischer Tag", ""}};
        const int kindCategory[] = {0, 0, 1, 2, 3, 5, 6, 7};
        while (made < FShape.CalendarEntries) {
            const int k = int(FRandom.Below(uint32_t(std::size(kinds))));
            const TClassInfo& c = FRandom.Pick(FClasses);
            const TZETFach* subject = c.Lessons.empty() ? nullptr : FRandom.Pick(c.Lessons)->Fach();
            QString text = QString::fromUtf8(kinds[k][0]);
            if (text.contains(QLatin1String("%1")))
                text = text.arg(subject ? subject->Bezeichnung() : QStringLiteral("Deutsch"));
            if (text.contains(QLatin1String("%1")) || text.contains(QLatin1String("%2")))
                text = text.arg(c.Klasse->Kuerzel());
            const double day = SchoolDay();
            auto* entry = New<TZETKalendereintrag>(entries);
            entry->SetAnzeige(text);
            entry->SetKategorie(category(kindCategory[k]));
            const bool allDay = k == 4 || k == 7;
            entry->SetGanztaegig(allDay);
            entry->SetUnterrichtsfrei(k == 7);
            if (allDay) {
                entry->SetStart(day);
                entry->SetEnde(day + 1);
            } else {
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

    void GenerateAbsences()
    {
        for (int i = 0; i < FShape.Absences; ++i) {
            const double day = SchoolDay();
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
            absence->SetEnde(day + length - 1 + TimeOfDay(17, 0));
            absence->SetModified(day - 1 + TimeOfDay(16, 30));
            if (FRandom.Chance(1, 6))
                absence->SetBemerkung(QStringLiteral("Rücksprache mit der Schulleitung"));
            FPlan->Fehlzeiten()->Add(absence);
            absent->Fehlzeiten()->Add(absence);
            ++FCounts.Fehlzeiten;
        }
    }

    // An appointment of the week on the weekday of ADay, for the changes.
    TZETTermin* AppointmentOn(double ADay, TZETLehrer* ATeacher)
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

    void GenerateChanges()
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
                const int days = int(std::floor(a->Ende()) - std::floor(a->Start())) + 1;
                day = std::floor(a->Start()) + FRandom.Below(uint32_t(days));
                if (WeekdayOf(day) > 5)
                    day = std::floor(a->Start());
            }
            TZETTermin* appointment = AppointmentOn(day, absent);
            if (!appointment)
                continue;
            TZETVeranstaltung* lesson = appointment->Veranstaltung();
            const uint32_t kind = FRandom.Below(20);
            TZETAenderung* change = nullptr;
            if (kind < 12 || !lesson) {
                auto* v = New<TZETVertretung>(changes);
                TZETLehrer* original = lesson && lesson->Lehrer()->Count() > 0 ? lesson->Lehrer()->GetItem(0) : absent;
                if (original) {
                    v->Original()->Add(original);
                    v->Fehlend()->Add(absent ? absent : original);
                }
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
                m->SetAlleKlassen(FRandom.Chance(1, 5));
                change = m;
            }
            if (FStored.Appointments)
                change->SetATermin(appointment);
            change->SetStart(day + appointment->Start());
            change->SetEnde(day + appointment->Ende());
            if (lesson && lesson->Fach()) {
                change->SetOriginalFach(lesson->Fach());
                change->SetNeuesFach(lesson->Fach());
            }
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

    TZETPlan* FPlan;
    TPlanGeneratorOptions FOptions;
    TShape FShape;
    TPlanRandom FRandom;
    TPlanGuids FGuids;
    TStoredContainers FStored;
    TPlanGeneratorCounts FCounts;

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

} // namespace

double GeneratorClockDay()
{
    return DayNumber(2026, 8, 1) + TimeOfDay(8, 0);
}

namespace {
TMarletGuid NextGuid(void* AContext)
{
    return static_cast<TPlanGuids*>(AContext)->Next();
}
} // namespace

TPlanGeneratorCounts GeneratePlan(TZETPlan* APlan, const TPlanGeneratorOptions& AnOptions)
{
    ScopedClock clock(GeneratorClockDay());
    const TStoredContainers stored = ProbeStoredContainers();
    // Objects that the plan classes create themselves get numbered GUIDs too.
    TPlanGuids guids(AnOptions.Seed ^ 0xA5A5A5A5ull);
    ScopedGuidSource guidSource(&NextGuid, &guids);
    APlan->ChangeLog()->Lock();
    struct TUnlock
    {
        TZETPlan* Plan;
        ~TUnlock() { Plan->ChangeLog()->Unlock(); }
    } unlock{APlan};
    TGenerator generator(APlan, AnOptions, stored);
    return generator.Run();
}

TMarletDataPtr<TZETPlan> BuildPlan(const TPlanGeneratorOptions& AnOptions, TPlanGeneratorCounts* ACounts)
{
    ScopedClock clock(GeneratorClockDay());
    TPlanGuids guids(AnOptions.Seed ^ 0x5A5A5A5Aull);
    ScopedGuidSource guidSource(&NextGuid, &guids);
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    const TPlanGeneratorCounts counts = GeneratePlan(plan.get(), AnOptions);
    if (ACounts)
        *ACounts = counts;
    return plan;
}

QByteArray GeneratePlanXml(const TPlanGeneratorOptions& AnOptions)
{
    TMarletDataPtr<TZETPlan> plan = BuildPlan(AnOptions);
    ScopedClock clock(GeneratorClockDay());
    TMarletMemoryStream stream;
    plan->SaveToXMLStream(stream);
    return stream.ToByteArray();
}

const std::vector<TExamplePlan>& ExamplePlans()
{
    static const std::vector<TExamplePlan> plans = {
        {"Beispiel.tesmar", TPlanKind::Gesamtschule, 1001},
        {"SEKII.tesmar", TPlanKind::Oberstufe, 1002},
        {"Gymnasium.tesmar", TPlanKind::Gymnasium, 1003},
        {"BBS.tesmar", TPlanKind::Berufsschule, 1004},
        {"GymnasiumBozen.tesmar", TPlanKind::GymnasiumBozen, 1005},
    };
    return plans;
}

void WriteExamplePlans(const QString& AFolder)
{
    if (!QDir().mkpath(AFolder))
        throw EMarletException(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(AFolder));
    for (const TExamplePlan& example : ExamplePlans()) {
        TPlanGeneratorOptions options;
        options.Kind = example.Kind;
        options.Seed = example.Seed;
        const QByteArray document = GeneratePlanXml(options);
        const QString fileName = QDir(AFolder).filePath(QString::fromLatin1(example.FileName));
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit())
            throw EMarletException(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                       .arg(fileName, file.errorString()));
    }
}

} // namespace platform
