// Feeds arbitrary bytes through a connected stream socket to the socket
// reader: every typed read over a peer that sends the input and closes must
// end in the data or a library error, never hang or crash.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/FoundationInit.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletSockets.h"
#include "fuzz/FuzzReaders.h"

namespace fzMarletSockets_ {

// One end of a socket pair in the place of a connected TCP socket.
class TPairSocket : public TMarletTCPSocket
{
public:
    explicit TPairSocket(int AHandle) { FHandle = AHandle; }
};

} // namespace fzMarletSockets_

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzMarletSockets_;
    // The whole input must fit into the pair's buffer before it is read.
    if (size > 65536)
        return 0;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return 0;
    const int bufferSize = 262144;
    ::setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof(bufferSize));
    ::setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(pair[1], data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    ::close(pair[1]);
    {
        TPairSocket socket(pair[0]);
        TMarletTCPSocketReader reader(&socket);
        reader.TimeOut = 50;
        reader.Deadline = 1000;
        fuzzreaders::ReadEverything(reader);
    }
    return 0;
}
