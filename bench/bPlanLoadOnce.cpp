// One XML load of a plan file and one bare pugixml parse of the same bytes,
// for instruction counts of single steps under callgrind, where the shared
// machine makes wall times too noisy:
//
//   bPlanLoadOnce plan.tesmar [loads]
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*CountedLoad*'
//       --toggle-collect='*CountedParse*' bPlanLoadOnce plan.tesmar
//
// The plan file comes from ondo-plangen (--kind large --factor 0.5 --seed
// 20261216 gives the half-size plan of bPlanLoad). With more than one load
// the first warms the heap and the last is the one counted, as bPlanLoad
// measures warm loads.
#include "foundation/FoundationInit.h"
#include "foundation/MarletExceptions.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten.h"

#include <QCoreApplication>
#include <QFile>

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>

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

} // namespace

int main(int argc, char** argv)
{
    setenv("TZ", "Europe/Berlin", 0);
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: bPlanLoadOnce DATEI [LADUNGEN]\n");
        return 2;
    }
    const QString fileName = QString::fromLocal8Bit(argv[1]);
    const int loads = argc > 2 ? std::atoi(argv[2]) : 1;
    InitializeFoundation();
    InitializePlan();
    int result = 0;
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EMarletException(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(fileName));
        const QByteArray bytes = file.readAll();
        std::printf("parse: %zu\n", CountedParse(bytes));
        for (int i = 0; i < loads; ++i) {
            TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
            CountedLoad(plan.get(), fileName);
            std::printf("load %d: %d classes\n", i + 1, plan->Klassen()->Count());
        }
    } catch (const EMarletException& e) {
        std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
        result = 1;
    }
    FinalizePlan();
    FinalizeFoundation();
    return result;
}
