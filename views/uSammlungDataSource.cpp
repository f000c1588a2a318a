/*
 * Presents plan lists and their objects as a two-level Qt tree whose check marks edit a
 * collection. An index carries its parent list in the internal ID (0 for a list row, else list row
 * + 1), so no node objects are needed. Marks are read from the collection's resolved objects, but
 * changes go to its references; SetMitglied resolves the references, edits them and rebuilds the
 * objects, which brings both sides together again. The collection and the lists are borrowed and
 * must outlive their use here.
 */
#include "views/uSammlungDataSource.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletI18n.h"
#include "plan/uPlandaten_Basis.h"
#include "views/uReferences.h"

namespace uSammlungDataSource_ {
MARLET_RESOURCESTRING(SSdName, "Name");
// A list row has no parent list; an object row names its list + 1.
constexpr quintptr SdListRow = 0;
} // namespace uSammlungDataSource_

TSammlungDataSource::TSammlungDataSource(QObject* AParent)
    : QAbstractItemModel(AParent)
{
}

void TSammlungDataSource::SetSammlung(TZETViewInfo* ASammlung, std::vector<TMarletDataList*> ALists)
{
    beginResetModel();
    FSammlung = ASammlung;
    FListe = std::move(ALists);
    endResetModel();
}

TMarletDataList* TSammlungDataSource::Liste(int32_t AIndex) const
{
    return AIndex >= 0 && AIndex < int32_t(FListe.size()) ? FListe[size_t(AIndex)] : nullptr;
}

TZETStammobjekt* TSammlungDataSource::Objekt(const QModelIndex& AIndex) const
{
    // Without this test a list row would be decoded as list number -1.
    if (!AIndex.isValid() || AIndex.internalId() == uSammlungDataSource_::SdListRow)
        return nullptr;
    // Undoes the + 1 of index: ID 3 names the list at row 2.
    const TMarletDataList* list = Liste(int32_t(AIndex.internalId()) - 1);
    return list && AIndex.row() < list->Count() ? dynamic_cast<TZETStammobjekt*>(list->Item(AIndex.row())) : nullptr;
}

bool TSammlungDataSource::IstMitglied(const TZETStammobjekt* AObjekt) const
{
    return FSammlung && AObjekt && FSammlung->StammobjektListe()->IndexOf(AObjekt) >= 0;
}

bool TSammlungDataSource::HatMitglied(const TMarletDataList* AListe) const
{
    // An empty collection answers at once, without a walk through the list.
    if (!FSammlung || !AListe || FSammlung->StammobjektListe()->Count() == 0)
        return false;
    for (int32_t i = 0; i < AListe->Count(); ++i)
        if (IstMitglied(dynamic_cast<const TZETStammobjekt*>(AListe->Item(i))))
            return true;
    return false;
}

void TSammlungDataSource::Add(TZETStammobjekt* AObjekt)
{
    // The resolved objects are rebuilt after the whole edit, so the references are asked as well;
    // they already hold what an earlier step of the same edit added. FSammlung must be set, which
    // SetMitglied checks.
    if (AObjekt && !IstMitglied(AObjekt) && !FSammlung->References()->ContainsObject(AObjekt))
        FSammlung->References()->AddObject(AObjekt);
}

void TSammlungDataSource::Remove(const TZETStammobjekt* AObjekt)
{
    TZETReferenceList* refs = FSammlung->References();
    // Runs backwards because Delete shifts the later references down; it goes on after a hit, so
    // duplicates go too.
    for (int32_t i = refs->Count() - 1; i >= 0; --i)
        if (refs->GetItem(i)->Stammobjekt() == AObjekt)
            refs->Delete(i);
}

void TSammlungDataSource::SetMitglied(const QModelIndex& AIndex, bool AMitglied)
{
    if (!FSammlung || !AIndex.isValid())
        return;
    // Members are kept as references and as resolved objects, so that the
    // change is stored with the options.
    FSammlung->References()->ResolveReferences();
    // An object row changes one member, a list row the objects of its list one by one.
    if (TZETStammobjekt* object = Objekt(AIndex)) {
        if (AMitglied)
            Add(object);
        else
            Remove(object);
    } else if (const TMarletDataList* list = Liste(AIndex.row())) {
        for (int32_t i = 0; i < list->Count(); ++i) {
            auto* item = dynamic_cast<TZETStammobjekt*>(list->Item(i));
            if (AMitglied)
                Add(item);
            else
                Remove(item);
        }
    }
    // Rebuilds the objects that IstMitglied reads. ResolveReferences would not do here: it widens
    // a single reference to its whole plan list, and every object of that list would look like a
    // member.
    FSammlung->ResolveRefs();
    // One click can change the marks of a list row and its object rows, so the whole model is
    // reset instead of reporting single cells.
    beginResetModel();
    endResetModel();
}

QModelIndex TSammlungDataSource::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
    if (ARow < 0 || AColumn < 0 || AColumn > 1)
        return QModelIndex();
    if (!AParent.isValid())
        return ARow < int(FListe.size()) ? createIndex(ARow, AColumn, uSammlungDataSource_::SdListRow)
                                         : QModelIndex();
    // Object rows have no children; the tree ends at the second level.
    if (AParent.internalId() != uSammlungDataSource_::SdListRow)
        return QModelIndex();
    const TMarletDataList* list = Liste(AParent.row());
    // Children of the list at row 2 get ID 3. The + 1 keeps the first list's children apart from
    // list rows, whose ID is 0.
    return list && ARow < list->Count() ? createIndex(ARow, AColumn, quintptr(AParent.row() + 1)) : QModelIndex();
}

QModelIndex TSammlungDataSource::parent(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid() || AIndex.internalId() == uSammlungDataSource_::SdListRow)
        return QModelIndex();
    // The parent is given in column 0, the column for which rowCount reports children.
    return createIndex(int(AIndex.internalId()) - 1, 0, uSammlungDataSource_::SdListRow);
}

int TSammlungDataSource::rowCount(const QModelIndex& AParent) const
{
    if (!AParent.isValid())
        return int(FListe.size());
    if (AParent.internalId() != uSammlungDataSource_::SdListRow || AParent.column() != 0)
        return 0;
    const TMarletDataList* list = Liste(AParent.row());
    return list ? list->Count() : 0;
}

int TSammlungDataSource::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant TSammlungDataSource::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return QVariant();
    const TZETStammobjekt* object = Objekt(AIndex);
    const TMarletDataList* list = object ? nullptr : Liste(AIndex.row());
    // A list row is ticked as soon as one of its objects is a member, not when all are.
    if (AIndex.column() == 0 && ARole == Qt::CheckStateRole)
        return (object ? IstMitglied(object) : HatMitglied(list)) ? Qt::Checked : Qt::Unchecked;
    if (AIndex.column() == 1 && ARole == Qt::DisplayRole)
        return object ? object->Kuerzel() : (list ? list->ListDisplayName() : QString());
    return QVariant();
}

QVariant TSammlungDataSource::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole && ASection == 1)
        return platform::ResStr(uSammlungDataSource_::SSdName);
    return QVariant();
}

Qt::ItemFlags TSammlungDataSource::flags(const QModelIndex& AIndex) const
{
    // The base flags lack the checkable bit, without which views offer no toggling in column 0.
    Qt::ItemFlags flags = QAbstractItemModel::flags(AIndex);
    if (AIndex.isValid() && AIndex.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool TSammlungDataSource::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    if (ARole != Qt::CheckStateRole || AIndex.column() != 0)
        return false;
    // A value other than Checked, a partial check included, removes the member. No dataChanged is
    // needed, as SetMitglied resets the model.
    SetMitglied(AIndex, AValue.toInt() == Qt::Checked);
    return true;
}
