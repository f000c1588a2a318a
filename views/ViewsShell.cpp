/*
 * Passes requests from the views on to the program's shell through one shared set of function
 * objects, each tested before it is called.
 */
#include "views/ViewsShell.h"

TViewsShell& ViewsShell()
{
    // Built on the first call, so it exists whichever caller comes first, and shared from then on.
    static TViewsShell shell;
    return shell;
}

void ShellUpdateContent(QObject* Sender)
{
    if (ViewsShell().UpdateContent)
        ViewsShell().UpdateContent(Sender);
}

void ShellRefreshContent(QObject* Sender)
{
    if (ViewsShell().RefreshContent)
        ViewsShell().RefreshContent(Sender);
}

void ShellPostUpdateContent(QObject* Sender)
{
    if (ViewsShell().PostUpdateContent)
        ViewsShell().PostUpdateContent(Sender);
}

void ShellPostRefreshContent(QObject* Sender)
{
    if (ViewsShell().PostRefreshContent)
        ViewsShell().PostRefreshContent(Sender);
}

QWidget* ShellMainWindow()
{
    return ViewsShell().MainWindow ? ViewsShell().MainWindow() : nullptr;
}

TMarletStorage* ShellStorage()
{
    return ViewsShell().Storage ? ViewsShell().Storage() : nullptr;
}
