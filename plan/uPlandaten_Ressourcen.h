/*
 * Declares the resources that lessons, appointments, changes and rooms refer to, and the
 * participants that may point to a plan object. Both classes keep bare pointers that they do not
 * own, so the order of release matters: a resource unlinks itself in FreeProperties, while
 * participants are dropped through TZETTeilnehmerListe::RemoveReference. The list classes narrow
 * GetItem to their item type.
 */
#pragma once
// Resources (bookable things other than rooms) and the participants of
// calendar entries: free persons by name and e-mail, or plan objects by
// reference and GUID.
#include "plan/uPlandaten_Basis.h"

// The number is stored as one byte and cast back on reading, so existing values must keep their
// meaning. A new kind goes after tnKurs, as 7.
enum class TZETTeilnehmerArt : uint8_t { tnPerson = 0, tnGruppe = 1, tnLehrer = 2, tnSchueler = 3, tnRaum = 4, tnRessource = 5, tnKurs = 6 };

// Holds references but no lists of its own. Other objects refer back to a resource by pointer, and
// therefore a new place in the plan that can name one also needs a step in FreeProperties.
class TZETRessource : public TZETPlanobjekt
{
    MARLET_DATA_CLASS(TZETRessource, TZETPlanobjekt, "Resource")
public:
    const QString& Barcode() const { return FBarcode; }
    void SetBarcode(const QString& Value) { ZETSetField(this, FBarcode, Value); }
    TZETRaum* Raum() const { return FRaum; }
    void SetRaum(TZETRaum* Value) { ZETSetField(this, FRaum, Value); }
    float Ruecklaufzeit() const { return FRuecklaufzeit; }
    void SetRuecklaufzeit(float Value) { ZETSetField(this, FRuecklaufzeit, Value); }
    // Independent of Raum: the two are stored as "StandardRoom" and "Room", and setting one leaves
    // the other alone.
    TZETRaum* Stammraum() const { return FStammraum; }
    void SetStammraum(TZETRaum* Value) { ZETSetField(this, FStammraum, Value); }
    TZETTeam* Team() const { return FTeam; }
    void SetTeam(TZETTeam* Value) { ZETSetField(this, FTeam, Value); }
    TZETRessourcenkategorie* Kategorie() const { return FKategorie; }
    void SetKategorie(TZETRessourcenkategorie* Value) { ZETSetField(this, FKategorie, Value); }
    TZETRessourcenmerkmal* Merkmal() const { return FMerkmal; }
    void SetMerkmal(TZETRessourcenmerkmal* Value) { ZETSetField(this, FMerkmal, Value); }

    void Assign(const TMarletObject* AnObject) override;
    // Removes the resource from everything in the plan that names it.
    void FreeProperties() override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETRessource() = default;

private:
    QString FBarcode{};
    TZETRaum* FRaum = nullptr;
    float FRuecklaufzeit = 0;
    TZETRaum* FStammraum = nullptr;
    TZETTeam* FTeam = nullptr;
    TZETRessourcenkategorie* FKategorie = nullptr;
    TZETRessourcenmerkmal* FMerkmal = nullptr;
};

// The same resource may be in a list twice; code that removes one has to repeat until none is
// left, as RemoveFrom does.
class TZETRessourcenliste : public TZETPlanobjektliste
{
    MARLET_DATA_CLASS(TZETRessourcenliste, TZETPlanobjektliste, "TZETRessourcenliste")
public:
    TZETRessource* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETRessourcenliste() = default;
};

// Has no cleanup of its own for FDataObject. Before a plan object is freed, the participants that
// point to it have to be removed from their list, or the pointer would dangle.
class TZETTeilnehmer : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETTeilnehmer, TZETBasisObject, "Member")
public:
    const QString& Beschreibung() const { return FBeschreibung; }
    void SetBeschreibung(const QString& Value) { ZETSetField(this, FBeschreibung, Value); }
    const QString& Email() const { return FEmail; }
    void SetEmail(const QString& Value) { ZETSetField(this, FEmail, Value); }
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { ZETSetField(this, FName, Value); }
    TZETTeilnehmerArt Art() const { return FArt; }
    void SetArt(TZETTeilnehmerArt Value) { ZETSetField(this, FArt, Value); }
    TZETDataObject* DataObject() const { return FDataObject; }
    // Does not touch DataObjectID. Callers that want the pointer and the GUID to name the same
    // object have to set both.
    void SetDataObject(TZETDataObject* Value) { ZETSetField(this, FDataObject, Value); }
    const TMarletGuid& DataObjectID() const { return FDataObjectID; }
    void SetDataObjectID(const TMarletGuid& Value) { ZETSetField(this, FDataObjectID, Value); }
    TZETRolle* Rolle() const { return FRolle; }
    void SetRolle(TZETRolle* Value) { ZETSetField(this, FRolle, Value); }
    // Zero is the default for both start and end in initialising, reading and writing. Neither
    // setter compares the two times.
    TZETDateTime Start() const { return FStart; }
    void SetStart(TZETDateTime Value) { ZETSetField(this, FStart, Value); }
    TZETDateTime Ende() const { return FEnde; }
    void SetEnde(TZETDateTime Value) { ZETSetField(this, FEnde, Value); }

    // Leaves out the base class's Assign, so the target keeps its own base data and takes over
    // just the fields declared here.
    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETTeilnehmer() = default;

private:
    QString FBeschreibung{};
    QString FEmail{};
    QString FName{};
    TZETTeilnehmerArt FArt = TZETTeilnehmerArt::tnPerson;
    TZETDataObject* FDataObject = nullptr;
    TMarletGuid FDataObjectID{};
    TZETRolle* FRolle = nullptr;
    TZETDateTime FStart = 0;
    TZETDateTime FEnde = 0;
};

class TZETTeilnehmerListe : public TZETDataList
{
    MARLET_DATA_CLASS(TZETTeilnehmerListe, TZETDataList, "TZETTeilnehmerListe")
public:
    TZETTeilnehmer* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;
    // Removes the participants that refer to AnObject.
    void RemoveReference(const TZETDataObject* AnObject);

protected:
    TZETTeilnehmerListe() = default;
};
