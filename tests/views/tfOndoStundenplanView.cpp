#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

#include "controls/MarletButton.h"
#include "controls/MarletCommands.h"
#include "controls/MarletPanels.h"
#include "controls/SchedGrd2.h"
#include "foundation/MarletMsgBox.h"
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
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "views/uScheduler.h"
#include "views/ViewsShell.h"
#include "tools/TestPlanServer.h"
#include "tools/TestPlanStorage.h"

namespace tfOndoStundenplanView_ {

using plantests::DatumUhr;

// Collects the message boxes and answers them with Answer.
class TOndoViewBoxes : public platform::MessageBoxPresenter
{
public:
    QStringList Texts;
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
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
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        SchedulerSelection() = TZETSchedulerSelection();
        TTesmarOptions* options = GetOptions();
        options->ViewInfo1()->Clear();
        options->SetSchedulerFooter(false);
        options->SetZurueckZuGesamtplan(true);
        options->SetZurueckZuGesamtplanIntervall(10);
        options->SetTouchMausGesten(false);
        platform::SetMessageBoxPresenter(&Boxes);
        TOndoStundenplanViewForm::Host() = TOndoStundenplanViewForm::THost();
        TOndoStundenplanViewForm::Host().Mode = [this] { return Mode; };
        TOndoStundenplanViewForm::Dialogs() = TOndoStundenplanViewForm::TDialogs();
    }
    void TearDown() override
    {
        delete View;
        TOndoStundenplanViewForm::Host() = TOndoStundenplanViewForm::THost();
        TOndoStundenplanViewForm::Dialogs() = TOndoStundenplanViewForm::TDialogs();
        platform::SetMessageBoxPresenter(nullptr);
        SchedulerSelection() = TZETSchedulerSelection();
        GetOptions()->ViewInfo1()->Clear();
        B.reset();
        GetPlan()->Clear();
    }
    TOndoStundenplanViewForm* Show(int AWidth = 900, int AHeight = 600)
    {
        View = TMarletForm::CreateForm<TOndoStundenplanViewForm>(nullptr);
        View->resize(AWidth, AHeight);
        View->show();
        return View;
    }
    // Clicks the centre of the grid cell of a day and slot row.
    void ClickCell(int32_t ADay, int32_t ARow)
    {
        QRect r;
        View->Scheduler()->GetCellRect(ADay, 0, ARow, 0, 1, 1, r);
        QTest::mouseClick(View->Scheduler(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

    plantests::TDeutscheSprache Sprache;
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
        fOndoStundenplanView::SetUp();
        S->MUE->SetUsername(QStringLiteral("anna"));
        // Wednesday's MathA names its teacher, so that its entries are MUE's.
        S->MathAMi->Lehrer()->Add(S->MUE);
        Server.ReadTimeout = 3000;
        Server.SetStorage(&Storage);
        Server.Start();
        InitializeRemoteClient();
        RemoteChannel()->SetRemoteHost(QStringLiteral("127.0.0.1"));
        RemoteChannel()->SetRemotePort(Server.Port());
        RemoteChannel()->Deadline = 3000;
        RemoteClient()->SetUserName(QStringLiteral("anna"));
        RemoteClient()->SetPassword(QStringLiteral("x"));
        for (const char* name : {"RaumAendernCommand", "RessourcenBuchenCommand", "RaumbuchungCommand",
                                 "NeuerZusatzunterrichtCommand", "NeueFehlzeitCommand", "LoeschenCommand",
                                 "BearbeitenCommand", "NeuCommand", "SendEmailCommand", "GotoLehrerCommand"})
            Commands.Add(QString::fromLatin1(name), QString::fromLatin1(name));
        SetMainCommands(&Commands);
    }
    void TearDown() override
    {
        delete View;
        View = nullptr;
        SetMainCommands(nullptr);
        SetRemoteStorage(nullptr);
        Proxy.reset();
        FinalizeRemoteClient();
        UpdateCurrentUser(nullptr, QString());
        fOndoStundenplanView::TearDown();
    }
    // Logs in with the rights (again) and opens the plan on the server.
    void Connect(const TOndoRechte& ARechte)
    {
        if (RemoteClient()->Connected())
            RemoteClient()->Logoff();
        TMarletRemoteUserWorkspace profile;
        profile.SetUserName(QStringLiteral("anna"));
        auto* document = new TMarletRemoteUserWorkspaceDocument();
        document->SetID(PlanID);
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
        Server.SetLoginProfile(&profile);
        RemoteClient()->Login();
        if (!Proxy) {
            Proxy = std::make_unique<TMarletRemoteStorageServiceProxy>(RemoteClient(), GetPlan());
            Proxy->Store(PlanID, QStringLiteral("Plan"));
            SetRemoteStorage(Proxy.get());
        }
        UpdateCurrentUser(GetPlan(), QString());
    }
    // Sends the plan's change log to the server.
    void Synchronisieren()
    {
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
            Proxy.Load(AnID, QStringLiteral("Plan"));
        }
        TMarletTCPRemoteChannel Channel;
        TMarletRemoteClient Client{&Channel};
        TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};
        TMarletRemoteStorageServiceProxy Proxy{&Client, Plan.get()};
    };
    std::unique_ptr<TOtherClient> ServerPlan() { return std::make_unique<TOtherClient>(Server.Port(), PlanID); }
    // The change of the appointment that starts at AStart in APlan, by IDs.
    static TZETAenderung* AenderungVon(const TZETPlan* APlan, const TZETTermin* ATermin, double AStart)
    {
        for (int32_t i = 0; i < APlan->Aenderungen()->Count(); ++i) {
            TZETAenderung* a = APlan->Aenderungen()->GetItem(i);
            if (a->ATermin() && a->ATermin()->ID() == ATermin->ID() && std::abs(a->Start() - AStart) < 1e-6)
                return a;
        }
        return nullptr;
    }
    bool Enabled(const char* AName) const { return Commands.WantedEnabled(QString::fromLatin1(AName)); }
    bool Visible(const char* AName) const { return Commands.Command(QString::fromLatin1(AName))->isVisible(); }

    QObject CommandOwner;
    TCommandRegistry Commands{&CommandOwner};
    TMarletGuid PlanID = TMarletGuid::NewGuid();
    platform::TTestPlanStorage Storage{[] { return static_cast<TMarletDataStorage*>(NewDataObject<TZETPlan>()); }};
    platform::TTestPlanServer Server;
    std::unique_ptr<TMarletRemoteStorageServiceProxy> Proxy;
};

} // namespace tfOndoStundenplanView_

using namespace tfOndoStundenplanView_;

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
    EXPECT_EQ(TOndoStundenplanViewForm::Instance(), nullptr);
    // A new screen starts with the saved object.
    Show();
    EXPECT_EQ(View->Stammobjekt(), S->MUE);
}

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
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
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
        switch (c.Zelle) {
        case zRaumaenderung: ClickCell(1, 0); break;
        case zEigene: ClickCell(2, 1); break;
        case zFremde: ClickCell(0, 0); break;
        case zMontag: ClickCell(0, 0); break;
        case zKeine: break;
        }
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
        delete View;
        View = nullptr;
    }
}

TEST_F(fOndoStundenplanOnline, AStudentSeesNoEditingCommandsAndNoTeacherPlan)
{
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
    Commands.SetVisible(QStringLiteral("RaumAendernCommand"), true);
    Show();
    EXPECT_TRUE(Visible("RaumAendernCommand"));
    EXPECT_TRUE(View->RaumAendernPopUpCommand()->isVisible());
}

TEST_F(fOndoStundenplanOnline, ARoomChangeAndADeletionReachTheServer)
{
    Connect({4});
    int posted = 0;
    ViewsShell().PostUpdateContent = [&posted](QObject*) { ++posted; };
    QStringList pickCaptions;
    TOndoStundenplanViewForm::Dialogs().Auswaehlen = [&](const QString&, TMarletDataList* AList, TMarletObject*& AObject,
                                                         TZETPlaneintrag*, TMarletDataList*) {
        pickCaptions << AList->ClassName();
        AObject = S->TH;
        return true;
    };
    Show();
    View->GotoPlanobjekt(S->K5a, DatumUhr(2025, 9, 12, 12, 0), false);
    const int logs = Storage.ChangeLogCount(PlanID);
    // Wednesday's MathA (R101) has no change: the room change makes one.
    ClickCell(2, 1);
    ASSERT_EQ(View->SelTermin(), S->MathAMi);
    View->RaumAendern();
    EXPECT_EQ(pickCaptions, QStringList{GetPlan()->Raeume()->ClassName()});
    EXPECT_EQ(posted, 1);
    const double start = DatumUhr(2025, 9, 10, 8, 50);
    auto* created = dynamic_cast<TZETVertretung*>(AenderungVon(GetPlan(), S->MathAMi, start));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Vertretungsmerkmal(), TZETVertretungsmerkmal::vmAenderung);
    EXPECT_EQ(created->Aenderungsstatus(), TZETAenderungsStatus::aePublished);
    EXPECT_DOUBLE_EQ(created->Ende(), DatumUhr(2025, 9, 10, 10, 40));
    ASSERT_EQ(created->Fehlend()->Count(), 1);
    EXPECT_EQ(created->Fehlend()->GetItem(0), S->R101);
    ASSERT_EQ(created->Neu()->Count(), 1);
    EXPECT_EQ(created->Neu()->GetItem(0), S->TH);

    // Tuesday's room change (R101 to R102) is deleted after a Yes; a No
    // first leaves it.
    ClickCell(1, 0);
    ASSERT_EQ(View->SelPlaneintrag()->Aenderung(), S->Raumaenderung);
    const TMarletGuid deletedID = S->Raumaenderung->ID();
    Boxes.Answer = QMessageBox::No;
    View->EintragLoeschen();
    EXPECT_EQ(Boxes.Texts, QStringList{QStringLiteral("Wollen Sie diese Raumänderung wirklich löschen?")});
    EXPECT_TRUE(GetPlan()->Aenderungen()->Contains(S->Raumaenderung));
    EXPECT_EQ(posted, 1);
    Boxes.Answer = QMessageBox::Yes;
    View->EintragLoeschen();
    EXPECT_EQ(posted, 2);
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
    EXPECT_EQ(remote->Neu()->GetItem(0)->Kuerzel(), QStringLiteral("TH"));
    EXPECT_EQ(AenderungVon(server, S->DeutschADi, DatumUhr(2025, 9, 9, 8, 0)), nullptr);
    ViewsShell().PostUpdateContent = nullptr;
}
