#pragma once
// E-mail over SMTP: a MIME message of our own (UTF-8, encoded words in the
// headers, base64 bodies) handed to libcurl's SMTP client. TLS is either
// there from the start (implicit), or the plain connection must be upgraded
// with STARTTLS before anything else is said (a server that does not offer
// it ends the session before the login), or off when the user chose so.
// TLS 1.2 or later, the server's certificate and name are always checked.
#include "foundation/MarletExceptions.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

enum class TMarletSmtpSecurity { scNone, scStartTls, scImplicit };

struct TMarletSmtpAccount
{
    QString Server;
    int Port = 25;
    TMarletSmtpSecurity Security = TMarletSmtpSecurity::scStartTls;
    QString UserName; // empty: no login
    QString Password;
    QString Sender; // the From address; its domain is announced in EHLO
    // The trusted roots; empty: the internet session's default (and else the
    // system's store).
    QString CaFile;
    int TimeoutMs = 30000;
};

struct TMarletMailAttachment
{
    QString FileName;
    QByteArray Data;
    QString ContentType; // empty: application/octet-stream
};

struct TMarletMailMessage
{
    QString From;
    QString FromName;
    QStringList To;
    QStringList Cc;
    QString Subject;
    QString Body; // lines separated by \n; sent with CR LF
    QList<TMarletMailAttachment> Attachments;
    QDateTime Date;    // invalid: now
    QString MessageId; // empty: generated
};

// A refused message or a failed session. Cause keeps what went wrong in the
// session (curl's text and the server's last answer) where the message tells
// the user only what could not be sent.
class EMarletSmtpError : public EMarletException
{
public:
    explicit EMarletSmtpError(const QString& AMessage, const QString& ACause = QString());
    const QString& Cause() const { return FCause; }

private:
    QString FCause;
};

namespace MarletSmtp {

// RFC 2047 encoded word (UTF-8, base64) when Text is not plain printable
// ASCII; Text itself otherwise.
QByteArray EncodeHeaderText(const QString& Text);
// "Name <address>" with the name encoded as needed, or the bare address.
QByteArray FormatAddress(const QString& Address, const QString& Name = QString());
// The part of the sender after the first "@"; the whole sender without one.
QString SenderDomain(const QString& Sender);
// The message as it goes over the wire (CR LF line ends). Raises
// EMarletSmtpError for a CR or LF in an address, a name or the subject, and
// for a message without recipients.
QByteArray BuildMimeMessage(const TMarletMailMessage& AMessage);

} // namespace MarletSmtp

class TMarletSmtpClient
{
public:
    explicit TMarletSmtpClient(TMarletSmtpAccount AAccount);

    // Called about every 50 ms while the session runs (the dialogs let their
    // window messages be processed there).
    void SetIdleHandler(std::function<void()> AHandler) { FIdle = std::move(AHandler); }

    // One session: connect, (STARTTLS,) log in, send, quit. Raises
    // EMarletSmtpError on any failure.
    void Send(const TMarletMailMessage& AMessage);

    const TMarletSmtpAccount& Account() const { return FAccount; }

private:
    TMarletSmtpAccount FAccount;
    std::function<void()> FIdle;
};

// One plain-text e-mail to Address as the message dialogs send it; any
// failure becomes "The message was not sent successfully: " and Address.
void SendEmail(const TMarletSmtpAccount& AAccount, const QString& Address, const QString& Subject,
               const QStringList& Lines, const std::function<void()>& AIdle = {});
