#include "plan/uDateTime.h"

#include <bit>

#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

#include <cmath>

namespace {

template <typename Set>
QString SetToText(Set set, int count)
{
    QString text(count, QLatin1Char('0'));
    for (int j = 1; j <= count; ++j) {
        if (set.Contains(j))
            text[j - 1] = QLatin1Char('1');
    }
    return text;
}

// A text of any other length than the set's is not a set at all: it reads
// as the empty one rather than as a guess at what was meant.
template <typename Set>
Set TextToSet(const QString& text, int count)
{
    Set set;
    if (text.size() != count)
        return set;
    for (int j = 1; j <= count; ++j) {
        if (text[j - 1] == QLatin1Char('1'))
            set.Include(j);
    }
    return set;
}

} // namespace

QString WeeksToString(TZETWeeks Weeks)
{
    return SetToText(Weeks, ZETLastWeek);
}

TZETWeeks StringToWeeks(const QString& Text)
{
    return TextToSet<TZETWeeks>(Text, ZETLastWeek);
}

QString GewaehltToString(TZETGewaehlt Semesters)
{
    return SetToText(Semesters, ZETLastHalbjahr);
}

TZETGewaehlt StringToGewaehlt(const QString& Text)
{
    return TextToSet<TZETGewaehlt>(Text, ZETLastHalbjahr);
}

TZETWeeks IntersectWeeks(TZETWeeks A, TZETWeeks B)
{
    TZETWeeks result;
    for (TZETWeek w = ZETFirstWeek; w <= ZETLastWeek; ++w) {
        if ((A.IsEmpty() || A.Contains(w)) && (B.IsEmpty() || B.Contains(w)))
            result.Include(w);
    }
    return result;
}

TZETWeeks SubtractWeeks(TZETWeeks A, TZETWeeks B, uint8_t Count)
{
    TZETWeeks result;
    const int last = Count < ZETLastWeek ? Count : ZETLastWeek;
    for (TZETWeek w = ZETFirstWeek; w <= last; ++w) {
        if ((A.IsEmpty() || A.Contains(w)) && !B.Contains(w))
            result.Include(w);
    }
    return result;
}

int32_t WeeksSortIndex(TZETWeeks Weeks)
{
    // Asked for every entry built: the set's weeks of the plan are taken
    // bit by bit instead of testing all 56.
    constexpr uint64_t planWeeks = ((uint64_t(1) << (ZETLastWeek + 1)) - 1) & ~((uint64_t(1) << ZETFirstWeek) - 1);
    int32_t index = 0;
    for (uint64_t bits = Weeks.Bits() & planWeeks; bits != 0; bits &= bits - 1)
        index += 56 * std::countr_zero(bits);
    return index;
}

TZETDateTime MergeDateTime(TZETDateTime ADate, TZETDateTime ATime)
{
    double whole = 0;
    const double fraction = std::modf(ATime, &whole);
    return std::trunc(ADate) + fraction;
}

QString UrlEncodeText(const QString& Text)
{
    // The round trip through the ANSI code page turns what it cannot hold
    // into replacement characters, as the codes in web addresses were made.
    QStringEncoder encode("windows-1252", QStringConverter::Flag::Default);
    QStringDecoder decode("windows-1252");
    const QString ansi = decode(encode(Text));
    return QString::fromLatin1(QUrl::toPercentEncoding(ansi));
}
