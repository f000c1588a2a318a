/*
 * Checks which values a server configuration starts with, which of them a saved file leaves out
 * and what a load makes of a complete, sparse, damaged or missing file. Objects made here are set
 * up and saved to a temporary folder, then LoadServerConfiguration reads the file into the
 * configuration that ServerConfiguration() hands out. That configuration and the default style
 * sheet are shared by the whole process, so a test that changes one of them puts it back at its
 * end.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include "tests/remote/RemoteTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include "foundation/MarletFileSystem.h"
#include "foundation/TesmarPaths.h"
#include "remote/uServerConfiguration.h"

namespace tuServerConfiguration_ {

TEST(uServerConfiguration, ANewConfigurationHasTheDefaultsAtCreation)
{
    TMarletDataPtr<TZETServerConfiguration> configuration(NewDataObject<TZETServerConfiguration>());
    // Folders are compared with the path functions, not with fixed text, because they depend on
    // where the program is installed.
    EXPECT_EQ(configuration->DataFolder(), WorkspaceFolder());
    EXPECT_EQ(configuration->HTMLFormatsFile(), HTMLFormatFile());
    EXPECT_EQ(configuration->HTMLFolder(), CommonHTMLFolder());
    EXPECT_EQ(configuration->LocalHost(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(configuration->LocalPort(), 8100);
    // The built-in style sheet names no real host; the installation's
    // setting replaces it for configurations made afterwards.
    const QUrl sheet(configuration->MessageCSSFile());
    EXPECT_EQ(sheet.scheme(), QStringLiteral("https"));
    EXPECT_TRUE(sheet.host().endsWith(QStringLiteral(".invalid")));
    // The default belongs to the class, not to one object: it is changed, picked up by an object
    // made afterwards and then set back, or later tests would start with this address.
    TZETServerConfiguration::SetDefaultMessageCSSFile(QStringLiteral("https://styles.example.invalid/m.css"));
    TMarletDataPtr<TZETServerConfiguration> later(NewDataObject<TZETServerConfiguration>());
    EXPECT_EQ(later->MessageCSSFile(), QStringLiteral("https://styles.example.invalid/m.css"));
    TZETServerConfiguration::SetDefaultMessageCSSFile(TZETServerConfiguration::BuiltInMessageCSSFile());
    EXPECT_EQ(configuration->RemoveBackupAfter(), 30);
    EXPECT_TRUE(configuration->SaveBackup());
    EXPECT_FALSE(configuration->SendHTML());
    EXPECT_EQ(configuration->UsersFile(), TMarletFilePath::Combine(WorkspaceFolder(), QStringLiteral("Tesmar.users")));
    EXPECT_EQ(configuration->GetDefaultFileName(), ServerConfigurationFile());
}

TEST(uServerConfiguration, DefaultsAreLeftOutAndEverythingElseRoundTrips)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("TesmarServer.cfg"));
    TMarletDataPtr<TZETServerConfiguration> configuration(NewDataObject<TZETServerConfiguration>());
    // A new object starts with the workspace folder. It is emptied here because the missing
    // element checked below stands for an empty folder.
    configuration->SetDataFolder(QString());
    configuration->SaveToFile(fileName);
    const QByteArray defaults = remotetest::FileBytes(fileName);
    // The names are searched without a closing bracket, so an element with attributes or without
    // content would be found too.
    for (const char* absent : {"<LocalPort", "<LocalHost", "<DataFolder", "<RemoveBackupAfter", "<CreateBackup",
                               "<SendHTML", "<SendTime"})
        EXPECT_FALSE(defaults.contains(absent)) << absent;
    EXPECT_TRUE(defaults.contains("<MessageCSSFile")) << "written whenever it is set";
    EXPECT_TRUE(defaults.contains("<HTMLFolder"));

    // Values with a known default are set to something else (port 8200 against 8100, 7 against 30,
    // backup off, HTML on), so one lost on the way shows up as its default.
    configuration->SetDataFolder(QStringLiteral("/srv/tesmar"));
    configuration->SetLocalHost(QStringLiteral("127.0.0.1"));
    configuration->SetLocalPort(8200);
    configuration->SetRemoveBackupAfter(7);
    configuration->SetSaveBackup(false);
    configuration->SetSendHTML(true);
    configuration->SetSendReminder(true);
    configuration->SetSendReminderAtStartOfDay(true);
    configuration->SetSendTime(0.75);
    configuration->SetSensitiveForFileChanges(true);
    configuration->SaveToFile(fileName);

    LoadServerConfiguration(fileName);
    TZETServerConfiguration* loaded = ServerConfiguration();
    EXPECT_EQ(loaded->DataFolder(), QStringLiteral("/srv/tesmar"));
    // The users file is not set in this test: its path has to follow the loaded data folder.
    EXPECT_EQ(loaded->UsersFile(), TMarletFilePath::Combine(QStringLiteral("/srv/tesmar"), QStringLiteral("Tesmar.users")));
    EXPECT_EQ(loaded->LocalHost(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(loaded->LocalPort(), 8200);
    EXPECT_EQ(loaded->RemoveBackupAfter(), 7);
    EXPECT_FALSE(loaded->SaveBackup());
    EXPECT_TRUE(loaded->SendHTML());
    EXPECT_TRUE(loaded->SendReminder());
    EXPECT_TRUE(loaded->SendReminderAtStartOfDay());
    EXPECT_DOUBLE_EQ(loaded->SendTime(), 0.75);
    EXPECT_TRUE(loaded->SensitiveForFileChanges());
    EXPECT_EQ(loaded->HTMLFolder(), CommonHTMLFolder());
    // Leaves the shared configuration without the values of the temporary file.
    LoadServerConfiguration();
}

TEST(uServerConfiguration, AMissingFolderElementLoadsEmptyAndADamagedFileGivesTheDefaults)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("TesmarServer.cfg"));
    {
        TMarletDataPtr<TZETServerConfiguration> configuration(NewDataObject<TZETServerConfiguration>());
        configuration->SetDataFolder(QString());
        configuration->SetHTMLFolder(QString());
        configuration->SetLocalPort(9000);
        configuration->SaveToFile(fileName);
    }
    // Port 9000 proves that the file was read, so the empty folders come from it and not from a
    // load that fell back to the defaults.
    LoadServerConfiguration(fileName);
    EXPECT_TRUE(ServerConfiguration()->DataFolder().isEmpty());
    EXPECT_TRUE(ServerConfiguration()->HTMLFolder().isEmpty());
    EXPECT_EQ(ServerConfiguration()->LocalPort(), 9000);

    // The element is never closed, so the XML cannot be parsed. Without the ASSERT a failed write
    // would leave the valid file with port 9000 in place.
    ASSERT_TRUE(remotetest::WriteFileBytes(fileName, "<?xml version=\"1.0\"?><kaputt"));
    LoadServerConfiguration(fileName);
    // 8100 instead of 9000 shows that a failed load does not keep the values of the load before.
    EXPECT_EQ(ServerConfiguration()->LocalPort(), 8100);
    EXPECT_EQ(ServerConfiguration()->DataFolder(), WorkspaceFolder());

    // A missing file must raise nothing, as an exception would fail the test, and must give the
    // defaults as well.
    LoadServerConfiguration(dir.filePath(QStringLiteral("fehlt.cfg")));
    EXPECT_EQ(ServerConfiguration()->LocalPort(), 8100);
    LoadServerConfiguration();
}

} // namespace tuServerConfiguration_
