/*
 * Shows the details of one plan entry in a dialog and offers to open the link of its lesson.
 * ExecuteTerminDialog creates the form, hands over the entry and runs it. LoadControls then
 * recomputes the entry in FormActivate before FormShow reads it into the lists, the memo and the
 * caption. Pages of the lower panel without content are hidden rather than removed, so the page
 * constants stay valid. The panel's height travels through the form's storage and is applied once
 * the dialog has a layout.
 */
#include "views/fTerminDialog.h"

#include "controls/MarletListView.h"
#include "foundation/MarletFileLaunch.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Anwenden.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "plan/uPlaneintraege_Termine.h"
#include "views/ViewsShell.h"
#include "views/uDialogUtils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace fTerminDialog_ {
MARLET_RESOURCESTRING(STerminCaption, "Termin");
MARLET_RESOURCESTRING(STerminZeitkonflikte, "Zeitkonflikte");
MARLET_RESOURCESTRING(STerminWiederholung, "Wiederholung");
MARLET_RESOURCESTRING(STerminRessourcenplanung, "Ressourcenplanung");
MARLET_RESOURCESTRING(STerminAnzahl, "Anzahl");
MARLET_RESOURCESTRING(STerminKategorie, "Kategorie");
MARLET_RESOURCESTRING(STerminSchliessen, "Schließen");
MARLET_RESOURCESTRING(STerminDetails, "Veranstaltungsdetails");
MARLET_RESOURCESTRING(STerminLinkAbgelehnt,
    "Der Verweis \"%s\" wird nicht geöffnet: nur Web-Adressen (http, https) und "
    "E-Mail-Adressen (mailto) sind erlaubt.");

// The lesson of the entry's appointment, nil without.
TZETVeranstaltung* TerminVeranstaltung(const TZETPlaneintrag* AEntry)
{
    return AEntry && AEntry->Termin() ? AEntry->Termin()->Veranstaltung() : nullptr;
}

// A link from the plan is handed to the desktop only as a web or mail
// address; anything else (files, programs, other schemes) is refused.
bool TerminLinkOeffnen(const QString& ALink)
{
    // Strict parsing makes a malformed address invalid instead of repairing it. Blanks around the
    // text are removed first, as they would otherwise count as errors.
    const QUrl url(ALink.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A web address needs a host. A mail address has none, so its path, the part after the colon,
    // must be filled: a bare "mailto:" is refused, and so is any "file:" link.
    const bool erlaubt = url.isValid()
        && ((scheme == QLatin1String("http") || scheme == QLatin1String("https"))
                ? !url.host().isEmpty()
                : scheme == QLatin1String("mailto") && !url.path().isEmpty());
    if (!erlaubt) {
        ShowErrorMessage(platform::ResFormat(STerminLinkAbgelehnt, ALink));
        return false;
    }
    return platform::Desktop().OpenUrl(url);
}
} // namespace fTerminDialog_

TTerminDialog::TTerminDialog(QWidget* AOwner)
    : TAbstractDialog(AOwner)
{
    using namespace fTerminDialog_;
    setObjectName(QStringLiteral("TerminDialog"));
    setWindowTitle(platform::ResStr(STerminCaption));
    setMinimumSize(459, 459);
    SetStorage(ShellStorage());
    SetStorageKey(QStringLiteral("TerminDialog10"));
    SetStorePlacement(true);

    auto* layout = new QVBoxLayout(this);
    FSplitter = new QSplitter(Qt::Vertical, this);
    FSplitter->setChildrenCollapsible(false);
    // The splitter takes its children in the order they are created, so the value list is part 0
    // and the times panel part 1. The size handling in OnShow counts on that.
    FValueList = new TMarletListView(FSplitter);
    FValueList->setObjectName(QStringLiteral("ValueList"));
    FValueList->SetColumns({ QString(), QString() });
    FValueList->header()->hide();
    FValueList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FZeitenPanel = new QTabWidget(FSplitter);
    FZeitenPanel->setObjectName(QStringLiteral("ZeitenPanel"));
    FZeitenPanel->setMinimumHeight(45);
    FConflictList = new TMarletListView(FZeitenPanel);
    FConflictList->setObjectName(QStringLiteral("ConflictList"));
    FConflictList->SetColumns({ QString() });
    FConflictList->header()->hide();
    FMemo = new QPlainTextEdit(FZeitenPanel);
    FMemo->setObjectName(QStringLiteral("Memo"));
    FMemo->setReadOnly(true);
    FResGeplantListView = new TMarletListView(FZeitenPanel);
    FResGeplantListView->setObjectName(QStringLiteral("ResGeplantListView"));
    FResGeplantListView->SetColumns({ platform::ResStr(STerminAnzahl), platform::ResStr(STerminKategorie) });
    FResGeplantListView->setColumnWidth(0, 75);
    FResGeplantListView->setColumnWidth(1, 300);
    FResGeplantListView->SetClickSortColumn(0);
    FResGeplantListView->SetClickSortOrder(TMarletListViewSortOrder::soUp);
    // The order of these three calls must match ZeitkonfliktePage, WiederholungPage and
    // RessourcenplanungPage, which FormShow uses as tab indexes.
    FZeitenPanel->addTab(FConflictList, platform::ResStr(STerminZeitkonflikte));
    FZeitenPanel->addTab(FMemo, platform::ResStr(STerminWiederholung));
    FZeitenPanel->addTab(FResGeplantListView, platform::ResStr(STerminRessourcenplanung));
    layout->addWidget(FSplitter, 1);

    auto* buttons = new QHBoxLayout;
    FDetailsButton = new QPushButton(platform::ResStr(STerminDetails), this);
    FDetailsButton->setObjectName(QStringLiteral("DetailsButton"));
    FOkButton = new QPushButton(platform::ResStr(STerminSchliessen), this);
    FOkButton->setObjectName(QStringLiteral("OkButton"));
    FOkButton->setDefault(true);
    buttons->addWidget(FDetailsButton);
    buttons->addStretch(1);
    buttons->addWidget(FOkButton);
    layout->addLayout(buttons);

    // The height of the times panel is kept with the placement.
    OnLoadProperties = [this](TMarletForm*) {
        // With no stored height the result is -1, which OnShow takes as "leave the sizes alone".
        FZeitenPanelHoehe = Storage()->ReadInteger(StorageKey(), QStringLiteral("ZeitenPanelHeight"), -1);
    };
    // The splitter knows its sizes once the dialog is laid out.
    OnShow = [this](TMarletForm*) {
        // 45 is the panel's minimum height set above, so a smaller stored value could not be
        // honoured anyway.
        if (FZeitenPanelHoehe < 45)
            return;
        this->layout()->activate();
        const QList<int> sizes = FSplitter->sizes();
        const int gesamt = sizes.value(0) + sizes.value(1);
        // The total is kept and the upper part gets the rest: 400 in all with 120 stored gives 280
        // and 120. A stored height beyond the total would make the rest negative, hence the lower
        // limit of 1.
        FSplitter->setSizes({ std::max(1, gesamt - FZeitenPanelHoehe), FZeitenPanelHoehe });
    };
    OnSaveProperties = [this](TMarletForm*) {
        Storage()->WriteInteger(StorageKey(), QStringLiteral("ZeitenPanelHeight"), FZeitenPanel->height());
    };
    connect(FOkButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(FDetailsButton, &QPushButton::clicked, this, [this] { DetailsButtonClick(); });
    resize(459, 520);
}

// Must be called before the controls are loaded. Both pointers are kept as they are, so the
// objects have to outlive the dialog's use of them.
void TTerminDialog::SetPlaneintrag(TZETPlaneintrag* APlaneintrag, TZETPlanobjekt* APlanobjekt)
{
    FPlaneintrag = APlaneintrag;
    FPlanobjekt = APlanobjekt;
}

bool TTerminDialog::PageVisible(int APage) const
{
    return FZeitenPanel->isTabVisible(APage);
}

// The order matters: FormActivate brings the entry up to date, and FormShow displays what it then
// holds.
void TTerminDialog::LoadControls()
{
    FormActivate();
    FormShow();
}

void TTerminDialog::FormActivate()
{
    // Hidden first, so the early return and an entry without a lesson both leave no button behind.
    FDetailsButton->hide();
    if (!FPlaneintrag)
        return;
    AktualisierePlaneintrag(FPlaneintrag, true, false);
    if (const TZETVeranstaltung* veranstaltung = fTerminDialog_::TerminVeranstaltung(FPlaneintrag))
        FDetailsButton->setVisible(!veranstaltung->Link().isEmpty());
}

void TTerminDialog::FormShow()
{
    using namespace fTerminDialog_;
    QString daten;
    int32_t anzahl = 0;
    TZETTermin* termin = FPlaneintrag ? FPlaneintrag->Termin() : nullptr;
    if (termin)
        anzahl = GetTerminDatenText(termin, QStringLiteral("dd.mm.yyyy"), daten);
    // The count stays 0 and the date text empty for an entry without an appointment; the memo set
    // next is thereby cleared as well.
    FillPlaneintragDetailsListView(FValueList, FPlaneintrag, FPlanobjekt, anzahl, true);
    FMemo->setPlainText(daten);
    if (termin) {
        // The caption joins number and classes with a blank and then adds the subjects after a
        // comma.
        const QString nummer = AppendWithSeparator(GetPlaneintragVeranstaltungsNr(FPlaneintrag),
            GetPlaneintragKlassenText(FPlaneintrag, true), QStringLiteral(" "));
        setWindowTitle(
            AppendWithSeparator(nummer, GetPlaneintragFaecherText(FPlaneintrag, true), QStringLiteral(", ")));
    } else if (TZETAenderung* aenderung = FPlaneintrag ? FPlaneintrag->Aenderung() : nullptr) {
        // Entries without an appointment take their caption from the change, but just for these
        // two kinds; otherwise the caption stays as it was.
        if (DataCast<TZETMitteilung>(aenderung) || DataCast<TZETZusatzunterricht>(aenderung))
            setWindowTitle(aenderung->Information());
    }
    if (const TZETVeranstaltung* veranstaltung = TerminVeranstaltung(FPlaneintrag)) {
        const bool vorgaben
            = veranstaltung->Ressourcenvorgaben() && veranstaltung->Ressourcenvorgaben()->Count() > 0;
        // The lesson may have no requirement list at all, so the flag tests the pointer before the
        // count.
        FZeitenPanel->setTabVisible(RessourcenplanungPage, vorgaben);
        FillRessourcenvorgabenListView(FResGeplantListView, veranstaltung->Ressourcenvorgaben(), false);
        FResGeplantListView->SortItems();
    } else {
        FZeitenPanel->setTabVisible(RessourcenplanungPage, false);
        FResGeplantListView->ClearItems();
    }
    if (FPlaneintrag)
        FillPlaneintragKollisionen(
            FConflictList, FPlaneintrag, true, nullptr, FPlaneintrag->Start(), FPlaneintrag->Finish());
    else
        FConflictList->ClearItems();
    // Has to follow the fill, because the number of rows found decides whether the page shows.
    FZeitenPanel->setTabVisible(ZeitkonfliktePage, FConflictList->ItemCount() > 0);
}

void TTerminDialog::DetailsButtonClick()
{
    if (const TZETVeranstaltung* veranstaltung = fTerminDialog_::TerminVeranstaltung(FPlaneintrag))
        fTerminDialog_::TerminLinkOeffnen(veranstaltung->Link());
    // Closes even when the link was refused or could not be opened. The result differs from the
    // Close button's mrOk.
    SetModalResult(mrCancel);
}

bool ExecuteTerminDialog(TZETPlaneintrag* APlaneintrag, TZETPlanobjekt* APlanobjekt)
{
    // The form is released through FreeForm instead of delete, on every way out of this function.
    std::unique_ptr<TTerminDialog, void (*)(TTerminDialog*)> dialog(
        TMarletForm::CreateForm<TTerminDialog>(ShellMainWindow()),
        [](TTerminDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->SetPlaneintrag(APlaneintrag, APlanobjekt);
    return dialog->Execute();
}
