/*
 * Manages the stored print formats: a list dialog creates, copies, renames, deletes, edits and
 * imports them, with smaller dialogs for the name and for the contents of a collective format. All
 * of them work directly on the storage that GetDruckformate returns, and list rows carry plain
 * pointers to the formats in it. A change is therefore followed by saving the storage, refilling
 * the list and updating the buttons, in that order. The Execute functions run the dialogs modally
 * and report whether they were accepted.
 */
#include "printing/fDruckformateDialog.h"

#include "controls/MarletForms.h"
#include "views/ViewsShell.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "printing/MarletDxReportLink.h"
#include "printing/uDruckformatEntwurf.h"
#include "printing/uListenDruckformate.h"
#include "printing/uPlanDruckformate.h"
#include "printing/uPlanReportLink.h"

namespace {

MARLET_RESOURCESTRING(SNeuesDruckformat, "Neues Druckformat");
// The texts with %s are filled by ResFormat with the name of one format, so a changed text must
// keep exactly one placeholder.
MARLET_RESOURCESTRING(SDuplizieren, "Druckformat \"%s\" duplizieren");
MARLET_RESOURCESTRING(SUmbenennen, "Druckformat \"%s\" umbenennen");
MARLET_RESOURCESTRING(SSammeldruckformat, "Sammeldruckformat \"%s\"");
MARLET_RESOURCESTRING(SBestaetigung, "Bestätigung");
MARLET_RESOURCESTRING(SLoeschen, "Möchten Sie das Druckformat \"%s\" wirklich löschen?");
MARLET_RESOURCESTRING(SAktualisieren,
                      "Möchten Sie die mitgelieferten Druckformatvorlagen wirklich aktualisieren? Ihre Änderungen an "
                      "diesen Formaten gehen in diesem Fall verloren. Von Ihnen neu erstellte Formate bleiben "
                      "unverändert.");
MARLET_RESOURCESTRING(SEntwurfFehlt, "Für diese Druckart gibt es noch kein Entwurfsfenster.");

// One row of the type choice for a new format: the text shown, in UTF-8, and the class that is
// created for it.
struct TDruckformatTyp
{
    const char* Text;
    TMarletDataClass Klasse;
};

// The position in this table is also the index in the type box of the name dialog, which adds the
// texts in this order and looks the class up by the current index. Index 0 is the class timetable,
// index 23 the collection. The box must therefore stay unsorted.
const std::vector<TDruckformatTyp>& DruckformatTypen()
{
    // Local to the function, so the class objects are fetched on the first call and not while the
    // program's static data is still being set up.
    static const std::vector<TDruckformatTyp> typen{
        {"Einzelplan Klassen", TZETKlassenEinzelplanDruckformat::StaticDataClass()},
        {"Einzelplan Lehrer", TZETLehrerEinzelplanDruckformat::StaticDataClass()},
        {"Einzelplan Räume", TZETRaumEinzelplanDruckformat::StaticDataClass()},
        {"Einzelplan Fächer", TZETFachEinzelplanDruckformat::StaticDataClass()},
        {"Einzelplan Schüler", TZETSchuelerEinzelplanDruckformat::StaticDataClass()},
        {"Gesamtplan Aufsichten", TZETAufsichtsGesamtplanDruckformat::StaticDataClass()},
        {"Gesamtplan Klassen", TZETKlassenGesamtplanDruckformat::StaticDataClass()},
        {"Gesamtplan Lehrer", TZETLehrerGesamtplanDruckformat::StaticDataClass()},
        {"Gesamtplan Räume", TZETRaumGesamtplanDruckformat::StaticDataClass()},
        {"Gesamtplan Fächer", TZETFachGesamtplanDruckformat::StaticDataClass()},
        {"Klassenvertretungen", TZETKlassenVertretungslisteDruckformat::StaticDataClass()},
        {"Lehrervertretungen", TZETLehrerVertretungslisteDruckformat::StaticDataClass()},
        {"Tagesvertretungsliste nach Klassen", TZETTagesvertretungslisteNachKlassenDruckformat::StaticDataClass()},
        {"Tagesvertretungsliste nach Lehrern", TZETTagesvertretungslisteNachLehrerDruckformat::StaticDataClass()},
        {"Tagesvertretungsliste nach Stunden", TZETTagesvertretungslisteNachStundenDruckformat::StaticDataClass()},
        {"Vertretungslehrerliste", TZETVertretungslehrerlisteDruckformat::StaticDataClass()},
        {"Aufsichtsplan", TZETAufsichtsplanDruckformat::StaticDataClass()},
        {"Veranstaltungsliste Klassen", TZETKlassenVeranstaltungslisteDruckformat::StaticDataClass()},
        {"Veranstaltungsliste Lehrer", TZETLehrerVeranstaltungslisteDruckformat::StaticDataClass()},
        {"Veranstaltungsliste Räume", TZETRaumVeranstaltungslisteDruckformat::StaticDataClass()},
        {"Veranstaltungsliste Fächer", TZETFachVeranstaltungslisteDruckformat::StaticDataClass()},
        {"Lehrer-Zeitkonto", TZETLehrerSollIstVergleichDruckformat::StaticDataClass()},
        {"Kursliste", TZETKurslisteDruckformat::StaticDataClass()},
        {"Sammlung", TZETSammeldruckformat::StaticDataClass()},
    };
    return typen;
}

// Writes the whole storage, not a single format. Without a storage or without a file name the
// change stays in memory only.
void SpeichereDruckformate()
{
    if (TZETDruckformate* storage = GetDruckformate(); storage && !storage->FileName().isEmpty())
        storage->SaveToFile();
}

// Reads back the pointer that NewFormatItem stored. Null comes only from a null item or one
// without a format; a pointer to a format deleted since cannot be recognised, so lists must be
// refilled after a deletion.
TZETDruckformat* FormatOf(const QTreeWidgetItem* AItem)
{
    return AItem ? static_cast<TZETDruckformat*>(AItem->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// The item only refers to the format and does not own it: deleting the row leaves the format
// alone. Name and type are copied as text, so a renamed format needs a new row.
QTreeWidgetItem* NewFormatItem(TZETDruckformat* AFormat)
{
    auto* item = new QTreeWidgetItem({AFormat->Name(), AFormat->GetDisplayClassName()});
    // Stored as void*, converted from exactly this pointer type; FormatOf casts back to the same
    // type, and both have to change together.
    item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(AFormat));
    return item;
}

QTreeWidget* NewFormatList(QWidget* AParent, int ANameWidth, bool AMulti)
{
    auto* list = new QTreeWidget(AParent);
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Typ")});
    list->setRootIsDecorated(false);
    list->setColumnWidth(0, ANameWidth);
    list->setSelectionMode(AMulti ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    return list;
}

// The connections go to QDialog's slots, but accept is virtual, so OK runs the override of the
// dialog concerned, with its checks and its storing.
QDialogButtonBox* OkCancel(QDialog* ADialog)
{
    auto* box = new QDialogButtonBox(ADialog);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, ADialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, ADialog, &QDialog::reject);
    return box;
}

} // namespace

// ---------------------------------------------------------------------------
// Name dialogs

TDruckformatNameDialog::TDruckformatNameDialog(TModus AModus, TZETDruckformat* ADruckformat, QWidget* AParent)
    : QDialog(AParent), FModus(AModus), FDruckformat(ADruckformat)
{
    // The type can be chosen only for a new format. For a copy or a new name it is fixed and shown
    // as a label, so TypComboBox is created in the first mode and TypDisplayLabel in the other
    // two.
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    NameEdit = new QLineEdit(this);
    form->addRow(QStringLiteral("Name"), NameEdit);
    if (AModus == TModus::Neu) {
        setWindowTitle(platform::ResStr(SNeuesDruckformat));
        TypComboBox = new QComboBox(this);
        // As many rows as the type table has, so that the list opens without scrolling.
        TypComboBox->setMaxVisibleItems(24);
        for (const TDruckformatTyp& typ : DruckformatTypen())
            TypComboBox->addItem(QString::fromUtf8(typ.Text));
        TypComboBox->setCurrentIndex(0);
        form->addRow(QStringLiteral("Typ"), TypComboBox);
    } else {
        const QString name = ADruckformat ? ADruckformat->Name() : QString();
        setWindowTitle(platform::ResFormat(AModus == TModus::Kopie ? SDuplizieren : SUmbenennen, name));
        TypDisplayLabel = new QLabel(ADruckformat ? ADruckformat->GetDisplayClassName() : QString(), this);
        form->addRow(QStringLiteral("Typ"), TypDisplayLabel);
        if (AModus == TModus::Umbenennen)
            NameEdit->setText(name);
    }
    layout->addLayout(form);
    QDialogButtonBox* buttons = OkCancel(this);
    // OkCancel returns the box and not its buttons, so OK is found by its role; the box has just
    // one button with the accept role. OKButton has to be set before update runs below.
    for (QAbstractButton* b : buttons->buttons())
        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
            OKButton = qobject_cast<QPushButton*>(b);
    layout->addWidget(buttons);
    auto update = [this] { OKButton->setEnabled(!NameEdit->text().isEmpty()); };
    connect(NameEdit, &QLineEdit::textChanged, this, update);
    // The call by hand sets the first state, since no change of text follows by itself: OK starts
    // disabled for a new format or a copy and enabled when the old name was filled in.
    update();
    NameEdit->setFocus();
}

// Carries out the change in the storage, saves it and only then closes the dialog. With an empty
// name or no storage it returns early and the dialog stays open. Copying and renaming need the
// format given to the constructor; it must not be null there.
void TDruckformatNameDialog::accept()
{
    if (NameEdit->text().isEmpty())
        return;
    TZETDruckformate* storage = GetDruckformate();
    if (!storage)
        return;
    switch (FModus) {
    case TModus::Neu: {
        const int index = TypComboBox->currentIndex();
        // An index of -1 means that the box has no current entry; a collection is then created.
        const TMarletDataClass klasse =
            index >= 0 ? DruckformatTypen()[size_t(index)].Klasse : TZETSammeldruckformat::StaticDataClass();
        auto* format = static_cast<TZETDruckformat*>(klasse->Create(storage->Formate()));
        format->SetName(NameEdit->text());
        storage->Formate()->Add(format);
        // A new format takes what an empty link of its printout has and the
        // format lacks (its page); its own initial settings (the cell
        // contents above all) go through the link and come back unchanged,
        // so that a new format does not print empty cells.
        if (!dynamic_cast<TZETSammeldruckformat*>(format) && format->ReportLinkClass())
            if (std::unique_ptr<TMarletDxReportLink> link = CreateReportLinkByName(format->ReportLinkClass())) {
                // The settings go to the link first and are read back second. The other way round,
                // the empty link would overwrite the initial settings of the format.
                format->AssignToReportLink(link.get());
                format->AssignFromReportLink(link.get());
            }
        // From here on Druckformat() returns the new object, which is how
        // ExecuteNewDruckformatDialog hands it to its caller.
        FDruckformat = format;
        break;
    }
    case TModus::Kopie: {
        // Created through the data class of the original, so the copy has the same concrete type
        // although only the base class is known here.
        auto* copy = static_cast<TZETDruckformat*>(
            FDruckformat->DataClass()->Create(storage->Formate()));
        copy->Assign(FDruckformat);
        // Has to follow Assign, so that the name typed in stands whatever Assign has taken over
        // from the original.
        copy->SetName(NameEdit->text());
        storage->Formate()->Add(copy);
        FDruckformat = copy;
        break;
    }
    case TModus::Umbenennen:
        FDruckformat->SetName(NameEdit->text());
        break;
    }
    SpeichereDruckformate();
    QDialog::accept();
}

// ADruckformat is written only when the dialog was accepted; after a cancel the caller's pointer
// is unchanged.
bool ExecuteNewDruckformatDialog(TZETDruckformat*& ADruckformat, QWidget* AParent)
{
    TDruckformatNameDialog dialog(TDruckformatNameDialog::TModus::Neu, nullptr, AParent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ADruckformat = dialog.Druckformat();
    SpeichereDruckformate();
    return true;
}

// ACopy likewise stays as it was after a cancel. The storage has already been saved by the
// dialog's accept.
bool ExecuteCopyDruckformatDialog(TZETDruckformat* ADruckformat, TZETDruckformat*& ACopy, QWidget* AParent)
{
    TDruckformatNameDialog dialog(TDruckformatNameDialog::TModus::Kopie, ADruckformat, AParent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ACopy = dialog.Druckformat();
    return true;
}

bool ExecuteRenameDruckformatDialog(TZETDruckformat* ADruckformat, QWidget* AParent)
{
    TDruckformatNameDialog dialog(TDruckformatNameDialog::TModus::Umbenennen, ADruckformat, AParent);
    return dialog.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------------------
// Collective format

TSammeldruckformatDialog::TSammeldruckformatDialog(TZETSammeldruckformat* ASammeldruckformat, QWidget* AParent)
    : QDialog(AParent), FSammeldruckformat(ASammeldruckformat)
{
    // The constructor reads the collection without a check for null, so a format must be given.
    // Nothing in it changes while the dialog is open: the buttons only move rows, and accept
    // transfers the result.
    setWindowTitle(platform::ResFormat(SSammeldruckformat, ASammeldruckformat->Name()));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Auswahl"), this);
    auto* row = new QHBoxLayout(group);
    auto* left = new QVBoxLayout();
    left->addWidget(new QLabel(QStringLiteral("Ausgewählte Druckformate"), group));
    // Not sorted, unlike the right list: the order of these rows becomes the order of the
    // collection and so of the printout.
    LeftListView = NewFormatList(group, 150, true);
    left->addWidget(LeftListView);
    auto* middle = new QVBoxLayout();
    AddButton = new QPushButton(QStringLiteral("< Hinzufügen"), group);
    RemoveButton = new QPushButton(QStringLiteral("Entfernen >"), group);
    UpButton = new QPushButton(QStringLiteral("▲"), group);
    UpButton->setToolTip(QStringLiteral("Druckformate nach oben verschieben"));
    DownButton = new QPushButton(QStringLiteral("▼"), group);
    DownButton->setToolTip(QStringLiteral("Druckformate nach unten verschieben"));
    for (QPushButton* b : {AddButton, RemoveButton, UpButton, DownButton})
        middle->addWidget(b);
    middle->addStretch(1);
    auto* right = new QVBoxLayout();
    right->addWidget(new QLabel(QStringLiteral("Noch verfügbare Druckformate"), group));
    RightListView = NewFormatList(group, 150, true);
    // Sorted by name, so a format taken out of the collection falls into its alphabetical place by
    // itself.
    RightListView->setSortingEnabled(true);
    RightListView->sortByColumn(0, Qt::AscendingOrder);
    right->addWidget(RightListView);
    row->addLayout(left);
    row->addLayout(middle);
    row->addLayout(right);
    layout->addWidget(group);
    layout->addWidget(OkCancel(this));

    const TZETDruckformatliste* enthalten = ASammeldruckformat->Formate();
    for (int32_t i = 0; i < enthalten->Count(); ++i)
        LeftListView->addTopLevelItem(NewFormatItem(enthalten->GetItem(i)));
    const TZETDruckformatliste* alle = GetDruckformate() ? GetDruckformate()->Formate() : nullptr;
    for (int32_t i = 0; alle && i < alle->Count(); ++i) {
        TZETDruckformat* f = alle->GetItem(i);
        // Collections are not offered, so none can be put into another one here, and neither are
        // formats already on the left. With formats A, B and C and a collection holding B, the
        // left list shows B and the right one A and C.
        if (!dynamic_cast<TZETSammeldruckformat*>(f) && !enthalten->Contains(f))
            RightListView->addTopLevelItem(NewFormatItem(f));
    }
    connect(AddButton, &QPushButton::clicked, this, [this] { Hinzufuegen(); });
    connect(RemoveButton, &QPushButton::clicked, this, [this] { Entfernen(); });
    connect(UpButton, &QPushButton::clicked, this, [this] { Hoch(); });
    connect(DownButton, &QPushButton::clicked, this, [this] { Runter(); });
    connect(RightListView, &QTreeWidget::itemDoubleClicked, this, [this] { Hinzufuegen(); });
    connect(LeftListView, &QTreeWidget::itemDoubleClicked, this, [this] { Entfernen(); });
    connect(LeftListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(RightListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

void TSammeldruckformatDialog::Hinzufuegen()
{
    // selectedItems returns a list of its own, so the rows can be deleted while the loop runs.
    // Each format gets a new row on the other side, at the end of the left list.
    for (QTreeWidgetItem* item : RightListView->selectedItems()) {
        LeftListView->addTopLevelItem(NewFormatItem(FormatOf(item)));
        // Deleting an item takes it out of its tree as well; the format itself stays in the
        // storage.
        delete item;
    }
    UpdateButtons();
}

void TSammeldruckformatDialog::Entfernen()
{
    for (QTreeWidgetItem* item : LeftListView->selectedItems()) {
        RightListView->addTopLevelItem(NewFormatItem(FormatOf(item)));
        delete item;
    }
    UpdateButtons();
}

void TSammeldruckformatDialog::Hoch()
{
    // Runs downwards from the second row, so a row moved up lands in the part already passed and
    // moves one place only. With A, B, C and the last two selected, B moves first (B, A, C), then
    // C (B, C, A). The first row has nowhere to go and is left out.
    for (int i = 1; i < LeftListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LeftListView->topLevelItem(i);
        if (!item->isSelected())
            continue;
        LeftListView->takeTopLevelItem(i);
        LeftListView->insertTopLevelItem(i - 1, item);
        // Taking a row out of the tree drops its selection; it is set again so that repeated
        // clicks keep moving the same rows.
        item->setSelected(true);
    }
    UpdateButtons();
}

void TSammeldruckformatDialog::Runter()
{
    // Runs upwards from the last row but one, the mirror image of Hoch. With A, B, C and the first
    // two selected, B moves first (A, C, B), then A (C, A, B). Going downwards would meet a moved
    // row again and push it on to the end. A list with fewer than two rows starts below 0 and does
    // nothing.
    for (int i = LeftListView->topLevelItemCount() - 2; i >= 0; --i) {
        QTreeWidgetItem* item = LeftListView->topLevelItem(i);
        if (!item->isSelected())
            continue;
        LeftListView->takeTopLevelItem(i);
        LeftListView->insertTopLevelItem(i + 1, item);
        item->setSelected(true);
    }
    UpdateButtons();
}

// Needed after each move besides the selection signals, as adding and deleting rows changes what
// is selected.
void TSammeldruckformatDialog::UpdateButtons()
{
    AddButton->setEnabled(!RightListView->selectedItems().isEmpty());
    const bool left = !LeftListView->selectedItems().isEmpty();
    RemoveButton->setEnabled(left);
    UpButton->setEnabled(left);
    DownButton->setEnabled(left);
}

void TSammeldruckformatDialog::accept()
{
    // The collection is emptied and rebuilt from the rows, top to bottom, so additions, removals
    // and the new order are taken over in one go. Saving is left to the caller, EditDruckformat.
    FSammeldruckformat->Formate()->Clear();
    for (int i = 0; i < LeftListView->topLevelItemCount(); ++i)
        FSammeldruckformat->AddFormat(FormatOf(LeftListView->topLevelItem(i)));
    QDialog::accept();
}

bool ExecuteSammeldruckformatDialog(TZETSammeldruckformat* ASammeldruckformat, QWidget* AParent)
{
    TSammeldruckformatDialog dialog(ASammeldruckformat, AParent);
    return dialog.exec() == QDialog::Accepted;
}

// True for a collection, which has its dialog in this code, or when a design window exists for the
// format. The edit button and its tooltip follow this answer.
bool EditDruckformatAvailable(const TZETDruckformat* ADruckformat)
{
    return dynamic_cast<const TZETSammeldruckformat*>(ADruckformat) != nullptr
           || DruckformatEntwurfVorhanden(ADruckformat);
}

// Callers should ask EditDruckformatAvailable first, as anything but a collection goes straight to
// the design window. Both dialogs change the format itself, so the storage is saved once here for
// the two of them.
void EditDruckformat(TZETDruckformat* ADruckformat, QWidget* AParent)
{
    if (auto* sammel = dynamic_cast<TZETSammeldruckformat*>(ADruckformat))
        ExecuteSammeldruckformatDialog(sammel, AParent);
    else
        ExecuteDruckformatEntwurf(ADruckformat, AParent);
    SpeichereDruckformate();
}

// ---------------------------------------------------------------------------
// Import

void ImportDruckformate(const QString& AFileName)
{
    TZETDruckformate* storage = GetDruckformate();
    if (!storage)
        return;
    // A second, temporary storage reads the file, so the program's own one is touched only after
    // reading has succeeded; an exception from LoadFromFile leaves it as it was.
    TMarletDataPtr<TZETDruckformate> other(NewDataObject<TZETDruckformate>());
    other->SetFileName(AFileName);
    // The file is read as it is: no template stands in for a missing one.
    other->SetTemplateFileName(AFileName);
    other->LoadFromFile(AFileName);
    storage->Formate()->Import(other->Formate());
    storage->SaveToFile();
    // The storage is read again from the file just written, so pointers to formats taken before
    // the import must not be used after it. TDruckformateDialog::Import refills its list for this
    // reason.
    storage->LoadFromFile(storage->FileName());
}

// ---------------------------------------------------------------------------
// Management list

TDruckformateDialog::TDruckformateDialog(QWidget* AParent)
    : QDialog(AParent), FPlacement(std::make_unique<TMarletFormStorage>(this))
{
    setWindowTitle(QStringLiteral("Druckformate"));
    FPlacement->SetStorage(ShellStorage());
    FPlacement->SetStorageKey(QStringLiteral("Druckformate"));
    // Only switches the storing on; the placement is loaded in showEvent and saved in the
    // destructor.
    FPlacement->SetStorePlacement(true);
    auto* layout = new QHBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Liste der Druckformate"), this);
    auto* groupLayout = new QVBoxLayout(group);
    ListView = NewFormatList(group, 260, false);
    ListView->setSortingEnabled(true);
    ListView->sortByColumn(0, Qt::AscendingOrder);
    groupLayout->addWidget(ListView);
    layout->addWidget(group, 1);
    auto* buttons = new QVBoxLayout();
    AddButton = new QPushButton(QStringLiteral("Hinzufügen..."), this);
    CopyButton = new QPushButton(QStringLiteral("Duplizieren..."), this);
    RenameButton = new QPushButton(QStringLiteral("Umbenennen..."), this);
    DeleteButton = new QPushButton(QStringLiteral("Löschen"), this);
    EditButton = new QPushButton(QStringLiteral("Bearbeiten..."), this);
    ImportButton = new QPushButton(QStringLiteral("Importieren..."), this);
    RefreshButton = new QPushButton(QStringLiteral("Aktualisieren..."), this);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    for (QPushButton* b : {AddButton, CopyButton, RenameButton, DeleteButton, EditButton, ImportButton, RefreshButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Shows the result of a change: the list is filled anew, then the row with this format is
    // found by its pointer, since the old rows are gone and names may occur twice. The handlers
    // below capture the lambda by value because it ends with the constructor.
    auto select = [this](TZETDruckformat* AFormat) {
        Refill();
        for (int i = 0; i < ListView->topLevelItemCount(); ++i)
            if (FormatOf(ListView->topLevelItem(i)) == AFormat) {
                ListView->setCurrentItem(ListView->topLevelItem(i));
                ListView->scrollToItem(ListView->topLevelItem(i));
            }
        UpdateButtons();
    };
    connect(AddButton, &QPushButton::clicked, this, [this, select] {
        // Filled by the dialog when accepted; select is not called after a cancel, so the null is
        // never searched for.
        TZETDruckformat* format = nullptr;
        if (ExecuteNewDruckformatDialog(format, this))
            select(format);
    });
    connect(CopyButton, &QPushButton::clicked, this, [this, select] {
        TZETDruckformat* copy = nullptr;
        if (Selected() && ExecuteCopyDruckformatDialog(Selected(), copy, this))
            select(copy);
    });
    connect(RenameButton, &QPushButton::clicked, this, [this, select] {
        if (TZETDruckformat* format = Selected(); format && ExecuteRenameDruckformatDialog(format, this))
            select(format);
    });
    // The question is asked here and not in Delete, which removes at once; any other caller of
    // Delete has to ask for itself.
    connect(DeleteButton, &QPushButton::clicked, this, [this] {
        const TZETDruckformat* format = Selected();
        if (format
            && ShowQuestionMessage(platform::ResStr(SBestaetigung), platform::ResFormat(SLoeschen, format->Name()),
                                   false, TMarletMsgBoxParent::mbpActiveWindow, 2)
                   == TMarletMsgBoxResult::mbrYes)
            Delete();
    });
    connect(EditButton, &QPushButton::clicked, this, [this] {
        if (TZETDruckformat* format = Selected(); format && EditDruckformatAvailable(format))
            EditDruckformat(format, this);
    });
    // Shared by importing and refreshing. The exception is caught inside the handler because it
    // must not travel through Qt's signal delivery.
    auto importFile = [this](const QString& AFileName) {
        try {
            Import(AFileName);
        } catch (const EMarletException& error) {
            ShowErrorMessage(error.Message());
        }
    };
    connect(ImportButton, &QPushButton::clicked, this, [this, importFile] {
        const QString file = QFileDialog::getOpenFileName(
            this, QString(), QString(), QStringLiteral("Tesmar-Druckformatdateien (*.pfm);;Alle Dateien (*)"));
        if (!file.isEmpty())
            importFile(file);
    });
    // Refreshing is an import of the template file that belongs to the storage. The storage is
    // tested after the question, just before its file name is read.
    connect(RefreshButton, &QPushButton::clicked, this, [importFile] {
        if (ShowQuestionMessage(platform::ResStr(SBestaetigung), platform::ResStr(SAktualisieren))
                == TMarletMsgBoxResult::mbrYes
            && GetDruckformate())
            importFile(GetDruckformate()->TemplateFileName());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(640, 420);
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // Goes through the button, so a double click obeys the same condition as the button and starts
    // the same handler.
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (EditButton->isEnabled())
            EditButton->click();
    });
    // Comes last, when all the buttons that UpdateButtons touches exist.
    Refill();
    UpdateButtons();
}

// The list allows a single selection, so the first item is the only one. The pointer is good until
// the next change to the storage and should be fetched anew after it.
TZETDruckformat* TDruckformateDialog::Selected() const
{
    const QList<QTreeWidgetItem*> items = ListView->selectedItems();
    return items.isEmpty() ? nullptr : FormatOf(items.first());
}

void TDruckformateDialog::Refill()
{
    // Removes the old rows together with their pointers before the present formats are read;
    // without a storage the list simply stays empty.
    ListView->clear();
    const TZETDruckformatliste* formate = GetDruckformate() ? GetDruckformate()->Formate() : nullptr;
    for (int32_t i = 0; formate && i < formate->Count(); ++i)
        ListView->addTopLevelItem(NewFormatItem(formate->GetItem(i)));
    ListView->resizeColumnToContents(1);
}

void TDruckformateDialog::UpdateButtons()
{
    const TZETDruckformat* format = Selected();
    for (QPushButton* b : {CopyButton, RenameButton, DeleteButton})
        b->setEnabled(format);
    EditButton->setEnabled(format && EditDruckformatAvailable(format));
    // The tooltip explains a disabled button only when a format is selected that has no design
    // window; with no selection, or an editable format, it is cleared.
    EditButton->setToolTip(format && !EditDruckformatAvailable(format) ? platform::ResStr(SEntwurfFehlt) : QString());
}

void TDruckformateDialog::Delete()
{
    TZETDruckformat* format = Selected();
    TZETDruckformate* storage = GetDruckformate();
    if (!format || !storage)
        return;
    // The list owns its formats: removing frees the format, which leaves
    // every collective format.
    storage->Formate()->Remove(format);
    SpeichereDruckformate();
    // Must come before UpdateButtons: until then the old row still points to the freed format, and
    // UpdateButtons would read it through Selected.
    Refill();
    UpdateButtons();
}

// Exceptions are passed on, so the caller has to show them, as the handlers in the constructor do.
void TDruckformateDialog::Import(const QString& AFileName)
{
    ImportDruckformate(AFileName);
    Refill();
    UpdateButtons();
}

TDruckformateDialog::~TDruckformateDialog()
{
    // A dialog that was never shown has not loaded its placement either; saving then would
    // overwrite the stored one with a default.
    if (FPlaced)
        FPlacement->SavePlacement();
}

void TDruckformateDialog::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // The stored placement once, when the window first shows.
    if (!FPlaced) {
        // Also tells the destructor that there is a placement worth saving. A window that is
        // hidden and shown again keeps the place the user gave it.
        FPlaced = true;
        FPlacement->LoadPlacement(true);
    }
}

void ExecuteDruckformateDialog(QWidget* AParent)
{
    TDruckformateDialog dialog(AParent);
    dialog.exec();
}
