#pragma once
// Plan logic over the plan data model: display texts, finding and sorting
// plan objects, calendar entries and participants, teams, grades and block
// rings, the time model of weeks, dates and time frames, and the occurrences
// and validity of appointments. The functions live in the headers included
// here.
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Anwenden.h"
#include "plan/uPlaneintraege_Aufsichten.h"
#include "plan/uPlaneintraege_Bloecke.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "plan/uPlaneintraege_Erzeugen.h"
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"
#include "plan/uPlaneintraege_Format.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Konflikte.h"
#include "plan/uPlaneintraege_Kurswahlen.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Termine.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"

class TZETUnterrichtsart;
class TZETVeranstaltung;

// Course choices of the lesson's students for its subject move from the
// old lesson type to the new one.
void AktualisiereKurswahlUnterrichtsart(
    TZETVeranstaltung* V, TZETUnterrichtsart* Alt, TZETUnterrichtsart* Neu);
