// Time frames and time units: the slots (rows) of a school day, their
// equal subdivisions, and the breaks between them.
#include <algorithm>
#include <cmath>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Zeit.h"

namespace uPlaneintraege_Zeitrahmen_ {

// A null frame and a frame without a row list both count as zero rows, so the loops below run no
// pass and need no null test of their own.
int32_t ZeilenAnzahl(const TZETZeitrahmen* Zeitrahmen)
{
    return Zeitrahmen && Zeitrahmen->Zeilen() ? Zeitrahmen->Zeilen()->Count() : 0;
}

// The bounds test lets callers pass an unchecked index: -1 from a failed search, or count - 1 of
// an empty frame, gives nullptr.
const TZETZeitrahmenzeile* Zeile(const TZETZeitrahmen* Zeitrahmen, int32_t I)
{
    return I >= 0 && I < ZeilenAnzahl(Zeitrahmen) ? Zeitrahmen->Zeilen()->GetItem(I) : nullptr;
}

// Units per row; a stored 0 counts as 1.
int32_t Einheiten(const TZETZeitrahmen* Zeitrahmen)
{
    // A day has no more minutes than this: more units per lesson can only
    // come from a damaged file, and would overflow the unit numbers.
    const int32_t units = Zeitrahmen ? Zeitrahmen->EinheitenProStd() : 1;
    // The lower bound of 1 matters as much as the upper one, because callers divide row lengths
    // and unit numbers by this value.
    return std::clamp(units, 1, 1440);
}

// The time of day in milliseconds, for comparisons "to the millisecond".
int64_t TageszeitMs(TZETDateTime D)
{
    // Whole milliseconds compare exactly, where two fractions of a day reached by different
    // arithmetic may differ in their last bits.
    const int64_t ms = platform::DateTimeToMSecs(D) % platform::MSecsPerDay;
    // The C++ remainder keeps the sign of the dividend, so a negative date value is shifted back
    // into the range of one day.
    return ms < 0 ? ms + platform::MSecsPerDay : ms;
}

// Fraction of the day with the date removed; exactly 0 means that no time of day is set.
double Zeitteil(TZETDateTime D)
{
    return D - std::trunc(D);
}

// Minutes of a row from its start to its end.
int32_t ZeilenMinuten(const TZETZeitrahmenzeile* Z)
{
    return MinutenZwischen(GetTageszeit(Z->Start()), GetTageszeit(Z->Ende()));
}

// Linear search in stored row order: the first match wins, and -1 means no match or no rows.
template <typename Match> int32_t FindeZeile(const TZETZeitrahmen* Zeitrahmen, Match AMatch)
{
    const int32_t rows = ZeilenAnzahl(Zeitrahmen);
    for (int32_t i = 0; i < rows; ++i)
        if (AMatch(Zeitrahmen->Zeilen()->GetItem(i)))
            return i;
    return -1;
}

} // namespace uPlaneintraege_Zeitrahmen_

namespace upzr = uPlaneintraege_Zeitrahmen_;

// --- Rows by time -----------------------------------------------------------

int32_t GetZeitrahmenzeile(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit)
{
    const int32_t rows = upzr::ZeilenAnzahl(Zeitrahmen);
    if (rows == 0)
        return -1;
    const double t = GetTageszeit(Zeit);
    // Rows must be stored in ascending time order. The first row that holds t or starts after it
    // wins, so a time in a break goes to the next row. With rows 8:00-8:45 and 8:55-9:40, 8:45 and
    // 8:50 both give row 1, and 7:30 gives row 0.
    for (int32_t i = 0; i < rows; ++i) {
        const TZETZeitrahmenzeile* z = Zeitrahmen->Zeilen()->GetItem(i);
        const double start = GetTageszeit(z->Start());
        if ((start <= t && t < GetTageszeit(z->Ende())) || start > t)
            return i;
    }
    // After the last row's end the last row stays the answer, so -1 is returned for a frame
    // without rows and in no other case.
    return rows - 1;
}

int32_t GetZeitrahmenzeileIndex(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit)
{
    return GetZeitrahmenzeile(Zeitrahmen, Zeit);
}

int32_t GetZeitrahmenzeileVorher(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit)
{
    const int32_t rows = upzr::ZeilenAnzahl(Zeitrahmen);
    // An empty frame gives 0 here, not -1 as in GetZeitrahmenzeile; the caller still has to check
    // that the row exists.
    if (rows == 0)
        return 0;
    const double t = GetTageszeit(Zeit);
    // Mirror image of GetZeitrahmenzeile for end times: a row excludes its start and includes its
    // end, and a break belongs to the row before it. With rows 8:00-8:45 and 8:55-9:40, the times
    // 8:45, 8:50 and 8:55 all give row 0. The max keeps a time before the first row at row 0.
    for (int32_t i = 0; i < rows; ++i) {
        const TZETZeitrahmenzeile* z = Zeitrahmen->Zeilen()->GetItem(i);
        const double start = GetTageszeit(z->Start());
        if (start < t && t <= GetTageszeit(z->Ende()))
            return i;
        if (t <= start)
            return std::max(0, i - 1);
    }
    return rows - 1;
}

int32_t FindZeitrahmenzeile(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit)
{
    // Strict variant: a time in a break or outside the school day gives -1 instead of a
    // neighbouring row. The end is exclusive, so a time on the border of two adjoining rows
    // belongs to the later one.
    const double t = GetTageszeit(Zeit);
    return upzr::FindeZeile(Zeitrahmen, [t](const TZETZeitrahmenzeile* z) {
        return GetTageszeit(z->Start()) <= t && t < GetTageszeit(z->Ende());
    });
}

int32_t FindZeitrahmenzeileImBereich(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Von, TZETDateTime Bis)
{
    // Both borders count as inside, so a span equal to the whole row matches.
    return upzr::FindeZeile(Zeitrahmen,
        [Von, Bis](const TZETZeitrahmenzeile* z) { return z->Start() <= Von && Bis <= z->Ende(); });
}

int32_t FindZeitrahmenzeileByStart(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit)
{
    const int64_t t = upzr::TageszeitMs(Zeit);
    return upzr::FindeZeile(
        Zeitrahmen, [t](const TZETZeitrahmenzeile* z) { return upzr::TageszeitMs(z->Start()) == t; });
}

int32_t FindZeitrahmenzeileByEnde(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit)
{
    const int64_t t = upzr::TageszeitMs(Zeit);
    return upzr::FindeZeile(
        Zeitrahmen, [t](const TZETZeitrahmenzeile* z) { return upzr::TageszeitMs(z->Ende()) == t; });
}

int32_t FindZeitrahmenzeileByGrenze(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit)
{
    const int64_t t = upzr::TageszeitMs(Zeit);
    // Where two rows adjoin without a break, their common border matches the earlier row first,
    // through its end.
    return upzr::FindeZeile(Zeitrahmen, [t](const TZETZeitrahmenzeile* z) {
        return upzr::TageszeitMs(z->Start()) == t || upzr::TageszeitMs(z->Ende()) == t;
    });
}

TZETTime GetZeitrahmenBeginn(const TZETZeitrahmen* Zeitrahmen)
{
    const TZETZeitrahmenzeile* z = upzr::Zeile(Zeitrahmen, 0);
    return z ? z->Start() : 0;
}

TZETTime GetZeitrahmenEnde(const TZETZeitrahmen* Zeitrahmen)
{
    // For an empty frame the index becomes -1, which Zeile turns into nullptr, and the result is
    // 0.
    const TZETZeitrahmenzeile* z = upzr::Zeile(Zeitrahmen, upzr::ZeilenAnzahl(Zeitrahmen) - 1);
    return z ? z->Ende() : 0;
}

TZETTime GetZeileStart(const TZETZeitrahmen* Zeitrahmen, int32_t I)
{
    const TZETZeitrahmenzeile* z = upzr::Zeile(Zeitrahmen, I);
    return z ? z->Start() : 0;
}

TZETTime GetZeileEnde(const TZETZeitrahmen* Zeitrahmen, int32_t I)
{
    const TZETZeitrahmenzeile* z = upzr::Zeile(Zeitrahmen, I);
    return z ? z->Ende() : 0;
}

bool GetZeitrahmenzeileZeiten(const TZETZeitrahmen* Zeitrahmen, int32_t I, TZETTime& Start, TZETTime& Ende)
{
    // The return value tells a missing row from one that starts at midnight, which the 0 of
    // GetZeileStart cannot. On false, Start and Ende keep the caller's values.
    const TZETZeitrahmenzeile* z = upzr::Zeile(Zeitrahmen, I);
    if (!z)
        return false;
    Start = z->Start();
    Ende = z->Ende();
    return true;
}

QString GetStundenBezeichnung(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit)
{
    // The lookup is the lenient one: a time in a break gets the label of the next row, a time
    // after school that of the last row.
    const TZETZeitrahmenzeile* z = upzr::Zeile(Zeitrahmen, GetZeitrahmenzeileIndex(Zeitrahmen, Zeit));
    return z ? z->Bezeichnung() : QString();
}

QString GetZeilenBezeichnung(const TZETZeitrahmen* Zeitrahmen, int32_t I)
{
    // StdProTag limits the labels independently of the row list: a stored row beyond that number
    // gives an empty text.
    if (!Zeitrahmen || I < 0 || I >= Zeitrahmen->StdProTag())
        return QString();
    const TZETZeitrahmenzeile* z = upzr::Zeile(Zeitrahmen, I);
    return z ? z->Bezeichnung() : QString();
}

// --- Time units -------------------------------------------------------------

void GetStartEinheit(const TZETZeitrahmen* Zeitrahmen, int32_t Zeile, TZETDateTime Zeit, int32_t& Einheit,
    TZETDateTime& Beginn)
{
    // Both results are set before the row is looked up, so a missing row leaves unit 0 and time 0.
    Einheit = 0;
    Beginn = 0;
    const TZETZeitrahmenzeile* z = upzr::Zeile(Zeitrahmen, Zeile);
    if (!z)
        return;
    const int32_t units = upzr::Einheiten(Zeitrahmen);
    // Minutes per unit may be fractional: 45 minutes in 2 units make 22.5.
    const float m = float(upzr::ZeilenMinuten(z)) / float(units);
    const double start = GetTageszeit(z->Start());
    const double t = GetTageszeit(Zeit);
    float g = 0;
    // A zero-length row has one unit: its start.
    if (t > start && m > 0) {
        g = float(MinutenZwischen(start, t)) / m;
        // A time at or after the row's end stays in the last unit, so the number never runs into
        // the next row.
        if (g >= float(units))
            g = float(units - 1);
    }
    const int32_t whole = int32_t(std::trunc(g));
    // With 3 units per lesson and row 1 from 8:55 to 9:40, a unit has 15 minutes. 9:12 is 17
    // minutes in, 17 / 15 truncates to 1, so Einheit is 1 x 3 + 1 = 4 and Beginn is 9:10.
    Einheit = Zeile * units + whole;
    Beginn = AddMinuten(z->Start(), float(whole) * m);
}

void GetStartStunde(
    const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit, int32_t& Einheit, TZETDateTime& Beginn)
{
    // A start inside a break moves forward to the first unit of the next row.
    GetStartEinheit(Zeitrahmen, GetZeitrahmenzeile(Zeitrahmen, Zeit), Zeit, Einheit, Beginn);
}

void GetEndEinheit(
    const TZETZeitrahmen* Zeitrahmen, int32_t Zeile, TZETDateTime Zeit, int32_t& Einheit, TZETDateTime& Ende)
{
    Einheit = 0;
    Ende = 0;
    const TZETZeitrahmenzeile* z = upzr::Zeile(Zeitrahmen, Zeile);
    if (!z)
        return;
    const int32_t units = upzr::Einheiten(Zeitrahmen);
    const float m = float(upzr::ZeilenMinuten(z)) / float(units);
    // Without this exit a zero-length row would divide by zero below; it ends in its first unit,
    // at its own start.
    if (m <= 0) {
        Einheit = Zeile * units;
        Ende = z->Start();
        return;
    }
    const double start = GetTageszeit(z->Start());
    const double t = GetTageszeit(Zeit);
    // An end at or before the row's start ends in the row's first unit.
    const double until = std::min(GetTageszeit(z->Ende()), t);
    const float h = until > start ? float(MinutenZwischen(start, until)) : 0.0f;
    const float l = h / m;
    // An end exactly on a unit border belongs to the unit that finishes there. With 15-minute
    // units, 30 minutes give l = 2 and r = 1, while 31 minutes give r = 2. Zero minutes give -1,
    // which the clamp lifts to 0.
    int32_t r = l != std::trunc(l) ? int32_t(std::trunc(l)) : int32_t(l) - 1;
    r = std::clamp(r, 0, units - 1);
    Einheit = Zeile * units + r;
    Ende = AddMinuten(z->Start(), m * float(r + 1));
}

void GetEndStunde(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit, int32_t& Einheit, TZETDateTime& Ende)
{
    // An end inside a break, or exactly at a row's start, moves back to the preceding row, the
    // opposite direction to GetStartStunde.
    GetEndEinheit(Zeitrahmen, GetZeitrahmenzeileVorher(Zeitrahmen, Zeit), Zeit, Einheit, Ende);
}

void GetZeitrahmenBereich(const TZETZeitrahmen* Zeitrahmen, int32_t& VonEinheit, int32_t& BisEinheit,
    TZETDateTime Start, TZETDateTime Ende)
{
    TZETDateTime begin = 0, end = 0;
    GetStartStunde(Zeitrahmen, Start, VonEinheit, begin);
    GetEndStunde(Zeitrahmen, Ende, BisEinheit, end);
}

void GetZeitrahmenBereichGerundet(const TZETZeitrahmen* Zeitrahmen, int32_t& VonEinheit, int32_t& BisEinheit,
    TZETDateTime Start, TZETDateTime Ende)
{
    TZETDateTime begin = 0, end = 0;
    GetStartStunde(Zeitrahmen, Start, VonEinheit, begin);
    GetEndStunde(Zeitrahmen, Ende, BisEinheit, end);
    // A start after the beginning of its unit is rounded up to the next one, and the end moves
    // along so that the number of units stays the same. With 15-minute units from 8:00, the span
    // 8:10-8:25 covers units 0 to 1 and becomes 1 to 2.
    if (upzr::TageszeitMs(Start) > upzr::TageszeitMs(begin)) {
        ++VonEinheit;
        ++BisEinheit;
    }
}

void GetZeitrahmenStunden(const TZETZeitrahmen* Zeitrahmen, int32_t& VonEinheit, int32_t& BisEinheit,
    TZETDateTime Start, TZETDateTime Ende, TZETDateTime& VonZeit, TZETDateTime& BisZeit)
{
    GetStartStunde(Zeitrahmen, Start, VonEinheit, VonZeit);
    // The whole part of a date value is its day. If the span ends on another day, the start day is
    // filled up to its last unit, for example 8 rows x 2 units - 1 = 15, and BisZeit is 0.
    if (std::trunc(Start) == std::trunc(Ende)) {
        GetEndStunde(Zeitrahmen, Ende, BisEinheit, BisZeit);
    } else {
        BisEinheit = upzr::ZeilenAnzahl(Zeitrahmen) * upzr::Einheiten(Zeitrahmen) - 1;
        BisZeit = 0;
    }
}

int32_t GetZeitrahmenStundenAnzahl(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Start, TZETDateTime Ende)
{
    int32_t first = 0, last = 0;
    GetZeitrahmenBereich(Zeitrahmen, first, last, Start, Ende);
    // Both bounds are inclusive. A span wholly inside one break gives 0: its start moves to the
    // row after, its end to the row before, so last is first - 1.
    return last - first + 1;
}

int32_t GetZeitrahmenEinheit(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit)
{
    if (!Zeitrahmen)
        return 0;
    const int32_t units = upzr::Einheiten(Zeitrahmen);
    const int32_t i = FindZeitrahmenzeile(Zeitrahmen, Zeit);
    // Outside the rows the last unit of the row chosen by GetZeitrahmenzeileVorher is used: in the
    // break after row 0 with 3 units per lesson, 3 + 0 x 3 - 1 = 2.
    if (i < 0) {
        const int32_t j = GetZeitrahmenzeileVorher(Zeitrahmen, Zeit);
        return units + j * units - 1;
    }
    const TZETZeitrahmenzeile* z = Zeitrahmen->Zeilen()->GetItem(i);
    const float d = float(upzr::ZeilenMinuten(z));
    const float t = float(MinutenZwischen(GetTageszeit(z->Start()), GetTageszeit(Zeit)));
    // Guards the division below when the row measures no whole minute.
    if (d <= 0)
        return i * units;
    const int32_t k = int32_t(std::trunc(t / (d / float(units))));
    return i * units + std::clamp(k, 0, units - 1);
}

bool GetEinheitZeiten(const TZETZeitrahmen* Zeitrahmen, int32_t U, TZETTime& Start, TZETTime& Ende)
{
    if (!Zeitrahmen || U < 0)
        return false;
    const int32_t units = upzr::Einheiten(Zeitrahmen);
    // Reverses the numbering row x units + unit: with 3 units per lesson, U = 5 is row 1 (5 / 3),
    // unit 2 (5 % 3).
    const TZETZeitrahmenzeile* z = upzr::Zeile(Zeitrahmen, U / units);
    if (!z)
        return false;
    const int32_t k = U % units;
    const float c = float(MinutenZwischen(z->Start(), z->Ende())) / float(units);
    Start = AddMinuten(z->Start(), float(ZeitInMinuten(float(k) * c)));
    // The last unit takes the row's stored end, so rounding of the unit length cannot leave a gap
    // or run past the row.
    Ende = k + 1 == units ? z->Ende() : AddMinuten(Start, c);
    return true;
}

TZETTime GetEinheitEnde(const TZETZeitrahmen* Zeitrahmen, int32_t U)
{
    if (U < 0)
        return 0;
    const int32_t units = upzr::Einheiten(Zeitrahmen);
    const int32_t i = U / units;
    const int32_t k = U % units;
    if (const TZETZeitrahmenzeile* z = upzr::Zeile(Zeitrahmen, i)) {
        const int32_t minutes = MinutenZwischen(z->Start(), z->Ende());
        // The offset is cut to whole minutes: in a 45-minute row from 8:00 with 2 units, unit 0
        // ends at 22.5, cut to 22, so at 8:22.
        return AddMinuten(z->Start(), float(std::trunc(double(minutes) / units * (k + 1))));
    }
    // A unit number beyond the last row ends with the school day.
    return GetZeitrahmenEnde(Zeitrahmen);
}

void GetStundeZeitraum(const TZETPlan* Plan, const TZETZeitrahmen* Zeitrahmen, int32_t Woche, int32_t Tag,
    int32_t Einheit, TZETDateTime& Start, TZETDateTime& Ende)
{
    TZETTime start = 0, end = 0;
    // An unknown unit leaves Start and Ende untouched, so callers must give them a value
    // beforehand.
    if (!GetEinheitZeiten(Zeitrahmen, Einheit, start, end))
        return;
    const TZETDate day = GetWochentagDatum(Plan, Woche, GetPlanWochentag(Plan, Tag));
    Start = CombineDateTime(day, start);
    Ende = CombineDateTime(day, end);
}

TZETDateTime RasteAufEinheit(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit)
{
    // Snapping applies to frames with BookAdaptive set; otherwise the time passes through
    // unchanged.
    if (!Zeitrahmen || !Zeitrahmen->BookAdaptive())
        return Zeit;
    // The result is the end of the preceding unit on the date of Zeit: with 15-minute units from
    // 8:00, 8:20 lies in unit 1 and becomes 8:15. Unit 0 uses its own end, because GetEinheitEnde
    // returns 0 for a negative number.
    const int32_t u = GetZeitrahmenEinheit(Zeitrahmen, Zeit);
    return CombineDateTime(Zeit, GetEinheitEnde(Zeitrahmen, u > 0 ? u - 1 : 0));
}

// --- Breaks -----------------------------------------------------------------

bool IstPause(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Von, TZETDateTime Bis)
{
    const int64_t from = upzr::TageszeitMs(Von), to = upzr::TageszeitMs(Bis);
    const int32_t rows = upzr::ZeilenAnzahl(Zeitrahmen);
    // Only gaps between two neighbouring rows are breaks, hence the stop before the last row. The
    // span must match such a gap exactly at both ends.
    for (int32_t i = 0; i + 1 < rows; ++i)
        if (upzr::TageszeitMs(Zeitrahmen->Zeilen()->GetItem(i)->Ende()) == from
            && upzr::TageszeitMs(Zeitrahmen->Zeilen()->GetItem(i + 1)->Start()) == to)
            return true;
    return false;
}

bool LiegtInPause(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Von, TZETDateTime Bis)
{
    const int64_t from = upzr::TageszeitMs(Von), to = upzr::TageszeitMs(Bis);
    const int32_t rows = upzr::ZeilenAnzahl(Zeitrahmen);
    // The whole span must fit into one gap; touching the neighbouring rows is allowed.
    for (int32_t i = 0; i + 1 < rows; ++i)
        if (from >= upzr::TageszeitMs(Zeitrahmen->Zeilen()->GetItem(i)->Ende())
            && to <= upzr::TageszeitMs(Zeitrahmen->Zeilen()->GetItem(i + 1)->Start()))
            return true;
    return false;
}

float GetPausenMinuten(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Zeitrahmen)
        return 0;
    const int32_t rows = upzr::ZeilenAnzahl(Zeitrahmen);
    const double von = GetTageszeit(Von), bis = GetTageszeit(Bis);
    int32_t sum = 0;
    // Starts at the row holding Von, or at the next row when Von lies in a break, and looks at the
    // gaps after it. The test i >= 0 catches the -1 of an empty frame.
    for (int32_t i = GetZeitrahmenzeileIndex(Zeitrahmen, Von); i >= 0 && i < rows - 1; ++i) {
        const TZETZeitrahmenzeile* row = Zeitrahmen->Zeilen()->GetItem(i);
        // Rows ascend in time, so once a row ends after Bis no later gap can count.
        if (GetTageszeit(row->Ende()) > bis)
            break;
        const double pauseStart = GetTageszeit(row->Ende());
        const double pauseEnd = GetTageszeit(Zeitrahmen->Zeilen()->GetItem(i + 1)->Start());
        TZETDateTime s = 0, e = 0;
        // Only the part of the break inside the span is added. With a break from 8:45 to 8:55, a
        // span from 8:00 to 9:30 adds 10 minutes, one from 8:00 to 8:50 adds 5.
        if (TageszeitenSchnitt(s, e, pauseStart, pauseEnd, von, bis) && e >= s)
            sum += MinutenZwischen(s, e);
    }
    return float(sum);
}

TZETDateTime GetEndeMitPausen(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Start, float Minuten)
{
    const TZETDateTime end = AddMinuten(Start, Minuten);
    // Breaks are counted once, over the span before it is extended. 90 minutes from 8:00 reach
    // 9:30; a break from 8:45 to 8:55 in between moves the end to 9:40.
    const float pauses = GetPausenMinuten(Zeitrahmen, Start, end);
    return pauses > 0 ? AddMinuten(end, pauses) : end;
}

bool GetPauseVorAktuellerStunde(
    const TZETZeitrahmen* Zeitrahmen, TZETDateTime& PauseBeginn, TZETDateTime& PauseEnde, TZETDateTime Zeit)
{
    // During a break the lookup already names the row that follows, so the gap before it is the
    // running break.
    const int32_t b = GetZeitrahmenzeileIndex(Zeitrahmen, platform::Clock::Now());
    const TZETZeitrahmenzeile* current = upzr::Zeile(Zeitrahmen, b);
    const TZETZeitrahmenzeile* before = upzr::Zeile(Zeitrahmen, b - 1);
    // The first row has no break before it. On every false return PauseBeginn and PauseEnde stay
    // unchanged.
    if (b < 1 || !current || !before)
        return false;
    const double t = GetTageszeit(Zeit);
    // Zeit is tested apart from the clock: the break includes its beginning and excludes its end,
    // where the next lesson starts.
    if (t >= GetTageszeit(before->Ende()) && t < GetTageszeit(current->Start())) {
        PauseBeginn = before->Ende();
        PauseEnde = current->Start();
        return true;
    }
    return false;
}

// --- Slot texts -------------------------------------------------------------

QString GetDatumStundeText(const TZETPlan* Plan, bool NurDatum, bool MitUhrzeit, TZETDateTime D)
{
    const platform::TFormatSettings& fs = platform::PlanFormatSettings();
    if (NurDatum)
        return platform::FormatDateTime(QStringLiteral("dd.mm."), D, fs);
    // Midnight stands for a date without a time, so no slot is looked up; otherwise the label of
    // the first row would appear.
    if (IstMitternacht(D))
        return platform::FormatDateTime(QStringLiteral("dd.mm. ddd"), D, fs);
    // The frame comes from the plan's settings; without one the slot label is empty and the date
    // still appears.
    const TZETZeitrahmen* frame
        = Plan && Plan->Einstellungen() ? Plan->Einstellungen()->Zeitrahmen() : nullptr;
    QString result
        = platform::FormatDateTime(QStringLiteral("dd.mm. ddd "), D, fs) + GetStundenBezeichnung(frame, D);
    if (MitUhrzeit)
        result += QLatin1Char(' ') + platform::FormatDateTime(QStringLiteral("hh:mm"), D, fs);
    return result;
}

QString GetStundeVonBisText(
    const TZETStammobjekt* Objekt, TZETDay Wochentag, TZETDateTime Start, TZETDateTime Ende)
{
    const platform::TFormatSettings& fs = platform::PlanFormatSettings();
    // The slot comes from the object's own time frame, not from the plan's settings as in
    // GetDatumStundeText.
    const QString slot = Objekt ? GetStundenBezeichnung(Objekt->Timeframe(), Start) : QString();
    const QString dash = QStringLiteral("-");
    const QString time = platform::FormatDateTime(QStringLiteral("hh:mm"), Start, fs);
    QString result;
    // The order of the cases matters. 0 means no start; a start without a time of day shows no
    // clock time; without a given weekday the day name comes from Start itself; a start with a day
    // part shows its date. What remains is a bare time of day, whose date part means nothing, so
    // the day name comes from Wochentag.
    if (Start == 0)
        result = QString();
    else if (upzr::Zeitteil(Start) == 0)
        result = AppendWithSeparator(
            platform::FormatDateTime(QStringLiteral("dd.mm. ddd"), Start, fs), slot, dash);
    else if (Wochentag == TZETDay::zetNoDay)
        result = AppendWithSeparator(platform::FormatDateTime(QStringLiteral("ddd"), Start, fs), slot, dash)
            + QLatin1Char(' ') + time;
    else if (std::trunc(Start) != 0)
        result = AppendWithSeparator(
                     platform::FormatDateTime(QStringLiteral("dd.mm. ddd"), Start, fs), slot, dash)
            + QLatin1Char(' ') + time;
    else
        result = AppendWithSeparator(GetWochentagName(Wochentag), slot, dash) + QLatin1Char(' ') + time;
    // An end at exactly midnight counts as having no time and is left out.
    if (upzr::Zeitteil(Ende) != 0)
        result
            = AppendWithSeparator(result, platform::FormatDateTime(QStringLiteral("hh:mm"), Ende, fs), dash);
    return result;
}
