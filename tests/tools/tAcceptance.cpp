// Acceptance of the plan model on a generated large plan (at a tenth of its
// size, to keep the suite fast; the benchmarks run the full sizes): every
// form of the plan carries the whole document, and a recorded edit session
// plays back onto a copy to the same image.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "tools/PlanGenerator.h"

using namespace platform;

namespace {

constexpr double AcceptanceFactor = 0.1;

QByteArray Save(TZETPlan* APlan, void (TMarletDataStorage::*ASave)(TStream&))
{
    TMarletMemoryStream stream;
    (APlan->*ASave)(stream);
    return stream.ToByteArray();
}

void Load(TZETPlan* APlan, void (TMarletDataStorage::*ALoad)(TStream&), const QByteArray& ABytes)
{
    TMarletMemoryStream stream;
    stream.WriteBuffer(ABytes.constData(), ABytes.size());
    stream.SetPosition(0);
    (APlan->*ALoad)(stream);
}

TMarletDataPtr<TZETPlan> NewPlan()
{
    return TMarletDataPtr<TZETPlan>(NewDataObject<TZETPlan>());
}

const QByteArray& LargeXml()
{
    static const QByteArray xml = [] {
        TPlanGeneratorOptions options;
        options.Kind = TPlanKind::Large;
        options.Seed = 77;
        options.Factor = AcceptanceFactor;
        return GeneratePlanXml(options);
    }();
    return xml;
}

// The document as pugixml prints it, with the items of every list in their
// real order: sorted lists order items with equal keys by ID, so two loads
// of one document hold the same order. WithoutFileVersion drops the
// storage's change counter, which counts the edits on one side and the
// played-back records on the other. SortItems puts the items of every list
// in a canonical order, for the generator's document, whose lists are not
// in the order that a plan sorts them into.
std::string Normalized(const QByteArray& AnXml, bool WithoutFileVersion = false, bool SortItems = false)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(AnXml.constData(), size_t(AnXml.size())))
        return std::string();
    if (WithoutFileVersion)
        doc.document_element().remove_child("FileVersion");
    std::vector<pugi::xml_node> lists;
    if (SortItems)
        for (const pugi::xpath_node& found : doc.select_nodes("//Items"))
            lists.push_back(found.node());
    for (pugi::xml_node list : lists) {
        std::vector<std::pair<std::string, pugi::xml_node>> items;
        for (pugi::xml_node item : list.children()) {
            std::ostringstream text;
            item.print(text, "", pugi::format_raw);
            items.emplace_back(text.str(), item);
        }
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [text, item] : items)
            list.append_move(item);
    }
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

} // namespace

TEST(Acceptance, LargePlanKeepsItsDocumentThroughXmlBinaryAndZlib)
{
    ScopedClock clock(GeneratorClockDay());
    const QByteArray& xml = LargeXml();

    auto first = NewPlan();
    Load(first.get(), &TMarletDataStorage::LoadFromXMLStream, xml);
    const QByteArray binary = Save(first.get(), &TMarletDataStorage::SaveToBinStream);
    const QByteArray zlib = Save(first.get(), &TMarletDataStorage::SaveToZIPStream);
    EXPECT_LT(zlib.size(), binary.size());

    auto fromBinary = NewPlan();
    Load(fromBinary.get(), &TMarletDataStorage::LoadFromBinStream, binary);
    auto fromZlib = NewPlan();
    Load(fromZlib.get(), &TMarletDataStorage::LoadFromZIPStream, zlib);

    // The generator's document holds what the plan holds; once loaded, every
    // list keeps its order through every form and every further load.
    const QByteArray firstXml = Save(first.get(), &TMarletDataStorage::SaveToXMLStream);
    EXPECT_EQ(firstXml.size(), xml.size());
    ASSERT_FALSE(Normalized(xml).empty());
    EXPECT_TRUE(Normalized(firstXml, false, true) == Normalized(xml, false, true));
    const std::string expected = Normalized(firstXml);
    EXPECT_TRUE(Normalized(Save(fromZlib.get(), &TMarletDataStorage::SaveToXMLStream)) == expected);
    EXPECT_TRUE(Normalized(Save(fromBinary.get(), &TMarletDataStorage::SaveToXMLStream)) == expected);
    auto again = NewPlan();
    Load(again.get(), &TMarletDataStorage::LoadFromXMLStream, firstXml);
    EXPECT_TRUE(Save(again.get(), &TMarletDataStorage::SaveToXMLStream) == firstXml);
    EXPECT_EQ(fromZlib->Aenderungen()->Count(), first->Aenderungen()->Count());
    EXPECT_EQ(fromZlib->Veranstaltungen()->Count(), first->Veranstaltungen()->Count());
}

// A zlib image of some megabytes gives back the pages it read while the
// objects are made: the plan read from it must be whole nonetheless, down
// to the last byte of its image.
TEST(Acceptance, LargeZlibImageLoadsWholeWhileItsReadPagesGo)
{
    ScopedClock clock(GeneratorClockDay());
    TPlanGeneratorOptions options;
    options.Kind = TPlanKind::Large;
    options.Seed = 78;
    options.Factor = 0.25;
    auto first = NewPlan();
    Load(first.get(), &TMarletDataStorage::LoadFromXMLStream, GeneratePlanXml(options));
    const QByteArray binary = Save(first.get(), &TMarletDataStorage::SaveToBinStream);
    // Past the few megabytes a release takes.
    ASSERT_GT(binary.size(), 5 << 20);
    auto fromZlib = NewPlan();
    Load(fromZlib.get(), &TMarletDataStorage::LoadFromZIPStream, Save(first.get(), &TMarletDataStorage::SaveToZIPStream));
    EXPECT_TRUE(Save(fromZlib.get(), &TMarletDataStorage::SaveToBinStream) == binary);
    EXPECT_EQ(fromZlib->Veranstaltungen()->Count(), first->Veranstaltungen()->Count());
}

// An edit session of every kind of operation (modifications, creations,
// insertions, deletions with release, moves, a cleared list) recorded on one
// copy of the plan and played back onto another.
TEST(Acceptance, EditSessionPlaysBackOntoACopyToTheSameImage)
{
    ScopedClock clock(GeneratorClockDay());
    const QByteArray& xml = LargeXml();
    auto edited = NewPlan();
    Load(edited.get(), &TMarletDataStorage::LoadFromXMLStream, xml);
    // The copy is made as the server hands a plan out: from the binary image.
    auto copy = NewPlan();
    Load(copy.get(), &TMarletDataStorage::LoadFromBinStream, Save(edited.get(), &TMarletDataStorage::SaveToBinStream));
    ASSERT_TRUE(Normalized(Save(edited.get(), &TMarletDataStorage::SaveToXMLStream)) ==
                Normalized(Save(copy.get(), &TMarletDataStorage::SaveToXMLStream)));

    TMarletDataChangeLog* log = edited->ChangeLog();
    log->Activate();
    log->SetOperationLimit(0);

    TZETLehrerliste* teachers = edited->Lehrer();
    TZETVeranstaltungsliste* lessons = edited->Veranstaltungen();
    TZETAenderungsliste* changes = edited->Aenderungen();
    ASSERT_GT(changes->Count(), 100);
    ASSERT_GT(lessons->Count(), 100);

    // Modifications.
    for (int i = 0; i < 50; ++i) {
        changes->GetItem(i * 2)->SetBemerkung(QStringLiteral("Geändert %1").arg(i));
        lessons->GetItem(i)->SetBemerkung(QStringLiteral("Notiz %1").arg(i));
        teachers->GetItem(i % teachers->Count())->SetBezeichnung(QStringLiteral("Lehrkraft %1").arg(i));
    }
    // A new teacher who takes over a lesson, and a new change.
    auto* teacher = NewDataObject<TZETLehrer>(teachers);
    teacher->SetKuerzel(QStringLiteral("NEU"));
    teacher->SetNachname(QStringLiteral("Neumann"));
    teachers->Add(teacher);
    // Lists inside objects are found on the copy by their IDs, which travel
    // with the binary image of the classes that store those lists.
    auto travels = [&copy](const TMarletDataList* AList) {
        return copy->ObjectRegistry()->GetObject(AList->ID()) != nullptr;
    };
    if (travels(lessons->GetItem(3)->Lehrer()))
        lessons->GetItem(3)->Lehrer()->Add(teacher);
    auto* change = NewDataObject<TZETMitteilung>(changes);
    change->SetMitteilung(QStringLiteral("Schulversammlung in der Aula"));
    change->SetStart(GeneratorClockDay() + 20);
    change->SetEnde(GeneratorClockDay() + 20.1);
    changes->Add(change);
    // Deletions that free their item, a move in an unsorted list, a cleared list.
    changes->Delete(changes->Count() - 1);
    TZETKalenderEintragList* entries = edited->Kalender()->Eintraege();
    if (entries->Count() > 0)
        entries->Delete(0);
    teachers->Move(0, 2);
    if (travels(lessons->GetItem(5)->Lehrer()))
        lessons->GetItem(5)->Lehrer()->Clear();

    ASSERT_GT(log->OperationCount(), 150);
    ASSERT_TRUE(log->Playback(copy.get()));
    const QByteArray expected = Save(edited.get(), &TMarletDataStorage::SaveToXMLStream);
    const QByteArray played = Save(copy.get(), &TMarletDataStorage::SaveToXMLStream);
    EXPECT_TRUE(Normalized(played, true) == Normalized(expected, true));
    // The edits really reached the copy, not lost on both sides.
    EXPECT_TRUE(played.contains("<Code>NEU</Code>"));
    EXPECT_TRUE(played.contains("Geändert 49"));
    EXPECT_TRUE(played.contains("Notiz 49"));
    EXPECT_TRUE(played.contains("Lehrkraft 49"));
}
