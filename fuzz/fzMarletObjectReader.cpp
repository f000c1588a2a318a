// Feeds arbitrary bytes to the binary reader (every typed read, buffered and
// unbuffered, and a reader that cannot tell the size left) and to the object
// reader (object graphs of registered classes, default property streaming,
// the zlib form). Every failure must be a library error, and every object
// read must be freed again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <set>

#include "foundation/FoundationInit.h"
#include "foundation/MarletClassReg.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletRtti.h"
#include "foundation/PlatformErrors.h"
#include "foundation/PlatformGraphics.h"
#include "fuzz/FuzzReaders.h"

namespace {

// Runs the input through typed reads, through a sequence of objects, and into a TFuzzAll filled
// directly and through the zip form. Nodes and TFuzzAll objects enter a shared set when
// constructed and leave it when destroyed, so those created by a read that threw halfway can still
// be found and freed. The object passes empty that set before the next one starts. They swallow
// EMarletException alone; another exception type leaves the target and ends the run.
std::set<TMarletObject*>& Live()
{
    static std::set<TMarletObject*> live;
    return live;
}

enum class TFuzzMode : uint8_t { fmA, fmB, fmC };
constexpr const char* FuzzModeNames[] = {"fmA", "fmB", "fmC"};
// The range 0 to 2 spans fmA to fmC and must grow together with the enum and the name array.
constexpr TMarletOrdinalType FuzzModeType{"TFuzzMode", TMarletTypeKind::tkEnumeration, TMarletOrdType::otUByte,
                                          0, 2, FuzzModeNames};

// Objects of the stream refer to each other without owning: all of them are
// freed from the list of live objects at the end.
class TFuzzNode : public TMarletPersistent
{
    MARLET_CLASS(TFuzzNode, TMarletPersistent)
public:
    TFuzzNode() { Live().insert(this); }
    ~TFuzzNode() override { Live().erase(this); }
    static std::span<const TMarletPropertyInfo> PublishedProperties()
    {
        using T = TFuzzNode;
        // Static because the returned span only points at the array; a plain local would be gone
        // by the time the caller reads it.
        static const TMarletPropertyInfo props[] = {
            MarletProps::Property<T, &T::FName, &T::FName>("Name"),
            MarletProps::Property<T, &T::FNext, &T::FNext>("Next"),
            MarletProps::Property<T, &T::FByte, &T::FByte>("Byte"),
            MarletProps::Property<T, &T::FBool, &T::FBool>("Bool"),
            MarletProps::Property<T, &T::FOther, &T::FOther>("Other"),
        };
        return props;
    }
    QString FName;
    // FNext and FOther may share a node or form a ring. The destructor does not follow them, so
    // nodes can be freed in any order.
    TFuzzNode* FNext = nullptr;
    uint8_t FByte = 0;
    bool FBool = false;
    TFuzzNode* FOther = nullptr;
};

// Stays out of the live set: ~TFuzzAll deletes its leaf, and FreeLive would delete it a second
// time.
class TFuzzLeaf : public TMarletPersistent
{
    MARLET_CLASS(TFuzzLeaf, TMarletPersistent)
public:
    static std::span<const TMarletPropertyInfo> PublishedProperties()
    {
        static const TMarletPropertyInfo props[] = {
            MarletProps::Property<TFuzzLeaf, &TFuzzLeaf::FValue, &TFuzzLeaf::FValue>("Value"),
        };
        return props;
    }
    int64_t FValue = 0;
};

// Every streamable kind; Node refers without owning, Leaf is its own.
class TFuzzAll : public TMarletPersistent
{
    MARLET_CLASS(TFuzzAll, TMarletPersistent)
public:
    TFuzzAll() { Live().insert(this); }
    ~TFuzzAll() override
    {
        Live().erase(this);
        delete FLeaf;
    }
    static std::span<const TMarletPropertyInfo> PublishedProperties()
    {
        using T = TFuzzAll;
        using namespace MarletProps;
        static const TMarletPropertyInfo props[] = {
            Property<T, &T::FShort, &T::FShort>("Short"),
            Property<T, &T::FSmall, &T::FSmall>("Small"),
            Property<T, &T::FWord, &T::FWord>("Word"),
            Property<T, &T::FInt, &T::FInt>("Int"),
            Property<T, &T::FCard, &T::FCard>("Card"),
            Property<T, &T::FChar, &T::FChar>("Char"),
            Enum<T, &T::FMode, &T::FMode>("Mode", "TFuzzMode", FuzzModeNames),
            Property<T, &T::FSingle, &T::FSingle>("Single"),
            Property<T, &T::FDouble, &T::FDouble>("Double"),
            Property<T, &T::FExtended, &T::FExtended>("Extended"),
            WithFloatType(Property<T, &T::FComp, &T::FComp>("Comp"), TMarletFloatType::ftComp, "Comp"),
            WithFloatType(Property<T, &T::FCurr, &T::FCurr>("Curr"), TMarletFloatType::ftCurr, "Currency"),
            Set<T, &T::FModes, &T::FModes>("Modes", "TFuzzModes", FuzzModeType),
            Property<T, &T::FNode, &T::FNode>("Node"),
            Property<T, &T::Leaf>("Leaf"),
            WithKind(Property<T, &T::FWide, &T::FWide>("Wide"), TMarletTypeKind::tkWString, "WideString"),
            Property<T, &T::FBig, &T::FBig>("Big"),
            Property<T, &T::FText, &T::FText>("Text"),
        };
        return props;
    }
    // The Leaf property has this getter and no setter, so the pointer the destructor deletes is
    // not replaced through it.
    TFuzzLeaf* Leaf() const { return FLeaf; }

    int8_t FShort = 0;
    int16_t FSmall = 0;
    uint16_t FWord = 0;
    int32_t FInt = 0;
    uint32_t FCard = 0;
    char16_t FChar = 0;
    TFuzzMode FMode = TFuzzMode::fmA;
    float FSingle = 0;
    double FDouble = 0;
    long double FExtended = 0;
    // FComp and FCurr are ordinary doubles in memory; only the float type given in the property
    // table sets them apart from FDouble.
    double FComp = 0;
    double FCurr = 0;
    uint8_t FModes = 0;
    TFuzzNode* FNode = nullptr;
    TFuzzLeaf* FLeaf = new TFuzzLeaf;
    QString FWide;
    int64_t FBig = 0;
    QString FText;
};

class TUnsizedReader : public TMarletReader
{
public:
    TUnsizedReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    bool CanRead() override { return FPos < FSize; }
    // Gives short reads at the end instead of failing: with 10 bytes, FPos 8 and Count 4 it copies
    // 2 and returns 2, after which CanRead is false.
    int32_t Read(void* Buf, int32_t Count) override
    {
        const size_t n = std::min<size_t>(size_t(Count), FSize - FPos);
        std::memcpy(Buf, FData + FPos, n);
        FPos += n;
        return int32_t(n);
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

void FreeLive()
{
    // Takes the first element afresh each round, because the destructor erases its own entry and
    // would invalidate a held iterator. That erasure also ends the loop.
    while (!Live().empty())
        delete *Live().begin();
}

void ReadObjects(TMarletReader& r)
{
    try {
        TMarletObjectReader objects(r);
        for (int i = 0; i < 8 && r.CanRead(); ++i) {
            objects.ReadObject();
            QByteArray block;
            objects.ReadBinary(block);
        }
    } catch (const EMarletException&) {
    }
    // Reached after success and after a library error alike, when the object reader is already
    // destroyed.
    FreeLive();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    ClassRegistry()->AddClass(TFuzzNode::StaticClassInfo());
    ClassRegistry()->AddClass(TFuzzAll::StaticClassInfo());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMarletBufferStream stream(const_cast<uint8_t*>(data), int64_t(size));
    // With 5 bytes of buffer an eight-byte value cannot fit in one fill, so reads across refills
    // are exercised too.
    for (int32_t buffer : {0, 5, 4096}) {
        stream.SetPosition(0);
        TMarletStreamReader reader(&stream, buffer);
        fuzzreaders::ReadEverything(reader);
    }
    {
        TUnsizedReader reader(data, size);
        fuzzreaders::ReadEverything(reader);
    }
    for (int32_t buffer : {0, 4096}) {
        stream.SetPosition(0);
        TMarletStreamReader reader(&stream, buffer);
        ReadObjects(reader);
    }
    {
        TUnsizedReader reader(data, size);
        ReadObjects(reader);
    }
    for (bool zip : {false, true}) {
        stream.SetPosition(0);
        TFuzzAll all;
        try {
            if (zip)
                all.LoadFromZipStream(stream);
            else
                all.LoadFromStream(stream);
        } catch (const EMarletException&) {
        }
        // The object lives on the stack but its constructor put it in the set; left there,
        // FreeLive would delete it. It is entered again afterwards, and its destructor then
        // removes it and frees the leaf.
        Live().erase(&all);
        FreeLive();
        Live().insert(&all);
    }
    return 0;
}
