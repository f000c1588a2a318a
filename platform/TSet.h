#pragma once
// A small fixed-width bit set over an enumeration or an integer range, for
// the many "set of" types the stored formats keep as raw bits: bit n stands
// for the member whose ordinal is n, counted from the least significant bit.
#include <cstdint>
#include <initializer_list>
#include <type_traits>

template <typename E, typename Storage = uint64_t>
class TSet
{
    static_assert(std::is_unsigned_v<Storage>, "TSet needs an unsigned storage type");

public:
    static constexpr int Width = int(sizeof(Storage) * 8);

    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> members)
    {
        for (E m : members)
            Include(m);
    }

    static constexpr TSet FromBits(Storage bits)
    {
        TSet s;
        s.FBits = bits;
        return s;
    }
    constexpr Storage Bits() const { return FBits; }

    // Members outside the storage width are never part of the set.
    constexpr bool Contains(E member) const
    {
        const int n = Ordinal(member);
        return n >= 0 && n < Width && (FBits >> n) & Storage(1);
    }
    constexpr TSet& Include(E member)
    {
        const int n = Ordinal(member);
        if (n >= 0 && n < Width)
            FBits |= Storage(Storage(1) << n);
        return *this;
    }
    constexpr TSet& Exclude(E member)
    {
        const int n = Ordinal(member);
        if (n >= 0 && n < Width)
            FBits &= Storage(~(Storage(1) << n));
        return *this;
    }
    constexpr bool IsEmpty() const { return FBits == 0; }

    constexpr TSet operator+(TSet other) const { return FromBits(Storage(FBits | other.FBits)); }
    constexpr TSet operator*(TSet other) const { return FromBits(Storage(FBits & other.FBits)); }
    constexpr TSet operator-(TSet other) const { return FromBits(Storage(FBits & ~other.FBits)); }
    constexpr TSet& operator+=(TSet other) { FBits |= other.FBits; return *this; }
    constexpr TSet& operator*=(TSet other) { FBits &= other.FBits; return *this; }
    constexpr TSet& operator-=(TSet other) { FBits &= Storage(~other.FBits); return *this; }
    constexpr bool operator==(const TSet&) const = default;

private:
    static constexpr int Ordinal(E member) { return static_cast<int>(member); }

    Storage FBits = 0;
};
