/*
 * Drives the timetable screen and the dialog that books resources for one of its entries, on the
 * global plan with a fixed clock. The basic fixture swaps the screen's static host hooks, dialogs
 * and message boxes for test doubles and puts them back afterwards. The online fixture adds a test
 * server, a command registry and a login as a teacher; Connect must run before anything that needs
 * rights or the server. Edits go from the screen into the plan's change log, Synchronisieren sends
 * them, and a second client loads the plan to show what arrived.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QTest>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "controls/MarletButton.h"
#include "controls/MarletCommands.h"
#include "controls/MarletPanels.h"
#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "platform/Registry.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/uRechte.h"
#include "remote/uRemoteClient.h"
#include "tests/plan/PlanFixture.h"
#include "views/fOndoStundenplanView.h"
#include "views/fTerminRessourcenDialog.h"
#include "tests/views/ViewsTestSupport.h"
#include "controls/MarletListView.h"
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "views/uScheduler.h"
#include "views/ViewsShell.h"
#include "tools/TestPlanServer.h"
#include "tools/TestPlanStorage.h"

namespace tfOndoStundenplanView_ {

using plantests::Datum;
using plantests::DatumUhr;

// Adds a resource straight to the open plan. Call it before the first Connect if the server's
// stored copy is to contain it from the start. The code is read as Latin-1.
TZETRessource* OndoRessource(const char* ACode)
{
    auto* r = NewDataObject<TZETRessource>(GetPlan()->Ressourcen());
    GetPlan()->Ressourcen()->Add(r);
    r->SetKuerzel(QString::fromLatin1(ACode));
    return r;
}

using TOndoObjekte = std::vector<const TMarletDataObject*>;

// The objects of a list view's items (data objects), in order.
TOndoObjekte OndoListObjects(const TMarletListView* AView)
{
    // The cast is unchecked, so use this only on views whose items carry data objects. The result
    // holds addresses, and comparing it with an expected list checks both the members and their
    // order.
    TOndoObjekte objects;
    for (int32_t i = 0; i < AView->ItemCount(); ++i)
        objects.push_back(static_cast<const TMarletDataObject*>(TMarletListView::ItemData(AView->Item(i))));
    return objects;
}

// Selects the item of the object alone.
void OndoSelect(TMarletListView* AView, const TMarletDataObject* AObject)
{
    // Clearing first leaves exactly the wanted item selected. An object that is not in the view
    // leaves nothing selected and reports no failure.
    AView->clearSelection();
    for (int32_t i = 0; i < AView->ItemCount(); ++i)
        if (TMarletListView::ItemData(AView->Item(i)) == AObject)
            AView->Item(i)->setSelected(true);
}

// Collects the message boxes and answers them with Answer.
class TOndoViewBoxes : public platform::MessageBoxPresenter
{
public:
    // One text for each box, in the order shown. Tests compare it to prove which question was
    // asked and how often.
    QStringList Texts;
    // Read when a box is shown, so a test can switch from No to Yes between two calls of the same
    // command.
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
    // Returns at once without opening a window; a real box would wait for a click that no test
    // gives.
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& Request) override
    {
        Texts << Request.Text;
        return Answer;
    }
};

// The standard school in the program's plan; "now" is Wednesday
// 10 September 2025 10:00, in plan week 2. The screen mode is Mode.
struct fOndoStundenplanView : ::testing::Test
{
    void SetUp() override
    {
        // Plan, selection, options and hooks are global and outlive a test. SetUp therefore resets
        // them itself instead of relying on what ran before.
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        SchedulerSelection() = TZETSchedulerSelection();
        TTesmarOptions* options = GetOptions();
        options->ViewInfo1()->Clear();
        options->SetSchedulerFooter(false);
        options->SetZurueckZuGesamtplan(true);
        // The interval is in seconds: 10 becomes a timer interval of 10000 ms, which the timer
        // test checks.
        options->SetZurueckZuGesamtplanIntervall(10);
        options->SetTouchMausGesten(false);
        platform::SetMessageBoxPresenter(&Boxes);
        // A fresh host first drops hooks that may be left from elsewhere; then Mode is set alone.
        // The lambda reads the member on each call, so assigning Mode before Show decides the next
        // screen's mode.
        TOndoStundenplanViewForm::Host() = TOndoStundenplanViewForm::THost();
        TOndoStundenplanViewForm::Host().Mode = [this] { return Mode; };
        // An empty set means that no dialog is there, not that the program's own are used. Tests
        // install the ones they need, and commands without a dialog stay disabled.
        TOndoStundenplanViewForm::Dialogs() = TOndoStundenplanViewForm::TDialogs();
    }
    void TearDown() override
    {
        // The screen goes first: on closing it writes the object it shows into the options, so the
        // options must be cleared after it, and the plan's objects must still exist at that
        // moment.
        delete View;
        TOndoStundenplanViewForm::Host() = TOndoStundenplanViewForm::THost();
        // Unlike SetUp, which leaves the set empty, this puts the program's own dialogs back for
        // whatever runs next.
        TOndoStundenplanViewForm::Dialogs() = TOndoStundenplanViewForm::DefaultDialogs();
        // Boxes is a member of the fixture, so the global presenter must let go of it before the
        // fixture is destroyed.
        platform::SetMessageBoxPresenter(nullptr);
        SchedulerSelection() = TZETSchedulerSelection();
        GetOptions()->ViewInfo1()->Clear();
        B.reset();
        GetPlan()->Clear();
    }
    TOndoStundenplanViewForm* Show(int AWidth = 900, int AHeight = 600)
    {
        // The fixture owns the screen. A test that wants a second one deletes View first, and sets
        // it to null if TearDown could run before the next Show; otherwise TearDown would delete
        // it twice.
        View = TMarletForm::CreateForm<TOndoStundenplanViewForm>(nullptr);
        View->resize(AWidth, AHeight);
        View->show();
        return View;
    }
    // Clicks the centre of the grid cell of a day and slot row.
    void ClickCell(int32_t ADay, int32_t ARow)
    {
        // Days and rows count from 0, Monday being day 0. ClickCell(2, 1) hits Wednesday's second
        // slot, which starts at 08:50 and holds the MathA lesson.
        QRect r;
        View->Scheduler()->GetCellRect(ADay, 0, ARow, 0, 1, 1, r);
        QTest::mouseClick(View->Scheduler(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

    plantests::TDeutscheSprache Sprache;
    // Members are constructed before SetUp runs, so the school and the screen already see this
    // time when they are created.
    platform::ScopedClock Uhrzeit{DatumUhr(2025, 9, 10, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    TOndoViewBoxes Boxes;
    TZETScreenMode Mode = TZETScreenMode::smStandard;
    TOndoStundenplanViewForm* View = nullptr;
};

// The user's policy values on the plan document; -1: no permission.
struct TOndoRechte
{
    // The order matters for the short forms used below: {4, 4, 4} leaves Resources at -1, {2} sets
    // Rooms alone, and {-1, -1, -1, 2} sets Resources alone. In the tests, 2 covers the user's own
    // objects and 4 those of others too.
    int32_t Rooms = -1;
    int32_t Lessons = -1;
    int32_t Absences = -1;
    int32_t Resources = -1;
};

// The same school, stored on a test plan server as the document PlanID and
// open there; the user "anna" is the teacher MUE. The main window's
// commands the screen serves are in Commands.
struct fOndoStundenplanOnline : fOndoStundenplanView
{
    void SetUp() override
    {
        // The base comes first, because the lines below change teachers and lessons of the school
        // it builds.
        fOndoStundenplanView::SetUp();
        // The user name ties the login to the teacher. Without it no entry would count as the
        // user's own, and the cases for level 2 would lose their meaning.
        S->MUE->SetUsername(QStringLiteral("anna"));
        // Wednesday's MathA names its teacher, so that its entries are MUE's.
        S->MathAMi->Lehrer()->Add(S->MUE);
        Server.ReadTimeout = 3000;
        Server.SetStorage(&Storage);
        // The server has to run before its port is asked for, since the channel is pointed at that
        // port further down.
        Server.Start();
        InitializeRemoteClient();
        RemoteChannel()->SetRemoteHost(QStringLiteral("127.0.0.1"));
        RemoteChannel()->SetRemotePort(Server.Port());
        RemoteChannel()->Deadline = 3000;
        RemoteClient()->SetUserName(QStringLiteral("anna"));
        RemoteClient()->SetPassword(QStringLiteral("x"));
        // The registry is filled by hand with the commands the tests look at. The name serves as
        // caption too, as no test here reads the captions.
        for (const char* name : {"RaumAendernCommand", "RessourcenBuchenCommand", "RaumbuchungCommand",
                                 "NeuerZusatzunterrichtCommand", "NeueFehlzeitCommand", "LoeschenCommand",
                                 "BearbeitenCommand", "NeuCommand", "SendEmailCommand", "GotoLehrerCommand"})
            Commands.Add(QString::fromLatin1(name), QString::fromLatin1(name));
        // The global pointer refers to a member of this fixture, so TearDown resets it before the
        // registry is destroyed.
        SetMainCommands(&Commands);
    }
    void TearDown() override
    {
        // The screen is deleted while the commands, the connection and the plan still exist. The
        // null is needed because the base TearDown deletes View again.
        delete View;
        View = nullptr;
        SetMainCommands(nullptr);
        // Tests install hooks that capture their own local counters by reference. Those are gone
        // by now, so the hook must not be called any more.
        ViewsShell().PostUpdateContent = nullptr;
        // First the global pointer is released, then the proxy it referred to, and only then the
        // client the proxy was built on. Another order would leave one of them pointing at a
        // destroyed object.
        SetRemoteStorage(nullptr);
        Proxy.reset();
        FinalizeRemoteClient();
        UpdateCurrentUser(nullptr, QString());
        fOndoStundenplanView::TearDown();
    }
    // Logs in with the rights (again) and opens the plan on the server.
    void Connect(const TOndoRechte& ARechte)
    {
        // Rights come with the login, so changing them on a connected client takes a logoff and a
        // new login.
        if (RemoteClient()->Connected())
            RemoteClient()->Logoff();
        TMarletRemoteUserWorkspace profile;
        profile.SetUserName(QStringLiteral("anna"));
        auto* document = new TMarletRemoteUserWorkspaceDocument();
        document->SetID(PlanID);
        // A negative level adds no permission at all, which is not the same as adding one with
        // level 0.
        auto permit = [document](const char* AName, int32_t ALevel) {
            if (ALevel >= 0)
                document->Permissions()->Add(
                    new TMarletRemoteUserWorkspacePermission(QString::fromLatin1(AName), ALevel));
        };
        permit("TesmarOndo.EditRooms", ARechte.Rooms);
        permit("TesmarOndo.EditAdditionalLessons", ARechte.Lessons);
        permit("TesmarOndo.EditAbsences", ARechte.Absences);
        permit("TesmarOndo.EditResources", ARechte.Resources);
        profile.FileSpace()->Documents()->Add(document);
        // The server must have the profile before Login, as the login is what hands the rights to
        // the client.
        Server.SetLoginProfile(&profile);
        RemoteClient()->Login();
        // Only the first call stores the plan under PlanID. Later calls keep the proxy and the
        // stored document and change nothing but the rights, so a test can reconnect without
        // losing its edits.
        if (!Proxy) {
            Proxy = std::make_unique<TMarletRemoteStorageServiceProxy>(RemoteClient(), GetPlan());
            Proxy->Store(PlanID, QStringLiteral("Plan"));
            SetRemoteStorage(Proxy.get());
        }
        // Comes last, when both the login and the plan are in place to determine the user from.
        UpdateCurrentUser(GetPlan(), QString());
    }
    // Sends the plan's change log to the server.
    void Synchronisieren()
    {
        // The proxy reports trouble through the text, and an empty one means success. The
        // assertion ends just this helper, not the calling test. Connect must have run, because
        // Proxy is null before that.
        QString message;
        Proxy->Synchronize(message);
        ASSERT_TRUE(message.isEmpty()) << message.toStdString();
    }
    // Another client that loads the plan from the server now.
    struct TOtherClient
    {
        explicit TOtherClient(uint16_t APort, const TMarletGuid& AnID)
        {
            Channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
            Channel.SetRemotePort(APort);
            Channel.Deadline = 3000;
            Client.SetVersion(QStringLiteral("6.0.173"));
            Client.SetUserName(QStringLiteral("bert"));
            Client.SetPassword(QStringLiteral("y"));
            Client.Login();
            // Loads the server's state once, at construction. Edits synchronised later do not show
            // up here, so a test asks for a new client after each synchronisation it wants to
            // check.
            Proxy.Load(AnID, QStringLiteral("Plan"));
        }
        // The order of these members is needed: the client takes the channel's address, and the
        // proxy takes the client's and the plan's. They are built from top to bottom and destroyed
        // in reverse.
        TMarletTCPRemoteChannel Channel;
        TMarletRemoteClient Client{&Channel};
        TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};
        TMarletRemoteStorageServiceProxy Proxy{&Client, Plan.get()};
    };
    // The loaded objects belong to the returned client. Keep it in a variable for as long as its
    // plan is read.
    std::unique_ptr<TOtherClient> ServerPlan() { return std::make_unique<TOtherClient>(Server.Port(), PlanID); }
    // The change of the appointment that starts at AStart in APlan, by IDs.
    static TZETAenderung* AenderungVon(const TZETPlan* APlan, const TZETTermin* ATermin, double AStart)
    {
        // Compares IDs because a plan loaded from the server has its own objects at other
        // addresses. The small tolerance absorbs rounding in the start time. Changes without an
        // appointment are skipped, and null means that there is no match.
        for (int32_t i = 0; i < APlan->Aenderungen()->Count(); ++i) {
            TZETAenderung* a = APlan->Aenderungen()->GetItem(i);
            if (a->ATermin() && a->ATermin()->ID() == ATermin->ID() && std::abs(a->Start() - AStart) < 1e-6)
                return a;
        }
        return nullptr;
    }
    // Asks the registry for the wanted state rather than the action itself; other tests read
    // isEnabled of the action.
    bool Enabled(const char* AName) const { return Commands.WantedEnabled(QString::fromLatin1(AName)); }
    // The booking, lesson and absence dialogs stand in, each doing nothing.
    static void HookEditDialogs()
    {
        // Returning false means cancelled. The commands count as available, but carrying one out
        // changes nothing and posts no update.
        TOndoStundenplanViewForm::TDialogs& dialogs = TOndoStundenplanViewForm::Dialogs();
        dialogs.Raumbuchung = [](TZETAenderung*&, bool, TZETStammobjekt*, double, double) { return false; };
        dialogs.Zusatzunterricht = [](TZETAenderung*&, TZETStammobjekt*, TZETFehlzeit*, bool, double, double) {
            return false;
        };
        dialogs.Fehlzeit = [](TZETFehlzeit*&, TZETStammobjekt*, TZETTermin*, bool, double, double) { return false; };
    }
    bool Visible(const char* AName) const { return Commands.Command(QString::fromLatin1(AName))->isVisible(); }

    // Declared before the registry, which takes its address, so that it is constructed earlier and
    // destroyed later.
    QObject CommandOwner;
    TCommandRegistry Commands{&CommandOwner};
    TMarletGuid PlanID = TMarletGuid::NewGuid();
    // The function gives the storage an empty plan to fill whenever it needs one. The storage
    // stands before the server that points at it, so the server is destroyed first.
    platform::TTestPlanStorage Storage{[] { return static_cast<TMarletDataStorage*>(NewDataObject<TZETPlan>()); }};
    platform::TTestPlanServer Server;
    std::unique_ptr<TMarletRemoteStorageServiceProxy> Proxy;
};

} // namespace tfOndoStundenplanView_

using namespace tfOndoStundenplanView_;

// Closing the screen is what saves its state, so the options are read after the delete. The week
// counts from the plan's own numbering: Tuesday 9 September lies in week 2.
TEST_F(fOndoStundenplanView, TheScreenShowsAPlanAndKeepsItInTheOptions)
{
    Show();
    EXPECT_EQ(TOndoStundenplanViewForm::Instance(), View);
    View->GotoPlanobjekt(S->MUE, DatumUhr(2025, 9, 9, 8, 0), false);
    EXPECT_EQ(View->Stammobjekt(), S->MUE);
    EXPECT_EQ(View->SelWeekIndex(), 2);
    delete View;
    View = nullptr;
    // The shown object and week are in the options for the next start.
    EXPECT_EQ(GetOptions()->ViewInfo1()->Stammobjekt(), S->MUE);
    EXPECT_EQ(GetOptions()->ViewWeekIndex(), 2);
    EXPECT_EQ(GetOptions()->OndoStartView(), TZETOndoStartView::svStundenplan);
    // The static instance must not keep pointing at the deleted screen.
    EXPECT_EQ(TOndoStundenplanViewForm::Instance(), nullptr);
    // A new screen starts with the saved object.
    Show();
    EXPECT_EQ(View->Stammobjekt(), S->MUE);
}

// The options keep the shown object across plans: after another plan has
// replaced the one it came from, a new screen and its closing must not touch
// the objects that went with the old plan (the sanitizer build sees it).
TEST_F(fOndoStundenplanView, TheKeptObjectOfAPlanThatWentIsNotTouched)
{
    Show();
    View->GotoPlanobjekt(S->MUE, DatumUhr(2025, 9, 9, 8, 0), false);
    delete View;
    View = nullptr;
    // Makes sure that the options really hold the old teacher; without that the rest of the test
    // would prove nothing.
    ASSERT_EQ(GetOptions()->ViewInfo1()->Stammobjekt(), S->MUE);
    // The old school goes completely before the new one is built. S->MUE is another object from
    // here on, although its code is the same.
    B.reset();
    GetPlan()->Clear();
    B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
    S = &B->Schule();
    Show();
    // Showing nothing is accepted. If something is shown, it must be found in the list that owns
    // it, which an object of the old plan would not be.
    const TZETStammobjekt* shown = View->Stammobjekt();
    if (shown) {
        const auto* list = DataCast<TZETStammobjektliste>(shown->Owner());
        ASSERT_NE(list, nullptr);
        EXPECT_GE(list->IndexOf(shown), 0) << "the screen shows an object of the open plan";
    }
    // Closing belongs to the test, as it goes through the kept view information once more.
    delete View;
    View = nullptr;
}

// Walks through a table of rights, modes, plans and cells and compares seven commands and their
// popup items with the expected flags. For each row it logs in, opens a new screen, selects the
// cell and lets the screen recompute its commands.
TEST_F(fOndoStundenplanOnline, EditCommandsFollowRightsConnectionAndMode)
{
    // Class 5a in week 2 (8 to 12 Sept): Monday 1st MathA with SCH standing
    // in for MUE, Tuesday 1st DeutschA (SCH) with a room change, Wednesday
    // 2nd MathA (MUE, the user's own). MUE is absent on Monday 8 Sept.
    enum TOndoZelle { zKeine, zRaumaenderung, zEigene, zFremde, zMontag };
    struct TCase
    {
        const char* Name;
        bool Online;
        TOndoRechte Rechte;
        TZETScreenMode Modus;
        bool Lehrer; // MUE's plan instead of 5a's
        bool AlleWochen;
        TOndoZelle Zelle;
        // Raum ändern, Ressourcen, Raumbuchung, Zusatzunterricht, Fehlzeit, Löschen, Bearbeiten
        bool RA, RB, NB, ZU, FZ, DEL, ED;
    };
    // The flags follow the order above. With all rights on Wednesday's plain lesson the first five
    // are true, while deleting and editing are false because there is no change to act on. Booking
    // resources is allowed there by rooms level 4, although the rights {4, 4, 4} contain no
    // resource permission.
    const TCase cases[] = {
        {"offline every right is granted, yet nothing is enabled", false, {}, TZETScreenMode::smKiosk, false,
         false, zEigene, false, false, false, false, false, false, false},
        {"all rights", true, {4, 4, 4}, TZETScreenMode::smKiosk, false, false, zEigene, true, true, true, true, true,
         false, false},
        {"rooms 2: own entry only, no resources, no bookings", true, {2}, TZETScreenMode::smKiosk, false, false,
         zEigene, true, false, false, false, false, false, false},
        {"rooms 2 on another teacher's entry", true, {2}, TZETScreenMode::smKiosk, false, false, zFremde, false,
         false, false, false, false, false, false},
        {"rooms 3 without teams is level 2", true, {3}, TZETScreenMode::smKiosk, false, false, zFremde, false, false,
         false, false, false, false, false},
        {"rooms 4 on a room change: delete, no edit", true, {4}, TZETScreenMode::smKiosk, false, false,
         zRaumaenderung, true, true, true, false, false, true, false},
        {"all weeks: nothing that needs a week", true, {4, 4, 4}, TZETScreenMode::smKiosk, false, true, zEigene,
         false, false, false, false, false, false, false},
        {"lessons 2 on another object's plan", true, {-1, 2}, TZETScreenMode::smKiosk, false, false, zKeine, false,
         false, false, false, false, false, false},
        {"lessons 2 on the own plan", true, {-1, 2}, TZETScreenMode::smKiosk, true, false, zKeine, false, false,
         false, true, false, false, false},
        {"absences 2 on the own absence: new, delete and edit", true, {-1, -1, 2}, TZETScreenMode::smKiosk, true,
         false, zMontag, false, false, false, false, true, true, true},
        {"absences 2 on a class", true, {-1, -1, 2}, TZETScreenMode::smKiosk, false, false, zEigene, false, false,
         false, false, false, false, false},
    };
    // Every dialog is there, so that the rights alone decide.
    HookEditDialogs();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set before Show, since the screen asks the host for its mode.
        Mode = c.Modus;
        if (c.Online)
            Connect(c.Rechte);
        else if (RemoteClient()->Connected())
            RemoteClient()->Logoff();
        Show();
        // Friday noon first, so that each click moves the focus.
        View->GotoPlanobjekt(c.Lehrer ? static_cast<TZETStammobjekt*>(S->MUE) : S->K5a,
                             DatumUhr(2025, 9, 12, 12, 0), c.AlleWochen);
        if (c.AlleWochen)
            View->AllWeeks();
        // The cells are 0-based day and row. zFremde and zMontag click the same cell, but on
        // different plans: in 5a's it is the lesson SCH takes over, in MUE's it is the teacher's
        // absence.
        switch (c.Zelle) {
        case zRaumaenderung: ClickCell(1, 0); break;
        case zEigene: ClickCell(2, 1); break;
        case zFremde: ClickCell(0, 0); break;
        case zMontag: ClickCell(0, 0); break;
        case zKeine: break;
        }
        // Called explicitly so that the states are computed from the selection just made and not
        // from the one before the click.
        View->UpdateCommands();
        EXPECT_EQ(Enabled("RaumAendernCommand"), c.RA);
        EXPECT_EQ(Enabled("RessourcenBuchenCommand"), c.RB);
        EXPECT_EQ(Enabled("RaumbuchungCommand"), c.NB);
        EXPECT_EQ(Enabled("NeuerZusatzunterrichtCommand"), c.ZU);
        EXPECT_EQ(Enabled("NeueFehlzeitCommand"), c.FZ);
        EXPECT_EQ(Enabled("LoeschenCommand"), c.DEL);
        EXPECT_EQ(Enabled("BearbeitenCommand"), c.ED);
        // The popup items follow their commands.
        EXPECT_EQ(View->RaumAendernPopUpCommand()->isEnabled(), c.RA);
        EXPECT_EQ(View->RessourcenPopUpCommand()->isEnabled(), c.RB);
        EXPECT_EQ(View->RaumbuchungPopupCommand()->isEnabled(), c.NB);
        EXPECT_EQ(View->NeuerZusatzunterrichtPopUpCommand()->isEnabled(), c.ZU);
        EXPECT_EQ(View->NeueFehlzeitPopupCommand()->isEnabled(), c.FZ);
        EXPECT_EQ(View->LoeschenPopUpCommand()->isEnabled(), c.DEL);
        EXPECT_EQ(View->BearbeitenPopUpCommand()->isEnabled(), c.ED);
        // Each case gets a new screen, so neither the mode nor the selection of one row carries
        // over to the next.
        delete View;
        View = nullptr;
    }
}

// A command whose dialog is not there yet would do nothing: it is disabled
// with the reason in its tool tip, in the ribbon and in the pop-up menu, and
// comes back as soon as its dialog is there.
TEST_F(fOndoStundenplanOnline, CommandsWithoutTheirDialogAreDisabledWithTheReason)
{
    // The fixture does not register this command, so it has to be added before the screen is
    // created and looks for it.
    Commands.Add(QStringLiteral("SendMessageCommand"), QStringLiteral("SendMessageCommand"));
    // With full rights and a connection, the missing dialogs are the one cause left for the
    // commands to be disabled.
    Connect({4, 4, 4});
    Mode = TZETScreenMode::smKiosk;
    Show();
    View->GotoPlanobjekt(S->K5a, DatumUhr(2025, 9, 12, 12, 0), false);
    ClickCell(2, 1);
    View->UpdateCommands();
    struct TCase
    {
        const char* Name;
        QString Reason;
    };
    // The pop-up item's tool tip is later compared with the first row's text, so the room booking
    // has to stay at index 0.
    const TCase cases[] = {
        {"RaumbuchungCommand", QStringLiteral("Der Dialog \"Raumbuchung\" fehlt noch.")},
        {"NeuerZusatzunterrichtCommand", QStringLiteral("Der Dialog \"Zusatzunterricht\" fehlt noch.")},
        {"NeueFehlzeitCommand", QStringLiteral("Der Dialog \"Fehlzeit\" fehlt noch.")},
        {"BearbeitenCommand", QStringLiteral("Die Dialoge zum Bearbeiten fehlen noch.")},
        {"SendEmailCommand", QStringLiteral("Das Senden von E-Mails fehlt noch.")},
        {"SendMessageCommand", QStringLiteral("Mitteilungen und SMS fehlen noch.")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QAction* action = Commands.Command(QString::fromLatin1(c.Name));
        EXPECT_FALSE(action->isEnabled());
        EXPECT_EQ(Commands.UnavailableReason(QString::fromLatin1(c.Name)), c.Reason);
        EXPECT_TRUE(action->toolTip().contains(c.Reason)) << action->toolTip().toStdString();
    }
    EXPECT_FALSE(View->RaumbuchungPopupCommand()->isEnabled());
    EXPECT_EQ(View->RaumbuchungPopupCommand()->toolTip(), cases[0].Reason);
    EXPECT_FALSE(View->NeuerZusatzunterrichtPopUpCommand()->isEnabled());
    EXPECT_FALSE(View->NeueFehlzeitPopupCommand()->isEnabled());

    // The booking dialog arrives: its command acts again.
    TOndoStundenplanViewForm::Dialogs().Raumbuchung = [](TZETAenderung*&, bool, TZETStammobjekt*, double, double) {
        return false;
    };
    // Installing a dialog does not by itself change a command; the state and the reason follow
    // with this call.
    View->UpdateCommands();
    EXPECT_TRUE(Commands.UnavailableReason(QStringLiteral("RaumbuchungCommand")).isEmpty());
    EXPECT_TRUE(Commands.Command(QStringLiteral("RaumbuchungCommand"))->isEnabled());
    EXPECT_TRUE(View->RaumbuchungPopupCommand()->isEnabled());

    // The program's own dialogs: the mail program and the message dialog
    // are there, so the selected appointment can be mailed and messaged.
    TOndoStundenplanViewForm::Dialogs() = TOndoStundenplanViewForm::DefaultDialogs();
    View->UpdateCommands();
    // For both commands the reason must be gone. Whether they are enabled is checked for the mail
    // command alone.
    for (const char* name : {"SendEmailCommand", "SendMessageCommand"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Commands.UnavailableReason(QString::fromLatin1(name)).isEmpty());
    }
    EXPECT_TRUE(Commands.Command(QStringLiteral("SendEmailCommand"))->isEnabled());
}

// A new booking, lesson or absence that the rights forbid is disabled and
// says why, in the ribbon and in the pop-up menu; disabled for another
// cause (no week chosen, no connection) it gives no such reason.
TEST_F(fOndoStundenplanOnline, EditsTheRightsForbidSayWhyInTheirToolTips)
{
    HookEditDialogs();
    const QString noRight = QStringLiteral("Sie haben keine Berechtigung diese Funktion auszuführen.");
    const char* const names[] = {"RaumbuchungCommand", "NeuerZusatzunterrichtCommand", "NeueFehlzeitCommand"};
    struct TCase
    {
        const char* Name;
        bool Online;
        TOndoRechte Rechte;
        bool AlleWochen;
        bool Grund;
    };
    // The commands are disabled in all three rows; what differs is the reason. Empty rights mean a
    // login without a single edit permission. With full rights but no chosen week, or without a
    // connection, the reason stays empty.
    const TCase cases[] = {
        {"the login right only", true, {}, false, true},
        {"every right, but all weeks", true, {4, 4, 4}, true, false},
        {"offline", false, {}, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Online)
            Connect(c.Rechte);
        else if (RemoteClient()->Connected())
            RemoteClient()->Logoff();
        Show();
        View->GotoPlanobjekt(S->K5a, DatumUhr(2025, 9, 12, 12, 0), c.AlleWochen);
        if (c.AlleWochen)
            View->AllWeeks();
        ClickCell(2, 1);
        View->UpdateCommands();
        for (const char* name : names) {
            SCOPED_TRACE(name);
            // Checked together with the reason, because an enabled command with an empty reason
            // would otherwise pass the last two rows.
            EXPECT_FALSE(Enabled(name));
            EXPECT_EQ(Commands.UnavailableReason(QString::fromLatin1(name)), c.Grund ? noRight : QString());
        }
        for (const QAction* action : {View->RaumbuchungPopupCommand(), View->NeuerZusatzunterrichtPopUpCommand(),
                                      View->NeueFehlzeitPopupCommand()}) {
            SCOPED_TRACE(action->text().toStdString());
            EXPECT_FALSE(action->isEnabled());
            // (Without a tool tip of its own an action shows its text.)
            EXPECT_EQ(action->toolTip() == noRight, c.Grund) << action->toolTip().toStdString();
        }
        delete View;
        View = nullptr;
    }
}

TEST_F(fOndoStundenplanOnline, AStudentSeesNoEditingCommandsAndNoTeacherPlan)
{
    // All four rights are granted at the highest level used here, so what is hidden below is
    // hidden by the student mode.
    Connect({4, 4, 4, 4});
    Mode = TZETScreenMode::smStudent;
    Show();
    for (const char* name : {"RaumAendernCommand", "RessourcenBuchenCommand", "RaumbuchungCommand", "NeuCommand",
                             "LoeschenCommand", "BearbeitenCommand", "GotoLehrerCommand"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Visible(name));
    }
    EXPECT_FALSE(View->RessourcenPopUpCommand()->isVisible());
    EXPECT_FALSE(View->RaumAendernPopUpCommand()->isVisible());
    // The standard mode leaves them to the main window.
    delete View;
    View = nullptr;
    Mode = TZETScreenMode::smStandard;
    // The student screen has hidden this command, so it is shown again by hand. If it is still
    // visible after the next Show, the standard mode has left it alone.
    Commands.SetVisible(QStringLiteral("RaumAendernCommand"), true);
    Show();
    EXPECT_TRUE(Visible("RaumAendernCommand"));
    EXPECT_TRUE(View->RaumAendernPopUpCommand()->isVisible());
}

// Follows two edits to the server: a room change made from a lesson without one, and the deletion
// of an existing one. The counter, the question texts and the picked lists show what the screen
// did on the way.
TEST_F(fOndoStundenplanOnline, ARoomChangeAndADeletionReachTheServer)
{
    Connect({4});
    int posted = 0;
    ViewsShell().PostUpdateContent = [&posted](QObject*) { ++posted; };
    QStringList pickCaptions;
    TOndoStundenplanViewForm::Dialogs().Auswaehlen = [&](const QString&, TMarletDataList* AList, TMarletObject*& AObject,
                                                         TZETPlaneintrag*, TMarletDataList*) {
        // Records which list the screen offers; just one pick is expected, from the rooms. The
        // choice goes back through the reference parameter, and true means that it was accepted.
        pickCaptions << AList->ClassName();
        AObject = S->TH;
        return true;
    };
    Show();
    View->GotoPlanobjekt(S->K5a, DatumUhr(2025, 9, 12, 12, 0), false);
    // Taken after Connect has stored the plan, so that a higher count later can come only from the
    // synchronisation.
    const int logs = Storage.ChangeLogCount(PlanID);
    // Wednesday's MathA (R101) has no change: the room change makes one.
    ClickCell(2, 1);
    ASSERT_EQ(View->SelTermin(), S->MathAMi);
    View->RaumAendern();
    EXPECT_EQ(pickCaptions, QStringList{GetPlan()->Raeume()->ClassName()});
    EXPECT_EQ(posted, 1);
    // The start of the lesson's second slot. Together with the appointment it identifies the
    // change, as the same lesson recurs in other weeks.
    const double start = DatumUhr(2025, 9, 10, 8, 50);
    // The search returns the base type, so the cast also checks the kind of change. Casting null
    // gives null, and the assertion below covers both cases.
    auto* created = dynamic_cast<TZETVertretung*>(AenderungVon(GetPlan(), S->MathAMi, start));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Vertretungsmerkmal(), TZETVertretungsmerkmal::vmAenderung);
    EXPECT_EQ(created->Aenderungsstatus(), TZETAenderungsStatus::aePublished);
    // The change spans the whole double lesson from 08:50 to 10:40, although the click hit a
    // single slot.
    EXPECT_DOUBLE_EQ(created->Ende(), DatumUhr(2025, 9, 10, 10, 40));
    // Fehlend holds the room that is given up, Neu the one taken instead.
    ASSERT_EQ(created->Fehlend()->Count(), 1);
    EXPECT_EQ(created->Fehlend()->GetItem(0), S->R101);
    ASSERT_EQ(created->Neu()->Count(), 1);
    EXPECT_EQ(created->Neu()->GetItem(0), S->TH);

    // Tuesday's room change (R101 to R102) is deleted after a Yes; a No
    // first leaves it.
    ClickCell(1, 0);
    ASSERT_EQ(View->SelPlaneintrag()->Aenderung(), S->Raumaenderung);
    // Copied before the deletion, because afterwards the object must not be asked for its ID any
    // more.
    const TMarletGuid deletedID = S->Raumaenderung->ID();
    Boxes.Answer = QMessageBox::No;
    View->EintragLoeschen();
    EXPECT_EQ(Boxes.Texts, QStringList{QStringLiteral("Wollen Sie diese Raumänderung wirklich löschen?")});
    EXPECT_TRUE(GetPlan()->Aenderungen()->Contains(S->Raumaenderung));
    // After a No the counter stays at 1, the value the room change left; a cancelled deletion
    // posts no update.
    EXPECT_EQ(posted, 1);
    Boxes.Answer = QMessageBox::Yes;
    View->EintragLoeschen();
    EXPECT_EQ(posted, 2);
    // Searches by the saved ID, so the pointer to the deleted change is not needed.
    bool left = false;
    for (int32_t i = 0; i < GetPlan()->Aenderungen()->Count(); ++i)
        left = left || GetPlan()->Aenderungen()->GetItem(i)->ID() == deletedID;
    EXPECT_FALSE(left);

    // The change log reaches the server; another client sees both edits.
    Synchronisieren();
    EXPECT_GT(Storage.ChangeLogCount(PlanID), logs);
    const auto other = ServerPlan();
    const TZETPlan* server = other->Plan.get();
    ASSERT_EQ(server->Raeume()->Count(), GetPlan()->Raeume()->Count());
    const TZETAenderung* remote = AenderungVon(server, S->MathAMi, start);
    ASSERT_NE(remote, nullptr);
    ASSERT_EQ(remote->Neu()->Count(), 1);
    // Compared by code, because the server copy's gym is a different object from S->TH.
    EXPECT_EQ(remote->Neu()->GetItem(0)->Kuerzel(), QStringLiteral("TH"));
    // Tuesday's first lesson had the deleted room change; its absence in the freshly loaded plan
    // shows that the deletion travelled too.
    EXPECT_EQ(AenderungVon(server, S->DeutschADi, DatumUhr(2025, 9, 9, 8, 0)), nullptr);
}

TEST_F(fOndoStundenplanView, TheOverviewReturnsAfterTheTimer)
{
    struct TCase
    {
        TZETScreenMode Modus;
        bool Option;
        bool Laeuft;
    };
    // The timer runs in two modes, kiosk and touch screen, and there only while the option is on.
    // The last row is the kiosk with the option off.
    const TCase cases[] = {{TZETScreenMode::smStandard, true, false},     {TZETScreenMode::smKiosk, true, true},
                           {TZETScreenMode::smTouchScreen, true, true},   {TZETScreenMode::smPublicDisplay, true, false},
                           {TZETScreenMode::smStudent, true, false},      {TZETScreenMode::smKiosk, false, false}};
    for (const TCase& c : cases) {
        // Puts mode and option into one number: a mode with the value 2 and the option on is
        // traced as 21.
        SCOPED_TRACE(int(c.Modus) * 10 + c.Option);
        Mode = c.Modus;
        GetOptions()->SetZurueckZuGesamtplan(c.Option);
        Show();
        EXPECT_EQ(View->BackTimer()->isActive(), c.Laeuft);
        // The interval is set even where the timer does not run.
        EXPECT_EQ(View->BackTimer()->interval(), 10000);
        // Zooming and a mouse press restart it only where it runs.
        View->BackTimer()->stop();
        // The timer was stopped just before, so an active timer after the zoom has been restarted
        // by it. The mouse press is checked in the same way.
        View->SetZoom(50);
        EXPECT_EQ(View->BackTimer()->isActive(), c.Laeuft);
        View->BackTimer()->stop();
        QTest::mousePress(View->Scheduler(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
        QTest::mouseRelease(View->Scheduler(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
        EXPECT_EQ(View->BackTimer()->isActive(), c.Laeuft);
        delete View;
        View = nullptr;
    }

    // When it fires, the main screen shows the deployment of the object's kind.
    std::vector<TZETOndoStartView> shown;
    TOndoStundenplanViewForm::Host().EinsatzplanView = [&shown](TZETOndoStartView AView) { shown.push_back(AView); };
    Mode = TZETScreenMode::smKiosk;
    GetOptions()->SetZurueckZuGesamtplan(true);
    // One second keeps the real wait short. The wait below processes events for up to 3000 ms and
    // ends as soon as the host hook has been called.
    GetOptions()->SetZurueckZuGesamtplanIntervall(1);
    Show();
    View->GotoPlanobjekt(S->R101, DatumUhr(2025, 9, 10, 8, 0), false);
    ASSERT_TRUE(View->BackTimer()->isActive());
    EXPECT_EQ(View->BackTimer()->interval(), 1000);
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return !shown.empty(); }, 3000));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), TZETOndoStartView::svRaumeinsatz);
    shown.clear();
    // The other two kinds call the timer's handler directly and need no waiting: a teacher leads
    // to the teachers' overview, a class to the classes'.
    View->GotoPlanobjekt(S->MUE, DatumUhr(2025, 9, 10, 8, 0), false);
    View->BackTimerTimer();
    View->GotoPlanobjekt(S->K5b, DatumUhr(2025, 9, 10, 8, 0), false);
    View->BackTimerTimer();
    EXPECT_EQ(shown, (std::vector<TZETOndoStartView>{TZETOndoStartView::svLehrereinsatz,
                                                     TZETOndoStartView::svKlasseneinsatz}));
}

// The IDs, as the checks show: 1 is the previous week, 2 the next week, 3 the previous plan and 4
// the next plan. With the option off, ID 2 must change neither the week nor the plan.
TEST_F(fOndoStundenplanView, GesturesSwitchWeeksAndPlansOnlyWithTheOption)
{
    Show();
    View->GotoPlanobjekt(S->K5a, DatumUhr(2025, 9, 10, 8, 0), false);
    ASSERT_EQ(View->SelWeekIndex(), 2);
    View->FormGesture(2);
    EXPECT_EQ(View->SelWeekIndex(), 2);
    EXPECT_EQ(View->Stammobjekt(), S->K5a);

    GetOptions()->SetTouchMausGesten(true);
    View->FormGesture(2);
    EXPECT_EQ(View->SelWeekIndex(), 3);
    View->FormGesture(1);
    EXPECT_EQ(View->SelWeekIndex(), 2);
    View->FormGesture(4);
    EXPECT_EQ(View->Stammobjekt(), S->K5b);
    View->FormGesture(3);
    EXPECT_EQ(View->Stammobjekt(), S->K5a);

    // A swipe's direction by its angle: right 0, up 90, left 180, down 270.
    const std::pair<double, int32_t> swipes[] = {{0, 2}, {30, 2}, {350, 2}, {90, 3}, {170, 1}, {200, 1}, {269, 4}};
    // The directions have room on both sides: 350 degrees is 10 short of a full turn and still
    // counts as right, like 30, while 170 and 200 both count as left.
    for (const auto& [angle, id] : swipes)
        EXPECT_EQ(TOndoStundenplanViewForm::SwipeGestureID(angle), id) << angle;
}

TEST_F(fOndoStundenplanView, TheObjectTabsBelowTheGridTakeTheSkinAsTheGridsTabSetDoes)
{
    // Set before Show so that the tabs are there when the screen first lays itself out.
    GetOptions()->SetSchedulerTabs(true);
    Show();
    QApplication::processEvents();
    QTabBar* tabs = View->TabControl();
    // One empty tab and the shown class, which is current.
    ASSERT_TRUE(tabs->isVisible());
    ASSERT_EQ(tabs->count(), 2);
    ASSERT_EQ(tabs->currentIndex(), 1);
    // Reads one pixel of the painted tab, 4 pixels from its left edge at half height. The mask
    // drops the alpha byte so that the value can be compared with a plain colour.
    auto pixel = [tabs](int ATab) {
        // Inside the tab, clear of its frame and its caption.
        const QRect r = tabs->tabRect(ATab);
        return tabs->grab().toImage().pixel(r.left() + 4, r.center().y()) & 0xFFFFFF;
    };
    // TColor keeps red in its lowest byte, QRgb keeps it in the third, so red and blue change
    // places: 0x112233 becomes 0x332211. Alpha stays 0, which matches the masked pixel.
    auto rgb = [](TColor AColor) {
        const TColor c = ColorToRGB(AColor);
        return QRgb(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    };
    // Light and dark skins, the standard one among them.
    for (int skin : {0, 1, 5, 9, 10, 11}) {
        SCOPED_TRACE(skin);
        // Setting the option alone does not recolour an open screen; ApplySkin takes it over, and
        // processing events lets the new colours be painted before the tab is grabbed.
        GetOptions()->SetSkin(uint8_t(skin));
        View->ApplySkin();
        QApplication::processEvents();
        const QString name = GetSkinNameByIndex(skin);
        EXPECT_EQ(View->Scheduler()->SkinName(), name);
        const platform::TSkinColors colors = platform::SkinColorsByName(name);
        // The current tab in the ribbon face, the other in the status-bar
        // face, as in the grid's own tab set.
        EXPECT_EQ(pixel(1), rgb(colors.RibbonFace));
        EXPECT_EQ(pixel(0), rgb(colors.StatusBarFace));
        EXPECT_GE(tabs->tabRect(0).width(), 60);
    }
    // SetUp does not reset the skin, so the test puts the global option back itself.
    GetOptions()->SetSkin(0);
}

// Compares the header in three modes. Public display and touch screen have a header of 64, twice
// the normal 32; the public display hides the buttons, while the touch screen enlarges them.
TEST_F(fOndoStundenplanView, HeaderSizesByScreenMode)
{
    Mode = TZETScreenMode::smPublicDisplay;
    Show(1000, 600);
    EXPECT_EQ(View->HeaderPanel()->height(), 64);
    EXPECT_FALSE(View->LeftButtonPanel()->isVisible());
    EXPECT_FALSE(View->WeekButtonsPanel()->isVisible());
    EXPECT_FALSE(View->GruppenLabel()->isVisible());
    // The public display takes its font factor from the options; the standard mode further down
    // goes back to exactly 1.
    EXPECT_DOUBLE_EQ(View->FontSizeFactor(), GetOptions()->FontSizeFactor());
    delete View;
    View = nullptr;

    Mode = TZETScreenMode::smTouchScreen;
    Show(1000, 600);
    EXPECT_EQ(View->HeaderPanel()->height(), 64);
    EXPECT_TRUE(View->LeftButtonPanel()->isVisible());
    // A touch button is 96 wide, four times the normal 24, and the left panel's 192 is room for
    // two of that width.
    EXPECT_EQ(View->NextWeekCommand()->width(), 96);
    EXPECT_EQ(View->LeftButtonPanel()->width(), 192);

    // The standard mode gives the normal header back.
    View->FullScreen(TZETScreenMode::smStandard);
    EXPECT_EQ(View->HeaderPanel()->height(), 32);
    EXPECT_EQ(View->NextWeekCommand()->width(), 24);
    EXPECT_DOUBLE_EQ(View->FontSizeFactor(), 1.0);

    // Zoom in percent of the grid's font range 6 to 32 above the default 8:
    // 50 % gives 8 + 13.
    ASSERT_EQ(View->Scheduler()->GridFont().pointSize(), 8);
    View->SetZoom(50);
    // The range from 6 to 32 spans 26 points, and half of that is added to the default. Zoom 0
    // adds nothing and so restores the 8.
    EXPECT_EQ(View->Scheduler()->GridFont().pointSize(), 21);
    View->SetZoom(0);
    EXPECT_EQ(View->Scheduler()->GridFont().pointSize(), 8);
}

// Selects an absence offline and checks that the edit command does not get as far as the dialog.
// The hook records each call, and the record has to stay empty.
TEST_F(fOndoStundenplanView, EditingASelectedAbsenceOpensTheAbsenceDialog)
{
    std::vector<TZETFehlzeit*> opened;
    TOndoStundenplanViewForm::Dialogs().Fehlzeit = [&opened](TZETFehlzeit*& AFehlzeit, TZETStammobjekt* AObjekt,
                                                            TZETTermin*, bool, double, double) {
        opened.push_back(AFehlzeit);
        EXPECT_NE(AObjekt, nullptr);
        return false;
    };
    Show();
    // Offline every right is granted but no editing command is enabled.
    View->GotoPlanobjekt(S->MUE, DatumUhr(2025, 9, 8, 8, 0), false);
    View->UpdateCommands();
    // Going to the absence's start is enough to select it; no click is needed.
    EXPECT_EQ(View->SelFehlzeit(), S->FehlzeitMUE);
    EXPECT_FALSE(View->FehlzeitBearbeitenEnabled());
    View->EintragBearbeiten();
    EXPECT_TRUE(opened.empty());
}

// Takes an entry through the life of its assignment: the first booking creates it, further
// bookings and replacements work on the same one, and removing the last resource deletes it.
TEST_F(fOndoStundenplanView, TheResourcesDialogCreatesAndRemovesTheEntrysAssignment)
{
    TZETRessource* bea1 = OndoRessource("BEA1");
    TZETRessource* bea2 = OndoRessource("BEA2");
    TZETRessource* bea3 = OndoRessource("BEA3");
    TZETRessource* lap = OndoRessource("LAP");
    lap->SetNichtVerfuegbar(true);
    // The list owns the entries it is filled with, so the entry is valid as long as the list is.
    // The dialog is declared later and therefore destroyed first, while its entry still exists.
    TZETPlanEintragListe entries;
    entries.SetItemOwner(true);
    TZETPlaneintrag* entry = viewstest::EintragAmTag(entries, S->K5a, Datum(2025, 9, 10), S->MathAMi);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->Zuweisung(), nullptr);
    const int32_t before = GetPlan()->Zuweisungen()->Count();

    auto* dialog = TMarletForm::CreateForm<TTerminRessourcenDialog>(nullptr);
    std::unique_ptr<TTerminRessourcenDialog> owner(dialog);
    dialog->SetPlaneintrag(entry, S->K5a);
    dialog->show();
    EXPECT_TRUE(dialog->RessourcenTabVisible());
    EXPECT_GT(dialog->ValueList()->ItemCount(), 0);
    // Offline every resource is offered, except the one marked not available.
    EXPECT_EQ(OndoListObjects(dialog->RessourcenListView()), (TOndoObjekte{bea1, bea2, bea3}));
    // Nothing is selected yet, so there is nothing to add.
    EXPECT_FALSE(dialog->HinzufuegenButton()->isEnabled());

    // The first booking creates a published assignment for the entry's span.
    OndoSelect(dialog->RessourcenListView(), bea1);
    EXPECT_TRUE(dialog->HinzufuegenButton()->isEnabled());
    // Replacing takes a selection on both sides, an offered resource and a booked one. So far just
    // the offered side has one.
    EXPECT_FALSE(dialog->ErsetzenButton()->isEnabled());
    QTest::mouseClick(dialog->HinzufuegenButton(), Qt::LeftButton);
    // Asserted because the lines after it work with the new assignment.
    ASSERT_EQ(GetPlan()->Zuweisungen()->Count(), before + 1);
    TZETZuweisung* zuweisung = entry->Zuweisung();
    ASSERT_NE(zuweisung, nullptr);
    EXPECT_TRUE(GetPlan()->Zuweisungen()->Contains(zuweisung));
    EXPECT_EQ(zuweisung->ATermin(), S->MathAMi);
    EXPECT_DOUBLE_EQ(zuweisung->Start(), DatumUhr(2025, 9, 10, 8, 50));
    EXPECT_DOUBLE_EQ(zuweisung->Ende(), DatumUhr(2025, 9, 10, 10, 40));
    EXPECT_EQ(zuweisung->Aenderungsstatus(), TZETAenderungsStatus::aePublished);
    EXPECT_EQ(OndoListObjects(dialog->AuswahlListView()), (TOndoObjekte{bea1}));
    // A booked resource leaves the list on offer, so it cannot be booked twice for this entry.
    EXPECT_EQ(OndoListObjects(dialog->RessourcenListView()), (TOndoObjekte{bea2, bea3}));

    // A second one joins the same assignment; a replacement keeps its place.
    OndoSelect(dialog->RessourcenListView(), bea2);
    dialog->HinzufuegenButtonClick();
    EXPECT_EQ(GetPlan()->Zuweisungen()->Count(), before + 1);
    OndoSelect(dialog->AuswahlListView(), bea1);
    OndoSelect(dialog->RessourcenListView(), bea3);
    EXPECT_TRUE(dialog->ErsetzenButton()->isEnabled());
    dialog->ErsetzenButtonClick();
    // The new resource takes over position 0: {BEA1, BEA2} becomes {BEA3, BEA2} instead of having
    // BEA3 at the end.
    EXPECT_EQ(OndoListObjects(dialog->AuswahlListView()), (TOndoObjekte{bea3, bea2}));
    ASSERT_EQ(zuweisung->Neu()->Count(), 2);
    EXPECT_EQ(zuweisung->Neu()->GetItem(0), bea3);

    // Removing the last one removes the assignment again.
    OndoSelect(dialog->AuswahlListView(), bea3);
    dialog->EntfernenButtonClick();
    // BEA2 is still booked, so the assignment has to survive this first removal.
    EXPECT_EQ(GetPlan()->Zuweisungen()->Count(), before + 1);
    OndoSelect(dialog->AuswahlListView(), bea2);
    dialog->EntfernenButtonClick();
    EXPECT_EQ(GetPlan()->Zuweisungen()->Count(), before);
    EXPECT_EQ(entry->Zuweisung(), nullptr);
    EXPECT_TRUE(OndoListObjects(dialog->AuswahlListView()).empty());
    EXPECT_EQ(OndoListObjects(dialog->RessourcenListView()), (TOndoObjekte{bea1, bea2, bea3}));
}

// Resources and rooms that the additional lesson itself brings in are listed as chosen but are not
// the dialog's to remove. Only bookings held in an assignment are.
TEST_F(fOndoStundenplanView, TheResourcesDialogLeavesWhatAnAdditionalLessonBringsIn)
{
    OndoRessource("BEA1");
    // The lesson brings in a room of its own.
    S->Zusatzunterricht->Neu()->Add(S->R102);
    TZETPlanEintragListe entries;
    entries.SetItemOwner(true);
    // The entry is found by its change instead of an appointment, hence the null for the latter.
    TZETPlaneintrag* entry =
        viewstest::EintragAmTag(entries, S->K5b, Datum(2025, 9, 10), nullptr, S->Zusatzunterricht);
    ASSERT_NE(entry, nullptr);
    auto* dialog = TMarletForm::CreateForm<TTerminRessourcenDialog>(nullptr);
    std::unique_ptr<TTerminRessourcenDialog> owner(dialog);
    dialog->SetPlaneintrag(entry, S->K5b);
    dialog->show();
    // Copies the lesson's list before the removal is tried, so the later comparison has an
    // unchanged expectation.
    TOndoObjekte neu;
    for (int32_t i = 0; i < S->Zusatzunterricht->Neu()->Count(); ++i)
        neu.push_back(S->Zusatzunterricht->Neu()->GetItem(i));
    EXPECT_EQ(OndoListObjects(dialog->AuswahlListView()), neu);
    EXPECT_EQ(neu, TOndoObjekte{S->R102});
    OndoSelect(dialog->AuswahlListView(), S->R102);
    // The button is enabled for this item, so the refusal has to come from the removal itself.
    EXPECT_TRUE(dialog->EntfernenButton()->isEnabled());
    dialog->EntfernenButtonClick();
    EXPECT_EQ(OndoListObjects(dialog->AuswahlListView()), neu);
    EXPECT_TRUE(S->Zusatzunterricht->Neu()->Contains(S->R102));
}

TEST_F(fOndoStundenplanView, ClosingTheResourcesDialogByItsBoxReturnsFalseAndKeepsTheBookings)
{
    TZETRessource* bea1 = OndoRessource("BEA1");
    TZETPlanEintragListe entries;
    entries.SetItemOwner(true);
    TZETPlaneintrag* entry = viewstest::EintragAmTag(entries, S->K5a, Datum(2025, 9, 10), S->MathAMi);
    ASSERT_NE(entry, nullptr);
    // Two rounds on the same entry: closing by the box returns false, and the dialog's own button
    // returns true. The booking stays in both cases, as it is written to the plan when added and
    // not when the dialog closes.
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox);
        // Has to be queued before the call below, which does not return until the dialog is
        // closed. The function then runs inside the dialog's own event loop, finds the visible
        // dialog and operates it.
        QTimer::singleShot(0, [closeBox, bea1] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = dynamic_cast<TTerminRessourcenDialog*>(w); dialog && dialog->isVisible()) {
                    OndoSelect(dialog->RessourcenListView(), bea1);
                    dialog->HinzufuegenButtonClick();
                    if (closeBox)
                        dialog->close();
                    else
                        QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
                }
        });
        EXPECT_EQ(ExecuteTerminRessourcenDialog(entry, S->K5a), !closeBox);
        ASSERT_NE(entry->Zuweisung(), nullptr);
        EXPECT_TRUE(entry->Zuweisung()->Neu()->Contains(bea1));
    }
}

TEST_F(fOndoStundenplanOnline, BookableResourcesFollowTheRightsAndTheBookingsReachTheServer)
{
    // The resources cover the ownership cases. ANNA1 was created by the user and BERT1 by someone
    // else, OHNE names nobody, ANNA2 was last changed by someone else, and BERT2 was last changed
    // by the user in other letter case. Level 2 offers the first, the third and the last.
    TZETRessource* eigene = OndoRessource("ANNA1");
    eigene->SetCreatedBy(QStringLiteral("anna"));
    TZETRessource* fremde = OndoRessource("BERT1");
    fremde->SetCreatedBy(QStringLiteral("bert"));
    TZETRessource* ohne = OndoRessource("OHNE");
    TZETRessource* geaendert = OndoRessource("ANNA2");
    geaendert->SetCreatedBy(QStringLiteral("anna"));
    geaendert->SetChangedBy(QStringLiteral("bert"));
    TZETRessource* grossKlein = OndoRessource("BERT2");
    grossKlein->SetCreatedBy(QStringLiteral("bert"));
    grossKlein->SetChangedBy(QStringLiteral("ANNA"));
    // Sets the resource permission alone, after the resources exist, so they are part of the plan
    // that this first login stores on the server.
    Connect({-1, -1, -1, 2});
    TZETPlanEintragListe entries;
    entries.SetItemOwner(true);
    TZETPlaneintrag* entry = viewstest::EintragAmTag(entries, S->K5a, Datum(2025, 9, 10), S->MathAMi);
    ASSERT_NE(entry, nullptr);

    auto* dialog = TMarletForm::CreateForm<TTerminRessourcenDialog>(nullptr);
    std::unique_ptr<TTerminRessourcenDialog> owner(dialog);
    dialog->SetPlaneintrag(entry, S->K5a);
    dialog->show();
    // Level 2: the user's own (by the last editor, else the creator; letter
    // case aside) and those that name no user.
    EXPECT_EQ(OndoListObjects(dialog->RessourcenListView()), (TOndoObjekte{eigene, ohne, grossKlein}));

    OndoSelect(dialog->RessourcenListView(), eigene);
    dialog->HinzufuegenButtonClick();
    ASSERT_NE(entry->Zuweisung(), nullptr);
    // Kept as a copy, because the assignment itself disappears when its last resource is removed.
    const TMarletGuid id = entry->Zuweisung()->ID();
    Synchronisieren();
    // Looks for the ID rather than the pointer, since the server's plan consists of other objects.
    // Null means that the assignment is not there.
    auto findOnServer = [&](const TZETPlan* APlan) -> const TZETZuweisung* {
        for (int32_t i = 0; i < APlan->Zuweisungen()->Count(); ++i)
            if (APlan->Zuweisungen()->GetItem(i)->ID() == id)
                return APlan->Zuweisungen()->GetItem(i);
        return nullptr;
    };
    {
        // This client lives just for the block; the deletion further down is checked with a new
        // one, as a loaded plan does not follow later edits.
        const auto other = ServerPlan();
        const TZETZuweisung* remote = findOnServer(other->Plan.get());
        ASSERT_NE(remote, nullptr);
        EXPECT_EQ(remote->ATermin()->ID(), S->MathAMi->ID());
        ASSERT_EQ(remote->Neu()->Count(), 1);
        EXPECT_EQ(remote->Neu()->GetItem(0)->Kuerzel(), QStringLiteral("ANNA1"));
    }
    OndoSelect(dialog->AuswahlListView(), eigene);
    dialog->EntfernenButtonClick();
    EXPECT_EQ(entry->Zuweisung(), nullptr);
    Synchronisieren();
    const auto other = ServerPlan();
    EXPECT_EQ(findOnServer(other->Plan.get()), nullptr);
}

// Edits, cancels and deletes with full rights and watches the update counter: an accepted dialog
// and a confirmed deletion raise it, a cancelled booking and a No do not.
TEST_F(fOndoStundenplanOnline, TheSelectedAbsenceIsEditedInItsDialogAndDeletedAfterAYes)
{
    Connect({4, 4, 4});
    int posted = 0;
    ViewsShell().PostUpdateContent = [&posted](QObject*) { ++posted; };
    std::vector<TZETFehlzeit*> opened;
    TOndoStundenplanViewForm::Dialogs().Fehlzeit = [&](TZETFehlzeit*& AFehlzeit, TZETStammobjekt* AObjekt,
                                                      TZETTermin* ATermin, bool AChange, double AStart, double) {
        // The hook receives the object to edit by reference; the absence itself arrives when
        // editing, and null when something new is to be created.
        opened.push_back(AFehlzeit);
        EXPECT_EQ(AObjekt, S->MUE);
        EXPECT_EQ(ATermin, nullptr);
        EXPECT_FALSE(AChange);
        // The start passed on is the absence's own, Monday 08:00.
        EXPECT_DOUBLE_EQ(AStart, DatumUhr(2025, 9, 8, 8, 0));
        return true;
    };
    std::vector<std::pair<TZETAenderung*, bool>> bookings;
    TOndoStundenplanViewForm::Dialogs().Raumbuchung = [&](TZETAenderung*& ATermin, bool AEditable,
                                                         TZETStammobjekt* AObjekt, double, double) {
        bookings.emplace_back(ATermin, AEditable);
        EXPECT_EQ(AObjekt, S->MUE);
        return false;
    };
    Show();
    // Starts on Friday noon so that the click on Monday's first slot really moves the focus.
    View->GotoPlanobjekt(S->MUE, DatumUhr(2025, 9, 12, 12, 0), false);
    ClickCell(0, 0);
    ASSERT_EQ(View->SelFehlzeit(), S->FehlzeitMUE);
    View->EintragBearbeiten();
    EXPECT_EQ(opened, std::vector<TZETFehlzeit*>{S->FehlzeitMUE});
    EXPECT_EQ(posted, 1);
    // A new room booking starts empty and editable; it was cancelled.
    View->NeueRaumbuchung();
    ASSERT_EQ(bookings.size(), 1u);
    EXPECT_EQ(bookings[0].first, nullptr);
    EXPECT_TRUE(bookings[0].second);
    EXPECT_EQ(posted, 1);

    const TMarletGuid id = S->FehlzeitMUE->ID();
    Boxes.Answer = QMessageBox::No;
    View->EintragLoeschen();
    ASSERT_EQ(Boxes.Texts.size(), 1);
    // Only the beginning is compared, because the question goes on after this sentence.
    EXPECT_TRUE(Boxes.Texts[0].startsWith(QStringLiteral("Wollen Sie diese Fehlzeiten wirklich löschen?")));
    EXPECT_TRUE(GetPlan()->Fehlzeiten()->Contains(S->FehlzeitMUE));
    Boxes.Answer = QMessageBox::Yes;
    View->EintragLoeschen();
    EXPECT_EQ(posted, 2);
    // The search uses the saved ID, as the deleted absence may no longer be read through its
    // pointer.
    bool left = false;
    for (int32_t i = 0; i < GetPlan()->Fehlzeiten()->Count(); ++i)
        left = left || GetPlan()->Fehlzeiten()->GetItem(i)->ID() == id;
    EXPECT_FALSE(left);
    Synchronisieren();
    const auto other = ServerPlan();
    for (int32_t i = 0; i < other->Plan->Fehlzeiten()->Count(); ++i)
        EXPECT_NE(other->Plan->Fehlzeiten()->GetItem(i)->ID(), id);
}

TEST_F(fOndoStundenplanView, ThePopupItemsAndTheDetailsOfARoomBooking)
{
    // Friday 12 Sept, 3rd slot: a room booking of 5a in R101 (no subject).
    TZETZusatzunterricht* booking =
        B->Zusatzunterricht(DatumUhr(2025, 9, 12, 9, 55), DatumUhr(2025, 9, 12, 10, 40), nullptr, {S->K5a}, {}, {S->R101});
    std::vector<std::pair<TZETAenderung*, bool>> opened;
    TOndoStundenplanViewForm::Dialogs().Raumbuchung = [&opened](TZETAenderung*& ATermin, bool AEditable,
                                                                TZETStammobjekt*, double, double) {
        opened.emplace_back(ATermin, AEditable);
        return false;
    };
    // Anything else would open the appointment details.
    const auto terminDialog = TStundenplanViewForm::OnExecuteTerminDialog;
    // Replaces a static hook of the base form so that opening the wrong dialog fails the test. The
    // fixture does not restore this one, which is why the old value is kept and put back at the
    // end.
    TStundenplanViewForm::OnExecuteTerminDialog = [](TZETPlaneintrag*, TZETPlanobjekt*) {
        ADD_FAILURE() << "appointment details opened";
        return true;
    };
    Show();
    QStringList captions;
    // Separators have no caption of interest and are skipped. The check asks whether the expected
    // items are contained, so further items in the menu do no harm.
    for (QAction* action : View->PopupMenu()->actions())
        if (!action->isSeparator())
            captions << action->text();
    for (const char* caption : {"Raum ändern...", "Ressourcen buchen...", "Neue Raumbuchung...",
                                "Neuer Zusatzunterricht...", "Neue Fehlzeit...", "Eintrag bearbeiten",
                                "Eintrag löschen"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_EQ(View->RaumbuchungPopupCommand()->shortcut(), QKeySequence(Qt::Key_F9));

    View->GotoPlanobjekt(S->K5a, DatumUhr(2025, 9, 12, 9, 55), false);
    ASSERT_NE(View->SelPlaneintrag(), nullptr);
    // Makes sure that the booking itself is selected, since the details shown next depend on the
    // kind of the selected entry.
    ASSERT_EQ(View->SelPlaneintrag()->Aenderung(), booking);
    // The details of a room booking are the booking, read-only offline.
    View->ShowTermindetails();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, booking);
    // The second value is the editable flag, which is false because there is no connection.
    EXPECT_FALSE(opened[0].second);
    TStundenplanViewForm::OnExecuteTerminDialog = terminDialog;
}

// Opens the dialog twice with the same storage: the first one is given a new split and freed, the
// second must come up with that split.
TEST_F(fOndoStundenplanView, TheResourcesDialogKeepsItsPartsSizes)
{
    OndoRessource("BEA1");
    // The basic fixture does not redirect the registry, so this test uses a folder of its own and
    // resets the redirection at the end.
    QTemporaryDir folder;
    platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, folder.filePath(QStringLiteral("reg")));
    TMarletStorage storage;
    storage.SetStoragePath(QStringLiteral("Ondo\\Test"));
    storage.SetActive(true);
    // The hook hands out the address of a local variable. It has to be removed before the function
    // ends, after both dialogs are done with the storage.
    ViewsShell().Storage = [&storage] { return &storage; };
    TZETPlanEintragListe entries;
    entries.SetItemOwner(true);
    TZETPlaneintrag* entry = viewstest::EintragAmTag(entries, S->K5a, Datum(2025, 9, 10), S->MathAMi);
    auto open = [&] {
        auto* dialog = TMarletForm::CreateForm<TTerminRessourcenDialog>(nullptr);
        dialog->SetPlaneintrag(entry, S->K5a);
        dialog->resize(800, 500);
        dialog->show();
        return dialog;
    };
    TTerminRessourcenDialog* dialog = open();
    // The cast relies on the page control sitting directly in the splitter; a container in between
    // would make it invalid.
    auto* split = static_cast<QSplitter*>(dialog->AuswahlPageControl()->parentWidget());
    const QList<int> sizes = split->sizes();
    // The total stays the same and the right part gets 420: sizes of 500 and 300 would become 380
    // and 420. A different total would make the splitter rescale both parts.
    split->setSizes({sizes[0] + sizes[1] - 420, 420});
    const int width = dialog->AuswahlPageControl()->width();
    EXPECT_EQ(width, 420);
    // The dialog has to be gone before the next one opens, so that its sizes are in the storage by
    // then.
    TMarletForm::FreeForm(dialog);
    dialog = open();
    EXPECT_EQ(dialog->AuswahlPageControl()->width(), width);
    TMarletForm::FreeForm(dialog);
    ViewsShell().Storage = nullptr;
    platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
}
