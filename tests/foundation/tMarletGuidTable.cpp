#include <gtest/gtest.h>

#include <map>

#include "foundation/MarletGuidTable.h"

namespace {

TMarletGuid Numbered(uint32_t ANumber)
{
    TGUID g;
    g.Data1 = ANumber;
    g.Data4[7] = uint8_t(ANumber * 7);
    return g;
}

} // namespace

TEST(MarletGuidTable, FindsInsertsAndErasesLikeAMap)
{
    // Many inserts and erases in a mixed order, checked against std::map:
    // probes must keep running past erased slots, and growth and rebuilds
    // must keep every entry.
    platform::TGuidTable<int> table;
    std::map<uint32_t, int> model;
    uint64_t state = 12345;
    for (int step = 0; step < 20000; ++step) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const uint32_t key = uint32_t(state >> 40) % 3000;
        if ((state >> 20) % 3 == 0) {
            EXPECT_EQ(table.Erase(Numbered(key)), model.erase(key) == 1);
        } else {
            const auto [value, inserted] = table.TryEmplace(Numbered(key), step);
            const auto [it, modelInserted] = model.try_emplace(key, step);
            EXPECT_EQ(inserted, modelInserted);
            EXPECT_EQ(*value, it->second);
        }
        ASSERT_EQ(table.Size(), model.size());
    }
    for (uint32_t key = 0; key < 3000; ++key) {
        const int* found = table.Find(Numbered(key));
        const auto it = model.find(key);
        ASSERT_EQ(found != nullptr, it != model.end()) << key;
        if (found) {
            EXPECT_EQ(*found, it->second);
        }
    }
    table.Clear();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_FALSE(table.Contains(Numbered(1)));
}
