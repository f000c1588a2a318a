/*
 * Adapts a source of records and items to Qt's table model. Views call the model functions, which
 * fetch the row count, values and captions from the subclass on each call, so nothing is cached
 * here.
 */
#include "calendar/uCustomDataSource.h"

namespace platform {

void TCustomDataSource::SetValue(int32_t, int32_t, const QVariant&) {}

void TCustomDataSource::DataChanged()
{
    beginResetModel();
    endResetModel();
}

int TCustomDataSource::rowCount(const QModelIndex& AParent) const
{
    // A table has no children, so a valid parent gives 0; otherwise a view that walks trees would
    // look for rows below a cell.
    return AParent.isValid() ? 0 : GetRecordCount();
}

int TCustomDataSource::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : int(Captions().size());
}

QVariant TCustomDataSource::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid() || AIndex.row() >= GetRecordCount())
        return QVariant();
    if (ARole == Qt::DisplayRole || ARole == Qt::EditRole)
        return GetValue(AIndex.row(), AIndex.column());
    return QVariant();
}

bool TCustomDataSource::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    if (!FEditable || ARole != Qt::EditRole || !AIndex.isValid() || AIndex.row() >= GetRecordCount())
        return false;
    SetValue(AIndex.row(), AIndex.column(), AValue);
    // The whole row is reported, not just the edited cell, so that cells computed from the same
    // record are fetched again too.
    emit dataChanged(index(AIndex.row(), 0), index(AIndex.row(), columnCount() - 1));
    return true;
}

QVariant TCustomDataSource::headerData(int ASection, Qt::Orientation AnOrientation, int ARole) const
{
    if (AnOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
        return QVariant();
    const QStringList captions = Captions();
    return ASection >= 0 && ASection < captions.size() ? QVariant(captions[ASection]) : QVariant();
}

Qt::ItemFlags TCustomDataSource::flags(const QModelIndex& AIndex) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(AIndex);
    if (FEditable && AIndex.isValid())
        result |= Qt::ItemIsEditable;
    return result;
}

} // namespace platform
