#pragma once
// What the views and their dialogs ask of the program's shell: the main
// window's content operations and the settings component. The views library
// cannot include the shell, so the shell fills these in when its main window
// and storage module exist; until then each call does nothing (and the
// window and the storage are nil).
#include <functional>

class QObject;
class QWidget;
class TMarletStorage;

struct TViewsShell
{
    // Re-read the plan (synchronise when connected) and tell every view.
    std::function<void(QObject* Sender)> UpdateContent;
    // Re-apply the settings and tell every view to repaint.
    std::function<void(QObject* Sender)> RefreshContent;
    // The same, run later from the event loop (after a dialog has closed).
    std::function<void(QObject* Sender)> PostUpdateContent;
    std::function<void(QObject* Sender)> PostRefreshContent;
    // A backup of the plan around a dialog that changes it in place, and its
    // end: FreeOnly drops it, otherwise it is rolled back into the plan once
    // the dialog is gone.
    std::function<void()> CreatePlanBackup;
    std::function<void(bool FreeOnly, QObject* Sender)> PostFreePlanBackup;
    std::function<QWidget*()> MainWindow;
    std::function<TMarletStorage*()> Storage;
};

// The process-wide set; the shell assigns its members.
TViewsShell& ViewsShell();

void ShellUpdateContent(QObject* Sender);
void ShellRefreshContent(QObject* Sender);
void ShellPostUpdateContent(QObject* Sender);
void ShellPostRefreshContent(QObject* Sender);
QWidget* ShellMainWindow();
TMarletStorage* ShellStorage();
