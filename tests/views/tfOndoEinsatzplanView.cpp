/*
 * Checks the matrix that shows for a teacher, class or room what it does now or next, along with
 * its refresh timer, its clicks and the commands it serves. The base fixture fills the shared plan
 * with the standard school; Show then fixes the clock and the start view before it updates the
 * form, and the tests read the grid items back as short texts or colours. The derived fixture adds
 * a command registry and a storage of its own. Forms are deleted before the plan and the commands
 * they work with.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "controls/MarletCommands.h"
#include "controls/SchedGrd2.h"
#include "foundation/MarletStorage.h"
#include "peers/LoopbackPeers.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "platform/Registry.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "views/fOndoEinsatzplanView.h"
#include "remote/MarletSimpleMapi.h"
#include "views/ViewsShell.h"
#include "views/fOndoMainView.h"
#include "views/fOndoStundenplanView.h"
#include "views/fSendMessageDialog.h"
#include "views/uOptions.h"

namespace tfOndoEinsatzplanView_ {

using plantests::DatumUhr;

// The standard school with its appointments' teachers: MathA of 5a (MUE,
// R101) Monday 08:00 and Wednesday 08:50-10:40, German of 5a (SCH, R101)
// Tuesday 08:00, sport of 5a and 5b (KRA, TH) Thursday 11:50-13:25, MathB
// of 5b (MUE, R102) Friday 08:00, cancelled on Friday 12 September; on
// Wednesday 10 September an additional German lesson of 5b (SCH, R102)
// 10:45-11:30 and a task of KRA 11:50-12:35.
struct fOndoEinsatzplanView : ::testing::Test
{
    std::unique_ptr<platform::ScopedClock> Uhrzeit;
    // Owns the builder that S comes from, so S is valid just as long as B is.
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    // Created by the first Show of a test and reused by later ones; the fixture owns it.
    TOndoEinsatzplanViewForm* Form = nullptr;

    void SetUp() override
    {
        // The plan is shared by the whole process and may still hold another test's data.
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        plantests::LehrerInTermine(GetPlan());
        // Ten minutes; the timer check below expects 600000 ms from it.
        GetOptions()->SetJetztSeitenIntervall(10);
        GetOptions()->SetJetztWeiterschalten(true);
    }
    void TearDown() override
    {
        // The form goes before the plan is cleared, since its grid items point to plan objects.
        // Deleting null is harmless, which covers a form that is already gone.
        delete Form;
        GetOptions()->SetOndoStartView(TZETOndoStartView::svDefault);
        B.reset();
        GetPlan()->Clear();
        Uhrzeit.reset();
    }
    // Sets time and view first, because the update works out the rows from both. Calling it again
    // keeps the same form, so whatever the previous call left on it carries over; the default view
    // case depends on that.
    TOndoEinsatzplanViewForm* Show(TZETOndoStartView AView, double ANow)
    {
        // The old clock goes first: it restores the time it found.
        Uhrzeit.reset();
        Uhrzeit = std::make_unique<platform::ScopedClock>(ANow);
        GetOptions()->SetOndoStartView(AView);
        if (!Form) {
            Form = TMarletForm::CreateForm<TOndoEinsatzplanViewForm>(nullptr);
            Form->resize(1000, 600);
            Form->show();
        }
        Form->UpdateContent(nullptr);
        return Form;
    }
    // "code: what" per item: the change or appointment of its entry by its
    // fixture name, "/// frei" for an item without entry.
    QStringList Cells() const
    {
        QStringList cells;
        TScheduleGrid2Items* items = Form->Scheduler()->Items();
        for (int32_t i = 0; i < items->Count(); ++i) {
            TScheduleGrid2Item* item = items->GetItem(i);
            // The casts are unchecked: the owner of a row has to be a master data object, as the
            // teachers, classes and rooms used here are, and the data has to be a plan entry or
            // null.
            const auto* objekt = static_cast<TZETStammobjekt*>(static_cast<TMarletObject*>(item->DataOwner()));
            const auto* eintrag = static_cast<TZETPlaneintrag*>(static_cast<TMarletObject*>(item->Data()));
            QString what;
            // The order decides the name when an entry carries more than one of these: an
            // assignment comes before a change, and a change before the appointment. A cancelled
            // MathB lesson therefore reads "Entfall" and not "MathBFr".
            if (eintrag && eintrag->Zuweisung())
                what = Name(eintrag->Zuweisung());
            else if (eintrag && eintrag->Aenderung())
                what = Name(eintrag->Aenderung());
            else if (eintrag && eintrag->Termin())
                what = Name(eintrag->Termin());
            else if (!eintrag)
                what = item->TextLines()->GetItem(item->TextLines()->Count() - 1)->Text();
            cells << objekt->Kuerzel() + QStringLiteral(": ") + what;
        }
        return cells;
    }
    QString Name(const TZETAenderung* AAenderung) const
    {
        // Compares addresses, so only the very objects built by the fixture get a name; another
        // change ends up as "?" and makes the comparison of the cells fail visibly.
        const std::pair<const TZETAenderung*, const char*> names[] = {
            { S->Vertretung, "Vertretung" }, { S->Raumaenderung, "Raumaenderung" }, { S->Entfall, "Entfall" },
            { S->Zusatzunterricht, "Zusatzunterricht" }, { S->Zuweisung, "Zuweisung" } };
        for (const auto& [aenderung, name] : names)
            if (aenderung == AAenderung)
                return QString::fromLatin1(name);
        return QStringLiteral("?");
    }
    QString Name(const TZETTermin* ATermin) const
    {
        const std::pair<const TZETTermin*, const char*> names[] = {
            { S->MathAMo, "MathAMo" }, { S->MathAMi, "MathAMi" }, { S->DeutschADi, "DeutschADi" },
            { S->SportABDo, "SportABDo" }, { S->MathBFr, "MathBFr" } };
        for (const auto& [termin, name] : names)
            if (termin == ATermin)
                return QString::fromLatin1(name);
        return QStringLiteral("?");
    }
};

// The matrix with the main window's commands it serves.
struct fOndoEinsatzplanViewCommands : fOndoEinsatzplanView
{
    // Declared before Commands, which takes its address; members are destroyed in reverse order,
    // so the owner outlives the registry.
    QObject CommandOwner;
    TCommandRegistry Commands{&CommandOwner};
    // Holds the registry folder and the mail log, and is removed with the fixture.
    QTemporaryDir Ordner;
    TMarletStorage Storage;

    void SetUp() override
    {
        fOndoEinsatzplanView::SetUp();
        for (const char* name : {"PlanBWCommand", "OptionenCommand", "SendEmailCommand", "SendMessageCommand",
                                 "ViewPlanCommand", "GotoKlasseCommand"})
            Commands.Add(QString::fromLatin1(name), QString::fromLatin1(name));
        // Starts hidden, so that finding it visible later proves the matrix switched it on.
        Commands.SetVisible(QStringLiteral("GotoKlasseCommand"), false);
        // Has to come before Show, so that the form finds the commands when it is created.
        SetMainCommands(&Commands);
        // These dialog hooks are static; the defaults replace what another test may have
        // installed.
        TOndoStundenplanViewForm::Dialogs() = TOndoStundenplanViewForm::DefaultDialogs();
        // The message dialog keeps its settings in a registry of this test.
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Ordner.filePath(QStringLiteral("reg")));
        Storage.SetStoragePath(QStringLiteral("Korbel Systems\\Tesmar 6\\Ondo"));
        Storage.SetActive(true);
        // The hook captures this fixture and has to be cleared in TearDown, before the fixture is
        // destroyed.
        ViewsShell().Storage = [this] { return &Storage; };
        GetOptions()->SetViewBlackAndWhitePlan(false);
    }
    void TearDown() override
    {
        // Deleted here and not left to the base, so that the form goes while its commands and
        // storage are still in place.
        delete Form;
        // The base TearDown deletes Form again; null turns that into a no-op.
        Form = nullptr;
        // The registry is a member of this fixture, so the global pointer would dangle after the
        // test.
        SetMainCommands(nullptr);
        ViewsShell().Storage = nullptr;
        GetOptions()->SetViewBlackAndWhitePlan(false);
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
        fOndoEinsatzplanView::TearDown();
    }
    QAction* Cmd(const char* AName) const { return Commands.Command(QString::fromLatin1(AName)); }
    // Focuses the item of a row object.
    void Focus(const TZETPlanobjekt* AObject)
    {
        TScheduleGrid2* grid = Form->Scheduler();
        for (int32_t i = 0; i < grid->Items()->Count(); ++i)
            if (static_cast<TMarletObject*>(grid->Items()->GetItem(i)->DataOwner()) == AObject)
                grid->SetFocusedItem(grid->Items()->GetItem(i));
        // The click handler is called by hand and the event loop run once, so that queued work is
        // done before the caller checks. If no item belongs to the object, the earlier focus stays
        // and is what gets clicked.
        grid->OnClick(grid);
        QApplication::processEvents();
    }
    TColor StripeColor(const TZETPlanobjekt* AObject) const
    {
        // Takes the first item of the object; clNone means that it has no item.
        TScheduleGrid2Items* items = Form->Scheduler()->Items();
        for (int32_t i = 0; i < items->Count(); ++i)
            if (static_cast<TMarletObject*>(items->GetItem(i)->DataOwner()) == AObject)
                return items->GetItem(i)->StripeColor();
        return clNone;
    }
};

} // namespace tfOndoEinsatzplanView_

using tfOndoEinsatzplanView_::fOndoEinsatzplanView;
using tfOndoEinsatzplanView_::fOndoEinsatzplanViewCommands;

// Runs one form through several views and times. On Wednesday at 10:00 MUE is inside MathA
// (08:50-10:40), while SCH and KRA are free and show what comes next, at 10:45 and 11:50. On
// Thursday at 11:00 SCH has no lesson left that week and shows "frei", whereas MUE still shows
// Friday's cancelled lesson.
TEST_F(fOndoEinsatzplanView, EachObjectShowsWhatItDoesNowOrNext)
{
    using tfOndoEinsatzplanView_::DatumUhr;
    struct TFall
    {
        const char* Name;
        TZETOndoStartView View;
        double Now;
        const char* Title;
        QStringList Cells;
    };
    // The order matters: the last case selects the default view and expects the rows of the room
    // case right before it.
    const TFall faelle[] = {
        { "teachers, Wednesday 10:00", TZETOndoStartView::svLehrereinsatz, DatumUhr(2025, 9, 10, 10, 0), "Lehrer",
          { "MUE: MathAMi", "SCH: Zusatzunterricht", "KRA: Zuweisung" } },
        { "teachers, Thursday 11:00: the next lessons, the cancelled one included", TZETOndoStartView::svLehrereinsatz,
          DatumUhr(2025, 9, 11, 11, 0), "Lehrer", { "MUE: Entfall", "SCH: /// frei", "KRA: SportABDo" } },
        { "classes, Wednesday 10:00", TZETOndoStartView::svKlasseneinsatz, DatumUhr(2025, 9, 10, 10, 0), "Klassen",
          { "5a: MathAMi", "5b: Zusatzunterricht" } },
        { "rooms, Thursday 12:00", TZETOndoStartView::svRaumeinsatz, DatumUhr(2025, 9, 11, 12, 0), "Räume",
          { "R101: /// frei", "R102: Entfall", "TH: SportABDo" } },
        { "the default view keeps the rows", TZETOndoStartView::svDefault, DatumUhr(2025, 9, 11, 12, 0), "Räume",
          { "R101: /// frei", "R102: Entfall", "TH: SportABDo" } },
    };
    for (const TFall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        Show(fall.View, fall.Now);
        // The titles are UTF-8 literals, and "Räume" would be garbled by a Latin-1 conversion.
        EXPECT_EQ(Form->HeaderLabel()->text(), QString::fromUtf8(fall.Title));
        EXPECT_EQ(Cells(), fall.Cells);
    }
    // The timer rebuilds every JetztSeitenIntervall minutes.
    EXPECT_TRUE(Form->Timer()->isActive());
    EXPECT_EQ(Form->Timer()->interval(), 10 * 60 * 1000);
    // An interval of 0 switches the timer off at the next update, even though paging on is still
    // enabled.
    GetOptions()->SetJetztSeitenIntervall(0);
    Form->UpdateContent(nullptr);
    EXPECT_FALSE(Form->Timer()->isActive());
}

TEST_F(fOndoEinsatzplanView, AClickAsksTheMainViewForTheObjectsPlan)
{
    TOndoMainViewForm* main = TMarletForm::CreateForm<TOndoMainViewForm>(nullptr);
    TZETPlanobjekt* shown = nullptr;
    // The hook is static and refers to a local variable, so the host is reset before the test
    // ends.
    TOndoMainViewForm::Host().ShowPlan = [&shown](TZETPlanobjekt* AObject) { shown = AObject; };
    Show(TZETOndoStartView::svKlasseneinsatz, tfOndoEinsatzplanView_::DatumUhr(2025, 9, 10, 10, 0));
    TScheduleGrid2* grid = Form->Scheduler();
    // Nothing focused: nothing happens.
    grid->SetFocusedItem(nullptr);
    grid->OnClick(grid);
    QApplication::processEvents();
    EXPECT_EQ(shown, nullptr);
    ASSERT_GE(grid->Items()->Count(), 2);
    // The classes are listed as 5a, 5b, so item 1 is the row of 5b.
    grid->SetFocusedItem(grid->Items()->GetItem(1));
    grid->OnClick(grid);
    QApplication::processEvents();
    EXPECT_EQ(shown, S->K5b);
    // Cleared so that the next check needs a new request and cannot pass on the old value.
    shown = nullptr;
    // The focus is still on 5b, so this path has to report the same class as the click.
    Form->SetFocusedPressed(100);
    QApplication::processEvents();
    EXPECT_EQ(shown, S->K5b);
    TOndoMainViewForm::Host() = TOndoMainViewForm::THost();
    delete main;
}

// Shown, the matrix serves its four commands and sets what the ribbon
// shows; hidden, the two sending commands act on nothing and are off.
TEST_F(fOndoEinsatzplanViewCommands, TheRibbonCommandsAreServedWhileTheMatrixShows)
{
    Show(TZETOndoStartView::svKlasseneinsatz, tfOndoEinsatzplanView_::DatumUhr(2025, 9, 10, 10, 0));
    for (const char* name : {"PlanBWCommand", "OptionenCommand", "SendEmailCommand", "SendMessageCommand"}) {
        SCOPED_TRACE(name);
        // Being served shows in two places: the command is marked as bound to a view, and it is in
        // the matrix's popup menu. Both are undone when the form hides.
        EXPECT_TRUE(Cmd(name)->property(ViewBoundCommandProperty).toBool());
        EXPECT_TRUE(Form->PopupMenu()->actions().contains(Cmd(name)));
    }
    EXPECT_TRUE(Cmd("GotoKlasseCommand")->isVisible());
    EXPECT_FALSE(Cmd("ViewPlanCommand")->isVisible());
    // 5b's additional lesson is no appointment: nothing to mail.
    Focus(S->K5b);
    EXPECT_FALSE(Cmd("SendEmailCommand")->isEnabled());
    EXPECT_FALSE(Cmd("SendMessageCommand")->isEnabled());
    // 5a's MathA with MUE.
    Focus(S->K5a);
    EXPECT_TRUE(Cmd("SendEmailCommand")->isEnabled());
    EXPECT_TRUE(Cmd("SendMessageCommand")->isEnabled());
    // 5a stays focused, so the sending commands go off because of the hiding and not because the
    // focus changed.
    Form->hide();
    EXPECT_FALSE(Cmd("SendEmailCommand")->isEnabled());
    EXPECT_FALSE(Cmd("SendMessageCommand")->isEnabled());
    EXPECT_FALSE(Cmd("PlanBWCommand")->property(ViewBoundCommandProperty).toBool());
    EXPECT_TRUE(Form->PopupMenu()->isEmpty());
}

// "Schwarz/Weiß": the option takes the command's state and the matrix
// drops the teacher's colour stripe from its lessons.
TEST_F(fOndoEinsatzplanViewCommands, BlackAndWhiteFollowsTheCommand)
{
    // With these settings a lesson's stripe takes its teacher's colour. The first check confirms
    // this for MUE, who teaches 5a at 10:00, before the command is tried.
    GetPlan()->Einstellungen()->SetTerminfarbe(3);
    GetPlan()->Einstellungen()->SetTerminfarbverlauf(0);
    S->MUE->SetFarbe(int32_t(0x00C000));
    Show(TZETOndoStartView::svKlasseneinsatz, tfOndoEinsatzplanView_::DatumUhr(2025, 9, 10, 10, 0));
    EXPECT_EQ(StripeColor(S->K5a), TColor(0x00C000));
    ASSERT_TRUE(Cmd("PlanBWCommand")->isCheckable());
    Cmd("PlanBWCommand")->trigger();
    EXPECT_TRUE(GetOptions()->ViewBlackAndWhitePlan());
    EXPECT_NE(StripeColor(S->K5a), TColor(0x00C000));
    // The second trigger brings the colour back, which shows that the stripe is worked out anew
    // and not lost.
    Cmd("PlanBWCommand")->trigger();
    EXPECT_FALSE(GetOptions()->ViewBlackAndWhitePlan());
    EXPECT_EQ(StripeColor(S->K5a), TColor(0x00C000));
}

// "E-Mail senden" hands the focused appointment to the mail program (the
// fake composer), addressed to its teacher; "Mitteilung senden" opens the
// message dialog for the appointment's first teacher.
TEST_F(fOndoEinsatzplanViewCommands, MailAndMessageGoToTheFocusedAppointmentsTeacher)
{
    const QString log = Ordner.filePath(QStringLiteral("composer.log"));
    const QStringList fake = peers::FakeComposer();
    // The list starts with the program; the rest are its arguments.
    MarletSimpleMapi::SetComposer(fake.first(), fake.mid(1));
    // Set before the command is triggered, because the composer reads from it where to write its
    // log.
    qputenv("ONDO_FAKE_COMPOSER_LOG", log.toLocal8Bit());
    S->MUE->SetEmail(QStringLiteral("mue@schule.example"));
    Show(TZETOndoStartView::svKlasseneinsatz, tfOndoEinsatzplanView_::DatumUhr(2025, 9, 10, 10, 0));
    Focus(S->K5a);
    Cmd("SendEmailCommand")->trigger();
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The log has one JSON array of arguments per line; the first line belongs to the mail just
    // sent.
    const QJsonArray args = QJsonDocument::fromJson(f.readAll().split('\n').first()).array();
    // indexOf gives -1 without "--to", and the check below then stops the test before the address
    // is read from the element after it.
    const int to = int(args.toVariantList().indexOf(QStringLiteral("--to")));
    ASSERT_GE(to, 0);
    EXPECT_EQ(args.at(to + 1).toString(), QStringLiteral("mue@schule.example"));
    MarletSimpleMapi::SetComposer(QString());
    // The variable belongs to the whole process and would otherwise reach later tests.
    qunsetenv("ONDO_FAKE_COMPOSER_LOG");

    // The user looks at the recipients and cancels.
    QList<TZETDataObject*> receivers;
    bool seen = false;
    // Triggering the message command blocks in the modal dialog, so a timer has to act as the user
    // from inside the dialog's own event loop.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TSendMessageDialog*>(w); d && d->isVisible() && !seen) {
                // The dialog may still be visible at the next tick; the flag keeps the receivers
                // from being collected twice.
                seen = true;
                for (int32_t r = 0; r < d->ReceiverCount(); ++r)
                    receivers << d->ReceiverObject(r);
                // Comes after the receivers are read, as this ends the dialog and lets the trigger
                // call return.
                d->SetModalResult(mrCancel);
            }
    });
    user.start(20);
    Cmd("SendMessageCommand")->trigger();
    user.stop();
    // Tells a dialog that did not open apart from one that opened with the wrong receivers.
    ASSERT_TRUE(seen);
    EXPECT_EQ(receivers, QList<TZETDataObject*>{S->MUE});
}
