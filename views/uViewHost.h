#pragma once
// What the timetable views ask of the main window beyond its content
// operations (ViewsShell.h): its list of floating views. The main window
// sits above this library; it installs itself here while it exists, and a
// view without a main window (a test, a window of its own) does without.
#include <vector>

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
