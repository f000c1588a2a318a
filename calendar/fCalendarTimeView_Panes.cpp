// The side panes beside the time view's scheduler: the date navigator and
// the list of calendars with the additional-calendar commands ("Ansicht"),
// the selected event's details ("Details") and the task list ("Aufgaben").
#include "calendar/fCalendarTimeView.h"

#include "calendar/fCalendarAufgabenView.h"
#include "calendar/fImportiCalDialog.h"
#include "calendar/fZusatzkalenderDialog.h"
#include "calendar/uCalendarUtils.h"
#include "calendar/uICalendarExchange.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStrUtils.h"
#include "plan/PlanOptions.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Aufsichten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uSchluessel.h"
#include "plan/uZusatzkalender.h"
#include "views/uDialogUtils.h"
#include "views/uOptions.h"

#include <algorithm>

#include <QCalendarWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fCalendarTimeView_Panes_ {

// The position in this array is a command's identity. CreateSidePanes adds the menu actions in
// this order and connects them by index, and UpdateZusatzkalenderCommands enables them by the same
// index, so a text inserted or moved here means renumbering both.
const char* const ZusatzkalenderItems[] = {
    "Neuer Zusatzkalender",        "Zusatzkalender bearbeiten",   "Zusatzkalender aktualisieren",
    "Zusatzkalender exportieren",  "Zusatzkalender importieren", "Zusatzkalender hinzufügen",
    "Zusatzkalender entfernen",
};

// Null while there are no plan options. The callers test for that, because the menu and the tree
// exist independently of a plan.
TZETDetailkalenderListe* DetailkalenderListe()
{
    const platform::TPlanOptions* options = platform::PlanOptions();
    return options ? options->Detailkalender() : nullptr;
}

} // namespace fCalendarTimeView_Panes_

// Builds the widgets and their connections only; the tree rows and the details are filled later by
// UpdateKalenderTreeList and UpdateDetails. The menu has to be filled before the commands are
// connected, since they are looked up by index.
void TCalendarTimeViewForm::CreateSidePanes(QSplitter* ASplitter)
{
    using namespace fCalendarTimeView_Panes_;
    FNavBar = new QToolBox(ASplitter);
    FNavBar->setObjectName(QStringLiteral("CalNavBar"));
    FNavBar->setMinimumWidth(140);

    // "Ansicht": the date navigator, the calendars and their commands.
    auto* ansicht = new QWidget(FNavBar);
    auto* ansichtLayout = new QVBoxLayout(ansicht);
    ansichtLayout->setContentsMargins(2, 2, 2, 2);
    FDateNavigator = new QCalendarWidget(ansicht);
    FDateNavigator->setObjectName(QStringLiteral("DateNavigator"));
    FDateNavigator->setGridVisible(false);
    FDateNavigator->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    FDateNavigator->setFirstDayOfWeek(Qt::Monday);
    // GotoDate takes a day number counted from 30 December 1899, so 1 January 1900 is 2. The
    // signal comes from mouse clicks only, so a date set by code does not come back through here.
    connect(FDateNavigator, &QCalendarWidget::clicked, this,
            [this](const QDate& ADate) { GotoDate(double(QDate(1899, 12, 30).daysTo(ADate))); });
    ansichtLayout->addWidget(FDateNavigator);
    auto* zusatzButton = new QToolButton(ansicht);
    zusatzButton->setText(QStringLiteral("Zusatzkalender"));
    zusatzButton->setPopupMode(QToolButton::InstantPopup);
    FZusatzkalenderMenu = new QMenu(this);
    // The texts hold umlauts as UTF-8 bytes, hence fromUtf8.
    for (const char* text : ZusatzkalenderItems)
        FZusatzkalenderMenu->addAction(QString::fromUtf8(text));
    zusatzButton->setMenu(FZusatzkalenderMenu);
    // The enabled states are worked out each time the menu opens, so no other code has to keep
    // them current when the focused row or the list changes.
    connect(FZusatzkalenderMenu, &QMenu::aboutToShow, this, [this] { UpdateZusatzkalenderCommands(); });
    ansichtLayout->addWidget(zusatzButton);
    FKalenderTreeList = new QTreeWidget(ansicht);
    FKalenderTreeList->setObjectName(QStringLiteral("KalenderTreeList"));
    FKalenderTreeList->setHeaderHidden(true);
    FKalenderTreeList->setRootIsDecorated(false);
    FKalenderTreeList->setColumnCount(1);
    FKalenderTreeList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the coordinates of the tree's viewport, not of the tree itself, so
    // it is the viewport that maps it to the screen.
    connect(FKalenderTreeList, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        UpdateZusatzkalenderCommands();
        FZusatzkalenderMenu->popup(FKalenderTreeList->viewport()->mapToGlobal(APos));
    });
    // itemChanged also fires when code sets a text or a check state. FFillingTree separates that
    // from a click by the user; without it, every refill would write options and start another
    // update.
    connect(FKalenderTreeList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* AItem, int) {
        if (FFillingTree)
            return;
        KalenderRowToggled(FKalenderTreeList->indexOfTopLevelItem(AItem), AItem->checkState(0) == Qt::Checked);
    });
    connect(FKalenderTreeList, &QTreeWidget::currentItemChanged, this, [this] { UpdateCommands(); });
    ansichtLayout->addWidget(FKalenderTreeList, 1);
    FNavBar->addItem(ansicht, QStringLiteral("Ansicht"));
    // The bar is at least as wide as the date navigator with its seven
    // columns and the month and year, so that no part of it is cut off.
    FNavBar->setMinimumWidth(std::max(140, FDateNavigator->minimumSizeHint().width() + 12));

    // Valid only for the indexes of ZusatzkalenderItems, from 0 to 6, and only once the menu has
    // been filled above.
    auto action = [this](int AIndex) { return FZusatzkalenderMenu->actions().at(AIndex); };
    connect(action(0), &QAction::triggered, this, [this] {
        // A new calendar joins the options' list in the dialog.
        if (ExecuteZusatzkalenderDialog(nullptr))
            UpdateContent();
    });
    // The dialog opens only for a row that carries an additional calendar, and the view is updated
    // only when the dialog reports success.
    connect(action(1), &QAction::triggered, this, [this] {
        if (TZETDetailkalender* d = FocusedDetailkalender(); d && ExecuteZusatzkalenderDialog(d))
            UpdateContent();
    });
    connect(action(2), &QAction::triggered, this, [this] { UpdateContent(); });
    connect(action(3), &QAction::triggered, this, [this] {
        TZETDetailkalender* d = FocusedDetailkalender();
        if (!d || !d->Zusatzkalender())
            return;
        // A cancelled file dialog returns an empty name. The export is then skipped, while the
        // update below still runs.
        const QString file = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                          QStringLiteral("iCalendar-Dateien (*.ical *.ics)"));
        if (!file.isEmpty())
            ExportKalendereintraege(d->Zusatzkalender()->Eintraege(), file);
        UpdateContent();
    });
    connect(action(4), &QAction::triggered, this, [this] {
        TZETDetailkalender* d = FocusedDetailkalender();
        QString file, type;
        // The order of the tests matters: the import dialog comes last, so the user is not asked
        // for a file when no additional calendar is focused to receive the entries.
        if (!d || !d->Zusatzkalender() || !ExecuteImportICALDialog(file, type))
            return;
        const int32_t count = ImportKalendereintraege(d->Zusatzkalender()->Eintraege(), file, type);
        TMarletMsgBox box;
        box.Caption = QStringLiteral("Import beendet");
        box.Icon = TMarletMsgBoxIcon::mbiInformation;
        box.SetMsgText({QString::fromUtf8("%1 Kalendereinträge neu erzeugt.").arg(count)});
        box.Execute();
        UpdateContent();
    });
    connect(action(5), &QAction::triggered, this, [this] {
        TZETDetailkalenderListe* list = DetailkalenderListe();
        if (!list)
            return;
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("Zusatzkalender angeben"), QString(),
            QStringLiteral("Zusatzkalender-Dateien (*.TesmarCal);;Alle Dateien (*)"));
        if (file.isEmpty())
            return;
        // The calendar joins the list first, then gets its title and address, and only then is
        // loaded: LoadDetailkalender receives nothing but the object, so the file must already be
        // set in it.
        auto* d = NewDataObject<TZETDetailkalender>(list);
        list->AddItem(d);
        // Only the last suffix is dropped: "Ferien.Nord.TesmarCal" gives the title "Ferien.Nord".
        // The address below is made absolute so that it does not depend on the current directory.
        d->SetTitel(QFileInfo(file).completeBaseName());
        d->SetAdresse(QFileInfo(file).absoluteFilePath());
        LoadDetailkalender(d);
        UpdateContent();
    });
    connect(action(6), &QAction::triggered, this, [this] { RemoveFocusedZusatzkalender(); });

    // "Details": the selected event.
    auto* details = new QWidget(FNavBar);
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(2, 2, 2, 2);
    FDetailHeaderLabel = new QLabel(details);
    FDetailHeaderLabel->setObjectName(QStringLiteral("DetailHeaderLabel"));
    FDetailHeaderLabel->setWordWrap(true);
    // The label's font cannot be changed in place, so a copy is made bold and set again; family
    // and size stay those of the label.
    QFont bold = FDetailHeaderLabel->font();
    bold.setBold(true);
    FDetailHeaderLabel->setFont(bold);
    detailsLayout->addWidget(FDetailHeaderLabel);
    auto* split = new QSplitter(Qt::Vertical, details);
    FValueGridView = new QTreeWidget(split);
    FValueGridView->setObjectName(QStringLiteral("ValueGridView"));
    FValueGridView->setHeaderHidden(true);
    FValueGridView->setRootIsDecorated(false);
    FValueGridView->setColumnCount(2);
    FValueGridView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FDetailsEdit = new QTextBrowser(split);
    FDetailsEdit->setObjectName(QStringLiteral("DetailsEdit"));
    FDetailsEdit->setOpenExternalLinks(false);
    detailsLayout->addWidget(split, 1);
    FNavBar->addItem(details, QStringLiteral("Details"));

    // "Aufgaben": the task list with its two buttons.
    auto* aufgaben = new QWidget(FNavBar);
    auto* aufgabenLayout = new QVBoxLayout(aufgaben);
    aufgabenLayout->setContentsMargins(2, 2, 2, 2);
    auto* buttons = new QHBoxLayout;
    FNeueAufgabeButton = new QPushButton(QStringLiteral("Neue Aufgabe"), aufgaben);
    FNeueAufgabeButton->setToolTip(QStringLiteral("Neue Aufgabe erstellen"));
    FAufgabeBearbeitenButton = new QPushButton(QStringLiteral("Aufgabe bearbeiten"), aufgaben);
    FAufgabeBearbeitenButton->setToolTip(QStringLiteral("Aufgabe bearbeiten"));
    buttons->addWidget(FNeueAufgabeButton);
    buttons->addWidget(FAufgabeBearbeitenButton);
    aufgabenLayout->addLayout(buttons);
    // The pane starts as an empty container with a layout. FAufgabenView is not created here,
    // which is why the buttons test it at each click and not once when they are connected.
    FAufgabenPane = new QWidget(aufgaben);
    FAufgabenPane->setObjectName(QStringLiteral("AufgabenFormContainer"));
    auto* paneLayout = new QVBoxLayout(FAufgabenPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    aufgabenLayout->addWidget(FAufgabenPane, 1);
    // The buttons act on the task list of the pane.
    connect(FNeueAufgabeButton, &QPushButton::clicked, this, [this] {
        if (FAufgabenView)
            FAufgabenView->NeueAufgabe();
    });
    connect(FAufgabeBearbeitenButton, &QPushButton::clicked, this, [this] {
        // Editing also needs a current task; without one the click does nothing.
        if (FAufgabenView && FAufgabenView->Aufgabe())
            FAufgabenView->AufgabeBearbeiten();
    });
    FNavBar->addItem(aufgaben, QStringLiteral("Aufgaben"));
    FNavBar->setCurrentIndex(0);
}

// --- The list of calendars ------------------------------------------------------

void TCalendarTimeViewForm::UpdateKalenderTreeList()
{
    // Collects the wanted rows first and then brings the tree in line with them. The early return
    // lets this be called before the side panes exist.
    if (!FKalenderTreeList)
        return;
    const TTesmarOptions* options = GetOptions();
    // Data is null for the two fixed rows, lessons and main calendar. FocusedDetailkalender relies
    // on this to tell them from additional calendars.
    struct TRow
    {
        QString Text;
        bool Checked;
        TZETDetailkalender* Data;
    };
    std::vector<TRow> rows;
    // "Unterricht" only where lessons can be shown: an object to show, or
    // lessons in the common calendar.
    if (FMasterPlanobjekt || options->ViewLessonsInCommonCalendar())
        rows.push_back({QStringLiteral("Unterricht"), FOptions.ViewCalLessons, nullptr});
    rows.push_back({QStringLiteral("Hauptkalender"), FOptions.ViewCalEvents, nullptr});
    // The additional calendars begin at this row: 2 with the "Unterricht" row, 1 without it. The
    // main calendar is therefore always the row just before, which KalenderRowToggled and
    // UpdateZusatzkalenderCommands depend on.
    FDetailkalenderStartIndex = int32_t(rows.size());
    if (TZETDetailkalenderListe* list = fCalendarTimeView_Panes_::DetailkalenderListe())
        for (int32_t i = 0; i < list->Count(); ++i)
            if (TZETDetailkalender* d = list->GetItem(i))
                rows.push_back({d->Titel(), d->Visible(), d});
    // The rows are updated in place while they stay the same calendars: a
    // check box that changed runs this from its own signal, and its item
    // must live on.
    FFillingTree = true;
    // Only the number of rows decides: with an equal count the items are reused and overwritten,
    // otherwise all are created anew. Clearing also drops the current row, and with it the focused
    // calendar.
    if (FKalenderTreeList->topLevelItemCount() != int(rows.size()))
        FKalenderTreeList->clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item = FKalenderTreeList->topLevelItem(int(i));
        if (!item) {
            item = new QTreeWidgetItem(FKalenderTreeList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
        item->setText(0, rows[i].Text);
        item->setCheckState(0, rows[i].Checked ? Qt::Checked : Qt::Unchecked);
        // The item does not own the calendar and does not notice its deletion. The pointer, not
        // the row number, leads back to the calendar, because null entries of the list get no row
        // and the two numberings can differ.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(rows[i].Data)));
    }
    // From here on changes count as the user's again; left set, the flag would make every click on
    // a check box go unnoticed.
    FFillingTree = false;
}

// Sorts the row by its distance from FDetailkalenderStartIndex. With a start of 2, row 0 is the
// lessons, row 1 the main calendar and row 2 onwards the additional calendars. With a start of 1,
// row 0 is the main calendar and no row reaches the lessons branch.
void TCalendarTimeViewForm::KalenderRowToggled(int32_t ARow, bool AChecked)
{
    TTesmarOptions* options = GetOptions();
    // indexOfTopLevelItem gives -1 for an item that is not a top-level row.
    if (ARow < 0)
        return;
    if (ARow == FDetailkalenderStartIndex - 1) {
        // The setting is written twice: to the global options and to this view's own copy.
        // UpdateKalenderTreeList fills the check box from the copy, so without the second line the
        // box would jump back at the next refill.
        options->SetViewCalEvents(AChecked);
        FOptions.ViewCalEvents = AChecked;
    } else if (ARow < FDetailkalenderStartIndex - 1) {
        options->SetViewCalLessons(AChecked);
        FOptions.ViewCalLessons = AChecked;
    } else if (QTreeWidgetItem* item = FKalenderTreeList->topLevelItem(ARow)) {
        if (auto* d = static_cast<TZETDetailkalender*>(item->data(0, Qt::UserRole).value<void*>()))
            d->SetVisible(AChecked);
    }
    UpdateContent();
}

// Null means either that no row is current or that a fixed row is; callers treat both alike. The
// cast must name the same type that UpdateKalenderTreeList converted to void*.
TZETDetailkalender* TCalendarTimeViewForm::FocusedDetailkalender() const
{
    const QTreeWidgetItem* item = FKalenderTreeList ? FKalenderTreeList->currentItem() : nullptr;
    return item ? static_cast<TZETDetailkalender*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Finds a command by its exact menu text and returns null if none matches. The menu must already
// have been created.
QAction* TCalendarTimeViewForm::ZusatzkalenderAction(const QString& AText) const
{
    for (QAction* a : FZusatzkalenderMenu->actions())
        if (a->text() == AText)
            return a;
    return nullptr;
}

// With a start index of 2, rows 0 and -1 leave only the commands that need no calendar row. Row 1,
// the main calendar, adds export and import, and row 2 onwards adds edit and remove.
void TCalendarTimeViewForm::UpdateZusatzkalenderCommands()
{
    if (!FZusatzkalenderMenu)
        return;
    // No current row becomes -1, which lies below every threshold used here once the tree has been
    // filled, as the start index is then at least 1.
    const int32_t row = FKalenderTreeList->currentItem()
                            ? FKalenderTreeList->indexOfTopLevelItem(FKalenderTreeList->currentItem())
                            : -1;
    const TZETDetailkalenderListe* list = fCalendarTimeView_Panes_::DetailkalenderListe();
    const QList<QAction*> a = FZusatzkalenderMenu->actions();
    a[0]->setEnabled(true);
    a[1]->setEnabled(row >= FDetailkalenderStartIndex);
    a[2]->setEnabled(list && list->Count() > 0);
    // Export and import also stand on the main calendar's row, where they
    // do nothing (they need an additional calendar).
    a[3]->setEnabled(row >= 0 && row >= FDetailkalenderStartIndex - 1);
    a[4]->setEnabled(row >= 0 && row >= FDetailkalenderStartIndex - 1);
    // Adding a file needs just a list to put it in, even an empty one, whereas the refresh command
    // above needs at least one calendar.
    a[5]->setEnabled(list != nullptr);
    a[6]->setEnabled(row >= FDetailkalenderStartIndex);
}

void TCalendarTimeViewForm::RemoveFocusedZusatzkalender()
{
    TZETDetailkalender* d = FocusedDetailkalender();
    TZETDetailkalenderListe* list = fCalendarTimeView_Panes_::DetailkalenderListe();
    if (!d || !list)
        return;
    // The events refer to the calendar's entries: they go before it does.
    FScheduler->ClearSelection();
    FScheduler->ClearEvents();
    // The tree item still carries this pointer, so d must not be fetched from the tree again
    // before the rows have been refilled.
    list->RemoveItem(d);
    UpdateContent();
}

// --- Details ------------------------------------------------------------------------

void TCalendarTimeViewForm::AddDetailRow(const QString& ACaption, const QString& AValue)
{
    // An empty value gives no row, so callers can pass optional fields without testing them. An
    // empty caption stays empty and gets no lone colon.
    if (AValue.isEmpty())
        return;
    // The view given as parent takes the item over and deletes it when it is cleared.
    new QTreeWidgetItem(FValueGridView, QStringList{ACaption.isEmpty() ? QString() : ACaption + QLatin1Char(':'), AValue});
}

// Shows the first selection found, in the order supervision, plan entry, calendar entry.
// Everything is cleared beforehand, so with nothing selected the pane stays empty and no details
// of the previous event remain.
void TCalendarTimeViewForm::UpdateDetails()
{
    if (!FValueGridView)
        return;
    FValueGridView->clear();
    FDetailHeaderLabel->clear();
    FDetailsEdit->clear();
    TZETDataObject* o = CurrentPlanobjekt();
    TZETPlan* plan = GetPlan();
    if (TZETAufsicht* s = SelectedAufsicht()) {
        const auto* lehrer = DataCast<TZETLehrer>(o);
        // The substitution and the absence are looked up for exactly the time span of the
        // supervision and both go into the header text.
        const TZETAufsichtsVertretung* v = FindAufsichtsVertretung(plan, lehrer, s, s->Start(), s->Ende());
        const TZETFehlzeit* f = FindFehlzeit(o, nullptr, false, s->Start(), s->Ende(), nullptr);
        FDetailHeaderLabel->setText(GetUhrzeitText(s->Start()) + QLatin1Char('-') + GetUhrzeitText(s->Ende())
                                    + QLatin1Char(' ') + GetAufsichtText(lehrer, s, v, false, f)
                                    + QStringLiteral(" Aufsicht"));
    } else if (TZETPlaneintrag* e = SelectedPlaneintrag()) {
        // A changed entry is headed by the text of its change. Otherwise the inner call joins
        // number and classes with a space, and the outer one adds the subjects after a comma.
        if (e->Aenderung())
            FDetailHeaderLabel->setText(GetPlaneintragAenderungsTextEx(plan, e, o, false, false));
        else
            FDetailHeaderLabel->setText(
                AppendWithSeparator(AppendWithSeparator(GetPlaneintragVeranstaltungsNr(e),
                                                        GetPlaneintragKlassenText(e, true), QStringLiteral(" ")),
                                    GetPlaneintragFaecherText(e, true), QStringLiteral(", ")));
        for (const TPlaneintragDetail& row : GetPlaneintragDetails(e, o))
            AddDetailRow(row.Caption, row.Value);
        // Set as plain text, so markup characters in a remark appear as typed.
        FDetailsEdit->setPlainText(e->Bemerkung());
    } else if (TZETKalendereintrag* k = SelectedKalendereintrag()) {
        FDetailHeaderLabel->setText(k->Anzeige());
        AddDetailRow(QStringLiteral("Zeit"), GetZeitspanneText(k->Start(), k->Ende()));
        AddDetailRow(QStringLiteral("Kategorie"), GetSchluesselKuerzel(k->Kategorie()));
        // Without a room the value is empty and AddDetailRow leaves the row out.
        AddDetailRow(QStringLiteral("Raum"), k->Raum() ? GetKuerzel(k->Raum()) : QString());
        if (const TZETTeilnehmerListe* list = k->Teilnehmer())
            for (int32_t i = 0; i < list->Count(); ++i) {
                const auto* p = DataCast<TZETTeilnehmer>(list->GetItem(i));
                if (!p)
                    continue;
                // A participant without a role is captioned with the kind of object it is,
                // provided it is a TZETStammobjekt. In all other cases the role supplies the
                // caption, and the role passed on can then be null.
                const QString caption = !p->Rolle() && DataCast<TZETStammobjekt>(p->DataObject())
                                            ? GetObjektArtText(p->DataObject())
                                            : GetSchluesselKuerzel(p->Rolle());
                AddDetailRow(caption, GetTeilnehmerRollenText(p, false));
            }
        QString adresse = k->Adresse().join(QStringLiteral("\r\n"));
        // Empty lines at the end of the address leave bare line breaks after joining: "Schule"
        // followed by two empty lines becomes "Schule\r\n\r\n" and is cut back to "Schule". Empty
        // lines in the middle stay. An address of line breaks alone ends as an empty string, which
        // also ends the loop.
        while (adresse.endsWith(QLatin1Char('\n')) || adresse.endsWith(QLatin1Char('\r')))
            adresse.chop(1);
        FDetailsEdit->setPlainText(
            VerbindeMitZeilenumbruch(k->Beschreibung().join(QStringLiteral("\r\n")), adresse));
    }
    // Runs after the rows are in, because the width follows the captions now present.
    FValueGridView->resizeColumnToContents(0);
}
