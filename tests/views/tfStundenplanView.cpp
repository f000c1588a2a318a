/*
 * Drives a timetable view against a standard school built into the program-wide plan and compares
 * grid items, header texts, tabs, footer and painted pixels with plan logic and with values worked
 * out by hand. The fixture resets the plan, the shared selection and the options before a test,
 * and hooks in a message box collector and a view host. A test then calls Show(), which creates
 * the view from that state, so options and plan data meant for the first display must be set
 * before it. Later changes to layout, options or plan are followed by an explicit refresh.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "controls/MarletButton.h"
#include "controls/MarletMessages.h"
#include "controls/MarletPanels.h"
#include "controls/SchedGrd2.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Erzeugen.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "tests/plan/PlanFixture.h"
#include "views/fStundenplanView.h"
#include "views/fTerminDialog.h"
#include "views/uImagesModule.h"
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "views/uScheduler.h"
#include "views/uViewHost.h"

namespace tfStundenplanView_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// Collects the message boxes instead of showing them.
class TStdViewBoxes : public platform::MessageBoxPresenter
{
public:
    // Holds the texts in the order the boxes were asked for. Answering Ok at once keeps a test
    // from blocking on a modal box that nobody closes.
    QStringList Texts;
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& Request) override
    {
        Texts << Request.Text;
        return QMessageBox::Ok;
    }
};

// The main window's part for floating copies.
class TStdViewHost : public TZETViewHost
{
public:
    // FloatCopy() puts its new form in here, and closing that form takes it out again. Whatever is
    // left at the end of a test is deleted by TearDown.
    std::vector<TMarletForm*> Floats;
    std::vector<TMarletForm*>& HostFloatFormsList() override { return Floats; }
    void HostDisableCommands() override {}
};

// What identifies an entry: its appointment and its span.
using TStdViewEintragKey = std::tuple<const void*, double, double>;

// The keys are sorted so that two sources with different orders can be compared as whole vectors.
// An entry that occurs twice also yields two keys, so duplicates count as a difference.
std::vector<TStdViewEintragKey> StdViewGridKeys(const TScheduleGrid2* AGrid)
{
    std::vector<TStdViewEintragKey> keys;
    for (const auto& item : *AGrid->Items()) {
        // The item's data is read as TMarletObject first and cast down from there, so that any
        // offset between base and derived object is applied.
        const auto* entry = static_cast<const TZETPlaneintrag*>(static_cast<TMarletObject*>(item->Data()));
        keys.emplace_back(entry->Termin(), entry->Start(), entry->Finish());
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The standard school built into the program's plan, which the views read;
// "now" is Wednesday 10 September 2025 10:00, in plan week 2.
struct fStundenplanView : ::testing::Test
{
    // The plan is emptied before the builder fills it, because it is shared by the tests of the
    // process. Box presenter and host are in place before a test can create a view.
    void SetUp() override
    {
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        // The selection outlives a view. Without the reset, a class or week chosen in an earlier
        // test could decide what the next view opens with.
        SchedulerSelection() = TZETSchedulerSelection();
        GetOptions()->SetSchedulerFooter(false);
        GetOptions()->SetSchedulerTabs(true);
        platform::SetMessageBoxPresenter(&Boxes);
        SetViewHost(&Host);
    }
    // Forms go first, while host, box presenter and plan still exist, and the plan is emptied
    // last. View may be null here, since deleting a null pointer does nothing.
    void TearDown() override
    {
        for (TMarletForm* form : Host.Floats)
            delete form;
        delete View;
        SetViewHost(nullptr);
        // Undoes the change made by the test that probes the item colour; the options outlive the
        // fixture.
        GetOptions()->SetSchedulerUseLessonGradient(true);
        platform::SetMessageBoxPresenter(nullptr);
        // The hook is a static member, so a replacement set by a test would otherwise stay in
        // force for the tests that follow.
        TStundenplanViewForm::OnExecuteTerminDialog = &ExecuteTerminDialog;
        SchedulerSelection() = TZETSchedulerSelection();
        B.reset();
        GetPlan()->Clear();
    }
    // The size is set before the view is shown, so its first layout already uses it. View is
    // simply overwritten: a test that wants a second view must delete the first one before calling
    // this again.
    TStundenplanViewForm* Show(int AWidth = 900, int AHeight = 600)
    {
        View = TMarletForm::CreateForm<TStundenplanViewForm>(nullptr);
        View->resize(AWidth, AHeight);
        View->show();
        return View;
    }
    // Clicks the centre of the grid cell of a day and slot row.
    void ClickCell(int32_t ADay, int32_t ARow)
    {
        // Day and row count from zero, so ClickCell(2, 1) hits Wednesday's second slot. The
        // rectangle is used in the grid's own coordinates, and therefore the click is sent to the
        // grid and not to the view.
        QRect r;
        View->Scheduler()->GetCellRect(ADay, 0, ARow, 0, 1, 1, r);
        QTest::mouseClick(View->Scheduler(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

    plantests::TDeutscheSprache Sprache;
    // The clock is fixed as a member, before SetUp runs and until after TearDown, so today's week
    // does not depend on the date of the machine.
    platform::ScopedClock Uhrzeit{DatumUhr(2025, 9, 10, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    TStdViewBoxes Boxes;
    TStdViewHost Host;
    // Owned by the fixture through a raw pointer. A test that deletes the view itself must set
    // this to null, or TearDown would delete it a second time.
    TStundenplanViewForm* View = nullptr;
};

} // namespace tfStundenplanView_

using tfStundenplanView_::fStundenplanView;
using tfStundenplanView_::StdViewGridKeys;
using tfStundenplanView_::TStdViewEintragKey;

// Checks the grid twice: against the entries plan logic creates, and against a table made by hand.
// The first comparison alone would miss an error that both sides share.
TEST_F(fStundenplanView, AClassWeekShowsTheEntriesOfPlanLogicAtTheirDaysAndSlots)
{
    Show();
    // No view info yet: the first class, in today's plan week (8 to 12 Sept).
    ASSERT_EQ(View->Stammobjekt(), S->K5a);
    EXPECT_EQ(View->SelWeekIndex(), 2);
    EXPECT_EQ(View->HeaderButton()->Caption(), QStringLiteral("Klasse 5a"));
    EXPECT_EQ(View->GruppenLabel()->text(), QStringLiteral("Klassen"));

    // The same entries as plan logic gives for the class and the week.
    TZETPlanEintragListe expected;
    // The list owns the entries created for the comparison and frees them with itself. The keys
    // copy the span and the appointment pointer, so they do not refer to the entries.
    expected.SetItemOwner(true);
    GetSchuelerPlaneintraege(S->K5a, View->SelTermIndex(), false, false, &expected, false, GetMaxPlaneintraege());
    std::vector<TStdViewEintragKey> keys;
    for (int32_t i = 0; i < expected.Count(); ++i)
        keys.emplace_back(expected.Items(i)->Termin(), expected.Items(i)->Start(), expected.Items(i)->Finish());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(StdViewGridKeys(View->Scheduler()), keys);

    // By hand: Mo 1st, Tu 1st, We 2nd-3rd, Th 5th-6th slot; nothing on Friday.
    struct TCase
    {
        const TZETTermin* Termin;
        int32_t Day;
        int32_t Row;
        int32_t Height;
    };
    // Day is the column from Monday = 0, Row the first slot from 0, Height the number of slots.
    // Wednesday's maths in the 2nd and 3rd slot is therefore column 2, row 1, height 2.
    const TCase cases[] = {{S->MathAMo, 0, 0, 1}, {S->DeutschADi, 1, 0, 1}, {S->MathAMi, 2, 1, 2},
                           {S->SportABDo, 3, 4, 2}};
    // The loop below looks up just the listed appointments, so this count is what rules out an
    // extra item, for example on Friday.
    ASSERT_EQ(View->Scheduler()->Items()->Count(), 4);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Day);
        const TScheduleGrid2Item* found = nullptr;
        for (const auto& item : *View->Scheduler()->Items())
            if (static_cast<TZETPlaneintrag*>(static_cast<TMarletObject*>(item->Data()))->Termin() == c.Termin)
                found = item.get();
        // Must stop the test here, since the lines below dereference the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->AbsCol(), c.Day);
        EXPECT_EQ(found->AbsRow(), c.Row);
        EXPECT_EQ(found->Height(), c.Height);
    }
    // The owning list holds the entries the items show.
    EXPECT_EQ(View->PlaneintragListe()->Count(), expected.Count());

    // The next object of the list: 5b with its Friday lesson.
    View->GotoNextPlan();
    EXPECT_EQ(View->Stammobjekt(), S->K5b);
    EXPECT_EQ(View->HeaderButton()->Caption(), QStringLiteral("Klasse 5b"));
}

TEST_F(fStundenplanView, HeaderTextsOfWeeksAndAllWeeksAndTheNarrowHeader)
{
    Show();
    // The plan has no time windows here, so the index in the week choice equals the week number
    // and 2 means week 2.
    EXPECT_EQ(View->TodaysWeekButton()->Caption(), GetWochenauswahlText(GetPlan(), 2, false, false));
    EXPECT_NE(View->HeaderColor(), clNone); // today's week is marked

    View->AllWeeks();
    // Index 0 stands for the whole plan without a chosen week. The grid's data index is then 0 as
    // well.
    EXPECT_EQ(View->SelTermIndex(), 0);
    EXPECT_EQ(View->TodaysWeekButton()->Caption(), QStringLiteral("Alle Wochen"));
    EXPECT_EQ(View->HeaderColor(), clNone);
    EXPECT_EQ(View->Scheduler()->DataIndex(), 0);

    // At a width of 190 just the header button is left. At 320 the week buttons are back, but the
    // button with the week's text still is not. The events are processed after a resize so that
    // the layout is done before visibility is read.
    View->resize(190, 400);
    QApplication::processEvents();
    EXPECT_TRUE(View->HeaderButton()->isVisible());
    EXPECT_FALSE(View->TodaysWeekButton()->isVisible());
    EXPECT_FALSE(View->WeekButtonsPanel()->isVisible());
    EXPECT_FALSE(View->LeftButtonPanel()->isVisible());
    EXPECT_FALSE(View->GruppenLabel()->isVisible());
    View->resize(320, 400);
    QApplication::processEvents();
    EXPECT_TRUE(View->WeekButtonsPanel()->isVisible());
    EXPECT_FALSE(View->TodaysWeekButton()->isVisible());
}

// The term index counts 0 for all weeks, then the time windows, then the plan weeks. With two
// windows week w has index w + 2: week 1 is 3, week 2 is 4, week 5 is 7.
TEST_F(fStundenplanView, TermNavigationRunsThroughTheTimeWindowsBeforeTheWeeks)
{
    B->Zeitfenster(QStringLiteral("HJ1"), plantests::Datum(2025, 9, 1), plantests::Datum(2026, 1, 31));
    B->Zeitfenster(QStringLiteral("HJ2"), plantests::Datum(2026, 2, 1), plantests::Datum(2026, 7, 31));
    Show();
    ASSERT_EQ(GetPlan()->Zeitraeume()->Count(), 2);
    EXPECT_EQ(View->SelTermIndex(), 4); // week 2 after two time windows

    View->SetSelWeekIndex(5);
    EXPECT_EQ(View->SelTermIndex(), 7);
    View->GotoNextWeek();
    EXPECT_EQ(View->SelTermIndex(), 8);
    EXPECT_EQ(View->SelWeekIndex(), 6);
    // The grid gets the week number, not the term index: index 8 becomes 6. For a time window, as
    // at index 2 below, it gets 0.
    EXPECT_EQ(View->Scheduler()->DataIndex(), 6);

    View->GotoTermIndex(3);
    EXPECT_EQ(View->SelWeekIndex(), 1);
    View->GotoPrevWeek();
    EXPECT_EQ(View->SelTermIndex(), 2); // the second time window
    EXPECT_EQ(View->Scheduler()->DataIndex(), 0);
    // Three steps back from index 2 run over 1 to 0, and the third one has nowhere to go and stays
    // at 0.
    View->GotoPrevWeek();
    View->GotoPrevWeek();
    View->GotoPrevWeek();
    EXPECT_EQ(View->SelTermIndex(), 0);

    // The last plan week is the end.
    const int32_t last = GetWochenauswahlAnzahl(GetPlan()) - 1;
    View->GotoTermIndex(last);
    // Stepping on from the last index must neither leave the range nor wrap round to 0.
    View->GotoNextWeek();
    EXPECT_EQ(View->SelTermIndex(), last);

    // The week choice: its term, or nothing when it was cancelled.
    static int32_t choice = 0;
    // Both variables are static so that the lambda can use them without a capture. The start value
    // -1 is no valid index, so it would show that the choice was never asked for.
    static int32_t offered = -1;
    auto* const previous = TStundenplanViewForm::OnExecuteWochenAuswahlDialog;
    TStundenplanViewForm::OnExecuteWochenAuswahlDialog = [](int32_t ATermIndex) {
        offered = ATermIndex;
        return choice;
    };
    choice = 1;
    View->ChooseWeek();
    // The dialog is handed the term shown at the moment, which here is still the last one.
    EXPECT_EQ(offered, last);
    EXPECT_EQ(View->SelTermIndex(), 1);
    // -1 is the answer of a cancelled choice, and the view has to stay at index 1 that the first
    // choice set.
    choice = -1;
    View->ChooseWeek();
    EXPECT_EQ(View->SelTermIndex(), 1);
    // TearDown does not reset this hook, so the test puts the earlier one back itself.
    TStundenplanViewForm::OnExecuteWochenAuswahlDialog = previous;
}

TEST_F(fStundenplanView, TodayOutsideThePlanSaysSoWithTheValidity)
{
    Show();
    // The view is already open in week 2 when the clock jumps past the end of the plan, so the
    // message comes from ThisWeek() and not from opening the view.
    platform::Clock::SetFixedLocal(plantests::DatumUhr(2027, 3, 1, 9, 0));
    View->ThisWeek();
    EXPECT_EQ(View->SelWeekIndex(), 0);
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Texts.front(),
              QStringLiteral("Kann heutige Woche nicht anzeigen, da heute außerhalb des Gültigkeitszeitraums "
                             "dieses Plans liegt\n\nDieser Plans gilt von Montag 01.09.2025 bis Freitag "
                             "31.07.2026."));
    // Week 1 starts on 1 September and week 3 on the 15th, so the 17th lies in week 3. A date
    // inside the plan adds no second box.
    View->GotoDate(plantests::Datum(2025, 9, 17));
    EXPECT_EQ(View->SelWeekIndex(), 3);
    EXPECT_EQ(Boxes.Texts.size(), 1);
}

TEST_F(fStundenplanView, FooterAndTabsFollowTheShownObjectAndTheSelectedEntry)
{
    GetOptions()->SetSchedulerFooter(true);
    // Class, teacher and rooms get data of their own, so that the footer texts have something to
    // show and differ from object to object.
    S->K5a->SetLehrer1(S->MUE);
    S->K5a->SetRaum(S->R101);
    S->K5b->SetRaum(S->R102);
    S->MUE->SetRaum(S->R102);
    Show();
    EXPECT_TRUE(View->FooterPanel()->isVisible());
    EXPECT_FALSE(View->FooterLabel()->text().isEmpty());
    // Checked apart from the comparison below, which would also hold if the info text left the
    // room out.
    EXPECT_TRUE(View->FooterLabel()->text().contains(QStringLiteral("R101")));
    EXPECT_EQ(View->FooterLabel()->text(), GetPlanobjektInfoText(S->K5a, QString()));
    View->GotoNextPlan();
    EXPECT_EQ(View->FooterLabel()->text(), GetPlanobjektInfoText(S->K5b, QString()));
    View->GotoPrevPlan();

    // Nothing selected: one empty tab and the shown class.
    ASSERT_TRUE(View->TabControl()->isVisible());
    // The tab with the empty caption stays in front at index 0, and the shown object follows at
    // index 1.
    ASSERT_EQ(View->TabControl()->count(), 2);
    EXPECT_EQ(View->TabControl()->tabText(1), QStringLiteral("5a"));
    EXPECT_EQ(View->TabControl()->currentIndex(), 1);

    // Wednesday's maths: its class, teacher and room, the shown class current.
    ClickCell(2, 1);
    ASSERT_NE(View->SelPlaneintrag(), nullptr);
    ASSERT_EQ(View->SelTermin(), S->MathAMi);
    QStringList captions;
    for (int i = 0; i < View->TabControl()->count(); ++i)
        captions << View->TabControl()->tabText(i);
    // Four tabs are the empty one, 5a, MUE and R101. The codes are looked up by caption, so their
    // order is left open.
    EXPECT_EQ(captions.size(), 4) << captions.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(captions.front().isEmpty());
    for (const char* code : {"5a", "MUE", "R101"})
        EXPECT_TRUE(captions.contains(QString::fromLatin1(code))) << code;
    EXPECT_EQ(View->TabControl()->tabText(View->TabControl()->currentIndex()), QStringLiteral("5a"));

    // The teacher's tab shows the teacher's plan of the same week.
    const int mue = int(captions.indexOf(QStringLiteral("MUE")));
    // The captions were collected in tab order, so a position in that list is also the tab's
    // index.
    View->TabControlClick(mue);
    EXPECT_EQ(View->Stammobjekt(), S->MUE);
    EXPECT_EQ(View->SelWeekIndex(), 2);
    EXPECT_FALSE(View->FooterLabel()->text().isEmpty());
    EXPECT_EQ(View->FooterLabel()->text(), GetPlanobjektInfoText(S->MUE, QString()));

    GetOptions()->SetSchedulerFooter(false);
    // The footer option is switched while the view is open, and the refresh has to apply it.
    View->RefreshContent();
    EXPECT_FALSE(View->FooterPanel()->isVisible());
}

TEST_F(fStundenplanView, TheGridTakesTheSharedPicturesForItsSymbolsAndSizeButtons)
{
    // Without the images module the size buttons carry short captions.
    Show();
    EXPECT_EQ(View->Scheduler()->ImageList(), nullptr);
    TMarletButton* plus = View->Scheduler()->ChildControls()->Buttons(TButtonType::btHZoomPlus);
    EXPECT_TRUE(plus->ShowCaption());
    // The first view was built without pictures. It is replaced by a new one so that the lookup
    // happens again, now with the module present.
    delete View;
    View = nullptr;

    // Constructing the module is enough: nothing here passes it to the view, which must find the
    // picture lists on its own.
    TImagesModule images;
    Show();
    TScheduleGrid2* grid = View->Scheduler();
    EXPECT_EQ(grid->ImageList(), images.ImageListSmall());
    EXPECT_EQ(grid->ButtonImageList(), images.ImagePlanButtons());
    // The number of a button type is also its index in the picture list, so one loop can check the
    // range from the first to the last size button.
    for (int i = int(TButtonType::btHZoomMinus); i <= int(TButtonType::btVIncFontSize); ++i) {
        SCOPED_TRACE(i);
        TMarletButton* button = grid->ChildControls()->Buttons(TButtonType(i));
        EXPECT_EQ(button->Images(), images.ImagePlanButtons());
        EXPECT_EQ(button->ImageIndex(), i);
        EXPECT_FALSE(button->ShowCaption());
        EXPECT_TRUE(button->isVisible());
    }
    // The horizontal plus button shows its picture: its darkest pixel is
    // the picture's ink, not the button face.
    QApplication::processEvents();
    TMarletButton* button = grid->ChildControls()->Buttons(TButtonType::btHZoomPlus);
    const QImage shot = button->grab().toImage();
    const QImage& picture = images.ImagePlanButtons()->at(3);
    // Brightness is the sum of the three channels, from 0 for black to 765 for white. Starting at
    // 765 lets the first pixel lower the value.
    int darkest = 255 * 3;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            darkest = std::min(darkest, c.red() + c.green() + c.blue());
        }
    int ink = 255 * 3;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) == 255) {
                const QColor c(picture.pixel(x, y));
                ink = std::min(ink, c.red() + c.green() + c.blue());
            }
    // Allows 30 of 765, about 10 per channel, for differences in drawing. The ink is taken from
    // fully opaque pixels, because half-transparent ones blend with the button face and would not
    // appear unchanged.
    EXPECT_LE(darkest, ink + 30);
    delete View;
    View = nullptr;

    // An appointment with its first attribute shows the flag (picture 4) in
    // its item: Monday's first lesson of 5a.
    const_cast<TZETTermin*>(S->MathAMo)->SetAttribute(1);
    Show();
    QApplication::processEvents();
    QRect cell;
    View->Scheduler()->GetCellRect(0, 0, 0, 0, 1, 1, cell);
    const QImage painted = View->Scheduler()->grab().toImage();
    const QImage& flag = images.ImageListSmall()->at(4);
    // The flag's one colour, where the picture is opaque.
    QRgb flagColour = 0;
    // Takes the first opaque, strongly red pixel and stops there. 0 can stand for "not found",
    // because an opaque pixel has alpha 255 and so is never 0.
    for (int y = 0; y < flag.height() && !flagColour; ++y)
        for (int x = 0; x < flag.width() && !flagColour; ++x)
            if (qAlpha(flag.pixel(x, y)) == 255 && qRed(flag.pixel(x, y)) > 200)
                flagColour = flag.pixel(x, y);
    ASSERT_NE(flagColour, 0u);
    // Counts the pixels of a rectangle that have exactly the flag's colour. The bounds are tested
    // first, so no pixel outside the picture is read, and the mask drops alpha from the
    // comparison.
    auto count = [&](const QRect& ARect) {
        int n = 0;
        for (int y = ARect.top(); y <= ARect.bottom(); ++y)
            for (int x = ARect.left(); x <= ARect.right(); ++x)
                n += painted.rect().contains(x, y) && (painted.pixel(x, y) & 0xFFFFFF) == (flagColour & 0xFFFFFF) ? 1 : 0;
        return n;
    };
    // The limit of 5 keeps a few stray pixels of the same colour from passing as the flag.
    EXPECT_GT(count(cell), 5);
    // Tuesday's lesson has no attribute and no flag.
    QRect tuesday;
    View->Scheduler()->GetCellRect(1, 0, 0, 0, 1, 1, tuesday);
    EXPECT_EQ(count(tuesday), 0);
}

TEST_F(fStundenplanView, TheWheelZoomsWithCtrlAndScrollsWithout)
{
    Show();
    TScheduleGrid2* g = View->Scheduler();
    struct TCase
    {
        bool Ctrl;
        int Delta;
        int RowsChange;
        int TopChange;
    };
    // A movement of 12 takes effect and one of 11 does not, while a full notch of 120 still counts
    // as a single step. Upwards means one more visible row with Ctrl and one row towards the top
    // without it.
    const TCase cases[] = {{true, 120, 1, 0},  {true, -12, -1, 0}, {true, -11, 0, 0},
                           {false, 120, 0, -1}, {false, -12, 0, 1}, {false, -11, 0, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Ctrl << " " << c.Delta);
        // Each case starts again from three visible rows with row 1 on top. From row 0 the grid
        // could not scroll up, and the step would be lost.
        g->SetVisibleRows(3);
        g->SetTopRow(1);
        // Read back after setting, so that the checks measure the change made by the wheel and not
        // the start values.
        const int rows = g->VisibleRows();
        const int top = g->TopRow();
        const QPointF at(g->width() / 2.0, g->height() / 2.0);
        QWheelEvent wheel(at, g->mapToGlobal(at), QPoint(), QPoint(0, c.Delta), Qt::NoButton,
                          c.Ctrl ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(g, &wheel);
        // Holds for the movements that are too small as well. Qt would pass an ignored wheel event
        // on to the parent widget.
        EXPECT_TRUE(wheel.isAccepted());
        EXPECT_EQ(g->VisibleRows() - rows, c.RowsChange);
        EXPECT_EQ(g->TopRow() - top, c.TopChange);
    }
}

TEST_F(fStundenplanView, AViewInfoWhoseObjectIsGoneFallsBackToTheFirstClass)
{
    Show();
    View->GotoPlan(S->MUE, true);
    ASSERT_EQ(View->Stammobjekt(), S->MUE);
    // A freshly made ID belongs to no object of the plan, which leaves the view info pointing at
    // nothing, as after deleting the teacher. The update has to resolve the reference again and
    // fail.
    View->ViewInfo()->References()->GetItem(0)->SetID(TMarletGuid::NewGuid());
    View->UpdateContent(nullptr);
    EXPECT_EQ(View->Stammobjekt(), S->K5a);
}

TEST_F(fStundenplanView, DoubleClickOpensDetailsExceptForACancelledLesson)
{
    static int details = 0;
    // The counter is static for the captureless lambda, so it keeps its value if the test runs
    // again in the same process.
    details = 0;
    // Replaces the modal dialog, which would block the test, and counts the calls. TearDown
    // restores the real one.
    TStundenplanViewForm::OnExecuteTerminDialog = [](TZETPlaneintrag*, TZETPlanobjekt*) {
        ++details;
        return true;
    };
    Show();
    // Changes must be switched on before the plan is loaded, or the entry clicked below would
    // carry no substitution.
    View->SchedulerView()->MitAenderungen = true;
    View->GotoPlan(S->K5b, true);
    ASSERT_EQ(View->Stammobjekt(), S->K5b);
    ClickCell(4, 0); // Friday 12 Sept: maths of 5b is cancelled
    ASSERT_NE(View->SelPlaneintrag(), nullptr);
    ASSERT_NE(View->SelPlaneintrag()->Vertretung(), nullptr);
    // The mark is altered on the change itself while the entry stays selected. No refresh follows,
    // so the double click has to read the mark at that moment: vmFaelltAus opens nothing,
    // vmEntfaellt opens the details.
    S->Entfall->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmFaelltAus);
    View->SchedulerDblClick();
    EXPECT_EQ(details, 0);
    S->Entfall->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmEntfaellt);
    View->SchedulerDblClick();
    EXPECT_EQ(details, 1);
}

TEST_F(fStundenplanView, AFloatingCopyShowsTheSameObjectAndFollowsPlanChanges)
{
    Show();
    View->GotoNextPlan();
    View->FloatCopy();
    ASSERT_EQ(Host.Floats.size(), 1u);
    // The host keeps plain forms, so the cast also proves that the copy is a timetable view.
    auto* copy = dynamic_cast<TStundenplanViewForm*>(Host.Floats.front());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isWindow());
    EXPECT_EQ(copy->Stammobjekt(), S->K5b);
    EXPECT_EQ(copy->SelTermIndex(), View->SelTermIndex());
    const int before = copy->Scheduler()->Items()->Count();

    // A new lesson of 5b on Tuesday, then the main window's broadcast.
    TZETVeranstaltung* v = B->Veranstaltung(S->D, {S->K5b}, {S->SCH}, {S->R102});
    B->Termin(v, TZETDay::zetTuesday, plantests::Uhr(8, 50), plantests::Uhr(9, 35));
    // The last argument names the sender. With 0 it is nobody in particular, and the copy reloads
    // and shows the new lesson.
    SendMarletMessage(copy, TStundenplanViewForm::WM_REFRESHCONTENT, 0, 0);
    EXPECT_EQ(copy->Scheduler()->Items()->Count(), before + 1);
    // Its own message is ignored.
    B->Termin(v, TZETDay::zetMonday, plantests::Uhr(8, 50), plantests::Uhr(9, 35));
    // Here the copy is named as its own sender. The plan already holds the Monday lesson too, so
    // an unchanged count shows that no reload took place.
    SendMarletMessage(copy, TStundenplanViewForm::WM_REFRESHCONTENT, 0, intptr_t(copy));
    EXPECT_EQ(copy->Scheduler()->Items()->Count(), before + 1);

    // Closing the copy takes it off the list.
    copy->close();
    EXPECT_TRUE(Host.Floats.empty());
    // Carries out deletions that Qt has put off, while plan and host still exist. The closed copy
    // is no longer in the list, so TearDown will not delete it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(fStundenplanView, TheOverviewShowsEveryObjectOfTheListAndTheYearEveryWeek)
{
    Show();
    // Setting the layout is followed by a refresh that fills the grid for it. The grid object
    // stays the same, so g remains usable through the layout changes below.
    View->SetLayout(TScheduleGridLayout::loRessources);
    View->RefreshContent();
    TScheduleGrid2* g = View->Scheduler();
    // Two classes side by side, each column its class's plan of the week.
    ASSERT_EQ(g->ColCount(), 2);
    for (int32_t col = 0; col < 2; ++col) {
        QString code;
        QString second;
        TColor highlight = clNone;
        // Code, second line and highlight are output parameters, and they are given defined values
        // before the call.
        View->SchedulerGetTopHeaderAttr(col, 0, code, second, highlight);
        EXPECT_EQ(code, col == 0 ? QStringLiteral("5a") : QStringLiteral("5b"));
    }
    int32_t inSecond = 0;
    for (const auto& item : *g->Items())
        if (item->AbsCol() == 1)
            ++inSecond;
    EXPECT_EQ(inSecond, 2); // 5b: Thursday's sport and Friday's maths
    EXPECT_EQ(View->HeaderButton()->Caption(), QStringLiteral("Klassen"));
    EXPECT_FALSE(View->TabControl()->isVisible());

    View->SetLayout(TScheduleGridLayout::loYear);
    View->RefreshContent();
    // The year has one column for each plan week, in contrast to one for each class above.
    EXPECT_EQ(g->ColCount(), GetPlanWochenAnzahl(GetPlan()));
    QString week;
    QString second;
    TColor highlight = clNone;
    View->SchedulerGetTopHeaderAttr(0, 0, week, second, highlight);
    EXPECT_EQ(week, QStringLiteral("36")); // 1 September 2025 lies in ISO week 36
    // With the whole year on show there is no single week for the button to name.
    EXPECT_TRUE(View->TodaysWeekButton()->Caption().isEmpty());

    // Back to one plan: a week of the class again.
    View->GotoPlan(S->K5a, true);
    // Going to one object leaves the overview by itself: the layout returns to the week with its
    // five columns from Monday to Friday.
    EXPECT_EQ(View->Layout(), TScheduleGridLayout::loWeek);
    EXPECT_EQ(g->ColCount(), 5);
}

TEST_F(fStundenplanView, ATeachersPlanLabelsItsSupervisionsWhenThePlanAsksForThem)
{
    // Switched off first, so that the label found later can be put down to the setting and not to
    // the plan's data.
    B->Einstellungen()->SetZeigeAufsichten(false);
    Show();
    View->GotoPlan(S->SCH, true);
    EXPECT_EQ(View->Scheduler()->Labels()->Count(), 0);
    B->Einstellungen()->SetZeigeAufsichten(true);
    View->RefreshContent();
    // Monday's yard duty of SCH, 09:35 to 09:55, in the week shown.
    EXPECT_TRUE(View->Scheduler()->ShowLabel());
    EXPECT_EQ(View->Scheduler()->Labels()->Count(), 1);

    // A supervision area's own plan has no entry tabs.
    View->GotoPlan(S->Hof, true);
    EXPECT_FALSE(View->SchedulerTabs());
    EXPECT_FALSE(View->TabControl()->isVisible());
    // In the area's own plan the duty is an item of the grid, whereas the teacher's plan shows it
    // as a label.
    EXPECT_EQ(View->Scheduler()->Items()->Count(), 1);
}

TEST_F(fStundenplanView, ShownChangesCarryTheirCaptionAndTheChangeColour)
{
    // With a gradient the colour would vary across the item, and the pixel probe at the end needs
    // one flat colour.
    GetOptions()->SetSchedulerUseLessonGradient(false);
    Show();
    View->SchedulerView()->MitAenderungen = true;
    View->RefreshContent();
    // Monday 8 September: SCH stands in for the absent MUE in 5a's maths.
    const TScheduleGrid2Item* changed = nullptr;
    // Wednesday's maths of the same class serves as the counterpart: it has no change in this week
    // and so must have no caption.
    const TScheduleGrid2Item* plain = nullptr;
    for (const auto& item : *View->Scheduler()->Items()) {
        const auto* entry = static_cast<const TZETPlaneintrag*>(static_cast<TMarletObject*>(item->Data()));
        if (entry->Termin() == S->MathAMo)
            changed = item.get();
        if (entry->Termin() == S->MathAMi)
            plain = item.get();
    }
    ASSERT_NE(changed, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(changed->Caption().isEmpty());
    EXPECT_TRUE(plain->Caption().isEmpty());
    // The lesson change colour of the default scheme.
    EXPECT_EQ(changed->Color(), TColor(0x3C14DC));

    // TColor keeps blue in the high byte and red in the low one: 0x3C14DC is blue 3C, green 14,
    // red DC. The same colour is therefore QColor(0xDC, 0x14, 0x3C).
    const QImage& image = View->Scheduler()->RenderContent();
    // Six pixels in from the lower right corner lies inside the item but away from its edge. The
    // position is checked against the picture before the pixel is read.
    const QPoint probe(changed->Right() - 6, changed->Bottom() - 6);
    ASSERT_TRUE(image.rect().contains(probe));
    EXPECT_EQ(image.pixelColor(probe), QColor(0xDC, 0x14, 0x3C));
}
