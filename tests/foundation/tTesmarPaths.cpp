/*
 * Checks how the global path accessors resolve folders and files from three kinds of input: the
 * base folders in FSources, registry values, and .paths files. Each test first prepares its input
 * inside a temporary directory, then calls Reload, and only then compares the accessors. The path
 * state and the registry redirection are shared by the whole process, so the fixture sets both up
 * before a test and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/MarletPreferences.h"
#include "foundation/TesmarPaths.h"

namespace {

// The slash makes this two nested folder levels below user and common. The registry keys in the
// tests spell the same two levels with backslashes.
const QString kProduct = QStringLiteral("Korbel Systems/Tesmar 6");

class TesmarPaths : public ::testing::Test
{
protected:
    // Both registry scopes are pointed at folders in the temporary directory, so the tests don't
    // touch the real registry. A failed assertion here is fatal, and Google Test then skips the
    // test body.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Path("reg-user"));
        platform::SetRegistryFolder(platform::RegistryScope::LocalMachine, Path("reg-machine"));
        FSources.ProgramFolder = Path("bin");
        FSources.CommonAppData = Path("common");
        FSources.UserAppData = Path("user");
        FSources.CommonDocuments = Path("docs");
        for (const char* folder : {"bin", "common", "user", "docs"})
            QDir().mkpath(Path(folder));
        // The product folders have to exist beforehand because a test opens a file in them with
        // QFile, which does not create missing directories.
        QDir().mkpath(Path("user/") + kProduct);
        QDir().mkpath(Path("common/") + kProduct);
    }
    void TearDown() override
    {
        // The redirection is lifted before the paths are initialized again; otherwise the new
        // state would still be read from this test's registry folders, which vanish together with
        // FDir.
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
        platform::SetRegistryFolder(platform::RegistryScope::LocalMachine, QString());
        FinalizeTesmarPaths();
        InitializeTesmarPaths();
    }
    // Must run after a test has written its registry values and files, as they are picked up
    // during initialization. The old state is finalized first because a second TTesmarPaths beside
    // a live one throws, as the last test checks.
    void Reload()
    {
        FinalizeTesmarPaths();
        InitializeTesmarPaths(FSources);
    }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    // A failed assertion leaves only this helper. The calling test runs on, but is already marked
    // as failed.
    void WriteRegistry(platform::RegistryScope scope, const QString& key, const QString& name, const QString& value)
    {
        platform::Registry reg(scope);
        ASSERT_TRUE(reg.OpenKey(key, true));
        ASSERT_TRUE(reg.WriteString(name, value));
    }
    // There is no explicit save: prefs is destroyed on return, so it is gone before the caller's
    // Reload reads the file.
    void WritePaths(const QString& file, std::initializer_list<std::pair<const char*, QString>> values)
    {
        TMarletXMLPreferences prefs(file);
        ASSERT_TRUE(prefs.OpenKey("\\Paths", true));
        for (const auto& [name, value] : values)
            prefs.WriteString(name, value);
    }
    // Google Test builds a new fixture object for each test, so each one starts with an empty
    // directory that is removed along with the object.
    QTemporaryDir FDir;
    platform::TTesmarPathsSources FSources;
};

} // namespace

TEST_F(TesmarPaths, WithoutRegistryEverythingLiesInTheDataFolders)
{
    Reload();
    const QString user = Path("user/") + kProduct;
    const QString common = Path("common/") + kProduct;
    const struct
    {
        const char* Name;
        // A reference works for accessors returning a reference as well as a value: a temporary
        // bound in this brace initialization lives as long as the array.
        const QString& Value;
        QString Expected;
    } cases[] = {
        {"BinFolder", BinFolder(), Path("bin")},
        {"OndoBinFolder", OndoBinFolder(), Path("bin")},
        {"ServerBinFolder", ServerBinFolder(), Path("bin")},
        {"UserDataFolder", UserDataFolder(), user},
        {"CommonDataFolder", CommonDataFolder(), common},
        {"ConfigurationFile", ConfigurationFile(), user + "/Tesmar.cfg"},
        {"OptionFile", OptionFile(), user + "/Tesmar.opt"},
        {"PrintFormatFile", PrintFormatFile(), user + "/Tesmar.pfm"},
        {"ColorsFile", ColorsFile(), common + "/Tesmar.colors"},
        {"HTMLFormatFile", HTMLFormatFile(), common + "/Tesmar.hfm"},
        {"UserHTMLFolder", UserHTMLFolder(), user + "/HTML"},
        {"CommonHTMLFolder", CommonHTMLFolder(), common + "/HTML"},
        {"SiteFile", SiteFile(), common + "/Tesmar.site"},
        {"ServerListFile", ServerListFile(), user + "/Tesmar.servers"},
        {"SMSFile", SMSFile(), user + "/Tesmar.sms"},
        {"OndoOptionFile", OndoOptionFile(), user + "/TesmarOndo.opt"},
        {"OndoPrintFormatFile", OndoPrintFormatFile(), user + "/Tesmar.pfm"},
        {"OndoPrintFormatTemplate", OndoPrintFormatTemplate(), Path("bin/Templates/Tesmar.pfm")},
        {"OndoTemplatesFolder", OndoTemplatesFolder(), Path("docs/Templates")},
        {"OndoProgramFile", OndoProgramFile(), Path("bin/ondo")},
        {"ScriptFolder", ScriptFolder(), Path("docs")},
        {"ServerConfigurationFile", ServerConfigurationFile(), common + "/TesmarServer.cfg"},
        {"ServerOptionFile", ServerOptionFile(), user + "/TesmarServer.opt"},
        {"ServerProgramFile", ServerProgramFile(), Path("bin/TesmarServer.exe")},
        {"SampleFolder", SampleFolder(), ""},
        {"ProductVersion", ProductVersion(), ""},
        {"PathsFile", PathsFile(), ""},
        {"OndoPathsFile", OndoPathsFile(), ""},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ does not stop the loop, so the trace is what tells which row failed.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Value, c.Expected);
    }
}

TEST_F(TesmarPaths, RegistryValuesOfTheThreeEditions)
{
    using platform::RegistryScope;
    const QString main = "Software\\Korbel Systems\\Tesmar 6\\Main";
    const QString ondo = "Software\\Korbel Systems\\Tesmar 6\\Ondo";
    const QString server = "Software\\Korbel Systems\\Tesmar 6\\Server";
    WriteRegistry(RegistryScope::LocalMachine, main, "BinFolder", "/opt/tesmar");
    WriteRegistry(RegistryScope::LocalMachine, main, "SampleFolder", "/opt/tesmar/Beispiele");
    // A relative value is resolved against the documents folder, giving docs/Skripte, while the
    // absolute SampleFolder above is taken as it stands.
    WriteRegistry(RegistryScope::LocalMachine, main, "ScriptFolder", "Skripte");
    WriteRegistry(RegistryScope::LocalMachine, main, "ProductLanguage", "en");
    WriteRegistry(RegistryScope::LocalMachine, main, "ProductVersion", "6.0.170");
    WriteRegistry(RegistryScope::CurrentUser, main, "ProductVersion", ""); // empty: the machine's counts
    WriteRegistry(RegistryScope::LocalMachine, ondo, "BinFolder", "");     // empty: the program's folder
    WriteRegistry(RegistryScope::LocalMachine, ondo, "ProductVersion", "6.0.1");
    // Both scopes hold a version here and the user's one wins: 6.0.2 over 6.0.1.
    WriteRegistry(RegistryScope::CurrentUser, ondo, "ProductVersion", "6.0.2");
    WriteRegistry(RegistryScope::LocalMachine, server, "ProductVersion", "6.1");
    WriteRegistry(RegistryScope::CurrentUser, server, "ProductVersion", "9.9"); // machine only
    WriteRegistry(RegistryScope::LocalMachine, server, "WorkspaceFolder", "/srv/tesmar");
    {
        // WriteRegistry handles strings only, so the integer needs its own Registry object. The
        // value 1 moves Tesmar.site from the common product folder to the user's.
        platform::Registry reg(RegistryScope::LocalMachine);
        ASSERT_TRUE(reg.OpenKey(main, false));
        ASSERT_TRUE(reg.WriteInteger("SiteFileLocal", 1));
    }
    Reload();
    EXPECT_EQ(BinFolder(), "/opt/tesmar");
    EXPECT_EQ(SampleFolder(), "/opt/tesmar/Beispiele");
    EXPECT_EQ(ScriptFolder(), Path("docs/Skripte"));
    EXPECT_EQ(ProductLanguage(), "en");
    EXPECT_EQ(ProductVersion(), "6.0.170");
    EXPECT_EQ(SiteFile(), Path("user/") + kProduct + "/Tesmar.site");
    EXPECT_EQ(OndoBinFolder(), Path("bin"));
    EXPECT_EQ(OndoProductVersion(), "6.0.2");
    EXPECT_EQ(ServerProductVersion(), "6.1");
    EXPECT_EQ(WorkspaceFolder(), "/srv/tesmar");
    // The value exists but holds the text "en", so the integer read falls back to the default 7.
    // The next line does the same for a key that does not exist.
    EXPECT_EQ(platform::ReadRegistryInteger(RegistryScope::LocalMachine, main, "ProductLanguage", 7), 7);
    EXPECT_EQ(platform::ReadRegistryString(RegistryScope::LocalMachine, "Software\\None", "X", "d"), "d");
}

TEST_F(TesmarPaths, PathsFilesMoveSingleFiles)
{
    const QString user = Path("user/") + kProduct;
    WritePaths(Path("bin/Tesmar.paths"), {{"TesmarOptionFile", "/data/Tesmar.opt"},
                                          {"TesmarServerListFile", "/data/main.servers"},
                                          {"TesmarSiteFile", "/data/Tesmar.site"},
                                          {"TesmarColorsFile", ""}});
    // The user's viewer file wins over the one in the program folder.
    WritePaths(Path("bin/TesmarOndo.paths"), {{"TesmarServerListFile", "/data/bin.servers"}});
    // Three files now name a server list, and this one decides: /data/ondo.servers. Its option
    // file entry moves OndoOptionFile but not OptionFile, and its site file entry has no effect.
    WritePaths(user + "/TesmarOndo.paths", {{"TesmarServerListFile", "/data/ondo.servers"},
                                            {"TesmarOptionFile", "/data/TesmarOndo.opt"},
                                            {"TesmarSiteFile", "/ignored/Tesmar.site"}});
    Reload();
    // The user folder has no Tesmar.paths in this test, so the one beside the program is found.
    EXPECT_EQ(PathsFile(), Path("bin/Tesmar.paths"));
    EXPECT_EQ(OndoPathsFile(), user + "/TesmarOndo.paths");
    EXPECT_EQ(OptionFile(), "/data/Tesmar.opt");
    EXPECT_EQ(SiteFile(), "/data/Tesmar.site");
    EXPECT_EQ(ServerListFile(), "/data/ondo.servers");
    EXPECT_EQ(OndoOptionFile(), "/data/TesmarOndo.opt");
    EXPECT_EQ(ColorsFile(), Path("common/") + kProduct + "/Tesmar.colors");
    EXPECT_EQ(PrintFormatFile(), user + "/Tesmar.pfm");
}

TEST_F(TesmarPaths, BadPathsFilesKeepTheDefaults)
{
    const QString user = Path("user/") + kProduct;
    {
        // Written as plain bytes because the preferences class is not the means to produce broken
        // XML. The block closes the file before Reload reads it.
        QFile damaged(user + "/Tesmar.paths");
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("<Preferences><Paths><Entry Name=\"TesmarOptionFile\" Value=\"/x");
    }
    {
        TMarletXMLPreferences prefs(user + "/TesmarOndo.paths");
        // This file is well formed, but its entry lies under Other instead of Paths and must
        // therefore be ignored.
        ASSERT_TRUE(prefs.OpenKey("\\Other", true));
        prefs.WriteString("TesmarOptionFile", "/x/TesmarOndo.opt");
    }
    Reload();
    // The damaged file is still reported as the paths file in use, although its entry is not
    // applied.
    EXPECT_EQ(PathsFile(), user + "/Tesmar.paths");
    EXPECT_EQ(OptionFile(), user + "/Tesmar.opt");
    EXPECT_EQ(OndoOptionFile(), user + "/TesmarOndo.opt");
    // Reload has left an instance alive, so constructing another one has to fail.
    EXPECT_THROW(TTesmarPaths{FSources}, EMarletSingletonError);
}
