// Feeds arbitrary bytes to the reader of the site file. A damaged file gives
// an empty site information (its content kept beside it); whatever loads
// must save and load again, and its owner must go into a plan.
#include <QTemporaryDir>

#include "foundation/FoundationInit.h"
#include "fuzz/FuzzPlans.h"
#include "plan/PlanInit.h"
#include "plan/uSite.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializePlan();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Tesmar.site"));
    if (!fuzzplans::WriteInput(name, data, size))
        return 0;
    LoadSiteInfo(name);
    TZETSiteInfo* site = GetSiteInfo();
    if (!site || site->FileName() != name)
        abort();
    const QByteArray document = fuzzplans::SaveXml(site);
    TMarletDataPtr<TZETSiteInfo> again(NewDataObject<TZETSiteInfo>());
    try {
        fuzzplans::LoadXml(again.get(), document);
    } catch (const EMarletException&) {
        abort();
    }
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    UpdatePlanBesitzer(plan.get());
    return 0;
}
