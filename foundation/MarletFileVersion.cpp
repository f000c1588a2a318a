/*
 * Builds the running program's version record from build-time macros and turns a record into the
 * fields of TMarletFileVersion. A constructor given only a path reads the record when
 * IsRunningProgram finds that the path leads to the current executable; otherwise the numbers stay
 * zero and the texts empty. ProgramVersionRecord and ReadRecord have to agree on the text keys, so
 * both form them with Prefix.
 */
#include "foundation/MarletFileVersion.h"

#include "foundation/MarletFileSystem.h"
#include "foundation/MarletSysInfo.h"

#include "OndoVersion.h"

#include <QDate>
#include <QFile>
#include <QLocale>

#include <sys/stat.h>

namespace platform {

namespace {

// Both numbers become four lower-case hex digits with leading zeros: 0x0407 and 1200 give
// \StringFileInfo\040704b0\. Map lookups are case-sensitive, so keys formed in another way could
// be missed.
QString Prefix(uint16_t language, uint16_t codePage)
{
    return QStringLiteral("\\StringFileInfo\\%1%2\\")
        .arg(language, 4, 16, QLatin1Char('0'))
        .arg(codePage, 4, 16, QLatin1Char('0'));
}

// The build date as "yyyy-mm-dd", from the compiler's date of this unit.
QString BuildDate()
{
    // __DATE__ pads a day below 10 with a second blank, and simplified() reduces the two to one so
    // that the "d" field matches. The date moves only when this unit is compiled again.
    const QDate d = QDate::fromString(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

} // namespace

VersionRecord ProgramVersionRecord()
{
    VersionRecord r;
    // Two 16-bit parts share one word: 3 and 2 give 0x00030002. A part above 65535 would spill
    // over, so 2 and 65536 would read back as 3 and 0.
    r.FileVersionMS = (uint32_t(ONDO_VERSION_MAJOR) << 16) | uint32_t(ONDO_VERSION_MINOR);
    r.FileVersionLS = (uint32_t(ONDO_VERSION_PATCH) << 16) | uint32_t(ONDO_VERSION_BUILD);
    r.ProductVersionMS = r.FileVersionMS;
    r.ProductVersionLS = r.FileVersionLS;
    // Covers the six flag bits from 0x01 to 0x20. ReadRecord drops flags outside the mask, so
    // without this line the debug flag would be lost.
    r.FileFlagsMask = 0x3F;
#ifndef NDEBUG
    r.FileFlags |= VersionRecord::FlagDebug;
#endif
    r.HasTranslation = true;
    r.Language = ONDO_VERSION_LANGUAGE;
    r.CodePage = ONDO_VERSION_CODEPAGE;
    const QString p = Prefix(r.Language, r.CodePage);
    const QString version = QStringLiteral(ONDO_VERSION_STRING);
    r.Strings.insert(p + QStringLiteral("CompanyName"), QStringLiteral(ONDO_COMPANY_NAME));
    r.Strings.insert(p + QStringLiteral("FileDescription"), QStringLiteral(ONDO_FILE_DESCRIPTION));
    r.Strings.insert(p + QStringLiteral("FileVersion"), version);
    r.Strings.insert(p + QStringLiteral("InternalName"), QStringLiteral(ONDO_INTERNAL_NAME));
    r.Strings.insert(p + QStringLiteral("LegalCopyright"), QStringLiteral(ONDO_LEGAL_COPYRIGHT));
    r.Strings.insert(p + QStringLiteral("OriginalFileName"), QStringLiteral(ONDO_ORIGINAL_FILE_NAME));
    r.Strings.insert(p + QStringLiteral("ProductName"), QStringLiteral(ONDO_PRODUCT_NAME));
    r.Strings.insert(p + QStringLiteral("ProductVersion"), version);
    r.Strings.insert(p + QStringLiteral("BuildDatestamp"), BuildDate());
    return r;
}

QString LanguageName(uint16_t LanguageId)
{
    // The primary language in the low 10 bits, the region above.
    struct Entry { uint16_t Id; QLocale::Language Language; QLocale::Territory Territory; };
    static const Entry table[] = {
        {0x0407, QLocale::German, QLocale::Germany},
        {0x0807, QLocale::German, QLocale::Switzerland},
        {0x0C07, QLocale::German, QLocale::Austria},
        {0x0409, QLocale::English, QLocale::UnitedStates},
        {0x0809, QLocale::English, QLocale::UnitedKingdom},
        {0x040C, QLocale::French, QLocale::France},
        {0x0410, QLocale::Italian, QLocale::Italy},
        {0x0413, QLocale::Dutch, QLocale::Netherlands},
        {0x0000, QLocale::AnyLanguage, QLocale::AnyTerritory},
    };
    // The whole identifier must match: 0x0407 and 0x0807 share the language bits 0x007 but have
    // regions 1 and 2. An unlisted region gets the fallback text even if its language is listed.
    for (const Entry& e : table) {
        if (e.Id != LanguageId)
            continue;
        if (e.Language == QLocale::AnyLanguage)
            return QStringLiteral("Sprachneutral");
        const QLocale locale(e.Language, e.Territory);
        QString language = locale.nativeLanguageName();
        // Native names can start in lower case, as français does; an empty name has no first
        // character to change.
        if (!language.isEmpty())
            language[0] = language[0].toUpper();
        return QStringLiteral("%1 (%2)").arg(language, locale.nativeTerritoryName());
    }
    return QStringLiteral("Unbekannte Sprache");
}

} // namespace platform

namespace {

bool IsRunningProgram(const QString& fileName)
{
    const QString own = SystemInfo()->GetMyPath();
    if (own.isEmpty() || fileName.isEmpty())
        return false;
    struct stat a = {};
    struct stat b = {};
    if (::stat(QFile::encodeName(own).constData(), &a) != 0 || ::stat(QFile::encodeName(fileName).constData(), &b) != 0)
        return false;
    // Inode numbers are unique only within one device, so both must match. stat follows symbolic
    // links, so a link to the executable is recognised too.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

TMarletFileVersion::TMarletFileVersion()
    : TMarletFileVersion(SystemInfo()->GetMyPath())
{
}

TMarletFileVersion::TMarletFileVersion(const QString& AFileName)
    : FFileName(AFileName)
{
    if (IsRunningProgram(AFileName))
        ReadRecord(platform::ProgramVersionRecord());
}

TMarletFileVersion::TMarletFileVersion(const QString& AFileName, const platform::VersionRecord* ARecord)
    : FFileName(AFileName)
{
    // The record is used without comparing AFileName to the running program. Its values are copied
    // out here, so it need not outlive the constructor.
    if (ARecord)
        ReadRecord(*ARecord);
}

void TMarletFileVersion::ReadRecord(const platform::VersionRecord& Record)
{
    using R = platform::VersionRecord;
    FFileMajorVersion = uint16_t(Record.FileVersionMS >> 16);
    FFileMinorVersion = uint16_t(Record.FileVersionMS & 0xFFFF);
    FFileRevision = uint16_t(Record.FileVersionLS >> 16);
    FFileBuild = uint16_t(Record.FileVersionLS & 0xFFFF);
    FProductMajorVersion = uint16_t(Record.ProductVersionMS >> 16);
    FProductMinorVersion = uint16_t(Record.ProductVersionMS & 0xFFFF);
    FProductRevision = uint16_t(Record.ProductVersionLS >> 16);
    FProductBuild = uint16_t(Record.ProductVersionLS & 0xFFFF);

    // Only bits that the mask declares valid count: flags 0x03 with mask 0x01 yield debug alone.
    const uint32_t valid = Record.FileFlags & Record.FileFlagsMask;
    const struct { uint32_t Bit; TMarletFileFlag Flag; } flags[] = {
        {R::FlagDebug, TMarletFileFlag::fflagDebug},
        {R::FlagInfoInferred, TMarletFileFlag::fflagInfoInferred},
        {R::FlagPatched, TMarletFileFlag::fflagPatched},
        {R::FlagPreRelease, TMarletFileFlag::fflagPreRelease},
        {R::FlagPrivateBuild, TMarletFileFlag::fflagPrivateBuild},
        {R::FlagSpecialBuild, TMarletFileFlag::fflagSpecialBuild},
    };
    for (const auto& f : flags)
        if (valid & f.Bit)
            FFileFlags.Include(f.Flag);

    // Without a translation no key can be formed, so the numbers and flags are kept while the
    // language name and the texts stay empty.
    if (!Record.HasTranslation)
        return;
    FLanguageMame = platform::LanguageName(Record.Language);
    const QString prefix = platform::Prefix(Record.Language, Record.CodePage);
    // A missing key gives an empty text, as for PrivateBuild in the running program's record.
    const auto text = [&](const char* name) { return Record.Strings.value(prefix + QLatin1String(name)); };
    FComment = text("Comment");
    FCompanyName = text("CompanyName");
    FFileDescription = text("FileDescription");
    FFileVersion = text("FileVersion");
    FInternalName = text("InternalName");
    FLegalCopyright = text("LegalCopyright");
    FLegalTradeMarks = text("LegalTradeMarks");
    FOriginalFileName = text("OriginalFileName");
    FPrivateBuild = text("PrivateBuild");
    FProductName = text("ProductName");
    FProductVersion = text("ProductVersion");
    FSpecialBuild = text("SpecialBuild");
    FBuildDateStamp = text("BuildDatestamp");
}
