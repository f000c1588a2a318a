#pragma once
// The few operations the data-object formats need of the integer array and
// the long-word matrix, in one place for both formats.
#include <QString>

#include <cstdint>
#include <vector>

class TMarletIntegerArray;
class TMarletLongWordMatrix;

int32_t MarletIntegerArrayCount(const TMarletIntegerArray& AnArray);
int32_t MarletIntegerArrayValue(const TMarletIntegerArray& AnArray, int32_t Index);
void MarletIntegerArraySet(TMarletIntegerArray& AnArray, const std::vector<int32_t>& Values);
QString MarletIntegerArrayText(const TMarletIntegerArray& AnArray);
void MarletIntegerArraySetText(TMarletIntegerArray& AnArray, const QString& AText);

uint32_t MarletMatrixRowCount(const TMarletLongWordMatrix& AMatrix);
uint32_t MarletMatrixColCount(const TMarletLongWordMatrix& AMatrix);
uint32_t MarletMatrixValue(const TMarletLongWordMatrix& AMatrix, uint32_t Row, uint32_t Col);
void MarletMatrixSet(TMarletLongWordMatrix& AMatrix, uint32_t Rows, uint32_t Cols, const std::vector<uint32_t>& Values);
QString MarletMatrixText(const TMarletLongWordMatrix& AMatrix);
void MarletMatrixSetText(TMarletLongWordMatrix& AMatrix, const QString& AText);
