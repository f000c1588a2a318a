/*
 * Builds a complete MIME message in memory and delivers it over SMTP with libcurl.
 * BuildMimeMessage checks addresses and header texts before it returns, so a bad value fails
 * before a connection is made. TMarletSmtpClient::Send then feeds the bytes to curl through
 * SmtpRead and drives the transfer in a loop that calls the idle handler between waits. Problems
 * found here are raised as EMarletSmtpError, which for a failed transfer also carries the bare
 * cause. SendEmail wraps all this for a plain text mail to one recipient.
 */
#include "remote/MarletSmtp.h"

#include "remote/MarletWinInet.h"

#include <QFile>
#include <QLocale>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

EMarletSmtpError::EMarletSmtpError(const QString& AMessage, const QString& ACause)
    : EMarletException(AMessage), FCause(ACause)
{
}

namespace {

// True for printable ASCII only, so line breaks, tabs and umlauts all send a text down the encoded
// path. Empty text counts as plain.
bool SmtpIsPlainHeaderText(const QString& Text)
{
    for (const QChar c : Text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    // "=?" would read as the start of an encoded word.
    return !Text.contains(QLatin1String("=?"));
}

bool SmtpHasLineBreak(const QString& Text)
{
    return Text.contains(QLatin1Char('\r')) || Text.contains(QLatin1Char('\n'));
}

// An address goes into the envelope commands as it is: nothing that could
// end a command or leave the angle brackets.
void SmtpCheckAddress(const QString& Address)
{
    // Tested first to get its own message. The breaks become blanks there, which keeps the error
    // text on one line.
    if (SmtpHasLineBreak(Address))
        throw EMarletSmtpError(QStringLiteral("Die E-Mail-Adresse enthält einen Zeilenumbruch: %1")
                                   .arg(QString(Address).replace(QLatin1Char('\r'), QLatin1Char(' '))
                                            .replace(QLatin1Char('\n'), QLatin1Char(' '))));
    if (Address.trimmed().isEmpty())
        throw EMarletSmtpError(QStringLiteral("Die E-Mail-Adresse ist leer."));
    // Refuses blanks, even at the ends, as well as control characters and angle brackets.
    // Characters beyond ASCII pass.
    for (const QChar c : Address)
        if (c.unicode() < 0x21 || c.unicode() == 0x7f || c == QLatin1Char('<') || c == QLatin1Char('>'))
            throw EMarletSmtpError(QStringLiteral("Die E-Mail-Adresse ist ungültig: %1").arg(Address));
}

// A line break in a header value would start a new header line. What opens the error text and is
// read as Latin-1, so it should stay plain ASCII.
void SmtpCheckText(const QString& Text, const char* What)
{
    if (SmtpHasLineBreak(Text))
        throw EMarletSmtpError(QStringLiteral("%1 enthält einen Zeilenumbruch.").arg(QLatin1String(What)));
}

// Writes lines of 76 characters, each closed by CRLF. 58 bytes make 80 characters, hence one line
// of 76 and one of 4. Empty data gives no line at all.
QByteArray SmtpBase64Lines(const QByteArray& Data)
{
    const QByteArray b64 = Data.toBase64();
    QByteArray out;
    // Two bytes for each full line and two more for a shorter last one: 80 characters reserve 84
    // bytes, which is exactly what is written.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        out += b64.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

QByteArray SmtpCrLf(const QString& Text)
{
    QString t = Text;
    // All breaks become "\n" first and "\r\n" only at the end. Replacing directly would double the
    // "\r" of breaks that are already complete.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.toUtf8().replace("\n", "\r\n");
}

// An invalid time stands for now. The C locale keeps the day and month names English, as the mail
// format demands.
QByteArray SmtpDate(const QDateTime& When)
{
    const QDateTime t = When.isValid() ? When : QDateTime::currentDateTime();
    const int offset = t.offsetFromUtc() / 60;
    // The sign is written separately because the hour alone can lose it: an offset of -30 minutes
    // has hour 0 and must read "-0030". An offset of -210 gives "-0330".
    const int a = offset < 0 ? -offset : offset;
    return (QLocale::c().toString(t, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) +
            QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', a / 60, a % 60))
        .toLatin1();
}

// A file name for Content-Disposition: quoted when plain, else RFC 2231.
QByteArray SmtpFileNameParameter(const QString& Name)
{
    // Quotes and backslashes would need escaping inside the quotes, so names with them take the
    // encoded form too. "Müll.txt" becomes "filename*=UTF-8''M%C3%BCll.txt".
    bool plain = SmtpIsPlainHeaderText(Name);
    for (const QChar c : Name)
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            plain = false;
    if (plain)
        return "filename=\"" + Name.toLatin1() + "\"";
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(Name);
}

// Starts with its own header lines and the blank line that closes them. It therefore serves both
// as a part of a multipart mail and as the end of a simple one.
QByteArray SmtpTextPart(const QString& Body)
{
    return "Content-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           SmtpBase64Lines(SmtpCrLf(Body));
}

struct SmtpEasyDeleter
{
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct SmtpMultiDeleter
{
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
// curl does not copy the recipient list, so it has to stay alive until the transfer is over.
struct SmtpListDeleter
{
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Pos is the next byte to hand out and never passes the size of Data.
struct SmtpUpload
{
    QByteArray Data;
    qsizetype Pos = 0;
};

// curl calls this for each piece of the message. With 100 bytes left and room for 64 it gives 64,
// then 36, then 0, which marks the end.
size_t SmtpRead(char* Buffer, size_t Size, size_t Count, void* User)
{
    auto* up = static_cast<SmtpUpload*>(User);
    const size_t n = std::min<size_t>(Size * Count, size_t(up->Data.size() - up->Pos));
    memcpy(Buffer, up->Data.constData() + up->Pos, n);
    up->Pos += qsizetype(n);
    return n;
}

} // namespace

namespace MarletSmtp {

// Plain text goes out unchanged, anything else as a row of encoded words. 60 base64 characters and
// 12 of framing make 72, within the 75 allowed for one word.
QByteArray EncodeHeaderText(const QString& Text)
{
    if (SmtpIsPlainHeaderText(Text))
        return Text.toLatin1();
    // Words of at most 45 bytes (60 in base64), cut between characters.
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // The fold keeps header lines short. Readers drop the white space between neighbouring
        // encoded words, so the text joins up again.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < Text.size(); ++i) {
        qsizetype len = 1;
        // Both halves of a surrogate pair are taken together, since neither half converts to valid
        // UTF-8 alone.
        if (Text.at(i).isHighSurrogate() && i + 1 < Text.size())
            len = 2;
        const QByteArray bytes = Text.mid(i, len).toUtf8();
        // The word is closed before a character that would not fit: with 44 bytes collected, a
        // two-byte "ü" would make 46 and so opens the next word.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += len - 1;
    }
    flush();
    return out;
}

// Writes the address as given; BuildMimeMessage has checked it beforehand. Without a name the
// address stands alone, with no brackets.
QByteArray FormatAddress(const QString& Address, const QString& Name)
{
    if (Name.isEmpty())
        return Address.toUtf8();
    QByteArray name;
    if (SmtpIsPlainHeaderText(Name)) {
        QString q = Name;
        // Backslashes go first, or those added in front of the quotes would be doubled as well.
        q.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        name = "\"" + q.toLatin1() + "\"";
    } else {
        // An encoded word is not recognized inside quotes, so this form goes without them.
        name = EncodeHeaderText(Name);
    }
    return name + " <" + Address.toUtf8() + ">";
}

// Without an "@" the whole text comes back, which BuildMimeMessage uses to notice a sender that
// has no domain.
QString SenderDomain(const QString& Sender)
{
    const qsizetype at = Sender.indexOf(QLatin1Char('@'));
    return at < 0 ? Sender : Sender.mid(at + 1);
}

// Raises on the first value that fails its check, so a caller never receives a partial message.
// Recipients in To or Cc are enough, and the header of an empty list is left out.
QByteArray BuildMimeMessage(const TMarletMailMessage& AMessage)
{
    SmtpCheckAddress(AMessage.From);
    SmtpCheckText(AMessage.FromName, "Der Name des Absenders");
    SmtpCheckText(AMessage.Subject, "Der Betreff");
    if (AMessage.To.isEmpty() && AMessage.Cc.isEmpty())
        throw EMarletSmtpError(QStringLiteral("Die E-Mail hat keinen Empfänger."));
    QList<QByteArray> to, cc;
    for (const QString& a : AMessage.To) {
        SmtpCheckAddress(a);
        to << a.toUtf8();
    }
    for (const QString& a : AMessage.Cc) {
        SmtpCheckAddress(a);
        cc << a.toUtf8();
    }

    QString domain = SenderDomain(AMessage.From);
    if (domain.isEmpty() || domain == AMessage.From)
        domain = QStringLiteral("localhost");
    // A given MessageId comes without angle brackets; they are added below, and the address check
    // refuses any in the value.
    const QString id = AMessage.MessageId.isEmpty()
                           ? QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('@') + domain
                           : AMessage.MessageId;
    SmtpCheckAddress(id);

    QByteArray m;
    m += "Date: " + SmtpDate(AMessage.Date) + "\r\n";
    m += "From: " + FormatAddress(AMessage.From, AMessage.FromName) + "\r\n";
    if (!to.isEmpty())
        m += "To: " + to.join(", ") + "\r\n";
    if (!cc.isEmpty())
        m += "Cc: " + cc.join(", ") + "\r\n";
    m += "Subject: " + EncodeHeaderText(AMessage.Subject) + "\r\n";
    m += "Message-ID: <" + id.toUtf8() + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    if (AMessage.Attachments.isEmpty()) {
        m += SmtpTextPart(AMessage.Body);
        return m;
    }
    // Base64 never holds "=_", so the boundary cannot occur in a part.
    const QByteArray boundary = "=_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    // Text before the first boundary is shown only by mail programs that do not know MIME.
    m += "This is a multi-part message in MIME format.\r\n";
    m += "--" + boundary + "\r\n" + SmtpTextPart(AMessage.Body);
    for (const TMarletMailAttachment& a : AMessage.Attachments) {
        QString type = a.ContentType.isEmpty() ? QStringLiteral("application/octet-stream") : a.ContentType;
        SmtpCheckText(type, "Der Inhaltstyp des Anhangs");
        // A boundary has to begin a line. It does, because base64 data ends in CRLF and an empty
        // part ends with the blank line after its headers.
        m += "--" + boundary + "\r\n";
        m += "Content-Type: " + type.toLatin1() + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; " + SmtpFileNameParameter(a.FileName) + "\r\n\r\n";
        m += SmtpBase64Lines(a.Data);
    }
    // The two trailing dashes mark the end of the last part.
    m += "--" + boundary + "--\r\n";
    return m;
}

} // namespace MarletSmtp

TMarletSmtpClient::TMarletSmtpClient(TMarletSmtpAccount AAccount) : FAccount(std::move(AAccount))
{
}

void TMarletSmtpClient::Send(const TMarletMailMessage& AMessage)
{
    // Built before anything touches the network. It has to live until the transfer ends, because
    // curl reads from it through a pointer.
    SmtpUpload upload{MarletSmtp::BuildMimeMessage(AMessage)};
    if (FAccount.Server.trimmed().isEmpty())
        throw EMarletSmtpError(QStringLiteral("Es ist kein SMTP-Server angegeben."));
    // Either character would change how the URL is divided, so that a different host or path could
    // result.
    if (FAccount.Server.contains(QLatin1Char('/')) || FAccount.Server.contains(QLatin1Char('@')) ||
        SmtpHasLineBreak(FAccount.Server))
        throw EMarletSmtpError(QStringLiteral("Der SMTP-Server ist ungültig: %1").arg(FAccount.Server));

    // Global setup belongs to the process; call_once keeps clients on several threads from running
    // it twice.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, SmtpEasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, SmtpMultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        throw EMarletSmtpError(QStringLiteral("Die SMTP-Verbindung konnte nicht angelegt werden."));
    CURL* e = easy.get();

    QUrl url;
    // With "smtps" the connection is encrypted from the first byte. STARTTLS begins as plain
    // "smtp" and is upgraded further down.
    url.setScheme(FAccount.Security == TMarletSmtpSecurity::scImplicit ? QStringLiteral("smtps")
                                                                        : QStringLiteral("smtp"));
    url.setHost(FAccount.Server.trimmed());
    url.setPort(FAccount.Port);
    // The path is the domain curl announces in EHLO.
    url.setPath(QLatin1Char('/') + MarletSmtp::SenderDomain(FAccount.Sender));
    const QByteArray urlText = url.toEncoded();
    curl_easy_setopt(e, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(FAccount.TimeoutMs));
    // Bounds the whole transfer, while the option before it bounds connecting: a TimeoutMs of
    // 10000 allows 10 seconds to connect and 40 in all.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(FAccount.TimeoutMs) * 4);
    // CURLUSESSL_ALL makes the transfer fail when the server offers no STARTTLS, instead of going
    // on unencrypted. The implicit kind needs nothing here, as its scheme already brings TLS.
    curl_easy_setopt(e, CURLOPT_USE_SSL, long(FAccount.Security == TMarletSmtpSecurity::scStartTls
                                                  ? CURLUSESSL_ALL
                                                  : CURLUSESSL_NONE));
    // This is the lowest version accepted; newer ones remain possible.
    curl_easy_setopt(e, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate matches the host name.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // The account's own file wins over the default of the internet wrapper. When neither is set,
    // curl keeps its built-in certificate source.
    const QString ca = FAccount.CaFile.isEmpty() ? TMarletINetSession::DefaultCaFile() : FAccount.CaFile;
    const QByteArray caPath = QFile::encodeName(ca);
    if (!ca.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, caPath.constData());
    const QByteArray user = FAccount.UserName.toUtf8();
    const QByteArray password = FAccount.Password.toUtf8();
    // Without a user name no login is set up.
    if (!FAccount.UserName.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, password.constData());
        // DIGEST-MD5 stays out; the login takes what the server offers of these.
        curl_easy_setopt(e, CURLOPT_LOGIN_OPTIONS, "AUTH=CRAM-MD5;AUTH=LOGIN;AUTH=PLAIN");
    }
    const QByteArray from = "<" + AMessage.From.toUtf8() + ">";
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.constData());
    curl_slist* rcpt = nullptr;
    // The envelope uses the same To and Cc that BuildMimeMessage has checked, so the added
    // brackets are the only ones.
    for (const QStringList* list : {&AMessage.To, &AMessage.Cc})
        for (const QString& a : *list)
            rcpt = curl_slist_append(rcpt, ("<" + a.toUtf8() + ">").constData());
    std::unique_ptr<curl_slist, SmtpListDeleter> rcptList(rcpt);
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &SmtpRead);
    curl_easy_setopt(e, CURLOPT_READDATA, &upload);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.Data.size()));
    // Starts out zeroed, so an empty first byte later means that curl wrote no details.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);

    // The multi interface returns between steps, which leaves room for the idle handler; a plain
    // curl_easy_perform would block until the end.
    curl_multi_add_handle(multi.get(), e);
    int running = 1;
    CURLcode result = CURLE_OK;
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        if (!running)
            break;
        // Waits for network activity but at most 50 milliseconds, so the idle handler also gets
        // its turn while the server is silent.
        curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
        if (FIdle)
            FIdle();
    }
    int queued = 0;
    // The result of the transfer arrives as a message in this queue. It has to be read before the
    // handle is removed, since removal discards it.
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued))
        if (msg->msg == CURLMSG_DONE)
            result = msg->data.result;
    curl_multi_remove_handle(multi.get(), e);
    if (result != CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
        // The buffer usually says more than the general text for the result code, which is the
        // fallback.
        QString cause = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
        // The last SMTP reply code is added when there was one, as in " (SMTP 550)"; 0 means the
        // server had not answered yet.
        if (code > 0)
            cause += QStringLiteral(" (SMTP %1)").arg(code);
        throw EMarletSmtpError(QStringLiteral("Die E-Mail konnte nicht gesendet werden: %1").arg(cause), cause);
    }
}

// Sends Lines as one text with Address as the single To entry. AIdle is called during the
// transfer, on the calling thread.
void SendEmail(const TMarletSmtpAccount& AAccount, const QString& Address, const QString& Subject,
               const QStringList& Lines, const std::function<void()>& AIdle)
{
    TMarletMailMessage message;
    message.From = AAccount.Sender;
    message.To = QStringList{Address};
    message.Subject = Subject;
    message.Body = Lines.join(QLatin1Char('\n'));
    TMarletSmtpClient client(AAccount);
    client.SetIdleHandler(AIdle);
    try {
        client.Send(message);
    } catch (const EMarletSmtpError& error) {
        // Puts the address into the message and keeps the reason in the cause. Failed checks carry
        // no cause of their own, so their message takes its place. Other exception types pass
        // through unchanged.
        throw EMarletSmtpError(QStringLiteral("The message was not sent successfully: ") + Address,
                               error.Cause().isEmpty() ? error.Message() : error.Cause());
    }
}
