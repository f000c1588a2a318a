/*
 * Tests the process-wide site information, which holds the owner of an installation, and two
 * helpers that change a plan: one puts the site's owner in place of a placeholder, the other
 * resets the label texts. LoadSiteInfo fills the object that GetSiteInfo hands out, so a test that
 * depends on site data loads its own file first, and the fixture loads the default again
 * afterwards. Tests that write files do so in a temporary directory.
 */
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

TEST_F(uSite, TheSiteFileGivesTheOwner)
{
    LoadSiteInfo(SiteFixture(QStringLiteral("Tesmar.site")));
    ASSERT_NE(GetSiteInfo(), nullptr);
    TZETBesitzer* owner = GetSiteInfo()->Besitzer();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->Name(), QStringLiteral("Gymnasium am Stadtpark"));
    EXPECT_EQ(owner->Stadt(), QStringLiteral("Musterstadt"));
    EXPECT_EQ(owner->Region(), QStringLiteral("Oberbayern"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Saving the options writes the site file anew, and it loads back.
    const QString file = dir.filePath(QStringLiteral("Tesmar.site"));
    // Nothing exists at this path yet: the load gives an empty owner and makes the path the target
    // of SaveToFile.
    LoadSiteInfo(file);
    GetSiteInfo()->Besitzer()->SetName(QStringLiteral("Realschule Nord"));
    GetSiteInfo()->SaveToFile();
    ASSERT_TRUE(QFileInfo::exists(file));
    // Loading again replaces the owner in memory, so the name checked next must come from the
    // written file.
    LoadSiteInfo(file);
    EXPECT_EQ(GetSiteInfo()->Besitzer()->Name(), QStringLiteral("Realschule Nord"));
}

TEST_F(uSite, AMissingOrDamagedFileGivesAnEmptyOwnerWithoutAMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString damaged = dir.filePath(QStringLiteral("damaged.site"));
    // Loading a damaged file puts a .bak beside it, so the test works on a copy and leaves the
    // fixture directory unchanged.
    ASSERT_TRUE(QFile::copy(SiteFixture(QStringLiteral("damaged.site")), damaged));
    const QByteArray damagedBefore = [&] {
        QFile f(damaged);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A failed read also yields an empty array, which would make the byte comparisons further down
    // meaningless.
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
        // The path is kept even when nothing could be read from it, so a later save knows where to
        // write.
        EXPECT_EQ(GetSiteInfo()->FileName(), c.File);
    }
    // The damaged file stays as it was, and a copy of it is kept, so that
    // writing the site file anew loses nothing.
    for (const QString& file : {damaged, damaged + QStringLiteral(".bak")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_EQ(f.readAll(), damagedBefore);
    }
    // A missing file has no content to preserve, so no backup appears for it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Tesmar.site.bak"))));
}

TEST_F(uSite, PlansWithThePlaceholderOwnerTakeTheSiteOwner)
{
    LoadSiteInfo(SiteFixture(QStringLiteral("Tesmar.site")));
    struct TCase
    {
        QString Name;
        bool Takes;
    };
    // Only the exact text counts as the placeholder: different case or a trailing space keeps the
    // plan's own owner.
    const std::vector<TCase> cases = {
        {QStringLiteral("KORBEL SYSTEMS"), true},
        {QStringLiteral("Korbel Systems"), false},
        {QStringLiteral("KORBEL SYSTEMS "), false},
        {QStringLiteral("Grundschule Süd"), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        plan->Besitzer()->SetName(c.Name);
        UpdatePlanBesitzer(plan.get());
        EXPECT_EQ(plan->Besitzer()->Name(), c.Takes ? QStringLiteral("Gymnasium am Stadtpark") : c.Name);
        // A new plan has no town, so a filled one shows that more than the name was taken over.
        EXPECT_EQ(plan->Besitzer()->Stadt(), c.Takes ? QStringLiteral("Musterstadt") : QString());
    }

    // The plain entry works on the program's plan.
    TZETBesitzer* owner = GetPlan()->Besitzer();
    // The program's plan outlives this test, so its owner is copied here and put back at the end.
    TMarletDataPtr<TZETBesitzer> saved(NewDataObject<TZETBesitzer>());
    saved->Assign(owner);
    owner->SetName(QStringLiteral("KORBEL SYSTEMS"));
    UpdateBesitzer();
    EXPECT_EQ(owner->Name(), QStringLiteral("Gymnasium am Stadtpark"));
    owner->Assign(saved.get());
}

TEST_F(uSite, TheStandardLabelsReplaceCustomOnes)
{
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    QStringList custom;
    // 25 custom labels against 20 standard ones: leftovers from the longer list would show up in
    // the comparison.
    for (int i = 0; i < 25; ++i)
        custom << QStringLiteral("Eigene %1").arg(i);
    plan->Einstellungen()->SetBezeichnungen(custom);
    SetStandardBezeichnungen(plan.get());
    // Labels are compared by position. The first ten are singular and plural pairs, which is why
    // two words appear twice.
    const QStringList expected = {
        QStringLiteral("Klasse"),          QStringLiteral("Klassen"),       QStringLiteral("Lehrer"),
        QStringLiteral("Lehrer"),          QStringLiteral("Raum"),          QStringLiteral("Räume"),
        QStringLiteral("Fach"),            QStringLiteral("Fächer"),        QStringLiteral("Schüler"),
        QStringLiteral("Schüler"),         QStringLiteral("Pos"),           QStringLiteral("Dauer"),
        QStringLiteral("Klassenleitung"),  QStringLiteral("Klassenraum"),   QStringLiteral("VLehrer"),
        QStringLiteral("VFach"),           QStringLiteral("VRaum"),         QStringLiteral("Original Lehrer"),
        QStringLiteral("Original Fach"),   QStringLiteral("Original Raum"),
    };
    EXPECT_EQ(plan->Einstellungen()->Bezeichnungen()->Lines(), expected);
    EXPECT_NO_THROW(SetStandardBezeichnungen(nullptr));
}
