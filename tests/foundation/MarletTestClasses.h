#pragma once
// Persistent classes shared by the foundation tests: a node for object
// graphs and a record that publishes one property of every streamable kind.
#include "foundation/MarletClasses.h"
#include "foundation/MarletRtti.h"
#include "platform/TSet.h"

#include <QString>

enum class TTestColor : uint8_t { tcRed, tcGreen, tcBlue };
using TTestColors = TSet<TTestColor, uint8_t>;

// A graph node: Next and Other are plain references, the test frees nodes.
class TTestNode : public TMarletPersistent
{
    MARLET_CLASS(TTestNode, TMarletPersistent)
public:
    static std::span<const TMarletPropertyInfo> PublishedProperties();

    QString Name() const { return FName; }
    void SetName(const QString& v) { FName = v; }
    TTestNode* Next() const { return FNext; }
    void SetNext(TTestNode* v) { FNext = v; }
    TTestNode* Other() const { return FOther; }
    void SetOther(TTestNode* v) { FOther = v; }

private:
    QString FName;
    TTestNode* FNext = nullptr;
    TTestNode* FOther = nullptr;
};

// A descendant that adds one property after its base's.
class TTestNamedNode : public TTestNode
{
    MARLET_CLASS(TTestNamedNode, TTestNode)
public:
    static std::span<const TMarletPropertyInfo> PublishedProperties();
    int32_t Rank() const { return FRank; }
    void SetRank(int32_t v) { FRank = v; }

private:
    int32_t FRank = 0;
};

// A descendant without properties of its own.
class TTestPlainNode : public TTestNode
{
    MARLET_CLASS(TTestPlainNode, TTestNode)
};

class TTestAll : public TMarletPersistent
{
    MARLET_CLASS(TTestAll, TMarletPersistent)
public:
    TTestAll();
    ~TTestAll() override;
    static std::span<const TMarletPropertyInfo> PublishedProperties();

    int8_t FShort = 0;
    uint8_t FByte = 0;
    int16_t FSmall = 0;
    uint16_t FWord = 0;
    int32_t FInt = 0;
    uint32_t FCard = 0;
    char16_t FChar = 0;
    bool FBool = false;
    TTestColor FColor = TTestColor::tcRed;
    float FSingle = 0;
    double FDouble = 0;
    long double FExtended = 0;
    double FComp = 0;
    double FCurrency = 0;
    double FDate = 0;
    TTestColors FColors;
    TTestNode* FLink = nullptr;     // writable object property (owned here)
    TTestNode* FInPlace = nullptr;  // read-only object property, created with the object
    QString FWide;
    int64_t FInt64 = 0;
    QString FText;

    TTestNode* Link() const { return FLink; }
    void SetLink(TTestNode* v) { FLink = v; }
    TTestNode* InPlace() const { return FInPlace; }
    TTestColor Color() const { return FColor; }
    void SetColor(TTestColor v) { FColor = v; }
    TTestColors Colors() const { return FColors; }
    void SetColors(TTestColors v) { FColors = v; }
};

inline constexpr const char* TestColorNames[] = {"tcRed", "tcGreen", "tcBlue"};
inline constexpr TMarletOrdinalType TestColorType{"TTestColor", TMarletTypeKind::tkEnumeration,
                                                  TMarletOrdType::otUByte, 0, 2, TestColorNames};

// Registers the test classes (idempotent).
void RegisterTestClasses();
