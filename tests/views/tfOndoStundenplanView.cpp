#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

#include "controls/MarletButton.h"
#include "controls/MarletPanels.h"
#include "controls/SchedGrd2.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixture.h"
#include "views/fOndoStundenplanView.h"
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "views/uScheduler.h"

namespace tfOndoStundenplanView_ {

using plantests::DatumUhr;

// Collects the message boxes and answers them with Answer.
class TOndoViewBoxes : public platform::MessageBoxPresenter
{
public:
    QStringList Texts;
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& Request) override
    {
        Texts << Request.Text;
        return Answer;
    }
};

// The standard school in the program's plan; "now" is Wednesday
// 10 September 2025 10:00, in plan week 2. The screen mode is Mode.
struct fOndoStundenplanView : ::testing::Test
{
    void SetUp() override
    {
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        SchedulerSelection() = TZETSchedulerSelection();
        TTesmarOptions* options = GetOptions();
        options->ViewInfo1()->Clear();
        options->SetSchedulerFooter(false);
        options->SetZurueckZuGesamtplan(true);
        options->SetZurueckZuGesamtplanIntervall(10);
        options->SetTouchMausGesten(false);
        platform::SetMessageBoxPresenter(&Boxes);
        TOndoStundenplanViewForm::Host() = TOndoStundenplanViewForm::THost();
        TOndoStundenplanViewForm::Host().Mode = [this] { return Mode; };
        TOndoStundenplanViewForm::Dialogs() = TOndoStundenplanViewForm::TDialogs();
    }
    void TearDown() override
    {
        delete View;
        TOndoStundenplanViewForm::Host() = TOndoStundenplanViewForm::THost();
        TOndoStundenplanViewForm::Dialogs() = TOndoStundenplanViewForm::TDialogs();
        platform::SetMessageBoxPresenter(nullptr);
        SchedulerSelection() = TZETSchedulerSelection();
        GetOptions()->ViewInfo1()->Clear();
        B.reset();
        GetPlan()->Clear();
    }
    TOndoStundenplanViewForm* Show(int AWidth = 900, int AHeight = 600)
    {
        View = TMarletForm::CreateForm<TOndoStundenplanViewForm>(nullptr);
        View->resize(AWidth, AHeight);
        View->show();
        return View;
    }

    plantests::TDeutscheSprache Sprache;
    platform::ScopedClock Uhrzeit{DatumUhr(2025, 9, 10, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    TOndoViewBoxes Boxes;
    TZETScreenMode Mode = TZETScreenMode::smStandard;
    TOndoStundenplanViewForm* View = nullptr;
};

} // namespace tfOndoStundenplanView_

using namespace tfOndoStundenplanView_;

TEST_F(fOndoStundenplanView, TheScreenShowsAPlanAndKeepsItInTheOptions)
{
    Show();
    EXPECT_EQ(TOndoStundenplanViewForm::Instance(), View);
    View->GotoPlanobjekt(S->MUE, DatumUhr(2025, 9, 9, 8, 0), false);
    EXPECT_EQ(View->Stammobjekt(), S->MUE);
    EXPECT_EQ(View->SelWeekIndex(), 2);
    delete View;
    View = nullptr;
    // The shown object and week are in the options for the next start.
    EXPECT_EQ(GetOptions()->ViewInfo1()->Stammobjekt(), S->MUE);
    EXPECT_EQ(GetOptions()->ViewWeekIndex(), 2);
    EXPECT_EQ(GetOptions()->OndoStartView(), TZETOndoStartView::svStundenplan);
    EXPECT_EQ(TOndoStundenplanViewForm::Instance(), nullptr);
    // A new screen starts with the saved object.
    Show();
    EXPECT_EQ(View->Stammobjekt(), S->MUE);
}
