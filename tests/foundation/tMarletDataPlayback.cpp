// Playing a change log back onto a copy of its storage: every record kind,
// version conflicts, the all-or-nothing rollback and memory snapshots.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ToyDataClasses.h"
#include "foundation/MarletFileSystem.h"
#include "foundation/MarletIO.h"

using namespace toys;

namespace {

QByteArray Image(TMarletDataStorage* AStorage)
{
    TMarletMemoryStream stream;
    AStorage->SaveToBinStream(stream);
    return stream.ToByteArray();
}

QByteArray LogBytes(TMarletDataChangeLog* ALog)
{
    TMarletMemoryStream stream;
    ALog->SaveToStream(stream);
    return stream.ToByteArray();
}

TToyItem* AddItem(TToyStorage* S, const QString& AName)
{
    auto* item = NewDataObject<TToyItem>(S);
    item->FName = AName;
    S->FItems->Add(item);
    return item;
}

class MarletDataPlayback : public ::testing::Test
{
public:
    void SetUp() override
    {
        RegisterToyClasses();
        A.reset(NewDataObject<TToyStorage>());
        for (const char* name : {"a", "b", "c"})
            AddItem(A.get(), QString::fromLatin1(name));
        A->FChosen->Add(A->FItems->Item(0));
        A->FChosen->SetItemsAreIndependent(false);
        B.reset(CopyOf(A.get()));
        B->FChosen->SetItemsAreIndependent(false);
        A->ChangeLog()->SetUserName(QStringLiteral("anna"));
        A->ChangeLog()->Activate();
    }

    static TToyStorage* CopyOf(TToyStorage* AStorage)
    {
        TMarletDataClockFreeze freeze;
        TMarletMemoryStream stream;
        AStorage->SaveToBinStream(stream);
        stream.SetPosition(0);
        TToyStorage* copy = NewDataObject<TToyStorage>();
        copy->LoadFromBinStream(stream);
        return copy;
    }

    // Plays A's log onto B with B's own log locked, as the server link does.
    bool PlayOntoB()
    {
        TMarletChangeLogLock lock(B->ChangeLog());
        return A->ChangeLog()->Playback(B.get());
    }

    TToyItem* ItemOf(TToyStorage* S, int32_t Index) { return static_cast<TToyItem*>(S->FItems->Item(Index)); }

    TMarletDataPtr<TToyStorage> A;
    TMarletDataPtr<TToyStorage> B;
};

// One edit per record kind on A; played onto B, the two images are the same.
TEST_F(MarletDataPlayback, EveryRecordKindMakesTheCopyEqual)
{
    struct TCase
    {
        const char* Name;
        int Kind;
        std::function<void(MarletDataPlayback*, TToyStorage*)> Edit;
    };
    const std::vector<TCase> cases = {
        {"creation and insertion", MarletDataOperationKind::Creation,
         [](MarletDataPlayback*, TToyStorage* S) { AddItem(S, QStringLiteral("new"))->SetLongInt(7); }},
        {"modification", MarletDataOperationKind::Modification,
         [](MarletDataPlayback* T, TToyStorage*) { T->ItemOf(T->A.get(), 1)->SetName(QStringLiteral("B2")); }},
        {"release", MarletDataOperationKind::Release,
         [](MarletDataPlayback* T, TToyStorage* S) {
             S->FChosen->Clear();
             T->ItemOf(S, 1)->Free();
         }},
        {"insertion at an index", MarletDataOperationKind::Insertion,
         [](MarletDataPlayback* T, TToyStorage* S) { S->FChosen->Insert(0, T->ItemOf(S, 2)); }},
        {"deletion", MarletDataOperationKind::Deletion,
         [](MarletDataPlayback*, TToyStorage* S) { S->FChosen->Delete(0); }},
        {"clearance", MarletDataOperationKind::Clearance,
         [](MarletDataPlayback*, TToyStorage* S) {
             S->FChosen->Clear();
             S->FItems->Clear();
         }},
        {"move", MarletDataOperationKind::Move,
         [](MarletDataPlayback*, TToyStorage* S) { S->FItems->Move(0, 2); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        TMarletDataClockFreeze freeze;
        c.Edit(this, A.get());
        bool found = false;
        for (int32_t i = 0; i < A->ChangeLog()->OperationCount(); ++i)
            found = found || A->ChangeLog()->GetOperation(i)->TypeCode() == c.Kind;
        EXPECT_TRUE(found);
        EXPECT_TRUE(PlayOntoB());
        EXPECT_FALSE(B->HasState(TMarletDataStorageStateItem::dssPlayback));
        // The file version counts each storage's own saves and changes; it is
        // not replicated content.
        B->SetFileVersion(A->FileVersion());
        EXPECT_EQ(Image(B.get()), Image(A.get()));
        EXPECT_EQ(B->ChangeLog()->OperationCount(), 0);
    }
}

TEST_F(MarletDataPlayback, EmptyLogReturnsFalseAndLeavesModifiedAlone)
{
    B->SetModified(true);
    EXPECT_FALSE(PlayOntoB());
    EXPECT_TRUE(B->Modified());
}

TEST_F(MarletDataPlayback, OverfilledLogRaisesTooMuchChanges)
{
    TMarletMemoryStream stream;
    const uint8_t overfilled = 1;
    stream.WriteBuffer(&overfilled, 1);
    stream.SetPosition(0);
    TMarletDataChangeLog log;
    log.LoadFromStream(stream);
    try {
        log.Playback(B.get());
        FAIL() << "no conflict";
    } catch (const EMarletDataConflict& e) {
        EXPECT_EQ(e.ConflictType(), TMarletDataConflictType::ctTooMuchChanges);
        EXPECT_EQ(e.Message(), QStringLiteral("Die Zahl der abzugleichenden Änderungen ist zu groß"));
    }
}

// A modification of version v applies to a target below v and conflicts with
// one at v or above.
TEST_F(MarletDataPlayback, ModificationVersionCheck)
{
    ItemOf(A.get(), 0)->SetName(QStringLiteral("x"));
    const int64_t recorded = ItemOf(A.get(), 0)->Version();
    for (int64_t target : {recorded - 1, recorded, recorded + 3}) {
        SCOPED_TRACE(target);
        ItemOf(B.get(), 0)->SetVersion(target);
        ItemOf(B.get(), 0)->SetChangedBy(QStringLiteral("bert"));
        if (target < recorded) {
            EXPECT_TRUE(PlayOntoB());
            EXPECT_EQ(ItemOf(B.get(), 0)->Version(), recorded);
            EXPECT_EQ(ItemOf(B.get(), 0)->FName, QStringLiteral("x"));
            EXPECT_EQ(ItemOf(B.get(), 0)->ChangedBy(), QStringLiteral("anna"));
            continue;
        }
        try {
            PlayOntoB();
            FAIL() << "no conflict";
        } catch (const EMarletDataConflict& e) {
            EXPECT_EQ(e.ConflictType(), TMarletDataConflictType::ctObjectModified);
            EXPECT_EQ(e.Message(), QStringLiteral("\"x\" wurde bereits von Benutzer \"bert\" modifiziert."));
        }
    }
}

TEST_F(MarletDataPlayback, MissingTargetsAndSkippedRecords)
{
    // A release of an object the target no longer has is skipped.
    ItemOf(A.get(), 2)->Free();
    {
        TMarletChangeLogLock lock(B->ChangeLog());
        ItemOf(B.get(), 2)->Free();
    }
    EXPECT_TRUE(PlayOntoB());
    EXPECT_EQ(B->FItems->Count(), 2);

    // A modification of a missing object names it.
    A->ChangeLog()->Clear();
    ItemOf(A.get(), 1)->SetName(QStringLiteral("gone"));
    {
        TMarletChangeLogLock lock(B->ChangeLog());
        ItemOf(B.get(), 1)->Free();
    }
    try {
        PlayOntoB();
        FAIL() << "no conflict";
    } catch (const EMarletDataConflict& e) {
        EXPECT_EQ(e.ConflictType(), TMarletDataConflictType::ctObjectMissing);
        EXPECT_EQ(e.Message(), QStringLiteral("gone existiert nicht mehr in der Zieldatenmenge"));
    }
}

TEST_F(MarletDataPlayback, InsertionRules)
{
    TMarletDataInsertion record;
    record.FListID = B->FChosen->ID();
    record.FListDisplayName = QStringLiteral("L");
    record.FObjectID = ItemOf(B.get(), 0)->ID();
    record.FListVersion = B->FChosen->Version() + 1;
    // Already in the list: skipped, nothing stamped.
    const int64_t before = B->FChosen->Version();
    record.Playback(B.get());
    EXPECT_EQ(B->FChosen->Count(), 1);
    EXPECT_EQ(B->FChosen->Version(), before);

    // An index past the end appends; the list takes the record's version.
    record.FObjectID = ItemOf(B.get(), 2)->ID();
    record.FListIndex = 7;
    record.Playback(B.get());
    EXPECT_EQ(B->FChosen->Item(1), ItemOf(B.get(), 2));
    EXPECT_EQ(B->FChosen->Version(), before + 1);

    // A dependent list at the record's version conflicts; an independent one never.
    record.FObjectID = ItemOf(B.get(), 1)->ID();
    EXPECT_THROW(record.Playback(B.get()), EMarletDataConflict);
    B->FChosen->SetItemsAreIndependent(true);
    record.FListIndex = 0;
    record.Playback(B.get());
    EXPECT_EQ(B->FChosen->Item(0), ItemOf(B.get(), 1));

    // Missing list.
    record.FListID = TMarletGuid::NewGuid();
    try {
        record.Playback(B.get());
        FAIL() << "no conflict";
    } catch (const EMarletDataConflict& e) {
        EXPECT_EQ(e.ConflictType(), TMarletDataConflictType::ctObjectListMissing);
        EXPECT_EQ(e.Message(), QStringLiteral("L existiert nicht mehr in der Zieldatenmenge"));
    }
}

// The third of five records conflicts: the first two are undone, byte for
// byte, with B's own log and Modified false.
TEST_F(MarletDataPlayback, ConflictInTheMiddleRollsBack)
{
    ItemOf(A.get(), 0)->SetName(QStringLiteral("one"));
    A->FChosen->Add(ItemOf(A.get(), 1));
    ItemOf(A.get(), 2)->SetName(QStringLiteral("three"));
    A->FItems->Move(0, 1);
    A->FChosen->Delete(0);
    ASSERT_EQ(A->ChangeLog()->OperationCount(), 5);

    B->ChangeLog()->Activate();
    ItemOf(B.get(), 2)->SetName(QStringLiteral("theirs"));
    B->SetModified(true);
    const QByteArray image = Image(B.get());
    const QByteArray log = LogBytes(B->ChangeLog());
    try {
        PlayOntoB();
        FAIL() << "no conflict";
    } catch (const EMarletDataConflict& e) {
        EXPECT_EQ(e.ConflictType(), TMarletDataConflictType::ctObjectModified);
    }
    EXPECT_EQ(Image(B.get()), image);
    EXPECT_EQ(LogBytes(B->ChangeLog()), log);
    EXPECT_FALSE(B->Modified());
    EXPECT_FALSE(B->HasState(TMarletDataStorageStateItem::dssPlayback));
    EXPECT_EQ(ItemOf(B.get(), 0)->FName, QStringLiteral("a"));
}

// A damaged record block, an unknown class, a damaged or foreign log stream:
// the error passes and the storage is as it was.
TEST_F(MarletDataPlayback, DamagedInputLeavesTheStorageAsItWas)
{
    AddItem(A.get(), QStringLiteral("new"));
    const QByteArray good = LogBytes(A->ChangeLog());
    const QByteArray image = Image(B.get());

    auto* creation = static_cast<TMarletDataCreation*>(A->ChangeLog()->GetOperation(0));
    const QByteArray block = creation->FObjectData;
    creation->FObjectData = block.left(block.size() / 2);
    EXPECT_ANY_THROW(PlayOntoB());
    EXPECT_EQ(Image(B.get()), image);

    creation->FObjectData = block;
    creation->FObjectClassName = QStringLiteral("Nowhere");
    EXPECT_THROW(PlayOntoB(), EMarletDataObjectReaderError);
    EXPECT_EQ(Image(B.get()), image);

    struct TStreamCase
    {
        const char* Name;
        QByteArray Bytes;
    };
    QByteArray unknownCode = good;
    unknownCode[5] = char(0x09); // the first record's type code
    const std::vector<TStreamCase> streams = {
        {"truncated", good.left(good.size() - 3)},
        {"unknown operation code", unknownCode},
        {"foreign bytes", QByteArray("<?xml version=\"1.0\"?><Storage/>")},
    };
    for (const TStreamCase& c : streams) {
        SCOPED_TRACE(c.Name);
        TMarletMemoryStream stream;
        stream.WriteBuffer(c.Bytes.constData(), c.Bytes.size());
        stream.SetPosition(0);
        TMarletDataChangeLog log;
        bool loaded = true;
        try {
            log.LoadFromStream(stream);
        } catch (const EMarletException&) {
            loaded = false;
            // Nothing of a failed read is left to be played back in part.
            EXPECT_TRUE(log.IsEmpty());
        }
        TMarletChangeLogLock lock(B->ChangeLog());
        if (loaded) // foreign bytes read as an overfilled log
            EXPECT_THROW(log.Playback(B.get()), EMarletDataConflict);
        else
            EXPECT_FALSE(log.Playback(B.get()));
        EXPECT_EQ(Image(B.get()), image);
    }
}

// A released item is detached from its owning list before it is freed, so
// that a later clearance of that list touches no freed object.
TEST_F(MarletDataPlayback, ReleaseDetachesFromTheOwningList)
{
    const TMarletGuid released = ItemOf(A.get(), 1)->ID();
    {
        TMarletDataClockFreeze freeze;
        ItemOf(A.get(), 1)->Free();
        A->FItems->Clear();
        EXPECT_TRUE(PlayOntoB());
    }
    EXPECT_EQ(B->FItems->Count(), 0);
    EXPECT_EQ(B->ObjectRegistry()->GetObject(released), nullptr);
}

// A sub-object is still held by its owner's field: the release leaves it to
// the owner instead of leaving that field dangling.
TEST_F(MarletDataPlayback, ReleaseOfASubObjectLeavesItToItsOwner)
{
    TToySettings* settings = ItemOf(B.get(), 0)->FSettings;
    TMarletDataRelease record;
    record.FObjectID = settings->ID();
    record.FObjectVersion = settings->Version() + 1;
    record.Playback(B.get());
    EXPECT_EQ(B->ObjectRegistry()->GetObject(settings->ID()), settings);
    EXPECT_EQ(ItemOf(B.get(), 0)->FSettings, settings);
    EXPECT_FALSE(Image(B.get()).isEmpty());
}

TEST_F(MarletDataPlayback, MemorySnapshotRoundTrip)
{
    B->ChangeLog()->Activate();
    ItemOf(B.get(), 0)->SetName(QStringLiteral("kept"));
    const QByteArray image = Image(B.get());
    const QByteArray log = LogBytes(B->ChangeLog());
    B->SetModified(true);

    TMarletDataMemorySnapshot snapshot(B.get());
    EXPECT_EQ(snapshot.Storage(), B.get());
    snapshot.Request();
    EXPECT_FALSE(B->Modified());
    EXPECT_EQ(snapshot.Stream().ToByteArray(), image + log);

    AddItem(B.get(), QStringLiteral("later"));
    ItemOf(B.get(), 0)->SetName(QStringLiteral("changed"));
    B->SetModified(true);
    snapshot.Rollback();
    EXPECT_EQ(Image(B.get()), image);
    EXPECT_EQ(LogBytes(B->ChangeLog()), log);
    EXPECT_FALSE(B->Modified());

    // A damaged snapshot gives the error and leaves the storage as it was.
    ItemOf(B.get(), 0)->SetName(QStringLiteral("now"));
    const QByteArray now = Image(B.get());
    snapshot.Stream().SetSize(image.size() / 2);
    EXPECT_ANY_THROW(snapshot.Rollback());
    EXPECT_EQ(Image(B.get()), now);
}

TEST_F(MarletDataPlayback, FileSnapshotBesideTheStorageFile)
{
    // Without a file name there is no snapshot file: saving and loading do nothing.
    TMarletDataSnapshot none(B.get());
    EXPECT_TRUE(none.FileName().isEmpty());
    const QByteArray image = Image(B.get());
    none.SaveToFile();
    none.LoadFromFile();
    EXPECT_EQ(Image(B.get()), image);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    B->SetFileName(dir.filePath(QStringLiteral("Plans/School.tesmar")));
    TMarletDataSnapshot snapshot(B.get());
    EXPECT_EQ(snapshot.FileName(),
              dir.filePath(QStringLiteral("Plans/School.tesmar.%1.snapshot").arg(snapshot.ID().ToString())));
    // Loading a snapshot that was never saved does nothing.
    snapshot.LoadFromFile();
    EXPECT_EQ(Image(B.get()), image);

    B->ChangeLog()->Activate();
    ItemOf(B.get(), 0)->SetName(QStringLiteral("saved"));
    const QByteArray saved = Image(B.get());
    const QByteArray log = LogBytes(B->ChangeLog());
    B->SetModified(true);
    snapshot.SaveToFile();
    EXPECT_FALSE(B->Modified());
    ASSERT_TRUE(QFile::exists(snapshot.FileName()));

    ItemOf(B.get(), 1)->SetName(QStringLiteral("later"));
    snapshot.LoadFromFile();
    EXPECT_EQ(Image(B.get()), saved);
    EXPECT_EQ(LogBytes(B->ChangeLog()), log);

    snapshot.DeleteFile();
    EXPECT_FALSE(QFile::exists(snapshot.FileName()));
}

} // namespace
