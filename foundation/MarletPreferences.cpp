/*
 * Stores named values under nested keys, either in an XML file or in the registry, behind one
 * abstract interface. The base class builds colours, fonts and raw buffers on the virtual reads
 * and writes of the stores. The XML store loads its file in the constructor, then works on the
 * tree in memory: keys are elements, values are Entry elements below the current key, and changes
 * only set FModified until FlushBuffer or the destructor writes the file. A damaged file is copied
 * aside first, or else protected from being overwritten. The registry store passes each call on at
 * once and throws when a write fails.
 */
#include "foundation/MarletPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLocale>
#include <QSaveFile>

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/MarletBase64.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletLogs.h"
#include "foundation/MarletStrUtils.h"
#include "foundation/PlatformErrors.h"

namespace {

MARLET_RESOURCESTRING(SInvalidInteger, "'%s' ist kein gültiger Integerwert.");
MARLET_RESOURCESTRING(SInvalidFloat, "'%s' ist kein gültiger Gleitkommawert.");
MARLET_RESOURCESTRING(SFileNotSaved, "Die Einstellungsdatei \"%s\" kann nicht gespeichert werden.");
// The placeholders are filled in order with the file name, the reason and the backup name; a
// reworded text must keep that order.
MARLET_RESOURCESTRING(SFileDamaged,
                      "Die Einstellungsdatei \"%s\" kann nicht gelesen werden (%s); sie wurde als \"%s\" "
                      "aufbewahrt, es gelten die Standardwerte.");
MARLET_RESOURCESTRING(SFileDamagedNotKept,
                      "Die Einstellungsdatei \"%s\" kann nicht gelesen werden (%s) und nicht aufbewahrt "
                      "werden; sie wird nicht überschrieben.");
MARLET_RESOURCESTRING(SFileProtected,
                      "Die beschädigte Einstellungsdatei \"%s\" wird nicht überschrieben.");
MARLET_RESOURCESTRING(SRegSetDataFailed, "Fehler beim Setzen der Daten für '%s'");
MARLET_RESOURCESTRING(SInvalidRegType, "Ungültiger Datentyp für '%s'");

const QString kPreferencesNamespace = QStringLiteral("Marlet.System.Preferences");
const char* const kRoot = "Preferences";
const char* const kEntry = "Entry";
const char* const kName = "Name";
const char* const kValue = "Value";

// Names of keys and values compare without regard to the case of a to z.
bool SameName(const char* a, const QByteArray& b)
{
    const size_t n = std::strlen(a);
    // Lengths are compared in UTF-8 bytes, which is enough because folding A to Z never changes
    // the length.
    if (n != size_t(b.size()))
        return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[int(i)];
        // Only ASCII letters are folded: "Main" equals "MAIN", but "Ä" and "ä" remain different
        // names. The result does not depend on the locale.
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// A key becomes an element name; refuse names that would make the file
// unreadable.
bool IsXmlName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool start = c.isLetter() || c == u'_';
        // The first character must be a letter or underscore; digits, points and hyphens are
        // allowed after it. "Form-2" passes, "2nd" and "My Key" do not.
        if (i == 0 ? !start : !(start || c.isDigit() || c == u'.' || c == u'-'))
            return false;
    }
    // XML reserves names that begin with "xml" in any case.
    return !name.startsWith(QStringLiteral("xml"), Qt::CaseInsensitive);
}

// Accepts decimal text and hexadecimal text after "$" or "0x", and throws EConvertError for
// anything else. Hexadecimal stands for the 32 bits themselves, so "$FFFFFFFF" gives -1, while the
// same number in decimal, 4294967295, is out of range and throws.
int32_t StrictInteger(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    qint64 value = 0;
    if (t.startsWith(u'$'))
        value = qint64(t.mid(1).toUInt(&ok, 16));
    else if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        value = qint64(t.mid(2).toUInt(&ok, 16));
    else
        value = t.toLongLong(&ok, 10);
    if (ok && t.startsWith(u'$'))
        return int32_t(uint32_t(value));
    if (ok && t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        return int32_t(uint32_t(value));
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        throw platform::EConvertError(platform::ResFormat(SInvalidInteger, text));
    return int32_t(value);
}

// The throwing form of PreferenceTextToFloat, for values that exist but cannot be read; a missing
// value never gets here.
double StrictFloat(const QString& text)
{
    double value = 0;
    if (!platform::PreferenceTextToFloat(text, value))
        throw platform::EConvertError(platform::ResFormat(SInvalidFloat, text));
    return value;
}

// The font text: "name, size, $colour, [styles]".
QString FontText(const QFont& font, int32_t color)
{
    QString styles;
    auto add = [&](bool on, const char* name) {
        if (on)
            styles = AppendWithSeparator(styles, QString::fromLatin1(name), QStringLiteral(","));
    };
    add(font.bold(), "Bold");
    add(font.italic(), "Italic");
    add(font.underline(), "Underline");
    add(font.strikeOut(), "StrikeOut");
    const int size = font.pointSize() > 0 ? font.pointSize() : int(std::lround(font.pointSizeF()));
    // The colour is written as unsigned, so -1 becomes "$FFFFFFFF" instead of carrying a minus
    // sign. A font without styles still gets "[]", which tells ApplyFontText to switch all four
    // off.
    return QStringLiteral("%1, %2, $%3, [%4]")
        .arg(font.family())
        .arg(size)
        .arg(QString::number(uint32_t(color), 16).toUpper())
        .arg(styles);
}

// Reverse of FontText, but tolerant: a part that is empty or unreadable leaves the font or colour
// as the caller passed it, so the passed font serves as the default.
void ApplyFontText(const QString& text, QFont& font, int32_t* color)
{
    QString rest = text;
    const QString name = SplitFirst(rest, QStringLiteral(",;"), rest).trimmed();
    const QString size = SplitFirst(rest, QStringLiteral(",;"), rest).trimmed();
    const QString colour = SplitFirst(rest, QStringLiteral(",;"), rest).trimmed();
    // Only three fields are split off, because the style list contains separators of its own and
    // has to stay whole.
    const QString styles = rest.trimmed();
    if (!name.isEmpty())
        font.setFamily(name);
    bool ok = false;
    if (!size.isEmpty()) {
        const int points = size.toInt(&ok);
        if (ok && points > 0)
            font.setPointSize(points);
    }
    // Color may be null when the caller wants only the font.
    if (!colour.isEmpty() && color) {
        qint64 value = colour.startsWith(u'$') ? qint64(colour.mid(1).toUInt(&ok, 16)) : colour.toLongLong(&ok);
        if (ok)
            *color = int32_t(uint32_t(value));
    }
    // A style part, even an empty pair of brackets, replaces all four styles; without that part
    // the font keeps the ones it has. Unknown style names are ignored.
    if (!styles.isEmpty()) {
        bool bold = false, italic = false, underline = false, strike = false;
        QString list = TrimChars(styles, QStringLiteral("[()]")).trimmed();
        while (!list.isEmpty()) {
            const QString token = SplitFirst(list, QStringLiteral(",;"), list).trimmed();
            if (token.isEmpty())
                break;
            if (token.compare(QStringLiteral("Bold"), Qt::CaseInsensitive) == 0)
                bold = true;
            else if (token.compare(QStringLiteral("Italic"), Qt::CaseInsensitive) == 0)
                italic = true;
            else if (token.compare(QStringLiteral("Underline"), Qt::CaseInsensitive) == 0)
                underline = true;
            else if (token.compare(QStringLiteral("StrikeOut"), Qt::CaseInsensitive) == 0)
                strike = true;
        }
        font.setBold(bold);
        font.setItalic(italic);
        font.setUnderline(underline);
        font.setStrikeOut(strike);
    }
}

// Collects the output of pugixml, which may arrive in several pieces, hence the append.
struct StringWriter : pugi::xml_writer
{
    std::string Text;
    void write(const void* data, size_t size) override { Text.append(static_cast<const char*>(data), size); }
};

} // namespace

namespace platform {

// The decimal sign is fixed to a point, so the text does not change with the user's locale.
QString FloatToPreferenceText(double Value)
{
    return FormatFloatGeneral(Value, 15, u'.');
}

// Takes a point or a comma as the decimal sign: "1,5" and "1.5" both give 1.5. Value is set only
// on success.
bool PreferenceTextToFloat(const QString& Text, double& Value)
{
    QString t = Text.trimmed();
    // With both signs present, as in "1.234,5", one would have to be a thousands separator; such
    // text is refused. A lone comma always counts as decimal, so "1,234" is 1.234.
    if (t.isEmpty() || (t.contains(u'.') && t.contains(u',')))
        return false;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return false;
    Value = v;
    return true;
}

} // namespace platform

// ----- base ---------------------------------------------------------------------

TMarletAbstractPreferences::~TMarletAbstractPreferences() = default;

// Does nothing by default, for stores that have no buffer to write.
void TMarletAbstractPreferences::FlushBuffer() {}

int32_t TMarletAbstractPreferences::ReadColor(const QString& Name, int32_t DefaultValue)
{
    return ReadInteger(Name, DefaultValue);
}

void TMarletAbstractPreferences::WriteColor(const QString& Name, int32_t Value)
{
    WriteInteger(Name, Value);
}

// A missing value reads as empty text, which leaves AFont and Color unchanged. The reference
// returned is the caller's own font.
QFont& TMarletAbstractPreferences::ReadFont(const QString& Name, QFont& AFont, int32_t* Color)
{
    ApplyFontText(ReadString(Name, QString()), AFont, Color);
    return AFont;
}

void TMarletAbstractPreferences::WriteFont(const QString& Name, const QFont& AFont, int32_t Color)
{
    WriteString(Name, FontText(AFont, Color));
}

// Copies at most DataSize bytes and returns how many: 12 stored bytes read into a buffer of 8 give
// 8. With fewer stored bytes the rest of the buffer keeps its content, so callers must check the
// count.
int32_t TMarletAbstractPreferences::ReadBinary(const QString& Name, void* Data, int32_t DataSize)
{
    const QByteArray bytes = ReadBinary(Name);
    const int32_t count = int32_t(std::min<qsizetype>(bytes.size(), std::max(DataSize, 0)));
    if (count > 0)
        std::memcpy(Data, bytes.constData(), size_t(count));
    return count;
}

void TMarletAbstractPreferences::WriteBinary(const QString& Name, const void* Data, int32_t DataSize)
{
    // The lower bound matters: QByteArray takes a negative size as a request to search for the
    // terminating zero, which raw data need not have.
    WriteBinary(Name, QByteArray(static_cast<const char*>(Data), std::max(DataSize, 0)));
}

// ----- XML store ----------------------------------------------------------------

TMarletXMLPreferences::TMarletXMLPreferences(const QString& AFileName, bool NewFile)
    : FFileName(AFileName)
    , FXMLDocument(std::make_unique<pugi::xml_document>())
    , FCurrentNode(std::make_unique<pugi::xml_node>())
{
    // With NewFile an existing file is not read; it stays on disk until a changed store is flushed
    // over it.
    if (!NewFile && !FFileName.isEmpty() && QFileInfo::exists(FFileName))
        Load();
    // Reached without a root for a new, missing or unreadable file. The empty skeleton does not
    // set FModified, so merely opening a store writes no file.
    if (!FXMLDocument->document_element()) {
        FXMLDocument->reset();
        pugi::xml_node decl = FXMLDocument->append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "utf-8";
        decl.append_attribute("standalone") = "yes";
        FXMLDocument->append_child(kRoot);
    }
    *FCurrentNode = FXMLDocument->document_element();
}

namespace {

// Keys nest as deep as their paths: the program's deepest has a handful of
// levels (the root and the entries count as levels too). The saved file
// indents every level, so its size grows as the square of the depth
// (20,000 levels in 140 KB would save as more than a gigabyte): a deeper
// file is damaged.
constexpr int MaxPreferenceDepth = 256;

// A character reference to NUL ends a text where it stands, so " &#0; x" is
// read as a text of blanks, which would be saved and then not read (texts
// of blanks are skipped). Such texts carry nothing: drop them as a second
// read would (the tree is walked without recursion, however deep it is).
// False when an element stands deeper than MaxPreferenceDepth.
bool DropEmptyPreferenceTexts(pugi::xml_document& ADocument)
{
    // The document itself has depth 0 and the root element depth 1, so an element at level 256 is
    // accepted and one at level 257 is not.
    std::vector<std::pair<pugi::xml_node, int>> pending{{ADocument, 0}};
    while (!pending.empty()) {
        // Copies the pair, since pop_back destroys the original in the vector.
        const auto [node, depth] = pending.back();
        pending.pop_back();
        for (pugi::xml_node child = node.first_child(); child;) {
            // Fetched before the child may be removed, because a removed node can no longer lead
            // to its sibling.
            const pugi::xml_node next = child.next_sibling();
            const char* text = child.value();
            if (child.type() == pugi::node_pcdata && std::strspn(text, " \t\r\n") == std::strlen(text)) {
                pugi::xml_node parent = node;
                parent.remove_child(child);
            } else if (child.type() == pugi::node_element) {
                // The tree may be half cleaned at this point; Load discards it when the answer is
                // false.
                if (depth >= MaxPreferenceDepth)
                    return false;
                pending.emplace_back(child, depth + 1);
            }
            child = next;
        }
    }
    return true;
}

} // namespace

// Leaves either a complete tree or an empty document, which the constructor then fills with the
// skeleton. It does not throw for a bad file: the reason is kept in FLoadError and logged.
void TMarletXMLPreferences::Load()
{
    QFile file(FFileName);
    QString reason;
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        file.close();
        // The default options drop the XML declaration, so parse_declaration asks for it; the code
        // below needs the node to adjust it.
        const pugi::xml_parse_result result =
            FXMLDocument->load_buffer(bytes.constData(), size_t(bytes.size()),
                                      pugi::parse_default | pugi::parse_declaration, pugi::encoding_auto);
        // The order counts: the tree is walked only after a successful parse with a root element,
        // and the reason below is chosen by the same sequence of tests.
        const bool flat = result && FXMLDocument->document_element() && DropEmptyPreferenceTexts(*FXMLDocument);
        if (flat) {
            // Keep the full declaration in the file; it is saved as UTF-8.
            if (FXMLDocument->first_child().type() == pugi::node_declaration) {
                pugi::xml_node decl = FXMLDocument->first_child();
                pugi::xml_attribute encoding = decl.attribute("encoding");
                // The tree is always saved as UTF-8, so an old encoding name would make the next
                // load misread the file. Without the attribute, XML assumes UTF-8 or detects it by
                // the byte order mark.
                if (encoding)
                    encoding = "utf-8";
            } else {
                pugi::xml_node decl = FXMLDocument->prepend_child(pugi::node_declaration);
                decl.append_attribute("version") = "1.0";
                decl.append_attribute("encoding") = "utf-8";
                decl.append_attribute("standalone") = "yes";
            }
            return;
        }
        reason = !result                          ? QStringLiteral("%1 bei Byte %2")
                                                                .arg(QString::fromUtf8(result.description()))
                                                                .arg(qint64(result.offset))
                 : !FXMLDocument->document_element() ? QStringLiteral("kein Dokumentelement")
                                                     : QStringLiteral("mehr als %1 Ebenen verschachtelt")
                                                           .arg(MaxPreferenceDepth);
    }
    // Throws away what was parsed up to the error, so that no partial settings take effect.
    FXMLDocument->reset();
    FLoadError = reason;
    const QString backup = FFileName + QStringLiteral(".bak");
    // QFile::copy refuses to overwrite, so an earlier backup has to go first. Only the latest
    // damaged file is kept.
    QFile::remove(backup);
    if (QFile::copy(FFileName, backup)) {
        platform::LogEvent(TMarletLogEventType::letError, kPreferencesNamespace,
                           platform::ResFormat(SFileDamaged, FFileName, reason, backup));
    } else {
        // Without a copy the damaged file is the only one left; the flag makes FlushBuffer refuse
        // to replace it.
        FProtectFile = true;
        platform::LogEvent(TMarletLogEventType::letError, kPreferencesNamespace,
                           platform::ResFormat(SFileDamagedNotKept, FFileName, reason));
    }
}

TMarletXMLPreferences::~TMarletXMLPreferences()
{
    // An exception leaving a destructor would end the program, so a failed last save is only
    // logged. Call FlushBuffer beforehand where the failure must be noticed.
    try {
        FlushBuffer();
    } catch (const std::exception& e) {
        platform::LogEvent(TMarletLogEventType::letError, kPreferencesNamespace, QString::fromUtf8(e.what()));
    }
}

// Gives the current tree as UTF-8 with a byte order mark and two blanks per level, including
// changes not yet flushed.
QByteArray TMarletXMLPreferences::AsStream() const
{
    StringWriter writer;
    FXMLDocument->save(writer, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    return QByteArray(writer.Text.data(), qsizetype(writer.Text.size()));
}

void TMarletXMLPreferences::FlushBuffer()
{
    // Comes before the protection test, so a protected store that was only read closes without an
    // error.
    if (!FModified || FFileName.isEmpty())
        return;
    if (FProtectFile)
        throw EMarletPreferencesError(platform::ResFormat(SFileProtected, FFileName));
    const QByteArray text = AsStream();
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one in commit, so a failed write
    // leaves the old settings intact. A directory that could not be created shows up here as a
    // failed open.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw EMarletPreferencesError(platform::ResFormat(SFileNotSaved, FFileName));
    // Cleared only after the commit, so the next flush or the destructor tries again after an
    // error.
    FModified = false;
}

// Walks the path one name at a time, starting at the root for a leading slash or backslash and
// otherwise at the current key. Node is set only on success; a path without names gives the
// starting element itself.
bool TMarletXMLPreferences::FindKey(const QString& Key, bool Create, pugi::xml_node& Node)
{
    const bool absolute = Key.startsWith(u'\\') || Key.startsWith(u'/');
    pugi::xml_node node = absolute ? FXMLDocument->document_element() : *FCurrentNode;
    for (const QString& name : platform::SplitRegistryKey(Key)) {
        const QByteArray utf8 = name.toUtf8();
        pugi::xml_node found;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // Entry elements hold values and are not keys, so they are skipped. The first match
            // wins, and an existing key keeps its spelling when it is asked for in another case.
            if (child.type() == pugi::node_element && std::strcmp(child.name(), kEntry) != 0 &&
                SameName(child.name(), utf8)) {
                found = child;
                break;
            }
        }
        if (!found) {
            // The name is checked only when an element would be created; a lookup with an
            // impossible name just finds nothing.
            if (!Create || !IsXmlName(name))
                return false;
            found = node.append_child(utf8.constData());
            FModified = true;
        }
        node = found;
    }
    Node = node;
    return true;
}

// Moves the current key, to which relative keys and all value methods refer. On failure the
// previous key stays open.
bool TMarletXMLPreferences::OpenKey(const QString& Key, bool CanCreate)
{
    pugi::xml_node node;
    if (!FindKey(Key, CanCreate, node))
        return false;
    *FCurrentNode = node;
    FCurrentKey = Key;
    return true;
}

void TMarletXMLPreferences::CloseKey()
{
    *FCurrentNode = FXMLDocument->document_element();
    FCurrentKey.clear();
}

// Creates the missing levels but does not open the key; the current key stays where it was.
bool TMarletXMLPreferences::CreateKey(const QString& Key)
{
    pugi::xml_node node;
    return FindKey(Key, true, node);
}

bool TMarletXMLPreferences::KeyExists(const QString& Key)
{
    pugi::xml_node node;
    return FindKey(Key, false, node);
}

// Removes the key with everything below it. The root is refused, since the store needs a document
// element.
bool TMarletXMLPreferences::DeleteKey(const QString& Key)
{
    pugi::xml_node node;
    if (!FindKey(Key, false, node) || node == FXMLDocument->document_element())
        return false;
    // Is the current key inside the removed element?
    bool inside = false;
    // Must run before the removal, while the current node and its parents are still valid. With
    // A\B\C open, deleting A\B is found on the second step upwards.
    for (pugi::xml_node n = *FCurrentNode; n; n = n.parent()) {
        if (n == node) {
            inside = true;
            break;
        }
    }
    node.parent().remove_child(node);
    FModified = true;
    // The current node went with the removed branch; back to the root, or the next access would
    // use a dead handle.
    if (inside)
        CloseKey();
    return true;
}

bool TMarletXMLPreferences::HasSubKeys()
{
    return bool(FCurrentNode->first_child());
}

void TMarletXMLPreferences::GetKeyNames(QStringList& Strings)
{
    Strings.clear();
    for (pugi::xml_node child = FCurrentNode->first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && std::strcmp(child.name(), kEntry) != 0)
            Strings.append(QString::fromUtf8(child.name()));
    }
}

void TMarletXMLPreferences::GetValueNames(QStringList& Strings)
{
    Strings.clear();
    for (pugi::xml_node child = FCurrentNode->child(kEntry); child; child = child.next_sibling(kEntry)) {
        // An entry without a name attribute cannot be addressed by FindEntry either, so it is not
        // listed.
        if (pugi::xml_attribute name = child.attribute(kName))
            Strings.append(QString::fromUtf8(name.value()));
    }
}

// Searches the current key only, not the keys below it. Among entries of the same name the first
// one is used for reading, writing and deleting alike.
bool TMarletXMLPreferences::FindEntry(const QString& Name, pugi::xml_node& Entry)
{
    const QByteArray utf8 = Name.toUtf8();
    for (pugi::xml_node child = FCurrentNode->child(kEntry); child; child = child.next_sibling(kEntry)) {
        pugi::xml_attribute name = child.attribute(kName);
        if (name && SameName(name.value(), utf8)) {
            Entry = child;
            return true;
        }
    }
    return false;
}

bool TMarletXMLPreferences::ValueExists(const QString& Name)
{
    pugi::xml_node entry;
    return FindEntry(Name, entry);
}

bool TMarletXMLPreferences::DeleteValue(const QString& Name)
{
    pugi::xml_node entry;
    if (!FindEntry(Name, entry))
        return false;
    FCurrentNode->remove_child(entry);
    FModified = true;
    return true;
}

// Answers false for a missing entry and also for one without a Value attribute, which is how
// WriteBinary stores data. ValueExists is true for such an entry, yet the text based reads give
// their default.
bool TMarletXMLPreferences::ReadValue(const QString& Name, QString& Value)
{
    pugi::xml_node entry;
    if (!FindEntry(Name, entry))
        return false;
    pugi::xml_attribute value = entry.attribute(kValue);
    if (!value)
        return false;
    Value = QString::fromUtf8(value.value());
    return true;
}

// Changes the entry in place or appends a new one. The store counts as modified even when the text
// is the same as before.
void TMarletXMLPreferences::WriteValue(const QString& Name, const QString& Value)
{
    pugi::xml_node entry;
    if (!FindEntry(Name, entry)) {
        entry = FCurrentNode->append_child(kEntry);
        entry.append_attribute(kName) = Name.toUtf8().constData();
    }
    pugi::xml_attribute value = entry.attribute(kValue);
    if (!value)
        value = entry.append_attribute(kValue);
    value = Value.toUtf8().constData();
    FModified = true;
}

// Binary data stands as Base64 in the element's text, not in the Value attribute. A missing entry
// gives an empty array, so it cannot be told from empty data; use ValueExists for that.
QByteArray TMarletXMLPreferences::ReadBinary(const QString& Name)
{
    pugi::xml_node entry;
    if (!FindEntry(Name, entry))
        return QByteArray();
    return Base64Decode(QByteArray(entry.child_value()));
}

// Any number other than 0 is true. Text such as "True" is no integer and throws instead of giving
// the default.
bool TMarletXMLPreferences::ReadBoolean(const QString& Name, bool DefaultValue)
{
    QString text;
    return ReadValue(Name, text) ? StrictInteger(text) != 0 : DefaultValue;
}

QChar TMarletXMLPreferences::ReadChar(const QString& Name, QChar DefaultValue)
{
    QString text;
    return ReadValue(Name, text) && !text.isEmpty() ? text[0] : DefaultValue;
}

double TMarletXMLPreferences::ReadFloat(const QString& Name, double DefaultValue)
{
    QString text;
    return ReadValue(Name, text) ? StrictFloat(text) : DefaultValue;
}

// The result counts ten-thousandths: "12.34" gives 123400.
int64_t TMarletXMLPreferences::ReadCurrency(const QString& Name, int64_t DefaultValue)
{
    QString text;
    if (!ReadValue(Name, text))
        return DefaultValue;
    const double amount = StrictFloat(text) * 10000.0;
    // The parser can deliver infinity or NaN, and llrint has no defined result for those or for
    // values beyond int64. The limit lies just under the int64 maximum of about 9.22e18.
    if (!std::isfinite(amount) || std::fabs(amount) > 9.2e18)
        throw platform::EConvertError(platform::ResFormat(SInvalidFloat, text));
    // Rounds to the nearest whole number, because a product such as 19.99 * 10000 may land just
    // below it and would lose a unit if cut.
    return int64_t(std::llrint(amount));
}

int32_t TMarletXMLPreferences::ReadInteger(const QString& Name, int32_t DefaultValue)
{
    QString text;
    return ReadValue(Name, text) ? StrictInteger(text) : DefaultValue;
}

// Unlike the number reads, this one answers unreadable text with the default and does not throw.
double TMarletXMLPreferences::ReadDateTime(const QString& Name, double DefaultValue)
{
    QString text;
    if (!ReadValue(Name, text))
        return DefaultValue;
    try {
        return ISO8601ToDateTime(text);
    } catch (const std::exception&) {
        return DefaultValue; // not a date-time text
    }
}

QString TMarletXMLPreferences::ReadString(const QString& Name, const QString& DefaultValue)
{
    QString text;
    return ReadValue(Name, text) ? text : DefaultValue;
}

TMarletGuid TMarletXMLPreferences::ReadGuid(const QString& Name, const TMarletGuid& DefaultValue)
{
    QString text;
    return ReadValue(Name, text) ? TMarletGuid::FromString(text, DefaultValue) : DefaultValue;
}

void TMarletXMLPreferences::WriteBinary(const QString& Name, const QByteArray& Data)
{
    pugi::xml_node entry;
    if (!FindEntry(Name, entry)) {
        entry = FCurrentNode->append_child(kEntry);
        entry.append_attribute(kName) = Name.toUtf8().constData();
    }
    // A value written earlier as text would otherwise still be found by ReadValue next to the new
    // data.
    entry.remove_attribute(kValue);
    // child_value answers the first text child, so old data left in place would hide the new text.
    while (entry.first_child())
        entry.remove_child(entry.first_child());
    entry.append_child(pugi::node_pcdata).set_value(Base64Encode(Data).constData());
    FModified = true;
}

// Written as a digit because ReadBoolean parses an integer.
void TMarletXMLPreferences::WriteBoolean(const QString& Name, bool Value)
{
    WriteValue(Name, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMarletXMLPreferences::WriteChar(const QString& Name, QChar Value)
{
    WriteValue(Name, QString(Value));
}

void TMarletXMLPreferences::WriteFloat(const QString& Name, double Value)
{
    WriteValue(Name, platform::FloatToPreferenceText(Value));
}

// Reverse of ReadCurrency: 123400 is written as 12.34.
void TMarletXMLPreferences::WriteCurrency(const QString& Name, int64_t Value)
{
    WriteValue(Name, platform::FloatToPreferenceText(double(Value) / 10000.0));
}

void TMarletXMLPreferences::WriteInteger(const QString& Name, int32_t Value)
{
    WriteValue(Name, QString::number(Value));
}

void TMarletXMLPreferences::WriteDateTime(const QString& Name, double Value)
{
    WriteValue(Name, DateTimeToISO8601(false, Value));
}

void TMarletXMLPreferences::WriteString(const QString& Name, const QString& Value)
{
    WriteValue(Name, Value);
}

void TMarletXMLPreferences::WriteGuid(const QString& Name, const TMarletGuid& Value)
{
    WriteValue(Name, Value.ToString());
}

// ----- registry store -------------------------------------------------------------

namespace {

// The eight bytes of the double in the machine's own order, the form that ReadFloat expects.
// memcpy avoids any alignment or aliasing trouble.
QByteArray DoubleBytes(double value)
{
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

QByteArray Int64Bytes(int64_t value)
{
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

} // namespace

TMarletRegistryPreferences::TMarletRegistryPreferences(platform::RegistryScope RootKey, bool ReadOnly)
    : FRegistry(std::make_unique<platform::Registry>(RootKey, ReadOnly))
{
}

TMarletRegistryPreferences::~TMarletRegistryPreferences() = default;

// Turns the false of a failed write into an exception naming the value. Only the value writes pass
// through here; creating or deleting keys and deleting values hand their bool to the caller.
void TMarletRegistryPreferences::Check(bool Written, const QString& Name)
{
    if (!Written)
        throw EMarletPreferencesError(platform::ResFormat(SRegSetDataFailed, Name));
}

void TMarletRegistryPreferences::FlushBuffer()
{
    FRegistry->Flush();
}

void TMarletRegistryPreferences::CloseKey()
{
    FRegistry->CloseKey();
}

bool TMarletRegistryPreferences::CreateKey(const QString& Key)
{
    return FRegistry->CreateKey(Key);
}

bool TMarletRegistryPreferences::DeleteKey(const QString& Key)
{
    return FRegistry->DeleteKey(Key);
}

bool TMarletRegistryPreferences::DeleteValue(const QString& Name)
{
    return FRegistry->DeleteValue(Name);
}

bool TMarletRegistryPreferences::OpenKey(const QString& Key, bool CanCreate)
{
    return FRegistry->OpenKey(Key, CanCreate);
}

bool TMarletRegistryPreferences::HasSubKeys()
{
    return FRegistry->HasSubKeys();
}

bool TMarletRegistryPreferences::KeyExists(const QString& Key)
{
    return FRegistry->KeyExists(Key);
}

bool TMarletRegistryPreferences::ValueExists(const QString& Name)
{
    return FRegistry->ValueExists(Name);
}

void TMarletRegistryPreferences::GetKeyNames(QStringList& Strings)
{
    Strings = FRegistry->KeyNames();
}

void TMarletRegistryPreferences::GetValueNames(QStringList& Strings)
{
    Strings = FRegistry->ValueNames();
}

QString TMarletRegistryPreferences::CurrentKey() const
{
    return FRegistry->CurrentKey();
}

// The type is asked first so that a missing value (empty array) differs from one of another type,
// which throws.
QByteArray TMarletRegistryPreferences::ReadBinary(const QString& Name)
{
    const platform::RegistryValueType type = FRegistry->ValueType(Name);
    if (type == platform::RegistryValueType::None)
        return QByteArray();
    if (type != platform::RegistryValueType::Binary)
        throw EMarletPreferencesError(platform::ResFormat(SInvalidRegType, Name));
    return FRegistry->ReadBinary(Name).value_or(QByteArray());
}

bool TMarletRegistryPreferences::ReadBoolean(const QString& Name, bool DefaultValue)
{
    const std::optional<int32_t> value = FRegistry->ReadInteger(Name);
    return value ? *value != 0 : DefaultValue;
}

QChar TMarletRegistryPreferences::ReadChar(const QString& Name, QChar DefaultValue)
{
    const std::optional<QString> value = FRegistry->ReadString(Name);
    return value && !value->isEmpty() ? value->at(0) : DefaultValue;
}

// Data that is not exactly eight bytes long cannot be a double and gives the default. The registry
// type is binary for floats, currency and date-times alike, so a value must be read by the method
// matching its write.
double TMarletRegistryPreferences::ReadFloat(const QString& Name, double DefaultValue)
{
    const std::optional<QByteArray> bytes = FRegistry->ReadBinary(Name);
    if (!bytes || bytes->size() != 8)
        return DefaultValue;
    double value = 0;
    std::memcpy(&value, bytes->constData(), 8);
    return value;
}

// The integer is stored unscaled, so an amount of 12.34 is kept as 123400; the XML store writes
// "12.34" instead.
int64_t TMarletRegistryPreferences::ReadCurrency(const QString& Name, int64_t DefaultValue)
{
    const std::optional<QByteArray> bytes = FRegistry->ReadBinary(Name);
    if (!bytes || bytes->size() != 8)
        return DefaultValue;
    int64_t value = 0;
    std::memcpy(&value, bytes->constData(), 8);
    return value;
}

int32_t TMarletRegistryPreferences::ReadInteger(const QString& Name, int32_t DefaultValue)
{
    return FRegistry->ReadInteger(Name).value_or(DefaultValue);
}

// WriteDateTime stores the plain double, so this is the same read as for a float. No ISO text is
// involved, unlike in the XML store.
double TMarletRegistryPreferences::ReadDateTime(const QString& Name, double DefaultValue)
{
    return ReadFloat(Name, DefaultValue);
}

QString TMarletRegistryPreferences::ReadString(const QString& Name, const QString& DefaultValue)
{
    return FRegistry->ReadString(Name).value_or(DefaultValue);
}

TMarletGuid TMarletRegistryPreferences::ReadGuid(const QString& Name, const TMarletGuid& DefaultValue)
{
    const std::optional<QString> value = FRegistry->ReadString(Name);
    return value ? TMarletGuid::FromString(*value, DefaultValue) : DefaultValue;
}

void TMarletRegistryPreferences::WriteBinary(const QString& Name, const QByteArray& Data)
{
    Check(FRegistry->WriteBinary(Name, Data), Name);
}

// Stored as the integer 1 or 0, so ReadInteger can read it too.
void TMarletRegistryPreferences::WriteBoolean(const QString& Name, bool Value)
{
    Check(FRegistry->WriteInteger(Name, Value ? 1 : 0), Name);
}

void TMarletRegistryPreferences::WriteChar(const QString& Name, QChar Value)
{
    Check(FRegistry->WriteString(Name, QString(Value)), Name);
}

void TMarletRegistryPreferences::WriteFloat(const QString& Name, double Value)
{
    Check(FRegistry->WriteBinary(Name, DoubleBytes(Value)), Name);
}

void TMarletRegistryPreferences::WriteCurrency(const QString& Name, int64_t Value)
{
    Check(FRegistry->WriteBinary(Name, Int64Bytes(Value)), Name);
}

void TMarletRegistryPreferences::WriteInteger(const QString& Name, int32_t Value)
{
    Check(FRegistry->WriteInteger(Name, Value), Name);
}

void TMarletRegistryPreferences::WriteDateTime(const QString& Name, double Value)
{
    Check(FRegistry->WriteBinary(Name, DoubleBytes(Value)), Name);
}

void TMarletRegistryPreferences::WriteString(const QString& Name, const QString& Value)
{
    Check(FRegistry->WriteString(Name, Value), Name);
}

// Kept as text, which ReadGuid parses again with the caller's default at hand.
void TMarletRegistryPreferences::WriteGuid(const QString& Name, const TMarletGuid& Value)
{
    Check(FRegistry->WriteString(Name, Value.ToString()), Name);
}
