#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"

namespace {

// A plan of its own for each test, apart from the program's one.
struct TPlanFixture : ::testing::Test
{
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    QByteArray SaveXml(TZETPlan* APlan)
    {
        TMarletMemoryStream stream;
        APlan->SaveToXMLStream(stream);
        return stream.ToByteArray();
    }
    void LoadXml(TZETPlan* APlan, const QByteArray& AnXml)
    {
        TMarletMemoryStream stream;
        stream.WriteBuffer(AnXml.constData(), AnXml.size());
        stream.SetPosition(0);
        APlan->LoadFromXMLStream(stream);
    }
};

} // namespace

using uPlandaten = TPlanFixture;

TEST_F(uPlandaten, NewPlanHasItsListsObjectsAndSortedLists)
{
    ASSERT_NE(GetPlan(), nullptr);
    EXPECT_EQ(Plan->DataformatVersion(), QStringLiteral("6.0.173"));
    EXPECT_TRUE(Plan->LogModification());
    EXPECT_FALSE(Plan->Logging());
    for (TMarletDataList* list : {static_cast<TMarletDataList*>(Plan->Veranstaltungen()),
                                  static_cast<TMarletDataList*>(Plan->Aenderungen()),
                                  static_cast<TMarletDataList*>(Plan->Fehlzeiten()),
                                  static_cast<TMarletDataList*>(Plan->Kalender()->Eintraege()),
                                  static_cast<TMarletDataList*>(Plan->Anrechnungen()),
                                  static_cast<TMarletDataList*>(Plan->Zuweisungen())}) {
        EXPECT_TRUE(list->Sorted());
        EXPECT_TRUE(list->ItemOwner());
    }
    EXPECT_EQ(Plan->Einstellungen()->Owner(), Plan.get());
    EXPECT_NE(Plan->Verzeichnisse()->Schultypen(), nullptr);
}

TEST_F(uPlandaten, EmptyPlanRoundTripsThroughXml)
{
    const QByteArray xml = SaveXml(Plan.get());
    EXPECT_TRUE(xml.contains("<DataformatRelease>6.0.173</DataformatRelease>"));
    EXPECT_FALSE(xml.contains("<Students>"));
    TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
    LoadXml(copy.get(), xml);
    EXPECT_TRUE(copy->Logging());
    EXPECT_EQ(SaveXml(copy.get()), xml);
}
