/*
 * Implements copying, loading, saving and display texts for resources and participants, and
 * unlinks a resource from the plan before it goes away. That unlinking is the most involved path:
 * TZETRessource::FreeProperties walks lessons, appointments, changes and rooms, takes the resource
 * out of lists and nulls single pointers, then hands over to the base class.
 * TZETTeilnehmerListe::RemoveReference is the counterpart for one participant list and deletes
 * whole entries. Readers and writers share property names and defaults, so they have to be changed
 * in pairs.
 */
#include "plan/uPlandaten.h"

#include "foundation/MarletI18n.h"

namespace {

// ResFormat puts one string in place of %s, so a reworded text must keep exactly one placeholder.
MARLET_RESOURCESTRING(SRessource, "Ressource \"%s\"");
MARLET_RESOURCESTRING(STeilnehmer, "Teilnehmer \"%s\"");

// A null list or an absent item ends the loop at once. With the list A, B, A and the item A, the
// first pass leaves B, A, the second leaves B, and Contains then stops it.
void RemoveFrom(TMarletDataList* AList, const TMarletDataAbstractObject* AnItem)
{
    // Remove drops the first match only; a list may hold the item twice.
    while (AList && AList->Contains(AnItem))
        AList->Remove(AnItem);
}

// Room equipment and the resource requirements of lessons name one resource each.
void ClearResource(const TZETDataList* AList, const TZETRessource* AResource)
{
    // The null test sits in the loop condition, so a missing list means no pass. Entries stay in
    // the list with their count and category; just the pointer to the resource is cleared.
    for (int32_t i = 0; AList && i < AList->Count(); ++i) {
        // Fits both callers: lessons pass requirements, and rooms pass equipment, which derives
        // from TZETRessourcenvorgabe.
        auto* item = CheckedDataCast<TZETRessourcenvorgabe>(AList->GetZETItem(i));
        if (item->Ressource() == AResource)
            item->SetRessource(nullptr);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// TZETRessource

void TZETRessource::Assign(const TMarletObject* AnObject)
{
    // The cast gives null for a null argument as well as for an object of another type. In both
    // cases the target stays entirely unchanged, because the base part is copied after this test.
    const auto* source = dynamic_cast<const TZETRessource*>(AnObject);
    if (!source)
        return;
    TZETPlanobjekt::Assign(AnObject);
    // Values are read from the source's fields but stored through the setters, the same way an
    // outside caller would change them. Category, feature, rooms and team are copied as pointers,
    // so both resources then refer to the same objects.
    SetBarcode(source->FBarcode);
    SetKategorie(source->FKategorie);
    SetMerkmal(source->FMerkmal);
    SetStammraum(source->FStammraum);
    SetRaum(source->FRaum);
    SetRuecklaufzeit(source->FRuecklaufzeit);
    SetTeam(source->FTeam);
}

void TZETRessource::FreeProperties()
{
    // If no cleanup is needed, the whole sweep through the plan is skipped and just the base class
    // runs. Otherwise the references have to go before the base class frees its part.
    if (NeedsReleaseCleanup()) {
        TZETPlan* plan = Plan();
        // Calendar entries, tasks and changes drop the resource.
        RemoveReferencesToSelf();
        TZETVeranstaltungsliste* lessons = plan->Veranstaltungen();
        for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
            TZETVeranstaltung* lesson = lessons->GetItem(i);
            TZETTerminliste* appointments = lesson->Termine();
            // Appointments carry resource lists of their own besides the lesson's, so each one has
            // to be visited.
            for (int32_t j = 0; appointments && j < appointments->Count(); ++j)
                RemoveFrom(appointments->GetItem(j)->Ressourcen(), this);
            RemoveFrom(lesson->Ressourcen(), this);
            // A requirement for this resource would point at a freed object.
            ClearResource(lesson->Ressourcenvorgaben(), this);
        }
        // Additional changes (assignments among them) in the change list,
        // then the assignment list of their own.
        for (TZETDataList* changes : {static_cast<TZETDataList*>(plan->Aenderungen()),
                                      static_cast<TZETDataList*>(plan->Zuweisungen())}) {
            for (int32_t i = 0; changes && i < changes->Count(); ++i) {
                // These lists may also hold changes of other kinds, hence a dynamic_cast with a
                // skip, where ClearResource uses CheckedDataCast for items of a fixed type.
                auto* change = dynamic_cast<TZETZusatzAenderung*>(changes->GetZETItem(i));
                if (!change)
                    continue;
                // The resource may stand in more than one of the three lists, so none of them may
                // be skipped after a hit in another.
                RemoveFrom(change->Neu(), this);
                RemoveFrom(change->Original(), this);
                RemoveFrom(change->Fehlend(), this);
            }
        }
        TZETRaumliste* rooms = plan->Raeume();
        for (int32_t i = 0; rooms && i < rooms->Count(); ++i)
            ClearResource(rooms->GetItem(i)->Ausstattungen(), this);
    }
    TZETPlanobjekt::FreeProperties();
}

QString TZETRessource::GetDisplayName() const
{
    // Shows the barcode, not the short name; a resource without a barcode appears with empty
    // quotes.
    return platform::ResFormat(SRessource, FBarcode);
}

void TZETRessource::InitProperties()
{
    // The base class is set up first. The values below repeat the member initialisers in the
    // header, so a new field needs its default in both places.
    TZETPlanobjekt::InitProperties();
    FBarcode = QString();
    FRaum = nullptr;
    FRuecklaufzeit = 0;
    FStammraum = nullptr;
    FTeam = nullptr;
    FKategorie = nullptr;
    FMerkmal = nullptr;
}

void TZETRessource::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanobjekt::ReadProperties(AReader);
    // Loading writes straight to the fields and bypasses the setters. A missing barcode is read as
    // an empty string.
    FBarcode = AReader.ReadString(QStringLiteral("Barcode"), QString());
    FKategorie = AReader.ReadDataObjectRefAs<TZETRessourcenkategorie>(QStringLiteral("ResourceCategory"));
    FMerkmal = AReader.ReadDataObjectRefAs<TZETRessourcenmerkmal>(QStringLiteral("ResourceFeature"));
    FRaum = AReader.ReadDataObjectRefAs<TZETRaum>(QStringLiteral("Room"));
    FRuecklaufzeit = AReader.ReadSingle(QStringLiteral("ReturnTime"), 0);
    FStammraum = AReader.ReadDataObjectRefAs<TZETRaum>(QStringLiteral("StandardRoom"));
    FTeam = AReader.ReadDataObjectRefAs<TZETTeam>(QStringLiteral("Group"));
}

void TZETRessource::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETPlanobjekt::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Barcode"), FBarcode);
    AWriter.WriteDataObjectRef(QStringLiteral("ResourceCategory"), FKategorie);
    AWriter.WriteDataObjectRef(QStringLiteral("ResourceFeature"), FMerkmal);
    AWriter.WriteDataObjectRef(QStringLiteral("Room"), FRaum);
    // The default 0 has to equal the one in ReadProperties, so that a missing value and a default
    // value mean the same.
    AWriter.WriteSingle(QStringLiteral("ReturnTime"), FRuecklaufzeit, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("StandardRoom"), FStammraum);
    AWriter.WriteDataObjectRef(QStringLiteral("Group"), FTeam);
}

TZETRessource* TZETRessourcenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETRessource>(TMarletDataList::GetItem(Index));
}

QString TZETRessourcenliste::GetListDisplayName() const
{
    return QStringLiteral("Ressourcenliste");
}

// ---------------------------------------------------------------------------
// TZETTeilnehmer

void TZETTeilnehmer::Assign(const TMarletObject* AnObject)
{
    // The custom ID stays: the base's Assign is not called.
    const auto* source = dynamic_cast<const TZETTeilnehmer*>(AnObject);
    if (!source)
        return;
    SetArt(source->FArt);
    SetName(source->FName);
    SetBeschreibung(source->FBeschreibung);
    SetEmail(source->FEmail);
    // The pointer and the GUID are separate fields, and both have to be copied to keep the pair
    // together.
    SetDataObject(source->FDataObject);
    SetDataObjectID(source->FDataObjectID);
    SetRolle(source->FRolle);
    SetStart(source->FStart);
    SetEnde(source->FEnde);
}

QString TZETTeilnehmer::GetDisplayName() const
{
    return platform::ResFormat(STeilnehmer, FName);
}

void TZETTeilnehmer::InitProperties()
{
    TZETBasisObject::InitProperties();
    FBeschreibung = QString();
    FEmail = QString();
    FName = QString();
    // tnPerson is 0, which is also what ReadProperties falls back to when the type is missing.
    FArt = TZETTeilnehmerArt::tnPerson;
    FDataObject = nullptr;
    FDataObjectID = TMarletGuid();
    FRolle = nullptr;
    FStart = 0;
    FEnde = 0;
}

void TZETTeilnehmer::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    FArt = TZETTeilnehmerArt(AReader.ReadByte(QStringLiteral("Type"), 0));
    // Name is read and written without a default, unlike the description and e-mail below.
    FName = AReader.ReadString(QStringLiteral("Name"));
    FBeschreibung = AReader.ReadString(QStringLiteral("Description"), QString());
    FEmail = AReader.ReadString(QStringLiteral("Email"), QString());
    FDataObject = AReader.ReadDataObjectRefAs<TZETDataObject>(QStringLiteral("DataObject"));
    FDataObjectID = AReader.ReadGuid(QStringLiteral("DataObjectID"), TMarletGuid());
    FRolle = AReader.ReadDataObjectRefAs<TZETRolle>(QStringLiteral("Role"));
    FStart = AReader.ReadDateTime(QStringLiteral("Start"), 0);
    FEnde = AReader.ReadDateTime(QStringLiteral("End"), 0);
}

void TZETTeilnehmer::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteByte(QStringLiteral("Type"), uint8_t(FArt));
    AWriter.WriteString(QStringLiteral("Name"), FName);
    AWriter.WriteString(QStringLiteral("Description"), FBeschreibung, QString());
    AWriter.WriteString(QStringLiteral("Email"), FEmail, QString());
    AWriter.WriteDataObjectRef(QStringLiteral("DataObject"), FDataObject);
    AWriter.WriteGuid(QStringLiteral("DataObjectID"), FDataObjectID, TMarletGuid());
    AWriter.WriteDataObjectRef(QStringLiteral("Role"), FRolle);
    AWriter.WriteDateTime(QStringLiteral("Start"), FStart, 0);
    AWriter.WriteDateTime(QStringLiteral("End"), FEnde, 0);
}

// ---------------------------------------------------------------------------
// TZETTeilnehmerListe

TZETTeilnehmer* TZETTeilnehmerListe::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETTeilnehmer>(TMarletDataList::GetItem(Index));
}

QString TZETTeilnehmerListe::GetListDisplayName() const
{
    return QStringLiteral("Teilnehmerliste");
}

void TZETTeilnehmerListe::RemoveReference(const TZETDataObject* AnObject)
{
    // Free persons have no plan object, so their DataObject is null. Without this return, a call
    // with null would delete them all.
    if (!AnObject)
        return;
    // The index moves on only past participants that stay.
    int32_t i = 0;
    while (i < Count()) {
        // Compares pointers, not GUIDs. With entries X, X, Y and a search for X, index 0 is
        // deleted twice before Y is reached; advancing after a deletion would skip the second X.
        if (GetItem(i)->DataObject() == AnObject)
            Delete(i);
        else
            ++i;
    }
}
