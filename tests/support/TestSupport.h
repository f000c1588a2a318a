#pragma once
// Small helpers shared by the test programs.
#include <QByteArray>
#include <QString>

namespace testsupport {

// Absolute path of a fixture below tests/data.
inline QString DataPath(const QString& relative)
{
    return QStringLiteral(ONDO_TEST_DATA "/") + relative;
}

// Bytes from a list of byte values, for hand-computed stream images.
inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray result;
    result.reserve(int(values.size()));
    for (int v : values)
        result.append(char(v & 0xFF));
    return result;
}

} // namespace testsupport
