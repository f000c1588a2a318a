// The plan generator: owner, code tables, time frame, rooms, subjects, teachers,
// classes and students.
#include "tools/PlanGenerator_Internal.h"

#include <algorithm>
#include <cmath>

namespace platform::plangen {

// Copies the school's details from FShape and sets the dates and week limits of the plan. The
// street is drawn from FRandom, which the later steps also use, so adding or removing a draw here
// shifts what they produce.
void TGenerator::GenerateOwnerAndSettings()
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
    // The plan is valid for its whole timetable period; the views show no
    // entry outside the validity.
    settings->SetGueltigVon(FShape.YearStart);
    settings->SetGueltigBis(FShape.YearEnd);
    // Monday to Friday is also the range the generator fills: PlaceGroup draws days 0 to 4 and
    // GenerateSupervisions loops over 1 to 5. A longer school week would need all three changed.
    settings->SetWochenstart(TZETDay::zetMonday);
    settings->SetWochenende(TZETDay::zetFriday);
    FPlan->Kalender()->SetWochenendeErsterTag(TZETDay::zetSaturday);
    FPlan->Kalender()->SetWochenendeLetzterTag(TZETDay::zetSunday);
}

// Fills the plan's code tables through FillTable. Where a result is kept in a member, other steps
// can take codes from it when they build their objects, so this has to run before them; where it
// is dropped, the entries exist only in the plan's own table.
void TGenerator::GenerateCodeTables()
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
    // PlaceGroup takes its status from this list through First, as it does with the lesson forms
    // and categories below, so reordering the entries can change what the generated lessons carry.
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
    // Art picks from this list by position: GenerateLessons passes 0 for class teaching, 1 and 2
    // for basic and advanced courses, 3 and 4 for the extra lessons. Insert new kinds at the end,
    // or those numbers point to other entries.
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

// Describes the school day as one row per period. The row times come from PeriodStart and
// PeriodEnd, the same functions PlaceGroup uses for appointments, so lessons line up with the
// rows.
void TGenerator::GenerateTimeframe()
{
    auto* frame = Add<TZETZeitrahmen>(FPlan->Zeitrahmen());
    frame->SetKuerzel(QStringLiteral("Standard"));
    frame->SetBemerkung(QStringLiteral("Stundenraster der Schulwoche"));
    // PlaceGroup works out an appointment's target duration as 45 minutes per period, so a change
    // here has to be made there as well.
    frame->SetMinutenProStd(45);
    frame->SetEinheitenProStd(1);
    frame->SetStdProTag(FShape.PeriodsPerDay);
    // The morning ends after the sixth period, or with the last one on a shorter day: 10 periods
    // give 6, 5 periods give 5.
    frame->SetVormittagBisStd(std::min(6, FShape.PeriodsPerDay));
    frame->SetDefaultStdSichtbar(FShape.PeriodsPerDay);
    for (int p = 0; p < FShape.PeriodsPerDay; ++p) {
        auto* row = Add<TZETZeitrahmenzeile>(frame->Zeilen());
        // p counts from 0 but the label from 1, so p = 0 becomes "1. Stunde".
        row->SetBezeichnung(QStringLiteral("%1. Stunde").arg(p + 1));
        row->SetStart(PeriodStart(p));
        row->SetEnde(PeriodEnd(p));
        // Marks p = 0, 2, 4 and so on, the same even starts to which PlaceGroup rounds its double
        // periods.
        row->SetDoppelStd(p % 2 == 0);
    }
    // The plan's default time frame, which every object without one of its
    // own is shown in, is this one.
    FPlan->Einstellungen()->SetZeitrahmen(frame);
    FZeitrahmen = frame;
}

// Splits the school year into two half-years that meet without a gap or an overlap, each weighted
// 0.5 so that together they make one whole year.
void TGenerator::GeneratePeriods()
{
    // Dates are plain day numbers here, so adding 170 moves 170 days on. The split depends on the
    // start alone, so YearEnd has to lie later than mid + 1 for the second half to have any
    // length.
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
    // The first half includes the day mid, so the second begins one day later.
    second->SetStart(mid + 1);
    second->SetEnde(FShape.YearEnd);
    second->SetFaktor(0.5f);
    FPerioden = {first, second};
}

// Creates a fixed set of buildings and supervision areas, whatever the size of the school. The
// areas have to exist before GenerateSupervisions, which returns at once when the list is empty.
void TGenerator::GenerateBuildings()
{
    // GenerateRooms starts its class room codes with the letters A and B as plain text, so
    // renaming a building here does not change them.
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

// Both loops of GenerateRooms create their rooms here, which keeps three things together: the plan
// entry, the list by kind and the count. RoomFor and GenerateSubjects look rooms up by kind, and
// the class room loop stops by the count.
TZETRaum* TGenerator::NewRoom(const QString& ACode, const QString& AName, const QString& AKind)
{
    auto* room = Add<TZETRaum>(FPlan->Raeume());
    room->SetKuerzel(ACode);
    room->SetBezeichnung(AName);
    room->SetBemerkung(FShape.Bilingual ? QStringLiteral("Aula/Raum %1").arg(ACode) : QString());
    // Ordinary class rooms are filed under QString(), the key with which GenerateClasses fetches
    // them.
    FRoomsByKind[AKind].push_back(room);
    ++FCounts.Raeume;
    return room;
}

// Has to run before GenerateSubjects and GenerateClasses, which link the rooms that exist at that
// moment.
void TGenerator::GenerateRooms()
{
    // Special rooms first, two of a kind in larger schools, then class rooms.
    struct TSpecial
    {
        const char* Kind;
        const char* Name;
    };
    const TSpecial specials[] = {{"PH", "Physik"}, {"CH", "Chemie"}, {"BI", "Biologie"}, {"IF", "Informatik"},
                                 {"KU", "Kunst"}, {"MU", "Musik"}, {"SP", "Sporthalle"}, {"WE", "Werkstatt"}};
    // One set per 20 rooms, rounded down but at least one: 15 rooms give one set, 45 give two, 60
    // give three. Each set holds eight rooms.
    const int copies = std::max(1, FShape.Rooms / 20);
    int special = 0;
    for (int c = 0; c < copies; ++c)
        for (const TSpecial& s : specials) {
            const QString kind = QString::fromUtf8(s.Kind);
            // Only the visible code of a sports hall differs, TH1 instead of SP1. The kind passed
            // to NewRoom stays SP, so subjects that ask for that kind still find it.
            const QString code = kind == QLatin1String("SP") ? QStringLiteral("TH%1").arg(c + 1)
                                                             : QStringLiteral("%1%2").arg(kind).arg(c + 1);
            NewRoom(code, QString::fromUtf8(s.Name) + QStringLiteral("raum %1").arg(c + 1), kind);
            ++special;
        }
    // The count already includes the special rooms, so class rooms fill up what is left of the
    // total. The test on i adds two class rooms even when nothing is left: a school of 8 rooms
    // gets 8 special rooms and 2 class rooms.
    for (int i = 0; FCounts.Raeume < FShape.Rooms || i < 2; ++i) {
        // Every third room goes to building B, the others to A.
        const QString building = i % 3 == 2 ? QStringLiteral("B") : QStringLiteral("A");
        const int floor = (i / 10) % 3;
        // The room number is padded to two digits: i = 12 gives building A, floor 1 and number 03,
        // so A103, and i = 5 gives B006.
        const QString code = QStringLiteral("%1%2%3").arg(building).arg(floor).arg(i % 10 + 1, 2, 10, QLatin1Char('0'));
        NewRoom(code, QStringLiteral("Klassenraum %1").arg(code), QString());
    }
}

// Adds the subjects of every table the lessons may draw on and indexes them by code in FSubjects,
// where PlaceGroup looks them up. It has to follow GenerateRooms and come before GenerateTeachers,
// which draws its subjects from that index.
void TGenerator::GenerateSubjects()
{
    std::set<QString> used;
    auto addSubject = [&](const TSubjectDef& d) {
        const QString code = QString::fromUtf8(d.Kuerzel);
        // The same code can occur in several tables. The first definition wins, so the order of
        // the calls below decides which name and room kind a shared code keeps.
        if (used.count(code))
            return;
        used.insert(code);
        auto* subject = Add<TZETFach>(FPlan->Faecher());
        subject->SetKuerzel(code);
        subject->SetBezeichnung(QString::fromUtf8(d.Name));
        subject->SetFarbe(Color());
        // Links every room of the kind, while RoomFor later picks a single one of them for a
        // lesson.
        if (d.Room)
            for (TZETRaum* room : FRoomsByKind[QString::fromUtf8(d.Room)])
                subject->Raeume()->Add(room);
        FSubjects[code] = subject;
        ++FCounts.Faecher;
    };
    for (size_t i = 0; i < FShape.SubjectCount; ++i)
        addSubject(FShape.Subjects[i]);
    // The upper grades are taught from a table of their own, so its subjects must be present
    // before GenerateLessons places those courses.
    if (FShape.Courses && FShape.Subjects == SekISubjects)
        for (const TSubjectDef& d : SekIISubjects)
            addSubject(d);
    // Same condition as the top-up loop in GenerateLessons, which places lessons from this table.
    if (FShape.LessonsPerClass > 0)
        for (const TSubjectDef& d : ExtraSubjects)
            addSubject(d);
}

// Needs FSubjects to be filled. Besides the plan entries it builds the two lists TeacherFor draws
// from: the whole staff and the teachers of each subject.
void TGenerator::GenerateTeachers()
{
    std::set<QString> used;
    // The codes are copied into a vector because Pick needs a list to draw from, while the
    // subjects are kept by key.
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
        // The code starts from the first three letters of the name in ASCII capitals. The set of
        // used codes lasts for the whole loop, so that teachers with the same name can be told
        // apart.
        teacher->SetKuerzel(UniqueCode(used, Ascii(last).left(3).toUpper()));
        teacher->SetBezeichnung(teacher->Vorname() + QLatin1Char(' ') + last);
        // The offset keeps the number at six digits, from 100000 to 999999.
        teacher->SetPersonalnummer(QStringLiteral("%1").arg(100000 + int(FRandom.Below(900000))));
        // Two or three teaching subjects.
        const int count = FRandom.Range(2, 3);
        for (int k = 0; k < count; ++k) {
            TZETFach* subject = FSubjects[FRandom.Pick(subjectCodes)];
            auto* entry = Add<TZETLehrerfach>(teacher->Faecher());
            entry->SetFach(subject);
            // Without this entry TeacherFor would meet the teacher only in its draws from the
            // whole staff.
            FTeachersBySubject[subject].push_back(teacher);
        }
        FTeachers.push_back(teacher);
        ++FCounts.Lehrer;
    }
}

// Has to run before the lessons, since PlaceGroup attaches a resource only if the list is not
// empty, and after GenerateCodeTables, whose categories and features are used here.
void TGenerator::GenerateResources()
{
    const char* const names[][2] = {{"BEA", "Beamer"}, {"LAP", "Laptopwagen"}, {"DOK", "Dokumentenkamera"},
                                    {"TAB", "Tablet-Koffer"}, {"BUS", "Schulbus"}, {"MIK", "Mikroskopsatz"}};
    for (int i = 0; i < FShape.Resources; ++i) {
        // Goes round the six kinds in turn, so any six resources in a row cover each kind once.
        const auto& n = names[i % std::size(names)];
        auto* resource = Add<TZETRessource>(FPlan->Ressourcen());
        // The number grows by one after each full round: i = 0 gives BEA1, i = 6 gives BEA2 and i
        // = 7 gives LAP2.
        resource->SetKuerzel(QStringLiteral("%1%2").arg(QString::fromUtf8(n[0])).arg(i / int(std::size(names)) + 1));
        resource->SetBezeichnung(QStringLiteral("%1 %2").arg(QString::fromUtf8(n[1])).arg(i / int(std::size(names)) + 1));
        resource->SetBarcode(QStringLiteral("R-%1").arg(10000 + i));
        resource->SetKategorie(Code<TZETRessourcenkategorie>(FRessourcenkategorien));
        resource->SetMerkmal(Code<TZETRessourcenmerkmal>(FRessourcenmerkmale));
        FResources.push_back(resource);
    }
}

// Chooses one of three naming schemes: trades for block teaching, course levels for the upper
// grades, grade and letter otherwise. AnIndex counts the classes within a grade from 0, so a name
// is distinct only together with its grade.
QString TGenerator::ClassName(int AGrade, int AnIndex) const
{
    if (FShape.Blocks) {
        const TTrade& t = Trades[size_t(AnIndex) % std::size(Trades)];
        // The index runs through all trades before the letter advances, so the first round gets A
        // and the second B. After 26 rounds the letters start again.
        const int series = AnIndex / int(std::size(Trades));
        return QStringLiteral("%1%2%3").arg(QString::fromUtf8(t.Kuerzel)).arg(AGrade).arg(QChar(u'A' + series % 26));
    }
    // GenerateLessons tests the same condition before it pools classes into shared courses. Grade
    // 12 with index 0 becomes Q1-1, and grades above 12 share the level Q2.
    if (FShape.Courses && AGrade >= 11 && FShape.Subjects != BozenSubjects) {
        const char* const level = AGrade == 11 ? "EF" : AGrade == 12 ? "Q1" : "Q2";
        return QStringLiteral("%1-%2").arg(QString::fromLatin1(level)).arg(AnIndex + 1);
    }
    // Letters last for 26 classes, after which the number takes over: in grade 5, index 1 gives 5b
    // and index 26 gives 527.
    const QString letter = AnIndex < 26 ? QString(QChar(u'a' + AnIndex)) : QString::number(AnIndex + 1);
    return QString::number(AGrade) + (FShape.Bilingual ? letter.toUpper() : letter);
}

// Creates one class for each entry of FShape.Grades. Rooms and teachers must exist, and at least
// one teacher is required because the list size is used as a divisor below.
void TGenerator::GenerateClasses()
{
    std::map<int, int> perGrade;
    std::vector<TZETRaum*>& classRooms = FRoomsByKind[QString()];
    for (size_t i = 0; i < FShape.Grades.size(); ++i) {
        const int grade = FShape.Grades[i];
        // Numbers the classes within their grade: grades 5, 5, 6 get the indexes 0, 1, 0 and so
        // become 5a, 5b and 6a.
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
        // Classes take the rooms in turn and start over when there are more classes than rooms.
        // The null set here is why PlaceGroup tests the room it gets from RoomFor.
        info.Room = classRooms.empty() ? nullptr : classRooms[i % classRooms.size()];
        info.Teacher = FTeachers[i % FTeachers.size()];
        if (FShape.Blocks) {
            // Block teaching: each class is at school in two of every four weeks.
            TZETWeeks weeks;
            // The offset is 0 or 2 and alternates between neighbouring indexes of a grade, so
            // about half the classes are at school at a time. Offset 0 selects weeks 1, 2, 5, 6
            // and so on; offset 2 selects 3, 4, 7, 8.
            const int offset = (index + grade) % 2 * 2;
            for (int w = ZETFirstWeek; w <= ZETLastWeek; ++w)
                if ((w - 1 + offset) % 4 < 2)
                    weeks.Include(w);
            // PlaceGroup copies weeks and block from here into each lesson, so both must be set
            // before the entry is added to FClasses.
            info.Weeks = weeks;
            auto* block = Add<TZETBlock>(FPlan->Blockungen());
            block->SetName(QStringLiteral("Block %1").arg(klasse->Kuerzel()));
            block->SetKlasse(klasse);
            block->SetStufe(grade);
            block->SetMinStdAnzahl(2);
            block->SetMaxStdAnzahl(8);
            info.Block = block;
        }
        // The entry is copied into the vector, and adding more can move the earlier ones. Take
        // pointers to elements of FClasses, as GenerateLessons does, only once all classes are in.
        FClasses.push_back(info);
        ++FCounts.Klassen;
    }
}

// Fills the student lists of the classes, so it follows GenerateClasses. It comes before
// GenerateLessons, which derives the lesson sizes from these lists.
void TGenerator::GenerateStudents()
{
    std::set<QString> used;
    // The reference matters: with a copy the students would be missing from FClasses.
    for (TClassInfo& info : FClasses) {
        // The size varies by up to three around the target but does not fall below eight: a target
        // of 25 gives 22 to 28, a target of 5 gives 8.
        const int count = std::max(8, FShape.StudentsPerClass + FRandom.Range(-3, 3));
        for (int i = 0; i < count; ++i) {
            const bool female = FRandom.Chance(1, 2);
            const QString last = Nachname();
            const QString first = Vorname(female);
            auto* student = Add<TZETSchueler>(FPlan->Schueler());
            student->SetNachname(last);
            student->SetVorname(first);
            // The code joins the surname and two letters of the first name. The set is declared
            // outside the class loop, so codes are kept apart across the whole school and not just
            // within a class.
            student->SetKuerzel(UniqueCode(used, Ascii(last) + Ascii(first).left(2)));
            student->SetBezeichnung(first + QLatin1Char(' ') + last);
            student->SetKlasse(info.Klasse);
            // Upper grades and block classes get a tutor, who is the teacher assigned to the class
            // in GenerateClasses.
            if (info.Grade >= 11 || FShape.Blocks)
                student->SetTutor(info.Teacher);
            // PlaceGroup reads the length of this list, and GenerateCourseChoices goes through it
            // to assign courses.
            info.Students.push_back(student);
            ++FCounts.Schueler;
        }
    }
}

} // namespace platform::plangen
