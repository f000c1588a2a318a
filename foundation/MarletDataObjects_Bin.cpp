// The binary form of data objects: the values that WriteProperties writes,
// in write order, without tags, over the library's binary writer and reader
// (no buffer, so a reader never reads ahead of the image).
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletDataObjects_Containers.h"
#include "foundation/MarletIO.h"
#include "foundation/PlatformMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Each list item and each string takes at least this many bytes; counts read
// from a damaged image are checked against the bytes left with it.
constexpr int32_t MinItemBytes = 1;
constexpr int32_t MinStringBytes = 4;
// A present object or reference: its flag, a class name of one character
// and its ID.
constexpr int32_t MinObjectBytes = 1 + 4 + 2 + 16;
// Reserved at most for the items of a list read from a source of unknown size.
constexpr int32_t MaxUnsizedReserve = 4096;

// A stored date or time outside the years 1 to 9999 (or not finite) would
// read and then fail every save of the document, or give a document that no
// longer reads: a damaged image is refused where it is read.
double BinReaderCheckedDateTime(double AValue)
{
    constexpr double DayBeforeFirst = -693594.0; // 0001-01-01 is day -693593
    constexpr double DayAfterLast = 2958466.0;   // 10000-01-01
    if (!std::isfinite(AValue) || AValue <= DayBeforeFirst || AValue >= DayAfterLast)
        throw EMarletReaderError();
    return AValue;
}

// The reader of an image that stands whole in memory: the typed reads take
// their values straight from the stream's block, without a call per value.
// Nothing is read ahead: the stream's position is set behind the bytes read
// when the reader goes, so that what follows the image is read from there.
class TBinReaderMemoryImage : public TMarletReader
{
public:
    explicit TBinReaderMemoryImage(platform::TCustomMemoryStream& AStream) : FStream(AStream)
    {
        FBase = AStream.Memory();
        FReleased = FBase;
        const int64_t size = AStream.Size();
        const int64_t position = std::min(std::max<int64_t>(AStream.Position(), 0), size);
        FWindowCur = FBase + position;
        FWindowEnd = FBase + size;
    }
    ~TBinReaderMemoryImage() override
    {
        try {
            FStream.SetPosition(FWindowCur - FBase);
        } catch (...) {
        }
    }
    bool CanRead() override { return FWindowCur < FWindowEnd; }
    int32_t Read(void* Buf, int32_t Count) override
    {
        const int32_t n = int32_t(std::min<int64_t>(std::max(Count, 0), FWindowEnd - FWindowCur));
        if (n > 0) {
            std::memcpy(Buf, FWindowCur, size_t(n));
            FWindowCur += n;
        }
        return n;
    }
    int64_t RemainingBytes() override { return FWindowEnd - FWindowCur; }

    // Gives the pages read so far back to the system (see
    // platform::ReleasePages). Only pages wholly inside the stream's block go.
    void ReleaseRead() { FReleased = platform::ReleasePages(FReleased, FWindowCur); }

    // The next string when it holds at most AMaxShort units, read where it
    // stands in the image: its units' bytes in ABytes and their count, 0
    // for an empty one. False, with nothing read, for a longer string or one
    // that runs past the end: the general path then reads it, or raises.
    bool ReadShortString(const char*& ABytes, int32_t& ACount, int32_t AMaxShort)
    {
        if (FWindowEnd - FWindowCur < 4)
            return false;
        int32_t count;
        std::memcpy(&count, FWindowCur, 4);
        if (count <= 0) {
            FWindowCur += 4;
            ACount = 0;
            return true;
        }
        if (count > AMaxShort || int64_t(count) * 2 > FWindowEnd - FWindowCur - 4)
            return false;
        ABytes = FWindowCur + 4;
        ACount = count;
        FWindowCur += 4 + int64_t(count) * 2;
        return true;
    }

private:
    platform::TCustomMemoryStream& FStream;
    const char* FBase = nullptr;
    const char* FReleased = nullptr; // the pages up to here went back
};

TBinReaderMemoryImage* BinReaderMemoryImage(TMarletReader* AReader)
{
    return static_cast<TBinReaderMemoryImage*>(AReader);
}

std::unique_ptr<TMarletReader> BinReaderFor(platform::TStream& AStream)
{
    if (auto* memory = dynamic_cast<platform::TCustomMemoryStream*>(&AStream); memory && memory->Memory())
        return std::make_unique<TBinReaderMemoryImage>(*memory);
    return std::make_unique<TMarletStreamReader>(&AStream, 0);
}

} // namespace

// ---------------------------------------------------------------------------
// Writer

TMarletDataObjectBinWriter::TMarletDataObjectBinWriter(TMarletDataStorage* AStorage, platform::TStream& AStream,
                                                       bool DoRecursive)
    : TMarletDataObjectWriter(AStorage, DoRecursive), FStreamWriter(std::make_unique<TMarletStreamWriter>(&AStream, 0))
{
}

TMarletDataObjectBinWriter::~TMarletDataObjectBinWriter() = default;

void TMarletDataObjectBinWriter::WriteBoolean(const QString&, bool Value) { FStreamWriter->WriteBoolean(Value); }
void TMarletDataObjectBinWriter::WriteBoolean(const QString&, bool Value, bool) { FStreamWriter->WriteBoolean(Value); }
void TMarletDataObjectBinWriter::WriteByte(const QString&, uint8_t Value) { FStreamWriter->WriteByte(Value); }
void TMarletDataObjectBinWriter::WriteByte(const QString&, uint8_t Value, uint8_t) { FStreamWriter->WriteByte(Value); }
void TMarletDataObjectBinWriter::WriteComp(const QString&, int64_t Value) { FStreamWriter->WriteComp(Value); }
void TMarletDataObjectBinWriter::WriteComp(const QString&, int64_t Value, int64_t) { FStreamWriter->WriteComp(Value); }
void TMarletDataObjectBinWriter::WriteCurrency(const QString&, int64_t Value) { FStreamWriter->WriteCurrency(Value); }
void TMarletDataObjectBinWriter::WriteCurrency(const QString&, int64_t Value, int64_t) { FStreamWriter->WriteCurrency(Value); }
void TMarletDataObjectBinWriter::WriteDateTime(const QString&, double Value) { FStreamWriter->WriteDateTime(Value); }
void TMarletDataObjectBinWriter::WriteDateTime(const QString&, double Value, double) { FStreamWriter->WriteDateTime(Value); }
void TMarletDataObjectBinWriter::WriteDate(const QString&, double Value) { FStreamWriter->WriteDateTime(Value); }
void TMarletDataObjectBinWriter::WriteDate(const QString&, double Value, double) { FStreamWriter->WriteDateTime(Value); }
void TMarletDataObjectBinWriter::WriteDouble(const QString&, double Value) { FStreamWriter->WriteDouble(Value); }
void TMarletDataObjectBinWriter::WriteDouble(const QString&, double Value, double) { FStreamWriter->WriteDouble(Value); }
void TMarletDataObjectBinWriter::WriteExtended(const QString&, long double Value) { FStreamWriter->WriteExtended(Value); }
void TMarletDataObjectBinWriter::WriteExtended(const QString&, long double Value, long double) { FStreamWriter->WriteExtended(Value); }
void TMarletDataObjectBinWriter::WriteGuid(const QString&, const TMarletGuid& Value) { FStreamWriter->WriteGuid(Value); }
void TMarletDataObjectBinWriter::WriteGuid(const QString&, const TMarletGuid& Value, const TMarletGuid&) { FStreamWriter->WriteGuid(Value); }
void TMarletDataObjectBinWriter::WriteInt64(const QString&, int64_t Value) { FStreamWriter->WriteInt64(Value); }
void TMarletDataObjectBinWriter::WriteInt64(const QString&, int64_t Value, int64_t) { FStreamWriter->WriteInt64(Value); }
void TMarletDataObjectBinWriter::WriteLongInt(const QString&, int32_t Value) { FStreamWriter->WriteLongInt(Value); }
void TMarletDataObjectBinWriter::WriteLongInt(const QString&, int32_t Value, int32_t) { FStreamWriter->WriteLongInt(Value); }
void TMarletDataObjectBinWriter::WriteLongWord(const QString&, uint32_t Value) { FStreamWriter->WriteLongWord(Value); }
void TMarletDataObjectBinWriter::WriteLongWord(const QString&, uint32_t Value, uint32_t) { FStreamWriter->WriteLongWord(Value); }
void TMarletDataObjectBinWriter::WriteShortInt(const QString&, int8_t Value) { FStreamWriter->WriteShortInt(Value); }
void TMarletDataObjectBinWriter::WriteShortInt(const QString&, int8_t Value, int8_t) { FStreamWriter->WriteShortInt(Value); }
void TMarletDataObjectBinWriter::WriteSingle(const QString&, float Value) { FStreamWriter->WriteSingle(Value); }
void TMarletDataObjectBinWriter::WriteSingle(const QString&, float Value, float) { FStreamWriter->WriteSingle(Value); }
void TMarletDataObjectBinWriter::WriteSmallInt(const QString&, int16_t Value) { FStreamWriter->WriteSmallInt(Value); }
void TMarletDataObjectBinWriter::WriteSmallInt(const QString&, int16_t Value, int16_t) { FStreamWriter->WriteSmallInt(Value); }
void TMarletDataObjectBinWriter::WriteString(const QString&, const QString& Value) { FStreamWriter->WriteString(Value); }
void TMarletDataObjectBinWriter::WriteString(const QString&, const QString& Value, const QString&) { FStreamWriter->WriteString(Value); }
void TMarletDataObjectBinWriter::WriteTime(const QString&, double Value) { FStreamWriter->WriteDateTime(Value); }
void TMarletDataObjectBinWriter::WriteTime(const QString&, double Value, double) { FStreamWriter->WriteDateTime(Value); }
void TMarletDataObjectBinWriter::WriteTimeSpan(const QString&, TMarletTimeSpan Value) { FStreamWriter->WriteInt64(int64_t(Value.FValue)); }
void TMarletDataObjectBinWriter::WriteTimeSpan(const QString&, TMarletTimeSpan Value, TMarletTimeSpan) { FStreamWriter->WriteInt64(int64_t(Value.FValue)); }
void TMarletDataObjectBinWriter::WriteWord(const QString&, uint16_t Value) { FStreamWriter->WriteWord(Value); }
void TMarletDataObjectBinWriter::WriteWord(const QString&, uint16_t Value, uint16_t) { FStreamWriter->WriteWord(Value); }
void TMarletDataObjectBinWriter::WriteVclBrush(const QString&, const platform::TBrush& ABrush) { FStreamWriter->WriteBrush(ABrush); }
void TMarletDataObjectBinWriter::WriteVclColor(const QString&, int32_t Value) { FStreamWriter->WriteColor(Value); }
void TMarletDataObjectBinWriter::WriteVclColor(const QString&, int32_t Value, int32_t) { FStreamWriter->WriteColor(Value); }
void TMarletDataObjectBinWriter::WriteVclFont(const QString&, const platform::TFont& AFont) { FStreamWriter->WriteFont(AFont); }
void TMarletDataObjectBinWriter::WriteVclGraphic(const QString&, const platform::TGraphic* AGraphic) { FStreamWriter->WriteGraphic(AGraphic); }
void TMarletDataObjectBinWriter::WriteVclPen(const QString&, const platform::TPen& APen) { FStreamWriter->WritePen(APen); }

void TMarletDataObjectBinWriter::WriteIntegerArray(const QString&, const TMarletIntegerArray& AnArray)
{
    const int32_t count = MarletIntegerArrayCount(AnArray);
    FStreamWriter->WriteLongInt(count);
    for (int32_t i = 0; i < count; ++i)
        FStreamWriter->WriteLongInt(MarletIntegerArrayValue(AnArray, i));
}

void TMarletDataObjectBinWriter::WriteStringArray(const QString&, const QStringList& AnArray)
{
    FStreamWriter->WriteLongInt(int32_t(AnArray.size()));
    for (const QString& item : AnArray)
        FStreamWriter->WriteString(item);
}

void TMarletDataObjectBinWriter::WriteLongWordMatrix(const QString&, const TMarletLongWordMatrix& AMatrix)
{
    const uint32_t rows = MarletMatrixRowCount(AMatrix);
    const uint32_t cols = MarletMatrixColCount(AMatrix);
    FStreamWriter->WriteLongWord(rows);
    FStreamWriter->WriteLongWord(cols);
    if (rows == 0 || cols == 0)
        return;
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c)
            FStreamWriter->WriteLongWord(MarletMatrixValue(AMatrix, r, c));
}

void TMarletDataObjectBinWriter::WriteDataObject(const QString&, TMarletDataAbstractObject* AnObject)
{
    FStreamWriter->WriteBoolean(AnObject != nullptr);
    if (!AnObject)
        return;
    FStreamWriter->WriteString(AnObject->GetPublicClassName());
    FStreamWriter->WriteGuid(AnObject->ID());
    AnObject->WriteProperties(*this);
}

void TMarletDataObjectBinWriter::WriteDataObjectRef(const QString&, TMarletDataAbstractObject* AnObject)
{
    FStreamWriter->WriteBoolean(AnObject != nullptr);
    if (!AnObject)
        return;
    FStreamWriter->WriteString(AnObject->GetPublicClassName());
    FStreamWriter->WriteGuid(AnObject->ID());
}

void TMarletDataObjectBinWriter::WriteDataList(const QString&, TMarletDataList* AList)
{
    // A nil list writes as an empty list with a null ID, so that the image
    // keeps its shape.
    FStreamWriter->WriteGuid(AList ? AList->ID() : TMarletGuid());
    if (!Recursive())
        return;
    if (!AList) {
        FStreamWriter->WriteLongInt(0);
        return;
    }
    AList->WriteProperties(*this);
    const int32_t count = AList->Count();
    FStreamWriter->WriteLongInt(count);
    for (int32_t i = 0; i < count; ++i) {
        if (AList->ItemOwner())
            WriteDataObject(QStringLiteral("Item"), AList->Item(i));
        else
            WriteDataObjectRef(QStringLiteral("Item"), AList->Item(i));
    }
}

// ---------------------------------------------------------------------------
// Reader

TMarletDataObjectBinReader::TMarletDataObjectBinReader(TMarletDataStorage* AStorage, platform::TStream& AStream,
                                                       bool DoRecursive)
    : TMarletDataObjectReader(AStorage, DoRecursive), FStreamReader(BinReaderFor(AStream))
{
    if (dynamic_cast<TBinReaderMemoryImage*>(FStreamReader.get()))
        FMemoryImage = FStreamReader.get();
}

// What the reader met shortly before: class names with their classes, and
// short strings, each in a small table indexed by a hash of the text.
struct TMarletDataObjectBinReader::TRecent
{
    static constexpr int32_t MaxShort = 32;
    static constexpr size_t ClassSlots = 256;
    static constexpr size_t StringSlots = 1024;
    struct TClassSlot
    {
        QString Name;
        TMarletDataClass Class = nullptr;
    };
    TClassSlot Classes[ClassSlots];
    QString Strings[StringSlots];

    // Eight bytes a step: the names of a plan's classes share long prefixes
    // ("TZET..."), so every unit counts, but not one multiplication each. A
    // last partial word is taken as the final eight bytes, overlapping the
    // word before (a string of at least four units); shorter ones go by unit.
    static size_t Hash(const char* AUnits, int32_t ACount)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(AUnits);
        const size_t size = size_t(ACount) * 2;
        uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
        if (size < 8) {
            for (size_t i = 0; i < size; ++i)
                h = (h ^ bytes[i]) * 0x100000001B3ull;
            return size_t(h ^ (h >> 29));
        }
        uint64_t word;
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::memcpy(&word, bytes + i, 8);
            h = (h ^ word) * 0x100000001B3ull;
        }
        if (i < size) {
            std::memcpy(&word, bytes + size - 8, 8);
            h = (h ^ word) * 0x100000001B3ull;
        }
        return size_t(h ^ (h >> 29));
    }
    static bool Same(const QString& AText, const char* AUnits, int32_t ACount)
    {
        return AText.size() == ACount && std::memcmp(AText.utf16(), AUnits, size_t(ACount) * 2) == 0;
    }
};

TMarletDataObjectBinReader::~TMarletDataObjectBinReader() = default;

namespace {

// The next string: one of at most MaxShort units as its units in AUnits,
// with their count as the result; a longer one whole in ALong, with -1.
int32_t BinReaderString(TMarletReader& AReader, char16_t* AUnits, int32_t AMaxShort, QString& ALong)
{
    const int32_t count = AReader.ReadCount(2);
    if (count == 0)
        return 0;
    if (count <= AMaxShort) {
        if (AReader.Read(AUnits, count * 2) != count * 2)
            throw EMarletReaderError();
        return count;
    }
    if (AReader.RemainingBytes() < 0) {
        // A source of unknown size cannot vouch for the count: read it in pieces.
        QByteArray bytes;
        AReader.ReadBlock(bytes, int64_t(count) * 2);
        ALong = QString(reinterpret_cast<const QChar*>(bytes.constData()), count);
        return -1;
    }
    ALong = QString(count, Qt::Uninitialized);
    if (AReader.Read(ALong.data(), count * 2) != count * 2)
        throw EMarletReaderError();
    return -1;
}

} // namespace

QString TMarletDataObjectBinReader::ReadSharedString()
{
    // Most strings of a plan are empty: that case costs a look at the count.
    const char* bytes = nullptr;
    int32_t count = 0;
    if (FMemoryImage && BinReaderMemoryImage(FMemoryImage)->ReadShortString(bytes, count, TRecent::MaxShort))
        return count == 0 ? QString() : SharedString(bytes, count);
    return ReadStreamString();
}

QString TMarletDataObjectBinReader::ReadStreamString()
{
    char16_t units[TRecent::MaxShort];
    QString result;
    const int32_t count = BinReaderString(*FStreamReader, units, TRecent::MaxShort, result);
    return count <= 0 ? result : SharedString(reinterpret_cast<const char*>(units), count);
}

QString TMarletDataObjectBinReader::SharedString(const char* ABytes, int32_t ACount)
{
    if (!FRecent)
        FRecent = std::make_unique<TRecent>();
    QString& slot = FRecent->Strings[TRecent::Hash(ABytes, ACount) & (TRecent::StringSlots - 1)];
    if (!TRecent::Same(slot, ABytes, ACount)) {
        slot = QString(ACount, Qt::Uninitialized);
        std::memcpy(slot.data(), ABytes, size_t(ACount) * 2);
    }
    return slot;
}

TMarletDataClass TMarletDataObjectBinReader::ReadClass()
{
    const char* bytes = nullptr;
    int32_t count = 0;
    // Raises for an empty or unknown name.
    if (FMemoryImage && BinReaderMemoryImage(FMemoryImage)->ReadShortString(bytes, count, TRecent::MaxShort))
        return count == 0 ? FindClass(QString()) : RecentClass(bytes, count);
    return ReadStreamClass();
}

TMarletDataClass TMarletDataObjectBinReader::ReadStreamClass()
{
    char16_t units[TRecent::MaxShort];
    QString name;
    const int32_t count = BinReaderString(*FStreamReader, units, TRecent::MaxShort, name);
    return count <= 0 ? FindClass(name) : RecentClass(reinterpret_cast<const char*>(units), count);
}

TMarletDataClass TMarletDataObjectBinReader::RecentClass(const char* ABytes, int32_t ACount)
{
    if (!FRecent)
        FRecent = std::make_unique<TRecent>();
    TRecent::TClassSlot& slot = FRecent->Classes[TRecent::Hash(ABytes, ACount) & (TRecent::ClassSlots - 1)];
    if (slot.Class && TRecent::Same(slot.Name, ABytes, ACount))
        return slot.Class;
    QString name(ACount, Qt::Uninitialized);
    std::memcpy(name.data(), ABytes, size_t(ACount) * 2);
    slot.Class = FindClass(name);
    slot.Name = name;
    return slot.Class;
}

bool TMarletDataObjectBinReader::ReadBoolean(const QString&) { return FStreamReader->ReadBoolean(); }
bool TMarletDataObjectBinReader::ReadBoolean(const QString&, bool) { return FStreamReader->ReadBoolean(); }
uint8_t TMarletDataObjectBinReader::ReadByte(const QString&) { return FStreamReader->ReadByte(); }
uint8_t TMarletDataObjectBinReader::ReadByte(const QString&, uint8_t) { return FStreamReader->ReadByte(); }
int64_t TMarletDataObjectBinReader::ReadComp(const QString&) { return FStreamReader->ReadComp(); }
int64_t TMarletDataObjectBinReader::ReadComp(const QString&, int64_t) { return FStreamReader->ReadComp(); }
int64_t TMarletDataObjectBinReader::ReadCurrency(const QString&) { return FStreamReader->ReadCurrency(); }
int64_t TMarletDataObjectBinReader::ReadCurrency(const QString&, int64_t) { return FStreamReader->ReadCurrency(); }
double TMarletDataObjectBinReader::ReadDate(const QString&) { return BinReaderCheckedDateTime(FStreamReader->ReadDateTime()); }
double TMarletDataObjectBinReader::ReadDate(const QString&, double) { return BinReaderCheckedDateTime(FStreamReader->ReadDateTime()); }
double TMarletDataObjectBinReader::ReadDateTime(const QString&) { return BinReaderCheckedDateTime(FStreamReader->ReadDateTime()); }
double TMarletDataObjectBinReader::ReadDateTime(const QString&, double) { return BinReaderCheckedDateTime(FStreamReader->ReadDateTime()); }
double TMarletDataObjectBinReader::ReadDouble(const QString&) { return FStreamReader->ReadDouble(); }
double TMarletDataObjectBinReader::ReadDouble(const QString&, double) { return FStreamReader->ReadDouble(); }
long double TMarletDataObjectBinReader::ReadExtended(const QString&) { return FStreamReader->ReadExtended(); }
long double TMarletDataObjectBinReader::ReadExtended(const QString&, long double) { return FStreamReader->ReadExtended(); }
TMarletGuid TMarletDataObjectBinReader::ReadGuid(const QString&) { return FStreamReader->ReadGuid(); }
TMarletGuid TMarletDataObjectBinReader::ReadGuid(const QString&, const TMarletGuid&) { return FStreamReader->ReadGuid(); }
int64_t TMarletDataObjectBinReader::ReadInt64(const QString&) { return FStreamReader->ReadInt64(); }
int64_t TMarletDataObjectBinReader::ReadInt64(const QString&, int64_t) { return FStreamReader->ReadInt64(); }
int32_t TMarletDataObjectBinReader::ReadLongInt(const QString&) { return FStreamReader->ReadLongInt(); }
int32_t TMarletDataObjectBinReader::ReadLongInt(const QString&, int32_t) { return FStreamReader->ReadLongInt(); }
uint32_t TMarletDataObjectBinReader::ReadLongWord(const QString&) { return FStreamReader->ReadLongWord(); }
uint32_t TMarletDataObjectBinReader::ReadLongWord(const QString&, uint32_t) { return FStreamReader->ReadLongWord(); }
int8_t TMarletDataObjectBinReader::ReadShortInt(const QString&) { return FStreamReader->ReadShortInt(); }
int8_t TMarletDataObjectBinReader::ReadShortInt(const QString&, int8_t) { return FStreamReader->ReadShortInt(); }
float TMarletDataObjectBinReader::ReadSingle(const QString&) { return FStreamReader->ReadSingle(); }
float TMarletDataObjectBinReader::ReadSingle(const QString&, float) { return FStreamReader->ReadSingle(); }
int16_t TMarletDataObjectBinReader::ReadSmallInt(const QString&) { return FStreamReader->ReadSmallInt(); }
int16_t TMarletDataObjectBinReader::ReadSmallInt(const QString&, int16_t) { return FStreamReader->ReadSmallInt(); }
QString TMarletDataObjectBinReader::ReadString(const QString&) { return ReadSharedString(); }
QString TMarletDataObjectBinReader::ReadString(const QString&, const QString&) { return ReadSharedString(); }
double TMarletDataObjectBinReader::ReadTime(const QString&) { return BinReaderCheckedDateTime(FStreamReader->ReadDateTime()); }
double TMarletDataObjectBinReader::ReadTime(const QString&, double) { return BinReaderCheckedDateTime(FStreamReader->ReadDateTime()); }
TMarletTimeSpan TMarletDataObjectBinReader::ReadTimeSpan(const QString&) { return TMarletTimeSpan(uint64_t(FStreamReader->ReadInt64())); }
TMarletTimeSpan TMarletDataObjectBinReader::ReadTimeSpan(const QString&, TMarletTimeSpan) { return TMarletTimeSpan(uint64_t(FStreamReader->ReadInt64())); }
uint16_t TMarletDataObjectBinReader::ReadWord(const QString&) { return FStreamReader->ReadWord(); }
uint16_t TMarletDataObjectBinReader::ReadWord(const QString&, uint16_t) { return FStreamReader->ReadWord(); }
platform::TBrush TMarletDataObjectBinReader::ReadVclBrush(const QString&, const platform::TBrush&) { return FStreamReader->ReadBrush(); }
int32_t TMarletDataObjectBinReader::ReadVclColor(const QString&) { return FStreamReader->ReadColor(); }
int32_t TMarletDataObjectBinReader::ReadVclColor(const QString&, int32_t) { return FStreamReader->ReadColor(); }
platform::TFont TMarletDataObjectBinReader::ReadVclFont(const QString&, const platform::TFont&) { return FStreamReader->ReadFont(); }
platform::TPen TMarletDataObjectBinReader::ReadVclPen(const QString&, const platform::TPen&) { return FStreamReader->ReadPen(); }

void TMarletDataObjectBinReader::ReadStamps(int64_t& AVersion, TMarletDateTime& AChanged, QString& AChangedBy,
                                            TMarletDateTime& ACreated, QString& ACreatedBy)
{
    AVersion = FStreamReader->ReadInt64();
    AChanged = BinReaderCheckedDateTime(FStreamReader->ReadDateTime());
    AChangedBy = ReadSharedString();
    ACreated = BinReaderCheckedDateTime(FStreamReader->ReadDateTime());
    ACreatedBy = ReadSharedString();
}

platform::TGraphic* TMarletDataObjectBinReader::ReadVclGraphic(const QString&, platform::TGraphicClass AGraphicClass,
                                                               platform::TGraphic* AGraphic)
{
    // The picture passed in is freed only once its replacement was read.
    std::unique_ptr<platform::TGraphic> result = FStreamReader->ReadGraphic(AGraphicClass);
    delete AGraphic;
    return result.release();
}

TMarletIntegerArray& TMarletDataObjectBinReader::ReadIntegerArray(const QString&, TMarletIntegerArray& AnArray)
{
    const int32_t count = FStreamReader->ReadCount(4);
    std::vector<int32_t> values;
    // A source of unknown size cannot vouch for the count: grow with the data.
    values.reserve(size_t(std::min<int32_t>(count, 4096)));
    for (int32_t i = 0; i < count; ++i)
        values.push_back(FStreamReader->ReadLongInt());
    MarletIntegerArraySet(AnArray, values);
    return AnArray;
}

QStringList& TMarletDataObjectBinReader::ReadStringArray(const QString&, QStringList& AnArray)
{
    const int32_t count = FStreamReader->ReadCount(MinStringBytes);
    QStringList values;
    values.reserve(std::min<int32_t>(count, 4096));
    for (int32_t i = 0; i < count; ++i)
        values.append(FStreamReader->ReadString());
    AnArray = values;
    return AnArray;
}

TMarletLongWordMatrix& TMarletDataObjectBinReader::ReadLongWordMatrix(const QString&, TMarletLongWordMatrix& AMatrix)
{
    const uint32_t rows = FStreamReader->ReadLongWord();
    const uint32_t cols = FStreamReader->ReadLongWord();
    if (rows == 0 || cols == 0) {
        MarletMatrixSet(AMatrix, 0, 0, {});
        return AMatrix;
    }
    const uint64_t cells = uint64_t(rows) * cols;
    const int64_t left = FStreamReader->RemainingBytes();
    if (cells > uint64_t(INT32_MAX) / 4 || (left >= 0 && cells * 4 > uint64_t(left)))
        throw EMarletReaderError();
    std::vector<uint32_t> values;
    values.reserve(size_t(cells));
    for (uint64_t i = 0; i < cells; ++i)
        values.push_back(FStreamReader->ReadLongWord());
    MarletMatrixSet(AMatrix, rows, cols, values);
    return AMatrix;
}

TMarletDataAbstractObject* TMarletDataObjectBinReader::ReadDataObject(const QString&, TMarletDataAbstractObject* AnObject)
{
    if (!FStreamReader->ReadBoolean()) {
        FExpectedClass = FRequiredClass = nullptr;
        return AnObject;
    }
    const TMarletDataClass cls = ResolveClass(ReadClass());
    if (!RequirementMet(cls))
        CheckRequiredClass(cls, QStringLiteral("Binärabbild"));
    const TMarletGuid id = FStreamReader->ReadGuid();
    bool isNew = false;
    ClaimObject(id);
    FReadingListItem = false;
    TMarletDataAbstractObject* result = FindOrCreate(cls, id, isNew, AnObject);
    try {
        result->ReadProperties(*this);
    } catch (...) {
        if (isNew)
            result->Free();
        throw;
    }
    if (Storage())
        Storage()->ResolvePlaceholder(result);
    // The caller's object is freed only once its replacement stands, so that
    // a failed read never leaves the caller holding a freed object.
    if (AnObject && AnObject != result && !IsPlaced(AnObject))
        AnObject->Free();
    return result;
}

TMarletDataAbstractObject* TMarletDataObjectBinReader::ReadDataObjectRef(const QString&)
{
    if (!FStreamReader->ReadBoolean()) {
        FExpectedClass = FRequiredClass = nullptr;
        return nullptr;
    }
    const TMarletDataClass cls = ResolveClass(ReadClass());
    if (!RequirementMet(cls))
        CheckRequiredClass(cls, QStringLiteral("Binärabbild"));
    const TMarletGuid id = FStreamReader->ReadGuid();
    bool isNew = false;
    TMarletDataAbstractObject* result = FindOrCreate(cls, id, isNew);
    if (isNew && Storage())
        Storage()->AddPlaceholder(result);
    return result;
}

TMarletDataList* TMarletDataObjectBinReader::ReadDataList(const QString&, TMarletDataList* AList)
{
    const TMarletGuid id = FStreamReader->ReadGuid();
    if (!AList)
        throw EMarletDataObjectReaderError(QStringLiteral("Keine Liste zum Lesen angegeben."));
    AList->ChangeID(id);
    if (!Recursive())
        return AList;
    if (Mode() == TMarletDataObjectReaderMode::dormSubstitute)
        AList->InternalClear();
    AList->ReadProperties(*this);
    const int32_t count = FStreamReader->ReadCount(MinItemBytes);
    // Room for the items and their registration up front, for no more items
    // than the bytes left can hold: a damaged count asks for no more memory
    // than the image's size in proportion.
    const int64_t left = FStreamReader->RemainingBytes();
    const int32_t expected =
        int32_t(std::min<int64_t>(count, left >= 0 ? left / MinObjectBytes : MaxUnsizedReserve));
    AList->ReserveItems(expected);
    if (AList->ItemOwner()) {
        if (Storage())
            Storage()->ObjectRegistry()->Reserve(size_t(expected));
        ReserveClaims(size_t(expected));
    }
    for (int32_t i = 0; i < count; ++i) {
        FReadingListItem = AList->ItemOwner();
        // An item of another class than the list's is damaged data.
        RequireClass(AList->ItemClass());
        TMarletDataAbstractObject* item = AList->ItemOwner() ? ReadDataObject(QStringLiteral("Item"), nullptr)
                                                             : ReadDataObjectRef(QStringLiteral("Item"));
        AList->InternalAdd(CheckedDataCast<TMarletDataObject>(item));
        if (FReleaseRead)
            BinReaderMemoryImage(FMemoryImage)->ReleaseRead();
    }
    return AList;
}
