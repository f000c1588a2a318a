/*
 * Tests the login settings and the server list as files that survive a round trip and damage. Both
 * kinds of object have two sets of defaults: the values of a new object, and the values a load
 * assumes for keys left out of the file. LoadSettingsStorage returns true for a readable or
 * missing file; for an unreadable one it returns false, moves the file to a name ending in .bak
 * and leaves the object usable. A temporary directory keeps the settings files of the tests apart
 * from real ones.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/MarletGuid.h"
#include "remote/uLoginData.h"
#include "remote/uNetwork.h"
#include "tests/remote/RemoteTestSupport.h"

TEST(uLoginData, NewValuesFileDefaultsAndARoundTripWithoutPasswords)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Tesmar.cfg"));
    TMarletDataPtr<TZETLoginData> data(NewDataObject<TZETLoginData>());
    EXPECT_EQ(data->ServerName(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(data->ServerPort(), 8100);
    EXPECT_EQ(data->AutoSicherungIntervall(), 10);
    EXPECT_TRUE(data->PlanFileID().IsEmpty());
    // An empty default name is accepted too; otherwise the path has to end in the settings file
    // name.
    EXPECT_TRUE(data->GetDefaultFileName().isEmpty() || data->GetDefaultFileName().endsWith(QStringLiteral("Tesmar.cfg")));

    // A file without the key "ServerName" gives 0.0.0.0.
    data->SetServerName(QStringLiteral("0.0.0.0"));
    data->SaveToFile(fileName);
    EXPECT_FALSE(remotetest::FileBytes(fileName).contains("ServerName"));
    TMarletDataPtr<TZETLoginData> back(NewDataObject<TZETLoginData>());
    ASSERT_TRUE(LoadSettingsStorage(back.get(), fileName));
    EXPECT_EQ(back->ServerName(), QStringLiteral("0.0.0.0"));

    const TMarletGuid plan = TMarletGuid::NewGuid();
    data->SetServerName(QStringLiteral("Schulserver"));
    data->SetServerPort(8200);
    data->SetUserName(QStringLiteral("anna"));
    data->SetSaveUserName(true);
    data->SetPlanFileID(plan);
    data->SetPlanFileName(QStringLiteral("Plan 2026"));
    data->SetAutoSicherung(true);
    data->SaveToFile(fileName);
    const QByteArray bytes = remotetest::FileBytes(fileName);
    EXPECT_TRUE(bytes.contains("AutoSync"));
    // Leaves off the first letter so that Password and password both match.
    EXPECT_FALSE(bytes.contains("assword"));
    ASSERT_TRUE(LoadSettingsStorage(back.get(), fileName));
    EXPECT_EQ(back->ServerName(), QStringLiteral("Schulserver"));
    EXPECT_EQ(back->ServerPort(), 8200);
    EXPECT_EQ(back->UserName(), QStringLiteral("anna"));
    EXPECT_TRUE(back->SaveUserName());
    EXPECT_EQ(back->PlanFileID(), plan);
    EXPECT_EQ(back->PlanFileName(), QStringLiteral("Plan 2026"));
    EXPECT_TRUE(back->AutoSicherung());
}

TEST(uLoginData, AnUnreadableFileIsKeptAsBakAndTheValuesStay)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Tesmar.cfg"));
    ASSERT_TRUE(remotetest::WriteFileBytes(fileName, "<Storage><kaputt"));
    TMarletDataPtr<TZETLoginData> data(NewDataObject<TZETLoginData>());
    EXPECT_FALSE(LoadSettingsStorage(data.get(), fileName));
    EXPECT_EQ(data->ServerName(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(remotetest::FileBytes(fileName + QStringLiteral(".bak")), QByteArray("<Storage><kaputt"));
    // The file is moved and not copied, so a second load would find it missing, which counts as no
    // error.
    EXPECT_FALSE(QFile::exists(fileName));
    // A missing file is no error.
    EXPECT_TRUE(LoadSettingsStorage(data.get(), dir.filePath(QStringLiteral("fehlt.cfg"))));
}

TEST(uNetwork, ServerEntriesKeepTheirDefaultsOutOfTheFileAndAreFoundByExactName)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Tesmar.servers"));
    TMarletDataPtr<TZETNetwork> network(NewDataObject<TZETNetwork>());
    auto* server = NewDataObject<TZETServer>(network->Servers());
    network->Servers()->Add(server);
    EXPECT_EQ(server->Address(), QStringLiteral("localhost"));
    EXPECT_EQ(server->Port(), 8100);
    EXPECT_EQ(server->StartDocumentStrategy(), TZETServerStartDocumentStrategy::sdsNoDocument);
    server->SetName(QStringLiteral("Schule"));
    server->SetAddress(QStringLiteral("plan.example.invalid"));
    // 0 differs from the 8100 of a new entry, so reading 0 back shows that the load resets a port
    // that the file leaves out.
    server->SetPort(0);
    server->SetStartDocumentStrategy(TZETServerStartDocumentStrategy::sdsLastDocument);
    auto* other = NewDataObject<TZETServer>(network->Servers());
    network->Servers()->Add(other);
    other->SetName(QStringLiteral("Zweit"));
    other->SetPort(8300);
    other->SetStartDocumentStrategy(TZETServerStartDocumentStrategy::sdsSpecificDocument);
    network->SaveToFile(fileName);
    const QByteArray bytes = remotetest::FileBytes(fileName);
    // Port 0 and the last-document strategy are the file's defaults.
    EXPECT_EQ(bytes.count("<Port>"), 1);
    // The last-document entry writes nothing, so the one hit belongs to Zweit.
    EXPECT_EQ(bytes.count("<StartDocumentStrategy>"), 1);

    TMarletDataPtr<TZETNetwork> back(NewDataObject<TZETNetwork>());
    ASSERT_TRUE(LoadSettingsStorage(back.get(), fileName));
    ASSERT_EQ(back->Servers()->Count(), 2);
    const TZETServer* first = back->Servers()->Find(QStringLiteral("Schule"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->StartDocumentStrategy(), TZETServerStartDocumentStrategy::sdsLastDocument);
    EXPECT_EQ(first->Port(), 0);
    EXPECT_EQ(back->GetServerAddress(QStringLiteral("Schule")), QStringLiteral("plan.example.invalid"));
    EXPECT_EQ(back->GetServerPort(QStringLiteral("Zweit")), 8300);
    EXPECT_EQ(back->Servers()->Find(QStringLiteral("Zweit"))->StartDocumentStrategy(),
              TZETServerStartDocumentStrategy::sdsSpecificDocument);
    // Names compare exactly.
    EXPECT_EQ(back->Servers()->Find(QStringLiteral("schule")), nullptr);
    EXPECT_EQ(back->GetServerAddress(QStringLiteral("schule")), QString());
    // An unknown name gives an empty address and port 0 without an exception. Schule holds port 0
    // itself, so the port alone does not tell an unknown server from a known one.
    EXPECT_EQ(back->GetServerPort(QStringLiteral("schule")), 0);
    // Setting a name to its value leaves the list unmodified.
    back->SetModified(false);
    back->Servers()->Find(QStringLiteral("Schule"))->SetName(QStringLiteral("Schule"));
    EXPECT_FALSE(back->Modified());
    // A change inside an entry reaches the flag of the whole network object.
    back->Servers()->Find(QStringLiteral("Schule"))->SetName(QStringLiteral("Schule Nord"));
    EXPECT_TRUE(back->Modified());

    // A corrupt list is kept as .bak and gives an empty one.
    ASSERT_TRUE(remotetest::WriteFileBytes(fileName, "\x01\x02 kein XML"));
    TMarletDataPtr<TZETNetwork> broken(NewDataObject<TZETNetwork>());
    EXPECT_FALSE(LoadSettingsStorage(broken.get(), fileName));
    EXPECT_EQ(broken->Servers()->Count(), 0);
    EXPECT_TRUE(QFile::exists(fileName + QStringLiteral(".bak")));
}
