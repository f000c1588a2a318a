/*
 * Drives the three calendar wizards (plan to external, external to plan, own plan to external) by
 * clicking their buttons, then checks the active page, labels, modal result and what arrived in
 * the calendars. The base fixture points the program's global hooks (registry folder, secret
 * store, rights, message boxes, plan options, Outlook backend) at its own members and takes most
 * of them back after each test. The Google fixture adds a loopback server process on top, writes
 * its endpoints into the settings and signs in with a stored token. Because those hooks and the
 * plan are shared by the whole program, set-up must finish before a form opens, and a form sees
 * whatever rights, tokens and remembered choices are in force at that moment.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "calendar/MarletGoogleCalendar.h"
#include "calendar/MarletOutlookCal.h"
#include "calendar/fSyncFromCalAssist.h"
#include "calendar/fSyncMyCalAssist.h"
#include "calendar/fSyncToCalAssist.h"
#include "calendar/uCalSynchronization.h"
#include "foundation/MarletStorage.h"
#include "plan/PlanOptions.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Kalender.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "remote/MarletWinInet.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "tests/peers/LoopbackPeers.h"
#include "tests/plan/PlanFixture.h"
#include "tests/support/BoxRecorder.h"
#include "views/ViewsShell.h"
#include "views/uOptions.h"

namespace tfSyncAssist_ {

// Rights as a test sets them.
struct TRights : TSyncAssistRights
{
    // Levels are compared with >=, so the default 9 grants every request up to 9. A test lowers
    // the number to close a wizard.
    int32_t Outlook = 9;
    int32_t Google = 9;
    bool Admin = true;
    TZETLehrer* Lehrer = nullptr;
    bool HasRight(const QString& APolicy, int32_t AValue) const override
    {
        // A policy that is neither of the two counts as level 0, so any request above 0 is
        // refused. With Outlook = 2 a request for 2 passes; with Google = 1 the same request
        // fails.
        return (APolicy == SyncOutlookPolicy() ? Outlook : APolicy == SyncGooglePolicy() ? Google : 0) >= AValue;
    }
    bool IsAdministrator() const override { return Admin; }
    TZETLehrer* CurrentLehrer() const override { return Lehrer; }
};

// The standard school in the program's plan, a settings storage and a
// secret store in a folder of the test, the in-memory Outlook and the
// boxes recorded instead of shown.
struct SyncAssist : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    platform::ScopedClock Uhrzeit{plantests::DatumUhr(2025, 9, 10, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    // Declared before Storage and therefore destroyed after it, so the folder still exists while
    // the storage shuts down.
    QTemporaryDir Folder;
    TMarletStorage Storage;
    TRights Rights;
    testsupport::TBoxRecorder Boxes;
    // Options.List holds a plain pointer to this list. It is declared ahead of Options so that it
    // outlives it, and it stays empty here, which leaves the plan's main calendar as the only one
    // to choose.
    TMarletDataPtr<TZETDetailkalenderListe> Details{NewDataList<TZETDetailkalenderListe>(nullptr, true)};
    calendartest::TDetailOptions Options;
    // Shared with the program through SetOutlookBackend. The fixture keeps its own reference so
    // that a test can look into the folders and count connections after a run.
    std::shared_ptr<platform::TOutlookMemoryBackend> Backend = std::make_shared<platform::TOutlookMemoryBackend>();

    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        // The registry is redirected before the storage is activated, so the storage opens inside
        // the test's folder and not in the user's own settings.
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Folder.filePath(QStringLiteral("reg")));
        Storage.SetStoragePath(QStringLiteral("Korbel Systems\\Tesmar 6\\Ondo"));
        Storage.SetActive(true);
        // The lambda captures the fixture, so TearDown has to clear it before the fixture goes
        // away.
        ViewsShell().Storage = [this] { return &Storage; };
        platform::SetSecretStore(platform::CreateFileSecretStore(Folder.filePath(QStringLiteral("keys/o.key"))));
        SetSyncAssistRights(&Rights);
        platform::SetMessageBoxPresenter(&Boxes);
        Options.List = Details.get();
        platform::SetPlanOptions(&Options);
        platform::SetOutlookBackend(Backend);
    }
    // The hooks point at members of the fixture and are cleared here, while those members still
    // live. The plan is global as well; it is emptied last, after its builder is gone, so that the
    // next test builds the school into an empty plan.
    void TearDown() override
    {
        platform::SetOutlookBackend(nullptr);
        platform::SetPlanOptions(nullptr);
        platform::SetMessageBoxPresenter(nullptr);
        SetSyncAssistRights(nullptr);
        platform::SetSecretStore(nullptr);
        ViewsShell().Storage = nullptr;
        B.reset();
        GetPlan()->Clear();
    }

    template <class T>
    struct TFree
    {
        // Forms made by CreateForm go back through FreeForm; a unique_ptr with its default deleter
        // would bypass that.
        void operator()(T* AForm) const { TMarletForm::FreeForm(AForm); }
    };
    template <class T>
    using TFormPtr = std::unique_ptr<T, TFree<T>>;
    // Creates a wizard without an owner, shows it and hands it over; it is freed when the returned
    // pointer dies. The exposure check is an EXPECT because ASSERT macros need a function that
    // returns void.
    template <class T>
    TFormPtr<T> Open()
    {
        TFormPtr<T> form(TMarletForm::CreateForm<T>(nullptr));
        form->show();
        // Laid out, so that clicks land on the controls.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    // A page just shown is laid out by the event loop first.
    static void Click(QAbstractButton* AButton)
    {
        QCoreApplication::processEvents();
        // A failed ASSERT leaves only this helper and the calling test runs on, which is one
        // reason the tests assert the active page after clicking. Whether the button is enabled is
        // not checked: a click on a disabled button has no effect, and the rights test relies on
        // that.
        ASSERT_TRUE(AButton->isVisible()) << AButton->objectName().toStdString();
        // Near the left edge: a radio button takes clicks on its circle and
        // text only, and a row may be wider than both.
        QTest::mouseClick(AButton, Qt::LeftButton, {}, QPoint(6, AButton->height() / 2));
    }
    // Searches only the folders directly below the root. Null means that no such folder exists,
    // which the tests read as "this object was not exported".
    std::shared_ptr<platform::TOutlookFolder> Folder_(const QString& AName) const
    {
        for (const auto& f : Backend->Root()->Folders)
            if (f->Name == AName)
                return f;
        return nullptr;
    }
    static QListWidgetItem* Item(QListWidget* AList, const QString& AText)
    {
        // The text must match in full; the first hit wins if there are several, and null is
        // returned when there is none.
        const QList<QListWidgetItem*> found = AList->findItems(AText, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
};

// ---------------------------------------------------------------------------
// Outlook (in memory)

TEST_F(SyncAssist, PlanEntriesOfCheckedClassesGoToOutlookAndTheWizardCloses)
{
    auto form = Open<TSyncToCalAssistForm>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tesmar > Externer Kalender"));
    EXPECT_EQ(form->HeaderLabel()->text(), QStringLiteral("Kalender-Dienst auswählen"));
    EXPECT_FALSE(form->BackwardButton()->isEnabled());
    ASSERT_TRUE(form->ForewardButton()->isEnabled());
    Click(form->ForewardButton());
    ASSERT_EQ(form->ActivePage(), form->SourceTabSheet());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tesmar > Outlook"));
    // Leaving the welcome page with Outlook chosen is what connects, and it does so exactly once.
    EXPECT_EQ(Backend->Connections, 1);

    Click(form->KlassenRadioButton());
    Click(form->ForewardButton());
    ASSERT_EQ(form->ActivePage(), form->ObjectsTabSheet());
    EXPECT_EQ(form->HeaderLabel()->text(), QStringLiteral("Klassen auswählen"));
    // The standard school has the two classes 5a and 5b.
    ASSERT_EQ(form->ObjectsListBox()->count(), 2);
    // Nothing checked: no way on; all checked, then one unchecked.
    EXPECT_FALSE(form->ForewardButton()->isEnabled());
    Click(form->SelectAllButton());
    EXPECT_TRUE(form->ForewardButton()->isEnabled());
    Click(form->UnselectAllButton());
    EXPECT_FALSE(form->ForewardButton()->isEnabled());
    Item(form->ObjectsListBox(), QStringLiteral("5b"))->setCheckState(Qt::Checked);
    ASSERT_TRUE(form->ForewardButton()->isEnabled());
    Click(form->ForewardButton());
    ASSERT_EQ(form->ActivePage(), form->ReadyTabSheet());
    EXPECT_TRUE(form->StartButton()->isEnabled());
    EXPECT_FALSE(form->ForewardButton()->isEnabled());

    // The whole run happens inside this click, so the next line can already expect the final page.
    // The error label is streamed into the assertion to show why a run ended elsewhere.
    Click(form->StartButton());
    ASSERT_EQ(form->ActivePage(), form->FinishedTabSheet()) << form->ErrorMessageLabel()->text().toStdString();
    EXPECT_EQ(form->ExitButton()->text(), QStringLiteral("Schließen"));
    // The three are joined with ||, so a single button still enabled fails the check; closing is
    // the one way left.
    EXPECT_FALSE(form->BackwardButton()->isEnabled() || form->ForewardButton()->isEnabled()
                 || form->StartButton()->isEnabled());
    EXPECT_EQ(form->ProgressLabel()->text(), QStringLiteral("Synchronisation beendet"));
    // Only the checked class: its plan entries and its calendar entries.
    ASSERT_NE(Folder_(QStringLiteral("5b")), nullptr);
    EXPECT_FALSE(Folder_(QStringLiteral("5b"))->Items.empty());
    EXPECT_NE(Folder_(QStringLiteral("5b*")), nullptr);
    // 5a was unchecked again by "unselect all", so a folder for it would mean that the run ignored
    // the check marks.
    EXPECT_EQ(Folder_(QStringLiteral("5a")), nullptr);
    // The synchronizer exists for the run only; the form has to let go of it once the run is over.
    EXPECT_EQ(form->Synchronizer(), nullptr);

    Click(form->ExitButton());
    // After a run the exit button yields mrOk, even if the run was aborted or failed. Before a run
    // the same button yields mrCancel.
    EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(SyncAssist, ThePlanCalendarGoesIntoANewOrAnExistingOutlookCalendar)
{
    auto form = Open<TSyncToCalAssistForm>();
    Click(form->ForewardButton());
    // The plan calendar is the preselected source, so the second forward click needs no choice.
    ASSERT_TRUE(form->KalenderRadioButton()->isChecked());
    Click(form->ForewardButton());
    ASSERT_EQ(form->ActivePage(), form->CalendarTabSheet());
    ASSERT_EQ(form->CalendarComboBox()->count(), 1);
    EXPECT_EQ(form->CalendarComboBox()->itemText(0), QStringLiteral("Hauptkalender"));
    Click(form->ForewardButton());
    ASSERT_EQ(form->ActivePage(), form->ExternalCalendarTabSheet());
    EXPECT_EQ(form->HeaderLabel()->text(), QStringLiteral("Outlook-Kalender auswählen"));
    // The default calendar first.
    ASSERT_GE(form->ExternalCalendarComboBox()->count(), 1);
    EXPECT_TRUE(form->ForewardButton()->isEnabled());
    EXPECT_FALSE(form->ExternalCalendarNameEdit()->isEnabled());

    // A new calendar needs a name.
    Click(form->NewCalendarRadioButton());
    EXPECT_TRUE(form->ExternalCalendarNameEdit()->isEnabled());
    EXPECT_FALSE(form->ExternalCalendarComboBox()->isEnabled());
    EXPECT_FALSE(form->ForewardButton()->isEnabled());
    QTest::keyClicks(form->ExternalCalendarNameEdit(), QStringLiteral("Schule"));
    ASSERT_TRUE(form->ForewardButton()->isEnabled());
    Click(form->ForewardButton());
    Click(form->StartButton());
    ASSERT_EQ(form->ActivePage(), form->FinishedTabSheet()) << form->ErrorMessageLabel()->text().toStdString();
    ASSERT_NE(Folder_(QStringLiteral("Schule")), nullptr);
    // One Outlook item per calendar entry of the plan. The size is cast because the item container
    // counts unsigned while the plan counts in int32_t.
    EXPECT_EQ(int32_t(Folder_(QStringLiteral("Schule"))->Items.size()), GetPlan()->Kalender()->Eintraege()->Count());

    // Into the existing one: merged, the count stays.
    auto again = Open<TSyncToCalAssistForm>();
    // Three steps with the defaults kept: welcome, source and plan calendar. They end on the
    // external calendar page.
    Click(again->ForewardButton());
    Click(again->ForewardButton());
    Click(again->ForewardButton());
    QComboBox* box = again->ExternalCalendarComboBox();
    // findText gives -1 if the first run did not leave a calendar of that name, and the assertion
    // below then stops the test.
    box->setCurrentIndex(box->findText(QStringLiteral("Schule")));
    ASSERT_GE(box->currentIndex(), 0);
    Click(again->ForewardButton());
    // Back from the ready page leads to the external calendar page.
    Click(again->BackwardButton());
    EXPECT_EQ(again->ActivePage(), again->ExternalCalendarTabSheet());
    Click(again->ForewardButton());
    Click(again->StartButton());
    ASSERT_EQ(again->ActivePage(), again->FinishedTabSheet()) << again->ErrorMessageLabel()->text().toStdString();
    // The second run must recognise the items of the first. With N entries the folder still holds
    // N items; a run that merely added would leave 2N.
    EXPECT_EQ(int32_t(Folder_(QStringLiteral("Schule"))->Items.size()), GetPlan()->Kalender()->Eintraege()->Count());
}

TEST_F(SyncAssist, WithoutOutlookTheWelcomePageStaysWithTheErrorBox)
{
    // Takes away the backend that SetUp installed before the form tries to connect, so the attempt
    // fails and the wizard cannot move on.
    platform::SetOutlookBackend(nullptr);
    auto form = Open<TSyncToCalAssistForm>();
    Click(form->ForewardButton());
    EXPECT_EQ(form->ActivePage(), form->WelcomeTabSheet());
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Texts[0], QStringLiteral("Outlook registration failed"));
    // Before the run the exit button cancels.
    Click(form->ExitButton());
    EXPECT_EQ(form->ModalResult(), mrCancel);
}

TEST_F(SyncAssist, AbortingTheRunShowsTheErrorPageAndTouchesNoFurtherObject)
{
    auto form = Open<TSyncToCalAssistForm>();
    Click(form->ForewardButton());
    Click(form->LehrerRadioButton());
    Click(form->ForewardButton());
    Click(form->SelectAllButton());
    Click(form->ForewardButton());
    // The user presses "Abbrechen" as soon as the run handles events, and
    // the first answer is no, the second yes.
    Boxes.Answers = {QMessageBox::No, QMessageBox::Yes};
    int32_t asked = 0;
    std::function<void()> press = [&] {
        // The page check keeps the handler quiet before the run, since Click processes events too
        // before it presses Start. The limit of two matches the two prepared answers and stops
        // further presses once the abort has been confirmed.
        if (form->ActivePage() == form->ProgressTabSheet() && asked < 2) {
            ++asked;
            // Calls the handler directly and not by mouse. The recorder answers the question at
            // once: "No" lets the run go on, "Yes" ends it.
            form->ExitButtonClick();
        }
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, press);
    // With interval 0 the timer fires whenever events are processed, so during the run it fires
    // only when the run itself lets events through.
    timer.start(0);
    Click(form->StartButton());
    timer.stop();
    ASSERT_EQ(asked, 2);
    EXPECT_EQ(Boxes.Texts[0], QStringLiteral("Möchten Sie die Kalender-Synchronisation vorzeitig abbrechen?"));
    EXPECT_EQ(Boxes.Captions[0], QStringLiteral("Bestätigen"));
    ASSERT_EQ(form->ActivePage(), form->ErrorTabSheet());
    EXPECT_EQ(form->ErrorMessageLabel()->text(), QStringLiteral("Die Synchronisation wurde vorzeitig abgebrochen"));
    // Not every teacher went out (the run ends after the running one).
    int32_t made = 0;
    // Counts the teachers whose folder was created. All three were checked, so any number below 3
    // proves that the abort cut the run short; the exact number depends on when events were
    // handled.
    for (const char* code : {"KRA", "MUE", "SCH"})
        made += Folder_(QString::fromLatin1(code)) != nullptr;
    EXPECT_LT(made, 3);
    Click(form->ExitButton());
    EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(SyncAssist, TheProgressLabelCountsTheCheckedObjects)
{
    auto form = Open<TSyncToCalAssistForm>();
    Click(form->ForewardButton());
    Click(form->KlassenRadioButton());
    Click(form->ForewardButton());
    Click(form->SelectAllButton());
    Click(form->ForewardButton());
    // What the label reads whenever the run lets events through.
    QStringList seen;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const QString text = form->ProgressLabel()->text();
        // Only changes of the text are kept, so a label that stands still over many timer ticks
        // appears once.
        if (seen.isEmpty() || seen.last() != text)
            seen << text;
    });
    timer.start(0);
    Click(form->StartButton());
    timer.stop();
    ASSERT_EQ(form->ActivePage(), form->FinishedTabSheet()) << form->ErrorMessageLabel()->text().toStdString();
    const QStringList wanted{QStringLiteral("Verbindung aufbauen"), QStringLiteral("Synchronisation starten"),
                             QStringLiteral("Synchronisiere Klasse 1 von 2"), QStringLiteral("Synchronisiere Klasse 2 von 2"),
                             QStringLiteral("Verbindung schließen")};
    // The texts are looked up one by one and the lists are not compared as a whole, because
    // polling may also catch the label's text from before the run or after it.
    for (const QString& w : wanted)
        EXPECT_TRUE(seen.contains(w)) << w.toStdString() << " in " << seen.join(QLatin1Char('|')).toStdString();
    // Class 1 must be reported before class 2; being in the list alone would not show the order.
    EXPECT_LT(seen.indexOf(wanted[2]), seen.indexOf(wanted[3]));
    EXPECT_EQ(form->ProgressBar()->value(), 100);
}

// ---------------------------------------------------------------------------
// Rights

TEST_F(SyncAssist, EveryWizardNeedsTheRightOfTheChosenService)
{
    // Level 2 is enough for the forward button with Outlook, and level 1 is too little with
    // Google, so each wizard shows both outcomes by switching the service alone.
    Rights.Outlook = 2;
    Rights.Google = 1;
    // The own-plan wizard also needs a selected teacher. With one set as the current user, its
    // forward button depends on the rights alone.
    Rights.Lehrer = S->MUE;
    // Works on the common base class, so the same walk covers all three wizards. It changes
    // Rights.Outlook on the way and must set it back to 2 for the wizard checked next.
    auto check = [this](TSyncAssistForm* AForm) {
        SCOPED_TRACE(AForm->objectName().toStdString());
        EXPECT_TRUE(AForm->ForewardButton()->isEnabled());
        Click(AForm->GoogleRadioButton());
        EXPECT_FALSE(AForm->ForewardButton()->isEnabled());
        // The button is disabled, so this click must leave the wizard on its welcome page.
        Click(AForm->ForewardButton());
        EXPECT_EQ(AForm->ActivePage(), AForm->WelcomeTabSheet());
        Click(AForm->OutlookRadioButton());
        EXPECT_TRUE(AForm->ForewardButton()->isEnabled());
        // Without any right the exports stay closed too.
        Rights.Outlook = 0;
        // The rights changed behind the form's back with no input event, so the form has to be
        // told to work out its buttons again.
        AForm->EditChange();
        EXPECT_FALSE(AForm->ForewardButton()->isEnabled());
        Click(AForm->ForewardButton());
        EXPECT_EQ(AForm->ActivePage(), AForm->WelcomeTabSheet());
        Rights.Outlook = 2;
        // Leave Outlook as the remembered choice.
        AForm->EditChange();
    };
    // The temporary pointer lives to the end of the statement, so the form stays open throughout
    // the check and is freed before the next wizard is created.
    check(Open<TSyncToCalAssistForm>().get());
    check(Open<TSyncFromCalAssistForm>().get());
    check(Open<TSyncMyCalAssistForm>().get());
}

TEST_F(SyncAssist, TheOwnPlanWizardOffersOtherTeachersOnlyToAdministrators)
{
    Rights.Admin = false;
    Rights.Lehrer = S->SCH;
    {
        // The inner block closes this form before the rights change, so each form is opened under
        // one fixed set of rights.
        auto form = Open<TSyncMyCalAssistForm>();
        ASSERT_EQ(form->cbxName()->count(), 1);
        EXPECT_EQ(form->cbxName()->itemText(0), QStringLiteral("SCH"));
        EXPECT_EQ(form->SelectedLehrer(), S->SCH);
        EXPECT_TRUE(form->ForewardButton()->isEnabled());
    }
    // A user who is no teacher of the plan gets nobody.
    Rights.Lehrer = nullptr;
    {
        auto form = Open<TSyncMyCalAssistForm>();
        // With no teacher the list stays empty and the forward button closed, although the Outlook
        // right itself is there.
        EXPECT_EQ(form->cbxName()->count(), 0);
        EXPECT_FALSE(form->ForewardButton()->isEnabled());
    }
    // An administrator chooses from all; nobody is preselected without a
    // current teacher.
    Rights.Admin = true;
    auto form = Open<TSyncMyCalAssistForm>();
    ASSERT_EQ(form->cbxName()->count(), 3);
    EXPECT_EQ(form->SelectedLehrer(), nullptr);
    EXPECT_FALSE(form->ForewardButton()->isEnabled());
    form->cbxName()->setCurrentIndex(form->cbxName()->findText(QStringLiteral("KRA")));
    ASSERT_TRUE(form->ForewardButton()->isEnabled());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Meinen Kalender synchronisieren"));
    // This wizard goes from the welcome page straight to the ready page: the chosen teacher is
    // already the object to export.
    Click(form->ForewardButton());
    ASSERT_EQ(form->ActivePage(), form->ReadyTabSheet());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Meine Termine -> Outlook"));
    Click(form->StartButton());
    ASSERT_EQ(form->ActivePage(), form->FinishedTabSheet()) << form->ErrorMessageLabel()->text().toStdString();
    EXPECT_NE(Folder_(QStringLiteral("KRA")), nullptr);
    EXPECT_NE(Folder_(QStringLiteral("KRA*")), nullptr);
}

// ---------------------------------------------------------------------------
// Google, against the loopback fake

struct GoogleAssist : SyncAssist
{
    std::unique_ptr<peers::LoopbackPeer> Peer;
    QString Base;

    void SetUp() override
    {
        // The base set-up comes first, because the settings below need an active storage and the
        // token needs the secret store. A failed ASSERT in SetUp makes the test framework skip the
        // test body.
        SyncAssist::SetUp();
        ASSERT_TRUE(peers::TestCA::Shared().Made());
        // The server's certificate is issued by a test authority. Without this file the client
        // would not accept the TLS connection; TearDown resets the setting because it applies to
        // every session.
        TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());
        Peer = std::make_unique<peers::LoopbackPeer>(QStringLiteral("google_peer.py"),
                                                     peers::TlsArguments(peers::TPeerTls::Valid));
        ASSERT_TRUE(Peer->Started()) << Peer->Errors().toStdString();
        // The server picks its port when it starts, so the address can only be put together after
        // Started() has succeeded.
        Base = QStringLiteral("https://127.0.0.1:%1").arg(Peer->Port());
        const QString key = QStringLiteral("Google");
        Storage.WriteString(key, QStringLiteral("ClientId"), QStringLiteral("test-client.apps"));
        Storage.WriteString(key, QStringLiteral("ClientSecret"), QStringLiteral("test-secret"));
        // Token, sign-in and calendar requests all go to the loopback server through these
        // settings. They are read from storage, so they have to be written before a wizard opens.
        Storage.WriteString(key, QStringLiteral("TokenEndpoint"), Base + QStringLiteral("/oauth2/v4/token"));
        Storage.WriteString(key, QStringLiteral("AuthorizationEndpoint"), Base + QStringLiteral("/o/oauth2/v2/auth"));
        Storage.WriteString(key, QStringLiteral("ApiEndpoint"), Base);
        // A token kept from an earlier sign-in.
        ASSERT_TRUE(StoreGoogleRefreshToken(QStringLiteral("rt-fixed-for-tests")));
    }
    void TearDown() override
    {
        TMarletINetSession::SetDefaultCaFile(QString());
        SyncAssist::TearDown();
    }
    // Fetches the server's own view of its calendars, so the tests check what really arrived there
    // and not what the form claims. A body that is no JSON object gives an empty object.
    QJsonObject State()
    {
        platform::TGoogleHttpClient http(QStringLiteral("Test"));
        return QJsonDocument::fromJson(http.Send("GET", QUrl(Base + QStringLiteral("/_/state")), {}, {}).Body).object();
    }
    QString IdOf(const QString& ASummary)
    {
        // Looks through all calendars for one with this title and returns its id, or an empty
        // string if there is none.
        for (const QJsonValue& c : State()[QStringLiteral("calendars")].toObject())
            if (c[QStringLiteral("calendar")][QStringLiteral("summary")].toString() == ASummary)
                return c[QStringLiteral("calendar")][QStringLiteral("id")].toString();
        return QString();
    }
    // Sends one order to the server. "seed" takes a calendar id and a number of events; "fail"
    // takes a status code and how many requests are to be answered with it.
    void Control(const QJsonObject& AnOrder)
    {
        platform::TGoogleHttpClient http(QStringLiteral("Test"));
        ASSERT_EQ(http.Send("POST", QUrl(Base + QStringLiteral("/_/control")), {{"Content-Type", "application/json"}},
                            QJsonDocument(AnOrder).toJson())
                      .StatusCode,
                  200);
    }
    // Google chosen and signed in with the kept token; no browser opens.
    template <class T>
    TFormPtr<T> SignedIn()
    {
        // Opens a wizard and takes it past the Google sign-in. The caller gets it on the page that
        // follows, which differs from wizard to wizard.
        auto form = Open<T>();
        int32_t browsers = 0;
        // Counts attempts to open a browser. Returning false reports that none was opened, so a
        // sign-in that does not get by with the token cannot wait for a user.
        form->GoogleClient()->OnOpenBrowser = [&browsers](TMarletGoogleClient*, const QUrl&) {
            ++browsers;
            return false;
        };
        Click(form->GoogleRadioButton());
        Click(form->ForewardButton());
        EXPECT_EQ(form->ActivePage(), form->GoogleLoginTabSheet());
        // The login page has no way on by the forward button; a successful sign-in turns the page
        // itself.
        EXPECT_FALSE(form->ForewardButton()->isEnabled());
        Click(form->GoogleSignInButton());
        EXPECT_EQ(browsers, 0);
        EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join(QLatin1Char('|')).toStdString();
        // The counting handler refers to a local variable of this function, so it must be replaced
        // before the form is returned and outlives that variable.
        form->GoogleClient()->OnOpenBrowser = [](TMarletGoogleClient*, const QUrl&) { return false; };
        return form;
    }
};

TEST_F(GoogleAssist, TheOwnPlanGoesToGoogleAfterASignInByTheKeptToken)
{
    Rights.Admin = false;
    Rights.Lehrer = S->MUE;
    auto form = SignedIn<TSyncMyCalAssistForm>();
    ASSERT_EQ(form->ActivePage(), form->ReadyTabSheet());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Meine Termine -> Google-Kalender"));
    Click(form->BackwardButton());
    EXPECT_EQ(form->ActivePage(), form->GoogleLoginTabSheet());
    // Going back to the login page means signing in once more, which again leads to the ready
    // page.
    Click(form->GoogleSignInButton());
    Click(form->StartButton());
    ASSERT_EQ(form->ActivePage(), form->FinishedTabSheet()) << form->ErrorMessageLabel()->text().toStdString();
    EXPECT_FALSE(IdOf(QStringLiteral("MUE")).isEmpty());
    EXPECT_FALSE(IdOf(QStringLiteral("MUE*")).isEmpty());
    // This wizard is closed before the others open, so they can only know its choice from what was
    // stored.
    form.reset();

    // The choice of Google is shared with the plan export.
    auto other = Open<TSyncToCalAssistForm>();
    EXPECT_TRUE(other->GoogleRadioButton()->isChecked());
    auto import = Open<TSyncFromCalAssistForm>();
    // The import remembers its service separately and still stands on Outlook.
    EXPECT_TRUE(import->OutlookRadioButton()->isChecked());
}

TEST_F(GoogleAssist, AGoogleCalendarIsImportedIntoThePlanCalendar)
{
    Control({{QStringLiteral("seed"), QJsonArray{QStringLiteral("ferien@group.example.test"), 3}}});
    auto form = SignedIn<TSyncFromCalAssistForm>();
    // The import asks in the opposite order: the external calendar as source first, then the
    // calendar of the plan.
    ASSERT_EQ(form->ActivePage(), form->ExternalCalendarTabSheet());
    EXPECT_EQ(form->HeaderLabel()->text(), QStringLiteral("Google-Kalender auswählen"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Google-Kalender > tesmar"));
    QComboBox* box = form->ExternalCalendarComboBox();
    // Selected by the calendar's id, which the box keeps as item data, and not by the visible
    // title.
    box->setCurrentIndex(box->findData(QStringLiteral("ferien@group.example.test")));
    ASSERT_GE(box->currentIndex(), 0);
    Click(form->ForewardButton());
    ASSERT_EQ(form->ActivePage(), form->CalendarTabSheet());
    EXPECT_EQ(form->CalendarComboBox()->currentText(), QStringLiteral("Hauptkalender"));
    Click(form->ForewardButton());
    const int32_t before = GetPlan()->Kalender()->Eintraege()->Count();
    Click(form->StartButton());
    ASSERT_EQ(form->ActivePage(), form->FinishedTabSheet()) << form->ErrorMessageLabel()->text().toStdString();
    // The three seeded events must arrive as three new entries beside those the plan already had.
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->Count(), before + 3);
    Click(form->ExitButton());
    EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(GoogleAssist, AServerErrorOfTheRunShowsTheErrorPage)
{
    auto form = SignedIn<TSyncToCalAssistForm>();
    ASSERT_EQ(form->ActivePage(), form->SourceTabSheet());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tesmar > Google-Kalender"));
    Click(form->ForewardButton());
    Click(form->ForewardButton());
    ASSERT_EQ(form->ActivePage(), form->ExternalCalendarTabSheet());
    Click(form->NewCalendarRadioButton());
    QTest::keyClicks(form->ExternalCalendarNameEdit(), QStringLiteral("Schule"));
    Click(form->ForewardButton());
    // Ordered only now, so sign-in and the list of calendars still succeed and the error falls
    // into the run. The count of 50 makes further requests of the run fail as well, not just the
    // first.
    Control({{QStringLiteral("fail"), QJsonArray{500, 50}}});
    Click(form->StartButton());
    ASSERT_EQ(form->ActivePage(), form->ErrorTabSheet());
    EXPECT_EQ(form->ErrorMessageLabel()->text(), QStringLiteral("[Server error] Internal Server Error"));
    EXPECT_EQ(form->ExitButton()->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(form->Synchronizer(), nullptr);
}

TEST_F(GoogleAssist, ASignInThatFailsStaysOnItsPage)
{
    auto form = Open<TSyncFromCalAssistForm>();
    form->GoogleClient()->OnOpenBrowser = [](TMarletGoogleClient*, const QUrl&) { return false; };
    Click(form->GoogleRadioButton());
    Click(form->ForewardButton());
    // Only one request fails: the first sign-in gets the error and the second succeeds without a
    // further order.
    Control({{QStringLiteral("fail"), QJsonArray{500, 1}}});
    Click(form->GoogleSignInButton());
    EXPECT_EQ(form->ActivePage(), form->GoogleLoginTabSheet());
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Texts[0], QStringLiteral("[Server error] Internal Server Error"));
    // Again, now that the server answers.
    Click(form->GoogleSignInButton());
    EXPECT_EQ(form->ActivePage(), form->ExternalCalendarTabSheet());
}

TEST_F(GoogleAssist, SwitchingTheKeptTokenOffRemovesItFromTheSecretStore)
{
    ASSERT_FALSE(LoadGoogleRefreshToken().isEmpty());
    // The options are global and may not have been loaded yet. The path names a file that the test
    // does not create.
    if (!GetOptions())
        LoadOptions(Folder.filePath(QStringLiteral("none.opt")));
    ASSERT_NE(GetOptions(), nullptr);
    const bool was = GetOptions()->StoreGoogleRefreshToken();
    // Puts the fixture's plan options in place again, whatever loading the options has set.
    platform::SetPlanOptions(&Options);
    GetOptions()->SetStoreGoogleRefreshToken(false);
    {
        // The form is opened and closed within the block, so the checks below see what its whole
        // life leaves in the store.
        auto form = Open<TSyncToCalAssistForm>();
        EXPECT_TRUE(form->GoogleClient()->RefreshToken().isEmpty());
    }
    EXPECT_TRUE(LoadGoogleRefreshToken().isEmpty());
    // The token must not turn up in the ordinary settings either.
    EXPECT_TRUE(Storage.ReadString(QStringLiteral("Google"), QStringLiteral("RefreshToken"), QString()).isEmpty());
    GetOptions()->SetStoreGoogleRefreshToken(true);
    {
        // Kept while the option is on: a token of the sign-in is stored.
        auto form = Open<TSyncToCalAssistForm>();
        // Stands in for a sign-in: the token is set on the client and has to be in the store once
        // the form is closed.
        form->GoogleClient()->SetRefreshToken(QStringLiteral("rt-fixed-for-tests"));
    }
    EXPECT_EQ(LoadGoogleRefreshToken(), QStringLiteral("rt-fixed-for-tests"));
    // The options outlive the test, so the earlier value is put back for the tests that follow.
    GetOptions()->SetStoreGoogleRefreshToken(was);
}

} // namespace tfSyncAssist_
