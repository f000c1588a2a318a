/*
 * Each gateway command becomes one HTTP request whose short text answer is turned into a result or
 * an exception. A command method percent-encodes its values into a path, Request sends it to the
 * address in FBaseUrl and returns the decoded answer, and ParseAnswer picks out the result by the
 * kind of command. Authenticate has to run first, because the session it stores in FSessionID goes
 * out with the other commands. The default address is shared by the whole process behind a mutex,
 * and each object copies it when it is built.
 */
#include "remote/MarletSMSGateway.h"

#include "remote/MarletWinInet.h"

#include <QStringDecoder>
#include <QUrl>

#include <mutex>

namespace {

const QString SSMSUnknownError = QStringLiteral("Unbekannter Fehler");

// A local static is built on its first use, so a gateway created during static initialization
// already finds a working mutex.
std::mutex& SMSDefaultMutex()
{
    static std::mutex m;
    return m;
}

QString& SMSDefaultBase()
{
    static QString base = QStringLiteral("https://api.clickatell.com");
    return base;
}

// Encodes one query value so that "&", "=" or "+" in it cannot split the query: "a&b c" becomes
// "a%26b%20c". The result is pure ASCII, so Latin-1 loses nothing. Callers fill several values
// through one arg call; chained calls would take a "%20" from an earlier value for a place marker.
QString SMSValue(const QString& Value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(Value));
}

// Trims every character up to and including the blank at both ends.
QString SMSTrim(const QString& S)
{
    qsizetype begin = 0, end = S.size();
    while (begin < end && S.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && S.at(end - 1).unicode() <= ' ')
        --end;
    return S.mid(begin, end - begin);
}

// Ends a command whose success marker is missing. An answer of "ERR: 001, text" raises "001,
// text"; one without the marker raises the general text. As it never returns, the branches in
// ParseAnswer need no return after it.
[[noreturn]] void SMSRaiseAnswer(const QString& Answer)
{
    if (Answer.contains(QLatin1String("ERR:")))
        throw EMarletSMSGatewayError(SMSTrim(Answer.mid(4)));
    throw EMarletSMSGatewayError(SSMSUnknownError);
}

// Unlike SMSRaiseAnswer, this returns when no "ERR:" is found, for commands that may succeed
// without a marker of their own.
void SMSCheckError(const QString& Answer)
{
    if (Answer.contains(QLatin1String("ERR:")))
        throw EMarletSMSGatewayError(SMSTrim(Answer.mid(4)));
}

} // namespace

// The default is copied here, so a later SetDefaultBaseUrl leaves existing objects as they are.
TMarletSMSGateway::TMarletSMSGateway() : FBaseUrl(DefaultBaseUrl()) {}

QString TMarletSMSGateway::DefaultBaseUrl()
{
    // The returned copy is made before the lock is released, so no caller holds a reference into
    // the shared string.
    const std::lock_guard lock(SMSDefaultMutex());
    return SMSDefaultBase();
}

void TMarletSMSGateway::SetDefaultBaseUrl(const QString& Value)
{
    const std::lock_guard lock(SMSDefaultMutex());
    SMSDefaultBase() = Value;
}

QString TMarletSMSGateway::DecodeAnswer(const QByteArray& Body)
{
    QByteArray bytes = Body;
    // Must come before the percent decoding, or a real plus sent as "%2B" would turn into a blank:
    // "a+b%2Bc" gives "a b+c".
    bytes.replace('+', ' ');
    const QByteArray decoded = QByteArray::fromPercentEncoding(bytes);
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Assigning to a QString runs the conversion; hasError tells nothing before that.
    const QString text = utf8.decode(decoded);
    if (!utf8.hasError())
        return text;
    QStringDecoder western("windows-1252");
    // Whether the named code page exists depends on the Qt build, so Latin-1 stands in when it
    // does not.
    return western.isValid() ? QString(western.decode(decoded)) : QString::fromLatin1(decoded);
}

// The markers are case-sensitive, and the fixed cuts are their lengths: 3 for "OK:" and "ID:", 7
// for "Credit:". An unlisted Kind is handled like "plain".
QString TMarletSMSGateway::ParseAnswer(const QString& Kind, const QString& Answer, const QString& MsgID)
{
    if (Kind == QLatin1String("auth")) {
        if (Answer.contains(QLatin1String("OK:")))
            return SMSTrim(Answer.mid(3));
        SMSRaiseAnswer(Answer);
    }
    if (Kind == QLatin1String("balance")) {
        if (Answer.contains(QLatin1String("Credit:")))
            return SMSTrim(Answer.mid(7));
        SMSCheckError(Answer);
        // Neither credit nor error: the caller gets an empty string, not an exception.
        return QString();
    }
    if (Kind == QLatin1String("send")) {
        if (Answer.contains(QLatin1String("ID:")))
            return SMSTrim(Answer.mid(3));
        SMSRaiseAnswer(Answer);
    }
    if (Kind == QLatin1String("query")) {
        // For "ID: abc Status: 004", id is 0 and status is 8, so five characters from position 3
        // trim to "abc", and the text from position 15 trims to "004".
        const qsizetype id = Answer.indexOf(QLatin1String("ID:"));
        const qsizetype status = Answer.indexOf(QLatin1String("Status:"));
        if (id < 0 || status < 0)
            SMSRaiseAnswer(Answer);
        // An answer with "Status:" before "ID:" names no identifier.
        const QString answered = status > id + 3 ? SMSTrim(Answer.mid(id + 3, status - id - 3)) : QString();
        // An answer about another message yields an empty string rather than an error.
        if (answered.compare(MsgID, Qt::CaseInsensitive) != 0)
            return QString();
        return SMSTrim(Answer.mid(status + 7));
    }
    SMSCheckError(Answer);
    return QString();
}

QString TMarletSMSGateway::Request(const QString& Path)
{
    const TMarletINetUrl base(FBaseUrl);
    // The scheme decides about TLS. Anything but http or https raises EMarletINetError, so callers
    // meet two exception types.
    const bool secure = base.Scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (!secure && base.Scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        throw EMarletINetError(MarletWinInet::ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    // Declared before http, which points to it, and therefore destroyed after it.
    TMarletINetSession session;
    TMarletINetHttp http(&session);
    http.SetServerName(base.HostName());
    http.SetPort(base.Port());
    TMarletINetHttpFlags flags{TMarletINetHttpFlag::flNoUi};
    if (secure)
        flags += TMarletINetHttpFlags{TMarletINetHttpFlag::flSecure};
    http.SetFlags(flags);
    http.SetCancelFlag(FCancelFlag);
    http.Open();
    // Path begins with a slash, so those at the end of the base are cut: "/sms/" and "/http/ping"
    // join as "/sms/http/ping".
    QString prefix = base.UrlPath();
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    // Although the method is POST, the parameters travel in the query and SendRequest is given no
    // body.
    http.OpenRequest(QStringLiteral("POST"), prefix + Path);
    http.SendRequest();
    QString statusText;
    const uint32_t status = http.QueryStatus(statusText);
    if (status > 299)
        throw EMarletSMSGatewayError(QStringLiteral("Serverstatus: %1 - %2.").arg(status).arg(statusText));
    return DecodeAnswer(http.ReadData());
}

void TMarletSMSGateway::Authenticate()
{
    const QString answer = Request(QStringLiteral("/http/auth?api_id=%1&user=%2&password=%3")
                                       .arg(SMSValue(FApiID), SMSValue(FUsername), SMSValue(FPassword)));
    // If the answer is an error, ParseAnswer raises before the assignment and the earlier session
    // stays in place.
    FSessionID = ParseAnswer(QStringLiteral("auth"), answer);
}

void TMarletSMSGateway::PayVoucher(const QString& Voucher)
{
    // The answer has no result to keep; the call matters for the exception it raises on "ERR:".
    ParseAnswer(QStringLiteral("plain"), Request(QStringLiteral("/http/token_pay?session_id=%1&token=%2")
                                                     .arg(SMSValue(FSessionID), SMSValue(Voucher))));
}

void TMarletSMSGateway::Ping()
{
    ParseAnswer(QStringLiteral("plain"), Request(QStringLiteral("/http/ping?session_id=%1").arg(SMSValue(FSessionID))));
}

QString TMarletSMSGateway::QueryBalance()
{
    return ParseAnswer(QStringLiteral("balance"),
                       Request(QStringLiteral("/http/getbalance?session_id=%1").arg(SMSValue(FSessionID))));
}

QString TMarletSMSGateway::QueryMessage(const QString& MsgID)
{
    return ParseAnswer(QStringLiteral("query"),
                       Request(QStringLiteral("/http/querymsg?session_id=%1&apimsgid=%2")
                                   .arg(SMSValue(FSessionID), SMSValue(MsgID))),
                       MsgID);
}

QString TMarletSMSGateway::StopMessage(const QString& MsgID)
{
    // The answer is read like that of QueryMessage, so the status text comes back only when the
    // answer names this message.
    return ParseAnswer(QStringLiteral("query"),
                       Request(QStringLiteral("/http/delmsg?session_id=%1&apimsgid=%2")
                                   .arg(SMSValue(FSessionID), SMSValue(MsgID))),
                       MsgID);
}

QString TMarletSMSGateway::SendSMS(const QString& Recipient, const QString& Msg)
{
    QString path = QStringLiteral("/http/sendmsg?session_id=%1&to=%2&text=%3")
                       .arg(SMSValue(FSessionID), SMSValue(Recipient), SMSValue(Msg));
    // Sender and delivery time are added only when set. Each has its own template, so arg never
    // scans the encoded text already in path.
    if (!FSender.isEmpty())
        path += QStringLiteral("&from=%1").arg(SMSValue(FSender));
    if (FDeliveryTime > 0)
        path += QStringLiteral("&deliv_time=%1").arg(FDeliveryTime);
    return ParseAnswer(QStringLiteral("send"), Request(path));
}

QString TMarletSMSGateway::GetStatusDescription(const QString& AStatusCode)
{
    bool ok = false;
    // Read as decimal, so "004" is 4 and "008" is 8. Text that is no number becomes -1 and, like
    // codes without a case such as 13, gives an empty string.
    const int code = AStatusCode.trimmed().toInt(&ok);
    switch (ok ? code : -1) {
    case 1:
        return QStringLiteral("Unbekannte Mitteilung");
    case 2:
        return QStringLiteral("Mitteilung Message queued");
    case 3:
        return QStringLiteral("An Gateway versendet");
    case 4:
        return QStringLiteral("Empfänger hat Mitteilung erhalten");
    case 5:
        return QStringLiteral("Fehler mit Mitteilung");
    case 6:
        return QStringLiteral("Abbruch der Mitteilungsversendung durch Benutzer");
    case 7:
        return QStringLiteral("Fehler bei Mitteilungsversendung");
    case 8:
        return QStringLiteral("Mitteilung erhalten");
    case 9:
        return QStringLiteral("Vermittlungsfehler");
    case 10:
        return QStringLiteral("Mitteilung veraltet");
    case 11:
        return QStringLiteral("Mitteilung wartet auf spätere Versendung");
    case 12:
        return QStringLiteral("Kein Kredit mehr");
    case 14:
        return QStringLiteral("Maximum MT limit exceeded");
    default:
        return QString();
    }
}
