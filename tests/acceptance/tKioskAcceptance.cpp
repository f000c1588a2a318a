// The public screen end to end: the real program in its public-display full
// screen on "Beispiel.tesmar", on the substitution screen of a fixed day
// (the program's clock set through ONDO_CLOCK), checked on screenshots: the
// day's changes are marked, the screen pages by itself, and past midnight it
// shows the next school day.
#include "AcceptanceHarness.h"

#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "plan/uPlaneintraege_Suche.h"
#include "controls/uColors.h"
#include "views/fVertretungsplanForm.h"
#include "views/uGridLayout.h"
#include "views/uOptions.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <iostream>

namespace tKioskAcceptance_ {

using namespace acceptance;

constexpr int KioskStartTimeoutMs = 240000;
constexpr int KioskPictureTimeoutMs = 120000;
// The screen moves on by one row every this many seconds.
constexpr int KioskPageSeconds = 2;

// The fixture days of "Beispiel.tesmar": on Tuesday 22 September 2026 class
// 8a's sixth hour has eight changes (cancelled "FREI" first and third, a
// moved lesson second, substituted "Vertreten" fourth to sixth, two room
// changes); Wednesday 23 September, the next school day, has one (8b).
const QDate KioskDay(2026, 9, 22);
const QDate KioskNextDay(2026, 9, 23);

QRgb KioskRgb(TColor AColor)
{
    return ColorToARGB(AColor) & 0xFFFFFF;
}

bool KioskNear(QRgb A, QRgb B)
{
    return std::abs(qRed(A) - qRed(B)) <= 6 && std::abs(qGreen(A) - qGreen(B)) <= 6
           && std::abs(qBlue(A) - qBlue(B)) <= 6;
}

// The cells in the mark colour on the screen: the x range of the column
// they are in (the widest band of x where the colour is common) and the y
// ranges of its cells, top down. Text in a cell and the lines between cells
// interrupt the colour; a cell is a run of pixel rows at least a quarter
// marked, at least 8 pixels high.
struct TMarkedCells
{
    int Left = -1;
    int Right = -1;
    std::vector<std::pair<int, int>> Cells;
};

TMarkedCells FindMarkedCells(const QImage& AImage, QRgb AMark)
{
    TMarkedCells result;
    if (AImage.isNull())
        return result;
    std::vector<int> perColumn(size_t(AImage.width()), 0);
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (KioskNear(AImage.pixel(x, y), AMark))
                ++perColumn[size_t(x)];
    const int most = *std::max_element(perColumn.begin(), perColumn.end());
    if (most < 8)
        return result;
    int bestWidth = 0;
    for (int x = 0; x < AImage.width();) {
        if (perColumn[size_t(x)] * 2 < most) {
            ++x;
            continue;
        }
        int end = x;
        while (end + 1 < AImage.width() && perColumn[size_t(end + 1)] * 2 >= most)
            ++end;
        if (end - x + 1 > bestWidth) {
            bestWidth = end - x + 1;
            result.Left = x;
            result.Right = end;
        }
        x = end + 1;
    }
    int start = -1;
    for (int y = 0; y <= AImage.height(); ++y) {
        int count = 0;
        if (y < AImage.height())
            for (int x = result.Left; x <= result.Right; ++x)
                count += KioskNear(AImage.pixel(x, y), AMark) ? 1 : 0;
        const bool marked = y < AImage.height() && count * 4 >= bestWidth;
        if (marked && start < 0)
            start = y;
        if (!marked && start >= 0) {
            if (y - start >= 8)
                result.Cells.emplace_back(start, y - 1);
            start = -1;
        }
    }
    return result;
}

// The picture's left part, up to the marked column: the clock beside the
// screen moves every second, the rows do not.
QImage RowsPart(const QImage& AImage, const TMarkedCells& ACells)
{
    return AImage.copy(0, 0, ACells.Right + 1, AImage.height());
}

void KeepKioskPicture(const QImage& AImage, const QString& AName)
{
    const QString dir = qEnvironmentVariable("ONDO_ACCEPT_PICTURES");
    if (dir.isEmpty() || AImage.isNull())
        return;
    QDir().mkpath(dir);
    AImage.save(QDir(dir).filePath(AName + QStringLiteral(".png")));
}

class KioskAcceptance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FSession.Start(1280, 600)) << FSession.Error().toStdString();
        FFile = FSession.ScratchPath(QStringLiteral("Beispiel.tesmar"));
        ASSERT_TRUE(QFile::copy(QDir(ExamplesFolder()).filePath(QStringLiteral("Beispiel.tesmar")), FFile));
        GetPlan()->LoadFromFile(FFile);

        // The options of a hall screen: the public display starting on the
        // substitution screen, one grid for one day in a large font, one
        // row further every two seconds, and every change since the last
        // publication (none yet) marked as new.
        TTesmarOptions* options = GetOptions();
        options->SetStartModus(TZETScreenMode::smPublicDisplay);
        options->SetOndoStartView(TZETOndoStartView::svVertretungsplan);
        options->SetStartView(TZETStartView::vVertretungsplan);
        options->SetVertretungsplanLayout(TZETVertretungsplanLayout::vp1Plan);
        options->SetVertretungsplanTage(1);
        options->SetVertretungsplanSeiteWeiterschalten(true);
        options->SetVertretungsplanSeitenIntervall(KioskPageSeconds);
        options->SetNextPage(false);
        options->SetNeueAenderungAb(TZETNeueAenderungAb::ncLastPublishing);
        options->SetLastPublishing(0);
        platform::TFont font = options->StandInFont();
        font.Size = 36;
        options->SetStandInFont(font);
        FData = FSession.ScratchPath(QStringLiteral("data"));
        const QString folder = FData + QStringLiteral("/Korbel Systems/Tesmar 6");
        QDir().mkpath(folder);
        options->SaveToFile(folder + QStringLiteral("/TesmarOndo.opt"));
        FMark = KioskRgb(GridSchedulerColor(3));
    }

    // The kinds of the day's rows, in the screen's order.
    QStringList DayRows(const QDate& ADay)
    {
        const TZETPlan* plan = GetPlan();
        const double day = platform::QDateTimeToDateTime(QDateTime(ADay, QTime(0, 0)));
        TZETPlanEintragListe list;
        SammleAenderungen(plan, &list, day, day + 1, GetOptions()->SortStandInList(), nullptr, nullptr);
        QStringList kinds;
        for (int32_t i = 0; i < list.Count(); ++i) {
            const TZETPlaneintrag* entry = list.GetItem(i);
            // Every row is new by the options above, so each is marked.
            EXPECT_TRUE(IstNeueAenderung(entry->Aenderung())) << "row " << i;
            kinds << GetPlaneintragAenderungsText(plan, entry, nullptr);
        }
        return kinds;
    }

    std::unique_ptr<TChildProgram> StartScreen(const QDateTime& AClock)
    {
        auto viewer = std::make_unique<TChildProgram>(
            FSession, ViewerProgram(), QStringList{FFile},
            QStringList{QStringLiteral("XDG_DATA_HOME=") + FData,
                        QStringLiteral("ONDO_CLOCK=") + AClock.toString(Qt::ISODate)});
        EXPECT_TRUE(viewer->Started());
        return viewer;
    }

    // The program covers the display to its corners (the root window
    // around it is black).
    static bool FullScreen(const QImage& APicture)
    {
        if (APicture.isNull())
            return false;
        for (const QPoint& corner : {QPoint(0, 0), QPoint(APicture.width() - 1, 0), QPoint(0, APicture.height() - 1),
                                     QPoint(APicture.width() - 1, APicture.height() - 1)})
            if ((APicture.pixel(corner) & 0xFFFFFF) == 0)
                return false;
        return true;
    }

    bool Ready()
    {
        QVariant starting;
        return FSession.CallAutomation(QStringLiteral("Starting"), {}, &starting) && starting.toInt() == 0;
    }

    // Waits until the marked cells number ACount (at least ACount with
    // AAtLeast); the last picture and cells.
    bool WaitForMarks(int ACount, bool AAtLeast, QImage& APicture, TMarkedCells& ACells, int ATimeoutMs)
    {
        return WaitFor(
            [&] {
                APicture = FSession.Screenshot();
                ACells = FindMarkedCells(APicture, FMark);
                const int n = int(ACells.Cells.size());
                return AAtLeast ? n >= ACount : n == ACount;
            },
            ATimeoutMs, 250);
    }

    TDisplaySession FSession;
    QString FFile;
    QString FData;
    QRgb FMark = 0;
};

TEST_F(KioskAcceptance, ThePublicScreenMarksTheDaysChangesPagesAndTurnsToTheNextSchoolDayAtMidnight)
{
    const QStringList rows = DayRows(KioskDay);
    ASSERT_EQ(rows, (QStringList{QStringLiteral("FREI"), QStringLiteral("VERL"), QStringLiteral("FREI"),
                                 QStringLiteral("Vertreten"), QStringLiteral("Vertreten"), QStringLiteral("Vertreten"),
                                 QStringLiteral("Raumänderung"), QStringLiteral("Raumänderung")}));
    ASSERT_EQ(DayRows(KioskNextDay).size(), 1);

    // In the morning of the fixture day.
    QElapsedTimer started;
    started.start();
    auto viewer = StartScreen(QDateTime(KioskDay, QTime(10, 0)));
    ASSERT_TRUE(WaitFor([&] { return Ready(); }, KioskStartTimeoutMs)) << viewer->Output().toStdString();
    const qint64 startMs = started.elapsed();

    // The rows from the top: the cancelled lesson (first) and the
    // substitution (fourth) have their kind's cell in the mark colour.
    QImage picture;
    TMarkedCells cells;
    const bool marked = WaitForMarks(4, true, picture, cells, KioskPictureTimeoutMs);
    if (!marked || !qEnvironmentVariableIsEmpty("ONDO_ACCEPT_ALL_PICTURES"))
        KeepKioskPicture(picture, QStringLiteral("aushang-markiert"));
    ASSERT_TRUE(marked) << cells.Cells.size() << " marked cells, " << rows.size() << " rows";
    EXPECT_TRUE(FullScreen(picture));
    const int visible = int(cells.Cells.size());
    std::cout << "[   INFO   ] " << visible << " of " << rows.size() << " rows on the screen, started in "
              << startMs << " ms" << std::endl;
    ASSERT_LT(visible, rows.size()) << "all rows fit: nothing to page";
    const QImage first = RowsPart(picture, cells);

    // Paging by itself: within a few intervals the rows move on, and after
    // the last one the screen starts at the top again.
    QImage moved;
    EXPECT_TRUE(WaitFor(
        [&] {
            moved = FSession.Screenshot();
            return RowsPart(moved, cells) != first;
        },
        4 * KioskPageSeconds * 1000, 200))
        << "the screen did not page";
    const bool back = WaitFor([&] { return RowsPart(FSession.Screenshot(), cells) == first; },
                              (int(rows.size()) + 3) * KioskPageSeconds * 1000, 200);
    if (!back)
        KeepKioskPicture(FSession.Screenshot(), QStringLiteral("aushang-blaettern"));
    EXPECT_TRUE(back) << "the screen did not come back to its first row";
    EXPECT_TRUE(viewer->Running());
    viewer.reset();

    // Late in the evening of the fixture day, as long before midnight as
    // the start took and some. The screen shows the day from now on, and
    // the day's changes are over: no row. Past midnight it shows the one
    // row of the next school day.
    const int margin = int(std::min<qint64>(180, 15 + 3 * startMs / 1000));
    viewer = StartScreen(QDateTime(KioskDay, QTime(23, 59, 59)).addSecs(-margin));
    ASSERT_TRUE(WaitFor([&] { return Ready(); }, KioskStartTimeoutMs)) << viewer->Output().toStdString();
    EXPECT_TRUE(WaitFor([&] { return FullScreen(picture = FSession.Screenshot()); }, KioskPictureTimeoutMs, 250));
    const bool evening = FindMarkedCells(picture, FMark).Cells.empty();
    if (!evening)
        KeepKioskPicture(picture, QStringLiteral("aushang-abend"));
    EXPECT_TRUE(evening) << "the evening screen shows rows of changes that are over";
    const bool nextDay = WaitForMarks(1, false, picture, cells, (margin + 30) * 1000);
    if (!nextDay || !qEnvironmentVariableIsEmpty("ONDO_ACCEPT_ALL_PICTURES"))
        KeepKioskPicture(picture, QStringLiteral("aushang-naechster-tag"));
    EXPECT_TRUE(nextDay) << "past midnight: " << cells.Cells.size() << " marked cells, the next school day has 1";
    EXPECT_TRUE(viewer->Running());
}

} // namespace tKioskAcceptance_
