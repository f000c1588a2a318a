// The program's start-up on each example plan: from the start of a new
// process to the first paint of the main window, as a ratio to loading the
// same plan alone, both measured in this run.
//
//   bStartup [RUNS] [PLAN...]      (default: 5 runs, every plan in examples/)
//
// A start runs this program again as a child ("--startup-child PLAN"): it
// starts as the program does (unit initialisations, the storage module, the
// main window, first show with the plan as the command-line file) and
// prints the monotonic time of the end of the first paint of the main
// window, which the parent sets against the time just before it started
// the child. The children get a fresh user folder each, so that no options,
// login data or recent files of the machine take part. The reference is
// the plan's load from its file (as the main window opens it) in this
// process, after one load to warm the caches. Both are wall-clock times
// (a start waits for the system as the user does); the ratio of the medians
// is printed per plan, so that a slower or busier machine changes it less.
#include "app/AppInit.h"
#include "app/fMain.h"
#include "app/uStorageModule.h"
#include "controls/ControlsInit.h"
#include "foundation/FoundationInit.h"
#include "foundation/MarletDataObjects.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten_Plan.h"
#include "remote/RemoteInit.h"
#include "views/ViewsInit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace bStartup_ {

double StartupNow()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double StartupMedian(std::vector<double> AValues)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    const size_t n = AValues.size();
    return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

// Ends the process right after the main window's first paint has run.
class TFirstPaintWatch : public QObject
{
public:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            // Queued: the paint itself runs first.
            QTimer::singleShot(0, [] {
                std::printf("%.6f\n", StartupNow());
                std::fflush(stdout);
                _exit(0);
            });
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    bool FSeen = false;
};

int StartupChild(int argc, char** argv)
{
    QApplication application(argc, argv);
    InitializeFoundation();
    InitializePlan();
    InitializeControls();
    InitializeRemote();
    InitializeViews();
    InitializeApp();
    TStorageModule storage;
    auto* mainForm = TMainForm::CreateForm<TMainForm>();
    TFirstPaintWatch watch;
    mainForm->installEventFilter(&watch);
    mainForm->show();
    return QApplication::exec();
}

// Seconds from just before the child's start to its first paint; negative
// when the child did not report one.
double StartupRun(const QString& AProgram, const QString& APlan)
{
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const double start = StartupNow();
    child.start(AProgram, {QStringLiteral("--startup-child"), APlan});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    bool ok = false;
    const double painted = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? painted - start : -1;
}

double StartupLoad(const QString& APlan)
{
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    const double start = StartupNow();
    plan->LoadFromFile(APlan);
    return StartupNow() - start;
}

int StartupParent(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    InitializeFoundation();
    InitializePlan();
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    int runs = 5;
    if (!args.isEmpty() && args.front().toInt() > 0)
        runs = std::min(100, args.takeFirst().toInt());
    if (args.isEmpty()) {
        const QDir examples(QStringLiteral(ONDO_SOURCE_DIR "/examples"));
        for (const QString& name : examples.entryList({QStringLiteral("*.tesmar")}, QDir::Files, QDir::Name))
            args << examples.filePath(name);
    }
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("%-24s %10s %10s %8s   (medians of %d runs, wall seconds)\n", "plan", "start", "load", "ratio",
                runs);
    int result = 0;
    for (const QString& plan : std::as_const(args)) {
        const QString path = QFileInfo(plan).absoluteFilePath();
        std::vector<double> starts;
        std::vector<double> loads;
        StartupLoad(path); // warms the file cache for both
        for (int i = 0; i < runs; ++i) {
            const double start = StartupRun(self, path);
            if (start < 0) {
                std::fprintf(stderr, "%s: no first paint reported\n", qPrintable(path));
                result = 1;
                break;
            }
            starts.push_back(start);
            loads.push_back(StartupLoad(path));
        }
        const double start = StartupMedian(starts);
        const double load = StartupMedian(loads);
        std::printf("%-24s %10.3f %10.3f %8.2f\n", qPrintable(QFileInfo(path).fileName()), start, load,
                    load > 0 ? start / load : 0.0);
        std::fflush(stdout);
    }
    FinalizePlan();
    FinalizeFoundation();
    return result;
}

} // namespace bStartup_

int main(int argc, char** argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "--startup-child")
        return bStartup_::StartupChild(argc, argv);
    return bStartup_::StartupParent(argc, argv);
}
