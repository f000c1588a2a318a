// Version-5 master data in the converted plan: teachers (subjects, targets,
// supervisions, absences, totals), classes, rooms, areas, periods, subjects,
// curricula, students with their course choices, and blocks; then the
// release gates and the rules' edge cases, each on a small file. Expected
// values follow from the fixtures and the conversion rules by hand.
#include "ZetSchool.h"
#include "ZetTestSupport.h"

#include "foundation/MarletDataObjects.h"
#include "legacy/uConvertFrom5.h"
#include "plan/uPlandaten.h"
#include "plan/uSchluessel.h"

#include <QBuffer>
#include <QImage>

#include <cmath>

namespace tStammdaten50_ {

using namespace zetschool; // the school's IDs and day
using zetfixture::TZetFile;

class TStammdaten50Test : public zettest::TZetTest
{
protected:
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    void Convert(const TZetFile& AFile)
    {
        ConvertFrom5(Save(AFile), Plan.get());
    }
    template<class T> static T* ByCode(TZETDataList* AList, const QString& ACode)
    {
        for (int32_t i = 0; i < AList->Count(); ++i)
            if (auto* o = dynamic_cast<T*>(AList->GetItem(i)); o != nullptr && o->Kuerzel() == ACode)
                return o;
        return nullptr;
    }
    // A file of the release with the settings of the school and one teacher.
    static TZetFile TeacherFile(int ARelease, const zetfixture::TTeacher& ATeacher)
    {
        TZetFile f;
        f.Release = uint16_t(ARelease);
        f.Settings.Rows = {{480, 525, false, false, 0}, {530, 575, false, false, 0}};
        f.Settings.Planraster = {45, 1, 2, 1, 0};
        f.Codes[zetfixture::ctFehlgruendeLehrer] = {{idKrank, -1, QStringLiteral("K"), {}, QStringLiteral("krank"), 0}};
        zetfixture::Append(f.Lists[zetfixture::lsLehrer], zetfixture::WriteTeacher(ATeacher, f));
        return f;
    }
};

double Clock(int h, int m)
{
    return (h * 60 + m) / 1440.0;
}

TEST_F(TStammdaten50Test, TheSchoolsMasterDataConvertAsTheRulesSay)
{
    Convert(School());
    TZETPlan* p = Plan.get();
    auto* mue = ByCode<TZETLehrer>(p->Lehrer(), QStringLiteral("MUE"));
    auto* sch = ByCode<TZETLehrer>(p->Lehrer(), QStringLiteral("SCH"));
    auto* ma = ByCode<TZETFach>(p->Faecher(), QStringLiteral("Ma"));
    auto* ph = ByCode<TZETFach>(p->Faecher(), QStringLiteral("Ph"));
    auto* k5 = ByCode<TZETKlasse>(p->Klassen(), QStringLiteral("5a"));
    auto* k11 = ByCode<TZETKlasse>(p->Klassen(), QStringLiteral("11a"));
    auto* r1 = ByCode<TZETRaum>(p->Raeume(), QStringLiteral("R1"));
    auto* hof = ByCode<TZETRaum>(p->Raeume(), QStringLiteral("HOF"));
    ASSERT_TRUE(mue && sch && ma && ph && k5 && k11 && r1 && hof);

    // Teacher: subject with its qualification, department, target change.
    ASSERT_EQ(mue->Faecher()->Count(), 1);
    EXPECT_EQ(mue->Faecher()->GetItem(0)->Fach(), ma);
    // The qualification is the lower end; the clean-up puts the range in
    // order (the upper end was 0).
    EXPECT_EQ(mue->Faecher()->GetItem(0)->StufeVon(), 0);
    EXPECT_EQ(mue->Faecher()->GetItem(0)->StufeBis(), 5);
    ASSERT_EQ(mue->Teams()->Count(), 1);
    EXPECT_EQ(mue->Teams()->GetItem(0)->Kuerzel(), QStringLiteral("MINT"));
    ASSERT_EQ(mue->LehrerSoll()->Count(), 1);
    const TZETLehrerSollAenderung* target = mue->LehrerSoll()->GetItem(0);
    EXPECT_EQ(target->StdAnzahl(), 2.0f);
    ASSERT_NE(target->SollSchluessel(), nullptr);
    EXPECT_EQ(target->SollSchluessel()->Kuerzel(), QStringLiteral("ERM"));
    EXPECT_EQ(target->SollSchluessel()->Operator(), QStringLiteral("+"));
    EXPECT_EQ(target->Bemerkung(), QStringLiteral("Fachleitung"));
    // The supervision of Monday's first slot (7:50 to 8:00) in area "Hof".
    ASSERT_EQ(mue->Aufsichten()->Count(), 1);
    const TZETAufsicht* duty = mue->Aufsichten()->GetItem(0);
    EXPECT_EQ(duty->Wochentag(), TZETDay::zetMonday);
    EXPECT_NEAR(double(duty->Start()), Clock(7, 50), 1e-9);
    EXPECT_NEAR(double(duty->Ende()), Clock(8, 0), 1e-9);
    ASSERT_EQ(p->Aufsichtsbereiche()->Count(), 1);
    const TZETAufsichtsbereich* area = p->Aufsichtsbereiche()->GetItem(0);
    EXPECT_EQ(area->Aufsichten()->Count(), 1);
    EXPECT_EQ(area->Zeitrahmen(), p->Zeitrahmen()->GetItem(0));
    ASSERT_EQ(area->Raeume()->Count(), 1);
    EXPECT_EQ(area->Raeume()->GetItem(0), hof);
    // Monday (to Tuesday's midnight) and Saturday: positions 0 give the
    // stored days as they are.
    ASSERT_EQ(mue->Fehlzeiten()->Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const TZETFehlzeit* absence = mue->Fehlzeiten()->GetItem(i);
        const double start = double(absence->Start());
        ASSERT_TRUE(start == kMonday || start == kMonday + 5) << start;
        EXPECT_EQ(double(absence->Ende()), start == kMonday ? kMonday + 1 : kMonday + 5);
    }

    // Room, building, class.
    ASSERT_NE(r1->Raumtyp(), nullptr);
    EXPECT_EQ(r1->Raumtyp()->Kuerzel(), QStringLiteral("KR"));
    ASSERT_NE(r1->Gebaeude(), nullptr);
    EXPECT_EQ(r1->Gebaeude()->Kuerzel(), QStringLiteral("H"));
    EXPECT_EQ(r1->Gebaeude()->Wegzeit(), 5);
    EXPECT_EQ(r1->Kapazitaet(), 30);
    EXPECT_EQ(k5->Lehrer1(), mue);
    EXPECT_EQ(k5->Raum(), r1);
    EXPECT_EQ(int(k5->Stufe()), 5);
    EXPECT_EQ(k5->Wochentage(), 6);
    ASSERT_NE(k5->Stundentafel(), nullptr);
    EXPECT_EQ(k5->Stundentafel()->Kuerzel(), QStringLiteral("Std5"));
    EXPECT_EQ(k11->Modus(), TZETKlassenmodus::cmCourse);
    EXPECT_NE(k5->Modus(), TZETKlassenmodus::cmCourse);

    // Period: no weeks stored gives every week (the conversion's week 0 is
    // no plan week and does not outlive the plan file); factor 1/2.
    ASSERT_EQ(p->Perioden()->Count(), 1);
    const TZETPeriode* period = p->Perioden()->GetItem(0);
    EXPECT_EQ(period->Faktor(), 0.5f);
    for (int w = 1; w <= 56; ++w)
        EXPECT_TRUE(period->Wochen().Contains(w)) << w;

    // Subject, curriculum and the combination's curriculum (set 0 only: the
    // lesson type at position 0, "GK").
    ASSERT_NE(ma->Fachstatus(), nullptr);
    EXPECT_EQ(ma->Fachstatus()->Kuerzel(), QStringLiteral("P"));
    EXPECT_EQ(ma->Schluessel(), QStringLiteral("Ma"));
    auto* std5 = ByCode<TZETStundentafel>(p->Stundentafeln(), QStringLiteral("Std5"));
    ASSERT_NE(std5, nullptr);
    EXPECT_EQ(std5->Klassenstufe(), 5);
    ASSERT_EQ(std5->Eintraege()->Count(), 1);
    const TZETStundentafelEintrag* entry = std5->Eintraege()->GetItem(0);
    EXPECT_EQ(entry->Fach(), ma);
    ASSERT_NE(entry->Unterrichtsart(), nullptr);
    EXPECT_EQ(entry->Unterrichtsart()->Kuerzel(), QStringLiteral("GK"));
    EXPECT_EQ(entry->SollStdAnzahl(), 4.0f);
    EXPECT_EQ(entry->MinSollStdAnzahl(), 3.0f);
    EXPECT_EQ(entry->MaxSollStdAnzahl(), 5.0f);
    EXPECT_EQ(entry->Bemerkung(), QStringLiteral("Kernfach"));
    auto* combination = ByCode<TZETStundentafel>(p->Stundentafeln(), QStringLiteral("FW_Kombi"));
    ASSERT_NE(combination, nullptr);
    ASSERT_EQ(combination->Eintraege()->Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        ASSERT_NE(combination->Eintraege()->GetItem(i)->Unterrichtsart(), nullptr);
        EXPECT_EQ(combination->Eintraege()->GetItem(i)->Unterrichtsart()->Kuerzel(), QStringLiteral("GK"));
    }
    EXPECT_EQ(combination->Eintraege()->GetItem(0)->Fach(), ma);

    // Students: the course choice of course number 2 without a course link
    // finds Klein's physics course (number 2) and the student joins it.
    ASSERT_EQ(p->Schueler()->Count(), 3);
    TZETSchueler* cramer = nullptr;
    for (int32_t i = 0; i < p->Schueler()->Count(); ++i)
        if (p->Schueler()->GetItem(i)->Nachname() == QStringLiteral("Cramer"))
            cramer = p->Schueler()->GetItem(i);
    ASSERT_NE(cramer, nullptr);
    EXPECT_EQ(cramer->Klasse(), k11);
    ASSERT_EQ(cramer->Kurswahlen()->Count(), 1);
    const TZETKurswahl* choice = cramer->Kurswahlen()->GetItem(0);
    EXPECT_EQ(choice->Fach(), ph);
    EXPECT_EQ(choice->KursNr(), 2);
    ASSERT_NE(choice->Kurs(), nullptr);
    ASSERT_GT(choice->Kurs()->Lehrer()->Count(), 0);
    EXPECT_EQ(choice->Kurs()->Lehrer()->GetItem(0)->Kuerzel(), QStringLiteral("KLE"));
    EXPECT_TRUE(choice->Kurs()->Schueler()->Contains(cramer));

    // The block: the first GK block of 11a, band 2, the class's level 11.
    ASSERT_EQ(p->Blockungen()->Count(), 1);
    const TZETBlock* block = p->Blockungen()->GetItem(0);
    EXPECT_EQ(block->Name(), QStringLiteral("11a GK 1"));
    EXPECT_EQ(block->Band(), 2);
    EXPECT_EQ(int(block->Stufe()), 11);
    // Both physics courses meet on Wednesday in row 3: one block ID.
    int32_t coupled = 0;
    QString blockId;
    for (int32_t i = 0; i < p->Veranstaltungen()->Count(); ++i) {
        const TZETVeranstaltung* v = p->Veranstaltungen()->GetItem(i);
        if (v->Block() != block)
            continue;
        ++coupled;
        ASSERT_EQ(v->Termine()->Count(), 1);
        const QString id = v->Termine()->GetItem(0)->BlockID();
        EXPECT_TRUE(id.endsWith(QStringLiteral(".1"))) << id.toStdString();
        if (blockId.isEmpty())
            blockId = id;
        EXPECT_EQ(id, blockId);
    }
    EXPECT_EQ(coupled, 2);
}

TEST_F(TStammdaten50Test, TeachersFollowTheirReleaseGatesAndRules)
{
    zetfixture::TTeacher t;
    t.Id = idMue;
    t.Kuerzel = QStringLiteral("MUE");
    t.Langname = QStringLiteral("Müller");
    t.Nachname = QStringLiteral("Müller");
    t.Absences = {{kMonday, kMonday + 1, 0, 0, idKrank, false}};

    struct Case { int release; bool surnameFromName; bool absences; };
    for (const Case c : {Case{24, true, false}, Case{25, false, false}, Case{26, false, true}}) {
        SCOPED_TRACE(c.release);
        ClearNodes();
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        ConvertFrom5(Save(TeacherFile(c.release, t)), plan.get());
        ASSERT_EQ(plan->Lehrer()->Count(), 1);
        const TZETLehrer* l = plan->Lehrer()->GetItem(0);
        EXPECT_EQ(l->Nachname(), QStringLiteral("Müller"));
        EXPECT_EQ(l->Bezeichnung(), c.surnameFromName ? QString() : QStringLiteral("Müller"));
        EXPECT_EQ(l->Fehlzeiten()->Count(), c.absences ? 1 : 0);
    }
}

TEST_F(TStammdaten50Test, AbsencesTargetsAndWeekdaysFollowTheRules)
{
    zetfixture::TTeacher t;
    t.Id = idMue;
    t.Kuerzel = QStringLiteral("MUE");
    t.IDNr = 7;
    t.CustomId = 0;
    const double start = 38579; // the timetable start
    // Ending exactly at the timetable start: dropped; the day after: kept,
    // with its lesson positions as clock times (from row 1's start, 8:00,
    // to row 2's start and one lesson, 9:35); no date at all: dropped.
    t.Absences = {{start - 3, start, 0, 0, idKrank, false},
                  {start + 1, start + 2, 1, 2, idKrank, true},
                  {-700000, -700000, 0, 0, idKrank, false}};
    TZetFile f = TeacherFile(124, t);
    zetfixture::TKey plus;
    plus.Id = idKeyPlus;
    plus.Kuerzel = QStringLiteral("P");
    plus.Operator = 2;
    zetfixture::TKey s = plus;
    s.Id = idKeyEqual;
    s.Kuerzel = QStringLiteral("S");
    s.Operator = 5;
    zetfixture::Append(f.Lists[zetfixture::lsLehrerS], zetfixture::WriteKey(plus, f));
    zetfixture::Append(f.Lists[zetfixture::lsLehrerS], zetfixture::WriteKey(s, f));
    zetfixture::TSollEntry a;
    a.Schluessel = idKeyPlus;
    zetfixture::TSollEntry b;
    b.Schluessel = idKeyEqual;
    t.Soll = {a, b};
    f.Lists[zetfixture::lsLehrer] = {};
    zetfixture::Append(f.Lists[zetfixture::lsLehrer], zetfixture::WriteTeacher(t, f));
    Convert(f);
    ASSERT_EQ(Plan->Lehrer()->Count(), 1);
    const TZETLehrer* l = Plan->Lehrer()->GetItem(0);
    EXPECT_EQ(l->HalvikID(), 7);
    EXPECT_TRUE(l->CustomID().isEmpty());
    ASSERT_EQ(l->Fehlzeiten()->Count(), 1);
    const TZETFehlzeit* absence = l->Fehlzeiten()->GetItem(0);
    EXPECT_NEAR(double(absence->Start()), start + 1 + Clock(8, 0), 1e-9);
    EXPECT_NEAR(double(absence->Ende()), start + 2 + Clock(9, 35), 1e-9);
    // Only the target change of operator "+" arrives.
    ASSERT_EQ(l->LehrerSoll()->Count(), 1);
    EXPECT_EQ(l->LehrerSoll()->GetItem(0)->SollSchluessel()->Kuerzel(), QStringLiteral("P"));

    // Weekdays: Monday to Saturday (d = 5) and 4 days off give 1; 5 and 7
    // set nothing (the plan's defaults stay).
    const TMarletDataPtr<TZETLehrer> fresh(NewDataObject<TZETLehrer>());
    struct Case { int days; int expected; };
    for (const Case c : {Case{4, 1}, Case{5, -1}, Case{7, -1}}) {
        SCOPED_TRACE(c.days);
        ClearNodes();
        zetfixture::TTeacher w;
        w.Id = idMue;
        w.Kuerzel = QStringLiteral("W");
        w.Autom[0] = c.days;
        TZetFile g = TeacherFile(124, w);
        g.Settings.WochentagVon = 1;
        g.Settings.WochentagBis = 6;
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        ConvertFrom5(Save(g), plan.get());
        const TZETLehrer* x = plan->Lehrer()->GetItem(0);
        EXPECT_EQ(x->MinWochentage(), c.expected < 0 ? fresh->MinWochentage() : c.expected);
        EXPECT_EQ(x->MaxWochentage(), c.expected < 0 ? fresh->MaxWochentage() : c.expected);
    }
}

TEST_F(TStammdaten50Test, OlderReleasesOfRoomsSubjectsCurriculaStudentsAndBlocks)
{
    // Before release 105 the room kind is a position into the six default
    // kinds (2 is "Hörsaal"); up to 66 the subject key is a short string; up
    // to 68 the registration number becomes the school number; up to 71 a
    // block is named by its number; in releases 15 to 18 the curriculum's
    // hours are an integer.
    zetfixture::TRoom room;
    room.Id = idR1;
    room.Kuerzel = QStringLiteral("R1");
    room.RaumArt = 2;
    zetfixture::TSubject subject;
    subject.Id = idMa;
    subject.Kuerzel = QStringLiteral("Ma");
    subject.Schluessel = QStringLiteral("MAT");
    zetfixture::TClass c;
    c.Id = id5a;
    c.Kuerzel = QStringLiteral("5a");
    zetfixture::TStudent st;
    st.Nachname = QStringLiteral("Adler");
    st.MatrikelNr = QStringLiteral("M-17");
    st.SchulNr = QStringLiteral("S-99");
    c.Students = {st};
    zetfixture::TBlock block;
    block.Id = idBlock;
    block.Number = 7;
    block.Name = QStringLiteral("Name");
    zetfixture::TCurriculum curriculum;
    curriculum.Id = idStd5;
    curriculum.Kuerzel = QStringLiteral("Std5");
    curriculum.Entries = {{idMa, -1, 3, 0, 0, 0, 1, {}}};

    struct Case { int release; const char* schulNr; const char* matrikel; const char* block; };
    const Case cases[] = {
        {17, "M-17", "", "7"}, {66, "M-17", "", "7"}, {68, "M-17", "", "7"},
        {69, "S-99", "M-17", "7"}, {72, "S-99", "M-17", "Name"}, {104, "S-99", "M-17", "Name"},
    };
    for (const Case& x : cases) {
        SCOPED_TRACE(x.release);
        ClearNodes();
        TZetFile g;
        g.Release = uint16_t(x.release);
        g.Settings.Rows = {{480, 525, false, false, 0}};
        g.Settings.Planraster = {45, 1, 1, 1, 0};
        zetfixture::Append(g.Lists[zetfixture::lsRaeume], zetfixture::WriteRoom(room, g));
        zetfixture::Append(g.Lists[zetfixture::lsFaecher], zetfixture::WriteSubject(subject, g));
        zetfixture::Append(g.Lists[zetfixture::lsKlassen], zetfixture::WriteClass(c, g));
        zetfixture::Append(g.Lists[zetfixture::lsBloecke], zetfixture::WriteBlock(block, g));
        zetfixture::Append(g.Lists[zetfixture::lsStundentafeln], zetfixture::WriteCurriculum(curriculum, g));
        const QString path = Save(g);
        {
            const auto file = Load(path);
            ASSERT_EQ(file->Blockliste->Count(), 1);
            EXPECT_EQ(file->Blockliste->Entry(0)->FName, QString::fromUtf8(x.block));
        }
        ClearNodes();
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        ConvertFrom5(path, plan.get());
        ASSERT_EQ(plan->Raeume()->Count(), 1);
        ASSERT_NE(plan->Raeume()->GetItem(0)->Raumtyp(), nullptr);
        EXPECT_EQ(plan->Raeume()->GetItem(0)->Raumtyp()->Bezeichnung(), QStringLiteral("Hörsaal"));
        ASSERT_EQ(plan->Faecher()->Count(), 1);
        EXPECT_EQ(plan->Faecher()->GetItem(0)->Schluessel(), QStringLiteral("MAT"));
        ASSERT_EQ(plan->Schueler()->Count(), 1);
        EXPECT_EQ(plan->Schueler()->GetItem(0)->Schulnummer(), QString::fromUtf8(x.schulNr));
        EXPECT_EQ(plan->Schueler()->GetItem(0)->SchuelerNr(), QString::fromUtf8(x.matrikel));
        auto* std5 = ByCode<TZETStundentafel>(plan->Stundentafeln(), QStringLiteral("Std5"));
        ASSERT_NE(std5, nullptr);
        ASSERT_EQ(std5->Eintraege()->Count(), 1);
        EXPECT_EQ(std5->Eintraege()->GetItem(0)->SollStdAnzahl(), 3.0f);
        // A block whose class is unknown is not converted.
        EXPECT_EQ(plan->Blockungen()->Count(), 0);
    }
}

TEST_F(TStammdaten50Test, ClassModesAndLevelsOfOlderReleases)
{
    // Up to release 57 the modes were numbered apart: a stored course mode
    // (1) is the weighted mode (2) of later releases and converts in course
    // mode; the standard mode with a course block becomes course mode (1),
    // which is no course mode of the plan. Release 58 keeps what it stores.
    // Up to release 21 bit 0 of the flags stands for level 11.
    struct Case { int release; uint8_t mode; bool courseBlock; uint8_t flags; bool course; int level; };
    const Case cases[] = {
        {57, 1, false, 0, true, 0}, {57, 0, true, 0, false, 0}, {58, 1, false, 0, false, 0},
        {58, 2, false, 0, true, 0}, {21, 0, false, 1, false, 11}, {21, 0, false, 0, false, 0},
    };
    for (const Case& x : cases) {
        SCOPED_TRACE(testing::Message() << x.release << " mode " << int(x.mode));
        ClearNodes();
        TZetFile f;
        f.Release = uint16_t(x.release);
        f.Settings.Rows = {{480, 525, false, false, 0}};
        f.Settings.Planraster = {45, 1, 1, 1, 0};
        zetfixture::TClass c;
        c.Id = id11a;
        c.Kuerzel = QStringLiteral("K");
        c.Kursmodus = x.mode;
        c.MerkmalFlags = x.flags;
        if (x.courseBlock)
            c.Kurs = {idBlock};
        zetfixture::Append(f.Lists[zetfixture::lsKlassen], zetfixture::WriteClass(c, f));
        if (x.courseBlock) {
            zetfixture::TBlock b;
            b.Id = idBlock;
            b.Jahrgang = id11a;
            zetfixture::Append(f.Lists[zetfixture::lsBloecke], zetfixture::WriteBlock(b, f));
        }
        const QString path = Save(f);
        {
            const auto file = Load(path);
            ASSERT_EQ(file->Klassenliste->Count(), 1);
        }
        ClearNodes();
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        ConvertFrom5(path, plan.get());
        ASSERT_EQ(plan->Klassen()->Count(), 1);
        const TZETKlasse* k = plan->Klassen()->GetItem(0);
        EXPECT_EQ(k->Modus() == TZETKlassenmodus::cmCourse, x.course);
        EXPECT_EQ(int(k->Stufe()), x.level);
    }
}

TEST_F(TStammdaten50Test, ATeachersSymbolIsABitmapImage)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "BMP"));
    zetfixture::TTeacher t;
    t.Id = idMue;
    t.Kuerzel = QStringLiteral("MUE");
    t.Symbol = bmp;
    Convert(TeacherFile(124, t));
    ASSERT_EQ(Plan->Lehrer()->Count(), 1);
    const QImage symbol = Plan->Lehrer()->GetItem(0)->Symbol()->Image();
    ASSERT_FALSE(symbol.isNull());
    EXPECT_EQ(symbol.size(), QSize(4, 3));
    EXPECT_EQ(symbol.pixel(2, 1) & 0xFFFFFF, 0x0080FFu);
}

} // namespace tStammdaten50_
