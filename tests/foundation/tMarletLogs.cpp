#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>
#include <vector>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletLogs.h"
#include "foundation/MarletPreferences.h"

namespace tMarletLogs_ {

namespace {

const QString kSockets = QStringLiteral("Marlet.System.Sockets");

QByteArray ReadAll(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double Stamp()
{
    return platform::EncodeDateTime(2025, 8, 24, 14, 5, 9, 0);
}

class MarletLogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_NE(LogManager(), nullptr);
        Reset();
    }
    void TearDown() override { Reset(); }
    void Reset()
    {
        LogManager()->ClearLogs();
        LogManager()->ClearNamespaces();
        LogManager()->OnError = nullptr;
    }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(MarletLogs, WithoutConfigurationNothingIsWritten)
{
    LogManager()->SelfConfiguration(Path("missing.log.config"));
    EXPECT_EQ(LogManager()->LogCount(), 0);
    EXPECT_EQ(LogManager()->NamespaceCount(), 0);
    EXPECT_FALSE(LogManager()->IsEnabled(kSockets));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    LogManager()->AddEntry(TMarletLogEventType::letError, "x", kSockets);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(LogManager()->ConfigFileName().endsWith(".log.config"));
    EXPECT_EQ(LogManager()->ConfigFileName(), QCoreApplication::applicationFilePath() + ".log.config");
}

TEST_F(MarletLogs, ConfiguredFileLogsWriteTheirLines)
{
    const QString config = Path("Prog.log.config");
    {
        TMarletXMLPreferences prefs(config);
        ASSERT_TRUE(prefs.OpenKey("\\Logs\\TextLog", true));
        prefs.WriteString("FileName", Path("Trace.log"));
        prefs.WriteInteger("BufferLimit", 1);
        prefs.WriteBoolean("ShowDebugInfo", true);
        ASSERT_TRUE(prefs.OpenKey("\\Logs\\CSVLog", true));
        prefs.WriteString("FileName", Path("Trace.csv"));
        prefs.WriteBoolean("ShowDebugInfo", true);
        ASSERT_TRUE(prefs.OpenKey("\\Namespaces", true));
        prefs.WriteBoolean("marlet.system.sockets", true); // enabled in lower case
        prefs.WriteBoolean("Marlet.System.Remoting", false);
    }
    {
        platform::ScopedClock clock(QDateTime(QDate(2025, 8, 24), QTime(14, 5, 9)));
        LogManager()->SelfConfiguration(config);
    }
    ASSERT_EQ(LogManager()->LogCount(), 2);
    ASSERT_EQ(LogManager()->NamespaceCount(), 1);
    auto* text = dynamic_cast<TMarletTextLog*>(LogManager()->GetLog(0));
    auto* csv = dynamic_cast<TMarletCSVLog*>(LogManager()->GetLog(1));
    ASSERT_TRUE(text && csv);
    EXPECT_EQ(text->FileName(), Path("Trace.log"));
    EXPECT_EQ(text->ActualFileName(), Path("Trace-2025-08-24-So-14-05-09.log"));
    EXPECT_EQ(csv->ActualFileName(), Path("Trace-2025-08-24-So-14-05-09.csv"));

    LogManager()->AddEntry(TMarletLogEventType::letDebugInfo, "(1234) Socket connected", kSockets, Stamp(), "lehrer1");
    // No hierarchy, and a namespace set to false stays off.
    LogManager()->AddEntry(TMarletLogEventType::letInfo, "sent", "Marlet.System.Sockets.Send", Stamp(), "lehrer1");
    LogManager()->AddEntry(TMarletLogEventType::letInfo, "remote", "Marlet.System.Remoting", Stamp(), "lehrer1");
    LogManager()->AddEntry(TMarletLogEventType::letError, "a;b \"c\"", "MARLET.SYSTEM.SOCKETS", Stamp(), "lehrer1");
    EXPECT_EQ(ReadAll(text->ActualFileName()).toStdString(),
              "24.08.2025 14:05.09 - [lehrer1] [Marlet.System.Sockets] [DEBUG INFO] (1234) Socket connected\r\n"
              "24.08.2025 14:05.09 - [lehrer1] [MARLET.SYSTEM.SOCKETS] [ERROR] a;b \"c\"\r\n");
    EXPECT_EQ(ReadAll(csv->ActualFileName()).toStdString(),
              "24.08.2025;14:05:09;lehrer1;Marlet.System.Sockets;DEBUG INFO;(1234) Socket connected\r\n"
              "24.08.2025;14:05:09;lehrer1;MARLET.SYSTEM.SOCKETS;ERROR;\"a;b \"\"c\"\"\"");
    EXPECT_EQ(text->EntryCount(), 2);
    EXPECT_EQ(csv->EntryCount(), 2);
}

TEST_F(MarletLogs, EntryLimitAndDebugEntries)
{
    struct Case
    {
        const char* Kind;
        bool Console;
    };
    for (const Case& c : {Case{"debugger", false}, Case{"console", true}}) {
        SCOPED_TRACE(c.Kind);
        Reset();
        if (c.Console)
            LogManager()->AddLog(new TMarletConsoleLog(false, 3));
        else
            LogManager()->AddLog(new TMarletDebuggerLog(false, 3));
        LogManager()->AddNamespace(kSockets);
        c.Console ? testing::internal::CaptureStdout() : testing::internal::CaptureStderr();
        for (int i = 1; i <= 5; ++i) {
            LogManager()->AddEntry(TMarletLogEventType::letDebugInfo, "debug", kSockets, Stamp(), "u");
            LogManager()->AddEntry(TMarletLogEventType::letInfo, QString("info %1").arg(i), kSockets, Stamp(), "u");
        }
        const std::string out =
            c.Console ? testing::internal::GetCapturedStdout() : testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, "24.08.2025 14:05.09 - [u] [Marlet.System.Sockets] [INFO] info 1\n"
                       "24.08.2025 14:05.09 - [u] [Marlet.System.Sockets] [INFO] info 2\n"
                       "24.08.2025 14:05.09 - [u] [Marlet.System.Sockets] [INFO] info 3\n"
                       "*** Log limit reached ***\n");
        EXPECT_EQ(LogManager()->GetLog(0)->EntryCount(), 3);
        EXPECT_TRUE(LogManager()->GetLog(0)->LimitReached());
    }
}

TEST_F(MarletLogs, TextLogBuffersAndWritesErrorsAtOnce)
{
    auto* log = new TMarletTextLog(Path("Buffered.log"), 2, false, 3);
    LogManager()->AddLog(log);
    LogManager()->AddNamespace(kSockets);
    auto lines = [&] { return ReadAll(log->ActualFileName()).count("\r\n"); };
    LogManager()->AddEntry(TMarletLogEventType::letInfo, "1", kSockets, Stamp(), "u");
    EXPECT_EQ(lines(), 0);
    LogManager()->AddEntry(TMarletLogEventType::letInfo, "2", kSockets, Stamp(), "u");
    EXPECT_EQ(lines(), 2);
    // The third line reaches the limit; the limit line is buffered with it.
    LogManager()->AddEntry(TMarletLogEventType::letInfo, "3", kSockets, Stamp(), "u");
    EXPECT_EQ(lines(), 4);
    EXPECT_TRUE(ReadAll(log->ActualFileName()).endsWith("[INFO] 3\r\n*** Log limit reached ***\r\n"));

    auto* big = new TMarletTextLog(Path("Errors.log"), 1024, false, 0);
    LogManager()->AddLog(big);
    LogManager()->AddEntry(TMarletLogEventType::letWarning, "w", kSockets, Stamp(), "u");
    EXPECT_EQ(ReadAll(big->ActualFileName()), QByteArray());
    LogManager()->AddEntry(TMarletLogEventType::letError, "e", kSockets, Stamp(), "u");
    EXPECT_EQ(ReadAll(big->ActualFileName()).count("\r\n"), 2);
    // The rest reaches the file when the log is freed.
    LogManager()->AddEntry(TMarletLogEventType::letInfo, "last", kSockets, Stamp(), "u");
    const QString name = big->ActualFileName();
    LogManager()->ClearLogs();
    EXPECT_EQ(ReadAll(name).count("\r\n"), 3);
}

TEST_F(MarletLogs, UnopenableFilesAreReportedThroughOnError)
{
    std::vector<std::pair<TMarletAbstractLog*, QString>> reports;
    LogManager()->OnError = [&](TMarletAbstractLog* log, const std::exception& e) {
        reports.emplace_back(log, QString::fromUtf8(e.what()));
    };
    const QString config = Path("Missing.log.config");
    {
        TMarletXMLPreferences prefs(config);
        ASSERT_TRUE(prefs.OpenKey("\\Logs\\TextLog", true));
        prefs.WriteString("FileName", Path("no/such/folder/Trace.log"));
        ASSERT_TRUE(prefs.OpenKey("\\Logs\\CSVLog", true));
        prefs.WriteString("FileName", Path("no/such/folder/Trace.csv"));
        ASSERT_TRUE(prefs.OpenKey("\\Namespaces", true));
        prefs.WriteBoolean("Marlet.System.Sockets", true);
    }
    LogManager()->SelfConfiguration(config);
    ASSERT_EQ(LogManager()->LogCount(), 2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].first, LogManager()->GetLog(0));
    EXPECT_EQ(dynamic_cast<TMarletTextLog*>(reports[0].first)->FileName(), Path("no/such/folder/Trace.log"));
    EXPECT_TRUE(reports[0].second.startsWith("Die Logdatei \""));
    EXPECT_EQ(reports[1].first, LogManager()->GetLog(1));
    // Later writes fail the same way and are reported; the logs stay.
    LogManager()->AddEntry(TMarletLogEventType::letError, "x", kSockets, Stamp(), "u");
    EXPECT_EQ(reports.size(), 4u);
    EXPECT_EQ(LogManager()->LogCount(), 2);
}

TEST_F(MarletLogs, DamagedConfigurationFallsBackToDefaults)
{
    const QString config = Path("Damaged.log.config");
    {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Preferences><Logs><DebuggerLog>");
    }
    testing::internal::CaptureStderr();
    LogManager()->SelfConfiguration(config);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Damaged.log.config"), std::string::npos);
    EXPECT_EQ(LogManager()->LogCount(), 0);
    EXPECT_TRUE(QFile::exists(config + ".bak"));

    // A value that is no number takes its default; the sink is still made.
    {
        TMarletXMLPreferences prefs(config, true);
        ASSERT_TRUE(prefs.OpenKey("\\Logs\\DebuggerLog", true));
        prefs.WriteString("EntryLimit", "viele");
        prefs.WriteString("ShowDebugInfo", "ja");
    }
    testing::internal::CaptureStderr();
    LogManager()->SelfConfiguration(config);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("'viele' ist kein gültiger Integerwert."), std::string::npos);
    ASSERT_EQ(LogManager()->LogCount(), 1);
    EXPECT_EQ(LogManager()->GetLog(0)->EntryLimit(), 0);
    EXPECT_FALSE(LogManager()->GetLog(0)->ShowDebugInfo());
}

TEST_F(MarletLogs, SecretsNeverReachALog)
{
    struct Case
    {
        const char* Text;
        const char* Masked;
    };
    const Case cases[] = {
        {"login user=anna password=geheim done", "login user=anna password=*** done"},
        {"Passwort: \"mit Leer\" ok", "Passwort: *** ok"},
        {"Authorization: Bearer abc.def-123", "Authorization: *** ***"},
        {"refresh_token=1//xyz&client_secret=s3cr3t", "refresh_token=***&client_secret=***"},
        {"{\"access_token\": 'tok'}", "{\"access_token\": ***}"},
        {"ftp://lehrer:pw123@server/plan", "ftp://lehrer:***@server/plan"},
        {"SMTP pwd=abc; next", "SMTP pwd=***; next"},
        {"(1234) Socket connected", "(1234) Socket connected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(platform::MaskSecrets(c.Text), QString(c.Masked));
    }
    LogManager()->AddLog(new TMarletDebuggerLog(false, 0));
    LogManager()->AddNamespace(kSockets);
    testing::internal::CaptureStderr();
    LogManager()->AddEntry(TMarletLogEventType::letInfo, "password=geheim", kSockets, Stamp(), "u");
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("geheim"), std::string::npos);
}

TEST_F(MarletLogs, EntriesFromThreadsAreSerialised)
{
    auto* log = new TMarletCSVLog(Path("Threads.csv"), false, 0);
    LogManager()->AddLog(log);
    LogManager()->AddNamespace(kSockets);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                LogManager()->AddEntry(TMarletLogEventType::letInfo, QString("t%1 e%2").arg(t).arg(i), kSockets,
                                       Stamp(), "u");
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(log->EntryCount(), 400);
    const QList<QByteArray> records = ReadAll(log->ActualFileName()).split('\n');
    EXPECT_EQ(records.size(), 400);
    for (const QByteArray& record : records)
        EXPECT_EQ(record.count(';'), 5) << record.constData();
}

TEST_F(MarletLogs, OneManagerOnly)
{
    EXPECT_THROW(TMarletLogManager(), EMarletSingletonError);
    EXPECT_NE(LogManager(), nullptr);
}

} // namespace tMarletLogs_
