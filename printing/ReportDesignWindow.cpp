/*
 * Builds and runs the modal dialogs in which the print settings of a report link are edited. A
 * design window works on the link directly, so undoing rests on snapshots: the state store takes
 * two at the start, Apply renews one, and Cancel and Restore Original write one back. Controls are
 * loaded under an update lock, and the modified state and button states are set afterwards. The
 * header and footer dialog works the other way round, editing its controls and writing to the link
 * after OK. Windows for particular links come from factories registered by class name.
 */
#include "printing/ReportDesignWindow.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>
#include <string>

#include "controls/uColors.h"
#include "foundation/MarletI18n.h"
#include "printing/MarletDxReportLink.h"

namespace platform {

namespace {

MARLET_RESOURCESTRING(SDesignFarbeKeine, "Keine");
MARLET_RESOURCESTRING(SDesignFarbeFrei, "Benutzerdefiniert...");
MARLET_RESOURCESTRING(SDesignSeiteEinrichten, "Seite einrichten...");
MARLET_RESOURCESTRING(SDesignKopfFusszeile, "Kopf- und Fußzeile...");
MARLET_RESOURCESTRING(SDesignUebernehmen, "Übernehmen");
MARLET_RESOURCESTRING(SDesignStandard, "Standard wiederherstellen");
MARLET_RESOURCESTRING(SDesignOriginal, "Original wiederherstellen");
MARLET_RESOURCESTRING(SDesignAbbrechen, "Abbrechen");

QColor DesignQtColor(TColor AColor)
{
    return QColor::fromRgba(ColorToARGB(AColor));
}

// Packs red into the lowest byte and blue into the third: red 255, green 128, blue 0 gives 255 +
// 128 * 256 = 33023. Alpha is dropped.
TColor DesignFromQtColor(const QColor& AColor)
{
    return TColor(AColor.red() | (AColor.green() << 8) | (AColor.blue() << 16));
}

QIcon DesignSwatch(TColor AColor)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    if (AColor != clNone)
        painter.setBrush(DesignQtColor(AColor));
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

// The colour names, each with its value, in alphabetical order.
const std::vector<std::pair<QString, TColor>>& DesignColorNames()
{
    static const std::vector<std::pair<QString, TColor>> names = [] {
        std::vector<std::pair<QString, TColor>> out;
        // The name transparent is left out because DesignFromQtColor drops alpha and would turn it
        // into a second black.
        for (const QString& name : QColor::colorNames())
            if (name != QLatin1String("transparent"))
                out.emplace_back(name, DesignFromQtColor(QColor(name)));
        return out;
    }();
    return names;
}

// Created on first use, so registration does not depend on the start order of other static
// objects. The std::string key compares class names by text, not by pointer.
std::map<std::string, TReportLinkDesignWindowFactory>& DesignWindows()
{
    static std::map<std::string, TReportLinkDesignWindowFactory> windows;
    return windows;
}

std::function<QString(const QString&)>& DesignNamePatternEditor()
{
    static std::function<QString(const QString&)> editor;
    return editor;
}

} // namespace

QString ReportFontDescription(const TFont& AFont)
{
    QString text = QStringLiteral("%1, %2 pt").arg(AFont.Name).arg(AFont.Size);
    QStringList styles;
    // Style is a bit set: 1 bold, 2 italic, 4 underlined, 8 struck out. Arial at 10 points with
    // style 5 reads "Arial, 10 pt, Fett Unterstrichen"; style 0 ends after "pt".
    if (AFont.Style & 1)
        styles << QStringLiteral("Fett");
    if (AFont.Style & 2)
        styles << QStringLiteral("Kursiv");
    if (AFont.Style & 4)
        styles << QStringLiteral("Unterstrichen");
    if (AFont.Style & 8)
        styles << QStringLiteral("Durchgestrichen");
    if (!styles.isEmpty())
        text += QStringLiteral(", ") + styles.join(QLatin1Char(' '));
    return text;
}

// ---------------------------------------------------------------------------
// Colour picker

TReportColorComboBox::TReportColorComboBox(QWidget* AParent) : QComboBox(AParent)
{
    // clNone must stay at index 0, the value FLastIndex starts with.
    addItem(DesignSwatch(clNone), ResStr(SDesignFarbeKeine), QVariant(int(clNone)));
    for (const auto& [name, color] : DesignColorNames())
        addItem(DesignSwatch(color), name, QVariant(int(color)));
    // The empty QVariant marks the free choice; Value and Activated recognise it by that, and
    // SetValue counts on it being the last entry.
    addItem(ResStr(SDesignFarbeFrei), QVariant());
    setMaxVisibleItems(20);
    // The activated signal comes for choices by the user and not for setCurrentIndex, so SetValue
    // does not trigger OnChange.
    connect(this, &QComboBox::activated, this, [this](int AIndex) { Activated(AIndex); });
}

TColor TReportColorComboBox::Value() const
{
    const QVariant data = currentData();
    return data.isValid() ? TColor(data.toInt()) : clNone;
}

void TReportColorComboBox::SetValue(TColor AValue)
{
    // Finds the first entry with the value: aqua and cyan are the same colour, so either one comes
    // back as aqua.
    int index = findData(QVariant(int(AValue)));
    if (index < 0) {
        // A colour of its own, before the free choice.
        const QColor color = DesignQtColor(AValue);
        // The last index is that of the free choice, so inserting there pushes it back: with
        // entries 0 to 2, the new colour becomes 2 and the free choice 3.
        index = count() - 1;
        insertItem(index, DesignSwatch(AValue), color.name(), QVariant(int(AValue)));
    }
    setCurrentIndex(index);
    FLastIndex = index;
}

void TReportColorComboBox::Activated(int AIndex)
{
    if (!itemData(AIndex).isValid()) {
        const QColor chosen = QColorDialog::getColor(DesignQtColor(itemData(FLastIndex).toInt()), this);
        if (!chosen.isValid()) {
            // The box already shows the free choice, so a cancelled dialog has to put the old
            // entry back; OnChange is not called.
            setCurrentIndex(FLastIndex);
            return;
        }
        SetValue(DesignFromQtColor(chosen));
    } else {
        FLastIndex = AIndex;
    }
    if (OnChange)
        OnChange();
}

void TReportColorComboBox::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Delete) {
        SetValue(clNone);
        if (OnChange)
            OnChange();
        return;
    }
    QComboBox::keyPressEvent(AEvent);
}

// ---------------------------------------------------------------------------
// Font edit and dialog

TReportFontEdit::TReportFontEdit(QWidget* AParent) : QLineEdit(AParent)
{
    setReadOnly(true);
}

void TReportFontEdit::SetReportFont(const TFont& AFont)
{
    setText(ReportFontDescription(AFont));
    QPalette pal = palette();
    const QColor back = pal.color(QPalette::Base);
    const QColor color = AFont.Color == clNone ? pal.color(QPalette::WindowText) : DesignQtColor(AFont.Color);
    pal.setColor(QPalette::Text, color == back ? pal.color(QPalette::WindowText) : color);
    setPalette(pal);
}

bool ExecuteReportFontDialog(TFont& AFont, QWidget* AParent)
{
    QFont font(AFont.Name);
    font.setPointSize(std::max(1, int(AFont.Size)));
    font.setBold(AFont.Style & 1);
    font.setItalic(AFont.Style & 2);
    font.setUnderline(AFont.Style & 4);
    font.setStrikeOut(AFont.Style & 8);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, AParent, QStringLiteral("Schriftart"));
    if (!ok)
        return false;
    // AFont is written from here on, so a cancelled dialog leaves it alone. Its Color stays as it
    // was, since a QFont carries none.
    AFont.Name = chosen.family();
    // pointSize is -1 for a font sized in pixels; the old size is kept then.
    AFont.Size = chosen.pointSize() > 0 ? chosen.pointSize() : AFont.Size;
    AFont.Style = uint8_t((chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) | (chosen.underline() ? 4 : 0)
                          | (chosen.strikeOut() ? 8 : 0));
    return true;
}

void SetReportNamePatternEditor(std::function<QString(const QString&)> AEditor)
{
    DesignNamePatternEditor() = std::move(AEditor);
}

QString EditReportNamePattern(const QString& APattern)
{
    return DesignNamePatternEditor() ? DesignNamePatternEditor()(APattern) : APattern;
}

// ---------------------------------------------------------------------------
// Page header and footer

namespace {

// One of the two: three titles with their vertical alignments and the font.
struct TDesignTitlePage
{
    // Index 0 is left, 1 centre and 2 right, as in the arrays of Load and Store. The widgets
    // belong to their Qt parents, not to this struct.
    QPlainTextEdit* Edits[3]{};
    QComboBox* AlignY[3]{};
    TReportFontEdit* FontEdit = nullptr;
    TFont Font;

    // Must run before Load and Store, which use the widgets made here. The button's handler
    // captures this, so the struct has to stay at its address while the page is in use.
    QWidget* Build(QWidget* AParent, QWidget*& AFocusTarget)
    {
        auto* page = new QWidget(AParent);
        auto* grid = new QGridLayout(page);
        const char* parts[3] = {"Links", "Mitte", "Rechts"};
        for (int i = 0; i < 3; ++i) {
            grid->addWidget(new QLabel(QString::fromUtf8(parts[i]), page), 0, i);
            Edits[i] = new QPlainTextEdit(page);
            Edits[i]->setMinimumSize(180, 90);
            grid->addWidget(Edits[i], 1, i);
            AlignY[i] = new QComboBox(page);
            // The entries follow the numeric order of TcxTextAlignY, because Load and Store cast
            // between the index and the enum.
            AlignY[i]->addItems({QStringLiteral("Oben"), QStringLiteral("Mitte"), QStringLiteral("Unten"),
                                 QStringLiteral("Verteilt")});
            grid->addWidget(AlignY[i], 2, i);
        }
        AFocusTarget = Edits[0];
        auto* fontRow = new QHBoxLayout;
        auto* fontButton = new QPushButton(QStringLiteral("Schriftart..."), page);
        FontEdit = new TReportFontEdit(page);
        fontRow->addWidget(fontButton);
        fontRow->addWidget(FontEdit, 1);
        grid->addLayout(fontRow, 3, 0, 1, 3);
        QObject::connect(fontButton, &QPushButton::clicked, page, [this, page] {
            if (ExecuteReportFontDialog(Font, page))
                FontEdit->SetReportFont(Font);
        });
        return page;
    }
    void Load(const TReportPageTitle& ATitle)
    {
        const QStringList* titles[3] = {&ATitle.LeftTitle, &ATitle.CenterTitle, &ATitle.RightTitle};
        const TcxTextAlignY aligns[3] = {ATitle.LeftTextAlignY, ATitle.CenterTextAlignY, ATitle.RightTextAlignY};
        for (int i = 0; i < 3; ++i) {
            Edits[i]->setPlainText(titles[i]->join(QLatin1Char('\n')));
            AlignY[i]->setCurrentIndex(int(aligns[i]));
        }
        Font = ATitle.Font;
        FontEdit->SetReportFont(Font);
    }
    void Store(TReportPageTitle& ATitle) const
    {
        QStringList* titles[3] = {&ATitle.LeftTitle, &ATitle.CenterTitle, &ATitle.RightTitle};
        TcxTextAlignY* aligns[3] = {&ATitle.LeftTextAlignY, &ATitle.CenterTextAlignY, &ATitle.RightTextAlignY};
        for (int i = 0; i < 3; ++i) {
            // Splitting an empty string would give a list with one empty line, so an empty edit is
            // stored as an empty list. A text of two lines gives two entries, and Load joins them
            // again.
            const QString text = Edits[i]->toPlainText();
            *titles[i] = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
            *aligns[i] = TcxTextAlignY(AlignY[i]->currentIndex());
        }
        ATitle.Font = Font;
    }
};

} // namespace

bool ExecutePageTitlesDialog(TReportLinkBase& ALink, QWidget* AParent)
{
    QDialog dialog(AParent);
    dialog.setWindowTitle(QStringLiteral("Kopf- und Fußzeile"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* tabs = new QTabWidget(&dialog);
    TDesignTitlePage header;
    TDesignTitlePage footer;
    QWidget* focus[2]{};
    tabs->addTab(header.Build(tabs, focus[0]), QStringLiteral("Kopfzeile"));
    tabs->addTab(footer.Build(tabs, focus[1]), QStringLiteral("Fußzeile"));
    layout->addWidget(tabs);

    // The placeholders are filled on every page.
    auto* insertRow = new QHBoxLayout;
    insertRow->addWidget(new QLabel(QStringLiteral("Einfügen:"), &dialog));
    // A click on a placeholder button can take the focus from the edit, so the edit whose cursor
    // moved last is remembered as the target. The handlers capture this local by reference, which
    // holds because exec returns before it goes out of scope.
    QPlainTextEdit* lastEdit = header.Edits[0];
    for (TDesignTitlePage* page : {&header, &footer})
        for (QPlainTextEdit* edit : page->Edits)
            QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, &dialog,
                             [&lastEdit, edit] { lastEdit = edit; });
    for (const char* placeholder : {"[Seite]", "[Seiten]", "[Datum]", "[Zeit]"}) {
        auto* button = new QPushButton(QString::fromUtf8(placeholder), &dialog);
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&lastEdit, placeholder] {
            lastEdit->insertPlainText(QString::fromUtf8(placeholder));
            lastEdit->setFocus();
        });
        insertRow->addWidget(button);
    }
    insertRow->addStretch(1);
    layout->addLayout(insertRow);

    auto* form = new QFormLayout;
    auto* dateCombo = new QComboBox(&dialog);
    dateCombo->addItems(ReportDateFormats());
    auto* timeCombo = new QComboBox(&dialog);
    timeCombo->addItems(ReportTimeFormats());
    form->addRow(QStringLiteral("Datumsformat"), dateCombo);
    form->addRow(QStringLiteral("Zeitformat"), timeCombo);
    auto* reverse = new QCheckBox(QStringLiteral("Titel auf geraden Seiten tauschen"), &dialog);
    form->addRow(reverse);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(ResStr(SDesignAbbrechen));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    TReportPrinterPage& page = ALink.RealPrinterPage();
    header.Load(page.PageHeader);
    footer.Load(page.PageFooter);
    // Keeps a stored format number inside the list: with five formats, 9 becomes 4 and -1 becomes
    // 0. The inner max keeps the upper bound from dropping below the lower, which std::clamp does
    // not allow.
    dateCombo->setCurrentIndex(std::clamp(ALink.DateFormat(), 0, std::max(0, dateCombo->count() - 1)));
    timeCombo->setCurrentIndex(std::clamp(ALink.TimeFormat(), 0, std::max(0, timeCombo->count() - 1)));
    reverse->setChecked(page.ReverseTitlesOnEvenPages);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    header.Store(page.PageHeader);
    footer.Store(page.PageFooter);
    ALink.SetDateFormat(dateCombo->currentIndex());
    ALink.SetTimeFormat(timeCombo->currentIndex());
    page.ReverseTitlesOnEvenPages = reverse->isChecked();
    // The page was written through a plain reference, so the link is told once, after the last
    // value is in.
    ALink.PageParamsChanged();
    return true;
}

// ---------------------------------------------------------------------------
// The design window

TReportLinkSnapshot::~TReportLinkSnapshot() = default;
TReportLinkStateStore::~TReportLinkStateStore() = default;

TReportLinkDesignWindow::TReportLinkDesignWindow(TReportLinkBase* ALink, QWidget* AParent)
    : QDialog(AParent), FLink(ALink)
{
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    CaptionLabel = new QLabel(this);
    QFont bold = CaptionLabel->font();
    bold.setBold(true);
    CaptionLabel->setFont(bold);
    CaptionLabel->setText(ALink ? ALink->Caption() : QString());
    CaptionLabel->setVisible(!CaptionLabel->text().isEmpty());
    layout->addWidget(CaptionLabel);
    PageControl = new QTabWidget(this);
    layout->addWidget(PageControl, 1);

    // The button bar, docked at the bottom over the whole width.
    auto* bar = new QHBoxLayout;
    PageSetupButton = new QPushButton(ResStr(SDesignSeiteEinrichten), this);
    PageTitlesButton = new QPushButton(ResStr(SDesignKopfFusszeile), this);
    RestoreDefaultsButton = new QPushButton(ResStr(SDesignStandard), this);
    RestoreOriginalButton = new QPushButton(ResStr(SDesignOriginal), this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(ResStr(SDesignAbbrechen), this);
    ApplyButton = new QPushButton(ResStr(SDesignUebernehmen), this);
    // With auto-default on, Enter would press whichever of these has the focus instead of OK.
    for (QPushButton* b : {PageSetupButton, PageTitlesButton, RestoreDefaultsButton, RestoreOriginalButton,
                           CancelButton, ApplyButton})
        b->setAutoDefault(false);
    OKButton->setDefault(true);
    bar->addWidget(PageSetupButton);
    bar->addWidget(PageTitlesButton);
    bar->addWidget(RestoreDefaultsButton);
    bar->addWidget(RestoreOriginalButton);
    bar->addStretch(1);
    bar->addWidget(OKButton);
    bar->addWidget(CancelButton);
    bar->addWidget(ApplyButton);
    layout->addLayout(bar);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ApplyButton, &QPushButton::clicked, this, [this] { Apply(); });
    connect(RestoreDefaultsButton, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    connect(RestoreOriginalButton, &QPushButton::clicked, this, [this] { RestoreOriginal(); });
    connect(PageSetupButton, &QPushButton::clicked, this, [this] { PageSetup(); });
    connect(PageTitlesButton, &QPushButton::clicked, this, [this] { PageTitles(); });
}

TReportLinkDesignWindow::~TReportLinkDesignWindow() = default;

TMarletDxReportLink* TReportLinkDesignWindow::Link() const
{
    return dynamic_cast<TMarletDxReportLink*>(FLink);
}

void TReportLinkDesignWindow::SetStateStore(std::unique_ptr<TReportLinkStateStore> AStore)
{
    FStore = std::move(AStore);
    // A store set after opening takes the link as it is now as the original. Two snapshots are
    // needed: Apply replaces FApplied, while FOriginal stays for Restore Original.
    if (FInitialized && FStore && FLink) {
        FOriginal = FStore->Take(*FLink);
        FApplied = FStore->Take(*FLink);
    }
    UpdateControlStates();
}

void TReportLinkDesignWindow::SetModified(bool Value)
{
    FModified = Value;
    UpdateControlStates();
}

void TReportLinkDesignWindow::Initialize()
{
    // Execute and showEvent both come here; a second run would take already edited settings as the
    // original state.
    if (FInitialized)
        return;
    FInitialized = true;
    if (FStore && FLink) {
        FOriginal = FStore->Take(*FLink);
        FApplied = FStore->Take(*FLink);
    }
    Reload();
    // Filling the controls may have set the flag through their change signals, so it is cleared
    // after loading.
    FModified = false;
    UpdateControlStates();
}

bool TReportLinkDesignWindow::Execute()
{
    Initialize();
    return exec() == QDialog::Accepted;
}

void TReportLinkDesignWindow::Reload()
{
    // Controls can send change signals while being filled; handlers can tell this from user input
    // by IsUpdatingControls. The lock is a count, so nested updates are possible.
    BeginUpdateControls();
    LoadControls();
    EndUpdateControls();
}

void TReportLinkDesignWindow::UpdateControlStates()
{
    ApplyButton->setEnabled(FModified);
    RestoreDefaultsButton->setEnabled(FStore != nullptr && FLink);
    // The defaults need the store, but the original needs a snapshot, which does not exist before
    // Initialize.
    RestoreOriginalButton->setEnabled(FOriginal != nullptr && FLink);
    PageSetupButton->setEnabled(FLink != nullptr);
    PageTitlesButton->setEnabled(FLink != nullptr);
}

// Moves the point that Cancel returns to up to the present state; FOriginal is left as it is.
void TReportLinkDesignWindow::Apply()
{
    if (FStore && FLink)
        FApplied = FStore->Take(*FLink);
    SetModified(false);
}

void TReportLinkDesignWindow::RestoreDefaults()
{
    if (!FStore || !FLink)
        return;
    FStore->SetDefaults(*FLink);
    Reload();
    SetModified(true);
}

void TReportLinkDesignWindow::RestoreOriginal()
{
    if (!FOriginal || !FLink)
        return;
    FOriginal->RestoreTo(*FLink);
    Reload();
    SetModified(true);
}

void TReportLinkDesignWindow::PageSetup()
{
    if (FLink && ExecutePageSetupDialog(*FLink, this))
        SetModified(true);
}

void TReportLinkDesignWindow::PageTitles()
{
    if (FLink && ExecutePageTitlesDialog(*FLink, this))
        SetModified(true);
}

// Escape and closing the window end up here too. Opened with A, changed to B, applied, changed to
// C: Cancel writes B back. The link is restored before QDialog::reject ends exec, so the caller of
// Execute finds it restored.
void TReportLinkDesignWindow::reject()
{
    if (FApplied && FLink)
        FApplied->RestoreTo(*FLink);
    QDialog::reject();
}

QWidget* TReportLinkDesignWindow::AddPage(const QString& ACaption)
{
    auto* page = new QWidget(PageControl);
    PageControl->addTab(page, ACaption);
    return page;
}

void TReportLinkDesignWindow::ShowPage(QWidget* APage, bool AVisible)
{
    // indexOf gives -1 for a widget that is no page here, and the call then does nothing. Hiding a
    // tab keeps its index.
    const int index = PageControl->indexOf(APage);
    if (index >= 0)
        PageControl->setTabVisible(index, AVisible);
}

bool TReportLinkDesignWindow::PageVisible(QWidget* APage) const
{
    const int index = PageControl->indexOf(APage);
    return index >= 0 && PageControl->isTabVisible(index);
}

void TReportLinkDesignWindow::showEvent(QShowEvent* AEvent)
{
    // Covers a window opened with show instead of Execute. The constructor cannot do this, because
    // LoadControls would not yet reach the derived class.
    Initialize();
    QDialog::showEvent(AEvent);
}

// ---------------------------------------------------------------------------
// Registry

void RegisterReportLinkDesignWindow(const char* AClassName, TReportLinkDesignWindowFactory AFactory)
{
    // A second registration under the same name replaces the first. AClassName must not be null,
    // as it is copied into a std::string.
    DesignWindows()[AClassName] = std::move(AFactory);
}

void UnregisterReportLinkDesignWindows()
{
    DesignWindows().clear();
}

bool ReportLinkDesignWindowRegistered(const char* AClassName)
{
    // count is used because operator[] would add an empty factory under an unknown name.
    return AClassName && DesignWindows().count(AClassName) > 0;
}

std::unique_ptr<TReportLinkDesignWindow> CreateReportLinkDesignWindow(const char* AClassName,
                                                                      TMarletDxReportLink* ALink, QWidget* AParent)
{
    if (!ReportLinkDesignWindowRegistered(AClassName))
        return nullptr;
    // The factory returns a plain pointer that the caller now owns. A given AParent would delete
    // the window as well, so the result has to go before its parent.
    return std::unique_ptr<TReportLinkDesignWindow>(DesignWindows()[AClassName](ALink, AParent));
}

} // namespace platform
