/*
 * Turns a text into UTF-8 bytes and hashes them; the class and the free functions share the loop
 * in ELFHashOfUtf8.
 */
#include "foundation/MarletHash.h"

TMarletAbstractHash::TMarletAbstractHash(const QString& AText) : FUtf8(AText.toUtf8()) {}

TMarletAbstractHash::~TMarletAbstractHash() = default;

int32_t TMarletAbstractHash::GetHashCode() const
{
    return FUtf8.isEmpty() ? 0 : ComputeHash(FUtf8);
}

int32_t TMarletELFHash::ComputeHash(const QByteArray& Utf8) const
{
    return ELFHashOfUtf8(Utf8);
}

int32_t ELFHashOfUtf8(const QByteArray& Utf8)
{
    uint32_t h = 0;
    for (char c : Utf8) {
        h = (h << 4) + uint8_t(c);
        const uint32_t g = h & 0xF0000000u;
        // Folds the top four bits into bits 4 to 7, then clears them.
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return int32_t(h & 0x7FFFFFFFu);
}

int32_t ELFHashOf(const QString& AText)
{
    return ELFHashOfUtf8(AText.toUtf8());
}
