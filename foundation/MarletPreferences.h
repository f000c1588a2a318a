#pragma once
// One hierarchical key/value interface with two stores: an XML file
// (TMarletXMLPreferences) and the registry layer (TMarletRegistryPreferences).
// A key is a path of names separated by "\" or "/"; each key holds named,
// typed values; every read takes a default that is returned when the value
// is missing.
//
// Types: Currency is the fixed-point amount times 10000 (int64_t); a
// date-time is the day number (days since 30.12.1899, the fraction the time
// of day); a colour is a 32-bit TColor value.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

#include "foundation/MarletExceptions.h"
#include "foundation/MarletGuid.h"
#include "platform/Registry.h"

class QFont;

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

// Raised for files that can't be saved and for registry values that can't be
// written or read. Texts that are no number of the requested kind raise
// platform::EConvertError.
class EMarletPreferencesError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

class TMarletAbstractPreferences
{
public:
    virtual ~TMarletAbstractPreferences();

    virtual void FlushBuffer();
    virtual void CloseKey() = 0;
    virtual bool CreateKey(const QString& Key) = 0;
    virtual bool DeleteKey(const QString& Key) = 0;
    virtual bool DeleteValue(const QString& Name) = 0;
    virtual bool OpenKey(const QString& Key, bool CanCreate) = 0;
    virtual bool HasSubKeys() = 0;
    virtual bool KeyExists(const QString& Key) = 0;
    virtual bool ValueExists(const QString& Name) = 0;
    virtual void GetKeyNames(QStringList& Strings) = 0;
    virtual void GetValueNames(QStringList& Strings) = 0;

    // The stored bytes; empty when missing.
    virtual QByteArray ReadBinary(const QString& Name) = 0;
    virtual bool ReadBoolean(const QString& Name, bool DefaultValue) = 0;
    virtual QChar ReadChar(const QString& Name, QChar DefaultValue) = 0;
    virtual double ReadFloat(const QString& Name, double DefaultValue) = 0;
    virtual int64_t ReadCurrency(const QString& Name, int64_t DefaultValue) = 0;
    virtual int32_t ReadInteger(const QString& Name, int32_t DefaultValue) = 0;
    virtual double ReadDateTime(const QString& Name, double DefaultValue) = 0;
    virtual QString ReadString(const QString& Name, const QString& DefaultValue) = 0;
    virtual TMarletGuid ReadGuid(const QString& Name, const TMarletGuid& DefaultValue) = 0;
    virtual int32_t ReadColor(const QString& Name, int32_t DefaultValue);
    // Fills the font (and *Color when given) from the font text
    // "name, size, $colour, [styles]"; a missing value leaves both unchanged.
    virtual QFont& ReadFont(const QString& Name, QFont& AFont, int32_t* Color = nullptr);

    virtual void WriteBinary(const QString& Name, const QByteArray& Data) = 0;
    virtual void WriteBoolean(const QString& Name, bool Value) = 0;
    virtual void WriteChar(const QString& Name, QChar Value) = 0;
    virtual void WriteFloat(const QString& Name, double Value) = 0;
    virtual void WriteCurrency(const QString& Name, int64_t Value) = 0;
    virtual void WriteInteger(const QString& Name, int32_t Value) = 0;
    virtual void WriteDateTime(const QString& Name, double Value) = 0;
    virtual void WriteString(const QString& Name, const QString& Value) = 0;
    virtual void WriteGuid(const QString& Name, const TMarletGuid& Value) = 0;
    virtual void WriteColor(const QString& Name, int32_t Value);
    virtual void WriteFont(const QString& Name, const QFont& AFont, int32_t Color = 0);

    // Copies at most DataSize bytes into Data; returns the number copied.
    int32_t ReadBinary(const QString& Name, void* Data, int32_t DataSize);
    void WriteBinary(const QString& Name, const void* Data, int32_t DataSize);
};

class TMarletXMLPreferences : public TMarletAbstractPreferences
{
public:
    // A new document with the root "Preferences"; unless NewFile, the file
    // is loaded in its place (a missing file gives the empty document). A
    // file that can't be read is kept as "<name>.bak", the reason is logged
    // and the store starts empty.
    explicit TMarletXMLPreferences(const QString& AFileName, bool NewFile = false);
    ~TMarletXMLPreferences() override;

    // Saves the document when modified and a file name is set: UTF-8 with
    // byte-order mark, two-space indentation, LF, replaced atomically.
    // Raises EMarletPreferencesError when the file can't be written.
    void FlushBuffer() override;
    void CloseKey() override;
    bool CreateKey(const QString& Key) override;
    bool DeleteKey(const QString& Key) override;
    bool DeleteValue(const QString& Name) override;
    bool OpenKey(const QString& Key, bool CanCreate) override;
    bool HasSubKeys() override;
    bool KeyExists(const QString& Key) override;
    bool ValueExists(const QString& Name) override;
    void GetKeyNames(QStringList& Strings) override;
    void GetValueNames(QStringList& Strings) override;

    using TMarletAbstractPreferences::ReadBinary;
    using TMarletAbstractPreferences::WriteBinary;
    QByteArray ReadBinary(const QString& Name) override;
    bool ReadBoolean(const QString& Name, bool DefaultValue) override;
    QChar ReadChar(const QString& Name, QChar DefaultValue) override;
    double ReadFloat(const QString& Name, double DefaultValue) override;
    int64_t ReadCurrency(const QString& Name, int64_t DefaultValue) override;
    int32_t ReadInteger(const QString& Name, int32_t DefaultValue) override;
    double ReadDateTime(const QString& Name, double DefaultValue) override;
    QString ReadString(const QString& Name, const QString& DefaultValue) override;
    TMarletGuid ReadGuid(const QString& Name, const TMarletGuid& DefaultValue) override;

    void WriteBinary(const QString& Name, const QByteArray& Data) override;
    void WriteBoolean(const QString& Name, bool Value) override;
    void WriteChar(const QString& Name, QChar Value) override;
    void WriteFloat(const QString& Name, double Value) override;
    void WriteCurrency(const QString& Name, int64_t Value) override;
    void WriteInteger(const QString& Name, int32_t Value) override;
    void WriteDateTime(const QString& Name, double Value) override;
    void WriteString(const QString& Name, const QString& Value) override;
    void WriteGuid(const QString& Name, const TMarletGuid& Value) override;

    // The document's XML text, as it would be saved.
    QByteArray AsStream() const;
    const QString& FileName() const { return FFileName; }
    bool Modified() const { return FModified; }
    // The key last opened ("" for the root).
    const QString& CurrentKey() const { return FCurrentKey; }
    // Why the file could not be read; empty when it was read or missing.
    const QString& LoadError() const { return FLoadError; }

private:
    bool FindKey(const QString& Key, bool Create, pugi::xml_node& Node);
    bool FindEntry(const QString& Name, pugi::xml_node& Entry);
    // The "Value" text, or false when the entry or the attribute is missing.
    bool ReadValue(const QString& Name, QString& Value);
    void WriteValue(const QString& Name, const QString& Value);
    void Load();

    QString FFileName;
    QString FLoadError;
    bool FModified = false;
    // Set when a damaged file could not be kept aside: saving would destroy it.
    bool FProtectFile = false;
    std::unique_ptr<pugi::xml_document> FXMLDocument;
    QString FCurrentKey;
    std::unique_ptr<pugi::xml_node> FCurrentNode;
};

class TMarletRegistryPreferences : public TMarletAbstractPreferences
{
public:
    // RootKey is the scope; ReadOnly opens with read access only.
    explicit TMarletRegistryPreferences(platform::RegistryScope RootKey = platform::RegistryScope::CurrentUser,
                                        bool ReadOnly = false);
    ~TMarletRegistryPreferences() override;

    void FlushBuffer() override;
    void CloseKey() override;
    bool CreateKey(const QString& Key) override;
    bool DeleteKey(const QString& Key) override;
    bool DeleteValue(const QString& Name) override;
    bool OpenKey(const QString& Key, bool CanCreate) override;
    bool HasSubKeys() override;
    bool KeyExists(const QString& Key) override;
    bool ValueExists(const QString& Name) override;
    void GetKeyNames(QStringList& Strings) override;
    void GetValueNames(QStringList& Strings) override;

    using TMarletAbstractPreferences::ReadBinary;
    using TMarletAbstractPreferences::WriteBinary;
    // Raises EMarletPreferencesError for a value of another type.
    QByteArray ReadBinary(const QString& Name) override;
    bool ReadBoolean(const QString& Name, bool DefaultValue) override;
    QChar ReadChar(const QString& Name, QChar DefaultValue) override;
    double ReadFloat(const QString& Name, double DefaultValue) override;
    int64_t ReadCurrency(const QString& Name, int64_t DefaultValue) override;
    int32_t ReadInteger(const QString& Name, int32_t DefaultValue) override;
    double ReadDateTime(const QString& Name, double DefaultValue) override;
    QString ReadString(const QString& Name, const QString& DefaultValue) override;
    TMarletGuid ReadGuid(const QString& Name, const TMarletGuid& DefaultValue) override;

    // Raise EMarletPreferencesError when the value can't be written.
    void WriteBinary(const QString& Name, const QByteArray& Data) override;
    void WriteBoolean(const QString& Name, bool Value) override;
    void WriteChar(const QString& Name, QChar Value) override;
    void WriteFloat(const QString& Name, double Value) override;
    void WriteCurrency(const QString& Name, int64_t Value) override;
    void WriteInteger(const QString& Name, int32_t Value) override;
    void WriteDateTime(const QString& Name, double Value) override;
    void WriteString(const QString& Name, const QString& Value) override;
    void WriteGuid(const QString& Name, const TMarletGuid& Value) override;

    QString CurrentKey() const;
    platform::Registry& Registry() { return *FRegistry; }

private:
    void Check(bool Written, const QString& Name);
    std::unique_ptr<platform::Registry> FRegistry;
};

namespace platform {

// The general decimal form with "." (15 significant digits).
QString FloatToPreferenceText(double Value);
// Reads "." or "," as the decimal separator; false for a bad text.
bool PreferenceTextToFloat(const QString& Text, double& Value);

} // namespace platform
