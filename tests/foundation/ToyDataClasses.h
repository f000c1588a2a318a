/*
 * Builds a small tree of data objects that tests can fill, change, stream and tear down.
 * TToyStorage and TToyItem create their sub-objects in InitProperties and release them in
 * FreeProperties; the streaming methods in between work on those same objects. Reading and writing
 * use matching names, order and defaults, so a new field needs a line in both. The setters call
 * Change when a value really differs, while assigning a public field directly reports nothing.
 * Constructors are protected, so test code gets its objects through the framework's creation
 * functions, such as NewDataObject and NewDataList.
 */
#pragma once
// Small data classes for the data-object tests: an item with a field of
// every value kind, a sub-object, a list class with hooks that count, and a
// storage that holds an owning list, a reference list and a single object.
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletContainers.h"
#include "foundation/MarletMatrix.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace toys {

// Serves as the sub-object of both TToyItem and TToyStorage.
class TToySettings : public TMarletDataObject
{
    MARLET_DATA_CLASS(TToySettings, TMarletDataObject, "ToySettings")
public:
    QString FTitle;
    int32_t FLimit = 0;

    // Setting the title it already has returns early, so a test can check that no change is
    // reported. FLimit has no setter and has to be assigned directly.
    void SetTitle(const QString& Value)
    {
        if (Value == FTitle)
            return;
        FTitle = Value;
        // Called after the assignment, so whatever reacts to the change sees the new title.
        Change();
    }
    QString GetDisplayName() const override { return QStringLiteral("Settings"); }
    void Reset() override
    {
        // The base part is reset first, then the fields are assigned directly, without going
        // through SetTitle and its Change call.
        TMarletDataObject::Reset();
        FTitle.clear();
        FLimit = 0;
    }
    void ReadProperties(TMarletDataObjectReader& AReader) override
    {
        TMarletDataObject::ReadProperties(AReader);
        FTitle = AReader.ReadString(QStringLiteral("Title"), QString());
        FLimit = AReader.ReadLongInt(QStringLiteral("Limit"), 0);
    }
    void WriteProperties(TMarletDataObjectWriter& AWriter) override
    {
        TMarletDataObject::WriteProperties(AWriter);
        AWriter.WriteString(QStringLiteral("Title"), FTitle, QString());
        AWriter.WriteLongInt(QStringLiteral("Limit"), FLimit, 0);
    }

protected:
    TToySettings() = default;
};

// A list that records its hooks, with a short display name.
class TToyList : public TMarletDataList
{
    MARLET_DATA_CLASS(TToyList, TMarletDataList, "ToyList")
public:
    // Collects the hook calls in the order they happen, as a short code plus the index:
    // BeforeInsert(2, item) adds "BI2" and AfterInsert(2) adds "AI2". The list never empties it,
    // so a test should clear it before the step it wants to check.
    mutable QStringList FHooks;
    QString FName = QStringLiteral("L");
    // The benchmark switches the recording off.
    inline static bool GRecordHooks = true;

    QString GetListDisplayName() const override { return FName; }
    // The recording switch is static, so turning it off silences every TToyList at once. The hooks
    // in this class only record; none of them calls the base version.
    void BeforeInsert(int32_t Index, TMarletDataObject*) override { if (GRecordHooks) FHooks << QStringLiteral("BI%1").arg(Index); }
    void AfterInsert(int32_t Index) override { if (GRecordHooks) FHooks << QStringLiteral("AI%1").arg(Index); }
    void BeforeDelete(int32_t Index) override { if (GRecordHooks) FHooks << QStringLiteral("BD%1").arg(Index); }
    void AfterDelete(int32_t Index) override { if (GRecordHooks) FHooks << QStringLiteral("AD%1").arg(Index); }
    void BeforeExtract(int32_t Index) override { if (GRecordHooks) FHooks << QStringLiteral("BE%1").arg(Index); }
    void AfterExtract(int32_t Index) override { if (GRecordHooks) FHooks << QStringLiteral("AE%1").arg(Index); }
    // Clearing is logged without an index, as "BC" and "AC", because it concerns the whole list.
    void BeforeClear() override { if (GRecordHooks) FHooks << QStringLiteral("BC"); }
    void AfterClear() override { if (GRecordHooks) FHooks << QStringLiteral("AC"); }
    // A move logs the single index that the hook receives, so the entry alone does not show both
    // ends of the move.
    void BeforeMove(int32_t Index) override { if (GRecordHooks) FHooks << QStringLiteral("BM%1").arg(Index); }
    void AfterMove(int32_t Index) override { if (GRecordHooks) FHooks << QStringLiteral("AM%1").arg(Index); }

protected:
    TToyList() = default;
};

// An item with one field of every scalar kind, a sub-object, a reference
// and a reference list of its own.
class TToyItem : public TMarletDataObject
{
    MARLET_DATA_CLASS(TToyItem, TMarletDataObject, "ToyItem")
public:
    QString FName;
    bool FBoolean = false;
    uint8_t FByte = 0;
    int8_t FShortInt = 0;
    uint16_t FWord = 0;
    int16_t FSmallInt = 0;
    int32_t FLongInt = 0;
    uint32_t FLongWord = 0;
    int64_t FInt64 = 0;
    // FComp and FCurrency are kept as 64-bit integers, so a round trip can be compared exactly,
    // without floating-point tolerance.
    int64_t FComp = 0;
    int64_t FCurrency = 0;
    float FSingle = 0;
    double FDouble = 0;
    long double FExtended = 0;
    double FDate = 0;
    double FTime = 0;
    double FDateTime = 0;
    TMarletTimeSpan FTimeSpan;
    TMarletGuid FGuid;
    // The same number is used in Reset, ReadProperties and WriteProperties. Keep all four equal,
    // so that new, reset and defaulted items have the same colour.
    int32_t FColor = 0x1FFFFFFF;
    QStringList FStrings;
    TMarletLongWordMatrix FMatrix;
    TMarletIntegerArray FIntegers;
    platform::TBrush FBrush;
    platform::TPen FPen;
    platform::TFont FFont;
    // The item owns the graphic; null means that it has none.
    std::unique_ptr<platform::TGraphic> FGraphic;
    // Null until InitProperties has run and again after FreeProperties.
    TToySettings* FSettings = nullptr;  // owned sub-object
    TMarletDataObject* FPartner = nullptr; // reference
    TToyList* FFriends = nullptr;       // reference list, owned

    void SetName(const QString& Value)
    {
        if (Value == FName)
            return;
        FName = Value;
        Change();
    }
    // Same pattern as SetName: on a new item SetLongInt(0) does nothing, while SetLongInt(5)
    // stores 5 and calls Change once.
    void SetLongInt(int32_t Value)
    {
        if (Value == FLongInt)
            return;
        FLongInt = Value;
        Change();
    }
    // An unnamed item shows as "I", so its display name is never empty.
    QString GetDisplayName() const override { return FName.isEmpty() ? QStringLiteral("I") : FName; }
    // Compares by name, case-sensitively. Null or an object of another class gives 0, so it counts
    // as equal and not as an error.
    int32_t Compare(const TMarletObject* AnObject) const override
    {
        const auto* other = dynamic_cast<const TToyItem*>(AnObject);
        return other ? FName.compare(other->FName) : 0;
    }
    // Copies the name and FLongInt and nothing else, so do not rely on it for a full copy. It
    // bypasses the setters and therefore does not call Change itself. A source of another class,
    // or null, is ignored.
    void Assign(const TMarletObject* AnObject) override
    {
        const auto* other = dynamic_cast<const TToyItem*>(AnObject);
        if (!other)
            return;
        FName = other->FName;
        FLongInt = other->FLongInt;
    }
    void InitProperties() override
    {
        // The base sets itself up before the item adds its own parts; FreeProperties runs the
        // other way round and calls the base last.
        TMarletDataObject::InitProperties();
        FSettings = NewDataObject<TToySettings>(this);
        // False makes FFriends a list of references: the item owns the list object but not the
        // items in it.
        FFriends = NewDataList<TToyList>(this, false);
    }
    void FreeProperties() override
    {
        // Released in the reverse order of creation. Each pointer is set to null straight after,
        // so no later code can reach a freed object through it.
        TMarletDataAbstractObject::Release(FFriends);
        FFriends = nullptr;
        TMarletDataAbstractObject::Release(FSettings);
        FSettings = nullptr;
        TMarletDataObject::FreeProperties();
    }
    void Reset() override
    {
        TMarletDataObject::Reset();
        FName.clear();
        FBoolean = false;
        FByte = 0;
        FShortInt = 0;
        FWord = 0;
        FSmallInt = 0;
        FLongInt = 0;
        FLongWord = 0;
        FInt64 = 0;
        FComp = 0;
        FCurrency = 0;
        FSingle = 0;
        FDouble = 0;
        FExtended = 0;
        // The chained assignment gives all three date and time fields the same zero.
        FDate = FTime = FDateTime = 0;
        FTimeSpan = TMarletTimeSpan();
        FGuid = TMarletGuid();
        FColor = 0x1FFFFFFF;
        FStrings.clear();
        // Shrinks the matrix to no rows and no columns, which drops its contents.
        FMatrix.ChangeDimension(0, 0);
        FIntegers.Clear();
        // Brush, pen and font are replaced by newly constructed ones, so they match those of a new
        // item.
        FBrush = platform::TBrush();
        FPen = platform::TPen();
        FFont = platform::TFont();
        FGraphic.reset();
        // The partner is a reference, so it is forgotten here and not released.
        FPartner = nullptr;
    }
    void ReadProperties(TMarletDataObjectReader& R) override
    {
        TMarletDataObject::ReadProperties(R);
        // The name has no default on either side, unlike the scalar fields that follow.
        FName = R.ReadString(QStringLiteral("Name"));
        FBoolean = R.ReadBoolean(QStringLiteral("Boolean"), false);
        FByte = R.ReadByte(QStringLiteral("Byte"), 0);
        FShortInt = R.ReadShortInt(QStringLiteral("ShortInt"), 0);
        FWord = R.ReadWord(QStringLiteral("Word"), 0);
        FSmallInt = R.ReadSmallInt(QStringLiteral("SmallInt"), 0);
        FLongInt = R.ReadLongInt(QStringLiteral("LongInt"), 0);
        FLongWord = R.ReadLongWord(QStringLiteral("LongWord"), 0);
        FInt64 = R.ReadInt64(QStringLiteral("Int64"), 0);
        FComp = R.ReadComp(QStringLiteral("Comp"), 0);
        FCurrency = R.ReadCurrency(QStringLiteral("Currency"), 0);
        FSingle = R.ReadSingle(QStringLiteral("Single"), 0);
        FDouble = R.ReadDouble(QStringLiteral("Double"), 0);
        FExtended = R.ReadExtended(QStringLiteral("Extended"), 0);
        FDate = R.ReadDate(QStringLiteral("Date"), 0);
        FTime = R.ReadTime(QStringLiteral("Time"), 0);
        FDateTime = R.ReadDateTime(QStringLiteral("DateTime"), 0);
        FTimeSpan = R.ReadTimeSpan(QStringLiteral("TimeSpan"), TMarletTimeSpan());
        FGuid = R.ReadGuid(QStringLiteral("Guid"), TMarletGuid());
        FColor = R.ReadVclColor(QStringLiteral("Color"), 0x1FFFFFFF);
        // These three reads fill the container passed in and do not return a value.
        R.ReadStringArray(QStringLiteral("Strings"), FStrings);
        R.ReadLongWordMatrix(QStringLiteral("Matrix"), FMatrix);
        R.ReadIntegerArray(QStringLiteral("Integers"), FIntegers);
        // Brush, pen and font pass their current value to the reader, where the scalars pass a
        // constant.
        FBrush = R.ReadVclBrush(QStringLiteral("Brush"), FBrush);
        FPen = R.ReadVclPen(QStringLiteral("Pen"), FPen);
        FFont = R.ReadVclFont(QStringLiteral("Font"), FFont);
        // release() hands the old graphic to the reader and leaves FGraphic empty before the
        // result is stored. With get() instead, a reader that returned the same pointer would make
        // reset() delete the very object it had just been given.
        FGraphic.reset(R.ReadVclGraphic(QStringLiteral("Graphic"), platform::TGraphicClass::Bitmap, FGraphic.release()));
        // The result is stored back because the reader may return a different object from the one
        // passed in.
        FSettings = R.ReadDataObjectAs<TToySettings>(QStringLiteral("Settings"), FSettings);
        // The partner is read as a reference, so nothing is passed in for the reader to fill.
        FPartner = R.ReadDataObjectRefAs<TMarletDataObject>(QStringLiteral("Partner"));
        R.ReadDataList(QStringLiteral("Friends"), FFriends);
    }
    void WriteProperties(TMarletDataObjectWriter& W) override
    {
        // Keep the calls below in step with ReadProperties: same names, same order, same defaults.
        TMarletDataObject::WriteProperties(W);
        W.WriteString(QStringLiteral("Name"), FName);
        W.WriteBoolean(QStringLiteral("Boolean"), FBoolean, false);
        W.WriteByte(QStringLiteral("Byte"), FByte, 0);
        W.WriteShortInt(QStringLiteral("ShortInt"), FShortInt, 0);
        W.WriteWord(QStringLiteral("Word"), FWord, 0);
        W.WriteSmallInt(QStringLiteral("SmallInt"), FSmallInt, 0);
        W.WriteLongInt(QStringLiteral("LongInt"), FLongInt, 0);
        W.WriteLongWord(QStringLiteral("LongWord"), FLongWord, 0);
        W.WriteInt64(QStringLiteral("Int64"), FInt64, 0);
        W.WriteComp(QStringLiteral("Comp"), FComp, 0);
        W.WriteCurrency(QStringLiteral("Currency"), FCurrency, 0);
        W.WriteSingle(QStringLiteral("Single"), FSingle, 0);
        W.WriteDouble(QStringLiteral("Double"), FDouble, 0);
        W.WriteExtended(QStringLiteral("Extended"), FExtended, 0);
        W.WriteDate(QStringLiteral("Date"), FDate, 0);
        W.WriteTime(QStringLiteral("Time"), FTime, 0);
        W.WriteDateTime(QStringLiteral("DateTime"), FDateTime, 0);
        W.WriteTimeSpan(QStringLiteral("TimeSpan"), FTimeSpan, TMarletTimeSpan());
        W.WriteGuid(QStringLiteral("Guid"), FGuid, TMarletGuid());
        W.WriteVclColor(QStringLiteral("Color"), FColor, 0x1FFFFFFF);
        W.WriteStringArray(QStringLiteral("Strings"), FStrings);
        W.WriteLongWordMatrix(QStringLiteral("Matrix"), FMatrix);
        W.WriteIntegerArray(QStringLiteral("Integers"), FIntegers);
        W.WriteVclBrush(QStringLiteral("Brush"), FBrush);
        W.WriteVclPen(QStringLiteral("Pen"), FPen);
        W.WriteVclFont(QStringLiteral("Font"), FFont);
        // Passes a plain pointer, so the item keeps the graphic; this is null when there is none.
        W.WriteVclGraphic(QStringLiteral("Graphic"), FGraphic.get());
        // The settings are written as an object of their own, whereas the partner below is written
        // as a reference, in line with who owns them.
        W.WriteDataObject(QStringLiteral("Settings"), FSettings);
        W.WriteDataObjectRef(QStringLiteral("Partner"), FPartner);
        W.WriteDataList(QStringLiteral("Friends"), FFriends);
    }

protected:
    TToyItem() = default;
};

// A tiny class with one field, for hand-computed change-log bytes.
class TToyTiny : public TMarletDataObject
{
    MARLET_DATA_CLASS(TToyTiny, TMarletDataObject, "Tiny")
public:
    int32_t FValue = 0;
    // On a new object SetValue(5) stores 5 and calls Change once; a second SetValue(5) returns
    // early. A test that counts change records by hand depends on this.
    void SetValue(int32_t Value)
    {
        if (Value == FValue)
            return;
        FValue = Value;
        Change();
    }
    // Fixed and one character long, so the text does not vary with the value.
    QString GetDisplayName() const override { return QStringLiteral("T"); }
    void ReadProperties(TMarletDataObjectReader& R) override
    {
        TMarletDataObject::ReadProperties(R);
        FValue = R.ReadLongInt(QStringLiteral("Value"), 0);
    }
    void WriteProperties(TMarletDataObjectWriter& W) override
    {
        TMarletDataObject::WriteProperties(W);
        W.WriteLongInt(QStringLiteral("Value"), FValue, 0);
    }

protected:
    TToyTiny() = default;
};

// The root of the toy tree. FItems owns the items and FChosen points at some of them, so an item
// has to leave FChosen before it is destroyed.
class TToyStorage : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TToyStorage, TMarletDataStorage, "ToyStorage")
public:
    TToyList* FItems = nullptr;   // owning
    TToyList* FChosen = nullptr;  // references
    TToySettings* FSettings = nullptr;

    void InitProperties() override
    {
        TMarletDataStorage::InitProperties();
        // Both lists have the same class and differ in the ownership flag alone: true for FItems,
        // false for FChosen.
        FItems = NewDataList<TToyList>(this, true);
        FChosen = NewDataList<TToyList>(this, false);
        FSettings = NewDataObject<TToySettings>(this);
    }
    void FreeProperties() override
    {
        // The reference list is released before the owning list, so it never outlives the items it
        // points to.
        TMarletDataAbstractObject::Release(FChosen);
        TMarletDataAbstractObject::Release(FItems);
        TMarletDataAbstractObject::Release(FSettings);
        FChosen = FItems = nullptr;
        FSettings = nullptr;
        TMarletDataStorage::FreeProperties();
    }
    void Reset() override
    {
        TMarletDataStorage::Reset();
        // The null checks allow Reset to run while the lists do not exist, as before
        // InitProperties or after FreeProperties. References are cleared before the items for the
        // same reason as in FreeProperties.
        if (FChosen)
            FChosen->InternalClear();
        if (FItems)
            FItems->InternalClear();
    }
    void ReadProperties(TMarletDataObjectReader& R) override
    {
        TMarletDataStorage::ReadProperties(R);
        FSettings = R.ReadDataObjectAs<TToySettings>(QStringLiteral("Settings"), FSettings);
        // Chosen is read before Items, so its references come ahead of the items they name. The
        // writer uses the same order, which makes every round trip with chosen items pass through
        // forward references.
        R.ReadDataList(QStringLiteral("Chosen"), FChosen);
        R.ReadDataList(QStringLiteral("Items"), FItems);
    }
    void WriteProperties(TMarletDataObjectWriter& W) override
    {
        TMarletDataStorage::WriteProperties(W);
        W.WriteDataObject(QStringLiteral("Settings"), FSettings);
        W.WriteDataList(QStringLiteral("Chosen"), FChosen);
        W.WriteDataList(QStringLiteral("Items"), FItems);
    }

protected:
    TToyStorage() = default;
};

// A storage with no fields of its own.
class TBareStorage : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TBareStorage, TMarletDataStorage, "BareStorage")
protected:
    // Declared here because the class would otherwise get a public default constructor, unlike the
    // other toy classes.
    TBareStorage() = default;
};

inline void RegisterToyClasses()
{
    TMarletDataClassRegistry* registry = GetDataClassRegistry();
    // TMarletDataList is registered next to TToyList, so plain lists are covered as well. A new
    // toy class has to be added to this list too.
    for (TMarletDataClass c : {TToySettings::StaticDataClass(), TToyList::StaticDataClass(),
                               TToyItem::StaticDataClass(), TToyTiny::StaticDataClass(),
                               TToyStorage::StaticDataClass(), TBareStorage::StaticDataClass(),
                               TMarletDataList::StaticDataClass()})
        registry->AddClass(c);
}

// Shortens GUID constants in tests. The text is converted as Latin-1, which is enough for the hex
// digits and punctuation of a GUID.
inline TMarletGuid Guid(const char* AText)
{
    return TMarletGuid::FromString(QString::fromLatin1(AText));
}

} // namespace toys
