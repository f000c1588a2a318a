// Display formatting helpers.
#include "plan/uPlaneintraege_Format.h"

#include <QLocale>

#include <cmath>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletFileSystem.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/PlanConnection.h"
#include "plan/PlanOptions.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Termine.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uZusatzkalender.h"

namespace uPlaneintraege_Format_ {

// Turns durations, lesson counts and the plan's age into display text, reads typed durations back
// into minutes, and copies or converts tasks and calendar entries. Formatting and parsing share
// the duration format from the options, so how a bare number is read follows the user's current
// setting. Minutes are the common unit; lesson counts are converted with a lesson length from the
// plan or the caller. The day and hour marks below are what the parser searches for, so changing
// them changes the input it accepts. Copies and conversions find their target through the owner of
// the object or the global plan, and return null when there is none.
MARLET_RESOURCESTRING(SFormatTage, "T");
MARLET_RESOURCESTRING(SFormatStundeMinute, ":");
MARLET_RESOURCESTRING(SStand, "Stand");

TZETDurationDisplayFormat DauerFormat()
{
    // Read anew on each call, so a changed option takes effect with the next text.
    return platform::PlanOptions()->DurationDisplayFormat();
}

// Lesson length in minutes, 45 without a plan or its settings. A stored 0 becomes 1 because
// ParseStunden divides by the result.
float MinProDefaultStd()
{
    const TZETPlan* plan = GetPlan();
    const float m = plan && plan->Einstellungen() ? plan->Einstellungen()->MinProDefaultStd() : 45.0f;
    return m == 0 ? 1.0f : m;
}

// The calendar that keeps Liste: the plan's main calendar or an additional one.
TZETKalenderEintragList* EntryListOf(const TZETKalendereintrag* Eintrag)
{
    // The cast also yields null when the owner is some other kind of object, which callers take as
    // "no list to copy into".
    return Eintrag ? dynamic_cast<TZETKalenderEintragList*>(Eintrag->Owner()) : nullptr;
}

TZETAufgabenListe* TaskListOf(const TZETAufgabe* Aufgabe)
{
    return Aufgabe ? dynamic_cast<TZETAufgabenListe*>(Aufgabe->Owner()) : nullptr;
}

} // namespace uPlaneintraege_Format_

namespace upf = uPlaneintraege_Format_;

QString FormatDauer(const TZETZeitrahmen* Zeitrahmen, float Minuten)
{
    // Both flags are the opposite of those in FormatDauerZeit; nothing else differs between the
    // two.
    return GetDauerText(GetPlan(), true, upf::DauerFormat(), Minuten, Zeitrahmen, 0, false);
}

QString FormatDauerZeit(const TZETZeitrahmen* Zeitrahmen, float Minuten)
{
    return GetDauerText(GetPlan(), false, upf::DauerFormat(), Minuten, Zeitrahmen, 0, true);
}

QString FormatZeitspanne(TZETDateTime Von, TZETDateTime Bis)
{
    return FormatDauerZeit(nullptr, float(MinutenZwischen(Von, Bis)));
}

QString FormatStunden(bool LeerBeiNull, float Stunden)
{
    if (Stunden == 0 && LeerBeiNull)
        return QString();
    return GetStundenText(GetPlan(), upf::DauerFormat(), Stunden);
}

QString FormatFloatDigits(int32_t Nachkommastellen, double Wert)
{
    const int32_t digits = std::clamp(Nachkommastellen, 0, 15);
    // Pads with spaces on the left and never cuts: 1.5 with one decimal gives three characters and
    // one leading space. The decimal sign follows the default locale.
    return QStringLiteral("%1").arg(QLocale().toString(Wert, 'f', digits), 4);
}

float ParseDauerText(const QString& Text, float Standard, float MinProStd)
{
    QString t = Text;
    t.remove(QLatin1Char(' '));
    t = t.toUpper();
    // Tested after the spaces are gone, so blank input counts as empty too. Standard is in
    // lessons: 2 with 45 minutes each gives 90.
    if (t.isEmpty())
        return Standard * MinProStd;
    const QString dayMark = platform::ResStr(upf::SFormatTage).toUpper();
    const QString hourMark = platform::ResStr(upf::SFormatStundeMinute);
    const TZETDurationDisplayFormat format = upf::DauerFormat();
    // Without a mark the duration format decides: "90" is 90 minutes in the minutes format, while
    // "2" is 2 * MinProStd in the lessons format. The remaining format falls through to the code
    // below. Text with a mark is read the same way in every format.
    if (!t.contains(dayMark) && !t.contains(hourMark)) {
        if (format == TZETDurationDisplayFormat::diMinutes)
            return StrToFloatSicher(t);
        if (format == TZETDurationDisplayFormat::diEventHours)
            return MinProStd * StrToFloatSicher(t);
    }
    int32_t days = 0;
    int32_t hours = 0;
    int32_t minutes = 0;
    // An empty mark would be found at position 0 and wrongly split the text, hence the -1.
    const qsizetype dayAt = dayMark.isEmpty() ? -1 : t.indexOf(dayMark);
    QString daysPart;
    if (dayAt >= 0) {
        daysPart = t.left(dayAt);
        // The rest after the day mark is parsed on its own: "2T3:15" leaves "3:15", giving 2 *
        // 1440 + 3 * 60 + 15 = 3075 minutes.
        t = t.mid(dayAt + dayMark.size());
    }
    days = StrToIntSicher(daysPart);
    const qsizetype hourAt = hourMark.isEmpty() ? -1 : t.indexOf(hourMark);
    if (hourAt >= 0) {
        hours = StrToIntSicher(t.left(hourAt));
        minutes = StrToIntSicher(t.mid(hourAt + hourMark.size()));
    } else if (!t.isEmpty()) {
        // A number without an hour mark counts as lessons here, also after a day mark: the 3 in
        // "2T3" means three lessons, not three hours.
        const int32_t m = ZeitInMinuten(MinProStd * StrToFloatSicher(t));
        hours = m / 60;
        minutes = m % 60;
    }
    return float(minutes + days * 1440 + hours * 60);
}

float ParseDauer(const QString& Text, float Standard, float MinProStd)
{
    return ParseDauerText(Text, Standard, MinProStd);
}

float ParseStunden(const QString& Text)
{
    const float m = upf::MinProDefaultStd();
    // Parsing and dividing use the same length, so "1:30" at 45 minutes per lesson gives 90 / 45 =
    // 2. Empty input gives 0.
    return ParseDauerText(Text, 0, m) / m;
}

QString GetTermineText(const TZETDataObject* Objekt, const TZETVeranstaltung* Veranstaltung, bool MitDetails)
{
    if (!Veranstaltung || !Veranstaltung->Termine())
        return QString();
    const auto* planObject = dynamic_cast<const TZETStammobjekt*>(Objekt);
    QString result;
    const TZETTerminliste* appointments = Veranstaltung->Termine();
    for (int32_t i = 0; i < appointments->Count(); ++i) {
        const TZETTermin* t = appointments->GetItem(i);
        // A master object's timeframe applies to all appointments; otherwise each one is measured
        // in its own.
        const TZETZeitrahmen* frame = planObject ? planObject->Timeframe() : GetTerminZeitrahmen(t);
        // Scheduled appointments show their actual length, rounded to whole minutes; unscheduled
        // ones have only the planned length to show.
        const float minutes =
            t->Scheduled() ? float(std::lround(GetTerminDauer(t, frame))) : t->SollDauer();
        QString text = FormatDauerZeit(frame, minutes);
        if (MitDetails) {
            QString details = t->BlockID();
            details = AppendWithSeparator(details, GetObjektAnzeigetext(t->Periode(), false), QStringLiteral(", "));
            details = AppendWithSeparator(details, GetObjektlistenText(t->Lehrer(), false), QStringLiteral(", "));
            details = AppendWithSeparator(details, GetObjektlistenText(t->Raeume(), false), QStringLiteral(", "));
            if (!details.isEmpty())
                text += QStringLiteral(" [") + details + QLatin1Char(']');
        }
        result = AppendWithSeparator(result, text, QStringLiteral(" - "));
    }
    return result;
}

TZETAufgabe* CopyAufgabe(const TZETAufgabe* Aufgabe)
{
    // The owning list is both the source of the calendar and the target of the copy, so a task
    // held by no such list can't be copied.
    TZETAufgabenListe* list = upf::TaskListOf(Aufgabe);
    if (!list)
        return nullptr;
    auto* copy = NewDataObject<TZETAufgabe>(list);
    list->Add(copy);
    copy->Assign(Aufgabe);
    return copy;
}

TZETKalendereintrag* CopyKalendereintrag(const TZETKalendereintrag* Eintrag)
{
    TZETKalenderEintragList* list = upf::EntryListOf(Eintrag);
    if (!list)
        return nullptr;
    auto* copy = NewDataObject<TZETKalendereintrag>(list);
    list->Add(copy);
    copy->Assign(Eintrag);
    return copy;
}

TZETKalendereintrag* AufgabeToKalendereintrag(TZETAufgabe* Aufgabe, TZETDateTime Start, TZETDateTime Ende)
{
    TZETPlan* plan = GetPlan();
    if (!Aufgabe || !plan || !plan->Kalender())
        return nullptr;
    TZETKalenderEintragList* entries = plan->Kalender()->Eintraege();
    auto* entry = NewDataObject<TZETKalendereintrag>(entries);
    entry->Assign(Aufgabe);
    // Set after Assign so that the given times win over anything taken from the task.
    entry->SetStart(Start);
    entry->SetEnde(Ende);
    entries->Add(entry);
    // Only a task of a calendar's own task list leaves it.
    TZETAufgabenListe* tasks = upf::TaskListOf(Aufgabe);
    // Comes last because Assign still reads the task. After a removal the caller must not use
    // Aufgabe again; a task owned elsewhere stays where it is, next to the new entry.
    if (tasks && (tasks->Owner() == plan->Kalender() || dynamic_cast<TZETZusatzkalender*>(tasks->Owner())))
        tasks->Remove(Aufgabe);
    return entry;
}

TZETDateTime GetPlanChangedTime()
{
    const TZETPlan* plan = GetPlan();
    // 0 stands for "no time known", which GetPlanStandText relies on.
    return plan ? plan->Changed() : 0;
}

QString GetPlanStandText()
{
    const TZETPlan* plan = GetPlan();
    TZETDateTime time = 0;
    // With a connection only the plan's own change time counts. Without one the plan needs a file
    // name, and the file's write time steps in when the plan carries no change time. A plan with
    // neither connection nor file name gives an empty text.
    if (platform::ConnectionInfo()->Connected()) {
        time = GetPlanChangedTime();
    } else if (plan && !plan->FileName().isEmpty()) {
        time = GetPlanChangedTime();
        if (time == 0 && TMarletFileSystem::Exists(plan->FileName()))
            time = TMarletFileSystem::GetLastWriteTime(plan->FileName());
    }
    if (time == 0)
        return QString();
    return platform::ResStr(upf::SStand) + QStringLiteral(": ") + platform::FormatDateTime(QStringLiteral("hh:mm, "), time) +
           GetRelativesDatumText(QStringLiteral("dd. mmm"), time);
}
