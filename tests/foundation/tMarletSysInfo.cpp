/*
 * Checks the shared object that SystemInfo() hands out: its single-instance rule, program path,
 * user, host, folders, clock values, screen figures, volumes and addresses. Where a second source
 * exists, such as getpwuid, gethostname or QFileInfo, the answer is compared with it; the screen
 * sizes just have to be positive. The folder and time tests first replace environment variables or
 * the program clock through scoped objects and then ask the same instance, so its answers have to
 * follow the change even if the instance already exists.
 */
#include <gtest/gtest.h>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletSysInfo.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

// Points an XDG variable at another folder for one test.
class ScopedEnv
{
public:
    // The initialisers save the old state before the body overwrites the variable. Both qgetenv
    // and the is-set test are needed, because qgetenv gives an empty array for an unset variable
    // as well as for one set to an empty text.
    ScopedEnv(const char* name, const QByteArray& value) : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name))
    {
        qputenv(FName, value);
    }
    // Restores the exact former state: a variable that did not exist is removed again, not left
    // behind as an empty one.
    ~ScopedEnv()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    // Just the pointer is kept and the destructor uses it again, so the name must outlive the
    // object; the tests pass string literals.
    const char* FName;
    QByteArray FOld;
    bool FHad;
};

} // namespace

TEST(MarletSysInfo, OneInstance)
{
    TMarletSystemInfo* info = SystemInfo();
    EXPECT_EQ(SystemInfo(), info);
    // The constructor itself has to throw. If it returns, FAIL records the error and leaves the
    // test.
    try {
        TMarletSystemInfo second;
        FAIL() << "a second instance was created";
    } catch (const EMarletSingletonError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Eine zweite Instanz der Klasse \"TMarletSystemInfo\" ist nicht erlaubt."));
    }
    // The rejected second construction must not replace or clear the registered instance.
    EXPECT_EQ(SystemInfo(), info);
}

TEST(MarletSysInfo, ProgramUserAndComputer)
{
    TMarletSystemInfo* info = SystemInfo();
    const QString path = info->GetMyPath();
    EXPECT_TRUE(QFileInfo(path).isExecutable());
    // The slash is added here, so GetMyFolder must return its path without one at the end.
    EXPECT_EQ(info->GetMyFolder() + QLatin1Char('/') + info->GetMyFileName(), path);
    EXPECT_EQ(info->GetMyParentFolder(), QFileInfo(info->GetMyFolder()).absolutePath());

    const passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(info->GetLocalUserName(), QString::fromLocal8Bit(pw->pw_name));
    // The array is zero-filled and one byte longer than the length passed on, so the name stays
    // terminated even if gethostname cuts it off.
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, HOST_NAME_MAX);
    EXPECT_EQ(info->GetLocalComputerName(), QString::fromLocal8Bit(host));

    EXPECT_GE(info->NumberOfProcessors(), 1u);
    EXPECT_GT(info->AllocationGranularity(), 0u);
    EXPECT_EQ(info->BootMode(), TBootMode::bmNormal);
    // The pointer size of the test program itself decides whether the 64-bit answers are expected.
    if (sizeof(void*) == 8) {
        EXPECT_EQ(info->ProcessorArchitectureAsString(), QStringLiteral("64-Bit"));
        EXPECT_FALSE(info->IsWow64());
    }
}

TEST(MarletSysInfo, SpecialFoldersFollowXdg)
{
    // Declared before the ScopedEnv objects and so destroyed after them: the variables are
    // restored before the folder they point to is deleted.
    QTemporaryDir home;
    ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    ScopedEnv cache("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/cache")));
    TMarletSystemInfo* info = SystemInfo();
    EXPECT_EQ(info->GetAppDataFolder(), home.path() + QStringLiteral("/data"));
    EXPECT_EQ(info->GetProgramsFolder(), home.path() + QStringLiteral("/data/applications"));
    EXPECT_EQ(info->GetFontsFolder(), home.path() + QStringLiteral("/data/fonts"));
    EXPECT_EQ(info->GetStartupFolder(), home.path() + QStringLiteral("/config/autostart"));
    EXPECT_EQ(info->GetInternetCacheFolder(), home.path() + QStringLiteral("/cache"));
    EXPECT_FALSE(info->GetPersonalFolder().isEmpty());
    EXPECT_FALSE(info->GetDesktopFolder().isEmpty());
    // Folders that exist only on Windows are empty texts.
    for (const QString& none : {info->GetCookiesFolder(), info->GetSendToFolder(), info->GetWindowsFolder(),
                                info->GetWindowsSystemFolder(), info->GetWindowsExplorerPath()})
        EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(info->GetSystemDriveLetter(), QChar(0));
    EXPECT_TRUE(info->GetWindowsTempFolder().endsWith(QLatin1Char('/')));
}

TEST(MarletSysInfo, TimesComeFromTheProgramClock)
{
    // 2024-03-15 14:30 in Berlin is 13:30 UTC.
    platform::ScopedClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 30)));
    TMarletSystemInfo* info = SystemInfo();
    // Dates count days from 30 December 1899: 1 January 2024 is 45292, and 15 March is 74 days
    // later, which gives 45366.
    EXPECT_DOUBLE_EQ(info->GetLocalDate(), 45366.0);
    EXPECT_NEAR(info->GetLocalTime(), 14.5 / 24.0, 1e-9);
    EXPECT_NEAR(info->GetLocalTimeStamp(), 45366.0 + 14.5 / 24.0, 1e-9);
    EXPECT_DOUBLE_EQ(info->GetSystemDate(), 45366.0);
    // The time is a fraction of a day: 13:30 is 13.5 / 24 = 0.5625, against about 0.6042 for the
    // local 14:30. This needs a local time zone one hour ahead of UTC on that date.
    EXPECT_NEAR(info->GetSystemTime(), 13.5 / 24.0, 1e-9);
}

TEST(MarletSysInfo, ScreenAndWindowsQuestions)
{
    TMarletSystemInfo* info = SystemInfo();
    EXPECT_GT(info->GetScreenWidth(), 0);
    EXPECT_GT(info->GetScreenHeight(), 0);
    EXPECT_GT(info->GetBitsPerPixel(), 0);
    EXPECT_GT(info->GetDPIRatio(), 0.0f);
    EXPECT_GT(info->GetVerticalScrollbarWidth(), 0);
    EXPECT_EQ(info->GetCursorWidth(), 32);

    // This system is no Windows: every version test answers false.
    EXPECT_FALSE(info->IsWindowsXPOrGreater());
    EXPECT_FALSE(info->IsWindows7SP1OrGreater());
    EXPECT_FALSE(info->IsWindows10OrGreater());
    // Version 0.0.0 is the lowest that can be asked for, so a plain comparison of version numbers
    // would answer true here.
    EXPECT_FALSE(info->IsWindowsVersionOrGreater(0, 0, 0));
    EXPECT_FALSE(info->IsWindowsServer());
    EXPECT_TRUE(info->IsWindowsDesktop());
    EXPECT_FALSE(info->DisableWow64FsRedirection());
    // Filled beforehand so that the last check proves the failing call empties the text and does
    // not merely leave it alone.
    QString version = QStringLiteral("x");
    EXPECT_FALSE(info->GetDirectXVersion(version));
    EXPECT_TRUE(version.isEmpty());
}

TEST(MarletSysInfo, VolumesAndAddresses)
{
    TMarletSystemInfo* info = SystemInfo();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{4}-[0-9A-F]{4}$")).match(info->GetVolumeSerialNumber(QStringLiteral("/"))).hasMatch());
    EXPECT_TRUE(info->GetVolumeSerialNumber(QStringLiteral("/no/such/volume")).isEmpty());
    EXPECT_TRUE(info->GetVolumeName(QStringLiteral("/no/such/volume")).isEmpty());
    EXPECT_EQ(info->GetIPAddress(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
}
