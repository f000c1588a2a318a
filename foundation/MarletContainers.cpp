/*
 * Supplies a growable array of 32-bit integers, a stack and a queue over a linked list, and a list
 * of named values kept as typed boxes in a hash map. The array keeps FValues at exactly FCapacity
 * cells, of which the first FCount are in use, and growth goes through SetCapacity. Stack and
 * queue share a Pop that takes the end of the list and differ in where Push inserts.
 * InitializeMarletContainers registers the classes and FinalizeMarletContainers takes them out
 * again.
 */
#include "foundation/MarletContainers.h"

#include "foundation/MarletCSV.h"
#include "foundation/MarletClassReg.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletLists.h"
#include "foundation/MarletMaps.h"
#include "foundation/MarletRtti.h"
#include "foundation/PlatformConvert.h"
#include "foundation/PlatformErrors.h"

#include <algorithm>

namespace {

// Stored capacities beyond the stored count plus this many cells are
// refused, so that a damaged stream cannot make us allocate half a gigabyte.
constexpr int64_t MaxSpareCapacityOnRead = int64_t(1) << 20;

[[noreturn]] void RaiseCapacity(int32_t NewCapacity)
{
    throw EMarletIntegerArrayError(QStringLiteral("Kapazität der Liste ist erschöpft (%1)").arg(NewCapacity));
}

} // namespace

// ---------------------------------------------------------------------------
// TMarletIntegerArray

TMarletIntegerArray::TMarletIntegerArray() : TMarletIntegerArray(0) {}

TMarletIntegerArray::TMarletIntegerArray(int32_t InitialCapacity)
{
    SetCapacity(InitialCapacity);
}

TMarletIntegerArray::~TMarletIntegerArray()
{
    FCount = 0;
}

// Grows by 4 up to a capacity of 8, by 16 up to 64 and by a quarter beyond that, so from 0 on: 4,
// 8, 12, 28, 44, 60, 76, 95.
void TMarletIntegerArray::Grow()
{
    int64_t delta = 4;
    if (FCapacity > 64)
        delta = FCapacity / 4;
    else if (FCapacity > 8)
        delta = 16;
    const int64_t next = int64_t(FCapacity) + delta;
    // A step past MaxCapacity is cut to MaxCapacity + 1, which SetCapacity refuses with an
    // exception; the 64-bit sum keeps the arithmetic from overflowing before that.
    SetCapacity(int32_t(std::min<int64_t>(next, int64_t(MaxCapacity) + 1)));
}

// Never drops items: a capacity below FCount raises, so a caller that shrinks further must lower
// FCount first.
void TMarletIntegerArray::SetCapacity(int32_t NewCapacity)
{
    if (NewCapacity < FCount || NewCapacity > MaxCapacity)
        RaiseCapacity(NewCapacity);
    if (NewCapacity == FCapacity)
        return;
    // New cells start at 0. The old vector is replaced only after the copy is complete, so a
    // failed allocation leaves the array unchanged.
    std::vector<int32_t> cells(static_cast<size_t>(NewCapacity), 0);
    std::copy(FValues.begin(), FValues.begin() + FCount, cells.begin());
    FValues = std::move(cells);
    FCapacity = NewCapacity;
}

// Limit is exclusive: Insert passes FCount + 1 to allow the position behind the last item, the
// other callers pass FCount.
void TMarletIntegerArray::CheckIndex(int32_t Index, int32_t Limit) const
{
    if (Index < 0 || Index >= Limit)
        throw EMarletIntegerArrayError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
}

void TMarletIntegerArray::Add(int32_t Value)
{
    Insert(FCount, Value);
}

void TMarletIntegerArray::Insert(int32_t Index, int32_t Value)
{
    CheckIndex(Index, FCount + 1);
    if (FCount == FCapacity)
        Grow();
    // Copies from the back because the ranges overlap: inserting at 1 into 5, 6, 7 moves 7 to cell
    // 3, then 6 to cell 2, which frees cell 1. The Grow above provides the extra cell.
    std::copy_backward(FValues.begin() + Index, FValues.begin() + FCount, FValues.begin() + FCount + 1);
    FValues[size_t(Index)] = Value;
    ++FCount;
}

void TMarletIntegerArray::Delete(int32_t Index)
{
    CheckIndex(Index, FCount);
    // Lowered first, so that FCount names the cell that becomes free: deleting index 0 of 5, 6, 7
    // moves 6 and 7 down and sets cell 2 back to 0.
    --FCount;
    std::copy(FValues.begin() + Index + 1, FValues.begin() + FCount + 1, FValues.begin() + Index);
    FValues[size_t(FCount)] = 0;
}

void TMarletIntegerArray::Clear()
{
    // Must come first, as SetCapacity(0) raises while FCount is above 0.
    FCount = 0;
    SetCapacity(0);
}

void TMarletIntegerArray::Fill(int32_t Value)
{
    std::fill(FValues.begin(), FValues.begin() + FCount, Value);
}

int32_t TMarletIntegerArray::GetValue(int32_t Index) const
{
    CheckIndex(Index, FCount);
    return FValues[size_t(Index)];
}

void TMarletIntegerArray::SetValue(int32_t Index, int32_t V)
{
    CheckIndex(Index, FCount);
    FValues[size_t(Index)] = V;
}

int32_t TMarletIntegerArray::IndexOf(int32_t Value) const
{
    for (int32_t i = 0; i < FCount; ++i)
        if (FValues[size_t(i)] == Value)
            return i;
    return -1;
}

int32_t TMarletIntegerArray::LastIndexOf(int32_t Value) const
{
    for (int32_t i = FCount - 1; i >= 0; --i)
        if (FValues[size_t(i)] == Value)
            return i;
    return -1;
}

// Copies the values only: the capacity grows anew through Add and may differ from the source's.
// Anything but an integer array goes to the inherited Assign.
void TMarletIntegerArray::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TMarletIntegerArray*>(AnObject);
    if (!source) {
        TMarletPersistent::Assign(AnObject);
        return;
    }
    if (source == this)
        return;
    const std::vector<int32_t> values(source->FValues.begin(), source->FValues.begin() + source->FCount);
    Clear();
    for (int32_t v : values)
        Add(v);
}

QString TMarletIntegerArray::AsDelimitedText() const
{
    if (FCount == 0)
        return QString();
    QStringList fields;
    fields.reserve(FCount);
    for (int32_t i = 0; i < FCount; ++i)
        fields << QString::number(FValues[size_t(i)]);
    return platform::CSVJoinLine(fields);
}

// Empty text clears the array, while text for which CSVSplitFirstLine returns false leaves the old
// values in place.
void TMarletIntegerArray::SetAsDelimitedText(const QString& Value)
{
    if (Value.isEmpty()) {
        Clear();
        return;
    }
    QStringList fields;
    if (!platform::CSVSplitFirstLine(Value, fields))
        return;
    if (fields.size() > MaxCapacity)
        RaiseCapacity(int32_t(std::min<qsizetype>(fields.size(), INT32_MAX)));
    // Convert every field first: a broken text leaves the array as it was.
    std::vector<int32_t> values;
    values.reserve(size_t(fields.size()));
    for (const QString& field : fields)
        values.push_back(platform::StrToInt(field));
    Clear();
    for (int32_t v : values)
        Add(v);
}

// Capacity comes before count, then the cells in use; ReadProperties depends on this order.
void TMarletIntegerArray::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteLongInt(FCapacity);
    Writer.WriteLongInt(FCount);
    for (int32_t i = 0; i < FCount; ++i)
        Writer.WriteLongInt(FValues[size_t(i)]);
}

void TMarletIntegerArray::ReadProperties(TMarletObjectReader& Reader)
{
    const int32_t capacity = Reader.ReadLongInt();
    const int32_t count = Reader.ReadLongInt();
    // The limits are checked before anything is allocated. With 10 stored values at most 1048576
    // spare cells pass, so a capacity of 1048587 is refused.
    if (capacity < 0 || capacity > MaxCapacity || count < 0 || count > capacity
        || int64_t(capacity) - count > MaxSpareCapacityOnRead)
        throw EMarletReaderError();
    // Each value takes 4 bytes, so a count that the rest of the stream cannot hold is refused
    // before reading. A negative remainder skips this test.
    const int64_t remaining = Reader.Reader().RemainingBytes();
    if (remaining >= 0 && int64_t(count) * 4 > remaining)
        throw EMarletReaderError();
    // Filled apart from FValues, so a read that raises midway leaves the array as it was.
    std::vector<int32_t> values(static_cast<size_t>(capacity), 0);
    for (int32_t i = 0; i < count; ++i)
        values[size_t(i)] = Reader.ReadLongInt();
    FValues = std::move(values);
    FCapacity = capacity;
    FCount = count;
}

// ---------------------------------------------------------------------------
// Stack and queue

namespace platform {

TListContainer::TListContainer() : FList(std::make_unique<TMarletLinkedList>(true)) {}

TListContainer::~TListContainer() = default;

bool TListContainer::ItemOwner() const { return FList->ItemOwner(); }
void TListContainer::SetItemOwner(bool Value) { FList->SetItemOwner(Value); }
int32_t TListContainer::Size() const { return FList->Count(); }

// Takes the end of the list, which is the newest item of a stack and the oldest of a queue. The
// item is not freed, whatever ItemOwner says, so it passes to the caller.
TMarletObject* TListContainer::Pop()
{
    if (FList->Count() == 0)
        return nullptr;
    return FList->Delete(FList->Count() - 1, false);
}

TMarletObject* TListContainer::Peek() const
{
    if (FList->Count() == 0)
        return nullptr;
    return FList->GetItem(FList->Count() - 1);
}

TMarletObject* TListContainer::Remove(TMarletObject* AnObject, bool FreeObject)
{
    return FList->Remove(AnObject, FreeObject);
}

void TListContainer::Clear()
{
    FList->Clear();
}

void TListContainer::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteObjectProperties(FList.get());
}

void TListContainer::ReadProperties(TMarletObjectReader& Reader)
{
    Reader.ReadObjectProperties(FList.get());
}

} // namespace platform

std::span<const TMarletPropertyInfo> TMarletStack::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletStack, &TMarletStack::ItemOwner, &TMarletStack::SetItemOwner>("ItemOwner"),
    };
    return props;
}

std::span<const TMarletPropertyInfo> TMarletQueue::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TMarletQueue, &TMarletQueue::ItemOwner, &TMarletQueue::SetItemOwner>("ItemOwner"),
    };
    return props;
}

TMarletObject* TMarletStack::Push(TMarletObject* AnObject)
{
    // Inserts behind the last item, so Pop returns the item pushed last.
    FList->Insert(FList->Count(), AnObject);
    return AnObject;
}

TMarletObject* TMarletQueue::Push(TMarletObject* AnObject)
{
    // Inserting at the front while Pop takes from the end gives first in, first out.
    FList->Insert(0, AnObject);
    return AnObject;
}

// Rotates the queue: the oldest item is returned and becomes the newest, still held by the queue.
// After pushing A, B, C the list is C B A; Next returns A and leaves A C B, so B follows.
TMarletObject* TMarletQueue::Next()
{
    if (FList->Count() == 0)
        return nullptr;
    return Push(Pop());
}

// ---------------------------------------------------------------------------
// TMarletPropertyList

TMarletPropertyList::TMarletPropertyList() : FMap(std::make_unique<TMarletHashMap>()) {}

TMarletPropertyList::~TMarletPropertyList() = default;

int32_t TMarletPropertyList::Count() const
{
    return FMap->Count();
}

// Takes over Value even when Put raises, because box then deletes it. An existing entry of the
// same name is replaced and its old box deleted here.
void TMarletPropertyList::Add(const QString& Name, TMarletType* Value)
{
    std::unique_ptr<TMarletType> box(Value);
    TMarletObject* previous = FMap->Put(Name, box.get());
    box.release();
    // Adding the very box that is already stored under this name must not delete it.
    if (previous != Value)
        delete previous;
}

// The box belongs to this list in any case; IsOwner is passed on for the object behind it.
void TMarletPropertyList::AddObject(const QString& Name, TMarletObject* Value, bool IsOwner)
{
    Add(Name, new TMarletReference(Value, IsOwner));
}

void TMarletPropertyList::AddStream(const QString& Name, TMarletMemoryStream* Value, bool IsOwner)
{
    Add(Name, new TMarletBinary(Value, IsOwner));
}

void TMarletPropertyList::AddBoolean(const QString& Name, bool Value) { Add(Name, new TMarletBoolean(Value)); }
void TMarletPropertyList::AddChar(const QString& Name, char16_t Value) { Add(Name, new TMarletChar(Value)); }
void TMarletPropertyList::AddSmallInt(const QString& Name, int16_t Value) { Add(Name, new TMarletSmallInt(Value)); }
void TMarletPropertyList::AddShortInt(const QString& Name, int8_t Value) { Add(Name, new TMarletShortInt(Value)); }
void TMarletPropertyList::AddLongInt(const QString& Name, int32_t Value) { Add(Name, new TMarletLongInt(Value)); }
void TMarletPropertyList::AddInt64(const QString& Name, int64_t Value) { Add(Name, new TMarletInt64(Value)); }
void TMarletPropertyList::AddByte(const QString& Name, uint8_t Value) { Add(Name, new TMarletByte(Value)); }
void TMarletPropertyList::AddWord(const QString& Name, uint16_t Value) { Add(Name, new TMarletWord(Value)); }
void TMarletPropertyList::AddLongWord(const QString& Name, uint32_t Value) { Add(Name, new TMarletLongWord(Value)); }
void TMarletPropertyList::AddSingle(const QString& Name, float Value) { Add(Name, new TMarletSingle(Value)); }
void TMarletPropertyList::AddDouble(const QString& Name, double Value) { Add(Name, new TMarletDouble(Value)); }
void TMarletPropertyList::AddExtended(const QString& Name, long double Value)
{
    Add(Name, new TMarletExtended(Value));
}
void TMarletPropertyList::AddCurrency(const QString& Name, int64_t ScaledValue)
{
    Add(Name, new TMarletCurrency(ScaledValue));
}
void TMarletPropertyList::AddDateTime(const QString& Name, double Value)
{
    Add(Name, new MarletTypes::TMarletDateTime(Value));
}
void TMarletPropertyList::AddString(const QString& Name, const QString& Value) { Add(Name, new TMarletString(Value)); }
void TMarletPropertyList::AddGuid(const QString& Name, const TGUID& Value)
{
    Add(Name, new MarletTypes::TMarletGuid(Value));
}

// Gives nil for an unknown name and also for an entry that is no TMarletType.
TMarletType* TMarletPropertyList::GetItem(const QString& Name) const
{
    return dynamic_cast<TMarletType*>(FMap->Get(Name));
}

// Finds the entry and requires its box to be of the asked class. No value is converted, so the
// getter has to match the Add method that stored the property: AddInt64 goes with GetAsInt64. A
// missing name and a wrong class both raise EInvalidCast and differ only in the message.
template <class Box>
Box* TMarletPropertyList::BoxOf(const QString& Name) const
{
    TMarletType* item = GetItem(Name);
    if (!item)
        throw platform::EInvalidCast(QStringLiteral("Die Eigenschaft \"%1\" ist nicht vorhanden.").arg(Name));
    Box* box = dynamic_cast<Box*>(item);
    if (!box)
        throw platform::EInvalidCast(QStringLiteral("Ungültige Typumwandlung."));
    return box;
}

TMarletMemoryStream* TMarletPropertyList::GetAsBinary(const QString& Name) const
{
    return BoxOf<TMarletBinary>(Name)->Stream();
}
bool TMarletPropertyList::GetAsBoolean(const QString& Name) const { return BoxOf<TMarletBoolean>(Name)->Value(); }
uint8_t TMarletPropertyList::GetAsByte(const QString& Name) const { return BoxOf<TMarletByte>(Name)->Value(); }
char16_t TMarletPropertyList::GetAsChar(const QString& Name) const { return BoxOf<TMarletChar>(Name)->Value(); }
double TMarletPropertyList::GetAsDateTime(const QString& Name) const
{
    return BoxOf<MarletTypes::TMarletDateTime>(Name)->Value();
}
TGUID TMarletPropertyList::GetAsGuid(const QString& Name) const
{
    return BoxOf<MarletTypes::TMarletGuid>(Name)->Value();
}
int64_t TMarletPropertyList::GetAsInt64(const QString& Name) const { return BoxOf<TMarletInt64>(Name)->Value(); }
int32_t TMarletPropertyList::GetAsLongInt(const QString& Name) const { return BoxOf<TMarletLongInt>(Name)->Value(); }
uint32_t TMarletPropertyList::GetAsLongWord(const QString& Name) const
{
    return BoxOf<TMarletLongWord>(Name)->Value();
}
TMarletObject* TMarletPropertyList::GetAsObject(const QString& Name) const
{
    return BoxOf<TMarletReference>(Name)->Value();
}
int8_t TMarletPropertyList::GetAsShortInt(const QString& Name) const { return BoxOf<TMarletShortInt>(Name)->Value(); }
int16_t TMarletPropertyList::GetAsSmallInt(const QString& Name) const { return BoxOf<TMarletSmallInt>(Name)->Value(); }
QString TMarletPropertyList::GetAsString(const QString& Name) const { return BoxOf<TMarletString>(Name)->Value(); }
uint16_t TMarletPropertyList::GetAsWord(const QString& Name) const { return BoxOf<TMarletWord>(Name)->Value(); }

// Goes by the key alone, so it can be true for an entry that GetItem returns as nil.
bool TMarletPropertyList::Exists(const QString& Name) const
{
    return FMap->ContainsKey(Name);
}

void TMarletPropertyList::Remove(const QString& Name)
{
    FMap->Remove(Name, true);
}

void TMarletPropertyList::Clear()
{
    FMap->Clear();
}

void TMarletPropertyList::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteObjectProperties(FMap.get());
}

void TMarletPropertyList::ReadProperties(TMarletObjectReader& Reader)
{
    Reader.ReadObjectProperties(FMap.get());
}

// ---------------------------------------------------------------------------

void InitializeMarletContainers()
{
    ClassRegistry()->AddClass(TMarletIntegerArray::StaticClassInfo());
    ClassRegistry()->AddClass(TMarletStack::StaticClassInfo());
    ClassRegistry()->AddClass(TMarletQueue::StaticClassInfo());
    ClassRegistry()->AddClass(TMarletPropertyList::StaticClassInfo());
}

void FinalizeMarletContainers()
{
    // With the registry already gone there is nothing to remove, and ClassRegistry() is not
    // called.
    if (!TMarletClassRegistry::Exists())
        return;
    // The classes leave in the reverse order of their registration.
    ClassRegistry()->RemoveClass(TMarletPropertyList::StaticClassInfo());
    ClassRegistry()->RemoveClass(TMarletQueue::StaticClassInfo());
    ClassRegistry()->RemoveClass(TMarletStack::StaticClassInfo());
    ClassRegistry()->RemoveClass(TMarletIntegerArray::StaticClassInfo());
}
