#pragma once
// The chained bucket table behind the hash map and the hash set: a power-of-
// two array of chains of entries that keep their hash, growth at the load
// factor's threshold, and the iteration order both containers share (highest
// bucket first, each chain from its front).
#include "foundation/MarletClasses.h"

#include <QString>

#include <cmath>
#include <limits>
#include <vector>

namespace marlet_detail {

template <class Entry>
class THashBuckets
{
public:
    static constexpr int32_t MaximumCapacity = 1 << 30;
    // The largest table a stream may ask for: a stored capacity beyond it is
    // rejected before anything is allocated.
    static constexpr int32_t MaximumStoredCapacity = 1 << 24;

    // Raises Error with the German texts for bad arguments.
    template <class Error>
    static void CheckArguments(int32_t InitialCapacity, double LoadFactor)
    {
        if (InitialCapacity < 0)
            throw Error(QStringLiteral("InitialCapacity muss größer oder gleich 0 sein."));
        if (!(LoadFactor > 0))
            throw Error(QStringLiteral("LoadFactor muss größer 0 sein."));
    }

    // The smallest power of two that is at least 1 and at least
    // min(InitialCapacity, 2^30).
    static int32_t CapacityFor(int32_t InitialCapacity)
    {
        const int32_t wanted = std::min(InitialCapacity, MaximumCapacity);
        int32_t capacity = 1;
        while (capacity < wanted)
            capacity <<= 1;
        return capacity;
    }

    static int32_t ThresholdFor(int32_t Capacity, double LoadFactor)
    {
        const double t = std::trunc(double(Capacity) * LoadFactor);
        if (!(t < double(std::numeric_limits<int32_t>::max())))
            return std::numeric_limits<int32_t>::max();
        return int32_t(t);
    }

    void Init(int32_t InitialCapacity, double LoadFactor)
    {
        FLoadFactor = LoadFactor;
        FBuckets.assign(size_t(CapacityFor(InitialCapacity)), nullptr);
        FThreshold = ThresholdFor(Capacity(), LoadFactor);
    }

    int32_t Capacity() const { return int32_t(FBuckets.size()); }
    Entry*& Head(int32_t Hash) { return FBuckets[size_t(uint32_t(Hash) & uint32_t(Capacity() - 1))]; }
    Entry* Head(int32_t Hash) const { return FBuckets[size_t(uint32_t(Hash) & uint32_t(Capacity() - 1))]; }

    // Puts a new entry at the front of its chain and grows at the threshold.
    void Link(Entry* AnEntry)
    {
        Entry*& head = Head(AnEntry->Hash);
        AnEntry->Next = head;
        head = AnEntry;
        if (++FCount >= FThreshold) {
            if (Capacity() >= MaximumCapacity)
                FThreshold = std::numeric_limits<int32_t>::max();
            else
                Resize(Capacity() * 2);
        }
    }

    // Takes that very entry out of its chain; false when it is not there.
    bool Unlink(Entry* AnEntry)
    {
        Entry** link = &Head(AnEntry->Hash);
        while (*link && *link != AnEntry)
            link = &(*link)->Next;
        if (!*link)
            return false;
        *link = AnEntry->Next;
        --FCount;
        return true;
    }

    // Re-buckets every entry, old buckets from index 0 up, each chain from
    // its front, each entry to the front of its new chain.
    void Resize(int32_t NewCapacity)
    {
        std::vector<Entry*> buckets(size_t(NewCapacity), nullptr);
        for (Entry* head : FBuckets) {
            Entry* e = head;
            while (e) {
                Entry* next = e->Next;
                Entry*& target = buckets[size_t(uint32_t(e->Hash) & uint32_t(NewCapacity - 1))];
                e->Next = target;
                target = e;
                e = next;
            }
        }
        FBuckets.swap(buckets);
        FThreshold = ThresholdFor(NewCapacity, FLoadFactor);
    }

    // Unlinks every entry and hands each to Release.
    template <class F>
    void ReleaseAll(F&& Release)
    {
        for (Entry*& head : FBuckets) {
            Entry* e = head;
            head = nullptr;
            while (e) {
                Entry* next = e->Next;
                Release(e);
                e = next;
            }
        }
        FCount = 0;
    }

    // Every entry in iteration order.
    template <class F>
    void ForEach(F&& Visit) const
    {
        for (size_t i = FBuckets.size(); i-- > 0;)
            for (Entry* e = FBuckets[i]; e; e = e->Next)
                Visit(e);
    }

    void WriteShape(TMarletObjectWriter& Writer) const
    {
        Writer.WriteLongInt(Capacity());
        Writer.WriteDouble(FLoadFactor);
    }

    // Reads capacity and load factor, checks them and re-buckets.
    void ReadShape(TMarletObjectReader& Reader)
    {
        const int32_t capacity = Reader.ReadLongInt();
        const double loadFactor = Reader.ReadDouble();
        if (capacity < 1 || capacity > MaximumStoredCapacity || (capacity & (capacity - 1)) != 0)
            throw EMarletReaderError(QStringLiteral("Ungültige Kapazität der Hashtabelle (%1).").arg(capacity));
        if (!(loadFactor > 0) || !std::isfinite(loadFactor))
            throw EMarletReaderError(QStringLiteral("Ungültiger Füllfaktor der Hashtabelle (%1).").arg(loadFactor));
        FLoadFactor = loadFactor;
        Resize(capacity);
    }

    // One step of an iterator that keeps one entry in advance.
    void Advance(int32_t& Index, Entry*& Next) const
    {
        while (!Next && Index > 0)
            Next = FBuckets[size_t(--Index)];
    }

    std::vector<Entry*> FBuckets;
    int32_t FCount = 0;
    int32_t FThreshold = 0;
    double FLoadFactor = 0.75;
};

} // namespace marlet_detail
