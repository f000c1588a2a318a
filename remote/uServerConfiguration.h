#pragma once
// The settings of a plan server: where its data lives, where HTML output
// and formats go, the address and port it listens on, backups and the
// sending of HTML plans and reminders. Kept in "TesmarServer.cfg"; this
// program only loads and stores them.
#include <QString>

#include <cstdint>

#include "foundation/MarletDataObjects.h"

class TZETServerConfiguration : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TZETServerConfiguration, TMarletDataStorage, "TZETServerConfiguration")
public:
    static constexpr uint16_t DefaultLocalPort = 8100;
    // The style sheet of server messages that a configuration without its
    // own entry uses. It is a setting of the installation; the built-in
    // value names no real host, so that nothing is fetched unasked.
    static QString DefaultMessageCSSFile();
    static void SetDefaultMessageCSSFile(const QString& Value);
    static QString BuiltInMessageCSSFile();

    const QString& DataFolder() const { return FDataFolder; }
    void SetDataFolder(const QString& Value);
    const QString& HTMLFormatsFile() const { return FHTMLFormatsFile; }
    void SetHTMLFormatsFile(const QString& Value);
    const QString& HTMLFolder() const { return FHTMLFolder; }
    void SetHTMLFolder(const QString& Value);
    const QString& LocalHost() const { return FLocalHost; }
    void SetLocalHost(const QString& Value);
    uint16_t LocalPort() const { return FLocalPort; }
    void SetLocalPort(uint16_t Value);
    const QString& MessageCSSFile() const { return FMessageCSSFile; }
    void SetMessageCSSFile(const QString& Value);
    int32_t RemoveBackupAfter() const { return FRemoveBackupAfter; }
    void SetRemoveBackupAfter(int32_t Value);
    bool SaveBackup() const { return FSaveBackup; }
    void SetSaveBackup(bool Value);
    bool SendHTML() const { return FSendHTML; }
    void SetSendHTML(bool Value);
    bool SendReminder() const { return FSendReminder; }
    void SetSendReminder(bool Value);
    bool SendReminderAtStartOfDay() const { return FSendReminderAtStartOfDay; }
    void SetSendReminderAtStartOfDay(bool Value);
    double SendTime() const { return FSendTime; }
    void SetSendTime(double Value);
    bool SensitiveForFileChanges() const { return FSensitiveForFileChanges; }
    void SetSensitiveForFileChanges(bool Value);

    // DataFolder combined with "Tesmar.users".
    QString UsersFile() const;

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    // The installation paths' server configuration file.
    QString GetDefaultFileName() const override;

protected:
    TZETServerConfiguration() = default;

private:
    QString FDataFolder;
    QString FHTMLFormatsFile;
    QString FHTMLFolder;
    QString FLocalHost;
    uint16_t FLocalPort = DefaultLocalPort;
    QString FMessageCSSFile;
    int32_t FRemoveBackupAfter = 30;
    bool FSaveBackup = true;
    bool FSendHTML = false;
    bool FSendReminder = false;
    bool FSendReminderAtStartOfDay = false;
    double FSendTime = 0;
    bool FSensitiveForFileChanges = false;
};

// The process-wide server configuration; none before unit start.
TZETServerConfiguration* ServerConfiguration();

// Makes a new configuration the process-wide one and loads it from its
// default file (or AFileName). A missing file keeps the defaults; a file
// that cannot be read gives a fresh configuration with the defaults.
void LoadServerConfiguration();
void LoadServerConfiguration(const QString& AFileName);

void InitializeServerConfiguration();
void FinalizeServerConfiguration();
