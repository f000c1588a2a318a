#pragma once
// The generator's own pseudo-random numbers. The standard library's engines
// are portable but its distributions are not (each library maps raw numbers
// to ranges its own way), so every range and choice is computed here from
// raw 64-bit numbers: a seed gives the same plan on every machine.
#include <cstdint>
#include <vector>

#include "foundation/MarletGuid.h"

namespace platform {

inline uint64_t SplitMix64(uint64_t& AState)
{
    uint64_t z = (AState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// xoshiro256**, seeded through SplitMix64.
class TPlanRandom
{
public:
    explicit TPlanRandom(uint64_t ASeed)
    {
        uint64_t s = ASeed;
        for (auto& word : FState)
            word = SplitMix64(s);
    }

    uint64_t Next()
    {
        const uint64_t result = Rotl(FState[1] * 5, 7) * 9;
        const uint64_t t = FState[1] << 17;
        FState[2] ^= FState[0];
        FState[3] ^= FState[1];
        FState[1] ^= FState[2];
        FState[0] ^= FState[3];
        FState[2] ^= t;
        FState[3] = Rotl(FState[3], 45);
        return result;
    }

    // Uniform in 0 .. ABound-1 (0 for a bound of 0), without modulo bias.
    uint32_t Below(uint32_t ABound)
    {
        if (ABound <= 1)
            return 0;
        const uint64_t limit = UINT64_MAX - UINT64_MAX % ABound;
        uint64_t value;
        do
            value = Next();
        while (value >= limit);
        return uint32_t(value % ABound);
    }

    // Uniform in ALow .. AHigh, both included.
    int Range(int ALow, int AHigh)
    {
        if (AHigh <= ALow)
            return ALow;
        return ALow + int(Below(uint32_t(AHigh - ALow + 1)));
    }

    // True in ANumerator of ADenominator cases.
    bool Chance(uint32_t ANumerator, uint32_t ADenominator) { return Below(ADenominator) < ANumerator; }

    template <class T>
    const T& Pick(const std::vector<T>& AItems)
    {
        return AItems[Below(uint32_t(AItems.size()))];
    }
    template <class T, size_t N>
    const T& Pick(const T (&AItems)[N])
    {
        return AItems[Below(uint32_t(N))];
    }

private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t FState[4];
};

// GUIDs numbered from a seed: the n-th GUID of a seed is always the same,
// however many random numbers the plan's content draws in between.
class TPlanGuids
{
public:
    explicit TPlanGuids(uint64_t ASeed) : FSeed(ASeed ^ 0x5EEDF00DCAFEBEEFull) {}

    TMarletGuid Next()
    {
        uint64_t s = FSeed + 0x100000001B3ull * ++FCount;
        const uint64_t a = SplitMix64(s);
        const uint64_t b = SplitMix64(s);
        TGUID g;
        g.Data1 = uint32_t(a >> 32);
        g.Data2 = uint16_t(a >> 16);
        g.Data3 = uint16_t((a & 0x0FFF) | 0x4000); // version 4 layout
        for (int i = 0; i < 8; ++i)
            g.Data4[i] = uint8_t(b >> (56 - 8 * i));
        g.Data4[0] = uint8_t((g.Data4[0] & 0x3F) | 0x80);
        return TMarletGuid(g);
    }

private:
    uint64_t FSeed;
    uint64_t FCount = 0;
};

} // namespace platform
