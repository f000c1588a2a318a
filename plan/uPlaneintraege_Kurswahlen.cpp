/*
 * Moves students in and out of courses and turns their course choices into lessons and display
 * text. Two things must stay in step: the student lists of the lessons with the student's own
 * lesson list, and the course each choice points at. SetzeKurswahlKurs leaves the old course
 * through EntferneSchuelerAusKurs before entering the new one, and both pick the parts of a course
 * with KursPasst. GetKurswahlText works through GetGewaehlteKurswahlText, which finds a choice by
 * position and words it with GetKurswahlKursText. The searches return the first match in list
 * order, or null.
 */
#include "plan/uPlaneintraege_Kurswahlen.h"

#include <QStringList>

#include <cmath>

#include "foundation/MarletStrUtils.h"
#include "plan/PlanOptions.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"

namespace uPlaneintraegeKurswahlen_ {

// A null L never matches, so the course of an unbound choice can be passed in unchecked. NurDieser
// narrows the test from all parts of the course to the one lesson.
bool KursPasst(const TZETVeranstaltung* L, const TZETVeranstaltung* Kurs, bool NurDieser)
{
    return L && (NurDieser ? L == Kurs : (L == Kurs || IstGleicherKurs(L, Kurs)));
}

// A missing list gives -1, which GetKursBlockName then writes into the name as it is.
int32_t PositionIn(const TMarletDataList* Liste, const TZETVeranstaltung* V)
{
    return Liste ? Liste->IndexOf(V) : -1;
}

} // namespace uPlaneintraegeKurswahlen_

namespace upkw = uPlaneintraegeKurswahlen_;

bool IstGleicherKurs(const TZETVeranstaltung* A, const TZETVeranstaltung* B)
{
    return SameKurs(A, B);
}

bool KurswahlPasstZuKurs(const TZETKurswahl* Kurswahl, const TZETVeranstaltung* Veranstaltung, bool MitAktuellem)
{
    if (!Kurswahl || !Veranstaltung)
        return false;
    // Without MitAktuellem the lesson the choice is already bound to is refused, so only a
    // different lesson can fit.
    if (!MitAktuellem && Veranstaltung == Kurswahl->Kurs())
        return false;
    if (Veranstaltung->Fach() != Kurswahl->Fach())
        return false;
    const TZETSchueler* student = Kurswahl->Schueler();
    const TZETKlasse* klasse = student ? student->Klasse() : nullptr;
    // The student's class must be among the lesson's classes, so a choice without student or class
    // fits nothing. A choice without lesson type accepts any type.
    return klasse && Veranstaltung->Klassen() && Veranstaltung->Klassen()->Contains(klasse) &&
           (!Kurswahl->Unterrichtsart() || Kurswahl->Unterrichtsart() == Veranstaltung->Unterrichtsart());
}

int32_t SetzeKurswahlKurs(TZETSchueler* Schueler, TZETKurswahl* Kurswahl, TZETVeranstaltung* Kurs, bool Behalten)
{
    if (!Schueler || !Kurswahl)
        return 0;
    TZETVeranstaltung* alt = Kurswahl->Kurs();
    // The old course is left only for a different course. Moving between two parts of one course
    // must not take the student out of parts he is about to be entered in.
    if (!Behalten && alt && alt != Kurs && !IstGleicherKurs(alt, Kurs))
        EntferneSchuelerAusKurs(Schueler, alt, false);
    int32_t n = 0;
    // The parts are looked for among the lessons of the student's class. Without a class nothing
    // is entered and the result is 0, but the choice is still bound below.
    const TZETVeranstaltungsliste* lessons = Schueler->Klasse() ? Schueler->Klasse()->Veranstaltungen() : nullptr;
    for (int32_t i = 0; Kurs && lessons && i < lessons->Count(); ++i) {
        TZETVeranstaltung* l = lessons->GetItem(i);
        if (!upkw::KursPasst(l, Kurs, false))
            continue;
        // Noted before either list changes, because adding the student to the lesson may already
        // fill his own list; a later test would leave the lesson out of the count.
        const bool fehlte = !Schueler->Veranstaltungen()->Contains(l);
        if (!l->Schueler()->Contains(Schueler)) {
            l->Schueler()->Add(Schueler);
            SortiereNachAnzeigetext(l->Schueler(), 1, true);
        }
        // Entering the student into the lesson may have set his side already.
        if (!Schueler->Veranstaltungen()->Contains(l))
            Schueler->Veranstaltungen()->Add(l);
        if (fehlte)
            ++n;
    }
    // Comes after the removal, which sets choices of the old course to null. With a null Kurs the
    // loop adds nothing and the choice ends up unbound.
    Kurswahl->SetKurs(Kurs);
    return n;
}

int32_t EntferneSchuelerAusKurs(TZETSchueler* Schueler, TZETVeranstaltung* Kurs, bool NurDieser)
{
    if (!Schueler || !Kurs)
        return 0;
    int32_t n = 0;
    TZETVeranstaltungsliste* own = Schueler->Veranstaltungen();
    // The index moves on only past lessons that stay, since a removal shifts the next lesson into
    // slot i. With two parts at 0 and 1, both are removed at i = 0.
    for (int32_t i = 0; i < own->Count();) {
        TZETVeranstaltung* l = own->GetItem(i);
        if (!upkw::KursPasst(l, Kurs, NurDieser)) {
            ++i;
            continue;
        }
        l->Schueler()->Remove(Schueler);
        own->Remove(l);
        ++n;
    }
    const TZETKurswahlliste* choices = Schueler->Kurswahlen();
    // Choices lose their course but stay in the list, so its length is stable during the loop.
    for (int32_t i = 0; choices && i < choices->Count(); ++i)
        if (upkw::KursPasst(choices->GetItem(i)->Kurs(), Kurs, NurDieser))
            choices->GetItem(i)->SetKurs(nullptr);
    // Catches a course that still lists the student although his own list lacked it, which the
    // first loop can't reach. Such a removal isn't counted.
    if (Kurs->Schueler()->Contains(Schueler))
        Kurs->Schueler()->Remove(Schueler);
    return n;
}

TZETVeranstaltung* GetKurswahlKurs(const TZETKurswahl* Kurswahl)
{
    if (!Kurswahl)
        return nullptr;
    // A bound course wins. Otherwise the student's own lessons are searched, and subject, course
    // number and lesson type must all be equal; a missing type is no wildcard here.
    if (Kurswahl->Kurs())
        return Kurswahl->Kurs();
    const TZETSchueler* student = Kurswahl->Schueler();
    const TZETVeranstaltungsliste* lessons = student ? student->Veranstaltungen() : nullptr;
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        TZETVeranstaltung* l = lessons->GetItem(i);
        if (l->Fach() == Kurswahl->Fach() && l->KursNr() == Kurswahl->KursNr() &&
            l->Unterrichtsart() == Kurswahl->Unterrichtsart())
            return l;
    }
    return nullptr;
}

QString GetKurswahlKursText(const TZETKurswahl* Kurswahl, bool MitDetails, const TZETUnterrichtsart* Standardart)
{
    if (!Kurswahl)
        return QString();
    QString text;
    if (const TZETVeranstaltung* kurs = GetKurswahlKurs(Kurswahl))
        text = GetVeranstaltungBezeichnung(kurs, false, false, true);
    else if (Kurswahl->Fach())
        text = GetFachKursText(Kurswahl->Fach(), Kurswahl->Unterrichtsart(), 0);
    if (MitDetails)
        text = AppendWithSeparator(text, GetKurswahlZusatz(Kurswahl, Standardart), QStringLiteral(" "));
    return text;
}

TZETKurswahl* GetGewaehlteKurswahl(const TZETSchueler* Schueler, int32_t Nr)
{
    if (!Schueler || !Schueler->Klasse() || !Schueler->Kurswahlen())
        return nullptr;
    const int32_t h = Schueler->Klasse()->Halbjahr();
    const TZETKurswahlliste* choices = Schueler->Kurswahlen();
    int32_t counted = 0;
    for (int32_t i = 0; i < choices->Count(); ++i) {
        TZETKurswahl* k = choices->GetItem(i);
        // With a semester of 0 or less any choice with at least one chosen semester counts, from 1
        // to 7 only one containing that semester, above 7 none. In semester 3, choices for {1,2},
        // {3} and {3,4} make Nr 0 the second and Nr 1 the third.
        const bool zaehlt = h <= 0 ? !k->Gewaehlt().IsEmpty() : (h <= 7 && k->Gewaehlt().Contains(h));
        if (!zaehlt)
            continue;
        if (counted == Nr)
            return k;
        ++counted;
    }
    return nullptr;
}

QString GetGewaehlteKurswahlText(const TZETSchueler* Schueler, int32_t Nr)
{
    // The bound is the number of all choices, not of those that count. An Nr between the two finds
    // no choice and gives an empty text.
    if (!Schueler || !Schueler->Kurswahlen() || Nr < 0 || Nr >= Schueler->Kurswahlen()->Count())
        return QString();
    const TZETPlan* plan = Schueler->Plan() ? Schueler->Plan() : GetPlan();
    return GetKurswahlKursText(GetGewaehlteKurswahl(Schueler, Nr), platform::PlanOptions()->ShowKursdetails(),
                               plan ? plan->Einstellungen()->StandardUnterrichtsart() : nullptr);
}

QString GetKurswahlText(const TZETSchueler* Schueler)
{
    QString text;
    const int32_t n = Schueler && Schueler->Kurswahlen() ? Schueler->Kurswahlen()->Count() : 0;
    for (int32_t i = 0; i < n; ++i)
        text = AppendWithSeparator(text, GetGewaehlteKurswahlText(Schueler, i), QStringLiteral(", "));
    return text;
}

TZETKurswahl* FindKurswahl(const TZETSchueler* Schueler, const TZETFach* Fach, const TZETUnterrichtsart* Unterrichtsart,
                           int32_t KursNr)
{
    const TZETKurswahlliste* choices = Schueler ? Schueler->Kurswahlen() : nullptr;
    for (int32_t i = 0; choices && i < choices->Count(); ++i) {
        TZETKurswahl* k = choices->GetItem(i);
        // Choices without a chosen semester are passed over. The subject has no wildcard: a null
        // Fach finds only a choice without subject.
        if (!k->Gewaehlt().IsEmpty() && k->Fach() == Fach && (!Unterrichtsart || k->Unterrichtsart() == Unterrichtsart) &&
            (KursNr == -2 || k->KursNr() == KursNr))
            return k;
    }
    return nullptr;
}

TZETKurswahl* FindKurswahlZuKurs(const TZETSchueler* Schueler, const TZETVeranstaltung* Kurs)
{
    const TZETKurswahlliste* choices = Schueler ? Schueler->Kurswahlen() : nullptr;
    // Compares the lesson itself, so a choice bound to another part of the same course isn't
    // found. A null Kurs finds the first unbound choice.
    for (int32_t i = 0; choices && i < choices->Count(); ++i)
        if (choices->GetItem(i)->Kurs() == Kurs)
            return choices->GetItem(i);
    return nullptr;
}

int32_t GetKursAbweichung(const TZETVeranstaltung* Veranstaltung)
{
    if (!Veranstaltung)
        return 0;
    const float students = float(Veranstaltung->Schueler() ? Veranstaltung->Schueler()->Count() : 0);
    // 23 students against a target of 20.5 give 2, and 18 students give -2.
    return int32_t(std::trunc(students - Veranstaltung->Optimum()));
}

bool IstErsterKursteil(const TZETKlasse* Klasse, const TZETVeranstaltung* Veranstaltung)
{
    const TZETVeranstaltungsliste* lessons = Klasse ? Klasse->Veranstaltungen() : nullptr;
    if (!Veranstaltung)
        return false;
    const QString teachers = GetObjektlistenText(Veranstaltung->Lehrer(), true);
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        const TZETVeranstaltung* l = lessons->GetItem(i);
        // The teachers' text must match too, so a course shared between two teachers has a first
        // part for each of them.
        if ((l == Veranstaltung || IstGleicherKurs(l, Veranstaltung)) &&
            GetObjektlistenText(l->Lehrer(), true) == teachers)
            return l == Veranstaltung;
    }
    return false;
}

int32_t GetStufeKlassenAnzahl(int32_t Stufe)
{
    const TZETPlan* plan = GetPlan();
    int32_t n = 0;
    for (int32_t i = 0; plan && i < plan->Klassen()->Count(); ++i)
        if (plan->Klassen()->GetItem(i)->Stufe() == Stufe)
            ++n;
    return n;
}

QString GetKursBlockName(const TZETVeranstaltung* Veranstaltung)
{
    if (!Veranstaltung)
        return QString();
    const TZETFach* fach = Veranstaltung->Fach();
    const TZETKlassenliste* classes = Veranstaltung->Klassen();
    // Without classes the name is built from the subject and the position in the subject's lesson
    // list, such as M/4. With classes the position comes from the first class's list and the class
    // codes lead, such as 10a/M/4. Either way the name changes when the lesson moves in that list.
    if (!classes || classes->Count() == 0) {
        if (!fach)
            return QString();
        return fach->Kuerzel() + QStringLiteral("/") +
               QString::number(upkw::PositionIn(fach->Veranstaltungen(), Veranstaltung));
    }
    const QString position = QString::number(upkw::PositionIn(classes->GetItem(0)->Veranstaltungen(), Veranstaltung));
    return GetObjektlistenText(classes, true) + QStringLiteral("/") +
           AppendWithSeparator(fach ? fach->Kuerzel() : QString(), position, QStringLiteral("/"));
}
