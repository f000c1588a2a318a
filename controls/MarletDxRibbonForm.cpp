/*
 * Builds a command strip from a tab bar over a stack of pages, and a main window that carries the
 * strip in place of a menu bar. AddTab appends to the bar, the stack and both lists together, so
 * one number names a tab in all of them; groups are numbered across the whole strip. The buttons
 * wrap QActions and follow their state. The window leaves placement and properties to its form
 * storage: AfterConstruction loads the properties, the first show loads the placement, and
 * destruction saves both.
 */
#include "controls/MarletDxRibbonForm.h"

#include "controls/uColors.h"
#include "controls/uSkinStyleSheets.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QScrollArea>
#include <QToolButton>

namespace MarletDxRibbonForm_ {

// Hover, pressed (also while its menu is open) and checked looks of the
// strip's flat buttons and its tabs, in shades of the skin's ribbon face
// that keep the skin's text readable: the native style would draw them
// from the application palette, white under a light text on a dark skin.
QString RibbonStyleSheet(const platform::TSkinColors& AColors)
{
    using platform::ColorToCssName;
    const TColor face = AColors.RibbonFace;
    const TColor text = AColors.RibbonText;
    const TColor hot = platform::ReadableShade(face, text, 25);
    const TColor down = platform::ReadableShade(face, text, 45);
    const TColor frame = platform::ReadableShade(face, text, 70);
    // Disabled commands halfway between the face and the text.
    const TColor faceRgb = ColorToRGB(face), textRgb = ColorToRGB(text);
    // Each channel is averaged by itself so that nothing carries into its neighbour: a face
    // channel of 240 and a text channel of 32 give (240 + 32) / 2 = 136.
    TColor disabled = 0;
    for (int shift : {0, 8, 16})
        disabled |= TColor((((faceRgb >> shift) & 0xFF) + ((textRgb >> shift) & 0xFF)) / 2) << shift;
    // The popupMode value 1 is MenuButtonPopup, so only split buttons get the wider right padding,
    // which makes room for the 12-pixel arrow part. The selected tab's bottom border takes the
    // face colour, so that the tab runs into its page without a line between them.
    return QStringLiteral(
               "#MarletRibbon { background: %1; }"
               "QStackedWidget, QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget "
               "{ background: transparent; }"
               "QLabel { color: %2; }"
               "QToolButton { background: transparent; color: %2; border: 1px solid transparent; "
               "border-radius: 2px; padding: 2px; }"
               "QToolButton:hover { background: %3; border-color: %5; }"
               "QToolButton:pressed, QToolButton:checked, QToolButton:open { background: %4; border-color: %5; }"
               "QToolButton:disabled { color: %6; }"
               "QToolButton[popupMode=\"1\"] { padding-right: 14px; }"
               "QToolButton::menu-button { border: 1px solid transparent; width: 12px; }"
               "QToolButton::menu-button:hover { background: %3; border-color: %5; }"
               "QToolButton::menu-button:pressed, QToolButton::menu-button:open { background: %4; border-color: %5; }"
               "QTabBar::tab { background: transparent; color: %2; border: 1px solid transparent; "
               "padding: 4px 10px; }"
               "QTabBar::tab:hover:!selected { background: %3; }"
               "QTabBar::tab:selected { background: %1; border-color: %5; border-bottom-color: %1; }")
        .arg(ColorToCssName(face), ColorToCssName(text), ColorToCssName(hot), ColorToCssName(down),
             ColorToCssName(frame), ColorToCssName(disabled));
}

// The application button in the accent colour, its text in black or white,
// whichever reads better, and shades of the accent while hovered or open.
QString ApplicationButtonStyleSheet(TColor AAccent)
{
    using platform::ColorToCssName;
    const TColor text = platform::ReadableTextColor(AAccent);
    return QStringLiteral("QToolButton { background: %1; color: %2; border: none; padding: 3px 12px; "
                          "font-weight: bold; }"
                          "QToolButton:hover { background: %3; }"
                          "QToolButton:pressed, QToolButton:open { background: %4; }")
        .arg(ColorToCssName(AAccent), ColorToCssName(text), ColorToCssName(platform::ReadableShade(AAccent, text, 20)),
             ColorToCssName(platform::ReadableShade(AAccent, text, 35)));
}

} // namespace MarletDxRibbonForm_

TMarletRibbon::TMarletRibbon(QWidget* AParent) : QWidget(AParent)
{
    // The skin's face comes from the style sheet (SetColorSchemeName).
    setObjectName(QStringLiteral("MarletRibbon"));
    // Without this attribute a QWidget subclass does not paint the background its style sheet asks
    // for.
    setAttribute(Qt::WA_StyledBackground, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FTabs = new QTabBar(this);
    FTabs->setExpanding(false);
    FTabs->setDrawBase(false);
    FPages = new QStackedWidget(this);
    // The trailing stretch keeps the tabs at the left. The application button and the quick-access
    // row are inserted before the tabs when they are first needed.
    FTopRow = new QHBoxLayout;
    FTopRow->setContentsMargins(0, 0, 0, 0);
    FTopRow->addWidget(FTabs);
    FTopRow->addStretch(1);
    layout->addLayout(FTopRow);
    layout->addWidget(FPages);
    // The tab bar drives the stack by bare index, which holds only while tabs and pages are added
    // in the same order.
    connect(FTabs, &QTabBar::currentChanged, FPages, &QStackedWidget::setCurrentIndex);
}

// The page goes in before its tab: the first tab of an empty bar becomes current at once and emits
// currentChanged(0), and page 0 must exist by then. Names are not checked for duplicates.
int32_t TMarletRibbon::AddTab(const QString& AName, const QString& ACaption)
{
    auto* scroll = new QScrollArea(FPages);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page fills the viewport but is not squeezed below its minimum width; at that point the
    // horizontal scroll bar appears.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* page = new QWidget(scroll);
    page->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 2, 4, 2);
    // This stretch must stay the last item of the row: AddGroup inserts in front of it, which
    // packs the groups at the left.
    row->addStretch(1);
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    FPages->addWidget(scroll);
    FTabRows.push_back(page);
    FTabNames.push_back(AName);
    return FTabs->addTab(ACaption);
}

QToolButton* TMarletRibbon::SetApplicationMenu(const QString& ACaption, QMenu* AMenu)
{
    // The button is made on the first call, and later calls only change its text and menu.
    // QToolButton does not take ownership of the menu, so the caller keeps AMenu alive.
    if (!FApplicationButton) {
        FApplicationButton = new QToolButton(this);
        FApplicationButton->setPopupMode(QToolButton::InstantPopup);
        FApplicationButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Index 0 keeps the button leftmost even when the quick-access row was made first.
        FTopRow->insertWidget(0, FApplicationButton);
        // SetColorSchemeName passes over a button that does not exist yet, so a scheme chosen
        // earlier is applied here.
        if (!FColorSchemeName.isEmpty())
            FApplicationButton->setStyleSheet(MarletDxRibbonForm_::ApplicationButtonStyleSheet(
                platform::SkinColorsByName(FColorSchemeName).AccentPart));
    }
    FApplicationButton->setText(ACaption);
    FApplicationButton->setMenu(AMenu);
    return FApplicationButton;
}

int32_t TMarletRibbon::TabCount() const
{
    return FTabs->count();
}

int32_t TMarletRibbon::FindTab(const QString& AName) const
{
    // The first match wins, so of two tabs whose names differ only in case the later one is not
    // found by name.
    for (size_t i = 0; i < FTabNames.size(); ++i)
        if (FTabNames[i].compare(AName, Qt::CaseInsensitive) == 0)
            return int32_t(i);
    return -1;
}

QString TMarletRibbon::TabName(int32_t ATab) const
{
    // A number out of range, such as the -1 of FindTab, gives an empty name.
    return ATab >= 0 && ATab < int32_t(FTabNames.size()) ? FTabNames[size_t(ATab)] : QString();
}

int32_t TMarletRibbon::ActiveTab() const
{
    return FTabs->currentIndex();
}

void TMarletRibbon::SetActiveTab(int32_t ATab)
{
    FTabs->setCurrentIndex(ATab);
}

void TMarletRibbon::SetTabVisible(int32_t ATab, bool AVisible)
{
    // A hidden tab keeps its index, so the numbers of the other tabs and their pages do not shift.
    // QTabBar ignores an index out of range.
    FTabs->setTabVisible(ATab, AVisible);
}

bool TMarletRibbon::TabVisible(int32_t ATab) const
{
    return FTabs->isTabVisible(ATab);
}

int32_t TMarletRibbon::AddGroup(int32_t ATab, const QString& ACaption)
{
    // at() throws std::out_of_range for an unknown tab; -1 turns into a huge unsigned index and is
    // caught the same way.
    QWidget* page = FTabRows.at(size_t(ATab));
    // The cast relies on AddTab, which gives each page a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    auto* frame = new QFrame(page);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(2, 2, 2, 0);
    column->setSpacing(0);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(1);
    // The buttons take all spare height, which pushes the caption to the bottom edge of the frame.
    column->addLayout(buttons, 1);
    auto* caption = new QLabel(ACaption, frame);
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);
    // With two groups the row counts three items, so the new frame goes in at index 2, just before
    // the stretch.
    row->insertWidget(row->count() - 1, frame);
    // The returned number is the position in FGroups. Groups are not removed, so callers may keep
    // it.
    FGroups.push_back(TGroup{ATab, buttons, frame, true});
    return int32_t(FGroups.size()) - 1;
}

QToolButton* TMarletRibbon::AddAction(int32_t AGroup, QAction* AAction, bool ALarge)
{
    const TGroup& group = FGroups.at(size_t(AGroup));
    auto* button = new QToolButton(group.Frame);
    // Never narrower than its text: the row scrolls instead.
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // This has to come before the popup mode is chosen below, because Qt picks a mode of its own
    // here for an action with a menu. That choice is made once, so the action needs its menu and
    // its SplitButton property before it is added.
    button->setDefaultAction(AAction);
    // A hidden command leaves the row (the button follows only the
    // command's text, icon and state by itself).
    button->setVisible(AAction->isVisible());
    // The button is the context object, so the connection ends with it. isVisibleTo() gives the
    // button's own state relative to its parent; isVisible() would be false for each button on a
    // page that is not showing, even where the command is visible.
    QObject::connect(AAction, &QAction::changed, button, [button, AAction] {
        if (button->isVisibleTo(button->parentWidget()) != AAction->isVisible())
            button->setVisible(AAction->isVisible());
    });
    button->setAutoRaise(true);
    button->setToolButtonStyle(ALarge ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    // A command with a drop-down opens it at once, unless it is a split
    // button whose face still runs the command.
    if (AAction->menu())
        button->setPopupMode(AAction->property("SplitButton").toBool() ? QToolButton::MenuButtonPopup
                                                                       : QToolButton::InstantPopup);
    group.Buttons->addWidget(button);
    return button;
}

QToolButton* TMarletRibbon::AddQuickAccess(QAction* AAction)
{
    // The row is made with the first button, right of the application button if there is one,
    // otherwise at the far left.
    if (!FQuickAccess) {
        FQuickAccess = new QHBoxLayout;
        FQuickAccess->setSpacing(0);
        FTopRow->insertLayout(FApplicationButton ? 1 : 0, FQuickAccess);
    }
    auto* button = new QToolButton(this);
    button->setDefaultAction(AAction);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A command without an icon would leave an empty button, so its text is shown. The style is
    // picked once, from the icon the action has now.
    if (AAction->icon().isNull())
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FQuickAccess->addWidget(button);
    return button;
}

void TMarletRibbon::SetGroupVisible(int32_t AGroup, bool AVisible)
{
    // Numbers out of range are ignored here, while AddAction throws for them.
    if (AGroup < 0 || AGroup >= int32_t(FGroups.size()))
        return;
    TGroup& group = FGroups[size_t(AGroup)];
    // The flag records what was asked for. The frame's own isVisible() also depends on its page
    // and window being shown, so GroupVisible answers from the flag.
    group.Visible = AVisible;
    group.Frame->setVisible(AVisible);
}

bool TMarletRibbon::GroupVisible(int32_t AGroup) const
{
    return AGroup >= 0 && AGroup < int32_t(FGroups.size()) && FGroups[size_t(AGroup)].Visible;
}

void TMarletRibbon::SetColorSchemeName(const QString& AName)
{
    // Kept so that an application button made later can still get its accent colour.
    FColorSchemeName = AName;
    const platform::TSkinColors colors = platform::SkinColorsByName(AName);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    const TColor face = ColorToRGB(colors.RibbonFace);
    const TColor text = ColorToRGB(colors.RibbonText);
    palette.setColor(QPalette::Window, QColor(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF));
    // Disabled texts keep the style's grey.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(group, role, QColor(text & 0xFF, (text >> 8) & 0xFF, (text >> 16) & 0xFF));
    // A palette set under a style sheet does not reach the children; the
    // sheet of the last skin goes first.
    setStyleSheet(QString());
    setPalette(palette);
    // The scroll bar of a row wider than the window as the grid has them.
    setStyleSheet(MarletDxRibbonForm_::RibbonStyleSheet(colors)
                  + platform::SkinScrollBarStyleSheet(platform::SkinControlColorsByName(AName)));
    // The button's own style sheet wins over the one it inherits from the strip, so it has to be
    // renewed with each scheme.
    if (FApplicationButton)
        FApplicationButton->setStyleSheet(MarletDxRibbonForm_::ApplicationButtonStyleSheet(colors.AccentPart));
}

// ---------------------------------------------------------------------------

TMarletDxRibbonForm::TMarletDxRibbonForm(QWidget* AOwner)
    : QMainWindow(AOwner), FFormStorage(this), FRibbon(new TMarletRibbon(this))
{
    // The window takes ownership of the strip here and lays it out above its tool bars, docks and
    // central widget.
    setMenuWidget(FRibbon);
}

TMarletDxRibbonForm::~TMarletDxRibbonForm()
{
    // Virtual calls made from a destructor reach this class's versions, not those of a derived
    // class. A derived window that needs its own overrides for saving has to call
    // BeforeDestruction earlier, while it is still whole; this call then returns at once.
    BeforeDestruction();
}

// CreateForm calls this on the finished object, so DoCreate and LoadProperties reach the overrides
// of a derived class, which they would not from the constructor. Clearing the restored mark lets
// the next show load the placement.
void TMarletDxRibbonForm::AfterConstruction()
{
    DoCreate();
    FFormStorage.SetRestored(false);
    LoadProperties();
}

void TMarletDxRibbonForm::BeforeDestruction()
{
    if (FDestroying)
        return;
    // Raised before the saves, so that a call coming back from a save handler ends at the check
    // above.
    FDestroying = true;
    SaveProperties();
    SavePlacement();
}

void TMarletDxRibbonForm::LoadPlacement()
{
    // The argument makes the stored right and bottom edges count, so the size is restored along
    // with the position.
    FFormStorage.LoadPlacement(true);
}

void TMarletDxRibbonForm::LoadProperties()
{
    // The event needs an active storage, but it is raised even when storing of components is
    // switched off.
    if (FFormStorage.LoadProperties() && OnLoadProperties)
        OnLoadProperties(this);
}

void TMarletDxRibbonForm::SavePlacement()
{
    FFormStorage.SavePlacement();
}

void TMarletDxRibbonForm::SaveProperties()
{
    if (FFormStorage.SaveProperties() && OnSaveProperties)
        OnSaveProperties(this);
}

bool TMarletDxRibbonForm::CloseQuery()
{
    // Without a handler the window may close; a handler refuses by clearing the flag.
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TMarletDxRibbonForm::ShowTopMost()
{
    FFormStorage.ShowTopMost();
}

bool TMarletDxRibbonForm::HandleEndSessionQuery()
{
    // QueryEndSession() is true while CloseQuery runs, so a handler can tell the end of the
    // session from an ordinary close.
    return FFormStorage.EndSessionQuery([this] { return CloseQuery(); });
}

void TMarletDxRibbonForm::showEvent(QShowEvent* AEvent)
{
    QMainWindow::showEvent(AEvent);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. They must not raise OnShow again.
    if (AEvent->spontaneous())
        return;
    // Both steps are passed as callbacks because the storage decides their order and whether the
    // placement is loaded at all. The second one calls the virtual LoadPlacement, so an override
    // takes part.
    FFormStorage.Shown(
        FPosition,
        [this] {
            if (OnShow)
                OnShow(this);
        },
        [this] { LoadPlacement(); });
}

void TMarletDxRibbonForm::closeEvent(QCloseEvent* AEvent)
{
    // An ignored close event leaves the window open.
    if (!CloseQuery()) {
        AEvent->ignore();
        return;
    }
    QMainWindow::closeEvent(AEvent);
}
