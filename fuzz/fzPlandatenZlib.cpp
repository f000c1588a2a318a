// Feeds arbitrary bytes to the plan reader as the binary image inside the
// zlib form: the target compresses the input itself, so that the plan
// behind the container is what gets mutated (compressed input from the
// fuzzer almost never gets past zlib's checks). Whatever loads must save
// itself and load from its own document and binary image again.
#include "foundation/FoundationInit.h"
#include "foundation/PlatformZlibStreams.h"
#include "fuzz/FuzzPlans.h"
#include "plan/PlanInit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializePlan();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzplans::ReadWholePlan(data, size, [](TMarletDataStorage* APlan, const QByteArray& AnImage) {
        TMarletMemoryStream packed;
        {
            // Level 1: the fuzzer's time goes into the reader, not into
            // deflate.
            platform::TZCompressionStream zip(packed, 1);
            zip.WriteBuffer(AnImage.constData(), AnImage.size());
            zip.Finish();
        }
        packed.SetPosition(0);
        APlan->LoadFromZIPStream(packed);
    });
}
