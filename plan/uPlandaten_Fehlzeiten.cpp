/*
 * Implements the absences of teachers, classes and rooms: copying, loading, saving, letting go of
 * references on release, and the order of their list. A counter shared by all of them rises with
 * alterations, so a caller can keep the value of GetFehlzeitenStand and compare it later to see
 * whether data derived from absences is out of date. Setters reach the counter through Change,
 * which also stamps the absence unless the plan's change tracking is locked. Initialising and
 * loading write the fields directly and raise the counter themselves.
 */
#include "plan/uPlandaten.h"

namespace {

// Counts every alteration of an absence (any setter passes through Change)
// and of an absence list (through its hooks).
uint64_t GFehlzeitenStand = 1;

// The counter is a plain integer without locking, so altering absences and asking for the counter
// belong on one thread. It starts at 1, so a caller whose remembered value is still 0 finds a
// difference at its first comparison.
void FehlzeitGeaendert()
{
    ++GFehlzeitenStand;
}

} // namespace

// Fit for a test on equality only, not for counting altered absences: initialising and then
// reading a single absence raises it from 1 to at least 3.
uint64_t GetFehlzeitenStand()
{
    return GFehlzeitenStand;
}

// ---------------------------------------------------------------------------
// TZETFehlzeit

void TZETFehlzeit::Assign(const TMarletObject* AnObject)
{
    // A null pointer or an object of another class makes the cast null, and this absence then
    // stays as it was.
    const auto* source = dynamic_cast<const TZETFehlzeit*>(AnObject);
    if (!source)
        return;
    // The common part goes first, then the fields go through their setters so that the copy is
    // recorded as a change. FModified is not copied, because it tells when this object was altered
    // and not its source.
    TZETDataObject::Assign(AnObject);
    SetTermin(source->FTermin);
    SetBemerkung(source->FBemerkung);
    SetStart(source->FStart);
    SetEnde(source->FEnde);
    SetNotPublic(source->FNotPublic);
}

void TZETFehlzeit::Change()
{
    // Raised ahead of the lock test, since data derived from absences gets out of date during
    // reading and playback too.
    FehlzeitGeaendert();
    // A plan that is reading or playing back keeps the stamps it reads.
    const TZETPlan* plan = Plan();
    // An absence without a plan is stamped as well; only a plan with locked tracking prevents it.
    if (!plan || !plan->IsChangeTrackingLocked())
        FModified = MarletDataNow();
    // Comes last, so that the base class deals with an absence that already has its new stamp.
    TZETBasisObject::Change();
}

void TZETFehlzeit::RemoveReferencesToSelf()
{
    // A true answer has to imply that there is a plan, because the plan pointer is used below
    // without a test.
    if (!NeedsReleaseCleanup())
        return;
    TZETPlan* plan = Plan();
    // All three kinds are searched whatever this absence is for, as this method serves the
    // teacher, class and room absences alike.
    RemovePlanReferences(this, plan->Klassen());
    RemovePlanReferences(this, plan->Lehrer());
    RemovePlanReferences(this, plan->Raeume());
    TZETAnrechnungsliste* totals = plan->Anrechnungen();
    // The list pointer is part of the condition, so a plan without this list skips the loop.
    // Counting upwards relies on SetFehlzeit leaving the entry in its list; if it took the entry
    // out, the next one would be missed.
    for (int32_t i = 0; totals && i < totals->Count(); ++i)
        if (totals->GetItem(i)->Fehlzeit() == this)
            totals->GetItem(i)->SetFehlzeit(nullptr);
    // Assignments are changes too: no change keeps a freed absence.
    for (TZETAenderungsliste* changes : {plan->Aenderungen(), static_cast<TZETAenderungsliste*>(plan->Zuweisungen())})
        for (int32_t i = 0; changes && i < changes->Count(); ++i)
            if (changes->GetItem(i)->Fehlzeit() == this)
                changes->GetItem(i)->SetFehlzeit(nullptr);
}

void TZETFehlzeit::FreeProperties()
{
    FehlzeitGeaendert();
    // Has to come before the base class clean-up: it finds the references by comparing with this
    // object and reaches the lists through its plan.
    RemoveReferencesToSelf();
    TZETBasisObject::FreeProperties();
}

void TZETFehlzeit::InitProperties()
{
    // The fields below are set without their setters, so Change does not run and the counter has
    // to be raised here.
    FehlzeitGeaendert();
    TZETBasisObject::InitProperties();
    FTermin = nullptr;
    FBemerkung = QString();
    FEnde = 0;
    FStart = 0;
    FNotPublic = false;
    // The same value the reader gives to an absence stored without a stamp.
    FModified = 0;
}

void TZETFehlzeit::ReadProperties(TMarletDataObjectReader& AReader)
{
    FehlzeitGeaendert();
    TZETBasisObject::ReadProperties(AReader);
    // Assigned directly and not by SetStart, because a setter leads to Change, which could replace
    // the stored stamp with the present time.
    FStart = AReader.ReadDateTime(QStringLiteral("Start"), 0);
    FEnde = AReader.ReadDateTime(QStringLiteral("End"), 0);
    FBemerkung = AReader.ReadString(QStringLiteral("Comment"), QString());
    FTermin = AReader.ReadDataObjectRefAs<TZETKalendereintrag>(QStringLiteral("CalendarEvent"));
    FModified = AReader.ReadDateTime(QStringLiteral("Modified"), 0);
    FNotPublic = AReader.ReadBoolean(QStringLiteral("NotPublic"), false);
}

void TZETFehlzeit::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    // The names and the default 0 match those in ReadProperties; changing them on one side only
    // would lose or alter values in saved plans.
    AWriter.WriteDateTime(QStringLiteral("Start"), FStart, 0);
    AWriter.WriteDateTime(QStringLiteral("End"), FEnde, 0);
    AWriter.WriteString(QStringLiteral("Comment"), FBemerkung, QString());
    AWriter.WriteDataObjectRef(QStringLiteral("CalendarEvent"), FTermin);
    AWriter.WriteDateTime(QStringLiteral("Modified"), FModified, 0);
    AWriter.WriteBoolean(QStringLiteral("NotPublic"), FNotPublic, false);
}

// ---------------------------------------------------------------------------
// TZETLehrerfehlzeit

void TZETLehrerfehlzeit::Assign(const TMarletObject* AnObject)
{
    // Tested for this class before the base part is copied. Otherwise a room absence as source
    // would pass the test in TZETFehlzeit::Assign and leave a half-copied teacher absence.
    const auto* source = dynamic_cast<const TZETLehrerfehlzeit*>(AnObject);
    if (!source)
        return;
    TZETFehlzeit::Assign(AnObject);
    SetFehlgrund(source->FFehlgrund);
    SetFehlgrundDetail(source->FFehlgrundDetail);
    SetKlassenFehlzeit(source->FKlassenFehlzeit);
    SetLehrer(source->FLehrer);
    SetFreistellung(source->FFreistellung);
    SetVerrechnung(source->FVerrechnung);
    SetAnrechenStd(source->FAnrechenStd);
}

QString TZETLehrerfehlzeit::GetDisplayName() const
{
    return QStringLiteral("Lehrerfehlzeit");
}

void TZETLehrerfehlzeit::InitProperties()
{
    TZETFehlzeit::InitProperties();
    FFehlgrund = nullptr;
    FFehlgrundDetail = nullptr;
    FKlassenFehlzeit = nullptr;
    FLehrer = nullptr;
    FFreistellung = false;
    FVerrechnung = false;
    FAnrechenStd = 0;
}

void TZETLehrerfehlzeit::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETFehlzeit::ReadProperties(AReader);
    FFehlgrund = AReader.ReadDataObjectRefAs<TZETLehrerfehlgrund>(QStringLiteral("AbsenceReason"));
    FFehlgrundDetail = AReader.ReadDataObjectRefAs<TZETLehrerfehlgrunddetail>(QStringLiteral("TeacherAbsenceReasonDetail"));
    FKlassenFehlzeit = AReader.ReadDataObjectRefAs<TZETKlassenfehlzeit>(QStringLiteral("ClassAbsenceTime"));
    FLehrer = AReader.ReadDataObjectRefAs<TZETLehrer>(QStringLiteral("Teacher"));
    FFreistellung = AReader.ReadBoolean(QStringLiteral("Exemption"), false);
    FVerrechnung = AReader.ReadBoolean(QStringLiteral("Settlement"), false);
    // Neither the reading nor the writing names a default here, unlike the flags above, so the two
    // calls have to stay alike in this.
    FAnrechenStd = AReader.ReadSingle(QStringLiteral("LessonsSettled"));
}

void TZETLehrerfehlzeit::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETFehlzeit::WriteProperties(AWriter);
    AWriter.WriteDataObjectRef(QStringLiteral("AbsenceReason"), FFehlgrund);
    AWriter.WriteDataObjectRef(QStringLiteral("TeacherAbsenceReasonDetail"), FFehlgrundDetail);
    AWriter.WriteDataObjectRef(QStringLiteral("ClassAbsenceTime"), FKlassenFehlzeit);
    AWriter.WriteDataObjectRef(QStringLiteral("Teacher"), FLehrer);
    AWriter.WriteBoolean(QStringLiteral("Exemption"), FFreistellung, false);
    AWriter.WriteBoolean(QStringLiteral("Settlement"), FVerrechnung, false);
    AWriter.WriteSingle(QStringLiteral("LessonsSettled"), FAnrechenStd);
}

// The absence leaves the old object's back-references; entering it into
// the new object's list is the task of whoever sets the reference.
void TZETLehrerfehlzeit::SetLehrer(TZETLehrer* Value)
{
    // Setting the same teacher again counts as no change, so neither the counter nor the stamp
    // moves.
    if (Value == FLehrer)
        return;
    // Called while FLehrer still holds the former teacher; after the assignment that value would
    // be gone and its back-reference could not be found.
    ReplaceReference(this, FLehrer, Value);
    FLehrer = Value;
    Change();
}

// ---------------------------------------------------------------------------
// TZETKlassenfehlzeit

void TZETKlassenfehlzeit::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETKlassenfehlzeit*>(AnObject);
    if (!source)
        return;
    TZETFehlzeit::Assign(AnObject);
    SetFehlgrund(source->FFehlgrund);
    SetKlasse(source->FKlasse);
    SetKurs(source->FKurs);
}

QString TZETKlassenfehlzeit::GetDisplayName() const
{
    return QStringLiteral("Klassenfehlzeit");
}

// The teacher absences that followed from this one stay, without it.
void TZETKlassenfehlzeit::FreeProperties()
{
    if (NeedsReleaseCleanup()) {
        // TZETFehlzeit::FreeProperties below calls this once more. That does no harm, as a second
        // pass looks only for references that still point to this absence.
        RemoveReferencesToSelf();
        // These references run from one absence to another, so the pass over classes, teachers,
        // rooms, totals and changes does not reach them.
        TZETFehlzeitenliste* absences = Plan()->Fehlzeiten();
        for (int32_t i = 0; absences && i < absences->Count(); ++i)
            if (auto* teacherAbsence = dynamic_cast<TZETLehrerfehlzeit*>(absences->GetItem(i)))
                if (teacherAbsence->KlassenFehlzeit() == this)
                    teacherAbsence->SetKlassenFehlzeit(nullptr);
    }
    TZETFehlzeit::FreeProperties();
}

void TZETKlassenfehlzeit::InitProperties()
{
    TZETFehlzeit::InitProperties();
    FFehlgrund = nullptr;
    FKlasse = nullptr;
    FKurs = nullptr;
}

void TZETKlassenfehlzeit::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETFehlzeit::ReadProperties(AReader);
    FFehlgrund = AReader.ReadDataObjectRefAs<TZETKlassenfehlgrund>(QStringLiteral("AbsenceReason"));
    FKlasse = AReader.ReadDataObjectRefAs<TZETKlasse>(QStringLiteral("Class"));
    FKurs = AReader.ReadDataObjectRefAs<TZETVeranstaltung>(QStringLiteral("Event"));
}

void TZETKlassenfehlzeit::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETFehlzeit::WriteProperties(AWriter);
    AWriter.WriteDataObjectRef(QStringLiteral("AbsenceReason"), FFehlgrund);
    AWriter.WriteDataObjectRef(QStringLiteral("Class"), FKlasse);
    AWriter.WriteDataObjectRef(QStringLiteral("Event"), FKurs);
}

void TZETKlassenfehlzeit::SetKlasse(TZETKlasse* Value)
{
    if (Value == FKlasse)
        return;
    // The old class has to be let go before the field is overwritten, in the same order as in
    // SetLehrer.
    ReplaceReference(this, FKlasse, Value);
    FKlasse = Value;
    Change();
}

// ---------------------------------------------------------------------------
// TZETRaumfehlzeit

void TZETRaumfehlzeit::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETRaumfehlzeit*>(AnObject);
    if (!source)
        return;
    TZETFehlzeit::Assign(AnObject);
    SetFehlgrund(source->FFehlgrund);
    SetRaum(source->FRaum);
    SetNeuerRaum(source->FNeuerRaum);
    SetNichtVerfuegbar(source->FNichtVerfuegbar);
}

QString TZETRaumfehlzeit::GetDisplayName() const
{
    return QStringLiteral("Raumfehlzeit");
}

void TZETRaumfehlzeit::InitProperties()
{
    TZETFehlzeit::InitProperties();
    FFehlgrund = nullptr;
    FRaum = nullptr;
    FNeuerRaum = nullptr;
    FNichtVerfuegbar = false;
}

void TZETRaumfehlzeit::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETFehlzeit::ReadProperties(AReader);
    FFehlgrund = AReader.ReadDataObjectRefAs<TZETRaumfehlgrund>(QStringLiteral("AbsenceReason"));
    // Both references have the type TZETRaum, so the compiler would not notice if the names
    // NewRoom and Room were mixed up.
    FNeuerRaum = AReader.ReadDataObjectRefAs<TZETRaum>(QStringLiteral("NewRoom"));
    FRaum = AReader.ReadDataObjectRefAs<TZETRaum>(QStringLiteral("Room"));
    FNichtVerfuegbar = AReader.ReadBoolean(QStringLiteral("NotAvailable"), false);
}

void TZETRaumfehlzeit::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETFehlzeit::WriteProperties(AWriter);
    AWriter.WriteDataObjectRef(QStringLiteral("AbsenceReason"), FFehlgrund);
    AWriter.WriteDataObjectRef(QStringLiteral("NewRoom"), FNeuerRaum);
    AWriter.WriteDataObjectRef(QStringLiteral("Room"), FRaum);
    AWriter.WriteBoolean(QStringLiteral("NotAvailable"), FNichtVerfuegbar, false);
}

void TZETRaumfehlzeit::SetRaum(TZETRaum* Value)
{
    if (Value == FRaum)
        return;
    ReplaceReference(this, FRaum, Value);
    FRaum = Value;
    Change();
}

void TZETRaumfehlzeit::SetNeuerRaum(TZETRaum* Value)
{
    if (Value == FNeuerRaum)
        return;
    // Handled apart from FRaum, as one absence can refer to two rooms. On release both are
    // covered, because RemoveReferencesToSelf goes through the plan's rooms and not through these
    // fields.
    ReplaceReference(this, FNeuerRaum, Value);
    FNeuerRaum = Value;
    Change();
}

// ---------------------------------------------------------------------------
// TZETFehlzeitenliste

TZETFehlzeit* TZETFehlzeitenliste::GetItem(int32_t Index) const
{
    // The result is typed as the common base; which kind of absence it is has to be found by a
    // further cast, as AbsentCode does.
    return CheckedDataCast<TZETFehlzeit>(TMarletDataList::GetItem(Index));
}

QString TZETFehlzeitenliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Fehlzeiten");
}

void TZETFehlzeitenliste::Veraendert()
{
    // Adding or removing an item need not alter a field of the absence, so Change may not run and
    // the list raises the counter itself.
    FehlzeitGeaendert();
}

namespace {

// The code of the absent teacher, class or room; empty without one.
QString AbsentCode(const TZETFehlzeit* AnAbsence)
{
    // Each kind keeps its absent object in a different member, so the kinds are tried in turn. A
    // further kind of absence would need its own branch here to be sorted by code.
    if (const auto* teacher = dynamic_cast<const TZETLehrerfehlzeit*>(AnAbsence))
        return GetStammobjektKuerzel(teacher->Lehrer());
    if (const auto* room = dynamic_cast<const TZETRaumfehlzeit*>(AnAbsence))
        return GetStammobjektKuerzel(room->Raum());
    if (const auto* klasse = dynamic_cast<const TZETKlassenfehlzeit*>(AnAbsence))
        return GetStammobjektKuerzel(klasse->Klasse());
    return QString();
}

} // namespace

// Start, then the absent object's code ignoring case by the locale's rules.
int32_t TZETFehlzeitenliste::CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2)
{
    // The list takes items of its class only; should another item stand in
    // it, it sorts in front instead of being read as one of this class.
    const auto* a = DataCast<TZETFehlzeit>(Item1);
    const auto* b = DataCast<TZETFehlzeit>(Item2);
    // With only the first item missing this gives 0 - 1 = -1, with only the second missing 1, and
    // with both missing 0, so the comparison stays consistent whichever way round it is asked.
    if (!a || !b)
        return int32_t(a != nullptr) - int32_t(b != nullptr);
    // Only a difference ends the comparison here; equal start times give 0 and go on to the codes.
    if (int32_t result = ZETCompareDateTimes(a->Start(), b->Start()))
        return result;
    // Folded before comparing, because a locale's order may itself tell upper from lower case. The
    // codes AB and ab become the same text and give 0.
    const int c = QString::localeAwareCompare(AbsentCode(a).toCaseFolded(), AbsentCode(b).toCaseFolded());
    // Only the sign of localeAwareCompare has a meaning, so it is brought to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
