// Loading over an open plan: the plan object and the lists and single
// objects others hold stay the same, a new file replaces every object of the
// old one, and a file that cannot be read leaves the open plan as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "tests/support/TestSupport.h"

namespace tuPlandaten_Laden_ {

namespace {

QString ExamplePlan(const char* AName)
{
    return QStringLiteral(ONDO_TEST_DATA "/../../examples/") + QString::fromLatin1(AName);
}

QByteArray SaveXml(TZETPlan* APlan)
{
    TMarletMemoryStream stream;
    APlan->SaveToXMLStream(stream);
    return stream.ToByteArray();
}

QByteArray SavedLog(TZETPlan* APlan)
{
    TMarletMemoryStream stream;
    APlan->ChangeLog()->SaveToStream(stream);
    return stream.ToByteArray();
}

QByteArray ReadAll(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The objects of a plan that others hold between loads: the lists and
// single objects, and the plan itself.
std::vector<const void*> HeldObjects(TZETPlan* APlan)
{
    return {APlan,
            APlan->Klassen(),
            APlan->Lehrer(),
            APlan->Raeume(),
            APlan->Faecher(),
            APlan->Veranstaltungen(),
            APlan->Aenderungen(),
            APlan->Fehlzeiten(),
            APlan->Zuweisungen(),
            APlan->Einstellungen(),
            APlan->Besitzer(),
            APlan->Kalender(),
            APlan->Kalender()->Eintraege(),
            APlan->Verzeichnisse(),
            APlan->Verzeichnisse()->Unterrichtsarten()};
}

// One object of each of the plan's busiest lists.
std::vector<TMarletDataObject*> SomeItems(TZETPlan* APlan)
{
    std::vector<TMarletDataObject*> items;
    for (TMarletDataList* list : std::initializer_list<TMarletDataList*>{
             APlan->Klassen(), APlan->Lehrer(), APlan->Veranstaltungen(), APlan->Aenderungen(),
             APlan->Fehlzeiten(), APlan->Kalender()->Eintraege(), APlan->Verzeichnisse()->Unterrichtsarten()})
        if (list->Count() > 0)
            items.push_back(list->Item(list->Count() / 2));
    return items;
}

} // namespace

TEST(uPlandaten_Laden, AnotherPlanReplacesEveryObjectAndKeepsThePlansOwnObjects)
{
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    plan->LoadFromFile(ExamplePlan("Beispiel.tesmar"));
    const std::vector<const void*> held = HeldObjects(plan.get());
    std::vector<TMarletGuid> oldIDs;
    for (TMarletDataObject* item : SomeItems(plan.get()))
        oldIDs.push_back(item->ID());
    ASSERT_EQ(oldIDs.size(), 7u);
    const QString next = ExamplePlan("BBS.tesmar");
    const QByteArray nextBytes = ReadAll(next);
    for (const TMarletGuid& id : oldIDs)
        ASSERT_FALSE(nextBytes.contains(id.ToString().toLatin1())) << id.ToString().toStdString();

    // A new absence that an edit dialog holds, not yet in its list, lives
    // through the load.
    auto* pending = NewDataObject<TZETLehrerfehlzeit>(plan->Fehlzeiten());
    const TMarletGuid pendingID = pending->ID();

    plan->ChangeLog()->Activate();
    plan->LoadFromFile(next);

    EXPECT_EQ(HeldObjects(plan.get()), held);
    for (const TMarletGuid& id : oldIDs)
        EXPECT_EQ(plan->ObjectRegistry()->GetObject(id), nullptr) << id.ToString().toStdString();
    // The plan holds what a new plan object loading the file holds, no more.
    TMarletDataPtr<TZETPlan> fresh(NewDataObject<TZETPlan>());
    fresh->LoadFromFile(next);
    EXPECT_TRUE(SaveXml(plan.get()) == SaveXml(fresh.get()));
    EXPECT_EQ(plan->ObjectRegistry()->Count(), fresh->ObjectRegistry()->Count() + 1);
    EXPECT_EQ(plan->PlaceholderCount(), fresh->PlaceholderCount());
    // The new objects are the plan's: they are found by ID, belong to its
    // lists and give the plan as their storage.
    for (TMarletDataObject* item : SomeItems(plan.get())) {
        EXPECT_EQ(plan->ObjectRegistry()->GetObject(item->ID()), item);
        EXPECT_EQ(item->Storage(), plan.get());
    }
    for (int32_t i = 0; i < plan->Klassen()->Count(); ++i)
        ASSERT_EQ(plan->Klassen()->Item(i)->Owner(), plan->Klassen());
    EXPECT_EQ(plan->FileName(), next);
    EXPECT_FALSE(plan->Modified());
    EXPECT_TRUE(plan->ChangeLog()->IsEmpty());
    EXPECT_FALSE(plan->IsChangeTrackingLocked());

    EXPECT_EQ(plan->ObjectRegistry()->GetObject(pendingID), pending);
    EXPECT_EQ(pending->Storage(), plan.get());
    plan->Fehlzeiten()->Add(pending);
    EXPECT_TRUE(plan->Fehlzeiten()->Contains(pending));

    // What the plan records from now on goes into its change log.
    auto* teacher = NewDataObject<TZETLehrer>(plan->Lehrer());
    plan->Lehrer()->Add(teacher);
    teacher->SetKuerzel(QStringLiteral("NEU"));
    EXPECT_FALSE(plan->ChangeLog()->IsEmpty());
    EXPECT_TRUE(plan->Modified());
    EXPECT_EQ(plan->ObjectRegistry()->GetObject(teacher->ID()), teacher);
}

// The old content goes at once, and its registry learns only how many of
// its entries left: an object of that content that carries another one's ID
// (and so is no entry) must not count as one, or the object held elsewhere
// would be taken for gone.
TEST(uPlandaten_Laden, AnObjectHeldElsewhereLivesThroughALoadBesideATwinInTheOldPlan)
{
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    plan->LoadFromFile(ExamplePlan("Beispiel.tesmar"));
    ASSERT_GT(plan->Lehrer()->Count(), 0);
    TMarletDataObject* const original = plan->Lehrer()->Item(0);
    auto* twin = NewDataObject<TZETLehrer>(plan->Lehrer());
    twin->ChangeID(original->ID());
    plan->Lehrer()->Add(twin);
    ASSERT_EQ(plan->ObjectRegistry()->GetObject(original->ID()), original);
    auto* pending = NewDataObject<TZETLehrerfehlzeit>(plan->Fehlzeiten());
    const TMarletGuid pendingID = pending->ID();

    plan->LoadFromFile(ExamplePlan("BBS.tesmar"));

    EXPECT_EQ(plan->ObjectRegistry()->GetObject(pendingID), pending);
    TMarletDataPtr<TZETPlan> fresh(NewDataObject<TZETPlan>());
    fresh->LoadFromFile(ExamplePlan("BBS.tesmar"));
    EXPECT_EQ(plan->ObjectRegistry()->Count(), fresh->ObjectRegistry()->Count() + 1);
    // It still leaves the plan's registry when it goes, and the next load
    // frees the plan cleanly.
    plan->Fehlzeiten()->Add(pending);
    plan->Fehlzeiten()->Delete(plan->Fehlzeiten()->IndexOf(pending));
    EXPECT_EQ(plan->ObjectRegistry()->GetObject(pendingID), nullptr);
    plan->LoadFromFile(ExamplePlan("Beispiel.tesmar"));
    EXPECT_EQ(plan->ObjectRegistry()->Count(), [] {
        TMarletDataPtr<TZETPlan> other(NewDataObject<TZETPlan>());
        other->LoadFromFile(ExamplePlan("Beispiel.tesmar"));
        return other->ObjectRegistry()->Count();
    }());
}

TEST(uPlandaten_Laden, AFileThatCannotBeReadLeavesTheOpenPlanAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray other = ReadAll(ExamplePlan("BBS.tesmar"));
    ASSERT_GT(other.size(), 100000);
    auto write = [&dir](const char* AName, const QByteArray& ABytes) {
        const QString name = dir.filePath(QString::fromLatin1(AName));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
            return QString();
        return name;
    };
    // Broken at the end, when nearly all of it is read; of a newer format,
    // found as the read begins; a zipped plan that is no archive.
    QByteArray newer = other;
    newer.replace("<DataformatRelease>6.0.173</DataformatRelease>", "<DataformatRelease>6.0.999</DataformatRelease>");
    ASSERT_NE(newer, other);
    const std::vector<QString> files = {
        write("truncated.tesmar", other.left(other.size() - 200)),
        write("newer.tesmar", newer),
        write("broken.tesmar.zip", other.left(4096)),
    };

    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    const QString open = ExamplePlan("Beispiel.tesmar");
    plan->LoadFromFile(open);
    // Unsent work of the user: a new teacher and a changed class.
    plan->ChangeLog()->Activate();
    auto* teacher = NewDataObject<TZETLehrer>(plan->Lehrer());
    plan->Lehrer()->Add(teacher);
    teacher->SetKuerzel(QStringLiteral("NEU"));
    plan->Klassen()->GetItem(0)->SetBezeichnung(QStringLiteral("geändert"));
    ASSERT_TRUE(plan->Modified());
    const QByteArray content = SaveXml(plan.get());
    const QByteArray log = SavedLog(plan.get());
    ASSERT_FALSE(plan->ChangeLog()->IsEmpty());
    const std::vector<const void*> held = HeldObjects(plan.get());
    const std::vector<TMarletDataObject*> items = SomeItems(plan.get());
    const size_t registered = plan->ObjectRegistry()->Count();

    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_FALSE(file.isEmpty());
        EXPECT_THROW(plan->LoadFromFile(file), EMarletException);
        EXPECT_TRUE(SaveXml(plan.get()) == content);
        EXPECT_EQ(SavedLog(plan.get()), log);
        EXPECT_TRUE(plan->Modified());
        EXPECT_EQ(plan->FileName(), open);
        EXPECT_FALSE(plan->IsChangeTrackingLocked());
        EXPECT_EQ(plan->ChangeLog()->LockCount(), 0);
        // The very objects come back, found by their IDs.
        EXPECT_EQ(HeldObjects(plan.get()), held);
        EXPECT_EQ(SomeItems(plan.get()), items);
        for (TMarletDataObject* item : items) {
            EXPECT_EQ(plan->ObjectRegistry()->GetObject(item->ID()), item);
            EXPECT_EQ(item->Storage(), plan.get());
        }
        EXPECT_EQ(plan->ObjectRegistry()->GetObject(teacher->ID()), teacher);
        EXPECT_EQ(plan->ObjectRegistry()->Count(), registered);
    }
    // And the plan goes on recording.
    plan->Klassen()->GetItem(0)->SetBezeichnung(QStringLiteral("noch einmal"));
    EXPECT_NE(SavedLog(plan.get()), log);
}

} // namespace tuPlandaten_Laden_
