/*
 * Checks the helpers that move entries and tasks between the plan's calendar and additional
 * calendars, load those calendars, fill the editors' combo box, resolve participants and look for
 * free time. The fixture works on the program's global plan and installs its own options and
 * message box recorder, so TearDown has to undo all of it. AddCalendar sets up an additional
 * calendar tied to a file in a temporary folder, and PlanEntry an entry with a teacher. A move
 * counts as done only if the calendar files could be saved, so the tests compare the lists in
 * memory, the files and the recorded error boxes.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include "calendar/mZusatzkalenderModule.h"
#include "calendar/uCalendarUtils.h"
#include "foundation/MarletMsgBox.h"
#include "plan/PlanOptions.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uZusatzkalender.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "tests/support/BoxRecorder.h"
#include "views/uOptions.h"

namespace tuCalendarUtils_ {

using plantests::Datum;
using plantests::DatumUhr;

using calendartest::TDetailOptions;

// The program's plan with a teacher and a conference category, the options'
// list of additional calendars, and the error boxes recorded.
struct uCalendarUtils : ::testing::Test
{
    // Declared first, so it is constructed before the other members and destroyed after them.
    plantests::TDeutscheSprache Sprache;
    std::unique_ptr<plantests::TPlanBuilder> B;
    TMarletDataPtr<TZETDetailkalenderListe> Details{NewDataList<TZETDetailkalenderListe>(nullptr, true)};
    // Gets only a plain pointer to Details in SetUp, and the program gets one to this object.
    // TearDown takes the latter back before the fixture goes.
    TDetailOptions Options;
    testsupport::TBoxRecorder Boxes;
    QTemporaryDir Dir;
    TZETLehrer* Mueller = nullptr;
    TZETKalendereintragKategorie* Konferenz = nullptr;

    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        // The range matters to the search for free time, which finds nothing outside it.
        B->Zeitraum(Datum(2027, 8, 2), Datum(2028, 7, 31));
        Mueller = B->Lehrer(QStringLiteral("MUE"), QStringLiteral("Müller"));
        Konferenz = plantests::AddSchluessel<TZETKalendereintragKategorie>(
            GetPlan()->Verzeichnisse()->Kalendereintragkategorien(), QStringLiteral("Konferenz"));
        Options.List = Details.get();
        platform::SetPlanOptions(&Options);
        platform::SetMessageBoxPresenter(&Boxes);
    }
    // The order counts: the additional calendars are cleared while the options still lead to their
    // list, and the list is emptied before the options are withdrawn. The builder goes before the
    // plan it works on is cleared.
    void TearDown() override
    {
        platform::SetMessageBoxPresenter(nullptr);
        ZusatzkalenderModule()->ClearAllZusatzkalender();
        while (Details->Count() > 0)
            Details->RemoveItem(Details->GetItem(0));
        platform::SetPlanOptions(nullptr);
        B.reset();
        GetPlan()->Clear();
    }
    // The address doubles as the file name of the calendar. Nothing is written here; the file
    // appears with the first save.
    TZETDetailkalender* AddCalendar(const QString& ATitle, const QString& AnAddress)
    {
        auto* d = NewDataObject<TZETDetailkalender>(Details.get());
        Details->AddItem(d);
        d->SetTitel(ATitle);
        d->SetAdresse(AnAddress);
        d->Zusatzkalender()->SetFileName(AnAddress);
        return d;
    }
    QString Path(const char* AName) const { return Dir.filePath(QLatin1String(AName)); }
    // A folder that cannot be made, whoever runs the test: below a file.
    QString Unwritable(const char* AName) const
    {
        // The file object closes itself on return, but "block" stays on disk until Dir is
        // destroyed, so the path remains unusable for the whole test.
        QFile block(Path("block"));
        EXPECT_TRUE(block.open(QIODevice::WriteOnly));
        return Path("block/") + QLatin1String(AName);
    }
    // Sets both the pointer to the teacher and the teacher's ID. A calendar file keeps only the
    // ID, so the pointer has to be found again through it.
    TZETKalendereintrag* PlanEntry(const QString& AnAnzeige, double AStart, double AnEnde)
    {
        TZETKalendereintrag* k = B->Kalendereintrag(AnAnzeige, AStart, AnEnde, false, false);
        auto* p = plantests::AddTo<TZETTeilnehmer>(k->Teilnehmer());
        p->SetArt(TZETTeilnehmerArt::tnLehrer);
        p->SetDataObject(Mueller);
        p->SetDataObjectID(Mueller->ID());
        p->SetName(QStringLiteral("Müller"));
        return k;
    }
    // The entries of a calendar file as another load of it sees them.
    static int32_t EntriesInFile(const QString& AFile)
    {
        TMarletDataPtr<TZETZusatzkalender> z(NewDataObject<TZETZusatzkalender>());
        z->LoadFromFile(AFile);
        return z->Eintraege()->Count();
    }
};

TEST_F(uCalendarUtils, MovingIntoAnAdditionalCalendarSavesItAndRelinksTheParticipants)
{
    TZETDetailkalender* privat = AddCalendar(QStringLiteral("Privat"), Path("privat.TesmarCal"));
    TZETKalendereintrag* k = PlanEntry(QStringLiteral("Elterngespräch"), DatumUhr(2027, 9, 9, 15, 0),
                                       DatumUhr(2027, 9, 9, 16, 0));
    // Set only to show that the move drops it; tasks, tested further down, keep theirs.
    k->SetKategorie(Konferenz);
    EXPECT_EQ(GetKalenderName(k->Kalender()), QStringLiteral("Hauptkalender"));
    // The same calendar: nothing to do for the plan calendar.
    EXPECT_FALSE(SetKalendereintragKalender(k, nullptr));

    ASSERT_TRUE(SetKalendereintragKalender(k, privat));
    // The entry is moved, not copied: the same object leaves the plan's list and appears in the
    // other one.
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->IndexOf(k), -1);
    EXPECT_EQ(privat->Zusatzkalender()->Eintraege()->IndexOf(k), 0);
    EXPECT_EQ(k->Kategorie(), nullptr);
    // The file below holds no link, yet the entry in memory has one, so the link must exist again
    // once saving is done.
    EXPECT_EQ(k->Teilnehmer()->GetItem(0)->DataObject(), Mueller);
    EXPECT_EQ(GetKalenderName(k->Kalender()), QStringLiteral("Privat"));
    EXPECT_EQ(FindDetailkalender(privat->Zusatzkalender()), privat);
    // The file holds the entry, its participant by ID only.
    TMarletDataPtr<TZETZusatzkalender> file(NewDataObject<TZETZusatzkalender>());
    file->LoadFromFile(privat->Adresse());
    ASSERT_EQ(file->Eintraege()->Count(), 1);
    EXPECT_EQ(file->Eintraege()->GetItem(0)->Anzeige(), QStringLiteral("Elterngespräch"));
    EXPECT_EQ(file->Eintraege()->GetItem(0)->Teilnehmer()->GetItem(0)->DataObjectID(), Mueller->ID());
    // Loading alone does not link participants. That takes VerbindeTeilnehmer, which looks the ID
    // up in the plan.
    EXPECT_EQ(file->Eintraege()->GetItem(0)->Teilnehmer()->GetItem(0)->DataObject(), nullptr);
    EXPECT_TRUE(Boxes.Texts.isEmpty());

    // And back into the plan: the additional calendar's file loses it.
    EXPECT_TRUE(SetKalendereintragKalender(k, nullptr));
    // Only membership is checked, since the position within the plan's list is not important here.
    EXPECT_GE(GetPlan()->Kalender()->Eintraege()->IndexOf(k), 0);
    EXPECT_EQ(privat->Zusatzkalender()->Eintraege()->Count(), 0);
    EXPECT_EQ(EntriesInFile(privat->Adresse()), 0);
}

TEST_F(uCalendarUtils, AMoveThatCannotBeSavedLeavesTheEntryWhereItWas)
{
    TZETDetailkalender* privat = AddCalendar(QStringLiteral("Privat"), Path("privat.TesmarCal"));
    TZETDetailkalender* kaputt = AddCalendar(QStringLiteral("Kaputt"), Unwritable("kaputt.TesmarCal"));
    TZETKalendereintrag* k = PlanEntry(QStringLiteral("Sprechstunde"), DatumUhr(2027, 9, 9, 15, 0),
                                       DatumUhr(2027, 9, 9, 16, 0));
    k->SetKategorie(Konferenz);
    // From the plan into a calendar whose file cannot be written.
    EXPECT_FALSE(SetKalendereintragKalender(k, kaputt));
    EXPECT_GE(GetPlan()->Kalender()->Eintraege()->IndexOf(k), 0);
    EXPECT_EQ(kaputt->Zusatzkalender()->Eintraege()->Count(), 0);
    EXPECT_EQ(k->Kategorie(), Konferenz);
    EXPECT_EQ(k->Teilnehmer()->GetItem(0)->DataObject(), Mueller);
    // One failed move gives one box, and it names the file that could not be written.
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].contains(QStringLiteral("bzw. entsprechender Zusatzkalender konnte nicht gespeichert "
                                                       "werden.")));
    EXPECT_TRUE(Boxes.Texts[0].contains(kaputt->Adresse()));
    EXPECT_EQ(Boxes.Captions[0], QStringLiteral("Fehler"));

    // From one additional calendar into the broken one: both files and both
    // lists stay as they were.
    ASSERT_TRUE(SetKalendereintragKalender(k, privat));
    EXPECT_FALSE(SetKalendereintragKalender(k, kaputt));
    EXPECT_EQ(privat->Zusatzkalender()->Eintraege()->IndexOf(k), 0);
    EXPECT_EQ(kaputt->Zusatzkalender()->Eintraege()->Count(), 0);
    // Read from disk, since a source file saved without the entry would not show in the lists.
    EXPECT_EQ(EntriesInFile(privat->Adresse()), 1);

    // Out of a calendar whose file cannot be written: it stays there.
    auto* t = NewDataObject<TZETKalendereintrag>(kaputt->Zusatzkalender()->Eintraege());
    t->SetAnzeige(QStringLiteral("fest"));
    kaputt->Zusatzkalender()->Eintraege()->Add(t);
    Boxes.Texts.clear();
    // The target is the plan, but the source file would have to be written without the entry. That
    // fails, so the entry returns to its old list.
    EXPECT_FALSE(SetKalendereintragKalender(t, nullptr));
    EXPECT_EQ(kaputt->Zusatzkalender()->Eintraege()->IndexOf(t), 0);
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->IndexOf(t), -1);
    EXPECT_EQ(Boxes.Texts.size(), 1);
    // Saving the same calendar again fails the same way.
    EXPECT_FALSE(SetKalendereintragKalender(t, kaputt));
}

TEST_F(uCalendarUtils, TasksMoveBetweenTheTaskLists)
{
    TZETDetailkalender* privat = AddCalendar(QStringLiteral("Privat"), Path("privat.TesmarCal"));
    auto* t = plantests::AddTo<TZETAufgabe>(GetPlan()->Kalender()->Aufgaben());
    t->SetAnzeige(QStringLiteral("Korrigieren"));
    t->SetKategorie(Konferenz);
    ASSERT_TRUE(SetAufgabeKalender(t, privat));
    EXPECT_EQ(privat->Zusatzkalender()->Aufgaben()->IndexOf(t), 0);
    EXPECT_EQ(GetPlan()->Kalender()->Aufgaben()->Count(), 0);
    // Tasks keep their category.
    EXPECT_EQ(t->Kategorie(), Konferenz);
    // The task is already there; true means that its calendar was saved again.
    EXPECT_TRUE(SetAufgabeKalender(t, privat));
    EXPECT_TRUE(SetAufgabeKalender(t, nullptr));
    EXPECT_EQ(GetPlan()->Kalender()->Aufgaben()->IndexOf(t), 0);

    const TZETErfuellt states[] = {TZETErfuellt::zetNotStarted, TZETErfuellt::zet25Complete,
                                   TZETErfuellt::zet50Complete, TZETErfuellt::zet75Complete,
                                   TZETErfuellt::zetCompleted, TZETErfuellt::zetCancelled};
    // Matches the states above by position: 25, 50 and 75 percent give image 2, while not started,
    // completed and cancelled give -1 for no image.
    const int32_t images[] = {-1, 2, 2, 2, -1, -1};
    for (int i = 0; i < 6; ++i) {
        t->SetErfuellt(states[i]);
        EXPECT_EQ(GetAufgabeImageIndex(t), images[i]) << i;
    }
}

TEST_F(uCalendarUtils, LoadingTheCalendarsOfTheOptions)
{
    // One good file, one damaged, one missing, one without address.
    {
        TZETDetailkalender* good = AddCalendar(QStringLiteral("Gut"), Path("gut.TesmarCal"));
        auto* k = NewDataObject<TZETKalendereintrag>(good->Zusatzkalender()->Eintraege());
        k->SetAnzeige(QStringLiteral("gespeichert"));
        good->Zusatzkalender()->Eintraege()->Add(k);
        // Writes the good file, so that the load further down has something to read back.
        ASSERT_TRUE(ZusatzkalenderModule()->SaveZusatzkalender(good));
    }
    QFile damaged(Path("kaputt.TesmarCal"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Ends in the middle of a tag, so the XML cannot be parsed to its end.
    damaged.write("<?xml version=\"1.0\"?>\n<Storage><Entries><Items><Item Class=");
    damaged.close();
    ZusatzkalenderModule()->ClearAllZusatzkalender();
    // Clearing removes the loaded calendars, but their descriptions with title and address stay in
    // the list. Loading starts from those.
    for (int32_t i = 0; i < Details->Count(); ++i)
        EXPECT_EQ(Details->GetItem(i)->Zusatzkalender(), nullptr);
    EXPECT_EQ(GetZusatzkalenderListe()->GetCount(), 0);
    AddCalendar(QStringLiteral("Kaputt"), Path("kaputt.TesmarCal"));
    AddCalendar(QStringLiteral("Fehlt"), Path("fehlt.TesmarCal"));
    TZETDetailkalender* none = AddCalendar(QStringLiteral("Ohne"), QString());
    // AddCalendar gives each new description a calendar at once. Clearing again brings all four to
    // the state before loading.
    ZusatzkalenderModule()->ClearAllZusatzkalender();

    LoadDetailkalenderListe();
    ASSERT_EQ(Details->Count(), 4);
    TZETDetailkalender* good = Details->GetItem(0);
    ASSERT_TRUE(good->Zusatzkalender());
    EXPECT_TRUE(good->Enabled());
    ASSERT_EQ(good->Zusatzkalender()->Eintraege()->Count(), 1);
    EXPECT_EQ(good->Zusatzkalender()->Eintraege()->GetItem(0)->Anzeige(), QStringLiteral("gespeichert"));
    // A calendar that could not be read stays in the list and is only switched off, so its title
    // and address are not lost.
    EXPECT_FALSE(Details->GetItem(1)->Enabled());
    EXPECT_FALSE(Details->GetItem(2)->Enabled());
    EXPECT_EQ(none->Zusatzkalender(), nullptr);
    // The damaged and the missing file give one box each, in list order. The calendar without an
    // address is skipped without a message.
    ASSERT_EQ(Boxes.Texts.size(), 2);
    EXPECT_TRUE(Boxes.Texts[0].contains(QStringLiteral("Der Zusatzkalender \"%1\" konnte nicht gelesen werden.")
                                            .arg(Path("kaputt.TesmarCal"))));
    EXPECT_TRUE(Boxes.Texts[0].contains(QStringLiteral("Evtl. ist die Datei fehlerhaft.")));
    EXPECT_TRUE(Boxes.Texts[1].contains(
        QStringLiteral("Datei \"%1\" nicht vorhanden.").arg(Path("fehlt.TesmarCal"))));

    // The combo box of the editors: the plan calendar, then the loaded ones.
    QComboBox combo;
    FillKalenderComboBox(&combo);
    // The main calendar plus three: "Ohne" has no calendar object and is left out. "Kaputt" is
    // listed although it is switched off, at index 2 behind "Gut".
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Hauptkalender"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Gut"));
    SelectKalenderComboBoxItem(&combo, Details->GetItem(1)->Zusatzkalender());
    EXPECT_EQ(combo.currentIndex(), 2);
    SelectKalenderComboBoxItem(&combo, GetPlan()->Kalender());
    EXPECT_EQ(combo.currentIndex(), 0);
    // Leads from a row back to its description, not to the calendar selected by in the calls
    // above.
    EXPECT_EQ(KalenderComboBoxItem(&combo, 1), good);
}

TEST_F(uCalendarUtils, ParticipantsResolveByKindAndID)
{
    TZETKlasse* k5a = B->Klasse(QStringLiteral("5a"));
    TZETRaum* r101 = B->Raum(QStringLiteral("101"));
    TZETSchueler* anna = B->Schueler(k5a, QStringLiteral("Berg"), QStringLiteral("Anna"));
    struct TCase
    {
        TZETTeilnehmerArt Art;
        TZETDataObject* Object;
        bool Found;
    };
    // The last two pairs carry the valid ID of a teacher under another kind and must not be found:
    // the kind decides where the ID is looked up.
    const TCase cases[] = {
        {TZETTeilnehmerArt::tnGruppe, k5a, true},     {TZETTeilnehmerArt::tnLehrer, Mueller, true},
        {TZETTeilnehmerArt::tnSchueler, anna, true},  {TZETTeilnehmerArt::tnRaum, r101, true},
        {TZETTeilnehmerArt::tnPerson, Mueller, false}, {TZETTeilnehmerArt::tnRaum, Mueller, false},
    };
    TZETKalendereintrag* entry = B->Kalendereintrag(QStringLiteral("Fest"), Datum(2027, 9, 1), Datum(2027, 9, 2),
                                                    true, false);
    for (const TCase& c : cases) {
        auto* p = plantests::AddTo<TZETTeilnehmer>(entry->Teilnehmer());
        p->SetArt(c.Art);
        // Only the ID is set and the pointer stays empty, so the lookup cannot simply return an
        // existing link.
        p->SetDataObjectID(c.Object->ID());
        EXPECT_EQ(FindTeilnehmerObjekt(p), c.Found ? c.Object : nullptr) << int(c.Art);
    }
    // A kind without an ID finds nothing, even though a teacher exists.
    auto* none = plantests::AddTo<TZETTeilnehmer>(entry->Teilnehmer());
    none->SetArt(TZETTeilnehmerArt::tnLehrer);
    EXPECT_EQ(FindTeilnehmerObjekt(none), nullptr);
    // Links all participants in one go. Index 4 is the case of kind tnPerson, which stays without
    // an object.
    VerbindeTeilnehmer(entry);
    EXPECT_EQ(entry->Teilnehmer()->GetItem(0)->DataObject(), k5a);
    EXPECT_EQ(entry->Teilnehmer()->GetItem(4)->DataObject(), nullptr);
    TrenneTeilnehmer(entry);
    // Cutting the links has to reach every participant, including those that never had one.
    for (int32_t i = 0; i < entry->Teilnehmer()->Count(); ++i)
        EXPECT_EQ(entry->Teilnehmer()->GetItem(i)->DataObject(), nullptr);
}

TEST_F(uCalendarUtils, FindFreieZeitStepsThroughTheWorkTime)
{
    // Whether options are already loaded depends on which tests ran before, so the test loads them
    // itself if needed.
    if (!GetOptions()) {
        // Options with their defaults; the calendars stay those of the test.
        LoadOptions(Path("keine.opt"));
        // Loading puts other plan options in place, so the fixture's own have to be installed
        // again.
        platform::SetPlanOptions(&Options);
    }
    ASSERT_TRUE(GetOptions());
    // These options outlive the test, so the old work times are put back at the end. The checks in
    // between are EXPECTs, which don't end the test early.
    const double oldStart = GetOptions()->WorkTimeStart();
    const double oldFinish = GetOptions()->WorkTimeFinish();
    // Times are fractions of a day: 8.0 / 24 is 08:00 and 16.0 / 24 is 16:00.
    GetOptions()->SetWorkTimeStart(8.0 / 24);
    GetOptions()->SetWorkTimeFinish(16.0 / 24);
    // Forwards: 15:30 for 45 minutes; 15:45 would end after 16:00, so the
    // search goes on at 08:00 of the next day.
    TZETKalendereintrag* k = PlanEntry(QStringLiteral("Gespräch"), DatumUhr(2027, 9, 8, 15, 30),
                                       DatumUhr(2027, 9, 8, 16, 15));
    double start = 0;
    EXPECT_TRUE(FindFreieZeit(k, 15, start));
    EXPECT_DOUBLE_EQ(start, DatumUhr(2027, 9, 9, 8, 0));
    // The search reports its result only through "start" and must leave the entry itself
    // unchanged.
    EXPECT_DOUBLE_EQ(k->Start(), DatumUhr(2027, 9, 8, 15, 30));
    EXPECT_DOUBLE_EQ(k->Ende(), DatumUhr(2027, 9, 8, 16, 15));
    // A conference of the teacher from 08:00 to 09:00 on that day: the first
    // free start is 09:00.
    TZETKalendereintrag* busy = PlanEntry(QStringLiteral("Konferenz"), DatumUhr(2027, 9, 9, 8, 0),
                                          DatumUhr(2027, 9, 9, 9, 0));
    EXPECT_TRUE(FindFreieZeit(k, 15, start));
    // The result comes from repeated steps in floating point, so it is compared with a tolerance:
    // 1e-6 of a day is less than a tenth of a second.
    EXPECT_NEAR(start, DatumUhr(2027, 9, 9, 9, 0), 1e-6);
    // Taken out so that it cannot get in the way of the searches that follow.
    GetPlan()->Kalender()->Eintraege()->Remove(busy);
    // Backwards: 08:00 steps to 07:45, before the work start, so the search
    // goes on the day before with the end at the work finish (15:15).
    k->SetStart(DatumUhr(2027, 9, 8, 8, 0));
    // The length of 45 minutes stays fixed during the search: an end at 16:00 gives a start at
    // 15:15.
    k->SetEnde(DatumUhr(2027, 9, 8, 8, 45));
    EXPECT_TRUE(FindFreieZeit(k, -15, start));
    EXPECT_NEAR(start, DatumUhr(2027, 9, 7, 15, 15), 1e-6);
    // Outside the timetable range nothing is found.
    k->SetStart(DatumUhr(2029, 1, 8, 10, 0));
    // January 2029 lies after the plan's end on 31 July 2028. On failure "start" holds the entry's
    // own start.
    k->SetEnde(DatumUhr(2029, 1, 8, 11, 0));
    EXPECT_FALSE(FindFreieZeit(k, 15, start));
    EXPECT_DOUBLE_EQ(start, DatumUhr(2029, 1, 8, 10, 0));
    // With a step of 0 the search could never move on, so it reports failure.
    EXPECT_FALSE(FindFreieZeit(k, 0, start));
    GetOptions()->SetWorkTimeStart(oldStart);
    GetOptions()->SetWorkTimeFinish(oldFinish);
}

} // namespace tuCalendarUtils_
