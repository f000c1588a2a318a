#include <gtest/gtest.h>

#include "peers/LoopbackPeers.h"
#include "remote/MarletWinInet.h"

#include "app/fMain.h"
#include "views/uOptions.h"
#include "app/uStorageModule.h"
#include "controls/MarletMessages.h"
#include "controls/MarletPanels.h"
#include "controls/fAbstractForm.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "controls/MarletButton.h"
#include "controls/MarletCommands.h"
#include <QAction>
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "views/uScheduler.h"
#include <QMenu>
#include <QToolButton>
#include "printing/uDruckformate.h"
#include "printing/uPlanDruckformate.h"
#include "platform/Registry.h"
#include "controls/SchedGrd2.h"
#include "foundation/MarletDateTime.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "calendar/MarletScheduler.h"
#include "calendar/fCalendarTimeView.h"
#include "calendar/fCalendarView.h"
#include "views/fOndoMainView.h"
#include "views/fStundenplanView.h"
#include "tests/plan/PlanFixture.h"
#include "support/TestSupport.h"
#include "tests/app/ShellTestSupport.h"
#include "app/fDownloadDialog.h"
#include "app/fUpdateAssist.h"
#include "app/fWelcomeView.h"
#include "foundation/TesmarPaths.h"
#include "remote/MarletUpdate.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

namespace tfMain_ {

using shelltest::TBoxRecorder;

// A view that records the refresh messages it gets.
class TRecordingView : public TAbstractForm
{
    MARLET_FORM_CLASS(TRecordingView, TAbstractForm)
public:
    explicit TRecordingView(QWidget* AOwner = nullptr) : TAbstractForm(AOwner) {}
    std::vector<intptr_t> Senders;

protected:
    bool event(QEvent* AEvent) override
    {
        if (AEvent->type() == TMarletMessageEvent::EventType()) {
            auto* m = static_cast<TMarletMessageEvent*>(AEvent);
            if (m->Msg == TMainForm::WM_REFRESHCONTENT && m->LParam != intptr_t(this))
                Senders.push_back(m->LParam);
            return true;
        }
        return TAbstractForm::event(AEvent);
    }
};

QString ExamplePlan()
{
    return QStringLiteral(ONDO_TEST_DATA "/../../examples/Beispiel.tesmar");
}

struct TMainFixture : ::testing::Test
{
    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Dir.filePath(QStringLiteral("reg")));
        platform::SetMessageBoxPresenter(&Boxes);
        LoadOptions(Dir.filePath(QStringLiteral("TesmarOndo.opt")));
        Storage = std::make_unique<TStorageModule>();
        GetPlan()->Clear();
        GetPlan()->SetFileName(QString());
    }
    void TearDown() override
    {
        delete Form;
        Storage.reset();
        platform::SetMessageBoxPresenter(nullptr);
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
        TMainForm::OnStep = nullptr;
        GetPlan()->Clear();
        GetPlan()->SetFileName(QString());
    }
    TMainForm* Create()
    {
        Form = TMainForm::CreateForm<TMainForm>();
        return Form;
    }
    QString Copy(const QString& ASource, const QString& AName)
    {
        const QString target = Dir.filePath(AName);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(ASource, target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    QTemporaryDir Dir;
    TBoxRecorder Boxes;
    std::unique_ptr<TStorageModule> Storage;
    TMainForm* Form = nullptr;
};

} // namespace tfMain_

using namespace tfMain_;
using fMain = TMainFixture;

TEST_F(fMain, StartsAndClosesInOrder)
{
    QStringList steps;
    TMainForm::OnStep = [&](const QString& AStep) { steps << AStep; };
    Create()->show();
    EXPECT_FALSE(Form->Starting());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Create"), QStringLiteral("ApplySettings"),
                                  QStringLiteral("LoadDruckformate"), QStringLiteral("OpenCommandLineFile"), QStringLiteral("StartServerLogin"),
                                  QStringLiteral("OpenStartFile"),
                                  QStringLiteral("CreateNewFile"), QStringLiteral("LoadInfoline"),
                                  QStringLiteral("OpenStartView"), QStringLiteral("Started")}));
    steps.clear();
    delete Form;
    Form = nullptr;
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Destroy"), QStringLiteral("SaveOptions")}));
    EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("TesmarOndo.opt"))));
}

TEST_F(fMain, FirstShowLoadsThePrintFormatsAndADamagedFileDoesNotStopIt)
{
    TZETDruckformate* formats = GetDruckformate();
    ASSERT_TRUE(formats);
    const QString before = formats->FileName();
    const QString file = Dir.filePath(QStringLiteral("Tesmar.pfm"));
    {
        TMarletDataPtr<TZETDruckformate> maker(NewDataObject<TZETDruckformate>());
        auto* format = NewDataObject<TZETKlassenEinzelplanDruckformat>(maker->Formate());
        format->SetName(QStringLiteral("Aus der Datei"));
        maker->Formate()->Add(format);
        maker->SaveToFile(file);
    }
    formats->SetFileName(file);
    Create()->show();
    ASSERT_EQ(formats->Formate()->Count(), 1);
    EXPECT_EQ(formats->Formate()->GetItem(0)->Name(), QStringLiteral("Aus der Datei"));
    delete Form;
    Form = nullptr;

    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("<Storage><Formate><Items><Item Class=\"Unbekannt\" ID=\"{0}\"/>");
    damaged.close();
    Create()->show();
    EXPECT_FALSE(Form->Starting());
    EXPECT_EQ(formats->Formate()->Count(), 23);
    EXPECT_TRUE(Form->statusBar()->currentMessage().contains(QStringLiteral("Tesmar.pfm")));
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".bak")));
    formats->Clear();
    formats->SetFileName(before);
}

TEST_F(fMain, OpensPlainAndZippedPlansAndKeepsTheZipName)
{
    Create();
    const QString plain = Copy(ExamplePlan(), QStringLiteral("Beispiel.tesmar"));
    Form->LoadFile(plain);
    ASSERT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Form->PlanFileName(), plain);
    const int32_t classes = GetPlan()->Klassen()->Count();
    EXPECT_GT(classes, 0);

    const QString zipped = Dir.filePath(QStringLiteral("Beispiel.tesmar.zip"));
    GetPlan()->SaveToZipFile(zipped);
    Form->LoadFile(zipped);
    ASSERT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Form->PlanFileName(), zipped);
    EXPECT_EQ(GetPlan()->Klassen()->Count(), classes);
    // Each file is listed as soon as it is open, the newest last, and the
    // menu shows the list as it is now.
    EXPECT_EQ(Form->MRUFiles(), (QStringList{plain, zipped}));
    Form->LoadFile(plain);
    EXPECT_EQ(Form->MRUFiles(), (QStringList{zipped, plain}));
    const auto* menu = Form->findChild<QAction*>(QStringLiteral("MRUListCommand"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->menu(), nullptr);
    QStringList shown;
    for (const QAction* entry : menu->menu()->actions())
        shown << entry->toolTip();
    EXPECT_EQ(shown, (QStringList{zipped, plain}));
}

TEST_F(fMain, ADamagedPlanShowsTheLoadErrorLeavesAnEmptyPlanAndTheFileUntouched)
{
    Create();
    const QString damaged = Dir.filePath(QStringLiteral("kaputt.tesmar"));
    QFile original(ExamplePlan());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll().left(5000);
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    Form->LoadFile(damaged);
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Captions.front(), QStringLiteral("Hinweis"));
    EXPECT_TRUE(Boxes.Texts.front().contains(
        QStringLiteral("Die Plandatei \"%1\" konnte nicht geladen werden.").arg(damaged)));
    EXPECT_TRUE(Form->PlanFileName().isEmpty());
    EXPECT_EQ(GetPlan()->Klassen()->Count(), 0);
    QFile check(damaged);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), bytes);
}

TEST_F(fMain, AnotherPlanOpensAtTodaysWeekAReloadKeepsTheWeek)
{
    Create();
    const QString plain = Copy(ExamplePlan(), QStringLiteral("Beispiel.tesmar"));
    const QString other = Copy(ExamplePlan(), QStringLiteral("Anderer.tesmar"));
    Form->LoadFile(plain);
    ASSERT_GT(GetPlanWochenAnzahl(GetPlan()), 3);
    int32_t today = GetAktuelleWoche(GetPlan());
    if (today == 0)
        today = 1;
    const int32_t chosen = today == 3 ? 2 : 3;
    SchedulerSelection().WeekIndex = chosen;
    Form->LoadFile(plain);
    EXPECT_EQ(SchedulerSelection().WeekIndex, chosen);
    Form->LoadFile(other);
    EXPECT_EQ(SchedulerSelection().WeekIndex, today);
    EXPECT_EQ(GetOptions()->ViewWeekIndex(), today);
}

TEST_F(fMain, AWellFormedXmlFileThatIsNoPlanGetsTheLoadError)
{
    Create();
    const QString plain = Copy(ExamplePlan(), QStringLiteral("Beispiel.tesmar"));
    struct TCase
    {
        const char* Name;
        QByteArray Xml;
    };
    const TCase cases[] = {
        {"another root", "<?xml version=\"1.0\"?><html><body>Hallo</body></html>"},
        {"a storage of another kind", "<?xml version=\"1.0\"?><Storage><Changed>2026-08-01T08:00:00.000Z</Changed>"
                                      "<StartModus>0</StartModus></Storage>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString other = Dir.filePath(QStringLiteral("fremd.tesmar"));
        {
            QFile file(other);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.Xml);
        }
        Boxes.Texts.clear();
        Boxes.Captions.clear();
        Form->LoadFile(other);
        ASSERT_EQ(Boxes.Texts.size(), 1);
        EXPECT_TRUE(Boxes.Texts.front().contains(
            QStringLiteral("Die Datei enthält keinen Tesmar-Plan.\nDie Plandatei \"%1\" konnte nicht geladen werden.")
                .arg(other)))
            << Boxes.Texts.front().toStdString();
        EXPECT_TRUE(Form->PlanFileName().isEmpty());
    }
    // A reason that ends in a full stop gets no second one.
    const QString newer = Dir.filePath(QStringLiteral("neuer.tesmar"));
    {
        QFile file(newer);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><Storage><DataformatRelease>9.0.1</DataformatRelease></Storage>");
    }
    Boxes.Texts.clear();
    Form->LoadFile(newer);
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_FALSE(Boxes.Texts.front().contains(QStringLiteral(".."))) << Boxes.Texts.front().toStdString();
    EXPECT_TRUE(Boxes.Texts.front().contains(QStringLiteral("Bitte updaten Sie Tesmar.\n")));
    Form->LoadFile(plain);
}

TEST_F(fMain, AVersion5FileIsConvertedAndABrokenOneLeavesTheOpenPlan)
{
    Create();
    const QString plain = Copy(ExamplePlan(), QStringLiteral("Beispiel.tesmar"));
    Form->LoadFile(plain);
    const int32_t classes = GetPlan()->Klassen()->Count();
    ASSERT_GT(classes, 2);

    // A file that breaks off: the message, and the open plan stays as it is.
    QFile school(QStringLiteral(ONDO_TEST_DATA "/legacy/seeds/school124.zet"));
    ASSERT_TRUE(school.open(QIODevice::ReadOnly));
    const QByteArray bytes = school.readAll();
    const QString broken = Dir.filePath(QStringLiteral("kaputt.zet"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.left(bytes.size() / 2));
    }
    Form->LoadFile(broken);
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts.front().contains(
        QStringLiteral("Die Plandatei \"%1\" konnte nicht geladen werden.").arg(broken)));
    EXPECT_EQ(Form->PlanFileName(), plain);
    EXPECT_EQ(GetPlan()->Klassen()->Count(), classes);
    Boxes.Texts.clear();

    // The whole school becomes the open plan, named for a plan file next
    // to the version-5 one.
    const QString whole = Copy(school.fileName(), QStringLiteral("Schule.zet"));
    Form->LoadFile(whole);
    // The only message is the clean-up's.
    ASSERT_EQ(Boxes.Texts, QStringList{QStringLiteral("Die Plandatei wurde erfolgreich aufgeräumt.")});
    EXPECT_EQ(Form->PlanFileName(), Dir.filePath(QStringLiteral("Schule.tesmar")));
    EXPECT_EQ(GetPlan()->Klassen()->Count(), 2);
    EXPECT_EQ(Form->MRUFiles(), QStringList{plain});
}

TEST_F(fMain, RecentFilesListEachPathOnceNewestLastAndAreStored)
{
    Create();
    Form->AddFileToMRU(QStringLiteral("/a.tesmar"));
    Form->AddFileToMRU(QStringLiteral("/b.tesmar"));
    Form->AddFileToMRU(QStringLiteral("/a.tesmar"));
    Form->AddFileToMRU(QString());
    EXPECT_EQ(Form->MRUFiles(), (QStringList{QStringLiteral("/b.tesmar"), QStringLiteral("/a.tesmar")}));
    delete Form;
    Form = nullptr;
    TMarletStorage* storage = Storage->Storage();
    EXPECT_EQ(storage->ReadInteger(QStringLiteral("OndoAppForm\\MRU"), QStringLiteral("Count"), 0), 2);
    EXPECT_EQ(storage->ReadString(QStringLiteral("OndoAppForm\\MRU"), QStringLiteral("File1"), QString()),
              QStringLiteral("/a.tesmar"));
    Create();
    EXPECT_EQ(Form->MRUFiles(), (QStringList{QStringLiteral("/b.tesmar"), QStringLiteral("/a.tesmar")}));
}

TEST_F(fMain, LoadTimerReloadsAChangedPlanFileAndTheInfoLine)
{
    GetOptions()->SetReload(true);
    GetOptions()->SetReloadEvery(5);
    Create();
    const QString file = Copy(ExamplePlan(), QStringLiteral("Plan.tesmar"));
    Form->LoadFile(file);
    ASSERT_TRUE(Form->LoadTimer()->isActive());
    EXPECT_EQ(Form->LoadTimer()->interval(), 300000);

    // Unchanged: no reload (a new class in memory survives the tick).
    GetPlan()->Klassen()->Clear();
    Form->LoadTimerTimer();
    EXPECT_EQ(GetPlan()->Klassen()->Count(), 0);
    // Touched on disk: reloaded at the next tick.
    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    touched.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime);
    touched.close();
    Form->LoadTimerTimer();
    EXPECT_GT(GetPlan()->Klassen()->Count(), 0);

    // Reload off, info line on: the timer runs for the info line alone.
    GetOptions()->SetReload(false);
    GetOptions()->SetShowInfoline(true);
    GetOptions()->SetReloadInfoline(true);
    const QString info = Dir.filePath(QStringLiteral("info.txt"));
    {
        QFile f(info);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Heute Sportfest\r\nzweite Zeile\r\n");
    }
    GetOptions()->SetInfolineFilename(info);
    Form->UpdateLoadTimer();
    EXPECT_TRUE(Form->LoadTimer()->isActive());
    Form->LoadTimerTimer();
    EXPECT_EQ(Form->Infozeile(), QStringLiteral("Heute Sportfest"));
    GetOptions()->SetShowInfoline(false);
    Form->UpdateLoadTimer();
    EXPECT_FALSE(Form->LoadTimer()->isActive());
}

TEST_F(fMain, PostedUpdatesReachEveryViewButTheSender)
{
    Create();
    Form->FormContainer()->CreateEmbeddedForm(TRecordingView::StaticFormClass(), false, false);
    auto* view = static_cast<TRecordingView*>(Form->FormContainer()->EmbeddedForm());
    auto* floating = TMarletForm::CreateForm<TRecordingView>();
    Form->FloatFormsList().push_back(floating);

    Form->PostUpdateContent(view);
    EXPECT_TRUE(view->Senders.empty()); // posted: nothing yet
    QApplication::processEvents();
    EXPECT_TRUE(view->Senders.empty());
    ASSERT_EQ(floating->Senders.size(), 1u);
    EXPECT_EQ(floating->Senders.front(), intptr_t(view));

    // A refresh passes no sender on: every view repaints.
    Form->RefreshContent(view);
    EXPECT_EQ(view->Senders.size(), 1u);
    EXPECT_EQ(floating->Senders.size(), 2u);
}

TEST_F(fMain, ACancelledDialogRollsThePlanBackAfterwards)
{
    Create();
    Form->LoadFile(Copy(ExamplePlan(), QStringLiteral("Plan.tesmar")));
    const int32_t classes = GetPlan()->Klassen()->Count();
    ASSERT_GT(classes, 0);
    Form->CreatePlanBackup();
    GetPlan()->Klassen()->Clear();
    Form->PostFreePlanBackup(false, nullptr);
    EXPECT_EQ(GetPlan()->Klassen()->Count(), 0);
    QApplication::processEvents();
    EXPECT_EQ(GetPlan()->Klassen()->Count(), classes);
    EXPECT_FALSE(Form->HasPlanBackup());

    Form->CreatePlanBackup();
    Form->PostFreePlanBackup(true, nullptr);
    EXPECT_FALSE(Form->HasPlanBackup());
}

TEST_F(fMain, StartsOnTheTimetableOfTheFirstClassAndFloatingCopiesFollowPlanChanges)
{
    struct TCase
    {
        double Now;
        int32_t Week;
    };
    // The example plan's timetable runs from Wednesday 12 August 2026 (week
    // 1 from Monday 10 August): 16 September lies in week 6; in 2030 the
    // plan's first week stands in for today's.
    const TCase cases[] = {{plantests::DatumUhr(2026, 9, 16, 10, 0), 6}, {plantests::DatumUhr(2030, 1, 7, 10, 0), 1}};
    const QString plan = Copy(ExamplePlan(), QStringLiteral("Beispiel.tesmar"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Week);
        const platform::ScopedClock now(c.Now);
        GetOptions()->SetStartFile(plan);
        Create()->show();
        ASSERT_NE(Form->EmbeddedOndoMainView(), nullptr);
        ASSERT_NE(Form->EmbeddedOndoMainView(), nullptr);
    auto* view = dynamic_cast<TStundenplanViewForm*>(Form->EmbeddedOndoMainView()->EmbeddedScreen());
        ASSERT_NE(view, nullptr);
        ASSERT_GT(GetPlan()->Klassen()->Count(), 0);
        EXPECT_EQ(view->Stammobjekt(), GetPlan()->Klassen()->GetItem(0));
        EXPECT_EQ(view->SelWeekIndex(), c.Week);
        EXPECT_GT(view->Scheduler()->Items()->Count(), 0);
        delete Form;
        Form = nullptr;
    }

    const platform::ScopedClock now(cases[0].Now);
    Create()->show();
    auto* view = dynamic_cast<TStundenplanViewForm*>(Form->EmbeddedOndoMainView()->EmbeddedScreen());
    ASSERT_NE(view, nullptr);
    view->FloatCopy();
    ASSERT_EQ(Form->FloatFormsList().size(), 1u);
    auto* copy = dynamic_cast<TStundenplanViewForm*>(Form->FloatFormsList().front());
    ASSERT_NE(copy, nullptr);
    const int before = copy->Scheduler()->Items()->Count();
    // A new lesson of the class on Monday of the shown week, first slot.
    plantests::TPlanBuilder builder(GetPlan());
    auto* klasse = static_cast<TZETKlasse*>(copy->Stammobjekt());
    const TZETZeitrahmenzeile* first = klasse->Timeframe()->Zeilen()->GetItem(0);
    TZETVeranstaltung* v = builder.Veranstaltung(GetPlan()->Faecher()->GetItem(0), {klasse}, {});
    builder.Termin(v, TZETDay::zetMonday, first->Start(), first->Ende());
    Form->PlanChanged(nullptr);
    EXPECT_EQ(copy->Scheduler()->Items()->Count(), before + 1);
    EXPECT_EQ(view->Scheduler()->Items()->Count(), before + 1);

    // Reloading the plan makes every object anew: both views find theirs
    // again and show the week as it is on disk.
    Form->LoadFile(plan);
    ASSERT_TRUE(Boxes.Texts.isEmpty());
    EXPECT_EQ(view->Stammobjekt(), GetPlan()->Klassen()->GetItem(0));
    EXPECT_EQ(copy->Stammobjekt(), GetPlan()->Klassen()->GetItem(0));
    EXPECT_EQ(copy->Scheduler()->Items()->Count(), before);
    copy->Scheduler()->RenderContent();

    // "Mein Stundenplan": the plan of the teacher the options name.
    const TZETLehrer* lehrer = GetPlan()->Lehrer()->GetItem(0);
    GetOptions()->SetUserKey(lehrer->Kuerzel());
    Form->ApplySettings();
    ASSERT_TRUE(Form->Commands()->Command(QStringLiteral("MyScheduleCommand"))->isEnabled());
    Form->Commands()->Command(QStringLiteral("MyScheduleCommand"))->trigger();
    EXPECT_EQ(view->Stammobjekt(), lehrer);
    EXPECT_EQ(view->HeaderButton()->Caption(), lehrer->Kuerzel());
    GetOptions()->SetUserKey(QString());

    // "Frei beweglich" takes the embedded timetable out into a window of its
    // own, which keeps receiving the broadcasts and leaves the list when closed.
    Form->Commands()->Command(QStringLiteral("FloatCommand"))->trigger();
    EXPECT_EQ(Form->EmbeddedOndoMainView()->EmbeddedScreen(), nullptr);
    ASSERT_EQ(Form->FloatFormsList().size(), 2u);
    EXPECT_EQ(Form->FloatFormsList().back(), view);
    EXPECT_TRUE(view->isWindow());
    Form->PlanChanged(nullptr);
    EXPECT_EQ(view->Stammobjekt(), lehrer);
    copy->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Form->FloatFormsList().size(), 1u);
    EXPECT_EQ(Form->FloatFormsList().front(), view);
}

TEST_F(fMain, TheStartPaintsTheFirstTimetableOnceAndAppliesTheSkinOnce)
{
    const platform::ScopedClock now(plantests::DatumUhr(2026, 9, 16, 10, 0));
    GetOptions()->SetStartFile(Copy(ExamplePlan(), QStringLiteral("Beispiel.tesmar")));
    Create()->resize(1280, 720);
    Form->show();
    QCoreApplication::processEvents();
    ASSERT_NE(Form->EmbeddedOndoMainView(), nullptr);
    auto* view = dynamic_cast<TStundenplanViewForm*>(Form->EmbeddedOndoMainView()->EmbeddedScreen());
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->Scheduler()->Items()->Count(), 0);
    // The views fill the grid several times while the window comes up; it
    // is painted when it is first shown.
    EXPECT_EQ(view->Scheduler()->PaintCount(), 1);
    EXPECT_EQ(Form->SkinApplications(), 1);
}

namespace tfMain_ {

// A fixed start file at an https (or http, ftp) address is downloaded into
// the cache folder first and then opened; one that cannot be fetched opens
// nothing and the start goes on.
TEST_F(fMain, AFixedStartFileComesFromAnHttpsAddress)
{
    QDir(Dir.path()).mkpath(QStringLiteral("served"));
    Copy(ExamplePlan(), QStringLiteral("served/Beispiel.tesmar"));
    const std::unique_ptr<peers::LoopbackPeer> https =
        peers::StartHttp(Dir.filePath(QStringLiteral("served")), peers::TPeerTls::Valid);
    const std::unique_ptr<peers::LoopbackPeer> untrusted =
        peers::StartHttp(Dir.filePath(QStringLiteral("served")), peers::TPeerTls::Untrusted);
    ASSERT_TRUE(https->Started() && untrusted->Started());
    const QByteArray cacheBefore = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(Dir.filePath(QStringLiteral("cache"))));
    TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());

    // The download dialog says why it failed and waits for "Abbrechen"
    // (asked, answered Yes); the start goes on without a plan.
    GetOptions()->SetStartFileMode(TTesmarStartFileMode::spmFix);
    GetOptions()->SetStartFile(peers::PeerUrl(QStringLiteral("https"), untrusted->Port(),
                                              QStringLiteral("/Beispiel.tesmar")));
    QString shownError;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<TDownloadDialog*>(w);
                dialog && dialog->isVisible() && dialog->Pages()->currentIndex() == 1) {
                shownError = dialog->ErrorLabel()->text();
                dialog->CancelButton()->click();
            }
    });
    user.start(20);
    Boxes.Answer = QMessageBox::Yes;
    Create()->show();
    user.stop();
    // The failure is no 404 and no unknown host: 0x800C0008 as a signed number.
    EXPECT_EQ(shownError, QStringLiteral("Download-Fehler: Unbekannter Fehler (-2146697208)."));
    EXPECT_TRUE(GetPlan()->FileName().isEmpty());
    EXPECT_EQ(GetPlan()->Klassen()->Count(), 0);
    delete Form;
    Form = nullptr;

    // Downloaded, the dialog closes by itself and the cache copy (under its
    // own name) is the plan.
    GetOptions()->SetStartFileMode(TTesmarStartFileMode::spmFix);
    GetOptions()->SetStartFile(peers::PeerUrl(QStringLiteral("https"), https->Port(),
                                              QStringLiteral("/Beispiel.tesmar")));
    Create()->show();
    EXPECT_TRUE(GetPlan()->FileName().startsWith(Dir.filePath(QStringLiteral("cache"))))
        << GetPlan()->FileName().toStdString();
    EXPECT_EQ(QFileInfo(GetPlan()->FileName()).fileName(), QStringLiteral("Beispiel.tesmar"));
    EXPECT_GT(GetPlan()->Klassen()->Count(), 0);
    EXPECT_EQ(peers::ReadBytes(GetPlan()->FileName()),
              peers::ReadBytes(Dir.filePath(QStringLiteral("served/Beispiel.tesmar"))));

    delete Form;
    Form = nullptr;
    TMarletINetSession::SetDefaultCaFile(QString());
    if (cacheBefore.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", cacheBefore);
}

// "Kalender" in the navigation opens the calendar screen with its ribbon
// tab and commands; "Stundenplan" goes back and the calendar's tab goes.
TEST_F(fMain, TheNavigationOpensAndLeavesTheCalendar)
{
    const platform::ScopedClock now(plantests::DatumUhr(2026, 9, 16, 10, 0));
    GetOptions()->SetStartFile(Copy(ExamplePlan(), QStringLiteral("Beispiel.tesmar")));
    Create()->show();
    auto Cmd = [this](const char* AName) { return Form->Commands()->Command(QString::fromLatin1(AName)); };
    ASSERT_TRUE(Cmd("NavBarItem_Kalender")->isEnabled());
    Cmd("NavBarItem_Kalender")->trigger();
    ASSERT_NE(Form->EmbeddedOndoMainView(), nullptr);
    auto* screen = dynamic_cast<TCalendarViewForm*>(Form->EmbeddedOndoMainView()->EmbeddedScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->TimeView(), nullptr);
    EXPECT_TRUE(Form->Commands()->TabVisible(QStringLiteral("CalendarRibbonTab")));
    EXPECT_FALSE(Form->Commands()->TabVisible(QStringLiteral("StundenplanRibbonTab")));
    // The shown object is the timetable's: a class with lessons this week.
    EXPECT_NE(screen->TimeView()->CurrentPlanobjekt(), nullptr);
    EXPECT_GT(screen->TimeView()->Scheduler()->EventCount(), 0);
    for (const char* name : {"TagesansichtCommand", "MonatsansichtCommand", "JahresansichtCommand",
                             "CalendarPrintCommand", "CalendarOnlyCommand", "GotoNextWeekCommand"})
        EXPECT_TRUE(Cmd(name)->isEnabled()) << name;
    Cmd("MonatsansichtCommand")->trigger();
    EXPECT_EQ(screen->TimeView()->Scheduler()->ViewType(), TSchedulerViewType::svMonth);
    EXPECT_EQ(GetOptions()->ViewCalendar(), TZETViewCalendar::vcaMonth);

    // The plan read anew: the calendar finds its object in the new plan.
    Form->LoadFile(Copy(ExamplePlan(), QStringLiteral("Neu.tesmar")));
    screen = TCalendarViewForm::Instance();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->TimeView(), nullptr);
    EXPECT_GT(screen->TimeView()->Scheduler()->EventCount(), 0);

    // A button of the ribbon that a user sees.
    auto Shown = [this](QAction* AAction) {
        const QList<QToolButton*> buttons = Form->findChildren<QToolButton*>();
        return std::any_of(buttons.begin(), buttons.end(),
                           [AAction](QToolButton* AButton) { return AButton->defaultAction() == AAction && AButton->isVisible(); });
    };
    EXPECT_TRUE(Shown(Cmd("CalendarPrintCommand")));
    EXPECT_FALSE(Shown(Cmd("ListeExportierenCommand")));

    // "Aufgaben" and "Ereignisse" open their pages of the same screen; their
    // lists print and export from the calendar's tab, and nothing there
    // opens or closes groups.
    for (const auto& [link, tab] : {std::pair{"NavBarItem_Aufgaben", 1}, std::pair{"NavBarItem_Ereignisse", 2}}) {
        ASSERT_TRUE(Cmd(link)->isEnabled()) << link;
        Cmd(link)->trigger();
        ASSERT_EQ(TCalendarViewForm::Instance(), screen);
        EXPECT_EQ(screen->TabIndex(), tab) << link;
        EXPECT_NE(screen->EmbeddedPage(), nullptr) << link;
        for (const char* name : {"CalendarPrintCommand", "ListeExportierenCommand", "SpaltenEinblendenCommand"}) {
            EXPECT_TRUE(Shown(Cmd(name))) << link << " " << name;
            EXPECT_TRUE(Cmd(name)->isEnabled()) << link << " " << name;
        }
        EXPECT_FALSE(Shown(Cmd("ExpandAllCommand"))) << link;
        EXPECT_FALSE(Shown(Cmd("TagesansichtCommand"))) << link;
    }
    // Back in the time view the list group goes again.
    Cmd("NavBarItem_Kalender")->trigger();
    EXPECT_TRUE(Shown(Cmd("CalendarPrintCommand")));
    EXPECT_FALSE(Shown(Cmd("ListeExportierenCommand")));
    EXPECT_TRUE(Shown(Cmd("TagesansichtCommand")));

    Cmd("NavBarItem_Stundenplan")->trigger();
    EXPECT_EQ(TCalendarViewForm::Instance(), nullptr);
    EXPECT_NE(dynamic_cast<TStundenplanViewForm*>(Form->EmbeddedOndoMainView()->EmbeddedScreen()), nullptr);
    EXPECT_FALSE(Form->Commands()->TabVisible(QStringLiteral("CalendarRibbonTab")));
}

// The user's cache folder below the test's folder while a test runs.
struct TScopedCache
{
    explicit TScopedCache(const QString& AFolder) : FBefore(qgetenv("XDG_CACHE_HOME"))
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(AFolder));
    }
    ~TScopedCache()
    {
        if (FBefore.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", FBefore);
    }
    QByteArray FBefore;
};

const char* const WelcomeFeed = R"(<rss version="2.0"><channel><title>News</title>
  <item><title>Tesmar 6.3</title><link>https://www.tesmar.invalid/6.3</link><category>TESMAR6</category>
        <pubDate>Mon, 03 Mar 2025 12:00:00 +0000</pubDate></item>
  <item><title>Anderes Produkt</title><category>Allgemein</category></item>
</channel></rss>)";

// Without a plan the start shows the welcome page with the feed and a line
// on how to open a plan; an example opened from it stays under the page
// until the page's own message brings the timetable; a plan that fails to
// load leaves none open, and the page comes back.
TEST_F(fMain, WithoutAPlanTheWelcomePageIsTheStartViewAndOpensTheTimetable)
{
    QDir(Dir.path()).mkpath(QStringLiteral("feed"));
    QDir(Dir.path()).mkpath(QStringLiteral("samples"));
    ASSERT_TRUE(peers::WriteBytes(Dir.filePath(QStringLiteral("feed/news.xml")), WelcomeFeed));
    Copy(ExamplePlan(), QStringLiteral("samples/Beispiel.tesmar"));
    const std::unique_ptr<peers::LoopbackPeer> https =
        peers::StartHttp(Dir.filePath(QStringLiteral("feed")), peers::TPeerTls::Valid);
    ASSERT_TRUE(https->Started());
    TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());
    TWelcomeViewForm::SetNewsFeedUrl(peers::PeerUrl(QStringLiteral("https"), https->Port(), QStringLiteral("/news.xml")));
    TTesmarPaths* paths = TTesmarPaths::Instance();
    const QString samplesBefore = paths->SampleFolder;
    paths->SampleFolder = Dir.filePath(QStringLiteral("samples"));
    const auto restore = qScopeGuard([&] {
        paths->SampleFolder = samplesBefore;
        TWelcomeViewForm::ResetNewsFeedUrl();
        TMarletINetSession::SetDefaultCaFile(QString());
    });

    Create()->show();
    QCoreApplication::processEvents();
    auto* welcome = dynamic_cast<TWelcomeViewForm*>(Form->FormContainer()->EmbeddedForm());
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->isVisible());
    ASSERT_EQ(welcome->NewsGallery()->count(), 1);
    EXPECT_EQ(welcome->NewsGallery()->item(0)->text(), QStringLiteral("03.03.2025 - Tesmar 6.3"));
    EXPECT_TRUE(welcome->HintLabel()->isVisible());
    EXPECT_TRUE(welcome->HintLabel()->text().contains(QStringLiteral("\"Öffnen\"")));
    EXPECT_TRUE(Form->Commands()->TabVisible(QStringLiteral("StartRibbonTab")));

    welcome->ExampleViewGalleryItemClick(welcome->ExampleGallery()->item(0));
    EXPECT_EQ(GetPlan()->FileName(), Dir.filePath(QStringLiteral("samples/Beispiel.tesmar")));
    EXPECT_EQ(Form->FormContainer()->EmbeddedForm(), welcome);
    QCoreApplication::processEvents();
    EXPECT_EQ(TWelcomeViewForm::Current(), nullptr);
    ASSERT_NE(Form->EmbeddedOndoMainView(), nullptr);
    EXPECT_NE(dynamic_cast<TStundenplanViewForm*>(Form->EmbeddedOndoMainView()->EmbeddedScreen()), nullptr);
    EXPECT_FALSE(Form->Commands()->TabVisible(QStringLiteral("StartRibbonTab")));
    EXPECT_TRUE(Form->Commands()->Command(QStringLiteral("FullScreenCommand"))->isVisible());

    const QString broken = Dir.filePath(QStringLiteral("Kaputt.tesmar"));
    ASSERT_TRUE(peers::WriteBytes(broken, "kein Plan"));
    Form->LoadFile(broken);
    QCoreApplication::processEvents();
    EXPECT_TRUE(GetPlan()->FileName().isEmpty());
    EXPECT_NE(dynamic_cast<TWelcomeViewForm*>(Form->FormContainer()->EmbeddedForm()), nullptr);
    // A plan opened while the page stands in brings the start view.
    Form->LoadFile(Dir.filePath(QStringLiteral("samples/Beispiel.tesmar")));
    QCoreApplication::processEvents();
    ASSERT_NE(Form->EmbeddedOndoMainView(), nullptr);
    EXPECT_NE(dynamic_cast<TStundenplanViewForm*>(Form->EmbeddedOndoMainView()->EmbeddedScreen()), nullptr);
}

// With AutoUpdate the start asks the update information (loopback HTTPS,
// test CA) and offers the assistant only for a greater version; an equal or
// lower one, a server error and a missing file leave the start silent, and
// without the option nothing is asked.
TEST_F(fMain, TheSilentUpdateCheckAtStartOffersOnlyAGreaterVersion)
{
    const QString www = Dir.filePath(QStringLiteral("www"));
    QDir().mkpath(www);
    auto openssl = [&](const QStringList& AArgs) {
        QProcess p;
        p.setWorkingDirectory(Dir.path());
        p.start(QStringLiteral("openssl"), AArgs);
        return p.waitForFinished(20000) ? p.exitCode() : -1;
    };
    ASSERT_EQ(openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                       QStringLiteral("-out"), QStringLiteral("key.pem")}),
              0);
    ASSERT_EQ(openssl({QStringLiteral("pkey"), QStringLiteral("-in"), QStringLiteral("key.pem"), QStringLiteral("-pubout"),
                       QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"), QStringLiteral("pub.der")}),
              0);
    ASSERT_TRUE(peers::WriteBytes(www + QStringLiteral("/setup.bin"), QByteArray(20000, 'S')));
    ASSERT_EQ(openssl({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"), QStringLiteral("-inkey"),
                       QStringLiteral("key.pem"), QStringLiteral("-in"), QStringLiteral("www/setup.bin"),
                       QStringLiteral("-out"), QStringLiteral("www/setup.bin.sig")}),
              0);
    const QByteArray publicKey = peers::ReadBytes(Dir.filePath(QStringLiteral("pub.der"))).right(32);
    const std::unique_ptr<peers::LoopbackPeer> https = peers::StartHttp(www, peers::TPeerTls::Valid);
    ASSERT_TRUE(https->Started());
    const TScopedCache cache(Dir.filePath(QStringLiteral("cache")));
    TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());
    auto url = [&](const char* APath) {
        return peers::PeerUrl(QStringLiteral("https"), https->Port(), QString::fromLatin1(APath));
    };
    QStringList launched;
    int terminated = 0;
    // The settings' manager, installed as version 6.1 and with the test's key.
    TMainForm::OnCreateUpdateManager = [&] {
        std::unique_ptr<TMarletUpdateManager> manager = CreateUpdateManagerFromSettings();
        manager->ProductVersion = QStringLiteral("6.1");
        manager->PublicKey = publicKey;
        manager->Launcher = [&](const QString& AFile) {
            launched << AFile;
            return true;
        };
        return manager;
    };
    TMainForm::OnTerminate = [&] { ++terminated; };
    const auto restore = qScopeGuard([] {
        TMainForm::OnCreateUpdateManager = nullptr;
        TMainForm::OnTerminate = nullptr;
        TMarletINetSession::SetDefaultCaFile(QString());
    });
    // The user goes through the assistant whenever it comes.
    QTimer user;
    shelltest::GoThroughUpdateAssist(user);

    struct TCase
    {
        const char* Offered;
        const char* Info;
        bool AutoUpdate;
        bool Offers;
    };
    const TCase cases[] = {
        {"6.1", "/info.xml", true, false},     // the installed version itself
        {"6.0.9", "/info.xml", true, false},   // lower in its second field
        {"6.1", "/_/status/500", true, false}, // the server fails
        {"6.2", "/fehlt.xml", true, false},    // no update information
        {"6.2", "/info.xml", false, false},    // the option is off
        {"6.1.1", "/info.xml", true, true},    // greater by a third field
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Offered) + " " + c.Info);
        TMarletUpdateInfo info;
        info.ProductID = QStringLiteral("Tesmar6");
        info.SetupProductVersion = QString::fromLatin1(c.Offered);
        info.SetupFileName = QStringLiteral("setup.bin");
        info.SetupURL = url("/setup.bin");
        info.SetupSize = 20000;
        info.SaveToFile(www + QStringLiteral("/info.xml"));
        GetOptions()->SetAutoUpdate(c.AutoUpdate);
        GetOptions()->SetAutoUpdatePackage(url(c.Info));
        QStringList steps;
        TMainForm::OnStep = [&](const QString& AStep) { steps << AStep; };
        launched.clear();
        terminated = 0;
        Boxes.Texts.clear();
        Create()->show();
        EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(steps.contains(QStringLiteral("AutoUpdate")), c.AutoUpdate);
        EXPECT_EQ(launched.size(), c.Offers ? 1 : 0);
        EXPECT_EQ(terminated, c.Offers ? 1 : 0);
        // A started setup ends the start; otherwise it runs to its end.
        EXPECT_EQ(steps.contains(QStringLiteral("Started")), !c.Offers);
        EXPECT_FALSE(Form->Starting());
        TMainForm::OnStep = nullptr;
        delete Form;
        Form = nullptr;
    }
}

// The first start after an update (installed version greater than the one
// the options were written by, or no options) greets with the welcome page
// even with a start file; otherwise the start file's timetable comes.
TEST_F(fMain, TheFirstStartAfterAnUpdateShowsTheWelcomePage)
{
    TTesmarPaths* paths = TTesmarPaths::Instance();
    const QString installedBefore = paths->ProductVersion;
    const auto restore = qScopeGuard([&] { paths->ProductVersion = installedBefore; });
    const QString plan = Copy(ExamplePlan(), QStringLiteral("Beispiel.tesmar"));
    const struct
    {
        const char* Installed;
        const char* Stored;
        bool Welcome;
    } cases[] = {{"6.1", "6.0.9", true}, {"6.1", "", true}, {"6.1", "6.1", false}, {"6.0.9", "6.1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Installed) + " over " + c.Stored);
        paths->ProductVersion = QString::fromLatin1(c.Installed);
        GetOptions()->SetProductVersion(QString::fromLatin1(c.Stored));
        GetOptions()->SetStartFile(plan);
        Create()->show();
        EXPECT_EQ(GetPlan()->FileName(), plan);
        EXPECT_EQ(dynamic_cast<TWelcomeViewForm*>(Form->FormContainer()->EmbeddedForm()) != nullptr, c.Welcome);
        EXPECT_EQ(Form->EmbeddedOndoMainView() != nullptr, !c.Welcome);
        delete Form;
        Form = nullptr;
        GetPlan()->Clear();
        GetPlan()->SetFileName(QString());
    }
}

} // namespace tfMain_
