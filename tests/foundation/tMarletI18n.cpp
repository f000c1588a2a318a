/*
 * Checks a dictionary that maps the 32-bit hash of a German text to its translation, from hashing
 * and escaping through file load and save to resource strings, patterns and dialogs. One manager,
 * reached through I18nManager(), holds the dictionary for the whole process, so the fixture
 * empties it before and after each test and gives each test a temporary folder of its own. File
 * tests write or save a language file there, load it, and look at the outcome through ResStr,
 * Lookup or Count. A text without an entry comes back in German.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <new>
#include <thread>
#include <vector>

#include "foundation/MarletI18n.h"
#include "support/ChildProcess.h"

namespace {

MARLET_RESOURCESTRING(SGreeting, "Guten Tag");
// The order and types of these placeholders, text first and number second, are what a translation
// has to match in ResFormat.
MARLET_RESOURCESTRING(SFileMissing, "Die Datei \"%s\" fehlt (%d).");
MARLET_RESOURCESTRING(SUntranslated, "Nur deutsch");

// A file that cannot be opened gives the same empty array as an empty file, so a caller has to
// look for expected content as well.
QByteArray ReadAll(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves just this function; the calling test goes on. The file is closed on
// return, so the bytes are on disk before the caller loads them.
void WriteAll(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds a key as it stands in a language file: eight upper-case hex digits, padded with zeros.
// The cast to unsigned keeps a negative hash at eight digits, so -1 gives FFFFFFFF.
QString Key(const QString& text)
{
    return QStringLiteral("%1").arg(uint32_t(TMarletI18nManager::GetStringHash(text)), 8, 16, QChar(u'0')).toUpper();
}

class MarletI18n : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_NE(I18nManager(), nullptr);
        I18nManager()->ClearStrings();
    }
    void TearDown() override { I18nManager()->ClearStrings(); }
    QString Path(const char* name) const { return FDir.filePath(name); }
    // Uses one file name for each call, so a second Load in the same test overwrites the first
    // file and then loads it again.
    void Load(const QByteArray& text)
    {
        WriteAll(Path("test.en.lng"), text);
        I18nManager()->LoadStrings(Path("test.en.lng"));
    }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(MarletI18n, HashMatchesTheReferenceValues)
{
    // The published values of lookup3's own test driver.
    struct Case
    {
        const char* Key;
        size_t Length;
        uint32_t Init;
        uint32_t Hash;
    };
    // The first two rows can be checked by hand. With no bytes to mix, the init value is simply
    // added to 0xdeadbeef: twice 0xdeadbeef, with the carry dropped, is 0xbd5b7dde.
    const Case cases[] = {
        {"", 0, 0, 0xdeadbeefu},
        {"", 0, 0xdeadbeefu, 0xbd5b7ddeu},
        {"Four score and seven years ago", 30, 0, 0x17770551u},
        {"Four score and seven years ago", 30, 1, 0xcd628161u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(platform::HashLittle(c.Key, c.Length, c.Init), c.Hash);
    }
    // The key of a text is that hash over its UTF-16LE bytes, as signed 32 bits.
    EXPECT_EQ(TMarletI18nManager::GetStringHash(QString()), int32_t(0xdeadbeefu));
    const QString text = QStringLiteral("Größe ändern – €");
    QByteArray bytes;
    // The low byte goes first whatever the byte order of the host, so '€' (U+20AC) adds AC and
    // then 20.
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    EXPECT_EQ(uint32_t(TMarletI18nManager::GetStringHash(text)),
              platform::HashLittle(bytes.constData(), size_t(bytes.size()), 0));
}

TEST_F(MarletI18n, EscapingOfValues)
{
    struct Case
    {
        const char* Text;
        const char* Escaped;
        const char* Back;
    };
    // CR LF and LF CR each count as one break, while two LFs count as two. Since a break comes
    // back as CR LF, Back differs from Text wherever the input used another form. Backslashes are
    // doubled so that the "\n" inside "C:\neu" is not read as a break on the way back.
    const Case cases[] = {
        {"a\r\nb", "a\\nb", "a\r\nb"},   {"a\nb", "a\\nb", "a\r\nb"},     {"a\n\rb", "a\\nb", "a\r\nb"},
        {"a\rb", "a\\nb", "a\r\nb"},     {"a\n\nb", "a\\n\\nb", "a\r\n\r\nb"},
        {"C:\\neu", "C:\\\\neu", "C:\\neu"}, {"\\", "\\\\", "\\"},          {"plain", "plain", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TMarletI18nManager::EscapeString(c.Text), QString(c.Escaped));
        EXPECT_EQ(TMarletI18nManager::UnEscapeString(c.Escaped), QString(c.Back));
    }
    // Unknown escapes stay as written.
    EXPECT_EQ(TMarletI18nManager::UnEscapeString("a\\tb\\"), "a\\tb\\");
}

TEST_F(MarletI18n, LoadsTheDictionarySection)
{
    const QString hello = Key("Guten Tag");
    // The key of "Guten Tag" comes twice, first in lower case and then indented with blanks around
    // its value. Keys that are not hex, have nine digits or are empty must be skipped, as must the
    // entry under [Other].
    Load(("; comment\r\n[Other]\r\n" + Key("Nur deutsch") + "=ignored\r\n"
          "[Dictionary]\r\n" + hello.toLower() + "=first\r\n"
          "  " + hello + " = Good day \r\n"
          "XYZ=bad key\r\n"
          "123456789=too long\r\n"
          "0000000A=Zeile\\nzwei \\\\n\r\n"
          "=no name\r\n").toUtf8());
    // The two entries are "Guten Tag", counted once despite its two lines, and 0000000A.
    EXPECT_EQ(I18nManager()->Count(), 2);
    // Keys ignore the case of their digits; a later line replaces an earlier one.
    EXPECT_EQ(platform::ResStr(SGreeting), "Good day");
    EXPECT_EQ(platform::ResStr(SUntranslated), "Nur deutsch");
    QString value;
    // Key 0000000A is 10 in decimal. In its value the first \n is a break, but the doubled
    // backslash before the last n stands for one backslash, so that n stays a letter.
    ASSERT_TRUE(I18nManager()->Lookup(10, value));
    EXPECT_EQ(value, "Zeile\r\nzwei \\n");

    // Without the section, or without the file, the dictionary is empty.
    Load("[Dictionar]\r\n" + Key("Guten Tag").toUtf8() + "=Hello\r\n");
    EXPECT_EQ(I18nManager()->Count(), 0);
    EXPECT_EQ(platform::ResStr(SGreeting), "Guten Tag");
    // This file has plain LF line ends. It is loaded first so that there is an entry to drop when
    // the next call finds no file.
    Load("[Dictionary]\n" + Key("Guten Tag").toUtf8() + "=Hello\n");
    I18nManager()->LoadStrings(Path("missing.lng"));
    EXPECT_EQ(I18nManager()->Count(), 0);
    // Binary junk loads nothing and does not crash.
    Load(QByteArray("\xff\x00\x13[Dic\x00tionary]\n=\n\x80\x81", 16));
    EXPECT_EQ(I18nManager()->Count(), 0);
}

TEST_F(MarletI18n, SaveAndLoadRoundTrip)
{
    I18nManager()->AddString(TMarletI18nManager::GetStringHash("Guten Tag"), "Good day");
    I18nManager()->AddString(-1, "Line one\nline two with C:\\new");
    // An entry with an empty value is held in memory but not written, which is why three additions
    // come back as two entries after the reload.
    I18nManager()->AddString(5, "");
    I18nManager()->SaveStrings(Path("out.lng"));
    const QByteArray text = ReadAll(Path("out.lng"));
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF[Dictionary]\r\n"));
    EXPECT_TRUE(text.contains((Key("Guten Tag") + "=Good day\r\n").toUtf8()));
    EXPECT_TRUE(text.contains("FFFFFFFF=Line one\\nline two with C:\\\\new\r\n"));
    EXPECT_FALSE(text.contains("00000005="));

    I18nManager()->ClearStrings();
    I18nManager()->LoadStrings(Path("out.lng"));
    EXPECT_EQ(I18nManager()->Count(), 2);
    QString value;
    ASSERT_TRUE(I18nManager()->Lookup(-1, value));
    // The LF that went in returns as CR LF, because the file stores just "\n" for a break and
    // unescaping writes the long form.
    EXPECT_EQ(value, "Line one\r\nline two with C:\\new");
    // Saving reports a path it cannot write by an exception, whereas loading a missing file
    // quietly leaves an empty dictionary.
    EXPECT_THROW(I18nManager()->SaveStrings(Path("no/such/folder/x.lng")), EMarletI18nError);
}

TEST_F(MarletI18n, FormatPatterns)
{
    struct Case
    {
        const char* Pattern;
        QVariantList Args;
        bool Ok;
        const char* Result;
    };
    // Precision on %d pads with zeros and does not count the sign, so -3 with .2 gives -03. Width
    // pads but never cuts: "abcdef" stays whole in %3s. An explicit index also moves the counter
    // for what follows: after %0:s a plain %s takes argument 1, hence "b a b". Numbers use the
    // German comma and thousands point. A text argument is not converted for %d, and a pattern
    // that fails gives an empty result.
    const Case cases[] = {
        {"Datei \"%s\" (%d)", {QString("a.txt"), qint64(5)}, true, "Datei \"a.txt\" (5)"},
        {"%.4d-%.2d", {qint64(7), qint64(-3)}, true, "0007--03"},
        {"[%5d|%-4s|%3s]", {qint64(42), QString("ab"), QString("abcdef")}, true, "[   42|ab  |abcdef]"},
        {"%.3s", {QString("abcdef")}, true, "abc"},
        {"$%x %x %u", {qint64(255), qint64(-1), qint64(-1)}, true, "$FF FFFFFFFF 4294967295"},
        {"%1:s %0:s %s", {QString("a"), QString("b")}, true, "b a b"},
        {"100 %% %s", {QString("x")}, true, "100 % x"},
        {"%f|%.1f|%n|%g|%g", {1.5, 2.26, 1234.5, 1e-6, 0.1}, true, "1,50|2,3|1.234,50|1E-6|0,1"},
        {"%d", {QString("5")}, false, ""},
        {"%s %s", {QString("only one")}, false, ""},
        {"%q", {qint64(1)}, false, ""},
        {"ends with %", {}, false, ""},
        {"%5.", {qint64(1)}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pattern);
        // Starts as the opposite of the expected value, so a call that never sets the flag fails
        // the check.
        bool ok = !c.Ok;
        const QString result = platform::FormatPattern(c.Pattern, c.Args, &ok);
        EXPECT_EQ(ok, c.Ok);
        EXPECT_EQ(result, QString(c.Result));
    }
}

TEST_F(MarletI18n, GeneralFloatFormat)
{
    struct Case
    {
        double Value;
        const char* Text;
    };
    // Fifteen significant digits are kept, so 0.1 + 0.2 shows as 0.3. The exponent form starts
    // where the whole part needs a sixteenth digit: 123456789012345 is written out, 1e15 is not.
    // On the small side 0.0001 is still plain and 0.00001 becomes 1E-5.
    const Case cases[] = {
        {0, "0"},           {1.5, "1.5"},         {-2.25, "-2.25"},       {1e-6, "1E-6"},
        {1.5e-7, "1.5E-7"}, {0.0001, "0.0001"},   {0.00001, "1E-5"},      {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},   {1.0 / 3, "0.333333333333333"},
        {100, "100"},       {-1e20, "-1E20"},     {0.1 + 0.2, "0.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(platform::FormatFloatGeneral(c.Value, 15, u'.'), QString(c.Text));
    }
    EXPECT_EQ(platform::FormatFloatGeneral(2.5, 15, u','), "2,5");
    EXPECT_EQ(platform::FormatFloatGeneral(std::nan(""), 15, u'.'), "NAN");
}

TEST_F(MarletI18n, TranslatedPatternsNeedTheGermanPlaceholders)
{
    EXPECT_EQ(platform::ResFormat(SFileMissing, QString("a.txt"), 3), "Die Datei \"a.txt\" fehlt (3).");
    struct Case
    {
        const char* Translation;
        const char* Result;
    };
    // What counts is the type used for each argument, not the order in the text. "(%1:d) missing:
    // %0:s" still takes argument 0 as text and argument 1 as a number, so it is accepted.
    const Case cases[] = {
        {"File \"%s\" is missing (%d).", "File \"a.txt\" is missing (3)."},
        {"(%1:d) missing: %0:s", "(3) missing: a.txt"},
        // Wrong, missing or extra placeholders: the German text is used.
        {"File \"%d\" is missing (%s).", "Die Datei \"a.txt\" fehlt (3)."},
        {"File is missing.", "Die Datei \"a.txt\" fehlt (3)."},
        {"File %s %d %s %n", "Die Datei \"a.txt\" fehlt (3)."},
        {"File %s (%d) %", "Die Datei \"a.txt\" fehlt (3)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Translation);
        // Each pass uses the same key, so the new translation replaces the one before and nothing
        // has to be cleared in between.
        I18nManager()->AddString(TMarletI18nManager::GetStringHash(SFileMissing.Text()), c.Translation);
        EXPECT_EQ(platform::ResFormat(SFileMissing, QString("a.txt"), 3), QString(c.Result));
    }
    // Arguments that don't fit even the German pattern leave it unfilled.
    EXPECT_EQ(platform::ResFormat(SFileMissing, 3, QString("a.txt")).left(9), "Die Datei");
}

TEST_F(MarletI18n, ResourceStringsAreTranslatedWhenRead)
{
    EXPECT_EQ(LoadTranslatedResString(nullptr), QString());
    EXPECT_EQ(platform::ResStr(SGreeting), "Guten Tag");
    I18nManager()->AddString(TMarletI18nManager::GetStringHash("Guten Tag"), "Good day");
    EXPECT_EQ(platform::ResStr(SGreeting), "Good day");
    // German texts with LF find translations made from CR LF texts.
    MARLET_RESOURCESTRING(STwoLines, "Erste Zeile\nzweite Zeile");
    I18nManager()->AddString(TMarletI18nManager::GetStringHash("Erste Zeile\r\nzweite Zeile"), "First\r\nsecond");
    // The lookup goes by the CR LF form of the text, but the caller gets the break style of its
    // own literal back: "First\r\nsecond" becomes "First\nsecond".
    EXPECT_EQ(platform::ResStr(STwoLines), "First\nsecond");
    I18nManager()->ClearStrings();
    EXPECT_EQ(platform::ResStr(SGreeting), "Guten Tag");
}

// Four threads read one text while this thread fills and empties the dictionary 50 times. A reader
// may see the state before or after a change, so both texts are right; anything else is counted as
// bad.
TEST_F(MarletI18n, ReadingFromThreadsWhileLoading)
{
    const QByteArray file = "[Dictionary]\n" + Key("Guten Tag").toUtf8() + "=Good day\n";
    WriteAll(Path("t.lng"), file);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            for (int n = 0; n < 20000 && !stop; ++n) {
                const QString text = platform::ResStr(SGreeting);
                if (text != "Guten Tag" && text != "Good day")
                    ++bad;
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        I18nManager()->LoadStrings(Path("t.lng"));
        I18nManager()->ClearStrings();
    }
    stop = true;
    // The threads hold references to stop and bad, so they must be joined before these go out of
    // scope and before the count is read.
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(bad, 0);
}

TEST_F(MarletI18n, MergeKeepsTranslationsOfKnownTexts)
{
    I18nManager()->AddString(TMarletI18nManager::GetStringHash("Alt"), "Old");
    I18nManager()->AddString(TMarletI18nManager::GetStringHash("Weg"), "Gone");
    // The list decides what remains. "Alt" keeps its translation, "Neu" enters with its own text
    // as value, "Weg" is dropped because the list lacks it, and the empty text adds nothing.
    I18nManager()->ExtractAndMergeStrings({"Alt", "Neu", ""});
    EXPECT_EQ(I18nManager()->Count(), 2);
    QString value;
    ASSERT_TRUE(I18nManager()->Lookup(TMarletI18nManager::GetStringHash("Alt"), value));
    EXPECT_EQ(value, "Old");
    ASSERT_TRUE(I18nManager()->Lookup(TMarletI18nManager::GetStringHash("Neu"), value));
    EXPECT_EQ(value, "Neu");
    EXPECT_FALSE(I18nManager()->Lookup(TMarletI18nManager::GetStringHash("Weg"), value));
}

TEST_F(MarletI18n, TranslatesTheTextsOfAForm)
{
    for (const char* german : {"Optionen", "Name:", "Schließen", "Anzeigen", "Drucken", "Hilfe"})
        I18nManager()->AddString(TMarletI18nManager::GetStringHash(german), QString("EN ") + german);
    QDialog dialog;
    dialog.setWindowTitle("Optionen");
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel("Name:");
    auto* edit = new QLineEdit("Name:"); // the user's data, not a caption
    edit->setToolTip("Hilfe");
    auto* combo = new QComboBox;
    // "Unbekannt" has no entry, so it shows that items are looked up one by one and that a miss
    // leaves the item as it was.
    combo->addItems({"Anzeigen", "Unbekannt"});
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(combo);
    auto* action = new QAction("Drucken", &dialog);
    dialog.addAction(action);
    label->setObjectName("Schließen"); // names are never translated

    I18nManager()->TranslateStrings(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "EN Optionen");
    EXPECT_EQ(label->text(), "EN Name:");
    EXPECT_EQ(label->objectName(), "Schließen");
    EXPECT_EQ(edit->text(), "Name:");
    EXPECT_EQ(edit->toolTip(), "EN Hilfe");
    EXPECT_EQ(combo->itemText(0), "EN Anzeigen");
    EXPECT_EQ(combo->itemText(1), "Unbekannt");
    EXPECT_EQ(action->text(), "EN Drucken");
}

TEST_F(MarletI18n, OneManagerOnly)
{
    // The manager behind I18nManager() already exists, so building another one must throw and
    // leave the first in place.
    EXPECT_THROW(TMarletI18nManager(), EMarletSingletonError);
    EXPECT_NE(I18nManager(), nullptr);
}

TEST_F(MarletI18n, LanguageFileBesideTheProgram)
{
    struct Case
    {
        const char* Program;
        const char* Language;
        const char* File;
    };
    // An .exe ending is replaced, while a name without one just gets the language and .lng added.
    // A language that is empty or holds a slash gives an empty name, so the language cannot lead
    // into another folder.
    const Case cases[] = {
        {"/opt/ondo/TesmarOndo.exe", "en", "/opt/ondo/TesmarOndo.en.lng"},
        {"/opt/ondo/ondo", "en", "/opt/ondo/ondo.en.lng"},
        {"/opt/ondo/ondo", "pt-BR", "/opt/ondo/ondo.pt-BR.lng"},
        {"/opt/ondo/ondo", "", ""},
        {"/opt/ondo/ondo", "../../etc/passwd", ""},
        {"/opt/ondo/ondo", "en/x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Language);
        EXPECT_EQ(platform::LanguageFileName(c.Program, c.Language), QString(c.File));
    }
    EXPECT_TRUE(platform::LanguageFileName("de").endsWith(".de.lng"));
}

TEST_F(MarletI18n, LoadingASmallFileNeedsNoBufferOfTheCap)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not keep to an address-space limit";
#else
    // A child whose address space can grow by 24 MiB only must still load a
    // small file: a buffer of the 64 MiB cap does not fit.
    const QString name = Path("small.en.lng");
    WriteAll(name, "[Dictionary]\n" + Key("Guten Tag").toUtf8() + "=Good day\n");
    // The limit holds for a whole process and is set as the hard limit too, so it is tried in a
    // child and not in the test program. The lambda returns false for a failed setup, a failed
    // allocation or a wrong count.
    testsupport::ChildProcess child([&] {
        long pages = 0;
        {
            FILE* statm = std::fopen("/proc/self/statm", "r");
            if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
                return false;
            std::fclose(statm);
        }
        // The first number in statm is the size of the address space in pages. With 10000 pages of
        // 4096 bytes the limit is 40960000 + 25165824 = 66125824 bytes.
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + 24 * 1024 * 1024;
        const rlimit rl{limit, limit};
        if (setrlimit(RLIMIT_AS, &rl) != 0)
            return false;
        try {
            I18nManager()->LoadStrings(name);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return I18nManager()->Count() == 1;
    });
    EXPECT_TRUE(child.Started());
#endif
}

TEST_F(MarletI18n, FileAboveTheCapLoadsNothing)
{
    // A sparse file one byte above 64 MiB: refused by its size, nothing read.
    Load("[Dictionary]\n" + Key("Guten Tag").toUtf8() + "=Good day\n");
    // One entry must be present beforehand; otherwise the final count of 0 would not show that a
    // refused file also empties the dictionary.
    ASSERT_EQ(I18nManager()->Count(), 1);
    const QString name = Path("huge.en.lng");
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Dictionary]\n");
        // Growing the file to 67108865 bytes leaves a valid section header at its start. The block
        // closes the file before it is loaded.
        ASSERT_TRUE(file.resize(64 * 1024 * 1024 + 1));
    }
    I18nManager()->LoadStrings(name);
    EXPECT_EQ(I18nManager()->Count(), 0);
}
