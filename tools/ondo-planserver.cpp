// The loopback plan server for development and the acceptance runs: serves
// the plan-server protocol on 127.0.0.1 until it has been idle for the
// given time.
//
//   ondo-planserver [--port N] [--idle SECONDS] [--workspace FILE] [--users FILE|-]
//   ondo-planserver [--port N] [--idle SECONDS] --plan FILE [--data FOLDER] [--document-id GUID]
//                   [--document-name NAME] --users FILE|- [--login-data FILE] [--read-only NAME]...
//
// The users and their passwords come from a file or, with "-", from the
// standard input up to an empty line: one "NAME:PASSWORD" a line. A password never stands on
// the command line, where every user of the machine could read it.
//
// Every accepted change of a document is written to its file at once
// (atomically). With --data the plan's document lives in FOLDER: the first
// start copies the plan file there and notes the document's GUID and name
// ("document.id"), every later start goes on with that document, so that a
// restarted server has every change it accepted and the same GUID.
//
// With a workspace file, logins are checked against its users and each
// user gets its profile and documents from it. With --plan the server makes
// a workspace of the given users and one document, the plan file, on which
// every user has the login right and may edit everything. The documents of
// a workspace are served live: the clients' changes are relayed between
// them. The first line of the output is the address, with --plan the second
// names the document: "Dokument: {GUID} NAME". --read-only NAME (given
// once per user) keeps a user of the list to the login right: that user
// opens and reads the plan, and the server refuses the user's changes.
// --login-data writes a
// client's login data file ("Tesmar.cfg") that names this server by its
// address and port and the document as the last one, so that a client
// started with the server login opens it without a dialog; it holds no
// password.
#include "foundation/FoundationInit.h"
#include "foundation/MarletGuid.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten_Plan.h"
#include "remote/MarletRemoteWorkspace.h"
#include "remote/RemoteInit.h"
#include "remote/uLoginData.h"
#include "tools/TestPlanServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace ondo_planserver_ {

struct TPlanServerUser
{
    QString Name;
    QString Password;
    // The login right only: no editing policy.
    bool ReadOnly = false;
};

// The users of a "NAME:PASSWORD" list; false (with a message) for a line
// without a name.
bool PlanServerReadUsers(const QString& AFileName, std::vector<TPlanServerUser>& AUsers)
{
    QFile file;
    if (AFileName == QLatin1String("-")) {
        if (!file.open(stdin, QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Die Standardeingabe kann nicht gelesen werden.\n");
            return false;
        }
    } else {
        file.setFileName(AFileName);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Die Benutzerdatei \"%s\" kann nicht gelesen werden.\n", qPrintable(AFileName));
            return false;
        }
    }
    // Bounded: a list of users, not a stream without end. On the standard
    // input an empty line ends it, so that a caller can keep the pipe open.
    const bool fromInput = AFileName == QLatin1String("-");
    for (int lineNo = 1; lineNo <= 10000; ++lineNo) {
        const QByteArray raw = file.readLine(4096);
        if (raw.isEmpty())
            break;
        QString line = QString::fromUtf8(raw);
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() && fromInput)
            break;
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0) {
            std::fprintf(stderr, "Zeile %d der Benutzerliste: NAME:KENNWORT erwartet\n", lineNo);
            return false;
        }
        AUsers.push_back({line.left(colon), line.mid(colon + 1)});
    }
    return true;
}

template <class T>
T* PlanServerAdd(TMarletDataList* AList)
{
    T* item = NewDataObject<T>(AList);
    AList->Add(item);
    return item;
}

// A workspace of the users and one document for the plan file, copied into
// ARoot under the document's file name. Every user may log in, and every
// user but a read-only one may edit.
TMarletRemoteWorkspace* PlanServerWorkspace(const std::vector<TPlanServerUser>& AUsers, const QString& APlanFile,
                                            const TMarletGuid& AnID, const QString& AName, const QString& ARoot,
                                            bool AKeepDocument)
{
    TMarletDataPtr<TMarletRemoteWorkspace> workspace(NewDataObject<TMarletRemoteWorkspace>());
    workspace->SetRootFolder(ARoot);
    auto* document = NewDataObject<TMarletRemoteWorkspaceDocument>(workspace->FileSpace()->Documents(), AnID);
    workspace->FileSpace()->Documents()->Add(document);
    document->SetName(AName);
    document->SetFilePrefix(QStringLiteral("plan"));
    const QString name = QFileInfo(APlanFile).fileName();
    document->SetFileExtension(name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)
                                   ? QStringLiteral("tesmar.zip")
                                   : QStringLiteral("tesmar"));
    const QStringList policies = {QStringLiteral("TesmarOndo.EditRooms"),
                                  QStringLiteral("TesmarOndo.EditAdditionalLessons"),
                                  QStringLiteral("TesmarOndo.EditAbsences"),
                                  QStringLiteral("TesmarOndo.EditResources")};
    for (const TPlanServerUser& entry : AUsers) {
        auto* user = PlanServerAdd<TMarletRemoteWorkspaceUser>(workspace->Users());
        user->SetName(entry.Name);
        user->SetPassword(entry.Password);
        auto* access = PlanServerAdd<TMarletRemoteWorkspaceUserAccess>(document->UserAccess());
        access->SetUser(user);
        auto grant = [&](const QString& APolicy, int32_t AValue) {
            auto* permission = PlanServerAdd<TMarletRemoteWorkspacePermission>(access->Permissions());
            permission->SetPolicyName(APolicy);
            permission->SetValue(AValue);
        };
        grant(QStringLiteral("TesmarOndo.Login"), 2);
        if (!entry.ReadOnly)
            for (const QString& policy : policies)
                grant(policy, 4);
    }
    // A kept document is the one an earlier run went on with.
    if (!(AKeepDocument && QFile::exists(document->FileName())) && !QFile::copy(APlanFile, document->FileName()))
        throw EMarletException(QStringLiteral("Die Plandatei \"%1\" kann nicht gelesen werden.").arg(APlanFile));
    return workspace.release();
}

// The document that --data FOLDER keeps: read from "document.id" when an
// earlier run left it (AKeep), else noted there for the next one.
bool PlanServerDataFolder(const QString& AFolder, TMarletGuid& AnID, QString& AName, bool& AKeep)
{
    if (!QDir().mkpath(AFolder)) {
        std::fprintf(stderr, "Der Ordner \"%s\" kann nicht angelegt werden.\n", qPrintable(AFolder));
        return false;
    }
    const QString idFile = QDir(AFolder).filePath(QStringLiteral("document.id"));
    QFile file(idFile);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "\"%s\" kann nicht gelesen werden.\n", qPrintable(idFile));
            return false;
        }
        const QStringList lines = QString::fromUtf8(file.read(4096)).split(u'\n');
        const TMarletGuid id = TMarletGuid::FromString(lines.value(0).trimmed(), TMarletGuid());
        if (id.IsEmpty()) {
            std::fprintf(stderr, "\"%s\" nennt keine Dokument-GUID.\n", qPrintable(idFile));
            return false;
        }
        AnID = id;
        if (!lines.value(1).trimmed().isEmpty())
            AName = lines.value(1).trimmed();
        AKeep = true;
        return true;
    }
    QSaveFile out(idFile);
    const QByteArray text = (AnID.ToString() + u'\n' + AName + u'\n').toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        std::fprintf(stderr, "\"%s\" kann nicht geschrieben werden.\n", qPrintable(idFile));
        return false;
    }
    AKeep = false;
    return true;
}

int PlanServerUsage()
{
    std::fprintf(stderr,
                 "Aufruf: ondo-planserver [--port N] [--idle SEKUNDEN] [--workspace DATEI] [--users DATEI|-]\n"
                 "        ondo-planserver [--port N] [--idle SEKUNDEN] --plan PLANDATEI [--data ORDNER]\n"
                 "                        [--document-id GUID] [--document-name NAME] --users DATEI|-\n"
                 "                        [--login-data DATEI] [--read-only NAME]...\n"
                 "Die Benutzerliste (DATEI, \"-\": die Standardeingabe) hat eine Zeile NAME:KENNWORT je Benutzer.\n");
    return 2;
}

} // namespace ondo_planserver_

int main(int argc, char** argv)
{
    using namespace ondo_planserver_;
    QCoreApplication app(argc, argv);
    InitializeFoundation();
    InitializePlan();
    InitializeRemote();
    int result = 0;
    {
        platform::TTestPlanServer server;
        server.IdleTimeout = 600000;
        // Every exchange of a client is one connection; a long session of
        // several clients needs many. The idle time still ends the server.
        server.MaxConnections = 100000000;
        server.SetDocumentFactory([] { return static_cast<TMarletDataStorage*>(NewDataObject<TZETPlan>()); });
        server.PersistDocuments = true;
        QString dataFolder;
        QString workspaceFile;
        QString planFile;
        QString documentName;
        QString loginDataFile;
        TMarletGuid documentID = TMarletGuid::NewGuid();
        std::vector<TPlanServerUser> users;
        QStringList readOnly;
        const QStringList args = QCoreApplication::arguments();
        for (qsizetype i = 1; i < args.size(); ++i) {
            const QString& arg = args.at(i);
            const bool hasValue = i + 1 < args.size();
            if (arg == QLatin1String("--port") && hasValue) {
                server.RequestedPort = uint16_t(args.at(++i).toUInt());
            } else if (arg == QLatin1String("--idle") && hasValue) {
                server.IdleTimeout = int(qBound(1u, args.at(++i).toUInt(), 86400u) * 1000);
            } else if (arg == QLatin1String("--workspace") && hasValue) {
                workspaceFile = args.at(++i);
            } else if (arg == QLatin1String("--plan") && hasValue) {
                planFile = args.at(++i);
            } else if (arg == QLatin1String("--login-data") && hasValue) {
                loginDataFile = args.at(++i);
            } else if (arg == QLatin1String("--document-name") && hasValue) {
                documentName = args.at(++i);
            } else if (arg == QLatin1String("--document-id") && hasValue) {
                documentID = TMarletGuid::FromString(args.at(++i), TMarletGuid());
                if (documentID.IsEmpty()) {
                    std::fprintf(stderr, "--document-id erwartet eine GUID\n");
                    return 2;
                }
            } else if (arg == QLatin1String("--users") && hasValue) {
                if (!PlanServerReadUsers(args.at(++i), users))
                    return 2;
            } else if (arg == QLatin1String("--read-only") && hasValue) {
                readOnly << args.at(++i);
            } else if (arg == QLatin1String("--data") && hasValue) {
                dataFolder = args.at(++i);
            } else if (arg == QLatin1String("--user")) {
                std::fprintf(stderr, "Kennwörter gehören nicht auf die Befehlszeile: --users DATEI oder --users - "
                                     "(Standardeingabe) mit einer Zeile NAME:KENNWORT je Benutzer.\n");
                return 2;
            } else {
                return PlanServerUsage();
            }
        }
        if (!planFile.isEmpty() && (!workspaceFile.isEmpty() || users.empty()))
            return PlanServerUsage();
        // A read-only user names a user of the list, with --plan only: a
        // misspelt name must not leave that user with every right.
        for (const QString& name : readOnly) {
            const auto user = std::find_if(users.begin(), users.end(),
                                           [&](const TPlanServerUser& AUser) { return AUser.Name == name; });
            if (planFile.isEmpty() || user == users.end()) {
                std::fprintf(stderr, "--read-only %s: kein Benutzer der Liste zum Plan\n", qPrintable(name));
                return 2;
            }
            user->ReadOnly = true;
        }
        QTemporaryDir root;
        try {
            if (!workspaceFile.isEmpty()) {
                server.LoadWorkspace(workspaceFile);
            } else if (!planFile.isEmpty()) {
                if (documentName.isEmpty())
                    documentName = QFileInfo(planFile).completeBaseName().section(QLatin1Char('.'), 0, 0);
                bool keep = false;
                if (!dataFolder.isEmpty() && !PlanServerDataFolder(dataFolder, documentID, documentName, keep))
                    return 1;
                server.SetWorkspace(PlanServerWorkspace(users, planFile, documentID, documentName,
                                                        dataFolder.isEmpty() ? root.path() : dataFolder, keep));
            }
            if (workspaceFile.isEmpty() && planFile.isEmpty())
                for (const TPlanServerUser& user : users)
                    server.AddUser(user.Name, user.Password);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        try {
            server.Start();
            std::printf("127.0.0.1:%u\n", unsigned(server.Port()));
            if (!planFile.isEmpty())
                std::printf("Dokument: %s %s\n", qPrintable(documentID.ToString()), qPrintable(documentName));
            if (!loginDataFile.isEmpty()) {
                TMarletDataPtr<TZETLoginData> data(NewDataObject<TZETLoginData>());
                data->SetServerName(QStringLiteral("127.0.0.1"));
                data->SetServerPort(server.Port());
                if (!planFile.isEmpty()) {
                    data->SetPlanFileID(documentID);
                    data->SetPlanFileName(documentName);
                }
                data->SaveToFile(loginDataFile);
            }
            std::fflush(stdout);
            while (server.Running())
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            result = 1;
        }
    }
    FinalizeRemote();
    FinalizePlan();
    FinalizeFoundation();
    return result;
}
