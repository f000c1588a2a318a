// Feeds arbitrary bytes to the data-object XML reader through a storage.
// Whatever loads must write itself again and load from its own document.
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
    TMarletDataPtr<toys::TToyStorage> storage(NewDataObject<toys::TToyStorage>());
    TMarletMemoryStream in;
    in.WriteBuffer(data, int64_t(size));
    in.SetPosition(0);
    try {
        storage->LoadFromXMLStream(in);
    } catch (const EMarletException&) {
        return 0;
    }
    TMarletMemoryStream out;
    storage->SaveToXMLStream(out);
    out.SetPosition(0);
    TMarletDataPtr<toys::TToyStorage> again(NewDataObject<toys::TToyStorage>());
    try {
        again->LoadFromXMLStream(out);
    } catch (const EMarletException&) {
        abort();
    }
    return 0;
}
