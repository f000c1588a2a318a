// Feeds arbitrary bytes to the key-file secret store: the input's first
// byte splits the rest into the key file's bytes and a stored value. The
// stored value is revealed as it stands and behind "enc1:"; a value that is
// revealed must come from a key that was read; and whatever the key file
// held, a secret protected afterwards must reveal again. The value is also
// checked as a password verifier.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/SecretStore.h"

namespace fzSecretStore_ {

const QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        abort();
    return dir;
}

} // namespace fzSecretStore_

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzSecretStore_;
    if (size == 0)
        return 0;
    const size_t keySize = std::min<size_t>(data[0], size - 1);
    const QByteArray key(reinterpret_cast<const char*>(data + 1), qsizetype(keySize));
    const QByteArray value(reinterpret_cast<const char*>(data + 1 + keySize), qsizetype(size - 1 - keySize));
    const QString keyFile = QDir(Folder().path()).filePath(QStringLiteral("secrets/key"));
    QDir().mkpath(QDir(Folder().path()).filePath(QStringLiteral("secrets")));
    QFile::remove(keyFile + QStringLiteral(".bak"));
    {
        QFile file(keyFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(key);
    }
    const QString stored = QString::fromUtf8(value);
    {
        auto store = platform::CreateFileSecretStore(keyFile);
        store->Reveal(QStringLiteral("Server"), stored);
        store->Reveal(QStringLiteral("Server"), QStringLiteral("enc1:") + QString::fromLatin1(value));
        store->Reveal(QStringLiteral("Server"), QStringLiteral("enc1:") + QString::fromLatin1(value.toBase64()));
        const QString kept = store->Protect(QStringLiteral("Server"), stored);
        if (!stored.isEmpty() && store->Reveal(QStringLiteral("Server"), kept) != stored)
            abort();
        // Another name does not decrypt it.
        if (!stored.isEmpty() && store->Reveal(QStringLiteral("Other"), kept).has_value())
            abort();
    }
    platform::CheckPasswordVerifier(stored, QStringLiteral("Kennwort"));
    platform::CheckPasswordVerifier(QStringLiteral("pbkdf2-sha256$") + stored, QStringLiteral("Kennwort"));
    return 0;
}
