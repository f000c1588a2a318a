/*
 * Keeps the login settings in one process-wide object and maps them to and from their file.
 * InitializeLoginData creates the object with its start values and then loads an existing file
 * over them; LoginData hands it out until FinalizeLoginData releases it. LoadSettingsStorage works
 * on any TMarletDataStorage, so other settings files can use the same handling of unreadable
 * files.
 */
#include "remote/uLoginData.h"

#include <QFile>

#include "foundation/MarletFileSystem.h"
#include "foundation/TesmarPaths.h"
#include "remote/RemoteDataSetters.h"

namespace uLoginData_ {
// Owned here: set by InitializeLoginData, released and set back to null by FinalizeLoginData.
TZETLoginData* GLoginData = nullptr;
// What a file without the key gives; a new object has 127.0.0.1.
const QString SFileServerName = QStringLiteral("0.0.0.0");
const QString SNewServerName = QStringLiteral("127.0.0.1");
} // namespace uLoginData_

// The setters go through RemoteSetField, which also receives the object, while InitProperties and
// ReadProperties assign the fields directly.
void TZETLoginData::SetAutoStartFileName(const QString& Value) { RemoteSetField(this, FAutoStartFileName, Value); }
void TZETLoginData::SetAutoStart(bool Value) { RemoteSetField(this, FAutoStart, Value); }
void TZETLoginData::SetAutoSicherung(bool Value) { RemoteSetField(this, FAutoSicherung, Value); }
void TZETLoginData::SetAutoSicherungIntervall(uint16_t Value) { RemoteSetField(this, FAutoSicherungIntervall, Value); }
void TZETLoginData::SetServerName(const QString& Value) { RemoteSetField(this, FServerName, Value); }
void TZETLoginData::SetServerPort(uint16_t Value) { RemoteSetField(this, FServerPort, Value); }
void TZETLoginData::SetUserName(const QString& Value) { RemoteSetField(this, FUserName, Value); }
void TZETLoginData::SetSaveUserName(bool Value) { RemoteSetField(this, FSaveUserName, Value); }
void TZETLoginData::SetPlanFileID(const TMarletGuid& Value) { RemoteSetField(this, FPlanFileID, Value); }
void TZETLoginData::SetPlanFileName(const QString& Value) { RemoteSetField(this, FPlanFileName, Value); }

// Gives a new object its start values. They match the initializers in the class, except for the
// server name, which is empty until this runs.
void TZETLoginData::InitProperties()
{
    TMarletDataStorage::InitProperties();
    FAutoStartFileName.clear();
    FAutoStart = false;
    FAutoSicherung = false;
    FAutoSicherungIntervall = 10;
    FServerName = uLoginData_::SNewServerName;
    FServerPort = DefaultServerPort;
    FUserName.clear();
    FSaveUserName = false;
    FPlanFileID = TMarletGuid();
    FPlanFileName.clear();
}

void TZETLoginData::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataStorage::ReadProperties(AReader);
    const QString none;
    FAutoStartFileName = AReader.ReadString(QStringLiteral("AutoStartFileName"), none);
    FAutoStart = AReader.ReadBoolean(QStringLiteral("AutoStart"), false);
    // The key differs from the member name, as do "FileID" and "FileName" below. Keys must stay as
    // they are, or settings in existing files are no longer found.
    FAutoSicherung = AReader.ReadBoolean(QStringLiteral("AutoSync"), false);
    FAutoSicherungIntervall = AReader.ReadWord(QStringLiteral("AutoSyncIntervall"), 10);
    FServerName = AReader.ReadString(QStringLiteral("ServerName"), uLoginData_::SFileServerName);
    FServerPort = AReader.ReadWord(QStringLiteral("ServerPort"), DefaultServerPort);
    FUserName = AReader.ReadString(QStringLiteral("UserName"), none);
    FSaveUserName = AReader.ReadBoolean(QStringLiteral("SaveUserName"), false);
    FPlanFileID = AReader.ReadGuid(QStringLiteral("FileID"), TMarletGuid());
    FPlanFileName = AReader.ReadString(QStringLiteral("FileName"), none);
}

// Keys and defaults must stay equal to those in ReadProperties. If a default changed on one side
// only, a value left out as default would come back as another one.
void TZETLoginData::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataStorage::WriteProperties(AWriter);
    const QString none;
    AWriter.WriteString(QStringLiteral("AutoStartFileName"), FAutoStartFileName, none);
    AWriter.WriteBoolean(QStringLiteral("AutoStart"), FAutoStart, false);
    AWriter.WriteBoolean(QStringLiteral("AutoSync"), FAutoSicherung, false);
    AWriter.WriteWord(QStringLiteral("AutoSyncIntervall"), FAutoSicherungIntervall, 10);
    AWriter.WriteString(QStringLiteral("ServerName"), FServerName, uLoginData_::SFileServerName);
    AWriter.WriteWord(QStringLiteral("ServerPort"), FServerPort, DefaultServerPort);
    AWriter.WriteString(QStringLiteral("UserName"), FUserName, none);
    AWriter.WriteBoolean(QStringLiteral("SaveUserName"), FSaveUserName, false);
    AWriter.WriteGuid(QStringLiteral("FileID"), FPlanFileID, TMarletGuid());
    AWriter.WriteString(QStringLiteral("FileName"), FPlanFileName, none);
}

QString TZETLoginData::GetDefaultFileName() const { return ConfigurationFile(); }

bool LoadSettingsStorage(TMarletDataStorage* AStorage, const QString& AFileName)
{
    // A missing file is the normal first start and no failure: the storage stays as it is and the
    // result is true.
    if (AFileName.isEmpty() || !QFile::exists(AFileName))
        return true;
    try {
        AStorage->LoadFromFile(AFileName);
        return true;
    } catch (const std::exception&) {
        // Kept for the user; the defaults take its place.
        const QString backup = AFileName + QStringLiteral(".bak");
        // QFile::rename does not overwrite an existing file, so an older backup has to go first.
        // Only the latest unreadable file is kept.
        QFile::remove(backup);
        QFile::rename(AFileName, backup);
        // A failed load has restored what the storage held before.
        AStorage->SetFileName(AFileName);
        // Lets the caller react: InitializeNetwork builds a new object, while InitializeLoginData
        // carries on with the start values.
        return false;
    }
}

TZETLoginData* LoginData() { return uLoginData_::GLoginData; }

void InitializeLoginData()
{
    // A second call changes nothing, so settings already loaded or altered are not replaced.
    if (uLoginData_::GLoginData)
        return;
    uLoginData_::GLoginData = NewDataObject<TZETLoginData>();
    LoadSettingsStorage(uLoginData_::GLoginData, uLoginData_::GLoginData->GetDefaultFileName());
}

void FinalizeLoginData()
{
    TMarletDataAbstractObject::Release(uLoginData_::GLoginData);
    // With null here LoginData no longer hands out the released object, and InitializeLoginData
    // can create a new one.
    uLoginData_::GLoginData = nullptr;
}
