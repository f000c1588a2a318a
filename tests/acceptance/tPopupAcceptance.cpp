// The timetable's pop-up menu on a real display: a right click on an entry
// brings the menu every time, also after a command of the menu has run a
// modal picker that was closed from the keyboard.
//
// A key whose press closes a window must be released on the display as
// well. When the release is lost (sent after the press into the window
// that the press closed), the display keeps the key down and repeats it
// into whatever takes the keyboard next: a Return repeated into the pop-up
// menu chooses the item under the mouse, the entry's details. So the keys
// here go through the display's own input (the window focused first, the
// keys typed in a second call), and the test checks that no key is left
// down.
#include "AcceptanceHarness.h"

#include "plan/uPlandaten.h"
#include "views/uOptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace tPopupAcceptance_ {

using namespace acceptance;

constexpr int StartTimeoutMs = 240000;
constexpr int PictureTimeoutMs = 120000;

void KeepPicture(const QImage& AImage, const QString& AName)
{
    const QString dir = qEnvironmentVariable("ONDO_ACCEPT_PICTURES");
    if (dir.isEmpty() || AImage.isNull())
        return;
    QDir().mkpath(dir);
    AImage.save(QDir(dir).filePath(AName + QStringLiteral(".png")));
}

// The viewable windows right under the display's root (no window manager
// runs: every top-level window and every pop-up), each xwininfo line led by
// its kind, "popup" or "window".
QStringList ViewableWindows(const TDisplaySession& ASession)
{
    QStringList result;
    const QString tree =
        ASession.RunXTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    for (const QString& line : tree.split(QLatin1Char('\n'))) {
        const QString id = line.trimmed().section(QLatin1Char(' '), 0, 0);
        if (!id.startsWith(QStringLiteral("0x")))
            continue;
        const QString info = ASession.RunXTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        if (!info.contains(QStringLiteral("IsViewable")))
            continue;
        // A pop-up menu is an override-redirect window; a dialog is not.
        const bool popup = info.contains(QStringLiteral("Override Redirect State: yes"));
        result << (popup ? QStringLiteral("popup ") : QStringLiteral("window ")) + line.trimmed();
    }
    return result;
}

// The key codes the display holds down; {-1} when it cannot be asked.
std::vector<int> KeysDown(const TDisplaySession& ASession)
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(ASession.Display().toLocal8Bit().constData(), &screen);
    std::vector<int> result;
    xcb_query_keymap_reply_t* keymap =
        xcb_connection_has_error(connection) ? nullptr
                                             : xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!keymap)
        result.push_back(-1);
    else
        for (int code = 0; code < 256; ++code)
            if (keymap->keys[code / 8] & (1 << (code % 8)))
                result.push_back(code);
    std::free(keymap);
    xcb_disconnect(connection);
    return result;
}

// The kinds ("popup" or "window") of the windows in ANow that were not in
// ABefore, one word each.
std::string NewWindows(const QStringList& ABefore, const QStringList& ANow)
{
    QStringList result;
    for (const QString& window : ANow)
        if (!ABefore.contains(window))
            result << window.section(QLatin1Char(' '), 0, 0);
    return result.join(QLatin1Char(' ')).toStdString();
}

TEST(PopupAcceptance, TheRightClickBringsTheMenuAgainAfterTheRoomPickerWasClosedWithReturn)
{
    TDisplaySession session;
    ASSERT_TRUE(session.Start()) << session.Error().toStdString();
    const QString file = session.ScratchPath(QStringLiteral("Beispiel.tesmar"));
    ASSERT_TRUE(QFile::copy(QDir(ExamplesFolder()).filePath(QStringLiteral("Beispiel.tesmar")), file));
    GetPlan()->LoadFromFile(file);
    const TZETPlan* plan = GetPlan();
    const TExpectedPlan klasse = ExpectedItems(plan->Klassen()->GetItem(0), ShownWeek(plan));

    // A plan server with one user: the room change needs a connected client.
    const QString loginData = session.ScratchPath(QStringLiteral("Tesmar.cfg"));
    TChildProgram server(session, PlanServerProgram(),
                         {QStringLiteral("--plan"), file, QStringLiteral("--data"),
                          session.ScratchPath(QStringLiteral("planserver")), QStringLiteral("--users"),
                          QStringLiteral("-"), QStringLiteral("--login-data"), loginData});
    ASSERT_TRUE(server.Started());
    server.Write("anna:KENNWORT1\n\n");
    ASSERT_TRUE(server.ReadLine(StartTimeoutMs).startsWith(QStringLiteral("127.0.0.1:")));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(loginData); }, StartTimeoutMs));

    const QString data = session.ScratchPath(QStringLiteral("anna-data"));
    const QString folder = data + QStringLiteral("/Korbel Systems/Tesmar 6");
    QDir().mkpath(folder);
    QFile::copy(loginData, folder + QStringLiteral("/Tesmar.cfg"));
    TTesmarOptions* options = GetOptions();
    options->SetStartFileMode(TTesmarStartFileMode::spmServer);
    options->SaveToFile(folder + QStringLiteral("/TesmarOndo.opt"));
    TChildProgram viewer(session, ViewerProgram(),
                         {QStringLiteral("-UserName"), QStringLiteral("anna"), QStringLiteral("-Password"),
                          QStringLiteral("-")},
                         {QStringLiteral("XDG_DATA_HOME=") + data});
    viewer.Write("KENNWORT1\n");

    // The class's plan on the screen.
    TGridPicture grid;
    QStringList problems;
    WaitFor(
        [&] {
            const QImage picture = session.Screenshot();
            grid = LocateGrid(picture, HeaderColor());
            problems = CompareGrid(picture, grid, klasse);
            return problems.isEmpty();
        },
        StartTimeoutMs, 250);
    ASSERT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();

    const TExpectedItem* lesson = LessonAloneInItsCells(klasse);
    ASSERT_NE(lesson, nullptr);
    const TGridRange& column = grid.Columns[size_t(lesson->Day + 1)];
    const QPoint point(column.Centre(),
                       (grid.Rows[size_t(lesson->Row + 1)].From + grid.Rows[size_t(lesson->Row + lesson->Height)].To)
                           / 2);
    const QStringList shown = ViewableWindows(session);

    // A left click selects the lesson, a right click brings the menu: one
    // window more on the display, the menu, and nothing else.
    const auto rightClick = [&](const QString& APicture) {
        session.ClickAndType(point.x(), point.y(), {});
        session.RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(point.x()),
                                                     QString::number(point.y()), QStringLiteral("click"),
                                                     QStringLiteral("3")});
        QStringList now;
        WaitFor(
            [&] {
                now = ViewableWindows(session);
                return now.size() > shown.size();
            },
            PictureTimeoutMs, 250);
        QTest::qWait(1000);
        now = ViewableWindows(session);
        KeepPicture(session.Screenshot(), APicture);
        return now;
    };
    const QStringList first = rightClick(QStringLiteral("popup-erster"));
    ASSERT_EQ(NewWindows(shown, first), "popup") << first.join(QLatin1Char('\n')).toStdString();
    // "Raum ändern..." (the fifth item the keyboard reaches), then the
    // picker closed with Return.
    session.TypeKeys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                      QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(
        WaitFor([&] { return !session.WindowsTitled(QStringLiteral("Auswählen")).isEmpty(); }, PictureTimeoutMs, 250));
    session.RunXTool(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                      QStringLiteral("^Ausw"), QStringLiteral("windowfocus"), QStringLiteral("--sync")});
    session.TypeKeys({QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(
        WaitFor([&] { return session.WindowsTitled(QStringLiteral("Auswählen")).isEmpty(); }, PictureTimeoutMs, 250));
    ASSERT_TRUE(WaitFor([&] { return ViewableWindows(session).size() == shown.size(); }, PictureTimeoutMs, 250));
    EXPECT_EQ(KeysDown(session), std::vector<int>{}) << "a key stays down on the display after the picker closed";

    // The second right click: the menu again, not the entry's details.
    const QStringList second = rightClick(QStringLiteral("popup-zweiter"));
    EXPECT_EQ(NewWindows(shown, second), "popup") << second.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(viewer.Running());
}

} // namespace tPopupAcceptance_
