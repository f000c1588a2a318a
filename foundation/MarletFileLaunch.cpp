/*
 * Starts programs and opens files, folders or addresses, with numeric results in which anything
 * above 32 is success. Execute() and ExecuteAndWait() both end in Launch(), which sends addresses,
 * folders and non-executable files to the desktop service and starts executables as processes. For
 * ExecuteAndWait() a wait thread owns the process and posts its exit code to the launcher's queue,
 * from where it reaches OnExitProcess. The launcher holds at most one such thread and joins it
 * before starting another or going away.
 */
#include "foundation/MarletFileLaunch.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>

#include <vector>

namespace {

// The smallest value that passes the "> 32" tests of the callers of Launch().
constexpr int32_t kSuccess = 33;

class QtDesktopServices : public platform::DesktopServices
{
public:
    bool OpenUrl(const QUrl& Url) override { return QDesktopServices::openUrl(Url); }
};

platform::DesktopServices* gDesktop = nullptr;

// A program that still runs when its launcher goes is left running: freeing
// its QProcess would kill it. The objects stay reachable here.
std::vector<QProcess*>& ParkedProcesses()
{
    static std::vector<QProcess*> parked;
    return parked;
}
QMutex gParkedLock;

// An address with a scheme of its own ("https:", "mailto:" ...), not a path.
bool IsAddress(const QString& name, QUrl& url)
{
    url = QUrl(name, QUrl::StrictMode);
    // A one-letter scheme is a drive: "C:/tools/a.exe" parses with the scheme "c" and must stay a
    // path.
    return url.isValid() && url.scheme().size() > 1 && !name.startsWith(QLatin1Char('/'));
}

} // namespace

namespace platform {

void SetDesktopServices(DesktopServices* Services)
{
    // Stored without taking ownership, so the object must outlive its use here; null brings back
    // the Qt service.
    gDesktop = Services;
}

DesktopServices& Desktop()
{
    static QtDesktopServices qtServices;
    return gDesktop ? *gDesktop : qtServices;
}

} // namespace platform

// ---------------------------------------------------------------------------

EMarletFileLaunchError::EMarletFileLaunchError(int32_t AnErrorCode)
    : FErrorCode(AnErrorCode)
    , FErrorMsg(ErrorText(AnErrorCode))
{
    SetMessage(EMarletWin32Error::FormatMessage(FErrorCode, FErrorMsg));
}

// Launch() itself yields only 2, 3, 5, 11 and 31 as failures. A code without an entry, such as 4,
// gives an empty text.
QString EMarletFileLaunchError::ErrorText(int32_t Code)
{
    switch (Code) {
    case 2: return QStringLiteral("The specified file was not found.");
    case 3: return QStringLiteral("The specified path was not found.");
    case 5: return QStringLiteral("The operating system denied access to the specified file.");
    case 8: return QStringLiteral("There was not enough memory to complete the operation.");
    case 11: return QStringLiteral("The .exe file is invalid (non-Win32 .exe or error in .exe image).");
    case 26: return QStringLiteral("A sharing violation occurred.");
    case 27: return QStringLiteral("The file name association is incomplete or invalid.");
    case 28:
        return QStringLiteral("The DDE transaction could not be completed because the request timed out.");
    case 29: return QStringLiteral("The DDE transaction failed.");
    case 30:
        return QStringLiteral("The DDE transaction could not be completed because other DDE "
                              "transactions were being processed.");
    case 31:
        return QStringLiteral("There is no application associated with the given file name extension.");
    case 32: return QStringLiteral("The specified DLL was not found.");
    default: return QString();
    }
}

// ---------------------------------------------------------------------------

TMarletFileLauncherWaitThread::TMarletFileLauncherWaitThread(TMarletFileLauncher* AnOwner,
                                                             const QString& Program,
                                                             const QStringList& Arguments,
                                                             const QString& WorkingDir)
    : FOwner(AnOwner)
    , FProgram(Program)
    , FArguments(Arguments)
    , FWorkingDir(WorkingDir)
{
}

bool TMarletFileLauncherWaitThread::WaitForStart()
{
    // The thread answers within QProcess's start time-out.
    while (FStarted < 0 && !isFinished())
        QThread::msleep(1);
    // FStarted is negative until Execute() decides. A thread that finishes without an answer
    // counts as not started.
    return FStarted == 1;
}

void TMarletFileLauncherWaitThread::Execute()
{
    // Created here, not in the constructor, so that the QProcess belongs to the thread that waits
    // on it.
    auto process = std::make_unique<QProcess>();
    process->setProgram(FProgram);
    process->setArguments(FArguments);
    if (!FWorkingDir.isEmpty())
        process->setWorkingDirectory(FWorkingDir);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QIODevice::ReadWrite);
    if (!process->waitForStarted()) {
        FStarted = 0;
        FEnded = true;
        return;
    }
    // Gives the program end of input, so that it does not hang when it reads standard input.
    process->closeWriteChannel();
    FStarted = 1;
    while (!Terminated() && !platform::ApplicationTerminating()) {
        // The limit of one second bounds how long a stop request goes unnoticed.
        process->waitForFinished(1000);
        if (process->state() != QProcess::NotRunning)
            continue;
        // A program ended by a signal reports 128 + the signal, as shells do.
        const uint32_t code = process->exitStatus() == QProcess::NormalExit
                                  ? uint32_t(process->exitCode())
                                  : uint32_t(128 + process->exitCode());
        // Set before the post, so that an OnExitProcess handler finds IsWaiting() false; otherwise
        // ExecuteAndWait() would refuse a new start.
        FEnded = true;
        TMarletFileLauncher* owner = FOwner;
        FOwner->FQueue->Post([owner, code] { owner->ProcessEnded(code); });
        return;
    }
    // Reached only on a stop request, so no exit code is posted.
    FEnded = true;
    if (process->state() != QProcess::NotRunning) {
        QMutexLocker lock(&gParkedLock);
        ParkedProcesses().push_back(process.release());
    }
}

// ---------------------------------------------------------------------------

TMarletFileLauncher::TMarletFileLauncher(const QString& AFileName)
    : FileName(AFileName)
    , FQueue(new platform::QueuedCalls)
{
}

TMarletFileLauncher::~TMarletFileLauncher()
{
    StopWaitThread();
    // Only after the join, because the wait thread posts through FQueue.
    FQueue->Release();
}

bool TMarletFileLauncher::Execute()
{
    return Execute(QStringLiteral("open"));
}

bool TMarletFileLauncher::Execute(const QString& AnOperation)
{
    const int32_t result = Launch(AnOperation, false);
    if (result > 32)
        return true;
    if (ThrowException)
        throw EMarletFileLaunchError(result);
    return false;
}

bool TMarletFileLauncher::ExecuteAndWait()
{
    if (IsWaiting())
        return false;
    StopWaitThread();
    // Returns once the program has started, not when it ends. A failed launch gives false even
    // with ThrowException set.
    return Launch(QStringLiteral("open"), true) > 32;
}

bool TMarletFileLauncher::IsWaiting() const
{
    return FWaitThread && !FWaitThread->Ended();
}

void TMarletFileLauncher::StopWaitThread()
{
    if (!FWaitThread)
        return;
    // The flag must come before the join, or WaitFor() would last as long as the program. The
    // program itself is not killed: the thread parks it if it still runs.
    FWaitThread->Terminate();
    FWaitThread->WaitFor();
    FWaitThread.reset();
}

void TMarletFileLauncher::ProcessEnded(uint32_t ExitCode)
{
    if (OnExitProcess)
        OnExitProcess(this, ExitCode);
}

int32_t TMarletFileLauncher::Launch(const QString& AnOperation, bool Wait)
{
    const QString operation = AnOperation.trimmed().toLower();
    // An empty operation passes like "open", and the accepted ones are treated alike from here on.
    if (!operation.isEmpty() && operation != QLatin1String("open") && operation != QLatin1String("edit")
        && operation != QLatin1String("explore"))
        return 31;
    if (FileName.isEmpty())
        return 2;

    QUrl url;
    if (IsAddress(FileName, url) && !url.isLocalFile())
        return platform::Desktop().OpenUrl(url) ? kSuccess : 31;

    const QString path = url.isLocalFile() ? url.toLocalFile() : FileName;
    const QFileInfo info(path);
    // A missing file in an existing folder gives 2, a missing folder 3.
    if (!info.exists())
        return info.absoluteDir().exists() ? 2 : 3;
    // Folders are tested first because they usually carry the execute permission too and would be
    // taken for programs.
    if (info.isDir() || !info.isExecutable()) {
        if (!info.isReadable())
            return 5;
        return platform::Desktop().OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? kSuccess
                                                                                          : 31;
    }

    // A program: started with its parameters as an argument list.
    const QStringList arguments = QProcess::splitCommand(StartParams);
    // Only programs get this far, so a document or address opened by ExecuteAndWait() has no wait
    // thread and never triggers OnExitProcess.
    if (!Wait) {
        return QProcess::startDetached(info.absoluteFilePath(), arguments, StartDir) ? kSuccess : 11;
    }
    FWaitThread = std::make_unique<TMarletFileLauncherWaitThread>(this, info.absoluteFilePath(),
                                                                  arguments, StartDir);
    FWaitThread->Start();
    if (!FWaitThread->WaitForStart()) {
        StopWaitThread();
        return 11;
    }
    return kSuccess;
}
