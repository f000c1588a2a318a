#pragma once
// GUID value record: conversions to and from text, variants and byte arrays,
// and the name-based UUIDs (versions 3 and 5). A plain value that owns
// nothing; copy it by assignment. The boxed GUID object lives in MarletTypes.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <cstring>

#include "foundation/MarletExceptions.h"
#include "foundation/PlatformErrors.h"

// The platform GUID layout: in memory Data1 to Data3 are little-endian.
struct TGUID
{
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

static_assert(sizeof(TGUID) == 16, "a GUID is 16 bytes without padding");

inline bool operator==(const TGUID& a, const TGUID& b)
{
    return std::memcmp(&a, &b, sizeof(TGUID)) == 0;
}
inline bool operator!=(const TGUID& a, const TGUID& b) { return !(a == b); }

enum class TMarletGuidFormat { gfDefault, gfWithoutBrackets, gfQuoted };

// Byte order of Data1 to Data3 in ToByteArray: Little is the memory order,
// Big the network order in which the UUID standard writes them.
enum class TEndian { Big, Little };

// Raised for an argument outside its allowed range (name-based version).
class EMarletArgumentOutOfRange : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

struct TMarletGuid
{
    TGUID FValue;

    TMarletGuid() = default;
    TMarletGuid(const TGUID& AValue) : FValue(AValue) {} // implicit, as the record converts
    // A null variant gives the all-zero GUID; any other is parsed as text.
    explicit TMarletGuid(const QVariant& AValue);
    // The name-based UUID of ANamespaceId and AName; Version is 3 (MD5) or 5 (SHA-1).
    TMarletGuid(const TMarletGuid& ANamespaceId, const QString& AName, int Version);

    operator TGUID() const { return FValue; }
    friend bool operator==(const TMarletGuid& a, const TMarletGuid& b) { return a.FValue == b.FValue; }
    friend bool operator!=(const TMarletGuid& a, const TMarletGuid& b) { return !(a == b); }

    bool IsEmpty() const;

    QString ToString() const; // braced, upper case, 38 characters
    QString ToString(TMarletGuidFormat AFormat) const;
    QByteArray ToByteArray(TEndian DataEndian = TEndian::Big) const;
    // The inverse of ToByteArray; raises when Bytes is not 16 bytes long.
    static TMarletGuid FromByteArray(const QByteArray& Bytes, TEndian DataEndian = TEndian::Big);

    // Raises platform::EConvertError unless the text is exactly "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits in any case).
    static TMarletGuid FromString(const QString& AValue);
    // As above, but an empty or unparsable text gives DefaultGuid.
    static TMarletGuid FromString(const QString& AValue, const TMarletGuid& DefaultGuid);
    // Parses the variant's text and writes it again in AFormat.
    static QString VarToString(const QVariant& AValue, TMarletGuidFormat AFormat);

    static TMarletGuid DnsNamespace();
    static TMarletGuid UrlNamespace();
    static TMarletGuid IsoOidNamespace();

    // A new random GUID (version 4) from the system's generator.
    static TMarletGuid NewGuid();
};

namespace platform {

// While one lives, TMarletGuid::NewGuid takes its GUIDs from ASource instead
// of the system: a generator of documents then gives the same GUIDs in every
// run, the objects its classes create on their own included. Not for threads:
// the source is process-wide.
class ScopedGuidSource
{
public:
    explicit ScopedGuidSource(TMarletGuid (*ASource)(void* AContext), void* AContext);
    ~ScopedGuidSource();
    ScopedGuidSource(const ScopedGuidSource&) = delete;
    ScopedGuidSource& operator=(const ScopedGuidSource&) = delete;

    // True while a source lives.
    static bool Active();

private:
    TMarletGuid (*FPreviousSource)(void*);
    void* FPreviousContext;
};

} // namespace platform
