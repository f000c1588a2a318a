#pragma once
// A prepared e-mail handed to the user's mail program: its compose window
// opens with recipients, subject, text and attachments filled in, and the
// user sends or discards it there. The hand-off goes through the desktop's
// "xdg-email"; its results come back in the codes of the mail interface.
#include "foundation/MarletExceptions.h"

#include <QObject>
#include <QStringList>

#include <cstdint>

namespace MarletSimpleMapi {
// Result codes (the ones the hand-off can give and the table of texts).
inline constexpr uint32_t SUCCESS_SUCCESS = 0;
inline constexpr uint32_t MAPI_E_USER_ABORT = 1;
inline constexpr uint32_t MAPI_E_FAILURE = 2;
inline constexpr uint32_t MAPI_E_ATTACHMENT_NOT_FOUND = 11;
inline constexpr uint32_t MAPI_E_ATTACHMENT_OPEN_FAILURE = 12;
inline constexpr uint32_t MAPI_E_UNKNOWN_RECIPIENT = 14;

// The English text of a result code; "Unknown error." for codes without one.
QString ErrorText(uint32_t ACode);

// The composer that is started: by default "xdg-email" with no leading
// arguments (tests put a fake in its place).
void SetComposer(const QString& AProgram, const QStringList& ALeadingArguments = {});
} // namespace MarletSimpleMapi

class EMarletMapiError : public EMarletException
{
public:
    // The calling thread's last system error code.
    EMarletMapiError();
    explicit EMarletMapiError(uint32_t AErrorCode);

    uint32_t ErrorCode() const { return FErrorCode; }
    const QString& ErrorMsg() const { return FErrorMsg; }

private:
    uint32_t FErrorCode;
    QString FErrorMsg;
};

class TMarletMapiSendMail : public QObject
{
    Q_OBJECT
public:
    explicit TMarletMapiSendMail(QObject* AOwner = nullptr);
    ~TMarletMapiSendMail() override;

    QStringList Recipients;
    QStringList CcRecipients;
    QStringList BccRecipients;
    QStringList Attachments; // full paths
    QStringList Body;        // one line per entry
    QString Subject;
    // The desktop hand-off cannot set these; the mail program uses its own
    // account, message class and receipt setting.
    QString FromName;
    QString FromAddress;
    QString MessageType;
    bool ReceiptRequested = false;
    bool IgnoreUserAbort = true;

    // The composer's arguments for this mail (without the leading ones).
    QStringList ComposerArguments() const;

    // Hands the mail over and returns when the composer has finished (the
    // window messages go on meanwhile). Raises EMarletMapiError for any
    // result but success and, with IgnoreUserAbort, a cancel.
    void Send();
};
