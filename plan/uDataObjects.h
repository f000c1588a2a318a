#pragma once
// The product's thin layer over the data-object framework: every stored
// class of the plan model derives from TZETDataObject, TZETDataList or
// TZETDataStorage. The layer adds a program tag and a custom ID (the
// object's identity in another system), keeps change stamps untouched while
// a storage has change tracking locked, and gives storages the zipped form of
// their XML document (the ".tesmar.zip" plan file).
#include "foundation/MarletDataObjects.h"

// Errors of the zipped plan file: a damaged archive, one without entries, an
// entry too large to be a plan.
class EZETZipError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

class TZETDataObject : public TMarletDataObject
{
    MARLET_DATA_CLASS(TZETDataObject, TMarletDataObject, "TZETDataObject")
public:
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t Value) { FTag = Value; }
    const QString& CustomID() const { return FCustomID; }
    void SetCustomID(const QString& Value);
    // The framework's hash of the GUID, for code that wants an integer key.
    int32_t IDAsInteger() const { return GetHashCode(); }

    void Assign(const TMarletObject* AnObject) override;
    void Change() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void ExchangeContent(TMarletDataAbstractObject& AnOther) override;

protected:
    TZETDataObject() = default;

private:
    int32_t FTag = 0;
    QString FCustomID;
};

class TZETDataList : public TMarletDataList
{
    MARLET_DATA_CLASS(TZETDataList, TMarletDataList, "TZETDataList")
public:
    // The item as a TZETDataObject; an item of another class raises.
    TZETDataObject* GetZETItem(int32_t Index) const;
    void SetZETItem(int32_t Index, TZETDataObject* AnItem) { SetItem(Index, AnItem); }
    // The first item whose custom ID equals the text exactly (case-sensitive).
    TZETDataObject* FindCustomID(const QString& ACustomID) const;
    // Gives the list the item class registered for its class.
    void InitProperties() override;

protected:
    TZETDataList() = default;
};

// A plan list told of every alteration of its members or order: each of
// these hooks runs the base's, then Veraendert. Lists that keep what was
// worked out from their items know by it when that went stale.
template <class TBase>
class TZETMeldendeListe : public TBase
{
public:
    void AfterClear() override
    {
        TBase::AfterClear();
        Veraendert();
    }
    void AfterDelete(int32_t Index) override
    {
        TBase::AfterDelete(Index);
        Veraendert();
    }
    void AfterExtract(int32_t Index) override
    {
        TBase::AfterExtract(Index);
        Veraendert();
    }
    void AfterInsert(int32_t Index) override
    {
        TBase::AfterInsert(Index);
        Veraendert();
    }
    void AfterMove(int32_t NewIndex) override
    {
        TBase::AfterMove(NewIndex);
        Veraendert();
    }
    void AfterPlayback(int AKind, TMarletDataObject* AnItem) override
    {
        TBase::AfterPlayback(AKind, AnItem);
        Veraendert();
    }
    void AfterSort() override
    {
        TBase::AfterSort();
        Veraendert();
    }
    void SetItem(int32_t Index, TMarletDataObject* AnItem) override
    {
        TBase::SetItem(Index, AnItem);
        Veraendert();
    }
    // The items change places with another list's: what either kept of its
    // own is stale.
    void ExchangeContent(TMarletDataAbstractObject& AnOther) override
    {
        TBase::ExchangeContent(AnOther);
        Veraendert();
    }

protected:
    TZETMeldendeListe() = default;
    virtual void Veraendert() = 0;
};

// The class that every item of a plan list of class AListClass must be of;
// the plan unit registers its lists at start-up.
void RegisterZETListItemClass(TMarletDataClass AListClass, TMarletDataClass AnItemClass);
TMarletDataClass ZETListItemClass(TMarletDataClass AListClass);

class TZETDataStorage : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TZETDataStorage, TMarletDataStorage, "TZETDataStorage")
public:
    // The largest first entry accepted from a zipped plan file, and the
    // largest ratio of its size to its compressed size: a zip bomb fails
    // before it is inflated.
    static constexpr int64_t MaxZipEntrySize = int64_t(1) << 30;
    static constexpr int64_t MaxZipRatio = 1000;

    // Loads the XML document of the archive's first entry. A missing file
    // (or an empty name) leaves the storage as it is.
    void LoadFromZipFile(const QString& AZipFileName);
    // Writes the XML document as the only entry of a new archive, named
    // after the file without folder and last extension.
    void SaveToZipFile(const QString& AZipFileName);

protected:
    TZETDataStorage() = default;
};

void InitializeDataObjectsUnit();
void FinalizeDataObjectsUnit();
