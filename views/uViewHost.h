#pragma once
// What the timetable views ask of the main window beyond its content
// operations (ViewsShell.h): its list of floating views. The main window
// sits above this library; it installs itself here while it exists, and a
// view without a main window (a test, a window of its own) does without.
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QObject;
class TMarletForm;

class TZETViewHost
{
public:
    virtual ~TZETViewHost() = default;
    // The views shown outside the main window, which receive its broadcasts.
    virtual std::vector<TMarletForm*>& HostFloatFormsList() = 0;
    // A view that took over ribbon commands goes.
    virtual void HostDisableCommands() = 0;
};

// The property a view sets on a main-window command while it serves it, so
// that the main window does not mark the command as waiting for its view.
constexpr const char* ViewBoundCommandProperty = "ondoViewBound";

// Nil while no main window exists.
TZETViewHost* ViewHost();
void SetViewHost(TZETViewHost* AHost);

// The main-window commands a view serves while it lives: a bound command is
// made available and marked as the view's, its handler runs in AContext;
// Release takes the handlers off and the marks back.
class TViewCommandBinder
{
public:
    ~TViewCommandBinder() { Release(); }
    // The command, nil when the main window has none of that name.
    QAction* Bind(QObject* AContext, const char* AName, std::function<void()> AHandler);
    void Release();
    bool Empty() const { return FBound.empty(); }

private:
    std::vector<QMetaObject::Connection> FConnections;
    std::vector<QPointer<QAction>> FBound;
};
