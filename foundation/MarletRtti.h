#pragma once
// Published-property reflection: each class keeps a static, ordered table of
// the properties it publishes (name, type kind, ordinal width, float kind,
// enumeration identifiers, declared class, access, getter and setter).
// TMarletClassRTTI lists them with the base classes' entries first;
// TMarletInstanceRTTI reads and writes them on one object by index or name.
//
// A class fills its table with the builders of namespace MarletProps:
//
//     std::span<const TMarletPropertyInfo> TMyThing::PublishedProperties()
//     {
//         static const TMarletPropertyInfo props[] = {
//             MarletProps::Property<TMyThing, &TMyThing::Count, &TMyThing::SetCount>("Count"),
//             MarletProps::Enum<TMyThing, &TMyThing::Mode, &TMyThing::SetMode>("Mode", "TMode", ModeNames),
//             MarletProps::Property<TMyThing, &TMyThing::Child>("Child"), // read-only
//         };
//         return props;
//     }
//
// Getters are const member functions or data members; setters member
// functions taking the value or data members; nullptr as the setter makes a
// read-only property.
#include "foundation/MarletClasses.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

// "Eigenschaft wurde nicht gefunden."
class EMarletRTTIError : public EMarletException
{
public:
    EMarletRTTIError();
    using EMarletException::EMarletException;
};

enum class TMarletTypeKind {
    tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkWChar,
    tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray, tkUString,
    tkClassRef, tkPointer, tkProcedure
};

enum class TMarletOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };

enum class TMarletFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// The marker for "no declared default".
constexpr int32_t MarletNoDefault = INT32_MIN;

// An ordinal type: the element type of a set, or an enumeration.
struct TMarletOrdinalType
{
    const char* TypeName;
    TMarletTypeKind Kind; // tkEnumeration, tkInteger, tkChar or tkWChar
    TMarletOrdType OrdType;
    int64_t MinValue;
    int64_t MaxValue;
    const char* const* Names; // MaxValue - MinValue + 1 identifiers for enumerations
};

struct TMarletPropertyInfo
{
    const char* Name = nullptr;
    const char* TypeName = nullptr;
    TMarletTypeKind Kind = TMarletTypeKind::tkUnknown;
    TMarletOrdType OrdType = TMarletOrdType::otSLong;
    TMarletFloatType FloatType = TMarletFloatType::ftDouble;
    int64_t MinValue = 0; // ordinals and 64-bit integers
    int64_t MaxValue = 0;
    const char* const* EnumNames = nullptr;          // enumerations
    const TMarletOrdinalType* SetElement = nullptr;  // sets
    const TMarletClassInfo* (*ClassType)() = nullptr; // classes; nullptr for a class outside the library
    int32_t DefaultValue = MarletNoDefault;

    // The accessors of the property's kind; a null getter or setter means
    // the property cannot be read or written.
    int64_t (*GetOrd)(const TMarletObject*) = nullptr; // integers, characters, enumerations, sets (bits), Int64
    void (*SetOrd)(TMarletObject*, int64_t) = nullptr;
    long double (*GetFloat)(const TMarletObject*) = nullptr; // floats; currency as the amount
    void (*SetFloat)(TMarletObject*, long double) = nullptr;
    QString (*GetStr)(const TMarletObject*) = nullptr; // short, wide and UTF-16 strings
    void (*SetStr)(TMarletObject*, const QString&) = nullptr;
    QByteArray (*GetBytes)(const TMarletObject*) = nullptr; // 8-bit and UTF-8 strings
    void (*SetBytes)(TMarletObject*, const QByteArray&) = nullptr;
    TMarletObject* (*GetObj)(const TMarletObject*) = nullptr; // classes
    void (*SetObj)(TMarletObject*, TMarletObject*) = nullptr;
    QVariant (*GetVar)(const TMarletObject*) = nullptr; // variants
    void (*SetVar)(TMarletObject*, const QVariant&) = nullptr;
    void* (*GetIntf)(const TMarletObject*) = nullptr; // interfaces
    void (*SetIntf)(TMarletObject*, void*) = nullptr;

    bool Readable() const;
    bool Writable() const;
    // Identifier of an enumeration value, empty outside the range.
    QString EnumName(int64_t Value) const;
    // Value of an identifier (ASCII letter case ignored), -1 when unknown.
    int64_t EnumValue(const QString& Identifier) const;
};

// Identifier lookups over an ordinal type (enumerations; integers as decimal text).
QString MarletOrdinalName(const TMarletOrdinalType& Type, int64_t Value);
int64_t MarletOrdinalValue(const TMarletOrdinalType& Type, const QString& Identifier);

namespace MarletProps {

namespace detail {

template <class C, auto Getter>
using ValueOf = std::remove_cvref_t<std::invoke_result_t<decltype(Getter), const C*>>;

template <class C, auto Setter, class T>
void Store(TMarletObject* o, T value)
{
    C* c = static_cast<C*>(o);
    if constexpr (std::is_member_function_pointer_v<decltype(Setter)>)
        (c->*Setter)(value);
    else
        c->*Setter = value;
}

template <auto Setter>
constexpr bool IsReadOnly = std::is_same_v<decltype(Setter), std::nullptr_t>;

template <class T>
int64_t ToBits(const T& v)
{
    if constexpr (requires { v.Bits(); })
        return int64_t(v.Bits());
    else
        return int64_t(v);
}

template <class T>
T FromBits(int64_t bits)
{
    if constexpr (requires { T::FromBits(0); })
        return T::FromBits(decltype(T().Bits())(bits));
    else
        return T(bits);
}

template <class T>
constexpr TMarletOrdType OrdTypeOf()
{
    if constexpr (sizeof(T) == 1)
        return std::is_signed_v<T> ? TMarletOrdType::otSByte : TMarletOrdType::otUByte;
    else if constexpr (sizeof(T) == 2)
        return std::is_signed_v<T> ? TMarletOrdType::otSWord : TMarletOrdType::otUWord;
    else
        return std::is_signed_v<T> ? TMarletOrdType::otSLong : TMarletOrdType::otULong;
}

inline constexpr const char* BooleanNames[] = {"False", "True"};

} // namespace detail

// A property whose type is deduced from the getter: integers of 8, 16 and
// 32 bits, int64_t, bool, char16_t, float, double, long double, QString,
// QByteArray (UTF-8 text), QVariant and pointers to library objects.
template <class C, auto Getter, auto Setter = nullptr>
constexpr TMarletPropertyInfo Property(const char* name, const char* typeName = nullptr,
                                       int32_t defaultValue = MarletNoDefault)
{
    using T = detail::ValueOf<C, Getter>;
    TMarletPropertyInfo p;
    p.Name = name;
    p.DefaultValue = defaultValue;
    if constexpr (std::is_same_v<T, bool>) {
        p.TypeName = typeName ? typeName : "Boolean";
        p.Kind = TMarletTypeKind::tkEnumeration;
        p.OrdType = TMarletOrdType::otUByte;
        p.MinValue = 0;
        p.MaxValue = 1;
        p.EnumNames = detail::BooleanNames;
        p.GetOrd = [](const TMarletObject* o) -> int64_t { return std::invoke(Getter, static_cast<const C*>(o)) ? 1 : 0; };
        if constexpr (!detail::IsReadOnly<Setter>)
            p.SetOrd = [](TMarletObject* o, int64_t v) { detail::Store<C, Setter, bool>(o, v != 0); };
    } else if constexpr (std::is_same_v<T, char16_t>) {
        p.TypeName = typeName ? typeName : "WideChar";
        p.Kind = TMarletTypeKind::tkWChar;
        p.OrdType = TMarletOrdType::otUWord;
        p.MinValue = 0;
        p.MaxValue = 65535;
        p.GetOrd = [](const TMarletObject* o) -> int64_t { return std::invoke(Getter, static_cast<const C*>(o)); };
        if constexpr (!detail::IsReadOnly<Setter>)
            p.SetOrd = [](TMarletObject* o, int64_t v) { detail::Store<C, Setter, char16_t>(o, char16_t(v)); };
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 8) {
        p.TypeName = typeName ? typeName : "Int64";
        p.Kind = TMarletTypeKind::tkInt64;
        p.MinValue = INT64_MIN;
        p.MaxValue = INT64_MAX;
        p.GetOrd = [](const TMarletObject* o) -> int64_t { return int64_t(std::invoke(Getter, static_cast<const C*>(o))); };
        if constexpr (!detail::IsReadOnly<Setter>)
            p.SetOrd = [](TMarletObject* o, int64_t v) { detail::Store<C, Setter, T>(o, T(v)); };
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) <= 4, "integer properties have 8, 16, 32 or 64 bits");
        constexpr TMarletOrdType ord = detail::OrdTypeOf<T>();
        p.TypeName = typeName ? typeName
            : ord == TMarletOrdType::otSByte ? "ShortInt" : ord == TMarletOrdType::otUByte ? "Byte"
            : ord == TMarletOrdType::otSWord ? "SmallInt" : ord == TMarletOrdType::otUWord ? "Word"
            : ord == TMarletOrdType::otSLong ? "Integer" : "Cardinal";
        p.Kind = TMarletTypeKind::tkInteger;
        p.OrdType = ord;
        p.MinValue = int64_t(std::numeric_limits<T>::min());
        p.MaxValue = int64_t(std::numeric_limits<T>::max());
        p.GetOrd = [](const TMarletObject* o) -> int64_t { return int64_t(std::invoke(Getter, static_cast<const C*>(o))); };
        if constexpr (!detail::IsReadOnly<Setter>)
            p.SetOrd = [](TMarletObject* o, int64_t v) { detail::Store<C, Setter, T>(o, T(v)); };
    } else if constexpr (std::is_floating_point_v<T>) {
        p.TypeName = typeName ? typeName
            : std::is_same_v<T, float> ? "Single" : std::is_same_v<T, double> ? "Double" : "Extended";
        p.Kind = TMarletTypeKind::tkFloat;
        p.FloatType = std::is_same_v<T, float> ? TMarletFloatType::ftSingle
            : std::is_same_v<T, double> ? TMarletFloatType::ftDouble : TMarletFloatType::ftExtended;
        p.GetFloat = [](const TMarletObject* o) -> long double { return std::invoke(Getter, static_cast<const C*>(o)); };
        if constexpr (!detail::IsReadOnly<Setter>)
            p.SetFloat = [](TMarletObject* o, long double v) { detail::Store<C, Setter, T>(o, T(v)); };
    } else if constexpr (std::is_same_v<T, QString>) {
        p.TypeName = typeName ? typeName : "string";
        p.Kind = TMarletTypeKind::tkUString;
        p.GetStr = [](const TMarletObject* o) -> QString { return std::invoke(Getter, static_cast<const C*>(o)); };
        if constexpr (!detail::IsReadOnly<Setter>)
            p.SetStr = [](TMarletObject* o, const QString& v) { detail::Store<C, Setter, const QString&>(o, v); };
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        p.TypeName = typeName ? typeName : "UTF8String";
        p.Kind = TMarletTypeKind::tkLString;
        p.GetBytes = [](const TMarletObject* o) -> QByteArray { return std::invoke(Getter, static_cast<const C*>(o)); };
        if constexpr (!detail::IsReadOnly<Setter>)
            p.SetBytes = [](TMarletObject* o, const QByteArray& v) { detail::Store<C, Setter, const QByteArray&>(o, v); };
    } else if constexpr (std::is_same_v<T, QVariant>) {
        p.TypeName = typeName ? typeName : "Variant";
        p.Kind = TMarletTypeKind::tkVariant;
        p.GetVar = [](const TMarletObject* o) -> QVariant { return std::invoke(Getter, static_cast<const C*>(o)); };
        if constexpr (!detail::IsReadOnly<Setter>)
            p.SetVar = [](TMarletObject* o, const QVariant& v) { detail::Store<C, Setter, const QVariant&>(o, v); };
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<TMarletObject, std::remove_cv_t<std::remove_pointer_t<T>>>) {
        using O = std::remove_cv_t<std::remove_pointer_t<T>>;
        p.TypeName = typeName ? typeName : O::StaticClassInfo()->ClassName;
        p.Kind = TMarletTypeKind::tkClass;
        p.ClassType = &O::StaticClassInfo;
        p.GetObj = [](const TMarletObject* o) -> TMarletObject* {
            return const_cast<O*>(std::invoke(Getter, static_cast<const C*>(o)));
        };
        if constexpr (!detail::IsReadOnly<Setter>)
            p.SetObj = [](TMarletObject* o, TMarletObject* v) { detail::Store<C, Setter, O*>(o, MarletCast<O>(v)); };
    } else {
        static_assert(sizeof(T) == 0, "no property kind for this type; use Enum, Set, WideString, Kind or Unsupported");
    }
    return p;
}

// An enumeration property over an enum (class) type with Count identifiers
// for the ordinals 0 … Count - 1.
template <class C, auto Getter, auto Setter = nullptr, size_t Count>
constexpr TMarletPropertyInfo Enum(const char* name, const char* typeName, const char* const (&names)[Count],
                                   int32_t defaultValue = MarletNoDefault)
{
    using T = detail::ValueOf<C, Getter>;
    TMarletPropertyInfo p;
    p.Name = name;
    p.TypeName = typeName;
    p.Kind = TMarletTypeKind::tkEnumeration;
    p.OrdType = Count <= 256 ? TMarletOrdType::otUByte : TMarletOrdType::otUWord;
    p.MinValue = 0;
    p.MaxValue = int64_t(Count) - 1;
    p.EnumNames = names;
    p.DefaultValue = defaultValue;
    p.GetOrd = [](const TMarletObject* o) -> int64_t { return int64_t(std::invoke(Getter, static_cast<const C*>(o))); };
    if constexpr (!detail::IsReadOnly<Setter>)
        p.SetOrd = [](TMarletObject* o, int64_t v) { detail::Store<C, Setter, T>(o, static_cast<T>(v)); };
    return p;
}

// A set property; the getter returns a TSet or an unsigned bit mask (bit n
// for the element whose ordinal is Element.MinValue + n).
template <class C, auto Getter, auto Setter = nullptr>
constexpr TMarletPropertyInfo Set(const char* name, const char* typeName, const TMarletOrdinalType& element)
{
    using T = detail::ValueOf<C, Getter>;
    TMarletPropertyInfo p;
    p.Name = name;
    p.TypeName = typeName;
    p.Kind = TMarletTypeKind::tkSet;
    p.OrdType = TMarletOrdType::otULong;
    p.SetElement = &element;
    p.GetOrd = [](const TMarletObject* o) -> int64_t { return detail::ToBits(std::invoke(Getter, static_cast<const C*>(o))); };
    if constexpr (!detail::IsReadOnly<Setter>)
        p.SetOrd = [](TMarletObject* o, int64_t v) { detail::Store<C, Setter, T>(o, detail::FromBits<T>(v)); };
    return p;
}

// A QString property published with another string kind (tkWString,
// tkString) or a double published as ftComp, ftCurr or a date-time
// ("TDateTime"): the deduced property with its kind or float kind replaced.
constexpr TMarletPropertyInfo WithKind(TMarletPropertyInfo p, TMarletTypeKind kind, const char* typeName)
{
    p.Kind = kind;
    p.TypeName = typeName;
    return p;
}
constexpr TMarletPropertyInfo WithFloatType(TMarletPropertyInfo p, TMarletFloatType floatType, const char* typeName)
{
    p.FloatType = floatType;
    p.TypeName = typeName;
    return p;
}

// A property of a kind that has no accessor form here (events, records,
// arrays, pointers, class references …): it is listed, and streaming it
// raises.
constexpr TMarletPropertyInfo Unsupported(const char* name, const char* typeName, TMarletTypeKind kind)
{
    TMarletPropertyInfo p;
    p.Name = name;
    p.TypeName = typeName;
    p.Kind = kind;
    return p;
}

} // namespace MarletProps

// The properties of a class, its ancestors' first.
class TMarletClassRTTI
{
public:
    explicit TMarletClassRTTI(const TMarletClassInfo* AClass);

    const TMarletClassInfo* ClassType() const { return FClass; }
    int32_t PropertyCount() const { return int32_t(FPropList->size()); }
    // Raises EMarletRTTIError outside 0 … PropertyCount - 1.
    const TMarletPropertyInfo& PropertyInfo(int32_t Index) const;

    int32_t GetPropertyIndex(const QString& PropName) const;
    bool IsPropertyPublished(const QString& PropName) const { return GetPropertyIndex(PropName) != -1; }

    QString GetPropertyName(int32_t Index) const;
    QString GetPropertyName(const QString& PropName) const { return GetPropertyName(GetPropertyIndex(PropName)); }
    bool IsPropertyReadable(int32_t Index) const;
    bool IsPropertyReadable(const QString& PropName) const { return IsPropertyReadable(GetPropertyIndex(PropName)); }
    bool IsPropertyWriteable(int32_t Index) const;
    bool IsPropertyWriteable(const QString& PropName) const { return IsPropertyWriteable(GetPropertyIndex(PropName)); }
    QString GetPropertyTypeName(int32_t Index) const;
    QString GetPropertyTypeName(const QString& PropName) const { return GetPropertyTypeName(GetPropertyIndex(PropName)); }
    TMarletTypeKind GetPropertyTypeKind(int32_t Index) const;
    TMarletTypeKind GetPropertyTypeKind(const QString& PropName) const { return GetPropertyTypeKind(GetPropertyIndex(PropName)); }
    bool PropertyTypeHasName(int32_t Index, const QString& PropTypeName) const;
    bool PropertyTypeHasName(const QString& PropName, const QString& PropTypeName) const
    {
        return PropertyTypeHasName(GetPropertyIndex(PropName), PropTypeName);
    }
    TMarletOrdType GetPropertyOrdType(int32_t Index) const;
    TMarletOrdType GetPropertyOrdType(const QString& PropName) const { return GetPropertyOrdType(GetPropertyIndex(PropName)); }
    int32_t GetPropertyOrdMinValue(int32_t Index) const;
    int32_t GetPropertyOrdMinValue(const QString& PropName) const { return GetPropertyOrdMinValue(GetPropertyIndex(PropName)); }
    int32_t GetPropertyOrdMaxValue(int32_t Index) const;
    int32_t GetPropertyOrdMaxValue(const QString& PropName) const { return GetPropertyOrdMaxValue(GetPropertyIndex(PropName)); }
    int32_t GetPropertyOrdDefaultValue(int32_t Index) const;
    int32_t GetPropertyOrdDefaultValue(const QString& PropName) const
    {
        return GetPropertyOrdDefaultValue(GetPropertyIndex(PropName));
    }
    QString GetPropertyEnumName(int32_t Index, int32_t Value) const;
    QString GetPropertyEnumName(const QString& PropName, int32_t Value) const
    {
        return GetPropertyEnumName(GetPropertyIndex(PropName), Value);
    }
    int32_t GetPropertyEnumValue(int32_t Index, const QString& ValueName) const;
    int32_t GetPropertyEnumValue(const QString& PropName, const QString& ValueName) const
    {
        return GetPropertyEnumValue(GetPropertyIndex(PropName), ValueName);
    }
    QString GetPropertySetEnumTypeName(int32_t Index) const;
    QString GetPropertySetEnumTypeName(const QString& PropName) const
    {
        return GetPropertySetEnumTypeName(GetPropertyIndex(PropName));
    }
    TMarletTypeKind GetPropertySetEnumTypeKind(int32_t Index) const;
    TMarletTypeKind GetPropertySetEnumTypeKind(const QString& PropName) const
    {
        return GetPropertySetEnumTypeKind(GetPropertyIndex(PropName));
    }
    TMarletOrdType GetPropertySetEnumOrdType(int32_t Index) const;
    TMarletOrdType GetPropertySetEnumOrdType(const QString& PropName) const
    {
        return GetPropertySetEnumOrdType(GetPropertyIndex(PropName));
    }
    int32_t GetPropertySetEnumOrdMinValue(int32_t Index) const;
    int32_t GetPropertySetEnumOrdMinValue(const QString& PropName) const
    {
        return GetPropertySetEnumOrdMinValue(GetPropertyIndex(PropName));
    }
    int32_t GetPropertySetEnumOrdMaxValue(int32_t Index) const;
    int32_t GetPropertySetEnumOrdMaxValue(const QString& PropName) const
    {
        return GetPropertySetEnumOrdMaxValue(GetPropertyIndex(PropName));
    }
    QString GetPropertySetEnumName(int32_t Index, int32_t Value) const;
    QString GetPropertySetEnumName(const QString& PropName, int32_t Value) const
    {
        return GetPropertySetEnumName(GetPropertyIndex(PropName), Value);
    }
    int32_t GetPropertySetEnumValue(int32_t Index, const QString& ValueName) const;
    int32_t GetPropertySetEnumValue(const QString& PropName, const QString& ValueName) const
    {
        return GetPropertySetEnumValue(GetPropertyIndex(PropName), ValueName);
    }
    TMarletFloatType GetPropertyFloatType(int32_t Index) const;
    TMarletFloatType GetPropertyFloatType(const QString& PropName) const { return GetPropertyFloatType(GetPropertyIndex(PropName)); }
    const TMarletClassInfo* GetPropertyClassType(int32_t Index) const;
    const TMarletClassInfo* GetPropertyClassType(const QString& PropName) const
    {
        return GetPropertyClassType(GetPropertyIndex(PropName));
    }
    int64_t GetPropertyInt64MinValue(int32_t Index) const;
    int64_t GetPropertyInt64MinValue(const QString& PropName) const { return GetPropertyInt64MinValue(GetPropertyIndex(PropName)); }
    int64_t GetPropertyInt64MaxValue(int32_t Index) const;
    int64_t GetPropertyInt64MaxValue(const QString& PropName) const { return GetPropertyInt64MaxValue(GetPropertyIndex(PropName)); }

    // The flattened list of a class, built once and kept for the process.
    static const std::vector<const TMarletPropertyInfo*>& PropertyList(const TMarletClassInfo* AClass);

private:
    const TMarletClassInfo* FClass;
    const std::vector<const TMarletPropertyInfo*>* FPropList;
};

// Reads and writes the published properties of one object. By-index
// accessors raise EMarletRTTIError for a bad index; by-name accessors raise
// platform::EPropertyError for a name the class does not publish; bad
// values raise platform::EConvertError.
class TMarletInstanceRTTI
{
public:
    explicit TMarletInstanceRTTI(TMarletObject* AClassInstance);

    const TMarletClassRTTI& ClassRTTI() const { return FClassRTTI; }
    TMarletObject* ClassInstance() const { return FClassInstance; }

    int32_t GetOrdProperty(int32_t Index) const;
    int32_t GetOrdProperty(const QString& PropName) const { return GetOrdProperty(IndexOf(PropName)); }
    void SetOrdProperty(int32_t Index, int32_t Value);
    void SetOrdProperty(const QString& PropName, int32_t Value) { SetOrdProperty(IndexOf(PropName), Value); }
    QString GetEnumProperty(int32_t Index) const;
    QString GetEnumProperty(const QString& PropName) const { return GetEnumProperty(IndexOf(PropName)); }
    void SetEnumProperty(int32_t Index, const QString& Value);
    void SetEnumProperty(const QString& PropName, const QString& Value) { SetEnumProperty(IndexOf(PropName), Value); }
    QString GetSetProperty(int32_t Index, bool Brackets = false) const;
    QString GetSetProperty(const QString& PropName, bool Brackets = false) const
    {
        return GetSetProperty(IndexOf(PropName), Brackets);
    }
    void SetSetProperty(int32_t Index, const QString& Value);
    void SetSetProperty(const QString& PropName, const QString& Value) { SetSetProperty(IndexOf(PropName), Value); }
    long double GetFloatProperty(int32_t Index) const;
    long double GetFloatProperty(const QString& PropName) const { return GetFloatProperty(IndexOf(PropName)); }
    void SetFloatProperty(int32_t Index, long double Value);
    void SetFloatProperty(const QString& PropName, long double Value) { SetFloatProperty(IndexOf(PropName), Value); }
    QString GetStringProperty(int32_t Index) const;
    QString GetStringProperty(const QString& PropName) const { return GetStringProperty(IndexOf(PropName)); }
    void SetStringProperty(int32_t Index, const QString& Value);
    void SetStringProperty(const QString& PropName, const QString& Value) { SetStringProperty(IndexOf(PropName), Value); }
    QByteArray GetAnsiStringProperty(int32_t Index) const;
    QByteArray GetAnsiStringProperty(const QString& PropName) const { return GetAnsiStringProperty(IndexOf(PropName)); }
    void SetAnsiStringProperty(int32_t Index, const QByteArray& Value);
    void SetAnsiStringProperty(const QString& PropName, const QByteArray& Value)
    {
        SetAnsiStringProperty(IndexOf(PropName), Value);
    }
    QString GetWideStringProperty(int32_t Index) const { return GetStringProperty(Index); }
    QString GetWideStringProperty(const QString& PropName) const { return GetStringProperty(PropName); }
    void SetWideStringProperty(int32_t Index, const QString& Value) { SetStringProperty(Index, Value); }
    void SetWideStringProperty(const QString& PropName, const QString& Value) { SetStringProperty(PropName, Value); }
    TMarletObject* GetObjectProperty(int32_t Index) const;
    TMarletObject* GetObjectProperty(const QString& PropName) const { return GetObjectProperty(IndexOf(PropName)); }
    // With FreeObject, the current object is freed first (unless it is Value).
    void SetObjectProperty(int32_t Index, TMarletObject* Value, bool FreeObject = false);
    void SetObjectProperty(const QString& PropName, TMarletObject* Value, bool FreeObject = false)
    {
        SetObjectProperty(IndexOf(PropName), Value, FreeObject);
    }
    void* GetInterfaceProperty(int32_t Index) const;
    void* GetInterfaceProperty(const QString& PropName) const { return GetInterfaceProperty(IndexOf(PropName)); }
    void SetInterfaceProperty(int32_t Index, void* Value);
    void SetInterfaceProperty(const QString& PropName, void* Value) { SetInterfaceProperty(IndexOf(PropName), Value); }
    int64_t GetInt64Property(int32_t Index) const;
    int64_t GetInt64Property(const QString& PropName) const { return GetInt64Property(IndexOf(PropName)); }
    void SetInt64Property(int32_t Index, int64_t Value);
    void SetInt64Property(const QString& PropName, int64_t Value) { SetInt64Property(IndexOf(PropName), Value); }
    QVariant GetVariantProperty(int32_t Index) const;
    QVariant GetVariantProperty(const QString& PropName) const { return GetVariantProperty(IndexOf(PropName)); }
    void SetVariantProperty(int32_t Index, const QVariant& Value);
    void SetVariantProperty(const QString& PropName, const QVariant& Value) { SetVariantProperty(IndexOf(PropName), Value); }

    // The name of the first class property whose value is that very
    // instance; empty when none.
    QString GetPropertyName(const TMarletObject* Value) const;
    // The same over interface properties.
    QString GetPropertyNameOfInterface(const void* Value) const;

private:
    int32_t IndexOf(const QString& PropName) const;

    TMarletObject* FClassInstance;
    TMarletClassRTTI FClassRTTI;
};

// Set texts: member identifiers joined by commas, optionally in brackets;
// parsing accepts either form and blanks around identifiers.
QString MarletSetToString(const TMarletOrdinalType& Element, int64_t Bits, bool Brackets);
int64_t MarletStringToSet(const TMarletOrdinalType& Element, const QString& Text);
