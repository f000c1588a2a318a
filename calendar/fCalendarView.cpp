/*
 * Runs the calendar screen: it holds the shown plan object and a tab index, and embeds the page
 * that belongs to the tab. The first show event or MakeActive picks the tab. SwitchPage then
 * releases the old page's commands, replaces the page, binds the main window's commands to the new
 * one and stores the tab in the options. ShowCalendar instead changes the object, stores it and
 * goes straight to a new time view. Content updates resolve the references in FMasterViewInfo
 * again, so a pointer taken from it should not be kept across one.
 */
#include "calendar/fCalendarView.h"

#include "calendar/fCalendarAufgabenView.h"
#include "calendar/fCalendarElementsView.h"
#include "calendar/fCalendarTimeView.h"
#include "calendar/fImportiCalDialog.h"
#include "calendar/uICalendarExchange.h"
#include "controls/MarletCommands.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Lehrer.h"
#include "remote/uRechte.h"
#include "views/ViewsShell.h"
#include "views/fAuswahlDialog.h"
#include "views/fOndoMainView.h"
#include "controls/MarletDxRibbonForm.h"
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "views/uViewHost.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace fCalendarView_ {

// Set by the constructor and cleared by the destructor only if it still points to that form, so an
// old screen that goes late does not wipe out its successor.
TCalendarViewForm* GInstance = nullptr;

// Tab captions in tab order.
const char* const TabCaptions[] = {"Kalender", "Aufgaben", "Ereignisse", "Veranstaltungstermine"};

// The header's gradient, from colour 10773851 to black.
const char* const HeaderStyle =
    "QLabel { color: white; font-family: Arial; font-size: 14pt; padding-left: 8px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #5b64a4, stop:1 black); }";

} // namespace fCalendarView_

// An unset function counts as "not closing" wherever it is asked.
std::function<bool()> TCalendarViewForm::IsAppClosing;

TCalendarViewForm::TCalendarViewForm(QWidget* AOwner) : TTesmarViewForm(AOwner)
{
    using namespace fCalendarView_;
    GInstance = this;
    setObjectName(QStringLiteral("CalendarView"));
    setWindowTitle(QStringLiteral("Kalender"));
    // The leading :: is needed, since the plain name would find the member that is being assigned
    // here. UpdateTabCommands asks through this member.
    HasRight = [](const QString& APolicy, int32_t ALevel) { return ::HasRight(APolicy, ALevel); };
    // Owned by this screen and given back with Free in the destructor, after the page is gone.
    FMasterViewInfo = NewDataObject<TZETViewInfo>();
    // The next start opens the calendar, as the other screens do for
    // themselves.
    GetOptions()->SetStartView(TZETStartView::vKalender);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FHeaderPanel = new QLabel(this);
    FHeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    FHeaderPanel->setStyleSheet(QString::fromLatin1(HeaderStyle));
    FHeaderPanel->setFixedHeight(30);
    FHeaderPanel->hide();
    layout->addWidget(FHeaderPanel);
    FFormContainer = new QWidget(this);
    FFormContainer->setObjectName(QStringLiteral("FormContainer"));
    FContainerLayout = new QVBoxLayout(FFormContainer);
    FContainerLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch factor gives the page all the height that the header, fixed at 30 pixels when
    // shown, leaves over.
    layout->addWidget(FFormContainer, 1);

    auto box = [](const QString& ACaption, TMarletMsgBoxIcon AIcon, const QStringList& AText) {
        auto result = std::make_unique<TMarletMsgBox>();
        result->Caption = ACaption;
        result->Icon = AIcon;
        result->SetMsgText(AText);
        return result;
    };
    FLocalErgoMsgBox = box(QStringLiteral("Tesmar"), TMarletMsgBoxIcon::mbiExclamation,
                           {QString::fromUtf8("Sie können nicht identifiziert werden."), QString(),
                            QString::fromUtf8("Bitte geben Sie im Optionen-Dialog bei \"Meine Daten\" Ihre Daten ein, "
                                              "damit Sie identifiziert werden können.")});
    FRemoteErgoMsgBox = box(
        QStringLiteral("Tesmar"), TMarletMsgBoxIcon::mbiExclamation,
        {QString::fromUtf8("Sie können nicht identifiziert werden."), QString(),
         QString::fromUtf8("In der Ansicht \"Stammdaten>Lehrer\" in der Spalte \"Benutzername\" muss dazu bei Ihrem "
                           "Datensatz der Benutzername für den Tesmar Server eingetragen sein.")});
    // ImportCalendar fills the %d with the number of created entries.
    FImportMsgBox = box(QStringLiteral("Import beendet"), TMarletMsgBoxIcon::mbiInformation,
                        {QString::fromUtf8("%d Kalendereinträge neu erzeugt.")});

    // The ribbon: the calendar tab, and the commands this screen serves.
    if (TCommandRegistry* commands = MainCommands()) {
        commands->SetTabVisible(QStringLiteral("CalendarRibbonTab"), true);
        // The tab is made visible first and only then activated.
        if (TMarletRibbon* ribbon = commands->Ribbon())
            ribbon->SetActiveTab(commands->FindTab(QStringLiteral("CalendarRibbonTab")));
        auto bind = [this](const char* AName, std::function<void()> AHandler) {
            FRibbonCommands.Bind(this, AName, std::move(AHandler));
        };
        bind("CalendarImportCommand", [this] { ImportCalendar(); });
        // Only a starting value: UpdateTabCommands sets it again according to the user's import
        // right.
        commands->SetEnabled(QStringLiteral("CalendarImportCommand"), true);
        commands->SetVisible(QStringLiteral("SendMessageCommand"), false);
    }
}

// The order matters. The state is stored while the view info still exists, and the page's commands
// are released before the page is deleted. GInstance stays set until the page is gone, as pages
// reach the shown object through it.
TCalendarViewForm::~TCalendarViewForm()
{
    using namespace fCalendarView_;
    // Only the shown object is kept: the screen that replaces this one has
    // already stored itself as the start view.
    StoreViewInfo();
    ReleasePageCommands();
    FRibbonCommands.Release();
    // While the program closes, the ribbon is left as it is.
    if (TCommandRegistry* commands = MainCommands(); commands && !(IsAppClosing && IsAppClosing())) {
        commands->SetTabVisible(QStringLiteral("CalendarRibbonTab"), false);
        commands->SetVisible(QStringLiteral("SendMessageCommand"), true);
    }
    // The page goes first: it reads this screen while it goes.
    delete FPage;
    FPage = nullptr;
    FMasterViewInfo->Free();
    if (GInstance == this)
        GInstance = nullptr;
}

TCalendarViewForm* TCalendarViewForm::Instance() { return fCalendarView_::GInstance; }

// An explicit mapping, so the tab order does not depend on the numeric order of the enum:
// cvAufgabe is tab 1 and cvEreignisse is tab 2. A value outside the four names falls through to
// tab 0.
int32_t TCalendarViewForm::TabOf(TZETCalendarView AValue)
{
    switch (AValue) {
    case TZETCalendarView::cvKalender: return 0;
    case TZETCalendarView::cvEreignisse: return 2;
    case TZETCalendarView::cvAufgabe: return 1;
    case TZETCalendarView::cvVeranstaltungen: return 3;
    }
    return 0;
}

// The reverse of TabOf for tabs 0 to 3; other numbers give the calendar.
TZETCalendarView TCalendarViewForm::ViewOfTab(int32_t ATab)
{
    switch (ATab) {
    case 1: return TZETCalendarView::cvAufgabe;
    case 2: return TZETCalendarView::cvEreignisse;
    case 3: return TZETCalendarView::cvVeranstaltungen;
    default: return TZETCalendarView::cvKalender;
    }
}

QString TCalendarViewForm::TabCaption(int32_t ATab)
{
    // Any index outside 0 to 3 gives an empty text instead of reading past the captions.
    return ATab >= 0 && ATab < 4 ? QString::fromLatin1(fCalendarView_::TabCaptions[ATab]) : QString();
}

// Null when another page, or no page, is embedded.
TCalendarTimeViewForm* TCalendarViewForm::TimeView() const { return dynamic_cast<TCalendarTimeViewForm*>(FPage); }

void TCalendarViewForm::showEvent(QShowEvent* AEvent)
{
    TTesmarViewForm::showEvent(AEvent);
    // The stored state is applied once. Later show events, such as after minimising, must not
    // throw away the page the user is on.
    if (FShown)
        return;
    FShown = true;
    ShowView();
    UpdateTabCommands();
}

void TCalendarViewForm::ShowView()
{
    TTesmarOptions* options = GetOptions();
    // While the counter is above zero, SetTab only records the tab. The page is then built once,
    // by the SwitchPage call at the end, when object and index are settled.
    ++FUpdating;
    if (const TZETViewInfo* stored = options->ViewInfo1()) {
        FMasterViewInfo->AssignKept(stored);
        FMasterViewInfo->ResolveReferences();
    }
    const TZETStammobjektliste* list = FMasterViewInfo->StammobjektListe();
    const TZETStammobjekt* shown = FMasterViewInfo->Stammobjekt();
    // -1 means that there is no list or no shown object.
    FItemIndex = list && shown ? list->IndexOf(shown) : -1;
    SetTab(TabOf(options->CalendarView()));
    --FUpdating;
    SwitchPage();
}

void TCalendarViewForm::SetTab(int32_t ATab)
{
    // Values outside the range are pulled in: -1 becomes 0 and 7 becomes 3.
    FTabIndex = std::clamp(ATab, 0, 3);
    if (FUpdating <= 0)
        SwitchPage();
}

void TCalendarViewForm::MakeActive(TZETCalendarView AValue)
{
    // Has to come before the form is first shown; otherwise showEvent would run ShowView and
    // replace this page with the stored one.
    FShown = true;   // the stored page is not applied over this one
    SetTab(TabOf(AValue));
    UpdateHeaderPanel();
    UpdateTabCommands();
}

void TCalendarViewForm::UpdateHeaderPanel()
{
    FHeaderPanel->setVisible(FTabIndex != 0);
    FHeaderPanel->setText(TabCaption(FTabIndex));
}

// Deletes the current page and takes over the new one; null leaves the container empty. Callers
// pass null before they create a new page, so that the old one is gone before the next constructor
// runs.
void TCalendarViewForm::Embed(QWidget* APage)
{
    delete FPage;
    FPage = APage;
    if (FPage) {
        // A form made with an owner is a window of its own until it is put in.
        FPage->setParent(FFormContainer, Qt::Widget);
        FContainerLayout->addWidget(FPage);
        // Needed because setParent hides a widget, even one that was visible before.
        FPage->show();
    }
}

// Builds the page for FTabIndex. Painting is off meanwhile, so the empty container between two
// pages does not flicker, and it is switched on again even when a page fails to build.
void TCalendarViewForm::SwitchPage()
{
    UpdateHeaderPanel();
    setUpdatesEnabled(false);
    // The time view binds the commands itself.
    ReleasePageCommands();
    try {
        switch (FTabIndex) {
        case 0: ShowTimeView(); break;
        case 1:
            // The full task list, with the full list's layout.
            Embed(nullptr);
            // Set while no page exists, so neither the outgoing nor the new page sees the key
            // change under it.
            SetTaskListLayoutKey(true);
            // Created as forms, so that they serve the main window's list
            // and print commands while they are shown.
            Embed(TMarletForm::CreateForm<TCalendarAufgabenViewForm>(FFormContainer));
            break;
        case 2:
            Embed(nullptr);
            Embed(TMarletForm::CreateForm<TCalendarElementsViewForm>(FFormContainer));
            break;
        default: Embed(nullptr); break;
        }
    } catch (...) {
        // Without this the screen would stay frozen after a failure. The exception goes on, so no
        // commands are bound and the tab is not stored.
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
    BindPageCommands();
    // Stored last, so the options only name a page that was really built.
    GetOptions()->SetCalendarView(ViewOfTab(FTabIndex));
}

// Undoes what BindPageCommands bound and the reasons it set; an empty reason takes the old one
// away. The names are then dropped, so a second call has no reasons left to clear.
void TCalendarViewForm::ReleasePageCommands()
{
    FPageCommands.Release();
    if (TCommandRegistry* commands = MainCommands())
        for (const QString& name : FPageReasons)
            commands->SetUnavailable(name, QString());
    FPageReasons.clear();
}

void TCalendarViewForm::BindPageCommands()
{
    auto* tasks = dynamic_cast<TCalendarAufgabenViewForm*>(FPage);
    auto* entries = dynamic_cast<TCalendarElementsViewForm*>(FPage);
    TCommandRegistry* commands = MainCommands();
    // The time view binds its own commands and the empty page has none, so both leave here.
    if (!commands || (!tasks && !entries))
        return;
    // A main command runs the page's own command of that meaning.
    auto forward = [this](const char* AMain, QAction* AOwn) {
        // The guarded pointer turns null when the page deletes its action, so a late call does
        // nothing instead of using a dead object.
        FPageCommands.Bind(this, AMain, [own = QPointer<QAction>(AOwn)] {
            if (own && own->isEnabled())
                own->trigger();
        });
    };
    auto none = [this, commands](const char* AMain, const char* AReason) {
        // Bound without a handler and given a reason. The name is noted so that
        // ReleasePageCommands can lift the reason again when the page changes.
        FPageCommands.Bind(this, AMain, nullptr);
        commands->SetUnavailable(QString::fromLatin1(AMain), QString::fromUtf8(AReason));
        FPageReasons.push_back(QString::fromLatin1(AMain));
    };
    const char* const SNurZeitansicht = "Das gibt es in der Zeitansicht des Kalenders.";
    if (tasks) {
        forward("NeueAufgabeCommand",
                tasks->Command(QString::fromLatin1(TCalendarAufgabenViewForm::NeueAufgabeCommand)));
        none("NeuerKalenderTerminCommand", SNurZeitansicht);
        none("KalenderNeuesAllDayEventCommand", SNurZeitansicht);
        none("CalendarExportCommand", "Aufgaben werden in der Ereignisliste exportiert.");
    } else {
        forward("NeuerKalenderTerminCommand",
                entries->Command(QString::fromLatin1(TCalendarElementsViewForm::NeuesEreignisCommand)));
        forward("KalenderNeuesAllDayEventCommand",
                entries->Command(QString::fromLatin1(TCalendarElementsViewForm::NeuesGanztaegigesEreignisCommand)));
        forward("CalendarExportCommand",
                entries->Command(QString::fromLatin1(TCalendarElementsViewForm::ExportierenCommand)));
        none("NeueAufgabeCommand", "Aufgaben werden in der Aufgabenliste angelegt.");
    }
    // A flat list has no groups to open or close, and synchronising and
    // booking belong to the time view, which shows them again.
    for (const char* name : {"ExpandAllCommand", "CollapseAllCommand", "CalendarSyncCommand", "RessourcenZuordnenCommand"})
        commands->SetVisible(QString::fromLatin1(name), false);
}

// The object is set before embedding, and ShowPage runs only once the view sits in the container.
void TCalendarViewForm::ShowTimeView()
{
    // A fresh time view on the shown object.
    Embed(nullptr);
    auto* view = new TCalendarTimeViewForm(FFormContainer);
    view->SetMasterPlanobjekt(FMasterViewInfo->Stammobjekt());
    Embed(view);
    view->ShowPage();
}

void TCalendarViewForm::UpdateContent(QObject* Sender)
{
    (void)Sender;
    // The plan may have been read anew: the shown object is found again.
    ResolveSelection();
    if (TCalendarTimeViewForm* view = TimeView()) {
        view->SetMasterPlanobjekt(FMasterViewInfo->Stammobjekt());
        view->UpdateContent();
    } else if (auto* page = dynamic_cast<TTesmarViewForm*>(FPage)) {
        // Differs from RefreshContent only here: list pages get UpdateContent in one and
        // RefreshContent in the other. The time view is treated alike in both.
        page->UpdateContent(this);
    }
    UpdateTabCommands();
}

// The index is only capped, not looked up anew. With 3 objects left, index 5 becomes 2; an empty
// list gives -1. Without a list it stays unchanged.
void TCalendarViewForm::ResolveSelection()
{
    FMasterViewInfo->ResolveReferences();
    const TZETStammobjektliste* list = FMasterViewInfo->StammobjektListe();
    if (list && FItemIndex >= list->Count())
        FItemIndex = list->Count() - 1;
}

void TCalendarViewForm::RefreshContent()
{
    ResolveSelection();
    if (TCalendarTimeViewForm* view = TimeView()) {
        view->SetMasterPlanobjekt(FMasterViewInfo->Stammobjekt());
        view->UpdateContent();
    } else if (auto* page = dynamic_cast<TTesmarViewForm*>(FPage)) {
        page->RefreshContent();
    }
    UpdateTabCommands();
}

void TCalendarViewForm::FormPost()
{
    if (IsAppClosing && IsAppClosing())
        return;
    GetOptions()->SetStartView(TZETStartView::vKalender);
    StoreViewInfo();
}

// Has its own check for closing because the destructor calls it directly, without FormPost.
void TCalendarViewForm::StoreViewInfo()
{
    if (IsAppClosing && IsAppClosing())
        return;
    if (TZETViewInfo* stored = GetOptions()->ViewInfo1())
        stored->Assign(FMasterViewInfo);
}

// Shows one object in the time view, whichever tab was open; null gives index -1. The object is
// stored by FormPost before the view is created, so the options already name it by then.
void TCalendarViewForm::ShowCalendar(TZETStammobjekt* APlanobjekt)
{
    if (TCommandRegistry* commands = MainCommands())
        if (QAction* none = commands->Find(QStringLiteral("ResourceViewNoneCommand")))
            none->setChecked(true);
    FMasterViewInfo->AssignObject(APlanobjekt);
    const TZETStammobjektliste* list = FMasterViewInfo->StammobjektListe();
    FItemIndex = list && APlanobjekt ? list->IndexOf(APlanobjekt) : -1;
    FormPost();
    FTabIndex = 0;
    UpdateHeaderPanel();
    ShowTimeView();
    UpdateContent(nullptr);
}

// The same path for a whole view info, which may also carry a list. Null clears the selection. The
// references are resolved before the index is looked up, since the lookup needs the actual list
// and object.
void TCalendarViewForm::ShowCalendar(TZETViewInfo* AViewInfo)
{
    if (AViewInfo)
        FMasterViewInfo->Assign(AViewInfo);
    else
        FMasterViewInfo->Clear();
    FMasterViewInfo->ResolveReferences();
    const TZETStammobjektliste* list = FMasterViewInfo->StammobjektListe();
    const TZETStammobjekt* shown = FMasterViewInfo->Stammobjekt();
    FItemIndex = list && shown ? list->IndexOf(shown) : -1;
    FormPost();
    FTabIndex = 0;
    UpdateHeaderPanel();
    ShowTimeView();
    UpdateContent(nullptr);
}

void TCalendarViewForm::Auswahl(const TMarletDataClassInfo* AClass)
{
    TZETViewInfo* chosen = nullptr;
    // Cancelling and confirming without a choice both leave the screen unchanged. With a class
    // given, the dialog gets no starting object.
    if (!ExecuteAuswahlDialog(AClass ? nullptr : FMasterViewInfo->Stammobjekt(), AClass, chosen) || !chosen)
        return;
    // Set before ShowCalendar, so that the new time view is created with grouping already off.
    GetOptions()->SetResourceGroupingKind(TZETGroupingKind::cgNone);
    ShowCalendar(chosen);
}

void TCalendarViewForm::MeinKalenderView()
{
    // Without a matching teacher, the connection decides which advice appears: the server user
    // name when connected, the own data in the options otherwise.
    if (TZETLehrer* lehrer = CurrentLehrer())
        ShowCalendar(lehrer);
    else if (IsRemoteConnected())
        FRemoteErgoMsgBox->Execute();
    else
        FLocalErgoMsgBox->Execute();
}

void TCalendarViewForm::ImportCalendar()
{
    QString file, type;
    TZETPlan* plan = GetPlan();
    // Tested from left to right, so the dialog does not open unless there is a plan with a
    // calendar.
    if (!plan || !plan->Kalender() || !ExecuteImportICALDialog(file, type))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    int32_t count = 0;
    try {
        count = ImportKalendereintraege(plan->Kalender()->Eintraege(), file, type);
    } catch (...) {
        // Override cursors are stacked, so each set needs one restore, on the failing path too.
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    // The cursor is back to normal before this box waits for the user. With 12 new entries the
    // text starts with "12 Kalendereinträge".
    FImportMsgBox->Execute(QVariantList{count});
    UpdateContent(nullptr);
}

void TCalendarViewForm::UpdateTabCommands()
{
    TCommandRegistry* commands = MainCommands();
    if (!commands)
        return;
    // The navigation link of the page.
    if (const auto& select = TOndoMainViewForm::Host().SelectLink)
        select(FTabIndex < 3 ? TabCaption(FTabIndex) : QString());
    // Importing needs its right.
    const bool import = HasRight && HasRight(QStringLiteral("Tesmar.CalendarImport"), 2);
    commands->SetEnabled(QStringLiteral("CalendarImportCommand"), import);
}
