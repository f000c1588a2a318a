/*
 * Checks the user accounts file: role sets, password storage and what a load does to accounts
 * already in memory. The tests build accounts through the data objects, save them to a temporary
 * directory, look at the raw bytes and load them into a new object. A new object already holds one
 * admin account, and the expected counts build on that. Passwords are compared through
 * CheckKennwort, since the file holds a verifier and not the text.
 */
#include <gtest/gtest.h>

#include "tests/remote/RemoteTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include "remote/uBenutzerdaten.h"

namespace tuBenutzerdaten_ {

TEST(uBenutzerdaten, RolesAreStoredAsBitsAndShownInOrdinalOrder)
{
    TMarletDataPtr<TZETBenutzerdaten> users(NewDataObject<TZETBenutzerdaten>());
    ASSERT_EQ(users->Benutzer()->Count(), 1);
    TZETBenutzer* admin = users->Benutzer()->Items(0);
    EXPECT_EQ(admin->Name(), QStringLiteral("admin"));
    EXPECT_TRUE(admin->Aktiviert());
    EXPECT_EQ(admin->Rollen().Bits(), 1u);
    EXPECT_EQ(admin->GetDisplayName(), QStringLiteral("Benutzer \"admin\""));
    // A role takes the bit of its ordinal: brMasterplaner is bit 0 and brKursplaner bit 8, so the
    // sum is 1 + 256 = 257. The text follows the ordinals, not the order in which the roles are
    // given here.
    admin->SetRollen({TZETBenutzerrolle::brKursplaner, TZETBenutzerrolle::brMasterplaner});
    EXPECT_EQ(admin->Rollen().Bits(), 257u);
    EXPECT_EQ(admin->RollenAsString(), QStringLiteral("Masterplaner, Kursplaner"));
    EXPECT_EQ(BenutzerrolleAsString(TZETBenutzerrolle::brTeamRessourcenSelfService),
              QStringLiteral("Teamressourcen-Self-Service"));
    EXPECT_FALSE(admin->IsLehrer());
    admin->SetLehrerID(TMarletGuid::NewGuid());
    EXPECT_TRUE(admin->IsLehrer());
}

TEST(uBenutzerdaten, AccountsRoundTripWithTheirPasswordsAsVerifiers)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Tesmar.users"));
    const TMarletGuid teacher = TMarletGuid::NewGuid();
    {
        TMarletDataPtr<TZETBenutzerdaten> users(NewDataObject<TZETBenutzerdaten>());
        TZETBenutzer* anna = NewDataObject<TZETBenutzer>(users.get());
        anna->SetName(QStringLiteral("anna"));
        anna->SetKennwort(QStringLiteral("Geheim-42"));
        anna->SetNachname(QStringLiteral("Schmidt"));
        anna->SetVorname(QStringLiteral("Anna"));
        anna->SetEMail(QStringLiteral("anna@example.invalid"));
        anna->SetRollen({TZETBenutzerrolle::brKollegium});
        anna->SetLehrerID(teacher);
        anna->SetLehrerKuerzel(QStringLiteral("SCH"));
        anna->SetAktiviert(false);
        users->Benutzer()->Add(anna);
        users->SaveToFile(fileName);
    }
    const QByteArray text = remotetest::FileBytes(fileName);
    EXPECT_FALSE(text.contains("Geheim-42"));
    EXPECT_TRUE(text.contains("pbkdf2-sha256$"));
    // brKollegium has ordinal 1, so the mask is 1 << 1 = 2, written as a decimal number.
    EXPECT_TRUE(text.contains("<Roles>2</Roles>"));

    TMarletDataPtr<TZETBenutzerdaten> loaded(NewDataObject<TZETBenutzerdaten>());
    loaded->LoadFromFile(fileName);
    // The new object starts with its own admin; a load that appended would give 3 accounts instead
    // of 2.
    ASSERT_EQ(loaded->Benutzer()->Count(), 2) << "exactly the accounts of the file";
    // Find ignores case, whereas the password check below does not.
    TZETBenutzer* anna = loaded->Benutzer()->Find(QStringLiteral("ANNA"));
    ASSERT_TRUE(anna);
    EXPECT_TRUE(anna->CheckKennwort(QStringLiteral("Geheim-42")));
    EXPECT_FALSE(anna->CheckKennwort(QStringLiteral("geheim-42")));
    EXPECT_EQ(anna->Nachname(), QStringLiteral("Schmidt"));
    EXPECT_EQ(anna->Vorname(), QStringLiteral("Anna"));
    EXPECT_EQ(anna->EMail(), QStringLiteral("anna@example.invalid"));
    EXPECT_EQ(anna->Rollen().Bits(), 2u);
    EXPECT_TRUE(anna->LehrerID() == teacher);
    EXPECT_EQ(anna->LehrerKuerzel(), QStringLiteral("SCH"));
    EXPECT_FALSE(anna->Aktiviert());
    EXPECT_TRUE(loaded->Benutzer()->Find(QStringLiteral("admin"))->CheckKennwort(QString()));
}

TEST(uBenutzerdaten, MissingRequiredElementsFailAndOldScrambledPasswordsAreTakenOver)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Tesmar.users"));
    {
        TMarletDataPtr<TZETBenutzerdaten> users(NewDataObject<TZETBenutzerdaten>());
        users->Benutzer()->Items(0)->SetKennwortVerifier(QString(u'X'));
        users->SaveToFile(fileName);
    }
    const QByteArray text = remotetest::FileBytes(fileName);
    // "X" is the old scrambled form of the one character whose units are
    // its complement.
    TMarletDataPtr<TZETBenutzerdaten> loaded(NewDataObject<TZETBenutzerdaten>());
    loaded->LoadFromFile(fileName);
    TZETBenutzer* admin = loaded->Benutzer()->Items(0);
    EXPECT_TRUE(admin->Kennwort().startsWith(QStringLiteral("pbkdf2-sha256$")));
    // The complement is taken on int after promotion, so the cast back to char16_t is needed: 0x58
    // becomes 0xFFA7.
    EXPECT_TRUE(admin->CheckKennwort(QString(QChar(char16_t(~u'X')))));

    for (const char* element : {"Active", "Roles"}) {
        SCOPED_TRACE(element);
        // Starts from the intact text in each pass, so just one element is missing at a time.
        QByteArray damaged = text;
        const QByteArray open = QByteArray("<") + element + ">";
        const QByteArray close = QByteArray("</") + element + ">";
        const qsizetype from = damaged.indexOf(open);
        const qsizetype to = damaged.indexOf(close);
        ASSERT_GE(from, 0);
        ASSERT_GT(to, from);
        // Cuts from the start tag through the end of the end tag. For a Roles element with the
        // value 1, the start tag takes 7 bytes, the value 1 and the end tag 8, so 16 bytes go.
        damaged.remove(from, to + close.size() - from);
        ASSERT_TRUE(remotetest::WriteFileBytes(fileName, damaged));
        TMarletDataPtr<TZETBenutzerdaten> target(NewDataObject<TZETBenutzerdaten>());
        EXPECT_ANY_THROW(target->LoadFromFile(fileName));
        EXPECT_EQ(target->Benutzer()->Count(), 1) << "a failed load keeps what was there";
    }
}

} // namespace tuBenutzerdaten_
