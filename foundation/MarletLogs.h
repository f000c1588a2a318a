#pragma once
// The program's log manager and its sinks.
//
// Code anywhere calls LogManager()->AddEntry(type, text, namespace). An
// entry is passed on only when its namespace is enabled; with no log or no
// enabled namespace the call costs one atomic check. Which sinks exist and
// which namespaces are enabled comes from the log configuration (the
// program file's path with ".log.config" appended, read as XML
// preferences). Entry texts pass a filter that masks password and token
// values, as a second line of defence: callers must not log secrets.
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/MarletClasses.h"
#include "foundation/MarletExceptions.h"

class QFile;

enum class TMarletLogEventType {
    letSuccess,
    letError,
    letWarning,
    letInfo,
    letDebugInfo,
    letAuditSuccess,
    letAuditFailure
};

// "SUCCESS", "ERROR", "WARNING", "INFO", "DEBUG INFO", "AUDIT SUCCESS",
// "AUDIT FAILURE".
QString LogEventTypeText(TMarletLogEventType EventType);

class TMarletAbstractLog
{
public:
    TMarletAbstractLog(bool DoShowDebugInfo, int32_t AnEntryLimit);
    virtual ~TMarletAbstractLog();
    TMarletAbstractLog(const TMarletAbstractLog&) = delete;
    TMarletAbstractLog& operator=(const TMarletAbstractLog&) = delete;

    // TimeStamp is a day number (days since 30.12.1899, the fraction the
    // time of day), local time.
    virtual void AddEntry(TMarletLogEventType EventType, const QString& EventText,
                          const QString& Namespace, double TimeStamp, const QString& User) = 0;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    int32_t EntryCount() const { return FEntryCount; }
    int32_t EntryLimit() const { return FEntryLimit; }
    bool ShowDebugInfo() const { return FShowDebugInfo; }
    void SetShowDebugInfo(bool Value) { FShowDebugInfo = Value; }
    // EntryLimit at least 1 and EntryCount at least EntryLimit.
    bool LimitReached() const;

protected:
    // Passes a failure of the sink to the manager's OnError.
    void ReportError(const std::exception& E);

    bool FEnabled = true;
    int32_t FEntryCount = 0;
    int32_t FEntryLimit = 0;
    bool FShowDebugInfo = false;
};

// Base of the sinks that write formatted lines.
class TMarletLineLog : public TMarletAbstractLog
{
public:
    using TMarletAbstractLog::TMarletAbstractLog;
    void AddEntry(TMarletLogEventType EventType, const QString& EventText, const QString& Namespace,
                  double TimeStamp, const QString& User) override;
    void AddLine(const QString& NewLine);

protected:
    virtual void WriteLine(const QString& Line) = 0;
    // Called after an entry of type error was written.
    virtual void ErrorWritten() {}
    bool FLastWasError = false;
};

// The debugger output of the process: standard error on this platform.
class TMarletDebuggerLog : public TMarletLineLog
{
public:
    TMarletDebuggerLog(bool DoShowDebugInfo, int32_t AnEntryLimit);

protected:
    void WriteLine(const QString& Line) override;
};

class TMarletConsoleLog : public TMarletLineLog
{
public:
    TMarletConsoleLog(bool DoShowDebugInfo, int32_t AnEntryLimit);

protected:
    void WriteLine(const QString& Line) override;
};

// Lines are buffered and written BufferLimit at a time (CR LF after each);
// an entry of type error is written at once. The file name gets the
// creation time inserted before its extension, so that each run writes a
// new file.
class TMarletTextLog : public TMarletLineLog
{
public:
    TMarletTextLog(const QString& AFileName, int32_t ABufferLimit, bool DoShowDebugInfo,
                   int32_t AnEntryLimit);
    ~TMarletTextLog() override;

    const QString& FileName() const { return FFileName; }
    // The time-stamped name of the file actually written.
    const QString& ActualFileName() const { return FActualFileName; }
    void FlushBuffer();

protected:
    void WriteLine(const QString& Line) override;
    void ErrorWritten() override;

private:
    QString FFileName;
    QString FActualFileName;
    QStringList FBuffer;
    int32_t FBufferLimit;
    std::unique_ptr<QFile> FStream;
};

// One record per entry: date, time, user, namespace, type, text; ";"
// separated; each record reaches the file at once.
class TMarletCSVLog : public TMarletAbstractLog
{
public:
    TMarletCSVLog(const QString& AFileName, bool DoShowDebugInfo, int32_t AnEntryLimit);
    ~TMarletCSVLog() override;

    void AddEntry(TMarletLogEventType EventType, const QString& EventText, const QString& Namespace,
                  double TimeStamp, const QString& User) override;

    const QString& FileName() const { return FFileName; }
    const QString& ActualFileName() const { return FActualFileName; }

private:
    QString FFileName;
    QString FActualFileName;
    std::unique_ptr<QFile> FStream;
};

using TMarletLogManagerErrorEvent = std::function<void(TMarletAbstractLog* Log, const std::exception& E)>;

// Raised inside the file sinks (and passed to OnError) when a log file
// can't be opened or written.
class EMarletLogError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// The process-wide manager. Created by InitializeMarletLogs and freed by
// FinalizeMarletLogs; a second instance raises EMarletSingletonError.
class TMarletLogManager : public TMarletSingleton<TMarletLogManager>
{
public:
    TMarletLogManager();
    ~TMarletLogManager();

    void AddEntry(TMarletLogEventType EventType, const QString& EventText, const QString& Namespace,
                  double TimeStamp, const QString& User);
    void AddEntry(TMarletLogEventType EventType, const QString& EventText, const QString& Namespace,
                  const QString& User);
    void AddEntry(TMarletLogEventType EventType, const QString& EventText, const QString& Namespace);

    // True when an entry of the namespace would reach a log; lets callers
    // skip building expensive texts.
    bool IsEnabled(const QString& Namespace) const;

    // Takes ownership of the log.
    void AddLog(TMarletAbstractLog* ALog);
    void ClearLogs();
    void AddNamespace(const QString& ANamespace);
    void ClearNamespaces();

    // Reads ConfigFileName(), or the given file. Problems (a damaged file,
    // a value that is no number) fall back to the defaults and are reported
    // on standard error and as warnings of "Marlet.System.Logs".
    void SelfConfiguration();
    void SelfConfiguration(const QString& AFileName);

    // The running program's full path with ".log.config" appended.
    QString ConfigFileName() const;
    int LogCount() const;
    int NamespaceCount() const;
    TMarletAbstractLog* GetLog(int Index) const;
    QString GetNamespace(int Index) const;

    TMarletLogManagerErrorEvent OnError;

    // Called by the sinks.
    void DoError(TMarletAbstractLog* Log, const std::exception& E);

private:
    void UpdateActive();

    mutable std::recursive_mutex FCriticalSection;
    std::vector<std::unique_ptr<TMarletAbstractLog>> FLogList;
    QStringList FNamespaceList;
    std::atomic<bool> FActive{false};
};

// The process-wide manager, or nullptr before InitializeMarletLogs.
TMarletLogManager* LogManager();

void InitializeMarletLogs();
void FinalizeMarletLogs();

namespace platform {

// Adds an entry to the process-wide manager when there is one.
void LogEvent(TMarletLogEventType EventType, const QString& Namespace, const QString& EventText);

// Replaces the values of password, token, secret and authorization fields
// ("password=…", "Token: …", "Bearer …") with "***".
QString MaskSecrets(const QString& Text);

} // namespace platform
