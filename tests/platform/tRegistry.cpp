/*
 * Exercises a registry of keys and typed values that is stored in one INI file per scope. The
 * fixture directs both scopes into a temporary directory, so the tests work on files of their own.
 * A Registry object opens a key, which becomes the current one, and then reads and writes values
 * in it; paths with a leading separator start at the root instead. Where a test checks what was
 * stored, the writing object goes out of scope before another one reads.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/Registry.h"

using platform::RegistryScope;
using platform::RegistryValueType;

namespace {

// Shares its name with the class under test, so the test bodies have to write platform::Registry
// in full; the bare name would mean this fixture.
class Registry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // without a usable directory.
        ASSERT_TRUE(FDir.isValid());
        platform::SetRegistryFolder(RegistryScope::CurrentUser, FDir.filePath("user"));
        platform::SetRegistryFolder(RegistryScope::LocalMachine, FDir.filePath("machine"));
    }
    void TearDown() override
    {
        // The folders are process-wide settings, and the temporary directory is deleted with the
        // fixture. Neither scope may keep pointing into it.
        platform::SetRegistryFolder(RegistryScope::CurrentUser, QString());
        platform::SetRegistryFolder(RegistryScope::LocalMachine, QString());
    }
    // Removes itself and its contents on destruction, which comes after TearDown has reset the
    // folders.
    QTemporaryDir FDir;
};

} // namespace

TEST_F(Registry, ScopesAreSeparateFilesInTheGivenFolders)
{
    EXPECT_EQ(platform::RegistryFileName(RegistryScope::CurrentUser), FDir.filePath("user/user.ini"));
    EXPECT_EQ(platform::RegistryFileName(RegistryScope::LocalMachine), FDir.filePath("machine/machine.ini"));
    {
        // The block ends the object's life before the file is looked for, so the check does not
        // depend on when the values are written out.
        platform::Registry user(RegistryScope::CurrentUser);
        ASSERT_TRUE(user.OpenKey("Software\\Korbel Systems\\Tesmar 6\\Ondo", true));
        ASSERT_TRUE(user.WriteString("BinFolder", "/opt/ondo"));
    }
    platform::Registry machine(RegistryScope::LocalMachine, true);
    EXPECT_FALSE(machine.KeyExists("\\Software\\Korbel Systems"));
    EXPECT_TRUE(QFileInfo::exists(FDir.filePath("user/user.ini")));
}

// Lookup ignores case, but the spelling used when a key was created is kept. Opening it in
// capitals therefore still reports the original form as the current key.
TEST_F(Registry, KeyPathsIgnoreCaseAndKeepTheirSpelling)
{
    platform::Registry reg;
    // The second argument decides whether missing keys are created. With false, opening a key that
    // does not exist fails.
    EXPECT_FALSE(reg.OpenKey("\\Software\\Korbel Systems", false));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Korbel Systems\\Tesmar 6", true));
    EXPECT_EQ(reg.CurrentKey(), "Software\\Korbel Systems\\Tesmar 6");
    // Relative to the current key, "/" also separates, doubled separators skipped.
    ASSERT_TRUE(reg.OpenKey("Ondo//Layouts", true));
    EXPECT_EQ(reg.CurrentKey(), "Software\\Korbel Systems\\Tesmar 6\\Ondo\\Layouts");
    // The leading separator makes this path absolute. Without it the search would begin at
    // Layouts, the key opened just before.
    ASSERT_TRUE(reg.OpenKey("/SOFTWARE/korbel systems/TESMAR 6", false));
    EXPECT_EQ(reg.CurrentKey(), "Software\\Korbel Systems\\Tesmar 6");
    EXPECT_TRUE(reg.HasSubKeys());
    // Only direct children are listed, so Layouts, one level further down, does not appear.
    EXPECT_EQ(reg.KeyNames(), QStringList{"Ondo"});
    // An empty created key exists and has no values.
    ASSERT_TRUE(reg.CreateKey("Main"));
    EXPECT_TRUE(reg.KeyExists("\\software\\korbel systems\\tesmar 6\\main"));
    ASSERT_TRUE(reg.OpenKey("Main", false));
    EXPECT_TRUE(reg.ValueNames().isEmpty());
    EXPECT_FALSE(reg.HasSubKeys());
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentKey(), "");
    EXPECT_EQ(reg.KeyNames(), QStringList{"Software"});
}

TEST_F(Registry, TypedValuesSurviveAReopen)
{
    // Several of these strings imitate the file's own notation, with type prefixes, separators,
    // percent codes, a line break and outer spaces. Each must come back unchanged and still be a
    // string, not a number or a list.
    const QStringList awkward = {"", "plain", "a,b,c", "dword:00000001", "hex:00ff", "sz:x", " spaced ",
                                 "Pfad\\mit/Trennern%20", "Grüße ÄÖÜ €", "a=b;c\"d", "@at", "line\nbreak"};
    {
        platform::Registry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Test", true));
        // The position gives the name, S0 to S11. Reading uses a small s, which also shows that
        // value names ignore case.
        for (int i = 0; i < awkward.size(); ++i)
            ASSERT_TRUE(reg.WriteString(QString("S%1").arg(i), awkward[i]));
        ASSERT_TRUE(reg.WriteInteger("Int", -5));
        ASSERT_TRUE(reg.WriteInteger("Max", INT32_MAX));
        // The length is given because the data begins with a zero byte, where a plain C string
        // would end.
        ASSERT_TRUE(reg.WriteBinary("Bin", QByteArray("\x00\x01\xfe\xff", 4)));
        ASSERT_TRUE(reg.WriteBinary("Empty", QByteArray()));
        ASSERT_TRUE(reg.WriteString("Name/with\\slashes%", "v"));
        ASSERT_TRUE(reg.WriteString("", "default value"));
        ASSERT_TRUE(reg.Flush());
    }
    // A second, read-only object can see only what the first one stored, not what it held in
    // memory.
    platform::Registry reg(RegistryScope::CurrentUser, true);
    ASSERT_TRUE(reg.OpenKey("\\software\\test", false));
    for (int i = 0; i < awkward.size(); ++i) {
        SCOPED_TRACE(awkward[i].toStdString());
        EXPECT_EQ(reg.ValueType(QString("s%1").arg(i)), RegistryValueType::String);
        EXPECT_EQ(reg.ReadString(QString("s%1").arg(i)), awkward[i]);
    }
    EXPECT_EQ(reg.ReadInteger("INT"), -5);
    EXPECT_EQ(reg.ReadInteger("Max"), INT32_MAX);
    EXPECT_EQ(reg.ReadBinary("bin"), QByteArray("\x00\x01\xfe\xff", 4));
    // The read returns an optional, so this holds only if a value is present: empty data is not
    // the same as a missing value.
    EXPECT_EQ(reg.ReadBinary("Empty"), QByteArray());
    EXPECT_EQ(reg.ReadString("NAME/WITH\\SLASHES%"), QString("v"));
    EXPECT_EQ(reg.ReadString(""), QString("default value"));
    EXPECT_TRUE(reg.ValueNames().contains("Name/with\\slashes%"));
    // A value of another type or a missing one reads as nothing.
    EXPECT_FALSE(reg.ReadInteger("S1").has_value());
    EXPECT_FALSE(reg.ReadString("Int").has_value());
    EXPECT_FALSE(reg.ReadBinary("Int").has_value());
    EXPECT_FALSE(reg.ReadString("Missing").has_value());
    EXPECT_EQ(reg.ValueType("Missing"), RegistryValueType::None);
}

TEST_F(Registry, HandWrittenLinesReadAsStrings)
{
    // An administrator's file: unquoted commas and a plain number.
    QDir().mkpath(FDir.filePath("machine"));
    // QFile does not create folders, hence the mkpath before it.
    QFile file(platform::RegistryFileName(RegistryScope::LocalMachine));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The section and the path before the last backslash form the key, and the last part names the
    // value. The sequence %206 is an encoded space followed by the digit 6. The comma must not
    // split the first value, and the second reads as the integer 1.
    file.write("[Software]\nKorbel%20Systems\\Tesmar%206\\Ondo\\BinFolder=/opt/ondo,test\n"
               "Korbel%20Systems\\Tesmar%206\\Ondo\\SiteFileLocal=dword:00000001\n");
    file.close();
    platform::Registry reg(RegistryScope::LocalMachine, true);
    ASSERT_TRUE(reg.OpenKey("Software\\Korbel Systems\\Tesmar 6\\Ondo", false));
    EXPECT_EQ(reg.ReadString("BinFolder"), QString("/opt/ondo,test"));
    EXPECT_EQ(reg.ReadInteger("SiteFileLocal"), 1);
}

TEST_F(Registry, DeletingKeysAndValues)
{
    platform::Registry reg;
    // Creates A and B on the way to C, which the deletion further down relies on.
    ASSERT_TRUE(reg.OpenKey("\\A\\B\\C", true));
    ASSERT_TRUE(reg.WriteInteger("X", 1));
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    ASSERT_TRUE(reg.WriteString("Y", "y"));
    EXPECT_TRUE(reg.DeleteValue("y"));
    EXPECT_FALSE(reg.DeleteValue("y"));
    EXPECT_FALSE(reg.ValueExists("Y"));
    // The path is relative to A, so the current key is now A\B\C, inside the branch about to be
    // deleted.
    ASSERT_TRUE(reg.OpenKey("B\\C", false));
    // Deleting a key that holds the current one makes the root current.
    EXPECT_TRUE(reg.DeleteKey("\\a\\b"));
    EXPECT_EQ(reg.CurrentKey(), "");
    EXPECT_FALSE(reg.KeyExists("\\A\\B\\C"));
    EXPECT_TRUE(reg.KeyExists("\\A"));
    EXPECT_FALSE(reg.DeleteKey("\\A\\B"));
    EXPECT_FALSE(reg.DeleteKey(""));
}

TEST_F(Registry, ReadOnlyAndUnwritableScopesRefuseWrites)
{
    {
        platform::Registry reg(RegistryScope::CurrentUser, true);
        // Asking for creation does not override the read-only flag given to the constructor.
        EXPECT_FALSE(reg.OpenKey("\\New", true));
        EXPECT_FALSE(reg.WriteString("X", "y"));
        EXPECT_FALSE(reg.WriteInteger("X", 1));
        EXPECT_FALSE(reg.DeleteKey("\\New"));
    }
    // The machine folder can't be created below a plain file.
    QFile blocker(FDir.filePath("blocker"));
    // A plain file in place of a parent folder stops even a privileged user, whom missing write
    // permission might not.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::SetRegistryFolder(RegistryScope::LocalMachine, FDir.filePath("blocker/machine"));
    platform::Registry machine(RegistryScope::LocalMachine);
    // This object is not read-only, so the refusal comes from the file system. It is reported as
    // false, just like the one above.
    EXPECT_FALSE(machine.OpenKey("\\Software", true));
    EXPECT_FALSE(machine.WriteInteger("X", 1));
}
