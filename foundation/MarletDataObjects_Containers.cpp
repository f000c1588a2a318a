// The integer array and long-word matrix as the data-object formats see them.
#include "foundation/MarletDataObjects_Containers.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletMatrix.h"

#include "foundation/MarletContainers.h"

// Wraps the integer array and the long-word matrix in free functions, so that callers can move
// values or delimited text in and out with only forward declarations of both classes.
int32_t MarletIntegerArrayCount(const TMarletIntegerArray& AnArray) { return AnArray.Count(); }
int32_t MarletIntegerArrayValue(const TMarletIntegerArray& AnArray, int32_t Index) { return AnArray.GetValue(Index); }
void MarletIntegerArraySet(TMarletIntegerArray& AnArray, const std::vector<int32_t>& Values)
{
    // Values replace the old contents; an empty vector leaves the array empty.
    AnArray.Clear();
    for (int32_t v : Values)
        AnArray.Add(v);
}
QString MarletIntegerArrayText(const TMarletIntegerArray& AnArray) { return AnArray.AsDelimitedText(); }
void MarletIntegerArraySetText(TMarletIntegerArray& AnArray, const QString& AText) { AnArray.SetAsDelimitedText(AText); }

uint32_t MarletMatrixRowCount(const TMarletLongWordMatrix& AMatrix) { return uint32_t(AMatrix.RowCount()); }
uint32_t MarletMatrixColCount(const TMarletLongWordMatrix& AMatrix) { return uint32_t(AMatrix.ColCount()); }
uint32_t MarletMatrixValue(const TMarletLongWordMatrix& AMatrix, uint32_t Row, uint32_t Col)
{
    return AMatrix.GetValue(int32_t(Row), int32_t(Col));
}

void MarletMatrixSet(TMarletLongWordMatrix& AMatrix, uint32_t Rows, uint32_t Cols, const std::vector<uint32_t>& Values)
{
    // A larger size would turn negative in the casts below. Checked first, so a refused size
    // leaves the matrix unchanged.
    if (Rows > uint32_t(INT32_MAX) || Cols > uint32_t(INT32_MAX))
        throw EMarletDataObjectReaderError(QStringLiteral("Die Matrix ist zu groß."));
    // Going through 0 by 0 keeps old cells from being carried into the new size.
    AMatrix.ChangeDimension(0, 0);
    AMatrix.ChangeDimension(int32_t(Rows), int32_t(Cols));
    // Filled row by row: four values in a 2 by 3 matrix fill row 0 and the first cell of row 1.
    // Surplus values are ignored.
    size_t i = 0;
    for (uint32_t r = 0; r < Rows; ++r)
        for (uint32_t c = 0; c < Cols && i < Values.size(); ++c)
            AMatrix.SetValue(int32_t(r), int32_t(c), Values[i++]);
}

QString MarletMatrixText(const TMarletLongWordMatrix& AMatrix) { return AMatrix.AsDelimitedText(); }
void MarletMatrixSetText(TMarletLongWordMatrix& AMatrix, const QString& AText) { AMatrix.SetAsDelimitedText(AText); }
