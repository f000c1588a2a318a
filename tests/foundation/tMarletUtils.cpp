/*
 * Checks the wait cursor, the update lock, the GUID and 64-bit integer helpers and the search for
 * a common base class. The cursor and the lock are single shared objects that count nested starts,
 * so a test has to balance its Start and Stop calls or leave a count behind for later ones.
 */
#include <gtest/gtest.h>

#include "MarletTestClasses.h"
#include "foundation/MarletUtils.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// An arrow stands for no override cursor, so it cannot show that the override is gone; the end of
// the cursor test checks for nullptr instead.
Qt::CursorShape Shown()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

} // namespace

TEST(MarletUtils, WaitCursorNests)
{
    TMarletWaitCursor* cursor = WaitCursor();
    EXPECT_EQ(cursor, WaitCursor());
    EXPECT_THROW(TMarletWaitCursor second, EMarletSingletonError);

    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    cursor->Stop(); // without Start: nothing
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    cursor->Start();
    cursor->Start();
    // Only the outer Start may save the cursor. Saving again at the second would record the wait
    // cursor, and the last Stop would bring that back.
    EXPECT_EQ(cursor->SaveCursor(), Qt::CrossCursor);
    EXPECT_EQ(Shown(), Qt::WaitCursor);
    cursor->Stop();
    EXPECT_EQ(Shown(), Qt::WaitCursor);
    cursor->Stop();
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    cursor->Stop();
    EXPECT_EQ(cursor->WaitCount(), 0);
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();

    try {
        TMarletWaitCursorScope scope;
        EXPECT_EQ(Shown(), Qt::WaitCursor);
        // The scope's destructor has to lower the count while the exception unwinds.
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(cursor->WaitCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(MarletUtils, UpdateLockLocksTheOutermostWindowOnly)
{
    QWidget a, b;
    TMarletUpdateLock* lock = UpdateLock();
    EXPECT_EQ(lock, UpdateLock());
    lock->Stop();
    EXPECT_EQ(lock->LockCount(), 0);
    lock->Start(&a);
    lock->Start(&b);
    EXPECT_EQ(lock->LockCount(), 2);
    // The inner Start raises the count but neither replaces the locked window nor disables b.
    EXPECT_EQ(lock->LockedWindow(), &a);
    EXPECT_FALSE(a.updatesEnabled());
    EXPECT_TRUE(b.updatesEnabled());
    lock->Stop();
    EXPECT_FALSE(a.updatesEnabled());
    lock->Stop();
    EXPECT_TRUE(a.updatesEnabled());
    EXPECT_EQ(lock->LockedWindow(), nullptr);

    // A window that goes while locked is forgotten.
    auto* c = new QWidget;
    lock->Start(c);
    delete c;
    lock->Stop();
    EXPECT_EQ(lock->LockCount(), 0);
}

TEST(MarletUtils, GuidsAndInt64)
{
    TGUID g;
    EXPECT_TRUE(IsEmptyGuid(g));
    EXPECT_EQ(NewGuid(g), 0);
    EXPECT_FALSE(IsEmptyGuid(g));
    TGUID h;
    NewGuid(h);
    EXPECT_NE(g, h);

    // The low half comes first, so (0, 1) is 2^32, and a high half of 0x80000000 sets the sign
    // bit.
    EXPECT_EQ(MakeInt64(1, 0), 1);
    EXPECT_EQ(MakeInt64(0, 1), int64_t(1) << 32);
    EXPECT_EQ(MakeInt64(0xFFFFFFFFu, 0x7FFFFFFFu), INT64_MAX);
    EXPECT_EQ(MakeInt64(0, 0x80000000u), INT64_MIN);
}

TEST(MarletUtils, CommonBaseClass)
{
    const TMarletClassInfo* node = TTestNode::StaticClassInfo();
    const TMarletClassInfo* named = TTestNamedNode::StaticClassInfo();
    const TMarletClassInfo* plain = TTestPlainNode::StaticClassInfo();
    const TMarletClassInfo* all = TTestAll::StaticClassInfo();
    EXPECT_EQ(GetCommonBaseClass(named, named), named);
    EXPECT_EQ(GetCommonBaseClass(named, plain), node);
    EXPECT_EQ(GetCommonBaseClass(node, named), node);
    EXPECT_EQ(GetCommonBaseClass(named, node), node);
    EXPECT_EQ(GetCommonBaseClass(named, all), TMarletPersistent::StaticClassInfo());
    EXPECT_EQ(GetCommonBaseClass(named, TMarletObject::StaticClassInfo()), TMarletObject::StaticClassInfo());
    EXPECT_EQ(GetCommonBaseClass(named, nullptr), nullptr);
}
