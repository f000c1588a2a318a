/*
 * Gives the table screens their common parts: stored column layouts, fonts, scheduler colours, and
 * the building blocks of a screen. Layouts go through StoreGridLayout and RestoreGridLayout, which
 * must be given the same key, section and name to meet at the same registry value. The Create
 * functions build widgets owned by their Qt parent and append them to the given layout, so the
 * order of the calls is the order on the screen.
 */
#include "views/uGridLayout.h"

#include "controls/uColors.h"
#include "foundation/MarletContainers.h"
#include "foundation/PlatformGraphics.h"
#include "platform/Registry.h"
#include "views/uOptions.h"

#include "controls/MarletPanels.h"
#include "foundation/MarletUtils.h"
#include "views/ViewsShell.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QVBoxLayout>

namespace uGridLayout_ {

// Key "Grid" with section "Week" gives "Grid\Week"; without a section it is just "Grid", with no
// trailing backslash.
QString LayoutKey(const QString& AKey, const QString& ASection)
{
    return ASection.isEmpty() ? AKey : AKey + QLatin1Char('\\') + ASection;
}

} // namespace uGridLayout_

void StoreGridLayout(const QHeaderView* AHeader, const QString& AKey, const QString& ASection, const QString& AName)
{
    if (!AHeader)
        return;
    platform::Registry registry;
    if (!registry.OpenKey(QLatin1Char('\\') + uGridLayout_::LayoutKey(AKey, ASection), true))
        return;
    registry.WriteBinary(AName, AHeader->saveState());
    registry.Flush();
}

bool RestoreGridLayout(QHeaderView* AHeader, const QString& AKey, const QString& ASection, const QString& AName)
{
    if (!AHeader)
        return false;
    platform::Registry registry(platform::RegistryScope::CurrentUser, true);
    if (!registry.OpenKey(QLatin1Char('\\') + uGridLayout_::LayoutKey(AKey, ASection), false))
        return false;
    const std::optional<QByteArray> state = registry.ReadBinary(AName);
    if (!state || state->isEmpty())
        return false;
    // A layout of another column set (an older version of the grid) is
    // left alone rather than half applied.
    const QByteArray before = AHeader->saveState();
    if (!AHeader->restoreState(*state) || AHeader->count() == 0) {
        AHeader->restoreState(before);
        return false;
    }
    return true;
}

QFont GridFont(const platform::TFont& AFont)
{
    QFont font(AFont.Name.isEmpty() ? QStringLiteral("Tahoma") : AFont.Name);
    // Qt refuses point sizes of zero or less, so 1 is the smallest size passed on.
    font.setPointSize(std::max(1, AFont.Size));
    font.setBold(AFont.Style & 1);
    font.setItalic(AFont.Style & 2);
    font.setUnderline(AFont.Style & 4);
    font.setStrikeOut(AFont.Style & 8);
    return font;
}

TColor GridSchedulerColor(int32_t N)
{
    const TTesmarOptions* options = GetOptions();
    // Any N is accepted: a negative one, one past the end or missing options give white, so
    // callers need no range test of their own.
    if (!options || !options->SchedulerColors() || N < 0 || N >= options->SchedulerColors()->Count())
        return clWhite;
    return ColorOrDefault(TColor(options->SchedulerColors()->GetValue(N)), clWhite);
}

QVBoxLayout* CreateScreenLayout(QWidget* AParent)
{
    // Passing the parent installs the layout on it; a widget can hold one layout, so call this
    // once for a screen.
    auto* layout = new QVBoxLayout(AParent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

TMarletPanel* CreateScreenHeader(QWidget* AParent, QVBoxLayout* ALayout, int AHeight, const QString& AFamily,
                                 int APixels)
{
    auto* panel = new TMarletPanel(AParent);
    panel->setObjectName(QStringLiteral("HeaderPanel"));
    panel->setFixedHeight(AHeight);
    QFont font(AFamily);
    font.setPixelSize(APixels);
    panel->setFont(font);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(palette);
    ALayout->addWidget(panel);
    return panel;
}

QWidget* CreateProgressPanel(QWidget* AParent, QVBoxLayout* ALayout, int AMaximum, QProgressBar*& ABar)
{
    auto* panel = new QWidget(AParent);
    panel->setObjectName(QStringLiteral("ProgressbarPanel"));
    panel->setFixedHeight(10);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // ABar is an output: the panel owns the bar, so the pointer is valid as long as the panel
    // lives.
    ABar = new QProgressBar(panel);
    ABar->setObjectName(QStringLiteral("ProgressBar"));
    ABar->setTextVisible(false);
    ABar->setRange(0, AMaximum);
    ABar->setValue(0);
    layout->addWidget(ABar);
    panel->hide();
    ALayout->addWidget(panel);
    return panel;
}

TScreenUpdateLock::TScreenUpdateLock(QWidget* AScreen)
{
    QWidget* main = ShellMainWindow();
    // AScreen is used only when there is no main window, and must not be null then.
    UpdateLock()->Start(main ? main : AScreen->window());
}

TScreenUpdateLock::~TScreenUpdateLock()
{
    UpdateLock()->Stop();
}
