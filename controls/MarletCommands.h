#pragma once
// The commands of a window by name: every command is one QAction, whatever
// ribbon groups, menus or quick-access bars show it, so that views find the
// commands they take over (and the tabs and bars they show) by name.
//
// A command's enabled state is what the window's state asks for AND that
// the command is available: a command whose work comes with a later part of
// the program stays disabled, with the reason in its tool tip, until that
// part makes it available.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

class QAction;
class QObject;
class TMarletRibbon;

class TCommandRegistry
{
public:
    explicit TCommandRegistry(QObject* AOwner);
    TCommandRegistry(const TCommandRegistry&) = delete;
    TCommandRegistry& operator=(const TCommandRegistry&) = delete;

    // A new command owned by the registry's owner; a name is added once.
    QAction* Add(const QString& AName, const QString& ACaption);
    // Adds an action made elsewhere (not owned by the registry).
    QAction* Register(const QString& AName, QAction* AAction);
    // nullptr for an unknown name.
    QAction* Find(const QString& AName) const;
    // The command of a name; throws for an unknown one (a programming error).
    QAction* Command(const QString& AName) const;
    QStringList Names() const;

    // Enabled as the window's state asks; takes effect unless unavailable.
    void SetEnabled(const QString& AName, bool AEnabled);
    bool WantedEnabled(const QString& AName) const;
    void SetVisible(const QString& AName, bool AVisible);
    void SetChecked(const QString& AName, bool AChecked);
    // Marks a command unavailable with a reason; an empty reason makes it
    // available again. The tool tip shows the reason.
    void SetUnavailable(const QString& AName, const QString& AReason);
    QString UnavailableReason(const QString& AName) const;

    // Tabs and bars of the ribbon by name.
    void SetRibbon(TMarletRibbon* ARibbon) { FRibbon = ARibbon; }
    TMarletRibbon* Ribbon() const { return FRibbon; }
    int32_t FindTab(const QString& AName) const;
    void SetTabVisible(const QString& AName, bool AVisible);
    bool TabVisible(const QString& AName) const;
    // A bar is shown as one group on each tab that carries it.
    void AddBarGroup(const QString& ABarName, int32_t AGroup);
    void SetBarVisible(const QString& ABarName, bool AVisible);
    bool BarVisible(const QString& ABarName) const;

private:
    struct TEntry
    {
        QAction* Action;
        bool Enabled = true;
        QString Reason;
        QString ToolTip;
    };
    TEntry* Entry(const QString& AName);
    const TEntry* Entry(const QString& AName) const;
    static void Apply(TEntry& AnEntry);

    QObject* FOwner;
    TMarletRibbon* FRibbon = nullptr;
    std::vector<TEntry> FEntries;
    std::map<QString, size_t> FIndex;
    std::map<QString, std::vector<int32_t>> FBars;
    std::map<QString, bool> FBarVisible;
};

// The command registry of the main window while it exists (set by it), so
// that views below the application find its commands.
TCommandRegistry* MainCommands();
void SetMainCommands(TCommandRegistry* ARegistry);
