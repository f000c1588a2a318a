/*
 * Builds the published-property tables of the test classes, manages the two nodes that TTestAll
 * owns, and registers the classes. A table entry ties a property name either to accessor methods
 * or straight to a field. The tables are function-local statics, so the returned spans stay valid
 * after the call.
 */
#include "MarletTestClasses.h"

#include "foundation/MarletClassReg.h"

std::span<const TMarletPropertyInfo> TTestNode::PublishedProperties()
{
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TTestNode, &TTestNode::Name, &TTestNode::SetName>("Name"),
        MarletProps::Property<TTestNode, &TTestNode::Next, &TTestNode::SetNext>("Next"),
        MarletProps::Property<TTestNode, &TTestNode::Other, &TTestNode::SetOther>("Other"),
    };
    return props;
}

std::span<const TMarletPropertyInfo> TTestNamedNode::PublishedProperties()
{
    // Lists Rank alone; Name, Next and Other stay in the table of TTestNode. The trailing 7
    // differs from the field's starting value, since FRank begins at 0.
    static const TMarletPropertyInfo props[] = {
        MarletProps::Property<TTestNamedNode, &TTestNamedNode::Rank, &TTestNamedNode::SetRank>("Rank", nullptr, 7),
    };
    return props;
}

// InPlace is published without a setter, so its node has to exist from construction on.
TTestAll::TTestAll() : FInPlace(new TTestNode)
{
}

TTestAll::~TTestAll()
{
    // A node handed to SetLink is freed here, so the caller must not free it as well. An unset
    // link is null, which delete ignores. Nodes reached through Next or Other are not followed.
    delete FLink;
    delete FInPlace;
}

std::span<const TMarletPropertyInfo> TTestAll::PublishedProperties()
{
    using namespace MarletProps;
    using T = TTestAll;
    // The C++ type alone cannot tell some entries apart: FComp and FCurrency are doubles like
    // FDouble, and FWide is a QString like FText. The WithFloatType and WithKind wrappers mark the
    // difference.
    static const TMarletPropertyInfo props[] = {
        Property<T, &T::FShort, &T::FShort>("Short"),
        Property<T, &T::FByte, &T::FByte>("Byte"),
        Property<T, &T::FSmall, &T::FSmall>("Small"),
        Property<T, &T::FWord, &T::FWord>("Word"),
        Property<T, &T::FInt, &T::FInt>("Int"),
        Property<T, &T::FCard, &T::FCard>("Card"),
        Property<T, &T::FChar, &T::FChar>("Char"),
        Property<T, &T::FBool, &T::FBool>("Bool"),
        Enum<T, &T::Color, &T::SetColor>("Color", "TTestColor", TestColorNames),
        Property<T, &T::FSingle, &T::FSingle>("Single"),
        Property<T, &T::FDouble, &T::FDouble>("Double"),
        Property<T, &T::FExtended, &T::FExtended>("Extended"),
        WithFloatType(Property<T, &T::FComp, &T::FComp>("Comp"), TMarletFloatType::ftComp, "Comp"),
        WithFloatType(Property<T, &T::FCurrency, &T::FCurrency>("Currency"), TMarletFloatType::ftCurr, "Currency"),
        Property<T, &T::FDate, &T::FDate>("Date", "TDateTime"),
        Set<T, &T::Colors, &T::SetColors>("Colors", "TTestColors", TestColorType),
        Property<T, &T::Link, &T::SetLink>("Link"),
        Property<T, &T::InPlace>("InPlace"),
        WithKind(Property<T, &T::FWide, &T::FWide>("Wide"), TMarletTypeKind::tkWString, "WideString"),
        Property<T, &T::FInt64, &T::FInt64>("Big"),
        Property<T, &T::FText, &T::FText>("Text"),
    };
    return props;
}

void RegisterTestClasses()
{
    ClassRegistry()->AddClass(TTestNode::StaticClassInfo());
    ClassRegistry()->AddClass(TTestNamedNode::StaticClassInfo());
    ClassRegistry()->AddClass(TTestPlainNode::StaticClassInfo());
    ClassRegistry()->AddClass(TTestAll::StaticClassInfo());
}
