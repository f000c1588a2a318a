#pragma once
// Opens a file, folder or web address the way the desktop does: documents,
// folders and addresses through the desktop's URL handler, programs through
// QProcess with an argument list (never a shell command line). A started
// program can be waited for on a background thread; its exit code is then
// reported on the user-interface thread.
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

#include "foundation/MarletExceptions.h"
#include "foundation/MarletThreads.h"

enum class TMarletShowMode { smoNormal, smoMinimized, smoMaximized, smoHidden };

// A failed launch: ErrorCode is the launcher's result code (2 file not
// found, 3 path not found, 5 access denied, 11 invalid program, 31 nothing
// to open it with ...), ErrorMsg its text.
class EMarletFileLaunchError : public EMarletException
{
public:
    explicit EMarletFileLaunchError(int32_t AnErrorCode);
    int32_t ErrorCode() const { return FErrorCode; }
    const QString& ErrorMsg() const { return FErrorMsg; }

    // The text of a result code; empty for codes without one.
    static QString ErrorText(int32_t Code);

private:
    int32_t FErrorCode;
    QString FErrorMsg;
};

namespace platform {
// The desktop's URL handler; tests install a fake.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;
    virtual bool OpenUrl(const QUrl& Url) = 0;
};
// Installs a handler (not owned); nullptr restores Qt's desktop services.
void SetDesktopServices(DesktopServices* Services);
DesktopServices& Desktop();
} // namespace platform

class TMarletFileLauncher;

// Starts the program, then waits for it in rounds of at most one second.
class TMarletFileLauncherWaitThread : public TMarletThread
{
public:
    TMarletFileLauncherWaitThread(TMarletFileLauncher* AnOwner, const QString& Program,
                                  const QStringList& Arguments, const QString& WorkingDir);
    // Blocks until the program started or failed to start.
    bool WaitForStart();
    bool Ended() const { return FEnded; }

protected:
    void Execute() override;

private:
    TMarletFileLauncher* FOwner;
    QString FProgram;
    QStringList FArguments;
    QString FWorkingDir;
    std::atomic<bool> FEnded{false};
    std::atomic<int> FStarted{-1}; // -1 not yet known, 0 failed, 1 running
};

class TMarletFileLauncher
{
public:
    explicit TMarletFileLauncher(const QString& AFileName = QString());
    ~TMarletFileLauncher();
    TMarletFileLauncher(const TMarletFileLauncher&) = delete;
    TMarletFileLauncher& operator=(const TMarletFileLauncher&) = delete;

    QString FileName;
    // Kept for callers; the desktop and the started program place their
    // windows themselves here.
    TMarletShowMode ShowMode = TMarletShowMode::smoNormal;
    QString StartDir;
    // The program's parameters, split into an argument list like a command
    // line (double quotes group words); no shell ever sees them.
    QString StartParams;
    bool ThrowException = false;
    std::function<void(TMarletFileLauncher* Sender, uint32_t ExitCode)> OnExitProcess;

    // Opens FileName with the default action ("open"). True on success;
    // otherwise false, or EMarletFileLaunchError with ThrowException.
    bool Execute();
    // The same with an explicit action: "open", "edit" and "explore" open;
    // other actions have nothing to run them and fail with code 31.
    bool Execute(const QString& AnOperation);
    // Starts a program and waits for it in the background; OnExitProcess
    // reports its exit code. Documents and addresses are handed to the
    // desktop and give no exit code. False when a wait is running or the
    // start fails (never raises).
    bool ExecuteAndWait();
    bool IsWaiting() const;

private:
    friend class TMarletFileLauncherWaitThread;
    // The launcher's result code: above 32 on success.
    int32_t Launch(const QString& AnOperation, bool Wait);
    void StopWaitThread();
    void ProcessEnded(uint32_t ExitCode);

    std::unique_ptr<TMarletFileLauncherWaitThread> FWaitThread;
    platform::QueuedCalls* FQueue;
};
