/*
 * Implements the base classes of the plan's objects and keeps the links between them consistent in
 * both directions. Lessons and appointments name teachers, classes, rooms and the like, and each
 * of those keeps a list of the lessons that concern it. The hooks of TZETStammobjektliste report
 * insertions and removals to the routines at the end, which call AddReference or RemoveReference
 * on the object named. Removal is reported before the item leaves its list, so the tests have to
 * discount the place it is leaving. None of this runs while the plan is being cleared.
 */
#include "plan/uPlandaten_Basis.h"

#include "plan/uDataUtils.h"
#include "plan/uDateTime.h"
#include "plan/uPlandaten.h"

namespace {

// Drops the blanks inside the text as well as those at its ends: "10 a" becomes "10a". Tabs and
// other white space stay.
QString WithoutBlanks(const QString& AText)
{
    QString result = AText;
    result.remove(QLatin1Char(' '));
    return result;
}

// The six kinds of which an appointment's lesson can be a back-reference.
bool IsSchedulable(const TZETDataObject* AnItem)
{
    return DataCast<TZETKlasse>(AnItem) || DataCast<TZETLehrer>(AnItem)
        || DataCast<TZETRaum>(AnItem) || DataCast<TZETFach>(AnItem)
        || DataCast<TZETRessource>(AnItem) || DataCast<TZETSchueler>(AnItem);
}

// A basis takes part in the back-references only inside a plan that is
// not being cleared: while the whole plan is freed, referenced objects may
// already be gone.
bool TakesPart(const TZETDataObject* Basis)
{
    // Setters and hooks may pass an owner that is none or of another kind; without a basis there
    // is nothing to keep.
    if (!Basis)
        return false;
    // An object outside a storage, such as a working copy, has no back-references to maintain.
    TMarletDataStorage* storage = Basis->Storage();
    return storage && !storage->HasState(TMarletDataStorageStateItem::dssClearing);
}

// True when an appointment of the lesson has the teacher, room or resource
// in its own lists.
bool AppointmentsHold(const TZETVeranstaltung* ALesson, const TZETDataObject* AnItem)
{
    // Classes, students and subjects are held by the lesson, and TerminBetrifftPlanobjekt looks
    // them up there. Without this test a class about to leave the lesson's list would still be
    // found through an appointment, and its back-reference would never go away.
    if (!DataCast<TZETLehrer>(AnItem) && !DataCast<TZETRaum>(AnItem)
        && !DataCast<TZETRessource>(AnItem))
        return false;
    const TZETTerminliste* appointments = ALesson->Termine();
    for (int32_t i = 0; appointments && i < appointments->Count(); ++i)
        if (TerminBetrifftPlanobjekt(appointments->GetItem(i), AnItem))
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// TZETBasisObject

TZETPlan* TZETBasisObject::Plan() const
{
    // None when the object is in no storage or in one that is not a plan.
    return DataCast<TZETPlan>(Storage());
}

void TZETBasisObject::Change()
{
    TZETDataObject::Change();
}

// Tells whether a freed object still has to be taken out of others' lists. While the plan is
// cleared the answer is no, since the objects to visit may be gone already. A true result also
// guarantees that Plan() is not null.
bool TZETBasisObject::NeedsReleaseCleanup() const
{
    TZETPlan* plan = Plan();
    return plan && !plan->HasState(TMarletDataStorageStateItem::dssClearing);
}

// ---------------------------------------------------------------------------
// TZETStammobjekt

TZETZeitrahmen* TZETStammobjekt::Timeframe() const
{
    TZETPlan* plan = Plan();
    return plan && plan->Einstellungen() ? plan->Einstellungen()->Zeitrahmen() : nullptr;
}

void TZETStammobjekt::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETStammobjekt*>(AnObject);
    if (!source)
        return;
    TZETDataObject::Assign(AnObject);
    FBezeichnung = source->FBezeichnung;
    FKuerzel = source->FKuerzel;
    FOrvaneID = source->FOrvaneID;
    FHalvikID = source->FHalvikID;
}

// Searches the calendar's entries and tasks and then the changes and assignments for this object
// and takes it out. These holders keep no back-reference to it, so the lists have to be gone
// through in full.
void TZETStammobjekt::RemoveReferencesToSelf()
{
    if (!NeedsReleaseCleanup())
        return;
    // Not null: NeedsReleaseCleanup has just checked it.
    TZETPlan* plan = Plan();
    if (TZETKalender* calendar = plan->Kalender()) {
        // Both lists are cast to their common base so that one loop can run over them.
        for (TZETKalenderEintragList* entries : {static_cast<TZETKalenderEintragList*>(calendar->Eintraege()),
                                                 static_cast<TZETKalenderEintragList*>(calendar->Aufgaben())}) {
            if (!entries)
                continue;
            for (int32_t i = 0; i < entries->Count(); ++i) {
                TZETKalendereintrag* entry = entries->GetItem(i);
                if (entry->Raum() == this)
                    entry->SetRaum(nullptr);
                if (entry->Klasse() == this)
                    entry->SetKlasse(nullptr);
                if (entry->Ressourcen())
                    entry->Ressourcen()->Remove(this);
                if (entry->Teilnehmer())
                    entry->Teilnehmer()->RemoveReference(this);
            }
        }
    }
    // Assignments are changes of a list of their own.
    for (TZETAenderungsliste* changes : {plan->Aenderungen(), static_cast<TZETAenderungsliste*>(plan->Zuweisungen())}) {
        // A missing list ends the loop at once through the test in its condition.
        for (int32_t i = 0; changes && i < changes->Count(); ++i) {
            TZETAenderung* change = changes->GetItem(i);
            // Original is also the participants' list of an additional lesson, so participants are
            // covered here too.
            for (TZETPlanobjektliste* list : {change->Neu(), change->Original(), change->Fehlend()})
                if (list)
                    list->Remove(this);
        }
    }
}

void TZETStammobjekt::FreeProperties()
{
    // Comes before the base class frees its part, because the clean-up needs the plan this object
    // belongs to.
    RemoveReferencesToSelf();
    TZETBasisObject::FreeProperties();
}

void TZETStammobjekt::InitProperties()
{
    TZETBasisObject::InitProperties();
    FKuerzel.clear();
    FBezeichnung.clear();
    FOrvaneID.clear();
    FHalvikID = 0;
}

void TZETStammobjekt::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    // The code has no default, in reading or in writing, unlike the three optional values below.
    FKuerzel = AReader.ReadString(QStringLiteral("Code"));
    FBezeichnung = AReader.ReadString(QStringLiteral("Name"), QString());
    FOrvaneID = AReader.ReadString(QStringLiteral("OrvaneID"), QString());
    FHalvikID = AReader.ReadLongInt(QStringLiteral("HalvikID"), 0);
}

void TZETStammobjekt::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Code"), FKuerzel);
    AWriter.WriteString(QStringLiteral("Name"), FBezeichnung, QString());
    AWriter.WriteString(QStringLiteral("OrvaneID"), FOrvaneID, QString());
    AWriter.WriteLongInt(QStringLiteral("HalvikID"), FHalvikID, 0);
}

// Checks the code again after a recorded operation has been played back, since that writes values
// without passing the check of an edit. A duplicate raises EZETKuerzelConflict after the values
// are in place, so the caller has to deal with the object as it then stands.
void TZETStammobjekt::AfterPlayback(int AKind, TMarletDataList* AList)
{
    TZETBasisObject::AfterPlayback(AKind, AList);
    // Only a modified or newly inserted object can bring in a code that clashes.
    if (AKind != MarletDataOperationKind::Modification && AKind != MarletDataOperationKind::Insertion)
        return;
    const TZETStammobjektliste* list = nullptr;
    if (AList) {
        list = DataCast<TZETStammobjektliste>(AList);
        // Codes have to be unique among the items a list owns; a list that merely refers to
        // objects has no say in it.
        if (list && !list->ItemOwner())
            list = nullptr;
    } else {
        // Without a list given, the owner is asked; if it is no list of master objects, no check
        // takes place.
        list = DataCast<TZETStammobjektliste>(Owner());
    }
    if (list && !list->Validate(this, FKuerzel))
        throw EZETKuerzelConflict(QStringLiteral("Das Kürzel \"%1\" ist bereits vorhanden.").arg(FKuerzel));
}

// ---------------------------------------------------------------------------
// TZETPlanobjekt

void TZETPlanobjekt::SetVeranstaltungen(const TZETVeranstaltungsliste* Value)
{
    // The content is copied into the object's own list and the pointer stays the same. Passing in
    // that very list does nothing.
    if (Value != FVeranstaltungen)
        FVeranstaltungen->Assign(Value);
}

void TZETPlanobjekt::SetZeitpraeferenzen(const TZETZeitPraeferenzenliste* Value)
{
    if (Value != FZeitpraeferenzen)
        FZeitpraeferenzen->Assign(Value);
}

void TZETPlanobjekt::SetFehlzeiten(const TZETFehlzeitenliste* Value)
{
    if (Value != FFehlzeiten)
        FFehlzeiten->Assign(Value);
}

// Enters the lesson itself, or the lesson of an appointment, in the list of lessons that concern
// this object. Other kinds are ignored.
void TZETPlanobjekt::AddReference(TZETDataObject* V)
{
    TZETVeranstaltung* lesson = DataCast<TZETVeranstaltung>(V);
    if (!lesson)
        if (auto* appointment = DataCast<TZETTermin>(V))
            lesson = appointment->Veranstaltung();
    // Each lesson stands here once, however many of its appointments name the object: three
    // appointments with the same teacher give one entry.
    if (lesson && !FVeranstaltungen->Contains(lesson))
        FVeranstaltungen->Add(lesson);
}

// Takes a lesson or absence out again, but a lesson only when nothing else in it still names this
// object.
void TZETPlanobjekt::RemoveReference(TZETDataObject* V)
{
    if (auto* lesson = DataCast<TZETVeranstaltung>(V)) {
        // Teachers, rooms and resources can also be held by appointments of
        // the lesson: while one does, the lesson still concerns the object.
        if (!AppointmentsHold(lesson, this))
            FVeranstaltungen->Remove(lesson);
    } else if (auto* appointment = DataCast<TZETTermin>(V)) {
        TZETVeranstaltung* owner = appointment->Veranstaltung();
        // The appointment is left out of the test because its list still contains the object at
        // this point. If a room is used on Monday and Tuesday and leaves Monday's appointment,
        // Tuesday's keeps the lesson listed.
        if (owner && !VeranstaltungBetrifftPlanobjekt(owner, this, appointment))
            FVeranstaltungen->Remove(owner);
    }
    if (auto* absence = DataCast<TZETFehlzeit>(V))
        FFehlzeiten->Remove(absence);
}

TZETZeitrahmen* TZETPlanobjekt::Timeframe() const
{
    // An individual time frame wins; without one the plan's frame applies.
    return FZeitrahmen ? FZeitrahmen : TZETStammobjekt::Timeframe();
}

void TZETPlanobjekt::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETPlanobjekt*>(AnObject);
    if (!source)
        return;
    TZETStammobjekt::Assign(AnObject);
    SetZeitrahmen(source->FZeitrahmen);
    // The lists are copied into this object's own lists by their setters, so source and copy share
    // no list.
    SetZeitpraeferenzen(source->FZeitpraeferenzen);
    SetFehlzeiten(source->FFehlzeiten);
    SetFarbe(source->FFarbe);
    SetVeranstaltungen(source->FVeranstaltungen);
    SetBemerkung(source->FBemerkung);
    SetVertretungsplanAenderung(source->FVertretungsplanAenderung);
    SetKeineStatistik(source->FKeineStatistik);
    SetKeinHalvikAbgleich(source->FKeinHalvikAbgleich);
    SetNichtVerfuegbar(source->FNichtVerfuegbar);
}

void TZETPlanobjekt::FreeProperties()
{
    // Has to run first: RemoveReference uses the lists released below without testing for null.
    RemoveReferencesToSelf();
    Release(FZeitpraeferenzen);
    FZeitpraeferenzen = nullptr;
    Release(FFehlzeiten);
    FFehlzeiten = nullptr;
    Release(FVeranstaltungen);
    FVeranstaltungen = nullptr;
    // The clean-up ran above; skip the master object's second one.
    TZETBasisObject::FreeProperties();
}

void TZETPlanobjekt::InitProperties()
{
    TZETStammobjekt::InitProperties();
    FZeitrahmen = nullptr;
    FZeitpraeferenzen = NewDataList<TZETZeitPraeferenzenliste>(this, true);
    FFehlzeiten = NewDataList<TZETFehlzeitenliste>(this, false);
    // The order is set before sorting is switched on, so that the list has it from the first
    // sorted insertion.
    FFehlzeiten->SetOnCompare(&TZETFehlzeitenliste::CompareItems);
    FFehlzeiten->SetSorted(true);
    FVeranstaltungen = NewDataList<TZETVeranstaltungsliste>(this, false);
    FFarbe = NoColor;
    FBemerkung.clear();
    FVertretungsplanAenderung = 0;
    FNichtVerfuegbar = FKeineStatistik = FKeinHalvikAbgleich = FKeineAufsicht = false;
}

void TZETPlanobjekt::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
    // The lists are filled, not created, here: InitProperties must have made them before.
    AReader.ReadDataList(QStringLiteral("AbsenceTimes"), FFehlzeiten);
    FFarbe = AReader.ReadLongInt(QStringLiteral("Color"), NoColor);
    AReader.ReadDataList(QStringLiteral("Events"), FVeranstaltungen);
    FBemerkung = AReader.ReadString(QStringLiteral("Comments"), QString());
    FVertretungsplanAenderung = AReader.ReadDateTime(QStringLiteral("SubstitutionChange"), 0);
    FKeineStatistik = AReader.ReadBoolean(QStringLiteral("NoStatistic"), false);
    FKeinHalvikAbgleich = AReader.ReadBoolean(QStringLiteral("NoHalvikExchange"), false);
    FKeineAufsicht = AReader.ReadBoolean(QStringLiteral("NoSupervision"), false);
    FNichtVerfuegbar = AReader.ReadBoolean(QStringLiteral("NotAvailable"), false);
    AReader.ReadDataList(QStringLiteral("TimePreferences"), FZeitpraeferenzen);
    // None means that the object follows the plan's frame; Timeframe() resolves that, so a later
    // change of the plan's setting takes effect here too.
    FZeitrahmen = AReader.ReadDataObjectRefAs<TZETZeitrahmen>(QStringLiteral("TimeFrame"));
}

void TZETPlanobjekt::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
    AWriter.WriteDataList(QStringLiteral("AbsenceTimes"), FFehlzeiten);
    AWriter.WriteLongInt(QStringLiteral("Color"), FFarbe, NoColor);
    AWriter.WriteDataList(QStringLiteral("Events"), FVeranstaltungen);
    AWriter.WriteString(QStringLiteral("Comments"), FBemerkung, QString());
    AWriter.WriteDateTime(QStringLiteral("SubstitutionChange"), FVertretungsplanAenderung, 0);
    AWriter.WriteBoolean(QStringLiteral("NoStatistic"), FKeineStatistik, false);
    AWriter.WriteBoolean(QStringLiteral("NoHalvikExchange"), FKeinHalvikAbgleich, false);
    AWriter.WriteBoolean(QStringLiteral("NoSupervision"), FKeineAufsicht, false);
    AWriter.WriteBoolean(QStringLiteral("NotAvailable"), FNichtVerfuegbar, false);
    AWriter.WriteDataList(QStringLiteral("TimePreferences"), FZeitpraeferenzen);
    AWriter.WriteDataObjectRef(QStringLiteral("TimeFrame"), FZeitrahmen);
}

// ---------------------------------------------------------------------------
// TZETStammobjektliste

TZETStammobjekt* TZETStammobjektliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETStammobjekt>(TMarletDataList::GetItem(Index));
}

// Returns the first match in list order, ignoring blanks on both sides. With Partial a code only
// has to begin with the text: "10" finds "10 a", since "10a" is cut to "10", but "10a" does not
// find "10". An empty text with Partial matches the first object that is not excluded.
TZETStammobjekt* TZETStammobjektliste::Find(const QString& EinKuerzel, bool Partial, bool CaseSensitive,
                                            const TZETStammobjekt* ExcludeObject) const
{
    const QString wanted = WithoutBlanks(EinKuerzel);
    const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int32_t i = 0; i < Count(); ++i) {
        TZETStammobjekt* item = GetItem(i);
        if (item == ExcludeObject)
            continue;
        QString code = WithoutBlanks(item->Kuerzel());
        if (Partial && code.size() > wanted.size())
            code.truncate(wanted.size());
        if (code.compare(wanted, cs) == 0)
            return item;
    }
    return nullptr;
}

// Compares whole codes by the rules of Find, so "10 a" counts as present when "10a" is.
bool TZETStammobjektliste::Contains(const QString& EinKuerzel, bool CaseSensitive,
                                    const TZETStammobjekt* ExcludeObject) const
{
    return Find(EinKuerzel, false, CaseSensitive, ExcludeObject) != nullptr;
}

// Finds an object by a text from a web address: by its code, by its URL-encoded code, then by its
// ID text. Each form gets a pass of its own, so that a plain code far down the list wins over an
// encoded match further up. Blanks count here, unlike in Find.
TZETStammobjekt* TZETStammobjektliste::WebFind(const QString& EinKuerzel, bool CaseSensitive) const
{
    const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->Kuerzel().compare(EinKuerzel, cs) == 0)
            return GetItem(i);
    for (int32_t i = 0; i < Count(); ++i)
        if (UrlEncodeText(GetItem(i)->Kuerzel()).compare(EinKuerzel, cs) == 0)
            return GetItem(i);
    // The ID text is compared without regard to case, whatever the caller asked for.
    for (int32_t i = 0; i < Count(); ++i)
        if (GetObjektIDText(GetItem(i)).compare(EinKuerzel, Qt::CaseInsensitive) == 0)
            return GetItem(i);
    return nullptr;
}

// 0 is also the default of an object without such an ID, so a search for 0 returns the first of
// those.
TZETStammobjekt* TZETStammobjektliste::FindHalvikID(int32_t AHalvikID) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->HalvikID() == AHalvikID)
            return GetItem(i);
    return nullptr;
}

// Each item can block at most one candidate, so a free one turns up within the loop: with Neu1 and
// Neu2 taken in a list of two, the third try gives Neu3. The last line only satisfies the need for
// a return value.
QString TZETStammobjektliste::GetUniqueKuerzel() const
{
    // Count() + 1 candidates cannot all be taken.
    for (int32_t n = 1; n <= Count() + 1; ++n) {
        const QString candidate = QStringLiteral("Neu") + QString::number(n);
        if (!Contains(candidate, false, nullptr))
            return candidate;
    }
    return QStringLiteral("Neu") + QString::number(Count() + 1);
}

// Stricter about what counts as equal than Contains: case and blanks matter, so "10a" and "10 A"
// may stand side by side. An empty code is accepted any number of times, and S does not clash with
// itself.
bool TZETStammobjektliste::Validate(const TZETStammobjekt* S, const QString& NewName) const
{
    if (NewName.isEmpty() || Count() == 0)
        return true;
    for (int32_t i = 0; i < Count(); ++i) {
        const TZETStammobjekt* item = GetItem(i);
        if (item != S && item->Kuerzel() == NewName)
            return false;
    }
    return true;
}

void TZETStammobjektliste::ClearAll(TMarletDataClass AClass)
{
    // Runs backwards, because a deletion moves the items behind it forward and would make an
    // ascending loop skip one.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (TMarletDataList::GetItem(i)->DataClass()->InheritsFrom(AClass))
            Delete(i);
}

// A list without owner (an entry's or a working list) keeps no plan
// references: it is asked for none by the hooks below.
void TZETStammobjektliste::AfterInsert(int32_t Index)
{
    TZETDataList::AfterInsert(Index);
    if (!Owner())
        return;
    AddPlanReference(DataCast<TZETDataObject>(Owner()),
                     DataCast<TZETDataObject>(TMarletDataList::GetItem(Index)));
}

// Runs while the items are still in the list, so that each can be told to forget the owner.
void TZETStammobjektliste::BeforeClear()
{
    TZETDataList::BeforeClear();
    // A list being read is cleared empty first: it names nothing to forget,
    // and its owner needs no class check.
    if (!Owner() || Count() == 0)
        return;
    RemovePlanReferences(DataCast<TZETDataObject>(Owner()), this);
}

// The item is still in the list here, which is why RemoveReference has to discount the appointment
// that is losing it.
void TZETStammobjektliste::BeforeDelete(int32_t Index)
{
    TZETDataList::BeforeDelete(Index);
    if (!Owner())
        return;
    RemovePlanReference(DataCast<TZETDataObject>(Owner()),
                        DataCast<TZETDataObject>(TMarletDataList::GetItem(Index)));
}

TZETPlanobjekt* TZETPlanobjektliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETPlanobjekt>(TMarletDataList::GetItem(Index));
}

// ---------------------------------------------------------------------------
// Routines

bool TerminBetrifftPlanobjekt(const TZETTermin* ATermin, const TZETDataObject* AnItem)
{
    if (!ATermin || !AnItem)
        return false;
    // May be none: teachers, rooms and resources are then still found in the appointment's own
    // lists, while classes, students and subjects, which only the lesson holds, are not.
    const TZETVeranstaltung* lesson = ATermin->Veranstaltung();
    if (DataCast<TZETKlasse>(AnItem))
        return lesson && lesson->Klassen()->Contains(AnItem);
    if (DataCast<TZETLehrer>(AnItem))
        return ATermin->Lehrer()->Contains(AnItem);
    if (DataCast<TZETRaum>(AnItem))
        return ATermin->Raeume()->Contains(AnItem);
    if (DataCast<TZETSchueler>(AnItem))
        return lesson && lesson->Schueler()->Contains(AnItem);
    if (DataCast<TZETRessource>(AnItem))
        return ATermin->Ressourcen()->Contains(AnItem);
    if (DataCast<TZETFach>(AnItem))
        return lesson && lesson->Fach() == AnItem;
    return false;
}

// Looks in the lesson's own fields first and then in its appointments, passing over Excluded,
// which lets a caller ask whether the object would still be concerned once that appointment has
// let go of it.
bool VeranstaltungBetrifftPlanobjekt(const TZETVeranstaltung* AVeranstaltung, const TZETDataObject* AnItem,
                                     const TZETTermin* Excluded)
{
    if (!AVeranstaltung || !AnItem)
        return false;
    if (AVeranstaltung->Fach() == AnItem || AVeranstaltung->Klassen()->Contains(AnItem)
        || AVeranstaltung->Lehrer()->Contains(AnItem) || AVeranstaltung->Raeume()->Contains(AnItem)
        || AVeranstaltung->Schueler()->Contains(AnItem))
        return true;
    // Resources are found only this way, as the lesson's own lists above are not asked for them.
    const TZETTerminliste* appointments = AVeranstaltung->Termine();
    for (int32_t i = 0; appointments && i < appointments->Count(); ++i) {
        const TZETTermin* appointment = appointments->GetItem(i);
        if (appointment != Excluded && TerminBetrifftPlanobjekt(appointment, AnItem))
            return true;
    }
    return false;
}

void AddPlanReference(TZETDataObject* Basis, TZETDataObject* AnItem)
{
    if (!AnItem || !TakesPart(Basis))
        return;
    if (DataCast<TZETVeranstaltung>(Basis)) {
        if (auto* item = DataCast<TZETPlanobjekt>(AnItem))
            item->AddReference(Basis);
    } else if (auto* appointment = DataCast<TZETTermin>(Basis)) {
        // Also makes the cast below valid, as the six kinds are the ones treated as plan objects.
        if (!IsSchedulable(AnItem))
            return;
        // The lesson is handed over, not the appointment, since lessons are what the object lists.
        static_cast<TZETPlanobjekt*>(AnItem)->AddReference(appointment->Veranstaltung());
        // The molecules depend on what the appointment holds, so they are brought up to date with
        // each addition.
        if (TZETPlan* plan = appointment->Plan())
            if (plan->Molecules())
                plan->Molecules()->Update(appointment);
    }
}

void RemovePlanReference(TZETDataObject* Basis, TZETDataObject* AnItem)
{
    if (!AnItem || !TakesPart(Basis))
        return;
    if (DataCast<TZETVeranstaltung>(Basis) || DataCast<TZETTermin>(Basis)) {
        // The basis itself is passed on, not its lesson: RemoveReference needs to know which
        // appointment is letting go.
        if (auto* item = DataCast<TZETPlanobjekt>(AnItem))
            item->RemoveReference(Basis);
    } else if (DataCast<TZETFehlzeit>(Basis)) {
        // Absences are recorded for teachers, classes and rooms; other kinds have nothing to
        // remove.
        if (DataCast<TZETLehrer>(AnItem) || DataCast<TZETKlasse>(AnItem) || DataCast<TZETRaum>(AnItem))
            static_cast<TZETPlanobjekt*>(AnItem)->RemoveReference(Basis);
    }
}

void RemovePlanReferences(TZETDataObject* Basis, const TMarletDataList* AList)
{
    if (!TakesPart(Basis) || !AList || AList->Count() == 0)
        return;
    // A snapshot: removing a back-reference never changes AList, but stay
    // safe should a hook of the referenced object do so.
    std::vector<TMarletDataObject*> items;
    for (int32_t i = 0; i < AList->Count(); ++i)
        items.push_back(AList->Item(i));
    for (TMarletDataObject* item : items)
        RemovePlanReference(Basis, DataCast<TZETDataObject>(item));
}

void ReplaceReference(TZETDataObject* Basis, TZETDataObject* OldObject, TZETDataObject* NewObject)
{
    // With old and new the same, the removal below would undo a reference that is still in use.
    if (!TakesPart(Basis) || NewObject == OldObject)
        return;
    AddPlanReference(Basis, NewObject);
    // Also when the new object is none: the old object must not keep a
    // back-reference that no forward reference backs any more.
    RemovePlanReference(Basis, OldObject);
}

// Brings the back-references from the old list's state to the new one's. Going from A, B to B, C
// adds C, drops A and leaves B as it is, because AddReference skips a lesson already listed and
// the removal passes over items in both lists.
void ReplaceReferences(TZETDataObject* Basis, const TMarletDataList* OldList, const TMarletDataList* NewList)
{
    if (!TakesPart(Basis))
        return;
    if (NewList)
        for (int32_t i = 0; i < NewList->Count(); ++i)
            AddPlanReference(Basis, DataCast<TZETDataObject>(NewList->Item(i)));
    if (OldList)
        for (int32_t i = 0; i < OldList->Count(); ++i) {
            TMarletDataObject* item = OldList->Item(i);
            // Without a new list, each old item loses its back-reference.
            if (!NewList || !NewList->Contains(item))
                RemovePlanReference(Basis, DataCast<TZETDataObject>(item));
        }
}

// Gives an empty text for no object, so that orders and displays can use it without a test; the
// order of the totals relies on this for bookings without teacher.
QString GetStammobjektKuerzel(const TZETStammobjekt* AnObject)
{
    return AnObject ? AnObject->Kuerzel() : QString();
}
