// Feeds arbitrary bytes to the data-object binary reader, the zlib form and
// the change-log stream reader. Damaged input must end in an error, never a
// crash, a leak or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/FoundationInit.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"
#include "tests/foundation/ToyDataClasses.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    toys::RegisterToyClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int form = 0; form < 3; ++form) {
        TMarletMemoryStream in;
        in.WriteBuffer(data, int64_t(size));
        in.SetPosition(0);
        try {
            if (form == 2) {
                TMarletDataChangeLog log;
                log.LoadFromStream(in);
                TMarletMemoryStream out;
                log.SaveToStream(out);
                continue;
            }
            TMarletDataPtr<toys::TToyStorage> storage(NewDataObject<toys::TToyStorage>());
            if (form == 0)
                storage->LoadFromBinStream(in);
            else
                storage->LoadFromZIPStream(in);
            TMarletMemoryStream out;
            storage->SaveToBinStream(out);
            out.SetPosition(0);
            TMarletDataPtr<toys::TToyStorage> again(NewDataObject<toys::TToyStorage>());
            again->LoadFromBinStream(out);
        } catch (const EMarletException&) {
        }
    }
    return 0;
}
