// The timetable view's fill and its use of the schedule adapter and of the
// selection the timetable views share.
#include "views/fStundenplanView.h"

#include "controls/MarletPanels.h"
#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "foundation/MarletContainers.h"
#include "foundation/MarletUtils.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Termine.h"
#include "plan/uPlandaten_Veranstaltungen.h"
#include "plan/uPlandaten_Zeitrahmen.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "views/uScheduler.h"

#include <QFontMetrics>
#include <QTabBar>

#include <algorithm>
#include <cmath>

namespace fStundenplanView_Fill_ {

// Releases the window-update lock and the plan's change tracking on every
// path out of the fill.
class TStdViewFillScope
{
public:
    // Starts the window lock first and the change tracking second; the destructor undoes them in
    // reverse. APlan is used at once and again at the end, so it must not be null and must outlive
    // the scope.
    TStdViewFillScope(QWidget* AWindow, TZETPlan* APlan) : FPlan(APlan)
    {
        UpdateLock()->Start(AWindow);
        FPlan->LockChangeTracking();
    }
    ~TStdViewFillScope()
    {
        FPlan->UnlockChangeTracking();
        UpdateLock()->Stop();
    }
    // A copy would run the destructor a second time for a single start, so copying is ruled out.
    TStdViewFillScope(const TStdViewFillScope&) = delete;
    TStdViewFillScope& operator=(const TStdViewFillScope&) = delete;

private:
    TZETPlan* FPlan;
};

// The longest slot name of the time frame, by characters.
QString StdViewLongestSlotName(const TZETZeitrahmen* ATf)
{
    QString longest;
    if (!ATf)
        return longest;
    for (int32_t i = 0; i < ATf->Zeilen()->Count(); ++i) {
        const QString& name = ATf->Zeilen()->GetItem(i)->Bezeichnung();
        // The strict comparison keeps the first of several names of equal length: "1", "10", "11"
        // gives "10". A missing or empty time frame gives an empty string.
        if (name.size() > longest.size())
            longest = name;
    }
    return longest;
}

} // namespace fStundenplanView_Fill_

// Has to run before BeginAutom, StopAutom, SyncSchedulerCursor and UpdateSchedulerContent, which
// use the adapter without a null check. A second call replaces the adapter, so
// ApplySchedulerViewFlags must then run again.
void TStundenplanViewForm::CreateSchedulerView()
{
    FSchedulerView = std::make_unique<TZETSchedulerView>();
    FSchedulerView->Scheduler = FScheduler;
}

void TStundenplanViewForm::ApplySchedulerViewFlags()
{
    if (!FSchedulerView)
        return;
    TZETSchedulerView& adapter = *FSchedulerView;
    // Black and white follows the user's options, while the flags below are fixed for this view.
    // AutomFilter is not touched here, so a running filter survives the call.
    adapter.BlackAndWhite = GetOptions()->ViewBlackAndWhitePlan();
    adapter.ViewKernzeiten = false;
    adapter.Vertretungsplan = false;
    adapter.ShowAbsences = true;
    adapter.ShowTimeConflicts = false;
    adapter.ShowWayConflicts = false;
    adapter.ShowMovableLessons = false;
    adapter.ShowCorrespondingLessons = false;
    adapter.ViewPassendePositionen = false;
}

bool TStundenplanViewForm::AutomFilterOn() const
{
    return FSchedulerView && FSchedulerView->AutomFilter;
}

void TStundenplanViewForm::BeginAutom()
{
    FSchedulerView->AutomFilter = true;
}

void TStundenplanViewForm::StopAutom()
{
    FSchedulerView->AutomFilter = false;
}

int32_t TStundenplanViewForm::SharedSelectionWeek()
{
    return SchedulerSelection().WeekIndex;
}

// Gives up the View pointer only while it still points here, so a view that registered later keeps
// its place. The selected object, the times and the IDs stay as they were.
void TStundenplanViewForm::ForgetSharedSelection()
{
    if (SchedulerSelection().View == this)
        SchedulerSelection().View = nullptr;
}

void TStundenplanViewForm::RegisterAsCurrentView()
{
    SchedulerSelection().View = this;
}

void TStundenplanViewForm::SaveSelectedTerminID()
{
    const TZETTermin* termin = SelTermin();
    // Stores the ID alone; unlike PublishSelection it leaves the shared Termin pointer as it is.
    // Without a selected appointment a default-constructed ID is written over the previous one.
    SchedulerSelection().TerminID = termin ? termin->ID() : TMarletGuid();
}

// Overwrites the shared selection as a whole, so that the pointers, their IDs and the times
// describe the same moment. What is not selected is written as nullptr with a default-constructed
// ID, which keeps values of an earlier selection from lingering.
void TStundenplanViewForm::PublishSelection()
{
    TZETSchedulerSelection& selection = SchedulerSelection();
    selection.View = this;
    selection.Objekt = Planobjekt();
    selection.ObjektID = selection.Objekt ? selection.Objekt->ID() : TMarletGuid();
    selection.WeekIndex = SelWeekIndex();
    selection.Termin = SelTermin();
    selection.TerminID = selection.Termin ? selection.Termin->ID() : TMarletGuid();
    // The lesson is reached through the appointment, so selection.Termin has to be set before this
    // line.
    selection.Veranstaltung = selection.Termin ? selection.Termin->Veranstaltung() : nullptr;
    selection.VeranstaltungID = selection.Veranstaltung ? selection.Veranstaltung->ID() : TMarletGuid();
    // Fills the shared fields directly by reference; both become 0 when there is neither a
    // selected range nor a selected entry.
    SelDateTime(selection.Start, selection.Finish);
}

void TStundenplanViewForm::SyncSchedulerCursor()
{
    FSchedulerView->SyncCursor();
}

void TStundenplanViewForm::FocusDate(const TZETStammobjekt* AObject, double ADate)
{
    // A date of 0 counts as "no date" and leaves the focus where it is.
    if (AObject && ADate != 0)
        SetFocusDate(AObject, FScheduler, ADate);
}

void TStundenplanViewForm::SelDateTime(double& Start, double& Finish) const
{
    Start = 0;
    Finish = 0;
    const TZETZeitrahmen* tf = ShownTimeframe();
    TZETDateTime from = 0;
    TZETDateTime to = 0;
    // A negative week index, meaning no week, is passed as 0. The results go through TZETDateTime
    // locals and reach Start and Finish only on success, so a failure leaves both at 0.
    if (tf && GetSelZeitraum(FScheduler, tf, std::max(0, SelWeekIndex()), from, to)) {
        Start = from;
        Finish = to;
    }
    // A selected entry may end elsewhere than the grid range, so its own end wins; Start remains
    // the grid's.
    if (const TZETPlaneintrag* entry = SelPlaneintrag())
        Finish = entry->Finish();
}

// Turns the cursor cell into a start, an end and a weekday. Without a valid cell it returns false
// with the three results at 0, and FCursorStart keeps the value of the last success.
bool TStundenplanViewForm::GetCursorFocus(double& AStart, double& AFinish, int32_t& ADay, const TZETZeitrahmen* Z)
{
    AStart = 0;
    AFinish = 0;
    ADay = 0;
    if (FScheduler->Col() < 0 || FScheduler->Row() < 0)
        return false;
    TZETDateTime start = 0;
    TZETDay weekday{};
    GetEinheitStart(FScheduler, Stammobjekt(), start, weekday, FScheduler->AbsDayPos());
    ADay = int32_t(weekday);
    const int32_t week = SelWeekIndex();
    // Below week 1 the start from the grid is taken as it is. From week 1 on the date is worked
    // out from week and weekday, and just the time of day comes from the grid.
    if (week < 1)
        AStart = start;
    else
        AStart = GetWochentagDatum(GetPlan(), week, weekday) + GetTageszeit(start);
    // Times are counted in days, so minutes are divided by 1440: a slot of 45 minutes adds
    // 0.03125. Without a time frame the plan's default slot length, rounded to whole minutes, is
    // used.
    const double minutes =
        Z ? double(Z->MinutenProStd()) : std::round(double(GetPlan()->Einstellungen()->MinProDefaultStd()));
    AFinish = AStart + minutes / (24.0 * 60.0);
    FCursorStart = AStart;
    return true;
}

TColor TStundenplanViewForm::SchedulerColor(int32_t AIndex)
{
    const TMarletIntegerArray* colors = GetOptions()->SchedulerColors();
    // An index outside the configured list yields clNone, so callers can pass a fixed index
    // whatever the list's length.
    if (!colors || AIndex < 0 || AIndex >= colors->Count())
        return clNone;
    return TColor(colors->GetValue(AIndex));
}

TColor TStundenplanViewForm::KlassenBlockFarbe(const TZETKlasse* AKlasse, int32_t ASlot)
{
    const TZETBlockInfoListe* infos = AKlasse->BlockInfos();
    for (int32_t i = 0; infos && i < infos->Count(); ++i) {
        const TZETBlockInfo* info = infos->GetItem(i);
        // Std counts slots from 1, like the rows of a time frame.
        if (ASlot + 1 >= info->Std() && ASlot + 1 < info->Std() + std::max(1, info->StdAnzahl())
            && TColor(info->Farbe()) != clNone && info->Farbe() != TZETPlanobjekt::NoColor)
            return TColor(info->Farbe());
    }
    return clNone;
}

// Joins sample texts for what a row header can hold. With "10" as the longest slot name the
// results are "2010", "12:00" or "10__12:00"; the resource and year layouts put "30.12" in front.
QString TStundenplanViewForm::LeftHeaderPatternText() const
{
    using namespace fStundenplanView_Fill_;
    const TZETZeitrahmen* tf = ShownTimeframe();
    const QString name = StdViewLongestSlotName(tf);
    QString pattern;
    switch (GetPlan()->Einstellungen()->StdAnzeige()) {
    case TZETStdAnzeige::dtStdPos: pattern = QStringLiteral("20") + name; break;
    case TZETStdAnzeige::dtZeit: pattern = QStringLiteral("12:00"); break;
    default: pattern = name + QStringLiteral("__12:00"); break;
    }
    if (Layout() == TScheduleGridLayout::loRessources || Layout() == TScheduleGridLayout::loYear)
        pattern = QStringLiteral("30.12") + pattern;
    return pattern;
}

// Rebuilds the whole grid from the options, the plan and FViewInfo. Appearance and day structure
// come first, then the columns, then the entries through the adapter, as each step relies on the
// sizes set before it.
void TStundenplanViewForm::UpdateSchedulerContent()
{
    using namespace fStundenplanView_Fill_;
    TZETPlan* plan = GetPlan();
    const TTesmarOptions* options = GetOptions();
    const TZETEinstellungen* settings = plan->Einstellungen();
    // Lives until the method returns, so EndUpdate and UpdateTabs still run under the lock.
    const TStdViewFillScope scope(this, plan);
    if (dynamic_cast<TZETAufsichtsbereich*>(Stammobjekt())) {
        FTabControl->hide();
        FSchedulerTabs = false;
    }
    TScheduleGrid2* g = FScheduler;
    g->BeginUpdate();
    {
        g->update();
        g->SetUseTextComplementColor(options->SchedulerUseTextComplementColor());
        // SchedulerColor gives clNone for an index that is not configured, so the grid's present
        // colour is passed along as the default.
        g->SetFocusColor(ColorOrDefault(SchedulerColor(4), g->FocusColor()));
        g->SetMarkColor(ColorOrDefault(SchedulerColor(19), g->MarkColor()));
        g->SetHeaderMarkBkgrdColor(ColorOrDefault(SchedulerColor(5), g->HeaderMarkBkgrdColor()));
        if (const TZETColors* colors = Colors()) {
            g->SetBkgrdColor(colors->BackgroundColor);
            g->SetHeaderBkgrdColor(ColorOrDefault(colors->HeaderBgColor, g->HeaderBkgrdColor()));
        }
        g->SetHeaderShadowColor(0xFD8668);
        g->SetHeaderHighlightColor(0xFEC0B1);
        g->SetGradientItemBackground(options->SchedulerUseLessonGradient());
        g->SetMaxHorizCellSlots(options->MaxEintraegeParallel());
        g->SetNoLineWrap(!settings->LineWrap());

        ApplyFonts();
        g->Reset();
        // The list is emptied together with the grid because the AddSchedule calls below receive
        // it again; otherwise entries of the previous fill would remain in it.
        FPlaneintragListe->Clear();

        const TZETZeitrahmen* tf = ShownTimeframe();
        if (tf) {
            g->SetMinCellHeight(1);
            g->SetDaysCount(GetTageProWoche(plan));
            g->SetPosPerDay(tf->StdProTag());
            // Caps the default at the slots there are: 10 slots with a default of 12 gives 10.
            g->SetPosVisibleDefault(std::min(tf->StdProTag(), tf->DefaultStdSichtbar()));
        }
        g->SetItemIndex(FViewInfo->SelItemIndex());
        const QFontMetrics metrics(g->TopHeaderFont());
        g->SetTopHeaderHeight(
            int32_t(std::lround(metrics.height() + 8 + options->SchedulerTopHeaderPadding())));

        AssignDefaultObject(FViewInfo, GetDefaultViewList());
        TZETStammobjektliste* objects = FViewInfo->StammobjektListe();
        if (objects->Count() > 0) {
            // In the year layout a column stands for a week of the plan, in the others an item
            // stands for an object of the list.
            g->SetItemCount(Layout() == TScheduleGridLayout::loYear ? GetPlanWochenAnzahl(plan) : objects->Count());
            if (g->ItemIndex() < 0 || g->ItemIndex() > objects->Count())
                g->SetItemIndex(0);
            const bool aufsichten = settings->ZeigeAufsichten();
            const int32_t zeitraeume = plan->Zeitraeume()->Count();
            if (g->ItemCount() > 0) {
                switch (Layout()) {
                case TScheduleGridLayout::loRessources: {
                    g->SetColCount(g->ItemCount());
                    g->InitLayout();
                    // Allows 80 pixels per column: a width of 1000 gives 12, which 20 columns and
                    // an option of 8 reduce to 8. A width below 80 would give 0 and is raised to
                    // 1.
                    g->SetVisibleCols(std::min({std::max(1, g->ClientWidth() / 80), g->ColCount(),
                                                int32_t(options->ScheduleRessourcesCount())}));
                    g->SetVisibleRows(
                        std::min(g->PosPerDay() * int32_t(options->ScheduleRessourcesDays()), g->RowCount()));
                    FSchedulerView->AddSchienenTabs(nullptr, objects);
                    int32_t woche = 0;
                    TZETZeitraum* zeitraum = nullptr;
                    // Supervision schedules are asked for by week number, lessons by FSelTermIndex
                    // itself, so the index is translated once before the loop.
                    GetWochenauswahl(plan, FSelTermIndex, woche, zeitraum);
                    for (int32_t i = 0; i < objects->Count(); ++i) {
                        TZETStammobjekt* object = objects->GetItem(i);
                        if (auto* bereich = dynamic_cast<TZETAufsichtsbereich*>(object))
                            FSchedulerView->AddSupervisionSchedule(bereich, i, woche);
                        else
                            FSchedulerView->AddSchedule(object, i, FSelTermIndex, aufsichten, FPlaneintragListe);
                    }
                    break;
                }
                case TScheduleGridLayout::loYear: {
                    g->SetColCount(g->ItemCount());
                    g->InitLayout();
                    // The visible range is set just for new content, so refilling the same content
                    // does not reset it.
                    if (FNewContent) {
                        g->SetVisibleCols(std::min(int32_t(options->ScheduleWeeksCount()), g->ColCount()));
                        g->SetVisibleRows(
                            std::min(int32_t(options->ScheduleWeeksDays()) * g->PosPerDay(), g->RowCount()));
                    }
                    BeforeUpdateContent();
                    TZETStammobjekt* object = FViewInfo->Stammobjekt();
                    for (int32_t c = 0; object && c < g->ItemCount(); ++c) {
                        if (auto* bereich = dynamic_cast<TZETAufsichtsbereich*>(object)) {
                            FSchedulerView->AddSupervisionSchedule(bereich, c, c + 1);
                        } else {
                            FSchedulerView->AddSchienenTabs(object);
                            // The index of a week follows those of the periods: with 3 periods
                            // column 0 passes 4 and column 1 passes 5. Supervision areas above
                            // take the plain week number, counted from 1.
                            FSchedulerView->AddSchedule(object, c, zeitraeume + c + 1, aufsichten,
                                                        FPlaneintragListe);
                        }
                    }
                    break;
                }
                default: {
                    TZETStammobjekt* object = FViewInfo->Stammobjekt();
                    if (g->ItemIndex() == -1 || !object)
                        break;
                    // The object's own time frame replaces the values taken from the shown one,
                    // and must do so before InitLayout.
                    const TZETZeitrahmen* otf = GetSchedulerZeitrahmen(object);
                    if (otf) {
                        g->SetRowCount(otf->StdProTag());
                        g->SetPosPerDay(otf->StdProTag());
                        g->SetPosVisibleDefault(std::min(otf->StdProTag(), otf->DefaultStdSichtbar()));
                    }
                    g->SetColCount(GetTageProWoche(plan));
                    g->InitLayout();
                    if (FNewContent)
                        g->SetVisibleRows(g->PosVisibleDefault());
                    // Switched on for the fill and off again below, so that other users of the
                    // plan do not see it. FSelZeitpunkt is read in between, while the alternative
                    // times still apply.
                    plan->SetAlternativeTiming(FAlternativeTiming);
                    if (auto* bereich = dynamic_cast<TZETAufsichtsbereich*>(object)) {
                        int32_t woche = 0;
                        TZETZeitraum* zeitraum = nullptr;
                        GetWochenauswahl(plan, FSelTermIndex, woche, zeitraum);
                        FSchedulerView->AddSupervisionSchedule(bereich, 0, woche);
                    } else {
                        BeforeUpdateContent();
                        FSchedulerView->AddSchienenTabs(object);
                        FSchedulerView->AddSchedule(object, 0, FSelTermIndex, aufsichten, FPlaneintragListe);
                    }
                    FSelZeitpunkt = SelStart();
                    plan->SetAlternativeTiming(false);
                    break;
                }
                }
            }
        }
        g->SetLeftHeaderPattern(LeftHeaderPatternText());
    }
    g->EndUpdate(true);
    UpdateTabs();
    // Cleared last, since the branches above test it to decide on the visible range.
    FNewContent = false;
}
