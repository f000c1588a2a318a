/*
 * Remembers which plan objects a view shows, in a form that survives saving and reloading a plan.
 * A reference stores class name and ID, and its object pointer is only looked up again by
 * resolving against a plan. A view info keeps such references as its saved state and derives from
 * them the object list the user can browse. After reading, the references must therefore be
 * resolved before any object can be had. The overloads without a plan argument use the one from
 * GetPlan().
 */
#include "views/uReferences.h"

#include "foundation/MarletI18n.h"
#include "plan/uPlandaten.h"

namespace uReferences_ {

// GetName picks one of these by list type; CreateStammobjektliste stores the text as the view
// info's name, which is saved with it.
MARLET_RESOURCESTRING(SLehrer, "Lehrer");
MARLET_RESOURCESTRING(SKlassen, "Klassen");
MARLET_RESOURCESTRING(SRaeume, "Räume");
MARLET_RESOURCESTRING(SFaecher, "Fächer");
MARLET_RESOURCESTRING(SAufsichtsbereiche, "Aufsichtsbereiche");
MARLET_RESOURCESTRING(SRessourcen, "Ressourcen");
MARLET_RESOURCESTRING(SSchueler, "Schüler");

// Calls Change() only for a real difference, so setting the same value again reports nothing. The
// ReadProperties methods bypass this and write the fields directly.
template <class T>
void SetReferenceField(TMarletDataObject* AnObject, T& AField, const T& Value)
{
    if (AField == Value)
        return;
    AField = Value;
    AnObject->Change();
}

const TZETPlan* OpenPlan()
{
    return GetPlan();
}

} // namespace uReferences_

// ---------------------------------------------------------------------------
// TZETReference

void TZETReference::SetDataObjectClassName(const QString& Value)
{
    // Neither this nor SetID touches the object pointer. After a change the reference still holds
    // the former object until it is resolved or SetStammobjekt is called.
    uReferences_::SetReferenceField(this, FDataObjectClassName, Value);
}

void TZETReference::SetID(const TMarletGuid& Value)
{
    uReferences_::SetReferenceField(this, FID, Value);
}

TZETPlanobjekt* TZETReference::Planobjekt() const
{
    return DataCast<TZETPlanobjekt>(FStammobjekt);
}

void TZETReference::ResolveReference()
{
    ResolveReference(uReferences_::OpenPlan());
}

void TZETReference::ResolveReference(const TZETPlan* APlan)
{
    // Overwrites the former pointer in every case: a null plan, an unknown class name or an ID
    // that is not found leaves null.
    FStammobjekt = FindReferencedObject(APlan, FDataObjectClassName, FID);
}

void TZETReference::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETReference*>(AnObject);
    if (!source)
        return;
    SetDataObjectClassName(source->FDataObjectClassName);
    SetID(source->FID);
    // The pointer is copied too, so the copy is usable without resolving, but it belongs to the
    // same plan as the source's.
    FStammobjekt = source->FStammobjekt;
}

void TZETReference::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FDataObjectClassName = AReader.ReadString(QStringLiteral("ClassName"), QString());
    FID = AReader.ReadGuid(QStringLiteral("DataObjectID"), TMarletGuid());
    // A pointer from before the read would not fit the new ID; it stays null until the reference
    // is resolved.
    FStammobjekt = nullptr;
}

void TZETReference::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("ClassName"), FDataObjectClassName);
    AWriter.WriteGuid(QStringLiteral("DataObjectID"), FID, TMarletGuid());
}

// ---------------------------------------------------------------------------
// TZETReferenceList

TZETReference* TZETReferenceList::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETReference>(TMarletDataList::GetItem(Index));
}

// Stores both the lookup key and the live pointer, so the new reference needs no resolving. Adding
// an object twice makes two references. A class name that FindReferencedObject does not know can
// be added, but is dropped at the next resolve.
void TZETReferenceList::AddObject(TZETStammobjekt* AObject)
{
    if (!AObject)
        return;
    auto* reference = NewDataObject<TZETReference>(Storage());
    reference->SetDataObjectClassName(QString::fromLatin1(AObject->DataClass()->ClassName));
    reference->SetID(AObject->ID());
    reference->SetStammobjekt(AObject);
    Add(reference);
}

void TZETReferenceList::ResolveReferences()
{
    ResolveReferences(uReferences_::OpenPlan());
}

// Works in two passes, first looking up and then removing. With a null APlan nothing is found, so
// the list ends up empty; call it only when the plan is there if the references are to be kept.
void TZETReferenceList::ResolveReferences(const TZETPlan* APlan)
{
    for (int32_t i = 0; i < Count(); ++i)
        GetItem(i)->ResolveReference(APlan);
    // A reference whose object is gone is dropped, so that the next save
    // no longer names it.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (!GetItem(i)->Stammobjekt())
            Delete(i);
}

bool TZETReferenceList::ContainsObject(const TZETStammobjekt* S) const
{
    // Compares pointers, not IDs, so the references must have been resolved against the plan S
    // comes from. A null S matches an unresolved reference.
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->Stammobjekt() == S)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// TZETViewInfo

void TZETViewInfo::InitProperties()
{
    // The base goes first here and last in FreeProperties. The other methods use both lists
    // without a null check and rely on this having run.
    TMarletDataObject::InitProperties();
    FReferences = NewDataList<TZETReferenceList>(this, true);
    FStammobjektListe = NewDataList<TZETStammobjektliste>(this, false);
}

void TZETViewInfo::FreeProperties()
{
    // The object list refers to plan objects only; freeing it frees none of them.
    Release(FStammobjektListe);
    FStammobjektListe = nullptr;
    Release(FReferences);
    FReferences = nullptr;
    TMarletDataObject::FreeProperties();
}

void TZETViewInfo::SetName(const QString& Value)
{
    uReferences_::SetReferenceField(this, FName, Value);
}

void TZETViewInfo::SetReferences(const TZETReferenceList* Value)
{
    // Copies into the own list and does not rebuild the object list; that takes a call of
    // ResolveReferences or ResolveRefs.
    FReferences->Assign(Value);
}

void TZETViewInfo::SetStammobjektListe(const TZETStammobjektliste* Value)
{
    FStammobjektListe->Assign(Value);
}

void TZETViewInfo::SetStufe(int32_t Value)
{
    uReferences_::SetReferenceField(this, FStufe, Value);
}

void TZETViewInfo::SetRowIndex(int32_t Value)
{
    uReferences_::SetReferenceField(this, FRowIndex, Value);
}

void TZETViewInfo::SetSelItemIndex(int32_t Value)
{
    uReferences_::SetReferenceField(this, FSelItemIndex, Value);
}

void TZETViewInfo::SetFollow(bool Value)
{
    uReferences_::SetReferenceField(this, FFollow, Value);
}

void TZETViewInfo::SetView(TZETReferenceView Value)
{
    uReferences_::SetReferenceField(this, FView, Value);
}

void TZETViewInfo::SetViewIndex(int32_t Value)
{
    uReferences_::SetReferenceField(this, FViewIndex, Value);
}

// Goes from many references to one and lets CreateStammobjektliste work out name, selection and
// browsable list. A null AObject empties the references only; the object list and selection index
// stay.
void TZETViewInfo::AssignObject(TZETStammobjekt* AObject)
{
    FReferences->Clear();
    if (!AObject)
        return;
    FReferences->AddObject(AObject);
    CreateStammobjektliste();
}

// A single item is treated as in AssignObject and opens up its whole owner list. With several, the
// list holds just these, and the selection index keeps its former value, now counted in the new
// list.
void TZETViewInfo::AssignPlanobjekte(const TZETStammobjektliste* AItemList)
{
    FReferences->Clear();
    if (AItemList)
        for (int32_t i = 0; i < AItemList->Count(); ++i)
            FReferences->AddObject(AItemList->GetItem(i));
    CreateStammobjektliste();
}

// Moves the choice within the browsable list; an index out of range is ignored. AssignObject
// rebuilds that very list, which is harmless as the object pointer is taken out beforehand.
void TZETViewInfo::SelObject(int32_t Value)
{
    if (Value >= 0 && Value < FStammobjektListe->Count())
        AssignObject(FStammobjektListe->GetItem(Value));
}

// A single reference wins over the selection index. With the third of five teachers assigned, the
// list has five items and the index is 2; setting the index to 4 alone still returns the third,
// while SelObject(4) really moves on.
TZETStammobjekt* TZETViewInfo::Stammobjekt() const
{
    if (FReferences->Count() == 1)
        return FReferences->GetItem(0)->Stammobjekt();
    if (FSelItemIndex >= 0 && FSelItemIndex < FStammobjektListe->Count())
        return FStammobjektListe->GetItem(FSelItemIndex);
    return nullptr;
}

TZETPlanobjekt* TZETViewInfo::Planobjekt() const
{
    return DataCast<TZETPlanobjekt>(Stammobjekt());
}

void TZETViewInfo::ResolveReferences()
{
    ResolveReferences(uReferences_::OpenPlan());
}

// Here a single reference is widened to its whole owner list, which also sets name and selection
// index.
void TZETViewInfo::ResolveReferences(const TZETPlan* APlan)
{
    FReferences->ResolveReferences(APlan);
    CreateStammobjektliste();
}

void TZETViewInfo::ResolveRefs()
{
    ResolveRefs(uReferences_::OpenPlan());
}

// Unlike ResolveReferences, this keeps the list to the referenced objects themselves and leaves
// name and selection index alone. Both drop references whose object is gone.
void TZETViewInfo::ResolveRefs(const TZETPlan* APlan)
{
    FReferences->ResolveReferences(APlan);
    CreateRefStammobjekte();
}

// An index of -1 means no selection, since Stammobjekt() accepts only values from 0 up. Name and
// view index keep their values.
void TZETViewInfo::Clear()
{
    FReferences->Clear();
    FStammobjektListe->Clear();
    SetSelItemIndex(-1);
    SetRowIndex(-1);
    SetStufe(0);
    SetFollow(true);
    SetView(TZETReferenceView::vDefault);
}

// Rebuilds the browsable list from the references, which must be resolved by now. Exactly one
// reference gets special treatment; none or several are simply listed.
void TZETViewInfo::CreateStammobjektliste()
{
    FStammobjektListe->Clear();
    const int32_t count = FReferences->Count();
    if (count == 1) {
        TZETStammobjekt* object = FReferences->GetItem(0)->Stammobjekt();
        // A single unresolved reference leaves the list empty and the selection index as it was.
        if (!object)
            return;
        // One chosen object makes its whole list browsable, the object selected.
        const auto* list = DataCast<TZETStammobjektliste>(object->Owner());
        // An object whose owner is no such list can only be browsed alone, so it becomes item 0.
        if (!list) {
            FStammobjektListe->Add(object);
            SetSelItemIndex(0);
            return;
        }
        SetName(GetName(list));
        // The index is taken from the owner list but used on FStammobjektListe. It fits because
        // the loop below copies all items in the same order.
        SetSelItemIndex(list->IndexOf(object));
        for (int32_t i = 0; i < list->Count(); ++i)
            FStammobjektListe->Add(list->GetItem(i));
        return;
    }
    CreateRefStammobjekte();
}

void TZETViewInfo::CreateRefStammobjekte()
{
    FStammobjektListe->Clear();
    // Unresolved references are skipped, so positions here match those in FReferences only when
    // all of them have an object.
    for (int32_t i = 0; i < FReferences->Count(); ++i)
        if (TZETStammobjekt* object = FReferences->GetItem(i)->Stammobjekt())
            FStammobjektListe->Add(object);
}

// Each type is tried in turn, and a list of another type gives an empty string.
QString TZETViewInfo::GetName(const TMarletDataList* ADataList)
{
    using namespace uReferences_;
    if (DataCast<TZETLehrerliste>(ADataList))
        return platform::ResStr(SLehrer);
    if (DataCast<TZETKlassenliste>(ADataList))
        return platform::ResStr(SKlassen);
    if (DataCast<TZETRaumliste>(ADataList))
        return platform::ResStr(SRaeume);
    if (DataCast<TZETFachliste>(ADataList))
        return platform::ResStr(SFaecher);
    if (DataCast<TZETAufsichtsbereichsliste>(ADataList))
        return platform::ResStr(SAufsichtsbereiche);
    if (DataCast<TZETRessourcenliste>(ADataList))
        return platform::ResStr(SRessourcen);
    if (DataCast<TZETSchuelerliste>(ADataList))
        return platform::ResStr(SSchueler);
    return QString();
}

void TZETViewInfo::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETViewInfo*>(AnObject);
    // The self check is needed because the object list is cleared further down, which would empty
    // the source as well.
    if (!source || source == this)
        return;
    SetRowIndex(source->FRowIndex);
    SetStufe(source->FStufe);
    SetSelItemIndex(source->FSelItemIndex);
    SetView(source->FView);
    SetViewIndex(source->FViewIndex);
    SetFollow(source->FFollow);
    SetName(source->FName);
    // The list is taken over whole, without comparing with the old one: a
    // kept view info (the options') may still hold objects of a plan that
    // has gone.
    FStammobjektListe->Clear();
    SetStammobjektListe(source->FStammobjektListe);
    FReferences->Assign(source->FReferences);
}

// Differs from Assign in where the objects come from: the source's object list is not taken over
// but built anew from the references, against the plan from GetPlan().
void TZETViewInfo::AssignKept(const TZETViewInfo* ASource)
{
    if (!ASource || ASource == this)
        return;
    SetRowIndex(ASource->FRowIndex);
    SetStufe(ASource->FStufe);
    SetSelItemIndex(ASource->FSelItemIndex);
    SetView(ASource->FView);
    SetViewIndex(ASource->FViewIndex);
    SetFollow(ASource->FFollow);
    SetName(ASource->FName);
    FReferences->Assign(ASource->FReferences);
    // Must come last, as it works on the references just copied. With a single reference it also
    // replaces the selection index and name set above.
    ResolveReferences();
}

void TZETViewInfo::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FSelItemIndex = AReader.ReadLongInt(QStringLiteral("ItemIndex"), 0);
    FRowIndex = AReader.ReadLongInt(QStringLiteral("RowIndex"), 0);
    FStufe = AReader.ReadLongInt(QStringLiteral("Stufe"), 0);
    FFollow = AReader.ReadBoolean(QStringLiteral("Follow"), true);
    FViewIndex = AReader.ReadLongInt(QStringLiteral("ViewIndex"), 0);
    // A kind outside the enumeration (a damaged file) is the default view.
    const int8_t view = AReader.ReadShortInt(QStringLiteral("ViewType"), 0);
    // The upper bound is named explicitly, so an enumerator added after vDaySchedule is read as
    // vDefault until this check is extended.
    FView = view >= 0 && view <= int8_t(TZETReferenceView::vDaySchedule) ? TZETReferenceView(view)
                                                                         : TZETReferenceView::vDefault;
    FName = AReader.ReadString(QStringLiteral("Name"), QString());
    AReader.ReadDataList(QStringLiteral("RefList"), FReferences);
    // The old objects do not belong to the references just read. The list stays empty until the
    // references are resolved.
    FStammobjektListe->Clear();
}

// Keys and value types must match ReadProperties. The index of 0 written here does no harm to a
// single reference, whose index is found again on resolving; with several, the selection starts at
// the first object.
void TZETViewInfo::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    // The selection index is not kept: it means something only against the
    // object list of one plan load.
    AWriter.WriteLongInt(QStringLiteral("ItemIndex"), 0);
    AWriter.WriteLongInt(QStringLiteral("RowIndex"), FRowIndex);
    AWriter.WriteLongInt(QStringLiteral("Stufe"), FStufe);
    AWriter.WriteBoolean(QStringLiteral("Follow"), FFollow, true);
    AWriter.WriteLongInt(QStringLiteral("ViewIndex"), FViewIndex);
    AWriter.WriteShortInt(QStringLiteral("ViewType"), int8_t(FView));
    AWriter.WriteString(QStringLiteral("Name"), FName);
    AWriter.WriteDataList(QStringLiteral("RefList"), FReferences);
}

// ---------------------------------------------------------------------------
// TZETViewInfoList

TZETViewInfo* TZETViewInfoList::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETViewInfo>(TMarletDataList::GetItem(Index));
}

void TZETViewInfoList::ResolveReferences()
{
    ResolveReferences(uReferences_::OpenPlan());
}

void TZETViewInfoList::ResolveReferences(const TZETPlan* APlan)
{
    // A view info that loses all its references stays in the list.
    for (int32_t i = 0; i < Count(); ++i)
        GetItem(i)->ResolveReferences(APlan);
}

// ---------------------------------------------------------------------------
// Routines

TZETStammobjekt* FindReferencedObject(const TZETPlan* APlan, const QString& AClassName, const TMarletGuid& AID)
{
    // Each class name leads to one list of the plan, which is then searched by ID. The names are
    // compared exactly and are stored in saved references, so changing one here makes older
    // references unresolvable, and they are dropped.
    if (!APlan)
        return nullptr;
    const TZETStammobjektliste* list = nullptr;
    if (AClassName == QLatin1String("TZETKlasse"))
        list = APlan->Klassen();
    else if (AClassName == QLatin1String("TZETLehrer"))
        list = APlan->Lehrer();
    else if (AClassName == QLatin1String("TZETRaum"))
        list = APlan->Raeume();
    else if (AClassName == QLatin1String("TZETFach"))
        list = APlan->Faecher();
    else if (AClassName == QLatin1String("TZETRessource"))
        list = APlan->Ressourcen();
    else if (AClassName == QLatin1String("TZETSchueler"))
        list = APlan->Schueler();
    else if (AClassName == QLatin1String("TZETAufsichtsbereich"))
        list = APlan->Aufsichtsbereiche();
    if (!list)
        return nullptr;
    return DataCast<TZETStammobjekt>(list->Find(AID));
}

// Fills in the first object only if the view info has none, so an existing choice is kept. Through
// AssignObject the browsable list becomes that of the object's owner, which need not be AList.
void AssignDefaultObject(TZETViewInfo* AViewInfo, const TZETStammobjektliste* AList)
{
    if (AViewInfo && !AViewInfo->Stammobjekt() && AList && AList->Count() > 0)
        AViewInfo->AssignObject(AList->GetItem(0));
}

void InitializeReferences()
{
    GetDataClassRegistry()->AddClass(TZETReference::StaticDataClass());
    GetDataClassRegistry()->AddClass(TZETViewInfo::StaticDataClass());
}

void FinalizeReferences()
{
    // Removes in the reverse order of InitializeReferences.
    GetDataClassRegistry()->RemoveClass(TZETViewInfo::StaticDataClass());
    GetDataClassRegistry()->RemoveClass(TZETReference::StaticDataClass());
}
