// Feeds arbitrary bytes to the reader of additional calendar files. Whatever
// loads must write itself again and load from its own document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/FoundationInit.h"
#include "foundation/MarletIO.h"
#include "plan/PlanInit.h"
#include "plan/uZusatzkalender.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializePlan();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMarletDataPtr<TZETZusatzkalender> calendar(NewDataObject<TZETZusatzkalender>());
    TMarletMemoryStream in;
    in.WriteBuffer(data, int64_t(size));
    in.SetPosition(0);
    try {
        calendar->LoadFromXMLStream(in);
    } catch (const EMarletException&) {
        return 0;
    }
    TMarletMemoryStream out;
    calendar->SaveToXMLStream(out);
    out.SetPosition(0);
    TMarletDataPtr<TZETZusatzkalender> again(NewDataObject<TZETZusatzkalender>());
    try {
        again->LoadFromXMLStream(out);
    } catch (const EMarletException&) {
        abort();
    }
    return 0;
}
