#pragma once
// The spine of the library: the root object, persistent objects with their
// class-info records (class references, virtual construction, published
// properties), the static-class guard, the singleton rule, the exceptions of
// the library's core, the abstract binary writer and reader and the object
// writer and reader over them.
//
// Declaring a persistent class
// ----------------------------
// Every class whose objects are created by name (object reader, class
// registry, data-object readers) or whose published properties are streamed
// or reflected puts MARLET_CLASS at the top of its body:
//
//     class TMyThing : public TMarletPersistent
//     {
//         MARLET_CLASS(TMyThing, TMarletPersistent)
//     public:
//         TMyThing();                       // the virtual constructor
//         static std::span<const TMarletPropertyInfo> PublishedProperties();
//         ...
//     };
//
// The macro declares the static class-info record (class name "TMyThing",
// public class name, parent record, factory) behind StaticClassInfo(), and
// overrides the virtual ClassInfo() to return it. A class reference
// (TMarletPersistentClass) is a pointer to that record; Create() on it builds
// an instance of the referenced class through its default constructor.
// Abstract classes and classes without a public default constructor get no
// factory; creating them raises. A third, optional argument gives a public
// class name other than the class name: MARLET_CLASS(TFoo, TBar, "Foo").
// The macro leaves the access at private, like the start of a class body.
//
// Published properties: a class that publishes properties declares the
// static PublishedProperties() above and defines it in its source file over a
// static array of TMarletPropertyInfo entries (MarletRtti.h has the builders),
// only its own properties, in declaration order. The record finds it by
// itself; the base classes' entries come first in every listing. A class that
// does not declare PublishedProperties() publishes nothing of its own.
//
// A descendant that omits the macro shares its parent's record: it would be
// stored and re-created as its parent. Every registered class needs it.
#include "foundation/MarletExceptions.h"
#include "foundation/MarletGuid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <vector>

class TMarletObject;
class TMarletPersistent;
class TMarletObjectWriter;
class TMarletObjectReader;
class TMarletMemoryStream;
struct TMarletPropertyInfo;

namespace platform {
class TStream;
class TGraphic;
struct TBrush;
struct TPen;
struct TFont;
enum class TGraphicClass;
} // namespace platform

// ---------------------------------------------------------------------------
// Class-info records

struct TMarletClassInfo
{
    const char* ClassName;       // the name the class is registered and stored under
    const char* PublicClassName; // the data-object storage name, usually the class name
    const TMarletClassInfo* Parent;
    TMarletObject* (*Factory)(); // nullptr for classes that cannot be created by name
    std::span<const TMarletPropertyInfo> (*OwnProperties)(); // nullptr when it publishes none itself

    QString Name() const { return QString::fromLatin1(ClassName); }
    QString PublicName() const { return QString::fromLatin1(PublicClassName); }
    // True for this class and every descendant of AClass.
    bool InheritsFrom(const TMarletClassInfo* AClass) const;
    bool CanCreate() const { return Factory != nullptr; }
    // A new instance of this class; raises platform::EAbstractError for a
    // class without factory.
    TMarletObject* Create() const;
};

// A class reference: the record of TMarletPersistent or one of its
// descendants (TMarletClass for any library class).
using TMarletClass = const TMarletClassInfo*;
using TMarletPersistentClass = const TMarletClassInfo*;

namespace marlet_detail {

template <class T>
TMarletObject* CreateInstance()
{
    return new T();
}

template <class T>
constexpr auto FactoryOf() -> TMarletObject* (*)()
{
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        return &CreateInstance<T>;
    else
        return nullptr;
}

template <class T, class P>
auto OwnPropertiesOf() -> std::span<const TMarletPropertyInfo> (*)()
{
    // A class without its own declaration names its parent's function.
    if (&T::PublishedProperties == &P::PublishedProperties)
        return nullptr;
    return &T::PublishedProperties;
}

constexpr const char* PublicName(const char* className) { return className; }
constexpr const char* PublicName(const char*, const char* publicName) { return publicName; }

} // namespace marlet_detail

#define MARLET_CLASS(ThisClass, ParentClass, ...)                                                             \
public:                                                                                                        \
    using inherited = ParentClass;                                                                             \
    static const TMarletClassInfo* StaticClassInfo()                                                           \
    {                                                                                                          \
        static const TMarletClassInfo info{#ThisClass,                                                         \
                                           marlet_detail::PublicName(#ThisClass __VA_OPT__(, ) __VA_ARGS__),    \
                                           ParentClass::StaticClassInfo(),                                     \
                                           marlet_detail::FactoryOf<ThisClass>(),                              \
                                           marlet_detail::OwnPropertiesOf<ThisClass, ParentClass>()};          \
        return &info;                                                                                          \
    }                                                                                                          \
    const TMarletClassInfo* ClassInfo() const override { return StaticClassInfo(); }                          \
                                                                                                               \
private:

// ---------------------------------------------------------------------------
// Exceptions of the library's core

// "Inhaltszweisung wird nicht unterstützt."
class EMarletAssignError : public EMarletException
{
public:
    EMarletAssignError();
};

// Object streaming (default property streaming, object writer and reader).
class EMarletPersistentError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// Lists and sets.
class EMarletCollectionError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// The hash map.
class EMarletMapError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// "Es konnten nicht alle Daten geschrieben werden."
class EMarletWriterError : public EMarletException
{
public:
    EMarletWriterError();
    using EMarletException::EMarletException;
};

// "Es konnten nicht alle Daten gelesen werden."
class EMarletReaderError : public EMarletException
{
public:
    EMarletReaderError();
    using EMarletException::EMarletException;
};

// "Datentransfer wurde vorzeitig abgebrochen."
class EMarletStreamAbort : public EMarletException
{
public:
    EMarletStreamAbort();
};

// ---------------------------------------------------------------------------
// Root objects

class TMarletObject
{
public:
    TMarletObject() = default;
    TMarletObject(const TMarletObject&) = delete;
    TMarletObject& operator=(const TMarletObject&) = delete;
    virtual ~TMarletObject();

    static const TMarletClassInfo* StaticClassInfo();
    virtual const TMarletClassInfo* ClassInfo() const;
    static std::span<const TMarletPropertyInfo> PublishedProperties();

    QString ClassName() const { return ClassInfo()->Name(); }
    bool InheritsFrom(const TMarletClassInfo* AClass) const { return ClassInfo()->InheritsFrom(AClass); }

    // True only for the same instance.
    virtual bool Equals(const TMarletObject* AnObject) const;
    // Derived from the instance's address.
    virtual int32_t GetHashCode() const;
    // Raises EMarletAssignError; descendants copy what they understand and
    // call this for any other source.
    virtual void Assign(const TMarletObject* AnObject);
    // 0 in the base.
    virtual int32_t Compare(const TMarletObject* AnObject) const;
};

// An object that writes itself to and reads itself from the library's
// binary format.
class TMarletPersistent : public TMarletObject
{
    MARLET_CLASS(TMarletPersistent, TMarletObject)
public:
    TMarletPersistent() = default;

    // The default streaming of the published properties, base classes first.
    virtual void ReadProperties(TMarletObjectReader& Reader);
    virtual void WriteProperties(TMarletObjectWriter& Writer);
    // A new, independent copy (owned by the caller) made by a stream round
    // trip; shared references inside stay shared. The class must be
    // registered.
    virtual TMarletPersistent* Clone();

    // The properties alone (no identity, no class name) through a 4096-byte
    // buffer. LoadFromStream leaves AStream just behind what it read.
    void SaveToStream(platform::TStream& AStream);
    void LoadFromStream(platform::TStream& AStream);
    // The same inside a zlib stream (default level).
    void SaveToZipStream(platform::TStream& AStream);
    void LoadFromZipStream(platform::TStream& AStream);
};

// Base of classes used only through class-level operations. Descendants
// pass their name: TMarletFileSystem() : TMarletStaticClass("TMarletFileSystem").
// Constructing one always raises EMarletStaticClassError.
class TMarletStaticClass
{
protected:
    explicit TMarletStaticClass(const char* AClassName);
};

// The singleton rule of the process-wide objects: derive as
//     class TFoo : public TMarletSingleton<TFoo> { public: TFoo() : TMarletSingleton("TFoo") {} };
// Instance() creates the object on the first call; a second construction
// raises EMarletSingletonError with the class name and leaves the first
// untouched; FreeInstance() clears the variable, then frees the object.
template <class T>
class TMarletSingleton
{
public:
    static T* Instance()
    {
        if (!FInstance)
            new T();
        return static_cast<T*>(FInstance);
    }
    static bool Exists() { return FInstance != nullptr; }
    static void FreeInstance()
    {
        TMarletSingleton* instance = FInstance;
        FInstance = nullptr;
        delete static_cast<T*>(instance);
    }

    TMarletSingleton(const TMarletSingleton&) = delete;
    TMarletSingleton& operator=(const TMarletSingleton&) = delete;

protected:
    explicit TMarletSingleton(const char* AClassName)
    {
        if (FInstance)
            throw EMarletSingletonError(QString::fromLatin1(AClassName));
        FInstance = this;
    }
    ~TMarletSingleton()
    {
        if (FInstance == this)
            FInstance = nullptr;
    }

private:
    inline static TMarletSingleton* FInstance = nullptr;
};

// A checked down-cast: nil stays nil, an object of another class raises
// EMarletPersistentError naming both classes.
[[noreturn]] void MarletRaiseWrongClass(const TMarletObject* AnObject, const TMarletClassInfo* Wanted);

template <class T>
T* MarletCast(TMarletObject* AnObject)
{
    if (!AnObject)
        return nullptr;
    if (T* result = dynamic_cast<T*>(AnObject))
        return result;
    MarletRaiseWrongClass(AnObject, T::StaticClassInfo());
}

// Currency values are held as the amount times 10000 in 64 bits. Rounds to
// the nearest, ties to even.
int64_t CurrencyFromAmount(long double Amount);
long double CurrencyToAmount(int64_t Scaled);
// A float rounded to the nearest 64-bit integer, ties to even (comp values).
int64_t RoundToInt64(long double Value);

// ---------------------------------------------------------------------------
// Binary writer and reader: one untagged little-endian value after another.

// Sender, stream size, bytes transferred so far, abort flag to set.
using TMarletStreamProgressEvent =
    std::function<void(void* Sender, int64_t StreamSize, int64_t StreamBytesTransferred, bool& AbortTransfer)>;

class TMarletWriter
{
public:
    TMarletWriter() = default;
    TMarletWriter(const TMarletWriter&) = delete;
    TMarletWriter& operator=(const TMarletWriter&) = delete;
    virtual ~TMarletWriter();

    virtual void FlushBuffer();
    // The number of bytes taken.
    virtual int32_t Write(const void* Buf, int32_t Count) = 0;

    const TMarletStreamProgressEvent& OnProgress() const { return FOnProgress; }
    void SetOnProgress(TMarletStreamProgressEvent handler) { FOnProgress = std::move(handler); }

    void WriteBoolean(bool Value);
    void WriteByte(uint8_t Value);
    void WriteShortInt(int8_t Value);
    void WriteChar(char16_t Value);
    void WriteWord(uint16_t Value);
    void WriteSmallInt(int16_t Value);
    void WriteLongWord(uint32_t Value);
    void WriteLongInt(int32_t Value);
    void WriteColor(int32_t Value);
    void WriteInt64(int64_t Value);
    void WriteSingle(float Value);
    void WriteDouble(double Value);
    void WriteDateTime(double Value);
    // 10 bytes, x87 extended precision.
    void WriteExtended(long double Value);
    void WriteComp(int64_t Value);
    // The amount times 10000 (CurrencyFromAmount).
    void WriteCurrency(int64_t ScaledValue);
    void WriteGuid(const TGUID& Value);
    void WriteString(const QString& Value);
    // Windows-1252 bytes.
    void WriteAnsiString(const QString& Value);
    void WriteUtf8String(const QByteArray& Utf8Value);
    // The lines, each followed by CR LF, as one string.
    void WriteStrings(const QStringList& Value);
    void WriteSignature(const QByteArray& Signature);
    // Count and bytes of the whole stream; nil writes an empty block.
    void WriteBinary(TMarletMemoryStream* AStream);
    void WriteBinary(const void* Buffer, int32_t Size);
    // A binary block with the BMP or ICO file image; nil or empty writes an empty block.
    void WriteGraphic(const platform::TGraphic* AGraphic);
    void WriteBrush(const platform::TBrush& Brush);
    void WritePen(const platform::TPen& Pen);
    void WriteFont(const platform::TFont& Font);

    // Each call uses a new object writer, so identities are not shared
    // between two calls.
    void WriteObject(TMarletPersistent* AnObject);
    void WriteObjectProperties(TMarletPersistent* AnObject);

protected:
    // Calls OnProgress; raises EMarletStreamAbort when it sets the flag.
    void DoProgress(int64_t StreamSize, int64_t StreamBytesTransferred);
    // Write, and EMarletWriterError when fewer bytes were taken. Values that
    // fit into the write window are copied there without a call of Write.
    void WriteBuffer(const void* Buf, int32_t Count)
    {
        if (Count > 0 && Count <= FWindowEnd - FWindowCur) {
            std::memcpy(FWindowCur, Buf, size_t(Count));
            FWindowCur += Count;
            return;
        }
        WriteBufferSlow(Buf, Count);
    }

    // The write window: free buffer space of a buffering descendant that the
    // typed writes fill directly. A descendant that sets it takes the bytes
    // written into it into account (FWindowCur moved) before it uses its
    // buffer in Write, FlushBuffer or positioning. Empty by default.
    char* FWindowCur = nullptr;
    char* FWindowEnd = nullptr;

private:
    void WriteBufferSlow(const void* Buf, int32_t Count);

    TMarletStreamProgressEvent FOnProgress;
};

class TMarletReader
{
public:
    TMarletReader() = default;
    TMarletReader(const TMarletReader&) = delete;
    TMarletReader& operator=(const TMarletReader&) = delete;
    virtual ~TMarletReader();

    virtual bool CanRead() = 0;
    virtual void FlushBuffer();
    // Up to Count bytes; the number delivered, 0 at the end.
    virtual int32_t Read(void* Buf, int32_t Count) = 0;
    // The bytes that can still be read, or -1 when the source cannot tell
    // (a socket). Counts read from the data are checked against it before
    // anything is allocated; without it, large blocks are read in pieces.
    virtual int64_t RemainingBytes();

    const TMarletStreamProgressEvent& OnProgress() const { return FOnProgress; }
    void SetOnProgress(TMarletStreamProgressEvent handler) { FOnProgress = std::move(handler); }

    bool ReadBoolean();
    uint8_t ReadByte();
    int8_t ReadShortInt();
    char16_t ReadChar();
    uint16_t ReadWord();
    int16_t ReadSmallInt();
    uint32_t ReadLongWord();
    int32_t ReadLongInt();
    int32_t ReadColor();
    int64_t ReadInt64();
    float ReadSingle();
    double ReadDouble();
    double ReadDateTime();
    long double ReadExtended();
    int64_t ReadComp();
    // The amount times 10000 (CurrencyToAmount).
    int64_t ReadCurrency();
    TGUID ReadGuid();
    QString ReadString();
    QString ReadAnsiString();
    QByteArray ReadUtf8String();
    // Replaces Value's content with the lines of the stored text; returns it.
    QStringList& ReadStrings(QStringList& Value);
    QStringList ReadStrings();
    // Reads as many bytes as Signature holds; true when they are equal.
    bool ReadSignature(const QByteArray& Signature);
    // A new memory stream positioned at 0, owned by the caller.
    std::unique_ptr<TMarletMemoryStream> ReadBinary();
    // The bytes of a binary block.
    QByteArray ReadBinaryBytes();
    // nil for an empty block.
    std::unique_ptr<platform::TGraphic> ReadGraphic(platform::TGraphicClass GraphicClass);
    platform::TBrush ReadBrush();
    platform::TPen ReadPen();
    platform::TFont ReadFont();

    // Each call uses a new object reader; the caller owns the result.
    TMarletPersistent* ReadObject();
    TMarletPersistent* ReadObjectProperties(TMarletPersistent* AnObject);

    // The element count of a block of ElementSize-byte elements: read, 0 for
    // a count of 0 or below, and EMarletReaderError when the block would
    // exceed the bytes left (1 GiB for a source of unknown size). From such
    // a source the count is still not backed by data: reserve memory for it
    // only in bounded steps.
    int32_t ReadCount(int32_t ElementSize);
    // Count bytes into Target: EMarletReaderError when fewer are left; read
    // in pieces when the size of the source is unknown.
    void ReadBlock(QByteArray& Target, int64_t Count);

protected:
    void DoProgress(int64_t StreamSize, int64_t StreamBytesTransferred);
    // Read, and EMarletReaderError when fewer bytes came. Values inside the
    // read window are taken from there without a call of Read.
    void ReadBuffer(void* Buf, int32_t Count)
    {
        if (Count > 0 && Count <= FWindowEnd - FWindowCur) {
            std::memcpy(Buf, FWindowCur, size_t(Count));
            FWindowCur += Count;
            return;
        }
        ReadBufferSlow(Buf, Count);
    }

    // The read window: unread buffered bytes of a buffering descendant,
    // consumed directly by the typed reads (the same contract as the
    // writer's window). Empty by default.
    const char* FWindowCur = nullptr;
    const char* FWindowEnd = nullptr;

private:
    void ReadBufferSlow(void* Buf, int32_t Count);

    TMarletStreamProgressEvent FOnProgress;
};

// ---------------------------------------------------------------------------
// Object writer and reader: graphs of persistent objects with shared
// references and cycles. Record of an object: Int32 identity (0 for nil),
// and at its first occurrence the class name and the properties.

class TMarletObjectWriter
{
public:
    explicit TMarletObjectWriter(TMarletWriter& AWriter);
    ~TMarletObjectWriter();
    TMarletObjectWriter(const TMarletObjectWriter&) = delete;
    TMarletObjectWriter& operator=(const TMarletObjectWriter&) = delete;

    TMarletWriter& Writer() const { return *FWriter; }

    void WriteObject(TMarletPersistent* AnObject);
    // The properties without identity or class name; nil raises.
    void WriteObjectProperties(TMarletPersistent* AnObject);

    void WriteBinary(TMarletMemoryStream* AStream) { FWriter->WriteBinary(AStream); }
    void WriteBinary(const void* Buffer, int32_t Size) { FWriter->WriteBinary(Buffer, Size); }
    void WriteGraphic(const platform::TGraphic* AGraphic) { FWriter->WriteGraphic(AGraphic); }
    void WriteBoolean(bool Value) { FWriter->WriteBoolean(Value); }
    void WriteChar(char16_t Value) { FWriter->WriteChar(Value); }
    void WriteSingle(float Value) { FWriter->WriteSingle(Value); }
    void WriteDouble(double Value) { FWriter->WriteDouble(Value); }
    void WriteExtended(long double Value) { FWriter->WriteExtended(Value); }
    void WriteComp(int64_t Value) { FWriter->WriteComp(Value); }
    void WriteCurrency(int64_t ScaledValue) { FWriter->WriteCurrency(ScaledValue); }
    void WriteByte(uint8_t Value) { FWriter->WriteByte(Value); }
    void WriteWord(uint16_t Value) { FWriter->WriteWord(Value); }
    void WriteLongWord(uint32_t Value) { FWriter->WriteLongWord(Value); }
    void WriteShortInt(int8_t Value) { FWriter->WriteShortInt(Value); }
    void WriteSmallInt(int16_t Value) { FWriter->WriteSmallInt(Value); }
    void WriteLongInt(int32_t Value) { FWriter->WriteLongInt(Value); }
    void WriteInt64(int64_t Value) { FWriter->WriteInt64(Value); }
    void WriteDateTime(double Value) { FWriter->WriteDateTime(Value); }
    void WriteString(const QString& Value) { FWriter->WriteString(Value); }
    void WriteUtf8String(const QByteArray& Value) { FWriter->WriteUtf8String(Value); }
    void WriteAnsiString(const QString& Value) { FWriter->WriteAnsiString(Value); }
    void WriteGuid(const TGUID& Value) { FWriter->WriteGuid(Value); }

private:
    TMarletWriter* FWriter;
    // Instances already written and their identities (from a counter).
    std::unordered_map<const TMarletPersistent*, int32_t> FObjectSet;
    int32_t FLastIdentity = 0;
};

class TMarletObjectReader
{
public:
    explicit TMarletObjectReader(TMarletReader& AReader);
    ~TMarletObjectReader();
    TMarletObjectReader(const TMarletObjectReader&) = delete;
    TMarletObjectReader& operator=(const TMarletObjectReader&) = delete;

    TMarletReader& Reader() const { return *FReader; }

    // When set, ReadObject creates only the classes it accepts; any other
    // class name raises EMarletPersistentError before an instance exists.
    // Readers of outside data (server answers) limit with it what a message
    // may create to what the caller expects.
    std::function<bool(TMarletPersistentClass)> ClassFilter;

    // nil, the instance already read under the identity, or a new object of
    // the registered class. A new object whose properties fail to read is
    // freed before the error passes on. New objects nest at most
    // MaxObjectDepth deep; a deeper one raises EMarletPersistentError.
    TMarletPersistent* ReadObject();
    static constexpr int32_t MaxObjectDepth = 1000;
    // ReadObject, checked against the class: nil, or an object of T (or a
    // descendant); any other object raises EMarletPersistentError.
    template <class T>
    T* ReadObjectAs()
    {
        return MarletCast<T>(ReadObject());
    }
    // Fills AnObject, or a new instance of ObjectClass when AnObject is nil.
    TMarletPersistent* ReadObjectProperties(TMarletPersistent* AnObject, TMarletPersistentClass ObjectClass = nullptr);

    std::unique_ptr<TMarletMemoryStream> ReadBinary();
    // Replaces Buffer with the stored block; returns the count as read.
    int32_t ReadBinary(QByteArray& Buffer);
    std::unique_ptr<platform::TGraphic> ReadGraphic(platform::TGraphicClass GraphicClass);
    bool ReadBoolean() { return FReader->ReadBoolean(); }
    char16_t ReadChar() { return FReader->ReadChar(); }
    float ReadSingle() { return FReader->ReadSingle(); }
    double ReadDouble() { return FReader->ReadDouble(); }
    long double ReadExtended() { return FReader->ReadExtended(); }
    int64_t ReadComp() { return FReader->ReadComp(); }
    int64_t ReadCurrency() { return FReader->ReadCurrency(); }
    uint8_t ReadByte() { return FReader->ReadByte(); }
    uint16_t ReadWord() { return FReader->ReadWord(); }
    uint32_t ReadLongWord() { return FReader->ReadLongWord(); }
    int8_t ReadShortInt() { return FReader->ReadShortInt(); }
    int16_t ReadSmallInt() { return FReader->ReadSmallInt(); }
    int32_t ReadLongInt() { return FReader->ReadLongInt(); }
    int64_t ReadInt64() { return FReader->ReadInt64(); }
    double ReadDateTime() { return FReader->ReadDateTime(); }
    QString ReadString() { return FReader->ReadString(); }
    QByteArray ReadUtf8String() { return FReader->ReadUtf8String(); }
    QString ReadAnsiString() { return FReader->ReadAnsiString(); }
    TGUID ReadGuid() { return FReader->ReadGuid(); }

private:
    TMarletReader* FReader;
    std::unordered_map<int32_t, TMarletPersistent*> FObjectMap;
    // Identities in the order they were entered, to forget the ones of a
    // failed read.
    std::vector<int32_t> FOrder;
    // Objects being read inside each other: each level is a few frames of
    // the stack, so a stream may nest them only so deep.
    int32_t FDepth = 0;
};

// The abstract collections belong to this unit; they live in a file of
// their own.
#include "foundation/MarletClasses_Collections.h"
