/*
 * Implements two resizable tables, one of object pointers and one of 32-bit values, each kept as a
 * vector of equally long vectors. Sizes pass CheckSize, or ReadCounts when they come from a
 * stream, before memory is allocated for them. Stream and text input is first collected in a
 * separate table and moved in at the end, so a failure on the way leaves the old cells in place.
 * The object matrix may hold one object in several cells, so its owned items are released through
 * FreeAll, which deletes each object once.
 */
#include "foundation/MarletMatrix.h"

#include "foundation/MarletCSV.h"
#include "foundation/MarletClassReg.h"
#include "foundation/PlatformConvert.h"
#include "foundation/PlatformErrors.h"

#include <unordered_set>

namespace {

// More cells, rows or columns than this are refused: far beyond any grid,
// well below memory (an empty row still costs a vector).
constexpr int64_t MaxMatrixCells = int64_t(1) << 26;
constexpr int64_t MaxMatrixDimension = int64_t(1) << 20;

[[noreturn]] void RaiseIndex()
{
    throw platform::ERangeError(QStringLiteral("Col or row out of range"));
}

// The product is taken in 64 bits, and only after both factors have passed their own limit. A size
// of 100000 x 1000 passes the limit of 1048576 per dimension but is refused for its 100000000
// cells, as 67108864 is the maximum.
void CheckSize(int64_t a, int64_t b)
{
    if (a < 0 || b < 0 || a > MaxMatrixDimension || b > MaxMatrixDimension || a * b > MaxMatrixCells)
        throw platform::ERangeError(QStringLiteral("Matrixgröße ist ungültig (%1 x %2).").arg(a).arg(b));
}

// The two stored counts, checked against what the stream still holds (each
// cell takes at least CellBytes).
void ReadCounts(TMarletObjectReader& Reader, int64_t CellBytes, int32_t& Rows, int32_t& Cols)
{
    Rows = Reader.ReadLongInt();
    Cols = Reader.ReadLongInt();
    if (Rows < 0 || Cols < 0 || Rows > MaxMatrixDimension || Cols > MaxMatrixDimension
        || int64_t(Rows) * Cols > MaxMatrixCells)
        throw EMarletReaderError();
    // A negative remaining count skips this test. Otherwise 1000 x 1000 cells of 4 bytes need
    // 4000000 bytes still to come, which stops a false count before the caller allocates.
    const int64_t remaining = Reader.Reader().RemainingBytes();
    if (remaining >= 0 && int64_t(Rows) * Cols * CellBytes > remaining)
        throw EMarletReaderError();
}

// insert().second is true only for the first sight of a pointer, so cells A, A, nil, B with B in
// keep delete A once and nothing else. The pointers in items are left dangling, so the caller must
// discard or overwrite them.
void FreeAll(const std::vector<std::vector<TMarletObject*>>& items,
             const std::unordered_set<TMarletObject*>& keep = {})
{
    std::unordered_set<TMarletObject*> freed;
    for (const auto& column : items)
        for (TMarletObject* item : column)
            if (item && !keep.count(item) && freed.insert(item).second)
                delete item;
}

} // namespace

// ---------------------------------------------------------------------------
// TMarletMatrix

TMarletMatrix::TMarletMatrix() = default;

// Columns come first here, while TMarletLongWordMatrix takes rows first.
TMarletMatrix::TMarletMatrix(int32_t AColCount, int32_t ARowCount)
{
    ChangeDimension(AColCount, ARowCount);
}

TMarletMatrix::~TMarletMatrix()
{
    Clear();
}

void TMarletMatrix::ChangeDimension(int32_t NewColCount, int32_t NewRowCount)
{
    // Checked before anything is freed, so a refused size leaves the matrix as it was.
    CheckSize(NewColCount, NewRowCount);
    if (FItemOwner) {
        std::vector<std::vector<TMarletObject*>> cut;
        for (int32_t c = 0; c < ColCount(); ++c) {
            std::vector<TMarletObject*> column;
            for (int32_t r = 0; r < RowCount(); ++r)
                if (c >= NewColCount || r >= NewRowCount)
                    column.push_back(FItems[c][r]);
            cut.push_back(std::move(column));
        }
        // Items also held inside the new size stay.
        std::unordered_set<TMarletObject*> kept;
        // Going from 3 x 2 to 2 x 2 cuts column 2. An object in cells (2,0) and (0,1) is then in
        // both cut and kept, and survives because of this set.
        for (int32_t c = 0; c < std::min(ColCount(), NewColCount); ++c)
            for (int32_t r = 0; r < std::min(RowCount(), NewRowCount); ++r)
                kept.insert(FItems[c][r]);
        FreeAll(cut, kept);
    }
    FItems.resize(size_t(NewColCount));
    // Old and new columns alike get the new length, because RowCount looks only at the first one.
    // With no columns the row count is lost: ChangeDimension(0, 5) gives RowCount 0.
    for (auto& column : FItems)
        column.resize(size_t(NewRowCount), nullptr);
}

void TMarletMatrix::Clear()
{
    if (FItemOwner)
        FreeAll(FItems);
    for (auto& column : FItems)
        std::fill(column.begin(), column.end(), nullptr);
}

void TMarletMatrix::CheckIndex(int32_t Col, int32_t Row) const
{
    if (Col < 0 || Col >= ColCount() || Row < 0 || Row >= RowCount())
        RaiseIndex();
}

TMarletObject* TMarletMatrix::GetItem(int32_t Col, int32_t Row) const
{
    CheckIndex(Col, Row);
    return FItems[size_t(Col)][size_t(Row)];
}

void TMarletMatrix::SetItem(int32_t Col, int32_t Row, TMarletObject* AnItem)
{
    CheckIndex(Col, Row);
    FItems[size_t(Col)][size_t(Row)] = AnItem;
}

void TMarletMatrix::WriteProperties(TMarletObjectWriter& Writer)
{
    // Every item must be streamable before anything is written.
    for (const auto& column : FItems)
        for (TMarletObject* item : column)
            if (item && !dynamic_cast<TMarletPersistent*>(item))
                MarletRaiseWrongClass(item, TMarletPersistent::StaticClassInfo());
    // Rows are written before columns, although the accessors take the column first; ReadCounts
    // relies on this order.
    Writer.WriteLongInt(RowCount());
    Writer.WriteLongInt(ColCount());
    if (IsEmpty())
        return;
    for (const auto& column : FItems)
        for (TMarletObject* item : column)
            Writer.WriteObject(dynamic_cast<TMarletPersistent*>(item));
}

void TMarletMatrix::ReadProperties(TMarletObjectReader& Reader)
{
    int32_t rows = 0, cols = 0;
    ReadCounts(Reader, 4, rows, cols);
    // All cells start as nil, so after a failed read FreeAll meets only objects already read or
    // nil.
    std::vector<std::vector<TMarletObject*>> items(static_cast<size_t>(cols),
                                                   std::vector<TMarletObject*>(static_cast<size_t>(rows)));
    try {
        if (rows > 0)
            for (auto& column : items)
                for (TMarletObject*& cell : column)
                    cell = Reader.ReadObject();
    } catch (...) {
        // Nothing half-read replaces the cells; the objects read so far are
        // released when the matrix would have owned them.
        if (FItemOwner)
            FreeAll(items);
        throw;
    }
    if (FItemOwner) {
        // An object that the reader returned and the old cells also hold must survive the release
        // of the old cells.
        std::unordered_set<TMarletObject*> kept;
        for (const auto& column : items)
            kept.insert(column.begin(), column.end());
        FreeAll(FItems, kept);
    }
    FItems = std::move(items);
}

// ---------------------------------------------------------------------------
// TMarletLongWordMatrix

TMarletLongWordMatrix::TMarletLongWordMatrix() = default;

TMarletLongWordMatrix::TMarletLongWordMatrix(int32_t ARowCount, int32_t AColCount)
{
    ChangeDimension(ARowCount, AColCount);
}

void TMarletLongWordMatrix::ChangeDimension(int32_t NewRowCount, int32_t NewColCount)
{
    CheckSize(NewRowCount, NewColCount);
    // Cells keep their row and column when the size changes, as each row is resized by itself.
    // With 0 rows the column count is lost.
    FValues.resize(size_t(NewRowCount));
    for (auto& row : FValues)
        row.resize(size_t(NewColCount), 0);
}

void TMarletLongWordMatrix::Fill(uint32_t Value)
{
    for (auto& row : FValues)
        std::fill(row.begin(), row.end(), Value);
}

void TMarletLongWordMatrix::CheckIndex(int32_t Row, int32_t Col) const
{
    if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount())
        RaiseIndex();
}

uint32_t TMarletLongWordMatrix::GetValue(int32_t Row, int32_t Col) const
{
    CheckIndex(Row, Col);
    return FValues[size_t(Row)][size_t(Col)];
}

void TMarletLongWordMatrix::SetValue(int32_t Row, int32_t Col, uint32_t V)
{
    CheckIndex(Row, Col);
    FValues[size_t(Row)][size_t(Col)] = V;
}

QString TMarletLongWordMatrix::AsDelimitedText() const
{
    // The text drops the shape of an empty matrix: 4 rows without columns come back as 0 x 0.
    if (IsEmpty())
        return QString();
    QStringList fields;
    fields.reserve(2 + qsizetype(RowCount()) * ColCount());
    fields << QString::number(RowCount()) << QString::number(ColCount());
    for (const auto& row : FValues)
        for (uint32_t v : row)
            fields << QString::number(v);
    return platform::CSVJoinLine(fields);
}

void TMarletLongWordMatrix::SetAsDelimitedText(const QString& Value)
{
    if (Value.isEmpty()) {
        ChangeDimension(0, 0);
        return;
    }
    QStringList fields;
    if (!platform::CSVSplitFirstLine(Value, fields))
        return;
    // The first field is converted before the number of fields is tested, so a conversion error in
    // it comes before the error for a missing column count.
    const int32_t rows = platform::StrToInt(fields.value(0));
    const int32_t cols = fields.size() > 1 ? platform::StrToInt(fields[1]) : 0;
    if (fields.size() < 2)
        throw platform::ERangeError(QStringLiteral("Listenindex überschreitet das Maximum (1)."));
    CheckSize(rows, cols);
    // A 2 x 3 matrix needs 2 + 2 * 3 = 8 fields; further fields are ignored.
    const int64_t needed = 2 + int64_t(rows) * cols;
    if (fields.size() < needed)
        throw platform::ERangeError(
            QStringLiteral("Listenindex überschreitet das Maximum (%1).").arg(fields.size()));
    // Convert everything first: a broken text leaves the matrix as it was.
    std::vector<std::vector<uint32_t>> values(static_cast<size_t>(rows),
                                             std::vector<uint32_t>(static_cast<size_t>(cols)));
    // The values start after the two counts: with 3 columns, row 1 and column 2 come from fields[2
    // + 3 + 2], the eighth field.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            values[size_t(r)][size_t(c)] = platform::StrToUInt(fields[2 + qsizetype(r) * cols + c]);
    FValues = std::move(values);
}

void TMarletLongWordMatrix::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteLongInt(RowCount());
    Writer.WriteLongInt(ColCount());
    if (IsEmpty())
        return;
    for (const auto& row : FValues)
        for (uint32_t v : row)
            Writer.WriteLongWord(v);
}

void TMarletLongWordMatrix::ReadProperties(TMarletObjectReader& Reader)
{
    int32_t rows = 0, cols = 0;
    ReadCounts(Reader, 4, rows, cols);
    // Plain values need no release, so unlike in TMarletMatrix an exception can simply pass
    // through and FValues stays untouched.
    std::vector<std::vector<uint32_t>> values(static_cast<size_t>(rows),
                                             std::vector<uint32_t>(static_cast<size_t>(cols)));
    for (auto& row : values)
        for (uint32_t& v : row)
            v = Reader.ReadLongWord();
    FValues = std::move(values);
}

// ---------------------------------------------------------------------------

void InitializeMarletMatrix()
{
    ClassRegistry()->AddClass(TMarletMatrix::StaticClassInfo());
    ClassRegistry()->AddClass(TMarletLongWordMatrix::StaticClassInfo());
}

void FinalizeMarletMatrix()
{
    // Once the registry is gone there is nothing to remove. The classes leave in the reverse order
    // of their registration.
    if (TMarletClassRegistry::Exists()) {
        ClassRegistry()->RemoveClass(TMarletLongWordMatrix::StaticClassInfo());
        ClassRegistry()->RemoveClass(TMarletMatrix::StaticClassInfo());
    }
}
