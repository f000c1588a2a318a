// Plan files and change logs that put an object of another class into a
// plan list: the load or the playback fails and changes nothing.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <sstream>

#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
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
