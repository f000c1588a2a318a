/*
 * Shows the class teachers of the open plan in a modal, grid-based window. Each showing refills
 * one list of text and teacher pairs; the data source was given the address of that list and feeds
 * the grid from it, taking the teacher's display text from a callback.
 */
#include "app/fKlassenlehrerDialog.h"

#include "foundation/MarletI18n.h"
#include "foundation/MarletUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Texte.h"

#include <QShowEvent>
#include <QTableView>

#include <memory>

namespace fKlassenlehrerDialog_ {
MARLET_RESOURCESTRING(SKlassenlehrerCaption, "Klassenlehrerliste");
MARLET_RESOURCESTRING(SKlassenlehrerColumn, "Klassenlehrer");
MARLET_RESOURCESTRING(SInKlassenColumn, "in Klassen");
} // namespace fKlassenlehrerDialog_

void FillKlassenlehrerListe(const TZETPlan* APlan, TObjectLines& ALines)
{
    ALines.clear();
    if (!APlan)
        return;
    for (int32_t i = 0; i < APlan->Lehrer()->Count(); ++i) {
        TZETLehrer* teacher = APlan->Lehrer()->GetItem(i);
        // The text doubles as the filter: a teacher for whom it comes back empty gets no row.
        const QString text = GetKlassenlehrerText(teacher);
        if (!text.isEmpty())
            ALines.push_back({text, teacher});
    }
}

TKlassenlehrerDialog::TKlassenlehrerDialog(QWidget* AOwner) : TPlanListDialog(AOwner)
{
    using namespace fKlassenlehrerDialog_;
    setWindowTitle(platform::ResStr(SKlassenlehrerCaption));
    SetStorageKey(QStringLiteral("KlassenlehrerDialog"));
    SetStorePlacement(true);
    // Receives the address of the member list, so Fill must refill that same object rather than
    // swap in another.
    FDataSource = new TLehrerDS(&FKlassenlehrerliste,
                                {platform::ResStr(SKlassenlehrerColumn), platform::ResStr(SInKlassenColumn)},
                                [](const TZETDataObject* AObject) { return GetObjektAnzeigetext(AObject, true); },
                                this);
    FGrid = NewGrid(this, FDataSource, QStringLiteral("Grid"));
    SetContent(FGrid);
    resize(480, 440);
}

void TKlassenlehrerDialog::Fill()
{
    const TMarletWaitCursorScope waitCursor;
    FillKlassenlehrerListe(GetPlan(), FKlassenlehrerliste);
    // Reload has to follow the refill, and the columns are fitted last so that they measure the
    // new rows.
    FDataSource->Reload();
    FitColumns(FGrid);
}

void TKlassenlehrerDialog::showEvent(QShowEvent* AEvent)
{
    TPlanListDialog::showEvent(AEvent);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; they don't rebuild the list.
    if (!AEvent->spontaneous())
        Fill();
}

void ShowKlassenlehrerDialog()
{
    std::unique_ptr<TKlassenlehrerDialog> dialog(TMarletForm::CreateForm<TKlassenlehrerDialog>());
    dialog->ShowModal();
}
