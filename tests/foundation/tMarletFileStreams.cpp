/*
 * Exercises TMarletFileStream on real files: opening modes, positions and sizes, sharing between
 * openers in one or two processes, fallback openings and timed retries. The fixture gives each
 * test a new folder with a 100-byte file, and CodeOf turns a raised error into its number so that
 * outcomes compare as plain codes. A stream keeps its share mode until it is destroyed, so the
 * block scopes and the temporaries inside lambdas decide which openers overlap.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>

#include "foundation/MarletFileStreams.h"
#include "platform/SystemErrors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "support/ChildProcess.h"

namespace {

using M = TMarletFileOpenMode;
using S = TMarletFileAccessMode;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, which changes to the system time cannot shift, and cuts fractions off, so
// 99.9 ms counts as 99.
int64_t MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class MarletFileStreams : public ::testing::Test
{
protected:
    QTemporaryDir FDir;
    QString FFile;

    void SetUp() override
    {
        FFile = FDir.path() + QStringLiteral("/data.bin");
        // The local QFile closes when SetUp returns, so the 100 bytes are written and no handle is
        // left open when the test body starts.
        QFile f(FFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'a'));
    }

    // The code of the error an opening raises, 0 when it opened.
    static int CodeOf(const std::function<void()>& open)
    {
        // Catches just EMarletFileHandleError; another exception type passes through and fails the
        // test. The message is checked on the way, so each expected code also verifies its text.
        try {
            open();
        } catch (const EMarletFileHandleError& e) {
            EXPECT_EQ(e.Message(), EMarletWin32Error::FormatMessage(e.ErrorCode(), platform::SystemErrorText(e.ErrorCode())));
            return e.ErrorCode();
        }
        return 0;
    }
};

} // namespace

TEST_F(MarletFileStreams, OpenModes)
{
    const QString missing = FDir.path() + QStringLiteral("/missing.bin");
    EXPECT_EQ(CodeOf([&] { TMarletFileStream s(missing, M::fomOpenRead, S::famShareDenyNone); }), 2);
    EXPECT_EQ(CodeOf([&] { TMarletFileStream s(FDir.path() + QStringLiteral("/no/x.bin"), M::fomOpenRead, S::famShareDenyNone); }), 3);
    EXPECT_EQ(CodeOf([&] { TMarletFileStream s(FDir.path(), M::fomOpenRead, S::famShareDenyNone); }), 5);
    // The failed openings above must not have created the file as a side effect.
    EXPECT_FALSE(QFile::exists(missing));

    {
        // OpenMode tells what the opening did, not what was asked: the missing file was made, so
        // it reads fomCreate. The existing file below gives fomOpenReadWrite and keeps its 100
        // bytes.
        TMarletFileStream s(missing, M::fomOpenReadWriteOrCreate, S::famShareExclusive);
        EXPECT_EQ(s.OpenMode(), M::fomCreate);
        EXPECT_EQ(s.AccessMode(), S::famShareExclusive);
        EXPECT_EQ(s.Name(), missing);
    }
    {
        TMarletFileStream s(FFile, M::fomOpenReadWriteOrCreate, S::famShareExclusive);
        EXPECT_EQ(s.OpenMode(), M::fomOpenReadWrite);
        EXPECT_EQ(s.Size(), 100);
    }
    {
        TMarletFileStream s(FFile, M::fomCreate, S::famShareExclusive);
        EXPECT_EQ(s.Size(), 0);
    }
    EXPECT_EQ(QFileInfo(FFile).size(), 0);
}

TEST_F(MarletFileStreams, ReadWriteSeekAndSize)
{
    TMarletFileStream s(FFile, M::fomOpenReadWrite, S::famShareDenyNone);
    // The position runs from 100 to 103 with the write, then back by 3 to 100. Reading 8 bytes
    // from there yields the 3 that are left, and the next read yields 0.
    EXPECT_EQ(s.Seek(0, platform::TSeekOrigin::soEnd), 100);
    EXPECT_EQ(s.Write("xyz", 3), 3);
    EXPECT_EQ(s.Size(), 103);
    EXPECT_EQ(s.Seek(-3, platform::TSeekOrigin::soCurrent), 100);
    char buffer[8] = {};
    EXPECT_EQ(s.Read(buffer, 8), 3);
    EXPECT_EQ(QByteArray(buffer, 3), "xyz");
    EXPECT_EQ(s.Read(buffer, 8), 0); // the end
    EXPECT_THROW(s.Seek(-1, platform::TSeekOrigin::soBeginning), EMarletFileHandleError);

    // Shrinking from 103 to 10 also leaves the position at 10. SetEndOfFile then cuts at the
    // current position, so moving to 4 first makes the size 4.
    s.SetSize(10);
    EXPECT_EQ(s.Size(), 10);
    EXPECT_EQ(s.Position(), 10);
    s.SetPosition(4);
    s.SetEndOfFile();
    EXPECT_EQ(s.Size(), 4);

    // What the opening mode does not allow fails with access denied.
    TMarletFileStream reader(FFile, M::fomOpenRead, S::famShareDenyNone);
    EXPECT_EQ(CodeOf([&] { reader.Write("x", 1); }), 5);
    TMarletFileStream writer(FFile, M::fomOpenWrite, S::famShareDenyNone);
    EXPECT_EQ(CodeOf([&] { writer.Read(buffer, 1); }), 5);
}

TEST_F(MarletFileStreams, ClearEmptiesTheFile)
{
    TMarletFileStream s(FFile, M::fomOpenReadWrite, S::famShareDenyWrite);
    // Moves away from the start so that the check for position 0 shows Clear resetting it.
    s.Seek(50, platform::TSeekOrigin::soBeginning);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
    TMarletFileStream reader(FFile, M::fomOpenRead, S::famShareDenyNone);
    EXPECT_NO_THROW(reader.Clear()); // a failure is not reported
}

// A first opener, then a second one: does the second open?
TEST_F(MarletFileStreams, ShareModesBetweenOpeners)
{
    struct Case { M FirstMode; S FirstShare; M SecondMode; S SecondShare; int Code; };
    // Sharing is checked both ways: the first opener's share mode must allow the second's access,
    // and the second's share mode must allow the access the first already has. Two readers denying
    // writes get along, as neither writes. A writer followed by a reader that denies writes gives
    // 32, though the writer itself denies nothing.
    const Case cases[] = {
        {M::fomOpenRead, S::famShareDenyWrite, M::fomOpenRead, S::famShareDenyWrite, 0},
        {M::fomOpenRead, S::famShareDenyWrite, M::fomOpenReadWrite, S::famShareDenyNone, 32},
        {M::fomOpenRead, S::famShareDenyWrite, M::fomOpenWrite, S::famShareDenyNone, 32},
        {M::fomOpenRead, S::famShareDenyWrite, M::fomCreate, S::famShareDenyNone, 32},
        {M::fomOpenRead, S::famShareExclusive, M::fomOpenRead, S::famShareDenyNone, 32},
        {M::fomOpenRead, S::famShareDenyRead, M::fomOpenRead, S::famShareDenyNone, 32},
        {M::fomOpenRead, S::famShareDenyRead, M::fomOpenWrite, S::famShareDenyNone, 0},
        {M::fomOpenReadWrite, S::famShareDenyNone, M::fomOpenRead, S::famShareDenyNone, 0},
        // The second denies what the first already does.
        {M::fomOpenReadWrite, S::famShareDenyNone, M::fomOpenRead, S::famShareDenyWrite, 32},
        {M::fomOpenRead, S::famShareDenyNone, M::fomOpenWrite, S::famShareDenyRead, 32},
        {M::fomOpenWrite, S::famShareDenyNone, M::fomOpenWrite, S::famShareDenyNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.FirstMode) << "/" << int(c.FirstShare) << " then "
                                          << int(c.SecondMode) << "/" << int(c.SecondShare));
        // Lives for one pass of the loop, so each row starts with the file free.
        TMarletFileStream first(FFile, c.FirstMode, c.FirstShare);
        EXPECT_EQ(CodeOf([&] { TMarletFileStream second(FFile, c.SecondMode, c.SecondShare); }), c.Code);
    }
    // A refused fomCreate did not empty the file.
    EXPECT_EQ(QFileInfo(FFile).size(), 100);
    // Closing gives the file free again.
    { TMarletFileStream exclusive(FFile, M::fomOpenReadWrite, S::famShareExclusive); }
    EXPECT_EQ(CodeOf([&] { TMarletFileStream again(FFile, M::fomOpenReadWrite, S::famShareExclusive); }), 0);
}

TEST_F(MarletFileStreams, TwoReadersDenyingWritesKeepOutAWriter)
{
    TMarletFileStream a(FFile, M::fomOpenRead, S::famShareDenyWrite);
    TMarletFileStream b(FFile, M::fomOpenRead, S::famShareDenyWrite);
    // The sharing violation is not retried by the time-out constructor.
    const auto start = Clock::now();
    EXPECT_EQ(CodeOf([&] { TMarletFileStream c(FFile, M::fomOpenWrite, S::famShareDenyNone, 1000); }), 32);
    EXPECT_LT(MsSince(start), 500); // a retry would take the whole second
}

// The share modes hold against another process too.
TEST_F(MarletFileStreams, AnotherProcessHoldingTheFileDenyWrite)
{
    // The child never deletes its stream, so the file stays held until the child process ends.
    // Returning true tells the parent that the opening worked.
    testsupport::ChildProcess child([&] {
        try {
            new TMarletFileStream(FFile, M::fomOpenRead, S::famShareDenyWrite);
            return true;
        } catch (...) {
            return false;
        }
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(CodeOf([&] { TMarletFileStream w(FFile, M::fomOpenReadWrite, S::famShareDenyNone); }), 32);
    // The second reader passes because it asks for reading alone, and the child's stream does not
    // write.
    EXPECT_EQ(CodeOf([&] { TMarletFileStream r(FFile, M::fomOpenRead, S::famShareDenyWrite); }), 0);
    child.Finish();
    EXPECT_EQ(CodeOf([&] { TMarletFileStream w(FFile, M::fomOpenReadWrite, S::famShareDenyNone); }), 0);
}

TEST_F(MarletFileStreams, FallbackPair)
{
    // Stays open for the whole test; its write access is what makes each later attempt to deny
    // writes fail.
    TMarletFileStream writer(FFile, M::fomOpenReadWrite, S::famShareDenyNone);
    // Denying writes fails while the writer is there; the shared pair opens.
    TMarletFileStream s(FFile, M::fomOpenRead, S::famShareDenyWrite, M::fomOpenRead, S::famShareDenyNone);
    EXPECT_EQ(s.AccessMode(), S::famShareDenyNone);
    // Only the first pair is used when it opens.
    TMarletFileStream t(FFile, M::fomOpenRead, S::famShareDenyNone, M::fomOpenRead, S::famShareExclusive);
    EXPECT_EQ(t.AccessMode(), S::famShareDenyNone);
    // An error of the fallback attempt passes through.
    EXPECT_EQ(CodeOf([&] {
        TMarletFileStream u(FFile, M::fomOpenRead, S::famShareExclusive, M::fomOpenRead, S::famShareDenyWrite);
    }), 32);
}

// Access denied is retried every 100 ms until the time-out has passed.
TEST_F(MarletFileStreams, TimeOutRetriesAccessDenied)
{
    const QString path = FDir.path() + QStringLiteral("/later.bin");
    ASSERT_TRUE(QDir().mkdir(path)); // a folder cannot be opened as a file: access denied
    struct Case { uint32_t TimeOut; int64_t AtLeast; };
    // Waits come in steps of 100 ms. For 250 they end near 100, 200 and 300 ms, and the third is
    // the first past the limit, hence at least 290. A time-out of 0 still waits one step, hence
    // 95.
    for (const Case& c : {Case{0, 95}, Case{250, 290}}) {
        SCOPED_TRACE(c.TimeOut);
        const auto start = Clock::now();
        EXPECT_EQ(CodeOf([&] { TMarletFileStream s(path, M::fomOpenRead, S::famShareDenyNone, c.TimeOut); }), 5);
        EXPECT_GE(MsSince(start), c.AtLeast);
    }
    // The exchange comes after about 150 ms, so the first attempts meet the folder and a later
    // one, well within the 3000 ms, meets the file.
    std::thread replace([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // The file takes the folder's place whole, in one atomic exchange, so
        // the opener never sees it missing or empty.
        const QString ready = path + QStringLiteral(".ready");
        QFile f(ready);
        if (f.open(QIODevice::WriteOnly))
            f.write("ok");
        f.close();
        // A plain rename cannot put a file in a folder's place. The exchange swaps both entries,
        // so the folder ends up under the ".ready" name.
        renameat2(AT_FDCWD, QFile::encodeName(ready).constData(), AT_FDCWD,
                  QFile::encodeName(path).constData(), RENAME_EXCHANGE);
    });
    std::unique_ptr<TMarletFileStream> s;
    EXPECT_NO_THROW(s = std::make_unique<TMarletFileStream>(path, M::fomOpenRead, S::famShareDenyNone, 3000));
    // Joined before the ASSERT, since leaving the test with a joinable thread would end the whole
    // process.
    replace.join();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Size(), 2);
}
