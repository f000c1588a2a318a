/*
 * Keeps single values and component properties in a preference store, either the registry or an
 * XML file. UpdateStore builds the store once the object is both loaded and active, and a changed
 * setting flushes the old store before a new one is opened. A value access opens its key below
 * FStorageKeyPrefix, makes one call on the store and closes the key again. Without a store, or
 * when the key does not open, reads give the caller's default and writes do nothing. ReadProperty
 * and WriteProperty go through TPropertyAccess, which follows a backslash path through Qt's
 * property system and then uses the same public read and write methods.
 */
#include "foundation/MarletStorage.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QVariant>
#include <QWidget>

#include "foundation/MarletDataStorage_Internal.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletPreferences.h"
#include "foundation/MarletStrUtils.h"
#include "foundation/MarletSysInfo.h"

namespace {

const QString Backslash = QStringLiteral("\\");

// ---------------------------------------------------------------------------
// Property paths

enum class TAccess { Read, Write };

// Windows colours keep red in the low byte: 0x00BBGGRR.
int32_t ColorToInt(const QColor& C)
{
    // Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023 (0x000080FF). Alpha has no place in
    // the number and is dropped.
    return int32_t(uint32_t(C.red()) | (uint32_t(C.green()) << 8) | (uint32_t(C.blue()) << 16));
}

QColor IntToColor(int32_t V)
{
    // Takes the bytes in the order ColorToInt packs them: 33023 gives red 255, green 128, blue 0.
    // Bits above the third byte are ignored, and the colour is opaque.
    return QColor(V & 0xFF, (V >> 8) & 0xFF, (V >> 16) & 0xFF);
}

// The font style set by its member names, in the set's order.
const char* const FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

QString FontStyleText(const QFont& F)
{
    // The order must match FontStyleNames, since the index links the two. A bold, underlined font
    // gives "fsBold,fsUnderline"; a plain one gives an empty text.
    const bool Members[] = {F.bold(), F.italic(), F.underline(), F.strikeOut()};
    QStringList Parts;
    for (int i = 0; i < 4; ++i)
        if (Members[i])
            Parts << QString::fromLatin1(FontStyleNames[i]);
    return Parts.join(QLatin1Char(','));
}

// False for a text with an unknown member: the font then stays as it is.
bool SetFontStyleText(QFont& F, const QString& Text)
{
    // All four start as false, so a style the text does not name is switched off. An empty text
    // has no parts and therefore clears all four and counts as valid.
    bool Members[4] = {false, false, false, false};
    const QStringList Parts = Text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& Part : Parts) {
        const QString Name = Part.trimmed();
        bool Known = false;
        for (int i = 0; i < 4; ++i) {
            if (Name.compare(QLatin1String(FontStyleNames[i]), Qt::CaseInsensitive) == 0) {
                Members[i] = true;
                Known = true;
            }
        }
        // Leaves before the first setter runs, so a text such as "fsBold,other" does not set bold
        // either.
        if (!Known)
            return false;
    }
    F.setBold(Members[0]);
    F.setItalic(Members[1]);
    F.setUnderline(Members[2]);
    F.setStrikeOut(Members[3]);
    return true;
}

// The published property of the object's class named Name: the exact name
// first, then the name in other letter case ("Font" finds "font").
QMetaProperty FindProperty(const QObject* AnObject, const QString& Name)
{
    const QMetaObject* Meta = AnObject->metaObject();
    const QByteArray Latin = Name.toLatin1();
    const int Index = Meta->indexOfProperty(Latin.constData());
    if (Index >= 0)
        return Meta->property(Index);
    // Qt numbers inherited properties first, so if several names differ only in letter case, the
    // one from the base class is found. With no match the result is an invalid property, which
    // callers must test with isValid().
    for (int i = 0; i < Meta->propertyCount(); ++i) {
        const QMetaProperty P = Meta->property(i);
        if (QString::fromLatin1(P.name()).compare(Name, Qt::CaseInsensitive) == 0)
            return P;
    }
    return QMetaProperty();
}

// A window's placement under the names forms have always stored it with.
bool WidgetPlacement(QObject* AnObject, const QString& Name, int& Which)
{
    // The position in this list is the index that ApplyPlacement uses for its values and its
    // switch; the orders must stay the same. Which is set only when the result is true.
    static const char* const Names[] = {"Left", "Top", "Width", "Height"};
    if (!qobject_cast<QWidget*>(AnObject))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (Name.compare(QLatin1String(Names[i]), Qt::CaseInsensitive) == 0) {
            Which = i;
            return true;
        }
    }
    return false;
}

// Carries one stored value between the storage and an object. Reading and writing share the same
// walk along the path, so both end at the same property; FAccess decides the direction at the end.
// Key and name stay fixed while Apply descends, and only the object and the remaining path change.
class TPropertyAccess
{
public:
    TPropertyAccess(TMarletStorage* AStorage, const QString& AKey, const QString& AName, TAccess AnAccess)
        : FStorage(AStorage), FKey(AKey), FName(AName), FAccess(AnAccess)
    {
    }

    // Splits the path at its first backslash and handles one step per call. For "Font\Size" the
    // head "Font" finds the widget's "font" property and "Size" goes to ApplyFont. For a property
    // that holds an object, the rest of the path is applied to that object. A step that cannot be
    // resolved ends the walk silently, with nothing read or stored.
    void Apply(QObject* AnObject, const QString& APath)
    {
        // Also ends the recursion when an object property on the path holds a null pointer.
        if (!AnObject)
            return;
        const int Slash = int(APath.indexOf(Backslash));
        if (Slash >= 0) {
            const QString Head = APath.left(Slash);
            const QString Rest = APath.mid(Slash + 1);
            const QMetaProperty P = FindProperty(AnObject, Head);
            if (!P.isValid())
                return;
            const QVariant Value = P.read(AnObject);
            if (Value.metaType().id() == QMetaType::QFont) {
                QFont F = Value.value<QFont>();
                // A font property is read by value, so F is a copy and a change must be written
                // back to the object. ApplyFont has to stand first in the condition: it also does
                // the storing in write mode, where the tests after it are false.
                if (ApplyFont(F, Rest) && FAccess == TAccess::Read && P.isWritable())
                    P.write(AnObject, F);
                return;
            }
            if (Value.metaType().flags() & QMetaType::PointerToQObject)
                Apply(Value.value<QObject*>(), Rest);
            return;
        }
        int Which = 0;
        // Must come before the property lookup: QWidget has read-only properties "width" and
        // "height", which the search without letter case would find for "Width" and "Height", and
        // a stored size could then not be restored.
        if (WidgetPlacement(AnObject, APath, Which)) {
            ApplyPlacement(static_cast<QWidget*>(AnObject), Which);
            return;
        }
        const QMetaProperty P = FindProperty(AnObject, APath);
        if (P.isValid())
            ApplyLeaf(AnObject, P);
    }

private:
    // True when the font was changed by a read.
    bool ApplyFont(QFont& F, const QString& Path)
    {
        // In each branch the font's present value is the default for the read, so a missing entry
        // compares equal and reports no change.
        if (Path.compare(QLatin1String("Style"), Qt::CaseInsensitive) == 0) {
            if (FAccess == TAccess::Write) {
                FStorage->WriteString(FKey, FName, FontStyleText(F));
                return false;
            }
            const QString Current = FontStyleText(F);
            const QString Text = FStorage->ReadString(FKey, FName, Current);
            return Text != Current && SetFontStyleText(F, Text);
        }
        if (Path.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
            if (FAccess == TAccess::Write) {
                FStorage->WriteString(FKey, FName, F.family());
                return false;
            }
            const QString Text = FStorage->ReadString(FKey, FName, F.family());
            // An empty family name is treated like no entry, so the font keeps the family it has.
            if (Text == F.family() || Text.isEmpty())
                return false;
            F.setFamily(Text);
            return true;
        }
        if (Path.compare(QLatin1String("Size"), Qt::CaseInsensitive) == 0) {
            if (FAccess == TAccess::Write) {
                FStorage->WriteInteger(FKey, FName, F.pointSize());
                return false;
            }
            const int32_t Size = FStorage->ReadInteger(FKey, FName, F.pointSize());
            // Qt reports a point size of -1 for a font whose size was set in pixels. That -1 may
            // be stored, but on reading, sizes of 0 or less are passed over and the font keeps its
            // own size.
            if (Size == F.pointSize() || Size <= 0)
                return false;
            F.setPointSize(Size);
            return true;
        }
        return false;
    }

    void ApplyPlacement(QWidget* W, int Which)
    {
        // The geometry is fetched anew for each call, because position and size can only be set in
        // pairs: a restored Left is combined with the current y, and a later call for Top then
        // keeps that restored x.
        const QRect G = W->geometry();
        const int Values[] = {G.x(), G.y(), G.width(), G.height()};
        if (FAccess == TAccess::Write) {
            FStorage->WriteInteger(FKey, FName, Values[Which]);
            return;
        }
        const int32_t V = FStorage->ReadInteger(FKey, FName, Values[Which]);
        switch (Which) {
        case 0: W->move(V, G.y()); break;
        case 1: W->move(G.x(), V); break;
        case 2: W->resize(V, G.height()); break;
        default: W->resize(G.width(), V); break;
        }
    }

    // Chooses the stored form by the property's type. A write returns from inside its branch; a
    // read fills Next. Next stays invalid when the stored text cannot be understood or the type is
    // not handled, and the last condition then leaves the property alone. The current value, in
    // its stored form, is the default for the read.
    void ApplyLeaf(QObject* AnObject, const QMetaProperty& P)
    {
        const QVariant Current = P.read(AnObject);
        QVariant Next;
        if (P.isEnumType()) {
            const QMetaEnum E = P.enumerator();
            const int Value = Current.toInt();
            // Qt joins flag names with "|" while the store uses commas, so "A|B" is written as
            // "A,B" and turned back before keysToValue parses it.
            if (E.isFlag()) {
                // A set: its members' identifiers separated by commas.
                const QString Text = QString::fromLatin1(E.valueToKeys(Value)).replace(QLatin1Char('|'), QLatin1Char(','));
                if (FAccess == TAccess::Write)
                    return FStorage->WriteString(FKey, FName, Text);
                const QString Read = FStorage->ReadString(FKey, FName, Text);
                // An empty text means the empty set. It counts as valid here and gives 0 without
                // asking keysToValue. An unknown identifier sets Ok to false, and the property
                // keeps its value.
                bool Ok = Read.isEmpty();
                const int New = Read.isEmpty() ? 0 : E.keysToValue(QString(Read).replace(QLatin1Char(','), QLatin1Char('|')).toLatin1().constData(), &Ok);
                if (Ok)
                    Next = QVariant(New);
            } else {
                const QString Text = QString::fromLatin1(E.valueToKey(Value));
                if (FAccess == TAccess::Write)
                    return FStorage->WriteString(FKey, FName, Text);
                const QString Read = FStorage->ReadString(FKey, FName, Text);
                // Only a text that names a member of the enumeration is taken over; otherwise Next
                // stays invalid.
                bool Ok = false;
                const int New = E.keyToValue(Read.toLatin1().constData(), &Ok);
                if (Ok)
                    Next = QVariant(New);
            }
        } else {
            switch (Current.metaType().id()) {
            case QMetaType::Bool: {
                // A Boolean is stored by its identifier.
                const QString Text = Current.toBool() ? QStringLiteral("True") : QStringLiteral("False");
                if (FAccess == TAccess::Write)
                    return FStorage->WriteString(FKey, FName, Text);
                const QString Read = FStorage->ReadString(FKey, FName, Text);
                // Letter case does not matter, but a text other than these two, "1" for example,
                // leaves Next invalid and so the property unchanged.
                if (Read.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                    Next = true;
                else if (Read.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                    Next = false;
                break;
            }
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::UChar:
            case QMetaType::SChar:
                if (FAccess == TAccess::Write)
                    return FStorage->WriteInteger(FKey, FName, Current.toInt());
                Next = QVariant(FStorage->ReadInteger(FKey, FName, Current.toInt())).value<int>();
                break;
            case QMetaType::QColor:
                if (FAccess == TAccess::Write)
                    return FStorage->WriteInteger(FKey, FName, ColorToInt(Current.value<QColor>()));
                // Only red, green and blue are stored, so a colour that was partly transparent
                // comes back opaque.
                Next = IntToColor(FStorage->ReadInteger(FKey, FName, ColorToInt(Current.value<QColor>())));
                break;
            case QMetaType::QChar:
                if (FAccess == TAccess::Write)
                    return FStorage->WriteChar(FKey, FName, Current.toChar());
                Next = FStorage->ReadChar(FKey, FName, Current.toChar());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                if (FAccess == TAccess::Write)
                    return FStorage->WriteFloat(FKey, FName, Current.toDouble());
                Next = FStorage->ReadFloat(FKey, FName, Current.toDouble());
                break;
            case QMetaType::QStringList: {
                // The list is kept as one delimited string. The default is the current list in
                // that same form, so one parser serves both a stored and a missing entry.
                const QString Text = MarletDataStorage::detail::DelimitedText(Current.toStringList());
                if (FAccess == TAccess::Write)
                    return FStorage->WriteString(FKey, FName, Text);
                Next = MarletDataStorage::detail::ParseDelimitedText(FStorage->ReadString(FKey, FName, Text));
                break;
            }
            case QMetaType::QString:
                if (FAccess == TAccess::Write)
                    return FStorage->WriteString(FKey, FName, Current.toString());
                Next = FStorage->ReadString(FKey, FName, Current.toString());
                break;
            default:
                // Reading a QVariant property hands out its content, so the switch sees the type
                // held at the moment. A string or a number is therefore taken by its case above,
                // while a date arrives here.
                if (P.metaType().id() == QMetaType::QVariant)
                    Next = ApplyVariant(Current);
                break;
            }
        }
        // Writes back only on a read, with a usable and different value, so the property's setter
        // and its side effects do not run for a value that has not changed.
        if (FAccess == TAccess::Read && Next.isValid() && P.isWritable() && Next != Current)
            P.write(AnObject, Next);
    }

    // A variant property keeps strings, dates and ordinals; others are skipped.
    QVariant ApplyVariant(const QVariant& Current)
    {
        // The type now held in the variant decides how the entry is read, so the property must
        // hold the same kind of value as when it was stored; an empty variant reads nothing. In
        // write mode the comma expression stores first and then yields an invalid QVariant, which
        // ApplyLeaf takes as nothing to assign.
        switch (Current.metaType().id()) {
        case QMetaType::QString:
            if (FAccess == TAccess::Write)
                return FStorage->WriteString(FKey, FName, Current.toString()), QVariant();
            return QVariant(FStorage->ReadString(FKey, FName, Current.toString()));
        case QMetaType::QDateTime:
        case QMetaType::QDate: {
            // A plain date is converted as the start of its day, so both date types are stored as
            // one double.
            const double Value = platform::QDateTimeToDateTime(Current.toDateTime());
            if (FAccess == TAccess::Write)
                return FStorage->WriteDateTime(FKey, FName, Value), QVariant();
            return QVariant(platform::DateTimeToQDateTime(FStorage->ReadDateTime(FKey, FName, Value)));
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Bool:
        case QMetaType::Short:
        case QMetaType::UShort:
            if (FAccess == TAccess::Write)
                return FStorage->WriteInteger(FKey, FName, Current.toInt()), QVariant();
            return QVariant(FStorage->ReadInteger(FKey, FName, Current.toInt()));
        default: return QVariant();
        }
    }

    // Not owned. Calls go through the storage's public methods, so the key is opened and closed
    // for each value.
    TMarletStorage* FStorage;
    QString FKey;
    QString FName;
    TAccess FAccess;
};

} // namespace

// ---------------------------------------------------------------------------

TMarletStorage::TMarletStorage(QObject* AOwner) : QObject(AOwner) {}

TMarletStorage::~TMarletStorage()
{
    // FreeStore flushes and may throw, and an exception that leaves a destructor would end the
    // program.
    try {
        FreeStore();
    } catch (...) {
        // A file that cannot be written must not stop the program from closing.
    }
}

// Until this has been called UpdateStore builds no store, even with SetActive(true). The settings
// can therefore be assigned in any order before it, and the store is opened once with all of them.
void TMarletStorage::Loaded()
{
    FLoaded = true;
    UpdateStore();
}

void TMarletStorage::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    // Runs for both directions: when switched off, UpdateStore flushes and frees the store and
    // then stops.
    UpdateStore();
}

// While inactive, only the value is kept for a later UpdateStore. While active, the old store is
// flushed and replaced at once. Its entries are not carried over to the new place. The other
// setters below work the same way.
void TMarletStorage::SetCustomXMLFile(const QString& Value)
{
    if (Value == FCustomXMLFile)
        return;
    FCustomXMLFile = Value;
    if (FActive)
        UpdateStore();
}

void TMarletStorage::SetLocation(TMarletStorageLocation Value)
{
    if (Value == FLocation)
        return;
    FLocation = Value;
    if (FActive)
        UpdateStore();
}

void TMarletStorage::SetStoragePath(const QString& Value)
{
    // UpdateStore puts its own separators around the path, so outer ones are cut off first. The
    // comparison uses the trimmed text, so a path that differs only there does not reopen the
    // store.
    const QString Path = TrimChars(Value, QStringLiteral("\\/"));
    if (Path == FStoragePath)
        return;
    FStoragePath = Path;
    if (FActive)
        UpdateStore();
}

void TMarletStorage::SetStorageType(TMarletStorageType Value)
{
    if (Value == FStorageType)
        return;
    FStorageType = Value;
    if (FActive)
        UpdateStore();
}

QString TMarletStorage::XMLFileName() const
{
    // The cast gives null for a registry store as well as for no store, and the name is then
    // empty.
    if (auto* Xml = dynamic_cast<TMarletXMLPreferences*>(FStorage.get()))
        return Xml->FileName();
    return QString();
}

void TMarletStorage::FreeStore()
{
    // The store is moved out before the flush. If FlushBuffer throws, FStorage is already null and
    // the local pointer still destroys the store, so later reads and writes behave as if the
    // storage were closed.
    std::unique_ptr<TMarletAbstractPreferences> Store = std::move(FStorage);
    FStorageKeyPrefix.clear();
    if (Store)
        Store->FlushBuffer();
}

void TMarletStorage::UpdateStore()
{
    // Must come first: pending values are flushed before a new store is opened, possibly on the
    // same file. If the flush throws, no new store is built.
    FreeStore();
    if (!FActive || !FLoaded)
        return;
    if (FLocation == TMarletStorageLocation::cslRegistry) {
        FStorage = std::make_unique<TMarletRegistryPreferences>(
            FStorageType == TMarletStorageType::cstUser ? platform::RegistryScope::CurrentUser
                                                        : platform::RegistryScope::LocalMachine);
        // With the storage path "A\B" the prefix is "Software\A\B\", and the key "Main" becomes
        // "Software\A\B\Main". OpenForRead and OpenForWrite simply join the two, so the closing
        // backslash is needed.
        FStorageKeyPrefix = QStringLiteral("Software\\") + FStoragePath + Backslash;
        return;
    }
    // A custom file name takes precedence: storage type and storage path then play no part, and no
    // folder is created for it.
    QString FileName = FCustomXMLFile;
    if (FileName.isEmpty()) {
        const QString Base = FStorageType == TMarletStorageType::cstUser ? SystemInfo()->GetAppDataFolder()
                                                                          : SystemInfo()->GetProgramFilesCommonFolder();
        // The path's parts are folders below the base; the last one names the file.
        FileName = QDir(Base).filePath(QString(FStoragePath).replace(Backslash, QStringLiteral("/")) +
                                       QStringLiteral(".pref"));
        // For the path "A\B" the file is "A/B.pref" below the base folder, so the folder "A" has
        // to exist before the file can be written.
        QDir().mkpath(QFileInfo(FileName).absolutePath());
    }
    FStorage = std::make_unique<TMarletXMLPreferences>(FileName);
    // The file already stands for the storage path, so keys in it carry no prefix.
    FStorageKeyPrefix.clear();
}

bool TMarletStorage::OpenForRead(const QString& Key)
{
    // False, for no store or for a key that did not open, is no error: the callers then fall back
    // to the default.
    if (!FStorage)
        return false;
    // Closes a key that may still be open before the next one is opened.
    FStorage->CloseKey();
    return FStorage->OpenKey(FStorageKeyPrefix + Key, false);
}

bool TMarletStorage::OpenForWrite(const QString& Key)
{
    // With no store the value is dropped without a message, so callers need not test whether the
    // storage is active.
    if (!FStorage)
        return false;
    FStorage->CloseKey();
    return FStorage->OpenKey(FStorageKeyPrefix + Key, true);
}

template <class T, class F>
T TMarletStorage::Read(const QString& Key, T DefaultValue, F Reader)
{
    if (!OpenForRead(Key))
        return DefaultValue;
    // The destructor closes the key after Reader's result has been formed, and also when Reader
    // throws. It keeps a plain pointer to the store, so Reader must not call a setter that
    // replaces the store.
    struct TCloser
    {
        TMarletAbstractPreferences* S;
        ~TCloser() { S->CloseKey(); }
    } Closer{FStorage.get()};
    return Reader(FStorage.get());
}

template <class F>
void TMarletStorage::Write(const QString& Key, F Writer)
{
    if (!OpenForWrite(Key))
        return;
    // Closes the key on leaving, also after an exception from Writer; as in Read, the store must
    // not be replaced meanwhile.
    struct TCloser
    {
        TMarletAbstractPreferences* S;
        ~TCloser() { S->CloseKey(); }
    } Closer{FStorage.get()};
    Writer(FStorage.get());
}

// The default is used in two places: Read returns it when the key cannot be opened, and the
// store's own method receives it for the entry itself. Type and ArgType differ only for values
// passed by reference. The method name must be the same in the storage and in the store.
#define MARLET_STORAGE_READ(Func, Type, ArgType)                                                  \
    Type TMarletStorage::Func(const QString& Key, const QString& Name, ArgType DefaultValue)      \
    {                                                                                             \
        return Read<Type>(Key, DefaultValue,                                                      \
                          [&](TMarletAbstractPreferences* S) { return S->Func(Name, DefaultValue); }); \
    }

MARLET_STORAGE_READ(ReadBoolean, bool, bool)
MARLET_STORAGE_READ(ReadChar, QChar, QChar)
MARLET_STORAGE_READ(ReadFloat, double, double)
MARLET_STORAGE_READ(ReadCurrency, int64_t, int64_t)
MARLET_STORAGE_READ(ReadInteger, int32_t, int32_t)
MARLET_STORAGE_READ(ReadDateTime, double, double)
MARLET_STORAGE_READ(ReadString, QString, const QString&)
MARLET_STORAGE_READ(ReadGuid, TMarletGuid, const TMarletGuid&)
MARLET_STORAGE_READ(ReadColor, int32_t, int32_t)
#undef MARLET_STORAGE_READ

QFont& TMarletStorage::ReadFont(const QString& Key, const QString& Name, QFont& AFont)
{
    // AFont is both default and result: if the key does not open, it is returned as it came in.
    if (OpenForRead(Key)) {
        FStorage->ReadFont(Name, AFont);
        FStorage->CloseKey();
    }
    return AFont;
}

int32_t TMarletStorage::ReadBinary(const QString& Key, const QString& Name, void* Data, int32_t DataSize)
{
    // When the key cannot be opened the result is 0 and Data is not touched. Data must have room
    // for DataSize bytes.
    return Read<int32_t>(Key, 0, [&](TMarletAbstractPreferences* S) { return S->ReadBinary(Name, Data, DataSize); });
}

// Value is captured by reference, which is enough because Write calls the lambda before it
// returns.
#define MARLET_STORAGE_WRITE(Func, ArgType)                                                       \
    void TMarletStorage::Func(const QString& Key, const QString& Name, ArgType Value)             \
    {                                                                                             \
        Write(Key, [&](TMarletAbstractPreferences* S) { S->Func(Name, Value); });                 \
    }

MARLET_STORAGE_WRITE(WriteBoolean, bool)
MARLET_STORAGE_WRITE(WriteChar, QChar)
MARLET_STORAGE_WRITE(WriteFloat, double)
MARLET_STORAGE_WRITE(WriteCurrency, int64_t)
MARLET_STORAGE_WRITE(WriteInteger, int32_t)
MARLET_STORAGE_WRITE(WriteDateTime, double)
MARLET_STORAGE_WRITE(WriteString, const QString&)
MARLET_STORAGE_WRITE(WriteGuid, const TMarletGuid&)
MARLET_STORAGE_WRITE(WriteColor, int32_t)
MARLET_STORAGE_WRITE(WriteFont, const QFont&)
#undef MARLET_STORAGE_WRITE

void TMarletStorage::WriteBinary(const QString& Key, const QString& Name, const void* Data, int32_t DataSize)
{
    Write(Key, [&](TMarletAbstractPreferences* S) { S->WriteBinary(Name, Data, DataSize); });
}

void TMarletStorage::ReadProperty(const QString& Key, const QString& Name, QObject* AComponent,
                                  const QString& APropertyPath)
{
    // The access object lives for this one call. What the component holds now serves as the
    // default, so the component should have its normal values before its properties are read.
    TPropertyAccess(this, Key, Name, TAccess::Read).Apply(AComponent, APropertyPath);
}

void TMarletStorage::WriteProperty(const QString& Key, const QString& Name, QObject* AComponent,
                                   const QString& APropertyPath)
{
    // Nothing is stored when AComponent is null or the path leads to no property; an existing
    // entry then stays as it is.
    TPropertyAccess(this, Key, Name, TAccess::Write).Apply(AComponent, APropertyPath);
}
