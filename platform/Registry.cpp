/*
 * Keeps registry-style keys and typed values in one INI file per scope. An accessor holds its
 * current key as an encoded group path. Resolve turns a caller's key path into such a group path
 * and FindValueKey does the same for a value name; both compare decoded names without regard to
 * case and return the spelling already stored. Writers turn a value into prefixed text for
 * WriteRaw, and readers let Classify recover the type from that text. The file name is fixed when
 * an accessor is constructed, so a folder set later reaches only accessors made after it.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <mutex>

namespace platform {

namespace {

// Guards gFolders. The array is indexed by the enum value of the scope, so another scope needs
// another slot; an empty entry stands for the default folder.
std::mutex gFolderLock;
QString gFolders[2];

// Every key created through this layer holds this entry, so that an empty
// key still exists in the INI file. No encoded name can look like it,
// because a "%" of a real name is always written as "%25".
const QString kKeyMarker = QStringLiteral("%key");
// The unnamed (default) value of a key.
const QString kDefaultValue = QStringLiteral("%default");

// These prefixes are part of the file format: if one changes, values already stored with it read
// back as plain strings.
const QString kStringPrefix = QStringLiteral("sz:");
const QString kIntegerPrefix = QStringLiteral("dword:");
const QString kBinaryPrefix = QStringLiteral("hex:");

QString DefaultFolder(RegistryScope scope)
{
    if (scope == RegistryScope::CurrentUser)
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/ondo");
    // The user's own folder is among the standard locations too, so it has to be skipped to find a
    // system-wide one. The fixed path serves when no other folder is listed.
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString& folder : all) {
        if (folder != user)
            return folder + QStringLiteral("/ondo");
    }
    return QStringLiteral("/etc/xdg/ondo");
}

// Names go into QSettings keys, where "/" and "\" separate groups.
QString EncodeName(const QString& name)
{
    // Only value names can be empty here, because SplitKeyNames drops empty key names.
    if (name.isEmpty())
        return kDefaultValue;
    QString result;
    result.reserve(name.size());
    for (QChar c : name) {
        // Encoding "%" as well keeps the mapping reversible: "a/b" becomes "a%2Fb", while a name
        // that really reads "a%2Fb" becomes "a%252Fb".
        if (c == u'%')
            result += QStringLiteral("%25");
        else if (c == u'/')
            result += QStringLiteral("%2F");
        else if (c == u'\\')
            result += QStringLiteral("%5C");
        else
            result += c;
    }
    return result;
}

QString DecodeName(const QString& encoded)
{
    if (encoded == kDefaultValue)
        return QString();
    QString result;
    result.reserve(encoded.size());
    // One pass from left to right, and a decoded "%" is never looked at again: "%252F" gives "%"
    // followed by the plain text "2F", not "/".
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        // A code needs two characters after the "%". A shorter or unknown one, as a hand-written
        // file may contain, is kept as it stands.
        if (encoded[i] == u'%' && i + 2 < encoded.size()) {
            const QStringView code = QStringView(encoded).mid(i + 1, 2);
            if (code == u"25") {
                result += u'%';
                i += 2;
                continue;
            }
            if (code.compare(u"2F", Qt::CaseInsensitive) == 0) {
                result += u'/';
                i += 2;
                continue;
            }
            if (code.compare(u"5C", Qt::CaseInsensitive) == 0) {
                result += u'\\';
                i += 2;
                continue;
            }
        }
        result += encoded[i];
    }
    return result;
}

// A name is added only when it has characters, so leading, doubled and trailing separators add
// nothing: "\Software\\Ondo/" gives "Software" and "Ondo". An empty path gives an empty list,
// which Resolve takes as its starting key.
QStringList SplitKeyNames(const QString& key)
{
    QStringList names;
    QString current;
    for (QChar c : key) {
        if (c == u'\\' || c == u'/') {
            if (!current.isEmpty())
                names.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        names.append(current);
    return names;
}

QString JoinGroup(const QString& group, const QString& encodedName)
{
    // The root is the empty group; without this case its children would get a leading "/".
    return group.isEmpty() ? encodedName : group + u'/' + encodedName;
}

struct RawValue
{
    RegistryValueType Type = RegistryValueType::None;
    QString Text;        // strings
    int32_t Integer = 0; // integers
    QByteArray Bytes;    // binary blocks
};

// Finds the type of a stored value from its prefix. Text whose prefix doesn't fit its content
// falls through to the end and is a string with the prefix kept, so "dword:xyz" reads as exactly
// that string.
RawValue Classify(const QVariant& stored)
{
    RawValue value;
    if (!stored.isValid())
        return value;
    // An unquoted hand-written value with commas comes back as a list.
    const QString raw = stored.metaType().id() == QMetaType::QStringList
                            ? stored.toStringList().join(u',')
                            : stored.toString();
    if (raw.startsWith(kIntegerPrefix)) {
        bool ok = false;
        const uint32_t number = raw.mid(kIntegerPrefix.size()).toUInt(&ok, 16);
        if (ok) {
            value.Type = RegistryValueType::Integer;
            // The digits are read as unsigned and then reinterpreted, so "dword:ffffffff" gives
            // -1.
            value.Integer = int32_t(number);
            return value;
        }
    } else if (raw.startsWith(kBinaryPrefix)) {
        const QByteArray hex = raw.mid(kBinaryPrefix.size()).toLatin1();
        const QByteArray bytes = QByteArray::fromHex(hex);
        // fromHex skips characters that are no hex digits and pads an odd count, so encoding the
        // bytes again shows whether the text was clean hex: "abc" comes back as "0abc" and is
        // refused. A bare "hex:" passes as an empty block.
        if (bytes.toHex() == hex.toLower()) {
            value.Type = RegistryValueType::Binary;
            value.Bytes = bytes;
            return value;
        }
    } else if (raw.startsWith(kStringPrefix)) {
        value.Type = RegistryValueType::String;
        value.Text = raw.mid(kStringPrefix.size());
        return value;
    }
    value.Type = RegistryValueType::String;
    value.Text = raw;
    return value;
}

} // namespace

QStringList SplitRegistryKey(const QString& key)
{
    return SplitKeyNames(key);
}

void SetRegistryFolder(RegistryScope scope, const QString& folder)
{
    std::lock_guard<std::mutex> lock(gFolderLock);
    gFolders[int(scope)] = folder;
}

QString RegistryFolder(RegistryScope scope)
{
    {
        // The inner block releases the lock before the default folder is looked up.
        std::lock_guard<std::mutex> lock(gFolderLock);
        if (!gFolders[int(scope)].isEmpty())
            return gFolders[int(scope)];
    }
    return DefaultFolder(scope);
}

QString RegistryFileName(RegistryScope scope)
{
    return QDir(RegistryFolder(scope))
        .filePath(scope == RegistryScope::CurrentUser ? QStringLiteral("user.ini")
                                                      : QStringLiteral("machine.ini"));
}

Registry::Registry(RegistryScope scope, bool readOnly)
    : FScope(scope)
    , FReadOnly(readOnly)
    , FSettings(std::make_unique<QSettings>(RegistryFileName(scope), QSettings::IniFormat))
{
}

// Defined here because the header only forward-declares QSettings, and destroying the unique_ptr
// needs the complete type.
Registry::~Registry()
{
    if (!FReadOnly)
        FSettings->sync();
}

QString Registry::CurrentKey() const
{
    QStringList names;
    // Splitting before decoding is what keeps names whole: a "/" inside a name is still "%2F" at
    // this point.
    for (const QString& part : FCurrentGroup.split(u'/', Qt::SkipEmptyParts))
        names.append(DecodeName(part));
    return names.join(u'\\');
}

// Walks the path one name at a time and returns the encoded group path, or nothing when a name is
// missing and can't be created. With create set, each missing level is written on the way, so a
// const call can change the settings. An empty path yields the starting group itself.
std::optional<QString> Registry::Resolve(const QString& key, bool create) const
{
    QString group = (key.startsWith(u'\\') || key.startsWith(u'/')) ? QString() : FCurrentGroup;
    for (const QString& name : SplitKeyNames(key)) {
        // Each beginGroup is closed again at once, because all other calls pass full paths from
        // the root and would otherwise land below the open group.
        FSettings->beginGroup(group);
        const QStringList children = FSettings->childGroups();
        FSettings->endGroup();
        QString found;
        for (const QString& child : children) {
            if (DecodeName(child).compare(name, Qt::CaseInsensitive) == 0) {
                // The stored spelling goes into the path: opening "SOFTWARE" when "Software"
                // exists continues in "Software" and makes no second key.
                found = child;
                break;
            }
        }
        if (found.isEmpty()) {
            if (!create || FReadOnly || !FSettings->isWritable())
                return std::nullopt;
            found = EncodeName(name);
            // The marker's value is never read; its name alone makes the group exist.
            FSettings->setValue(JoinGroup(JoinGroup(group, found), kKeyMarker), QString());
        }
        group = JoinGroup(group, found);
    }
    return group;
}

bool Registry::OpenKey(const QString& key, bool canCreate)
{
    const std::optional<QString> group = Resolve(key, canCreate);
    if (!group)
        return false;
    FCurrentGroup = *group;
    return true;
}

void Registry::CloseKey()
{
    FCurrentGroup.clear();
}

bool Registry::CreateKey(const QString& key)
{
    return Resolve(key, true).has_value();
}

bool Registry::KeyExists(const QString& key) const
{
    return Resolve(key, false).has_value();
}

bool Registry::DeleteKey(const QString& key)
{
    if (FReadOnly || !FSettings->isWritable())
        return false;
    const std::optional<QString> group = Resolve(key, false);
    // An empty group is the root, which can't be deleted this way.
    if (!group || group->isEmpty())
        return false;
    FSettings->remove(*group);
    // The added "/" limits the match to real subkeys: deleting "A" must not reset a current key
    // "AB".
    if (FCurrentGroup == *group || FCurrentGroup.startsWith(*group + u'/'))
        FCurrentGroup.clear();
    return true;
}

bool Registry::HasSubKeys() const
{
    return !KeyNames().isEmpty();
}

QStringList Registry::KeyNames() const
{
    FSettings->beginGroup(FCurrentGroup);
    const QStringList children = FSettings->childGroups();
    FSettings->endGroup();
    QStringList names;
    for (const QString& child : children)
        names.append(DecodeName(child));
    return names;
}

QStringList Registry::ValueNames() const
{
    FSettings->beginGroup(FCurrentGroup);
    const QStringList keys = FSettings->childKeys();
    FSettings->endGroup();
    QStringList names;
    for (const QString& key : keys) {
        if (key != kKeyMarker)
            names.append(DecodeName(key));
    }
    return names;
}

// Returns the full settings key of a value of the current key, in its stored spelling, or an empty
// string when there is none. A real key is never empty, so callers test for that.
QString Registry::FindValueKey(const QString& name) const
{
    FSettings->beginGroup(FCurrentGroup);
    const QStringList keys = FSettings->childKeys();
    FSettings->endGroup();
    for (const QString& key : keys) {
        if (key != kKeyMarker && DecodeName(key).compare(name, Qt::CaseInsensitive) == 0)
            return JoinGroup(FCurrentGroup, key);
    }
    return QString();
}

bool Registry::ValueExists(const QString& name) const
{
    return !FindValueKey(name).isEmpty();
}

RegistryValueType Registry::ValueType(const QString& name) const
{
    const QString key = FindValueKey(name);
    if (key.isEmpty())
        return RegistryValueType::None;
    return Classify(FSettings->value(key)).Type;
}

bool Registry::DeleteValue(const QString& name)
{
    if (FReadOnly || !FSettings->isWritable())
        return false;
    const QString key = FindValueKey(name);
    if (key.isEmpty())
        return false;
    FSettings->remove(key);
    return true;
}

std::optional<QString> Registry::ReadString(const QString& name) const
{
    const QString key = FindValueKey(name);
    if (key.isEmpty())
        return std::nullopt;
    const RawValue value = Classify(FSettings->value(key));
    if (value.Type != RegistryValueType::String)
        return std::nullopt;
    return value.Text;
}

std::optional<int32_t> Registry::ReadInteger(const QString& name) const
{
    const QString key = FindValueKey(name);
    if (key.isEmpty())
        return std::nullopt;
    // There is no conversion between types: a hand-written "5" is a string, and reading it as an
    // integer gives nothing.
    const RawValue value = Classify(FSettings->value(key));
    if (value.Type != RegistryValueType::Integer)
        return std::nullopt;
    return value.Integer;
}

std::optional<QByteArray> Registry::ReadBinary(const QString& name) const
{
    const QString key = FindValueKey(name);
    if (key.isEmpty())
        return std::nullopt;
    const RawValue value = Classify(FSettings->value(key));
    if (value.Type != RegistryValueType::Binary)
        return std::nullopt;
    return value.Bytes;
}

// All typed writes end here. An existing value is overwritten under its stored spelling, and since
// the type lives in the text, writing an integer over a string changes the type too.
bool Registry::WriteRaw(const QString& name, const QString& raw)
{
    if (FReadOnly || !FSettings->isWritable())
        return false;
    QString key = FindValueKey(name);
    if (key.isEmpty())
        key = JoinGroup(FCurrentGroup, EncodeName(name));
    FSettings->setValue(key, raw);
    return true;
}

bool Registry::WriteString(const QString& name, const QString& value)
{
    // Without the extra prefix a string such as "hex:ff" would be read back as a binary block. It
    // is stored as "sz:hex:ff", and Classify takes off just the first prefix.
    const bool needsPrefix = value.startsWith(kStringPrefix) || value.startsWith(kIntegerPrefix) ||
                             value.startsWith(kBinaryPrefix);
    return WriteRaw(name, needsPrefix ? kStringPrefix + value : value);
}

bool Registry::WriteInteger(const QString& name, int32_t value)
{
    // The cast to unsigned gives negative numbers their 32-bit pattern: 10 is written as
    // "dword:0000000a" and -1 as "dword:ffffffff".
    return WriteRaw(name, kIntegerPrefix + QStringLiteral("%1").arg(uint32_t(value), 8, 16, QChar(u'0')));
}

bool Registry::WriteBinary(const QString& name, const QByteArray& value)
{
    return WriteRaw(name, kBinaryPrefix + QString::fromLatin1(value.toHex()));
}

bool Registry::Flush()
{
    if (FReadOnly)
        return true;
    FSettings->sync();
    // QSettings reports the first error it met, so an earlier failure on this accessor also makes
    // the result false.
    return FSettings->status() == QSettings::NoError;
}

} // namespace platform
