/*
 * Implements the teacher record of a timetable plan, together with its subject entries, its
 * target-hour changes and the typed lists around them. A TZETLehrer gets its lists and empty
 * values in InitProperties, is filled by ReadProperties or Assign, and is saved by WriteProperties
 * under the same element names that reading uses. Other objects of the plan point back to the
 * teacher, so FreeProperties first has ReleaseReferences undo those links and only then gives up
 * the lists. The subject and target-hour entries follow the same init, read, write and assign
 * pattern, but hold plain pointers to plan objects that nothing here frees.
 */
#include "plan/uPlandaten_Lehrer.h"

#include "foundation/MarletI18n.h"
#include "plan/uPlandaten.h"

namespace {

MARLET_RESOURCESTRING(SLehrer, "Lehrer \"%s\"");
MARLET_RESOURCESTRING(SLehrerfach, "Lehrerfach \"%s\"");
namespace uPlandaten_Lehrer_ {
// Takes the place of the subject's Kuerzel in the display name of a subject entry that has no
// subject yet.
MARLET_RESOURCESTRING(SUnbenannt, "Unbenannt");
} // namespace uPlandaten_Lehrer_

} // namespace

// ---------------------------------------------------------------------------
// TZETLehrer

void TZETLehrer::SetTeams(const TZETTeamsliste* Value)
{
    // FTeams itself stays the same object and only receives the contents of Value. The identity
    // test keeps the list from being assigned to itself, where clearing the target would also
    // clear the source.
    if (Value != FTeams)
        FTeams->Assign(Value);
}

// Works like SetTeams. The target list must already exist, so InitProperties has to run before
// this or any of the other list setters.
void TZETLehrer::SetAufsichten(const TZETAufsichtsliste* Value)
{
    if (Value != FAufsichten)
        FAufsichten->Assign(Value);
}

void TZETLehrer::SetFaecher(const TZETLehrerfachliste* Value)
{
    if (Value != FFaecher)
        FFaecher->Assign(Value);
}

void TZETLehrer::SetLehrerSoll(const TZETLehrerSollAenderungsListe* Value)
{
    if (Value != FLehrerSoll)
        FLehrerSoll->Assign(Value);
}

// Keeps a bitmap of the teacher's own instead of storing Value, which stays with the caller. A
// null Value drops the picture.
void TZETLehrer::SetSymbol(const platform::TGraphic* Value)
{
    if (Value != FSymbol) {
        if (Value) {
            // The bitmap is created on the first picture and reused for later ones, so a teacher
            // without a picture holds none.
            if (!FSymbol)
                FSymbol = new platform::TBitmap();
            FSymbol->SetImage(Value->Image());
        } else {
            delete FSymbol;
            // Must be cleared along with the delete: the next call tests this pointer, and
            // FreeProperties deletes it again.
            FSymbol = nullptr;
        }
    }
    // Stands outside the comparison, so Change also runs when the same graphic is passed or when
    // both pointers are null.
    Change();
}

// Copies another teacher mostly through the setters, so their side effects happen here too. FSoll,
// FIst and the four AnrechenStd values are not copied and keep what the target had.
void TZETLehrer::Assign(const TMarletObject* AnObject)
{
    // The cast gives null for a null argument as well as for an object of another type. Both leave
    // this teacher untouched, because the test comes before the base class copies anything.
    const auto* source = dynamic_cast<const TZETLehrer*>(AnObject);
    if (!source)
        return;
    TZETPlanobjekt::Assign(AnObject);
    SetTeams(source->FTeams);
    SetAufsichten(source->FAufsichten);
    SetAustritt(source->FAustritt);
    SetEintritt(source->FEintritt);
    SetEmail(source->FEmail);
    SetFaecher(source->FFaecher);
    SetGeschlecht(source->FGeschlecht);
    SetGebDatum(source->FGebDatum);
    SetKeineAufsicht(source->KeineAufsicht());
    SetLehrerSoll(source->FLehrerSoll);
    SetLehrertyp(source->FLehrertyp);
    SetMaxAufsichtsAnzahl(source->FMaxAufsichtsAnzahl);
    SetMaxAufsichtsDauer(source->FMaxAufsichtsDauer);
    SetMaxSpringStdAnzahl(source->FMaxSpringStdAnzahl);
    SetMaxStdAnzahl(source->FMaxStdAnzahl);
    SetMinStdAnzahl(source->FMinStdAnzahl);
    SetMittagspauseDauer(source->FMittagspauseDauer);
    SetMittagspauseMaxStd(source->FMittagspauseMaxStd);
    SetMittagspauseMinStd(source->FMittagspauseMinStd);
    SetMittelname(source->FMittelname);
    SetNachname(source->FNachname);
    SetPersonalnummer(source->FPersonalnummer);
    // Hands over the pointer, so source and copy refer to the same room. The same holds for the
    // teacher type above.
    SetRaum(source->FRaum);
    SetSchulnummer(source->FSchulnummer);
    // Goes through the setter so that the copy gets its own bitmap. Sharing the pointer would make
    // both teachers delete the same bitmap in FreeProperties.
    SetSymbol(source->FSymbol);
    SetTelefon(source->FTelefon);
    SetTitel(source->FTitel);
    SetUsername(source->FUsername);
    SetVertretungseinschraenkung(source->FVertretungseinschraenkung);
    SetVorname(source->FVorname);
    SetMaxWochentage(source->FMaxWochentage);
    SetMinWochentage(source->FMinWochentage);
}

// Puts the Kuerzel between the quotes of the resource string: a Kuerzel of Abc gives Lehrer "Abc".
QString TZETLehrer::GetDisplayName() const
{
    return platform::ResFormat(SLehrer, Kuerzel());
}

// Builds the four lists and sets the remaining fields to zero, empty or null. Pointers are
// overwritten without being released, so this may run only on a fresh object or after
// FreeProperties; otherwise the old lists and bitmap would leak.
void TZETLehrer::InitProperties()
{
    TZETPlanobjekt::InitProperties();
    FTeams = NewDataList<TZETTeamsliste>(this, false);
    FAufsichten = NewDataList<TZETAufsichtsliste>(this, false);
    FFaecher = NewDataList<TZETLehrerfachliste>(this, true);
    FLehrerSoll = NewDataList<TZETLehrerSollAenderungsListe>(this, true);
    FAustritt = FEintritt = FGebDatum = 0;
    FEmail.clear();
    FGeschlecht = 0;
    FLehrertyp = nullptr;
    FMittagspauseDauer = FMittagspauseMaxStd = FMittagspauseMinStd = 0;
    FMaxSpringStdAnzahl = FMaxStdAnzahl = FMinStdAnzahl = 0;
    FMaxAufsichtsAnzahl = FMaxAufsichtsDauer = 0;
    FMittelname.clear();
    FNachname.clear();
    FPersonalnummer.clear();
    FRaum = nullptr;
    FSchulnummer.clear();
    FSymbol = nullptr;
    FTitel.clear();
    FVorname.clear();
    FVertretungseinschraenkung = FMinWochentage = FMaxWochentage = 0;
    // FSoll, FIst and the AnrechenStd values below are working figures outside the stored data:
    // neither ReadProperties nor WriteProperties handles them, so a loaded teacher starts with
    // zeros until other code fills them.
    FSoll = FIst = 0;
    FTelefon.clear();
    FUsername.clear();
    AnrechenStdPositivJahr = AnrechenStdNegativJahr = AnrechenStdPositivMonat = AnrechenStdNegativMonat = 0;
}

// Removes this teacher from the places in the plan that point to it. Most holders survive with an
// empty reference, while absences of the teacher are deleted as a whole. It needs FAufsichten, so
// it must run before the lists are released. A new class that stores a teacher pointer needs its
// own step here.
void TZETLehrer::ReleaseReferences()
{
    // Leaves early when no cleanup is called for. Past this point the code relies on Plan()
    // returning a plan.
    if (!NeedsReleaseCleanup())
        return;
    TZETPlan* plan = Plan();
    for (int32_t i = 0; i < plan->Klassen()->Count(); ++i) {
        TZETKlasse* klasse = plan->Klassen()->GetItem(i);
        if (klasse->Lehrer1() == this)
            klasse->SetLehrer1(nullptr);
        // Tested separately from Lehrer1, not as an alternative, since one teacher may fill both
        // posts of a class and then both must be cleared.
        if (klasse->Lehrer2() == this)
            klasse->SetLehrer2(nullptr);
    }
    for (int32_t i = 0; i < plan->Raeume()->Count(); ++i)
        if (plan->Raeume()->GetItem(i)->Lehrer() == this)
            plan->Raeume()->GetItem(i)->SetLehrer(nullptr);
    // The teacher test matters here as well: an entry in this list that names another teacher
    // keeps that reference.
    for (int32_t i = 0; i < FAufsichten->Count(); ++i)
        if (FAufsichten->GetItem(i)->Lehrer() == this)
            FAufsichten->GetItem(i)->SetLehrer(nullptr);
    // A supervision can name the teacher without standing in its list;
    // it must not keep a reference to the freed teacher either.
    for (int32_t i = 0; i < plan->Aufsichtsbereiche()->Count(); ++i) {
        TZETAufsichtsliste* duties = plan->Aufsichtsbereiche()->GetItem(i)->Aufsichten();
        for (int32_t k = 0; k < duties->Count(); ++k)
            if (duties->GetItem(k)->Lehrer() == this)
                duties->GetItem(k)->SetLehrer(nullptr);
    }
    for (int32_t i = 0; i < plan->Schueler()->Count(); ++i)
        if (plan->Schueler()->GetItem(i)->Tutor() == this)
            plan->Schueler()->GetItem(i)->SetTutor(nullptr);
    // A lesson holds teachers at two levels, in its own list and in the list of each of its
    // Termine, so the teacher has to be taken out of both.
    for (int32_t i = 0; i < plan->Veranstaltungen()->Count(); ++i) {
        TZETVeranstaltung* lesson = plan->Veranstaltungen()->GetItem(i);
        for (int32_t k = 0; k < lesson->Termine()->Count(); ++k)
            lesson->Termine()->GetItem(k)->Lehrer()->Remove(this);
        lesson->Lehrer()->Remove(this);
    }
    TZETFehlzeitenliste* absences = plan->Fehlzeiten();
    // Runs backwards because Delete moves later entries down. With four entries, deleting index 2
    // puts the former index 3 there; it has already been checked, whereas a forward loop would
    // skip it. The cast passes over absences that are not of the teacher kind.
    for (int32_t i = absences->Count() - 1; i >= 0; --i)
        if (auto* absence = dynamic_cast<TZETLehrerfehlzeit*>(absences->GetItem(i)))
            if (absence->Lehrer() == this)
                absences->Delete(i);
    // Unlike absences, these entries stay in the plan and only lose their teacher.
    for (int32_t i = 0; i < plan->Anrechnungen()->Count(); ++i)
        if (plan->Anrechnungen()->GetItem(i)->Lehrer() == this)
            plan->Anrechnungen()->GetItem(i)->SetLehrer(nullptr);
}

// The order matters: ReleaseReferences still walks FAufsichten, so it comes before the releases,
// and the base class goes last. FRaum and FLehrertyp are only references and are not freed here.
void TZETLehrer::FreeProperties()
{
    ReleaseReferences();
    Release(FTeams);
    FTeams = nullptr;
    Release(FAufsichten);
    FAufsichten = nullptr;
    Release(FLehrerSoll);
    FLehrerSoll = nullptr;
    Release(FFaecher);
    FFaecher = nullptr;
    delete FSymbol;
    FSymbol = nullptr;
    TZETPlanobjekt::FreeProperties();
}

// Loads the fields after those of the base class. The element names are the file format and do not
// always mirror the members: Finish fills FAustritt, Start fills FEintritt, MaxSupervisions fills
// FMaxAufsichtsDauer and Weekdays fills FMinWochentage. Renaming one here without WriteProperties
// would lose the value on the next load.
void TZETLehrer::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanobjekt::ReadProperties(AReader);
    AReader.ReadDataList(QStringLiteral("Groups"), FTeams);
    AReader.ReadDataList(QStringLiteral("SupervisionList"), FAufsichten);
    FAustritt = AReader.ReadDate(QStringLiteral("Finish"), 0);
    FEintritt = AReader.ReadDate(QStringLiteral("Start"), 0);
    // A missing address keeps the present one (empty in a new teacher).
    FEmail = AReader.ReadString(QStringLiteral("Email"), FEmail);
    AReader.ReadDataList(QStringLiteral("Subjects"), FFaecher);
    FGeschlecht = AReader.ReadByte(QStringLiteral("Gender"));
    FGebDatum = AReader.ReadDate(QStringLiteral("DateOfBirth"), 0);
    AReader.ReadDataList(QStringLiteral("SetChanges"), FLehrerSoll);
    FLehrertyp = AReader.ReadDataObjectRefAs<TZETLehrertyp>(QStringLiteral("TeacherType"));
    FMaxAufsichtsAnzahl = AReader.ReadLongInt(QStringLiteral("MaxSupervisionsCount"), 0);
    FMaxAufsichtsDauer = AReader.ReadLongInt(QStringLiteral("MaxSupervisions"), 0);
    FMaxSpringStdAnzahl = AReader.ReadLongInt(QStringLiteral("MaxLeapLessonsCount"), 0);
    FMaxStdAnzahl = AReader.ReadLongInt(QStringLiteral("MaxLessonsCount"), 0);
    FMinStdAnzahl = AReader.ReadLongInt(QStringLiteral("MinHoursCount"), 0);
    FMittagspauseDauer = AReader.ReadLongInt(QStringLiteral("LengthOfLunchBreak"), 0);
    FMittagspauseMaxStd = AReader.ReadLongInt(QStringLiteral("LunchBreakMax"), 0);
    FMittagspauseMinStd = AReader.ReadLongInt(QStringLiteral("LunchBreakMin"), 0);
    FMittelname = AReader.ReadString(QStringLiteral("MiddleName"), QString());
    FNachname = AReader.ReadString(QStringLiteral("Surname"), QString());
    FPersonalnummer = AReader.ReadString(QStringLiteral("PersonalID"), QString());
    FRaum = AReader.ReadDataObjectRefAs<TZETRaum>(QStringLiteral("Room"));
    FSchulnummer = AReader.ReadString(QStringLiteral("SchoolNumber"), QString());
    // Without the element the picture stays; an empty one frees it.
    FSymbol = AReader.ReadVclGraphic(QStringLiteral("Symbol"), platform::TGraphicClass::Bitmap, FSymbol);
    // Like the email address, a missing phone number leaves the present one in place, whereas the
    // other strings fall back to empty.
    FTelefon = AReader.ReadString(QStringLiteral("Phone"), FTelefon);
    FTitel = AReader.ReadString(QStringLiteral("Title"), QString());
    FUsername = AReader.ReadString(QStringLiteral("Username"), QString());
    FVertretungseinschraenkung = AReader.ReadLongInt(QStringLiteral("Stand-InRestriction"), 0);
    FVorname = AReader.ReadString(QStringLiteral("FirstName"), QString());
    FMaxWochentage = AReader.ReadLongInt(QStringLiteral("MaxFreeWeekdays"), 0);
    FMinWochentage = AReader.ReadLongInt(QStringLiteral("Weekdays"), 0);
}

// Counterpart of ReadProperties, with the same element names. The numbers and dates pass the
// default that reading uses, 0, and the two must stay equal so that an element missing from the
// file still reads back as the value it stood for.
void TZETLehrer::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETPlanobjekt::WriteProperties(AWriter);
    AWriter.WriteDataList(QStringLiteral("Groups"), FTeams);
    AWriter.WriteDataList(QStringLiteral("SupervisionList"), FAufsichten);
    AWriter.WriteDate(QStringLiteral("Finish"), FAustritt, 0);
    AWriter.WriteDate(QStringLiteral("Start"), FEintritt, 0);
    AWriter.WriteString(QStringLiteral("Email"), FEmail, QString());
    AWriter.WriteDataList(QStringLiteral("Subjects"), FFaecher);
    AWriter.WriteByte(QStringLiteral("Gender"), FGeschlecht);
    AWriter.WriteDate(QStringLiteral("DateOfBirth"), FGebDatum, 0);
    AWriter.WriteDataList(QStringLiteral("SetChanges"), FLehrerSoll);
    AWriter.WriteDataObjectRef(QStringLiteral("TeacherType"), FLehrertyp);
    AWriter.WriteLongInt(QStringLiteral("MaxSupervisionsCount"), FMaxAufsichtsAnzahl, 0);
    AWriter.WriteLongInt(QStringLiteral("MaxSupervisions"), FMaxAufsichtsDauer, 0);
    AWriter.WriteLongInt(QStringLiteral("MaxLeapLessonsCount"), FMaxSpringStdAnzahl, 0);
    AWriter.WriteLongInt(QStringLiteral("MaxLessonsCount"), FMaxStdAnzahl, 0);
    AWriter.WriteLongInt(QStringLiteral("MinHoursCount"), FMinStdAnzahl, 0);
    AWriter.WriteLongInt(QStringLiteral("LengthOfLunchBreak"), FMittagspauseDauer, 0);
    AWriter.WriteLongInt(QStringLiteral("LunchBreakMax"), FMittagspauseMaxStd, 0);
    AWriter.WriteLongInt(QStringLiteral("LunchBreakMin"), FMittagspauseMinStd, 0);
    AWriter.WriteString(QStringLiteral("MiddleName"), FMittelname, QString());
    AWriter.WriteString(QStringLiteral("Surname"), FNachname, QString());
    AWriter.WriteString(QStringLiteral("PersonalID"), FPersonalnummer, QString());
    AWriter.WriteDataObjectRef(QStringLiteral("Room"), FRaum);
    AWriter.WriteString(QStringLiteral("SchoolNumber"), FSchulnummer, QString());
    AWriter.WriteVclGraphic(QStringLiteral("Symbol"), FSymbol);
    AWriter.WriteString(QStringLiteral("Phone"), FTelefon, QString());
    AWriter.WriteString(QStringLiteral("Title"), FTitel, QString());
    AWriter.WriteString(QStringLiteral("Username"), FUsername, QString());
    AWriter.WriteLongInt(QStringLiteral("Stand-InRestriction"), FVertretungseinschraenkung, 0);
    AWriter.WriteString(QStringLiteral("FirstName"), FVorname, QString());
    AWriter.WriteLongInt(QStringLiteral("MaxFreeWeekdays"), FMaxWochentage, 0);
    AWriter.WriteLongInt(QStringLiteral("Weekdays"), FMinWochentage, 0);
}

// ---------------------------------------------------------------------------
// TZETLehrerfach

void TZETLehrerfach::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETLehrerfach*>(AnObject);
    if (!source)
        return;
    FStufeVon = source->FStufeVon;
    FStufeBis = source->FStufeBis;
    FFach = source->FFach;
}

QString TZETLehrerfach::GetDisplayName() const
{
    // FFach may be null in a new entry or one read without a subject. The name is then Lehrerfach
    // "Unbenannt" instead of a call through a null pointer.
    return platform::ResFormat(SLehrerfach, FFach ? FFach->Kuerzel() : platform::ResStr(uPlandaten_Lehrer_::SUnbenannt));
}

void TZETLehrerfach::InitProperties()
{
    TZETBasisObject::InitProperties();
    FStufeVon = FStufeBis = 0;
    FFach = nullptr;
}

// Missing levels read as 0, the same value a new entry starts with.
void TZETLehrerfach::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    FStufeVon = AReader.ReadLongInt(QStringLiteral("LevelFrom"), 0);
    FStufeBis = AReader.ReadLongInt(QStringLiteral("LevelTo"), 0);
    FFach = AReader.ReadDataObjectRefAs<TZETFach>(QStringLiteral("Subject"));
}

void TZETLehrerfach::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteLongInt(QStringLiteral("LevelFrom"), FStufeVon, 0);
    AWriter.WriteLongInt(QStringLiteral("LevelTo"), FStufeBis, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("Subject"), FFach);
}

// ---------------------------------------------------------------------------
// TZETLehrerSollAenderung

void TZETLehrerSollAenderung::Assign(const TMarletObject* AnObject)
{
    // A null or foreign object ends the copy before any field has changed.
    const auto* source = dynamic_cast<const TZETLehrerSollAenderung*>(AnObject);
    if (!source)
        return;
    SetAnDienststelle(source->FAnDienststelle);
    SetAenderungsgrund(source->FAenderungsgrund);
    SetAusDrittsystem(source->FAusDrittsystem);
    SetBemerkung(source->FBemerkung);
    SetDienststelle(source->FDienststelle);
    SetGueltigVon(source->FGueltigVon);
    SetGueltigBis(source->FGueltigBis);
    // School type, branch and the two kinds are written straight to the fields, the rest goes
    // through setters. As with the other references, only the pointer is copied.
    FSchultyp = source->FSchultyp;
    FSchulzweig = source->FSchulzweig;
    FSollArt1 = source->FSollArt1;
    FSollArt2 = source->FSollArt2;
    SetSollSchluessel(source->FSollSchluessel);
    SetStdAnzahl(source->FStdAnzahl);
}

QString TZETLehrerSollAenderung::GetDisplayName() const
{
    // A fixed text without any value of the entry, so all changes show the same name.
    return QStringLiteral("Lehrer-Soll-Änderung");
}

void TZETLehrerSollAenderung::InitProperties()
{
    TZETBasisObject::InitProperties();
    // A new change is not at the teacher's site, although a file without
    // the element reads true.
    FAnDienststelle = false;
    FAenderungsgrund = nullptr;
    FAusDrittsystem = false;
    FBemerkung.clear();
    FDienststelle = nullptr;
    FGueltigVon = FGueltigBis = 0;
    FSchultyp = nullptr;
    FSchulzweig = nullptr;
    FSollArt1 = FSollArt2 = nullptr;
    FSollSchluessel = nullptr;
    FStdAnzahl = 0;
}

void TZETLehrerSollAenderung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    // The default here is true, while InitProperties sets false. The difference shows only when
    // reading: a new entry that is never read stays false, but reading data without this element
    // turns it true.
    FAnDienststelle = AReader.ReadBoolean(QStringLiteral("AtSite"), true);
    FAenderungsgrund = AReader.ReadDataObjectRefAs<TZETLehrerSollAenderungsgrund>(QStringLiteral("ChangeReason"));
    FAusDrittsystem = AReader.ReadBoolean(QStringLiteral("ExternalSystem"), false);
    FBemerkung = AReader.ReadString(QStringLiteral("Comments"), QString());
    FDienststelle = AReader.ReadDataObjectRefAs<TZETDienststelle>(QStringLiteral("Site"));
    FGueltigVon = AReader.ReadDate(QStringLiteral("ValidFrom"), 0);
    FGueltigBis = AReader.ReadDate(QStringLiteral("ValidTo"), 0);
    FSchultyp = AReader.ReadDataObjectRefAs<TZETSchultyp>(QStringLiteral("SchoolType"));
    FSchulzweig = AReader.ReadDataObjectRefAs<TZETSchulzweig>(QStringLiteral("SchoolBranch"));
    FSollArt1 = AReader.ReadDataObjectRefAs<TZETLehrerSollAenderungsArt>(QStringLiteral("SetChangeType1"));
    FSollArt2 = AReader.ReadDataObjectRefAs<TZETLehrerSollAenderungsArt>(QStringLiteral("SetChangeType2"));
    FSollSchluessel = AReader.ReadDataObjectRefAs<TZETLehrerSollAenderungsSchluessel>(QStringLiteral("Key"));
    FStdAnzahl = AReader.ReadSingle(QStringLiteral("LessonsCount"));
}

void TZETLehrerSollAenderung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    // The default must be true, as in ReadProperties. With false here, a writer that leaves out
    // default values would drop a false, and the next load would turn it into true.
    AWriter.WriteBoolean(QStringLiteral("AtSite"), FAnDienststelle, true);
    AWriter.WriteDataObjectRef(QStringLiteral("ChangeReason"), FAenderungsgrund);
    AWriter.WriteBoolean(QStringLiteral("ExternalSystem"), FAusDrittsystem, false);
    AWriter.WriteString(QStringLiteral("Comments"), FBemerkung, QString());
    AWriter.WriteDataObjectRef(QStringLiteral("Site"), FDienststelle);
    AWriter.WriteDate(QStringLiteral("ValidFrom"), FGueltigVon, 0);
    AWriter.WriteDate(QStringLiteral("ValidTo"), FGueltigBis, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("SchoolType"), FSchultyp);
    AWriter.WriteDataObjectRef(QStringLiteral("SchoolBranch"), FSchulzweig);
    AWriter.WriteDataObjectRef(QStringLiteral("SetChangeType1"), FSollArt1);
    AWriter.WriteDataObjectRef(QStringLiteral("SetChangeType2"), FSollArt2);
    AWriter.WriteDataObjectRef(QStringLiteral("Key"), FSollSchluessel);
    AWriter.WriteSingle(QStringLiteral("LessonsCount"), FStdAnzahl);
}

// ---------------------------------------------------------------------------
// Lists

TZETLehrer* TZETLehrerliste::GetItem(int32_t Index) const
{
    // The qualified call reaches the base class version; a plain GetItem(Index) would call this
    // method again without end. The cast spares callers from converting the general list element
    // themselves.
    return CheckedDataCast<TZETLehrer>(TMarletDataList::GetItem(Index));
}

QString TZETLehrerliste::GetListDisplayName() const
{
    return QStringLiteral("Lehrerliste");
}

// Leaves the search to the shared FindByUserName and gives it the Username getter as a member
// pointer, so that getter supplies the compared name. The case flag and ExcludeObject are passed
// on unchanged.
TZETLehrer* TZETLehrerliste::FindUser(const QString& AUserName, bool CaseSensitive,
                                      const TZETLehrer* ExcludeObject) const
{
    return FindByUserName(this, AUserName, CaseSensitive, ExcludeObject, &TZETLehrer::Username);
}

TZETLehrerfach* TZETLehrerfachliste::GetItem(int32_t Index) const
{
    // Same pattern as in TZETLehrerliste: the base class fetches the element, and the cast gives
    // it the entry type of this list.
    return CheckedDataCast<TZETLehrerfach>(TMarletDataList::GetItem(Index));
}

QString TZETLehrerfachliste::GetListDisplayName() const
{
    return QStringLiteral("Lehrerfachliste");
}

TZETLehrerSollAenderung* TZETLehrerSollAenderungsListe::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETLehrerSollAenderung>(TMarletDataList::GetItem(Index));
}

QString TZETLehrerSollAenderungsListe::GetListDisplayName() const
{
    return QStringLiteral("Lehrer-Soll-Änderungsliste");
}
