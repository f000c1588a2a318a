#pragma once
// The rows of the room-resource screen's list of other resources: state,
// code, name, remark, availability, category, feature, return allowance,
// home room, current room and the end of the holder's last lesson today.
#include <QAbstractTableModel>

#include <vector>

class TZETRessource;

class TRessourcenEinsatzDataSource : public QAbstractTableModel
{
public:
    static constexpr int ColumnCount = 11;

    explicit TRessourcenEinsatzDataSource(QObject* AParent = nullptr);

    const std::vector<TZETRessource*>& Ressourcen() const { return FRessourcen; }
    void SetRessourcen(std::vector<TZETRessource*> AList);
    TZETRessource* Ressource(int ARow) const;
    // The text of the deployment state 0 .. 4.
    static QString StatusText(int32_t AStatus);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

private:
    std::vector<TZETRessource*> FRessourcen;
};
