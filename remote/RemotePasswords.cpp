/*
 * Turns stored account passwords into verifiers and checks typed passwords against them.
 */
#include "remote/RemotePasswords.h"

#include "foundation/MarletStrUtils.h"

namespace platform {

QString StoredPasswordToVerifier(const QString& AStored)
{
    // Empty must stay empty, because CheckAccountPassword reads it as no password.
    if (AStored.isEmpty() || IsPasswordVerifier(AStored))
        return AStored;
    return MakePasswordVerifier(ScrambleString(AStored));
}

bool CheckAccountPassword(const QString& AVerifier, const QString& APassword)
{
    if (AVerifier.isEmpty())
        return APassword.isEmpty();
    return CheckPasswordVerifier(AVerifier, APassword);
}

} // namespace platform
