/*
 * Turns a queue of boxed, typed values into a binary message and back, and wraps such queues in
 * numbered requests and in responses with an error code. Values leave a queue in the order they
 * entered, and popping or writing them uses them up, so both ends must agree on order and kind.
 * When a message is read, announced counts are checked against a limit and the bytes left before
 * memory is taken for them. A read scope, one per thread, records which objects already have an
 * owner, so that an object mentioned twice is not owned twice. The helpers for strings, owned
 * lists and class filters serve other readers of messages as well.
 */
#include "remote/MarletRemoteUtils.h"

#include "foundation/MarletClassReg.h"
#include "foundation/MarletContainers.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletLists.h"
#include "foundation/PlatformErrors.h"
#include "foundation/PlatformGraphics.h"

#include <unordered_set>

namespace MarletRemoteUtils_ {

const QString SQueueEmpty = QStringLiteral("Die Parameterliste enthält keinen weiteren Wert.");
const QString SWrongKind = QStringLiteral("Ungültige Typumwandlung: erwartet wurde ein Wert der Art %1, gefunden %2.");
const QString SBadCount = QStringLiteral("Die Antwort des Servers ist ungültig: eine Anzahl (%1) überschreitet die zulässige Grenze.");
const QString STooLarge = QStringLiteral("Die Antwort des Servers überschreitet die zulässige Größe von %1 Bytes.");
const QString SNotPersistent = QStringLiteral("Das Objekt der Klasse \"%1\" kann nicht übertragen werden.");
const QString SUnknownBox = QStringLiteral("Werte der Art %1 können nicht übertragen werden.");

const QString SItemTwice = QStringLiteral("Die Antwort des Servers ist ungültig: ein Objekt kommt mehrfach vor.");
const QString SWrongItem = QStringLiteral("Die Antwort des Servers ist ungültig: \"%1\" gehört nicht in eine Liste von \"%2\".");
// 1 << 20 is 1,048,576 items. ReadOwnedItems applies it together with the test against the bytes
// left, so short messages are stopped much earlier.
constexpr int32_t MaxListItems = 1 << 20;

} // namespace MarletRemoteUtils_

// The code lets a caller tell an invalid answer (RemoteErrorBadAnswer) from a pop on an empty
// queue (RemoteErrorQueue) without looking at the text.
EMarletRemoteError::EMarletRemoteError(const QString& AMessage, uint16_t AnErrorCode)
    : EMarletException(AMessage), FErrorCode(AnErrorCode)
{
}

namespace MarletRemoteUtils {

int32_t CheckedCount(TMarletReader& Reader, int32_t Count, int32_t Limit, int32_t ElementSize)
{
    // A negative count is treated as empty and not as an error, so callers may use the result as a
    // size without a further test.
    if (Count <= 0)
        return 0;
    const int64_t left = Reader.RemainingBytes();
    // A negative number of remaining bytes means the reader cannot tell, and then only Limit
    // applies. The product is formed in 64 bits because a large count times ElementSize can exceed
    // 32. With 10 bytes left, a string of 5 units passes (5 * 2 = 10) and one of 6 is refused
    // (12).
    if (Count > Limit || (left >= 0 && int64_t(Count) * ElementSize > left))
        throw EMarletRemoteError(MarletRemoteUtils_::SBadCount.arg(Count), RemoteErrorBadAnswer);
    return Count;
}

QString ReadLimitedString(TMarletReader& Reader, int32_t Limit)
{
    // The number in the message counts UTF-16 units, not bytes, hence the element size of 2: a
    // count of 3 is followed by 6 bytes.
    const int32_t count = CheckedCount(Reader, Reader.ReadLongInt(), Limit, 2);
    if (count == 0)
        return QString();
    QByteArray bytes;
    Reader.ReadBlock(bytes, int64_t(count) * 2);
    // The constructor copies the units, so the result does not depend on the local buffer. The
    // bytes are taken over in the machine's own byte order.
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), count);
}

// What one message read has learned about its objects, shared by all scopes nested on the thread.
// The addresses serve only as keys and are not followed.
struct TRemoteReadScope::Data
{
    // Objects that have been given an owner during this read.
    std::unordered_set<const TMarletObject*> Claimed;
    // Counted: a class and its base may both mark the same object.
    std::unordered_multiset<const TMarletObject*> Reading;
};

namespace {
// The record of the outermost scope on this thread, null when no scope is open. Nested scopes
// reach it through this pointer and do not own it.
thread_local TRemoteReadScope::Data* tRemoteReadScopeCurrent = nullptr;
}

TRemoteReadScope::TRemoteReadScope()
{
    // Only the outermost scope creates the record. A profile, its file space and a list in it open
    // three scopes but share one record, which is how a repeat in a different list is noticed.
    if (!tRemoteReadScopeCurrent) {
        FOwnData = new Data;
        tRemoteReadScopeCurrent = FOwnData;
    }
}

TRemoteReadScope::~TRemoteReadScope()
{
    // Inner scopes own nothing and leave the record alone. The pointer is reset first, so that it
    // does not refer to a record being deleted.
    if (FOwnData) {
        tRemoteReadScopeCurrent = nullptr;
        delete FOwnData;
    }
}

// Asks for ownership of an object: true for the first caller, false for later ones in the same
// message. A caller that gets false must neither own nor delete the object.
bool TRemoteReadScope::Claim(const TMarletObject* AnObject)
{
    // Without a scope there is no record of earlier claims, so every claim is granted.
    if (!tRemoteReadScopeCurrent)
        return true;
    // An object still being read lies above the caller in the tree; owning it here would close a
    // cycle of owners.
    if (tRemoteReadScopeCurrent->Reading.count(AnObject))
        return false;
    return tRemoteReadScopeCurrent->Claimed.insert(AnObject).second;
}

void TRemoteReadScope::BeginRead(const TMarletObject* AnObject)
{
    if (tRemoteReadScopeCurrent)
        tRemoteReadScopeCurrent->Reading.insert(AnObject);
}

void TRemoteReadScope::EndRead(const TMarletObject* AnObject)
{
    if (!tRemoteReadScopeCurrent)
        return;
    // Removes a single mark by iterator. Erasing by key would drop all of them: a folder marks
    // itself twice, once for itself and once in its base class, and must remain marked when the
    // base part is done.
    const auto it = tRemoteReadScopeCurrent->Reading.find(AnObject);
    if (it != tRemoteReadScopeCurrent->Reading.end())
        tRemoteReadScopeCurrent->Reading.erase(it);
}

// Holds the mark for the lifetime of this object, so that it is also taken back when reading
// throws.
TRemoteReadScope::Reading::Reading(const TMarletObject* AnObject) : FObject(AnObject)
{
    BeginRead(FObject);
}

TRemoteReadScope::Reading::~Reading()
{
    EndRead(FObject);
}

bool TRemoteReadScope::IsReading(const TMarletObject* AnObject)
{
    return tRemoteReadScopeCurrent && tRemoteReadScopeCurrent->Reading.count(AnObject);
}

TRemoteLimitedReader::TRemoteLimitedReader(TMarletReader* AReader, int64_t ALimit)
    : FReader(AReader), FLimit(ALimit)
{
}

bool TRemoteLimitedReader::CanRead()
{
    // Reports the end as soon as the limit is used up, even if the wrapped reader has more to
    // give.
    return FBytesRead < FLimit && FReader->CanRead();
}

int32_t TRemoteLimitedReader::Read(void* Buf, int32_t Count)
{
    if (Count <= 0)
        return 0;
    // The full request is tested before anything is read, not the amount that would arrive. With a
    // limit of 100 and 90 bytes read, a request for 20 throws even if the source has only 5 left.
    if (FBytesRead + Count > FLimit)
        throw EMarletRemoteError(MarletRemoteUtils_::STooLarge.arg(FLimit), RemoteErrorBadAnswer);
    const int32_t got = FReader->Read(Buf, Count);
    // Counts what was delivered, so a short read uses up only its own bytes, and a result of zero
    // or less leaves the counter unchanged.
    if (got > 0)
        FBytesRead += got;
    return got;
}

// Collects all output in memory and reports the full count as written; a count of zero or less
// appends nothing.
int32_t TRemoteBufferWriter::Write(const void* Buf, int32_t Count)
{
    if (Count > 0)
        Bytes.append(static_cast<const char*>(Buf), Count);
    return Count;
}

std::function<bool(TMarletPersistentClass)> ClassFilterOf(std::vector<TMarletPersistentClass> AClasses)
{
    // The filter carries its own copy of the list and can outlive the caller's. Descendants of a
    // listed class pass, and an empty list lets nothing through.
    return [classes = std::move(AClasses)](TMarletPersistentClass AClass) {
        for (TMarletPersistentClass cls : classes)
            if (AClass->InheritsFrom(cls))
                return true;
        return false;
    };
}

void ReadOwnedItems(TMarletArrayList& List, TMarletObjectReader& Reader, TMarletPersistentClass ItemClass,
                    const std::vector<TMarletPersistentClass>& MarkingClasses)
{
    TRemoteReadScope scope;
    List.Clear(true);
    // The qualified name calls the base version directly. A virtual call would land in the list's
    // own ReadProperties, which calls this function, and would never end.
    List.TMarletPersistent::ReadProperties(Reader);
    // Set before the first Add, so that items already in the list have an owner if a later one
    // throws.
    List.SetItemOwner(true);
    List.SetSorted(false);
    TMarletReader& reader = Reader.Reader();
    // Each entry is reckoned at 4 bytes at least, so with 40 bytes left a count of 11 is refused.
    const int32_t count = CheckedCount(reader, reader.ReadLongInt(), MarletRemoteUtils_::MaxListItems, 4);
    for (int32_t i = 0; i < count; ++i) {
        // Null entries are skipped, so the list can end up shorter than the announced count.
        TMarletPersistent* item = Reader.ReadObject();
        if (!item)
            continue;
        // A second mention of an object, or one whose own properties are
        // being read (it would contain itself), is refused without touching it.
        if (!TRemoteReadScope::Claim(item))
            throw EMarletRemoteError(MarletRemoteUtils_::SItemTwice, RemoteErrorBadAnswer);
        if (!item->InheritsFrom(ItemClass)) {
            // The name is copied now because the item may be deleted before the message is put
            // together.
            const QString className = item->ClassName();
            // An object of a class that marks itself while it is read and
            // was claimed just now is new and nobody else holds it. Any
            // other class only comes without a class filter; it is left
            // alone rather than freed under someone's feet.
            for (TMarletPersistentClass marking : MarkingClasses) {
                if (item->InheritsFrom(marking)) {
                    delete item;
                    // The item no longer exists, so the loop must not ask it about further
                    // classes.
                    break;
                }
            }
            throw EMarletRemoteError(MarletRemoteUtils_::SWrongItem.arg(className, ItemClass->Name()), RemoteErrorBadAnswer);
        }
        List.Add(item);
    }
}

bool SameTextAscii(const QString& A, const QString& B)
{
    // With equal lengths one index serves both strings below.
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        char16_t a = A[i].unicode(), b = B[i].unicode();
        // Only A to Z are folded, by adding 32: 'A' (65) becomes 'a' (97). Letters outside ASCII
        // have to match exactly, so "Ä" and "ä" differ, and the result does not depend on the
        // locale.
        if (a >= 'A' && a <= 'Z')
            a = char16_t(a + 32);
        if (b >= 'A' && b <= 'Z')
            b = char16_t(b + 32);
        if (a != b)
            return false;
    }
    return true;
}

} // namespace MarletRemoteUtils


// ---------------------------------------------------------------------------
// TMarletRemoteParamsQueue

TMarletRemoteParamsQueue::TMarletRemoteParamsQueue() : FQueue(std::make_unique<TMarletQueue>())
{
    // Boxes still waiting when the queue is cleared or destroyed belong to it; TakeOldest hands
    // that ownership on to its caller.
    FQueue->SetItemOwner(true);
}

TMarletRemoteParamsQueue::~TMarletRemoteParamsQueue() = default;

int32_t TMarletRemoteParamsQueue::Size() const { return FQueue->Size(); }

void TMarletRemoteParamsQueue::Clear() { FQueue->Clear(); }

void TMarletRemoteParamsQueue::Push(TMarletType* ABox)
{
    // Holds the box until the queue has accepted it, so that it is freed if Push throws.
    std::unique_ptr<TMarletType> box(ABox);
    FQueue->Push(box.get());
    box.release();
}

void TMarletRemoteParamsQueue::PushObject(TMarletObject* Value, bool IsOwner)
{
    // With IsOwner false the caller has to keep the object alive until the value has been popped
    // or written.
    Push(new TMarletReference(Value, IsOwner));
}

void TMarletRemoteParamsQueue::PushBinary(TMarletMemoryStream* Value, bool IsOwner)
{
    Push(new TMarletBinary(Value, IsOwner));
}

void TMarletRemoteParamsQueue::PushBitmap(platform::TGraphic* Value)
{
    // Takes over the graphic at once. If it is not a bitmap, it is freed on return and the box
    // stays empty, so the values behind it keep their positions.
    std::unique_ptr<platform::TGraphic> graphic(Value);
    auto* box = new TMarletBitmap();
    // The queue owns the box from here on, but the pointer stays usable because the box is not
    // removed before it is filled.
    Push(box);
    if (graphic && graphic->GraphicClass() == platform::TGraphicClass::Bitmap)
        box->SetGraphic(graphic.release());
}

void TMarletRemoteParamsQueue::PushIcon(platform::TGraphic* Value)
{
    std::unique_ptr<platform::TGraphic> graphic(Value);
    auto* box = new TMarletIcon();
    Push(box);
    if (graphic && graphic->GraphicClass() == platform::TGraphicClass::Icon)
        box->SetGraphic(graphic.release());
}

void TMarletRemoteParamsQueue::PushBoolean(bool Value) { Push(new TMarletBoolean(Value)); }
void TMarletRemoteParamsQueue::PushChar(char16_t Value) { Push(new TMarletChar(Value)); }
void TMarletRemoteParamsQueue::PushSmallInt(int16_t Value) { Push(new TMarletSmallInt(Value)); }
void TMarletRemoteParamsQueue::PushShortInt(int8_t Value) { Push(new TMarletShortInt(Value)); }
void TMarletRemoteParamsQueue::PushLongInt(int32_t Value) { Push(new TMarletLongInt(Value)); }
void TMarletRemoteParamsQueue::PushInt64(int64_t Value) { Push(new TMarletInt64(Value)); }
void TMarletRemoteParamsQueue::PushByte(uint8_t Value) { Push(new TMarletByte(Value)); }
void TMarletRemoteParamsQueue::PushWord(uint16_t Value) { Push(new TMarletWord(Value)); }
void TMarletRemoteParamsQueue::PushLongWord(uint32_t Value) { Push(new TMarletLongWord(Value)); }
void TMarletRemoteParamsQueue::PushSingle(float Value) { Push(new TMarletSingle(Value)); }
void TMarletRemoteParamsQueue::PushDouble(double Value) { Push(new TMarletDouble(Value)); }
void TMarletRemoteParamsQueue::PushExtended(long double Value) { Push(new TMarletExtended(Value)); }
// Expects the amount as an already scaled integer and boxes it unchanged.
void TMarletRemoteParamsQueue::PushCurrency(int64_t ScaledValue) { Push(new TMarletCurrency(ScaledValue)); }
void TMarletRemoteParamsQueue::PushDateTime(double Value) { Push(new MarletTypes::TMarletDateTime(Value)); }
void TMarletRemoteParamsQueue::PushString(const QString& Value) { Push(new TMarletString(Value)); }
void TMarletRemoteParamsQueue::PushGuid(const TGUID& Value) { Push(new MarletTypes::TMarletGuid(Value)); }

void TMarletRemoteParamsQueue::PushStringList(const QStringList& Value)
{
    QString text;
    // Every line gets an ending, the last one included: "a" and "b" give "a\r\nb\r\n". So an empty
    // list (no text) differs from a list with one empty line ("\r\n"). A line that contains a
    // break itself comes back as several.
    for (const QString& line : Value) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    PushString(text);
}

void TMarletRemoteParamsQueue::PushQueue(TMarletRemoteParamsQueue* AQueue)
{
    // Moving a queue into itself would never end, because each box taken from the front would be
    // added again at the back and the size would never reach 0.
    if (!AQueue || AQueue == this)
        return;
    // The boxes are moved, not copied: AQueue ends up empty, and its values follow those already
    // here in their old order.
    while (AQueue->Size() > 0) {
        std::unique_ptr<TMarletType> box = AQueue->TakeOldest();
        Push(box.release());
    }
}

std::unique_ptr<TMarletType> TMarletRemoteParamsQueue::TakeOldest()
{
    if (FQueue->Size() == 0)
        throw EMarletRemoteError(MarletRemoteUtils_::SQueueEmpty, MarletRemoteUtils::RemoteErrorQueue);
    // Only boxes are ever pushed.
    return std::unique_ptr<TMarletType>(static_cast<TMarletType*>(FQueue->Pop()));
}

TMarletValueType TMarletRemoteParamsQueue::PeekType() const
{
    // The box stays in the queue, so a caller can look at the kind first and then choose the
    // matching pop.
    auto* box = static_cast<TMarletType*>(FQueue->Peek());
    if (!box)
        throw EMarletRemoteError(MarletRemoteUtils_::SQueueEmpty, MarletRemoteUtils::RemoteErrorQueue);
    return box->ValueType();
}

// The typed pops go through here. The box is taken out before its class is tested, so a mismatch
// uses up the value: after the exception the next pop sees the following one. Nothing is converted
// between kinds, so the pop has to ask for the class that was pushed.
template <class Box>
std::unique_ptr<Box> TMarletRemoteParamsQueue::PopBox()
{
    std::unique_ptr<TMarletType> box = TakeOldest();
    if (auto* typed = dynamic_cast<Box*>(box.get())) {
        box.release();
        return std::unique_ptr<Box>(typed);
    }
    // The box goes here, with whatever it owns.
    throw platform::EInvalidCast(
        MarletRemoteUtils_::SWrongKind.arg(Box::StaticClassInfo()->Name(), box->ClassName()));
}

TMarletObject* TMarletRemoteParamsQueue::PopObject()
{
    // The pointer does not tell whether its box owned the object. If a message named one object
    // twice, two pops return the same pointer, and it may be freed only once.
    return PopBox<TMarletReference>()->Extract();
}

TMarletObject* TMarletRemoteParamsQueue::PopObjectOf(TMarletPersistentClass AClass)
{
    std::unique_ptr<TMarletReference> box = PopBox<TMarletReference>();
    TMarletObject* value = box->Value();
    // The class is tested before Extract, while the box still holds the value. Null passes for any
    // class.
    if (value && !value->InheritsFrom(AClass))
        MarletRaiseWrongClass(value, AClass); // an owned value goes with the box
    return box->Extract();
}

TMarletMemoryStream* TMarletRemoteParamsQueue::PopBinary() { return PopBox<TMarletBinary>()->Extract(); }
platform::TGraphic* TMarletRemoteParamsQueue::PopBitmap() { return PopBox<TMarletBitmap>()->Extract(); }
platform::TGraphic* TMarletRemoteParamsQueue::PopIcon() { return PopBox<TMarletIcon>()->Extract(); }
bool TMarletRemoteParamsQueue::PopBoolean() { return PopBox<TMarletBoolean>()->Value(); }
char16_t TMarletRemoteParamsQueue::PopChar() { return PopBox<TMarletChar>()->Value(); }
int16_t TMarletRemoteParamsQueue::PopSmallInt() { return PopBox<TMarletSmallInt>()->Value(); }
int8_t TMarletRemoteParamsQueue::PopShortInt() { return PopBox<TMarletShortInt>()->Value(); }
int32_t TMarletRemoteParamsQueue::PopLongInt() { return PopBox<TMarletLongInt>()->Value(); }
int64_t TMarletRemoteParamsQueue::PopInt64() { return PopBox<TMarletInt64>()->Value(); }
uint8_t TMarletRemoteParamsQueue::PopByte() { return PopBox<TMarletByte>()->Value(); }
uint16_t TMarletRemoteParamsQueue::PopWord() { return PopBox<TMarletWord>()->Value(); }
uint32_t TMarletRemoteParamsQueue::PopLongWord() { return PopBox<TMarletLongWord>()->Value(); }
double TMarletRemoteParamsQueue::PopDateTime() { return PopBox<MarletTypes::TMarletDateTime>()->Value(); }
QString TMarletRemoteParamsQueue::PopString() { return PopBox<TMarletString>()->Value(); }
TGUID TMarletRemoteParamsQueue::PopGuid() { return PopBox<MarletTypes::TMarletGuid>()->Value(); }

QStringList TMarletRemoteParamsQueue::PopStringList()
{
    const QString text = PopString();
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Undoes PushStringList. For "a\r\nb\r\n" the break at index 1 yields "a" and moves start to
    // 3, the break at 4 yields "b" and moves start to 6, which is the length, so no empty line is
    // added at the end.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR followed by LF is one break; a lone CR or LF counts as a break too.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break forms a line of its own, for lists that do not end in one.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

std::unique_ptr<TMarletRemoteParamsQueue> TMarletRemoteParamsQueue::PopQueue()
{
    auto queue = std::make_unique<TMarletRemoteParamsQueue>();
    // Takes everything that is left, so this has to be the last pop on a queue.
    queue->PushQueue(this);
    return queue;
}

std::unique_ptr<TMarletType> TMarletRemoteParamsQueue::PopAbstract() { return TakeOldest(); }

void TMarletRemoteParamsQueue::WriteProperties(TMarletObjectWriter& Writer)
{
    // The size goes out before the first box is taken, because it shrinks in the loop. Writing
    // empties the queue: a second call would write a count of 0, and after an exception the boxes
    // already taken are gone.
    Writer.WriteLongInt(Size());
    while (FQueue->Size() > 0) {
        std::unique_ptr<TMarletType> box = TakeOldest();
        const TMarletValueType kind = box->ValueType();
        // ReadValue chooses its branch by this byte, so each case below must write exactly what
        // the branch of the same kind reads.
        Writer.WriteByte(uint8_t(kind));
        switch (kind) {
        case TMarletValueType::vtypeReference: {
            TMarletObject* value = static_cast<TMarletReference*>(box.get())->Value();
            auto* persistent = dynamic_cast<TMarletPersistent*>(value);
            // Null is allowed and written as a null object; only an existing object that is not
            // persistent is refused. By then the count and the kind byte are already out, so the
            // output is incomplete.
            if (value && !persistent)
                throw EMarletPersistentError(MarletRemoteUtils_::SNotPersistent.arg(value->ClassName()));
            Writer.WriteObject(persistent);
            break;
        }
        case TMarletValueType::vtypeBinary:
            Writer.WriteBinary(static_cast<TMarletBinary*>(box.get())->Stream());
            break;
        // Both kinds share a base class and one format; the kind byte alone tells them apart when
        // they are read.
        case TMarletValueType::vtypeBitmap:
        case TMarletValueType::vtypeIcon:
            Writer.WriteGraphic(static_cast<TMarletGraphicType*>(box.get())->Graphic());
            break;
        case TMarletValueType::vtypeBoolean:
            Writer.WriteBoolean(static_cast<TMarletBoolean*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeChar:
            Writer.WriteChar(static_cast<TMarletChar*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeSmallInt:
            Writer.WriteSmallInt(static_cast<TMarletSmallInt*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeShortInt:
            Writer.WriteShortInt(static_cast<TMarletShortInt*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeLongInt:
            Writer.WriteLongInt(static_cast<TMarletLongInt*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeInt64:
            Writer.WriteInt64(static_cast<TMarletInt64*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeByte:
            Writer.WriteByte(static_cast<TMarletByte*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeWord:
            Writer.WriteWord(static_cast<TMarletWord*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeLongWord:
            Writer.WriteLongWord(static_cast<TMarletLongWord*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeSingle:
            Writer.WriteSingle(static_cast<TMarletSingle*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeDouble:
            Writer.WriteDouble(static_cast<TMarletDouble*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeExtended:
            Writer.WriteExtended(static_cast<TMarletExtended*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeCurrency:
            Writer.WriteCurrency(static_cast<TMarletCurrency*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeDateTime:
            Writer.WriteDateTime(static_cast<MarletTypes::TMarletDateTime*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeString:
            Writer.WriteString(static_cast<TMarletString*>(box.get())->Value());
            break;
        case TMarletValueType::vtypeGuid:
            Writer.WriteGuid(static_cast<MarletTypes::TMarletGuid*>(box.get())->Value());
            break;
        default:
            throw EMarletPersistentError(MarletRemoteUtils_::SUnknownBox.arg(int(kind)));
        }
    }
}

void TMarletRemoteParamsQueue::ReadProperties(TMarletObjectReader& Reader)
{
    // One scope spans all values, so an object in a list inside one value is recognised when a
    // later value names it again.
    MarletRemoteUtils::TRemoteReadScope scope;
    Clear();
    TMarletReader& reader = Reader.Reader();
    // Every value takes at least its kind byte.
    const int32_t count = MarletRemoteUtils::CheckedCount(reader, reader.ReadLongInt(), MarletRemoteUtils::MaxQueueValues, 1);
    // Only the low seven bits select the kind, so 0x85 is read as 5. Kinds that add no box make
    // the queue shorter than the count.
    for (int32_t i = 0; i < count; ++i)
        ReadValue(Reader, reader.ReadByte() & 0x7F);
}

void TMarletRemoteParamsQueue::ReadValue(TMarletObjectReader& Reader, uint8_t Kind)
{
    using MarletRemoteUtils::MaxBinarySize;
    using MarletRemoteUtils::MaxGraphicSize;
    TMarletReader& reader = Reader.Reader();
    switch (TMarletValueType(Kind)) {
    case TMarletValueType::vtypeReference: {
        TMarletPersistent* object = Reader.ReadObject();
        // The first box of an object owns it; an object the message names
        // again (or that an earlier value holds) is only referred to.
        const bool owner = object && MarletRemoteUtils::TRemoteReadScope::Claim(object);
        // A null object still gets a box, so that the values after it keep their positions.
        PushObject(object, owner);
        break;
    }
    case TMarletValueType::vtypeBinary: {
        const int32_t size = MarletRemoteUtils::CheckedCount(reader, reader.ReadLongInt(), MaxBinarySize, 1);
        // An empty stream is pushed when the size is 0, so the popped pointer is not null for lack
        // of data.
        auto stream = std::make_unique<TMarletMemoryStream>();
        if (size > 0) {
            QByteArray bytes;
            reader.ReadBlock(bytes, size);
            stream->WriteBuffer(bytes.constData(), bytes.size());
            // Writing leaves the position at the end; the receiver expects to read from the start.
            stream->SetPosition(0);
        }
        PushBinary(stream.release(), true);
        break;
    }
    case TMarletValueType::vtypeBitmap:
    case TMarletValueType::vtypeIcon: {
        const bool bitmap = TMarletValueType(Kind) == TMarletValueType::vtypeBitmap;
        const int32_t size = MarletRemoteUtils::CheckedCount(reader, reader.ReadLongInt(), MaxGraphicSize, 1);
        // Stays null when the size is 0, and the push then adds an empty box. If loading fails,
        // the half-read graphic is freed and nothing is pushed.
        std::unique_ptr<platform::TGraphic> graphic;
        if (size > 0) {
            QByteArray bytes;
            reader.ReadBlock(bytes, size);
            graphic.reset(platform::TGraphic::Create(bitmap ? platform::TGraphicClass::Bitmap
                                                            : platform::TGraphicClass::Icon));
            graphic->LoadFromBytes(bytes);
        }
        if (bitmap)
            PushBitmap(graphic.release());
        else
            PushIcon(graphic.release());
        break;
    }
    case TMarletValueType::vtypeBoolean:
        PushBoolean(reader.ReadBoolean());
        break;
    case TMarletValueType::vtypeChar:
        PushChar(reader.ReadChar());
        break;
    case TMarletValueType::vtypeSmallInt:
        PushSmallInt(reader.ReadSmallInt());
        break;
    case TMarletValueType::vtypeShortInt:
        PushShortInt(reader.ReadShortInt());
        break;
    case TMarletValueType::vtypeLongInt:
        PushLongInt(reader.ReadLongInt());
        break;
    case TMarletValueType::vtypeInt64:
        PushInt64(reader.ReadInt64());
        break;
    case TMarletValueType::vtypeByte:
        PushByte(reader.ReadByte());
        break;
    case TMarletValueType::vtypeWord:
        PushWord(reader.ReadWord());
        break;
    case TMarletValueType::vtypeLongWord:
        PushLongWord(reader.ReadLongWord());
        break;
    case TMarletValueType::vtypeSingle:
        PushSingle(reader.ReadSingle());
        break;
    case TMarletValueType::vtypeDouble:
        PushDouble(reader.ReadDouble());
        break;
    case TMarletValueType::vtypeExtended:
        PushExtended(reader.ReadExtended());
        break;
    case TMarletValueType::vtypeCurrency:
        PushCurrency(reader.ReadCurrency());
        break;
    case TMarletValueType::vtypeDateTime:
        PushDateTime(reader.ReadDateTime());
        break;
    case TMarletValueType::vtypeString:
        PushString(MarletRemoteUtils::ReadLimitedString(reader));
        break;
    case TMarletValueType::vtypeGuid:
        PushGuid(reader.ReadGuid());
        break;
    default:
        // Kinds 19 and 21 to 127 carry no value and add none.
        break;
    }
}

// ---------------------------------------------------------------------------
// Request and response

TMarletRemoteRequest::TMarletRemoteRequest() : FParamsQueue(std::make_unique<TMarletRemoteParamsQueue>()) {}

TMarletRemoteRequest::TMarletRemoteRequest(uint16_t AServiceID) : TMarletRemoteRequest()
{
    FServiceID = AServiceID;
}

TMarletRemoteRequest::~TMarletRemoteRequest() = default;

void TMarletRemoteRequest::AddExpectedClass(TMarletPersistentClass AClass)
{
    // Null is sorted out first because the filter calls a method on the class. A class already
    // covered by a listed ancestor is not added again.
    if (AClass && !IsExpectedClass(AClass))
        FExpectedClasses.push_back(AClass);
}

void TMarletRemoteRequest::AddExpectedClasses(const std::vector<TMarletPersistentClass>& AClasses)
{
    for (TMarletPersistentClass cls : AClasses)
        AddExpectedClass(cls);
}

bool TMarletRemoteRequest::IsExpectedClass(TMarletPersistentClass AClass) const
{
    // Uses the same rule as the filter for reading, so that descendants of an expected class count
    // as expected.
    return MarletRemoteUtils::ClassFilterOf(FExpectedClasses)(AClass);
}

void TMarletRemoteRequest::Clear()
{
    // The service ID is kept, so a cleared request can be filled again for the same service.
    FID = 0;
    FParamsQueue->Clear();
    FExpectedClasses.clear();
}

void TMarletRemoteRequest::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteWord(FServiceID);
    Writer.WriteWord(FID);
    // Uses up the parameters, so a request has to be filled again before it is written a second
    // time. The expected classes are not part of the message.
    FParamsQueue->WriteProperties(Writer);
}

void TMarletRemoteRequest::ReadProperties(TMarletObjectReader& Reader)
{
    FServiceID = Reader.ReadWord();
    FID = Reader.ReadWord();
    FParamsQueue->ReadProperties(Reader);
}

TMarletRemoteResponse::TMarletRemoteResponse() : FParamsQueue(std::make_unique<TMarletRemoteParamsQueue>()) {}

TMarletRemoteResponse::~TMarletRemoteResponse() = default;

void TMarletRemoteResponse::Clear()
{
    FErrorCode = 0;
    FErrorMessage.clear();
    FParamsQueue->Clear();
}

void TMarletRemoteResponse::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteWord(FErrorCode);
    // The text is present only with an error code. ReadProperties tests the same condition;
    // without it, the count of the parameters would be taken for the length of a string.
    if (FErrorCode != 0)
        Writer.WriteString(FErrorMessage);
    FParamsQueue->WriteProperties(Writer);
}

void TMarletRemoteResponse::ReadProperties(TMarletObjectReader& Reader)
{
    FErrorCode = Reader.ReadWord();
    if (FErrorCode != 0)
        FErrorMessage = MarletRemoteUtils::ReadLimitedString(Reader.Reader());
    FParamsQueue->ReadProperties(Reader);
}

void InitializeMarletRemoteUtils()
{
    ClassRegistry()->AddClass(TMarletRemoteParamsQueue::StaticClassInfo());
    ClassRegistry()->AddClass(TMarletRemoteRequest::StaticClassInfo());
    ClassRegistry()->AddClass(TMarletRemoteResponse::StaticClassInfo());
}

void FinalizeMarletRemoteUtils()
{
    // Nothing to undo if the registry was destroyed earlier in the shutdown.
    if (!TMarletClassRegistry::Exists())
        return;
    ClassRegistry()->RemoveClass(TMarletRemoteResponse::StaticClassInfo());
    ClassRegistry()->RemoveClass(TMarletRemoteRequest::StaticClassInfo());
    ClassRegistry()->RemoveClass(TMarletRemoteParamsQueue::StaticClassInfo());
}
