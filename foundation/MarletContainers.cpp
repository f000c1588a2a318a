#include "foundation/MarletContainers.h"

#include "foundation/MarletCSV.h"
#include "foundation/MarletClassReg.h"
#include "foundation/MarletIO.h"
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

void TMarletIntegerArray::Grow()
{
    int64_t delta = 4;
    if (FCapacity > 64)
        delta = FCapacity / 4;
    else if (FCapacity > 8)
        delta = 16;
    const int64_t next = int64_t(FCapacity) + delta;
    SetCapacity(int32_t(std::min<int64_t>(next, int64_t(MaxCapacity) + 1)));
}

void TMarletIntegerArray::SetCapacity(int32_t NewCapacity)
{
    if (NewCapacity < FCount || NewCapacity > MaxCapacity)
        RaiseCapacity(NewCapacity);
    if (NewCapacity == FCapacity)
        return;
    std::vector<int32_t> cells(static_cast<size_t>(NewCapacity), 0);
    std::copy(FValues.begin(), FValues.begin() + FCount, cells.begin());
    FValues = std::move(cells);
    FCapacity = NewCapacity;
}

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
    std::copy_backward(FValues.begin() + Index, FValues.begin() + FCount, FValues.begin() + FCount + 1);
    FValues[size_t(Index)] = Value;
    ++FCount;
}

void TMarletIntegerArray::Delete(int32_t Index)
{
    CheckIndex(Index, FCount);
    --FCount;
    std::copy(FValues.begin() + Index + 1, FValues.begin() + FCount + 1, FValues.begin() + Index);
    FValues[size_t(FCount)] = 0;
}

void TMarletIntegerArray::Clear()
{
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
    if (capacity < 0 || capacity > MaxCapacity || count < 0 || count > capacity
        || int64_t(capacity) - count > MaxSpareCapacityOnRead)
        throw EMarletReaderError();
    const int64_t remaining = Reader.Reader().RemainingBytes();
    if (remaining >= 0 && int64_t(count) * 4 > remaining)
        throw EMarletReaderError();
    std::vector<int32_t> values(static_cast<size_t>(capacity), 0);
    for (int32_t i = 0; i < count; ++i)
        values[size_t(i)] = Reader.ReadLongInt();
    FValues = std::move(values);
    FCapacity = capacity;
    FCount = count;
}

// ---------------------------------------------------------------------------

void InitializeMarletContainers()
{
    ClassRegistry()->AddClass(TMarletIntegerArray::StaticClassInfo());
}

void FinalizeMarletContainers()
{
    if (!TMarletClassRegistry::Exists())
        return;
    ClassRegistry()->RemoveClass(TMarletIntegerArray::StaticClassInfo());
}
