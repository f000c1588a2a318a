// Feeds arbitrary bytes to the change-log reader and plays what it reads
// back onto a small plan. Playback is all or nothing: a log that fails
// must leave the plan as it was; the plan a log played onto must save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/FoundationInit.h"
#include "fuzz/FuzzPlans.h"
#include "plan/PlanInit.h"

namespace fzPlandatenPlayback_ {

QByteArray& BaseImage()
{
    static QByteArray image;
    return image;
}

} // namespace fzPlandatenPlayback_

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializePlan();
    TMarletDataPtr<TZETPlan> plan = fuzzplans::SmallPlan();
    fzPlandatenPlayback_::BaseImage() = fuzzplans::SaveBin(plan.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMarletDataChangeLog log;
    {
        TMarletMemoryStream in;
        in.WriteBuffer(data, int64_t(size));
        in.SetPosition(0);
        try {
            log.LoadFromStream(in);
        } catch (const EMarletException&) {
            return 0;
        }
    }
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    fuzzplans::LoadBin(plan.get(), fzPlandatenPlayback_::BaseImage());
    const QByteArrayList before = fuzzplans::ContentLines(plan.get());
    try {
        TMarletChangeLogLock lock(plan->ChangeLog());
        log.Playback(plan.get());
    } catch (const EMarletException&) {
        if (fuzzplans::ContentLines(plan.get()) != before)
            abort();
        return 0;
    }
    (void)fuzzplans::SaveXml(plan.get());
    (void)fuzzplans::SaveBin(plan.get());
    return 0;
}
