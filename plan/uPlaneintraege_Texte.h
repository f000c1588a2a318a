#pragma once
// Display texts of plan objects, appointments, changes, absences, messages,
// calendar entries, participants, accountings, supervisions and time
// preferences: the short German texts that views, lists, reports, tooltips
// and dialogs show. Free functions without state; a nil object gives the
// empty text. Listed objects are joined by the details separator of the
// options; an empty piece never leaves a dangling separator.
//
// Kurz asks for the short form (codes); Namensmuster is a teacher name
// pattern with the placeholders "[Key]", "[Salutation]", "[Title]",
// "[Surname]", "[Middlename]", "[Middlename1]", "[Firstname]",
// "[Firstname1]", "[GUID]" and "[PersonNr]" (may be empty).
#include <QString>

#include <cstdint>

#include "plan/uDateTime.h"

class TMarletDataList;
struct TMarletDataClassInfo;
class TZETAbstraktePraeferenz;
class TZETAbstrakterTermin;
class TZETAenderung;
class TZETAnrechnung;
class TZETAufsicht;
class TZETDataObject;
class TZETFehlzeit;
class TZETKalendereintrag;
class TZETLehrer;
class TZETLehrerSollAenderungsSchluessel;
class TZETMitteilung;
class TZETPlan;
class TZETRessourcenvorgabe;
class TZETSchluessel;
class TZETSchueler;
class TZETTeilnehmer;
class TZETTermin;
class TZETUnterrichtsart;
class TZETVeranstaltung;
class TZETZusatzunterricht;
class TZETZuweisung;

// Codes and names of code-table entries and master objects.
QString GetKuerzel(const TZETDataObject* Objekt);
QString GetSchluesselKuerzel(const TZETSchluessel* Schluessel);
// The name, else the code.
QString GetSchluesselBezeichnung(const TZETSchluessel* Schluessel);
QString GetSchluesselCode(const TZETSchluessel* Schluessel);
QString GetSollAenderungsOperator(const TZETLehrerSollAenderungsSchluessel* Schluessel);
// A when not empty, else B.
QString ErsterText(const QString& A, const QString& B);
// A + ": " + B, always.
QString VerbindeMitDoppelpunkt(const QString& A, const QString& B);

// "Klasse", "Lehrer", "Raum", "Fach", "Resource", "Team", "Schüler"; empty
// for other kinds.
QString GetObjektArtText(const TZETDataObject* Objekt);
// Surname, comma, first and middle name; the code when all are empty.
QString GetLehrerName(const TZETLehrer* Lehrer, bool MitKuerzel);
// The same for a student, with "(" + class code + ")"; "?-N.N." without any.
QString GetSchuelerName(const TZETSchueler* Schueler, bool MitKlasse);
// Teachers and students their full name, other objects their name.
QString GetObjektBezeichnung(const TZETDataObject* Objekt);
// Code " - " name.
QString GetKuerzelUndName(const TZETDataObject* Objekt);
// A student with class; another non-teacher its name unless Kurz (or the
// name is empty); everything else its code.
QString GetObjektName(const TZETDataObject* Objekt, bool Kurz);

// Name patterns filled for a teacher or a student.
QString GetLehrerMustertext(const TZETLehrer* Lehrer, const QString& Namensmuster);
QString GetSchuelerMustertext(const TZETSchueler* Schueler, const QString& Namensmuster);
// The filled pattern of a teacher or student, else the short name.
QString GetObjektMustertext(const TZETDataObject* Objekt, const QString& Namensmuster);
// The display text: a teacher through a non-empty pattern, everything else
// by GetObjektName.
QString GetObjektAnzeigetext(
    const TZETDataObject* Objekt, bool Kurz, const QString& Namensmuster = QString());
// The display texts of the listed objects (only those of Filter's class when
// given) joined by the details separator; once the text reaches MaxLaenge
// (above 0), "..." ends it.
QString GetObjektlistenText(const TMarletDataList* Liste, bool Kurz, const QString& Namensmuster = QString(),
    const TMarletDataClassInfo* Filter = nullptr, int32_t MaxLaenge = 0);

// Course labels: the subject code with course number in the plan's letter
// case; the lesson's adds its external text.
QString GetFachKursText(const TZETDataObject* Fach, const TZETUnterrichtsart* Art, int32_t KursNr);
QString GetVeranstaltungsKursText(const TZETVeranstaltung* V);
// The course label with MitKurs, else the subject's name.
QString GetTerminFachText(const TZETTermin* Termin, bool MitKurs);
QString GetVeranstaltungFachText(const TZETVeranstaltung* V, bool MitKurs);
// Classes and course label.
QString GetVeranstaltungText(const TZETVeranstaltung* V);

// Appointments and entries.
// Start and Ende 0 take the appointment's own; recurring appointments use the
// times of day; the slot designations come from Objekt's time frame.
QString GetTerminZeitText(
    const TZETDataObject* Objekt, const TZETAbstrakterTermin* Termin, TZETDateTime Start, TZETDateTime Ende);
QString GetTerminText(
    const TZETDataObject* Objekt, const TZETTermin* Termin, bool MitZeit, TZETDateTime Datum);
QString GetAufsichtsterminText(const TZETAufsicht* Aufsicht);
// The display text joined with the first line of the address.
QString GetKalendereintragTitel(const TZETKalendereintrag* Eintrag);
QString GetTeilnehmerRollenText(const TZETTeilnehmer* Teilnehmer, bool MitRolle);

// Changes.
// The reason of a substitution when Text is empty; Text as it is otherwise;
// empty for other changes.
QString GetFehlstellengrundText(const TZETAenderung* Aenderung, const QString& Text);
QString GetAenderungsTitel(const TZETDataObject* Objekt, const TZETAenderung* Aenderung);
QString GetAenderungTerminText(
    const TZETDataObject* Objekt, const TZETAenderung* Aenderung, TZETDateTime Datum);
QString GetMitteilungText(const TZETMitteilung* Mitteilung);
QString GetZusatzunterrichtText(const TZETZusatzunterricht* Zusatzunterricht, bool Kurz);
QString GetZuweisungText(const TZETZuweisung* Zuweisung);
QString GetAnrechnungText(const TZETAnrechnung* Anrechnung);

// Absences.
// The absent teacher, class or room.
TZETDataObject* GetFehlzeitObjekt(const TZETFehlzeit* Fehlzeit);
QString GetFehlgrundText(const TZETFehlzeit* Fehlzeit, bool MitObjekt);
QString GetFehlzeitText(const TZETFehlzeit* Fehlzeit);
QString GetFehlzeitTitel(const TZETFehlzeit* Fehlzeit);

// The plan's designation at Index when it has one (even an empty one),
// else Vorgabe.
QString GetEinstellungsBezeichnung(const TZETPlan* Plan, int32_t Index, const QString& Vorgabe);
// The info line of a class, teacher, room or student, parts joined by " | ".
QString GetPlanobjektInfoText(const TZETDataObject* Objekt, const QString& Namensmuster);

// Time preferences and resource requirements.
QString GetPraeferenzText(const TZETAbstraktePraeferenz* Praeferenz, bool Kurz);
QString GetPraeferenzBesitzerText(const TZETAbstraktePraeferenz* Praeferenz);
QString GetPraeferenzTitel(const TZETAbstraktePraeferenz* Praeferenz);
QString GetRessourcenvorgabeText(const TZETRessourcenvorgabe* Vorgabe);
