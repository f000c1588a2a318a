// Writes the seed inputs of the plan fuzz targets that no file below
// tests/data gives: the data-object test storage zipped, the test plans as
// binary images, the small plan zipped,
// memory snapshots with a change log, and change logs that play back onto
// the small plan; the settings files, the options, the server's workspace
// and information as the program writes them. Run it with the corpus
// folder (fuzz/corpus)
// after a change of the file formats and commit what it wrote.
#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include "controls/ControlsInit.h"
#include "controls/uColors.h"
#include "foundation/FoundationInit.h"
#include "foundation/MarletStorage.h"
#include "fuzz/FuzzPlans.h"
#include "fuzz/FuzzStorages.h"
#include "plan/PlanInit.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteServerInfo.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/MarletRemoteWorkspace.h"
#include "remote/RemoteInit.h"
#include "remote/uLoginData.h"
#include "remote/uServerConfiguration.h"
#include "tests/foundation/ToyDataClasses.h"
#include "tests/remote/RemotePlanSupport.h"
#include "tools/TestPlanServer.h"
#include "tools/TestPlanStorage.h"
#include "views/ViewsInit.h"
#include "views/uOptions.h"

namespace ondofuzzseeds {

bool WriteSeed(const QString& AFolder, const QString& ATarget, const QString& AName, const QByteArray& ABytes)
{
    QDir().mkpath(AFolder + u'/' + ATarget);
    QFile file(AFolder + u'/' + ATarget + u'/' + AName);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

QByteArray ReadAll(const QString& AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <class T>
T* AddSeedItem(TMarletDataList* AList)
{
    T* item = NewDataObject<T>(AList);
    AList->Add(item);
    return item;
}

// A workspace of one tenant, two users, a group, a folder with a document
// and rights on both.
QByteArray WorkspaceImage()
{
    TMarletDataPtr<TMarletRemoteWorkspace> w(NewDataObject<TMarletRemoteWorkspace>());
    auto* tenant = AddSeedItem<TMarletRemoteWorkspaceTenant>(w->Tenants());
    tenant->SetName(QStringLiteral("Nord"));
    auto* anna = AddSeedItem<TMarletRemoteWorkspaceUser>(w->Users());
    anna->SetName(QStringLiteral("anna"));
    anna->SetPassword(QStringLiteral("Geheim-42"));
    anna->SetTenant(tenant);
    anna->SetAdmin(true);
    auto* bert = AddSeedItem<TMarletRemoteWorkspaceUser>(w->Users());
    bert->SetName(QStringLiteral("bert"));
    bert->SetEnabled(false);
    auto* group = AddSeedItem<TMarletRemoteWorkspaceUserGroup>(w->UserGroups());
    group->SetName(QStringLiteral("Kollegium"));
    group->Members()->Add(anna);
    auto* folder = AddSeedItem<TMarletRemoteWorkspaceFolder>(w->FileSpace()->Folders());
    folder->SetName(QStringLiteral("Schule"));
    folder->SetTenant(tenant);
    auto* groupAccess = AddSeedItem<TMarletRemoteWorkspaceUserGroupAccess>(folder->UserGroupAccess());
    groupAccess->SetUserGroup(group);
    auto* permission = AddSeedItem<TMarletRemoteWorkspacePermission>(groupAccess->Permissions());
    permission->SetPolicyName(QStringLiteral("TesmarOndo.EditRooms"));
    permission->SetValue(3);
    auto* plan = AddSeedItem<TMarletRemoteWorkspaceDocument>(folder->Documents());
    plan->SetName(QStringLiteral("Plan"));
    plan->SetFilePrefix(QStringLiteral("plan"));
    plan->SetFileExtension(QStringLiteral("tesmar.zip"));
    auto* own = AddSeedItem<TMarletRemoteWorkspaceUserAccess>(plan->UserAccess());
    own->SetUser(anna);
    TMarletMemoryStream out;
    w->SaveToBinStream(out);
    return out.ToByteArray();
}

// The properties of APersistent as the server writes them.
QByteArray PropertiesOf(TMarletPersistent& APersistent)
{
    TMarletMemoryStream out;
    {
        TMarletStreamWriter writer(&out, 0);
        TMarletObjectWriter objects(writer);
        objects.WriteObjectProperties(&APersistent);
    }
    return out.ToByteArray();
}

bool WriteSettingsSeeds(const QString& AFolder)
{
    bool ok = true;
    {
        TMarletDataPtr<TZETLoginData> login(NewDataObject<TZETLoginData>());
        ok &= WriteSeed(AFolder, "fzLoginData", "defaults.cfg", fuzzstorages::Saved(login.get()));
        login->SetServerName(QStringLiteral("plan.example.invalid"));
        login->SetServerPort(8101);
        login->SetUserName(QStringLiteral("anna"));
        login->SetSaveUserName(true);
        login->SetAutoStart(true);
        login->SetAutoStartFileName(QStringLiteral("/home/anna/Beispiel.tesmar"));
        login->SetPlanFileID(TMarletGuid::FromString(QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000002A}")));
        login->SetPlanFileName(QStringLiteral("Beispiel.tesmar"));
        ok &= WriteSeed(AFolder, "fzLoginData", "Tesmar.cfg", fuzzstorages::Saved(login.get()));
        TMarletMemoryStream image;
        login->SaveToBinStream(image);
        ok &= WriteSeed(AFolder, "fzLoginData", "Tesmar.bin", image.ToByteArray());
    }
    {
        TMarletDataPtr<TZETServerConfiguration> server(NewDataObject<TZETServerConfiguration>());
        ok &= WriteSeed(AFolder, "fzServerConfiguration", "TesmarServer.cfg", fuzzstorages::Saved(server.get()));
    }
    {
        TMarletDataPtr<TZETColors> colors(NewDataObject<TZETColors>());
        ok &= WriteSeed(AFolder, "fzColors", "Tesmar.colors", fuzzstorages::Saved(colors.get()));
    }
    {
        TMarletDataPtr<TTesmarOptions> options(NewDataObject<TTesmarOptions>());
        ok &= WriteSeed(AFolder, "fzOptions", "TesmarOndo.opt", fuzzstorages::Saved(options.get()));
        options->SetStartFileMode(TTesmarStartFileMode::spmFix);
        options->SetReloadEvery(7);
        ok &= WriteSeed(AFolder, "fzOptions", "changed.opt", fuzzstorages::Saved(options.get()));
    }
    ok &= WriteSeed(AFolder, "fzMarletRemoteWorkspace", "workspace.bin", WorkspaceImage());
    {
        TMarletRemoteServerInfo info;
        info.NumberOfProcessors = 4;
        info.WindowsVersion = QStringLiteral("Linux 6.1");
        info.ServerTimeStamp = 46000.5;
        info.ServerVersion = QStringLiteral("6.0 (Testserver)");
        ok &= WriteSeed(AFolder, "fzMarletRemoteServerInfo", "server-info", PropertiesOf(info));
        TMarletRemoteSessionInfoList sessions;
        for (const char* user : {"anna", "bert"}) {
            auto* session = new TMarletRemoteSessionInfo;
            session->Created = 46000.25;
            session->LastAccessed = 46000.5;
            session->UserName = QString::fromLatin1(user);
            sessions.Add(session);
        }
        ok &= WriteSeed(AFolder, "fzMarletRemoteServerInfo", "sessions", PropertiesOf(sessions));
    }
    return ok;
}

// A client's session with the test plan server (login, load of a plan,
// an edit synchronised, a second synchronisation, logoff): what each side
// sent on each connection, the seeds of the server's command loop and of
// the client's reading of answers (the login answer, then a response).
bool WriteSessionSeeds(const QString& AFolder)
{
    const TMarletGuid planID = TMarletGuid::FromString(QStringLiteral("{00000000-0000-0000-0000-0000000000A1}"));
    platform::TTestPlanStorage storage([] { return static_cast<TMarletDataStorage*>(NewDataObject<TZETPlan>()); });
    storage.AddDocument(planID, remotetest::TwoRoomPlanImage());
    platform::TTestPlanServer server;
    server.ReadTimeout = 3000;
    server.SetStorage(&storage);
    server.Start();
    {
        TMarletTCPRemoteChannel channel;
        channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
        channel.SetRemotePort(server.Port());
        channel.Deadline = 3000;
        TMarletRemoteClient client(&channel);
        client.SetUserName(QStringLiteral("anna"));
        client.SetPassword(QStringLiteral("x"));
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        TMarletRemoteStorageServiceProxy proxy(&client, plan.get());
        try {
            client.Login();
            proxy.Load(planID, QStringLiteral("Plan"));
            remotetest::AddCoded<TZETRaum>(plan->Raeume(), QStringLiteral("R3"));
            QString message;
            proxy.Synchronize(message);
            proxy.Synchronize(message);
            proxy.Close();
            client.Logoff();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "session: %s\n", e.what());
            return false;
        }
    }
    server.WaitForFinished(1, 5000);
    bool ok = true;
    int index = 0;
    for (const platform::TTestPlanServer::ConnectionLog& log : server.Connections()) {
        const QString name = QStringLiteral("connection-%1").arg(++index);
        ok &= WriteSeed(AFolder, "fzTestPlanServer", name, log.Received);
        // The client target's first byte: even answers the login, odd a
        // request after it (the answer after the login's status byte and
        // session).
        ok &= WriteSeed(AFolder, "fzRemoteClientExchange", name + QStringLiteral("-login"),
                        QByteArray(1, '\0') + log.Sent);
        if (log.Sent.size() > 1)
            ok &= WriteSeed(AFolder, "fzRemoteClientExchange", name + QStringLiteral("-response"),
                            QByteArray(1, '\1') + log.Sent);
    }
    return ok && index > 0;
}

// The ".pref" file of a form whose label's font, text, state and place the
// settings component stored by property path.
bool WriteFormPreferences(const QString& AFolder)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("form.pref"));
    {
        TMarletStorage storage;
        storage.SetLocation(TMarletStorageLocation::cslXML);
        storage.SetCustomXMLFile(name);
        storage.SetActive(true);
        QLabel label(QStringLiteral("Stunde"));
        QFont font = label.font();
        font.setBold(true);
        font.setPointSize(13);
        label.setFont(font);
        label.setGeometry(30, 40, 300, 200);
        for (const char* path : {"Font\\Style", "Font\\Name", "Font\\Size", "Font\\Color", "Text", "Enabled",
                                 "LayoutDirection", "Left", "Top", "Width", "Height"})
            storage.WriteProperty(QStringLiteral("Forms\\Main"), QString::fromLatin1(path), &label,
                                  QString::fromLatin1(path));
    }
    return WriteSeed(AFolder, "fzMarletStorage", "form.pref", ReadAll(name));
}

} // namespace ondofuzzseeds

int main(int argc, char** argv)
{
    using namespace ondofuzzseeds;
    // Widgets for the settings component's property paths; no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    fuzzstorages::PrivateUserFolders();
    InitializeFoundation();
    InitializePlan();
    InitializeControls();
    InitializeRemote();
    InitializeViews();
    toys::RegisterToyClasses();
    TMarletDataClockFreeze freeze;
    bool ok = WriteSettingsSeeds(folder);
    ok &= WriteSessionSeeds(folder);
    ok &= WriteFormPreferences(folder);

    // The data-object test storage in its zlib form.
    {
        TMarletDataPtr<toys::TToyStorage> toy(NewDataObject<toys::TToyStorage>());
        TMarletMemoryStream in;
        const QByteArray image = ReadAll(QStringLiteral(ONDO_FUZZ_DATA "/dataobjects/toy-storage.bin"));
        in.WriteBuffer(image.constData(), image.size());
        in.SetPosition(0);
        toy->LoadFromBinStream(in);
        TMarletMemoryStream zipped;
        toy->SaveToZIPStream(zipped);
        ok &= WriteSeed(folder, "fzMarletDataObjectsBin", "toy-storage.zlib", zipped.ToByteArray());
    }

    // Every test plan that loads, as a binary image.
    QDirIterator it(QStringLiteral(ONDO_FUZZ_DATA "/plans"), { QStringLiteral("*.tesmar") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        TMarletDataPtr<TZETPlan> loaded(NewDataObject<TZETPlan>());
        try {
            fuzzplans::LoadXml(loaded.get(), ReadAll(name));
        } catch (const EMarletException&) {
            continue;
        }
        const QString seed = QFileInfo(name).completeBaseName() + QStringLiteral(".bin");
        ok &= WriteSeed(folder, "fzPlandatenBin", seed, fuzzplans::SaveBin(loaded.get()));
    }

    // The plan the targets start from, kept in fuzz/data; written anew only
    // when it is missing, since the seed change logs name its lists' IDs.
    if (!QFileInfo::exists(QStringLiteral(ONDO_FUZZ_BASE))) {
        TMarletDataPtr<TZETPlan> base = fuzzplans::TestFilePlan();
        QDir().mkpath(QFileInfo(QStringLiteral(ONDO_FUZZ_BASE)).path());
        QFile file(QStringLiteral(ONDO_FUZZ_BASE));
        const QByteArray image = fuzzplans::SaveBin(base.get());
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
            return 1;
    }
    TMarletDataPtr<TZETPlan> plan = fuzzplans::SmallPlan();
    QTemporaryDir temp;
    const QString zipName = temp.filePath("small-plan.zip");
    plan->SaveToZipFile(zipName);
    ok &= WriteSeed(folder, "fzPlandatenZip", "small-plan.zip", ReadAll(zipName));

    // The edits recorded once into a change log of their own, and once into
    // the snapshot after the plan itself.
    plan->ChangeLog()->Clear();
    plan->ChangeLog()->Activate();
    fuzzplans::EditPlan(plan.get());
    TMarletMemoryStream log;
    plan->ChangeLog()->SaveToStream(log);
    ok &= WriteSeed(folder, "fzPlandatenPlayback", "edits.log", log.ToByteArray());
    TMarletDataChangeLog empty;
    TMarletMemoryStream emptyLog;
    empty.SaveToStream(emptyLog);
    ok &= WriteSeed(folder, "fzPlandatenPlayback", "empty.log", emptyLog.ToByteArray());

    TMarletDataMemorySnapshot snapshot(plan.get());
    plan->SaveToMemorySnapshot(&snapshot);
    ok &= WriteSeed(folder, "fzPlandatenSnapshot", "edited-plan.snapshot", snapshot.Stream().ToByteArray());
    ok &= WriteSeed(folder, "fzPlandatenFile", "edited-plan.bin", fuzzplans::SaveBin(plan.get()));
    return ok ? 0 : 1;
}
