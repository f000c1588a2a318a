/*
 * Checks a list of bound callbacks that keeps insertion order and duplicates and tells entries
 * apart by code and object together. Events are stored as plain method values and turned back into
 * callable events to run them.
 */
#include <gtest/gtest.h>

#include "foundation/MarletExceptions.h"
#include "foundation/MarletMethodList.h"

namespace {

struct TCounter
{
    int Sum = 0;
    void Add(int Value) { Sum += Value; }
    void Twice(int Value) { Sum += 2 * Value; }
};

using TIntEvent = TMarletEventMethod<int>;

} // namespace

TEST(MarletMethodList, EntriesAreCodeAndObjectTogether)
{
    // The second counter has the same code bound to another object and must never be reached.
    TCounter A, B;
    const TMarletMethod AddA = TIntEvent::Bind<&TCounter::Add>(&A).AsMethod();
    const TMarletMethod AddB = TIntEvent::Bind<&TCounter::Add>(&B).AsMethod();
    const TMarletMethod TwiceA = TIntEvent::Bind<&TCounter::Twice>(&A).AsMethod();

    TMarletMethodList List;
    List.Add(AddA);
    List.Add(TwiceA);
    List.Add(AddA); // the same method again is kept
    EXPECT_EQ(List.Count(), 3);
    EXPECT_EQ(List.IndexOf(AddA), 0);
    EXPECT_EQ(List.IndexOf(TwiceA), 1);
    EXPECT_EQ(List.IndexOf(AddB), -1); // same code, other object
    EXPECT_FALSE(List.Contains(AddB));

    // The first of the two equal entries goes, so the later one moves from index 2 to 1.
    List.Remove(AddA); // one entry only
    EXPECT_EQ(List.Count(), 2);
    EXPECT_EQ(List.IndexOf(AddA), 1);
    List.Remove(AddB); // absent: nothing
    EXPECT_EQ(List.Count(), 2);

    for (int32_t i = 0; i < List.Count(); ++i)
        TIntEvent::FromMethod(List.GetItem(i))(5);
    // What is left is Twice and one Add, both on A: 2 * 5 + 5 = 15.
    EXPECT_EQ(A.Sum, 15);
    EXPECT_EQ(B.Sum, 0);

    List.Delete(0);
    EXPECT_EQ(List.GetItem(0), AddA);
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
}

TEST(MarletMethodList, BadIndexesRaise)
{
    // On an empty list even index 0 is out of range.
    TMarletMethodList List;
    EXPECT_THROW(List.Delete(0), EMarletException);
    EXPECT_THROW(List.GetItem(-1), EMarletException);
}
