/*
 * Implements lessons, the blocks that group them and the lists that hold them, from linking and
 * derived values to loading, saving and teardown. A lesson is linked both ways with its classes,
 * teachers and subject, so the setters for these exchange the back-references while the old value
 * is still in place and only then store the new one. Reading fills the fields directly, past those
 * setters, and then repairs values from older formats. On release a lesson first withdraws from
 * the plan, its calendar and its molecules, and only then gives up its own lists. Sorting a lesson
 * list relies on a per-thread text cache that BeforeSort fills and AfterSort empties.
 */
#include "plan/uPlandaten.h"

#include <unordered_map>

#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlaneintraege.h"

namespace {

// Files older than these data formats are repaired while a lesson is read.
constexpr const char* GroupFixupFormat = "6.0.101";
constexpr const char* CourseNoFixupFormat = "6.0.123";
constexpr const char* CourseNoFixupFormat2 = "6.0.165";
// Blocks of files older than this format still name their class and course type.
constexpr const char* BlockClassFormat = "6.0.135";

// The attributes of a newly initialised lesson. ReadProperties falls back to 0 instead when a file
// holds no EventAttributes, so changing this value affects new lessons but not what such files
// load as.
const TZETVeranstaltungsattribute DefaultAttributes = TZETVeranstaltungsattribute::FromBits(1030);

// The data format of the file being read into AnObject's plan; empty when
// the object is not read into a plan.
bool ReadFormatBelow(const TZETBasisObject* AnObject, const char* AFormat)
{
    // Without a plan there is no format to compare, so the answer is false and no repair runs.
    const TZETPlan* plan = AnObject->Plan();
    return plan && VersionBelow(plan->DataformatVersion(), AFormat);
}

// Shared body of the list setters that exchange no back-references themselves. A missing own list,
// as after FreeProperties, makes the call do nothing.
template <class L>
void AssignList(L* AnOwn, const L* Value)
{
    // Handing a list to its own setter must not reach Assign, where source and target would be the
    // same object.
    if (AnOwn && Value != AnOwn)
        AnOwn->Assign(Value);
}

} // namespace

// ---------------------------------------------------------------------------
// TZETVeranstaltung: setters

void TZETVeranstaltung::SetKlassen(const TZETKlassenliste* Value)
{
    // Compares the list objects, not their contents: another list with the same classes still runs
    // through the whole exchange.
    if (Value == FKlassen)
        return;
    // Has to come before Assign, because the old classes can only be found while FKlassen still
    // holds them.
    ReplaceReferences(this, FKlassen, Value);
    FKlassen->Assign(Value);
    // Update is given nothing but the lesson, so the new classes must already stand in FKlassen at
    // this point.
    if (TZETPlan* plan = Plan())
        if (plan->Molecules())
            plan->Molecules()->Update(this);
}

void TZETVeranstaltung::SetLehrer(const TZETLehrerliste* Value)
{
    if (Value == FLehrer)
        return;
    // Same order as in SetKlassen: the outgoing teachers are needed for the exchange and are gone
    // from the list after Assign.
    ReplaceReferences(this, FLehrer, Value);
    FLehrer->Assign(Value);
}

void TZETVeranstaltung::SetTermine(const TZETTerminliste* Value)
{
    AssignList(FTermine, Value);
}

void TZETVeranstaltung::SetRaeume(const TZETRaumliste* Value)
{
    AssignList(FRaeume, Value);
}

void TZETVeranstaltung::SetJoker(const TZETTeamsliste* Value)
{
    AssignList(FJoker, Value);
}

void TZETVeranstaltung::SetRessourcen(const TZETRessourcenliste* Value)
{
    AssignList(FRessourcen, Value);
}

void TZETVeranstaltung::SetSchueler(const TZETSchuelerliste* Value)
{
    AssignList(FSchueler, Value);
}

void TZETVeranstaltung::SetZeitpraeferenzen(const TZETZeitPraeferenzenliste* Value)
{
    AssignList(FZeitpraeferenzen, Value);
}

void TZETVeranstaltung::SetRessourcenvorgaben(const TZETRessourcenvorgaben* Value)
{
    AssignList(FRessourcenvorgaben, Value);
}

void TZETVeranstaltung::SetJahresverteilung(const TMarletIntegerArray* Value)
{
    // Null does not empty the distribution; it leaves the stored one as it is.
    if (!Value || Value == FJahresverteilung.get())
        return;
    // Different lengths already decide the matter, and the loop then does not run, so no index
    // beyond the shorter array is asked for. With equal lengths it stops at the first difference:
    // 2, 3, 5 against 2, 4, 5 ends after the second value.
    bool same = Value->Count() == FJahresverteilung->Count();
    for (int32_t i = 0; same && i < Value->Count(); ++i)
        same = Value->GetValue(i) == FJahresverteilung->GetValue(i);
    // Equal contents in another array object are no change, so the lesson is not reported as
    // changed for them.
    if (same)
        return;
    FJahresverteilung->Assign(Value);
    Change();
}

void TZETVeranstaltung::SetFach(TZETFach* Value)
{
    if (Value == FFach)
        return;
    // Takes the old subject from FFach and the new one from Value, so it must run before the field
    // is overwritten.
    ReplaceReference(this, FFach, Value);
    FFach = Value;
    Change();
}

void TZETVeranstaltung::SetPeriode(TZETPeriode* Value)
{
    if (Value == FPeriode)
        return;
    FPeriode = Value;
    // The period's weeks are copied once. Setting the period back to null leaves this copy in
    // FWochen, so the lesson keeps the weeks of its last period. While a period is set, Weeks asks
    // the period itself and so follows later changes to it.
    if (FPeriode)
        FWochen = FPeriode->Wochen();
    Change();
}

void TZETVeranstaltung::SetBlockID(const QString& Value)
{
    if (Value == FBlockID)
        return;
    // Runs while the lesson still reports its old block ID; storing the new one first would hide
    // from the relinking which block the lesson comes from.
    SetzeBlockVerkettung(this, Value);
    FBlockID = Value;
    Change();
}

void TZETVeranstaltung::SetUnterrichtsart(TZETUnterrichtsart* Value)
{
    if (Value == FUnterrichtsart)
        return;
    // Needs the old and the new lesson type together, hence before the field changes.
    AktualisiereKurswahlUnterrichtsart(this, FUnterrichtsart, Value);
    FUnterrichtsart = Value;
    Change();
}

// ---------------------------------------------------------------------------
// TZETVeranstaltung: derived values

int32_t TZETVeranstaltung::Fachfolge() const
{
    // 0 stands for "not set", so a lesson cannot use it to override its subject. With 4 at the
    // subject, a lesson value of 2 gives 2 and a lesson value of 0 gives 4.
    if (FFachfolge != 0)
        return FFachfolge;
    return FFach ? FFach->Fachfolge() : 0;
}

TZETVeranstaltungskategorie* TZETVeranstaltung::Kategorie() const
{
    // Only the first class counts, even if the lesson has several. A category found for it wins
    // over the lesson's own one, which serves as the fallback for lessons without classes or
    // without such an entry.
    if (FKlassen && FKlassen->Count() > 0)
        if (TZETVeranstaltungskategorie* category = GetStundentafelKategorie(FKlassen->GetItem(0), this))
            return category;
    return FKategorie;
}

float TZETVeranstaltung::Klassenfaktor() const
{
    // The period's factor applies only if both the period and the attribute are present; otherwise
    // the stored factor counts, also when the lesson has a period.
    if (FPeriode && FVeranstaltungsattribute.Contains(TZETVeranstaltungsattribut::vmFaktorAutomBerechnen))
        return FPeriode->Faktor();
    return FKlassenfaktor;
}

float TZETVeranstaltung::Lehrerfaktor() const
{
    // Goes through Klassenfaktor rather than the field, so a factor taken from the period reaches
    // the teacher too. With a period factor of 0.5 and stored factors of 1.0 for the class and 2.0
    // for the teacher, both attributes together give the teacher 0.5, this one alone gives 1.0,
    // and without it the result is 2.0.
    if (FVeranstaltungsattribute.Contains(TZETVeranstaltungsattribut::vmGleicherFaktor))
        return Klassenfaktor();
    return FLehrerfaktor;
}

TZETWeeks TZETVeranstaltung::Weeks() const
{
    // A period hides the lesson's own weeks completely. If the period's set is empty, the result
    // is every week and not FWochen.
    const TZETWeeks result = FPeriode ? FPeriode->Wochen() : FWochen;
    if (!result.IsEmpty())
        return result;
    // Every week, made once: asked for each occurrence of each appointment.
    static const TZETWeeks alle = [] {
        TZETWeeks all;
        for (TZETWeek week = ZETFirstWeek; week <= ZETLastWeek; ++week)
            all.Include(week);
        return all;
    }();
    return alle;
}

int32_t TZETVeranstaltung::GetBlockBand()
{
    // Worked out anew on each call, since the block can change without the lesson knowing. The own
    // band is only the starting value: with an own band of 2 and a matching block of band 5 the
    // result is 5, and if no block bears the ID it stays 2. A block band of 0 also replaces the
    // own one.
    FBlockBand = FBand;
    // The ID must not be empty here, because FindBlock compares names and would match a block
    // without a name.
    if (!FBlockID.isEmpty())
        if (TZETPlan* plan = Plan())
            if (TZETBlock* block = plan->Blockungen()->FindBlock(FBlockID))
                FBlockBand = block->Band();
    return FBlockBand;
}

bool TZETVeranstaltung::IgnoreRoom() const
{
    // A single slash as room text says that the lesson needs no room; DefaultRoom then returns
    // none, even if the room list has entries.
    return FRaum == QLatin1String("/");
}

TZETRaum* TZETVeranstaltung::DefaultRoom()
{
    // The room text decides in three steps: a slash means no room, an empty text means the first
    // room of the lesson's list, and any other text is looked up among the plan's rooms.
    if (IgnoreRoom())
        return nullptr;
    if (FRaum.isEmpty()) {
        // Set afresh on each call, so an older cached room cannot survive in this branch.
        FDefaultRoom = FRaeume->Count() > 0 ? FRaeume->GetItem(0) : nullptr;
        return FDefaultRoom;
    }
    TZETPlan* plan = Plan();
    if (!plan)
        return nullptr;
    // The cache is used only while the room is still one of the plan's:
    // a room freed since would leave it pointing nowhere.
    const TZETRaumliste* rooms = plan->Raeume();
    if (FDefaultRoom) {
        bool present = false;
        // Compares addresses only and does not touch the cached room, which may already be freed.
        for (int32_t i = 0; !present && i < rooms->Count(); ++i)
            present = rooms->Item(i) == FDefaultRoom;
        // The presence test has to stand first, as it is what allows Kuerzel to be read. The
        // comparison with FRaum then catches a room text that was changed, or a room that was
        // renamed, since the last call.
        if (present && FDefaultRoom->Kuerzel() == FRaum)
            return FDefaultRoom;
        FDefaultRoom = nullptr;
    }
    // An entry that is not a room counts as not found. A failed search is not remembered, so a
    // room added to the plan later is found by the next call.
    auto* room = dynamic_cast<TZETRaum*>(rooms->Find(FRaum, false, true));
    if (room)
        FDefaultRoom = room;
    return room;
}

TZETZeitrahmen* TZETVeranstaltung::Zeitrahmen() const
{
    // The first class alone decides. Its time frame is returned as it is, so a class without one
    // does not lead on to the plan settings.
    if (FKlassen && FKlassen->Count() > 0)
        return FKlassen->GetItem(0)->Timeframe();
    const TZETPlan* plan = Plan();
    return plan && plan->Einstellungen() ? plan->Einstellungen()->Zeitrahmen() : nullptr;
}

void TZETVeranstaltung::Clear(TMarletDataList* Values)
{
    if (!Values)
        return;
    // The items are needed to find the back-references, so this must come before the list is
    // emptied.
    RemovePlanReferences(this, Values);
    Values->Clear();
}

void TZETVeranstaltung::ClearRoom(TZETRaum* Value)
{
    RemovePlanReference(this, Value);
    FRaeume->Remove(Value);
}

void TZETVeranstaltung::ClearTeacher(TZETLehrer* Value)
{
    RemovePlanReference(this, Value);
    FLehrer->Remove(Value);
}

QString TZETVeranstaltung::GetDisplayName() const
{
    return QStringLiteral("Veranstaltung: ") + GetVeranstaltungText(this);
}

// ---------------------------------------------------------------------------
// TZETVeranstaltung: life cycle

void TZETVeranstaltung::Assign(const TMarletObject* AnObject)
{
    // Null, an object of another class and the lesson itself all leave the lesson unchanged.
    const auto* source = dynamic_cast<const TZETVeranstaltung*>(AnObject);
    if (!source || source == this)
        return;
    SetTermine(source->FTermine);
    SetBand(source->FBand);
    SetBlock(source->FBlock);
    SetBlockNext(source->FBlockNext);
    SetBlockIndex(source->FBlockIndex);
    SetDoppelstundenMin(source->FDoppelstundenMin);
    SetDoppelstundenMax(source->FDoppelstundenMax);
    SetReoccur(source->FReoccur);
    SetKlassen(source->FKlassen);
    SetInfo(source->FInfo);
    SetJahresverteilung(source->FJahresverteilung.get());
    // Must stay ahead of SetWochen below. This setter overwrites FWochen with the period's weeks,
    // and the later call puts the source's own weeks back.
    SetPeriode(source->FPeriode);
    SetBemerkung(source->FBemerkung);
    SetFach(source->FFach);
    SetGruppe(source->FGruppe);
    SetLehrer(source->FLehrer);
    SetSchiene(source->FSchiene);
    SetWochen(source->FWochen);
    SetAttribute(source->FAttribute);
    SetDifferenzierung(source->FDifferenzierung);
    SetEckStdPosition(source->FEckStdPosition);
    // Copies the field and not the result of Fachfolge, so a lesson that follows its subject's
    // order still does so after the copy.
    SetMyFachfolge(source->FFachfolge);
    SetFachstatus(source->FFachstatus);
    SetFachschwerpunkt(source->FFachschwerpunkt);
    SetGueltigeTage(source->FGueltigeTage);
    SetGueltigVon(source->FGueltigVon);
    SetGueltigBis(source->FGueltigBis);
    SetLink(source->FLink);
    SetExtern(source->FExtern);
    SetIntern(source->FIntern);
    // Takes the lesson's own category, not the one Kategorie derives from the first class, so the
    // derived one does not become fixed in the copy.
    SetEigeneKategorie(source->FKategorie);
    // Here the effective factor is copied, not the field: a source that draws 0.5 from its period
    // hands over 0.5 even if its stored factor is 1.0. The teacher factor below is treated the
    // same way.
    SetKlassenfaktor(source->Klassenfaktor());
    SetKursNr(source->FKursNr);
    SetLehrerfaktor(source->Lehrerfaktor());
    SetMaxSchuelerAnzahl(source->FMaxSchuelerAnzahl);
    SetMerkmal(source->FMerkmal);
    SetMinSchuelerAnzahl(source->FMinSchuelerAnzahl);
    SetProvider(source->FProvider);
    SetRaum(source->FRaum);
    SetRaumtyp(source->FRaumtyp);
    SetRaeume(source->FRaeume);
    SetJoker(source->FJoker);
    SetRessourcen(source->FRessourcen);
    SetRessourcenvorgaben(source->FRessourcenvorgaben);
    SetSchueler(source->FSchueler);
    SetSchuelerAnzahl(source->FSchuelerAnzahl);
    SetSchulform(source->FSchulform);
    SetUnterrichtsart(source->FUnterrichtsart);
    SetUnterrichtsform(source->FUnterrichtsform);
    SetVeranstaltungsattribute(source->FVeranstaltungsattribute);
    SetVeranstaltungsNr(source->FVeranstaltungsNr);
    SetZeitpraeferenzen(source->FZeitpraeferenzen);
    SetZeitraum(source->FZeitraum);
    SetTagesposition(source->FTagesposition);
}

void TZETVeranstaltung::InitProperties()
{
    TZETBasisObject::InitProperties();
    FBand = 0;
    FBemerkung = QString();
    FBlock = nullptr;
    FBlockID = QString();
    FBlockIndex = 0;
    FBlockNext = nullptr;
    FDoppelstundenMin = 0;
    FDoppelstundenMax = 0;
    FFach = nullptr;
    FDefaultRoom = nullptr;
    FInfo = QString();
    // The lists are created here and live until FreeProperties. Code that runs in between may rely
    // on them, as DefaultRoom does when it uses FRaeume without a test.
    FKlassen = NewDataList<TZETKlassenliste>(this, false);
    FLehrer = NewDataList<TZETLehrerliste>(this, false);
    FPeriode = nullptr;
    FReoccur = true;
    FSchiene = 0;
    FTermine = NewDataList<TZETTerminliste>(this, true);
    // The comparison is in place before sorting is switched on, so the list has its order by
    // weekday and start from the first appointment on.
    FTermine->SetOnCompare(&TZETTerminliste::CompareItems);
    FTermine->SetSorted(true);
    FWochen = TZETWeeks();
    FAttribute = QString();
    FDifferenzierung = QString();
    FEckStdPosition = TZETEckStdPosition::espKeineAngabe;
    FFachfolge = 0;
    FFachstatus = nullptr;
    FFachschwerpunkt = nullptr;
    FGruppe = QString();
    FGueltigVon = 0;
    FGueltigBis = 0;
    FGueltigeTage = 0;
    FJahresverteilung = std::make_unique<TMarletIntegerArray>();
    FKategorie = nullptr;
    // The same 1.0 is given as default to the reader and the writer. Keep the three places in
    // step, or a factor that is absent from a file loads as something else than a new lesson has.
    FKlassenfaktor = 1.0f;
    FKursNr = 0;
    FLink = QString();
    FLehrerfaktor = 1.0f;
    FMaxSchuelerAnzahl = 0;
    FMerkmal = nullptr;
    FMinSchuelerAnzahl = 0;
    FProvider = 0;
    FExtern = QString();
    FIntern = QString();
    FRaeume = NewDataList<TZETRaumliste>(this, false);
    FJoker = NewDataList<TZETTeamsliste>(this, false);
    FRaum = QString();
    FRaumtyp = nullptr;
    FRessourcen = NewDataList<TZETRessourcenliste>(this, false);
    FSchuelerAnzahl = 0;
    FSchueler = NewDataList<TZETSchuelerliste>(this, false);
    FSchulform = nullptr;
    FTagesposition = TZETTagesposition::dpGanztags;
    FUnterrichtsart = nullptr;
    FUnterrichtsform = nullptr;
    FVeranstaltungsattribute = DefaultAttributes;
    FVeranstaltungsNr = QString();
    FZeitpraeferenzen = NewDataList<TZETZeitPraeferenzenliste>(this, true);
    FZeitraum = nullptr;
    FRessourcenvorgaben = NewDataList<TZETRessourcenvorgaben>(this, true);
    // This field and the three below are run-time values: neither ReadProperties nor
    // WriteProperties handles them, so they start at 0 after loading.
    FVeranstaltungTag = 0;
    FTemperature = 0;
    FOptimum = 0;
    FBlockBand = 0;
}

void TZETVeranstaltung::RemoveReferencesToSelf()
{
    // Used without a test, so a plan is a precondition; FreeProperties calls this only if
    // NeedsReleaseCleanup agrees. It must also run before the lesson's lists are released, because
    // the last step walks FTermine.
    TZETPlan* plan = Plan();
    // Every plan object forgets the lesson, also while an appointment of it
    // still holds the object: the lesson and its appointments go together.
    for (TZETPlanobjektliste* list : {static_cast<TZETPlanobjektliste*>(plan->Klassen()),
                                      static_cast<TZETPlanobjektliste*>(plan->Lehrer()),
                                      static_cast<TZETPlanobjektliste*>(plan->Raeume()),
                                      static_cast<TZETPlanobjektliste*>(plan->Faecher()),
                                      static_cast<TZETPlanobjektliste*>(plan->Schueler()),
                                      static_cast<TZETPlanobjektliste*>(plan->Ressourcen())}) {
        for (int32_t i = 0; i < list->Count(); ++i)
            if (TZETVeranstaltungsliste* lessons = list->GetItem(i)->Veranstaltungen())
                lessons->Remove(this);
    }
    // The students' choices stay in place and lose only their course.
    TZETSchuelerliste* students = plan->Schueler();
    for (int32_t i = 0; i < students->Count(); ++i) {
        TZETKurswahlliste* choices = students->GetItem(i)->Kurswahlen();
        for (int32_t j = 0; choices && j < choices->Count(); ++j)
            if (choices->GetItem(j)->Kurs() == this)
                choices->GetItem(j)->SetKurs(nullptr);
    }
    // Of the absences only those for classes are looked at for a course, and they too are kept
    // without it.
    TZETFehlzeitenliste* absences = plan->Fehlzeiten();
    for (int32_t i = absences->Count() - 1; i >= 0; --i)
        if (auto* absence = dynamic_cast<TZETKlassenfehlzeit*>(absences->Item(i)))
            if (absence->Kurs() == this)
                absence->SetKurs(nullptr);
    // The ring closes over the gap; a ring of two becomes a lone lesson.
    TZETVeranstaltungsliste* lessons = plan->Veranstaltungen();
    // In a ring A, B, C the release of B finds A pointing to it and makes A point to C. In a ring
    // of A and B, B's successor is A itself, so A gets null instead of a link to itself.
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        TZETVeranstaltung* lesson = lessons->GetItem(i);
        if (lesson != this && lesson->BlockNext() == this)
            lesson->SetBlockNext(FBlockNext == lesson ? nullptr : FBlockNext);
    }
    // The calendar is optional. Its entries and its tasks go through one loop, and either list may
    // be missing.
    if (TZETKalender* calendar = plan->Kalender()) {
        for (TZETKalenderEintragList* entries : {static_cast<TZETKalenderEintragList*>(calendar->Eintraege()),
                                                 static_cast<TZETKalenderEintragList*>(calendar->Aufgaben())}) {
            for (int32_t i = 0; entries && i < entries->Count(); ++i) {
                TZETKalendereintrag* entry = entries->GetItem(i);
                if (entry->Ressourcen())
                    entry->Ressourcen()->Remove(this);
                if (entry->Teilnehmer())
                    entry->Teilnehmer()->RemoveReference(this);
            }
        }
    }
    // No molecule keeps an appointment of the lesson as an atom.
    if (TZETMoleculeList* molecules = plan->Molecules())
        for (int32_t i = 0; i < FTermine->Count(); ++i)
            molecules->RemoveTermin(FTermine->GetItem(i));
}

void TZETVeranstaltung::FreeProperties()
{
    // Skipped if the object needs no such cleanup; the lesson then only gives up what it holds
    // itself.
    if (NeedsReleaseCleanup())
        RemoveReferencesToSelf();
    FJahresverteilung.reset();
    // The appointments first: their release still looks at the lesson's lists.
    Release(FTermine);
    // Each list pointer is cleared right after its release. AssignList, Kategorie and Zeitrahmen
    // test for null and so cope with a lesson that is already emptied.
    FTermine = nullptr;
    Release(FKlassen);
    FKlassen = nullptr;
    Release(FLehrer);
    FLehrer = nullptr;
    Release(FRaeume);
    FRaeume = nullptr;
    Release(FJoker);
    FJoker = nullptr;
    Release(FRessourcen);
    FRessourcen = nullptr;
    Release(FSchueler);
    FSchueler = nullptr;
    Release(FRessourcenvorgaben);
    FRessourcenvorgaben = nullptr;
    Release(FZeitpraeferenzen);
    FZeitpraeferenzen = nullptr;
    // The room and the next lesson are only pointed to, so they are forgotten, not released.
    FDefaultRoom = nullptr;
    FBlockNext = nullptr;
    TZETBasisObject::FreeProperties();
}

void TZETVeranstaltung::ReadProperties(TMarletDataObjectReader& AReader)
{
    // The values go straight into the fields. The setters would relink blocks, copy the weeks of a
    // period and mark the lesson as changed, although the file already holds the finished state.
    // Each key must match the one in WriteProperties, also where it differs from the field:
    // "Focus" holds FSchiene and "Title" holds FInfo.
    TZETBasisObject::ReadProperties(AReader);
    AReader.ReadDataList(QStringLiteral("Times"), FTermine);
    FDoppelstundenMin = AReader.ReadLongInt(QStringLiteral("DoubleBlocksMin"), 0);
    FDoppelstundenMax = AReader.ReadLongInt(QStringLiteral("DoubleBlocksMax"), 0);
    FBand = AReader.ReadLongInt(QStringLiteral("Band"), 0);
    FBlock = AReader.ReadDataObjectRefAs<TZETBlock>(QStringLiteral("Block"));
    FBlockID = AReader.ReadString(QStringLiteral("BlockID"), QString());
    FBlockIndex = AReader.ReadLongInt(QStringLiteral("BlockIndex"), 0);
    FBlockNext = AReader.ReadDataObjectRefAs<TZETVeranstaltung>(QStringLiteral("BlockNext"));
    FReoccur = AReader.ReadBoolean(QStringLiteral("Reoccur"), true);
    AReader.ReadDataList(QStringLiteral("Classes"), FKlassen);
    FInfo = AReader.ReadString(QStringLiteral("Title"), QString());
    AReader.ReadIntegerArray(QStringLiteral("WeeklyLessons"), *FJahresverteilung);
    // Stored without SetPeriode, so the weeks read further down do not depend on the order of
    // these two values.
    FPeriode = AReader.ReadDataObjectRefAs<TZETPeriode>(QStringLiteral("Period"));
    FBemerkung = AReader.ReadString(QStringLiteral("Comments"), QString());
    FFach = AReader.ReadDataObjectRefAs<TZETFach>(QStringLiteral("Subject"));
    FGruppe = AReader.ReadString(QStringLiteral("Group"), QString());
    AReader.ReadDataList(QStringLiteral("Teacher"), FLehrer);
    FSchiene = AReader.ReadLongInt(QStringLiteral("Focus"), 0);
    FWochen = StringToWeeks(AReader.ReadString(QStringLiteral("Weeks"), QString()));
    FAttribute = AReader.ReadString(QStringLiteral("Attributes"), QString());
    FKlassenfaktor = AReader.ReadSingle(QStringLiteral("ClassFactor"), 1.0f);
    FEckStdPosition = TZETEckStdPosition(AReader.ReadByte(QStringLiteral("BasicHourItem"), 0));
    FKursNr = AReader.ReadLongInt(QStringLiteral("CourseNo"), 0);
    FDifferenzierung = AReader.ReadString(QStringLiteral("Differentiation"), QString());
    FKategorie = AReader.ReadDataObjectRefAs<TZETVeranstaltungskategorie>(QStringLiteral("Category"));
    FMerkmal = AReader.ReadDataObjectRefAs<TZETVeranstaltungsmerkmal>(QStringLiteral("Feature"));
    FUnterrichtsart = AReader.ReadDataObjectRefAs<TZETUnterrichtsart>(QStringLiteral("LessonType"));
    FUnterrichtsform = AReader.ReadDataObjectRefAs<TZETUnterrichtsform>(QStringLiteral("LessonForm"));
    // A missing value means no attributes at all, not the default set of a new lesson.
    FVeranstaltungsattribute =
        TZETVeranstaltungsattribute::FromBits(AReader.ReadWord(QStringLiteral("EventAttributes"), 0));
    FVeranstaltungsNr = AReader.ReadString(QStringLiteral("EventNo"), QString());
    FLink = AReader.ReadString(QStringLiteral("Href"), QString());
    FExtern = AReader.ReadString(QStringLiteral("External"), QString());
    FIntern = AReader.ReadString(QStringLiteral("Internal"), QString());
    FMaxSchuelerAnzahl = AReader.ReadLongInt(QStringLiteral("MaxStudentsCount"), 0);
    FMinSchuelerAnzahl = AReader.ReadLongInt(QStringLiteral("MinStudentsCount"), 0);
    AReader.ReadDataList(QStringLiteral("Rooms"), FRaeume);
    AReader.ReadDataList(QStringLiteral("Wildcard"), FJoker);
    AReader.ReadDataList(QStringLiteral("Resources"), FRessourcen);
    AReader.ReadDataList(QStringLiteral("SpecifiedResources"), FRessourcenvorgaben);
    FRaum = AReader.ReadString(QStringLiteral("Room"), QString());
    FRaumtyp = AReader.ReadDataObjectRefAs<TZETRaumtyp>(QStringLiteral("RoomType"));
    AReader.ReadDataList(QStringLiteral("Student"), FSchueler);
    FSchulform = AReader.ReadDataObjectRefAs<TZETSchulform>(QStringLiteral("SchoolType"));
    FSchuelerAnzahl = AReader.ReadLongInt(QStringLiteral("StudentsCount"), 0);
    FFachfolge = AReader.ReadLongInt(QStringLiteral("SubjectOrder"), 0);
    FFachstatus = AReader.ReadDataObjectRefAs<TZETFachstatus>(QStringLiteral("SubjectStatus"));
    FFachschwerpunkt = AReader.ReadDataObjectRefAs<TZETFachschwerpunkt>(QStringLiteral("SubjectTopicArea"));
    FLehrerfaktor = AReader.ReadSingle(QStringLiteral("TeacherFactor"), 1.0f);
    AReader.ReadDataList(QStringLiteral("TimePreferences"), FZeitpraeferenzen);
    FZeitraum = AReader.ReadDataObjectRefAs<TZETZeitraum>(QStringLiteral("TimeWindow"));
    FTagesposition = TZETTagesposition(AReader.ReadByte(QStringLiteral("DayPos"), 0));
    FGueltigeTage = AReader.ReadByte(QStringLiteral("DaysValid"), 0);
    FGueltigVon = AReader.ReadDateTime(QStringLiteral("ValidFrom"), 0);
    FGueltigBis = AReader.ReadDateTime(QStringLiteral("ValidTo"), 0);
    FProvider = AReader.ReadWord(QStringLiteral("Provider"), FProvider);

    // Repairs of older files.
    if (ReadFormatBelow(this, GroupFixupFormat)
        && !FVeranstaltungsattribute.Contains(TZETVeranstaltungsattribut::vmRaumAuto))
        FGruppe = QStringLiteral("G");
    // The value -1 becomes 0, the number a new lesson starts with. The repairs stand at the end
    // because they test values that must have been read before.
    if (ReadFormatBelow(this, CourseNoFixupFormat) && FKursNr == -1)
        SetKursNr(0);
    // Files below the first limit have already been set to 0 above, so this takes effect for the
    // formats from there up to the second limit. With format 6.0.140 and a course number of -1,
    // the first test fails and this one applies.
    if (ReadFormatBelow(this, CourseNoFixupFormat2) && FKursNr == -1)
        SetKursNr(0);
}

void TZETVeranstaltung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    // Writes the stored fields and not the derived values: FWochen instead of Weeks,
    // FKlassenfaktor instead of Klassenfaktor. What a period, subject or class contributes is
    // worked out again after loading and does not become the lesson's own value.
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteDataList(QStringLiteral("Times"), FTermine);
    AWriter.WriteLongInt(QStringLiteral("DoubleBlocksMin"), FDoppelstundenMin, 0);
    AWriter.WriteLongInt(QStringLiteral("DoubleBlocksMax"), FDoppelstundenMax, 0);
    AWriter.WriteLongInt(QStringLiteral("Band"), FBand, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("Block"), FBlock);
    AWriter.WriteString(QStringLiteral("BlockID"), FBlockID, QString());
    AWriter.WriteLongInt(QStringLiteral("BlockIndex"), FBlockIndex, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("BlockNext"), FBlockNext);
    AWriter.WriteBoolean(QStringLiteral("Reoccur"), FReoccur, true);
    AWriter.WriteDataList(QStringLiteral("Classes"), FKlassen);
    AWriter.WriteString(QStringLiteral("Title"), FInfo, QString());
    AWriter.WriteIntegerArray(QStringLiteral("WeeklyLessons"), *FJahresverteilung);
    AWriter.WriteDataObjectRef(QStringLiteral("Period"), FPeriode);
    AWriter.WriteString(QStringLiteral("Comments"), FBemerkung, QString());
    AWriter.WriteDataObjectRef(QStringLiteral("Subject"), FFach);
    AWriter.WriteString(QStringLiteral("Group"), FGruppe, QString());
    AWriter.WriteDataList(QStringLiteral("Teacher"), FLehrer);
    AWriter.WriteLongInt(QStringLiteral("Focus"), FSchiene, 0);
    AWriter.WriteString(QStringLiteral("Weeks"), WeeksToString(FWochen));
    AWriter.WriteString(QStringLiteral("Attributes"), FAttribute, QString());
    AWriter.WriteSingle(QStringLiteral("ClassFactor"), FKlassenfaktor, 1.0f);
    AWriter.WriteByte(QStringLiteral("BasicHourItem"), uint8_t(FEckStdPosition));
    AWriter.WriteLongInt(QStringLiteral("CourseNo"), FKursNr, 0);
    AWriter.WriteString(QStringLiteral("Differentiation"), FDifferenzierung, QString());
    AWriter.WriteDataObjectRef(QStringLiteral("Category"), FKategorie);
    AWriter.WriteDataObjectRef(QStringLiteral("Feature"), FMerkmal);
    AWriter.WriteDataObjectRef(QStringLiteral("LessonType"), FUnterrichtsart);
    AWriter.WriteDataObjectRef(QStringLiteral("LessonForm"), FUnterrichtsform);
    AWriter.WriteWord(QStringLiteral("EventAttributes"), FVeranstaltungsattribute.Bits(), 0);
    AWriter.WriteString(QStringLiteral("EventNo"), FVeranstaltungsNr, QString());
    AWriter.WriteString(QStringLiteral("Href"), FLink, QString());
    AWriter.WriteString(QStringLiteral("External"), FExtern, QString());
    AWriter.WriteString(QStringLiteral("Internal"), FIntern, QString());
    AWriter.WriteLongInt(QStringLiteral("MaxStudentsCount"), FMaxSchuelerAnzahl, 0);
    AWriter.WriteLongInt(QStringLiteral("MinStudentsCount"), FMinSchuelerAnzahl, 0);
    AWriter.WriteDataList(QStringLiteral("Rooms"), FRaeume);
    AWriter.WriteDataList(QStringLiteral("Wildcard"), FJoker);
    AWriter.WriteDataList(QStringLiteral("Resources"), FRessourcen);
    AWriter.WriteDataList(QStringLiteral("SpecifiedResources"), FRessourcenvorgaben);
    AWriter.WriteString(QStringLiteral("Room"), FRaum, QString());
    AWriter.WriteDataObjectRef(QStringLiteral("RoomType"), FRaumtyp);
    AWriter.WriteDataList(QStringLiteral("Student"), FSchueler);
    AWriter.WriteDataObjectRef(QStringLiteral("SchoolType"), FSchulform);
    AWriter.WriteLongInt(QStringLiteral("StudentsCount"), FSchuelerAnzahl, 0);
    AWriter.WriteLongInt(QStringLiteral("SubjectOrder"), FFachfolge, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("SubjectStatus"), FFachstatus);
    AWriter.WriteDataObjectRef(QStringLiteral("SubjectTopicArea"), FFachschwerpunkt);
    AWriter.WriteSingle(QStringLiteral("TeacherFactor"), FLehrerfaktor, 1.0f);
    AWriter.WriteDataList(QStringLiteral("TimePreferences"), FZeitpraeferenzen);
    AWriter.WriteDataObjectRef(QStringLiteral("TimeWindow"), FZeitraum);
    AWriter.WriteByte(QStringLiteral("DayPos"), uint8_t(FTagesposition));
    AWriter.WriteByte(QStringLiteral("DaysValid"), FGueltigeTage, 0);
    AWriter.WriteDateTime(QStringLiteral("ValidFrom"), FGueltigVon, 0);
    AWriter.WriteDateTime(QStringLiteral("ValidTo"), FGueltigBis, 0);
    AWriter.WriteWord(QStringLiteral("Provider"), FProvider);
}

// ---------------------------------------------------------------------------
// TZETVeranstaltungsliste

TZETVeranstaltung* TZETVeranstaltungsliste::GetItem(int32_t Index) const
{
    // The qualified call reaches the base list's access directly; an unqualified one would call
    // this override again without end.
    return CheckedDataCast<TZETVeranstaltung>(TMarletDataList::GetItem(Index));
}

QString TZETVeranstaltungsliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Veranstaltungen");
}

namespace {

// The class text and course label of a lesson, by which lessons of one
// block index sort.
QString LessonSortText(const TZETVeranstaltung* ALesson)
{
    // The class text stands in front, so lessons of the same classes come together and the course
    // label decides among them.
    return GetObjektlistenText(ALesson->Klassen(), true) + GetVeranstaltungsKursText(ALesson);
}

// While a lesson list sorts, the texts of its lessons, made once each
// rather than twice per comparison.
thread_local std::unordered_map<const TMarletDataAbstractObject*, QString> gSortTexts;
// Flag and texts exist once per thread, so lists sorted at the same time in different threads do
// not share them.
thread_local bool gSortTextsActive = false;

// Outside a sort, or for a lesson that is not in the cache, the text is made on the spot.
// CompareItems therefore also works when called on its own, only more slowly.
QString SortText(const TZETVeranstaltung* ALesson)
{
    if (gSortTextsActive)
        if (auto it = gSortTexts.find(ALesson); it != gSortTexts.end())
            return it->second;
    return LessonSortText(ALesson);
}

} // namespace

int32_t TZETVeranstaltungsliste::CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2)
{
    // The list takes items of its class only; should another item stand in
    // it, it sorts in front instead of being read as one of this class.
    const auto* a = DataCast<TZETVeranstaltung>(Item1);
    const auto* b = DataCast<TZETVeranstaltung>(Item2);
    // If only the first item is no lesson, this gives 0 - 1 = -1 and it goes in front; if only the
    // second is none, the result is 1. Two such items are equal.
    if (!a || !b)
        return int32_t(a != nullptr) - int32_t(b != nullptr);
    // The difference, without overflow for extreme indexes.
    const int64_t difference = int64_t(a->BlockIndex()) - int64_t(b->BlockIndex());
    // For the indexes -2147483648 and 1 the difference is -2147483649, which does not fit into 32
    // bits but has the right sign in 64.
    if (difference != 0)
        return difference < 0 ? -1 : 1;
    // Compares by character code, so "Z" comes before "a".
    const int c = SortText(a).compare(SortText(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void TZETVeranstaltungsliste::BeforeSort()
{
    // A sort nested in another (none is known) keeps the outer texts.
    if (gSortTextsActive)
        return;
    // Must be matched by AfterSort on the same list. The texts are a snapshot: a change to a
    // lesson's classes or course label during the sort would not be seen by the comparison.
    gSortTexts.reserve(size_t(Count()));
    for (int32_t i = 0; i < Count(); ++i)
        gSortTexts.emplace(GetItem(i), LessonSortText(GetItem(i)));
    // Set only once all texts are there, so SortText does not look into a half-filled map.
    gSortTextsActive = true;
    // Marks this list as the one that filled the cache. A nested sort does not set it, so its
    // AfterSort leaves the texts to the outer sort.
    FOwnsSortTexts = true;
}

void TZETVeranstaltungsliste::AfterSort()
{
    if (!FOwnsSortTexts)
        return;
    // The keys are plain addresses and emplace does not replace an existing key. An entry left
    // behind would give the next sort an outdated text, or that of a freed lesson whose address is
    // in use again.
    gSortTexts.clear();
    gSortTextsActive = false;
    FOwnsSortTexts = false;
}

void TZETVeranstaltungsliste::BeforeExtract(int32_t Index)
{
    TZETDataList::BeforeExtract(Index);
    // A lesson taken out of the plan's own list leaves its block ring.
    if (!ItemOwner() || !dynamic_cast<TZETPlan*>(Owner()))
        return;
    auto* plan = static_cast<TZETPlan*>(Owner());
    // While the plan is being cleared the relinking is skipped, as the other lessons of the ring
    // go too. The index is checked because GetItem below relies on a valid one.
    if (plan->HasState(TMarletDataStorageStateItem::dssClearing) || Index < 0 || Index >= Count())
        return;
    // A lesson without a successor stands in no ring. For the others the empty ID takes them out
    // by the same function that SetBlockID uses, while the lesson can still be reached through the
    // list.
    if (TZETVeranstaltung* lesson = GetItem(Index); lesson->BlockNext())
        SetzeBlockVerkettung(lesson, QString());
}

// ---------------------------------------------------------------------------
// TZETBlock

QString TZETBlock::GetDisplayName() const
{
    return QStringLiteral("Block");
}

void TZETBlock::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETBlock*>(AnObject);
    if (!source)
        return;
    TZETDataObject::Assign(AnObject);
    SetBand(source->FBand);
    SetIgnore(source->FIgnore);
    SetIntern(source->FIntern);
    SetStufe(source->FStufe);
    SetMaxStdAnzahl(source->FMaxStdAnzahl);
    SetMinStdAnzahl(source->FMinStdAnzahl);
    SetName(source->FName);
}

void TZETBlock::InitProperties()
{
    TZETBasisObject::InitProperties();
    FIntern = 0;
    FBand = 0;
    FArt = nullptr;
    FStufe = 0;
    FMaxStdAnzahl = 0;
    FMinStdAnzahl = 0;
    FName = QString();
    FIgnore = false;
    FKlasse = nullptr;
}

void TZETBlock::FreeProperties()
{
    // The lessons outlive their block, so their pointers to it must be cleared before it is gone.
    // The plan is used without a test and has to exist whenever NeedsReleaseCleanup is true.
    if (NeedsReleaseCleanup()) {
        TZETVeranstaltungsliste* lessons = Plan()->Veranstaltungen();
        for (int32_t i = 0; i < lessons->Count(); ++i)
            if (lessons->GetItem(i)->Block() == this)
                lessons->GetItem(i)->SetBlock(nullptr);
    }
    TZETBasisObject::FreeProperties();
}

void TZETBlock::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    FBand = AReader.ReadLongInt(QStringLiteral("Band"), 0);
    // Class and lesson type are taken over from old files only. WriteProperties does not store
    // them, so they last until the plan is saved and loaded again; for newer formats both stay
    // null.
    if (ReadFormatBelow(this, BlockClassFormat)) {
        FKlasse = AReader.ReadDataObjectRefAs<TZETKlasse>(QStringLiteral("Class"));
        FArt = AReader.ReadDataObjectRefAs<TZETUnterrichtsart>(QStringLiteral("LessonType"));
    }
    FStufe = AReader.ReadLongInt(QStringLiteral("Level"), 0);
    FMaxStdAnzahl = AReader.ReadLongInt(QStringLiteral("MaxLessonsCount"), 0);
    // This key speaks of hours where the one above speaks of lessons. Existing files contain both
    // spellings, so they must stay as they are, here and in WriteProperties.
    FMinStdAnzahl = AReader.ReadLongInt(QStringLiteral("MinHoursCount"), 0);
    FName = AReader.ReadString(QStringLiteral("Name"), QString());
    FIntern = AReader.ReadLongInt(QStringLiteral("Internal"), 0);
    FIgnore = AReader.ReadBoolean(QStringLiteral("Ignore"), false);
}

void TZETBlock::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteLongInt(QStringLiteral("Band"), FBand);
    AWriter.WriteLongInt(QStringLiteral("Level"), FStufe, 0);
    AWriter.WriteLongInt(QStringLiteral("MaxLessonsCount"), FMaxStdAnzahl, 0);
    AWriter.WriteLongInt(QStringLiteral("MinHoursCount"), FMinStdAnzahl, 0);
    AWriter.WriteString(QStringLiteral("Name"), FName, QString());
    AWriter.WriteLongInt(QStringLiteral("Internal"), FIntern, 0);
    AWriter.WriteBoolean(QStringLiteral("Ignore"), FIgnore, false);
}

TZETBlock* TZETBlockliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETBlock>(TMarletDataList::GetItem(Index));
}

QString TZETBlockliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Blöcke");
}

// Finds a block by its exact name, with case taken into account. If several blocks share the name,
// the first in list order is returned, and null if there is none. The search is linear, and
// GetBlockBand repeats it on each call.
TZETBlock* TZETBlockliste::FindBlock(const QString& ABlockID) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->Name() == ABlockID)
            return GetItem(i);
    return nullptr;
}

// ---------------------------------------------------------------------------
// TZETBlockInfo

void TZETBlockInfo::Assign(const TMarletObject* AnObject)
{
    // Null or an object of another class leaves the block information unchanged.
    const auto* source = dynamic_cast<const TZETBlockInfo*>(AnObject);
    if (!source)
        return;
    SetFarbe(source->FFarbe);
    SetStd(source->FStd);
    SetStdAnzahl(source->FStdAnzahl);
}

QString TZETBlockInfo::GetDisplayName() const
{
    // The values fill the placeholders in the order of their numbers: lesson 3 with a count of 2
    // reads "Blockinformation für Stunde 3 (Stundenanzahl: 2)".
    return QStringLiteral("Blockinformation für Stunde %1 (Stundenanzahl: %2)").arg(FStd).arg(FStdAnzahl);
}

void TZETBlockInfo::InitProperties()
{
    TZETBasisObject::InitProperties();
    FStd = 0;
    // A block entry covers one lesson unless told otherwise. Reader and writer use the same 1 as
    // default, and NoColor likewise for the colour, so the three methods have to change together.
    FStdAnzahl = 1;
    FFarbe = TZETPlanobjekt::NoColor;
}

void TZETBlockInfo::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    // Neither reading nor writing names a default for the lesson number, unlike the two values
    // below.
    FStd = AReader.ReadLongInt(QStringLiteral("Lesson"));
    FStdAnzahl = AReader.ReadLongInt(QStringLiteral("LessonsCount"), 1);
    FFarbe = AReader.ReadLongInt(QStringLiteral("Color"), TZETPlanobjekt::NoColor);
}

void TZETBlockInfo::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteLongInt(QStringLiteral("Lesson"), FStd);
    AWriter.WriteLongInt(QStringLiteral("LessonsCount"), FStdAnzahl, 1);
    AWriter.WriteLongInt(QStringLiteral("Color"), FFarbe, TZETPlanobjekt::NoColor);
}

TZETBlockInfo* TZETBlockInfoListe::GetItem(int32_t Index) const
{
    // Qualified for the same reason as in the lesson list: the plain name would lead back into
    // this method.
    return CheckedDataCast<TZETBlockInfo>(TMarletDataList::GetItem(Index));
}

QString TZETBlockInfoListe::GetListDisplayName() const
{
    return QStringLiteral("Blockinfoliste");
}
