/*
 * Implements the school plan's classes, students and course choices: copying, display text,
 * reading, writing and clean-up. InitProperties sets the defaults and creates the sub-lists, which
 * the other methods then rely on; ReadProperties fills the fields directly, whereas Assign goes
 * through the setters so that dependent links follow. A student's SetKlasse changes the class link
 * and the class's student list together. FreeProperties first cuts the links that the rest of the
 * plan holds to the object, then releases its own lists and calls the base class last. The list
 * types at the end narrow item access and search for entries by login, name, number or id.
 */
#include "plan/uPlandaten.h"

#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"

namespace {

MARLET_RESOURCESTRING(SKlasse, "Klasse \"%s\"");
MARLET_RESOURCESTRING(SSchueler, "Schüler \"%s\"");
MARLET_RESOURCESTRING(SKurswahl, "Kurswahl (Fach: %s)");
namespace uPlandaten_Klassen_ {
// Subject text for a course choice without a subject, so its display name reads: Kurswahl (Fach:
// Unbenannt).
MARLET_RESOURCESTRING(SUnbenannt, "Unbenannt");
} // namespace uPlandaten_Klassen_

// A grade level is stored as a 32-bit number; a value outside the 8-bit
// range keeps its low 8 bits.
TZETKlassenstufe ToKlassenstufe(int32_t Value)
{
    // The mask and the unsigned cast leave 0 to 255; the signed cast then turns 128 to 255 into
    // -128 to -1. So -1 becomes 255 and comes back as -1, 13 stays 13, a stored 255 also reads as
    // -1, and 300 (0x12C) becomes 0x2C, which is 44.
    return static_cast<TZETKlassenstufe>(static_cast<uint8_t>(Value & 0xFF));
}

} // namespace

// ---------------------------------------------------------------------------
// TZETKlasse

void TZETKlasse::SetBlockInfos(const TZETBlockInfoListe* Value)
{
    // The list object made in InitProperties stays in place and takes over the content. Passing
    // the class its own list does nothing, so a list is not assigned to itself.
    if (Value != FBlockInfos)
        FBlockInfos->Assign(Value);
}

void TZETKlasse::SetSchueler(const TZETSchuelerliste* Value)
{
    // Works on the class's own list, like SetBlockInfos. To move a single student use
    // TZETSchueler::SetKlasse, which changes the student's link as well as the lists of both
    // classes.
    if (Value != FSchueler)
        FSchueler->Assign(Value);
}

void TZETKlasse::Assign(const TMarletObject* AnObject)
{
    // A null pointer or an object of another type gives null here, and the method returns before
    // the base class has copied anything, so the target stays wholly unchanged.
    const auto* source = dynamic_cast<const TZETKlasse*>(AnObject);
    if (!source)
        return;
    TZETPlanobjekt::Assign(AnObject);
    // From here on the setters are used instead of plain field writes. References such as team,
    // room or teachers are taken over as pointers: both classes then refer to the same objects.
    SetTeam(source->FTeam);
    SetAssoziierteKlasse(source->FAssoziierteKlasse);
    SetAttribute(source->FAttribute);
    SetBildungsgang(source->FBildungsgang);
    SetDauer(source->FDauer);
    SetFachwahlskript(source->FFachwahlskript);
    SetFaktor(source->FFaktor);
    SetStartJahr(source->FStartJahr);
    SetHalbjahr(source->FHalbjahr);
    SetGebaeude(source->FGebaeude);
    // The two list members, this one and the students further down, are the ones whose setters
    // hand over content; the pointers themselves must stay, because each list belongs to its
    // class. When a class is assigned to itself, both setters see their own list and skip it.
    SetBlockInfos(source->FBlockInfos);
    SetIntegrierteKlasse(source->FIntegrierteKlasse);
    SetKlassenmerkmal(source->FKlassenmerkmal);
    SetKursmerkmal(source->FKursmerkmal);
    SetJahressummen(source->FJahressummen);
    SetLehrer1(source->FLehrer1);
    SetLehrer2(source->FLehrer2);
    SetMittagspauseDauer(source->FMittagspauseDauer);
    SetMittagspauseMaxStd(source->FMittagspauseMaxStd);
    SetMittagspauseMinStd(source->FMittagspauseMinStd);
    SetMaxSpringStdAnzahl(source->FMaxSpringStdAnzahl);
    SetMaxStdAnzahl(source->FMaxStdAnzahl);
    SetMinStdAnzahl(source->FMinStdAnzahl);
    SetModus(source->FModus);
    SetPeriode(source->FPeriode);
    SetRaum(source->FRaum);
    SetSchueler(source->FSchueler);
    SetSchuelerAnzahl(source->FSchuelerAnzahl);
    SetSchulform(source->FSchulform);
    SetSchulnummer(source->FSchulnummer);
    SetSchulstelle(source->FSchulstelle);
    SetStufe(source->FStufe);
    SetStundentafel(source->FStundentafel);
    SetTagesabstand(source->FTagesabstand);
    SetVerordnungstyp(source->FVerordnungstyp);
    SetUsername(source->FUsername);
    SetWochentage(source->FWochentage);
    SetZeitraum(source->FZeitraum);
    SetZeitraumStart(source->FZeitraumStart);
    SetZeitraumEnde(source->FZeitraumEnde);
}

QString TZETKlasse::GetDisplayName() const
{
    // A class with the short name 10a shows as: Klasse "10a".
    return platform::ResFormat(SKlasse, Kuerzel());
}

// Brings the object to its defaults and creates its two lists. It has to run before
// ReadProperties, Assign or the list setters, since those use FBlockInfos and FSchueler without
// testing for null. The values set here are the same defaults that ReadProperties and
// WriteProperties pass along, so a changed default must be changed in all three.
void TZETKlasse::InitProperties()
{
    TZETPlanobjekt::InitProperties();
    FAssoziierteKlasse = nullptr;
    FGebaeude = nullptr;
    FBildungsgang = nullptr;
    // A neutral factor is 1, not 0; the reader and the writer use the same default.
    FFaktor = 1.0f;
    FIntegrierteKlasse = nullptr;
    FJahressummen = false;
    FKlassenmerkmal = nullptr;
    FKursmerkmal = nullptr;
    FLehrer1 = nullptr;
    FLehrer2 = nullptr;
    FMaxStdAnzahl = 0;
    FMaxSpringStdAnzahl = 0;
    FAttribute.clear();
    FMinStdAnzahl = 0;
    FMittagspauseDauer = 0;
    FMittagspauseMaxStd = 0;
    FMittagspauseMinStd = 0;
    FModus = TZETKlassenmodus::cmClass;
    FPeriode = nullptr;
    FRaum = nullptr;
    FSchuelerAnzahl = 0;
    FSchulform = nullptr;
    FSchulnummer.clear();
    FSchulstelle = nullptr;
    // -1 means no grade level; 0 would be a level of its own.
    FStufe = -1;
    FStundentafel = nullptr;
    FTagesabstand = TZETTagesabstand::zetDefault;
    FTeam = nullptr;
    FUsername.clear();
    FWochentage = 0;
    FStartJahr = 0;
    FHalbjahr = 0;
    FDauer = 0;
    FFachwahlskript.clear();
    FVerordnungstyp.clear();
    FZeitraumStart = 0;
    FZeitraumEnde = 0;
    FZeitraum = nullptr;
    // The lists get this object as their owner. Their second argument differs: true for the block
    // infos, false for the students, which the plan also holds in a student list of its own.
    FBlockInfos = NewDataList<TZETBlockInfoListe>(this, true);
    FSchueler = NewDataList<TZETSchuelerliste>(this, false);
}

// What the rest of the plan holds of a class that goes: other classes'
// links to it, its students' class, the lessons' class lists and its
// absences.
void TZETKlasse::ReleaseReferences()
{
    // The plan is used below without a null test, so the method depends on this check passing only
    // while the class still belongs to a plan.
    if (!NeedsReleaseCleanup())
        return;
    TZETPlan* plan = Plan();
    // Links between classes are one-sided: the class pointed at does not know who points at it.
    // That is why each class of the plan has to be looked at.
    if (TZETKlassenliste* classes = plan->Klassen()) {
        for (int32_t i = 0; i < classes->Count(); ++i) {
            TZETKlasse* other = classes->GetItem(i);
            // Two separate tests, because one class may refer to this one in both ways at once.
            if (other->AssoziierteKlasse() == this)
                other->SetAssoziierteKlasse(nullptr);
            if (other->IntegrierteKlasse() == this)
                other->SetIntegrierteKlasse(nullptr);
        }
    }
    // Walks the plan's student list, not the class's own. SetKlasse(nullptr) removes the student
    // from this class's FSchueler, so that list shrinks during the loop while the one being
    // counted through keeps its length and order. FSchueler must still exist at this point.
    if (TZETSchuelerliste* students = plan->Schueler()) {
        for (int32_t i = 0; i < students->Count(); ++i) {
            TZETSchueler* student = students->GetItem(i);
            if (student->Klasse() == this)
                student->SetKlasse(nullptr);
        }
    }
    // Only the class list inside each lesson changes; the lessons themselves stay in the plan,
    // even if this was their last class.
    if (TZETVeranstaltungsliste* lessons = plan->Veranstaltungen()) {
        for (int32_t i = 0; i < lessons->Count(); ++i) {
            TZETVeranstaltung* lesson = lessons->GetItem(i);
            if (lesson->Klassen())
                lesson->Klassen()->Remove(this);
        }
    }
    // Absences of this class are deleted, not just unlinked. The loop runs backwards because
    // Delete moves later entries down: with matches at 1 and 2 of three entries, it deletes 2,
    // then 1, then looks at 0. Counting upwards, deleting 1 would move the second match to 1 and
    // the loop would go on at 2.
    if (TZETFehlzeitenliste* absences = plan->Fehlzeiten()) {
        for (int32_t i = absences->Count() - 1; i >= 0; --i) {
            // The list can hold other kinds of absence too; for those the cast gives null and the
            // entry is kept.
            auto* absence = dynamic_cast<TZETKlassenfehlzeit*>(absences->Item(i));
            if (absence && absence->Klasse() == this)
                absences->Delete(i);
        }
    }
}

void TZETKlasse::FreeProperties()
{
    // Must come before the lists are released: clearing the students' class link calls Remove on
    // FSchueler, which would be a null pointer after the next two steps.
    ReleaseReferences();
    Release(FSchueler);
    FSchueler = nullptr;
    Release(FBlockInfos);
    FBlockInfos = nullptr;
    // The base class comes last, mirroring InitProperties, where it comes first.
    TZETPlanobjekt::FreeProperties();
}

// Writes straight into the fields, so no setter logic runs while the data is only partly loaded.
// The names are part of the stored format and often differ from the fields: Group fills FTeam,
// EventFeature fills FKursmerkmal, LessonsTable fills FStundentafel. Renaming one would cut the
// link to data already saved.
void TZETKlasse::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanobjekt::ReadProperties(AReader);
    FJahressummen = AReader.ReadBoolean(QStringLiteral("AnnualTotals"), false);
    FAssoziierteKlasse = AReader.ReadDataObjectRefAs<TZETKlasse>(QStringLiteral("AssociatedClass"));
    FAttribute = AReader.ReadString(QStringLiteral("Attributes"), QString());
    FBildungsgang = AReader.ReadDataObjectRefAs<TZETBildungsgang>(QStringLiteral("ProfessionalTrainingCourse"));
    FDauer = AReader.ReadLongInt(QStringLiteral("Duration"), 0);
    FFachwahlskript = AReader.ReadString(QStringLiteral("ALevelScript"), QString());
    FFaktor = AReader.ReadSingle(QStringLiteral("Factor"), 1.0f);
    FStartJahr = AReader.ReadLongInt(QStringLiteral("ALevelStartYear"), 0);
    FHalbjahr = AReader.ReadLongInt(QStringLiteral("ALevelSemester"), 0);
    FGebaeude = AReader.ReadDataObjectRefAs<TZETGebaeude>(QStringLiteral("Building"));
    // The course of education is stored a second time; the XML form finds
    // the first element again, the binary form carries the reference twice.
    FBildungsgang = AReader.ReadDataObjectRefAs<TZETBildungsgang>(QStringLiteral("ProfessionalTrainingCourse"));
    // Fills the list that InitProperties created, rather than returning a new one.
    AReader.ReadDataList(QStringLiteral("BlockInfos"), FBlockInfos);
    FKlassenmerkmal = AReader.ReadDataObjectRefAs<TZETKlassenmerkmal>(QStringLiteral("ClassFeature"));
    FKursmerkmal = AReader.ReadDataObjectRefAs<TZETVeranstaltungsmerkmal>(QStringLiteral("EventFeature"));
    FTeam = AReader.ReadDataObjectRefAs<TZETTeam>(QStringLiteral("Group"));
    FIntegrierteKlasse = AReader.ReadDataObjectRefAs<TZETKlasse>(QStringLiteral("IntegratedClass"));
    // Read as a 32-bit number and then narrowed, so the default -1 passes through ToKlassenstufe
    // and stays -1.
    FStufe = ToKlassenstufe(AReader.ReadLongInt(QStringLiteral("Level"), -1));
    FMittagspauseDauer = AReader.ReadLongInt(QStringLiteral("LengthOfLunchBreak"), 0);
    FMittagspauseMaxStd = AReader.ReadLongInt(QStringLiteral("LunchBreakMax"), 0);
    FMittagspauseMinStd = AReader.ReadLongInt(QStringLiteral("LunchBreakMin"), 0);
    FMaxSpringStdAnzahl = AReader.ReadLongInt(QStringLiteral("MaxLeapLessonsCount"), 0);
    FMaxStdAnzahl = AReader.ReadLongInt(QStringLiteral("MaxLessonsCount"), 0);
    FMinStdAnzahl = AReader.ReadLongInt(QStringLiteral("MinHoursCount"), 0);
    // The stored byte is the enumerator's number; 0, also the default, is cmClass and 1 is
    // cmCourse.
    FModus = static_cast<TZETKlassenmodus>(AReader.ReadByte(QStringLiteral("ClassMode"), 0));
    FPeriode = AReader.ReadDataObjectRefAs<TZETPeriode>(QStringLiteral("Period"));
    FRaum = AReader.ReadDataObjectRefAs<TZETRaum>(QStringLiteral("Room"));
    FSchulform = AReader.ReadDataObjectRefAs<TZETSchulform>(QStringLiteral("SchoolType"));
    FSchulnummer = AReader.ReadString(QStringLiteral("SchoolNumber"), QString());
    FSchulstelle = AReader.ReadDataObjectRefAs<TZETSchulstelle>(QStringLiteral("SchoolSite"));
    // Restores the class's side of the link only. The student's side is read in
    // TZETSchueler::ReadProperties.
    AReader.ReadDataList(QStringLiteral("Students"), FSchueler);
    // A stored number of its own, not the length of the list read just before.
    FSchuelerAnzahl = AReader.ReadLongInt(QStringLiteral("StudentsCount"), 0);
    FStundentafel = AReader.ReadDataObjectRefAs<TZETStundentafel>(QStringLiteral("LessonsTable"));
    FTagesabstand = static_cast<TZETTagesabstand>(AReader.ReadLongInt(QStringLiteral("WorkdaysBetween"), 0));
    FLehrer1 = AReader.ReadDataObjectRefAs<TZETLehrer>(QStringLiteral("Teacher1"));
    FLehrer2 = AReader.ReadDataObjectRefAs<TZETLehrer>(QStringLiteral("Teacher2"));
    FVerordnungstyp = AReader.ReadString(QStringLiteral("Verordnungstyp"), QString());
    FUsername = AReader.ReadString(QStringLiteral("Username"), QString());
    FWochentage = AReader.ReadLongInt(QStringLiteral("Weekdays"), 0);
    FZeitraum = AReader.ReadDataObjectRefAs<TZETZeitraum>(QStringLiteral("TimeWindow"));
    FZeitraumStart = AReader.ReadDate(QStringLiteral("ValidFrom"), 0);
    FZeitraumEnde = AReader.ReadDate(QStringLiteral("ValidTo"), 0);
}

// Writes the same names in the same order as ReadProperties reads them; a new field belongs at the
// same place in both. The last argument of the simple values is the default and has to equal the
// one used for reading.
void TZETKlasse::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETPlanobjekt::WriteProperties(AWriter);
    AWriter.WriteBoolean(QStringLiteral("AnnualTotals"), FJahressummen, false);
    AWriter.WriteDataObjectRef(QStringLiteral("AssociatedClass"), FAssoziierteKlasse);
    AWriter.WriteString(QStringLiteral("Attributes"), FAttribute, QString());
    AWriter.WriteDataObjectRef(QStringLiteral("ProfessionalTrainingCourse"), FBildungsgang);
    AWriter.WriteLongInt(QStringLiteral("Duration"), FDauer, 0);
    AWriter.WriteString(QStringLiteral("ALevelScript"), FFachwahlskript, QString());
    AWriter.WriteSingle(QStringLiteral("Factor"), FFaktor, 1.0f);
    AWriter.WriteLongInt(QStringLiteral("ALevelStartYear"), FStartJahr, 0);
    AWriter.WriteLongInt(QStringLiteral("ALevelSemester"), FHalbjahr, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("Building"), FGebaeude);
    // The second write of this reference belongs to the second read in ReadProperties. Dropping
    // just one of the pair would put the two methods out of step.
    AWriter.WriteDataObjectRef(QStringLiteral("ProfessionalTrainingCourse"), FBildungsgang);
    AWriter.WriteDataList(QStringLiteral("BlockInfos"), FBlockInfos);
    AWriter.WriteDataObjectRef(QStringLiteral("ClassFeature"), FKlassenmerkmal);
    AWriter.WriteDataObjectRef(QStringLiteral("EventFeature"), FKursmerkmal);
    AWriter.WriteDataObjectRef(QStringLiteral("Group"), FTeam);
    AWriter.WriteDataObjectRef(QStringLiteral("IntegratedClass"), FIntegrierteKlasse);
    // The 8-bit level widens to 32 bits with its sign kept, so no level is written as -1 and not
    // as 255.
    AWriter.WriteLongInt(QStringLiteral("Level"), FStufe, -1);
    AWriter.WriteLongInt(QStringLiteral("LengthOfLunchBreak"), FMittagspauseDauer, 0);
    AWriter.WriteLongInt(QStringLiteral("LunchBreakMax"), FMittagspauseMaxStd, 0);
    AWriter.WriteLongInt(QStringLiteral("LunchBreakMin"), FMittagspauseMinStd, 0);
    AWriter.WriteLongInt(QStringLiteral("MaxLeapLessonsCount"), FMaxSpringStdAnzahl, 0);
    AWriter.WriteLongInt(QStringLiteral("MaxLessonsCount"), FMaxStdAnzahl, 0);
    AWriter.WriteLongInt(QStringLiteral("MinHoursCount"), FMinStdAnzahl, 0);
    AWriter.WriteByte(QStringLiteral("ClassMode"), static_cast<uint8_t>(FModus), 0);
    AWriter.WriteDataObjectRef(QStringLiteral("Period"), FPeriode);
    AWriter.WriteDataObjectRef(QStringLiteral("Room"), FRaum);
    AWriter.WriteDataObjectRef(QStringLiteral("SchoolType"), FSchulform);
    AWriter.WriteString(QStringLiteral("SchoolNumber"), FSchulnummer, QString());
    AWriter.WriteDataObjectRef(QStringLiteral("SchoolSite"), FSchulstelle);
    AWriter.WriteDataList(QStringLiteral("Students"), FSchueler);
    AWriter.WriteLongInt(QStringLiteral("StudentsCount"), FSchuelerAnzahl, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("LessonsTable"), FStundentafel);
    AWriter.WriteLongInt(QStringLiteral("WorkdaysBetween"), static_cast<int32_t>(FTagesabstand), 0);
    AWriter.WriteDataObjectRef(QStringLiteral("Teacher1"), FLehrer1);
    AWriter.WriteDataObjectRef(QStringLiteral("Teacher2"), FLehrer2);
    AWriter.WriteString(QStringLiteral("Verordnungstyp"), FVerordnungstyp, QString());
    AWriter.WriteString(QStringLiteral("Username"), FUsername, QString());
    AWriter.WriteLongInt(QStringLiteral("Weekdays"), FWochentage, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("TimeWindow"), FZeitraum);
    AWriter.WriteDate(QStringLiteral("ValidFrom"), FZeitraumStart, 0);
    AWriter.WriteDate(QStringLiteral("ValidTo"), FZeitraumEnde, 0);
}

// ---------------------------------------------------------------------------
// TZETSchueler

void TZETSchueler::SetKlasse(TZETKlasse* Value)
{
    // Setting the same class again, or null when there is none, changes no list and reports no
    // change.
    if (Value == FKlasse)
        return;
    // The old class's list must be updated while FKlasse still points to it. Moving from class A
    // to class B takes the student out of A's list, switches the link and then enters the student
    // in B's list; with null as the new value it ends after the first two steps.
    if (FKlasse)
        FKlasse->Schueler()->Remove(this);
    FKlasse = Value;
    // The new class may list the student already, for instance when its list was filled before
    // this link was set. The test keeps a second entry out.
    if (FKlasse && !FKlasse->Schueler()->Contains(this))
        FKlasse->Schueler()->Add(this);
    // Reported once, after the link and both lists agree again.
    Change();
}

void TZETSchueler::SetKurswahlen(const TZETKurswahlliste* Value)
{
    // Same pattern as the class's list setters: content is handed to the existing list, and the
    // student's own list is ignored.
    if (Value != FKurswahlen)
        FKurswahlen->Assign(Value);
}

TZETKlassenstufe TZETSchueler::Klassenstufe() const
{
    // The class wins even when it has no level: a student with level 10 in a class with -1 gets
    // -1. FStufe counts only for a student without a class.
    return FKlasse ? FKlasse->Stufe() : FStufe;
}

TZETZeitrahmen* TZETSchueler::Timeframe() const
{
    // The class governs its students; the student's own time frame is not
    // consulted.
    return FKlasse ? FKlasse->Timeframe() : TZETStammobjekt::Timeframe();
}

void TZETSchueler::Assign(const TMarletObject* AnObject)
{
    // The check precedes the base class's Assign, so a null or unsuitable source leaves this
    // student as it was.
    const auto* source = dynamic_cast<const TZETSchueler*>(AnObject);
    if (!source)
        return;
    TZETPlanobjekt::Assign(AnObject);
    SetAttribute(source->FAttribute);
    SetGeschlecht(source->FGeschlecht);
    SetGebDatum(source->FGebDatum);
    SetKurswahlen(source->FKurswahlen);
    // Does more than copy a pointer: the setter takes this student out of its former class's list
    // and enters it in that of the source's class. The source keeps its own place there, so both
    // are then members of the same class.
    SetKlasse(source->FKlasse);
    SetSchluessel(source->FSchluessel);
    SetMittelname(source->FMittelname);
    SetNachname(source->FNachname);
    SetLerngruppe(source->FLerngruppe);
    SetVorname(source->FVorname);
    SetSchulnummer(source->FSchulnummer);
    SetSchuelerNr(source->FSchuelerNr);
    SetTutor(source->FTutor);
    SetPostleitzahl(source->FPostleitzahl);
    SetOrt(source->FOrt);
    SetStrasse(source->FStrasse);
    SetEmail(source->FEmail);
    SetTelefon(source->FTelefon);
    SetUsername(source->FUsername);
    SetPruefung(source->FPruefung);
    SetHinweis(source->FHinweis);
    SetKeineFachwahl(source->FKeineFachwahl);
    // The student's own level is copied, not the result of Klassenstufe, so a level taken from the
    // class does not turn into a personal one.
    SetStufe(source->FStufe);
}

QString TZETSchueler::GetDisplayName() const
{
    const QString blank = QStringLiteral(" ");
    // Built from the right: middle name and surname are joined first, then the first name is put
    // in front. The helper receives the blank separately, so the names themselves carry none.
    const QString name = AppendWithSeparator(FVorname, AppendWithSeparator(FMittelname, FNachname, blank), blank);
    return platform::ResFormat(SSchueler, name);
}

// Sets the same defaults that the reader and writer use and creates the list of course choices,
// which SetKurswahlen and ReadProperties expect to exist.
void TZETSchueler::InitProperties()
{
    TZETPlanobjekt::InitProperties();
    FAttribute = 0;
    FEmail.clear();
    FGebDatum = 0;
    FGeschlecht = TZETGeschlecht::gUnbekannt;
    FKlasse = nullptr;
    FLerngruppe = 0;
    FMittelname.clear();
    FNachname.clear();
    FOrt.clear();
    FPruefung.clear();
    FPostleitzahl.clear();
    FSchluessel.clear();
    FSchulnummer.clear();
    FSchuelerNr.clear();
    FStrasse.clear();
    FTutor = nullptr;
    FVorname.clear();
    FTelefon.clear();
    FHinweis.clear();
    FUsername.clear();
    FKeineFachwahl = false;
    FStufe = -1;
    // A public working value that is reset here, as no reader or Assign ever sets it.
    Temperature = 0;
    // The student is passed as owner of the list. TZETKurswahl::Schueler depends on this to get
    // from a choice back to its student.
    FKurswahlen = NewDataList<TZETKurswahlliste>(this, true);
}

// What the rest of the plan holds of a student that goes: the classes'
// student lists and the lessons' (and so the appointments') students.
void TZETSchueler::ReleaseReferences()
{
    // As for the class, passing this check must mean that there is a plan, because the pointer is
    // used untested below.
    if (!NeedsReleaseCleanup())
        return;
    TZETPlan* plan = Plan();
    // Goes through all classes rather than only FKlasse, so an entry in another class's list
    // disappears too. The outer list of classes is not altered, which is why counting upwards
    // works.
    if (TZETKlassenliste* classes = plan->Klassen())
        for (int32_t i = 0; i < classes->Count(); ++i)
            classes->GetItem(i)->Schueler()->Remove(this);
    if (TZETVeranstaltungsliste* lessons = plan->Veranstaltungen()) {
        for (int32_t i = 0; i < lessons->Count(); ++i) {
            TZETVeranstaltung* lesson = lessons->GetItem(i);
            // A lesson may have no student list; the others lose this student but remain in the
            // plan.
            if (lesson->Schueler())
                lesson->Schueler()->Remove(this);
        }
    }
}

void TZETSchueler::FreeProperties()
{
    // The outside links go first, while the student is still complete. The choices follow, since
    // one being freed looks up its student through this list's owner, and the base class is last.
    ReleaseReferences();
    Release(FKurswahlen);
    FKurswahlen = nullptr;
    TZETPlanobjekt::FreeProperties();
}

// Fills the fields directly in the order used by WriteProperties. Some stored names are not
// obvious: Audit fills FPruefung, Key fills FSchluessel and NoCourseSelecting fills
// FKeineFachwahl.
void TZETSchueler::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanobjekt::ReadProperties(AReader);
    FAttribute = AReader.ReadLongInt(QStringLiteral("Attributes"), 0);
    // Read without an explicit default, unlike most other values; WriteProperties likewise passes
    // none for Gender.
    FGeschlecht = static_cast<TZETGeschlecht>(AReader.ReadByte(QStringLiteral("Gender")));
    FGebDatum = AReader.ReadDate(QStringLiteral("DateOfBirth"), 0);
    AReader.ReadDataList(QStringLiteral("CourseSelection"), FKurswahlen);
    // Directly: the class's student list is read with the class.
    FKlasse = AReader.ReadDataObjectRefAs<TZETKlasse>(QStringLiteral("Class"));
    FSchluessel = AReader.ReadString(QStringLiteral("Key"), QString());
    FMittelname = AReader.ReadString(QStringLiteral("MiddleName"), QString());
    FNachname = AReader.ReadString(QStringLiteral("Surname"), QString());
    FLerngruppe = AReader.ReadLongInt(QStringLiteral("StudyGroup"), 0);
    FVorname = AReader.ReadString(QStringLiteral("FirstName"), QString());
    FSchulnummer = AReader.ReadString(QStringLiteral("SchoolNumber"), QString());
    FSchuelerNr = AReader.ReadString(QStringLiteral("StudentNo"), QString());
    FTutor = AReader.ReadDataObjectRefAs<TZETLehrer>(QStringLiteral("Tutor"));
    FPostleitzahl = AReader.ReadString(QStringLiteral("ZipCode"), QString());
    FOrt = AReader.ReadString(QStringLiteral("Location"), QString());
    FStrasse = AReader.ReadString(QStringLiteral("Street"), QString());
    FEmail = AReader.ReadString(QStringLiteral("Email"), QString());
    FTelefon = AReader.ReadString(QStringLiteral("Phone"), QString());
    FPruefung = AReader.ReadString(QStringLiteral("Audit"), QString());
    FHinweis = AReader.ReadString(QStringLiteral("Hint"), QString());
    FUsername = AReader.ReadString(QStringLiteral("Username"), QString());
    FKeineFachwahl = AReader.ReadBoolean(QStringLiteral("NoCourseSelecting"), false);
    // Narrowed in the same way as the class's level, so both follow one rule for out-of-range
    // numbers.
    FStufe = ToKlassenstufe(AReader.ReadLongInt(QStringLiteral("Level"), -1));
}

// Must keep the names and order of ReadProperties. The class is written from this side as well,
// although the class writes its student list, because reading does not derive one from the other.
void TZETSchueler::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETPlanobjekt::WriteProperties(AWriter);
    AWriter.WriteLongInt(QStringLiteral("Attributes"), FAttribute, 0);
    AWriter.WriteByte(QStringLiteral("Gender"), static_cast<uint8_t>(FGeschlecht));
    AWriter.WriteDate(QStringLiteral("DateOfBirth"), FGebDatum, 0);
    AWriter.WriteDataList(QStringLiteral("CourseSelection"), FKurswahlen);
    AWriter.WriteDataObjectRef(QStringLiteral("Class"), FKlasse);
    AWriter.WriteString(QStringLiteral("Key"), FSchluessel, QString());
    AWriter.WriteString(QStringLiteral("MiddleName"), FMittelname, QString());
    AWriter.WriteString(QStringLiteral("Surname"), FNachname, QString());
    AWriter.WriteLongInt(QStringLiteral("StudyGroup"), FLerngruppe, 0);
    AWriter.WriteString(QStringLiteral("FirstName"), FVorname, QString());
    AWriter.WriteString(QStringLiteral("SchoolNumber"), FSchulnummer, QString());
    AWriter.WriteString(QStringLiteral("StudentNo"), FSchuelerNr, QString());
    AWriter.WriteDataObjectRef(QStringLiteral("Tutor"), FTutor);
    AWriter.WriteString(QStringLiteral("ZipCode"), FPostleitzahl, QString());
    AWriter.WriteString(QStringLiteral("Location"), FOrt, QString());
    AWriter.WriteString(QStringLiteral("Street"), FStrasse, QString());
    AWriter.WriteString(QStringLiteral("Email"), FEmail, QString());
    AWriter.WriteString(QStringLiteral("Phone"), FTelefon, QString());
    AWriter.WriteString(QStringLiteral("Audit"), FPruefung);
    AWriter.WriteString(QStringLiteral("Hint"), FHinweis, QString());
    AWriter.WriteString(QStringLiteral("Username"), FUsername, QString());
    AWriter.WriteBoolean(QStringLiteral("NoCourseSelecting"), FKeineFachwahl, false);
    // Writes the student's own level, even when a class currently overrides it in Klassenstufe.
    AWriter.WriteLongInt(QStringLiteral("Level"), FStufe, -1);
}

// ---------------------------------------------------------------------------
// TZETKurswahl

void TZETKurswahl::SetFach(TZETFach* Value)
{
    // The early return matters for more than speed: setting the same subject again must not lose
    // the course that was already assigned.
    if (Value == FFach)
        return;
    FFach = Value;
    // Another subject: the course of the old one no longer fits.
    FKurs = nullptr;
    // One notification covers both the new subject and the cleared course.
    Change();
}

TZETSchueler* TZETKurswahl::Schueler() const
{
    // Goes up two steps: the owner of a choice is its list, and the owner of that list is the
    // student. The result is null for a choice outside a list and for a list owned by something
    // other than a student.
    TMarletDataAbstractObject* list = Owner();
    return list ? dynamic_cast<TZETSchueler*>(list->Owner()) : nullptr;
}

void TZETKurswahl::Assign(const TMarletObject* AnObject)
{
    // Unsuitable or null sources are turned away before anything is copied.
    const auto* source = dynamic_cast<const TZETKurswahl*>(AnObject);
    if (!source)
        return;
    TZETDataObject::Assign(AnObject);
    SetAttribute(source->FAttribute);
    SetBemerkung(source->FBemerkung);
    // If the subject differs from the present one, this also clears FKurs; the course must
    // therefore not be set above this line.
    SetFach(source->FFach);
    SetFachschwerpunkt(source->FFachschwerpunkt);
    SetFachstatus(source->FFachstatus);
    SetFix(source->FFix);
    SetGewaehlt(source->FGewaehlt);
    // After the subject, whose setter clears the course.
    SetKurs(source->FKurs);
    SetKursNr(source->FKursNr);
    SetPflicht(source->FPflicht);
    SetStunden(source->FStunden);
    SetUnterrichtsart(source->FUnterrichtsart);
}

QString TZETKurswahl::GetDisplayName() const
{
    // Without a subject the text falls back to SUnbenannt instead of reading a short name through
    // a null pointer.
    return platform::ResFormat(SKurswahl, FFach ? FFach->Kuerzel() : platform::ResStr(uPlandaten_Klassen_::SUnbenannt));
}

// Sets the defaults for a choice that has neither subject nor course; there is no sub-list to
// create here.
void TZETKurswahl::InitProperties()
{
    TZETBasisObject::InitProperties();
    FAttribute.clear();
    FBemerkung.clear();
    FFach = nullptr;
    FFachschwerpunkt = nullptr;
    FFachstatus = nullptr;
    FFix = false;
    FGewaehlt = TZETGewaehlt();
    FKurs = nullptr;
    // The course number starts at -1, unlike the two counts below, which start at 0. The reader
    // and writer use -1 too.
    FKursNr = -1;
    FPflicht = 0;
    FStunden = 0;
    FUnterrichtsart = nullptr;
    Temperature = 0;
}

void TZETKurswahl::FreeProperties()
{
    // The student leaves the course it was placed in by this choice.
    if (FKurs && NeedsReleaseCleanup()) {
        // Without a student there is nothing to undo: the choice is not in a student's list. The
        // lookup runs before the base class frees its part, as it needs the owner chain.
        if (TZETSchueler* student = Schueler()) {
            // The placement is held on two sides, the course's students and the student's lessons.
            // Both entries go, so neither side keeps a link that the other has dropped.
            if (FKurs->Schueler())
                FKurs->Schueler()->Remove(student);
            student->Veranstaltungen()->Remove(FKurs);
        }
    }
    TZETBasisObject::FreeProperties();
}

// Assigns fields, not setters: SetFach would clear the course and report a change for each choice
// being loaded. The names CourseCount and SetLessonsCount belong to FPflicht and FStunden.
void TZETKurswahl::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    FAttribute = AReader.ReadString(QStringLiteral("Attributes"), QString());
    FBemerkung = AReader.ReadString(QStringLiteral("Comment"), QString());
    FFach = AReader.ReadDataObjectRefAs<TZETFach>(QStringLiteral("Subject"));
    FFachschwerpunkt = AReader.ReadDataObjectRefAs<TZETFachschwerpunkt>(QStringLiteral("SubjectTopicArea"));
    FFachstatus = AReader.ReadDataObjectRefAs<TZETFachstatus>(QStringLiteral("SubjectStatus"));
    FFix = AReader.ReadBoolean(QStringLiteral("Fix"), false);
    // Stored as text. StringToGewaehlt has to understand what GewaehltToString writes below, and
    // gets an empty string when no value is present.
    FGewaehlt = StringToGewaehlt(AReader.ReadString(QStringLiteral("Selected"), QString()));
    FKurs = AReader.ReadDataObjectRefAs<TZETVeranstaltung>(QStringLiteral("Course"));
    FKursNr = AReader.ReadLongInt(QStringLiteral("CourseNo"), -1);
    FPflicht = AReader.ReadLongInt(QStringLiteral("CourseCount"), 0);
    FStunden = AReader.ReadLongInt(QStringLiteral("SetLessonsCount"), 0);
    FUnterrichtsart = AReader.ReadDataObjectRefAs<TZETUnterrichtsart>(QStringLiteral("LessonType"));
}

// Same names and order as in ReadProperties. The student is not written here, since it follows
// from the list that contains the choice.
void TZETKurswahl::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Attributes"), FAttribute, QString());
    AWriter.WriteString(QStringLiteral("Comment"), FBemerkung, QString());
    AWriter.WriteDataObjectRef(QStringLiteral("Subject"), FFach);
    AWriter.WriteDataObjectRef(QStringLiteral("SubjectTopicArea"), FFachschwerpunkt);
    AWriter.WriteDataObjectRef(QStringLiteral("SubjectStatus"), FFachstatus);
    AWriter.WriteBoolean(QStringLiteral("Fix"), FFix, false);
    AWriter.WriteString(QStringLiteral("Selected"), GewaehltToString(FGewaehlt));
    AWriter.WriteDataObjectRef(QStringLiteral("Course"), FKurs);
    AWriter.WriteLongInt(QStringLiteral("CourseNo"), FKursNr, -1);
    AWriter.WriteLongInt(QStringLiteral("CourseCount"), FPflicht, 0);
    AWriter.WriteLongInt(QStringLiteral("SetLessonsCount"), FStunden, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("LessonType"), FUnterrichtsart);
}

// ---------------------------------------------------------------------------
// Lists

TZETKlasse* TZETKlassenliste::GetItem(int32_t Index) const
{
    // The base class must be named in the call: a plain GetItem(Index) would call this override
    // again without end.
    return CheckedDataCast<TZETKlasse>(TMarletDataList::GetItem(Index));
}

QString TZETKlassenliste::GetListDisplayName() const
{
    return QStringLiteral("Klassenliste");
}

TZETKlasse* TZETKlassenliste::FindUser(const QString& AUserName, bool CaseSensitive,
                                       const TZETKlasse* ExcludeObject) const
{
    // Shares the search with the student list; what differs is the accessor passed at the end,
    // which tells the helper where the login name is found.
    return FindByUserName(this, AUserName, CaseSensitive, ExcludeObject, &TZETKlasse::Username);
}

TZETSchueler* TZETSchuelerliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETSchueler>(TMarletDataList::GetItem(Index));
}

QString TZETSchuelerliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Schüler");
}

TZETSchueler* TZETSchuelerliste::FindUser(const QString& AUserName, bool CaseSensitive,
                                          const TZETSchueler* ExcludeObject) const
{
    // Same helper as for classes. ExcludeObject lets a caller ask whether somebody else already
    // uses a name without finding the object being edited.
    return FindByUserName(this, AUserName, CaseSensitive, ExcludeObject, &TZETSchueler::Username);
}

TZETSchueler* TZETSchuelerliste::FindName(const QString& AVorname, const QString& ANachname, bool CaseSensitive,
                                          const TZETSchueler* ExcludeObject) const
{
    // One case rule serves both names.
    const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int32_t i = 0; i < Count(); ++i) {
        TZETSchueler* student = GetItem(i);
        // Both names must match in full; the middle name plays no part. With ExcludeObject null
        // nobody is left out. The first match in list order is returned, so students with equal
        // names can be told apart only by excluding one.
        if (student != ExcludeObject && student->Vorname().compare(AVorname, cs) == 0
            && student->Nachname().compare(ANachname, cs) == 0)
            return student;
    }
    return nullptr;
}

TZETSchueler* TZETSchuelerliste::FindSchuelerNr(const QString& ASchuelerNr) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        TZETSchueler* student = GetItem(i);
        // Compares exactly, with case and blanks counting. An empty search text would match the
        // first student without a number, which is why WebFind turns it away beforehand.
        if (student->SchuelerNr() == ASchuelerNr)
            return student;
    }
    return nullptr;
}

// Looks up a student from a text that may be a number or an id. The case flag is ignored: the
// number is always compared exactly, the id never by case.
TZETStammobjekt* TZETSchuelerliste::WebFind(const QString& EinKuerzel, bool /*CaseSensitive*/) const
{
    // An empty text names no student, not the first one without a number.
    if (EinKuerzel.isEmpty())
        return nullptr;
    // The number has priority and is tried over the whole list with the text as given. An id match
    // earlier in the list therefore cannot hide a number match further down.
    if (TZETSchueler* student = FindSchuelerNr(EinKuerzel))
        return student;
    // Blanks are removed for the id comparison only. The text AB 12 is first sought as the number
    // AB 12 and then as the id AB12, which also matches ab12.
    const QString id = RemoveChars(EinKuerzel, QStringLiteral(" "));
    for (int32_t i = 0; i < Count(); ++i) {
        TZETSchueler* student = GetItem(i);
        if (GetObjektIDText(student).compare(id, Qt::CaseInsensitive) == 0)
            return student;
    }
    return nullptr;
}

TZETKurswahl* TZETKurswahlliste::GetItem(int32_t Index) const
{
    // Narrows the type for callers; the qualified call keeps it from calling itself.
    return CheckedDataCast<TZETKurswahl>(TMarletDataList::GetItem(Index));
}

QString TZETKurswahlliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Kurswahlen");
}
