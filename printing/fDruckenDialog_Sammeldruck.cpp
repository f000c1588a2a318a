// The print dialog's settings kept between runs, and the collective print:
// the formats of a collection over the objects of a group, one after the
// other in one printout.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "plan/uPlandaten.h"
#include "printing/MarletDxReportLink.h"
#include "printing/ReportPreviewWindow.h"
#include "printing/fDruckenDialog.h"
#include "printing/uListenDruckformate.h"
#include "printing/uPlanDruckformate.h"
#include "printing/uPlanReportLink.h"
#include "views/ViewsShell.h"
#include "views/uReferences.h"

namespace {

// The dialog's own key; every control keeps its value under a key of its own below it.
QString DruckenEinstellung(const char* AControl)
{
    // A control's key is the dialog's key and the control's name, so "ZeitraumAbEdit" gives
    // "PrintDialog6\ZeitraumAbEdit". LoadSettings and SaveSettings must pass the same text for a
    // control, or the value written is not found again.
    return QStringLiteral("PrintDialog6\\") + QLatin1String(AControl);
}

// Taken at the start of the day, so the value carries no time of day and comes back as the same
// date through SetDruckenDatum.
double DruckenDatum(const QDateEdit* AEdit)
{
    return platform::QDateTimeToDateTime(AEdit->date().startOfDay());
}

// The whole part of the value is the day and the fraction the time; floor drops the time, so
// 45000.75 sets the same date as 45000.
void SetDruckenDatum(QDateEdit* AEdit, double AValue)
{
    AEdit->setDate(platform::DateTimeToQDateTime(std::floor(AValue)).date());
}

// An index outside the box leaves the current entry alone. A stored 7 in a box that now has five
// entries is ignored, and so is the -1 that stands for no entry.
void SetDruckenIndex(QComboBox* ABox, int AIndex)
{
    if (AIndex >= 0 && AIndex < ABox->count())
        ABox->setCurrentIndex(AIndex);
}

// Folds "no storage" and "storage not active" into one null, so that both callers need a single
// test and then do nothing.
TMarletStorage* DruckenStorage()
{
    TMarletStorage* storage = ShellStorage();
    return storage && storage->Active() ? storage : nullptr;
}

} // namespace

// Fills the controls in an order that matters: the kind of printout comes first, because
// UpdateControls further down depends on it, and the period only after that call. Without a
// storage the controls stay as they are and -1 is returned, the same answer as for a format never
// stored.
int TDruckenDialog::LoadSettings()
{
    TMarletStorage* storage = DruckenStorage();
    if (!storage)
        return -1;
    // Read once, so that all the defaults below mean the same day even when the clock passes
    // midnight meanwhile.
    const double today = std::floor(platform::Clock::Now());
    SetDruckenIndex(AuswahlComboBox, storage->ReadInteger(DruckenEinstellung("AuswahlComboBox"), QStringLiteral("ItemIndex"), 0));
    AuswahlfilterEdit->setText(
        storage->ReadString(DruckenEinstellung("AuswahlfilterEdit"), QStringLiteral("Text"), QStringLiteral("*")));
    BemerkungMemo->setPlainText(storage->ReadString(DruckenEinstellung("BemerkungMemo"), QStringLiteral("Lines"), QString()));
    GeaendertAbCheckBox->setChecked(
        storage->ReadBoolean(DruckenEinstellung("GeaendertAbCheckBox"), QStringLiteral("Checked"), false));
    SetDruckenDatum(GeaendertAbEdit, storage->ReadDateTime(DruckenEinstellung("GeaendertAbEdit"), QStringLiteral("Date"), today));
    HeuteCheckBox->setChecked(storage->ReadBoolean(DruckenEinstellung("HeuteCheckBox"), QStringLiteral("Checked"), true));
    // The default -1 is rejected by SetDruckenIndex, so a grade never stored leaves the box at its
    // present entry.
    SetDruckenIndex(StufenComboBox, storage->ReadInteger(DruckenEinstellung("StufenComboBox"), QStringLiteral("ItemIndex"), -1));
    TeamCheckBox->setChecked(storage->ReadBoolean(DruckenEinstellung("TeamCheckBox"), QStringLiteral("Checked"), false));
    VertretungsplanInfosCheckBox->setChecked(
        storage->ReadBoolean(DruckenEinstellung("VertretungsplanInfosCheckBox"), QStringLiteral("Checked"), false));
    WorkDaysEdit->setValue(storage->ReadInteger(DruckenEinstellung("WorkDaysEdit"), QStringLiteral("Value"), 0));
    // A day never stored is today, a last day never stored the first day.
    const double ab = storage->ReadDateTime(DruckenEinstellung("ZeitraumAbEdit"), QStringLiteral("Date"), 0);
    // The default 0 marks a day that was never stored; a real date is taken only when it is above
    // 0.
    SetDruckenDatum(ZeitraumAbEdit, ab > 0 ? ab : today);
    const double bis = storage->ReadDateTime(DruckenEinstellung("ZeitraumBisEdit"), QStringLiteral("Date"), 0);
    // The fallback is read from the first day's control, so that control must be set before this
    // line.
    SetDruckenDatum(ZeitraumBisEdit, bis > 0 ? bis : DruckenDatum(ZeitraumAbEdit));
    // The period list holds the entries of the stored kind only now.
    UpdateControls();
    // The key is "cbxZeitraum" and not the member's name; SaveSettings writes under the same one,
    // so the two must change together.
    SetDruckenIndex(ZeitraumComboBox, storage->ReadInteger(DruckenEinstellung("cbxZeitraum"), QStringLiteral("ItemIndex"), 0));

    // The teams: only when the stored count fits the plan's teams.
    const int count = storage->ReadInteger(QStringLiteral("Teams"), QStringLiteral("Count"), 0);
    // With seven teams in the box, a stored count of 5 is accepted and Team5 and Team6 fall back
    // to unchecked; a stored count of 9 is refused and no team is read. The loop only sets check
    // marks, it removes none.
    if (count > 0 && count <= TeamCombobox->count())
        for (int i = 0; i < TeamCombobox->count(); ++i)
            if (storage->ReadBoolean(QStringLiteral("Teams"), QStringLiteral("Team%1").arg(i), false))
                TeamCombobox->setItemData(i, Qt::Checked, Qt::CheckStateRole);
    // Handed back instead of applied, because the list of formats need not be filled yet; the
    // caller selects the entry later.
    return storage->ReadInteger(DruckenEinstellung("DruckformatComboBox"), QStringLiteral("ItemIndex"), -1);
}

// Counterpart of LoadSettings: keys, value names and types must match the reads there. A box
// without a current entry is stored as -1, which loading treats as no choice.
void TDruckenDialog::SaveSettings()
{
    TMarletStorage* storage = DruckenStorage();
    if (!storage)
        return;
    storage->WriteInteger(DruckenEinstellung("AuswahlComboBox"), QStringLiteral("ItemIndex"), AuswahlComboBox->currentIndex());
    storage->WriteString(DruckenEinstellung("AuswahlfilterEdit"), QStringLiteral("Text"), AuswahlfilterEdit->text());
    storage->WriteString(DruckenEinstellung("BemerkungMemo"), QStringLiteral("Lines"), BemerkungMemo->toPlainText());
    storage->WriteInteger(DruckenEinstellung("DruckformatComboBox"), QStringLiteral("ItemIndex"),
                          DruckformatComboBox->currentIndex());
    storage->WriteBoolean(DruckenEinstellung("GeaendertAbCheckBox"), QStringLiteral("Checked"),
                          GeaendertAbCheckBox->isChecked());
    storage->WriteDateTime(DruckenEinstellung("GeaendertAbEdit"), QStringLiteral("Date"), DruckenDatum(GeaendertAbEdit));
    storage->WriteBoolean(DruckenEinstellung("HeuteCheckBox"), QStringLiteral("Checked"), HeuteCheckBox->isChecked());
    storage->WriteInteger(DruckenEinstellung("StufenComboBox"), QStringLiteral("ItemIndex"), StufenComboBox->currentIndex());
    storage->WriteBoolean(DruckenEinstellung("TeamCheckBox"), QStringLiteral("Checked"), TeamCheckBox->isChecked());
    // One digit for each team in box order; three teams with the middle one unchecked give
    // "1,0,1".
    QStringList states;
    for (int i = 0; i < TeamCombobox->count(); ++i)
        states << QString::number(TeamCombobox->itemData(i, Qt::CheckStateRole).toInt() == Qt::Checked ? 1 : 0);
    storage->WriteString(DruckenEinstellung("TeamComboBox"), QStringLiteral("StatesItems"), states.join(QLatin1Char(',')));
    storage->WriteBoolean(DruckenEinstellung("VertretungsplanInfosCheckBox"), QStringLiteral("Checked"),
                          VertretungsplanInfosCheckBox->isChecked());
    storage->WriteInteger(DruckenEinstellung("WorkDaysEdit"), QStringLiteral("Value"), WorkDaysEdit->value());
    storage->WriteDateTime(DruckenEinstellung("ZeitraumAbEdit"), QStringLiteral("Date"), DruckenDatum(ZeitraumAbEdit));
    storage->WriteDateTime(DruckenEinstellung("ZeitraumBisEdit"), QStringLiteral("Date"), DruckenDatum(ZeitraumBisEdit));
    storage->WriteInteger(DruckenEinstellung("cbxZeitraum"), QStringLiteral("ItemIndex"), ZeitraumComboBox->currentIndex());
    // The count belongs to the Team0, Team1 and following values below: LoadSettings compares it
    // with the box before it reads any of them. A team is known by its position only.
    storage->WriteInteger(QStringLiteral("Teams"), QStringLiteral("Count"), TeamCombobox->count());
    for (int i = 0; i < TeamCombobox->count(); ++i)
        storage->WriteBoolean(QStringLiteral("Teams"), QStringLiteral("Team%1").arg(i),
                              TeamCombobox->itemData(i, Qt::CheckStateRole).toInt() == Qt::Checked);
}

// Builds one selection and one link for each format of the collection, gathers the links in a
// composition and then previews or prints that as a whole. False means that nothing was chosen,
// the collection was refused, the user cancelled or an error was shown; a preview returns true
// once its window is closed.
bool TDruckenDialog::DoSammeldruck(bool APreview)
{
    auto* sammlung = dynamic_cast<TZETSammeldruckformat*>(Druckformat());
    const QTreeWidgetItem* item = AuswahlListView->currentItem();
    const TZETPlan* plan = GetPlan();
    if (!sammlung || !item || !plan)
        return false;
    // A list format in the collection stops it before anything is printed.
    if (const QString reason = sammlung->CheckPrintable(); !reason.isEmpty()) {
        ShowErrorMessage(reason);
        return false;
    }
    // The group's objects, or every class, teacher, room or subject.
    const auto* gruppe = static_cast<const TZETViewInfo*>(item->data(0, Qt::UserRole).value<void*>());
    // A row without a view behind it leaves this null, which below means every object of the
    // format's kind instead of the members of a group.
    const TZETStammobjektliste* objekte = gruppe ? gruppe->PlanobjektListe() : nullptr;
    // The order of these three declarations counts. The composition gets plain pointers to the
    // links, and the links are made from plain pointers to the selections, so they must be
    // destroyed in the order composition, links, selections, the reverse of their declaration.
    std::vector<std::unique_ptr<TMarletDxReportLinkSelection>> auswahlen;
    std::vector<std::unique_ptr<TMarletDxReportLink>> links;
    platform::TReportComposition composition;
    composition.SetCaption(sammlung->Name());
    try {
        // The order of the formats in the collection is the order in the printout.
        for (int32_t i = 0; i < sammlung->Formate()->Count(); ++i) {
            TZETDruckformat* format = sammlung->Formate()->GetItem(i);
            std::unique_ptr<TMarletDxReportLinkSelection> auswahl =
                CreateSelection(QString::fromLatin1(format->ComponentClass()));
            const TZETReportLinkRegistration* registration =
                auswahl ? FindReportLinkRegistration(FindSelectionClass(QString::fromLatin1(format->ComponentClass())))
                        : nullptr;
            // CreateReportLink further down is given only the selection, so the link class
            // registered for that selection must be the one the format names; otherwise the
            // format's settings would go into a foreign link. One format that fails ends the whole
            // job, and as printing starts after the loop, no page has come out by then.
            if (!dynamic_cast<TZETPlanAuswahl*>(auswahl.get()) || !registration || !format->ReportLinkClass()
                || qstrcmp(registration->LinkClass, format->ReportLinkClass()) != 0)
                throw EMarletException(QStringLiteral("Das Druckformat \"%1\" kann hier nicht gedruckt werden.")
                                           .arg(format->Name()));
            const TMarletDataClass klasse = format->PlanDataClass();
            if (objekte) {
                // A group may hold objects of another kind than the format prints; only those of
                // the format's class or derived from it are taken. A group of teachers leaves a
                // format for classes with an empty selection, which is skipped below.
                for (int32_t k = 0; k < objekte->Count(); ++k)
                    if (TZETStammobjekt* objekt = objekte->GetItem(k); objekt && klasse && objekt->DataClass()->InheritsFrom(klasse))
                        auswahl->Add(objekt);
            } else {
                // Stays null for a format of any other class; the loop below then adds nothing and
                // the format is left out.
                const TMarletDataList* alle = nullptr;
                if (klasse == TZETKlasse::StaticDataClass())
                    alle = plan->Klassen();
                else if (klasse == TZETLehrer::StaticDataClass())
                    alle = plan->Lehrer();
                else if (klasse == TZETRaum::StaticDataClass())
                    alle = plan->Raeume();
                else if (klasse == TZETFach::StaticDataClass())
                    alle = plan->Faecher();
                for (int32_t k = 0; alle && k < alle->Count(); ++k)
                    auswahl->Add(static_cast<TMarletDataObject*>(alle->Item(k)));
            }
            // A format with nothing to print adds no (empty) page.
            if (auswahl->Count() == 0)
                continue;
            std::unique_ptr<TMarletDxReportLink> link = CreateReportLink(auswahl.get());
            link->SetCaption(format->GetDisplayClassName() + QStringLiteral(" \"") + format->Name()
                             + QStringLiteral("\""));
            // The settings must be in the link before the composition is built from it.
            PrepareFormatLink(format, link.get());
            composition.Add(link.get());
            // Moving the owners into the vectors does not move the objects, so the plain pointers
            // given out above stay valid.
            auswahlen.push_back(std::move(auswahl));
            links.push_back(std::move(link));
        }
        if (APreview) {
            if (OnPreviewComposition)
                OnPreviewComposition(composition, this);
            else {
                composition.Build();
                platform::TReportPreviewWindow window(composition, sammlung->Name(), this);
                window.Execute();
            }
            return true;
        }
        // Files (a logo) are checked before the printer opens.
        composition.Build();
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(sammlung->Name());
        // Cancelling ends with false but without a message, unlike the errors caught below.
        const bool go = OnExecutePrintDialog ? OnExecutePrintDialog(printer, this)
                                             : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
        if (!go)
            return false;
        composition.Print(printer);
    } catch (const EMarletException& error) {
        // Errors from creating links, building and printing all arrive here and are shown once.
        // Other exception types pass through to the caller.
        ShowErrorMessage(error.Message());
        return false;
    }
    return true;
}
