/*
 * Turns a list of changed plan entries into the cells of a table. A static table holds each
 * column's caption and layout flags, and AenderungenText works out a cell's text from the entry
 * and its change. The model keeps only a pointer to the list: data fetches the row's entry through
 * Eintrag, picks the plan and hands both to AenderungenText. The list is changed elsewhere, so its
 * owner calls DataChanged after a change and SetAenderungen before the list goes away.
 */
#include "views/uAenderungenDataSource.h"

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "plan/uPlandaten_Aenderungen.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Termine.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"

namespace uAenderungenDataSource_ {

MARLET_RESOURCESTRING(SAendMitteilung, "Mitteilung");
MARLET_RESOURCESTRING(SAendZusatzunterricht, "Zusatzunterricht");
MARLET_RESOURCESTRING(SAendAufsicht, "Aufsicht");

struct TAendSpalte
{
    const char16_t* Titel;
    // Equal neighbouring cells of the column are merged in the grid.
    bool Verbunden;
    bool Versteckt;
};
// The place in this table is the value of TAenderungenSpalte, so both must keep the same order:
// Zeit is 3 and AendSpalten[3] is the caption "Zeit".
const TAendSpalte AendSpalten[AenderungenSpaltenAnzahl] = {
    { u"Datum", true, false },      { u"Tag", true, false },   { u"Pos", true, false },
    { u"Zeit", true, false },       { u"Art", false, false },  { u"Klasse", true, false },
    { u"Lehrer", true, false },     { u"Fach", false, false }, { u"Raum", false, false },
    { u"Info", false, true },       { u"Mitteilung", false, true }, { u"Bemerkung", false, true },
};

// Guards the access to AendSpalten as well as the cast to TAenderungenSpalte.
bool AendGueltig(int32_t AColumn)
{
    return AColumn >= 0 && AColumn < AenderungenSpaltenAnzahl;
}

// The time frame whose row names the slot: the entry's own, else the plan's.
const TZETZeitrahmen* AendZeitrahmen(const TZETPlan* APlan, const TZETPlaneintrag* AEintrag)
{
    if (const TZETZeitrahmen* frame = AEintrag->Zeitrahmen())
        return frame;
    return APlan && APlan->Einstellungen() ? APlan->Einstellungen()->Zeitrahmen() : nullptr;
}

} // namespace uAenderungenDataSource_

QString AenderungenSpaltenTitel(int32_t AColumn)
{
    using namespace uAenderungenDataSource_;
    return AendGueltig(AColumn) ? QString::fromUtf16(AendSpalten[AColumn].Titel) : QString();
}

bool AenderungenSpalteVerbunden(int32_t AColumn)
{
    using namespace uAenderungenDataSource_;
    return AendGueltig(AColumn) && AendSpalten[AColumn].Verbunden;
}

bool AenderungenSpalteVersteckt(int32_t AColumn)
{
    using namespace uAenderungenDataSource_;
    return AendGueltig(AColumn) && AendSpalten[AColumn].Versteckt;
}

QString AenderungenText(const TZETPlan* APlan, const TZETPlaneintrag* AEintrag, int32_t AColumn,
                        const QString& ANamensmuster)
{
    using namespace uAenderungenDataSource_;
    if (!AEintrag || !AendGueltig(AColumn))
        return QString();
    const TZETAenderung* change = AEintrag->Aenderung();
    // An entry without a change gives nil here too, so it takes the ordinary path in each column
    // below.
    const auto* aufsicht = dynamic_cast<const TZETAufsichtsVertretung*>(change);
    switch (TAenderungenSpalte(AColumn)) {
    case TAenderungenSpalte::Datum:
        return platform::FormatDateTime(QStringLiteral("dd.mm.yyyy"), AEintrag->Start());
    case TAenderungenSpalte::Tag:
        return platform::FormatDateTime(QStringLiteral("ddd"), AEintrag->Start());
    case TAenderungenSpalte::Pos: {
        QString text = GetStundenBezeichnung(AendZeitrahmen(APlan, AEintrag), AEintrag->Start());
        // A supervision never shares the slot cell of the lessons beside it.
        if (aufsicht)
            text += QLatin1Char(' ');
        // The trailing space makes "3" and "3 " different texts, and cells are merged only when
        // their texts are equal.
        return text;
    }
    case TAenderungenSpalte::Zeit:
        return platform::FormatDateTime(QStringLiteral("hh:mm"), AEintrag->Start());
    case TAenderungenSpalte::Art:
        if (dynamic_cast<const TZETMitteilung*>(change))
            return platform::ResStr(SAendMitteilung);
        if (dynamic_cast<const TZETZusatzunterricht*>(change))
            return platform::ResStr(SAendZusatzunterricht);
        // A supervision that names no duty has no area to show and falls through to the general
        // change text.
        if (aufsicht && aufsicht->Aufsicht()) {
            const TZETAufsichtsbereich* area = aufsicht->Aufsicht()->Aufsichtsbereich();
            return GetObjektAnzeigetext(area, true) + QStringLiteral(" - ") + platform::ResStr(SAendAufsicht);
        }
        return GetPlaneintragAenderungsText(APlan, AEintrag, nullptr);
    case TAenderungenSpalte::Klasse:
        // The word stands in place of the classes, so supervisions do not merge with the lessons
        // of a class.
        if (aufsicht)
            return platform::ResStr(SAendAufsicht);
        return GetPlaneintragKlassenText(AEintrag, true);
    case TAenderungenSpalte::Lehrer:
        return GetPlaneintragLehrerText(AEintrag, true, ANamensmuster);
    case TAenderungenSpalte::Fach:
        return GetPlaneintragFaecherText(AEintrag, true);
    case TAenderungenSpalte::Raum:
        return GetPlaneintragRaeumeText(AEintrag, true);
    case TAenderungenSpalte::Information:
        return change ? change->Information() : QString();
    case TAenderungenSpalte::Mitteilung:
        return change ? change->Mitteilung() : QString();
    case TAenderungenSpalte::Bemerkung:
        return change ? change->Bemerkung() : QString();
    }
    return QString();
}

TAenderungenDS::TAenderungenDS(QObject* AParent)
    : QAbstractTableModel(AParent)
{
}

void TAenderungenDS::SetAenderungen(TZETPlanEintragListe* AValue)
{
    // A full reset, since the row count and all entries may differ; the views drop their indexes
    // into the old list.
    beginResetModel();
    FAenderungen = AValue;
    endResetModel();
}

void TAenderungenDS::DataChanged()
{
    // Nothing is stored per row, so an empty reset is enough to make the views ask for everything
    // again.
    beginResetModel();
    endResetModel();
}

TZETPlaneintrag* TAenderungenDS::Eintrag(int32_t ARow) const
{
    // No list and a row outside it both give nil, which data turns into an empty value.
    if (!FAenderungen || ARow < 0 || ARow >= FAenderungen->Count())
        return nullptr;
    return FAenderungen->GetItem(ARow);
}

int TAenderungenDS::rowCount(const QModelIndex& AParent) const
{
    // A table has no rows below a cell, so a valid parent gives 0.
    return AParent.isValid() || !FAenderungen ? 0 : FAenderungen->Count();
}

int TAenderungenDS::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : AenderungenSpaltenAnzahl;
}

QVariant TAenderungenDS::data(const QModelIndex& AIndex, int ARole) const
{
    TZETPlaneintrag* entry = Eintrag(AIndex.row());
    if (!entry)
        return QVariant();
    // The pointer travels as void*, so the reader must take it out as void* and cast it back to
    // TZETPlaneintrag*. It is valid only as long as the list's entry.
    if (ARole == EintragRole)
        return QVariant::fromValue(static_cast<void*>(entry));
    if (ARole != Qt::DisplayRole)
        return QVariant();
    // The change knows the plan it belongs to; only an entry without one is read against the
    // current plan.
    const TZETPlan* plan = entry->Aenderung() ? entry->Aenderung()->Plan() : GetPlan();
    return AenderungenText(plan, entry, AIndex.column(), FNamensmuster);
}

QVariant TAenderungenDS::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole)
        return AenderungenSpaltenTitel(ASection);
    return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
}
