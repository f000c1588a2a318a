// The settings component over the registry layer and over an XML ".pref"
// file, and the property paths through which forms store their widgets.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletPreferences.h"
#include "foundation/MarletStorage.h"
#include "platform/Registry.h"

namespace {

// A component with a property of each kind the paths store or skip.
class TSettingsHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList Items MEMBER Items)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(qlonglong Big MEMBER Big)
    Q_PROPERTY(TMode Mode MEMBER Mode)
    Q_PROPERTY(QChar Letter MEMBER Letter)
    Q_PROPERTY(QVariant Extra MEMBER Extra)
    Q_PROPERTY(QColor Tint MEMBER Tint)
    Q_PROPERTY(QObject* Child MEMBER Child)
public:
    // Q_ENUM registers the identifiers with the meta-object, which lets a value be stored as text
    // such as "mdAuto" and found again by that name.
    enum TMode { mdOff, mdOn, mdAuto };
    Q_ENUM(TMode)

    QStringList Items;
    double Ratio = 0;
    // The 0 start value is what shows later that a 64-bit property was not read.
    qlonglong Big = 0;
    // Starts at a member other than the mdAuto used in the test, so a restored value can be told
    // from an untouched one.
    TMode Mode = mdOff;
    QChar Letter;
    QVariant Extra;
    QColor Tint;
    // Not owned. A path such as "Child\\Ratio" passes through this pointer to the property of
    // another object.
    QObject* Child = nullptr;
};

// Points the registry scopes and the per-user data folder at a temporary
// directory for the lifetime of a test.
class MarletStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Dir.filePath(QStringLiteral("user")));
        platform::SetRegistryFolder(platform::RegistryScope::LocalMachine, Dir.filePath(QStringLiteral("machine")));
        // Has to be read before the variable is overwritten, or TearDown would have nothing to
        // restore.
        SavedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", Dir.filePath(QStringLiteral("data")).toUtf8());
    }
    void TearDown() override
    {
        // The registry folders and the environment belong to the whole process. Left as they are,
        // they would point later tests at a directory that is deleted with this fixture.
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
        platform::SetRegistryFolder(platform::RegistryScope::LocalMachine, QString());
        // qgetenv returns an empty array for an unset and for an empty variable alike. Both are
        // restored as unset, which means the same for XDG_DATA_HOME.
        if (SavedDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", SavedDataHome);
    }

    // Each test gets its own fixture and so a fresh directory, removed with its contents
    // afterwards. No stored value can reach the next test.
    QTemporaryDir Dir;
    QByteArray SavedDataHome;
};

// Puts a component on an XML file of the caller's choice instead of one derived from the storage
// path. Location and file name are set before activation, so the store is opened with them.
void UseXml(TMarletStorage& S, const QString& FileName)
{
    S.SetLocation(TMarletStorageLocation::cslXML);
    S.SetCustomXMLFile(FileName);
    S.SetActive(true);
}

} // namespace

TEST_F(MarletStorageTest, ANewComponentHasNoStoreUntilActivated)
{
    TMarletStorage S;
    EXPECT_EQ(S.StoragePath(), QStringLiteral("Korbel Systems\\MyModule"));
    EXPECT_EQ(S.Location(), TMarletStorageLocation::cslRegistry);
    EXPECT_EQ(S.StorageType(), TMarletStorageType::cstUser);
    EXPECT_EQ(S.Store(), nullptr);
    // Without a store reads give their defaults and writes do nothing.
    S.WriteInteger(QStringLiteral("K"), QStringLiteral("N"), 5);
    // The default 7 comes back and not the 5 written before, which shows that the write was
    // dropped.
    EXPECT_EQ(S.ReadInteger(QStringLiteral("K"), QStringLiteral("N"), 7), 7);
    // Slashes of both kinds are cut from the ends of the path, while the separator inside it
    // stays.
    S.SetStoragePath(QStringLiteral("\\Vendor\\Product/"));
    EXPECT_EQ(S.StoragePath(), QStringLiteral("Vendor\\Product"));
    S.SetActive(true);
    EXPECT_NE(S.Store(), nullptr);
    // The prefix ends in a backslash, so a key name can be appended to it directly.
    EXPECT_EQ(S.StorageKeyPrefix(), QStringLiteral("Software\\Vendor\\Product\\"));
}

TEST_F(MarletStorageTest, RegistryValuesGoBelowSoftwareAndTheStoragePath)
{
    TMarletStorage S;
    S.SetStoragePath(QStringLiteral("Vendor\\Product"));
    S.SetActive(true);
    EXPECT_EQ(S.ReadInteger(QStringLiteral("Forms\\Main"), QStringLiteral("FormLeft"), -1), -1);
    // A second, independent view of the same scope, which checks what really reached the registry
    // instead of trusting the component's own reads.
    platform::Registry Check(platform::RegistryScope::CurrentUser, true);
    // A read of a missing key does not create it.
    EXPECT_FALSE(Check.KeyExists(QStringLiteral("Software\\Vendor\\Product\\Forms\\Main")));
    S.WriteInteger(QStringLiteral("Forms\\Main"), QStringLiteral("FormLeft"), 10);
    ASSERT_TRUE(Check.OpenKey(QStringLiteral("Software\\Vendor\\Product\\Forms\\Main"), false));
    EXPECT_EQ(Check.ReadInteger(QStringLiteral("FormLeft")).value_or(0), 10);
    EXPECT_EQ(S.ReadInteger(QStringLiteral("Forms\\Main"), QStringLiteral("FormLeft"), -1), 10);

    // The machine scope is another store: values are not copied.
    S.SetStorageType(TMarletStorageType::cstSystem);
    EXPECT_EQ(S.ReadInteger(QStringLiteral("Forms\\Main"), QStringLiteral("FormLeft"), -1), -1);
}

TEST_F(MarletStorageTest, AnXmlStoreReachesItsFileWhenItIsFreed)
{
    TMarletStorage S;
    S.SetLocation(TMarletStorageLocation::cslXML);
    S.SetStoragePath(QStringLiteral("A\\B"));
    S.SetActive(true);
    // The parts of the storage path become folders and the last one the file name: "A\\B" turns
    // into A/B.pref below the data folder.
    const QString Expected = Dir.filePath(QStringLiteral("data/A/B.pref"));
    EXPECT_EQ(S.XMLFileName(), Expected);
    // Activation creates the folder, but not yet the file.
    EXPECT_TRUE(QFileInfo(Expected).absoluteDir().exists());
    S.WriteString(QStringLiteral("Forms\\Main"), QStringLiteral("Caption"), QStringLiteral("Plan"));
    // Until the store is freed the written value lives in memory only; nothing is on disk before
    // SetActive(false).
    EXPECT_FALSE(QFile::exists(Expected));
    S.SetActive(false);
    EXPECT_TRUE(QFile::exists(Expected));

    // A second component has to load the file, so the value it returns cannot come from the memory
    // of the first.
    TMarletStorage Again;
    Again.SetLocation(TMarletStorageLocation::cslXML);
    Again.SetStoragePath(QStringLiteral("A\\B"));
    Again.SetActive(true);
    EXPECT_EQ(Again.ReadString(QStringLiteral("Forms\\Main"), QStringLiteral("Caption"), QString()),
              QStringLiteral("Plan"));
}

TEST_F(MarletStorageTest, TypedValuesRoundTripInBothStores)
{
    const QString Key = QStringLiteral("Values");
    // The same checks run over the registry and then over the XML file, since callers must not
    // notice which store is behind the component.
    for (bool Xml : {false, true}) {
        SCOPED_TRACE(Xml);
        const QString FileName = Dir.filePath(QStringLiteral("typed.pref"));
        {
            // The inner block ends the component's life in each pass, so its store is released
            // before the next pass starts.
            TMarletStorage S;
            if (Xml)
                UseXml(S, FileName);
            else
                S.SetActive(true);
            // A new value on each run, so a match cannot stem from an earlier one.
            const TMarletGuid Guid = TMarletGuid::NewGuid();
            QFont Font(QStringLiteral("Liberation Sans"), 11);
            Font.setBold(true);
            // The zero in the middle shows that the length is stored with the bytes and the data
            // is not cut at the first NUL.
            const char Bytes[] = {1, 2, 3, 0, 5};
            S.WriteBoolean(Key, QStringLiteral("Bool"), true);
            S.WriteChar(Key, QStringLiteral("Char"), QChar(u'ä'));
            // 2.5 has an exact binary form, so the plain equality check below is sound.
            S.WriteFloat(Key, QStringLiteral("Float"), 2.5);
            S.WriteCurrency(Key, QStringLiteral("Currency"), 12345);
            S.WriteInteger(Key, QStringLiteral("Integer"), -7);
            // The date is compared for equality later on, so the stored form may not lose any
            // precision of the time part.
            S.WriteDateTime(Key, QStringLiteral("DateTime"), platform::EncodeDateTime(2024, 3, 15, 10, 20, 30, 0));
            // The quotation marks have to survive whatever quoting or escaping a store applies.
            S.WriteString(Key, QStringLiteral("String"), QStringLiteral("Text mit \"Zeichen\""));
            S.WriteGuid(Key, QStringLiteral("Guid"), Guid);
            S.WriteColor(Key, QStringLiteral("Color"), 0x00FF8040);
            S.WriteFont(Key, QStringLiteral("Font"), Font);
            S.WriteBinary(Key, QStringLiteral("Binary"), Bytes, 5);

            EXPECT_TRUE(S.ReadBoolean(Key, QStringLiteral("Bool"), false));
            EXPECT_EQ(S.ReadChar(Key, QStringLiteral("Char"), QChar()), QChar(u'ä'));
            EXPECT_EQ(S.ReadFloat(Key, QStringLiteral("Float"), 0), 2.5);
            EXPECT_EQ(S.ReadCurrency(Key, QStringLiteral("Currency"), 0), 12345);
            EXPECT_EQ(S.ReadInteger(Key, QStringLiteral("Integer"), 0), -7);
            EXPECT_EQ(S.ReadDateTime(Key, QStringLiteral("DateTime"), 0), platform::EncodeDateTime(2024, 3, 15, 10, 20, 30, 0));
            EXPECT_EQ(S.ReadString(Key, QStringLiteral("String"), QString()), QStringLiteral("Text mit \"Zeichen\""));
            EXPECT_EQ(S.ReadGuid(Key, QStringLiteral("Guid"), TMarletGuid()), Guid);
            EXPECT_EQ(S.ReadColor(Key, QStringLiteral("Color"), 0), 0x00FF8040);
            // ReadFont fills the font it is given; this one starts from the default, so family and
            // bold have to come from the store.
            QFont Back;
            S.ReadFont(Key, QStringLiteral("Font"), Back);
            EXPECT_EQ(Back.family(), QStringLiteral("Liberation Sans"));
            EXPECT_TRUE(Back.bold());
            char Read[8] = {};
            // The last argument is the room in the buffer, the result the number of bytes stored:
            // 5 of 8 here. A missing value gives 0.
            EXPECT_EQ(S.ReadBinary(Key, QStringLiteral("Binary"), Read, 8), 5);
            EXPECT_EQ(QByteArray(Read, 5), QByteArray(Bytes, 5));
            EXPECT_EQ(S.ReadBinary(QStringLiteral("Missing"), QStringLiteral("Binary"), Read, 8), 0);
            EXPECT_EQ(S.ReadInteger(Key, QStringLiteral("Missing"), 42), 42);
        }
    }
}

TEST_F(MarletStorageTest, PropertyPathsStoreAndRestoreWidgets)
{
    const QString Key = QStringLiteral("Forms\\Main");
    for (bool Xml : {false, true}) {
        SCOPED_TRACE(Xml);
        TMarletStorage S;
        if (Xml)
            UseXml(S, Dir.filePath(QStringLiteral("paths.pref")));
        else
            S.SetActive(true);

        QLabel Label(QStringLiteral("Stunde"));
        QFont Font = Label.font();
        Font.setBold(true);
        Font.setItalic(true);
        Label.setFont(Font);
        // The path leads from the label to its font and on to the style, so only the style set is
        // stored. It is written as identifiers joined by commas.
        S.WriteProperty(Key, QStringLiteral("LabelStyle"), &Label, QStringLiteral("Font\\Style"));
        EXPECT_EQ(S.ReadString(Key, QStringLiteral("LabelStyle"), QString()), QStringLiteral("fsBold,fsItalic"));
        // Both writes use the value name LabelText, so the later one, made through Text, is what
        // the read below finds.
        S.WriteProperty(Key, QStringLiteral("LabelText"), &Label, QStringLiteral("Caption"));
        S.WriteProperty(Key, QStringLiteral("LabelText"), &Label, QStringLiteral("Text"));
        // Paths are written with a capital letter, while Qt names these properties "enabled" and
        // "layoutDirection"; the lookup has to bridge that difference.
        S.WriteProperty(Key, QStringLiteral("LabelEnabled"), &Label, QStringLiteral("Enabled"));
        S.WriteProperty(Key, QStringLiteral("LabelDirection"), &Label, QStringLiteral("LayoutDirection"));
        // Booleans and enumerations are stored as text, not as numbers.
        EXPECT_EQ(S.ReadString(Key, QStringLiteral("LabelEnabled"), QString()), QStringLiteral("True"));
        EXPECT_EQ(S.ReadString(Key, QStringLiteral("LabelDirection"), QString()), QStringLiteral("LeftToRight"));

        // Text, enabled state and direction all start out different from the stored ones, so each
        // match below must come from a read.
        QLabel Other(QStringLiteral("anders"));
        Other.setEnabled(false);
        Other.setLayoutDirection(Qt::RightToLeft);
        S.ReadProperty(Key, QStringLiteral("LabelStyle"), &Other, QStringLiteral("Font\\Style"));
        S.ReadProperty(Key, QStringLiteral("LabelText"), &Other, QStringLiteral("Text"));
        S.ReadProperty(Key, QStringLiteral("LabelEnabled"), &Other, QStringLiteral("Enabled"));
        S.ReadProperty(Key, QStringLiteral("LabelDirection"), &Other, QStringLiteral("LayoutDirection"));
        EXPECT_TRUE(Other.font().bold());
        EXPECT_TRUE(Other.font().italic());
        // A style missing from the stored list must end up switched off.
        EXPECT_FALSE(Other.font().underline());
        EXPECT_EQ(Other.text(), QStringLiteral("Stunde"));
        EXPECT_TRUE(Other.isEnabled());
        EXPECT_EQ(Other.layoutDirection(), Qt::LeftToRight);

        // A missing value leaves the property as it is.
        S.ReadProperty(Key, QStringLiteral("Missing"), &Other, QStringLiteral("Text"));
        EXPECT_EQ(Other.text(), QStringLiteral("Stunde"));

        // Form placement.
        QWidget Form;
        Form.setGeometry(30, 40, 300, 200);
        // Each edge is stored as a value of its own under the name of the property.
        for (const char* Part : {"Left", "Top", "Width", "Height"})
            S.WriteProperty(Key, QString::fromLatin1(Part), &Form, QString::fromLatin1(Part));
        QWidget Again;
        Again.setGeometry(0, 0, 100, 100);
        // QWidget's own x, y, width and height properties have no setter, so these four names need
        // special treatment when they are restored.
        for (const char* Part : {"Left", "Top", "Width", "Height"})
            S.ReadProperty(Key, QString::fromLatin1(Part), &Again, QString::fromLatin1(Part));
        // All four parts fit only if restoring one leaves those set before it alone.
        EXPECT_EQ(Again.geometry(), QRect(30, 40, 300, 200));
    }
}

TEST_F(MarletStorageTest, PropertyKindsAndPaths)
{
    TMarletStorage S;
    S.SetActive(true);
    const QString Key = QStringLiteral("Holder");
    TSettingsHolder Child;
    Child.Ratio = 0.75;
    TSettingsHolder H;
    H.Items = QStringList{QStringLiteral("eins"), QStringLiteral("zwei drei")};
    H.Ratio = 1.25;
    // 2 to the power of 40 does not fit into 32 bits, so a shortened value would be noticed.
    H.Big = 1LL << 40;
    H.Mode = TSettingsHolder::mdAuto;
    H.Letter = QChar(u'q');
    H.Extra = QStringLiteral("frei");
    H.Tint = QColor(0x10, 0x20, 0x30);
    H.Child = &Child;
    // The last two paths lead nowhere: one names no property, the other tries to step below a
    // plain number. Writing them must do no harm.
    const char* const Paths[] = {"Items", "Ratio", "Big", "Mode", "Letter", "Extra", "Tint", "Child\\Ratio",
                                 "Nowhere", "Ratio\\Deeper"};
    for (const char* Path : Paths)
        S.WriteProperty(Key, QString::fromLatin1(Path), &H, QString::fromLatin1(Path));

    // List items are joined by commas, and an item that contains a space is put in quotation marks
    // so that it stays one item when read back.
    EXPECT_EQ(S.ReadString(Key, QStringLiteral("Items"), QString()), QStringLiteral("eins,\"zwei drei\""));
    EXPECT_EQ(S.ReadString(Key, QStringLiteral("Mode"), QString()), QStringLiteral("mdAuto"));
    // A colour becomes an integer with red in the lowest byte: red 0x10, green 0x20 and blue 0x30
    // give 0x302010.
    EXPECT_EQ(S.ReadInteger(Key, QStringLiteral("Tint"), 0), 0x302010);
    // 64-bit integers and unknown paths are not stored.
    EXPECT_EQ(S.ReadString(Key, QStringLiteral("Big"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(S.ReadString(Key, QStringLiteral("Nowhere"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(S.ReadString(Key, QStringLiteral("Ratio\\Deeper"), QStringLiteral("none")), QStringLiteral("none"));

    TSettingsHolder Target;
    TSettingsHolder TargetChild;
    // The child has to be attached before the reads, because "Child\\Ratio" goes through this
    // pointer and changes the child, not Target.
    Target.Child = &TargetChild;
    Target.Extra = QString(); // a variant is read by the kind it holds
    TSettingsHolder Empty;    // an empty variant holds no kind that is read
    for (const char* Path : Paths)
        S.ReadProperty(Key, QString::fromLatin1(Path), &Target, QString::fromLatin1(Path));
    EXPECT_EQ(Target.Items, H.Items);
    EXPECT_EQ(Target.Ratio, 1.25);
    // Nothing was stored for Big, so its start value stays.
    EXPECT_EQ(Target.Big, 0);
    EXPECT_EQ(Target.Mode, TSettingsHolder::mdAuto);
    EXPECT_EQ(Target.Letter, QChar(u'q'));
    EXPECT_EQ(Target.Extra.toString(), QStringLiteral("frei"));
    // The stored text "frei" exists, yet the variant stays invalid because there is no kind to
    // read it as.
    S.ReadProperty(Key, QStringLiteral("Extra"), &Empty, QStringLiteral("Extra"));
    EXPECT_FALSE(Empty.Extra.isValid());
    EXPECT_EQ(Target.Tint, H.Tint);
    EXPECT_EQ(TargetChild.Ratio, 0.75);

    // An identifier that is no member leaves the property as it is.
    S.WriteString(Key, QStringLiteral("Mode"), QStringLiteral("mdNone"));
    S.ReadProperty(Key, QStringLiteral("Mode"), &Target, QStringLiteral("Mode"));
    EXPECT_EQ(Target.Mode, TSettingsHolder::mdAuto);
}

#include "tMarletStorage.moc"
