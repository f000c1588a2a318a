/*
 * Finds plan objects by identity, barcode, text or sound, sorts object lists, and decides which
 * time preference applies to a time and whether a change counts as new. The searches walk their
 * lists in order and stop at the first hit, so list order decides between several matches. Sorting
 * runs from SortiereNachAnzeigetext through TZETSortierVergleich to GetSortierText, which builds
 * both keys anew for each comparison. FindZeitpraeferenz and FindSperrung choose the weeks and the
 * Schiene, then leave the search to FindPraeferenzInListe and the time test to SuchePasst.
 * IstNeueAenderung applies the rule set in the plan options to the date a change was modified.
 */
#include "plan/uPlaneintraege.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include "foundation/MarletDateTime.h"
#include "plan/PlanOptions.h"

#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"

// ---------------------------------------------------------------------------
// Time frames

namespace {

TZETZeitrahmen* SucheFrameOfClasses(const TZETKlassenliste* Klassen, const TZETPlan* Plan)
{
    // The first class speaks for all of them, and its Timeframe() is returned as it is. The plan's
    // frame is used only when there are no classes.
    if (Klassen && Klassen->Count() > 0)
        return Klassen->GetItem(0)->Timeframe();
    return Plan ? Plan->Einstellungen()->Zeitrahmen() : nullptr;
}

} // namespace

TZETZeitrahmen* GetTerminZeitrahmen(const TZETTermin* Termin)
{
    return Termin ? SucheFrameOfClasses(Termin->Klassen(), Termin->Plan()) : nullptr;
}

TZETZeitrahmen* GetVeranstaltungZeitrahmen(const TZETVeranstaltung* V)
{
    return V ? SucheFrameOfClasses(V->Klassen(), V->Plan()) : nullptr;
}

// ---------------------------------------------------------------------------
// Searches by identity

TZETSchueler* FindSchuelerByGUID(const TZETPlan* Plan, const TMarletGuid& ID)
{
    const TZETKlassenliste* classes = Plan ? Plan->Klassen() : nullptr;
    // Students are reached through their classes, so one who is in no class isn't found.
    for (int32_t i = 0; classes && i < classes->Count(); ++i)
        if (const TZETSchuelerliste* students = classes->GetItem(i)->Schueler())
            if (auto* student = DataCast<TZETSchueler>(students->Find(ID)))
                return student;
    return nullptr;
}

TZETStammobjekt* FindStammobjektByGUID(const TZETPlan* Plan, const TMarletGuid& ID)
{
    if (!Plan)
        return nullptr;
    // The lists are asked in this order and a missing one is skipped. Students aren't searched
    // here; FindSchuelerByGUID does that.
    const TMarletDataList* lists[]
        = { Plan->Klassen(), Plan->Lehrer(), Plan->Raeume(), Plan->Faecher(), Plan->Ressourcen() };
    for (const TMarletDataList* list : lists)
        if (auto* found = list ? DataCast<TZETStammobjekt>(list->Find(ID)) : nullptr)
            return found;
    return nullptr;
}

TZETVeranstaltung* FindVeranstaltungByGUID(const TZETPlan* Plan, const TMarletGuid& ID)
{
    const TZETVeranstaltungsliste* lessons = Plan ? Plan->Veranstaltungen() : nullptr;
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i)
        if (lessons->GetItem(i)->ID() == ID)
            return lessons->GetItem(i);
    return nullptr;
}

TZETTermin* FindTerminByGUID(const TZETPlan* Plan, const TMarletGuid& ID)
{
    const TZETVeranstaltungsliste* lessons = Plan ? Plan->Veranstaltungen() : nullptr;
    // Appointments are reached through the plan's lessons, so a search without a hit visits every
    // appointment of every lesson.
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        const TZETTerminliste* appointments = lessons->GetItem(i)->Termine();
        for (int32_t j = 0; appointments && j < appointments->Count(); ++j)
            if (appointments->GetItem(j)->ID() == ID)
                return appointments->GetItem(j);
    }
    return nullptr;
}

TZETRessource* FindRessourceByBarcode(const TZETPlan* Plan, const QString& Text)
{
    const TZETRessourcenliste* resources = Plan ? Plan->Ressourcen() : nullptr;
    // The comparison is exact, including case. An empty Text finds the first resource without
    // barcode.
    for (int32_t i = 0; resources && i < resources->Count(); ++i)
        if (resources->GetItem(i)->Barcode() == Text)
            return resources->GetItem(i);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Searches by text

TZETStammobjekt* FindStammobjektByText(
    const QString& Text, bool Anfang, bool OhneLehrername, const TMarletDataList* Liste)
{
    for (int32_t i = 0; Liste && i < Liste->Count(); ++i) {
        auto* object = DataCast<TZETStammobjekt>(Liste->Item(i));
        if (!object)
            continue;
        QString code;
        QString name;
        // A teacher can be found by code or by name. With OhneLehrername he falls through to the
        // last branch and only his code counts. For a student the display text takes the place of
        // the code.
        if (const auto* teacher = DataCast<TZETLehrer>(object); teacher && !OhneLehrername) {
            code = teacher->Kuerzel();
            name = GetLehrerName(teacher, false);
        } else if (DataCast<TZETSchueler>(object)) {
            code = GetObjektAnzeigetext(object, false);
        } else {
            code = object->Kuerzel();
        }
        // Cutting both texts to the length of Text turns the equality test below into a test of
        // the beginning: for "Mat", the code "Mathe" becomes "Mat" and matches. An empty Text then
        // matches the first object.
        if (Anfang) {
            code.truncate(Text.size());
            name.truncate(Text.size());
        }
        // Objects other than teachers have no name here. Without the emptiness test, an empty Text
        // would match each of them in a full comparison.
        if (code.compare(Text, Qt::CaseInsensitive) == 0
            || (!name.isEmpty() && name.compare(Text, Qt::CaseInsensitive) == 0))
            return object;
    }
    return nullptr;
}

QString GetSoundex(const QString& Text, int32_t Laenge)
{
    if (Text.isEmpty() || Laenge <= 0)
        return QString();
    // The digit of a letter; 0 for vowels and other characters, -1 for the
    // letters that do not separate two equal digits (H, W).
    auto score = [](QChar c) -> int {
        static const int8_t table[26]
            = { 0, 1, 2, 3, 0, 1, 2, -1, 0, 2, 2, 4, 5, 5, 0, 1, 2, 6, 2, 3, 0, 1, -1, 2, 0, 2 };
        const char16_t u = c.toUpper().unicode();
        return u >= u'A' && u <= u'Z' ? table[u - u'A'] : 0;
    };
    // The first letter stays a letter, but its digit seeds previous, so a following letter of the
    // same digit is dropped. "Schwarz" with length 4: c repeats the digit of S, h and w are
    // skipped, a gives nothing, r adds 6 and z adds 2, and one zero fills up to S620.
    QString result = Text.left(1).toUpper();
    int previous = score(Text.at(0));
    for (qsizetype i = 1; i < Text.size() && result.size() < Laenge; ++i) {
        const int current = score(Text.at(i));
        if (current > 0 && current != previous)
            result += QChar(u'0' + current);
        // H and W leave previous alone, so equal digits on both sides of them count once. A vowel
        // sets it to 0, after which the same digit may be added again.
        if (current != -1)
            previous = current;
    }
    if (result.size() < Laenge)
        result += QString(Laenge - result.size(), QLatin1Char('0'));
    // The cut matters when upper-casing the first character gives two, as ß becomes SS, and Laenge
    // is 1.
    return result.left(Laenge);
}

TZETStammobjekt* FindStammobjektByAnfang(const QString& Text, const TMarletDataList* Liste)
{
    if (Text.isEmpty())
        return nullptr;
    const int32_t length = int32_t(Text.size());
    // The code is as long as Text, and each candidate is cut to that length before coding, so only
    // its beginning has to sound alike. "Mai" gives M00, and "Meier" cut to "Mei" gives M00 too.
    const QString wanted = GetSoundex(Text, length);
    for (int32_t i = 0; Liste && i < Liste->Count(); ++i) {
        auto* object = DataCast<TZETStammobjekt>(Liste->Item(i));
        if (!object)
            continue;
        const bool person = DataCast<TZETLehrer>(object) || DataCast<TZETSchueler>(object);
        const QString text = GetObjektAnzeigetext(object, !person).left(length);
        if (GetSoundex(text, length) == wanted)
            return object;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Sorting

int32_t GetObjektArtNummer(const TZETDataObject* Objekt)
{
    // The number leads the sort text, so a mixed list is grouped by kind: classes, teachers,
    // rooms, subjects, students, resources, with everything else before them as 0. It should stay
    // a single digit, as the text 10 would sort before 2.
    if (DataCast<TZETKlasse>(Objekt))
        return 1;
    if (DataCast<TZETLehrer>(Objekt))
        return 2;
    if (DataCast<TZETRaum>(Objekt))
        return 3;
    if (DataCast<TZETFach>(Objekt))
        return 4;
    if (DataCast<TZETSchueler>(Objekt))
        return 5;
    if (DataCast<TZETRessource>(Objekt))
        return 6;
    return 0;
}

namespace {

// The group part of the sort key: the team codes of an object.
QString SucheGroupKey(const TZETDataObject* Objekt)
{
    // Kinds with a single team give its code, kinds with several the joined codes of all. Kinds
    // not tested here, students among them, get an empty group key.
    if (const auto* klasse = DataCast<TZETKlasse>(Objekt))
        return GetStammobjektKuerzel(klasse->Team());
    if (const auto* teacher = DataCast<TZETLehrer>(Objekt))
        return GetObjektlistenText(teacher->Teams(), true);
    if (const auto* room = DataCast<TZETRaum>(Objekt))
        return GetObjektlistenText(room->Teams(), true);
    if (const auto* subject = DataCast<TZETFach>(Objekt))
        return GetObjektlistenText(subject->Teams(), true);
    if (const auto* curriculum = DataCast<TZETStundentafel>(Objekt))
        return GetStammobjektKuerzel(curriculum->Team());
    if (const auto* area = DataCast<TZETAufsichtsbereich>(Objekt))
        return GetObjektlistenText(area->Teams(), true);
    if (const auto* period = DataCast<TZETPeriode>(Objekt))
        return GetStammobjektKuerzel(period->Team());
    if (const auto* resource = DataCast<TZETRessource>(Objekt))
        return GetStammobjektKuerzel(resource->Team());
    return QString();
}

} // namespace

QString GetSortierSchluessel(const TZETDataObject* Objekt, uint8_t Art)
{
    const auto* master = DataCast<TZETStammobjekt>(Objekt);
    if (!master)
        return QString();
    QString key;
    switch (Art) {
    case 0:
        // Padded with zeros to 12 digits so that text order equals number order; otherwise 12
        // would sort before 7.
        key = QStringLiteral("%1").arg(master->HalvikID(), 12, 10, QLatin1Char('0'));
        break;
    case 2:
        key = master->Kuerzel();
        break;
    case 3:
        key = GetObjektBezeichnung(master);
        break;
    case 4:
        // Objects other than students have no class: their code alone.
        if (const auto* student = DataCast<TZETSchueler>(master))
            key = GetStammobjektKuerzel(student->Klasse());
        break;
    case 5:
        key = SucheGroupKey(master);
        break;
    case 6:
        if (const auto* student = DataCast<TZETSchueler>(master))
            key = GetStammobjektKuerzel(student->Tutor());
        break;
    default:
        // Art 1 and every value without a case of its own land here: teachers and students sort by
        // name, everything else by code alone.
        if (const auto* teacher = DataCast<TZETLehrer>(master))
            key = GetLehrerName(teacher, false);
        else if (const auto* student = DataCast<TZETSchueler>(master))
            key = GetSchuelerName(student, true);
        break;
    }
    // The code follows each key as a tie-breaker, so objects with the same name, class or team
    // still get a fixed order.
    return key + master->Kuerzel();
}

QString GetSortierText(const TZETDataObject* Objekt, uint8_t Art)
{
    return QString::number(GetObjektArtNummer(Objekt)) + GetSortierSchluessel(Objekt, Art);
}

TZETSortierVergleich::TZETSortierVergleich(uint8_t Art, bool Aufsteigend)
    : FArt(Art)
    , FAufsteigend(Aufsteigend)
{
    // German rules place umlauts next to their base letters, where a plain comparison of character
    // codes would put them after z. The collator is set up before it is stored, and copies of the
    // comparison share it.
    auto collator = std::make_shared<QCollator>(QLocale(QLocale::German, QLocale::Germany));
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    FCollator = std::move(collator);
}

int32_t TZETSortierVergleich::operator()(
    const TMarletDataAbstractObject* A, const TMarletDataAbstractObject* B) const
{
    const int result = FCollator->compare(
        GetSortierText(DataCast<TZETDataObject>(A), FArt), GetSortierText(DataCast<TZETDataObject>(B), FArt));
    // Reduced to -1, 0 or 1, so that descending order is a mere change of sign and equal objects
    // stay equal in both directions.
    const int32_t sign = result < 0 ? -1 : (result > 0 ? 1 : 0);
    return FAufsteigend ? sign : -sign;
}

void SortiereNachAnzeigetext(TMarletDataList* Liste, uint8_t Art, bool Aufsteigend)
{
    if (!Liste || Liste->Count() < 2)
        return;
    // Built once for the whole sort, since it creates a collator; the lambda only refers to it.
    const TZETSortierVergleich compare(Art, Aufsteigend);
    Liste->Sort(
        [&compare](TMarletDataAbstractObject* A, TMarletDataAbstractObject* B) { return compare(A, B); });
}

// ---------------------------------------------------------------------------
// Small questions

bool TerminGruppeBetrifft(const TZETTermin* Termin, const TZETDataObject* Objekt)
{
    if (!Termin)
        return false;
    // The group list is temporary and held by the pointer object until the function returns, also
    // on the early return from the loop.
    TMarletDataPtr<TZETTerminliste> group(GetTerminGruppe(Termin));
    for (int32_t i = 0; i < group->Count(); ++i)
        if (TerminBetrifftPlanobjekt(group->GetItem(i), Objekt))
            return true;
    return false;
}

QString GetTelefon(const TZETDataObject* Objekt)
{
    if (const auto* teacher = DataCast<TZETLehrer>(Objekt))
        return teacher->Telefon();
    if (const auto* student = DataCast<TZETSchueler>(Objekt))
        return student->Telefon();
    return QString();
}

TZETStundentafelEintrag* FindStundentafelEintrag(const TZETKlasse* Klasse, const TZETFach* Fach,
    const TZETUnterrichtsart* Unterrichtsart, const TZETUnterrichtsform* Unterrichtsform,
    const TZETVeranstaltungskategorie* Kategorie)
{
    const TZETStundentafel* curriculum = Klasse ? Klasse->Stundentafel() : nullptr;
    const TZETStundentafelEintragsliste* entries = curriculum ? curriculum->Eintraege() : nullptr;
    for (int32_t i = 0; entries && i < entries->Count(); ++i) {
        TZETStundentafelEintrag* entry = entries->GetItem(i);
        // The subject must be equal, while lesson type, lesson form and category are tested only
        // when given. The first entry that passes wins, so a search with few filters depends on
        // the order of the curriculum.
        if (entry->Fach() != Fach)
            continue;
        if ((Unterrichtsart && entry->Unterrichtsart() != Unterrichtsart)
            || (Unterrichtsform && entry->Unterrichtsform() != Unterrichtsform)
            || (Kategorie && entry->Veranstaltungskategorie() != Kategorie))
            continue;
        return entry;
    }
    return nullptr;
}

TZETStundentafelEintrag* FindVeranstaltungStundentafelEintrag(
    const TZETKlasse* Klasse, const TZETVeranstaltung* V)
{
    if (!V)
        return nullptr;
    // A property the lesson lacks is passed as null and so restricts nothing: a lesson with only a
    // subject gets the first entry of that subject.
    return FindStundentafelEintrag(
        Klasse, V->Fach(), V->Unterrichtsart(), V->Unterrichtsform(), V->Kategorie());
}

// ---------------------------------------------------------------------------
// Time preferences and blockings

namespace {

constexpr TZETWeeks SucheAlleWochen()
{
    // Bits 1..56.
    return TZETWeeks::FromBits(((uint64_t(1) << 57) - 1) & ~uint64_t(1));
}

// The weekday lies between the two, both included, in either order.
bool SucheTagZwischen(TZETDay Tag, TZETDay A, TZETDay B)
{
    const int day = int(Tag);
    const int low = std::min(int(A), int(B));
    const int high = std::max(int(A), int(B));
    return day >= low && day <= high;
}

bool SuchePasst(
    const TZETAbstraktePraeferenz* P, TZETDay Wochentag, TZETWeeks Wochen, TZETDateTime Von, TZETDateTime Bis)
{
    // Three cases follow: a recurring preference is tested by weekday and time of day, a dated
    // request against the preference's own days, and a bare weekday against the weekdays of the
    // preference's dates. The weeks matter only in the last two.
    const TZETPlan* plan = P->Plan();
    if (P->Reoccur()) {
        // A given weekday goes before the date in Von, which is used only when no weekday is set.
        const TZETDay day = Wochentag != TZETDay::zetNoDay ? Wochentag : GetWochentag(Von);
        if (!SucheTagZwischen(day, P->Wochenstart(), P->Wochenende()))
            return false;
        // An open end runs to the end of the day of Bis.
        const TZETDateTime end = P->Ende() != 0 ? P->Ende() : platform::EncodeTime(23, 59, 59, 999);
        return P->Ganztaegig() || TageszeitenUeberschneiden(Von, Bis, P->Start(), end);
    }
    // The whole part of a time value is its day, so a nonzero one means that Von carries a date. A
    // value such as 0.5 is only the time 12:00 and leaves the weekday to decide.
    if (Wochentag == TZETDay::zetNoDay || std::trunc(Von) != 0) {
        bool days;
        if (P->Ganztaegig())
            days = TageUeberschneiden(P->Start(), P->Ende() - 1, Von, Bis);
        else
            days = TageUeberschneiden(P->Start(), P->Ende(), Von, Bis)
                && TageszeitenUeberschneiden(Von, Bis, P->Start(), P->Ende());
        // The week is taken from the requested date, since the preference may run over several
        // weeks.
        return days && Wochen.Contains(GetWochenIndex(plan, Von));
    }
    if (!SucheTagZwischen(Wochentag, GetWochentag(P->Start()), GetWochentag(P->Ende())))
        return false;
    // Times of day can be compared only within one day, so a timed preference whose start and end
    // fall on different weekdays doesn't fit a bare weekday.
    if (!P->Ganztaegig()
        && (GetWochentag(P->Start()) != GetWochentag(P->Ende())
            || !TageszeitenUeberschneiden(Von, Bis, P->Start(), P->Ende())))
        return false;
    // The request has no date of its own, so the week comes from the start of the preference.
    return Wochen.Contains(GetWochenIndex(plan, P->Start()));
}

// Only plan objects and lessons carry preferences here. The null for everything else is taken as
// an empty list by FindPraeferenzInListe.
const TZETZeitPraeferenzenliste* SuchePraeferenzenVon(const TZETDataObject* Objekt)
{
    if (const auto* object = DataCast<TZETPlanobjekt>(Objekt))
        return object->Zeitpraeferenzen();
    if (const auto* lesson = DataCast<TZETVeranstaltung>(Objekt))
        return lesson->Zeitpraeferenzen();
    return nullptr;
}

} // namespace

TZETAbstraktePraeferenz* FindPraeferenzInListe(const TMarletDataList* Liste, TZETDay Wochentag,
    int32_t Schiene, bool NurSperrungen, TZETWeeks Wochen, TZETDateTime Von, TZETDateTime Bis)
{
    for (int32_t i = 0; Liste && i < Liste->Count(); ++i) {
        auto* preference = DataCast<TZETAbstraktePraeferenz>(Liste->Item(i));
        // A blocking is a preference whose Typ is above 0; with NurSperrungen the rest are passed
        // over before any time is compared.
        if (!preference || (NurSperrungen && preference->Typ() <= 0))
            continue;
        if (!SchienenVertraeglich(preference->Schiene(), Schiene))
            continue;
        if (SuchePasst(preference, Wochentag, Wochen, Von, Bis))
            return preference;
    }
    return nullptr;
}

TZETAbstraktePraeferenz* FindZeitpraeferenz(const TZETDataObject* Objekt, TZETDay Wochentag, int32_t Schiene,
    const TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis)
{
    TZETWeeks weeks = SucheAlleWochen();
    if (Termin) {
        // An empty week set stands for all weeks.
        weeks = Termin->Weeks().IsEmpty() ? SucheAlleWochen() : Termin->Weeks();
        // With an appointment the Schiene passed in is replaced by that of its lesson, or by 0
        // without a lesson. The parameter counts only when Termin is null.
        Schiene = Termin->Veranstaltung() ? Termin->Veranstaltung()->Schiene() : 0;
    }
    return FindPraeferenzInListe(SuchePraeferenzenVon(Objekt), Wochentag, Schiene, false, weeks, Von, Bis);
}

TZETAbstraktePraeferenz* FindSperrung(const TZETDataObject* Objekt, TZETDay Wochentag,
    const TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis)
{
    // Differs from FindZeitpraeferenz in three ways: only blockings count, the Schiene is fixed at
    // 0, and the appointment's weeks come from GetTerminWochen.
    TZETWeeks weeks;
    if (Termin) {
        weeks = GetTerminWochen(Termin);
    } else {
        const auto* basis = DataCast<TZETBasisObject>(Objekt);
        const TZETPlan* plan = basis ? basis->Plan() : nullptr;
        // Without an appointment the plan's setting supplies the weeks; an object that has no plan
        // gets all of them.
        weeks = plan ? plan->Einstellungen()->WochenAusgenommen() : SucheAlleWochen();
    }
    return FindPraeferenzInListe(SuchePraeferenzenVon(Objekt), Wochentag, 0, true, weeks, Von, Bis);
}

// ---------------------------------------------------------------------------
// New changes

namespace {

int64_t SucheGanzeEinheiten(TZETDateTime A, TZETDateTime B, double ProTag)
{
    // Whole units, a half millisecond below the next counting as it.
    return int64_t(std::trunc(std::fabs(B - A) * ProTag + ProTag * 0.5 / 86400000.0));
}

} // namespace

bool IstNeuNachRegel(TZETNeueAenderungAb Regel, TZETDateTime LastPublishing, TZETDateTime Datum)
{
    const TZETDateTime now = platform::Clock::Now();
    switch (Regel) {
    case TZETNeueAenderungAb::ncToday:
        // Compares calendar days, not a span of 24 hours: a change from 23:59 yesterday isn't new
        // at 0:01.
        return std::floor(Datum) == platform::Clock::Today();
    case TZETNeueAenderungAb::ncLastPublishing:
        // A change made at the very moment of the last publishing counts as already published.
        return Datum > LastPublishing;
    case TZETNeueAenderungAb::nc15min:
        return MinutenZwischen(Datum, now) <= 15;
    case TZETNeueAenderungAb::nc30min:
        return MinutenZwischen(Datum, now) <= 30;
    case TZETNeueAenderungAb::nc45min:
        return MinutenZwischen(Datum, now) <= 45;
    case TZETNeueAenderungAb::nc1Hour:
        return MinutenZwischen(Datum, now) <= 60;
    case TZETNeueAenderungAb::nc2Hours:
        // Whole hours are compared, so 2 hours 59 minutes give 2 and still count, while 3 hours
        // don't. The rules for 4 and 8 hours and for days work alike.
        return SucheGanzeEinheiten(Datum, now, 24) <= 2;
    case TZETNeueAenderungAb::nc4Hours:
        return SucheGanzeEinheiten(Datum, now, 24) <= 4;
    case TZETNeueAenderungAb::nc8Hours:
        return SucheGanzeEinheiten(Datum, now, 24) <= 8;
    case TZETNeueAenderungAb::nc1Day:
        return SucheGanzeEinheiten(Datum, now, 1) <= 1;
    case TZETNeueAenderungAb::nc2Days:
        return SucheGanzeEinheiten(Datum, now, 1) <= 2;
    }
    // Reached only by a rule value without a case above; nothing is new then.
    return false;
}

bool IstNeuesDatum(TZETDateTime Datum)
{
    // Rule and publishing time are read from the options on each call, so a changed setting takes
    // effect with the next question.
    const platform::TPlanOptions* options = platform::PlanOptions();
    return IstNeuNachRegel(options->NeueAenderungAb(), options->LastPublishing(), Datum);
}

bool IstNeueAenderung(const TZETAenderung* Aenderung)
{
    // The date of the last modification decides, not the day the change applies to.
    return Aenderung && IstNeuesDatum(Aenderung->Modified());
}
