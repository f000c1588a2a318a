/*
 * Paints a panel and manages the single form embedded in a container. Margin and gradient objects
 * report changes through callbacks that the panel sets in its constructor, and these lead to new
 * contents margins or a repaint. An embed request goes straight to Embed or through a posted event
 * that ends there too; Embed first releases the present form, then takes one from the cache or
 * creates one. A form is held either as the embedded one or in the cache, and both are freed with
 * the container.
 */
#include "controls/MarletPanels.h"

#include "controls/PaintCanvas.h"
#include "foundation/MarletUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>

namespace {

// The embed request: the form class and whether to show the form.
class TEmbedFormEvent : public QEvent
{
public:
    TEmbedFormEvent(TMarletFormClass AClass, bool AShow)
        : QEvent(QEvent::Type(MarletEmbedFormEventType())), FormClass(AClass), ShowForm(AShow)
    {
    }
    TMarletFormClass FormClass;
    bool ShowForm;
};

} // namespace

int MarletEmbedFormEventType()
{
    // The first user message number plus 100.
    static const int type = QEvent::registerEventType(QEvent::User + 100);
    // The hint counts only while that number is free; otherwise Qt picks another, so compare event
    // types with this function and not with a fixed number.
    return type;
}

// ---------------------------------------------------------------------------

void TMarletBorderMargins::Set(int32_t& Field, int32_t Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

void TMarletBorderMargins::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TMarletBorderMargins::Assign(const TMarletBorderMargins& Source)
{
    // Writes the fields directly instead of through Set, which would signal up to four times and
    // lay out with half of the margins copied.
    FBottom = Source.FBottom;
    FLeft = Source.FLeft;
    FRight = Source.FRight;
    FTop = Source.FTop;
    Changed();
}

void TMarletGradient::Assign(const TMarletGradient& Source)
{
    FColorBegin = Source.FColorBegin;
    FColorEnd = Source.FColorEnd;
    FEnabled = Source.FEnabled;
    FStyle = Source.FStyle;
    FShift = Source.FShift;
    FRotation = Source.FRotation;
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------------------

TMarletPanel::TMarletPanel(QWidget* AParent) : QWidget(AParent)
{
    // Tells Qt not to erase the background first, which holds only as long as paintEvent covers
    // every pixel; SetParentBackground switches it off when the panel leaves its background
    // unpainted.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    resize(185, 41);
    FBorderMargins.OnChange = [this](TMarletBorderMargins*) {
        UpdateClientMargins();
        update();
    };
    FGradient.OnChange = [this](TMarletGradient*) { update(); };
}

TMarletPanel::~TMarletPanel() = default;

void TMarletPanel::SetAlignment(TPanelAlignment Value)
{
    if (Value != FAlignment) {
        FAlignment = Value;
        update();
    }
}

void TMarletPanel::SetFrameColor(TColor Value)
{
    if (Value != FFrameColor) {
        FFrameColor = Value;
        update();
    }
}

void TMarletPanel::SetShowFrame(bool Value)
{
    if (Value != FShowFrame) {
        FShowFrame = Value;
        UpdateClientMargins();
        update();
    }
}

void TMarletPanel::SetCaption(const QString& Value)
{
    if (Value != FCaption) {
        FCaption = Value;
        update();
    }
}

void TMarletPanel::SetColor(TColor Value)
{
    if (Value != FColor) {
        FColor = Value;
        update();
    }
}

void TMarletPanel::SetParentBackground(bool Value)
{
    FParentBackground = Value;
    setAttribute(Qt::WA_OpaquePaintEvent, !Value);
    update();
}

void TMarletPanel::UpdateClientMargins()
{
    // The frame takes one pixel on each side, so a left margin of 4 gives a contents margin of 5
    // with the frame and 4 without.
    const int frame = FShowFrame ? 1 : 0;
    setContentsMargins(FBorderMargins.Left() + frame, FBorderMargins.Top() + frame, FBorderMargins.Right() + frame,
                       FBorderMargins.Bottom() + frame);
}

void TMarletPanel::paintEvent(QPaintEvent*)
{
    platform::TPaintCanvas canvas(this);
    QPainter& painter = *canvas.Painter();
    QRect r = rect();
    if (FShowFrame) {
        painter.setPen(QPen(ColorToQColor(FFrameColor), 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so a panel of
        // 185 by 41 needs 184 by 40 to keep the right and bottom lines visible.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    if (!FParentBackground) {
        // QRect's right and bottom are the last pixels inside, hence the added 1 for the edges
        // passed on: with a frame on a width of 185, r runs from 1 to 183 and the right edge
        // becomes 184.
        if (FGradient.Enabled())
            DrawGradient(&canvas, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, FGradient.ColorBegin(),
                         FGradient.ColorEnd(), FGradient.Style(), FGradient.Shift(), FGradient.Rotation());
        else
            painter.fillRect(r, ColorToQColor(FColor));
    }
    if (!FCaption.isEmpty()) {
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const int h = QFontMetrics(font()).height();
        // Centres one line of text by hand: for rows 0 to 40 and a font height of 15 this gives (0
        // + 40 + 1 - 15) / 2 = 13, leaving 13 rows above and below. The border margins don't move
        // the caption.
        const int top = (r.top() + r.bottom() + 1 - h) / 2;
        const QRect textRect(r.left(), top, r.width(), h);
        Qt::Alignment align = Qt::AlignVCenter;
        switch (FAlignment) {
        case TPanelAlignment::taLeftJustify: align |= Qt::AlignLeft; break;
        case TPanelAlignment::taRightJustify: align |= Qt::AlignRight; break;
        case TPanelAlignment::taCenter: align |= Qt::AlignHCenter; break;
        }
        // Left and right are swapped here when the widget's layout runs from right to left.
        painter.drawText(textRect, int(QStyle::visualAlignment(layoutDirection(), align)) | Qt::TextExpandTabs,
                         FCaption);
    }
}

// ---------------------------------------------------------------------------

TMarletFormContainer::TMarletFormContainer(QWidget* AParent) : TMarletPanel(AParent) {}

// Neither CloseQuery nor CacheQuery is asked here, so a form can't refuse to go when its container
// is destroyed.
TMarletFormContainer::~TMarletFormContainer()
{
    ClearEmbeddedCache();
    TMarletForm::FreeForm(FEmbeddedForm);
    FEmbeddedForm = nullptr;
}

void TMarletFormContainer::SetEmbeddedCached(bool Value)
{
    if (Value == FEmbeddedCached)
        return;
    FEmbeddedCached = Value;
    ClearEmbeddedCache();
}

void TMarletFormContainer::ClearEmbeddedCache()
{
    // The list is emptied before the first form is freed, so code that runs during the freeing
    // finds no pointers to dead forms in FCache.
    std::vector<TMarletForm*> cache;
    cache.swap(FCache);
    for (TMarletForm* form : cache)
        TMarletForm::FreeForm(form);
}

void TMarletFormContainer::CreateEmbeddedForm(TMarletFormClass FormClass, bool DelayCreation, bool ShowForm)
{
    // A form of a derived class satisfies the request as well, and ShowForm is then ignored. A
    // null class passes this test and makes Embed release the present form without a successor.
    if (FEmbeddedForm && FormClass && FEmbeddedForm->FormClass()->InheritsFrom(FormClass))
        return;
    if (!DelayCreation) {
        Embed(FormClass, ShowForm);
        return;
    }
    // The old request must be removed before the new one is posted, or the new one would be
    // removed with it.
    QCoreApplication::removePostedEvents(this, MarletEmbedFormEventType());
    QCoreApplication::postEvent(this, new TEmbedFormEvent(FormClass, ShowForm));
}

bool TMarletFormContainer::FreeEmbeddedForm()
{
    // Returns true when the container is empty afterwards, also if it was empty before; false
    // means that the form refused to close and is still embedded.
    if (!FEmbeddedForm)
        return true;
    if (FEmbeddedCloseQuery && !FEmbeddedForm->CloseQuery())
        return false;
    TMarletForm* form = FEmbeddedForm;
    FEmbeddedForm = nullptr;
    // The form is asked whether it may be cached only when caching is on. A cached form stays a
    // hidden child of the container.
    if (FEmbeddedCached && form->CacheQuery()) {
        if (std::find(FCache.begin(), FCache.end(), form) == FCache.end())
            FCache.push_back(form);
        form->hide();
    } else {
        TMarletForm::FreeForm(form);
    }
    return true;
}

// Hands the form to the caller without asking or hiding it. The container forgets it but remains
// its parent widget, so the caller must give it a new parent if it is to outlive the container.
TMarletForm* TMarletFormContainer::ExtractEmbeddedForm()
{
    TMarletForm* form = FEmbeddedForm;
    if (!form)
        return nullptr;
    FCache.erase(std::remove(FCache.begin(), FCache.end(), form), FCache.end());
    FEmbeddedForm = nullptr;
    return form;
}

bool TMarletFormContainer::event(QEvent* AEvent)
{
    if (AEvent->type() == MarletEmbedFormEventType()) {
        // The cast relies on the type number alone, so no other event class may be sent to a
        // container under this type.
        const auto* request = static_cast<TEmbedFormEvent*>(AEvent);
        Embed(request->FormClass, request->ShowForm);
        return true;
    }
    return TMarletPanel::event(AEvent);
}

void TMarletFormContainer::Embed(TMarletFormClass FormClass, bool ShowForm)
{
    // Shows the wait cursor until the method returns, by whichever path.
    const TMarletWaitCursorScope waitCursor;
    if (!FreeEmbeddedForm())
        return;
    if (!FormClass)
        return;
    // Unlike the test in CreateEmbeddedForm, the cache is searched for the exact class. The form
    // just released may be found here again.
    const auto cached =
        std::find_if(FCache.begin(), FCache.end(), [FormClass](TMarletForm* F) { return F->FormClass() == FormClass; });
    if (cached != FCache.end()) {
        FEmbeddedForm = *cached;
        FCache.erase(cached);
        if (ShowForm)
            FEmbeddedForm->show();
        return;
    }
    TMarletForm* form = TMarletForm::CreateForm(FormClass, this);
    // Changing the parent hides the widget, so show has to come last, after the geometry is set.
    form->setParent(this, Qt::Widget);
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->setGeometry(contentsRect());
    FEmbeddedForm = form;
    if (ShowForm)
        form->show();
}

void TMarletFormContainer::resizeEvent(QResizeEvent* AEvent)
{
    TMarletPanel::resizeEvent(AEvent);
    if (FEmbeddedForm)
        FEmbeddedForm->setGeometry(contentsRect());
}
