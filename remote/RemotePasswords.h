#pragma once
// Passwords of server accounts are kept as salted PBKDF2 verifiers, never
// in the clear nor in the old scrambled form.
// The verifiers themselves are the program's one form (the secret store's).
#include "platform/SecretStore.h"

#include <QString>

namespace platform {

// A stored password element: a verifier stays as it is; anything else is
// the old scrambled form, which is unscrambled and made a verifier.
QString StoredPasswordToVerifier(const QString& AStored);
// Whether an account's password is APassword: an account without a password
// takes only the empty one, any other one its verifier's password.
bool CheckAccountPassword(const QString& AVerifier, const QString& APassword);

} // namespace platform
