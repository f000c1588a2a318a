// The viewer's start-up on each example plan and on the large generated plan
// at its normal size: the wall time from the program's process start to the
// first screenshot that shows the start view's timetable (the lesson items of
// the first class in the current week where plan logic puts them, located as
// the acceptance suite locates them), against the
// wall time of loading the same plan file alone in this process in the same
// run; and the program's peak memory at that moment against the file's size.
// The reference of the start: the same measure for a bare Qt window (the
// program bBareWindow beside this one: a plain window of one colour, linked
// to Qt Widgets only), from its process start to the first screenshot that
// shows it; the "start/bare" column is the start against it.
// Needs Xvfb and dbus-daemon (scripts/setup.sh). Each plan is measured three
// times; the best of each is reported. The screenshots are taken one after
// another as fast as they come, so the start time is late by at most one
// screenshot (its time is printed too).
//   bViewerStart [PLAN ...]   (default: the example plans and the large plan)
// ONDO_BENCH_START_SECONDS bounds the wait for one start (default 300).
#include "AcceptanceHarness.h"

#include "foundation/FoundationInit.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten.h"
#include "controls/ControlsInit.h"
#include "remote/RemoteInit.h"
#include "views/ViewsInit.h"
#include "app/AppInit.h"
#include "tools/PlanGenerator.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace bViewerStart_ {

using namespace acceptance;

struct TStartFigures
{
    double LoadSeconds = std::numeric_limits<double>::max();
    double StartSeconds = std::numeric_limits<double>::max();
    double ShotSeconds = std::numeric_limits<double>::max();
    int64_t PeakBytes = 0;
    bool Shown = false;
    QStringList Problems; // of the last screenshot when it never showed
};

// The bare window's colour (bare/BareWindow.cpp), which nothing else on the
// display shows.
const QColor BareColor(0xC0, 0x18, 0xA8);

// The best of three starts of the bare window, to the first screenshot that
// shows its colour in its middle; 0 when it never showed.
double MeasureBareWindow(TDisplaySession& ASession, int AStartTimeoutMs)
{
    auto showsColour = [&](const QImage& AnImage) {
        return !AnImage.isNull() && AnImage.width() > 320 && AnImage.height() > 240 &&
               QColor(AnImage.pixel(320, 240)) == BareColor;
    };
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < 3; ++round) {
        // The window of the round before has gone from the screen.
        WaitFor([&] { return !showsColour(ASession.Screenshot()); }, 5000, 10);
        QElapsedTimer start;
        start.start();
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bBareWindow"));
        TChildProgram window(ASession, program, {});
        bool shown = false;
        WaitFor(
            [&] {
                shown = showsColour(ASession.Screenshot());
                return shown || !window.Running();
            },
            AStartTimeoutMs, 1);
        if (!shown)
            return 0;
        best = std::min(best, start.nsecsElapsed() * 1e-9);
    }
    return best;
}

TStartFigures MeasurePlan(TDisplaySession& ASession, const QString& AFile, int AStartTimeoutMs)
{
    TStartFigures figures;
    for (int round = 0; round < 3; ++round) {
        // Into a new plan object, as the program's start loads it.
        TMarletDataPtr<TZETPlan> fresh(NewDataObject<TZETPlan>());
        QElapsedTimer load;
        load.start();
        fresh->LoadFromFile(AFile);
        figures.LoadSeconds = std::min(figures.LoadSeconds, load.nsecsElapsed() * 1e-9);
        if (round == 2)
            GetPlan()->LoadFromFile(AFile); // what the expected items are read from
    }
    const TZETPlan* plan = GetPlan();
    if (plan->Klassen()->Count() == 0)
        return figures;
    // Painted means the lesson items stand in their cells; the change
    // colours are the acceptance suite's business.
    TExpectedPlan expected = ExpectedItems(plan->Klassen()->GetItem(0), ShownWeek(plan));
    for (TExpectedItem& item : expected.Items)
        item.Changed = false;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer start;
        start.start();
        TChildProgram viewer(ASession, ViewerProgram(), {AFile});
        bool shown = false;
        int64_t peak = 0;
        double shot = 0;
        WaitFor(
            [&] {
                QElapsedTimer one;
                one.start();
                const QImage image = ASession.Screenshot();
                shot = one.nsecsElapsed() * 1e-9;
                figures.Problems = CompareGrid(image, LocateGrid(image, HeaderColor()), expected);
                shown = figures.Problems.isEmpty();
                if (shown)
                    peak = viewer.PeakMemory();
                return shown || !viewer.Running();
            },
            AStartTimeoutMs, 1);
        if (!shown)
            break; // it will not show in the next round either
        figures.Shown = true;
        figures.StartSeconds = std::min(figures.StartSeconds, start.nsecsElapsed() * 1e-9);
        figures.ShotSeconds = std::min(figures.ShotSeconds, shot);
        figures.PeakBytes = std::max(figures.PeakBytes, peak);
    }
    return figures;
}

int Run(const QStringList& AFiles)
{
    TDisplaySession session;
    if (!session.Start()) {
        std::fprintf(stderr, "bViewerStart: %s\n", qPrintable(session.Error()));
        return 1;
    }
    QStringList files = AFiles;
    if (files.isEmpty()) {
        for (const char* name :
             {"Beispiel.tesmar", "BBS.tesmar", "Gymnasium.tesmar", "GymnasiumBozen.tesmar", "SEKII.tesmar"})
            files << QDir(ExamplesFolder()).filePath(QString::fromLatin1(name));
        // The large plan at its normal size, as the load benchmark makes it.
        platform::TPlanGeneratorOptions options;
        options.Kind = platform::TPlanKind::Large;
        options.Seed = 20261216;
        options.Factor = 1.0;
        const QString large = session.ScratchPath(QStringLiteral("Large1x.tesmar"));
        QFile out(large);
        if (!out.open(QIODevice::WriteOnly) || out.write(platform::GeneratePlanXml(options)) < 0)
            return 1;
        out.close();
        files << large;
    }
    const int timeoutMs = qEnvironmentVariableIntValue("ONDO_BENCH_START_SECONDS") > 0
                              ? qEnvironmentVariableIntValue("ONDO_BENCH_START_SECONDS") * 1000
                              : 300000;
    const double bare = MeasureBareWindow(session, timeoutMs);
    if (bare <= 0)
        std::printf("the bare Qt window never showed\n");
    else
        std::printf("bare Qt window: first paint %.3f s\n", bare);
    std::printf("%-24s %10s %10s %10s %8s %10s %10s %10s %8s\n", "plan", "file MB", "load s", "start s", "ratio",
                "start/bare", "shot s", "peak MB", "mem/file");
    int result = 0;
    for (const QString& file : std::as_const(files)) {
        const double size = double(QFileInfo(file).size());
        const TStartFigures f = MeasurePlan(session, file, timeoutMs);
        if (!f.Shown) {
            std::printf("%-24s %10.2f  the timetable never showed:\n  %s\n", qPrintable(QFileInfo(file).fileName()),
                        size / 1e6, qPrintable(f.Problems.join(QStringLiteral("\n  "))));
            result = 1;
            continue;
        }
        std::printf("%-24s %10.2f %10.3f %10.3f %8.2f %10.2f %10.3f %10.1f %8.1f\n",
                    qPrintable(QFileInfo(file).fileName()), size / 1e6, f.LoadSeconds, f.StartSeconds,
                    f.StartSeconds / f.LoadSeconds, bare > 0 ? f.StartSeconds / bare : 0.0, f.ShotSeconds,
                    double(f.PeakBytes) / 1e6, double(f.PeakBytes) / size);
        std::fflush(stdout);
    }
    return result;
}

} // namespace bViewerStart_

int main(int argc, char** argv)
{
    // This process only reads the screenshots; the program draws on Xvfb.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QApplication app(argc, argv);
    InitializeFoundation();
    InitializePlan();
    InitializeControls();
    InitializeRemote();
    InitializeViews();
    InitializeApp();
    QStringList files;
    for (int i = 1; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    const int result = bViewerStart_::Run(files);
    FinalizeApp();
    FinalizeViews();
    FinalizeRemote();
    FinalizeControls();
    FinalizePlan();
    FinalizeFoundation();
    return result;
}
