#pragma once
// The further texts of a plan entry that views, lists, printouts and the
// calendar export show: original and new objects, place, resources, missing
// objects, subjects, remarks, lesson data, time frame and slot. The object
// texts the comparers sort by live with the entry.
#include <QString>

class TZETFach;
class TZETPlaneintrag;
class TZETTermin;
class TZETZeitrahmen;

QString GetPlaneintragOriginalLehrerText(const TZETPlaneintrag* Eintrag, bool Kurz, const QString& Namensmuster);
QString GetPlaneintragOriginalRaeumeText(const TZETPlaneintrag* Eintrag, bool Kurz);
QString GetPlaneintragNeueRaeumeText(const TZETPlaneintrag* Eintrag, bool Kurz);
// The supervision area of a supervision, else the short rooms text.
QString GetPlaneintragOrtText(const TZETPlaneintrag* Eintrag);
QString GetPlaneintragRessourcenText(const TZETPlaneintrag* Eintrag);
QString GetPlaneintragFehlendeText(const TZETPlaneintrag* Eintrag, const QString& Namensmuster);
// The appointment's subject label with AusTermin, else the subject's name.
QString GetPlaneintragFachText(const TZETPlaneintrag* Eintrag, bool AusTermin);
QString GetPlaneintragVertretungsFachText(const TZETPlaneintrag* Eintrag, bool Kurz);
// The subject the change puts in place of the lesson's, nil when none.
TZETFach* GetPlaneintragGeaendertesFach(const TZETPlaneintrag* Eintrag);
QString GetPlaneintragSchienenText(const TZETPlaneintrag* Eintrag);

QString GetTerminBemerkung(const TZETTermin* Termin);
QString GetPlaneintragBemerkung(const TZETPlaneintrag* Eintrag);
QString GetPlaneintragInfo(const TZETPlaneintrag* Eintrag);
QString GetPlaneintragVeranstaltungsNr(const TZETPlaneintrag* Eintrag);
QString GetPlaneintragBlockID(const TZETPlaneintrag* Eintrag);
QString GetPlaneintragMitteilung(const TZETPlaneintrag* Eintrag);

TZETZeitrahmen* GetPlaneintragZeitrahmen(const TZETPlaneintrag* Eintrag);
// The slot of the entry's start; empty for an all-day message.
QString GetPlaneintragStundenText(const TZETPlaneintrag* Eintrag);
// A + CR + B when B is not empty, else A.
QString VerbindeMitZeilenumbruch(const QString& A, const QString& B);

class TZETDataObject;
class TZETPlan;

// The caption of the entry's change for the object; with MitBezeichnung a
// substitution's cancellation key shows by its name. Empty without change.
QString GetAenderungsBeschriftung(const TZETPlan* Plan, const TZETPlaneintrag* Eintrag, const TZETDataObject* Objekt,
                                  bool MitBezeichnung);
QString GetPlaneintragAenderungsTextEx(const TZETPlan* Plan, const TZETPlaneintrag* Eintrag,
                                       const TZETDataObject* Objekt, bool MitBezeichnung, bool OhneFehlgrund);
QString GetPlaneintragAenderungsText(const TZETPlan* Plan, const TZETPlaneintrag* Eintrag,
                                     const TZETDataObject* Objekt);
// Empty when the caption is only "Geändert".
QString GetPlaneintragAenderungsHinweis(const TZETPlan* Plan, const TZETPlaneintrag* Eintrag,
                                        const TZETDataObject* Objekt, bool OhneFehlgrund);
QString GetPlaneintragAenderungsTextMitKennzeichen(const TZETPlaneintrag* Eintrag, const TZETDataObject* Objekt);
QString GetPlaneintragStatusText(const TZETPlaneintrag* Eintrag);
QString GetPlaneintragText(const TZETPlaneintrag* Eintrag, const TZETDataObject* Objekt, bool MitAenderung);
