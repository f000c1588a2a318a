#pragma once
// The tree of the collection editor: the plan's class, teacher, room and
// subject lists, each with its objects, and a check box per row that says
// (and changes) whether the object, or any object of the list, belongs to
// the collection.
#include <QAbstractItemModel>

#include <cstdint>
#include <vector>

class TMarletDataList;
class TZETStammobjekt;
class TZETViewInfo;

class TSammlungDataSource : public QAbstractItemModel
{
public:
    explicit TSammlungDataSource(QObject* AParent = nullptr);

    TZETViewInfo* Sammlung() const { return FSammlung; }
    // The collection (not owned) and the root lists, in order.
    void SetSammlung(TZETViewInfo* ASammlung, std::vector<TMarletDataList*> ALists);
    TMarletDataList* Liste(int32_t AIndex) const;
    int32_t ListenAnzahl() const { return int32_t(FListe.size()); }
    // The object of an object row, nil for a list row.
    TZETStammobjekt* Objekt(const QModelIndex& AIndex) const;
    bool IstMitglied(const TZETStammobjekt* AObjekt) const;
    // Whether the list holds a member.
    bool HatMitglied(const TMarletDataList* AListe) const;
    // Adds or removes an object, or every object of a list.
    void SetMitglied(const QModelIndex& AIndex, bool AMitglied);

    QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& AIndex) const override;
    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;

private:
    void Add(TZETStammobjekt* AObjekt);
    void Remove(const TZETStammobjekt* AObjekt);

    TZETViewInfo* FSammlung = nullptr;
    std::vector<TMarletDataList*> FListe;
};
