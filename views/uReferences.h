#pragma once
// What a view remembers of the plan objects it shows. Plan objects are made
// anew by every plan load, so a view's saved state names them by class and
// ID (TZETReference) and finds them again in the open plan on demand.
// TZETViewInfo is the saved state of one view: kind, selection, row, level,
// follow flag, display name and references, with the object list rebuilt
// from the references. The options keep view infos in their file.
#include <QString>

#include <cstdint>

#include "foundation/MarletDataObjects.h"

class TZETPlan;
class TZETPlanobjekt;
class TZETPlanobjektliste;
class TZETStammobjekt;
class TZETStammobjektliste;

// Stored as a signed byte.
enum class TZETReferenceView : int8_t { vDefault = 0, vSchedule = 1, vList = 2, vDaySchedule = 3 };

class TZETReference : public TMarletDataObject
{
    MARLET_DATA_CLASS(TZETReference, TMarletDataObject, "Reference")
public:
    // The run-time class name of the referenced object ("TZETKlasse" ...).
    const QString& DataObjectClassName() const { return FDataObjectClassName; }
    void SetDataObjectClassName(const QString& Value);
    // The ID of the referenced object. It hides the reference's own data-
    // object ID, which the framework keeps reading through the base class
    // (the element's ID attribute).
    const TMarletGuid& ID() const { return FID; }
    void SetID(const TMarletGuid& Value);
    // The object found by the last resolve; not stored.
    TZETStammobjekt* Stammobjekt() const { return FStammobjekt; }
    void SetStammobjekt(TZETStammobjekt* Value) { FStammobjekt = Value; }
    // Stammobjekt when it is a plan object, else none.
    TZETPlanobjekt* Planobjekt() const;

    // Finds the object in the open plan (or in APlan).
    void ResolveReference();
    void ResolveReference(const TZETPlan* APlan);

    void Assign(const TMarletObject* AnObject) override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETReference() = default;

private:
    QString FDataObjectClassName;
    TMarletGuid FID;
    TZETStammobjekt* FStammobjekt = nullptr;
};

// The references of one view info; it owns them.
class TZETReferenceList : public TMarletDataList
{
    MARLET_DATA_CLASS(TZETReferenceList, TMarletDataList, "TZETReferenceList")
public:
    TZETReference* GetItem(int32_t Index) const override;
    // Appends a reference to AObject, already resolved.
    void AddObject(TZETStammobjekt* AObject);
    // Resolves every reference in order, then frees those whose object was
    // not found; the others keep their order.
    void ResolveReferences();
    void ResolveReferences(const TZETPlan* APlan);
    // True when some reference's resolved object is S itself.
    bool ContainsObject(const TZETStammobjekt* S) const;

protected:
    TZETReferenceList() = default;
};

class TZETViewInfo : public TMarletDataObject
{
    MARLET_DATA_CLASS(TZETViewInfo, TMarletDataObject, "ViewInfo")
public:
    const QString& Name() const { return FName; }
    void SetName(const QString& Value);
    TZETReferenceList* References() const { return FReferences; }
    // Copies the list's references.
    void SetReferences(const TZETReferenceList* Value);
    // The resolved objects; holds references only. Not stored. Items are
    // plan objects, or supervision areas for a view of those.
    TZETStammobjektliste* StammobjektListe() const { return FStammobjektListe; }
    void SetStammobjektListe(const TZETStammobjektliste* Value);
    // The same list, read by the views that show plan objects.
    TZETStammobjektliste* PlanobjektListe() const { return FStammobjektListe; }
    int32_t Stufe() const { return FStufe; }
    void SetStufe(int32_t Value);
    int32_t RowIndex() const { return FRowIndex; }
    void SetRowIndex(int32_t Value);
    // The index of the selected object in StammobjektListe; -1 none.
    int32_t SelItemIndex() const { return FSelItemIndex; }
    void SetSelItemIndex(int32_t Value);
    bool Follow() const { return FFollow; }
    void SetFollow(bool Value);
    TZETReferenceView View() const { return FView; }
    void SetView(TZETReferenceView Value);
    int32_t ViewIndex() const { return FViewIndex; }
    void SetViewIndex(int32_t Value);

    // One reference to AObject and its whole list to browse; with none the
    // references are cleared and the object list stays as it was.
    void AssignObject(TZETStammobjekt* AObject);
    // One reference per item, in order; the list browses exactly them.
    void AssignPlanobjekte(const TZETStammobjektliste* AItemList);
    // AssignObject with the object at Value of the object list, when there is one.
    void SelObject(int32_t Value);
    // With one reference its object, else the object at SelItemIndex.
    TZETStammobjekt* Stammobjekt() const;
    // Stammobjekt when it is a plan object, else none.
    TZETPlanobjekt* Planobjekt() const;

    // Resolves the references, drops those that no longer resolve and
    // rebuilds the object list (one reference widens to its plan list).
    void ResolveReferences();
    void ResolveReferences(const TZETPlan* APlan);
    // The same, but the object list holds exactly the resolved references
    // (the selection dialog and the collections).
    void ResolveRefs();
    void ResolveRefs(const TZETPlan* APlan);
    // Takes over a view info kept across plans (the options' one): its
    // fields and references, but not its object list, which may still point
    // into a plan that has gone; the list is found again in the open plan.
    void AssignKept(const TZETViewInfo* ASource);
    // Clears references and objects and resets the selection; ViewIndex and
    // Name stay.
    void Clear();

    // The display name of a plan list by its class ("Lehrer", "Klassen" ...),
    // empty for any other list.
    static QString GetName(const TMarletDataList* ADataList);

    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETViewInfo() = default;

private:
    void CreateStammobjektliste();
    void CreateRefStammobjekte();

    QString FName;
    TZETReferenceList* FReferences = nullptr;
    TZETStammobjektliste* FStammobjektListe = nullptr;
    int32_t FStufe = 0;
    int32_t FRowIndex = 0;
    int32_t FSelItemIndex = -1;
    bool FFollow = true;
    TZETReferenceView FView = TZETReferenceView::vDefault;
    int32_t FViewIndex = -1;
};

class TZETViewInfoList : public TMarletDataList
{
    MARLET_DATA_CLASS(TZETViewInfoList, TMarletDataList, "TZETViewInfoList")
public:
    TZETViewInfo* GetItem(int32_t Index) const override;
    void ResolveReferences();
    void ResolveReferences(const TZETPlan* APlan);

protected:
    TZETViewInfoList() = default;
};

// The master object of APlan's list for AClassName ("TZETKlasse",
// "TZETLehrer", "TZETRaum", "TZETFach", "TZETRessource", "TZETSchueler",
// "TZETAufsichtsbereich"; exact case) with AID; none for any other name, an
// unknown ID or no plan.
TZETStammobjekt* FindReferencedObject(const TZETPlan* APlan, const QString& AClassName, const TMarletGuid& AID);

// When the view info selects no object and AList is not empty, selects
// AList's first object.
void AssignDefaultObject(TZETViewInfo* AViewInfo, const TZETStammobjektliste* AList);

void InitializeReferences();
void FinalizeReferences();
