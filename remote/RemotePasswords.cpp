#include "remote/RemotePasswords.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "foundation/MarletStrUtils.h"

namespace RemotePasswords_ {

const QString SPrefix = QStringLiteral("pbkdf2-sha256");
constexpr int kHashSize = 32;
constexpr int kMaxIterations = 10000000;

QByteArray DeriveKey(const QString& APassword, const QByteArray& ASalt, int AnIterations)
{
    const QByteArray password = APassword.toUtf8();
    QByteArray key(kHashSize, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(ASalt.constData()), int(ASalt.size()), AnIterations,
                          EVP_sha256(), kHashSize, reinterpret_cast<unsigned char*>(key.data())) != 1)
        return QByteArray();
    return key;
}

} // namespace RemotePasswords_

namespace platform {

QString MakePasswordVerifier(const QString& APassword)
{
    if (APassword.isEmpty())
        return QString();
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    const QByteArray key = RemotePasswords_::DeriveKey(APassword, salt, PasswordVerifierIterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(RemotePasswords_::SPrefix)
        .arg(PasswordVerifierIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool IsPasswordVerifier(const QString& AText)
{
    const QStringList parts = AText.split(u'$');
    return parts.size() == 4 && parts.at(0) == RemotePasswords_::SPrefix;
}

bool CheckPasswordVerifier(const QString& AVerifier, const QString& APassword)
{
    if (AVerifier.isEmpty())
        return APassword.isEmpty();
    const QStringList parts = AVerifier.split(u'$');
    if (parts.size() != 4 || parts.at(0) != RemotePasswords_::SPrefix)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > RemotePasswords_::kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    const QByteArray key = RemotePasswords_::DeriveKey(APassword, salt, iterations);
    return !key.isEmpty() && key.size() == expected.size() &&
           CRYPTO_memcmp(key.constData(), expected.constData(), size_t(key.size())) == 0;
}

QString StoredPasswordToVerifier(const QString& AStored)
{
    if (AStored.isEmpty() || IsPasswordVerifier(AStored))
        return AStored;
    return MakePasswordVerifier(ScrambleString(AStored));
}

} // namespace platform
