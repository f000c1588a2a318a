// The single plan: one timetable grid per selected object and week, days
// across and time-frame slots down, followed by its legend and, for a
// teacher, the supervision labels.
#include <QDateTime>

#include <algorithm>
#include <cmath>

#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "foundation/MarletDateTime.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Aufsichten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Erzeugen.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "printing/MarletDxReportGrid.h"
#include "printing/MarletDxReportTable.h"
#include "printing/uPlanReportLink.h"
#include "views/uOptions.h"
#include "views/uPlanFarben.h"

namespace {

// The cap on a single plan's entries; plan logic refuses a cap above its own.
int32_t EinzelplanMaxEintraege()
{
    return std::min<int32_t>(8000000, GetMaxPlaneintraege());
}

// Times are counted in days here, so one minute is 60 / 86400, about 0.00069. It is taken off an
// end time before the slot lookup, so that an end exactly on a slot boundary is looked up before
// that boundary and does not reach into the next slot.
constexpr double EineMinute = 60.0 / 86400.0;

// The title of an object's plan: a teacher or a student by the name
// pattern, anything else as the layout says.
QString EinzelplanTitel(const TZETStammobjekt* AObjekt, TZETUeberschriftLayout ALayout, const QString& APattern)
{
    if (dynamic_cast<const TZETLehrer*>(AObjekt) || dynamic_cast<const TZETSchueler*>(AObjekt))
        return GetObjektMustertext(AObjekt, APattern);
    switch (ALayout) {
    case TZETUeberschriftLayout::hBezeichnung:
        return GetObjektBezeichnung(AObjekt);
    case TZETUeberschriftLayout::hKuerzelBezeichnung:
        return GetKuerzelUndName(AObjekt);
    // Leaves the switch for the return below it, which also catches a layout value outside the
    // three cases.
    case TZETUeberschriftLayout::hKuerzel:
        break;
    }
    return GetKuerzel(AObjekt);
}

} // namespace

// The base class copies its part first, whatever the source is. The settings of this class follow
// only when the source is a single plan too; with another link type, a null source or the object
// itself they stay as they are.
void TZETEinzelplanReportLink::Assign(const platform::TReportLinkBase* Source)
{
    TZETPlanReportLink::Assign(Source);
    const auto* link = dynamic_cast<const TZETEinzelplanReportLink*>(Source);
    if (!link || link == this)
        return;
    SetUeberschriftLayout(link->UeberschriftLayout());
    SetVeranstaltungsliste(link->Veranstaltungsliste());
    SetVeranstaltungslisteAufNeuerSeite(link->VeranstaltungslisteAufNeuerSeite());
    SetZusatzinfos(link->Zusatzinfos());
    SetLegende(link->Legende());
    SetLegendeNextPage(link->LegendeNextPage());
}

// Works in the same way one level further down: a plain single plan as source still hands over
// everything the parent class knows, and only the three teacher settings keep their values.
void TZETLehrerEinzelplanReportLink::Assign(const platform::TReportLinkBase* Source)
{
    TZETEinzelplanReportLink::Assign(Source);
    const auto* link = dynamic_cast<const TZETLehrerEinzelplanReportLink*>(Source);
    if (!link || link == this)
        return;
    SetAufsichten(link->Aufsichten());
    SetLehrerSollIstVergleich(link->LehrerSollIstVergleich());
    SetLehrerSollIstVergleichAufNeuerSeite(link->LehrerSollIstVergleichAufNeuerSeite());
}

// Empty on purpose of the class split: the base has no supervisions, its MitAufsichten answers
// false, and AddReportObjects calls this only after a true answer. A subclass that overrides one
// of the two needs the other as well.
void TZETEinzelplanReportLink::AddAufsichten(const TZETStammobjekt*, TMarletDxReportGrid*, double) {}

bool TZETEinzelplanReportLink::MitAufsichten(const TZETStammobjekt*) const
{
    return false;
}

// The cast is tested first, so the supervision settings are asked only for a teacher. The answer
// decides in AddReportObjects both whether labels are added and whether the day header is
// stretched.
bool TZETLehrerEinzelplanReportLink::MitAufsichten(const TZETStammobjekt* AObjekt) const
{
    return dynamic_cast<const TZETLehrer*>(AObjekt) && Aufsichten()->Sichtbar();
}

// Builds the report object by object and, inside that, week by week. Each round collects the
// entries, places them as plates, and only then fixes the number of rows, because that depends on
// the latest slot in use. Lines, blocked times, supervisions and the time axis all work from that
// final row count and must stay behind it. The legend comes last since it thins out the entry
// list.
void TZETEinzelplanReportLink::AddReportObjects()
{
    TZETPlanAuswahl* auswahl = Auswahl();
    if (!auswahl)
        return;
    const TZETPlanTermin* termin = Termin();
    const TZETPlanZeitachse* achse = Zeitachse();
    // A maximum below 1 means no limit. The large number stands in for it, so that the comparisons
    // further down need no special case.
    const int32_t bisMax = achse->PositionBisMax() < 1 ? 999999 : achse->PositionBisMax();
    const int32_t von = achse->PositionVon();
    const int ersterTag = ReportIsoTag(Tagesachse()->ErsterTag());
    const int letzterTag = ReportIsoTag(Tagesachse()->LetzterTag());

    for (int o = 0; o < auswahl->Count(); ++o) {
        const TZETStammobjekt* objekt = auswahl->GetItem(o);
        if (!objekt)
            continue;
        const TZETPlan* plan = objekt->Plan();
        const TZETZeitrahmen* zeitrahmen = objekt->Timeframe();
        // Everything below, including AddSperrungen and the supervision labels, uses the plan and
        // the time frame without testing them again, so an object lacking either is left out here.
        if (!plan || !zeitrahmen)
            continue;
        // The number of grid rows that make up one time-frame row. It is held at 1 or more because
        // slot numbers and the plate height are divided by it.
        const int32_t e = std::max<int32_t>(1, zeitrahmen->EinheitenProStd());
        const int32_t zeilen = zeitrahmen->Zeilen() ? zeitrahmen->Zeilen()->Count() : 0;

        double w = 0;
        double wochenEnde = 0;
        if (!AlleWochen()) {
            const double tag = std::floor(Von());
            // Goes back to the day with weekday number 1, as the column dates are counted from
            // there. A start on a day with number 3 gives w = tag - 2. The floor before it drops
            // the time of day.
            w = tag - (int(GetWochentag(tag)) - 1);
            wochenEnde = std::floor(double(GetPlanWochenEnde(plan, w)));
            // A range outside the plan's weeks ends the printout.
            if (GetWochenIndex(plan, w) == 0 || GetWochenIndex(plan, wochenEnde) == 0)
                return;
        }

        // The report object added most recently for this object. AddFolgeberichte sets the page
        // break on it once all weeks are done, so it has to follow each grid and legend table.
        TMarletDxReportObject* last = nullptr;
        bool legendeZuletzt = false;
        // The first round runs without a test, so each object that gets here has at least one
        // grid. Further weeks follow while their first day is not past Bis(): if that lies 10 days
        // after w, grids are made for w and w + 7, and w + 14 ends the loop. With all weeks in one
        // plan there is a single round.
        for (bool first = true; first || (!AlleWochen() && w <= Bis()); first = false) {
            TMarletDxReportGrid* grid = AddGrid();
            last = grid;
            legendeZuletzt = false;
            // A preliminary value: a legend replaces it further down, and AddFolgeberichte may
            // replace it for the last grid.
            grid->SetPageBreak(Seitenumbruch());
            grid->Title()->SetText(EinzelplanTitel(objekt, UeberschriftLayout(), NamePatternHeader()));
            grid->Title()->SetFont(Titel()->Schriftart());
            if (Zusatzinfos()) {
                const QString info = GetPlanobjektInfoText(objekt, NamePatternHeader());
                if (!info.isEmpty()) {
                    grid->Header()->SetText(info);
                    grid->Header()->SetFont(Infos()->Schriftart());
                }
            }
            grid->Footer()->SetText(Bemerkung()->Text());
            grid->Footer()->SetFont(Bemerkung()->Schriftart());
            grid->Edge()->SetColor(achse->Farbe());
            TMarletDxReportGridCells* cells = grid->Cells();
            cells->SetFont(termin->Schriftart());
            cells->SetColor(termin->FarbeKeinTermin());
            const int cols = DayOfWeekSpan(Tagesachse()->ErsterTag(), Tagesachse()->LetzterTag());
            cells->SetColCount(cols);
            cells->SetFixedColWidth(termin->FixeBreite());
            cells->SetSizable(termin->Zeitgleiche() == 2 ? TMarletDxReportGridPlateSizable::gpHorizontal
                                                          : TMarletDxReportGridPlateSizable::gpVertical);
            // The clamp keeps the cast within 0 to 2, so a stored value of -1 counts as 0 and one
            // of 7 as 2.
            cells->SetParallel(TMarletDxReportGridPlateParallel(std::clamp(termin->Zeitgleiche(), 0, 2)));
            // A provisional height from the minimum position, set again once the entries are
            // placed. With e = 2, a minimum of 8 and a start at 1 it is 16 rows; a start behind
            // the minimum gives 0 rather than a negative count.
            cells->SetRowCount(std::max(0, e * (achse->PositionBisMin() - von + 1)));
            TMarletDxReportGridColHeader* dayHeader = grid->AddColHeader();

            // The entries of the week (or of all weeks), freed with the list.
            TZETPlanEintragListe eintraege;
            if (AlleWochen()) {
                GetSchuelerPlaneintraege(objekt, 0, false, false, &eintraege, false, EinzelplanMaxEintraege());
            } else {
                // wochenEnde is the start of the week's last day, so 1 is added to take in that
                // whole day.
                GetObjektPlaneintraege(objekt, Vertretungsplaninfos(), false, w, wochenEnde + 1, &eintraege, nullptr,
                                       false, EinzelplanMaxEintraege(), false, false);
            }
            // The entries of the integrated class go into the same list, so that the merging, the
            // shadow filter, the row count and the legend below treat both classes as one plan.
            if (const auto* klasse = dynamic_cast<const TZETKlasse*>(objekt); klasse && klasse->IntegrierteKlasse()) {
                if (AlleWochen())
                    GetSchuelerPlaneintraege(klasse->IntegrierteKlasse(), 0, false, false, &eintraege, false,
                                             EinzelplanMaxEintraege());
                else
                    GetObjektPlaneintraege(klasse->IntegrierteKlasse(), Vertretungsplaninfos(), false, w,
                                           wochenEnde + 1, &eintraege, nullptr, false, EinzelplanMaxEintraege(), false,
                                           false);
            }
            // Has to happen before the plates are made, since each entry left in the list is
            // placed on its own.
            if (termin->BlockungenZusammenfassen())
                eintraege.BloeckeZusammenfassen();
            if (termin->KeineSchatteneintraege())
                EntferneSchatteneintraege(objekt, &eintraege);

            int32_t maxSlot = 0;
            for (int32_t i = 0; i < eintraege.Count(); ++i) {
                const TZETPlaneintrag* eintrag = eintraege.Items(i);
                const int iso = int(GetWochentag(eintrag->Start()));
                const int col = iso - ersterTag;
                // Entries on days that are not printed are dropped before maxSlot is updated, so
                // they cannot lengthen the grid. With a first day of 1, an entry on day 3 goes to
                // column 2.
                if (iso < ersterTag || iso > letzterTag || col >= cols)
                    continue;
                int32_t firstSlot = 0;
                int32_t lastSlot = 0;
                GetZeitrahmenBereich(zeitrahmen, firstSlot, lastSlot, eintrag->Start(), eintrag->Finish() - EineMinute);
                maxSlot = std::max(maxSlot, lastSlot);
                // Slots are numbered from the start of the time frame, rows from the first printed
                // position. With e = 2 and von = 3, four slots lie above the grid, so slot 6 lands
                // in row 2.
                const int32_t row = firstSlot - e * (von - 1);
                if (row >= 0 && row < e * (bisMax - von + 1))
                    AddPlaneintragPlates(grid, objekt, eintrag, AlleWochen(), true, NamePatternCell(), termin,
                                         lastSlot - firstSlot + 1, 0, col, row);
            }
            // Turns the latest slot back into a position counted from 1: slot 13 with e = 2 gives
            // 13 / 2 + 1 = 7. The upper limit of the time axis caps it.
            const int32_t g = std::min(maxSlot / e + 1, bisMax);
            // The grid ends at the later of the configured minimum and the last position in use,
            // but not beyond the rows of the time frame. With a minimum of 6, g = 7, 10 rows and
            // von = 3 this is 7 - 3 + 1 = 5 positions.
            const int32_t shown = std::min(std::max(achse->PositionBisMin(), g), zeilen) - von + 1;
            // A start behind the last available position would make the count negative; it then
            // becomes an empty grid.
            const int32_t r = std::max(0, shown);
            cells->SetRowCount(e * r);

            if (Trennlinien()->Sichtbar()) {
                for (int32_t i = 1; i <= std::min(cells->RowCount(), zeilen); ++i) {
                    const TZETZeitrahmenzeile* zeile = zeitrahmen->Zeilen()->GetItem(i - 1);
                    // No line is drawn for a row without a separator colour, nor at or below the
                    // lower edge of the grid: with e = 2 and 14 rows, i = 7 gives 14 and is
                    // skipped.
                    if (TColor(zeile->Trennlinienfarbe()) == clNone || i * e >= cells->RowCount())
                        continue;
                    TMarletDxReportGridLine* line = grid->AddLine();
                    line->SetRow(i * e);
                    line->SetColor(TColor(zeile->Trennlinienfarbe()));
                }
                const TZETZeitrahmenmarkierungsliste* marks = zeitrahmen->Markierungen();
                for (int32_t i = 0; marks && i < marks->Count(); ++i) {
                    const TZETZeitrahmenmarkierung* mark = marks->GetItem(i);
                    const int32_t row = mark->Zeile() * e + mark->Unterzeile();
                    if (row >= cells->RowCount())
                        continue;
                    TMarletDxReportGridLine* line = grid->AddLine();
                    line->SetRow(row);
                    line->SetColor(TColor(mark->Farbe()));
                }
            }
            // Walks over the rows of the grid, so it relies on the final row count set above. When
            // all weeks are printed, w is still 0 and is not used as a date there.
            if (termin->SperrungenSichtbar())
                AddSperrungen(objekt, grid, w);
            if (MitAufsichten(objekt)) {
                AddAufsichten(objekt, grid, w);
                dayHeader->SetStretchFactor(1.5);
            }

            // Day headings.
            const TZETPlanTagesachse* tage = Tagesachse();
            const bool kurz = tage->Format() == QStringLiteral("dd");
            // ersterTag + i - 1 is the day counted from 0 within the week. It serves as the index
            // for the weekday name, or is added to w for the date: with ersterTag = 1, column 2 is
            // headed w + 2.
            for (int i = 0; i < cols; ++i) {
                TMarletDxReportGridColHeaderPlate* plate = dayHeader->AddPlate();
                if (AlleWochen())
                    plate->SetText(kurz ? GetPlanWochentagName(plan, ersterTag + i - 1)
                                        : GetPlanWochentagLangname(plan, ersterTag + i - 1));
                else
                    plate->SetText(platform::FormatDateTime(kurz ? QStringLiteral("ddd dd.mm.yy") : QStringLiteral("dddd dd.mm.yyyy"),
                                                  w + ersterTag + i - 1));
                plate->SetAlignment(tage->Ausrichtung());
                plate->SetColor(tage->Hintergrund());
                plate->SetFont(ReportContrastFont(tage->Schriftart(), tage->Hintergrund()));
            }

            // The time axis.
            const TZETPlanZeitachsenFormat format = achse->Format();
            const platform::TFont achsenFont = ReportContrastFont(achse->Schriftart(), achse->Farbe());
            auto addAxisPlate = [&](TMarletDxReportGridRowHeader* AHeader, const QStringList& ALines, bool AAllSides) {
                TMarletDxReportGridRowHeaderPlate* plate = AHeader->AddPlate();
                // One axis plate spans all e grid rows of its position, which keeps the axis level
                // with the cells.
                plate->SetLength(e);
                plate->SetTextLines(ALines);
                plate->SetAlignment(achse->Ausrichtung());
                plate->SetColor(achse->Farbe());
                plate->SetFont(achsenFont);
                // Leaves the right side open where the texts ask for it.
                if (!AAllSides)
                    plate->SetSides({TMarletCellSide::csLeft, TMarletCellSide::csTop, TMarletCellSide::csBottom});
            };
            // These two formats split their text over two header columns; with the others axis2
            // stays null and only the first text is used.
            const bool zweiteAchse = format == TZETPlanZeitachsenFormat::zlfPosAnfangszeit
                                     || format == TZETPlanZeitachsenFormat::zlfPosZeitraum;
            TMarletDxReportGridRowHeader* axis = grid->AddRowHeader();
            TMarletDxReportGridRowHeader* axis2 = zweiteAchse ? grid->AddRowHeader() : nullptr;
            for (int32_t k = 0; k < r; ++k) {
                const int32_t index = von + k - 1;
                // r already keeps the index below the number of rows. The lower test matters for a
                // start position below 1, where the index would be -1; the texts are then asked
                // for with a null row.
                const TZETZeitrahmenzeile* zeile =
                    index >= 0 && index < zeilen ? zeitrahmen->Zeilen()->GetItem(index) : nullptr;
                const TZETZeitachsenTexte texte = ReportZeitachsenTexte(format, zeile);
                addAxisPlate(axis, texte.Erste, texte.AlleSeiten);
                if (axis2)
                    addAxisPlate(axis2, texte.Zweite, true);
            }

            cells->SetColWidthInMM(termin->Breite());
            cells->SetPlateWidthInMM(termin->Breite());
            // The configured height is that of a whole position and is shared among its e rows,
            // rounded to whole millimetres: 25 with e = 2 gives 12.5 and so 13.
            cells->SetPlateHeightInMM(int(std::lround(double(termin->Hoehe()) / e)));

            if (Legende()) {
                // This changes the list itself. It must not move up, because the plates, the row
                // count and the merging need the full set of entries, while the legend wants each
                // subject once.
                eintraege.EntferneDoppelteFaecher();
                if (eintraege.Count() > 0) {
                    TMarletDxReportTable* table = AddTable();
                    table->SetPageBreak(false);
                    table->SetBorder(false);
                    TMarletDxReportTableCells* tcells = table->Cells();
                    tcells->SetColCount(3);
                    tcells->SetRowCount(eintraege.Count());
                    const bool fachKurz =
                        termin->Inhalte()->Fach()->Format() == TZETPlanFachinhaltformat::fifKuerzel;
                    // In a teacher's plan the teacher is the object of the plan itself, so the
                    // legend leaves that column empty.
                    const bool mitLehrer = !dynamic_cast<TZETLehrerEinzelplanReportLink*>(this);
                    platform::TFont font = termin->Schriftart();
                    // The legend takes over the typeface of the entries but not their colour.
                    font.Color = int32_t(clBlack);
                    auto addCell = [&](int ACol, int ARow, const QString& AText) {
                        TMarletDxReportTablePlate* plate = tcells->AddPlate(ACol, ARow);
                        plate->SetText(AText);
                        plate->SetSides({});
                        plate->SetWordBreak(true);
                        plate->SetAutoWidth(true);
                        plate->SetFont(font);
                        plate->SetAlignment(TAlignment::taLeftJustify);
                    };
                    for (int32_t i = 0; i < eintraege.Count(); ++i) {
                        const TZETPlaneintrag* eintrag = eintraege.Items(i);
                        addCell(0, i, GetPlaneintragFaecherText(eintrag, fachKurz));
                        if (mitLehrer)
                            addCell(1, i, GetPlaneintragLehrerText(eintrag, false, NamePatternCell()));
                    }
                    // A page break takes effect after the object that carries it. The grid
                    // therefore decides whether the legend starts a new page, and the table
                    // becomes the object that later reports follow.
                    grid->SetPageBreak(LegendeNextPage());
                    last = table;
                    legendeZuletzt = true;
                }
            }
            if (AlleWochen())
                break;
            w += 7;
            wochenEnde += 7;
        }
        // Called once per object, after its last week, so event list and time account are not
        // repeated for each grid.
        AddFolgeberichte(objekt, last, legendeZuletzt);
    }
}

// The break on ALast separates it from what comes next. With an event list that is the list, so
// the list's own setting applies and the general page break moves on to the end of the list;
// without one the general page break goes straight to ALast.
void TZETEinzelplanReportLink::AddFolgeberichte(const TZETStammobjekt* AObjekt, TMarletDxReportObject* ALast, bool)
{
    if (!ALast)
        return;
    if (Veranstaltungsliste()) {
        ALast->SetPageBreak(VeranstaltungslisteAufNeuerSeite());
        AddVeranstaltungslisteFor(AObjekt, Seitenumbruch());
    } else {
        ALast->SetPageBreak(Seitenumbruch());
    }
}

// Adds the comparison of a teacher's target and actual hours behind the event list. Each report
// sets the break on its predecessor before it is added, so the order of the steps here is also the
// order on paper. Without a plan, or when the plan protects teacher data, only the reports of the
// base class are printed.
void TZETLehrerEinzelplanReportLink::AddFolgeberichte(const TZETStammobjekt* AObjekt, TMarletDxReportObject* ALast,
                                                       bool ALegendeZuletzt)
{
    const TZETPlan* plan = AObjekt->Plan();
    if (!ALast || !plan || plan->Einstellungen()->TeacherPrivacy()) {
        TZETEinzelplanReportLink::AddFolgeberichte(AObjekt, ALast, ALegendeZuletzt);
        return;
    }
    if (Veranstaltungsliste()) {
        ALast->SetPageBreak(VeranstaltungslisteAufNeuerSeite());
        const bool pageBreak = Seitenumbruch() && (LehrerSollIstVergleich() ? LehrerSollIstVergleichAufNeuerSeite() : true);
        AddVeranstaltungslisteFor(AObjekt, pageBreak);
        // The list just added is now the last object, and the break before the comparison has to
        // be set on it instead of on the grid or legend.
        if (ObjectCount() > 0)
            ALast = GetObject(ObjectCount() - 1);
    }
    if (LehrerSollIstVergleich()) {
        ALast->SetPageBreak(LehrerSollIstVergleichAufNeuerSeite());
        AddLehrerZeitkonto(this, const_cast<TZETLehrer*>(dynamic_cast<const TZETLehrer*>(AObjekt)),
                           LehrerSollIstVergleich(), Seitenumbruch(), true, Bemerkung());
    }
    // With neither report the last grid gets the general page break, while a closing legend table
    // keeps the value it was given when it was made.
    if (!Veranstaltungsliste() && !LehrerSollIstVergleich() && !ALegendeZuletzt)
        ALast->SetPageBreak(Seitenumbruch());
}

// Objects that are not a TZETPlanobjekt have no event list and are passed over without a message.
void TZETEinzelplanReportLink::AddVeranstaltungslisteFor(const TZETStammobjekt* AObjekt, bool APageBreak)
{
    if (const auto* objekt = dynamic_cast<const TZETPlanobjekt*>(AObjekt))
        AddVeranstaltungsliste(this, objekt, Veranstaltungsliste(), Bemerkung(), APageBreak, true);
}

// Colours each cell in which the object is not available. For every day and slot three sources are
// tried in order, and the first hit wins: a lesson-free calendar entry, a time preference, an
// absence. When all weeks are printed there are no dates, both flags stay false and only the
// preferences are looked up.
void TZETEinzelplanReportLink::AddSperrungen(const TZETStammobjekt* AObjekt, TMarletDxReportGrid* AGrid,
                                             double AWochenbeginn)
{
    const TZETPlan* plan = AObjekt->Plan();
    const TZETZeitrahmen* zeitrahmen = AObjekt->Timeframe();
    const int32_t e = std::max<int32_t>(1, zeitrahmen->EinheitenProStd());
    // The number of slots above the first printed row, for example 2 * (3 - 1) = 4. It is added to
    // a row to get the slot and taken off a slot to get the row.
    const int32_t shift = e * (Zeitachse()->PositionVon() - 1);
    const int ersterTag = ReportIsoTag(Tagesachse()->ErsterTag());
    TMarletDxReportGridCells* cells = AGrid->Cells();
    const TColor scheduler13 = ReportSchedulerColor(13);
    const auto* lehrer = dynamic_cast<const TZETLehrer*>(AObjekt);
    // Lesson-free days and absences are searched over the plan's lists: when
    // none touches the printed days, no slot needs the search.
    bool kalender = false;
    bool fehlzeiten = false;
    if (!AlleWochen()) {
        // The date of the first printed column; adding the number of columns gives the end, which
        // is the day after the last one.
        const double von = AWochenbeginn + ersterTag - 1;
        const double bis = von + cells->ColCount();
        kalender = FindUnterrichtsfreiEintrag(plan, AObjekt, von, bis) != nullptr;
        fehlzeiten = GetFehlzeit(AObjekt, false, von, bis) != nullptr;
    }
    for (int c = 0; c < cells->ColCount(); ++c) {
        const int32_t woche = AlleWochen() ? 0 : GetWochenIndex(plan, AWochenbeginn + c);
        for (int n = 0; n < cells->RowCount(); ++n) {
            double start = 0;
            double ende = 0;
            GetStundeZeitraum(plan, zeitrahmen, woche, c + ersterTag - 1, shift + n, start, ende);
            TColor color = clNone;
            QString text;
            bool found = false;
            if (kalender)
                if (const TZETKalendereintrag* k = FindUnterrichtsfreiEintrag(plan, AObjekt, start, ende)) {
                    // An entry without a category passes clNone on, with the scheduler colour as
                    // the default.
                    const TColor kat = k->Kategorie() ? TColor(k->Kategorie()->Farbe()) : clNone;
                    color = ColorOrDefault(kat, scheduler13);
                    text = k->Anzeige();
                    found = true;
                }
            if (!found) {
                // Preferences are searched by a day counted from 1, whereas the period above uses
                // a day counted from 0: column 2 with ersterTag = 1 gives 3.
                const auto tag = TZETDay(((c + ersterTag - 1) % 256) + 1);
                if (const TZETAbstraktePraeferenz* p = FindZeitpraeferenz(AObjekt, tag, 0, nullptr, start, ende)) {
                    color = ColorOrDefault(Termin()->SperrungenFarbe(), scheduler13);
                    text = GetPraeferenzText(p, false);
                    found = true;
                }
            }
            if (!found && fehlzeiten)
                if (const TZETFehlzeit* f = GetFehlzeit(AObjekt, false, start, ende)) {
                    // With this setting a teacher's plan shows only the word "abwesend" in the
                    // general absence colour, so the reason cannot be read from text or colour.
                    // Without a colour table the colour of the absence itself is used.
                    const bool abwesend =
                        lehrer && plan->Einstellungen()->FehlgruendeAnzeigen() == TZETFehlgruendeAnzeigen::paAbsent;
                    color = abwesend && Colors() ? Colors()->AbsenceColor : GetFehlzeitFarbe(f);
                    // Only the slot in which the absence begins is labelled; the ones after it are
                    // coloured but stay without text.
                    if (IstFehlzeitBeginn(AObjekt, f, start))
                        text = abwesend ? QStringLiteral("abwesend") : GetFehlgrundText(f, false);
                    found = true;
                }
            if (!found)
                continue;
            int32_t firstSlot = 0;
            int32_t lastSlot = 0;
            // Looks the slot up again from its times, with the end moved back by a minute so that
            // the following slot is not hit.
            GetZeitrahmenBereich(zeitrahmen, firstSlot, lastSlot, start, ende - EineMinute);
            TMarletDxReportGridPlate* plate = cells->AddPlate(c, firstSlot - shift, 0, 1);
            plate->SetColor(color);
            plate->SetFont(Termin()->Schriftart());
            TMarletDxReportGridPlateLabel* label = plate->AddLabel();
            label->SetText(text);
            label->SetFont(ReportContrastFont(Termin()->Schriftart(), color));
        }
    }
}

void TZETLehrerEinzelplanReportLink::AddAufsichten(const TZETStammobjekt* AObjekt, TMarletDxReportGrid* AGrid,
                                                   double AWochenbeginn)
{
    const auto* lehrer = dynamic_cast<const TZETLehrer*>(AObjekt);
    if (!lehrer)
        return;
    TMarletDxReportGridCells* cells = AGrid->Cells();
    AddLehrerAufsichtLabels(lehrer, cells, Aufsichten(), AlleWochen(), Vertretungsplaninfos(), AWochenbeginn, 0,
                            cells->ColCount(), 0, cells->RowCount(), [](int ATag, int32_t ASlot, int& ACol, int& ARow) {
                                ACol = ATag;
                                ARow = ASlot;
                            });
}

// Walks through ATage days with ASlots slots each and adds a label for every slot whose time
// window holds a supervision. APlace receives the counters of the two loops, not the absolute day
// and slot, and returns the cell; the caller thus decides how days and slots lie in its grid.
// Teacher, settings, plan and time frame must not be null.
void AddLehrerAufsichtLabels(const TZETLehrer* ALehrer, TMarletDxReportGridCells* ACells,
                             const TZETPlanAufsichten* ASettings, bool AAlleWochen, bool AVertretungsplaninfos,
                             double AWochenbeginn, int AErsterTag, int ATage, int32_t AShift, int32_t ASlots,
                             const std::function<void(int, int32_t, int&, int&)>& APlace)
{
    const TZETPlan* plan = ALehrer->Plan();
    const TZETZeitrahmen* zeitrahmen = ALehrer->Timeframe();
    const TColor color = ColorOrDefault(ASettings->Farbe(), ReportSchedulerColor(9));
    const TTesmarOptions* options = GetOptions();
    // Without an options object the times are shown.
    const bool mitZeiten = options ? options->SupervisionTimes() : true;
    for (int d = 0; d < ATage; ++d) {
        const int tag = AErsterTag + d;
        const int32_t woche = AAlleWochen ? 0 : GetWochenIndex(plan, AWochenbeginn + tag);
        double vorEnde = 0;
        for (int32_t k = 0; k < ASlots; ++k) {
            double start = 0;
            double ende = 0;
            GetStundeZeitraum(plan, zeitrahmen, woche, tag, AShift + k, start, ende);
            // The first slot looks from midnight on, every other from the end
            // of the slot before, so breaks between slots are not missed.
            const double fensterVon = k == 0 ? std::floor(start) : vorEnde;
            // Moved on before the search can skip the slot, so each window starts where the slot
            // before ended. If one slot ends at 8:45 and the next runs from 8:55 to 9:40, the
            // second window is 8:45 to 9:40 and covers the break.
            vorEnde = ende;
            TZETFehlzeit* fehlzeit = nullptr;
            TZETAufsichtsVertretung* vertretung = nullptr;
            TZETAufsicht* aufsicht = nullptr;
            // Across all weeks the search goes by weekday and without substitutions. For a dated
            // week no weekday is given, since the window already carries the date.
            const bool found =
                AAlleWochen ? FindLehrerAufsicht(ALehrer, GetPlanWochentag(plan, tag), false, fehlzeit, vertretung,
                                                 aufsicht, fensterVon, ende)
                            : FindLehrerAufsicht(ALehrer, TZETDay::zetNoDay, AVertretungsplaninfos, fehlzeit,
                                                 vertretung, aufsicht, fensterVon, ende);
            // A hit that brings only an absence gets no label; the absence matters just for the
            // text of a supervision or its substitution.
            if (!found || (!aufsicht && !vertretung))
                continue;
            int col = 0;
            int row = 0;
            APlace(d, k, col, row);
            TMarletDxReportGridLabel* label = ACells->AddLabel();
            label->SetCol(col);
            label->SetRow(row);
            label->SetFont(ReportContrastFont(ASettings->Schriftart(), ASettings->Farbe()));
            label->SetAlignment(ASettings->Ausrichtung());
            label->SetColor(color);
            label->SetText(GetAufsichtText(ALehrer, aufsicht, vertretung, mitZeiten, fehlzeit));
        }
    }
}
