#pragma once
// The value stream of a version-5 file: raw bytes and tagged values one after
// the other, little-endian. The reader works on the file's bytes in memory
// and checks every length and count against the bytes left, so that a
// damaged file raises EReadError instead of reading past its end or
// allocating what it claims.
#include "foundation/MarletExceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// A value that is malformed or cut off.
class EReadError : public EMarletException
{
public:
    explicit EReadError(const QString& message);
};

// The value tags of the stream.
enum class TZetTag : uint8_t {
    Int8 = 2, Int16 = 3, Int32 = 4, Extended = 5, String = 6, False = 8, True = 9, LString = 12,
    Single = 15, Date = 17, WString = 18, Int64 = 19, Utf8String = 20, Double = 21
};

class TZetValueReader
{
public:
    // Reads ABytes from AStart on; the bytes must outlive the reader.
    explicit TZetValueReader(const QByteArray& ABytes, int64_t AStart = 0);

    int64_t Position() const { return FPos; }
    int64_t Left() const { return int64_t(FData.size()) - FPos; }

    // Raw values.
    QByteArray ReadRaw(int64_t N);
    void Skip(int64_t N);
    uint8_t ReadRaw1();
    uint16_t ReadRaw2();
    int32_t ReadRaw4();
    uint64_t ReadRaw8();
    double ReadRawDouble();
    // AValue when it is a number within the format's range; else a read
    // error. Raw, single, extended and date values pass through it; whole
    // numbers of the integer fall-backs cannot overflow and are left alone,
    // except in dates.
    double Checked(double AValue) const;
    QString ReadShortStr();

    // Tagged values.
    int32_t ReadInt();
    bool ReadBool();
    QString ReadStr();
    double ReadFloat();
    double ReadDouble();
    int64_t ReadInt64();
    double ReadSingle();
    double ReadDate();

    // An Int count n, then n strings.
    QStringList ReadStrList();

    // An Int count of items that take at least AMinItemBytes each: a
    // negative count or one the bytes left cannot hold is an error.
    int32_t ReadCount(int32_t AMinItemBytes = 1);

    // The error for a value that is not valid here.
    [[noreturn]] void Invalid() const;

private:
    void Need(int64_t N) const;
    uint8_t PeekTag() const;

    const QByteArray& FData;
    int64_t FPos = 0;
};

// Writes the same stream; the program writes no version-5 file, but the
// objects keep their Save operations, and the tests use them.
class TZetValueWriter
{
public:
    QByteArray Data;

    void WriteRaw(const QByteArray& ABytes) { Data.append(ABytes); }
    void WriteRaw1(uint8_t V);
    void WriteRaw2(uint16_t V);
    void WriteRaw4(int32_t V);
    void WriteRaw8(uint64_t V);
    void WriteRawDouble(double V);
    void WriteInt(int32_t V);
    void WriteBool(bool V);
    // Tag 18 (UTF-16), which holds every text.
    void WriteStr(const QString& S);
    // Tag 21 (double), which a Float reads too.
    void WriteFloat(double V);
    void WriteDate(double V);
};

// Windows-1252 bytes to text (the stand-in for the writing system's ANSI
// code page).
QString DecodeAnsi(const QByteArray& ABytes);
// The 10 bytes of an 80-bit extended float as the nearest double; values
// beyond the double range become infinities, NaNs stay NaN.
double DecodeExtended(const unsigned char* ABytes);
