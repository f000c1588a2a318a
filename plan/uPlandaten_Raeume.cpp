/*
 * Implements rooms, subjects and resource requirements of a plan, together with their lists:
 * default values, copying, reading, writing and the clean-up when a room or subject goes away.
 * InitProperties creates the lists a room or subject holds, the setters and ReadProperties fill
 * them, and FreeProperties releases them again. Before that release, ReleaseReferences walks the
 * lists of the plan and clears or deletes what still points at the object. Reading and writing
 * meet through the property names, so each name and its default have to agree on both sides. Only
 * rooms read differently by data format; writing uses the current form.
 */
#include "plan/uPlandaten_Raeume.h"

#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uPlandaten.h"

namespace {

// The %s takes the Kuerzel for rooms and subjects, and KategorieText for the two resource texts.
MARLET_RESOURCESTRING(SRaum, "Raum \"%s\"");
MARLET_RESOURCESTRING(SFach, "Fach \"%s\"");
MARLET_RESOURCESTRING(SRessourcenvorgabe, "Ressourcenvorgabe \"%s\"");
MARLET_RESOURCESTRING(SAusstattung, "Ausstattung \"%s\"");
namespace uPlandaten_Raeume_ {
// Sits in a namespace of its own, so uses must be qualified, as in KategorieText.
MARLET_RESOURCESTRING(SUnbenannt, "Unbenannt");
} // namespace uPlandaten_Raeume_

// Data formats in which the room's elements changed form.
constexpr const char* FormatGroupsAsList = "6.0.168";
// The two steps are independent: a file of format 6.0.169 has its groups as a list but no level
// yet.
constexpr const char* FormatWithLevel = "6.0.171";

// The data format of the plan being read; objects outside a plan read in
// the current one.
QString ReadingFormat(const TZETBasisObject* AnObject)
{
    // The plan must already know its file's version when its rooms are read, because the choice of
    // form in TZETRaum::ReadProperties rests on it.
    const TZETPlan* plan = AnObject->Plan();
    return plan ? plan->DataformatVersion() : QString::fromLatin1(ZETDataformatVersion);
}

bool FormatAtLeast(const QString& AFormat, const char* AVersion)
{
    // An equal version counts as reached: 6.0.168 passes the test for FormatGroupsAsList, 6.0.167
    // does not.
    return CompareVersions(AFormat, QString::fromLatin1(AVersion)) >= 0;
}

} // namespace

// ---------------------------------------------------------------------------
// TZETRaum

void TZETRaum::SetTeams(const TZETTeamsliste* Value)
{
    // Copies the content into the existing list rather than taking over the pointer, so the room
    // keeps the list made in InitProperties. The test keeps the list from being assigned to
    // itself.
    if (Value != FTeams)
        FTeams->Assign(Value);
}

void TZETRaum::SetAusstattungen(const TZETAusstattungsliste* Value)
{
    // Same rule as SetTeams: content is copied, the list object stays.
    if (Value != FAusstattungen)
        FAusstattungen->Assign(Value);
}

void TZETRaum::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETRaum*>(AnObject);
    // The cast gives null for a null pointer or an object of another class. Then nothing is
    // copied, not even the part of the base class.
    if (!source)
        return;
    TZETPlanobjekt::Assign(AnObject);
    // The two lists are copied by content, while building, teacher, room type and alternative are
    // passed on as pointers, so the copy names the same objects as the source. A new field of the
    // room needs a line here as well as in InitProperties, ReadProperties and WriteProperties.
    SetAusstattungen(source->FAusstattungen);
    SetBarcode(source->FBarcode);
    SetEbene(source->FEbene);
    SetTeams(source->FTeams);
    SetGebaeude(source->FGebaeude);
    SetKapazitaet(source->FKapazitaet);
    SetLehrer(source->FLehrer);
    SetRaumtyp(source->FRaumtyp);
    SetAlternative(source->FAlternative);
    SetGewichtung(source->FGewichtung);
    SetZwingend(source->FZwingend);
    SetUserName(source->FUserName);
}

QString TZETRaum::GetDisplayName() const
{
    // A room with the Kuerzel A12 is shown as Raum "A12".
    return platform::ResFormat(SRaum, Kuerzel());
}

void TZETRaum::InitProperties()
{
    TZETPlanobjekt::InitProperties();
    // Both lists must exist before a setter, Assign or ReadProperties runs, since those use them
    // without testing for null.
    FTeams = NewDataList<TZETTeamsliste>(this, false);
    FAusstattungen = NewDataList<TZETAusstattungsliste>(this, true);
    FBarcode.clear();
    FGebaeude = nullptr;
    FEbene.clear();
    FKapazitaet = 0;
    FLehrer = nullptr;
    FRaumtyp = nullptr;
    FAlternative = nullptr;
    FZwingend = false;
    FGewichtung = 0;
    FUserName.clear();
}

void TZETRaum::ReleaseReferences()
{
    // Everything below uses the plan without a null test, so a true answer here has to mean that
    // the object still belongs to a plan.
    if (!NeedsReleaseCleanup())
        return;
    TZETPlan* plan = Plan();
    // Classes and teachers outlive the room and merely lose their reference to it.
    for (int32_t i = 0; i < plan->Klassen()->Count(); ++i)
        if (plan->Klassen()->GetItem(i)->Raum() == this)
            plan->Klassen()->GetItem(i)->SetRaum(nullptr);
    for (int32_t i = 0; i < plan->Lehrer()->Count(); ++i)
        if (plan->Lehrer()->GetItem(i)->Raum() == this)
            plan->Lehrer()->GetItem(i)->SetRaum(nullptr);
    for (int32_t i = 0; i < plan->Raeume()->Count(); ++i) {
        TZETRaum* room = plan->Raeume()->GetItem(i);
        // The room itself is skipped, so its own alternative is left untouched; only other rooms
        // that name it as their alternative are changed.
        if (room != this && room->Alternative() == this)
            room->SetAlternative(nullptr);
    }
    // Remove is called for each subject, whether or not its list holds the room, so it has to
    // accept an object that is not in the list. The same holds for the other Remove calls below.
    for (int32_t i = 0; i < plan->Faecher()->Count(); ++i)
        plan->Faecher()->GetItem(i)->Raeume()->Remove(this);
    for (int32_t i = 0; i < plan->Aufsichtsbereiche()->Count(); ++i)
        plan->Aufsichtsbereiche()->GetItem(i)->Raeume()->Remove(this);
    for (int32_t i = 0; i < plan->Ressourcen()->Count(); ++i) {
        TZETRessource* resource = plan->Ressourcen()->GetItem(i);
        // Two separate tests, because one resource can name this room both as Raum and as
        // Stammraum.
        if (resource->Raum() == this)
            resource->SetRaum(nullptr);
        if (resource->Stammraum() == this)
            resource->SetStammraum(nullptr);
    }
    for (int32_t i = 0; i < plan->Veranstaltungen()->Count(); ++i) {
        TZETVeranstaltung* lesson = plan->Veranstaltungen()->GetItem(i);
        // A lesson holds rooms twice, in its own list and in the list of each appointment; both
        // have to let go of this one.
        for (int32_t k = 0; k < lesson->Termine()->Count(); ++k)
            lesson->Termine()->GetItem(k)->Raeume()->Remove(this);
        lesson->Raeume()->Remove(this);
    }
    TZETFehlzeitenliste* absences = plan->Fehlzeiten();
    // Runs backwards because Delete closes the gap. Going forwards with hits at 1 and 2, deleting
    // 1 would move the second hit to 1 while the loop goes on to 2, and it would be missed. The
    // list also holds other kinds of absence, which the cast skips. An absence goes entirely if
    // the room is either its Raum or its NeuerRaum.
    for (int32_t i = absences->Count() - 1; i >= 0; --i)
        if (auto* absence = dynamic_cast<TZETRaumfehlzeit*>(absences->GetItem(i)))
            if (absence->Raum() == this || absence->NeuerRaum() == this)
                absences->Delete(i);
    TZETZuweisungsliste* assignments = plan->Zuweisungen();
    for (int32_t i = 0; i < assignments->Count(); ++i) {
        TZETAenderung* assignment = assignments->GetItem(i);
        // Any of the three lists may be null, and the room can be in more than one of them, so the
        // loop does not stop at the first hit.
        for (TZETPlanobjektliste* list : {assignment->Neu(), assignment->Original(), assignment->Fehlend()})
            if (list)
                list->Remove(this);
    }
}

void TZETRaum::FreeProperties()
{
    // References held by others go first, while this object is still complete; the base part goes
    // last, in reverse of InitProperties.
    ReleaseReferences();
    Release(FTeams);
    FTeams = nullptr;
    Release(FAusstattungen);
    FAusstattungen = nullptr;
    TZETPlanobjekt::FreeProperties();
}

void TZETRaum::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanobjekt::ReadProperties(AReader);
    const QString format = ReadingFormat(this);
    // The name is written in lower case here and in WriteProperties, unlike the other names; both
    // places must keep the same spelling.
    AReader.ReadDataList(QStringLiteral("equipments"), FAusstattungen);
    FBarcode = AReader.ReadString(QStringLiteral("Barcode"), QString());
    // For a file older than 6.0.171 the level is empty without the reader being asked.
    FEbene = FormatAtLeast(format, FormatWithLevel) ? AReader.ReadString(QStringLiteral("Level"), QString()) : QString();
    if (FormatAtLeast(format, FormatGroupsAsList)) {
        AReader.ReadDataList(QStringLiteral("Groups"), FTeams);
    } else {
        // Older files name at most one group.
        TZETTeam* group = AReader.ReadDataObjectRefAs<TZETTeam>(QStringLiteral("Group"));
        // A file without a group gives null and leaves the list as it is; the Contains test
        // prevents a double entry.
        if (group && !FTeams->Contains(group))
            FTeams->Add(group);
    }
    FGebaeude = AReader.ReadDataObjectRefAs<TZETGebaeude>(QStringLiteral("Building"));
    FKapazitaet = AReader.ReadLongInt(QStringLiteral("Capacity"), 0);
    FLehrer = AReader.ReadDataObjectRefAs<TZETLehrer>(QStringLiteral("Teacher"));
    FRaumtyp = AReader.ReadDataObjectRefAs<TZETRaumtyp>(QStringLiteral("RoomType"));
    FAlternative = AReader.ReadDataObjectRefAs<TZETRaum>(QStringLiteral("Alternative"));
    FGewichtung = AReader.ReadLongInt(QStringLiteral("Weight"), 0);
    // FZwingend is stored under the name NoAlternative.
    FZwingend = AReader.ReadBoolean(QStringLiteral("NoAlternative"), false);
    FUserName = AReader.ReadString(QStringLiteral("Username"), QString());
}

void TZETRaum::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    // Writes the newest form whatever format the plan was read in: a single Group from an old file
    // goes out as a Groups list with one entry. The file therefore has to carry a version of at
    // least 6.0.171, or ReadProperties would drop the level.
    TZETPlanobjekt::WriteProperties(AWriter);
    AWriter.WriteDataList(QStringLiteral("equipments"), FAusstattungen);
    AWriter.WriteString(QStringLiteral("Barcode"), FBarcode);
    AWriter.WriteString(QStringLiteral("Level"), FEbene);
    AWriter.WriteDataList(QStringLiteral("Groups"), FTeams);
    AWriter.WriteDataObjectRef(QStringLiteral("Building"), FGebaeude);
    // The last argument repeats the default that ReadProperties uses for this name; change the two
    // together.
    AWriter.WriteLongInt(QStringLiteral("Capacity"), FKapazitaet, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("Teacher"), FLehrer);
    AWriter.WriteDataObjectRef(QStringLiteral("RoomType"), FRaumtyp);
    AWriter.WriteDataObjectRef(QStringLiteral("Alternative"), FAlternative);
    AWriter.WriteLongInt(QStringLiteral("Weight"), FGewichtung, 0);
    AWriter.WriteBoolean(QStringLiteral("NoAlternative"), FZwingend, false);
    AWriter.WriteString(QStringLiteral("Username"), FUserName, QString());
}

// ---------------------------------------------------------------------------
// TZETFach

void TZETFach::SetRaeume(const TZETRaumliste* Value)
{
    // As with rooms, the setter copies content and leaves the subject's own list object in place.
    if (Value != FRaeume)
        FRaeume->Assign(Value);
}

void TZETFach::SetTeams(const TZETTeamsliste* Value)
{
    if (Value != FTeams)
        FTeams->Assign(Value);
}

void TZETFach::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETFach*>(AnObject);
    // An object that is not a subject leaves this one unchanged.
    if (!source)
        return;
    TZETPlanobjekt::Assign(AnObject);
    SetHintergrundfarbe(source->FHintergrundfarbe);
    SetVertretungsbereitschaft(source->FVertretungsbereitschaft);
    SetMaxNachmittagsStdAnzahl(source->FMaxNachmittagsStdAnzahl);
    SetMinNachmittagsStdAnzahl(source->FMinNachmittagsStdAnzahl);
    SetKeineAusfallstunde(source->FKeineAusfallstunde);
    SetKeineVertretung(source->FKeineVertretung);
    // Rooms and teams are copied into this subject's own lists; the key object and the status are
    // passed on as pointers.
    SetRaeume(source->FRaeume);
    SetTeams(source->FTeams);
    SetLehrerSollSchluessel(source->FLehrerSollSchluessel);
    SetSchluessel(source->FSchluessel);
    SetFachkategorie(source->FFachkategorie);
    SetFachfolge(source->FFachfolge);
    SetFaktor(source->FFaktor);
    SetAufgabenbereich(source->FAufgabenbereich);
    SetFachstatus(source->FFachstatus);
}

QString TZETFach::GetDisplayName() const
{
    return platform::ResFormat(SFach, Kuerzel());
}

void TZETFach::InitProperties()
{
    TZETPlanobjekt::InitProperties();
    FRaeume = NewDataList<TZETRaumliste>(this, false);
    FTeams = NewDataList<TZETTeamsliste>(this, false);
    FAufgabenbereich = FFachfolge = 0;
    FFachkategorie = TZETFachkategorie::fkKeine;
    FFachstatus = nullptr;
    // The factor starts at 1, not 0, in step with the default used for reading and writing.
    FFaktor = 1.0f;
    FHintergrundfarbe = FKeineAusfallstunde = FKeineVertretung = FVertretungsbereitschaft = false;
    FLehrerSollSchluessel = nullptr;
    FMaxNachmittagsStdAnzahl = FMinNachmittagsStdAnzahl = 0;
    FSchluessel.clear();
}

void TZETFach::ReleaseReferences()
{
    // Has the same precondition as in TZETRaum: the plan is used below without a null test.
    if (!NeedsReleaseCleanup())
        return;
    TZETPlan* plan = Plan();
    for (int32_t i = 0; i < plan->Lehrer()->Count(); ++i) {
        TZETLehrerfachliste* subjects = plan->Lehrer()->GetItem(i)->Faecher();
        // Entries that link a teacher, a timetable table or a student to this subject are deleted
        // whole, as they would name no subject otherwise. The three inner loops run backwards so
        // that a deletion does not shift entries still to be checked.
        for (int32_t k = subjects->Count() - 1; k >= 0; --k)
            if (subjects->GetItem(k)->Fach() == this)
                subjects->Delete(k);
    }
    for (int32_t i = 0; i < plan->Stundentafeln()->Count(); ++i) {
        TZETStundentafelEintragsliste* entries = plan->Stundentafeln()->GetItem(i)->Eintraege();
        for (int32_t k = entries->Count() - 1; k >= 0; --k)
            if (entries->GetItem(k)->Fach() == this)
                entries->Delete(k);
    }
    for (int32_t i = 0; i < plan->Schueler()->Count(); ++i) {
        TZETKurswahlliste* choices = plan->Schueler()->GetItem(i)->Kurswahlen();
        for (int32_t k = choices->Count() - 1; k >= 0; --k)
            if (choices->GetItem(k)->Fach() == this)
                choices->Delete(k);
    }
    for (int32_t i = 0; i < plan->Veranstaltungen()->Count(); ++i) {
        TZETVeranstaltung* lesson = plan->Veranstaltungen()->GetItem(i);
        // Lessons and changes stay in the plan and only lose the subject, unlike the entries
        // deleted above.
        if (lesson->Fach() == this)
            lesson->SetFach(nullptr);
    }
    for (int32_t i = 0; i < plan->Aenderungen()->Count(); ++i) {
        TZETAenderung* change = plan->Aenderungen()->GetItem(i);
        // A change can name this subject as new and as original at once, so both are tested.
        if (change->NeuesFach() == this)
            change->SetNeuesFach(nullptr);
        if (change->OriginalFach() == this)
            change->SetOriginalFach(nullptr);
    }
}

void TZETFach::FreeProperties()
{
    // Must come before the base part is freed, since it reaches the other objects through Plan().
    ReleaseReferences();
    Release(FRaeume);
    FRaeume = nullptr;
    Release(FTeams);
    FTeams = nullptr;
    TZETPlanobjekt::FreeProperties();
}

void TZETFach::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanobjekt::ReadProperties(AReader);
    // Despite its name this is a yes/no value, not a colour.
    FHintergrundfarbe = AReader.ReadBoolean(QStringLiteral("BackgroundColor"), false);
    FVertretungsbereitschaft = AReader.ReadBoolean(QStringLiteral("ReadyToStandIn"), false);
    FMaxNachmittagsStdAnzahl = AReader.ReadLongInt(QStringLiteral("MaxAfternoonLessonsCount"), 0);
    FMinNachmittagsStdAnzahl = AReader.ReadLongInt(QStringLiteral("MinAfternoonLessonsCount"), 0);
    FKeineAusfallstunde = AReader.ReadBoolean(QStringLiteral("LessonNotCanceled"), false);
    FKeineVertretung = AReader.ReadBoolean(QStringLiteral("NoStand-In"), false);
    AReader.ReadDataList(QStringLiteral("Rooms"), FRaeume);
    AReader.ReadDataList(QStringLiteral("Groups"), FTeams);
    FLehrerSollSchluessel =
        AReader.ReadDataObjectRefAs<TZETLehrerSollAenderungsSchluessel>(QStringLiteral("TeacherSetKey"));
    FSchluessel = AReader.ReadString(QStringLiteral("Key"), QString());
    // The category is stored as its number, so the numeric values of TZETFachkategorie are part of
    // the file format: renumbering them would change the meaning of existing files.
    FFachkategorie = static_cast<TZETFachkategorie>(AReader.ReadByte(QStringLiteral("SubjectCategory"), 0));
    FFachfolge = AReader.ReadLongInt(QStringLiteral("SubjectOrder"), 0);
    FFaktor = AReader.ReadSingle(QStringLiteral("Factor"), 1.0f);
    FAufgabenbereich = AReader.ReadLongInt(QStringLiteral("SubjectArea"), 0);
    FFachstatus = AReader.ReadDataObjectRefAs<TZETFachstatus>(QStringLiteral("SubjectStatus"));
}

void TZETFach::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    // Unlike the room, the subject has no format switch when reading, so a renamed property here
    // would no longer be found in files already written.
    TZETPlanobjekt::WriteProperties(AWriter);
    AWriter.WriteBoolean(QStringLiteral("BackgroundColor"), FHintergrundfarbe, false);
    AWriter.WriteBoolean(QStringLiteral("ReadyToStandIn"), FVertretungsbereitschaft, false);
    AWriter.WriteLongInt(QStringLiteral("MaxAfternoonLessonsCount"), FMaxNachmittagsStdAnzahl, 0);
    AWriter.WriteLongInt(QStringLiteral("MinAfternoonLessonsCount"), FMinNachmittagsStdAnzahl, 0);
    AWriter.WriteBoolean(QStringLiteral("LessonNotCanceled"), FKeineAusfallstunde, false);
    AWriter.WriteBoolean(QStringLiteral("NoStand-In"), FKeineVertretung, false);
    AWriter.WriteDataList(QStringLiteral("Rooms"), FRaeume);
    AWriter.WriteDataList(QStringLiteral("Groups"), FTeams);
    AWriter.WriteDataObjectRef(QStringLiteral("TeacherSetKey"), FLehrerSollSchluessel);
    AWriter.WriteString(QStringLiteral("Key"), FSchluessel, QString());
    // The cast to one byte limits the category to values from 0 to 255.
    AWriter.WriteByte(QStringLiteral("SubjectCategory"), static_cast<uint8_t>(FFachkategorie), 0);
    AWriter.WriteLongInt(QStringLiteral("SubjectOrder"), FFachfolge, 0);
    AWriter.WriteSingle(QStringLiteral("Factor"), FFaktor, 1.0f);
    AWriter.WriteLongInt(QStringLiteral("SubjectArea"), FAufgabenbereich, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("SubjectStatus"), FFachstatus);
}

// ---------------------------------------------------------------------------
// TZETRessourcenvorgabe, TZETAusstattung

void TZETRessourcenvorgabe::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETRessourcenvorgabe*>(AnObject);
    if (!source)
        return;
    TZETBasisObject::Assign(AnObject);
    // Category and resource are passed on as pointers to the same objects, not copied.
    SetKategorie(source->FKategorie);
    SetAnzahl(source->FAnzahl);
    SetRessource(source->FRessource);
    SetBemerkung(source->FBemerkung);
}

QString TZETRessourcenvorgabe::KategorieText() const
{
    // The category is optional; without one the text "Unbenannt" stands in, so both display names
    // built on this method work with a null category.
    return FKategorie ? FKategorie->Kuerzel() : platform::ResStr(uPlandaten_Raeume_::SUnbenannt);
}

QString TZETRessourcenvorgabe::GetDisplayName() const
{
    return platform::ResFormat(SRessourcenvorgabe, KategorieText());
}

void TZETRessourcenvorgabe::InitProperties()
{
    TZETBasisObject::InitProperties();
    FAnzahl = 0;
    FKategorie = nullptr;
    FRessource = nullptr;
    FBemerkung.clear();
}

void TZETRessourcenvorgabe::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    // The count is stored as one byte, so a file can hold 0 to 255; a missing entry reads as 0.
    FAnzahl = AReader.ReadByte(QStringLiteral("Count"), 0);
    FKategorie = AReader.ReadDataObjectRefAs<TZETRessourcenkategorie>(QStringLiteral("ResourceCategory"));
    FRessource = AReader.ReadDataObjectRefAs<TZETRessource>(QStringLiteral("Resource"));
    FBemerkung = AReader.ReadString(QStringLiteral("Comment"), QString());
}

void TZETRessourcenvorgabe::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    // Passes no default, unlike the byte value in TZETFach::WriteProperties.
    AWriter.WriteByte(QStringLiteral("Count"), FAnzahl);
    AWriter.WriteDataObjectRef(QStringLiteral("ResourceCategory"), FKategorie);
    AWriter.WriteDataObjectRef(QStringLiteral("Resource"), FRessource);
    AWriter.WriteString(QStringLiteral("Comment"), FBemerkung, QString());
}

QString TZETAusstattung::GetDisplayName() const
{
    // Differs from TZETRessourcenvorgabe only in the surrounding text; the category part comes
    // from the same method.
    return platform::ResFormat(SAusstattung, KategorieText());
}

// ---------------------------------------------------------------------------
// Lists

TZETRaum* TZETRaumliste::GetItem(int32_t Index) const
{
    // Narrows the base list's item to a room, so that loops such as those in ReleaseReferences can
    // call room methods without a cast of their own. The other lists below do the same for their
    // item types.
    return CheckedDataCast<TZETRaum>(TMarletDataList::GetItem(Index));
}

QString TZETRaumliste::GetListDisplayName() const
{
    // A fixed text, not a resource string like the display names of the objects.
    return QStringLiteral("Raumliste");
}

TZETRaum* TZETRaumliste::FindUser(const QString& AUserName, bool CaseSensitive, const TZETRaum* ExcludeObject) const
{
    // The search itself is shared; this call only tells it, through the member pointer, to compare
    // by UserName.
    return FindByUserName(this, AUserName, CaseSensitive, ExcludeObject, &TZETRaum::UserName);
}

TZETFach* TZETFachliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETFach>(TMarletDataList::GetItem(Index));
}

QString TZETFachliste::GetListDisplayName() const
{
    return QStringLiteral("Fachliste");
}

TZETRessourcenvorgabe* TZETRessourcenvorgaben::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETRessourcenvorgabe>(TMarletDataList::GetItem(Index));
}

QString TZETRessourcenvorgaben::GetListDisplayName() const
{
    return QStringLiteral("Ressourcenvorgaben");
}

TZETAusstattung* TZETAusstattungsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETAusstattung>(TMarletDataList::GetItem(Index));
}

QString TZETAusstattungsliste::GetListDisplayName() const
{
    return QStringLiteral("Ausstattungsliste");
}
