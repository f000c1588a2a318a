/*
 * Checks how a view is embedded in a container, how messages make it rebuild or repaint, what
 * closing leaves alive and which data it accepts. Messages carry their sender as an integer in the
 * last argument; the view turns it back into the pointer that UpdateContent receives. A recording
 * subclass notes these calls, so the tests can count rebuilds and repaints apart.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <vector>

#include "controls/MarletMessages.h"
#include "controls/MarletPanels.h"
#include "plan/uPlandaten.h"
#include "views/fTesmarView.h"
#include "views/uOptions.h"

namespace tfTesmarView_ {

// A view that records what it was asked to do.
class TProtokollView : public TTesmarViewForm
{
    MARLET_FORM_CLASS(TProtokollView, TTesmarViewForm)
public:
    explicit TProtokollView(QWidget* AOwner = nullptr)
        : TTesmarViewForm(AOwner)
    {
    }
    // Notes the sender, then runs the base rebuild, whose repaint is counted in Refreshes.
    void UpdateContent(QObject* Sender) override
    {
        Updates.push_back(Sender);
        TTesmarViewForm::UpdateContent(Sender);
    }
    // Replaces the base method without calling it, so a repaint is counted but not carried out.
    void RefreshContent() override { ++Refreshes; }

    // Senders in order of arrival, null for a message that named none; the tests just compare
    // these pointers.
    std::vector<QObject*> Updates;
    int Refreshes = 0;
};

} // namespace tfTesmarView_

using tfTesmarView_::TProtokollView;

TEST(fTesmarView, FormSettings)
{
    TTesmarViewForm* view = TMarletForm::CreateForm<TTesmarViewForm>(nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Tesmar View"));
    EXPECT_EQ(view->palette().color(QPalette::Window), QColor(0xB1, 0xC0, 0xFE));
    // pixelSize() is -1 for a font set in points, so this also checks the unit.
    EXPECT_EQ(view->font().pixelSize(), 11);
    TMarletForm::FreeForm(view);
}

TEST(fTesmarView, EmbedsAViewOfItsClassOnce)
{
    TMarletFormContainer container;
    container.resize(300, 200);
    TTesmarViewForm* view = TTesmarViewForm::EmbedView(&container, TProtokollView::StaticFormClass());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->FormClass(), TProtokollView::StaticFormClass());
    EXPECT_EQ(container.EmbeddedForm(), view);
    EXPECT_EQ(TTesmarViewForm::EmbeddedView(&container), view);
    // The same class again keeps the embedded view.
    EXPECT_EQ(TTesmarViewForm::EmbedView(&container, TProtokollView::StaticFormClass()), view);
    // A form that is no view is refused and the view stays.
    EXPECT_EQ(TTesmarViewForm::EmbedView(&container, TAbstractForm::StaticFormClass()), nullptr);
    // The refusal must come before the old view is freed, or the container would be empty here.
    EXPECT_EQ(container.EmbeddedForm(), view);
    EXPECT_EQ(TTesmarViewForm::EmbedView(nullptr, TProtokollView::StaticFormClass()), nullptr);
    EXPECT_TRUE(container.FreeEmbeddedForm());
    // From here view is dangling, so the container is asked instead.
    EXPECT_EQ(TTesmarViewForm::EmbeddedView(&container), nullptr);
}

TEST(fTesmarView, MessagesFromOthersRebuildAndRepaint)
{
    TMarletFormContainer container;
    // The cast is unchecked; it holds because EmbedView was given this very class.
    auto* view = static_cast<TProtokollView*>(
        TTesmarViewForm::EmbedView(&container, TProtokollView::StaticFormClass()));
    ASSERT_NE(view, nullptr);
    QObject other;
    SendMarletMessage(view, TTesmarViewForm::WM_UPDATECONTENT, 0, intptr_t(&other));
    SendMarletMessage(view, TTesmarViewForm::WM_UPDATECONTENT, 0, 0);
    ASSERT_EQ(view->Updates.size(), 2u);
    EXPECT_EQ(view->Updates[0], &other);
    EXPECT_EQ(view->Updates[1], nullptr);
    // Two rebuilds, one repaint each.
    EXPECT_EQ(view->Refreshes, 2); // the base rebuild repaints
    SendMarletMessage(view, TTesmarViewForm::WM_REFRESHCONTENT, 0, intptr_t(&other));
    SendMarletMessage(view, TTesmarViewForm::WM_REFRESHCONTENT, 0, 0);
    // Two plain repaints on top of the two from the rebuilds: 2 + 2 = 4.
    EXPECT_EQ(view->Refreshes, 4);
    // Its own messages come back to the view and are ignored.
    SendMarletMessage(view, TTesmarViewForm::WM_UPDATECONTENT, 0, intptr_t(view));
    SendMarletMessage(view, TTesmarViewForm::WM_REFRESHCONTENT, 0, intptr_t(view));
    EXPECT_EQ(view->Updates.size(), 2u);
    EXPECT_EQ(view->Refreshes, 4);
    // A posted message arrives with the event loop.
    PostMarletMessage(view, TTesmarViewForm::WM_REFRESHCONTENT, 0, 0);
    // Posting just queues the message, so the count has not moved yet.
    EXPECT_EQ(view->Refreshes, 4);
    QApplication::sendPostedEvents(view);
    EXPECT_EQ(view->Refreshes, 5);
}

TEST(fTesmarView, ClosingOnlyHides)
{
    TTesmarViewForm* view = TMarletForm::CreateForm<TTesmarViewForm>(nullptr);
    QPointer<TTesmarViewForm> guard(view);
    view->show();
    EXPECT_TRUE(view->close());
    // Runs pending deleteLater() calls now; without this a view about to be deleted would still
    // look alive to guard.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guard.isNull());
    EXPECT_FALSE(view->isVisible());
    // Closing left the view alive, so the test still has to free it.
    TMarletForm::FreeForm(view);
}

TEST(fTesmarView, CanDisplayAsksTheViewFilter)
{
    TMarletDataPtr<TZETKlasse> klasse(NewDataObject<TZETKlasse>());
    EXPECT_TRUE(TTesmarViewForm::CanDisplay(klasse.get()));
    // The same object is asked twice, so this flag alone turns the answer.
    klasse->SetNichtVerfuegbar(true);
    EXPECT_FALSE(TTesmarViewForm::CanDisplay(klasse.get()));
}
