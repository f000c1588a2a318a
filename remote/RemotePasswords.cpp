#include "remote/RemotePasswords.h"

#include "foundation/MarletStrUtils.h"

namespace platform {

QString StoredPasswordToVerifier(const QString& AStored)
{
    if (AStored.isEmpty() || IsPasswordVerifier(AStored))
        return AStored;
    return MakePasswordVerifier(ScrambleString(AStored));
}

} // namespace platform
