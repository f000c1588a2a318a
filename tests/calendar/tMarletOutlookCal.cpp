/*
 * Exercises the Outlook wrappers against an in-memory backend, so folders and appointments can be
 * created, saved, walked and deleted without a real Outlook. The backend is a process-wide
 * setting: it must be in place before Connect, and it is taken out again after each fixture test.
 * The long test is one continuous story in which later expectations build on the folder and
 * appointments left by earlier steps, so moving a step changes the counts and indexes after it.
 * The last test covers the check-list helpers on a plain list widget and needs no backend.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QListWidget>

#include "calendar/MarletOutlookCal.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "foundation/MarletDateTime.h"

namespace tMarletOutlookCal_ {

using calendartest::MessageOf;

struct MarletOutlookCal : ::testing::Test
{
    // The test keeps its own handle on the backend, since the connection counter is read from it
    // directly.
    std::shared_ptr<platform::TOutlookMemoryBackend> Backend = std::make_shared<platform::TOutlookMemoryBackend>();
    void SetUp() override { platform::SetOutlookBackend(Backend); }
    void TearDown() override { platform::SetOutlookBackend(nullptr); }
};

// A plain TEST under its own suite name: googletest does not allow TEST and TEST_F to share one,
// and the fixture would install a backend that this case must do without.
TEST(MarletOutlookUnavailable, ConnectSaysRegistrationFailed)
{
    platform::SetOutlookBackend(nullptr);
    TMarletOutlook outlook;
    EXPECT_EQ(MessageOf<EMarletException>([&] { outlook.Connect(); }), QStringLiteral("Outlook registration failed"));
    EXPECT_FALSE(outlook.Connected());
}

TEST_F(MarletOutlookCal, FoldersAndAppointmentsBehaveAsOutlooksDo)
{
    TMarletOutlook outlook;
    outlook.Connect();
    outlook.Connect(); // connected: nothing happens
    EXPECT_EQ(Backend->Connections, 1);
    EXPECT_EQ(outlook.CalendarCount(), 0);
    EXPECT_EQ(outlook.FindCalendarByName(QStringLiteral("MUE")), nullptr);

    std::unique_ptr<TMarletOutlookCalendar> folder = outlook.AddCalendar();
    folder->SetName(QStringLiteral("MUE"));
    EXPECT_EQ(outlook.CalendarCount(), 1);
    EXPECT_EQ(outlook.FindCalendarByName(QStringLiteral("MUE"))->ID(), folder->ID());
    EXPECT_EQ(outlook.FindCalendarByName(QStringLiteral("mue")), nullptr);
    EXPECT_EQ(outlook.GetCalendarFromID(folder->ID(), QString())->Name(), QStringLiteral("MUE"));
    // An unknown ID raises, while an unknown name gives nullptr; callers need a different check
    // for each lookup.
    EXPECT_NE(MessageOf<EMarletOutlookError>([&] { outlook.GetCalendarFromID(QStringLiteral("fremd"), QString()); }),
              QStringLiteral("<nothing raised>"));

    // An appointment joins its folder when saved, between the two events.
    QStringList calls;
    outlook.BeforeSaveAppointment = [&](TMarletOutlook*, TMarletOutlookAppointment* A) {
        calls << QStringLiteral("before:") + A->ID();
    };
    outlook.AfterSaveAppointment = [&](TMarletOutlook*, TMarletOutlookAppointment* A) {
        calls << QStringLiteral("after:") + A->ID();
    };
    std::unique_ptr<TMarletOutlookAppointment> first = folder->AddAppointment();
    first->SetSubject(QStringLiteral("Konferenz"));
    first->SetStart(TMarletDateTime::Create(2026, 3, 2, 14, 0, 0, 0).Value());
    first->SetDuration(90);
    // The setters alone do not put the item into the folder; the count moves from 0 to 1 with
    // Save.
    EXPECT_EQ(folder->AppointmentCount(), 0);
    first->Save();
    EXPECT_EQ(folder->AppointmentCount(), 1);
    ASSERT_EQ(calls.size(), 2);
    // The bare prefix shows that the ID is still empty in the first event. Saving assigns it, so a
    // handler that needs the ID has to use the second event.
    EXPECT_EQ(calls[0], QStringLiteral("before:"));
    EXPECT_EQ(calls[1], QStringLiteral("after:") + first->ID());
    EXPECT_FALSE(first->ID().isEmpty());
    EXPECT_EQ(first->Duration(), 90);

    // Close without saving forgets the change.
    first->SetSubject(QStringLiteral("geändert"));
    first->Close(false);
    // Read through a fresh wrapper from the folder, so this is the stored subject and not what the
    // closed wrapper remembers.
    EXPECT_EQ(folder->GetAppointment(0)->Subject(), QStringLiteral("Konferenz"));

    std::unique_ptr<TMarletOutlookAppointment> second = folder->AddAppointment();
    second->SetSubject(QStringLiteral("Elternabend"));
    second->Save();
    EXPECT_EQ(folder->FindAppointmentByID(second->ID())->Subject(), QStringLiteral("Elternabend"));
    EXPECT_EQ(folder->FindAppointmentByID(QStringLiteral("nicht-da")), nullptr);
    folder->RemoveAppointment(0); // indexes count from 0
    ASSERT_EQ(folder->AppointmentCount(), 1);
    // The remaining appointment moved down from index 1 to 0, which also makes index 1 invalid in
    // the next check.
    EXPECT_EQ(folder->GetAppointment(0)->ID(), second->ID());
    EXPECT_NE(MessageOf<EMarletOutlookError>([&] { folder->GetAppointment(1); }), QStringLiteral("<nothing raised>"));
    // This wrapper outlived its deleted item; reading from it raises instead of returning old
    // data.
    EXPECT_NE(MessageOf<EMarletOutlookError>([&] { first->Subject(); }), QStringLiteral("<nothing raised>"));

    // Weekday flags go as their sum; the pattern makes the item recurring.
    {
        std::unique_ptr<TMarletOutlookRecurrencePattern> pattern = second->GetRecurrencePattern();
        pattern->SetDayOfWeekMask({TMarletOutlookDayOfWeek::odwMonday, TMarletOutlookDayOfWeek::odwFriday});
        // Monday is 2 and Friday is 32 in Outlook's day flags, so the sum is 34.
        EXPECT_EQ(pattern->DayOfWeekMaskValue(), 34u);
        EXPECT_EQ(pattern->DayOfWeekMask(),
                  (TMarletOutlookDayOfWeeks{TMarletOutlookDayOfWeek::odwMonday, TMarletOutlookDayOfWeek::odwFriday}));
        EXPECT_EQ(pattern->Appointment(), second.get());
        EXPECT_EQ(second->RecurrenceState(), TMarletOutlookRecurrenceState::orsApptMaster);
        second->ClearRecurrencePattern();
        EXPECT_FALSE(second->IsRecurring());
        // UTC forms: local time less the zone's offset at that time.
        second->SetStart(TMarletDateTime::Create(2026, 7, 1, 12, 0, 0, 0).Value());
        // The offset is taken for the July day itself, because daylight saving can make it differ
        // from today's. With an offset of 7200 seconds the UTC value is 7200 / 86400, about 0.083
        // days, smaller. The tolerance of 1e-9 days is under a tenth of a millisecond.
        const QDateTime local(QDate(2026, 7, 1), QTime(12, 0));
        EXPECT_NEAR(second->StartUTC(),
                    second->Start() - double(local.offsetFromUtc()) / 86400.0, 1e-9);
        EXPECT_FALSE(second->StartTimezone()->ID.isEmpty());
    }

    // Walking: first, next past the end, last, previous.
    std::unique_ptr<TMarletOutlookAppointment> third = folder->AddAppointment();
    third->SetSubject(QStringLiteral("Zeugniskonferenz"));
    third->Save();
    EXPECT_EQ(folder->GetFirstAppointment()->ID(), second->ID());
    EXPECT_EQ(folder->GetNextAppointment()->ID(), third->ID());
    EXPECT_EQ(folder->GetNextAppointment(), nullptr);
    // Running off the end gave nullptr, but asking for the last item sets the position anew, so
    // walking back works from there.
    EXPECT_EQ(folder->GetLastAppointment()->ID(), third->ID());
    EXPECT_EQ(folder->GetPreviousAppointment()->ID(), second->ID());
    EXPECT_EQ(folder->GetPreviousAppointment(), nullptr);
    EXPECT_EQ(outlook.GetFirstCalendar()->ID(), folder->ID());
    EXPECT_EQ(outlook.GetNextCalendar(), nullptr);
    EXPECT_EQ(outlook.GetLastCalendar()->Name(), QStringLiteral("MUE"));

    // Wrappers handed out stay usable after the connection closed; a new
    // connection attaches again.
    outlook.Disconnect();
    EXPECT_EQ(folder->Name(), QStringLiteral("MUE"));
    outlook.Connect();
    // One connection from the start and one from now; the repeated Connect at the top was not
    // counted.
    EXPECT_EQ(Backend->Connections, 2);
    outlook.FindCalendarByName(QStringLiteral("MUE"))->Delete();
    EXPECT_EQ(outlook.CalendarCount(), 0);
}

TEST(MarletOutlookCheckList, CheckAndCount)
{
    QListWidget box;
    EXPECT_FALSE(HasCheckedItem(&box));
    EXPECT_EQ(CheckedItemCount(&box), 0);
    for (const char* code : {"MUE", "SCH", "KRA"}) {
        // Passing the list as parent appends the item and gives the list ownership, so nothing is
        // deleted here.
        auto* item = new QListWidgetItem(QString::fromLatin1(code), &box);
        item->setCheckState(Qt::Unchecked);
    }
    EXPECT_FALSE(HasCheckedItem(&box));
    box.item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(HasCheckedItem(&box));
    EXPECT_EQ(CheckedItemCount(&box), 1);
    CheckAllItems(&box);
    EXPECT_EQ(CheckedItemCount(&box), 3);
    UncheckAllItems(&box);
    EXPECT_EQ(CheckedItemCount(&box), 0);
}

} // namespace tMarletOutlookCal_
