/*
 * Builds the display texts of the plan: codes and names of objects, course labels, and the lines
 * and titles for appointments, changes, absences, assignments and preferences. Small builders feed
 * larger ones: GetObjektAnzeigetext turns one object into text, GetObjektlistenText does so for a
 * list, and the texts with times put these parts together with the span. The kind of an object is
 * found by trying DataCast on one class after another, and the first match decides. Parts are
 * mostly joined by AppendWithSeparator, and the builders hand an empty string on for whatever is
 * absent. Nothing is stored between calls except constant strings.
 */
#include "plan/uPlaneintraege.h"

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"

namespace {

// Names of the object kinds for GetObjektArtText. SInfoRaum further down has the same wording as
// SArtRaum but is a resource of its own, used as a label in the info line of a teacher.
MARLET_RESOURCESTRING(SArtKlasse, "Klasse");
MARLET_RESOURCESTRING(SArtLehrer, "Lehrer");
MARLET_RESOURCESTRING(SArtRaum, "Raum");
MARLET_RESOURCESTRING(SArtFach, "Fach");
MARLET_RESOURCESTRING(SArtRessource, "Resource");
MARLET_RESOURCESTRING(SArtTeam, "Team");
MARLET_RESOURCESTRING(SArtSchueler, "Schüler");
MARLET_RESOURCESTRING(SOhneName, "?-N.N.");
// Built-in words for two designations that a plan can replace; GetPlanobjektInfoText passes them
// to GetEinstellungsBezeichnung as the fallback.
MARLET_RESOURCESTRING(STexteKlassenleitung, "Klassenleitung");
MARLET_RESOURCESTRING(STexteKlassenraum, "Klassenraum");
MARLET_RESOURCESTRING(SInfoRaum, "Raum");
MARLET_RESOURCESTRING(SInfoSchule, "Schule");
MARLET_RESOURCESTRING(SVerantwortlich, "Verantwortlich");
MARLET_RESOURCESTRING(SRessourcen, "Ressourcen");
MARLET_RESOURCESTRING(STutor, "Tutor");
MARLET_RESOURCESTRING(SSchulnummer, "Schulnummer");
MARLET_RESOURCESTRING(SPersonenNr, "Personen-Nr.");
// Standard texts for the reason numbers 1 to 9 in GetFehlstellengrundText. SFehlstelle also
// appears in the titles and appointment texts of substitutions.
MARLET_RESOURCESTRING(SLehrerFehlt, "Lehrer fehlt");
MARLET_RESOURCESTRING(SKlasseFehlt, "Klasse fehlt");
MARLET_RESOURCESTRING(SRaumNichtVerfuegbar, "Raum nicht verfügbar");
MARLET_RESOURCESTRING(SWeggezogen, "Weggezogen");
MARLET_RESOURCESTRING(SVerschoben, "Verschoben");
MARLET_RESOURCESTRING(SFreigestellt, "Freigestellt");
MARLET_RESOURCESTRING(SFehlstelle, "Fehlstelle");
MARLET_RESOURCESTRING(SLehrerRaumTausch, "Lehrer-Raum-Tausch");
MARLET_RESOURCESTRING(STerminTausch, "Termin-Tausch");
MARLET_RESOURCESTRING(SFehlt, "fehlt");

// Designations of the plan settings that the info lines use.
constexpr int32_t TexteKlassenleitungIndex = 12;
// Zero-based like the index above: a designation list with 13 entries still supplies number 12,
// while number 13 falls back to the built-in word.
constexpr int32_t TexteKlassenraumIndex = 13;

// The static string is created on the first call and lives until the program ends, so the returned
// reference stays valid for every caller.
const QString& TexteBlank()
{
    static const QString blank = QStringLiteral(" ");
    return blank;
}

// Joins first and middle name with a blank before the surname goes in front with a comma:
// "Muster", "Anna" and "Maria" become "Muster, Anna Maria". GetLehrerName and GetSchuelerName test
// the result for being empty, so nameless persons must not leave a stray separator here.
QString TextePersonName(const QString& Nachname, const QString& Vorname, const QString& Mittelname)
{
    return AppendWithSeparator(
        Nachname, AppendWithSeparator(Vorname, Mittelname, TexteBlank()), QStringLiteral(", "));
}

// The first letter and "." ; empty for an empty name.
QString TexteInitial(const QString& Name)
{
    return Name.isEmpty() ? QString() : Name.left(1) + QLatin1Char('.');
}

// The placeholders after "[Title]" that teachers and students share.
QString TexteFillNames(QString Text, const QString& Nachname, const QString& Mittelname,
    const QString& Vorname, const TZETDataObject* Objekt, const QString& PersonNr)
{
    // The closing bracket belongs to each placeholder, so "[Firstname]" does not match inside
    // "[Firstname1]" and the short and long forms can be replaced in either order.
    Text = ReplaceAllText(Text, QStringLiteral("[Surname]"), Nachname);
    Text = ReplaceAllText(Text, QStringLiteral("[Middlename]"), Mittelname);
    Text = ReplaceAllText(Text, QStringLiteral("[Middlename1]"), TexteInitial(Mittelname));
    Text = ReplaceAllText(Text, QStringLiteral("[Firstname]"), Vorname);
    Text = ReplaceAllText(Text, QStringLiteral("[Firstname1]"), TexteInitial(Vorname));
    Text = ReplaceAllText(Text, QStringLiteral("[GUID]"), GetObjektIDText(Objekt));
    return ReplaceAllText(Text, QStringLiteral("[PersonNr]"), PersonNr);
}

} // namespace

// ---------------------------------------------------------------------------
// Codes and names

QString GetKuerzel(const TZETDataObject* Objekt)
{
    // Only master objects carry a code; for an object of another kind the cast fails and the text
    // is empty.
    const auto* master = DataCast<TZETStammobjekt>(Objekt);
    return master ? master->Kuerzel() : QString();
}

QString GetSchluesselKuerzel(const TZETSchluessel* Schluessel)
{
    return Schluessel ? Schluessel->Kuerzel() : QString();
}

// Prefers the long designation and falls back to the code, so a key without a designation still
// shows something. Use GetSchluesselKuerzel where only the code is wanted.
QString GetSchluesselBezeichnung(const TZETSchluessel* Schluessel)
{
    if (!Schluessel)
        return QString();
    return ErsterText(Schluessel->Bezeichnung(), Schluessel->Kuerzel());
}

QString GetSchluesselCode(const TZETSchluessel* Schluessel)
{
    return Schluessel ? Schluessel->Schluessel() : QString();
}

QString GetSollAenderungsOperator(const TZETLehrerSollAenderungsSchluessel* Schluessel)
{
    return Schluessel ? Schluessel->Operator() : QString();
}

// Only a text of length zero counts as missing; one that consists of blanks is returned as it is.
QString ErsterText(const QString& A, const QString& B)
{
    return A.isEmpty() ? B : A;
}

// The colon is put in unconditionally: an empty A and "x" give ": x". Callers that may have an
// empty part need AppendWithSeparator instead.
QString VerbindeMitDoppelpunkt(const QString& A, const QString& B)
{
    return A + QStringLiteral(": ") + B;
}

// Kinds that are not listed here give an empty text, so a new object kind needs its own branch and
// resource string.
QString GetObjektArtText(const TZETDataObject* Objekt)
{
    if (DataCast<TZETKlasse>(Objekt))
        return platform::ResStr(SArtKlasse);
    if (DataCast<TZETLehrer>(Objekt))
        return platform::ResStr(SArtLehrer);
    if (DataCast<TZETRaum>(Objekt))
        return platform::ResStr(SArtRaum);
    if (DataCast<TZETFach>(Objekt))
        return platform::ResStr(SArtFach);
    if (DataCast<TZETRessource>(Objekt))
        return platform::ResStr(SArtRessource);
    if (DataCast<TZETTeam>(Objekt))
        return platform::ResStr(SArtTeam);
    if (DataCast<TZETSchueler>(Objekt))
        return platform::ResStr(SArtSchueler);
    return QString();
}

QString GetLehrerName(const TZETLehrer* Lehrer, bool MitKuerzel)
{
    if (!Lehrer)
        return QString();
    const QString name = TextePersonName(Lehrer->Nachname(), Lehrer->Vorname(), Lehrer->Mittelname());
    // Without any part of a name the code stands in for it. This return comes before MitKuerzel is
    // looked at, so the code is not shown a second time in brackets.
    if (name.isEmpty())
        return Lehrer->Kuerzel();
    if (!MitKuerzel)
        return name;
    // With the code requested the result reads like "Muster, Anna (MUA)".
    return AppendWithSeparator(name, QLatin1Char('(') + Lehrer->Kuerzel() + QLatin1Char(')'), TexteBlank());
}

QString GetSchuelerName(const TZETSchueler* Schueler, bool MitKlasse)
{
    if (!Schueler)
        return QString();
    QString name = TextePersonName(Schueler->Nachname(), Schueler->Vorname(), Schueler->Mittelname());
    if (MitKlasse && Schueler->Klasse())
        name = AppendWithSeparator(
            name, QLatin1Char('(') + Schueler->Klasse()->Kuerzel() + QLatin1Char(')'), TexteBlank());
    // The placeholder is chosen after the class has been added. A nameless student with class 5a
    // therefore shows the bracketed class, and "?-N.N." appears only when nothing at all could be
    // shown.
    return name.isEmpty() ? platform::ResStr(SOhneName) : name;
}

QString GetObjektBezeichnung(const TZETDataObject* Objekt)
{
    // Teachers have to be tested before the general master object: GetObjektName shows that a
    // teacher can be one too, and the last branch would return the stored designation instead of
    // the composed name.
    if (const auto* teacher = DataCast<TZETLehrer>(Objekt))
        return GetLehrerName(teacher, false);
    if (const auto* student = DataCast<TZETSchueler>(Objekt))
        return GetSchuelerName(student, false);
    if (const auto* master = DataCast<TZETStammobjekt>(Objekt))
        return master->Bezeichnung();
    return QString();
}

// Code and designation with " - " between them. For a teacher without a name both halves are the
// code, because GetLehrerName falls back to it.
QString GetKuerzelUndName(const TZETDataObject* Objekt)
{
    return AppendWithSeparator(GetKuerzel(Objekt), GetObjektBezeichnung(Objekt), QStringLiteral(" - "));
}

// Kurz matters only for objects that are neither students nor teachers. Students are shown by name
// and class either way, teachers by their code.
QString GetObjektName(const TZETDataObject* Objekt, bool Kurz)
{
    if (const auto* student = DataCast<TZETSchueler>(Objekt))
        return GetSchuelerName(student, true);
    const auto* master = DataCast<TZETStammobjekt>(Objekt);
    if (!master)
        return QString();
    // The long designation needs three things: no teacher, no short form asked for, and a
    // designation that is not empty. Everything else ends at the code.
    if (!DataCast<TZETLehrer>(master) && !Kurz && !master->Bezeichnung().isEmpty())
        return master->Bezeichnung();
    return master->Kuerzel();
}

// ---------------------------------------------------------------------------
// Name patterns

QString GetLehrerMustertext(const TZETLehrer* Lehrer, const QString& Namensmuster)
{
    if (!Lehrer)
        return QString();
    QString text = ReplaceAllText(Namensmuster, QStringLiteral("[Key]"), Lehrer->Kuerzel());
    text = ReplaceAllText(text, QStringLiteral("[Salutation]"), GetAnredeText(Lehrer->Geschlecht()));
    // Title, salutation and code go in before the trim, the names after it. With "[Title]
    // [Surname]" and no title the text is now " [Surname]"; the trim removes the leading blank and
    // the result is "Muster". Trimming first would find no blank to remove.
    text = ReplaceAllText(text, QStringLiteral("[Title]"), Lehrer->Titel());
    // A pattern that starts with an empty title or salutation starts with
    // the next word.
    text = TrimChars(text, TexteBlank());
    return TexteFillNames(
        text, Lehrer->Nachname(), Lehrer->Mittelname(), Lehrer->Vorname(), Lehrer, Lehrer->Personalnummer());
}

// Serves the same placeholders as the teacher version, but [Key] and [PersonNr] both stand for the
// student number here.
QString GetSchuelerMustertext(const TZETSchueler* Schueler, const QString& Namensmuster)
{
    if (!Schueler)
        return QString();
    QString text = ReplaceAllText(Namensmuster, QStringLiteral("[Key]"), Schueler->SchuelerNr());
    text = ReplaceAllText(
        text, QStringLiteral("[Salutation]"), GetAnredeText(uint8_t(Schueler->Geschlecht())));
    // No title is read for students. The placeholder still has to be replaced, or it would appear
    // literally in the text.
    text = ReplaceAllText(text, QStringLiteral("[Title]"), QString());
    return TexteFillNames(text, Schueler->Nachname(), Schueler->Mittelname(), Schueler->Vorname(), Schueler,
        Schueler->SchuelerNr());
}

// Applies the pattern to teachers and students alike. With an empty pattern, or for any other
// object, the short name is used. GetObjektAnzeigetext differs in this: there a student keeps name
// and class even when a pattern is given.
QString GetObjektMustertext(const TZETDataObject* Objekt, const QString& Namensmuster)
{
    if (!Namensmuster.isEmpty()) {
        if (const auto* teacher = DataCast<TZETLehrer>(Objekt))
            return GetLehrerMustertext(teacher, Namensmuster);
        if (const auto* student = DataCast<TZETSchueler>(Objekt))
            return GetSchuelerMustertext(student, Namensmuster);
    }
    return GetObjektName(Objekt, true);
}

// The general text for one object, on which the list, info and title texts build. The pattern
// affects teachers only, and Kurz is passed on for all cases without a pattern result.
QString GetObjektAnzeigetext(const TZETDataObject* Objekt, bool Kurz, const QString& Namensmuster)
{
    if (!Namensmuster.isEmpty())
        if (const auto* teacher = DataCast<TZETLehrer>(Objekt))
            return GetLehrerMustertext(teacher, Namensmuster);
    return GetObjektName(Objekt, Kurz);
}

// Joins the texts of the list's objects in list order. Filter limits the output to one class and
// its descendants, nullptr takes all; a MaxLaenge of 0 or less means no limit.
QString GetObjektlistenText(const TMarletDataList* Liste, bool Kurz, const QString& Namensmuster,
    const TMarletDataClassInfo* Filter, int32_t MaxLaenge)
{
    QString result;
    if (!Liste)
        return result;
    const QString separator = GetDetailsSeparator();
    for (int32_t i = 0; i < Liste->Count(); ++i) {
        const TMarletDataObject* item = Liste->Item(i);
        // Empty slots and objects of other kinds are passed over before anything is appended, so
        // they leave no separator behind.
        if (!item || (Filter && !item->DataClass()->InheritsFrom(Filter)))
            continue;
        result = AppendWithSeparator(
            result, GetObjektAnzeigetext(DataCast<TZETDataObject>(item), Kurz, Namensmuster), separator);
        // The length is checked after an object has been added, so a name is never cut in the
        // middle and the result can be longer than the limit: with MaxLaenge 3 a first entry
        // "Musterraum" stays whole and becomes "Musterraum...", 13 characters.
        if (MaxLaenge > 0 && result.size() >= MaxLaenge) {
            result += QStringLiteral("...");
            break;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// Course labels

QString GetFachKursText(const TZETDataObject* Fach, const TZETUnterrichtsart* Art, int32_t KursNr)
{
    // The label is the subject's code with the course number directly behind it, so "Ma" and 2
    // give "Ma2". Upper or lower case can then mark the type of lesson.
    const auto* subject = DataCast<TZETStammobjekt>(Fach);
    if (!subject)
        return QString();
    QString result = subject->Kuerzel();
    // Zero and negative numbers mean that there is no number to show.
    if (KursNr > 0)
        result += QString::number(KursNr);
    const TZETPlan* plan = subject->Plan();
    // Without a plan, settings or a lesson type there is nothing to compare with, and the label
    // keeps the case of the stored code.
    const TZETEinstellungen* settings = plan ? plan->Einstellungen() : nullptr;
    if (settings && Art) {
        // The types are compared as pointers, so Art has to be the very object the settings refer
        // to. The default type may turn "Ma2" into "ma2", the two LK types into "MA2". A type that
        // is set as both counts as the default one: the upper-case branch is not reached, even if
        // lower case is switched off.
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
    // Extern is added after the case change and without a separator, so it keeps its own spelling:
    // "ma2" and "x" give "ma2x".
    return GetFachKursText(V->Fach(), V->Unterrichtsart(), V->KursNr()) + V->Extern();
}

// Chooses between the course label, built from the subject's code, and the subject's full
// designation without course number.
QString GetVeranstaltungFachText(const TZETVeranstaltung* V, bool MitKurs)
{
    if (!V)
        return QString();
    return MitKurs ? GetVeranstaltungsKursText(V) : GetObjektBezeichnung(V->Fach());
}

QString GetTerminFachText(const TZETTermin* Termin, bool MitKurs)
{
    return Termin ? GetVeranstaltungFachText(Termin->Veranstaltung(), MitKurs) : QString();
}

// Classes come first in their short form, then the course label.
QString GetVeranstaltungText(const TZETVeranstaltung* V)
{
    if (!V)
        return QString();
    return AppendWithSeparator(
        GetObjektlistenText(V->Klassen(), true), GetVeranstaltungsKursText(V), GetDetailsSeparator());
}

// ---------------------------------------------------------------------------
// Entries and participants

QString GetKalendereintragTitel(const TZETKalendereintrag* Eintrag)
{
    if (!Eintrag)
        return QString();
    return AppendWithSeparator(Eintrag->Anzeige(), Eintrag->Ort(), GetDetailsSeparator());
}

QString GetTeilnehmerRollenText(const TZETTeilnehmer* Teilnehmer, bool MitRolle)
{
    if (!Teilnehmer)
        return QString();
    QString text;
    // A participant linked to a teacher is shown the way teachers are shown elsewhere; for all
    // others the name stored with the participant is used.
    if (const auto* teacher = DataCast<TZETLehrer>(Teilnehmer->DataObject()))
        text = GetObjektAnzeigetext(teacher, true);
    else
        text = Teilnehmer->Name();
    // A participant without a role needs no test here, since GetSchluesselBezeichnung returns an
    // empty text for a null key.
    if (MitRolle)
        text
            = AppendWithSeparator(text, GetSchluesselBezeichnung(Teilnehmer->Rolle()), QStringLiteral(" / "));
    return text;
}

// ---------------------------------------------------------------------------
// Changes

QString GetFehlstellengrundText(const TZETAenderung* Aenderung, const QString& Text)
{
    // Reasons exist only for substitutions. This test comes before the one for Text, so for any
    // other change even a given Text is dropped.
    const auto* substitution = DataCast<TZETVertretung>(Aenderung);
    if (!substitution)
        return QString();
    // A text handed in by the caller takes precedence over the standard wording of the reason.
    if (!Text.isEmpty())
        return Text;
    // The numbers are the values of the reason enumeration and must stay in step with it.
    // GetAenderungTerminText tests for number 7 as well. Zero and unknown values give no text.
    switch (uint8_t(substitution->Fehlstellengrund())) {
    case 1:
        return platform::ResStr(SLehrerFehlt);
    case 2:
        return platform::ResStr(SKlasseFehlt);
    case 3:
        return platform::ResStr(SRaumNichtVerfuegbar);
    case 4:
        return platform::ResStr(SWeggezogen);
    case 5:
        return platform::ResStr(SVerschoben);
    case 6:
        return platform::ResStr(SFreigestellt);
    case 7:
        return platform::ResStr(SFehlstelle);
    case 8:
        return platform::ResStr(SLehrerRaumTausch);
    case 9:
        return platform::ResStr(STerminTausch);
    default:
        return QString();
    }
}

// ---------------------------------------------------------------------------
// Absences

TZETDataObject* GetFehlzeitObjekt(const TZETFehlzeit* Fehlzeit)
{
    // Each kind of absence keeps its object under a different accessor; this brings them together
    // for the absence texts. A kind not listed gives nullptr.
    if (const auto* teacher = DataCast<TZETLehrerfehlzeit>(Fehlzeit))
        return teacher->Lehrer();
    if (const auto* klasse = DataCast<TZETKlassenfehlzeit>(Fehlzeit))
        return klasse->Klasse();
    if (const auto* room = DataCast<TZETRaumfehlzeit>(Fehlzeit))
        return room->Raum();
    return nullptr;
}

// Yields the reason, optionally with the object in front, and for a teacher also the linked class
// absence. A teacher "MUA" with reason "Krank" and a linked absence of 5a reads "MUA Krank, 5a
// fehlt".
QString GetFehlgrundText(const TZETFehlzeit* Fehlzeit, bool MitObjekt)
{
    const TZETSchluessel* reason = nullptr;
    // Kept outside the chain of tests because the link to a class absence is needed again further
    // down.
    const TZETLehrerfehlzeit* teacherAbsence = DataCast<TZETLehrerfehlzeit>(Fehlzeit);
    if (teacherAbsence)
        reason = teacherAbsence->Fehlgrund();
    else if (const auto* klasse = DataCast<TZETKlassenfehlzeit>(Fehlzeit))
        reason = klasse->Fehlgrund();
    else if (const auto* room = DataCast<TZETRaumfehlzeit>(Fehlzeit))
        reason = room->Fehlgrund();
    else
        return QString();
    // An absence may have no reason set; the text is then empty and the remaining parts are still
    // shown.
    QString text = GetSchluesselBezeichnung(reason);
    if (MitObjekt)
        text = AppendWithSeparator(
            GetObjektAnzeigetext(GetFehlzeitObjekt(Fehlzeit), true), text, TexteBlank());
    if (teacherAbsence && teacherAbsence->KlassenFehlzeit()) {
        const QString classText = GetObjektAnzeigetext(teacherAbsence->KlassenFehlzeit()->Klasse(), true)
            + TexteBlank() + platform::ResStr(SFehlt);
        text = AppendWithSeparator(text, classText, QStringLiteral(", "));
    }
    return text;
}

// ---------------------------------------------------------------------------
// Info lines

QString GetEinstellungsBezeichnung(const TZETPlan* Plan, int32_t Index, const QString& Vorgabe)
{
    // An entry within the list is returned as it stands, even when it is empty. The default
    // applies only without a plan or list, or for an index outside the list.
    const TZETStringList* designations = Plan ? Plan->Einstellungen()->Bezeichnungen() : nullptr;
    if (designations && Index >= 0 && Index < designations->Count())
        return designations->Strings(Index);
    return Vorgabe;
}

// One line of " | " separated details, with a different selection for class, teacher, room and
// student and an empty text for other objects. Namensmuster is used for class teachers and tutors;
// the teacher responsible for a room is shown without it.
QString GetPlanobjektInfoText(const TZETDataObject* Objekt, const QString& Namensmuster)
{
    const QString bar = QStringLiteral(" | ");
    const QString colon = QStringLiteral(": ");
    const auto* basis = DataCast<TZETBasisObject>(Objekt);
    const TZETPlan* plan = basis ? basis->Plan() : nullptr;
    QString result;
    if (const auto* klasse = DataCast<TZETKlasse>(Objekt)) {
        // Both class teachers share one label. It ends in a bare colon because the blank after it
        // comes from the following join, which gives for example "Klassenleitung: MUA | BEI".
        if (klasse->Lehrer1() || klasse->Lehrer2()) {
            QString part = GetEinstellungsBezeichnung(
                               plan, TexteKlassenleitungIndex, platform::ResStr(STexteKlassenleitung))
                + QLatin1Char(':');
            part = AppendWithSeparator(
                part, GetObjektAnzeigetext(klasse->Lehrer1(), true, Namensmuster), TexteBlank());
            part
                = AppendWithSeparator(part, GetObjektAnzeigetext(klasse->Lehrer2(), true, Namensmuster), bar);
            result = part;
        }
        if (klasse->Raum())
            result = AppendWithSeparator(result,
                GetEinstellungsBezeichnung(plan, TexteKlassenraumIndex, platform::ResStr(STexteKlassenraum))
                    + colon + GetObjektAnzeigetext(klasse->Raum(), true),
                bar);
    } else if (const auto* teacher = DataCast<TZETLehrer>(Objekt)) {
        if (teacher->Raum())
            result = platform::ResStr(SInfoRaum) + colon + GetObjektAnzeigetext(teacher->Raum(), true);
        if (!teacher->Schulnummer().isEmpty())
            result = AppendWithSeparator(
                result, platform::ResStr(SInfoSchule) + colon + teacher->Schulnummer(), bar);
        // Uses the same designation index as the class branch, so a renamed label changes in the
        // info lines of classes and teachers together.
        if (const QString classes = GetKlassenlehrerText(teacher); !classes.isEmpty())
            result = AppendWithSeparator(result,
                GetEinstellungsBezeichnung(plan, TexteKlassenleitungIndex, platform::ResStr(STexteKlassenleitung))
                    + colon + classes,
                bar);
        if (const QString rooms = GetLehrerRaeumeText(teacher); !rooms.isEmpty())
            result = AppendWithSeparator(result, platform::ResStr(SVerantwortlich) + colon + rooms, bar);
    } else if (const auto* room = DataCast<TZETRaum>(Objekt)) {
        // The classes that belong to the room, under the same label that the class branch puts
        // before its room.
        if (const QString classes = GetRaumKlassenText(room); !classes.isEmpty())
            result = GetEinstellungsBezeichnung(plan, TexteKlassenraumIndex, platform::ResStr(STexteKlassenraum))
                + colon + classes;
        if (room->Lehrer())
            result = AppendWithSeparator(result,
                platform::ResStr(SVerantwortlich) + colon + GetObjektAnzeigetext(room->Lehrer(), true), bar);
        if (const QString resources = GetRaumRessourcenText(room); !resources.isEmpty())
            result = AppendWithSeparator(result, platform::ResStr(SRessourcen) + colon + resources, bar);
    } else if (const auto* student = DataCast<TZETSchueler>(Objekt)) {
        // For students each detail is left out when it is missing, so the line may consist of the
        // tutor, a number or nothing.
        if (student->Tutor())
            result = platform::ResStr(STutor) + colon
                + GetObjektAnzeigetext(student->Tutor(), true, Namensmuster);
        if (!student->Schulnummer().isEmpty())
            result = AppendWithSeparator(
                result, platform::ResStr(SSchulnummer) + colon + student->Schulnummer(), bar);
        if (!student->SchuelerNr().isEmpty())
            result = AppendWithSeparator(
                result, platform::ResStr(SPersonenNr) + colon + student->SchuelerNr(), bar);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Resource requirements

QString GetRessourcenvorgabeText(const TZETRessourcenvorgabe* Vorgabe)
{
    if (!Vorgabe)
        return QString();
    // The "x " acts as the separator between number and category: 3 and the code "BEA" give "3x
    // BEA".
    return AppendWithSeparator(
        QString::number(Vorgabe->Anzahl()), GetSchluesselKuerzel(Vorgabe->Kategorie()), QStringLiteral("x "));
}

// ---------------------------------------------------------------------------
// Texts with times: appointments, changes, absences and preferences

namespace {

MARLET_RESOURCESTRING(SAenderung, "Änderung");
MARLET_RESOURCESTRING(STitelZusatzunterricht, "Zusatzunterricht");
MARLET_RESOURCESTRING(STitelRaumaenderung, "Raumänderung");
MARLET_RESOURCESTRING(STitelAufsichtsaenderung, "Aufsichtsänderung");
MARLET_RESOURCESTRING(STitelZuweisung, "Zuweisung");
MARLET_RESOURCESTRING(STitelMitteilung, "Mitteilung");
// In these patterns mm is the month after dd and the minutes after hh.
MARLET_RESOURCESTRING(SFehlstelleZeit, "dd.mm. dddd hh:mm");
MARLET_RESOURCESTRING(SAlleKlassen, "alle Klassen");
MARLET_RESOURCESTRING(SAlleLehrer, "alle Lehrer");
MARLET_RESOURCESTRING(SLehrerFehlzeitTitel, "Lehrer-Fehlzeit");
MARLET_RESOURCESTRING(SKlassenFehlzeitTitel, "Klassen-Fehlzeit");
// GetPraeferenzTitel fills the first %s with the short preference text and the second with the
// text of the Schiene. Changed wording has to keep both placeholders in this order.
MARLET_RESOURCESTRING(SKernzeitTitel, "Kernzeit \"%s\" auf Schiene \"%s\"");
MARLET_RESOURCESTRING(SSperrungTitel, "Sperrung \"%s\" auf Schiene \"%s\"");
// The leading blank separates the time from the weekday name that GetPraeferenzText puts directly
// in front.
MARLET_RESOURCESTRING(SPraeferenzUhrzeit, " hh:mm");
MARLET_RESOURCESTRING(SPraeferenzDatum, "dd.mm.yyyy");
MARLET_RESOURCESTRING(SPraeferenzDatumZeit, "dd.mm.yyyy ddd hh:mm");

const QString& TexteGt()
{
    static const QString separator = QStringLiteral(" > ");
    return separator;
}

// Formatting goes through PlanFormatSettings, so the absence and preference patterns share one set
// of format rules.
QString TexteFormat(const platform::ResString& APattern, TZETDateTime AValue)
{
    return platform::FormatDateTime(platform::ResStr(APattern), AValue, platform::PlanFormatSettings());
}

} // namespace

// A Start or Ende of 0 means the appointment's own value, and each is replaced separately.
// Unscheduled appointments have no time to show and give an empty text.
QString GetTerminZeitText(
    const TZETDataObject* Objekt, const TZETAbstrakterTermin* Termin, TZETDateTime Start, TZETDateTime Ende)
{
    if (!Termin || !Termin->Scheduled())
        return QString();
    TZETDateTime start = Start == 0 ? Termin->Start() : Start;
    TZETDateTime end = Ende == 0 ? Termin->Ende() : Ende;
    // A recurring appointment is described by its weekday, so the date is taken off both ends,
    // including times passed in by the caller.
    if (Termin->Reoccur()) {
        start = GetTageszeit(start);
        end = GetTageszeit(end);
    }
    return GetStundeVonBisText(DataCast<TZETStammobjekt>(Objekt), Termin->Wochentag(), start, end);
}

// Puts the parts in a fixed order: time, subject and classes, block, teachers, rooms. Without the
// time a result may read "Ma2 / 5a > B1 > MUA > R12".
QString GetTerminText(
    const TZETDataObject* Objekt, const TZETTermin* Termin, bool MitZeit, TZETDateTime Datum)
{
    if (!Termin)
        return QString();
    QString text = AppendWithSeparator(
        GetTerminFachText(Termin, true), GetObjektlistenText(Termin->Klassen(), true), QStringLiteral(" / "));
    text = AppendWithSeparator(text, Termin->BlockID(), TexteGt());
    text = AppendWithSeparator(text, GetObjektlistenText(Termin->Lehrer(), true), TexteGt());
    text = AppendWithSeparator(text, GetObjektlistenText(Termin->Raeume(), true), TexteGt());
    if (MitZeit && Termin->Scheduled()) {
        // With a date given, the appointment's times of day are placed on that date. Without one
        // the zeros are passed on, and GetTerminZeitText then takes the appointment's own start
        // and end.
        const TZETDateTime start = Datum != 0 ? MergeDateTime(Datum, Termin->Start()) : 0;
        const TZETDateTime end = Datum != 0 ? MergeDateTime(Datum, Termin->Ende()) : 0;
        text = AppendWithSeparator(GetTerminZeitText(Objekt, Termin, start, end), text, TexteGt());
    }
    return text;
}

QString GetAufsichtsterminText(const TZETAufsicht* Aufsicht)
{
    if (!Aufsicht)
        return QString();
    const TZETLehrer* teacher = Aufsicht->Lehrer();
    const QString inner = AppendWithSeparator(
        GetObjektAnzeigetext(teacher, true), GetKuerzel(Aufsicht->Aufsichtsbereich()), GetDetailsSeparator());
    const QString text = AppendWithSeparator(GetKuerzel(teacher), inner, TexteGt());
    // A supervision has no object to pass along, and the two zeros select its own start and end.
    return AppendWithSeparator(GetTerminZeitText(nullptr, Aufsicht, 0, 0), text, TexteGt());
}

// A substitution is titled by its appointment, the other kinds by a fixed word and their time
// span. Objekt is used only for substitutions, which is why GetZuweisungText can pass nullptr.
QString GetAenderungsTitel(const TZETDataObject* Objekt, const TZETAenderung* Aenderung)
{
    if (!Aenderung)
        return QString();
    if (const auto* substitution = DataCast<TZETVertretung>(Aenderung)) {
        const QString change = platform::ResStr(SAenderung);
        // The original appointment comes before the new one. If there is neither, the missing
        // objects name the change, and without those only the bare word remains.
        if (const TZETTermin* appointment = substitution->Termin())
            return AppendWithSeparator(change, GetTerminText(Objekt, appointment, true, 0), TexteBlank());
        if (const TZETTermin* appointment = substitution->NeuerTermin())
            return AppendWithSeparator(change, GetTerminText(Objekt, appointment, true, 0), TexteBlank());
        if (substitution->Fehlend()->Count() == 0)
            return change;
        return AppendWithSeparator(
            platform::ResStr(SFehlstelle), GetObjektlistenText(substitution->Fehlend(), true), TexteBlank());
    }
    // Holds the address of one of the resource strings above, so the text is looked up once at the
    // end. It stays null for a kind without a title, and the result is then empty.
    const platform::ResString* title = nullptr;
    if (DataCast<TZETZusatzunterricht>(Aenderung))
        title = &STitelZusatzunterricht;
    else if (DataCast<TZETRaumaenderung>(Aenderung))
        title = &STitelRaumaenderung;
    else if (DataCast<TZETAufsichtsVertretung>(Aenderung))
        title = &STitelAufsichtsaenderung;
    else if (DataCast<TZETZuweisung>(Aenderung))
        title = &STitelZuweisung;
    else if (DataCast<TZETMitteilung>(Aenderung))
        title = &STitelMitteilung;
    if (!title)
        return QString();
    return AppendWithSeparator(
        platform::ResStr(*title), GetVonBisText(Aenderung->Start(), Aenderung->Ende()), QStringLiteral(": "));
}

// Takes the first description that fits: a linked appointment, a supervision, extra teaching, and
// last a substitution without an appointment. Datum affects only the linked appointment; the other
// texts use the times stored in the change.
QString GetAenderungTerminText(
    const TZETDataObject* Objekt, const TZETAenderung* Aenderung, TZETDateTime Datum)
{
    if (!Aenderung)
        return QString();
    if (const TZETTermin* appointment = Aenderung->Termin())
        return GetTerminText(Objekt, appointment, true, Datum);
    if (DataCast<TZETAufsichtsVertretung>(Aenderung))
        return GetAufsichtsterminText(Aenderung->Aufsicht());
    if (const auto* extra = DataCast<TZETZusatzunterricht>(Aenderung))
        return GetZusatzunterrichtText(extra, true);
    // Reason 7 is the one worded SFehlstelle in GetFehlstellengrundText. With no appointment to
    // describe, its start and the missing objects are shown; other reasons give an empty text.
    if (const auto* substitution = DataCast<TZETVertretung>(Aenderung);
        substitution && substitution->Fehlstellengrund() == TZETFehlstellengrund(7))
        return AppendWithSeparator(TexteFormat(SFehlstelleZeit, substitution->Start()),
            platform::ResStr(SFehlstelle) + TexteBlank() + GetObjektlistenText(substitution->Fehlend(), true),
            TexteGt());
    return QString();
}

QString GetMitteilungText(const TZETMitteilung* Mitteilung)
{
    if (!Mitteilung)
        return QString();
    const QString separator = GetDetailsSeparator();
    QString text = AppendWithSeparator(
        Mitteilung->Information(), GetVonBisText(Mitteilung->Start(), Mitteilung->Ende()), separator);
    // The flag for all classes replaces the list. Otherwise only the classes are picked from Neu,
    // which holds classes and teachers together; the teachers are picked from it in the next step.
    text = AppendWithSeparator(text,
        Mitteilung->AlleKlassen()
            ? platform::ResStr(SAlleKlassen)
            : GetObjektlistenText(Mitteilung->Neu(), true, QString(), TZETKlasse::StaticDataClass()),
        separator);
    return AppendWithSeparator(text,
        Mitteilung->AlleLehrer()
            ? platform::ResStr(SAlleLehrer)
            : GetObjektlistenText(Mitteilung->Neu(), true, QString(), TZETLehrer::StaticDataClass()),
        separator);
}

// Shows added objects after a plus, missing ones in brackets and unchanged ones plain. With no
// information text, Original MUA, R1 and 5a, Fehlend R1 and Neu R2, the text begins "+R2 (R1)" and
// goes on with MUA and 5a.
QString GetZusatzunterrichtText(const TZETZusatzunterricht* Zusatzunterricht, bool Kurz)
{
    if (!Zusatzunterricht)
        return QString();
    const QString separator = GetDetailsSeparator();
    const TZETPlanobjektliste* added = Zusatzunterricht->Neu();
    const TZETPlanobjektliste* missing = Zusatzunterricht->Fehlend();
    const TZETPlanobjektliste* original = Zusatzunterricht->Original();
    QString text = Zusatzunterricht->Information();
    if (added->Count() > 0)
        text += QLatin1Char('+') + GetObjektlistenText(added, Kurz);
    if (missing->Count() > 0)
        text = AppendWithSeparator(
            text, QLatin1Char('(') + GetObjektlistenText(missing, Kurz) + QLatin1Char(')'), TexteBlank());
    for (int32_t i = 0; i < original->Count(); ++i) {
        const TZETPlanobjekt* item = original->GetItem(i);
        // An original object that is also in one of the other two lists has already been shown, so
        // only the unchanged ones are added here.
        if (!added->Contains(item) && !missing->Contains(item))
            text = AppendWithSeparator(text, GetObjektAnzeigetext(item, Kurz), separator);
    }
    // The last original object is the one whose time grid is handed to GetStundeVonBisText, so the
    // list must not be empty. A start of 0 means that no time is set, and the span is left out.
    if (original->Count() > 0 && Zusatzunterricht->Start() != 0) {
        const QString span = GetStundeVonBisText(original->GetItem(original->Count() - 1), TZETDay::zetNoDay,
            Zusatzunterricht->Start(), Zusatzunterricht->Ende());
        text = AppendWithSeparator(span, text, separator);
    }
    return text;
}

QString GetZuweisungText(const TZETZuweisung* Zuweisung)
{
    if (!Zuweisung)
        return QString();
    QString text = GetAenderungsTitel(nullptr, Zuweisung);
    // This array fixes the order of the output: classes, teachers, rooms, resources, whatever
    // their order in Neu. Objects of other kinds are not shown.
    const TMarletDataClassInfo* kinds[] = { TZETKlasse::StaticDataClass(), TZETLehrer::StaticDataClass(),
        TZETRaum::StaticDataClass(), TZETRessource::StaticDataClass() };
    for (const TMarletDataClassInfo* kind : kinds)
        text = AppendWithSeparator(
            text, GetObjektlistenText(Zuweisung->Neu(), true, QString(), kind), GetDetailsSeparator());
    return text;
}

QString GetAnrechnungText(const TZETAnrechnung* Anrechnung)
{
    if (!Anrechnung)
        return QString();
    const QString separator = GetDetailsSeparator();
    // The parts follow one another as time span, teacher and credited hours.
    QString text = AppendWithSeparator(GetVonBisText(Anrechnung->Start(), Anrechnung->Ende()),
        GetObjektAnzeigetext(Anrechnung->Lehrer(), true), separator);
    return AppendWithSeparator(text,
        GetStundenText(Anrechnung->Plan(), TZETDurationDisplayFormat::diEventHours, Anrechnung->Stunden()),
        separator);
}

QString GetFehlzeitText(const TZETFehlzeit* Fehlzeit)
{
    if (!Fehlzeit)
        return QString();
    // The object's code is put in front here, so GetFehlgrundText is called without it; otherwise
    // the object would appear twice.
    const QString text = AppendWithSeparator(
        GetKuerzel(GetFehlzeitObjekt(Fehlzeit)), GetFehlgrundText(Fehlzeit, false), TexteBlank());
    return AppendWithSeparator(
        text, GetVonBisText(Fehlzeit->Start(), Fehlzeit->Ende()), GetDetailsSeparator());
}

QString GetFehlzeitTitel(const TZETFehlzeit* Fehlzeit)
{
    if (!Fehlzeit)
        return QString();
    QString title;
    if (DataCast<TZETLehrerfehlzeit>(Fehlzeit))
        title = platform::ResStr(SLehrerFehlzeitTitel);
    else if (DataCast<TZETKlassenfehlzeit>(Fehlzeit))
        title = platform::ResStr(SKlassenFehlzeitTitel);
    else if (DataCast<TZETRaumfehlzeit>(Fehlzeit))
        title = platform::ResStr(STitelRaumaenderung);
    // Only a known kind of absence gets the object's code added. For others the title stays empty
    // and just the time span is left.
    if (!title.isEmpty())
        title = AppendWithSeparator(title, GetKuerzel(GetFehlzeitObjekt(Fehlzeit)), TexteBlank());
    return AppendWithSeparator(
        title, GetVonBisText(Fehlzeit->Start(), Fehlzeit->Ende()), QStringLiteral(": "));
}

QString GetPraeferenzBesitzerText(const TZETAbstraktePraeferenz* Praeferenz)
{
    // A preference belongs to a list, and that list to the lesson or plan object, so the owner is
    // two steps up. Either step may be null for a preference that is not attached.
    const TMarletDataAbstractObject* list = Praeferenz ? Praeferenz->Owner() : nullptr;
    const TMarletDataAbstractObject* owner = list ? list->Owner() : nullptr;
    if (const auto* lesson = DataCast<TZETVeranstaltung>(owner))
        return GetVeranstaltungText(lesson);
    if (const auto* object = DataCast<TZETPlanobjekt>(owner))
        return GetObjektAnzeigetext(object, true);
    return QString();
}

// The short form is a compact code plus the name: type -2 gives "_2", 0 gives "_0", 1 gives "X"
// and 3 gives "x3". A system-created one of type 3 that does not recur becomes "Ax3E". The long
// form adds owner, time, category and team.
QString GetPraeferenzText(const TZETAbstraktePraeferenz* Praeferenz, bool Kurz)
{
    if (!Praeferenz)
        return QString();
    const int32_t kind = Praeferenz->Typ();
    QString text;
    // The value is widened to 64 bits before qAbs, because the smallest 32-bit number has no
    // positive counterpart in 32 bits.
    if (kind <= 0)
        text = QLatin1Char('_') + QString::number(qAbs(qint64(kind)));
    else if (kind == 1)
        text = QStringLiteral("X");
    else
        text = QLatin1Char('x') + QString::number(kind);
    // The "A" goes only before positive types; for types of 0 or less the system origin is not
    // shown.
    if (kind > 0 && Praeferenz->SystemCreated())
        text.prepend(QLatin1Char('A'));
    if (!Praeferenz->Reoccur())
        text += QLatin1Char('E');
    if (!Praeferenz->Name().isEmpty())
        text += TexteBlank() + Praeferenz->Name();
    // GetPraeferenzTitel relies on this early return: it adds owner and Schiene itself.
    if (Kurz)
        return text;
    const QString comma = QStringLiteral(", ");
    text = AppendWithSeparator(text, GetPraeferenzBesitzerText(Praeferenz), GetDetailsSeparator());
    const TZETDateTime start = Praeferenz->Start();
    const TZETDateTime end = Praeferenz->Ende();
    QString time;
    // Recurring preferences are placed by weekday, one-off ones by date. All-day ones drop the
    // time of day and give their length in days, the others as the duration between start and end.
    if (Praeferenz->Reoccur() && Praeferenz->Ganztaegig())
        time = GetWochentagName(Praeferenz->Wochenstart()) + comma + GetTageDauerText(start, end);
    else if (Praeferenz->Reoccur())
        time = GetWochentagName(Praeferenz->Wochenstart()) + TexteFormat(SPraeferenzUhrzeit, start) + comma
            + GetDauerZwischenText(Praeferenz->Plan(), start, end);
    else if (Praeferenz->Ganztaegig())
        time = TexteFormat(SPraeferenzDatum, start) + comma + GetTageDauerText(start, end);
    else
        time = TexteFormat(SPraeferenzDatumZeit, start) + comma
            + GetDauerZwischenText(Praeferenz->Plan(), start, end);
    text = AppendWithSeparator(text, time, comma);
    // Category and team are optional; a preference without them ends with its time.
    text = AppendWithSeparator(text, GetSchluesselBezeichnung(Praeferenz->Kategorie()), comma);
    return AppendWithSeparator(text, GetObjektAnzeigetext(Praeferenz->Team(), true), comma);
}

QString GetPraeferenzTitel(const TZETAbstraktePraeferenz* Praeferenz)
{
    if (!Praeferenz)
        return QString();
    // The limit between the two titles is the same as in GetPraeferenzText: types up to 0, shown
    // with "_", are core times, and positive ones, shown with "X" or "x", are blocks.
    const QString title = platform::ResFormat(Praeferenz->Typ() <= 0 ? SKernzeitTitel : SSperrungTitel,
        GetPraeferenzText(Praeferenz, true), GetSchienenText(Praeferenz->Schiene()));
    // The owner goes in front of the finished title; a preference without a lesson or plan object
    // as owner shows the title alone.
    return AppendWithSeparator(GetPraeferenzBesitzerText(Praeferenz), title, TexteBlank());
}
