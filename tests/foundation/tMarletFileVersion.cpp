/*
 * Checks how version numbers, flags and texts are read from three sources: the running program,
 * files on disk and version records built in memory. The in-memory cases pass a record to the
 * constructor beside a name such as plan.exe, which the tests never create on disk. RecordWith
 * fills that record with fixed content in which only the two flag words vary, so expected values
 * can be read straight from it.
 */
#include <gtest/gtest.h>

#include "foundation/MarletFileVersion.h"
#include "foundation/MarletSysInfo.h"

#include "OndoVersion.h"

#include <QTemporaryDir>

namespace {

using F = TMarletFileFlag;
using R = platform::VersionRecord;

R RecordWith(uint32_t flags, uint32_t mask)
{
    // Each 32-bit word packs two numbers, the first in the high 16 bits: (173u << 16) | 2u is read
    // back as revision 173 and build 2.
    R r;
    r.FileVersionMS = (6u << 16) | 0u;
    r.FileVersionLS = (173u << 16) | 2u;
    r.ProductVersionMS = (6u << 16) | 1u;
    r.ProductVersionLS = (0u << 16) | 9u;
    r.FileFlags = flags;
    r.FileFlagsMask = mask;
    r.HasTranslation = true;
    // Language and code page, as four hex digits each, form the 040704b0 in the string keys below.
    // Change one without the other and the texts are no longer found.
    r.Language = 0x0407;
    r.CodePage = 0x04b0;
    r.Strings.insert(QStringLiteral("\\StringFileInfo\\040704b0\\CompanyName"), QStringLiteral("Korbel Systems"));
    r.Strings.insert(QStringLiteral("\\StringFileInfo\\040704b0\\Comments"), QStringLiteral("stored under the other name"));
    r.Strings.insert(QStringLiteral("\\StringFileInfo\\040704b0\\BuildDatestamp"), QStringLiteral("2024-03-15"));
    // Another translation is not read.
    r.Strings.insert(QStringLiteral("\\StringFileInfo\\040904b0\\ProductName"), QStringLiteral("other"));
    return r;
}

} // namespace

TEST(MarletFileVersion, TheProgramsOwnVersionComesFromTheBuild)
{
    TMarletFileVersion v;
    EXPECT_EQ(v.FileName(), SystemInfo()->GetMyPath());
    EXPECT_EQ(v.FileMajorVersion(), ONDO_VERSION_MAJOR);
    EXPECT_EQ(v.FileMinorVersion(), ONDO_VERSION_MINOR);
    EXPECT_EQ(v.FileRevision(), ONDO_VERSION_PATCH);
    EXPECT_EQ(v.FileBuild(), ONDO_VERSION_BUILD);
    EXPECT_EQ(v.ProductMajorVersion(), ONDO_VERSION_MAJOR);
    EXPECT_EQ(v.FileVersion(), QStringLiteral(ONDO_VERSION_STRING));
    EXPECT_EQ(v.ProductName(), QStringLiteral("Tesmar 6 Ondo"));
    EXPECT_EQ(v.CompanyName(), QStringLiteral("Korbel Systems"));
    EXPECT_EQ(v.LanguageMame(), QStringLiteral("Deutsch (Deutschland)"));
    EXPECT_EQ(v.BuildDateStamp().size(), 10);

    // The same file under its full name.
    TMarletFileVersion byName(SystemInfo()->GetMyPath());
    EXPECT_EQ(byName.FileMajorVersion(), ONDO_VERSION_MAJOR);
}

TEST(MarletFileVersion, FilesWithoutARecordGiveZerosAndEmptyTexts)
{
    QTemporaryDir dir;
    // A path that does not exist, an existing file without a record, and an empty name. The empty
    // name must stay empty and not fall back to the program's own path, as the default constructor
    // does.
    for (const QString& file : {dir.path() + QStringLiteral("/missing.exe"), QStringLiteral("/bin/sh"), QString()}) {
        SCOPED_TRACE(file.toStdString());
        TMarletFileVersion v(file);
        EXPECT_EQ(v.FileName(), file);
        EXPECT_EQ(v.FileMajorVersion() + v.FileMinorVersion() + v.FileRevision() + v.FileBuild(), 0);
        EXPECT_EQ(v.ProductMajorVersion() + v.ProductBuild(), 0);
        EXPECT_TRUE(v.FileFlags().IsEmpty());
        EXPECT_TRUE(v.ProductName().isEmpty());
        EXPECT_TRUE(v.LanguageMame().isEmpty());
    }
}

TEST(MarletFileVersion, NumbersAndTextsOfARecord)
{
    const R r = RecordWith(0, 0);
    TMarletFileVersion v(QStringLiteral("plan.exe"), &r);
    EXPECT_EQ(v.FileMajorVersion(), 6);
    EXPECT_EQ(v.FileMinorVersion(), 0);
    EXPECT_EQ(v.FileRevision(), 173);
    EXPECT_EQ(v.FileBuild(), 2);
    EXPECT_EQ(v.ProductMinorVersion(), 1);
    EXPECT_EQ(v.ProductBuild(), 9);
    EXPECT_EQ(v.CompanyName(), QStringLiteral("Korbel Systems"));
    EXPECT_EQ(v.BuildDateStamp(), QStringLiteral("2024-03-15"));
    EXPECT_TRUE(v.Comment().isEmpty()); // "Comments" is not the name read
    EXPECT_TRUE(v.ProductName().isEmpty());

    // The strings stay in the copy, but without a translation there is no language and code page
    // to select them by, so the texts are empty while the numbers still read 173.
    R untranslated = r;
    untranslated.HasTranslation = false;
    TMarletFileVersion u(QStringLiteral("plan.exe"), &untranslated);
    EXPECT_EQ(u.FileRevision(), 173);
    EXPECT_TRUE(u.CompanyName().isEmpty());
    EXPECT_TRUE(u.LanguageMame().isEmpty());
}

TEST(MarletFileVersion, FlagsCountOnlyWhereTheMaskMakesThemValid)
{
    struct Case { uint32_t Flags; uint32_t Mask; TMarletFileFlags Expected; };
    // A flag counts only if its bit is set in both words: in the fourth case FlagPrivateBuild is
    // set but absent from the mask, so it drops out.
    const Case cases[] = {
        {R::FlagPreRelease, 0, {}},
        {R::FlagPreRelease, R::FlagPreRelease, {F::fflagPreRelease}},
        {R::FlagDebug | R::FlagPatched, 0x3F, {F::fflagDebug, F::fflagPatched}},
        {R::FlagPrivateBuild | R::FlagSpecialBuild | R::FlagInfoInferred, R::FlagSpecialBuild | R::FlagInfoInferred,
         {F::fflagSpecialBuild, F::fflagInfoInferred}},
        {0, 0x3F, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Flags);
        const R r = RecordWith(c.Flags, c.Mask);
        EXPECT_EQ(TMarletFileVersion(QStringLiteral("x"), &r).FileFlags(), c.Expected);
    }
}
