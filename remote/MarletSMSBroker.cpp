/*
 * Logs sent SMS messages in an XML storage and updates their delivery states from a background
 * thread. SendMessage records what the gateway accepted; StartStatusQuery runs QueryPass, which
 * copies the pending entries, asks the gateway about each and posts changes back to ApplyStatus on
 * the notifier's thread. FLock guards the message list and is not recursive, so code that holds it
 * must not call a method that takes it. FStop tells the pass to end, and AbortStatusQuery waits
 * for that.
 */
#include "remote/MarletSMSBroker.h"

#include "foundation/MarletDateTime.h"
#include "foundation/MarletFileStreams.h"
#include "foundation/PlatformStreams.h"
#include "remote/MarletSMSGateway.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSaveFile>
#include <QThread>

#include <vector>




// ---------------------------------------------------------------------------
// Messages and their storage

TMarletSMSMessage::TMarletSMSMessage() = default;

void TMarletSMSMessage::InitProperties()
{
    MarletDataStorage::TMarletDataObject::InitProperties();
    // The time of creation stands for the time of sending; ReadProperties overwrites it with the
    // stored one.
    TimeStamp = platform::Clock::Now();
}

QString TMarletSMSMessage::Status() const
{
    return TMarletSMSGateway::GetStatusDescription(StatusCode);
}

bool TMarletSMSMessage::IsPending() const
{
    // These are the states QueryPass still asks about. An empty code is a message SendMessage has
    // just recorded. Any other code, such as "004", counts as final and is not queried again.
    return StatusCode.isEmpty() || StatusCode == QLatin1String("001") || StatusCode == QLatin1String("002")
           || StatusCode == QLatin1String("003") || StatusCode == QLatin1String("008");
}

void TMarletSMSMessage::ReadProperties(MarletDataStorage::TMarletDataObjectReader* Reader)
{
    MarletDataStorage::TMarletDataObject::ReadProperties(Reader);
    MsgID = Reader->ReadString(QStringLiteral("MsgID"));
    RecipientNo = Reader->ReadString(QStringLiteral("RecipientNo"));
    // The two recipient details have an empty default here and the same one in WriteProperties;
    // the names and defaults of both methods must stay in step, or existing logs read differently.
    RecipientName = Reader->ReadString(QStringLiteral("RecipientName"), QString());
    RecipientType = Reader->ReadString(QStringLiteral("RecipientType"), QString());
    Text = Reader->ReadString(QStringLiteral("Text"));
    StatusCode = Reader->ReadString(QStringLiteral("StatusCode"));
    TimeStamp = Reader->ReadDateTime(QStringLiteral("TimeStamp"));
}

void TMarletSMSMessage::WriteProperties(MarletDataStorage::TMarletDataObjectWriter* Writer)
{
    MarletDataStorage::TMarletDataObject::WriteProperties(Writer);
    Writer->WriteString(QStringLiteral("MsgID"), MsgID);
    Writer->WriteString(QStringLiteral("RecipientNo"), RecipientNo);
    Writer->WriteString(QStringLiteral("RecipientName"), RecipientName, QString());
    Writer->WriteString(QStringLiteral("RecipientType"), RecipientType, QString());
    Writer->WriteString(QStringLiteral("Text"), Text);
    Writer->WriteString(QStringLiteral("StatusCode"), StatusCode);
    Writer->WriteDateTime(QStringLiteral("TimeStamp"), TimeStamp);
}

void TMarletSMSMessageStorage::InitProperties()
{
    MarletDataStorage::TMarletDataStorage::InitProperties();
    FMessages = MarletDataStorage::Create<TMarletSMSMessageList>(this, true);
}

void TMarletSMSMessageStorage::FreeProperties()
{
    // The list goes before the base class releases its own part, and the cleared pointer keeps no
    // reference to it.
    MarletDataStorage::Free(FMessages);
    FMessages = nullptr;
    MarletDataStorage::TMarletDataStorage::FreeProperties();
}

void TMarletSMSMessageStorage::Reset()
{
    MarletDataStorage::TMarletDataStorage::Reset();
    // Empties the list but keeps the list object, so a pointer from Messages() stays usable.
    FMessages->Clear();
}

void TMarletSMSMessageStorage::ReadProperties(MarletDataStorage::TMarletDataObjectReader* Reader)
{
    MarletDataStorage::TMarletDataStorage::ReadProperties(Reader);
    Reader->ReadDataList(QStringLiteral("SMSList"), FMessages);
}

void TMarletSMSMessageStorage::WriteProperties(MarletDataStorage::TMarletDataObjectWriter* Writer)
{
    MarletDataStorage::TMarletDataStorage::WriteProperties(Writer);
    Writer->WriteDataList(QStringLiteral("SMSList"), FMessages);
}

void InitializeMarletSMSBroker()
{
    // The list class is not registered here; the storage creates its list itself in
    // InitProperties.
    MarletDataStorage::DataClassRegistry()->AddClass(TMarletSMSMessageStorage::StaticClassInfo(),
                                                     TMarletSMSMessage::StaticClassInfo());
}

void FinalizeMarletSMSBroker()
{
    // The registry may already be gone at shut-down; then there is nothing to remove.
    if (MarletDataStorage::DataClassRegistry())
        MarletDataStorage::DataClassRegistry()->RemoveClass(TMarletSMSMessageStorage::StaticClassInfo(),
                                                            TMarletSMSMessage::StaticClassInfo());
}

// ---------------------------------------------------------------------------
// Broker

TMarletSMSBroker::TMarletSMSBroker()
    : FStorage(MarletDataStorage::Create<TMarletSMSMessageStorage>()),
      FGateway(std::make_unique<TMarletSMSGateway>()),
      FNotifier(std::make_unique<QObject>())
{
}

TMarletSMSBroker::~TMarletSMSBroker()
{
    // The pass uses the members, so it must have ended before they are destroyed; destroying a
    // joinable std::thread would also terminate the program. Handlers may still run during this
    // call.
    AbortStatusQuery();
}

void TMarletSMSBroker::FillGateway(TMarletSMSGateway& AGateway) const
{
    AGateway.SetApiID(ApiID);
    AGateway.SetUsername(Username);
    AGateway.SetPassword(Password);
    AGateway.SetSender(Sender);
    // With an empty BaseUrl the gateway keeps the address it already has.
    if (!BaseUrl.isEmpty())
        AGateway.SetBaseUrl(BaseUrl);
}

void TMarletSMSBroker::Authenticate()
{
    // The settings are copied here and not in SendMessage, so a changed password or sender reaches
    // FGateway only with the next call.
    FillGateway(*FGateway);
    FGateway->Authenticate();
}

void TMarletSMSBroker::SendMessage(const QString& ARecipientNo, const QString& ARecipientName,
                                   const QString& ARecipientType, const QString& AText)
{
    // Sent before the lock is taken, so a slow gateway does not block the list. Without an id
    // nothing is logged, as there would be nothing to query later.
    const QString id = FGateway->SendSMS(ARecipientNo, AText);
    if (id.isEmpty())
        return;
    const std::lock_guard lock(FLock);
    auto* message = MarletDataStorage::Create<TMarletSMSMessage>(FStorage->Messages());
    message->MsgID = id;
    message->RecipientNo = ARecipientNo;
    message->RecipientName = ARecipientName;
    message->RecipientType = ARecipientType;
    message->Text = AText;
    FStorage->Messages()->Add(message);
    TrimToMaximum();
}

// The caller must hold FLock.
void TMarletSMSBroker::TrimToMaximum()
{
    TMarletSMSMessageList* list = FStorage->Messages();
    // A negative maximum counts as 0; with -1 the loop below would never end, since even an empty
    // list has more entries than that. With 10002 messages and a maximum of 10000, the first two
    // go.
    const int32_t maximum = std::max<int32_t>(0, MaxMessageCount);
    while (list->Count() > maximum)
        list->Delete(0);
}

TMarletSMSMessageList* TMarletSMSBroker::LockMessages()
{
    // The lock stays held after the return, until UnlockMessages on the same thread. In between,
    // calls such as MessageCount, DeleteMessage or AbortStatusQuery can deadlock.
    FLock.lock();
    return FStorage->Messages();
}

void TMarletSMSBroker::UnlockMessages()
{
    FLock.unlock();
}

int32_t TMarletSMSBroker::MessageCount()
{
    const std::lock_guard lock(FLock);
    return FStorage->Messages()->Count();
}

void TMarletSMSBroker::DeleteMessage(int32_t Index)
{
    const std::lock_guard lock(FLock);
    FStorage->Messages()->Delete(Index);
}

void TMarletSMSBroker::RemoveMessage(TMarletSMSMessage* AMessage)
{
    const std::lock_guard lock(FLock);
    // A running pass may still hold this pointer; it only hands it to ApplyStatus, which looks for
    // it in the list before using it.
    FStorage->Messages()->Remove(AMessage);
}

void TMarletSMSBroker::ClearMessages()
{
    const std::lock_guard lock(FLock);
    FStorage->Messages()->Clear();
}

void TMarletSMSBroker::LoadMessages()
{
    LoadMessagesFromFile(LogFileName);
}

void TMarletSMSBroker::LoadMessagesFromFile(const QString& AFileName)
{
    // A missing log, as on a first start, is no error and leaves the list as it is.
    if (AFileName.isEmpty() || !QFileInfo::exists(AFileName))
        return;
    TMarletFileStream stream(AFileName, TMarletFileOpenMode::fomOpenRead, TMarletFileAccessMode::famShareDenyNone);
    try {
        LoadMessagesFromStream(stream);
    } catch (const MarletDataStorage::EMarletDataObjectReaderError&) {
        // The damaged file stays for a look; the log starts afresh.
        const QString backup = AFileName + QStringLiteral(".bak");
        // QFile::copy does not overwrite, so an older backup has to go first.
        QFile::remove(backup);
        QFile::copy(AFileName, backup);
        // Drops whatever was read before the error. Taking FLock again works here because the
        // guard in LoadMessagesFromStream was released when the exception left it.
        ClearMessages();
        throw;
    }
}

void TMarletSMSBroker::LoadMessagesFromStream(platform::TStream& AStream)
{
    const std::lock_guard lock(FLock);
    FStorage->LoadFromXmlStream(AStream);
    // The file may hold more than the current maximum allows.
    TrimToMaximum();
}

void TMarletSMSBroker::SaveMessages()
{
    SaveMessagesToFile(LogFileName);
}

void TMarletSMSBroker::SaveMessagesToFile(const QString& AFileName)
{
    // Writing to memory first limits the lock to the serialising, and an error there leaves the
    // file untouched.
    platform::TMemoryStream memory;
    SaveMessagesToStream(memory);
    QSaveFile file(AFileName);
    // The order matters: commit replaces the old log only after every byte was written. Otherwise
    // QSaveFile discards its temporary file.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(memory.Memory(), memory.Size()) != memory.Size() || !file.commit())
        throw EMarletFileHandleError(5);
}

void TMarletSMSBroker::SaveMessagesToStream(platform::TStream& AStream)
{
    const std::lock_guard lock(FLock);
    FStorage->SaveToXmlStream(AStream);
}

// ---------------------------------------------------------------------------
// Status query

void TMarletSMSBroker::Post(std::function<void()> ACall)
{
    // Queued calls run in the order they were posted, so handlers see the begin, then the states,
    // then the end.
    QMetaObject::invokeMethod(FNotifier.get(), std::move(ACall), Qt::QueuedConnection);
}

void TMarletSMSBroker::ApplyStatus(TMarletSMSMessage* AMessage, const QString& ACode)
{
    {
        // The block ends the lock before OnNewStatus, whose handler may call back into the broker.
        // Contains is tested first, because AMessage may only be dereferenced while it is in the
        // list.
        const std::lock_guard lock(FLock);
        // The message may have gone from the list since the pass asked.
        if (!FStorage->Messages()->Contains(AMessage) || AMessage->StatusCode == ACode)
            return;
        AMessage->StatusCode = ACode;
    }
    if (OnNewStatus)
        OnNewStatus(this, AMessage);
}

void TMarletSMSBroker::StartStatusQuery()
{
    // FThread stays set after a pass has ended, so even a finished one is joined here; assigning
    // over a joinable std::thread would terminate the program. FStop is cleared only after that,
    // or the old pass could miss its stop signal.
    AbortStatusQuery();
    FStop = false;
    FThread = std::make_unique<std::thread>([this] { QueryPass(); });
}

void TMarletSMSBroker::AbortStatusQuery()
{
    if (!FThread)
        return;
    FStop = true;
    // The pass may be waiting for FLock, so the caller must not hold it. It must also be on the
    // notifier's thread, as Qt requires for sending its posted events below.
    FThread->join();
    // Reset before the handlers run, so one that calls AbortStatusQuery returns at once instead of
    // joining again.
    FThread.reset();
    // What the pass handed over but the loop has not run yet arrives now.
    QCoreApplication::sendPostedEvents(FNotifier.get(), QEvent::MetaCall);
}

void TMarletSMSBroker::QueryPass()
{
    // Stopped before it began, the pass posts neither begin nor end, so the two events stay
    // paired.
    if (FStop)
        return;
    Post([this] {
        if (OnBeginQueryStatus)
            OnBeginQueryStatus(this);
    });
    // Copies of what the queries need, so the lock is not held during network calls. Message
    // serves only as a key for ApplyStatus.
    struct TAsked
    {
        TMarletSMSMessage* Message;
        QString MsgID;
        QString StatusCode;
    };
    try {
        std::vector<TAsked> asked;
        int32_t count = 0;
        {
            const std::lock_guard lock(FLock);
            TMarletSMSMessageList* list = FStorage->Messages();
            count = list->Count();
            for (int32_t i = 0; i < count; ++i)
                if (TMarletSMSMessage* m = list->GetItem(i); m->IsPending())
                    asked.push_back({m, m->MsgID, m->StatusCode});
        }
        if (count > 0) {
            TMarletSMSGateway gateway;
            FillGateway(gateway);
            // Set before Authenticate, so the gateway has the stop flag from its first request on.
            gateway.SetCancelFlag(&FStop);
            gateway.Authenticate();
            for (const TAsked& a : asked) {
                if (FStop)
                    break;
                const QString code = gateway.QueryMessage(a.MsgID);
                // An answer that names another message says nothing about this one.
                if (!code.isEmpty() && code != a.StatusCode)
                    Post([this, message = a.Message, code] { ApplyStatus(message, code); });
            }
        }
    } catch (...) {
        // A failed pass ends quietly; the states stay as they were.
    }
    // Outside the try block, so the end is also reported after a failed or stopped pass.
    Post([this] {
        if (OnEndQueryStatus)
            OnEndQueryStatus(this);
    });
}
