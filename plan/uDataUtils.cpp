/*
 * Answers questions about timetable data for display, filtering and statistics: it turns plan
 * objects into texts, tests how they relate, counts appointments and students, and gathers or
 * copies objects. Most functions take a pointer from the plan model, walk the lists reachable from
 * it and return a fresh value, with null input mapped to an empty or neutral result. Small helpers
 * for joining codes, testing containment and merging lists carry much of this work, and the
 * broader questions are built on the narrower ones. No state is kept between calls. The few
 * functions that change the plan deal with course membership, block IDs and duplicates, and there
 * the order of steps matters.
 */
#include "plan/uDataUtils.h"

#include <QLocale>
#include <QStringList>

#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "foundation/MarletSysInfo.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"

namespace {

MARLET_RESOURCESTRING(SFach1, "Fremdsprache");
MARLET_RESOURCESTRING(SFach2, "Religion/Ethik");
MARLET_RESOURCESTRING(SFach3, "Deutsch");
MARLET_RESOURCESTRING(SFach4, "Mathematik");
MARLET_RESOURCESTRING(SFach5, "Kunst");
MARLET_RESOURCESTRING(SFach6, "Musik");
MARLET_RESOURCESTRING(SFach7, "Sport");
MARLET_RESOURCESTRING(SFach8, "Informatik");
MARLET_RESOURCESTRING(SFach9, "Philosophie");
MARLET_RESOURCESTRING(SFach10, "Geschichte");
MARLET_RESOURCESTRING(SFach11, "Physik");
MARLET_RESOURCESTRING(SFach12, "Chemie");
MARLET_RESOURCESTRING(SFach13, "Biologie");
MARLET_RESOURCESTRING(SFach14, "Erdkunde");
MARLET_RESOURCESTRING(SFach15, "Sozialkunde");
MARLET_RESOURCESTRING(SFach16, "Wirtschaft");
MARLET_RESOURCESTRING(SFach17, "Politik");
MARLET_RESOURCESTRING(SFach18, "Darstellendes Spiel");
MARLET_RESOURCESTRING(SFach19, "Religion (evang.)");
MARLET_RESOURCESTRING(SFach20, "Religion (kath.)");
MARLET_RESOURCESTRING(SFach21, "Technik");
MARLET_RESOURCESTRING(SFach22, "Pädagogik");
MARLET_RESOURCESTRING(SFach23, "Sport-Theorie");
MARLET_RESOURCESTRING(SFach24, "BWL/RW");
MARLET_RESOURCESTRING(SFach25, "BWL/VWL");
MARLET_RESOURCESTRING(SFach26, "VWL");
MARLET_RESOURCESTRING(SFach27, "Seminar");
MARLET_RESOURCESTRING(SFach28, "Gesundheit");
MARLET_RESOURCESTRING(SFach29, "Psychologie");
MARLET_RESOURCESTRING(SFach30, "Recht");
MARLET_RESOURCESTRING(SFach31, "Literatur");

MARLET_RESOURCESTRING(SFachbereich1, "Sprachlich, lit.-künstlerisch");
MARLET_RESOURCESTRING(SFachbereich2, "Gesellschaftswissenschaftlich");
MARLET_RESOURCESTRING(SFachbereich3, "Mathematisch-naturwissenschaftl.-technisch");
MARLET_RESOURCESTRING(SFachbereich4, "Religion");
MARLET_RESOURCESTRING(SFachbereich5, "Sport");

MARLET_RESOURCESTRING(SStatusBestaetigt, "Bestätigt");
MARLET_RESOURCESTRING(SStatusVorlaeufig, "Vorläufig");
MARLET_RESOURCESTRING(SStatusAbgebrochen, "Abgebrochen");
MARLET_RESOURCESTRING(SStatusUnterrichtsfrei, "Unterrichtsfrei");
MARLET_RESOURCESTRING(SNurTeilnehmer, "Nur Teilnehmer");
MARLET_RESOURCESTRING(SFuerAlle, "Für alle");
MARLET_RESOURCESTRING(SPrivat, "Privat");
MARLET_RESOURCESTRING(SProzessor, "Prozessor");
MARLET_RESOURCESTRING(SAufgestGK, "AufgestGK");

// The position fixes the number that GetStandardFachName accepts: entry 0 answers to number 1, so
// number 4 gives Mathematik. A name put in the middle would shift the numbers of all names after
// it, so new ones belong at the end.
const platform::ResString* const DataUtilsFachnamen[] = {
    &SFach1,
    &SFach2,
    &SFach3,
    &SFach4,
    &SFach5,
    &SFach6,
    &SFach7,
    &SFach8,
    &SFach9,
    &SFach10,
    &SFach11,
    &SFach12,
    &SFach13,
    &SFach14,
    &SFach15,
    &SFach16,
    &SFach17,
    &SFach18,
    &SFach19,
    &SFach20,
    &SFach21,
    &SFach22,
    &SFach23,
    &SFach24,
    &SFach25,
    &SFach26,
    &SFach27,
    &SFach28,
    &SFach29,
    &SFach30,
    &SFach31,
};

// Looked up by position plus one, as with the subject names, so the order must stay as it is:
// number 4 is Religion, number 5 Sport.
const platform::ResString* const DataUtilsFachbereiche[] = {
    &SFachbereich1,
    &SFachbereich2,
    &SFachbereich3,
    &SFachbereich4,
    &SFachbereich5,
};

const QString& DataUtilsKomma()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QString separator = QStringLiteral(", ");
    return separator;
}

// The codes of the master objects in the list for which Test holds, joined by ", ".
template <class L, class P> QString DataUtilsCodes(const L* AList, P Test)
{
    QString result;
    // The null test sits in the loop condition, so a missing list simply gives an empty text. The
    // codes follow the order of the list; nothing is sorted here.
    for (int32_t i = 0; AList && i < AList->Count(); ++i)
        if (Test(AList->GetItem(i)))
            result = AppendWithSeparator(result, AList->GetItem(i)->Kuerzel(), DataUtilsKomma());
    return result;
}

bool DataUtilsListContains(const TMarletDataList* AList, const TZETDataObject* AnItem)
{
    // A missing list or object counts as "not contained", which lets callers pass on whatever an
    // accessor returned without a check of their own.
    return AList && AnItem && AList->Contains(AnItem);
}

// Appends the items of AList to ALine (when not yet there).
void DataUtilsMerge(TMarletDataList* ALine, const TMarletDataList* AList)
{
    // Each item is checked against the growing target, so doubles inside AList are dropped as well
    // as items that were there before. The order of first appearance is kept. AList may be null,
    // ALine may not.
    for (int32_t i = 0; AList && i < AList->Count(); ++i)
        if (TMarletDataObject* item = AList->Item(i); item && !ALine->Contains(item))
            ALine->Add(item);
}

} // namespace

// ---------------------------------------------------------------------------
// Texts

QString GetStandardFachName(int32_t Nr)
{
    // Valid numbers run from 1 to the table size, currently 31. Zero, negative and larger numbers
    // give an empty text instead of reading outside the table.
    if (Nr < 1 || Nr > int32_t(std::size(DataUtilsFachnamen)))
        return QString();
    return platform::ResStr(*DataUtilsFachnamen[Nr - 1]);
}

QString GetStandardFachbereichName(int32_t Nr)
{
    if (Nr < 1 || Nr > int32_t(std::size(DataUtilsFachbereiche)))
        return QString();
    return platform::ResStr(*DataUtilsFachbereiche[Nr - 1]);
}

QString GetOperatorText(const QVariant& Wert)
{
    // A null variant that still has a number type converts to 0 with success, which would come out
    // as "P". It is therefore sorted out before the conversion.
    if (!Wert.isValid() || Wert.isNull())
        return QString();
    bool ok = false;
    const int value = Wert.toInt(&ok);
    static const char* const letters[] = { "P", "+", "-", "D", "A", "C" };
    // The value is an index into the letters, so 2 gives "-" and 5 gives "C". Text that is no
    // number fails through ok, and the range check protects the array access.
    if (!ok || value < 0 || value > 5)
        return QString();
    return QString::fromLatin1(letters[value]);
}

QString GetKalenderEintragStatusText(TZETKalenderEintragStatus Status)
{
    switch (Status) {
    case TZETKalenderEintragStatus::esBestaetigt:
        return platform::ResStr(SStatusBestaetigt);
    case TZETKalenderEintragStatus::esVorlaeufig:
        return platform::ResStr(SStatusVorlaeufig);
    case TZETKalenderEintragStatus::esAbgebrochen:
        return platform::ResStr(SStatusAbgebrochen);
    }
    // Reached by any status without a case of its own above, so a newly added status would also be
    // shown as Unterrichtsfrei until it gets a case.
    return platform::ResStr(SStatusUnterrichtsfrei);
}

QString GetVisibilityText(TZETVisibility Sichtbarkeit)
{
    switch (Sichtbarkeit) {
    case TZETVisibility::zetMembersOnly:
        return platform::ResStr(SNurTeilnehmer);
    case TZETVisibility::zetPrivate:
        return platform::ResStr(SPrivat);
    // Whatever is neither members only nor private is shown as visible to everybody, including
    // values added later.
    default:
        return platform::ResStr(SFuerAlle);
    }
}

QString GetTeilnehmerText(const TZETKalendereintrag* Eintrag)
{
    QString result;
    const TZETTeilnehmerListe* participants = Eintrag ? Eintrag->Teilnehmer() : nullptr;
    // Names come in list order and are not checked for doubles, so two participants with the same
    // name appear twice.
    for (int32_t i = 0; participants && i < participants->Count(); ++i)
        result = AppendWithSeparator(result, participants->GetItem(i)->Name(), DataUtilsKomma());
    return result;
}

QString GetSystemText()
{
    const TMarletSystemInfo* info = SystemInfo();
    // Without system information only the plain word for processor remains; otherwise it closes
    // the text after the product name and the architecture.
    if (!info)
        return platform::ResStr(SProzessor);
    return info->ProductName() + DataUtilsKomma() + info->ProcessorArchitectureAsString() + QLatin1Char(' ')
        + platform::ResStr(SProzessor);
}

QString GetVariantText(const QVariant& Wert)
{
    return TrimRightChars(Wert.toString(), QStringLiteral(" "));
}

QString FormatAnzahl(int32_t Wert, bool LeerBeiNull)
{
    // Blank output for zero is the caller's choice; with LeerBeiNull false a zero is written as
    // "0".
    if (LeerBeiNull && Wert == 0)
        return QString();
    // The locale is fixed to German, so the result does not depend on the system settings: 12345
    // becomes "12.345".
    return QLocale(QLocale::German, QLocale::Germany).toString(Wert);
}

int32_t SetzeBitWenn(int32_t Bit, int32_t Wert, bool Bedingung)
{
    // A false condition leaves the bit as it is in Wert; it does not clear it.
    if (!Bedingung)
        return Wert;
    // The work is done unsigned so that bit 31 can be set without shifting into the sign of a
    // signed number. The mask keeps the shift within 0 to 31, so 33 acts like 1. Bit 3 on the
    // value 1 gives 9.
    return int32_t(uint32_t(Wert) | (uint32_t(1) << (uint32_t(Bit) & 31u)));
}

QString MakeNummerierterName(const QString& Text, int32_t Nr)
{
    // Text "A" with number 2 gives "A.2", the same form that SetzeTerminBlockID builds for the IDs
    // of appointments.
    return Text + QLatin1Char('.') + QString::number(Nr);
}

QString GUIDToText(const TMarletGuid& ID)
{
    return ID.ToString(TMarletGuidFormat::gfWithoutBrackets);
}

int CompareGUIDTexts(const TMarletGuid& A, const TMarletGuid& B)
{
    // The fields in order compare as their hexadecimal texts do.
    return MarletDataCompareIds(A, B);
}

QString GetObjektIDText(const TZETDataObject* Objekt)
{
    return Objekt ? GUIDToText(Objekt->ID()) : QString();
}

void GetTerminID(const TZETTermin* Termin, TMarletGuid& Guid)
{
    // With a null appointment Guid keeps its old content, so the caller must give it a defined
    // value beforehand.
    if (Termin)
        Guid = Termin->ID();
}

QString GetZeitraumText(const TZETZeitraum* Zeitraum)
{
    if (!Zeitraum)
        return QString();
    return AppendWithSeparator(Zeitraum->Kuerzel(), Zeitraum->Bezeichnung(), QStringLiteral(" "));
}

QString GetAdresseText(const TZETSchueler* Schueler)
{
    if (!Schueler)
        return QString();
    const QString town = AppendWithSeparator(Schueler->Postleitzahl(), Schueler->Ort(), QStringLiteral(" "));
    return AppendWithSeparator(QLatin1Char(' ') + town, Schueler->Strasse(), DataUtilsKomma());
}

QString GetUnterrichtsartZusatz(const TZETVeranstaltung* V, const TZETUnterrichtsart* Unterrichtsart)
{
    // The addition is only wanted where the lesson's own type differs from the one the reader
    // already sees. Without a type to compare with there is no addition either.
    if (!V || !Unterrichtsart || Unterrichtsart == V->Unterrichtsart())
        return QString();
    return QLatin1Char('(') + GetSchluesselKuerzel(V->Unterrichtsart()) + QLatin1Char(')');
}

QString GetKurswahlZusatz(const TZETKurswahl* Kurswahl, const TZETUnterrichtsart* Unterrichtsart)
{
    if (!Kurswahl)
        return QString();
    QString text;
    // The type appears only if it differs from the given one, while a subject status is added
    // whenever there is one. Hence the status can stand alone in the brackets.
    if (Unterrichtsart && Unterrichtsart != Kurswahl->Unterrichtsart())
        text = GetSchluesselKuerzel(Kurswahl->Unterrichtsart());
    if (Kurswahl->Fachstatus())
        text = AppendWithSeparator(text, GetSchluesselKuerzel(Kurswahl->Fachstatus()), QStringLiteral(" "));
    // Tested last so that no empty pair of brackets is returned when neither part applies.
    return text.isEmpty() ? QString() : QLatin1Char('(') + text + QLatin1Char(')');
}

QString GetVeranstaltungBezeichnung(const TZETVeranstaltung* V, bool Kurz, bool MitArt, bool MitKurs)
{
    Q_UNUSED(MitArt);
    if (!V)
        return QString();
    // MitKurs matters only for the long form; the short form is the same with or without it.
    return Kurz ? GetVeranstaltungText(V) : GetVeranstaltungFachText(V, MitKurs);
}

QString GetKlassenlehrerText(const TZETLehrer* Lehrer)
{
    QString result;
    const TZETPlan* plan = Lehrer ? Lehrer->Plan() : nullptr;
    const TZETKlassenliste* classes = plan ? plan->Klassen() : nullptr;
    for (int32_t i = 0; classes && i < classes->Count(); ++i) {
        const TZETKlasse* klasse = classes->GetItem(i);
        // The first role is tested first, so a teacher entered in both roles of a class gets it
        // listed once, without the mark. First teacher of 5a and second of 6b gives "5a, 6b(2)".
        if (klasse->Lehrer1() == Lehrer)
            result = AppendWithSeparator(result, klasse->Kuerzel(), DataUtilsKomma());
        else if (klasse->Lehrer2() == Lehrer)
            result = AppendWithSeparator(result, klasse->Kuerzel() + QStringLiteral("(2)"), DataUtilsKomma());
    }
    return result;
}

QString GetLehrerRaeumeText(const TZETLehrer* Lehrer)
{
    const TZETPlan* plan = Lehrer ? Lehrer->Plan() : nullptr;
    // The link is stored at the room, not at the teacher, so all rooms of the plan are searched
    // for those pointing back to this teacher.
    return plan
        ? DataUtilsCodes(plan->Raeume(), [Lehrer](const TZETRaum* r) { return r->Lehrer() == Lehrer; })
        : QString();
}

QString GetRaumRessourcenText(const TZETRaum* Raum)
{
    const TZETPlan* plan = Raum ? Raum->Plan() : nullptr;
    // As with the rooms of a teacher, the resource holds the reference, and the search runs over
    // the whole plan. A room without a plan gives an empty text.
    return plan
        ? DataUtilsCodes(plan->Ressourcen(), [Raum](const TZETRessource* r) { return r->Raum() == Raum; })
        : QString();
}

QString GetRaumKlassenText(const TZETRaum* Raum)
{
    const TZETPlan* plan = Raum ? Raum->Plan() : nullptr;
    return plan ? DataUtilsCodes(plan->Klassen(), [Raum](const TZETKlasse* k) { return k->Raum() == Raum; })
                : QString();
}

QString GetTerminRessourcenText(const TZETTermin* Termin)
{
    if (!Termin)
        return QString();
    QString result;
    // Remembers which resources are already in the text. A resource may be reachable through a
    // room, the appointment and the lesson, yet it must show up only once.
    std::vector<const TZETRessource*> seen;
    auto add = [&](const TZETRessource* AResource, const QString& AText) {
        // The first mention wins. A resource found through its room keeps the "#" form, even if
        // the appointment or the lesson also lists it directly.
        if (!AResource || std::find(seen.begin(), seen.end(), AResource) != seen.end())
            return;
        seen.push_back(AResource);
        result = AppendWithSeparator(result, AText, DataUtilsKomma());
    };
    const TZETPlan* plan = Termin->Plan();
    const TZETRessourcenliste* all = plan ? plan->Ressourcen() : nullptr;
    for (int32_t i = 0; all && i < all->Count(); ++i) {
        const TZETRessource* resource = all->GetItem(i);
        // Resources tied to one of the appointment's rooms are taken first and marked with "#".
        // Running this loop after the direct lists would lose the mark for resources found in both
        // ways.
        if (resource->Raum() && DataUtilsListContains(Termin->Raeume(), resource->Raum()))
            add(resource, resource->Kuerzel() + QLatin1Char('#'));
    }
    auto addList = [&](const TZETRessourcenliste* AList) {
        for (int32_t i = 0; AList && i < AList->Count(); ++i)
            add(AList->GetItem(i), AList->GetItem(i)->Kuerzel());
    };
    // The appointment's own resources come before those of its lesson, so the text goes from the
    // specific to the general.
    addList(Termin->Ressourcen());
    if (const TZETVeranstaltung* lesson = Termin->Veranstaltung())
        addList(lesson->Ressourcen());
    return result;
}

// ---------------------------------------------------------------------------
// Statistics relevance

bool PasstZumZeitkonto(const TZETFach* Fach, const TZETLehrerSollAenderungsSchluessel* Zeitkonto)
{
    // No account given means no restriction, so every subject fits, even a missing one. With an
    // account a subject is required and must point to that very key.
    if (!Zeitkonto)
        return true;
    return Fach && Fach->LehrerSollSchluessel() == Zeitkonto;
}

bool KlasseZaehltStatistik(const TZETKlasse* Klasse)
{
    // A null class does not count, and either of the two flags is enough to exclude a class.
    return Klasse && !Klasse->NichtVerfuegbar() && !Klasse->KeineStatistik();
}

bool HatStatistikKlasse(const TZETVeranstaltung* V)
{
    if (!V)
        return false;
    const TZETKlassenliste* classes = V->Klassen();
    // A lesson without any class is not held back by this test. Only when classes exist must at
    // least one of them count for the statistics.
    if (!classes || classes->Count() == 0)
        return true;
    for (int32_t i = 0; i < classes->Count(); ++i)
        if (KlasseZaehltStatistik(classes->GetItem(i)))
            return true;
    return false;
}

bool IstStatistikRelevant(const TZETVeranstaltung* V)
{
    if (!V)
        return false;
    // Without a subject the lesson is relevant straight away; neither the ignore attribute nor the
    // classes are looked at in that case.
    if (!V->Fach())
        return true;
    // One exclusion is enough: a subject without statistics, the attribute on the lesson, or
    // classes of which none counts.
    return !V->Fach()->KeineStatistik()
        && !V->Veranstaltungsattribute().Contains(TZETVeranstaltungsattribut::vmIgnoriereStatistik)
        && HatStatistikKlasse(V);
}

// ---------------------------------------------------------------------------
// Membership

bool IstGleichesObjekt(const TZETDataObject* A, const TZETDataObject* B)
{
    // Compares identity, not content. Two null pointers are not the same object here, so an object
    // without a team does not match a missing team.
    return A && A == B;
}

bool ListeEnthaelt(const TZETDataObject* Objekt, const TMarletDataList* Liste)
{
    return DataUtilsListContains(Liste, Objekt);
}

bool ListeEnthaeltEines(
    const TMarletDataList* Liste, const TMarletDataList* Objekte, const TMarletDataClassInfo* Klasse)
{
    // Either list missing means no common item. A null Klasse switches the type filter off;
    // otherwise derived classes count too. The scan stops at the first hit.
    for (int32_t i = 0; Liste && Objekte && i < Liste->Count(); ++i) {
        const TMarletDataObject* item = Liste->Item(i);
        if (item && (!Klasse || item->DataClass()->InheritsFrom(Klasse)) && Objekte->Contains(item))
            return true;
    }
    return false;
}

bool AuswahlEnthaeltEines(const platform::TPrintSelection* Auswahl, const TMarletDataList* Liste)
{
    for (int32_t i = 0; Auswahl && Liste && i < Auswahl->Count(); ++i)
        if (DataUtilsListContains(Liste, Auswahl->GetItem(i)))
            return true;
    return false;
}

bool KlassenInListe(const TMarletDataList* Klassen, const TMarletDataList* Liste)
{
    return ListeEnthaeltEines(Klassen, Liste, nullptr);
}

bool LehrerHatKlasseInListe(const TZETLehrer* Lehrer, const TMarletDataList* Liste)
{
    const TZETVeranstaltungsliste* lessons = Lehrer ? Lehrer->Veranstaltungen() : nullptr;
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        const TZETVeranstaltung* lesson = lessons->GetItem(i);
        // It is not enough that the lesson is in the teacher's list. The lesson must itself name
        // the teacher, and one of its classes must be in Liste.
        if (DataUtilsListContains(lesson->Lehrer(), Lehrer) && KlassenInListe(lesson->Klassen(), Liste))
            return true;
    }
    return false;
}

bool UnterrichtetFach(const TZETLehrer* Lehrer, const TZETFach* Fach)
{
    if (!Lehrer)
        return false;
    const TZETLehrerfachliste* subjects = Lehrer->Faecher();
    // A teacher for whom no subjects are entered is treated as able to teach everything.
    // LehrerUnterrichtetFach does not take an empty subject list as a yes at this point but goes
    // on to ask the lessons.
    if (!subjects || subjects->Count() == 0)
        return true;
    for (int32_t i = 0; i < subjects->Count(); ++i)
        if (subjects->GetItem(i)->Fach() == Fach)
            return true;
    return false;
}

bool LehrerUnterrichtetFach(const TZETLehrer* Lehrer, const TZETFach* Fach)
{
    if (!Lehrer || !Fach)
        return false;
    // The entered subjects are asked first. The lessons are the second source, so a teacher who
    // gives a lesson in a subject not entered for him is still found.
    if (LehrerHatFach(Lehrer, Fach))
        return true;
    const TZETVeranstaltungsliste* lessons = Lehrer->Veranstaltungen();
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        const TZETVeranstaltung* lesson = lessons->GetItem(i);
        if (lesson->Fach() == Fach && DataUtilsListContains(lesson->Lehrer(), Lehrer))
            return true;
    }
    return false;
}

bool HatLehrerStufe(const TZETLehrer* Lehrer, int32_t VonStufe, int32_t BisStufe)
{
    const TZETVeranstaltungsliste* lessons = Lehrer ? Lehrer->Veranstaltungen() : nullptr;
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        const TZETVeranstaltung* lesson = lessons->GetItem(i);
        // Lessons that do not name the teacher themselves are passed over, as in
        // LehrerHatKlasseInListe.
        if (!DataUtilsListContains(lesson->Lehrer(), Lehrer))
            continue;
        const TZETTerminliste* appointments = lesson->Termine();
        for (int32_t j = 0; appointments && j < appointments->Count(); ++j) {
            // The classes come from the single appointments, not from the lesson, so a lesson
            // without appointments never contributes a grade.
            const TZETKlassenliste* classes = appointments->GetItem(j)->Klassen();
            for (int32_t k = 0; classes && k < classes->Count(); ++k) {
                const int32_t grade = classes->GetItem(k)->Stufe();
                // Both limits belong to the range: with 5 to 7 a class of grade 7 counts, one of
                // grade 8 does not. Limits given in reverse order match nothing.
                if (grade >= VonStufe && grade <= BisStufe)
                    return true;
            }
        }
    }
    return false;
}

bool IstImGebaeude(const TZETDataObject* Objekt, const TZETGebaeude* Gebaeude)
{
    // A missing building means "no filter" and lets every object through. ObjekteImGebaeude
    // answers the same case with false.
    if (!Gebaeude)
        return true;
    if (const auto* klasse = DataCast<TZETKlasse>(Objekt))
        return klasse->Gebaeude() == Gebaeude;
    if (const auto* raum = DataCast<TZETRaum>(Objekt))
        return raum->Gebaeude() == Gebaeude;
    // Only classes and rooms are asked for a building here, so any other kind of object fails as
    // soon as a building is given.
    return false;
}

bool ObjekteImGebaeude(const TMarletDataList* Objekte, const TZETGebaeude* Gebaeude)
{
    // Must come before the loop, since IstImGebaeude would accept the first item if it were handed
    // a null building.
    if (!Gebaeude)
        return false;
    for (int32_t i = 0; Objekte && i < Objekte->Count(); ++i)
        if (IstImGebaeude(DataCast<TZETDataObject>(Objekte->Item(i)), Gebaeude))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Teams

namespace {

// The team lists of teachers, rooms, supervision areas and subjects.
const TZETTeamsliste* DataUtilsTeamsOf(const TZETDataObject* Objekt)
{
    // Covers the types that can belong to several teams. Types with a single team are compared
    // directly in GehoertZuTeam, and everything else gives null, which the containment test reads
    // as "no".
    if (const auto* teacher = DataCast<TZETLehrer>(Objekt))
        return teacher->Teams();
    if (const auto* room = DataCast<TZETRaum>(Objekt))
        return room->Teams();
    if (const auto* area = DataCast<TZETAufsichtsbereich>(Objekt))
        return area->Teams();
    if (const auto* subject = DataCast<TZETFach>(Objekt))
        return subject->Teams();
    return nullptr;
}

} // namespace

bool GehoertZuTeam(const TZETDataObject* Objekt, const TZETTeam* Team)
{
    // No team means no restriction. Callers that loop over teams must therefore keep null entries
    // away from this function.
    if (!Team)
        return true;
    if (const auto* klasse = DataCast<TZETKlasse>(Objekt))
        return klasse->Team() == Team;
    // These four types hold a list of teams, so membership is a search and not a comparison of one
    // pointer.
    if (DataCast<TZETLehrer>(Objekt) || DataCast<TZETRaum>(Objekt) || DataCast<TZETAufsichtsbereich>(Objekt)
        || DataCast<TZETFach>(Objekt))
        return DataUtilsListContains(DataUtilsTeamsOf(Objekt), Team);
    if (const auto* period = DataCast<TZETPeriode>(Objekt))
        return IstGleichesObjekt(Team, period->Team());
    if (const auto* curriculum = DataCast<TZETStundentafel>(Objekt))
        return IstGleichesObjekt(Team, curriculum->Team());
    if (const auto* resource = DataCast<TZETRessource>(Objekt))
        return IstGleichesObjekt(Team, resource->Team());
    // A team belongs to itself and to no other team.
    if (DataCast<TZETTeam>(Objekt))
        return Objekt == Team;
    return false;
}

bool GehoertZuTeamFuerAenderung(const TZETDataObject* Objekt, const TZETTeam* Team)
{
    // Same start as GehoertZuTeam, but fewer types can pass once a team is given: rooms,
    // curricula, resources and teams end in the final false. Keep this difference in mind before
    // merging the two functions.
    if (!Team)
        return true;
    if (const auto* klasse = DataCast<TZETKlasse>(Objekt))
        return klasse->Team() == Team;
    if (DataCast<TZETLehrer>(Objekt) || DataCast<TZETAufsichtsbereich>(Objekt) || DataCast<TZETFach>(Objekt))
        return DataUtilsListContains(DataUtilsTeamsOf(Objekt), Team);
    if (const auto* period = DataCast<TZETPeriode>(Objekt))
        return IstGleichesObjekt(Team, period->Team());
    return false;
}

bool GehoertZuTeams(const TZETDataObject* Objekt, const TMarletDataList* Teams)
{
    // A missing or empty list stands for "no filter" and accepts every object.
    if (!Teams || Teams->Count() == 0)
        return true;
    // Entries that are not teams must be skipped. The cast gives null for them, and GehoertZuTeam
    // would take null as "no restriction" and accept everything.
    for (int32_t i = 0; i < Teams->Count(); ++i)
        if (const auto* team = DataCast<TZETTeam>(Teams->Item(i)); team && GehoertZuTeam(Objekt, team))
            return true;
    return false;
}

bool KlassenGehoerenZuTeam(const TMarletDataList* Klassen, const TZETTeam* Team)
{
    // In contrast to GehoertZuTeam, a missing team means "no" here. The check also keeps the loop
    // from passing a null team on.
    if (!Team || !Klassen)
        return false;
    for (int32_t i = 0; i < Klassen->Count(); ++i)
        if (GehoertZuTeam(DataCast<TZETDataObject>(Klassen->Item(i)), Team))
            return true;
    return false;
}

bool TerminKlassenGehoerenZuTeam(const TZETTermin* Termin, const TZETTeam* Team)
{
    return Termin && KlassenGehoerenZuTeam(Termin->Klassen(), Team);
}

bool ObjekteGehoerenZuTeam(const TMarletDataList* Objekte, const TZETTeam* Team)
{
    if (!Team || !Objekte)
        return false;
    // Uses the narrower test for changes, so a list holding only rooms gives false even if these
    // rooms are in the team.
    for (int32_t i = 0; i < Objekte->Count(); ++i)
        if (GehoertZuTeamFuerAenderung(DataCast<TZETDataObject>(Objekte->Item(i)), Team))
            return true;
    return false;
}

TZETStammobjektliste* FilterNachTeams(const TMarletDataList* Objekte, const TMarletDataList* Teams)
{
    // The caller receives a new list on each call and nothing here keeps hold of it. Null Objekte
    // gives an empty list, not a null pointer.
    auto* result = NewDataList<TZETStammobjektliste>(nullptr, false);
    for (int32_t i = 0; Objekte && i < Objekte->Count(); ++i) {
        TMarletDataObject* item = Objekte->Item(i);
        // Only master objects get into the result, whatever the team filter says. Null and empty
        // Teams have the same effect, as GehoertZuTeams accepts everything for an empty list.
        if (DataCast<TZETStammobjekt>(item)
            && (!Teams || GehoertZuTeams(DataCast<TZETDataObject>(item), Teams)))
            result->Add(item);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Tracks and groups

bool SchienenVertraeglich(int32_t A, int32_t B)
{
    // Track 5 goes with every track, 6 included, while 6 does not even go with itself. So 2 and 2
    // fit, 5 and 6 fit, but 6 and 6 or 1 and 2 do not.
    return (A == B && A != 6) || A == 5 || B == 5;
}

bool SchienenPassen(const TZETDataObject* Objekt, const TZETTermin* T1, const TZETTermin* T2)
{
    // Tracks bind only classes; for other objects the answer is true even when an appointment is
    // missing.
    if (!DataCast<TZETKlasse>(Objekt))
        return true;
    if (!T1 || !T2)
        return false;
    const int32_t a = T1->Schiene();
    const int32_t b = T2->Schiene();
    // The rule differs from SchienenVertraeglich in its treatment of 6: here 6 and 6 fit, while 5
    // and 6 do not. The functions are not interchangeable.
    return a == b || (a == 5 && b != 6) || (b == 5 && a != 6);
}

bool SchienePasstZuPraeferenz(const TZETDataObject* Klasse, const TZETTermin* T, int32_t PraeferenzSchiene)
{
    if (!DataCast<TZETKlasse>(Klasse))
        return true;
    if (!T)
        return false;
    const int32_t track = T->Schiene();
    // Follows the rule of SchienenVertraeglich with the preferred track as second value: a
    // preference of 6 is met only by an appointment on track 5, a preference of 5 by any track.
    return (track == PraeferenzSchiene && track != 6) || track == 5 || PraeferenzSchiene == 5;
}

bool GruppenPassen(const TZETDataObject* Klasse, const TZETTermin* T1, const TZETTermin* T2)
{
    const TZETVeranstaltung* a = T1 ? T1->Veranstaltung() : nullptr;
    const TZETVeranstaltung* b = T2 ? T2->Veranstaltung() : nullptr;
    // Both appointments need a lesson, and this holds for every kind of object, before it matters
    // whether a class was passed.
    if (!a || !b)
        return false;
    // Only for a class, and only if both lessons name a group, can different groups clash. An
    // empty group fits any other, and the comparison respects upper and lower case.
    if (DataCast<TZETKlasse>(Klasse) && !a->Gruppe().isEmpty() && !b->Gruppe().isEmpty()
        && a->Gruppe() != b->Gruppe())
        return false;
    return true;
}

// ---------------------------------------------------------------------------
// Courses

bool IstLK(const TZETVeranstaltung* V)
{
    // The code decides, regardless of case, so "lk" counts as well.
    return V && GetSchluesselCode(V->Unterrichtsart()).compare(QLatin1String("LK"), Qt::CaseInsensitive) == 0;
}

bool IstAufgestGK(const TZETVeranstaltung* V)
{
    return V
        && GetSchluesselCode(V->Fachstatus()).compare(platform::ResStr(SAufgestGK), Qt::CaseInsensitive) == 0;
}

bool UnterrichtsartenPassen(const TZETVeranstaltung* A, const TZETVeranstaltung* B)
{
    if (!A || !B)
        return false;
    // Besides equal types, an LK and an AufgestGK go together, in either order. Two lessons of
    // different types where neither is an LK do not.
    return A->Unterrichtsart() == B->Unterrichtsart() || (IstLK(A) && IstAufgestGK(B))
        || (IstLK(B) && IstAufgestGK(A));
}

bool SameKurs(const TZETVeranstaltung* A, const TZETVeranstaltung* B)
{
    // The subject must be set, because two missing subjects would otherwise compare as equal. The
    // course number has to be exactly the same.
    if (!A || !B || !A->Fach() || A->Fach() != B->Fach() || A->KursNr() != B->KursNr()
        || !UnterrichtsartenPassen(A, B))
        return false;
    // Lessons without classes are never the same course. Otherwise two empty class texts would be
    // equal below and join unrelated lessons.
    if (!A->Klassen() || A->Klassen()->Count() == 0)
        return false;
    // The classes are compared through their texts, so two separate list objects with the same
    // text are accepted.
    return GetObjektlistenText(A->Klassen(), true) == GetObjektlistenText(B->Klassen(), true);
}

TZETVeranstaltung* FindKlassenKurs(
    const TZETKlasse* Klasse, const TZETFach* Fach, const TZETUnterrichtsart* Unterrichtsart, int32_t KursNr)
{
    const TZETVeranstaltungsliste* lessons = Klasse ? Klasse->Veranstaltungen() : nullptr;
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        TZETVeranstaltung* lesson = lessons->GetItem(i);
        if (lesson->Fach() != Fach || lesson->Unterrichtsart() != Unterrichtsart)
            continue;
        // A lesson numbered 0 also answers to a request for 1 or -1. The first hit in list order
        // wins: if a lesson with 0 stands before one with 1, a request for 1 returns the one with
        // 0.
        if (lesson->KursNr() == KursNr || (lesson->KursNr() == 0 && (KursNr == 1 || KursNr == -1)))
            return lesson;
    }
    return nullptr;
}

int32_t AddSchuelerZuKurs(TZETSchueler* Schueler, const TZETKlasse* Klasse, const TZETFach* Fach,
    const TZETUnterrichtsart* Unterrichtsart, int32_t KursNr)
{
    if (!Schueler || !Klasse)
        return 0;
    int32_t changed = 0;
    const TZETVeranstaltungsliste* lessons = Klasse->Veranstaltungen();
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        TZETVeranstaltung* lesson = lessons->GetItem(i);
        // The course number must match exactly here. FindKlassenKurs lets a lesson with 0 stand in
        // for 1; such a lesson is left out when 1 is asked for.
        if (lesson->Fach() != Fach || lesson->Unterrichtsart() != Unterrichtsart
            || lesson->KursNr() != KursNr)
            continue;
        // Lessons that already have the student are neither changed nor counted, so a second call
        // with the same arguments returns 0.
        if (!lesson->Schueler() || lesson->Schueler()->Contains(Schueler))
            continue;
        lesson->Schueler()->Add(Schueler);
        ++changed;
    }
    // The number of lessons changed, which may exceed 1, since every matching lesson of the class
    // takes the student.
    return changed;
}

// ---------------------------------------------------------------------------
// Curriculum

namespace {

const TZETStundentafelEintrag* DataUtilsCurriculumEntry(const TZETKlasse* Klasse, const TZETVeranstaltung* V)
{
    if (!Klasse || !V || !Klasse->Stundentafel())
        return nullptr;
    const TZETStundentafelEintragsliste* entries = Klasse->Stundentafel()->Eintraege();
    for (int32_t i = 0; entries && i < entries->Count(); ++i) {
        const TZETStundentafelEintrag* entry = entries->GetItem(i);
        // Subject, form and type must all agree, and a value missing on both sides counts as
        // agreement. The first such entry is used.
        if (entry->Fach() == V->Fach() && entry->Unterrichtsform() == V->Unterrichtsform()
            && entry->Unterrichtsart() == V->Unterrichtsart())
            return entry;
    }
    return nullptr;
}

} // namespace

TZETVeranstaltung* FindFruehereVeranstaltung(const TZETKlasse* Klasse, const TZETVeranstaltung* V)
{
    const TZETVeranstaltungsliste* lessons = Klasse && V ? Klasse->Veranstaltungen() : nullptr;
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        TZETVeranstaltung* lesson = lessons->GetItem(i);
        // Meeting V itself ends the search, so only lessons before it in the class's list can be
        // found. If the list is A, V, B and all three agree, V gets A, B gets A, and A gets null.
        if (lesson == V)
            return nullptr;
        if (lesson->Fach() == V->Fach() && lesson->Unterrichtsform() == V->Unterrichtsform()
            && lesson->Unterrichtsart() == V->Unterrichtsart())
            return lesson;
    }
    return nullptr;
}

float GetStundentafelSoll(const TZETKlasse* Klasse, const TZETVeranstaltung* V, bool ProWoche)
{
    // Only the first lesson of a class with a given combination receives the target hours; later
    // ones get 0. Thus a sum over the lessons of a class counts each curriculum entry once.
    if (!Klasse || !V || !Klasse->Stundentafel() || FindFruehereVeranstaltung(Klasse, V))
        return 0;
    const TZETStundentafelEintrag* entry = DataUtilsCurriculumEntry(Klasse, V);
    if (!entry)
        return 0;
    const TZETPlan* plan = Klasse->Plan();
    // A class without a plan is reckoned with one week. If there is a plan, its settings must
    // exist, as they are used without a check.
    float weeks = plan ? plan->Einstellungen()->StatistikWochenAnzahl() : 1.0f;
    // Zero weeks would lead to a division by zero below.
    if (weeks == 0)
        weeks = 1;
    float hours;
    // Recurring entries hold hours per week, the others hours for the whole period. With 4 hours
    // and 2 weeks a recurring entry gives 4 per week and 8 in total, any other 2 per week and 4 in
    // total.
    if (ProWoche)
        hours = entry->Reoccur() ? entry->SollStdAnzahl() : entry->SollStdAnzahl() / weeks;
    else
        hours = entry->Reoccur() ? weeks * entry->SollStdAnzahl() : entry->SollStdAnzahl();
    // The difference is added unchanged in both modes; it is not scaled by the number of weeks.
    return hours + entry->SollDifferenz();
}

TZETVeranstaltungskategorie* GetStundentafelKategorie(const TZETKlasse* Klasse, const TZETVeranstaltung* V)
{
    // Earlier lessons are not considered here, so a later lesson with the same combination still
    // gets its category although its target hours are 0.
    const TZETStundentafelEintrag* entry = DataUtilsCurriculumEntry(Klasse, V);
    return entry ? entry->Veranstaltungskategorie() : nullptr;
}

// ---------------------------------------------------------------------------
// Counts

int32_t GetVerplanteTermineAnzahl(const TZETVeranstaltung* V)
{
    int32_t count = 0;
    const TZETTerminliste* appointments = V ? V->Termine() : nullptr;
    for (int32_t i = 0; appointments && i < appointments->Count(); ++i)
        if (appointments->GetItem(i)->Scheduled())
            ++count;
    return count;
}

bool AlleTermineVerplant(const TZETVeranstaltung* V)
{
    const int32_t all = V && V->Termine() ? V->Termine()->Count() : 0;
    // Where there are no appointments both sides are 0 and the answer is true, which also holds
    // for a null lesson.
    return GetVerplanteTermineAnzahl(V) == all;
}

int32_t CountTermine(const TMarletDataList* Veranstaltungen, int32_t& Verplant, int32_t& Unverplant)
{
    // Both results are reset first, so they are defined even if the list is missing; values from
    // an earlier call are not carried on.
    Verplant = 0;
    Unverplant = 0;
    for (int32_t i = 0; Veranstaltungen && i < Veranstaltungen->Count(); ++i) {
        const auto* lesson = DataCast<TZETVeranstaltung>(Veranstaltungen->Item(i));
        if (!lesson || !lesson->Termine())
            continue;
        const int32_t scheduled = GetVerplanteTermineAnzahl(lesson);
        Verplant += scheduled;
        // A lesson with 5 appointments, 3 of them scheduled, adds 3 and 2. The return value is
        // therefore the number of appointments over all lessons counted.
        Unverplant += lesson->Termine()->Count() - scheduled;
    }
    return Verplant + Unverplant;
}

int32_t GetKlassenSchuelerAnzahl(const TZETKlasse* Klasse)
{
    if (!Klasse)
        return 0;
    const int32_t listed = Klasse->Schueler() ? Klasse->Schueler()->Count() : 0;
    // Students entered by name take precedence. The number stored at the class is used only while
    // its list is missing or empty.
    return listed > 0 ? listed : Klasse->SchuelerAnzahl();
}

int32_t GetSchuelerAnzahl(const TZETVeranstaltung* V)
{
    if (!V)
        return 0;
    // The sources are asked in order of precision: the students listed at the lesson, then the
    // number stored there, then the classes. Only the first one that yields something is used;
    // they are not added up.
    if (V->Schueler() && V->Schueler()->Count() > 0)
        return V->Schueler()->Count();
    if (V->SchuelerAnzahl() > 0)
        return V->SchuelerAnzahl();
    int32_t sum = 0;
    const TZETKlassenliste* classes = V->Klassen();
    // Classes in any other mode than cmClass are left out of the sum. Each one taken follows the
    // rule of GetKlassenSchuelerAnzahl.
    for (int32_t i = 0; classes && i < classes->Count(); ++i)
        if (classes->GetItem(i)->Modus() == TZETKlassenmodus::cmClass)
            sum += GetKlassenSchuelerAnzahl(classes->GetItem(i));
    return sum;
}

int32_t GetSchuelerAnzahlNachGeschlecht(const TZETVeranstaltung* V, uint8_t Geschlecht)
{
    int32_t count = 0;
    // Only students listed at the lesson can be told apart, so the counts may add up to less than
    // GetSchuelerAnzahl, which falls back on stored numbers.
    const TZETSchuelerliste* students = V ? V->Schueler() : nullptr;
    for (int32_t i = 0; students && i < students->Count(); ++i)
        if (uint8_t(students->GetItem(i)->Geschlecht()) == Geschlecht)
            ++count;
    return count;
}

int32_t GetStufeSchuelerAnzahl(const TZETPlan* Plan, int32_t Stufe)
{
    int32_t sum = 0;
    const TZETKlassenliste* classes = Plan ? Plan->Klassen() : nullptr;
    for (int32_t i = 0; classes && i < classes->Count(); ++i)
        if (classes->GetItem(i)->Stufe() == Stufe && classes->GetItem(i)->Schueler())
            sum += classes->GetItem(i)->Schueler()->Count();
    return sum;
}

int32_t GetStufeSchuelerAnzahlNachGeschlecht(const TZETPlan* Plan, int32_t Stufe, uint8_t Geschlecht)
{
    int32_t count = 0;
    const TZETKlassenliste* classes = Plan ? Plan->Klassen() : nullptr;
    for (int32_t i = 0; classes && i < classes->Count(); ++i) {
        const TZETSchuelerliste* students = classes->GetItem(i)->Schueler();
        for (int32_t j = 0; students && j < students->Count(); ++j) {
            const TZETSchueler* student = students->GetItem(j);
            // The grade is taken from the student, not from the class, so all classes of the plan
            // are searched. The result need not agree with GetStufeSchuelerAnzahl if a student's
            // grade differs from that of his class.
            if (student->Klassenstufe() == Stufe && uint8_t(student->Geschlecht()) == Geschlecht)
                ++count;
        }
    }
    return count;
}

// ---------------------------------------------------------------------------
// Block identities and duplication

void AddTerminBlockIDs(const TZETPlan* Plan, QStringList& Liste)
{
    const TZETVeranstaltungsliste* lessons = Plan ? Plan->Veranstaltungen() : nullptr;
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        const TZETTerminliste* appointments = lessons->GetItem(i)->Termine();
        for (int32_t j = 0; appointments && j < appointments->Count(); ++j)
            if (!appointments->GetItem(j)->BlockID().isEmpty())
                Liste.append(appointments->GetItem(j)->BlockID());
    }
}

void AddVeranstaltungBlockIDs(const TZETPlan* Plan, QStringList& Liste)
{
    const TZETVeranstaltungsliste* lessons = Plan ? Plan->Veranstaltungen() : nullptr;
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i)
        if (!lessons->GetItem(i)->BlockID().isEmpty())
            Liste.append(lessons->GetItem(i)->BlockID());
}

int32_t FindVeranstaltungMitBlockID(const TZETPlan* Plan, const QString& BlockID)
{
    // An empty ID is refused because it would match the first lesson that has no block ID.
    if (!Plan || BlockID.isEmpty())
        return -1;
    const TZETVeranstaltungsliste* lessons = Plan->Veranstaltungen();
    for (int32_t i = 0; i < lessons->Count(); ++i)
        if (lessons->GetItem(i)->BlockID() == BlockID)
            return i;
    return -1;
}

void SetzeTerminBlockID(TZETTermin* T, const QString& Wert, bool Erzwingen)
{
    if (!T)
        return;
    TZETVeranstaltung* lesson = T->Veranstaltung();
    if (!lesson)
        return;
    // An appointment's ID is the block ID, a dot and a position. The last dot is the one that
    // counts, as the block ID may hold dots itself: "A.2.3" has the block part "A.2".
    const qsizetype dot = T->BlockID().lastIndexOf(QLatin1Char('.'));
    const QString blockPart = dot < 0 ? QString() : T->BlockID().left(dot);
    // Unless forced, only appointments that still carry their lesson's current block ID follow the
    // change; one with a different block part keeps its ID.
    if (!Erzwingen && blockPart != lesson->BlockID())
        return;
    // Positions start at 1, so with Wert "B" the third appointment becomes "B.3". An empty Wert
    // clears the ID completely instead of leaving a bare position.
    const int32_t position = lesson->Termine()->IndexOf(T) + 1;
    T->SetBlockID(Wert.isEmpty() ? QString() : Wert + QLatin1Char('.') + QString::number(position));
}

void SetzeVeranstaltungBlockID(TZETVeranstaltung* V, const QString& Wert, bool Erzwingen)
{
    if (!V || (!Erzwingen && V->BlockID() == Wert))
        return;
    TZETTerminliste* appointments = V->Termine();
    // The appointments must be done before the lesson gets its new ID. SetzeTerminBlockID compares
    // their block part with the lesson's old ID, and in the other order the unforced call would
    // skip them.
    for (int32_t i = 0; i < appointments->Count(); ++i)
        SetzeTerminBlockID(appointments->GetItem(i), Wert, Erzwingen);
    V->SetBlockID(Wert);
}

TZETTermin* DuplicateTermin(const TZETTermin* T)
{
    TZETVeranstaltung* lesson = T ? T->Veranstaltung() : nullptr;
    // The copy goes into the list of the same lesson, so an appointment without a lesson cannot be
    // duplicated.
    if (!lesson)
        return nullptr;
    TZETTerminliste* appointments = lesson->Termine();
    auto* copy = NewDataObject<TZETTermin>(appointments);
    appointments->Add(copy);
    copy->Assign(T);
    // Set after Assign so that the ID made for the copy is the one that remains.
    copy->SetBlockID(ErzeugeTerminBlockID(copy));
    return copy;
}

TZETVeranstaltung* DuplicateVeranstaltung(const TZETVeranstaltung* V)
{
    TZETPlan* plan = V ? V->Plan() : nullptr;
    if (!plan)
        return nullptr;
    TZETVeranstaltungsliste* lessons = plan->Veranstaltungen();
    auto* copy = NewDataObject<TZETVeranstaltung>(lessons);
    copy->Assign(V);
    // The copy must not stay linked into the block of the original, so the link to the next lesson
    // is cut and the IDs are emptied before it joins the plan.
    copy->SetBlockNext(nullptr);
    // Forced on purpose: if the lesson's own ID is already empty, the unforced call would return
    // at once and leave any IDs of the appointments in place.
    SetzeVeranstaltungBlockID(copy, QString(), true);
    lessons->Add(copy);
    return copy;
}

// ---------------------------------------------------------------------------
// Collecting objects

void AddTerminPlanobjekte(const TZETTermin* T, TMarletDataList* Liste, int32_t Flags)
{
    if (!T || !Liste)
        return;
    // Each flag leaves out one kind, so Flags 0 takes everything. Merging keeps out objects that
    // Liste already holds, and the kinds are added in the order of these steps.
    if (!(Flags & ZETOhneKlassen))
        DataUtilsMerge(Liste, T->Klassen());
    if (!(Flags & ZETOhneLehrer))
        DataUtilsMerge(Liste, T->Lehrer());
    if (!(Flags & ZETOhneRaeume))
        DataUtilsMerge(Liste, T->Raeume());
    if (!(Flags & ZETOhneRessourcen))
        DataUtilsMerge(Liste, T->Ressourcen());
    if (!(Flags & ZETOhneSchueler))
        DataUtilsMerge(Liste, T->Schueler());
}

TZETPlanobjektliste* GetTerminPlanobjekte(const TZETTermin* T, int32_t Flags)
{
    auto* result = NewDataList<TZETPlanobjektliste>(nullptr, false);
    AddTerminPlanobjekte(T, result, Flags);
    return result;
}

void AddTerminObjekte(TZETTermin* T, TMarletDataList* Liste, int32_t Flags)
{
    if (!T || !Liste)
        return;
    // The appointment's own objects come first, then those of the connected ones. Objects shared
    // between them, or T turning up among the connected ones, cause no doubles because of the
    // merging.
    AddTerminPlanobjekte(T, Liste, Flags);
    TMarletDataPtr<TZETTerminliste> block(GetVerbundeneTermine(T));
    for (int32_t i = 0; i < block->Count(); ++i)
        AddTerminPlanobjekte(block->GetItem(i), Liste, Flags);
}

TZETPlanobjektliste* GetMoleculeObjekte(const TZETTermin* T, int32_t Flags)
{
    auto* result = NewDataList<TZETPlanobjektliste>(nullptr, false);
    const TZETMolecule* molecule = T ? T->Molecule() : nullptr;
    const TZETPlanobjektliste* resources = molecule ? molecule->Resources() : nullptr;
    for (int32_t i = 0; resources && i < resources->Count(); ++i) {
        TZETPlanobjekt* item = resources->GetItem(i);
        if (!item || result->Contains(item))
            continue;
        // The list mixes several kinds of objects, so the type of each item selects the flag that
        // applies. Items of none of these five types are dropped.
        const bool take = (DataCast<TZETKlasse>(item) && !(Flags & ZETOhneKlassen))
            || (DataCast<TZETLehrer>(item) && !(Flags & ZETOhneLehrer))
            || (DataCast<TZETRaum>(item) && !(Flags & ZETOhneRaeume))
            || (DataCast<TZETRessource>(item) && !(Flags & ZETOhneRessourcen))
            || (DataCast<TZETSchueler>(item) && !(Flags & ZETOhneSchueler));
        if (take)
            result->Add(item);
    }
    // The final order comes from this sort and not from the molecule's list.
    SortiereNachAnzeigetext(result, 1, true);
    return result;
}

TZETPlanobjektliste* GetTeilnehmerObjekte(const TZETKalendereintrag* Eintrag)
{
    auto* result = NewDataList<TZETPlanobjektliste>(nullptr, false);
    const TZETTeilnehmerListe* participants = Eintrag ? Eintrag->Teilnehmer() : nullptr;
    for (int32_t i = 0; participants && i < participants->Count(); ++i) {
        TZETDataObject* item = participants->GetItem(i)->DataObject();
        // Participants whose object is not a plan object are skipped, and two participants with
        // the same object yield one entry.
        if (DataCast<TZETPlanobjekt>(item) && !result->Contains(item))
            result->Add(item);
    }
    return result;
}

void AddObjekteVonKlasse(
    const TMarletDataList* Quelle, TMarletDataList* Ziel, const TMarletDataClassInfo* Klasse)
{
    // Unlike DataUtilsMerge this does not look for doubles. Quelle and Ziel must be different
    // lists, as the count is read anew in each round and would grow with every item added.
    for (int32_t i = 0; Quelle && Ziel && i < Quelle->Count(); ++i) {
        TMarletDataObject* item = Quelle->Item(i);
        if (item && (!Klasse || item->DataClass()->InheritsFrom(Klasse)))
            Ziel->Add(item);
    }
}

TZETDataObject* FindErstesObjekt(const TMarletDataList* Liste, const TMarletDataClassInfo* Klasse)
{
    for (int32_t i = 0; Liste && i < Liste->Count(); ++i) {
        TMarletDataObject* item = Liste->Item(i);
        // The search ends at the first item of the wanted class or of a class derived from it. A
        // null Klasse accepts the first item that is not null.
        if (item && (!Klasse || item->DataClass()->InheritsFrom(Klasse)))
            return DataCast<TZETDataObject>(item);
    }
    return nullptr;
}

TZETPositionsschema* FindPositionsschema(const TZETTermin* Termin, const TZETZeitrahmen* Zeitrahmen)
{
    if (!Termin || !Zeitrahmen)
        return nullptr;
    const TZETPositionsschemata* schemes = Zeitrahmen->Positionsschemata();
    const int32_t duration = int32_t(Termin->SollDauer());
    // Only a scheme of exactly the same length is accepted, the first one if there are several.
    // There is no fallback to the nearest length, so callers must expect null.
    for (int32_t i = 0; schemes && i < schemes->Count(); ++i)
        if (schemes->GetItem(i)->Dauer() == duration)
            return schemes->GetItem(i);
    return nullptr;
}
