// The overall plan: the timetables of all selected objects side by side in
// one grid, one column per object, the days as bands of the shown rows.
#include <algorithm>
#include <cmath>

#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "foundation/MarletDateTime.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aufsichten.h"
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
    // At most one of the three casts succeeds for a given kind of object. Another kind, or a null
    // object, leaves zusatz null and so gives an empty text.
    const TZETDataObject* zusatz = nullptr;
    if (const auto* k = dynamic_cast<const TZETKlasse*>(AObjekt))
        zusatz = k->Lehrer1();
    else if (const auto* l = dynamic_cast<const TZETLehrer*>(AObjekt))
        zusatz = l->Raum();
    else if (const auto* r = dynamic_cast<const TZETRaum*>(AObjekt))
        zusatz = r->Lehrer();
    // An empty text is a valid result: the caller still adds a heading plate for the object, so
    // the extra headings stay lined up with the columns or rows.
    return zusatz ? GetKuerzel(zusatz) : QString();
}

// The heading of a day: the plan's weekday name (AWochentag, 0 = Monday) in
// the undated plan, else the date, short or long as the day axis says.
QString GesamtplanTagText(const TZETPlan* APlan, const TZETPlanTagesachse* ATage, bool AAlleWochen, int AWochentag,
                          double ADatum)
{
    // The day axis format "dd" alone selects the short form; any other format gives the long one.
    // The choice applies to plan weekday names and to dates alike.
    const bool kurz = ATage->Format() == QStringLiteral("dd");
    // In the undated plan ADatum is ignored, so callers may pass a date counted from week start 0.
    // In the dated plan AWochentag is ignored instead.
    if (AAlleWochen)
        return kurz ? GetPlanWochentagName(APlan, AWochentag) : GetPlanWochentagLangname(APlan, AWochentag);
    return platform::FormatDateTime(kurz ? QStringLiteral("ddd dd.mm.") : QStringLiteral("dddd dd.mm."), ADatum);
}

// What every overall plan takes from the first object's time frame and the
// day axis: slots a row, the shown rows from PositionVon, the days printed.
struct TGesamtAchsen
{
    // Turns the link's axis settings into plain numbers once, so that the heading builders count
    // in the same units. E is at least 1 because it is used as a divisor. Shift is the number of
    // slots before the first shown row: with E = 2 and Von = 3 it is 4, so slot 4 of the time
    // frame lands in grid row 0. Members initialise in declaration order, so E and Von must stay
    // declared before Shift.
    TGesamtAchsen(const TZETPlanReportLink& ALink, const TZETPlan* APlan, const TZETZeitrahmen* AZeitrahmen)
        : Link(ALink), Plan(APlan), Zeitrahmen(AZeitrahmen),
          E(std::max<int32_t>(1, AZeitrahmen->EinheitenProStd())),
          Zeilen(AZeitrahmen->Zeilen() ? AZeitrahmen->Zeilen()->Count() : 0),
          Von(ALink.Zeitachse()->PositionVon()), Shift(E * (Von - 1)),
          ErsterTag(ReportIsoTag(ALink.Tagesachse()->ErsterTag())),
          LetzterTag(ReportIsoTag(ALink.Tagesachse()->LetzterTag())),
          DaysCount(DayOfWeekSpan(ALink.Tagesachse()->ErsterTag(), ALink.Tagesachse()->LetzterTag()))
    {
    }
    // The time-axis texts of shown row r (time-frame row PositionVon + r - 1).
    TZETZeitachsenTexte Achse(int32_t r) const
    {
        // r counts from 0 and PositionVon from 1, so Von = 3 and r = 0 give index 2, the third row
        // of the time frame.
        const int32_t index = Von + r - 1;
        // A row outside the time frame passes a null row instead of reading past the list. Zeilen
        // is 0 when the frame has no row list, so the test also keeps that null list from being
        // used.
        return ReportZeitachsenTexte(Link.Zeitachse()->Format(),
                                     index >= 0 && index < Zeilen ? Zeitrahmen->Zeilen()->GetItem(index) : nullptr);
    }
    // Row 0 answers for the whole grid: the second axis heading is created once or not at all, and
    // then gets a plate for each row.
    bool MitZweiterAchse() const { return Achse(0).MitZweiter; }

    // The struct keeps a reference and two plain pointers and owns none of them. It must not
    // outlive the report link, the plan or the time frame it was built from.
    const TZETPlanReportLink& Link;
    const TZETPlan* Plan;
    const TZETZeitrahmen* Zeitrahmen;
    // Zeilen and Von count rows of the time frame, while Shift counts slots, E to a row. Mixing
    // the two goes unnoticed as long as E is 1.
    int32_t E, Zeilen, Von, Shift;
    int ErsterTag, LetzterTag, DaysCount;
};

// Used in pairs for neighbouring headings: the left one drops its right side and the right one its
// left side, so that the two read as one box.
const TMarletCellSides GesamtOhneRechts{TMarletCellSide::csLeft, TMarletCellSide::csTop, TMarletCellSide::csBottom};
const TMarletCellSides GesamtOhneLinks{TMarletCellSide::csTop, TMarletCellSide::csRight, TMarletCellSide::csBottom};

// The footer, edge and cell settings every overall grid starts with.
void SetupGesamtGrid(const TZETPlanReportLink& ALink, TMarletDxReportGrid* AGrid)
{
    // Runs directly after a grid is created. The layouts set their own row and column counts,
    // sizes and headings afterwards and may replace a setting made here, as the layouts with the
    // slots on top do with the sizing direction.
    const TZETPlanTermin* termin = ALink.Termin();
    AGrid->SetPageBreak(ALink.Seitenumbruch());
    AGrid->Footer()->SetText(ALink.Bemerkung()->Text());
    AGrid->Footer()->SetFont(ALink.Bemerkung()->Schriftart());
    AGrid->Edge()->SetColor(ALink.Zeitachse()->Farbe());
    TMarletDxReportGridCells* cells = AGrid->Cells();
    cells->SetFont(termin->Schriftart());
    cells->SetColor(termin->FarbeKeinTermin());
    cells->SetFixedColWidth(termin->FixeBreite());
    // Zeitgleiche is read twice: the value 2 turns the sizing direction to horizontal here, and
    // the same number selects the parallel mode below.
    cells->SetSizable(termin->Zeitgleiche() == 2 ? TMarletDxReportGridPlateSizable::gpHorizontal
                                                  : TMarletDxReportGridPlateSizable::gpVertical);
    // The setting is a plain number, so it is held to 0..2 before the cast; a stored value of 5
    // counts as 2 and a negative one as 0.
    cells->SetParallel(TMarletDxReportGridPlateParallel(std::clamp(termin->Zeitgleiche(), 0, 2)));
}

// Column width and plate sizes of the layouts with the slots down.
void SetGesamtGroessen(const TGesamtAchsen& A, TMarletDxReportGridCells* ACells)
{
    // The height set for an appointment is that of a whole time-frame row, while a grid row is one
    // slot, so it is divided by the slots per row. A height of 15 mm with 2 slots gives 7.5, which
    // lround turns into 8 mm a slot. The width needs no division because a column is a whole
    // object.
    const TZETPlanTermin* termin = A.Link.Termin();
    ACells->SetColWidthInMM(termin->Breite());
    ACells->SetPlateWidthInMM(termin->Breite());
    ACells->SetPlateHeightInMM(int(std::lround(double(termin->Hoehe()) / A.E)));
}

// The heading of an object (its extra heading with AZusatz).
void SetObjektKopf(const TZETPlanReportLink& ALink, TMarletDxReportGridHeaderPlate* APlate,
                   const TZETStammobjekt* AObjekt, bool AZusatz)
{
    // Object headings take colour and alignment from the day axis, but the name uses the title's
    // font and the extra heading the day axis font. The font goes through ReportContrastFont
    // together with the background so that both are chosen as a pair.
    const TZETPlanTagesachse* tage = ALink.Tagesachse();
    APlate->SetTextLines({AZusatz ? GesamtplanZusatz(AObjekt) : GetObjektAnzeigetext(AObjekt, true)});
    APlate->SetAlignment(tage->Ausrichtung());
    APlate->SetColor(tage->Hintergrund());
    APlate->SetFont(ReportContrastFont(AZusatz ? tage->Schriftart() : ALink.Titel()->Schriftart(), tage->Hintergrund()));
}

// A heading per object, and one of its extras in AZusatz when there is one.
template <class THeader>
void AddObjektKoepfe(const TZETPlanReportLink& ALink, THeader* AKopf, THeader* AZusatz,
                     const TZETPlanAuswahl* AAuswahl)
{
    // Plates are added in selection order, one per object, even when the text is empty. The cell
    // code uses the same index o for its column or row, so skipping an object here would shift the
    // headings against the cells. Layouts with days on top call this once per day on the same
    // headers.
    for (int o = 0; o < AAuswahl->Count(); ++o) {
        SetObjektKopf(ALink, AKopf->AddPlate(), AAuswahl->GetItem(o), false);
        if (AZusatz)
            SetObjektKopf(ALink, AZusatz->AddPlate(), AAuswahl->GetItem(o), true);
    }
}

// Heading of a day across the top. ALength is the number of grid columns the day covers: the
// objects of a day or its slots, depending on the layout.
void SetTagKopf(const TZETPlanReportLink& ALink, TMarletDxReportGridHeaderPlate* APlate, const QString& AText,
                int ALength)
{
    const TZETPlanTagesachse* tage = ALink.Tagesachse();
    APlate->SetLength(ALength);
    APlate->SetText(AText);
    APlate->SetAlignment(tage->Ausrichtung());
    APlate->SetColor(tage->Hintergrund());
    APlate->SetFont(ReportContrastFont(tage->Schriftart(), tage->Hintergrund()));
}

// Heading in the colours of the time axis. ALength counts grid cells, so one time-axis row passes
// A.E. The day bands on the left use it too, to match the axis next to them.
void SetAchsenKopf(const TZETPlanReportLink& ALink, TMarletDxReportGridHeaderPlate* APlate,
                   const QStringList& ALines, int ALength, const TMarletCellSides& ASides)
{
    const TZETPlanZeitachse* achse = ALink.Zeitachse();
    APlate->SetLength(ALength);
    APlate->SetTextLines(ALines);
    APlate->SetAlignment(achse->Ausrichtung());
    APlate->SetColor(achse->Farbe());
    APlate->SetFont(ReportContrastFont(achse->Schriftart(), achse->Farbe()));
    APlate->SetSides(ASides);
}

// APosCount time-axis rows in AKopf (all four sides with AAlleSeiten, else
// as the format says) and their times in AKopf2 when there is one.
template <class THeader>
void AddAchsenZeilen(const TGesamtAchsen& A, THeader* AKopf, THeader* AKopf2, int32_t APosCount, bool AAlleSeiten,
                     const TMarletCellSides& AZweiteSeiten)
{
    // Each shown row adds a plate of A.E cells, so a call fills APosCount * A.E cells of the
    // header. The caller's day heading has to cover the same number, or the following days drift:
    // 8 rows of 2 slots need a day of 16.
    for (int32_t r = 0; r < APosCount; ++r) {
        const TZETZeitachsenTexte texte = A.Achse(r);
        SetAchsenKopf(A.Link, AKopf->AddPlate(), texte.Erste, A.E,
                      AAlleSeiten || texte.AlleSeiten ? csAll : GesamtOhneRechts);
        // The second heading gets its plate in the same pass and with the same length, which keeps
        // position and times side by side.
        if (AKopf2)
            SetAchsenKopf(A.Link, AKopf2->AddPlate(), texte.Zweite, A.E, AZweiteSeiten);
    }
}

// Days and slots on the left: the objects (and their extras) over the
// columns; the day bands from AErsterTag, ADayPosCount rows each, with
// APosCount time-axis rows a day and, for the formats with the position and
// its times, a third heading of the times.
void AddTageStdLinksKoepfe(const TGesamtAchsen& A, TMarletDxReportGrid* AGrid, const TZETPlanAuswahl* AAuswahl,
                           bool AZusatz, double AErsterTag, int32_t ADayPosCount, int32_t APosCount)
{
    // ADayPosCount is given in slots and APosCount in time-frame rows; the first sets the height
    // of a day band, the second the number of axis plates inside it. The headers are created from
    // the outside in: day, position, times.
    const TZETPlanReportLink& link = A.Link;
    TMarletDxReportGridColHeader* kopf = AGrid->AddColHeader();
    AddObjektKoepfe(link, kopf, AZusatz ? AGrid->AddColHeader() : nullptr, AAuswahl);
    TMarletDxReportGridRowHeader* tagKopf = AGrid->AddRowHeader();
    TMarletDxReportGridRowHeader* zeitKopf = AGrid->AddRowHeader();
    TMarletDxReportGridRowHeader* zeitKopf2 = A.MitZweiterAchse() ? AGrid->AddRowHeader() : nullptr;
    // The weekday passed on counts from 0 and ErsterTag from 1, hence the - 1: a grid starting on
    // Tuesday (2) has weekday 1 at d = 0. AErsterTag is the date of the first band itself, so d is
    // simply added to it.
    for (int d = 0; d < A.DaysCount; ++d) {
        SetAchsenKopf(link, tagKopf->AddPlate(),
                      {GesamtplanTagText(A.Plan, link.Tagesachse(), link.AlleWochen(), A.ErsterTag + d - 1,
                                         AErsterTag + d)},
                      std::max(1, ADayPosCount), GesamtOhneRechts);
        AddAchsenZeilen(A, zeitKopf, zeitKopf2, APosCount, false, GesamtOhneLinks);
    }
}

// Days on top, slots on the left: a day over its objects, the objects, the
// extras; the time axis down the left (and its times for the formats with
// the position and its times).
void AddTageObenKoepfe(const TGesamtAchsen& A, TMarletDxReportGrid* AGrid, const TZETPlanAuswahl* AAuswahl,
                       bool AZusatz, double AWoche, int32_t APosCount)
{
    // Unlike the layout with the days on the left, this one expects the Monday of the week in
    // AWoche. The date of a day is that Monday plus ErsterTag + d - 1, so a grid starting on
    // Wednesday (3) shows Monday + 2 in its first column group.
    const TZETPlanReportLink& link = A.Link;
    const int objekte = AAuswahl->Count();
    TMarletDxReportGridColHeader* tagKopf = AGrid->AddColHeader();
    TMarletDxReportGridColHeader* objektKopf = AGrid->AddColHeader();
    TMarletDxReportGridColHeader* zusatzKopf = AZusatz ? AGrid->AddColHeader() : nullptr;
    for (int d = 0; d < A.DaysCount; ++d) {
        SetTagKopf(link, tagKopf->AddPlate(),
                   GesamtplanTagText(A.Plan, link.Tagesachse(), link.AlleWochen(), A.ErsterTag + d - 1,
                                     AWoche + A.ErsterTag + d - 1),
                   objekte);
        // The object headings are repeated under each day. This gives the column order day first,
        // then object, which the cells follow with objekte * d + o.
        AddObjektKoepfe(link, objektKopf, zusatzKopf, AAuswahl);
    }
    // The days share the same rows, so the time axis is added once, outside the day loop.
    TMarletDxReportGridRowHeader* zeitKopf = AGrid->AddRowHeader();
    AddAchsenZeilen(A, zeitKopf, A.MitZweiterAchse() ? AGrid->AddRowHeader() : nullptr, APosCount, false, csAll);
}

// Days and slots on top: a day over its slots, the time axis under each day
// (and its times for the formats with the position and its times); a row
// per object and, with AZusatz, its extras.
void AddTageStdObenKoepfe(const TGesamtAchsen& A, TMarletDxReportGrid* AGrid, const TZETPlanAuswahl* AAuswahl,
                          bool AZusatz, double AWoche, int32_t APosCount)
{
    // AWoche is the Monday of the week, as in the layout with the days on top and the slots on the
    // left. Here the time axis runs across and is repeated for each day, so a day heading spans
    // APosCount * A.E columns.
    const TZETPlanReportLink& link = A.Link;
    TMarletDxReportGridColHeader* tagKopf = AGrid->AddColHeader();
    TMarletDxReportGridColHeader* zeitKopf = AGrid->AddColHeader();
    TMarletDxReportGridColHeader* zeitKopf2 = A.MitZweiterAchse() ? AGrid->AddColHeader() : nullptr;
    for (int d = 0; d < A.DaysCount; ++d) {
        SetTagKopf(link, tagKopf->AddPlate(),
                   GesamtplanTagText(A.Plan, link.Tagesachse(), link.AlleWochen(), A.ErsterTag + d - 1,
                                     AWoche + A.ErsterTag + d - 1),
                   APosCount * A.E);
        AddAchsenZeilen(A, zeitKopf, zeitKopf2, APosCount, true, csAll);
    }
    // The objects are rows here, one for the whole week, so their headings are added once after
    // the day loop.
    TMarletDxReportGridRowHeader* objektKopf = AGrid->AddRowHeader();
    AddObjektKoepfe(link, objektKopf, AZusatz ? AGrid->AddRowHeader() : nullptr, AAuswahl);
}

// Width and height of the slot columns of the layout with the slots on top.
void SetStdObenGroessen(const TGesamtAchsen& A, TMarletDxReportGridCells* ACells)
{
    // A column is one slot, so here the width is divided and the height stays whole. 30 mm with 4
    // slots gives 7.5, rounded to 8 mm. The lower limit of 1 keeps a narrow setting with many
    // slots from rounding to a width of 0.
    const TZETPlanTermin* termin = A.Link.Termin();
    const int breite = std::max(1, int(std::lround(double(termin->Breite()) / A.E)));
    ACells->SetColWidthInMM(breite);
    ACells->SetPlateWidthInMM(breite);
    ACells->SetPlateHeightInMM(termin->Hoehe());
}

// The plan and time frame of the first selected object, which give the axes
// of the whole grid; false for an empty selection.
bool ErstesObjekt(const TZETPlanAuswahl* AAuswahl, const TZETPlan*& APlan, const TZETZeitrahmen*& AZeitrahmen)
{
    // The result is also false when the first object has no plan or no time frame. Both outputs
    // are written in either case, so after a false result at least one of them is null and neither
    // should be used.
    const TZETStammobjekt* erstes = AAuswahl && AAuswahl->Count() > 0 ? AAuswahl->GetItem(0) : nullptr;
    APlan = erstes ? erstes->Plan() : nullptr;
    AZeitrahmen = erstes ? erstes->Timeframe() : nullptr;
    return APlan && AZeitrahmen;
}

// The Monday of the week of ADatum.
double GesamtWochenbeginn(double ADatum)
{
    // GetWochentag counts Monday as 1, so a Thursday (4) goes back 3 days. The time of day is cut
    // off first, which makes the result midnight and lets callers add whole days to it.
    const double tag = std::floor(ADatum);
    return tag - (int(GetWochentag(tag)) - 1);
}

} // namespace

void TZETGesamtplanReportLink::Assign(const platform::TReportLinkBase* Source)
{
    // The base class copies the common settings from whatever link it is given; the fields of this
    // class follow only if the source is of this class or derived from it.
    TZETPlanReportLink::Assign(Source);
    // The cast also yields null for a null source, and the comparison with this skips copying a
    // link onto itself.
    if (const auto* link = dynamic_cast<const TZETGesamtplanReportLink*>(Source); link && link != this) {
        SetFormat(link->Format());
        SetZusatzinfos(link->Zusatzinfos());
    }
}

void TZETLehrerGesamtplanReportLink::Assign(const platform::TReportLinkBase* Source)
{
    TZETGesamtplanReportLink::Assign(Source);
    // A source that is a plain overall plan link still hands over its format and extra headings
    // through the base class, and the duty settings here stay as they are.
    if (const auto* link = dynamic_cast<const TZETLehrerGesamtplanReportLink*>(Source); link && link != this)
        SetAufsichten(link->Aufsichten());
}

// Puts the supervision duties of the selected teachers into a grid. The three layouts share this
// method and differ in APlace, which turns object, day and slot into a column and row.
// AWochenbeginn has to be the Monday of the week, not the first shown day.
void TZETLehrerGesamtplanReportLink::AddGesamtAufsichten(
    TMarletDxReportGrid* AGrid, double AWochenbeginn, int32_t ADayPosCount,
    const std::function<void(int, int, int32_t, int&, int&)>& APlace)
{
    if (!Aufsichten()->Sichtbar())
        return;
    // Reads the first object without a check: AddReportObjects has already returned for an empty
    // selection or a missing time frame, so this may be called only from within a layout.
    TZETPlanAuswahl* auswahl = Auswahl();
    const TZETPlanTagesachse* tage = Tagesachse();
    const TZETZeitrahmen* zeitrahmen = auswahl->GetItem(0)->Timeframe();
    const int32_t shift = std::max<int32_t>(1, zeitrahmen->EinheitenProStd()) * (Zeitachse()->PositionVon() - 1);
    for (int o = 0; o < auswahl->Count(); ++o) {
        // Selected objects that are not teachers have no duties to show here. They are skipped,
        // but o still counts them, so the later teachers keep their columns.
        const auto* lehrer = dynamic_cast<const TZETLehrer*>(auswahl->GetItem(o));
        if (!lehrer)
            continue;
        // AddLehrerAufsichtLabels works for one teacher and knows nothing of the selection; the
        // lambda adds the object index before it hands the place on to the layout. The first
        // weekday is passed counted from 0.
        AddLehrerAufsichtLabels(lehrer, AGrid->Cells(), Aufsichten(), AlleWochen(), Vertretungsplaninfos(),
                                AWochenbeginn, ReportIsoTag(tage->ErsterTag()) - 1,
                                DayOfWeekSpan(tage->ErsterTag(), tage->LetzterTag()), shift, ADayPosCount,
                                [&](int ATag, int32_t ASlot, int& ACol, int& ARow) { APlace(o, ATag, ASlot, ACol, ARow); });
    }
}

void TZETGesamtplanReportLink::AddReportObjects()
{
    const TZETPlan* plan = nullptr;
    const TZETZeitrahmen* zeitrahmen = nullptr;
    // Without a first object, plan and time frame no grid is added. The layout methods and their
    // helpers rely on this check and read the first object directly.
    if (!ErstesObjekt(Auswahl(), plan, zeitrahmen))
        return;
    if (Format() == TZETGesamtplanFormat::gpfTageStdLinks)
        AddTageStdLinks(plan, zeitrahmen);
    else if (Format() == TZETGesamtplanFormat::gpfTageObenStdLinks)
        AddTageObenStdLinks(plan, zeitrahmen);
    else if (Format() == TZETGesamtplanFormat::gpfTageStdOben)
        AddTageStdOben(plan, zeitrahmen);
}

// Marks the slots in which an object is blocked, testing them one by one for each object and shown
// day. It needs the final ADayPosCount, because slots past that number are not looked at. APlace
// turns object, day and shown slot into the cell of the layout.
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
            // Week 0 stands for the undated plan, which has no calendar. The value decides below
            // whether school-free entries are looked up at all.
            const int32_t woche = AlleWochen() ? 0 : GetWochenIndex(plan, AErsterTag + d);
            for (int32_t n = 0; n < ADayPosCount; ++n) {
                double start = 0;
                double ende = 0;
                // Gives the start and end of one slot. d and n count from the first shown day and
                // row, so both are moved back to the plan's own counting: with ersterTag = 2,
                // shift = 4, d = 1 and n = 3, weekday index 2 and slot 7 are asked for.
                GetStundeZeitraum(plan, zeitrahmen, woche, d + ersterTag - 1, shift + n, start, ende);
                TColor color = clNone;
                QString text;
                const TZETKalendereintrag* k =
                    woche != 0 ? FindUnterrichtsfreiEintrag(plan, objekt, start, ende) : nullptr;
                // A school-free entry wins over a time preference for the same slot: the
                // preference is searched only when no such entry was found, so a slot gets at most
                // one plate from this method.
                if (k) {
                    // An entry without a category, or with a category that has no colour, falls
                    // back to the scheduler colour fetched before the loops.
                    color = ColorOrDefault(k->Kategorie() ? TColor(k->Kategorie()->Farbe()) : clNone, scheduler13);
                    text = k->Anzeige();
                } else if (const TZETAbstraktePraeferenz* p = FindZeitpraeferenz(
                               objekt, TZETDay(((d + ersterTag - 1) % 256) + 1), 0, nullptr, start, ende)) {
                    color = ColorOrDefault(termin->SperrungenFarbe(), scheduler13);
                    text = GetPraeferenzText(p, false);
                } else {
                    // Neither kind of block covers the slot, so it gets no plate and the grid's
                    // own background stays visible.
                    continue;
                }
                int32_t t1 = 0;
                int32_t t2 = 0;
                // Times are fractions of a day, so 60 / 86400 is one minute. The end is moved back
                // by it so that a slot from 8:00 to 8:45 is looked up as 8:00 to 8:44 and does not
                // touch the slot that begins at 8:45. The plate is placed by the start slot t1.
                GetZeitrahmenBereich(zeitrahmen, t1, t2, start, ende - 60.0 / 86400.0);
                int col = 0;
                int row = 0;
                APlace(o, d, t1 - shift, col, row);
                TMarletDxReportGridPlate* plate = cells->AddPlate(col, row, 0, 1);
                // The tag holds the day counted from the first shown one. In the layout with the
                // day bands on the left APlace returns a row within the day, and the last step
                // there uses this tag to move the plate into its band. The other layouts place the
                // plate finally at once.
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
    // Creates a new grid on each call, so the layout that prints a grid per week calls it once a
    // week.
    TMarletDxReportGrid* grid = AddGrid();
    SetupGesamtGrid(*this, grid);
    return grid;
}

void TZETGesamtplanReportLink::LadeGesamtEintraege(const TZETStammobjekt* AObjekt, double AVon, double ABis,
                                                   TZETPlanEintragListe* AEintraege)
{
    const TZETPlanTermin* termin = Termin();
    // The number of entries loaded for one object is held to the smaller of the plan's own limit
    // and 8000000.
    const int32_t cap = std::min<int32_t>(8000000, GetMaxPlaneintraege());
    // The undated plan is loaded without a date range, so AVon and ABis count only in the other
    // branch. Callers pass the day after the last one as ABis, so that the last day is covered up
    // to midnight.
    if (AlleWochen())
        GetSchuelerPlaneintraege(AObjekt, 0, false, false, AEintraege, false, cap);
    else
        GetObjektPlaneintraege(AObjekt, Vertretungsplaninfos(), false, AVon, ABis, AEintraege, nullptr, false, cap,
                               false, false);
    // Blocks are merged before shadow entries are removed, so the removal works on the merged
    // list. Both steps change AEintraege in place, and callers must read the count afterwards.
    if (termin->BlockungenZusammenfassen())
        AEintraege->BloeckeZusammenfassen();
    if (termin->KeineSchatteneintraege())
        EntferneSchatteneintraege(AObjekt, AEintraege);
}

// Prints one grid for the week of Von, with a column per day and object. The row count depends on
// the entries found, so the plates come first, then the final row count, and after it everything
// that needs that count: blockings, duties, separator lines and headings.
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
    // The week starts on the Monday on or before Von. In the undated plan w stays 0 and serves as
    // a mere placeholder, since neither the loading nor the heading texts use dates there.
    if (!AlleWochen()) {
        const double tag = std::floor(Von());
        w = tag - (int(GetWochentag(tag)) - 1);
        wochenEnde = std::floor(double(GetPlanWochenEnde(plan, w)));
    }

    TMarletDxReportGrid* grid = AddGesamtGrid();
    TMarletDxReportGridCells* cells = grid->Cells();
    cells->SetColCount(objekte * daysCount);
    // A first row count from the minimum setting alone, so that the grid has a size while plates
    // are added. It is replaced below once the last used slot is known.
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
                // The day group of the entry, counted from the first shown weekday.
                const int d = iso - ersterTag;
                // Entries on weekdays outside the shown span are dropped before the column is
                // computed; a negative d would otherwise land in another day's or no column.
                if (iso < ersterTag || iso > letzterTag || d >= daysCount)
                    continue;
                int32_t s1 = 0;
                int32_t s2 = 0;
                GetZeitrahmenBereich(zeitrahmen, s1, s2, eintrag->Start(), eintrag->Finish());
                const int32_t r1 = s1 - shift;
                // z is taken before the row test and in slots of the time frame, without the
                // shift. An entry that is not drawn because it starts too early or too late can
                // therefore still lengthen the grid, up to the limits applied below.
                z = std::max(z, s2);
                if (r1 < 0 || r1 >= bisMax * e)
                    continue;
                // The length includes both end slots: s1 = 4 and s2 = 5 make 2. The column follows
                // the headings, day first and then object, so with 3 objects d = 2 and o = 1 give
                // column 7.
                AddPlaneintragPlates(grid, objekt, eintrag, AlleWochen(), true, NamePatternCell(), termin,
                                     s2 - s1 + 1, 0, objekte * d + o, r1);
            }
        }
        const int32_t grenze = bisMax < 1 ? 999999 : bisMax;
        // The last shown row is the last used one, but not less than PositionBisMin, not more than
        // PositionBisMax and not past the time frame. With e = 2 and z = 15 the last used row is
        // 15 / 2 + 1 = 8; with a minimum of 6, a maximum of 10, 12 frame rows and von = 1 that
        // gives 8 rows, or 16 slots. z only grows, so the value after the last object stands.
        posCount = std::max(0, std::min(std::min(std::max(achse->PositionBisMin(), std::min(grenze, z / e + 1)),
                                                 zeilen) - von + 1,
                                        zeilen));
        dayPosCount = posCount * e;
        cells->SetRowCount(dayPosCount);
    }

    // The same column rule as for the entries above. If one changes, the other and the headings
    // must change with it, or blockings and duties appear under the wrong object.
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
            // Rows without a separator colour get no line, and neither does the last row, whose
            // line would fall on the lower edge of the grid.
            if (farbe == clNone || i * e >= cells->RowCount())
                continue;
            TMarletDxReportGridLine* line = grid->AddLine();
            line->SetRow(i * e);
            line->SetColor(farbe);
        }

    const TGesamtAchsen achsen(*this, plan, zeitrahmen);
    // Uses the final posCount; with the first estimate the time axis could end before the last
    // appointment.
    AddTageObenKoepfe(achsen, grid, auswahl, Zusatzinfos(), w, posCount);
    SetGesamtGroessen(achsen, cells);
}

// Prints one grid with a column per object and the days stacked as bands. The height of a band is
// known only after the entries are read, so plates are first placed by their row within the day
// and moved into their band in a last pass over all of them.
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
    // A maximum below 1 means no upper limit; the large number then never decides the minimum it
    // is used in.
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
        // Entries are placed by the object's own time frame, while axis and separator lines come
        // from the first object's. An object without a time frame keeps its empty column.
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
            // Counts days from 0: by weekday in the undated plan, by distance from Von in the
            // dated one. For a Wednesday both give 2 when Von is the Monday before it.
            const int d = AlleWochen() ? int(GetWochentag(eintrag->Start())) - 1
                                       : int(std::floor(eintrag->Start()) - erster);
            const int32_t r2 = s2 - shift;
            // Drops entries that end above the first shown row and dated ones before the first
            // day. An entry that starts above that row but reaches into it is kept and cut below.
            if (r2 < 0 || d < 0)
                continue;
            z = std::max(z, r2);
            if (!IstWochentagImBereich(plan, TZETDay(d + 1), ersterZet, letzterZet))
                continue;
            // The part above the first shown row is cut off and the length is counted from the new
            // start: r1 = -1 and r2 = 2 give row 0 and a length of 3.
            const int32_t row = std::max(r1, 0);
            // The row handed over is counted within the day. The distance of the day from the
            // first shown one goes along with it, in the argument for which the other layouts pass
            // 0.
            AddPlaneintragPlates(grid, objekt, eintrag, AlleWochen(), true, NamePatternCell(), termin,
                                 r2 - row + 1, GetTagAbstand(plan, TZETDay(d + 1), ersterZet, letzterZet), o, row);
        }
    }
    posCount = std::min(std::max(achse->PositionBisMin(), std::min(bisMax, z + 1)) - von + 1, zeilen);
    // Settings that end before PositionVon would give a negative count; 0 leaves a grid without
    // rows instead.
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
                            // The row is already final: with bands of 8 slots, day 2 and slot 3
                            // give row 19.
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
            // The bound on i comes before the row is read. It also covers a time frame without a
            // row list, for which zeilen is 0 and no row may be fetched.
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
        // The tag is the day of the plate counted from the first shown one: tag 2, bands of 8
        // slots and row 3 give row 19. This has to run exactly once and after the last plate is
        // added; a second pass would move the plates again, and a plate added later would stay in
        // the first band.
        TMarletDxReportGridPlate* plate = cells->GetPlate(i);
        plate->SetRow(plate->Tag() * dayPosCount + plate->Row());
    }

    const TGesamtAchsen achsen(*this, plan, zeitrahmen);
    // The bands get their height in slots and the axis its length in rows, both from the final
    // counts, so the headings match the moved plates.
    AddTageStdLinksKoepfe(achsen, grid, auswahl, Zusatzinfos(), erster, dayPosCount, posCount);
    SetGesamtGroessen(achsen, cells);
}

// Prints the slots across and a row per object, with a separate grid for each week from Von to
// Bis. The number of columns is fixed before entries are read, so unlike in the other two layouts
// a late appointment does not widen the grid.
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
    // Built once before the loop, since the axes are the same for each week; the week's dates are
    // passed to the headings separately.
    const TGesamtAchsen achsen(*this, APlan, AZeitrahmen);

    // A grid a week from the Monday of Von's week, or one undated grid.
    double w = AlleWochen() ? 0 : std::floor(Von()) - (int(GetWochentag(std::floor(Von()))) - 1);
    const double bis = std::floor(Bis());
    // The body runs at least once, and exactly once in the undated plan. With Von on Wednesday the
    // 5th and Bis on Wednesday the 19th the grids start on Mondays the 3rd, 10th and 17th; the
    // next start, the 24th, is past Bis and ends the loop.
    do {
        const double wochenEnde = AlleWochen() ? 0 : std::floor(double(GetPlanWochenEnde(APlan, w)));
        TMarletDxReportGrid* grid = AddGesamtGrid();
        grid->Title()->SetFont(Titel()->Schriftart());
        TMarletDxReportGridCells* cells = grid->Cells();
        // Replaces the direction chosen by the common grid setup: time runs from left to right
        // here, so plates must grow sideways whatever the setting says.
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
                // Keeps d within the shown days, which the column r1 + dayPosCount * d depends on.
                if (iso < ersterTag || iso > letzterTag || d >= daysCount)
                    continue;
                int32_t s1 = 0;
                int32_t s2 = 0;
                GetZeitrahmenBereich(AZeitrahmen, s1, s2, eintrag->Start(), eintrag->Finish());
                const int32_t r1 = s1 - shift;
                // Slots past the shown rows would run into the next day.
                if (r1 < 0 || r1 >= dayPosCount)
                    continue;
                // The length is cut at the end of the day: with 12 columns a day, a start at 10
                // and 4 slots only 2 are drawn. Column and row are swapped compared with the other
                // layouts, so the object is the last argument.
                AddPlaneintragPlates(grid, objekt, eintrag, AlleWochen(), false, NamePatternCell(), termin,
                                     std::min(s2 - s1 + 1, dayPosCount - r1), 0, r1 + dayPosCount * d, o);
            }
        }
        // Days and slots make the column and the object the row, as for the entries above: with 12
        // columns a day, day 2 and slot 3 give column 27.
        const auto obenPlace = [dayPosCount](int AObjekt, int ADay, int32_t ARow, int& ACol, int& ARow2) {
            ACol = ADay * dayPosCount + ARow;
            ARow2 = AObjekt;
        };
        if (termin->SperrungenSichtbar())
            AddGesamtSperrungen(grid, w, dayPosCount, obenPlace);
        AddGesamtAufsichten(grid, w, dayPosCount, obenPlace);

        AddTageStdObenKoepfe(achsen, grid, auswahl, Zusatzinfos(), w, posCount);
        SetStdObenGroessen(achsen, cells);
        // The step to the next week comes last because blockings, duties and headings above still
        // need the Monday of the current one.
        w += 7;
    } while (!AlleWochen() && w <= bis);
}

// ---------------------------------------------------------------------------
// The overall supervision plan

void TZETAufsichtsGesamtplanReportLink::Assign(const platform::TReportLinkBase* Source)
{
    // Calls the general plan link directly, so of the overall plan settings just the format is
    // copied here.
    TZETPlanReportLink::Assign(Source);
    if (const auto* link = dynamic_cast<const TZETAufsichtsGesamtplanReportLink*>(Source); link && link != this)
        SetFormat(link->Format());
}

// Adds the duties of the selected supervision areas to a grid for one week. APlace does more than
// in the teachers' plan: it sets the cell, may shorten the length, and returns false for a duty
// that has no place in the shown rows.
void TZETAufsichtsGesamtplanReportLink::AddBereichsAufsichten(
    TMarletDxReportGrid* AGrid, double AWoche,
    const std::function<bool(int, int, int32_t, int32_t&, int&, int&)>& APlace)
{
    TZETPlanAuswahl* auswahl = Auswahl();
    const TZETPlanTermin* termin = Termin();
    const int ersterTag = ReportIsoTag(Tagesachse()->ErsterTag());
    const int daysCount = DayOfWeekSpan(Tagesachse()->ErsterTag(), Tagesachse()->LetzterTag());
    for (int i = 0; i < auswahl->Count(); ++i) {
        const auto* bereich = dynamic_cast<const TZETAufsichtsbereich*>(auswahl->GetItem(i));
        const TZETZeitrahmen* zeitrahmen = bereich ? bereich->Timeframe() : nullptr;
        const TZETAufsichtsliste* aufsichten = bereich ? bereich->Aufsichten() : nullptr;
        // Objects that are not supervision areas, and areas without a time frame or duty list, are
        // skipped. Their index still counts, so their column or row stays empty and the others do
        // not move.
        if (!zeitrahmen || !aufsichten)
            continue;
        const TZETPlan* plan = bereich->Plan();
        // Week 0 is the undated plan; it is also used when the area has no plan. The same number
        // later tells AddAufsichtPlate whether dates apply.
        const int32_t woche = AlleWochen() || !plan ? 0 : GetWochenIndex(plan, AWoche);
        // Taken from the area's own time frame, because the slots below are looked up in that
        // frame as well.
        const int32_t shift = std::max<int32_t>(1, zeitrahmen->EinheitenProStd()) * (Zeitachse()->PositionVon() - 1);
        for (int32_t k = 0; k < aufsichten->Count(); ++k) {
            const TZETAufsicht* aufsicht = aufsichten->GetItem(k);
            double start = 0;
            double ende = 0;
            // A false result means that there are no times to place this duty by in the given
            // week, so start and ende are not used.
            if (!GetAufsichtZeiten(aufsicht, woche, start, ende))
                continue;
            // The weekday is taken from the start alone, so a duty belongs to the day on which it
            // begins.
            const int d = int(GetWochentag(start)) - ersterTag;
            if (d < 0 || d >= daysCount)
                continue;
            int32_t s1 = 0;
            int32_t s2 = 0;
            GetZeitrahmenBereich(zeitrahmen, s1, s2, start, ende);
            // At least one slot, so that a duty whose slot range comes out empty still gets a
            // visible plate.
            int32_t length = std::max(1, s2 - s1 + 1);
            int col = 0;
            int row = 0;
            if (!APlace(i, d, s1 - shift, length, col, row))
                continue;
            AddAufsichtPlate(AGrid->Cells(), col, row, length, aufsicht, woche > 0, NamePatternCell(), termin, start,
                             ende);
        }
    }
}

void TZETAufsichtsGesamtplanReportLink::AddReportObjects()
{
    TZETPlanAuswahl* auswahl = Auswahl();
    const TZETPlan* plan = nullptr;
    const TZETZeitrahmen* zeitrahmen = nullptr;
    // As in the overall timetable, nothing is printed without a first object that has a plan and a
    // time frame.
    if (!ErstesObjekt(auswahl, plan, zeitrahmen))
        return;
    const TGesamtAchsen achsen(*this, plan, zeitrahmen);
    const TZETPlanZeitachse* achse = Zeitachse();
    const int32_t e = achsen.E;
    const int objekte = auswahl->Count();
    const int32_t bisMax = achse->PositionBisMax() < 1 ? 999999 : achse->PositionBisMax();
    double w = AlleWochen() ? 0 : GesamtWochenbeginn(Von());

    // A duty is cut at the end of its day's rows (or columns): it would run
    // into the next day there.
    const auto passt = [](int32_t ARow, int32_t AZeilen, int32_t& ALength) {
        // A duty that starts outside the shown rows is left out, even if it would reach into them.
        // One that starts inside is shortened: with 8 rows, a start at 6 and a length of 4 it
        // becomes 2. The length is changed in place and read again by AddBereichsAufsichten.
        if (ARow < 0 || ARow >= AZeilen)
            return false;
        ALength = std::min(ALength, AZeilen - ARow);
        return true;
    };

    // The two layouts with the slots down print a single grid for the week of Von; w is advanced
    // only in the layout with the slots on top.
    if (Format() == TZETGesamtplanFormat::gpfTageStdLinks) {
        TMarletDxReportGrid* grid = AddGrid();
        SetupGesamtGrid(*this, grid);
        const int32_t dayPosCount =
            std::max(0, std::min((achse->PositionBisMin() - achsen.Von + 1) * e, achsen.Zeilen));
        const int32_t posCount = std::max(
            0, std::min(std::max(achse->PositionBisMin(), std::min(bisMax, achsen.Von + 1)) - achsen.Von + 1,
                        achsen.Zeilen));
        grid->Cells()->SetColCount(objekte);
        grid->Cells()->SetRowCount(achsen.DaysCount * dayPosCount);
        // The row is final here, band offset included, so no later pass over the plates is needed.
        // The check uses t, the slot within the day, because the whole row number would not show
        // where the band ends.
        AddBereichsAufsichten(grid, w, [&](int i, int d, int32_t t, int32_t& ALength, int& ACol, int& ARow) {
            ACol = i;
            ARow = d * dayPosCount + t;
            return passt(t, dayPosCount, ALength);
        });
        // The time axis of a day stays inside its band.
        AddTageStdLinksKoepfe(achsen, grid, auswahl, false, w + achsen.ErsterTag - 1, dayPosCount,
                              std::min(posCount, dayPosCount / e));
        SetGesamtGroessen(achsen, grid->Cells());
    } else if (Format() == TZETGesamtplanFormat::gpfTageObenStdLinks) {
        TMarletDxReportGrid* grid = AddGrid();
        SetupGesamtGrid(*this, grid);
        // With PositionBisMin = 8, 10 frame rows and Von = 2 this gives 7 rows, and with 2 slots a
        // row 14 grid rows. The entries do not lengthen this grid, so it can be sized before the
        // duties are added.
        const int32_t posCount =
            std::max(0, std::min(achse->PositionBisMin(), achsen.Zeilen) - achsen.Von + 1);
        const int32_t rows = posCount * e;
        grid->Cells()->SetColCount(objekte * achsen.DaysCount);
        grid->Cells()->SetRowCount(rows);
        AddBereichsAufsichten(grid, w, [&](int i, int d, int32_t t, int32_t& ALength, int& ACol, int& ARow) {
            // The column order day first, then area matches the headings added below; d and i must
            // not be swapped on one side alone.
            ACol = objekte * d + i;
            ARow = t;
            return passt(t, rows, ALength);
        });
        AddTageObenKoepfe(achsen, grid, auswahl, false, w, posCount);
        SetGesamtGroessen(achsen, grid->Cells());
    } else if (Format() == TZETGesamtplanFormat::gpfTageStdOben) {
        const int32_t posCount = std::max(0, std::min(achsen.Zeilen, achse->PositionBisMin()));
        const int32_t dayPosCount = posCount * e;
        const double bis = std::floor(Bis());
        // One grid a week until the Monday passes Bis, and a single one in the undated plan, as in
        // the overall timetable.
        do {
            TMarletDxReportGrid* grid = AddGrid();
            SetupGesamtGrid(*this, grid);
            grid->Title()->SetFont(Titel()->Schriftart());
            TMarletDxReportGridCells* cells = grid->Cells();
            // Set after the common setup, which would otherwise leave the plates growing downwards
            // unless Zeitgleiche is 2.
            cells->SetSizable(TMarletDxReportGridPlateSizable::gpHorizontal);
            cells->SetColCount(achsen.DaysCount * dayPosCount);
            cells->SetRowCount(objekte);
            AddBereichsAufsichten(grid, w, [&](int i, int d, int32_t t, int32_t& ALength, int& ACol, int& ARow) {
                // Limiting t to the columns of a day keeps a long duty out of the next day's
                // columns, which follow directly in the same row.
                ACol = dayPosCount * d + t;
                ARow = i;
                return passt(t, dayPosCount, ALength);
            });
            AddTageStdObenKoepfe(achsen, grid, auswahl, false, w, posCount);
            SetStdObenGroessen(achsen, cells);
            w += 7;
        } while (!AlleWochen() && w <= bis);
    }
}
