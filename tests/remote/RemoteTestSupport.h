#pragma once
// Byte images for the remote tests: writing and reading persistent objects'
// properties through memory, and the wire forms of strings and GUIDs built
// by hand from their definitions (Int32 count of UTF-16 units, then the
// units; 16 bytes in memory order).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <functional>

#include "foundation/MarletClasses.h"
#include "foundation/MarletIO.h"

namespace remotetest {

inline QByteArray Int32Bytes(int32_t Value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((uint32_t(Value) >> (8 * i)) & 0xFF);
    return bytes;
}

inline QByteArray StringBytes(const QString& Value)
{
    QByteArray bytes = Int32Bytes(int32_t(Value.size()));
    for (QChar c : Value) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

inline QByteArray GuidBytes(const TGUID& Value)
{
    return QByteArray(reinterpret_cast<const char*>(&Value), 16);
}

// The properties of AnObject as one message writes them.
inline QByteArray PropertiesBytes(TMarletPersistent* AnObject)
{
    TMarletMemoryStream stream;
    {
        TMarletStreamWriter writer(&stream, 0);
        TMarletObjectWriter objectWriter(writer);
        objectWriter.WriteObjectProperties(AnObject);
    }
    return stream.ToByteArray();
}

// Reads Bytes into AnObject's properties through one object reader with
// the given class filter; returns how many bytes were consumed.
inline int64_t ReadProperties(const QByteArray& Bytes, TMarletPersistent* AnObject,
                              std::function<bool(TMarletPersistentClass)> Filter = {})
{
    TMarletMemoryStream stream;
    stream.WriteBuffer(Bytes.constData(), Bytes.size());
    stream.SetPosition(0);
    TMarletStreamReader reader(&stream, 0);
    TMarletObjectReader objectReader(reader);
    objectReader.ClassFilter = std::move(Filter);
    objectReader.ReadObjectProperties(AnObject);
    return reader.Position();
}

inline QByteArray FileBytes(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline bool WriteFileBytes(const QString& AFileName, const QByteArray& ABytes)
{
    QFile file(AFileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(ABytes) == ABytes.size();
}

} // namespace remotetest
