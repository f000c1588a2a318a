#pragma once
// Secrets kept for the user (server, SMTP, SMS and upload passwords, tokens)
// and verifiers of the passwords that are only ever compared.
//
// A settings file never holds a secret itself. It holds the text that
// Protect returns in its place:
// - "kc1:<name>" when the secret went to the desktop's keyring (the Secret
//   Service over the session bus, through QtKeychain);
// - "enc1:<base64>" where no keyring runs: the secret encrypted with
//   AES-256-GCM under a random key kept in a key file of mode 0600 in the
//   user's data folder; the base64 text holds the 12-byte nonce, the cipher
//   text and the 16-byte tag, and the name the secret is kept under is
//   authenticated with it, so that a value copied into another setting does
//   not decrypt.
// Passwords that only need to be compared (the full-screen and the options
// password) are kept as "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and
// hash in base64), from which the password cannot be recovered.
//
// Tests and CI use the key-file form: CreateFileSecretStore with a key file
// in a temporary folder.
#include <QString>

#include <memory>
#include <optional>

namespace platform {

class TSecretStore
{
public:
    virtual ~TSecretStore();
    // Keeps ASecret under AName and returns the text to store in its place;
    // an empty secret removes what was kept and returns an empty text.
    virtual QString Protect(const QString& AName, const QString& ASecret) = 0;
    // The secret behind AStored (kept under AName): empty for an empty text,
    // nothing when it cannot be recovered (another key, a damaged value, a
    // keyring that is gone or locked).
    virtual std::optional<QString> Reveal(const QString& AName, const QString& AStored) = 0;
    // "keyring" or "file": where Protect keeps secrets.
    virtual QString Kind() const = 0;
};

// True for the texts that Protect makes ("enc1:" and "kc1:").
bool IsProtectedSecret(const QString& AStored);

// The key-file store. The key file is created (mode 0600, a folder made for
// it 0700)
// on the first Protect; a key file that others may read is restricted to
// its owner before it is used.
std::unique_ptr<TSecretStore> CreateFileSecretStore(const QString& AKeyFileName);

// The keyring store when a Secret Service runs on the session bus (and the
// program was built with QtKeychain), else the key-file store. Both read the
// key-file form, so that values written where no keyring ran stay readable.
std::unique_ptr<TSecretStore> CreateDefaultSecretStore(const QString& AServiceName, const QString& AKeyFileName);

// The process-wide store, set by the program at start-up (and by tests);
// none before.
TSecretStore* SecretStore();
void SetSecretStore(std::unique_ptr<TSecretStore> AStore);

// Password verifiers. An empty password gives an empty verifier; an empty
// verifier matches nothing.
QString MakePasswordVerifier(const QString& APassword);
bool CheckPasswordVerifier(const QString& AVerifier, const QString& APassword);
// True for the texts MakePasswordVerifier makes (it does not check the hash).
bool IsPasswordVerifier(const QString& AText);

} // namespace platform
