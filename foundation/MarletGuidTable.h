#pragma once
// A hash table from GUIDs to small values, open addressing with linear
// probing in one flat array. A plan registers a few hundred thousand objects
// by GUID and the readers look each one up several times; a node-based map
// costs a cache miss per node on every lookup, this one mostly a single miss.
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/MarletGuid.h"

namespace platform {

// The 16 bytes as two 64-bit words, mixed.
inline size_t HashGuid(const TMarletGuid& AGuid) noexcept
{
    static_assert(sizeof(TMarletGuid) == 16, "a GUID is 16 bytes");
    uint64_t a = 0;
    uint64_t b = 0;
    std::memcpy(&a, &AGuid, 8);
    std::memcpy(&b, reinterpret_cast<const char*>(&AGuid) + 8, 8);
    uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0xC2B2AE3D27D4EB4Full + (a << 6) + (a >> 2));
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return size_t(h);
}

template <class V>
class TGuidTable
{
public:
    size_t Size() const { return FCount; }
    bool IsEmpty() const { return FCount == 0; }

    // The value stored for the key, or nil. A miss remembers where the key
    // would go, so that storing it next costs no second search (a reader
    // looks an ID up and then registers the object it makes for it).
    V* Find(const TMarletGuid& AKey)
    {
        const size_t i = Locate(AKey);
        return i == NotFound ? nullptr : &FSlots[i].Value;
    }
    const V* Find(const TMarletGuid& AKey) const { return const_cast<TGuidTable*>(this)->Find(AKey); }
    bool Contains(const TMarletGuid& AKey) const { return Find(AKey) != nullptr; }

    // Stores the value unless the key is there already; returns the stored
    // value and whether it was inserted.
    std::pair<V*, bool> TryEmplace(const TMarletGuid& AKey, const V& AValue)
    {
        size_t i;
        if (FHint != NotFound && FHintKey == AKey && (FUsed + 1) * 4 <= FSlots.size() * 3) {
            // The last search missed this key and nothing changed since.
            i = FHint;
        } else {
            if (V* found = Find(AKey))
                return {found, false};
            if ((FUsed + 1) * 4 > FSlots.size() * 3)
                Grow();
            i = HashGuid(AKey) & (FSlots.size() - 1);
            while (FSlots[i].State == Full)
                i = (i + 1) & (FSlots.size() - 1);
        }
        FHint = NotFound;
        if (FSlots[i].State == Empty)
            ++FUsed;
        FSlots[i] = TSlot{AKey, AValue, Full};
        ++FCount;
        return {&FSlots[i].Value, true};
    }

    // Room for ACount entries without growing.
    void Reserve(size_t ACount)
    {
        if ((ACount + (FUsed - FCount)) * 4 > FSlots.size() * 3)
            Grow(ACount);
    }

    bool Erase(const TMarletGuid& AKey)
    {
        const size_t i = Locate(AKey);
        if (i == NotFound)
            return false;
        FSlots[i].State = Deleted;
        FSlots[i].Value = V();
        FHint = NotFound;
        --FCount;
        if (FCount == 0)
            Clear();
        return true;
    }

    // Calls AFunction(key, value) for every entry.
    template <class F>
    void ForEach(F AFunction) const
    {
        for (const TSlot& slot : FSlots)
            if (slot.State == Full)
                AFunction(slot.Key, slot.Value);
    }

    void Clear()
    {
        FSlots.clear();
        FSlots.shrink_to_fit();
        FCount = FUsed = 0;
        FHint = NotFound;
    }

private:
    enum : uint8_t { Empty, Full, Deleted };
    static constexpr size_t NotFound = size_t(-1);

    struct TSlot
    {
        TMarletGuid Key;
        V Value{};
        uint8_t State = Empty;
    };

    // Where AKey is, or NotFound; a miss on a probe without deleted slots
    // leaves its end as the hint (a deleted slot on the way would be the
    // place to store the key instead).
    size_t Locate(const TMarletGuid& AKey) const
    {
        FHint = NotFound;
        if (FSlots.empty())
            return NotFound;
        const size_t mask = FSlots.size() - 1;
        bool clean = true;
        for (size_t i = HashGuid(AKey) & mask;; i = (i + 1) & mask) {
            const TSlot& slot = FSlots[i];
            if (slot.State == Empty) {
                if (clean) {
                    FHint = i;
                    FHintKey = AKey;
                }
                return NotFound;
            }
            if (slot.State == Full && slot.Key == AKey)
                return i;
            clean = clean && slot.State == Full;
        }
    }

    // Doubles the table, or rebuilds it at its size when deleted slots
    // rather than entries fill it; at most three quarters stay in use.
    void Grow(size_t AFor = 0)
    {
        FHint = NotFound;
        size_t capacity = FSlots.empty() ? 16 : FSlots.size();
        while ((FCount + 1) * 2 > capacity || AFor * 4 > capacity * 3)
            capacity *= 2;
        std::vector<TSlot> old(capacity);
        old.swap(FSlots);
        FUsed = 0;
        const size_t mask = FSlots.size() - 1;
        for (TSlot& slot : old) {
            if (slot.State != Full)
                continue;
            size_t i = HashGuid(slot.Key) & mask;
            while (FSlots[i].State == Full)
                i = (i + 1) & mask;
            FSlots[i] = std::move(slot);
            ++FUsed;
        }
    }

    std::vector<TSlot> FSlots;
    size_t FCount = 0;
    size_t FUsed = 0; // full and deleted slots: what ends a probe
    // The empty slot where the last missed search ended, for that key.
    mutable size_t FHint = NotFound;
    mutable TMarletGuid FHintKey;
};

} // namespace platform
