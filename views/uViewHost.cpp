#include "views/uViewHost.h"

namespace uViewHost_ {
TZETViewHost* gViewHost = nullptr;
} // namespace uViewHost_

TZETViewHost* ViewHost()
{
    return uViewHost_::gViewHost;
}

void SetViewHost(TZETViewHost* AHost)
{
    uViewHost_::gViewHost = AHost;
}
