#pragma once
// Substitution proposals: how an open change can be covered. For a
// substitution the engine gathers candidate teachers, direct ones (free or
// released at the time) and indirect ones (present without a lesson at the
// time), classifies each by kind and priority, ranks them and fills the
// change with the first; for a room change it finds free rooms, for a
// supervision substitution the best teacher by availability. It also lists
// lessons that could move forward into the gap and checks a filled change
// for conflicts.
//
// The plan entry E handed to every operation holds the open change as its
// first change; "the change's span" is that change's Start .. Ende.
#include <QString>

#include <cstdint>

#include "foundation/MarletClasses.h"
#include "plan/uDateTime.h"

class TMarletArrayList;
class TZETAenderung;
class TZETAufsichtsbereich;
class TZETLehrer;
class TZETPlaneintrag;
class TZETTermin;
class TZETVertretung;

enum class TZETVertreterArt : uint8_t {
    vaKeineAngabe = 0,
    vaUebernehmenDirekt = 1,   // its own appointment is the covered one, of its block, or an additional lesson
    vaPraesenz = 2,            // its own appointment is a presence duty
    vaAusfallStdKlasse = 3,    // its own entry at the time is a shadow entry
    vaAusfallStd = 4,          // free, with more negative than positive credited hours this month
    vaVorziehen = 5,           // its own lesson at another time could move into the gap
    vaZusaetzlich = 6,         // free at the time otherwise
    vaMehrfach = 7,            // its own appointment carries a substitution mark
    vaUebernehmenIndirekt = 8, // it has another appointment at the same time
};

enum class TZETVertreterPrioritaet : uint8_t {
    vpKeine = 0,
    vpKlasse = 1,     // teaches the class
    vpFach = 2,       // teaches the subject
    vpFreistunde = 3, // a free period
};

class TZETVertreter : public TMarletObject
{
    MARLET_CLASS(TZETVertreter, TMarletObject)
public:
    TZETLehrer* Lehrer = nullptr;
    TZETVertreterArt Art = TZETVertreterArt::vaKeineAngabe;
    TZETVertreterPrioritaet Prioritaet = TZETVertreterPrioritaet::vpKeine;
    QString Bemerkung;
    TZETDateTime Start = 0;
    TZETDateTime Finish = 0;
    // The candidate's own appointment and change at the time, or nil.
    TZETTermin* Termin = nullptr;
    TZETAenderung* Aenderung = nullptr;
    int32_t Eignung = 0;
    // The gap-lesson difference the cover causes for the candidate.
    int32_t Springstunden = 0;
    TZETPlaneintrag* Planeintrag = nullptr;
};

// The order of candidates: higher suitability first, then by kind (in the
// order of TZETVertreterArt, none last), by priority (class, subject, free
// period, none last), by start and by the teacher's place in the plan's
// list; candidates equal in all of these keep the order they were found in.
// Negative when A comes first.
int32_t CompareVertreter(const TZETVertreter* A, const TZETVertreter* B);

class TZETVertreterEngine : public TMarletObject
{
    MARLET_CLASS(TZETVertreterEngine, TMarletObject)
public:
    // The last gap-lesson count, reused for the same teacher and start.
    TZETLehrer* PrevLehrer = nullptr;
    TZETDateTime PrevStart = 0;
    int32_t PrevSpringstunden = 0;

    // Fills E's change with the best proposal; true when something was filled.
    bool Vertretungerstellen(TZETPlaneintrag* E, bool IncAufsichten, int32_t DaysAdvanceCount);
    // Append the candidates to the caller's list (which owns them) and sort it.
    void CreateDirekteVertreter(TZETPlaneintrag* E, bool IncAufsichten, int32_t DaysAdvanceCount,
                                TMarletArrayList* DirekteVertreter);
    void CreateIndirekteVertreter(TZETPlaneintrag* E, bool IncAufsichten, TMarletArrayList* IndirekteVertreter);
    // Clears the list (not owning) and fills it with the free rooms that
    // could replace E's rooms.
    void CreateAlternativRaeume(TZETPlaneintrag* E, TMarletArrayList* AlternativRaeume);
    // Appends candidates whose own lessons could move forward into E's gap
    // (not sorted).
    void VorziehbareVertreter(TZETPlaneintrag* E, TZETDateTime AStart, TZETVertretung* APrev, float ATerminDauer,
                              const TZETVertreter* ASameLesson, bool OnlyFirstLesson, TMarletArrayList* VertreterListe);
    // The conflict texts of a filled change, joined by the details separator.
    bool AenderungsKonflikt(const TZETAenderung* A, QString& AConflictMsg);

    // Sets kind, priority and remark of candidate C for E, X being the
    // candidate's own entry at the time or nil.
    void BewerteVertreter(const TZETPlaneintrag* E, const TZETPlaneintrag* X, TZETVertreter* C) const;
    // Fills the substitution of E from candidate C as the first proposal
    // does: the new teacher, the marks, and for the kinds that need it the
    // credited hours or the move of the candidate's lesson into the gap.
    void UebernimmVertreter(TZETPlaneintrag* E, TZETVertretung* V, const TZETVertreter* C);
    // The teacher other than Lehrer who can best take the supervision in the
    // area at the time: fewest supervisions that week + status x 1000 + gap
    // minutes, the earlier teacher on a tie; nil when none.
    TZETLehrer* FindAufsichtVertreter(const TZETAufsichtsbereich* Bereich, const TZETLehrer* Lehrer,
                                      TZETDateTime Von, TZETDateTime Bis) const;
    // The score of one teacher for that: the supervisions of the plan week W
    // + availability status x 1000 + gap minutes; -1 when the status (6 or
    // more) rules the teacher out.
    int32_t GetAufsichtsWertung(const TZETLehrer* T, const TZETAufsichtsbereich* Bereich, int32_t W,
                                TZETDateTime Von, TZETDateTime Bis) const;
    // The end of C's lesson when it moves: its duration, at most E's span,
    // from its start with the breaks of the plan's time frame.
    TZETDateTime GetVertreterVerlegungsEnde(const TZETPlaneintrag* E, const TZETVertreter* C) const;

private:
    void ResetCache();
    void AddVertreter(const TZETPlaneintrag* E, TZETLehrer* L, TMarletArrayList* Liste, const TZETPlaneintrag* X,
                      TZETDateTime Beginn, TZETVertretung* APrev);
    int32_t GetVertreterSpringstunden(const TZETLehrer* L, const TZETPlaneintrag* E) const;
};

// Sorts a candidate list by CompareVertreter, stably.
void SortiereVertreter(TMarletArrayList* Liste);

// The engine of the run: created at start-up, freed at the end (and made on
// first use where no start-up ran).
TZETVertreterEngine* ZETVertreterEngine();
void InitializeVertretungen();
void FinalizeVertretungen();
