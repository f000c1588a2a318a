#pragma once
// String hashes over the UTF-8 bytes of a text, for the boxed text and GUID
// values and the hash tables that use them.
#include <QByteArray>
#include <QString>

#include <cstdint>

class TMarletAbstractHash
{
public:
    explicit TMarletAbstractHash(const QString& AText);
    virtual ~TMarletAbstractHash();

    // 0 for an empty text, else the hash of the subclass.
    int32_t GetHashCode() const;

protected:
    virtual int32_t ComputeHash(const QByteArray& Utf8) const = 0;

private:
    QByteArray FUtf8;
};

// The ELF symbol hash (System V ABI), masked to 31 bits.
class TMarletELFHash : public TMarletAbstractHash
{
public:
    using TMarletAbstractHash::TMarletAbstractHash;

protected:
    int32_t ComputeHash(const QByteArray& Utf8) const override;
};

int32_t ELFHashOf(const QString& AText);
int32_t ELFHashOfUtf8(const QByteArray& Utf8);
