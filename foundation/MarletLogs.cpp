/*
 * Carries log entries from any part of the program to a changeable set of sinks. An entry passes
 * the manager's atomic flag, then, under its lock, the namespace list and the masking of secrets,
 * and goes to the sinks in the order they were added. Each sink applies its own enabled state,
 * debug filter and entry limit before it writes to a standard stream or a file. Failures of the
 * file sinks travel the other way, through ReportError and the manager's DoError to OnError.
 * InitializeMarletLogs has to run first, and FinalizeMarletLogs destroys the sinks, which writes
 * out lines still buffered.
 */
#include "foundation/MarletLogs.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletFileSystem.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletPreferences.h"
#include "foundation/MarletSysInfo.h"

namespace {

MARLET_RESOURCESTRING(SLogFileNotOpened, "Die Logdatei \"%s\" kann nicht geöffnet werden.");
MARLET_RESOURCESTRING(SLogFileNotWritten, "Die Logdatei \"%s\" kann nicht geschrieben werden.");
MARLET_RESOURCESTRING(SLogConfigDamaged, "Die Log-Konfiguration \"%s\" ist fehlerhaft: %s");
MARLET_RESOURCESTRING(SLogConfigValue, "Die Log-Konfiguration \"%s\": %s");

const QString kLimitLine = QStringLiteral("*** Log limit reached ***");
const QString kLogsNamespace = QStringLiteral("Marlet.System.Logs");
double NowAsDayNumber()
{
    return platform::Clock::Now();
}

struct TLogStamp
{
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MSec = 0;
    int DayOfWeek = 1; // 1 Monday … 7 Sunday
};

TLogStamp DecodeLogStamp(double value)
{
    TLogStamp t;
    // NaN compares false with both bounds, so the finite test must stand beside them. A rejected
    // value becomes 0, which is midnight of 30.12.1899, so a bad time stamp still yields a
    // printable entry.
    if (!std::isfinite(value) || value < -693593 || value > 2958465)
        value = 0;
    platform::DecodeDateTime(value, t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.MSec);
    t.DayOfWeek = QDate(t.Year, t.Month, t.Day).dayOfWeek();
    return t;
}

QString LogTwoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
}

// "dd.mm.yyyy hh:mm.ss"
QString FormatLogTimeStamp(double timeStamp)
{
    // The day number 1.5 gives "31.12.1899 12:00.00". The seconds follow a dot here, while the CSV
    // sink puts a colon before them.
    const TLogStamp t = DecodeLogStamp(timeStamp);
    return LogTwoDigits(t.Day) + u'.' + LogTwoDigits(t.Month) + u'.' + QStringLiteral("%1").arg(t.Year, 4, 10, QChar(u'0')) + u' ' +
           LogTwoDigits(t.Hour) + u':' + LogTwoDigits(t.Minute) + u'.' + LogTwoDigits(t.Second);
}

// Compares without regard to case for A to Z only, independent of the locale: "Marlet.UI" equals
// "marlet.ui", but "Ä" and "ä" differ. The sizes are compared first, so the loop can index both
// strings with one counter.
bool SameNamespace(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y - u'A' + u'a');
        if (x != y)
            return false;
    }
    return true;
}

// Quotes a field only if it holds a quote, a semicolon or a line break, and doubles the quotes
// inside it. For example, a;b becomes "a;b" and 5" becomes "5""", while a text with blanks or
// commas stays as it is.
QString CsvField(const QString& value)
{
    if (value.isEmpty())
        return QString();
    if (value.contains(u'"') || value.contains(u'\r') || value.contains(u'\n') || value.contains(u';')) {
        QString quoted = value;
        quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + quoted + u'"';
    }
    return value;
}

// Returns nullptr for an empty name or a failed open, and leaves the reporting to the caller.
// ReadWrite keeps existing content, and without the Text flag the CR LF written by the sinks is
// not translated.
std::unique_ptr<QFile> OpenLogFile(const QString& fileName)
{
    auto file = std::make_unique<QFile>(fileName);
    if (fileName.isEmpty() || !file->open(QIODevice::ReadWrite))
        return nullptr;
    // Opening leaves the position at 0; without this seek the first write would overwrite the
    // start of an existing file.
    file->seek(file->size());
    return file;
}

} // namespace

QString LogEventTypeText(TMarletLogEventType EventType)
{
    switch (EventType) {
    case TMarletLogEventType::letSuccess: return QStringLiteral("SUCCESS");
    case TMarletLogEventType::letError: return QStringLiteral("ERROR");
    case TMarletLogEventType::letWarning: return QStringLiteral("WARNING");
    case TMarletLogEventType::letInfo: return QStringLiteral("INFO");
    case TMarletLogEventType::letDebugInfo: return QStringLiteral("DEBUG INFO");
    case TMarletLogEventType::letAuditSuccess: return QStringLiteral("AUDIT SUCCESS");
    case TMarletLogEventType::letAuditFailure: return QStringLiteral("AUDIT FAILURE");
    }
    // Reached only by a value outside the enumeration, which gives an empty text.
    return QString();
}

// ----- sinks ----------------------------------------------------------------------

TMarletAbstractLog::TMarletAbstractLog(bool DoShowDebugInfo, int32_t AnEntryLimit)
    : FEntryLimit(AnEntryLimit)
    , FShowDebugInfo(DoShowDebugInfo)
{
}

TMarletAbstractLog::~TMarletAbstractLog() = default;

// A limit of 0 or below means no limit, whatever the count.
bool TMarletAbstractLog::LimitReached() const
{
    return FEntryLimit >= 1 && FEntryCount >= FEntryLimit;
}

// Without a manager the failure is dropped. The file sinks also call this from their constructors,
// so OnError can receive a log that AddLog has not stored yet.
void TMarletAbstractLog::ReportError(const std::exception& E)
{
    if (TMarletLogManager* manager = LogManager())
        manager->DoError(this, E);
}

// The debug filter sits here and not in AddLine, so a line passed directly to AddLine is not
// filtered by type.
void TMarletLineLog::AddEntry(TMarletLogEventType EventType, const QString& EventText,
                              const QString& Namespace, double TimeStamp, const QString& User)
{
    if (EventType == TMarletLogEventType::letDebugInfo && !FShowDebugInfo)
        return;
    AddLine(FormatLogTimeStamp(TimeStamp) + QStringLiteral(" - [") + User + QStringLiteral("] [") + Namespace +
            QStringLiteral("] [") + LogEventTypeText(EventType) + QStringLiteral("] ") + EventText);
    // Runs even when AddLine dropped the line because the sink is disabled or full; the text log
    // then merely flushes what it had buffered before.
    if (EventType == TMarletLogEventType::letError)
        ErrorWritten();
}

// The limit is tested before and after the write so that the closing notice appears once. With a
// limit of 3, the third line raises the count to 3 and is followed by the notice; the fourth call
// returns at the first test. The notice goes straight to WriteLine, because AddLine would now
// reject it, and is not counted.
void TMarletLineLog::AddLine(const QString& NewLine)
{
    if (!FEnabled || LimitReached())
        return;
    WriteLine(NewLine);
    ++FEntryCount;
    if (LimitReached())
        WriteLine(kLimitLine);
}

TMarletDebuggerLog::TMarletDebuggerLog(bool DoShowDebugInfo, int32_t AnEntryLimit)
    : TMarletLineLog(DoShowDebugInfo, AnEntryLimit)
{
}

void TMarletDebuggerLog::WriteLine(const QString& Line)
{
    const QByteArray bytes = Line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

TMarletConsoleLog::TMarletConsoleLog(bool DoShowDebugInfo, int32_t AnEntryLimit)
    : TMarletLineLog(DoShowDebugInfo, AnEntryLimit)
{
}

void TMarletConsoleLog::WriteLine(const QString& Line)
{
    const QByteArray bytes = Line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Standard output is usually buffered when redirected to a file or pipe; flushing each line
    // keeps it from being held back or lost in a crash.
    std::fflush(stdout);
}

TMarletTextLog::TMarletTextLog(const QString& AFileName, int32_t ABufferLimit, bool DoShowDebugInfo,
                               int32_t AnEntryLimit)
    : TMarletLineLog(DoShowDebugInfo, AnEntryLimit)
    , FFileName(AFileName)
    , FActualFileName(AFileName.isEmpty() ? QString() : TMarletFilePath::GetTimeStampedFileName(AFileName))
    , FBufferLimit(ABufferLimit)
{
    // A failed open doesn't fail the constructor. The log stays usable with a null FStream, and
    // each later flush that has lines to write reports the failure again.
    FStream = OpenLogFile(FActualFileName);
    if (!FStream)
        ReportError(EMarletLogError(platform::ResFormat(SLogFileNotOpened, FActualFileName)));
}

// The flush has to happen in this body, while FBuffer and FStream still exist; the file closes
// when FStream is destroyed afterwards.
TMarletTextLog::~TMarletTextLog()
{
    FlushBuffer();
}

// The limit counts lines, not bytes. With a limit of 1 or less, each line is written at once.
void TMarletTextLog::WriteLine(const QString& Line)
{
    FBuffer.append(Line);
    if (FBuffer.size() >= FBufferLimit)
        FlushBuffer();
}

void TMarletTextLog::ErrorWritten()
{
    FlushBuffer();
}

void TMarletTextLog::FlushBuffer()
{
    if (FBuffer.isEmpty())
        return;
    QByteArray bytes;
    for (const QString& line : std::as_const(FBuffer))
        bytes += line.toLocal8Bit() + "\r\n";
    // Cleared before any write is tried. Lines that can't be written are therefore dropped instead
    // of piling up, and an OnError handler that logs again finds an empty buffer and not the same
    // lines.
    FBuffer.clear();
    if (!FStream) {
        ReportError(EMarletLogError(platform::ResFormat(SLogFileNotOpened, FActualFileName)));
        return;
    }
    if (FStream->write(bytes) != bytes.size() || !FStream->flush())
        ReportError(EMarletLogError(platform::ResFormat(SLogFileNotWritten, FActualFileName)));
}

TMarletCSVLog::TMarletCSVLog(const QString& AFileName, bool DoShowDebugInfo, int32_t AnEntryLimit)
    : TMarletAbstractLog(DoShowDebugInfo, AnEntryLimit)
    , FFileName(AFileName)
    , FActualFileName(AFileName.isEmpty() ? QString() : TMarletFilePath::GetTimeStampedFileName(AFileName))
{
    FStream = OpenLogFile(FActualFileName);
    if (!FStream)
        ReportError(EMarletLogError(platform::ResFormat(SLogFileNotOpened, FActualFileName)));
}

TMarletCSVLog::~TMarletCSVLog() = default;

// Unlike the line sinks, this one writes no notice when the limit is reached. Failures are thrown
// and caught inside the method, so they reach OnError without stopping the manager from serving
// the remaining sinks.
void TMarletCSVLog::AddEntry(TMarletLogEventType EventType, const QString& EventText,
                             const QString& Namespace, double TimeStamp, const QString& User)
{
    if (!FEnabled || LimitReached() || (EventType == TMarletLogEventType::letDebugInfo && !FShowDebugInfo))
        return;
    try {
        if (!FStream)
            throw EMarletLogError(platform::ResFormat(SLogFileNotOpened, FActualFileName));
        const TLogStamp t = DecodeLogStamp(TimeStamp);
        const QStringList fields = {
            LogTwoDigits(t.Day) + u'.' + LogTwoDigits(t.Month) + u'.' + QStringLiteral("%1").arg(t.Year, 4, 10, QChar(u'0')),
            LogTwoDigits(t.Hour) + u':' + LogTwoDigits(t.Minute) + u':' + LogTwoDigits(t.Second),
            User, Namespace, LogEventTypeText(EventType), EventText};
        QStringList quoted;
        // Quoting comes before the join, so a semicolon inside a text can't be taken for a
        // separator.
        for (const QString& field : fields)
            quoted.append(CsvField(field));
        // Records are separated by CR LF; the last one has no line break.
        QByteArray bytes = FStream->size() > 0 ? QByteArray("\r\n") : QByteArray();
        bytes += quoted.join(u';').toLocal8Bit();
        if (FStream->write(bytes) != bytes.size() || !FStream->flush())
            throw EMarletLogError(platform::ResFormat(SLogFileNotWritten, FActualFileName));
        // Counted only after a successful write and flush, so failed records don't use up the
        // limit.
        ++FEntryCount;
    } catch (const std::exception& e) {
        ReportError(e);
    }
}

// ----- manager ---------------------------------------------------------------------

TMarletLogManager::TMarletLogManager()
    : TMarletSingleton("TMarletLogManager")
{
}

// Holds the lock while the sinks are destroyed, since a text log flushes at that point. The guard
// releases the mutex at the end of the body, before the mutex itself is destroyed.
TMarletLogManager::~TMarletLogManager()
{
    std::lock_guard lock(FCriticalSection);
    FActive = false;
    FLogList.clear();
    FNamespaceList.clear();
}

// Callers hold FCriticalSection, because both lists are read here. It must follow every change to
// either list, or AddEntry would go on using an outdated flag.
void TMarletLogManager::UpdateActive()
{
    FActive = !FLogList.empty() && !FNamespaceList.isEmpty();
}

// The relaxed load is only a quick way out; the lists themselves are read under the lock. The
// result ignores whether the sinks are disabled, full or skip debug entries.
bool TMarletLogManager::IsEnabled(const QString& Namespace) const
{
    if (!FActive.load(std::memory_order_relaxed))
        return false;
    std::lock_guard lock(FCriticalSection);
    if (FLogList.empty())
        return false;
    for (const QString& enabled : FNamespaceList) {
        if (SameNamespace(enabled, Namespace))
            return true;
    }
    return false;
}

// The lock is held until the last sink returns, so the sinks need no locking of their own and
// entries from several threads never interleave. The lists are tested again under the lock because
// they may have changed since the flag was read.
void TMarletLogManager::AddEntry(TMarletLogEventType EventType, const QString& EventText,
                                 const QString& Namespace, double TimeStamp, const QString& User)
{
    if (!FActive.load(std::memory_order_relaxed))
        return;
    std::lock_guard lock(FCriticalSection);
    if (FLogList.empty() || FNamespaceList.isEmpty())
        return;
    bool enabled = false;
    for (const QString& name : std::as_const(FNamespaceList)) {
        if (SameNamespace(name, Namespace)) {
            enabled = true;
            break;
        }
    }
    if (!enabled)
        return;
    // Masked once for all sinks, and only after the namespace matched, so that entries of disabled
    // namespaces don't pay for the pattern matching.
    const QString text = platform::MaskSecrets(EventText);
    for (const auto& log : FLogList)
        log->AddEntry(EventType, text, Namespace, TimeStamp, User);
}

void TMarletLogManager::AddEntry(TMarletLogEventType EventType, const QString& EventText,
                                 const QString& Namespace, const QString& User)
{
    // Tested here as well, so that an inactive manager doesn't even read the clock; the overload
    // below saves the user name lookup in the same way.
    if (!FActive.load(std::memory_order_relaxed))
        return;
    AddEntry(EventType, EventText, Namespace, NowAsDayNumber(), User);
}

void TMarletLogManager::AddEntry(TMarletLogEventType EventType, const QString& EventText,
                                 const QString& Namespace)
{
    if (!FActive.load(std::memory_order_relaxed))
        return;
    AddEntry(EventType, EventText, Namespace, NowAsDayNumber(),
             SystemInfo() ? SystemInfo()->GetLocalUserName() : QString());
}

void TMarletLogManager::AddLog(TMarletAbstractLog* ALog)
{
    if (!ALog)
        return;
    std::lock_guard lock(FCriticalSection);
    // From here on the list owns the log, so the caller must neither delete it nor add it twice.
    FLogList.emplace_back(ALog);
    UpdateActive();
}

void TMarletLogManager::ClearLogs()
{
    std::lock_guard lock(FCriticalSection);
    FActive = false;
    // Destroying a text log flushes it, which may report through OnError.
    std::vector<std::unique_ptr<TMarletAbstractLog>> logs;
    // The sinks are moved out before they are destroyed. An OnError handler that calls back during
    // the final flush then sees an empty list, not one that is being torn down; the recursive
    // mutex lets it in on the same thread.
    logs.swap(FLogList);
    logs.clear();
    UpdateActive();
}

void TMarletLogManager::AddNamespace(const QString& ANamespace)
{
    std::lock_guard lock(FCriticalSection);
    // Duplicates are kept and count in NamespaceCount, but they don't double entries, because
    // AddEntry stops at the first match.
    FNamespaceList.append(ANamespace);
    UpdateActive();
}

void TMarletLogManager::ClearNamespaces()
{
    std::lock_guard lock(FCriticalSection);
    FNamespaceList.clear();
    UpdateActive();
}

QString TMarletLogManager::ConfigFileName() const
{
    return (SystemInfo() ? SystemInfo()->GetMyPath() : QString()) + QStringLiteral(".log.config");
}

int TMarletLogManager::LogCount() const
{
    std::lock_guard lock(FCriticalSection);
    return int(FLogList.size());
}

int TMarletLogManager::NamespaceCount() const
{
    std::lock_guard lock(FCriticalSection);
    return int(FNamespaceList.size());
}

// Returns nullptr for an index out of range. The manager keeps ownership and the lock ends with
// the call, so the pointer is valid only until the logs are cleared or the manager is freed.
TMarletAbstractLog* TMarletLogManager::GetLog(int Index) const
{
    std::lock_guard lock(FCriticalSection);
    return Index >= 0 && size_t(Index) < FLogList.size() ? FLogList[size_t(Index)].get() : nullptr;
}

QString TMarletLogManager::GetNamespace(int Index) const
{
    std::lock_guard lock(FCriticalSection);
    // value() gives an empty string for an index out of range.
    return FNamespaceList.value(Index);
}

// Often runs with the manager's lock held, in the middle of AddEntry's loop over the sinks. A
// handler must therefore not add or clear logs, and an entry it logs in an enabled namespace goes
// through the failing sink again.
void TMarletLogManager::DoError(TMarletAbstractLog* Log, const std::exception& E)
{
    if (OnError)
        OnError(Log, E);
}

void TMarletLogManager::SelfConfiguration()
{
    SelfConfiguration(ConfigFileName());
}

// Adds to the logs and namespaces already present, so a second call would create a second set of
// sinks. Problems are collected and reported at the end, because a warning can reach a log only
// once the sinks and namespaces are set up.
void TMarletLogManager::SelfConfiguration(const QString& AFileName)
{
    QStringList problems;
    TMarletXMLPreferences prefs(AFileName);
    if (!prefs.LoadError().isEmpty())
        problems.append(platform::ResFormat(SLogConfigDamaged, AFileName, prefs.LoadError()));

    // Turns an exception from a read into a recorded problem and the default, so that one bad
    // value doesn't stop the rest of the configuration. Both return statements must have the same
    // type, since the lambda's return type is deduced from them.
    auto guarded = [&](auto read, auto fallback) {
        try {
            return read();
        } catch (const std::exception& e) {
            problems.append(platform::ResFormat(SLogConfigValue, AFileName, QString::fromUtf8(e.what())));
            return fallback;
        }
    };
    auto readInt = [&](const char* name, int32_t def) {
        return guarded([&] { return prefs.ReadInteger(QString::fromLatin1(name), def); }, def);
    };
    auto readBool = [&](const QString& name, bool def) {
        return guarded([&] { return prefs.ReadBoolean(name, def); }, def);
    };

    // A sink is created only if its key can be opened. The reads that follow give just a value
    // name and refer to the key opened last, so they must come before the next OpenKey.
    if (prefs.OpenKey(QStringLiteral("\\Logs\\DebuggerLog"), false)) {
        const int32_t limit = readInt("EntryLimit", 0);
        AddLog(new TMarletDebuggerLog(readBool(QStringLiteral("ShowDebugInfo"), false), limit));
    }
    if (prefs.OpenKey(QStringLiteral("\\Logs\\ConsoleLog"), false)) {
        const int32_t limit = readInt("EntryLimit", 0);
        AddLog(new TMarletConsoleLog(readBool(QStringLiteral("ShowDebugInfo"), false), limit));
    }
    if (prefs.OpenKey(QStringLiteral("\\Logs\\TextLog"), false)) {
        const int32_t buffer = readInt("BufferLimit", 1024);
        const bool debug = readBool(QStringLiteral("ShowDebugInfo"), false);
        const int32_t limit = readInt("EntryLimit", 0);
        const QString file = prefs.ReadString(QStringLiteral("FileName"), QString());
        AddLog(new TMarletTextLog(file, buffer, debug, limit));
    }
    if (prefs.OpenKey(QStringLiteral("\\Logs\\CSVLog"), false)) {
        const bool debug = readBool(QStringLiteral("ShowDebugInfo"), false);
        const int32_t limit = readInt("EntryLimit", 0);
        const QString file = prefs.ReadString(QStringLiteral("FileName"), QString());
        AddLog(new TMarletCSVLog(file, debug, limit));
    }
    // Here the value names are the namespaces and their boolean values switch them on. An
    // unreadable value counts as false and adds a problem.
    if (prefs.OpenKey(QStringLiteral("\\Namespaces"), false)) {
        QStringList names;
        prefs.GetValueNames(names);
        for (const QString& name : std::as_const(names)) {
            if (readBool(name, false))
                AddNamespace(name);
        }
    }
    for (const QString& problem : std::as_const(problems)) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        // Reaches the logs only if the configuration enabled this namespace; the line on standard
        // error appears in any case.
        AddEntry(TMarletLogEventType::letWarning, problem, kLogsNamespace);
    }
}

TMarletLogManager* LogManager()
{
    // Exists is asked first because Instance creates the manager, as InitializeMarletLogs relies
    // on; a mere lookup must not do that.
    return TMarletLogManager::Exists() ? TMarletLogManager::Instance() : nullptr;
}

void InitializeMarletLogs()
{
    TMarletLogManager::Instance();
}

void FinalizeMarletLogs()
{
    TMarletLogManager::FreeInstance();
}

namespace platform {

void LogEvent(TMarletLogEventType EventType, const QString& Namespace, const QString& EventText)
{
    if (TMarletLogManager* manager = LogManager())
        manager->AddEntry(EventType, EventText, Namespace);
}

// The order of the passes matters. "Authorization: Bearer abc" first becomes "Authorization:
// Bearer ***" and then "Authorization: *** ***". With the field pass first, it would take "Bearer"
// as the whole value and leave abc readable.
QString MaskSecrets(const QString& Text)
{
    static const QRegularExpression bearer(QStringLiteral(R"(\b(Bearer|Basic)\s+[A-Za-z0-9._~+/=-]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The optional prefix covers names such as db_password, and the optional quote after the name
    // covers JSON. An unquoted value ends at a blank, "&", ";" or ",", so "pwd=abc;user=x" becomes
    // "pwd=***;user=x", while a quoted value is replaced together with its quotes.
    static const QRegularExpression field(
        QStringLiteral(R"(\b((?:[A-Za-z]+[_-])?(?:passwor[dt]|pass|pwd|kennwort|token|secret|api[_-]?key|)"
                       R"(authorization))(["']?\s*[:=]\s*)("[^"]*"|'[^']*'|[^\s&;,]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // Matches a URL with a user name and password before the host; scheme and user name are kept,
    // and only the part between the colon and the "@" is replaced.
    static const QRegularExpression userinfo(QStringLiteral(R"((\b[A-Za-z][A-Za-z0-9+.-]*://[^/\s:@]+:)[^@\s/]+@)"));
    QString result = Text;
    result.replace(bearer, QStringLiteral("\\1 ***"));
    result.replace(field, QStringLiteral("\\1\\2***"));
    result.replace(userinfo, QStringLiteral("\\1***@"));
    return result;
}

} // namespace platform
