/*
 * Shows the timetables of a whole list of teachers, classes or rooms as one matrix. UpdateContent
 * takes the list from the options, sets the title, rebuilds the grid and restarts the timer that
 * calls it again. While the form is visible it binds commands of the main window; hiding or
 * destroying it gives them back. The grid's items point into FPlaneintragListe, so grid and list
 * are filled together and the grid is destroyed first. Moving the focus updates the mail and
 * message commands, and a click hands the focused object to the main window.
 */
#include "views/fOndoEinsatzplanView.h"

#include "controls/MarletCommands.h"
#include "controls/MarletMessages.h"
#include "controls/MarletPanels.h"
#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "foundation/MarletI18n.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Termine.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "views/fOndoMainView.h"
#include "views/fOndoStundenplanView.h"
#include "views/fOndoVertretungsplanView.h"
#include "views/uFilter.h"
#include "views/uGridLayout.h"
#include "views/uOptions.h"
#include "views/uScheduler.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace fOndoEinsatzplanView_ {
MARLET_RESOURCESTRING(SEpLehrer, "Lehrer");
MARLET_RESOURCESTRING(SEpKlassen, "Klassen");
MARLET_RESOURCESTRING(SEpRaeume, "Räume");
MARLET_RESOURCESTRING(SEpFaecher, "Fächer");
MARLET_RESOURCESTRING(SEpBereiche, "Aufsichtsbereiche");

constexpr TColor EpHeaderFarbe = 0xA4655B;
constexpr const char* EpCmdBW = "PlanBWCommand";
constexpr const char* EpCmdOptionen = "OptionenCommand";
constexpr const char* EpCmdEmail = "SendEmailCommand";
constexpr const char* EpCmdMessage = "SendMessageCommand";

// The main window's commands the matrix shows, and those it hides: the
// matrix has no plan area, no events and no details beside it.
constexpr const char* EpVisible[] = {
    "SendEmailCommand", "SendMessageCommand", "GotoKlasseCommand", "GotoLehrerCommand", "GotoRaumCommand",
    "GotoAufsichtenCommand", "GotoOtherPositionCommand", "GotoOtherCommand", "GotoFirstPlanCommand",
    "GotoPrevPlanCommand", "GotoNextPlanCommand", "GotoLastPlanCommand", "FullScreenCommand",
    "StundenplanEinPlanCommand", "StundenplanUebersichtsplanCommand"};
constexpr const char* EpHidden[] = {"ViewPlanCommand", "NurPlanViewCommand", "NurVeranstaltungenViewCommand",
                                    "PlanUndVeranstaltungenViewCommand", "ZeitplanLinksCommand",
                                    "ZeitplanRechtsCommand"};
// The form created last; null once that one has been destroyed.
TOndoEinsatzplanViewForm* gInstance = nullptr;

QFont EpSized(QFont AFont, int APoints)
{
    // Qt rejects point sizes of 0 or less, so small sizes multiplied by a factor are held at 1 or
    // more.
    AFont.setPointSize(std::max(1, APoints));
    return AFont;
}
} // namespace fOndoEinsatzplanView_

TOndoEinsatzplanViewForm::TOndoEinsatzplanViewForm(QWidget* AOwner)
    : TTesmarViewForm(AOwner)
    , FSchedulerView(std::make_unique<TZETSchedulerView>())
    , FPlaneintragListe(std::make_unique<TZETPlanEintragListe>())
{
    using namespace fOndoEinsatzplanView_;
    setObjectName(QStringLiteral("OndoEinsatzplanView"));
    gInstance = this;
    QVBoxLayout* root = CreateScreenLayout(this);
    FHeaderPanel = CreateScreenHeader(this, root, 32, QStringLiteral("Arial"), 16);
    FHeaderPanel->Gradient().SetColorBegin(EpHeaderFarbe);
    FHeaderPanel->Gradient().SetColorEnd(clBlack);
    FHeaderPanel->Gradient().SetStyle(TMarletGradientStyle::gsLinearV);
    FHeaderPanel->Gradient().SetEnabled(true);
    auto* header = new QHBoxLayout(FHeaderPanel);
    header->setContentsMargins(4, 0, 4, 0);
    FHeaderLabel = new QLabel(platform::ResStr(SEpLehrer), FHeaderPanel);
    FHeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    FHeaderLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(16);
    FHeaderLabel->setFont(titleFont);
    FHeaderLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    header->addWidget(FHeaderLabel);

    FScheduler = new TScheduleGrid2(this);
    FScheduler->setObjectName(QStringLiteral("Scheduler"));
    root->addWidget(FScheduler, 1);
    FSchedulerView->Scheduler = FScheduler;
    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    FTimer = new QTimer(this);
    FTimer->setObjectName(QStringLiteral("Timer"));
    // The timer does not repeat on its own terms: each run of UpdateContent stops it and decides
    // anew whether and how long it runs.
    connect(FTimer, &QTimer::timeout, this, [this] { UpdateContent(nullptr); });

    if (TZETPlan* plan = GetPlan()) {
        // A starting value that lasts if the options name none of the three lists that
        // UpdateContent knows.
        FParentList = plan->Lehrer();
        FSelWeekIndex = GetAktuelleWoche(plan);
    }
    SetupScheduler();
    // The host may not have supplied a Mode function, so it is tested before the call.
    if (const TOndoMainViewForm::THost& host = TOndoMainViewForm::Host(); host.Mode) {
        const TZETScreenMode mode = host.Mode();
        if (mode == TZETScreenMode::smPublicDisplay || mode == TZETScreenMode::smTouchScreen)
            AdjustForFullScreen();
    }
}

TOndoEinsatzplanViewForm::~TOndoEinsatzplanViewForm()
{
    // A newer form may have taken the place in the meantime, and its entry must stay.
    if (fOndoEinsatzplanView_::gInstance == this)
        fOndoEinsatzplanView_::gInstance = nullptr;
    ReleaseRibbon();
    // The view must not keep a pointer to the grid that is deleted next.
    FSchedulerView->Scheduler = nullptr;
    // The grid's items point into the entry list: the grid goes first.
    delete FScheduler;
    FScheduler = nullptr;
}

TOndoEinsatzplanViewForm* TOndoEinsatzplanViewForm::Instance()
{
    return fOndoEinsatzplanView_::gInstance;
}

// Sets what stays the same for the life of the grid. The values that follow the options or the
// accent colour are set again in RebuildGrid, among them the complement text colour, the gradient
// and the minimum cell height.
void TOndoEinsatzplanViewForm::SetupScheduler()
{
    const TTesmarOptions* options = GetOptions();
    TScheduleGrid2* g = FScheduler;
    g->BeginUpdate();
    g->SetColSpace(3);
    g->SetBorderStyle(TBorderStyle::bsNone);
    g->SetMinCellWidth(10);
    g->SetMinCellHeight(1);
    g->SetMinFontSize(6);
    g->SetMaxFontSize(32);
    g->SetDefaultFontSize(options ? options->SchedulerFontSize() : 8);
    g->SetLeftHeaderWidth(0);
    g->SetTopHeaderHeight(0);
    g->SetCompactParallels(true);
    g->SetFlatButtons(true);
    g->SetFlatGrid(true);
    g->SetFocusVisible(true);
    g->SetNoLineWrap(true);
    g->SetUseSmallFont(true);
    g->SetAlwaysOverlapping(true);
    g->SetAllowDragging(false);
    g->SetGradientItemBackground(false);
    g->SetShowFreeSlots(false);
    g->SetShowLabel(false);
    g->SetShowTabSet(false);
    g->SetUseTextComplementColor(false);
    // The surface colours follow the accent at every rebuild.
    g->SetHeaderFocusColor(clYellow);
    g->SetArrowColor(clFuchsia);
    g->SetTimeLineColor(0x008CFF);
    g->SetFocusedItemColor(clNone);
    g->SetFreeSlotColor(clYellow);
    g->OnClick = [this](TScheduleGrid2*) { GridClick(); };
    // The focus can also move without a click, so the mail and message commands are updated from
    // here as well.
    g->OnFocusChanged = [this](TScheduleGrid2*, int32_t, int32_t, int32_t, int32_t) { UpdateMailCommand(); };
    g->EndUpdate(false);
}

// Builds the heading from the kind of list and the active filters, for example "Klassen (Nord, 5,
// 6)" for a building Nord and the teams 5 and 6. Without a list all casts fail and the title is
// empty.
QString TOndoEinsatzplanViewForm::GetEinsatzplanTitel() const
{
    using namespace fOndoEinsatzplanView_;
    QString title;
    const bool klassen = dynamic_cast<const TZETKlassenliste*>(FParentList) != nullptr;
    const bool lehrer = dynamic_cast<const TZETLehrerliste*>(FParentList) != nullptr;
    const bool raeume = dynamic_cast<const TZETRaumliste*>(FParentList) != nullptr;
    if (klassen)
        title = platform::ResStr(SEpKlassen);
    else if (lehrer)
        title = platform::ResStr(SEpLehrer);
    else if (raeume)
        title = platform::ResStr(SEpRaeume);
    else if (dynamic_cast<const TZETFachliste*>(FParentList))
        title = platform::ResStr(SEpFaecher);
    else if (dynamic_cast<const TZETAufsichtsbereichsliste*>(FParentList))
        title = platform::ResStr(SEpBereiche);
    QString addition;
    const TTesmarOptions* options = GetOptions();
    TZETFilter* filter = ViewFilter();
    // The building is named just for classes and rooms, and only if the option is on, its filter
    // text is not empty and the filter really yields a building.
    if ((klassen || raeume) && options && options->NurGebaeude() && !options->GebaeudeFilter().isEmpty() && filter)
        if (const TZETGebaeude* gebaeude = filter->Gebaeude())
            addition = GetObjektAnzeigetext(gebaeude, true);
    // Teams narrow down teachers too; subjects and supervision areas get no addition at all.
    if ((klassen || lehrer || raeume) && filter) {
        QStringList teams;
        const TZETTeamsliste* list = filter->Teams();
        for (int32_t i = 0; list && i < list->Count(); ++i)
            teams << list->GetItem(i)->Kuerzel();
        // The comma in front is needed only if a building is already there.
        if (!teams.isEmpty())
            addition = addition.isEmpty() ? teams.join(QStringLiteral(", "))
                                          : addition + QStringLiteral(", ") + teams.join(QStringLiteral(", "));
    }
    return addition.isEmpty() ? title : title + QStringLiteral(" (") + addition + QLatin1Char(')');
}

void TOndoEinsatzplanViewForm::UpdateContent(QObject*)
{
    const TScreenUpdateLock lock(this);
    TZETPlan* plan = GetPlan();
    const TTesmarOptions* options = GetOptions();
    if (plan && options) {
        // Read afresh at each update, so a changed start view takes effect without creating the
        // form again. Other start views leave the list as it is.
        switch (options->OndoStartView()) {
        case TZETOndoStartView::svLehrereinsatz: FParentList = plan->Lehrer(); break;
        case TZETOndoStartView::svKlasseneinsatz: FParentList = plan->Klassen(); break;
        case TZETOndoStartView::svRaumeinsatz: FParentList = plan->Raeume(); break;
        default: break;
        }
    }
    FHeaderLabel->setText(GetEinsatzplanTitel());
    RebuildGrid();
    // Stopping first makes the full interval count from this update, whatever caused it, and
    // leaves the timer off if the option has been switched off.
    FTimer->stop();
    // An interval of 0 must not reach the timer, since QTimer would then fire on every pass of the
    // event loop.
    if (options && options->JetztWeiterschalten() && options->JetztSeitenIntervall() != 0) {
        // The option is in minutes, the timer in milliseconds: 5 becomes 300000.
        FTimer->setInterval(int(options->JetztSeitenIntervall()) * 60 * 1000);
        FTimer->start();
    }
}

void TOndoEinsatzplanViewForm::showEvent(QShowEvent* AEvent)
{
    TTesmarViewForm::showEvent(AEvent);
    OndoShowStartTab();
    ShowRibbon();
}

void TOndoEinsatzplanViewForm::hideEvent(QHideEvent* AEvent)
{
    // The commands are given back as soon as the form is hidden, not just when it is destroyed,
    // because they belong to the main window.
    ReleaseRibbon();
    TTesmarViewForm::hideEvent(AEvent);
}

// Binds the commands, sets which of them are visible, and fills the Ctrl-click menu with the same
// actions, so that the menu shows their current enabled and checked state.
void TOndoEinsatzplanViewForm::ShowRibbon()
{
    using namespace fOndoEinsatzplanView_;
    TCommandRegistry* commands = MainCommands();
    // Existing bindings mean that the ribbon is already set up; a repeated show event must not
    // bind it twice.
    if (!commands || !FRibbonCommands.Empty())
        return;
    FRibbonCommands.Bind(this, EpCmdBW, [this] { PlanBlackAndWhite(); });
    // The main window opens the options; with the matrix shown on their
    // full-screen page.
    FRibbonCommands.Bind(this, EpCmdOptionen, nullptr);
    FRibbonCommands.Bind(this, EpCmdEmail, [this] { MailFocusedTermin(); });
    FRibbonCommands.Bind(this, EpCmdMessage, [this] { SendMessageToTeacher(); });
    // The registry need not hold all of the names; those it does not find are skipped.
    for (const char* name : EpVisible)
        if (commands->Find(QString::fromLatin1(name)))
            commands->SetVisible(QString::fromLatin1(name), true);
    for (const char* name : EpHidden)
        if (commands->Find(QString::fromLatin1(name)))
            commands->SetVisible(QString::fromLatin1(name), false);
    // The matrix is no list: the list bar's commands would only stand there
    // greyed.
    commands->SetBarVisible(QStringLiteral("BarManager_ListBar"), false);
    if (QAction* bw = commands->Find(QString::fromLatin1(EpCmdBW))) {
        // PlanBlackAndWhite reads the new state from the action, so the action must be checkable
        // and must start with the value of the option.
        bw->setCheckable(true);
        commands->SetEnabled(QString::fromLatin1(EpCmdBW), true);
        commands->SetChecked(QString::fromLatin1(EpCmdBW), GetOptions() && GetOptions()->ViewBlackAndWhitePlan());
    }
    // The timetable tab that carries "Schwarz/Weiß" is hidden here: the
    // Ctrl-click menu offers the four commands on the focused entry.
    FPopupMenu->clear();
    for (const char* name : {EpCmdBW, EpCmdOptionen, EpCmdEmail, EpCmdMessage})
        if (QAction* action = commands->Find(QString::fromLatin1(name)))
            FPopupMenu->addAction(action);
    // Comes last because UpdateMailCommand returns at once while nothing is bound.
    UpdateMailCommand();
}

void TOndoEinsatzplanViewForm::ReleaseRibbon()
{
    using namespace fOndoEinsatzplanView_;
    // Makes a second call harmless, as when the destructor follows a hide event, and keeps a form
    // without bindings from disabling commands it does not hold.
    if (FRibbonCommands.Empty())
        return;
    FRibbonCommands.Release();
    FPopupMenu->clear();
    // Without the matrix these would act on nothing.
    if (TCommandRegistry* commands = MainCommands())
        for (const char* name : {EpCmdEmail, EpCmdMessage})
            if (commands->Find(QString::fromLatin1(name)))
                commands->SetEnabled(QString::fromLatin1(name), false);
}

// The appointment behind the focused cell, or null if nothing is focused, the item has no entry or
// the entry has no appointment. The item's data is cast to TMarletObject first and from there to
// the entry type.
TZETTermin* TOndoEinsatzplanViewForm::FocusedTermin() const
{
    const TScheduleGrid2Item* item = FScheduler->FocusedItem();
    const auto* eintrag = item ? static_cast<const TZETPlaneintrag*>(static_cast<TMarletObject*>(item->Data()))
                               : nullptr;
    return eintrag ? eintrag->Termin() : nullptr;
}

void TOndoEinsatzplanViewForm::PlanBlackAndWhite()
{
    using namespace fOndoEinsatzplanView_;
    TTesmarOptions* options = GetOptions();
    TCommandRegistry* commands = MainCommands();
    QAction* action = commands ? commands->Find(QString::fromLatin1(EpCmdBW)) : nullptr;
    if (!options || !action)
        return;
    // Takes over the state of the action and does not invert the option, so the two cannot drift
    // apart. The update that follows hands the option to the view in RebuildGrid.
    options->SetViewBlackAndWhitePlan(action->isChecked());
    UpdateContent(nullptr);
}

void TOndoEinsatzplanViewForm::MailFocusedTermin()
{
    TZETTermin* termin = FocusedTermin();
    const auto& mail = TOndoStundenplanViewForm::Dialogs().MailTermin;
    // Tests the same conditions by which UpdateMailCommand enables the command, so a call at a
    // moment when they do not hold has no effect.
    if (termin && termin->Lehrer()->Count() > 0 && mail)
        mail(termin);
}

void TOndoEinsatzplanViewForm::SendMessageToTeacher()
{
    TZETTermin* termin = FocusedTermin();
    const auto& send = TOndoStundenplanViewForm::Dialogs().SendMessage;
    // The message goes to the first teacher of the appointment, whereas the mail above gets the
    // whole appointment.
    if (termin && termin->Lehrer()->Count() > 0 && send)
        send(termin->Lehrer()->GetItem(0));
}

void TOndoEinsatzplanViewForm::UpdateMailCommand()
{
    using namespace fOndoEinsatzplanView_;
    TCommandRegistry* commands = MainCommands();
    // While the matrix is not bound to the ribbon, the state of these commands is not its
    // business.
    if (!commands || FRibbonCommands.Empty())
        return;
    const TZETTermin* termin = FocusedTermin();
    const bool teachers = termin && termin->Lehrer()->Count() > 0;
    const TOndoStundenplanViewForm::TDialogs& dialogs = TOndoStundenplanViewForm::Dialogs();
    // Enabled only if the focused appointment has a teacher and a handler for the dialog is set.
    if (commands->Find(QString::fromLatin1(EpCmdEmail)))
        commands->SetEnabled(QString::fromLatin1(EpCmdEmail), teachers && dialogs.MailTermin);
    if (commands->Find(QString::fromLatin1(EpCmdMessage)))
        commands->SetEnabled(QString::fromLatin1(EpCmdMessage), teachers && dialogs.SendMessage);
}

void TOndoEinsatzplanViewForm::RefreshContent()
{
    UpdateContent(nullptr);
}

// Sets fonts, colours and options again and then fills the grid, so that changed options show at
// the next update. Everything happens between BeginUpdate and EndUpdate.
void TOndoEinsatzplanViewForm::RebuildGrid()
{
    const TTesmarOptions* options = GetOptions();
    TScheduleGrid2* g = FScheduler;
    g->BeginUpdate();
    UpdateGridFonts();
    g->SetBkgrdColor(AccentColor);
    g->SetFrameColor(AccentShadowColor);
    g->SetColLineColor(AccentShadowColor);
    g->SetHeaderBkgrdColor(AccentShadowLightColor);
    g->SetHeaderShadowColor(0xFD8668);
    g->SetHeaderHighlightColor(0xFEC0B1);
    g->SetFocusColor(GridSchedulerColor(4));
    g->SetMarkColor(GridSchedulerColor(19));
    g->SetHeaderMarkBkgrdColor(GridSchedulerColor(5));
    g->SetUseTextComplementColor(options && options->SchedulerUseTextComplementColor());
    g->SetGradientItemBackground(options && options->SchedulerUseLessonGradient());
    g->SetMinCellHeight(1);
    // Without a usable number of days per week the grid still gets one day.
    g->SetDaysCount(std::max(1, GetTageProWoche(GetPlan())));
    // Set before the view fills the grid below, so that the new entries are made with the current
    // setting.
    FSchedulerView->BlackAndWhite = options && options->ViewBlackAndWhitePlan();
    FSchedulerView->UpdateEinsatzplan(g, FParentList, nullptr, FPlaneintragListe.get());
    g->SetLayout(TScheduleGridLayout::loMatrix);
    g->EndUpdate(true);
    // The rebuild replaces the entries, so the focused appointment may be a different one or gone.
    UpdateMailCommand();
}

void TOndoEinsatzplanViewForm::UpdateGridFonts()
{
    const TTesmarOptions* options = GetOptions();
    if (!options)
        return;
    QFont font = GridFont(options->ActPlanFont());
    // The factor comes from AdjustForFullScreen. A size of 9 with factor 1.5 gives 13.5, rounded
    // to 14.
    const int size = int(std::lround(options->ActPlanFont().Size * FFontSizeFactor));
    font.setPointSize(std::max(1, size));
    FScheduler->setFont(font);
    FScheduler->SetDefaultFontSize(size);
    FScheduler->SetEventHeaderFont(font);
    // The header fonts share the family of the plan font but have their own sizes from the
    // options, scaled by the same factor.
    FScheduler->SetLeftHeaderFont(
        fOndoEinsatzplanView_::EpSized(font, int(std::lround(options->TimeFontSize() * FFontSizeFactor))));
    FScheduler->SetTopHeaderFont(
        fOndoEinsatzplanView_::EpSized(font, int(std::lround(options->TitleFontSize() * FFontSizeFactor))));
}

void TOndoEinsatzplanViewForm::AdjustForFullScreen()
{
    const TTesmarOptions* options = GetOptions();
    // Must be set before UpdateGridFonts below, which multiplies all sizes by it; without options
    // the sizes stay as they are.
    FFontSizeFactor = options ? options->FontSizeFactor() : 1.0f;
    FHeaderPanel->setFixedHeight(64);
    QFont title = FHeaderLabel->font();
    // A point size replaces the pixel size that the constructor gave this font.
    title.setPointSize(18);
    FHeaderLabel->setFont(title);
    UpdateGridFonts();
}

// Treats the value as a percentage of the range between smallest and largest font size, added to
// the default size. With 6, 32 and a default of 8, a value of 50 gives 13 + 8 = 21 and 0 gives 8.
// Since the default is the base, repeated calls do not add up; the next UpdateGridFonts replaces
// the zoomed font.
void TOndoEinsatzplanViewForm::SetZoom(int32_t AValue)
{
    const int32_t size = int32_t(std::lround(double(AValue) * (FScheduler->MaxFontSize() - FScheduler->MinFontSize()) / 100.0
                                             + FScheduler->DefaultFontSize()));
    QFont font = FScheduler->font();
    font.setPointSize(std::max(1, size));
    FScheduler->setFont(font);
}

void TOndoEinsatzplanViewForm::SetFocusedPressed(int32_t AValue)
{
    // Only the value 100 opens the plan; all others are ignored.
    if (AValue == 100)
        GotoFocusedPlan();
}

// Returns the object to which the focused item belongs, taken from DataOwner, while FocusedTermin
// uses the entry in Data.
TZETPlanobjekt* TOndoEinsatzplanViewForm::FocusedObjekt() const
{
    const TScheduleGrid2Item* item = FScheduler->FocusedItem();
    return item ? static_cast<TZETPlanobjekt*>(static_cast<TMarletObject*>(item->DataOwner())) : nullptr;
}

void TOndoEinsatzplanViewForm::GotoFocusedPlan()
{
    TZETPlanobjekt* objekt = FocusedObjekt();
    TOndoMainViewForm* main = TOndoMainViewForm::Instance();
    // The object travels in the message as a number, so it must still exist when the main window
    // handles the message.
    if (objekt && main)
        PostMarletMessage(main, TOndoMainViewForm::WM_GOTOPLANOBJEKT, 0, intptr_t(objekt));
}

void TOndoEinsatzplanViewForm::GridClick()
{
    // Done first, so that the menu below opens with the commands in the right state for the
    // clicked entry.
    UpdateMailCommand();
    if (!FScheduler->FocusedItem())
        return;
    // With Ctrl held the click never opens the plan, even if the menu is empty because the ribbon
    // is not bound.
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
        if (!FPopupMenu->isEmpty())
            FPopupMenu->popup(QCursor::pos());
        return;
    }
    GotoFocusedPlan();
}
