#pragma once
// Helpers shared by the collection tests: a counted, comparable persistent
// item and object round trips through the object writer and reader.
#include "foundation/MarletClassReg.h"
#include "foundation/MarletClasses.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletRtti.h"

#include <QByteArray>
#include <QString>

#include <memory>

// An item with an integer key: Equals and Compare by key, a shared counter
// of destructions, and Assign from another item.
class TCountedItem : public TMarletPersistent
{
    MARLET_CLASS(TCountedItem, TMarletPersistent)
public:
    TCountedItem() = default;
    explicit TCountedItem(int32_t AKey, int* ADestroyed = nullptr) : FKey(AKey), FDestroyed(ADestroyed) {}
    ~TCountedItem() override
    {
        if (FDestroyed)
            ++*FDestroyed;
    }

    static std::span<const TMarletPropertyInfo> PublishedProperties()
    {
        static const TMarletPropertyInfo props[] = {
            MarletProps::Property<TCountedItem, &TCountedItem::Key, &TCountedItem::SetKey>("Key"),
        };
        return props;
    }

    int32_t Key() const { return FKey; }
    void SetKey(int32_t Value) { FKey = Value; }

    bool Equals(const TMarletObject* AnObject) const override
    {
        const auto* other = dynamic_cast<const TCountedItem*>(AnObject);
        return other && other->FKey == FKey;
    }
    int32_t GetHashCode() const override { return FKey; }
    int32_t Compare(const TMarletObject* AnObject) const override
    {
        const auto* other = dynamic_cast<const TCountedItem*>(AnObject);
        const int32_t o = other ? other->FKey : 0;
        return FKey < o ? -1 : FKey > o ? 1 : 0;
    }
    void Assign(const TMarletObject* AnObject) override
    {
        if (const auto* other = dynamic_cast<const TCountedItem*>(AnObject)) {
            FKey = other->FKey;
            return;
        }
        TMarletPersistent::Assign(AnObject);
    }

private:
    int32_t FKey = 0;
    int* FDestroyed = nullptr;
};

// Registers TCountedItem for the lifetime of a test.
struct TCountedItemRegistration
{
    TCountedItemRegistration() { ClassRegistry()->AddClass(TCountedItem::StaticClassInfo()); }
    ~TCountedItemRegistration() { ClassRegistry()->RemoveClass(TCountedItem::StaticClassInfo()); }
};

// The object record (identity, class name, properties) of AnObject.
inline QByteArray WriteObjectBytes(TMarletPersistent* AnObject)
{
    TMarletMemoryStream stream;
    {
        TMarletStreamWriter writer(&stream, 0);
        TMarletObjectWriter objects(writer);
        objects.WriteObject(AnObject);
    }
    return stream.ToByteArray();
}

// Reads one object record; the caller owns the result.
inline std::unique_ptr<TMarletPersistent> ReadObjectBytes(const QByteArray& Bytes)
{
    TMarletMemoryStream stream;
    stream.Write(Bytes.constData(), int32_t(Bytes.size()));
    stream.SetPosition(0);
    TMarletStreamReader reader(&stream, 0);
    TMarletObjectReader objects(reader);
    return std::unique_ptr<TMarletPersistent>(objects.ReadObject());
}

// The bytes a binary writer produces for a few values, for expected images.
class TExpectedBytes
{
public:
    TExpectedBytes& Int(int32_t v)
    {
        FWriter.WriteLongInt(v);
        return *this;
    }
    TExpectedBytes& Double(double v)
    {
        FWriter.WriteDouble(v);
        return *this;
    }
    TExpectedBytes& Str(const QString& v)
    {
        FWriter.WriteString(v);
        return *this;
    }
    TExpectedBytes& Guid(const TGUID& v)
    {
        FWriter.WriteGuid(v);
        return *this;
    }
    QByteArray Bytes() { return FStream.ToByteArray(); }

private:
    TMarletMemoryStream FStream;
    TMarletStreamWriter FWriter{&FStream, 0};
};
