// The supervision plan: one grid per supervision area and week, days across
// and time-frame slots down, one plate per duty showing its teacher (and,
// in a dated week, the substitute).
#include <algorithm>
#include <cmath>

#include "controls/uColors.h"
#include "foundation/MarletDateTime.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aufsichten.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "printing/MarletDxReportGrid.h"
#include "printing/uPlanReportLink.h"
#include "views/uOptions.h"

// Walks the selected supervision areas and adds finished grids to the report; nothing is returned.
// The order inside a grid matters: cell settings come first, then the duty plates, which also
// record the lowest row in use, then the final row count, and last the day and time headers, which
// need that count. Positions are lessons counted from 1, while grid rows are the smaller time
// units of a lesson counted from 0, so most of the arithmetic converts between the two. Without a
// selection no grid is added.
void TZETAufsichtsplanReportLink::AddReportObjects()
{
    TZETPlanAuswahl* auswahl = Auswahl();
    if (!auswahl)
        return;
    const TZETPlanTermin* termin = Termin();
    const TZETPlanZeitachse* achse = Zeitachse();
    const TZETPlanTagesachse* tage = Tagesachse();
    const int ersterTag = ReportIsoTag(tage->ErsterTag());
    const bool kurz = tage->Format() == QStringLiteral("dd");
    for (int o = 0; o < auswahl->Count(); ++o) {
        // The selection may hold objects of other kinds; these are passed over, as is an area
        // without a plan or time frame.
        const auto* bereich = dynamic_cast<const TZETAufsichtsbereich*>(auswahl->GetItem(o));
        if (!bereich)
            continue;
        const TZETPlan* plan = bereich->Plan();
        const TZETZeitrahmen* zeitrahmen = bereich->Timeframe();
        if (!plan || !zeitrahmen)
            continue;
        // At least one unit per lesson, because e is a divisor further down.
        const int32_t e = std::max<int32_t>(1, zeitrahmen->EinheitenProStd());
        const int32_t zeilen = zeitrahmen->Zeilen() ? zeitrahmen->Zeilen()->Count() : 0;
        // Number of unit rows cut off above the first printed position. With 2 units per lesson
        // and PositionVon 3 it is 4, so slot 4 lands in row 0.
        const int32_t shift = e * (achse->PositionVon() - 1);
        double w = 0;
        if (!AlleWochen()) {
            // Drops the time of day and steps back to weekday 1 of that week: a start on weekday 3
            // goes back two days. Each later round therefore begins on the same weekday.
            const double tag = std::floor(Von());
            w = tag - (int(GetWochentag(tag)) - 1);
        }
        // The first round runs whatever the dates are. Later rounds exist only for dated plans and
        // go on while the week's start is not after Bis().
        for (bool first = true; first || (!AlleWochen() && w <= Bis()); first = false) {
            // Index 0 stands for the plan over all weeks; only an index above 0 makes the plates
            // dated ones.
            const int32_t woche = AlleWochen() ? 0 : GetWochenIndex(plan, w);
            TMarletDxReportGrid* grid = AddGrid();
            grid->SetPageBreak(Seitenumbruch());
            grid->Title()->SetText(GetObjektAnzeigetext(bereich, true));
            grid->Title()->SetFont(Titel()->Schriftart());
            grid->Header()->SetText(Bemerkung()->Text());
            grid->Header()->SetFont(Bemerkung()->Schriftart());
            grid->Edge()->SetColor(achse->Farbe());
            TMarletDxReportGridCells* cells = grid->Cells();
            cells->SetFont(termin->Schriftart());
            cells->SetColor(termin->FarbeKeinTermin());
            const int cols = DayOfWeekSpan(tage->ErsterTag(), tage->LetzterTag());
            cells->SetColCount(cols);
            // Provisional size from the minimum end position; it is set again once the duties are
            // placed.
            cells->SetRowCount(std::max(0, e * (achse->PositionBisMin() - achse->PositionVon() + 1)));
            cells->SetColWidthInMM(termin->Breite());
            cells->SetPlateWidthInMM(termin->Breite());
            cells->SetPlateHeightInMM(termin->Hoehe());

            int32_t groessteZeile = 0;
            const TZETAufsichtsliste* aufsichten = bereich->Aufsichten();
            // An area without a duty list still gets its grid, only without plates.
            for (int32_t i = 0; aufsichten && i < aufsichten->Count(); ++i) {
                const TZETAufsicht* aufsicht = aufsichten->GetItem(i);
                double start = 0;
                double ende = 0;
                if (!GetAufsichtZeiten(aufsicht, woche, start, ende))
                    continue;
                const int col = int(GetWochentag(start)) - 1;
                if (col < 0 || col >= cols)
                    continue;
                int32_t s1 = 0;
                int32_t s2 = 0;
                GetZeitrahmenBereich(zeitrahmen, s1, s2, start, ende);
                // A duty that begins above the first printed position is left out entirely, even
                // if it reaches into the printed rows.
                const int32_t row = s1 - shift;
                if (row < 0)
                    continue;
                // Both slots are included, so slots 4 to 5 give length 2; a plate never gets
                // shorter than one row.
                const int32_t length = std::max(1, s2 - s1 + 1);
                groessteZeile = std::max(groessteZeile, row + length - 1);
                AddAufsichtPlate(cells, col, row, length, aufsicht, woche > 0, NamePatternCell(), termin, start, ende);
            }
            // A maximum below 1 means no upper limit.
            const int32_t bisMax = achse->PositionBisMax() < 1 ? 999999 : achse->PositionBisMax();
            // The minimum end position wins over a smaller maximum, but the time frame's own row
            // count caps both. With PositionVon 1, a minimum of 8 and a frame of 6 rows, r is 6. A
            // range that ends before it starts gives 0.
            const int32_t r = std::max<int32_t>(
                0, std::min(std::max(achse->PositionBisMin(), std::min(bisMax, groessteZeile / e + 1)), zeilen)
                       - achse->PositionVon() + 1);
            cells->SetRowCount(e * r);

            TMarletDxReportGridColHeader* header = grid->AddColHeader();
            for (int i = 0; i < cols; ++i) {
                TMarletDxReportGridColHeaderPlate* plate = header->AddPlate();
                if (AlleWochen())
                    plate->SetText(kurz ? GetPlanWochentagName(plan, ersterTag + i - 1)
                                        : GetPlanWochentagLangname(plan, ersterTag + i - 1));
                else
                    plate->SetText(platform::FormatDateTime(kurz ? QStringLiteral("ddd dd.mm.")
                                                                 : QStringLiteral("dddd dd.mm."),
                                                            w + i));
                plate->SetAlignment(tage->Ausrichtung());
                plate->SetColor(tage->Hintergrund());
                plate->SetFont(ReportContrastFont(tage->Schriftart(), tage->Hintergrund()));
            }
            const TZETPlanZeitachsenFormat format = achse->Format();
            // These two formats need a second header column: the first shows the row's name, the
            // second its times.
            const bool zweite = format == TZETPlanZeitachsenFormat::zlfPosAnfangszeit
                                || format == TZETPlanZeitachsenFormat::zlfPosZeitraum;
            TMarletDxReportGridRowHeader* axis = grid->AddRowHeader();
            TMarletDxReportGridRowHeader* axis2 = zweite ? grid->AddRowHeader() : nullptr;
            const platform::TFont font = ReportContrastFont(achse->Schriftart(), achse->Farbe());
            for (int32_t k = 0; k < r; ++k) {
                // Positions count from 1 and the frame's rows from 0. An index outside the frame
                // leaves the texts empty but still adds a plate, so later labels keep their place.
                const int32_t index = achse->PositionVon() + k - 1;
                const TZETZeitrahmenzeile* zeile =
                    index >= 0 && index < zeilen ? zeitrahmen->Zeilen()->GetItem(index) : nullptr;
                const QString von = zeile ? GetUhrzeitText(double(zeile->Start())) : QString();
                const QString bis = zeile ? GetUhrzeitText(double(zeile->Ende())) : QString();
                QStringList lines;
                switch (format) {
                case TZETPlanZeitachsenFormat::zlfAnfangszeit:
                    lines << von;
                    break;
                case TZETPlanZeitachsenFormat::zlfZeitraum:
                    lines << von << bis;
                    break;
                default:
                    lines << (zeile ? zeile->Bezeichnung() : QString());
                    break;
                }
                // Each label spans e unit rows, so r labels cover exactly the e * r rows of the
                // cells. Both header columns must get one plate per round to stay level.
                auto add = [&](TMarletDxReportGridRowHeader* AHeader, const QStringList& ALines) {
                    TMarletDxReportGridRowHeaderPlate* plate = AHeader->AddPlate();
                    plate->SetLength(e);
                    plate->SetTextLines(ALines);
                    plate->SetAlignment(achse->Ausrichtung());
                    plate->SetColor(achse->Farbe());
                    plate->SetFont(font);
                };
                add(axis, lines);
                if (axis2)
                    add(axis2, format == TZETPlanZeitachsenFormat::zlfPosZeitraum ? QStringList{von, bis}
                                                                                  : QStringList{von});
            }
            // The plan over all weeks is complete after one grid.
            if (AlleWochen())
                break;
            w += 7;
        }
    }
}
