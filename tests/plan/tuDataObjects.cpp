/*
 * Checks how plan data objects are stamped, copied, saved and loaded, using a toy plan that holds
 * one list of named things. Tests fill the plan through AddThing, save it as XML or as a zip
 * archive, load that into a second plan and compare the XML both give. The two toy classes are
 * registered once before the first test, and each test then gets a fresh plan, a temporary
 * directory and a fixed clock. Archives that the plan would not write itself are built with libzip
 * or by hand.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletIO.h"
#include "plan/uDataObjects.h"

namespace {

// The smallest useful data object: one text on top of what the base class stores. Reading and
// writing both call the base first and pass the same default for the name, which must stay equal
// on both sides for a round trip.
class TToyThing : public TZETDataObject
{
    MARLET_DATA_CLASS(TToyThing, TZETDataObject, "ToyThing")
public:
    QString FName;
    void SetName(const QString& Value)
    {
        // Setting the same name again returns before Change, so it leaves the change stamp alone.
        if (Value == FName)
            return;
        FName = Value;
        Change();
    }
    void ReadProperties(TMarletDataObjectReader& R) override
    {
        TZETDataObject::ReadProperties(R);
        FName = R.ReadString(QStringLiteral("Name"), QString());
    }
    void WriteProperties(TMarletDataObjectWriter& W) override
    {
        TZETDataObject::WriteProperties(W);
        W.WriteString(QStringLiteral("Name"), FName, QString());
    }

protected:
    // Protected, so that tests have to create things through NewDataObject and not with a plain
    // new.
    TToyThing() = default;
};

// A storage whose only content is the list of things. The list lives from InitProperties to
// FreeProperties, and the overrides keep a mirrored order: the base is set up before the list and
// freed after it.
class TToyPlan : public TZETDataStorage
{
    MARLET_DATA_CLASS(TToyPlan, TZETDataStorage, "ToyPlan")
public:
    TZETDataList* FThings = nullptr;
    void InitProperties() override
    {
        TZETDataStorage::InitProperties();
        FThings = NewDataList<TZETDataList>(this, true);
    }
    void FreeProperties() override
    {
        TMarletDataAbstractObject::Release(FThings);
        FThings = nullptr;
        TZETDataStorage::FreeProperties();
    }
    void Reset() override
    {
        TZETDataStorage::Reset();
        // Outside the span between InitProperties and FreeProperties the pointer is null, and a
        // reset then has no list to clear.
        if (FThings)
            FThings->InternalClear();
    }
    void ReadProperties(TMarletDataObjectReader& R) override
    {
        TZETDataStorage::ReadProperties(R);
        R.ReadDataList(QStringLiteral("Things"), FThings);
    }
    void WriteProperties(TMarletDataObjectWriter& W) override
    {
        TZETDataStorage::WriteProperties(W);
        W.WriteDataList(QStringLiteral("Things"), FThings);
    }

protected:
    TToyPlan() = default;
};

class uDataObjects : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The registry needs both classes before a test loads a document, and once for the whole
        // suite is enough.
        GetDataClassRegistry()->AddClass(TToyThing::StaticDataClass());
        GetDataClassRegistry()->AddClass(TToyPlan::StaticDataClass());
    }

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Plan.reset(NewDataObject<TToyPlan>());
    }

    TToyThing* AddThing(const QString& AName, const QString& ACustomID = QString())
    {
        // The thing joins the list before its name and custom ID are set, so the setters already
        // work on an object that belongs to the plan.
        auto* thing = NewDataObject<TToyThing>(Plan->FThings);
        Plan->FThings->Add(thing);
        thing->SetName(AName);
        thing->SetCustomID(ACustomID);
        return thing;
    }

    QString Names() const
    {
        QStringList names;
        // The cast holds because tests put nothing but TToyThing into this list.
        for (int32_t i = 0; i < Plan->FThings->Count(); ++i)
            names << static_cast<TToyThing*>(Plan->FThings->Item(i))->FName;
        return names.join(QLatin1Char(','));
    }

    QByteArray XmlOf(TZETDataStorage* AStorage)
    {
        TMarletMemoryStream stream;
        AStorage->SaveToXMLStream(stream);
        return stream.ToByteArray();
    }

    // The document as a plain XML load of it saves again: what the zipped
    // form must give too.
    QByteArray XmlLoadedFrom(const QByteArray& ADocument)
    {
        TMarletDataPtr<TToyPlan> plain(NewDataObject<TToyPlan>());
        TMarletMemoryStream stream;
        stream.WriteBuffer(ADocument.constData(), ADocument.size());
        // Writing leaves the position at the end of the stream, so it has to go back to the start
        // before loading.
        stream.SetPosition(0);
        plain->LoadFromXMLStream(stream);
        return XmlOf(plain.get());
    }

    // An archive with the given entries, written with plain libzip.
    QString WriteArchive(const QString& AName, const QList<QPair<QByteArray, QByteArray>>& AnEntries)
    {
        const QString path = Dir.filePath(AName);
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(archive, nullptr);
        for (const auto& entry : AnEntries) {
            // With 0 as the last argument libzip neither copies nor frees the buffer. The entry
            // bytes must therefore stay alive until zip_close, which holds here because the
            // caller's list outlives the call.
            zip_source_t* source = zip_source_buffer(archive, entry.second.constData(), entry.second.size(), 0);
            zip_file_add(archive, entry.first.constData(), source, 0);
        }
        // libzip writes the file only on closing, so a failure in one of the steps before can
        // surface here.
        EXPECT_EQ(zip_close(archive), 0);
        return path;
    }

    // Stamps written while loading must not depend on the millisecond.
    platform::ScopedClock Clock{QDateTime(QDate(2026, 9, 1), QTime(8, 0))};
    // Declared before Plan and so destroyed after it; the directory and the archives in it go away
    // with the test.
    QTemporaryDir Dir;
    TMarletDataPtr<TToyPlan> Plan;
};

} // namespace

TEST_F(uDataObjects, CustomIdIsStoredAsCidAndFoundCaseSensitively)
{
    AddThing(QStringLiteral("A"), QStringLiteral("X-1"));
    AddThing(QStringLiteral("B"));
    const QString xml = QString::fromUtf8(XmlOf(Plan.get()));
    EXPECT_EQ(xml.count(QStringLiteral("<CID>X-1</CID>")), 1);
    // An empty custom ID is left out of the document.
    EXPECT_EQ(xml.count(QStringLiteral("<CID")), 1);

    EXPECT_EQ(Plan->FThings->FindCustomID(QStringLiteral("X-1")), Plan->FThings->GetZETItem(0));
    EXPECT_EQ(Plan->FThings->FindCustomID(QStringLiteral("x-1")), nullptr);
    EXPECT_EQ(Plan->FThings->FindCustomID(QStringLiteral("nope")), nullptr);
}

TEST_F(uDataObjects, LockedChangeTrackingKeepsStamps)
{
    TToyThing* thing = AddThing(QStringLiteral("A"));
    // A stamp of 1.0 cannot come from the fixed clock, so any stamping during the lock would show.
    thing->SetChanged(1.0);
    thing->SetChangedBy(QStringLiteral("vorher"));

    Plan->LockChangeTracking();
    thing->SetName(QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(thing->Changed(), 1.0);
    EXPECT_EQ(thing->ChangedBy(), QStringLiteral("vorher"));
    Plan->UnlockChangeTracking();

    thing->SetName(QStringLiteral("C"));
    // An exact comparison works because the fixture's clock stands still between the change and
    // this line.
    EXPECT_DOUBLE_EQ(thing->Changed(), platform::Clock::Now());
}

TEST_F(uDataObjects, AssignCopiesCustomIdAndFileVersionButNotTag)
{
    TToyThing* source = AddThing(QStringLiteral("A"), QStringLiteral("C1"));
    source->SetTag(7);
    Plan->SetFileVersion(42);

    // The target lives in a second plan, so the file version seen there at the end, 42, can only
    // have come over with the assignment of the thing. The tag 7 stays behind and the target keeps
    // 0.
    TMarletDataPtr<TToyPlan> other(NewDataObject<TToyPlan>());
    auto* target = NewDataObject<TToyThing>(other->FThings);
    other->FThings->Add(target);
    target->Assign(source);
    EXPECT_EQ(target->CustomID(), QStringLiteral("C1"));
    EXPECT_EQ(target->Tag(), 0);
    EXPECT_EQ(other->FileVersion(), 42);
}

TEST_F(uDataObjects, ZipRoundTripNamesEntryAfterFile)
{
    AddThing(QStringLiteral("Erste"), QStringLiteral("1"));
    AddThing(QStringLiteral("Zweite"));
    const QString path = Dir.filePath(QStringLiteral("Schule.tesmar.zip"));
    Plan->SaveToZipFile(path);

    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(zip_get_num_entries(archive, 0), 1);
    EXPECT_STREQ(zip_get_name(archive, 0, 0), "Schule.tesmar");
    // Closes the archive without writing anything back to the file.
    zip_discard(archive);

    TMarletDataPtr<TToyPlan> loaded(NewDataObject<TToyPlan>());
    loaded->LoadFromZipFile(path);
    EXPECT_EQ(XmlOf(loaded.get()), XmlLoadedFrom(XmlOf(Plan.get())));
    ASSERT_EQ(loaded->FThings->Count(), 2);
    EXPECT_EQ(loaded->FThings->GetZETItem(0)->CustomID(), QStringLiteral("1"));
}

TEST_F(uDataObjects, ZipEntryTakesTheProgramClocksTimeSoThatArchivesRepeat)
{
    AddThing(QStringLiteral("Erste"));
    const QString first = Dir.filePath(QStringLiteral("a.tesmar.zip"));
    const QString second = Dir.filePath(QStringLiteral("b.tesmar.zip"));
    // Zip entries keep their time in steps of two seconds. The even second 8 survives that
    // exactly; an odd one would not compare equal below.
    const QDateTime instant(QDate(2019, 3, 4), QTime(5, 6, 8));
    {
        // This clock replaces the fixture's one until the end of the block, so the entry's time
        // must be 2019 and not 2026.
        platform::ScopedClock clock(instant);
        Plan->SaveToZipFile(first);
    }
    {
        platform::ScopedClock clock(instant);
        Plan->SaveToZipFile(second);
    }
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(first).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(archive, 0, 0, &stat), 0);
    EXPECT_EQ(stat.mtime, time_t(instant.toSecsSinceEpoch()));
    zip_discard(archive);

    // The same entry name, content and clock give the same bytes.
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytesA = a.readAll();
    QByteArray bytesB = b.readAll();
    // An archive holds the entry name in the entry's own header and again in the central
    // directory, and replace changes every occurrence. Both names have the same length, so the
    // offsets stay comparable.
    bytesB.replace("b.tesmar", "a.tesmar");
    EXPECT_EQ(bytesA, bytesB);
}

TEST_F(uDataObjects, ZipEntryNameDropsOnlyTheLastExtension)
{
    Plan->SaveToZipFile(Dir.filePath(QStringLiteral("Plan")));
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(Dir.filePath(QStringLiteral("Plan"))).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    EXPECT_STREQ(zip_get_name(archive, 0, 0), "Plan");
    zip_discard(archive);
}

TEST_F(uDataObjects, ZipLoadsOnlyTheFirstEntry)
{
    AddThing(QStringLiteral("Eins"));
    const QByteArray first = XmlOf(Plan.get());
    AddThing(QStringLiteral("Zwei"));
    const QByteArray second = XmlOf(Plan.get());
    // The entry names run against the alphabet, b before a, so the test tells the first position
    // from the first name. The contents differ in count: one thing in the first, two in the
    // second.
    const QString path = WriteArchive(QStringLiteral("zwei.zip"), {{"b.tesmar", first}, {"a.tesmar", second}});

    TMarletDataPtr<TToyPlan> loaded(NewDataObject<TToyPlan>());
    loaded->LoadFromZipFile(path);
    EXPECT_EQ(XmlOf(loaded.get()), XmlLoadedFrom(first));
    EXPECT_EQ(loaded->FThings->Count(), 1);
}

TEST_F(uDataObjects, ZipMissingFileLeavesStorageAsItIs)
{
    AddThing(QStringLiteral("Bleibt"));
    // A missing file and an empty path both return without an error, unlike the bad archives in
    // the next test.
    Plan->LoadFromZipFile(Dir.filePath(QStringLiteral("fehlt.zip")));
    Plan->LoadFromZipFile(QString());
    EXPECT_EQ(Names(), QStringLiteral("Bleibt"));
}

TEST_F(uDataObjects, ZipBadArchivesRaiseAndKeepThePlan)
{
    AddThing(QStringLiteral("Bleibt"));
    const QString empty = WriteArchive(QStringLiteral("leer.zip"), {});
    // libzip writes no file for an archive without entries; make one by hand.
    if (!QFile::exists(empty)) {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const char eocd[22] = {0x50, 0x4b, 0x05, 0x06};
        f.write(eocd, sizeof eocd);
    }
    const QString garbage = Dir.filePath(QStringLiteral("kaputt.zip"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Das ist kein Zip-Archiv.");
    }
    const QString notXml = WriteArchive(QStringLiteral("text.zip"), {{"a.tesmar", "kein XML"}});
    // Highly compressible: far beyond the ratio a plan document has.
    const QString bomb = WriteArchive(QStringLiteral("bombe.zip"), {{"a.tesmar", QByteArray(8 << 20, ' ')}});

    struct Case { QString path; const char* expected; };
    const Case cases[] = {
        {empty, "enthält keine Plandatei"},
        {garbage, "kein gültiges Zip-Archiv"},
        {notXml, ""},
        {bomb, "zu groß"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            Plan->LoadFromZipFile(c.path);
            ADD_FAILURE() << "no error";
        } catch (const EMarletException& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.expected))) << e.what();
        }
        // All cases run on the same plan, and it is checked after each one, so a load that fails
        // halfway and has already cleared the list is caught at its own case.
        EXPECT_EQ(Names(), QStringLiteral("Bleibt"));
    }
}
