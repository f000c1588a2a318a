/*
 * Implements the plan records that other plan objects refer to, namely teams, buildings,
 * supervision areas, periods, time windows and position schemes, together with the typed lists
 * that hold them. InitProperties gives a record its defaults and creates the lists or arrays it
 * holds, ReadProperties then fills them in place, and WriteProperties stores them under the same
 * element names. Assign copies from a record of the same type through the setters. When a record
 * goes, FreeProperties detaches it from the plan through ReleaseReferences where the class has
 * that step, frees what the record holds and calls the base class last. The order matters because
 * the detaching step compares addresses and follows owners that must still exist.
 */
#include "plan/uPlandaten_Gruppen.h"

#include "foundation/MarletContainers.h"
#include "foundation/MarletI18n.h"
#include "plan/uPlandaten.h"

namespace {

// The placeholder has to fit the argument given to ResFormat in GetDisplayName: %s takes the text
// from Kuerzel(), %d the integer duration of a position scheme.
MARLET_RESOURCESTRING(STeam, "Team \"%s\"");
MARLET_RESOURCESTRING(SGebaeude, "Gebäude \"%s\"");
MARLET_RESOURCESTRING(SAufsichtsbereich, "Aufsichtsbereich \"%s\"");
MARLET_RESOURCESTRING(SPeriode, "Periode \"%s\"");
MARLET_RESOURCESTRING(SZeitraum, "Zeitraum \"%s\"");
MARLET_RESOURCESTRING(SPositionsschema, "Positionsschema \"%d\"");
MARLET_RESOURCESTRING(SPositionsschemaListe, "Positionsschema-Liste\"");

// The stored default of a scheme's duration; a new scheme starts at 90.
constexpr int32_t StoredDauer = 2;

// The supervision area whose owning list holds the supervision.
const TZETAufsichtsbereich* AreaOf(const TZETAufsicht* ASupervision)
{
    // Two steps lead up from a supervision: its owner is the list, and the owner of that list is
    // the area. A null supervision, one without an owner, or a list that belongs to something
    // other than an area gives null, so callers can compare the result with an area directly.
    const TMarletDataAbstractObject* list = ASupervision ? ASupervision->Owner() : nullptr;
    return list ? dynamic_cast<const TZETAufsichtsbereich*>(list->Owner()) : nullptr;
}

// Clears the group from the time preferences of the list.
void ClearPreferenceTeam(const TZETAbstraktePraeferenzenliste* AList, const TZETTeam* ATeam)
{
    // The null test is part of the loop condition, so a missing list ends the loop before Count is
    // called. The preferences stay in the list and only lose their group, which keeps the index
    // valid.
    for (int32_t i = 0; AList && i < AList->Count(); ++i)
        if (AList->GetItem(i)->Team() == ATeam)
            AList->GetItem(i)->SetTeam(nullptr);
}

// Works for a list of any item type that offers Zeitpraeferenzen(). The list itself must exist,
// while an item without preferences is fine because ClearPreferenceTeam accepts null.
template <class L>
void ClearPreferenceTeams(const L* AList, const TZETTeam* ATeam)
{
    for (int32_t i = 0; i < AList->Count(); ++i)
        ClearPreferenceTeam(AList->GetItem(i)->Zeitpraeferenzen(), ATeam);
}

} // namespace

// ---------------------------------------------------------------------------
// TZETTeam

void TZETTeam::Assign(const TMarletObject* AnObject)
{
    // The type is tested before the base class copies anything, so a null source or one of another
    // type leaves this object wholly unchanged rather than half copied. The other Assign methods
    // below follow the same rule.
    const auto* source = dynamic_cast<const TZETTeam*>(AnObject);
    if (!source)
        return;
    TZETStammobjekt::Assign(AnObject);
    SetEmail(source->FEmail);
}

QString TZETTeam::GetDisplayName() const
{
    return platform::ResFormat(STeam, Kuerzel());
}

void TZETTeam::InitProperties()
{
    TZETStammobjekt::InitProperties();
    FEmail.clear();
}

// Clears two kinds of link: single pointers to the team are set to null, and lists with the team
// as a member have it removed. The objects that held the link stay in the plan. Whoever adds a new
// reference to a team elsewhere must add a step here, or that pointer outlives the team.
void TZETTeam::ReleaseReferences()
{
    // The loops below use Plan() and its lists without any test of their own, so they rely on this
    // early return.
    if (!NeedsReleaseCleanup())
        return;
    TZETPlan* plan = Plan();
    for (int32_t i = 0; i < plan->Klassen()->Count(); ++i)
        if (plan->Klassen()->GetItem(i)->Team() == this)
            plan->Klassen()->GetItem(i)->SetTeam(nullptr);
    for (int32_t i = 0; i < plan->Stundentafeln()->Count(); ++i)
        if (plan->Stundentafeln()->GetItem(i)->Team() == this)
            plan->Stundentafeln()->GetItem(i)->SetTeam(nullptr);
    for (int32_t i = 0; i < plan->Ressourcen()->Count(); ++i)
        if (plan->Ressourcen()->GetItem(i)->Team() == this)
            plan->Ressourcen()->GetItem(i)->SetTeam(nullptr);
    for (int32_t i = 0; i < plan->Perioden()->Count(); ++i)
        if (plan->Perioden()->GetItem(i)->Team() == this)
            plan->Perioden()->GetItem(i)->SetTeam(nullptr);
    // Teachers, rooms, subjects and supervision areas can name several teams, so the team is taken
    // out of their lists instead of a pointer being cleared. Remove is called whether or not the
    // team is in the list.
    for (int32_t i = 0; i < plan->Lehrer()->Count(); ++i)
        plan->Lehrer()->GetItem(i)->Teams()->Remove(this);
    for (int32_t i = 0; i < plan->Raeume()->Count(); ++i)
        plan->Raeume()->GetItem(i)->Teams()->Remove(this);
    for (int32_t i = 0; i < plan->Faecher()->Count(); ++i)
        plan->Faecher()->GetItem(i)->Teams()->Remove(this);
    for (int32_t i = 0; i < plan->Aufsichtsbereiche()->Count(); ++i)
        plan->Aufsichtsbereiche()->GetItem(i)->Teams()->Remove(this);
    // The joker lists sit one level deeper, at each appointment of each lesson, so both levels
    // have to be walked.
    for (int32_t i = 0; i < plan->Veranstaltungen()->Count(); ++i) {
        TZETTerminliste* appointments = plan->Veranstaltungen()->GetItem(i)->Termine();
        for (int32_t k = 0; k < appointments->Count(); ++k)
            appointments->GetItem(k)->Joker()->Remove(this);
    }
    // Time preferences name a group too; none may keep the freed one.
    ClearPreferenceTeam(plan->Zeitpraeferenzvorlagen(), this);
    // These plan lists hold objects that each carry their own preference list, hence the template
    // with one more level. The preference templates above are themselves such a list and go
    // straight to ClearPreferenceTeam.
    ClearPreferenceTeams(plan->Klassen(), this);
    ClearPreferenceTeams(plan->Lehrer(), this);
    ClearPreferenceTeams(plan->Raeume(), this);
    ClearPreferenceTeams(plan->Faecher(), this);
    ClearPreferenceTeams(plan->Schueler(), this);
    ClearPreferenceTeams(plan->Ressourcen(), this);
    ClearPreferenceTeams(plan->Veranstaltungen(), this);
}

void TZETTeam::FreeProperties()
{
    // Must come before the base class frees its part, while the team and its way to the plan are
    // still intact.
    ReleaseReferences();
    TZETStammobjekt::FreeProperties();
}

void TZETTeam::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
    FEmail = AReader.ReadString(QStringLiteral("Email"), QString());
}

void TZETTeam::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
    // The default given here equals the one in ReadProperties. Change both together, or a value
    // equal to the default may not survive saving and loading.
    AWriter.WriteString(QStringLiteral("Email"), FEmail, QString());
}

// ---------------------------------------------------------------------------
// TZETGebaeude

void TZETGebaeude::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETGebaeude*>(AnObject);
    if (!source)
        return;
    TZETStammobjekt::Assign(AnObject);
    SetWegzeit(source->FWegzeit);
    SetCampus(source->FCampus);
}

QString TZETGebaeude::GetDisplayName() const
{
    return platform::ResFormat(SGebaeude, Kuerzel());
}

void TZETGebaeude::InitProperties()
{
    TZETStammobjekt::InitProperties();
    FWegzeit = 0;
    FCampus.clear();
}

// Classes and rooms are the holders of a building reference handled here. They remain in the plan
// without a building.
void TZETGebaeude::ReleaseReferences()
{
    if (!NeedsReleaseCleanup())
        return;
    TZETPlan* plan = Plan();
    for (int32_t i = 0; i < plan->Klassen()->Count(); ++i)
        if (plan->Klassen()->GetItem(i)->Gebaeude() == this)
            plan->Klassen()->GetItem(i)->SetGebaeude(nullptr);
    for (int32_t i = 0; i < plan->Raeume()->Count(); ++i)
        if (plan->Raeume()->GetItem(i)->Gebaeude() == this)
            plan->Raeume()->GetItem(i)->SetGebaeude(nullptr);
}

void TZETGebaeude::FreeProperties()
{
    ReleaseReferences();
    TZETStammobjekt::FreeProperties();
}

void TZETGebaeude::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
    // The element names are the stored format and differ from the field names, as RouteTime does
    // from FWegzeit. Renaming a field is harmless, but renaming an element cuts the link to data
    // already written.
    FWegzeit = AReader.ReadLongInt(QStringLiteral("RouteTime"), 0);
    FCampus = AReader.ReadString(QStringLiteral("Campus"), QString());
}

void TZETGebaeude::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
    AWriter.WriteLongInt(QStringLiteral("RouteTime"), FWegzeit, 0);
    AWriter.WriteString(QStringLiteral("Campus"), FCampus, QString());
}

// ---------------------------------------------------------------------------
// TZETAufsichtsbereich

void TZETAufsichtsbereich::SetAufsichten(const TZETAufsichtsliste* Value)
{
    // The area keeps its own list object and takes over the content of Value, so pointers to the
    // list stay valid. The comparison skips the copy when the area is handed its own list.
    // SetRaeume and SetTeams work the same way.
    if (Value != FAufsichten)
        FAufsichten->Assign(Value);
}

void TZETAufsichtsbereich::SetRaeume(const TZETRaumliste* Value)
{
    if (Value != FRaeume)
        FRaeume->Assign(Value);
}

void TZETAufsichtsbereich::SetTeams(const TZETTeamsliste* Value)
{
    if (Value != FTeams)
        FTeams->Assign(Value);
}

TZETZeitrahmen* TZETAufsichtsbereich::Timeframe() const
{
    // A null field means that the area has no time frame of its own and takes the one of the base
    // class. Assign and WriteProperties use the field and not this method, so an inherited time
    // frame is not turned into an own one by copying or saving.
    return FZeitrahmen ? FZeitrahmen : TZETStammobjekt::Timeframe();
}

void TZETAufsichtsbereich::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETAufsichtsbereich*>(AnObject);
    if (!source)
        return;
    TZETStammobjekt::Assign(AnObject);
    SetAufsichten(source->FAufsichten);
    SetRaeume(source->FRaeume);
    SetTeams(source->FTeams);
    SetZeitrahmen(source->FZeitrahmen);
}

QString TZETAufsichtsbereich::GetDisplayName() const
{
    return platform::ResFormat(SAufsichtsbereich, Kuerzel());
}

void TZETAufsichtsbereich::InitProperties()
{
    TZETStammobjekt::InitProperties();
    // AreaOf finds the area through the owner of the supervision and the owner of this list, so
    // the area must stay the owner here. The lists of rooms and teams are created with the flag
    // false, since those objects also stand in lists of the plan.
    FAufsichten = NewDataList<TZETAufsichtsliste>(this, true);
    FRaeume = NewDataList<TZETRaumliste>(this, false);
    FTeams = NewDataList<TZETTeamsliste>(this, false);
    FZeitrahmen = nullptr;
}

// Teachers list supervisions that sit in this area's own list. Those entries must leave the
// teachers' lists before the area releases its supervisions, or the teachers would be left with
// pointers to freed objects.
void TZETAufsichtsbereich::ReleaseReferences()
{
    if (!NeedsReleaseCleanup())
        return;
    TZETPlan* plan = Plan();
    for (int32_t i = 0; i < plan->Lehrer()->Count(); ++i) {
        TZETAufsichtsliste* duties = plan->Lehrer()->GetItem(i)->Aufsichten();
        // Step on only past the entries that stay, so that two removed
        // supervisions in a row are both found.
        int32_t k = 0;
        // Count is read anew on each pass because Delete shortens the list. With two supervisions
        // of this area followed by one of another, k stays 0 for two deletions, then moves to 1
        // past the remaining entry, and the loop ends at Count 1.
        while (k < duties->Count()) {
            if (AreaOf(duties->GetItem(k)) == this)
                duties->Delete(k);
            else
                ++k;
        }
    }
}

void TZETAufsichtsbereich::FreeProperties()
{
    // Has to run before FAufsichten is released, because AreaOf reads the supervisions and follows
    // their owners up to this area.
    ReleaseReferences();
    Release(FTeams);
    FTeams = nullptr;
    Release(FRaeume);
    FRaeume = nullptr;
    Release(FAufsichten);
    FAufsichten = nullptr;
    TZETStammobjekt::FreeProperties();
}

void TZETAufsichtsbereich::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
    // The lists are filled in place, so InitProperties must have created them before anything is
    // read.
    AReader.ReadDataList(QStringLiteral("Rooms"), FRaeume);
    AReader.ReadDataList(QStringLiteral("Groups"), FTeams);
    AReader.ReadDataList(QStringLiteral("SupervisionList"), FAufsichten);
    FZeitrahmen = AReader.ReadDataObjectRefAs<TZETZeitrahmen>(QStringLiteral("TimeFrame"));
}

void TZETAufsichtsbereich::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
    AWriter.WriteDataList(QStringLiteral("Rooms"), FRaeume);
    AWriter.WriteDataList(QStringLiteral("Groups"), FTeams);
    AWriter.WriteDataList(QStringLiteral("SupervisionList"), FAufsichten);
    AWriter.WriteDataObjectRef(QStringLiteral("TimeFrame"), FZeitrahmen);
}

// ---------------------------------------------------------------------------
// TZETPeriode

void TZETPeriode::SetPerioden(const TZETPeriodenliste* Value)
{
    if (Value != FPerioden)
        FPerioden->Assign(Value);
}

void TZETPeriode::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETPeriode*>(AnObject);
    if (!source)
        return;
    TZETStammobjekt::Assign(AnObject);
    SetFaktor(source->FFaktor);
    SetFaktor2(source->FFaktor2);
    SetTeam(source->FTeam);
    SetWochen(source->FWochen);
    SetPerioden(source->FPerioden);
    SetStart(source->FStart);
    SetEnde(source->FEnde);
}

QString TZETPeriode::GetDisplayName() const
{
    return platform::ResFormat(SPeriode, Kuerzel());
}

void TZETPeriode::InitProperties()
{
    TZETStammobjekt::InitProperties();
    FStart = 0;
    FEnde = 0;
    // Both factors start at 1, the same default that ReadProperties and WriteProperties pass, so a
    // new period and one stored without factors agree.
    FFaktor = 1.0f;
    FFaktor2 = 1.0f;
    FWochen = TZETWeeks();
    FTeam = nullptr;
    FPerioden = NewDataList<TZETPeriodenliste>(this, false);
}

void TZETPeriode::ReleaseReferences()
{
    if (!NeedsReleaseCleanup())
        return;
    TZETPlan* plan = Plan();
    for (int32_t i = 0; i < plan->Perioden()->Count(); ++i) {
        TZETPeriode* period = plan->Perioden()->GetItem(i);
        // Other periods may list this one among their sub-entries. Its own list is left out, as
        // FreeProperties releases that one directly afterwards.
        if (period != this)
            period->Perioden()->Remove(this);
    }
    for (int32_t i = 0; i < plan->Klassen()->Count(); ++i)
        if (plan->Klassen()->GetItem(i)->Periode() == this)
            plan->Klassen()->GetItem(i)->SetPeriode(nullptr);
    for (int32_t i = 0; i < plan->Stundentafeln()->Count(); ++i)
        if (plan->Stundentafeln()->GetItem(i)->Periode() == this)
            plan->Stundentafeln()->GetItem(i)->SetPeriode(nullptr);
    for (int32_t i = 0; i < plan->Veranstaltungen()->Count(); ++i) {
        TZETVeranstaltung* lesson = plan->Veranstaltungen()->GetItem(i);
        // A lesson and its appointments each hold a period of their own, so clearing the lesson's
        // alone would leave appointments pointing at the freed period.
        for (int32_t k = 0; k < lesson->Termine()->Count(); ++k)
            if (lesson->Termine()->GetItem(k)->Periode() == this)
                lesson->Termine()->GetItem(k)->SetPeriode(nullptr);
        if (lesson->Periode() == this)
            lesson->SetPeriode(nullptr);
    }
}

void TZETPeriode::FreeProperties()
{
    ReleaseReferences();
    Release(FPerioden);
    FPerioden = nullptr;
    TZETStammobjekt::FreeProperties();
}

void TZETPeriode::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
    FStart = AReader.ReadDateTime(QStringLiteral("Start"), 0);
    FEnde = AReader.ReadDateTime(QStringLiteral("End"), 0);
    // The weeks are stored as text, so StringToWeeks has to understand exactly what WeeksToString
    // produces in WriteProperties.
    FWochen = StringToWeeks(AReader.ReadString(QStringLiteral("Weeks"), QString()));
    FFaktor = AReader.ReadSingle(QStringLiteral("Factor"), 1.0f);
    FFaktor2 = AReader.ReadSingle(QStringLiteral("Factor2"), 1.0f);
    FTeam = AReader.ReadDataObjectRefAs<TZETTeam>(QStringLiteral("Group"));
    AReader.ReadDataList(QStringLiteral("Periods"), FPerioden);
}

void TZETPeriode::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
    AWriter.WriteDateTime(QStringLiteral("Start"), FStart, 0);
    AWriter.WriteDateTime(QStringLiteral("End"), FEnde, 0);
    AWriter.WriteString(QStringLiteral("Weeks"), WeeksToString(FWochen));
    AWriter.WriteSingle(QStringLiteral("Factor"), FFaktor, 1.0f);
    AWriter.WriteSingle(QStringLiteral("Factor2"), FFaktor2, 1.0f);
    AWriter.WriteDataObjectRef(QStringLiteral("Group"), FTeam);
    AWriter.WriteDataList(QStringLiteral("Periods"), FPerioden);
}

// ---------------------------------------------------------------------------
// TZETZeitraum

void TZETZeitraum::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETZeitraum*>(AnObject);
    if (!source)
        return;
    TZETStammobjekt::Assign(AnObject);
    SetEnde(source->FEnde);
    SetFarbe(source->FFarbe);
    SetStart(source->FStart);
    SetMinStdAnzahl(source->FMinStdAnzahl);
    SetMaxStdAnzahl(source->FMaxStdAnzahl);
    // The copy refers to the same parent window as the source; the parent itself is not
    // duplicated.
    SetParentZeitraum(source->FParentZeitraum);
}

QString TZETZeitraum::GetDisplayName() const
{
    return platform::ResFormat(SZeitraum, Kuerzel());
}

void TZETZeitraum::InitProperties()
{
    TZETStammobjekt::InitProperties();
    FFarbe = NoColor;
    FStart = FEnde = 0;
    FMinStdAnzahl = FMaxStdAnzahl = 0;
    FParentZeitraum = nullptr;
}

void TZETZeitraum::ReleaseReferences()
{
    if (!NeedsReleaseCleanup())
        return;
    TZETPlan* plan = Plan();
    // Child windows are not handed on to this window's own parent. If A is the parent of B and B
    // of C, freeing B leaves C without a parent.
    for (int32_t i = 0; i < plan->Zeitraeume()->Count(); ++i)
        if (plan->Zeitraeume()->GetItem(i)->ParentZeitraum() == this)
            plan->Zeitraeume()->GetItem(i)->SetParentZeitraum(nullptr);
    for (int32_t i = 0; i < plan->Klassen()->Count(); ++i)
        if (plan->Klassen()->GetItem(i)->Zeitraum() == this)
            plan->Klassen()->GetItem(i)->SetZeitraum(nullptr);
    for (int32_t i = 0; i < plan->Veranstaltungen()->Count(); ++i)
        if (plan->Veranstaltungen()->GetItem(i)->Zeitraum() == this)
            plan->Veranstaltungen()->GetItem(i)->SetZeitraum(nullptr);
}

void TZETZeitraum::FreeProperties()
{
    ReleaseReferences();
    TZETStammobjekt::FreeProperties();
}

void TZETZeitraum::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
    // The bounds of a time window are read and written as dates, those of a period above as date
    // and time. The read and write calls must stay paired in this.
    FEnde = AReader.ReadDate(QStringLiteral("ValidTo"), 0);
    FFarbe = AReader.ReadLongInt(QStringLiteral("Color"), NoColor);
    FStart = AReader.ReadDate(QStringLiteral("ValidFrom"), 0);
    // The two names are not formed alike, Lessons for the maximum and Hours for the minimum. Both
    // must match WriteProperties letter for letter.
    FMaxStdAnzahl = AReader.ReadLongInt(QStringLiteral("MaxLessonsCount"));
    FMinStdAnzahl = AReader.ReadLongInt(QStringLiteral("MinHoursCount"));
    FParentZeitraum = AReader.ReadDataObjectRefAs<TZETZeitraum>(QStringLiteral("ParentTimeWindow"));
}

void TZETZeitraum::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
    AWriter.WriteDate(QStringLiteral("ValidTo"), FEnde, 0);
    AWriter.WriteLongInt(QStringLiteral("Color"), FFarbe);
    AWriter.WriteDate(QStringLiteral("ValidFrom"), FStart, 0);
    AWriter.WriteLongInt(QStringLiteral("MaxLessonsCount"), FMaxStdAnzahl);
    AWriter.WriteLongInt(QStringLiteral("MinHoursCount"), FMinStdAnzahl);
    AWriter.WriteDataObjectRef(QStringLiteral("ParentTimeWindow"), FParentZeitraum);
}

// ---------------------------------------------------------------------------
// TZETPositionsschema

void TZETPositionsschema::SetPositionen(const TMarletIntegerArray* Value)
{
    // The comparison protects the source: given its own array, the scheme would clear the very
    // values it is about to copy. A null Value differs from FPositionen, so the array is cleared,
    // the loop does not start, and the scheme ends up without positions.
    if (Value != FPositionen) {
        FPositionen->Clear();
        for (int32_t i = 0; Value && i < Value->Count(); ++i)
            FPositionen->Add(Value->GetValue(i));
    }
    // Called in either case, even when Value was the scheme's own array and nothing was copied.
    Change();
}

void TZETPositionsschema::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETPositionsschema*>(AnObject);
    if (!source)
        return;
    SetDauer(source->FDauer);
    SetPositionen(source->FPositionen);
}

QString TZETPositionsschema::GetDisplayName() const
{
    return platform::ResFormat(SPositionsschema, FDauer);
}

void TZETPositionsschema::InitProperties()
{
    TZETBasisObject::InitProperties();
    // A new scheme serves 90 minutes, while a file without the element
    // means the stored default.
    FDauer = 90;
    FPositionen = new TMarletIntegerArray();
}

// Unlike the other records here, a scheme is freed without a walk through the plan. The positions
// are a plain array made with new in InitProperties, so they are deleted and not passed to Release
// like the data lists.
void TZETPositionsschema::FreeProperties()
{
    delete FPositionen;
    FPositionen = nullptr;
    TZETBasisObject::FreeProperties();
}

void TZETPositionsschema::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    // Reading replaces the 90 set by InitProperties. A scheme loaded without a Duration element
    // therefore has 2, while one newly created in the program has 90.
    FDauer = AReader.ReadLongInt(QStringLiteral("Duration"), StoredDauer);
    AReader.ReadIntegerArray(QStringLiteral("Positions"), *FPositionen);
}

void TZETPositionsschema::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    // The default must be StoredDauer and not 90. With 90 here, the duration of a new scheme could
    // be left out on writing and come back as 2.
    AWriter.WriteLongInt(QStringLiteral("Duration"), FDauer, StoredDauer);
    AWriter.WriteIntegerArray(QStringLiteral("Positions"), *FPositionen);
}

// ---------------------------------------------------------------------------
// Lists

TZETTeam* TZETTeamsliste::GetItem(int32_t Index) const
{
    // The base class is named explicitly because a plain GetItem would call this method again
    // without end. The narrower return type lets the loops above use the members of a team without
    // casting; the other lists below do the same for their items.
    return CheckedDataCast<TZETTeam>(TMarletDataList::GetItem(Index));
}

QString TZETTeamsliste::GetListDisplayName() const
{
    return QStringLiteral("Teamliste");
}

TZETGebaeude* TZETGebaeudeliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETGebaeude>(TMarletDataList::GetItem(Index));
}

QString TZETGebaeudeliste::GetListDisplayName() const
{
    return QStringLiteral("Gebäudeliste");
}

TZETAufsichtsbereich* TZETAufsichtsbereichsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETAufsichtsbereich>(TMarletDataList::GetItem(Index));
}

QString TZETAufsichtsbereichsliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Aufsichtsbereiche");
}

TZETPeriode* TZETPeriodenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETPeriode>(TMarletDataList::GetItem(Index));
}

QString TZETPeriodenliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Perioden");
}

// ReleaseReferences of a time window relies on this typed access to reach the parent of each
// entry.
TZETZeitraum* TZETZeitraumliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETZeitraum>(TMarletDataList::GetItem(Index));
}

QString TZETZeitraumliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Zeiträume");
}

TZETPositionsschema* TZETPositionsschemata::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETPositionsschema>(TMarletDataList::GetItem(Index));
}

QString TZETPositionsschemata::GetListDisplayName() const
{
    return platform::ResStr(SPositionsschemaListe);
}
