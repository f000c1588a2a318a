/*
 * Turns objects into a binary stream and back, driven by the property lists of their classes. A
 * persistent object hands its properties one by one to WriteProperty or ReadProperty, which choose
 * a typed call on the object writer or reader by the property's kind; these pass the values on to
 * a TMarletWriter or TMarletReader, where the byte layout is fixed. Object references travel as
 * numbers known to one object writer or reader, so they resolve only within that one. Writing and
 * reading code come in pairs and must change together.
 */
#include "foundation/MarletClasses.h"

#include "foundation/MarletClassReg.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletRtti.h"
#include "foundation/PlatformGraphics.h"
#include "foundation/PlatformErrors.h"
#include "foundation/PlatformZlibStreams.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

// Numbers are copied from memory without swapping bytes: the word 0x1234 is stored as 34 12.
static_assert(std::endian::native == std::endian::little, "the binary format is written in host order");
// WriteExtended and ReadExtended copy the first ten bytes of a long double, which hold the whole
// value only in this format.
static_assert(LDBL_MANT_DIG == 64, "extended values need the x87 80-bit long double");

namespace {

const QString SAssignError = QStringLiteral("Inhaltszweisung wird nicht unterstützt.");
const QString SWriteError = QStringLiteral("Es konnten nicht alle Daten geschrieben werden.");
const QString SReadError = QStringLiteral("Es konnten nicht alle Daten gelesen werden.");
const QString SStreamAbort = QStringLiteral("Datentransfer wurde vorzeitig abgebrochen.");
const QString SPropertyNotSupported = QStringLiteral("Serialisierung der Eigenschaft \"%1\" wird nicht unterstützt.");
const QString SObjectNil = QStringLiteral("Objektinstanz darf nicht NIL sein.");
const QString SNoClassName = QStringLiteral("Kein Klassenname gefunden.");
const QString SClassNotRegistered = QStringLiteral("Klasse \"%1\" wurde nicht registriert.");
const QString SClassNotAllowed = QStringLiteral("Klasse \"%1\" ist an dieser Stelle nicht zulässig.");
const QString SWrongClass = QStringLiteral("Objekt der Klasse \"%1\" ist keine Instanz der Klasse \"%2\".");
const QString SInvalidValue = QStringLiteral("\"%1\" ist kein gültiger Wert der Eigenschaft \"%2\".");
const QString STooManyObjects = QStringLiteral("Zu viele Objekte für einen Datenstrom.");
const QString SCurrencyRange = QStringLiteral("Der Wert %1 liegt außerhalb des Währungsbereichs.");

// Blocks whose size the source cannot tell are read in pieces of this size,
// so that a damaged count does not allocate more than the data holds.
constexpr int64_t UnknownSizeChunk = 1 << 20;
// No single block from a source of unknown size is larger than this.
constexpr int64_t MaxUnsizedBlock = int64_t(1) << 30;

// Windows-1252 code points of the bytes 0x80 … 0x9F (0 where undefined).
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Gives one byte for each UTF-16 unit. A unit without a Windows-1252 code becomes a question mark,
// so a character stored as a surrogate pair becomes two of them.
QByteArray ToCp1252(const QString& text)
{
    QByteArray result;
    result.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            result.append(char(u));
            continue;
        }
        char out = '?';
        // The table index plus 0x80 is the byte: U+20AC at index 0 gives 0x80, U+0178 at index 31
        // gives 0x9F.
        for (int i = 0; i < 32; ++i)
            if (Cp1252High[i] == u && u != 0) {
                out = char(0x80 + i);
                break;
            }
        result.append(out);
    }
    return result;
}

QString FromCp1252(const QByteArray& bytes)
{
    QString result;
    result.reserve(bytes.size());
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        // Undefined bytes keep their number as code point, 0x81 becoming U+0081, so that reading
        // raises no error over them.
        if (b >= 0x80 && b < 0xA0)
            result.append(QChar(Cp1252High[b - 0x80] ? Cp1252High[b - 0x80] : char16_t(b)));
        else
            result.append(QChar(char16_t(b)));
    }
    return result;
}

[[noreturn]] void RaiseNotSupported(const TMarletPropertyInfo& info)
{
    throw EMarletPersistentError(SPropertyNotSupported.arg(QString::fromLatin1(info.Name)));
}

// Judges the declared class, not the object held, so the answer is the same while the property is
// null.
bool IsPersistentClassProperty(const TMarletPropertyInfo& info)
{
    return info.ClassType && info.ClassType()->InheritsFrom(TMarletPersistent::StaticClassInfo());
}

// Null is a valid value and is passed on. An object that is held must itself be persistent, or the
// property counts as not supported.
TMarletPersistent* PersistentValue(const TMarletPropertyInfo& info, const TMarletObject* owner)
{
    TMarletObject* value = info.GetObj(owner);
    if (!value)
        return nullptr;
    auto* persistent = dynamic_cast<TMarletPersistent*>(value);
    if (!persistent)
        RaiseNotSupported(info);
    return persistent;
}

// Writes the bare value without name or kind, so ReadProperty must make the same choices from the
// same property record. Missing accessors raise before a byte of this property is written.
void WriteProperty(TMarletObjectWriter& w, const TMarletObject* o, const TMarletPropertyInfo& info)
{
    using K = TMarletTypeKind;
    switch (info.Kind) {
    case K::tkInteger: {
        if (!info.GetOrd)
            RaiseNotSupported(info);
        const int64_t v = info.GetOrd(o);
        // The ordinal comes as 64 bits and is cut to the declared width; the reader takes exactly
        // as many bytes for the same OrdType.
        switch (info.OrdType) {
        case TMarletOrdType::otSByte: w.WriteShortInt(int8_t(v)); break;
        case TMarletOrdType::otUByte: w.WriteByte(uint8_t(v)); break;
        case TMarletOrdType::otSWord: w.WriteSmallInt(int16_t(v)); break;
        case TMarletOrdType::otUWord: w.WriteWord(uint16_t(v)); break;
        case TMarletOrdType::otSLong: w.WriteLongInt(int32_t(v)); break;
        case TMarletOrdType::otULong: w.WriteLongWord(uint32_t(v)); break;
        }
        return;
    }
    case K::tkChar:
    case K::tkWChar:
        if (!info.GetOrd)
            RaiseNotSupported(info);
        w.WriteChar(char16_t(info.GetOrd(o)));
        return;
    case K::tkEnumeration:
        if (!info.GetOrd || !info.EnumNames)
            RaiseNotSupported(info);
        // Stored by name rather than number, so that renumbering the constants leaves existing
        // data readable; renaming one does not.
        w.WriteString(info.EnumName(info.GetOrd(o)));
        return;
    case K::tkFloat: {
        if (!info.GetFloat)
            RaiseNotSupported(info);
        const long double v = info.GetFloat(o);
        switch (info.FloatType) {
        case TMarletFloatType::ftSingle: w.WriteSingle(float(v)); break;
        case TMarletFloatType::ftDouble: w.WriteDouble(double(v)); break;
        case TMarletFloatType::ftExtended: w.WriteExtended(v); break;
        case TMarletFloatType::ftComp: w.WriteComp(RoundToInt64(v)); break;
        case TMarletFloatType::ftCurr: w.WriteCurrency(CurrencyFromAmount(v)); break;
        }
        return;
    }
    case K::tkSet:
        if (!info.GetOrd || !info.SetElement)
            RaiseNotSupported(info);
        w.WriteString(MarletSetToString(*info.SetElement, info.GetOrd(o), false));
        return;
    case K::tkClass:
        if (!info.GetObj || !IsPersistentClassProperty(info))
            RaiseNotSupported(info);
        // With a setter the object can be replaced, so its identity and class name are stored for
        // the reader to create it. Without one the object is a fixed part of its owner and only
        // its contents are stored; null raises an error there.
        if (info.SetObj)
            w.WriteObject(PersistentValue(info, o));
        else
            w.WriteObjectProperties(PersistentValue(info, o));
        return;
    case K::tkWString:
    case K::tkUString:
        if (!info.GetStr)
            RaiseNotSupported(info);
        w.WriteString(info.GetStr(o));
        return;
    case K::tkInt64:
        if (!info.GetOrd)
            RaiseNotSupported(info);
        w.WriteInt64(info.GetOrd(o));
        return;
    default:
        RaiseNotSupported(info);
    }
}

// Counterpart of WriteProperty. It assigns through the property's setter, except for an object
// without one, which is filled in place.
void ReadProperty(TMarletObjectReader& r, TMarletObject* o, const TMarletPropertyInfo& info)
{
    using K = TMarletTypeKind;
    if (info.Kind == K::tkClass) {
        if (!info.GetObj || !IsPersistentClassProperty(info))
            RaiseNotSupported(info);
        // Fetched before anything is read or set, because after SetObj the old object could no
        // longer be reached through the property.
        TMarletPersistent* current = PersistentValue(info, o);
        if (info.SetObj) {
            // The new object is read before the old one goes, so that a read
            // that fails leaves the property holding a live object.
            TMarletPersistent* value = r.ReadObject();
            info.SetObj(o, value);
            // The old object is deleted here, so the setter must merely store the pointer; if it
            // also freed the old one, that would be freed twice. The comparison covers a reference
            // in the stream that resolves to the object already held.
            if (current && current != value)
                delete current;
        } else {
            // A fixed part has to exist before reading, since there is no setter to hand in a new
            // one.
            if (!current)
                throw EMarletPersistentError(SObjectNil);
            r.ReadObjectProperties(current);
        }
        return;
    }
    // Setters are checked in a pass of their own, so that an unsupported property raises while the
    // stream still stands at the start of its value.
    switch (info.Kind) {
    case K::tkInteger:
    case K::tkChar:
    case K::tkWChar:
    case K::tkEnumeration:
    case K::tkSet:
    case K::tkInt64:
        if (!info.SetOrd)
            RaiseNotSupported(info);
        break;
    case K::tkFloat:
        if (!info.SetFloat)
            RaiseNotSupported(info);
        break;
    case K::tkWString:
    case K::tkUString:
        if (!info.SetStr)
            RaiseNotSupported(info);
        break;
    default:
        RaiseNotSupported(info);
    }
    switch (info.Kind) {
    case K::tkInteger: {
        int64_t v = 0;
        switch (info.OrdType) {
        case TMarletOrdType::otSByte: v = r.ReadShortInt(); break;
        case TMarletOrdType::otUByte: v = r.ReadByte(); break;
        case TMarletOrdType::otSWord: v = r.ReadSmallInt(); break;
        case TMarletOrdType::otUWord: v = r.ReadWord(); break;
        case TMarletOrdType::otSLong: v = r.ReadLongInt(); break;
        case TMarletOrdType::otULong: v = r.ReadLongWord(); break;
        }
        info.SetOrd(o, v);
        return;
    }
    case K::tkChar:
    case K::tkWChar:
        info.SetOrd(o, r.ReadChar());
        return;
    case K::tkEnumeration: {
        const QString text = r.ReadString();
        const int64_t v = info.EnumValue(text);
        // A negative number marks a name the enumeration does not know. The text has been consumed
        // by then, but the property keeps its old value.
        if (v < 0)
            throw platform::EConvertError(SInvalidValue.arg(text, QString::fromLatin1(info.Name)));
        info.SetOrd(o, v);
        return;
    }
    case K::tkSet:
        if (!info.SetElement)
            RaiseNotSupported(info);
        info.SetOrd(o, MarletStringToSet(*info.SetElement, r.ReadString()));
        return;
    case K::tkFloat:
        switch (info.FloatType) {
        case TMarletFloatType::ftSingle: info.SetFloat(o, r.ReadSingle()); break;
        case TMarletFloatType::ftDouble: info.SetFloat(o, r.ReadDouble()); break;
        case TMarletFloatType::ftExtended: info.SetFloat(o, r.ReadExtended()); break;
        case TMarletFloatType::ftComp: info.SetFloat(o, (long double)r.ReadComp()); break;
        // The stream holds ten-thousandths: a stored 12345 reaches the setter as 1.2345.
        case TMarletFloatType::ftCurr: info.SetFloat(o, CurrencyToAmount(r.ReadCurrency())); break;
        }
        return;
    case K::tkWString:
    case K::tkUString:
        info.SetStr(o, r.ReadString());
        return;
    case K::tkInt64:
        info.SetOrd(o, r.ReadInt64());
        return;
    default:
        RaiseNotSupported(info);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Class-info records

bool TMarletClassInfo::InheritsFrom(const TMarletClassInfo* AClass) const
{
    // Starts at the class itself, so a class inherits from itself. Records are compared by
    // address, not by name, and a null AClass gives false.
    for (const TMarletClassInfo* c = this; c; c = c->Parent)
        if (c == AClass)
            return true;
    return false;
}

// Classes without a factory cannot be created and raise an error. The new object belongs to the
// caller.
TMarletObject* TMarletClassInfo::Create() const
{
    if (!Factory)
        throw platform::EAbstractError(
            QStringLiteral("Die Klasse \"%1\" kann nicht erzeugt werden.").arg(Name()));
    return Factory();
}

// ---------------------------------------------------------------------------
// Exceptions

EMarletAssignError::EMarletAssignError() : EMarletException(SAssignError)
{
}

EMarletWriterError::EMarletWriterError() : EMarletException(SWriteError)
{
}

EMarletReaderError::EMarletReaderError() : EMarletException(SReadError)
{
}

EMarletStreamAbort::EMarletStreamAbort() : EMarletException(SStreamAbort)
{
}

// ---------------------------------------------------------------------------
// TMarletObject

TMarletObject::~TMarletObject() = default;

const TMarletClassInfo* TMarletObject::StaticClassInfo()
{
    // InheritsFrom compares addresses, so a class needs exactly one record that stays in place;
    // the static local gives that and is built on the first call.
    static const TMarletClassInfo info{"TMarletObject", "TMarletObject", nullptr,
                                       marlet_detail::FactoryOf<TMarletObject>(), nullptr};
    return &info;
}

const TMarletClassInfo* TMarletObject::ClassInfo() const
{
    return StaticClassInfo();
}

std::span<const TMarletPropertyInfo> TMarletObject::PublishedProperties()
{
    return {};
}

bool TMarletObject::Equals(const TMarletObject* AnObject) const
{
    return AnObject == this;
}

// Based on the address, as Equals is, so equal objects have equal hashes. The upper half is folded
// into the lower: address 0x500000010 gives 0x10 xor 0x5, which is 0x15.
int32_t TMarletObject::GetHashCode() const
{
    const auto address = reinterpret_cast<uintptr_t>(this);
    return int32_t(uint32_t(address ^ (uint64_t(address) >> 32)));
}

// The base class has nothing it could copy, so assigning raises an error whatever the argument is.
void TMarletObject::Assign(const TMarletObject*)
{
    throw EMarletAssignError();
}

// Treats any two objects as equal in order, null included.
int32_t TMarletObject::Compare(const TMarletObject*) const
{
    return 0;
}

// ---------------------------------------------------------------------------
// TMarletPersistent

void TMarletPersistent::WriteProperties(TMarletObjectWriter& Writer)
{
    // The order of the property list is the stream format. Adding, removing or moving a published
    // property changes the layout, and data written before no longer lines up.
    for (const TMarletPropertyInfo* info : TMarletClassRTTI::PropertyList(ClassInfo()))
        WriteProperty(Writer, this, *info);
}

void TMarletPersistent::ReadProperties(TMarletObjectReader& Reader)
{
    // Properties are set one after the other as they are read, so an error midway leaves the
    // earlier ones with new values and the later ones with old.
    for (const TMarletPropertyInfo* info : TMarletClassRTTI::PropertyList(ClassInfo()))
        ReadProperty(Reader, this, *info);
}

// Copies by writing to memory and reading back. The class, and that of each object stored by name
// within it, must be registered, or reading raises an error. Objects referred to several times
// inside are copied once and stay shared in the copy. The caller owns the result.
TMarletPersistent* TMarletPersistent::Clone()
{
    TMarletMemoryStream stream;
    {
        // The inner block ends the writer before the stream is rewound and read.
        TMarletStreamWriter writer(&stream, 0);
        TMarletObjectWriter objectWriter(writer);
        objectWriter.WriteObject(this);
    }
    stream.SetPosition(0);
    TMarletStreamReader reader(&stream, 0);
    TMarletObjectReader objectReader(reader);
    return objectReader.ReadObject();
}

// Stores the properties alone, without identity or class name. The reading side must therefore
// already have an object with the same property list and call LoadFromStream on it.
void TMarletPersistent::SaveToStream(platform::TStream& AStream)
{
    TMarletStreamWriter writer(&AStream, 4096);
    TMarletObjectWriter objectWriter(writer);
    WriteProperties(objectWriter);
    // Sends the last, partly filled buffer, so that a failure to write it raises from this call.
    writer.FlushBuffer();
}

void TMarletPersistent::LoadFromStream(platform::TStream& AStream)
{
    TMarletStreamReader reader(&AStream, 4096);
    TMarletObjectReader objectReader(reader);
    ReadProperties(objectReader);
}

// Same property layout as SaveToStream, packed on its way to AStream; it has to be read with
// LoadFromZipStream.
void TMarletPersistent::SaveToZipStream(platform::TStream& AStream)
{
    platform::TZCompressionStream zip(AStream);
    {
        // The writer is gone before Finish is called, since nothing may follow once the compressed
        // data has been closed.
        TMarletStreamWriter writer(&zip, 0);
        TMarletObjectWriter objectWriter(writer);
        WriteProperties(objectWriter);
    }
    zip.Finish();
}

void TMarletPersistent::LoadFromZipStream(platform::TStream& AStream)
{
    platform::TZDecompressionStream zip(AStream);
    TMarletStreamReader reader(&zip, 0);
    TMarletObjectReader objectReader(reader);
    ReadProperties(objectReader);
}

// ---------------------------------------------------------------------------

TMarletStaticClass::TMarletStaticClass(const char* AClassName)
{
    // Construction ends here, so no instance of this class or of one derived from it can come into
    // being.
    throw EMarletStaticClassError(QString::fromLatin1(AClassName));
}

// AnObject must not be null, as its class name goes into the message.
void MarletRaiseWrongClass(const TMarletObject* AnObject, const TMarletClassInfo* Wanted)
{
    throw EMarletPersistentError(SWrongClass.arg(AnObject->ClassName(), Wanted->Name()));
}

int64_t RoundToInt64(long double Value)
{
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const long double r = std::nearbyintl(Value);
    // 2^63 is exactly representable; everything at or above it, below -2^63
    // or NaN has no 64-bit value.
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        throw platform::EConvertError(SCurrencyRange.arg(double(Value)));
    // Converting a value outside the 64-bit range would be undefined, so the test has to come
    // first, and on the rounded value.
    return int64_t(r);
}

// Scales to ten-thousandths: 12.34 becomes 123400. Amounts beyond about 922 trillion on either
// side raise an error.
int64_t CurrencyFromAmount(long double Amount)
{
    return RoundToInt64(Amount * 10000.0L);
}

long double CurrencyToAmount(int64_t Scaled)
{
    return (long double)Scaled / 10000.0L;
}

// ---------------------------------------------------------------------------
// TMarletWriter

TMarletWriter::~TMarletWriter() = default;

// Nothing is held back at this level; a writer with a buffer of its own has to send it here.
void TMarletWriter::FlushBuffer()
{
}

// The handler asks for a stop by setting its last argument. The stop is an exception, so it leaves
// the transfer at that point with the data incomplete.
void TMarletWriter::DoProgress(int64_t StreamSize, int64_t StreamBytesTransferred)
{
    if (!FOnProgress)
        return;
    bool abort = false;
    FOnProgress(this, StreamSize, StreamBytesTransferred, abort);
    if (abort)
        throw EMarletStreamAbort();
}

// A short write counts as failure and is not continued, unlike the short reads in ReadBufferSlow.
void TMarletWriter::WriteBufferSlow(const void* Buf, int32_t Count)
{
    if (Write(Buf, Count) != Count)
        throw EMarletWriterError();
}

void TMarletWriter::WriteBoolean(bool Value)
{
    const uint8_t b = Value ? 1 : 0;
    WriteBuffer(&b, 1);
}

void TMarletWriter::WriteByte(uint8_t Value) { WriteBuffer(&Value, 1); }
void TMarletWriter::WriteShortInt(int8_t Value) { WriteBuffer(&Value, 1); }
void TMarletWriter::WriteChar(char16_t Value) { WriteBuffer(&Value, 2); }
void TMarletWriter::WriteWord(uint16_t Value) { WriteBuffer(&Value, 2); }
void TMarletWriter::WriteSmallInt(int16_t Value) { WriteBuffer(&Value, 2); }
void TMarletWriter::WriteLongWord(uint32_t Value) { WriteBuffer(&Value, 4); }
void TMarletWriter::WriteLongInt(int32_t Value) { WriteBuffer(&Value, 4); }
void TMarletWriter::WriteColor(int32_t Value) { WriteBuffer(&Value, 4); }
void TMarletWriter::WriteInt64(int64_t Value) { WriteBuffer(&Value, 8); }
void TMarletWriter::WriteSingle(float Value) { WriteBuffer(&Value, 4); }
void TMarletWriter::WriteDouble(double Value) { WriteBuffer(&Value, 8); }
void TMarletWriter::WriteDateTime(double Value) { WriteBuffer(&Value, 8); }
void TMarletWriter::WriteComp(int64_t Value) { WriteBuffer(&Value, 8); }
// Takes the amount already scaled, so 1.5 has to be passed as 15000; see CurrencyFromAmount.
void TMarletWriter::WriteCurrency(int64_t ScaledValue) { WriteBuffer(&ScaledValue, 8); }

void TMarletWriter::WriteExtended(long double Value)
{
    // The first 10 bytes of the x87 value: significand, then sign and exponent.
    unsigned char bytes[sizeof(long double)] = {};
    // A long double may take 12 or 16 bytes in memory. Those after the tenth are padding and stay
    // out of the stream, so its layout does not depend on the platform's size.
    std::memcpy(bytes, &Value, sizeof Value);
    WriteBuffer(bytes, 10);
}

// Copied field by field to give 16 bytes in a fixed order. The first three fields are
// little-endian, so a Data1 of 0x00112233 is stored as 33 22 11 00; Data4 goes as it stands.
void TMarletWriter::WriteGuid(const TGUID& Value)
{
    unsigned char bytes[16];
    std::memcpy(bytes, &Value.Data1, 4);
    std::memcpy(bytes + 4, &Value.Data2, 2);
    std::memcpy(bytes + 6, &Value.Data3, 2);
    std::memcpy(bytes + 8, Value.Data4, 8);
    WriteBuffer(bytes, 16);
}

// The count is in UTF-16 units, not bytes: "Ab" is stored as the number 2 and four bytes. Null and
// empty strings both give a bare 0 and cannot be told apart later.
void TMarletWriter::WriteString(const QString& Value)
{
    const int32_t count = int32_t(Value.size());
    WriteLongInt(count);
    if (count > 0)
        WriteBuffer(Value.constData(), count * 2);
}

// The count is in bytes here. Characters outside Windows-1252 are lost, so WriteString is the
// choice for text that must survive.
void TMarletWriter::WriteAnsiString(const QString& Value)
{
    const QByteArray bytes = ToCp1252(Value);
    WriteLongInt(int32_t(bytes.size()));
    if (!bytes.isEmpty())
        WriteBuffer(bytes.constData(), int32_t(bytes.size()));
}

void TMarletWriter::WriteUtf8String(const QByteArray& Utf8Value)
{
    WriteLongInt(int32_t(Utf8Value.size()));
    if (!Utf8Value.isEmpty())
        WriteBuffer(Utf8Value.constData(), int32_t(Utf8Value.size()));
}

// The last line gets a line break too, so that a trailing empty entry is kept: "a" and "" become
// two breaks and are read back as two lines. An entry that itself contains a break comes back as
// several.
void TMarletWriter::WriteStrings(const QStringList& Value)
{
    QString text;
    for (const QString& line : Value) {
        text += line;
        text += QLatin1String("\r\n");
    }
    WriteString(text);
}

// Bare bytes without a length, since the reader brings the signature it expects and knows its size
// from that.
void TMarletWriter::WriteSignature(const QByteArray& Signature)
{
    if (!Signature.isEmpty())
        WriteBuffer(Signature.constData(), int32_t(Signature.size()));
}

// Stores the whole contents whatever the stream's position is. Null is stored like an empty
// stream.
void TMarletWriter::WriteBinary(TMarletMemoryStream* AStream)
{
    if (!AStream) {
        WriteLongInt(0);
        return;
    }
    WriteBinary(AStream->Memory(), int32_t(AStream->Size()));
}

// With a size of 0 only the count is written, and Buffer may be null.
void TMarletWriter::WriteBinary(const void* Buffer, int32_t Size)
{
    WriteLongInt(Size);
    if (Size > 0)
        WriteBuffer(Buffer, Size);
}

// A null graphic and an empty one are both stored as 0, so either is read back as null. The
// graphic's class is not written; the reader has to name it.
void TMarletWriter::WriteGraphic(const platform::TGraphic* AGraphic)
{
    if (!AGraphic || AGraphic->IsEmpty()) {
        WriteLongInt(0);
        return;
    }
    const QByteArray bytes = AGraphic->SaveToBytes();
    WriteBinary(bytes.constData(), int32_t(bytes.size()));
}

void TMarletWriter::WriteBrush(const platform::TBrush& Brush)
{
    WriteColor(Brush.Color);
    WriteByte(Brush.Style);
}

// Ten bytes in the order ReadPen expects: colour 4, mode 1, style 1, width 4.
void TMarletWriter::WritePen(const platform::TPen& Pen)
{
    WriteColor(Pen.Color);
    WriteByte(Pen.Mode);
    WriteByte(Pen.Style);
    WriteLongInt(Pen.Width);
}

void TMarletWriter::WriteFont(const platform::TFont& Font)
{
    WriteString(Font.Name);
    WriteColor(Font.Color);
    WriteLongInt(Font.Size);
    WriteByte(Font.Style);
}

// Each call numbers its objects afresh, so an object written by two calls is stored twice. To keep
// references across several objects, write them through one TMarletObjectWriter.
void TMarletWriter::WriteObject(TMarletPersistent* AnObject)
{
    TMarletObjectWriter writer(*this);
    writer.WriteObject(AnObject);
}

void TMarletWriter::WriteObjectProperties(TMarletPersistent* AnObject)
{
    TMarletObjectWriter writer(*this);
    writer.WriteObjectProperties(AnObject);
}

// ---------------------------------------------------------------------------
// TMarletReader

TMarletReader::~TMarletReader() = default;

void TMarletReader::FlushBuffer()
{
}

// A negative result means that the source cannot tell its size; ReadCount and ReadBlock then fall
// back on fixed limits.
int64_t TMarletReader::RemainingBytes()
{
    return -1;
}

void TMarletReader::DoProgress(int64_t StreamSize, int64_t StreamBytesTransferred)
{
    if (!FOnProgress)
        return;
    bool abort = false;
    FOnProgress(this, StreamSize, StreamBytesTransferred, abort);
    if (abort)
        throw EMarletStreamAbort();
}

// Read may deliver less than asked for, so it is repeated until Count is reached. Nothing more
// before that raises an error, with Buf already partly filled.
void TMarletReader::ReadBufferSlow(void* Buf, int32_t Count)
{
    char* p = static_cast<char*>(Buf);
    int32_t done = 0;
    while (done < Count) {
        const int32_t got = Read(p + done, Count - done);
        if (got <= 0)
            throw EMarletReaderError();
        done += got;
    }
}

// Reads an element count and refuses one the source cannot satisfy, before the caller allocates
// for it. Zero and negative counts both give 0.
int32_t TMarletReader::ReadCount(int32_t ElementSize)
{
    const int32_t count = ReadLongInt();
    if (count <= 0)
        return 0;
    // Elements that fit between FWindowCur and FWindowEnd need no question about the remaining
    // size.
    if (int64_t(count) * ElementSize <= FWindowEnd - FWindowCur)
        return count;
    const int64_t left = RemainingBytes();
    // The product is formed in 64 bits, as it can exceed 32. With unknown size the limit is
    // 1073741824 bytes: 600 million two-byte units need 1.2 billion and are refused.
    if (left >= 0 ? int64_t(count) * ElementSize > left : int64_t(count) * ElementSize > MaxUnsizedBlock)
        throw EMarletReaderError();
    return count;
}

// Replaces the contents of Target with Count bytes; a count of zero or less leaves it empty. A
// known remaining size allows a single allocation.
void TMarletReader::ReadBlock(QByteArray& Target, int64_t Count)
{
    Target.clear();
    if (Count <= 0)
        return;
    const int64_t left = RemainingBytes();
    if (left >= 0) {
        if (Count > left)
            throw EMarletReaderError();
        Target.resize(qsizetype(Count));
        ReadBuffer(Target.data(), int32_t(Count));
        return;
    }
    // Unknown size: grow with what actually arrives.
    int64_t done = 0;
    // A count of 2500000 is read as 1048576, 1048576 and 402848 bytes. If the data ends early, at
    // most one piece too many has been allocated.
    while (done < Count) {
        const int64_t piece = std::min(Count - done, UnknownSizeChunk);
        Target.resize(qsizetype(done + piece));
        // Resizing may move the data, so its address is taken anew for each piece.
        ReadBuffer(Target.data() + done, int32_t(piece));
        done += piece;
    }
}

// Any byte other than 0 counts as true, though WriteBoolean writes just 0 and 1.
bool TMarletReader::ReadBoolean()
{
    uint8_t b = 0;
    ReadBuffer(&b, 1);
    return b != 0;
}

// Forms a whole function body, return included. Size must be the stored width and equal that of
// Type, since the bytes go straight into the variable.
#define MARLET_READ_VALUE(Type, Size) \
    Type v{};                         \
    ReadBuffer(&v, Size);             \
    return v

uint8_t TMarletReader::ReadByte() { MARLET_READ_VALUE(uint8_t, 1); }
int8_t TMarletReader::ReadShortInt() { MARLET_READ_VALUE(int8_t, 1); }
char16_t TMarletReader::ReadChar() { MARLET_READ_VALUE(char16_t, 2); }
uint16_t TMarletReader::ReadWord() { MARLET_READ_VALUE(uint16_t, 2); }
int16_t TMarletReader::ReadSmallInt() { MARLET_READ_VALUE(int16_t, 2); }
uint32_t TMarletReader::ReadLongWord() { MARLET_READ_VALUE(uint32_t, 4); }
int32_t TMarletReader::ReadLongInt() { MARLET_READ_VALUE(int32_t, 4); }
int32_t TMarletReader::ReadColor() { MARLET_READ_VALUE(int32_t, 4); }
int64_t TMarletReader::ReadInt64() { MARLET_READ_VALUE(int64_t, 8); }
float TMarletReader::ReadSingle() { MARLET_READ_VALUE(float, 4); }
double TMarletReader::ReadDouble() { MARLET_READ_VALUE(double, 8); }
double TMarletReader::ReadDateTime() { MARLET_READ_VALUE(double, 8); }
int64_t TMarletReader::ReadComp() { MARLET_READ_VALUE(int64_t, 8); }
// Still in ten-thousandths; CurrencyToAmount gives the amount.
int64_t TMarletReader::ReadCurrency() { MARLET_READ_VALUE(int64_t, 8); }

#undef MARLET_READ_VALUE

long double TMarletReader::ReadExtended()
{
    // Zeroed, because the copy below takes the full size of a long double while the stream
    // supplies ten bytes.
    unsigned char bytes[sizeof(long double)] = {};
    ReadBuffer(bytes, 10);
    long double v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

TGUID TMarletReader::ReadGuid()
{
    unsigned char bytes[16];
    ReadBuffer(bytes, 16);
    TGUID g;
    std::memcpy(&g.Data1, bytes, 4);
    std::memcpy(&g.Data2, bytes + 4, 2);
    std::memcpy(&g.Data3, bytes + 6, 2);
    std::memcpy(g.Data4, bytes + 8, 8);
    return g;
}

QString TMarletReader::ReadString()
{
    const int32_t count = ReadCount(2);
    if (count == 0)
        return QString();
    // When the source knows its size, ReadCount has already compared the count with it, so the
    // string can be allocated at once and filled directly. Otherwise the bytes are gathered in
    // pieces first.
    if (int64_t(count) * 2 <= FWindowEnd - FWindowCur || RemainingBytes() >= 0) {
        QString s(count, Qt::Uninitialized);
        ReadBuffer(s.data(), count * 2);
        return s;
    }
    QByteArray bytes;
    ReadBlock(bytes, int64_t(count) * 2);
    // Takes a count of UTF-16 units, half the number of bytes, and copies them, as the byte array
    // ends with this call.
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), count);
}

QString TMarletReader::ReadAnsiString()
{
    QByteArray bytes;
    ReadBlock(bytes, ReadCount(1));
    return FromCp1252(bytes);
}

// Returns the bytes as stored; whether they are valid UTF-8 is not checked.
QByteArray TMarletReader::ReadUtf8String()
{
    QByteArray bytes;
    ReadBlock(bytes, ReadCount(1));
    return bytes;
}

// Splits at CR LF, CR or LF. A break ends a line rather than starting one, so "a" with a break
// after it gives one entry, not two.
QStringList& TMarletReader::ReadStrings(QStringList& Value)
{
    const QString text = ReadString();
    // Cleared after the text has been read, so a read that fails leaves the caller's list as it
    // was.
    Value.clear();
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            Value.append(text.mid(start, i - start));
            // Skips the LF of a CR LF pair, which would otherwise add an empty line.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // Text after the last break is a line as well; nothing is added when the text ends with a
    // break.
    if (start < n)
        Value.append(text.mid(start));
    return Value;
}

QStringList TMarletReader::ReadStrings()
{
    QStringList list;
    ReadStrings(list);
    return list;
}

// The bytes are consumed even when they differ, so after false the stream stands behind them.
// Input shorter than the signature raises an error instead of giving false. An empty signature
// matches without reading.
bool TMarletReader::ReadSignature(const QByteArray& Signature)
{
    if (Signature.isEmpty())
        return true;
    QByteArray bytes(Signature.size(), Qt::Uninitialized);
    ReadBuffer(bytes.data(), int32_t(bytes.size()));
    return bytes == Signature;
}

QByteArray TMarletReader::ReadBinaryBytes()
{
    QByteArray bytes;
    ReadBlock(bytes, ReadCount(1));
    return bytes;
}

// Gives a stream in either case, empty for a count of 0, and positioned at its start.
std::unique_ptr<TMarletMemoryStream> TMarletReader::ReadBinary()
{
    const int32_t count = ReadCount(1);
    auto stream = std::make_unique<TMarletMemoryStream>();
    if (count > 0) {
        if (RemainingBytes() >= 0) {
            // The size is set first, because the bytes are read straight into the stream's memory.
            stream->SetSize(count);
            ReadBuffer(stream->Memory(), count);
        } else {
            QByteArray bytes;
            ReadBlock(bytes, count);
            stream->WriteBuffer(bytes.constData(), bytes.size());
        }
        stream->SetPosition(0);
    }
    return stream;
}

// Null when nothing was stored. GraphicClass must fit what was written, as the stream does not
// name the class.
std::unique_ptr<platform::TGraphic> TMarletReader::ReadGraphic(platform::TGraphicClass GraphicClass)
{
    const QByteArray bytes = ReadBinaryBytes();
    if (bytes.isEmpty())
        return nullptr;
    std::unique_ptr<platform::TGraphic> graphic(platform::TGraphic::Create(GraphicClass));
    graphic->LoadFromBytes(bytes);
    return graphic;
}

platform::TBrush TMarletReader::ReadBrush()
{
    platform::TBrush brush;
    brush.Color = ReadColor();
    brush.Style = ReadByte();
    return brush;
}

// Fields come in the order of WritePen. Mode and style are both one byte, so swapping them would
// raise no error and just mix up the values.
platform::TPen TMarletReader::ReadPen()
{
    platform::TPen pen;
    pen.Color = ReadColor();
    pen.Mode = ReadByte();
    pen.Style = ReadByte();
    pen.Width = ReadLongInt();
    return pen;
}

platform::TFont TMarletReader::ReadFont()
{
    platform::TFont font;
    font.Name = ReadString();
    font.Color = ReadColor();
    font.Size = ReadLongInt();
    font.Style = ReadByte();
    return font;
}

// Works with an object reader of its own, so references resolve only within this one object.
// Callers that need a class filter or references across several objects must use a
// TMarletObjectReader directly.
TMarletPersistent* TMarletReader::ReadObject()
{
    TMarletObjectReader reader(*this);
    return reader.ReadObject();
}

TMarletPersistent* TMarletReader::ReadObjectProperties(TMarletPersistent* AnObject)
{
    TMarletObjectReader reader(*this);
    return reader.ReadObjectProperties(AnObject);
}

// ---------------------------------------------------------------------------
// Object writer

TMarletObjectWriter::TMarletObjectWriter(TMarletWriter& AWriter) : FWriter(&AWriter)
{
}

TMarletObjectWriter::~TMarletObjectWriter() = default;

// Null is stored as 0. With FLastIdentity at 0, the first object is written as 1, its class name
// and its properties, and a second reference to it as a bare 1.
void TMarletObjectWriter::WriteObject(TMarletPersistent* AnObject)
{
    if (!AnObject) {
        FWriter->WriteLongInt(0);
        return;
    }
    // The entry is made before the properties are written, so that a cycle ends in a number
    // instead of endless recursion. Objects are known by address, so they must stay alive while
    // this writer is in use.
    const auto [it, added] = FObjectSet.try_emplace(AnObject, 0);
    if (!added) {
        FWriter->WriteLongInt(it->second);
        return;
    }
    if (FLastIdentity == std::numeric_limits<int32_t>::max()) {
        // The entry still holds the 0 from its insertion; left in place, a later reference would
        // be stored as null.
        FObjectSet.erase(it);
        throw EMarletPersistentError(STooManyObjects);
    }
    it->second = ++FLastIdentity;
    FWriter->WriteLongInt(it->second);
    // The actual class of the object, since the reader creates it from this name through the
    // registry.
    FWriter->WriteString(AnObject->ClassInfo()->Name());
    AnObject->WriteProperties(*this);
}

// Stores contents without identity. The object is not entered in FObjectSet, so a reference to it
// from inside is stored as an object of its own.
void TMarletObjectWriter::WriteObjectProperties(TMarletPersistent* AnObject)
{
    if (!AnObject)
        throw EMarletPersistentError(SObjectNil);
    AnObject->WriteProperties(*this);
}

// ---------------------------------------------------------------------------
// Object reader

TMarletObjectReader::TMarletObjectReader(TMarletReader& AReader) : FReader(&AReader)
{
}

TMarletObjectReader::~TMarletObjectReader() = default;

// Returns null, a new object or one read earlier by this reader. A new object belongs to the
// caller, while an earlier one has already been handed out, so whoever stores the result must
// allow for shared pointers.
TMarletPersistent* TMarletObjectReader::ReadObject()
{
    const int32_t identity = FReader->ReadLongInt();
    if (identity == 0)
        return nullptr;
    // A known number is a mere reference, with no class name or properties after it. In a cycle
    // the object returned may still be in the middle of being read.
    if (const auto it = FObjectMap.find(identity); it != FObjectMap.end())
        return it->second;
    const QString className = FReader->ReadString();
    if (className.isEmpty())
        throw EMarletPersistentError(SNoClassName);
    TMarletPersistentClass cls = ClassRegistry()->GetClass(className);
    if (!cls)
        throw EMarletPersistentError(SClassNotRegistered.arg(className));
    // Asked before the object is created, so that no code of a refused class runs.
    if (ClassFilter && !ClassFilter(cls))
        throw EMarletPersistentError(SClassNotAllowed.arg(className));
    // Each new object inside another is read by a call of its own: a
    // stream of thousands of nested objects would overflow the stack.
    if (FDepth >= MaxObjectDepth)
        throw EMarletPersistentError(SReadError);
    std::unique_ptr<TMarletObject> created(cls->Create());
    // The registry's classes yield a TMarletObject, so its persistence has to be proved; until
    // then the smart pointer frees it if an error is raised.
    auto* object = dynamic_cast<TMarletPersistent*>(created.get());
    if (!object)
        MarletRaiseWrongClass(created.get(), TMarletPersistent::StaticClassInfo());
    created.release();
    // Entered before its properties are read, so that references back to it
    // from inside (cycles) resolve to this instance.
    const size_t mark = FOrder.size();
    FObjectMap.emplace(identity, object);
    FOrder.push_back(identity);
    // Counts the calls now open, not the objects read. Both ways out take it back, so that
    // siblings do not add up and an error leaves the count right.
    ++FDepth;
    try {
        object->ReadProperties(*this);
        --FDepth;
    } catch (...) {
        --FDepth;
        // Nobody else holds the new object: forget it and every identity
        // entered while it was read, and free it.
        for (size_t i = mark; i < FOrder.size(); ++i)
            FObjectMap.erase(FOrder[i]);
        // With a mark of 2 and five numbers entered, the last three are forgotten and the first
        // two stay valid. Later references can then not resolve to an object freed here.
        FOrder.resize(mark);
        delete object;
        throw;
    }
    return object;
}

// Fills the given object, or creates one from ObjectClass when there is none; with neither it
// raises an error. If reading fails, a new object is freed, while the caller's own stays with the
// caller, possibly half filled.
TMarletPersistent* TMarletObjectReader::ReadObjectProperties(TMarletPersistent* AnObject,
                                                             TMarletPersistentClass ObjectClass)
{
    std::unique_ptr<TMarletPersistent> created;
    if (!AnObject) {
        if (!ObjectClass)
            throw EMarletPersistentError(SObjectNil);
        std::unique_ptr<TMarletObject> object(ObjectClass->Create());
        auto* persistent = dynamic_cast<TMarletPersistent*>(object.get());
        if (!persistent)
            MarletRaiseWrongClass(object.get(), TMarletPersistent::StaticClassInfo());
        // Both pointers mean the same object, so the first has to let go before the second takes
        // over.
        object.release();
        created.reset(persistent);
        AnObject = persistent;
    }
    AnObject->ReadProperties(*this);
    // Reading has succeeded, so ownership passes to the caller. For an object that was passed in,
    // there is nothing to release.
    created.release();
    return AnObject;
}

std::unique_ptr<TMarletMemoryStream> TMarletObjectReader::ReadBinary()
{
    return FReader->ReadBinary();
}

// Returns the stored count; zero or less leaves Buffer empty. The count is read without ReadCount,
// so the check against the remaining size happens in ReadBlock.
int32_t TMarletObjectReader::ReadBinary(QByteArray& Buffer)
{
    Buffer = QByteArray();
    const int32_t count = FReader->ReadLongInt();
    if (count > 0) {
        try {
            FReader->ReadBlock(Buffer, count);
        } catch (const EMarletReaderError&) {
            // Drops a partly read block, and the error is raised as one of the persistence errors
            // that the other methods of this class use.
            Buffer = QByteArray();
            throw EMarletPersistentError(SReadError);
        }
    }
    return count;
}

std::unique_ptr<platform::TGraphic> TMarletObjectReader::ReadGraphic(platform::TGraphicClass GraphicClass)
{
    return FReader->ReadGraphic(GraphicClass);
}
