/*
 * Fills a schedule grid with lessons, changes, absences, preferences and duties, and translates
 * between grid cells and dates. AddSchedule shows one object's week: it fetches the entries,
 * AddEintrag trims and places them, SetItemAttr gives them colours and text lines, and cell
 * markers and duty labels follow. AddSupervisionSchedule shows the duties of an area, and
 * UpdateEinsatzplan shows what many objects are doing now, one cell per object. Grid items hold
 * bare pointers to entries that move to the caller's list, so that list must stay filled while the
 * grid shows them. The selection and the automation student are shared by all views through
 * State(), between InitializeScheduler and FinalizeScheduler.
 */
#include "views/uScheduler.h"

#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletLists.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "plan/uPlaneintraege_Aufsichten.h"
#include "plan/uSchluessel.h"
#include "views/uFilter.h"
#include "views/uImagesModule.h"
#include "views/uOptions.h"
#include "views/uPlanFarben.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <vector>

namespace uScheduler_ {

// Symbols of the item image list.
constexpr int32_t SymbolBlock = ImageSmall::Block;
constexpr int32_t SymbolAttribut = ImageSmall::Attribut;
constexpr int32_t SymbolEntfall = ImageSmall::Entfall;
constexpr int32_t SymbolWochen = ImageSmall::Wochen;
constexpr int32_t SymbolEinmalig = ImageSmall::Einmalig;
constexpr int32_t SymbolIntegriert = ImageSmall::Integriert;

// Track 5 ("X") goes with every tab, track 6 ("Y") only with the first.
constexpr int32_t SchieneX = 5;
constexpr int32_t SchieneY = 6;


struct TSelectionState
{
    TZETSchedulerSelection Selection;
    std::unique_ptr<TZETPlaneintrag> SelEintrag;
    std::unique_ptr<TZETPlaneintrag> TempEintrag;
    std::unique_ptr<TZETSchuelerInfo> SchuelerInfo;
};

TSelectionState& State()
{
    // A function-local static is built at the first call, so it does not depend on the order in
    // which files are initialised.
    static TSelectionState state;
    return state;
}

TZETPlan* PlanOf(const TZETDataObject* AObject)
{
    // An object that belongs to a plan answers with that plan; a null object, or one without a
    // plan, falls back to the open plan.
    if (const auto* basis = dynamic_cast<const TZETBasisObject*>(AObject))
        if (TZETPlan* plan = basis->Plan())
            return plan;
    return GetPlan();
}

TZETZeitrahmen* ZeitrahmenOf(const TZETDataObject* AObject)
{
    return GetSchedulerZeitrahmen(AObject);
}

int32_t UnitsPerSlot(const TZETZeitrahmen* AFrame)
{
    // At least 1, also without a frame, because callers divide by the result.
    return AFrame && AFrame->EinheitenProStd() > 0 ? AFrame->EinheitenProStd() : 1;
}

// Scheduler colour N of the options, clNone when the options have none.
TColor SchedulerFarbe(int32_t N)
{
    const TTesmarOptions* options = GetOptions();
    if (!options || !options->SchedulerColors() || N < 0 || N >= options->SchedulerColors()->Count())
        return clNone;
    return TColor(options->SchedulerColors()->GetValue(N));
}

const TZETColors& SchemeFarben()
{
    if (const TZETColors* colors = Colors())
        return *colors;
    // Built once and kept until the program ends, so that the returned reference stays valid.
    static TZETColors* defaults = NewDataObject<TZETColors>();
    return *defaults;
}

int64_t TimeMs(TZETDateTime ATime)
{
    // Drops the date and rounds to whole milliseconds, so that times computed in different ways
    // compare as equal: 0.5 gives 43200000, a plain date gives 0.
    const double frac = ATime - std::floor(ATime);
    return llround(frac * 86400000.0);
}

int32_t WholeDays(TZETDateTime A)
{
    // The small addend, under a tenth of a millisecond, lifts a value that rounding left just
    // below midnight into the day it means.
    return int32_t(std::floor(A + 1e-9));
}

bool IstWocheOderJahr(const TScheduleGrid2* AGrid)
{
    return AGrid->Layout() == TScheduleGridLayout::loWeek || AGrid->Layout() == TScheduleGridLayout::loYear;
}

bool IstOffeneFehlstelleEintrag(const TZETAenderung* AAenderung)
{
    // Such an entry stands for an unfilled absence and not for a changed lesson: it is a
    // substitution without an appointment.
    const auto* v = dynamic_cast<const TZETVertretung*>(AAenderung);
    return v && !v->Termin() && v->Fehlstellengrund() == TZETFehlstellengrund::vaFehlstelle;
}

// The entries of an object for a term. Plan logic builds the term of a
// class or a student (a plan week, else the week template of a time
// window); any other object gets its entries of the plan week, or for all
// weeks and a time window one entry per appointment over the period (week
// mode), without changes.
void GetTermPlaneintraege(const TZETDataObject* AObjekt, const TZETPlan* APlan, int32_t ATermIndex,
                          bool AMitAenderungen, bool APublicOnly, TZETPlanEintragListe* AListe)
{
    if (dynamic_cast<const TZETKlasse*>(AObjekt) || dynamic_cast<const TZETSchueler*>(AObjekt)) {
        GetSchuelerPlaneintraege(AObjekt, ATermIndex, AMitAenderungen, APublicOnly, AListe, false,
                                 GetMaxPlaneintraege());
        return;
    }
    int32_t woche = 0;
    TZETZeitraum* zeitraum = nullptr;
    // The term index becomes either a plan week or a time window; week 0 means that no single week
    // is meant, and the branch below then works with a period.
    GetWochenauswahl(APlan, ATermIndex, woche, zeitraum);
    TZETDateTime von = 0;
    TZETDateTime bis = 0;
    if (woche > 0) {
        GetPlanWochenZeitraum(APlan, woche, von, bis);
        GetObjektPlaneintraege(AObjekt, AMitAenderungen, APublicOnly, von, bis, AListe, nullptr, false,
                               GetMaxPlaneintraege(), false, false);
    } else {
        const TZETEinstellungen* e = APlan->Einstellungen();
        von = zeitraum ? zeitraum->Start() : e->StundenplanZeitraumVon();
        // The end is a day, so one more day is added to take in the entries of that last day.
        bis = (zeitraum ? zeitraum->Ende() : e->StundenplanZeitraumBis()) + 1;
        GetObjektPlaneintraege(AObjekt, false, APublicOnly, von, bis, AListe, nullptr, false, GetMaxPlaneintraege(),
                               true, false);
    }
    AListe->SortDateTime();
}

// The subject or teacher of a course of the automation student: by its
// Halvik number, else by its code.
TZETStammobjekt* FindKursObjekt(const TZETStammobjektliste* AListe, int32_t AHalvikID, const QString& AKuerzel)
{
    if (!AListe)
        return nullptr;
    // Number 0 means that the course has none. A number that is not found falls through to the
    // search by code.
    if (TZETStammobjekt* found = AHalvikID != 0 ? AListe->FindHalvikID(AHalvikID) : nullptr)
        return found;
    return AKuerzel.isEmpty() ? nullptr : FindStammobjektByText(AKuerzel, false, true, AListe);
}

// Keeps the class lessons and the entries of the automation student's
// courses; the others are freed (the list does not own them).
void FilterAutomKurse(const TZETPlan* APlan, TZETPlanEintragListe* AListe)
{
    const TZETSchuelerInfo* info = SchuelerInfo();
    // Backwards, because Delete moves the later entries down.
    for (int32_t i = AListe->Count() - 1; i >= 0; --i) {
        TZETPlaneintrag* e = AListe->Items(i);
        if (IstPlaneintragKlassenunterricht(e))
            continue;
        bool bleibt = false;
        // Without a student info there are no courses to match, so just the class lessons remain.
        for (int32_t k = 0; info && k < info->KursCount() && !bleibt; ++k) {
            const TZETSchuelerKursInfo* kurs = info->Kurs(k);
            const TZETStammobjekt* fach = FindKursObjekt(APlan->Faecher(), kurs->FachID, kurs->FachKuerzel);
            const TZETStammobjekt* lehrer = FindKursObjekt(APlan->Lehrer(), kurs->LehrerID, kurs->LehrerKuerzel);
            const TZETVeranstaltung* v = e->Termin() ? e->Termin()->Veranstaltung() : nullptr;
            // An appointment has to match the course number. An entry without an appointment has
            // no number to compare and is judged by subject and teacher alone.
            bleibt = (!e->Termin() || (v && v->KursNr() == kurs->KursNr)) && BetrifftPlaneintrag(fach, e)
                     && BetrifftPlaneintrag(lehrer, e);
        }
        // Delete with false takes the entry out of the list and hands it back, and the outer
        // delete frees it.
        if (!bleibt)
            delete AListe->Delete(i, false);
    }
}

bool KlasseHatSchiene(const TZETKlasse* AKlasse, int32_t ASchiene)
{
    // A null class counts as having no track. AddSchienenTabs relies on that when its object is
    // not a class and the cast gives null.
    const TZETVeranstaltungsliste* lessons = AKlasse ? AKlasse->Veranstaltungen() : nullptr;
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i)
        if (lessons->GetItem(i)->Schiene() == ASchiene)
            return true;
    return false;
}

// A text line in the colour and style of the plan's content layout entry.
TTextLine* AddZeile(TScheduleGrid2Item* AItem, const QString& AText, const TZETTermininhalt* AFormat)
{
    TTextLine* line = AItem->TextLines()->Add();
    line->SetText(AText);
    if (AFormat) {
        line->SetColor(TColor(AFormat->Schriftfarbe()));
        // The style is a bit set in which a TFontStyle value is the number of its bit.
        const uint8_t style = AFormat->Schriftstil();
        line->SetBold(style & (1u << int(TFontStyle::fsBold)));
        line->SetItalic(style & (1u << int(TFontStyle::fsItalic)));
        line->SetUnderline(style & (1u << int(TFontStyle::fsUnderline)));
        line->SetStrikeOut(style & (1u << int(TFontStyle::fsStrikeOut)));
    }
    return line;
}

void AddSymbol(TScheduleGrid2Item* AItem, int32_t AImage, TSymbolAlignment AAlignment)
{
    TSymbol* symbol = AItem->Symbols()->Add();
    symbol->SetImage(AImage);
    symbol->SetAlignment(AAlignment);
}

// The time line of an item as fractions of its height; true when the entry
// covers only part of its units.
bool SetTimeline(TScheduleGrid2Item* AItem, const TZETPlaneintrag* AEintrag, TZETDateTime AUnitStart,
                 TZETDateTime AUnitEnd)
{
    // A notice has no share of a lesson to draw.
    if (dynamic_cast<const TZETMitteilung*>(AEintrag->Aenderung()))
        return false;
    const int64_t s = TimeMs(AEintrag->Start());
    const int64_t f = TimeMs(AEintrag->Finish());
    const int64_t us = TimeMs(AUnitStart);
    const int64_t ue = AUnitEnd == 0 ? 0 : TimeMs(AUnitEnd);
    // A finish at midnight has the time of day 0, which lies before the start, so no fraction can
    // be formed. Fixed values are set and the entry does not count as partial.
    if (f == 0) {
        AItem->SetTimelineOffset(-1);
        AItem->SetTimelineHeight(1);
        return false;
    }
    // A unit or an entry without length: a fixed height is set, and the division by a zero span
    // below is avoided.
    if (us == ue || s == f) {
        AItem->SetTimelineHeight(-1);
        return true;
    }
    // An entry running into the next day has no unit end on its first day;
    // a fraction of a negative span would place the line outside the item.
    if (ue <= us)
        return false;
    // In a unit from 8:00 to 8:45, an entry from 8:15 to 8:30 gets offset 15/45 = 0.33 and height
    // 15/45 = 0.33. If it runs to 8:45, the finish matches the unit and the height becomes the
    // rest, 1 - 0.33 = 0.67.
    const double span = double(ue - us);
    if (s != us)
        AItem->SetTimelineOffset(double(s - us) / span);
    if (f != ue)
        AItem->SetTimelineHeight(double(f - s) / span);
    else if (AItem->TimelineOffset() > 0)
        AItem->SetTimelineHeight(1 - AItem->TimelineOffset());
    // Both values still at 0 mean that the entry fills its units exactly. This relies on a new
    // item that starts with both at 0.
    return AItem->TimelineOffset() != 0 || AItem->TimelineHeight() != 0;
}

// The last valid day; a plan without a validity end (0, as plans without a
// validity are stored) is valid without end, as plan logic takes it.
TZETDate GueltigBisTag(TZETDate ABis)
{
    return ABis == 0 ? 2958465.0 : ABis; // 31.12.9999
}

// Shading and today's mark of the week W on the grid.
// The first day of the school week W: the grid's first column.
TZETDate SchulwochenStart(const TZETPlan* APlan, int32_t W)
{
    TZETDateTime start = 0;
    TZETDateTime ende = 0;
    GetPlanWochenZeitraum(APlan, W, start, ende);
    return start;
}

void SetWochengrenzen(TScheduleGrid2* AGrid, const TZETPlan* APlan, int32_t W)
{
    const TZETDate d0 = SchulwochenStart(APlan, W);
    // Without a single week there is no validity to shade, so both limits are switched off.
    if (W <= 0) {
        AGrid->SetMinDayIndex(-1);
        AGrid->SetMaxDayIndex(-1);
    } else {
        const TZETEinstellungen* e = APlan->Einstellungen();
        const TZETDate von = e->GueltigVon();
        const TZETDate bis = e->GueltigBis();
        // The validity ends with its last day: a week that starts on the
        // day after it shows no valid day (the overlap by whole days would
        // otherwise take that day in).
        if (TageUeberschneiden(d0, d0 + 6, von, GueltigBisTag(bis))) {
            // Day indexes count from the week's first day: if that is a Monday and the validity
            // starts on Wednesday, the first valid index is 2. A validity that began earlier needs
            // no limit, hence -1.
            AGrid->SetMinDayIndex(WholeDays(d0) < WholeDays(von) ? WholeDays(von) - WholeDays(d0) : -1);
            // Clamped at 0 so that an end before the week's first day gives no negative index.
            const int32_t dist = std::max(0, WholeDays(bis) - WholeDays(d0));
            // The end counts when it falls on a day the plan shows. With five days per week, an
            // end on Friday gives 4, while an end on Sunday (distance 6) gives 7, the same as no
            // end at all.
            AGrid->SetMaxDayIndex(bis != 0 && dist < GetTageProWoche(APlan) ? dist : 7);
        } else {
            // 7 lies past the last day index 6, so no day of this week falls inside the limits.
            AGrid->SetMinDayIndex(7);
            AGrid->SetMaxDayIndex(7);
        }
    }
    const double today = platform::Clock::Today();
    const int32_t diff = int32_t(std::lround(today - d0));
    // Today is marked when it falls on one of the grid's columns: two days after the first column
    // gives 2, while nine days after it in a seven-column grid gives -1.
    AGrid->SetMarkDayIndex(d0 <= today + 1e-9 && diff < AGrid->ColCount() ? diff : -1);
}

// Opens the grid's and its items' update brackets and closes both on every path.
class TGridUpdate
{
public:
    explicit TGridUpdate(TScheduleGrid2* AGrid) : FGrid(AGrid)
    {
        FGrid->BeginUpdate();
        FGrid->Items()->BeginUpdate();
    }
    ~TGridUpdate()
    {
        // Closed in the reverse order of opening. As a destructor it also runs on the early
        // returns of the callers.
        FGrid->Items()->EndUpdate();
        FGrid->EndUpdate(true);
    }
    // A copy would close the same brackets a second time.
    TGridUpdate(const TGridUpdate&) = delete;
    TGridUpdate& operator=(const TGridUpdate&) = delete;

private:
    TScheduleGrid2* FGrid;
};

} // namespace uScheduler_

namespace usched_ = uScheduler_;

// What one AddSchedule pass needs along its steps.
struct TZETSchedulerView::TFill
{
    // The object the grid is shown for. It stays the same while the entries of an integrated class
    // are added, so that the item texts are chosen from the shown class's point of view.
    TZETDataObject* Objekt = nullptr;
    TZETPlan* Plan = nullptr;
    TZETZeitrahmen* Zeitrahmen = nullptr;
    // The data column handed to DayPosToColRow, for grids that show several objects side by side.
    int32_t Spalte = 0;
    int32_t TermIndex = 0;
    // The plan week; 0 when the term is a template or a period and not a single week. Changes,
    // calendar entries and absences are looked up for real weeks only.
    int32_t Woche = 0;
    TZETDate D0 = 0;
    // The caller's list, which takes over the fetched entries and keeps them while items point to
    // them.
    TZETPlanEintragListe* Liste = nullptr;
};

TZETSchedulerView::TZETSchedulerView() = default;

TZETPlaneintrag* TZETSchedulerView::SelPlaneintrag() const
{
    if (!Scheduler || !Scheduler->FocusedItem())
        return nullptr;
    // Data must be cast back to the same base type with which SetData stored it, hence the
    // explicit TMarletObject cast there and here. The dynamic cast then sorts out items that stand
    // for something other than a plan entry.
    auto* data = static_cast<TMarletObject*>(Scheduler->FocusedItem()->Data());
    return dynamic_cast<TZETPlaneintrag*>(data);
}

bool TZETSchedulerView::SyncCursor()
{
    const TZETTermin* termin = SchedulerSelection().Termin;
    if (!Scheduler || !termin)
        return false;
    // An appointment can appear as several items, for instance in two tracks or columns. The focus
    // moves from match to match until one lies under the cursor. If none does, the last match
    // keeps the focus and the result is false.
    for (TScheduleGrid2Item* item : Scheduler->SortedItems()) {
        const auto* eintrag = dynamic_cast<const TZETPlaneintrag*>(static_cast<TMarletObject*>(item->Data()));
        if (!eintrag || eintrag->Termin() != termin)
            continue;
        Scheduler->SetFocusedItem(item);
        if (item->AbsCol() == Scheduler->AbsCol() && item->AbsRow() == Scheduler->AbsRow())
            return true;
    }
    return false;
}

void TZETSchedulerView::UpdateItemAttr(TScheduleGrid2Item*)
{
}

int32_t TZETSchedulerView::Schiene() const
{
    if (!Scheduler)
        return 0;
    const QStringList& tabs = Scheduler->TabSetRegister();
    const int32_t index = Scheduler->TabSetIndex();
    // Track 0 is also the answer when the grid has no tabs or the index lies outside them.
    if (tabs.isEmpty() || index < 0 || index >= tabs.size())
        return 0;
    return GetSchienenIndex(tabs.at(index));
}

bool TZETSchedulerView::IstSchieneSichtbar(int32_t ASchiene) const
{
    if (ASchiene == usched_::SchieneX || !Scheduler)
        return true;
    const QStringList& tabs = Scheduler->TabSetRegister();
    const int32_t index = Scheduler->TabSetIndex();
    // Without usable tabs, or on the "#" tab, nothing is filtered by track.
    if (index < 0 || tabs.isEmpty() || index >= tabs.size() || tabs.at(index) == QStringLiteral("#"))
        return true;
    if (ASchiene == usched_::SchieneY)
        return index == 0;
    // Tabs are compared by text because AddSchienenTabs leaves out unused tracks, so a tab's
    // position is not its track number.
    return GetSchienenText(ASchiene) == tabs.at(index);
}

void TZETSchedulerView::AddSchienenTabs(TZETDataObject* APlanobjekt, const TMarletDataList* AList)
{
    if (!Scheduler)
        return;
    // Read before the tabs are cleared, so that the user's choice survives a rebuild. The tabs
    // must be in place before AddSchedule runs, as AddEintrag and the preference search read the
    // chosen track from them.
    int32_t index = Scheduler->TabSetIndex();
    Scheduler->BeginUpdate();
    QStringList& tabs = Scheduler->TabSetRegister();
    tabs.clear();
    const auto* klasse = dynamic_cast<const TZETKlasse*>(APlanobjekt);
    // Stops at track 5: track 6 gets no tab of its own, since it shows along with the first one.
    for (int32_t j = 1; j <= usched_::SchieneX; ++j) {
        bool has = false;
        // With an object its own lessons decide; without one, a track counts when at least one
        // class of the list uses it.
        if (APlanobjekt) {
            has = usched_::KlasseHatSchiene(klasse, j);
        } else {
            for (int32_t i = 0; AList && i < AList->Count() && !has; ++i)
                has = usched_::KlasseHatSchiene(dynamic_cast<const TZETKlasse*>(AList->Item(i)), j);
        }
        if (!has)
            continue;
        // The tab for track 0 comes in with the first used track, so a class without tracks has no
        // tabs. Tracks 1 and 3 give four tabs: those of 0, 1 and 3, then "#".
        if (tabs.isEmpty())
            tabs.append(GetSchienenText(0));
        tabs.append(GetSchienenText(j));
    }
    if (!tabs.isEmpty())
        tabs.append(QStringLiteral("#"));
    // A choice beyond the new tabs goes back to the first: with four tabs, index 3 stays and index
    // 4 becomes 0.
    if (index < 0 || index >= tabs.size())
        index = 0;
    Scheduler->SetTabSetIndex(index);
    Scheduler->EndUpdate(true);
}

void TZETSchedulerView::MarkiereEintraege(TZETDataObject*, int32_t, int32_t, TZETPlanEintragListe*)
{
    // Movable and corresponding lessons are a planning aid; no view of this
    // edition switches them on.
    if (!ShowMovableLessons && !ShowCorrespondingLessons)
        return;
}

void TZETSchedulerView::AddSchedule(TZETDataObject* APlanobjekt, int32_t ASpalte, int32_t ATermIndex,
                                    bool ZeigeAufsichten, TZETPlanEintragListe* PlaneintragListe)
{
    if (!Scheduler || !PlaneintragListe)
        return;
    TFill fill;
    fill.Objekt = APlanobjekt;
    fill.Plan = usched_::PlanOf(APlanobjekt);
    fill.Zeitrahmen = usched_::ZeitrahmenOf(APlanobjekt);
    fill.Spalte = ASpalte;
    fill.TermIndex = ATermIndex;
    fill.Liste = PlaneintragListe;
    TZETZeitraum* zeitraum = nullptr;
    // Only the week number is kept. AddObjektEintraege passes the term index on, and the time
    // window is worked out again there.
    GetWochenauswahl(fill.Plan, ATermIndex, fill.Woche, zeitraum);

    // Lives until the function returns, so the early return without an object closes the update
    // brackets as well.
    usched_::TGridUpdate update(Scheduler);
    if (APlanobjekt)
        Scheduler->SetSubRowCount(usched_::UnitsPerSlot(fill.Zeitrahmen));
    Scheduler->SetDataIndex(fill.Woche);
    fill.D0 = usched_::SchulwochenStart(fill.Plan, fill.Woche);
    usched_::SetWochengrenzen(Scheduler, fill.Plan, fill.Woche);
    // Without an object the grid still has its week, its shading and today's mark, but no items.
    if (!APlanobjekt)
        return;

    auto* klasse = dynamic_cast<TZETKlasse*>(APlanobjekt);
    const bool lehrer = dynamic_cast<TZETLehrer*>(APlanobjekt) != nullptr;
    Scheduler->SetLeftBannerWidth(klasse && klasse->BlockInfos() && klasse->BlockInfos()->Count() > 0 ? 6 : 0);
    Scheduler->SetShowLabel(lehrer && ZeigeAufsichten);
    AddObjektEintraege(fill, APlanobjekt, false);
    // The integrated class comes second and its items carry a symbol that sets them apart from the
    // class's own lessons.
    if (klasse && klasse->IntegrierteKlasse())
        AddObjektEintraege(fill, klasse->IntegrierteKlasse(), true);
    // Sorted once both classes are in; SyncCursor later walks the sorted items.
    Scheduler->SortItems();
    // A student's cells are marked with the free days, absences and preferences of the class,
    // without the preference texts. A student without a class gets no markers.
    if (auto* schueler = dynamic_cast<TZETSchueler*>(APlanobjekt)) {
        if (schueler->Klasse())
            AddZellmarkierungen(fill, schueler->Klasse(), false);
    } else {
        AddZellmarkierungen(fill, APlanobjekt, true);
    }
    if (lehrer && ZeigeAufsichten)
        AddAufsichtsLabels(fill);
}

void TZETSchedulerView::AddObjektEintraege(TFill& AFill, TZETDataObject* AObjekt, bool AIntegriert)
{
    // The local list must not own the entries because they move to the caller's list. Until that
    // hand-over the guard below deletes them if fetching, filtering or placing throws.
    TZETPlanEintragListe liste;
    liste.SetItemOwner(false);
    struct TFreeOnThrow
    {
        TZETPlanEintragListe& L;
        bool Moved = false;
        ~TFreeOnThrow()
        {
            if (!Moved)
                for (int32_t i = 0; i < L.Count(); ++i)
                    delete L.Items(i);
        }
    } guard{liste};
    usched_::GetTermPlaneintraege(AObjekt, AFill.Plan, AFill.TermIndex, MitAenderungen, PublicOnly, &liste);
    if (AutomFilter)
        usched_::FilterAutomKurse(AFill.Plan, &liste);
    // The result of AddEintrag is ignored on purpose: an entry that gets no item still moves to
    // the caller's list, which keeps the ownership of all entries in one place.
    for (int32_t i = 0; i < liste.Count(); ++i)
        AddEintrag(AFill, liste.Items(i), AIntegriert);
    for (int32_t i = 0; i < liste.Count(); ++i)
        AFill.Liste->Add(liste.Items(i));
    guard.Moved = true;
    // Forgets the pointers without freeing the entries, which are in the caller's list by now.
    liste.Clear(false);
}

bool TZETSchedulerView::AddEintrag(TFill& AFill, TZETPlaneintrag* AEintrag, bool AIntegriert)
{
    const int32_t W = AFill.Woche;
    // A template or period has no calendar of its own, so validity and free days are checked in a
    // real week only.
    if (W > 0) {
        const TZETEinstellungen* e = AFill.Plan->Einstellungen();
        if (!TageUeberschneiden(AEintrag->Start(), AEintrag->Finish(), e->GueltigVon(),
                                usched_::GueltigBisTag(e->GueltigBis())))
            return false;
        if (TZETKalendereintrag* frei =
                FindUnterrichtsfreiEintrag(AFill.Plan, nullptr, AEintrag->Start(), AEintrag->Finish())) {
            TZETDateTime von = 0;
            TZETDateTime bis = 0;
            // Cuts a calendar entry of several days down to the part that falls on the lesson's
            // day.
            GetKalendereintragTagesbereich(frei, std::floor(AEintrag->Start()), von, bis);
            const int32_t startTag = usched_::WholeDays(AEintrag->Start());
            // The entry itself is trimmed, so its time line and its time text follow. Free until
            // 10:00, a lesson from 9:30 to 10:15 now starts at 10:00; free from 12:00, a lesson
            // from 11:30 to 12:15 now ends at 12:00. A free day that ends at the next midnight
            // meets neither test and the lesson is left out.
            if (AEintrag->Start() >= von && usched_::WholeDays(bis) == startTag && bis > AEintrag->Start())
                AEintrag->SetStart(bis);
            else if (AEintrag->Start() < von && usched_::WholeDays(von) == usched_::WholeDays(AEintrag->Finish())
                     && AEintrag->Finish() > von)
                AEintrag->SetFinish(von);
            else
                return false;
        }
    }
    // The track belongs to the appointment, so an entry without one shows under each tab.
    if (AEintrag->Termin() && !IstSchieneSichtbar(AEintrag->Termin()->Schiene()))
        return false;

    int32_t first = 0;
    int32_t last = 0;
    TZETDateTime unitStart = 0;
    TZETDateTime unitEnd = 0;
    // Gives the first and last unit the entry touches, and the outer times of these units, against
    // which SetTimeline measures it.
    GetZeitrahmenStunden(AFill.Zeitrahmen, first, last, AEintrag->Start(), AEintrag->Finish(), unitStart, unitEnd);
    const int32_t day = GetPlanTagIndex(AFill.Plan, GetWochentag(AEintrag->Start()));
    // An entry on a day the plan week does not show has no column.
    if (day < 0)
        return false;
    int32_t absCol = 0;
    int32_t absRow = 0;
    Scheduler->DayPosToColRow(AFill.Spalte, day, first, absCol, absRow);

    TScheduleGrid2Item* item = Scheduler->Items()->Add();
    item->SetData(static_cast<TMarletObject*>(AEintrag));
    item->SetAbsCol(absCol);
    item->SetAbsRow(absRow);
    // Both ends count: units 2 to 3 make a height of 2. An entry gets at least one unit, so that
    // it stays visible.
    item->SetHeight(std::max(1, last - first + 1));
    const bool teilzeit = usched_::SetTimeline(item, AEintrag, unitStart, unitEnd);
    // Changes are shown in a real week only; otherwise the item gets its weeks and validity as
    // text. SetItemAttr needs the partial flag from SetTimeline, so that call has to come first.
    SetItemAttr(item, AEintrag, AFill.Objekt, MitAenderungen && W > 0, W == 0, false, teilzeit, AIntegriert);
    return true;
}

void TZETSchedulerView::SetItemAttr(TScheduleGrid2Item* AItem, TZETPlaneintrag* AEintrag,
                                    const TZETDataObject* AObjekt, bool AShowChanges, bool ANoWeek, bool AEinsatz,
                                    bool ATeilzeit, bool AIntegriert)
{
    // Colours are set in rising priority, each step replacing the one before: plan colour, change,
    // notice or unfilled absence, missing resource. Text lines are appended, so the order of the
    // calls is the order of the lines on the item.
    const TZETPlan* plan = usched_::PlanOf(AObjekt);
    const TZETEinstellungen* e = plan->Einstellungen();
    const TZETTermininhalte* inhalte = e->TerminInhalte();
    const TZETColors& scheme = usched_::SchemeFarben();
    const TTesmarOptions* options = GetOptions();
    const TZETAenderung* aenderung = AEintrag->Aenderung();

    AItem->SetCategory(0);
    AItem->SetData(static_cast<TMarletObject*>(AEintrag));
    if (BlackAndWhite) {
        AItem->SetColor(GetPlaneintragFarbe(AEintrag, scheme.EventColor, false));
    } else if (e->Terminfarbe() > 0) {
        // From 2 upwards the entry's colour fills the item. Below that the item keeps the neutral
        // colour and gets a stripe, with a gradient at 1 and plain at 0.
        if (e->Terminfarbverlauf() >= 2) {
            AItem->SetColor(GetPlaneintragFarbe(AEintrag, scheme.EventColor, true));
        } else {
            AItem->SetColor(GetPlaneintragFarbe(AEintrag, scheme.EventColor, false));
            const TColor stripe = GetPlaneintragFarbe(AEintrag, clNone, true);
            // clNone was passed as the fallback above, so getting it back means that the entry has
            // no colour of its own and needs no stripe.
            if (stripe != clNone) {
                AItem->SetStripeColor(stripe);
                AItem->SetStripeThickness(4);
                AItem->SetStripeGradientFill(e->Terminfarbverlauf() == 1);
            }
        }
    }
    if (AShowChanges) {
        QString text;
        TColor textColor = clBlack;
        TColor color = clNone;
        // The call fills caption, text colour and background, which are used only when it reports
        // a change.
        if (GetAenderungsFarbe(AObjekt, AEintrag, true, text, textColor, color)) {
            AItem->SetCaptionBgColor(color);
            AItem->SetCaption(text);
            AItem->SetCaptionTextColor(textColor);
            AItem->SetColor(GetPlaneintragFarbe(AEintrag, scheme.LessonChangeColor, false));
            // A shadow entry is the crossed-out remainder of a lesson: it stays in its place and
            // takes the change colour for the line through it.
            if (AEintrag->Shadow()) {
                AItem->SetStrikeOut(true);
                AItem->SetStrikeOutColor(color);
                usched_::AddSymbol(AItem, usched_::SymbolEntfall, TSymbolAlignment::saBottom);
            }
        }
        const QString mitteilung = GetPlaneintragMitteilung(AEintrag);
        if (!mitteilung.isEmpty())
            usched_::AddZeile(AItem, mitteilung, inhalte ? inhalte->Bemerkung() : nullptr);
        // A notice or an unfilled absence replaces the change colour set just above, so this has
        // to come after it.
        if (dynamic_cast<const TZETMitteilung*>(aenderung))
            AItem->SetColor(GetPlaneintragFarbe(AEintrag, 0x00FFFF, true));
        else if (usched_::IstOffeneFehlstelleEintrag(aenderung))
            AItem->SetColor(ColorOrDefault(usched_::SchedulerFarbe(10), 0x00FFFF));
    }
    if (const TZETTermin* termin = AEintrag->Termin()) {
        // Times are written where the grid lines do not tell them, which is when the entry covers
        // part of its units, or when the plan asks for them throughout.
        if (ATeilzeit || e->ShowAlwaysTime()) {
            const QString zeit = GetZeitspanneText(AEintrag->Start(), AEintrag->Finish());
            if (!zeit.isEmpty())
                usched_::AddZeile(AItem, zeit, inhalte ? inhalte->Zeit() : nullptr);
        }
        if (termin->Schiene() != 0)
            AItem->SetCategory(termin->Schiene());
        if (!AEinsatz) {
            if (!termin->BlockID().isEmpty())
                usched_::AddSymbol(AItem, usched_::SymbolBlock, TSymbolAlignment::saTop);
            // A lesson that repeats but skips some weeks gets the week symbol, a single one the
            // symbol below. The two tests on Reoccur exclude each other.
            if (termin->Reoccur() && !IstAlleWochen(plan, termin->Weeks()))
                usched_::AddSymbol(AItem, usched_::SymbolWochen, TSymbolAlignment::saTop);
            if (!termin->Reoccur())
                usched_::AddSymbol(AItem, usched_::SymbolEinmalig, TSymbolAlignment::saTop);
            if (termin->Attribute() & 1)
                usched_::AddSymbol(AItem, usched_::SymbolAttribut, TSymbolAlignment::saTop);
        }
        // The marked appointment of this edition is always empty.
        AItem->SetMarked(false);
    }
    // Comes after the track's category and replaces it.
    if (dynamic_cast<const TZETZusatzunterricht*>(aenderung))
        AItem->SetCategory(-1);
    if (e->ZeigeLehrersymbole() && AEintrag->Lehrer() && AEintrag->Lehrer()->Count() > 0) {
        // An item has room for one icon, so the first teacher's symbol stands for a team.
        const TZETLehrer* first = AEintrag->Lehrer()->GetItem(0);
        if (first && first->Symbol() && !first->Symbol()->IsEmpty())
            AItem->SetIcon(&first->Symbol()->Image());
    }
    const bool wocheOderJahr = usched_::IstWocheOderJahr(Scheduler);
    const bool alleDetails = options && options->AllEventDetails();
    // In the week and year layouts of a subject the subject line would repeat the same name on its
    // items, so it is left out.
    if (!(wocheOderJahr && dynamic_cast<const TZETFach*>(AObjekt))) {
        const QString faecher = GetPlaneintragFaecherText(AEintrag, true);
        if (!faecher.isEmpty())
            usched_::AddZeile(AItem, faecher, inhalte ? inhalte->Fach() : nullptr);
    }
    const QString info = GetPlaneintragInfo(AEintrag);
    if (!info.isEmpty())
        usched_::AddZeile(AItem, info, nullptr);
    if (AIntegriert)
        usched_::AddSymbol(AItem, usched_::SymbolIntegriert, TSymbolAlignment::saTop);

    const bool details = alleDetails || !wocheOderJahr;
    // A class's own week leaves out the class line, unless several classes share the lesson, the
    // layout is another one or the options ask for full details.
    if (details || !dynamic_cast<const TZETKlasse*>(AObjekt) || AEintrag->Klassen()->Count() > 1) {
        // Missing and new classes count as well, so that a lesson whose classes have all changed
        // still gets its line.
        if (AEintrag->Klassen()->Count() + AEintrag->FehlendeKlassen()->Count() + AEintrag->NeueKlassen()->Count() > 0)
            usched_::AddZeile(AItem, GetPlaneintragKlassenText(AEintrag, true), inhalte ? inhalte->Klasse() : nullptr);
    }
    // A new teacher forces the line even in a teacher's own week, because the substitution is what
    // the reader has to see. The rooms below follow the same rule.
    if (details || !dynamic_cast<const TZETLehrer*>(AObjekt) || AEintrag->Lehrer()->Count() > 1
        || AEintrag->NeueLehrer()->Count() > 0) {
        if (AEintrag->Lehrer()->Count() + AEintrag->FehlendeLehrer()->Count() + AEintrag->NeueLehrer()->Count() > 0)
            usched_::AddZeile(AItem,
                          GetPlaneintragLehrerText(AEintrag, true, options ? options->NamePatternCell() : QString()),
                          inhalte ? inhalte->Lehrer() : nullptr);
    }
    if (details || !dynamic_cast<const TZETRaum*>(AObjekt) || AEintrag->Raeume()->Count() > 1
        || AEintrag->NeueRaeume()->Count() > 0) {
        if (AEintrag->Raeume()->Count() + AEintrag->FehlendeRaeume()->Count() + AEintrag->NeueRaeume()->Count() > 0)
            usched_::AddZeile(AItem, GetPlaneintragRaeumeText(AEintrag, true), inhalte ? inhalte->Raum() : nullptr);
    }
    const QString ressourcen = GetPlaneintragRessourcenText(AEintrag);
    if (!ressourcen.isEmpty())
        usched_::AddZeile(AItem, ressourcen, nullptr);
    if (const TZETTermin* termin = AEintrag->Termin(); termin && !AEinsatz) {
        const QString wochen = GetTerminWochenText(termin, ANoWeek);
        if (!wochen.isEmpty())
            usched_::AddZeile(AItem, wochen, inhalte ? inhalte->Woche() : nullptr);
        // Outside a real week lessons of different validity can share a cell, so the period is
        // written next to the weeks.
        if (ANoWeek) {
            const QString gueltig = GetGueltigkeitText(termin);
            if (!gueltig.isEmpty())
                usched_::AddZeile(AItem, gueltig, inhalte ? inhalte->Woche() : nullptr);
        }
    }
    const QString bemerkung = GetPlaneintragBemerkung(AEintrag);
    if (!bemerkung.isEmpty())
        usched_::AddZeile(AItem, bemerkung, inhalte ? inhalte->Bemerkung() : nullptr);
    // Comes last because a missing resource outranks the other colours. If the options have no
    // such colour, the current one is kept.
    if (options && options->SchedulerHighlightMissingResource() && AEintrag->Missing())
        AItem->SetColor(ColorOrDefault(usched_::SchedulerFarbe(10), AItem->Color()));
}

void TZETSchedulerView::AddZellmarkierungen(TFill& AFill, TZETDataObject* AObjekt, bool APositionen)
{
    TScheduleGrid2* grid = Scheduler;
    const TZETZeitrahmen* frame = usched_::ZeitrahmenOf(AObjekt);
    grid->SetShowFreeSlots(false);
    grid->SetFreeSlotColor(ColorOrDefault(usched_::SchedulerFarbe(10), 0x00FFFF));
    const TZETEinstellungen* e = AFill.Plan->Einstellungen();
    const bool lehrerFehlgruende = e->FehlgruendeAnzeigen() == TZETFehlgruendeAnzeigen::paAbsent;
    // Preferences are searched for the chosen tab's track, 0 without tabs.
    const int32_t schiene = Schiene();
    const TZETKalendereintrag* vorher = nullptr;
    // Counts units, not lessons: each sub row gets its own lookup and its own marker.
    const int32_t rows = grid->PosPerDay() * grid->SubRowCount();
    for (int32_t d = 0; d < grid->DaysCount(); ++d) {
        for (int32_t j = 0; j < rows; ++j) {
            TZETDateTime von = 0;
            TZETDateTime bis = 0;
            GetStundeZeitraum(AFill.Plan, frame, AFill.Woche, d, j, von, bis);
            const TZETKalendereintrag* frei = nullptr;
            const TZETFehlzeit* fehlzeit = nullptr;
            // Calendar entries and absences have dates, so they need a real week; preferences are
            // looked up in a template as well.
            if (AFill.Woche > 0) {
                frei = FindUnterrichtsfreiEintrag(AFill.Plan, AObjekt, von, bis);
                if (!frei && MitAenderungen) {
                    fehlzeit = FindFehlzeit(AObjekt, nullptr, false, von, bis, nullptr);
                    const auto* klassenFehlzeit = dynamic_cast<const TZETKlassenfehlzeit*>(fehlzeit);
                    // An absence from a single course does not block the whole class, and a
                    // non-public one must not become visible here. Both are dropped, which also
                    // lets a preference show in their place.
                    if (fehlzeit && ((klassenFehlzeit && klassenFehlzeit->Kurs()) || fehlzeit->NotPublic()))
                        fehlzeit = nullptr;
                }
            }
            const TZETAbstraktePraeferenz* praeferenz = nullptr;
            // One cell shows one reason: a free day comes before an absence, an absence before a
            // preference.
            if (!frei && !fehlzeit) {
                praeferenz = FindZeitpraeferenz(AObjekt, TZETDay(d + 1), schiene, nullptr, von, bis);
                // Negative types are shown only while ViewKernzeiten is on.
                if (praeferenz && praeferenz->Typ() < 0 && !ViewKernzeiten)
                    praeferenz = nullptr;
            }
            // Remembers the calendar entry of the cell before. It is updated before the skip
            // below, so an unmarked cell ends the run, while a run over midnight goes on into the
            // next day without a second text.
            const TZETKalendereintrag* davor = vorher;
            vorher = frei;
            if (!frei && !fehlzeit && !praeferenz)
                continue;
            TCellMarker* marker = grid->Markers()->Add();
            int32_t absCol = 0;
            int32_t absRow = 0;
            grid->DayPosToColRow(AFill.Spalte, d, j, absCol, absRow);
            int32_t row = 0;
            int32_t subRow = 0;
            // Markers are addressed by lesson row and sub row, whereas DayPosToColRow counts units
            // from the top.
            grid->ConvertAbsRow(absRow, row, subRow);
            marker->SetCol(absCol);
            marker->SetRow(row);
            marker->SetSubRow(subRow);
            if (praeferenz) {
                const int32_t typ = praeferenz->Typ();
                // The type is turned into a shading level: 0 and below keep their value, 1 becomes
                // 4, 2 becomes 3 and 3 becomes 2. The three ranges also differ in their option
                // colour.
                if (typ <= 0) {
                    marker->SetColor(ColorOrDefault(usched_::SchedulerFarbe(12), marker->Color()));
                    marker->SetLevel(typ);
                } else if (typ == 1) {
                    marker->SetColor(ColorOrDefault(usched_::SchedulerFarbe(13), marker->Color()));
                    marker->SetLevel(4);
                } else {
                    marker->SetColor(ColorOrDefault(usched_::SchedulerFarbe(14), marker->Color()));
                    marker->SetLevel(5 - typ);
                }
                if (APositionen)
                    marker->SetText1(GetPraeferenzText(praeferenz, true));
            } else if (frei) {
                marker->SetColor(ColorOrDefault(usched_::SchedulerFarbe(13), marker->Color()));
                marker->SetPattern(TMarkPattern::pDefault);
                // The category's own colour replaces the general one when it has one.
                if (frei->Kategorie() && frei->Kategorie()->Farbe() != clNone)
                    marker->SetColor(ColorOrDefault(frei->Kategorie()->Farbe(), marker->Color()));
                // The name stands in the first cell of a run and is not repeated in the cells that
                // follow.
                if (frei != davor)
                    marker->SetText2(frei->Anzeige());
            } else if (MitAenderungen) {
                marker->SetPattern(TMarkPattern::pDefault);
                marker->SetLevel(0);
                // When the plan is set to show plain absence, a teacher's cells get a uniform
                // colour and the word "Abwesend", so the reason cannot be read from colour or
                // text.
                const bool lehrerAbwesend = lehrerFehlgruende && dynamic_cast<const TZETLehrerfehlzeit*>(fehlzeit);
                if (lehrerAbwesend)
                    marker->SetColor(ColorOrDefault(usched_::SchemeFarben().AbsenceColor, marker->Color()));
                else
                    marker->SetColor(GetFehlzeitFarbe(fehlzeit));
                // The text goes into the cell where the absence begins.
                if (IstFehlzeitBeginn(AObjekt, fehlzeit, von))
                    marker->SetText1(lehrerAbwesend ? QStringLiteral("Abwesend") : GetFehlgrundText(fehlzeit, false));
            }
        }
    }
}

void TZETSchedulerView::AddAufsichtsLabels(TFill& AFill)
{
    const auto* lehrer = dynamic_cast<const TZETLehrer*>(AFill.Objekt);
    if (!lehrer)
        return;
    // Labels take texts and colours and no pointers, so these entries need not go to the caller's
    // list.
    TZETPlanEintragListe aufsichten;
    if (AFill.Woche > 0)
        GetLehrerAufsichten(lehrer, 0, false, &aufsichten, AFill.D0, AFill.D0 + 7);
    else
        AddWiederkehrendeAufsichten(lehrer, &aufsichten);
    const TTesmarOptions* options = GetOptions();
    const bool mitZeiten = !options || options->SupervisionTimes();
    const TZETColors& scheme = usched_::SchemeFarben();
    const int32_t units = usched_::UnitsPerSlot(AFill.Zeitrahmen);
    for (int32_t i = 0; i < aufsichten.Count(); ++i) {
        TZETPlaneintrag* aufsicht = aufsichten.Items(i);
        int32_t first = 0;
        int32_t last = 0;
        // A duty often lies in a break between lessons, so it is rounded to a unit of the frame
        // instead of being placed exactly.
        GetZeitrahmenBereichGerundet(AFill.Zeitrahmen, first, last, aufsicht->Start(), aufsicht->Finish());
        const int32_t day = GetPlanTagIndex(AFill.Plan, GetWochentag(aufsicht->Start()));
        if (day < 0)
            continue;
        int32_t col = 0;
        int32_t absRow = 0;
        Scheduler->DayPosToColRow(AFill.Spalte, day, first, col, absRow);
        // A label belongs to a whole lesson row: with 2 units per lesson, unit row 7 lies in row
        // 3.
        const int32_t row = absRow / units;
        // Duties that round to the same cell share one label: their texts are joined with commas,
        // and the last one decides the colour.
        TGridLabel* label = Scheduler->Labels()->Find(col, row);
        if (!label)
            label = Scheduler->Labels()->Add();
        // Without changes the label has to show the planned duty, so they are removed before the
        // text and the colour test read them.
        if (!MitAenderungen)
            aufsicht->Aenderungen()->Clear();
        label->SetText1(AppendWithSeparator(label->Text1(), GetPlaneintragAufsichtText(lehrer, aufsicht, mitZeiten),
                                            QStringLiteral(", ")));
        label->SetColor(ColorOrDefault(aufsicht->Aenderung() ? scheme.SupervisionChangeColor : scheme.SupervisionColor,
                                       label->Color()));
        label->SetCol(col);
        label->SetRow(row);
    }
}

void TZETSchedulerView::AddStudentAutomSchedule(int32_t AWeekIndex, TZETPlanEintragListe* PlaneintragListe)
{
    const TZETSchuelerInfo* info = SchuelerInfo();
    // Turns on the course filter of AddObjektEintraege for this one call. The guard turns it off
    // again even if the call throws; otherwise the next ordinary schedule would lose lessons.
    AutomFilter = true;
    struct TReset
    {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{AutomFilter};
    // The class's schedule is fetched and then thinned out to the student's courses. Without a
    // student info the object is null, and only the week's borders are set.
    AddSchedule(info ? info->Klasse : nullptr, 0, AWeekIndex, false, PlaneintragListe);
}

void TZETSchedulerView::AddSupervisionSchedule(TZETAufsichtsbereich* ABereich, int32_t ASpalte, int32_t AWeekIndex)
{
    if (!Scheduler || !ABereich)
        return;
    usched_::TGridUpdate update(Scheduler);
    const TZETZeitrahmen* frame = usched_::ZeitrahmenOf(ABereich);
    const TZETPlan* plan = usched_::PlanOf(ABereich);
    Scheduler->SetSubRowCount(usched_::UnitsPerSlot(frame));
    Scheduler->SetDataIndex(AWeekIndex);
    usched_::SetWochengrenzen(Scheduler, plan, AWeekIndex);
    const TZETColors& scheme = usched_::SchemeFarben();
    const TZETAufsichtsliste* duties = ABereich->Aufsichten();
    for (int32_t i = 0; duties && i < duties->Count(); ++i) {
        TZETAufsicht* aufsicht = duties->GetItem(i);
        TZETDateTime start = 0;
        TZETDateTime ende = 0;
        // A duty that has no times in this week is left out.
        if (!GetAufsichtZeiten(aufsicht, AWeekIndex, start, ende))
            continue;
        int32_t absRow = 0;
        int32_t absCol = 0;
        GetDayColRow(ABereich, Scheduler, ASpalte, absRow, absCol, start);
        // GetDayColRow does not report a hidden weekday, so it is tested here before an item is
        // added.
        if (GetPlanTagIndex(plan, GetWochentag(start)) < 0)
            continue;
        TScheduleGrid2Item* item = Scheduler->Items()->Add();
        // The item points to the duty itself and not to a plan entry, which is why readers of Data
        // check the type.
        item->SetData(static_cast<TMarletObject*>(aufsicht));
        item->SetAbsCol(absCol);
        item->SetAbsRow(absRow);
        item->SetHeight(std::max(1, GetZeitrahmenStundenAnzahl(frame, start, ende)));

        const TZETAufsichtsVertretung* vertretung =
            MitAenderungen && AWeekIndex > 0 ? FindAufsichtsVertretung(plan, aufsicht->Lehrer(), aufsicht, start, ende)
                                             : nullptr;
        // A duty that does not fill its row exactly shows its times.
        const int32_t zeile = FindZeitrahmenzeile(frame, start);
        // Compared in whole milliseconds, because the times come from different calculations and
        // may differ in their last digits.
        const bool genau = zeile >= 0 && usched_::TimeMs(GetZeileStart(frame, zeile)) == usched_::TimeMs(start)
                           && usched_::TimeMs(GetZeileEnde(frame, zeile)) == usched_::TimeMs(ende);
        if (!genau)
            item->TextLines()->Add()->SetText(GetZeitspanneText(start, ende));
        const QString kuerzel = aufsicht->Lehrer() ? aufsicht->Lehrer()->Kuerzel() : QString();
        QString zeile2;
        // With AB on duty and CD standing in, the line reads "+CD (AB)"; with nobody standing in
        // it reads "(AB)", and without a change "AB".
        if (!vertretung)
            zeile2 = aufsicht->Lehrer() ? kuerzel : QStringLiteral("?-Lehrer");
        else if (vertretung->Lehrer())
            zeile2 = QStringLiteral("+") + vertretung->Lehrer()->Kuerzel() + QStringLiteral(" (") + kuerzel
                     + QStringLiteral(")");
        else
            zeile2 = QStringLiteral("(") + kuerzel + QStringLiteral(")");
        item->TextLines()->Add()->SetText(zeile2);

        // The order is the priority: a duty without a teacher stands out first, then a
        // substitution; the teacher's own colour is used when neither applies and colours are on.
        if (!aufsicht->Lehrer())
            item->SetColor(ColorOrDefault(usched_::SchedulerFarbe(24), item->Color()));
        else if (vertretung)
            item->SetColor(ColorOrDefault(scheme.SupervisionChangeColor, item->Color()));
        else if (BlackAndWhite)
            item->SetColor(ColorOrDefault(scheme.EventColor, item->Color()));
        else
            item->SetColor(ColorOrDefault(TColor(aufsicht->Lehrer()->Farbe()), scheme.EventColor));
    }
}

void GetEinsatzplanLayout(int32_t ACount, int32_t& ARows, int32_t& ACols)
{
    if (ACount <= 0) {
        ARows = 1;
        ACols = 1;
        return;
    }
    // Rounds the square root and adds a row if the square is too small: 7 gives 3 by 3, 6 gives 3
    // rows by 2 columns, 12 gives 4 by 3. One extra row is enough, because rounding down means
    // that the count is at most v * v + v.
    const int32_t v = int32_t(std::lround(std::sqrt(double(ACount))));
    ARows = v * v < ACount ? v + 1 : v;
    ACols = v;
}

void TZETSchedulerView::UpdateEinsatzplan(TScheduleGrid2* AScheduler, const TMarletDataList* AListe,
                                          const TZETTeamsliste*, TZETPlanEintragListe* PlaneintragListe)
{
    if (!AScheduler || !PlaneintragListe)
        return;
    // Stays on after the call: this overview shows the current state, changes included.
    MitAenderungen = true;
    TScheduleGrid2* const owner = Scheduler;
    // SetItemAttr asks the Scheduler member for its layout, so the member points to the given grid
    // during the call. The guard puts the view's own grid back on each way out.
    Scheduler = AScheduler;
    struct TRestore
    {
        TScheduleGrid2*& Grid;
        TScheduleGrid2* Previous;
        ~TRestore() { Grid = Previous; }
    } restore{Scheduler, owner};
    usched_::TGridUpdate update(AScheduler);
    AScheduler->Reset();

    std::vector<TZETPlanobjekt*> objekte;
    TZETFilter* filter = ViewFilter();
    for (int32_t i = 0; AListe && i < AListe->Count(); ++i) {
        auto* objekt = dynamic_cast<TZETPlanobjekt*>(AListe->Item(i));
        if (objekt && (!filter || filter->CanDisplay(objekt)))
            objekte.push_back(objekt);
    }
    // Comes after the grid's Reset, as the items of the last run pointed to these entries.
    PlaneintragListe->Clear();

    int32_t rows = 1;
    int32_t cols = 1;
    // The grid is used as a plain table here: its days are the columns and its lessons of a day
    // are the rows, one cell per object.
    GetEinsatzplanLayout(int32_t(objekte.size()), rows, cols);
    AScheduler->SetRowCount(rows);
    AScheduler->SetColCount(cols);
    AScheduler->SetVisibleRows(rows);
    AScheduler->SetPosVisibleDefault(rows);
    AScheduler->SetPosPerDay(rows);
    AScheduler->SetDaysCount(cols);
    AScheduler->SetVisibleCols(cols);
    AScheduler->InitLayout();
    if (objekte.empty())
        return;
    const TZETPlan* plan = usched_::PlanOf(objekte.front());
    // Outside the plan's weeks the cells stay empty.
    if (GetAktuelleWoche(plan) == 0)
        return;

    // Now to the minute.
    const TZETDateTime now = std::floor(platform::Clock::Now() * 1440.0 + 1e-7) / 1440.0;
    const bool immerZeit = plan->Einstellungen()->ShowAlwaysTime();
    const TZETTermininhalte* inhalte = plan->Einstellungen()->TerminInhalte();
    for (size_t i = 0; i < objekte.size(); ++i) {
        TZETPlanobjekt* objekt = objekte[i];
        TZETPlanEintragListe eintraege;
        // Looks one day ahead from now, so the next entry may be tomorrow's.
        GetObjektPlaneintraege(objekt, true, true, now, now + 1, &eintraege, nullptr, false, GetMaxPlaneintraege(),
                               false, false);
        // The search below stops at the first later entry, which works in time order only.
        eintraege.SortDateTime();
        // The entries running now; else the next one, else the last one.
        std::vector<int32_t> aktuelle;
        int32_t halt = -1;
        for (int32_t j = 0; j < eintraege.Count(); ++j) {
            const TZETPlaneintrag* e = eintraege.Items(j);
            // The finish is exclusive: at 9:45 a lesson that ends at 9:45 is over and one that
            // starts then is running.
            if (e->Start() <= now && now < e->Finish()) {
                aktuelle.push_back(j);
            } else if (e->Start() > now) {
                halt = j;
                break;
            }
        }
        // Used when nothing is running. If now is 10:00 and entries start at 10:45 and 11:30, the
        // first one is taken.
        int32_t andere = -1;
        if (aktuelle.empty() && eintraege.Count() > 0)
            andere = halt >= 0 ? halt : eintraege.Count() - 1;

        // Cells fill column by column: with 3 rows, object 4 lands in column 1, row 1. Several
        // running entries of one object get items in the same cell.
        auto addItem = [&](TZETPlaneintrag* AEintrag) {
            TScheduleGrid2Item* item = AScheduler->Items()->Add();
            item->SetData(static_cast<TMarletObject*>(AEintrag));
            // A free cell has no entry in Data, so the object is stored separately for it to be
            // found again.
            item->SetDataOwner(static_cast<TMarletObject*>(objekt));
            item->SetAbsCol(int32_t(i) / rows);
            item->SetAbsRow(int32_t(i) % rows);
            item->SetHeight(1);
            item->SetColor(ColorOrDefault(usched_::SchedulerFarbe(1), clWhite));
            TTextLine* kopf = item->TextLines()->Add();
            kopf->SetText(objekt->Kuerzel());
            kopf->SetBold(true);
            // The grid draws a struck-out line as the larger heading.
            kopf->SetStrikeOut(true);
            return item;
        };
        if (aktuelle.empty() && andere < 0) {
            TScheduleGrid2Item* item = addItem(nullptr);
            item->SetColor(ColorOrDefault(usched_::SchedulerFarbe(34), 0xC0C0C0));
            item->TextLines()->Add()->SetText(QStringLiteral("/// frei"));
            continue;
        }
        const auto zeitZeile = [&](TScheduleGrid2Item* AItem, const TZETPlaneintrag* AEintrag) {
            const QString zeit = GetZeitspanneText(AEintrag->Start(), AEintrag->Finish());
            if (!zeit.isEmpty())
                usched_::AddZeile(AItem, zeit, inhalte ? inhalte->Zeit() : nullptr);
        };
        // The attributes give an appointment's entry its time line when the
        // plan always shows times; it is not doubled here.
        for (int32_t j : aktuelle) {
            TZETPlaneintrag* e = eintraege.Items(j);
            TScheduleGrid2Item* item = addItem(e);
            if (immerZeit && !e->Termin())
                zeitZeile(item, e);
            SetItemAttr(item, e, objekt, true, false, true, false, false);
            // Set again after SetItemAttr, because here the background says whether an entry is
            // running, later or over, and must not show the lesson's colour.
            item->SetColor(ColorOrDefault(usched_::SchedulerFarbe(1), clWhite));
        }
        if (andere >= 0) {
            TZETPlaneintrag* e = eintraege.Items(andere);
            TScheduleGrid2Item* item = addItem(e);
            if (!(immerZeit && e->Termin()))
                zeitZeile(item, e);
            SetItemAttr(item, e, objekt, true, false, true, false, false);
            // Colour 32 marks an entry still to come today; one from another day, or one that is
            // no longer ahead, gets 31.
            const bool spaeterHeute = e->Start() > now && usched_::WholeDays(e->Start()) == usched_::WholeDays(now);
            item->SetColor(ColorOrDefault(usched_::SchedulerFarbe(spaeterHeute ? 32 : 31), 0xC0C0C0));
            aktuelle.push_back(andere);
        }
        // The entries shown move to the caller's list, the rest are freed.
        std::sort(aktuelle.begin(), aktuelle.end());
        std::vector<TMarletObject*> gezeigt;
        // Takes the highest index first, because Delete shifts the entries behind it: indexes 0
        // and 2 are removed as 2, 0. The reversed walk below then adds them in time order again.
        for (int32_t j = int32_t(aktuelle.size()) - 1; j >= 0; --j)
            gezeigt.push_back(eintraege.Delete(aktuelle[size_t(j)], false));
        for (auto it = gezeigt.rbegin(); it != gezeigt.rend(); ++it)
            PlaneintragListe->Add(*it);
    }
}

TZETZeitrahmen* GetSchedulerZeitrahmen(const TZETDataObject* AObject)
{
    TZETZeitrahmen* frame = nullptr;
    // The object's own frame comes first, then the plan's general one.
    if (const auto* stamm = dynamic_cast<const TZETStammobjekt*>(AObject))
        frame = stamm->Timeframe();
    const TZETPlan* plan = usched_::PlanOf(AObject);
    if (!frame && plan && plan->Einstellungen())
        frame = plan->Einstellungen()->Zeitrahmen();
    if (frame && frame->Zeilen() && frame->Zeilen()->Count() > 0)
        return frame;
    // A frame without rows places every entry in the first unit; the plan's
    // first frame with rows stands in for it.
    const TZETZeitrahmenliste* frames = plan ? plan->Zeitrahmen() : nullptr;
    for (int32_t i = 0; frames && i < frames->Count(); ++i) {
        TZETZeitrahmen* candidate = frames->GetItem(i);
        if (candidate && candidate->Zeilen() && candidate->Zeilen()->Count() > 0)
            return candidate;
    }
    // May still be a frame without rows, or null when neither the object nor the plan has one;
    // callers have to allow for that.
    return frame;
}

// ---------------------------------------------------------------------------
// Selection routines

void GetDayPos(const TZETDataObject* AObject, const TScheduleGrid2*, int32_t& ADay, int32_t& APos, TZETDateTime ADate)
{
    // The day is negative when the plan does not show that weekday, and callers that place items
    // test for it.
    ADay = GetPlanTagIndex(usched_::PlanOf(AObject), GetWochentag(ADate));
    APos = GetZeitrahmenEinheit(usched_::ZeitrahmenOf(AObject), ADate);
}

void GetDayColRow(const TZETDataObject* AObject, const TScheduleGrid2* AGrid, int32_t ADataIndex, int32_t& AAbsRow,
                  int32_t& AAbsCol, TZETDateTime ADate)
{
    int32_t day = 0;
    int32_t pos = 0;
    GetDayPos(AObject, AGrid, day, pos, ADate);
    AGrid->DayPosToColRow(ADataIndex, day, pos, AAbsCol, AAbsRow);
}

void SetFocusDate(const TZETDataObject* AObject, TScheduleGrid2* AGrid, TZETDateTime ADate)
{
    // Date 0 means no date and leaves the cursor where it is.
    if (ADate == 0 || !AGrid)
        return;
    int32_t day = 0;
    int32_t pos = 0;
    GetDayPos(AObject, AGrid, day, pos, ADate);
    AGrid->SetDayPos(AGrid->DataIndex(), day, pos);
}

void GetEinheitStart(const TScheduleGrid2* AGrid, const TZETDataObject* AObject, TZETDateTime& AStart,
                     TZETDay& AWeekday, int32_t AAbsDayPos)
{
    // Preset so that each early return reports no time and no weekday.
    AStart = 0;
    AWeekday = TZETDay::zetNoDay;
    const TZETZeitrahmen* frame = AObject ? usched_::ZeitrahmenOf(AObject) : nullptr;
    if (!frame || AAbsDayPos < 0)
        return;
    const int32_t units = usched_::UnitsPerSlot(frame);
    // With 3 units per lesson, position 7 is unit 1 of lesson 2, counted from 0.
    const int32_t slot = AAbsDayPos / units;
    const int32_t unit = AAbsDayPos % units;
    TZETTime start = 0;
    TZETTime ende = 0;
    if (!GetZeitrahmenzeileZeiten(frame, slot, start, ende))
        return;
    AStart = start;
    if (unit > 0) {
        const int32_t minutes = MinutenZwischen(start, ende);
        // Spreads the lesson's minutes evenly: unit 1 of 3 in a 45-minute lesson starts 15 minutes
        // in. Uneven shares are rounded to whole minutes.
        const double step = double(unit) * double(minutes) / double(units);
        AStart = AddMinuten(start, float(std::round(step)));
    }
    AWeekday = GetPlanWochentag(usched_::PlanOf(AObject), AGrid ? AGrid->DayIndex() : 0);
}

bool GetSelZeitraum(const TScheduleGrid2* AGrid, const TZETZeitrahmen* AZeitrahmen, int32_t AWeekIndex,
                    TZETDateTime& AFrom, TZETDateTime& ATo)
{
    AFrom = 0;
    ATo = 0;
    if (!AGrid)
        return false;
    const TZETPlan* plan = usched_::PlanOf(AZeitrahmen);
    const int32_t units = usched_::UnitsPerSlot(AZeitrahmen);
    // Counts as a range only in the week layout with a start set, and when the end differs from
    // the start or the cursor row has moved away from the end. A plain click falls through to the
    // single cell below.
    const bool multi = AGrid->Layout() == TScheduleGridLayout::loWeek && AGrid->MultiSelect()
                       && AGrid->StartSelectCol() >= 0 && AGrid->StartSelectAbsRow() >= 0
                       && (AGrid->StartSelectCol() != AGrid->EndSelectCol()
                           || AGrid->StartSelectAbsRow() != AGrid->EndSelectAbsRow()
                           || AGrid->EndSelectAbsRow() != AGrid->AbsRow());
    TZETTime s = 0;
    TZETTime e = 0;
    if (multi) {
        TZETDate d1 = GetWochentagDatum(plan, AWeekIndex, PlanTagZuWochentag(plan, AGrid->StartSelectCol()));
        TZETDate d2 = GetWochentagDatum(plan, AWeekIndex, PlanTagZuWochentag(plan, AGrid->EndSelectCol()));
        // Days and rows are put in order separately, so the direction of dragging does not matter.
        // From Wednesday row 5 to Monday row 2, the result runs from Monday at the start of row 2
        // to Wednesday at the end of row 5.
        if (d2 < d1)
            std::swap(d1, d2);
        int32_t r1 = AGrid->StartSelectAbsRow();
        int32_t r2 = AGrid->EndSelectAbsRow();
        if (r2 < r1)
            std::swap(r1, r2);
        TZETTime dummy = 0;
        GetEinheitZeiten(AZeitrahmen, r1, s, dummy);
        GetEinheitZeiten(AZeitrahmen, r2, dummy, e);
        AFrom = MergeDateTime(d1, s);
        ATo = MergeDateTime(d2, e);
        return true;
    }
    const TZETDay tag = PlanTagZuWochentag(plan, AGrid->DayIndex());
    // The cursor is on a column without a weekday; both results stay 0.
    if (tag == TZETDay::zetNoDay)
        return false;
    const TZETDate datum = GetWochentagDatum(plan, AWeekIndex, tag);
    const int32_t pos = AGrid->AbsDayPos();
    GetEinheitZeiten(AZeitrahmen, pos, s, e);
    // On the first unit of a lesson the whole lesson is meant: with 2 units, position 4 covers
    // units 4 and 5, while position 5 covers just itself.
    if (pos % units == 0) {
        TZETTime dummy = 0;
        GetEinheitZeiten(AZeitrahmen, pos + units - 1, dummy, e);
    }
    AFrom = MergeDateTime(datum, s);
    ATo = MergeDateTime(datum, e);
    return true;
}

// ---------------------------------------------------------------------------
// The shared selection and the automation student

TZETSchedulerSelection& SchedulerSelection()
{
    return usched_::State().Selection;
}

TZETPlaneintrag* SchedulerSelEintrag()
{
    // Null before InitializeScheduler and after FinalizeScheduler. The entry still belongs to the
    // shared state, so callers must not delete it.
    return usched_::State().SelEintrag.get();
}

void ResolveSelection()
{
    ResolveSelection(GetPlan());
}

void ResolveSelection(const TZETPlan* APlan)
{
    TZETSchedulerSelection& sel = SchedulerSelection();
    // The pointers may lead into a plan that has gone, so they are cleared before anything can
    // return. The IDs stay, which lets the selection be found again after a plan is reloaded.
    sel.Termin = nullptr;
    sel.Veranstaltung = nullptr;
    sel.Objekt = nullptr;
    sel.Start = 0;
    if (TZETPlaneintrag* scratch = SchedulerSelEintrag())
        scratch->Clear();
    const TZETPlan* plan = APlan;
    if (!plan)
        return;
    // An ID that is not set is not searched. Lesson and start time have no ID here and stay empty
    // until a new selection sets them.
    if (!sel.TerminID.IsEmpty())
        sel.Termin = FindTerminByGUID(plan, sel.TerminID);
    if (!sel.ObjektID.IsEmpty())
        sel.Objekt = FindStammobjektByGUID(plan, sel.ObjektID);
}

TZETSchuelerInfo::TZETSchuelerInfo() : FKurse(std::make_unique<TMarletArrayList>())
{
}

TZETSchuelerInfo::~TZETSchuelerInfo() = default;

int32_t TZETSchuelerInfo::KursCount() const
{
    return FKurse->Count();
}

TZETSchuelerKursInfo* TZETSchuelerInfo::Kurs(int32_t Index) const
{
    // The cast relies on AddKurs being the one place that fills the list. The index is passed on
    // unchecked, so keep it below KursCount.
    return static_cast<TZETSchuelerKursInfo*>(FKurse->GetItem(Index));
}

void TZETSchuelerInfo::ClearKursliste()
{
    FKurse->Clear();
}

void TZETSchuelerInfo::AddKurs(int32_t AFachID, int32_t ALehrerID, int32_t AUnterrichtsartID,
                               const QString& AFachKuerzel, const QString& ALehrerKuerzel,
                               const QString& AUnterrichtsartKuerzel, int32_t AKursNr)
{
    auto* kurs = new TZETSchuelerKursInfo();
    kurs->FachID = AFachID;
    kurs->LehrerID = ALehrerID;
    kurs->UnterrichtsartID = AUnterrichtsartID;
    kurs->FachKuerzel = AFachKuerzel;
    kurs->LehrerKuerzel = ALehrerKuerzel;
    kurs->UnterrichtsartKuerzel = AUnterrichtsartKuerzel;
    kurs->KursNr = AKursNr;
    // The list takes the course record; it is not deleted here.
    FKurse->Add(kurs);
}

TZETSchuelerInfo* SchuelerInfo()
{
    return usched_::State().SchuelerInfo.get();
}

void SetSchuelerInfo(TZETSchuelerInfo* AInfo)
{
    // Takes ownership and frees the info set before, so pointers from an earlier SchuelerInfo
    // call, and the courses in it, become invalid. Null just clears it.
    usched_::State().SchuelerInfo.reset(AInfo);
}

void InitializeScheduler()
{
    usched_::TSelectionState& state = usched_::State();
    state.Selection = TZETSchedulerSelection();
    // A second call replaces the scratch entries, so pointers from SchedulerSelEintrag must not be
    // kept across it. The student info is left as it is.
    state.SelEintrag = std::make_unique<TZETPlaneintrag>();
    state.TempEintrag = std::make_unique<TZETPlaneintrag>();
}

void FinalizeScheduler()
{
    usched_::TSelectionState& state = usched_::State();
    // The state is a static that lives until the process ends, so its objects are released here,
    // while the rest of the program is still up.
    state.Selection = TZETSchedulerSelection();
    state.SelEintrag.reset();
    state.TempEintrag.reset();
    state.SchuelerInfo.reset();
}
