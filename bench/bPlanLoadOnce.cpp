// One XML load of a plan file and one bare pugixml parse of the same bytes,
// for instruction counts of single steps under callgrind, where the shared
// machine makes wall times too noisy:
//
//   bPlanLoadOnce plan.tesmar [loads] [reload]
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*CountedLoad*'
//       --toggle-collect='*CountedParse*' bPlanLoadOnce plan.tesmar
//
// The plan file comes from ondo-plangen (--kind large --factor 0.5 --seed
// 20261216 gives the half-size plan of bPlanLoad). With more than one load
// the first warms the heap and the last is the one counted, as bPlanLoad
// measures warm loads. With "reload" every load after the first goes over
// the open plan, as the load timer's reload does (toggle on FreeAside for
// the freeing of the old content).
#include "foundation/FoundationInit.h"
#include "foundation/MarletExceptions.h"
#include "foundation/PlatformXmlPull.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten.h"

#include <QCoreApplication>
#include <QFile>

#include <pugixml.hpp>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

__attribute__((noinline)) void CountedLoad(TZETPlan* APlan, const QString& AFileName)
{
    APlan->LoadFromFile(AFileName);
}

__attribute__((noinline)) size_t CountedParse(const QByteArray& ABytes)
{
    pugi::xml_document bare;
    bare.load_buffer(ABytes.constData(), size_t(ABytes.size()));
    return size_t(bare.first_child().type());
}

__attribute__((noinline)) bool CountedCheck(const QByteArray& ABytes)
{
    platform::TXmlPullDocument document(ABytes);
    int64_t offset = 0;
    QString fault;
    return document.Check(offset, fault);
}

double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("TZ", "Europe/Berlin", 0);
    // A warm heap as in bPlanLoad: freed memory stays in the process.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_MAX, 0);
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: bPlanLoadOnce DATEI [LADUNGEN]\n");
        return 2;
    }
    const QString fileName = QString::fromLocal8Bit(argv[1]);
    const int loads = argc > 2 ? std::atoi(argv[2]) : 1;
    const bool reload = argc > 3 && std::strcmp(argv[3], "reload") == 0;
    InitializeFoundation();
    InitializePlan();
    int result = 0;
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EMarletException(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(fileName));
        const QByteArray bytes = file.readAll();
        // CPU times, the fastest of the runs: the bare parse, the check of
        // the pull reader and the load.
        double parse = 1e9, check = 1e9, load = 1e9;
        TMarletDataPtr<TZETPlan> open(NewDataObject<TZETPlan>());
        for (int i = 0; i < loads; ++i) {
            double t0 = ThreadSeconds();
            CountedParse(bytes);
            parse = std::min(parse, ThreadSeconds() - t0);
            t0 = ThreadSeconds();
            CountedCheck(bytes);
            check = std::min(check, ThreadSeconds() - t0);
            TMarletDataPtr<TZETPlan> fresh(reload ? nullptr : NewDataObject<TZETPlan>());
            TZETPlan* const plan = reload ? open.get() : fresh.get();
            t0 = ThreadSeconds();
            CountedLoad(plan, fileName);
            load = std::min(load, ThreadSeconds() - t0);
            if (plan->Klassen()->Count() == 0)
                std::printf("no classes\n");
        }
        std::printf("parse %.1f ms  check %.1f ms  load %.1f ms  load/parse %.2f\n", parse * 1e3, check * 1e3,
                    load * 1e3, load / parse);
    } catch (const EMarletException& e) {
        std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
        result = 1;
    }
    FinalizePlan();
    FinalizeFoundation();
    return result;
}
