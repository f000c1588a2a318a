/*
 * Checks the week and semester sets in both directions against their text form, the combining and
 * sorting of week sets, the joining of date and time values, and URL escaping. Week n sits at text
 * position n - 1 but at bit n of the raw set, so the cases probe both ends of the range 1 to 56.
 * IntersectWeeks and SubtractWeeks read an empty first set as all weeks, while WeeksToString and
 * WeeksSortIndex read it as none.
 */
#include <gtest/gtest.h>

#include "plan/uDateTime.h"

namespace {

TZETWeeks Weeks(std::initializer_list<int> members)
{
    return TZETWeeks(members);
}

} // namespace

TEST(uDateTime, WeekTextsHaveExactlyFiftySixPlaces)
{
    const QString text = WeeksToString(Weeks({1, 56}));
    EXPECT_EQ(text, QStringLiteral("1") + QString(54, QLatin1Char('0')) + QStringLiteral("1"));
    EXPECT_EQ(WeeksToString(TZETWeeks()), QString(56, QLatin1Char('0')));
    EXPECT_EQ(StringToWeeks(text), Weeks({1, 56}));

    // A text of the wrong length is refused as a whole; cutting or padding it would let some of
    // its ones through as weeks.
    EXPECT_TRUE(StringToWeeks(QString(55, QLatin1Char('1'))).IsEmpty());
    EXPECT_TRUE(StringToWeeks(QString(57, QLatin1Char('1'))).IsEmpty());
    EXPECT_TRUE(StringToWeeks(QString()).IsEmpty());
    EXPECT_TRUE(StringToWeeks(QString(56, QLatin1Char('x'))).IsEmpty());

    QString two = QString(56, QLatin1Char('0'));
    two[1] = QLatin1Char('1');
    two[2] = QLatin1Char('1');
    EXPECT_EQ(StringToWeeks(two), Weeks({2, 3}));
    // Bit n of the raw set is week n; bit 0 stays clear.
    EXPECT_EQ(StringToWeeks(two).Bits(), uint64_t(0b1100));
}

TEST(uDateTime, SemesterTextsHaveSixPlaces)
{
    EXPECT_EQ(GewaehltToString(TZETGewaehlt({1, 3})), QStringLiteral("101000"));
    EXPECT_EQ(StringToGewaehlt(QStringLiteral("000001")), TZETGewaehlt({6}));
    EXPECT_TRUE(StringToGewaehlt(QStringLiteral("00001")).IsEmpty());
    EXPECT_TRUE(StringToGewaehlt(QStringLiteral("0000011")).IsEmpty());
}

TEST(uDateTime, EmptyWeekSetStandsForAllWeeksWhenCombining)
{
    EXPECT_EQ(IntersectWeeks(Weeks({1, 2, 3}), Weeks({2, 3, 4})), Weeks({2, 3}));
    EXPECT_EQ(IntersectWeeks(Weeks({5}), TZETWeeks()), Weeks({5}));
    const TZETWeeks all = IntersectWeeks(TZETWeeks(), TZETWeeks());
    EXPECT_EQ(WeeksToString(all), QString(56, QLatin1Char('1')));

    // The third argument is the last week that may remain: 1 to 4 without 2 leaves 1, 3 and 4, and
    // a limit of 8 drops week 9 from the first set.
    EXPECT_EQ(SubtractWeeks(TZETWeeks(), Weeks({2}), 4), Weeks({1, 3, 4}));
    EXPECT_EQ(SubtractWeeks(Weeks({1, 2, 9}), Weeks({2}), 8), Weeks({1}));
    EXPECT_TRUE(SubtractWeeks(TZETWeeks(), TZETWeeks(), 0).IsEmpty());
    // A count beyond the range never reaches past week 56.
    EXPECT_EQ(SubtractWeeks(TZETWeeks(), TZETWeeks(), 200), all);
}

TEST(uDateTime, SortIndexWeighsEveryWeek)
{
    EXPECT_EQ(WeeksSortIndex(TZETWeeks()), 0);
    // Week n adds n * 56: weeks 1 and 2 give 56 + 112 = 168, week 56 gives 3136, and the full set
    // gives 56 * 1596 = 89376.
    EXPECT_EQ(WeeksSortIndex(Weeks({1})), 56);
    EXPECT_EQ(WeeksSortIndex(Weeks({1, 2})), 168);
    EXPECT_EQ(WeeksSortIndex(IntersectWeeks(TZETWeeks(), TZETWeeks())), 89376);
    EXPECT_EQ(WeeksSortIndex(Weeks({56})), 3136);
    // Bits outside weeks 1 .. 56 weigh nothing.
    EXPECT_EQ(WeeksSortIndex(Weeks({0, 57, 63})), 0);
    EXPECT_EQ(WeeksSortIndex(TZETWeeks::FromBits(~uint64_t(0))), 89376);
}

TEST(uDateTime, MergeDateTimeTakesDateOfFirstAndTimeOfSecond)
{
    const double halfPastTwo = 14.5 / 24.0;
    EXPECT_DOUBLE_EQ(MergeDateTime(45000.0, 44000.0 + halfPastTwo), 45000.0 + halfPastTwo);
    // The first value's own time, 0.75 or 18:00, must be dropped and not added to the 14:30 of the
    // second.
    EXPECT_DOUBLE_EQ(MergeDateTime(45000.75, 44000.0 + halfPastTwo), 45000.0 + halfPastTwo);
    EXPECT_DOUBLE_EQ(MergeDateTime(45000.0, 0.25), 45000.25);
}

TEST(uDateTime, UrlEncodeTextEscapesUtf8OfAnsiText)
{
    EXPECT_EQ(UrlEncodeText(QStringLiteral("abc-_.~")), QStringLiteral("abc-_.~"));
    // The ü becomes its two UTF-8 bytes C3 BC, and a blank becomes %20, not a plus sign.
    EXPECT_EQ(UrlEncodeText(QStringLiteral("Müller 5a")), QStringLiteral("M%C3%BCller%205a"));
    EXPECT_EQ(UrlEncodeText(QStringLiteral("a/b")), QStringLiteral("a%2Fb"));
    // A character outside the ANSI code page does not survive the round trip.
    EXPECT_NE(UrlEncodeText(QStringLiteral("Ω")), QStringLiteral("%CE%A9"));
}
