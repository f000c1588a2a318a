#pragma once
// The log of the SMS messages the program sent ("Tesmar.sms", the XML form
// of a small sibling data storage with the list "SMSList") and the broker
// that sends through the gateway, records each message and follows the
// delivery states in a background pass.
//
// The pass never calls into the user interface: it asks the gateway with a
// gateway object of its own, holding the list's lock only to read what it
// asks about, and hands each new state to the user-interface thread as a
// queued call. There the state is stored (under the lock) and the handler
// runs without the lock, so a handler may use the broker freely.
#include "foundation/MarletDataStorage.h"
#include "foundation/MarletEvents.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TMarletSMSGateway;
class QObject;

class TMarletSMSMessage : public MarletDataStorage::TMarletDataObject
{
    MARLET_CLASS(TMarletSMSMessage, MarletDataStorage::TMarletDataObject, "SMS")
public:
    TMarletSMSMessage();
    using MarletDataStorage::TMarletDataObject::TMarletDataObject;

    QString MsgID;
    QString RecipientName;
    QString RecipientNo;
    QString RecipientType;
    QString StatusCode;
    QString Text;
    double TimeStamp = 0; // local day number with time

    QString Status() const;
    bool IsPending() const;

    void InitProperties() override;
    void ReadProperties(MarletDataStorage::TMarletDataObjectReader* Reader) override;
    void WriteProperties(MarletDataStorage::TMarletDataObjectWriter* Writer) override;
};

class TMarletSMSMessageList : public MarletDataStorage::TMarletDataList
{
    MARLET_CLASS(TMarletSMSMessageList, MarletDataStorage::TMarletDataList)
public:
    using MarletDataStorage::TMarletDataList::TMarletDataList;
    TMarletSMSMessage* GetItem(int32_t Index) const
    {
        return static_cast<TMarletSMSMessage*>(MarletDataStorage::TMarletDataList::GetItem(Index));
    }
};

class TMarletSMSMessageStorage : public MarletDataStorage::TMarletDataStorage
{
    MARLET_CLASS(TMarletSMSMessageStorage, MarletDataStorage::TMarletDataStorage)
public:
    TMarletSMSMessageList* Messages() const { return FMessages; }

    void InitProperties() override;
    void FreeProperties() override;
    void Reset() override;
    void ReadProperties(MarletDataStorage::TMarletDataObjectReader* Reader) override;
    void WriteProperties(MarletDataStorage::TMarletDataObjectWriter* Writer) override;

private:
    TMarletSMSMessageList* FMessages = nullptr;
};

// Registers the storage's classes with the sibling framework (unit start-up).
void InitializeMarletSMSBroker();
void FinalizeMarletSMSBroker();

using TMarletSMSBrokerNewStatusEvent = std::function<void(void* Sender, TMarletSMSMessage* AMessage)>;

class TMarletSMSBroker
{
public:
    TMarletSMSBroker();
    TMarletSMSBroker(const TMarletSMSBroker&) = delete;
    TMarletSMSBroker& operator=(const TMarletSMSBroker&) = delete;
    ~TMarletSMSBroker();

    QString ApiID, Username, Password, Sender;
    QString LogFileName;
    int32_t MaxMessageCount = 10000;
    // The gateway's address for this broker's requests; empty for the
    // process default.
    QString BaseUrl;

    TMarletNotifyEvent OnBeginQueryStatus;
    TMarletNotifyEvent OnEndQueryStatus;
    TMarletSMSBrokerNewStatusEvent OnNewStatus;

    void Authenticate();
    void SendMessage(const QString& ARecipientNo, const QString& ARecipientName, const QString& ARecipientType,
                     const QString& AText);

    TMarletSMSMessageList* LockMessages();
    void UnlockMessages();
    int32_t MessageCount();
    void DeleteMessage(int32_t Index);
    void RemoveMessage(TMarletSMSMessage* AMessage);
    void ClearMessages();

    void StartStatusQuery();
    void AbortStatusQuery();
    bool IsStatusQueryRunning() const { return FThread != nullptr; }

    // A file that cannot be read raises the German read error; the file is
    // kept beside as "<name>.bak" and the list stays empty.
    void LoadMessages();
    void LoadMessagesFromFile(const QString& AFileName);
    void LoadMessagesFromStream(platform::TStream& AStream);
    // Written whole into a temporary file that then replaces the old one.
    void SaveMessages();
    void SaveMessagesToFile(const QString& AFileName);
    void SaveMessagesToStream(platform::TStream& AStream);

private:
    void QueryPass();
    void TrimToMaximum();
    void Post(std::function<void()> ACall);
    void ApplyStatus(TMarletSMSMessage* AMessage, const QString& ACode);
    void FillGateway(TMarletSMSGateway& AGateway) const;

    std::mutex FLock;
    std::unique_ptr<TMarletSMSMessageStorage, MarletDataStorage::TMarletDataObjectDeleter> FStorage;
    std::unique_ptr<TMarletSMSGateway> FGateway;
    std::unique_ptr<std::thread> FThread;
    std::atomic<bool> FStop{false};
    // Lives on the user-interface thread; the pass's queued calls go to it
    // and die with it.
    std::unique_ptr<QObject> FNotifier;
};
