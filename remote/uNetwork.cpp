/*
 * Keeps the process-wide list of known servers and answers lookups of address and port by server
 * name. The storage object creates its list in InitProperties, fills it from the file and releases
 * it in FreeProperties. InitializeNetwork creates the storage and loads it through
 * LoadSettingsStorage; the class of the entries is registered by a separate pair of functions.
 */
#include "remote/uNetwork.h"

#include "foundation/TesmarPaths.h"
#include "remote/RemoteDataSetters.h"
#include "remote/uLoginData.h"

namespace uNetwork_ {
TZETNetwork* GNetwork = nullptr;
// Shared by reading and writing so that both agree. It differs from a new entry's sdsNoDocument:
// an entry without the key is read as sdsLastDocument, so a stored 0 is not the default.
constexpr uint8_t FileStartDocumentStrategy = uint8_t(TZETServerStartDocumentStrategy::sdsLastDocument);
} // namespace uNetwork_

void TZETServer::SetName(const QString& Value) { RemoteSetField(this, FName, Value); }
void TZETServer::SetAddress(const QString& Value) { RemoteSetField(this, FAddress, Value); }
void TZETServer::SetPort(uint16_t Value) { RemoteSetField(this, FPort, Value); }
void TZETServer::SetStartDocumentID(const TMarletGuid& Value) { RemoteSetField(this, FStartDocumentID, Value); }
void TZETServer::SetStartDocumentName(const QString& Value) { RemoteSetField(this, FStartDocumentName, Value); }
void TZETServer::SetStartDocumentStrategy(TZETServerStartDocumentStrategy Value)
{
    RemoteSetField(this, FStartDocumentStrategy, Value);
}

// Start values of an entry made in the program. An entry read from a file falls back to other
// ones: empty address, port 0 and the last document.
void TZETServer::InitProperties()
{
    TMarletDataObject::InitProperties();
    FAddress = QStringLiteral("localhost");
    FPort = 8100;
    FStartDocumentStrategy = TZETServerStartDocumentStrategy::sdsNoDocument;
}

void TZETServer::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    const QString none;
    FName = AReader.ReadString(QStringLiteral("Name"), none);
    FAddress = AReader.ReadString(QStringLiteral("Address"), none);
    FPort = AReader.ReadWord(QStringLiteral("Port"), 0);
    FStartDocumentID = AReader.ReadGuid(QStringLiteral("StartDocumentID"), TMarletGuid());
    FStartDocumentName = AReader.ReadString(QStringLiteral("StartDocumentName"), none);
    // Read as a plain byte so that the range can be checked before the cast: 2 becomes
    // sdsSpecificDocument, 3 falls back to sdsLastDocument. The check names the highest
    // enumerator, so it has to move along when one is added.
    const uint8_t strategy =
        AReader.ReadByte(QStringLiteral("StartDocumentStrategy"), uNetwork_::FileStartDocumentStrategy);
    // An unknown value is read as the file's default.
    FStartDocumentStrategy = strategy <= uint8_t(TZETServerStartDocumentStrategy::sdsSpecificDocument)
                                 ? TZETServerStartDocumentStrategy(strategy)
                                 : TZETServerStartDocumentStrategy::sdsLastDocument;
}

// The defaults mirror those in ReadProperties and have to change together with them.
void TZETServer::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    const QString none;
    // Passed without a default, unlike the other values: the name is what Find looks an entry up
    // by.
    AWriter.WriteString(QStringLiteral("Name"), FName);
    AWriter.WriteString(QStringLiteral("Address"), FAddress, none);
    AWriter.WriteWord(QStringLiteral("Port"), FPort, 0);
    AWriter.WriteGuid(QStringLiteral("StartDocumentID"), FStartDocumentID, TMarletGuid());
    AWriter.WriteString(QStringLiteral("StartDocumentName"), FStartDocumentName, none);
    AWriter.WriteByte(QStringLiteral("StartDocumentStrategy"), uint8_t(FStartDocumentStrategy),
                      uNetwork_::FileStartDocumentStrategy);
}

// Searches from the front and skips empty slots. Names are not kept unique here, so a second entry
// of the same name cannot be reached this way.
TZETServer* TZETServers::Find(const QString& AName) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i) && Items(i)->Name() == AName)
            return Items(i);
    return nullptr;
}

void TZETNetwork::SetStartWithLogin(bool Value) { RemoteSetField(this, FStartWithLogin, Value); }

QString TZETNetwork::GetServerAddress(const QString& AServerName) const
{
    // The list is null before InitProperties and after FreeProperties; a lookup then finds
    // nothing. An empty result can also come from an entry whose address is empty.
    const TZETServer* server = FServers ? FServers->Find(AServerName) : nullptr;
    return server ? server->Address() : QString();
}

uint16_t TZETNetwork::GetServerPort(const QString& AServerName) const
{
    const TZETServer* server = FServers ? FServers->Find(AServerName) : nullptr;
    // 0 likewise stands for an unknown name and for an entry read without a port.
    return server ? server->Port() : 0;
}

void TZETNetwork::InitProperties()
{
    TMarletDataStorage::InitProperties();
    // Created here because ReadProperties, Reset and the lookups work on this list.
    FServers = NewDataList<TZETServers>(this, true);
    FStartWithLogin = false;
}

void TZETNetwork::FreeProperties()
{
    // Undone in the reverse order of InitProperties: the own list first, then the base class. The
    // null makes later lookups find nothing instead of using a released list.
    Release(FServers);
    FServers = nullptr;
    TMarletDataStorage::FreeProperties();
}

void TZETNetwork::Reset()
{
    TMarletDataStorage::Reset();
    // Empties the list but keeps the list object, so a pointer obtained from Servers stays usable,
    // while pointers to its entries should not be kept.
    if (FServers)
        FServers->Clear();
    FStartWithLogin = false;
}

void TZETNetwork::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataStorage::ReadProperties(AReader);
    AReader.ReadDataList(QStringLiteral("Servers"), FServers);
    FStartWithLogin = AReader.ReadBoolean(QStringLiteral("StartWithLogin"), false);
}

void TZETNetwork::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataStorage::WriteProperties(AWriter);
    AWriter.WriteDataList(QStringLiteral("Servers"), FServers);
    AWriter.WriteBoolean(QStringLiteral("StartWithLogin"), FStartWithLogin, false);
}

QString TZETNetwork::GetDefaultFileName() const { return ServerListFile(); }

TZETNetwork* Network() { return uNetwork_::GNetwork; }

void InitializeNetworkClasses() { GetDataClassRegistry()->AddClass(TZETServer::StaticDataClass()); }

void FinalizeNetworkClasses()
{
    // The registry may already be gone at shutdown, hence the check that InitializeNetworkClasses
    // does without.
    if (GetDataClassRegistry())
        GetDataClassRegistry()->RemoveClass(TZETServer::StaticDataClass());
}

void InitializeNetwork()
{
    // A repeated call keeps the list already loaded, including changes made to it.
    if (uNetwork_::GNetwork)
        return;
    uNetwork_::GNetwork = NewDataObject<TZETNetwork>();
    // A file that cannot be read is kept as .bak; the list starts empty.
    if (!LoadSettingsStorage(uNetwork_::GNetwork, uNetwork_::GNetwork->GetDefaultFileName())) {
        // Releases the object whose load failed before the pointer is overwritten, which would
        // otherwise leak it. The new one starts with no servers and StartWithLogin off.
        TMarletDataAbstractObject::Release(uNetwork_::GNetwork);
        uNetwork_::GNetwork = NewDataObject<TZETNetwork>();
    }
}

void FinalizeNetwork()
{
    TMarletDataAbstractObject::Release(uNetwork_::GNetwork);
    // Allows a later InitializeNetwork to build a new list.
    uNetwork_::GNetwork = nullptr;
}
