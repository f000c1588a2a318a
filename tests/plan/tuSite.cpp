#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

#include "plan/uPlandaten.h"
#include "plan/uSite.h"
#include "tests/support/TestSupport.h"

namespace {

QString SiteFixture(const QString& AName)
{
    return testsupport::DataPath(QStringLiteral("plans/site/") + AName);
}

struct TSiteFixture : ::testing::Test
{
    // The process-wide site information goes back to its default file.
    void TearDown() override { LoadSiteInfo(); }
};

} // namespace

using uSite = TSiteFixture;

TEST_F(uSite, AMissingOrDamagedFileGivesAnEmptyOwnerWithoutAMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString damaged = dir.filePath(QStringLiteral("damaged.site"));
    ASSERT_TRUE(QFile::copy(SiteFixture(QStringLiteral("damaged.site")), damaged));
    const QByteArray damagedBefore = [&] {
        QFile f(damaged);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(damagedBefore.isEmpty());
    struct TCase
    {
        const char* What;
        QString File;
    };
    const std::vector<TCase> cases = {
        {"missing", dir.filePath(QStringLiteral("Tesmar.site"))},
        {"damaged", damaged},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_NO_THROW(LoadSiteInfo(c.File));
        ASSERT_NE(GetSiteInfo(), nullptr);
        ASSERT_NE(GetSiteInfo()->Besitzer(), nullptr);
        EXPECT_EQ(GetSiteInfo()->Besitzer()->Name(), QString());
        EXPECT_EQ(GetSiteInfo()->FileName(), c.File);
    }
    // The damaged file stays as it was, and a copy of it is kept, so that
    // writing the site file anew loses nothing.
    for (const QString& file : {damaged, damaged + QStringLiteral(".bak")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_EQ(f.readAll(), damagedBefore);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Tesmar.site.bak"))));
}
