#pragma once
// Filling the timetable grid with plan entries. TZETSchedulerView asks plan
// logic for the entries of one plan object over one term (a plan week, a
// time window or all weeks), places one grid item per entry by weekday and
// time unit, and gives each item its colour, caption, text lines, symbols
// and time line. It also adds the cell markers of lesson-free days,
// absences and time preferences, a teacher's supervision labels, the
// schedule of a supervision area and the deployment matrix (what each of
// many objects is doing now).
//
// A term index T is 0 for all weeks, 1 .. N for time window T (N time
// windows in the plan) and N + k for plan week k; the grid's DataIndex holds
// the week index (0 for all weeks and for a time window).
//
// The unit also keeps the selection the timetable views share, and the
// student that the automation interface passes in.
#include "foundation/MarletClasses.h"
#include "foundation/MarletGuid.h"
#include "plan/uDateTime.h"

#include <QString>

#include <cstdint>
#include <memory>

class QWidget;
class TMarletDataList;
class TMarletArrayList;
class TScheduleGrid2;
class TScheduleGrid2Item;
class TZETAufsichtsbereich;
class TZETDataObject;
class TZETKlasse;
class TZETPlaneintrag;
class TZETPlanEintragListe;
class TZETTeamsliste;
class TZETTermin;
class TZETVeranstaltung;
class TZETZeitrahmen;

class TZETSchedulerView
{
public:
    TZETSchedulerView();
    TZETSchedulerView(const TZETSchedulerView&) = delete;
    TZETSchedulerView& operator=(const TZETSchedulerView&) = delete;

    // Switches the views set before a fill (see each for its effect).
    bool ShowAlternativeTiming = false;      // no effect
    bool ShowAbsences = true;                // not consulted
    bool ShowTimeConflicts = false;          // no effect
    bool ShowWayConflicts = false;           // no effect
    bool ShowMovableLessons = false;         // MarkiereEintraege only
    bool ShowCorrespondingLessons = false;   // MarkiereEintraege only
    bool ViewPassendePositionen = false;     // no effect
    bool ViewKernzeiten = false;             // marks preferences of negative Typ
    bool Vertretungsplan = false;            // no effect
    bool MitAenderungen = false;             // changes, change captions, absence markers
    bool PublicOnly = false;                 // published changes only
    bool AutomFilter = false;                // the automation student's course filter
    bool BlackAndWhite = false;              // items in the scheme colour
    // The grid to fill; not owned.
    TScheduleGrid2* Scheduler = nullptr;

    // The focused item's entry when it shows a plan entry, else nil.
    TZETPlaneintrag* SelPlaneintrag() const;
    // Focuses the items that show the shared selection's appointment; true
    // as soon as one of them lies at the grid's focused cell.
    bool SyncCursor();
    // Called by the views for the grid's item-attribute event; empty.
    void UpdateItemAttr(TScheduleGrid2Item* AItem);
    // The track of the grid's selected tab; 0 without tabs.
    int32_t Schiene() const;
    // The track tabs "A" .. "E", "X" and "#" of the object (a class), or of
    // every class of AList when APlanobjekt is nil.
    void AddSchienenTabs(TZETDataObject* APlanobjekt, const TMarletDataList* AList = nullptr);
    // Marks movable or corresponding lessons; without effect unless one of
    // those switches is set (nothing marks them in this edition).
    void MarkiereEintraege(TZETDataObject* APlanobjekt, int32_t ADataIndex, int32_t AWeekIndex,
                           TZETPlanEintragListe* PlaneintragListe);
    // Adds the object's plan of the term to the grid: items, markers and,
    // for a teacher with ZeigeAufsichten, its supervision labels. ASpalte is
    // the data index of the grid's position conversions. The entries move
    // into PlaneintragListe, which owns them afterwards (the items point at
    // them).
    void AddSchedule(TZETDataObject* APlanobjekt, int32_t ASpalte, int32_t ATermIndex, bool ZeigeAufsichten,
                     TZETPlanEintragListe* PlaneintragListe);
    // AddSchedule of the automation student's class, data index 0, without
    // supervisions, with the student's course filter.
    void AddStudentAutomSchedule(int32_t AWeekIndex, TZETPlanEintragListe* PlaneintragListe);
    // Adds the duties of a supervision area in the week (0: the recurring
    // duties); the items' data are the duties themselves.
    void AddSupervisionSchedule(TZETAufsichtsbereich* ABereich, int32_t ASpalte, int32_t AWeekIndex);
    // Rebuilds a matrix grid with one item per object of AListe that the
    // view filter accepts: what it is doing now, else next, else "/// frei".
    // ATeamFilter is not used (the view filter holds the teams).
    void UpdateEinsatzplan(TScheduleGrid2* AScheduler, const TMarletDataList* AListe,
                           const TZETTeamsliste* ATeamFilter, TZETPlanEintragListe* PlaneintragListe);

private:
    struct TFill;
    void AddObjektEintraege(TFill& AFill, TZETDataObject* AObjekt, bool AIntegriert);
    bool AddEintrag(TFill& AFill, TZETPlaneintrag* AEintrag, bool AIntegriert);
    void AddZellmarkierungen(TFill& AFill, TZETDataObject* AObjekt, bool APositionen);
    void AddAufsichtsLabels(TFill& AFill);
    void SetItemAttr(TScheduleGrid2Item* AItem, TZETPlaneintrag* AEintrag, const TZETDataObject* AObjekt,
                     bool AShowChanges, bool ANoWeek, bool AEinsatz, bool ATeilzeit, bool AIntegriert);
    bool IstSchieneSichtbar(int32_t ASchiene) const;
};

// Rows and columns of a deployment matrix of ACount objects (items are
// laid out column by column).
void GetEinsatzplanLayout(int32_t ACount, int32_t& ARows, int32_t& ACols);

// The time frame the grid places an object's entries by: the object's own
// (else the plan's default); when that has no rows, the plan's first time
// frame with rows. Views lay their rows out by the same frame.
TZETZeitrahmen* GetSchedulerZeitrahmen(const TZETDataObject* AObject);

// The date-time range of the grid's selection (a multi-cell selection in
// the week layout, else the focused slot or unit); false without a day.
bool GetSelZeitraum(const TScheduleGrid2* AGrid, const TZETZeitrahmen* AZeitrahmen, int32_t AWeekIndex,
                    TZETDateTime& AFrom, TZETDateTime& ATo);
// The plan day index of ADate and its absolute unit in the object's time frame.
void GetDayPos(const TZETDataObject* AObject, const TScheduleGrid2* AGrid, int32_t& ADay, int32_t& APos,
               TZETDateTime ADate);
void GetDayColRow(const TZETDataObject* AObject, const TScheduleGrid2* AGrid, int32_t ADataIndex, int32_t& AAbsRow,
                  int32_t& AAbsCol, TZETDateTime ADate);
// Focuses the grid on ADate's day and unit; nothing for 0.
void SetFocusDate(const TZETDataObject* AObject, TScheduleGrid2* AGrid, TZETDateTime ADate);
// Start time and weekday of the unit AAbsDayPos of the object's time frame;
// 0 and no day without an object or beyond the last slot.
void GetEinheitStart(const TScheduleGrid2* AGrid, const TZETDataObject* AObject, TZETDateTime& AStart,
                     TZETDay& AWeekday, int32_t AAbsDayPos);

// The selection the timetable views share: written by the view that
// publishes it, read by the views and the viewer's main screen. The IDs are
// saved while the objects are valid, so that the selection can be found
// again after a reload.
struct TZETSchedulerSelection
{
    QWidget* View = nullptr;                  // the current timetable view
    TZETDataObject* Objekt = nullptr;         // the selected master object
    int32_t WeekIndex = -1;                   // -1 until a view published one
    TZETTermin* Termin = nullptr;
    TZETVeranstaltung* Veranstaltung = nullptr;
    TZETDateTime Start = 0;
    TZETDateTime Finish = 0;
    TMarletGuid TerminID;
    TMarletGuid VeranstaltungID;
    TMarletGuid ObjektID;
};
TZETSchedulerSelection& SchedulerSelection();
// The scratch entry of the selection (see ResolveSelection).
TZETPlaneintrag* SchedulerSelEintrag();
// Finds the shared selection again after a plan reload: the appointment
// among all lessons' appointments and the object among classes, teachers,
// rooms, subjects and resources, by their saved IDs; what is not found
// stays nil.
void ResolveSelection();

// One course of the student passed in by automation.
class TZETSchuelerKursInfo : public TMarletObject
{
    MARLET_CLASS(TZETSchuelerKursInfo, TMarletObject)
public:
    int32_t FachID = 0;
    QString FachKuerzel;
    int32_t LehrerID = 0;
    QString LehrerKuerzel;
    int32_t UnterrichtsartID = 0;
    QString UnterrichtsartKuerzel;
    int32_t KursNr = 0;
};

// The student passed in by automation: its class and its courses.
class TZETSchuelerInfo
{
public:
    TZETSchuelerInfo();
    ~TZETSchuelerInfo();
    TZETSchuelerInfo(const TZETSchuelerInfo&) = delete;
    TZETSchuelerInfo& operator=(const TZETSchuelerInfo&) = delete;

    TZETKlasse* Klasse = nullptr;
    // Owned.
    TMarletArrayList* Kurse() const { return FKurse.get(); }
    int32_t KursCount() const;
    TZETSchuelerKursInfo* Kurs(int32_t Index) const;
    void ClearKursliste();
    void AddKurs(int32_t AFachID, int32_t ALehrerID, int32_t AUnterrichtsartID, const QString& AFachKuerzel,
                 const QString& ALehrerKuerzel, const QString& AUnterrichtsartKuerzel, int32_t AKursNr);

private:
    std::unique_ptr<TMarletArrayList> FKurse;
};

// The automation student; nil until the automation unit makes it
// (SetSchuelerInfo takes ownership; nil frees it).
TZETSchuelerInfo* SchuelerInfo();
void SetSchuelerInfo(TZETSchuelerInfo* AInfo);

void InitializeScheduler();
void FinalizeScheduler();
