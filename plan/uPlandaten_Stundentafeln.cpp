/*
 * Implements curricula (Stundentafeln) and subject combinations, each an object that owns a list
 * of entries, along with the entries and lists themselves. An owned list is created in
 * InitProperties, filled in place by reading or Assign, and released in FreeProperties, so
 * InitProperties has to run before anything else touches it. Curriculum entries also translate an
 * older way of storing the group while they are read. Before a curriculum is freed, it is detached
 * from the classes that use it.
 */
#include "plan/uPlandaten_Stundentafeln.h"

#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uPlandaten.h"

namespace {

MARLET_RESOURCESTRING(SStundentafel, "Stundentafel \"%s\"");
MARLET_RESOURCESTRING(SStundentafeleintrag, "Stundentafeleintrag \"%s\"");
MARLET_RESOURCESTRING(SFachkombination, "Fachkombination \"%s\"");
MARLET_RESOURCESTRING(SFachkombinationseintrag, "Fachkombinationseintrag \"%s\"");
namespace uPlandaten_Stundentafeln_ {
// The inner namespace lets the same name exist in another scope without a clash. Uses have to be
// qualified, as in SubjectText.
MARLET_RESOURCESTRING(SUnbenannt, "Unbenannt");
} // namespace uPlandaten_Stundentafeln_

// Before this data format a curriculum entry said "WholeClass" instead of
// naming the group "G".
constexpr const char* FormatWithoutWholeClass = "6.0.101";

// Gives both kinds of entry a readable name even when no subject is set: the subject's short name,
// or "Unbenannt" for null.
QString SubjectText(const TZETFach* AFach)
{
    return AFach ? AFach->Kuerzel() : platform::ResStr(uPlandaten_Stundentafeln_::SUnbenannt);
}

} // namespace

// ---------------------------------------------------------------------------
// TZETStundentafel

void TZETStundentafel::SetEintraege(const TZETStundentafelEintragsliste* Value)
{
    // Copies the entries into the list already owned instead of taking over the pointer, so
    // pointers obtained earlier from this curriculum stay valid. The test keeps the list from
    // being copied onto itself.
    if (Value != FEintraege)
        FEintraege->Assign(Value);
}

void TZETStundentafel::Assign(const TMarletObject* AnObject)
{
    // Null or an object of another class makes the cast fail, and the curriculum then stays as it
    // was.
    const auto* source = dynamic_cast<const TZETStundentafel*>(AnObject);
    if (!source)
        return;
    TZETStammobjekt::Assign(AnObject);
    // Training course, period, profile and team are copied as pointers and end up shared. The
    // entries are the exception: SetEintraege fills this curriculum's own list.
    SetBildungsgang(source->FBildungsgang);
    SetEintraege(source->FEintraege);
    SetKlassenstufe(source->FKlassenstufe);
    SetPeriode(source->FPeriode);
    SetProfil(source->FProfil);
    SetTeam(source->FTeam);
    SetUnterrichtseinheit(source->FUnterrichtseinheit);
}

QString TZETStundentafel::GetDisplayName() const
{
    return platform::ResFormat(SStundentafel, Kuerzel());
}

void TZETStundentafel::InitProperties()
{
    TZETStammobjekt::InitProperties();
    // The list is created here and released in FreeProperties. SetEintraege and ReadProperties
    // both use it without a null test, so they depend on this step.
    FEintraege = NewDataList<TZETStundentafelEintragsliste>(this, true);
    FBildungsgang = nullptr;
    // -1 is the default for the class level here, in ReadProperties and in WriteProperties. It
    // leaves 0 free as a value that differs from "not set".
    FKlassenstufe = -1;
    FProfil = nullptr;
    FTeam = nullptr;
    FPeriode = nullptr;
    FUnterrichtseinheit = TZETUnterrichtseinheit::ueStunden;
}

void TZETStundentafel::ReleaseReferences()
{
    // Without the need for cleanup the classes are left alone, and the plan is not asked for at
    // all.
    if (!NeedsReleaseCleanup())
        return;
    TZETKlassenliste* classes = Plan()->Klassen();
    // Classes hold a bare pointer to their curriculum. Each one that points here is set to null;
    // otherwise it would go on pointing to a freed object. Several classes may share one
    // curriculum, so the loop does not stop at the first hit.
    for (int32_t i = 0; i < classes->Count(); ++i)
        if (classes->GetItem(i)->Stundentafel() == this)
            classes->GetItem(i)->SetStundentafel(nullptr);
}

void TZETStundentafel::FreeProperties()
{
    // References from outside go first, while this object is still complete, then the owned list,
    // and the base class last.
    ReleaseReferences();
    Release(FEintraege);
    // Cleared so that no pointer to the released list stays behind in this object.
    FEintraege = nullptr;
    TZETStammobjekt::FreeProperties();
}

void TZETStundentafel::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
    FBildungsgang = AReader.ReadDataObjectRefAs<TZETBildungsgang>(QStringLiteral("ProfessionalTrainingCourse"));
    // Receives the existing list and fills it, in contrast to the reference properties, which are
    // assigned from the return value.
    AReader.ReadDataList(QStringLiteral("Entries"), FEintraege);
    FPeriode = AReader.ReadDataObjectRefAs<TZETPeriode>(QStringLiteral("Period"));
    FProfil = AReader.ReadDataObjectRefAs<TZETProfil>(QStringLiteral("Profile"));
    FTeam = AReader.ReadDataObjectRefAs<TZETTeam>(QStringLiteral("Group"));
    // Stored as one byte, like the other enums of the plan data here, so the numbers behind
    // TZETUnterrichtseinheit must stay stable.
    FUnterrichtseinheit = static_cast<TZETUnterrichtseinheit>(AReader.ReadByte(QStringLiteral("LessonUnit"), 0));
    FKlassenstufe = AReader.ReadLongInt(QStringLiteral("ClassLevel"), -1);
}

void TZETStundentafel::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
    AWriter.WriteDataObjectRef(QStringLiteral("ProfessionalTrainingCourse"), FBildungsgang);
    AWriter.WriteDataList(QStringLiteral("Entries"), FEintraege);
    AWriter.WriteDataObjectRef(QStringLiteral("Period"), FPeriode);
    AWriter.WriteDataObjectRef(QStringLiteral("Profile"), FProfil);
    AWriter.WriteDataObjectRef(QStringLiteral("Group"), FTeam);
    AWriter.WriteByte(QStringLiteral("LessonUnit"), static_cast<uint8_t>(FUnterrichtseinheit));
    // The -1 must match the default in ReadProperties. If the two differed, a curriculum without a
    // level could come back with one.
    AWriter.WriteLongInt(QStringLiteral("ClassLevel"), FKlassenstufe, -1);
}

// ---------------------------------------------------------------------------
// TZETStundentafelEintrag

void TZETStundentafelEintrag::Assign(const TMarletObject* AnObject)
{
    // A new field of an entry has to be added in four places: here, in InitProperties, in
    // ReadProperties and in WriteProperties. Missing one would lose the value on copying,
    // resetting, loading or saving.
    const auto* source = dynamic_cast<const TZETStundentafelEintrag*>(AnObject);
    if (!source)
        return;
    TZETBasisObject::Assign(AnObject);
    SetBemerkung(source->FBemerkung);
    SetFach(source->FFach);
    SetFachstatus(source->FFachstatus);
    SetKursanzahl(source->FKursanzahl);
    SetGruppe(source->FGruppe);
    SetLehrbereich(source->FLehrbereich);
    SetMaxSollStdAnzahl(source->FMaxSollStdAnzahl);
    SetMinSollStdAnzahl(source->FMinSollStdAnzahl);
    SetDoppelstundenMin(source->FDoppelstundenMin);
    SetDoppelstundenMax(source->FDoppelstundenMax);
    SetReoccur(source->FReoccur);
    SetSollDifferenz(source->FSollDifferenz);
    SetSollStdAnzahl(source->FSollStdAnzahl);
    SetStufenSoll(source->FStufenSoll);
    SetStufe1Soll(source->FStufe1Soll);
    SetStufe2Soll(source->FStufe2Soll);
    SetStufe3Soll(source->FStufe3Soll);
    SetStufe4Soll(source->FStufe4Soll);
    // A plain string in this class, not a list of appointments like the one
    // TZETVeranstaltung::Termine() returns.
    SetTermine(source->FTermine);
    SetUnterrichtsart(source->FUnterrichtsart);
    SetUnterrichtsform(source->FUnterrichtsform);
    SetVeranstaltungskategorie(source->FVeranstaltungskategorie);
    SetWertfaktor(source->FWertfaktor);
}

QString TZETStundentafelEintrag::GetDisplayName() const
{
    return platform::ResFormat(SStundentafeleintrag, SubjectText(FFach));
}

void TZETStundentafelEintrag::InitProperties()
{
    TZETBasisObject::InitProperties();
    FBemerkung.clear();
    FFach = nullptr;
    FFachstatus = nullptr;
    FKursanzahl = 0;
    FGruppe.clear();
    FLehrbereich = nullptr;
    FMaxSollStdAnzahl = FMinSollStdAnzahl = 0;
    FDoppelstundenMin = FDoppelstundenMax = 0;
    FSollDifferenz = FSollStdAnzahl = FStufenSoll = 0;
    FStufe1Soll = FStufe2Soll = FStufe3Soll = FStufe4Soll = 0;
    FTermine.clear();
    FUnterrichtsart = nullptr;
    FUnterrichtsform = nullptr;
    FVeranstaltungskategorie = nullptr;
    // The value factor starts at 1 and FReoccur at true, while the other numbers start at 0. Both
    // defaults are repeated in the reader and the writer and have to stay equal there.
    FWertfaktor = 1.0f;
    FReoccur = true;
}

void TZETStundentafelEintrag::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    FBemerkung = AReader.ReadString(QStringLiteral("Comments"), QString());
    FFach = AReader.ReadDataObjectRefAs<TZETFach>(QStringLiteral("Subject"));
    FFachstatus = AReader.ReadDataObjectRefAs<TZETFachstatus>(QStringLiteral("SubjectStatus"));
    FGruppe = AReader.ReadString(QStringLiteral("Group"), QString());
    FKursanzahl = AReader.ReadLongInt(QStringLiteral("CourseCount"), 0);
    FLehrbereich = AReader.ReadDataObjectRefAs<TZETLehrbereich>(QStringLiteral("TeachingArea"));
    FMaxSollStdAnzahl = AReader.ReadSingle(QStringLiteral("MaxSetLessonsCount"), 0);
    // The stored name says "Hours" where the maximum says "Lessons". WriteProperties uses the same
    // spelling, so evening out one side alone would lose the minimum on loading.
    FMinSollStdAnzahl = AReader.ReadSingle(QStringLiteral("MinSetHoursCount"), 0);
    FDoppelstundenMin = AReader.ReadLongInt(QStringLiteral("DoubleBlocksMin"), 0);
    FDoppelstundenMax = AReader.ReadLongInt(QStringLiteral("DoubleBlocksMax"), 0);
    FReoccur = AReader.ReadBoolean(QStringLiteral("Reoccur"), true);
    FSollDifferenz = AReader.ReadSingle(QStringLiteral("SetDifference"), 0);
    FSollStdAnzahl = AReader.ReadSingle(QStringLiteral("SetLessonsCount"), 0);
    FStufenSoll = AReader.ReadSingle(QStringLiteral("LevelSet"), 0);
    FStufe1Soll = AReader.ReadSingle(QStringLiteral("Level1Set"), 0);
    FStufe2Soll = AReader.ReadSingle(QStringLiteral("Level2Set"), 0);
    FStufe3Soll = AReader.ReadSingle(QStringLiteral("Level3Set"), 0);
    FStufe4Soll = AReader.ReadSingle(QStringLiteral("Level4Set"), 0);
    FTermine = AReader.ReadString(QStringLiteral("Times"), QString());
    FUnterrichtsart = AReader.ReadDataObjectRefAs<TZETUnterrichtsart>(QStringLiteral("LessonType"));
    FUnterrichtsform = AReader.ReadDataObjectRefAs<TZETUnterrichtsform>(QStringLiteral("LessonForm"));
    FVeranstaltungskategorie =
        AReader.ReadDataObjectRefAs<TZETVeranstaltungskategorie>(QStringLiteral("EventCategory"));
    FWertfaktor = AReader.ReadSingle(QStringLiteral("ValueFactor"), 1.0f);
    // An entry may have no plan; the format version is then unknown, and the group stays as read
    // above.
    const TZETPlan* plan = Plan();
    // For a plan of version 6.0.100 the comparison is negative and the old flag is consulted; for
    // 6.0.101 it is 0 and the flag is ignored. The plan's version therefore has to be set before
    // its entries are read.
    if (plan && CompareVersions(plan->DataformatVersion(), QString::fromLatin1(FormatWithoutWholeClass)) < 0)
        if (!AReader.ReadBoolean(QStringLiteral("WholeClass"), true))
            FGruppe = QStringLiteral("G");
}

void TZETStundentafelEintrag::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Comments"), FBemerkung, QString());
    AWriter.WriteDataObjectRef(QStringLiteral("Subject"), FFach);
    AWriter.WriteDataObjectRef(QStringLiteral("SubjectStatus"), FFachstatus);
    // "WholeClass" is not written any more: an entry converted while reading is saved with its
    // group "G" like any other group text.
    AWriter.WriteString(QStringLiteral("Group"), FGruppe, QString());
    AWriter.WriteLongInt(QStringLiteral("CourseCount"), FKursanzahl, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("TeachingArea"), FLehrbereich);
    AWriter.WriteSingle(QStringLiteral("MaxSetLessonsCount"), FMaxSollStdAnzahl, 0);
    AWriter.WriteSingle(QStringLiteral("MinSetHoursCount"), FMinSollStdAnzahl, 0);
    AWriter.WriteLongInt(QStringLiteral("DoubleBlocksMin"), FDoppelstundenMin, 0);
    AWriter.WriteLongInt(QStringLiteral("DoubleBlocksMax"), FDoppelstundenMax, 0);
    AWriter.WriteBoolean(QStringLiteral("Reoccur"), FReoccur, true);
    AWriter.WriteSingle(QStringLiteral("SetDifference"), FSollDifferenz, 0);
    AWriter.WriteSingle(QStringLiteral("SetLessonsCount"), FSollStdAnzahl, 0);
    AWriter.WriteSingle(QStringLiteral("LevelSet"), FStufenSoll, 0);
    AWriter.WriteSingle(QStringLiteral("Level1Set"), FStufe1Soll, 0);
    AWriter.WriteSingle(QStringLiteral("Level2Set"), FStufe2Soll, 0);
    AWriter.WriteSingle(QStringLiteral("Level3Set"), FStufe3Soll, 0);
    AWriter.WriteSingle(QStringLiteral("Level4Set"), FStufe4Soll, 0);
    AWriter.WriteString(QStringLiteral("Times"), FTermine, QString());
    AWriter.WriteDataObjectRef(QStringLiteral("LessonType"), FUnterrichtsart);
    AWriter.WriteDataObjectRef(QStringLiteral("LessonForm"), FUnterrichtsform);
    AWriter.WriteDataObjectRef(QStringLiteral("EventCategory"), FVeranstaltungskategorie);
    // The default is 1, as in ReadProperties. With 0 here, a missing factor and a factor of 1
    // would no longer stand for the same thing.
    AWriter.WriteSingle(QStringLiteral("ValueFactor"), FWertfaktor, 1.0f);
}

// ---------------------------------------------------------------------------
// TZETFachkombination, TZETFachkombinationEintrag

void TZETFachkombination::SetFaecher(const TZETFachkombinationeintragliste* Value)
{
    // Works like SetEintraege of the curriculum: the contents are copied, the list object stays,
    // and assigning the own list does nothing. It needs the list made in InitProperties.
    if (Value != FFaecher)
        FFaecher->Assign(Value);
}

void TZETFachkombination::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETFachkombination*>(AnObject);
    if (!source)
        return;
    TZETStammobjekt::Assign(AnObject);
    // The copy gets a list of its own, so later changes to the source's list of subjects do not
    // reach it.
    SetFaecher(source->FFaecher);
}

QString TZETFachkombination::GetDisplayName() const
{
    return platform::ResFormat(SFachkombination, Kuerzel());
}

void TZETFachkombination::InitProperties()
{
    TZETStammobjekt::InitProperties();
    FFaecher = NewDataList<TZETFachkombinationeintragliste>(this, true);
}

void TZETFachkombination::FreeProperties()
{
    // The owned list goes before the base class cleans up, the same order as in the curriculum.
    Release(FFaecher);
    FFaecher = nullptr;
    TZETStammobjekt::FreeProperties();
}

void TZETFachkombination::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
    AReader.ReadDataList(QStringLiteral("Subjects"), FFaecher);
}

void TZETFachkombination::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
    AWriter.WriteDataList(QStringLiteral("Subjects"), FFaecher);
}

void TZETFachkombinationEintrag::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETFachkombinationEintrag*>(AnObject);
    if (!source)
        return;
    // Stores both references directly, without setters and without the base class's Assign, so
    // base data of the target stays untouched. The lesson type and the subject themselves are
    // shared, not duplicated.
    FUnterrichtsart = source->FUnterrichtsart;
    FFach = source->FFach;
}

QString TZETFachkombinationEintrag::GetDisplayName() const
{
    // An entry without a subject is shown as "Unbenannt" through SubjectText, so FFach may be null
    // here.
    return platform::ResFormat(SFachkombinationseintrag, SubjectText(FFach));
}

void TZETFachkombinationEintrag::InitProperties()
{
    TZETBasisObject::InitProperties();
    FUnterrichtsart = nullptr;
    FFach = nullptr;
}

void TZETFachkombinationEintrag::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    // Either reference may be null after loading, as after InitProperties, so users of an entry
    // have to test both.
    FUnterrichtsart = AReader.ReadDataObjectRefAs<TZETUnterrichtsart>(QStringLiteral("LessonType"));
    FFach = AReader.ReadDataObjectRefAs<TZETFach>(QStringLiteral("Subject"));
}

void TZETFachkombinationEintrag::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteDataObjectRef(QStringLiteral("LessonType"), FUnterrichtsart);
    AWriter.WriteDataObjectRef(QStringLiteral("Subject"), FFach);
}

// ---------------------------------------------------------------------------
// Lists

TZETStundentafel* TZETStundentafelliste::GetItem(int32_t Index) const
{
    // The base list returns a more general type; the cast narrows it to the item class that this
    // list is meant to hold. The other GetItem methods below follow the same pattern.
    return CheckedDataCast<TZETStundentafel>(TMarletDataList::GetItem(Index));
}

QString TZETStundentafelliste::GetListDisplayName() const
{
    // List names are fixed literals, unlike the display names of the objects, which come from
    // resource strings.
    return QStringLiteral("Liste der Stundentafeln");
}

TZETStundentafelEintrag* TZETStundentafelEintragsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETStundentafelEintrag>(TMarletDataList::GetItem(Index));
}

QString TZETStundentafelEintragsliste::GetListDisplayName() const
{
    // Contains an umlaut, so the source has to be saved in the encoding the compiler expects, or
    // the displayed name is garbled.
    return QStringLiteral("Stundentafeleinträge");
}

TZETFachkombinationEintrag* TZETFachkombinationeintragliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETFachkombinationEintrag>(TMarletDataList::GetItem(Index));
}

QString TZETFachkombinationeintragliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Fachkombinationeinträge");
}
