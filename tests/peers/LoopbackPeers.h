#pragma once
// The loopback peers the tests share: small servers on 127.0.0.1 with a
// port the system picks (tests/peers/*.py), started by a test and ended
// with it, and a test certificate authority made at run time with openssl.
// Nothing here reaches any address but 127.0.0.1.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace peers {

// The folder of the peer scripts.
inline QString PeerDir()
{
    return QStringLiteral(ONDO_TEST_DATA "/../peers");
}

// The Python that has the peers' modules (Debian's, not one a user's path
// puts first).
inline QString Python()
{
    if (QFile::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStringLiteral("python3");
}

// A running peer. It ends when this object goes (its standard input closes,
// and it is killed when it does not end within two seconds).
class LoopbackPeer
{
public:
    // Starts tests/peers/<Script> with the arguments and waits (at most ten
    // seconds) for its "PORT <n>" line.
    LoopbackPeer(const QString& Script, const QStringList& Arguments)
    {
        FProcess.setProgram(Python());
        FProcess.setArguments(QStringList{PeerDir() + QLatin1Char('/') + Script} + Arguments);
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        FProcess.start();
        if (!FProcess.waitForStarted(10000))
            return;
        QByteArray line;
        for (int i = 0; i < 100 && !line.endsWith('\n'); ++i) {
            if (!FProcess.canReadLine() && !FProcess.waitForReadyRead(100)
                && FProcess.state() != QProcess::Running)
                break;
            if (FProcess.canReadLine())
                line = FProcess.readLine();
        }
        if (line.startsWith("PORT "))
            FPort = uint16_t(line.mid(5).trimmed().toUInt());
    }

    ~LoopbackPeer() { Stop(); }

    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    bool Started() const { return FPort != 0; }
    uint16_t Port() const { return FPort; }
    // What the peer wrote on its error channel (for a failed start).
    QString Errors() { return QString::fromUtf8(FProcess.readAllStandardError()); }

    // Writes a line to a peer that takes commands on its standard input.
    void Send(const QByteArray& ALine) { FProcess.write(ALine + '\n'); }
    // Waits (bounded) for the next line of its output that equals ALine;
    // the lines before it are passed over.
    bool WaitForLine(const QByteArray& ALine, int ATimeoutMs = 5000)
    {
        QDeadlineTimer deadline(ATimeoutMs);
        while (!deadline.hasExpired()) {
            while (FProcess.canReadLine())
                if (FProcess.readLine().trimmed() == ALine)
                    return true;
            if (FProcess.state() != QProcess::Running)
                return false;
            FProcess.waitForReadyRead(int(qMin<qint64>(100, qMax<qint64>(1, deadline.remainingTime()))));
        }
        return false;
    }

    void Stop()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.closeWriteChannel();
        if (!FProcess.waitForFinished(2000)) {
            FProcess.kill();
            FProcess.waitForFinished(2000);
        }
    }

private:
    QProcess FProcess;
    uint16_t FPort = 0;
};

// Certificates made once per test program in a private folder: a CA, a
// server certificate it signed for 127.0.0.1 and localhost, one it signed
// that has expired, and a self-signed one no one trusts.
class TestCA
{
public:
    static const TestCA& Shared()
    {
        static TestCA ca;
        return ca;
    }

    bool Made() const { return FMade; }
    QString CaFile() const { return Path(QStringLiteral("ca.pem")); }
    QString CertFile() const { return Path(QStringLiteral("server.pem")); }
    QString KeyFile() const { return Path(QStringLiteral("server.key")); }
    QString ExpiredCertFile() const { return Path(QStringLiteral("expired.pem")); }
    QString UntrustedCertFile() const { return Path(QStringLiteral("untrusted.pem")); }
    // The key of every server certificate above.
    QString ServerKeyFile() const { return KeyFile(); }

private:
    TestCA()
    {
        if (!FDir.isValid())
            return;
        const QString ext = Path(QStringLiteral("ext.cnf"));
        QFile f(ext);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        f.close();
        const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        FMade = Run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                    + QStringList{QStringLiteral("-keyout"), Path(QStringLiteral("ca.key")), QStringLiteral("-out"),
                                  CaFile(), QStringLiteral("-days"), QStringLiteral("3"), QStringLiteral("-subj"),
                                  QStringLiteral("/CN=Ondo Test CA")})
                && Run(QStringList{QStringLiteral("req")} + ec
                       + QStringList{QStringLiteral("-keyout"), KeyFile(), QStringLiteral("-out"),
                                     Path(QStringLiteral("server.csr")), QStringLiteral("-subj"),
                                     QStringLiteral("/CN=127.0.0.1")})
                && Sign(CertFile(), QStringLiteral("3")) && Sign(ExpiredCertFile(), QStringLiteral("-1"))
                && Run(QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-key"), KeyFile(),
                                   QStringLiteral("-out"), UntrustedCertFile(), QStringLiteral("-days"),
                                   QStringLiteral("3"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                   QStringLiteral("-addext"),
                                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    }

    bool Sign(const QString& Out, const QString& Days) const
    {
        return Run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    Path(QStringLiteral("server.csr")), QStringLiteral("-CA"), CaFile(), QStringLiteral("-CAkey"),
                    Path(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), Out,
                    QStringLiteral("-days"), Days, QStringLiteral("-extfile"), Path(QStringLiteral("ext.cnf"))});
    }

    bool Run(const QStringList& Arguments) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), Arguments);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString Path(const QString& Name) const { return FDir.path() + QLatin1Char('/') + Name; }

    QTemporaryDir FDir;
    bool FMade = false;
};

// Which certificate an HTTPS or FTPS peer shows.
enum class TPeerTls { None, Valid, Expired, Untrusted };

inline QStringList TlsArguments(TPeerTls Tls)
{
    const TestCA& ca = TestCA::Shared();
    switch (Tls) {
    case TPeerTls::None:
        return {};
    case TPeerTls::Valid:
        return {QStringLiteral("--cert"), ca.CertFile(), QStringLiteral("--key"), ca.KeyFile()};
    case TPeerTls::Expired:
        return {QStringLiteral("--cert"), ca.ExpiredCertFile(), QStringLiteral("--key"), ca.KeyFile()};
    case TPeerTls::Untrusted:
        return {QStringLiteral("--cert"), ca.UntrustedCertFile(), QStringLiteral("--key"), ca.KeyFile()};
    }
    return {};
}

// An HTTP (Tls None) or HTTPS server of the files below Root and the fixed
// answers below "/_/" (tests/peers/http_peer.py); with a Login "name:password"
// the files need it.
inline std::unique_ptr<LoopbackPeer> StartHttp(const QString& Root, TPeerTls Tls = TPeerTls::None,
                                               const QString& Login = QString())
{
    QStringList args{QStringLiteral("--root"), Root};
    if (!Login.isEmpty())
        args << QStringLiteral("--user") << Login;
    return std::make_unique<LoopbackPeer>(QStringLiteral("http_peer.py"), args + TlsArguments(Tls));
}

// An FTP server (with a certificate: FTPS, explicit TLS, which the login
// then needs) of Root for one login "name:password". The TLS data
// connections of Debian's server library fail with this OpenSSL: over FTPS
// only commands without a data connection work.
inline std::unique_ptr<LoopbackPeer> StartFtp(const QString& Root, const QString& Login,
                                              TPeerTls Tls = TPeerTls::None)
{
    QStringList args{QStringLiteral("--root"), Root, QStringLiteral("--user"), Login};
    if (Tls != TPeerTls::None)
        args << QStringLiteral("--tls-required");
    return std::make_unique<LoopbackPeer>(QStringLiteral("ftp_peer.py"), args + TlsArguments(Tls));
}

// The fake SMS gateway (tests/peers/sms_gateway.py) for one account
// "api_id:user:password"; HTTPS with the test CA's certificate by default.
inline std::unique_ptr<LoopbackPeer> StartSmsGateway(const QString& Account = QStringLiteral("api1:schule:geheim"),
                                                     TPeerTls Tls = TPeerTls::Valid)
{
    QStringList args{QStringLiteral("--account"), Account};
    return std::make_unique<LoopbackPeer>(QStringLiteral("sms_gateway.py"), args + TlsArguments(Tls));
}

// The loopback SMTP server (tests/peers/smtp_peer.py), TLS "none",
// "starttls" or "implicit" with the test CA's certificate; with a Login
// "name:password" it asks for it. Each message goes to Store as <n>.eml.
inline std::unique_ptr<LoopbackPeer> StartSmtp(const QString& Store, const QString& TlsMode = QStringLiteral("starttls"),
                                               const QString& Login = QString(), TPeerTls Tls = TPeerTls::Valid)
{
    QStringList args{QStringLiteral("--store"), Store, QStringLiteral("--tls"), TlsMode};
    if (!Login.isEmpty())
        args << QStringLiteral("--login") << Login;
    if (TlsMode != QLatin1String("none"))
        args += TlsArguments(Tls);
    return std::make_unique<LoopbackPeer>(QStringLiteral("smtp_peer.py"), args);
}

// The messages in Store as Python's email package reads them
// (tests/peers/mail_parse.py): from, to, subject, body, attachments, envelope.
inline QJsonArray ParseMails(const QString& Store)
{
    QProcess p;
    p.start(Python(), {PeerDir() + QStringLiteral("/mail_parse.py"), Store});
    if (!p.waitForFinished(20000))
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The fake mail composer in place of xdg-email (tests/peers/fake_composer.py):
// the program and its leading arguments. It logs its arguments as a JSON
// line to $ONDO_FAKE_COMPOSER_LOG and exits with $ONDO_FAKE_COMPOSER_EXIT.
inline QStringList FakeComposer()
{
    return {Python(), PeerDir() + QStringLiteral("/fake_composer.py")};
}

// The address of a peer: "<scheme>://127.0.0.1:<port><Path>".
inline QString PeerUrl(const QString& Scheme, uint16_t Port, const QString& Path)
{
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(Scheme).arg(Port).arg(Path);
}

// Small file helpers of the peer tests.
inline bool WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

inline QByteArray ReadBytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace peers
