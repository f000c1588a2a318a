#pragma once
// The program's tool button: painted flat with hot, pressed and checked
// colours (optionally two-colour gradients and rounded frames), a glyph
// with a drop shadow, a caption, an optional drop-down arrow with a menu;
// a push, check or group button that can repeat its click while held and
// follows an action.
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "controls/VclColors.h"

class QAction;
class QMenu;
class QShortcut;
class TMarletTimer;

enum class TMarletButtonStyle { cbsButton, cbsCheck };
enum class TMarletButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
// Up 0, disabled 1, pressed 2, latched 3.
enum class TMarletButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class TMarletButton : public QWidget
{
public:
    explicit TMarletButton(QWidget* AParent = nullptr);
    ~TMarletButton() override;

    using TNotifyEvent = std::function<void(TMarletButton* Sender)>;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // The inherited click: the action when one is linked, then OnClick.
    void Click();
    void ShowDropDownMenu();

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetAndRepaint(FColor, Value); }
    TColor ColorTo() const { return FColorTo; }
    void SetColorTo(TColor Value) { SetAndRepaint(FColorTo, Value); }
    TColor ColorHot() const { return FColorHot; }
    void SetColorHot(TColor Value) { SetAndRepaint(FColorHot, Value); }
    TColor ColorHotTo() const { return FColorHotTo; }
    void SetColorHotTo(TColor Value) { SetAndRepaint(FColorHotTo, Value); }
    TColor ColorDown() const { return FColorDown; }
    void SetColorDown(TColor Value) { SetAndRepaint(FColorDown, Value); }
    TColor ColorDownTo() const { return FColorDownTo; }
    void SetColorDownTo(TColor Value) { SetAndRepaint(FColorDownTo, Value); }
    TColor ColorChecked() const { return FColorChecked; }
    void SetColorChecked(TColor Value) { SetAndRepaint(FColorChecked, Value); }
    TColor ColorCheckedTo() const { return FColorCheckedTo; }
    void SetColorCheckedTo(TColor Value) { SetAndRepaint(FColorCheckedTo, Value); }
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value) { SetAndRepaint(FBorderColor, Value); }
    TColor BorderHotColor() const { return FBorderHotColor; }
    void SetBorderHotColor(TColor Value) { SetAndRepaint(FBorderHotColor, Value); }
    TColor BorderDownColor() const { return FBorderDownColor; }
    void SetBorderDownColor(TColor Value) { SetAndRepaint(FBorderDownColor, Value); }

    bool Flat() const { return FFlat; }
    void SetFlat(bool Value) { SetAndRepaint(FFlat, Value); }
    bool Rounded() const { return FRounded; }
    void SetRounded(bool Value) { SetAndRepaint(FRounded, Value); }
    TMarletButtonStyle Style() const { return FStyle; }
    void SetStyle(TMarletButtonStyle Value) { SetAndRepaint(FStyle, Value); }
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);

    const QImage& Glyph() const { return FGlyph; }
    // Derives the disabled glyph (light grey) when there is none yet.
    void SetGlyph(const QImage& Value);
    const QImage& GlyphHot() const { return FGlyphHot; }
    void SetGlyphHot(const QImage& Value) { SetAndRepaint(FGlyphHot, Value); }
    const QImage& GlyphDown() const { return FGlyphDown; }
    void SetGlyphDown(const QImage& Value) { SetAndRepaint(FGlyphDown, Value); }
    const QImage& GlyphDisabled() const { return FGlyphDisabled; }
    void SetGlyphDisabled(const QImage& Value) { SetAndRepaint(FGlyphDisabled, Value); }
    // An image list (images of one size, owned elsewhere): its image
    // ImageIndex stands in for a state's glyph that is empty.
    const std::vector<QImage>* Images() const { return FImages; }
    void SetImages(const std::vector<QImage>* Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { SetAndRepaint(FImageIndex, Value); }
    bool Shaded() const { return FShaded; }
    void SetShaded(bool Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value) { SetAndRepaint(FShowCaption, Value); }
    TMarletButtonLayout Layout() const { return FLayout; }
    void SetLayout(TMarletButtonLayout Value) { SetAndRepaint(FLayout, Value); }
    int Margin() const { return FMargin; }
    // Values below -1 are refused (the margin stays).
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value) { SetAndRepaint(FSpacing, Value); }

    bool DropDownButton() const { return FDropDownButton; }
    void SetDropDownButton(bool Value) { SetAndRepaint(FDropDownButton, Value); }
    bool DropDownSplit() const { return FDropDownSplit; }
    void SetDropDownSplit(bool Value) { FDropDownSplit = Value; }
    QMenu* DropDownMenu() const;
    void SetDropDownMenu(QMenu* Value);

    bool RepeatClick() const { return FRepeatClick; }
    void SetRepeatClick(bool Value) { FRepeatClick = Value; }
    int InitRepeatPause() const { return FInitRepeatPause; }
    void SetInitRepeatPause(int Value) { FInitRepeatPause = Value; }
    int RepeatPause() const { return FRepeatPause; }
    void SetRepeatPause(int Value) { FRepeatPause = Value; }

    // Applies colour preset 0 .. 12; other values change nothing.
    int Ondo() const { return FOndo; }
    void SetOndo(int Value);
    // Visual styles of the window system are not here: adapting always
    // takes preset 1.
    bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
    void SetAutoThemeAdapt(bool Value);
    void ThemeAdapt();

    QAction* Action() const;
    // Links caption, checked state and enabled state of an action.
    void SetAction(QAction* Value);

    TMarletButtonState State() const { return FState; }
    bool MouseInControl() const { return FMouseInControl; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    template <typename T>
    void SetAndRepaint(T& field, const T& value)
    {
        field = value;
        update();
    }
    void SetAndRepaint(QImage& field, const QImage& value)
    {
        field = value;
        update();
    }
    void UpdateTracking();
    void DoMouseEnter();
    void DoMouseLeave();
    void ButtonPressed(int AGroupIndex, TMarletButton* Sender);
    void UpdateExclusive();
    void BuildShadow();
    void StopRepeat();
    void RepeatTick();
    bool InDropDownZone(int x) const;
    void PaintFace(class QPainter& p, QRect& R);
    void PaintContent(class QPainter& p, QRect R, QPoint offset, TMarletButtonState state);

    QString FCaption;
    TColor FColor = clBtnFace, FColorTo = clNone;
    TColor FColorHot = RGBColor(0xC7, 0xC7, 0xCA), FColorHotTo = clNone;
    TColor FColorDown = RGBColor(0xD2, 0xD3, 0xD8), FColorDownTo = clNone;
    TColor FColorChecked = RGBColor(0x80, 0x80, 0x80), FColorCheckedTo = clNone;
    TColor FBorderColor = clNone, FBorderHotColor = clNone, FBorderDownColor = clNone;
    bool FFlat = true, FRounded = false;
    TMarletButtonStyle FStyle = TMarletButtonStyle::cbsButton;
    bool FDown = false;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    QImage FGlyph, FGlyphHot, FGlyphDown, FGlyphDisabled, FShadow;
    const std::vector<QImage>* FImages = nullptr;
    int FImageIndex = -1;
    bool FShaded = true, FShowCaption = true;
    TMarletButtonLayout FLayout = TMarletButtonLayout::blGlyphLeft;
    int FMargin = -1, FSpacing = 4;
    bool FDropDownButton = false, FDropDownSplit = true;
    struct TLinks;
    std::unique_ptr<TLinks> FLinks; // the menu and the action, guarded
    bool FRepeatClick = false;
    int FInitRepeatPause = 400, FRepeatPause = 100;
    int FOndo = 0;
    bool FAutoThemeAdapt = false;

    TMarletButtonState FState = TMarletButtonState::bsUp;
    bool FDragging = false;
    bool FMouseInControl = false;
    bool FCaptured = false; // a mouse button is held since a press here
    std::unique_ptr<TMarletTimer> FRepeatTimer;
    QShortcut* FShortcut = nullptr;
};

// A colour with its luminance (0 .. 240) shifted by Delta.
TColor AdjustLuminance(TColor Color, int Delta);
