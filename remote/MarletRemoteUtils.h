#pragma once
// The typed parameter queue of plan-server calls, the request and response
// records that carry it over the wire, and the error of the remote layer.
// Every count and length an answer holds is checked against a limit (and
// the bytes left, where the source knows them) before anything is
// allocated; the object classes an answer may create are those its reader
// allows (TMarletObjectReader::ClassFilter).
#include "foundation/MarletClasses.h"
#include "foundation/MarletTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TMarletArrayList;
class TMarletQueue;
class TMarletMemoryStream;

// A failure of the remote layer; ErrorCode is the server's status or error
// code, or one of the local codes below.
class EMarletRemoteError : public EMarletException
{
public:
    EMarletRemoteError(const QString& AMessage, uint16_t AnErrorCode);

    uint16_t ErrorCode() const { return FErrorCode; }

private:
    uint16_t FErrorCode;
};

namespace MarletRemoteUtils {

// Local codes of EMarletRemoteError that no server sends.
constexpr uint16_t RemoteErrorQueue = 0;       // a Pop from an empty queue
constexpr uint16_t RemoteErrorBadAnswer = 254; // a truncated, oversized or malformed answer
constexpr uint16_t RemoteErrorUnknown = 255;   // an unknown status

// Limits of what one answer may hold.
constexpr int32_t MaxQueueValues = 1 << 20;
constexpr int32_t MaxStringLength = 16 * 1024 * 1024; // UTF-16 code units
constexpr int32_t MaxBinarySize = 512 * 1024 * 1024;
constexpr int32_t MaxGraphicSize = 64 * 1024 * 1024;

// A count read from an answer, checked against Limit and the bytes left
// (ElementSize bytes per element): raises RemoteErrorBadAnswer when it does
// not fit. A count of 0 or below gives 0.
int32_t CheckedCount(TMarletReader& Reader, int32_t Count, int32_t Limit, int32_t ElementSize);

// Equal but for the case of ASCII letters (other letters compare exactly).
bool SameTextAscii(const QString& A, const QString& B);

// Reads the stream form of an owning list: its published flags, the count,
// each item as an object reference. The list keeps owning its items and
// stays unsorted whatever the flags say (a sorted list would drop or refuse
// equal items); each item must be new to the message and of ItemClass. A
// stray item of one of MarkingClasses (classes that mark themselves while
// they are read) is freed.
void ReadOwnedItems(TMarletArrayList& List, TMarletObjectReader& Reader, TMarletPersistentClass ItemClass,
                    const std::vector<TMarletPersistentClass>& MarkingClasses);
// A string whose count is checked against MaxStringLength (or Limit).
QString ReadLimitedString(TMarletReader& Reader, int32_t Limit = MaxStringLength);

// Ownership of the objects of one message being read: an object may be
// placed into one owner only. The outermost reader of a message (queue,
// profile) opens a scope; owners claim what they take. A second claim of
// the same object (a back-reference in the data) fails, so that no object
// is owned twice and no container holds itself.
class TRemoteReadScope
{
public:
    TRemoteReadScope();
    ~TRemoteReadScope();
    TRemoteReadScope(const TRemoteReadScope&) = delete;
    TRemoteReadScope& operator=(const TRemoteReadScope&) = delete;

    // True when AnObject was not claimed before in the current message (or
    // when no scope is open).
    static bool Claim(const TMarletObject* AnObject);
    // Marks an object whose own properties are being read: a reference to
    // it from inside is a cycle.
    static void BeginRead(const TMarletObject* AnObject);
    static void EndRead(const TMarletObject* AnObject);
    static bool IsReading(const TMarletObject* AnObject);

    // Marks an object for the time its properties are read.
    class Reading
    {
    public:
        explicit Reading(const TMarletObject* AnObject);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        const TMarletObject* FObject;
    };

    struct Data;

private:
    Data* FOwnData = nullptr;
};

// A reader over another that takes at most Limit bytes: a longer answer
// raises RemoteErrorBadAnswer. It reports its size as unknown, so that
// blocks are read in pieces as the bytes arrive.
class TRemoteLimitedReader : public TMarletReader
{
public:
    TRemoteLimitedReader(TMarletReader* AReader, int64_t ALimit);

    bool CanRead() override;
    int32_t Read(void* Buf, int32_t Count) override;
    int64_t BytesRead() const { return FBytesRead; }

private:
    TMarletReader* FReader;
    int64_t FLimit;
    int64_t FBytesRead = 0;
};

// A writer that collects bytes, so that a command or answer goes out in as
// few segments as its size allows; the bytes on the wire are the same.
class TRemoteBufferWriter : public TMarletWriter
{
public:
    int32_t Write(const void* Buf, int32_t Count) override;
    QByteArray Bytes;
};

// A class filter for TMarletObjectReader: the listed classes and their
// descendants.
std::function<bool(TMarletPersistentClass)> ClassFilterOf(std::vector<TMarletPersistentClass> AClasses);

} // namespace MarletRemoteUtils

class TMarletRemoteParamsQueue : public TMarletPersistent
{
    MARLET_CLASS(TMarletRemoteParamsQueue, TMarletPersistent)
public:
    TMarletRemoteParamsQueue();
    ~TMarletRemoteParamsQueue() override;

    int32_t Size() const;
    // Frees every box and every value a box owns.
    void Clear();

    void PushObject(TMarletObject* Value, bool IsOwner);
    void PushBinary(TMarletMemoryStream* Value, bool IsOwner);
    // The box takes the graphic.
    void PushBitmap(platform::TGraphic* Value);
    void PushIcon(platform::TGraphic* Value);
    void PushBoolean(bool Value);
    void PushChar(char16_t Value);
    void PushSmallInt(int16_t Value);
    void PushShortInt(int8_t Value);
    void PushLongInt(int32_t Value);
    void PushInt64(int64_t Value);
    void PushByte(uint8_t Value);
    void PushWord(uint16_t Value);
    void PushLongWord(uint32_t Value);
    void PushSingle(float Value);
    void PushDouble(double Value);
    void PushExtended(long double Value);
    // The amount times 10000.
    void PushCurrency(int64_t ScaledValue);
    void PushDateTime(double Value);
    void PushString(const QString& Value);
    void PushGuid(const TGUID& Value);
    // The text of the list, every line followed by CR LF, as one string.
    void PushStringList(const QStringList& Value);
    // Moves every value of AQueue, oldest first, with its ownership.
    void PushQueue(TMarletRemoteParamsQueue* AQueue);

    // Each Pop removes the oldest box. A box of another kind raises
    // platform::EInvalidCast (the value is lost); an empty queue raises
    // EMarletRemoteError. An object, stream or graphic the box owned
    // belongs to the caller afterwards.
    TMarletObject* PopObject();
    // PopObject, checked against T: nil or a T; an object of another class
    // raises (and is freed when the box owned it).
    template <class T>
    T* PopObjectAs()
    {
        return static_cast<T*>(PopObjectOf(T::StaticClassInfo()));
    }
    TMarletMemoryStream* PopBinary();
    platform::TGraphic* PopBitmap();
    platform::TGraphic* PopIcon();
    bool PopBoolean();
    char16_t PopChar();
    int16_t PopSmallInt();
    int8_t PopShortInt();
    int32_t PopLongInt();
    int64_t PopInt64();
    uint8_t PopByte();
    uint16_t PopWord();
    uint32_t PopLongWord();
    double PopDateTime();
    QString PopString();
    TGUID PopGuid();
    QStringList PopStringList();
    // Every value still queued, in a new queue owned by the caller.
    std::unique_ptr<TMarletRemoteParamsQueue> PopQueue();
    // The oldest box itself, unopened.
    std::unique_ptr<TMarletType> PopAbstract();
    // The kind of the oldest value; raises when the queue is empty.
    TMarletValueType PeekType() const;

    // Int32 count, then per value its kind byte and its bytes. Writing
    // consumes the queue.
    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;

private:
    void Push(TMarletType* ABox);
    // The oldest box, owned by the caller; raises when the queue is empty.
    std::unique_ptr<TMarletType> TakeOldest();
    template <class Box>
    std::unique_ptr<Box> PopBox();
    TMarletObject* PopObjectOf(TMarletPersistentClass AClass);
    void ReadValue(TMarletObjectReader& Reader, uint8_t Kind);

    std::unique_ptr<TMarletQueue> FQueue;
};

class TMarletRemoteRequest : public TMarletPersistent
{
    MARLET_CLASS(TMarletRemoteRequest, TMarletPersistent)
public:
    TMarletRemoteRequest();
    explicit TMarletRemoteRequest(uint16_t AServiceID);
    ~TMarletRemoteRequest() override;

    uint16_t ServiceID() const { return FServiceID; }
    void SetServiceID(uint16_t Value) { FServiceID = Value; }
    uint16_t ID() const { return FID; }
    void SetID(uint16_t Value) { FID = Value; }
    TMarletRemoteParamsQueue* ParamsQueue() const { return FParamsQueue.get(); }

    // The object classes the answer to this request may create (each with
    // its descendants); none by default. Not part of the byte form.
    const std::vector<TMarletPersistentClass>& ExpectedClasses() const { return FExpectedClasses; }
    void AddExpectedClass(TMarletPersistentClass AClass);
    void AddExpectedClasses(const std::vector<TMarletPersistentClass>& AClasses);
    bool IsExpectedClass(TMarletPersistentClass AClass) const;

    // ID 0, an empty queue and no expected classes; ServiceID stays.
    void Clear();

    // Word ServiceID, Word ID, then the queue.
    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;

private:
    uint16_t FServiceID = 0;
    uint16_t FID = 0;
    std::unique_ptr<TMarletRemoteParamsQueue> FParamsQueue;
    std::vector<TMarletPersistentClass> FExpectedClasses;
};

class TMarletRemoteResponse : public TMarletPersistent
{
    MARLET_CLASS(TMarletRemoteResponse, TMarletPersistent)
public:
    TMarletRemoteResponse();
    ~TMarletRemoteResponse() override;

    uint16_t ErrorCode() const { return FErrorCode; }
    void SetErrorCode(uint16_t Value) { FErrorCode = Value; }
    const QString& ErrorMessage() const { return FErrorMessage; }
    void SetErrorMessage(const QString& Value) { FErrorMessage = Value; }
    bool HasError() const { return FErrorCode != 0; }
    bool HasNoError() const { return FErrorCode == 0; }
    TMarletRemoteParamsQueue* ParamsQueue() const { return FParamsQueue.get(); }

    void Clear();

    // Word ErrorCode, the string ErrorMessage only for a code other than 0,
    // then the queue. Reading code 0 leaves ErrorMessage as it was.
    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;

private:
    uint16_t FErrorCode = 0;
    QString FErrorMessage;
    std::unique_ptr<TMarletRemoteParamsQueue> FParamsQueue;
};

void InitializeMarletRemoteUtils();
void FinalizeMarletRemoteUtils();
