#pragma once
// The rows of the substitution grid: one computed plan entry with a change
// per row, read from an entry list the grid's form owns. The texts of the
// columns are worked out here, so that the grid, its cell painting and the
// tests read the same values.
#include <QAbstractTableModel>
#include <QString>

#include <cstdint>

class TZETPlan;
class TZETPlaneintrag;
class TZETPlanEintragListe;

// The columns of the grid, by the index the data source receives.
enum class TAenderungenSpalte : int32_t {
    Datum = 0, Tag, Pos, Zeit, Art, Klasse, Lehrer, Fach, Raum, Information, Mitteilung, Bemerkung,
};
constexpr int32_t AenderungenSpaltenAnzahl = 12;

// The text of column AColumn for the entry; empty for any other index.
// ANamensmuster is the name pattern of the teachers column.
QString AenderungenText(const TZETPlan* APlan, const TZETPlaneintrag* AEintrag, int32_t AColumn,
                        const QString& ANamensmuster);
// The caption of a column ("Datum" ...), empty outside the columns.
QString AenderungenSpaltenTitel(int32_t AColumn);
// Whether equal cells of the column are merged.
bool AenderungenSpalteVerbunden(int32_t AColumn);
// Whether the column is hidden in the default layout.
bool AenderungenSpalteVersteckt(int32_t AColumn);

class TAenderungenDS : public QAbstractTableModel
{
public:
    // The entry of a row (a TZETPlaneintrag*), for the cell painting.
    static constexpr int EintragRole = Qt::UserRole + 1;

    explicit TAenderungenDS(QObject* AParent = nullptr);

    // The list read (not owned); nil gives no rows.
    TZETPlanEintragListe* Aenderungen() const { return FAenderungen; }
    void SetAenderungen(TZETPlanEintragListe* AValue);
    void SetNamensmuster(const QString& AValue) { FNamensmuster = AValue; }
    // The list changed: every row is read again.
    void DataChanged();

    TZETPlaneintrag* Eintrag(int32_t ARow) const;
    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

private:
    TZETPlanEintragListe* FAenderungen = nullptr;
    QString FNamensmuster;
};
