// The viewer end to end, as a user meets it: the real program on a private X
// display, driven over its automation interface and the keyboard and mouse,
// checked on screenshots against what plan logic says of the same file.
#include "AcceptanceHarness.h"

#include "foundation/MarletDateTime.h"
#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Aenderungen.h"
#include "plan/uPlandaten_Fehlzeiten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "views/uOptions.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <climits>
#include <functional>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace tViewerAcceptance_ {

using namespace acceptance;

// Generous: the suite shares a loaded two-core machine with the rest of
// the tests.
constexpr int ViewerStartTimeoutMs = 240000;
constexpr int PictureTimeoutMs = 120000;

QByteArray FileBytes(const QString& APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where failing (and, when asked, all) screenshots are kept for a look.
void KeepPicture(const QImage& AImage, const QString& AName)
{
    const QString dir = qEnvironmentVariable("ONDO_ACCEPT_PICTURES");
    if (dir.isEmpty() || AImage.isNull())
        return;
    QDir().mkpath(dir);
    // The program's windows only, without the black root around them.
    QRect box;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if ((AImage.pixel(x, y) & 0xFFFFFF) != 0)
                box |= QRect(x, y, 1, 1);
    (box.isEmpty() ? AImage : AImage.copy(box)).save(QDir(dir).filePath(AName + QStringLiteral(".png")));
}

// An automation id that no object of the list carries, so that the
// interface finds the object by its code.
template <class TList>
int32_t UnusedHalvikID(const TList* AList)
{
    int32_t id = INT32_MIN + 1;
    for (bool used = true; used; ++id) {
        used = false;
        for (int32_t i = 0; i < AList->Count(); ++i)
            used = used || AList->GetItem(i)->HalvikID() == id;
        if (!used)
            return id;
    }
    return id;
}

class ViewerAcceptance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FSession.Start()) << FSession.Error().toStdString();
    }

    // Copies an example plan into the session's scratch folder and loads
    // it here too, for the expected content.
    QString PreparePlan(const QString& AName)
    {
        const QString copy = FSession.ScratchPath(AName);
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(QDir(ExamplesFolder()).filePath(AName), copy));
        GetPlan()->LoadFromFile(copy);
        return copy;
    }

    bool ViewerReady() { return ViewerReady(FSession); }
    static bool ViewerReady(const TDisplaySession& ASession)
    {
        QVariant starting;
        return ASession.CallAutomation(QStringLiteral("Starting"), {}, &starting) && starting.toInt() == 0;
    }

    // Waits until the screen shows the object's plan; the last mismatches
    // when it never does.
    QStringList WaitForPlan(const TExpectedPlan& AExpected, const QString& APictureName)
    {
        return WaitForPlan(FSession, AExpected, APictureName);
    }
    QStringList WaitForPlan(const TDisplaySession& ASession, const TExpectedPlan& AExpected,
                            const QString& APictureName)
    {
        int changed = 0;
        for (const TExpectedItem& item : AExpected.Items)
            changed += item.Changed ? 1 : 0;
        std::cout << "[   INFO   ] " << APictureName.toStdString() << ": week " << AExpected.Week << ", "
                  << AExpected.Items.size() << " entries, " << changed << " changed" << std::endl;
        QStringList problems;
        QImage last;
        WaitFor(
            [&] {
                last = ASession.Screenshot();
                FGrid = LocateGrid(last, HeaderColor());
                problems = CompareGrid(last, FGrid, AExpected);
                return problems.isEmpty();
            },
            PictureTimeoutMs, 250);
        if (!problems.isEmpty() || !qEnvironmentVariableIsEmpty("ONDO_ACCEPT_ALL_PICTURES"))
            KeepPicture(last, APictureName);
        return problems;
    }

    // The band above the grid's column headers: the view's header with the
    // object's name and the kind of its list.
    static QImage HeaderStrip(const QImage& AImage, const TGridPicture& AGrid)
    {
        if (!AGrid.Found() || AGrid.Rows.front().From < 30)
            return QImage();
        const int left = AGrid.Columns.front().From;
        return AImage.copy(left, AGrid.Rows.front().From - 30, AGrid.Columns.back().To - left + 1, 28);
    }

    TDisplaySession FSession;
    TGridPicture FGrid;
};

class ViewerAcceptanceExamples : public ViewerAcceptance, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ViewerAcceptanceExamples, ShowsTheFirstClassTeacherAndRoomOfTheCurrentWeek)
{
    const QString name = QString::fromLatin1(GetParam());
    const QString base = QFileInfo(name).completeBaseName();
    const QString file = PreparePlan(name);
    const TZETPlan* plan = GetPlan();
    ASSERT_GT(plan->Klassen()->Count(), 0);
    ASSERT_GT(plan->Lehrer()->Count(), 0);
    ASSERT_GT(plan->Raeume()->Count(), 0);
    const int week = ShownWeek(plan);
    ASSERT_GT(week, 0) << "the plan has no weeks";
    const TExpectedPlan klasse = ExpectedItems(plan->Klassen()->GetItem(0), week);
    const TExpectedPlan lehrer = ExpectedItems(plan->Lehrer()->GetItem(0), week);
    const TExpectedPlan raum = ExpectedItems(plan->Raeume()->GetItem(0), week);
    // A plan whose first objects have nothing this week would check little.
    EXPECT_FALSE(klasse.Items.empty() && lehrer.Items.empty() && raum.Items.empty());

    TChildProgram viewer(FSession, ViewerProgram(), {file});
    ASSERT_TRUE(viewer.Started());
    ASSERT_TRUE(WaitFor([&] { return ViewerReady(); }, ViewerStartTimeoutMs))
        << "the viewer did not start: " << viewer.Output().toStdString();

    // Class and teacher over the automation interface, by their codes.
    ASSERT_TRUE(FSession.CallAutomation(QStringLiteral("ShowClassSchedule"),
                                        {UnusedHalvikID(plan->Klassen()), plan->Klassen()->GetItem(0)->Kuerzel()}));
    QStringList problems = WaitForPlan(klasse, base + QStringLiteral("-klasse"));
    EXPECT_TRUE(problems.isEmpty()) << "class " << plan->Klassen()->GetItem(0)->Kuerzel().toStdString() << ":\n"
                                    << problems.join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(FSession.CallAutomation(QStringLiteral("ShowTeacherSchedule"),
                                        {UnusedHalvikID(plan->Lehrer()), plan->Lehrer()->GetItem(0)->Kuerzel()}));
    problems = WaitForPlan(lehrer, base + QStringLiteral("-lehrer"));
    EXPECT_TRUE(problems.isEmpty()) << "teacher " << plan->Lehrer()->GetItem(0)->Kuerzel().toStdString() << ":\n"
                                    << problems.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(FGrid.Found());

    // The room as a user gets there: a click on a free cell of the
    // teacher's plan selects no entry, and "Raum anzeigen" (F8) then opens
    // the plan's first room.
    int x = 0;
    int y = 0;
    ASSERT_TRUE(FreeCellPoint(FGrid, lehrer, x, y)) << "the teacher's week has no free cell";
    // The header above the grid names the object: it must change, also
    // where the teacher's and the room's weeks look alike.
    const TGridPicture teacherGrid = FGrid;
    const QImage teacherHeader = HeaderStrip(FSession.Screenshot(), teacherGrid);
    FSession.ClickAndType(x, y, {QStringLiteral("F8")});
    EXPECT_TRUE(WaitFor([&] { return HeaderStrip(FSession.Screenshot(), teacherGrid) != teacherHeader; },
                        PictureTimeoutMs, 250))
        << "the header still shows the teacher after \"Raum anzeigen\"";
    problems = WaitForPlan(raum, base + QStringLiteral("-raum"));
    EXPECT_TRUE(problems.isEmpty()) << "room " << plan->Raeume()->GetItem(0)->Kuerzel().toStdString() << ":\n"
                                    << problems.join(QLatin1Char('\n')).toStdString();

    EXPECT_TRUE(viewer.Running());
}

INSTANTIATE_TEST_SUITE_P(Examples, ViewerAcceptanceExamples,
                         ::testing::Values("Beispiel.tesmar", "BBS.tesmar", "Gymnasium.tesmar",
                                           "GymnasiumBozen.tesmar", "SEKII.tesmar"),
                         [](const ::testing::TestParamInfo<const char*>& AInfo) {
                             return QFileInfo(QString::fromLatin1(AInfo.param)).completeBaseName().toStdString();
                         });

TEST_F(ViewerAcceptance, ShowsTheLoadErrorKeepsRunningAndLeavesTheFileAlone)
{
    // A plan file cut off in the middle of its XML.
    const QString file = FSession.ScratchPath(QStringLiteral("Kaputt.tesmar"));
    {
        const QByteArray whole = FileBytes(QDir(ExamplesFolder()).filePath(QStringLiteral("Beispiel.tesmar")));
        ASSERT_FALSE(whole.isEmpty());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole.left(whole.size() / 2));
    }
    const QByteArray before = FileBytes(file);

    TChildProgram viewer(FSession, ViewerProgram(), {file});
    ASSERT_TRUE(viewer.Started());
    // The German load message comes up in its own window, titled "Hinweis".
    ASSERT_TRUE(WaitFor([&] { return !FSession.WindowsTitled(QStringLiteral("Hinweis")).isEmpty(); },
                        ViewerStartTimeoutMs, 250))
        << "no load error shown: " << viewer.Output().toStdString();
    EXPECT_TRUE(viewer.Running());
    KeepPicture(FSession.Screenshot(), QStringLiteral("kaputt-meldung"));

    // Confirmed, the program goes on: it finishes starting and answers on
    // the bus, with no plan's timetable on the screen.
    FSession.TypeKeysInto(QStringLiteral("^Hinweis"), {QStringLiteral("Return")});
    EXPECT_TRUE(WaitFor([&] { return FSession.WindowsTitled(QStringLiteral("Hinweis")).isEmpty(); },
                        PictureTimeoutMs, 250));
    EXPECT_TRUE(WaitFor([&] { return ViewerReady(); }, ViewerStartTimeoutMs)) << viewer.Output().toStdString();
    EXPECT_TRUE(viewer.Running());
    EXPECT_EQ(FileBytes(file), before);
}

// The connected part: a plan server on 127.0.0.1 with a workspace of two
// users and one plan document, two viewers logged in as the two users, a
// room change made in the first through the timetable screen's edit
// command, seen by the second after its load timer synchronised; then the
// server stops and both keep the plan and say that the connection is lost.
class ViewerAcceptanceConnected : public ViewerAcceptance
{
protected:
    // A client's own data folder with the server's login data and options
    // that start connected and synchronise every minute.
    // AWholeWeek sets what a user sets in the options of the substitution
    // screen to see the week at a glance: one grid of the plan's school days
    // from today, not paged on a timer.
    QStringList ClientEnvironment(const TDisplaySession& ASession, const QString& AName, const QString& ALoginData,
                                  bool AWholeWeek = false)
    {
        const QString data = ASession.ScratchPath(AName + QStringLiteral("-data"));
        const QString folder = data + QStringLiteral("/Korbel Systems/Tesmar 6");
        QDir().mkpath(folder);
        QFile::copy(ALoginData, folder + QStringLiteral("/Tesmar.cfg"));
        TTesmarOptions* options = GetOptions();
        const TZETVertretungsplanLayout layout = options->VertretungsplanLayout();
        const uint8_t days = options->VertretungsplanTage();
        const bool paged = options->VertretungsplanSeiteWeiterschalten();
        options->SetStartFileMode(TTesmarStartFileMode::spmServer);
        options->SetReload(true);
        options->SetReloadEvery(1);
        if (AWholeWeek) {
            options->SetVertretungsplanLayout(TZETVertretungsplanLayout::vp1Plan);
            options->SetVertretungsplanTage(uint8_t(GetTageProWoche(GetPlan())));
            options->SetVertretungsplanSeiteWeiterschalten(false);
        }
        options->SaveToFile(folder + QStringLiteral("/TesmarOndo.opt"));
        options->SetVertretungsplanLayout(layout);
        options->SetVertretungsplanTage(days);
        options->SetVertretungsplanSeiteWeiterschalten(paged);
        return {QStringLiteral("XDG_DATA_HOME=") + data};
    }

    // A plan server on a copy of the example plan "Beispiel.tesmar" with the
    // users of AUsers (lines "NAME:PASSWORD", given on its standard input),
    // its document kept in a folder of its own, its login data written for
    // the clients; Address and Document are its first two lines, the
    // address and "Dokument: {GUID} NAME" (empty when it did not start).
    struct TServer
    {
        std::unique_ptr<TChildProgram> Program;
        QString Plan;
        QString Data;
        QString LoginData;
        QString Address;
        QString Document;
    };
    TServer StartServer(const QByteArray& AUsers, const QStringList& AnExtra = {})
    {
        TServer server;
        server.Plan = PreparePlan(QStringLiteral("Beispiel.tesmar"));
        server.LoginData = FSession.ScratchPath(QStringLiteral("Tesmar.cfg"));
        server.Data = FSession.ScratchPath(QStringLiteral("planserver"));
        server.Program = std::make_unique<TChildProgram>(
            FSession, PlanServerProgram(),
            QStringList{QStringLiteral("--plan"), server.Plan, QStringLiteral("--data"), server.Data,
                        QStringLiteral("--users"), QStringLiteral("-"), QStringLiteral("--login-data"),
                        server.LoginData}
                + AnExtra);
        server.Program->Write(AUsers + '\n');
        server.Address = server.Program->ReadLine(ViewerStartTimeoutMs).trimmed();
        server.Document = server.Program->ReadLine(ViewerStartTimeoutMs).trimmed();
        WaitFor([&] { return QFileInfo::exists(server.LoginData); }, ViewerStartTimeoutMs);
        return server;
    }

    // The bottom strip of the main window: its status bar.
    static QImage StatusStrip(const QImage& AImage, const TGridPicture& AGrid)
    {
        const int top = AGrid.Rows.empty() ? AImage.height() - 60 : AGrid.Rows.back().To + 1;
        return AImage.copy(0, top, AImage.width(), std::min(80, AImage.height() - top));
    }
};

TEST_F(ViewerAcceptanceConnected, ViewersSeeEachOthersRoomChangeAndKeepThePlanWhenTheServerGoes)
{
    const QString file = PreparePlan(QStringLiteral("Beispiel.tesmar"));
    const QString loginData = FSession.ScratchPath(QStringLiteral("Tesmar.cfg"));
    // The server keeps its document in a folder of its own, so that it can
    // be started again after it was killed.
    const QString serverData = FSession.ScratchPath(QStringLiteral("planserver"));
    const QStringList serverArguments{QStringLiteral("--plan"), file, QStringLiteral("--data"), serverData,
                                      QStringLiteral("--users"), QStringLiteral("-"), QStringLiteral("--login-data"),
                                      loginData};
    auto server = std::make_unique<TChildProgram>(FSession, PlanServerProgram(), serverArguments);
    ASSERT_TRUE(server->Started());
    server->Write("anna:KENNWORT1\nbert:KENNWORT2\n\n");
    const QString address = server->ReadLine(ViewerStartTimeoutMs);
    ASSERT_TRUE(address.startsWith(QStringLiteral("127.0.0.1:"))) << address.toStdString();
    ASSERT_TRUE(server->ReadLine(ViewerStartTimeoutMs).startsWith(QStringLiteral("Dokument:")));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(loginData); }, ViewerStartTimeoutMs));

    const TZETPlan* plan = GetPlan();
    const TExpectedPlan klasse = ExpectedItems(plan->Klassen()->GetItem(0), ShownWeek(plan));
    // The viewers' clock starts at six on the shown week's Monday, so that
    // the whole week lies ahead: the booking dialog takes none in the past.
    const QString clock = QStringLiteral("ONDO_CLOCK=")
                          + platform::DateTimeToQDateTime(GetWochenDatum(plan, ShownWeek(plan)) + 0.25).toString(Qt::ISODate);
    // Two viewers, each on a display and bus of its own: each logs in with
    // its password on standard input and shows the first class.
    TDisplaySession second;
    ASSERT_TRUE(second.Start()) << second.Error().toStdString();
    const TDisplaySession* sessions[] = {&FSession, &second};
    std::vector<std::unique_ptr<TChildProgram>> viewers;
    std::vector<QImage> before;
    const std::pair<const char*, const char*> users[] = {{"anna", "KENNWORT1"}, {"bert", "KENNWORT2"}};
    for (size_t i = 0; i < 2; ++i) {
        const auto& [user, password] = users[i];
        const TDisplaySession& session = *sessions[i];
        auto viewer = std::make_unique<TChildProgram>(
            session, ViewerProgram(),
            QStringList{QStringLiteral("-UserName"), QString::fromLatin1(user), QStringLiteral("-Password"),
                        QStringLiteral("-")},
            ClientEnvironment(session, QString::fromLatin1(user), loginData) + QStringList{clock});
        viewer->Write(QByteArray(password) + '\n');
        // Started and connected when the start view shows the plan.
        const QStringList problems =
            WaitForPlan(session, klasse, QStringLiteral("verbunden-") + QString::fromLatin1(user));
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        before.push_back(StatusStrip(session.Screenshot(), FGrid));
        viewers.push_back(std::move(viewer));
    }

    // The room change in the first viewer: a lesson alone in its cells is
    // selected with a click, "Raum ändern..." comes from its popup menu (the
    // fifth item the keyboard reaches: entry details, the class, teacher and
    // room plans come first, the other position is disabled), and the
    // picker takes the second room by keyboard.
    const TExpectedItem* lesson = LessonAloneInItsCells(klasse);
    ASSERT_NE(lesson, nullptr) << "the class's week has no lesson alone in its cells";
    const TGridPicture firstGrid = LocateGrid(FSession.Screenshot(), HeaderColor());
    const TGridPicture secondGrid = LocateGrid(second.Screenshot(), HeaderColor());
    ASSERT_TRUE(firstGrid.Found() && secondGrid.Found());
    const auto cell = [lesson](const TGridPicture& AGrid) {
        const TGridRange& column = AGrid.Columns[size_t(lesson->Day + 1)];
        const int top = AGrid.Rows[size_t(lesson->Row + 1)].From;
        const int bottom = AGrid.Rows[size_t(lesson->Row + lesson->Height)].To;
        return QRect(column.From + 3, top + 3, column.Size() - 6, bottom - top - 5);
    };
    const QRect secondCell = cell(secondGrid);
    const QPoint point = cell(firstGrid).center();
    // "Raum ändern..." from the lesson's popup menu, the next room in the picker.
    // ADowns: how far down the picker goes from where it starts.
    const auto changeRoom = [&](int ADowns) {
        FSession.ClickAndType(point.x(), point.y(), {});
        FSession.RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(point.x()),
                                                      QString::number(point.y()), QStringLiteral("click"),
                                                      QStringLiteral("3")});
        QTest::qWait(1500);
        FSession.TypeKeys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                           QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
        if (!WaitFor([&] { return !FSession.WindowsTitled(QStringLiteral("Auswählen")).isEmpty(); }, PictureTimeoutMs,
                     250)) {
            KeepPicture(FSession.Screenshot(), QStringLiteral("raumaendern-ohne-auswahl"));
            return false;
        }
        QStringList keys;
        for (int i = 0; i < ADowns; ++i)
            keys << QStringLiteral("Down");
        keys << QStringLiteral("Return");
        FSession.TypeKeysInto(QStringLiteral("^Ausw"), keys);
        return WaitFor([&] { return FSession.WindowsTitled(QStringLiteral("Auswählen")).isEmpty(); }, 30000, 250);
    };
    const QImage secondBefore = second.Screenshot().copy(secondCell);
    const int changesBefore = int(plan->Aenderungen()->Count());
    ASSERT_TRUE(changeRoom(1)) << "the room change through the picker failed";
    KeepPicture(FSession.Screenshot(), QStringLiteral("raumaendern-erster"));
    // The second viewer shows the changed entry once its load timer (every
    // minute) has synchronised.
    ASSERT_TRUE(WaitFor([&] { return second.Screenshot().copy(secondCell) != secondBefore; }, 3 * 60000, 1000))
        << "the second viewer does not show the room change";
    const QImage secondChanged = second.Screenshot().copy(secondCell);
    KeepPicture(second.Screenshot(), QStringLiteral("raumaendern-zweiter"));

    // The server is killed: both viewers keep running with the plan on the
    // screen, and the status bar changes to the connection-lost text.
    const QString port = address.mid(QStringLiteral("127.0.0.1:").size()).trimmed();
    ::kill(pid_t(server->Pid()), SIGKILL);
    std::vector<QImage> lost;
    for (size_t i = 0; i < viewers.size(); ++i) {
        EXPECT_TRUE(viewers[i]->Running());
        EXPECT_TRUE(WaitFor([&] { return StatusStrip(sessions[i]->Screenshot(), FGrid) != before[i]; },
                            3 * 60000, 1000))
            << "the status bar did not change after the server went";
        lost.push_back(StatusStrip(sessions[i]->Screenshot(), FGrid));
        EXPECT_TRUE(WaitForPlan(*sessions[i], klasse, QStringLiteral("getrennt")).isEmpty());
    }
    EXPECT_EQ(second.Screenshot().copy(secondCell), secondChanged) << "the change went with the server";

    // Both viewers go to the first room's plan (the teacher's plan, a free
    // cell, "Raum anzeigen"), while the server is gone.
    const TZETDataObject* teacher = plan->Lehrer()->GetItem(0);
    const TExpectedPlan lehrer = ExpectedItems(teacher, ShownWeek(plan));
    const TExpectedPlan raum = ExpectedItems(plan->Raeume()->GetItem(0), ShownWeek(plan));
    // A cell for the booking: free in the room's week and not where the
    // changed lesson lies (the room change may have moved it into the room).
    const auto freeCell = [&](const TExpectedPlan& APlan, const TGridPicture& AGrid, QPoint& APoint) {
        for (int day = 0; day < APlan.Days; ++day)
            for (int row = 0; row < APlan.Units; ++row) {
                bool free = !(lesson->Day == day && row >= lesson->Row && row < lesson->Row + lesson->Height);
                for (const TExpectedItem& item : APlan.Items)
                    free = free && !(item.Day == day && row >= item.Row && row < item.Row + item.Height);
                if (free && size_t(day + 1) < AGrid.Columns.size() && size_t(row + 1) < AGrid.Rows.size()) {
                    APoint = QPoint(AGrid.Columns[size_t(day + 1)].Centre(), AGrid.Rows[size_t(row + 1)].Centre());
                    return true;
                }
            }
        return false;
    };
    std::vector<TGridPicture> roomGrids;
    for (size_t i = 0; i < viewers.size(); ++i) {
        const TDisplaySession* session = sessions[i];
        ASSERT_TRUE(session->CallAutomation(QStringLiteral("ShowTeacherSchedule"),
                                            {UnusedHalvikID(plan->Lehrer()), plan->Lehrer()->GetItem(0)->Kuerzel()}));
        EXPECT_TRUE(WaitForPlan(*session, lehrer, QStringLiteral("getrennt-lehrer")).isEmpty());
        const TGridPicture grid = FGrid;
        int x = 0;
        int y = 0;
        ASSERT_TRUE(FreeCellPoint(grid, lehrer, x, y)) << "the teacher's week has no free cell";
        const QImage header = HeaderStrip(session->Screenshot(), grid);
        session->ClickAndType(x, y, {QStringLiteral("F8")});
        EXPECT_TRUE(WaitFor([&] { return HeaderStrip(session->Screenshot(), grid) != header; }, PictureTimeoutMs,
                            250))
            << "the room's plan did not come";
        QTest::qWait(1000);
        roomGrids.push_back(LocateGrid(session->Screenshot(), HeaderColor()));
        ASSERT_TRUE(roomGrids.back().Found());
        lost[i] = StatusStrip(session->Screenshot(), roomGrids.back());
    }

    // A room booking through its dialog in the first viewer while the server
    // is gone, which the viewer keeps unsent: a free cell of the room,
    // "Neue Raumbuchung..." (F9) and OK (Return).
    QPoint booking;
    ASSERT_TRUE(freeCell(raum, roomGrids[0], booking)) << "no free cell in the room's week";
    QPoint secondBooking;
    ASSERT_TRUE(freeCell(raum, roomGrids[1], secondBooking));
    const QRect firstBookingCell(booking - QPoint(4, 4), QSize(9, 9));
    const QImage firstBookingBefore = FSession.Screenshot().copy(firstBookingCell);
    // The second viewer's cursor goes to an entry of the room, away from
    // the cell that will show the booking: that cell shows the free colour
    // until the booking comes.
    const auto freeShown = [&] {
        return (second.Screenshot().pixel(secondBooking) & 0xFFFFFF) == (FreeCellColor() & 0xFFFFFF);
    };
    for (const TExpectedItem& item : raum.Items)
        if (item.Checked) {
            second.ClickAndType(roomGrids[1].Columns[size_t(item.Day + 1)].Centre(),
                                roomGrids[1].Rows[size_t(item.Row + 1)].Centre(), {});
            break;
        }
    ASSERT_TRUE(WaitFor(freeShown, 30000, 250)) << "the booking's cell is not free in the second viewer";
    FSession.ClickAndType(booking.x(), booking.y(), {QStringLiteral("F9")});
    ASSERT_TRUE(WaitFor([&] { return !FSession.WindowsTitled(QStringLiteral("Raumbuchung")).isEmpty(); },
                        PictureTimeoutMs, 250))
        << "the booking dialog did not open";
    KeepPicture(FSession.Screenshot(), QStringLiteral("raumbuchung-dialog"));
    EXPECT_TRUE(FSession.TypeKeysInto(QStringLiteral("^Raumbuchung"), {QStringLiteral("Return")}));
    EXPECT_TRUE(WaitFor([&] { return FSession.WindowsTitled(QStringLiteral("Raumbuchung")).isEmpty(); }, 30000, 250))
        << "the booking dialog did not take OK";
    EXPECT_TRUE(WaitFor([&] { return FSession.Screenshot().copy(firstBookingCell) != firstBookingBefore; }, 30000,
                        250))
        << "the first viewer does not show its own booking";
    // The booking as it is drawn: the second viewer shows this colour in its
    // cell once the booking is there (a box over the cell shows another).
    const QRgb bookingColor = FSession.Screenshot().pixel(booking) & 0xFFFFFF;
    ASSERT_NE(bookingColor, FreeCellColor() & 0xFFFFFF);
    KeepPicture(FSession.Screenshot(), QStringLiteral("raumbuchung-erster"));

    // The server starts again on its port with the document it kept on its
    // disk: both viewers come back online on their own (each reloads the
    // document once and says so in a box, which is confirmed here), and the
    // booking kept unsent arrives at the second viewer.
    server = std::make_unique<TChildProgram>(FSession, PlanServerProgram(),
                                             QStringList{QStringLiteral("--port"), port} + serverArguments);
    ASSERT_TRUE(server->Started());
    server->Write("anna:KENNWORT1\nbert:KENNWORT2\n\n");
    ASSERT_EQ(server->ReadLine(ViewerStartTimeoutMs).trimmed(), address.trimmed()) << "not on its port again";
    const auto confirmBoxes = [&] {
        for (const TDisplaySession* session : sessions)
            session->TypeKeysInto(QStringLiteral("^Tesmar$"), {QStringLiteral("Return")});
    };
    for (size_t i = 0; i < viewers.size(); ++i)
        EXPECT_TRUE(WaitFor(
            [&] {
                confirmBoxes();
                return StatusStrip(sessions[i]->Screenshot(), roomGrids[i]) != lost[i];
            },
            5 * 60000, 2000))
            << "a viewer did not come back online after the restart";
    EXPECT_TRUE(WaitFor(
        [&] {
            confirmBoxes();
            return (second.Screenshot().pixel(secondBooking) & 0xFFFFFF) == bookingColor;
        },
        4 * 60000, 2000))
        << "the booking made while the server was gone did not reach the second viewer";
    KeepPicture(FSession.Screenshot(), QStringLiteral("nach-neustart-erster"));
    KeepPicture(second.Screenshot(), QStringLiteral("nach-neustart-zweiter"));
    for (size_t i = 0; i < viewers.size(); ++i)
        EXPECT_TRUE(viewers[i]->Running());

    // Nothing lost and nothing sent twice: the server's document holds the
    // plan's changes, the room change and the booking, each once.
    for (auto& viewer : viewers)
        viewer->Stop();
    server->Stop();
    const QStringList documents = QDir(serverData).entryList({QStringLiteral("*.tesmar")}, QDir::Files);
    ASSERT_EQ(documents.size(), 1) << documents.join(QLatin1Char(' ')).toStdString();
    // The server keeps its document as a zipped image.
    const std::unique_ptr<TMarletMemoryStream> image(
        MarletRemoteStorage::StreamOf(FileBytes(QDir(serverData).filePath(documents.front()))));
    GetPlan()->Clear();
    GetPlan()->LoadFromZIPStream(*image);
    EXPECT_EQ(int(GetPlan()->Aenderungen()->Count()), changesBefore + 2);
}


// A user whom the server gives the login right only, beside an entitled
// one, each in a viewer of their own: the entitled user's pop-up menu of a
// free cell offers the edits, the other user's shows them disabled (read
// as a screen reader reads the menu); a change forged under that user's
// login with the client's own protocol code is refused by the server, and
// the server's document stays as it was.
TEST_F(ViewerAcceptanceConnected, WithoutTheRightTheEditCommandsAreDisabledAndTheServerRefusesAForgedChange)
{
    const TServer started =
        StartServer("anna:KENNWORT1\ndora:KENNWORT3\n", {QStringLiteral("--read-only"), QStringLiteral("dora")});
    ASSERT_TRUE(started.Address.startsWith(QStringLiteral("127.0.0.1:"))) << started.Program->Output().toStdString();
    ASSERT_TRUE(QFileInfo::exists(started.LoginData));
    const QString& address = started.Address;
    const QString& loginData = started.LoginData;
    const QString& serverData = started.Data;
    // "Dokument: {GUID} NAME"
    const QStringList document = started.Document.split(QLatin1Char(' '));
    ASSERT_EQ(document.size(), 3);
    ASSERT_EQ(document[0], QStringLiteral("Dokument:"));
    const TMarletGuid documentID = TMarletGuid::FromString(document[1], TMarletGuid());
    ASSERT_FALSE(documentID.IsEmpty());

    TZETPlan* plan = GetPlan();
    const int week = ShownWeek(plan);
    const TExpectedPlan klasse = ExpectedItems(plan->Klassen()->GetItem(0), week);
    const int changesBefore = int(plan->Aenderungen()->Count());
    const double monday = GetWochenDatum(plan, week);
    const QString clock = QStringLiteral("ONDO_CLOCK=")
                          + platform::DateTimeToQDateTime(monday + 0.25).toString(Qt::ISODate);
    TDisplaySession second;
    ASSERT_TRUE(second.Start()) << second.Error().toStdString();
    const TDisplaySession* sessions[] = {&FSession, &second};
    const std::pair<const char*, const char*> users[] = {{"anna", "KENNWORT1"}, {"dora", "KENNWORT3"}};
    std::vector<std::unique_ptr<TChildProgram>> viewers;
    const QStringList edits{QStringLiteral("Neue Raumbuchung..."), QStringLiteral("Neuer Zusatzunterricht..."),
                            QStringLiteral("Neue Fehlzeit...")};
    for (size_t i = 0; i < 2; ++i) {
        const TDisplaySession& session = *sessions[i];
        const QString user = QString::fromLatin1(users[i].first);
        viewers.push_back(std::make_unique<TChildProgram>(
            session, ViewerProgram(),
            QStringList{QStringLiteral("-UserName"), user, QStringLiteral("-Password"), QStringLiteral("-")},
            ClientEnvironment(session, user, loginData) + QStringList{clock} + AccessibleEnvironment()));
        viewers.back()->Write(QByteArray(users[i].second) + '\n');
        ASSERT_TRUE(WaitForPlan(session, klasse, QStringLiteral("rechte-") + user).isEmpty());

        // The class's week, a free cell clicked and its pop-up menu opened;
        // the keyboard walks into it (Down, again while no entry reports the
        // focus) and the menu is read through the entry that took it.
        ASSERT_TRUE(session.ListenToFocus());
        int x = 0;
        int y = 0;
        ASSERT_TRUE(FreeCellPoint(FGrid, klasse, x, y)) << "the class's week has no free cell";
        const auto openMenu = [&] {
            session.ClickAndType(x, y, {});
            session.RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(x),
                                                         QString::number(y), QStringLiteral("click"),
                                                         QStringLiteral("3")});
        };
        openMenu();
        // On a loaded machine the click can come before the window takes
        // input, or the program's bridge can miss the registration of the
        // focus listener: after a few silent tries the menu is closed, if
        // open, the listener registered again and the menu opened again.
        std::vector<TDisplaySession::TMenuEntry> menu;
        int tries = 0;
        ASSERT_TRUE(WaitFor(
            [&] {
                menu = session.FocusedMenu();
                if (menu.empty()) {
                    if (++tries % 8 == 0) {
                        session.TypeKeys({QStringLiteral("Escape")});
                        session.ListenToFocus();
                        openMenu();
                    }
                    session.TypeKeys({QStringLiteral("Down")});
                }
                return !menu.empty();
            },
            60000, 1000))
            << user.toStdString() << ": no entry of the pop-up menu took the focus";
        KeepPicture(session.Screenshot(), QStringLiteral("rechte-menue-") + user);
        const bool entitled = i == 0;
        for (const QString& edit : edits) {
            const auto entry = std::find_if(menu.begin(), menu.end(), [&](const TDisplaySession::TMenuEntry& AEntry) {
                return AEntry.Name == edit;
            });
            ASSERT_NE(entry, menu.end()) << user.toStdString() << ": no menu entry \"" << edit.toStdString() << '"';
            EXPECT_EQ(entry->Enabled, entitled) << user.toStdString() << ": " << edit.toStdString();
        }
        // Other entries (the plans of the cell's objects) stay enabled for
        // both: the disabled ones are the rights', not a disabled menu.
        EXPECT_TRUE(std::any_of(menu.begin(), menu.end(),
                                [](const TDisplaySession::TMenuEntry& AEntry) { return AEntry.Enabled; }));
        session.TypeKeys({QStringLiteral("Escape")});
    }

    // The forged change: a room booking made in a plan loaded under dora's
    // login and sent in a synchronisation, past every disabled command.
    const QStringList files = QDir(serverData).entryList({QStringLiteral("*.tesmar")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    const QString serverFile = QDir(serverData).filePath(files.front());
    const QByteArray serverBefore = FileBytes(serverFile);
    ASSERT_FALSE(serverBefore.isEmpty());
    const auto asUser = [&](const QString& AUser, const QString& APassword,
                            const std::function<void(TMarletRemoteStorageServiceProxy&)>& AnAction) {
        TMarletTCPRemoteChannel channel;
        channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
        channel.SetRemotePort(uint16_t(address.section(QLatin1Char(':'), 1).toUInt()));
        channel.Deadline = 60000;
        TMarletRemoteClient client(&channel);
        client.SetVersion(QStringLiteral("6.0.173"));
        client.SetUserName(AUser);
        client.SetPassword(APassword);
        client.Login();
        TMarletRemoteStorageServiceProxy proxy(&client, plan);
        proxy.Load(documentID, document[2]);
        AnAction(proxy);
        client.Logoff();
    };
    QString refusal;
    asUser(QStringLiteral("dora"), QStringLiteral("KENNWORT3"), [&](TMarletRemoteStorageServiceProxy& AProxy) {
        ASSERT_EQ(int(plan->Aenderungen()->Count()), changesBefore);
        auto* booking = NewDataObject<TZETZusatzunterricht>(plan->Aenderungen());
        booking->SetStart(monday + 0.5);
        booking->SetEnde(monday + 0.5 + 1.0 / 24);
        booking->SetInformation(QStringLiteral("Gefälscht"));
        AddZusatzunterrichtOriginal(booking, plan->Raeume()->GetItem(0));
        AddAenderung(booking);
        ASSERT_FALSE(plan->ChangeLog()->IsEmpty());
        // The server's refusal comes back as a conflict with its text.
        try {
            EXPECT_EQ(AProxy.Synchronize(refusal), TMarletRemoteStorageSynchronizeResult::ssrConflict);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the synchronisation failed: " << e.what();
        }
    });
    EXPECT_EQ(refusal, QStringLiteral("Sie haben keine Berechtigung, dieses Dokument zu ändern."));

    // The server's document is as it was, on its disk and as the entitled
    // user loads it now.
    EXPECT_EQ(FileBytes(serverFile), serverBefore);
    asUser(QStringLiteral("anna"), QStringLiteral("KENNWORT1"), [&](TMarletRemoteStorageServiceProxy&) {
        EXPECT_EQ(int(plan->Aenderungen()->Count()), changesBefore);
    });
    for (auto& viewer : viewers)
        EXPECT_TRUE(viewer->Running());
}

// A read-only name that is no user of the list would leave the user meant
// with every right: the server does not start.
TEST(PlanServerReadOnly, ANameOutsideTheUserListIsRefused)
{
    QProcess server;
    server.start(PlanServerProgram(),
                 {QStringLiteral("--plan"), QDir(ExamplesFolder()).filePath(QStringLiteral("Beispiel.tesmar")),
                  QStringLiteral("--users"), QStringLiteral("-"), QStringLiteral("--read-only"), QStringLiteral("dorra"),
                  QStringLiteral("--idle"), QStringLiteral("5")});
    ASSERT_TRUE(server.waitForStarted(30000));
    server.write("anna:KENNWORT1\ndora:KENNWORT3\n\n");
    ASSERT_TRUE(server.waitForFinished(60000));
    EXPECT_EQ(server.exitCode(), 2);
    EXPECT_TRUE(server.readAllStandardOutput().isEmpty()) << "the server gave an address";
    EXPECT_TRUE(QString::fromUtf8(server.readAllStandardError()).contains(QStringLiteral("--read-only dorra")));
}

// What the edits of the dialog test add to a plan: additional lessons with
// a subject in the week, the teacher's absences in the week, and the
// substitutions that belong to one of those absences.
struct TEditCount
{
    int Lessons = 0;
    std::vector<const TZETFehlzeit*> Absences;
    int Substitutions = 0;
};

TEditCount CountEdits(const TZETPlan* APlan, const QString& ATeacher, int AWeek)
{
    TEditCount count;
    const double monday = GetWochenDatum(APlan, AWeek);
    for (int32_t i = 0; i < APlan->Fehlzeiten()->Count(); ++i)
        if (const auto* absence = dynamic_cast<const TZETLehrerfehlzeit*>(APlan->Fehlzeiten()->GetItem(i)))
            if (absence->Lehrer() && absence->Lehrer()->Kuerzel() == ATeacher && absence->Start() >= monday
                && absence->Start() < monday + 7)
                count.Absences.push_back(absence);
    const TZETAenderungsliste* changes = APlan->Aenderungen();
    for (int32_t i = 0; i < changes->Count(); ++i) {
        const TZETAenderung* change = changes->GetItem(i);
        if (const auto* lesson = dynamic_cast<const TZETZusatzunterricht*>(change))
            count.Lessons += lesson->NeuesFach() && lesson->Start() >= monday && lesson->Start() < monday + 7 ? 1 : 0;
        if (dynamic_cast<const TZETVertretung*>(change)
            && std::find(count.Absences.begin(), count.Absences.end(), change->Fehlzeit()) != count.Absences.end())
            ++count.Substitutions;
    }
    return count;
}

// Edits through the dialogs of the timetable's pop-up menu, twice in one
// viewer: a new additional lesson in a free cell of a teacher's week, which
// the other viewer shows after its load timer, and the teacher's absence
// over one of the teacher's lessons, which reaches the server with its
// substitutions. Both start as a user does: a click on the cell, a right
// click, the menu by keyboard (its last entries: "Neuer Zusatzunterricht...",
// "Neue Fehlzeit..."; editing and deleting an entry are disabled on a cell
// without a change), the dialog by keyboard.
TEST_F(ViewerAcceptanceConnected, ALessonAndAnAbsenceMadeThroughTheirDialogsReachTheOtherViewerAndTheServer)
{
    const TServer started = StartServer("anna:KENNWORT1\nbert:KENNWORT2\n");
    ASSERT_TRUE(started.Address.startsWith(QStringLiteral("127.0.0.1:"))) << started.Program->Output().toStdString();
    ASSERT_TRUE(started.Document.startsWith(QStringLiteral("Dokument:")));
    ASSERT_TRUE(QFileInfo::exists(started.LoginData));
    const QString& loginData = started.LoginData;
    const QString& serverData = started.Data;
    TChildProgram* server = started.Program.get();

    TZETPlan* plan = GetPlan();
    const int week = ShownWeek(plan);
    const TExpectedPlan klasse = ExpectedItems(plan->Klassen()->GetItem(0), week);
    const auto* teacher = plan->Lehrer()->GetItem(0);
    // Kept by value: the plan is read again from the server's file below.
    const QString teacherCode = teacher->Kuerzel();
    const TEditCount before = CountEdits(plan, teacherCode, week);
    const TExpectedPlan lehrer = ExpectedItems(teacher, week);
    // Six o'clock on the shown week's Monday: the whole week lies ahead, and
    // the dialogs take nothing in the past.
    const QString clock = QStringLiteral("ONDO_CLOCK=")
                          + platform::DateTimeToQDateTime(GetWochenDatum(plan, week) + 0.25).toString(Qt::ISODate);
    TDisplaySession second;
    ASSERT_TRUE(second.Start()) << second.Error().toStdString();
    const TDisplaySession* sessions[] = {&FSession, &second};
    std::vector<std::unique_ptr<TChildProgram>> viewers;
    const std::pair<const char*, const char*> users[] = {{"anna", "KENNWORT1"}, {"bert", "KENNWORT2"}};
    std::vector<TGridPicture> grids;
    for (size_t i = 0; i < 2; ++i) {
        const TDisplaySession& session = *sessions[i];
        viewers.push_back(std::make_unique<TChildProgram>(
            session, ViewerProgram(),
            QStringList{QStringLiteral("-UserName"), QString::fromLatin1(users[i].first), QStringLiteral("-Password"),
                        QStringLiteral("-")},
            ClientEnvironment(session, QString::fromLatin1(users[i].first), loginData, i == 1)
                + QStringList{clock} + AccessibleEnvironment()));
        viewers.back()->Write(QByteArray(users[i].second) + '\n');
        ASSERT_TRUE(WaitForPlan(session, klasse, QStringLiteral("dialoge-verbunden")).isEmpty());
        ASSERT_TRUE(session.CallAutomation(QStringLiteral("ShowTeacherSchedule"),
                                           {UnusedHalvikID(plan->Lehrer()), teacher->Kuerzel()}));
        ASSERT_TRUE(WaitForPlan(session, lehrer, QStringLiteral("dialoge-lehrer")).isEmpty());
        grids.push_back(FGrid);
    }
    const auto centre = [](const TGridPicture& AGrid, int ADay, int ARow) {
        return QPoint(AGrid.Columns[size_t(ADay + 1)].Centre(), AGrid.Rows[size_t(ARow + 1)].Centre());
    };
    // The cell's inside, clear of its lines and caption.
    const auto inside = [](const QPoint& APoint) { return QRect(APoint - QPoint(4, 4), QSize(9, 9)); };
    // The pop-up menu of a cell, and an entry from its end.
    const auto fromMenu = [&](const QPoint& APoint, int AUps) {
        FSession.ClickAndType(APoint.x(), APoint.y(), {});
        FSession.RunXTool(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(APoint.x()), QString::number(APoint.y()),
                           QStringLiteral("click"), QStringLiteral("3")});
        QTest::qWait(1500);
        KeepPicture(FSession.Screenshot(), QStringLiteral("dialoge-menue-%1").arg(AUps));
        QStringList keys;
        for (int i = 0; i < AUps; ++i)
            keys << QStringLiteral("Up");
        FSession.TypeKeys(keys << QStringLiteral("Return"));
    };

    // The additional lesson in a free cell: the subject first (Down picks
    // the first), then OK.
    int x = 0;
    int y = 0;
    ASSERT_TRUE(FreeCellPoint(grids[0], lehrer, x, y));
    const int day = int(std::lower_bound(grids[0].Columns.begin() + 1, grids[0].Columns.end(), x,
                                         [](const TGridRange& ARange, int AX) { return ARange.To < AX; })
                        - grids[0].Columns.begin()) - 1;
    const int row = int(std::lower_bound(grids[0].Rows.begin() + 1, grids[0].Rows.end(), y,
                                         [](const TGridRange& ARange, int AY) { return ARange.To < AY; })
                        - grids[0].Rows.begin()) - 1;
    const QRect lessonCell = inside(centre(grids[1], day, row));
    const QImage lessonBefore = second.Screenshot().copy(lessonCell);
    const QImage firstBefore = FSession.Screenshot().copy(inside(QPoint(x, y)));
    fromMenu(QPoint(x, y), 2);
    ASSERT_TRUE(WaitFor([&] { return !FSession.WindowsTitled(QStringLiteral("Zusatzunterricht")).isEmpty(); },
                        PictureTimeoutMs, 250))
        << "the lesson dialog did not open";
    EXPECT_TRUE(FSession.TypeKeysInto(QStringLiteral("Zusatzunterricht$"), {QStringLiteral("Down")}));
    QTest::qWait(500);
    KeepPicture(FSession.Screenshot(), QStringLiteral("dialoge-zusatzunterricht"));
    EXPECT_TRUE(FSession.TypeKeysInto(QStringLiteral("Zusatzunterricht$"), {QStringLiteral("Return")}));
    ASSERT_TRUE(WaitFor([&] { return FSession.WindowsTitled(QStringLiteral("Zusatzunterricht")).isEmpty(); }, 30000,
                        250))
        << "the lesson dialog did not take OK";
    EXPECT_TRUE(WaitFor([&] { return FSession.Screenshot().copy(inside(QPoint(x, y))) != firstBefore; }, 30000, 250))
        << "the first viewer does not show its own lesson";
    EXPECT_TRUE(WaitFor([&] { return second.Screenshot().copy(lessonCell) != lessonBefore; }, 3 * 60000, 1000))
        << "the lesson did not reach the second viewer";
    KeepPicture(second.Screenshot(), QStringLiteral("dialoge-zusatzunterricht-zweiter"));

    // The absence over a lesson of the teacher, through the same menu a
    // second time: posted and closed by Enter.
    const TExpectedItem* lesson = LessonAloneInItsCells(lehrer);
    ASSERT_NE(lesson, nullptr) << "the teacher's week has no lesson alone in its cells";
    const QRect absentCell = inside(centre(grids[1], lesson->Day, lesson->Row));
    const QImage absentBefore = second.Screenshot().copy(absentCell);

    // The second viewer goes to its substitution screen as a user does, by
    // the navigation's "Vertretungsplan"; its options show the whole week
    // there. The rows it shows before the absence, as a screen reader reads
    // them out of the grid.
    ASSERT_TRUE(second.ClickControl(QString(), QStringLiteral("Vertretungsplan")))
        << second.DescribeControls(QString()).toStdString();
    std::optional<std::vector<QStringList>> rowsBefore;
    ASSERT_TRUE(WaitFor([&] { return (rowsBefore = second.TableRows(QString())).has_value(); }, PictureTimeoutMs, 500))
        << "no substitution grid on the second viewer's screen:\n" << second.DescribeControls(QString()).toStdString();
    KeepPicture(second.Screenshot(), QStringLiteral("dialoge-vertretungsplan-vorher"));

    fromMenu(centre(grids[0], lesson->Day, lesson->Row), 1);
    ASSERT_TRUE(WaitFor([&] { return !FSession.WindowsTitled(QStringLiteral("Fehlzeit")).isEmpty(); },
                        PictureTimeoutMs, 250))
        << "the absence dialog did not open";
    QTest::qWait(500);
    KeepPicture(FSession.Screenshot(), QStringLiteral("dialoge-fehlzeit"));
    EXPECT_TRUE(FSession.TypeKeysInto(QStringLiteral("^Fehlzeit$"), {QStringLiteral("Return")}));
    ASSERT_TRUE(WaitFor([&] { return FSession.WindowsTitled(QStringLiteral("Fehlzeit")).isEmpty(); }, 30000, 250))
        << "the absence dialog did not post";

    // The second viewer's substitution screen shows the absence after its
    // load timer, in its footer of the day's absences, which a screen reader
    // reads: the teacher with the lesson's period (the example plan names
    // its periods "N. Stunde"). The substitutions the absence made are open
    // (no substitute yet) and stay off the grid until the planner has
    // settled them: its rows stay as they were.
    const QString absentTeacher = QStringLiteral("%1 (%2. Stunde)").arg(teacherCode).arg(lesson->Row + 1);
    const QString absentLine = QStringLiteral("abwesend: ") + absentTeacher;
    const auto namesTheAbsence = [&](const QString& AName) {
        const QStringList lines = AName.split(QStringLiteral("\r\n"));
        return std::any_of(lines.begin(), lines.end(), [&](const QString& ALine) {
            return ALine.startsWith(QStringLiteral("abwesend: ")) && ALine.contains(absentTeacher);
        });
    };
    QStringList names;
    EXPECT_TRUE(WaitFor(
        [&] {
            names = second.ControlNames(QString());
            return std::any_of(names.begin(), names.end(), namesTheAbsence);
        },
        3 * 60000, 1000))
        << "the substitution screen of the second viewer does not show \"" << absentLine.toStdString() << "\":\n"
        << names.join(QLatin1Char('\n')).toStdString();
    KeepPicture(second.Screenshot(), QStringLiteral("dialoge-vertretungsplan-zweiter"));
    const std::optional<std::vector<QStringList>> rowsAfter = second.TableRows(QString());
    ASSERT_TRUE(rowsAfter.has_value());
    EXPECT_EQ(*rowsAfter, *rowsBefore);

    // Back on the teacher's timetable, the second viewer shows the lesson as
    // substituted; then the server has both edits, each once: its document
    // is read back after the viewers and the server end.
    ASSERT_TRUE(second.CallAutomation(QStringLiteral("ShowTeacherSchedule"),
                                      {UnusedHalvikID(plan->Lehrer()), teacherCode}));
    EXPECT_TRUE(WaitFor([&] { return second.Screenshot().copy(absentCell) != absentBefore; }, PictureTimeoutMs, 1000))
        << "the substitution did not reach the second viewer's timetable";
    KeepPicture(second.Screenshot(), QStringLiteral("dialoge-fehlzeit-zweiter"));
    for (auto& viewer : viewers) {
        EXPECT_TRUE(viewer->Running());
        viewer->Stop();
    }
    server->Stop();
    const QStringList documents = QDir(serverData).entryList({QStringLiteral("*.tesmar")}, QDir::Files);
    ASSERT_EQ(documents.size(), 1);
    const std::unique_ptr<TMarletMemoryStream> image(
        MarletRemoteStorage::StreamOf(FileBytes(QDir(serverData).filePath(documents.front()))));
    plan->Clear();
    plan->LoadFromZIPStream(*image);
    const TEditCount after = CountEdits(plan, teacherCode, week);
    EXPECT_EQ(after.Lessons, before.Lessons + 1) << "the lesson made through its dialog";
    ASSERT_EQ(after.Absences.size(), before.Absences.size() + 1) << "the teacher's absence of the week";
    // One substitution per time unit of the lesson.
    EXPECT_EQ(after.Substitutions, before.Substitutions + lesson->Height);
}

} // namespace tViewerAcceptance_
