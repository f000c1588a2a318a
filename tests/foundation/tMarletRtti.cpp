/*
 * Checks how properties are described by class and how their values are read and written by name
 * on a live object. TMarletClassRTTI works from a class info and answers questions about types,
 * limits and enumerators; TMarletInstanceRTTI wraps an object, exposes the class view through
 * ClassRTTI() and moves values in and out. Failures come in several forms: index and enumerator
 * lookups on the class return -1, while other queries and the value accessors raise, with an
 * exception type that depends on what went wrong.
 */
#include <gtest/gtest.h>

#include "MarletTestClasses.h"
#include "foundation/MarletRtti.h"
#include "foundation/PlatformErrors.h"

// Inherited properties take the low indexes and the class's own follow, so Rank sits at 3. Adding
// a property to a base class therefore shifts the indexes of its descendants; names stay valid
// where stored indexes would not.
TEST(MarletRtti, ListsBasePropertiesFirstInDeclarationOrder)
{
    TMarletClassRTTI rtti(TTestNamedNode::StaticClassInfo());
    ASSERT_EQ(rtti.PropertyCount(), 4);
    QStringList names;
    for (int32_t i = 0; i < rtti.PropertyCount(); ++i)
        names << rtti.GetPropertyName(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Name"), QStringLiteral("Next"), QStringLiteral("Other"),
                                  QStringLiteral("Rank")}));
    // A class without its own table lists its parent's.
    EXPECT_EQ(TMarletClassRTTI(TTestPlainNode::StaticClassInfo()).PropertyCount(), 3);
    // Having no properties at all is a count of 0 and not an error.
    EXPECT_EQ(TMarletClassRTTI(TMarletPersistent::StaticClassInfo()).PropertyCount(), 0);
}

TEST(MarletRtti, LooksUpNamesIgnoringCase)
{
    TMarletClassRTTI rtti(TTestNamedNode::StaticClassInfo());
    EXPECT_EQ(rtti.GetPropertyIndex(QStringLiteral("rank")), 3);
    EXPECT_EQ(rtti.GetPropertyIndex(QStringLiteral("NEXT")), 1);
    // An unknown name gives -1 here instead of raising, so the result has to be tested before it
    // is used as an index.
    EXPECT_EQ(rtti.GetPropertyIndex(QStringLiteral("Count")), -1);
    EXPECT_TRUE(rtti.IsPropertyPublished(QStringLiteral("name")));
    EXPECT_FALSE(rtti.IsPropertyPublished(QStringLiteral("Count")));
    // The spelling returned is the declared one, which makes this call a way to normalise a name
    // typed in any case.
    EXPECT_EQ(rtti.GetPropertyName(QStringLiteral("rANK")), QStringLiteral("Rank"));
}

TEST(MarletRtti, BadIndexOrNameRaisesNotFound)
{
    TMarletClassRTTI rtti(TTestNamedNode::StaticClassInfo());
    // With four properties the valid indexes are 0 to 3, so -1 and 4 are the nearest misses on
    // either side.
    for (int32_t index : {-1, 4, 1000}) {
        SCOPED_TRACE(index);
        try {
            rtti.GetPropertyName(index);
            // ADD_FAILURE records the missing exception and lets the loop go on to the remaining
            // indexes, where FAIL would leave the test.
            ADD_FAILURE();
        } catch (const EMarletRTTIError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Eigenschaft wurde nicht gefunden."));
        }
    }
    EXPECT_THROW(rtti.GetPropertyTypeKind(QStringLiteral("Count")), EMarletRTTIError);

    TTestNode node;
    TMarletInstanceRTTI instance(&node);
    // The value accessors report an unknown name and a bad index through different exception
    // types, so a handler for one should not be taken to cover the other.
    EXPECT_THROW(instance.GetStringProperty(QStringLiteral("Count")), platform::EPropertyError);
    EXPECT_THROW(instance.GetStringProperty(7), EMarletRTTIError);
}

TEST(MarletRtti, DescribesTypes)
{
    TMarletClassRTTI rtti(TTestAll::StaticClassInfo());
    // The kind alone does not identify a type: Extended, Currency and TDateTime share tkFloat, and
    // Boolean counts as an enumeration just as TTestColor does. The type name tells them apart.
    const struct
    {
        const char* name;
        TMarletTypeKind kind;
        const char* typeName;
    } kinds[] = {
        {"Short", TMarletTypeKind::tkInteger, "ShortInt"},  {"Card", TMarletTypeKind::tkInteger, "Cardinal"},
        {"Char", TMarletTypeKind::tkWChar, "WideChar"},     {"Bool", TMarletTypeKind::tkEnumeration, "Boolean"},
        {"Color", TMarletTypeKind::tkEnumeration, "TTestColor"}, {"Extended", TMarletTypeKind::tkFloat, "Extended"},
        {"Currency", TMarletTypeKind::tkFloat, "Currency"}, {"Date", TMarletTypeKind::tkFloat, "TDateTime"},
        {"Colors", TMarletTypeKind::tkSet, "TTestColors"},  {"Link", TMarletTypeKind::tkClass, "TTestNode"},
        {"Wide", TMarletTypeKind::tkWString, "WideString"}, {"Big", TMarletTypeKind::tkInt64, "Int64"},
        {"Text", TMarletTypeKind::tkUString, "string"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const QString name = QString::fromLatin1(k.name);
        EXPECT_EQ(rtti.GetPropertyTypeKind(name), k.kind);
        EXPECT_EQ(rtti.GetPropertyTypeName(name), QString::fromLatin1(k.typeName));
        // The name is passed in capitals, for example TTESTCOLOR for TTestColor, to show that this
        // comparison ignores case.
        EXPECT_TRUE(rtti.PropertyTypeHasName(name, QString::fromLatin1(k.typeName).toUpper()));
    }
    EXPECT_EQ(rtti.GetPropertyOrdType(QStringLiteral("Word")), TMarletOrdType::otUWord);
    EXPECT_EQ(rtti.GetPropertyOrdMinValue(QStringLiteral("Small")), -32768);
    EXPECT_EQ(rtti.GetPropertyOrdMaxValue(QStringLiteral("Byte")), 255);
    // Int answers with the constant MarletNoDefault where Rank answers 7, so compare with that
    // constant before using the result as a default.
    EXPECT_EQ(rtti.GetPropertyOrdDefaultValue(QStringLiteral("Int")), MarletNoDefault);
    EXPECT_EQ(TMarletClassRTTI(TTestNamedNode::StaticClassInfo()).GetPropertyOrdDefaultValue(QStringLiteral("Rank")), 7);
    EXPECT_EQ(rtti.GetPropertyFloatType(QStringLiteral("Single")), TMarletFloatType::ftSingle);
    EXPECT_EQ(rtti.GetPropertyFloatType(QStringLiteral("Comp")), TMarletFloatType::ftComp);
    EXPECT_EQ(rtti.GetPropertyFloatType(QStringLiteral("Currency")), TMarletFloatType::ftCurr);
    EXPECT_EQ(rtti.GetPropertyClassType(QStringLiteral("InPlace")), TTestNode::StaticClassInfo());
    EXPECT_EQ(rtti.GetPropertyInt64MinValue(QStringLiteral("Big")), INT64_MIN);
    EXPECT_EQ(rtti.GetPropertyInt64MaxValue(QStringLiteral("Big")), INT64_MAX);
    EXPECT_TRUE(rtti.IsPropertyReadable(QStringLiteral("InPlace")));
    EXPECT_FALSE(rtti.IsPropertyWriteable(QStringLiteral("InPlace")));
    EXPECT_TRUE(rtti.IsPropertyWriteable(QStringLiteral("Link")));

    EXPECT_EQ(rtti.GetPropertyEnumName(QStringLiteral("Color"), 2), QStringLiteral("tcBlue"));
    EXPECT_EQ(rtti.GetPropertyEnumValue(QStringLiteral("Color"), QStringLiteral("tcgreen")), 1);
    // On the class side an unknown enumerator is -1; setting the same text through an instance
    // raises EConvertError.
    EXPECT_EQ(rtti.GetPropertyEnumValue(QStringLiteral("Color"), QStringLiteral("tcPink")), -1);
    EXPECT_EQ(rtti.GetPropertyEnumName(QStringLiteral("Bool"), 1), QStringLiteral("True"));
    // The set queries look through to the element type: ordinals 0 to 2 stand for tcRed, tcGreen
    // and tcBlue, so index 1 names tcGreen.
    EXPECT_EQ(rtti.GetPropertySetEnumTypeName(QStringLiteral("Colors")), QStringLiteral("TTestColor"));
    EXPECT_EQ(rtti.GetPropertySetEnumTypeKind(QStringLiteral("Colors")), TMarletTypeKind::tkEnumeration);
    EXPECT_EQ(rtti.GetPropertySetEnumOrdType(QStringLiteral("Colors")), TMarletOrdType::otUByte);
    EXPECT_EQ(rtti.GetPropertySetEnumOrdMinValue(QStringLiteral("Colors")), 0);
    EXPECT_EQ(rtti.GetPropertySetEnumOrdMaxValue(QStringLiteral("Colors")), 2);
    EXPECT_EQ(rtti.GetPropertySetEnumName(QStringLiteral("Colors"), 1), QStringLiteral("tcGreen"));
    EXPECT_EQ(rtti.GetPropertySetEnumValue(QStringLiteral("Colors"), QStringLiteral("TCBLUE")), 2);
}

TEST(MarletRtti, ReadsAndWritesValuesByName)
{
    TTestAll all;
    TMarletInstanceRTTI rtti(&all);
    EXPECT_EQ(rtti.ClassRTTI().ClassType(), TTestAll::StaticClassInfo());

    rtti.SetOrdProperty(QStringLiteral("Short"), -7);
    rtti.SetOrdProperty(QStringLiteral("Card"), -1); // the 32 bits
    EXPECT_EQ(all.FShort, -7);
    // All 32 bits of -1 are set, which read as unsigned is 2^32 - 1 = 4294967295; the accessor
    // passes the bits on without a range error.
    EXPECT_EQ(all.FCard, 4294967295u);
    EXPECT_EQ(rtti.GetOrdProperty(QStringLiteral("Short")), -7);

    rtti.SetEnumProperty(QStringLiteral("Color"), QStringLiteral("tcGreen"));
    EXPECT_EQ(all.FColor, TTestColor::tcGreen);
    EXPECT_EQ(rtti.GetEnumProperty(QStringLiteral("Color")), QStringLiteral("tcGreen"));
    EXPECT_THROW(rtti.SetEnumProperty(QStringLiteral("Color"), QStringLiteral("tcPink")), platform::EConvertError);
    // The text is converted before anything is stored, so the rejected name leaves the earlier
    // tcGreen in place.
    EXPECT_EQ(all.FColor, TTestColor::tcGreen);
    rtti.SetEnumProperty(QStringLiteral("Bool"), QStringLiteral("true"));
    EXPECT_TRUE(all.FBool);

    // Input may carry brackets, blanks and any order of elements. Output follows the ordinals, so
    // blue (2) and red (0) come back as red, blue, without blanks and with brackets only on
    // request.
    rtti.SetSetProperty(QStringLiteral("Colors"), QStringLiteral("[tcBlue, tcRed]"));
    EXPECT_EQ(all.FColors, (TTestColors{TTestColor::tcRed, TTestColor::tcBlue}));
    EXPECT_EQ(rtti.GetSetProperty(QStringLiteral("Colors")), QStringLiteral("tcRed,tcBlue"));
    EXPECT_EQ(rtti.GetSetProperty(QStringLiteral("Colors"), true), QStringLiteral("[tcRed,tcBlue]"));
    rtti.SetSetProperty(QStringLiteral("Colors"), QStringLiteral("[]"));
    EXPECT_TRUE(all.FColors.IsEmpty());
    EXPECT_THROW(rtti.SetSetProperty(QStringLiteral("Colors"), QStringLiteral("tcRed,tcPink")), platform::EConvertError);

    rtti.SetFloatProperty(QStringLiteral("Double"), 2.5L);
    EXPECT_EQ(all.FDouble, 2.5);
    EXPECT_EQ(rtti.GetFloatProperty(QStringLiteral("Extended")), 0.0L);
    rtti.SetStringProperty(QStringLiteral("Text"), QStringLiteral("hallo"));
    rtti.SetWideStringProperty(QStringLiteral("Wide"), QStringLiteral("breit"));
    EXPECT_EQ(all.FText, QStringLiteral("hallo"));
    EXPECT_EQ(rtti.GetWideStringProperty(QStringLiteral("Wide")), QStringLiteral("breit"));
    // INT64_MAX needs 63 bits, more than a double holds exactly, so this value would not survive a
    // detour through a double.
    rtti.SetInt64Property(QStringLiteral("Big"), INT64_MAX);
    EXPECT_EQ(rtti.GetInt64Property(QStringLiteral("Big")), INT64_MAX);

    auto* first = new TTestNode;
    rtti.SetObjectProperty(QStringLiteral("Link"), first);
    EXPECT_EQ(rtti.GetObjectProperty(QStringLiteral("Link")), first);
    // The reverse lookup finds the property whose value is the given object. An object that no
    // property holds, such as the owner itself, gives an empty string.
    EXPECT_EQ(rtti.GetPropertyName(first), QStringLiteral("Link"));
    EXPECT_EQ(rtti.GetPropertyName(all.FInPlace), QStringLiteral("InPlace"));
    EXPECT_EQ(rtti.GetPropertyName(&all), QString());
    // Without the third argument the earlier assignment left ownership of the old value alone;
    // with true the old object is deleted, so first must not be used from here on.
    rtti.SetObjectProperty(QStringLiteral("Link"), new TTestNode, true); // frees the first
    EXPECT_NE(all.FLink, nullptr);

    // Accessors of another kind and read-only properties raise.
    EXPECT_THROW(rtti.GetOrdProperty(QStringLiteral("Text")), platform::EPropertyError);
    EXPECT_THROW(rtti.SetObjectProperty(QStringLiteral("InPlace"), nullptr), platform::EPropertyError);
    // The property is writable and holds objects, but a TTestAll is not a TTestNode, and that
    // mismatch has an exception type of its own.
    EXPECT_THROW(rtti.SetObjectProperty(QStringLiteral("Link"), &all), EMarletPersistentError); // wrong class
}
