/*
 * Tests a secret store whose key lies in a file, and the password verifiers that go with it.
 * Protect turns a value into a text bound to a setting's name, and Reveal returns the value, or
 * nothing if the name, key or text does not fit. The key file is created when Protect first has
 * something to keep, and a later store over the same path can read the same values. Verifiers need
 * no key file: they are salted and can only be checked against a password, not turned back into
 * one.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "platform/SecretStore.h"

namespace tSecretStore_ {

// The platform namespace has a function of the same name, so the last test calls that one with its
// namespace.
class SecretStore : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    // The two folders in this path do not exist at first, which lets a test see that the store
    // creates them along with the key.
    QString KeyFile() const { return FDir.filePath(QStringLiteral("data/sub/secret.key")); }
    // Returns the permission bits of a path. A failed stat gives 0xFFFF, which no result masked
    // with 0777 can equal, so a missing file also fails the comparisons below.
    static unsigned Mode(const QString& APath)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(APath).constData(), &st) != 0)
            return 0xFFFF;
        return unsigned(st.st_mode & 0777);
    }
    QTemporaryDir FDir;
};

} // namespace tSecretStore_

using tSecretStore_::SecretStore;

TEST_F(SecretStore, FileFormRoundTripsWithoutTheSecretInTheText)
{
    auto store = platform::CreateFileSecretStore(KeyFile());
    EXPECT_EQ(store->Kind(), QStringLiteral("file"));
    // Mixes ASCII, umlauts, the euro sign and a character that takes two UTF-16 units, so a lossy
    // conversion on the way would be noticed.
    const QString secret = QStringLiteral("Gehe1m!ÄÖü€ 𝄞");
    const QString stored = store->Protect(QStringLiteral("SMTPPassword"), secret);
    ASSERT_TRUE(stored.startsWith(QStringLiteral("enc1:")));
    EXPECT_TRUE(platform::IsProtectedSecret(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Gehe1m")));
    EXPECT_EQ(store->Reveal(QStringLiteral("SMTPPassword"), stored), secret);
    // The nonce is new each time.
    EXPECT_NE(store->Protect(QStringLiteral("SMTPPassword"), secret), stored);

    // The key file (and its folders) were made for the owner only.
    EXPECT_EQ(Mode(KeyFile()), 0600u);
    // The mask leaves only the bits for group and others: 0700 gives 0, while 0755 would give 055.
    EXPECT_EQ(Mode(QFileInfo(KeyFile()).absolutePath()) & 0077u, 0u);
    EXPECT_EQ(QFileInfo(KeyFile()).size(), 32);

    // A second store over the same key file reads the value.
    auto again = platform::CreateFileSecretStore(KeyFile());
    EXPECT_EQ(again->Reveal(QStringLiteral("SMTPPassword"), stored), secret);
}

// Every mismatch ends in nullopt, not in a wrong text or an exception, so a caller has one result
// to test for.
TEST_F(SecretStore, ValuesThatDoNotBelongFailToReveal)
{
    auto store = platform::CreateFileSecretStore(KeyFile());
    const QString stored = store->Protect(QStringLiteral("SMSPassword"), QStringLiteral("abc"));
    // Another setting's name, a changed character, another key, a text of
    // another form.
    EXPECT_EQ(store->Reveal(QStringLiteral("SMTPPassword"), stored), std::nullopt);
    QString changed = stored;
    // A character inside the cipher text (the last ones also carry padding bits).
    const qsizetype at = QStringLiteral("enc1:").size() + 20;
    // Chooses a letter that surely differs: an A becomes g, anything else becomes A. The text
    // keeps its length and form, and only its content is altered.
    changed[at] = changed[at] == u'A' ? u'g' : u'A';
    EXPECT_EQ(store->Reveal(QStringLiteral("SMSPassword"), changed), std::nullopt);
    auto other = platform::CreateFileSecretStore(FDir.filePath(QStringLiteral("other.key")));
    // Protecting something first gives this store a key of its own. Otherwise the next line would
    // test a missing key instead of a different one.
    other->Protect(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(other->Reveal(QStringLiteral("SMSPassword"), stored), std::nullopt);
    // Three faults of form: the prefix with unreadable characters after it, the prefix alone, and
    // a text without the prefix.
    EXPECT_EQ(store->Reveal(QStringLiteral("SMSPassword"), QStringLiteral("enc1:!!!")), std::nullopt);
    EXPECT_EQ(store->Reveal(QStringLiteral("SMSPassword"), QStringLiteral("enc1:")), std::nullopt);
    EXPECT_EQ(store->Reveal(QStringLiteral("SMSPassword"), QStringLiteral("abc")), std::nullopt);
    // A store without a key file reveals nothing and creates none for it.
    auto fresh = platform::CreateFileSecretStore(FDir.filePath(QStringLiteral("none.key")));
    EXPECT_EQ(fresh->Reveal(QStringLiteral("SMSPassword"), stored), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("none.key"))));
}

TEST_F(SecretStore, EmptySecretsAreEmptyTexts)
{
    auto store = platform::CreateFileSecretStore(KeyFile());
    EXPECT_EQ(store->Protect(QStringLiteral("UploadPassword"), QString()), QString());
    // The result is an optional holding an empty text, not nullopt, which keeps "no secret set"
    // apart from "could not be read".
    EXPECT_EQ(store->Reveal(QStringLiteral("UploadPassword"), QString()), QString());
    EXPECT_FALSE(platform::IsProtectedSecret(QString()));
    // Nothing was kept, so no key file was needed.
    EXPECT_FALSE(QFileInfo::exists(KeyFile()));
}

TEST_F(SecretStore, KeyFileOpenToOthersIsRestrictedAndADamagedOneReplaced)
{
    const QString stored = platform::CreateFileSecretStore(KeyFile())->Protect(QStringLiteral("a"), QStringLiteral("b"));
    ASSERT_EQ(::chmod(QFile::encodeName(KeyFile()).constData(), 0644), 0);
    // Using the store is enough to narrow the permissions. The key itself stays the same, so the
    // older value can still be read.
    EXPECT_EQ(platform::CreateFileSecretStore(KeyFile())->Reveal(QStringLiteral("a"), stored), QStringLiteral("b"));
    EXPECT_EQ(Mode(KeyFile()), 0600u);

    // A key file of the wrong size is no key: kept aside as .bak, a new
    // one serves new values.
    {
        // The inner block closes the file, so the five bytes are on disk before a store looks at
        // them.
        QFile file(KeyFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("short");
    }
    auto store = platform::CreateFileSecretStore(KeyFile());
    // The text was protected with the key that is now lost, so it cannot be read again, and a new
    // key does not help.
    EXPECT_EQ(store->Reveal(QStringLiteral("a"), stored), std::nullopt);
    const QString renewed = store->Protect(QStringLiteral("a"), QStringLiteral("c"));
    EXPECT_EQ(store->Reveal(QStringLiteral("a"), renewed), QStringLiteral("c"));
    // Five is the length of the damaged content, which shows that the backup holds the old file
    // and not the new key.
    EXPECT_EQ(QFileInfo(KeyFile() + QStringLiteral(".bak")).size(), 5);
    EXPECT_EQ(Mode(KeyFile()), 0600u);
}

TEST_F(SecretStore, PasswordVerifiersMatchOnlyTheirPassword)
{
    const QString verifier = platform::MakePasswordVerifier(QStringLiteral("Vollbild"));
    ASSERT_TRUE(platform::IsPasswordVerifier(verifier));
    // The iteration count is part of the text, so checking can take it from there.
    EXPECT_TRUE(verifier.startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
    EXPECT_FALSE(verifier.contains(QStringLiteral("Vollbild")));
    EXPECT_TRUE(platform::CheckPasswordVerifier(verifier, QStringLiteral("Vollbild")));
    // The wrong passwords differ in case, by a trailing space, by being empty and by one missing
    // letter, so the check may neither trim nor fold its input.
    for (const char* wrong : {"vollbild", "Vollbild ", "", "Vollbil"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(platform::CheckPasswordVerifier(verifier, QString::fromUtf8(wrong)));
    }
    // Salted: the same password gives another verifier that also matches.
    const QString second = platform::MakePasswordVerifier(QStringLiteral("Vollbild"));
    // Equal passwords give different texts, so verifiers must not be compared with each other;
    // only CheckPasswordVerifier can tell whether a password fits.
    EXPECT_NE(second, verifier);
    EXPECT_TRUE(platform::CheckPasswordVerifier(second, QStringLiteral("Vollbild")));

    EXPECT_EQ(platform::MakePasswordVerifier(QString()), QString());
    // No password gives no verifier, and an empty verifier matches nothing, not even the empty
    // password.
    EXPECT_FALSE(platform::CheckPasswordVerifier(QString(), QString()));
    // Malformed verifiers match nothing, also not with absurd iteration counts.
    const QStringList parts = verifier.split(u'$');
    ASSERT_EQ(parts.size(), 4);
    // Covers a count of zero, a huge count, a missing last part, a last part that is too short and
    // a text without any structure. The huge count is about ten thousand times the usual 100000,
    // so it has to be rejected before any hashing starts.
    for (const QString& bad :
         {QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(parts[2], parts[3]),
          QStringLiteral("pbkdf2-sha256$999999999$%1$%2").arg(parts[2], parts[3]),
          QStringLiteral("pbkdf2-sha256$100000$%1").arg(parts[2]),
          QStringLiteral("pbkdf2-sha256$100000$%1$AAAA").arg(parts[2]), QStringLiteral("Vollbild")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(platform::CheckPasswordVerifier(bad, QStringLiteral("Vollbild")));
    }
}

TEST_F(SecretStore, ProcessWideStoreIsTheOneSet)
{
    platform::SetSecretStore(platform::CreateFileSecretStore(KeyFile()));
    ASSERT_NE(platform::SecretStore(), nullptr);
    EXPECT_EQ(platform::SecretStore()->Kind(), QStringLiteral("file"));
    // The store is process-wide while its key path lies in this test's temporary directory, so it
    // must not stay set for later tests.
    platform::SetSecretStore(nullptr);
    EXPECT_EQ(platform::SecretStore(), nullptr);
}
