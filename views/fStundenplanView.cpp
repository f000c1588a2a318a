// The timetable view: its controls, header, footer, tabs, navigation, ribbon
// commands, wheel and messages. The fill and everything that reads the
// shared selection of the timetable views is in fStundenplanView_Fill.cpp.
#include "views/fStundenplanView.h"

#include "controls/MarletButton.h"
#include "controls/MarletCommands.h"
#include "controls/MarletDxRibbonForm.h"
#include "controls/MarletMessages.h"
#include "controls/MarletPanels.h"
#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "controls/uSkinStyleSheets.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten_Aenderungen.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Termine.h"
#include "plan/uPlandaten_Veranstaltungen.h"
#include "plan/uPlandaten_Zeitrahmen.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "views/uImagesModule.h"
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "views/uScheduler.h"
#include "views/ViewsShell.h"
#include "views/fTerminDialog.h"
#include "views/fWochenAuswahlDialog.h"
#include "views/uViewHost.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDate>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace fStundenplanView_ {

MARLET_RESOURCESTRING(SStdViewTerminInfo, "Termindetails anzeigen");
MARLET_RESOURCESTRING(SStdViewOtherPosition, "Andere Position anzeigen");
MARLET_RESOURCESTRING(SStdViewGotoKlasse, "Klasse anzeigen");
MARLET_RESOURCESTRING(SStdViewGotoLehrer, "Lehrer anzeigen");
MARLET_RESOURCESTRING(SStdViewGotoRaum, "Raum anzeigen");
MARLET_RESOURCESTRING(SStdViewOutOfDate1,
                      "Kann heutige Woche nicht anzeigen, da heute außerhalb des Gültigkeitszeitraums dieses Plans "
                      "liegt");
MARLET_RESOURCESTRING(SStdViewOutOfDate3, "Dieser Plans gilt von %s bis %s.");
MARLET_RESOURCESTRING(SStdViewHint, "Hinweis");
MARLET_RESOURCESTRING(SStdViewDatum, "Datum");

// The date of the "Datum" command: a calendar opened on ADate; false when
// it was cancelled.
bool ExecuteDatumDialog(double& ADate)
{
    // ADate is both input and result. Only year, month and day are written back, so a time of day
    // in ADate is lost once the dialog is accepted.
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(platform::ResStr(SStdViewDatum));
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName(QStringLiteral("DatumCalendar"));
    calendar->setGridVisible(true);
    int y = 0;
    int m = 0;
    int d = 0;
    platform::DecodeDate(ADate, y, m, d);
    calendar->setSelectedDate(QDate(y, m, d));
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The calendar emits activated on a double click or Enter on a day, so a day can be picked
    // without going through the OK button.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    // Leaving here keeps ADate as the caller passed it; DispatchWeekCommand relies on the false
    // result to stay on the current week.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QDate chosen = calendar->selectedDate();
    ADate = platform::EncodeDate(chosen.year(), chosen.month(), chosen.day());
    return true;
}
MARLET_RESOURCESTRING(SStdViewNoObject, "?-N.N.");

// The start colour of the header gradient whenever SetHeaderColor gets clNone. StdViewButton uses
// the same value, so a button and the panel behind it match.
constexpr TColor StdViewHeaderColor = 0xA4655B;
// The platform's medium grey.
constexpr TColor clStdViewMedGray = 0xA4A0A0;

// Set by the constructor and cleared by the destructor only when it still points to the dying
// view. Closing an older view therefore keeps the newer one here, while closing the newest leaves
// null even if older views are still open.
TStundenplanViewForm* gLastCreated = nullptr;
// The view whose handlers the ribbon commands run now.
TStundenplanViewForm* gRibbonView = nullptr;

// The date as "dddd dd.mm.yyyy" (German day name).
QString StdViewLongDateText(double ADate)
{
    // Dates are day counts from 30 December 1899 with the time of day as the fraction. The floor
    // drops that fraction: 2.75 becomes 2, which gives "Montag 01.01.1900". The locale is fixed to
    // German, so the day name does not follow the system language.
    const QDate date = QDate(1899, 12, 30).addDays(qint64(std::floor(ADate)));
    return QLocale(QLocale::German, QLocale::Germany).toString(date, QStringLiteral("dddd dd.MM.yyyy"));
}

TMarletButton* StdViewButton(QWidget* AParent, const char* AName, const QString& ACaption)
{
    // The button belongs to AParent through Qt's parent chain. Its colours are only the starting
    // look: SetHeaderColor later recolours the six header buttons together, while the white text
    // set here stays.
    auto* button = new TMarletButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->SetCaption(ACaption);
    button->SetFlat(true);
    button->SetColor(StdViewHeaderColor);
    button->SetColorTo(clBlack);
    // White on the dark header, like the group label.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
    return button;
}

// A panel with a previous and a next button, both repeating while held.
QWidget* StdViewButtonPair(QWidget* AParent, const char* APanelName, const char* APrevName, const char* ANextName,
                           const QString& APrevCaption, const QString& ANextCaption, int AWidth,
                           TMarletButton*& APrev, TMarletButton*& ANext)
{
    // The two buttons come back through APrev and ANext but are children of the returned panel.
    // Hiding the panel, as UpdateHeader does, takes both away at once, and the panel must outlive
    // every use of the two pointers.
    auto* panel = new QWidget(AParent);
    panel->setObjectName(QString::fromLatin1(APanelName));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    APrev = StdViewButton(panel, APrevName, APrevCaption);
    ANext = StdViewButton(panel, ANextName, ANextCaption);
    for (TMarletButton* button : {APrev, ANext}) {
        button->SetRepeatClick(true);
        button->setFixedWidth(AWidth);
        layout->addWidget(button);
    }
    return panel;
}

// The object tabs are never narrower than 60 pixels; with a skin they take
// its tab colours, as the grid's own tab set does.
QString TabControlStyleSheet(const QString& ASkinName)
{
    // Without a skin the sheet sets nothing but the minimum width, so the tabs keep their native
    // colours. With a skin the width is handed on as an extra rule for the skin's own sheet.
    const QString size = QStringLiteral("min-width: 60px;");
    if (ASkinName.isEmpty())
        return QStringLiteral("QTabBar::tab { %1 }").arg(size);
    return platform::SkinTabSetStyleSheet(platform::SkinControlColorsByName(ASkinName), size);
}

} // namespace fStundenplanView_

// These three pointers are the only way the view opens its dialogs, so they can be exchanged as a
// whole. The callers test them for null first, and a null pointer simply makes the command do
// nothing.
int32_t (*TStundenplanViewForm::OnExecuteWochenAuswahlDialog)(int32_t ATermIndex) = &ExecuteWochenAuswahlDialog;
bool (*TStundenplanViewForm::OnExecuteTerminDialog)(TZETPlaneintrag*, TZETPlanobjekt*) = &ExecuteTerminDialog;
bool (*TStundenplanViewForm::OnExecuteDatumDialog)(double& ADate) = &fStundenplanView_::ExecuteDatumDialog;

// ---------------------------------------------------------------------------
// Creation and destruction

TStundenplanViewForm::TStundenplanViewForm(QWidget* AOwner) : TAbstractForm(AOwner)
{
    using namespace fStundenplanView_;
    // The order matters: CreateControls makes the grid and the pop-up menu, and SetupScheduler
    // then configures the one with the other. The constructor only chooses a week and a skin; the
    // first fill of the grid happens in FormShow, when the view is shown for the first time.
    setObjectName(QStringLiteral("StundenplanViewForm"));
    gLastCreated = this;
    FPlanobjektListe = NewDataList<TZETPlanobjektliste>(nullptr, false);
    FViewInfo = NewDataObject<TZETViewInfo>();
    FViewInfo->SetView(TZETReferenceView::vSchedule);
    FPlaneintragListe = new TZETPlanEintragListe();
    FPlaneintragListe->SetItemOwner(true);
    FSchedulerTabs = GetOptions()->SchedulerTabs();
    CreateControls();
    SetupScheduler();
    CreateSchedulerView();
    // A negative shared week means that there is none to take over, and the view then starts on
    // the plan's current week. A shared week of 0 is valid and is kept.
    const int32_t shared = SharedSelectionWeek();
    SetSelWeekIndex(shared >= 0 ? shared : GetAktuelleWoche(GetPlan()));
    ApplySkin();
}

TStundenplanViewForm::~TStundenplanViewForm()
{
    using namespace fStundenplanView_;
    // The ribbon handlers bound in SynchronizeRibbon capture this view, so they are released
    // before any part of it goes. A command run later would otherwise call into a destroyed
    // object.
    ReleaseRibbon();
    if (TZETViewHost* host = ViewHost()) {
        auto& floats = host->HostFloatFormsList();
        // The view may not be in the list, because it was embedded or because closeEvent has
        // already taken it out. The erase then removes an empty range and changes nothing.
        floats.erase(std::remove(floats.begin(), floats.end(), static_cast<TMarletForm*>(this)), floats.end());
        host->HostDisableCommands();
    }
    ForgetSharedSelection();
    if (gLastCreated == this)
        gLastCreated = nullptr;
    // The grid's items point into the entries; the grid goes first, and
    // nothing it reports while it goes reaches this half-destroyed view.
    TScheduleGrid2* grid = FScheduler;
    grid->removeEventFilter(this);
    grid->OnFocusChanged = nullptr;
    grid->OnGetTopHeaderAttr = nullptr;
    grid->OnGetLeftHeaderAttr = nullptr;
    grid->OnTabSetChange = nullptr;
    // The member is cleared before the grid is deleted, so it never points to a dead grid while
    // the remaining members are torn down.
    FScheduler = nullptr;
    delete grid;
    FSchedulerView.reset();
    delete FPlaneintragListe;
    TMarletDataAbstractObject::Release(FViewInfo);
    TMarletDataAbstractObject::Release(FPlanobjektListe);
}

TStundenplanViewForm* TStundenplanViewForm::LastCreated()
{
    return fStundenplanView_::gLastCreated;
}

void TStundenplanViewForm::CreateControls()
{
    using namespace fStundenplanView_;
    // The controls are stacked from top to bottom: header, grid, object tabs, footer. All are
    // children of the view or of its panels, so Qt deletes them with it; only the grid is deleted
    // earlier, by the destructor. The click handlers are attached at the end, once every button
    // exists.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The header gives up its parts as the view narrows (UpdateHeader), so
    // their widths set no minimum for the view.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    FHeaderPanel = new TMarletPanel(this);
    FHeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    FHeaderPanel->Gradient().SetEnabled(true);
    FHeaderPanel->Gradient().SetStyle(TMarletGradientStyle::gsLinearV);
    FHeaderPanel->setFixedHeight(30);
    FHeaderPanel->setMinimumWidth(0);
    // Ignored lets the layout squeeze the panel below the width its buttons ask for. UpdateHeader
    // then hides parts to suit the width that is left.
    FHeaderPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* header = new QHBoxLayout(FHeaderPanel);
    header->setContentsMargins(2, 2, 2, 2);
    header->setSpacing(2);

    FLeftButtonPanel = StdViewButtonPair(FHeaderPanel, "LeftButtonPanel", "PrevDataCommand", "NextDataCommand",
                                         QStringLiteral("<"), QStringLiteral(">"), 24, FPrevDataCommand,
                                         FNextDataCommand);
    header->addWidget(FLeftButtonPanel);

    FHeaderButton = StdViewButton(FHeaderPanel, "HeaderButton", QString());
    FHeaderButton->setMinimumWidth(60);
    FHeaderButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    header->addWidget(FHeaderButton, 2);

    FGruppenLabel = new QLabel(FHeaderPanel);
    FGruppenLabel->setObjectName(QStringLiteral("GruppenLabel"));
    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPointSize(12);
    FGruppenLabel->setFont(labelFont);
    FGruppenLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // A label has no click signal, so eventFilter watches it and makes this the current view when
    // a mouse button is released over it.
    FGruppenLabel->installEventFilter(this);
    header->addWidget(FGruppenLabel, 1);
    header->addStretch(0);

    FTodaysWeekButton = StdViewButton(FHeaderPanel, "TodaysWeekButton", QString());
    FTodaysWeekButton->setMinimumWidth(FDefaultHeaderButtonWidth);
    header->addWidget(FTodaysWeekButton);

    FWeekButtonsPanel = StdViewButtonPair(FHeaderPanel, "WeekButtonsPanel", "PrevWeekCommand", "NextWeekCommand",
                                          QStringLiteral("<<"), QStringLiteral(">>"), 28, FPrevWeekCommand,
                                          FNextWeekCommand);
    header->addWidget(FWeekButtonsPanel);
    layout->addWidget(FHeaderPanel);

    FScheduler = new TScheduleGrid2(this);
    FScheduler->setObjectName(QStringLiteral("Scheduler"));
    layout->addWidget(FScheduler, 1);

    FTabControl = new QTabBar(this);
    FTabControl->setObjectName(QStringLiteral("TabControl"));
    FTabControl->setShape(QTabBar::TriangularSouth);
    FTabControl->setExpanding(false);
    // The sheet and the triangular shape together are the look without a skin. ApplyTabControlSkin
    // compares against this very sheet, so with no skin it finds nothing to do.
    FTabControl->setStyleSheet(fStundenplanView_::TabControlStyleSheet(QString()));
    layout->addWidget(FTabControl);

    FFooterPanel = new TMarletPanel(this);
    FFooterPanel->setObjectName(QStringLiteral("FooterPanel"));
    auto* footer = new QHBoxLayout(FFooterPanel);
    footer->setContentsMargins(4, 2, 4, 2);
    FFooterLabel = new QLabel(FFooterPanel);
    FFooterLabel->setObjectName(QStringLiteral("FooterLabel"));
    FFooterLabel->setWordWrap(true);
    // The footer text can be long. With an ignored width it wraps within the view instead of
    // forcing the view to be as wide as the text.
    FFooterLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    footer->addWidget(FFooterLabel);
    FFooterPanel->hide();
    layout->addWidget(FFooterPanel);

    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Makes one action that serves as menu entry and as shortcut. It is also added to the view
    // itself, because a WidgetWithChildrenShortcut works for the widget that holds the action and
    // for its children; in the menu alone the key would do nothing while the grid has the focus.
    auto item = [this](const platform::ResString& ACaption, const QKeySequence& AKey, void (TStundenplanViewForm::*AHandler)()) {
        QAction* action = FPopupMenu->addAction(platform::ResStr(ACaption));
        action->setShortcut(AKey);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, AHandler] { (this->*AHandler)(); });
        return action;
    };
    FTerminInfoPopupCommand = item(SStdViewTerminInfo, QKeySequence(Qt::CTRL | Qt::Key_F12),
                                   &TStundenplanViewForm::ShowTermindetails);
    FGotoOtherPositionPopupCommand =
        item(SStdViewOtherPosition, QKeySequence(Qt::Key_Return), &TStundenplanViewForm::GotoOtherPosition);
    FPopupMenu->addSeparator();
    FGotoKlassePopupCommand = item(SStdViewGotoKlasse, QKeySequence(Qt::Key_F6), &TStundenplanViewForm::GotoKlasse);
    FGotoLehrerPopupCommand = item(SStdViewGotoLehrer, QKeySequence(Qt::Key_F7), &TStundenplanViewForm::GotoLehrer);
    FGotoRaumPopupCommand = item(SStdViewGotoRaum, QKeySequence(Qt::Key_F8), &TStundenplanViewForm::GotoRaum);

    FHeaderButton->OnClick = [this](TMarletButton*) { ChooseObject(); };
    FTodaysWeekButton->OnClick = [this](TMarletButton*) { ChooseWeek(); };
    // The same pair of buttons steps through days in the resource layout, where many objects are
    // on view at once, and through the objects of the list in the other layouts. UpdateCommands
    // enables the pair by the same distinction.
    FPrevDataCommand->OnClick = [this](TMarletButton*) {
        if (Layout() == TScheduleGridLayout::loRessources)
            MoveDay(-1);
        else
            GotoPrevPlan();
    };
    FNextDataCommand->OnClick = [this](TMarletButton*) {
        if (Layout() == TScheduleGridLayout::loRessources)
            MoveDay(1);
        else
            GotoNextPlan();
    };
    FPrevWeekCommand->OnClick = [this](TMarletButton*) { OnPrevWeekButton(); };
    FNextWeekCommand->OnClick = [this](TMarletButton*) { OnNextWeekButton(); };
    // tabBarClicked reports clicks by the user, also on the tab that is already current, and is
    // not emitted when UpdateTabs sets the index. Navigation therefore never starts from a mere
    // rebuild of the tabs.
    connect(FTabControl, &QTabBar::tabBarClicked, this, [this](int AIndex) { TabControlClick(AIndex); });
    SetHeaderColor(clNone);
}

void TStundenplanViewForm::SetupScheduler()
{
    // Gives the grid its fixed look and its starting dimensions inside one update bracket. Several
    // of these values are only defaults: ApplyFonts, called right after, replaces the three header
    // fonts, the data buttons and the compact parallels with what the options and the layout say.
    TScheduleGrid2* g = FScheduler;
    g->BeginUpdate();
    g->SetAllowDragging(true);
    g->SetColSpace(3);
    g->SetBorderStyle(TBorderStyle::bsNone);
    g->SetFlatGrid(true);
    g->SetFlatButtons(true);
    g->SetCompactParallels(true);
    g->SetGradientItemBackground(false);
    g->SetBkgrdColor(0xF3D9CB);
    g->SetFrameColor(fStundenplanView_::clStdViewMedGray);
    g->SetColLineColor(0xF8E3D1);
    g->SetHeaderBkgrdColor(0xF7E8E1);
    g->SetHeaderMarkBkgrdColor(0x8B0000);
    g->SetHeaderHighlightColor(0xFEC0B1);
    g->SetHeaderShadowColor(0x908070);
    g->SetHeaderFocusColor(clYellow);
    g->SetArrowColor(clFuchsia);
    g->SetTimeLineColor(0x008CFF);
    g->SetMarkColor(clWhite);
    g->SetFocusColor(clFuchsia);
    g->SetFocusedItemColor(clNone);
    g->SetFreeSlotColor(clYellow);
    g->SetShowFreeSlots(false);
    g->SetLayout(TScheduleGridLayout::loWeek);
    g->SetColCount(6);
    g->SetRowCount(8);
    g->SetPosPerDay(8);
    g->SetDaysCount(5);
    g->SetPosVisibleDefault(4);
    g->SetDayAbsRowCount(6);
    g->SetVisibleCols(6);
    g->SetVisibleRows(8);
    g->SetLeftHeaderWidth(89);
    g->SetLeftBannerWidth(5);
    g->SetLeftHeaderPattern(QStringLiteral("Mo__12:00"));
    g->SetTopHeaderHeight(20);
    g->SetCalendarRowsCount(0);
    g->SetCalendarHeaderSize(8);
    g->SetCalendarHeaderHeight(40);
    g->SetMinCellWidth(10);
    g->SetMinCellHeight(1);
    g->SetMinFontSize(6);
    g->SetMaxFontSize(32);
    QFont eventFont(QStringLiteral("Tahoma"));
    eventFont.setPixelSize(11);
    g->SetEventHeaderFont(eventFont);
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setPixelSize(11);
    g->SetLeftHeaderFont(headerFont);
    g->SetTopHeaderFont(headerFont);
    g->SetMarkDayIndex(-1);
    g->SetMarkColIndex(-1);
    g->SetMarkWeekIndex(-1);
    g->SetShowDataButtons(false);
    g->SetShowSizeButtons(true);
    g->SetShowTabSet(true);
    g->SetShowHeaderFocus(false);
    g->SetNoLineWrap(true);
    g->SetUseSmallFont(true);
    g->SetUseTextComplementColor(false);
    g->SetFocusVisible(true);
    g->SetHatching(false);
    g->SetPopupMenu(FPopupMenu);
    // Without an images module the grid is left without image lists; the rest of the setup does
    // not depend on them.
    if (const TImagesModule* images = ImagesModule()) {
        g->SetImageList(images->ImageListSmall());
        g->SetButtonImageList(images->ImagePlanButtons());
    }
    g->EndUpdate(false);
    ApplyFonts();

    // The callback for the left header is not among these. FormShow installs it after the first
    // fill and repaints.
    g->OnFocusChanged = [this](TScheduleGrid2*, int32_t, int32_t, int32_t, int32_t) { SchedulerFocusChanged(); };
    g->OnGetTopHeaderAttr = [this](TScheduleGrid2*, int32_t ACol, int32_t ADataIndex, QString& AText1,
                                   QString& AText2, TColor& AHighlight) {
        SchedulerGetTopHeaderAttr(ACol, ADataIndex, AText1, AText2, AHighlight);
    };
    g->OnTabSetChange = [this](TScheduleGrid2*) { UpdateSchedulerContent(); };
    g->installEventFilter(this);
}

// ---------------------------------------------------------------------------
// Properties

void TStundenplanViewForm::SetSelTermIndex(int32_t AValue)
{
    // Only stores the index. Whoever changes it has to follow up with SelectionChanged, so that
    // other parts learn of it, and with UpdateContent or RefreshContent, so that the grid, header
    // and commands match.
    FSelTermIndex = AValue;
}

int32_t TStundenplanViewForm::SelWeekIndex() const
{
    // The term index counts the Zeitraeume of the plan before the weeks, and the week index starts
    // after them. With two Zeitraeume, term index 3 is week 1, term index 2 is week 0 and term
    // index 0 is week -2. A single week is chosen only when the result is above 0, which is what
    // the header code tests.
    return FSelTermIndex - GetPlan()->Zeitraeume()->Count();
}

void TStundenplanViewForm::SetSelWeekIndex(int32_t AValue)
{
    // The reverse of SelWeekIndex: with two Zeitraeume, week 1 is stored as term index 3. The
    // stored number is thus tied to the count of Zeitraeume, and the same term index means another
    // week if that count changes.
    SetSelTermIndex(AValue + GetPlan()->Zeitraeume()->Count());
}

TScheduleGridLayout TStundenplanViewForm::Layout() const
{
    return FScheduler->Layout();
}

void TStundenplanViewForm::SetLayout(TScheduleGridLayout AValue)
{
    // An unchanged layout must return here, since the Reset below would throw away the grid's
    // state for nothing. The grid is reset while it still has the old layout, and the caller fills
    // it again afterwards.
    if (AValue == Layout())
        return;
    FScheduler->Reset();
    FScheduler->SetLayout(AValue);
    FNewContent = true;
}

// ---------------------------------------------------------------------------
// What is shown and selected

TZETStammobjekt* TStundenplanViewForm::Stammobjekt() const
{
    return FViewInfo->Stammobjekt();
}

TZETPlanobjekt* TStundenplanViewForm::Planobjekt() const
{
    return FViewInfo->Planobjekt();
}

TZETPlaneintrag* TStundenplanViewForm::SelPlaneintrag() const
{
    // The item holds its data as an untyped pointer. It is first cast to TMarletObject, the type
    // under which it has to be stored, and only then tested with dynamic_cast. Items that carry
    // something else, such as an abstract appointment, give null here.
    TScheduleGrid2Item* item = FScheduler->FocusedItem();
    if (!item || !item->Data())
        return nullptr;
    return dynamic_cast<TZETPlaneintrag*>(static_cast<TMarletObject*>(item->Data()));
}

TZETAbstrakterTermin* TStundenplanViewForm::SelAbstrakterTermin() const
{
    // Answers only for items that are not plan entries, so for one focused item at most one of
    // SelPlaneintrag and this method returns an object.
    TScheduleGrid2Item* item = FScheduler->FocusedItem();
    if (!item || !item->Data() || SelPlaneintrag())
        return nullptr;
    return dynamic_cast<TZETAbstrakterTermin*>(static_cast<TMarletObject*>(item->Data()));
}

TZETTermin* TStundenplanViewForm::SelTermin() const
{
    const TZETPlaneintrag* entry = SelPlaneintrag();
    return entry ? entry->Termin() : nullptr;
}

TZETTermin* TStundenplanViewForm::SelRealerTermin() const
{
    // The entry's own appointment comes first; an entry without one can still have the new
    // appointment of its substitution. Null means that the focus has neither, and UpdateTabs then
    // offers the shown object instead.
    if (TZETTermin* termin = SelTermin())
        return termin;
    const TZETPlaneintrag* entry = SelPlaneintrag();
    if (const TZETVertretung* vertretung = entry ? entry->Vertretung() : nullptr)
        return vertretung->NeuerTermin();
    return nullptr;
}

double TStundenplanViewForm::SelStart() const
{
    // Both values start at 0, and 0 is what the navigation methods treat as "no time".
    // GotoPlanobjekt, for one, then leaves the week alone.
    double start = 0;
    double finish = 0;
    SelDateTime(start, finish);
    return start;
}

double TStundenplanViewForm::SelFinish() const
{
    double start = 0;
    double finish = 0;
    SelDateTime(start, finish);
    return finish;
}

double TStundenplanViewForm::SelTerminStart() const
{
    // Takes the day from the cursor and the time of day from the appointment. With the cursor at
    // 100.5 and an appointment starting at time of day 0.25 the result is 100.25. Without an
    // appointment it is the bare day, 100, and SelTerminFinish gives the same value, so the span
    // is empty.
    const TZETTermin* termin = SelTermin();
    const double date = std::floor(SelStart());
    if (!termin)
        return date;
    return date + GetTageszeit(termin->Start());
}

double TStundenplanViewForm::SelTerminFinish() const
{
    const TZETTermin* termin = SelTermin();
    const double date = std::floor(SelStart());
    if (!termin)
        return date;
    return date + GetTageszeit(termin->Ende());
}

int32_t TStundenplanViewForm::SelWeekday()
{
    // With no cell focused there is nothing to ask the grid for, and the answer is 0.
    if (FScheduler->Row() < 0 || FScheduler->Col() < 0)
        return 0;
    double start = 0;
    double finish = 0;
    int32_t day = 0;
    GetCursorFocus(start, finish, day, nullptr);
    return day;
}

TZETKlasse* TStundenplanViewForm::SelKlasse() const
{
    // Looks for a class in three steps: the first class of the focused entry, the shown object if
    // it is a class, then the first class of the plan. The result is null only for a plan without
    // classes, so the "Klasse anzeigen" command is enabled in any plan that has one.
    if (const TZETPlaneintrag* entry = SelPlaneintrag(); entry && entry->Klassen()->Count() > 0)
        return entry->Klassen()->GetItem(0);
    if (auto* klasse = dynamic_cast<TZETKlasse*>(Stammobjekt()))
        return klasse;
    const TZETKlassenliste* list = GetPlan()->Klassen();
    return list->Count() > 0 ? list->GetItem(0) : nullptr;
}

TZETLehrer* TStundenplanViewForm::SelLehrer() const
{
    // Only the first teacher of the focused entry counts. The shown object is not consulted as it
    // is in SelKlasse; without a teacher in the entry the first teacher of the plan is returned,
    // and null only when the plan has none. SelRaum works the same way for rooms.
    if (const TZETPlaneintrag* entry = SelPlaneintrag(); entry && entry->Lehrer()->Count() > 0)
        return entry->Lehrer()->GetItem(0);
    const TZETLehrerliste* list = GetPlan()->Lehrer();
    return list->Count() > 0 ? list->GetItem(0) : nullptr;
}

TZETRaum* TStundenplanViewForm::SelRaum() const
{
    if (const TZETPlaneintrag* entry = SelPlaneintrag(); entry && entry->Raeume()->Count() > 0)
        return entry->Raeume()->GetItem(0);
    const TZETRaumliste* list = GetPlan()->Raeume();
    return list->Count() > 0 ? list->GetItem(0) : nullptr;
}

bool TStundenplanViewForm::CanGotoOtherPosition() const
{
    // The two conditions are the ones GotoOtherPosition uses to choose its target, in the same
    // order. Change both together, or the command will be enabled with nowhere to go.
    const TZETPlaneintrag* entry = SelPlaneintrag();
    const TZETVertretung* vertretung = entry ? entry->Vertretung() : nullptr;
    if (!vertretung)
        return false;
    if (vertretung->NeuerTermin() && vertretung->NeuesTerminDatum() != 0)
        return true;
    return vertretung->Termin() && vertretung->NeuStart() != 0;
}

TZETPlaneintrag* TStundenplanViewForm::FindPlaneintrag(const TZETTermin* ATermin, double AStart) const
{
    // The start is needed besides the appointment, because one appointment can have entries at
    // several times. The times are compared exactly, so AStart must be a start taken from an entry
    // and not one worked out anew, which could differ in the last digits.
    for (const auto& item : *FScheduler->Items()) {
        auto* entry = item->Data() ? dynamic_cast<TZETPlaneintrag*>(static_cast<TMarletObject*>(item->Data()))
                                   : nullptr;
        if (entry && entry->Termin() == ATermin && entry->Start() == AStart)
            return entry;
    }
    return nullptr;
}

void TStundenplanViewForm::MarkTermin(const TZETTermin* ATermin)
{
    // Null has to be turned away: entries without an appointment hold null as well, and the first
    // of them would be marked.
    if (!ATermin)
        return;
    for (const auto& item : *FScheduler->Items()) {
        auto* entry = item->Data() ? dynamic_cast<TZETPlaneintrag*>(static_cast<TMarletObject*>(item->Data()))
                                   : nullptr;
        if (entry && entry->Termin() == ATermin) {
            item->SetMarked(true);
            // Only the first matching item is marked, even if the appointment appears more than
            // once.
            return;
        }
    }
}

bool TStundenplanViewForm::RessourcenZuordnen()
{
    // The appointment resources dialog comes with the editing dialogs.
    return false;
}

bool TStundenplanViewForm::FollowButtonDown() const
{
    return FScheduler->PriorButtonDown();
}

void TStundenplanViewForm::SetFormFocus()
{
    // Makes this the view that the ribbon works on. The handlers are bound before UpdateCommands,
    // which then sets the enabled states for this view's selection in place of those left by
    // another view.
    FScheduler->setFocus();
    SynchronizeRibbon();
    PublishSelection();
    UpdateCommands();
}

const TZETZeitrahmen* TStundenplanViewForm::ShownTimeframe() const
{
    // The shown object can have a timeframe of its own; without an object the plan's general one
    // applies. The caller must be ready for null, as SchedulerGetLeftHeaderAttr is.
    if (const TZETStammobjekt* object = Stammobjekt())
        return GetSchedulerZeitrahmen(object);
    return GetPlan()->Einstellungen()->Zeitrahmen();
}

// ---------------------------------------------------------------------------
// Virtual operations

void TStundenplanViewForm::ApplySkin()
{
    // The grid gets its skin first, because ApplyTabControlSkin reads the skin name back from the
    // grid.
    const TTesmarOptions* options = GetOptions();
    FScheduler->SetSkinName(GetColorSchemeName(options->ColorScheme()));
    FFooterPanel->SetColor(Colors() ? Colors()->BackgroundColor : TZETColors::DefaultBackgroundColor);
    FGruppenLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    ApplyTabControlSkin();
}

void TStundenplanViewForm::ApplyTabControlSkin()
{
    const QString& skin = FScheduler->SkinName();
    const QString sheet = fStundenplanView_::TabControlStyleSheet(skin);
    // ApplySkin runs with every content update and every change of focus through UpdateTabs.
    // Comparing the sheets avoids restyling the tab bar each time.
    if (FTabControl->styleSheet() == sheet)
        return;
    // Style sheets draw the tabs of rounded shapes only; the native look
    // keeps its slanted tabs.
    FTabControl->setShape(skin.isEmpty() ? QTabBar::TriangularSouth : QTabBar::RoundedSouth);
    FTabControl->setStyleSheet(sheet);
}

void TStundenplanViewForm::UpdateFooter()
{
    // The footer shows only in the week layout and only when the options ask for it. Its text is
    // kept up to date even while it is hidden.
    const bool visible = GetOptions()->SchedulerFooter() && Layout() == TScheduleGridLayout::loWeek;
    FFooterPanel->setVisible(visible);
    if (const TZETStammobjekt* object = Stammobjekt())
        FFooterLabel->setText(GetPlanobjektInfoText(object, GetOptions()->NamePatternHeader()));
    else
        FFooterLabel->clear();
}

void TStundenplanViewForm::ApplyFonts()
{
    const TTesmarOptions* options = GetOptions();
    // The style is a set of bits: 1 bold, 2 italic, 4 underline, 8 strike-out. A style of 5 is
    // thus bold and underlined. The size is raised to at least 1 because Qt rejects point sizes of
    // 0 and below.
    auto font = [](const QString& AName, int32_t ASize, uint8_t AStyle) {
        QFont f(AName);
        f.setPointSize(std::max(1, ASize));
        f.setBold(AStyle & 1);
        f.setItalic(AStyle & 2);
        f.setUnderline(AStyle & 4);
        f.setStrikeOut(AStyle & 8);
        return f;
    };
    FScheduler->SetGridFont(font(options->SchedulerFontName(), options->SchedulerFontSize(),
                                 options->SchedulerFontStyle()));
    FScheduler->SetDefaultFontSize(options->SchedulerFontSize());
    FScheduler->SetEventHeaderFont(
        font(options->CaptionFontName(), options->CaptionFontSize(), options->CaptionFontStyle()));
    FScheduler->SetLeftHeaderFont(font(options->TimeFontName(), options->TimeFontSize(), options->TimeFontStyle()));
    FScheduler->SetTopHeaderFont(
        font(options->TitleFontName(), options->TitleFontSize(), options->TitleFontStyle()));
    FScheduler->SetShowDataButtons(Layout() == TScheduleGridLayout::loWeek);
    FScheduler->SetCompactParallels(options->CompactParallels());
    ApplySchedulerViewFlags();
}

void TStundenplanViewForm::SelectItem(int32_t AIndex)
{
    // Changes the view info only and checks no range; the callers do that and then call
    // SelectionChanged and UpdateContent. For an empty list GotoLastPlan passes -1, the value
    // Clear uses when nothing is selected.
    FViewInfo->SetSelItemIndex(AIndex);
    FViewInfo->SelObject(AIndex);
}

void TStundenplanViewForm::SelectWeek(int32_t AWeekIndex)
{
    if (AWeekIndex == SelWeekIndex())
        return;
    // Another week: its lessons and its label, not only its dates in the
    // headers.
    SetSelWeekIndex(AWeekIndex);
    SelectionChanged();
    UpdateContent(nullptr);
}

void TStundenplanViewForm::SelectionChanged()
{
    // Tells the rest of the program about the selection and takes over the ribbon, but draws
    // nothing. It goes together with UpdateContent or RefreshContent after each step of
    // navigation.
    SaveSelectedTerminID();
    PublishSelection();
    SynchronizeRibbon();
}

void TStundenplanViewForm::ShowTermindetails()
{
    if (OnExecuteTerminDialog && SelPlaneintrag())
        OnExecuteTerminDialog(SelPlaneintrag(), Planobjekt());
}

void TStundenplanViewForm::ChooseObject()
{
    // The selection dialog comes with the plan-object selection; until then
    // the header button does nothing.
}

TZETStammobjektliste* TStundenplanViewForm::GetDefaultViewList()
{
    return GetPlan()->Klassen();
}

void TStundenplanViewForm::UpdateContent(QObject*)
{
    // The full update. The references come before everything that reads the shown object; the grid
    // is filled before its cursor is placed; the commands come last, since their states depend on
    // the grid's focus and on the number of its items.
    ApplySkin();
    FViewInfo->ResolveReferences();
    UpdateSchedulerContent();
    SyncSchedulerCursor();
    UpdateHeader();
    UpdateFooter();
    UpdateCommands();
}

void TStundenplanViewForm::RefreshContent()
{
    // The same sequence as UpdateContent but without applying the skin and without moving the
    // cursor. It suits callers that place the cursor themselves, such as GotoPlan with its
    // FocusDate.
    FViewInfo->ResolveReferences();
    UpdateSchedulerContent();
    UpdateHeader();
    UpdateFooter();
    UpdateCommands();
}

void TStundenplanViewForm::PostUpdateContent()
{
    ShellUpdateContent(this);
    PublishSelection();
    SynchronizeRibbon();
}

// ---------------------------------------------------------------------------
// Tabs

void TStundenplanViewForm::UpdateTabs()
{
    // Rebuilds the tabs for the focused lesson: a blank tab, then the classes, teachers and rooms
    // involved, sorted by their display text. It runs on every change of focus, so the tabs always
    // offer the objects one can jump to from there.
    ApplySkin();
    const bool visible = FSchedulerTabs && Layout() == TScheduleGridLayout::loWeek;
    FTabControl->setVisible(visible);
    if (!visible)
        return;
    // Removing and adding tabs moves the current index, so the signals stay blocked until the
    // rebuild is done.
    const QSignalBlocker blocker(FTabControl);
    while (FTabControl->count() > 0)
        FTabControl->removeTab(0);
    FTabObjects.clear();
    FTabControl->addTab(QString());
    // FTabObjects runs parallel to the tabs: the object of tab i is at index i. The blank first
    // tab has a null entry, on which TabControlClick does not navigate. Every addTab needs its
    // push_back, or clicks would open the wrong plan.
    FTabObjects.push_back(nullptr);
    FPlanobjektListe->Clear();
    // Null and repeated objects are dropped here. The sources overlap, since a teacher can come
    // from the entry, from its lesson and from the appointment, and each is to get one tab.
    auto add = [this](TZETStammobjekt* AObject) {
        if (AObject && !FPlanobjektListe->Contains(AObject))
            FPlanobjektListe->Add(AObject);
    };
    auto addList = [&add](const TMarletDataList* AList) {
        for (int32_t i = 0; i < AList->Count(); ++i)
            add(dynamic_cast<TZETStammobjekt*>(AList->GetItem(i)));
    };
    if (const TZETPlaneintrag* entry = SelPlaneintrag()) {
        addList(entry->Klassen());
        addList(entry->NeueKlassen());
        addList(entry->Lehrer());
        addList(entry->NeueLehrer());
        addList(entry->Raeume());
        addList(entry->NeueRaeume());
        // The teachers the lesson names when its appointment names none.
        if (const TZETVeranstaltung* lesson = entry->Veranstaltung())
            addList(lesson->Lehrer());
    }
    if (TZETTermin* real = SelRealerTermin()) {
        auto* found = NewDataList<TZETPlanobjektliste>(nullptr, false);
        AddTerminObjekte(real, found, 0);
        // The appointment can bring objects of other kinds too; only classes, teachers and rooms
        // are taken into the tabs.
        for (int32_t i = 0; i < found->Count(); ++i) {
            TZETStammobjekt* object = found->GetItem(i);
            if (dynamic_cast<TZETKlasse*>(object) || dynamic_cast<TZETLehrer*>(object)
                || dynamic_cast<TZETRaum*>(object))
                add(object);
        }
        TMarletDataAbstractObject::Release(found);
    } else {
        add(Stammobjekt());
    }
    // The sort has to come before the loop that makes the tabs, because tabs and FTabObjects are
    // both filled in list order.
    SortiereNachAnzeigetext(FPlanobjektListe, 0, true);
    int32_t current = -1;
    for (int32_t i = 0; i < FPlanobjektListe->Count(); ++i) {
        TZETStammobjekt* object = FPlanobjektListe->GetItem(i);
        FTabControl->addTab(object->Kuerzel());
        FTabObjects.push_back(object);
        if (object == Stammobjekt())
            current = int32_t(FTabObjects.size()) - 1;
    }
    // The tab of the shown object becomes current. With the objects 5a, 5b and R1 and 5b on view,
    // current is 2, since the blank tab has index 0. If the shown object is not among them,
    // current is still -1 and the blank tab is chosen.
    FTabControl->setCurrentIndex(FPlanobjektListe->Count() == 0 ? 0 : std::max(current, 0));
}

void TStundenplanViewForm::TabControlClick(int32_t ATabIndex)
{
    // A click beside the tabs arrives as -1 and only refreshes. The object is passed on by value,
    // so it does not matter that the vector is cleared if the jump moves the focus and UpdateTabs
    // runs meanwhile. With week index 0 the jump keeps the week as it is.
    if (ATabIndex >= 0 && ATabIndex < int32_t(FTabObjects.size()) && FTabObjects[size_t(ATabIndex)])
        GotoPlanobjekt(FTabObjects[size_t(ATabIndex)], SelStart(), SelWeekIndex() == 0);
    SchedulerClick();
    UpdateTabs();
}

// ---------------------------------------------------------------------------
// Grid events

void TStundenplanViewForm::SchedulerClick()
{
    // In the resource layout each column stands for one object of the list, so the clicked column
    // also becomes the selected item. In the other layouts a click changes the focus but not the
    // object.
    SelectionChanged();
    if (Layout() == TScheduleGridLayout::loRessources) {
        FViewInfo->SetSelItemIndex(FScheduler->Col());
        FViewInfo->SelObject(FScheduler->Col());
    }
}

void TStundenplanViewForm::SchedulerDblClick()
{
    const TZETPlaneintrag* entry = SelPlaneintrag();
    if (!entry)
        return;
    // A lesson marked vmFaelltAus does not open its details on a double click. The test is made
    // here and not in ShowTermindetails, so the menu entry and the ribbon command still open them.
    if (const TZETVertretung* vertretung = entry->Vertretung();
        vertretung && vertretung->Vertretungsmerkmal() == TZETVertretungsmerkmal::vmFaelltAus)
        return;
    ShowTermindetails();
}

void TStundenplanViewForm::SchedulerFocusChanged()
{
    UpdateTabs();
    UpdateCommands();
    UpdateFooter();
}

bool TStundenplanViewForm::SchedulerMouseWheel(Qt::KeyboardModifiers AShift, int32_t AWheelDelta)
{
    const bool up = AWheelDelta >= 120;
    const bool down = AWheelDelta < -11;
    if (AShift & Qt::ControlModifier) {
        if (up)
            FScheduler->ZoomVertPlus();
        else if (down)
            FScheduler->ZoomVertMinus();
    } else {
        if (up)
            FScheduler->ScrollUp();
        else if (down)
            FScheduler->ScrollDown();
    }
    return true;
}

bool TStundenplanViewForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FScheduler) {
        switch (AEvent->type()) {
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(AEvent);
            SchedulerMouseWheel(wheel->modifiers(), wheel->angleDelta().y());
            wheel->accept();
            // The wheel event is consumed, because the grid would otherwise handle it as well
            // after the view has already scrolled or zoomed.
            return true;
        }
        // Only noted here: the event goes on to the grid, as everything does apart from the wheel.
        case QEvent::MouseButtonRelease: SchedulerClick(); break;
        case QEvent::MouseButtonDblClick:
            // The grid focuses the cell first; the details follow. Only the
            // left button opens them: a right click brings the pop-up menu.
            if (static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton)
                QMetaObject::invokeMethod(this, [this] { SchedulerDblClick(); }, Qt::QueuedConnection);
            break;
        case QEvent::FocusOut: UpdateCommands(); break;
        default: break;
        }
    } else if (AWatched == FGruppenLabel && AEvent->type() == QEvent::MouseButtonRelease) {
        RegisterAsCurrentView();
    }
    return TAbstractForm::eventFilter(AWatched, AEvent);
}

void TStundenplanViewForm::SchedulerGetLeftHeaderAttr(int32_t ARow, QString& AText, TColor& ABannerColor,
                                                      TColor& AHorzLineColor, TColor&)
{
    // Fills the header of one grid row. In the week layout a row is one slot of the timeframe of
    // the shown object. In the other layouts the rows run through all days one after another,
    // using the plan's general timeframe, and the text also names the day.
    const TZETPlan* plan = GetPlan();
    const TZETStdAnzeige anzeige = plan->Einstellungen()->StdAnzeige();
    auto lineColor = [](const TZETZeitrahmen* ATf, int32_t ARowIndex) {
        const TZETZeitrahmenzeile* zeile =
            ARowIndex < ATf->Zeilen()->Count() ? ATf->Zeilen()->GetItem(ARowIndex) : nullptr;
        // The row's own separator colour wins. If it has none, a marking of the timeframe can
        // supply one, provided it covers the whole row (Unterzeile 0). The markings count rows
        // from 1, so row index 2 looks for Zeile 3; of several matches the last one counts, and
        // with none the result is clNone.
        TColor color = zeile ? TColor(zeile->Trennlinienfarbe()) : clNone;
        if (color == clNone || color == TColor(TZETPlanobjekt::NoColor)) {
            color = clNone;
            for (int32_t i = 0; i < ATf->Markierungen()->Count(); ++i) {
                const TZETZeitrahmenmarkierung* m = ATf->Markierungen()->GetItem(i);
                if (m->Zeile() == ARowIndex + 1 && m->Unterzeile() == 0)
                    color = TColor(m->Farbe());
            }
        }
        return color;
    };
    auto slotTexts = [](const TZETZeitrahmen* ATf, int32_t ASlot, QString& AName, QString& AStart, QString& AEnd) {
        // A slot beyond the rows of the timeframe still gets a text: its number counted from 1,
        // with empty times. Slot 8 of a timeframe with eight rows is thus called "9".
        const TZETZeitrahmenzeile* zeile = ASlot < ATf->Zeilen()->Count() ? ATf->Zeilen()->GetItem(ASlot) : nullptr;
        AName = zeile ? zeile->Bezeichnung() : QString::number(ASlot + 1);
        AStart = zeile ? GetUhrzeitText(zeile->Start()) : QString();
        AEnd = zeile ? GetUhrzeitText(zeile->Ende()) : QString();
    };
    // The grid breaks header texts at the two characters "\n".
    const QString lineBreak = QStringLiteral("\\n");
    QString name;
    QString start;
    QString end;
    if (Layout() == TScheduleGridLayout::loWeek) {
        const TZETZeitrahmen* tf = ShownTimeframe();
        if (!tf)
            return;
        slotTexts(tf, ARow, name, start, end);
        switch (anzeige) {
        case TZETStdAnzeige::dtStdPos: AText = name; break;
        // The two leading breaks take the place of the name and the empty line below it, so the
        // times stand at the same height as in the default case.
        case TZETStdAnzeige::dtZeit: AText = QStringLiteral("\\n\\n") + start + lineBreak + end; break;
        default: AText = name + QStringLiteral("\\n\\n") + start + lineBreak + end; break;
        }
        ABannerColor = 0xF0CAA6;
        AHorzLineColor = lineColor(tf, ARow);
        return;
    }
    const TZETZeitrahmen* tf = plan->Einstellungen()->Zeitrahmen();
    // The count of slots per day is the divisor below, so a timeframe without slots has to end
    // here.
    if (!tf || tf->StdProTag() <= 0)
        return;
    const int32_t p = tf->StdProTag();
    // With 8 slots a day, row 19 is day 2 and slot 3, both counted from 0: the fourth slot of the
    // third day.
    const int32_t day = ARow / p;
    const int32_t slot = ARow % p;
    slotTexts(tf, slot, name, start, end);
    const QString dayName = GetPlanWochentagName(plan, day);
    QString date;
    // There is a date only when a single week is chosen, and only in the resource layout. In the
    // other cases the text stays empty but its line break remains, so the lines below keep their
    // places.
    if (Layout() == TScheduleGridLayout::loRessources && SelWeekIndex() > 0)
        date = GetTagMonatText(GetWochentagDatum(plan, SelWeekIndex(), PlanTagZuWochentag(plan, day)));
    switch (anzeige) {
    case TZETStdAnzeige::dtStdPos: AText = dayName + lineBreak + date + lineBreak + name; break;
    case TZETStdAnzeige::dtZeit:
        AText = dayName + lineBreak + date + lineBreak + start + lineBreak + end;
        break;
    default:
        AText = dayName + QLatin1Char(' ') + name + lineBreak + date + lineBreak + start
                + lineBreak + end;
        break;
    }
    // The banner is changed only if the shown object is a class with a block colour for this slot;
    // otherwise ABannerColor keeps the value with which the grid called.
    if (const auto* klasse = dynamic_cast<const TZETKlasse*>(Stammobjekt()))
        if (TColor banner = KlassenBlockFarbe(klasse, slot); banner != clNone)
            ABannerColor = banner;
    AHorzLineColor = lineColor(tf, slot);
}

void TStundenplanViewForm::SchedulerGetTopHeaderAttr(int32_t ACol, int32_t, QString& AText1, QString& AText2,
                                                     TColor& AHighlightColor)
{
    const TZETPlan* plan = GetPlan();
    if (Layout() == TScheduleGridLayout::loRessources) {
        // In the resource layout the columns are the objects of the list. The grid can ask for a
        // column beyond its end, and the text is then left as it was.
        const TZETStammobjektliste* list = FViewInfo->StammobjektListe();
        if (ACol >= 0 && ACol < list->Count())
            AText1 = list->GetItem(ACol)->Kuerzel();
        return;
    }
    if (Layout() == TScheduleGridLayout::loYear) {
        // In the year layout each column is a week. Column 0 is week 1 of the plan, and the header
        // shows its ISO calendar week, not its position in the plan.
        AText1 = QString::number(platform::ISOWoche(GetWochenDatum(plan, ACol + 1)));
        return;
    }
    const int32_t width = FScheduler->CellWidth();
    const int32_t week = SelWeekIndex();
    const TZETDay tag = PlanTagZuWochentag(plan, ACol);
    AText1 = GetPlanWochentagName(plan, ACol);
    // The text grows with the column: from 60 pixels the day of the month is added, from 110 also
    // the month if the options want it, and from 140 the long day name. At 120 pixels there is
    // thus a short name with day and month; at 150 the name is long. Without a single week only
    // the short name remains.
    if (width >= 20 && week > 0) {
        AText1 = width >= 140 ? GetPlanWochentagLangname(plan, ACol) : GetPlanWochentagName(plan, ACol);
        if (width >= 60) {
            const double date = GetWochentagDatum(plan, week, tag);
            if (width >= 110 && GetOptions()->SchedulerDateWithMonth())
                AText2 = GetTagMonatText(date);
            else
                AText2 = QString::number(QDate(1899, 12, 30).addDays(qint64(date)).day());
            // Both sides are cut to whole days before they are compared. As this stands inside the
            // test for 60 pixels, narrower columns do not highlight today.
            if (std::floor(date) == std::floor(platform::Clock::Today()))
                AHighlightColor = ColorOrDefault(SchedulerColor(5), clNone);
        }
    }
}

// ---------------------------------------------------------------------------
// Navigation

void TStundenplanViewForm::Clear()
{
    // The grid's update bracket and the FIsUpdating counter enclose the whole change. Both are
    // nested counts or brackets, so every path added here has to close what it opens. The item
    // index becomes -1 first, so that RefreshContent fills the view without an object.
    FScheduler->BeginUpdate();
    ++FIsUpdating;
    FViewInfo->SetSelItemIndex(-1);
    FScheduler->Reset();
    RefreshContent();
    --FIsUpdating;
    FScheduler->EndUpdate(true);
}

void TStundenplanViewForm::GotoPlan(TZETStammobjekt* AObject, bool Force)
{
    // Null is ignored, so callers may pass the result of SelKlasse and the like unchecked. The
    // object already on view is loaded again only with Force.
    if (!AObject || (AObject == Stammobjekt() && !Force))
        return;
    ++FIsUpdating;
    // The time under the cursor is read before the new object replaces the content; FocusDate
    // below uses it to put the cursor on the same time in the new plan.
    const double x = SelStart();
    if (Layout() == TScheduleGridLayout::loWeek) {
        FViewInfo->AssignObject(AObject);
        // The view info works out the index of the object when it is assigned, so the grid can
        // take it over only after that.
        FScheduler->SetItemIndex(FViewInfo->SelItemIndex());
        UpdateContent(nullptr);
    } else {
        // Outside the week layout Force also means a change to the week layout, which shows one
        // object. Without Force the layout stays, and the object is assigned within it.
        if (Force)
            SetLayout(TScheduleGridLayout::loWeek);
        GetOptions()->ViewInfo1()->AssignObject(AObject);
        FViewInfo->AssignObject(AObject);
        RefreshContent();
    }
    FocusDate(AObject, x);
    --FIsUpdating;
}

void TStundenplanViewForm::GotoPlanobjektWeek(TZETStammobjekt* APlanobjekt, int32_t AWeekIndex)
{
    if (APlanobjekt == Stammobjekt() && AWeekIndex == SelWeekIndex())
        return;
    SetSelWeekIndex(AWeekIndex);
    GotoPlan(APlanobjekt, false);
}

void TStundenplanViewForm::GotoPlanobjekt(TZETStammobjekt* APlanobjekt, double AStart, bool AllWeeksView)
{
    // A start of 0 means that only the object is to change, as GotoLehrer and GotoRaum ask; week
    // and FSelZeitpunkt then stay. With a start the view goes to the week that contains it, unless
    // AllWeeksView asks to keep the chosen one. A repeated call for the same object and time skips
    // all this and only loads the plan again.
    if (AStart != 0
        && (AStart != FSelZeitpunkt || APlanobjekt != Stammobjekt() || (AllWeeksView && SelWeekIndex() > 0))) {
        FSelZeitpunkt = AStart;
        if (!AllWeeksView)
            SetSelWeekIndex(GetWochenIndex(GetPlan(), AStart));
        GotoPlan(APlanobjekt, true);
        // GotoPlan has put the cursor back on the time it had before, so the wanted start has to
        // be focused after it.
        FocusDate(APlanobjekt, AStart);
    } else {
        GotoPlan(APlanobjekt, true);
    }
}

void TStundenplanViewForm::GotoTermin(TZETTermin*, double AStart)
{
    // The appointment itself is not used; the time alone decides on week and cursor. GotoPlan
    // without Force returns at once for an object that is already shown, so the caller has to
    // update the content, as GotoOtherPosition does.
    FSelZeitpunkt = AStart;
    if (AStart != 0)
        SetSelWeekIndex(GetWochenIndex(GetPlan(), AStart));
    FocusDate(Stammobjekt(), AStart);
    GotoPlan(Planobjekt(), false);
}

void TStundenplanViewForm::ShowStudent(TZETKlasse* AKlasse, double AStart, bool AllWeeksView)
{
    if (!AKlasse)
        return;
    // A start of 0, or one equal to the last FSelZeitpunkt, leaves week and cursor alone.
    // Otherwise AllWeeksView goes to term index 0 and not to the week of the start.
    if (AStart != 0 && AStart != FSelZeitpunkt) {
        FSelZeitpunkt = AStart;
        if (AllWeeksView)
            SetSelTermIndex(0);
        else
            SetSelWeekIndex(GetWochenIndex(GetPlan(), AStart));
        FocusDate(AKlasse, AStart);
    }
    ++FIsUpdating;
    // The class is assigned only in the week layout; the other layouts keep their object, and the
    // update below merely redraws them for the chosen week.
    if (Layout() == TScheduleGridLayout::loWeek) {
        FViewInfo->AssignObject(AKlasse);
        FScheduler->SetItemIndex(FViewInfo->SelItemIndex());
    }
    --FIsUpdating;
    FScheduler->ClearSelection();
    UpdateContent(nullptr);
}

void TStundenplanViewForm::GotoTermIndex(int32_t ATermIndex)
{
    // An index that is already selected ends here, so a repeated WM_GOTOTERM causes neither a new
    // fill nor another round of SelectionChanged.
    if (ATermIndex == FSelTermIndex)
        return;
    SetSelTermIndex(ATermIndex);
    RefreshContent();
    SelectionChanged();
}

void TStundenplanViewForm::GotoFirstPlan()
{
    SelectItem(0);
    SelectionChanged();
    UpdateContent(nullptr);
}

void TStundenplanViewForm::GotoLastPlan()
{
    SelectItem(FViewInfo->StammobjektListe()->Count() - 1);
    SelectionChanged();
    UpdateContent(nullptr);
}

void TStundenplanViewForm::GotoNextPlan()
{
    // At the last object nothing happens at all, so holding the repeating button down stops there
    // and does not fill the grid again and again.
    if (FViewInfo->SelItemIndex() < FViewInfo->StammobjektListe()->Count() - 1) {
        SelectItem(FViewInfo->SelItemIndex() + 1);
        SelectionChanged();
        UpdateContent(nullptr);
    }
}

void TStundenplanViewForm::GotoPrevPlan()
{
    if (FViewInfo->SelItemIndex() > 0) {
        SelectItem(FViewInfo->SelItemIndex() - 1);
        SelectionChanged();
        UpdateContent(nullptr);
    }
}

void TStundenplanViewForm::GotoNextWeek()
{
    // Steps through the term indexes and not only through weeks: with two Zeitraeume the way from
    // index 0 to week 1 takes three steps. At the last index the selection stays, but the content
    // is still updated.
    if (FSelTermIndex < GetWochenauswahlAnzahl(GetPlan()) - 1)
        SetSelTermIndex(FSelTermIndex + 1);
    SelectionChanged();
    UpdateContent(nullptr);
}

void TStundenplanViewForm::GotoPrevWeek()
{
    if (FSelTermIndex > 0)
        SetSelTermIndex(FSelTermIndex - 1);
    SelectionChanged();
    UpdateContent(nullptr);
}

void TStundenplanViewForm::ChooseWeek()
{
    if (!OnExecuteWochenAuswahlDialog)
        return;
    // The dialog takes and returns a term index. -1 stands for a cancelled dialog; 0 is a valid
    // choice and must not be mistaken for it.
    const int32_t result = OnExecuteWochenAuswahlDialog(FSelTermIndex);
    if (result == -1)
        return;
    SetSelTermIndex(result);
    SelectionChanged();
    UpdateContent(nullptr);
}

void TStundenplanViewForm::AllWeeks()
{
    // Term index 0 gives a week index of 0 or below, so the column dates, the highlight of today
    // and the colour for the current week all drop out.
    SetSelTermIndex(0);
    SelectionChanged();
    UpdateContent(nullptr);
    PostUpdateContent();
}

void TStundenplanViewForm::ThisWeek()
{
    // 0 means that today lies outside the validity of the plan. The user is told, and the view
    // then still goes to week index 0. GotoDate handles a result of 0 in the same way.
    const int32_t week = GetAktuelleWoche(GetPlan());
    SetSelWeekIndex(week);
    if (week == 0)
        ShowOutOfDate();
    SelectionChanged();
    UpdateContent(nullptr);
}

void TStundenplanViewForm::GotoDate(double ADate)
{
    const int32_t week = GetWochenIndex(GetPlan(), ADate);
    SetSelWeekIndex(week);
    if (week == 0)
        ShowOutOfDate();
    SelectionChanged();
    PublishSelection();
    SynchronizeRibbon();
    UpdateContent(nullptr);
}

void TStundenplanViewForm::ShowOutOfDate()
{
    using namespace fStundenplanView_;
    const TZETEinstellungen* settings = GetPlan()->Einstellungen();
    TMarletMsgBox box;
    box.Caption = platform::ResStr(SStdViewHint);
    box.Icon = TMarletMsgBoxIcon::mbiInformation;
    // The empty string in the middle puts a blank line between the explanation and the period for
    // which the plan is valid.
    box.Buttons = TMarletMsgBoxBtns::mbbOK;
    box.SetMsgText({platform::ResStr(SStdViewOutOfDate1), QString(),
                    platform::ResFormat(SStdViewOutOfDate3, StdViewLongDateText(settings->GueltigVon()),
                                        StdViewLongDateText(settings->GueltigBis()))});
    box.Execute();
}

void TStundenplanViewForm::GotoDay(int32_t ADay)
{
    FScheduler->SetTopRow(FScheduler->DayToTopRow(ADay));
    // The row is read back from the grid and not taken from DayToTopRow, so the cursor lands on
    // the row that really is at the top, even if the grid did not scroll as far as asked.
    FScheduler->SetRow(FScheduler->TopRow());
    UpdateCommands();
    SelectionChanged();
}

void TStundenplanViewForm::MoveDay(int32_t ADelta)
{
    // Counts from the topmost visible day, not from the day of the cursor. A target outside the
    // week is dropped: with 5 days and day 4 at the top, one step forward gives 5 and nothing
    // moves.
    const int32_t day = FScheduler->TopDayIndex() + ADelta;
    if (day >= 0 && day < GetTageProWoche(GetPlan()))
        GotoDay(day);
}

void TStundenplanViewForm::GotoKlasse()
{
    GotoPlan(SelKlasse(), false);
    SelectionChanged();
}

void TStundenplanViewForm::GotoLehrer()
{
    // Unlike GotoKlasse this goes through GotoPlanobjekt, which forces the load. From another
    // layout the view therefore changes to the week layout, and a teacher already on view is
    // loaded again. The start of 0 keeps the week.
    GotoPlanobjekt(SelLehrer(), 0, false);
    SelectionChanged();
}

void TStundenplanViewForm::GotoRaum()
{
    GotoPlanobjekt(SelRaum(), 0, false);
    SelectionChanged();
}

void TStundenplanViewForm::GotoOtherPosition()
{
    const TZETPlaneintrag* entry = SelPlaneintrag();
    const TZETVertretung* vertretung = entry ? entry->Vertretung() : nullptr;
    if (vertretung) {
        // A new appointment with a date is the first choice, and the original appointment at its
        // new start the second. The conditions match CanGotoOtherPosition. The update below is
        // needed, since GotoTermin may have moved only week and cursor.
        if (vertretung->NeuerTermin() && vertretung->NeuesTerminDatum() != 0)
            GotoTermin(vertretung->NeuerTermin(), vertretung->NeuesTerminDatum());
        else if (vertretung->Termin() && vertretung->NeuStart() != 0)
            GotoTermin(vertretung->Termin(), vertretung->NeuStart());
    }
    UpdateContent(nullptr);
    SelectionChanged();
}

void TStundenplanViewForm::ToggleBlackAndWhite()
{
    // The setting lives in the options and not in this view, so the check mark of the ribbon
    // command is set by hand and the update is posted through the shell.
    TTesmarOptions* options = GetOptions();
    options->SetViewBlackAndWhitePlan(!options->ViewBlackAndWhitePlan());
    if (TCommandRegistry* commands = MainCommands())
        commands->SetChecked(QStringLiteral("PlanBWCommand"), options->ViewBlackAndWhitePlan());
    PostUpdateContent();
    SelectionChanged();
}

void TStundenplanViewForm::OnPrevWeekButton()
{
    // In the year layout every week already has its own column, so there is no week to step to.
    // The week buttons move through the days instead, and UpdateCommands enables them by day in
    // that layout.
    if (Layout() == TScheduleGridLayout::loYear)
        MoveDay(-1);
    else
        GotoPrevWeek();
}

void TStundenplanViewForm::OnNextWeekButton()
{
    if (Layout() == TScheduleGridLayout::loYear)
        MoveDay(1);
    else
        GotoNextWeek();
    RegisterAsCurrentView();
}

// ---------------------------------------------------------------------------
// Header

void TStundenplanViewForm::SetHeaderColor(TColor AColor)
{
    using namespace fStundenplanView_;
    // FHeaderColor keeps clNone as it came, while the panel and the buttons are drawn with the
    // default. All six buttons get the same gradient as the panel, so that the header looks like
    // one piece.
    FHeaderColor = AColor;
    const TColor begin = AColor == clNone ? StdViewHeaderColor : AColor;
    FHeaderPanel->Gradient().SetColorBegin(begin);
    FHeaderPanel->Gradient().SetColorEnd(clBlack);
    for (TMarletButton* button : {FHeaderButton, FTodaysWeekButton, FPrevDataCommand, FNextDataCommand,
                                  FPrevWeekCommand, FNextWeekCommand}) {
        button->SetColor(begin);
        button->SetColorTo(clBlack);
    }
    FHeaderPanel->update();
}

void TStundenplanViewForm::UpdateHeader()
{
    using namespace fStundenplanView_;
    // Sets colour and texts first and then decides by the width which parts are visible. It has to
    // run after every change of object, week, layout or size, because the minimum widths are
    // worked out from the texts.
    const TZETPlan* plan = GetPlan();
    const TTesmarOptions* options = GetOptions();
    TZETStammobjekt* object = Stammobjekt();
    const int32_t week = SelWeekIndex();
    // The test for a week above 0 is needed because GetAktuelleWoche gives 0 when today lies
    // outside the plan; week index 0 would otherwise count as the current week.
    if (object && week > 0 && week == GetAktuelleWoche(plan))
        SetHeaderColor(ColorOrDefault(SchedulerColor(47), StdViewHeaderColor));
    else
        SetHeaderColor(clNone);
    const QString weekText = GetWochenauswahlText(plan, FSelTermIndex, options->SchedulerAbsWeek(), false);
    switch (Layout()) {
    case TScheduleGridLayout::loRessources:
        FHeaderButton->SetCaption(FViewInfo->Name());
        FGruppenLabel->clear();
        FTodaysWeekButton->SetCaption(weekText);
        break;
    case TScheduleGridLayout::loYear:
        FHeaderButton->SetCaption(object ? GetObjektAnzeigetext(object, true) : QString());
        FGruppenLabel->setText(FViewInfo->Name());
        FTodaysWeekButton->SetCaption(QString());
        break;
    default:
        FHeaderButton->SetCaption(object ? GetObjektAnzeigetext(object, false, options->NamePatternHeader())
                                         : QString());
        FGruppenLabel->setText(FViewInfo->Name());
        FTodaysWeekButton->SetCaption(weekText);
        break;
    }
    // Comes after the switch and overrides its caption in every layout.
    if (!object) {
        FHeaderButton->SetCaption(platform::ResStr(SStdViewNoObject));
        if (FGruppenLabel->isVisible())
            FGruppenLabel->clear();
    }
    // The week text and a long object name ask for the room they need: the
    // group label and the stretch give way first, so that neither is cut
    // nor runs under the week buttons.
    const auto textWidth = [](const TMarletButton* AButton) {
        // The width of the text plus 16 pixels of room around it.
        return AButton->fontMetrics().horizontalAdvance(AButton->Caption()) + 16;
    };
    FTodaysWeekButton->setMinimumWidth(std::max<int>(FDefaultHeaderButtonWidth, textWidth(FTodaysWeekButton)));
    // The object name may claim up to half of the view. At a width of 500 a text of 400 gets 250.
    // The inner max keeps the upper bound from falling below 60 in a very narrow view, because
    // clamp needs its bounds in order.
    FHeaderButton->setMinimumWidth(std::clamp(textWidth(FHeaderButton), 60, std::max(60, width() / 2)));
    FGruppenLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The header spans the form; its own width follows only when the
    // layout runs, after this.
    const int32_t headerWidth = width();
    // While the automatic filter is on, the controls for choosing an object give way; the narrower
    // steps below still keep the header button, so the header is never empty there.
    const bool objectButtons = !AutomFilterOn();
    // The header loses its parts in three steps: at 360 pixels the week text and the group label,
    // at 300 the week buttons, at 200 the previous and next buttons. Every branch sets all five
    // parts, so that a view that grows again gets them back.
    if (headerWidth > 360) {
        FWeekButtonsPanel->setVisible(true);
        FTodaysWeekButton->setVisible(true);
        FHeaderButton->setVisible(objectButtons);
        FGruppenLabel->setVisible(objectButtons);
        FLeftButtonPanel->setVisible(objectButtons);
    } else if (headerWidth > 300) {
        FTodaysWeekButton->setVisible(false);
        FGruppenLabel->setVisible(false);
        FWeekButtonsPanel->setVisible(true);
        FHeaderButton->setVisible(true);
        FLeftButtonPanel->setVisible(objectButtons);
    } else if (headerWidth > 200) {
        FTodaysWeekButton->setVisible(false);
        FWeekButtonsPanel->setVisible(false);
        FGruppenLabel->setVisible(false);
        FHeaderButton->setVisible(true);
        FLeftButtonPanel->setVisible(objectButtons);
    } else {
        FTodaysWeekButton->setVisible(false);
        FGruppenLabel->setVisible(false);
        FWeekButtonsPanel->setVisible(false);
        FLeftButtonPanel->setVisible(false);
        FHeaderButton->setVisible(true);
    }
    // Lays the header out at once and not with the next event, so the new visibility and widths
    // already hold when it is painted.
    if (QLayout* layout = FHeaderPanel->layout())
        layout->activate();
    FHeaderPanel->update();
}

// ---------------------------------------------------------------------------
// Commands

void TStundenplanViewForm::SetCommandEnabled(const char* AName, bool AEnabled)
{
    // There may be no registry, and a command may not be registered in it; both cases are passed
    // over silently, so callers need no tests of their own.
    TCommandRegistry* commands = MainCommands();
    if (commands && commands->Find(QString::fromLatin1(AName)))
        commands->SetEnabled(QString::fromLatin1(AName), AEnabled);
}

void TStundenplanViewForm::UpdateCommands()
{
    // Works out in the switch what the layout allows, then applies it to three places that must
    // agree: the ribbon commands, the buttons in the header and the entries of the pop-up menu. A
    // new command needs its state set in each place where it appears.
    const int32_t days = GetTageProWoche(GetPlan());
    const int32_t topDay = FScheduler->TopDayIndex();
    const int32_t selItem = FViewInfo->SelItemIndex();
    const int32_t items = FScheduler->ItemCount();
    // The highest valid term index, not the count. With 12 entries it is 11, and at index 11 there
    // is no next week, since 11 is less than 12.
    const int32_t terms = GetWochenauswahlAnzahl(GetPlan()) - 1;
    bool first = false;
    bool prev = false;
    bool next = false;
    bool last = false;
    bool prevWeek = false;
    bool nextWeek = false;
    bool dayPrev = false;
    bool dayNext = false;
    bool weekCommands = true;
    switch (Layout()) {
    case TScheduleGridLayout::loRessources:
        dayPrev = topDay > 0;
        dayNext = topDay + 1 < days;
        prevWeek = FSelTermIndex > 0;
        nextWeek = terms >= FSelTermIndex + 1;
        break;
    case TScheduleGridLayout::loYear:
        first = prev = selItem > 0;
        next = last = selItem + 1 < items;
        weekCommands = false;
        dayPrev = topDay > 0;
        dayNext = topDay + 1 < days;
        FPrevWeekCommand->setEnabled(topDay > 0);
        FNextWeekCommand->setEnabled(topDay < days);
        break;
    default:
        first = prev = selItem > 0;
        next = last = selItem + 1 < items;
        prevWeek = FSelTermIndex > 0;
        nextWeek = terms >= FSelTermIndex + 1;
        break;
    }
    SetCommandEnabled("GotoFirstPlanCommand", first);
    SetCommandEnabled("GotoPrevPlanCommand", prev);
    SetCommandEnabled("GotoNextPlanCommand", next);
    SetCommandEnabled("GotoLastPlanCommand", last);
    SetCommandEnabled("GotoWochenstartCommand", dayPrev);
    SetCommandEnabled("GotoPrevDayCommand", dayPrev);
    SetCommandEnabled("GotoNextDayCommand", dayNext);
    SetCommandEnabled("GotoWochenendeCommand", dayNext);
    SetCommandEnabled("GotoPrevWeekCommand", weekCommands && prevWeek);
    SetCommandEnabled("GotoNextWeekCommand", weekCommands && nextWeek);
    SetCommandEnabled("GotoThisWeekCommand", weekCommands);
    SetCommandEnabled("GotoDateCommand", weekCommands);
    SetCommandEnabled("GotoWeekCommand", weekCommands);
    // In the year layout prevWeek and nextWeek are never set, and the switch has already enabled
    // the two buttons by day. Without this test they would be disabled again here.
    if (Layout() != TScheduleGridLayout::loYear) {
        FPrevWeekCommand->setEnabled(prevWeek);
        FNextWeekCommand->setEnabled(nextWeek);
    }
    SetCommandEnabled("AllWeeksCommand", true);
    SetCommandEnabled("PlanBWCommand", true);
    FPrevDataCommand->setEnabled(Layout() == TScheduleGridLayout::loRessources ? topDay > 0 : prev);
    FNextDataCommand->setEnabled(Layout() == TScheduleGridLayout::loRessources ? topDay + 1 < days : next);
    // The three searches fall back on the first object of the plan, so these commands are disabled
    // only when the plan has no object of the kind, not when no lesson is focused.
    const bool klasse = SelKlasse();
    const bool lehrer = SelLehrer();
    const bool raum = SelRaum();
    SetCommandEnabled("GotoKlasseCommand", klasse);
    SetCommandEnabled("GotoLehrerCommand", lehrer);
    SetCommandEnabled("GotoRaumCommand", raum);
    FGotoKlassePopupCommand->setEnabled(klasse);
    FGotoLehrerPopupCommand->setEnabled(lehrer);
    FGotoRaumPopupCommand->setEnabled(raum);
    const bool other = CanGotoOtherPosition();
    SetCommandEnabled("GotoOtherPositionCommand", other);
    FGotoOtherPositionPopupCommand->setEnabled(other);
    const bool details = SelPlaneintrag() != nullptr;
    SetCommandEnabled("TermindetailsCommand", details);
    FTerminInfoPopupCommand->setEnabled(details);
}

void TStundenplanViewForm::BindCommand(const char* AName, std::function<void()> AHandler)
{
    FRibbonCommands.Bind(this, AName, std::move(AHandler));
}

void TStundenplanViewForm::ReleaseRibbon()
{
    // The global pointer is cleared only if it names this view, so a view that is destroyed late
    // does not take the ribbon from the one that holds it now.
    FRibbonCommands.Release();
    if (fStundenplanView_::gRibbonView == this)
        fStundenplanView_::gRibbonView = nullptr;
}

void TStundenplanViewForm::DispatchPlanCommand(int32_t ATag)
{
    // The tags are the numbers that SynchronizeRibbon binds to the four commands; an unknown
    // number does nothing.
    switch (ATag) {
    case 80: GotoFirstPlan(); break;
    case 81: GotoPrevPlan(); break;
    case 82: GotoNextPlan(); break;
    case 83: GotoLastPlan(); break;
    default: break;
    }
}

void TStundenplanViewForm::DispatchWeekCommand(int32_t ATag)
{
    switch (ATag) {
    case 90: GotoPrevWeek(); break;
    case 91: ThisWeek(); break;
    case 92: GotoNextWeek(); break;
    case 93: {
        // The calendar opens on the day last jumped to, or on today if there was no jump yet. The
        // date is changed only when the dialog returns true.
        double date = FSelZeitpunkt > 0 ? std::floor(FSelZeitpunkt) : platform::Clock::Today();
        if (OnExecuteDatumDialog && OnExecuteDatumDialog(date))
            GotoDate(date);
        break;
    }
    default: break;
    }
}

void TStundenplanViewForm::DispatchDayCommand(int32_t ATag)
{
    switch (ATag) {
    case 70: GotoDay(0); break;
    case 71: MoveDay(-1); break;
    case 72: MoveDay(1); break;
    case 73: GotoDay(GetTageProWoche(GetPlan())); break;
    default: break;
    }
}

void TStundenplanViewForm::SynchronizeRibbon()
{
    using namespace fStundenplanView_;
    // Only one view at a time may hold the ribbon. The previous holder must let go before this one
    // binds, or its release would come later and undo the new handlers. A view that already holds
    // the ribbon returns early, which keeps the frequent calls from SelectionChanged cheap.
    if (gRibbonView && gRibbonView != this)
        gRibbonView->ReleaseRibbon();
    if (gRibbonView == this)
        return;
    gRibbonView = this;
    // The "Anzeigen" drop-down itself: its entries act, so it must open.
    BindCommand("GotoOtherCommand", nullptr);
    BindCommand("GotoKlasseCommand", [this] { GotoKlasse(); });
    BindCommand("GotoLehrerCommand", [this] { GotoLehrer(); });
    BindCommand("GotoRaumCommand", [this] { GotoRaum(); });
    BindCommand("GotoFirstPlanCommand", [this] { DispatchPlanCommand(80); });
    BindCommand("GotoPrevPlanCommand", [this] { DispatchPlanCommand(81); });
    BindCommand("GotoNextPlanCommand", [this] { DispatchPlanCommand(82); });
    BindCommand("GotoLastPlanCommand", [this] { DispatchPlanCommand(83); });
    BindCommand("GotoPrevWeekCommand", [this] { DispatchWeekCommand(90); });
    BindCommand("GotoThisWeekCommand", [this] { DispatchWeekCommand(91); });
    BindCommand("GotoNextWeekCommand", [this] { DispatchWeekCommand(92); });
    BindCommand("GotoDateCommand", [this] { DispatchWeekCommand(93); });
    BindCommand("GotoWeekCommand", [this] { ChooseWeek(); });
    BindCommand("AllWeeksCommand", [this] { AllWeeks(); });
    BindCommand("GotoWochenstartCommand", [this] { DispatchDayCommand(70); });
    BindCommand("GotoPrevDayCommand", [this] { DispatchDayCommand(71); });
    BindCommand("GotoNextDayCommand", [this] { DispatchDayCommand(72); });
    BindCommand("GotoWochenendeCommand", [this] { DispatchDayCommand(73); });
    BindCommand("GotoOtherPositionCommand", [this] { GotoOtherPosition(); });
    BindCommand("PlanBWCommand", [this] { ToggleBlackAndWhite(); });
    BindCommand("TermindetailsCommand", [this] { ShowTermindetails(); });
    // The main window runs "Frei beweglich" itself; the view only claims it.
    BindCommand("FloatCommand", nullptr);
    BindRibbonCommands();
}

// ---------------------------------------------------------------------------
// Floating copies

void TStundenplanViewForm::FloatCopy()
{
    TZETViewHost* host = ViewHost();
    auto* copy = TMarletForm::CreateForm<TStundenplanViewForm>(ShellMainWindow());
    copy->setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                         | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    copy->SetBorderStyle(TFormBorderStyle::bsSizeable);
    copy->resize(600, 600);
    // The week is set before the object, so that the fill started by GotoPlan already uses it. The
    // shown object can be null, in which case GotoPlan returns and the copy stays without one.
    copy->SetSelTermIndex(FSelTermIndex);
    copy->GotoPlan(Stammobjekt(), false);
    // The host keeps a bare pointer to the copy. closeEvent takes it out of the list, and so does
    // the destructor if the copy goes some other way.
    if (host)
        host->HostFloatFormsList().push_back(copy);
    copy->ShowTopMost();
    copy->show();
}

// ---------------------------------------------------------------------------
// Form events and messages

void TStundenplanViewForm::showEvent(QShowEvent* AEvent)
{
    TAbstractForm::showEvent(AEvent);
    // FormShow is to run once, on the first show asked for by the program. Spontaneous events come
    // from the window system, for example when a minimised window is restored, and do not count.
    if (!FShown && !AEvent->spontaneous()) {
        FShown = true;
        FormShow();
    }
}

void TStundenplanViewForm::FormShow()
{
    // The ribbon is taken over first, then its commands are made visible, and only then is the
    // content filled, so that UpdateCommands at the end of the fill finds this view's commands in
    // place.
    SynchronizeRibbon();
    if (TCommandRegistry* commands = MainCommands()) {
        for (const char* name : {"GotoKlasseCommand", "GotoLehrerCommand", "GotoRaumCommand", "GotoOtherCommand",
                                 "GotoFirstPlanCommand", "GotoPrevPlanCommand", "GotoNextPlanCommand",
                                 "GotoLastPlanCommand", "AllWeeksCommand", "StundenplanEinPlanCommand",
                                 "StundenplanUebersichtsplanCommand"})
            if (commands->Find(QString::fromLatin1(name)))
                commands->SetVisible(QString::fromLatin1(name), true);
        if (commands->Find(QStringLiteral("PlanBWCommand")))
            commands->SetChecked(QStringLiteral("PlanBWCommand"), GetOptions()->ViewBlackAndWhitePlan());
        // An embedded view shows the ribbon tab whose commands it serves.
        if (!isWindow() && commands->Ribbon() && commands->FindTab(QStringLiteral("StundenplanRibbonTab")) >= 0) {
            commands->SetTabVisible(QStringLiteral("StundenplanRibbonTab"), true);
            commands->Ribbon()->SetActiveTab(commands->FindTab(QStringLiteral("StundenplanRibbonTab")));
        }
    }
    UpdateContent(nullptr);
    FScheduler->SetPriorButtonDown(!FViewInfo->Follow());
    // Installed only after the first fill, when the object and the timeframe that the texts depend
    // on are known. The repaint then draws the header with them.
    FScheduler->OnGetLeftHeaderAttr = [this](TScheduleGrid2*, int32_t ARow, QString& AText, TColor& ABanner,
                                             TColor& ALine, TColor& AHighlight) {
        SchedulerGetLeftHeaderAttr(ARow, AText, ABanner, ALine, AHighlight);
    };
    FScheduler->Repaint();
}

void TStundenplanViewForm::resizeEvent(QResizeEvent* AEvent)
{
    // The base class comes first; after that width() is the new width, from which UpdateHeader
    // chooses the parts to show.
    TAbstractForm::resizeEvent(AEvent);
    UpdateHeader();
}

void TStundenplanViewForm::closeEvent(QCloseEvent* AEvent)
{
    TAbstractForm::closeEvent(AEvent);
    // The base class may refuse the close, and an embedded view belongs to its surroundings. Only
    // a floating window that really closes goes on to delete itself.
    if (!AEvent->isAccepted() || !isWindow())
        return;
    if (TZETViewHost* host = ViewHost()) {
        auto& floats = host->HostFloatFormsList();
        floats.erase(std::remove(floats.begin(), floats.end(), static_cast<TMarletForm*>(this)), floats.end());
    }
    // The deletion has to wait for the event loop, because Qt is still working with this object
    // while its close event is handled. The pointer has left the host's list before that.
    deleteLater();
}

bool TStundenplanViewForm::event(QEvent* AEvent)
{
    if (AEvent->type() == TMarletMessageEvent::EventType()) {
        auto* message = static_cast<TMarletMessageEvent*>(AEvent);
        // LParam carries the sender. A message that this view sent itself is treated as done, so
        // it does not fill its own grid a second time.
        if (message->LParam == intptr_t(this))
            return true;
        switch (message->Msg) {
        case WM_UPDATECONTENT: UpdateContent(reinterpret_cast<QObject*>(message->LParam)); return true;
        case WM_REFRESHCONTENT: RefreshContent(); return true;
        case WM_GOTOTERM: GotoTermIndex(int32_t(message->WParam)); return true;
        default: break;
        }
    }
    return TAbstractForm::event(AEvent);
}
