/*
 * Keeps the block rings of lessons and builds the display texts of plan objects. Lessons that
 * share a BlockID are chained through BlockNext into a circle, and a lesson without partners has
 * no BlockNext. SetzeBlockVerkettung moves one lesson between rings, while ErneuereBlock rebuilds
 * a whole ring from the plan's lesson list, so BlockID is the source and BlockNext can be derived
 * from it. VerketteBloecke and ErneuereBlockverkettung apply this to a whole plan. The text
 * functions build on one another: person names feed object names, those feed list texts and sort
 * keys, and course texts feed lesson texts. They read the plan and do not alter it.
 */
#include "plan/uPlaneintraege.h"

#include <vector>

#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"

namespace {

// Appends B to A with the separator when both are non-empty.
QString Joined(const QString& A, const QString& Separator, const QString& B)
{
    if (A.isEmpty())
        return B;
    if (B.isEmpty())
        return A;
    return A + Separator + B;
}

// Empty parts take their separator with them: N, V and M give "N, V M", without V the result is
// "N, M", and three empty parts give an empty text. GetLehrerName and GetSchuelerName rely on that
// empty result to choose their fallback.
QString PersonName(const QString& Nachname, const QString& Vorname, const QString& Mittelname)
{
    return Joined(Nachname, QStringLiteral(", "), Joined(Vorname, QStringLiteral(" "), Mittelname));
}

// The last lesson of the ring that starts at AStart: the one whose
// BlockNext is AStart or none. Bounded by the number of lessons.
TZETVeranstaltung* RingEnd(TZETVeranstaltung* AStart, int32_t ALimit)
{
    // AStart must not be null, since its BlockNext is read before any test.
    TZETVeranstaltung* current = AStart;
    for (int32_t steps = 0; steps <= ALimit; ++steps) {
        TZETVeranstaltung* next = current->BlockNext();
        if (!next || next == AStart)
            return current;
        current = next;
    }
    // Reached only when the chain runs into a circle that does not contain AStart. The lesson
    // reached last is returned, so a caller gets a lesson to link to even then.
    return current;
}

// A lesson outside a plan counts 0. The callers add 1 so that their walks still have a positive
// bound.
int32_t LessonCount(const TZETVeranstaltung* V)
{
    const TZETPlan* plan = V->Plan();
    return plan ? plan->Veranstaltungen()->Count() : 0;
}

} // namespace

// Takes V out of the ring it is in and puts it at the end of the ring of BlockID. V's own BlockID
// is neither read to find the old ring nor set here; the old ring is known from BlockNext alone.
void SetzeBlockVerkettung(TZETVeranstaltung* V, const QString& BlockID)
{
    if (!V)
        return;
    const int32_t limit = LessonCount(V) + 1;
    // Unlink: the lesson whose BlockNext is V skips V. Only a real
    // predecessor is relinked; a chain that never comes back to V is left
    // as it is, and a predecessor that would point at itself is alone.
    if (TZETVeranstaltung* successor = V->BlockNext(); successor && successor != V) {
        // With the ring V, A, B the walk starts at A, finds that B points to V and links B to A.
        TZETVeranstaltung* current = successor;
        for (int32_t steps = 0; steps <= limit && current; ++steps) {
            TZETVeranstaltung* next = current->BlockNext();
            if (next == V) {
                // In a ring of two the successor is also the predecessor. Linking it to itself
                // would make a ring of one, so it gets no BlockNext, which is how a lone lesson is
                // marked.
                current->SetBlockNext(successor == current ? nullptr : successor);
                break;
            }
            if (!next || next == successor)
                break;
            current = next;
        }
    }
    TZETPlan* plan = V->Plan();
    const int32_t index = FindVeranstaltungMitBlockID(plan, BlockID);
    // The plan is read only when the search gave an index, so the lesson list is not touched on a
    // failed search.
    TZETVeranstaltung* first = index < 0 ? nullptr : plan->Veranstaltungen()->GetItem(index);
    // V may already carry the identity and be found as its own partner. The search then goes on
    // behind it, because linking V to itself must be avoided.
    if (first == V) {
        // V is the plan's first lesson of the identity: the next one is.
        first = nullptr;
        const TZETVeranstaltungsliste* lessons = plan->Veranstaltungen();
        for (int32_t i = index + 1; i < lessons->Count() && !first; ++i)
            if (lessons->GetItem(i)->BlockID() == BlockID)
                first = lessons->GetItem(i);
    }
    // No other lesson has the identity, so V stands alone and a link left from its old ring must
    // go.
    if (!first) {
        V->SetBlockNext(nullptr);
        return;
    }
    // For a ring A, B, C the end is C, so V points to A and C to V. If A was alone, A is its own
    // end and the two lessons then point to each other.
    TZETVeranstaltung* last = RingEnd(first, limit);
    V->SetBlockNext(first);
    last->SetBlockNext(V);
}

// Collects the appointments that share T's BlockID, T itself first. A new list is made on each
// call and handed to the caller as a plain pointer, also when T is null or has no lesson; it is
// then empty.
TZETTerminliste* GetVerbundeneTermine(TZETTermin* T)
{
    auto* result = NewDataList<TZETTerminliste>(nullptr, false);
    TZETVeranstaltung* lesson = T ? T->Veranstaltung() : nullptr;
    if (!lesson)
        return result;
    result->Add(T);
    const QString id = T->BlockID();
    // Without an ID there is nothing to compare. Going on would join all appointments whose ID is
    // empty, so T stays the sole entry.
    if (id.isEmpty())
        return result;
    auto collect = [&](TZETVeranstaltung* ALesson) {
        const TZETTerminliste* appointments = ALesson->Termine();
        for (int32_t i = 0; appointments && i < appointments->Count(); ++i) {
            TZETTermin* other = appointments->GetItem(i);
            if (other != T && other->BlockID() == id && !result->Contains(other))
                result->Add(other);
        }
    };
    // The part before the first dot is compared with the lesson's BlockID: "A.1" gives "A", and an
    // ID without a dot is taken whole. If it matches, the partners are looked for in the lesson's
    // ring; otherwise the ring says nothing about them and all lessons of the plan are searched.
    const qsizetype dot = id.indexOf(QLatin1Char('.'));
    const QString blockPart = dot < 0 ? id : id.left(dot);
    TZETPlan* plan = lesson->Plan();
    if (blockPart == lesson->BlockID() || !plan) {
        // The ring of the lesson, bounded by the number of lessons should
        // it be broken.
        const int32_t limit = LessonCount(lesson) + 1;
        TZETVeranstaltung* current = lesson;
        for (int32_t steps = 0; steps <= limit && current; ++steps) {
            collect(current);
            current = current->BlockNext();
            // Back at the start, the ring is complete. A chain that ends in null leaves through
            // the loop condition instead, and a lesson passed twice adds nothing, as collect tests
            // for entries already in the result.
            if (current == lesson)
                break;
        }
    } else {
        const TZETVeranstaltungsliste* lessons = plan->Veranstaltungen();
        for (int32_t i = 0; i < lessons->Count(); ++i)
            collect(lessons->GetItem(i));
    }
    return result;
}

// Rebuilds the ring of V's BlockID from the plan's lesson list without looking at the old links,
// so it also mends a ring that is broken.
void ErneuereBlock(TZETVeranstaltung* V)
{
    if (!V || V->BlockID().isEmpty())
        return;
    TZETPlan* plan = V->Plan();
    if (!plan)
        return;
    std::vector<TZETVeranstaltung*> ring;
    const TZETVeranstaltungsliste* lessons = plan->Veranstaltungen();
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        TZETVeranstaltung* lesson = lessons->GetItem(i);
        if (lesson == V || lesson->BlockID() == V->BlockID())
            ring.push_back(lesson);
    }
    // V belongs to the ring even when the plan's list does not hold it.
    if (std::find(ring.begin(), ring.end(), V) == ring.end())
        ring.push_back(V);
    // Lessons that compare equal keep their order from the plan's list, so repeated calls on an
    // unchanged plan give the same ring.
    std::stable_sort(ring.begin(), ring.end(), [](TZETVeranstaltung* a, TZETVeranstaltung* b) {
        return TZETVeranstaltungsliste::CompareItems(a, b) < 0;
    });
    // A lone lesson leaves here with its BlockNext untouched; a link to itself is not made.
    if (ring.size() < 2)
        return;
    // The remainder closes the circle: with three lessons 0 points to 1, 1 to 2, and 2 to (2 + 1)
    // % 3 = 0.
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i]->SetBlockNext(ring[(i + 1) % ring.size()]);
}

// Sets the BlockID of each lesson that has one anew, so that the links are made along with it.
// Existing links are not cleared first; ErneuereBlockverkettung does that.
void VerketteBloecke(TZETPlan* Plan)
{
    if (!Plan)
        return;
    TZETVeranstaltungsliste* lessons = Plan->Veranstaltungen();
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        TZETVeranstaltung* lesson = lessons->GetItem(i);
        const QString id = lesson->BlockID();
        if (id.isEmpty())
            continue;
        // id is a copy of its own, so it outlives the clearing of the lesson's ID.
        lesson->SetBlockID(QString());
        SetzeVeranstaltungBlockID(lesson, id, false);
        // A lesson still without a link gets its ring rebuilt. If it has no partner, ErneuereBlock
        // returns without linking and it stays alone.
        if (!lesson->BlockNext())
            ErneuereBlock(lesson);
    }
}

void ErneuereBlockverkettung(TZETPlan* Plan)
{
    if (!Plan)
        return;
    TZETVeranstaltungsliste* lessons = Plan->Veranstaltungen();
    // The links go in a pass of their own before any is made. Clearing them lesson by lesson while
    // linking would cut links that earlier lessons had just given to later ones.
    for (int32_t i = 0; i < lessons->Count(); ++i)
        lessons->GetItem(i)->SetBlockNext(nullptr);
    VerketteBloecke(Plan);
}

void SetzeBlockBand(TZETPlan* Plan, TZETBlock* Block, int32_t Wert)
{
    if (!Plan || !Block)
        return;
    Block->SetBand(Wert);
    TZETVeranstaltungsliste* lessons = Plan->Veranstaltungen();
    // Lessons belong to the block whose name equals their BlockID in full. Lessons of other blocks
    // keep their band.
    for (int32_t i = 0; i < lessons->Count(); ++i)
        if (lessons->GetItem(i)->BlockID() == Block->Name())
            lessons->GetItem(i)->SetBand(Wert);
}

// Numbers the lesson types of the blocks from 1 in the order in which they first occur and uses
// the number as band: types X, Y, X give the bands 1, 2, 1. Types are compared by pointer, so
// blocks without a type share one number.
void NummeriereBlockKursarten(TZETPlan* Plan)
{
    if (!Plan)
        return;
    std::vector<const TZETUnterrichtsart*> kinds;
    TZETBlockliste* blocks = Plan->Blockungen();
    for (int32_t i = 0; i < blocks->Count(); ++i) {
        TZETBlock* block = blocks->GetItem(i);
        auto found = std::find(kinds.begin(), kinds.end(), block->_Art());
        // insert returns the place of the new element, so the number below is right both for a
        // type just added and for one found.
        if (found == kinds.end())
            found = kinds.insert(kinds.end(), block->_Art());
        SetzeBlockBand(Plan, block, int32_t(found - kinds.begin()) + 1);
    }
}

// Gives each block the grade of its class and deletes blocks that have no class.
void SetzeBlockStufen(TZETPlan* Plan)
{
    if (!Plan)
        return;
    TZETBlockliste* blocks = Plan->Blockungen();
    int32_t i = 0;
    while (i < blocks->Count()) {
        TZETBlock* block = blocks->GetItem(i);
        const TZETKlasse* klasse = block->Klasse();
        if (!klasse) {
            // The next block moves to index i, so i is not raised here; raising it would pass over
            // that block.
            blocks->Delete(i);
            continue;
        }
        // The class's own grade comes first. Failing that, its short name is searched for 11, 12
        // and 13 in that order, so "12a" gives 12. If none occurs, the block keeps the grade it
        // has.
        if (klasse->Stufe() != 0)
            block->SetStufe(klasse->Stufe());
        else if (klasse->Kuerzel().contains(QLatin1String("11")))
            block->SetStufe(11);
        else if (klasse->Kuerzel().contains(QLatin1String("12")))
            block->SetStufe(12);
        else if (klasse->Kuerzel().contains(QLatin1String("13")))
            block->SetStufe(13);
        ++i;
    }
}

void LoescheTerminMarkierungen(TZETPlan* Plan)
{
    if (!Plan)
        return;
    TZETVeranstaltungsliste* lessons = Plan->Veranstaltungen();
    // The tag is reset on the appointments of all lessons, so marks that a caller has set there
    // and still needs are lost.
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        TZETTerminliste* appointments = lessons->GetItem(i)->Termine();
        for (int32_t j = 0; j < appointments->Count(); ++j)
            appointments->GetItem(j)->SetTag(0);
    }
}

// The result is "N, V M", with " (K)" behind it when the short name K is asked for. A teacher
// without any name part is shown by the short name alone, without brackets, whatever MitKuerzel
// says.
QString GetLehrerName(const TZETLehrer* Lehrer, bool MitKuerzel)
{
    if (!Lehrer)
        return QString();
    const QString name = PersonName(Lehrer->Nachname(), Lehrer->Vorname(), Lehrer->Mittelname());
    if (name.isEmpty())
        return Lehrer->Kuerzel();
    return MitKuerzel ? Joined(name, QStringLiteral(" "), QLatin1Char('(') + Lehrer->Kuerzel() + QLatin1Char(')')) : name;
}

QString GetSchuelerName(const TZETSchueler* Schueler, bool MitKlasse)
{
    if (!Schueler)
        return QString();
    QString name = PersonName(Schueler->Nachname(), Schueler->Vorname(), Schueler->Mittelname());
    if (MitKlasse && Schueler->Klasse())
        name = Joined(name, QStringLiteral(" "), QLatin1Char('(') + Schueler->Klasse()->Kuerzel() + QLatin1Char(')'));
    // The placeholder is used only when nothing else is there: a student without a name but with
    // class 10a is shown as "(10a)" if the class is asked for.
    return name.isEmpty() ? QStringLiteral("?-N.N.") : name;
}

// Teachers and students are tested first so that they get their composed names rather than the
// Bezeichnung. Null fails each cast and gives an empty text.
QString GetObjektBezeichnung(const TZETDataObject* Objekt)
{
    if (const auto* teacher = dynamic_cast<const TZETLehrer*>(Objekt))
        return GetLehrerName(teacher, false);
    if (const auto* student = dynamic_cast<const TZETSchueler*>(Objekt))
        return GetSchuelerName(student, false);
    if (const auto* master = dynamic_cast<const TZETStammobjekt*>(Objekt))
        return master->Bezeichnung();
    return QString();
}

// The number leads the key made by SortKey, so it also fixes the order of the kinds in sorted
// lists: classes, teachers, rooms, subjects, students, resources. Changing a number changes that
// order.
int32_t GetObjektArtNummer(const TZETDataObject* Objekt)
{
    if (dynamic_cast<const TZETKlasse*>(Objekt))
        return 1;
    if (dynamic_cast<const TZETLehrer*>(Objekt))
        return 2;
    if (dynamic_cast<const TZETRaum*>(Objekt))
        return 3;
    if (dynamic_cast<const TZETFach*>(Objekt))
        return 4;
    if (dynamic_cast<const TZETSchueler*>(Objekt))
        return 5;
    if (dynamic_cast<const TZETRessource*>(Objekt))
        return 6;
    return 0;
}

namespace {

// The key is the kind number, the text chosen by Art and the short name, which separates objects
// whose chosen texts are equal. A room R1 with the ID 42 gets "3000000000042R1" for Art 0.
QString SortKey(const TZETDataObject* Objekt, uint8_t Art)
{
    const auto* master = dynamic_cast<const TZETStammobjekt*>(Objekt);
    if (!master)
        return QString();
    QString key;
    switch (Art) {
    case 0:
        // Padding to twelve digits makes the text order equal to the number order; without it 10
        // would sort before 9.
        key = QStringLiteral("%1").arg(master->HalvikID(), 12, 10, QLatin1Char('0'));
        break;
    case 2:
        key = master->Kuerzel();
        break;
    case 3:
        key = GetObjektBezeichnung(master);
        break;
    case 4:
        // Objects other than students have no class to sort by and are ordered by kind and short
        // name alone.
        if (const auto* student = dynamic_cast<const TZETSchueler*>(master))
            key = GetStammobjektKuerzel(student->Klasse());
        break;
    case 6:
        if (const auto* student = dynamic_cast<const TZETSchueler*>(master))
            key = GetStammobjektKuerzel(student->Tutor());
        break;
    default:
        // Kind 5 (groups) is added with the team texts of the display-text unit.
        if (Art == 5)
            break;
        if (const auto* teacher = dynamic_cast<const TZETLehrer*>(master))
            key = GetLehrerName(teacher, false);
        else if (const auto* student = dynamic_cast<const TZETSchueler*>(master))
            key = GetSchuelerName(student, true);
        break;
    }
    return QString::number(GetObjektArtNummer(master)) + key + master->Kuerzel();
}

} // namespace

// Sorts the list in place without regard to case. Descending order turns the whole comparison
// round, the leading kind number included, so students then come before classes.
void SortiereNachAnzeigetext(TMarletDataList* Liste, uint8_t Art, bool Aufsteigend)
{
    if (!Liste || Liste->Count() < 2)
        return;
    Liste->Sort([Art, Aufsteigend](TMarletDataAbstractObject* A, TMarletDataAbstractObject* B) -> int32_t {
        const QString a = SortKey(dynamic_cast<TZETDataObject*>(A), Art).toLower();
        const QString b = SortKey(dynamic_cast<TZETDataObject*>(B), Art).toLower();
        const int result = QString::localeAwareCompare(a, b);
        return Aufsteigend ? result : -result;
    });
}

namespace {

// The separator of joined details until the program's options say otherwise.
const QString& PlaneintragDetailsSeparator()
{
    static const QString separator = QStringLiteral(", ");
    return separator;
}

} // namespace

// Kurz matters only for objects that are neither student nor teacher. Students are shown by name
// and class, teachers by short name, and others by their Bezeichnung unless it is empty or the
// short form is wanted.
QString GetObjektName(const TZETDataObject* Objekt, bool Kurz)
{
    if (const auto* student = dynamic_cast<const TZETSchueler*>(Objekt))
        return GetSchuelerName(student, true);
    const auto* master = dynamic_cast<const TZETStammobjekt*>(Objekt);
    if (!master)
        return QString();
    if (!dynamic_cast<const TZETLehrer*>(master) && !Kurz && !master->Bezeichnung().isEmpty())
        return master->Bezeichnung();
    return master->Kuerzel();
}

QString GetObjektlistenText(const TMarletDataList* Liste, bool Kurz, int32_t MaxLaenge,
                            const TMarletDataClassInfo* Filter)
{
    QString result;
    if (!Liste)
        return result;
    for (int32_t i = 0; i < Liste->Count(); ++i) {
        const TMarletDataObject* item = Liste->Item(i);
        if (!item || (Filter && !item->DataClass()->InheritsFrom(Filter)))
            continue;
        result = Joined(result, PlaneintragDetailsSeparator(), GetObjektName(dynamic_cast<const TZETDataObject*>(item), Kurz));
        // The limit is tested after a whole name has been added, so no name is cut and the text
        // can be longer than MaxLaenge: "10a" and "10b" with a limit of 5 give "10a, 10b...". A
        // limit of 0 or less means no limit.
        if (MaxLaenge > 0 && result.size() >= MaxLaenge) {
            result += QStringLiteral("...");
            break;
        }
    }
    return result;
}

// The text is the subject's short name and the course number if it is above 0, such as "De2". The
// settings can turn it into "de2" for the standard lesson type and into "DE2" for the two advanced
// types.
QString GetFachKursText(const TZETDataObject* Fach, const TZETUnterrichtsart* Art, int32_t KursNr)
{
    const auto* subject = dynamic_cast<const TZETStammobjekt*>(Fach);
    if (!subject)
        return QString();
    QString result = subject->Kuerzel();
    if (KursNr > 0)
        result += QString::number(KursNr);
    const TZETPlan* plan = subject->Plan();
    const TZETEinstellungen* settings = plan ? plan->Einstellungen() : nullptr;
    if (settings && Art) {
        // The standard type is tested first, so a type that is set as both is treated as standard.
        if (Art == settings->StandardUnterrichtsart()) {
            if (settings->StandardKursartLowerCase())
                result = result.toLower();
        } else if (Art == settings->LKUnterrichtsart1() || Art == settings->LKUnterrichtsart2()) {
            if (settings->NonStandardKursartUpperCase())
                result = result.toUpper();
        }
    }
    return result;
}

QString GetVeranstaltungsKursText(const TZETVeranstaltung* V)
{
    if (!V)
        return QString();
    // Extern is added after the letter case has been settled and keeps its own.
    return GetFachKursText(V->Fach(), V->Unterrichtsart(), V->KursNr()) + V->Extern();
}

QString GetVeranstaltungText(const TZETVeranstaltung* V)
{
    if (!V)
        return QString();
    // A lesson of 10a and 10b gives "10a, 10b, De2"; without classes the course text stands alone.
    return Joined(GetObjektlistenText(V->Klassen(), true), PlaneintragDetailsSeparator(), GetVeranstaltungsKursText(V));
}

void AktualisiereKurswahlUnterrichtsart(TZETVeranstaltung* V, TZETUnterrichtsart* Alt, TZETUnterrichtsart* Neu)
{
    if (!V || !V->Schueler())
        return;
    TZETSchuelerliste* students = V->Schueler();
    for (int32_t i = 0; i < students->Count(); ++i) {
        TZETKurswahlliste* choices = students->GetItem(i)->Kurswahlen();
        for (int32_t j = 0; choices && j < choices->Count(); ++j) {
            TZETKurswahl* choice = choices->GetItem(j);
            // Both the subject and the old type must match, so a student's choices of other
            // subjects, or of the same subject under another type, stay as they are.
            if (choice->Fach() == V->Fach() && choice->Unterrichtsart() == Alt)
                choice->SetUnterrichtsart(Neu);
        }
    }
}

// The first entry that agrees in subject, form and type decides. A null result can mean that no
// entry agrees or that the agreeing entry has no category.
TZETVeranstaltungskategorie* GetStundentafelKategorie(const TZETKlasse* Klasse, const TZETVeranstaltung* V)
{
    if (!Klasse || !V || !Klasse->Stundentafel())
        return nullptr;
    const TZETStundentafelEintragsliste* entries = Klasse->Stundentafel()->Eintraege();
    for (int32_t i = 0; entries && i < entries->Count(); ++i) {
        const TZETStundentafelEintrag* entry = entries->GetItem(i);
        if (entry->Fach() == V->Fach() && entry->Unterrichtsform() == V->Unterrichtsform()
            && entry->Unterrichtsart() == V->Unterrichtsart())
            return entry->Veranstaltungskategorie();
    }
    return nullptr;
}
