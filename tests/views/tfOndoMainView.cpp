#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include <memory>

#include "controls/MarletButton.h"
#include "controls/MarletClock.h"
#include "controls/MarletMessages.h"
#include "controls/MarletPanels.h"
#include "controls/SchedGrd2.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "tests/plan/PlanFixture.h"
#include "tests/support/SkinProbes.h"
#include "views/fOndoMainView.h"
#include "views/fStundenplanView.h"
#include "views/uOptions.h"
#include "views/uScheduler.h"

namespace tfOndoMainView_ {

using plantests::DatumUhr;
using plantests::Uhr;

// A screen of its own, to see the container swap.
class TOndoTestScreen : public TTesmarViewForm
{
    MARLET_FORM_CLASS(TOndoTestScreen, TTesmarViewForm)
public:
    explicit TOndoTestScreen(QWidget* AOwner = nullptr)
        : TTesmarViewForm(AOwner)
    {
    }
};

// The main window's part: the mode, the selected link and what was asked.
struct TOndoTestHost
{
    TZETScreenMode Mode = TZETScreenMode::smStandard;
    QString Link;
    int Auswahl = 0;
    int StandardScreen = 0;
    bool RessourcenItem = true;
    TZETPlanobjekt* Planobjekt = nullptr;
    std::vector<TZETOndoStartView> Einsatz;

    void Install(TOndoMainViewForm*& AView)
    {
        TOndoMainViewForm::THost& host = TOndoMainViewForm::Host();
        host.Mode = [this] { return Mode; };
        host.SetMode = [this](TZETScreenMode AMode) { Mode = AMode; };
        host.StandardScreen = [this] { ++StandardScreen; };
        host.EinsatzplanView = [this](TZETOndoStartView AValue) { Einsatz.push_back(AValue); };
        host.ShowPlan = [&AView](TZETPlanobjekt* AObject) { AView->GotoPlan(AObject); };
        host.SetPlanobjekt = [this](TZETPlanobjekt* AObject) { Planobjekt = AObject; };
        host.Auswahl = [this] { ++Auswahl; };
        host.SelectedLink = [this] { return Link; };
        host.SelectLink = [this](const QString& ALink) { Link = ALink; };
        host.NavItemVisible = [this](const QString&) { return RessourcenItem; };
        host.Infozeile = [] { return QStringLiteral("Heute Wandertag"); };
    }
};

// The standard school; "now" is Wednesday 10 September 2025 10:00.
struct fOndoMainView : ::testing::Test
{
    void SetUp() override
    {
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        SchedulerSelection() = TZETSchedulerSelection();
        // The timetable screen keeps its object in the options; the plan of
        // another test is gone.
        GetOptions()->ViewInfo1()->Clear();
        GetOptions()->SetSchedulerFooter(false);
        platform::SetMessageBoxPresenter(&Boxes);
        Host.Install(View);
    }
    void TearDown() override
    {
        delete View;
        TOndoMainViewForm::Host() = TOndoMainViewForm::THost();
        TOndoMainViewForm::OnExecuteKeyboardFind = nullptr;
        platform::SetMessageBoxPresenter(nullptr);
        SchedulerSelection() = TZETSchedulerSelection();
        TTesmarOptions* options = GetOptions();
        options->SetNoTeacherSchedule(false);
        options->SetNoCalendar(false);
        options->SetNoStandIns(false);
        options->SetNoRessources(false);
        options->SetHideClock(false);
        options->SetShowLogo(false);
        options->SetUeberschriftLinks(QString());
        options->SetUeberschriftRechts(QString());
        options->SetLogoAlignment(0);
        options->SetShowInfoline(false);
        options->SetClockStundenRestdauer(true);
        options->SetClockPausenRestdauer(true);
        options->ViewInfo1()->Clear();
        B.reset();
        GetPlan()->Clear();
    }
    TOndoMainViewForm* Show()
    {
        View = TMarletForm::CreateForm<TOndoMainViewForm>(nullptr);
        View->resize(1000, 700);
        View->show();
        return View;
    }
    TStundenplanViewForm* Timetable() const
    {
        return dynamic_cast<TStundenplanViewForm*>(View->EmbeddedScreen());
    }

    platform::ScopedClock Uhrzeit { DatumUhr(2025, 9, 10, 10, 0) };
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    TOndoTestHost Host;
    TOndoMainViewForm* View = nullptr;
    struct TBoxes : platform::MessageBoxPresenter
    {
        QMessageBox::StandardButton Show(const platform::MessageBoxRequest&) override
        {
            return QMessageBox::Ok;
        }
    } Boxes;
};

} // namespace tfOndoMainView_

using namespace tfOndoMainView_;

TEST_F(fOndoMainView, OneScreenAtATimeAndASwapFreesTheOldOne)
{
    Show();
    EXPECT_EQ(TOndoMainViewForm::Instance(), View);
    EXPECT_FALSE(View->GetFormContainer()->EmbeddedCached());
    View->StundenplanView();
    QPointer<TStundenplanViewForm> first = Timetable();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(Host.Link, QStringLiteral("Stundenplan"));
    // Today's plan week (10 September 2025 lies in week 2) on the screen.
    EXPECT_EQ(first->SelWeekIndex(), 2);
    EXPECT_TRUE(first->isVisible());

    // The screen already embedded stays; the week is set again.
    first->SelectWeek(5);
    View->StundenplanView();
    EXPECT_EQ(Timetable(), first.data());
    EXPECT_EQ(first->SelWeekIndex(), 2);
    View->GotoPlan(S->MUE);
    EXPECT_EQ(Timetable(), first.data());
    EXPECT_EQ(first->Stammobjekt(), S->MUE);
    EXPECT_EQ(Host.Link, QString());

    // Another screen takes its place and the timetable is gone; back again,
    // that screen goes.
    View->GetFormContainer()->CreateEmbeddedForm(TOndoTestScreen::StaticFormClass(), false, true);
    QPointer<QWidget> other = View->EmbeddedScreen();
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(other.isNull());
    EXPECT_EQ(View->GetFormContainer()->CachedCount(), 0);
    View->StundenplanView();
    EXPECT_TRUE(other.isNull());
    ASSERT_NE(Timetable(), nullptr);

    // The view takes its screen with it, and the instance is cleared.
    QPointer<TStundenplanViewForm> last = Timetable();
    delete View;
    View = nullptr;
    EXPECT_TRUE(last.isNull());
    EXPECT_EQ(TOndoMainViewForm::Instance(), nullptr);
}

TEST_F(fOndoMainView, FindFollowsTheOrderOfTheShownObjectAndTheLink)
{
    // Codes that two lists share: a room KRA beside the teacher, a class SCH
    // beside the teacher.
    TZETRaum* raumKRA = B->Raum(QStringLiteral("KRA"));
    TZETKlasse* klasseSCH = B->Klasse(QStringLiteral("SCH"));
    Show();
    struct TCase
    {
        const char* Name;
        QString Link; // the selected link
        TZETPlanobjekt* Shown; // the object on the timetable (nil: no screen)
        bool NoTeacherSchedule;
        QString Text;
        TZETPlanobjekt* Expected;
    };
    const QString plan = QStringLiteral("Stundenplan");
    const TCase cases[] = {
        { "room shown: rooms first", plan, S->R101, false, QStringLiteral("KRA"), raumKRA },
        { "class shown: teachers before rooms", plan, S->K5a, false, QStringLiteral("KRA"), S->KRA },
        { "class shown: classes first", plan, S->K5a, false, QStringLiteral("SCH"), klasseSCH },
        { "teacher shown: teachers before classes", plan, S->MUE, false, QStringLiteral("SCH"), S->SCH },
        { "teacher by name", plan, S->K5a, false, QStringLiteral("müller"), S->MUE },
        { "code start, ignoring case", plan, S->K5a, false, QStringLiteral("r10"), S->R101 },
        { "trailing blanks", plan, S->K5a, false, QStringLiteral("SCH  "), klasseSCH },
        { "classes now", QStringLiteral("Klassen jetzt"), S->MUE, false, QStringLiteral("SCH"), klasseSCH },
        { "teachers now", QStringLiteral("Lehrer jetzt"), S->K5a, false, QStringLiteral("SCH"), S->SCH },
        { "no link: rooms before teachers", QString(), S->K5a, false, QStringLiteral("KRA"), raumKRA },
        { "no link, no screen", QString(), nullptr, false, QStringLiteral("KRA"), raumKRA },
        { "teachers hidden: skipped", plan, S->K5a, true, QStringLiteral("KRA"), raumKRA },
        { "teachers hidden: no teacher by name", plan, S->K5a, true, QStringLiteral("Müller"), nullptr },
        { "subject", plan, S->K5a, false, QStringLiteral("SP"), S->SP },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Shown)
            View->GotoPlan(c.Shown);
        else
            View->GetFormContainer()->FreeEmbeddedForm();
        Host.Link = c.Link;
        Host.Auswahl = 0;
        GetOptions()->SetNoTeacherSchedule(c.NoTeacherSchedule);
        View->FindEdit()->setText(c.Text);
        QTest::keyClick(View->FindEdit(), Qt::Key_Return);
        if (c.Expected) {
            ASSERT_NE(Timetable(), nullptr);
            EXPECT_EQ(Timetable()->Stammobjekt(), c.Expected);
            EXPECT_TRUE(View->FindEdit()->text().isEmpty());
            EXPECT_EQ(Host.Auswahl, 0);
        } else {
            // Nothing found: the selection dialog, the text stays.
            EXPECT_EQ(Host.Auswahl, 1);
            EXPECT_EQ(View->FindEdit()->text(), c.Text);
        }
    }
}

// After a find has shown an object no link is selected; an exact code must
// still win over a partial or phonetic match of another object.
TEST_F(fOndoMainView, AnExactCodeWinsAfterAnEarlierFind)
{
    TZETLehrer* sch3 = B->Lehrer(QStringLiteral("SCH3"), QStringLiteral("Schubert"));
    TZETLehrer* poh = B->Lehrer(QStringLiteral("POH"), QStringLiteral("Pohlmann"));
    B->Schueler(S->K5a, QStringLiteral("Pohl"), QStringLiteral("Theo"));
    Show();
    struct TCase
    {
        QString Text;
        TZETPlanobjekt* Expected;
    };
    const TCase cases[] = {
        { QStringLiteral("5b"), S->K5b },
        { QStringLiteral("SCH3"), sch3 },
        { QStringLiteral("5a"), S->K5a },
        { QStringLiteral("POH"), poh },
        { QStringLiteral("sch"), S->SCH },
        { QStringLiteral("5B"), S->K5b },
    };
    for (const QString& link : { QString(), QStringLiteral("Stundenplan") }) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Text.toStdString() + " link " + link.toStdString());
            Host.Link = link;
            View->FindEdit()->setText(c.Text);
            QTest::keyClick(View->FindEdit(), Qt::Key_Return);
            ASSERT_NE(Timetable(), nullptr);
            EXPECT_EQ(Timetable()->Stammobjekt(), c.Expected);
            EXPECT_EQ(Host.Auswahl, 0);
        }
    }
}

// "Stundenplan" after another week was chosen: today's week with its own
// lessons, not the old week's lessons under today's dates.
TEST_F(fOndoMainView, TheTimetableButtonShowsTodaysWeekWithItsLessons)
{
    Show();
    View->GotoPlan(S->K5a);
    ASSERT_NE(Timetable(), nullptr);
    const int32_t today = GetAktuelleWoche(GetPlan());
    ASSERT_GT(today, 0);
    Timetable()->GotoNextWeek();
    ASSERT_EQ(Timetable()->SelWeekIndex(), today + 1);
    ASSERT_EQ(Timetable()->Scheduler()->DataIndex(), today + 1);
    View->StundenplanView();
    ASSERT_NE(Timetable(), nullptr);
    EXPECT_EQ(Timetable()->SelWeekIndex(), today);
    EXPECT_EQ(Timetable()->Scheduler()->DataIndex(), today);
}

TEST_F(fOndoMainView, FindThatHitsNoPlanObjectOrNothing)
{
    Show();
    View->GotoPlan(S->K5a);
    Host.Link = QStringLiteral("Stundenplan");
    // A supervision area is found but is no plan object: the screen stays,
    // no dialog.
    EXPECT_TRUE(View->FindPlanobjekt(QStringLiteral("HOF"), true));
    EXPECT_EQ(Timetable()->Stammobjekt(), S->K5a);
    EXPECT_EQ(Host.Auswahl, 0);
    // An empty text does nothing at all.
    EXPECT_FALSE(View->FindPlanobjekt(QStringLiteral("   "), true));
    EXPECT_EQ(Host.Auswahl, 0);
    // Nothing found: the dialog from the field and the button ...
    EXPECT_FALSE(View->FindPlanobjekt(QStringLiteral("XYZQ"), true));
    EXPECT_EQ(Host.Auswahl, 1);
    View->FindEdit()->setText(QStringLiteral("XYZQ"));
    View->FindButton()->Click();
    EXPECT_EQ(Host.Auswahl, 2);

    // ... but not from the touch-screen keyboard, which finds like the field.
    Host.Mode = TZETScreenMode::smTouchScreen;
    QString typed = QStringLiteral("XYZQ");
    int prompts = 0;
    TOndoMainViewForm::OnExecuteKeyboardFind = [&](QString& AText) {
        ++prompts;
        AText = typed;
        return true;
    };
    View->FindButton()->Click();
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(Host.Auswahl, 2);
    typed = QStringLiteral("MUE");
    View->FindButton()->Click();
    EXPECT_EQ(Timetable()->Stammobjekt(), S->MUE);
    // A cancelled prompt finds nothing.
    TOndoMainViewForm::OnExecuteKeyboardFind = [&](QString& AText) {
        AText.clear();
        return false;
    };
    View->FindButton()->Click();
    EXPECT_EQ(Timetable()->Stammobjekt(), S->MUE);
    EXPECT_EQ(Host.Auswahl, 2);
}

TEST_F(fOndoMainView, ButtonsPerModeAndOptions)
{
    Show();
    // Visible: search panel, buttons panel, then the eight buttons in order
    // (find, calendar, timetable, substitution, teachers now, classes now,
    // rooms now, resources).
    struct TCase
    {
        const char* Name;
        TZETScreenMode Mode;
        std::function<void(TTesmarOptions*)> Options;
        bool RessourcenItem;
        const char* Expected; // "SB" + one letter per button: x shown, - hidden
    };
    auto none = [](TTesmarOptions*) {};
    const TCase cases[] = {
        { "standard", TZETScreenMode::smStandard, none, true, "SB xxxxxxxx" },
        { "kiosk", TZETScreenMode::smKiosk, none, true, "SB xxxxxxxx" },
        { "public display", TZETScreenMode::smPublicDisplay, none, true, "-- -xxxxxxx" },
        { "touch screen", TZETScreenMode::smTouchScreen, none, true, "-B xxxxxxxx" },
        { "student", TZETScreenMode::smStudent, none, true, "-B --xx-xx-" },
        { "no teacher schedule", TZETScreenMode::smStandard,
            [](TTesmarOptions* O) { O->SetNoTeacherSchedule(true); }, true, "SB x-xx-xxx" },
        { "no calendar", TZETScreenMode::smStandard, [](TTesmarOptions* O) { O->SetNoCalendar(true); }, true,
            "SB x-xxxxxx" },
        { "no stand-ins", TZETScreenMode::smStandard, [](TTesmarOptions* O) { O->SetNoStandIns(true); }, true,
            "SB xxx-xxxx" },
        { "no resources", TZETScreenMode::smStandard, [](TTesmarOptions* O) { O->SetNoRessources(true); },
            true, "SB xxxxxxx-" },
        { "resource link hidden", TZETScreenMode::smStandard, none, false, "SB xxxxxxx-" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTesmarOptions* options = GetOptions();
        options->SetNoTeacherSchedule(false);
        options->SetNoCalendar(false);
        options->SetNoStandIns(false);
        options->SetNoRessources(false);
        c.Options(options);
        Host.Mode = c.Mode;
        Host.RessourcenItem = c.RessourcenItem;
        View->UpdateButtons();
        QString shown;
        shown += View->SuchenPanel()->isHidden() ? QLatin1Char('-') : QLatin1Char('S');
        shown += View->ButtonsPanel()->isHidden() ? QLatin1Char('-') : QLatin1Char('B');
        shown += QLatin1Char(' ');
        for (int32_t i = 0; i < TOndoMainViewForm::ButtonCount; ++i)
            shown += View->Button(i)->isHidden() ? QLatin1Char('-') : QLatin1Char('x');
        EXPECT_EQ(shown, QString::fromLatin1(c.Expected));
        // The buttons' scroll area goes with them (no empty bar left behind).
        const auto* scroller = View->findChild<QScrollArea*>(QStringLiteral("ButtonsScroller"));
        ASSERT_TRUE(scroller);
        EXPECT_EQ(scroller->isHidden(), View->ButtonsPanel()->isHidden());
    }
    // The screens that are not there yet cannot be chosen, and say why.
    for (TMarletButton* button : { View->KalenderViewButton() }) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), QStringLiteral("Diese Ansicht gibt es noch nicht."));
    }
    for (TMarletButton* button : { View->StundenplanViewButton(), View->VertretungsplanButton(),
                                   View->LehrerAktuellButton(), View->KlassenAktuellButton(),
                                   View->RaeumeAktuellButton(), View->RessourcenButton() })
        EXPECT_TRUE(button->isEnabled());
    // "Suchen" waits for a name in the field (it would find nothing without
    // one); on a touch screen it opens the keyboard and is always ready.
    Host.Mode = TZETScreenMode::smStandard;
    View->FindEdit()->clear();
    View->UpdateButtons();
    EXPECT_FALSE(View->FindButton()->isEnabled());
    EXPECT_EQ(View->FindButton()->toolTip(), QStringLiteral("Geben Sie zuerst einen Suchnamen ein."));
    View->FindEdit()->setText(QStringLiteral("  "));
    EXPECT_FALSE(View->FindButton()->isEnabled());
    View->FindEdit()->setText(QStringLiteral("MUE"));
    EXPECT_TRUE(View->FindButton()->isEnabled());
    EXPECT_TRUE(View->FindButton()->toolTip().isEmpty());
    View->FindEdit()->clear();
    Host.Mode = TZETScreenMode::smTouchScreen;
    View->UpdateButtons();
    EXPECT_TRUE(View->FindButton()->isEnabled());
}

TEST_F(fOndoMainView, TheButtonCaptionsStayReadableOnTheSkinsFace)
{
    // The contrast of a button's caption with its face, inside its frame.
    auto captionContrast = [](TMarletButton* AButton) {
        const QImage shot = AButton->grab().toImage();
        return SkinProbes::Probe(shot, shot.rect().adjusted(1, 1, -1, -1)).Contrast();
    };
    // The standard skin, two dark ones and a light one.
    for (int skin : {0, 1, 10, 11, 6}) {
        SCOPED_TRACE(skin);
        GetOptions()->SetSkin(uint8_t(skin));
        Show();
        QApplication::processEvents();
        TMarletButton* enabled = View->StundenplanViewButton();
        ASSERT_TRUE(enabled->isEnabled());
        TMarletButton* disabled = View->RessourcenButton();
        disabled->setEnabled(false);
        const double enabledContrast = captionContrast(enabled);
        const double disabledContrast = captionContrast(disabled);
        EXPECT_GE(enabledContrast, 3.0);
        // A disabled caption is fainter than an enabled one, but still there.
        EXPECT_LT(disabledContrast, enabledContrast);
        EXPECT_GT(disabledContrast, 1.3);
        delete View;
        View = nullptr;
    }
    GetOptions()->SetSkin(0);
}

TEST_F(fOndoMainView, LayoutsForTheFullScreenModesAndBack)
{
    Show();
    View->StundenplanView();
    TTesmarOptions* options = GetOptions();
    // Without titles and logo no header.
    View->FullScreen(TZETScreenMode::smKiosk);
    EXPECT_EQ(Host.Mode, TZETScreenMode::smKiosk);
    EXPECT_FALSE(View->HeaderVisible());
    EXPECT_EQ(View->BorderWidth(), options->FullScreenBorder());
    EXPECT_EQ(View->ButtonHeight(), 36);
    EXPECT_EQ(View->FindButton()->height(), 36);

    // Titles: the header in the options' height, texts and colours.
    options->SetUeberschriftLinks(QStringLiteral("Gymnasium"));
    options->SetUeberschriftRechts(QStringLiteral("Vertretungen"));
    options->SetUeberschriftHoehe(70);
    options->SetFullScreenBorder(3);
    View->FullScreen(TZETScreenMode::smKiosk);
    EXPECT_TRUE(View->HeaderVisible());
    EXPECT_EQ(View->HeaderPanel()->height(), 70);
    EXPECT_EQ(View->Header1Label()->text(), QStringLiteral("Gymnasium"));
    EXPECT_EQ(View->Header2Label()->text(), QStringLiteral("Vertretungen"));
    EXPECT_EQ(View->BorderWidth(), 3);

    // A logo file that does not exist: an empty logo 0 wide, the titles laid
    // out by the alignment (each (screen width - 0 - 80) div 2 wide).
    options->SetShowLogo(true);
    options->SetLogoFileName(QStringLiteral("gibt-es-nicht.png"));
    options->SetLogoAlignment(2);
    View->FullScreen(TZETScreenMode::smKiosk);
    EXPECT_TRUE(View->LogoImage()->pixmap().isNull());
    EXPECT_EQ(View->LogoImage()->minimumWidth(), 0);
    const int titles = (View->screen()->geometry().width() - 80) / 2;
    EXPECT_EQ(View->Header1Label()->width(), titles);
    EXPECT_EQ(View->Header2Label()->width(), titles);
    // A logo alone is enough for the header.
    options->SetUeberschriftLinks(QString());
    options->SetUeberschriftRechts(QString());
    View->FullScreen(TZETScreenMode::smKiosk);
    EXPECT_TRUE(View->HeaderVisible());

    // Touch screen: buttons (buttons panel - 60) div 10 high (halved on a
    // portrait screen), the find button 44 lower.
    View->FullScreen(TZETScreenMode::smTouchScreen);
    const QRect screen = View->screen()->geometry();
    int expected = (View->ButtonsPanel()->height() - 60) / 10;
    if (screen.height() > screen.width())
        expected /= 2;
    EXPECT_EQ(View->ButtonHeight(), expected);
    EXPECT_EQ(View->ButtonsPanel()->layout()->contentsMargins().top(), 44);
    EXPECT_EQ(View->FindButton()->font().pointSize(), 12);

    // Public display: the right panel closes with the clock hidden only.
    View->FullScreen(TZETScreenMode::smPublicDisplay);
    QApplication::processEvents();
    EXPECT_GT(View->Splitter()->sizes().at(1), 0);
    options->SetHideClock(true);
    View->FullScreen(TZETScreenMode::smPublicDisplay);
    EXPECT_EQ(View->Splitter()->sizes().at(1), 0);
    EXPECT_TRUE(View->NewClock()->isHidden());

    // Back to the standard window.
    options->SetHideClock(false);
    View->StandardScreen();
    EXPECT_EQ(Host.Mode, TZETScreenMode::smStandard);
    EXPECT_FALSE(View->HeaderVisible());
    EXPECT_EQ(View->BorderWidth(), 8);
    EXPECT_EQ(View->ButtonHeight(), 36);
    EXPECT_EQ(View->FindButton()->font().pointSize(), 8);
    EXPECT_EQ(View->ButtonsPanel()->layout()->contentsMargins().top(), 0);
    EXPECT_GT(View->Splitter()->sizes().at(1), 0);
    ASSERT_NE(Timetable(), nullptr);
}

TEST_F(fOndoMainView, SweepSectorOfTheClock)
{
    // The standard school's rows: 1 08:00-08:45, 2 08:50-09:35,
    // 3 09:55-10:40, 4 10:45-11:30, 5 11:50-12:35, 6 12:40-13:25.
    const TZETZeitrahmen* frame = B->Zeitrahmen();
    const TColor lesson = 0xFF4A4A;
    const TColor pause = 0x00BAFB;
    struct TCase
    {
        const char* Name;
        int Hour, Minute, Second;
        bool Stunden, Pausen;
        bool Show;
        double Time;
        TColor Color;
    };
    const TCase cases[] = {
        { "in a lesson: to its end", 8, 10, 0, true, true, true, Uhr(8, 45), lesson },
        { "lesson start counts", 9, 55, 0, true, true, true, Uhr(10, 40), lesson },
        { "lessons off: none in a lesson", 8, 10, 0, false, true, false, 0, clNone },
        { "59 minutes and some seconds before the first", 7, 0, 1, true, true, true, Uhr(8, 0), pause },
        { "60 whole minutes before the first", 7, 0, 0, true, true, false, 0, clNone },
        { "61 minutes before the first", 6, 59, 0, true, true, false, 0, clNone },
        { "break between the first and the second", 8, 47, 0, true, true, false, 0, clNone },
        { "later break: to the next lesson", 9, 40, 0, true, true, true, Uhr(9, 55), pause },
        { "later break, lessons off", 11, 40, 0, false, true, true, Uhr(11, 50), pause },
        { "later break, breaks off", 9, 40, 0, true, false, false, 0, clNone },
        { "after the last lesson", 14, 0, 0, true, true, false, 0, clNone },
        { "both off", 8, 10, 0, false, false, false, 0, clNone },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const double now = DatumUhr(2025, 9, 10, c.Hour, c.Minute) + c.Second / 86400.0;
        platform::Clock::SetFixedLocal(now);
        const TOndoSweepSector sector = OndoSweepSector(frame, now, c.Stunden, c.Pausen);
        EXPECT_EQ(sector.Show, c.Show);
        if (c.Show) {
            EXPECT_NEAR(sector.Time, c.Time, 1e-9);
            EXPECT_EQ(sector.Color, c.Color);
        }
    }
    // A time frame without rows never shows one.
    TZETZeitrahmen* empty = B->NeuerZeitrahmen(QStringLiteral("LEER"), 1, {});
    platform::Clock::SetFixedLocal(DatumUhr(2025, 9, 10, 7, 30));
    EXPECT_FALSE(OndoSweepSector(empty, DatumUhr(2025, 9, 10, 7, 30), true, true).Show);
    EXPECT_FALSE(OndoSweepSector(nullptr, DatumUhr(2025, 9, 10, 7, 30), true, true).Show);

    // On the view's clock: in a lesson the clock's time is the lesson's end
    // and the sector is shown; hidden clock, no change.
    platform::Clock::SetFixedLocal(DatumUhr(2025, 9, 10, 10, 0));
    Show();
    double time = 0.5;
    View->GetSweepAngleTime(time);
    EXPECT_NEAR(time, Uhr(10, 40), 1e-9);
    EXPECT_TRUE(View->NewClock()->ShowSweepAngle());
    EXPECT_EQ(View->NewClock()->SweepAngleColor(), lesson);
    EXPECT_EQ(View->NewClock()->SweepMinutes(), 41);
    platform::Clock::SetFixedLocal(DatumUhr(2025, 9, 10, 8, 47));
    time = 0.5;
    View->GetSweepAngleTime(time);
    EXPECT_FALSE(View->NewClock()->ShowSweepAngle());
    EXPECT_EQ(View->NewClock()->SweepMinutes(), 0);
}

TEST_F(fOndoMainView, HeaderControlsInfolineAndGoToMessage)
{
    TTesmarOptions* options = GetOptions();
    options->SetShowInfoline(true);
    options->SetDigitalClock(true);
    Show();
    View->UpdateInfoline();
    EXPECT_FALSE(View->InfolinePanel()->isHidden());
    EXPECT_EQ(View->InfolineLabel()->text(), QStringLiteral("Heute Wandertag"));
    EXPECT_TRUE(View->ClockTimer()->isActive());
    EXPECT_FALSE(View->ClockLabel()->isHidden());
    // The clock's first tick: on a busy machine it may come late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return View->ClockLabel()->text() == QStringLiteral("10:00"); }, 5000));
    EXPECT_EQ(View->ClockLabel()->text(), QStringLiteral("10:00"));
    options->SetShowInfoline(false);
    options->SetDigitalClock(false);
    options->SetHideClock(true);
    View->UpdateInfoline();
    EXPECT_TRUE(View->InfolinePanel()->isHidden());
    EXPECT_FALSE(View->ClockTimer()->isActive());
    EXPECT_TRUE(View->NewClock()->isHidden());

    // The go-to message: today's week for the views, the object to the main
    // window and its plan on the screen.
    SendMarletMessage(
        View, TOndoMainViewForm::WM_GOTOPLANOBJEKT, 0, intptr_t(static_cast<TZETPlanobjekt*>(S->SCH)));
    EXPECT_EQ(Host.Planobjekt, S->SCH);
    EXPECT_EQ(options->ViewWeekIndex(), 2);
    EXPECT_EQ(SchedulerSelection().WeekIndex, 2);
    ASSERT_NE(Timetable(), nullptr);
    EXPECT_EQ(Timetable()->Stammobjekt(), S->SCH);

    // Escape in the view and in its find field asks the main window.
    QTest::keyClick(View->FindEdit(), Qt::Key_Escape);
    QTest::keyClick(View, Qt::Key_Escape);
    EXPECT_EQ(Host.StandardScreen, 2);
}
