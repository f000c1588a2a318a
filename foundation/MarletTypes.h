#pragma once
// Boxed values: single values wrapped in library objects, so that they can be
// keys and items of the collections and travel through the object writer.
// The unit declares TMarletDateTime and TMarletGuid like the date-time and
// GUID record units do, so its classes live in namespace MarletTypes; the
// other names are also brought into the global namespace.
#include "foundation/MarletClasses.h"
#include "foundation/MarletGuid.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>

namespace MarletTypes {

// The tag under which typed values travel; ordinals 0 to 21.
enum class TMarletValueType {
    vtypeReference, vtypeBinary, vtypeBitmap, vtypeIcon, vtypeBoolean, vtypeChar, vtypeSmallInt,
    vtypeShortInt, vtypeLongInt, vtypeInt64, vtypeByte, vtypeWord, vtypeLongWord, vtypeSingle, vtypeDouble,
    vtypeExtended, vtypeCurrency, vtypeDateTime, vtypeString, vtypeUtf8String, vtypeGuid, vtypeCustom
};

class TMarletType : public TMarletPersistent
{
    MARLET_CLASS(TMarletType, TMarletPersistent)
public:
    virtual TMarletValueType ValueType() const = 0;
};

class TMarletSimpleType : public TMarletType
{
    MARLET_CLASS(TMarletSimpleType, TMarletType)
public:
    virtual QString GetAsString() const = 0;
    // Raises the platform's conversion error for text it cannot read and
    // keeps its value then.
    virtual void SetAsString(const QString& Value) = 0;
    QString AsString() const { return GetAsString(); }
};

// The value holder shared by the simple boxes.
template <class T>
class TMarletSimpleValue : public TMarletSimpleType
{
public:
    TMarletSimpleValue() = default;
    explicit TMarletSimpleValue(T AValue) : FValue(AValue) {}

    T Value() const { return FValue; }
    void SetValue(T AValue) { FValue = AValue; }

protected:
    T FValue{};
};

#define MARLET_SIMPLE_BOX(Box, T)                                                                             \
    class Box : public TMarletSimpleValue<T>                                                                   \
    {                                                                                                          \
        MARLET_CLASS(Box, TMarletSimpleType)                                                                   \
    public:                                                                                                    \
        Box() = default;                                                                                       \
        explicit Box(T AValue) : TMarletSimpleValue<T>(AValue) {}                                              \
        static std::span<const TMarletPropertyInfo> PublishedProperties();                                     \
        TMarletValueType ValueType() const override;                                                           \
        bool Equals(const TMarletObject* AnObject) const override;                                             \
        int32_t GetHashCode() const override;                                                                  \
        QString GetAsString() const override;                                                                  \
        void SetAsString(const QString& Value) override;

MARLET_SIMPLE_BOX(TMarletBoolean, bool)
};
MARLET_SIMPLE_BOX(TMarletChar, char16_t)
};
MARLET_SIMPLE_BOX(TMarletSmallInt, int16_t)
};
MARLET_SIMPLE_BOX(TMarletShortInt, int8_t)
};
MARLET_SIMPLE_BOX(TMarletLongInt, int32_t)
};
MARLET_SIMPLE_BOX(TMarletInt64, int64_t)
};
MARLET_SIMPLE_BOX(TMarletByte, uint8_t)
};
MARLET_SIMPLE_BOX(TMarletWord, uint16_t)
};
MARLET_SIMPLE_BOX(TMarletLongWord, uint32_t)
};
MARLET_SIMPLE_BOX(TMarletSingle, float)
};
MARLET_SIMPLE_BOX(TMarletDouble, double)
};
MARLET_SIMPLE_BOX(TMarletExtended, long double)
};
// The amount times 10000, as the binary format stores currency.
MARLET_SIMPLE_BOX(TMarletCurrency, int64_t)
    // The amount (Value / 10000) and its setter (rounded, ties to even).
    long double Amount() const;
    void SetAmount(long double AAmount);
};
// A day number; AsString shows and reads the date part only.
MARLET_SIMPLE_BOX(TMarletDateTime, double)
};
MARLET_SIMPLE_BOX(TMarletString, QString)
};
// Its UTF-8 Value is not streamable: writing or reading one raises.
MARLET_SIMPLE_BOX(TMarletUtf8String, QByteArray)
};
// Streams its 16 bytes itself; AsString is the braced upper-case text.
MARLET_SIMPLE_BOX(TMarletGuid, TGUID)
    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;
};

#undef MARLET_SIMPLE_BOX

// A reference to a library object, owning it or not.
class TMarletReference : public TMarletType
{
    MARLET_CLASS(TMarletReference, TMarletType)
public:
    TMarletReference() = default;
    explicit TMarletReference(bool IsOwner) : FOwner(IsOwner) {}
    explicit TMarletReference(TMarletObject* AValue, bool IsOwner = false) : FValue(AValue), FOwner(IsOwner) {}
    ~TMarletReference() override;

    static std::span<const TMarletPropertyInfo> PublishedProperties();
    TMarletValueType ValueType() const override { return TMarletValueType::vtypeReference; }
    bool Equals(const TMarletObject* AnObject) const override;
    int32_t GetHashCode() const override;

    TMarletObject* Value() const { return FValue; }
    // Nothing for the value held; otherwise clears (freeing an owned value).
    void SetValue(TMarletObject* AValue);
    bool Owner() const { return FOwner; }
    void SetOwner(bool Value) { FOwner = Value; }
    void Clear();
    // The value; an owning box lets go of it, a non-owning one keeps it.
    TMarletObject* Extract();

private:
    TMarletObject* FValue = nullptr;
    bool FOwner = false;
};

// A memory stream, owned or not; only Owner is stored.
class TMarletBinary : public TMarletType
{
    MARLET_CLASS(TMarletBinary, TMarletType)
public:
    TMarletBinary() = default;
    explicit TMarletBinary(bool IsOwner) : FOwner(IsOwner) {}
    explicit TMarletBinary(TMarletMemoryStream* AStream, bool IsOwner = false) : FStream(AStream), FOwner(IsOwner) {}
    ~TMarletBinary() override;

    static std::span<const TMarletPropertyInfo> PublishedProperties();
    TMarletValueType ValueType() const override { return TMarletValueType::vtypeBinary; }
    bool Equals(const TMarletObject* AnObject) const override;
    int32_t GetHashCode() const override;

    TMarletMemoryStream* Stream() const { return FStream; }
    void SetStream(TMarletMemoryStream* AStream);
    bool Owner() const { return FOwner; }
    void SetOwner(bool Value) { FOwner = Value; }
    void Clear();
    // The stream; the box is empty afterwards.
    TMarletMemoryStream* Extract();

private:
    TMarletMemoryStream* FStream = nullptr;
    bool FOwner = false;
};

// A graphic of one class, owned by the box and stored as a graphic block.
class TMarletGraphicType : public TMarletType
{
    MARLET_CLASS(TMarletGraphicType, TMarletType)
public:
    TMarletGraphicType();
    ~TMarletGraphicType() override;

    virtual platform::TGraphicClass GraphicClass() const = 0;
    bool Equals(const TMarletObject* AnObject) const override;
    int32_t GetHashCode() const override;

    platform::TGraphic* Graphic() const { return FGraphic.get(); }
    // Takes AGraphic only when it is of the box's graphic class; otherwise
    // the box is left empty and the graphic stays with the caller.
    void SetGraphic(platform::TGraphic* AGraphic);
    bool IsEmpty() const { return !FGraphic; }
    void Clear();
    platform::TGraphic* Extract();

    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;

private:
    std::unique_ptr<platform::TGraphic> FGraphic;
};

class TMarletBitmap : public TMarletGraphicType
{
    MARLET_CLASS(TMarletBitmap, TMarletGraphicType)
public:
    TMarletBitmap() = default;
    explicit TMarletBitmap(platform::TGraphic* AGraphic) { SetGraphic(AGraphic); }
    TMarletValueType ValueType() const override { return TMarletValueType::vtypeBitmap; }
    platform::TGraphicClass GraphicClass() const override;
};

class TMarletIcon : public TMarletGraphicType
{
    MARLET_CLASS(TMarletIcon, TMarletGraphicType)
public:
    TMarletIcon() = default;
    explicit TMarletIcon(platform::TGraphic* AGraphic) { SetGraphic(AGraphic); }
    TMarletValueType ValueType() const override { return TMarletValueType::vtypeIcon; }
    platform::TGraphicClass GraphicClass() const override;
};

} // namespace MarletTypes

using MarletTypes::TMarletBinary;
using MarletTypes::TMarletBitmap;
using MarletTypes::TMarletBoolean;
using MarletTypes::TMarletByte;
using MarletTypes::TMarletChar;
using MarletTypes::TMarletCurrency;
using MarletTypes::TMarletDouble;
using MarletTypes::TMarletExtended;
using MarletTypes::TMarletGraphicType;
using MarletTypes::TMarletIcon;
using MarletTypes::TMarletInt64;
using MarletTypes::TMarletLongInt;
using MarletTypes::TMarletLongWord;
using MarletTypes::TMarletReference;
using MarletTypes::TMarletShortInt;
using MarletTypes::TMarletSimpleType;
using MarletTypes::TMarletSingle;
using MarletTypes::TMarletSmallInt;
using MarletTypes::TMarletString;
using MarletTypes::TMarletType;
using MarletTypes::TMarletUtf8String;
using MarletTypes::TMarletValueType;
using MarletTypes::TMarletWord;

void InitializeMarletTypes();
void FinalizeMarletTypes();
