/*
 * Lets the user pick a time span from one list and hands the choice back as a row number.
 * ExecuteWochenAuswahlDialog passes in the starting row, LoadControls leads to FormActivate, and
 * that fills the list and selects the row. The selection drives the OK button: a change runs
 * UpdateControls, which keeps OK disabled while nothing is selected. Double click and the two
 * shortcut buttons press OK in code, so an accepted choice ends in CloseWithOK, which stores the
 * row in FResult.
 */
#include "views/fWochenAuswahlDialog.h"

#include "controls/MarletListView.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "views/ViewsShell.h"
#include "views/uDialogUtils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <memory>

namespace fWochenAuswahlDialog_ {
MARLET_RESOURCESTRING(SWochenAuswahlCaption, "Zeitraum auswählen");
MARLET_RESOURCESTRING(SWochenAuswahlOK, "OK");
MARLET_RESOURCESTRING(SWochenAuswahlAbbrechen, "Abbrechen");
MARLET_RESOURCESTRING(SWochenAuswahlAlleWochen, "Alle Wochen");
MARLET_RESOURCESTRING(SWochenAuswahlAktuelle, "Aktuelle Woche");
} // namespace fWochenAuswahlDialog_

TWochenAuswahlDialog::TWochenAuswahlDialog(QWidget* AOwner)
    : TAbstractDialog(AOwner)
{
    using namespace fWochenAuswahlDialog_;
    setObjectName(QStringLiteral("WochenAuswahlDialog"));
    setWindowTitle(platform::ResStr(SWochenAuswahlCaption));
    SetStorage(ShellStorage());
    SetStorageKey(QStringLiteral("WeekSelectDialog"));
    SetStorePlacement(true);

    auto* layout = new QHBoxLayout(this);
    FListView = new TMarletListView(this);
    FListView->setObjectName(QStringLiteral("ListView"));
    FListView->SetColumns({ QString() });
    FListView->header()->hide();
    FListView->setRootIsDecorated(false);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(FListView, 1);

    auto* buttons = new QVBoxLayout;
    FOKButton = new QPushButton(platform::ResStr(SWochenAuswahlOK), this);
    FOKButton->setObjectName(QStringLiteral("OKButton"));
    FOKButton->setDefault(true);
    FCancelButton = new QPushButton(platform::ResStr(SWochenAuswahlAbbrechen), this);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));
    FAlleWochenButton = new QPushButton(platform::ResStr(SWochenAuswahlAlleWochen), this);
    FAlleWochenButton->setObjectName(QStringLiteral("AlleWochenButton"));
    FAktuelleButton = new QPushButton(platform::ResStr(SWochenAuswahlAktuelle), this);
    FAktuelleButton->setObjectName(QStringLiteral("AktuelleButton"));
    for (QPushButton* button : { FOKButton, FCancelButton, FAlleWochenButton, FAktuelleButton })
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(FListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    connect(FListView, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (FOKButton->isEnabled())
            FOKButton->click();
    });
    connect(FOKButton, &QPushButton::clicked, this, [this] { CloseWithOK(); });
    connect(FCancelButton, &QPushButton::clicked, this, [this] {
        FResult = -1;
        SetModalResult(mrCancel);
    });
    // Row 0 stands for all weeks, so this shortcut needs no plan.
    connect(FAlleWochenButton, &QPushButton::clicked, this, [this] {
        SelectItem(0);
        FOKButton->click();
    });
    // The plan weeks follow row 0 and the time windows: with 2 windows, week 1 is row 3 and week 5
    // is row 5 + 2 = 7. Week 0 means there is no current week. If the row lies beyond the list,
    // SelectItem leaves nothing selected, OK becomes disabled and click() has no effect, so the
    // dialog stays open.
    connect(FAktuelleButton, &QPushButton::clicked, this, [this] {
        const TZETPlan* plan = GetPlan();
        const int32_t woche = plan ? GetAktuelleWoche(plan) : 0;
        if (woche == 0)
            return;
        SelectItem(woche + plan->Zeitraeume()->Count());
        FOKButton->click();
    });
    resize(320, 400);
}

void TWochenAuswahlDialog::FormActivate()
{
    const TZETPlan* plan = GetPlan();
    const double von = plan ? plan->Einstellungen()->StundenplanZeitraumVon() : 0;
    const double bis = plan ? plan->Einstellungen()->StundenplanZeitraumBis() : 0;
    FillZeitraumListView(FListView, von, bis);
    // The tips are computed from the row number alone, so InfoTip must assume the same row order
    // as the filled list.
    for (int32_t i = 0; i < FListView->ItemCount(); ++i)
        FListView->Item(i)->setToolTip(0, InfoTip(i));
    // With an empty list this passes -1, and SelectItem then leaves nothing selected.
    SelectItem(FTermIndex < FListView->ItemCount() ? FTermIndex : FListView->ItemCount() - 1);
    // Called directly because the selection signal does not fire when the selection stays as it
    // was, for example when it is empty before and after.
    UpdateControls();
}

QString TWochenAuswahlDialog::InfoTip(int32_t I) const
{
    const TZETPlan* plan = GetPlan();
    const int32_t fenster = plan ? plan->Zeitraeume()->Count() : 0;
    if (I == 0)
        return platform::ResStr(fWochenAuswahlDialog_::SWochenAuswahlAlleWochen);
    if (I <= fenster) {
        const auto* zeitraum = DataCast<TZETZeitraum>(plan->Zeitraeume()->Item(I - 1));
        return zeitraum ? GetDatumBisText(zeitraum->Start(), zeitraum->Ende()) : QString();
    }
    const double von = plan ? plan->Einstellungen()->StundenplanZeitraumVon() : 0;
    // Counts whole weeks from the start of the week that holds the timetable's first day. With 2
    // windows, row 3 adds 0 days and row 5 adds (5 - 2 - 1) * 7 = 14 days.
    const double montag = platform::WochenstartDatum(von) + double(I - fenster - 1) * 7;
    return GetKalenderwocheText(montag) + QLatin1Char(' ')
        + platform::FormatDateTime(QStringLiteral("ddd dd.mm.yyyy"), montag, platform::PlanFormatSettings());
}

void TWochenAuswahlDialog::UpdateControls()
{
    const TZETPlan* plan = GetPlan();
    FAktuelleButton->setEnabled(plan && GetAktuelleWoche(plan) != 0);
    FOKButton->setEnabled(SelectedIndex() >= 0);
}

// Clears first, so an index outside the list ends with no selection instead of keeping the old
// one. Callers rely on this, since an empty selection disables OK.
void TWochenAuswahlDialog::SelectItem(int32_t AIndex)
{
    FListView->clearSelection();
    if (AIndex < 0 || AIndex >= FListView->ItemCount())
        return;
    QTreeWidgetItem* item = FListView->Item(AIndex);
    FListView->setCurrentItem(item);
    item->setSelected(true);
    FListView->scrollToItem(item);
}

// Returns -1 when nothing is selected, which is also the dialog's value for no choice.
int32_t TWochenAuswahlDialog::SelectedIndex() const
{
    const QList<QTreeWidgetItem*> selected = FListView->selectedItems();
    return selected.isEmpty() ? -1 : FListView->IndexOfItem(selected.front());
}

void TWochenAuswahlDialog::CloseWithOK()
{
    FResult = SelectedIndex();
    SetModalResult(mrOk);
}

int32_t ExecuteWochenAuswahlDialog(int32_t ATermIndex)
{
    // The form comes from CreateForm, so the pointer's deleter hands it to FreeForm instead of
    // using plain delete. The result is read before the deleter runs at the end of the function.
    std::unique_ptr<TWochenAuswahlDialog, void (*)(TWochenAuswahlDialog*)> dialog(
        TMarletForm::CreateForm<TWochenAuswahlDialog>(ShellMainWindow()),
        [](TWochenAuswahlDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->SetTermIndex(ATermIndex);
    return dialog->Execute() ? dialog->Result() : -1;
}
