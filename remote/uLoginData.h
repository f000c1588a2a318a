#pragma once
// The login data "Tesmar.cfg": the chosen server, the last user name and
// the last server document. No password is ever kept in it.
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletGuid.h"

#include <QString>

#include <cstdint>

class TZETLoginData : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TZETLoginData, TMarletDataStorage, "TZETLoginData")
public:
    static constexpr uint16_t DefaultServerPort = 8100;

    const QString& AutoStartFileName() const { return FAutoStartFileName; }
    void SetAutoStartFileName(const QString& Value);
    bool AutoStart() const { return FAutoStart; }
    void SetAutoStart(bool Value);
    bool AutoSicherung() const { return FAutoSicherung; }
    void SetAutoSicherung(bool Value);
    uint16_t AutoSicherungIntervall() const { return FAutoSicherungIntervall; }
    void SetAutoSicherungIntervall(uint16_t Value);
    const QString& ServerName() const { return FServerName; }
    void SetServerName(const QString& Value);
    uint16_t ServerPort() const { return FServerPort; }
    void SetServerPort(uint16_t Value);
    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& Value);
    bool SaveUserName() const { return FSaveUserName; }
    void SetSaveUserName(bool Value);
    const TMarletGuid& PlanFileID() const { return FPlanFileID; }
    void SetPlanFileID(const TMarletGuid& Value);
    const QString& PlanFileName() const { return FPlanFileName; }
    void SetPlanFileName(const QString& Value);

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    // "Tesmar.cfg" in the per-user data folder.
    QString GetDefaultFileName() const override;

protected:
    TZETLoginData() = default;

private:
    QString FAutoStartFileName;
    bool FAutoStart = false;
    bool FAutoSicherung = false;
    uint16_t FAutoSicherungIntervall = 10;
    QString FServerName;
    uint16_t FServerPort = DefaultServerPort;
    QString FUserName;
    bool FSaveUserName = false;
    TMarletGuid FPlanFileID;
    QString FPlanFileName;
};

// Loads AStorage from AFileName when the file exists. A file that cannot be
// read is kept as "<name>.bak", AStorage keeps what it held before (a new
// object's values at start-up), and the result is false. Never raises.
bool LoadSettingsStorage(TMarletDataStorage* AStorage, const QString& AFileName);

// The process-wide login data; nil before unit start.
TZETLoginData* LoginData();
void InitializeLoginData();
void FinalizeLoginData();
