// Feeds arbitrary bytes to the reader of the options file. Whatever loads
// must write itself again and load from its own document. Passwords go to a
// key-file secret store in a folder of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QDir>

#include "views/uOptions.h"
#include "foundation/FoundationInit.h"
#include "foundation/MarletIO.h"
#include "plan/PlanInit.h"
#include "platform/SecretStore.h"
#include "views/ViewsInit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializePlan();
    InitializeViews();
    char folder[] = "/tmp/fzOptions.XXXXXX";
    if (!mkdtemp(folder))
        abort();
    platform::SetSecretStore(platform::CreateFileSecretStore(QDir(QString::fromLocal8Bit(folder)).filePath("key")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMarletDataPtr<TTesmarOptions> options(NewDataObject<TTesmarOptions>());
    TMarletMemoryStream in;
    in.WriteBuffer(data, int64_t(size));
    in.SetPosition(0);
    try {
        options->LoadFromXMLStream(in);
    } catch (const EMarletException&) {
        return 0;
    }
    TMarletMemoryStream out;
    options->SaveToXMLStream(out);
    out.SetPosition(0);
    TMarletDataPtr<TTesmarOptions> again(NewDataObject<TTesmarOptions>());
    try {
        again->LoadFromXMLStream(out);
    } catch (const EMarletException&) {
        abort();
    }
    return 0;
}
