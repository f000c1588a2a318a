// A version-5 plan file end to end: the real program opens the generated
// ".zet" from its command line, converts it and shows the class timetable
// that the same conversion, run here, says it must show.
#include "AcceptanceHarness.h"

#include "legacy/ObjectNet.h"
#include "legacy/uConvertFrom5.h"
#include "plan/uPlandaten.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <iostream>

namespace tZetAcceptance_ {

using acceptance::TChildProgram;
using acceptance::TDisplaySession;
using acceptance::TExpectedPlan;

constexpr int ZetStartTimeoutMs = 240000;
constexpr int ZetPictureTimeoutMs = 120000;

TEST(ZetAcceptance, OpensAVersion5FileAndShowsTheClassTimetable)
{
    TDisplaySession session;
    ASSERT_TRUE(session.Start()) << session.Error().toStdString();
    const QString file = session.ScratchPath(QStringLiteral("Schule.zet"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ONDO_TEST_DATA "/legacy/seeds/school124.zet"), file));
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    ConvertFrom5(file, GetPlan());
    ClearNodes();
    const TZETPlan* plan = GetPlan();
    TZETKlasse* klasse = nullptr;
    for (int32_t i = 0; i < plan->Klassen()->Count(); ++i)
        if (plan->Klassen()->GetItem(i)->Kuerzel() == QStringLiteral("5a"))
            klasse = plan->Klassen()->GetItem(i);
    ASSERT_NE(klasse, nullptr);
    const int week = acceptance::ShownWeek(plan);
    const TExpectedPlan expected = acceptance::ExpectedItems(klasse, week);
    // Maths and German on Monday, English on Tuesday.
    ASSERT_EQ(expected.Items.size(), 3u);

    TChildProgram viewer(session, acceptance::ViewerProgram(), {file});
    ASSERT_TRUE(viewer.Started());
    // The clean-up after the conversion ends with its message: the user
    // confirms it. Return is typed as long as the box is up, since a box
    // that is shown but not yet taking keys lets the first one pass.
    bool confirmed = false;
    ASSERT_TRUE(acceptance::WaitFor(
        [&] {
            // The message box is titled "Tesmar" (with the program's name
            // where the platform adds it); the main window and the splash
            // screen start with "Tesmar 6".
            bool boxUp = false;
            for (const QString& title : session.WindowsTitled(QStringLiteral("Tesmar")))
                boxUp = boxUp || title == QStringLiteral("Tesmar") ||
                        (title.startsWith(QStringLiteral("Tesmar ")) && !title.startsWith(QStringLiteral("Tesmar 6")));
            if (boxUp) {
                session.TypeKeys({QStringLiteral("Return")});
                confirmed = true;
            }
            QVariant starting;
            return session.CallAutomation(QStringLiteral("Starting"), {}, &starting) && starting.toInt() == 0;
        },
        ZetStartTimeoutMs))
        << "the viewer did not start: " << viewer.Output().toStdString();
    ASSERT_TRUE(session.CallAutomation(QStringLiteral("ShowClassSchedule"), {-2147483647, klasse->Kuerzel()}));

    QStringList problems;
    QImage last;
    acceptance::WaitFor(
        [&] {
            last = session.Screenshot();
            problems = acceptance::CompareGrid(last, acceptance::LocateGrid(last, acceptance::HeaderColor()), expected);
            return problems.isEmpty();
        },
        ZetPictureTimeoutMs, 250);
    const QString pictures = qEnvironmentVariable("ONDO_ACCEPT_PICTURES");
    if (!pictures.isEmpty() && !last.isNull()) {
        QDir().mkpath(pictures);
        last.save(QDir(pictures).filePath(QStringLiteral("zet-klasse.png")));
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(confirmed) << "no message after the clean-up";
    EXPECT_TRUE(viewer.Running());
    // The version-5 file stays as it was; nothing was saved beside it.
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    EXPECT_FALSE(QFile::exists(session.ScratchPath(QStringLiteral("Schule.tesmar"))));
}

} // namespace tZetAcceptance_
