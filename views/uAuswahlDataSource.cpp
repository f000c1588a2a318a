/*
 * Shows a list of objects of one kind as a table whose columns depend on that kind. Spalten gives
 * the captions and thereby the column count, while Text gives the cell of an object by the same
 * column number, so the two must be changed together. The model holds plain pointers that SetListe
 * replaces as a whole; data, setData and IndexOf work on that list. Cells are read-only except the
 * name of a collection, which flags opens for editing and setData writes back to the object.
 */
#include "views/uAuswahlDataSource.h"

#include "controls/VclColors.h"
#include "controls/uColors.h"
#include "foundation/MarletI18n.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uSchluessel.h"
#include "plan/uPlaneintraege_Texte.h"
#include "views/uReferences.h"

#include <QBrush>

namespace uAuswahlDataSource_ {

MARLET_RESOURCESTRING(SAwKuerzel, "Kürzel");
MARLET_RESOURCESTRING(SAwBezeichnung, "Bezeichnung");
MARLET_RESOURCESTRING(SAwTeam, "Team");
MARLET_RESOURCESTRING(SAwName, "Name");
MARLET_RESOURCESTRING(SAwTyp, "Typ");
MARLET_RESOURCESTRING(SAwGebaeude, "Gebäude");
MARLET_RESOURCESTRING(SAwKlasse, "Klasse");
MARLET_RESOURCESTRING(SAwPersonenNr, "Personen-Nr");
MARLET_RESOURCESTRING(SAwAktuell, "Aktuell");
MARLET_RESOURCESTRING(SAwStammraum, "Stammraum");
MARLET_RESOURCESTRING(SAwListe, "Liste");

// The codes of a list of groups joined by ", ".
QString AwCodes(const TMarletDataList* AListe)
{
    QStringList codes;
    // A nil list gives an empty text; two groups with the codes A and B give "A, B".
    for (int32_t i = 0; AListe && i < AListe->Count(); ++i)
        codes << GetKuerzel(dynamic_cast<const TZETDataObject*>(AListe->Item(i)));
    return codes.join(QStringLiteral(", "));
}

// The other kinds get no colour from data, even if their objects have one.
bool AwFarbig(TAuswahlArt AArt)
{
    return AArt == TAuswahlArt::Klassen || AArt == TAuswahlArt::Lehrer || AArt == TAuswahlArt::Raeume
           || AArt == TAuswahlArt::Faecher || AArt == TAuswahlArt::Ressourcen;
}

} // namespace uAuswahlDataSource_

TAuswahlDataSource::TAuswahlDataSource(TAuswahlArt AArt, QObject* AParent)
    : QAbstractTableModel(AParent)
    , FArt(AArt)
{
}

void TAuswahlDataSource::SetListe(std::vector<TMarletObject*> AListe)
{
    // The reset makes the views drop their indexes, which would otherwise point to rows of the old
    // list. The objects stay with their owner and must live until the next SetListe.
    beginResetModel();
    FListe = std::move(AListe);
    endResetModel();
}

TMarletObject* TAuswahlDataSource::Objekt(int32_t ARow) const
{
    // The one place that checks the row; data and setData rely on nil for a row outside the list.
    return ARow >= 0 && ARow < int32_t(FListe.size()) ? FListe[size_t(ARow)] : nullptr;
}

int32_t TAuswahlDataSource::IndexOf(const TMarletObject* AObjekt) const
{
    // Compares addresses from the top, so an object listed twice gives its first row and an
    // unknown one -1.
    for (size_t i = 0; i < FListe.size(); ++i)
        if (FListe[i] == AObjekt)
            return int32_t(i);
    return -1;
}

// The position of a caption is the AColumn that Text answers. A column added here needs its case
// there, or it stays blank.
QStringList TAuswahlDataSource::Spalten(TAuswahlArt AArt)
{
    using namespace uAuswahlDataSource_;
    using platform::ResStr;
    switch (AArt) {
    case TAuswahlArt::Klassen:
        return { ResStr(SAwKuerzel), ResStr(SAwBezeichnung), ResStr(SAwTeam) };
    case TAuswahlArt::Lehrer:
        return { ResStr(SAwKuerzel), ResStr(SAwName), ResStr(SAwTeam) };
    case TAuswahlArt::Raeume:
        return { ResStr(SAwKuerzel), ResStr(SAwBezeichnung), ResStr(SAwTyp), ResStr(SAwTeam), ResStr(SAwGebaeude) };
    case TAuswahlArt::Faecher:
    case TAuswahlArt::Bereiche:
        return { ResStr(SAwKuerzel), ResStr(SAwBezeichnung) };
    case TAuswahlArt::Schueler:
        return { ResStr(SAwName), ResStr(SAwKlasse), ResStr(SAwPersonenNr) };
    case TAuswahlArt::Ressourcen:
        return { ResStr(SAwKuerzel), ResStr(SAwBezeichnung), ResStr(SAwAktuell), ResStr(SAwStammraum) };
    case TAuswahlArt::Sammlungen:
        return { ResStr(SAwName), ResStr(SAwListe) };
    }
    // Reached only by a number outside the enum; the table then has no columns.
    return {};
}

QString TAuswahlDataSource::Text(TAuswahlArt AArt, const TMarletObject* AObjekt, int32_t AColumn)
{
    using namespace uAuswahlDataSource_;
    // Collections are handled before the cast to TZETStammobjekt that the other kinds share,
    // because they are read as TZETViewInfo.
    if (AArt == TAuswahlArt::Sammlungen) {
        const auto* gruppe = dynamic_cast<const TZETViewInfo*>(AObjekt);
        if (!gruppe)
            return QString();
        return AColumn == 0 ? gruppe->Name()
                            : (AColumn == 1 ? GetObjektlistenText(gruppe->StammobjektListe(), true) : QString());
    }
    const auto* stamm = dynamic_cast<const TZETStammobjekt*>(AObjekt);
    if (!stamm)
        return QString();
    switch (AArt) {
    case TAuswahlArt::Klassen: {
        // A failed cast blanks only the columns that need the class itself; code and name come
        // from the base object and still show.
        const auto* k = dynamic_cast<const TZETKlasse*>(stamm);
        switch (AColumn) {
        case 0: return stamm->Kuerzel();
        case 1: return stamm->Bezeichnung();
        case 2: return k ? GetKuerzel(k->Team()) : QString();
        }
        break;
    }
    case TAuswahlArt::Lehrer: {
        const auto* l = dynamic_cast<const TZETLehrer*>(stamm);
        switch (AColumn) {
        case 0: return stamm->Kuerzel();
        case 1: return GetLehrerName(l, false);
        case 2: return l ? AwCodes(l->Teams()) : QString();
        }
        break;
    }
    case TAuswahlArt::Raeume: {
        const auto* r = dynamic_cast<const TZETRaum*>(stamm);
        switch (AColumn) {
        case 0: return stamm->Kuerzel();
        case 1: return stamm->Bezeichnung();
        case 2: return r ? GetKuerzel(r->Raumtyp()) : QString();
        case 3: return r ? AwCodes(r->Teams()) : QString();
        case 4: return r ? GetKuerzel(r->Gebaeude()) : QString();
        }
        break;
    }
    case TAuswahlArt::Faecher:
    case TAuswahlArt::Bereiche:
        switch (AColumn) {
        case 0: return stamm->Kuerzel();
        case 1: return stamm->Bezeichnung();
        }
        break;
    case TAuswahlArt::Schueler: {
        const auto* s = dynamic_cast<const TZETSchueler*>(stamm);
        switch (AColumn) {
        case 0: return GetSchuelerName(s, false);
        case 1: return s ? GetKuerzel(s->Klasse()) : QString();
        case 2: return s ? s->SchuelerNr() : QString();
        }
        break;
    }
    case TAuswahlArt::Ressourcen: {
        const auto* r = dynamic_cast<const TZETRessource*>(stamm);
        switch (AColumn) {
        case 0: return stamm->Kuerzel();
        case 1: return stamm->Bezeichnung();
        case 2: return r ? GetKuerzel(r->Raum()) : QString();
        case 3: return r ? GetKuerzel(r->Stammraum()) : QString();
        }
        break;
    }
    // Already answered at the top; the case only completes the switch.
    case TAuswahlArt::Sammlungen:
        break;
    }
    return QString();
}

int TAuswahlDataSource::rowCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : int(FListe.size());
}

int TAuswahlDataSource::columnCount(const QModelIndex& AParent) const
{
    // Built from the captions, so the count cannot drift away from the headers.
    return AParent.isValid() ? 0 : int(Spalten(FArt).size());
}

QVariant TAuswahlDataSource::data(const QModelIndex& AIndex, int ARole) const
{
    const TMarletObject* object = Objekt(AIndex.row());
    if (!object)
        return QVariant();
    // The editor starts with the same text the cell shows.
    if (ARole == Qt::DisplayRole || ARole == Qt::EditRole)
        return Text(FArt, object, AIndex.column());
    if ((ARole == Qt::BackgroundRole || ARole == Qt::ForegroundRole) && uAuswahlDataSource_::AwFarbig(FArt)) {
        const auto* plan = dynamic_cast<const TZETPlanobjekt*>(object);
        // No value lets the view paint the row in its own colours.
        if (!plan || plan->Farbe() == TZETPlanobjekt::NoColor || TColor(plan->Farbe()) == clNone)
            return QVariant();
        const TColor color = TColor(plan->Farbe());
        if (ARole == Qt::BackgroundRole)
            return QBrush(ColorToQColor(color));
        // The text colour is chosen against the same row colour, so both roles must be answered
        // together: a dark background alone would leave dark text on it.
        return QBrush(ColorToQColor(GetContrastTextColor(color, clBlack)));
    }
    return QVariant();
}

QVariant TAuswahlDataSource::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    // value gives an empty text for a section outside the captions instead of failing.
    if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole)
        return Spalten(FArt).value(ASection);
    return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
}

Qt::ItemFlags TAuswahlDataSource::flags(const QModelIndex& AIndex) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(AIndex);
    // Must allow the same cells as setData; otherwise an editor would open whose input is refused.
    if (FArt == TAuswahlArt::Sammlungen && AIndex.column() == 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TAuswahlDataSource::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    // Only the name of a collection can be written. False tells the view that nothing was stored.
    if (ARole != Qt::EditRole || FArt != TAuswahlArt::Sammlungen || AIndex.column() != 0)
        return false;
    auto* gruppe = dynamic_cast<TZETViewInfo*>(Objekt(AIndex.row()));
    if (!gruppe)
        return false;
    // Only spaces at the end are cut: "Kurs A  " becomes "Kurs A", while leading ones stay.
    QString name = AValue.toString();
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    gruppe->SetName(name);
    // The views repaint the cell only on this signal. It comes after SetName, so they read the new
    // name.
    emit dataChanged(AIndex, AIndex);
    return true;
}
