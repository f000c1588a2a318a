/*
 * Keeps code and data pointers in two parallel lists, where equal indexes form one method. Adding,
 * deleting and clearing must change both lists together, because Count looks only at the code
 * list. Searches run from the front and compare both pointers.
 */
#include "foundation/MarletMethodList.h"

#include "foundation/MarletClasses.h"

TMarletMethodList::TMarletMethodList() = default;
TMarletMethodList::~TMarletMethodList() = default;

void TMarletMethodList::Add(const TMarletMethod& AnItem)
{
    FCodeList.append(AnItem.Code);
    FDataList.append(AnItem.Data);
}

void TMarletMethodList::Clear()
{
    FCodeList.clear();
    FDataList.clear();
}

bool TMarletMethodList::Contains(const TMarletMethod& AnItem) const
{
    return IndexOf(AnItem) != -1;
}

void TMarletMethodList::CheckIndex(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        throw EMarletCollectionError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
}

void TMarletMethodList::Delete(int32_t Index)
{
    // Checked before either list is touched, so a bad index leaves the pairs aligned.
    CheckIndex(Index);
    FCodeList.removeAt(Index);
    FDataList.removeAt(Index);
}

int32_t TMarletMethodList::IndexOf(const TMarletMethod& AnItem) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (FCodeList[i] == AnItem.Code && FDataList[i] == AnItem.Data)
            return i;
    return -1;
}

void TMarletMethodList::Remove(const TMarletMethod& AnItem)
{
    // A missing method is no error, and later duplicates stay in the list.
    const int32_t Index = IndexOf(AnItem);
    if (Index != -1)
        Delete(Index);
}

TMarletMethod TMarletMethodList::GetItem(int32_t Index) const
{
    CheckIndex(Index);
    return TMarletMethod{FCodeList[Index], FDataList[Index]};
}
