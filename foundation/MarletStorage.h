#pragma once
// The settings component: keeps typed values by key and name either in the
// registry layer or in an XML preference file (".pref"), and stores chosen
// properties of widgets, reached by a property path such as "Font\Style".
// Callers do not see which store is used.
#include <QFont>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

#include "foundation/MarletGuid.h"

class TMarletAbstractPreferences;

enum class TMarletStorageLocation { cslRegistry, cslXML };
enum class TMarletStorageType { cstSystem, cstUser };

class TMarletStorage : public QObject
{
public:
    explicit TMarletStorage(QObject* AOwner = nullptr);
    // Frees the store; an XML store writes its file then.
    ~TMarletStorage() override;

    // Called once the component's properties have been set up; makes the
    // store when the component is active.
    void Loaded();

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    const QString& CustomXMLFile() const { return FCustomXMLFile; }
    void SetCustomXMLFile(const QString& Value);
    TMarletStorageLocation Location() const { return FLocation; }
    void SetLocation(TMarletStorageLocation Value);
    const QString& StoragePath() const { return FStoragePath; }
    // Leading and trailing "\" and "/" are stripped.
    void SetStoragePath(const QString& Value);
    TMarletStorageType StorageType() const { return FStorageType; }
    void SetStorageType(TMarletStorageType Value);

    // The store while active, else nil; the text put before every key.
    TMarletAbstractPreferences* Store() const { return FStorage.get(); }
    const QString& StorageKeyPrefix() const { return FStorageKeyPrefix; }
    // The file of an XML store (empty for the registry).
    QString XMLFileName() const;

    // Reads open the key without creating it and give DefaultValue when the
    // key or the value is missing, or when the component is inactive.
    bool ReadBoolean(const QString& Key, const QString& Name, bool DefaultValue);
    QChar ReadChar(const QString& Key, const QString& Name, QChar DefaultValue);
    double ReadFloat(const QString& Key, const QString& Name, double DefaultValue);
    int64_t ReadCurrency(const QString& Key, const QString& Name, int64_t DefaultValue);
    int32_t ReadInteger(const QString& Key, const QString& Name, int32_t DefaultValue);
    double ReadDateTime(const QString& Key, const QString& Name, double DefaultValue);
    QString ReadString(const QString& Key, const QString& Name, const QString& DefaultValue);
    TMarletGuid ReadGuid(const QString& Key, const QString& Name, const TMarletGuid& DefaultValue);
    int32_t ReadColor(const QString& Key, const QString& Name, int32_t DefaultValue);
    QFont& ReadFont(const QString& Key, const QString& Name, QFont& AFont);
    // The bytes read, 0 when the key is missing.
    int32_t ReadBinary(const QString& Key, const QString& Name, void* Data, int32_t DataSize);

    // Writes open the key, creating it; an inactive component writes nothing.
    void WriteBinary(const QString& Key, const QString& Name, const void* Data, int32_t DataSize);
    void WriteBoolean(const QString& Key, const QString& Name, bool Value);
    void WriteChar(const QString& Key, const QString& Name, QChar Value);
    void WriteFloat(const QString& Key, const QString& Name, double Value);
    void WriteCurrency(const QString& Key, const QString& Name, int64_t Value);
    void WriteInteger(const QString& Key, const QString& Name, int32_t Value);
    void WriteDateTime(const QString& Key, const QString& Name, double Value);
    void WriteString(const QString& Key, const QString& Name, const QString& Value);
    void WriteGuid(const QString& Key, const QString& Name, const TMarletGuid& Value);
    void WriteColor(const QString& Key, const QString& Name, int32_t Value);
    void WriteFont(const QString& Key, const QString& Name, const QFont& Value);

    // A property of AComponent by path (parts joined by "\"): the value of
    // a property is stored by its kind; a read takes the current value as
    // default, so a missing value leaves the property as it is. Unknown
    // names and kinds that are not stored do nothing.
    void ReadProperty(const QString& Key, const QString& Name, QObject* AComponent, const QString& APropertyPath);
    void WriteProperty(const QString& Key, const QString& Name, QObject* AComponent, const QString& APropertyPath);

private:
    void UpdateStore();
    void FreeStore();
    bool OpenForRead(const QString& Key);
    bool OpenForWrite(const QString& Key);
    template <class T, class F>
    T Read(const QString& Key, T DefaultValue, F Reader);
    template <class F>
    void Write(const QString& Key, F Writer);

    bool FActive = false;
    bool FLoaded = true;
    QString FCustomXMLFile;
    TMarletStorageLocation FLocation = TMarletStorageLocation::cslRegistry;
    QString FStoragePath = QStringLiteral("Korbel Systems\\MyModule");
    TMarletStorageType FStorageType = TMarletStorageType::cstUser;
    std::unique_ptr<TMarletAbstractPreferences> FStorage;
    QString FStorageKeyPrefix;
};
