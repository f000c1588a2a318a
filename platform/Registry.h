#pragma once
// A small hierarchical key/value store in place of the Windows registry.
//
// Each scope (the current user, the machine) is one INI file kept through
// QSettings in the XDG configuration folders. Key paths are written the
// registry way ("Software\Korbel Systems\Tesmar 6\Ondo"); names of keys and
// values compare without regard to case, and every key keeps the spelling it
// was created with. Values are typed: strings, 32-bit integers and binary
// blocks. In the file a string is stored as written (a string that starts
// with one of the type prefixes gets "sz:" in front), an integer as
// "dword:" followed by 8 hexadecimal digits and a binary block as "hex:"
// followed by its bytes in hexadecimal, so that an administrator can write a
// plain "BinFolder=/opt/ondo" line by hand.
//
// Tests point the scope folders at a temporary directory with
// SetRegistryFolder.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class QSettings;

namespace platform {

enum class RegistryScope { CurrentUser, LocalMachine };

enum class RegistryValueType { None, String, Integer, Binary };

// The folder that holds the scope's file. An empty folder restores the
// default: $XDG_CONFIG_HOME/ondo for the user, the first system XDG
// configuration folder (normally /etc/xdg/ondo) for the machine.
void SetRegistryFolder(RegistryScope scope, const QString& folder);
QString RegistryFolder(RegistryScope scope);
// The full name of the scope's INI file ("user.ini" or "machine.ini").
QString RegistryFileName(RegistryScope scope);

// The names of a key path: split at every "\\" or "/", empty names skipped.
QStringList SplitRegistryKey(const QString& key);

class Registry
{
public:
    // A read-only accessor never creates keys and refuses every write.
    explicit Registry(RegistryScope scope = RegistryScope::CurrentUser, bool readOnly = false);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    RegistryScope Scope() const { return FScope; }
    bool ReadOnly() const { return FReadOnly; }
    // The open key as a registry path without a leading backslash; empty
    // for the root.
    QString CurrentKey() const;

    // A key starting with "\" (or "/") is taken from the root, any other
    // relative to the current key. Separators are "\" and "/"; empty names
    // are skipped. OpenKey fails without change when the key is missing and
    // may not be created (or the accessor is read-only).
    bool OpenKey(const QString& key, bool canCreate);
    void CloseKey();
    bool CreateKey(const QString& key);
    bool KeyExists(const QString& key) const;
    // Removes the key with everything below it. When the current key was
    // inside it, the root becomes current.
    bool DeleteKey(const QString& key);

    bool HasSubKeys() const;
    QStringList KeyNames() const;
    QStringList ValueNames() const;

    bool ValueExists(const QString& name) const;
    RegistryValueType ValueType(const QString& name) const;
    bool DeleteValue(const QString& name);

    // Empty when the value is missing or of another type.
    std::optional<QString> ReadString(const QString& name) const;
    std::optional<int32_t> ReadInteger(const QString& name) const;
    std::optional<QByteArray> ReadBinary(const QString& name) const;

    // False when the accessor is read-only or the file can't be written.
    bool WriteString(const QString& name, const QString& value);
    bool WriteInteger(const QString& name, int32_t value);
    bool WriteBinary(const QString& name, const QByteArray& value);

    // Writes pending changes to the file; false when that failed.
    bool Flush();

private:
    // Settings group paths (QSettings spelling, "/"-separated, encoded).
    std::optional<QString> Resolve(const QString& key, bool create) const;
    QString FindValueKey(const QString& name) const;
    bool WriteRaw(const QString& name, const QString& raw);

    RegistryScope FScope;
    bool FReadOnly;
    std::unique_ptr<QSettings> FSettings;
    QString FCurrentGroup; // encoded group path of the current key
};

} // namespace platform
