#pragma once
// The server list "Tesmar.servers": the known plan servers with their
// addresses, ports and start documents. No password is ever kept in it.
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletGuid.h"

#include <QString>

#include <cstdint>

enum class TZETServerStartDocumentStrategy : uint8_t { sdsNoDocument = 0, sdsLastDocument = 1, sdsSpecificDocument = 2 };

class TZETServer : public TMarletDataObject
{
    MARLET_DATA_CLASS(TZETServer, TMarletDataObject, "TZETServer")
public:
    const QString& Name() const { return FName; }
    void SetName(const QString& Value);
    const QString& Address() const { return FAddress; }
    void SetAddress(const QString& Value);
    uint16_t Port() const { return FPort; }
    void SetPort(uint16_t Value);
    const TMarletGuid& StartDocumentID() const { return FStartDocumentID; }
    void SetStartDocumentID(const TMarletGuid& Value);
    const QString& StartDocumentName() const { return FStartDocumentName; }
    void SetStartDocumentName(const QString& Value);
    TZETServerStartDocumentStrategy StartDocumentStrategy() const { return FStartDocumentStrategy; }
    void SetStartDocumentStrategy(TZETServerStartDocumentStrategy Value);

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETServer() = default;

private:
    QString FName;
    QString FAddress;
    uint16_t FPort = 8100;
    TMarletGuid FStartDocumentID;
    QString FStartDocumentName;
    TZETServerStartDocumentStrategy FStartDocumentStrategy = TZETServerStartDocumentStrategy::sdsNoDocument;
};

class TZETServers : public TMarletDataList
{
    MARLET_DATA_CLASS(TZETServers, TMarletDataList, "TZETServers")
public:
    TZETServer* Items(int32_t Index) const { return static_cast<TZETServer*>(GetItem(Index)); }
    // The first entry of exactly that name (case-sensitive), nil if none.
    TZETServer* Find(const QString& AName) const;

protected:
    TZETServers() = default;
};

class TZETNetwork : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TZETNetwork, TMarletDataStorage, "TZETNetwork")
public:
    TZETServers* Servers() const { return FServers; }
    bool StartWithLogin() const { return FStartWithLogin; }
    void SetStartWithLogin(bool Value);
    // Address and port of the entry of that name; empty and 0 for none.
    QString GetServerAddress(const QString& AServerName) const;
    uint16_t GetServerPort(const QString& AServerName) const;

    void InitProperties() override;
    void FreeProperties() override;
    void Reset() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    // "Tesmar.servers" in the per-user data folder.
    QString GetDefaultFileName() const override;

protected:
    TZETNetwork() = default;

private:
    TZETServers* FServers = nullptr;
    bool FStartWithLogin = false;
};

// Registers the server entry's class with the data class registry.
void InitializeNetworkClasses();
void FinalizeNetworkClasses();
// The process-wide server list; nil before unit start. InitializeNetwork
// loads it from its file (the shell calls it at start-up).
TZETNetwork* Network();
void InitializeNetwork();
void FinalizeNetwork();
