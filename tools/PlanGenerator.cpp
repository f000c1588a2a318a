#include "tools/PlanGenerator.h"
#include "tools/PlanGenerator_Internal.h"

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

namespace platform::plangen {

namespace {

int Scaled(int ACount, double AFactor, int AMinimum = 1)
{
    return std::max(AMinimum, int(std::lround(ACount * AFactor)));
}

} // namespace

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
        s.FreeDaysMax = 3;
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

TPlanGeneratorCounts TGenerator::Run()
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

} // namespace platform::plangen

namespace platform {

double GeneratorClockDay()
{
    return plangen::DayNumber(2026, 8, 1) + plangen::TimeOfDay(8, 0);
}

namespace {
TMarletGuid PlanGeneratorNextGuid(void* AContext)
{
    return static_cast<TPlanGuids*>(AContext)->Next();
}
} // namespace

TPlanGeneratorCounts GeneratePlan(TZETPlan* APlan, const TPlanGeneratorOptions& AnOptions)
{
    ScopedClock clock(GeneratorClockDay());
    const plangen::TStoredContainers stored = plangen::ProbeStoredContainers();
    // Objects that the plan classes create themselves get numbered GUIDs too.
    TPlanGuids guids(AnOptions.Seed ^ 0xA5A5A5A5ull);
    ScopedGuidSource guidSource(&PlanGeneratorNextGuid, &guids);
    APlan->ChangeLog()->Lock();
    struct TUnlock
    {
        TZETPlan* Plan;
        ~TUnlock() { Plan->ChangeLog()->Unlock(); }
    } unlock{APlan};
    plangen::TGenerator generator(APlan, AnOptions, stored);
    return generator.Run();
}

TMarletDataPtr<TZETPlan> BuildPlan(const TPlanGeneratorOptions& AnOptions, TPlanGeneratorCounts* ACounts)
{
    ScopedClock clock(GeneratorClockDay());
    TPlanGuids guids(AnOptions.Seed ^ 0x5A5A5A5Aull);
    ScopedGuidSource guidSource(&PlanGeneratorNextGuid, &guids);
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
