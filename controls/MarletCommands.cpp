/*
 * Keeps commands as QActions under names and steers their state, so that callers need just the
 * name. FEntries holds the entries in the order they were added, and FIndex maps a name to its
 * position there. The wish to have a command enabled and the reason why it is unavailable are
 * stored apart and joined in Apply, which both setters call. Tabs and bar groups are shown or
 * hidden through FRibbon; without one those setters do nothing.
 */
#include "controls/MarletCommands.h"

#include "controls/MarletDxRibbonForm.h"
#include "foundation/MarletExceptions.h"

#include <QAction>

namespace MarletCommands_ {
// Not owned: setting another registry deletes nothing, and whoever destroys the registry must
// reset this pointer first.
TCommandRegistry* gMainCommands = nullptr;
}

TCommandRegistry* MainCommands()
{
    return MarletCommands_::gMainCommands;
}

void SetMainCommands(TCommandRegistry* ARegistry)
{
    MarletCommands_::gMainCommands = ARegistry;
}

TCommandRegistry::TCommandRegistry(QObject* AOwner) : FOwner(AOwner) {}

// A name that is already known returns its action and ignores ACaption. A new action becomes a
// child of FOwner, which deletes it.
QAction* TCommandRegistry::Add(const QString& AName, const QString& ACaption)
{
    if (QAction* existing = Find(AName))
        return existing;
    auto* action = new QAction(ACaption, FOwner);
    action->setObjectName(AName);
    // The size before the append is the position of the new entry, so this line must precede
    // push_back.
    FIndex[AName] = FEntries.size();
    FEntries.push_back(TEntry{action});
    return action;
}

// On a known name the earlier action stays and is returned, so callers must go on with the result,
// not with AAction. Parent and object name of AAction are left alone; Names() lists that object
// name, not AName.
QAction* TCommandRegistry::Register(const QString& AName, QAction* AAction)
{
    if (QAction* existing = Find(AName))
        return existing;
    FIndex[AName] = FEntries.size();
    FEntries.push_back(TEntry{AAction});
    return AAction;
}

QAction* TCommandRegistry::Find(const QString& AName) const
{
    const TEntry* entry = Entry(AName);
    return entry ? entry->Action : nullptr;
}

// For commands that must exist: unlike Find, an unknown name throws.
QAction* TCommandRegistry::Command(const QString& AName) const
{
    QAction* action = Find(AName);
    if (!action)
        throw EMarletException(QStringLiteral("Unbekannter Befehl \"%1\"").arg(AName));
    return action;
}

QStringList TCommandRegistry::Names() const
{
    QStringList names;
    for (const TEntry& entry : FEntries)
        names << entry.Action->objectName();
    return names;
}

TCommandRegistry::TEntry* TCommandRegistry::Entry(const QString& AName)
{
    auto it = FIndex.find(AName);
    return it == FIndex.end() ? nullptr : &FEntries[it->second];
}

const TCommandRegistry::TEntry* TCommandRegistry::Entry(const QString& AName) const
{
    auto it = FIndex.find(AName);
    return it == FIndex.end() ? nullptr : &FEntries[it->second];
}

// A reason outweighs the wish: SetEnabled(true) on an unavailable command is remembered but takes
// effect once the reason is cleared. The tooltip drops the mnemonic mark, so "&Open" with the
// reason "no plan" shows "Open – no plan".
void TCommandRegistry::Apply(TEntry& AnEntry)
{
    AnEntry.Action->setEnabled(AnEntry.Enabled && AnEntry.Reason.isEmpty());
    if (AnEntry.Reason.isEmpty())
        AnEntry.Action->setToolTip(AnEntry.ToolTip.isEmpty() ? AnEntry.Action->text().remove(QLatin1Char('&'))
                                                             : AnEntry.ToolTip);
    else
        AnEntry.Action->setToolTip(AnEntry.Action->text().remove(QLatin1Char('&')) + QStringLiteral(" – ")
                                   + AnEntry.Reason);
}

void TCommandRegistry::SetEnabled(const QString& AName, bool AEnabled)
{
    if (TEntry* entry = Entry(AName)) {
        entry->Enabled = AEnabled;
        Apply(*entry);
    }
}

// Gives the stored wish, which can be true while a reason keeps the action disabled; unknown names
// give false.
bool TCommandRegistry::WantedEnabled(const QString& AName) const
{
    const TEntry* entry = Entry(AName);
    return entry && entry->Enabled;
}

void TCommandRegistry::SetVisible(const QString& AName, bool AVisible)
{
    if (QAction* action = Find(AName))
        action->setVisible(AVisible);
}

void TCommandRegistry::SetChecked(const QString& AName, bool AChecked)
{
    if (QAction* action = Find(AName)) {
        // A checked state shows on checkable actions only, so this comes first; the action stays
        // checkable afterwards.
        action->setCheckable(true);
        action->setChecked(AChecked);
    }
}

void TCommandRegistry::SetUnavailable(const QString& AName, const QString& AReason)
{
    if (TEntry* entry = Entry(AName)) {
        entry->Reason = AReason;
        Apply(*entry);
    }
}

QString TCommandRegistry::UnavailableReason(const QString& AName) const
{
    const TEntry* entry = Entry(AName);
    return entry ? entry->Reason : QString();
}

int32_t TCommandRegistry::FindTab(const QString& AName) const
{
    return FRibbon ? FRibbon->FindTab(AName) : -1;
}

void TCommandRegistry::SetTabVisible(const QString& AName, bool AVisible)
{
    const int32_t tab = FindTab(AName);
    // A missing ribbon gives -1, so this test also guards the FRibbon access.
    if (tab >= 0)
        FRibbon->SetTabVisible(tab, AVisible);
}

bool TCommandRegistry::TabVisible(const QString& AName) const
{
    const int32_t tab = FindTab(AName);
    return tab >= 0 && FRibbon->TabVisible(tab);
}

void TCommandRegistry::AddBarGroup(const QString& ABarName, int32_t AGroup)
{
    FBars[ABarName].push_back(AGroup);
    // emplace keeps an existing value, so a further group does not reset the state of a hidden
    // bar.
    FBarVisible.emplace(ABarName, true);
}

void TCommandRegistry::SetBarVisible(const QString& ABarName, bool AVisible)
{
    auto it = FBars.find(ABarName);
    // Returns before storing, so BarVisible keeps its old answer when nothing could be switched.
    if (it == FBars.end() || !FRibbon)
        return;
    FBarVisible[ABarName] = AVisible;
    for (int32_t group : it->second)
        FRibbon->SetGroupVisible(group, AVisible);
}

bool TCommandRegistry::BarVisible(const QString& ABarName) const
{
    auto it = FBarVisible.find(ABarName);
    return it != FBarVisible.end() && it->second;
}
