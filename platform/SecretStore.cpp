/*
 * Turns secrets into text that can be kept in settings, and back, and makes and checks password
 * verifiers. The file store encrypts with a key from a key file that it loads or creates on first
 * need; the keyring store puts the secret into the desktop keyring, returns only a reference, and
 * falls back to the file store when the keyring refuses. The prefix of a stored text tells which
 * way it was protected, so Reveal can handle both kinds. Verifiers are independent of the stores:
 * they hold a salted hash that can be checked but not turned back into the password.
 */
#include "platform/SecretStore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef ONDO_HAS_QTKEYCHAIN
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>
#endif

namespace platform {

namespace SecretStore_ {

// These sizes belong to AES-256-GCM. With the prefixes they define the stored format, so changing
// one makes existing key files or stored secrets unreadable.
constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
const QString FilePrefix = QStringLiteral("enc1:");
const QString KeyringPrefix = QStringLiteral("kc1:");
const QString VerifierPrefix = QStringLiteral("pbkdf2-sha256$");
constexpr int VerifierIterations = 100000;
// A verifier read from a file may not make a check arbitrarily slow.
constexpr int MaxVerifierIterations = 10000000;
constexpr int SaltSize = 16;
constexpr int HashSize = 32;

// Returns an empty array when the generator fails; callers must compare the size before they use
// the result.
QByteArray RandomBytes(int ACount)
{
    QByteArray bytes(ACount, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), ACount) != 1)
        return QByteArray();
    return bytes;
}

// Writes a new key file: a folder it makes only for its owner, the file created
// exclusively with mode 0600, so that no other user ever sees the key.
QByteArray CreateKeyFile(const QString& AFileName)
{
    const QString folder = QFileInfo(AFileName).absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return QByteArray();
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    const QByteArray path = QFile::encodeName(AFileName);
    const QByteArray key = RandomBytes(KeySize);
    if (key.size() != KeySize)
        return QByteArray();
    // O_EXCL makes this fail when the file already exists, so two processes starting together
    // can't overwrite each other's key. EnsureKey then reads the file of the one that came first.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return QByteArray();
    // The key counts only once it has reached the disk: a secret encrypted with a key that was
    // then lost could not be decrypted again.
    const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size() && ::fsync(fd) == 0;
    ::close(fd);
    // A partial file must go, since ReadKeyFile would refuse it for its size and O_EXCL would
    // block the next attempt.
    if (!written) {
        ::unlink(path.constData());
        return QByteArray();
    }
    return key;
}

// The key of an existing key file, restricted to its owner first; empty
// when the file is missing or is no key.
QByteArray ReadKeyFile(const QString& AFileName)
{
    const QByteArray path = QFile::encodeName(AFileName);
    // O_NOFOLLOW refuses a symbolic link in place of the key file. The checks below use the open
    // descriptor, so they apply to the very file that is read.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return QByteArray();
    struct stat st {};
    QByteArray key;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size == KeySize) {
        // Any bit for group or others counts: mode 0644 leaves 044 under the mask, and the file is
        // set to 0600.
        if ((st.st_mode & 077) != 0)
            ::fchmod(fd, 0600);
        key.resize(KeySize);
        if (::read(fd, key.data(), KeySize) != KeySize)
            key.clear();
    }
    ::close(fd);
    return key;
}

// This text is authenticated but not stored. It ties an encrypted value to its name, so a value
// copied to another name fails to decrypt.
QByteArray AssociatedData(const QString& AName)
{
    return FilePrefix.toUtf8() + AName.toUtf8();
}

// Returns the prefix and the Base64 form of nonce, ciphertext and tag, or an empty string on
// failure. AKey must hold KeySize bytes, because OpenSSL reads that many from the bare pointer;
// EnsureKey sees to that. A secret of 3 bytes gives 12 + 3 + 16 = 31 bytes, which is 44 Base64
// characters after "enc1:".
QString Encrypt(const QByteArray& AKey, const QString& AName, const QString& ASecret)
{
    // GCM must never use a nonce twice with the same key, so every call draws a new one and stores
    // it with the value.
    const QByteArray nonce = RandomBytes(NonceSize);
    if (nonce.size() != NonceSize)
        return QString();
    const QByteArray plain = ASecret.toUtf8();
    const QByteArray aad = AssociatedData(AName);
    QByteArray cipher(plain.size() + 16, '\0');
    unsigned char tag[TagSize];
    int length = 0;
    int total = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // The order matters: cipher, nonce length, key and nonce, associated data, then the text. Each
    // step runs only if the one before succeeded. The update without an output buffer feeds the
    // associated data, and the length it sets is replaced by the next update.
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(AKey.constData()),
                                 reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
              EVP_EncryptUpdate(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(aad.constData()),
                                int(aad.size())) == 1 &&
              EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &length,
                                reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())) == 1;
    total = length;
    ok = ok && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + total, &length) == 1;
    total += length;
    // The tag exists only after the final step.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, TagSize, tag) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return QString();
    cipher.truncate(total);
    const QByteArray blob = nonce + cipher + QByteArray(reinterpret_cast<const char*>(tag), TagSize);
    return FilePrefix + QString::fromLatin1(blob.toBase64());
}

std::optional<QString> Decrypt(const QByteArray& AKey, const QString& AName, const QString& AStored)
{
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        AStored.mid(FilePrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Anything shorter than 28 bytes can't hold both nonce and tag, and the length of the middle
    // part below would be negative.
    if (!decoded || decoded.decoded.size() < NonceSize + TagSize)
        return std::nullopt;
    const QByteArray& blob = decoded.decoded;
    const QByteArray nonce = blob.left(NonceSize);
    const QByteArray cipher = blob.mid(NonceSize, blob.size() - NonceSize - TagSize);
    QByteArray tag = blob.right(TagSize);
    const QByteArray aad = AssociatedData(AName);
    QByteArray plain(cipher.size() + 16, '\0');
    int length = 0;
    int total = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(AKey.constData()),
                                 reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
              EVP_DecryptUpdate(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(aad.constData()),
                                int(aad.size())) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &length,
                                reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size())) == 1;
    total = length;
    // The expected tag must be set before the final step, which compares it. Until that has
    // passed, the bytes in plain are unverified and must not be returned.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1;
    // The tag check: a changed value, name or key fails here.
    ok = ok && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + total, &length) == 1;
    total += length;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    plain.truncate(total);
    return QString::fromUtf8(plain);
}

class TFileSecretStore : public TSecretStore
{
public:
    // The key file isn't touched here; the first Protect or Reveal that needs the key loads it.
    explicit TFileSecretStore(const QString& AKeyFileName) : FKeyFileName(AKeyFileName) {}

    QString Protect(const QString& AName, const QString& ASecret) override
    {
        // An empty secret is stored as empty text without needing a key. A failure also gives
        // empty text, so for a non-empty secret an empty result means it was not protected.
        if (ASecret.isEmpty())
            return QString();
        if (!EnsureKey(true))
            return QString();
        return Encrypt(FKey, AName, ASecret);
    }

    std::optional<QString> Reveal(const QString& AName, const QString& AStored) override
    {
        // Empty text reveals as an empty secret, which differs from the missing result that
        // reports a failure.
        if (AStored.isEmpty())
            return QString();
        // Reading never creates a key, since a new one could not decrypt what is already stored.
        if (!AStored.startsWith(FilePrefix) || !EnsureKey(false))
            return std::nullopt;
        return Decrypt(FKey, AName, AStored);
    }

    QString Kind() const override { return QStringLiteral("file"); }

private:
    // Makes FKey usable and says whether it is. A loaded key stays cached for the life of the
    // store; after a failure the next call tries the file again.
    bool EnsureKey(bool ACreate)
    {
        if (FKey.size() == KeySize)
            return true;
        FKey = ReadKeyFile(FKeyFileName);
        if (FKey.size() == KeySize || !ACreate)
            return FKey.size() == KeySize;
        if (QFileInfo::exists(FKeyFileName)) {
            // A damaged key file decrypts nothing; keep it aside for
            // whoever wants to look at it, then start with a new key.
            const QString backup = FKeyFileName + QStringLiteral(".bak");
            // QFile::rename doesn't replace an existing file, so an older backup has to be removed
            // first.
            QFile::remove(backup);
            QFile::rename(FKeyFileName, backup);
        }
        FKey = CreateKeyFile(FKeyFileName);
        if (FKey.isEmpty())
            FKey = ReadKeyFile(FKeyFileName); // another process was first
        return FKey.size() == KeySize;
    }

    QString FKeyFileName;
    QByteArray FKey;
};

#ifdef ONDO_HAS_QTKEYCHAIN

// Runs a keychain job to its end; the jobs report through signals, so a
// local event loop waits, bounded so that a keyring that never answers
// does not hang the program.
bool RunKeychainJob(QKeychain::Job& AJob)
{
    // While this loop waits it also delivers the program's other events, so code elsewhere can
    // run, and even call the store again, before this function returns.
    QEventLoop loop;
    QObject::connect(&AJob, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context object, so a timer still pending when the job is done goes
    // away with the loop.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // The callers keep their jobs on the stack; a job that deleted itself when finished would free
    // memory that is not on the heap.
    AJob.setAutoDelete(false);
    AJob.start();
    loop.exec();
    return AJob.error() == QKeychain::NoError;
}

class TKeyringSecretStore : public TSecretStore
{
public:
    TKeyringSecretStore(const QString& AServiceName, const QString& AKeyFileName)
        : FServiceName(AServiceName), FFileStore(AKeyFileName) {}

    QString Protect(const QString& AName, const QString& ASecret) override
    {
        if (ASecret.isEmpty()) {
            // Clearing a secret also removes its keyring entry. The result is ignored, as there
            // may be no such entry.
            QKeychain::DeletePasswordJob job(FServiceName);
            job.setInsecureFallback(false);
            job.setKey(AName);
            RunKeychainJob(job);
            return QString();
        }
        QKeychain::WritePasswordJob job(FServiceName);
        // Without this the library may keep the password in plain settings when it finds no
        // keyring.
        job.setInsecureFallback(false);
        job.setKey(AName);
        job.setTextData(ASecret);
        if (RunKeychainJob(job))
            return KeyringPrefix + AName;
        // A locked or refused keyring: the key file keeps the secret.
        return FFileStore.Protect(AName, ASecret);
    }

    std::optional<QString> Reveal(const QString& AName, const QString& AStored) override
    {
        // Text the file store made while the keyring was refused carries the other prefix, and
        // empty text carries none; the file store handles both.
        if (!AStored.startsWith(KeyringPrefix))
            return FFileStore.Reveal(AName, AStored);
        QKeychain::ReadPasswordJob job(FServiceName);
        job.setInsecureFallback(false);
        // The entry name comes from the stored text, not from AName: "kc1:mail" reads the entry
        // "mail" whatever name the caller passes.
        job.setKey(AStored.mid(KeyringPrefix.size()));
        if (!RunKeychainJob(job))
            return std::nullopt;
        return job.textData();
    }

    QString Kind() const override { return QStringLiteral("keyring"); }

private:
    QString FServiceName;
    TFileSecretStore FFileStore;
};

bool SecretServiceRuns()
{
    // Both the session bus and the event loop of the keychain jobs need an application object.
    if (!QCoreApplication::instance())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // Asks whether the name is owned right now; a service that could be started but isn't running
    // counts as absent. A failed call gives false.
    return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
}

#endif

// Owns the store that SecretStore() hands out; null until SetSecretStore is called.
std::unique_ptr<TSecretStore> GStore;

// Accepts 1 to 10000000. The number is returned even when it is refused, so the caller must look
// at AOk before using it.
int ParseVerifierIterations(const QString& AText, bool& AOk)
{
    const int value = AText.toInt(&AOk);
    AOk = AOk && value > 0 && value <= MaxVerifierIterations;
    return value;
}

// The same password, salt and count always give the same hash, which is what a check relies on. An
// empty result means the derivation failed.
QByteArray DeriveHash(const QString& APassword, const QByteArray& ASalt, int AIterations)
{
    const QByteArray password = APassword.toUtf8();
    QByteArray hash(HashSize, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(ASalt.constData()), int(ASalt.size()), AIterations,
                          EVP_sha256(), HashSize, reinterpret_cast<unsigned char*>(hash.data())) != 1)
        return QByteArray();
    return hash;
}

} // namespace SecretStore_

TSecretStore::~TSecretStore() = default;

bool IsProtectedSecret(const QString& AStored)
{
    // Looks at the prefix alone; whether the text can be revealed shows only in Reveal.
    return AStored.startsWith(SecretStore_::FilePrefix) || AStored.startsWith(SecretStore_::KeyringPrefix);
}

std::unique_ptr<TSecretStore> CreateFileSecretStore(const QString& AKeyFileName)
{
    return std::make_unique<SecretStore_::TFileSecretStore>(AKeyFileName);
}

std::unique_ptr<TSecretStore> CreateDefaultSecretStore(const QString& AServiceName, const QString& AKeyFileName)
{
#ifdef ONDO_HAS_QTKEYCHAIN
    // The choice is made once, here. A keyring that appears later isn't used by a file store
    // already created.
    if (SecretStore_::SecretServiceRuns())
        return std::make_unique<SecretStore_::TKeyringSecretStore>(AServiceName, AKeyFileName);
#else
    (void)AServiceName;
#endif
    return CreateFileSecretStore(AKeyFileName);
}

TSecretStore* SecretStore()
{
    return SecretStore_::GStore.get();
}

void SetSecretStore(std::unique_ptr<TSecretStore> AStore)
{
    // This destroys the previous store, so a pointer obtained earlier from SecretStore() must not
    // be used afterwards.
    SecretStore_::GStore = std::move(AStore);
}

QString MakePasswordVerifier(const QString& APassword)
{
    using namespace SecretStore_;
    if (APassword.isEmpty())
        return QString();
    // A new salt each time means that two verifiers of the same password differ; they can't be
    // compared as text.
    const QByteArray salt = RandomBytes(SaltSize);
    const QByteArray hash = salt.size() == SaltSize ? DeriveHash(APassword, salt, VerifierIterations) : QByteArray();
    if (hash.isEmpty())
        return QString();
    // The count is stored with the hash, so verifiers made with another count can still be
    // checked. Base64 has no "$", which keeps the three parts separable.
    return VerifierPrefix + QString::number(VerifierIterations) + u'$' + QString::fromLatin1(salt.toBase64()) +
           u'$' + QString::fromLatin1(hash.toBase64());
}

bool CheckPasswordVerifier(const QString& AVerifier, const QString& APassword)
{
    using namespace SecretStore_;
    // An empty verifier, as made for an empty password, ends here and matches nothing, not even an
    // empty password.
    if (!IsPasswordVerifier(AVerifier))
        return false;
    const QStringList parts = AVerifier.mid(VerifierPrefix.size()).split(u'$');
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const int iterations = ParseVerifierIterations(parts[0], ok);
    const auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The hash must have its full length because the comparison below reads HashSize bytes from
    // both sides.
    if (!ok || !salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != HashSize)
        return false;
    const QByteArray candidate = DeriveHash(APassword, salt.decoded, iterations);
    // The size test catches a failed derivation. CRYPTO_memcmp takes the same time wherever the
    // bytes differ, so timing doesn't tell how much of the hash matched.
    return candidate.size() == HashSize && CRYPTO_memcmp(candidate.constData(), hash.decoded.constData(), HashSize) == 0;
}

bool IsPasswordVerifier(const QString& AText)
{
    return AText.startsWith(SecretStore_::VerifierPrefix);
}

} // namespace platform
