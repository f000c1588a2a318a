#pragma once
// Text over any stream, character by character, in a chosen encoding:
// ANSI (code page 1252), UTF-8 (all of Unicode, four-byte sequences as
// surrogate pairs), UTF-16 little- and big-endian. Neither the reader nor the
// writer owns the stream; each owns its buffered stream reader or writer.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class TMarletStreamReader;
class TMarletStreamWriter;

namespace platform {
class TStream;

enum class TTextEncoding {
    None,    // in a constructor: the ANSI code page
    Ansi,    // code page 1252
    UTF8,
    UTF16LE,
    UTF16BE,
};

// The byte-order mark of an encoding (empty for ANSI).
QByteArray TextEncodingPreamble(TTextEncoding encoding);
// Text to bytes and back in an encoding; characters that code page 1252
// lacks become "?".
QByteArray EncodeText(const QString& text, TTextEncoding encoding);
QString DecodeText(const QByteArray& bytes, TTextEncoding encoding);
// One character of code page 1252 and back ('?' when it has no code).
char16_t Cp1252ToUnicode(uint8_t byte);
uint8_t UnicodeToCp1252(char16_t c);

} // namespace platform

class TMarletTextReader
{
public:
    TMarletTextReader(platform::TStream* AStream, bool DoDetectBOM = false, int32_t ABufferSize = 4096);
    // The given encoding is kept when no byte-order mark is found.
    TMarletTextReader(platform::TStream* AStream, platform::TTextEncoding AnEncoding,
                      bool DoDetectBOM = false, int32_t ABufferSize = 4096);
    virtual ~TMarletTextReader();
    TMarletTextReader(const TMarletTextReader&) = delete;
    TMarletTextReader& operator=(const TMarletTextReader&) = delete;

    platform::TTextEncoding Encoding() const { return FEncoding; }
    const QString& LineBreak() const { return FLineBreak; }
    void SetLineBreak(const QString& Value) { FLineBreak = Value; }
    TMarletStreamReader* StreamReader() const { return FStreamReader.get(); }

    // One UTF-16 unit; false at the end of the stream. A character beyond
    // the basic plane arrives as two calls (high, then low surrogate); a
    // malformed byte sequence gives U+FFFD.
    virtual bool Read(char16_t& C);
    // The next non-empty line; an empty result means the end of the stream.
    QString ReadLine();
    // Detects a byte-order mark at the current position.
    void TryReadBOM();
    // Read while the characters equal Str (TryReadText: ignoring the case of
    // a to z); StrRead gets every character read, a differing one included.
    // True when all of Str was matched.
    bool TryReadStr(const QString& Str, QString& StrRead);
    bool TryReadText(const QString& Text, QString& TextRead);

private:
    bool ReadByte(uint8_t& b);
    bool TryRead(const QString& Str, QString& StrRead, bool IgnoreCase);

    std::unique_ptr<TMarletStreamReader> FStreamReader;
    platform::TTextEncoding FEncoding;
    QString FLineBreak = QStringLiteral("\r\n");
    char16_t FPendingLow = 0; // the low surrogate of a four-byte sequence
    int FPushback = -1;       // a byte that broke a sequence, read again next
};

class TMarletTextWriter
{
public:
    TMarletTextWriter(platform::TStream* AStream, bool DoWriteBOM = false, int32_t ABufferSize = 4096);
    TMarletTextWriter(platform::TStream* AStream, platform::TTextEncoding AnEncoding,
                      bool DoWriteBOM = false, int32_t ABufferSize = 4096);
    // Frees the stream writer, which writes what it still buffers.
    virtual ~TMarletTextWriter();
    TMarletTextWriter(const TMarletTextWriter&) = delete;
    TMarletTextWriter& operator=(const TMarletTextWriter&) = delete;

    platform::TTextEncoding Encoding() const { return FEncoding; }
    const QString& LineBreak() const { return FLineBreak; }
    void SetLineBreak(const QString& Value) { FLineBreak = Value; }
    TMarletStreamWriter* StreamWriter() const { return FStreamWriter.get(); }

    // Lines are joined by LineBreak: the last line gets none, and empty
    // lines are kept (WriteLine("a"), WriteLine(), WriteLine("b") gives
    // "a", break, break, "b").
    virtual void Write(const QString& S);
    void WriteLine(const QString& S);
    void WriteLine();
    void WriteBOM();
    void FlushBuffer();

private:
    void WriteBytes(const QByteArray& bytes);

    std::unique_ptr<TMarletStreamWriter> FStreamWriter;
    platform::TTextEncoding FEncoding;
    QString FLineBreak = QStringLiteral("\r\n");
    bool FLineEndPending = false;
};
