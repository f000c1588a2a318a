/*
 * Builds a settings dialog of many pages whose controls are tied to the options object, the colour
 * storage and the owner in the site information. The Build methods add the pages and register a
 * load and a store closure for most controls, while password pairs and the start file settings are
 * handled separately. Fill copies the stored values into the controls. OK runs ApplyAndSave, which
 * checks the input first, then runs the store closures and writes the files, so edits in the
 * controls take effect only there. Page list and page stack must stay in step, because a row
 * number serves as page index.
 */
#include "app/fOptionsDialog.h"

#include "app/fMain.h"
#include "app/fMRUDialog.h"
#include "app/fNamePatternDialog.h"
#include "app/uShellUser.h"
#include "app/uStorageModule.h"
#include "controls/uColors.h"
#include "foundation/MarletContainers.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "foundation/TesmarPaths.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uSite.h"
#include "plan/uStatistik.h"
#include "remote/uNetwork.h"
#include "views/fEmergencyMessageDialog.h"
#include "views/fSendMessageDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTime>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace fOptionsDialog_ {
MARLET_RESOURCESTRING(SOptCaption, "Tesmar Optionen");
MARLET_RESOURCESTRING(SOptOk, "OK");
MARLET_RESOURCESTRING(SOptCancel, "Abbrechen");
MARLET_RESOURCESTRING(SOptMissing,
                      "Verpflichtende Angaben fehlen. Bitte machen Sie die mit * gekennzeichneten Angaben. ");
// CheckPasswords shows this text and the next one as two parts of one message.
MARLET_RESOURCESTRING(SOptPwdMismatch1, "Kennwort und Kennwortbestätigung stimmen nicht überein.");
MARLET_RESOURCESTRING(SOptPwdMismatch2, "Löschen Sie beide oder geben Sie sie erneut ein.");
MARLET_RESOURCESTRING(SOptBadStartFile,
                      "Falsche Startdatei. Die Startdatei muss die Endung \".tesmar\" haben.");
// SaveAll hands the file name to the message box as the argument for the %s.
MARLET_RESOURCESTRING(SOptSaveFailed, "Datei \"%s\" konnte nicht gespeichert werden.");
// LoadControls leaves the password boxes empty, so this placeholder is the only sign that a
// password is stored.
MARLET_RESOURCESTRING(SOptPwdStored, "Kennwort gespeichert (leer lassen, um es zu behalten)");
MARLET_RESOURCESTRING(SOptPwdClear, "Entfernen");

// The row of the country in OptionsCountryList, counted from 0. FillRegionList compares it with
// the row chosen in the country box, so a change to the order of that list must be matched here,
// or the region box would appear for another country.
constexpr int CountryDeutschland = 46;

// The position in this array becomes the stored alignment, because Combo saves the row number: 0
// is left, 1 is right and 2 is centred. Another order would change the meaning of options already
// saved.
const char* const Alignments[] = {"Linksbündig", "Rechtsbündig", "Zentriert"};

// Decodes the literals as UTF-8 so that umlauts come out right, and keeps their order, which
// matters wherever the row number is the stored value.
QStringList Items(std::initializer_list<const char*> ATexts)
{
    QStringList items;
    for (const char* text : ATexts)
        items << QString::fromUtf8(text);
    return items;
}

QStringList AlignmentItems()
{
    return Items({Alignments[0], Alignments[1], Alignments[2]});
}

// Packs a colour with red in the lowest byte: Rgb(255, 69, 0) gives 255 + 69 * 256 = 17919, or
// 0x0045FF. The parts are not masked, so each has to lie between 0 and 255 to stay out of its
// neighbour's byte.
constexpr TColor Rgb(int R, int G, int B)
{
    return TColor(R | (G << 8) | (B << 16));
}
// Marks a system colour by 0xFF in the top byte and keeps its number below: SystemColor(22) is
// 0xFF000016. An ordinary colour from Rgb has 0 in that byte, so the two kinds cannot be confused.
constexpr TColor SystemColor(int N)
{
    return TColor(0xFF000000u | uint32_t(N));
}

// The defaults of the scheduler colours by index.
TColor DefaultSchedulerColor(int AIndex)
{
    // Five colours stand in each row, so index 9 is the last one of the second row, Rgb(33, 120,
    // 86). BuildFarben addresses the entries by number, which means that an entry must not be
    // moved.
    static const TColor colors[50] = {
        Rgb(205, 219, 241), Rgb(255, 255, 255), Rgb(47, 79, 79),   Rgb(255, 69, 0),    Rgb(255, 0, 255),
        Rgb(255, 204, 143), Rgb(255, 255, 128), Rgb(47, 79, 79),   Rgb(220, 20, 60),   Rgb(33, 120, 86),
        Rgb(255, 255, 128), Rgb(0, 119, 0),     Rgb(0, 206, 209),  Rgb(64, 92, 140),   Rgb(166, 191, 219),
        Rgb(255, 255, 255), Rgb(188, 254, 190), Rgb(192, 192, 192), Rgb(0, 128, 192),  Rgb(0, 0, 255),
        Rgb(138, 174, 234), Rgb(104, 134, 253), Rgb(214, 230, 248), Rgb(196, 236, 111), Rgb(242, 242, 0),
        Rgb(255, 0, 0),     Rgb(128, 255, 128), Rgb(0, 128, 0),    SystemColor(22),    Rgb(192, 192, 192),
        SystemColor(22),    Rgb(168, 130, 0),   Rgb(242, 242, 0),  Rgb(255, 128, 255), Rgb(0, 128, 192),
        Rgb(192, 192, 192), Rgb(220, 20, 60),   Rgb(242, 242, 0),  SystemColor(22),    Rgb(0, 0, 205),
        Rgb(255, 160, 122), SystemColor(22),    Rgb(255, 250, 205), Rgb(173, 255, 47), Rgb(220, 20, 60),
        Rgb(220, 20, 60),   Rgb(46, 139, 87),   Rgb(1, 107, 194),  Rgb(0, 0, 255),     Rgb(0, 102, 255)};
    // An index outside 0 to 49 gives 0, which is black, instead of a read beyond the table.
    return AIndex >= 0 && AIndex < 50 ? colors[AIndex] : 0;
}

TTesmarOptions* Opt()
{
    // Asks for the options at each call, so the closures need not keep a pointer to them. The
    // callers use the result without a test: the options object has to exist before controls are
    // loaded or stored.
    return GetOptions();
}

// Gives null when there is no site information. The closures on the owner's fields test for that,
// so without an owner they have nothing to show and write nothing.
TZETBesitzer* Owner()
{
    TZETSiteInfo* site = GetSiteInfo();
    return site ? site->Besitzer() : nullptr;
}

// Appends a titled group to the page and returns the form layout into which the caller puts its
// rows. The cast is not checked at run time: the page must have a QVBoxLayout, as AddPage gives
// it. Groups appear in the order of the calls.
QFormLayout* AddGroup(QWidget* APage, const QString& ACaption)
{
    auto* group = new QGroupBox(ACaption, APage);
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    static_cast<QVBoxLayout*>(APage->layout())->addWidget(group);
    return form;
}

// Puts a wrapped paragraph straight onto the page, between the groups, and needs the same kind of
// page layout as AddGroup.
void AddText(QWidget* APage, const QString& AText)
{
    auto* label = new QLabel(AText, APage);
    label->setWordWrap(true);
    static_cast<QVBoxLayout*>(APage->layout())->addWidget(label);
}

} // namespace fOptionsDialog_

const QStringList& OptionsRegionList()
{
    // Made at the first call and then shared by reference. The owner's region is stored and looked
    // up by its text, not by its row, so the order matters for display only, while a changed
    // spelling would leave a stored region without a match.
    static const QStringList regions = fOptionsDialog_::Items(
        {"Baden-Württemberg", "Bayern", "Berlin", "Brandenburg", "Bremen", "Hamburg", "Hessen", "Niedersachsen",
         "Sachsen-Anhalt", "Sachsen", "Saarland", "Schleswig-Holstein", "Thüringen", "Mecklenburg-Vorpommern",
         "Rheinland-Pfalz", "Nordrhein-Westfalen"});
    return regions;
}

// ---------------------------------------------------------------------------
// Binding helpers: each makes one control, puts it into a group and binds it
// to a getter and a setter.

namespace fOptionsDialog_ {

// The member pointers have to fit exactly: the getter returns T by value and the setter takes a
// const reference. T is deduced from both, so a pair with differing types does not compile.
// Getters that return a reference, such as those for fonts, need FontObject or closures of their
// own.
template <class T>
using TGetter = T (TTesmarOptions::*)() const;
template <class T>
using TSetter = void (TTesmarOptions::*)(const T&);

} // namespace fOptionsDialog_

// Turns a property name into two arguments, the getter and the setter: OPT_BIND(Reload) becomes
// &TTesmarOptions::Reload and &TTesmarOptions::SetReload. It therefore works only for properties
// whose setter is the getter's name with "Set" in front.
#define OPT_BIND(Property) &TTesmarOptions::Property, &TTesmarOptions::Set##Property

namespace fOptionsDialog_ {

// Makes the usual kinds of controls and hands each one to Bind with a closure that loads it and
// one that stores it. The closures run long after the builder, a local variable of the Build
// method, is gone. They therefore capture the control and the member pointers by value and must
// not refer to the builder.
struct TBuilder
{
    // Takes the control, its key, the load closure and the store closure, in this order;
    // OPT_BUILDER directs it to AddBinding.
    std::function<void(QWidget*, const QString&, std::function<void()>, std::function<void()>)> Bind;
    // The parent of the controls made next. It does not follow AddPage, so a method that adds a
    // second page has to set it again.
    QWidget* Page = nullptr;

    template <class T>
    QCheckBox* Check(QFormLayout* AGroup, const QString& ACaption, const QString& AKey, TGetter<T> AGet,
                     TSetter<T> ASet)
    {
        // The conversions to bool and back to T allow an option of another type, as long as it
        // converts both ways: a value other than 0 shows as checked and comes back as T(true).
        auto* box = new QCheckBox(ACaption, Page);
        AGroup->addRow(box);
        Bind(
            box, AKey, [box, AGet] { box->setChecked(bool((Opt()->*AGet)())); },
            [box, ASet] { (Opt()->*ASet)(T(box->isChecked())); });
        return box;
    }
    QLineEdit* Text(QFormLayout* AGroup, const QString& ACaption, const QString& AKey, TGetter<QString> AGet,
                    TSetter<QString> ASet)
    {
        auto* box = new QLineEdit(Page);
        AGroup->addRow(ACaption, box);
        Bind(
            box, AKey, [box, AGet] { box->setText((Opt()->*AGet)()); },
            [box, ASet] { (Opt()->*ASet)(box->text()); });
        return box;
    }
    template <class T>
    QSpinBox* Spin(QFormLayout* AGroup, const QString& ACaption, const QString& AKey, TGetter<T> AGet,
                   TSetter<T> ASet, int AMin, int AMax, const QString& ASuffix = QString())
    {
        auto* box = new QSpinBox(Page);
        // The range applies to loaded values as well as to typed ones. With a range of 0 to 20, a
        // stored 50 is shown as 20, and OK then stores 20. The result is cast to T, so AMax must
        // also fit the option's type.
        box->setRange(AMin, AMax);
        // The blank is added here, so callers pass the bare unit, such as "Pixel".
        if (!ASuffix.isEmpty())
            box->setSuffix(QStringLiteral(" ") + ASuffix);
        AGroup->addRow(ACaption, box);
        Bind(
            box, AKey, [box, AGet] { box->setValue(int((Opt()->*AGet)())); },
            [box, ASet] { (Opt()->*ASet)(T(box->value())); });
        return box;
    }
    // A list of fixed items whose index is the stored value.
    template <class T>
    QComboBox* Combo(QFormLayout* AGroup, const QString& ACaption, const QString& AKey, const QStringList& AItems,
                     TGetter<T> AGet, TSetter<T> ASet)
    {
        // The row number itself is saved, so the order of AItems is part of the stored format. New
        // items belong at the end of the list.
        auto* box = new QComboBox(Page);
        box->addItems(AItems);
        AGroup->addRow(ACaption, box);
        Bind(
            box, AKey, [box, AGet] { box->setCurrentIndex(int((Opt()->*AGet)())); },
            [box, ASet] {
                // A stored number without a matching row leaves the box at -1. Skipping the store
                // then keeps that number in the options instead of replacing it with -1.
                if (box->currentIndex() >= 0)
                    (Opt()->*ASet)(T(box->currentIndex()));
            });
        return box;
    }
    // A list of items, each standing for a value of its own.
    template <class T>
    QComboBox* ValueCombo(QFormLayout* AGroup, const QString& ACaption, const QString& AKey,
                          const std::vector<std::pair<QString, int>>& AItems, TGetter<T> AGet, TSetter<T> ASet)
    {
        auto* box = new QComboBox(Page);
        // The value travels as item data, so the rows may stand in any order and the numbers may
        // have gaps, unlike in Combo.
        for (const auto& [text, value] : AItems)
            box->addItem(text, value);
        AGroup->addRow(ACaption, box);
        // findData gives -1 for a value that no item carries. The box then shows nothing, and the
        // test in the store closure keeps the stored value.
        Bind(
            box, AKey, [box, AGet] { box->setCurrentIndex(box->findData(int((Opt()->*AGet)()))); },
            [box, ASet] {
                if (box->currentIndex() >= 0)
                    (Opt()->*ASet)(T(box->currentData().toInt()));
            });
        return box;
    }
    // A box of suggestions that takes free text.
    QComboBox* FreeCombo(QFormLayout* AGroup, const QString& ACaption, const QString& AKey, const QStringList& AItems,
                         TGetter<QString> AGet, TSetter<QString> ASet)
    {
        auto* box = new QComboBox(Page);
        // Being editable, the box shows a stored text even when it is not among the items, and the
        // store closure takes back whatever stands in the edit.
        box->setEditable(true);
        box->addItems(AItems);
        AGroup->addRow(ACaption, box);
        Bind(
            box, AKey, [box, AGet] { box->setCurrentText((Opt()->*AGet)()); },
            [box, ASet] { (Opt()->*ASet)(box->currentText()); });
        return box;
    }
    QComboBox* FontName(QFormLayout* AGroup, const QString& ACaption, const QString& AKey, TGetter<QString> AGet,
                        TSetter<QString> ASet)
    {
        // The free text lets a stored font name survive on a machine where that font is not
        // installed.
        return FreeCombo(AGroup, ACaption, AKey, QFontDatabase::families(), AGet, ASet);
    }
    // The "Bold" toggle of a style byte: down adds bold, up stores no style.
    QToolButton* Bold(QFormLayout* AGroup, const QString& AKey, TGetter<uint8_t> AGet, TSetter<uint8_t> ASet)
    {
        auto* button = new QToolButton(Page);
        button->setText(QStringLiteral("F"));
        button->setToolTip(QStringLiteral("Fett"));
        button->setCheckable(true);
        AGroup->addRow(QString(), button);
        // Bit 0 of the style stands for bold. With a stored style of 2, a pressed button gives 2 |
        // 1 = 3, while a released button stores 0 and so drops the other bits as well.
        Bind(
            button, AKey, [button, AGet] { button->setChecked(((Opt()->*AGet)() & 1) != 0); },
            [button, AGet, ASet] {
                (Opt()->*ASet)(button->isChecked() ? uint8_t((Opt()->*AGet)() | 1) : uint8_t(0));
            });
        return button;
    }
    TOptionsColorBox* Color(QFormLayout* AGroup, const QString& ACaption, const QString& AKey,
                     std::function<TColor()> AGet, std::function<void(TColor)> ASet)
    {
        // The general form, for colours that are not an int32_t property of the options: the
        // scheduler colours by index and the fields of the colour storage. The box is returned so
        // that the caller can attach a reset or an OnChange handler.
        auto* box = new TOptionsColorBox(Page);
        AGroup->addRow(ACaption, box);
        Bind(
            box, AKey, [box, AGet] { box->SetValue(AGet()); }, [box, ASet] { ASet(box->Value()); });
        return box;
    }
    TOptionsColorBox* Color(QFormLayout* AGroup, const QString& ACaption, const QString& AKey, TGetter<int32_t> AGet,
                     TSetter<int32_t> ASet)
    {
        // Wraps the two member pointers in closures that convert between int32_t and TColor, and
        // leaves the rest to the general form.
        return Color(
            AGroup, ACaption, AKey, [AGet] { return TColor((Opt()->*AGet)()); },
            [ASet](TColor AValue) { (Opt()->*ASet)(int32_t(AValue)); });
    }
};

} // namespace fOptionsDialog_

// ---------------------------------------------------------------------------

TOptionsColorBox::TOptionsColorBox(QWidget* AParent) : QPushButton(AParent)
{
    setFixedWidth(140);
    connect(this, &QPushButton::clicked, this, [this] {
        // A cancelled colour dialog returns an invalid colour, and the old value then stays. A
        // chosen one is packed with red in the lowest byte, the layout that Rgb uses: red 255,
        // green 69 and blue 0 give 17919.
        const QColor chosen = QColorDialog::getColor(QColor::fromRgba(ColorToARGB(FValue)), this);
        if (chosen.isValid())
            SetValue(TColor(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16)));
    });
}

// Loading, the colour dialog and the resets all come through here, so the button's background and
// any listener follow the value. OnChange is called even when the new value equals the old one; a
// handler that set the same box again would call itself without end.
void TOptionsColorBox::SetValue(int32_t AValue)
{
    FValue = AValue;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(platform::ColorToCssName(AValue)));
    if (OnChange)
        OnChange();
}

// Builds the frame first, then the pages, then the link to the settings storage. The buttons and
// the label for missing data come before the Build calls, because handlers connected there lead to
// UpdateControlStates, which uses them. No stored option is read into the controls here; that is
// left to Fill.
TOptionsDialog::TOptionsDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fOptionsDialog_;
    setWindowTitle(platform::ResStr(SOptCaption));
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    FPageList = new QListWidget(this);
    FPageList->setMaximumWidth(190);
    FPages = new QStackedWidget(this);
    body->addWidget(FPageList);
    body->addWidget(FPages, 1);
    layout->addLayout(body, 1);
    // The row number goes to the stack unchanged, which is right only because AddPage appends to
    // the list and the stack in the same call.
    connect(FPageList, &QListWidget::currentRowChanged, FPages, &QStackedWidget::setCurrentIndex);

    FMissingData = new QLabel(platform::ResStr(SOptMissing), this);
    FMissingData->setStyleSheet(QStringLiteral("color: #b00000;"));
    FMissingData->setWordWrap(true);
    layout->addWidget(FMissingData);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOkButton = new QPushButton(platform::ResStr(SOptOk), this);
    FOkButton->setDefault(true);
    FCancelButton = new QPushButton(platform::ResStr(SOptCancel), this);
    buttons->addWidget(FOkButton);
    buttons->addWidget(FCancelButton);
    layout->addLayout(buttons);
    // The dialog closes only when ApplyAndSave returns true. After a refused entry it stays open,
    // and what was typed is kept.
    connect(FOkButton, &QPushButton::clicked, this, [this] {
        if (ApplyAndSave())
            SetModalResult(mrOk);
    });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    // The order of these calls is the order of the rows, and so decides which page a remembered
    // row number means. Some methods add several pages: BuildPlananzeige adds three, which makes
    // "Termine" row 5. A page put in between shifts the rows after it against the numbers already
    // stored.
    BuildMeineDaten();
    BuildPlandatei();
    BuildPlananzeige();
    BuildTermine();
    BuildFarben();
    BuildKalender();
    BuildBezeichnungen();
    BuildKommunikation();
    BuildVollbild();
    BuildEinstellungen();
    BuildAnsicht();
    BuildVertretungsplan();
    BuildInfozeile();
    BuildJetzt();
    // Gives the dialog a defined page to start with, which stays when no usable row has been
    // stored and no start page is asked for.
    SelectPage(QStringLiteral("Plandatei"));
    // The settings keep the page last shown.
    if (TStorageModule* module = StorageModule())
        SetStorage(module->Storage());
    SetStorageKey(QStringLiteral("OptionsDialog"));
    OnLoadProperties = [this](TMarletForm*) {
        if (TMarletStorage* storage = Storage()) {
            const int32_t page = storage->ReadInteger(StorageKey() + QStringLiteral("\\PageControl"),
                                                      QStringLiteral("ActiveOndoPage"), 0);
            // A number that fits no row, for example from a dialog with more pages, is ignored,
            // and the row already selected stays.
            if (page >= 0 && page < FPageList->count())
                FPageList->setCurrentRow(page);
        }
    };
    OnSaveProperties = [this](TMarletForm*) {
        if (TMarletStorage* storage = Storage())
            storage->WriteInteger(StorageKey() + QStringLiteral("\\PageControl"), QStringLiteral("ActiveOndoPage"),
                                  FPageList->currentRow());
    };
    // The pages scroll: the dialog fits a small screen (1280 x 720) as it is.
    QSize size(1000, 640);
    // Limits the size to 95 percent of the usable screen area. With 1280 x 720 available that is
    // 1216 x 684, so 1000 x 640 remains; with 1024 x 600 it is 973 x 570, which cuts both sides.
    // Without a primary screen the full size is used.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);
    SetPosition(TFormPosition::poScreenCenter);
}

TOptionsDialog::~TOptionsDialog()
{
    // Called here because the members of this class still exist at this point. In the destructor
    // of a base class they would already be gone, and virtual calls would no longer reach this
    // class.
    BeforeDestruction();
}

// Wraps an empty page in a scroll area and appends it to the stack and its caption to the list, so
// that both get the same index. The vertical layout made here is the one to which AddGroup and
// AddText cast.
QWidget* TOptionsDialog::AddPage(const QString& ACaption)
{
    auto* scroll = new QScrollArea(FPages);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* layout = new QVBoxLayout(page);
    layout->setAlignment(Qt::AlignTop);
    scroll->setWidget(page);
    FPages->addWidget(scroll);
    FPageList->addItem(ACaption);
    // The page and caption added last are remembered for what follows: OPT_BUILDER and the
    // password macro take the page, AddBinding the caption. A binding made after a further AddPage
    // is therefore filed under the newer caption.
    FCurrentPage = page;
    FCurrentCaption = ACaption;
    return page;
}

// Registers a control with its two closures. LoadControls and ApplyAndSave go through the bindings
// in the order of these calls, so a control that depends on another has to be bound after it, as
// the region is after the country.
void TOptionsDialog::AddBinding(QWidget* AControl, const QString& AKey, std::function<void()> ALoad,
                                std::function<void()> AStore)
{
    // The key doubles as object name. It has to be unique, because Control returns the first
    // binding that carries it.
    AControl->setObjectName(AKey);
    FBindings.push_back({FCurrentCaption, AKey, AControl, std::move(ALoad), std::move(AStore)});
}

// Finds only what went through AddBinding. The password boxes, the start file controls and the
// size and bold controls of FontObject have object names but no binding of their own, so their
// names give null here.
QWidget* TOptionsDialog::Control(const QString& AKey) const
{
    for (const TBinding& binding : FBindings)
        if (binding.Key == AKey)
            return binding.Control;
    return nullptr;
}

// Returns a pointer into FPasswords, or null for an unknown key. It should not be kept while the
// pages are still being built, because each new pair is appended to the same container.
TOptionsDialog::TPasswordPair* TOptionsDialog::PasswordPair(const QString& AKey)
{
    for (TPasswordPair& pair : FPasswords)
        if (pair.Key == AKey)
            return &pair;
    return nullptr;
}

// The button ids are the numeric values of the enum. The cast holds because BuildPlandatei adds
// nothing but radio buttons to the group; a mode without a button gives null.
QRadioButton* TOptionsDialog::StartModeButton(TTesmarStartFileMode AMode) const
{
    return static_cast<QRadioButton*>(FStartModes->button(int(AMode)));
}

// Looks for an exact match of the caption. Selecting the row also switches the stack through the
// signal connected in the constructor. With an unknown caption the page stays as it is and the
// result is false.
bool TOptionsDialog::SelectPage(const QString& ACaption)
{
    for (int i = 0; i < FPageList->count(); ++i)
        if (FPageList->item(i)->text() == ACaption) {
            FPageList->setCurrentRow(i);
            return true;
        }
    return false;
}

QString TOptionsDialog::ActivePage() const
{
    const QListWidgetItem* item = FPageList->currentItem();
    // A list without a current row gives an empty string instead of a read through null.
    return item ? item->text() : QString();
}

QStringList TOptionsDialog::PageCaptions() const
{
    QStringList captions;
    for (int i = 0; i < FPageList->count(); ++i)
        captions << FPageList->item(i)->text();
    return captions;
}

void TOptionsDialog::SelectStartPage(TZETOptionsTabs ATab)
{
    // The texts have to be spelled exactly as in the AddPage calls. SelectPage compares strings
    // and its result is not looked at here, so a renamed page would quietly leave the current one
    // in place.
    switch (ATab) {
    case TZETOptionsTabs::optMeineDaten: SelectPage(QStringLiteral("Meine Daten")); break;
    case TZETOptionsTabs::optEinstellungen: SelectPage(QStringLiteral("Einstellungen")); break;
    case TZETOptionsTabs::optKalender: SelectPage(QStringLiteral("Kalender")); break;
    case TZETOptionsTabs::optVollbild: SelectPage(QStringLiteral("Vollbild")); break;
    case TZETOptionsTabs::optTermine: SelectPage(QStringLiteral("Termine")); break;
    case TZETOptionsTabs::optVertretungsplan: SelectPage(QStringLiteral("Vertretungsplan")); break;
    // The planning pages are not part of this edition; their tabs keep the
    // page shown.
    default: break;
    }
}

// ---------------------------------------------------------------------------
// The pages.

namespace fOptionsDialog_ {
// Binds an owner field to a text box.
void OwnerText(TBuilder& B, QFormLayout* AGroup, const QString& ACaption, const QString& AKey,
               const QString& (TZETBesitzer::*AGet)() const, void (TZETBesitzer::*ASet)(const QString&))
{
    // The owner's accessors belong to another class than the options and return a reference, so
    // TBuilder::Text cannot take them. The key and binding scheme is the same.
    auto* box = new QLineEdit(B.Page);
    AGroup->addRow(ACaption, box);
    B.Bind(
        box, AKey,
        [box, AGet] {
            // Without an owner the box keeps what it has.
            if (TZETBesitzer* owner = Owner())
                box->setText((owner->*AGet)());
        },
        [box, AGet, ASet] {
            // Only a text that differs reaches the setter, so confirming the dialog without
            // touching the field makes no call on the owner.
            if (TZETBesitzer* owner = Owner(); owner && (owner->*AGet)() != box->text())
                (owner->*ASet)(box->text());
        });
}
} // namespace fOptionsDialog_

// Declares the local builder B and has to come after AddPage, since it copies the page made last.
// Bind passes everything on to AddBinding. The copy in B.Page does not change with a later
// AddPage, whereas FCurrentPage and the caption do, so methods with several pages assign B.Page by
// hand.
#define OPT_BUILDER                                                                                                  \
    fOptionsDialog_::TBuilder B;                                                                                     \
    B.Page = FCurrentPage;                                                                                           \
    B.Bind = [this](QWidget* C, const QString& K, std::function<void()> L, std::function<void()> S) {                \
        AddBinding(C, K, std::move(L), std::move(S));                                                                \
    }

// Two places of storage meet on this page: the upper group belongs to the owner in the site
// information, the lower one to the options. Country and region need closures of their own,
// because the region list depends on the country.
void TOptionsDialog::BuildMeineDaten()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("Meine Daten"));
    OPT_BUILDER;
    AddText(page, QStringLiteral("* verpflichtende Angaben"));
    QFormLayout* g = AddGroup(page, QStringLiteral("Allgemein"));
    OwnerText(B, g, QStringLiteral("Kunden-Nr."), QStringLiteral("Identifikation"), &TZETBesitzer::Identifikation,
              &TZETBesitzer::SetIdentifikation);
    OwnerText(B, g, QStringLiteral("Anzeigename"), QStringLiteral("DisplayName"), &TZETBesitzer::DisplayName,
              &TZETBesitzer::SetDisplayName);
    OwnerText(B, g, QStringLiteral("Name"), QStringLiteral("Name1"), &TZETBesitzer::Name1, &TZETBesitzer::SetName1);
    // Rows with an empty caption continue the one above, so the three name lines read as one
    // block.
    OwnerText(B, g, QString(), QStringLiteral("Name2"), &TZETBesitzer::Name2, &TZETBesitzer::SetName2);
    OwnerText(B, g, QString(), QStringLiteral("Name3"), &TZETBesitzer::Name3, &TZETBesitzer::SetName3);
    OwnerText(B, g, QStringLiteral("Straße"), QStringLiteral("Strasse"), &TZETBesitzer::Strasse,
              &TZETBesitzer::SetStrasse);
    OwnerText(B, g, QStringLiteral("PLZ"), QStringLiteral("PLZ"), &TZETBesitzer::PLZ, &TZETBesitzer::SetPLZ);
    OwnerText(B, g, QStringLiteral("Ort"), QStringLiteral("Stadt"), &TZETBesitzer::Stadt, &TZETBesitzer::SetStadt);

    FLand = new QComboBox(page);
    FLand->addItems(OptionsCountryList());
    FLand->setMaxVisibleItems(20);
    g->addRow(QStringLiteral("Land *"), FLand);
    // Bound before the region, because the region's loader calls FillRegionList, which needs the
    // country's row to be set already.
    AddBinding(
        FLand, QStringLiteral("Land"),
        [this] {
            // A stored country that is not in the list leaves the box empty.
            FLand->setCurrentIndex(Owner() ? int(OptionsCountryList().indexOf(Owner()->Land())) : -1);
        },
        [this] {
            // As with the owner's text fields, the setter is called only for a real change. An
            // empty box cannot get here through OK, because ApplyAndSave refuses a missing country
            // first.
            if (TZETBesitzer* owner = Owner(); owner && owner->Land() != FLand->currentText())
                owner->SetLand(FLand->currentText());
        });
    FRegion = new QComboBox(page);
    FRegionLabel = new QLabel(QStringLiteral("Region *"), page);
    g->addRow(FRegionLabel, FRegion);
    AddBinding(
        FRegion, QStringLiteral("Region"),
        [this] {
            // The list has to be filled before the stored region can be found in it. A region that
            // is not listed, or a missing owner, gives row -1, which counts as a missing entry
            // when the list has items.
            FillRegionList();
            FRegion->setCurrentIndex(Owner() ? FRegion->findText(Owner()->Region()) : -1);
        },
        [this] {
            // The region list is filled for "Deutschland" only.
            const QString region = FRegion->count() > 0 ? FRegion->currentText() : QString();
            // For other countries the list is empty, so an empty text replaces a region stored
            // earlier.
            if (TZETBesitzer* owner = Owner(); owner && owner->Region() != region)
                owner->SetRegion(region);
        });
    // Another country changes whether a region is needed at all. While the controls are locked the
    // refill is skipped, because the loaders do it themselves at the right moment.
    connect(FLand, &QComboBox::currentIndexChanged, this, [this] {
        if (!LockControlsUpdate())
            FillRegionList();
    });
    // Picking a region can complete the mandatory data, so the OK button has to be worked out
    // again.
    connect(FRegion, &QComboBox::currentIndexChanged, this, [this] { UpdateControlStates(); });

    OwnerText(B, g, QStringLiteral("Dienststelle/SchulNr."), QStringLiteral("Dienststelle"),
              &TZETBesitzer::Dienststelle, &TZETBesitzer::SetDienststelle);
    OwnerText(B, g, QStringLiteral("Schultyp"), QStringLiteral("Schultyp"), &TZETBesitzer::Schultyp,
              &TZETBesitzer::SetSchultyp);
    OwnerText(B, g, QStringLiteral("Homepage"), QStringLiteral("Homepage"), &TZETBesitzer::Homepage,
              &TZETBesitzer::SetHomepage);
    OwnerText(B, g, QStringLiteral("Verantwortlich"), QStringLiteral("Verantwortlich"), &TZETBesitzer::Verantwortlich,
              &TZETBesitzer::SetVerantwortlich);
    OwnerText(B, g, QStringLiteral("E-Mail"), QStringLiteral("Email"), &TZETBesitzer::Email, &TZETBesitzer::SetEmail);

    QFormLayout* m = AddGroup(page, QStringLiteral("Meine Daten"));
    B.Text(m, QStringLiteral("Name"), QStringLiteral("UserName"), OPT_BIND(UserName));
    B.Text(m, QStringLiteral("Kürzel"), QStringLiteral("UserKey"), OPT_BIND(UserKey));
    B.Text(m, QStringLiteral("E-Mail"), QStringLiteral("UserEmail"), OPT_BIND(UserEmail));
    B.Text(m, QStringLiteral("Telefon"), QStringLiteral("UserPhone1"), OPT_BIND(UserPhone1));
    B.Text(m, QString(), QStringLiteral("UserPhone2"), OPT_BIND(UserPhone2));
    B.Text(m, QString(), QStringLiteral("UserPhone3"), OPT_BIND(UserPhone3));
}

namespace fOptionsDialog_ {
// Adds a masked password pair to a group.
TOptionsDialog::TPasswordPair MakePasswordPair(QWidget* APage, QFormLayout* AGroup, const QString& AKey,
                                               const QString& ACaption, const QString& AConfirmCaption)
{
    // Makes only the widgets and their rows. The pair is complete once OPT_SECRET_PAIR has added
    // IsSet and Set, and its button gets a handler in LoadControls. The second box is named after
    // the key with "Confirm" added, as in "SMTPPasswordConfirm".
    TOptionsDialog::TPasswordPair pair;
    pair.Key = AKey;
    pair.Box = new QLineEdit(APage);
    pair.Box->setObjectName(AKey);
    pair.Box->setEchoMode(QLineEdit::Password);
    pair.Confirm = new QLineEdit(APage);
    pair.Confirm->setObjectName(AKey + QStringLiteral("Confirm"));
    pair.Confirm->setEchoMode(QLineEdit::Password);
    pair.Clear = new QPushButton(platform::ResStr(SOptPwdClear), APage);
    auto* row = new QHBoxLayout;
    row->addWidget(pair.Box, 1);
    row->addWidget(pair.Clear);
    AGroup->addRow(ACaption, row);
    AGroup->addRow(AConfirmCaption, pair.Confirm);
    return pair;
}
} // namespace fOptionsDialog_

// Appends a pair and gives it two closures: IsSet tells whether a password is stored, without
// handing it out, and Set writes a new one. The widgets get FCurrentPage as parent, not B.Page.
// Key and Property may differ: the key "FullScreenPassword" belongs to the option Password. The
// do-while shell makes the macro a single statement that ends with a semicolon.
#define OPT_SECRET_PAIR(Group, Key, Property, Caption, Confirm)                                                       \
    do {                                                                                                             \
        FPasswords.push_back(fOptionsDialog_::MakePasswordPair(FCurrentPage, Group, QStringLiteral(Key),             \
                                                               QStringLiteral(Caption), QStringLiteral(Confirm)));   \
        FPasswords.back().IsSet = [] { return !GetOptions()->Property().isEmpty(); };                               \
        FPasswords.back().Set = [](const QString& V) { GetOptions()->Set##Property(V); };                           \
    } while (false)

// The start mode, the start file and the login password of this page have no binding. LoadControls
// fills them, and ApplyAndSave checks and stores them itself, because the file is kept for one of
// the modes only.
void TOptionsDialog::BuildPlandatei()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("Plandatei"));
    OPT_BUILDER;
    QFormLayout* g = AddGroup(page, QStringLiteral("Start"));
    auto* hint = new QLabel(QStringLiteral("Sie können auf Wunsch vorgeben, dass Tesmar beim Start immer automatisch "
                                           "eine bestimmte Plandatei für Sie lädt."),
                            page);
    hint->setWordWrap(true);
    g->addRow(hint);
    FStartModes = new QButtonGroup(this);
    const QStringList modes = Items({"Immer ohne Plandatei starten", "Immer mit Server-Anmeldung starten",
                                     "Immer mit zuletzt geöffneter Plandatei starten",
                                     "Immer mit der folgenden Plandatei starten"});
    // The loop index becomes the button id, which is later cast to TTesmarStartFileMode and back.
    // The texts above therefore have to stand in the order of the enum.
    for (int i = 0; i < modes.size(); ++i) {
        auto* radio = new QRadioButton(modes[i], page);
        FStartModes->addButton(radio, i);
        g->addRow(radio);
    }
    FStartModes->button(0)->setObjectName(QStringLiteral("StartFileMode"));
    FStartFile = new QLineEdit(page);
    FStartFile->setObjectName(QStringLiteral("StartFile"));
    FStartFileButton = new QPushButton(QStringLiteral("Plandatei auswählen..."), page);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FStartFile, 1);
    fileRow->addWidget(FStartFileButton);
    g->addRow(fileRow);
    // The group reports the button that goes off as well as the one that goes on, so the states
    // are worked out twice for one change of mode.
    connect(FStartModes, &QButtonGroup::idToggled, this, [this](int, bool) { UpdateControlStates(); });
    connect(FStartFileButton, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Plandatei auswählen"), FStartFile->text(),
                                                          QStringLiteral("Plandateien (*.tesmar);;Alle Dateien (*)"));
        // A cancelled file dialog returns an empty name, and the path already entered is then
        // kept.
        if (!name.isEmpty())
            FStartFile->setText(name);
    });

    // The login data has a group box of its own so that UpdateControlStates can switch the user
    // name and the password together: disabling a widget disables its children.
    auto* login = new QGroupBox(page);
    FServerLogin = login;
    auto* lg = new QFormLayout(login);
    lg->addRow(new QLabel(
        QStringLiteral("Nur in Verbindung mit der Start-Option \"Immer mit Server-Anmeldung starten\":"), login));
    static_cast<QVBoxLayout*>(page->layout())->addWidget(login);
    // Until the group is done, the new controls belong to the login box. B.Page serves the helper
    // for the user name, while the password macro looks at FCurrentPage, so both are changed here
    // and both are set back to the page afterwards.
    B.Page = login;
    B.Text(lg, QStringLiteral("Benutzer"), QStringLiteral("ServerUserName"), OPT_BIND(ServerUserName));
    FCurrentPage = login;
    OPT_SECRET_PAIR(lg, "ServerUserPwd", ServerUserPassword, "Kennwort", "Bestätigung");
    FCurrentPage = page;
    B.Page = page;

    QFormLayout* s = AddGroup(page, QStringLiteral("Einstellungen"));
    B.Spin(s, QStringLiteral("Diese maximale Anzahl zuletzt geöffneter Dateien anzeigen:"),
           QStringLiteral("LastUsedFilesMax"), OPT_BIND(LastUsedFilesMax), 0, 20);
}

void TOptionsDialog::BuildPlananzeige()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("Plananzeige"));
    OPT_BUILDER;
    QFormLayout* a = AddGroup(page, QStringLiteral("Änderungen"));
    B.Text(a, QStringLiteral("Kennzeichen einer neuen Änderung:"), QStringLiteral("NewChangeLabel"),
           OPT_BIND(NeueAenderungKennzeichen));
    // The row is what is stored, not a number of minutes: "Vor 15 Minuten" is saved as 2. Entries
    // put in between would shift the saved choices after them.
    B.Combo(a, QStringLiteral("Zeitpunkt, ab der eine Änderung als \"neu\" angesehen wird:"),
            QStringLiteral("NeueAenderungAb"),
            Items({"Heute", "Letzte Veröffentlichung", "Vor 15 Minuten", "Vor 30 Minuten", "Vor 45 Minuten",
                   "Vor 1 Stunde", "Vor 2 Stunden", "Vor 4 Stunden", "Vor 8 Stunden", "Vor 1 Tag", "Vor 2 Tagen"}),
            OPT_BIND(NeueAenderungAb));
    B.Text(a, QStringLiteral("Kennzeichen einer Bemerkung in der Spalte \"Vertreter\":"),
           QStringLiteral("RemarkPrefix"), OPT_BIND(RemarkPrefix));
    QFormLayout* g = AddGroup(page, QStringLiteral("Allgemein"));
    B.Text(g, QStringLiteral("Trennzeichen zwischen Kürzeln in Aufzählungen"), QStringLiteral("DetailsSeparator"),
           OPT_BIND(DetailsSeparator));
    B.Check(g, QStringLiteral("Details in Fußzeile anzeigen, z.B. Klassenlehrer, Klassenraum"),
            QStringLiteral("SchedulerFooter"), OPT_BIND(SchedulerFooter));
    B.Check(g, QStringLiteral("Fehlende Klassen/Lehrer in Vertretungsplan-Ansichten in Fußzeile anzeigen"),
            QStringLiteral("AbsenceInfos"), OPT_BIND(AbsenceInfos));
    B.Combo(g, QStringLiteral("Wochenanzeige oben rechts:"), QStringLiteral("SchedulerAbsWeek"),
            Items({"Kalenderwoche", "Absolute Woche"}), OPT_BIND(SchedulerAbsWeek));
    B.Check(g, QStringLiteral("Datum mit Monat in Tagestitel anzeigen"), QStringLiteral("SchedulerDateWithMonth"),
            OPT_BIND(SchedulerDateWithMonth));
    B.Check(g, QStringLiteral("Touch Screen/Maus-Gesten zulassen"), QStringLiteral("TouchGestures"),
            OPT_BIND(TouchMausGesten));
    B.Check(g, QStringLiteral("Register unten anzeigen"), QStringLiteral("SchedulerTabs"), OPT_BIND(SchedulerTabs));
    B.Spin(g, QStringLiteral("Maximal Termine parallel je Stunde anzeigen"), QStringLiteral("SchedulerPosSlotsMax"),
           OPT_BIND(MaxEintraegeParallel), 1, 40);
    B.Check(g, QStringLiteral("Parallele Termine kompakt nebeneinander anordnen"), QStringLiteral("CompactParallels"),
            OPT_BIND(CompactParallels));
    B.Check(g, QStringLiteral("Aufsichten in Lehrerplänen außerhalb von Pausen mit Zeitangabe"),
            QStringLiteral("SupervisionTimes"), OPT_BIND(SupervisionTimes));

    // A second page in the same method. AddPage has moved the caption for the bindings along, but
    // B still points to the first page until the next line.
    QWidget* overview = AddPage(QStringLiteral("Übersichtsplan"));
    B.Page = overview;
    QFormLayout* o = AddGroup(overview, QStringLiteral("Standardvorgaben beim Öffnen dieser Ansicht"));
    B.Spin(o, QStringLiteral("Spalten maximal sichtbar "), QStringLiteral("ScheduleRessourcesCount"),
           OPT_BIND(ScheduleRessourcesCount), 1, 300);
    B.Spin(o, QStringLiteral("Wochentage sichtbar"), QStringLiteral("ScheduleRessourcesDays"),
           OPT_BIND(ScheduleRessourcesDays), 1, 7);
    QWidget* weeks = AddPage(QStringLiteral("Wochenplan"));
    B.Page = weeks;
    QFormLayout* w = AddGroup(weeks, QStringLiteral("Standardvorgaben beim Öffnen dieser Ansicht"));
    B.Spin(w, QStringLiteral("Wochen/Spalten maximal sichtbar"), QStringLiteral("ScheduleWeeksCount"),
           OPT_BIND(ScheduleWeeksCount), 1, 300);
    B.Spin(w, QStringLiteral("Wochentage maximal sichtbar"), QStringLiteral("ScheduleWeeksDays"),
           OPT_BIND(ScheduleWeeksDays), 1, 7);
}

void TOptionsDialog::BuildTermine()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("Termine"));
    OPT_BUILDER;
    QFormLayout* p = AddGroup(page, QStringLiteral("Planeintrag"));
    // Name, size and style are three separate options here, each with its own binding, unlike the
    // single font object that FontObject writes.
    B.FontName(p, QStringLiteral("Schrift"), QStringLiteral("SchedulerFontName"), OPT_BIND(SchedulerFontName));
    B.Spin(p, QStringLiteral("Größe"), QStringLiteral("SchedulerFontSize"), OPT_BIND(SchedulerFontSize), 1, 99);
    B.Bold(p, QStringLiteral("SchedulerFontStyle"), OPT_BIND(SchedulerFontStyle));
    B.Check(p, QStringLiteral("Terminhintergrund mit Farbverlauf"), QStringLiteral("SchedulerUseLessonGradient"),
            OPT_BIND(SchedulerUseLessonGradient));
    B.Check(p, QStringLiteral("Ggf. Textfarbe \"Weiß\" als Komplementärfarbe verwenden"),
            QStringLiteral("SchedulerUseTextComplementColor"), OPT_BIND(SchedulerUseTextComplementColor));
    B.Check(p, QStringLiteral("Bei fehlendem Lehrer/Raum Terminhintergrund hervorheben"),
            QStringLiteral("SchedulerHighlightMissingResource"), OPT_BIND(SchedulerHighlightMissingResource));
    B.Check(p, QStringLiteral("Fehlenden Raum mit \"?-Raum\" darstellen"), QStringLiteral("ShowMissingRoom"),
            OPT_BIND(ShowMissingRoom));
    B.Check(p, QStringLiteral("Fehlenden Lehrer mit \"?-Lehrer\" darstellen"), QStringLiteral("ShowMissingTeacher"),
            OPT_BIND(ShowMissingTeacher));
    B.Check(p, QStringLiteral("Kürzel des Stundenplan-Planobjekts immer anzeigen"), QStringLiteral("AllEventDetails"),
            OPT_BIND(AllEventDetails));
    QFormLayout* c = AddGroup(page, QStringLiteral("Terminüberschriften (z.B. bei Änderungen)"));
    B.FontName(c, QStringLiteral("Schrift"), QStringLiteral("CaptionFontName"), OPT_BIND(CaptionFontName));
    B.Spin(c, QStringLiteral("Größe"), QStringLiteral("CaptionFontSize"), OPT_BIND(CaptionFontSize), 1, 99);
    B.Bold(c, QStringLiteral("CaptionFontStyle"), OPT_BIND(CaptionFontStyle));
    B.Text(c, QStringLiteral("Kennzeichen \"Noch zu veröffentlichen\""), QStringLiteral("NotPublishedLabel"),
           OPT_BIND(NotPublishedLabel));
    QFormLayout* t = AddGroup(page, QStringLiteral("Positions- und Zeitangaben"));
    B.FontName(t, QStringLiteral("Schrift"), QStringLiteral("TimeFontName"), OPT_BIND(TimeFontName));
    B.Spin(t, QStringLiteral("Größe"), QStringLiteral("TimeFontSize"), OPT_BIND(TimeFontSize), 1, 99);
    B.Bold(t, QStringLiteral("TimeFontStyle"), OPT_BIND(TimeFontStyle));
    QFormLayout* h = AddGroup(page, QStringLiteral("Titelangaben oben (Tage)"));
    B.FontName(h, QStringLiteral("Schrift"), QStringLiteral("TitleFontName"), OPT_BIND(TitleFontName));
    B.Spin(h, QStringLiteral("Größe"), QStringLiteral("TitleFontSize"), OPT_BIND(TitleFontSize), 1, 99);
    B.Bold(h, QStringLiteral("TitleFontStyle"), OPT_BIND(TitleFontStyle));
    // The suffix is a remark to the user, shown inside the box after the number; value() returns
    // the number without it.
    B.Spin(h, QStringLiteral("Padding"), QStringLiteral("SchedulerTopHeaderPadding"),
           OPT_BIND(SchedulerTopHeaderPadding), 0, 99, QStringLiteral("(vergrößert Höhe der Titelzellen) "));
}

// Two local helpers make the colour rows: one works on a scheduler colour by index, the other on a
// field of the colour storage. Both also collect the closures that the reset button runs.
void TOptionsDialog::BuildFarben()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("Farben"));
    OPT_BUILDER;
    auto* reset = new QPushButton(QStringLiteral("Standardangabe wiederherstellen"), page);
    static_cast<QVBoxLayout*>(page->layout())->addWidget(reset, 0, Qt::AlignLeft);
    // The resets change the boxes only. The colours are written when OK runs the store closures,
    // so "Abbrechen" still discards a reset.
    connect(reset, &QPushButton::clicked, this, [this] {
        for (const auto& resetOne : FColorResets)
            resetOne();
    });
    // A scheduler colour by index, reset to its default unless it keeps its value.
    auto scheduler = [this, &B](QFormLayout* AGroup, const char* ALabel, int AIndex, bool AResets = true) {
        // The helper itself uses B by reference, which is right while the page is being built. The
        // closures that run later hold the box and the index by value.
        TOptionsColorBox* box = B.Color(
            AGroup, QString::fromUtf8(ALabel), QStringLiteral("SchedulerColors%1").arg(AIndex),
            [AIndex] { return TColor(GetOptions()->SchedulerColors()->GetValue(AIndex)); },
            [AIndex](TColor AValue) { GetOptions()->SchedulerColors()->SetValue(AIndex, int32_t(AValue)); });
        // "Aufgabe überfällig", index 25, is the one row that passes false, so its colour stays
        // when the others go back to their defaults.
        if (AResets)
            FColorResets.push_back([box, AIndex] { box->SetValue(DefaultSchedulerColor(AIndex)); });
    };
    // A colour of the colour storage; its reset value is a scheduler default.
    auto stored = [this, &B](QFormLayout* AGroup, const char* ALabel, const char* AKey, TColor TZETColors::*AField,
                             TColor ADefault) {
        // A pointer to member selects the field, so one helper serves the different colours of
        // TZETColors. Without a colour storage the box shows 0, and the store closure writes
        // nothing.
        TOptionsColorBox* box = B.Color(
            AGroup, QString::fromUtf8(ALabel), QString::fromUtf8(AKey),
            [AField] { return Colors() ? Colors()->*AField : TColor(0); },
            [AField](TColor AValue) {
                if (Colors())
                    Colors()->*AField = AValue;
            });
        FColorResets.push_back([box, ADefault] { box->SetValue(ADefault); });
    };
    QFormLayout* g = AddGroup(page, QStringLiteral("Allgemein"));
    scheduler(g, "Kopfzeilenhintergrund", 22);
    scheduler(g, "Horizontale Trennlinie", 21);
    scheduler(g, "Vertikale Trennlinie", 20);
    // The number 9 only supplies the reset colour, Rgb(33, 120, 86), from the table of defaults.
    // The scheduler's own colour 9 is neither shown nor changed by this row.
    stored(g, "Aufsicht", "supervisionColor", &TZETColors::SupervisionColor, DefaultSchedulerColor(9));
    scheduler(g, "Mitteilung", 6);
    stored(g, "Abwesend", "absenceColor", &TZETColors::AbsenceColor, DefaultSchedulerColor(8));
    stored(g, "Unterrichtstermin", "eventColor", &TZETColors::EventColor, DefaultSchedulerColor(1));
    scheduler(g, "Kalendertermin", 27);
    scheduler(g, "Ungültige Änderung", 2);
    scheduler(g, "Aufgabe überfällig", 25, false);
    scheduler(g, "Neue Änderung", 3);
    scheduler(g, "Heute Tag", 5);
    scheduler(g, "Kernzeit", 11);
    scheduler(g, "Offene Änderung", 24);
    stored(g, "Änderung", "lessonChangeColor", &TZETColors::LessonChangeColor, DefaultSchedulerColor(44));
    stored(g, "Aufsichtsänderung", "supervisionChangeColor", &TZETColors::SupervisionChangeColor,
           DefaultSchedulerColor(45));
    stored(g, "Raumänderung", "roomChangeColor", &TZETColors::RoomChangeColor, DefaultSchedulerColor(46));
    scheduler(g, "Heute Titel", 47);
    stored(g, "Zusatzunterricht", "additionalLessonColor", &TZETColors::AdditionalLessonColor,
           DefaultSchedulerColor(49));
    QFormLayout* s = AddGroup(page, QStringLiteral("Stundenplan"));
    stored(s, "Hintergrund", "backgroundColor", &TZETColors::BackgroundColor, DefaultSchedulerColor(0));
    scheduler(s, "Cursor", 4);
    scheduler(s, "Zeitkonflikt", 7);
    scheduler(s, "Gesperrt", 13);
    scheduler(s, "Möglichst gesperrt", 14);
    scheduler(s, "Hervorgehoben", 10);
    // Has the same caption as index 11 in the group above, but is a colour of its own.
    scheduler(s, "Kernzeit", 12);
    scheduler(s, "Verschiebbar", 16);
    scheduler(s, "Gleiche Veranstaltung", 19);
    scheduler(s, "Veröffentlicht", 23);
    scheduler(s, "Unpassender Termin", 17);
    scheduler(s, "Unpassende Position", 18);
    scheduler(s, "Markierte Veranstaltung", 33);
    // The colour storage's own default: its background a shade darker.
    stored(s, "Überschrift Hintergrund", "headerBgColor", &TZETColors::HeaderBgColor,
           platform::ShiftColorLuminance(TZETColors::DefaultBackgroundColor, -50));
    QFormLayout* k = AddGroup(page, QStringLiteral("Kursplan"));
    scheduler(k, "Kurs zugeordnet", 43);
    scheduler(k, "Blockkonflikt", 40);
    scheduler(k, "Kursteilnehmeranzahl unterschritten", 41);
    scheduler(k, "Kursteilnehmeranzahl überschritten", 42);
    scheduler(k, "Gleiche Kurse", 48);
    QFormLayout* j = AddGroup(page, QStringLiteral("Weitere: Lehrer/Klassen/Raum jetzt"));
    scheduler(j, "Termin davor", 31);
    scheduler(j, "Termin danach", 32);
    scheduler(j, "Unterrichtsfrei", 34);
    QFormLayout* b = AddGroup(page, QStringLiteral("Weitere: Ansichts-Schaltflächen"));
    scheduler(b, "Schaltflächen", 28);
    QFormLayout* v = AddGroup(page, QStringLiteral("Weitere: Vertretungsplan"));
    scheduler(v, "Titelhintergrund", 29);
    scheduler(v, "Tabellenhintergrund", 30);
    scheduler(v, "Fehlend-Liste Hintergrund", 39);
}

// Times and time scales are not stored in the form in which they are shown, so this page adds two
// local helpers that convert on loading and storing.
void TOptionsDialog::BuildKalender()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("Kalender"));
    OPT_BUILDER;
    const QStringList timeScales =
        Items({"5 Minuten", "6 Minuten", "10 Minuten", "15 Minuten", "30 Minuten", "60 Minuten"});
    auto scaleBox = [this, &B, &timeScales](QFormLayout* AGroup, const QString& AKey, TGetter<int32_t> AGet,
                                            TSetter<int32_t> ASet) {
        // The row and the stored value are translated by TimeScaleIndex and TimeScaleMinutes, so
        // the order of timeScales has to agree with those two. Combo would save the bare row
        // number instead.
        auto* box = new QComboBox(B.Page);
        box->addItems(timeScales);
        AGroup->addRow(QStringLiteral("Zeiteinteilung"), box);
        AddBinding(
            box, AKey, [box, AGet] { box->setCurrentIndex(TimeScaleIndex((Opt()->*AGet)())); },
            [box, ASet] { (Opt()->*ASet)(TimeScaleMinutes(box->currentIndex())); });
    };
    auto timeBox = [this, &B](QFormLayout* AGroup, const QString& ACaption, const QString& AKey,
                              TGetter<TZETDateTime> AGet, TSetter<TZETDateTime> ASet) {
        auto* box = new QTimeEdit(B.Page);
        box->setDisplayFormat(QStringLiteral("HH:mm"));
        AGroup->addRow(ACaption, box);
        AddBinding(
            box, AKey,
            [box, AGet] {
                // The time is kept as a fraction of a day, and floor removes a whole-day part. For
                // 0.3125 that makes 0.3125 * 86400 = 27000 seconds, or 07:30. Rounding is needed
                // because many fractions are inexact in binary and would otherwise be cut to a
                // second too early, which shows as the minute before.
                const double day = (Opt()->*AGet)();
                box->setTime(QTime(0, 0).addSecs(int(std::lround((day - std::floor(day)) * 86400.0))));
            },
            [box, ASet] { (Opt()->*ASet)(QTime(0, 0).secsTo(box->time()) / 86400.0); });
    };
    QFormLayout* d = AddGroup(page, QStringLiteral("Tagesansicht"));
    B.Check(d, QStringLiteral("Ereigniszeit immer anzeigen"), QStringLiteral("ViewDayAlwaysShowEventTime"),
            OPT_BIND(ViewDayAlwaysShowEventTime));
    B.Check(d, QStringLiteral("Nur Unterrichtszeit anzeigen"), QStringLiteral("ViewDayWorkTimeOnly"),
            OPT_BIND(ViewDayWorkTimeOnly));
    scaleBox(d, QStringLiteral("ViewDayTimeScale"), OPT_BIND(ViewDayTimeScale));
    QFormLayout* g = AddGroup(page, QStringLiteral("Allgemein"));
    timeBox(g, QStringLiteral("Unterrichtszeit von"), QStringLiteral("WorkTimeStart"), OPT_BIND(WorkTimeStart));
    timeBox(g, QStringLiteral("Unterrichtszeit bis"), QStringLiteral("WorkTimeFinish"), OPT_BIND(WorkTimeFinish));
    B.Check(g, QStringLiteral("Kein Drag && Drop für Stundenplaneinträge"),
            QStringLiteral("NoDragDropForCalendarLessons"), OPT_BIND(NoDragDropForCalendarLessons));
    B.Check(g, QStringLiteral("Veranstaltungen in \"Nur Kalender\" Ansicht anzeigen"),
            QStringLiteral("ViewLessonsInCommonCalendar"), OPT_BIND(ViewLessonsInCommonCalendar));
    QFormLayout* m = AddGroup(page, QStringLiteral("Monatsansicht"));
    B.Check(m, QStringLiteral("&Komprimiertes Wochenende anzeigen"), QStringLiteral("ViewWeeksCompressWeekend"),
            OPT_BIND(ViewWeeksCompressWeekend));
    B.Check(m, QStringLiteral("Wochenende nicht anzeigen"), QStringLiteral("ViewWeeksHideWeekend"),
            OPT_BIND(ViewWeeksHideWeekend));
    QFormLayout* z = AddGroup(page, QStringLiteral("Zeitplan"));
    // The time grid knows no half year: "Halbjahr" and "Quartal" both stand
    // for the quarter the grid's own unit commands store as 4.
    B.ValueCombo(z, QStringLiteral("Zeiteinheit"), QStringLiteral("ViewTimeGridMajorUnit"),
                 {{QStringLiteral("Stunde"), 0},
                  {QStringLiteral("Tag"), 1},
                  {QStringLiteral("Woche"), 2},
                  {QStringLiteral("Monat"), 3},
                  {QStringLiteral("Halbjahr"), -4},
                  {QStringLiteral("Quartal"), 4},
                  {QStringLiteral("Jahr"), 5}},
                 OPT_BIND(ViewTimeGridMajorUnit));
    // The lookup returns the box that ValueCombo has just bound. FBindings.back() is that same
    // binding only as long as nothing else is bound in between.
    if (auto* unit = static_cast<QComboBox*>(Control(QStringLiteral("ViewTimeGridMajorUnit")))) {
        // "Halbjahr" is stored as the quarter, and a stored quarter shows "Quartal".
        FBindings.back().Store = [unit] {
            // std::abs turns the -4 of "Halbjahr" into 4 and leaves the other values, 0 to 5, as
            // they are. The two entries need different data, or findData could not tell them apart
            // on loading.
            if (unit->currentIndex() >= 0)
                Opt()->SetViewTimeGridMajorUnit(TZETTimeScaleUnit(std::abs(unit->currentData().toInt())));
        };
    }
    B.Check(z, QStringLiteral("Nur Unterrichtstage anzeigen"), QStringLiteral("ViewTimeGridWorkDaysOnly"),
            OPT_BIND(ViewTimeGridWorkDaysOnly));
    B.Check(z, QStringLiteral("Nur Unterrichtszeit anzeigen"), QStringLiteral("ViewTimeGridWorkTimeOnly"),
            OPT_BIND(ViewTimeGridWorkTimeOnly));
    scaleBox(z, QStringLiteral("ViewTimeGridTimeScale"), OPT_BIND(ViewTimeGridTimeScale));
    QFormLayout* y = AddGroup(page, QStringLiteral("Jahresansicht"));
    {
        auto* box = new QComboBox(page);
        box->addItems(Items({"Quartal", "Halbjahr", "Jahr"}));
        y->addRow(QStringLiteral("Zeiteinheit"), box);
        // YearScaleIndex and YearScaleMonths translate between the stored value and the row, so
        // the three rows have to keep the order those two expect.
        AddBinding(
            box, QStringLiteral("ViewYearScale"),
            [box] { box->setCurrentIndex(YearScaleIndex(Opt()->ViewYearScale())); },
            [box] { Opt()->SetViewYearScale(YearScaleMonths(box->currentIndex())); });
    }
    QFormLayout* o = AddGroup(page, QStringLiteral("Google Kalender"));
    B.Check(o, QStringLiteral("Google Anmeldedaten speichern"), QStringLiteral("StoreGoogleRefreshToken"),
            OPT_BIND(StoreGoogleRefreshToken));
}

void TOptionsDialog::BuildBezeichnungen()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("Bezeichnungen"));
    OPT_BUILDER;
    QFormLayout* n = AddGroup(page, QStringLiteral("Lehrername"));
    // Both name patterns get the same kind of row. The closures outlive the loop, so they keep the
    // box and the flag by value and do not refer to the caption or the key.
    for (const auto& [caption, key] : {std::pair{"Im Titel", "NamePatternHeader"}, std::pair{"In Zellen", "NamePatternCell"}}) {
        auto* box = new QLineEdit(page);
        auto* edit = new QPushButton(QStringLiteral("Bearbeiten..."), page);
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(edit);
        n->addRow(QString::fromUtf8(caption), row);
        // Decided once here; the closures then only ask which of the two options they serve.
        const bool header = QString::fromUtf8(key) == QStringLiteral("NamePatternHeader");
        AddBinding(
            box, QString::fromUtf8(key),
            [box, header] { box->setText(header ? Opt()->NamePatternHeader() : Opt()->NamePatternCell()); },
            [box, header] {
                if (header)
                    Opt()->SetNamePatternHeader(box->text());
                else
                    Opt()->SetNamePatternCell(box->text());
            });
        // The editor starts from the text in the box, not from the stored option, so several edits
        // in a row build on each other. The result goes back into the box and reaches the options
        // with OK.
        connect(edit, &QPushButton::clicked, this, [box] {
            QString result;
            EditNamePattern(box->text(), result);
            box->setText(result);
        });
    }
    QFormLayout* d = AddGroup(page, QStringLiteral("Zeitdauer"));
    B.Combo(d, QStringLiteral("Wählen Sie, wie die Zeitdauer angezeigt werden soll:"),
            QStringLiteral("DurationDisplayFormat"),
            Items({"Stunden [Anzahl der Unterrichtsstunden]", "Zeitstunden [Tage:Zeitstunden:Minuten]",
                   "Minuten [Minuten]"}),
            OPT_BIND(DurationDisplayFormat));
    QFormLayout* u = AddGroup(page, QStringLiteral("Benutzername"));
    B.FreeCombo(u, QStringLiteral("Klasse"), QStringLiteral("ClassUserPattern"), Items({"[Key]"}),
                OPT_BIND(ClassUserPattern));
    B.FreeCombo(u, QStringLiteral("Lehrer"), QStringLiteral("TeacherUserPattern"),
                Items({"[Key]", "[Firstname].[Surname][Birthday]", "[Firstname].[Surname]", "[Surname]"}),
                OPT_BIND(TeacherUserPattern));
    B.FreeCombo(u, QStringLiteral("Schüler"), QStringLiteral("StudentUserPattern"),
                Items({"[Firstname].[Surname][Birthday]", "[Firstname].[Surname]", "[Surname]"}),
                OPT_BIND(StudentUserPattern));
    // Suggestions only, since the box takes any text. Applied to "Anna", the three expressions
    // match "A", "An" and "Ann".
    const QStringList nameRegex = Items({"^[A-Z]", "^[A-Z][a-z]", "^[A-Z][a-z][a-z]"});
    B.FreeCombo(u, QStringLiteral("Vorname: Regulärer Ausdruck"), QStringLiteral("UserFirstnamePattern"), nameRegex,
                OPT_BIND(UserFirstnamePattern));
    B.FreeCombo(u, QStringLiteral("Nachname: Regulärer Ausdruck"), QStringLiteral("UserSurnamePattern"), nameRegex,
                OPT_BIND(UserSurnamePattern));
    B.FreeCombo(u, QStringLiteral("Geburtsdatum"), QStringLiteral("UserBirthdayPattern"), Items({"yy", "yyyy"}),
                OPT_BIND(UserBirthdayPattern));

    QWidget* update = AddPage(QStringLiteral("Auto-Update"));
    B.Page = update;
    AddText(update, QStringLiteral("Mit Hilfe des Auto-Update-Mechanismus können Sie Tesmar so einrichten, dass bei "
                                   "jedem Start automatisch geprüft wird, ob ein neueres Update-Paket im Netz "
                                   "vorhanden ist."));
    AddText(update, QStringLiteral("Um den Auto-Update-Mechanismus zu aktivieren, müssen Sie die Option \"Auto-Update "
                                   "aktivieren\" markieren und die Update-Infodatei im Netz auswählen."));
    QFormLayout* a = AddGroup(update, QString());
    B.Check(a, QStringLiteral("Auto-Update aktivieren"), QStringLiteral("AutoUpdate"), OPT_BIND(AutoUpdate));
    QLineEdit* address = B.Text(a, QStringLiteral("Pfad zur Update-Infodatei:"), QStringLiteral("AutoUpdatePackage"),
                                OPT_BIND(AutoUpdatePackage));
    auto* reset = new QPushButton(QStringLiteral("Standardangabe wiederherstellen"), update);
    a->addRow(QString(), reset);
    // Only the address box is filled with the default; the option changes when the dialog is
    // confirmed.
    connect(reset, &QPushButton::clicked, this, [address] { address->setText(GetDefaultUpdateInfoURL()); });

    QWidget* language = AddPage(QStringLiteral("Sprache"));
    B.Page = language;
    AddText(language, QStringLiteral("Hier können Sie die Sprache einstellen. Damit eine neue Einstellung wirksam wird, "
                                     "müssen Sie das Programm beenden und neu starten."));
    QFormLayout* l = AddGroup(language, QString());
    auto* box = new QComboBox(language);
    // The code in the item data is what is stored, so the captions can be reworded without
    // touching saved options.
    box->addItem(QStringLiteral("Deutsch"), QStringLiteral("DE"));
    box->addItem(QStringLiteral("Englisch"), QStringLiteral("EN"));
    box->addItem(QStringLiteral("Italienisch"), QStringLiteral("IT"));
    l->addRow(QStringLiteral("Sprachauswahl"), box);
    AddBinding(
        box, QStringLiteral("Language"),
        // The options fall back to "de": the box finds its entry whatever the case.
        [box] { box->setCurrentIndex(box->findData(Opt()->Language().toUpper())); },
        [box] {
            // A stored language without an entry leaves the box at -1, and the stored code is then
            // kept.
            if (box->currentIndex() >= 0)
                Opt()->SetLanguage(box->currentData().toString());
        });
}

// Makes three pages: mail connection, messages and SMS connection. The buttons that send something
// open other dialogs at once and have no binding.
void TOptionsDialog::BuildKommunikation()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("E-Mail"));
    OPT_BUILDER;
    QFormLayout* e = AddGroup(page, QStringLiteral("SMTP-Verbindungsdetails"));
    auto* intro = new QLabel(QStringLiteral("Um Änderungsmitteilungen per E-Mail senden zu können, müssen Sie hier die "
                                            "entsprechenden SMTP-Verbindungsdetails angeben."),
                             page);
    intro->setWordWrap(true);
    e->addRow(intro);
    B.Text(e, QStringLiteral("Server"), QStringLiteral("SMTPServer"), OPT_BIND(SMTPServer));
    B.Spin(e, QStringLiteral("Port"), QStringLiteral("SMTPPort"), OPT_BIND(SMTPPort), 1, 65000);
    B.Text(e, QStringLiteral("Absender E-Mail Adresse"), QStringLiteral("SMTPSender"), OPT_BIND(SMTPSender));
    B.Text(e, QStringLiteral("Benutzername"), QStringLiteral("SMTPUsername"), OPT_BIND(SMTPUsername));
    OPT_SECRET_PAIR(e, "SMTPPassword", SMTPPassword, "Passwort", "Bestätigung");
    B.Check(e, QStringLiteral("SSL-verrschlüsselte Verbindung"), QStringLiteral("SMTPTLS"), OPT_BIND(SMTPTLS));
    // The rows do not follow the stored numbers: "Explizit" is row 0 but stands for 1. Combo,
    // which saves the row, would swap the two modes.
    B.ValueCombo(e, QStringLiteral("SSL-Modus"), QStringLiteral("SMTPSSLMode"),
                 {{QStringLiteral("Explizit"), 1}, {QStringLiteral("Implizit"), 0}}, OPT_BIND(SMTPSSLMode));

    QWidget* messages = AddPage(QStringLiteral("Mitteilungen"));
    B.Page = messages;
    FCurrentPage = messages;
    QFormLayout* n = AddGroup(messages, QStringLiteral("Notfallmitteilung"));
    auto* info = new QLabel(
        QStringLiteral("Eine Notfallmitteilung wird per E-Mail bzw. SMS an alle gerade anwesenden Personen gesendet."),
        messages);
    info->setWordWrap(true);
    // Its own height, not the page's spare room.
    info->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    n->addRow(info);
    auto* memo = new QPlainTextEdit(messages);
    memo->setMaximumHeight(70);
    // Four lines, and the group no higher than its rows.
    memo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    n->addRow(QStringLiteral("Mitteilungstext"), memo);
    connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        // At most 159 characters: one SMS with its prefix.
        const QString text = memo->toPlainText();
        // setPlainText raises textChanged again; the second pass finds 159 characters and stops
        // there. The call also puts the cursor at the start, so it is moved to the end for further
        // typing. The size counts UTF-16 units, so an emoji outside the basic plane takes two.
        if (text.size() > 159) {
            memo->setPlainText(text.left(159));
            memo->moveCursor(QTextCursor::End);
        }
    });
    // Loading passes through the same limit: a longer stored text is cut as soon as it is shown,
    // and OK saves the shorter one.
    AddBinding(
        memo, QStringLiteral("EmergencyMessage"), [memo] { memo->setPlainText(Opt()->EmergencyMessage()); },
        [memo] { Opt()->SetEmergencyMessage(memo->toPlainText()); });
    B.Text(n, QStringLiteral("E-Mail Betreff"), QStringLiteral("EmergencyEmailHeader"), OPT_BIND(EmergencyEmailHeader));
    // The value 0 is allowed and means no minutes before or after; the upper end, 1440, is one day
    // in minutes.
    B.Spin(n, QStringLiteral("Anwesenheit überprüfen"), QStringLiteral("EmergencyInterval"), OPT_BIND(EmergencyInterval),
           0, 1440, QStringLiteral("Minute(n) vor und hinter Mitteilungszeitpunkt"));
    // The sending dialogs read the stored options: what is changed here
    // counts once the dialog is confirmed.
    const QString storedHint = QStringLiteral("Sendet mit den gespeicherten Einstellungen; Änderungen in diesem "
                                              "Fenster gelten erst nach \"OK\".");
    auto* emergency = new QPushButton(QStringLiteral("Notfallmitteilung senden"), messages);
    emergency->setObjectName(QStringLiteral("EmergencyButton"));
    emergency->setToolTip(storedHint);
    n->addRow(QString(), emergency);
    connect(emergency, &QPushButton::clicked, this, [this] { EmergencyButtonClick(); });
    QFormLayout* c = AddGroup(messages, QStringLiteral("Änderungsmitteilungen"));
    B.Text(c, QStringLiteral("SMS-Präfix"), QStringLiteral("SMSPraefix"), OPT_BIND(SMSPraefix));
    B.Text(c, QStringLiteral("E-Mail Betreff"), QStringLiteral("EmailHeader"), OPT_BIND(EmailHeader));

    QWidget* sms = AddPage(QStringLiteral("SMS-Nachrichten"));
    B.Page = sms;
    QFormLayout* s = AddGroup(sms, QStringLiteral("SMS-Verbindungsdetails"));
    B.Text(s, QStringLiteral("Absenderkennung"), QStringLiteral("SMSSender"), OPT_BIND(SMSAbsender));
    B.Text(s, QStringLiteral("Benutzername"), QStringLiteral("SMSUserName"), OPT_BIND(SMSUserName));
    // The pair gets the SMS page as parent through FCurrentPage, which the AddPage call above has
    // already moved.
    OPT_SECRET_PAIR(s, "SMSPassword", SMSPassword, "Passwort", "Bestätigung");
    B.Text(s, QStringLiteral("Standard-Ländervorwahl"), QStringLiteral("SMSCountryCode"), OPT_BIND(SMSVorwahl));
    auto* send = new QPushButton(QStringLiteral("SMS senden"), sms);
    send->setObjectName(QStringLiteral("SMSSendenButton"));
    send->setToolTip(storedHint);
    s->addRow(QString(), send);
    connect(send, &QPushButton::clicked, this, [this] { SMSSendenButtonClick(); });
}

// Runs while this dialog is still open; nothing entered here is stored first.
void TOptionsDialog::EmergencyButtonClick()
{
    ExecuteEmergencyMessageDialog();
}

void TOptionsDialog::SMSSendenButtonClick()
{
    // The send-message dialog, which sends by SMS and e-mail.
    ExecuteSendMessageDialog(nullptr);
}

// The title colours are int32_t options and use the short form of B.Color. The font enlargement is
// a fraction, for which the builder has no helper, so it is bound by hand.
void TOptionsDialog::BuildVollbild()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("Vollbild"));
    OPT_BUILDER;
    QFormLayout* u = AddGroup(page, QStringLiteral("Überschrift allgemein"));
    B.Color(u, QStringLiteral("Hintergrundfarbe"), QStringLiteral("UeberschriftHintergrundFarbeVon"),
            OPT_BIND(UeberschriftHintergrundFarbeVon));
    B.Color(u, QStringLiteral("bis"), QStringLiteral("UeberschriftHintergrundFarbeBis"),
            OPT_BIND(UeberschriftHintergrundFarbeBis));
    B.Color(u, QStringLiteral("Textfarbe"), QStringLiteral("UeberschriftTextfarbe"), OPT_BIND(UeberschriftTextfarbe));
    // The height is kept in one byte: the box offers what it can hold.
    B.Spin(u, QStringLiteral("Höhe"), QStringLiteral("UeberschriftHoehe"), OPT_BIND(UeberschriftHoehe), 10, 255);
    QFormLayout* l = AddGroup(page, QStringLiteral("Überschrift links"));
    B.Text(l, QStringLiteral("Text"), QStringLiteral("UeberschriftLinks"), OPT_BIND(UeberschriftLinks));
    B.FontName(l, QStringLiteral("Schrift"), QStringLiteral("UeberschriftLinksSchriftart"),
               OPT_BIND(UeberschriftLinksSchriftart));
    // Allows up to 255 where the right title stops at 99, so the two sides do not accept the same
    // sizes.
    B.Spin(l, QStringLiteral("Größe"), QStringLiteral("UeberschriftLinksSchriftgroesse"),
           OPT_BIND(UeberschriftLinksSchriftgroesse), 7, 255);
    B.Combo(l, QStringLiteral("Ausrichtung"), QStringLiteral("UeberschriftLinksAusrichtung"), AlignmentItems(),
            OPT_BIND(UeberschriftLinksAusrichtung));
    QFormLayout* r = AddGroup(page, QStringLiteral("Überschrift rechts"));
    B.Text(r, QStringLiteral("Text"), QStringLiteral("UeberschriftRechts"), OPT_BIND(UeberschriftRechts));
    B.FontName(r, QStringLiteral("Schrift"), QStringLiteral("UeberschriftRechtsSchriftart"),
               OPT_BIND(UeberschriftRechtsSchriftart));
    B.Spin(r, QStringLiteral("Größe"), QStringLiteral("UeberschriftRechtsSchriftgroesse"),
           OPT_BIND(UeberschriftRechtsSchriftgroesse), 7, 99);
    B.Combo(r, QStringLiteral("Ausrichtung"), QStringLiteral("UeberschriftRechtsAusrichtung"), AlignmentItems(),
            OPT_BIND(UeberschriftRechtsAusrichtung));
    QFormLayout* o = AddGroup(page, QStringLiteral("Logo"));
    B.Check(o, QStringLiteral("Logo anzeigen"), QStringLiteral("ShowLogo"), OPT_BIND(ShowLogo));
    QLineEdit* logo = B.Text(o, QStringLiteral("Logo-Datei"), QStringLiteral("LogoFileName"), OPT_BIND(LogoFileName));
    auto* choose = new QPushButton(QStringLiteral("Logo auswählen..."), page);
    o->addRow(QString(), choose);
    // The file dialog opens in the folder of the options file, whatever logo is entered at
    // present. An empty name means that it was cancelled, and the old entry stays.
    connect(choose, &QPushButton::clicked, this, [this, logo] {
        const QString name = QFileDialog::getOpenFileName(
            this, QStringLiteral("Logo-Datei auswählen"), QFileInfo(Opt()->FileName()).absolutePath(),
            QStringLiteral("PNG-Datein (*.png);;JPG-Dateien (*.jpg);;Alle Dateien (*)"));
        if (!name.isEmpty())
            logo->setText(name);
    });
    B.Combo(o, QStringLiteral("Ausrichtung"), QStringLiteral("LogoAlignment"), AlignmentItems(), OPT_BIND(LogoAlignment));
    QFormLayout* c = AddGroup(page, QStringLiteral("Digitaluhr"));
    B.Check(c, QStringLiteral("Uhr anzeigen"), QStringLiteral("DigitalClock"), OPT_BIND(DigitalClock));
    B.FontName(c, QStringLiteral("Schrift"), QStringLiteral("DigitalClockFont"), OPT_BIND(DigitalClockFont));
    B.Spin(c, QStringLiteral("Größe"), QStringLiteral("DigitalClockFontSize"), OPT_BIND(DigitalClockFontSize), 7, 99);
    B.Combo(c, QStringLiteral("Position"), QStringLiteral("DigitalClockAlignment"), AlignmentItems(),
            OPT_BIND(DigitalClockAlignment));
    QFormLayout* g = AddGroup(page, QStringLiteral("Allgemein"));
    B.Spin(g, QStringLiteral("Rahmenbreite"), QStringLiteral("FullScreenBorder"), OPT_BIND(FullScreenBorder), 1, 99,
           QStringLiteral("Pixel"));
    auto* factor = new QDoubleSpinBox(page);
    // The box keeps to 1.0 to 4.0 and rounds to two decimals: a stored 1.333 is shown as 1.33, and
    // OK then stores 1.33.
    factor->setRange(1.0, 4.0);
    factor->setDecimals(2);
    factor->setSingleStep(0.25);
    g->addRow(QStringLiteral("Schriftvergrößerung"), factor);
    // The key and the property have different names here, FontScaleFactor and FontSizeFactor;
    // Control finds the box by the key.
    AddBinding(
        factor, QStringLiteral("FontScaleFactor"), [factor] { factor->setValue(Opt()->FontSizeFactor()); },
        [factor] { Opt()->SetFontSizeFactor(float(factor->value())); });
}

// Apart from plain options this page holds two password pairs, which have no binding and are
// checked by CheckPasswords, and a start view whose load and store closures are replaced.
void TOptionsDialog::BuildEinstellungen()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("Einstellungen"));
    OPT_BUILDER;
    QFormLayout* s = AddGroup(page, QStringLiteral("Bei Programmstart"));
    B.Combo(s, QStringLiteral("Modus"), QStringLiteral("StartModus"),
            Items({"Standard", "Interaktives Vollbild für Kiosksysteme",
                   "Nicht interaktives Vollbild für Public Displays", "Interaktives Vollbild für Touch Screens",
                   "Schüler"}),
            OPT_BIND(StartModus));
    using V = TZETOndoStartView;
    B.ValueCombo(s, QStringLiteral("Ansicht"), QStringLiteral("OndoStartView"),
                 {{QStringLiteral("Keine Angabe"), int(V::svDefault)},
                  {QStringLiteral("Mein Stundenplan"), int(V::svMyPlan)},
                  {QStringLiteral("Vertretungsplan"), int(V::svVertretungsplan)},
                  {QStringLiteral("Raum-Ressourcen"), int(V::svRaumRessourcen)},
                  {QStringLiteral("Lehrer jetzt"), int(V::svLehrereinsatz)},
                  {QStringLiteral("Klassen jetzt"), int(V::svKlasseneinsatz)},
                  {QStringLiteral("Räume jetzt"), int(V::svRaumeinsatz)}},
                 OPT_BIND(OndoStartView));
    // Works on the binding that ValueCombo has just added, so no other binding may come between
    // that call and this block.
    if (auto* view = static_cast<QComboBox*>(Control(QStringLiteral("OndoStartView")))) {
        // The timetable screen stores svStundenplan, which the start treats as
        // no choice: the box shows "Keine Angabe" and keeps the stored value
        // unless the user picks another.
        FBindings.back().Load = [view] {
            // findData gives -1 for a view without a row of its own, and row 0 then stands in for
            // it, where the standard loader would leave the box empty.
            const int index = view->findData(int(Opt()->OndoStartView()));
            view->setCurrentIndex(index >= 0 ? index : 0);
        };
        FBindings.back().Store = [view] {
            const auto chosen = V(view->currentData().toInt());
            // Only one case is left out: row 0 chosen while svStundenplan is stored. Going back
            // from svMyPlan to "Keine Angabe" is written like any other choice.
            if (!(chosen == V::svDefault && Opt()->OndoStartView() == V::svStundenplan))
                Opt()->SetOndoStartView(chosen);
        };
    }
    QFormLayout* r = AddGroup(page, QStringLiteral("Aktualisieren der Daten"));
    B.Check(r, QStringLiteral("Daten neu laden"), QStringLiteral("Reload"), OPT_BIND(Reload));
    B.Spin(r, QStringLiteral("jede"), QStringLiteral("ReloadEvery"), OPT_BIND(ReloadEvery), 1, 360,
           QStringLiteral("Minute(n)"));
    QFormLayout* o = AddGroup(page, QStringLiteral("Kennwort zum Öffnen dieses Dialogfensters"));
    OPT_SECRET_PAIR(o, "OptionsPassword", OptionsPassword, "Kennwort", "Bestätigung");
    QFormLayout* f = AddGroup(page, QStringLiteral("Kennwort zum Verlassen des Vollbildmodus"));
    // The key differs from the option's name. CheckPasswords looks for "FullScreenPassword", so
    // the key must not be changed to match the option.
    OPT_SECRET_PAIR(f, "FullScreenPassword", Password, "Kennwort", "Bestätigung");
    QFormLayout* v = AddGroup(page, QStringLiteral("Serverbetrieb"));
    B.Check(v, QStringLiteral("Trennung von Server bestätigen"), QStringLiteral("ConfirmServerDisconnect"),
            OPT_BIND(ConfirmServerDisconnect));
}

// Most rows are plain options. Three need more: the clock font, of which only the name is edited
// here, the button for recent files, which has no binding, and the choice for the actual hours,
// which brings statistics up to date.
void TOptionsDialog::BuildAnsicht()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("Ansicht"));
    OPT_BUILDER;
    QFormLayout* u = AddGroup(page, QStringLiteral("Uhr"));
    {
        auto* box = new QComboBox(page);
        box->setEditable(true);
        box->addItems(QFontDatabase::families());
        u->addRow(QStringLiteral("Schrift"), box);
        AddBinding(
            box, QStringLiteral("ClockFont"), [box] { box->setCurrentText(Opt()->ClockFont().Name); },
            [box] {
                // Changes the name in a copy of the stored font and writes the whole font back, so
                // its other members stay as they are. The clock's size is a separate option, a
                // percentage.
                platform::TFont font = Opt()->ClockFont();
                font.Name = box->currentText();
                Opt()->SetClockFont(font);
            });
    }
    B.Spin(u, QStringLiteral("Faktor"), QStringLiteral("ClockFontSize"), OPT_BIND(ClockFontSize), 20, 200,
           QStringLiteral("%"));
    B.Check(u, QStringLiteral("Stunden-Restdauer anzeigen"), QStringLiteral("ClockStundenRestdauer"),
            OPT_BIND(ClockStundenRestdauer));
    B.Check(u, QStringLiteral("Pausen-Restdauer anzeigen"), QStringLiteral("ClockPausenRestdauer"),
            OPT_BIND(ClockPausenRestdauer));
    B.Check(u, QStringLiteral("Keine Uhr anzeigen"), QStringLiteral("HideClock"), OPT_BIND(HideClock));
    QFormLayout* s = AddGroup(page, QStringLiteral("Sichtbarkeit"));
    B.Check(s, QStringLiteral("Keine Kalender-Ansicht"), QStringLiteral("NoCalendar"), OPT_BIND(NoCalendar));
    B.Check(s, QStringLiteral("Keine Vertretungsplan-Ansicht"), QStringLiteral("NoStandIns"), OPT_BIND(NoStandIns));
    B.Check(s, QStringLiteral("Keine Lehrerplan-Ansicht"), QStringLiteral("NoTeacherSchedule"),
            OPT_BIND(NoTeacherSchedule));
    B.Check(s, QStringLiteral("Keine Ressourcen-Ansicht"), QStringLiteral("NoRessources"), OPT_BIND(NoRessources));
    QFormLayout* m = AddGroup(page, QStringLiteral("Menü \"Plan\" im Menüband oben"));
    auto* recent = new QPushButton(QStringLiteral("Zuletzt verwendete Dateien löschen"), page);
    m->addRow(recent);
    // Opens a dialog of its own straight away; with no binding behind it, the button takes no part
    // in OK or "Abbrechen".
    connect(recent, &QPushButton::clicked, this, [] { ExecuteMRUDialog(); });
    QFormLayout* f = AddGroup(page, QStringLiteral("Vertretungsplan und Jetzt-Ansichten"));
    B.Check(f, QStringLiteral("Anzeige filtern nach Gebäude-Kürzel:"), QStringLiteral("BuildingOnly"),
            OPT_BIND(NurGebaeude));
    B.Text(f, QString(), QStringLiteral("Building"), OPT_BIND(GebaeudeFilter));
    B.Check(f, QStringLiteral("Anzeige filtern nach Team-Kürzel:"), QStringLiteral("TeamOnly"), OPT_BIND(NurTeam));
    B.Text(f, QString(), QStringLiteral("Team"), OPT_BIND(TeamFilter));
    QFormLayout* l = AddGroup(page, QStringLiteral("Lehrer-Ist Werte in Zeitkonten"));
    auto* ist = new QComboBox(page);
    ist->addItems(Items({"Geplante Stunden solange keine verplant, verplante sonst", "Geplante Stunden",
                         "Verplante Stunden"}));
    l->addRow(QStringLiteral("Welcher Wert soll bei \"Ist\" angezeigt werden?"), ist);
    AddBinding(
        ist, QStringLiteral("DisplayLehrerIst"), [ist] { ist->setCurrentIndex(int(Opt()->DisplayLehrerIst())); },
        [ist] {
            const auto chosen = TZETDisplayLehrerIst(ist->currentIndex());
            // Without a row there is nothing to store, and without a change there is no need to
            // compute the hours again.
            if (ist->currentIndex() < 0 || chosen == Opt()->DisplayLehrerIst())
                return;
            // The option is set before the statistics are updated, so that the calculation already
            // finds the new choice.
            Opt()->SetDisplayLehrerIst(chosen);
            // The actual hours follow the chosen display.
            if (TZETPlan* plan = GetPlan())
                ZETStatistik()->UpdateLehrerSollIst(plan);
        });
}

namespace fOptionsDialog_ {
// Name, size and bold of a font object: three controls, one stored font.
void FontObject(TBuilder& B, QFormLayout* AGroup, const QString& AKey,
                const platform::TFont& (TTesmarOptions::*AGet)() const,
                void (TTesmarOptions::*ASet)(const platform::TFont&))
{
    // The font's getter returns a reference, which does not fit TGetter, and three controls share
    // one option, so the usual helpers cannot be used.
    auto* name = new QComboBox(B.Page);
    name->setEditable(true);
    name->addItems(QFontDatabase::families());
    AGroup->addRow(QStringLiteral("Schrift"), name);
    auto* size = new QSpinBox(B.Page);
    size->setRange(1, 99);
    AGroup->addRow(QStringLiteral("Größe"), size);
    auto* bold = new QToolButton(B.Page);
    bold->setText(QStringLiteral("F"));
    bold->setToolTip(QStringLiteral("Fett"));
    bold->setCheckable(true);
    AGroup->addRow(QString(), bold);
    // One binding under the name box's key serves all three controls. They are loaded together and
    // written together, so the setter gets a complete font once.
    B.Bind(
        name, AKey,
        [name, size, bold, AGet] {
            const platform::TFont& font = (Opt()->*AGet)();
            name->setCurrentText(font.Name);
            size->setValue(font.Size);
            bold->setChecked((font.Style & 1) != 0);
        },
        [name, size, bold, AGet, ASet] {
            // Starts from a copy of the stored font, so members other than name, size and style
            // are carried over.
            platform::TFont font = (Opt()->*AGet)();
            font.Name = name->currentText();
            font.Size = size->value();
            // Follows the rule of TBuilder::Bold: with a style of 2, a pressed button gives 3 and
            // a released one 0.
            font.Style = bold->isChecked() ? uint8_t(font.Style | 1) : uint8_t(0);
            (Opt()->*ASet)(font);
        });
    // The names are built from the key, as in "StandInFontSize" and "StandInFontStyle". They can
    // be found as object names but not through Control, because only the name box is bound.
    size->setObjectName(AKey + QStringLiteral("Size"));
    bold->setObjectName(AKey + QStringLiteral("Style"));
}
} // namespace fOptionsDialog_

// Rows without a caption belong to the row above them: the interval and the kind of paging both
// continue the check box for moving on.
void TOptionsDialog::BuildVertretungsplan()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("Vertretungsplan"));
    OPT_BUILDER;
    QFormLayout* v = AddGroup(page, QStringLiteral("Vertretungsplan-Ansicht"));
    // The row is stored, not the number of plans: "4 Vertretungspläne" is saved as 2.
    B.Combo(v, QStringLiteral("Layout"), QStringLiteral("VertretungsplanLayout"),
            Items({"1 Vertretungsplan", "2 Vertretungspläne", "4 Vertretungspläne", "6 Vertretungspläne"}),
            OPT_BIND(VertretungsplanLayout));
    B.Spin(v, QStringLiteral("Inhalt"), QStringLiteral("VertretungsplanTage"), OPT_BIND(VertretungsplanTage), 1, 255,
           QStringLiteral("Tag(e)"));
    B.Check(v, QStringLiteral("Anzeige weiterschalten mit Geschwindigkeit"),
            QStringLiteral("VertretungsplanSeiteWeiterschalten"), OPT_BIND(VertretungsplanSeiteWeiterschalten));
    B.Spin(v, QString(), QStringLiteral("VertretungsplanSeitenIntervall"), OPT_BIND(VertretungsplanSeitenIntervall), 0,
           100);
    B.Combo(v, QString(), QStringLiteral("NextPage"), Items({"zeilenweise", "seitenweise"}), OPT_BIND(NextPage));
    FontObject(B, v, QStringLiteral("StandInFont"), OPT_BIND(StandInFont));
    B.Spin(v, QStringLiteral("Höhe der Mittteilung"), QStringLiteral("StandInMessageHeight"),
           OPT_BIND(StandInMessageHeight), 10, 999, QStringLiteral("Pixel"));
    B.Check(v, QStringLiteral("Zeilen farblich unterscheiden in stattfindende, ausfallende und Aufsichtstermine "),
            QStringLiteral("StandInColors"), OPT_BIND(StandInColors));
    B.Check(v, QStringLiteral("Zeilenhintergrund mit Farbverlauf"), QStringLiteral("StandInGradient"),
            OPT_BIND(StandInGradient));
    B.Combo(v, QString(), QStringLiteral("AbsentList"),
            Items({"Keine Betroffen-Liste anzeigen", "Betroffene Lehrer anzeigen", "Betroffene Klassen anzeigen"}),
            OPT_BIND(AbsentList));
    B.Spin(v, QStringLiteral("Breite der Betroffen-Liste"), QStringLiteral("AbsentListWidth"), OPT_BIND(AbsentListWidth),
           10, 999, QStringLiteral("Pixel"));
    B.Combo(v, QString(), QStringLiteral("SortStandInList"),
            Items({"Nach Tag/Zeit/Klasse sortieren", "Nach Tag/Klasse/Zeit sortieren", "Nach Tag/Lehrer/Zeit sortieren"}),
            OPT_BIND(SortStandInList));
}

// The sample line at the bottom shows the two colours in use. It follows the boxes through their
// OnChange and not through the options, so it changes before anything is saved.
void TOptionsDialog::BuildInfozeile()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("Infozeile"));
    OPT_BUILDER;
    QFormLayout* s = AddGroup(page, QStringLiteral("Start"));
    auto* intro = new QLabel(QStringLiteral("Sie können einen Infotext in einer Textdatei hinterlegen, der auf Wunsch als "
                                            "Fußzeile angezeigt wird."),
                             page);
    intro->setWordWrap(true);
    s->addRow(intro);
    QLineEdit* file = B.Text(s, QStringLiteral("Name der Infodatei"), QStringLiteral("InfolineFilename"),
                             OPT_BIND(InfolineFilename));
    auto* choose = new QPushButton(QStringLiteral("Infodatei auswählen..."), page);
    s->addRow(QString(), choose);
    connect(choose, &QPushButton::clicked, this, [this, file] {
        // A dialog object is used because it can be given a default ending: a typed "info" comes
        // back as "info.txt".
        QFileDialog dialog(this, QString(), file->text(), QStringLiteral("Textdatei (*.txt);;Alle Dateien (*)"));
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        // After a cancel, or with an empty selection, the old file name stays.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            file->setText(dialog.selectedFiles().constFirst());
    });
    B.Check(s, QStringLiteral("&Info-Datei bei Änderung neu laden"), QStringLiteral("ReloadInfoline"),
            OPT_BIND(ReloadInfoline));
    B.Check(s, QStringLiteral("Info &anzeigen"), QStringLiteral("ShowInfoline"), OPT_BIND(ShowInfoline));
    TOptionsColorBox* text = B.Color(s, QStringLiteral("Text"), QStringLiteral("InfolineTextColor"), OPT_BIND(InfolineTextColor));
    TOptionsColorBox* back = B.Color(s, QStringLiteral("Hintergrund"), QStringLiteral("InfolineBgColor"), OPT_BIND(InfolineBgColor));
    FInfolineSample = new QLabel(QStringLiteral("Das ist eine Infozeile"), page);
    FInfolineSample->setContentsMargins(6, 4, 6, 4);
    s->addRow(FInfolineSample);
    // Reads both boxes at each run, because either one can have changed. The box pointers are
    // captured by value, as the closure outlives this method.
    auto repaint = [this, text, back] {
        FInfolineSample->setStyleSheet(QStringLiteral("color: %1; background-color: %2;")
                                           .arg(platform::ColorToCssName(text->Value()),
                                                platform::ColorToCssName(back->Value())));
    };
    // Attached once both boxes exist. Later calls of SetValue, from loading as well as from the
    // colour dialog, then paint the sample.
    text->OnChange = repaint;
    back->OnChange = repaint;
}

// The interval rows without a caption belong to the check box above each of them; both are stored
// whether or not the box is checked.
void TOptionsDialog::BuildJetzt()
{
    using namespace fOptionsDialog_;
    QWidget* page = AddPage(QStringLiteral("Jetzt"));
    OPT_BUILDER;
    QFormLayout* s = AddGroup(page, QStringLiteral("Stundenplan"));
    B.Check(s, QStringLiteral("Zurückschalten auf \"Lehrer/ Klassen/Räume jetzt\"  in"),
            QStringLiteral("BackToActualSchedule"), OPT_BIND(ZurueckZuGesamtplan));
    B.Spin(s, QString(), QStringLiteral("BackToActualScheduleInterval"), OPT_BIND(ZurueckZuGesamtplanIntervall), 1, 999,
           QStringLiteral("Sekunden für Touchscreens"));
    QFormLayout* j = AddGroup(page, QStringLiteral("Jetzt-Ansicht"));
    FontObject(B, j, QStringLiteral("ActPlanFont"), OPT_BIND(ActPlanFont));
    B.Combo(j, QStringLiteral("Layout"), QStringLiteral("JetztLayout"), Items({"Matrix", "Liste"}),
            OPT_BIND(JetztLayout));
    B.Spin(j, QStringLiteral("Spalten"), QStringLiteral("LayoutListeSpalten"), OPT_BIND(LayoutListeSpalten), 1, 2);
    B.Check(j, QStringLiteral("Listenansicht weiterschalten mit Geschwindigkeit"),
            QStringLiteral("JetztWeiterschalten"), OPT_BIND(JetztWeiterschalten));
    B.Spin(j, QString(), QStringLiteral("JetztSeitenIntervall"), OPT_BIND(JetztSeitenIntervall), 0, 100);
}

// ---------------------------------------------------------------------------
// Filling, enabling, checking and saving.

void TOptionsDialog::Fill()
{
    // The pair of calls encloses the loading so that the handler of the country box can ask
    // LockControlsUpdate and leave the region list alone. The states are worked out once more at
    // the end, when all values are in place.
    BeginUpdateControls();
    LoadControls();
    EndUpdateControls();
    UpdateControlStates();
}

// Reads the stored values into the controls and can run more than once, since it sets each state
// afresh. The bindings come first, then the parts without a binding: start mode, start file and
// password pairs.
void TOptionsDialog::LoadControls()
{
    for (const TBinding& binding : FBindings)
        binding.Load();
    const TTesmarOptions* options = GetOptions();
    // The stored mode has to be one of the button ids 0 to 3, because button() gives null for any
    // other number.
    FStartModes->button(int(options->StartFileMode()))->setChecked(true);
    FStartFile->setText(options->StartFile());
    for (TPasswordPair& pair : FPasswords) {
        // The stored password is not put into the boxes. Empty boxes later mean "unchanged", and
        // the placeholder tells the user that a password exists.
        pair.Box->clear();
        pair.Confirm->clear();
        pair.Stored = pair.IsSet();
        pair.Cleared = false;
        const QString placeholder = pair.Stored ? platform::ResStr(fOptionsDialog_::SOptPwdStored) : QString();
        pair.Box->setPlaceholderText(placeholder);
        pair.Confirm->setPlaceholderText(placeholder);
        pair.Clear->setEnabled(pair.Stored);
        // Removes the handler of an earlier load; otherwise each further load would add another,
        // and one click would run them all.
        QObject::disconnect(pair.Clear, nullptr, this, nullptr);
        // The handler keeps this address, so the pairs must stay where they are in FPasswords once
        // the controls have been loaded. No pair may be added after the pages are built.
        TPasswordPair* stable = &pair;
        connect(pair.Clear, &QPushButton::clicked, this, [stable] {
            // Only marks the pair. The stored password is removed by ApplyAndSave, and a new
            // password typed after the click takes precedence over the mark.
            stable->Cleared = true;
            stable->Box->clear();
            stable->Confirm->clear();
            stable->Box->setPlaceholderText(QString());
            stable->Confirm->setPlaceholderText(QString());
            stable->Clear->setEnabled(false);
        });
    }
    // Fills the list again now that all bindings are loaded. FillRegionList keeps only the text
    // the box already showed, so the owner's region is selected once more afterwards.
    FillRegionList();
    if (TZETBesitzer* owner = fOptionsDialog_::Owner())
        FRegion->setCurrentIndex(FRegion->findText(owner->Region()));
}

// Rebuilds the region list for the chosen country and shows or hides it with its label. An empty
// list is the sign that no region is needed, on which UpdateControlStates, ApplyAndSave and the
// region's store closure rely.
void TOptionsDialog::FillRegionList()
{
    const bool germany = FLand->currentIndex() == fOptionsDialog_::CountryDeutschland;
    // Read before clear() empties the box, so that a refill for the same country can select the
    // same region again.
    const QString kept = FRegion->currentText();
    {
        // Clearing and filling change the current row, and each change would run
        // UpdateControlStates on a half-built list. With the signals blocked, the one call at the
        // end does it.
        const QSignalBlocker blocker(FRegion);
        FRegion->clear();
        if (germany) {
            FRegion->addItems(OptionsRegionList());
            // addItems selects the first entry of an empty box. Setting the row explicitly
            // prevents "Baden-Württemberg" from appearing as if it had been chosen: an unknown or
            // empty text gives -1 and the region counts as missing.
            FRegion->setCurrentIndex(FRegion->findText(kept));
        }
    }
    FRegion->setVisible(germany);
    FRegionLabel->setVisible(germany);
    UpdateControlStates();
}

void TOptionsDialog::UpdateControlStates()
{
    // Returns early as long as one of these controls does not exist, since the dialog is put
    // together page by page.
    if (!FLand || !FRegion || !FStartModes)
        return;
    // A region is required only when the list has entries. For a country without regions the count
    // is 0 and the country alone is enough; with entries, row -1 keeps OK disabled and the hint
    // visible.
    const bool complete = FLand->currentIndex() >= 0 && (FRegion->count() == 0 || FRegion->currentIndex() >= 0);
    FOkButton->setEnabled(complete);
    FMissingData->setVisible(!complete);
    // The login data is open for the server mode only, the start file for the fixed mode only.
    // With no button checked, checkedId is -1.
    FServerLogin->setEnabled(FStartModes->checkedId() == int(TTesmarStartFileMode::spmServer));
    const bool fixed = FStartModes->checkedId() == int(TTesmarStartFileMode::spmFix);
    FStartFile->setEnabled(fixed);
    FStartFileButton->setEnabled(fixed);
}

// Compares each password with its confirmation and stops at the first pair that differs, in the
// order of the keys below. It shows the page of that pair before the message, so the user sees
// where to correct it. Nothing is stored here.
bool TOptionsDialog::CheckPasswords()
{
    using namespace fOptionsDialog_;
    // The viewer's settings page holds the full-screen and the options
    // passwords, "Plandatei" the server's; the other pairs are on their own pages.
    for (const char* key : {"FullScreenPassword", "OptionsPassword", "ServerUserPwd", "SMTPPassword", "SMSPassword"}) {
        TPasswordPair* pair = PasswordPair(QString::fromUtf8(key));
        // Two empty boxes are equal, so a pair left alone passes even when a password is stored. A
        // key without a pair is skipped.
        if (!pair || pair->Box->text() == pair->Confirm->text())
            continue;
        // isAncestorOf looks through all levels, so the server password is found inside its login
        // group as well. The index in the stack is used as the row in the list, which AddPage
        // keeps equal.
        for (int i = 0; i < FPages->count(); ++i)
            if (FPages->widget(i)->isAncestorOf(pair->Box))
                FPageList->setCurrentRow(i);
        TMarletMsgBox box;
        box.Caption = QString::fromUtf8(SMsgBoxError);
        box.Icon = TMarletMsgBoxIcon::mbiError;
        box.SetMsgText({platform::ResStr(SOptPwdMismatch1), platform::ResStr(SOptPwdMismatch2)});
        box.Execute();
        return false;
    }
    return true;
}

// All checks come before the first write, so a refused OK leaves the options, the owner and the
// colours untouched. After that the values are stored in memory, then the files are written. The
// result of SaveAll is not used: after a failed save the dialog still closes, and the new values
// hold for the running program.
bool TOptionsDialog::ApplyAndSave()
{
    using namespace fOptionsDialog_;
    // Missing mandatory owner data: no message, the page shows what is missing.
    if (FLand->currentIndex() < 0 || (FRegion->count() > 0 && FRegion->currentIndex() < 0)) {
        SelectPage(QStringLiteral("Meine Daten"));
        return false;
    }
    if (!CheckPasswords())
        return false;
    // Without a checked button the id is -1, which is taken as 0, the first mode.
    const auto mode = TTesmarStartFileMode(FStartModes->checkedId() < 0 ? 0 : FStartModes->checkedId());
    // The ending is checked only when a fixed file is named. An empty name passes and is stored as
    // empty.
    if (mode == TTesmarStartFileMode::spmFix && !FStartFile->text().isEmpty()) {
        const QString name = FStartFile->text();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // The text after the last dot decides, whatever its case: "Plan.TESMAR" passes,
        // "plan.tesmar.bak" does not. The test for a missing dot is needed because mid(0) would
        // then compare the whole name, and a file called just "tesmar" would pass.
        if (dot < 0 || name.mid(dot + 1).compare(QStringLiteral("tesmar"), Qt::CaseInsensitive) != 0) {
            SelectPage(QStringLiteral("Plandatei"));
            TMarletMsgBox box;
            box.Caption = QString::fromUtf8(SMsgBoxError);
            box.Icon = TMarletMsgBoxIcon::mbiError;
            box.SetMsgText({platform::ResStr(SOptBadStartFile)});
            box.Execute();
            return false;
        }
    }
    TTesmarOptions* options = GetOptions();
    options->SetStartFileMode(mode);
    // In any other mode the stored path is emptied, even if the disabled box still shows one.
    options->SetStartFile(mode == TTesmarStartFileMode::spmFix ? FStartFile->text() : QString());
    // The server list remembers a server start; another mode never resets it.
    if (mode == TTesmarStartFileMode::spmServer && Network())
        Network()->SetStartWithLogin(true);
    // Runs the store closures in the order of binding. Closures that keep the old value when
    // nothing fits do so here, which is why there is no general comparison.
    for (const TBinding& binding : FBindings)
        binding.Store();
    // A password pair left empty keeps the stored password; "Entfernen" clears it.
    for (const TPasswordPair& pair : FPasswords)
        if (!pair.Box->text().isEmpty())
            pair.Set(pair.Box->text());
        else if (pair.Cleared)
            pair.Set(QString());
    // Comes after the bindings, because the check box for the tabs has just been stored by one of
    // them. Without the teacher view the tabs are switched off, whatever the box says.
    if (options->NoTeacherSchedule())
        options->SetSchedulerTabs(false);
    // Called once the bindings have written the owner's fields, and before the files are saved.
    UpdateBesitzer();
    SaveAll();
    // The enabled views and the current user follow the new options whether
    // or not saving succeeded.
    if (TShellUser* user = ShellUser())
        user->UpdateCurrentUser();
    return true;
}

// Writes up to three files. A failure of the options ends the method at once; a failure of the
// colours still lets the site information be saved. Each failure gives a message of its own, and
// the result is true only when nothing failed.
bool TOptionsDialog::SaveAll()
{
    using namespace fOptionsDialog_;
    // Shows the text of the exception first and the sentence with the file name after it.
    auto report = [](const std::exception& AError, const QString& AFileName) {
        TMarletMsgBox box;
        box.Caption = QString::fromUtf8(SMsgBoxError);
        box.Icon = TMarletMsgBoxIcon::mbiError;
        box.SetMsgText({QString::fromUtf8(AError.what()), platform::ResStr(SOptSaveFailed)});
        box.Execute({AFileName});
    };
    // The options first: only when they are saved do the colours and the
    // site information follow, each on its own.
    try {
        GetOptions()->SaveToFile();
    } catch (const std::exception& error) {
        report(error, GetOptions()->FileName());
        return false;
    }
    bool saved = true;
    if (TZETColors* colors = Colors()) {
        try {
            // A colour storage that does not have a file name yet is written to its default file;
            // the site information below follows the same rule.
            colors->SaveToFile(colors->FileName().isEmpty() ? colors->GetDefaultFileName() : colors->FileName());
        } catch (const std::exception& error) {
            report(error, colors->FileName());
            // Remembers the failure but goes on, since the site information does not depend on the
            // colours.
            saved = false;
        }
    }
    if (TZETSiteInfo* site = GetSiteInfo()) {
        try {
            site->SaveToFile(site->FileName().isEmpty() ? site->GetDefaultFileName() : site->FileName());
        } catch (const std::exception& error) {
            report(error, site->FileName());
            saved = false;
        }
    }
    return saved;
}

bool ShowOptionsDialog(TZETOptionsTabs AStartTab)
{
    // The pointer deletes the dialog when the function ends, after the result of Execute has been
    // taken.
    std::unique_ptr<TOptionsDialog> dialog(TMarletForm::CreateForm<TOptionsDialog>());
    // Chooses the page before the dialog is shown; a tab without a page here leaves the selection
    // alone.
    dialog->SelectStartPage(AStartTab);
    return dialog->Execute();
}

bool ShowFirstStartOptions()
{
    const TTesmarOptions* options = GetOptions();
    // The conditions are tested from left to right, and the dialog opens only when the first two
    // are false. Missing options or a file version of 6010 and above give true at once; a version
    // of 6009 opens the dialog at the owner's data, and its result is returned.
    return !options || options->FileVersionID() >= 6010 || ShowOptionsDialog(TZETOptionsTabs::optMeineDaten);
}
