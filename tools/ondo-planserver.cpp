// The loopback plan server for development: serves the plan-server protocol
// on 127.0.0.1 until it has been idle for the given time.
//
//   ondo-planserver [--port N] [--idle SECONDS] [--workspace FILE] [--user NAME:PASSWORD]...
//
// With a workspace file, logins are checked against its users and each
// user gets its profile and documents from it.
#include "foundation/FoundationInit.h"
#include "plan/PlanInit.h"
#include "remote/RemoteInit.h"
#include "tools/TestPlanServer.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InitializeFoundation();
    InitializePlan();
    InitializeRemote();
    int result = 0;
    {
        platform::TTestPlanServer server;
        server.IdleTimeout = 600000;
        const QStringList args = QCoreApplication::arguments();
        for (qsizetype i = 1; i < args.size(); ++i) {
            const QString& arg = args.at(i);
            const bool hasValue = i + 1 < args.size();
            if (arg == QLatin1String("--port") && hasValue) {
                server.RequestedPort = uint16_t(args.at(++i).toUInt());
            } else if (arg == QLatin1String("--idle") && hasValue) {
                server.IdleTimeout = int(qBound(1u, args.at(++i).toUInt(), 86400u) * 1000);
            } else if (arg == QLatin1String("--workspace") && hasValue) {
                try {
                    server.LoadWorkspace(args.at(++i));
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                    return 1;
                }
            } else if (arg == QLatin1String("--user") && hasValue) {
                const QString value = args.at(++i);
                const qsizetype colon = value.indexOf(u':');
                if (colon <= 0) {
                    std::fprintf(stderr, "--user erwartet NAME:KENNWORT\n");
                    return 2;
                }
                server.AddUser(value.left(colon), value.mid(colon + 1));
            } else {
                std::fprintf(stderr, "Aufruf: ondo-planserver [--port N] [--idle SEKUNDEN] [--workspace DATEI] [--user NAME:KENNWORT]...\n");
                return 2;
            }
        }
        try {
            server.Start();
            std::printf("127.0.0.1:%u\n", unsigned(server.Port()));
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
