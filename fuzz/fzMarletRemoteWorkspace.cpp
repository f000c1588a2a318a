// Feeds arbitrary bytes to the reader of the workspace the plan server
// sends (tenants, users, groups, folders, documents and their rights): as
// its binary image and packed by the target into the zlib form it arrives
// in, so that the workspace behind the container is what gets mutated. A
// load that fails must leave the workspace as it was; one that loads must
// save itself and load again.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "foundation/FoundationInit.h"
#include "foundation/MarletIO.h"
#include "foundation/PlatformZlibStreams.h"
#include "remote/MarletRemoteWorkspace.h"
#include "remote/RemoteInit.h"

namespace fzMarletRemoteWorkspace_ {

QByteArray Image(TMarletRemoteWorkspace* AWorkspace)
{
    TMarletMemoryStream out;
    AWorkspace->SaveToBinStream(out);
    return out.ToByteArray();
}

} // namespace fzMarletRemoteWorkspace_

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializeRemote();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzMarletRemoteWorkspace_;
    for (int form = 0; form < 2; ++form) {
        TMarletMemoryStream in;
        if (form == 0) {
            in.WriteBuffer(data, int64_t(size));
        } else {
            platform::TZCompressionStream zip(in, 1);
            zip.WriteBuffer(data, int64_t(size));
            zip.Finish();
        }
        in.SetPosition(0);
        TMarletDataPtr<TMarletRemoteWorkspace> workspace(NewDataObject<TMarletRemoteWorkspace>());
        const QByteArray before = Image(workspace.get());
        try {
            if (form == 0)
                workspace->LoadFromBinStream(in);
            else
                workspace->LoadFromZIPStream(in);
        } catch (const EMarletException&) {
            if (Image(workspace.get()) != before) {
                std::fprintf(stderr, "a failed load changed the workspace\n");
                abort();
            }
            continue;
        }
        const QByteArray image = Image(workspace.get());
        TMarletMemoryStream again;
        again.WriteBuffer(image.constData(), image.size());
        again.SetPosition(0);
        TMarletDataPtr<TMarletRemoteWorkspace> copy(NewDataObject<TMarletRemoteWorkspace>());
        try {
            copy->LoadFromBinStream(again);
        } catch (const EMarletException& e) {
            std::fprintf(stderr, "its own image does not load: %s\n", qPrintable(e.Message()));
            abort();
        }
    }
    return 0;
}
