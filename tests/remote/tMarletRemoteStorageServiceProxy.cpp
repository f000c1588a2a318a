#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletGuid.h"
#include "foundation/MarletIO.h"
#include "foundation/PlatformZlibStreams.h"
#include "plan/uPlandaten.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletRemoteUtils.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "tools/TestPlanServer.h"
#include "tools/TestPlanStorage.h"
#include "tests/remote/RemotePlanSupport.h"

namespace tMarletRemoteStorageServiceProxy_ {

using Result = TMarletRemoteStorageSynchronizeResult;

// One client of the plan server with its own plan and storage proxy.
struct TStorageSide
{
    explicit TStorageSide(uint16_t APort, const QString& AUser = QStringLiteral("anna"))
    {
        Channel.SetRemoteHost(QStringLiteral("127.0.0.1"));
        Channel.SetRemotePort(APort);
        Channel.Deadline = 3000;
        Client.OnLogin = [this](TMarletRemoteClient* Sender) { Plan->ChangeLog()->SetUserName(Sender->UserName()); };
        Client.SetUserName(AUser);
        Client.SetPassword(QStringLiteral("x"));
        Client.Login();
    }
    TMarletTCPRemoteChannel Channel;
    TMarletRemoteClient Client{&Channel};
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};
    TMarletRemoteStorageServiceProxy Proxy{&Client, Plan.get()};

    TZETRaum* Room(const QString& ACode) const { return static_cast<TZETRaum*>(Plan->Raeume()->Find(ACode)); }
    TZETTermin* Appointment() const { return Plan->Veranstaltungen()->GetItem(0)->Termine()->GetItem(0); }
    Result Sync(QString* AMessage = nullptr)
    {
        QString message;
        const Result result = Proxy.Synchronize(message);
        if (AMessage)
            *AMessage = message;
        return result;
    }
};

using remotetest::TwoRoomPlanImage;
template <class T, class L>
T* StorageTestAdd(L* AList, const QString& ACode)
{
    return remotetest::AddCoded<T>(AList, ACode);
}
inline QByteArray StorageTestPlanImage()
{
    return TwoRoomPlanImage();
}

struct StorageFixture : ::testing::Test
{
    void SetUp() override
    {
        Server.ReadTimeout = 3000;
        Server.SetStorage(&Storage);
        Server.Start();
        Storage.AddDocument(PlanID, StorageTestPlanImage());
    }
    std::unique_ptr<TStorageSide> NewSide(bool Loaded = true, const QString& AUser = QStringLiteral("anna"))
    {
        auto side = std::make_unique<TStorageSide>(Server.Port(), AUser);
        if (Loaded)
            side->Proxy.Load(PlanID, QStringLiteral("Plan"));
        return side;
    }

    TMarletGuid PlanID = TMarletGuid::NewGuid();
    platform::TTestPlanStorage Storage{[] { return static_cast<TMarletDataStorage*>(NewDataObject<TZETPlan>()); }};
    platform::TTestPlanServer Server;
};

} // namespace tMarletRemoteStorageServiceProxy_

using MarletRemoteStorageServiceProxy = tMarletRemoteStorageServiceProxy_::StorageFixture;
using tMarletRemoteStorageServiceProxy_::Result;
using tMarletRemoteStorageServiceProxy_::StorageTestAdd;
using tMarletRemoteStorageServiceProxy_::StorageTestPlanImage;

TEST_F(MarletRemoteStorageServiceProxy, LoadTakesThePlanAndGoesOnlineCloseEmptiesIt)
{
    auto side = NewSide(false);
    TMarletRemoteStorageServiceProxy& proxy = side->Proxy;
    EXPECT_EQ(proxy.Status(), TMarletRemoteStorageStatus::ssOffline);
    EXPECT_TRUE(TMarletGuid(proxy.FileID()).IsEmpty());
    // Before the first load neither a reload nor a close does anything.
    proxy.Load();
    proxy.Close();
    EXPECT_EQ(Server.ConnectionCount(), 1); // the login only
    EXPECT_EQ(side->Sync(), Result::ssrNoNewData);

    std::vector<TMarletRemoteStorageOperation> seen;
    proxy.BeforeStreaming = [&](TMarletRemoteStorageServiceProxy* P) { seen.push_back(P->Operation()); };
    proxy.AfterStreaming = [&](TMarletRemoteStorageServiceProxy* P) { seen.push_back(P->Operation()); };
    proxy.Load(PlanID, QStringLiteral("Plan"));
    EXPECT_EQ(seen, (std::vector<TMarletRemoteStorageOperation>(2, TMarletRemoteStorageOperation::soLoad)));
    EXPECT_EQ(proxy.Operation(), TMarletRemoteStorageOperation::soNone);
    EXPECT_EQ(proxy.Status(), TMarletRemoteStorageStatus::ssOnline);
    EXPECT_EQ(TMarletGuid(proxy.FileID()), PlanID);
    EXPECT_EQ(proxy.FileName(), QStringLiteral("Plan"));
    ASSERT_EQ(side->Plan->Raeume()->Count(), 2);
    EXPECT_TRUE(side->Plan->ChangeLog()->Active());
    EXPECT_TRUE(side->Plan->ChangeLog()->IsEmpty());
    EXPECT_EQ(side->Appointment()->Raeume()->GetItem(0), side->Room(QStringLiteral("R1")));

    proxy.Close();
    EXPECT_EQ(proxy.Status(), TMarletRemoteStorageStatus::ssOffline);
    EXPECT_EQ(side->Plan->Raeume()->Count(), 0);
    EXPECT_FALSE(side->Plan->ChangeLog()->Active());
    // The document is kept, so that a reload opens it again.
    proxy.Load();
    EXPECT_EQ(side->Plan->Raeume()->Count(), 2);

    // A missing document raises code 1 and leaves the proxy as it was.
    try {
        proxy.Load(TMarletGuid::NewGuid(), QStringLiteral("Fehlt"));
        ADD_FAILURE() << "loaded";
    } catch (const EMarletRemoteStorageServiceError& e) {
        EXPECT_EQ(e.ErrorCode(), MarletRemoteStorageError::DocumentNotFound);
    }
    EXPECT_EQ(TMarletGuid(proxy.FileID()), PlanID);
    EXPECT_EQ(proxy.Status(), TMarletRemoteStorageStatus::ssOnline);
    EXPECT_EQ(proxy.Operation(), TMarletRemoteStorageOperation::soNone);
    // With OnError the error goes there instead.
    int errors = 0;
    proxy.OnError = [&](TMarletRemoteStorageServiceProxy*, const std::exception&) { ++errors; };
    proxy.Load(TMarletGuid::NewGuid(), QStringLiteral("Fehlt"));
    EXPECT_EQ(errors, 1);
}

TEST_F(MarletRemoteStorageServiceProxy, AChangedRoomOfALessonReachesTheSecondClient)
{
    auto first = NewSide();
    auto second = NewSide();
    // Nothing new yet.
    EXPECT_EQ(second->Sync(), Result::ssrNoNewData);

    TZETTermin* appointment = first->Appointment();
    appointment->Raeume()->Remove(first->Room(QStringLiteral("R1")));
    appointment->Raeume()->Add(first->Room(QStringLiteral("R2")));
    ASSERT_FALSE(first->Plan->ChangeLog()->IsEmpty());
    // The edit goes up; the server has nothing for the sender.
    EXPECT_EQ(first->Sync(), Result::ssrNoNewData);
    EXPECT_TRUE(first->Plan->ChangeLog()->IsEmpty());
    EXPECT_EQ(Storage.ChangeLogCount(PlanID), 1);

    EXPECT_EQ(second->Sync(), Result::ssrNewData);
    ASSERT_EQ(second->Appointment()->Raeume()->Count(), 1);
    EXPECT_EQ(second->Appointment()->Raeume()->GetItem(0), second->Room(QStringLiteral("R2")));
    // The playback is not logged as a local change, and the edit does not
    // come back to either side.
    EXPECT_TRUE(second->Plan->ChangeLog()->IsEmpty());
    EXPECT_EQ(second->Plan->ChangeLog()->LockCount(), 0);
    EXPECT_EQ(second->Sync(), Result::ssrNoNewData);
    EXPECT_EQ(first->Sync(), Result::ssrNoNewData);

    // Both zipped forms are zlib streams at level 9 (header 78 DA).
    TMarletDataChangeLog log;
    EXPECT_TRUE(MarletRemoteStorage::ZippedChangeLog(&log).startsWith("\x78\xDA"));
    EXPECT_TRUE(Storage.Image(PlanID).startsWith("\x78\xDA"));
    // A third client that loads now sees the edit in the server's image.
    auto third = NewSide();
    EXPECT_EQ(third->Appointment()->Raeume()->GetItem(0), third->Room(QStringLiteral("R2")));
}

TEST_F(MarletRemoteStorageServiceProxy, ConflictingEditsGiveAConflictAndAReloadOnTheSecond)
{
    auto first = NewSide();
    auto second = NewSide();
    first->Room(QStringLiteral("R1"))->SetBezeichnung(QStringLiteral("Aula"));
    second->Room(QStringLiteral("R1"))->SetBezeichnung(QStringLiteral("Turnhalle"));
    EXPECT_EQ(first->Sync(), Result::ssrNoNewData);

    QString message;
    EXPECT_EQ(second->Sync(&message), Result::ssrConflict);
    EXPECT_FALSE(message.isEmpty());
    // The local log is kept, and the server took nothing of it.
    EXPECT_FALSE(second->Plan->ChangeLog()->IsEmpty());
    EXPECT_EQ(Storage.ChangeLogCount(PlanID), 1);
    // The user of the result reloads the whole plan.
    second->Proxy.Load();
    EXPECT_EQ(second->Room(QStringLiteral("R1"))->Bezeichnung(), QStringLiteral("Aula"));
    EXPECT_TRUE(second->Plan->ChangeLog()->IsEmpty());
    EXPECT_EQ(second->Sync(), Result::ssrNoNewData);
}

TEST_F(MarletRemoteStorageServiceProxy, AServerThatForgotTheLogGivesOutOfSyncUntilTheReload)
{
    auto first = NewSide();
    auto second = NewSide();
    first->Room(QStringLiteral("R2"))->SetBezeichnung(QStringLiteral("Labor"));
    Storage.ForgetChangeLogs(PlanID);
    QString message;
    // Both methods answer code 4: the pull of the one without edits, the
    // synchronisation of the one with edits, which keeps them.
    EXPECT_EQ(second->Sync(&message), Result::ssrChangeLogOutOfSync);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(first->Sync(&message), Result::ssrChangeLogOutOfSync);
    EXPECT_FALSE(first->Plan->ChangeLog()->IsEmpty());
    second->Proxy.Load();
    EXPECT_EQ(second->Sync(), Result::ssrNoNewData);
}

TEST_F(MarletRemoteStorageServiceProxy, StoreSendsThePlanAndOthersAreOutOfSync)
{
    auto first = NewSide();
    auto second = NewSide();
    StorageTestAdd<TZETRaum>(first->Plan->Raeume(), QStringLiteral("R3"));
    first->Proxy.Store();
    EXPECT_TRUE(first->Plan->ChangeLog()->IsEmpty());
    EXPECT_EQ(first->Sync(), Result::ssrNoNewData);
    EXPECT_EQ(second->Sync(), Result::ssrChangeLogOutOfSync);
    second->Proxy.Load();
    EXPECT_NE(second->Room(QStringLiteral("R3")), nullptr);
}

// The result table against scripted server behaviour: what the server
// answers to the one method the state of the local log calls.
TEST_F(MarletRemoteStorageServiceProxy, SynchronizeGivesTheResultOfTheServersAnswer)
{
    struct TCase
    {
        const char* What;
        bool LocalEdit;         // method 4 instead of 2
        uint16_t ErrorCode;     // scripted error code, 0: the storage's own answer
        bool OtherEdited;       // another client sent a change before
        Result Expected;
        bool LocalLogKept;
        bool Changed;           // the other client's edit arrived
    };
    const std::vector<TCase> cases = {
        {"pull, nothing new", false, 0, false, Result::ssrNoNewData, false, false},
        {"pull, new data", false, 0, true, Result::ssrNewData, false, true},
        {"pull, code 2", false, 2, true, Result::ssrNoNewData, false, false},
        {"pull, code 4", false, 4, true, Result::ssrChangeLogOutOfSync, false, false},
        {"sync, nothing new", true, 0, false, Result::ssrNoNewData, false, false},
        {"sync, new data", true, 0, true, Result::ssrNewData, false, true},
        {"sync, code 2", true, 2, false, Result::ssrConflict, true, false},
        {"sync, code 4", true, 4, false, Result::ssrChangeLogOutOfSync, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Storage.AddDocument(PlanID, StorageTestPlanImage());
        auto side = NewSide();
        if (c.OtherEdited) {
            auto other = NewSide();
            other->Room(QStringLiteral("R2"))->SetBezeichnung(QStringLiteral("Neu"));
            ASSERT_EQ(other->Sync(), Result::ssrNoNewData);
        }
        if (c.LocalEdit)
            side->Room(QStringLiteral("R1"))->SetBezeichnung(QStringLiteral("Lokal"));
        if (c.ErrorCode != 0)
            Server.ScriptResponseError(c.ErrorCode, QStringLiteral("Meldung %1").arg(c.ErrorCode));
        QString message;
        EXPECT_EQ(side->Sync(&message), c.Expected);
        const bool conflictLike = c.Expected == Result::ssrConflict || c.Expected == Result::ssrChangeLogOutOfSync;
        EXPECT_EQ(message, conflictLike ? QStringLiteral("Meldung %1").arg(c.ErrorCode) : QString());
        EXPECT_EQ(side->Plan->ChangeLog()->IsEmpty(), !c.LocalLogKept);
        EXPECT_EQ(side->Room(QStringLiteral("R2"))->Bezeichnung() == QStringLiteral("Neu"), c.Changed);
        EXPECT_EQ(side->Room(QStringLiteral("R1"))->Bezeichnung() == QStringLiteral("Lokal"), c.LocalEdit);
        EXPECT_TRUE(side->Proxy.ServerChangeLog()->IsEmpty());
    }
}

// Server changes that do not fit the local plan: the playback rolls the
// plan back, keeps the server's changes and reports a conflict.
TEST_F(MarletRemoteStorageServiceProxy, APlaybackConflictRollsBackAndKeepsTheServerLog)
{
    auto side = NewSide();
    auto other = NewSide();
    // The other client renames R2 and then R1; the first change fits, the
    // second meets a room that this plan no longer has.
    other->Room(QStringLiteral("R2"))->SetBezeichnung(QStringLiteral("Zwei"));
    other->Room(QStringLiteral("R1"))->SetBezeichnung(QStringLiteral("Eins"));
    ASSERT_EQ(other->Sync(), Result::ssrNoNewData);
    // Taken out while the log is off: a change the server never saw.
    {
        TMarletChangeLogLock lock(side->Plan->ChangeLog());
        side->Plan->Raeume()->Delete(side->Plan->Raeume()->IndexOf(side->Room(QStringLiteral("R1"))));
    }
    ASSERT_EQ(side->Room(QStringLiteral("R1")), nullptr);
    QString message;
    EXPECT_EQ(side->Sync(&message), Result::ssrConflict);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(side->Room(QStringLiteral("R2"))->Bezeichnung(), QString());
    EXPECT_EQ(side->Plan->Raeume()->Count(), 1);
    EXPECT_EQ(side->Proxy.ServerChangeLog()->OperationCount(), 2);
    EXPECT_TRUE(side->Plan->ChangeLog()->IsEmpty());
    // The next round adds the server's newer changes behind them.
    other->Room(QStringLiteral("R2"))->SetKuerzel(QStringLiteral("R22"));
    ASSERT_EQ(other->Sync(), Result::ssrNoNewData);
    EXPECT_EQ(side->Sync(), Result::ssrConflict);
    EXPECT_EQ(side->Proxy.ServerChangeLog()->OperationCount(), 3);
}

// A document that the server no longer has is an error of the
// synchronisation, not "nothing new" or a conflict: the caller goes offline
// instead of showing a stale plan as current. The local changes stay.
TEST_F(MarletRemoteStorageServiceProxy, ADocumentThatIsGoneRaisesNotFoundAndKeepsTheLocalLog)
{
    for (const bool localEdit : {false, true}) {
        SCOPED_TRACE(localEdit ? "sync" : "pull");
        Storage.AddDocument(PlanID, StorageTestPlanImage());
        auto side = NewSide();
        if (localEdit)
            side->Room(QStringLiteral("R1"))->SetBezeichnung(QStringLiteral("Lokal"));
        Server.ScriptResponseError(MarletRemoteStorageError::DocumentNotFound, QStringLiteral("weg"));
        try {
            side->Sync();
            ADD_FAILURE() << "no error";
        } catch (const EMarletRemoteStorageServiceError& e) {
            EXPECT_EQ(e.ErrorCode(), MarletRemoteStorageError::DocumentNotFound);
        }
        EXPECT_EQ(side->Plan->ChangeLog()->IsEmpty(), !localEdit);
        EXPECT_EQ(side->Proxy.Operation(), TMarletRemoteStorageOperation::soNone);
    }
}

// Zipped answers whose zlib stream is sound but holds no whole change log:
// each is a read error, and the plan and the local log stay as they were.
TEST_F(MarletRemoteStorageServiceProxy, AChangeLogThatInflatesToGarbageIsAReadError)
{
    auto zipped = [](const QByteArray& APlain) {
        TMarletMemoryStream stream;
        {
            platform::TZCompressionStream zip(stream, 9);
            zip.Write(APlain.constData(), int32_t(APlain.size()));
            zip.Finish();
        }
        return stream.Extract();
    };
    const QByteArray negativeCount = QByteArray(1, '\0') + QByteArray::fromHex("ffffffff");
    const QByteArray trailing = QByteArray(1, '\0') + QByteArray(4, '\0') + QByteArray("Müll");
    struct TCase
    {
        const char* What;
        QByteArray Binary;
    };
    const std::vector<TCase> cases = {
        {"negative count", zipped(negativeCount)},
        {"bytes behind the log", zipped(trailing)},
        {"nothing inflated", zipped(QByteArray())},
        {"not zlib", QByteArray("kein zlib-Strom")},
    };
    for (const bool localEdit : {false, true}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.What) + (localEdit ? ", sync" : ", pull"));
            Storage.AddDocument(PlanID, StorageTestPlanImage());
            auto side = NewSide();
            if (localEdit)
                side->Room(QStringLiteral("R1"))->SetBezeichnung(QStringLiteral("Lokal"));
            Server.SetRequestHandler([&](TMarletRemoteRequest&, TMarletRemoteResponse& AResponse) {
                AResponse.ParamsQueue()->PushBinary(MarletRemoteStorage::StreamOf(c.Binary), true);
            });
            Server.SetStorage(nullptr);
            EXPECT_THROW(side->Sync(), EMarletRemoteError);
            Server.SetRequestHandler({});
            Server.SetStorage(&Storage);
            EXPECT_EQ(side->Plan->ChangeLog()->IsEmpty(), !localEdit);
            EXPECT_EQ(side->Plan->Raeume()->Count(), 2);
            EXPECT_TRUE(side->Proxy.ServerChangeLog()->IsEmpty());
        }
    }
}

// Three clients add rooms to one list, each between the others' rounds:
// in the end every client holds the rooms in the server's order.
TEST_F(MarletRemoteStorageServiceProxy, ThreeClientsEditingOneListEndInTheServersOrder)
{
    std::vector<std::unique_ptr<tMarletRemoteStorageServiceProxy_::TStorageSide>> sides;
    for (int i = 0; i < 3; ++i)
        sides.push_back(NewSide());
    auto codes = [](const TZETPlan* APlan) {
        QStringList result;
        for (int32_t i = 0; i < APlan->Raeume()->Count(); ++i)
            result.append(APlan->Raeume()->GetItem(i)->Kuerzel());
        return result;
    };
    int next = 0;
    for (int round = 0; round < 3; ++round) {
        // Everyone edits before anyone synchronises.
        for (auto& side : sides) {
            StorageTestAdd<TZETRaum>(side->Plan->Raeume(), QStringLiteral("N%1").arg(++next));
            if (next % 2 == 0)
                side->Plan->Raeume()->Move(side->Plan->Raeume()->Count() - 1, 0);
        }
        for (auto& side : sides)
            ASSERT_NE(side->Sync(), Result::ssrConflict);
    }
    for (auto& side : sides)
        ASSERT_NE(side->Sync(), Result::ssrConflict);
    TMarletDataPtr<TZETPlan> server(NewDataObject<TZETPlan>());
    {
        std::unique_ptr<TMarletMemoryStream> stream(MarletRemoteStorage::StreamOf(Storage.Image(PlanID)));
        server->LoadFromZIPStream(*stream);
    }
    const QStringList expected = codes(server.get());
    ASSERT_EQ(expected.size(), 2 + 9);
    for (size_t i = 0; i < sides.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(codes(sides[i]->Plan.get()), expected);
    }
}

namespace tMarletRemoteStorageServiceProxy_ {

// The unsent changes of a client, kept across a reload: what the server
// took already (its answer was lost) is skipped, what still fits is played
// back and sent with the next round, and what another user's change
// overtook is named.
TEST_F(MarletRemoteStorageServiceProxy, UnsentChangesKeptAcrossAReloadArePlayedBackOrNamed)
{
    auto side = NewSide(true, QStringLiteral("anna"));
    auto other = NewSide(true, QStringLiteral("bert"));
    auto pending = [&] { return MarletRemoteStorage::ZippedChangeLog(side->Plan->ChangeLog()); };

    // 1. The server took the changes, the answer got lost: after the reload
    // nothing is left to do.
    side->Room(QStringLiteral("R1"))->SetBezeichnung(QStringLiteral("Aula"));
    StorageTestAdd<TZETRaum>(side->Plan->Raeume(), QStringLiteral("N1"));
    const QByteArray taken = pending();
    ASSERT_EQ(side->Sync(), Result::ssrNoNewData);
    side->Proxy.Load();
    QStringList notApplied;
    MarletRemoteStorage::ReplayChangeLog(side->Plan.get(), taken, notApplied);
    EXPECT_TRUE(notApplied.isEmpty()) << notApplied.join(u',').toStdString();
    EXPECT_TRUE(side->Plan->ChangeLog()->IsEmpty());
    EXPECT_EQ(side->Plan->Raeume()->Count(), 3);

    // 2. The server forgot the logs (a restart): the reload loses nothing,
    // the changes go out with the next round and reach the other client.
    ASSERT_EQ(other->Sync(), Result::ssrNewData);
    side->Room(QStringLiteral("R2"))->SetBezeichnung(QStringLiteral("Musiksaal"));
    StorageTestAdd<TZETRaum>(side->Plan->Raeume(), QStringLiteral("N2"));
    const QByteArray unsent = pending();
    Storage.ForgetChangeLogs(PlanID);
    ASSERT_EQ(side->Sync(), Result::ssrChangeLogOutOfSync);
    side->Proxy.Load();
    ASSERT_EQ(side->Room(QStringLiteral("N2")), nullptr);
    MarletRemoteStorage::ReplayChangeLog(side->Plan.get(), unsent, notApplied);
    EXPECT_TRUE(notApplied.isEmpty()) << notApplied.join(u',').toStdString();
    EXPECT_EQ(side->Room(QStringLiteral("R2"))->Bezeichnung(), QStringLiteral("Musiksaal"));
    ASSERT_NE(side->Room(QStringLiteral("N2")), nullptr);
    EXPECT_FALSE(side->Plan->ChangeLog()->IsEmpty());
    ASSERT_EQ(side->Sync(), Result::ssrNoNewData);
    other->Proxy.Load();
    EXPECT_EQ(other->Room(QStringLiteral("R2"))->Bezeichnung(), QStringLiteral("Musiksaal"));
    EXPECT_NE(other->Room(QStringLiteral("N2")), nullptr);

    // 3. Another user changed the same room first: that change is named,
    // the rest still goes through.
    side->Room(QStringLiteral("R1"))->SetBezeichnung(QStringLiteral("Bühne"));
    side->Room(QStringLiteral("N1"))->SetBezeichnung(QStringLiteral("Werkraum"));
    const QByteArray overtaken = pending();
    other->Room(QStringLiteral("R1"))->SetBezeichnung(QStringLiteral("Mensa"));
    ASSERT_EQ(other->Sync(), Result::ssrNoNewData);
    ASSERT_EQ(side->Sync(), Result::ssrConflict);
    side->Proxy.Load();
    MarletRemoteStorage::ReplayChangeLog(side->Plan.get(), overtaken, notApplied);
    ASSERT_EQ(notApplied.size(), 1);
    EXPECT_TRUE(notApplied[0].startsWith(QStringLiteral("Änderung an"))) << notApplied[0].toStdString();
    EXPECT_EQ(side->Room(QStringLiteral("R1"))->Bezeichnung(), QStringLiteral("Mensa"));
    EXPECT_EQ(side->Room(QStringLiteral("N1"))->Bezeichnung(), QStringLiteral("Werkraum"));
    ASSERT_EQ(side->Sync(), Result::ssrNoNewData);

    // A damaged log changes nothing.
    EXPECT_THROW(MarletRemoteStorage::ReplayChangeLog(side->Plan.get(), QByteArray("kaputt"), notApplied),
                 EMarletRemoteError);
}

} // namespace tMarletRemoteStorageServiceProxy_
