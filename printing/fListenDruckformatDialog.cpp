/*
 * Builds and runs the windows that edit the layout of printed lists: substitution, event and
 * course lists and the teacher time account. A common base holds the table settings and a page
 * with two column lists; the derived windows add their own pages and supply the typed report link,
 * fonts and column class. LoadControls copies the link into the controls and StoreControls writes
 * them back, the derived versions calling the base first. Column edits do not wait for that: they
 * change the table's column list at once. Columns the table does not contain are kept as objects
 * of the window.
 */
#include "printing/fListenDruckformatDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/SchedGrd2.h"
#include "foundation/MarletI18n.h"
#include "foundation/PlatformErrors.h"
#include "printing/uListenDruckformate.h"
#include "printing/uPlanReportLink.h"

namespace {

// Window captions and the text of the exception for a link of the wrong class. They are resolved
// through platform::ResStr where they are used, not here.
MARLET_RESOURCESTRING(SFensterVertretungsliste, "Druckformat Vertretungsliste");
MARLET_RESOURCESTRING(SFensterVeranstaltungsliste, "Druckformat Veranstaltungsliste");
MARLET_RESOURCESTRING(SFensterKursliste, "Druckformat Kursliste");
MARLET_RESOURCESTRING(SFensterZeitkonto, "Druckformat Lehrer-Zeitkonto");
MARLET_RESOURCESTRING(SFensterFalscherLink, "Das Fenster bearbeitet diese Druckart nicht.");

// Narrows the general link to the class a window works on. A null link fails the dynamic_cast too,
// so it raises the same exception as a link of another class; callers that may run without a link
// have to test Link() first.
template <class T>
T* ListenFensterLink(TMarletDxReportLink* ALink)
{
    auto* link = dynamic_cast<T*>(ALink);
    if (!link)
        throw platform::EInvalidCast(platform::ResStr(SFensterFalscherLink));
    return link;
}

// Returns the selected entry, or null when nothing is selected. The column commands rely on that
// null to do nothing, and UpdateControlStates uses it to disable buttons.
QListWidgetItem* ListenFensterAuswahl(const QListWidget* AList)
{
    const QList<QListWidgetItem*> items = AList->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

} // namespace

// The family's link (checked), its table, title, information font and
// column class.
#define ZET_LIST_WINDOW_ACCESSORS(Window, LinkClass, SpalteClassName)                         \
    LinkClass* Window::ReportLink() const { return ListenFensterLink<LinkClass>(Link()); }          \
    TZETListenTabelle* Window::Tabelle() const { return ReportLink()->Tabelle(); }            \
    TZETPlanSchrift* Window::Titel() const { return ReportLink()->Titel(); }                  \
    const platform::TFont* Window::InfosFont() const { return &ReportLink()->Infos()->Schriftart(); } \
    void Window::SetInfosFont(const platform::TFont& AFont) { ReportLink()->Infos()->SetSchriftart(AFont); } \
    TMarletDataClass Window::SpalteClass() const { return SpalteClassName::StaticDataClass(); }

namespace druckformat_dialog {

// The order of these captions fixes the combo box indexes: 0 left, 1 centred, 2 right.
// ListAlignmentIndex and ListAlignmentOfIndex spell out the same order and have to change along
// with it.
QStringList ListAlignments()
{
    return {QStringLiteral("Linksbündig"), QStringLiteral("Zentriert"), QStringLiteral("Rechtsbündig")};
}

// Maps by name instead of casting, so the order of the captions does not depend on the numeric
// values of TAlignment. A value outside the three cases gives -1, which a combo box shows as no
// selection.
int ListAlignmentIndex(TAlignment AAlignment)
{
    switch (AAlignment) {
    case TAlignment::taLeftJustify:
        return 0;
    case TAlignment::taCenter:
        return 1;
    case TAlignment::taRightJustify:
        return 2;
    }
    return -1;
}

// Inverse of ListAlignmentIndex for 0 to 2. Any other index, -1 included, becomes left-justified,
// which is why StoreControls asks for an index of at least 0 before calling it.
TAlignment ListAlignmentOfIndex(int AIndex)
{
    return AIndex == 1 ? TAlignment::taCenter : AIndex == 2 ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
}

} // namespace druckformat_dialog

// ---------------------------------------------------------------------------
// The common part

TListenDruckformatDialog::TListenDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent)
    : TDruckformatDesignDialog(ALink, AParent)
{
}

// Releases just the columns in FHidden. The visible ones sit in the table's column list and must
// not be released here; AddButtonClick and ClearColumnLists take a released column out of FHidden,
// so none is released twice.
TListenDruckformatDialog::~TListenDruckformatDialog()
{
    // The hidden entries' columns belong to the window.
    for (TZETListenSpalte* spalte : FHidden)
        TMarletDataAbstractObject::Release(spalte);
}

// Reads the column pointer back from the entry's user data. It was stored as void* from a
// TZETListenSpalte*, so the cast back has to name exactly that type. The entry does not own the
// column; a null entry gives null.
TZETListenSpalte* TListenDruckformatDialog::SpalteOf(const QListWidgetItem* AnItem)
{
    return AnItem ? static_cast<TZETListenSpalte*>(AnItem->data(Qt::UserRole).value<void*>()) : nullptr;
}

// Text of an entry in the visible list: a column named "Fach" with the heading "Kurs" reads "Fach
// (Kurs)". Both values go into one arg call, so a "%2" inside a name is not taken for a
// placeholder. It has to be set again after the heading changes.
QString TListenDruckformatDialog::EntryText(const TZETListenSpalte* ASpalte)
{
    return QStringLiteral("%1 (%2)").arg(ASpalte->Name(), ASpalte->Überschrift());
}

// Creates the controls for the table settings and returns their group without placing it; the
// calling window adds it to the layout of its own page. LoadControls and StoreControls of the base
// use these controls unconditionally, so a derived window has to call this in its constructor.
QWidget* TListenDruckformatDialog::BuildTablePage(QWidget* APage)
{
    using namespace druckformat_dialog;
    auto* group = new QGroupBox(QStringLiteral("Tabelle"), APage);
    auto* grid = new QGridLayout(group);
    // The last argument is the font tag, the number that FontOfTag and SetFontOfTag resolve to a
    // font: 0 is the table heading here, 1 further down is the table rows.
    AddFontRow(grid, 1, QStringLiteral("Überschrift"), 0);
    grid->addWidget(new QLabel(QStringLiteral("Ausrichtung"), group), 2, 1);
    ÜberschriftAusrichtungComboBox = NewComboBox(ListAlignments(), group);
    grid->addWidget(ÜberschriftAusrichtungComboBox, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Hintergrundfarbe"), group), 3, 1);
    ÜberschriftHintergrundfarbeComboBox = NewColorComboBox(group);
    grid->addWidget(ÜberschriftHintergrundfarbeComboBox, 3, 2);
    AddFontRow(grid, 4, QStringLiteral("Zeilen"), 1);
    grid->addWidget(new QLabel(QStringLiteral("Ausrichtung"), group), 5, 1);
    AusrichtungComboBox = NewComboBox(ListAlignments(), group);
    grid->addWidget(AusrichtungComboBox, 5, 2);
    grid->addWidget(new QLabel(QStringLiteral("Hintergrundfarbe"), group), 6, 1);
    Hintergrundfarbe1ComboBox = NewColorComboBox(group);
    grid->addWidget(Hintergrundfarbe1ComboBox, 6, 2);
    grid->addWidget(new QLabel(QStringLiteral("Gerade Zeilen"), group), 7, 1);
    GeradeZeilenfarbeComboBox = NewColorComboBox(group);
    grid->addWidget(GeradeZeilenfarbeComboBox, 7, 2);
    grid->setColumnStretch(2, 1);
    SpaltenbreiteBenutzerdefiniertCheckBox = NewCheckBox(QStringLiteral("Benutzerdefinierte Spaltenbreite "), group);
    grid->addWidget(SpaltenbreiteBenutzerdefiniertCheckBox, 8, 0, 1, 3);
    WordBreakCheckBox = NewCheckBox(QStringLiteral("Text in Zellen umbrechen"), group);
    grid->addWidget(WordBreakCheckBox, 9, 0, 1, 3);
    return group;
}

// Continues the tags of the table page with 2 for the title and 3 for the information area. Tag 4
// is added on request only, because the base versions of FontOfTag and SetFontOfTag do not know
// it: a window passing true has to override both.
QGroupBox* TListenDruckformatDialog::BuildTitleFontsGroup(QWidget* AParent, bool AWithBemerkung)
{
    auto* group = new QGroupBox(QStringLiteral("Schriftarten"), AParent);
    auto* grid = new QGridLayout(group);
    AddFontRow(grid, 0, QStringLiteral("Planüberschrift"), 2);
    AddFontRow(grid, 1, QStringLiteral("Infobereich"), 3);
    if (AWithBemerkung)
        AddFontRow(grid, 2, QStringLiteral("Bemerkung"), 4);
    grid->setColumnStretch(2, 1);
    return group;
}

// Creates the page with the two column lists, the buttons between them and the fields for the
// selected column. Unlike the table settings, which StoreControls collects, these fields write
// straight into the selected column through handlers of their own.
void TListenDruckformatDialog::BuildSpaltenPage()
{
    SpaltenPage = AddPage(QStringLiteral("Spalten"));
    auto* grid = new QGridLayout(SpaltenPage);
    grid->addWidget(new QLabel(QStringLiteral("Sichtbare Spalten"), SpaltenPage), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Nicht sichtbare Spalten"), SpaltenPage), 0, 2);
    SpaltenListBox = new QListWidget(SpaltenPage);
    UnsichtbareSpaltenListBox = new QListWidget(SpaltenPage);
    // With sorting on, an entry's row says nothing about its place in FHidden. Entries are
    // therefore tied to their columns by the stored pointer and not by row. The visible list must
    // stay unsorted, since its order is the order of the table's columns.
    UnsichtbareSpaltenListBox->setSortingEnabled(true);
    grid->addWidget(SpaltenListBox, 1, 0);
    grid->addWidget(UnsichtbareSpaltenListBox, 1, 2);
    auto* buttons = new QVBoxLayout;
    AddButton = new QPushButton(QStringLiteral("< Hinzufügen"), SpaltenPage);
    RemoveButton = new QPushButton(QStringLiteral("Entfernen >"), SpaltenPage);
    UpButton = new QPushButton(QStringLiteral("▲"), SpaltenPage);
    UpButton->setToolTip(QStringLiteral("Splate nach oben verschieben"));
    DownButton = new QPushButton(QStringLiteral("▼"), SpaltenPage);
    DownButton->setToolTip(QStringLiteral("Spalte nach unten verschieben"));
    for (QPushButton* b : {AddButton, RemoveButton, UpButton, DownButton}) {
        // Push buttons in a QDialog are auto-default unless told otherwise; without this, pressing
        // Return in the heading field could trigger one of the column buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 1);

    auto* details = new QGridLayout;
    SpaltenÜberschriftLabel = new QLabel(QStringLiteral("Überschrift"), SpaltenPage);
    details->addWidget(SpaltenÜberschriftLabel, 0, 0);
    SpaltenÜberschriftEdit = new QLineEdit(SpaltenPage);
    details->addWidget(SpaltenÜberschriftEdit, 0, 1);
    SpaltenInhaltNichtWiederholenCheckBox = new QCheckBox(QStringLiteral("Gleiche Inhalte nicht wiederholen"), SpaltenPage);
    details->addWidget(SpaltenInhaltNichtWiederholenCheckBox, 1, 1);
    SpaltenBreiteLabel = new QLabel(QStringLiteral(" Breite (mm)"), SpaltenPage);
    details->addWidget(SpaltenBreiteLabel, 2, 0);
    SpaltenBreiteEdit = new QSpinBox(SpaltenPage);
    // The spin box clamps what it is given to this range. Were MaxBreite() 100, a stored width of
    // 120 would show as 100, while the column keeps 120 until the user changes the field.
    SpaltenBreiteEdit->setRange(0, MaxBreite());
    details->addWidget(SpaltenBreiteEdit, 2, 1);
    grid->addLayout(details, 2, 0, 1, 3);

    // Passing this as the context object ends the connections when the window is destroyed, so the
    // lambdas cannot run on a window that is gone.
    connect(AddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
    connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveButtonClick(); });
    connect(UpButton, &QPushButton::clicked, this, [this] { UpButtonClick(); });
    connect(DownButton, &QPushButton::clicked, this, [this] { DownButtonClick(); });
    connect(UnsichtbareSpaltenListBox, &QListWidget::itemDoubleClicked, this,
            [this] { UnsichtbareSpaltenListBoxDblClick(); });
    connect(SpaltenListBox, &QListWidget::itemDoubleClicked, this, [this] { SpaltenListBoxDblClick(); });
    // Selecting an entry refreshes the column controls.
    connect(SpaltenListBox, &QListWidget::itemSelectionChanged, this, [this] { EditChange(); });
    connect(UnsichtbareSpaltenListBox, &QListWidget::itemSelectionChanged, this, [this] { EditChange(); });
    connect(SpaltenÜberschriftEdit, &QLineEdit::textChanged, this, [this] { SpaltenÜberschriftEditChange(); });
    connect(SpaltenInhaltNichtWiederholenCheckBox, &QCheckBox::toggled, this,
            [this] { SpaltenInhaltNichtWiederholenEditChange(); });
    connect(SpaltenBreiteEdit, &QSpinBox::valueChanged, this, [this] { SpaltenBreiteEditChange(); });
}

// Selects the window's chosen start page each time the window is shown, before the base handles
// the event. A window that leaves FErsteSeite null keeps the current page.
void TListenDruckformatDialog::showEvent(QShowEvent* AEvent)
{
    if (FErsteSeite)
        PageControl->setCurrentWidget(FErsteSeite);
    TDruckformatDesignDialog::showEvent(AEvent);
}

// Resolves a tag given to AddFontRow to the font inside the link. The pointer refers to the link's
// own data, not to a copy. An unknown tag gives null; overrides handle their extra tags and pass
// the rest on to this version.
const platform::TFont* TListenDruckformatDialog::FontOfTag(int ATag) const
{
    switch (ATag) {
    case 0:
        return &Tabelle()->ÜberschriftSchriftart();
    case 1:
        return &Tabelle()->Schriftart();
    case 2:
        return &Titel()->Schriftart();
    case 3:
        return InfosFont();
    default:
        return nullptr;
    }
}

// Counterpart of FontOfTag; the two switches have to list the same tags, or a font could be shown
// but not changed. An unknown tag is ignored.
void TListenDruckformatDialog::SetFontOfTag(int ATag, const platform::TFont& AFont)
{
    switch (ATag) {
    case 0:
        Tabelle()->SetÜberschriftSchriftart(AFont);
        break;
    case 1:
        Tabelle()->SetSchriftart(AFont);
        break;
    case 2:
        Titel()->SetSchriftart(AFont);
        break;
    case 3:
        SetInfosFont(AFont);
        break;
    default:
        break;
    }
}

// Takes ownership of the column: from here on FHidden is responsible for releasing it, so callers
// pass an object that belongs to no column list. The entry shows the name alone, without the
// heading that EntryText adds.
void TListenDruckformatDialog::AddHidden(TZETListenSpalte* ASpalte)
{
    FHidden.push_back(ASpalte);
    auto* item = new QListWidgetItem(ASpalte->Name());
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(ASpalte)));
    UnsichtbareSpaltenListBox->addItem(item);
}

// The entries go first because they hold raw pointers to the columns; releasing the columns before
// that would leave entries pointing at destroyed objects. The visible columns are untouched, as
// the table keeps them.
void TListenDruckformatDialog::ClearColumnLists()
{
    SpaltenListBox->clear();
    UnsichtbareSpaltenListBox->clear();
    for (TZETListenSpalte* spalte : FHidden)
        TMarletDataAbstractObject::Release(spalte);
    FHidden.clear();
}

// Fills the controls from the link and can run repeatedly on the same window. Derived versions
// call it first and then load their own controls; the name patterns come in through
// LoadNamePatterns, which the windows override.
void TListenDruckformatDialog::LoadControls()
{
    using namespace druckformat_dialog;
    if (TMarletI18nManager* manager = I18nManager())
        manager->TranslateStrings(this, true);
    // Restoring loads again: the lists are built afresh.
    ClearColumnLists();
    TZETListenTabelle* tabelle = Tabelle();
    TZETListenSpalten* spalten = tabelle->SpaltenListe();
    // Adds the visible columns in table order, so that row i of the list is column i of the table.
    // MoveSelected passes list rows directly to the table's column list and depends on this;
    // adding and removing keep both in step.
    for (int32_t i = 0; i < spalten->Count(); ++i) {
        TZETListenSpalte* spalte = spalten->GetItem(i);
        auto* item = new QListWidgetItem(EntryText(spalte));
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(spalte)));
        SpaltenListBox->addItem(item);
    }
    // The number of possible contents is asked of an instance, because the column class is known
    // only at run time through SpalteClass(). The probe belongs to no list and is released as soon
    // as the count is read.
    auto* probe = static_cast<TZETListenSpalte*>(SpalteClass()->Create(nullptr));
    const int count = probe->InhaltCount();
    TMarletDataAbstractObject::Release(probe);
    // Creates a hidden column for each content the table does not show. With a count of 5 and a
    // table containing contents 0 and 3, columns for 1, 2 and 4 are created. The ordinal is passed
    // as uint8_t, so the count must not exceed 256.
    for (int inhalt = 0; inhalt < count; ++inhalt) {
        if (spalten->ContainsInhalt(uint8_t(inhalt)))
            continue;
        auto* spalte = static_cast<TZETListenSpalte*>(SpalteClass()->Create(nullptr));
        spalte->SetInhaltOrdinal(uint8_t(inhalt));
        AddHidden(spalte);
    }

    // An alignment without a caption leaves the box with no selection, and StoreControls then
    // keeps the table's value.
    ÜberschriftAusrichtungComboBox->setCurrentIndex(ListAlignmentIndex(tabelle->ÜberschriftAusrichtung()));
    ÜberschriftHintergrundfarbeComboBox->SetValue(tabelle->ÜberschriftHintergrundfarbe());
    AusrichtungComboBox->setCurrentIndex(ListAlignmentIndex(tabelle->Ausrichtung()));
    Hintergrundfarbe1ComboBox->SetValue(tabelle->Hintergrundfarbe1());
    // The box for even rows works on Hintergrundfarbe2, despite the different name; StoreControls
    // uses the same pairing.
    GeradeZeilenfarbeComboBox->SetValue(tabelle->Hintergrundfarbe2());
    SpaltenbreiteBenutzerdefiniertCheckBox->setChecked(tabelle->SpaltenbreiteBenutzerdefiniert());
    WordBreakCheckBox->setChecked(Link()->WordBreak());
    LoadFontEdits();
    LoadLinkBase();
    LoadNamePatterns();
}

// Writes the table settings back to the link. The column list is not handled here, since the
// column handlers have already changed it. Fonts are not written here either; they go through
// SetFontOfTag.
void TListenDruckformatDialog::StoreControls()
{
    using namespace druckformat_dialog;
    TZETListenTabelle* tabelle = Tabelle();
    // An empty selection means that the stored value had no caption. Skipping it preserves that
    // value, where converting -1 would replace it with left-justified.
    if (ÜberschriftAusrichtungComboBox->currentIndex() >= 0)
        tabelle->SetÜberschriftAusrichtung(ListAlignmentOfIndex(ÜberschriftAusrichtungComboBox->currentIndex()));
    tabelle->SetÜberschriftHintergrundfarbe(ÜberschriftHintergrundfarbeComboBox->Value());
    if (AusrichtungComboBox->currentIndex() >= 0)
        tabelle->SetAusrichtung(ListAlignmentOfIndex(AusrichtungComboBox->currentIndex()));
    tabelle->SetHintergrundfarbe1(Hintergrundfarbe1ComboBox->Value());
    tabelle->SetHintergrundfarbe2(GeradeZeilenfarbeComboBox->Value());
    tabelle->SetSpaltenbreiteBenutzerdefiniert(SpaltenbreiteBenutzerdefiniertCheckBox->isChecked());
    Link()->SetWordBreak(WordBreakCheckBox->isChecked());
    StoreLinkBase();
    StoreNamePatterns();
}

// Moves the selected hidden column to the end of the table. A new column is created with the
// table's list as its owner and takes over the values by Assign; the window's own object is then
// released instead of being handed over.
void TListenDruckformatDialog::AddButtonClick()
{
    if (IsUpdatingControls())
        return;
    QListWidgetItem* item = ListenFensterAuswahl(UnsichtbareSpaltenListBox);
    if (!item)
        return;
    // The pointer has to be read before the entry is deleted, because the entry is what leads to
    // the column.
    TZETListenSpalte* hidden = SpalteOf(item);
    delete UnsichtbareSpaltenListBox->takeItem(UnsichtbareSpaltenListBox->row(item));
    TZETListenSpalten* spalten = Tabelle()->SpaltenListe();
    auto* spalte = static_cast<TZETListenSpalte*>(SpalteClass()->Create(spalten));
    spalte->Assign(hidden);
    // Taken out of FHidden before it is released, so that neither the destructor nor
    // ClearColumnLists meets the pointer again.
    std::erase(FHidden, hidden);
    TMarletDataAbstractObject::Release(hidden);
    // Appended to the table and, below, to the list widget, which keeps rows and column indexes
    // equal.
    spalten->Add(spalte);
    auto* entry = new QListWidgetItem(EntryText(spalte));
    entry->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(spalte)));
    SpaltenListBox->addItem(entry);
    SetModified(true);
}

// Moves the selected column from the table to the hidden list. The hidden object is a copy, so
// heading, width and the other values taken over by Assign are still there when the column is
// added again.
void TListenDruckformatDialog::RemoveButtonClick()
{
    if (IsUpdatingControls())
        return;
    QListWidgetItem* item = ListenFensterAuswahl(SpaltenListBox);
    if (!item)
        return;
    const int row = SpaltenListBox->row(item);
    TZETListenSpalte* spalte = SpalteOf(item);
    // The copy has to be complete before the table deletes the original. It is created without an
    // owner, as AddHidden expects.
    auto* copy = static_cast<TZETListenSpalte*>(SpalteClass()->Create(nullptr));
    copy->Assign(spalte);
    // The entry goes before its column does, so the visible list at no point holds a pointer to a
    // deleted column.
    delete SpaltenListBox->takeItem(row);
    TZETListenSpalten* spalten = Tabelle()->SpaltenListe();
    spalten->Delete(spalten->IndexOf(spalte));
    AddHidden(copy);
    SetModified(true);
}

// Moves the selected column by ADelta places in the list and in the table alike. With the entries
// A, B, C and C selected, a delta of -1 gives row 2 and target 1, hence A, C, B.
void TListenDruckformatDialog::MoveSelected(int ADelta)
{
    if (IsUpdatingControls())
        return;
    QListWidgetItem* item = ListenFensterAuswahl(SpaltenListBox);
    if (!item)
        return;
    const int row = SpaltenListBox->row(item);
    const int target = row + ADelta;
    // Stops at both ends: the first entry cannot move up nor the last one down, and SetModified is
    // not reached.
    if (target < 0 || target >= SpaltenListBox->count())
        return;
    // Between takeItem and insertItem the list is one entry short and its selection changes by
    // itself. The bracket makes the column handlers return early until list and table agree again.
    BeginUpdateControls();
    QListWidgetItem* taken = SpaltenListBox->takeItem(row);
    SpaltenListBox->insertItem(target, taken);
    // The target counts positions after the removal, as insertItem above does. Both sides have to
    // use the same convention, or the rows would no longer match the columns.
    Tabelle()->SpaltenListe()->Move(row, target);
    // Selects the moved entry again, so that repeated clicks carry the same column further.
    SpaltenListBox->setCurrentItem(taken);
    EndUpdateControls();
    SetModified(true);
}

void TListenDruckformatDialog::UpButtonClick()
{
    MoveSelected(-1);
}

void TListenDruckformatDialog::DownButtonClick()
{
    MoveSelected(1);
}

// Writes each change of the text directly into the selected column and renews the entry, whose
// text contains the heading. It returns early while UpdateControlStates fills the field, since
// that is no input by the user.
void TListenDruckformatDialog::SpaltenÜberschriftEditChange()
{
    if (IsUpdatingControls())
        return;
    QListWidgetItem* item = ListenFensterAuswahl(SpaltenListBox);
    if (!item)
        return;
    TZETListenSpalte* spalte = SpalteOf(item);
    spalte->SetÜberschrift(SpaltenÜberschriftEdit->text());
    item->setText(EntryText(spalte));
    SetModified(true);
}

// Applies the tick to the selected column at once. Without a selection nothing is changed and the
// format is not marked as modified.
void TListenDruckformatDialog::SpaltenInhaltNichtWiederholenEditChange()
{
    if (IsUpdatingControls())
        return;
    if (QListWidgetItem* item = ListenFensterAuswahl(SpaltenListBox)) {
        SpalteOf(item)->SetInhaltNichtWiederholen(SpaltenInhaltNichtWiederholenCheckBox->isChecked());
        SetModified(true);
    }
}

// Stores the width in the selected column directly. UpdateControlStates sets the same spin box
// when another column is selected; the check on IsUpdatingControls keeps that from counting as an
// edit.
void TListenDruckformatDialog::SpaltenBreiteEditChange()
{
    if (IsUpdatingControls())
        return;
    if (QListWidgetItem* item = ListenFensterAuswahl(SpaltenListBox)) {
        TZETListenSpalte* spalte = SpalteOf(item);
        spalte->SetBreite(SpaltenBreiteEdit->value());
        item->setText(EntryText(spalte));
        SetModified(true);
    }
}

// Brings buttons and column fields into line with the selection. It also loads the selected
// column's values into the fields, so it is the reading counterpart of the three column handlers.
void TListenDruckformatDialog::UpdateControlStates()
{
    TDruckformatDesignDialog::UpdateControlStates();
    // The column list is tested as well because it exists only once BuildSpaltenPage has run.
    if (!Link() || !SpaltenListBox)
        return;
    QListWidgetItem* visible = ListenFensterAuswahl(SpaltenListBox);
    // With three entries and the last one selected, row is 2: up is enabled as 2 > 0, down is
    // disabled as 2 < 2 fails. With a single entry both are disabled.
    const int row = visible ? SpaltenListBox->row(visible) : -1;
    AddButton->setEnabled(ListenFensterAuswahl(UnsichtbareSpaltenListBox) != nullptr);
    RemoveButton->setEnabled(visible != nullptr);
    UpButton->setEnabled(visible && row > 0);
    DownButton->setEnabled(visible && row < SpaltenListBox->count() - 1);
    // Setting the fields emits the same signals as typing. Inside this bracket the handlers return
    // early; otherwise merely selecting a column could write to it and mark the format as
    // modified.
    BeginUpdateControls();
    if (!visible) {
        SpaltenÜberschriftLabel->setEnabled(false);
        SpaltenÜberschriftEdit->setEnabled(false);
        SpaltenÜberschriftEdit->clear();
        SpaltenInhaltNichtWiederholenCheckBox->setEnabled(false);
        SpaltenInhaltNichtWiederholenCheckBox->setChecked(false);
        SpaltenBreiteLabel->setEnabled(false);
        SpaltenBreiteEdit->setEnabled(false);
        SpaltenBreiteEdit->setValue(0);
    } else {
        const TZETListenSpalte* spalte = SpalteOf(visible);
        SpaltenÜberschriftLabel->setEnabled(true);
        SpaltenÜberschriftEdit->setEnabled(true);
        // setText moves the cursor to the end and drops the undo history. While the user types,
        // the column already holds the same text, so the comparison leaves the cursor where it is.
        if (SpaltenÜberschriftEdit->text() != spalte->Überschrift())
            SpaltenÜberschriftEdit->setText(spalte->Überschrift());
        SpaltenInhaltNichtWiederholenCheckBox->setEnabled(true);
        SpaltenInhaltNichtWiederholenCheckBox->setChecked(spalte->InhaltNichtWiederholen());
        // Read from the check box and not from the table, so the width field follows a tick even
        // before StoreControls has written it. The width is shown in either case and can be edited
        // only with user-defined widths.
        const bool breite = SpaltenbreiteBenutzerdefiniertCheckBox->isChecked();
        SpaltenBreiteLabel->setEnabled(breite);
        SpaltenBreiteEdit->setEnabled(breite);
        SpaltenBreiteEdit->setValue(spalte->Breite());
    }
    EndUpdateControls();
}

// ---------------------------------------------------------------------------
// Substitution lists

TVertretungslisteDruckformatDialog::TVertretungslisteDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent)
    : TListenDruckformatDialog(ALink, AParent)
{
    setWindowTitle(platform::ResStr(SFensterVertretungsliste));
    ListePage = AddPage(QStringLiteral("Liste"));
    {
        auto* page = new QVBoxLayout(ListePage);
        page->addWidget(BuildTablePage(ListePage));
        AutoOffsetCheckBox = NewCheckBox(QStringLiteral("Gleiche Inhalte hervorheben"), ListePage);
        DoppelstundenExpandierenCheckBox =
            NewCheckBox(QStringLiteral("Doppel-/Blockstunden je Position wiederholen"), ListePage);
        KlassenausfallCheckBox = NewCheckBox(QStringLiteral("Klassenfehlzeit Termine anzeigen"), ListePage);
        AufsichtenCheckBox = NewCheckBox(QStringLiteral("Aufsichten anzeigen"), ListePage);
        SeitenumbruchCheckBox = NewCheckBox(QStringLiteral("Jede Tabelle auf neuer Seite beginnen"), ListePage);
        // Hands the box to the base class through FSeitenumbruch; the box itself is neither loaded
        // nor stored by this window's own LoadControls and StoreControls.
        FSeitenumbruch = SeitenumbruchCheckBox;
        auto* boxes = new QGridLayout;
        boxes->addWidget(AutoOffsetCheckBox, 0, 0);
        boxes->addWidget(DoppelstundenExpandierenCheckBox, 0, 1);
        boxes->addWidget(KlassenausfallCheckBox, 1, 0);
        boxes->addWidget(AufsichtenCheckBox, 1, 1);
        boxes->addWidget(SeitenumbruchCheckBox, 2, 0);
        page->addLayout(boxes);
        page->addWidget(BuildPaddingGroup(ListePage));
        page->addStretch(1);
    }
    BuildSpaltenPage();
    UeberschriftPage = AddPage(QStringLiteral("Überschrift"));
    {
        auto* page = new QVBoxLayout(UeberschriftPage);
        // Asks for the remark font row as well, whose tag 4 is resolved by this window's FontOfTag
        // and SetFontOfTag.
        page->addWidget(BuildTitleFontsGroup(UeberschriftPage, true));
        auto* grid = new QGridLayout;
        FehlendeLehrerCheckBox = NewCheckBox(QStringLiteral("Fehlende Lehrer anzeigen"), UeberschriftPage);
        grid->addWidget(FehlendeLehrerCheckBox, 0, 0);
        FehlendeLehrerLabel = new QLabel(QStringLiteral("Überschrift"), UeberschriftPage);
        grid->addWidget(FehlendeLehrerLabel, 0, 1);
        FehlendeLehrerEdit = NewLineEdit(UeberschriftPage);
        grid->addWidget(FehlendeLehrerEdit, 0, 2);
        FehlendeKlassenCheckBox = NewCheckBox(QStringLiteral("Fehlende Klassen anzeigen"), UeberschriftPage);
        grid->addWidget(FehlendeKlassenCheckBox, 1, 0);
        FehlendeKlassenLabel = new QLabel(QStringLiteral("Überschrift"), UeberschriftPage);
        grid->addWidget(FehlendeKlassenLabel, 1, 1);
        FehlendeKlassenEdit = NewLineEdit(UeberschriftPage);
        grid->addWidget(FehlendeKlassenEdit, 1, 2);
        grid->setColumnStretch(2, 1);
        page->addLayout(grid);
        HeuteMorgenCheckBox =
            NewCheckBox(QStringLiteral("\"Heute\" und \"Morgen\" statt des Wochentags anzeigen"), UeberschriftPage);
        page->addWidget(HeuteMorgenCheckBox);
        page->addStretch(1);
    }
    SeitePage = AddPage(QStringLiteral("Seite"));
    {
        auto* page = new QVBoxLayout(SeitePage);
        page->addWidget(BuildNamePatternGroup(SeitePage, true));
        page->addWidget(BuildLogoGroup(SeitePage));
        page->addStretch(1);
    }
    FErsteSeite = ListePage;
}

// Ties the window to its link and column class. The base reaches the table, title and information
// font through these accessors, and SpalteClass decides which kind of column it creates when it
// fills or changes the lists.
ZET_LIST_WINDOW_ACCESSORS(TVertretungslisteDruckformatDialog, TZETVertretungslisteReportLink, TZETVertretungslisteSpalte)

const platform::TFont* TVertretungslisteDruckformatDialog::FontOfTag(int ATag) const
{
    // Tag 4 is the remark font, which this window's link provides; other tags go to the base.
    if (ATag == 4)
        return &ReportLink()->Bemerkung()->Schriftart();
    return TListenDruckformatDialog::FontOfTag(ATag);
}

void TVertretungslisteDruckformatDialog::SetFontOfTag(int ATag, const platform::TFont& AFont)
{
    if (ATag == 4)
        ReportLink()->Bemerkung()->SetSchriftart(AFont);
    else
        TListenDruckformatDialog::SetFontOfTag(ATag, AFont);
}

// Called from the base LoadControls. Header and cell patterns are separate values in the link, so
// each has its own field.
void TVertretungslisteDruckformatDialog::LoadNamePatterns()
{
    NameHeaderEdit->setText(ReportLink()->NamePatternHeader());
    NameCellEdit->setText(ReportLink()->NamePatternCell());
}

void TVertretungslisteDruckformatDialog::StoreNamePatterns()
{
    ReportLink()->SetNamePatternHeader(NameHeaderEdit->text());
    ReportLink()->SetNamePatternCell(NameCellEdit->text());
}

// The base has to run first, as it builds the column lists and loads the shared table settings;
// the values below exist for substitution lists alone and come from the table, the infos and the
// link itself.
void TVertretungslisteDruckformatDialog::LoadControls()
{
    TListenDruckformatDialog::LoadControls();
    TZETVertretungslisteReportLink* link = ReportLink();
    const TZETListenTabelle* tabelle = link->Tabelle();
    AutoOffsetCheckBox->setChecked(tabelle->AutoOffset());
    DoppelstundenExpandierenCheckBox->setChecked(tabelle->DoppelstundenExpandieren());
    KlassenausfallCheckBox->setChecked(tabelle->KlassenausfallInfo());
    AufsichtenCheckBox->setChecked(tabelle->Aufsichten());
    const TZETVertretungslisteInfos* infos = link->Infos();
    FehlendeLehrerCheckBox->setChecked(infos->FehlendeLehrer());
    FehlendeLehrerEdit->setText(infos->FehlendeLehrerUeberschrift());
    FehlendeKlassenCheckBox->setChecked(infos->FehlendeKlassen());
    FehlendeKlassenEdit->setText(infos->FehlendeKlassenUeberschrift());
    HeuteMorgenCheckBox->setChecked(link->HeuteMorgen());
}

// Mirrors LoadControls: a setting added to one has to be added to the other, or it would be shown
// but lost, or stored without having been loaded.
void TVertretungslisteDruckformatDialog::StoreControls()
{
    TListenDruckformatDialog::StoreControls();
    TZETVertretungslisteReportLink* link = ReportLink();
    TZETListenTabelle* tabelle = link->Tabelle();
    tabelle->SetAutoOffset(AutoOffsetCheckBox->isChecked());
    tabelle->SetDoppelstundenExpandieren(DoppelstundenExpandierenCheckBox->isChecked());
    tabelle->SetKlassenausfallInfo(KlassenausfallCheckBox->isChecked());
    tabelle->SetAufsichten(AufsichtenCheckBox->isChecked());
    TZETVertretungslisteInfos* infos = link->Infos();
    infos->SetFehlendeLehrer(FehlendeLehrerCheckBox->isChecked());
    infos->SetFehlendeLehrerUeberschrift(FehlendeLehrerEdit->text());
    infos->SetFehlendeKlassen(FehlendeKlassenCheckBox->isChecked());
    infos->SetFehlendeKlassenUeberschrift(FehlendeKlassenEdit->text());
    link->SetHeuteMorgen(HeuteMorgenCheckBox->isChecked());
}

void TVertretungslisteDruckformatDialog::UpdateControlStates()
{
    TListenDruckformatDialog::UpdateControlStates();
    if (!Link())
        return;
    // Unticking only disables the heading field. StoreControls writes its text regardless of the
    // tick, so the heading is still there when the option is switched on again.
    FehlendeLehrerLabel->setEnabled(FehlendeLehrerCheckBox->isChecked());
    FehlendeLehrerEdit->setEnabled(FehlendeLehrerCheckBox->isChecked());
    FehlendeKlassenLabel->setEnabled(FehlendeKlassenCheckBox->isChecked());
    FehlendeKlassenEdit->setEnabled(FehlendeKlassenCheckBox->isChecked());
}

// ---------------------------------------------------------------------------
// Event and course lists

TVeranstaltungslisteDruckformatDialog::TVeranstaltungslisteDruckformatDialog(TMarletDxReportLink* ALink,
                                                                             QWidget* AParent)
    : TListenDruckformatDialog(ALink, AParent)
{
    setWindowTitle(platform::ResStr(SFensterVeranstaltungsliste));
    SeitePage = AddPage(QStringLiteral("Seite"));
    {
        auto* page = new QVBoxLayout(SeitePage);
        // No remark row here, so the base versions of the font methods suffice for this window.
        page->addWidget(BuildTitleFontsGroup(SeitePage, false));
        QLabel* layoutLabel = nullptr;
        AddHeadingRows(SeitePage, page, layoutLabel, UeberschriftLayoutComboBox, ZusatzinfosCheckBox,
                       QStringLiteral("Nächste Liste auf neuer Seite beginnen"));
        // The pointer goes the opposite way from the substitution and time account windows: they
        // create the box and assign it to FSeitenumbruch, whereas here FSeitenumbruch is read
        // after AddHeadingRows.
        SeitenumbruchCheckBox = FSeitenumbruch;
        page->addStretch(1);
    }
    TabellePage = AddPage(QStringLiteral("Tabelle"));
    {
        auto* page = new QVBoxLayout(TabellePage);
        page->addWidget(BuildTablePage(TabellePage));
        page->addWidget(BuildPaddingGroup(TabellePage));
        page->addStretch(1);
    }
    WeitereListenPage = AddPage(QStringLiteral("Weitere Listen"));
    {
        auto* grid = new QGridLayout(WeitereListenPage);
        LehrerSollIstVergleichCheckBox =
            NewCheckBox(QStringLiteral("Lehrer-Zeitkonto unter Veranstaltungsliste"), WeitereListenPage);
        grid->addWidget(LehrerSollIstVergleichCheckBox, 0, 0, 1, 2);
        LehrerSollIstVergleichLabel = new QLabel(QStringLiteral("Lehrer-Zeitkonto"), WeitereListenPage);
        grid->addWidget(LehrerSollIstVergleichLabel, 1, 0);
        // Starts empty; LoadControls fills it with the available formats, and only for a teacher's
        // event list.
        LehrerSollIstVergleichComboBox = NewComboBox({}, WeitereListenPage);
        grid->addWidget(LehrerSollIstVergleichComboBox, 1, 1);
        LehrerSollIstVergleichAufNeuerSeiteCheckBox =
            NewCheckBox(QStringLiteral("Auf neuer Seite beginnen"), WeitereListenPage);
        grid->addWidget(LehrerSollIstVergleichAufNeuerSeiteCheckBox, 2, 0, 1, 2);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(3, 1);
    }
    BuildSpaltenPage();
    FErsteSeite = SeitePage;
}

// The course list window derives from this one and has no accessors of its own, so its link must
// also be castable to TZETVeranstaltungslisteReportLink.
ZET_LIST_WINDOW_ACCESSORS(TVeranstaltungslisteDruckformatDialog, TZETVeranstaltungslisteReportLink, TZETVeranstaltungslisteSpalte)

void TVeranstaltungslisteDruckformatDialog::LoadNamePatterns()
{
    NameHeaderEdit->setText(ReportLink()->NamePatternHeader());
    NameCellEdit->setText(ReportLink()->NamePatternCell());
}

void TVeranstaltungslisteDruckformatDialog::StoreNamePatterns()
{
    ReportLink()->SetNamePatternHeader(NameHeaderEdit->text());
    ReportLink()->SetNamePatternCell(NameCellEdit->text());
}

// Extends the base with the heading layout, the additional information and the attached time
// account. The last applies only if the link is a TZETLehrerVeranstaltungslisteReportLink; for
// other event lists the combo box stays empty.
void TVeranstaltungslisteDruckformatDialog::LoadControls()
{
    TListenDruckformatDialog::LoadControls();
    TZETVeranstaltungslisteReportLink* link = ReportLink();
    const int layout = int(link->Tabelle()->ÜberschriftLayout());
    // A layout value beyond the entries selects nothing: with 3 entries, 2 is the last valid index
    // and 3 becomes -1. StoreControls then leaves the stored layout alone.
    UeberschriftLayoutComboBox->setCurrentIndex(layout < UeberschriftLayoutComboBox->count() ? layout : -1);
    ZusatzinfosCheckBox->setChecked(link->Zusatzinfos());
    // Emptied first because loading can happen again, for instance on restoring, and the formats
    // would otherwise appear twice.
    LehrerSollIstVergleichComboBox->clear();
    if (const auto* lehrer = dynamic_cast<const TZETLehrerVeranstaltungslisteReportLink*>(link)) {
        druckformat_dialog::FillFormatComboBox(LehrerSollIstVergleichComboBox,
                                               TZETLehrerSollIstVergleichDruckformat::StaticDataClass());
        // The link has no separate flag for the option: a time account format that is set means
        // ticked, null means unticked.
        if (lehrer->Zeitkonto()) {
            LehrerSollIstVergleichCheckBox->setChecked(true);
            druckformat_dialog::SelectFormat(LehrerSollIstVergleichComboBox, lehrer->Zeitkonto());
            LehrerSollIstVergleichAufNeuerSeiteCheckBox->setChecked(lehrer->ZeitkontoAufNeuerSeite());
        } else {
            LehrerSollIstVergleichCheckBox->setChecked(false);
        }
    }
}

void TVeranstaltungslisteDruckformatDialog::StoreControls()
{
    TListenDruckformatDialog::StoreControls();
    TZETVeranstaltungslisteReportLink* link = ReportLink();
    if (UeberschriftLayoutComboBox->currentIndex() >= 0)
        link->Tabelle()->SetÜberschriftLayout(TZETUeberschriftLayout(UeberschriftLayoutComboBox->currentIndex()));
    link->SetZusatzinfos(ZusatzinfosCheckBox->isChecked());
    if (auto* lehrer = dynamic_cast<TZETLehrerVeranstaltungslisteReportLink*>(link)) {
        auto* konto = druckformat_dialog::SelectedFormat(LehrerSollIstVergleichComboBox);
        // Needs both the tick and a selected format. A tick with nothing selected is stored like
        // no tick: the format becomes null and the new-page flag false, so the flag is not kept
        // without an account to apply to.
        if (konto && LehrerSollIstVergleichCheckBox->isChecked()) {
            lehrer->SetZeitkonto(CheckedDataCast<TZETLehrerSollIstVergleichDruckformat>(konto));
            lehrer->SetZeitkontoAufNeuerSeite(LehrerSollIstVergleichAufNeuerSeiteCheckBox->isChecked());
        } else {
            lehrer->SetZeitkonto(nullptr);
            lehrer->SetZeitkontoAufNeuerSeite(false);
        }
    }
}

// Label and format list follow the tick. Unlike the headings of the substitution list, the choice
// is not kept when unticked, as StoreControls then clears the format.
void TVeranstaltungslisteDruckformatDialog::UpdateControlStates()
{
    TListenDruckformatDialog::UpdateControlStates();
    if (!Link())
        return;
    LehrerSollIstVergleichLabel->setEnabled(LehrerSollIstVergleichCheckBox->isChecked());
    LehrerSollIstVergleichComboBox->setEnabled(LehrerSollIstVergleichCheckBox->isChecked());
}

// An event list window with another caption and one page less. The base constructor has already
// built the pages and set its own caption, which is replaced here.
TKurslisteDruckformatDialog::TKurslisteDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent)
    : TVeranstaltungslisteDruckformatDialog(ALink, AParent)
{
    setWindowTitle(platform::ResStr(SFensterKursliste));
    // The page is hidden, not removed: its controls still exist, and the inherited LoadControls,
    // StoreControls and UpdateControlStates go on using them.
    ShowPage(WeitereListenPage, false);
}

// ---------------------------------------------------------------------------
// Teacher time account

TLehrerSollIstVergleichDruckformatDialog::TLehrerSollIstVergleichDruckformatDialog(TMarletDxReportLink* ALink,
                                                                                   QWidget* AParent)
    : TListenDruckformatDialog(ALink, AParent)
{
    setWindowTitle(platform::ResStr(SFensterZeitkonto));
    SeitePage = AddPage(QStringLiteral("Seite"));
    {
        auto* page = new QVBoxLayout(SeitePage);
        page->addWidget(BuildTitleFontsGroup(SeitePage, false));
        SeitenumbruchCheckBox = NewCheckBox(QStringLiteral("Nächste Liste auf neuer Seite beginnen"), SeitePage);
        // Makes the box known to the base class, as in the substitution list window.
        FSeitenumbruch = SeitenumbruchCheckBox;
        page->addWidget(SeitenumbruchCheckBox);
        // Built with false, where the substitution list passes true; in keeping with that, this
        // window loads and stores the header pattern alone.
        page->addWidget(BuildNamePatternGroup(SeitePage, false));
        page->addWidget(BuildLogoGroup(SeitePage));
        page->addStretch(1);
    }
    TabellePage = AddPage(QStringLiteral("Tabelle"));
    {
        auto* page = new QVBoxLayout(TabellePage);
        page->addWidget(BuildTablePage(TabellePage));
        page->addWidget(BuildPaddingGroup(TabellePage));
        page->addStretch(1);
    }
    BuildSpaltenPage();
    FErsteSeite = SeitePage;
}

// The time account brings its own column class, so the base offers its contents in the column
// lists without further code in this window.
ZET_LIST_WINDOW_ACCESSORS(TLehrerSollIstVergleichDruckformatDialog, TZETLehrerSollIstVergleichReportLink, TZETLehrerSollIstVergleichSpalte)

void TLehrerSollIstVergleichDruckformatDialog::LoadNamePatterns()
{
    NameHeaderEdit->setText(ReportLink()->NamePatternHeader());
}

// Writes the header pattern only; NameCellEdit is not touched in this window.
void TLehrerSollIstVergleichDruckformatDialog::StoreNamePatterns()
{
    ReportLink()->SetNamePatternHeader(NameHeaderEdit->text());
}

// ---------------------------------------------------------------------------

namespace {

// Registers a factory for one window class under the given name. The lambda captures nothing; the
// window type comes from the template argument, the name from the caller, and the two have to be
// kept matching by hand.
template <class TWindow>
void RegisterDesignWindowClass(const char* AClassName)
{
    // The factory creates the window with new and passes it on; nothing here keeps the pointer, so
    // its lifetime rests with the parent or the caller.
    platform::RegisterReportLinkDesignWindow(
        AClassName, [](TMarletDxReportLink* ALink, QWidget* AParent) { return new TWindow(ALink, AParent); });
}

} // namespace

// Registers the plan windows together with the list windows, each under its own class name. It has
// to run before a design window is requested by name, and a new window class needs a line here to
// be found that way.
void RegisterDruckformatDesignWindows()
{
    RegisterDesignWindowClass<TKlassenPlanDruckformatDialog>("TKlassenPlanDruckformatDialog");
    RegisterDesignWindowClass<TLehrerPlanDruckformatDialog>("TLehrerPlanDruckformatDialog");
    RegisterDesignWindowClass<TRaumPlanDruckformatDialog>("TRaumPlanDruckformatDialog");
    RegisterDesignWindowClass<TFachPlanDruckformatDialog>("TFachPlanDruckformatDialog");
    RegisterDesignWindowClass<TAufsichtsPlanDruckformatDialog>("TAufsichtsPlanDruckformatDialog");
    RegisterDesignWindowClass<TVertretungslisteDruckformatDialog>("TVertretungslisteDruckformatDialog");
    RegisterDesignWindowClass<TVeranstaltungslisteDruckformatDialog>("TVeranstaltungslisteDruckformatDialog");
    RegisterDesignWindowClass<TKurslisteDruckformatDialog>("TKurslisteDruckformatDialog");
    RegisterDesignWindowClass<TLehrerSollIstVergleichDruckformatDialog>("TLehrerSollIstVergleichDruckformatDialog");
}
