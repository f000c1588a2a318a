// Plan files and change logs that put an object of another class into a
// plan list: the load or the playback fails and changes nothing.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <sstream>

#include "foundation/MarletIO.h"
#include "support/TestSupport.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace tuPlandaten_Faults_ {

TMarletDataPtr<TZETPlan> NewFaultPlan()
{
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    plantests::AddTo<TZETLehrer>(plan->Lehrer(), QStringLiteral("MUE"));
    auto* change = plantests::AddTo<TZETMitteilung>(plan->Aenderungen());
    change->SetMitteilung(QStringLiteral("Hinweis"));
    return plan;
}

// The plan's document with the item at AFrom moved into the list at ATo.
QByteArray MoveItem(const QByteArray& AnXml, const char* AFrom, const char* ATo)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(AnXml.constData(), size_t(AnXml.size())));
    pugi::xml_node item = doc.select_node(AFrom).node();
    pugi::xml_node target = doc.select_node(ATo).node();
    EXPECT_TRUE(item && target);
    target.append_copy(item);
    item.parent().remove_child(item);
    std::ostringstream out;
    doc.save(out, "  ");
    return QByteArray::fromStdString(out.str());
}

QString FaultPlanFile(const char* AName)
{
    return testsupport::DataPath(QStringLiteral("plans/") + QString::fromLatin1(AName));
}

QByteArray FaultLogBytes(TMarletDataChangeLog* ALog)
{
    TMarletMemoryStream stream;
    ALog->SaveToStream(stream);
    return stream.ToByteArray();
}

} // namespace tuPlandaten_Faults_

using namespace tuPlandaten_Faults_;

TEST(uPlandatenFaults, AnItemOfAnotherClassInAPlanListFailsTheLoad)
{
    TMarletDataPtr<TZETPlan> source = NewFaultPlan();
    const QByteArray xml = plantests::SaveXml(source.get());
    struct TCase
    {
        const char* From;
        const char* To;
    };
    const TCase cases[] = {
        {"/Storage/Teacher/Items/Item", "/Storage/Changes/Items"},
        {"/Storage/Changes/Items/Item", "/Storage/Teacher/Items"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.From);
        const QByteArray damaged = MoveItem(xml, c.From, c.To);
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        EXPECT_THROW(plantests::LoadXml(plan.get(), damaged), EMarletDataObjectReaderError);
    }
}

// A played-back creation of a teacher followed by its insertion into the
// changes fails the playback, which restores the plan.
TEST(uPlandatenFaults, APlayedBackInsertionOfAnotherClassIsRolledBack)
{
    TMarletDataPtr<TZETPlan> source = NewFaultPlan();
    TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
    plantests::LoadBin(copy.get(), plantests::SaveBin(source.get()));
    const QByteArray before = plantests::SaveXml(copy.get());

    TMarletDataChangeLog* log = source->ChangeLog();
    log->SetUserName(QStringLiteral("U"));
    log->Activate();
    auto* teacher = NewDataObject<TZETLehrer>(source.get());
    log->LogInsertion(source->Aenderungen(), teacher, -1);
    {
        TMarletChangeLogLock lock(copy->ChangeLog());
        EXPECT_THROW(log->Playback(copy.get()), EMarletException);
    }
    EXPECT_EQ(copy->Aenderungen()->Count(), 1);
    EXPECT_EQ(copy->ObjectRegistry()->GetObject(teacher->ID()), nullptr);
    EXPECT_EQ(plantests::SaveXml(copy.get()), before);
    log->Deactivate();
    teacher->Free();
}

// References to objects that the file does not hold (as a played-back log
// leaves them) keep stand-ins: the plan opens, and saves and opens again.
TEST(uPlandatenFaults, APlanWithReferencesToMissingObjectsOpensAndSavesAgain)
{
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    ASSERT_NO_THROW(plan->LoadFromFile(FaultPlanFile("plan-missing-object.tesmar")));
    EXPECT_GT(plan->PlaceholderCount(), 0u);
    const QByteArray xml = plantests::SaveXml(plan.get());
    TMarletDataPtr<TZETPlan> again(NewDataObject<TZETPlan>());
    ASSERT_NO_THROW(plantests::LoadXml(again.get(), xml));
    EXPECT_EQ(plantests::SaveXml(again.get()), xml);
}

// A plan with stand-ins and unsent change records: a failed load, a failed
// playback and a damaged snapshot each bring back the content, the change
// log and the molecule index from before.
TEST(uPlandatenFaults, FailedLoadsAndRollbacksKeepTheUnsentChanges)
{
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    plan->LoadFromFile(FaultPlanFile("plan-missing-object.tesmar"));
    TMarletDataChangeLog* log = plan->ChangeLog();
    log->SetUserName(QStringLiteral("U"));
    log->Activate();
    plan->Lehrer()->GetItem(0)->SetBezeichnung(QStringLiteral("geändert"));
    ASSERT_GT(log->OperationCount(), 0);
    const QByteArray content = plantests::SaveXml(plan.get());
    const QByteArray records = FaultLogBytes(log);
    const int32_t molecules = plan->Molecules()->Count();
    auto unchanged = [&](const char* AWhat) {
        SCOPED_TRACE(AWhat);
        EXPECT_EQ(plantests::SaveXml(plan.get()), content);
        EXPECT_EQ(FaultLogBytes(log), records);
        EXPECT_EQ(plan->Molecules()->Count(), molecules);
    };

    EXPECT_THROW(plan->LoadFromFile(FaultPlanFile("plan-damaged.tesmar")), EMarletException);
    unchanged("failed load");

    // The undo copy around an editing dialog, as a playback takes it.
    {
        TMarletDataMemorySnapshot snapshot(plan.get());
        snapshot.Request();
        plan->Lehrer()->GetItem(0)->SetBezeichnung(QStringLiteral("später"));
        snapshot.Rollback();
    }
    EXPECT_EQ(FaultLogBytes(log), records);
    EXPECT_EQ(plantests::SaveXml(plan.get()), content);

    TMarletDataMemorySnapshot damaged(plan.get());
    damaged.Request();
    damaged.Stream().SetSize(damaged.Stream().Size() / 2);
    EXPECT_THROW(damaged.Rollback(), EMarletException);
    unchanged("damaged snapshot");
}

// The program's plan is reset between uses; a teacher added to an
// appointment of the standard school must not leave a freed object behind
// for the release of the rooms that follows.
TEST(uPlandatenFaults, ResettingTheProgramPlanAfterATeacherJoinedAnAppointment)
{
    {
        plantests::TPlanBuilder b(GetPlan());
        const plantests::TStandardSchule& s = b.Schule();
        s.MathAMo->Lehrer()->Add(s.SCH);
        ASSERT_TRUE(s.MathAMo->Lehrer()->Contains(s.SCH));
    }
    GetPlan()->Reset();
    EXPECT_EQ(GetPlan()->Lehrer()->Count(), 0);
    EXPECT_EQ(GetPlan()->Raeume()->Count(), 0);
    EXPECT_EQ(GetPlan()->Veranstaltungen()->Count(), 0);
}

// A deleted teacher leaves no reference in an assignment, which lives in a
// change list of its own.
TEST(uPlandatenFaults, ADeletedTeacherLeavesTheAssignmentsThatNameIt)
{
    plantests::TPlanBuilder b;
    const plantests::TStandardSchule& s = b.Schule();
    ASSERT_TRUE(s.Zuweisung->Neu()->Contains(s.KRA));
    b.Plan()->Lehrer()->Delete(b.Plan()->Lehrer()->IndexOf(s.KRA));
    EXPECT_EQ(s.Zuweisung->Neu()->Count(), 0);
    // The rooms' release walks the assignments' lists.
    b.Plan()->Raeume()->Clear();
    EXPECT_EQ(b.Plan()->Raeume()->Count(), 0);
}
