/*
 * Holds the process-wide settings object of a plan server and moves its fields between memory and
 * the configuration file. InitializeServerConfiguration leads to LoadServerConfiguration, which
 * makes a new object, publishes it through ReplaceServerConfiguration and then loads the file into
 * it if there is one. ReadProperties and WriteProperties mirror each other: property names must
 * agree in both, and so must the default values, apart from that of MessageCSSFile.
 * FinalizeServerConfiguration releases the object, so ServerConfiguration() gives null before the
 * first load and after shutdown.
 */
#include "remote/uServerConfiguration.h"

#include <QFileInfo>

#include "foundation/MarletFileSystem.h"
#include "foundation/TesmarPaths.h"
#include "remote/RemoteDataSetters.h"

namespace uServerConfiguration_ {

TZETServerConfiguration* GServerConfiguration = nullptr;

// The global gets its new value before the old object is released, so it does not point at a
// released object in between. Null is accepted and is how shutdown gives up the object. A pointer
// taken earlier from ServerConfiguration() must not be used after a replacement.
void ReplaceServerConfiguration(TZETServerConfiguration* AConfiguration)
{
    TZETServerConfiguration* old = GServerConfiguration;
    GServerConfiguration = AConfiguration;
    TMarletDataAbstractObject::Release(old);
}

const QString SDefaultLocalHost = QStringLiteral("0.0.0.0");

} // namespace uServerConfiguration_

namespace uServerConfiguration_ {
// The static inside the function is set up on the first call, so the setting does not depend on
// the order in which globals of different source files are initialised.
QString& DefaultMessageCSSFileSetting()
{
    static QString value = TZETServerConfiguration::BuiltInMessageCSSFile();
    return value;
}
} // namespace uServerConfiguration_

QString TZETServerConfiguration::BuiltInMessageCSSFile()
{
    return QStringLiteral("https://assets.invalid/tesmar/v6/server/messages.css");
}

QString TZETServerConfiguration::DefaultMessageCSSFile() { return uServerConfiguration_::DefaultMessageCSSFileSetting(); }

// Changes the default for later InitProperties and ReadProperties calls. A configuration that is
// already loaded keeps the address it has in FMessageCSSFile.
void TZETServerConfiguration::SetDefaultMessageCSSFile(const QString& Value)
{
    uServerConfiguration_::DefaultMessageCSSFileSetting() = Value;
}

void TZETServerConfiguration::SetDataFolder(const QString& Value) { RemoteSetField(this, FDataFolder, Value); }
void TZETServerConfiguration::SetHTMLFormatsFile(const QString& Value) { RemoteSetField(this, FHTMLFormatsFile, Value); }
void TZETServerConfiguration::SetHTMLFolder(const QString& Value) { RemoteSetField(this, FHTMLFolder, Value); }
void TZETServerConfiguration::SetLocalHost(const QString& Value) { RemoteSetField(this, FLocalHost, Value); }
void TZETServerConfiguration::SetLocalPort(uint16_t Value) { RemoteSetField(this, FLocalPort, Value); }
void TZETServerConfiguration::SetMessageCSSFile(const QString& Value) { RemoteSetField(this, FMessageCSSFile, Value); }
void TZETServerConfiguration::SetRemoveBackupAfter(int32_t Value) { RemoteSetField(this, FRemoveBackupAfter, Value); }
void TZETServerConfiguration::SetSaveBackup(bool Value) { RemoteSetField(this, FSaveBackup, Value); }
void TZETServerConfiguration::SetSendHTML(bool Value) { RemoteSetField(this, FSendHTML, Value); }
void TZETServerConfiguration::SetSendReminder(bool Value) { RemoteSetField(this, FSendReminder, Value); }
void TZETServerConfiguration::SetSendReminderAtStartOfDay(bool Value)
{
    RemoteSetField(this, FSendReminderAtStartOfDay, Value);
}
void TZETServerConfiguration::SetSendTime(double Value) { RemoteSetField(this, FSendTime, Value); }
void TZETServerConfiguration::SetSensitiveForFileChanges(bool Value)
{
    RemoteSetField(this, FSensitiveForFileChanges, Value);
}

QString TZETServerConfiguration::UsersFile() const
{
    return TMarletFilePath::Combine(FDataFolder, QStringLiteral("Tesmar.users"));
}

// Gives a new configuration its values before any file is read. They are what remains when the
// file is missing, so a new field needs its default here as well as in ReadProperties and
// WriteProperties.
void TZETServerConfiguration::InitProperties()
{
    TMarletDataStorage::InitProperties();
    FDataFolder = WorkspaceFolder();
    FHTMLFormatsFile = HTMLFormatFile();
    FHTMLFolder = CommonHTMLFolder();
    FLocalHost = uServerConfiguration_::SDefaultLocalHost;
    FLocalPort = DefaultLocalPort;
    FMessageCSSFile = DefaultMessageCSSFile();
    FRemoveBackupAfter = 30;
    FSaveBackup = true;
    FSendHTML = false;
    FSendReminder = false;
    FSendReminderAtStartOfDay = false;
    FSendTime = 0;
    FSensitiveForFileChanges = false;
}

void TZETServerConfiguration::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataStorage::ReadProperties(AReader);
    // The three paths fall back to an empty string here, not to the installation's paths from
    // InitProperties. A file without these entries therefore leaves them empty.
    const QString none;
    FDataFolder = AReader.ReadString(QStringLiteral("DataFolder"), none);
    FHTMLFormatsFile = AReader.ReadString(QStringLiteral("HTMLFormatsFile"), none);
    FHTMLFolder = AReader.ReadString(QStringLiteral("HTMLFolder"), none);
    FLocalHost = AReader.ReadString(QStringLiteral("LocalHost"), uServerConfiguration_::SDefaultLocalHost);
    FLocalPort = AReader.ReadWord(QStringLiteral("LocalPort"), DefaultLocalPort);
    FMessageCSSFile = AReader.ReadString(QStringLiteral("MessageCSSFile"), DefaultMessageCSSFile());
    FRemoveBackupAfter = AReader.ReadLongInt(QStringLiteral("RemoveBackupAfter"), 30);
    // The stored name differs from the field's: FSaveBackup is kept as "CreateBackup".
    // WriteProperties uses the same name, and changing one alone would lose the setting.
    FSaveBackup = AReader.ReadBoolean(QStringLiteral("CreateBackup"), true);
    FSendHTML = AReader.ReadBoolean(QStringLiteral("SendHTML"), false);
    FSendReminder = AReader.ReadBoolean(QStringLiteral("SendReminder"), false);
    FSendReminderAtStartOfDay = AReader.ReadBoolean(QStringLiteral("SendReminderAtStartOfDay"), false);
    FSendTime = AReader.ReadTime(QStringLiteral("SendTime"), 0);
    FSensitiveForFileChanges = AReader.ReadBoolean(QStringLiteral("SensitiveForFileChanges"), false);
}

void TZETServerConfiguration::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataStorage::WriteProperties(AWriter);
    const QString none;
    AWriter.WriteString(QStringLiteral("DataFolder"), FDataFolder, none);
    AWriter.WriteString(QStringLiteral("HTMLFormatsFile"), FHTMLFormatsFile, none);
    AWriter.WriteString(QStringLiteral("HTMLFolder"), FHTMLFolder, none);
    AWriter.WriteString(QStringLiteral("LocalHost"), FLocalHost, uServerConfiguration_::SDefaultLocalHost);
    AWriter.WriteWord(QStringLiteral("LocalPort"), FLocalPort, DefaultLocalPort);
    // Written whenever set, also with the default address.
    AWriter.WriteString(QStringLiteral("MessageCSSFile"), FMessageCSSFile, none);
    // The last argument repeats the default of ReadProperties. If the two drifted apart, a value
    // left out as the default would be read back as another number.
    AWriter.WriteLongInt(QStringLiteral("RemoveBackupAfter"), FRemoveBackupAfter, 30);
    AWriter.WriteBoolean(QStringLiteral("CreateBackup"), FSaveBackup, true);
    AWriter.WriteBoolean(QStringLiteral("SendHTML"), FSendHTML, false);
    AWriter.WriteBoolean(QStringLiteral("SendReminder"), FSendReminder, false);
    AWriter.WriteBoolean(QStringLiteral("SendReminderAtStartOfDay"), FSendReminderAtStartOfDay, false);
    AWriter.WriteTime(QStringLiteral("SendTime"), FSendTime, 0);
    AWriter.WriteBoolean(QStringLiteral("SensitiveForFileChanges"), FSensitiveForFileChanges, false);
}

QString TZETServerConfiguration::GetDefaultFileName() const
{
    return ServerConfigurationFile();
}

TZETServerConfiguration* ServerConfiguration()
{
    return uServerConfiguration_::GServerConfiguration;
}

void LoadServerConfiguration()
{
    LoadServerConfiguration(QString());
}

void LoadServerConfiguration(const QString& AFileName)
{
    auto* configuration = NewDataObject<TZETServerConfiguration>();
    configuration->SetFileName(AFileName.isEmpty() ? configuration->GetDefaultFileName() : AFileName);
    // Publishing comes before loading, so code that runs during the load and asks for
    // ServerConfiguration() already gets the new object. The file name is set earlier still, so a
    // configuration without a file keeps its path too.
    uServerConfiguration_::ReplaceServerConfiguration(configuration);
    const QString fileName = configuration->FileName();
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    try {
        configuration->LoadFromFile(fileName);
    } catch (...) {
        // A load that throws halfway may have changed some fields already, so the object is
        // dropped for a fresh one instead of being reset. The replacement releases the half-loaded
        // object, and the exception goes no further than here.
        auto* fresh = NewDataObject<TZETServerConfiguration>();
        fresh->SetFileName(fileName);
        uServerConfiguration_::ReplaceServerConfiguration(fresh);
    }
}

void InitializeServerConfiguration()
{
    LoadServerConfiguration();
}

void FinalizeServerConfiguration()
{
    uServerConfiguration_::ReplaceServerConfiguration(nullptr);
}
