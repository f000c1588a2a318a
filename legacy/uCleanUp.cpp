/*
 * Cleans up a plan in memory: it drops empty, repeated and foreign entries, mends times and renews
 * links between objects. GetCleanup hands out the shared TZETCleanup, whose Execute builds a
 * TCleanupRun for one plan and calls Sweep. Sweep runs the passes in a fixed order, because later
 * ones build on lists and times that earlier ones have put right. The passes work directly on the
 * plan's lists, so a cancelled or failed sweep leaves the changes made up to then. A cancel
 * travels as an exception from Step to Execute.
 */
#include "legacy/uCleanUp.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Bloecke.h"
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Kurswahlen.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Termine.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uSchluessel.h"
#include "plan/uStatistik.h"

#include <QSet>

#include <cmath>

namespace {

constexpr const char* SCleanupTitle = "Tesmar";
constexpr const char* SCleanupLine = "Plandatei aufräumen";
constexpr const char* SCleanupDone = "Die Plandatei wurde erfolgreich aufgeräumt.";
constexpr const char* SCleanupCancelled = "Das Aufräumen der Plandatei wurde abgebrochen.";

// A cancel through the sink ends the sweep at once.
struct TCleanupCancelled
{
};

// A time value is a day number with the clock time as its fraction: 45000.5 is noon of day 45000.
// Together with CleanupClock this splits a value so that one part can be replaced and the other
// kept. Rounding down, not towards zero, keeps the clock part from becoming negative: -1.25 gives
// day -2 and clock 0.75.
double CleanupDay(double AValue)
{
    return std::floor(AValue);
}

double CleanupClock(double AValue)
{
    return AValue - std::floor(AValue);
}

// A value from 0 to just under 1 is a clock time alone. Several passes use this test to find a
// time that still has to take its day from its counterpart.
bool CleanupHasNoDate(double AValue)
{
    return CleanupDay(AValue) == 0;
}

// Clock times compared to the millisecond.
bool CleanupSameClock(double A, double B)
{
    // The fraction of a large day number carries fewer exact digits than a bare clock time.
    // Rounding both to whole milliseconds, 0.5 to 43200000, keeps such tiny differences from
    // making equal times look different.
    return std::llround(CleanupClock(A) * 86400000.0) == std::llround(CleanupClock(B) * 86400000.0);
}

// Rounds in the same way as CleanupSameClock, so two clocks that count as equal there are not
// before one another here.
bool CleanupClockBefore(double A, double B)
{
    return std::llround(CleanupClock(A) * 86400000.0) < std::llround(CleanupClock(B) * 86400000.0);
}

// The appointment attribute "fixed" (bit 0 of the attribute set): only a
// scheduled appointment can be fixed in its slot.
constexpr uint8_t CleanupFixBit = uint8_t(1) << 0;

// Rule P: time preferences without the dates they need go; a list that
// cannot be read is emptied.
void CleanupRuleP(TZETZeitPraeferenzenliste* APreferences)
{
    if (APreferences == nullptr)
        return;
    try {
        // Runs from the end, so that Delete does not shift the entries still to be visited. The
        // removing loops below that count down do so for the same reason.
        for (int32_t i = APreferences->Count() - 1; i >= 0; --i) {
            const TZETAbstraktePraeferenz* p = APreferences->GetItem(i);
            // A recurring preference needs both its first and its last day.
            const bool noWeek = p->Reoccur() && (p->Wochenstart() == TZETDay::zetNoDay ||
                                                 p->Wochenende() == TZETDay::zetNoDay);
            // Unless it covers the whole day, a preference needs a start and an end; an exact 0
            // counts as missing.
            const bool noTime = !p->Ganztaegig() && (double(p->Start()) == 0 || double(p->Ende()) == 0);
            if (noWeek || noTime)
                APreferences->Delete(i);
        }
    } catch (const EMarletException&) {
        APreferences->Clear();
    }
}

// Takes an entry out of a list without destroying it: an owning list hands
// the object to its storage, which frees it with the plan.
void CleanupTakeOut(TMarletDataList* AList, int32_t AIndex)
{
    AList->Extract(AIndex);
}

// The items of a list, for membership tests.
QSet<const void*> CleanupSet(const TMarletDataList* AList)
{
    // The set holds addresses, not contents, and is a snapshot that does not follow later changes
    // of the list. It saves a search through the whole list for each entry tested.
    QSet<const void*> set;
    for (int32_t i = 0; i < AList->Count(); ++i)
        set.insert(AList->GetItem(i));
    return set;
}

// Entries of AList that the plan's list (as a set) lacks are dropped.
void CleanupRetainIn(TMarletDataList* AList, const QSet<const void*>& APlanList)
{
    if (AList == nullptr)
        return;
    // Extract takes the entry out of this list without destroying the object, which other lists
    // may still hold.
    for (int32_t i = AList->Count() - 1; i >= 0; --i)
        if (!APlanList.contains(AList->GetItem(i)))
            AList->Extract(i);
}

// Second occurrences leave the list, the last occurrence stays.
void CleanupDropRepeats(TMarletDataList* AList)
{
    // Walking backwards, the first sighting of an object is its last place. The list A, B, A
    // becomes B, A: index 2 is noted and index 0 taken out. The object must survive this, as it is
    // still listed at its later place.
    QSet<const void*> seen;
    for (int32_t i = AList->Count() - 1; i >= 0; --i) {
        const void* item = AList->GetItem(i);
        if (seen.contains(item))
            AList->Extract(i);
        else
            seen.insert(item);
    }
}

// The three kinds of plan object a change or a lesson names.
void CleanupRetainObjects(TZETPlan* APlan, TMarletDataList* AList, bool AKeepFirstOnly)
{
    if (AList == nullptr)
        return;
    for (int32_t i = AList->Count() - 1; i >= 0; --i) {
        TMarletDataObject* o = AList->GetItem(i);
        // Only the three classes below are looked up in the plan; an object of another class does
        // not count as missing.
        bool missing = false;
        if (dynamic_cast<TZETKlasse*>(o) != nullptr)
            missing = !APlan->Klassen()->Contains(o);
        else if (dynamic_cast<TZETLehrer*>(o) != nullptr)
            missing = !APlan->Lehrer()->Contains(o);
        else if (dynamic_cast<TZETRaum*>(o) != nullptr)
            missing = !APlan->Raeume()->Contains(o);
        // IndexOf finds the first place of the object, so with AKeepFirstOnly a later repeat goes:
        // X, Y, X becomes X, Y. CleanupDropRepeats keeps the last place instead. Without the flag,
        // repeats of an object the plan holds stay.
        if (missing || (AKeepFirstOnly && AList->IndexOf(o) < i))
            AList->Extract(i);
    }
}

// The lessons of the plan, for membership tests in passes that remove no
// lesson.
QSet<const void*> CleanupLessonSet(const TZETPlan* APlan)
{
    QSet<const void*> set;
    for (int32_t i = 0; i < APlan->Veranstaltungen()->Count(); ++i)
        set.insert(APlan->Veranstaltungen()->GetItem(i));
    return set;
}

// Rule L: a plan object's lesson back-references hold each lesson of the
// plan once.
void CleanupRuleL(const QSet<const void*>& APlanLessons, TZETPlanobjekt* AObject)
{
    TZETVeranstaltungsliste* lessons = AObject->Veranstaltungen();
    if (lessons == nullptr)
        return;
    // From the end: the last occurrence of a lesson stays, the earlier ones
    // go.
    QSet<const void*> seen;
    for (int32_t i = lessons->Count() - 1; i >= 0; --i) {
        TZETVeranstaltung* v = lessons->GetItem(i);
        const bool again = seen.contains(v);
        seen.insert(v);
        // A lesson without an appointment list leaves the back-references too, even when the plan
        // holds it.
        if (again || !APlanLessons.contains(v) || v->Termine() == nullptr)
            lessons->Extract(i);
    }
}

// The text "-1" counts as having no ID and is replaced by an empty one.
void CleanupCustomID(TZETDataObject* AObject)
{
    if (AObject->CustomID() == QStringLiteral("-1"))
        AObject->SetCustomID(QString());
}

QString CleanupWithoutNul(const QString& AText)
{
    // The text to remove is built from a QChar, because a string literal holding just a NUL would
    // be taken as empty.
    return RemoveChars(AText, QString(QChar(0)));
}

// The classes of a level in the plan being cleaned up (which need not be
// the open plan).
template<class TLevel> int32_t CleanupLevelClasses(const TZETPlan* APlan, TLevel ALevel)
{
    int32_t n = 0;
    for (int32_t i = 0; i < APlan->Klassen()->Count(); ++i)
        n += APlan->Klassen()->GetItem(i)->Stufe() == ALevel ? 1 : 0;
    return n;
}

// One run over one plan. It holds the plan and the sink without owning them, so both must outlive
// it; the sink may be null, the plan may not.
class TCleanupRun
{
public:
    TCleanupRun(TZETPlan* APlan, IZETCleanupProgress* ASink)
        : P(APlan), Sink(ASink)
    {
    }

    void Sweep();

private:
    // Reports one unit of progress. When the sink answers true, the exception leaves the current
    // pass at this point, so the calls stand at the start of a loop round, before that entry is
    // touched. Without a sink the sweep cannot be cancelled.
    void Step()
    {
        if (Sink != nullptr && Sink->Step())
            throw TCleanupCancelled();
    }

    void OldSupervisions();
    void LessonTypes();
    void TimeFrames();
    void Credits();
    void CalendarEntries();
    void Lessons();
    void Blocks();
    void Absences();
    void FirstChangePass();
    void MasterData();
    void SupervisionAreas();
    void Teachers();
    void SecondChangePass();
    void ThirdChangePass();
    void AssignmentPass();
    void SnapToTimeFrame(const TZETAufsichtsbereich* AnArea, TZETAufsicht* ADuty);
    void CleanupCourseChoices(TZETSchueler* AStudent);

    TZETPlan* P;
    IZETCleanupProgress* Sink;
};

void TCleanupRun::OldSupervisions()
{
    const double start = P->Einstellungen()->StundenplanZeitraumVon();
    for (int32_t a = 0; a < P->Aufsichtsbereiche()->Count(); ++a) {
        TZETAufsichtsliste* duties = P->Aufsichtsbereiche()->GetItem(a)->Aufsichten();
        for (int32_t i = duties->Count() - 1; i >= 0; --i) {
            const TZETAufsicht* duty = duties->GetItem(i);
            // A recurring duty stays whatever its dates are; another one goes if it ended before
            // the plan period began. Teachers applies the same test to the duty lists of the
            // teachers.
            if (!duty->Reoccur() && double(duty->Ende()) < start)
                duties->Delete(i);
        }
    }
}

// The list is read as plain objects, so that the cast can tell entries of another class. They are
// taken out and not destroyed. MasterData later clears the links that still point to such an
// entry.
void TCleanupRun::LessonTypes()
{
    TMarletDataList* types = P->Verzeichnisse()->Unterrichtsarten();
    for (int32_t i = types->Count() - 1; i >= 0; --i)
        if (dynamic_cast<TZETUnterrichtsart*>(types->GetItem(i)) == nullptr)
            CleanupTakeOut(types, i);
}

void TCleanupRun::TimeFrames()
{
    // Repairs one frame in two steps: surplus rows go first, so that only the rows that stay are
    // put in order. A null frame is allowed, since the settings may have none.
    auto repair = [](TZETZeitrahmen* frame) {
        if (frame == nullptr)
            return;
        TZETZeitrahmenzeilenliste* rows = frame->Zeilen();
        // Rows from index StdProTag on are surplus: with 8 lessons a day and 10 rows, indices 9
        // and 8 go. A negative lesson count is raised to 0, which removes all rows but keeps the
        // index from running below 0.
        for (int32_t i = rows->Count() - 1; i >= std::max(0, frame->StdProTag()); --i)
            rows->Delete(i);
        // Goes forward, so that each row is measured against a predecessor already repaired. After
        // a row that ends at 8:45, a row from 8:30 to 8:40 first gets the start 8:45 and then, as
        // it would end before it starts, the end 8:45 as well.
        for (int32_t i = 1; i < rows->Count(); ++i) {
            const TZETZeitrahmenzeile* previous = rows->GetItem(i - 1);
            TZETZeitrahmenzeile* row = rows->GetItem(i);
            if (previous->Ende() > row->Start())
                row->SetStart(previous->Ende());
            if (row->Start() > row->Ende())
                row->SetEnde(row->Start());
        }
    };
    repair(P->Einstellungen()->Zeitrahmen());
    for (int32_t i = 0; i < P->Zeitrahmen()->Count(); ++i)
        repair(P->Zeitrahmen()->GetItem(i));
}

void TCleanupRun::Credits()
{
    TZETAnrechnungsliste* credits = P->Anrechnungen();
    for (int32_t i = credits->Count() - 1; i >= 0; --i) {
        Step();
        TZETAnrechnung* credit = credits->GetItem(i);
        // The class is compared by its exact name, which is stricter than a cast: an object of a
        // derived class with a name of its own is taken out too.
        if (credit == nullptr || credit->ClassName() != QStringLiteral("TZETAnrechnung")) {
            CleanupTakeOut(credits, i);
            continue;
        }
        // An absence outside the plan's list is not the plan's: the credit
        // no longer points to it (it is left to its owner).
        if (credit->Fehlzeit() != nullptr && !P->Fehlzeiten()->Contains(credit->Fehlzeit()->ID()))
            credit->SetFehlzeit(nullptr);
    }
}

void TCleanupRun::CalendarEntries()
{
    const double start = P->Einstellungen()->StundenplanZeitraumVon();
    TZETKalenderEintragList* entries = P->Kalender()->Eintraege();
    for (int32_t i = entries->Count() - 1; i >= 0; --i) {
        TZETKalendereintrag* e = entries->GetItem(i);
        // Tasks are taken out alive, whereas the entries without a start or from before the period
        // are deleted.
        if (dynamic_cast<TZETAufgabe*>(e) != nullptr) {
            CleanupTakeOut(entries, i);
            continue;
        }
        if (double(e->Start()) == 0) {
            entries->Delete(i);
            continue;
        }
        // A missing end becomes the midnight after the start day: a start of 45000.5 gives the end
        // 45001. This has to come before the next test, where an end of 0 would look like one long
        // before the plan period.
        if (double(e->Ende()) == 0)
            e->SetEnde(CleanupDay(e->Start()) + 1);
        if (double(e->Ende()) < start)
            entries->Delete(i);
    }
}

// There are three ways to be empty. Without a subject, it is enough that GetVerplanteTermineAnzahl
// gives 0 or that there are no appointments. With a subject, the lesson must have no appointments
// and no classes, resources, students or teachers either. If the lesson cannot be read, the answer
// is false, so that a failure does not lead to its deletion.
bool CleanupIsEmptyLesson(const TZETVeranstaltung* v)
{
    try {
        const bool noSubject = v->Fach() == nullptr;
        const bool noAppointment = v->Termine() == nullptr || v->Termine()->Count() == 0;
        auto empty = [](const TMarletDataList* l) { return l == nullptr || l->Count() == 0; };
        return (GetVerplanteTermineAnzahl(v) == 0 && noSubject) || (noAppointment && noSubject) ||
               (noAppointment && empty(v->Klassen()) && empty(v->Ressourcen()) && empty(v->Schueler()) &&
                empty(v->Lehrer()));
    } catch (const EMarletException&) {
        return false;
    }
}

// A scheduled appointment is not empty, whatever it holds. Otherwise each kind of content counts
// once, however many entries its list has, and at least two kinds are needed: three teachers alone
// give 1 and are empty, a subject with one class gives 2 and stays.
bool CleanupIsEmptyAppointment(const TZETTermin* t)
{
    if (t->Scheduled())
        return false;
    auto present = [](const TMarletDataList* l) { return l != nullptr && l->Count() > 0 ? 1 : 0; };
    const int n = (t->Fach() != nullptr ? 1 : 0) + present(t->Klassen()) + present(t->Raeume()) +
                  present(t->Ressourcen()) + present(t->Schueler()) + present(t->Lehrer());
    return n <= 1;
}

void TCleanupRun::Lessons()
{
    // Repeats must go before the empty lessons are deleted. A lesson listed twice would otherwise
    // be destroyed at one place and still be read at the other.
    TZETVeranstaltungsliste* lessons = P->Veranstaltungen();
    // 7. Duplicates keep one entry.
    CleanupDropRepeats(lessons);
    // 8.
    for (int32_t i = lessons->Count() - 1; i >= 0; --i)
        if (CleanupIsEmptyLesson(lessons->GetItem(i)))
            lessons->Delete(i);
    // 9.
    const QSet<const void*> classes = CleanupSet(P->Klassen());
    // The sets are built once before the loop, which changes lessons and appointments but takes
    // nothing out of these four plan lists.
    const QSet<const void*> rooms = CleanupSet(P->Raeume());
    const QSet<const void*> teachers = CleanupSet(P->Lehrer());
    const QSet<const void*> subjects = CleanupSet(P->Faecher());
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        Step();
        TZETVeranstaltung* v = lessons->GetItem(i);
        if (v->Fach() != nullptr && !subjects.contains(v->Fach()))
            v->SetFach(nullptr);
        else if (v->Fach() != nullptr)
            v->Fach()->AddReference(v); // only when the list lacks it
        CleanupCustomID(v);
        if (v->KursNr() == -1)
            v->SetKursNr(0);
        if (v->Extern() == QStringLiteral("+"))
            v->SetExtern(QString());
        // An index above 7 falls back to that of "A"; the appointments below fall back to 0
        // instead.
        if (v->Schiene() > 7)
            v->SetSchiene(GetSchienenIndex(QStringLiteral("A")));
        // A lesson with a period takes over the period's weeks, whatever its own were.
        if (v->Periode() != nullptr)
            v->SetWochen(v->Periode()->Wochen());
        CleanupRuleP(v->Zeitpraeferenzen());
        TZETTerminliste* appointments = v->Termine();
        // A lesson may have no appointment list, so it is tested here and once more before the
        // second loop over the appointments.
        if (appointments != nullptr)
            for (int32_t j = appointments->Count() - 1; j >= 0; --j)
                if (CleanupIsEmptyAppointment(appointments->GetItem(j)))
                    appointments->Delete(j);
        if (v->Raumtyp() != nullptr && !P->Verzeichnisse()->Raumtypen()->Contains(v->Raumtyp()))
            v->SetRaumtyp(nullptr);
        // The order of the two factor steps matters. When both attributes are set, the teacher
        // factor has to copy the class factor just calculated, not the one from before.
        const TZETVeranstaltungsattribute attributes = v->Veranstaltungsattribute();
        if (attributes.Contains(TZETVeranstaltungsattribut::vmFaktorAutomBerechnen))
            v->SetKlassenfaktor(GetVeranstaltungsfaktor(v, P->Einstellungen()->StatistikArt()));
        if (attributes.Contains(TZETVeranstaltungsattribut::vmGleicherFaktor))
            v->SetLehrerfaktor(v->Klassenfaktor());
        CleanupRetainIn(v->Klassen(), classes);
        CleanupRetainIn(v->Raeume(), rooms);
        CleanupRetainIn(v->Lehrer(), teachers);
        // The back-references are renewed after the foreign classes have gone, so that only
        // classes of the plan get one. MasterData later removes repeated and outdated
        // back-references.
        for (int32_t k = 0; k < v->Klassen()->Count(); ++k)
            v->Klassen()->GetItem(k)->AddReference(v);
        if (TZETRaum* room = v->DefaultRoom())
            room->AddReference(v);
        if (appointments == nullptr)
            continue;
        for (int32_t j = appointments->Count() - 1; j >= 0; --j) {
            TZETTermin* t = appointments->GetItem(j);
            CleanupRetainIn(t->Raeume(), rooms);
            CleanupRetainIn(t->Lehrer(), teachers);
            // An appointment that names another lesson as its own is only taken out of this list,
            // as that lesson may still use it. One that names no lesson stays.
            if (t->Veranstaltung() != nullptr && t->Veranstaltung() != v) {
                appointments->Extract(j);
                continue;
            }
            // (An appointment always has its room and teacher lists: the
            // model makes them with the object.)
            if (t->OwnSchiene() > 7)
                t->SetSchiene(0);
            // The complement is formed as an int, hence the cast back to the eight-bit set. Only
            // bit 0 is cleared: an attribute value of 5 becomes 4.
            if (!t->Scheduled() && (t->Attribute() & CleanupFixBit) != 0)
                t->SetAttribute(uint8_t(t->Attribute() & ~CleanupFixBit));
            // Rooms that are no rooms, teachers that are no teachers.
            for (TMarletDataList* list : {static_cast<TMarletDataList*>(t->Raeume()),
                                          static_cast<TMarletDataList*>(t->Lehrer())}) {
                if (list == nullptr)
                    continue;
                // Within this loop the name is a flag for the list at hand and hides the set of
                // plan rooms declared above.
                const bool rooms = list == t->Raeume();
                for (int32_t k = list->Count() - 1; k >= 0; --k) {
                    TMarletDataObject* o = list->GetItem(k);
                    auto* planObject = dynamic_cast<TZETPlanobjekt*>(o);
                    const bool fits = rooms ? dynamic_cast<TZETRaum*>(o) != nullptr
                                            : dynamic_cast<TZETLehrer*>(o) != nullptr;
                    // An entry of the wrong class goes; a fitting one gets the lesson as a
                    // back-reference, so that rooms and teachers named only by an appointment know
                    // the lesson too.
                    if (!fits || planObject == nullptr)
                        list->Extract(k);
                    else
                        planObject->AddReference(v);
                }
            }
            // An end that is only a clock time takes the day of the start: from 45000.375 to 0.5
            // becomes 45000.375 to 45000.5. Recurring appointments are left out, as their times
            // need no date.
            if (!t->Reoccur() && CleanupHasNoDate(t->Ende()) && !CleanupHasNoDate(t->Start()))
                t->SetEnde(CleanupDay(t->Start()) + CleanupClock(t->Ende()));
            // Calculated after the end has been mended, because the duration follows from start
            // and end.
            if (t->Scheduled())
                t->SetSollDauer(GetNettoMinuten(t->Zeitrahmen(), false, t->Start(), t->Ende()));
        }
    }
}

void TCleanupRun::Blocks()
{
    TZETBlockliste* blocks = P->Blockungen();
    // This first loop leaves only real blocks in the list. The second one calls Stufe on each
    // entry and relies on that.
    for (int32_t i = blocks->Count() - 1; i >= 0; --i) {
        Step();
        if (dynamic_cast<TZETBlock*>(blocks->GetItem(i)) == nullptr)
            CleanupTakeOut(blocks, i);
    }
    for (int32_t i = blocks->Count() - 1; i >= 0; --i) {
        Step();
        // A block whose level has no class left in this plan is deleted.
        if (CleanupLevelClasses(P, blocks->GetItem(i)->Stufe()) == 0)
            blocks->Delete(i);
    }
}

void TCleanupRun::Absences()
{
    TZETFehlzeitenliste* absences = P->Fehlzeiten();
    // As with the lessons, repeats go first, so that deleting an absence without an owner leaves
    // no second entry for the destroyed object.
    CleanupDropRepeats(absences);
    for (int32_t i = absences->Count() - 1; i >= 0; --i) {
        TZETFehlzeit* f = absences->GetItem(i);
        TZETPlanobjekt* owner = nullptr;
        // An absence of a class other than the three below has no known kind of owner. It stays in
        // the plan as it is, while a known kind without an owner is deleted.
        bool typed = true;
        if (auto* t = dynamic_cast<TZETLehrerfehlzeit*>(f))
            owner = t->Lehrer();
        else if (auto* r = dynamic_cast<TZETRaumfehlzeit*>(f))
            owner = r->Raum();
        else if (auto* k = dynamic_cast<TZETKlassenfehlzeit*>(f))
            owner = k->Klasse();
        else
            typed = false;
        if (!typed)
            continue;
        if (owner == nullptr) {
            absences->Delete(i);
            continue;
        }
        // Renews the way back from the owner to the absence, and adds it just once. Teachers works
        // through these lists later.
        if (!owner->Fehlzeiten()->Contains(f))
            owner->Fehlzeiten()->Add(f);
    }
}

bool CleanupIsEmptySubstitution(const TZETVertretung* v)
{
    // A missing list makes the substitution empty at once, before any other field is asked.
    if (v->Fehlend() == nullptr || v->Neu() == nullptr)
        return true;
    // Any one of these four fields gives the substitution a meaning of its own, so it stays even
    // if it names nobody.
    if (v->Vertretungsmerkmal() != TZETVertretungsmerkmal::vmKein || v->Fehlzeit() != nullptr ||
        v->NeuesFach() != nullptr || v->NeuerTermin() != nullptr)
        return false;
    return v->Fehlend()->Count() == 0 && v->Neu()->Count() == 0;
}

void TCleanupRun::FirstChangePass()
{
    TZETAenderungsliste* changes = P->Aenderungen();
    for (int32_t i = changes->Count() - 1; i >= 0; --i) {
        TZETAenderung* c = changes->GetItem(i);
        // The tests run in turn, and each deletion is followed by continue, because the change
        // must not be read after it is gone.
        if (c->Start() > c->Ende()) {
            changes->Delete(i);
            continue;
        }
        if (c->Termin() != nullptr && c->Termin()->Veranstaltung() == nullptr) {
            c->SetATermin(nullptr);
            changes->Delete(i);
            continue;
        }
        // The reason for the cancellation is cleared when the plan's directory lacks it; the
        // change itself stays and goes through the remaining tests.
        if (c->Vertretungsentfall() != nullptr &&
            !P->Verzeichnisse()->Vertretungsentfaelle()->Contains(c->Vertretungsentfall()))
            c->SetVertretungsentfall(nullptr);
        // A change of no length has no effect and goes, except for a notice, which may belong to a
        // single moment.
        if (dynamic_cast<TZETMitteilung*>(c) == nullptr && c->Start() == c->Ende()) {
            changes->Delete(i);
            continue;
        }
        if (auto* v = dynamic_cast<TZETVertretung*>(c); v != nullptr && CleanupIsEmptySubstitution(v))
            changes->Delete(i);
    }
    // Room changes that a substitution or room change of the same room,
    // appointment, absence and times repeats: the earlier twin goes. This
    // runs after the other removals so that a change removed for its own
    // faults never takes its twin with it.
    QMultiHash<const TZETTermin*, TZETAenderung*> byAppointment;
    // Groups the candidates by appointment, so that the twin search below compares a room change
    // only with changes of the same appointment. Changes without an appointment are left out and
    // cannot be twins.
    for (int32_t i = 0; i < changes->Count(); ++i) {
        TZETAenderung* c = changes->GetItem(i);
        if (c->Termin() != nullptr &&
            (dynamic_cast<TZETVertretung*>(c) != nullptr || dynamic_cast<TZETRaumaenderung*>(c) != nullptr))
            byAppointment.insert(c->Termin(), c);
    }
    // Counts up, so that of two equal changes the earlier one is met first. The index moves on
    // only when nothing was deleted, since after a deletion the next change has taken the same
    // place.
    for (int32_t i = 0; i < changes->Count();) {
        TZETAenderung* c = changes->GetItem(i);
        auto* room = dynamic_cast<TZETRaum*>(GetAenderungsObjekt(c));
        bool twin = false;
        if (dynamic_cast<TZETRaumaenderung*>(c) != nullptr && room != nullptr && c->Termin() != nullptr) {
            // constFind gives the first entry for the appointment, and those with the same key
            // follow it directly, so the walk ends at the first different key.
            for (auto it = byAppointment.constFind(c->Termin()); it != byAppointment.cend() && it.key() == c->Termin() && !twin;
                 ++it) {
                const TZETAenderung* other = it.value();
                // A change without an absence accepts a twin with any absence or none; a change
                // that has one needs a twin with the same. Times count as equal when
                // ZETCompareDateTimes gives 0.
                twin = other != c && AenderungBetrifft(other, room) &&
                       (c->Fehlzeit() == nullptr || other->Fehlzeit() == c->Fehlzeit()) &&
                       ZETCompareDateTimes(other->Start(), c->Start()) == 0 &&
                       ZETCompareDateTimes(other->Ende(), c->Ende()) == 0;
            }
        }
        if (!twin) {
            ++i;
            continue;
        }
        // The index must forget the change before it is destroyed, or a later comparison for the
        // same appointment would read a deleted object. It also means that the remaining twin no
        // longer finds a partner and stays.
        byAppointment.remove(c->Termin(), c);
        changes->Delete(i);
    }
}

void TCleanupRun::MasterData()
{
    // Taken after Lessons has deleted its entries, so the set holds just the lessons that are
    // left. This pass removes none, so it stays valid to the end.
    const QSet<const void*> planLessons = CleanupLessonSet(P);
    // 14, 15.
    for (int32_t i = 0; i < P->Faecher()->Count(); ++i) {
        TZETFach* f = P->Faecher()->GetItem(i);
        const QString name = CleanupWithoutNul(f->Bezeichnung());
        if (name != f->Bezeichnung())
            f->SetBezeichnung(name);
        CleanupCustomID(f);
        CleanupRuleP(f->Zeitpraeferenzen());
        CleanupRuleL(planLessons, f);
    }
    for (int32_t i = 0; i < P->Raeume()->Count(); ++i) {
        TZETRaum* r = P->Raeume()->GetItem(i);
        CleanupCustomID(r);
        CleanupRuleP(r->Zeitpraeferenzen());
        CleanupRuleL(planLessons, r);
        if (r->Raumtyp() != nullptr && !P->Verzeichnisse()->Raumtypen()->Contains(r->Raumtyp()))
            r->SetRaumtyp(nullptr);
    }
    // 16.
    for (int32_t i = 0; i < P->Stundentafeln()->Count(); ++i) {
        TZETStundentafelEintragsliste* entries = P->Stundentafeln()->GetItem(i)->Eintraege();
        for (int32_t j = 0; j < entries->Count(); ++j) {
            TZETStundentafelEintrag* e = entries->GetItem(j);
            // LessonTypes has already taken entries of another class out of this directory, so a
            // link to one of them is cleared here as well.
            if (e->Unterrichtsart() != nullptr &&
                !P->Verzeichnisse()->Unterrichtsarten()->Contains(e->Unterrichtsart()))
                e->SetUnterrichtsart(nullptr);
        }
    }
    // 17.
    const QSet<const void*> planStudents = CleanupSet(P->Schueler());
    // Classes come before students, because CleanupCourseChoices searches the lesson list of the
    // student's class, which has to be cleaned by then.
    for (int32_t i = 0; i < P->Klassen()->Count(); ++i) {
        Step();
        TZETKlasse* k = P->Klassen()->GetItem(i);
        CleanupCustomID(k);
        // A class whose time frame is not in the plan's list is left without one of its own.
        if (k->Zeitrahmen() != nullptr && !P->Zeitrahmen()->Contains(k->Zeitrahmen()))
            k->SetZeitrahmen(nullptr);
        CleanupRuleP(k->Zeitpraeferenzen());
        CleanupRuleL(planLessons, k);
        TZETSchuelerliste* students = k->Schueler();
        if (students != nullptr) {
            CleanupRetainIn(students, planStudents);
            CleanupDropRepeats(students);
        }
    }
    // 18.
    for (int32_t i = 0; i < P->Schueler()->Count(); ++i) {
        Step();
        TZETSchueler* s = P->Schueler()->GetItem(i);
        CleanupCustomID(s);
        CleanupRuleL(planLessons, s);
        CleanupCourseChoices(s);
    }
}

void TCleanupRun::CleanupCourseChoices(TZETSchueler* AStudent)
{
    TZETKlasse* k = AStudent->Klasse();
    TZETKurswahlliste* choices = AStudent->Kurswahlen();
    // A student may have no list of choices, and may belong to no class: k is tested separately at
    // the steps that need it.
    if (choices == nullptr)
        return;
    // A lesson the class lists twice does not hold the student twice over:
    // the repeated entries give the student up.
    if (k != nullptr && choices->Count() > 0 && AStudent->Veranstaltungen()->Count() > 0) {
        QSet<const void*> seen;
        TZETVeranstaltungsliste* classLessons = k->Veranstaltungen();
        for (int32_t j = 0; j < classLessons->Count(); ++j) {
            TZETVeranstaltung* v = classLessons->GetItem(j);
            if (seen.contains(v)) {
                v->Schueler()->Remove(AStudent);
                AStudent->Veranstaltungen()->Remove(v);
            }
            seen.insert(v);
        }
    }
    for (int32_t j = 0; j < choices->Count(); ++j) {
        TZETKurswahl* choice = choices->GetItem(j);
        // A choice without a course has nothing to compare and stays as it is.
        if (choice->Kurs() == nullptr)
            continue;
        // A course of another subject is looked for again in the class.
        if (choice->Fach() != choice->Kurs()->Fach()) {
            // The search goes by subject, lesson type and course number. When it finds nothing,
            // the choice keeps its subject but has no course, and the steps below are passed over.
            choice->SetKurs(FindKlassenKurs(k, choice->Fach(), choice->Unterrichtsart(), choice->KursNr()));
            if (choice->Kurs() == nullptr)
                continue;
        }
        TZETVeranstaltung* course = choice->Kurs();
        // The choice decides here, not the course: a student missing from the course's list is
        // entered, and the choice is then marked with 1 to 6.
        if (!course->Schueler()->Contains(AStudent)) {
            course->Schueler()->Add(AStudent);
            choice->SetGewaehlt(TZETGewaehlt{1, 2, 3, 4, 5, 6});
        }
        // A course that the student's class does not attend gives the student up again.
        if (k != nullptr && !course->Klassen()->Contains(k))
            EntferneSchuelerAusKurs(AStudent, course, false);
        SetzeKurswahlKurs(AStudent, choice, choice->Kurs(), false);
        // The step before may leave the choice without a course. In that case the first lesson of
        // the class that fits the choice and already lists the student is taken.
        if (choice->Kurs() == nullptr && k != nullptr) {
            TZETVeranstaltungsliste* classLessons = k->Veranstaltungen();
            for (int32_t l = 0; l < classLessons->Count(); ++l) {
                TZETVeranstaltung* v = classLessons->GetItem(l);
                if (KurswahlPasstZuKurs(choice, v, false) && v->Schueler()->Contains(AStudent)) {
                    choice->SetKurs(v);
                    break;
                }
            }
        }
    }
}

void TCleanupRun::SupervisionAreas()
{
    for (int32_t i = 0; i < P->Aufsichtsbereiche()->Count(); ++i) {
        Step();
        TZETAufsichtsbereich* area = P->Aufsichtsbereiche()->GetItem(i);
        // An area without a time frame, or with one the plan does not list, takes the first frame
        // of the plan. If the plan has none, the area stays as it is.
        if ((area->Zeitrahmen() == nullptr || !P->Zeitrahmen()->Contains(area->Zeitrahmen())) &&
            P->Zeitrahmen()->Count() > 0)
            area->SetZeitrahmen(P->Zeitrahmen()->GetItem(0));
        for (int32_t j = 0; j < area->Aufsichten()->Count(); ++j) {
            TZETAufsicht* duty = area->Aufsichten()->GetItem(j);
            if (duty->Lehrer() != nullptr && !P->Lehrer()->Contains(duty->Lehrer()))
                duty->SetLehrer(nullptr);
            // The teacher is asked for again, because the line before may have cleared it. This
            // pass links from teacher to duty, and Teachers does the reverse from area to duty; it
            // runs afterwards, so the duties added here go through its tests too.
            if (duty->Lehrer() != nullptr && !duty->Lehrer()->Aufsichten()->Contains(duty))
                duty->Lehrer()->Aufsichten()->Add(duty);
        }
    }
}

void TCleanupRun::Teachers()
{
    const QSet<const void*> planLessons = CleanupLessonSet(P);
    for (int32_t i = 0; i < P->Lehrer()->Count(); ++i) {
        Step();
        TZETLehrer* t = P->Lehrer()->GetItem(i);
        CleanupCustomID(t);
        if (t->Zeitrahmen() != nullptr && !P->Zeitrahmen()->Contains(t->Zeitrahmen()))
            t->SetZeitrahmen(nullptr);
        CleanupRuleP(t->Zeitpraeferenzen());
        CleanupRuleL(planLessons, t);
        // Absences outside the plan leave the teacher's list; so does the
        // link of a teacher absence to a class absence outside the plan.
        TZETFehlzeitenliste* absences = t->Fehlzeiten();
        // Membership goes by ID in the plan's absence list. The link to a class absence is cleared
        // first, so it is mended for the absences that stay as well as for those that leave.
        for (int32_t j = absences->Count() - 1; j >= 0; --j) {
            TZETFehlzeit* f = absences->GetItem(j);
            if (auto* a = dynamic_cast<TZETLehrerfehlzeit*>(f);
                a != nullptr && a->KlassenFehlzeit() != nullptr && !P->Fehlzeiten()->Contains(a->KlassenFehlzeit()->ID()))
                a->SetKlassenFehlzeit(nullptr);
            if (!P->Fehlzeiten()->Contains(f->ID()))
                absences->Extract(j);
        }
        // Supervisions.
        TZETAufsichtsliste* duties = t->Aufsichten();
        const double start = P->Einstellungen()->StundenplanZeitraumVon();
        for (int32_t j = duties->Count() - 1; j >= 0; --j) {
            // The list is read as plain objects: an entry of another class
            // must not be used as a supervision.
            TMarletDataObject* entry = static_cast<TMarletDataList*>(duties)->GetItem(j);
            TZETAufsicht* duty = dynamic_cast<TZETAufsicht*>(entry);
            if (duty == nullptr) {
                duties->Delete(j);
                continue;
            }
            TZETAufsichtsbereich* area = duty->Aufsichtsbereich();
            // The duty leaves this teacher's list if its area is missing or foreign, if it names
            // another teacher, or if it is over before the period starts. A duty that names no
            // teacher stays. It is extracted, not deleted, because the area or another teacher may
            // still hold it.
            if (area == nullptr || !P->Aufsichtsbereiche()->Contains(area) ||
                (duty->Lehrer() != nullptr && duty->Lehrer() != t) ||
                (!duty->Reoccur() && double(duty->Ende()) < start)) {
                duties->Extract(j);
                continue;
            }
            // A recurring duty has no date, only clock times: 45000.375 becomes 0.375.
            // SnapToTimeFrame keeps the day part it finds, so the date has to go before it is
            // called.
            if (duty->Reoccur() && !CleanupHasNoDate(duty->StoredStart())) {
                duty->SetStart(CleanupClock(duty->StoredStart()));
                duty->SetEnde(CleanupClock(duty->StoredEnde()));
            }
            if (!area->Aufsichten()->Contains(duty))
                area->Aufsichten()->Add(duty);
            SnapToTimeFrame(area, duty);
        }
        // Teacher subjects.
        for (int32_t j = 0; j < t->Faecher()->Count(); ++j) {
            TZETLehrerfach* f = t->Faecher()->GetItem(j);
            if (f->StufeVon() < 0)
                f->SetStufeVon(0);
            // A reversed range is turned round, not dropped: from 9 to 5 becomes 5 to 9.
            if (f->StufeBis() < f->StufeVon()) {
                const int32_t from = f->StufeVon();
                f->SetStufeVon(f->StufeBis());
                f->SetStufeBis(from);
            }
        }
        // Target-hour remarks lose their control characters.
        for (int32_t j = 0; j < t->LehrerSoll()->Count(); ++j) {
            TZETLehrerSollAenderung* change = t->LehrerSoll()->GetItem(j);
            QString remark = change->Bemerkung();
            // Everything below 32 goes, which includes tabs and line breaks.
            remark.removeIf([](QChar c) { return c.unicode() < 32; });
            if (remark != change->Bemerkung())
                change->SetBemerkung(remark);
        }
        // Absences of another teacher in this teacher's list.
        for (int32_t j = 0; j < absences->Count(); ++j)
            if (auto* a = dynamic_cast<TZETLehrerfehlzeit*>(absences->GetItem(j)); a != nullptr && a->Lehrer() != t)
                a->SetLehrer(t);
        // Lessons that do not concern the teacher leave the teacher's list.
        TZETVeranstaltungsliste* lessons = t->Veranstaltungen();
        // Runs at the end of the teacher's round, after CleanupRuleL has taken out repeats and
        // lessons that are not in the plan.
        for (int32_t j = lessons->Count() - 1; j >= 0; --j)
            if (!BetrifftVeranstaltungObjekt(lessons->GetItem(j), t))
                lessons->Extract(j);
    }
}

// A supervision in a time frame of one unit per lesson takes the clock
// times of the row its start lies in.
void TCleanupRun::SnapToTimeFrame(const TZETAufsichtsbereich* AnArea, TZETAufsicht* ADuty)
{
    // If the area has no frame, the plan's first one is used, the same choice that
    // SupervisionAreas makes.
    TZETZeitrahmen* frame = AnArea->Zeitrahmen();
    if (frame == nullptr && P->Zeitrahmen()->Count() > 0)
        frame = P->Zeitrahmen()->GetItem(0);
    if (frame == nullptr || frame->EinheitenProStd() != 1)
        return;
    const double start = ADuty->StoredStart();
    const double end = ADuty->StoredEnde();
    const int32_t row = GetZeitrahmenzeileIndex(frame, start);
    // A start outside the rows leaves the duty's times as they are.
    if (row < 0 || row >= frame->Zeilen()->Count())
        return;
    const TZETZeitrahmenzeile* r = frame->Zeilen()->GetItem(row);
    // When both clocks already match to the millisecond, nothing is written, so the duty keeps its
    // exact values.
    if (CleanupSameClock(start, r->Start()) && CleanupSameClock(end, r->Ende()))
        return;
    // Only the clock times are replaced; the days of start and end stay. In a row from 8:00 to
    // 8:45, a duty from 8:10 to 8:40 becomes one from 8:00 to 8:45. ThirdChangePass later copies
    // these times to the substitutions of the duty.
    ADuty->SetStart(CleanupDay(start) + CleanupClock(r->Start()));
    ADuty->SetEnde(CleanupDay(end) + CleanupClock(r->Ende()));
}

void TCleanupRun::SecondChangePass()
{
    TZETAenderungsliste* changes = P->Aenderungen();
    // Sorting comes first because it settles which of several equal changes stands in front, and
    // that is the one that stays.
    changes->Sort();
    const double from = P->Einstellungen()->StundenplanZeitraumVon();
    const double to = P->Einstellungen()->StundenplanZeitraumBis();
    // Two changes are duplicates only when all fields compared here agree. The plain fields come
    // first, so that the texts of the object lists are built only for pairs that still match.
    auto same = [](const TZETAenderung* a, const TZETAenderung* b) {
        if (a->ClassName() != b->ClassName() || a->ATermin() != b->ATermin() ||
            a->Aenderungsstatus() != b->Aenderungsstatus() || a->Bemerkung() != b->Bemerkung() ||
            a->Ende() != b->Ende() || a->Information() != b->Information() || a->Mitteilung() != b->Mitteilung() ||
            a->SpiegelAenderung() != b->SpiegelAenderung() || a->Start() != b->Start() ||
            a->VerrechneteStd() != b->VerrechneteStd() || a->Vertretungsentfall() != b->Vertretungsentfall() ||
            a->Fehlgrund() != b->Fehlgrund() || a->NeuesFach() != b->NeuesFach() || a->Aufsicht() != b->Aufsicht() ||
            a->OriginalFach() != b->OriginalFach() || a->Fehlzeit() != b->Fehlzeit())
            return false;
        // Lists are compared by their text, not entry by entry, so separate lists that name the
        // same objects count as equal. A missing list equals one with an empty text.
        auto text = [](const TMarletDataList* l) { return l != nullptr ? GetObjektlistenText(l, false) : QString(); };
        if (text(a->Fehlend()) != text(b->Fehlend()) || text(a->Neu()) != text(b->Neu()) ||
            text(a->Original()) != text(b->Original()))
            return false;
        const auto* va = dynamic_cast<const TZETVertretung*>(a);
        const auto* vb = dynamic_cast<const TZETVertretung*>(b);
        // The class names already agree, so there is nothing more to compare unless both are
        // substitutions.
        if (va == nullptr || vb == nullptr)
            return true;
        return va->Fehlstellengrund() == vb->Fehlstellengrund() && va->NeuerTermin() == vb->NeuerTermin() &&
               va->NeuesTerminDatum() == vb->NeuesTerminDatum() && va->TauschTermin() == vb->TauschTermin() &&
               va->TauschTerminLehrer() == vb->TauschTerminLehrer() &&
               va->TauschTerminRaum() == vb->TauschTerminRaum() && va->Verrechnungsart() == vb->Verrechnungsart() &&
               va->Vertretungslehrerart() == vb->Vertretungslehrerart() &&
               va->Vertretungslehrermerkmal() == vb->Vertretungslehrermerkmal() &&
               va->Vertretungsmerkmal() == vb->Vertretungsmerkmal() &&
               va->Vertretungsqualitaet() == vb->Vertretungsqualitaet();
    };
    for (int32_t i = changes->Count() - 1; i >= 0; --i) {
        const TZETAenderung* c = changes->GetItem(i);
        bool duplicate = false;
        // Looks at all changes in front of this one, not just its neighbour. With equal changes at
        // 2, 5 and 7, the entries 7 and 5 go and 2 stays.
        for (int32_t j = i - 1; j >= 0 && !duplicate; --j)
            duplicate = same(c, changes->GetItem(j));
        // Changes that begin after the plan period or end before it go as well; one that reaches
        // into the period stays.
        if (double(c->Start()) > to || double(c->Ende()) < from || duplicate)
            changes->Delete(i);
    }
}

void TCleanupRun::ThirdChangePass()
{
    TZETAenderungsliste* changes = P->Aenderungen();
    for (int32_t i = changes->Count() - 1; i >= 0; --i) {
        TZETAenderung* c = changes->GetItem(i);
        // The new objects lose repeats as well as foreign entries; the original and missing ones
        // lose foreign entries only.
        CleanupRetainObjects(P, c->Neu(), true);
        CleanupRetainObjects(P, c->Original(), false);
        CleanupRetainObjects(P, c->Fehlend(), false);
        if (c->Information().contains(QChar(0)))
            c->SetInformation(CleanupWithoutNul(c->Information()));
        if (c->Bemerkung().contains(QChar(0)))
            c->SetBemerkung(CleanupWithoutNul(c->Bemerkung()));
        if (c->Mitteilung().contains(QChar(0)))
            c->SetMitteilung(CleanupWithoutNul(c->Mitteilung()));
        if (c->Start() > c->Ende()) {
            if (const TZETTermin* t = c->Termin()) {
                c->SetStart(CleanupDay(c->Start()) + CleanupClock(t->Start()));
                c->SetEnde(CleanupDay(c->Ende()) + CleanupClock(t->Ende()));
            } else {
                const double start = c->Start();
                c->SetStart(c->Ende());
                c->SetEnde(start);
            }
        }
        if (CleanupHasNoDate(c->Ende()))
            c->SetEnde(CleanupDay(c->Start()) + CleanupClock(c->Ende()));
        // A start that is only a clock time takes the day of the end: from 0.375 to 45000.5
        // becomes 45000.375 to 45000.5. After both steps, a start without a day means that neither
        // time had one, and the next test deletes the change.
        if (CleanupHasNoDate(c->Start()))
            c->SetStart(CleanupDay(c->Ende()) + CleanupClock(c->Start()));
        if (CleanupHasNoDate(c->Start()) || (c->Termin() != nullptr && c->Termin()->Veranstaltung() == nullptr)) {
            changes->Delete(i);
            continue;
        }
        // A supervision substitution for an absent teacher must concern one
        // of that teacher's supervisions.
        if (auto* a = dynamic_cast<TZETAufsichtsVertretung*>(c)) {
            if (const auto* absence = dynamic_cast<const TZETLehrerfehlzeit*>(a->Fehlzeit())) {
                const TZETAufsicht* duty = a->Aufsicht();
                // A duty that names no teacher is accepted; a missing duty or one of somebody else
                // is not.
                if (duty == nullptr || (duty->Lehrer() != nullptr && duty->Lehrer() != absence->Lehrer())) {
                    changes->Delete(i);
                    continue;
                }
            }
        }
        // Must come after the check above, which needs the absence to know the teacher and would
        // be passed over if the link were already cleared.
        if (c->Fehlzeit() != nullptr && !P->Fehlzeiten()->Contains(c->Fehlzeit()->ID()))
            c->SetFehlzeit(nullptr);
        // Collects whether the change needs no more work. This is the starting value; the branches
        // for the single classes may replace it, and the last step of the loop uses it.
        bool finished = dynamic_cast<TZETMitteilung*>(c) != nullptr || dynamic_cast<TZETZusatzunterricht*>(c) != nullptr;
        if (auto* v = dynamic_cast<TZETVertretung*>(c)) {
            const TZETTermin* t = v->Termin();
            // A substitution cannot begin before its appointment does. The end follows only if it
            // would now lie before the start: with an appointment from 45000.375 to 45000.5, a
            // substitution from 44999.375 to 44999.5 takes over both times.
            if (t != nullptr && t->Start() > v->Start()) {
                v->SetStart(t->Start());
                if (v->Start() > v->Ende())
                    v->SetEnde(t->Ende());
            }
            if (v->NeuerTermin() != nullptr && v->NeuerTermin()->Veranstaltung() == nullptr)
                v->SetNeuerTermin(nullptr);
            const bool movedAway = v->Fehlstellengrund() == TZETFehlstellengrund::vaWeggezogen ||
                                   v->Fehlstellengrund() == TZETFehlstellengrund::vaVerschoben ||
                                   v->Fehlstellengrund() == TZETFehlstellengrund::vaTausch;
            const bool early = v->Vertretungsmerkmal() == TZETVertretungsmerkmal::vmVorgezogen;
            // A substitution lies within its lesson's clock times, unless the
            // lesson was moved elsewhere.
            if (t != nullptr && !(movedAway && !early)) {
                if (CleanupClockBefore(v->Start(), t->Start()))
                    v->SetStart(CleanupDay(v->Start()) + CleanupClock(t->Start()));
                if (CleanupClockBefore(t->Ende(), v->Ende()))
                    v->SetEnde(CleanupDay(v->Ende()) + CleanupClock(t->Ende()));
            }
            // Comes before the next line on purpose: the mark set here already makes the
            // substitution count as finished.
            if (v->Fehlstellengrund() == TZETFehlstellengrund::vaLehrerRaumTausch)
                v->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmLehrerRaumTausch);
            finished = v->Vertretungsmerkmal() != TZETVertretungsmerkmal::vmKein || v->Vertretungsentfall() != nullptr;
            if (v->Vertretungsmerkmal() == TZETVertretungsmerkmal::vmVorgezogen && v->Neu() != nullptr) {
                bool room = false;
                // One room among the new objects is enough, so the search stops at the first.
                for (int32_t k = 0; k < v->Neu()->Count() && !room; ++k)
                    room = dynamic_cast<TZETRaum*>(v->Neu()->GetItem(k)) != nullptr;
                if (room)
                    v->SetTauschTerminRaum(false);
            }
            const bool moved = movedAway || early;
            // A moved lesson that knows neither its old nor its new appointment has nothing left
            // to refer to.
            if (v->Termin() == nullptr && v->NeuerTermin() == nullptr && moved) {
                changes->Delete(i);
                continue;
            }
            // Stands after the general rule for finished, so that a substitution caused by a class
            // absence is finished even without a mark or a cancellation reason.
            if (dynamic_cast<TZETKlassenfehlzeit*>(v->Fehlzeit()) != nullptr) {
                v->SetVertretungslehrermerkmal(TZETVertretungslehrermerkmal::vlmKein);
                finished = true;
            }
        } else if (auto* r = dynamic_cast<TZETRaumaenderung*>(c)) {
            // A room change is done as soon as it names a room.
            finished = r->Raum() != nullptr;
            // A room change in a week its lesson does not take place.
            if (const TZETTermin* t = r->Termin();
                t != nullptr && !TerminInWoche(t, GetWochenIndex(P, r->Start()) & 127)) {
                changes->Delete(i);
                continue;
            }
        } else if (auto* a = dynamic_cast<TZETAufsichtsVertretung*>(c)) {
            // Done when a teacher takes the duty or when it is set that nobody does.
            finished = a->Lehrer() != nullptr || a->KeineVertretung();
            const TZETAufsicht* duty = a->Aufsicht();
            // This applies to supervision changes without a teacher absence too, which the earlier
            // check lets through. The area is needed for the time frame in the next step.
            if (duty == nullptr || duty->Aufsichtsbereich() == nullptr) {
                changes->Delete(i);
                continue;
            }
            if (const TZETZeitrahmen* frame = duty->Aufsichtsbereich()->Timeframe();
                frame != nullptr && frame->EinheitenProStd() == 1) {
                // Teachers has already set the duty to the clock times of its row, so the
                // substitution takes them over and keeps its own days.
                a->SetStart(CleanupDay(a->Start()) + CleanupClock(duty->StoredStart()));
                a->SetEnde(CleanupDay(a->Ende()) + CleanupClock(duty->StoredEnde()));
            }
        }
        // Only an open change is set to finished; any other status stays as it is.
        if (finished && c->Aenderungsstatus() == TZETAenderungsStatus::aeOpen)
            c->SetAenderungsstatus(TZETAenderungsStatus::aeFinished);
    }
}

void TCleanupRun::AssignmentPass()
{
    TZETZuweisungsliste* assignments = P->Zuweisungen();
    for (int32_t i = 0; i < assignments->Count(); ++i) {
        TZETAenderung* z = assignments->GetItem(i);
        // The appointment is looked up in the plan by its ID; if it is not found, the assignment
        // loses the link but stays in the list. This pass deletes no assignment.
        if (z->ATermin() != nullptr && FindTerminByGUID(P, z->ATermin()->ID()) == nullptr)
            z->SetATermin(nullptr);
        CleanupRetainObjects(P, z->Neu(), true);
        CleanupRetainObjects(P, z->Original(), false);
    }
}

void TCleanupRun::Sweep()
{
    // The total is taken before the first pass, from the lists as they are before anything is
    // removed.
    if (Sink != nullptr)
        Sink->Begin(QString::fromUtf8(SCleanupTitle), QString::fromUtf8(SCleanupLine),
                    P->Veranstaltungen()->Count() + P->Blockungen()->Count() + P->Aenderungen()->Count() +
                        P->Lehrer()->Count() + P->Anrechnungen()->Count());
    // The order of the calls below matters. Lessons must precede MasterData, which checks
    // back-references against the remaining lessons. Absences and SupervisionAreas fill the
    // teachers' lists that Teachers then checks, and ThirdChangePass relies on the duty times that
    // Teachers has set.
    ErneuereBlockverkettung(P);
    OldSupervisions();
    LessonTypes();
    TimeFrames();
    Credits();
    CalendarEntries();
    Lessons();
    Blocks();
    Absences();
    FirstChangePass();
    MasterData();
    SupervisionAreas();
    Teachers();
    SecondChangePass();
    ThirdChangePass();
    AssignmentPass();
    // These last steps come after all passes, so that they work on lists whose entries and times
    // no pass will change any more.
    EntferneVerwaisteVertretungen(P);
    P->SortLists();
    P->Molecules()->Update();
}

} // namespace

// Runs the sweep and reports whether it was finished or cancelled; other exceptions go on to the
// caller. APlan must not be null, ASink may be.
TZETCleanupResult TZETCleanup::Execute(TZETPlan* APlan, IZETCleanupProgress* ASink)
{
    // Switched off for the length of the sweep, so every way out below has to switch it on again.
    APlan->SetLogModification(false);
    TZETCleanupResult result = TZETCleanupResult::crDone;
    try {
        TCleanupRun run(APlan, ASink);
        run.Sweep();
    } catch (const TCleanupCancelled&) {
        // A cancel is an ordinary result: it goes on to the common ending below, where the events
        // are set up again for the plan as it was left.
        result = TZETCleanupResult::crCancelled;
    } catch (...) {
        // After a failure the sink is closed and logging is switched on before the exception goes
        // on, as the common ending below is not reached.
        if (ASink != nullptr)
            ASink->End();
        APlan->SetLogModification(true);
        throw;
    }
    if (ASink != nullptr)
        ASink->End();
    APlan->InitObjectEvents();
    APlan->SetLogModification(true);
    return result;
}

QString TZETCleanup::ResultMessage(TZETCleanupResult AResult)
{
    // Any result other than crDone gives the text for a cancelled run.
    return QString::fromUtf8(AResult == TZETCleanupResult::crDone ? SCleanupDone : SCleanupCancelled);
}

TZETCleanup& GetCleanup()
{
    // Created at the first call and kept until the program ends; callers get a reference and do
    // not own it.
    static TZETCleanup cleanup;
    return cleanup;
}
