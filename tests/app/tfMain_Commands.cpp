/*
 * Drives the main window through its commands, full-screen modes, status bar, navigation bar,
 * embedded views and dialogs, and checks what the window then reports, shows or has stored. A
 * shared fixture gives the tests a temporary folder, a message box recorder and freshly built
 * storage and image modules, and takes all of it down again afterwards. Options and the plan are
 * reached through global accessors, so settings meant to shape the start are made before the
 * window is created. Modal dialogs block their caller, so the step that answers one is queued
 * before the action that opens it. Several tests delete the window and then read the storage or
 * create a second window, because closing is what writes the state.
 */
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "app/fAboutDialog.h"
#include "app/fBemerkungDialog.h"
#include "app/fMain.h"
#include "app/fPasswordDialog.h"
#include "app/uMainStatusPanel.h"
#include "calendar/uSyncAssistFrame.h"
#include "views/fFullScreenPasswordDialog.h"
#include "views/fAuswahlDialog.h"
#include "views/fOndoEinsatzplanView.h"
#include "views/fOndoMainView.h"
#include "app/fWelcomeView.h"
#include "controls/MarletPanels.h"
#include <QLabel>
#include "views/fOndoVertretungsplanView.h"
#include "views/fOndoStundenplanView.h"
#include "views/fStundenplanView.h"
#include "views/uImagesModule.h"
#include "views/uScheduler.h"
#include "controls/MarletMessages.h"
#include "plan/uPlandaten_Klassen.h"
#include "views/uOptions.h"
#include "app/uShellUser.h"
#include "app/uStorageModule.h"
#include "controls/MarletButton.h"
#include "controls/MarletCommands.h"
#include "controls/MarletDxRibbonForm.h"
#include "controls/VclColors.h"
#include "controls/uColors.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "platform/Registry.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tfMain_Commands_ {

using TBoxes = testsupport::TBoxRecorder;

// Owns the surroundings of one test. The global options, plan and presenter live longer than a
// single test, so whatever a test changes there must be put back or overwritten by SetUp and
// TearDown.
struct TCommandsFixture : ::testing::Test
{
    // The registry folder and the message box presenter are redirected first, so that loading the
    // options and building the modules already works against the temporary folder and the
    // recorder. The window is not created here, which leaves a test free to set start options
    // beforehand.
    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Dir.filePath(QStringLiteral("reg")));
        platform::SetMessageBoxPresenter(&Boxes);
        LoadOptions(Dir.filePath(QStringLiteral("TesmarOndo.opt")));
        Storage = std::make_unique<TStorageModule>();
        Images = std::make_unique<TImagesModule>();
        GetPlan()->Clear();
        GetPlan()->SetFileName(QString());
    }
    // The order matters. Pending dialog steps are waited for while the window still exists, and a
    // step that is left over fails the test. The window is deleted before the image and storage
    // modules, since it writes its navigation bar state and panel width to the storage as it goes.
    // The hooks and redirections are undone after that, so the next test does not inherit them.
    void TearDown() override
    {
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        delete Form;
        FreeInfoWindow();
        Images.reset();
        Storage.reset();
        TMainForm::OnExecuteOptionsDialog = nullptr;
        TWelcomeViewForm::ResetNewsFeedUrl();
        platform::SetMessageBoxPresenter(nullptr);
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
        GetPlan()->Clear();
        GetPlan()->SetFileName(QString());
    }
    // Stores the new window in Form, which Cmd and LoadExample depend on. An earlier window is not
    // deleted here: a test that wants a second one deletes the first and sets Form to nullptr
    // before calling this again. With AShow false the window is built but stays hidden.
    TMainForm* Create(bool AShow = true)
    {
        Form = TMainForm::CreateForm<TMainForm>();
        if (AShow)
            Form->show();
        return Form;
    }
    // Needs a created window, because the command registry belongs to it. Names are passed as
    // plain Latin-1 literals, which the command names here all fit.
    QAction* Cmd(const char* AName) const { return Form->Commands()->Command(QString::fromLatin1(AName)); }
    // Works on a copy in the temporary folder, so nothing a test does to the open plan can reach
    // the example file itself. QFile::copy does not overwrite an existing target. Needs a created
    // window.
    void LoadExample()
    {
        const QString target = Dir.filePath(QStringLiteral("Beispiel.tesmar"));
        QFile::copy(QStringLiteral(ONDO_TEST_DATA "/../../examples/Beispiel.tesmar"), target);
        Form->LoadFile(target);
    }

    // Declared first and therefore destroyed last: the folder with the options, the registry data
    // and the copied plans disappears after the other members are gone.
    QTemporaryDir Dir;
    TBoxes Boxes;
    std::unique_ptr<TStorageModule> Storage;
    std::unique_ptr<TImagesModule> Images;
    // Deleted by TearDown. A test that deletes the window itself must set this to nullptr,
    // otherwise it would be deleted twice.
    TMainForm* Form = nullptr;
};

// One row of the state table: the state and what it asks of the commands.
struct TStateCase
{
    // Printed through SCOPED_TRACE, so a failed expectation names its row.
    const char* Name;
    TMainCommandState State;
    // The four lists name just the commands the row cares about; a command left out of them is not
    // checked for that row. Visibility and enabling are listed separately, because a command can
    // be visible and disabled at once, as ServerDisconnectCommand may be while offline.
    std::vector<const char*> Visible;
    std::vector<const char*> Hidden;
    std::vector<const char*> Enabled;
    std::vector<const char*> Disabled;
};

// Starts from a default TMainCommandState and lets the row change single fields, so a row reads as
// its difference from the standard offline state. An empty change gives that standard state
// itself.
TMainCommandState MakeState(std::function<void(TMainCommandState&)> AChange)
{
    TMainCommandState state;
    AChange(state);
    return state;
}

} // namespace tfMain_Commands_

using namespace tfMain_Commands_;
using fMain_Commands = TCommandsFixture;

// Applies the states straight to the registry of a hidden window, without a server, a user or
// options behind them. This makes combinations reachable that the live window could not produce in
// a test.
TEST_F(fMain_Commands, StateTableOverModeConnectionRightsAndOptions)
{
    const std::vector<TStateCase> cases = {
        {"standard offline",
         MakeState([](TMainCommandState&) {}),
         {"OpenFileCommand", "SyncMyCalCommand", "UebersichtenCommand", "HilfeSupportCommand", "PrintCommand",
          "AuswahlCommand", "GotoLehrerCommand", "ServerConnectCommand", "ServerManageCommand", "MRUListCommand",
          "NavBarItem_LehrerJetzt", "NavBarItem_Kalender", "NavBarItem_Aufgaben", "NavBarItem_Ereignisse",
          "NavBarItem_Vertretungsplan", "NavBarItem_RaumRessourcen", "NavBarItem_Stundenplan"},
         {"NavBarItem_Fachwahl"},
         {"ServerConnectCommand", "ServerManageCommand", "NeuerKalenderTerminCommand",
          "KalenderNeuesAllDayEventCommand", "NeueAufgabeCommand"},
         {"ServerSynchronizeCommand", "ServerInfoCommand", "ServerDisconnectCommand", "ChangePasswordCommand"}},
        {"connected, own password may change",
         MakeState([](TMainCommandState& s) {
             // This row and the next both are connected and differ in MayChangeOwnPassword alone.
             // That shows the connection by itself does not enable ChangePasswordCommand, while it
             // is enough for ServerSynchronizeCommand.
             s.Connected = true;
             s.MayChangeOwnPassword = true;
         }),
         {"ServerDisconnectCommand"},
         {},
         {"ServerSynchronizeCommand", "ServerInfoCommand", "ServerDisconnectCommand", "ChangePasswordCommand",
          "ServerManageCommand"},
         {"ServerConnectCommand"}},
        {"connected, own password fixed",
         MakeState([](TMainCommandState& s) { s.Connected = true; }),
         {},
         {},
         {"ServerSynchronizeCommand"},
         {"ChangePasswordCommand", "ServerConnectCommand"}},
        {"no right on calendar events",
         MakeState([](TMainCommandState& s) { s.EditCalendarEvents = false; }),
         {},
         {},
         {"NeueAufgabeCommand"},
         {"NeuerKalenderTerminCommand", "KalenderNeuesAllDayEventCommand"}},
        {"no right on tasks",
         MakeState([](TMainCommandState& s) { s.EditCalendarTasks = false; }),
         {},
         {},
         {"NeuerKalenderTerminCommand", "KalenderNeuesAllDayEventCommand"},
         {"NeueAufgabeCommand"}},
        {"NoTeacherSchedule",
         MakeState([](TMainCommandState& s) { s.NoTeacherSchedule = true; }),
         {"NavBarItem_Vertretungsplan", "NavBarItem_RaumRessourcen", "OpenFileCommand"},
         {"GotoLehrerCommand", "NavBarItem_LehrerJetzt", "NavBarItem_Kalender", "NavBarItem_Aufgaben",
          "NavBarItem_Ereignisse"},
         {},
         {}},
        {"NoCalendar",
         MakeState([](TMainCommandState& s) { s.NoCalendar = true; }),
         {"GotoLehrerCommand", "NavBarItem_LehrerJetzt"},
         {"NavBarItem_Kalender", "NavBarItem_Aufgaben", "NavBarItem_Ereignisse"},
         {},
         {}},
        {"NoStandIns and NoRessources",
         MakeState([](TMainCommandState& s) {
             s.NoStandIns = true;
             s.NoRessources = true;
         }),
         {"NavBarItem_Kalender", "NavBarItem_LehrerJetzt"},
         {"NavBarItem_Vertretungsplan", "NavBarItem_RaumRessourcen"},
         {},
         {}},
        {"student without own student",
         MakeState([](TMainCommandState& s) { s.Student = true; }),
         {"NavBarItem_Stundenplan", "NavBarItem_Vertretungsplan", "HilfeAboutCommand"},
         {"OpenFileCommand", "SyncMyCalCommand", "GotoLehrerCommand", "UebersichtenCommand", "HilfeSupportCommand",
          "PrintCommand", "AuswahlCommand", "FullScreenCommand", "ServerConnectCommand",
          "ServerSynchronizeCommand", "ServerInfoCommand", "ServerDisconnectCommand", "ChangePasswordCommand",
          "ServerManageCommand", "SendMessageCommand", "SendEmailCommand", "MRUListCommand",
          "NavBarItem_Kalender", "NavBarItem_Aufgaben", "NavBarItem_Ereignisse", "NavBarItem_LehrerJetzt",
          "NavBarItem_RaumRessourcen", "NavBarItem_Fachwahl"},
         {},
         {}},
        {"student with own student",
         MakeState([](TMainCommandState& s) {
             // Compared with the row before, the one added field is HasCurrentSchueler, and it
             // turns NavBarItem_Fachwahl from hidden to visible. OpenFileCommand is listed again
             // to show that the student restrictions remain.
             s.Student = true;
             s.HasCurrentSchueler = true;
         }),
         {"NavBarItem_Fachwahl"},
         {"OpenFileCommand"},
         {},
         {}},
    };
    // Hidden on purpose: isVisible() of an action tells the state of the action, not whether a
    // widget is on screen, so the table does not need a shown window.
    Create(false);
    TCommandRegistry* commands = Form->Commands();
    for (const TStateCase& row : cases) {
        SCOPED_TRACE(row.Name);
        // A fresh start from the standard state, then the row's state.
        ApplyMainCommandStates(*commands, TMainCommandState());
        ApplyMainCommandStates(*commands, row.State);
        for (const char* name : row.Visible)
            EXPECT_TRUE(Cmd(name)->isVisible()) << name;
        for (const char* name : row.Hidden)
            EXPECT_FALSE(Cmd(name)->isVisible()) << name;
        // WantedEnabled is what the state asks for. The action's own isEnabled() can still be
        // false when the command has no work behind it, as for ServerConnectCommand in the next
        // test, so it could not be used to check the table.
        for (const char* name : row.Enabled)
            EXPECT_TRUE(commands->WantedEnabled(QString::fromLatin1(name))) << name;
        for (const char* name : row.Disabled)
            EXPECT_FALSE(commands->WantedEnabled(QString::fromLatin1(name))) << name;
        // Among the fields the rows change, Student alone decides about the tabs and the resources
        // bar; each row is checked for this, so a connection or a missing right must not move
        // them.
        const bool student = row.State.Student;
        EXPECT_EQ(commands->TabVisible(QStringLiteral("PublizierenRibbonTab")), !student);
        EXPECT_EQ(commands->BarVisible(QStringLiteral("BarManager_RessourcesBar")), !student);
        EXPECT_EQ(commands->TabVisible(QStringLiteral("StundenplanRibbonTab")), student);
        // The active tab is checked in the student rows alone: there the timetable tab has to come
        // to the front, as the publishing tab is hidden.
        if (student) {
            EXPECT_EQ(commands->Ribbon()->ActiveTab(), commands->FindTab(QStringLiteral("StundenplanRibbonTab")));
        }
        // The three "Start" tabs stay with the views otherwise.
        EXPECT_FALSE(commands->TabVisible(QStringLiteral("StartRibbonTab")));
        EXPECT_FALSE(commands->TabVisible(QStringLiteral("CalendarRibbonTab")));
    }
}

// Checks the state the window works out for itself, where the table test feeds states in by hand.
// NoTeacherSchedule is set before Create and has to arrive through the options, hiding both the
// teacher command and the calendar link.
TEST_F(fMain_Commands, TheLiveStateIsOfflineWithEveryRightAndCommandsWithoutTheirWorkStayDisabledWithAReason)
{
    GetOptions()->SetNoTeacherSchedule(true);
    Create();
    const TMainCommandState state = Form->CommandState();
    EXPECT_FALSE(state.Connected);
    EXPECT_TRUE(state.EditCalendarEvents && state.EditCalendarTasks);
    EXPECT_FALSE(state.MayChangeOwnPassword);
    EXPECT_FALSE(Cmd("GotoLehrerCommand")->isVisible());
    EXPECT_FALSE(Cmd("NavBarItem_Kalender")->isVisible());

    // The Part's state asks for "Mit Server verbinden", but there is no server yet.
    EXPECT_TRUE(Form->Commands()->WantedEnabled(QStringLiteral("ServerConnectCommand")));
    // For an unavailable command three things must agree: the action is disabled, the registry
    // holds a reason, and the tool tip contains that reason, so the user can read why nothing
    // happens.
    for (const char* name : {"ServerConnectCommand", "TesmarOptionsCommand", "GotoKlasseCommand",
                             "TagesansichtCommand", "HilfeManualCommand", "NavBarItem_Fachwahl"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Cmd(name)->isEnabled());
        EXPECT_FALSE(Form->Commands()->UnavailableReason(QString::fromLatin1(name)).isEmpty());
        EXPECT_TRUE(Cmd(name)->toolTip().contains(Form->Commands()->UnavailableReason(QString::fromLatin1(name))));
    }
    // The counterpart list: these commands have their work in place and must be enabled right
    // after the start, with no plan loaded and no connection.
    for (const char* name : {"OpenFileCommand", "ExitCommand", "FullScreenInteractCommand", "SystemInfoCommand",
                             "HilfeAboutCommand", "SkinsCommand", "EigenschaftenCommand", "KlassenlehrerlisteCommand",
                             "KonferenzlisteCommand", "ZeitpunktCommand", "NavBarItem_KlassenJetzt",
                             "NavBarItem_RaeumeJetzt", "NavBarItem_Vertretungsplan", "NavBarItem_RaumRessourcen",
                             "PrintCommand"})
        EXPECT_TRUE(Cmd(name)->isEnabled()) << name;

    // Views find the commands and tabs by name.
    EXPECT_EQ(MainCommands(), Form->Commands());
    // The full-screen command carries a submenu of five entries. Find gives nullptr for an unknown
    // name, so callers have to check its result, whereas FindTab gives an index that is 0 or more
    // for a tab that exists.
    EXPECT_EQ(MainCommands()->Find(QStringLiteral("FullScreenCommand"))->menu()->actions().size(), 5);
    EXPECT_EQ(MainCommands()->Find(QStringLiteral("NoSuchCommand")), nullptr);
    EXPECT_GE(MainCommands()->FindTab(QStringLiteral("HelpRibbonTab")), 0);
}

// Goes through leaving the full screen without a password, with a wrong one, by closing the
// window, with the right one, and finally Esc in the standard window. Each part continues from the
// mode the part before left behind, so their order cannot be changed.
TEST_F(fMain_Commands, FullScreenAndBackWithEscapeAndThePassword)
{
    Create();
    Form->FullScreen(TZETScreenMode::smKiosk);
    EXPECT_EQ(Form->Mode(), TZETScreenMode::smKiosk);
    EXPECT_TRUE(Form->Borderless());
    EXPECT_TRUE(Form->windowFlags().testFlag(Qt::FramelessWindowHint));
    // StorePlacement is switched off for the time of the full screen and on again afterwards,
    // which both halves of this part check.
    EXPECT_FALSE(Form->StorePlacement());
    EXPECT_TRUE(Form->Ribbon()->isHidden());
    EXPECT_TRUE(Form->NavBar()->isHidden());

    // Without a password Esc returns at once.
    QTest::keyClick(Form, Qt::Key_Escape);
    EXPECT_EQ(Form->Mode(), TZETScreenMode::smStandard);
    EXPECT_FALSE(Form->Borderless());
    EXPECT_TRUE(Form->StorePlacement());
    EXPECT_FALSE(Form->Ribbon()->isHidden());
    EXPECT_FALSE(Form->NavBar()->isHidden());

    // With a password: a wrong one (other case) keeps the full screen.
    GetOptions()->SetPassword(QStringLiteral("Geheim"));
    Form->FullScreen(TZETScreenMode::smPublicDisplay);
    // Starts as true so that the check further down fails if the step never ran; a start value of
    // false would pass without any dialog.
    bool okWithWrongCase = true;
    // Queued before the key press, because the prompt runs modally inside keyClick: without a
    // waiting step the call would not come back. The variables caught by reference stay valid, as
    // the step has finished when keyClick returns.
    shelltest::WhenShown<TFullScreenPasswordDialog>([&](TFullScreenPasswordDialog* ADialog) {
        // Differs from "Geheim" in the first letter's case alone. The OK button must stay
        // disabled, which shows that the comparison respects case and that a wrong password cannot
        // be confirmed.
        QTest::keyClicks(ADialog->PasswordEdit(), QStringLiteral("geheim"));
        okWithWrongCase = ADialog->OkButton()->isEnabled();
        ADialog->SetModalResult(mrCancel);
    });
    QTest::keyClick(Form, Qt::Key_Escape);
    // Zero pending steps proves that the prompt really came up and was answered; without this an
    // Esc that did nothing would also leave the mode unchanged.
    EXPECT_EQ(shelltest::PendingSteps(), 0);
    EXPECT_FALSE(okWithWrongCase);
    EXPECT_EQ(Form->Mode(), TZETScreenMode::smPublicDisplay);
    EXPECT_TRUE(Form->Borderless());

    // Closing in full screen asks too; cancelled, the window stays.
    shelltest::WhenShown<TFullScreenPasswordDialog>([](TFullScreenPasswordDialog* ADialog) { ADialog->SetModalResult(mrCancel); });
    // close() returns false when the window refuses the close event. This is the path by which a
    // cancelled prompt also protects the full screen against being closed.
    EXPECT_FALSE(Form->close());
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(shelltest::PendingSteps(), 0);

    // The right password leaves the full screen.
    shelltest::WhenShown<TFullScreenPasswordDialog>([](TFullScreenPasswordDialog* ADialog) {
        QTest::keyClicks(ADialog->PasswordEdit(), QStringLiteral("Geheim"));
        ADialog->OkButton()->click();
    });
    QTest::keyClick(Form, Qt::Key_Escape);
    EXPECT_EQ(Form->Mode(), TZETScreenMode::smStandard);

    // In the standard window Esc asks nothing.
    bool asked = false;
    // Here the step is expected to run out unused. The small limit ends the waiting soon, and
    // WaitForPendingSteps must still succeed, so that the flag is read after the step has had its
    // chance.
    shelltest::WhenShown<TFullScreenPasswordDialog>(
        [&](TFullScreenPasswordDialog* ADialog) {
            asked = true;
            ADialog->SetModalResult(mrCancel);
        },
        3);
    QTest::keyClick(Form, Qt::Key_Escape);
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    EXPECT_FALSE(asked);
    EXPECT_EQ(Form->Mode(), TZETScreenMode::smStandard);
}

// Everything is set before Create, because the start file, the start mode and the start view are
// read as the window starts. The window then has to open the plan and enter the touch screen mode
// without a further call.
TEST_F(fMain_Commands, KioskStartWithAStartViewGoesFullScreen)
{
    const QString target = Dir.filePath(QStringLiteral("Beispiel.tesmar"));
    QFile::copy(QStringLiteral(ONDO_TEST_DATA "/../../examples/Beispiel.tesmar"), target);
    TTesmarOptions* options = GetOptions();
    options->SetStartFile(target);
    options->SetProductVersion(QStringLiteral("99.0.0.0")); // not the first start after an update
    options->SetStartModus(TZETScreenMode::smTouchScreen);
    options->SetOndoStartView(TZETOndoStartView::svVertretungsplan);
    Create();
    EXPECT_TRUE(Form->PlanFileOpen());
    EXPECT_EQ(Form->Mode(), TZETScreenMode::smTouchScreen);
    EXPECT_TRUE(Form->Borderless());
}

// Follows one window from an empty plan through the loaded example to edited settings, so each
// block builds on the plan state of the one before.
TEST_F(fMain_Commands, CaptionAndStatusBarFollowThePlan)
{
    // Fixes the present moment. The texts about how long ago a plan ended or how soon it starts
    // are counted from today, and would otherwise change with the day of the test run.
    platform::ScopedClock clock(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    Create();
    const std::vector<QImage>& small = *Images->ImageListSmall();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Tesmar 6 ONDO - Unbenannt"));
    EXPECT_EQ(Form->StatusText(2), QStringLiteral("Offline"));
    // The index and the picture are checked together: StatusImage is the position in the small
    // image list, and StatusPicture must be the image at that very position. An index of -1, used
    // further down, goes with a null picture.
    EXPECT_EQ(Form->StatusImage(2), 3);
    EXPECT_EQ(Form->StatusPicture(2), small[3]);
    EXPECT_TRUE(Form->StatusPicture(3).isNull());
    // Panels 200, 200, 280 and 20 wide, whatever their texts.
    QCoreApplication::processEvents();
    // The plan is still cleared here, so nothing widens panel 0 beyond 200. A long text does widen
    // it, up to half the window, as the test of the long status text shows.
    const int widths[4] = {200, 200, 280, 20};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Form->StatusPanel(i)->width(), widths[i]) << i;
    // A plan without validity dates: nothing in panel 1, but its font is bold.
    EXPECT_EQ(Form->StatusText(1), QString());
    EXPECT_TRUE(Form->StatusBold(1));

    LoadExample();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Tesmar 6 ONDO - Beispiel.tesmar"));

    // Gives a date as the number of days since 30 December 1899, the form the validity fields
    // hold. 1 January 1900 gives 2, for example. The value 0 stands for no date, which is how the
    // end is removed later on.
    auto day = [](int y, int m, int d) { return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); };
    TZETEinstellungen* settings = GetPlan()->Einstellungen();
    settings->SetStundenplantitel(QStringLiteral("Plan 2026"));
    settings->SetStundenplanvariante(2);
    settings->SetGueltigVon(day(2025, 8, 1));
    settings->SetGueltigBis(day(2026, 7, 31));
    settings->SetBemerkung({QStringLiteral("Bitte beachten")});
    // The setters change the plan's data alone; the panels take it over with this call.
    Form->UpdateStatusBar();
    // Both days are Fridays.
    EXPECT_EQ(Form->StatusText(0).toStdString(),
              "Plan 2026, Planausgabe 2, Stundenplan für: Fr 01.08.2025 bis Fr 31.07.2026");
    // 139 days since the end: 4 whole months of 30 days.
    EXPECT_EQ(Form->StatusText(1).toStdString(), "Dieser Plan galt bis vor 4 Monat(en)!");
    // A remark in the plan puts the picture into panel 3. Once the remark is emptied below, the
    // index has to go back to -1 and the picture to null.
    EXPECT_EQ(Form->StatusImage(3), 14);
    EXPECT_EQ(Form->StatusPicture(3), small[14]);

    // Variant 0 drops the "Planausgabe" part and an end of 0 drops the "bis" part, so the text
    // shrinks to title and start. From 17 December 2026 to 1 January 2027 it is 15 days, too few
    // for a month, so the text counts in days.
    settings->SetStundenplanvariante(0);
    settings->SetGueltigVon(day(2027, 1, 1));
    settings->SetGueltigBis(0);
    settings->SetBemerkung({});
    Form->UpdateStatusBar();
    EXPECT_EQ(Form->StatusText(0).toStdString(), "Plan 2026, Stundenplan für: Fr 01.01.2027");
    EXPECT_EQ(Form->StatusText(1).toStdString(), "Dieser Plan gilt erst in 15 Tag(en)!");
    EXPECT_EQ(Form->StatusImage(3), -1);
    EXPECT_TRUE(Form->StatusPicture(3).isNull());

    // The teacher of the option UserKey is the offline user.
    ASSERT_GT(GetPlan()->Lehrer()->Count(), 0);
    const QString code = GetPlan()->Lehrer()->GetItem(0)->Kuerzel();
    GetOptions()->SetUserKey(code);
    // ApplySettings has to refresh the status bar by itself; no UpdateStatusBar call follows
    // before panel 2 is read.
    Form->ApplySettings();
    EXPECT_EQ(Form->StatusText(2), QStringLiteral("Offline (") + code + QLatin1Char(')'));

    // Student mode without connection: panels 0 and 1 stay empty.
    GetOptions()->SetStartModus(TZETScreenMode::smStudent);
    Form->UpdateStatusBar();
    EXPECT_EQ(Form->StatusText(0), QString());
    EXPECT_EQ(Form->StatusText(1), QString());
}

// Takes the texts apart in a table: panel 0 joins title, output and validity with commas and
// leaves out the missing parts, and panel 1 tells how far today lies outside the validity.
TEST_F(fMain_Commands, StatusTextsOfTitleOutputAndValidity)
{
    // Today is Thursday 17 December 2026.
    platform::ScopedClock clock(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    Create();
    auto day = [](int y, int m, int d) { return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); };
    const double today = day(2026, 12, 17);
    struct TCase
    {
        // The texts are UTF-8 literals, hence fromUtf8 for the title and toStdString for the
        // comparison; "für" would not survive a Latin-1 conversion.
        const char* Title;
        int32_t Variante;
        double Von;
        double Bis;
        const char* Panel0;
        const char* Panel1;
    };
    // The unit of panel 1 grows with the distance, and the division drops the rest. 16 and 29 days
    // stay days, 45 days are 45 div 30 = 1 month, 400 days are 1 year, and 800 days are 800 div
    // 365 = 2 years. A plan whose last day is today still counts as valid and gives an empty text.
    const TCase cases[] = {
        {"", 0, 0, 0, "", ""},
        {"", 3, 0, 0, "Planausgabe 3", ""},
        {"Sommer", 0, 0, 0, "Sommer", ""},
        // An end not later than the start names the start alone.
        {"", 0, day(2026, 12, 1), day(2026, 12, 1), "Stundenplan für: Di 01.12.2026",
         "Dieser Plan galt bis vor 16 Tag(en)!"},
        // The validity ended 400 days ago: 400 div 365 = 1 year.
        {"", 0, day(2025, 1, 1), today - 400, "Stundenplan für: Mi 01.01.2025 bis Mi 12.11.2025",
         "Dieser Plan galt bis vor 1 Jahr(en)!"},
        {"", 0, day(2025, 1, 1), today - 29, "Stundenplan für: Mi 01.01.2025 bis Mi 18.11.2026",
         "Dieser Plan galt bis vor 29 Tag(en)!"},
        {"", 0, day(2025, 1, 1), today - 45, "Stundenplan für: Mi 01.01.2025 bis Mo 02.11.2026",
         "Dieser Plan galt bis vor 1 Monat(en)!"},
        // Starts in 800 days: 2 years.
        {"A", 1, today + 800, 0, "A, Planausgabe 1, Stundenplan für: Sa 24.02.2029",
         "Dieser Plan gilt erst in 2 Jahr(en)!"},
        // Today inside the validity, its last day included.
        {"A", 0, day(2026, 8, 1), today, "A, Stundenplan für: Sa 01.08.2026 bis Do 17.12.2026", ""},
    };
    TZETEinstellungen* settings = GetPlan()->Einstellungen();
    // One window and one plan serve all rows. Each row sets all four settings, so nothing is
    // carried over from the row before.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Panel0);
        settings->SetStundenplantitel(QString::fromUtf8(c.Title));
        settings->SetStundenplanvariante(c.Variante);
        settings->SetGueltigVon(c.Von);
        settings->SetGueltigBis(c.Bis);
        Form->UpdateStatusBar();
        EXPECT_EQ(Form->StatusText(0).toStdString(), c.Panel0);
        EXPECT_EQ(Form->StatusText(1).toStdString(), c.Panel1);
    }
}

// Checks the same cut text three ways: the text the panel says it displays, its tool tip, and the
// pixels it paints. The pixels are needed because a text cut hard at the edge could still report
// an ellipsis.
TEST_F(fMain_Commands, ALongStatusTextEndsInAnEllipsisAndReadsWholeInItsToolTip)
{
    platform::ScopedClock clock(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    Create();
    Form->resize(1024, 720);
    auto day = [](int y, int m, int d) { return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); };
    TZETEinstellungen* settings = GetPlan()->Einstellungen();
    settings->SetStundenplantitel(QStringLiteral("Sommer"));
    settings->SetStundenplanvariante(0);
    settings->SetGueltigVon(day(2026, 8, 1));
    settings->SetGueltigBis(day(2026, 12, 17));
    Form->UpdateStatusBar();
    // Lets the layout carry out the new width; before that the panel would still report its old
    // size.
    QCoreApplication::processEvents();
    auto* panel = static_cast<TMainStatusPanel*>(Form->StatusPanel(0));
    const QString full = QStringLiteral("Sommer, Stundenplan für: Sa 01.08.2026 bis Do 17.12.2026");
    // A window with room shows the whole text: the panel grows to it ...
    EXPECT_GT(panel->width(), 200);
    EXPECT_EQ(panel->DisplayText(), full);
    // ... up to half the window; a narrow window cuts it.
    Form->resize(520, 720);
    QCoreApplication::processEvents();
    Form->UpdateStatusBar();
    QCoreApplication::processEvents();
    ASSERT_LE(panel->width(), std::max(200, Form->width() / 2));
    // Makes sure the case is a real one: if the font were so narrow that the whole text fitted,
    // the ellipsis checks below would mean nothing.
    ASSERT_GT(panel->fontMetrics().horizontalAdvance(full), panel->width());
    // The panel reports and shows in its tool tip the whole text; it paints
    // the beginning and "…".
    EXPECT_EQ(Form->StatusText(0), full);
    EXPECT_EQ(panel->toolTip(), full);
    // What is displayed must be the beginning of the full text plus one ellipsis character.
    // chopped(1) takes that character off before the comparison.
    const QString shown = panel->DisplayText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(full.startsWith(shown.chopped(1)));

    // In the pixels: the last ink is the ellipsis, three dots low in the
    // line, and nothing is cut at the panel's right edge.
    const QImage shot = panel->grab().toImage();
    // The top right corner lies outside the text, so its colour serves as the background for the
    // ink test.
    const QColor face(shot.pixel(shot.width() - 1, 0));
    // A pixel counts as ink when its three channels together differ from the background by more
    // than 150 of at most 765. Faint smoothing at the edges of the letters stays below that.
    auto ink = [&](int x, int y) {
        const QColor c(shot.pixel(x, y));
        return std::abs(c.red() - face.red()) + std::abs(c.green() - face.green()) + std::abs(c.blue() - face.blue())
               > 150;
    };
    // Ends as the rightmost column with ink, because the columns are visited from left to right.
    // It stays -1 when nothing was painted, which the assertion after the loop catches.
    int last = -1;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (ink(x, y))
                last = x;
    ASSERT_GE(last, 0);
    // The text has to reach past two thirds of the panel, so it was not cut much too early, and
    // has to leave at least the last two columns empty, so it was not cut by the edge.
    EXPECT_GT(last, shot.width() * 2 / 3);
    EXPECT_LT(last, shot.width() - 2);
    // The width of the ellipsis marks off the columns to look at. With a width of 12 and the last
    // ink at 200 the loop covers columns 190 to 200; it begins a little late to keep the letter
    // before the dots out.
    const int dots = panel->fontMetrics().horizontalAdvance(QChar(0x2026));
    // Start values that cannot pass for a found range: without ink, bottom stays below top and the
    // assertion fails.
    int top = shot.height(), bottom = -1;
    for (int x = last - dots + 2; x <= last; ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (ink(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, top);
    // Dots are low, letters are not. With an x-height of 7 the ink may be 7 / 2 + 1 = 4 rows high,
    // which a small letter would exceed.
    EXPECT_LE(bottom - top + 1, panel->fontMetrics().xHeight() / 2 + 1);

    // A text that fits is painted whole.
    settings->SetGueltigVon(0);
    settings->SetGueltigBis(0);
    Form->UpdateStatusBar();
    EXPECT_EQ(panel->DisplayText(), QStringLiteral("Sommer"));
    EXPECT_EQ(panel->toolTip(), QStringLiteral("Sommer"));
}

// Clicks the panel with and without a remark. The dialog's content is copied out inside the step,
// because the dialog is closed again by the time the expectations run.
TEST_F(fMain_Commands, TheRemarkPanelOpensTheRemarkWithItsAddressesAsLinks)
{
    Create();
    TZETEinstellungen* settings = GetPlan()->Einstellungen();
    // Without a remark the panel shows nothing and a click opens nothing.
    Form->UpdateStatusBar();
    QTest::mouseClick(Form->StatusPanel(3), Qt::LeftButton);
    EXPECT_EQ(shelltest::VisibleWindow<TBemerkungDialog>(), nullptr);

    // The click shows the remark even when the plan does not ask for it
    // after a load.
    settings->SetZeigeBemerkung(false);
    // The second line ends in a full stop directly after the mail address. The link must end
    // before it, as the expected "mailto:" target shows, and the plain text must keep it.
    settings->SetBemerkung({QStringLiteral("Neue Räume ab Montag."),
                            QStringLiteral("Siehe https://schule.example/plan oder info@schule.example.")});
    Form->UpdateStatusBar();
    ASSERT_FALSE(Form->StatusPicture(3).isNull());
    QString text;
    QStringList links;
    shelltest::WhenShown<TBemerkungDialog>([&](TBemerkungDialog* ADialog) {
        text = ADialog->Memo()->toPlainText();
        const QString html = ADialog->Memo()->toHtml();
        // Collects the targets that the memo's HTML really contains, in this fixed order, so the
        // comparison below fails both for a missing link and for one with a wrong end.
        for (const char* href : {"https://schule.example/plan", "mailto:info@schule.example"})
            if (html.contains(QStringLiteral("href=\"%1\"").arg(QString::fromLatin1(href))))
                links << QString::fromLatin1(href);
        EXPECT_TRUE(ADialog->Memo()->isReadOnly());
        EXPECT_EQ(ADialog->StorageKey(), QStringLiteral("BemerkungDialog"));
        QTest::mouseClick(ADialog->OKButton(), Qt::LeftButton);
    });
    QTest::mouseClick(Form->StatusPanel(3), Qt::LeftButton);
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    EXPECT_EQ(text.toStdString(),
              "Neue Räume ab Montag.\nSiehe https://schule.example/plan oder info@schule.example.");
    EXPECT_EQ(links, (QStringList{"https://schule.example/plan", "mailto:info@schule.example"}));
}

// Checks the way through loading: here LoadFile itself brings up the dialog, with no click on the
// panel.
TEST_F(fMain_Commands, APlanThatAsksForItsRemarkShowsItAfterTheLoad)
{
    Create();
    // The example plan with its settings asking for the remark.
    QFile source(QStringLiteral(ONDO_TEST_DATA "/../../examples/Beispiel.tesmar"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray xml = source.readAll();
    // The replacement below would change every match, and none at all if the text were missing.
    // Exactly one match makes sure that the settings of the plan are what gets changed.
    ASSERT_EQ(xml.count("<Comments />"), 1);
    // The quotes hold the remark together as one line although it contains a space; they are not
    // part of the remark, as the text read from the dialog shows.
    xml.replace("<Comments />", "<Comments>\"Heute Projekttag\"</Comments><ShowComment>1</ShowComment>");
    const QString target = Dir.filePath(QStringLiteral("Bemerkung.tesmar"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    // Closing writes the buffered content out. It has to happen before LoadFile opens the same
    // path.
    file.close();

    // Filled by the step while LoadFile is still showing the dialog, so the step has to be queued
    // before the load.
    QString text;
    shelltest::WhenShown<TBemerkungDialog>([&](TBemerkungDialog* ADialog) {
        text = ADialog->Memo()->toPlainText();
        QTest::mouseClick(ADialog->OKButton(), Qt::LeftButton);
    });
    Form->LoadFile(target);
    EXPECT_TRUE(shelltest::WaitForPendingSteps());
    EXPECT_EQ(text.toStdString(), "Heute Projekttag");
    EXPECT_EQ(Form->StatusImage(3), 14);

    // The example itself does not ask: its load shows no dialog.
    LoadExample();
    EXPECT_FALSE(GetPlan()->Einstellungen()->ZeigeBemerkung());
    EXPECT_EQ(shelltest::VisibleWindow<TBemerkungDialog>(), nullptr);
}

// Calls ShowPlanRemark directly with the plan's settings and needs no main window.
TEST_F(fMain_Commands, ShowPlanRemarkNeedsTheSettingAndARemark)
{
    struct TCase
    {
        const char* Name;
        bool Zeige;
        QStringList Lines;
        bool Shown;
    };
    // The empty cases behave as if the lines were joined first: one empty line gives no text and
    // shows nothing, while two empty lines give a line break and do show the dialog.
    const TCase cases[] = {
        {"asked, one line", true, {"Bitte beachten"}, true},
        {"asked, two empty lines", true, {"", ""}, true},
        {"asked, empty line then text", true, {"", "Zeile"}, true},
        {"asked, one empty line", true, {""}, false},
        {"asked, no lines", true, {}, false},
        {"not asked", false, {"Bitte beachten"}, false},
    };
    TZETEinstellungen* settings = GetPlan()->Einstellungen();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        settings->SetZeigeBemerkung(c.Zeige);
        settings->SetBemerkung(c.Lines);
        // Reset in each round, as the step sets it to true and would otherwise carry the result
        // into the next row.
        bool shown = false;
        // A dialog that should not come is closed all the same, so that a
        // fault fails the case instead of hanging it.
        shelltest::WhenShown<TBemerkungDialog>(
            [&](TBemerkungDialog* ADialog) {
                shown = true;
                ADialog->SetModalResult(mrOk);
            },
            c.Shown ? 200 : 20);
        ShowPlanRemark(settings);
        EXPECT_TRUE(shelltest::WaitForPendingSteps());
        EXPECT_EQ(shown, c.Shown);
    }
}

// With a window font of 10 points the expected size is 10 + 1 = 11, for the ribbon as well. Style
// 5 is not among the adjusted ones and reports 0.
TEST_F(fMain_Commands, TheNavigationBarHeadersAndLinksTakeTheWindowFontPlusOnePoint)
{
    Create();
    QFont font = Form->font();
    font.setPointSizeF(10);
    Form->setFont(font);
    Form->ApplySkinAndFonts();
    // 6 group headers, 13 links, 19 the collapse button.
    for (int style : {6, 13, 19}) {
        SCOPED_TRACE(style);
        EXPECT_DOUBLE_EQ(Form->NavBarStyleFontSize(style), 11);
    }
    EXPECT_DOUBLE_EQ(Form->Ribbon()->font().pointSizeF(), 11);
    EXPECT_DOUBLE_EQ(Form->NavBarStyleFontSize(5), 0);
    // Every show starts the group headers at 9 points.
    Form->hide();
    Form->show();
    EXPECT_DOUBLE_EQ(Form->NavBarStyleFontSize(6), 9);
    EXPECT_DOUBLE_EQ(Form->NavBarStyleFontSize(13), 11);
}

// Compares painted pixels with the colours of the skin table. The skin goes through the options
// and ApplySettings, the way a user's choice would take effect.
TEST_F(fMain_Commands, TheStatusTextTakesTheSkinsStatusBarTextColour)
{
    Create();
    Form->resize(1024, 720);
    for (int skin : {0, 1}) {
        SCOPED_TRACE(skin);
        GetOptions()->SetSkin(uint8_t(skin));
        Form->ApplySettings();
        QCoreApplication::processEvents();
        const platform::TSkinColors colors = platform::SkinColorsByName(GetSkinNameByIndex(skin));
        const QColor face = ColorToQColor(colors.StatusBarFace);
        const QColor text = ColorToQColor(colors.StatusBarText);
        // The pixel farthest from the face is one of the text's strokes.
        const QImage shot = Form->StatusPanel(2)->grab().toImage();
        // Sum of the channel differences, from 0 for the same colour to 765 between black and
        // white.
        auto distance = [](const QColor& A, const QColor& B) {
            return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue());
        };
        // Starts at the background colour with distance 0, so the first differing pixel replaces
        // it. If no text were painted it would stay the background and miss the text colour.
        QColor farthest = face;
        // Right of the picture, which has colours of its own.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 24; x < shot.width(); ++x)
                if (distance(QColor(shot.pixel(x, y)), face) > distance(farthest, face))
                    farthest = QColor(shot.pixel(x, y));
        // Smoothed strokes need not reach the pure text colour, so a difference of up to 59 is
        // accepted.
        EXPECT_LT(distance(farthest, text), 60) << farthest.name().toStdString() << " " << text.name().toStdString();
    }
}

// The menu position and the skin number are different things: position 8 stores skin 8, but
// position 10 belongs to skin 11. An index into SkinActions must therefore not be stored as the
// skin.
TEST_F(fMain_Commands, SkinMenuChecksTheOptionAndStoresTheChosenSkin)
{
    GetOptions()->SetSkin(11);
    Create();
    const std::vector<QAction*>& skins = Form->SkinActions();
    QStringList captions;
    for (QAction* action : skins)
        captions << action->text();
    EXPECT_EQ(captions, (QStringList{"Standard", "Blackboard", "Silverlight", "Balticgrey", "Pacificblue",
                                     "Summertime", "Springtime", "Valentine", "XMas", "Modern", "Coffee",
                                     "Africa"}));
    EXPECT_TRUE(skins[10]->isChecked()); // "Coffee" is skin 11
    EXPECT_EQ(Form->Ribbon()->ColorSchemeName(), QStringLiteral("Coffee"));

    // One choice writes two options, the skin and the colour scheme, and switches the ribbon at
    // once, without ApplySettings being called here.
    skins[8]->trigger(); // "XMas"
    EXPECT_EQ(GetOptions()->Skin(), 8);
    EXPECT_EQ(GetOptions()->ColorScheme(), 2);
    EXPECT_EQ(Form->Ribbon()->ColorSchemeName(), QStringLiteral("XMas2008Blue"));
    // Counts the check marks, since the mark of the former skin has to go when the new one is set.
    int checked = 0;
    for (QAction* action : skins)
        checked += action->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(skins[8]->isChecked());
}

// The first window shows what is written from a fresh start, the second one that stored values are
// read and written back unchanged.
TEST_F(fMain_Commands, NavigationBarStateIsStoredWithTheWindow)
{
    Create();
    EXPECT_FALSE(Form->NavBar() == nullptr);
    // Deleting the window writes the state. The fixture's storage module stays alive meanwhile and
    // can be read afterwards.
    delete Form;
    Form = nullptr;
    TMarletStorage* storage = Storage->Storage();
    const QString key = QStringLiteral("OndoAppForm\\OndoNavBar");
    // The default passed to each read differs from the expected value, so a key that was not
    // written fails the check instead of passing by its default.
    EXPECT_FALSE(storage->ReadBoolean(key, QStringLiteral("Collapsed"), true));
    EXPECT_EQ(storage->ReadInteger(key, QStringLiteral("Width"), 0), 166);
    // A first start shows the group with the links (the welcome group is
    // empty so far).
    EXPECT_EQ(storage->ReadInteger(key, QStringLiteral("ActiveGroupIndex"), -1), 1);
    EXPECT_EQ(storage->ReadInteger(key, QStringLiteral("GroupSchedulerSelectedLinkIndex"), -1), 0);

    // Values that differ from a first start in every entry, so the second window can pass only if
    // it really took them over from the storage.
    storage->WriteBoolean(key, QStringLiteral("Collapsed"), true);
    storage->WriteInteger(key, QStringLiteral("Width"), 210);
    storage->WriteInteger(key, QStringLiteral("ActiveGroupIndex"), 0);
    storage->WriteInteger(key, QStringLiteral("GroupSchedulerSelectedLinkIndex"), 3);
    Create();
    delete Form;
    Form = nullptr;
    EXPECT_TRUE(storage->ReadBoolean(key, QStringLiteral("Collapsed"), false));
    EXPECT_EQ(storage->ReadInteger(key, QStringLiteral("Width"), 0), 210);
    EXPECT_EQ(storage->ReadInteger(key, QStringLiteral("ActiveGroupIndex"), -1), 0);
    EXPECT_EQ(storage->ReadInteger(key, QStringLiteral("GroupSchedulerSelectedLinkIndex"), -1), 3);
}

// Two guarded ways: the own timetable without a known user ends in a message, and the options ask
// for their password before they open.
TEST_F(fMain_Commands, MyScheduleWithoutUserAndOptionsBehindTheirPassword)
{
    Create();
    Form->GotoMySchedule();
    // The recorder stands in for the message box, so the call comes back without a click and the
    // text can be read from its list.
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts.front().startsWith(QStringLiteral("Sie können von Tesmar nicht identifziert werden.")));

    int opened = 0;
    // Takes the place of the options dialog, so OpenOptions can be counted without a window coming
    // up. It refers to a local variable, and TearDown clears the hook so that later tests do not
    // call it.
    TMainForm::OnExecuteOptionsDialog = [&](TZETOptionsTabs ATab) {
        EXPECT_EQ(ATab, TZETOptionsTabs::optVollbild);
        ++opened;
        return false;
    };
    // Without an options password no prompt is shown.
    Form->OpenOptions(TZETOptionsTabs::optVollbild);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shelltest::PendingSteps(), 0);
    // With one, a cancelled prompt keeps the options closed; the right one opens them.
    GetOptions()->SetOptionsPassword(QStringLiteral("Opt"));
    // Cancelling must stop OpenOptions before it reaches the hook, which is why the count stays at
    // 1.
    shelltest::WhenShown<TPasswordDialog>([](TPasswordDialog* ADialog) { ADialog->SetModalResult(mrCancel); });
    Form->OpenOptions(TZETOptionsTabs::optVollbild);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shelltest::PendingSteps(), 0);
    shelltest::WhenShown<TPasswordDialog>([](TPasswordDialog* ADialog) {
        QTest::keyClicks(ADialog->PasswordEdit(), QStringLiteral("Opt"));
        ADialog->OkButton()->click();
    });
    Form->OpenOptions(TZETOptionsTabs::optVollbild);
    EXPECT_EQ(opened, 2);
}

// Without a plan the window shows the welcome page, which says how to open
// one; a shown timetable takes its place.
TEST_F(fMain_Commands, WithoutAPlanTheWindowSaysHowToOpenOne)
{
    // Set before Create, because the welcome page comes up together with the window. TearDown
    // resets the address.
    TWelcomeViewForm::SetNewsFeedUrl(QString());
    Create();
    QCoreApplication::processEvents();
    // The container hands out a general form, so the cast also checks that the embedded one is the
    // welcome page.
    auto* welcome = dynamic_cast<TWelcomeViewForm*>(Form->FormContainer()->EmbeddedForm());
    ASSERT_NE(welcome, nullptr);
    QLabel* hint = welcome->HintLabel();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains(QStringLiteral("\"Öffnen\"")));
    EXPECT_TRUE(hint->text().contains(QStringLiteral(".tesmar")));
    EXPECT_GT(hint->width(), 300);
    LoadExample();
    Form->StundenplanView(nullptr);
    QCoreApplication::processEvents();
    ASSERT_NE(Form->EmbeddedOndoMainView(), nullptr);
    // Looked up by its object name from the main window: the label still exists after the switch
    // and has just become invisible.
    EXPECT_FALSE(Form->findChild<QLabel*>(QStringLiteral("NoPlanHint"))->isVisible());
}

// With a timetable on screen the "Anzeigen" drop-down opens and its entries
// act: this week, all weeks, a chosen date.
TEST_F(fMain_Commands, TheShowCommandsActOnTheTimetable)
{
    Create();
    LoadExample();
    Form->StundenplanView(nullptr);
    TOndoMainViewForm* view = Form->EmbeddedOndoMainView();
    ASSERT_NE(view, nullptr);
    auto* timetable = dynamic_cast<TStundenplanViewForm*>(view->EmbeddedScreen());
    ASSERT_NE(timetable, nullptr);
    // Both are checked because a command is ready when it is enabled and no longer holds a reason
    // for being unavailable.
    for (const char* name : {"GotoOtherCommand", "AllWeeksCommand", "GotoThisWeekCommand", "GotoDateCommand",
                             "GotoWeekCommand"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Cmd(name)->isEnabled());
        EXPECT_TRUE(Form->Commands()->UnavailableReason(QString::fromLatin1(name)).isEmpty());
    }
    Cmd("AllWeeksCommand")->trigger();
    EXPECT_EQ(timetable->SelTermIndex(), 0);
    // The expected week is worked out by the same function from the loaded plan, so the check does
    // not depend on the day of the test run.
    Cmd("GotoThisWeekCommand")->trigger();
    EXPECT_EQ(timetable->SelWeekIndex(), GetAktuelleWoche(GetPlan()));
    // "Datum" asks for the date and shows its week: the Wednesday of the
    // second plan week.
    const auto saved = TStundenplanViewForm::OnExecuteDatumDialog;
    TStundenplanViewForm::OnExecuteDatumDialog = [](double& ADate) {
        // Two days after the date of week 2 gives a day inside that week, not its first one, so
        // the view has to find the week a date belongs to. Returning true stands for a confirmed
        // dialog.
        ADate = GetWochenDatum(GetPlan(), 2) + 2;
        return true;
    };
    Cmd("GotoDateCommand")->trigger();
    TStundenplanViewForm::OnExecuteDatumDialog = saved;
    EXPECT_EQ(timetable->SelWeekIndex(), 2);
}

// One long run through a kiosk window: start, change of screens, search, selection, go-to message,
// password, student plan and a second full screen. The parts share the view and the options, so
// each relies on what the earlier ones left.
TEST_F(fMain_Commands, TheViewerMainViewHoldsTheScreensAndItsEscapeAsksForThePassword)
{
    const QString target = Dir.filePath(QStringLiteral("Beispiel.tesmar"));
    QFile::copy(QStringLiteral(ONDO_TEST_DATA "/../../examples/Beispiel.tesmar"), target);
    TTesmarOptions* options = GetOptions();
    // The start file, mode, view and border are options the window reads while starting, so they
    // have to stand before Create. No password is set yet; it comes later, when the prompt is to
    // be tested.
    options->SetStartFile(target);
    options->SetProductVersion(QStringLiteral("99.0.0.0"));
    options->SetStartModus(TZETScreenMode::smKiosk);
    options->SetStartView(TZETStartView::vStundenplan);
    options->SetFullScreenBorder(4);
    Create();
    // A kiosk start: the main view in full screen with the timetable in it.
    TOndoMainViewForm* view = Form->EmbeddedOndoMainView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Form->Borderless());
    EXPECT_EQ(Form->Mode(), TZETScreenMode::smKiosk);
    EXPECT_EQ(view->BorderWidth(), 4);
    EXPECT_FALSE(view->SuchenPanel()->isHidden());
    auto* timetable = dynamic_cast<TStundenplanViewForm*>(view->EmbeddedScreen());
    ASSERT_NE(timetable, nullptr);
    // The substitution plan takes the timetable's place.
    Cmd("NavBarItem_Vertretungsplan")->trigger();
    EXPECT_NE(dynamic_cast<TOndoVertretungsplanViewForm*>(view->EmbeddedScreen()), nullptr);
    // Just the screen inside the main view is exchanged; the main view stays the same object, so
    // pointers to it remain usable.
    EXPECT_EQ(Form->EmbeddedOndoMainView(), view);

    // The timetable button brings a timetable back and selects its link;
    // the find field then looks at classes and teachers before the rest.
    view->StundenplanViewButton()->Click();
    // Fetched again, because the earlier pointer belonged to the timetable that the substitution
    // plan replaced.
    timetable = dynamic_cast<TStundenplanViewForm*>(view->EmbeddedScreen());
    ASSERT_NE(timetable, nullptr);
    ASSERT_GT(GetPlan()->Lehrer()->Count(), 0);
    TZETLehrer* lehrer = GetPlan()->Lehrer()->GetItem(0);
    view->FindEdit()->setText(lehrer->Kuerzel());
    QTest::keyClick(view->FindEdit(), Qt::Key_Return);
    EXPECT_EQ(timetable->Stammobjekt(), lehrer);
    // The selection command: a teacher chosen by its code shows its plan.
    TZETLehrer* zweiter = GetPlan()->Lehrer()->GetItem(1);
    // Queued before the trigger, which runs the selection dialog modally. The search is called
    // directly after the text is set, and must recognise the code as a teacher's before OK is
    // pressed.
    shelltest::WhenShown<TAuswahlDialog>([zweiter](TAuswahlDialog* ADialog) {
        ADialog->AuswahlEdit()->setText(zweiter->Kuerzel());
        ADialog->IncrementalSearch();
        EXPECT_EQ(ADialog->AktiveArt(), TAuswahlArt::Lehrer);
        ADialog->OKButton()->click();
    });
    Cmd("AuswahlCommand")->trigger();
    EXPECT_EQ(shelltest::PendingSteps(), 0);
    EXPECT_EQ(timetable->Stammobjekt(), zweiter);
    // The go-to message keeps the object with the main window.
    TZETKlasse* klasse = GetPlan()->Klassen()->GetItem(0);
    // The message carries the object as a plain integer, which loses its type. The cast to
    // TZETPlanobjekt comes first, so that the number is the address of that base and can be turned
    // back into it.
    SendMarletMessage(view, TOndoMainViewForm::WM_GOTOPLANOBJEKT, 0, intptr_t(static_cast<TZETPlanobjekt*>(klasse)));
    EXPECT_EQ(Form->Planobjekt(), klasse);
    EXPECT_EQ(timetable->Stammobjekt(), klasse);

    // Escape in the find field with a password: a cancelled prompt keeps
    // the full screen and its layout.
    options->SetPassword(QStringLiteral("Geheim"));
    shelltest::WhenShown<TFullScreenPasswordDialog>(
        [](TFullScreenPasswordDialog* ADialog) { ADialog->SetModalResult(mrCancel); });
    // The key goes to the edit field and not to the window, so this also checks that the field
    // passes Esc on to the full-screen handling.
    QTest::keyClick(view->FindEdit(), Qt::Key_Escape);
    EXPECT_EQ(shelltest::PendingSteps(), 0);
    EXPECT_TRUE(Form->Borderless());
    EXPECT_EQ(Form->Mode(), TZETScreenMode::smKiosk);
    EXPECT_EQ(view->BorderWidth(), 4);
    // The right one brings both back to the standard layout.
    shelltest::WhenShown<TFullScreenPasswordDialog>([](TFullScreenPasswordDialog* ADialog) {
        QTest::keyClicks(ADialog->PasswordEdit(), QStringLiteral("Geheim"));
        ADialog->OkButton()->click();
    });
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(Form->Borderless());
    EXPECT_EQ(Form->Mode(), TZETScreenMode::smStandard);
    // The border goes from the 4 pixels of the full-screen option back to 8, and the timetable
    // shown before stays in place: leaving the full screen changes the layout, not the content.
    EXPECT_EQ(view->BorderWidth(), 8);
    EXPECT_FALSE(view->HeaderVisible());
    EXPECT_EQ(view->EmbeddedScreen(), timetable);

    // The automation student: the class's plan under the student's name.
    const bool ownInfo = SchuelerInfo() == nullptr;
    if (ownInfo)
        SetSchuelerInfo(new TZETSchuelerInfo);
    SchuelerInfo()->Klasse = klasse;
    Form->ShowHalvikSchuelerPlan(QStringLiteral("Muster, Max"));
    EXPECT_EQ(view->EmbeddedScreen(), timetable);
    ASSERT_NE(dynamic_cast<TOndoStundenplanViewForm*>(timetable), nullptr);
    // The assertion before has checked the type, so the static cast is allowed. The caption shows
    // the student's name although the plan is that of the class.
    EXPECT_EQ(static_cast<TOndoStundenplanViewForm*>(timetable)->Caption(), QStringLiteral("Muster, Max"));
    // The class belongs to the plan, which TearDown clears. The global information must not keep a
    // pointer to it.
    SchuelerInfo()->Klasse = nullptr;
    if (ownInfo)
        SetSchuelerInfo(nullptr);

    // Entering a full screen again lays the main view out for it.
    Form->FullScreen(TZETScreenMode::smPublicDisplay);
    EXPECT_TRUE(view->SuchenPanel()->isHidden());
    EXPECT_TRUE(view->ButtonsPanel()->isHidden());
    // With no password set, leaving the full screen raises no prompt, so no dialog step has to be
    // queued here.
    options->SetPassword(QString());
    Form->StandardScreen();
    EXPECT_FALSE(view->SuchenPanel()->isHidden());
}

// Two windows one after the other: the first stores the changed width when it is deleted, the
// second has to start with it.
TEST_F(fMain_Commands, TheMainViewKeepsTheWidthOfItsRightPanel)
{
    const QString target = Dir.filePath(QStringLiteral("Beispiel.tesmar"));
    QFile::copy(QStringLiteral(ONDO_TEST_DATA "/../../examples/Beispiel.tesmar"), target);
    GetOptions()->SetStartFile(target);
    GetOptions()->SetProductVersion(QStringLiteral("99.0.0.0"));
    GetOptions()->SetStartView(TZETStartView::vStundenplan);
    Create();
    TOndoMainViewForm* view = Form->EmbeddedOndoMainView();
    ASSERT_NE(view, nullptr);
    // The splitter gets its sizes when the layout runs; the start width can be read after that.
    QApplication::processEvents();
    // 185 without a stored width.
    EXPECT_EQ(view->Splitter()->sizes().at(1), 185);
    view->Splitter()->setSizes({600, 150});
    EXPECT_EQ(view->RightPanel()->width(), 150);
    delete Form;
    Form = nullptr;
    // The default of 0 cannot be mistaken for the expected 150, so a width that was not stored
    // shows up.
    EXPECT_EQ(Storage->Storage()->ReadInteger(QStringLiteral("OndoMainView"), QStringLiteral("Width"), 0), 150);
    Create();
    QApplication::processEvents();
    ASSERT_NE(Form->EmbeddedOndoMainView(), nullptr);
    EXPECT_EQ(Form->EmbeddedOndoMainView()->Splitter()->sizes().at(1), 150);
}

TEST_F(fMain_Commands, ThePlanButtonsDropDownTheObjectsOfTheirKind)
{
    Create();
    LoadExample();
    const TZETPlan* plan = GetPlan();
    // More than one room is needed, as the end of the test picks the second.
    ASSERT_GT(plan->Raeume()->Count(), 1);
    struct TCase
    {
        const char* Command;
        int32_t Count;
    };
    const TCase cases[] = {{"GotoKlasseCommand", plan->Klassen()->Count()},
                           {"GotoLehrerCommand", plan->Lehrer()->Count()},
                           {"GotoRaumCommand", plan->Raeume()->Count()},
                           {"GotoAufsichtenCommand", plan->Aufsichtsbereiche()->Count()}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        QMenu* menu = Cmd(c.Command)->menu();
        ASSERT_NE(menu, nullptr);
        // Filled when it opens: one entry per object.
        emit menu->aboutToShow();
        EXPECT_EQ(menu->actions().size(), c.Count);
    }
    // Picking the second room shows that room's plan.
    QMenu* rooms = Cmd("GotoRaumCommand")->menu();
    // The room menu is filled for a second time here. Its entries follow the order of the plan's
    // list, so entry 1 must lead to room 1 of the plan.
    emit rooms->aboutToShow();
    rooms->actions().at(1)->trigger();
    TOndoMainViewForm* view = Form->EmbeddedOndoMainView();
    ASSERT_NE(view, nullptr);
    auto* timetable = dynamic_cast<TStundenplanViewForm*>(view->EmbeddedScreen());
    ASSERT_NE(timetable, nullptr);
    EXPECT_EQ(timetable->Stammobjekt(), plan->Raeume()->GetItem(1));
}

// SkinApplications counts how often the skin was really applied, which makes repeated work visible
// that could not be seen on screen.
TEST_F(fMain_Commands, TheSkinIsAppliedAgainOnlyWhenItChanged)
{
    Create();
    Form->show();
    QCoreApplication::processEvents();
    // Taken as the base for the later comparisons, so that they count the additional applications
    // alone.
    const int32_t started = Form->SkinApplications();
    EXPECT_LE(started, 1) << "the start applies the skin once";
    Form->ApplySettings();
    Form->ApplySettings();
    EXPECT_EQ(Form->SkinApplications(), started);
    // Picks a skin that surely differs from the present one; setting the same again would not be a
    // change.
    const uint8_t other = GetOptions()->Skin() == 0 ? 1 : 0;
    GetOptions()->SetSkin(other);
    Form->ApplySettings();
    EXPECT_EQ(Form->SkinApplications(), started + 1);
    QFont font = Form->font();
    // The font belongs to what is compared: a larger one leads to another application although the
    // skin stays the same.
    font.setPointSizeF(font.pointSizeF() + 2);
    Form->setFont(font);
    Form->ApplySettings();
    EXPECT_EQ(Form->SkinApplications(), started + 2);
}

// A link whose command is not there yet looks unavailable, as its ribbon
// and button twins do.
TEST_F(fMain_Commands, UnavailableNavigationLinksAreDrawnGreyed)
{
    Create();
    Form->resize(1280, 720);
    Form->show();
    LoadExample();
    Form->StundenplanView(nullptr);
    // The course choice, still to come, as a student with a student sees it.
    Form->Commands()->SetVisible(QStringLiteral("NavBarItem_Fachwahl"), true);
    QCoreApplication::processEvents();
    auto* links = Form->NavBar()->findChild<QListWidget*>();
    ASSERT_NE(links, nullptr);
    QListWidgetItem* ready = nullptr;
    QListWidgetItem* pending = nullptr;
    for (int i = 0; i < links->count(); ++i) {
        if (links->item(i)->text() == QStringLiteral("Stundenplan"))
            ready = links->item(i);
        if (links->item(i)->text() == QStringLiteral("Fachwahl"))
            pending = links->item(i);
    }
    ASSERT_TRUE(ready && pending);
    // Checks the flag first. The pixel comparison below then tells whether a disabled link also
    // looks disabled.
    ASSERT_FALSE(pending->flags() & Qt::ItemIsEnabled);
    // A selected or current link is painted with a highlight, which would disturb the comparison
    // of text colours.
    links->clearSelection();
    links->setCurrentItem(nullptr);
    const QImage image = links->viewport()->grab().toImage();
    // The darkest pixel of a link is its text.
    auto darkest = [&](QListWidgetItem* AItem) {
        // Begins at 765, the sum for white, so any darker pixel lowers it.
        int least = 255 * 3;
        // Cut to the image, because a link can reach beyond the visible part of the list and
        // pixelColor needs positions inside the image.
        const QRect r = links->visualItemRect(AItem).intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                least = std::min(least, c.red() + c.green() + c.blue());
            }
        return least;
    };
    // The sum covers three channels, so 120 means about 40 levels lighter per channel, well above
    // smoothing differences between two words.
    EXPECT_GT(darkest(pending), darkest(ready) + 120);
}

// Follows the page's effect on the ribbon both ways: commands are hidden while it shows and come
// back when the timetable takes over.
TEST_F(fMain_Commands, TheWelcomePageComesWhenAskedForWithTheStartTabInFront)
{
    Create();
    // Without a feed address of the installation no request is made.
    TWelcomeViewForm::SetNewsFeedUrl(QString());
    Form->ShowWelcomePage();
    auto* view = dynamic_cast<TWelcomeViewForm*>(Form->FormContainer()->EmbeddedForm());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(TWelcomeViewForm::Current(), view);
    EXPECT_TRUE(Form->Commands()->TabVisible(QStringLiteral("StartRibbonTab")));
    EXPECT_FALSE(Form->Commands()->TabVisible(QStringLiteral("StundenplanRibbonTab")));
    EXPECT_FALSE(Cmd("FullScreenCommand")->isVisible());
    EXPECT_TRUE(Cmd("AuswahlCommand")->isVisible());
    // The ribbon's buttons follow: a hidden command leaves its row.
    auto shownInRibbon = [&](const char* AName) {
        for (QToolButton* button : Form->Commands()->Ribbon()->findChildren<QToolButton*>())
            if (button->defaultAction() == Cmd(AName))
                return button->isVisibleTo(button->parentWidget());
        return false;
    };
    EXPECT_FALSE(shownInRibbon("FullScreenCommand"));
    EXPECT_TRUE(shownInRibbon("AuswahlCommand"));
    EXPECT_EQ(view->NewsCaption()->text(), QStringLiteral("Nachrichten konnten nicht abgerufen werden"));
    // Its open-timetable message brings the timetable; what the page hid
    // comes back.
    view->OnOpenTimetable();
    EXPECT_NE(dynamic_cast<TOndoMainViewForm*>(Form->FormContainer()->EmbeddedForm()), nullptr);
    EXPECT_TRUE(shownInRibbon("FullScreenCommand"));
}

// The three calendar commands act: each opens its wizard modally, and
// "Abbrechen" on its welcome page closes it.
TEST_F(fMain_Commands, TheCalendarSynchronisationCommandsOpenTheirWizards)
{
    Create();
    LoadExample();
    // Each command is paired with the object name of the wizard it must open, so a command wired
    // to the wrong wizard fails too.
    const std::pair<const char*, const char*> wizards[] = {{"SyncNachOutlookCommand", "SyncToCalAssistForm"},
                                                           {"SyncVonOutlookCommand", "SyncFromCalAssistForm"},
                                                           {"SyncMyCalCommand", "SyncMyCalAssistForm"}};
    for (const auto& [command, wizard] : wizards) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(Form->Commands()->UnavailableReason(QString::fromLatin1(command)).isEmpty());
        QString opened;
        // Started before the trigger, which does not return while the wizard is open. The timer
        // fires inside the wizard's own event loop, notes its name and closes it. If no wizard is
        // visible by then, the name stays empty and the check fails.
        QTimer::singleShot(0, [&opened] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = dynamic_cast<TSyncAssistForm*>(w); form && form->isVisible()) {
                    opened = form->objectName();
                    form->ExitButtonClick();
                }
        });
        Cmd(command)->trigger();
        EXPECT_EQ(opened, QString::fromLatin1(wizard));
    }
}

// "Optionen" opens the options once: on their first page from the
// timetable, on the full-screen page from the deployment matrix, which
// also serves "Schwarz/Weiß" and the two sending commands while it shows.
TEST_F(fMain_Commands, OptionsOpenOnceOnThePageOfTheScreen)
{
    // Keeps each request in order. Comparing the whole list with a single entry checks the page
    // and also that the options were opened no more than once.
    std::vector<TZETOptionsTabs> opened;
    TMainForm::OnExecuteOptionsDialog = [&opened](TZETOptionsTabs ATab) {
        opened.push_back(ATab);
        return false;
    };
    Create();
    LoadExample();
    Form->StundenplanView();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Cmd("OptionenCommand")->isEnabled());
    Cmd("OptionenCommand")->trigger();
    EXPECT_EQ(opened, std::vector<TZETOptionsTabs>{TZETOptionsTabs::optDefault});

    // Emptied so that the second comparison sees the requests from the matrix alone.
    opened.clear();
    Form->EinsatzplanView(TZETOndoStartView::svLehrereinsatz);
    QCoreApplication::processEvents();
    ASSERT_NE(TOndoEinsatzplanViewForm::Instance(), nullptr);
    // The matrix must really be on screen, because the commands below are served by the view that
    // is showing.
    ASSERT_TRUE(TOndoEinsatzplanViewForm::Instance()->isVisible());
    ASSERT_TRUE(Cmd("OptionenCommand")->isEnabled());
    Cmd("OptionenCommand")->trigger();
    EXPECT_EQ(opened, std::vector<TZETOptionsTabs>{TZETOptionsTabs::optVollbild});
    EXPECT_TRUE(Cmd("PlanBWCommand")->isEnabled());
    EXPECT_TRUE(Cmd("SendEmailCommand")->isVisible());
    EXPECT_TRUE(Cmd("SendMessageCommand")->isVisible());
    EXPECT_FALSE(Cmd("ViewPlanCommand")->isVisible());
}

// "Klassen jetzt" straight from the timetable shows the classes.
TEST_F(fMain_Commands, TheNowScreensShowTheirKindFromTheTimetable)
{
    // The timetable is shown first on purpose: the matrix then has to be built and set to its kind
    // within one call, without another matrix having been open.
    Create();
    LoadExample();
    Form->StundenplanView();
    QCoreApplication::processEvents();
    Form->EinsatzplanView(TZETOndoStartView::svKlasseneinsatz);
    QCoreApplication::processEvents();
    TOndoEinsatzplanViewForm* matrix = TOndoEinsatzplanViewForm::Instance();
    ASSERT_NE(matrix, nullptr);
    // Compares pointers: the matrix must work on the plan's own class list, and the heading has to
    // match that kind.
    EXPECT_EQ(matrix->ParentList(), GetPlan()->Klassen());
    EXPECT_EQ(matrix->HeaderLabel()->text(), QStringLiteral("Klassen"));
}
