/*
 * Implements the timed objects of a plan: appointments of lessons, supervisions and time
 * preferences, with their lists. An appointment finds its lesson through the owner of its list,
 * and takes subject, classes and students from there. Reads of day and time pass through a switch
 * to the alternative timetable, while loading and saving use the stored fields. Changes to
 * teachers, rooms or resources must keep three things in step: the list, the back-references in
 * the plan and the molecules. Freeing therefore undoes the links in the plan first and releases
 * the own lists afterwards.
 */
#include "plan/uPlandaten.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"

namespace {

MARLET_RESOURCESTRING(STermin, "Termin");
MARLET_RESOURCESTRING(SAufsicht, "Aufsicht");
MARLET_RESOURCESTRING(SZeitpraeferenz, "Zeitpräferenz");
MARLET_RESOURCESTRING(SSperrung, "Sperrung");

const QString STextSeparator = QStringLiteral(" > ");

// Joins the codes with a comma, so codes 5a and 5b become "5a, 5b". A null list gives an empty
// text, and items that are not a TZETStammobjekt are left out.
QString CodesOf(const TMarletDataList* AList)
{
    QStringList codes;
    if (AList)
        for (int32_t i = 0; i < AList->Count(); ++i)
            if (const auto* item = dynamic_cast<const TZETStammobjekt*>(AList->Item(i)))
                codes << item->Kuerzel();
    return codes.join(QStringLiteral(", "));
}

// Empty parts are dropped before joining, so no separator is left without text beside it: "Mo", ""
// and "R1" become "Mo > R1".
QString JoinParts(const QStringList& AParts)
{
    QStringList parts;
    for (const QString& part : AParts)
        if (!part.isEmpty())
            parts << part;
    return parts.join(STextSeparator);
}

// The weekday and times of an item, for display texts.
QString TimeText(const TZETAbstrakterTermin* T)
{
    if (!T->Scheduled())
        return QString();
    // The index is the ordinal of the weekday, with 0 for no day and 1 for Monday. The clamp keeps
    // it inside the eight entries.
    static const char* const days[] = {"", "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    const int day = std::clamp(int(T->Wochentag()), 0, 7);
    auto hhmm = [](TZETTime ATime) {
        // A time is a fraction of a day, and the whole days are cut off first. 0.3125 gives 450
        // minutes, shown as 07:30. Rounding makes up for inexact fractions, and the remainder
        // turns a value rounded up to 1440 minutes into 00:00 instead of 24:00.
        const int minutes = int(std::lround((ATime - std::floor(ATime)) * 24 * 60)) % (24 * 60);
        return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    };
    return QStringLiteral("%1 %2-%3").arg(QString::fromLatin1(days[day]), hhmm(T->Start()), hhmm(T->Ende()));
}

// Weekdays from a file come in as plain numbers. 0 to 7 are taken over and anything else, such as
// 8 or -1, becomes zetNoDay, so no value outside the enumeration gets into an object.
TZETDay ToDay(int32_t AValue)
{
    return AValue >= 0 && AValue <= 7 ? TZETDay(AValue) : TZETDay::zetNoDay;
}

} // namespace

// ---------------------------------------------------------------------------
// TZETAbstrakterTermin

bool TZETAbstrakterTermin::ShowsAlternativeTiming() const
{
    // Asked for every time of every appointment: the walk to the plan only
    // when some plan shows the alternative timetable at all.
    if (!TZETPlan::AnyShowsAlternativeTiming())
        return false;
    // An appointment whose root owner is not a plan, for example one not yet added anywhere,
    // counts as showing the normal timetable.
    const TZETPlan* plan = DataCast<TZETPlan>(RootOwner());
    return plan && plan->AlternativeTiming();
}

// End, start and weekday each ask the same switch, so they come from the same set of fields. Code
// that needs the stored values whatever the plan shows must use the F members directly, as
// WriteProperties does.
TZETTime TZETAbstrakterTermin::Ende() const
{
    return ShowsAlternativeTiming() ? FAltEnde : FEnde;
}

TZETTime TZETAbstrakterTermin::Start() const
{
    return ShowsAlternativeTiming() ? FAltStart : FStart;
}

TZETDay TZETAbstrakterTermin::Wochentag() const
{
    return ShowsAlternativeTiming() ? FAltWochentag : FWochentag;
}

// Tells whether the alternative timing is set and differs from the stored one. Stored Monday
// 08:00-08:45 with the same alternative gives false, and with Tuesday it gives true. Without an
// alternative weekday the result is false, whatever the alternative times are. It compares the
// fields, so the timetable being shown has no influence.
bool TZETAbstrakterTermin::AltTiming() const
{
    return FAltWochentag != TZETDay::zetNoDay &&
           (FAltWochentag != FWochentag || FAltStart != FStart || FAltEnde != FEnde);
}

void TZETAbstrakterTermin::ClearSchedule()
{
    SetEnde(0);
    SetStart(0);
    SetWochentag(TZETDay::zetNoDay);
}

// Sorts the whole list the appointment belongs to, not the appointment. Without an owner of type
// TZETTerminliste nothing happens.
void TZETAbstrakterTermin::Sort()
{
    if (auto* list = dynamic_cast<TZETTerminliste*>(Owner()))
        list->Sort();
}

void TZETAbstrakterTermin::Assign(const TMarletObject* AnObject)
{
    // The cast also yields null for a null argument, so null and foreign types both leave this
    // object unchanged.
    const auto* source = dynamic_cast<const TZETAbstrakterTermin*>(AnObject);
    if (!source)
        return;
    SetExtern(source->Extern());
    // Through the source's read access: while the source's plan shows the
    // alternative timetable, its alternative timing becomes the stored one.
    SetEnde(source->Ende());
    SetStart(source->Start());
    SetWochentag(source->Wochentag());
    // Copied after the setters above, so these fields end up with the source's alternative values
    // in either display mode. FOID is not copied and keeps its present value.
    FAltEnde = source->FAltEnde;
    FAltStart = source->FAltStart;
    FAltWochentag = source->FAltWochentag;
    FGID = source->FGID;
}

void TZETAbstrakterTermin::InitProperties()
{
    TZETBasisObject::InitProperties();
    FAltEnde = 0;
    FAltStart = 0;
    FAltWochentag = TZETDay::zetNoDay;
    FOrgEnde = 0;
    FOrgStart = 0;
    FOrgWochentag = TZETDay::zetNoDay;
    // The FOrg and FOriginal values are reset here but appear in neither ReadProperties nor
    // WriteProperties, so they do not outlast saving and loading.
    FOriginalEnde = 0;
    FOriginalStart = 0;
    FOriginalWochentag = TZETDay::zetNoDay;
    FEnde = 0;
    FStart = 0;
    FWochentag = TZETDay::zetNoDay;
    FGID = QString();
    FOID = QString();
    FExtern = false;
}

void TZETAbstrakterTermin::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    // Key names and defaults have to match WriteProperties. The fields are assigned directly, so
    // reading does not depend on which timetable is shown and sets off no setter.
    FAltStart = AReader.ReadDateTime(QStringLiteral("AltStart"), 0);
    FAltEnde = AReader.ReadDateTime(QStringLiteral("AltEnd"), 0);
    FAltWochentag = ToDay(AReader.ReadLongInt(QStringLiteral("AltWeekday"), 0));
    FStart = AReader.ReadDateTime(QStringLiteral("Start"), 0);
    FEnde = AReader.ReadDateTime(QStringLiteral("End"), 0);
    FWochentag = ToDay(AReader.ReadLongInt(QStringLiteral("Weekday"), 0));
    FExtern = AReader.ReadBoolean(QStringLiteral("External"), false);
    FGID = AReader.ReadString(QStringLiteral("GID"), QString());
    FOID = AReader.ReadString(QStringLiteral("OID"), QString());
}

void TZETAbstrakterTermin::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteDateTime(QStringLiteral("AltStart"), FAltStart, 0);
    AWriter.WriteDateTime(QStringLiteral("AltEnd"), FAltEnde, 0);
    AWriter.WriteLongInt(QStringLiteral("AltWeekday"), int32_t(FAltWochentag), 0);
    // Always the stored timing, whatever the plan shows.
    AWriter.WriteDateTime(QStringLiteral("Start"), FStart, 0);
    AWriter.WriteDateTime(QStringLiteral("End"), FEnde, 0);
    AWriter.WriteLongInt(QStringLiteral("Weekday"), int32_t(FWochentag), 0);
    AWriter.WriteBoolean(QStringLiteral("External"), FExtern, false);
    AWriter.WriteString(QStringLiteral("GID"), FGID, QString());
    AWriter.WriteString(QStringLiteral("OID"), FOID, QString());
}

// ---------------------------------------------------------------------------
// TZETTermin

TZETVeranstaltung* TZETTermin::Veranstaltung() const
{
    TMarletDataAbstractObject* list = Owner();
    return DataCast<TZETTerminliste>(list) ? DataCast<TZETVeranstaltung>(list->Owner()) : nullptr;
}

// Moves the appointment between lessons. Setting the present lesson again does nothing; this
// includes null for an appointment without a lesson, which then stays in whatever list it is in.
void TZETTermin::SetVeranstaltung(TZETVeranstaltung* Value)
{
    TZETVeranstaltung* current = Veranstaltung();
    if (Value == current)
        return;
    // Leave the old list before the owner changes, because the old list is found through the
    // owner. The second branch covers an appointment kept in a list that belongs to no lesson. The
    // object is still used after Extract, so it must survive leaving the list.
    if (current)
        current->Termine()->Extract(this);
    else if (auto* list = dynamic_cast<TMarletDataList*>(Owner()); list && list->Contains(this))
        list->Extract(this);
    if (Value) {
        // The owner is set before the list is asked, and Add is skipped if the list already holds
        // the appointment, which prevents a double entry.
        SetOwner(Value->Termine());
        if (!Value->Termine()->Contains(this))
            Value->Termine()->Add(this);
    } else {
        SetOwner(nullptr);
    }
}

// To be called after a change, so that the molecules see the new state. Without a plan, or in a
// plan without molecules, it does nothing.
void TZETTermin::UpdateMolecule()
{
    if (TZETPlan* plan = Plan())
        if (plan->Molecules())
            plan->Molecules()->Update(this);
}

void TZETTermin::SetBlockID(const QString& Value)
{
    // The molecule is updated only if ZETSetField returns true; the block is the one simple text
    // here whose setter does so.
    if (ZETSetField(this, FBlockID, Value))
        UpdateMolecule();
}

int32_t TZETTermin::Schiene() const
{
    const TZETVeranstaltung* lesson = Veranstaltung();
    return lesson ? lesson->Schiene() : 0;
}

// Copies the content into the own list and never replaces the list object. Unlike the setters for
// teachers, rooms and resources it touches neither back-references nor molecules.
void TZETTermin::SetJoker(const TZETTeamsliste* Value)
{
    if (Value != FJoker)
        FJoker->Assign(Value);
}

namespace {

// The reference lists of an appointment: back-references first, then the
// content, then the molecule of the appointment.
void AssignTerminList(TZETTermin* ATermin, TMarletDataList* AnOwn, const TMarletDataList* Value)
{
    // Assigning a list to itself must stop here, before references are exchanged for the same
    // entries and the list is copied onto itself.
    if (Value == AnOwn)
        return;
    // Has to run while AnOwn still holds the old entries; after Assign nobody could tell which
    // objects lose their reference to the appointment.
    ReplaceReferences(ATermin, AnOwn, Value);
    AnOwn->Assign(Value);
    if (TZETPlan* plan = ATermin->Plan())
        if (plan->Molecules())
            plan->Molecules()->Update(ATermin);
}

} // namespace

void TZETTermin::SetLehrer(const TZETLehrerliste* Value)
{
    AssignTerminList(this, FLehrer, Value);
}

void TZETTermin::SetRessourcen(const TZETRessourcenliste* Value)
{
    AssignTerminList(this, FRessourcen, Value);
}

void TZETTermin::SetRaeume(const TZETRaumliste* Value)
{
    AssignTerminList(this, FRaeume, Value);
}

// Subject, room type, classes and students are looked up in the lesson on each call. Moving the
// appointment with SetVeranstaltung therefore changes them at once, and without a lesson they are
// null.
TZETFach* TZETTermin::Fach() const
{
    const TZETVeranstaltung* lesson = Veranstaltung();
    return lesson ? lesson->Fach() : nullptr;
}

TZETRaumtyp* TZETTermin::Raumtyp() const
{
    const TZETVeranstaltung* lesson = Veranstaltung();
    return lesson ? lesson->Raumtyp() : nullptr;
}

TZETKlassenliste* TZETTermin::Klassen() const
{
    const TZETVeranstaltung* lesson = Veranstaltung();
    return lesson ? lesson->Klassen() : nullptr;
}

TZETSchuelerliste* TZETTermin::Schueler() const
{
    const TZETVeranstaltung* lesson = Veranstaltung();
    return lesson ? lesson->Schueler() : nullptr;
}

QString TZETTermin::Raum() const
{
    return CodesOf(FRaeume);
}

// The first source that applies wins: the own period, then the own weeks if not empty, then the
// weeks of the lesson. With an own period the own weeks are ignored, even if they are set. Without
// any source the result is an empty set.
TZETWeeks TZETTermin::Weeks() const
{
    if (FPeriode)
        return FPeriode->Wochen();
    if (!FWochen.IsEmpty())
        return FWochen;
    const TZETVeranstaltung* lesson = Veranstaltung();
    return lesson ? lesson->Weeks() : TZETWeeks();
}

// The own period goes before that of the lesson. Own weeks play no part here, so an appointment
// with own weeks but no own period still reports the period of the lesson.
TZETPeriode* TZETTermin::GetPeriode() const
{
    if (FPeriode)
        return FPeriode;
    const TZETVeranstaltung* lesson = Veranstaltung();
    return lesson ? lesson->Periode() : nullptr;
}

QString TZETTermin::KursBemerkung() const
{
    const TZETVeranstaltung* lesson = Veranstaltung();
    return AppendWithSeparator(lesson ? lesson->Bemerkung() : QString(), FBemerkung, QStringLiteral(". "));
}

TZETZeitrahmen* TZETTermin::Zeitrahmen() const
{
    // With a lesson its time frame is final, even if it is null. The frame from the plan settings
    // serves only appointments without a lesson.
    if (const TZETVeranstaltung* lesson = Veranstaltung())
        return lesson->Zeitrahmen();
    const TZETPlan* plan = Plan();
    return plan && plan->Einstellungen() ? plan->Einstellungen()->Zeitrahmen() : nullptr;
}

bool TZETTermin::IgnoreRoom() const
{
    const TZETVeranstaltung* lesson = Veranstaltung();
    return lesson && lesson->IgnoreRoom();
}

// Meant for one of the reference lists of this appointment. The back-references go first because
// they are found through the entries, which Clear then removes; the molecule is updated last, from
// the emptied list.
void TZETTermin::Clear(TMarletDataList* Values)
{
    if (!Values)
        return;
    RemovePlanReferences(this, Values);
    Values->Clear();
    UpdateMolecule();
}

// Takes out a single room in the same order as Clear: back-reference, list entry, molecule.
void TZETTermin::ClearRoom(TZETRaum* Value)
{
    RemovePlanReference(this, Value);
    FRaeume->Remove(Value);
    UpdateMolecule();
}

void TZETTermin::ClearTeacher(TZETLehrer* Value)
{
    RemovePlanReference(this, Value);
    FLehrer->Remove(Value);
    UpdateMolecule();
}

void TZETTermin::ClearLehrer()
{
    FLehrer->Clear();
    UpdateMolecule();
}

void TZETTermin::ClearRaeume()
{
    FRaeume->Clear();
    UpdateMolecule();
}

// Without a lesson the answer is false, so an appointment on its own does not count as repeating.
bool TZETTermin::Reoccur() const
{
    const TZETVeranstaltung* lesson = Veranstaltung();
    return lesson && lesson->Reoccur();
}

void TZETTermin::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETTermin*>(AnObject);
    if (!source)
        return;
    // The base part comes first and sets the timing. The setters for rooms, resources and teachers
    // then also enter the back-references and update the molecule, which is why the lists are not
    // copied directly.
    TZETAbstrakterTermin::Assign(AnObject);
    SetAttribute(source->Attribute());
    SetBemerkung(source->Bemerkung());
    SetBlockID(source->BlockID());
    SetIntern(source->Intern());
    SetJoker(source->Joker());
    SetRaeume(source->Raeume());
    SetRessourcen(source->Ressourcen());
    SetLehrer(source->Lehrer());
    SetSchiene(source->Schiene());
    SetPeriode(source->Periode());
    SetSollDauer(source->SollDauer());
    SetWochen(source->Wochen());
}

QString TZETTermin::GetDisplayName() const
{
    const TZETVeranstaltung* lesson = Veranstaltung();
    // The class codes and the subject come from the lesson, so without one only the plain word is
    // shown.
    if (!lesson)
        return platform::ResStr(STermin);
    const QString subject = lesson->Fach() ? lesson->Fach()->Kuerzel() : QString();
    const QString head = AppendWithSeparator(CodesOf(lesson->Klassen()), subject, QStringLiteral(" / "));
    const QString text =
        JoinParts({TimeText(this), head, FBlockID, CodesOf(FLehrer), CodesOf(FRaeume)});
    return platform::ResStr(STermin) + QStringLiteral(": ") + text;
}

void TZETTermin::InitProperties()
{
    TZETAbstrakterTermin::InitProperties();
    FAttribute = 0;
    FBemerkung = QString();
    FBlockID = QString();
    FIntern = QString();
    // The four lists are created here and must exist before anything else is done: the setters,
    // CodesOf callers and ReadProperties work on these objects, and the setters use them without a
    // null check.
    FLehrer = NewDataList<TZETLehrerliste>(this, false);
    FRessourcen = NewDataList<TZETRessourcenliste>(this, false);
    FRaeume = NewDataList<TZETRaumliste>(this, false);
    FJoker = NewDataList<TZETTeamsliste>(this, false);
    FSchiene = 0;
    FSollDauer = 0;
    FPeriode = nullptr;
    FWochen = TZETWeeks();
    FTerminTag = 0;
}

namespace {

// Removes every change of the plan that refers to the appointment.
void LoescheTerminVertretungen(TZETPlan* APlan, const TZETTermin* T)
{
    TZETAenderungsliste* changes = APlan->Aenderungen();
    // Counting down keeps the remaining indexes valid after a Delete. The check inside covers the
    // case in which one Delete shortens the list by more than one entry: with i at 4 and only 3
    // left, it goes on until i is 2.
    for (int32_t i = changes->Count() - 1; i >= 0; --i) {
        if (i >= changes->Count())
            continue;
        TZETAenderung* change = changes->GetItem(i);
        bool refers = change->ATermin() == T;
        if (const auto* standIn = dynamic_cast<const TZETVertretung*>(change))
            refers = refers || standIn->NeuerTermin() == T || standIn->TauschTermin() == T;
        if (refers)
            changes->Delete(i);
    }
}

} // namespace

void TZETTermin::FreeProperties()
{
    // The plan is used below without a null check, so NeedsReleaseCleanup() may only be true while
    // the appointment still has one.
    if (NeedsReleaseCleanup()) {
        TZETPlan* plan = Plan();
        RemovePlanReferences(this, plan->Klassen());
        RemovePlanReferences(this, plan->Lehrer());
        RemovePlanReferences(this, plan->Raeume());
        RemovePlanReferences(this, plan->Faecher());
        RemovePlanReferences(this, plan->Ressourcen());
        RemovePlanReferences(this, plan->Schueler());
        // Molecules, changes and assignments all point to this appointment. They are cleared while
        // the object is still complete, so that nothing in the plan refers to it once its lists
        // are gone.
        if (plan->Molecules())
            plan->Molecules()->RemoveTermin(this);
        if (plan->Aenderungen() && plan->Aenderungen()->Count() > 0)
            LoescheTerminVertretungen(plan, this);
        if (TZETZuweisungsliste* assignments = plan->Zuweisungen())
            for (int32_t i = assignments->Count() - 1; i >= 0; --i)
                if (i < assignments->Count() && assignments->GetItem(i)->ATermin() == this)
                    assignments->Delete(i);
    }
    // Each pointer is set to null right after its release, so no member keeps the address of a
    // released list. The base class follows last, in reverse order of InitProperties.
    Release(FJoker);
    FJoker = nullptr;
    Release(FRaeume);
    FRaeume = nullptr;
    Release(FRessourcen);
    FRessourcen = nullptr;
    Release(FLehrer);
    FLehrer = nullptr;
    TZETAbstrakterTermin::FreeProperties();
}

void TZETTermin::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAbstrakterTermin::ReadProperties(AReader);
    FAttribute = AReader.ReadByte(QStringLiteral("Attributes"), 0);
    FBemerkung = AReader.ReadString(QStringLiteral("Comment"), QString());
    FBlockID = AReader.ReadString(QStringLiteral("Block"), QString());
    FIntern = AReader.ReadString(QStringLiteral("Internal"), QString());
    // Fills the lists made by InitProperties rather than creating new ones. This goes past the
    // setters, so this method itself enters no back-references and updates no molecules.
    AReader.ReadDataList(QStringLiteral("Wildcard"), FJoker);
    AReader.ReadDataList(QStringLiteral("Rooms"), FRaeume);
    AReader.ReadDataList(QStringLiteral("Teacher"), FLehrer);
    AReader.ReadDataList(QStringLiteral("Resources"), FRessourcen);
    FSchiene = AReader.ReadLongInt(QStringLiteral("Focus"), 0);
    FPeriode = AReader.ReadDataObjectRefAs<TZETPeriode>(QStringLiteral("Period"));
    FSollDauer = AReader.ReadSingle(QStringLiteral("SetDuration"));
    FWochen = StringToWeeks(AReader.ReadString(QStringLiteral("Weeks"), QString()));
}

void TZETTermin::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAbstrakterTermin::WriteProperties(AWriter);
    AWriter.WriteByte(QStringLiteral("Attributes"), FAttribute);
    AWriter.WriteString(QStringLiteral("Comment"), FBemerkung, QString());
    AWriter.WriteString(QStringLiteral("Block"), FBlockID, QString());
    AWriter.WriteString(QStringLiteral("Internal"), FIntern, QString());
    AWriter.WriteDataList(QStringLiteral("Wildcard"), FJoker);
    AWriter.WriteDataList(QStringLiteral("Rooms"), FRaeume);
    AWriter.WriteDataList(QStringLiteral("Teacher"), FLehrer);
    AWriter.WriteDataList(QStringLiteral("Resources"), FRessourcen);
    // Some keys differ from the member names, such as Focus for FSchiene and Wildcard for FJoker.
    // They belong to the file format and have to stay the same as in ReadProperties.
    AWriter.WriteLongInt(QStringLiteral("Focus"), FSchiene, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("Period"), FPeriode);
    AWriter.WriteSingle(QStringLiteral("SetDuration"), FSollDauer);
    AWriter.WriteString(QStringLiteral("Weeks"), WeeksToString(FWochen));
}

// ---------------------------------------------------------------------------
// TZETTerminliste

TZETTermin* TZETTerminliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETTermin>(TMarletDataList::GetItem(Index));
}

QString TZETTerminliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Termine");
}

namespace {

// The positions of the items before a sort began: the tie-break must not
// follow the items while the sort swaps them, or the order would not be
// total and equal items would not keep their order.
thread_local const std::unordered_map<const TMarletDataAbstractObject*, int32_t>* GSortPositions = nullptr;

// During a sort the position comes from the saved table, otherwise from the owner list. Null,
// unlisted or unknown items get 9999, which puts them behind the others in lists of normal length.
int32_t ListPosition(const TZETAbstrakterTermin* T)
{
    if (!T)
        return 9999;
    if (GSortPositions) {
        const auto it = GSortPositions->find(T);
        return it != GSortPositions->end() ? it->second : 9999;
    }
    const auto* list = dynamic_cast<const TMarletDataList*>(T->Owner());
    const int32_t index = list ? list->IndexOf(T) : -1;
    return index < 0 ? 9999 : index;
}

} // namespace

void TZETTerminliste::Sort()
{
    std::unordered_map<const TMarletDataAbstractObject*, int32_t> positions;
    // Items are numbered before the first swap. If the same item occurs twice, emplace keeps the
    // first index.
    for (int32_t i = 0; i < Count(); ++i)
        positions.emplace(Item(i), i);
    // The former pointer is kept and put back, so a sort started inside another one leaves the
    // outer table in force.
    const auto* previous = GSortPositions;
    GSortPositions = &positions;
    try {
        TMarletDataList::Sort();
    } catch (...) {
        // The table is a local variable. Without this reset an exception would leave the thread's
        // pointer aimed at a destroyed map, and the next comparison would read from it.
        GSortPositions = previous;
        throw;
    }
    GSortPositions = previous;
}

int32_t TZETTerminliste::CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2)
{
    const auto* t1 = dynamic_cast<const TZETAbstrakterTermin*>(Item1);
    const auto* t2 = dynamic_cast<const TZETAbstrakterTermin*>(Item2);
    auto position = [](const TZETAbstrakterTermin* T) { return ListPosition(T); };
    const int32_t p1 = position(t1);
    const int32_t p2 = position(t2);
    // Positions are distinct within one list, which makes the order total;
    // equal positions (items outside a list) fall back to identity.
    auto byPosition = [&]() -> int32_t {
        if (p1 != p2)
            return p1 - p2;
        return Item1 == Item2 ? 0 : (Item1 < Item2 ? -1 : 1);
    };
    const bool s1 = t1 && t1->Scheduled();
    const bool s2 = t2 && t2->Scheduled();
    // Unscheduled items go behind the scheduled ones and keep their former order among themselves.
    if (!s1 && !s2)
        return byPosition();
    if (!s1)
        return 1;
    if (!s2)
        return -1;
    // Hours counted through the week: Monday 08:00 is 24 + 8 = 32 and Tuesday 07:30 is 48 + 7.5 =
    // 55.5, so Monday comes first. Day and start are read through the switch, so the order follows
    // the timetable being shown. The end time has no influence.
    const double m1 = int(t1->Wochentag()) * 24.0 + t1->Start() * 24.0;
    const double m2 = int(t2->Wochentag()) * 24.0 + t2->Start() * 24.0;
    if (m1 < m2)
        return -1;
    if (m1 > m2)
        return 1;
    return byPosition();
}

void TZETTerminliste::RemoveItem(TZETTermin* T)
{
    if (!T || !Contains(T))
        return;
    // Looked up before the removal, because the way to the lesson leads through the owner of the
    // appointment.
    TZETVeranstaltung* lesson = T->Veranstaltung();
    Remove(T);
    // A lesson that loses its last appointment this way is taken out of the plan as well. Taking
    // an appointment out with Remove alone does not have this effect.
    if (lesson && Count() == 0)
        if (TZETPlan* plan = lesson->Plan())
            if (plan->Veranstaltungen()->Contains(lesson))
                plan->Veranstaltungen()->Remove(lesson);
}

// ---------------------------------------------------------------------------
// TZETAufsicht

TZETAufsichtsbereich* TZETAufsicht::Aufsichtsbereich() const
{
    TMarletDataAbstractObject* list = Owner();
    return dynamic_cast<TZETAufsichtsliste*>(list) ? dynamic_cast<TZETAufsichtsbereich*>(list->Owner()) : nullptr;
}

TZETZeitrahmen* TZETAufsicht::Zeitrahmen() const
{
    const TZETAufsichtsbereich* area = Aufsichtsbereich();
    return area ? area->Zeitrahmen() : nullptr;
}

void TZETAufsicht::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETAufsicht*>(AnObject);
    if (!source)
        return;
    TZETAbstrakterTermin::Assign(AnObject);
    SetLehrer(source->Lehrer());
}

QString TZETAufsicht::GetDisplayName() const
{
    const TZETAufsichtsbereich* area = Aufsichtsbereich();
    // Teacher and area may both be missing; their empty texts are dropped by JoinParts.
    const QString text = JoinParts({TimeText(this), FLehrer ? FLehrer->Kuerzel() : QString(),
                                    area ? area->Kuerzel() : QString()});
    return platform::ResStr(SAufsicht) + QStringLiteral(": ") + text;
}

void TZETAufsicht::InitProperties()
{
    TZETAbstrakterTermin::InitProperties();
    FLehrer = nullptr;
}

void TZETAufsicht::FreeProperties()
{
    if (NeedsReleaseCleanup()) {
        TZETPlan* plan = Plan();
        // The teacher keeps a list of supervisions, so this one has to be taken out before it
        // disappears.
        if (FLehrer && FLehrer->Aufsichten())
            FLehrer->Aufsichten()->Remove(this);
        if (TZETAenderungsliste* changes = plan->Aenderungen())
            for (int32_t i = changes->Count() - 1; i >= 0; --i) {
                // Same guard as for appointments: a Delete may leave fewer entries than i expects.
                if (i >= changes->Count())
                    continue;
                auto* standIn = dynamic_cast<TZETAufsichtsVertretung*>(changes->GetItem(i));
                if (standIn && standIn->ATermin() == this)
                    changes->Delete(i);
            }
    }
    TZETAbstrakterTermin::FreeProperties();
}

void TZETAufsicht::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAbstrakterTermin::ReadProperties(AReader);
    // Uses the setter, unlike the direct assignments in the base class, so a loaded teacher is
    // handled the same way as one set later.
    SetLehrer(AReader.ReadDataObjectRefAs<TZETLehrer>(QStringLiteral("Teacher")));
}

void TZETAufsicht::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAbstrakterTermin::WriteProperties(AWriter);
    AWriter.WriteDataObjectRef(QStringLiteral("Teacher"), FLehrer);
}

TZETAufsicht* TZETAufsichtsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETAufsicht>(TMarletDataList::GetItem(Index));
}

QString TZETAufsichtsliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Aufsichten");
}

// ---------------------------------------------------------------------------
// Time preferences and blocked times

void TZETAbstraktePraeferenz::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETAbstraktePraeferenz*>(AnObject);
    if (!source)
        return;
    TZETDataObject::Assign(AnObject);
    SetName(source->Name());
    SetStart(source->Start());
    SetEnde(source->Ende());
    SetTagesStart(source->TagesStart());
    SetTagesEnde(source->TagesEnde());
    SetWochenstart(source->Wochenstart());
    SetWochenende(source->Wochenende());
    SetWert(source->Wert());
    SetSchiene(source->Schiene());
    SetTyp(source->Typ());
    SetKategorie(source->Kategorie());
    SetTeam(source->Team());
    SetReoccur(source->Reoccur());
    SetGanztaegig(source->Ganztaegig());
    SetSystemCreated(source->SystemCreated());
}

void TZETAbstraktePraeferenz::InitProperties()
{
    TZETBasisObject::InitProperties();
    FName = QString();
    FStart = 0;
    FEnde = 0;
    FTagesStart = 0;
    FTagesEnde = 0;
    FWochenstart = TZETDay::zetNoDay;
    FWochenende = TZETDay::zetNoDay;
    FWert = 0;
    FSchiene = 0;
    // Type 1 is shown as X in the display text. Together with FReoccur, this is a start value
    // other than zero, empty or false.
    FTyp = 1;
    FKategorie = nullptr;
    FTeam = nullptr;
    FReoccur = true;
    FGanztaegig = false;
    FSystemCreated = false;
}

void TZETAbstraktePraeferenz::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    FName = AReader.ReadString(QStringLiteral("Name"), QString());
    FStart = AReader.ReadDateTime(QStringLiteral("Start"), 0);
    FEnde = AReader.ReadDateTime(QStringLiteral("End"), 0);
    FTagesStart = AReader.ReadDateTime(QStringLiteral("WeekdaysStart"), 0);
    FTagesEnde = AReader.ReadDateTime(QStringLiteral("WeekdaysEnd"), 0);
    // Both weekdays pass through ToDay, so a byte above 7 in the file ends up as no day.
    FWochenstart = ToDay(AReader.ReadByte(QStringLiteral("WeekStart"), 0));
    FWochenende = ToDay(AReader.ReadByte(QStringLiteral("Weekend"), 0));
    FWert = AReader.ReadSingle(QStringLiteral("Value"), 0);
    FSchiene = AReader.ReadLongInt(QStringLiteral("Focus"), 0);
    FTyp = AReader.ReadLongInt(QStringLiteral("Type"));
    FKategorie = AReader.ReadDataObjectRefAs<TZETFarbSchluessel>(QStringLiteral("Category"));
    FTeam = AReader.ReadDataObjectRefAs<TZETTeam>(QStringLiteral("Group"));
    // The default is true here, in WriteProperties and in InitProperties. The three must agree, or
    // a preference without this entry would change its meaning on loading.
    FReoccur = AReader.ReadBoolean(QStringLiteral("Reoccur"), true);
    FGanztaegig = AReader.ReadBoolean(QStringLiteral("AllDay"), false);
    FSystemCreated = AReader.ReadBoolean(QStringLiteral("tesmarCreated"), false);
}

void TZETAbstraktePraeferenz::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Name"), FName, QString());
    AWriter.WriteDateTime(QStringLiteral("Start"), FStart, 0);
    AWriter.WriteDateTime(QStringLiteral("End"), FEnde, 0);
    AWriter.WriteDateTime(QStringLiteral("WeekdaysStart"), FTagesStart, 0);
    AWriter.WriteDateTime(QStringLiteral("WeekdaysEnd"), FTagesEnde, 0);
    AWriter.WriteByte(QStringLiteral("WeekStart"), uint8_t(FWochenstart), 0);
    AWriter.WriteByte(QStringLiteral("Weekend"), uint8_t(FWochenende), 0);
    AWriter.WriteSingle(QStringLiteral("Value"), FWert, 0);
    AWriter.WriteLongInt(QStringLiteral("Focus"), FSchiene, 0);
    AWriter.WriteLongInt(QStringLiteral("Type"), FTyp);
    AWriter.WriteDataObjectRef(QStringLiteral("Category"), FKategorie);
    AWriter.WriteDataObjectRef(QStringLiteral("Group"), FTeam);
    AWriter.WriteBoolean(QStringLiteral("Reoccur"), FReoccur, true);
    AWriter.WriteBoolean(QStringLiteral("AllDay"), FGanztaegig, false);
    AWriter.WriteBoolean(QStringLiteral("tesmarCreated"), FSystemCreated, false);
}

namespace {

// The type mark, the program's mark, the repetition mark, the name and the
// weekday with times or the dates.
QString PraeferenzText(const TZETAbstraktePraeferenz* P)
{
    // Builds a short mark in front of the name. Type 1 gives X, type 3 gives x3, type 0 gives _0
    // and type -2 gives _2. A leading A marks entries created by the system and a trailing E those
    // that do not repeat, so a system entry of type 1 without repetition starts with AXE.
    QString type;
    if (P->Typ() == 1)
        type = QStringLiteral("X");
    else if (P->Typ() > 1)
        type = QStringLiteral("x%1").arg(P->Typ());
    else
        type = QStringLiteral("_%1").arg(std::abs(int64_t(P->Typ())));
    if (P->SystemCreated())
        type.prepend(QLatin1Char('A'));
    if (!P->Reoccur())
        type.append(QLatin1Char('E'));
    return JoinParts({type, P->Name()});
}

} // namespace

QString TZETZeitpraeferenz::GetDisplayName() const
{
    return platform::ResStr(SZeitpraeferenz) + QStringLiteral(": ") + PraeferenzText(this);
}

QString TZETSperrung::GetDisplayName() const
{
    return platform::ResStr(SSperrung) + QStringLiteral(": ") + PraeferenzText(this);
}

// The typed GetItem overrides add only a checked cast to the item class; the lookup itself,
// including the handling of the index, is left to TMarletDataList.
TZETAbstraktePraeferenz* TZETAbstraktePraeferenzenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETAbstraktePraeferenz>(TMarletDataList::GetItem(Index));
}

TZETZeitpraeferenz* TZETZeitPraeferenzenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETZeitpraeferenz>(TMarletDataList::GetItem(Index));
}

QString TZETZeitPraeferenzenliste::GetListDisplayName() const
{
    return QStringLiteral("Zeitpräferenzenliste");
}
