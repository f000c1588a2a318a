#pragma once
// Passwords of server accounts are kept as salted PBKDF2 verifiers, never
// in the clear nor in the old scrambled form:
//     "pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>"
// The empty password has the empty verifier.
#include <QString>

namespace platform {

constexpr int PasswordVerifierIterations = 60000;

// A new verifier (random salt) of APassword; empty for an empty password.
QString MakePasswordVerifier(const QString& APassword);
// True when AText has the verifier form.
bool IsPasswordVerifier(const QString& AText);
// Whether APassword matches AVerifier (compared in constant time); an empty
// verifier matches only the empty password, a malformed one nothing.
bool CheckPasswordVerifier(const QString& AVerifier, const QString& APassword);
// A stored password element: a verifier stays as it is; anything else is
// the old scrambled form, which is unscrambled and made a verifier.
QString StoredPasswordToVerifier(const QString& AStored);

} // namespace platform
