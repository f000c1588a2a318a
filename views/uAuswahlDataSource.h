#pragma once
// The rows of one tab of the selection dialog: the objects of one kind
// (classes, teachers, rooms, subjects, supervision areas, students,
// resources) or the stored collections, with the columns of that kind. The
// rows of classes, teachers, rooms, subjects and resources take the
// object's colour. Editing a collection's name renames it.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TMarletObject;

// The tabs of the selection dialog, by index.
enum class TAuswahlArt : int32_t { Klassen = 0, Lehrer, Raeume, Faecher, Bereiche, Schueler, Ressourcen, Sammlungen };
constexpr int32_t AuswahlArtAnzahl = 8;

class TAuswahlDataSource : public QAbstractTableModel
{
public:
    TAuswahlDataSource(TAuswahlArt AArt, QObject* AParent = nullptr);

    TAuswahlArt Art() const { return FArt; }
    // The rows' objects (not owned), in order.
    const std::vector<TMarletObject*>& Liste() const { return FListe; }
    void SetListe(std::vector<TMarletObject*> AListe);
    TMarletObject* Objekt(int32_t ARow) const;
    int32_t IndexOf(const TMarletObject* AObjekt) const;
    // The column captions of the kind.
    static QStringList Spalten(TAuswahlArt AArt);
    // The text of a cell of an object of the kind.
    static QString Text(TAuswahlArt AArt, const TMarletObject* AObjekt, int32_t AColumn);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;

private:
    TAuswahlArt FArt;
    std::vector<TMarletObject*> FListe;
};
