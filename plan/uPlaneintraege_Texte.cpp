#include "plan/uPlaneintraege.h"

#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"

namespace {

MARLET_RESOURCESTRING(SArtKlasse, "Klasse");
MARLET_RESOURCESTRING(SArtLehrer, "Lehrer");
MARLET_RESOURCESTRING(SArtRaum, "Raum");
MARLET_RESOURCESTRING(SArtFach, "Fach");
MARLET_RESOURCESTRING(SArtRessource, "Resource");
MARLET_RESOURCESTRING(SArtTeam, "Team");
MARLET_RESOURCESTRING(SArtSchueler, "Schüler");
MARLET_RESOURCESTRING(SOhneName, "?-N.N.");
MARLET_RESOURCESTRING(SKlassenleitung, "Klassenleitung");
MARLET_RESOURCESTRING(SKlassenraum, "Klassenraum");
MARLET_RESOURCESTRING(SInfoRaum, "Raum");
MARLET_RESOURCESTRING(SInfoSchule, "Schule");
MARLET_RESOURCESTRING(SVerantwortlich, "Verantwortlich");
MARLET_RESOURCESTRING(SRessourcen, "Ressourcen");
MARLET_RESOURCESTRING(STutor, "Tutor");
MARLET_RESOURCESTRING(SSchulnummer, "Schulnummer");
MARLET_RESOURCESTRING(SPersonenNr, "Personen-Nr.");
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
constexpr int32_t TexteKlassenraumIndex = 13;

const QString& TexteBlank()
{
    static const QString blank = QStringLiteral(" ");
    return blank;
}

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
    const auto* master = DataCast<TZETStammobjekt>(Objekt);
    return master ? master->Kuerzel() : QString();
}

QString GetSchluesselKuerzel(const TZETSchluessel* Schluessel)
{
    return Schluessel ? Schluessel->Kuerzel() : QString();
}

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

QString ErsterText(const QString& A, const QString& B)
{
    return A.isEmpty() ? B : A;
}

QString VerbindeMitDoppelpunkt(const QString& A, const QString& B)
{
    return A + QStringLiteral(": ") + B;
}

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
    if (name.isEmpty())
        return Lehrer->Kuerzel();
    if (!MitKuerzel)
        return name;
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
    return name.isEmpty() ? platform::ResStr(SOhneName) : name;
}

QString GetObjektBezeichnung(const TZETDataObject* Objekt)
{
    if (const auto* teacher = DataCast<TZETLehrer>(Objekt))
        return GetLehrerName(teacher, false);
    if (const auto* student = DataCast<TZETSchueler>(Objekt))
        return GetSchuelerName(student, false);
    if (const auto* master = DataCast<TZETStammobjekt>(Objekt))
        return master->Bezeichnung();
    return QString();
}

QString GetKuerzelUndName(const TZETDataObject* Objekt)
{
    return AppendWithSeparator(GetKuerzel(Objekt), GetObjektBezeichnung(Objekt), QStringLiteral(" - "));
}

QString GetObjektName(const TZETDataObject* Objekt, bool Kurz)
{
    if (const auto* student = DataCast<TZETSchueler>(Objekt))
        return GetSchuelerName(student, true);
    const auto* master = DataCast<TZETStammobjekt>(Objekt);
    if (!master)
        return QString();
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
    text = ReplaceAllText(text, QStringLiteral("[Title]"), Lehrer->Titel());
    // A pattern that starts with an empty title or salutation starts with
    // the next word.
    text = TrimChars(text, TexteBlank());
    return TexteFillNames(
        text, Lehrer->Nachname(), Lehrer->Mittelname(), Lehrer->Vorname(), Lehrer, Lehrer->Personalnummer());
}

QString GetSchuelerMustertext(const TZETSchueler* Schueler, const QString& Namensmuster)
{
    if (!Schueler)
        return QString();
    QString text = ReplaceAllText(Namensmuster, QStringLiteral("[Key]"), Schueler->SchuelerNr());
    text = ReplaceAllText(
        text, QStringLiteral("[Salutation]"), GetAnredeText(uint8_t(Schueler->Geschlecht())));
    text = ReplaceAllText(text, QStringLiteral("[Title]"), QString());
    return TexteFillNames(text, Schueler->Nachname(), Schueler->Mittelname(), Schueler->Vorname(), Schueler,
        Schueler->SchuelerNr());
}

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

QString GetObjektAnzeigetext(const TZETDataObject* Objekt, bool Kurz, const QString& Namensmuster)
{
    if (!Namensmuster.isEmpty())
        if (const auto* teacher = DataCast<TZETLehrer>(Objekt))
            return GetLehrerMustertext(teacher, Namensmuster);
    return GetObjektName(Objekt, Kurz);
}

QString GetObjektlistenText(const TMarletDataList* Liste, bool Kurz, const QString& Namensmuster,
    const TMarletDataClassInfo* Filter, int32_t MaxLaenge)
{
    QString result;
    if (!Liste)
        return result;
    const QString separator = GetDetailsSeparator();
    for (int32_t i = 0; i < Liste->Count(); ++i) {
        const TMarletDataObject* item = Liste->Item(i);
        if (!item || (Filter && !item->DataClass()->InheritsFrom(Filter)))
            continue;
        result = AppendWithSeparator(
            result, GetObjektAnzeigetext(DataCast<TZETDataObject>(item), Kurz, Namensmuster), separator);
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
    const auto* subject = DataCast<TZETStammobjekt>(Fach);
    if (!subject)
        return QString();
    QString result = subject->Kuerzel();
    if (KursNr > 0)
        result += QString::number(KursNr);
    const TZETPlan* plan = subject->Plan();
    const TZETEinstellungen* settings = plan ? plan->Einstellungen() : nullptr;
    if (settings && Art) {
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
    return GetFachKursText(V->Fach(), V->Unterrichtsart(), V->KursNr()) + V->Extern();
}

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
    if (const auto* teacher = DataCast<TZETLehrer>(Teilnehmer->DataObject()))
        text = GetObjektAnzeigetext(teacher, true);
    else
        text = Teilnehmer->Name();
    if (MitRolle)
        text
            = AppendWithSeparator(text, GetSchluesselBezeichnung(Teilnehmer->Rolle()), QStringLiteral(" / "));
    return text;
}

// ---------------------------------------------------------------------------
// Changes

QString GetFehlstellengrundText(const TZETAenderung* Aenderung, const QString& Text)
{
    const auto* substitution = DataCast<TZETVertretung>(Aenderung);
    if (!substitution)
        return QString();
    if (!Text.isEmpty())
        return Text;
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
    if (const auto* teacher = DataCast<TZETLehrerfehlzeit>(Fehlzeit))
        return teacher->Lehrer();
    if (const auto* klasse = DataCast<TZETKlassenfehlzeit>(Fehlzeit))
        return klasse->Klasse();
    if (const auto* room = DataCast<TZETRaumfehlzeit>(Fehlzeit))
        return room->Raum();
    return nullptr;
}

QString GetFehlgrundText(const TZETFehlzeit* Fehlzeit, bool MitObjekt)
{
    const TZETSchluessel* reason = nullptr;
    const TZETLehrerfehlzeit* teacherAbsence = DataCast<TZETLehrerfehlzeit>(Fehlzeit);
    if (teacherAbsence)
        reason = teacherAbsence->Fehlgrund();
    else if (const auto* klasse = DataCast<TZETKlassenfehlzeit>(Fehlzeit))
        reason = klasse->Fehlgrund();
    else if (const auto* room = DataCast<TZETRaumfehlzeit>(Fehlzeit))
        reason = room->Fehlgrund();
    else
        return QString();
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
    const TZETStringList* designations = Plan ? Plan->Einstellungen()->Bezeichnungen() : nullptr;
    if (designations && Index >= 0 && Index < designations->Count())
        return designations->Strings(Index);
    return Vorgabe;
}

QString GetPlanobjektInfoText(const TZETDataObject* Objekt, const QString& Namensmuster)
{
    const QString bar = QStringLiteral(" | ");
    const QString colon = QStringLiteral(": ");
    const auto* basis = DataCast<TZETBasisObject>(Objekt);
    const TZETPlan* plan = basis ? basis->Plan() : nullptr;
    QString result;
    if (const auto* klasse = DataCast<TZETKlasse>(Objekt)) {
        if (klasse->Lehrer1() || klasse->Lehrer2()) {
            QString part = GetEinstellungsBezeichnung(
                               plan, TexteKlassenleitungIndex, platform::ResStr(SKlassenleitung))
                + QLatin1Char(':');
            part = AppendWithSeparator(
                part, GetObjektAnzeigetext(klasse->Lehrer1(), true, Namensmuster), TexteBlank());
            part
                = AppendWithSeparator(part, GetObjektAnzeigetext(klasse->Lehrer2(), true, Namensmuster), bar);
            result = part;
        }
        if (klasse->Raum())
            result = AppendWithSeparator(result,
                GetEinstellungsBezeichnung(plan, TexteKlassenraumIndex, platform::ResStr(SKlassenraum))
                    + colon + GetObjektAnzeigetext(klasse->Raum(), true),
                bar);
    } else if (const auto* teacher = DataCast<TZETLehrer>(Objekt)) {
        if (teacher->Raum())
            result = platform::ResStr(SInfoRaum) + colon + GetObjektAnzeigetext(teacher->Raum(), true);
        if (!teacher->Schulnummer().isEmpty())
            result = AppendWithSeparator(
                result, platform::ResStr(SInfoSchule) + colon + teacher->Schulnummer(), bar);
        if (const QString classes = GetKlassenlehrerText(teacher); !classes.isEmpty())
            result = AppendWithSeparator(result,
                GetEinstellungsBezeichnung(plan, TexteKlassenleitungIndex, platform::ResStr(SKlassenleitung))
                    + colon + classes,
                bar);
        if (const QString rooms = GetLehrerRaeumeText(teacher); !rooms.isEmpty())
            result = AppendWithSeparator(result, platform::ResStr(SVerantwortlich) + colon + rooms, bar);
    } else if (const auto* room = DataCast<TZETRaum>(Objekt)) {
        if (const QString classes = GetRaumKlassenText(room); !classes.isEmpty())
            result = GetEinstellungsBezeichnung(plan, TexteKlassenraumIndex, platform::ResStr(SKlassenraum))
                + colon + classes;
        if (room->Lehrer())
            result = AppendWithSeparator(result,
                platform::ResStr(SVerantwortlich) + colon + GetObjektAnzeigetext(room->Lehrer(), true), bar);
        if (const QString resources = GetRaumRessourcenText(room); !resources.isEmpty())
            result = AppendWithSeparator(result, platform::ResStr(SRessourcen) + colon + resources, bar);
    } else if (const auto* student = DataCast<TZETSchueler>(Objekt)) {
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
    return AppendWithSeparator(
        QString::number(Vorgabe->Anzahl()), GetSchluesselKuerzel(Vorgabe->Kategorie()), QStringLiteral("x "));
}
