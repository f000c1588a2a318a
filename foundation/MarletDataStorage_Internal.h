#pragma once
// Shared inside the sibling storage's sources: the value texts of the XML
// and JSON forms, which store the same text for the same value.
#include <QString>
#include <QStringList>

#include <cstdint>

#include "foundation/MarletGuid.h"

namespace MarletDataStorage::detail {

// The general float form: up to 15 significant digits, "." as decimal
// separator, exponent form ("1E-5", "1.5E20") for very large or small values.
QString FloatText(long double Value, int Digits = 15);
// Reads a float text; the first "," counts as ".". Raises the conversion error.
long double ParseFloat(const QString& Text);
int32_t ParseInt32(const QString& Text);
uint32_t ParseUInt32(const QString& Text);
int64_t ParseInt64(const QString& Text);
// Integer text; any non-zero number is true.
bool ParseBoolean(const QString& Text);
// Nearest integer, halves to the even neighbour; raises for values outside 64 bits.
int64_t RoundHalfEven(long double Value);

// Delimited text of a string list (delimiter ",", quote character '"').
QString DelimitedText(const QStringList& Items);
QStringList ParseDelimitedText(const QString& Text);

} // namespace MarletDataStorage::detail
