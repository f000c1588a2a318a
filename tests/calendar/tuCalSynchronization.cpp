#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include "calendar/MarletGoogleCalendar.h"
#include "calendar/MarletOutlookCal.h"
#include "calendar/uCalSynchronization.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uZusatzkalender.h"
#include "remote/MarletWinInet.h"
#include "tests/peers/LoopbackPeers.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace tuCalSynchronization_ {

using plantests::Datum;
using plantests::DatumUhr;

// The standard school with two more calendar entries: one that ends before
// it starts, and one that only its members (nobody) may see.
struct CalSync : plantests::TPlanFixture
{
    // B belongs to the base class and is therefore complete before this initializer calls it.
    const plantests::TStandardSchule& S = B.Schule();
    TZETKalendereintrag* Verdreht = nullptr;
    TZETKalendereintrag* Intern = nullptr;
    // Percents and the two counters add up over every synchronizer passed to Watch during a test,
    // so expected values are totals, not values per export.
    QList<int32_t> Percents;
    int32_t Befores = 0;
    int32_t Afters = 0;

    void SetUp() override
    {
        // The end of 18:00 lies one hour before the start of 19:00. The Google tests use this to
        // tell inserting an event, which corrects the end, from updating one, which doesn't.
        Verdreht = B.Kalendereintrag(QStringLiteral("Elternabend"), DatumUhr(2025, 11, 5, 19, 0),
                                     DatumUhr(2025, 11, 5, 18, 0), false, false);
        // This entry explains the "Count() - 1" in the class exports below. Exports of the whole
        // calendar without a class or group filter do include it.
        Intern = B.Kalendereintrag(QStringLiteral("Personalrat"), DatumUhr(2025, 11, 6, 14, 0),
                                   DatumUhr(2025, 11, 6, 15, 0), false, false, TZETVisibility::zetMembersOnly);
    }
    TZETKalenderEintragList* Entries() const { return Plan()->Kalender()->Eintraege(); }
    // The callbacks capture the fixture, so a watched synchronizer must not outlive it. Assigning
    // one of these three handlers again afterwards replaces the counting, as the abort test does
    // with OnSynchronize.
    void Watch(TCustomCalendarSynchronizer& ASync)
    {
        ASync.OnSynchronize = [this](TCustomCalendarSynchronizer*, int32_t APercent) { Percents << APercent; };
        ASync.BeforeSynchronize = [this](TCustomCalendarSynchronizer*) { ++Befores; };
        ASync.AfterSynchronize = [this](TCustomCalendarSynchronizer*) { ++Afters; };
    }
};

// ---------------------------------------------------------------------------
// Outlook, over the in-memory backend

struct OutlookSync : CalSync
{
    // Must stay declared before Root, whose initializer already calls Backend->Root(); members are
    // initialized in order of declaration.
    std::shared_ptr<platform::TOutlookMemoryBackend> Backend = std::make_shared<platform::TOutlookMemoryBackend>();
    std::shared_ptr<platform::TOutlookFolder> Root = Backend->Root();

    void SetUp() override
    {
        CalSync::SetUp();
        // The backend is installed globally, so it has to be in place before a synchronizer
        // connects and is taken out again in TearDown, or the next test would meet this one's
        // folders.
        platform::SetOutlookBackend(Backend);
    }
    void TearDown() override { platform::SetOutlookBackend(nullptr); }
    // Looks only at the direct children of the root and compares the whole name, so "5a" does not
    // find "5a*". The first match wins, and null means there is no such folder.
    std::shared_ptr<platform::TOutlookFolder> Folder(const QString& AName) const
    {
        for (const auto& f : Root->Folders)
            if (f->Name == AName)
                return f;
        return nullptr;
    }
};

TEST_F(OutlookSync, AClassesCalendarsAreReplacedAndAgainGiveTheSame)
{
    // Each run uses a new synchronizer, so the second one can recognize the first run's folders
    // only by what is stored in Outlook or in the plan, not by its own memory.
    for (int run = 0; run < 2; ++run) {
        TOutlookCalendarSynchronizer sync;
        Watch(sync);
        sync.Connect();
        sync.CreateCalendar(S.K5a);
        sync.Disconnect();
        // One class gives two folders: "5a" for its plan entries and "5a*" for its calendar
        // entries. Without replacement the second run would end with four.
        ASSERT_EQ(Root->Folders.size(), 2u) << run;
        const auto plan = Folder(QStringLiteral("5a"));
        const auto entries = Folder(QStringLiteral("5a*"));
        // Both pointers are dereferenced below, so a null has to end the test here.
        ASSERT_TRUE(plan && entries);
        // Plan entries: marked "P", no reminder; over the whole validity.
        ASSERT_GT(plan->Items.size(), 60u);
        // The category is what later keeps plan entries from being imported as calendar entries.
        for (const auto& item : plan->Items) {
            EXPECT_EQ(item->Saved.Categories, QStringLiteral("P"));
            EXPECT_FALSE(item->Saved.ReminderSet);
        }
        EXPECT_TRUE(plan->Items.front()->Saved.Subject.contains(QStringLiteral("M, 5a")));
        EXPECT_EQ(plan->Items.front()->Saved.Location, QStringLiteral("R101"));
        // Calendar entries visible for the class (not the members-only one).
        EXPECT_EQ(int32_t(entries->Items.size()), Entries()->Count() - 1);
        // The export writes the appointment's ID back into the plan's entry. An entry that was
        // filtered out keeps its empty OID.
        EXPECT_FALSE(Verdreht->OID().isEmpty());
        EXPECT_TRUE(Intern->OID().isEmpty());
        // Percents keeps growing over both runs, so only its last value says that this run reached
        // the end.
        EXPECT_EQ(Percents.last(), 100);
    }
    // Two calendars per class times two runs gives 4; the events are raised once per calendar, not
    // once per CreateCalendar(S.K5a) call.
    EXPECT_EQ(Befores, 4);
    EXPECT_EQ(Afters, 4);
}

TEST_F(OutlookSync, AUsersCalendarIsReplacedOnlyWhenConfirmed)
{
    // Built by hand and not by a synchronizer, so the folder carries nothing that would show it as
    // an earlier export.
    auto own = std::make_shared<platform::TOutlookFolder>();
    own->EntryID = Backend->NewEntryID();
    own->Name = QStringLiteral("MUE*");
    own->Parent = Root;
    Root->Folders.push_back(own);

    TOutlookCalendarSynchronizer sync;
    sync.Connect();
    QStringList asked;
    // No OnConfirmReplace is set yet. Without a handler the answer counts as no: the folder stays
    // and no entry receives an OID.
    sync.CreateCalendar(Plan()->Kalender(), QStringLiteral("MUE*"), S.MUE);
    EXPECT_EQ(Root->Folders.size(), 1u);
    EXPECT_EQ(Root->Folders[0], own);
    EXPECT_TRUE(Verdreht->OID().isEmpty());

    // The handler stays set for both exports that follow, so the length of the list shows how
    // often the question was really asked.
    sync.OnConfirmReplace = [&](TCustomCalendarSynchronizer*, const QString& AName) {
        asked << AName;
        return true;
    };
    sync.CreateCalendar(Plan()->Kalender(), QStringLiteral("MUE*"), S.MUE);
    EXPECT_EQ(asked, QStringList{QStringLiteral("MUE*")});
    ASSERT_EQ(Root->Folders.size(), 1u);
    // Compares the objects, not the names. The test still holds the old folder through "own", so a
    // new one cannot turn up at the same address.
    EXPECT_NE(Root->Folders[0], own);
    // Ours now: the next export replaces it without asking.
    sync.CreateCalendar(Plan()->Kalender(), QStringLiteral("MUE*"), S.MUE);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(Root->Folders.size(), 1u);
}

TEST_F(OutlookSync, MergeUpdatesItsAppointmentsAndImportTakesOnlyForeignOnes)
{
    TOutlookCalendarSynchronizer sync;
    sync.Connect();
    // A calendar made through Outlook() rather than CreateCalendar, so the merges have a target
    // that starts without appointments.
    std::unique_ptr<TMarletOutlookCalendar> target = sync.Outlook()->AddCalendar();
    target->SetName(QStringLiteral("Schule"));
    sync.MergeCalendar(Plan()->Kalender(), target->ID());
    // The second merge has to find the appointments by the OIDs that the first one stored. If it
    // didn't, the count below would double.
    sync.MergeCalendar(Plan()->Kalender(), target->ID());
    // The full count, with the members-only entry: a merge of the plan's calendar has no class or
    // teacher to filter by.
    EXPECT_EQ(target->AppointmentCount(), Entries()->Count());
    EXPECT_FALSE(target->FindAppointmentByID(Verdreht->OID())->ReminderSet());

    // An appointment of the user and one from plan entries.
    std::unique_ptr<TMarletOutlookAppointment> fremd = target->AddAppointment();
    fremd->SetSubject(QStringLiteral("Zahnarzt"));
    fremd->SetStart(DatumUhr(2025, 12, 1, 9, 0));
    fremd->SetFinish(DatumUhr(2025, 12, 1, 10, 0));
    // The line break matters: on import each line of the location becomes one element of the
    // entry's address list.
    fremd->SetLocation(QStringLiteral("Praxis\r\nHauptstraße 1"));
    fremd->Save();
    std::unique_ptr<TMarletOutlookAppointment> plan = target->AddAppointment();
    // The category is "Privat" and not the bare "P" that exports write, and the import below still
    // leaves this appointment out.
    plan->SetCategories(QStringLiteral("Privat"));
    plan->Save();

    // Taken after the merges out of the plan, which add no entries, so the one extra entry comes
    // from the imports alone.
    const int32_t before = Entries()->Count();
    sync.MergeCalendar(target->ID(), Plan()->Kalender());
    // The first import stores the appointment's ID as the OID of the new entry; the second finds
    // it by that ID and updates it. Hence "before + 1" and not "before + 2".
    sync.MergeCalendar(target->ID(), Plan()->Kalender());
    ASSERT_EQ(Entries()->Count(), before + 1);
    TZETKalendereintrag* imported = TCustomCalendarSynchronizer::FindEintragByOID(Entries(), fremd->ID());
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->Anzeige(), QStringLiteral("Zahnarzt"));
    EXPECT_EQ(imported->Adresse(), (QStringList{QStringLiteral("Praxis"), QStringLiteral("Hauptstraße 1")}));
    EXPECT_DOUBLE_EQ(double(imported->Start()), DatumUhr(2025, 12, 1, 9, 0));
    EXPECT_EQ(TCustomCalendarSynchronizer::FindEintragByOID(Entries(), plan->ID()), nullptr);

    // An entry with participants keeps all its values on import.
    auto* p = plantests::AddTo<TZETTeilnehmer>(S.Konferenz->Teilnehmer());
    p->SetArt(TZETTeilnehmerArt::tnLehrer);
    p->SetDataObject(S.MUE);
    p->SetDataObjectID(S.MUE->ID());
    // The conference got its OID in the merges above, so this reaches the appointment linked to
    // it. A subject that differs from the entry's makes an unwanted overwrite visible.
    target->FindAppointmentByID(S.Konferenz->OID())->SetSubject(QStringLiteral("anders"));
    target->FindAppointmentByID(S.Konferenz->OID())->Save();
    const QString before2 = S.Konferenz->Anzeige();
    sync.MergeCalendar(target->ID(), Plan()->Kalender());
    EXPECT_EQ(S.Konferenz->Anzeige(), before2);

    // An unknown source calendar is an error and raises, unlike the existing folder above, which
    // is just left alone when nobody confirms.
    EXPECT_THROW(sync.MergeCalendar(QStringLiteral("unbekannt"), Plan()->Kalender()), EMarletOutlookError);
    sync.Disconnect();
}

TEST_F(OutlookSync, AdditionalCalendarsGoOutAndComeInAndAreSaved)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("privat.TesmarCal"));
    // The calendar owns its entries, so the pointer "arzt" is usable only as long as "privat"
    // lives.
    TMarletDataPtr<TZETZusatzkalender> privat(NewDataObject<TZETZusatzkalender>());
    privat->SetFileName(file);
    auto* arzt = plantests::AddTo<TZETKalendereintrag>(privat->Eintraege());
    arzt->SetAnzeige(QStringLiteral("Arzt"));
    arzt->SetStart(DatumUhr(2025, 10, 1, 9, 0));
    arzt->SetEnde(DatumUhr(2025, 10, 1, 10, 0));

    TOutlookCalendarSynchronizer sync;
    sync.Connect();
    // Twice: an additional calendar's export leaves the first one alone.
    sync.CreateCalendar(privat.get(), QStringLiteral("Privat"));
    sync.CreateCalendar(privat.get(), QStringLiteral("Privat"));
    ASSERT_EQ(Root->Folders.size(), 2u);
    // Index 1 is the folder of the second export. The entry's OID now belongs to that one, which
    // is why the merges below use it as their target.
    EXPECT_EQ(Root->Folders[1]->Name, QStringLiteral("Privat"));
    // The new OID reached the file.
    {
        // Loads into a second object, because looking at "privat" itself would only show the state
        // in memory and not what was saved.
        TMarletDataPtr<TZETZusatzkalender> again(NewDataObject<TZETZusatzkalender>());
        again->LoadFromFile(file);
        ASSERT_EQ(again->Eintraege()->Count(), 1);
        EXPECT_EQ(again->Eintraege()->GetItem(0)->OID(), arzt->OID());
        EXPECT_FALSE(arzt->OID().isEmpty());
    }
    const QString target = Root->Folders[1]->EntryID;
    // Merging into the linked folder updates its single appointment, so the number of items stays
    // at 1.
    sync.MergeCalendar(privat.get(), target);
    EXPECT_EQ(Root->Folders[1]->Items.size(), 1u);
    // Back in: the linked appointment updates its entry, nothing is added.
    Root->Folders[1]->Items[0]->Saved.Subject = QStringLiteral("Zahnarzt");
    // Written straight into the item without Save, so both the saved and the working copy have to
    // be changed to agree.
    Root->Folders[1]->Items[0]->Working.Subject = QStringLiteral("Zahnarzt");
    sync.MergeCalendar(target, privat.get());
    EXPECT_EQ(privat->Eintraege()->Count(), 1);
    EXPECT_EQ(arzt->Anzeige(), QStringLiteral("Zahnarzt"));
    // An import into an additional calendar also has to save its file, which only a fresh load can
    // show.
    TMarletDataPtr<TZETZusatzkalender> again(NewDataObject<TZETZusatzkalender>());
    again->LoadFromFile(file);
    EXPECT_EQ(again->Eintraege()->GetItem(0)->Anzeige(), QStringLiteral("Zahnarzt"));
}

TEST_F(OutlookSync, AnEmptyPlanCalendarRemovesTheOldCalendarAndMakesNoNewOne)
{
    TOutlookCalendarSynchronizer sync;
    sync.Connect();
    // A teacher without plan entries (the standard school's appointments
    // name no teacher): an empty folder of its code.
    sync.CreateCalendar(S.MUE);
    ASSERT_NE(Folder(QStringLiteral("MUE")), nullptr);
    EXPECT_TRUE(Folder(QStringLiteral("MUE"))->Items.empty());
    EXPECT_NE(Folder(QStringLiteral("MUE*")), nullptr);
    // Creates the "5a*" folder first, since the removal below needs an old one to remove.
    sync.CreateCalendar(S.K5a);
    ASSERT_NE(Folder(QStringLiteral("5a*")), nullptr);
    // Empties the plan's calendar from the front. The entry pointers of the fixture must not be
    // used after this loop.
    while (Entries()->Count() > 0)
        Entries()->Delete(0);
    sync.CreateCalendar(S.K5a);
    // The old folder goes although nothing replaces it, so no outdated entries stay behind. The
    // plan folder "5a" is exported independently and remains.
    EXPECT_EQ(Folder(QStringLiteral("5a*")), nullptr);
    EXPECT_NE(Folder(QStringLiteral("5a")), nullptr);
}

// ---------------------------------------------------------------------------
// Google, against the loopback fake

struct GoogleSync : CalSync
{
    std::unique_ptr<peers::LoopbackPeer> Peer;
    QString Base;
    // Shared by all synchronizers of a test through a plain pointer, so it has to outlive them. As
    // a fixture member it does.
    TMarletGoogleCalendarClient Client;

    void SetUp() override
    {
        CalSync::SetUp();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, while TearDown still runs
        // and resets the CA file.
        ASSERT_TRUE(peers::TestCA::Shared().Made());
        // Has to be set before the first HTTPS request, or the certificate of the local server
        // would not be accepted. The setting is global, hence the reset in TearDown.
        TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());
        Peer = std::make_unique<peers::LoopbackPeer>(QStringLiteral("google_peer.py"),
                                                     peers::TlsArguments(peers::TPeerTls::Valid));
        ASSERT_TRUE(Peer->Started()) << Peer->Errors().toStdString();
        // The port is known only once the server has started, so all endpoints are put together
        // after that.
        Base = QStringLiteral("https://127.0.0.1:%1").arg(Peer->Port());
        Client.SetClientId(QStringLiteral("test-client.apps"));
        Client.SetClientSecret(QStringLiteral("test-secret"));
        Client.TokenEndpoint = Base + QStringLiteral("/oauth2/v4/token");
        Client.AuthorizationEndpoint = Base + QStringLiteral("/o/oauth2/v2/auth");
        Client.ApiEndpoint = Base;
        Client.SetRefreshToken(QStringLiteral("rt-fixed-for-tests"));
        // With a refresh token set, no login in a browser is needed. Returning false keeps a test
        // from ever opening one.
        Client.OnOpenBrowser = [](TMarletGoogleClient*, const QUrl&) { return false; };
    }
    void TearDown() override { TMarletINetSession::SetDefaultCaFile(QString()); }

    // Asks the server for its state over a separate HTTP client, past the code under test. Every
    // call is a new request, so a result kept in a variable does not follow later changes.
    QJsonObject Calendars()
    {
        platform::TGoogleHttpClient http(QStringLiteral("Test"));
        return QJsonDocument::fromJson(http.Send("GET", QUrl(Base + QStringLiteral("/_/state")), {}, {}).Body)
            .object()
            .value(QStringLiteral("calendars"))
            .toObject();
    }
    // An unknown ID also gives an empty array. A test for "no events" must therefore check first
    // that the calendar exists, as the one for "MUE" does.
    QJsonArray EventsOf(const QString& AnId) { return Calendars()[AnId][QStringLiteral("events")].toArray(); }
    // Returns the first calendar with this summary, or an empty string if there is none. With two
    // of the same name it cannot tell them apart.
    QString IdOf(const QString& ASummary)
    {
        for (const QJsonValue& c : Calendars())
            if (c[QStringLiteral("calendar")][QStringLiteral("summary")].toString() == ASummary)
                return c[QStringLiteral("calendar")][QStringLiteral("id")].toString();
        return QString();
    }
    // Sends one order to the server, for instance to add an event as if someone had made it in
    // Google. The ASSERT leaves only this helper; the calling test goes on.
    void Control(const QJsonObject& AnOrder)
    {
        platform::TGoogleHttpClient http(QStringLiteral("Test"));
        ASSERT_EQ(http.Send("POST", QUrl(Base + QStringLiteral("/_/control")), {{"Content-Type", "application/json"}},
                            QJsonDocument(AnOrder).toJson())
                      .StatusCode,
                  200);
    }
    // Builds a new connected synchronizer per operation. The calendar list is read on Connect, so
    // a new one also sees the calendars that earlier operations made.
    std::unique_ptr<TGoogleCalendarSynchronizer> Connected()
    {
        auto sync = std::make_unique<TGoogleCalendarSynchronizer>();
        sync->GoogleClient = &Client;
        Watch(*sync);
        sync->Connect();
        return sync;
    }
};

TEST_F(GoogleSync, ExportReplacesMergeUpdatesAndImportAddsNothingTwice)
{
    // Into a new calendar, twice: the first one is replaced.
    for (int run = 0; run < 2; ++run)
        Connected()->CreateCalendar(Plan()->Kalender(), QStringLiteral("Schule"), nullptr);
    // The server starts with two calendars of its own; "Schule" is the third. A first export left
    // in place would make it four.
    EXPECT_EQ(Calendars().size(), 3);
    const QString id = IdOf(QStringLiteral("Schule"));
    ASSERT_EQ(EventsOf(id).size(), Entries()->Count());
    EXPECT_EQ(Calendars()[id][QStringLiteral("calendar")][QStringLiteral("description")].toString(),
              SCalSyncOwnCalendarMarker());
    // A new event of an end before the start ends a day after the start.
    std::unique_ptr<TMarletGoogleEvent> verdreht = Client.GetEvent(id, Verdreht->GID());
    // From 5 November 19:00 to 18:00 becomes 5 November 19:00 to 6 November 19:00.
    EXPECT_DOUBLE_EQ(verdreht->EndDateTime().Value(), DatumUhr(2025, 11, 6, 19, 0));
    // All-day: Google's end is the day after the last day.
    const QString herbst = S.Herbstferien->GID();
    // The holidays end on 24 October, so the event's end date is the 25th.
    EXPECT_EQ(Client.GetEvent(id, herbst)->EndDate(), TMarletDate::Create(Datum(2025, 10, 25)));

    // Merge: one event deleted in Google gets a new one; the others are
    // updated; a timed end before the start goes as it is.
    Client.DeleteEvent(id, S.Konferenz->GID());
    // The entry doesn't learn of the deletion, so it still holds the old GID here. The merge
    // notices that no event belongs to it and stores a new one.
    const QString oldKonferenz = S.Konferenz->GID();
    S.Konferenz->SetAnzeige(QStringLiteral("Gesamtkonferenz"));
    // The first merge inserts the lost event, the second must find all of them and only update.
    // The count stays equal to the number of entries.
    for (int run = 0; run < 2; ++run)
        Connected()->MergeCalendar(Plan()->Kalender(), id);
    EXPECT_EQ(EventsOf(id).size(), Entries()->Count());
    EXPECT_NE(S.Konferenz->GID(), oldKonferenz);
    EXPECT_EQ(Client.GetEvent(id, S.Konferenz->GID())->Summary, QStringLiteral("Gesamtkonferenz"));
    // The insert had moved this end to the next day; the update sends the entry's own 18:00, one
    // hour before the start.
    EXPECT_DOUBLE_EQ(Client.GetEvent(id, Verdreht->GID())->EndDateTime().Value(), DatumUhr(2025, 11, 5, 18, 0));

    // Import: the linked events update their entries; a cancelled and a
    // plan-entry event are left out; twice adds nothing more.
    Control({{QStringLiteral("add_event"),
              QJsonArray{id, QJsonObject{{QStringLiteral("summary"), QStringLiteral("Zahnarzt")},
                                         {QStringLiteral("location"), QStringLiteral("Praxis")},
                                         {QStringLiteral("start"),
                                          QJsonObject{{QStringLiteral("dateTime"),
                                                       QStringLiteral("2025-12-01T08:00:00Z")}}},
                                         {QStringLiteral("end"),
                                          QJsonObject{{QStringLiteral("dateTime"),
                                                       QStringLiteral("2025-12-01T09:00:00Z")}}}}}}});
    Control({{QStringLiteral("add_event"),
              QJsonArray{id, QJsonObject{{QStringLiteral("summary"), QStringLiteral("abgesagt")},
                                         {QStringLiteral("status"), QStringLiteral("cancelled")}}}}});
    Control({{QStringLiteral("add_event"),
              QJsonArray{id, QJsonObject{{QStringLiteral("summary"), QStringLiteral("1, M, 5a, MUE")},
                                         {QStringLiteral("extendedProperties"),
                                          QJsonObject{{QStringLiteral("private"),
                                                       QJsonObject{{QStringLiteral("tesmarTag"),
                                                                    QStringLiteral("P")}}}}}}}}});
    const int32_t before = Entries()->Count();
    // Changed only in the plan. The import overwrites it with Google's text, because for a linked
    // entry without participants the source of the merge wins.
    S.Konferenz->SetAnzeige(QStringLiteral("hier geändert"));
    for (int run = 0; run < 2; ++run)
        Connected()->MergeCalendar(id, Plan()->Kalender());
    // Three events were added on the server, and only "Zahnarzt" may arrive.
    ASSERT_EQ(Entries()->Count(), before + 1);
    EXPECT_EQ(S.Konferenz->Anzeige(), QStringLiteral("Gesamtkonferenz"));
    TZETKalendereintrag* zahnarzt = nullptr;
    // Searched by its text, because the server chose the event's ID and the test doesn't know it.
    for (int32_t i = 0; i < Entries()->Count(); ++i)
        if (Entries()->GetItem(i)->Anzeige() == QStringLiteral("Zahnarzt"))
            zahnarzt = Entries()->GetItem(i);
    ASSERT_NE(zahnarzt, nullptr);
    EXPECT_EQ(zahnarzt->Adresse(), QStringList{QStringLiteral("Praxis")});
    // "Z" is that instant in local time.
    EXPECT_DOUBLE_EQ(double(zahnarzt->Start()),
                     platform::QDateTimeToDateTime(QDateTime(QDate(2025, 12, 1), QTime(8, 0), QTimeZone::utc())));

    // The service raises for a calendar it does not know.
    EXPECT_THROW(Connected()->MergeCalendar(QStringLiteral("weg@example.test"), Plan()->Kalender()),
                 EMarletGoogleServerError);
}

TEST_F(GoogleSync, PlanEntriesGoMarkedAbortStopsAndForeignCalendarsStay)
{
    // A teacher without plan entries: an empty calendar of its code.
    Connected()->CreateCalendar(S.MUE);
    ASSERT_FALSE(IdOf(QStringLiteral("MUE")).isEmpty());
    EXPECT_TRUE(EventsOf(IdOf(QStringLiteral("MUE"))).isEmpty());
    EXPECT_FALSE(IdOf(QStringLiteral("MUE*")).isEmpty());

    // A class's plan entries, marked, and its visible entries (over a
    // shorter validity, to keep the run short).
    Plan()->Einstellungen()->SetGueltigBis(TZETDate(Datum(2025, 10, 31)));
    Connected()->CreateCalendar(S.K5a);
    const QString plan = IdOf(QStringLiteral("5a"));
    const QString entries = IdOf(QStringLiteral("5a*"));
    ASSERT_FALSE(plan.isEmpty());
    const QJsonArray planEvents = EventsOf(plan);
    ASSERT_GT(planEvents.size(), 20);
    EXPECT_EQ(planEvents[0][QStringLiteral("extendedProperties")][QStringLiteral("private")]
                        [QStringLiteral("tesmarTag")]
                  .toString(),
              QStringLiteral("P"));
    EXPECT_EQ(EventsOf(entries).size(), Entries()->Count() - 1);
    // They never come back: importing that calendar adds nothing.
    const int32_t before = Entries()->Count();
    Connected()->MergeCalendar(plan, Plan()->Kalender());
    EXPECT_EQ(Entries()->Count(), before);

    // Abort during an export: the running event is finished, no other one
    // is inserted, the call returns normally.
    {
        std::unique_ptr<TGoogleCalendarSynchronizer> sync = Connected();
        sync->OnSynchronize = [](TCustomCalendarSynchronizer* ASender, int32_t APercent) {
            // A report of 0 percent must pass, or the export would stop before its first event.
            // The first report above 0 leads to exactly one event.
            if (APercent > 0)
                ASender->Abort();
        };
        sync->CreateCalendar(Plan()->Kalender(), QStringLiteral("Abbruch"), nullptr);
        EXPECT_TRUE(sync->Aborted());
        EXPECT_EQ(EventsOf(IdOf(QStringLiteral("Abbruch"))).size(), 1);
    }

    // A calendar of the user's with the same name is not replaced unasked.
    const QString fremd = QStringLiteral("klasse#5a@group.example.test");
    // The exports above were watched too, so the count starts again here.
    Befores = 0;
    std::unique_ptr<TGoogleCalendarSynchronizer> sync = Connected();
    sync->CreateCalendar(Plan()->Kalender(), QStringLiteral("Klasse 5a/b"), nullptr);
    EXPECT_TRUE(Calendars().contains(fremd));
    EXPECT_EQ(IdOf(QStringLiteral("Klasse 5a/b")), fremd);
    // An empty name does nothing at all.
    sync->CreateCalendar(Plan()->Kalender(), QString(), nullptr);
    sync->MergeCalendar(QString(), Plan()->Kalender());
    // The one event comes from the export that left the user's calendar in place:
    // BeforeSynchronize is raised there too, but not for an empty name or ID.
    EXPECT_EQ(Befores, 1);
    // A merge into an id that the list read at connection lacks does nothing.
    sync->MergeCalendar(Plan()->Kalender(), QStringLiteral("weg@example.test"));
}

} // namespace tuCalSynchronization_
