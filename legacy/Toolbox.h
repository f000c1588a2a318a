#pragma once
// Containers of the version-5 model and two small helpers.
#include "foundation/MarletExceptions.h"
#include "legacy/ObjectNet.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TZetValueReader;
class TZetValueWriter;

class EIntArrayError : public EMarletException
{
public:
    EIntArrayError();
};

// A list that owns its items. Without a load handler it reads nothing, so a
// container without one takes no bytes in the file.
class TObjectContainer : public TObject5
{
public:
    using TLoadItem = std::function<TObject5*(TZetValueReader&)>;
    using TSaveItem = std::function<void(TZetValueWriter&, TObject5*)>;

    TObjectContainer() = default;
    ~TObjectContainer() override;
    TObjectContainer(const TObjectContainer&) = delete;
    TObjectContainer& operator=(const TObjectContainer&) = delete;

    TLoadItem OnLoadItem;
    TSaveItem OnSaveItem;
    // The fewest bytes one item takes in the file, which bounds the count.
    int32_t MinItemBytes = 1;

    void Load(TZetValueReader& Reader);
    void Save(TZetValueWriter& Writer) const;

    int Count() const { return int(FItems.size()); }
    TObject5* Item(int AIndex) const { return FItems.at(size_t(AIndex)); }
    template<class T> T* ItemAs(int AIndex) const { return dynamic_cast<T*>(Item(AIndex)); }
    void Add(TObject5* AItem) { FItems.push_back(AItem); }
    // Frees the item and removes it; its former index, -1 when absent.
    int Erase(TObject5* AItem);
    void EraseAt(int AIndex);
    void EraseAll();
    // Takes the source's item pointers: the items are then shared.
    void Assign(const TObjectContainer& ASource);
    const std::vector<TObject5*>& Items() const { return FItems; }

private:
    std::vector<TObject5*> FItems;
};

class TIntArray : public TObject5
{
public:
    explicit TIntArray(int32_t ADefaultValue = 0) : FDefaultValue(ADefaultValue) {}

    int32_t Size() const { return int32_t(FValues.size()); }
    void SetSize(int32_t ASize);
    int32_t Values(int32_t AIndex) const;
    void SetValues(int32_t AIndex, int32_t AValue);
    int32_t DefaultValue() const { return FDefaultValue; }
    void Clear();
    int64_t GetSum() const;
    void Assign(const TIntArray& ASource);

    // An Int size, then that many Int values.
    void Load(TZetValueReader& Reader);
    void Save(TZetValueWriter& Writer) const;

private:
    int32_t FDefaultValue = 0;
    std::vector<int32_t> FValues;
};

enum class TFileStatus { fsReadWrite = 0, fsReadOnly = 1, fsNotExist = 2 };

TFileStatus GetFileStatus(const QString& AFileName);
// The AIndex-th item (from 0) of a delimited text; quoted items may hold
// doubled quotes. Empty when there are fewer items.
QString GetDelimitedItem(int AIndex, const QString& AText, QChar ADelimiter);
