#pragma once
// The custom data source of the calendar's grids: a table model whose rows
// are plan objects held elsewhere (the model owns none) and whose columns
// are the grid's items. Subclasses give the count, the values and the
// captions; editing goes through SetValue.
#include <QAbstractTableModel>
#include <QStringList>

#include <cstdint>

namespace platform {

class TCustomDataSource : public QAbstractTableModel
{
public:
    explicit TCustomDataSource(QObject* AParent = nullptr) : QAbstractTableModel(AParent) {}

    virtual int32_t GetRecordCount() const = 0;
    // The value of item AItem of record ARecord; an invalid QVariant is an
    // empty cell.
    virtual QVariant GetValue(int32_t ARecord, int32_t AItem) const = 0;
    virtual void SetValue(int32_t ARecord, int32_t AItem, const QVariant& AValue);
    virtual QStringList Captions() const = 0;

    // Whether the grid may edit cells (the calendar's lists are read-only).
    bool Editable() const { return FEditable; }
    void SetEditable(bool Value) { FEditable = Value; }
    // The rows changed as a whole.
    void DataChanged();

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;
    QVariant headerData(int ASection, Qt::Orientation AnOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

private:
    bool FEditable = false;
};

} // namespace platform
