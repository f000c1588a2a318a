/*
 * Checks a tree of keys with named, typed values, kept either in an XML file or in a registry
 * folder. The fixture supplies a temporary folder for both, so no real settings are touched. Many
 * tests write with one store inside a block, whose end saves the file, and read with a second
 * store or compare the raw bytes. Others place a prepared file first and look at how it loads and
 * what a save makes of it. Stores without a file name serve where just keys and conversions
 * matter.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletPreferences.h"
#include "foundation/PlatformErrors.h"

namespace tMarletPreferences_ {

namespace {

// A file that can't be opened gives an empty array, the same as an empty file.
QByteArray ReadAll(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE needs a void function. A failure leaves just this helper,
// and the calling test goes on.
void WriteAll(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class MarletPreferences : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Sends the current user's registry to the temporary folder, before any registry store is
        // created.
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, FDir.filePath("reg"));
    }
    // Takes the redirection back while the folder still exists, as the member that removes it is
    // destroyed later.
    void TearDown() override { platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString()); }
    QString Path(const char* name) const { return FDir.filePath(name); }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(MarletPreferences, WritesTheDocumentLayout)
{
    const QString name = Path("log.config");
    {
        // The block matters: the destructor writes the file that is read below.
        TMarletXMLPreferences prefs(name);
        ASSERT_TRUE(prefs.OpenKey("\\Logs\\TextLog", true));
        prefs.WriteInteger("BufferLimit", 2);
        prefs.WriteString("FileName", "/tmp/Trace \"1\" & <2>.log");
        // A leading separator starts at the root, so this key becomes a sibling of Logs and not a
        // child of TextLog.
        ASSERT_TRUE(prefs.OpenKey("\\Namespaces", true));
        prefs.WriteBoolean("Marlet.System.Sockets", true);
        prefs.WriteFloat("Factor", 1.5);
        prefs.WriteBinary("Blob", QByteArray("Man"));
    }
    // A new document begins with a byte order mark and indents by two spaces. Quotes, ampersands
    // and "<" are escaped in values but ">" is not. Booleans are stored as 1, floats with a point,
    // and binary data as Base64 in the element's text: "Man" becomes TWFu.
    const QByteArray expected =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
        "<Preferences>\n"
        "  <Logs>\n"
        "    <TextLog>\n"
        "      <Entry Name=\"BufferLimit\" Value=\"2\" />\n"
        "      <Entry Name=\"FileName\" Value=\"/tmp/Trace &quot;1&quot; &amp; &lt;2>.log\" />\n"
        "    </TextLog>\n"
        "  </Logs>\n"
        "  <Namespaces>\n"
        "    <Entry Name=\"Marlet.System.Sockets\" Value=\"1\" />\n"
        "    <Entry Name=\"Factor\" Value=\"1.5\" />\n"
        "    <Entry Name=\"Blob\">TWFu</Entry>\n"
        "  </Namespaces>\n"
        "</Preferences>\n";
    EXPECT_EQ(ReadAll(name).toStdString(), expected.toStdString());

    TMarletXMLPreferences back(name);
    // Keys and value names are found in any case, and either slash separates keys.
    ASSERT_TRUE(back.OpenKey("\\logs\\textlog", false));
    EXPECT_EQ(back.ReadString("FILENAME", ""), "/tmp/Trace \"1\" & <2>.log");
    ASSERT_TRUE(back.OpenKey("/Namespaces", false));
    EXPECT_EQ(back.ReadBinary("Blob"), QByteArray("Man"));
    // Loading and writing out again without a change gives the same bytes.
    EXPECT_EQ(back.AsStream().toStdString(), expected.toStdString());
}

TEST_F(MarletPreferences, KeyPaths)
{
    TMarletXMLPreferences prefs(QString(), true);
    ASSERT_TRUE(prefs.OpenKey("\\A\\B", true));
    prefs.WriteInteger("X", 1);
    // A missing key without creating: false, current key kept.
    EXPECT_FALSE(prefs.OpenKey("\\Logs\\TextLog", false));
    EXPECT_EQ(prefs.CurrentKey(), "\\A\\B");
    EXPECT_EQ(prefs.ReadInteger("X", 0), 1);
    // B has an entry but no child element: C is created under it.
    ASSERT_TRUE(prefs.OpenKey("\\A\\B\\C", true));
    prefs.WriteInteger("Deep", 3);
    // "a/b" and "\A\B" open the same element; relative keys start at the current one.
    ASSERT_TRUE(prefs.OpenKey("/a/b", false));
    ASSERT_TRUE(prefs.OpenKey("c", false));
    EXPECT_EQ(prefs.ReadInteger("deep", 0), 3);
    // Back to the root, so the relative path below starts there. Doubled and trailing separators
    // are ignored: "a//B/" opens \A\B.
    prefs.CloseKey();
    ASSERT_TRUE(prefs.OpenKey("a//B/", false));
    QStringList names;
    prefs.GetKeyNames(names);
    EXPECT_EQ(names, QStringList{"C"});
    // The list still holds the key name from the call above; it is replaced, not added to.
    prefs.GetValueNames(names);
    EXPECT_EQ(names, QStringList{"X"});
    EXPECT_TRUE(prefs.HasSubKeys());
    // Names that can't be element names are refused, not written.
    EXPECT_FALSE(prefs.OpenKey("Tesmar 6", true));
    EXPECT_FALSE(prefs.CreateKey("1st"));
    // Deleting the key that holds the current one makes the root current.
    ASSERT_TRUE(prefs.OpenKey("\\A\\B\\C", false));
    // The current key lies inside the deleted one. Its parent \A stays, even though it is now
    // empty.
    EXPECT_TRUE(prefs.DeleteKey("\\A\\B"));
    EXPECT_EQ(prefs.CurrentKey(), "");
    EXPECT_FALSE(prefs.KeyExists("\\A\\B"));
    EXPECT_TRUE(prefs.KeyExists("\\A"));
}

TEST_F(MarletPreferences, ValuesMatchNamesWithoutCase)
{
    TMarletXMLPreferences prefs(QString(), true);
    prefs.WriteInteger("X", 5);
    // Replaces the value above instead of adding a second one. The entry keeps its first spelling,
    // "X", and takes on the new text.
    prefs.WriteString("x", "y");
    QStringList names;
    prefs.GetValueNames(names);
    EXPECT_EQ(names, QStringList{"X"});
    EXPECT_EQ(prefs.ReadString("X", ""), "y");
    EXPECT_TRUE(prefs.DeleteValue("x"));
    EXPECT_FALSE(prefs.ValueExists("X"));
    EXPECT_EQ(prefs.ReadString("X", "default"), "default");
}

TEST_F(MarletPreferences, TypedReadsOfStoredTexts)
{
    TMarletXMLPreferences prefs(QString(), true);
    // Each text is tried both as an integer and as a float. "$FF" is a hex integer but no float; a
    // comma or a point may mark decimals, but "1.234,5" with both is refused. 99999999999 doesn't
    // fit into 32 bits, so it is valid just as a float.
    struct Case
    {
        const char* Text;
        bool IntOk;
        int32_t Int;
        bool FloatOk;
        double Float;
    };
    const Case cases[] = {
        {"2", true, 2, true, 2},
        {"-7", true, -7, true, -7},
        {"$FF", true, 255, false, 0},
        {"ja", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"1,5", false, 0, true, 1.5},
        {"1.5", false, 0, true, 1.5},
        {"1E-6", false, 0, true, 1e-6},
        {"1.234,5", false, 0, false, 0},
        {"99999999999", false, 0, true, 99999999999.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // Overwrites the same entry each time, so each case sees its own text alone.
        prefs.WriteString("V", c.Text);
        if (c.IntOk) {
            EXPECT_EQ(prefs.ReadInteger("V", 0), c.Int);
            // Booleans and colors are read as integers, so any number but 0 is true and a text
            // that is no integer raises for them too.
            EXPECT_EQ(prefs.ReadBoolean("V", false), c.Int != 0);
        } else {
            EXPECT_THROW(prefs.ReadInteger("V", 0), platform::EConvertError);
            EXPECT_THROW(prefs.ReadBoolean("V", false), platform::EConvertError);
            EXPECT_THROW(prefs.ReadColor("V", 0), platform::EConvertError);
        }
        if (c.FloatOk)
            EXPECT_DOUBLE_EQ(prefs.ReadFloat("V", 0), c.Float);
        else
            EXPECT_THROW(prefs.ReadFloat("V", 0), platform::EConvertError);
    }
    // The table has already shown that "ja" raises; this looks at the German wording, which quotes
    // the stored text.
    try {
        prefs.WriteString("V", "ja");
        prefs.ReadBoolean("V", false);
    } catch (const platform::EConvertError& e) {
        EXPECT_EQ(e.Message(), "'ja' ist kein gültiger Integerwert.");
    }
    // A missing value or an entry without "Value" gives the default.
    EXPECT_EQ(prefs.ReadInteger("Missing", 42), 42);
    // Binary data goes into the element's text, so this entry exists but has no "Value".
    prefs.WriteBinary("Bin", QByteArray("x"));
    EXPECT_EQ(prefs.ReadInteger("Bin", 7), 7);
    // Bad GUID and date texts and an empty char give the default.
    prefs.WriteString("G", "not a guid");
    EXPECT_EQ(prefs.ReadGuid("G", TMarletGuid::DnsNamespace()), TMarletGuid::DnsNamespace());
    EXPECT_DOUBLE_EQ(prefs.ReadDateTime("G", 12.5), 12.5);
    // The entry exists but holds no first character to return.
    prefs.WriteString("C", "");
    EXPECT_EQ(prefs.ReadChar("C", u'z'), u'z');
}

TEST_F(MarletPreferences, ValuesRoundTripThroughTheFile)
{
    const QString name = Path("values.xml");
    const TMarletGuid guid = TMarletGuid::DnsNamespace();
    const double stamp = platform::EncodeDateTime(2025, 8, 24, 14, 5, 9, 123);
    // The length is given because the data starts with a zero byte, which would otherwise end it
    // at once.
    const QByteArray binary("\x00\x01\x02\xff\xfe", 5);
    QFont font("DejaVu Sans", 11);
    font.setBold(true);
    font.setItalic(true);
    {
        TMarletXMLPreferences prefs(name);
        ASSERT_TRUE(prefs.OpenKey("Form", true));
        prefs.WriteFloat("F", -0.1);
        prefs.WriteFloat("Tiny", 1e-6);
        // Currency is an integer in ten-thousandths, so four decimals are kept without rounding.
        prefs.WriteCurrency("Cur", 123456789); // 12345,6789
        prefs.WriteDateTime("When", stamp);
        prefs.WriteGuid("Id", guid);
        prefs.WriteChar("Ch", u'ß');
        // The top bit is set, so the stored number is negative: 0xFF000005 is -16777211 as a
        // signed 32-bit value.
        prefs.WriteColor("Col", int32_t(0xFF000005));
        prefs.WriteBinary("Bin", binary.constData(), int32_t(binary.size()));
        prefs.WriteFont("Font", font, 0x0000FF);
        // XML turns a bare line break or tab in an attribute into a space when it is read, so the
        // save has to escape them for the text to survive. The trailing spaces must stay as well.
        prefs.WriteString("Lines", "eins\r\nzwei\tdrei  ");
    }
    const QByteArray text = ReadAll(name);
    EXPECT_TRUE(text.contains("Name=\"F\" Value=\"-0.1\""));
    EXPECT_TRUE(text.contains("Name=\"Tiny\" Value=\"1E-6\""));
    EXPECT_TRUE(text.contains("Name=\"Cur\" Value=\"12345.6789\""));
    // The time is written exactly as encoded, 14:05:09.123, with no shift for a time zone.
    EXPECT_TRUE(text.contains("Name=\"When\" Value=\"2025-08-24T14:05:09.123Z\""));
    EXPECT_TRUE(text.contains("Value=\"{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}\""));
    EXPECT_TRUE(text.contains("Name=\"Col\" Value=\"-16777211\""));
    // The font is one text: family, size, color in hex and the styles in brackets.
    EXPECT_TRUE(text.contains("Value=\"DejaVu Sans, 11, $FF, [Bold,Italic]\""));

    TMarletXMLPreferences prefs(name);
    ASSERT_TRUE(prefs.OpenKey("form", false));
    EXPECT_DOUBLE_EQ(prefs.ReadFloat("F", 0), -0.1);
    EXPECT_DOUBLE_EQ(prefs.ReadFloat("Tiny", 0), 1e-6);
    EXPECT_EQ(prefs.ReadCurrency("Cur", 0), 123456789);
    EXPECT_DOUBLE_EQ(prefs.ReadDateTime("When", 0), stamp);
    EXPECT_EQ(prefs.ReadGuid("Id", TMarletGuid()), guid);
    EXPECT_EQ(prefs.ReadChar("Ch", u' '), u'ß');
    EXPECT_EQ(prefs.ReadColor("Col", 0), int32_t(0xFF000005));
    char buffer[3] = {};
    EXPECT_EQ(prefs.ReadBinary("Bin", buffer, 3), 3); // never more than the buffer holds
    EXPECT_EQ(QByteArray(buffer, 3), binary.left(3));
    EXPECT_EQ(prefs.ReadBinary("Bin"), binary);
    EXPECT_EQ(prefs.ReadString("Lines", ""), "eins\r\nzwei\tdrei  ");
    // Starts from a different font and color, so the values checked below must come from the
    // store.
    QFont back("Liberation Serif", 8);
    int32_t color = 0;
    prefs.ReadFont("Font", back, &color);
    EXPECT_EQ(back.family(), "DejaVu Sans");
    EXPECT_EQ(back.pointSize(), 11);
    EXPECT_TRUE(back.bold() && back.italic() && !back.underline());
    EXPECT_EQ(color, 0xFF);
    // A missing entry leaves the passed font as it is. The color pointer may be left out.
    QFont untouched("Liberation Serif", 8);
    prefs.ReadFont("Missing", untouched);
    EXPECT_EQ(untouched.family(), "Liberation Serif");
}

TEST_F(MarletPreferences, CommaFloatsOfOlderFilesRead)
{
    const QString name = Path("old.xml");
    WriteAll(name, "<?xml version=\"1.0\"?><Preferences><Entry Name=\"F\" Value=\"1,5\"/>"
                   "<Entry Name=\"C\" Value=\"2,5\"/></Preferences>");
    TMarletXMLPreferences prefs(name);
    EXPECT_DOUBLE_EQ(prefs.ReadFloat("F", 0), 1.5);
    // 2,5 is 25000 ten-thousandths.
    EXPECT_EQ(prefs.ReadCurrency("C", 0), 25000);
}

TEST_F(MarletPreferences, TextEndedByANulReferenceSavesWhatReadsBackTheSame)
{
    // "&#0;" ends a text where it stands: the key keeps its entry, and what
    // is saved reads back to the same document.
    const QString name = Path("nul.xml");
    // The attribute "x&#0;y" ends at the reference and reads as "x". The text in TextLog ends
    // after mere white space, so that key is saved as an empty element.
    WriteAll(name, "<Preferences><Logs>&#0; <Entry Name=\"A\" Value=\"x&#0;y\"/></Logs>"
                   "<TextLog>\n &#x0; e</TextLog></Preferences>");
    TMarletXMLPreferences prefs(name);
    ASSERT_TRUE(prefs.LoadError().isEmpty());
    ASSERT_TRUE(prefs.OpenKey("\\Logs", false));
    EXPECT_EQ(prefs.ReadString("A", "-"), "x");
    const QByteArray saved = prefs.AsStream();
    EXPECT_TRUE(saved.contains("<TextLog />")) << saved.constData();
    // Saves, loads and saves again: the second result must equal the first, or the file would
    // change with each run.
    WriteAll(name, saved);
    TMarletXMLPreferences again(name);
    EXPECT_EQ(again.AsStream(), saved);
}

TEST_F(MarletPreferences, OtherEncodingsAreSavedAsUtf8)
{
    const QString name = Path("utf16.xml");
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                        "<Preferences><Entry Name=\"Ort\" Value=\"Köln\"/></Preferences>");
    // The two bytes are the mark of little-endian UTF-16. The text follows as it lies in memory,
    // two bytes per unit, so this matches on a little-endian machine.
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    WriteAll(name, bytes);
    TMarletXMLPreferences prefs(name);
    EXPECT_EQ(prefs.ReadString("ort", ""), "Köln");
    // A change is needed, because an unchanged store doesn't write its file.
    prefs.WriteInteger("X", 1);
    prefs.FlushBuffer();
    const QByteArray saved = ReadAll(name);
    // The header now names the new encoding. The loaded header had no "standalone", so none is
    // added, unlike in a new document.
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"));
    EXPECT_TRUE(saved.contains("Value=\"K\xC3\xB6ln\""));
}

TEST_F(MarletPreferences, UnchangedStoreLeavesTheFileAlone)
{
    const QString name = Path("keep.xml");
    WriteAll(name, "<Preferences><A><Entry Name=\"X\" Value=\"1\"/></A></Preferences>");
    const QDateTime before = QFileInfo(name).lastModified();
    // Lets the clock move on, so that a rewrite with the same contents would still show in the
    // file time.
    QThread::msleep(20);
    {
        TMarletXMLPreferences prefs(name);
        ASSERT_TRUE(prefs.OpenKey("\\A", false));
        EXPECT_EQ(prefs.ReadInteger("X", 0), 1);
        // A failed open without creating must not mark the store as changed.
        EXPECT_FALSE(prefs.OpenKey("\\B", false));
    }
    EXPECT_EQ(QFileInfo(name).lastModified(), before);
    EXPECT_EQ(ReadAll(name), QByteArray("<Preferences><A><Entry Name=\"X\" Value=\"1\"/></A></Preferences>"));
}

TEST_F(MarletPreferences, DamagedFileIsKeptAsBackup)
{
    const QString name = Path("damaged.xml");
    // The end is cut off in the middle of a closing tag, and Entry and A are never closed.
    const QByteArray damaged("<Preferences><A><Entry Name=\"X\" Value=\"1\"></Preferences");
    WriteAll(name, damaged);
    {
        TMarletXMLPreferences prefs(name);
        // The store doesn't throw but starts empty and keeps the reason. Nothing of the broken
        // document is used, not even the part before the damage.
        EXPECT_FALSE(prefs.LoadError().isEmpty());
        EXPECT_FALSE(prefs.KeyExists("\\A"));
        EXPECT_EQ(prefs.ReadInteger("X", 9), 9);
        // The backup exists as soon as loading is done, before any save could overwrite the
        // damaged file.
        EXPECT_EQ(ReadAll(name + ".bak"), damaged);
        prefs.WriteInteger("X", 2);
    }
    // The new file loads without an error and leaves the backup of the damaged one untouched.
    TMarletXMLPreferences prefs(name);
    EXPECT_TRUE(prefs.LoadError().isEmpty());
    EXPECT_EQ(prefs.ReadInteger("X", 0), 2);
    EXPECT_EQ(ReadAll(name + ".bak"), damaged);
}

// Keys nested deeper than any path the program writes make the file
// damaged: its save would grow as the square of the depth. A file at the
// limit (the root and 255 keys below it) still reads.
TEST_F(MarletPreferences, AFileNestedTooDeepIsDamaged)
{
    // Builds the root, the given number of keys inside each other, and one entry in the innermost.
    // The entry is a level too: 254 keys make 1 + 254 + 1 = 256 levels, the most that loads.
    const auto nested = [](int AKeys) {
        QByteArray open("<Preferences>"), close("</Preferences>");
        for (int i = 0; i < AKeys; ++i) {
            open += "<K>";
            close.prepend("</K>");
        }
        return open + "<Entry Name=\"X\" Value=\"1\"/>" + close;
    };
    const QString name = Path("deep.xml");
    WriteAll(name, nested(254));
    {
        TMarletXMLPreferences prefs(name);
        EXPECT_TRUE(prefs.LoadError().isEmpty());
        QString key;
        for (int i = 0; i < 254; ++i)
            key += QStringLiteral("\\K");
        // The path names all 254 keys, so the entry is read at the deepest level allowed.
        ASSERT_TRUE(prefs.OpenKey(key, false));
        EXPECT_EQ(prefs.ReadInteger("X", 0), 1);
    }
    // One key more makes 257 levels, and the file is treated like any damaged one: an error text,
    // an empty store and a backup.
    const QByteArray deeper = nested(255);
    WriteAll(name, deeper);
    TMarletXMLPreferences prefs(name);
    EXPECT_TRUE(prefs.LoadError().contains(QStringLiteral("mehr als 256 Ebenen verschachtelt")));
    EXPECT_FALSE(prefs.KeyExists("\\K"));
    EXPECT_EQ(ReadAll(name + ".bak"), deeper);
    // The deep text has over 255 opening tags, so a result this short proves that none of it was
    // taken over.
    EXPECT_LT(prefs.AsStream().size(), 200);
}

TEST_F(MarletPreferences, UnwritableFileRaisesFromFlushOnly)
{
    // A plain file stands where the path needs a folder. Creating the file then fails whatever
    // rights the user running the test has.
    QFile blocker(Path("plainfile"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // On the heap so that the destructor can be run at a chosen point, inside the check below.
    auto prefs = std::make_unique<TMarletXMLPreferences>(Path("plainfile/sub/prefs.xml"));
    prefs->WriteInteger("X", 1);
    EXPECT_THROW(prefs->FlushBuffer(), EMarletPreferencesError);
    // The failed flush keeps the change marked as unsaved, so it isn't taken for written.
    EXPECT_TRUE(prefs->Modified());
    EXPECT_NO_THROW(prefs.reset()); // the destructor logs instead of throwing
}

TEST_F(MarletPreferences, RegistryStoreKeepsTheSameKeys)
{
    const TMarletGuid guid = TMarletGuid::UrlNamespace();
    {
        TMarletRegistryPreferences prefs;
        // Registry keys may contain spaces, which the XML store refuses when creating keys.
        ASSERT_TRUE(prefs.OpenKey("\\Software\\Korbel Systems\\Tesmar 6\\Ondo\\fMain", true));
        prefs.WriteInteger("Left", -12);
        prefs.WriteBoolean("Maximized", true);
        prefs.WriteString("Caption", "Übersicht");
        prefs.WriteChar("Sep", u';');
        prefs.WriteFloat("Zoom", 1.25);
        prefs.WriteCurrency("Cur", -50000);
        prefs.WriteDateTime("When", 45893.5);
        prefs.WriteGuid("Id", guid);
        prefs.WriteBinary("Layout", QByteArray("\x01\x02", 2));
        prefs.WriteFont("Font", QFont("DejaVu Sans", 9));
        prefs.FlushBuffer();
    }
    // The second argument opens the store for reading alone; the write near the end raises because
    // of it.
    TMarletRegistryPreferences prefs(platform::RegistryScope::CurrentUser, true);
    // The parents exist but this last key doesn't, and a partial match must not count as opened.
    EXPECT_FALSE(prefs.OpenKey("\\Software\\Korbel Systems\\Tesmar 6\\Main", false));
    ASSERT_TRUE(prefs.OpenKey("\\software\\korbel systems\\tesmar 6\\ondo\\fmain", false));
    // Opened in lower case, the key still reports its stored spelling. There is no leading
    // separator here, unlike with the XML store.
    EXPECT_EQ(prefs.CurrentKey(), "Software\\Korbel Systems\\Tesmar 6\\Ondo\\fMain");
    EXPECT_EQ(prefs.ReadInteger("Left", 0), -12);
    EXPECT_TRUE(prefs.ReadBoolean("Maximized", false));
    EXPECT_EQ(prefs.ReadString("Caption", ""), "Übersicht");
    EXPECT_EQ(prefs.ReadChar("Sep", u' '), u';');
    EXPECT_DOUBLE_EQ(prefs.ReadFloat("Zoom", 0), 1.25);
    EXPECT_EQ(prefs.ReadCurrency("Cur", 0), -50000);
    EXPECT_DOUBLE_EQ(prefs.ReadDateTime("When", 0), 45893.5);
    EXPECT_EQ(prefs.ReadGuid("Id", TMarletGuid()), guid);
    EXPECT_EQ(prefs.ReadBinary("Layout"), QByteArray("\x01\x02", 2));
    QFont font;
    EXPECT_EQ(prefs.ReadFont("Font", font).family(), "DejaVu Sans");
    // Missing values and values of another type give the default ...
    EXPECT_EQ(prefs.ReadInteger("Caption", 3), 3);
    // Registry values keep their type, so an integer is not turned into a text or a float. The XML
    // store, holding texts, would convert it.
    EXPECT_EQ(prefs.ReadString("Left", "d"), "d");
    EXPECT_DOUBLE_EQ(prefs.ReadFloat("Left", 2.5), 2.5);
    EXPECT_EQ(prefs.ReadGuid("Caption", guid), guid);
    EXPECT_EQ(prefs.ReadBinary("Missing"), QByteArray());
    // ... except binary reads, and writes without rights raise.
    EXPECT_THROW(prefs.ReadBinary("Left"), EMarletPreferencesError);
    // Raises although the value exists and the new one has the right type.
    EXPECT_THROW(prefs.WriteInteger("Left", 1), EMarletPreferencesError);
    QStringList names;
    prefs.GetValueNames(names);
    // The ten values written above; neither the failed reads nor the refused write added one.
    EXPECT_EQ(names.size(), 10);
}

} // namespace tMarletPreferences_
