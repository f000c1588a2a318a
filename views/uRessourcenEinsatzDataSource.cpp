/*
 * Feeds a Qt table view with one row per resource and eleven columns of text, state colour and a
 * check mark. SetRessourcen swaps the row vector inside a model reset, and rowCount, Ressource and
 * data then work from that vector. Cell values are read from the resource when the view asks, so a
 * changed resource shows at the next repaint without a new list. The model deletes none of the
 * pointers it holds: give it a new list before a resource is freed.
 */
#include "views/uRessourcenEinsatzDataSource.h"

#include "controls/VclColors.h"
#include "foundation/MarletI18n.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uPlaneintraege_Aufsichten.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uSchluessel.h"

#include <QBrush>
#include <QColor>

namespace uRessourcenEinsatzDataSource_ {
MARLET_RESOURCESTRING(SReStatus, "Status");
MARLET_RESOURCESTRING(SReKuerzel, "Kürzel");
MARLET_RESOURCESTRING(SReBezeichnung, "Bezeichnung");
MARLET_RESOURCESTRING(SReBemerkungen, "Bemerkungen");
MARLET_RESOURCESTRING(SReDetails, "Details");
MARLET_RESOURCESTRING(SReKategorie, "Kategorie");
MARLET_RESOURCESTRING(SReMerkmal, "Merkmal");
MARLET_RESOURCESTRING(SReRuecklauf, "Rücklaufzeit");
MARLET_RESOURCESTRING(SReStammraum, "Stammraum");
MARLET_RESOURCESTRING(SReAktuell, "Aktuell");
MARLET_RESOURCESTRING(SReZuletzt, "Zuletzt");
MARLET_RESOURCESTRING(SReNichtVerfuegbar, "Nicht verfügbar");
MARLET_RESOURCESTRING(SReVerfuegbar, "Verfügbar");
MARLET_RESOURCESTRING(SReBelegt, "Belegt");
MARLET_RESOURCESTRING(SReRuecklaufStatus, "Rücklauf");
MARLET_RESOURCESTRING(SReUeberfaellig, "Überfällig");

// The state's mark: grey, green, orange, yellow, red.
QColor ReStatusFarbe(int32_t AStatus)
{
    // The case numbers are the positions in StatusText's table, so state 4 is red and reads
    // "Überfällig". State 0 and unknown values share the grey.
    switch (AStatus) {
    case 1: return QColor(0x2e, 0xa0, 0x43);
    case 2: return QColor(0xe0, 0x7b, 0x00);
    case 3: return QColor(0xe8, 0xc5, 0x00);
    case 4: return QColor(0xd0, 0x21, 0x21);
    default: return QColor(0x90, 0x90, 0x90);
    }
}
} // namespace uRessourcenEinsatzDataSource_

TRessourcenEinsatzDataSource::TRessourcenEinsatzDataSource(QObject* AParent)
    : QAbstractTableModel(AParent)
{
}

void TRessourcenEinsatzDataSource::SetRessourcen(std::vector<TZETRessource*> AList)
{
    // The vector must change between these two calls, as views drop their old indexes and row
    // counts at the reset.
    beginResetModel();
    FRessourcen = std::move(AList);
    endResetModel();
}

TZETRessource* TRessourcenEinsatzDataSource::Ressource(int ARow) const
{
    // The size is cast to int so that a row of -1, which an invalid index has, compares as
    // negative and gives null.
    return ARow >= 0 && ARow < int(FRessourcen.size()) ? FRessourcen[size_t(ARow)] : nullptr;
}

QString TRessourcenEinsatzDataSource::StatusText(int32_t AStatus)
{
    using namespace uRessourcenEinsatzDataSource_;
    // The position in this table is the state number; a new state needs a text here, the higher
    // bound below and a colour in ReStatusFarbe.
    const platform::ResString* texts[] = { &SReNichtVerfuegbar, &SReVerfuegbar, &SReBelegt, &SReRuecklaufStatus,
                                           &SReUeberfaellig };
    return AStatus >= 0 && AStatus < 5 ? platform::ResStr(*texts[AStatus]) : QString();
}

int TRessourcenEinsatzDataSource::rowCount(const QModelIndex& AParent) const
{
    // A table has no children, so a valid parent has no rows.
    return AParent.isValid() ? 0 : int(FRessourcen.size());
}

int TRessourcenEinsatzDataSource::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : ColumnCount;
}

QVariant TRessourcenEinsatzDataSource::data(const QModelIndex& AIndex, int ARole) const
{
    using namespace uRessourcenEinsatzDataSource_;
    // Covers invalid indexes too, as their row is -1.
    const TZETRessource* r = Ressource(AIndex.row());
    if (!r)
        return QVariant();
    if (ARole == Qt::DecorationRole && AIndex.column() == 0)
        return ReStatusFarbe(GetEinsatzStatus(r));
    // The mark is for display: the model overrides neither flags nor setData, so a click cannot
    // change it.
    if (ARole == Qt::CheckStateRole && AIndex.column() == 4)
        return r->NichtVerfuegbar() ? Qt::Checked : Qt::Unchecked;
    if (ARole != Qt::DisplayRole)
        return QVariant();
    // The code tables and rooms show by name: the list is not edited.
    switch (AIndex.column()) {
    case 0: return StatusText(GetEinsatzStatus(r));
    case 1: return r->Kuerzel();
    case 2: return r->Bezeichnung();
    case 3: return r->Bemerkung();
    case 4: return platform::ResStr(SReNichtVerfuegbar);
    case 5: return GetSchluesselBezeichnung(r->Kategorie());
    case 6: return GetSchluesselBezeichnung(r->Merkmal());
    // The allowance is a number of minutes, turned into a time value first because the text
    // function takes times.
    case 7: return GetUhrzeitText(MinutenZuUhrzeit(r->Ruecklaufzeit()));
    case 8: return GetObjektAnzeigetext(r->Stammraum(), true);
    case 9: return GetObjektAnzeigetext(r->Raum(), true);
    case 10: {
        // 0 stands for no return time and leaves the cell blank instead of showing midnight.
        const TZETDateTime zuletzt = GetRueckgabezeit(r);
        return zuletzt == 0 ? QString() : GetUhrzeitText(zuletzt);
    }
    }
    return QVariant();
}

QVariant TRessourcenEinsatzDataSource::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    using namespace uRessourcenEinsatzDataSource_;
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection >= ColumnCount)
        return QVariant();
    // The order must match the column cases in data. When ColumnCount grows, add a caption too: a
    // missing one would be a null pointer, dereferenced below.
    const platform::ResString* captions[ColumnCount] = { &SReStatus, &SReKuerzel, &SReBezeichnung, &SReBemerkungen,
                                                         &SReDetails, &SReKategorie, &SReMerkmal, &SReRuecklauf,
                                                         &SReStammraum, &SReAktuell, &SReZuletzt };
    return platform::ResStr(*captions[ASection]);
}
