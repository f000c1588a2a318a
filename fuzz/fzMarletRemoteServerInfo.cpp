// Feeds arbitrary bytes to the readers of the server information and the
// session lists a plan server answers with, each from a source that knows
// its size and from a socket that does not (through the client's limit on
// an answer's size). Every failure must be a library error; whatever was
// read must write itself and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/FoundationInit.h"
#include "foundation/MarletIO.h"
#include "remote/MarletRemoteServerInfo.h"
#include "remote/MarletRemoteUtils.h"
#include "remote/RemoteInit.h"

namespace fzMarletRemoteServerInfo_ {

class TFuzzSocketReader : public TMarletStreamReader
{
public:
    using TMarletStreamReader::TMarletStreamReader;
    int64_t RemainingBytes() override { return -1; }
};

bool ReadInto(TMarletReader& AReader, TMarletPersistent& ATarget)
{
    try {
        TMarletObjectReader objects(AReader);
        objects.ClassFilter = MarletRemoteUtils::ClassFilterOf(
            {TMarletRemoteServerInfo::StaticClassInfo(), TMarletRemoteSessionInfo::StaticClassInfo(),
             TMarletRemoteSessionInfoList::StaticClassInfo()});
        objects.ReadObjectProperties(&ATarget);
        return true;
    } catch (const EMarletException&) {
        return false;
    }
}

template <class T>
void ReadBoth(const uint8_t* AData, size_t ASize)
{
    for (int source = 0; source < 2; ++source) {
        TMarletBufferStream stream(const_cast<uint8_t*>(AData), int64_t(ASize));
        T target;
        bool read;
        if (source == 0) {
            TMarletStreamReader reader(&stream, 4096);
            read = ReadInto(reader, target);
        } else {
            TFuzzSocketReader socket(&stream, 0);
            MarletRemoteUtils::TRemoteLimitedReader reader(&socket, 1 << 20);
            read = ReadInto(reader, target);
        }
        if (!read)
            continue;
        TMarletMemoryStream out;
        {
            TMarletStreamWriter writer(&out, 0);
            TMarletObjectWriter objects(writer);
            objects.WriteObjectProperties(&target);
        }
        out.SetPosition(0);
        TMarletStreamReader reader(&out, 4096);
        T again;
        if (!ReadInto(reader, again))
            abort();
    }
}

} // namespace fzMarletRemoteServerInfo_

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializeRemote();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzMarletRemoteServerInfo_;
    ReadBoth<TMarletRemoteServerInfo>(data, size);
    ReadBoth<TMarletRemoteSessionInfoList>(data, size);
    return 0;
}
