/*
 * Exercises TZETStatisticBag, which holds lists of statistic records, writes them as one JSON text
 * and reads them back from text or file. Fuelle puts one item into each of the four stored lists,
 * and the larger tests start from that state. Several of them use ToJsonText as a fingerprint:
 * equal text before and after an operation means the stored content did not change. The remaining
 * tests cover the default file name, the replacement of single lists, clearing by date range and
 * the lookups by day and key.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/MarletDateTime.h"
#include "foundation/PlatformErrors.h"
#include "plan/uPlandaten.h"
#include "plan/uStatistikLib.h"
#include "tests/plan/PlanFixture.h"

namespace tuStatistikLib_ {

using plantests::Datum;
using plantests::DatumUhr;

// A file that cannot be opened gives an empty array, so the caller cannot tell it from an empty
// file.
QByteArray LiesDatei(const QString& Name)
{
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Must return void, because ASSERT_TRUE leaves the function with a plain return. That ends only
// this helper, not the calling test. QFile closes in its destructor, so the content is written out
// before the caller loads the file.
void SchreibeDatei(const QString& Name, const QByteArray& Inhalt)
{
    QFile f(Name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Inhalt);
}

// One item in each stored list.
void Fuelle(TZETStatisticBag& Bag)
{
    auto* change = new TZETTeacherStatistic();
    change->Datum = Datum(2026, 3, 2);
    change->Lehrer = QStringLiteral("MUE");
    change->Vertreter = QStringLiteral("SCH");
    change->Fehlgrund = QStringLiteral("K");
    change->Fach = QStringLiteral("M");
    change->Vertretungsentfall = QStringLiteral("SOL");
    // Stored as a number: this value appears as "substitution-type":4 in the text.
    change->Vertretungslehrermerkmal = TZETVertretungslehrermerkmal::vlmMehrfach;
    // Fractions such as 1.5, 0.25 and 0.75 are exact in binary, so they are written short and come
    // back unchanged.
    change->Stunden = 1.5f;
    change->Anrechenstd = 1;
    change->Zusatzstd = 0.25f;
    Bag.Changes()->Add(change);

    auto* day = new TZETDayStatistic();
    day->Date = Datum(2026, 3, 2);
    day->Sums.Lehreranzahl = 40;
    day->Sums.LehrerAusfall = 3;
    day->Sums.Anrechenstd = 2;
    day->Sums.Zusatzstd = 1;
    day->Sums.Stunden.Value = 200;
    day->Sums.StundenAusfall.Value = 12;
    // In "day-changes" the member "reason" is this number, while "day-statistic" writes the text
    // Fehlgrund under the same member name.
    day->Sums.Fehlgrund.Value = 8;
    day->Sums.AndereFehlgruende.Value = 4;
    day->Sums.LehrerVertretungen.Value = 6;
    day->Sums.AndereVertretungen.Value = 2;
    day->Sums.Mitbetreuung.Value = 1;
    day->Sums.SOL.Value = 1;
    day->Sums.Unterrichtsausfall.Value = 2;
    Bag.ChangeDays()->Add(day);

    auto* lesson = new TZETDayStatistic();
    lesson->Date = Datum(2026, 3, 3);
    lesson->Kategorie = QStringLiteral("Pflicht");
    lesson->Key = QStringLiteral("K1");
    lesson->Fehlgrund = QStringLiteral("Fortbildung");
    lesson->Sums.Geplant.Value = 30;
    // The same field has two member names: Sums.Stunden is "planned" in "day-changes" but
    // "scheduled" here, where "planned" comes from Sums.Geplant (30 planned, 28 scheduled).
    lesson->Sums.Stunden.Value = 28;
    lesson->Sums.Anrechenstd = 0.5f;
    lesson->Sums.Geaendert.Value = 3;
    // StundenAusfall changes its name too: "cancelled" in "day-changes", "teacherabsent" here. The
    // "cancelled" of a lesson day is Entfallen, so this item gives 2 and 1.
    lesson->Sums.StundenAusfall.Value = 2;
    lesson->Sums.Entfallen.Value = 1;
    Bag.LessonDays()->Add(lesson);

    auto* event = new TZETEventStatistic();
    event->Start = Datum(2026, 3, 4);
    event->Position = QStringLiteral("3");
    event->Geplant = 1;
    event->Stunden = 0.75f;
    event->Block = QStringLiteral("B1");
    event->Klassen = QStringLiteral("5a, 5b");
    // The quotes here and the umlaut in the teacher below make the round trip depend on correct
    // JSON escaping and text encoding.
    event->Fach = QStringLiteral("Mathe \"Plus\"");
    event->Lehrer = QStringLiteral("MÜL");
    event->Raum = QStringLiteral("R101");
    event->Anrechenstd = 1;
    event->Zusatzstd = 2;
    event->Art = QStringLiteral("V");
    event->Info = QStringLiteral("i");
    event->Bemerkung = QStringLiteral("b");
    event->Fehlgrund = QStringLiteral("krank");
    Bag.Events()->Add(event);
}

TEST(uStatistikLib, NewBagIsNamedAfterThisYear)
{
    // Pins the current time before the bag is created, so the expected name does not depend on the
    // year in which the test runs.
    platform::ScopedClock clock(DatumUhr(2026, 3, 3, 9, 0));
    TZETStatisticBag bag;
    EXPECT_EQ(bag.FileName(), QStringLiteral("2026.sc"));
    // Counts cannot be negative, so a sum of 0 shows that all five lists are empty.
    EXPECT_EQ(bag.Changes()->Count() + bag.ChangeDays()->Count() + bag.LessonDays()->Count()
                  + bag.Events()->Count() + bag.Days()->Count(),
              0);
}

TEST(uStatistikLib, EmptyBagWritesFourEmptyArrays)
{
    TZETStatisticBag bag;
    // Days() has no array of its own in the text; only the other four lists are stored.
    EXPECT_EQ(bag.ToJsonText(), QStringLiteral("{\"statistic\":\"changes\",\"teacher-changes\":[],"
                                               "\"day-changes\":[],\"day-statistic\":[],\"events\":[]}"));
}

TEST(uStatistikLib, MembersAreWrittenInTheStoredOrder)
{
    TZETStatisticBag bag;
    Fuelle(bag);
    const QString text = bag.ToJsonText();
    // The pattern includes both array brackets, so it fixes the member order and also rules out a
    // second item or an extra member.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "\"teacher-changes\":[{\"date\":\"2026-03-02\",\"teacher\":\"MUE\",\"substitution\":\"SCH\","
        "\"reason\":\"K\",\"subject\":\"M\",\"no-substitution\":\"SOL\",\"substitution-type\":4,"
        "\"planned\":1.5,\"charged\":1,\"additional\":0.25}]")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(
        "\"day-changes\":[{\"date\":\"2026-03-02\",\"teacher-count\":40,\"teacher-absent\":3,\"charged\":2,"
        "\"additional\":1,\"planned\":200,\"cancelled\":12,\"reason\":8,\"other-reason\":4,\"substitution\":6,"
        "\"other-substitution\":2,\"overtake\":1,\"learn-self\":1,\"total\":2}]")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(
        "\"day-statistic\":[{\"date\":\"2026-03-03\",\"planned\":30,\"scheduled\":28,\"category\":\"Pflicht\","
        "\"key\":\"K1\",\"charged\":0.5,\"changed\":3,\"teacherabsent\":2,\"cancelled\":1,"
        "\"reason\":\"Fortbildung\"}]")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
}

TEST(uStatistikLib, FileRoundTripKeepsEveryStoredField)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("2026.sc"));
    TZETStatisticBag bag;
    Fuelle(bag);
    bag.SaveToFile(name);
    EXPECT_EQ(bag.FileName(), name);
    const QByteArray first = LiesDatei(name);
    EXPECT_FALSE(first.contains('\n'));

    TZETStatisticBag back;
    back.LoadFromFile(name);
    // ASSERT rather than EXPECT, so that GetItem(0) is not reached with an empty list.
    ASSERT_EQ(back.Changes()->Count(), 1);
    const TZETTeacherStatistic* c = back.Changes()->GetItem(0);
    EXPECT_EQ(c->Datum, Datum(2026, 3, 2));
    EXPECT_EQ(c->Vertretungslehrermerkmal, TZETVertretungslehrermerkmal::vlmMehrfach);
    EXPECT_FLOAT_EQ(c->Zusatzstd, 0.25f);
    ASSERT_EQ(back.ChangeDays()->Count(), 1);
    EXPECT_EQ(back.ChangeDays()->GetItem(0)->Sums.Lehreranzahl, 40);
    // "reason" of a day change fills the text and the value.
    EXPECT_EQ(back.ChangeDays()->GetItem(0)->Fehlgrund, QStringLiteral("8"));
    EXPECT_FLOAT_EQ(back.ChangeDays()->GetItem(0)->Sums.Fehlgrund.Value, 8);
    ASSERT_EQ(back.Events()->Count(), 1);
    EXPECT_EQ(back.Events()->GetItem(0)->Fach, QStringLiteral("Mathe \"Plus\""));
    EXPECT_EQ(back.Events()->GetItem(0)->Lehrer, QStringLiteral("MÜL"));
    // Saved again, the file is the same byte for byte.
    const QString again = dir.filePath(QStringLiteral("again.sc"));
    // The loaded day change now carries the text "8" in Fehlgrund, which Fuelle never set. The
    // output still matches because "reason" is written from the value, without quotes.
    back.SaveToFile(again);
    EXPECT_EQ(LiesDatei(again), first);
}

TEST(uStatistikLib, DamagedFileLeavesTheBagAsItWas)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.sc"));
    TZETStatisticBag bag;
    Fuelle(bag);
    bag.SaveToFile(good);
    const QString before = bag.ToJsonText();

    struct TFall
    {
        const char* Name;
        QByteArray Inhalt;
        // True: loading throws and the old file name stays. False: loading returns quietly and
        // takes the new name. The content stays the same either way.
        bool Fehler;
    };
    // The "statistic" member must come first and hold "changes", otherwise the text is ignored.
    // The truncated case has that start but breaks off after 60 bytes, inside the first date, and
    // counts as no statistics file rather than as a conversion error.
    const std::vector<TFall> faelle = {
        // A bad number in the second list: the first list read stays unused.
        {"bad-number",
         "{\"statistic\":\"changes\",\"teacher-changes\":[],\"day-changes\":[{\"date\":\"2026-03-05\","
         "\"planned\":\"viel\"}]}",
         true},
        {"bad-date", "{\"statistic\":\"changes\",\"events\":[{\"date\":\"gestern\"}]}", true},
        {"other-statistic", "{\"statistic\":\"other\",\"events\":[]}", false},
        {"statistic-not-first", "{\"events\":[],\"statistic\":\"changes\"}", false},
        {"no-json", "\x01\x02 kein JSON", false},
        {"truncated", before.toUtf8().left(60), false},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        const QString name = dir.filePath(QString::fromLatin1(f.Name));
        SchreibeDatei(name, f.Inhalt);
        // Read anew in each pass, because every ignored file leaves its own name in the bag.
        const QString previous = bag.FileName();
        if (f.Fehler) {
            EXPECT_THROW(bag.LoadFromFile(name), platform::EConvertError);
            EXPECT_EQ(bag.FileName(), previous);
        } else {
            // A text that is no statistics file is ignored without error.
            bag.LoadFromFile(name);
            EXPECT_EQ(bag.FileName(), name);
        }
        EXPECT_EQ(bag.ToJsonText(), before);
    }
    const QString previous = bag.FileName();
    // A missing file is an error, unlike an unreadable text, and it changes neither name nor
    // content.
    EXPECT_THROW(bag.LoadFromFile(dir.filePath(QStringLiteral("missing.sc"))), EMarletException);
    EXPECT_EQ(bag.FileName(), previous);
    EXPECT_EQ(bag.ToJsonText(), before);
}

TEST(uStatistikLib, OnlyThePresentListsAreReplaced)
{
    TZETStatisticBag bag;
    Fuelle(bag);
    // The single event from Fuelle is replaced, not added to, so the count is 2 and not 3. The
    // empty object still creates an item with default values.
    bag.FromJsonText(QStringLiteral("{\"statistic\":\"changes\",\"events\":[{\"date\":\"2026-04-01\"},{}]}"));
    EXPECT_EQ(bag.Changes()->Count(), 1);
    EXPECT_EQ(bag.ChangeDays()->Count(), 1);
    ASSERT_EQ(bag.Events()->Count(), 2);
    EXPECT_EQ(bag.Events()->GetItem(0)->Start, Datum(2026, 4, 1));
    EXPECT_TRUE(bag.Events()->GetItem(1)->Fach.isEmpty());
    EXPECT_FLOAT_EQ(bag.Events()->GetItem(1)->Stunden, 0);
}

TEST(uStatistikLib, ClearingRangesAndDayLookups)
{
    TZETStatisticBag bag;
    auto event = [&](double Start) {
        auto* e = new TZETEventStatistic();
        e->Start = Start;
        bag.Events()->Add(e);
    };
    event(Datum(2026, 3, 1));
    event(DatumUhr(2026, 3, 4, 0, 0));
    event(DatumUhr(2026, 3, 4, 8, 0));
    event(Datum(2026, 2, 28));
    // The range ends at the midnight after its last day, and that instant is included: the event
    // of 4 March 00:00 goes, the one at 08:00 stays. The survivors keep their order.
    bag.ClearEvents(nullptr, Datum(2026, 3, 1), Datum(2026, 3, 3));
    ASSERT_EQ(bag.Events()->Count(), 2);
    EXPECT_EQ(bag.Events()->GetItem(0)->Start, DatumUhr(2026, 3, 4, 8, 0));
    EXPECT_EQ(bag.Events()->GetItem(1)->Start, Datum(2026, 2, 28));

    for (const char* key : {"K1", "K2"}) {
        auto* d = new TZETDayStatistic();
        d->Date = Datum(2026, 3, 2);
        d->Key = QString::fromLatin1(key);
        bag.LessonDays()->Add(d);
    }
    // Both items share the date, so GetDay returns the first one added. GetDayKey also compares
    // the key, with regard to case, so "k2" finds nothing.
    EXPECT_EQ(bag.LessonDays()->GetDay(Datum(2026, 3, 2)), bag.LessonDays()->GetItem(0));
    EXPECT_EQ(bag.LessonDays()->GetDayKey(Datum(2026, 3, 2), QStringLiteral("K2")), bag.LessonDays()->GetItem(1));
    EXPECT_EQ(bag.LessonDays()->GetDayKey(Datum(2026, 3, 2), QStringLiteral("k2")), nullptr);
    // Equal start and end cover that one day, and both items go whatever their key.
    bag.ClearLessonDays(nullptr, Datum(2026, 3, 2), Datum(2026, 3, 2));
    EXPECT_EQ(bag.LessonDays()->Count(), 0);
}

} // namespace tuStatistikLib_
