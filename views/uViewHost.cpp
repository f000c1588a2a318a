/*
 * Keeps the process-wide host pointer and ties main-window actions to view handlers; Bind records
 * what it marked and connected so that Release can unmark and disconnect it.
 */
#include "views/uViewHost.h"

#include "controls/MarletCommands.h"

#include <QAction>

namespace uViewHost_ {
TZETViewHost* gViewHost = nullptr;
} // namespace uViewHost_

TZETViewHost* ViewHost()
{
    return uViewHost_::gViewHost;
}

void SetViewHost(TZETViewHost* AHost)
{
    // Only the pointer changes; a previous host is not deleted.
    uViewHost_::gViewHost = AHost;
}

QAction* TViewCommandBinder::Bind(QObject* AContext, const char* AName, std::function<void()> AHandler)
{
    TCommandRegistry* commands = MainCommands();
    QAction* action = commands ? commands->Find(QString::fromLatin1(AName)) : nullptr;
    if (!action)
        return nullptr;
    action->setProperty(ViewBoundCommandProperty, true);
    commands->SetUnavailable(QString::fromLatin1(AName), QString());
    // Stored as a QPointer, which turns null if the action is destroyed first, so Release skips
    // it.
    FBound.emplace_back(action);
    if (AHandler)
        FConnections.push_back(
            QObject::connect(action, &QAction::triggered, AContext, [AHandler = std::move(AHandler)] { AHandler(); }));
    return action;
}

void TViewCommandBinder::Release()
{
    for (const QMetaObject::Connection& connection : FConnections)
        QObject::disconnect(connection);
    FConnections.clear();
    for (const QPointer<QAction>& action : FBound)
        if (action)
            action->setProperty(ViewBoundCommandProperty, false);
    // With both lists empty, a repeated Release, such as the destructor's, does nothing.
    FBound.clear();
}
