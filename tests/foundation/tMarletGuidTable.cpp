#include <gtest/gtest.h>

#include <map>

#include "foundation/MarletGuidTable.h"

namespace tMarletGuidTable_ {

TMarletGuid Numbered(uint32_t ANumber)
{
    TGUID g;
    g.Data1 = ANumber;
    g.Data4[7] = uint8_t(ANumber * 7);
    return g;
}

// A table and a std::map that take the same operations and must agree.
struct TModelled
{
    platform::TGuidTable<int> Table;
    std::map<uint32_t, int> Model;

    void Emplace(uint32_t AKey, int AValue)
    {
        const auto [value, inserted] = Table.TryEmplace(Numbered(AKey), AValue);
        const auto [it, modelInserted] = Model.try_emplace(AKey, AValue);
        EXPECT_EQ(inserted, modelInserted);
        EXPECT_EQ(*value, it->second);
        ASSERT_EQ(Table.Size(), Model.size());
    }
    void Erase(uint32_t AKey) { EXPECT_EQ(Table.Erase(Numbered(AKey)), Model.erase(AKey) == 1); }
    void CheckKeys(uint32_t AnEnd) const
    {
        for (uint32_t key = 0; key < AnEnd; ++key) {
            const int* found = Table.Find(Numbered(key));
            const auto it = Model.find(key);
            ASSERT_EQ(found != nullptr, it != Model.end()) << key;
            if (found) {
                EXPECT_EQ(*found, it->second);
            }
        }
    }
};

// 20000 steps of a fixed pseudo-random sequence from ASeed: each gets its
// number, a random word and a key below AKeys; then every key is checked.
template <class F>
void RunSteps(TModelled& AModelled, uint64_t ASeed, uint32_t AKeys, F&& AStep)
{
    uint64_t state = ASeed;
    for (int step = 0; step < 20000; ++step) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        AStep(step, state, uint32_t(state >> 40) % AKeys);
    }
    AModelled.CheckKeys(AKeys);
}

TEST(MarletGuidTable, FindsInsertsAndErasesLikeAMap)
{
    // Many inserts and erases in a mixed order: probes must keep running
    // past erased slots, and growth and rebuilds must keep every entry.
    TModelled t;
    RunSteps(t, 12345, 3000, [&](int step, uint64_t r, uint32_t key) {
        if ((r >> 20) % 3 == 0)
            t.Erase(key);
        else
            t.Emplace(key, step);
    });
    t.Table.Clear();
    EXPECT_TRUE(t.Table.IsEmpty());
    EXPECT_FALSE(t.Table.Contains(Numbered(1)));
}

TEST(MarletGuidTable, InsertsAfterMissedSearchesAndReservationsLikeAMap)
{
    // A missed search leaves its slot for the insert of that key: searches
    // for other keys, erasures and reservations in between must not let an
    // insert land in a stale place.
    TModelled t;
    RunSteps(t, 777, 2000, [&](int step, uint64_t r, uint32_t key) {
        const uint32_t other = uint32_t(r >> 16) % 2000;
        EXPECT_EQ(t.Table.Find(Numbered(key)) != nullptr, t.Model.count(key) == 1);
        switch ((r >> 8) % 4) {
        case 0:
            t.Table.Find(Numbered(other));
            break;
        case 1:
            t.Erase(other);
            break;
        case 2:
            t.Table.Reserve(t.Table.Size() + (r >> 4) % 300);
            break;
        default:
            break;
        }
        t.Emplace(key, step);
    });
}

} // namespace tMarletGuidTable_
