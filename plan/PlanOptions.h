#pragma once
// The option values that plan logic reads. The options themselves belong to
// the program's shell, above the plan library; the shell installs its
// implementation of this interface at start-up with SetPlanOptions. Until
// then (and in tests that install nothing) the values are the defaults of
// new options. Every value is read at the moment of use, so a changed option
// takes effect at the next call.
#include <QList>
#include <QString>

#include <cstdint>

#include "plan/uDateTime.h"

class TZETDetailkalenderListe;

// Which actual value the teacher statistics show.
enum class TZETDisplayLehrerIst : uint8_t {
    liDefault = 0,
    liGeplant = 1,
    liVerplant = 2,
};

namespace platform {

class TPlanOptions
{
public:
    virtual ~TPlanOptions();

    // The separator placed between listed objects in plan texts.
    virtual QString DetailsSeparator() const;
    // The marker put in front of the caption of a change that counts as new.
    virtual QString NeueAenderungKennzeichen() const;
    // The rule by which a change counts as new, and the time of the last
    // publication that one of the rules compares with.
    virtual TZETNeueAenderungAb NeueAenderungAb() const;
    virtual TZETDateTime LastPublishing() const;
    // Teacher name patterns for headers and cells of views and reports.
    virtual QString NamePatternHeader() const;
    virtual QString NamePatternCell() const;
    // How durations are shown and typed.
    virtual TZETDurationDisplayFormat DurationDisplayFormat() const;
    // The most plan entries one build may produce (default 1,000,000).
    virtual int32_t MaxPlaneintraege() const;
    // Changes of a lesson block are made per time unit.
    virtual bool SplitLessonBlock() const;
    // Substitution candidates must come from lessons of the same class group.
    virtual bool VKlassenverbandBeachten() const;
    virtual TZETDisplayLehrerIst DisplayLehrerIst() const;
    // Course-choice texts carry their details.
    virtual bool ShowKursdetails() const;
    // Skin number (0 to 11) and ribbon colour scheme (0 blue, 1 black, 2 silver).
    virtual uint8_t Skin() const;
    virtual uint8_t ColorScheme() const;
    // The colours of the timetables (colour values 0x00BBGGRR or system
    // colours); entry 3 colours the changes that count as new.
    virtual QList<int32_t> SchedulerColors() const;
    // The additional calendars the user has set up; none when there is no list.
    virtual TZETDetailkalenderListe* Detailkalender() const;
};

// The 50 timetable colours of new options.
QList<int32_t> DefaultSchedulerColors();

// Installs the options that plan logic reads (not owned); nullptr goes back
// to the defaults.
void SetPlanOptions(TPlanOptions* AnOptions);
// The installed options, else an instance with the defaults; never nullptr.
TPlanOptions* PlanOptions();

} // namespace platform
