#pragma once
// Base64 over caller-supplied byte buffers (standard alphabet, "=" padding,
// no line breaks). Decoding skips every character outside the alphabet.
#include <QByteArray>

#include <QtGlobal>

// Characters that encoding ByteCount bytes writes; 0 for a count of 0 or below.
qsizetype Base64EncodedLength(qsizetype ByteCount);
// The most bytes that decoding CharCount characters can write.
qsizetype Base64DecodedMaxLength(qsizetype CharCount);

// Writes exactly Base64EncodedLength(ByteCount) characters to Target.
void Base64EncodeBuffer(const void* Source, qsizetype ByteCount, char* Target);
// Returns the bytes written; Target must hold Base64DecodedMaxLength(CharCount).
qsizetype Base64DecodeBuffer(const char* Source, qsizetype CharCount, void* Target);

// Whole-buffer forms of the two above.
QByteArray Base64Encode(const QByteArray& Data);
QByteArray Base64Decode(const QByteArray& Text);
