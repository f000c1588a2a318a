/*
 * Drives TMarletFileLauncher with real temporary files while FakeDesktop takes the desktop's
 * place, so documents, folders and addresses are recorded instead of opened. Files marked
 * executable do run, as small shell scripts whose effects are read back from disk. The desktop
 * replacement is process-wide: it holds from FakeDesktop's construction to its destruction, so it
 * must exist before a launch that would hand something over. Waiting goes through QTest::qWait,
 * which keeps the event loop turning while a program runs and its exit report is due.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#include "foundation/MarletFileLaunch.h"

namespace {

// Registers itself for its own lifetime. The destructor sets nullptr instead of an earlier value,
// so two of these must not overlap.
class FakeDesktop : public platform::DesktopServices
{
public:
    FakeDesktop() { platform::SetDesktopServices(this); }
    ~FakeDesktop() override { platform::SetDesktopServices(nullptr); }
    bool OpenUrl(const QUrl& Url) override
    {
        // The URL is recorded before the answer is given, so refused openings count as well.
        Opened.push_back(Url);
        return Accept;
    }
    std::vector<QUrl> Opened;
    bool Accept = true;
};

// Polls about every 10 ms. The condition is evaluated once more after the loop, so one that comes
// true during the last wait still counts as met.
template <typename Condition>
bool WaitUntil(Condition condition, int milliseconds = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < milliseconds)
        QTest::qWait(10);
    return condition();
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content,
                  bool executable = false)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closed before the path is handed out: the content must be on disk, and Linux refuses to
    // execute a file that is still open for writing.
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// A file that is not there yet reads as empty, so a poll can count its lines from the start.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(MarletFileLaunch, MissingFilesFailWithTheirCodes)
{
    FakeDesktop desktop;
    QTemporaryDir dir;
    struct Case
    {
        QString name;
        int code;
        const char* text;
    };
    // The first name lacks just the file, giving 2; the second lacks its folder too, giving 3; an
    // empty name counts as a missing file.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("fehlt.pdf")), 2, "The specified file was not found."},
        {dir.filePath(QStringLiteral("kein/ordner/x.pdf")), 3, "The specified path was not found."},
        {QString(), 2, "The specified file was not found."},
    };
    // Each name is launched twice: by default failure is a false result, and with ThrowException
    // set the same failure must arrive as an exception.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TMarletFileLauncher launcher(c.name);
        EXPECT_FALSE(launcher.Execute());
        launcher.ThrowException = true;
        try {
            launcher.Execute();
            ADD_FAILURE() << "no error";
        } catch (const EMarletFileLaunchError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
            EXPECT_EQ(e.ErrorMsg(), QString::fromLatin1(c.text));
            EXPECT_EQ(e.Message(), QStringLiteral("Systemfehler (Fehlercode: %1).\r\n%2")
                                       .arg(c.code)
                                       .arg(QString::fromLatin1(c.text)));
        }
    }
    EXPECT_TRUE(desktop.Opened.empty());
    EXPECT_EQ(EMarletFileLaunchError::ErrorText(31),
              QStringLiteral("There is no application associated with the given file name extension."));
    EXPECT_EQ(EMarletFileLaunchError::ErrorText(99), QString());
}

TEST(MarletFileLaunch, DocumentsFoldersAndAddressesGoToTheDesktop)
{
    FakeDesktop desktop;
    QTemporaryDir dir;
    // Shell characters in a name are only ever part of the URL.
    const QString document = WriteFile(dir, QStringLiteral("Plan; rm -rf $HOME & echo.pdf"), "%PDF");
    const QString address = QStringLiteral("https://example.org/hilfe?a=1&b=$(id)");

    EXPECT_TRUE(TMarletFileLauncher(document).Execute());
    EXPECT_TRUE(TMarletFileLauncher(dir.path()).Execute(QStringLiteral("explore")));
    EXPECT_TRUE(TMarletFileLauncher(address).Execute());
    EXPECT_TRUE(TMarletFileLauncher(QUrl::fromLocalFile(document).toString()).Execute());
    // An ASSERT, because the indexing below would run past the end of a shorter vector.
    ASSERT_EQ(desktop.Opened.size(), 4u);
    EXPECT_EQ(desktop.Opened[0], QUrl::fromLocalFile(document));
    EXPECT_EQ(desktop.Opened[1], QUrl::fromLocalFile(dir.path()));
    EXPECT_EQ(desktop.Opened[2], QUrl(address));
    EXPECT_EQ(desktop.Opened[3], QUrl::fromLocalFile(document));

    // An action nothing can run, or a desktop without a handler, fails with 31.
    TMarletFileLauncher printing(document);
    printing.ThrowException = true;
    try {
        printing.Execute(QStringLiteral("print"));
        ADD_FAILURE() << "no error";
    } catch (const EMarletFileLaunchError& e) {
        EXPECT_EQ(e.ErrorCode(), 31);
    }
    desktop.Accept = false;
    EXPECT_FALSE(TMarletFileLauncher(address).Execute());
    // Four openings from above plus the refused address make 5, so the "print" request never
    // reached the desktop.
    EXPECT_EQ(desktop.Opened.size(), 5u);

    // A document gives no process to wait for: opened, but nothing waits.
    desktop.Accept = true;
    TMarletFileLauncher waiting(document);
    int exits = 0;
    waiting.OnExitProcess = [&](TMarletFileLauncher*, uint32_t) { ++exits; };
    EXPECT_TRUE(waiting.ExecuteAndWait());
    EXPECT_FALSE(waiting.IsWaiting());
    QTest::qWait(50);
    EXPECT_EQ(exits, 0);
}

TEST(MarletFileLaunch, ProgramsGetAnArgumentListAndTheirFolder)
{
    FakeDesktop desktop;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    // The script writes its working folder first, then each argument in brackets on its own line,
    // which makes the splitting visible.
    const QString program = WriteFile(
        dir, QStringLiteral("echo args.sh"),
        QByteArray("#!/bin/sh\npwd > \"$OUT\"\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$OUT\"; done\n"),
        true);
    // The started program inherits this variable, so it must be set before Execute.
    qputenv("OUT", out.toLocal8Bit());
    QTemporaryDir work;
    TMarletFileLauncher launcher(program);
    launcher.StartParams = QStringLiteral("-x \"zwei Wörter\" ;rm $(id) `x` |y");
    launcher.StartDir = work.path();
    EXPECT_TRUE(launcher.Execute());
    // One folder line and six arguments make seven line ends; waiting for all of them avoids
    // comparing a half-written file.
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(out).count('\n') >= 7; }));
    EXPECT_EQ(QString::fromUtf8(ReadFile(out)),
              work.path() + QStringLiteral("\n[-x]\n[zwei Wörter]\n[;rm]\n[$(id)]\n[`x`]\n[|y]\n"));
    EXPECT_TRUE(desktop.Opened.empty());
    qunsetenv("OUT");
}

TEST(MarletFileLaunch, WaitsForAProgramAndReportsItsExitCode)
{
    QTemporaryDir dir;
    // The 0.3 s sleep keeps the program running while the checks on IsWaiting and the second call
    // are made.
    const QString program =
        WriteFile(dir, QStringLiteral("exit3.sh"), "#!/bin/sh\nsleep 0.3\nexit 3\n", true);
    TMarletFileLauncher launcher(program);
    std::vector<uint32_t> codes;
    bool onMainThread = false;
    launcher.OnExitProcess = [&](TMarletFileLauncher* sender, uint32_t code) {
        EXPECT_EQ(sender, &launcher);
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        codes.push_back(code);
    };
    ASSERT_TRUE(launcher.ExecuteAndWait());
    EXPECT_TRUE(launcher.IsWaiting());
    EXPECT_FALSE(launcher.ExecuteAndWait()) << "a second wait while the program runs";
    EXPECT_TRUE(WaitUntil([&] { return !codes.empty(); }));
    // Gives a duplicate report time to arrive before the count is checked.
    QTest::qWait(50);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0], 3u);
    EXPECT_TRUE(onMainThread);
    EXPECT_FALSE(launcher.IsWaiting());

    // A finished wait does not block the next one.
    ASSERT_TRUE(launcher.ExecuteAndWait());
    EXPECT_TRUE(WaitUntil([&] { return codes.size() == 2; }));

    // A program that cannot start gives false, whatever ThrowException says.
    const QString broken = WriteFile(dir, QStringLiteral("kaputt"), "\x7f" "ELF garbage", true);
    TMarletFileLauncher failing(broken);
    failing.ThrowException = true;
    EXPECT_FALSE(failing.ExecuteAndWait());
    EXPECT_FALSE(failing.IsWaiting());
}

TEST(MarletFileLaunch, FreeingTheLauncherLeavesTheProgramRunning)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("fertig"));
    const QString program = WriteFile(
        dir, QStringLiteral("late.sh"),
        QStringLiteral("#!/bin/sh\nsleep 0.5\ntouch '%1'\n").arg(marker).toUtf8(), true);
    // Declared outside the block, so the callback's reference would stay valid even if a report
    // came after the launcher's end.
    int exits = 0;
    {
        TMarletFileLauncher launcher(program);
        launcher.OnExitProcess = [&](TMarletFileLauncher*, uint32_t) { ++exits; };
        ASSERT_TRUE(launcher.ExecuteAndWait());
    }
    // The marker appears about half a second after the start, long after the launcher was
    // destroyed, which proves the program went on.
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(marker); }));
    QTest::qWait(50);
    EXPECT_EQ(exits, 0) << "no report for a launcher that is gone";
}
