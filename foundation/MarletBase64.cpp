/*
 * Converts between bytes and Base64 text, three bytes to four characters. The buffer functions do
 * the work and allocate nothing; the QByteArray forms size a buffer with the length functions,
 * then call them.
 */
#include "foundation/MarletBase64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0..63 for the alphabet, -1 for every other byte value.
constexpr std::array<int8_t, 256> MakeDecodeTable()
{
    // Filled with -1 because 0 is a valid value, that of "A".
    std::array<int8_t, 256> t{};
    for (auto& v : t)
        v = -1;
    for (int i = 0; i < 64; ++i)
        t[uint8_t(kAlphabet[i])] = int8_t(i);
    return t;
}

constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

} // namespace

qsizetype Base64EncodedLength(qsizetype ByteCount)
{
    if (ByteCount <= 0)
        return 0;
    // Dividing first avoids the overflow that rounding up by ByteCount + 2 could cause. Four bytes
    // give (1 + 1) * 4 = 8 characters.
    return (ByteCount / 3 + (ByteCount % 3 != 0 ? 1 : 0)) * 4;
}

qsizetype Base64DecodedMaxLength(qsizetype CharCount)
{
    if (CharCount <= 0)
        return 0;
    // The 2 covers a last group of three characters without padding: 7 characters give 3 + 2 = 5
    // bytes.
    return CharCount / 4 * 3 + 2;
}

void Base64EncodeBuffer(const void* Source, qsizetype ByteCount, char* Target)
{
    if (ByteCount <= 0)
        return;
    const auto* s = static_cast<const uint8_t*>(Source);
    qsizetype i = 0;
    // The bytes of "Man", 77, 97 and 110, split into 19, 22, 5 and 46, which is "TWFu".
    for (; i + 3 <= ByteCount; i += 3) {
        const uint8_t b0 = s[i], b1 = s[i + 1], b2 = s[i + 2];
        *Target++ = kAlphabet[b0 >> 2];
        *Target++ = kAlphabet[((b0 << 4) & 63) | (b1 >> 4)];
        *Target++ = kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        *Target++ = kAlphabet[b2 & 63];
    }
    const qsizetype rest = ByteCount - i;
    if (rest == 1) {
        const uint8_t b0 = s[i];
        *Target++ = kAlphabet[b0 >> 2];
        *Target++ = kAlphabet[(b0 << 4) & 63];
        *Target++ = '=';
        *Target++ = '=';
    } else if (rest == 2) {
        const uint8_t b0 = s[i], b1 = s[i + 1];
        *Target++ = kAlphabet[b0 >> 2];
        *Target++ = kAlphabet[((b0 << 4) & 63) | (b1 >> 4)];
        *Target++ = kAlphabet[(b1 & 15) << 2];
        *Target++ = '=';
    }
}

qsizetype Base64DecodeBuffer(const char* Source, qsizetype CharCount, void* Target)
{
    if (CharCount <= 0)
        return 0;
    auto* t = static_cast<uint8_t*>(Target);
    qsizetype written = 0;
    uint32_t acc = 0;
    int collected = 0;
    for (qsizetype i = 0; i < CharCount; ++i) {
        const int v = kDecode[uint8_t(Source[i])];
        // Padding is skipped like any foreign character; the number of characters left over
        // decides the last bytes.
        if (v < 0)
            continue;
        acc = (acc << 6) | uint32_t(v);
        if (++collected == 4) {
            t[written++] = uint8_t(acc >> 16);
            t[written++] = uint8_t(acc >> 8);
            t[written++] = uint8_t(acc);
            acc = 0;
            collected = 0;
        }
    }
    // "TWE=" leaves 79236 here: shifted by 10 it is 77, shifted by 2 its low byte is 97. A single
    // leftover character holds only 6 bits and yields no byte.
    if (collected == 3) {
        // 18 bits: two bytes and 2 bits of padding.
        t[written++] = uint8_t(acc >> 10);
        t[written++] = uint8_t(acc >> 2);
    } else if (collected == 2) {
        // 12 bits: one byte and 4 bits of padding.
        t[written++] = uint8_t(acc >> 4);
    }
    return written;
}

QByteArray Base64Encode(const QByteArray& Data)
{
    QByteArray out(Base64EncodedLength(Data.size()), '\0');
    Base64EncodeBuffer(Data.constData(), Data.size(), out.data());
    return out;
}

QByteArray Base64Decode(const QByteArray& Text)
{
    QByteArray out(Base64DecodedMaxLength(Text.size()), '\0');
    // The buffer starts at the upper limit and is cut to the bytes written.
    out.resize(Base64DecodeBuffer(Text.constData(), Text.size(), out.data()));
    return out;
}
