// The plan entry, its derived values and the orders of the entry list's
// comparers, on entries made by hand over the standard school.
#include "tests/plan/PlanFixture.h"

#include <functional>
#include <memory>

#include "foundation/PlatformErrors.h"
#include "plan/uPlaneintraege.h"

namespace tuPlaneintraege_Eintrag_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::TStandardSchule;
using plantests::Uhr;

// The fixture adds the standard school to the plan and two helpers: Neu fills a list with named
// entries, and Order turns the list back into a line of names. A sort test can thus compare one
// readable string.
struct uPlaneintraege_Eintrag : plantests::TPlanFixture
{
    // The builder belongs to the base class and is complete before this member is initialised, so
    // the school exists before any test body runs.
    const TStandardSchule& S = B.Schule();

    // An entry of the list, named by its remark so that orders read as text.
    static TZETPlaneintrag* Neu(TZETPlanEintragListe& AList, const char* AName, double AStart)
    {
        // The list takes ownership of the entry. The returned pointer is only for further settings
        // and must not be deleted by the caller.
        auto* e = new TZETPlaneintrag();
        e->SetBemerkung(QString::fromLatin1(AName));
        e->SetStart(AStart);
        // Times are fractions of a day, so 45 minutes add 45/1440 = 0.03125 to the start.
        e->SetFinish(AStart + Uhr(0, 45));
        AList.Add(e);
        return e;
    }
    static QString Order(const TZETPlanEintragListe& AList)
    {
        QStringList names;
        for (int32_t i = 0; i < AList.Count(); ++i)
            names << AList.GetItem(i)->Bemerkung();
        return names.join(QLatin1Char(' '));
    }
};

TEST_F(uPlaneintraege_Eintrag, AnEmptyEntryHasNeutralDerivedValues)
{
    TZETPlaneintrag e;
    EXPECT_EQ(e.Aenderung(), nullptr);
    EXPECT_EQ(e.Fehlzeit(), nullptr);
    EXPECT_EQ(e.Vertretung(), nullptr);
    EXPECT_EQ(e.Veranstaltung(), nullptr);
    EXPECT_EQ(e.Fach(), nullptr);
    EXPECT_EQ(e.Zeitrahmen(), nullptr);
    EXPECT_FALSE(e.Geaendert());
    EXPECT_TRUE(e.StatistikRelevant());
    EXPECT_FLOAT_EQ(e.Lektionen(), 0);
    EXPECT_EQ(e.LessonArt(), QString());
    // Asking for the change that belongs to an absence gives null when the entry has no changes.
    EXPECT_EQ(e.GetAenderung(S.FehlzeitMUE), nullptr);
    // A missing subject alone is no change; a missing teacher or class is.
    e.FehlendeFaecher()->Add(S.M);
    EXPECT_FALSE(e.Geaendert());
    e.FehlendeLehrer()->Add(S.MUE);
    EXPECT_TRUE(e.Geaendert());
    // The teacher list is emptied first, so that the flag for the missing class is the only reason
    // left for the entry to count as changed.
    e.FehlendeLehrer()->Clear();
    e.SetKlasseFehlt(true);
    EXPECT_TRUE(e.Geaendert());
}

TEST_F(uPlaneintraege_Eintrag, DerivedValuesFollowTheAppointmentTheChangeAndTheObject)
{
    TZETPlaneintrag e;
    e.Aenderungen()->Add(S.Vertretung);
    e.Fehlzeiten()->Add(S.FehlzeitMUE);
    EXPECT_EQ(e.Aenderung(), S.Vertretung);
    EXPECT_EQ(e.Vertretung(), S.Vertretung);
    EXPECT_EQ(e.Fehlzeit(), S.FehlzeitMUE);
    // The change is found through the absence it belongs to; a null absence finds none, although
    // the entry has a change.
    EXPECT_EQ(e.GetAenderung(S.FehlzeitMUE), S.Vertretung);
    EXPECT_EQ(e.GetAenderung(nullptr), nullptr);
    // Without an appointment the lesson of the change's appointment.
    EXPECT_EQ(e.Veranstaltung(), S.MathA);
    // The way over the change leads to a lesson but not to a subject: without an appointment the
    // subject stays null here.
    EXPECT_EQ(e.Fach(), nullptr);
    // The entry's own appointment now takes precedence over the one behind the change, so lesson
    // and subject both switch from mathematics to German.
    e.SetTermin(S.DeutschADi);
    EXPECT_EQ(e.Veranstaltung(), S.DeutschA);
    EXPECT_EQ(e.Fach(), S.D);
    // A new subject in turn goes before the subject of the appointment.
    e.NeueFaecher()->Add(S.SP);
    EXPECT_EQ(e.Fach(), S.SP);
    EXPECT_EQ(e.Zeitrahmen(), B.Zeitrahmen());
    TZETPlaneintrag extra;
    // An additional lesson reverses that precedence: its own subject wins over the new one in the
    // entry. It also leads to no lesson.
    extra.Aenderungen()->Add(S.Zusatzunterricht);
    extra.NeueFaecher()->Add(S.SP);
    EXPECT_EQ(extra.Fach(), S.D);  // the additional lesson's own subject
    EXPECT_EQ(extra.Veranstaltung(), nullptr);

    // Lessons in the time frame of the object's own field: breaks go only
    // when that frame books adaptively.
    TZETPlaneintrag span;
    span.SetStart(DatumUhr(2025, 9, 8, 8, 0));
    span.SetFinish(DatumUhr(2025, 9, 8, 10, 40));
    span.SetPlanobjekt(S.K5a);
    // From 8:00 to 10:40 are 160 minutes, breaks included, which gives 160/45, about 3.56 lessons.
    EXPECT_FLOAT_EQ(span.Lektionen(), 160.0f / 45.0f);
    TZETZeitrahmen* frame = B.NeuerZeitrahmen(QStringLiteral("K"), 1,
                                              {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)},
                                               {QStringLiteral("2"), Uhr(8, 50), Uhr(9, 35)},
                                               {QStringLiteral("3"), Uhr(9, 55), Uhr(10, 40)}});
    S.K5a->SetZeitrahmen(frame);
    // The class now has a frame with three periods of 45 minutes. The breaks of 5 and 20 minutes
    // drop out, leaving 135 minutes, or exactly 3 lessons.
    EXPECT_FLOAT_EQ(span.Lektionen(), 3);
    EXPECT_EQ(span.Zeitrahmen(), frame);
    frame->SetBookAdaptive(false);
    EXPECT_FLOAT_EQ(span.Lektionen(), 160.0f / 45.0f);
}

TEST_F(uPlaneintraege_Eintrag, AssignClearAndResetAnderung)
{
    // Nearly every field gets a value different from that of a new entry, so a field that is not
    // copied, reset or cleared shows up in the checks below.
    TZETPlaneintrag source;
    source.SetTermin(S.MathAMo);
    source.SetAufsicht(S.AufsichtMo);
    source.Klassen()->Add(S.K5a);
    source.NeueLehrer()->Add(S.SCH);
    source.FehlendeLehrer()->Add(S.MUE);
    source.Aenderungen()->Add(S.Vertretung);
    source.Fehlzeiten()->Add(S.FehlzeitMUE);
    source.Compressed()->Add(S.MathAMi);
    source.SetZuweisung(S.Zuweisung);
    source.SetStart(DatumUhr(2025, 9, 8, 8, 0));
    source.SetFinish(DatumUhr(2025, 9, 8, 8, 45));
    source.SetBemerkung(QStringLiteral("Hinweis"));
    source.SetChanges(true);
    source.SetShadow(true);
    source.SetMissing(true);
    source.SetWochen(plantests::Wochen({2}));
    source.SetWochenSortIndex(112);
    source.SetModified(3);
    source.SetSidebySide(2);
    source.SetTopIndex(4);
    source.SetPlanobjekt(S.K5a);

    TZETPlaneintrag copy;
    copy.Assign(&source);
    EXPECT_FALSE(copy.Changes());  // not copied
    EXPECT_EQ(copy.Termin(), S.MathAMo);
    EXPECT_EQ(copy.Aufsicht(), S.AufsichtMo);
    EXPECT_EQ(copy.Zuweisung(), S.Zuweisung);
    EXPECT_EQ(copy.Klassen()->Count(), 1);
    // The list objects are separate while the plan objects inside are shared, so changing the
    // lists of one entry does not touch the other.
    EXPECT_NE(copy.Klassen(), source.Klassen());  // its own list
    EXPECT_EQ(copy.NeueLehrer()->GetItem(0), S.SCH);
    EXPECT_EQ(copy.Compressed()->GetItem(0), S.MathAMi);
    EXPECT_EQ(copy.Bemerkung(), QStringLiteral("Hinweis"));
    EXPECT_TRUE(copy.Shadow());
    EXPECT_TRUE(copy.Missing());
    EXPECT_EQ(copy.Wochen(), plantests::Wochen({2}));
    EXPECT_EQ(copy.WochenSortIndex(), 112);
    EXPECT_EQ(copy.TopIndex(), 4);
    EXPECT_EQ(copy.Planobjekt(), S.K5a);
    copy.SetChanges(true);
    TZETPlaneintrag other;
    // Assigning a new entry over a filled one replaces the lists instead of adding to them, so
    // everything copied before must be gone.
    copy.Assign(&other);
    EXPECT_TRUE(copy.Changes());  // stays as it was
    // A new entry's lists, never written, copy as empty lists.
    EXPECT_EQ(copy.Klassen()->Count(), 0);
    EXPECT_EQ(copy.NeueLehrer()->Count(), 0);
    EXPECT_EQ(copy.Aenderungen()->Count(), 0);
    EXPECT_EQ(copy.Compressed()->Count(), 0);
    EXPECT_EQ(copy.Aenderung(), nullptr);

    TZETPlaneintrag reset;
    reset.Assign(&source);
    // Assign leaves this flag alone, so it has to be set by hand; otherwise the later check for
    // false would hold without any reset.
    reset.SetChanges(true);
    reset.ResetAnderung();
    EXPECT_EQ(reset.NeueLehrer()->Count(), 0);
    EXPECT_EQ(reset.FehlendeLehrer()->Count(), 0);
    EXPECT_EQ(reset.Aenderungen()->Count(), 0);
    EXPECT_EQ(reset.Fehlzeiten()->Count(), 0);
    EXPECT_EQ(reset.Zuweisung(), nullptr);
    EXPECT_FALSE(reset.Shadow());
    EXPECT_FALSE(reset.Changes());
    // The reset removes only what came from changes and absences. The entry's own classes and its
    // appointment remain.
    EXPECT_EQ(reset.Klassen()->Count(), 1);
    EXPECT_EQ(reset.Termin(), S.MathAMo);

    // The source is cleared last, because both copies above were taken from its filled state.
    source.Clear();
    EXPECT_EQ(source.Klassen()->Count(), 0);
    EXPECT_EQ(source.Compressed()->Count(), 0);
    EXPECT_EQ(source.Termin(), nullptr);
    EXPECT_EQ(source.Aufsicht(), nullptr);
    EXPECT_EQ(source.Zuweisung(), nullptr);
    EXPECT_FALSE(source.Shadow());
    EXPECT_FALSE(source.Missing());
    EXPECT_EQ(source.Bemerkung(), QString());
    EXPECT_EQ(source.WochenSortIndex(), 0);
    EXPECT_EQ(source.SidebySide(), 0);
    EXPECT_EQ(source.Wochen(), TZETWeeks());
    EXPECT_EQ(source.Modified(), 0);
    // These stay.
    EXPECT_TRUE(source.Changes());
    EXPECT_EQ(source.Start(), DatumUhr(2025, 9, 8, 8, 0));
    EXPECT_EQ(source.Finish(), DatumUhr(2025, 9, 8, 8, 45));
    EXPECT_EQ(source.TopIndex(), 4);
    EXPECT_EQ(source.Planobjekt(), S.K5a);
    // The plan objects survive the entries that referred to them.
    EXPECT_EQ(Plan()->Klassen()->Count(), 2);
}

// Read through a const entry, a list not written yet is empty and of its
// class; what one entry writes never shows in another's lists.
TEST_F(uPlaneintraege_Eintrag, UnwrittenListsReadEmptyAndStayApart)
{
    TZETPlaneintrag a;
    TZETPlaneintrag b;
    // The const references select the reading accessors; through the entries themselves the
    // writing ones would be called.
    const TZETPlaneintrag& readA = a;
    const TZETPlaneintrag& readB = b;
    EXPECT_EQ(readA.FehlendeLehrer()->Count(), 0);
    EXPECT_STREQ(readA.FehlendeLehrer()->DataClass()->ClassName, "TZETLehrerliste");
    EXPECT_STREQ(readA.Fehlzeiten()->DataClass()->ClassName, "TZETFehlzeitenliste");
    EXPECT_EQ(readA.Fehlzeit(), nullptr);
    EXPECT_FALSE(readA.Geaendert());

    // Written through the entry and read through the const reference: both must lead to the same
    // list from the first write on.
    a.FehlendeLehrer()->Add(S.MUE);
    a.Lehrer()->Add(S.SCH);
    EXPECT_EQ(readA.FehlendeLehrer()->Count(), 1);
    EXPECT_TRUE(readA.Geaendert());
    // The lists have different classes, so they are cast to their common base to fit into one
    // loop. The other entry has to stay empty even in the lists just written here.
    for (const TMarletDataList* list :
         {static_cast<const TMarletDataList*>(readB.FehlendeLehrer()), static_cast<const TMarletDataList*>(readB.Lehrer()),
          static_cast<const TMarletDataList*>(readB.NeueLehrer())})
        EXPECT_EQ(list->Count(), 0);
    // The first write to this entry must give it a list of its own; the other entry's teacher
    // stays the only one in its list.
    b.FehlendeLehrer()->Add(S.SCH);
    EXPECT_EQ(readB.FehlendeLehrer()->GetItem(0), S.SCH);
    EXPECT_EQ(readA.FehlendeLehrer()->GetItem(0), S.MUE);
    EXPECT_EQ(readA.FehlendeLehrer()->Count(), 1);
}

TEST_F(uPlaneintraege_Eintrag, KindsOfEntries)
{
    // Makes a substitution with the given mark for the Monday lesson one week later. The missing
    // objects are cleared after building, so that the list holds exactly the one passed in, or
    // nothing for null.
    auto substitution = [this](TZETVertretungsmerkmal AMark, TZETPlanobjekt* AMissing) {
        TZETVertretung* v = B.Vertretung(S.MathAMo, Datum(2025, 9, 15), {}, {});
        v->SetVertretungsmerkmal(AMark);
        v->Fehlend()->Clear();
        if (AMissing)
            v->Fehlend()->Add(AMissing);
        return static_cast<TZETAenderung*>(v);
    };
    using M = TZETVertretungsmerkmal;
    struct Case { const char* Name; TZETAenderung* Change; bool Aufsicht; const char* Art; };
    // The kind of change decides the text, and for a substitution its mark. With vmAenderung the
    // missing objects matter as well: only a room missing gives the text for a room change, while
    // a teacher or nothing missing gives the general one. Three different marks share the text for
    // a lesson that falls out.
    const Case cases[] = {
        {"supervision", nullptr, true, "Aufsicht"},
        {"no change", nullptr, false, ""},
        {"assignment", S.Zuweisung, false, "Zuweisung"},
        {"message", S.Mitteilung, false, "Mitteilung"},
        {"supervision substitution", S.AufsichtsVertretung, false, "Aufsichtsvertretung"},
        {"additional lesson", S.Zusatzunterricht, false, "Zusatzunterricht"},
        {"room change", S.Raumaenderung, false, "Raumänderung"},
        {"no mark", substitution(M::vmKein, S.MUE), false, ""},
        {"change of rooms only", substitution(M::vmAenderung, S.R101), false, "Raumänderung"},
        {"change", substitution(M::vmAenderung, S.MUE), false, "Änderung"},
        {"change without missing objects", substitution(M::vmAenderung, nullptr), false, "Änderung"},
        {"additional", substitution(M::vmZusaetzlich, nullptr), false, "Zusatzunterricht"},
        {"falls out", substitution(M::vmFaelltAus, nullptr), false, "Unterrichtsausfall wegen"},
        {"class free", substitution(M::vmKlasseFrei, nullptr), false, "Unterrichtsausfall wegen"},
        {"cancelled", substitution(M::vmEntfaellt, nullptr), false, "Unterrichtsausfall wegen"},
        {"class missing", substitution(M::vmKlasseFehlt, nullptr), false, "Klasse fehlt"},
        {"moved forward", substitution(M::vmVorgezogen, nullptr), false, "Änderung"},
        {"swapped", substitution(M::vmLehrerTausch, nullptr), false, "Änderung"},
    };
    for (const Case& c : cases) {
        TZETPlaneintrag e;
        if (c.Aufsicht)
            e.SetAufsicht(S.AufsichtMo);
        if (c.Change)
            e.Aenderungen()->Add(c.Change);
        // The expected texts contain umlauts, so they are converted from UTF-8; the Latin-1
        // conversion used for the entry names would garble them.
        EXPECT_EQ(e.LessonArt(), QString::fromUtf8(c.Art)) << c.Name;
    }
}

TEST_F(uPlaneintraege_Eintrag, TheListOwnsItsEntriesAndChecksTheirClass)
{
    TZETPlanEintragListe list;
    EXPECT_EQ(list.FindTermin(S.MathAMo), -1);
    TZETPlaneintrag* a = Neu(list, "a", DatumUhr(2025, 9, 8, 8, 0));
    TZETPlaneintrag* b = Neu(list, "b", DatumUhr(2025, 9, 10, 8, 50));
    b->SetTermin(S.MathAMi);
    a->SetTermin(S.MathAMi);
    // Both entries have this appointment; the index of the first in the list is returned, and -1
    // if there is none.
    EXPECT_EQ(list.FindTermin(S.MathAMi), 0);
    EXPECT_EQ(list.FindTermin(S.MathAMo), -1);
    EXPECT_EQ(list.Items(1), b);
    // Add accepts an object of another class. The class is checked on access, so reading this item
    // throws, and so does sorting, which has to read it too.
    list.Add(new TMarletObject());
    EXPECT_THROW(list.GetItem(2), platform::EInvalidCast);
    EXPECT_THROW(list.SortDateTime(), platform::EInvalidCast);
    EXPECT_EQ(Order(TZETPlanEintragListe()), QString());
    list.Delete(2, true);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(uPlaneintraege_Eintrag, EntryTextsMarkNewAndMissingObjects)
{
    TZETPlaneintrag e;
    e.Lehrer()->Add(S.MUE);
    e.Lehrer()->Add(S.KRA);
    e.NeueLehrer()->Add(S.SCH);
    e.FehlendeLehrer()->Add(S.MUE);
    // New teachers come first with a plus, then the missing ones in brackets, then the rest. MUE
    // is in both the normal and the missing list but appears once, in brackets.
    EXPECT_EQ(GetPlaneintragLehrerText(&e, true, QString()), QStringLiteral("+SCH (MUE), KRA"));
    // The text for the new teachers alone has no plus, since there is nothing to tell them apart
    // from.
    EXPECT_EQ(GetPlaneintragNeueLehrerText(&e, true, QString()), QStringLiteral("SCH"));
    e.Raeume()->Add(S.R101);
    e.NeueRaeume()->Add(S.R102);
    e.FehlendeRaeume()->Add(S.R101);
    e.FehlendeRaeume()->Add(S.R102);  // a missing room that is also new is not shown as missing
    EXPECT_EQ(GetPlaneintragRaeumeText(&e, true), QStringLiteral("+R102 (R101)"));
    e.Klassen()->Add(S.K5a);
    e.Klassen()->Add(S.K5b);
    EXPECT_EQ(GetPlaneintragKlassenText(&e, true), QStringLiteral("5a, 5b"));
    e.SetTermin(S.MathAMo);
    // The entry has no subjects of its own here; M comes from the lesson of its appointment.
    EXPECT_EQ(GetPlaneintragFaecherText(&e, true), QStringLiteral("M"));
    e.NeueFaecher()->Add(S.D);
    EXPECT_EQ(GetPlaneintragFaecherText(&e, true), QStringLiteral("M +D"));
    e.FehlendeFaecher()->Add(S.M);
    // Once M is listed as missing as well, it moves from the front into brackets behind the new
    // subject.
    EXPECT_EQ(GetPlaneintragFaecherText(&e, true), QStringLiteral("+D (M)"));
    EXPECT_EQ(GetPlaneintragFaecherText(nullptr, true), QString());
}

// --- Comparer orders ----------------------------------------------------------

// Entries can be left out of the sort by time without moving the others
// only where the order is one strict order: not where an entry with an
// appointment and one without share the start (to the millisecond) and the
// week sort index, for the track is compared between appointments only.
TEST_F(uPlaneintraege_Eintrag, TheTimeOrderIsStrictUnlessEntriesWithAndWithoutAppointmentShareTheirKeys)
{
    TZETPlanEintragListe list;
    const double mo8 = DatumUhr(2025, 9, 8, 8, 0);
    const double mo9 = DatumUhr(2025, 9, 8, 9, 0);
    Neu(list, "lesson", mo8)->SetTermin(S.MathAMo);
    Neu(list, "change", mo9);
    // One entry with an appointment and one without, but at different starts, so nothing stands in
    // the way of a strict order. The empty braces mean that no further keys are to be considered.
    EXPECT_TRUE(IstZeitordnungStreng(&list, {}));
    // The further key describes an entry that is not in the list, by its start, its week sort
    // index and whether it has an appointment. It is judged together with the entries in the list.
    struct TFall
    {
        const char* Name;
        TZETZeitordnungsSchluessel Weiter;
        bool Erwartet;
    };
    // Only a mixed pair with equal keys spoils the order. At 8:00 the list has an entry with an
    // appointment, so a key without one collides; at 9:00 it is the reverse. Half a millisecond
    // before 8:00 still counts as 8:00, whereas a minute later or another week sort index avoids
    // the collision.
    const TFall faelle[] = {
        {"without appointment at the lesson's start", {mo8, 0, false}, false},
        {"in the same millisecond", {mo8 - 1.0 / 86400000 / 2, 0, false}, false},
        {"another week sort index", {mo8, 10, false}, true},
        {"with an appointment as well", {mo8, 0, true}, true},
        {"with an appointment at the change's start", {mo9, 0, true}, false},
        {"a minute later", {mo8 + Uhr(0, 1), 0, false}, true},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(IstZeitordnungStreng(&list, {f.Weiter}), f.Erwartet);
    }
    // Now the list itself holds a mixed pair at 8:00, so no further key is needed for a negative
    // answer. A null list is answered with false as well.
    Neu(list, "another change", mo8);
    EXPECT_FALSE(IstZeitordnungStreng(&list, {}));
    EXPECT_FALSE(IstZeitordnungStreng(nullptr, {}));
}

TEST_F(uPlaneintraege_Eintrag, SortDateTimeOrdersByStartWeeksTrackAndTexts)
{
    TZETPlanEintragListe list;
    const double mo8 = DatumUhr(2025, 9, 8, 8, 0);
    Neu(list, "late", DatumUhr(2025, 9, 8, 9, 0));
    Neu(list, "weeks", mo8)->SetWochenSortIndex(10);
    TZETPlaneintrag* b = Neu(list, "5b", mo8);
    b->Klassen()->Add(S.K5b);
    TZETPlaneintrag* track = Neu(list, "track", mo8);  // an appointment of track 2
    track->SetTermin(S.SportABDo);
    // The track belongs to the lesson, not to the appointment or the entry, and is set before the
    // sort reads it.
    S.SportAB->SetSchiene(2);
    track->Klassen()->Add(S.K5a);
    TZETPlaneintrag* a = Neu(list, "5a", mo8);  // an appointment of track 0
    a->SetTermin(S.MathAMo);
    a->Klassen()->Add(S.K5a);
    // Only one of these has an appointment: the track is skipped and the
    // subjects text ("" before "M") decides.
    TZETPlaneintrag* none = Neu(list, "none", mo8);
    none->Klassen()->Add(S.K5a);
    TZETPlaneintrag* teacher = Neu(list, "MUE", mo8);
    teacher->Klassen()->Add(S.K5a);
    teacher->Lehrer()->Add(S.MUE);
    Neu(list, "first", mo8 - 1.0 / 86400000 / 2);  // the same millisecond as 8:00
    Neu(list, "earliest", DatumUhr(2025, 9, 8, 7, 59));
    // Entries at 8:00 are split by the week sort index, which puts the one with index 10 behind
    // all others of that time. Then come tracks, where both have one, and the texts of classes,
    // subjects and teachers. Among those of 5a without an appointment, the empty teachers text
    // goes before MUE.
    list.SortDateTime();
    EXPECT_EQ(Order(list), QStringLiteral("earliest first none MUE 5a track 5b weeks late"));
    EXPECT_TRUE(bool(list.OnCompare()));
    list.Sort();  // the comparer stays the list's compare event
    EXPECT_EQ(Order(list), QStringLiteral("earliest first none MUE 5a track 5b weeks late"));
}

TEST_F(uPlaneintraege_Eintrag, SortDayComparesOnlyTheTimeOfDay)
{
    TZETPlanEintragListe list;
    Neu(list, "nine-early", DatumUhr(2025, 9, 8, 9, 0));
    Neu(list, "eight-late", DatumUhr(2025, 9, 12, 8, 0));
    Neu(list, "eight-early", DatumUhr(2025, 9, 9, 8, 0));
    // The dates are ignored: the two entries at 8:00 count as equal, so the one of 12 September
    // stays before that of 9 September, as they were added.
    list.SortDay();
    // Equal keys keep their order.
    EXPECT_EQ(Order(list), QStringLiteral("eight-late eight-early nine-early"));
}

TEST_F(uPlaneintraege_Eintrag, SortsByClassDayTeacherSubjectAndStandIn)
{
    const double mo8 = DatumUhr(2025, 9, 8, 8, 0), mo9 = DatumUhr(2025, 9, 8, 9, 0), di8 = DatumUhr(2025, 9, 9, 8, 0);
    {
        // The plan's class order first (no class counts as the first class), then the classes text.
        TZETPlanEintragListe list;
        Neu(list, "5b", mo8)->Klassen()->Add(S.K5b);
        Neu(list, "5a-late", mo9)->Klassen()->Add(S.K5a);
        Neu(list, "none", mo9);
        Neu(list, "5a", mo8)->Klassen()->Add(S.K5a);
        // The entry without class ties with 5a on the class position, and its empty text puts it
        // in front. The start comes last: this entry is at 9:00 and still goes before 5a at 8:00.
        list.SortKlasseDateTime();
        EXPECT_EQ(Order(list), QStringLiteral("none 5a 5a-late 5b"));
    }
    {
        TZETPlanEintragListe list;
        Neu(list, "di-5a", di8)->Klassen()->Add(S.K5a);
        Neu(list, "mo-5b", mo8)->Klassen()->Add(S.K5b);
        Neu(list, "mo-5a-9", mo9)->Klassen()->Add(S.K5a);
        Neu(list, "mo-5a-8", mo8)->Klassen()->Add(S.K5a);
        // The class goes before the time within a day: 5a at 9:00 comes before 5b at 8:00, and
        // Tuesday's 5a follows after all of Monday.
        list.SortTagKlasseZeit();
        EXPECT_EQ(Order(list), QStringLiteral("mo-5a-8 mo-5a-9 mo-5b di-5a"));
    }
    {
        TZETPlanEintragListe list;
        TZETPlaneintrag* standIn = Neu(list, "new-SCH", mo9);
        standIn->NeueLehrer()->Add(S.SCH);
        standIn->Lehrer()->Add(S.MUE);
        Neu(list, "KRA", mo9)->Lehrer()->Add(S.KRA);
        Neu(list, "MUE", mo8)->Lehrer()->Add(S.MUE);
        Neu(list, "di", di8)->Lehrer()->Add(S.KRA);
        // Within Monday the teacher goes before the time, so KRA at 9:00 comes before MUE at 8:00.
        list.SortTagLehrerZeit();
        // No new teachers (empty) first, then the teachers; then the day's next.
        EXPECT_EQ(Order(list), QStringLiteral("KRA MUE new-SCH di"));
        // The same list is sorted again by another order. The day no longer goes first: Tuesday's
        // entry of KRA moves up behind Monday's, ahead of MUE.
        list.SortVertreterDateTime();
        // The stand-in's text is its new teacher's; equal texts by start.
        EXPECT_EQ(Order(list), QStringLiteral("KRA di MUE new-SCH"));
    }
    {
        TZETPlanEintragListe list;
        Neu(list, "sport", mo8)->SetTermin(S.SportABDo);
        Neu(list, "math", mo8)->SetTermin(S.MathAMo);
        Neu(list, "none", mo9);
        Neu(list, "deutsch", mo8)->SetTermin(S.DeutschADi);
        // The subject comes from the appointment, and an empty subject sorts first, although that
        // entry starts an hour later than the others.
        list.SortFach();
        EXPECT_EQ(Order(list), QStringLiteral("none deutsch math sport"));
    }
}

TEST_F(uPlaneintraege_Eintrag, SortAufsichtWochentagZeit)
{
    TZETAufsichtsbereich* aula = B.Aufsichtsbereich(QStringLiteral("AULA"));
    TZETAufsicht* aulaKra = B.Aufsicht(aula, S.KRA, TZETDay::zetMonday, Uhr(9, 35), Uhr(9, 55));
    TZETAufsicht* hofKra = B.Aufsicht(S.Hof, S.KRA, TZETDay::zetMonday, Uhr(9, 35), Uhr(9, 55));
    const double mo = DatumUhr(2025, 9, 8, 9, 35), tu = DatumUhr(2025, 9, 9, 9, 35);
    TZETPlanEintragListe list;
    Neu(list, "hof-sch", mo)->SetAufsicht(S.AufsichtMo);
    Neu(list, "hof-tu", tu)->SetAufsicht(S.AufsichtMo);
    Neu(list, "hof-kra", mo)->SetAufsicht(hofKra);
    Neu(list, "aula", tu)->SetAufsicht(aulaKra);
    // The area goes before the day, so the entry for AULA leads although it is on Tuesday. Within
    // the other area Monday precedes Tuesday, and at the same start the teacher decides, KRA
    // before SCH.
    list.SortAufsichtWochentagZeit();
    EXPECT_EQ(Order(list), QStringLiteral("aula hof-kra hof-sch hof-tu"));
    // Lesson entries by start only.
    TZETPlanEintragListe lessons;
    Neu(lessons, "9", DatumUhr(2025, 9, 8, 9, 0))->Klassen()->Add(S.K5a);
    Neu(lessons, "8", DatumUhr(2025, 9, 8, 8, 0))->Klassen()->Add(S.K5b);
    Neu(lessons, "8-too", DatumUhr(2025, 9, 8, 8, 0))->Klassen()->Add(S.K5a);
    // Without supervisions only the start counts. The two entries at 8:00 keep the order in which
    // they were added, although their classes would suggest the opposite.
    lessons.SortAufsichtWochentagZeit();
    EXPECT_EQ(Order(lessons), QStringLiteral("8 8-too 9"));
}

TEST_F(uPlaneintraege_Eintrag, TheComparersWorkOnTheirOwn)
{
    TZETPlaneintrag a, b;
    a.SetStart(DatumUhr(2025, 9, 8, 8, 0));
    b.SetStart(DatumUhr(2025, 9, 8, 9, 0));
    a.Klassen()->Add(S.K5b);
    b.Klassen()->Add(S.K5a);
    using Comparer = void (*)(TMarletAbstractList*, TMarletObject*, TMarletObject*, int32_t&);
    struct Case { const char* Name; Comparer Compare; TZETPlaneintrag* First; TZETPlaneintrag* Second; int Sign; };
    // The entry a starts an hour before b but has the later class. The start therefore gives -1,
    // while the comparers that look at the class first give 1. Where subjects, teachers or
    // supervisions are absent, they count as equal and the start decides, except in CompareFach,
    // which then returns 0.
    const Case cases[] = {
        {"start", ComparePlaneintraege, &a, &b, -1},
        {"start reversed", ComparePlaneintraege, &b, &a, 1},
        {"the same entry", ComparePlaneintraege, &a, &a, 0},
        {"time of day", ComparePlaneintraegeTag, &a, &b, -1},
        {"classes text: 5B after 5A", CompareTagKlasseZeit, &a, &b, 1},
        {"class position", CompareKlasseZeit, &a, &b, 1},
        {"no subjects", CompareFach, &a, &b, 0},
        {"no teachers, then start", CompareVertreterZeit, &a, &b, -1},
        {"no supervisions, then start", CompareAufsichtWochentagZeit, &a, &b, -1},
        {"no teachers, then time", CompareTagLehrerZeit, &b, &a, 1},
    };
    for (const Case& c : cases) {
        // The result comes back through the reference. Left unwritten, 99 would read as sign 1 and
        // fail each case that expects 0 or -1.
        int32_t r = 99;
        // No list is passed, so the comparers have to manage with the two entries alone.
        c.Compare(nullptr, c.First, c.Second, r);
        // Only the sign is part of the agreement, so any positive or negative result is reduced to
        // 1 or -1 before comparing.
        EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.Name;
    }
}

} // namespace tuPlaneintraege_Eintrag_
