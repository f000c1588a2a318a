#pragma once
// The version information of a program file, read once at creation. The
// running program's comes from the version record the build generates;
// other files carry no version record on this system and give zeros and
// empty texts.
#include <QMap>
#include <QString>

#include <cstdint>

#include "platform/TSet.h"

enum class TMarletFileFlag {
    fflagDebug, fflagInfoInferred, fflagPatched, fflagPreRelease, fflagPrivateBuild, fflagSpecialBuild
};
using TMarletFileFlags = TSet<TMarletFileFlag, uint8_t>;

namespace platform {

// A version resource as the file-version unit reads it: the fixed numbers
// (most and least significant 32 bits), the flag bits with their validity
// mask, the first translation and its texts by value name.
struct VersionRecord
{
    uint32_t FileVersionMS = 0;
    uint32_t FileVersionLS = 0;
    uint32_t ProductVersionMS = 0;
    uint32_t ProductVersionLS = 0;
    uint32_t FileFlags = 0;
    uint32_t FileFlagsMask = 0;
    bool HasTranslation = false;
    uint16_t Language = 0;
    uint16_t CodePage = 0;
    QMap<QString, QString> Strings; // keyed "\StringFileInfo\<lang><codepage>\<name>"

    // Flag bits of the resource format.
    static constexpr uint32_t FlagDebug = 0x01;
    static constexpr uint32_t FlagPreRelease = 0x02;
    static constexpr uint32_t FlagPatched = 0x04;
    static constexpr uint32_t FlagPrivateBuild = 0x08;
    static constexpr uint32_t FlagInfoInferred = 0x10;
    static constexpr uint32_t FlagSpecialBuild = 0x20;
};

// The running program's record, from the build.
VersionRecord ProgramVersionRecord();

// The display name of a Windows language identifier ("Deutsch (Deutschland)").
QString LanguageName(uint16_t LanguageId);

} // namespace platform

class TMarletFileVersion
{
public:
    // The running program.
    TMarletFileVersion();
    explicit TMarletFileVersion(const QString& AFileName);
    // A file whose record is already at hand.
    TMarletFileVersion(const QString& AFileName, const platform::VersionRecord* ARecord);

    const QString& FileName() const { return FFileName; }
    uint16_t FileMajorVersion() const { return FFileMajorVersion; }
    uint16_t FileMinorVersion() const { return FFileMinorVersion; }
    uint16_t FileRevision() const { return FFileRevision; }
    uint16_t FileBuild() const { return FFileBuild; }
    uint16_t ProductMajorVersion() const { return FProductMajorVersion; }
    uint16_t ProductMinorVersion() const { return FProductMinorVersion; }
    uint16_t ProductRevision() const { return FProductRevision; }
    uint16_t ProductBuild() const { return FProductBuild; }
    TMarletFileFlags FileFlags() const { return FFileFlags; }
    const QString& LanguageMame() const { return FLanguageMame; }

    const QString& Comment() const { return FComment; }
    const QString& CompanyName() const { return FCompanyName; }
    const QString& FileDescription() const { return FFileDescription; }
    const QString& FileVersion() const { return FFileVersion; }
    const QString& InternalName() const { return FInternalName; }
    const QString& LegalCopyright() const { return FLegalCopyright; }
    const QString& LegalTradeMarks() const { return FLegalTradeMarks; }
    const QString& OriginalFileName() const { return FOriginalFileName; }
    const QString& PrivateBuild() const { return FPrivateBuild; }
    const QString& ProductName() const { return FProductName; }
    const QString& ProductVersion() const { return FProductVersion; }
    const QString& SpecialBuild() const { return FSpecialBuild; }
    const QString& BuildDateStamp() const { return FBuildDateStamp; }

private:
    void ReadRecord(const platform::VersionRecord& Record);

    QString FFileName;
    uint16_t FFileMajorVersion = 0;
    uint16_t FFileMinorVersion = 0;
    uint16_t FFileRevision = 0;
    uint16_t FFileBuild = 0;
    uint16_t FProductMajorVersion = 0;
    uint16_t FProductMinorVersion = 0;
    uint16_t FProductRevision = 0;
    uint16_t FProductBuild = 0;
    TMarletFileFlags FFileFlags;
    QString FLanguageMame;
    QString FComment;
    QString FCompanyName;
    QString FFileDescription;
    QString FFileVersion;
    QString FInternalName;
    QString FLegalCopyright;
    QString FLegalTradeMarks;
    QString FOriginalFileName;
    QString FPrivateBuild;
    QString FProductName;
    QString FProductVersion;
    QString FSpecialBuild;
    QString FBuildDateStamp;
};
