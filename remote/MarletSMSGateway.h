#pragma once
// The client of the SMS gateway's session-based HTTP interface: one request
// per command through the internet wrapper, its short text answer parsed.
// The gateway's base address is a setting (https by default); the account's
// password is never written to a log.
#include "foundation/MarletExceptions.h"

#include <QString>

#include <atomic>
#include <cstdint>

class EMarletSMSGatewayError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

class TMarletSMSGateway
{
public:
    TMarletSMSGateway();
    TMarletSMSGateway(const TMarletSMSGateway&) = delete;
    TMarletSMSGateway& operator=(const TMarletSMSGateway&) = delete;

    const QString& ApiID() const { return FApiID; }
    void SetApiID(const QString& Value) { FApiID = Value; }
    const QString& Username() const { return FUsername; }
    void SetUsername(const QString& Value) { FUsername = Value; }
    const QString& Password() const { return FPassword; }
    void SetPassword(const QString& Value) { FPassword = Value; }
    const QString& Sender() const { return FSender; }
    void SetSender(const QString& Value) { FSender = Value; }
    int32_t DeliveryTime() const { return FDeliveryTime; }
    void SetDeliveryTime(int32_t Value) { FDeliveryTime = Value; }
    const QString& SessionID() const { return FSessionID; }

    // The gateway's address ("https://host[:port][/path]"); a new object
    // takes the process default.
    const QString& BaseUrl() const { return FBaseUrl; }
    void SetBaseUrl(const QString& Value) { FBaseUrl = Value; }
    static QString DefaultBaseUrl();
    static void SetDefaultBaseUrl(const QString& Value);

    // Another thread may set the flag to end a request under way.
    void SetCancelFlag(const std::atomic<bool>* AFlag) { FCancelFlag = AFlag; }

    void Authenticate();
    void PayVoucher(const QString& Voucher);
    void Ping();
    QString QueryBalance();
    QString QueryMessage(const QString& MsgID);
    QString SendSMS(const QString& Recipient, const QString& Msg);
    QString StopMessage(const QString& MsgID);
    static QString GetStatusDescription(const QString& AStatusCode);

    // The answer text of a command's response body: percent escapes and "+"
    // decoded (UTF-8 where the bytes are UTF-8, else the Western code page).
    static QString DecodeAnswer(const QByteArray& Body);
    // The result of an answer by the command's rules (for tests and fuzzing):
    // Kind "auth", "balance", "send", "query" or "plain".
    static QString ParseAnswer(const QString& Kind, const QString& Answer, const QString& MsgID = QString());

private:
    QString Request(const QString& Path);

    QString FApiID;
    QString FUsername;
    QString FPassword;
    QString FSender;
    int32_t FDeliveryTime = 0;
    QString FSessionID;
    QString FBaseUrl;
    const std::atomic<bool>* FCancelFlag = nullptr;
};
