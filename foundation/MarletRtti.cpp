/*
 * Gives access by index to the properties that classes describe in tables of accessor functions,
 * and converts enumerations and sets to and from text. TMarletClassRTTI answers questions about a
 * class from a flat property list that is built once per class and then shared.
 * TMarletInstanceRTTI adds an object: its methods fetch the description by index, check that the
 * accessor they need is there, and call it on the object. A name is turned into an index first, by
 * GetPropertyIndex, which returns -1 when it finds none, or by IndexOf, which raises. A bad index
 * raises EMarletRTTIError, a property of the wrong kind platform::EPropertyError.
 */
#include "foundation/MarletRtti.h"

#include "foundation/PlatformErrors.h"

#include <mutex>
#include <unordered_map>

namespace {

const QString SPropertyNotFound = QStringLiteral("Eigenschaft wurde nicht gefunden.");
const QString SUnknownProperty = QStringLiteral("Eigenschaft \"%1\" existiert nicht.");
const QString SRttiInvalidValue = QStringLiteral("\"%1\" ist kein gültiger Wert der Eigenschaft \"%2\".");
const QString SInvalidSetElement = QStringLiteral("\"%1\" ist kein gültiges Element der Menge.");
const QString SWrongKind = QStringLiteral("Die Eigenschaft \"%1\" hat nicht diesen Typ.");

// The table text b is read as Latin-1. Qt's case folding also covers letters beyond a to z, so "Ä"
// equals "ä" here.
bool SameIgnoringAsciiCase(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Being noreturn, it lets getters end with this call and no return statement.
[[noreturn]] void RaiseWrongKind(const TMarletPropertyInfo& info)
{
    throw platform::EPropertyError(SWrongKind.arg(QString::fromLatin1(info.Name)));
}

} // namespace

EMarletRTTIError::EMarletRTTIError() : EMarletException(SPropertyNotFound)
{
}

// ---------------------------------------------------------------------------

bool TMarletPropertyInfo::Readable() const
{
    // One accessor of whatever sort is enough. The typed getters ask for their own accessor, so a
    // readable property can still be refused by a getter of another type.
    return GetOrd || GetFloat || GetStr || GetBytes || GetObj || GetVar || GetIntf;
}

bool TMarletPropertyInfo::Writable() const
{
    return SetOrd || SetFloat || SetStr || SetBytes || SetObj || SetVar || SetIntf;
}

QString TMarletPropertyInfo::EnumName(int64_t Value) const
{
    // EnumNames[0] belongs to MinValue, not to 0: with MinValue 2 the value 3 is found at index 1.
    // The range check keeps the index inside the table; a value outside gives an empty string.
    if (!EnumNames || Value < MinValue || Value > MaxValue)
        return QString();
    return QString::fromLatin1(EnumNames[Value - MinValue]);
}

// The reverse of EnumName, by linear search. -1 stands for "no such name" and also for a property
// without a name table.
int64_t TMarletPropertyInfo::EnumValue(const QString& Identifier) const
{
    if (!EnumNames)
        return -1;
    for (int64_t v = MinValue; v <= MaxValue; ++v)
        if (SameIgnoringAsciiCase(Identifier, EnumNames[v - MinValue]))
            return v;
    return -1;
}

// Works like EnumName for a type that stands alone, except that a type without names gives the
// decimal number.
QString MarletOrdinalName(const TMarletOrdinalType& Type, int64_t Value)
{
    if (Value < Type.MinValue || Value > Type.MaxValue)
        return QString();
    if (Type.Names)
        return QString::fromLatin1(Type.Names[Value - Type.MinValue]);
    return QString::number(Value);
}

// Returns -1 when nothing fits. Only the numeric branch trims: with the range 0 to 9, " 7 " gives
// 7 and "12" gives -1, whereas a name has to match without surrounding blanks, which is why
// MarletStringToSet trims its parts first.
int64_t MarletOrdinalValue(const TMarletOrdinalType& Type, const QString& Identifier)
{
    if (Type.Names) {
        for (int64_t v = Type.MinValue; v <= Type.MaxValue; ++v)
            if (SameIgnoringAsciiCase(Identifier, Type.Names[v - Type.MinValue]))
                return v;
        return -1;
    }
    bool ok = false;
    const qlonglong v = Identifier.trimmed().toLongLong(&ok);
    if (!ok || v < Type.MinValue || v > Type.MaxValue)
        return -1;
    return v;
}

// Bit n stands for the element MinValue + n, not for the ordinal n. With unnamed elements from 1
// to 8, Bits 5 (binary 101) has bits 0 and 2 set and gives "[1,3]" with brackets, "1,3" without.
QString MarletSetToString(const TMarletOrdinalType& Element, int64_t Bits, bool Brackets)
{
    QStringList members;
    // The set travels in 64 bits, so an element range that is wider is cut here; shifting by 64 or
    // more would be undefined.
    const int64_t span = std::min<int64_t>(Element.MaxValue - Element.MinValue + 1, 64);
    for (int64_t n = 0; n < span; ++n)
        if ((uint64_t(Bits) >> n) & 1u)
            members.append(MarletOrdinalName(Element, Element.MinValue + n));
    const QString text = members.join(QLatin1Char(','));
    return Brackets ? QLatin1Char('[') + text + QLatin1Char(']') : text;
}

// The reverse of MarletSetToString, with the brackets optional: for elements from 1 to 8, "[1, 3]"
// sets bits 0 and 2 and gives 5. Order and repetition don't matter, since the bits are combined
// with OR.
int64_t MarletStringToSet(const TMarletOrdinalType& Element, const QString& Text)
{
    QString body = Text.trimmed();
    if (body.startsWith(QLatin1Char('[')) && body.endsWith(QLatin1Char(']')))
        body = body.mid(1, body.size() - 2);
    uint64_t bits = 0;
    // An empty text or "[]" is the empty set. It has to be caught before the split, which would
    // yield one empty part and look that up as an element.
    if (body.trimmed().isEmpty())
        return 0;
    for (const QString& part : body.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        const int64_t v = MarletOrdinalValue(Element, name);
        // Rejects unknown names as well as elements that have no bit in the 64-bit value; the
        // shift below depends on the second test.
        if (v < 0 || v - Element.MinValue >= 64)
            throw platform::EConvertError(SInvalidSetElement.arg(name));
        // The shift is unsigned so that element 63 can set the top bit.
        bits |= uint64_t(1) << (v - Element.MinValue);
    }
    return int64_t(bits);
}

// ---------------------------------------------------------------------------

const std::vector<const TMarletPropertyInfo*>& TMarletClassRTTI::PropertyList(const TMarletClassInfo* AClass)
{
    // The lock covers lookup and building, so threads asking for the same class at once build its
    // list only once.
    static std::mutex lock;
    static std::unordered_map<const TMarletClassInfo*, std::vector<const TMarletPropertyInfo*>> cache;
    std::lock_guard guard(lock);
    auto it = cache.find(AClass);
    if (it != cache.end())
        return it->second;
    // Collects the class and its ancestors from the class up to the root. A null class gives an
    // empty chain and so an empty list.
    std::vector<const TMarletClassInfo*> chain;
    for (const TMarletClassInfo* c = AClass; c; c = c->Parent)
        chain.push_back(c);
    std::vector<const TMarletPropertyInfo*> list;
    // Walking the chain backwards puts the root's properties first. The parent's list is thus the
    // beginning of the child's: if the parent has 3 properties, they keep the indexes 0 to 2 and
    // the child's own start at 3.
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
        if ((*c)->OwnProperties)
            for (const TMarletPropertyInfo& p : (*c)->OwnProperties())
                list.push_back(&p);
    // The caller uses this reference after the lock is released. That works because unordered_map
    // doesn't move its elements when it grows and no entry is erased or changed later. The list
    // holds pointers into what OwnProperties returns, so those descriptions have to live as long
    // as the cache.
    return cache.emplace(AClass, std::move(list)).first->second;
}

TMarletClassRTTI::TMarletClassRTTI(const TMarletClassInfo* AClass) : FClass(AClass), FPropList(&PropertyList(AClass))
{
}

// The index-based methods get their description here, so this one check covers them all, including
// a -1 passed on from GetPropertyIndex.
const TMarletPropertyInfo& TMarletClassRTTI::PropertyInfo(int32_t Index) const
{
    if (Index < 0 || Index >= PropertyCount())
        throw EMarletRTTIError();
    return *(*FPropList)[size_t(Index)];
}

// Returns the first match in list order, that is, ancestors before descendants.
int32_t TMarletClassRTTI::GetPropertyIndex(const QString& PropName) const
{
    for (size_t i = 0; i < FPropList->size(); ++i)
        if (SameIgnoringAsciiCase(PropName, (*FPropList)[i]->Name))
            return int32_t(i);
    return -1;
}

QString TMarletClassRTTI::GetPropertyName(int32_t Index) const
{
    return QString::fromLatin1(PropertyInfo(Index).Name);
}

bool TMarletClassRTTI::IsPropertyReadable(int32_t Index) const
{
    return PropertyInfo(Index).Readable();
}

bool TMarletClassRTTI::IsPropertyWriteable(int32_t Index) const
{
    return PropertyInfo(Index).Writable();
}

QString TMarletClassRTTI::GetPropertyTypeName(int32_t Index) const
{
    return QString::fromLatin1(PropertyInfo(Index).TypeName);
}

TMarletTypeKind TMarletClassRTTI::GetPropertyTypeKind(int32_t Index) const
{
    return PropertyInfo(Index).Kind;
}

bool TMarletClassRTTI::PropertyTypeHasName(int32_t Index, const QString& PropTypeName) const
{
    const TMarletPropertyInfo& info = PropertyInfo(Index);
    // A description may lack a type name; without the test, an empty PropTypeName would match it.
    return info.TypeName && SameIgnoringAsciiCase(PropTypeName, info.TypeName);
}

TMarletOrdType TMarletClassRTTI::GetPropertyOrdType(int32_t Index) const
{
    return PropertyInfo(Index).OrdType;
}

// Cuts the limit to 32 bits: an unsigned maximum of 4294967295 comes out as -1.
// GetPropertyInt64MinValue and GetPropertyInt64MaxValue return the limits uncut.
int32_t TMarletClassRTTI::GetPropertyOrdMinValue(int32_t Index) const
{
    return int32_t(PropertyInfo(Index).MinValue);
}

int32_t TMarletClassRTTI::GetPropertyOrdMaxValue(int32_t Index) const
{
    return int32_t(PropertyInfo(Index).MaxValue);
}

int32_t TMarletClassRTTI::GetPropertyOrdDefaultValue(int32_t Index) const
{
    return PropertyInfo(Index).DefaultValue;
}

QString TMarletClassRTTI::GetPropertyEnumName(int32_t Index, int32_t Value) const
{
    return PropertyInfo(Index).EnumName(Value);
}

int32_t TMarletClassRTTI::GetPropertyEnumValue(int32_t Index, const QString& ValueName) const
{
    return int32_t(PropertyInfo(Index).EnumValue(ValueName));
}

namespace {

// Shared guard of the GetPropertySetEnum methods: a property without an element type is refused
// with EPropertyError before the element type is dereferenced.
const TMarletOrdinalType& SetElementOf(const TMarletPropertyInfo& info)
{
    if (!info.SetElement)
        RaiseWrongKind(info);
    return *info.SetElement;
}

} // namespace

QString TMarletClassRTTI::GetPropertySetEnumTypeName(int32_t Index) const
{
    return QString::fromLatin1(SetElementOf(PropertyInfo(Index)).TypeName);
}

TMarletTypeKind TMarletClassRTTI::GetPropertySetEnumTypeKind(int32_t Index) const
{
    return SetElementOf(PropertyInfo(Index)).Kind;
}

TMarletOrdType TMarletClassRTTI::GetPropertySetEnumOrdType(int32_t Index) const
{
    return SetElementOf(PropertyInfo(Index)).OrdType;
}

int32_t TMarletClassRTTI::GetPropertySetEnumOrdMinValue(int32_t Index) const
{
    return int32_t(SetElementOf(PropertyInfo(Index)).MinValue);
}

int32_t TMarletClassRTTI::GetPropertySetEnumOrdMaxValue(int32_t Index) const
{
    return int32_t(SetElementOf(PropertyInfo(Index)).MaxValue);
}

QString TMarletClassRTTI::GetPropertySetEnumName(int32_t Index, int32_t Value) const
{
    return MarletOrdinalName(SetElementOf(PropertyInfo(Index)), Value);
}

int32_t TMarletClassRTTI::GetPropertySetEnumValue(int32_t Index, const QString& ValueName) const
{
    return int32_t(MarletOrdinalValue(SetElementOf(PropertyInfo(Index)), ValueName));
}

TMarletFloatType TMarletClassRTTI::GetPropertyFloatType(int32_t Index) const
{
    return PropertyInfo(Index).FloatType;
}

const TMarletClassInfo* TMarletClassRTTI::GetPropertyClassType(int32_t Index) const
{
    // ClassType is a function that is called only on demand; a property without one gives null.
    const TMarletPropertyInfo& info = PropertyInfo(Index);
    return info.ClassType ? info.ClassType() : nullptr;
}

int64_t TMarletClassRTTI::GetPropertyInt64MinValue(int32_t Index) const
{
    return PropertyInfo(Index).MinValue;
}

int64_t TMarletClassRTTI::GetPropertyInt64MaxValue(int32_t Index) const
{
    return PropertyInfo(Index).MaxValue;
}

// ---------------------------------------------------------------------------

TMarletInstanceRTTI::TMarletInstanceRTTI(TMarletObject* AClassInstance)
    : FClassInstance(AClassInstance), FClassRTTI(AClassInstance->ClassInfo())
{
}

// Unlike GetPropertyIndex it raises for an unknown name, so the result can be used as an index
// without a check.
int32_t TMarletInstanceRTTI::IndexOf(const QString& PropName) const
{
    const int32_t index = FClassRTTI.GetPropertyIndex(PropName);
    if (index < 0)
        throw platform::EPropertyError(SUnknownProperty.arg(PropName));
    return index;
}

int32_t TMarletInstanceRTTI::GetOrdProperty(int32_t Index) const
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    // 64-bit properties are refused because the result would lose its upper half; GetInt64Property
    // reads them.
    if (!info.GetOrd || info.Kind == TMarletTypeKind::tkInt64)
        RaiseWrongKind(info);
    return int32_t(info.GetOrd(FClassInstance));
}

// The counterpart of GetOrdProperty: an otULong property holding 4294967295 is read as -1, and
// writing -1 hands 4294967295 to the setter. Sign extension alone would hand it -1 as a 64-bit
// value.
void TMarletInstanceRTTI::SetOrdProperty(int32_t Index, int32_t Value)
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (!info.SetOrd || info.Kind == TMarletTypeKind::tkInt64)
        RaiseWrongKind(info);
    // Unsigned 32-bit values travel as their bits.
    const int64_t v = info.OrdType == TMarletOrdType::otULong ? int64_t(uint32_t(Value)) : int64_t(Value);
    info.SetOrd(FClassInstance, v);
}

QString TMarletInstanceRTTI::GetEnumProperty(int32_t Index) const
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (info.Kind != TMarletTypeKind::tkEnumeration || !info.GetOrd)
        RaiseWrongKind(info);
    // A stored value outside the enumeration's range gives an empty string, not an error.
    return info.EnumName(info.GetOrd(FClassInstance));
}

void TMarletInstanceRTTI::SetEnumProperty(int32_t Index, const QString& Value)
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (info.Kind != TMarletTypeKind::tkEnumeration || !info.SetOrd)
        RaiseWrongKind(info);
    const int64_t v = info.EnumValue(Value);
    // Raised before the setter is called, so an unknown name leaves the property unchanged.
    if (v < 0)
        throw platform::EConvertError(SRttiInvalidValue.arg(Value, QString::fromLatin1(info.Name)));
    info.SetOrd(FClassInstance, v);
}

QString TMarletInstanceRTTI::GetSetProperty(int32_t Index, bool Brackets) const
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (info.Kind != TMarletTypeKind::tkSet || !info.GetOrd || !info.SetElement)
        RaiseWrongKind(info);
    return MarletSetToString(*info.SetElement, info.GetOrd(FClassInstance), Brackets);
}

void TMarletInstanceRTTI::SetSetProperty(int32_t Index, const QString& Value)
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (info.Kind != TMarletTypeKind::tkSet || !info.SetOrd || !info.SetElement)
        RaiseWrongKind(info);
    // The text is converted first; if an element is unknown, MarletStringToSet raises and the
    // setter isn't reached.
    info.SetOrd(FClassInstance, MarletStringToSet(*info.SetElement, Value));
}

long double TMarletInstanceRTTI::GetFloatProperty(int32_t Index) const
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (!info.GetFloat)
        RaiseWrongKind(info);
    return info.GetFloat(FClassInstance);
}

void TMarletInstanceRTTI::SetFloatProperty(int32_t Index, long double Value)
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (!info.SetFloat)
        RaiseWrongKind(info);
    info.SetFloat(FClassInstance, Value);
}

// Serves both text and byte-string properties. Text is taken as it is, bytes are decoded as UTF-8;
// GetAnsiStringProperty prefers the bytes, which suits content that isn't valid UTF-8 and would be
// altered by decoding.
QString TMarletInstanceRTTI::GetStringProperty(int32_t Index) const
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (info.GetStr)
        return info.GetStr(FClassInstance);
    if (info.GetBytes)
        return QString::fromUtf8(info.GetBytes(FClassInstance));
    RaiseWrongKind(info);
}

// Mirrors GetStringProperty: the text setter comes first, and a property with only a byte setter
// receives UTF-8.
void TMarletInstanceRTTI::SetStringProperty(int32_t Index, const QString& Value)
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (info.SetStr)
        return info.SetStr(FClassInstance, Value);
    if (info.SetBytes)
        return info.SetBytes(FClassInstance, Value.toUtf8());
    RaiseWrongKind(info);
}

QByteArray TMarletInstanceRTTI::GetAnsiStringProperty(int32_t Index) const
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (info.GetBytes)
        return info.GetBytes(FClassInstance);
    if (info.GetStr)
        return info.GetStr(FClassInstance).toUtf8();
    RaiseWrongKind(info);
}

// The byte setter comes first here, so the bytes pass unconverted where the property takes them.
void TMarletInstanceRTTI::SetAnsiStringProperty(int32_t Index, const QByteArray& Value)
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (info.SetBytes)
        return info.SetBytes(FClassInstance, Value);
    if (info.SetStr)
        return info.SetStr(FClassInstance, QString::fromUtf8(Value));
    RaiseWrongKind(info);
}

TMarletObject* TMarletInstanceRTTI::GetObjectProperty(int32_t Index) const
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (!info.GetObj)
        RaiseWrongKind(info);
    return info.GetObj(FClassInstance);
}

// FreeObject asks for the replaced object to be deleted. It is meant for setters that only store
// the pointer; one that frees the old object itself would lead to a second delete.
void TMarletInstanceRTTI::SetObjectProperty(int32_t Index, TMarletObject* Value, bool FreeObject)
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (!info.SetObj)
        RaiseWrongKind(info);
    // The old object has to be fetched before the setter overwrites it. Without a getter it stays
    // unknown and nothing is freed.
    TMarletObject* current = info.GetObj ? info.GetObj(FClassInstance) : nullptr;
    info.SetObj(FClassInstance, Value);
    // Deleting after the setter means the property no longer points to the object being freed.
    // Assigning the same object again must not delete it.
    if (FreeObject && current && current != Value)
        delete current;
}

void* TMarletInstanceRTTI::GetInterfaceProperty(int32_t Index) const
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (!info.GetIntf)
        RaiseWrongKind(info);
    return info.GetIntf(FClassInstance);
}

void TMarletInstanceRTTI::SetInterfaceProperty(int32_t Index, void* Value)
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (!info.SetIntf)
        RaiseWrongKind(info);
    info.SetIntf(FClassInstance, Value);
}

// Has no test for the kind, so it also reads 32-bit ordinals, enumerations and sets, as their full
// ordinal value.
int64_t TMarletInstanceRTTI::GetInt64Property(int32_t Index) const
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (!info.GetOrd)
        RaiseWrongKind(info);
    return info.GetOrd(FClassInstance);
}

void TMarletInstanceRTTI::SetInt64Property(int32_t Index, int64_t Value)
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (!info.SetOrd)
        RaiseWrongKind(info);
    info.SetOrd(FClassInstance, Value);
}

QVariant TMarletInstanceRTTI::GetVariantProperty(int32_t Index) const
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (!info.GetVar)
        RaiseWrongKind(info);
    return info.GetVar(FClassInstance);
}

void TMarletInstanceRTTI::SetVariantProperty(int32_t Index, const QVariant& Value)
{
    const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(Index);
    if (!info.SetVar)
        RaiseWrongKind(info);
    info.SetVar(FClassInstance, Value);
}

// Finds which property holds a given object by calling the getters of the class-type properties in
// list order until one returns that pointer. Null matches the first such property that is empty;
// no match gives an empty string.
QString TMarletInstanceRTTI::GetPropertyName(const TMarletObject* Value) const
{
    for (int32_t i = 0; i < FClassRTTI.PropertyCount(); ++i) {
        const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(i);
        if (info.Kind == TMarletTypeKind::tkClass && info.GetObj && info.GetObj(FClassInstance) == Value)
            return QString::fromLatin1(info.Name);
    }
    return QString();
}

QString TMarletInstanceRTTI::GetPropertyNameOfInterface(const void* Value) const
{
    for (int32_t i = 0; i < FClassRTTI.PropertyCount(); ++i) {
        const TMarletPropertyInfo& info = FClassRTTI.PropertyInfo(i);
        // Bare addresses are compared, so Value has to be the pointer the getter itself returns; a
        // pointer to another base of the same object can differ.
        if (info.Kind == TMarletTypeKind::tkInterface && info.GetIntf && info.GetIntf(FClassInstance) == Value)
            return QString::fromLatin1(info.Name);
    }
    return QString();
}
