#pragma once
// Helpers of the additional calendars: loading them, naming the calendar of
// an entry, moving entries and tasks between calendars, resolving the
// participants of an entry against the plan, and searching a free time.
#include <QString>

#include <cstdint>

class QComboBox;
class TMarletDataAbstractObject;
class TZETAufgabe;
class TZETDataObject;
class TZETDetailkalender;
class TZETKalendereintrag;
class TZETTeilnehmer;
class TZETZusatzkalender;

// Loads the calendar's file into its storage; a missing file or one that
// cannot be read shows its error box and leaves Enabled false.
void LoadDetailkalender(TZETDetailkalender* D);
// Every additional calendar of the options with an address, each getting a
// storage first when it has none.
void LoadDetailkalenderListe();
// The options' additional calendar whose loaded storage is Z.
TZETDetailkalender* FindDetailkalender(const TZETZusatzkalender* Z);
// The title of an additional calendar, "Hauptkalender" for any other.
QString GetKalenderName(const TMarletDataAbstractObject* C);
// "Hauptkalender" (no value), then each additional calendar with a loaded
// storage (its TZETDetailkalender* as the item's data).
void FillKalenderComboBox(QComboBox* ACombo);
// The first item whose calendar's storage is ACalendar; item 0 when none.
void SelectKalenderComboBoxItem(QComboBox* ACombo, const TMarletDataAbstractObject* ACalendar);
// The additional calendar of a combo box item (nullptr for the plan's).
TZETDetailkalender* KalenderComboBoxItem(const QComboBox* ACombo, int AIndex);

// The plan object a participant stands for, by its kind and ID.
TZETDataObject* FindTeilnehmerObjekt(const TZETTeilnehmer* P);
void VerbindeTeilnehmer(TZETKalendereintrag* K);
void TrenneTeilnehmer(TZETKalendereintrag* K);
// Links the participants of every loaded additional calendar to the plan's
// objects again by their IDs: after the plan was put back from a copy, its
// objects are new and the old ones are gone.
void VerbindeZusatzkalenderTeilnehmer();

// Moves an entry to the calendar of D (the plan calendar for nullptr), all
// or nothing: when a file cannot be saved, the entry stays where it was, in
// memory and in both files. An entry moved into an additional calendar loses
// its category (the plan's codes are not kept in that file). True when the
// entry now lies in the target and every file concerned was saved.
bool SetKalendereintragKalender(TZETKalendereintrag* K, TZETDetailkalender* D);
// The same for a task and the task lists.
bool SetAufgabeKalender(TZETAufgabe* T, TZETDetailkalender* D);
// 2 for a task 25 to 75 % complete, else -1.
int32_t GetAufgabeImageIndex(const TZETAufgabe* T);
// Steps the entry by AStepMinutes through the work time of the days of the
// plan's timetable range until no participant has a conflict; AStart the
// start found. The entry is left as it was.
bool FindFreieZeit(TZETKalendereintrag* K, int32_t AStepMinutes, double& AStart);
