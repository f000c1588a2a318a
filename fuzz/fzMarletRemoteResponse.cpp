// Feeds arbitrary bytes to the readers of plan-server answers: a response
// (with a queue whose objects may be of the login profile's classes), a
// request as the server reads it, and a login profile, each from a source
// that knows its size and from one that does not (a socket), the latter
// through the client's limit on an answer's size. Every failure must be a
// library error, and nothing read may leak or be freed twice.
#include <cstddef>
#include <cstdint>

#include "foundation/FoundationInit.h"
#include "foundation/MarletIO.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletRemoteUtils.h"
#include "remote/RemoteInit.h"

namespace fzMarletRemoteResponse_ {

// A socket cannot tell how many bytes are left.
class TFuzzSocketReader : public TMarletStreamReader
{
public:
    using TMarletStreamReader::TMarletStreamReader;
    int64_t RemainingBytes() override { return -1; }
};

void ReadInto(TMarletReader& Reader, TMarletPersistent& Target)
{
    try {
        TMarletObjectReader objects(Reader);
        objects.ClassFilter = MarletRemoteUtils::ClassFilterOf(TMarletRemoteUserWorkspace::WireClasses());
        objects.ReadObjectProperties(&Target);
    } catch (const EMarletException&) {
    }
}

template <class T>
void ReadBoth(const uint8_t* Data, size_t Size)
{
    {
        TMarletBufferStream stream(const_cast<uint8_t*>(Data), int64_t(Size));
        TMarletStreamReader reader(&stream, 4096);
        T target;
        ReadInto(reader, target);
    }
    {
        TMarletBufferStream stream(const_cast<uint8_t*>(Data), int64_t(Size));
        TFuzzSocketReader socket(&stream, 0);
        MarletRemoteUtils::TRemoteLimitedReader reader(&socket, 1 << 20);
        T target;
        ReadInto(reader, target);
    }
}

} // namespace fzMarletRemoteResponse_

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializeRemote();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzMarletRemoteResponse_;
    ReadBoth<TMarletRemoteResponse>(data, size);
    ReadBoth<TMarletRemoteRequest>(data, size);
    ReadBoth<TMarletRemoteUserWorkspace>(data, size);
    return 0;
}
