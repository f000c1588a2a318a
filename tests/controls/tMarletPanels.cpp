/*
 * Checks how a panel paints its frame, background and gradient, and how a container creates,
 * swaps, caches and gives up the form embedded in it. Small form classes stand in for real views
 * and count their constructions, which shows whether a form was built anew or reused. Guarded
 * pointers show whether an old form was really deleted. Delayed requests run only once the test
 * processes events, so the checks before and after that call differ on purpose.
 */
#include <gtest/gtest.h>

#include "controls/MarletPanels.h"
#include "controls/fAbstractForm.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace tMarletPanels_ {

// Shared by the tests in this file, so each one sets it to 0 before the part it counts.
int gCreated = 0;

class TViewA : public TAbstractForm
{
    MARLET_FORM_CLASS(TViewA, TAbstractForm)
public:
    explicit TViewA(QWidget* AOwner = nullptr) : TAbstractForm(AOwner) { ++gCreated; }
    bool AllowClose = true;
    bool AllowCache = true;
    // Lets a test make the form refuse to close, which must also block its replacement.
    bool CloseQuery() override { return AllowClose; }
};

class TViewB : public TAbstractForm
{
    MARLET_FORM_CLASS(TViewB, TAbstractForm)
public:
    explicit TViewB(QWidget* AOwner = nullptr) : TAbstractForm(AOwner) { ++gCreated; }
};

// Derives from TViewA, whose constructor does the counting, so one instance adds exactly 1 to
// gCreated.
class TViewA2 : public TViewA
{
    MARLET_FORM_CLASS(TViewA2, TViewA)
public:
    explicit TViewA2(QWidget* AOwner = nullptr) : TViewA(AOwner) {}
};

} // namespace tMarletPanels_

using namespace tMarletPanels_;

TEST(MarletPanel, FrameBackgroundAndParentBackground)
{
    TMarletPanel panel;
    EXPECT_EQ(panel.size(), QSize(185, 41));
    panel.SetColor(clYellow);
    panel.SetShowFrame(true);
    panel.SetFrameColor(clRed);
    QImage image = panel.grab().toImage();
    // Row 20 is the middle of the 41 pixel height, so x = 0 meets the left frame line and no
    // corner. The mask drops the alpha byte.
    EXPECT_EQ(image.pixel(0, 20) & 0xFFFFFF, 0xFF0000u);  // the frame
    EXPECT_EQ(image.pixel(92, 20) & 0xFFFFFF, 0xFFFF00u); // the background inside it
    EXPECT_EQ(panel.contentsMargins().left(), 1);

    panel.Gradient().SetStyle(TMarletGradientStyle::gsLinearV);
    panel.Gradient().SetColorBegin(clBlack);
    panel.Gradient().SetColorEnd(clWhite);
    panel.Gradient().SetEnabled(true);
    image = panel.grab().toImage();
    // Rows 0 and 40 belong to the frame; 1 and 39 are the first and last rows inside it, close to
    // the two end colours.
    EXPECT_LT(qRed(image.pixel(92, 1)), 0x10);
    EXPECT_GT(qRed(image.pixel(92, 39)), 0xF0);

    panel.BorderMargins().SetLeft(5);
    // The border margin is added to the frame's one pixel: 5 + 1 = 6.
    EXPECT_EQ(panel.contentsMargins().left(), 6);
}

TEST(MarletFormContainer, EmbedsOneFormAtATimeAndFreesTheOld)
{
    TMarletFormContainer container;
    container.resize(300, 200);
    gCreated = 0;
    container.CreateEmbeddedForm(TViewA::StaticFormClass(), false, true);
    // A QPointer turns null when its object is deleted, so the later isNull() check proves that
    // the form was freed and not just detached.
    QPointer<TMarletForm> first = container.EmbeddedForm();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->FormClass(), TViewA::StaticFormClass());
    EXPECT_EQ(first->parentWidget(), &container);
    EXPECT_EQ(first->geometry(), container.contentsRect());

    // The same class (or a parent class of the embedded one) does nothing.
    container.CreateEmbeddedForm(TViewA::StaticFormClass(), false, false);
    EXPECT_EQ(container.EmbeddedForm(), first.data());
    EXPECT_EQ(gCreated, 1);

    container.CreateEmbeddedForm(TViewB::StaticFormClass(), false, true);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(container.EmbeddedForm()->FormClass(), TViewB::StaticFormClass());

    // Of two delayed requests only the second runs.
    container.CreateEmbeddedForm(TViewA::StaticFormClass(), true, true);
    container.CreateEmbeddedForm(TViewA2::StaticFormClass(), true, true);
    EXPECT_EQ(container.EmbeddedForm()->FormClass(), TViewB::StaticFormClass());
    QApplication::processEvents();
    EXPECT_EQ(container.EmbeddedForm()->FormClass(), TViewA2::StaticFormClass());
    // TViewA, TViewB and TViewA2 were built once each; the replaced request for a second TViewA
    // never constructed anything.
    EXPECT_EQ(gCreated, 3);

    // A form that refuses to close stays.
    static_cast<TViewA*>(container.EmbeddedForm())->AllowClose = false;
    container.CreateEmbeddedForm(TViewB::StaticFormClass(), false, true);
    EXPECT_EQ(container.EmbeddedForm()->FormClass(), TViewA2::StaticFormClass());
    static_cast<TViewA*>(container.EmbeddedForm())->AllowClose = true;
    EXPECT_TRUE(container.FreeEmbeddedForm());
    EXPECT_EQ(container.EmbeddedForm(), nullptr);
}

TEST(MarletFormContainer, CachedFormsAreReusedAndFreedWhenCachingChanges)
{
    TMarletFormContainer container;
    container.SetEmbeddedCached(true);
    gCreated = 0;
    container.CreateEmbeddedForm(TViewA::StaticFormClass(), false, true);
    TMarletForm* a = container.EmbeddedForm();
    container.CreateEmbeddedForm(TViewB::StaticFormClass(), false, true);
    QPointer<TMarletForm> b = container.EmbeddedForm();
    container.CreateEmbeddedForm(TViewA::StaticFormClass(), false, true);
    // The same object returns from the cache, so two constructions serve three requests. Only the
    // waiting TViewB is counted as cached, not the embedded form.
    EXPECT_EQ(container.EmbeddedForm(), a);
    EXPECT_EQ(gCreated, 2);
    EXPECT_EQ(container.CachedCount(), 1);

    // A form that will not be cached is freed.
    a->OnCacheQuery = [](TMarletForm*, bool& CanCache) { CanCache = false; };
    QPointer<TMarletForm> watchA = a;
    container.FreeEmbeddedForm();
    EXPECT_TRUE(watchA.isNull());

    // Turning caching off frees the forms still waiting in the cache, here TViewB.
    container.SetEmbeddedCached(false);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(container.CachedCount(), 0);
}

TEST(MarletFormContainer, ExtractedFormsAndPostedRequestsForFreedContainers)
{
    auto* container = new TMarletFormContainer;
    container->CreateEmbeddedForm(TViewA::StaticFormClass(), false, false);
    TMarletForm* extracted = container->ExtractEmbeddedForm();
    ASSERT_NE(extracted, nullptr);
    EXPECT_EQ(container->EmbeddedForm(), nullptr);
    // After the extraction the container no longer holds the form, so the test detaches it and
    // frees it itself.
    extracted->setParent(nullptr);
    TMarletForm::FreeForm(extracted);

    // A delayed request to a container that is gone is dropped.
    container->CreateEmbeddedForm(TViewB::StaticFormClass(), true, true);
    // The container must go before the events are processed, while the request is still pending.
    delete container;
    gCreated = 0;
    QApplication::processEvents();
    EXPECT_EQ(gCreated, 0);
}
