// Plan weeks, dates and their texts.
#include "plan/uPlaneintraege_Zeit.h"

#include <QLocale>
#include <QMutex>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uPlandaten.h"

namespace uPlaneintraege_Zeit_ {

// Converts between dates, plan weeks, ISO calendar weeks and weekdays, and turns them, along with
// durations and numbers, into display text. A date is a double whose whole part is the day and
// whose fraction is the time. Going to a plan week, a date is moved by the school week's shift,
// reduced to its Monday and compared with the Monday of the timetable period; going back, the
// Monday is computed first and the school week's first day is derived from it. Week sets are first
// limited to the lesson weeks and then to the validity dates. The state kept between calls is the
// locale's format settings, guarded by a mutex, and a per-thread cache of the period's week
// starts.
MARLET_RESOURCESTRING(SAlleWochen, "Alle Wochen");
MARLET_RESOURCESTRING(SAktuelleWoche, "Aktuelle Woche");
MARLET_RESOURCESTRING(SPlanwochePrefix, "%d. Wo: ");
MARLET_RESOURCESTRING(SKalenderwochePrefix, "%d. KW: ");
MARLET_RESOURCESTRING(SKalenderwocheJahr, "%d. Woche %d");
MARLET_RESOURCESTRING(SGestern, "Gestern");
MARLET_RESOURCESTRING(SHeute, "Heute");
MARLET_RESOURCESTRING(SMorgen, "Morgen");
MARLET_RESOURCESTRING(SBis, "bis");
MARLET_RESOURCESTRING(SPlanausgabe, "Planausgabe");
MARLET_RESOURCESTRING(STage, "T");
MARLET_RESOURCESTRING(SStundeMinute, ":");
MARLET_RESOURCESTRING(SJahre, "%d Jahr(en)");
MARLET_RESOURCESTRING(SMonate, "%d Monat(en)");
MARLET_RESOURCESTRING(SAnzahlTage, "%d Tag(en)");
MARLET_RESOURCESTRING(STagMonat, "dd.mm");
MARLET_RESOURCESTRING(SDatumTag, "dd.mm.yyyy ddd");
MARLET_RESOURCESTRING(SDatumTagZeit, "dd.mm.yyyy ddd hh:mm");

// Bit n stands for week n, so bit 0 is cleared. Masking with this constant keeps stray bits from
// disturbing counts and comparisons.
constexpr uint64_t AlleWochenBits = ((uint64_t(1) << 57) - 1) & ~uint64_t(1); // weeks 1..56
constexpr double MinutenProTag = 1440.0;

double DatumTeil(TZETDateTime D)
{
    return std::trunc(D);
}

bool HatZeitanteil(TZETDateTime D)
{
    return D - std::trunc(D) != 0;
}

const TZETEinstellungen* Settings(const TZETPlan* Plan)
{
    return Plan ? Plan->Einstellungen() : nullptr;
}

int32_t WochentagNummer(TZETDay Tag)
{
    return int32_t(Tag);
}

int32_t Wochenstart(const TZETPlan* Plan)
{
    // Weekdays are numbered from 1 for Monday to 7 for Sunday, so without settings the school week
    // runs from Monday (1) to Friday (5).
    const TZETEinstellungen* s = Settings(Plan);
    return s ? int32_t(s->Wochenstart()) : 1;
}

int32_t Wochenende(const TZETPlan* Plan)
{
    const TZETEinstellungen* s = Settings(Plan);
    return s ? int32_t(s->Wochenende()) : 5;
}

// A school week that runs across the end of the calendar week (Sunday to
// Thursday, Saturday to Wednesday) starts in the calendar week before the one
// of its last day. Dates move by this many days into the calendar week that
// names their school week: 0 for a week in calendar order.
int32_t SchulwochenVerschiebung(const TZETPlan* Plan)
{
    const int32_t start = Wochenstart(Plan);
    // Sunday to Thursday is 7 > 4 and gives a shift of 1, which moves the Sunday onto the Monday
    // after it. Saturday to Wednesday is 6 > 3 and gives 2.
    return start > Wochenende(Plan) ? 8 - start : 0;
}

// The first day of the school week of plan week Woche, from the Monday of
// its calendar week.
double SchulwochenAnfang(const TZETPlan* Plan, double Montag)
{
    // For a Sunday start this is Monday + 6 - 7, the day before the Monday. A Wednesday-to-Sunday
    // week has no shift and starts at Monday + 2.
    return Montag + (Wochenstart(Plan) - 1) - (SchulwochenVerschiebung(Plan) > 0 ? 7 : 0);
}

TZETWeeks Lernwochen(const TZETPlan* Plan)
{
    const TZETEinstellungen* s = Settings(Plan);
    // The set is used as the weeks with lessons: BeschraenkeAufPlanwochen keeps the weeks it
    // contains. Without settings weeks 1 to 56 count.
    return s ? s->WochenAusgenommen() : TZETWeeks::FromBits(AlleWochenBits);
}

QString Format(const QString& Pattern, TZETDateTime D)
{
    return platform::FormatDateTime(Pattern, D, platform::PlanFormatSettings());
}

QString Format(const platform::ResString& Pattern, TZETDateTime D)
{
    return Format(platform::ResStr(Pattern), D);
}

// Weeks from the week start of A to the week start of B, with sign.
int64_t WochenDifferenz(TZETDateTime A, TZETDateTime B)
{
    const double a = platform::WochenstartDatum(A);
    const double b = platform::WochenstartDatum(B);
    // Both values are Mondays, so the division by 7 leaves no remainder; rounding first removes
    // floating-point noise. A Friday and the Monday three days later are one week apart.
    return int64_t(std::llround(b - a)) / 7;
}

// The abbreviation dot goes: "Mo." reads "Mo", "Sept." reads "Sept".
QStringList OhnePunkt(QStringList Names)
{
    for (QString& name : Names)
        if (name.endsWith(QLatin1Char('.')))
            name.chop(1);
    return Names;
}

// The plan's week of a date counted without sign from its first week; the
// signed count for bounds.
int64_t PlanwocheMitVorzeichen(const TZETPlan* Plan, TZETDateTime Datum)
{
    const TZETEinstellungen* s = Settings(Plan);
    // The week of the period's start is 1, the week before it 0 and the one before that -1.
    return 1 + WochenDifferenz(s ? s->StundenplanZeitraumVon() : 0, Datum);
}

// Effective weeks between the bounding dates; an unset bound does not bound.
TZETWeeks WirksameWochen(
    const TZETPlan* Plan, const TZETVeranstaltung* V, TZETWeeks Wochen, TZETDate PlanVon, TZETDate PlanBis)
{
    TZETWeeks result;
    if (!Plan)
        return result;
    const TZETWeeks r = BeschraenkeAufPlanwochen(Plan, Wochen);
    // The two bounds narrow each other: the later start and the earlier end win. A date of 0
    // counts as unset and leaves the other bound in force.
    const TZETDateTime von = DatumNichtVor(V ? V->GueltigVon() : 0, PlanVon);
    const TZETDateTime bis = FrueheresDatum(V ? V->GueltigBis() : 0, PlanBis);
    // Counted with sign: a bound before the first plan week starts at week
    // 1 instead of being mirrored behind it.
    const int64_t first = von == 0 ? 1 : std::max<int64_t>(1, PlanwocheMitVorzeichen(Plan, von));
    const int64_t last
        = bis == 0 ? ZETLastWeek : std::min<int64_t>(ZETLastWeek, PlanwocheMitVorzeichen(Plan, bis));
    // If the end lies before the start, the loop does not run and the set stays empty. With bounds
    // in weeks 3 and 5, a selection of weeks 4 to 10 leaves 4 and 5.
    for (int64_t w = first; w <= last; ++w)
        if (r.Contains(int(w)))
            result.Include(int(w));
    return result;
}

const QString& Komma()
{
    static const QString comma = QStringLiteral(",");
    return comma;
}

const QString& Strich()
{
    static const QString dash = QStringLiteral("-");
    return dash;
}

} // namespace uPlaneintraege_Zeit_

namespace upz = uPlaneintraege_Zeit_;

namespace platform {

const TFormatSettings& PlanFormatSettings()
{
    // Made once per locale: the tests and a language switch change it.
    static QMutex lock;
    static QString localeName;
    static TFormatSettings settings;
    const QLocale locale;
    QMutexLocker guard(&lock);
    // An empty list of day names marks the settings as not yet filled; a different locale name
    // makes them be built again.
    if (settings.ShortDayNames.isEmpty() || localeName != locale.name()) {
        settings = TFormatSettings::FromLocale(locale);
        settings.ShortDayNames = upz::OhnePunkt(settings.ShortDayNames);
        settings.ShortMonthNames = upz::OhnePunkt(settings.ShortMonthNames);
        localeName = locale.name();
    }
    return settings;
}

TZETDate WochenstartDatum(TZETDateTime Datum)
{
    const double day = upz::DatumTeil(Datum);
    // The time of day is dropped first. A Monday (1) stays where it is and a Sunday (7) goes back
    // six days, so the result is the Monday on or before the date.
    return day - (int32_t(GetWochentag(day)) - 1);
}

int32_t ISOWoche(TZETDateTime Datum, int32_t* Jahr)
{
    // The week belongs to the year of its Thursday.
    const double thursday = WochenstartDatum(Datum) + 3;
    int year = 0, month = 0, day = 0;
    DecodeDate(thursday, year, month, day);
    if (Jahr)
        *Jahr = year;
    // The days from 1 January to the Thursday, divided by 7, give the full weeks before this one.
    // For Friday, 1 January 2027 the Thursday is 31 December 2026, 364 days into its year, so the
    // result is 364 / 7 + 1 = 53 with the year 2026.
    return int32_t(std::llround(thursday - EncodeDate(year, 1, 1))) / 7 + 1;
}

} // namespace platform

// --- Plan weeks -------------------------------------------------------------

int32_t GetWochenIndex(const TZETPlan* Plan, TZETDateTime Datum)
{
    const TZETEinstellungen* s = upz::Settings(Plan);
    // 0 means "no plan week" and is also the answer for a date outside the period.
    if (!s)
        return 0;
    // Weeks in the school's own order: in a Sunday-to-Thursday school the
    // Sunday belongs to the week of the Monday after it.
    const int32_t shift = upz::SchulwochenVerschiebung(Plan);
    // The period's first and last week start, for the period last asked
    // about: an entry build asks for every occurrence of every appointment.
    struct TPeriode
    {
        double Von = 0, Bis = 0;
        int32_t Shift = 0;
        bool Gesetzt = false;
        double Start = 0, End = 0;
    };
    // One copy per thread makes a lock unnecessary. Whatever Start and End are computed from has
    // to be part of the comparison below, or a stale period would be used.
    thread_local TPeriode periode;
    const double von = s->StundenplanZeitraumVon();
    const double bis = s->StundenplanZeitraumBis();
    // Gesetzt is needed because a period of 0 to 0 without shift would equal the initial values
    // and pass for already computed.
    if (!periode.Gesetzt || periode.Von != von || periode.Bis != bis || periode.Shift != shift) {
        // The shift is added before the Monday is taken. Added afterwards, it would leave a Sunday
        // in the calendar week that is just ending.
        periode.Start = platform::WochenstartDatum(von + shift);
        periode.End = platform::WochenstartDatum(bis + shift);
        periode.Von = von;
        periode.Bis = bis;
        periode.Shift = shift;
        periode.Gesetzt = true;
    }
    const double start = periode.Start;
    const double week = platform::WochenstartDatum(Datum + shift);
    // The limits are whole weeks: a date after the period's last day but in the same week still
    // gets its number.
    if (week < start || week > periode.End)
        return 0;
    // Both are week starts already, which WochenDifferenz would take again.
    return int32_t(1 + int64_t(std::llround(week - start)) / 7);
}

int32_t GetWochenNummer(const TZETPlan* Plan, TZETDateTime Datum)
{
    const TZETEinstellungen* s = upz::Settings(Plan);
    // The distance is taken without sign, so the result is at least 1 and the week before the
    // period's start gives 2, just like the week after it. GetWochenIndex is the one that returns
    // 0 outside the period.
    return int32_t(1 + std::llabs(upz::WochenDifferenz(s ? s->StundenplanZeitraumVon() : 0, Datum)));
}

int32_t WochenZwischen(TZETDateTime A, TZETDateTime B)
{
    // Counts the calendar weeks touched, both ends included and in either order: a Friday and the
    // following Monday give 2.
    return int32_t(1 + std::llabs(upz::WochenDifferenz(A, B)));
}

int32_t GetPlanWochenAnzahl(const TZETPlan* Plan)
{
    const TZETEinstellungen* s = upz::Settings(Plan);
    // Counted in the school's own weeks, as GetWochenIndex counts them.
    const int32_t shift = upz::SchulwochenVerschiebung(Plan);
    return s ? WochenZwischen(s->StundenplanZeitraumVon() + shift, s->StundenplanZeitraumBis() + shift) : 0;
}

int32_t GetAktuelleWoche(const TZETPlan* Plan)
{
    // Gives 0 when today lies outside the timetable period, so no week of a selection matches it
    // then.
    return GetWochenIndex(Plan, platform::Clock::Today());
}

TZETDate GetWochenDatumAb(int32_t Woche, TZETDateTime Bezug)
{
    const double start = platform::WochenstartDatum(Bezug);
    // Week 0 is treated like week 1; the formula alone would return the Monday before the
    // reference week.
    return Woche == 0 ? start : start + double(Woche - 1) * 7;
}

TZETDate GetWochenDatum(const TZETPlan* Plan, int32_t Woche)
{
    // If a Sunday-to-Thursday school's period starts on a Sunday, the shift moves the reference to
    // the next day, and that Monday becomes the Monday of plan week 1.
    const TZETEinstellungen* s = upz::Settings(Plan);
    // The Monday of the plan week, counted in the school's own weeks.
    return GetWochenDatumAb(Woche, s ? s->StundenplanZeitraumVon() + upz::SchulwochenVerschiebung(Plan) : 0);
}

TZETDate GetWochentagDatum(const TZETPlan* Plan, int32_t Woche, TZETDay Tag)
{
    // The day in the school week's own order: in a Sunday-to-Thursday school
    // the Sunday of a week is the one before its Monday.
    const double monday = GetWochenDatum(Plan, Woche);
    // For Sunday to Thursday the first day is Monday - 1. Sunday has index 0 and stays there,
    // while Thursday has index 4 and lands on Monday + 3.
    return upz::SchulwochenAnfang(Plan, monday) + GetPlanTagIndex(Plan, Tag);
}

TZETDate GetPlanWochenBeginn(const TZETPlan* Plan, TZETDateTime Datum)
{
    // The first school day of the date's own week (the Monday in a school
    // that starts its week on Monday). The week number counted without sign
    // would put a date before the timetable period into a week after its
    // start.
    const double monday = platform::WochenstartDatum(Datum + upz::SchulwochenVerschiebung(Plan));
    return upz::SchulwochenAnfang(Plan, monday);
}

TZETDate GetPlanWochenEnde(const TZETPlan* Plan, TZETDateTime Datum)
{
    // The result is the last school day itself, whereas the end that GetPlanWochenZeitraum returns
    // is the day after it.
    return GetPlanWochenBeginn(Plan, Datum) + GetTageProWoche(Plan) - 1;
}

void GetPlanWochenZeitraum(const TZETPlan* Plan, int32_t Woche, TZETDateTime& Start, TZETDateTime& Ende)
{
    // Exactly the school days from the week's start to its end, in their own
    // order: Wednesday to Sunday, or the Sunday before to Thursday.
    Start = upz::SchulwochenAnfang(Plan, GetWochenDatum(Plan, Woche));
    // The end is exclusive: a Monday-to-Friday week ends on Saturday at 0:00, so times during the
    // Friday still lie inside.
    Ende = Start + GetTageProWoche(Plan);
}

bool IstPlanWochentag(const TZETPlan* Plan, TZETDay Tag)
{
    // The position within the school week is compared, not the day number, so weeks across the
    // Sunday work too. In a Sunday-to-Thursday school Friday has index 5 - 7 + 7 = 5, which is not
    // below the 5 school days.
    return Tag != TZETDay::zetNoDay && GetPlanTagIndex(Plan, Tag) < GetTageProWoche(Plan);
}

uint16_t GetKalenderwoche(int32_t Woche, TZETDateTime Bezug)
{
    if (Woche == 0)
        return 0;
    // The reference is moved by whole weeks before the ISO number is taken, so numbers restart
    // correctly at the turn of the year. Adding to the week number would run past 52 or 53.
    return uint16_t(platform::ISOWoche(Bezug + double(Woche - 1) * 7));
}

// --- Week selection ---------------------------------------------------------

int32_t GetWochenauswahlAnzahl(const TZETPlan* Plan)
{
    // The "all weeks" choice at index 0 is not included, so this number is also the highest index
    // of the selection.
    return Plan ? GetPlanWochenAnzahl(Plan) + Plan->Zeitraeume()->Count() : 0;
}

void GetWochenauswahl(const TZETPlan* Plan, int32_t Index, int32_t& Woche, TZETZeitraum*& Zeitraum)
{
    // Both outputs are cleared first: for index 0, or without a plan, the caller gets week 0 and
    // no time window.
    Woche = 0;
    Zeitraum = nullptr;
    if (!Plan || Index <= 0)
        return;
    const int32_t windows = Plan->Zeitraeume()->Count();
    // The time windows come before the weeks. With two windows, index 2 is the second window (item
    // 1) and index 5 is plan week 3.
    if (Index > windows)
        Woche = Index - windows;
    else
        Zeitraum = Plan->Zeitraeume()->GetItem(Index - 1);
}

QString GetWochenauswahlText(const TZETPlan* Plan, int32_t Index, bool MitPlanwoche, bool KurzesDatum)
{
    if (Index <= 0 || !Plan)
        return platform::ResStr(upz::SAlleWochen);
    const int32_t windows = Plan->Zeitraeume()->Count();
    if (Index <= windows)
        return Plan->Zeitraeume()->GetItem(Index - 1)->Kuerzel();
    const int32_t w = Index - windows;
    const double monday = GetWochenDatum(Plan, w);
    const double last = monday + GetTageProWoche(Plan) - 1;
    QString dates;
    // The week containing today shows a fixed text in place of its dates; the week number prefix
    // is still put in front.
    if (w == GetAktuelleWoche(Plan))
        dates = platform::ResStr(upz::SAktuelleWoche);
    else {
        // A week across two months (or years) names the month (and year) of
        // its first day too: "29.-2. Apr 2027" would be read as April.
        int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
        platform::DecodeDate(monday, y1, m1, d1);
        platform::DecodeDate(last, y2, m2, d2);
        QString first = QStringLiteral("d.");
        // The year is tested first, because a week across New Year changes the month as well and
        // the month pattern would leave out the year.
        if (y1 != y2)
            first = KurzesDatum ? QStringLiteral("d.mm.yy") : QStringLiteral("d. mmm yyyy");
        else if (m1 != m2)
            first = KurzesDatum ? QStringLiteral("d.mm.") : QStringLiteral("d. mmm");
        dates = upz::Format(first, monday) + QLatin1Char('-')
            + upz::Format(KurzesDatum ? QStringLiteral("d.mm.") : QStringLiteral("d. mmm yyyy"), last);
    }
    const QString prefix = MitPlanwoche
        ? platform::ResFormat(upz::SPlanwochePrefix, w)
        : platform::ResFormat(upz::SKalenderwochePrefix, platform::ISOWoche(monday));
    return prefix + dates;
}

// --- Week sets --------------------------------------------------------------

int32_t ZaehleWochen(TZETWeeks Wochen)
{
    // An empty set counts 0 here, although IstAlleWochen reads it as "all weeks".
    return int32_t(std::popcount(Wochen.Bits() & upz::AlleWochenBits));
}

bool IstAlleWochen(const TZETPlan* Plan, TZETWeeks Wochen)
{
    const uint64_t bits = Wochen.Bits() & upz::AlleWochenBits;
    // "All weeks" has three forms: nothing selected, weeks 1 to 56 selected, or exactly the lesson
    // weeks selected.
    return bits == 0 || bits == upz::AlleWochenBits
        || bits == (upz::Lernwochen(Plan).Bits() & upz::AlleWochenBits);
}

TZETWeeks BeschraenkeAufPlanwochen(const TZETPlan* Plan, TZETWeeks Wochen)
{
    const TZETWeeks lessonWeeks = upz::Lernwochen(Plan);
    // Has to come before the intersection: an empty selection means no restriction, but
    // intersected it would leave no week.
    if (IstAlleWochen(Plan, Wochen))
        return lessonWeeks;
    // An empty set of lesson weeks does not restrict a selection. With lesson weeks 1 to 40, a
    // selection of 38 to 42 is cut to 38 to 40.
    const uint64_t plan = lessonWeeks.IsEmpty() ? upz::AlleWochenBits : lessonWeeks.Bits();
    return TZETWeeks::FromBits(Wochen.Bits() & plan & upz::AlleWochenBits);
}

TZETWeeks GetWirksameWochen(const TZETVeranstaltung* Veranstaltung, TZETWeeks Wochen)
{
    const TZETPlan* plan = Veranstaltung ? Veranstaltung->Plan() : nullptr;
    const TZETEinstellungen* s = upz::Settings(plan);
    // Bounds by the validity dates of the settings, while GetWirksameStundenplanWochen bounds by
    // the timetable period. Both also apply the event's own validity, and both return an empty set
    // without settings.
    return s ? upz::WirksameWochen(plan, Veranstaltung, Wochen, s->GueltigVon(), s->GueltigBis())
             : TZETWeeks();
}

TZETWeeks GetWirksameStundenplanWochen(const TZETVeranstaltung* Veranstaltung, TZETWeeks Wochen)
{
    const TZETPlan* plan = Veranstaltung ? Veranstaltung->Plan() : nullptr;
    const TZETEinstellungen* s = upz::Settings(plan);
    return s ? upz::WirksameWochen(
               plan, Veranstaltung, Wochen, s->StundenplanZeitraumVon(), s->StundenplanZeitraumBis())
             : TZETWeeks();
}

TZETWeeks GetVeranstaltungWochen(const TZETVeranstaltung* Veranstaltung)
{
    return Veranstaltung ? GetWirksameWochen(Veranstaltung, Veranstaltung->Weeks()) : TZETWeeks();
}

TZETWeeks GetVeranstaltungStundenplanWochen(const TZETVeranstaltung* Veranstaltung)
{
    return Veranstaltung ? GetWirksameStundenplanWochen(Veranstaltung, Veranstaltung->Weeks()) : TZETWeeks();
}

TZETWeeks GetTerminWochen(const TZETTermin* Termin)
{
    if (!Termin)
        return TZETWeeks();
    // The week set of a period replaces that of the event instead of being intersected with it;
    // the event's validity dates still limit the result.
    if (const TZETPeriode* period = Termin->Periode())
        return GetWirksameWochen(Termin->Veranstaltung(), period->Wochen());
    return GetVeranstaltungWochen(Termin->Veranstaltung());
}

TZETWeeks GetTerminStundenplanWochen(const TZETTermin* Termin)
{
    if (!Termin)
        return TZETWeeks();
    // The same precedence as in GetTerminWochen, but bounded by the timetable period.
    if (const TZETPeriode* period = Termin->Periode())
        return GetWirksameStundenplanWochen(Termin->Veranstaltung(), period->Wochen());
    return GetVeranstaltungStundenplanWochen(Termin->Veranstaltung());
}

// --- Week texts -------------------------------------------------------------

QString GetKalenderwocheNummerText(const TZETPlan* Plan, int32_t Woche)
{
    const TZETEinstellungen* s = upz::Settings(Plan);
    // Week 0 gives the text "0", since GetKalenderwoche returns 0 for it.
    return QString::number(GetKalenderwoche(Woche, s ? s->StundenplanZeitraumVon() : 0));
}

QString GetWochenListeText(TZETWeeks Wochen, TZETDateTime Von, TZETDateTime Bis)
{
    QString result;
    // Weeks above the set's width are never in it: the walk ends there.
    double d = Von;
    // Von counts as a day of week 1, and Bis is exclusive. The date moves along with the week
    // number, so the printed calendar weeks follow the ISO count across the turn of the year.
    for (int w = 1; d < Bis && w < TZETWeeks::Width; ++w, d += 7)
        if (Wochen.Contains(w))
            result = AppendWithSeparator(result, QString::number(platform::ISOWoche(d)), upz::Komma());
    return result;
}

QString GetWochenBereichText(const TZETPlan* Plan, TZETWeeks Wochen)
{
    QString result;
    const uint64_t bits = Wochen.Bits() & upz::AlleWochenBits;
    // An empty text stands for "no restriction", be it an empty set or weeks 1 to 56.
    if (Wochen.IsEmpty() || bits == upz::AlleWochenBits)
        return result;
    // The upper limit is the plan's last week, so selected weeks beyond it do not appear in the
    // text.
    const int32_t last = std::min<int32_t>(GetPlanWochenAnzahl(Plan), TZETWeeks::Width - 1);
    for (int w = 1; w <= last; ++w) {
        if (!Wochen.Contains(w))
            continue;
        const QString text = GetKalenderwocheNummerText(Plan, w);
        // Runs are shortened: the first week of a run is printed after a comma, inner weeks are
        // skipped, and the last one follows a dash, or a comma if the run has just two weeks. If
        // plan week 1 is calendar week 36, weeks 1, 2, 3 and 5 give "36-38,40", and weeks 1 and 2
        // give "36,37". The test against last closes a run at the end of the plan even if the next
        // week is selected.
        if (result.isEmpty() || !Wochen.Contains(w - 1))
            result = AppendWithSeparator(result, text, upz::Komma());
        else if (w != last && Wochen.Contains(w + 1))
            continue;
        else
            result = AppendWithSeparator(result, text, Wochen.Contains(w - 2) ? upz::Strich() : upz::Komma());
    }
    return result;
}

QString GetKalenderwocheText(TZETDateTime Datum)
{
    if (Datum <= 0)
        return platform::ResStr(upz::SAlleWochen);
    int32_t year = 0;
    // The year printed is the one the ISO week belongs to, which around New Year can differ from
    // the year of the date.
    const int32_t week = platform::ISOWoche(Datum, &year);
    return platform::ResFormat(upz::SKalenderwocheJahr, week, year);
}

QString GetKalenderwochenText(int32_t Woche, TZETDateTime Bezug)
{
    if (Woche <= 0)
        return platform::ResStr(upz::SAlleWochen);
    const double monday = GetWochenDatumAb(Woche, Bezug);
    // The text spans the full calendar week up to Sunday, independent of the school days.
    const double sunday = monday + 6;
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    platform::DecodeDate(monday, y1, m1, d1);
    platform::DecodeDate(sunday, y2, m2, d2);
    // The first day names its month just when it differs from that of the Sunday, as in a week
    // from 29 March to 4 April.
    const QString from = y1 == y2 && m1 == m2 ? upz::Format(QStringLiteral("dd."), monday)
                                              : upz::Format(QStringLiteral("dd. mmm "), monday);
    return platform::ResFormat(upz::SKalenderwochePrefix, GetKalenderwoche(Woche, Bezug)) + from
        + QLatin1Char('-') + upz::Format(QStringLiteral("dd. mmm yy"), sunday);
}

QString GetPlanKalenderwochenText(const TZETPlan* Plan, int32_t Woche)
{
    const TZETEinstellungen* s = upz::Settings(Plan);
    return GetKalenderwochenText(Woche, s ? s->StundenplanZeitraumVon() : 0);
}

// --- Days of the plan week --------------------------------------------------

TZETDay GetWochentag(TZETDateTime Datum)
{
    // Day 0, 30 December 1899, was a Saturday.
    const int64_t day = int64_t(std::floor(Datum));
    // The remainder of a negative number is negative in C++, so 7 is added and the remainder taken
    // again. Day 0 gives -2, then 5, then 6 for Saturday; day 2 gives 1 for Monday.
    return TZETDay(((day - 2) % 7 + 7) % 7 + 1);
}

int32_t GetPlanTagOffset(const TZETPlan* Plan, TZETDay Tag)
{
    return ((upz::WochentagNummer(Tag) - upz::Wochenstart(Plan)) % 7 + 7) % 7;
}

int32_t GetPlanTagIndex(const TZETPlan* Plan, TZETDay Tag)
{
    const int32_t start = upz::Wochenstart(Plan);
    const int32_t day = upz::WochentagNummer(Tag);
    // Counts from 0 at the school week's first day. If the week starts on Wednesday (3), Friday
    // gives 5 - 3 = 2 and Monday gives 1 - 3 + 7 = 5.
    return day >= start ? day - start : day - start + 7;
}

int32_t GetTageProWoche(const TZETPlan* Plan)
{
    // The offset of the last day plus one: for Sunday to Thursday (4 - 7 + 7) + 1 = 5, for
    // Wednesday to Sunday (7 - 3) + 1 = 5.
    return GetPlanTagOffset(Plan, TZETDay(upz::Wochenende(Plan))) + 1;
}

TZETDay GetPlanWochentag(const TZETPlan* Plan, int32_t N)
{
    // The reverse of GetPlanTagIndex for N from 0 to 6; other values of N wrap around. With a
    // Sunday start (7), N = 1 gives (1 + 7 - 1) % 7 + 1 = 1, the Monday.
    return TZETDay(((N + upz::Wochenstart(Plan) - 1) % 7 + 7) % 7 + 1);
}

TZETDay PlanTagZuWochentag(const TZETPlan* Plan, int32_t N)
{
    return GetPlanWochentag(Plan, N);
}

bool IstWochentagImBereich(const TZETPlan* Plan, TZETDay Tag, TZETDay Von, TZETDay Bis)
{
    const int32_t t = upz::WochentagNummer(Tag), v = upz::WochentagNummer(Von), b = upz::WochentagNummer(Bis);
    if (v <= b)
        return v <= t && t <= b;
    // The range runs over the weekend: from Von to the end of the school week, or from its start
    // to Bis. In a Monday-to-Friday school, Thursday to Tuesday contains Thursday, Friday, Monday
    // and Tuesday, but neither Wednesday nor Saturday.
    return (v <= t && t <= upz::Wochenende(Plan)) || (upz::Wochenstart(Plan) <= t && t <= b);
}

int32_t GetTagAbstand(const TZETPlan* Plan, TZETDay Tag, TZETDay Von, TZETDay Bis)
{
    const int32_t t = upz::WochentagNummer(Tag), v = upz::WochentagNummer(Von), b = upz::WochentagNummer(Bis);
    if (v > b && t < v)
        return upz::Wochenende(Plan) - v + t;
    return t - v;
}

namespace uPlaneintraege_Zeit_ {

// Day names by ISO weekday; the locale lists start on Sunday.
QString Tagesname(TZETDay Tag, bool Lang)
{
    const int32_t day = WochentagNummer(Tag);
    // Values outside 1 to 7, which name no weekday, give an empty text instead of another day's
    // name.
    if (day < 1 || day > 7)
        return QString();
    const platform::TFormatSettings& fs = platform::PlanFormatSettings();
    const QStringList& names = Lang ? fs.LongDayNames : fs.ShortDayNames;
    // Sunday is 7 here but stands first in the locale's list: 7 % 7 = 0, while Monday to Saturday
    // keep 1 to 6.
    const int index = day % 7;
    return index < names.size() ? names[index] : QString();
}

} // namespace uPlaneintraege_Zeit_

QString GetWochentagName(TZETDay Tag)
{
    return upz::Tagesname(Tag, false);
}

QString GetWochentagLangname(TZETDay Tag)
{
    return upz::Tagesname(Tag, true);
}

QString GetPlanWochentagName(const TZETPlan* Plan, int32_t N)
{
    return GetWochentagName(GetPlanWochentag(Plan, N));
}

QString GetPlanWochentagLangname(const TZETPlan* Plan, int32_t N)
{
    return GetWochentagLangname(GetPlanWochentag(Plan, N));
}

// --- Overlaps ---------------------------------------------------------------

bool ZeitraeumeUeberschneiden(TZETDateTime S1, TZETDateTime E1, TZETDateTime S2, TZETDateTime E2)
{
    // The ends are exclusive: 8:00 to 9:00 and 9:00 to 10:00 do not overlap, so back-to-back
    // lessons are no clash.
    return (S1 <= S2 && S2 < E1) || (S2 <= S1 && S1 < E2);
}

bool ZeitraeumeSchnitt(
    TZETDateTime& S, TZETDateTime& E, TZETDateTime S1, TZETDateTime E1, TZETDateTime S2, TZETDateTime E2)
{
    // S and E are written even if the ranges do not meet, and E can then lie before S. They are
    // meaningful as a range only when the function returns true.
    S = S1 > S2 ? S1 : S2;
    E = E1 < E2 ? E1 : E2;
    return ZeitraeumeUeberschneiden(S1, E1, S2, E2);
}

bool TageszeitenUeberschneiden(TZETDateTime S1, TZETDateTime E1, TZETDateTime S2, TZETDateTime E2)
{
    // The dates are discarded, so two lessons on different days overlap if their clock times do.
    return ZeitraeumeUeberschneiden(GetTageszeit(S1), GetTageszeit(E1), GetTageszeit(S2), GetTageszeit(E2));
}

bool TageszeitenSchnitt(
    TZETDateTime& S, TZETDateTime& E, TZETDateTime S1, TZETDateTime E1, TZETDateTime S2, TZETDateTime E2)
{
    // The later start and the earlier end of the full values.
    ZeitraeumeSchnitt(S, E, S1, E1, S2, E2);
    return TageszeitenUeberschneiden(S1, E1, S2, E2);
}

bool TageUeberschneiden(TZETDateTime S1, TZETDateTime E1, TZETDateTime S2, TZETDateTime E2)
{
    const double s1 = upz::DatumTeil(S1), e1 = upz::DatumTeil(E1), s2 = upz::DatumTeil(S2),
                 e2 = upz::DatumTeil(E2);
    // Here both end days belong to the range: one that ends on the day the other starts does
    // overlap, unlike in ZeitraeumeUeberschneiden.
    return (s1 <= s2 && s2 <= e1) || (s2 <= s1 && s1 <= e2);
}

// --- Time of day and minutes ------------------------------------------------

TZETTime GetTageszeit(TZETDateTime D)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    platform::DecodeTime(D, hour, minute, second, msec);
    // Seconds and milliseconds are set to zero, so times within the same minute compare equal.
    return platform::EncodeTime(hour, minute, 0, 0);
}

bool IstMitternacht(TZETDateTime D)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    platform::DecodeTime(D, hour, minute, second, msec);
    // Seconds are ignored: 0:00:30 still counts as midnight, whereas HatZeitanteil reports it as a
    // time.
    return hour == 0 && minute == 0;
}

TZETDateTime GetEndzeit(TZETDateTime Start, TZETDateTime Ende)
{
    // An end on the start's day without a time means the end of that day: a start on 5 May at 8:00
    // with the end 5 May becomes an end on 6 May at 0:00.
    if (upz::DatumTeil(Ende) == upz::DatumTeil(Start) && !upz::HatZeitanteil(Ende))
        return Ende + 1;
    return Ende;
}

void OrdneVonBis(TZETDateTime& A, TZETDateTime& B)
{
    if (A > B)
        std::swap(A, B);
}

void NimmFrueheren(TZETDateTime& A, TZETDateTime B)
{
    // A date B of 0 or less is unset and leaves A alone. An A of 0 also stays, as no positive date
    // is below it; FrueheresDatum would take B in that case.
    if (B > 0 && B < A)
        A = B;
}

namespace uPlaneintraege_Zeit_ {

// An unset date (0) gives way to the other one.
TZETDateTime GesetztesDatum(TZETDateTime A, TZETDateTime B, bool Spaeter)
{
    if (B == 0)
        return A;
    if (A == 0)
        return B;
    return Spaeter ? std::max(A, B) : std::min(A, B);
}

} // namespace uPlaneintraege_Zeit_

TZETDateTime SpaeteresDatum(TZETDateTime A, TZETDateTime B)
{
    return upz::GesetztesDatum(A, B, true);
}

TZETDateTime FrueheresDatum(TZETDateTime A, TZETDateTime B)
{
    return upz::GesetztesDatum(A, B, false);
}

TZETDateTime DatumNichtVor(TZETDateTime A, TZETDateTime B)
{
    // An unset A takes the bound; otherwise the later of the two counts, so a set date is raised
    // to B but not lowered.
    return A == 0 ? B : std::max(A, B);
}

TZETTime MinutenZuZeit(int32_t M)
{
    // The minutes must lie within one day: negative values and 1440 or more give 0. ZeitAusMinuten
    // has no such limit and turns 1500 into one day and one hour.
    if (M < 0 || M / 60 > 23)
        return 0;
    return platform::EncodeTime(M / 60, M % 60, 0, 0);
}

TZETDateTime ZeitAusMinuten(int32_t M)
{
    // Widened to 64 bits before the multiplication, since 32 bits would overflow from 35792
    // minutes on.
    return platform::MSecsToDateTime(int64_t(M) * 60000);
}

TZETTime MinutenZuUhrzeit(float X)
{
    // The nearest whole minute, halves to even; minutes of one day.
    const double n = std::nearbyint(double(X));
    // The negated comparison also catches NaN. Values of a day or more go through milliseconds
    // because hours above 23 do not fit a clock time; negative and non-finite values give 0.
    if (!(n >= 0) || n >= upz::MinutenProTag)
        return n > 0 && std::isfinite(n) ? platform::MSecsToDateTime(int64_t(n) * 60000) : 0;
    const int minutes = int(n);
    return platform::EncodeTime(minutes / 60, minutes % 60, 0, 0);
}

TZETDateTime AddMinuten(TZETDateTime D, float M)
{
    if (!std::isfinite(M))
        return D;
    // Fractions of a minute are cut towards zero, so 1.9 adds one minute and -1.9 takes one away.
    // The sum is formed in whole milliseconds, because most minutes have no exact value as a
    // fraction of a day.
    return platform::MSecsToDateTime(platform::DateTimeToMSecs(D) + int64_t(std::trunc(double(M))) * 60000);
}

int32_t ZeitInMinuten(float X)
{
    if (!std::isfinite(X))
        return 0;
    // Halves are rounded away from zero, so 2.5 gives 3, while MinutenZuUhrzeit rounds halves to
    // even and gives 2.
    return int32_t(std::lround(double(X)));
}

int32_t MinutenZwischen(TZETDateTime A, TZETDateTime B)
{
    // The order of the arguments does not matter. 8:00 to 8:45 is 0.03125 of a day, times 1440 is
    // 45; the rounding absorbs the inexact fractions of other times.
    return ZeitInMinuten(float(std::fabs(A - B) * upz::MinutenProTag));
}

void SetzeZeitraumVariant(TZETDateTime& V, TZETDateTime Ende, TZETDateTime Start)
{
    V = Start;
    // An end at midnight is the exclusive end of the day before, so one day is taken off: 6 May at
    // 0:00 is stored as 5 May. An end of 0 is unset and the start remains.
    if (Ende != 0)
        V = IstMitternacht(Ende) ? Ende - 1 : Ende;
}

// --- Lessons, time units and durations --------------------------------------

namespace uPlaneintraege_Zeit_ {

float Teiler(float Value)
{
    // A divisor of zero or a non-finite one becomes 1, which leaves the divided value unchanged
    // instead of making it infinite or NaN.
    return Value == 0 || !std::isfinite(Value) ? 1.0f : Value;
}

float MinutenProLektion(const TZETPlan* Plan, const TZETZeitrahmen* Zeitrahmen)
{
    // The time frame's lesson length takes precedence over the plan's default; with neither, a
    // lesson has 45 minutes.
    if (Zeitrahmen)
        return Teiler(float(Zeitrahmen->MinutenProStd()));
    const TZETEinstellungen* s = Settings(Plan);
    return Teiler(s ? s->MinProDefaultStd() : 45.0f);
}

} // namespace uPlaneintraege_Zeit_

float MinutenInStunden(float Minuten, float MinProStd)
{
    return Minuten / upz::Teiler(MinProStd);
}

float MinutenInPlanStunden(const TZETPlan* Plan, const TZETZeitrahmen* Zeitrahmen, float Minuten)
{
    return Minuten / upz::MinutenProLektion(Plan, Zeitrahmen);
}

float MinutenInEinheiten(const TZETPlan* Plan, const TZETZeitrahmen* Zeitrahmen, float Minuten)
{
    if (!Zeitrahmen)
        return Minuten / upz::MinutenProLektion(Plan, nullptr);
    // The length of one unit: a lesson of 45 minutes with 3 units has units of 15 minutes, so 90
    // minutes are 6 units.
    const float unit = float(Zeitrahmen->MinutenProStd()) / upz::Teiler(float(Zeitrahmen->EinheitenProStd()));
    return Minuten / upz::Teiler(unit);
}

float StundenInMinuten(const TZETPlan* Plan, float Stunden)
{
    const TZETEinstellungen* s = upz::Settings(Plan);
    return Stunden * (s ? s->MinProDefaultStd() : 45.0f);
}

float AufStatistikWochenRechnen(const TZETPlan* Plan, float Wert)
{
    const TZETEinstellungen* s = upz::Settings(Plan);
    return Wert * (s ? s->StatistikWochenAnzahl() : 1.0f);
}

QString GetDauerText(const TZETPlan* Plan, bool LeerBeiNull, TZETDurationDisplayFormat Modus, float Minuten,
    const TZETZeitrahmen* Zeitrahmen, int32_t Nachkommastellen, bool ZeitStattBruch)
{
    // Zero is settled before the mode is looked at, so the mode has no influence on how it is
    // shown.
    if (Minuten == 0)
        return LeerBeiNull ? QString() : FormatZahlNachkomma(Nachkommastellen, 0);
    if (Modus == TZETDurationDisplayFormat::diMinutes)
        return QString::number(ZeitInMinuten(Minuten));
    if (Modus == TZETDurationDisplayFormat::diEventHours) {
        const float lessons = Minuten / upz::MinutenProLektion(Plan, Zeitrahmen);
        const bool fraction = lessons != std::trunc(lessons);
        const bool wholeMinutes = Minuten == std::trunc(Minuten);
        // Lessons are printed as a number unless the caller prefers a time and the value is a
        // broken number of lessons but a whole number of minutes. With 45-minute lessons, 90
        // minutes give 2, while 60 minutes would be 1.333 and go on to the hour format below.
        if (!(ZeitStattBruch && fraction && wholeMinutes))
            return FormatZahlNachkomma(Nachkommastellen, lessons);
    }
    const int32_t m = ZeitInMinuten(Minuten);
    int32_t days = 0, hours = 0, minutes = 0;
    // From 1440 minutes on, days are split off: 1500 minutes become 1 day, 1 hour and 0 minutes.
    if (m >= 1440) {
        days = m / 1440;
        hours = (m % 1440) / 60;
        minutes = (m % 1440) % 60;
    } else {
        hours = m / 60;
        minutes = m % 60;
    }
    QString result = days != 0 ? QString::number(days) + platform::ResStr(upz::STage) : QString();
    // The clock part is left out for whole days, so 2880 minutes show just the two days.
    if (hours != 0 || minutes != 0) {
        result = AppendWithSeparator(result, QString::number(hours), QStringLiteral(" "));
        const QString mm = (minutes < 0 ? QStringLiteral("-") : QString())
            + QStringLiteral("%1").arg(std::abs(minutes), 2, 10, QLatin1Char('0'));
        result = AppendWithSeparator(result, mm, platform::ResStr(upz::SStundeMinute));
    }
    return result;
}

QString GetStundenText(const TZETPlan* Plan, TZETDurationDisplayFormat Modus, float Stunden)
{
    const TZETEinstellungen* s = upz::Settings(Plan);
    return GetDauerText(
        Plan, false, Modus, StundenInMinuten(Plan, Stunden), nullptr, s ? s->Nachkommastellen() : 0, false);
}

QString GetDauerZwischenText(const TZETPlan* Plan, TZETDateTime Start, TZETDateTime Ende)
{
    // Asks for lessons, with a time in place of a fraction: at 45 minutes per lesson, 8:00 to 9:30
    // gives "2" and 8:00 to 9:00 gives "1:00".
    return GetDauerText(Plan, false, TZETDurationDisplayFormat::diEventHours,
        float(MinutenZwischen(Start, Ende)), nullptr, 0, true);
}

namespace uPlaneintraege_Zeit_ {

// The number with group separators and the given decimals; with Optional
// the trailing zeros of the decimals go.
QString Zahltext(double X, int Decimals, bool Optional)
{
    if (!std::isfinite(X))
        return QString::number(X);
    QString text = QLocale().toString(X, 'f', Decimals);
    const QChar point = QLocale().decimalPoint().at(0);
    // Limited to texts with decimals, because otherwise 100 would lose its zeros. 2.500 becomes
    // 2.5, and 2.000 first loses its zeros and then the bare decimal point.
    if (Optional && Decimals > 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    // A value that rounds to zero shows no sign.
    if (text.startsWith(QLocale().negativeSign())) {
        // Looks for a digit other than 0 in the finished text, since rounding decides the matter:
        // -0.0004 with three decimals would otherwise read "-0".
        bool zero = true;
        for (QChar c : text)
            zero = zero && !(c.isDigit() && c != QLatin1Char('0'));
        if (zero)
            text.remove(0, QLocale().negativeSign().size());
    }
    return text;
}

} // namespace uPlaneintraege_Zeit_

QString FormatZahl(double X)
{
    return upz::Zahltext(X, 3, true);
}

QString FormatZahlNachkomma(int32_t Nachkommastellen, double X)
{
    // Fewer than one decimal does not mean rounding to whole numbers but a free format with up to
    // three decimals: 1.25 stays 1.25. From 1 on the count is fixed, so 2 with two decimals keeps
    // both zeros.
    if (Nachkommastellen < 1)
        return FormatZahl(X);
    return upz::Zahltext(X, std::min(Nachkommastellen, 15), false);
}

QString GetZeitdauerText(int32_t Tage)
{
    // Years count 365 and months 30 days, and the remainder is dropped: 400 days read as 1 year,
    // 45 days as 1 month, and 29 days stay days.
    if (Tage / 365 > 0)
        return platform::ResFormat(upz::SJahre, Tage / 365);
    if (Tage / 30 > 0)
        return platform::ResFormat(upz::SMonate, Tage / 30);
    return platform::ResFormat(upz::SAnzahlTage, Tage);
}

QString GetTageDauerText(TZETDateTime Von, TZETDateTime Bis)
{
    // Both end days count and their order does not matter: Monday to Friday gives 5, and two times
    // on the same day give 1.
    const int64_t days
        = std::max<int64_t>(1, std::llabs(std::llround(upz::DatumTeil(Bis) - upz::DatumTeil(Von))) + 1);
    return QString::number(days) + platform::ResStr(upz::STage);
}

// --- Further helpers --------------------------------------------------------

int32_t StrToIntSicher(const QString& Text)
{
    bool ok = false;
    // Blanks around the number are allowed. Text that is no number or exceeds the int range gives
    // 0, which the caller cannot tell from an entered 0.
    const int32_t value = Text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

float StrToFloatSicher(const QString& Text)
{
    bool ok = false;
    // Reads the number in the default locale, so the decimal sign has to match the one FormatZahl
    // writes.
    const float value = QLocale().toFloat(Text.trimmed(), &ok);
    return ok ? value : 0.0f;
}

bool IstZwischen(uint8_t Wert, uint8_t A, uint8_t B)
{
    // The bounds may come in either order, and both belong to the range.
    return std::min(A, B) <= Wert && Wert <= std::max(A, B);
}

QString GetSchienenText(int32_t Index)
{
    // The position in this table is the index: 0 to 4 are A to E, followed by 5 for X, 6 for Y and
    // 7 for #. GetSchienenIndex repeats the places of X and Y, so both must change together.
    static const char* const letters[] = { "A", "B", "C", "D", "E", "X", "Y", "#" };
    if (Index < 0 || Index >= int32_t(std::size(letters)))
        return QString();
    return QString::fromLatin1(letters[Index]);
}

int32_t GetSchienenIndex(const QString& Text)
{
    if (Text.isEmpty())
        return 0;
    const QChar c = Text.at(0);
    // The sign # is read back as -1, not as its table position 7.
    if (c == QLatin1Char('#'))
        return -1;
    if (c == QLatin1Char('X'))
        return 5;
    if (c == QLatin1Char('Y'))
        return 6;
    // Other characters give their distance from A, without a range check: C gives 2, a lower-case
    // c gives 34. Just the first character of the text matters.
    return int32_t(c.unicode()) - int32_t('A');
}

QString GetPlanausgabeText(int32_t Nummer)
{
    if (Nummer == 0)
        return QString();
    return platform::ResStr(upz::SPlanausgabe) + QLatin1Char(' ') + QString::number(Nummer);
}

// --- Date and time texts ----------------------------------------------------

QString GetDatumKurzText(TZETDateTime D)
{
    // A date of 0 is unset and gives an empty text, which the other date texts below follow as
    // well.
    return D == 0 ? QString() : upz::Format(platform::PlanFormatSettings().ShortDateFormat, D);
}

QString GetTagMonatText(TZETDateTime D)
{
    return D == 0 ? QString() : upz::Format(upz::STagMonat, D);
}

QString GetDatumText(TZETDateTime D)
{
    return D == 0 ? QString() : upz::Format(QStringLiteral("ddd dd.mm.yyyy"), D);
}

QString GetUhrzeitText(TZETDateTime D)
{
    // The whole first minute of a day counts as "no time", while GetZeitText leaves the text empty
    // just for a value without any fraction.
    return IstMitternacht(D) ? QString() : upz::Format(QStringLiteral("hh:mm"), D);
}

QString GetZeitText(TZETDateTime D)
{
    return upz::HatZeitanteil(D) ? upz::Format(QStringLiteral("hh:mm"), D) : QString();
}

QString GetZeitstempelText(TZETDateTime D)
{
    return D == 0 ? QString() : upz::Format(QStringLiteral("ddd, dd.mm.yyyy hh:mm:ss"), D);
}

QString GetDatumBisText(TZETDateTime Von, TZETDateTime Bis)
{
    // An end that is unset (0) or not after the start is left out, so a single day shows one date.
    if (Bis <= Von)
        return GetDatumText(Von);
    return GetDatumText(Von) + QLatin1Char(' ') + platform::ResStr(upz::SBis) + QLatin1Char(' ')
        + GetDatumText(Bis);
}

QString GetZeitspanneText(TZETDateTime Von, TZETDateTime Bis)
{
    return AppendWithSeparator(GetZeitText(Von), GetZeitText(Bis), upz::Strich());
}

QString GetRelativesDatumText(const QString& Format, TZETDateTime D)
{
    const double day = upz::DatumTeil(D);
    if (day == 0)
        return QString();
    // Today is read once, so the three comparisons use the same day even if midnight passes in
    // between.
    const double today = platform::Clock::Today();
    if (day == today - 1)
        return platform::ResStr(upz::SGestern);
    if (day == today)
        return platform::ResStr(upz::SHeute);
    if (day == today + 1)
        return platform::ResStr(upz::SMorgen);
    return upz::Format(Format, D);
}

QString GetVonBisText(TZETDateTime Von, TZETDateTime Bis)
{
    // A start at midnight marks a whole day and is printed without a time.
    const QString first = upz::Format(IstMitternacht(Von) ? upz::SDatumTag : upz::SDatumTagZeit, Von);
    QString second;
    const bool sameDay = upz::DatumTeil(Bis) == upz::DatumTeil(Von);
    // An end at midnight is exclusive. From 5 May to 8 May at 0:00 it shows 7 May as the last day,
    // and if it is the midnight right after the start's day, nothing is added. An end with a time
    // shows the time alone on the start's day and the full date with time on another day.
    if (IstMitternacht(Bis) && upz::DatumTeil(Bis) - 1 != upz::DatumTeil(Von))
        second = upz::Format(upz::SDatumTag, Bis - 1);
    else if (!IstMitternacht(Bis) && sameDay)
        second = upz::Format(QStringLiteral("hh:mm"), Bis);
    else if (IstMitternacht(Bis) || sameDay)
        second = QString();
    else
        second = upz::Format(upz::SDatumTagZeit, Bis);
    return AppendWithSeparator(first, second, upz::Strich());
}
