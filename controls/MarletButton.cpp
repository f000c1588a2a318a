/*
 * Draws and runs a push button that can also be a check button or a member of an exclusive group.
 * Mouse events change FDown, FState, FMouseInControl and FDragging and ask for a repaint;
 * paintEvent first brings FState in line with the enabled and checked condition, then paints the
 * face and passes the remaining rectangle to PaintContent. Mouse release, repeat tick and caption
 * shortcut end in Click, which runs OnClick or else the attached action. Grouped buttons release
 * each other through UpdateExclusive and ButtonPressed, while changes of the action flow back into
 * the button.
 */
#include "controls/MarletButton.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>

#include "controls/MarletGraphicUtils.h"
#include "controls/PaintCanvas.h"
#include "foundation/MarletTimer.h"

struct TMarletButton::TLinks
{
    // Cleared by Qt when the menu or the action goes.
    QPointer<QMenu> Menu;
    QPointer<QAction> Action;
    // Kept so that SetAction can cut the subscription to the former action before it follows
    // another.
    QMetaObject::Connection ActionChanged;
};

namespace MarletButton_ {

// A copy of a glyph whose transparent colour (that of its bottom-left
// pixel) is see-through.
QImage TransparentGlyph(const QImage& glyph)
{
    QImage image = glyph.convertToFormat(QImage::Format_ARGB32);
    // A null image has no bottom-left pixel to read, so it goes back as it is.
    if (image.isNull())
        return image;
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == transparent)
                image.setPixel(x, y, 0);
    return image;
}

// The light grey (levels 96 .. 223) of a disabled image's pixel.
QRgb DisabledPixel(QRgb c)
{
    // The mean of the three channels is halved and lifted by 96: for 200, 100, 0 the mean is 100
    // and the level 96 + 50 = 146.
    const int level = 96 + ((qRed(c) + qGreen(c) + qBlue(c)) / 3) / 2;
    return qRgba(level, level, level, qAlpha(c));
}

// An image-list image as a disabled button shows it: grey, its
// see-through parts kept.
QImage DisabledImage(const QImage& image)
{
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.setPixel(x, y, DisabledPixel(grey.pixel(x, y)));
    return grey;
}

// In a "To" colour clNone means a plain fill instead of a gradient, in a border colour it means no
// frame. SetOndo copies a whole entry into the button's fields.
struct TPreset
{
    TColor Color, ColorTo, Hot, HotTo, Down, DownTo, Checked, CheckedTo, Border, BorderHot, BorderDown;
    bool Rounded;
};

// Takes the bytes in the order red, green, blue: 0x316AC5 becomes red 0x31, green 0x6A, blue 0xC5.
constexpr TColor H(uint32_t rrggbb) { return RGBColor(uint8_t(rrggbb >> 16), uint8_t(rrggbb >> 8), uint8_t(rrggbb)); }

// The colour presets; 2 .. 4 and 5 .. 7 share their state colours.
const TPreset gPresets[13] = {
    {clBtnFace, clNone, clBtnFace, clNone, H(0xD2D3D8), clNone, H(0xC7C7CA), clNone, clNone, clNone, clNone, false},
    {clBtnFace, clNone, H(0xC1D2EE), clNone, H(0x98B5E2), clNone, H(0xE1E6E8), clNone, clNone, H(0x316AC5),
     H(0x316AC5), false},
    {H(0xDAEAFD), H(0x88AEE4), H(0xFFF4CC), H(0xFFD091), H(0xFE914E), H(0xFFD38E), H(0xFFD38E), H(0xFFAD55), clNone,
     clBlack, clBlack, false},
    {H(0xEAF0CF), H(0xB1C08C), H(0xFFF4CC), H(0xFFD091), H(0xFE914E), H(0xFFD38E), H(0xFFD38E), H(0xFFAD55), clNone,
     clBlack, clBlack, false},
    {H(0xE1E2EC), H(0x9896B3), H(0xFFF4CC), H(0xFFD091), H(0xFE914E), H(0xFFD38E), H(0xFFD38E), H(0xFFAD55), clNone,
     clBlack, clBlack, false},
    {H(0xC8DBEE), H(0xC9DDF6), H(0xFFFDEB), H(0xFFECAC), H(0xF1AF76), H(0xF39041), H(0xFBDBB5), H(0xFEC778),
     H(0x9BB9E0), H(0xDBCE99), H(0x7B6645), true},
    {H(0xD6DEDF), H(0xDBE2E4), H(0xFFFDEB), H(0xFFECAC), H(0xF1AF76), H(0xF39041), H(0xFBDBB5), H(0xFEC778),
     H(0xB2BCC0), H(0xDBCE99), H(0x7B6645), true},
    {H(0xF1F3F3), H(0xE7EAEE), H(0xFFFDEB), H(0xFFECAC), H(0xF1AF76), H(0xF39041), H(0xFBDBB5), H(0xFEC778),
     H(0xC9CACC), H(0xDBCE99), H(0x7B6645), true},
    {H(0xEFEEEB), H(0x98987E), H(0xFFFFDC), H(0xF7C05B), H(0xE87F08), H(0xF7DA7C), H(0xFFD38E), H(0xFFAD55), clNone,
     clBlack, clBlack, false},
    {H(0xF1F1ED), H(0xEBEBDF), H(0xFCFCFA), H(0xEDECE5), H(0xE7E6E0), H(0xE1E0D8), H(0xFFFFFF), clNone, clNone,
     H(0xCECEC3), H(0x7A98AF), true},
    {H(0xF1F8FD), H(0xD5EFFC), H(0xF9FDFF), H(0xF0FAFF), H(0xF0F9FE), H(0xD7F0FD), H(0xD3EDFB), H(0xC6E9FA),
     H(0x99DEFD), H(0xDAF2FC), H(0x9ADFFE), true},
    {H(0xDCEBFC), H(0xC1DBFC), H(0xFAFBFD), H(0xEBF3FD), H(0xDCEBFC), H(0xC1DBFC), H(0xFAFBFD), H(0xEBF3FD),
     H(0x7DA2CE), H(0xB8D6FB), H(0x7DA2CE), true},
    {clBtnFace, clBtnFace, clSilver, H(0xC0C0C0), clHighlight, clHighlight, H(0xFFFFFF), H(0xFFFFFF), clGray, clGray,
     clGray, false},
};

// A rectangle filled with the brush and framed with the pen (the brush
// colour when there is no pen).
void FramedRect(QPainter& p, const QRect& r, TColor pen, TColor brush)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.fillRect(r, ColorToQColor(brush));
    if (pen != clNone) {
        p.setPen(ColorToQColor(pen));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen covers one pixel more than the rectangle's width and height, so the
        // frame is drawn one smaller to stay inside the fill.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

// Draws the frame alone and leaves the interior as painted, so it can follow a fill or a gradient.
// The half-pixel inset of the rounded form puts the pen line on the pixel centres.
void ClearRect(QPainter& p, const QRect& r, TColor pen, bool rounded)
{
    if (pen == clNone || r.width() <= 0 || r.height() <= 0)
        return;
    p.setPen(ColorToQColor(pen));
    p.setBrush(Qt::NoBrush);
    if (rounded)
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    else
        p.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace MarletButton_

TMarletButton::TMarletButton(QWidget* AParent) : QWidget(AParent), FLinks(std::make_unique<TLinks>())
{
    resize(22, 23);
    // Without tracking, moves with no button held would not arrive, and mouseMoveEvent could not
    // bring back a lost highlight.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, true);
}

// Must stay in this file, where TLinks is a complete type, so that FLinks can be destroyed.
TMarletButton::~TMarletButton() { StopRepeat(); }

void TMarletButton::Click()
{
    // A handler replaces the action rather than preceding it; with OnClick set, the action runs
    // only if the handler triggers it.
    if (OnClick)
        OnClick(this);
    else if (FLinks->Action)
        FLinks->Action->trigger();
}

QMenu* TMarletButton::DropDownMenu() const { return FLinks->Menu; }
void TMarletButton::SetDropDownMenu(QMenu* Value) { FLinks->Menu = Value; }
QAction* TMarletButton::Action() const { return FLinks->Action; }

void TMarletButton::ShowDropDownMenu()
{
    // popup returns at once, so code after this call runs while the menu is still open.
    if (QMenu* menu = FLinks->Menu)
        menu->popup(mapToGlobal(QPoint(0, height())));
}

void TMarletButton::SetCaption(const QString& Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    // The accelerator of the caption clicks the button.
    delete FShortcut;
    FShortcut = nullptr;
    // "&Save" gives Alt+S; a caption without a marked letter gives an empty sequence and the
    // button has no shortcut.
    const QKeySequence key = QKeySequence::mnemonic(Value);
    if (!key.isEmpty()) {
        FShortcut = new QShortcut(key, this);
        // The key works wherever the focus is in the window, hence the test in the handler that
        // the button and its parent can be seen.
        FShortcut->setContext(Qt::WindowShortcut);
        QObject::connect(FShortcut, &QShortcut::activated, this, [this] {
            if (isEnabled() && isVisible() && (!parentWidget() || parentWidget()->isVisible()))
                Click();
        });
    }
    update();
}

void TMarletButton::SetDown(bool Value)
{
    // An ordinary button outside a group cannot stay down, so a request to press it is turned into
    // a release.
    if (FGroupIndex == 0 && FStyle == TMarletButtonStyle::cbsButton)
        Value = false;
    // A check button leaves FState alone here; paintEvent derives the sunken state from FDown.
    if (FStyle == TMarletButtonStyle::cbsCheck) {
        FDown = Value;
        update();
        return;
    }
    // The pressed button of a group refuses to be released unless FAllowAllUp is set, so a second
    // click on it leaves it down. ButtonPressed therefore writes FDown directly instead of coming
    // through here.
    if (Value == FDown || (FDown && !Value && !FAllowAllUp))
        return;
    FDown = Value;
    FState = Value ? TMarletButtonState::bsExclusive : TMarletButtonState::bsUp;
    update();
    // FDown must be set by now, because the siblings release themselves only when they find the
    // sender down.
    if (Value)
        UpdateExclusive();
}

void TMarletButton::SetGroupIndex(int Value)
{
    if (Value == FGroupIndex)
        return;
    FGroupIndex = Value;
    UpdateExclusive();
}

void TMarletButton::SetAllowAllUp(bool Value)
{
    if (Value == FAllowAllUp)
        return;
    FAllowAllUp = Value;
    UpdateExclusive();
}

void TMarletButton::UpdateExclusive()
{
    // Group 0 stands for no group, and without a parent there are no siblings to inform.
    if (FGroupIndex == 0 || !parentWidget())
        return;
    // The loop reaches this button as well; ButtonPressed recognises the sender and does not
    // release it.
    for (TMarletButton* b : parentWidget()->findChildren<TMarletButton*>(Qt::FindDirectChildrenOnly))
        b->ButtonPressed(FGroupIndex, this);
}

void TMarletButton::ButtonPressed(int AGroupIndex, TMarletButton* Sender)
{
    if (AGroupIndex != FGroupIndex)
        return;
    // Two buttons down in one group: the receiver gives way to the sender.
    if (Sender != this && Sender->FDown && FDown) {
        FDown = false;
        FState = TMarletButtonState::bsUp;
        // FDown is already false when the action reports its change, so the follower in SetAction
        // sees both in step and does not call SetDown.
        if (QAction* a = FLinks->Action; a && a->isCheckable())
            a->setChecked(false);
        update();
    }
    // Copied even when nothing was released, so that the whole group shares the sender's setting.
    FAllowAllUp = Sender->FAllowAllUp;
}

void TMarletButton::SetGlyph(const QImage& Value)
{
    FGlyph = Value;
    if (FGlyphDisabled.isNull() && !Value.isNull()) {
        // Pixels of the transparent colour all turn into one and the same grey, and alpha is
        // forced to opaque, so TransparentGlyph can still cut out the background by the
        // bottom-left pixel.
        QImage grey = Value.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                grey.setPixel(x, y, MarletButton_::DisabledPixel(grey.pixel(x, y)) | 0xFF000000u);
        FGlyphDisabled = grey;
    }
    // The shadow is derived from the glyph and has to be rebuilt with it.
    if (FShaded)
        BuildShadow();
    update();
}

void TMarletButton::SetImages(const std::vector<QImage>* Value)
{
    // Only the address is kept: the vector must outlive the button or be taken back with nullptr,
    // and a later change to its images needs a repaint from outside.
    FImages = Value;
    update();
}

void TMarletButton::SetShaded(bool Value)
{
    FShaded = Value;
    if (Value)
        BuildShadow();
    update();
}

void TMarletButton::BuildShadow()
{
    // A silhouette of the glyph in grey on the glyph's transparent colour.
    FShadow = QImage();
    if (FGlyph.isNull())
        return;
    QImage shadow = FGlyph.convertToFormat(QImage::Format_RGB32);
    const QRgb transparent = shadow.pixel(0, shadow.height() - 1);
    for (int y = 0; y < shadow.height(); ++y)
        for (int x = 0; x < shadow.width(); ++x)
            if (shadow.pixel(x, y) != transparent)
                shadow.setPixel(x, y, qRgb(0x80, 0x80, 0x80));
    // The background still has its original colour here; PaintContent removes it through
    // TransparentGlyph when it paints.
    FShadow = shadow;
}

void TMarletButton::SetMargin(int Value)
{
    // -1 asks PaintContent to work out the margin from the free space; anything lower is ignored.
    if (Value < -1 || Value == FMargin)
        return;
    FMargin = Value;
    update();
}

void TMarletButton::SetOndo(int Value)
{
    // The bounds match the 13 entries of gPresets; another value changes nothing, not even FOndo.
    if (Value < 0 || Value > 12)
        return;
    const MarletButton_::TPreset& p = MarletButton_::gPresets[Value];
    FOndo = Value;
    FColor = p.Color;
    FColorTo = p.ColorTo;
    FColorHot = p.Hot;
    FColorHotTo = p.HotTo;
    FColorDown = p.Down;
    FColorDownTo = p.DownTo;
    FColorChecked = p.Checked;
    FColorCheckedTo = p.CheckedTo;
    FBorderColor = p.Border;
    FBorderHotColor = p.BorderHot;
    FBorderDownColor = p.BorderDown;
    FRounded = p.Rounded;
    // PaintFace, which uses the face and hot colours, runs only for a flat button; otherwise the
    // widget style draws the bevel.
    FFlat = true;
    update();
}

void TMarletButton::SetAutoThemeAdapt(bool Value)
{
    FAutoThemeAdapt = Value;
    // Switching on overwrites the present colours at once; switching off leaves the adapted ones
    // in place.
    if (Value)
        ThemeAdapt();
}

void TMarletButton::ThemeAdapt() { SetOndo(1); }

void TMarletButton::SetAction(QAction* Value)
{
    // Comes before the null test, so that removing the action also ends the subscription. Caption,
    // enabled state and FDown then stay as the old action left them.
    QObject::disconnect(FLinks->ActionChanged);
    FLinks->Action = Value;
    if (!Value)
        return;
    // Copies from the action to the button. After a click on a grouped or check button whose state
    // was in step, FDown has already changed when the action toggles, so the comparison finds them
    // equal and SetDown is not called again.
    const auto follow = [this] {
        QAction* a = FLinks->Action;
        if (!a)
            return;
        SetCaption(a->text());
        setEnabled(a->isEnabled());
        if (a->isCheckable() && a->isChecked() != FDown)
            SetDown(a->isChecked());
    };
    FLinks->ActionChanged = QObject::connect(Value, &QAction::changed, this, follow);
    // Takes over the action's present state, as the signal comes only with the next change.
    follow();
}

bool TMarletButton::InDropDownZone(int x) const
{
    // A split button opens its menu from the right edge only: at width 60, x from 45 to 59 counts.
    // An unsplit one does so everywhere, as does a button without the arrow that has a menu
    // attached.
    if (FDropDownButton)
        return !FDropDownSplit || x > width() - 16;
    return FLinks->Menu != nullptr;
}

void TMarletButton::StopRepeat() { FRepeatTimer.reset(); }

void TMarletButton::RepeatTick()
{
    if (!FRepeatTimer)
        return;
    // The timer takes a new interval once its event has returned.
    QTimer::singleShot(0, this, [this] {
        // The button may have been released before this call runs, and then the timer is gone.
        if (FRepeatTimer)
            FRepeatTimer->SetInterval(FRepeatPause);
    });
    // Dragging off the button sets bsUp, so the clicks pause while the timer runs on, and resume
    // when the pointer returns.
    if (FState == TMarletButtonState::bsDown && FCaptured) {
        try {
            Click();
        } catch (...) {
            // A handler that throws must not be called again by the next tick, so the repetition
            // ends before the exception goes on.
            StopRepeat();
            throw;
        }
    }
}

void TMarletButton::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (!isEnabled())
        return;
    FCaptured = true;
    const int x = int(event->position().x());
    if (event->button() == Qt::LeftButton) {
        // A press here opens the menu and is no click: FDragging stays unset and the repeat timer
        // is not started, so the release finds nothing to do.
        if (InDropDownZone(x)) {
            FState = TMarletButtonState::bsUp;
            FMouseInControl = false;
            update();
            // Runs before the menu is shown, so the handler can still fill or attach it.
            if (OnDropDown)
                OnDropDown(this);
            ShowDropDownMenu();
            return;
        }
        // A grouped button that is already down keeps its exclusive look; a check button shows the
        // press either way.
        if (!FDown || FStyle == TMarletButtonStyle::cbsCheck) {
            FState = TMarletButtonState::bsDown;
            update();
        }
        FDragging = true;
    }
    if (FRepeatClick) {
        // StopRepeat destroys the timer, so each press may have to make a new one.
        if (!FRepeatTimer) {
            FRepeatTimer = std::make_unique<TMarletTimer>();
            FRepeatTimer->OnTimer = [this](TMarletTimer*) { RepeatTick(); };
        }
        // The first wait has its own length; RepeatTick then changes over to FRepeatPause. The
        // release adds its usual click, so a press too short for a tick still gives exactly one.
        FRepeatTimer->SetInterval(FInitRepeatPause);
        FRepeatTimer->SetEnabled(true);
    }
}

void TMarletButton::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (FDragging) {
        const QPointF p = event->position();
        const bool inside = p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() <= height();
        // While the left button is held, a button that is up follows the pointer, down inside and
        // up outside; one that is down in its group keeps its look.
        TMarletButtonState state = FDown ? TMarletButtonState::bsExclusive
                                         : (inside ? TMarletButtonState::bsDown : TMarletButtonState::bsUp);
        if (FStyle == TMarletButtonStyle::cbsCheck && FDown)
            state = TMarletButtonState::bsDown;
        if (state != FState) {
            FState = state;
            update();
        }
    } else if (!FMouseInControl) {
        // Picks up a highlight that was dropped while the pointer stayed on the button, as after
        // opening the menu.
        UpdateTracking();
    }
}

void TMarletButton::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Stopped before Click below, so that no tick can come in while the handler runs.
    StopRepeat();
    FCaptured = false;
    // Presses in the drop-down zone or with another mouse button end here without a click.
    if (!FDragging)
        return;
    FDragging = false;
    const QPointF p = event->position();
    const bool inside = p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() <= height();
    if (FGroupIndex == 0) {
        FState = TMarletButtonState::bsUp;
        // Cleared for now; the UpdateTracking at the end sets it again if the pointer is still
        // over a flat button.
        FMouseInControl = false;
        if (FStyle == TMarletButtonStyle::cbsCheck) {
            SetDown(!FDown);
            FState = TMarletButtonState::bsUp;
        }
        if (inside)
            update();
    } else if (inside) {
        // SetDown may refuse to release the last pressed button of the group; Click below runs all
        // the same.
        SetDown(!FDown);
        update();
    } else {
        if (FDown)
            FState = TMarletButtonState::bsExclusive;
        update();
    }
    // FDown and FState are settled before the handler sees the button. The handler must leave the
    // button alive, as UpdateTracking still runs on it.
    if (inside)
        Click();
    UpdateTracking();
}

void TMarletButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's default handling passes a double click on as a press, so the second release clicks
    // again, in addition to OnDblClick.
    QWidget::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick(this);
}

void TMarletButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    DoMouseEnter();
}

void TMarletButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    DoMouseLeave();
}

void TMarletButton::DoMouseEnter()
{
    // The highlight belongs to flat buttons and is withheld while a widget has grabbed the mouse;
    // OnMouseEnter is called regardless.
    if (FFlat && !FMouseInControl && isEnabled() && !QWidget::mouseGrabber()) {
        FMouseInControl = true;
        update();
    }
    // UpdateTracking comes through here too, so a handler can be called again after a click
    // without the pointer having left.
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TMarletButton::DoMouseLeave()
{
    if (isEnabled() && FMouseInControl) {
        FMouseInControl = false;
        update();
    }
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TMarletButton::UpdateTracking()
{
    if (!FFlat || !isEnabled())
        return;
    // Asks for the real pointer position, because a closed menu or dialog may leave the stored
    // state out of date. underMouse adds the test that the pointer is on this widget and not on
    // one covering it.
    const bool over = rect().contains(mapFromGlobal(QCursor::pos())) && underMouse();
    if (over != FMouseInControl) {
        if (over)
            DoMouseEnter();
        else
            DoMouseLeave();
    }
}

void TMarletButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        // On disabling this returns at once and FMouseInControl may stay set, which is why the
        // painting code tests it together with isEnabled().
        UpdateTracking();
        update();
        break;
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        // The theme changed.
        if (FAutoThemeAdapt)
            ThemeAdapt();
        update();
        break;
    case QEvent::FontChange: update(); break;
    default: break;
    }
}

// Paints the face and frame of a flat button and shrinks R, for the caller, to the area left for
// the content.
void TMarletButton::PaintFace(QPainter& p, QRect& R)
{
    using MarletButton_::ClearRect;
    using MarletButton_::FramedRect;
    // DrawGradient needs a TPaintCanvas, so the gradient goes into an image of its own first;
    // EndPaint has to close that canvas before the image is drawn.
    const auto gradientFace = [&](const QRect& r, TColor from, TColor to, TColor pen) {
        if (r.width() <= 0 || r.height() <= 0)
            return;
        QImage face(r.size(), QImage::Format_RGB32);
        platform::TPaintCanvas faceCanvas(&face);
        DrawGradient(&faceCanvas, TRect{0, 0, r.width(), r.height()}, from, to, TMarletGradientStyle::gsLinearV);
        faceCanvas.EndPaint();
        p.drawImage(r.topLeft(), face);
        ClearRect(p, r, pen, false);
    };
    const bool hot = FMouseInControl && isEnabled();
    const bool checkDown = FStyle == TMarletButtonStyle::cbsCheck && FDown;
    // The fill is square, so it is kept one pixel inside the rounded frame; R grows back before
    // that frame is drawn.
    if (FRounded)
        R.adjust(1, 1, -1, -1);
    if (!hot) {
        if (checkDown) {
            if (FColorCheckedTo == clNone)
                FramedRect(p, R, FBorderDownColor, FColorChecked);
            else
                gradientFace(R, FColorChecked, FColorCheckedTo, FBorderDownColor);
        } else {
            if (FColorTo == clNone)
                FramedRect(p, R, clNone, FColor);
            else
                gradientFace(R, FColor, FColorTo,
                             FDown ? FBorderDownColor : (FRounded ? clNone : FBorderColor));
            if (FBorderColor != clNone) {
                if (FRounded)
                    R.adjust(-1, -1, 1, 1);
                ClearRect(p, R, FBorderColor, FRounded);
            }
        }
    } else {
        const bool pressed = FState == TMarletButtonState::bsDown;
        TColor from = pressed ? FColorDown : FColorHot, to = pressed ? FColorDownTo : FColorHotTo;
        TColor border = pressed ? FBorderDownColor : FBorderHotColor;
        if (checkDown && !pressed) {
            from = FColorChecked;
            to = FColorCheckedTo;
            border = FBorderDownColor;
        }
        // A rounded button gets no square frame with the fill, since its rounded one follows
        // below.
        const TColor pen = FRounded ? clNone : border;
        if (to == clNone)
            FramedRect(p, R, pen, from);
        else
            gradientFace(R, from, to, pen);
        if (FRounded) {
            R.adjust(-1, -1, 1, 1);
            ClearRect(p, R, pressed ? FBorderDownColor : FBorderHotColor, true);
        }
        // The line that sets the arrow apart appears only while the button is hot, and only if
        // that state has a border colour.
        if (FDropDownButton && FDropDownSplit && border != clNone) {
            p.setPen(ColorToQColor(border));
            p.drawLine(R.right() + 1 - 12, R.top(), R.right() + 1 - 12, R.bottom());
        }
    }
    R.adjust(1, 1, -1, -1);
}

void TMarletButton::PaintContent(QPainter& p, QRect R, QPoint offset, TMarletButtonState state)
{
    const bool hot = FMouseInControl && isEnabled();
    // The glyph for the state.
    QImage glyph;
    // The down glyph wins while pressed or down, then the hot glyph, then the plain one. A pressed
    // button without a down glyph shows the plain one, not the hot one, and a disabled glyph
    // overrides them all.
    if (hot && (state == TMarletButtonState::bsDown || state == TMarletButtonState::bsExclusive || FDown) &&
        !FGlyphDown.isNull())
        glyph = FGlyphDown;
    else if (hot && !FGlyphHot.isNull() && state != TMarletButtonState::bsDown)
        glyph = FGlyphHot;
    else if (!hot && FDown && !FGlyphDown.isNull())
        glyph = FGlyphDown;
    else
        glyph = FGlyph;
    if (!isEnabled() && !FGlyphDisabled.isNull())
        glyph = FGlyphDisabled;

    // An empty glyph gives way to the image-list image.
    QImage listImage;
    QSize glyphSize = glyph.isNull() ? QSize(0, 0) : glyph.size();
    if (glyph.isNull() && FImages && !FImages->empty() && FImageIndex != -1) {
        // Space is reserved by the first image's size even when the index lies outside the list:
        // index 20 in a list of 10 draws nothing but still moves the caption. An index of -1
        // reserves nothing.
        glyphSize = FImages->front().size();
        if (FImageIndex >= 0 && FImageIndex < int(FImages->size()))
            listImage = isEnabled() ? (*FImages)[size_t(FImageIndex)]
                                    : MarletButton_::DisabledImage((*FImages)[size_t(FImageIndex)]);
    }

    // Glyph and caption placement (the speed button's rule).
    const QString caption = FShowCaption ? FCaption : QString();
    const QSize textSize = caption.isEmpty() ? QSize(0, 0) : fontMetrics().size(Qt::TextSingleLine, caption);
    TMarletButtonLayout layout = FLayout;
    // Right-to-left layout swaps left and right; glyphs above or below the caption stay where they
    // are.
    if (layoutDirection() == Qt::RightToLeft) {
        if (layout == TMarletButtonLayout::blGlyphLeft)
            layout = TMarletButtonLayout::blGlyphRight;
        else if (layout == TMarletButtonLayout::blGlyphRight)
            layout = TMarletButtonLayout::blGlyphLeft;
    }
    const bool horizontal = layout == TMarletButtonLayout::blGlyphLeft || layout == TMarletButtonLayout::blGlyphRight;
    QPoint glyphPos, textPos;
    // Centres both parts across the layout direction, rounding odd space up: a 16-pixel glyph in a
    // height of 21 starts at (21 - 16 + 1) / 2 = 3.
    if (horizontal) {
        glyphPos.setY((R.height() - glyphSize.height() + 1) / 2);
        textPos.setY((R.height() - textSize.height() + 1) / 2);
    } else {
        glyphPos.setX((R.width() - glyphSize.width() + 1) / 2);
        textPos.setX((R.width() - textSize.width() + 1) / 2);
    }
    int spacing = FSpacing, margin = FMargin;
    // With one part missing there is no gap to keep, and an automatic spacing of -1 must not enter
    // the sums below.
    if (caption.isEmpty() || glyphSize.isEmpty())
        spacing = 0;
    const int client = horizontal ? R.width() : R.height();
    const int g = horizontal ? glyphSize.width() : glyphSize.height();
    const int t = horizontal ? textSize.width() : textSize.height();
    // Example with 80 pixels, a 16-pixel glyph and 34 pixels of text: spacing 4 gives a margin of
    // (80 - 54 + 1) / 2 = 13; spacing -1 splits the free 30 into three parts of 10; margin 5 with
    // spacing -1 gives a gap of (80 - 21 - 34) / 2 = 12.
    if (margin == -1) {
        if (spacing == -1) {
            margin = (client - (g + t)) / 3;
            spacing = margin;
        } else {
            margin = (client - (g + spacing + t) + 1) / 2;
        }
    } else if (spacing == -1) {
        spacing = (client - (margin + g) - t) / 2;
    }
    int gp = 0, tp = 0;
    switch (layout) {
    case TMarletButtonLayout::blGlyphLeft:
    case TMarletButtonLayout::blGlyphTop: gp = margin; tp = gp + g + spacing; break;
    // Glyph right or bottom is measured from the far end: with margin 13 and spacing 4 in the same
    // example the glyph starts at 51 and the text at 13.
    default: gp = client - margin - g; tp = gp - spacing - t; break;
    }
    if (horizontal) {
        glyphPos.setX(gp);
        textPos.setX(tp);
    } else {
        glyphPos.setY(gp);
        textPos.setY(tp);
    }
    // The positions so far are relative to R; this moves them into the widget and adds the shift
    // for a pressed or raised button.
    glyphPos += R.topLeft() + offset;
    textPos += R.topLeft() + offset;

    if (!glyph.isNull()) {
        // The glyph has been raised by one pixel through offset, and its shadow lies two pixels to
        // the lower right of it.
        if (hot && FShaded && isEnabled() && state != TMarletButtonState::bsDown && !FShadow.isNull())
            p.drawImage(glyphPos + QPoint(2, 2), MarletButton_::TransparentGlyph(FShadow));
        p.drawImage(glyphPos, MarletButton_::TransparentGlyph(glyph));
    } else if (!listImage.isNull()) {
        p.drawImage(glyphPos, listImage);
    }
    QRect textRect(textPos, textSize);
    if (hot && FShaded && isEnabled() && FFlat && state != TMarletButtonState::bsDown &&
        state != TMarletButtonState::bsExclusive)
        textRect.translate(1, 1); // the caption stays while the glyph rises
    if (!caption.isEmpty()) {
        const int flags = Qt::AlignCenter | Qt::TextSingleLine;
        p.setBrush(Qt::NoBrush);
        const QColor face = ColorToQColor(FColor);
        if (!isEnabled() && face.lightness() < 128) {
            // On a dark face the engraved caption would look brighter than
            // an enabled one; it is drawn halfway between face and text.
            const QColor text = palette().color(QPalette::Active, QPalette::ButtonText);
            p.setPen(QColor((face.red() + text.red()) / 2, (face.green() + text.green()) / 2,
                            (face.blue() + text.blue()) / 2));
        } else if (!isEnabled()) {
            // The engraved look needs this order: the light copy, one pixel down and right, goes
            // first and the dark text over it.
            p.setPen(ColorToQColor(clBtnHighlight));
            p.drawText(textRect.translated(1, 1), flags, caption);
            p.setPen(ColorToQColor(clBtnShadow));
        } else {
            p.setPen(palette().color(QPalette::ButtonText));
        }
        p.drawText(textRect, flags, caption);
    }
}

void TMarletButton::paintEvent(QPaintEvent* /*event*/)
{
    if (!isEnabled()) {
        FState = TMarletButtonState::bsDisabled;
        // Disabling a button in the middle of a press drops that press, so the release does not
        // click.
        FDragging = false;
    } else if (FState == TMarletButtonState::bsDisabled) {
        // Enabled again: a grouped button that is down returns to its exclusive look, others start
        // as up.
        FState = FDown && FGroupIndex != 0 ? TMarletButtonState::bsExclusive : TMarletButtonState::bsUp;
    }
    if (FStyle == TMarletButtonStyle::cbsCheck && FDown)
        FState = TMarletButtonState::bsDown;

    QPainter p(this);
    p.setFont(font());
    QRect R = rect();
    const bool hot = FMouseInControl && isEnabled();
    if (FFlat) {
        PaintFace(p, R);
    } else {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = R;
        if (FState == TMarletButtonState::bsDown || FState == TMarletButtonState::bsExclusive)
            option.state |= QStyle::State_Sunken;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
        R.adjust(2, 2, -2, -2);
    }

    QPoint offset(0, 0);
    if (FState == TMarletButtonState::bsDown || FState == TMarletButtonState::bsExclusive) {
        // PaintFace does not look at bsExclusive, so the checked face is painted over its result
        // here; a hot flat button keeps the hot face instead.
        if (FState == TMarletButtonState::bsExclusive && (!FFlat || !hot)) {
            // Takes back one pixel of the inset, so that the checked face covers the frame area
            // too.
            const QRect face = R.adjusted(-1, -1, 1, 1);
            const TColor pen = FDown ? FBorderDownColor : FBorderColor;
            if (FColorCheckedTo != clNone) {
                // A button without any extent would give a null image that cannot be painted on,
                // hence at least one pixel.
                QImage image(face.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
                platform::TPaintCanvas faceCanvas(&image);
                DrawGradient(&faceCanvas, TRect{0, 0, face.width(), face.height()}, FColorChecked, FColorCheckedTo,
                             TMarletGradientStyle::gsLinearV);
                faceCanvas.EndPaint();
                p.drawImage(face.topLeft(), image);
                MarletButton_::ClearRect(p, face, pen, false);
            } else {
                MarletButton_::FramedRect(p, face, pen, FColorChecked);
            }
        }
        // A pressed bevel moves its content down and right, while a flat button shows the press by
        // colour alone.
        if (!FFlat)
            offset = QPoint(1, 1);
    } else if (FFlat && hot && FShaded) {
        offset = QPoint(-1, -1);
    }

    if (FDropDownButton) {
        const int cy = R.top() + R.height() / 2;
        const QPolygon arrow({QPoint(R.right() + 1 - 8, cy - 1), QPoint(R.right() + 1 - 4, cy - 1),
                              QPoint(R.right() + 1 - 6, cy + 1)});
        const QColor text = palette().color(QPalette::ButtonText);
        p.setPen(text);
        p.setBrush(text);
        p.drawPolygon(arrow);
        // Gives the arrow its 12 pixels before the content is placed: with R.right() at 57 the
        // arrow spans 50 to 54 and the content ends at 45.
        R.setRight(R.right() - 12);
    }
    PaintContent(p, R, offset, FState);
}

TColor AdjustLuminance(TColor Color, int Delta)
{
    QColor c = ColorToQColor(Color);
    float h = 0, s = 0, l = 0, a = 0;
    c.getHslF(&h, &s, &l, &a);
    // Delta counts on a scale from 0 to 240: a lightness of 0.5 is 120, and a Delta of 24 makes it
    // 144, or 0.6. Results beyond either end are clamped.
    const float luminance = std::clamp(l * 240.0f + float(Delta), 0.0f, 240.0f) / 240.0f;
    // Qt reports a negative hue for greys, which fromHslF would not accept as a hue; with
    // saturation 0 the substitute 0 leaves them grey.
    c = QColor::fromHslF(h < 0 ? 0 : h, s, luminance);
    return RGBColor(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}
