// The overall plan: the timetables of all selected objects side by side in
// one grid, one column per object, the days as bands of the shown rows.
#include <algorithm>
#include <cmath>

#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "foundation/MarletDateTime.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Erzeugen.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "printing/MarletDxReportGrid.h"
#include "printing/uPlanReportLink.h"

namespace {

// The extra heading of an object: a class's first class teacher, a
// teacher's room, a room's responsible teacher.
QString GesamtplanZusatz(const TZETStammobjekt* AObjekt)
{
    const TZETDataObject* zusatz = nullptr;
    if (const auto* k = dynamic_cast<const TZETKlasse*>(AObjekt))
        zusatz = k->Lehrer1();
    else if (const auto* l = dynamic_cast<const TZETLehrer*>(AObjekt))
        zusatz = l->Raum();
    else if (const auto* r = dynamic_cast<const TZETRaum*>(AObjekt))
        zusatz = r->Lehrer();
    return zusatz ? GetKuerzel(zusatz) : QString();
}

// The heading of a day: the plan's weekday name (AWochentag, 0 = Monday) in
// the undated plan, else the date, short or long as the day axis says.
QString GesamtplanTagText(const TZETPlan* APlan, const TZETPlanTagesachse* ATage, bool AAlleWochen, int AWochentag,
                          double ADatum)
{
    const bool kurz = ATage->Format() == QStringLiteral("dd");
    if (AAlleWochen)
        return kurz ? GetPlanWochentagName(APlan, AWochentag) : GetPlanWochentagLangname(APlan, AWochentag);
    return platform::FormatDateTime(kurz ? QStringLiteral("ddd dd.mm.") : QStringLiteral("dddd dd.mm."), ADatum);
}

} // namespace

void TZETGesamtplanReportLink::Assign(const platform::TReportLinkBase* Source)
{
    TZETPlanReportLink::Assign(Source);
    if (const auto* link = dynamic_cast<const TZETGesamtplanReportLink*>(Source); link && link != this) {
        SetFormat(link->Format());
        SetZusatzinfos(link->Zusatzinfos());
    }
}

void TZETLehrerGesamtplanReportLink::Assign(const platform::TReportLinkBase* Source)
{
    TZETGesamtplanReportLink::Assign(Source);
    if (const auto* link = dynamic_cast<const TZETLehrerGesamtplanReportLink*>(Source); link && link != this)
        SetAufsichten(link->Aufsichten());
}

void TZETLehrerGesamtplanReportLink::AddGesamtAufsichten(
    TMarletDxReportGrid* AGrid, double AWochenbeginn, int32_t ADayPosCount,
    const std::function<void(int, int, int32_t, int&, int&)>& APlace)
{
    if (!Aufsichten()->Sichtbar())
        return;
    TZETPlanAuswahl* auswahl = Auswahl();
    const TZETPlanTagesachse* tage = Tagesachse();
    const TZETZeitrahmen* zeitrahmen = auswahl->GetItem(0)->Timeframe();
    const int32_t shift = std::max<int32_t>(1, zeitrahmen->EinheitenProStd()) * (Zeitachse()->PositionVon() - 1);
    for (int o = 0; o < auswahl->Count(); ++o) {
        const auto* lehrer = dynamic_cast<const TZETLehrer*>(auswahl->GetItem(o));
        if (!lehrer)
            continue;
        AddLehrerAufsichtLabels(lehrer, AGrid->Cells(), Aufsichten(), AlleWochen(), Vertretungsplaninfos(),
                                AWochenbeginn, ReportIsoTag(tage->ErsterTag()) - 1,
                                DayOfWeekSpan(tage->ErsterTag(), tage->LetzterTag()), shift, ADayPosCount,
                                [&](int ATag, int32_t ASlot, int& ACol, int& ARow) { APlace(o, ATag, ASlot, ACol, ARow); });
    }
}

void TZETGesamtplanReportLink::AddReportObjects()
{
    // The first object's plan and time frame give the axes of the whole grid.
    TZETPlanAuswahl* auswahl = Auswahl();
    if (!auswahl || auswahl->Count() == 0)
        return;
    const TZETStammobjekt* erstes = auswahl->GetItem(0);
    const TZETPlan* plan = erstes ? erstes->Plan() : nullptr;
    const TZETZeitrahmen* zeitrahmen = erstes ? erstes->Timeframe() : nullptr;
    if (!plan || !zeitrahmen)
        return;
    if (Format() == TZETGesamtplanFormat::gpfTageStdLinks)
        AddTageStdLinks(plan, zeitrahmen);
    else if (Format() == TZETGesamtplanFormat::gpfTageObenStdLinks)
        AddTageObenStdLinks(plan, zeitrahmen);
    else if (Format() == TZETGesamtplanFormat::gpfTageStdOben)
        AddTageStdOben(plan, zeitrahmen);
}

void TZETGesamtplanReportLink::AddGesamtSperrungen(TMarletDxReportGrid* AGrid, double AErsterTag,
                                                   int32_t ADayPosCount,
                                                   const std::function<void(int, int, int32_t, int&, int&)>& APlace)
{
    TZETPlanAuswahl* auswahl = Auswahl();
    const TZETStammobjekt* erstes = auswahl->GetItem(0);
    const TZETPlan* plan = erstes->Plan();
    const TZETZeitrahmen* zeitrahmen = erstes->Timeframe();
    const TZETPlanTermin* termin = Termin();
    const int32_t e = std::max<int32_t>(1, zeitrahmen->EinheitenProStd());
    const int32_t shift = e * (Zeitachse()->PositionVon() - 1);
    const int ersterTag = ReportIsoTag(Tagesachse()->ErsterTag());
    const int daysCount = DayOfWeekSpan(Tagesachse()->ErsterTag(), Tagesachse()->LetzterTag());
    const TColor scheduler13 = ReportSchedulerColor(13);
    TMarletDxReportGridCells* cells = AGrid->Cells();
    for (int o = 0; o < auswahl->Count(); ++o) {
        const TZETStammobjekt* objekt = auswahl->GetItem(o);
        for (int d = 0; d < daysCount; ++d) {
            const int32_t woche = AlleWochen() ? 0 : GetWochenIndex(plan, AErsterTag + d);
            for (int32_t n = 0; n < ADayPosCount; ++n) {
                double start = 0;
                double ende = 0;
                GetStundeZeitraum(plan, zeitrahmen, woche, d + ersterTag - 1, shift + n, start, ende);
                TColor color = clNone;
                QString text;
                const TZETKalendereintrag* k =
                    woche != 0 ? FindUnterrichtsfreiEintrag(plan, objekt, start, ende) : nullptr;
                if (k) {
                    color = ColorOrDefault(k->Kategorie() ? TColor(k->Kategorie()->Farbe()) : clNone, scheduler13);
                    text = k->Anzeige();
                } else if (const TZETAbstraktePraeferenz* p = FindZeitpraeferenz(
                               objekt, TZETDay(((d + ersterTag - 1) % 256) + 1), 0, nullptr, start, ende)) {
                    color = ColorOrDefault(termin->SperrungenFarbe(), scheduler13);
                    text = GetPraeferenzText(p, false);
                } else {
                    continue;
                }
                int32_t t1 = 0;
                int32_t t2 = 0;
                GetZeitrahmenBereich(zeitrahmen, t1, t2, start, ende - 60.0 / 86400.0);
                int col = 0;
                int row = 0;
                APlace(o, d, t1 - shift, col, row);
                TMarletDxReportGridPlate* plate = cells->AddPlate(col, row, 0, 1);
                plate->SetTag(d);
                plate->SetColor(color);
                plate->SetFont(termin->Schriftart());
                TMarletDxReportGridPlateLabel* label = plate->AddLabel();
                label->SetText(text);
                label->SetFont(ReportContrastFont(termin->Schriftart(), color));
            }
        }
    }
}

TMarletDxReportGrid* TZETGesamtplanReportLink::AddGesamtGrid()
{
    const TZETPlanTermin* termin = Termin();
    TMarletDxReportGrid* grid = AddGrid();
    grid->SetPageBreak(Seitenumbruch());
    grid->Footer()->SetText(Bemerkung()->Text());
    grid->Footer()->SetFont(Bemerkung()->Schriftart());
    grid->Edge()->SetColor(Zeitachse()->Farbe());
    TMarletDxReportGridCells* cells = grid->Cells();
    cells->SetFont(termin->Schriftart());
    cells->SetColor(termin->FarbeKeinTermin());
    cells->SetFixedColWidth(termin->FixeBreite());
    cells->SetSizable(termin->Zeitgleiche() == 2 ? TMarletDxReportGridPlateSizable::gpHorizontal
                                                  : TMarletDxReportGridPlateSizable::gpVertical);
    cells->SetParallel(TMarletDxReportGridPlateParallel(std::clamp(termin->Zeitgleiche(), 0, 2)));
    return grid;
}

void TZETGesamtplanReportLink::LadeGesamtEintraege(const TZETStammobjekt* AObjekt, double AVon, double ABis,
                                                   TZETPlanEintragListe* AEintraege)
{
    const TZETPlanTermin* termin = Termin();
    const int32_t cap = std::min<int32_t>(8000000, GetMaxPlaneintraege());
    if (AlleWochen())
        GetSchuelerPlaneintraege(AObjekt, 0, false, false, AEintraege, false, cap);
    else
        GetObjektPlaneintraege(AObjekt, Vertretungsplaninfos(), false, AVon, ABis, AEintraege, nullptr, false, cap,
                               false, false);
    if (termin->BlockungenZusammenfassen())
        AEintraege->BloeckeZusammenfassen();
    if (termin->KeineSchatteneintraege())
        EntferneSchatteneintraege(AObjekt, AEintraege);
}

void TZETGesamtplanReportLink::AddTageObenStdLinks(const TZETPlan* APlan, const TZETZeitrahmen* AZeitrahmen)
{
    const TZETPlan* plan = APlan;
    const TZETZeitrahmen* zeitrahmen = AZeitrahmen;
    TZETPlanAuswahl* auswahl = Auswahl();
    const TZETPlanTermin* termin = Termin();
    const TZETPlanZeitachse* achse = Zeitachse();
    const TZETPlanTagesachse* tage = Tagesachse();
    const int32_t e = std::max<int32_t>(1, zeitrahmen->EinheitenProStd());
    const int32_t zeilen = zeitrahmen->Zeilen() ? zeitrahmen->Zeilen()->Count() : 0;
    const int32_t von = achse->PositionVon();
    const int32_t shift = e * (von - 1);
    const int ersterTag = ReportIsoTag(tage->ErsterTag());
    const int letzterTag = ReportIsoTag(tage->LetzterTag());
    const int daysCount = DayOfWeekSpan(tage->ErsterTag(), tage->LetzterTag());
    const int objekte = auswahl->Count();
    double w = 0;
    double wochenEnde = 0;
    if (!AlleWochen()) {
        const double tag = std::floor(Von());
        w = tag - (int(GetWochentag(tag)) - 1);
        wochenEnde = std::floor(double(GetPlanWochenEnde(plan, w)));
    }

    TMarletDxReportGrid* grid = AddGesamtGrid();
    TMarletDxReportGridCells* cells = grid->Cells();
    cells->SetColCount(objekte * daysCount);
    int32_t posCount = std::max(0, achse->PositionBisMin() - von + 1);
    int32_t dayPosCount = posCount * e;
    cells->SetRowCount(dayPosCount);

    int32_t z = 0;
    const int32_t bisMax = achse->PositionBisMax();
    for (int o = 0; o < objekte; ++o) {
        const TZETStammobjekt* objekt = auswahl->GetItem(o);
        if (bisMax > 0 && objekt) {
            TZETPlanEintragListe eintraege;
            LadeGesamtEintraege(objekt, w, wochenEnde + 1, &eintraege);
            for (int32_t i = 0; i < eintraege.Count(); ++i) {
                const TZETPlaneintrag* eintrag = eintraege.Items(i);
                const int iso = int(GetWochentag(eintrag->Start()));
                const int d = iso - ersterTag;
                if (iso < ersterTag || iso > letzterTag || d >= daysCount)
                    continue;
                int32_t s1 = 0;
                int32_t s2 = 0;
                GetZeitrahmenBereich(zeitrahmen, s1, s2, eintrag->Start(), eintrag->Finish());
                const int32_t r1 = s1 - shift;
                z = std::max(z, s2);
                if (r1 < 0 || r1 >= bisMax * e)
                    continue;
                AddPlaneintragPlates(grid, objekt, eintrag, AlleWochen(), true, NamePatternCell(), termin,
                                     s2 - s1 + 1, 0, objekte * d + o, r1);
            }
        }
        const int32_t grenze = bisMax < 1 ? 999999 : bisMax;
        posCount = std::max(0, std::min(std::min(std::max(achse->PositionBisMin(), std::min(grenze, z / e + 1)),
                                                 zeilen) - von + 1,
                                        zeilen));
        dayPosCount = posCount * e;
        cells->SetRowCount(dayPosCount);
    }

    const auto obenPlace = [objekte](int AObjekt, int ADay, int32_t ARow, int& ACol, int& ARow2) {
        ACol = AObjekt + ADay * objekte;
        ARow2 = ARow;
    };
    if (termin->SperrungenSichtbar())
        AddGesamtSperrungen(grid, w, dayPosCount, obenPlace);
    AddGesamtAufsichten(grid, w, dayPosCount, obenPlace);
    if (Trennlinien()->Sichtbar())
        for (int32_t i = 1; i <= std::min(posCount, zeilen); ++i) {
            const TColor farbe = TColor(zeitrahmen->Zeilen()->GetItem(i - 1)->Trennlinienfarbe());
            if (farbe == clNone || i * e >= cells->RowCount())
                continue;
            TMarletDxReportGridLine* line = grid->AddLine();
            line->SetRow(i * e);
            line->SetColor(farbe);
        }

    // Column headers: the days over their objects, the objects, the extras.
    TMarletDxReportGridColHeader* tagKopf = grid->AddColHeader();
    TMarletDxReportGridColHeader* objektKopf = grid->AddColHeader();
    TMarletDxReportGridColHeader* zusatzKopf = Zusatzinfos() ? grid->AddColHeader() : nullptr;
    const platform::TFont tagFont = ReportContrastFont(tage->Schriftart(), tage->Hintergrund());
    for (int d = 0; d < daysCount; ++d) {
        TMarletDxReportGridColHeaderPlate* tag = tagKopf->AddPlate();
        tag->SetLength(objekte);
        tag->SetText(GesamtplanTagText(plan, tage, AlleWochen(), ersterTag + d - 1, w + ersterTag + d - 1));
        tag->SetAlignment(tage->Ausrichtung());
        tag->SetColor(tage->Hintergrund());
        tag->SetFont(tagFont);
        for (int o = 0; o < objekte; ++o) {
            const TZETStammobjekt* objekt = auswahl->GetItem(o);
            TMarletDxReportGridColHeaderPlate* plate = objektKopf->AddPlate();
            plate->SetText(GetObjektAnzeigetext(objekt, true));
            plate->SetAlignment(tage->Ausrichtung());
            plate->SetColor(tage->Hintergrund());
            plate->SetFont(ReportContrastFont(Titel()->Schriftart(), tage->Hintergrund()));
            if (zusatzKopf) {
                TMarletDxReportGridColHeaderPlate* extra = zusatzKopf->AddPlate();
                extra->SetText(GesamtplanZusatz(objekt));
                extra->SetAlignment(tage->Ausrichtung());
                extra->SetColor(tage->Hintergrund());
                extra->SetFont(tagFont);
            }
        }
    }
    // The time axis.
    const platform::TFont achsenFont = ReportContrastFont(achse->Schriftart(), achse->Farbe());
    TMarletDxReportGridRowHeader* zeitKopf = grid->AddRowHeader();
    for (int32_t r = 0; r < posCount; ++r) {
        const int32_t index = von + r - 1;
        const TZETZeitrahmenzeile* zeile = index >= 0 && index < zeilen ? zeitrahmen->Zeilen()->GetItem(index) : nullptr;
        TMarletDxReportGridRowHeaderPlate* plate = zeitKopf->AddPlate();
        plate->SetLength(e);
        plate->SetTextLines({zeile ? zeile->Bezeichnung() + QStringLiteral(" ") : QString()});
        plate->SetAlignment(achse->Ausrichtung());
        plate->SetColor(achse->Farbe());
        plate->SetFont(achsenFont);
    }
    cells->SetColWidthInMM(termin->Breite());
    cells->SetPlateWidthInMM(termin->Breite());
    cells->SetPlateHeightInMM(int(std::lround(double(termin->Hoehe()) / e)));
}

void TZETGesamtplanReportLink::AddTageStdLinks(const TZETPlan* APlan, const TZETZeitrahmen* AZeitrahmen)
{
    const TZETPlan* plan = APlan;
    const TZETZeitrahmen* zeitrahmen = AZeitrahmen;
    TZETPlanAuswahl* auswahl = Auswahl();
    const TZETPlanTermin* termin = Termin();
    const TZETPlanZeitachse* achse = Zeitachse();
    const TZETPlanTagesachse* tage = Tagesachse();
    const int32_t e = std::max<int32_t>(1, zeitrahmen->EinheitenProStd());
    const int32_t zeilen = zeitrahmen->Zeilen() ? zeitrahmen->Zeilen()->Count() : 0;
    const int32_t von = achse->PositionVon();
    const int32_t shift = e * (von - 1);
    const int32_t bisMax = achse->PositionBisMax() < 1 ? 999999 : achse->PositionBisMax();
    const int ersterTag = ReportIsoTag(tage->ErsterTag());
    const int letzterTag = ReportIsoTag(tage->LetzterTag());
    const int daysCount = DayOfWeekSpan(tage->ErsterTag(), tage->LetzterTag());
    const TZETDay ersterZet = TZETDay(ersterTag);
    const TZETDay letzterZet = TZETDay(letzterTag);
    const double erster = std::floor(Von());

    TMarletDxReportGrid* grid = AddGesamtGrid();
    TMarletDxReportGridCells* cells = grid->Cells();
    cells->SetColCount(auswahl->Count());
    int32_t posCount = std::min((achse->PositionBisMin() - von + 1) * e, zeilen);
    int32_t dayPosCount = posCount * e;
    cells->SetRowCount(std::max(0, daysCount * dayPosCount));

    int32_t z = std::min(von, zeilen);
    for (int o = 0; o < auswahl->Count(); ++o) {
        const TZETStammobjekt* objekt = auswahl->GetItem(o);
        const TZETZeitrahmen* eigener = objekt ? objekt->Timeframe() : nullptr;
        if (!eigener)
            continue;
        TZETPlanEintragListe eintraege;
        LadeGesamtEintraege(objekt, erster, std::floor(Bis()) + 1, &eintraege);
        for (int32_t i = 0; i < eintraege.Count(); ++i) {
            const TZETPlaneintrag* eintrag = eintraege.Items(i);
            int32_t s1 = 0;
            int32_t s2 = 0;
            GetZeitrahmenBereich(eigener, s1, s2, eintrag->Start(), eintrag->Finish());
            const int32_t r1 = s1 - shift;
            if (r1 >= dayPosCount)
                continue;
            const int d = AlleWochen() ? int(GetWochentag(eintrag->Start())) - 1
                                       : int(std::floor(eintrag->Start()) - erster);
            const int32_t r2 = s2 - shift;
            if (r2 < 0 || d < 0)
                continue;
            z = std::max(z, r2);
            if (!IstWochentagImBereich(plan, TZETDay(d + 1), ersterZet, letzterZet))
                continue;
            const int32_t row = std::max(r1, 0);
            AddPlaneintragPlates(grid, objekt, eintrag, AlleWochen(), true, NamePatternCell(), termin,
                                 r2 - row + 1, GetTagAbstand(plan, TZETDay(d + 1), ersterZet, letzterZet), o, row);
        }
    }
    posCount = std::min(std::max(achse->PositionBisMin(), std::min(bisMax, z + 1)) - von + 1, zeilen);
    posCount = std::max(0, posCount);
    dayPosCount = posCount * e;
    cells->SetRowCount(daysCount * dayPosCount);

    // Blockings go into their day's band (the tag moves them there below).
    if (termin->SperrungenSichtbar())
        AddGesamtSperrungen(grid, erster, dayPosCount, [](int AObjekt, int, int32_t ARow, int& ACol, int& ARow2) {
            ACol = AObjekt;
            ARow2 = ARow;
        });
    // Labels are not moved by the day bands: they go to their band's row.
    AddGesamtAufsichten(grid, erster - (ersterTag - 1), dayPosCount,
                        [dayPosCount](int AObjekt, int ADay, int32_t ARow, int& ACol, int& ARow2) {
                            ACol = AObjekt;
                            ARow2 = ADay * dayPosCount + ARow;
                        });

    // Separator lines between days and rows.
    for (int j = 0; j < daysCount; ++j)
        for (int32_t i = 0; i < posCount; ++i) {
            if (i == posCount - 1 && j >= 1 && j <= daysCount - 2) {
                if (Tagestrennlinie()->Sichtbar()) {
                    TMarletDxReportGridLine* line = grid->AddLine();
                    line->SetRow(j * dayPosCount);
                    line->SetColor(Tagestrennlinie()->Farbe());
                }
                continue;
            }
            if (!Trennlinien()->Sichtbar() || i >= zeilen)
                continue;
            const TColor farbe = TColor(zeitrahmen->Zeilen()->GetItem(i)->Trennlinienfarbe());
            const int32_t row = shift + i + j * dayPosCount + 1;
            if (farbe == clNone || row >= cells->RowCount())
                continue;
            TMarletDxReportGridLine* line = grid->AddLine();
            line->SetRow(row);
            line->SetColor(farbe);
        }

    // The day bands: every plate moves into the band of its day.
    for (int i = 0; i < cells->PlateCount(); ++i) {
        TMarletDxReportGridPlate* plate = cells->GetPlate(i);
        plate->SetRow(plate->Tag() * dayPosCount + plate->Row());
    }

    // Column headers: the objects, and their extra headings.
    TMarletDxReportGridColHeader* kopf = grid->AddColHeader();
    TMarletDxReportGridColHeader* zusatz = Zusatzinfos() ? grid->AddColHeader() : nullptr;
    for (int o = 0; o < auswahl->Count(); ++o) {
        const TZETStammobjekt* objekt = auswahl->GetItem(o);
        TMarletDxReportGridColHeaderPlate* plate = kopf->AddPlate();
        plate->SetText(GetObjektAnzeigetext(objekt, true));
        plate->SetAlignment(tage->Ausrichtung());
        plate->SetColor(tage->Hintergrund());
        plate->SetFont(ReportContrastFont(Titel()->Schriftart(), tage->Hintergrund()));
        if (zusatz) {
            TMarletDxReportGridColHeaderPlate* extra = zusatz->AddPlate();
            extra->SetText(GesamtplanZusatz(objekt));
            extra->SetAlignment(tage->Ausrichtung());
            extra->SetColor(tage->Hintergrund());
            extra->SetFont(ReportContrastFont(tage->Schriftart(), tage->Hintergrund()));
        }
    }

    // Row headers: the day of each band, then the rows of the time axis.
    const platform::TFont achsenFont = ReportContrastFont(achse->Schriftart(), achse->Farbe());
    TMarletDxReportGridRowHeader* tagKopf = grid->AddRowHeader();
    TMarletDxReportGridRowHeader* zeitKopf = grid->AddRowHeader();
    for (int d = 0; d < daysCount; ++d) {
        TMarletDxReportGridRowHeaderPlate* tag = tagKopf->AddPlate();
        tag->SetLength(std::max(1, dayPosCount));
        tag->SetText(GesamtplanTagText(plan, tage, AlleWochen(), ersterTag + d - 1, erster + d));
        tag->SetAlignment(achse->Ausrichtung());
        tag->SetColor(achse->Farbe());
        tag->SetFont(achsenFont);
        tag->SetSides({TMarletCellSide::csLeft, TMarletCellSide::csTop, TMarletCellSide::csBottom});
        for (int32_t r = 0; r < posCount; ++r) {
            const int32_t index = von + r - 1;
            const TZETZeitrahmenzeile* zeile =
                index >= 0 && index < zeilen ? zeitrahmen->Zeilen()->GetItem(index) : nullptr;
            TMarletDxReportGridRowHeaderPlate* plate = zeitKopf->AddPlate();
            plate->SetLength(e);
            QStringList lines;
            switch (achse->Format()) {
            case TZETPlanZeitachsenFormat::zlfAnfangszeit:
                lines << (zeile ? GetUhrzeitText(double(zeile->Start())) + QStringLiteral(" ") : QString());
                break;
            case TZETPlanZeitachsenFormat::zlfZeitraum:
                if (zeile)
                    lines << GetUhrzeitText(double(zeile->Start())) + QStringLiteral(" ")
                          << QStringLiteral(" ") + GetUhrzeitText(double(zeile->Ende())) + QStringLiteral(" ");
                break;
            default:
                lines << (zeile ? zeile->Bezeichnung() + QStringLiteral(" ") : QString());
                break;
            }
            plate->SetTextLines(lines);
            plate->SetAlignment(achse->Ausrichtung());
            plate->SetColor(achse->Farbe());
            plate->SetFont(achsenFont);
        }
    }
    cells->SetColWidthInMM(termin->Breite());
    cells->SetPlateWidthInMM(termin->Breite());
    cells->SetPlateHeightInMM(int(std::lround(double(termin->Hoehe()) / e)));
}

void TZETGesamtplanReportLink::AddTageStdOben(const TZETPlan* APlan, const TZETZeitrahmen* AZeitrahmen)
{
    TZETPlanAuswahl* auswahl = Auswahl();
    const TZETPlanTermin* termin = Termin();
    const TZETPlanZeitachse* achse = Zeitachse();
    const TZETPlanTagesachse* tage = Tagesachse();
    const int32_t e = std::max<int32_t>(1, AZeitrahmen->EinheitenProStd());
    const int32_t zeilen = AZeitrahmen->Zeilen() ? AZeitrahmen->Zeilen()->Count() : 0;
    const int32_t von = achse->PositionVon();
    const int32_t shift = e * (von - 1);
    const int ersterTag = ReportIsoTag(tage->ErsterTag());
    const int letzterTag = ReportIsoTag(tage->LetzterTag());
    const int daysCount = DayOfWeekSpan(tage->ErsterTag(), tage->LetzterTag());
    const int objekte = auswahl->Count();
    const int32_t posCount = std::max(0, std::min(zeilen, achse->PositionBisMin()));
    const int32_t dayPosCount = posCount * e;
    const platform::TFont tagFont = ReportContrastFont(tage->Schriftart(), tage->Hintergrund());
    const platform::TFont achsenFont = ReportContrastFont(achse->Schriftart(), achse->Farbe());

    // A grid a week from the Monday of Von's week, or one undated grid.
    double w = AlleWochen() ? 0 : std::floor(Von()) - (int(GetWochentag(std::floor(Von()))) - 1);
    const double bis = std::floor(Bis());
    do {
        const double wochenEnde = AlleWochen() ? 0 : std::floor(double(GetPlanWochenEnde(APlan, w)));
        TMarletDxReportGrid* grid = AddGesamtGrid();
        grid->Title()->SetFont(Titel()->Schriftart());
        TMarletDxReportGridCells* cells = grid->Cells();
        cells->SetSizable(TMarletDxReportGridPlateSizable::gpHorizontal);
        cells->SetColCount(daysCount * dayPosCount);
        cells->SetRowCount(objekte);
        for (int o = 0; o < objekte; ++o) {
            const TZETStammobjekt* objekt = auswahl->GetItem(o);
            if (!objekt || achse->PositionBisMax() <= 0)
                continue;
            TZETPlanEintragListe eintraege;
            LadeGesamtEintraege(objekt, w, wochenEnde + 1, &eintraege);
            for (int32_t i = 0; i < eintraege.Count(); ++i) {
                const TZETPlaneintrag* eintrag = eintraege.Items(i);
                const int iso = int(GetWochentag(eintrag->Start()));
                const int d = iso - ersterTag;
                if (iso < ersterTag || iso > letzterTag || d >= daysCount)
                    continue;
                int32_t s1 = 0;
                int32_t s2 = 0;
                GetZeitrahmenBereich(AZeitrahmen, s1, s2, eintrag->Start(), eintrag->Finish());
                const int32_t r1 = s1 - shift;
                // Slots past the shown rows would run into the next day.
                if (r1 < 0 || r1 >= dayPosCount)
                    continue;
                AddPlaneintragPlates(grid, objekt, eintrag, AlleWochen(), false, NamePatternCell(), termin,
                                     std::min(s2 - s1 + 1, dayPosCount - r1), 0, r1 + dayPosCount * d, o);
            }
        }
        const auto obenPlace = [dayPosCount](int AObjekt, int ADay, int32_t ARow, int& ACol, int& ARow2) {
            ACol = ADay * dayPosCount + ARow;
            ARow2 = AObjekt;
        };
        if (termin->SperrungenSichtbar())
            AddGesamtSperrungen(grid, w, dayPosCount, obenPlace);
        AddGesamtAufsichten(grid, w, dayPosCount, obenPlace);

        // Column headers: the days over their slots, the time axis each day.
        TMarletDxReportGridColHeader* tagKopf = grid->AddColHeader();
        TMarletDxReportGridColHeader* zeitKopf = grid->AddColHeader();
        for (int d = 0; d < daysCount; ++d) {
            TMarletDxReportGridColHeaderPlate* tag = tagKopf->AddPlate();
            tag->SetLength(dayPosCount);
            tag->SetText(GesamtplanTagText(APlan, tage, AlleWochen(), ersterTag + d - 1, w + ersterTag + d - 1));
            tag->SetAlignment(tage->Ausrichtung());
            tag->SetColor(tage->Hintergrund());
            tag->SetFont(tagFont);
            for (int32_t r = 0; r < posCount; ++r) {
                const int32_t index = von + r - 1;
                const TZETZeitrahmenzeile* zeile =
                    index >= 0 && index < zeilen ? AZeitrahmen->Zeilen()->GetItem(index) : nullptr;
                TMarletDxReportGridColHeaderPlate* plate = zeitKopf->AddPlate();
                plate->SetLength(e);
                plate->SetText(zeile ? zeile->Bezeichnung() : QString());
                plate->SetAlignment(achse->Ausrichtung());
                plate->SetColor(achse->Farbe());
                plate->SetFont(achsenFont);
            }
        }
        // Row headers: the objects and their extras.
        TMarletDxReportGridRowHeader* objektKopf = grid->AddRowHeader();
        TMarletDxReportGridRowHeader* zusatzKopf = Zusatzinfos() ? grid->AddRowHeader() : nullptr;
        for (int o = 0; o < objekte; ++o) {
            const TZETStammobjekt* objekt = auswahl->GetItem(o);
            TMarletDxReportGridRowHeaderPlate* plate = objektKopf->AddPlate();
            plate->SetLength(1);
            plate->SetTextLines({GetObjektAnzeigetext(objekt, true)});
            plate->SetAlignment(tage->Ausrichtung());
            plate->SetColor(tage->Hintergrund());
            plate->SetFont(ReportContrastFont(Titel()->Schriftart(), tage->Hintergrund()));
            if (zusatzKopf) {
                TMarletDxReportGridRowHeaderPlate* extra = zusatzKopf->AddPlate();
                extra->SetLength(1);
                extra->SetTextLines({GesamtplanZusatz(objekt)});
                extra->SetAlignment(tage->Ausrichtung());
                extra->SetColor(tage->Hintergrund());
                extra->SetFont(tagFont);
            }
        }
        const int breite = std::max(1, int(std::lround(double(termin->Breite()) / e)));
        cells->SetColWidthInMM(breite);
        cells->SetPlateWidthInMM(breite);
        cells->SetPlateHeightInMM(termin->Hoehe());
        w += 7;
    } while (!AlleWochen() && w <= bis);
}
